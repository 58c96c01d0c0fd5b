// The file list and the two reference dialogs: see change_current_file.h.
#include "file/ui/change_current_file.h"

#include "controls/grid_report/list_dialogs.h"
#include "controls/x_progress_wnd.h"
#include "core/current_file.h"
#include "core/file_lock.h"
#include "core/installation.h"
#include "core/reference_settings.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "file/reference_change.h"
#include "file/subdivision.h"
#include "file/ui/file_list_resources.h"
#include "file/ui/file_resources.h"
#include "file/ui/property_sheet.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/gdi.h"
#include "shell/command_context.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

namespace {

using namespace file::filelist;

// The order is a contract: OnInitDialog adds only the first 3, 6 or 7 entries, so "Business" has
// to stay last, and the position in the box is what FillList sends as the search field. The first
// three also match grid columns 0 to 2, which SearchOnColumn relies on.
const char* const kSearchEntries[] = {"Reference #",           "Buyer/Seller", "Address", "Conveyancer",
                                      "Vol/Folio or Strata #", "All",          "Business"};

void SetImage(CXTPButton& button, UINT image) {
    // A button without a window is skipped, because SetBitmap needs a live control.
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// The progress window of a fill, stepped over a search's matches.
class WindowProgress final : public FileSearchProgress {
public:
    // Only a reference is kept, so the progress window has to outlive this object; FillList
    // declares the window first for that reason.
    explicit WindowProgress(CXProgressWnd& wnd) : m_wnd(wnd) {}
    void SetCount(long count) override {
        if (!m_wnd.GetSafeHwnd()) return;
        // The range becomes the number of matches, so one unit of the bar is one row and Step can
        // add its row count directly to the position.
        m_wnd.SetRange(0, int(count));
        m_wnd.SetText("Please wait while %d files retrieved.......", int(count));
        m_count = count;
        m_pending = 0;
    }
    // The bar moves a thousandth of its length at a time (and to its end): a repaint a row
    // of a long list is time the bar cannot show.
    void Step() override {
        if (!m_wnd.GetSafeHwnd()) return;
        ++m_pending;
        // With 5003 matches, five pending rows give 5000 < 5003 and wait, and the sixth moves the
        // bar by 6. After 833 such moves the bar is at 4998, and the last five rows reach 5003, so
        // the second test fails and the bar gets to its end. Up to 1000 matches, each row moves
        // it.
        if (m_pending * 1000 < m_count && m_wnd.GetPos() + m_pending < m_count) return;
        m_wnd.SetPos(m_wnd.GetPos() + int(m_pending));
        m_pending = 0;
    }

private:
    CXProgressWnd& m_wnd;
    long m_count = 0;
    long m_pending = 0;
};

}  // namespace

// ---- CPropertiesChangeCurrentFileRecord ------------------------------------------------------

CPropertiesChangeCurrentFileRecord::CPropertiesChangeCurrentFileRecord(const CString& reference, const CString& names,
                                                                       const CString& address,
                                                                       const CString& conveyancer, const CString& party,
                                                                       bool active, COLORREF colour) {
    // The item order has to match the column indexes set in OnInitDialog. Item 0 is the reference,
    // which selecting, editing and the scroll to the current file read back from the row.
    for (const char* text : {reference.GetString(), names.GetString(), address.GetString(), conveyancer.GetString(),
                             party.GetString(), active ? "Yes" : "No"}) {
        CXTPReportRecordItem* item = AddItem(new CXTPReportRecordItemText(text));
        // White rows are left alone and keep the control's own background.
        if (colour != kFileRowWhite) item->SetBackgroundColor(colour);
    }
}

// ---- CColourSquare ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColourSquare, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CColourSquare::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, colour);
}

// ---- CPropertiesChangeCurrentFile --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertiesChangeCurrentFile, CDialog)
    ON_BN_CLICKED(kFind, OnFind)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kEdit, OnEdit)
    ON_BN_CLICKED(kSaveCsv, OnSaveCsv)
    ON_NOTIFY(NM_DBLCLK, kGrid, OnRowDoubleClick)
    ON_NOTIFY(NM_CLICK, kGrid, OnRowClick)
END_MESSAGE_MAP()

CPropertiesChangeCurrentFile::CPropertiesChangeCurrentFile(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((file::RegisterFileListResources(), IDD), pParent), m_doc(doc) {}

void CPropertiesChangeCurrentFile::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kSearchOn, m_searchOn);
    DDX_Control(pDX, IDOK, m_btnSelect);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kAdd, m_btnAdd);
    DDX_Control(pDX, kEdit, m_btnEdit);
    DDX_Control(pDX, kFind, m_btnFind);
    DDX_Control(pDX, kCancelledPicture, m_cancelledSquare);
    DDX_Control(pDX, kSettledPicture, m_settledSquare);
}

BOOL CPropertiesChangeCurrentFile::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the member controls to their windows; the
    // images, columns and search entries below need them attached.
    CDialog::OnInitDialog();
    SetImage(m_btnSelect, file::kImageOk);
    SetImage(m_btnCancel, file::kImageCancel);
    SetImage(m_btnSaveCsv, file::kImageSaveCsv);
    SetImage(m_btnAdd, file::kImageAdd);
    SetImage(m_btnEdit, file::kImageEdit);
    SetImage(m_btnFind, file::kImageFind);
    m_cancelledSquare.colour = kFileRowCancelled;
    m_settledSquare.colour = kFileRowSettled;

    // This bit of the user's configuration switches on the business wording: the longer address
    // caption and the seventh search entry.
    const bool business = (m_doc.UserRights.UserConfiguration & 0x4) != 0;
    struct Column {
        const char* caption;
        int width;
    };
    const Column columns[] = {{"Ref #", 100},
                              {"Seller - Buyer Name", 210},
                              {business ? "Property Address/Business Name" : "Property Address", 240},
                              {"Convey", 70},
                              {"For", 60},
                              {"Active", 35}};
    for (int i = 0; i < 6; ++i) {
        // Ledger mode hides "Convey" and "For" instead of leaving them out, so column i still
        // shows record item i and "Active" stays at index 5.
        const bool hidden = m_bLedgerMode && (i == 3 || i == 4);
        auto* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, hidden ? 0 : columns[i].width, TRUE,
                                                             XTP_REPORT_NOICON, !hidden));
        if (hidden) column->SetVisible(FALSE);
        if (i == 1 || i == 2) column->SetAlignment(xtpColumnTextWordBreak);
    }
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);

    // A prefix of kSearchEntries is added: ledger mode stops after "Address", and without the
    // business bit the list stops after "All".
    const int entries = m_bLedgerMode ? 3 : (business ? 7 : 6);
    for (int i = 0; i < entries; ++i) m_searchOn.AddString(kSearchEntries[i]);
    if (m_bLedgerMode) SetWindowText("Find Ledger");
    const bool all = m_doc.m_conversionType == 1 || InstallationOptionsFor(m_doc.GetFirmCode(false)).StartSearchAll;
    // Ledger mode has no "All": it starts on the reference.
    m_searchOn.SetCurSel(all && !m_bLedgerMode ? kSearchAll : kSearchReference);
    CheckDlgButton(kActiveOnly, BST_CHECKED);
    // Hiding the buttons is only the visible half; OnAdd and OnEdit test the same flag again
    // before they do anything.
    if (!m_bAllowAddEdit) {
        m_btnAdd.ShowWindow(SW_HIDE);
        m_btnEdit.ShowWindow(SW_HIDE);
    }
    GrowListDialog(*this, &m_grid,
                   {&m_btnSelect, &m_btnCancel, &m_btnSaveCsv, &m_btnAdd, &m_btnEdit, &m_cancelledSquare,
                    &m_settledSquare, GetDlgItem(kCancelledLabel), GetDlgItem(kSettledLabel)});
    // This text has to be in the box before FillList reads it, as it makes the first fill a
    // request like any other search.
    SetDlgItemText(kSearchText, kRecentFilesText);
    FillList();
    CenterWindow();
    return TRUE;
}

// Reads the search controls afresh, runs the window-less search behind a progress window and
// rebuilds the grid from its result. Callers steer it through the text in the search box, so they
// set that text before calling.
void CPropertiesChangeCurrentFile::FillList() {
    CXProgressWnd progress(this, "Progress");
    progress.SetRange(0, 10);
    progress.SetText("%s", "Please wait while files retrieved.......");
    progress.GoModal();
    if (progress.GetSafeHwnd()) progress.UpdateWindow();

    FileSearchRequest request;
    request.ledgerMode = m_bLedgerMode;
    request.activeOnly = IsDlgButtonChecked(kActiveOnly) == BST_CHECKED;
    // The field is the plain position in the combo box, so it is meaningful only while the entries
    // keep the order of kSearchEntries.
    request.field = m_searchOn.GetCurSel();
    GetDlgItemText(kSearchText, request.text);
    WindowProgress steps(progress);
    const FileSearchResult result = SearchFiles(m_doc, request, &steps);
    // With any other outcome the old rows, their sorting and the search text stay as they were,
    // since nothing has been reset yet.
    if (result.outcome != FileSearchOutcome::Listed) return;
    // After the recent files are listed the box is emptied, so the user can type straight into it.
    // OnEdit takes an empty box as the sign to ask for the recent files again.
    if (result.recentList) SetDlgItemText(kSearchText, "");

    // Drawing is off while the records are replaced, so a long list is not repainted for each row
    // added.
    SetRedraw(FALSE);
    m_grid.ResetContent(FALSE);
    for (const FileListRow& row : result.rows) AddFileRow(row);
    SetRedraw(TRUE);
    CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    // Sorting goes back to the reference, ascending, whatever column the user had sorted on. It is
    // set before Populate because that call builds the visible rows from the records and the sort
    // order.
    order->Clear();
    order->Add(m_grid.GetColumns()->GetAt(0), TRUE);
    m_grid.Populate();
    m_grid.ExpandAll();
    // Both sides lose their trailing blanks before the comparison, so a padded key still finds its
    // row. An empty current reference matches no row, not even one with a blank reference. The row
    // found is scrolled into view but not focused.
    const CString current = TrimTrailing(m_doc.GetCurrentRefNumKey());
    CXTPReportRows* rows = m_grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPReportRecordItem* item = rows->GetAt(i)->GetRecord()->GetItem(0);
        auto* text = dynamic_cast<CXTPReportRecordItemText*>(item);
        if (text && TrimTrailing(text->GetValue()) == current && !current.IsEmpty()) {
            m_grid.EnsureVisible(rows->GetAt(i));
            break;
        }
    }
}

void CPropertiesChangeCurrentFile::AddFileRow(const FileListRow& row) {
    // The grid takes ownership of the new record, so it is not deleted here.
    m_grid.AddRecord(new CPropertiesChangeCurrentFileRecord(row.reference, row.names, row.address, row.conveyancer,
                                                            row.party, row.active, row.colour));
}

void CPropertiesChangeCurrentFile::OnFind() {
    // This copy is for readers of m_searchText; FillList takes the text from the control itself.
    GetDlgItemText(kSearchText, m_searchText);
    FillList();
}

// Replaces the base OK handling, so the dialog closes with IDOK only through SelectRow. With no
// focused row, Enter or Select leaves it open.
void CPropertiesChangeCurrentFile::OnOK() { OnSelect(); }

void CPropertiesChangeCurrentFile::OnSelect() { SelectRow(m_grid.GetFocusedRow()); }

void CPropertiesChangeCurrentFile::SelectRow(CXTPReportRow* row) {
    // A null row comes from an empty focus or a double click outside the rows, and a row may have
    // no record behind it; in both cases the dialog simply stays open.
    if (!row || !row->GetRecord()) return;
    auto* item = dynamic_cast<CXTPReportRecordItemText*>(row->GetRecord()->GetItem(0));
    if (!item) return;
    m_chosenReference = item->GetValue();
    // When the flag is off, the session keeps its current file and the opener takes the choice
    // from m_chosenReference alone.
    if (m_bMakeCurrent) {
        m_doc.SetCurrentFile(m_chosenReference);
        UpdateMainTitle(m_doc);
    }
    EndDialog(IDOK);
}

void CPropertiesChangeCurrentFile::OnRowDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (item) SelectRow(item->pRow);
}

void CPropertiesChangeCurrentFile::OnRowClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (item) SearchOnColumn(item->pColumn);
}

// A click on a column picks the matching search entry without starting a search. Columns 0 to 2
// share their index with the combo box; "Convey" is mapped separately, and not in ledger mode,
// whose box has no such entry. "For" and "Active" leave the selection alone.
void CPropertiesChangeCurrentFile::SearchOnColumn(CXTPReportColumn* column) {
    if (!column) return;
    const int index = column->GetItemIndex();
    if (index >= 0 && index <= 2) m_searchOn.SetCurSel(index);
    else if (index == 3 && !m_bLedgerMode) m_searchOn.SetCurSel(kSearchConveyancer);
}

void CPropertiesChangeCurrentFile::OnAdd() {
    // From here on, Select in this list also makes the chosen file current, even if the opener had
    // switched that off.
    m_bMakeCurrent = true;
    if (!m_bAllowAddEdit) return;
    // In a direct add this dialog was never created, so it cannot serve as the sheet's parent. The
    // return below skips the refill for the same reason: there are no controls to read or fill.
    CAddNewPropSheet sheet(m_bDirectAdd ? nullptr : this);
    sheet.SetNewFile(true);
    if (sheet.DoModal() != IDOK || m_bDirectAdd) return;
    SetDlgItemText(kSearchText, kRecentFilesText);
    FillList();
}

void CPropertiesChangeCurrentFile::OnEdit() {
    if (!m_bAllowAddEdit) return;
    CXTPReportRow* row = m_grid.GetFocusedRow();
    auto* item =
        row && row->GetRecord() ? dynamic_cast<CXTPReportRecordItemText*>(row->GetRecord()->GetItem(0)) : nullptr;
    if (!item) return;
    // The file becomes current before the lock and the edit, since both work on the session's
    // current file. It stays current when the edit is cancelled.
    m_doc.SetCurrentFile(item->GetValue());
    UpdateMainTitle(m_doc);
    // Held as the Property Details command holds it, so two users cannot overwrite each other.
    const bool taken = LockCurrentUser(m_doc) != 0;
    const int rc = EditPropertyDetails(m_doc, !taken);
    if (rc == IDOK) ShowUpdateDenied(m_doc, taken);
    // Only a hold taken by this call is released; when the lock was refused, the flag belongs to
    // someone else.
    if (taken) ClearExclusiveFlag(m_doc);
    UpdateMainTitle(m_doc);
    if (rc != IDOK) return;
    CString text;
    GetDlgItemText(kSearchText, text);
    // An empty box means no search text is in force, so the recent files are requested again. A
    // search typed by the user is kept and run again, which shows the edited values.
    if (text.IsEmpty()) SetDlgItemText(kSearchText, kRecentFilesText);
    FillList();
}

void CPropertiesChangeCurrentFile::OnSaveCsv() { SaveGridCsv(this, m_grid); }

// ---- CChangeReferenceNumber --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CChangeReferenceNumber, CDialog)
END_MESSAGE_MAP()

CChangeReferenceNumber::CChangeReferenceNumber(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((file::RegisterFileListResources(), IDD), pParent), m_doc(doc) {}

void CChangeReferenceNumber::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, file::changeref::kCurrent, m_current);
    DDX_Control(pDX, file::changeref::kNew, m_new);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CChangeReferenceNumber::OnInitDialog() {
    CDialog::OnInitDialog();
    SetImage(m_btnOk, file::kImageOk);
    SetImage(m_btnCancel, file::kImageCancel);
    m_current.SetWindowText(m_doc.GetCurrentRefNumKey());
    m_current.SetReadOnly(TRUE);
    // The mask comes from the rename settings; CSubdivisionBox uses the separate subdivision
    // settings.
    const ReferenceMask mask = ReferenceSettingsFor(m_doc).rename;
    m_new.SetPromptSymbol(mask.prompt);
    m_new.SetMask(mask.mask);
    return TRUE;
}

void CChangeReferenceNumber::OnOK() {
    CString number;
    m_new.GetWindowText(number);
    const ReferenceChange outcome = ChangeReferenceNumber(m_doc, number);
    // A number in the wrong format keeps the dialog open with the cursor back in the box. Renamed
    // closes with IDOK, and every other outcome closes with IDCANCEL, so the caller sees OK only
    // after a real rename.
    if (outcome == ReferenceChange::BadFormat) {
        m_new.SetFocus();
        return;
    }
    EndDialog(outcome == ReferenceChange::Renamed ? IDOK : IDCANCEL);
}

// ---- CSubdivisionBox ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSubdivisionBox, CDialog)
END_MESSAGE_MAP()

CSubdivisionBox::CSubdivisionBox(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((file::RegisterFileListResources(), IDD), pParent), m_doc(doc) {}

void CSubdivisionBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, file::subdivision::kReference, m_referenceBox);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    // The reference box is attached as a control and also exchanged as text. On OK the base class
    // copies both values into the members, where RunSubdivisionCommand reads them after the window
    // is gone.
    DDX_Text(pDX, file::subdivision::kReference, m_reference);
    DDX_Text(pDX, file::subdivision::kCount, m_count);
}

BOOL CSubdivisionBox::OnInitDialog() {
    // The mask first: the data exchange of the base puts the reference into the masked box.
    const ReferenceMask mask = ReferenceSettingsFor(m_doc).subdivision;
    CDialog::OnInitDialog();
    m_referenceBox.SetPromptSymbol(mask.prompt);
    m_referenceBox.SetMask(mask.mask);
    SetImage(m_btnOk, file::kImageOk);
    SetImage(m_btnCancel, file::kImageCancel);
    return TRUE;
}

// ---- the commands ---------------------------------------------------------------------------------

namespace file {

void RunNewFileCommand(shell::CommandContext& ctx) {
    {
        // The list object is used only for its OnAdd and never shown. The inner block destroys it
        // before the summary is refreshed and the connection released.
        CPropertiesChangeCurrentFile list(ctx.Session());
        list.m_bDirectAdd = true;
        list.OnAdd();
    }
    ctx.RefreshFileSummary();
    ctx.ReleaseConnection();
}

namespace {

void RunList(shell::CommandContext& ctx, bool ledgerMode) {
    {
        CPropertiesChangeCurrentFile list(ctx.Session());
        list.m_bLedgerMode = ledgerMode;
        // Add and Edit deal with settlement files, so the ledger list runs without them.
        list.m_bAllowAddEdit = !ledgerMode;
        list.DoModal();
    }
    // Also after Cancel: an Edit inside the list makes its file current.
    ctx.RefreshFileSummary();
    ctx.ReleaseConnection();
}

}  // namespace

void RunChangeFileCommand(shell::CommandContext& ctx) { RunList(ctx, false); }
void RunChangeLedgerCommand(shell::CommandContext& ctx) { RunList(ctx, true); }

void RunChangeReferenceCommand(shell::CommandContext& ctx) {
    // Only the current file is renamed: with none, nothing but the connection.
    if (CString(ctx.Session().GetCurrentRefNumKey()).Trim().IsEmpty()) {
        ctx.ReleaseConnection();
        return;
    }
    shell::RunListPattern(ctx,
                          [&] { return std::make_unique<shell::DialogSteps<CChangeReferenceNumber>>(ctx.Session()); });
}

void RunSubdivisionCommand(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    CSubdivisionBox box(doc);
    // Cancelling the box and answering No below end alike: the user is told that nothing was
    // created, the connection is released and no copy has started.
    if (box.DoModal() != IDOK) {
        ctx.Tell(kNoPropertiesCreated, shell::MessageIcon::None);
        ctx.ReleaseConnection();
        return;
    }
    CString question;
    question.Format("Are you sure you want to create %d new properties", int(box.m_count));
    if (!ctx.AskYesNo(question, shell::MessageIcon::Question)) {
        ctx.Tell(kNoPropertiesCreated, shell::MessageIcon::None);
        ctx.ReleaseConnection();
        return;
    }
    SubdivisionRequest request;
    request.source = box.m_reference;
    request.count = int(box.m_count);
    CopyFileForSubdivision(doc, ReferenceSettingsFor(doc), request);
    ctx.ReleaseConnection();
}

void InstallFileListServices() {
    RegisterFileListResources();
    shell::RegisterCommandHandler(kNewFileCommand, &RunNewFileCommand);
    shell::RegisterCommandHandler(kChangeFileCommand, &RunChangeFileCommand);
    shell::RegisterCommandHandler(kChangeLedgerCommand, &RunChangeLedgerCommand);
    shell::RegisterCommandHandler(kChangeReferenceCommand, &RunChangeReferenceCommand);
    shell::RegisterCommandHandler(kSubdivisionCommand, &RunSubdivisionCommand);
    parties::SetRefNumChooser([](const parties::RefNumChooserRequest& request, CString& chosen) {
        // The session is looked up at each call because the chooser stays registered long after
        // this function returns. Without a session, or when the list is cancelled, it returns
        // false and leaves the chosen text untouched.
        CSettlementDoc* doc = GetSettlementDoc();
        if (!doc) return false;
        CPropertiesChangeCurrentFile list(*doc, request.owner);
        list.m_bLedgerMode = request.ledgerMode;
        list.m_bMakeCurrent = request.makeCurrent;
        list.m_bAllowAddEdit = false;
        if (list.DoModal() != IDOK) return false;
        chosen = list.m_chosenReference;
        return true;
    });
}

}  // namespace file
