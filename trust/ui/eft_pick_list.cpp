// The EFT payment pick list: see eft_pick_list.h.
#include "trust/ui/eft_pick_list.h"

#include "controls/button_images.h"
#include "controls/grid_report/list_dialogs.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "trust/ui/cheques_resources.h"

using namespace trust::ui::eftlist;

// Shows EFT payments in a grid and hands the picked one's record and number back in SelectedRecord
// and SelectedNumber. Options() turns the public fields into a filter, which FillList() uses to
// read the rows and OnOK() uses again to judge the pick, so the caller sets those fields before
// the dialog runs. Each row carries the record in the item data of column 0 and the payment number
// in that of column 1, and OnOK() reads these back instead of the shown text. The column order
// here, in OnInitDialog() and in OnOK() must therefore stay the same.
CElectFundTransRecord::CElectFundTransRecord(const trust::EftPayment& p) {
    AddItem(new CXTPReportRecordItemText(p.reference))->SetItemData(DWORD_PTR(p.record));
    AddItem(new CXTPReportRecordItemNumber(double(p.number)))->SetItemData(DWORD_PTR(p.number));
    AddItem(new CXTPReportRecordItemText(p.date));
    AddItem(new CXTPReportRecordItemText(p.payee));
    AddItem(new CXTPReportRecordItemText(p.details));
    AddItem(new CXTPReportRecordItemNumber(p.amount, "%.2f"));
}

BEGIN_MESSAGE_MAP(CElectFundTrans, CDialog)
    ON_NOTIFY(NM_DBLCLK, kGrid, OnRowDoubleClick)
END_MESSAGE_MAP()

CElectFundTrans::CElectFundTrans(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((trust::ui::RegisterChequeResources(), IDD), pParent), m_doc(doc) {}

void CElectFundTrans::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CElectFundTrans::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Ref #", 75}, {"Num.", 45}, {"Date", 70}, {"Paid To", 200}, {"Details", 200}, {"Amount", 70}};
    // The bound and the indexes are tied to the table above: 3 and 4 are Paid To and Details, 5 is
    // Amount. A column added or moved changes them all.
    for (int i = 0; i < 6; ++i) {
        CXTPReportColumn* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, TRUE));
        column->SetSortable(TRUE);
        if (i == 5) column->SetAlignment(xtpColumnTextRight);
        if (i == 3 || i == 4) column->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);  // long payees
    }
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    CWnd* text = GetDlgItem(kPresentedAmount);
    // Just the value 1 counts as set, the same test as in Options(), so the amount shown is also
    // the amount handed to the check of the pick.
    if (MatchAmountSet == 1) {
        text->SetWindowText(trust::PresentedAmountText(MatchAmount));
        text->ShowWindow(SW_SHOW);
    } else {
        text->ShowWindow(SW_HIDE);
    }
    GrowListDialog(*this, &m_grid, {&m_btnOk, &m_btnCancel, text});
    FillList();
    CenterWindow();
    return TRUE;
}

trust::EftPickOptions CElectFundTrans::Options() const {
    trust::EftPickOptions o;
    o.showPresented = ShowPresented != 0;
    o.matchAmountSet = MatchAmountSet == 1;
    o.matchAmount = MatchAmount;
    for (INT_PTR i = 0; i < ExcludedRecords.GetSize(); ++i) o.excludedRecords.push_back(ExcludedRecords[i]);
    return o;
}

// Needs the grid and its columns to exist. Populate() comes last because it builds the visible
// rows from the records added before it.
void CElectFundTrans::FillList() {
    m_grid.ResetContent(FALSE);
    for (const trust::EftPayment& p : trust::ReadEftPayments(m_doc, Options())) m_grid.AddRecord(new CElectFundTransRecord(p));
    m_grid.Populate();
}

void CElectFundTrans::OnOK() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    if (!row) return;
    CXTPReportRecord* record = row->GetRecord();
    if (!record || record->GetIndex() < 0) {
        ShowMessageBox(trust::kSelectEftMessage, MB_OK);
        return;
    }
    // Only the three fields the pick needs are filled. The amount comes from the number item of
    // column 5, not from its "%.2f" text. A refused pick returns with the dialog still open and
    // the Selected fields untouched.
    trust::EftPayment picked;
    picked.record = long(record->GetItem(0)->GetItemData());
    picked.number = long(record->GetItem(1)->GetItemData());
    picked.amount = static_cast<CXTPReportRecordItemNumber*>(record->GetItem(5))->GetValue();
    if (!trust::EftPickAccepted(Options(), picked)) return;
    SelectedRecord = int(picked.record);
    SelectedNumber = int(picked.number);
    EndDialog(IDOK);
}

void CElectFundTrans::OnRowDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // OnOK() works on the focused row, so the row under the mouse must get the focus first.
    if (item && item->pRow) m_grid.SetFocusedRow(item->pRow);
    OnOK();
}
