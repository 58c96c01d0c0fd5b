// The settlement book's two reports, rendered through the grid report and shown protected
// in the document viewer: the summary of the shown day (the grid as shown, a row per line
// and one per note line, landscape) and the detail of a range of days (ten rows per booking
// in order of day and start time, portrait), whose range CSettlementBookPrint asks for.
#pragma once

#include "agenda/settlement_book_entry.h"
#include "controls/date_time_ctrl.h"
#include "platform/mfc/ui/afxwin.h"

#include <cstdint>
#include <memory>
#include <vector>

class CXTPReportControl;
class GridReport;

// The range of the detail report (dialog 177, "Settlement Book Print List"): two date texts,
// both today as dd/mm/yyyy when made; OK takes them as typed.
class CSettlementBookPrint : public CDialog {
public:
    enum { IDD = 177 };
    explicit CSettlementBookPrint(CWnd* pParent = nullptr);

    CString m_startDate;
    CString m_finishDate;
    CFPSDateTimeCtrl m_startBox;
    CFPSDateTimeCtrl m_finishBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// One booking of the detail report.
class CSettleBookPrint : public CObject {
public:
    // `day` is the listed day's time value (midnight).
    CSettleBookPrint(const agenda::SettlementBookLine& line, int64_t day);

    CString heading;  // "%A, %d %B %Y" and "*Cancelled*" or "HH:MM-HH:MM for Settlement"...
    CString reference, seller, buyer, address, conveyancer, location, note1, note2;
    // The day + the start's hours (its first two characters) and minutes (its fourth and
    // fifth), each read as a whole number; cancelled bookings too.
    int64_t sortTime = 0;
};

namespace agenda {

// The detail's entries of the days from `start` to `finish` (time values at midnight;
// (finish - start) / 86400 + 1 days, none when the finish lies before the start), each day
// in the date index's order, then ordered by sort time (among equal times, the one
// collected first). False when the tables did not open.
bool CollectSettlementBookDetail(CSettlementDoc& doc, int64_t start, int64_t finish,
                                 const SettlementTeamFilter& filter,
                                 std::vector<std::unique_ptr<CSettleBookPrint>>& entries);

// The reports' contents: the title, columns and rows, filled into an empty report.
void FillSettlementBookSummary(GridReport& report, CXTPReportControl& grid, int64_t shownDay);
bool FillSettlementBookDetail(CSettlementDoc& doc, GridReport& report, int64_t start, int64_t finish,
                              const SettlementTeamFilter& filter);

// The reports rendered to "<scratch>\SettlementBookSummary_<now>.pdf" (or ...Detail_...) and
// shown protected; the path, "" when the detail's tables did
// not open.
CString PrintSettlementBookSummary(CSettlementDoc& doc, CXTPReportControl& grid, int64_t shownDay);
CString PrintSettlementBookDetail(CSettlementDoc& doc, int64_t start, int64_t finish,
                                  const SettlementTeamFilter& filter);

}  // namespace agenda
