// The list of companies, clients and authorities: see company_view.h.
#include "parties/ui/company_view.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/x_progress_wnd.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "parties/ui/company_view_edit.h"
#include "parties/party_services.h"
#include "parties/ui/resources.h"
#include "parties/third_party_procedures.h"
#include "parties/third_party_search.h"
#include "parties/third_party_transfer.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <string>

namespace {

// These numbers must agree with ThirdPartyTableOf: the transfer dialog is handed that function's
// number and compares it with them, and hands one of them back as the target.
constexpr int kClientsTable = 104;
constexpr int kAuthorityTable = 103;
constexpr int64_t kIdentityLifetime = 730LL * 86400;  // 63,072,000 seconds

// A button not yet attached to its control has no window and is passed over, so the images can
// only be set after the dialog's data exchange has run.
void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// The row's address after an edit: line 1, a comma and a blank, line 2, a blank, line 3.
// Line 1 loses its trailing blanks (a structured line 1 ends in them, and the table reads
// it back without), so the comma follows the street.
CString EditedAddress(const parties::ThirdPartyRecord& v) {
    CString line1 = v.postal[0];
    line1.TrimRight();
    return line1 + ", " + v.postal[1] + " " + v.postal[2];
}

}  // namespace

// ---- COtherCompanyViewRecord -------------------------------------------------------------------

IMPLEMENT_SERIAL(COtherCompanyViewRecord, CXTPReportRecord, 1)

COtherCompanyViewRecord::COtherCompanyViewRecord(const CString& code, const CString& name, const CString& classLetter,
                                                 const CString& address, const CString& phone, const CString& idDate) {
    // The cells must belong to the record before the loop fills them. The order of the texts is
    // the order of the kCol numbers, by which Text and SetText later reach them.
    TakeOwnItems();
    int i = 0;
    for (const CString* text : {&code, &name, &classLetter, &address, &phone, &idDate}) m_cells[i++].SetValue(*text);
}

// Puts the six cells inside the record to use as its items, which spares six allocations for a
// row. It works once: a record that already has items, or whose first cell already belongs to a
// record, is refused.
bool COtherCompanyViewRecord::TakeOwnItems() {
    if (GetItemCount() != 0 || m_cells[0].GetRecord()) return false;
    UseItemsInPlace(kItems);
    return true;
}

// Prefers the record's own cells; when those are taken it appends six empty items from the heap,
// so calling it on a filled record adds to the items and does not replace them.
void COtherCompanyViewRecord::CreateItems() {
    if (TakeOwnItems()) return;
    ReserveItems(GetItemCount() + kItems);
    for (int i = 0; i < kItems; ++i) AddItem(new CXTPReportRecordItemText(""));
}

// A missing item, or one that is not a text item, reads as empty text instead of failing.
CString COtherCompanyViewRecord::Text(int column) const {
    auto* item = dynamic_cast<CXTPReportRecordItemText*>(GetItem(column));
    return item ? item->GetValue() : CString();
}

// Changes the cell only. The caller has to redraw the grid afterwards, as OnDisplay does once it
// has set all the columns.
void COtherCompanyViewRecord::SetText(int column, const CString& text) {
    if (auto* item = dynamic_cast<CXTPReportRecordItemText*>(GetItem(column))) item->SetValue(text);
}

// ---- CTransferRecord ---------------------------------------------------------------------------

CTransferRecord::CTransferRecord(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

void CTransferRecord::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTransferRecord::OnInitDialog() {
    // The base call runs the data exchange that attaches both buttons; SetImage would pass them
    // over if it came first.
    CDialog::OnInitDialog();
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnCancel, parties::kImageCancel);
    // The party's present table is greyed out and another one ticked: a company or an authority
    // starts on Clients, a client on Companies. For table 103, Authorities is disabled and Clients
    // ticked.
    int own = IDC_COMPANIES, ticked = IDC_CLIENTS;
    if (tableNumber == kClientsTable) own = IDC_CLIENTS, ticked = IDC_COMPANIES;
    else if (tableNumber == kAuthorityTable) own = IDC_AUTHORITIES;
    GetDlgItem(own)->EnableWindow(FALSE);
    CheckRadioButton(IDC_CLIENTS, IDC_AUTHORITIES, ticked);
    SetDlgItemText(IDC_NAME, recordName);
    return TRUE;
}

// tableNumber carries the source table in and the chosen target out. It changes only on OK, so
// after a cancel it still holds the source. One button is ticked from the start, which leaves
// Authorities for the last branch.
void CTransferRecord::OnOK() {
    if (IsDlgButtonChecked(IDC_CLIENTS) == BST_CHECKED) tableNumber = kClientsTable;
    else if (IsDlgButtonChecked(IDC_COMPANIES) == BST_CHECKED) tableNumber = kCompanyTable;
    else tableNumber = kAuthorityTable;
    CDialog::OnOK();
}

// ---- COtherCompanyView -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COtherCompanyView, CDialog)
    ON_BN_CLICKED(IDC_FIND, OnFind)
    ON_BN_CLICKED(IDC_DISPLAY, OnDisplay)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DUPLICATE, OnDuplicate)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_PRINT, OnPrint)
    ON_BN_CLICKED(IDC_SAVE_CSV, OnSaveCsv)
    ON_BN_CLICKED(IDC_TRANSFER, OnTransfer)
    ON_NOTIFY(NM_DBLCLK, IDC_GRID, OnGridDoubleClick)
END_MESSAGE_MAP()

COtherCompanyView::COtherCompanyView(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

COtherCompanyView::~COtherCompanyView() = default;

void COtherCompanyView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    DDX_Control(pDX, IDC_FIND, m_btnFind);
    DDX_Control(pDX, IDC_PRINT, m_btnPrint);
    DDX_Control(pDX, IDC_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_SAVE_CSV, m_btnSaveCsv);
    DDX_Control(pDX, IDC_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_TRANSFER, m_btnTransfer);
    DDX_Control(pDX, IDC_DUPLICATE, m_btnDuplicate);
    DDX_Control(pDX, IDC_DISPLAY, m_btnDisplay);
    DDX_Control(pDX, IDOK, m_btnSelect);
}

BOOL COtherCompanyView::OnInitDialog() {
    // Attaches the grid and the buttons through DoDataExchange; the images, the hiding of buttons
    // and the columns below all need them attached.
    CDialog::OnInitDialog();
    SetImage(m_btnClose, parties::kImageCancel);
    SetImage(m_btnFind, parties::kImageFind);
    SetImage(m_btnPrint, parties::kImagePrint);
    SetImage(m_btnAdd, parties::kImageAdd);
    SetImage(m_btnSaveCsv, parties::kImageSaveCsv);
    SetImage(m_btnDelete, parties::kImageDelete);
    SetImage(m_btnTransfer, parties::kImageTransfer);
    SetImage(m_btnDuplicate, parties::kImageDuplicate);
    SetImage(m_btnDisplay, parties::kImageDisplay);
    SetImage(m_btnSelect, parties::kImageOk);
    CheckRadioButton(IDC_SEARCH_NAME, IDC_SEARCH_CLASS, IDC_SEARCH_NAME);
    // Both start hidden: Duplicate comes back for clients, Select when the list was opened to
    // choose a party.
    m_btnDuplicate.ShowWindow(SW_HIDE);
    m_btnSelect.ShowWindow(SW_HIDE);

    // The mode and SelectionMode are read here to shape the dialog, so the caller must set them
    // before it is shown. A company list keeps the dialog's own title and the search by class.
    const bool clients = mode == parties::kClientMode;
    if (mode == parties::kAuthorityMode) {
        GetDlgItem(IDC_SEARCH_CLASS)->ShowWindow(SW_HIDE);
        SetWindowText("Local and Water Authority List");
    } else if (clients) {
        GetDlgItem(IDC_SEARCH_CLASS)->ShowWindow(SW_HIDE);
        SetWindowText("Client List");
        m_btnTransfer.ShowWindow(SW_HIDE);
        m_btnPrint.ShowWindow(SW_HIDE);
        if (SelectionMode) m_btnDelete.ShowWindow(SW_HIDE);
        m_btnDuplicate.ShowWindow(SW_SHOW);
        m_btnAdd.SetWindowText("Create Client");
    }

    GrowListDialog(*this, &m_grid,
                   {&m_btnTransfer, &m_btnDuplicate, &m_btnSaveCsv, &m_btnPrint, &m_btnSelect, &m_btnDelete, &m_btnAdd,
                    &m_btnDisplay, &m_btnClose});

    // The first number of a column is the index of the record item it shows, so it has to match
    // the order in which COtherCompanyViewRecord fills its cells.
    m_grid.AddColumn(new CXTPReportColumn(kColCode, "Code", 40));
    m_grid.AddColumn(new CXTPReportColumn(kColName, "Name", 150));
    m_grid.AddColumn(new CXTPReportColumn(kColClass, "Class", 40));
    m_grid.AddColumn(new CXTPReportColumn(kColAddress, "Address", 200));
    m_grid.AddColumn(new CXTPReportColumn(kColPhone, "Telephone", 70));
    // The sixth column is added in every mode so that columns and record items stay in step;
    // outside the client list it has no caption and no width and is hidden.
    CXTPReportColumn* idDate =
        m_grid.AddColumn(new CXTPReportColumn(kColIdDate, clients ? "ID Date" : "", clients ? 50 : 0));
    if (!clients) idDate->SetVisible(FALSE);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);

    if (SelectionMode) m_btnSelect.ShowWindow(SW_SHOW);
    CenterWindow();
    return TRUE;
}

void COtherCompanyView::OnFind() { FillList(); }

// Reads the search box and the ticked column afresh on each call. OnDuplicate and OnTransfer use
// it too, to show the table as it stands after their change.
void COtherCompanyView::FillList() {
    // Destroys the records of the previous search. A record pointer taken before this call is dead
    // afterwards, so callers must finish with theirs first.
    m_grid.ResetContent();
    const bool clients = mode == parties::kClientMode;
    const bool authorities = mode == parties::kAuthorityMode;
    CXProgressWnd progress(this, authorities ? "Searching Local Authority Information..."
                                 : clients   ? "Searching Client Information..."
                                             : "Searching Company Information...");
    progress.SetText("%s", authorities ? "Please wait while Local Authority files retrieved......."
                           : clients   ? "Please wait while Client files retrieved......."
                                       : "Please wait while Company files retrieved.......");
    progress.GoModal();

    CSettlementDoc* doc = GetSettlementDoc();
    CString search;
    GetDlgItemText(IDC_SEARCH_TEXT, search);
    // Name is the fallback when neither Code nor Class is ticked.
    const parties::SearchColumn column =
        IsDlgButtonChecked(IDC_SEARCH_CODE) == BST_CHECKED    ? parties::SearchColumn::Code
        : IsDlgButtonChecked(IDC_SEARCH_CLASS) == BST_CHECKED ? parties::SearchColumn::Class
                                                              : parties::SearchColumn::Name;
    // Without a document, or when the search is refused, no rows are added and the steps below
    // show an empty list.
    if (doc)
        parties::FindThirdParties(
            *doc, mode, search, column, [&](int matches) { progress.SetRange(0, matches); },
            [&](const parties::FoundParty& p) {
                // The new record copies the texts, which it must do because the search reuses its
                // row object for the next match. The grid owns the record from here on.
                m_grid.AddRecord(
                    new COtherCompanyViewRecord(p.code, p.name, p.classLetter, p.address, p.tel, p.idDate));
                if (progress.GetSafeHwnd()) progress.StepIt();
            });
    // Added records become visible rows only when the grid is populated, so this follows the last
    // AddRecord.
    m_grid.Populate();
    m_grid.ExpandAll();
    for (int c : {kColName, kColAddress})
        m_grid.GetColumns()->Find(c)->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    m_grid.RedrawControl();
}

// Null when no row has the focus or the focused row carries no record of this class. The grid owns
// the result: it is good until the list is refilled or the record removed.
COtherCompanyViewRecord* COtherCompanyView::FocusedRecord() const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    return row ? dynamic_cast<COtherCompanyViewRecord*>(row->GetRecord()) : nullptr;
}

bool COtherCompanyView::RunEditor(COtherCompanyViewEdit& editor) { return editor.DoModal() == IDOK; }

void COtherCompanyView::OnGridDoubleClick(NMHDR*, LRESULT* result) {
    OnDisplay();
    if (result) *result = 0;
}

void COtherCompanyView::OnDisplay() {
    COtherCompanyViewRecord* record = FocusedRecord();
    CSettlementDoc* doc = GetSettlementDoc();
    if (!record || !doc) return;
    COtherCompanyViewEdit editor(this);
    editor.values.mode = mode;
    editor.values.code = record->Text(kColCode);
    // The editor's flag is the reverse of the list's: a list that asks for identification must not
    // skip the check.
    editor.SkipIdCheck = !AskForId;
    long recordNumber = 0;
    {
        // The block closes the table before the editor appears, so it is not held open while the
        // user types. Only the record number outlives it, and it has to be taken while the table
        // still stands on the loaded record.
        TableHandle table;
        if (!parties::OpenThirdPartyTable(*doc, mode, table)) return;
        if (!editor.LoadRecord(table.get())) return;
        recordNumber = d4recNo(table.get());
    }
    if (!RunEditor(editor)) return;
    // The record is named by its number, so the update does not depend on the code the editor
    // returns.
    const parties::SaveResult saved = parties::UpdateThirdParty(*doc, mode, recordNumber, editor.values);
    if (!saved.saved) return;
    const parties::ThirdPartyRecord& v = editor.values;
    // The row is refreshed from the values after the save, because saving writes the derived name
    // and postal lines back into them.
    record->SetText(kColCode, TrimTrailing(v.code));
    record->SetText(kColName, v.name);
    record->SetText(kColClass, parties::ClassLetterOf(v.classDescription));
    record->SetText(kColAddress, EditedAddress(v));
    record->SetText(kColPhone, v.tel);
    // The date comes from the save's result, not from the editor: a stored 20240131 shows as
    // 31/01/2024, the form in which OnOK reads it back. Other modes have no such date.
    record->SetText(kColIdDate, mode == parties::kClientMode ? DbfDateToText(TrimTrailing(saved.civDate)) : CString());
    m_grid.RedrawControl();
}

// Points the search at one code without running it; a caller that wants the rows follows with
// FillList. The search finds codes that contain the text, so AB1 would also bring up AB12.
void COtherCompanyView::ShowCode(const CString& code) {
    CheckRadioButton(IDC_SEARCH_NAME, IDC_SEARCH_CLASS, IDC_SEARCH_CODE);
    SetDlgItemText(IDC_SEARCH_TEXT, TrimTrailing(code));
}

void COtherCompanyView::OnAdd() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    COtherCompanyViewEdit editor(this);
    // A reference into the editor, so what the user enters, and what the save changes, is read
    // through v below.
    parties::ThirdPartyRecord& v = editor.values;
    v.mode = mode;
    editor.CodeEditable = true;
    // A company keeps the record's defaults, such as the class Settlement Agent; the other two
    // modes set their own class here.
    if (mode == parties::kClientMode) {
        v.classDescription = "Client";
        v.isClient = true;
        v.isIndividual = true;
        editor.SkipIdCheck = !AskForId;
    } else if (mode == parties::kAuthorityMode) {
        v.classDescription = "Authority (Local/Govt)";
    }
    // Companies and clients start with the structured street address, authorities with plain
    // postal lines.
    v.structuredAddress = mode != parties::kAuthorityMode;
    if (!RunEditor(editor)) return;

    // Lets the save procedure have the values corrected. A fresh editor opens on what was typed; a
    // cancel returns false and leaves the values alone, an OK puts the new ones into v. An
    // Australia Post request made in either round is kept, even if the later round does not repeat
    // it.
    const auto again = [&](parties::ThirdPartyRecord& typed) {
        COtherCompanyViewEdit retry(this);
        retry.values = typed;
        retry.CodeEditable = editor.CodeEditable;
        retry.SkipIdCheck = editor.SkipIdCheck;
        if (!RunEditor(retry)) return false;
        typed = retry.values;
        editor.AusPostOnSave = editor.AusPostOnSave || retry.AusPostOnSave;
        return true;
    };
    const parties::SaveResult saved = parties::SaveNewThirdParty(*doc, mode, v, again);
    // The form is for a client that exists: only after the record was written.
    if (mode == parties::kClientMode && editor.AusPostOnSave && saved.saved) AustPostAfterSave(v);
    if (!saved.saved) return;

    if (mode == parties::kClientMode) ShowCode(v.code);
    // Built from v after the save, so it shows the values as they then stand. The ID date stays
    // blank until a later search reads it from the table.
    auto* record = new COtherCompanyViewRecord(TrimTrailing(v.code), v.name, parties::ClassLetterOf(v.classDescription),
                                               EditedAddress(v), v.tel, "");
    m_grid.AddRecord(record);
    // Sorting by name replaces the order the user had chosen. The sort must be set before
    // Populate, which builds the rows, and only then can the row of the new record be found and
    // focused.
    CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    order->Clear();
    order->Add(m_grid.GetColumns()->Find(kColName), TRUE);
    m_grid.Populate();
    if (CXTPReportRow* row = m_grid.GetRows()->Find(record)) {
        m_grid.EnsureVisible(row);
        m_grid.SetFocusedRow(row);
    }
    m_grid.RedrawControl();
}

void COtherCompanyView::OnDuplicate() {
    if (mode != parties::kClientMode) return;
    COtherCompanyViewRecord* record = FocusedRecord();
    CSettlementDoc* doc = GetSettlementDoc();
    if (!record || !doc) return;
    CString question;
    question.Format("Are you sure you want to duplicate the Client:\n%s",
                    static_cast<const char*>(record->Text(kColName)));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;

    // Unlike OnDisplay, this keeps one table open from the load to the write: the copy is read
    // from it and appended through the same handle.
    TableHandle table;
    if (OpenTable(*doc, table.Slot(), kClientsTable, 0) != 1) return;
    // The rows come in opening order with CODE last, which leaves CODE selected for the lookup by
    // code. A failure returns at once and the handle closes the table.
    for (int row : parties::ThirdPartyIndexRowsOf(mode)) {
        INDEX4* index = nullptr;
        if (OpenIndex(*doc, table.get(), &index, row) != 1) {
            AfxMessageBox("Unable to find company files as it is in use. Duplicate aborted");
            return;
        }
    }
    COtherCompanyViewEdit editor(this);
    editor.values.mode = mode;
    editor.values.code = record->Text(kColCode);
    editor.SkipIdCheck = !AskForId;
    if (!editor.LoadRecord(table.get())) return;
    // The source's code was needed only to load it. The copy goes to the editor without one and
    // gets its own under the lock below.
    editor.values.code.Empty();
    if (!RunEditor(editor)) return;

    parties::ThirdPartyRecord& v = editor.values;
    DATA4* t = table.get();
    bool saved = false;
    // The whole table is locked before a code is chosen, so no other user can take the same code
    // between the choice and the write. The lock comes after the editor, so nobody waits while the
    // user types.
    if (d4lockAll(t) != 0) {
        error4set(doc->m_engine, 0);
        AfxMessageBox("Error Locking Company File");
    } else {
        // The code is derived from the name as edited, not from the source client's name. With no
        // code left the check is not run and an empty result stands in for it.
        const CString first = parties::NextClientCode(t, v.name);
        const parties::CodeCheck check =
            first.IsEmpty() ? parties::CodeCheck{} : parties::CodeUsedElsewhere(*doc, mode, first, t);
        if (first.IsEmpty() || check.exhausted) {
            CString message;
            message.Format("There are no client codes left for %s",
                           static_cast<const char*>(parties::ClientCodePrefix(v.name)));
            AfxMessageBox(message);
        } else if (check.checked) {
            // The checked code is stored, which need not be the first proposal.
            v.code = check.code;
            saved = parties::WriteNewThirdParty(*doc, t, v) > 0;
        }
        // The new entry is written at the unlock of the table.
        if (UnlockAfterWrite(t, !saved) != 0) saved = false;
    }
    // Closed before the form and the refill, which opens the table again for its search.
    table.Close();
    if (editor.AusPostOnSave && saved) AustPostAfterSave(v);
    if (!saved) return;
    // Must precede FillList, which reads the search box and column set here.
    ShowCode(v.code);
    FillList();
}

void COtherCompanyView::AustPostAfterSave(const parties::ThirdPartyRecord& client) {
    const parties::PartyServices& services = parties::GetPartyServices();
    CSettlementDoc* doc = GetSettlementDoc();
    // Both services must be present, otherwise the client stays saved and no form is offered.
    if (!doc || !services.confirmAustPostAddress || !services.createAustPostForm) return;
    parties::AustPostClient person;
    person.code = TrimTrailing(client.code);
    person.title = client.title;
    person.surname = client.surname;
    person.givenNames = client.givenNames;
    person.dateOfBirth = client.dateOfBirth;
    person.phone = client.mobile;
    // A mobile of "0412 345 678" becomes "0412345678". One made of blanks alone ends up empty and
    // gives way to the telephone number, which is taken as it stands.
    person.phone.Remove(' ');
    if (person.phone.IsEmpty()) person.phone = client.tel;

    parties::AustPostAddress address = parties::ProposeAustPostAddress(*doc);
    // The form is created only once the address has been confirmed.
    if (services.confirmAustPostAddress(this, address)) services.createAustPostForm(person, address);
}

void COtherCompanyView::OnDelete() {
    COtherCompanyViewRecord* record = FocusedRecord();
    CSettlementDoc* doc = GetSettlementDoc();
    if (!record || !doc) return;
    const char* format = mode == parties::kAuthorityMode ? "Are you sure you want to delete the Local Authority:\n%s"
                         : mode == parties::kClientMode  ? "Are you sure you want to delete the Client:\n%s"
                                                         : "Are you sure you want to delete the Company:\n%s";
    CString question;
    question.Format(format, static_cast<const char*>(record->Text(kColName)));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // A refused delete (the table in use, a client still named in files) keeps its row.
    if (!parties::DeleteThirdParty(*doc, mode, record->Text(kColCode))) return;
    // The grid releases the record here, so the pointer must not be used after this line.
    m_grid.RemoveRecordEx(record);
    m_grid.RedrawControl();
}

void COtherCompanyView::OnPrint() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    // Prints what the list holds, not the table: five columns, with the ID date left out.
    CPrintGridReport report;
    report.Title = "Company List";
    report.ColumnCount = 5;
    const char* captions[] = {"Code", "Company Name", "Class", "Address", "Phone"};
    const WORD widths[] = {80, 250, 50, 200, 100};
    for (int i = 0; i < 5; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(widths[i]);
    }
    report.AddColumns();
    CXTPReportRecords* records = m_grid.GetRecords();
    if (records->GetCount() == 0) {
        AfxMessageBox("There is nothing to print !!!");
        return;
    }
    // Goes through the records, not the rows, so a sort made by clicking a column heading does not
    // change the printed order.
    for (int r = 0; r < records->GetCount(); ++r) {
        auto* record = dynamic_cast<COtherCompanyViewRecord*>(records->GetAt(r));
        if (!record) continue;
        report.AddRow();
        // Report cells count from 1 and record items from 0: the phone, item 4, goes to cell 5.
        for (int c = 0; c < 5; ++c) report.SetCell(c + 1, record->Text(c));
    }
    // The first added row stays blank as a gap; the second takes the closing count, in the wide
    // name column.
    report.AddRow();
    report.AddRow();
    CString end;
    end.Format("End Report %d entries", records->GetCount());
    report.SetCell(2, end);
    CString path;
    // The time to the second goes into the name, as in CompanyDetails_20240131093005.pdf, so a
    // later print gets a file of its own.
    path.Format("%s\\CompanyDetails_%s.pdf", static_cast<const char*>(doc->GetScratchFolder()),
                static_cast<const char*>(CTime::GetCurrentTime().Format("%Y%m%d%H%M%S")));
    report.FileTo({path, CString(), false, InstalledViewer(*doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

void COtherCompanyView::OnSaveCsv() { SaveGridCsv(this, m_grid); }

void COtherCompanyView::OnTransfer() {
    COtherCompanyViewRecord* record = FocusedRecord();
    CSettlementDoc* doc = GetSettlementDoc();
    if (!record || !doc || mode == parties::kClientMode) return;
    CTransferRecord dialog(this);
    // Goes in as the party's present table and comes back from an OK as the target.
    dialog.tableNumber = parties::ThirdPartyTableOf(mode);
    dialog.recordName = record->Text(kColName);
    if (dialog.DoModal() != IDOK) return;
    // A moved party no longer belongs to this list, so the list is read again; the focused record
    // is gone after that.
    if (parties::TransferThirdParty(*doc, mode, record->Text(kColCode), dialog.tableNumber)) FillList();
}

void COtherCompanyView::OnOK() {
    COtherCompanyViewRecord* record = FocusedRecord();
    // With nothing focused the dialog stays open.
    if (!record) return;
    SelectedCode = record->Text(kColCode);
    const int64_t identified = TextDateToTime(record->Text(kColIdDate));
    const int64_t now = win::nowSeconds();
    // Asks when there is no date or it is older than 730 days: at 731 days the age is 63,158,400
    // seconds, over the limit of 63,072,000. AskForId is tested before the message box, so a list
    // that does not ask never shows it. After either answer the dialog closes with the code
    // selected.
    if ((identified == 0 || now - identified > kIdentityLifetime) && AskForId &&
        AfxMessageBox("This client has not been Identified or is out of date. Do you wish to ID now?", MB_YESNO) ==
            IDYES)
        OnDisplay();
    EndDialog(IDOK);
}
