// The F1 pickers: see lookup_dialogs.h.
#include "parties/ui/lookup_dialogs.h"

#include "core/db_connection.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "parties/lookup_rules.h"
#include "parties/ui/resources.h"
#include "platform/xbase/xbase.h"

namespace {

// Four list pickers fill their rows while the dialog initialises, from shared tables or, for tax
// codes, from the open session; a fifth dialog shows a help text instead. The caller puts the
// box's text in searchText, and after the rows are in, the selection moves from a default row to
// one matching that text. OnOK reads the selected row back into searchText, whole or cut down to
// its code. The selection is therefore the only state between opening and OK, and a list left
// empty by a failed open can end only as a cancel.
constexpr int kRepTable = 35;
constexpr int kReferrerTable = 36;

// The handle is null until DDX_Control has attached the button, so this has to run after
// CDialog::OnInitDialog; before that it does nothing.
void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// The first row beginning with the text (case ignored), else with its first character;
// the selection stays where it is when neither is found.
void SelectByPrefix(CListBox& list, const CString& text) {
    // An empty text keeps the default row that the caller has already selected.
    if (text.IsEmpty()) return;
    int row = list.FindString(-1, text);
    // With "SMYTH" typed and the rows "SMALL" and "SMITH", no row begins with the whole text, so
    // the search for "S" selects "SMALL".
    if (row < 0) row = list.FindString(-1, text.Left(1));
    if (row >= 0) list.SetCurSel(row);
}

// The selected row's text; false when no row is selected.
bool SelectedText(const CListBox& list, CString& text) {
    // GetCurSel gives a negative value when nothing is selected, which includes an empty list.
    const int row = list.GetCurSel();
    if (row < 0) return false;
    list.GetText(row, text);
    return true;
}

}  // namespace

// ---- CPostCodeLookup ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPostCodeLookup, CDialog)
    ON_LBN_DBLCLK(parties::kIdcLookupList, OnListDoubleClick)
END_MESSAGE_MAP()

CPostCodeLookup::CPostCodeLookup(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

void CPostCodeLookup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, parties::kIdcLookupList, m_list);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, parties::kIdcLookupAdd, m_btnAdd);
    DDX_Control(pDX, parties::kIdcPickerEdit, m_btnEdit);
    DDX_Control(pDX, parties::kIdcLookupDelete, m_btnDelete);
}

BOOL CPostCodeLookup::OnInitDialog() {
    CDialog::OnInitDialog();
    // Redrawing is off while rows are added, so each way out of this method has to turn it on
    // again or the list would stay unpainted.
    m_list.SetRedraw(FALSE);
    // The range test keeps a list number outside the picker's range away from the list
    // definitions; the null that results also skips the connection and the open.
    const parties::OneColumnList* list =
        listNumber >= 0 && listNumber < parties::kPickerListCount ? parties::OneColumnListOf(listNumber) : nullptr;
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnCancel, parties::kImageCancel);
    SetImage(m_btnAdd, parties::kImageAdd);
    SetImage(m_btnEdit, parties::kImageEdit);
    SetImage(m_btnDelete, parties::kImageDelete);
    CSettlementDoc* doc = GetSettlementDoc();
    if (list && doc) ConnectDatabaseServer(*doc);
    DATA4* table = list && doc && doc->m_engine
                       ? d4open(doc->m_engine, parties::OneColumnListPath(doc->GetDataBaseDir(), listNumber))
                       : nullptr;
    if (!table) {
        // An empty list under the template's caption, and nothing more.
        if (doc && doc->m_engine) error4set(doc->m_engine, 0);
        m_list.SetRedraw(TRUE);
        return TRUE;
    }
    // Entries deleted in the editor and not yet packed are gone for the user already.
    for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1))
        if (!d4deleted(table)) m_list.AddString(FieldTextTrimmed(table, "Textline"));
    d4close(table);
    SetWindowText(list->caption);
    m_list.SetRedraw(TRUE);
    // Row 0 is the fallback and must be chosen before SelectByPrefix, which moves the selection
    // only when it finds something. In an empty list this selects nothing.
    m_list.SetCurSel(0);
    if (!editMode) {
        m_btnAdd.ShowWindow(SW_HIDE);
        m_btnEdit.ShowWindow(SW_HIDE);
        m_btnDelete.ShowWindow(SW_HIDE);
    }
    SelectByPrefix(m_list, searchText);
    return TRUE;
}

void CPostCodeLookup::OnOK() {
    CString text;
    if (!SelectedText(m_list, text)) {
        EndDialog(IDCANCEL);
        return;
    }
    // CDialog::OnOK runs the data exchange once more, but DoDataExchange here binds controls only,
    // so the pick is not overwritten.
    searchText = text;
    CDialog::OnOK();
}

void CPostCodeLookup::OnListDoubleClick() { OnOK(); }

// ---- CCompanyLookup -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCompanyLookup, CDialog)
END_MESSAGE_MAP()

CCompanyLookup::CCompanyLookup(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

void CCompanyLookup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, parties::kIdcLookupList, m_list);
    DDX_Control(pDX, parties::kIdcLookupHiddenList, m_hidden);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CCompanyLookup::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetRedraw(FALSE);
    int stop = 200;
    // The tab inside each row jumps to this single stop, which lines the codes up in a second
    // column.
    m_list.SetTabStops(1, &stop);
    const parties::CompanyLookupSource source = parties::CompanyLookupSourceOf(classLetters);
    // RATESFLAG is read only from table 103; for the other tables flaggedRow stays empty and row 0
    // is the default.
    const bool authorities = source.table == 103;
    CString flaggedRow;
    CSettlementDoc* doc = GetSettlementDoc();
    TableHandle table;
    if (doc && OpenTable(*doc, table.Slot(), source.table, 0) == 1) {
        // The relation works on the open table, so it is freed before the table is closed.
        if (RELATE4* relation = relate4init(table.get())) {
            const CString query = parties::CompanyLookupQuery(classLetters, searchText, searchByCode);
            if (relate4querySet(relation, query) == 0) {
                for (int rc = relate4top(relation); rc == 0; rc = relate4skip(relation, 1)) {
                    if (d4deleted(table.get())) continue;
                    const CString name = FieldTextTrimmed(table.get(), "NAME");
                    const CString code = FieldTextTrimmed(table.get(), "CODE");
                    CString row, hidden;
                    row.Format("%s\t - %s", name.GetString(), code.GetString());
                    // For the name "City Council" and the code "CC1" the visible row is "City
                    // Council\t - CC1" and the hidden one " - CC1 ***City Council". The code comes
                    // first there so that a search can start at it.
                    hidden.Format(" - %s ***%s", code.GetString(), name.GetString());
                    m_list.AddString(row);
                    m_hidden.AddString(hidden);
                    // The row's text is kept rather than its index, because rows added later could
                    // shift the index in a sorted list. If several records are flagged, the last
                    // one read wins.
                    if (authorities && FieldInt(table.get(), "RATESFLAG") == 1) flaggedRow = row;
                }
            }
            // The 0 leaves the data file open; the table handle closes it below.
            relate4free(relation, 0);
        }
        table.Close();
    }
    if (!source.caption.IsEmpty()) SetWindowText(source.caption);
    m_list.SetRedraw(TRUE);
    const int flagged = flaggedRow.IsEmpty() ? -1 : m_list.FindStringExact(-1, flaggedRow);
    m_list.SetCurSel(flagged >= 0 ? flagged : 0);
    if (!searchText.IsEmpty()) {
        // The text "CC" gives " - CC", which is found in " - CC1 ***City Council". The name after
        // the stars then finds the visible row, since visible rows begin with the name. The search
        // respects case and stops at the first hidden entry that matches, even if no visible row
        // is found for it.
        const CString wanted = " - " + searchText;
        for (int i = 0; i < m_hidden.GetCount(); ++i) {
            CString entry;
            m_hidden.GetText(i, entry);
            if (entry.Find(wanted) < 0) continue;
            const int stars = entry.Find("***");
            const int row = stars >= 0 ? m_list.FindString(-1, entry.Mid(stars + 3)) : -1;
            if (row >= 0) m_list.SetCurSel(row);
            break;
        }
    }
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnCancel, parties::kImageCancel);
    return TRUE;
}

void CCompanyLookup::OnOK() {
    CString text;
    if (!SelectedText(m_list, text)) {
        EndDialog(IDCANCEL);
        return;
    }
    // The caller gets the whole row, tab and " - CODE" included, and has to cut the code out
    // itself.
    searchText = text;
    CDialog::OnOK();
}

// ---- CRepCodeLookup -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRepCodeLookup, CDialog)
END_MESSAGE_MAP()

CRepCodeLookup::CRepCodeLookup(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

void CRepCodeLookup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, parties::kIdcLookupList, m_list);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CRepCodeLookup::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetTabPosition(30);
    m_list.SetRedraw(FALSE);
    const bool referrers = repList == 1;
    if (referrers) SetWindowText("Referred By Lookup");
    CSettlementDoc* doc = GetSettlementDoc();
    TableHandle table;
    if (doc && OpenTable(*doc, table.Slot(), referrers ? kReferrerTable : kRepTable, 0) == 1) {
        for (int rc = d4top(table.get()); rc == 0; rc = d4skip(table.get(), 1)) {
            if (d4deleted(table.get()) || FieldTrue(table.get(), "INACTIVE")) continue;
            // The code keeps its trailing blanks because OnOK cuts a fixed width from the right.
            // From "Jones\tAB   " the last 5 characters are "AB   "; had the code been trimmed,
            // they would be "es\tAB".
            m_list.AddString(FieldTextTrimmed(table.get(), "NAME") + "\t" + FieldText(table.get(), "NAMECODE"));
        }
        table.Close();
    }
    m_list.SetRedraw(TRUE);
    m_list.SetCurSel(0);
    // Rows begin with the name, so the text is compared with names and not with codes.
    SelectByPrefix(m_list, searchText);
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnCancel, parties::kImageCancel);
    return TRUE;
}

void CRepCodeLookup::OnOK() {
    CString text;
    if (!SelectedText(m_list, text)) {
        EndDialog(IDCANCEL);
        return;
    }
    // These widths must equal the stored width of NAMECODE in the table that was listed.
    searchText = text.Right(repList == 1 ? 5 : 8);
    CDialog::OnOK();
}

// ---- CTaxCodeLookup -------------------------------------------------------------------------

CTaxCodeLookup::CTaxCodeLookup(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

void CTaxCodeLookup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, parties::kIdcLookupList, m_list);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTaxCodeLookup::OnInitDialog() {
    CDialog::OnInitDialog();
    // The texts are already in the session, so no table is opened; without a session the list is
    // empty.
    if (const CSettlementDoc* doc = GetSettlementDoc())
        for (const CString& text : doc->m_taxCodes) m_list.AddString(text);
    m_list.SetCurSel(0);
    SelectByPrefix(m_list, searchText);
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnCancel, parties::kImageCancel);
    return TRUE;
}

void CTaxCodeLookup::OnOK() {
    CString text;
    // An empty row would hand back an empty code, so it counts as no choice.
    if (!SelectedText(m_list, text) || text.IsEmpty()) {
        EndDialog(IDCANCEL);
        return;
    }
    // The letter leads the row: "G   GST" gives "G".
    searchText = text.Left(1);
    CDialog::OnOK();
}

// ---- CModeLookup ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CModeLookup, CDialog)
    ON_MESSAGE(WM_LOOKUP_MODE_CHOSEN, OnModeChosen)
END_MESSAGE_MAP()

CModeLookup::CModeLookup(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

void CModeLookup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, parties::kIdcModeText, m_text);
}

BOOL CModeLookup::OnInitDialog() {
    CDialog::OnInitDialog();
    const CSettlementDoc* doc = GetSettlementDoc();
    // Without an open session the help is asked for with an empty acting-for code.
    m_text.SetWindowText(parties::ModeHelpText(doc ? doc->GetActingCode() : CString()));
    return TRUE;
}

LRESULT CModeLookup::OnModeChosen(WPARAM wParam, LPARAM) {
    // Only the low byte counts: 0x141 gives 0x41, the letter "A". EndDialog is called directly, so
    // OnOK takes no part in this path.
    searchText = CString(static_cast<char>(wParam & 0xFF), 1);
    EndDialog(IDOK);
    return 0;
}
