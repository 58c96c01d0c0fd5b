// The lookup list editor: see lookup_lists.h.
#include "parties/ui/lookup_lists.h"

#include "core/db_connection.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "parties/lookup_rules.h"
#include "parties/ui/resources.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xbase/xbase.h"

namespace {

// A list box stands in front of one open table, and each row carries the number of its record so
// that Edit and Delete can find it again. The handlers share m_table, which is null when the open
// failed; they test it before touching data. Changes reach the table one by one, and listChanged
// tells OnOK whether packing is due. Packing renumbers records, so it waits until the rows are no
// longer needed, just before the table is closed.
constexpr const char* kLockFailed = "Error Locking Lookup File";

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

FIELD4* TextField(DATA4* table) { return FindField(table, "TEXTLINE"); }

// The parameter is a copy, so the caller's string is not altered.
CString TrimmedRight(CString text) {
    text.TrimRight();
    return text;
}

}  // namespace

// ---- CLookupEntry ---------------------------------------------------------------------------

CLookupEntry::CLookupEntry(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

void CLookupEntry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The exchange runs both ways: text put in entryText before DoModal appears in the box, and OK
    // copies the box back. Cancel leaves entryText as it was.
    DDX_Text(pDX, parties::kIdcLookupEntryText, entryText);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CLookupEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnCancel, parties::kImageCancel);
    return TRUE;
}

// ---- CLookupLists ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLookupLists, CDialog)
    ON_BN_CLICKED(parties::kIdcLookupAdd, OnAdd)
    ON_BN_CLICKED(parties::kIdcLookupEdit, OnEdit)
    ON_BN_CLICKED(parties::kIdcLookupDelete, OnDelete)
    ON_LBN_DBLCLK(parties::kIdcLookupList, OnEdit)
END_MESSAGE_MAP()

CLookupLists::CLookupLists(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

// Covers a dialog destroyed without OK or Cancel; after either of them there is nothing left to
// close.
CLookupLists::~CLookupLists() { CloseTable(); }

void CLookupLists::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, parties::kIdcLookupList, m_list);
    DDX_Control(pDX, parties::kIdcLookupDelete, m_btnDelete);
    DDX_Control(pDX, parties::kIdcLookupAdd, m_btnAdd);
    DDX_Control(pDX, parties::kIdcLookupEdit, m_btnEdit);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CLookupLists::OnInitDialog() {
    CDialog::OnInitDialog();
    // A null list means no table is opened and the template's caption stays.
    const parties::OneColumnList* list = parties::OneColumnListOf(listType);
    CSettlementDoc* doc = GetSettlementDoc();
    if (list && doc) {
        ConnectDatabaseServer(*doc);
        if (doc->m_engine) {
            m_table = d4open(doc->m_engine, parties::OneColumnListPath(doc->GetDataBaseDir(), listType));
            // A table that does not open leaves the connection usable and the list empty.
            if (!m_table) error4set(doc->m_engine, 0);
        }
    }
    if (m_table)
        for (int rc = d4top(m_table); rc == 0; rc = d4skip(m_table, 1))
            if (!d4deleted(m_table)) AddRow(FieldTextTrimmed(m_table, "Textline"), d4recNo(m_table));
    if (list) SetWindowText(list->caption);
    SetImage(m_btnDelete, parties::kImageDelete);
    SetImage(m_btnAdd, parties::kImageAdd);
    SetImage(m_btnEdit, parties::kImageEdit);
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnCancel, parties::kImageCancel);
    return TRUE;
}

int CLookupLists::AddRow(const CString& text, long record) {
    const int row = m_list.AddString(text);
    // AddString returns a negative value on failure, and such a row has no item data to set.
    if (row >= 0) m_list.SetItemData(row, static_cast<DWORD_PTR>(record));
    return row;
}

void CLookupLists::CloseTable() {
    if (m_table) d4close(m_table);
    // Clearing the pointer makes a second call harmless, as when the destructor follows OnOK.
    m_table = nullptr;
}

void CLookupLists::OnAdd() {
    if (!m_table) return;
    CLookupEntry entry(this);
    if (entry.DoModal() != IDOK) return;
    // The row goes in before the write, so each failing path below has to take it out again.
    const int row = m_list.AddString(entry.entryText);
    if (d4lockAll(m_table) != 0) {
        AfxMessageBox(kLockFailed);
        // The row would stand for whatever record is current: it goes.
        if (row >= 0) m_list.DeleteString(row);
        return;
    }
    bool written = AppendStartChecked(m_table, 0) == 0;
    if (written) {
        // Clears whatever the record buffer still held, so that nothing of another entry enters
        // the new one.
        d4blank(m_table);
        AssignFieldText(TextField(m_table), entry.entryText);
        written = AppendRecordChecked(m_table) == 0;
        if (!written) d4changed(m_table, 0);  // nothing of the failed append reaches a record
    }
    // The entry is written at the unlock of the table.
    if (UnlockAfterWrite(m_table, !written) != 0) written = false;
    if (!written) {
        if (row >= 0) m_list.DeleteString(row);
        return;
    }
    // The appended record is the current one here, so its number becomes the row's link to the
    // table.
    if (row >= 0) m_list.SetItemData(row, static_cast<DWORD_PTR>(d4recNo(m_table)));
    m_list.Invalidate();
    listChanged = true;
}

void CLookupLists::OnEdit() {
    if (!m_table) return;
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    const long record = static_cast<long>(m_list.GetItemData(row));
    // Without its own record the edit would change another entry.
    if (GoRecordChecked(m_table, record) != 0) return;
    CLookupEntry entry(this);
    // The box starts from the stored text of the record and not from the row.
    entry.entryText = FieldTextTrimmed(m_table, "TEXTLINE");
    if (entry.DoModal() != IDOK) return;
    const CString text = TrimmedRight(entry.entryText);
    if (d4lockAll(m_table) != 0) AfxMessageBox(kLockFailed);
    else AssignFieldText(TextField(m_table), text);
    // A list box cannot change a row's text in place. Removing the row and adding it anew also
    // lets a sorted list find its new position, and the record number goes along.
    m_list.DeleteString(row);
    AddRow(text, record);
    m_list.Invalidate();
    listChanged = true;
}

void CLookupLists::OnDelete() {
    if (!m_table) return;
    const int row = m_list.GetCurSel();
    if (row < 0) {
        AfxMessageBox("Please select the entry to delete");
        return;
    }
    CString text;
    m_list.GetText(row, text);
    if (AfxMessageBox("Are you sure you wish to delete " + text + "?", MB_YESNO) != IDYES) return;
    // Read while the row exists; DeleteString discards the item data with it.
    const long record = static_cast<long>(m_list.GetItemData(row));
    // Positioned first: a row whose record cannot be reached stays, and no other entry goes.
    if (GoRecordChecked(m_table, record) != 0) return;
    m_list.DeleteString(row);
    m_list.Invalidate();
    if (d4lockAll(m_table) != 0) {
        AfxMessageBox(kLockFailed);
    } else {
        // This only marks the record, so the numbers held by the other rows stay right.
        d4delete(m_table);
        UnlockAfterWrite(m_table);
    }
    listChanged = true;
}

void CLookupLists::OnOK() {
    // Without changes there is nothing to pack, and the table need not be locked against other
    // users.
    if (m_table && listChanged) {
        if (d4lockAll(m_table) != 0) {
            AfxMessageBox(kLockFailed);
        } else {
            UnlockAfterWrite(m_table, PackTableChecked(m_table) != 0);
        }
    }
    // The table is closed even when the lock or the pack failed, so OK always ends the editor.
    CloseTable();
    CDialog::OnOK();
}

// Cancel is no undo: additions already written stay in the table.
void CLookupLists::OnCancel() {
    CloseTable();
    CDialog::OnCancel();
}
