// The Send Message grid's rows and check cell.
#include "messaging/smsdialog/sms_report_record.h"

IMPLEMENT_DYNAMIC(CSmsReportRecordCheck, CXTPReportRecordItem)
IMPLEMENT_SERIAL(CSmsReportRecord, CXTPReportRecord, 0)

CSmsReportRecordCheck::CSmsReportRecordCheck() {
    HasCheckbox(TRUE);
    SetChecked(FALSE);
    SetAlignment(xtpColumnTextCenter);
}

// A missing cell counts as unticked: ticked against none gives 1 - 0 = 1, and two equal states
// give 0.
int CSmsReportRecordCheck::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
    const int mine = IsChecked() ? 1 : 0;
    const int theirs = (pItem && pItem->IsChecked()) ? 1 : 0;
    return mine - theirs;
}

CSmsReportRecord::CSmsReportRecord() { CSmsReportRecord::CreateItems(); }

// The order of the AddItem calls fixes the cell numbers. Without the check a row has no cell
// kCellSend, and OnOK skips it for that.
CSmsReportRecord::CSmsReportRecord(LPCTSTR type, LPCTSTR name, DWORD_PTR recipient, DWORD_PTR channel, bool withCheck) {
    AddItem(new CXTPReportRecordItemText(type))->SetItemData(recipient);
    AddItem(new CXTPReportRecordItemText(name))->SetItemData(channel);
    if (withCheck) AddItem(new CSmsReportRecordCheck);
}

// Adds the cells in the order of kCellType, kCellName and kCellSend.
void CSmsReportRecord::CreateItems() {
    AddItem(new CXTPReportRecordItemText(_T("")));
    AddItem(new CXTPReportRecordItemText(_T("")));
    AddItem(new CSmsReportRecordCheck);
}
