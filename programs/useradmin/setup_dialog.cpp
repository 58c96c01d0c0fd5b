// The setup screen: see setup_dialog.h.
#include "programs/useradmin/setup_dialog.h"

#include "controls/wiz_browse_directory.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx_path.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "programs/useradmin/flags_fonts.h"
#include "programs/useradmin/password.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace useradmin {

// The placeholder receives the kind passed to PutSecret, "FTP" or "SMTP".
const char* const kSecretFieldTooNarrow =
    "The %s password could not be saved: its field in the setup table is too narrow.";
const char* const kHeaderUnreadable = "The header file %s could not be read; the stored header was kept.";
// Used by RunSetupScreen both when loading fails and when the table cannot be used at saving.
const char* const kSetupTableUnavailable = "The setup table %s cannot be opened.";

namespace {

// Exactly 15 characters, the length that IsLeftoverPrinterName compares; the two must change
// together.
constexpr char kLeftoverPrinter[] = "HP LaserJet 4MP";
// The position in this list is the number kept in CONVTYPE, so entries may be added at the end but
// not reordered.
const char* const kReferenceFormats[] = {"0 = Normal", "1 = Quillon", "2 = Recordex", "3 = Other"};

// Called from the dialog's constructor ahead of the base class, so the template is registered
// before the dialog can be created from it.
void RegisterTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CNorvaSetupDialog;
        mfc::ui::DialogBuilder b(D::IDD, "Norva+ Setup Screen", 0, 0, 432, 304);
        b.Font("MS Shell Dlg", 8);
        const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
        const DWORD digits = text | ES_NUMBER;
        // Places a label and its edit box on one line. The label sits 2 units lower to line up
        // with the text in the box, and the box starts 4 units after the label's width: "Company
        // Code" at x = 10 puts its box at 10 + 70 + 4 = 84.
        auto row = [&](const char* label, int id, int x, int y, int width, DWORD style, int labelWidth = 70) {
            b.LText(label, IDC_STATIC, x, y + 2, labelWidth, 8);
            b.EditText(id, x + labelWidth + 4, y, width, 12, style);
        };
        // Left column.
        row("Company Code", D::IDC_COMPANY, 10, 8, 60, text | ES_UPPERCASE);
        row("Server Port", D::IDC_SERVER_PORT, 10, 24, 40, digits);
        row("Print Server", D::IDC_PRINT_SERVER, 10, 40, 120, text);
        row("Word Path", D::IDC_WORD_PATH, 10, 56, 120, text);
        row("CRS Path", D::IDC_CRS_PATH, 10, 72, 120, text);
        row("Backup To Path", D::IDC_BACKUP_DIR, 10, 88, 104, text);
        b.PushButton("...", D::IDC_BROWSE_BACKUP, 190, 88, 14, 12);
        row("Doc Path", D::IDC_DOC_PATH, 10, 104, 104, text);
        b.PushButton("...", D::IDC_BROWSE_DOC, 190, 104, 14, 12);
        row("DOLA #", D::IDC_DOLA, 10, 120, 60, text);
        row("Next File Number", D::IDC_NEXT_REFNUM, 10, 136, 60, text);
        b.LText("Reference Format", IDC_STATIC, 10, 154, 70, 8);
        // The height of 60 includes the opened list. There is no CBS_SORT, so the entries keep the
        // order in which they are added and the index stays equal to the stored number.
        b.ComboBox(D::IDC_CONVTYPE, 84, 152, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        b.AutoCheckBox("Save Word Docs", D::IDC_SAVE_DOCS, 10, 170, 90, 10, WS_TABSTOP);
        b.AutoCheckBox("PDF Enabled", D::IDC_PDF_ENABLED, 110, 170, 90, 10, WS_TABSTOP);
        // The header PDFs.
        b.GroupBox("PDF Header FIles", IDC_STATIC, 6, 188, 204, 70);
        // The header boxes are read-only and are filled through their browse buttons, so each
        // holds nothing, the marker of a stored header, or a chosen file's path. SaveSetupValues
        // depends on telling these three apart.
        row("Letter Header", D::IDC_LETTER_HEADER, 12, 202, 100, ES_AUTOHSCROLL | ES_READONLY, 70);
        b.PushButton("...", D::IDC_BROWSE_LETTER, 188, 202, 14, 12);
        row("Fax Header", D::IDC_FAX_HEADER, 12, 218, 100, ES_AUTOHSCROLL | ES_READONLY, 70);
        b.PushButton("...", D::IDC_BROWSE_FAX, 188, 218, 14, 12);
        row("Statement Header", D::IDC_STATEMENT_HEADER, 12, 234, 100, ES_AUTOHSCROLL | ES_READONLY, 70);
        b.PushButton("...", D::IDC_BROWSE_STATEMENT, 188, 234, 14, 12);
        // FTP and SMTP.
        b.GroupBox("FTP Details", IDC_STATIC, 218, 4, 208, 130);
        row("FTP Time", D::IDC_FTP_TIME, 224, 16, 40, digits, 76);
        row("Upload Data Format", D::IDC_UPLOAD_TYPE, 224, 32, 40, digits, 76);
        row("FTP Address", D::IDC_FTP_ADDRESS, 224, 48, 116, text, 76);
        row("FTP Port", D::IDC_FTP_PORT, 224, 64, 40, digits, 76);
        row("FTP Username", D::IDC_FTP_USER, 224, 80, 116, text, 76);
        row("FTP Pwd", D::IDC_FTP_PASSWORD, 224, 96, 116, text | ES_PASSWORD, 76);
        row("FTP Directory", D::IDC_FTP_DIR, 224, 112, 116, text, 76);
        b.GroupBox("SMTP Details", IDC_STATIC, 218, 140, 208, 82);
        row("SMTP Server Address", D::IDC_SMTP_SERVER, 224, 152, 116, text, 76);
        row("SMTP Port", D::IDC_SMTP_PORT, 224, 168, 40, digits, 76);
        row("SMTP User Name", D::IDC_SMTP_USER, 224, 184, 116, text, 76);
        row("SMTP Pwd", D::IDC_SMTP_PASSWORD, 224, 200, 116, text | ES_PASSWORD, 76);
        // The buttons.
        b.PushButton("Norva Flags", D::IDC_FLAGS, 6, 278, 60, 16);
        b.PushButton("Password", D::IDC_PASSWORD, 72, 278, 60, 16);
        b.PushButton("Fonts", D::IDC_FONTS, 138, 278, 60, 16);
        b.DefPushButton("OK", IDOK, 300, 278, 60, 16);
        b.PushButton("Cancel", IDCANCEL, 366, 278, 60, 16);
        b.Register();
    });
}

// A table without the field gives 0 instead of an error; PutInt is the matching writer and skips
// such a field.
int Number(DATA4* t, const char* name) { return HasField(t, name) ? FieldInt(t, name) : 0; }

// For numbers kept in text fields. An empty text or one without leading digits gives 0, and "25 x"
// gives 25.
int NumberOfText(DATA4* t, const char* name) {
    CString text = LayoutText(t, name);
    text.Trim();
    return atoi(text);
}

void PutInt(DATA4* t, const char* name, int value) {
    if (HasField(t, name)) SetFieldInt(t, name, value);
}

// The writer for the fields that NumberOfText reads. long long holds both the int ports and the
// unsigned flags word without a change of sign.
void PutDecimal(DATA4* t, const char* name, long long value) {
    CString text;
    text.Format("%lld", value);
    PutLayoutText(t, name, text);
}

// A password box's value: as stored when unchanged, else in protected form when that fits.
void PutSecret(const AdminData& data, DATA4* t, const char* name, const CString& typed, const CString& stored,
               const CString& shown, const char* kind, std::vector<CString>& messages) {
    if (!HasField(t, name)) return;
    FIELD4* field = FindField(t, name);
    CString value;
    // An untouched box still equals the text shown at loading, so the stored form is written back
    // as it was instead of being protected again. An empty box takes the other branch, even if it
    // was empty from the start.
    if (typed == shown && !typed.IsEmpty()) {
        value = stored;
    } else if (!ProtectStoredSecret(data.dataFolder, typed, value)) {
        return;  // no key: the stored value stays rather than go in clear
    }
    // A value too long for its field is refused as a whole, because a cut-off protected form could
    // not be turned back into the password. The message is only queued here, since the table is
    // still locked.
    if (unsigned(value.GetLength()) > f4len(field)) {
        CString text;
        text.Format(kSecretFieldTooNarrow, kind);
        messages.push_back(text);
        return;
    }
    AssignFieldText(field, value);
}

// The stored password shown: "" for a leftover printer name or a value not in protected form.
void ReadSecret(const AdminData& data, DATA4* t, const char* name, CString& stored, CString& shown) {
    // Fills the pair that PutSecret later compares against: the value as stored and the text shown
    // for it. Both are emptied together when the value cannot be revealed, so they never disagree.
    stored = LayoutText(t, name);
    if (IsLeftoverPrinterName(stored)) stored.Empty();
    if (!RevealStoredSecret(data.dataFolder, stored, shown)) {
        shown.Empty();
        stored.Empty();
    }
}

// Returns no value when the file cannot be opened or read, which differs from an empty string for
// an empty file. Binary mode keeps the bytes of a PDF unchanged.
std::optional<std::string> ReadWholeFile(const CString& path) {
    std::ifstream in(win::toNativePath(path.str()), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file also stops the loop, but does not set bad(); only a real read
    // error does.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

// Compares just the beginning, so a longer text that starts with the printer's name counts too.
bool IsLeftoverPrinterName(const CString& value) { return value.Left(15) == kLeftoverPrinter; }

// Reads the first record of the table into v. It returns false only when the table cannot be
// opened; absent fields that are tested here leave their value at 0 or empty.
bool LoadSetupValues(const AdminData& data, SetupValues& v) {
    TableHandle setup(data.Open("setup.dbf"));
    if (!setup) return false;
    DATA4* t = setup.get();
    d4top(t);
    v.company = LayoutText(t, "COMPANY");
    v.docPath = LayoutText(t, "DOCPATH");
    v.crsPath = LayoutText(t, "CRSPATH");
    v.ftpAddress = LayoutText(t, "FTPADDRESS");
    v.ftpDir = LayoutText(t, "FTPDIR");
    v.ftpUser = LayoutText(t, "FTPUSER");
    // The column names do not tell what they hold: SEC1DRAFT is the SMTP server, SEC2DRAFT its
    // user and SEC3DRAFT its password. Likewise SECTION3 is the server port, SEC2BIN the SMTP port
    // and SEC3BIN the program flags. SaveSetupValues must use the same pairs.
    v.smtpServer = LayoutText(t, "SEC1DRAFT");
    v.smtpUser = LayoutText(t, "SEC2DRAFT");
    v.dola = LayoutText(t, "DOLA");
    v.letterText = LayoutText(t, "LETTERTXT");
    v.wordPath = LayoutText(t, "WORDPATH");
    v.backupDir = LayoutText(t, "BACKUP_DIR");
    v.nextRefNum = HasField(t, "NEXTREFNUM") ? FieldText(t, "NEXTREFNUM") : CString();
    v.serverPort = NumberOfText(t, "SECTION3");
    v.smtpPort = NumberOfText(t, "SEC2BIN");
    v.flags = unsigned(NumberOfText(t, "SEC3BIN"));
    v.ftpPort = Number(t, "FTPPORT");
    v.uploadType = Number(t, "UPLOADTYPE");
    v.ftpTime = Number(t, "FTPTIME");
    v.convType = Number(t, "CONVTYPE");
    // Runs after the reads and empties the values in place through the pointers. The two passwords
    // are not listed because ReadSecret does this test itself.
    for (CString* value : {&v.crsPath, &v.ftpAddress, &v.ftpDir, &v.ftpUser, &v.smtpServer, &v.smtpUser})
        if (IsLeftoverPrinterName(*value)) value->Empty();
    ReadSecret(data, t, "FTPPASS", v.storedFtpPassword, v.shownFtpPassword);
    ReadSecret(data, t, "SEC3DRAFT", v.storedSmtpPassword, v.shownSmtpPassword);
    // The editable copies start equal to the shown texts; that equality is how saving recognises
    // an untouched password.
    v.ftpPassword = v.shownFtpPassword;
    v.smtpPassword = v.shownSmtpPassword;
    // Remembered so that saving writes the print server only if the table had that field at
    // loading.
    v.hasPrintServer = HasField(t, "PRNTSERV");
    if (v.hasPrintServer) v.printServer = LayoutText(t, "PRNTSERV");
    v.saveDocs = HasField(t, "SAVEDOCS") && FieldTrue(t, "SAVEDOCS") ? 1 : 0;
    v.pdfEnabled = HasField(t, "PDFENABLED") && FieldTrue(t, "PDFENABLED") ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        // The header's contents never enter the dialog; a marker only tells that one is stored. A
        // memo of nothing but blanks counts as no header.
        CString memo = LayoutText(t, kHeaderFields[i]);
        memo.Trim();
        v.headers[i] = memo.IsEmpty() ? CString() : CString(kHeaderMarkers[i]);
    }
    return true;
}

// Writes the values into the first record under a lock on the whole table. kInUse and kUnavailable
// are returned before any field is changed. kSaved can still come with messages about single
// passwords or headers that kept their stored value.
SetupSave SaveSetupValues(const AdminData& data, const SetupValues& v) {
    TableHandle setup(data.Open("setup.dbf"));
    if (!setup) return SetupSave::kUnavailable;
    DATA4* t = setup.get();
    d4top(t);
    if (d4lockAll(t) != 0) {
        // Clears the error the failed lock may have left, since CodeBase functions refuse to work
        // while an error code is set.
        error4set(d4code(t), 0);
        return SetupSave::kInUse;
    }
    // Moves to the record again now that the table is locked. An empty table has no record to
    // write to, so the lock is released and the save is given up.
    if (d4top(t) != 0 || d4eof(t)) {
        d4unlock(t);
        return SetupSave::kUnavailable;
    }
    std::vector<CString> messages;
    CString company = v.company;
    // The edit box turns only typed letters into capitals; this also covers a code that was loaded
    // in small letters.
    company.MakeUpper();
    PutLayoutText(t, "COMPANY", company);
    PutDecimal(t, "SECTION3", v.serverPort);
    PutLayoutText(t, "DOCPATH", v.docPath);
    PutLayoutText(t, "CRSPATH", v.crsPath);
    PutLayoutText(t, "FTPADDRESS", v.ftpAddress);
    PutLayoutText(t, "FTPDIR", v.ftpDir);
    // Takes three texts: the one now in the box, the stored form, and the one shown at loading,
    // which decides whether the box was changed.
    PutSecret(data, t, "FTPPASS", v.ftpPassword, v.storedFtpPassword, v.shownFtpPassword, "FTP", messages);
    PutInt(t, "FTPPORT", v.ftpPort);
    PutInt(t, "UPLOADTYPE", v.uploadType);
    PutInt(t, "FTPTIME", v.ftpTime);
    PutLayoutText(t, "FTPUSER", v.ftpUser);
    PutSecret(data, t, "SEC3DRAFT", v.smtpPassword, v.storedSmtpPassword, v.shownSmtpPassword, "SMTP", messages);
    PutLayoutText(t, "SEC1DRAFT", v.smtpServer);
    PutLayoutText(t, "SEC2DRAFT", v.smtpUser);
    PutLayoutText(t, "DOLA", v.dola);
    PutLayoutText(t, "LETTERTXT", v.letterText);
    PutLayoutText(t, "NEXTREFNUM", v.nextRefNum);
    PutDecimal(t, "SEC2BIN", v.smtpPort);
    PutLayoutText(t, "WORDPATH", v.wordPath);
    PutLayoutText(t, "BACKUP_DIR", v.backupDir);
    PutDecimal(t, "SEC3BIN", v.flags);
    if (v.hasPrintServer) PutLayoutText(t, "PRNTSERV", v.printServer);
    if (HasField(t, "SAVEDOCS")) SetFieldTrue(t, "SAVEDOCS", v.saveDocs != 0);
    if (HasField(t, "PDFENABLED")) SetFieldTrue(t, "PDFENABLED", v.pdfEnabled != 0);
    PutInt(t, "CONVTYPE", v.convType);
    for (int i = 0; i < 3; ++i) {
        const CString& box = v.headers[i];
        // An empty box or one still showing its marker means that no new file was chosen, so the
        // stored header stays untouched. Anything else is taken as a path.
        if (box.IsEmpty() || box == kHeaderMarkers[i] || !HasField(t, kHeaderFields[i])) continue;
        std::optional<std::string> bytes = ReadWholeFile(box);
        // One unreadable file does not stop the save: its stored header is kept, the message is
        // queued, and the remaining headers are still handled.
        if (!bytes) {
            CString text;
            text.Format(kHeaderUnreadable, box.GetString());
            messages.push_back(text);
            continue;
        }
        // The length is passed explicitly because a PDF may contain zero bytes, at which a plain
        // text assignment would end.
        AssignFieldTextN(FindField(t, kHeaderFields[i]), bytes->data(), unsigned(bytes->size()));
    }
    // CodeBase writes the changed record out before it gives up the lock. The unlock and Close
    // come before the message boxes, which wait for the user and would otherwise keep the table
    // locked all that time.
    d4unlock(t);
    setup.Close();
    for (const CString& text : messages) AfxMessageBox(text);
    return SetupSave::kSaved;
}

BEGIN_MESSAGE_MAP(CNorvaSetupDialog, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_LETTER, OnBrowseLetter)
    ON_BN_CLICKED(IDC_BROWSE_FAX, OnBrowseFax)
    ON_BN_CLICKED(IDC_BROWSE_STATEMENT, OnBrowseStatement)
    ON_BN_CLICKED(IDC_BROWSE_BACKUP, OnBrowseBackup)
    ON_BN_CLICKED(IDC_BROWSE_DOC, OnBrowseDoc)
    ON_BN_CLICKED(IDC_FLAGS, OnFlags)
    ON_BN_CLICKED(IDC_PASSWORD, OnPassword)
    ON_BN_CLICKED(IDC_FONTS, OnFonts)
END_MESSAGE_MAP()

CNorvaSetupDialog::CNorvaSetupDialog(const AdminData& data, const SetupValues& values, CWnd* parent)
    : CDialog((RegisterTemplate(), IDD), parent), m_values(values), m_data(data) {}

// Copies between the boxes and m_values in both directions. A number that cannot be read stops the
// exchange, and the dialog stays open. The flags and the letter font text have no box here;
// OnFlags and OnFonts change them in m_values directly.
void CNorvaSetupDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    SetupValues& v = m_values;
    DDX_Text(pDX, IDC_COMPANY, v.company);
    DDX_Text(pDX, IDC_SERVER_PORT, v.serverPort);
    DDX_Text(pDX, IDC_PRINT_SERVER, v.printServer);
    // The order letter, fax, statement must match kHeaderFields and kHeaderMarkers, which loading
    // and saving index with the same 0 to 2.
    DDX_Path(pDX, IDC_LETTER_HEADER, v.headers[0]);
    DDX_Path(pDX, IDC_FAX_HEADER, v.headers[1]);
    DDX_Path(pDX, IDC_STATEMENT_HEADER, v.headers[2]);
    DDX_Path(pDX, IDC_WORD_PATH, v.wordPath);
    DDX_Path(pDX, IDC_CRS_PATH, v.crsPath);
    DDX_Path(pDX, IDC_BACKUP_DIR, v.backupDir);
    DDX_Path(pDX, IDC_DOC_PATH, v.docPath);
    DDX_Text(pDX, IDC_FTP_TIME, v.ftpTime);
    DDX_Text(pDX, IDC_UPLOAD_TYPE, v.uploadType);
    DDX_Text(pDX, IDC_FTP_ADDRESS, v.ftpAddress);
    DDX_Text(pDX, IDC_FTP_PORT, v.ftpPort);
    DDX_Text(pDX, IDC_FTP_USER, v.ftpUser);
    DDX_Text(pDX, IDC_FTP_PASSWORD, v.ftpPassword);
    DDX_Text(pDX, IDC_FTP_DIR, v.ftpDir);
    DDX_Text(pDX, IDC_SMTP_SERVER, v.smtpServer);
    DDX_Text(pDX, IDC_SMTP_PORT, v.smtpPort);
    DDX_Text(pDX, IDC_SMTP_USER, v.smtpUser);
    DDX_Text(pDX, IDC_SMTP_PASSWORD, v.smtpPassword);
    DDX_Text(pDX, IDC_DOLA, v.dola);
    DDX_Text(pDX, IDC_NEXT_REFNUM, v.nextRefNum);
    DDX_CBIndex(pDX, IDC_CONVTYPE, v.convType);
    DDX_Check(pDX, IDC_SAVE_DOCS, v.saveDocs);
    DDX_Check(pDX, IDC_PDF_ENABLED, v.pdfEnabled);
}

BOOL CNorvaSetupDialog::OnInitDialog() {
    // The list is filled before the base call, because that call runs the data exchange, which
    // selects an entry by index and would find none in an empty list.
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CONVTYPE)))
        for (const char* entry : kReferenceFormats) combo->AddString(entry);
    return CDialog::OnInitDialog();
}

// Only puts the chosen path into the box; the file itself is read in SaveSetupValues. Cancelling
// leaves the box as it was.
void CNorvaSetupDialog::BrowseHeader(int box) {
    CFileDialog dlg(TRUE, "pdf", "*.pdf", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() == IDOK) SetDlgItemText(box, win::displayPath(dlg.GetPathName().str()).c_str());
}

void CNorvaSetupDialog::BrowseFolder(int box) {
    CWizBrowseDirectory browser;
    CString current;
    GetDlgItemText(box, current);
    // Browsing starts at the folder now in the box, converted back from the displayed form; the
    // data folder is passed along as well.
    browser.SetStartFolder(win::programPathFromDisplay(current.str()).c_str(), m_data.dataFolder);
    CString folder = browser.GetDirectory();
    // An empty result means that no folder was chosen, so the present text stays.
    if (folder.IsEmpty()) return;
    // Removes a closing backslash, so "C:\Docs\" is shown as "C:\Docs".
    if (folder.Right(1) == "\\") folder = folder.Left(folder.GetLength() - 1);
    SetDlgItemText(box, win::displayPath(folder.str()).c_str());
}

void CNorvaSetupDialog::OnBrowseLetter() { BrowseHeader(IDC_LETTER_HEADER); }
void CNorvaSetupDialog::OnBrowseFax() { BrowseHeader(IDC_FAX_HEADER); }
void CNorvaSetupDialog::OnBrowseStatement() { BrowseHeader(IDC_STATEMENT_HEADER); }
void CNorvaSetupDialog::OnBrowseBackup() { BrowseFolder(IDC_BACKUP_DIR); }
void CNorvaSetupDialog::OnBrowseDoc() { BrowseFolder(IDC_DOC_PATH); }

// The new word goes only into m_values. It reaches the table when the setup screen is closed with
// OK and is lost on Cancel. OnFonts treats the letter text in the same way.
void CNorvaSetupDialog::OnFlags() {
    CNorvaProgramFlag dlg(m_values.flags, this);
    if (dlg.DoModal() == IDOK) m_values.flags = dlg.m_word;
}

void CNorvaSetupDialog::OnFonts() {
    CLetterFontBox dlg(m_values.letterText, this);
    if (dlg.DoModal() == IDOK) m_values.letterText = dlg.m_text;
}

// Passes only m_data, so the administrator's password is not part of m_values and is not among the
// values that OK saves.
void CNorvaSetupDialog::OnPassword() { ChangeAdministratorPassword(m_data); }

// Loads once, then repeats dialog and save until the user cancels or the save ends in something
// other than a locked table.
void RunSetupScreen(const AdminData& data, CWnd* parent) {
    SetupValues values;
    if (!LoadSetupValues(data, values)) {
        CString text;
        text.Format(kSetupTableUnavailable, win::displayPath(data.PathOf("setup.dbf").str()).c_str());
        AfxMessageBox(text);
        return;
    }
    for (;;) {
        CNorvaSetupDialog dlg(data, values, parent);
        if (dlg.DoModal() != IDOK) return;
        // Taking over the dialog's values keeps the user's entries for another round. The stored
        // and shown passwords travel with them, so PutSecret can still tell an unchanged box on
        // the second attempt.
        values = dlg.m_values;
        const SetupSave result = SaveSetupValues(data, values);
        // Nothing was written in this case, so the screen simply opens again with the same entries
        // and OK tries the lock anew.
        if (result == SetupSave::kInUse) {
            AfxMessageBox(InUseMessage("setup"));
            continue;
        }
        // Unlike a lock held by someone else, this ends the screen after the message, and the
        // entries are dropped.
        if (result == SetupSave::kUnavailable) {
            CString text;
            text.Format(kSetupTableUnavailable, win::displayPath(data.PathOf("setup.dbf").str()).c_str());
            AfxMessageBox(text);
        }
        return;
    }
}

}  // namespace useradmin
