// The file's notepad: see notepad_ui.h.
#include "file/ui/notepad_ui.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/small_dialogs.h"
#include "core/date_text.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/reference_settings.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "core/current_file.h"
#include "controls/x_progress_wnd.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/system.h"
#include "file/notepad_mail.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/menu.h"
#include "platform/win/clock.h"
#include "platform/win/process.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

#include <algorithm>

namespace file::notepad {

const char kNoPermission[] =
    "You do not have permission to edit the entry.\nPlease see you supervisor if you require access to this area";
const char kCannotOpen[] = "Cannot open\n%s";
const char kShellFailed[] = "Shell Execute Failed with error %d";
const char kNoGeneratedPdf[] = "There are no PDF documents generated for this entry";
const char kDeleteQuestion[] = "Are you sure you wish to delete these entries from the Notepad?";
const char kDeleteMailQuestion[] = "Deleteing this entry will also delete the associated email file.\nContinue?";
const char kInvalidReference[] = "Invalid Reference Number";
const char kChangedMessage[] =
    "The notepad of this file has been changed by another user.\nThe list has been refreshed, please try again.";
const char kInUseMessage[] =
    "The notepad of this file is in use by another user and has not been changed.\nPlease try again in a moment.";

}  // namespace file::notepad

namespace file {

// The sheet makes one page per entry, in this order, and passes the letter on to LoadNotepadRows
// as the page's filter. The All page has 0 in place of a letter.
const NotepadPageKind kNotepadPages[8] = {{"All", 0},          {"Generated Docs", 'W'}, {"Printed", 'P'},
                                          {"Scanned", 'N'},    {"Manual Entry", 'M'},   {"SMS", 'S'},
                                          {"Emailed", 'E'},    {"Other", 'T'}};

}  // namespace file

namespace {

using namespace file::notepad;

constexpr UINT kImageAdd = 3;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageEdit = 18;
constexpr UINT kImagePrint = 29;
constexpr UINT kImageDelete = 37;
// A set bit takes the right away, so a user whose flags are all clear may edit.
constexpr WORD kMiscNoEdit = 0x1;

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// An entry without a type gives 0, which matches none of the letters tested here, so it gets no
// colour and is handled as plain text.
char TypeLetter(const NotepadRow& row) {
    const CString& type = row.fields[kNoteType];
    return type.IsEmpty() ? 0 : type[0];
}

// Runs the text box on `text`; true with a text that is not blank.
bool AskText(CWnd* owner, CString& text) {
    // The box opens with the caller's text, so an edit starts from the old wording. On Cancel or a
    // blank entry the caller's text stays as it was, and a note cannot be emptied this way.
    CTextBox box(owner);
    box.m_text = text;
    if (box.DoModal() != IDOK || TrimTrailing(box.m_text).IsEmpty()) return false;
    text = box.m_text;
    return true;
}

CString Now(const char* format) { return CTime::GetCurrentTime().Format(format); }

}  // namespace

// ---- CNotePadBoxRecord -----------------------------------------------------------------------

CNotePadBoxRecord::CNotePadBoxRecord(const NotepadRow& row) : m_row(row) {
    // The items are added in the order of the grid's columns, which refer to them by index: 0 is
    // the row number, 1 to 4 are date, time, user and type, 5 is the shown text and 6 the stored
    // file. OnPrint counts on this order too.
    AddItem(new CXTPReportRecordItemNumber(row.number))->SetItemData(DWORD_PTR(row.position));
    const NoteFields& f = row.fields;
    for (const CString& text : {DbfDateToText(f[kNoteDate]), f[kNoteTime], f[kNoteUser], f[kNoteType],
                                NotepadShownText(f[kNoteText]), f[kNoteStoredFile]})
        AddItem(new CXTPReportRecordItemText(text));
    const char type = TypeLetter(row);
    // Zero stands for no colour of its own, so black could not be used as a background here.
    COLORREF background = 0;
    if (type == 'M') background = RGB(0, 255, 255);
    else if (type == 'E') background = RGB(0, 255, 0);
    else if (type == 'S' && f[kNoteExtra] == "Q") background = RGB(255, 192, 192);
    if (background)
        for (int i = 0; i < GetItemCount(); ++i) GetItem(i)->SetBackgroundColor(background);
    // Item 5 is the entry's text; for type N, OnEdit opens the document that this field names.
    if (type == 'N') GetItem(5)->SetTextColor(RGB(200, 0, 0));
}

// ---- CNotePadBox ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNotePadBox, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CNotePadBox, CNewPropertyPage)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kEdit, OnEdit)
    ON_BN_CLICKED(kDelete, OnDelete)
    ON_BN_CLICKED(kPrint, OnPrint)
    ON_COMMAND(kMenuDisplay, OnEdit)
    ON_COMMAND(kMenuRename, OnRename)
    ON_NOTIFY(NM_DBLCLK, kGrid, OnRowDoubleClick)
    ON_NOTIFY(NM_RCLICK, kGrid, OnRowRightClick)
    ON_NOTIFY(XTP_NM_REPORT_DROP, kGrid, OnDropNotify)
    ON_EN_KILLFOCUS(kReference, OnReferenceKillFocus)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
END_MESSAGE_MAP()

CNotePadBox::CNotePadBox(CSettlementDoc& doc, char letter, LPCTSTR caption)
    : CNewPropertyPage((file::notepad::RegisterResources(), IDD)), m_doc(doc), m_letter(letter) {
    // The templates are registered inside the base-class argument, through the comma operator,
    // because the base is constructed before this body runs. The caption given here replaces the
    // template's, so that the eight pages can be told apart.
    SetCaption(caption);
}

CNotePadBox::~CNotePadBox() = default;

void CNotePadBox::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kReference, m_reference);
    DDX_Control(pDX, kDelete, m_btnDelete);
    DDX_Control(pDX, kEdit, m_btnEdit);
    DDX_Control(pDX, kAdd, m_btnAdd);
    DDX_Control(pDX, kPrint, m_btnPrint);
    // Runs only when data is taken from the page, and gives OnRefNumChange the text it compares
    // with to see whether the reference was changed.
    if (pDX->m_bSaveAndValidate) m_reference.GetWindowText(m_storedReference);
}

BOOL CNotePadBox::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_reference.SetReadOnly(FALSE);
    // The file's settings may bring their own mask and prompt. Without one, the fallback is
    // ####\/#### once C++ has read the escape: two groups of four places round a literal slash.
    const ReferenceMask mask = ReferenceSettingsFor(m_doc).notepad;
    if (mask.mask.IsEmpty()) {
        m_reference.SetPromptSymbol('_');
        m_reference.SetMask("####\\/####");
    } else {
        m_reference.SetPromptSymbol(mask.prompt);
        m_reference.SetMask(mask.mask);
    }
    GrowListDialog(*this, &m_grid,
                   {&m_btnDelete, &m_btnEdit, &m_btnAdd, &m_btnPrint, &m_reference, GetDlgItem(kReferenceLabel)});
    const CString key = m_doc.GetCurrentRefNumKey();
    struct Column {
        const char* caption;
        int width;
    };
    // The first number of a column is the index of the record item it shows, so this order is tied
    // to the one in which CNotePadBoxRecord adds its items.
    const Column columns[] = {{"Row", 35}, {"Date", 70}, {"Time", 60}, {"Convey", 65}, {"Type", 35}};
    for (int i = 0; i < 5; ++i) m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
    m_grid.AddColumn(new CXTPReportColumn(5, "Entry - " + key, 300))->SetAlignment(xtpColumnTextWordBreak);
    // Has no caption and no width: it matches the record's seventh item, the stored file name,
    // without showing it.
    m_grid.AddColumn(new CXTPReportColumn(6, "", 0, FALSE));
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.EnableDragDrop(TRUE);
    SetWindowText("Notepad - " + key);
    m_reference.SetWindowText(key);
    SetImage(m_btnPrint, kImagePrint);
    SetImage(m_btnAdd, kImageAdd);
    SetImage(m_btnEdit, kImageEdit);
    SetImage(m_btnDelete, kImageDelete);
    // Only the buttons are shut off here. A double click and the row menu still reach OnEdit and
    // OnRename, which is why both ask MayEdit again. Add stays open to every user.
    if (!MayEdit()) {
        m_btnDelete.EnableWindow(FALSE);
        m_btnEdit.EnableWindow(FALSE);
    }
    return TRUE;
}

// Each page has a grid of its own, so the rows are read anew whenever a page comes to the front;
// otherwise an entry added or deleted on one page would leave the others out of date.
BOOL CNotePadBox::OnSetActive() {
    FillList();
    return CNewPropertyPage::OnSetActive();
}

bool CNotePadBox::MayEdit() const { return (m_doc.UserRights.MISC_FLAG & kMiscNoEdit) == 0; }

// Reads the entries afresh and rebuilds the grid, which owns the new records. The old records go
// with the reset, so a record pointer or a reference to its row must not be used after this call.
// FALSE leaves the redraw to Populate.
void CNotePadBox::FillList() {
    m_grid.ResetContent(FALSE);
    std::vector<NotepadRow> rows;
    LoadNotepadRows(m_doc, m_letter, rows);
    for (const NotepadRow& row : rows) m_grid.AddRecord(new CNotePadBoxRecord(row));
    m_grid.Populate();
    CXTPReportRows* shown = m_grid.GetRows();
    // Brings the last row into view. The test matters for an empty list, where the index would be
    // -1.
    if (shown->GetCount() > 0) m_grid.EnsureVisible(shown->GetAt(shown->GetCount() - 1));
}

// Null when no row has the focus or when the row carries no notepad record; callers have to test
// for it.
CNotePadBoxRecord* CNotePadBox::FocusedRecord() const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    return row ? dynamic_cast<CNotePadBoxRecord*>(row->GetRecord()) : nullptr;
}

// Returns copies, so the rows stay usable after the grid has been refilled. With nothing selected,
// the focused row stands in for the selection, and the result is empty only if that is missing
// too.
std::vector<NotepadRow> CNotePadBox::SelectedRows() const {
    std::vector<NotepadRow> rows;
    CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
    for (int i = 0; i < selected->GetCount(); ++i)
        if (auto* r = dynamic_cast<CNotePadBoxRecord*>(selected->GetAt(i)->GetRecord())) rows.push_back(r->Row());
    if (rows.empty())
        if (CNotePadBoxRecord* focused = FocusedRecord()) rows.push_back(focused->Row());
    return rows;
}

// Refills the list whatever the outcome. After a refusal or a clash the rows on screen may no
// longer match the stored notepad, and a second try needs current ones. A successful write gets no
// message.
void CNotePadBox::Report(NotepadChange change) {
    if (change == NotepadChange::Refused) ShowMessageBox(kInUseMessage);
    else if (change == NotepadChange::Changed) ShowMessageBox(kChangedMessage);
    FillList();
}

void CNotePadBox::OnAdd() {
    CString text;
    if (!AskText(this, text)) return;
    Report(AddManualNote(m_doc, text));
}

void CNotePadBox::RewriteFocused(const CString& text) {
    CNotePadBoxRecord* record = FocusedRecord();
    // The record's row is used up by the rewrite before Report refills the grid and drops that
    // record, so the order of these nested calls matters.
    if (record) Report(RewriteNotepadEntry(m_doc, record->Row(), text));
}

// What opening a row means depends on its type: N shows the document named by the text, W the PDFs
// made for the entry, E the stored mail. The remaining types, and entries without one, are edited
// as text. The Display command of the row menu and a double click come here as well.
void CNotePadBox::OnEdit() {
    CNotePadBoxRecord* record = FocusedRecord();
    if (!record) return;
    const NotepadRow& row = record->Row();
    switch (TypeLetter(row)) {
    case 'N':
        GridReportStartViewer(m_doc, NotepadDocumentPath(m_doc, row.fields[kNoteText]), true);
        return;
    case 'W':
        OpenGeneratedDocuments();
        return;
    case 'E': {
        // The mail is found by its stored-file field, not by its text, because the text is what
        // OnRename lets the user change.
        const CString path = NotepadDocumentPath(m_doc, row.fields[kNoteStoredFile]);
        CString message;
        // Tested beforehand so that the message can name the path; ShellExecute would give only a
        // number.
        if (!FileExists(path)) {
            message.Format(kCannotOpen, win::displayPath(path.str()).c_str());
            ShowMessageBox(message);
            return;
        }
        // A result above 32 means the program was started; lower values are error codes. A result
        // of 5, access denied, ends in the message with "error 5".
        const INT_PTR rc = INT_PTR(ShellExecute(GetSafeHwnd(), "open", path, nullptr, nullptr, SW_SHOWMAXIMIZED));
        // No program for the document: the shell has already said so and named it.
        if (rc <= 32 && rc != SE_ERR_NOASSOC) {
            message.Format(kShellFailed, int(rc));
            ShowMessageBox(message);
        }
        return;
    }
    default:
        break;
    }
    // Stands after the switch on purpose: a user without the right may still view documents and
    // mails, and is stopped only from changing text.
    if (!MayEdit()) {
        ShowMessageBox(kNoPermission);
        return;
    }
    // A copy, so the text survives although RewriteFocused looks up the focused record again.
    CString text = row.fields[kNoteText];
    if (AskText(this, text)) RewriteFocused(text);
}

void CNotePadBox::OnRename() {
    CNotePadBoxRecord* record = FocusedRecord();
    if (!record) return;
    // Only a filed e-mail's text is a name to change, and only by a user who may edit.
    if (TypeLetter(record->Row()) != 'E') return;
    if (!MayEdit()) {
        ShowMessageBox(kNoPermission);
        return;
    }
    CString text = record->Row().fields[kNoteText];
    if (AskText(this, text)) RewriteFocused(text);
}

// Works in three steps: the questions, the entries, then the mail files. Nothing is changed until
// the last question has been answered. No is the default button of the first one, so a stray Enter
// deletes nothing.
void CNotePadBox::OnDelete() {
    if (ShowMessageBox(kDeleteQuestion, MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
    std::vector<NotepadRow> taken;
    std::vector<CString> files;
    for (const NotepadRow& row : SelectedRows()) {
        if (TypeLetter(row) == 'E') {
            // Asked for each mail. A No leaves out just that entry and goes on: with three rows
            // selected, one of them a mail that is refused, the other two are still deleted.
            if (ShowMessageBox(kDeleteMailQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
            files.push_back(NotepadDocumentPath(m_doc, row.fields[kNoteStoredFile]));
        }
        taken.push_back(row);
    }
    if (taken.empty()) return;
    // All chosen entries go in one call with one result. Anything but Written leaves the mail
    // files on disk, since their entries may still be there.
    const NotepadChange change = DeleteNotepadEntries(m_doc, taken);
    // The stored e-mails go only with their entries.
    if (change == NotepadChange::Written)
        for (const CString& file : files) DeleteFile(file);
    Report(change);
}

void CNotePadBox::OnPrint() {
    CXTPReportRecords* records = m_grid.GetRecords();
    CSelectPrintRange range(this);
    // The dialog starts with the whole list, from 1 to the number of records, and Cancel ends
    // without a report.
    range.m_start = 1;
    range.m_end = records->GetCount();
    if (range.DoModal() != IDOK) return;
    CPrintGridReport report;
    report.Title = m_doc.GetFirmName() + " - Notepad - " + m_doc.GetCurrentRefNumKey();
    report.Orientation = 1;
    report.ColumnCount = 6;
    const char* const captions[] = {"Row", "Date", "Time", "Convey", "Type", "Entry"};
    const int widths[] = {35, 70, 60, 65, 35, 300};
    for (int i = 0; i < 6; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(WORD(widths[i]));
    }
    report.AddColumns();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<CNotePadBoxRecord*>(records->GetAt(i));
        // Both ends belong to the range, so 3 to 5 takes the rows numbered 3, 4 and 5.
        if (!record || record->Row().number < range.m_start || record->Row().number > range.m_end) continue;
        report.AddRow();
        CString number;
        number.Format("%d", record->Row().number);
        report.SetCell(1, number);
        // Report cells count from 1 and record items from 0, so item 1, the date, goes to cell 2
        // and item 5, the text, to cell 6. Item 0 is a number item and not a text item, which is
        // why cell 1 is filled separately above.
        for (int item = 1; item <= 5; ++item)
            if (auto* text = dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(item)))
                report.SetCell(item + 1, text->GetValue());
    }
    CString path;
    // The stamp goes down to the second, so later printouts get names of their own, such as
    // Notepad_20240131154500.pdf. A folder ending in a backslash would give a doubled one, which
    // the next line removes.
    path.Format("%s\\Notepad_%s.pdf", (LPCTSTR)m_doc.GetScratchFolder(), (LPCTSTR)Now("%Y%m%d%H%M%S"));
    path = CollapseBackslashes(path);
    report.FileTo({path, CString(), false, InstalledViewer(m_doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

// Moves the whole program to the file whose reference was typed or picked, not just this page. The
// reference is first looked up in the properties table, and until it is found neither the document
// nor the list is touched.
void CNotePadBox::OnRefNumChange() {
    CString text;
    m_reference.GetWindowText(text);
    // Leaving the box without a change does nothing. This also absorbs the loss of focus that
    // follows a picked reference, as the stored text has been updated by then.
    if (text.IsEmpty() || text == m_storedReference) return;
    TableHandle props;
    if (OpenTable(m_doc, props.Slot(), kPropsTable, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(m_doc, props.get(), &index, 11) != 1) return;
    CString key;
    // The key is filled with blanks to nine characters, the width sought in the index: "1234/5678"
    // fits exactly, while "123/45" gets three blanks.
    key.Format("%-9s", (LPCTSTR)text);
    // Zero is an exact hit; a seek that stops at the next higher key or at the end returns another
    // value and counts as not found.
    const bool found = d4seek(props.get(), key) == 0;
    // Clears the library's error code, which would otherwise stay set and make later calls on the
    // shared connection fail.
    error4set(d4code(props.get()), 0);
    props.Close();
    if (!found) {
        ShowMessageBox(kInvalidReference);
        // Puts back the reference of the file that is still current.
        m_reference.SetWindowText(m_doc.GetCurrentRefNumKey());
        return;
    }
    // The document comes first, because the view and FillList both read the current file from it.
    m_doc.SetCurrentFile(text);
    RefreshActiveView(m_doc);
    SetWindowText("Notepad - " + text);
    m_storedReference = text;
    FillList();
}

void CNotePadBox::OnReferenceKillFocus() { OnRefNumChange(); }

LRESULT CNotePadBox::OnReferencePicked(WPARAM, LPARAM) {
    OnRefNumChange();
    return 0;
}

void CNotePadBox::OnRowDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    OnEdit();
}

void CNotePadBox::OnRowRightClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // A click beside the rows has no row to act on, so no menu is shown.
    if (m_grid.GetRows()->GetCount() == 0 || !item || !item->pRow || !m_grid.GetFocusedRow()) return;
    CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
    auto* first = selected->GetCount() > 0 ? dynamic_cast<CNotePadBoxRecord*>(selected->GetAt(0)->GetRecord())
                                           : nullptr;
    // The menu is offered for mails only, judged by the first selected row, while its commands act
    // on the focused row.
    if (!first || TypeLetter(first->Row()) != 'E') return;
    CMenu menu;
    if (!menu.LoadMenu(kMenuRow)) return;
    // A loaded menu is a bar; the part that can pop up is its first submenu.
    CMenu* popup = menu.GetSubMenu(0);
    CPoint at(item->pt);
    // The notification gives the point within the grid, but TrackPopupMenu wants it on the screen.
    m_grid.ClientToScreen(&at);
    // TPM_RETURNCMD returns the chosen id in place of sending a command message, so the choice is
    // carried out below. Zero means the menu was dismissed.
    const UINT command = popup ? UINT(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, this)) : 0;
    if (command == kMenuDisplay) OnEdit();
    else if (command == kMenuRename) OnRename();
}

void CNotePadBox::OnDropNotify(NMHDR*, LRESULT* result) {
    *result = 0;
    OnMailDrop();
}

// The names are copied and the grid's list is emptied before any filing, so a later drop cannot
// file the same mails again. The list is refilled even if no name came.
void CNotePadBox::OnMailDrop() {
    std::vector<CString> names;
    for (int i = 0; i < m_grid.DroppedNames.GetSize(); ++i) names.push_back(m_grid.DroppedNames.GetAt(i));
    m_grid.DroppedNames.RemoveAll();
    if (!names.empty()) FileDroppedMail(m_doc, names);
    FillList();
}

// Turns the selected W entries into stamps of date and time, finds the PDFs that belong to them
// and joins these into one document for the viewer. Selected rows of other types are passed over.
void CNotePadBox::OpenGeneratedDocuments() {
    std::vector<CString> stamps;
    for (const NotepadRow& row : SelectedRows())
        if (TypeLetter(row) == 'W')
            stamps.push_back(GeneratedPdfStamp({DbfDateToText(row.fields[kNoteDate]), row.fields[kNoteTime]}));
    const std::vector<FoundPdf> files = FindGeneratedPdfs(m_doc, stamps);
    if (files.empty()) {
        ShowMessageBox(kNoGeneratedPdf);
        return;
    }
    CString folder, result, scratch;
    folder.Format("%s\\Settlement", win::environmentFolder("APPDATA").c_str());
    const CString now = Now("%Y%m%d%H%M%S");
    result.Format("%s\\%s-letters.pdf", (LPCTSTR)folder, (LPCTSTR)now);
    scratch.Format("%s\\%s-Scratch.pdf", (LPCTSTR)folder, (LPCTSTR)now);
    CreateFolderPath(result);
    bool joined = false;
    {
        CXProgressWnd progress(AfxGetMainWnd(), "Generating Files...");
        // Allows four steps for each pairing of a file with a stamp: three files and two stamps
        // make 24.
        progress.SetRange(0, int(files.size() * stamps.size() * 4));
        progress.SetText("%s", "Please wait while report is being generating.......");
        progress.GoModal();
        joined = JoinGeneratedPdfs(m_doc, stamps, files, result, scratch, [&] {
            // The progress window may be gone while the work goes on, so it is tested before each
            // step. The block around it closes the window before the viewer opens.
            if (progress.GetSafeHwnd()) progress.StepIt();
        });
    }
    // The scratch file goes whether or not the joining worked; the viewer is started only if it
    // did.
    DeleteFile(scratch);
    if (joined) GridReportStartViewer(m_doc, result, true);
}

// ---- CNotepadSheet --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNotepadSheet, CNewPropertySheet)

CNotepadSheet::CNotepadSheet(CSettlementDoc& doc, CWnd* pParent) : CNewPropertySheet("Notepad", pParent) {
    // Registered before the pages are made, which are built from the template.
    file::notepad::RegisterResources();
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    for (const file::NotepadPageKind& kind : file::kNotepadPages) {
        // The sheet keeps only a pointer to an added page, so m_pages owns them and keeps them
        // alive as long as the sheet.
        m_pages.push_back(std::make_unique<CNotePadBox>(doc, kind.letter, kind.caption));
        AddPage(m_pages.back().get());
    }
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CNotepadSheet::~CNotepadSheet() = default;

BOOL CNotepadSheet::OnInitDialog() {
    // The first page's width, three quarters of the main window's height.
    const CSize page = GetPageSize();
    // Set before the base class lays out the sheet. With a main window 900 high, a page of 500
    // becomes 675, while one of 700 keeps its height.
    SetPageSize(CSize(page.cx, std::max(int(page.cy), MainWindowClientHeight() * 3 / 4)));
    CNewPropertySheet::OnInitDialog();
    // One button: "Cancel" closes the sheet.
    for (CXTPButton* button : {&m_btnOk, &m_btnApply, &m_btnHelp})
        if (button->GetSafeHwnd()) button->ShowWindow(SW_HIDE);
    if (m_btnCancel.GetSafeHwnd()) {
        m_btnCancel.SetWindowText("Cancel");
        m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    }
    // The layout was made with all the buttons, so it is done again now that some are hidden.
    RecalcLayout();
    return TRUE;
}

// ---- the command and the archive's print ------------------------------------------------------------

namespace file {

// Without a current file there is no notepad to show and the sheet is skipped, but the connection
// is given back on both paths.
void RunEditNotepadCommand(shell::CommandContext& ctx) {
    if (!CString(ctx.Session().GetCurrentRefNumKey()).Trim().IsEmpty()) {
        CNotepadSheet sheet(ctx.Session());
        sheet.DoModal();
    }
    ctx.ReleaseConnection();
}

void InstallNotepadServices() {
    notepad::RegisterResources();
    shell::RegisterCommandHandler(notepad::kEditNotepadCommand, &RunEditNotepadCommand);
}

}  // namespace file

// Prints the notes of one archived file, read from the memo field of the table passed in. The
// caller supplies the measure of text width used for wrapping. If the table is null, empty or
// lacks the reference, a report with only its title and headings is still made.
void PrintArchiveNotepad(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference, DATA4* props,
                         const std::function<int(const CString&)>& width) {
    CPrintGridReport report;
    report.Title.Format("Archive Notepad of %s as at %s", (LPCTSTR)reference, (LPCTSTR)Now("%d/%m/%Y %H:%M"));
    report.Orientation = 1;
    report.ColumnCount = 5;
    const char* const captions[] = {"Date", "Time", "Convey", "Type", "Note"};
    const int widths[] = {80, 70, 120, 40, 450};
    for (int i = 0; i < 5; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(WORD(widths[i]));
    }
    report.AddColumns();
    if (props && d4top(props) == 0 && d4seek(props, reference) == 0) {
        CString memo = FieldText(props, "Notes");
        memo.TrimRight(' ');
        for (const NoteEntry& entry : ParseNotesMemo(memo)) {
            const NoteFields& f = entry.fields;
            if (f[kNoteText].IsEmpty()) continue;
            CString note;
            int start = 0;
            const CString& text = f[kNoteText];
            // Runs one step past the last character, so that a final line without a carriage
            // return is taken too; the length is tested first, so text[i] is not read there. For
            // "ab\r\ncd" it cuts "ab" at i = 2 and "\ncd" at i = 6, from which the line feed is
            // then removed.
            for (int i = 0; i <= text.GetLength(); ++i) {
                if (i < text.GetLength() && text[i] != '\r') continue;
                CString line = text.Mid(start, i - start);
                line.Remove('\n');
                for (const CString& piece : WrapNoteLine(line, width)) {
                    // The break goes before a piece and not after it, so the note does not end in
                    // an empty line.
                    if (!note.IsEmpty()) note += "\r\n";
                    note += piece;
                }
                start = i + 1;
            }
            report.AddRow();
            report.SetCell(1, DbfDateToText(f[kNoteDate]));
            report.SetCell(2, f[kNoteTime]);
            report.SetCell(3, f[kNoteUser]);
            report.SetCell(4, f[kNoteType]);
            report.SetCell(5, note);
        }
    }
    // A failed seek leaves its error code behind; it is cleared so that the caller's next use of
    // the table starts clean.
    if (props) error4set(d4code(props), 0);
    report.FileTo(filing);
    report.PrintToPdf(false);
    (void)doc;
}
