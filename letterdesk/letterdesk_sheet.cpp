// The letter browser's sheet and the frame of its pages. See letterdesk_sheet.h.
#include "letterdesk/letterdesk_sheet.h"

#include "letterdesk/letter_generation.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/new_document_box.h"
#include "letterdesk/word_merge.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letter_variants.h"
#include "letterdesk/merge_field.h"
#include "letterdesk/role_groups.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_find.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/xbase/xbase.h"

// The class macros take plain names.
using letterdesk::CNewPropertyPage;
using letterdesk::CNewPropertySheet;

// ---- CLetterListBox -----------------------------------------------------------------------

namespace {

using namespace letterdesk;

// Tied to CLetterListBox::Column: OnInitDialog's caption table and the items each record adds
// follow the same five positions, so a new column has to be added in all of these places.
constexpr int kColumnCount = 5;

// The row's text item of a column, or nullptr.
CXTPReportRecordItemText* TextItem(const CXTPReportRecord* record, int column) {
    // A null record, or an item that is not a text item, gives nullptr. Text then returns an empty
    // string and SetText does nothing, so callers need no check of their own.
    return record ? dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(column)) : nullptr;
}

void ShowBackupFailure() {
    AfxMessageBox("Unable to make a backup of the letter.\nPlease generate it again and contact Ferrowin if the "
                  "problem persists",
                  MB_OK);
}

// `format` must hold exactly one %s, which receives the display form of folder\name. The result is
// true for Yes alone, so closing the box counts as a refusal.
bool AskYesNo(const char* format, const CString& folder, const CString& name) {
    CString text;
    text.Format(format, win::displayPath(NormalisePath(folder + "\\" + name).str()).c_str());
    return AfxMessageBox(text, MB_ICONWARNING | MB_YESNO) == IDYES;
}

// The file's attributes; INVALID_FILE_ATTRIBUTES when it has gone or is a folder.
DWORD FileAttributesOf(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return INVALID_FILE_ATTRIBUTES;
    return attributes;
}

// `attributes` must be the file's current ones: they are all written back with just the read-only
// bit changed, so a stale value would undo other changes such as hiding. Nothing is written when
// the bit already stands as asked.
void SetReadOnly(const CString& path, DWORD attributes, bool readOnly) {
    const bool is = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (is == readOnly) return;
    SetFileAttributes(path, readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

}  // namespace

namespace letterdesk {

// Cuts the name at its template extension and judges what stands before it. "(ABC) Offer.dot"
// leaves "(ABC) Offer", which starts with "(" and lacks "BLANK", so it is plain; "Offer.dot" and
// "(ABC) Blank.dot" are special, and so is a file with another extension.
bool IsSpecialLetterFile(const CString& fileName) {
    CString rest = fileName;
    bool extension = false;
    const char* const extensions[][2] = {{".dot", ".DOT"}, {".txt", ".TXT"}};
    // The .dot pair is tried first and a match ends the search, so .txt counts only in a name
    // without .dot. Within a pair the earliest match wins. Mixed case such as ".Dot" matches
    // neither spelling and leaves the file special.
    for (const auto& e : extensions) {
        int at = -1;
        for (const char* x : e) {
            const int found = fileName.Find(x, 1);
            if (found > 0 && (at < 0 || found < at)) at = found;
        }
        if (at > 0) {
            rest = fileName.Left(at);
            extension = true;
            break;
        }
    }
    rest.MakeUpper();
    return !extension || rest.Find("BLANK") >= 0 || fileName.IsEmpty() || fileName[0] != '(';
}

// A plain visible template gives "NN", a hidden one "NH" and a hidden special one "SH".
// RefreshLetterList compares with "NN" and OnHide replaces the second letter, so both letters must
// stay in this order.
CString LetterStatus(const CString& fileName, bool hidden) {
    CString status = IsSpecialLetterFile(fileName) ? "S" : "N";
    status += hidden ? "H" : "N";
    return status;
}

// "(abc) Offer letter.dot" has its ")" at index 4 and splits into "ABC" and "Offer letter.dot".
// The extension stays in the long name, and the untouched file name is kept in the record's last
// column for building paths.
void SplitLetterName(const CString& fileName, CString& abbreviation, CString& longName) {
    const int close = fileName.Find(')', 1);
    // A ")" directly before a dot belongs to the name itself: "Offer (2).dot" keeps its whole text
    // as the long name and gets no abbreviation. The length test comes first so that a name ending
    // in ")" is not read past its end.
    if (close > 0 && (close + 1 >= fileName.GetLength() || fileName[close + 1] != '.')) {
        abbreviation = fileName.Left(close + 1);
        abbreviation.MakeUpper();
        abbreviation.Remove('(');
        abbreviation.Remove(')');
        longName = fileName.Mid(close + 1);
        longName.TrimLeft(' ');
    } else {
        abbreviation.Empty();
        longName = fileName;
    }
}

// Characters are replaced one for one, so "A/B" becomes "A_B" and the length stays the same.
// OnNewTemplate passes both typed names through here before it builds the target path, since a
// backslash left in would point into another folder.
CString SafeLetterName(const CString& name) {
    CString safe = name;
    for (char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) safe.Replace(c, '_');
    return safe;
}

// Returns true only when the copy was made, and callers must not change or delete the template
// otherwise. The template itself loses its read-only attribute here and does not get it back, even
// when the copy then fails.
bool BackupTemplate(const CString& networkDrive, const CString& templatePath, const CString& fileName,
                    bool makeFolders) {
    if (makeFolders) {
        // The parent comes first because CreateDirectory makes one level at a time. Its result is
        // not checked; a folder that could not be made shows up as a failed copy below.
        for (const char* folder : {"%s\\backup", "%s\\backup\\letters"}) {
            CString path;
            path.Format(folder, networkDrive.GetString());
            path = NormalisePath(path);
            if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) CreateDirectory(path, nullptr);
        }
    }
    const DWORD attributes = FileAttributesOf(templatePath);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Cleared before the copy because CopyFile carries attributes over, so the backup would be
    // read-only too. OnDelete and OnNewTemplate also depend on it: Windows refuses to delete or
    // overwrite a read-only file.
    SetReadOnly(templatePath, attributes, false);
    return CopyFile(templatePath, BackupPath(networkDrive, CTime::GetCurrentTime(), fileName), FALSE) != FALSE;
}

}  // namespace letterdesk

// ---- CLetterViewRecord --------------------------------------------------------------------

CLetterViewRecord::CLetterViewRecord() {
    // The items exist from the start so that SetText has something to write to in every column.
    for (int i = 0; i < kColumnCount; ++i) AddItem(new CXTPReportRecordItemText(""));
}

CLetterViewRecord::CLetterViewRecord(const CString& abbreviation, const CString& name, const CString& modified,
                                     const CString& status, const CString& fileName) {
    // The order of this list is the column order; Text and SetText find a value by its position
    // alone.
    for (const CString& text : {abbreviation, name, modified, status, fileName}) AddItem(new CXTPReportRecordItemText(text));
}

CString CLetterViewRecord::Text(int column) const {
    const CXTPReportRecordItemText* item = TextItem(this, column);
    return item ? item->GetValue() : CString();
}

void CLetterViewRecord::SetText(int column, const CString& text) {
    if (CXTPReportRecordItemText* item = TextItem(this, column)) item->SetValue(text);
}

// ---- CLetterListBox -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CLetterListBox, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CLetterListBox, CNewPropertyPage)
    ON_BN_CLICKED(kIdcLetterFind, OnFind)
    ON_BN_CLICKED(kIdcLetterGenerate, OnGenerate)
    ON_BN_CLICKED(kIdcLetterHide, OnHide)
    ON_BN_CLICKED(kIdcLetterAmend, OnAmend)
    ON_BN_CLICKED(kIdcLetterDelete, OnDelete)
    ON_BN_CLICKED(kIdcLetterNew, OnNewTemplate)
    ON_NOTIFY(NM_DBLCLK, kIdcLetterGrid, OnRowDoubleClick)
END_MESSAGE_MAP()

CLetterListBox::CLetterListBox() : letterdesk::CNewPropertyPage(IDD) {}

// Both edit boxes are read on every UpdateData(TRUE). Text in the copies box that is not a number
// makes it return FALSE, which stops OnFind as well as OnGenerate.
void CLetterListBox::DoDataExchange(CDataExchange* pDX) {
    letterdesk::CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcLetterGrid, m_grid);
    DDX_Control(pDX, kIdcLetterFind, m_btnFind);
    DDX_Control(pDX, kIdcLetterHide, m_btnHide);
    DDX_Control(pDX, kIdcLetterAmend, m_btnAmend);
    DDX_Control(pDX, kIdcLetterGenerate, m_btnGenerate);
    DDX_Control(pDX, kIdcLetterNew, m_btnNew);
    DDX_Control(pDX, kIdcLetterDelete, m_btnDelete);
    DDX_Text(pDX, kIdcLetterSearch, m_strSearch);
    DDX_Text(pDX, kIdcLetterCopies, m_nCopies);
}

// The base call comes first because it runs DoDataExchange, which attaches the grid and the
// buttons to their windows; the calls below need those windows.
BOOL CLetterListBox::OnInitDialog() {
    letterdesk::CNewPropertyPage::OnInitDialog();
    const struct {
        const char* caption;
        int width;
    } columns[kColumnCount] = {{"Abbr", 40}, {"Name", 150}, {"Modified", 40}, {"", 0}, {"", 0}};
    for (int i = 0; i < kColumnCount; ++i) {
        // Columns 0 to 2 are shown. Status and file name stay in the grid unseen, as data for the
        // filter, the sort and the button handlers.
        const bool shown = i < kColStatus;
        auto* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, shown));
        column->SetVisible(shown);
        column->SetSortable(shown);
    }
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);

    const int rights = m_pSheet ? m_pSheet->m_request.UserConfiguration : 0;
    m_btnHide.EnableWindow((rights & kRightHideLetters) != 0);
    m_btnAmend.EnableWindow((rights & kRightAmendLetters) != 0);
    m_btnDelete.EnableWindow((rights & kRightDeleteLetters) != 0);
    const struct {
        CXTPButton& button;
        UINT bitmap;
    } pictures[] = {{m_btnFind, kIdbFind},     {m_btnHide, kIdbHide},    {m_btnAmend, kIdbAmend},
                    {m_btnGenerate, kIdbGenerate}, {m_btnNew, kIdbNewTemplate}, {m_btnDelete, kIdbDelete}};
    for (const auto& p : pictures) p.button.SetBitmap(CSize(0, 0), p.bitmap);
    m_bShownBefore = false;
    // The first page is left out because the sheet's own OnInitDialog loads it. The others load
    // here, when their window is created.
    if (m_nPage != 0) RefreshLetterList(FALSE);
    return TRUE;
}

// FALSE filters the rows already held and normally does not read the folder again, so files added
// or removed meanwhile do not appear merely by changing pages.
BOOL CLetterListBox::OnSetActive() {
    const BOOL shown = letterdesk::CNewPropertyPage::OnSetActive();
    // A later visit refilters: a hide on another page may have changed a row's status. The
    // first showing has the list its opening loaded.
    if (m_bShownBefore) RefreshLetterList(FALSE);
    m_bShownBefore = true;
    return shown;
}

// Asked afresh at each use, so a changed setting takes effect at the next refresh. Anything but a
// capital "Y" counts as off.
bool CLetterListBox::SaveDocsOn() const { return ReadSettingString("Settings", "SaveDocs", "") == "Y"; }

// Disables everything first and then enables what the page and the rights allow, so a case below
// has to name only what it permits. The rights are bits of UserConfiguration; without a sheet they
// count as 0.
void CLetterListBox::UpdateLetterButtons() {
    if (!GetSafeHwnd()) return;
    for (CXTPButton* b : {&m_btnHide, &m_btnAmend, &m_btnDelete, &m_btnNew, &m_btnGenerate}) b->EnableWindow(FALSE);
    const int rights = m_pSheet ? m_pSheet->m_request.UserConfiguration : 0;
    const bool hide = (rights & kRightHideLetters) != 0;
    const bool amend = (rights & kRightAmendLetters) != 0;
    const bool erase = (rights & kRightDeleteLetters) != 0;
    switch (m_nPage) {
    // Templates and All Documents offer the same template actions, but a letter can be generated
    // from Templates alone.
    case 0:
    case 3:
        m_btnHide.EnableWindow(hide);
        m_btnAmend.EnableWindow(amend);
        m_btnDelete.EnableWindow(erase);
        m_btnNew.EnableWindow(TRUE);
        m_btnGenerate.EnableWindow(m_nPage == 0);
        m_btnGenerate.SetWindowText("Generate Letter");
        break;
    case 1:
        if (SaveDocsOn()) {
            m_btnGenerate.EnableWindow(TRUE);
            m_btnGenerate.SetWindowText("Edit Letter");
            // Empties the box on screen but not m_strSearch, so a search that OnFind has just read
            // still filters the refresh now under way.
            SetDlgItemText(kIdcLetterSearch, "");
        }
        break;
    case 2:
        m_btnAmend.EnableWindow(amend);
        m_btnGenerate.SetWindowText("Generate Letter");
        break;
    default:
        break;
    }
    m_btnFind.EnableWindow(TRUE);
}

// Three pages read the same template folder and differ only in the filter RefreshLetterList
// applies afterwards. Saved Documents reads the file's own doc folder, and with saving off its
// pattern stays empty, so the grid ends up cleared.
void CLetterListBox::BuildLetterList() {
    if (!m_pSheet) return;
    const LetterRequest& r = m_pSheet->m_request;
    CString pattern;
    if (m_nPage == 1) {
        if (SaveDocsOn())
            pattern.Format("%s\\Settlement\\%s\\%s\\doc\\*.*", r.DocumentStorage.GetString(), r.FileYear.GetString(),
                           r.FileFolderName.GetString());
    } else {
        pattern.Format("%s\\*.*", r.TemplateFolder.GetString());
    }
    m_grid.ResetContent(FALSE);
    if (!pattern.IsEmpty()) {
        CFileFind finder;
        BOOL more = finder.FindFile(NormalisePath(pattern));
        // CFileFind gives a file's details only after FindNextFile, whose result tells whether
        // another one follows. The body therefore still handles the last file, for which `more` is
        // already FALSE.
        while (more) {
            more = finder.FindNextFile();
            const CString name = finder.GetFileName();
            // Word's owner files for open documents start with "~$", so names with a leading tilde
            // are kept out of the list together with subfolders.
            if (finder.IsDirectory() || name.IsEmpty() || name[0] == '~') continue;
            CString abbreviation, longName;
            SplitLetterName(name, abbreviation, longName);
            CTime written;
            finder.GetLastWriteTime(written);
            const CString status = LetterStatus(name, finder.IsHidden() != FALSE);
            auto* record = new CLetterViewRecord(abbreviation, longName, written.Format("%d/%m/%Y"), status, name);
            // Provisional: RefreshLetterList sets every row's visibility again for its page and
            // search text.
            record->SetVisible(status[0] == 'S');
            m_grid.AddRecord(record);
        }
    }
    m_grid.Populate();
}

// Works in a fixed order: buttons, folder when needed, visibility of each record, then sort. A
// page whose window does not exist yet is skipped and loads itself when it is created.
void CLetterListBox::RefreshLetterList(BOOL rebuild) {
    if (!GetSafeHwnd()) return;
    // Counts rows on display, not records. A page whose filter left nothing visible therefore
    // reads its folder again at the next refresh, even with `rebuild` FALSE.
    const int shown = m_grid.GetRows()->GetCount();
    UpdateLetterButtons();
    if (shown == 0 || rebuild) BuildLetterList();
    CString search = m_strSearch;
    search.MakeLower();
    CXTPReportRecords* records = m_grid.GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<CLetterViewRecord*>(records->GetAt(i));
        if (!record) continue;
        const bool plain = record->Text(kColStatus) == "NN";
        // Templates shows "NN" rows and Hidden Documents all the others, so a special file such as
        // "SN" appears there although it is not hidden. The two remaining pages show everything.
        bool visible = m_nPage == 0 ? plain : m_nPage == 2 ? !plain : true;
        if (visible && !search.IsEmpty()) {
            // The search looks in the whole file name, both sides in lower case: "abc" and "offer"
            // each find "(ABC) Offer.dot". It can only narrow what the page already shows.
            CString name = record->Text(kColFile);
            name.MakeLower();
            visible = name.Find(search) >= 0;
        }
        record->SetVisible(visible);
    }
    m_grid.Populate();
    // Sorts by the unseen file name column, ascending, and replaces an order the user chose by
    // clicking a heading. The second Populate puts the rows in that order.
    CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    order->Clear();
    order->Add(m_grid.GetColumns()->GetAt(kColFile), TRUE);
    m_grid.Populate();
}

CLetterViewRecord* CLetterListBox::FocusedRecord() const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    return row ? dynamic_cast<CLetterViewRecord*>(row->GetRecord()) : nullptr;
}

// Goes through the records rather than the rows, so it also finds templates that the page's filter
// keeps out of sight, which OnHide relies on. The name must match exactly, including case.
CLetterViewRecord* CLetterListBox::FindRecord(const CString& fileName) const {
    CXTPReportRecords* records = m_grid.GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<CLetterViewRecord*>(records->GetAt(i));
        if (record && record->Text(kColFile) == fileName) return record;
    }
    return nullptr;
}

// An empty result means that no letter is focused; the handlers take it as nothing to do and
// return.
CString CLetterListBox::FocusedFileName() const {
    const CLetterViewRecord* record = FocusedRecord();
    return record ? record->Text(kColFile) : CString();
}

// Enter in the search box starts the search and goes no further; otherwise the dialog's keyboard
// handling would take it as a press of the default button.
BOOL CLetterListBox::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && GetDlgItem(kIdcLetterSearch) &&
        pMsg->hwnd == GetDlgItem(kIdcLetterSearch)->GetSafeHwnd()) {
        OnFind();
        return TRUE;
    }
    return letterdesk::CNewPropertyPage::PreTranslateMessage(pMsg);
}

void CLetterListBox::OnFind() {
    if (!UpdateData(TRUE)) return;
    RefreshLetterList(FALSE);
}

void CLetterListBox::OnRowDoubleClick(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    // Generate is disabled on Hidden and All Documents; so is the double-click there.
    if (m_nPage == 2 || m_nPage == 3) return;
    OnGenerate();
}

// Page 0 takes the focused file from the template folder, any other page from the file's doc
// folder. Nothing happens when no row is focused, the copies box is invalid, the extension does
// not fit the page or the file has gone.
void CLetterListBox::OnGenerate() {
    if (!m_pSheet) return;
    const CString name = FocusedFileName();
    if (name.IsEmpty()) return;
    if (!UpdateData(TRUE)) return;
    const LetterRequest& r = m_pSheet->m_request;
    CString upper = name;
    upper.MakeUpper();
    CString path;
    if (m_nPage == 0) {
        if (upper.Find(".DOT") < 0 && upper.Find(".TXT") < 0) return;
        path.Format("%s\\%s", r.TemplateFolder.GetString(), name.GetString());
    } else {
        // Looks for the text anywhere in the upper-case name, so "Offer.docx" passes as well,
        // because ".DOCX" contains ".DOC".
        if (upper.Find(".DOC") < 0 && upper.Find(".RTF") < 0) return;
        path.Format("%s\\Settlement\\%s\\%s\\doc\\%s", r.DocumentStorage.GetString(), r.FileYear.GetString(),
                    r.FileFolderName.GetString(), name.GetString());
    }
    path = NormalisePath(path);
    const DWORD attributes = FileAttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // A template is merged read-only; a saved document is edited.
    SetReadOnly(path, attributes, m_nPage == 0);
    if (m_generate)
        m_generate(*m_pSheet, m_nPage, name, m_nCopies);
    else
        GenerateLetter(*m_pSheet, m_nPage, name, m_nCopies);
}

// Toggles the hidden attribute of the file on disk, then brings the status letters of all loaded
// template pages into line and filters this page again.
void CLetterListBox::OnHide() {
    if (!m_pSheet) return;
    CLetterViewRecord* record = FocusedRecord();
    const CString name = record ? record->Text(kColFile) : CString();
    if (name.IsEmpty()) return;
    const CString folder = m_pSheet->m_request.TemplateFolder;
    if (!AskYesNo("Are you sure you want to Hide/Unhide %s", folder, name)) return;
    const CString path = NormalisePath(folder + "\\" + name);
    // The direction is taken from the file's present attributes, not from the status column, which
    // may be out of date if the file was changed elsewhere.
    const DWORD old = FileAttributesOf(path);
    if (old == INVALID_FILE_ATTRIBUTES) return;
    // Read-only is taken off for the change and put back by the second call when the file had it.
    // `done` holds the result of the first call alone, the one that changes the hidden bit.
    DWORD attributes = old & ~DWORD(FILE_ATTRIBUTE_READONLY);
    const bool hide = !(old & FILE_ATTRIBUTE_HIDDEN);
    attributes = hide ? attributes | FILE_ATTRIBUTE_HIDDEN : attributes & ~DWORD(FILE_ATTRIBUTE_HIDDEN);
    BOOL done = SetFileAttributes(path, attributes);
    if (old & FILE_ATTRIBUTE_READONLY) SetFileAttributes(path, attributes | FILE_ATTRIBUTE_READONLY);
    if (!done) return;  // the status letter keeps telling the truth
    record->SetVisible(!hide);
    // The first letter is kept because hiding does not make a template special: "NN" becomes "NH",
    // and "SH" goes back to "SN".
    const CString status = record->Text(kColStatus).Left(1) + (hide ? "H" : "N");
    // The other pages show the same template: their rows learn the new status too.
    for (CLetterListBox& page : m_pSheet->m_pages) {
        // Saved Documents lists another folder, where an equal name would be a different file. A
        // page without a window has no rows yet and will read the new attribute from disk when it
        // loads.
        if (&page == this || !page.GetSafeHwnd() || m_nPage == 1 || page.m_nPage == 1) continue;
        if (CLetterViewRecord* same = page.FindRecord(name)) same->SetText(kColStatus, status);
    }
    record->SetText(kColStatus, status);
    RefreshLetterList(FALSE);
}

void CLetterListBox::OnAmend() {
    if (!m_pSheet) return;
    const CString name = FocusedFileName();
    if (name.IsEmpty()) return;
    const LetterRequest& r = m_pSheet->m_request;
    if (!AskYesNo("Are you sure you want to Amend %s", r.TemplateFolder, name)) return;
    const CString path = NormalisePath(r.TemplateFolder + "\\" + name);
    if (FileAttributesOf(path) == INVALID_FILE_ATTRIBUTES) return;
    // The backup must succeed before the editor opens, as the edit changes the template itself. It
    // also leaves the file writable, so the changes can be saved.
    if (!BackupTemplate(r.NetworkDrive, path, name, true)) {
        ShowBackupFailure();
        return;
    }
    WriteWordSettings("", "", "", "", "", 0, "", "", "");
    // Opens the template in the program registered for its type and returns without waiting for
    // the edit to end.
    ShellExecute(nullptr, "open", path, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void CLetterListBox::OnDelete() {
    if (!m_pSheet) return;
    const CString name = FocusedFileName();
    if (name.IsEmpty()) return;
    const LetterRequest& r = m_pSheet->m_request;
    if (!AskYesNo("Are you sure you want to delete %s", r.TemplateFolder, name)) return;
    const CString path = NormalisePath(r.TemplateFolder + "\\" + name);
    if (FileAttributesOf(path) == INVALID_FILE_ATTRIBUTES) return;
    // With `makeFolders` false, missing backup folders make the copy fail, and the template is
    // then kept. A successful backup has also cleared read-only, without which DeleteFile would
    // fail.
    if (BackupTemplate(r.NetworkDrive, path, name, false))
        DeleteFile(path);
    else
        ShowBackupFailure();
    // Reads the folder again for this page alone. Other loaded pages keep their old row until they
    // are rebuilt, which is why the handlers check that the file still exists before they act.
    RefreshLetterList(TRUE);
}

void CLetterListBox::OnNewTemplate() {
    if (!m_pSheet) return;
    CNewDocumentBox box(this);
    if (box.DoModal() != IDOK) return;
    const LetterRequest& r = m_pSheet->m_request;
    const bool word = box.m_nFormat == 0;
    const CString shortName = SafeLetterName(box.m_strShortName);
    const CString longName = SafeLetterName(box.m_strLongName);
    const CString target = TemplatePath(r.TemplateFolder, shortName, longName, word ? TemplateKind::Word : TemplateKind::Text);
    // Asks Windows directly instead of using FileAttributesOf, which reports a folder as missing;
    // here a folder of that name has to stop the work.
    const DWORD existing = GetFileAttributes(target);
    if (existing != INVALID_FILE_ATTRIBUTES) {
        if (existing & FILE_ATTRIBUTE_DIRECTORY) return;
        CString text;
        text.Format(word ? "The document (%s) %s.dot already exists." : "The document (%s) %s.txt already exists.",
                    shortName.GetString(), longName.GetString());
        // Overwriting a template is amending it: the amend right, and its backup first.
        if (!(r.UserConfiguration & kRightAmendLetters)) {
            AfxMessageBox(text, MB_OK);
            return;
        }
        // A read-only text template is protected: it is neither backed up (which would clear the
        // attribute) nor emptied, and the user is told why nothing happens.
        if (!word && (existing & FILE_ATTRIBUTE_READONLY)) {
            CString protectedText;
            protectedText.Format(letterdesk::kProtectedTemplateMessage, shortName.GetString(), longName.GetString());
            AfxMessageBox(protectedText, MB_OK);
            return;
        }
        if (AfxMessageBox(text + "\nOverwrite the existing document?", MB_ICONQUESTION | MB_YESNO) != IDYES) return;
        const CString fileName = target.Mid(target.ReverseFind('\\') + 1);
        // Besides keeping the old content, this clears read-only on the target, so the blank
        // template can be copied over a protected Word template.
        if (!BackupTemplate(r.NetworkDrive, target, fileName, true)) {
            ShowBackupFailure();
            return;
        }
    }
    if (word) {
        if (!CopyFile(BlankTemplatePath(r.TemplateFolder), target, FALSE)) return;
        // The copy inherits the blank template's attributes; a read-only blank would otherwise
        // give a new template that cannot be saved.
        SetReadOnly(target, GetFileAttributes(target), false);
        WriteSettingString("Settings", "NEWTEMPLATESETTINGS", box.TemplateSettings());
    } else {
        try {
            // Opening with modeCreate is the whole job: it makes an empty file, or cuts an
            // existing one to zero length, and nothing is written.
            CFile file(target, CFile::modeCreate | CFile::modeWrite);
            file.Close();
        } catch (CException* e) {
            // MFC throws exceptions as pointers, and the handler that ends one has to release it
            // with Delete.
            e->Delete();
            return;
        }
    }
    ShellExecute(nullptr, "OPEN", target, nullptr, nullptr, SW_SHOWMAXIMIZED);
    RefreshLetterList(TRUE);
}

// ---- CLetterdeskSheet ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CLetterdeskSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CLetterdeskSheet, CNewPropertySheet)
END_MESSAGE_MAP()

const char* const CLetterdeskSheet::kPageCaptions[kPageCount] = {"Templates", "Saved Documents", "Hidden Documents",
                                                                 "All Documents"};

// The pages are members of the sheet, so the pointers exchanged here stay valid as long as either
// side is in use. The page number is set before any window exists, because OnInitDialog and every
// filter depend on it.
CLetterdeskSheet::CLetterdeskSheet(LPCTSTR caption, CWnd* pParent) : letterdesk::CNewPropertySheet(caption, pParent) {
    for (int i = 0; i < kPageCount; ++i) {
        m_pages[i].m_pSheet = this;
        m_pages[i].m_nPage = i;
        AddPage(&m_pages[i]);
        m_pages[i].SetCaption(kPageCaptions[i]);
    }
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    // Has to be set before the sheet's window is created, since Windows reads these flags at that
    // moment.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CLetterdeskSheet::~CLetterdeskSheet() = default;

BOOL CLetterdeskSheet::OnInitDialog() {
    letterdesk::CNewPropertySheet::OnInitDialog();
    // The standard buttons go and Cancel alone comes back, with the library's own caption;
    // RecalcLayout then places it.
    RemoveButtons();
    CString cancel;
    cancel.LoadString(letterdesk::kIdsCancel);
    AddButton(IDCANCEL, cancel);
    RecalcLayout();
    if (m_btnCancel.GetSafeHwnd()) m_btnCancel.SetBitmap(CSize(0, 0), letterdesk::kIdbCancel, TRUE);
    // Loads the first page, whose own OnInitDialog leaves this to the sheet. m_request must be
    // filled by now, for the template folder and the rights come from it.
    m_pages[0].RefreshLetterList(FALSE);
    return TRUE;
}

// Must run after m_request is filled and before the sheet is shown: the copies set here reach the
// edit boxes when each page is created. The derived fields come first because the later steps read
// the request.
void CLetterdeskSheet::PrepareSystemValues() {
    using namespace letterdesk;
    LetterRequest& r = m_request;
    DeriveRequestFields(r);

    const int copies = OfficeCopies(r.Engine, r.DatabaseFolder);
    for (CLetterListBox& page : m_pages) page.m_nCopies = copies;

    MergeCatalogue& catalogue = Catalogue();
    // Changes the value of a general field that the catalogue already has; a key it does not know
    // is passed over in silence.
    auto set = [&catalogue](const char* key, const CString& value) {
        const int at = catalogue.FindField(MergeArray::General, key);
        if (at >= 0) catalogue.GeneralMergeFields[size_t(at)].Value = value;
    };
    const CTime time = CTime::GetCurrentTime();
    const CTime date = CTime::GetCurrentTime();
    set("SYSTEM_DATE", date.Format("%#d %B %Y"));
    set("SETTLEMENT_AGENT", r.FirmName);
    set("SETTLEMENT_AGENT_ADDRESS1", r.FirmAddress1);
    set("SETTLEMENT_AGENT_ADDRESS2", r.FirmAddress2);
    set("SETTLEMENT_AGENT_ADDRESS3", r.FirmAddress3);
    set("CONVEYOR_NAME", r.UserFullName);
    // Works on a copy, so the request keeps its reference as given. Leading blanks always go;
    // trailing ones go only for firms with the slash variant, before the text is converted.
    CString reference = r.FileReference;
    reference.TrimLeft(' ');
    if (ReferenceSlashVariant(r.FirmCode)) reference = SlashReferenceText(reference.Trim(' '));
    set("REFNUM", reference);
    set("SYSTEM_TIME", time.Format("%H:%M:%S"));
    CString flags;
    flags.Format("%d", 255);
    set("COMPANYFLAGS", flags);
    const struct {
        const char* key;
        const char* setting;
    } conveyancer[] = {{"CONVEYOR_TITLE", "ConveyancerTitle"},
                       {"CONVEYOR_INITIAL", "ConveyancerInitial"},
                       {"CONVEYOR_EMAIL", "ConveyancerEmail"},
                       {"CONVEYOR_PHONE", "ConveyancerPhone"}};
    for (const auto& c : conveyancer) {
        CString value = ReadSettingString("Settings", c.setting, "");
        set(c.key, value.TrimRight(' '));
    }

    // Writes straight into the role group table. Filled codes in this fixed part are four
    // characters long, hence the blank at the end of "SEC ", and entry 4 is emptied on purpose so
    // that no earlier code remains.
    CString* codes = RoleGroups().RoleGroupCodes;
    codes[0] = "DOLA";
    codes[1] = "COST";
    codes[2] = "SEC ";
    codes[3] = "WAWA";
    codes[4] = "";
    codes[5] = "VALG";
    codes[kFirmRoleGroup] = r.FirmCode;
}

namespace letterdesk {

CString LetterBrowserCaption(const CString& networkDrive) {
    CString caption;
    caption.Format("letterdesk - Display Letters V2.0.14 9th June 2014 (%s)", win::displayPath(networkDrive.str()).c_str());
    return caption;
}

// Falls back to 1 without an engine, table, first record or RateCopy field. A value that is found
// is returned as it stands, so a stored 0 gives 0.
int OfficeCopies(CODE4* engine, const CString& databaseFolder) {
    if (!engine) return 1;
    const CString path = NormalisePath(databaseFolder + "\\" + "SETTMISC.DBF");
    DATA4* settmisc = d4open(engine, path);
    if (!settmisc || engine->errorCode < 0) {
        // A failed open leaves its error pending, which would refuse the call's later writes.
        if (settmisc) d4close(settmisc);
        engine->errorCode = 0;
        return 1;
    }
    int copies = 1;
    // Only the first record counts. On an empty table d4top does not return r4success, and the
    // default stays.
    if (d4top(settmisc) == r4success) {
        if (FIELD4* field = d4field(settmisc, "RateCopy")) copies = f4int(field);
    }
    d4close(settmisc);
    return copies;
}

}  // namespace letterdesk
