// The settlement book's summary and detail reports: see settlement_book_print.h.
#include "agenda/ui/settlement_book_print.h"

#include "agenda/ui/settlement_book_record.h"
#include "agenda/ui/settlement_book_resources.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "platform/mfc/ui/ddx.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns settlement bookings into report rows and sends the finished report to a PDF, which is then
// opened. The summary copies what the grid holds at that moment, while the detail reads the tables
// again day by day, wraps each booking in a CSettleBookPrint and sorts these by time. Both fill a
// CPrintGridReport first and hand it to RenderAndShow, so the fill functions need neither a path
// nor a viewer. When the tables do not open, the detail stops before anything is rendered.
constexpr int64_t kDay = 86400;

CString NowText(const char* format) { return CTime::GetCurrentTime().Format(format); }

// Cells 1 and 2 of a new row.
void AddPair(GridReport& report, const CString& label, const CString& text) {
    // SetCell takes no row number, so the row has to be added before its cells are set.
    report.AddRow();
    report.SetCell(1, label);
    report.SetCell(2, text);
}

// The order is fixed: the report learns its target path, then renders, and the viewer is opened
// last, when there is a file to show. The caller gets the same path back.
CString RenderAndShow(CSettlementDoc& doc, CPrintGridReport& report, const char* name) {
    CString path;
    // The time stamp runs down to the second, so later runs get names of their own. Format is
    // variadic, hence the GetString calls: it needs plain character pointers, not CString objects.
    path.Format("%s\\%s_%s.pdf", doc.GetScratchFolder().GetString(), name, NowText("%Y%m%d%H%M%S").GetString());
    report.FileTo({path, CString(), false, InstalledViewer(doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
    return path;
}

}  // namespace

// ---- CSettlementBookPrint ----------------------------------------------------------------------

CSettlementBookPrint::CSettlementBookPrint(CWnd* pParent)
    : CDialog((agenda::RegisterSettlementBookResources(), IDD), pParent),
      m_startDate(NowText("%d/%m/%Y")),
      m_finishDate(m_startDate) {}

// Runs in both directions: it puts the two texts into the boxes when the dialog opens and takes
// them back on OK. Nothing is checked here; the caller turns the texts into time values.
void CSettlementBookPrint::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, agenda::printrange::kStart, m_startDate);
    DDX_Text(pDX, agenda::printrange::kFinish, m_finishDate);
}

BOOL CSettlementBookPrint::OnInitDialog() {
    // The base call comes first because it runs DoDataExchange, which puts the starting dates into
    // the boxes, before the date controls are attached to them.
    CDialog::OnInitDialog();
    for (auto [box, id] : {std::pair{&m_startBox, agenda::printrange::kStart}, {&m_finishBox, agenda::printrange::kFinish}}) {
        box->SetDropButton(TRUE);
        box->AttachToDlgItem(this, id);
        box->SetParseKind(2);
    }
    return TRUE;
}

// ---- CSettleBookPrint ---------------------------------------------------------------------------

CSettleBookPrint::CSettleBookPrint(const agenda::SettlementBookLine& line, int64_t day) {
    const agenda::SettlementBookEntry& e = line.entry;
    heading = CTime(day).Format("%A, %d %B %Y") + " ";
    // A cancelled booking shows the marker in place of its times and mode, so its heading ends
    // right after the day.
    if (e.cancelled) {
        heading += kCancelledTimes;
    } else {
        // The first letter alone decides: S is a settlement, P a payout, and anything else, an
        // empty mode included, reads as a collection. A mode starting with P from 09:30 to 10:00
        // gives "09:30-10:00 for Payout".
        const CString mode = e.mode.Left(1);
        heading += agenda::SettlementTimesText(e.startTime, e.endTime) + " " +
                   (mode == "S" ? "for Settlement" : mode == "P" ? "for Payout" : "for Collection");
    }
    reference = e.refNum;
    seller = e.vendor;
    buyer = e.purchaser;
    address = line.address;
    conveyancer = e.convey;
    location = e.place;
    note1 = e.line1;
    note2 = e.line2;
    // Positions are fixed: characters 0-1 are the hours and 3-4 the minutes, with the separator at
    // 2 skipped. "09:30" gives 9 and 30, so 34,200 seconds are added to the day. atoi yields 0 for
    // text without digits, so a booking with an empty start sorts at the very beginning of its
    // day.
    const int hours = std::atoi(e.startTime.Left(2));
    const int minutes = std::atoi(e.startTime.Mid(3, 2));
    sortTime = day + int64_t(hours) * 3600 + int64_t(minutes) * 60;
}

namespace agenda {

bool CollectSettlementBookDetail(CSettlementDoc& doc, int64_t start, int64_t finish,
                                 const SettlementTeamFilter& filter,
                                 std::vector<std::unique_ptr<CSettleBookPrint>>& entries) {
    SettlementBookReader reader(doc);
    if (!reader.Open()) return false;
    // Both ends count: from one midnight to the midnight two days later is 172,800 / 86,400 + 1 =
    // 3 days. A finish one day before the start gives 0, and the loop does not run.
    const int64_t days = (finish - start) / kDay + 1;
    for (int64_t i = 0; i < days; ++i) {
        const int64_t day = start + i * kDay;
        for (const SettlementBookLine& line : reader.ReadDay(day, filter)) entries.push_back(std::make_unique<CSettleBookPrint>(line, day));
    }
    // The day is part of the sort time, so one sort orders the whole range. The entries are held
    // by pointer, so the comparison looks through the pointers and sorting moves no booking texts.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a->sortTime < b->sortTime; });
    return true;
}

void FillSettlementBookSummary(GridReport& report, CXTPReportControl& grid, int64_t shownDay) {
    report.Title.Format("Settlement Book Summary as at %s %s for %s", NowText("%d/%m/%Y").GetString(),
                        NowText("%H:%M:%S").GetString(), TimeToText(shownDay).GetString());
    // Captions and widths are parallel lists: both need exactly ColumnCount values, in the order
    // of the grid's items 0 to 6. The two note items get no column of their own.
    const char* const captions[] = {"#", "Start-End", "Location", "Seller - Buyer, Address", "Ref #", "Convey", "Mode"};
    const int widths[] = {20, 70, 100, 400, 60, 70, 40};
    report.ColumnCount = 7;
    for (int i = 0; i < 7; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(WORD(widths[i]));
    }
    report.AddColumns();
    // Walks the grid's rows, not its records, so the report follows the order on screen. The
    // number printed is the one stored in the record, which need not rise from row to row after
    // sorting.
    CXTPReportRows* rows = grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* line = dynamic_cast<CSettlementBookRecord*>(rows->GetAt(i)->GetRecord());
        // A row without a booking record behind it is passed over.
        if (!line) continue;
        report.AddRow();
        CString number;
        number.Format("%d", line->Number());
        report.SetCell(1, number);
        // Report cells count from 1 and grid items from 0, so item 1 (the times) goes to cell 2
        // and item 6 (the mode) to cell 7.
        for (int item = 1; item <= 6; ++item) report.SetCell(item + 1, line->ItemText(item));
        // Each filled note takes a row of its own below the booking, in cell 4 under the names and
        // address. Empty notes add no row, so a booking takes one to three rows.
        for (int note : {7, 8}) {
            const CString text = line->ItemText(note);
            if (text.IsEmpty()) continue;
            report.AddRow();
            report.SetCell(4, text);
        }
    }
}

bool FillSettlementBookDetail(CSettlementDoc& doc, GridReport& report, int64_t start, int64_t finish,
                              const SettlementTeamFilter& filter) {
    std::vector<std::unique_ptr<CSettleBookPrint>> entries;
    // Collecting comes before the first change to the report, so a failure leaves it as it was
    // passed in.
    if (!CollectSettlementBookDetail(doc, start, finish, filter, entries)) return false;
    report.Title.Format("Settlement Book as at %s %s for %s - %s", NowText("%d/%m/%Y").GetString(),
                        NowText("%H:%M:%S").GetString(), TimeToText(start).GetString(),
                        TimeToText(finish).GetString());
    report.ColumnCount = 2;
    report.ColumnNames.Add("");
    report.ColumnNames.Add("");
    report.ColumnWidths.Add(WORD(120));
    report.ColumnWidths.Add(WORD(400));
    report.Orientation = 1;
    report.AddColumns();
    for (const auto& entry : entries) {
        const CSettleBookPrint& e = *entry;
        AddPair(report, "Date & Time", e.heading);
        AddPair(report, "Reference #", e.reference);
        AddPair(report, "Seller", e.seller);
        AddPair(report, "Buyer", e.buyer);
        AddPair(report, "Address", e.address);
        AddPair(report, "Conveyancer", e.conveyancer);
        AddPair(report, "Location", e.location);
        AddPair(report, "Notes", e.note1);
        // The second note has an empty label, so it reads as a continuation of "Notes". It is
        // added even when blank, which keeps the number of rows per booking constant.
        AddPair(report, "", e.note2);
        // An empty row separates this booking from the next.
        report.AddRow();
    }
    return true;
}

CString PrintSettlementBookSummary(CSettlementDoc& doc, CXTPReportControl& grid, int64_t shownDay) {
    CPrintGridReport report;
    FillSettlementBookSummary(report, grid, shownDay);
    return RenderAndShow(doc, report, "SettlementBookSummary");
}

CString PrintSettlementBookDetail(CSettlementDoc& doc, int64_t start, int64_t finish,
                                  const SettlementTeamFilter& filter) {
    CPrintGridReport report;
    if (!FillSettlementBookDetail(doc, report, start, finish, filter)) return "";
    return RenderAndShow(doc, report, "SettlementBookDetail");
}

}  // namespace agenda
