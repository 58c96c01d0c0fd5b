// The clearance types' editor: see clearance_days.h.
#include "trust/ui/clearance_days.h"

#include "controls/button_images.h"
#include "platform/mfc/ui/ddx.h"
#include "trust/ui/clearance_type_dialog.h"
#include "trust/ui/receipt_resources.h"

using namespace trust::ui::clearance;

// Shows the clearance types of a borrowed list in a report grid and changes that list in place
// through the one-entry dialog. A row carries the position of its entry as item data on its first
// column; editing goes from the focused row through that position back to the list. The grid holds
// only formatted copies, so a successful add or edit must end in FillList, which also renews the
// positions.
CChequeClearanceDaysRecord::CChequeClearanceDaysRecord(const CClearanceArray& entry, int position) {
    CString days, type;
    days.Format("%d", entry.days);
    type.Format("%d", entry.type);
    AddItem(new CXTPReportRecordItemText(entry.name))->SetItemData(DWORD_PTR(position));
    AddItem(new CXTPReportRecordItemText(days));
    AddItem(new CXTPReportRecordItemText(type));
    AddItem(new CXTPReportRecordItemText(entry.bank ? "x" : ""));
}

BEGIN_MESSAGE_MAP(CChequeClearanceDays, CDialog)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kEdit, OnEdit)
    ON_NOTIFY(NM_DBLCLK, kGrid, OnRowDoubleClick)
END_MESSAGE_MAP()

CChequeClearanceDays::CChequeClearanceDays(trust::ClearanceList& list, CWnd* pParent)
    : CDialog((trust::ui::RegisterReceiptResources(), IDD), pParent), m_list(list) {}

void CChequeClearanceDays::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kAdd, m_btnAdd);
    DDX_Control(pDX, kEdit, m_btnEdit);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CChequeClearanceDays::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the grid and the buttons to their windows;
    // the lines below need that done.
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Clearance Type", 299}, {"# Days", 45}, {"ID", 30}, {"Banking", 45}};
    // The column index i picks the record item to show, so this order must match the AddItem calls
    // of the record, and the 4 must match the table above.
    for (int i = 0; i < 4; ++i) m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, FALSE));
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    FillList();
    return TRUE;
}

void CChequeClearanceDays::FillList() {
    // Without the reset a refill would add the rows a second time; Populate then builds the
    // visible rows from the records.
    m_grid.ResetContent(FALSE);
    for (size_t i = 0; i < m_list.size(); ++i) m_grid.AddRecord(new CChequeClearanceDaysRecord(*m_list[i], int(i)));
    m_grid.Populate();
}

void CChequeClearanceDays::OnAdd() {
    // TYPE keeps one digit: an eleventh type could not be told apart.
    if (!trust::CanAddClearanceType(m_list)) {
        AfxMessageBox(trust::kTooManyTypesMessage, MB_OK);
        return;
    }
    trust::ClearanceTypeEntry entry;
    if (!trust::RunClearanceTypeDialog(this, entry)) return;
    trust::AddClearanceType(m_list, entry.name, int(entry.days), entry.bank);
    FillList();
}

void CChequeClearanceDays::OnEdit() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    // With no focused row, or a row without a record, item stays null and nothing is edited.
    CXTPReportRecordItem* item = row && row->GetRecord() ? row->GetRecord()->GetItem(0) : nullptr;
    if (item) EditEntry(int(item->GetItemData()));
}

void CChequeClearanceDays::EditEntry(int position) {
    if (position < 0 || size_t(position) >= m_list.size()) return;
    const CClearanceArray& current = *m_list[size_t(position)];
    // A copy goes to the dialog, so a cancelled edit leaves the list as it was.
    trust::ClearanceTypeEntry entry{current.name, unsigned(current.days), current.bank != 0};
    if (!trust::RunClearanceTypeDialog(this, entry)) return;
    if (!trust::EditClearanceType(m_list, position, entry.name, int(entry.days), entry.bank)) {
        AfxMessageBox(trust::kNoRenameMessage, MB_OK);
        return;
    }
    FillList();
}

void CChequeClearanceDays::OnRowDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // OnEdit works from the focused row, so the clicked row has to get the focus first.
    if (item && item->pRow) m_grid.SetFocusedRow(item->pRow);
    OnEdit();
}
