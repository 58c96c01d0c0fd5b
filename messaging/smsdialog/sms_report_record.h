// The rows of the Send Message grid. For the recipient at list position i there is a
// recipient row (type label, name; cell 0 holds i) and, for a mobile number or e-mail
// address that is not blank, a send row with an empty type, "SMS: ..." or "Email: ...",
// and a check box. Cell 0's data names the recipient, cell 1's the channel.
#pragma once

#include "platform/xtp/report_record.h"

namespace smsdialog {
constexpr int kCellType = 0;
constexpr int kCellName = 1;
constexpr int kCellSend = 2;
constexpr DWORD_PTR kChannelSms = 0;
constexpr DWORD_PTR kChannelEmail = 1;
}  // namespace smsdialog

// The Send column's cell: a two-state check box, unticked at first, centred.
class CSmsReportRecordCheck : public CXTPReportRecordItem {
    DECLARE_DYNAMIC(CSmsReportRecordCheck)
public:
    CSmsReportRecordCheck();
    // Ticked rows sort after unticked ones: this tick state (1 or 0) minus the other's.
    int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
};

class CSmsReportRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CSmsReportRecord)
public:
    // Made by the toolkit: two empty text cells and an unticked check cell.
    CSmsReportRecord();
    // A recipient row (withCheck false: two cells) or a send row (three).
    CSmsReportRecord(LPCTSTR type, LPCTSTR name, DWORD_PTR recipient, DWORD_PTR channel, bool withCheck);
    void CreateItems() override;
};
