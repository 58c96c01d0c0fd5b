// The Word side's maintenance without windows: see word_options.h.
#include "documents/word_options.h"

#include "core/date_text.h"
#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_find.h"
#include "platform/win/files.h"
#include "platform/win/module.h"
#include "runguard/runguard.h"
#include "shell/template_protection_seam.h"

namespace {

// `format` must hold one %s, which `a` fills. A drive stored as "N:\" gives "N:\\backup\letters"
// with two backslashes in a row, and the collapse brings them back to one.
CString Collapsed(const char* format, const CString& a) {
    CString path;
    path.Format(format, a.GetString());
    return CollapseBackslashes(path);
}

// The setting is read again at each call. A value of nothing but blanks trims to empty, which
// callers take as unset and answer with the folder on the network drive.
CString DocumentLocation() {
    CString folder = ReadSettingString("Settings", "DocumentLocation", "");
    folder.TrimRight();
    return folder;
}

}  // namespace

// ---- letter template backups -------------------------------------------------------------

LetterBackup ReadLetterBackupName(const CString& fileName) {
    // Characters 0 to 7 are the date, 8 and 9 the hour, 10 and 11 the minutes, 12 the underscore,
    // and the letter's name starts at 13. "202403051430_Seller.dot" gives "Seller.dot" and
    // "05/03/24 14:30".
    LetterBackup backup;
    backup.fileName = fileName;
    backup.letterName = fileName.GetLength() > 13 ? fileName.Mid(13) : CString();
    const CString day = CTime(DbfDateToTime(fileName.Left(8))).Format("%d/%m/%y");
    // The length tests turn a missing hour or minute into "", so a short name still yields a text
    // with its colon. The Mid temporaries live until the end of the statement, which keeps the
    // GetString pointers valid during Format.
    backup.dateAmended.Format("%s %s:%s", day.GetString(), fileName.GetLength() > 8 ? fileName.Mid(8, 2).GetString() : "",
                              fileName.GetLength() > 10 ? fileName.Mid(10, 2).GetString() : "");
    return backup;
}

CString LetterBackupFolder(const CSettlementDoc& doc) { return Collapsed("%s\\backup\\letters", doc.GetNetworkDrive()); }

std::vector<LetterBackup> ListLetterBackups(const CString& backupFolder) {
    std::vector<LetterBackup> backups;
    CFileFind find;
    BOOL more = find.FindFile(Collapsed("%s\\*.dot", backupFolder));
    while (more) {
        // FindNextFile loads the current file and returns whether another follows, so the file is
        // handled after the call even when `more` has become FALSE; testing it first would lose
        // the last one.
        more = find.FindNextFile();
        if (find.IsDots() || find.IsDirectory()) continue;
        backups.push_back(ReadLetterBackupName(find.GetFileName()));
    }
    return backups;
}

bool RestoreLetterBackup(const CSettlementDoc& doc, const CString& backupFolder, const CString& backupFileName) {
    const CString location = DocumentLocation();
    // The same cut as in ReadLetterBackupName: without the time stamp the name is that of the
    // template to replace.
    const CString name = backupFileName.GetLength() > 13 ? backupFileName.Mid(13) : CString();
    CString target;
    if (location.IsEmpty())
        target.Format("%s\\Letters\\Templates\\%s", doc.GetNetworkDrive().GetString(), name.GetString());
    else
        target.Format("%s\\%s", location.GetString(), name.GetString());
    target = CollapseBackslashes(target);
    // An empty name would leave the folder itself as the target, so it is refused before any
    // attribute is touched. A backup whose template is gone is not restored either.
    if (name.IsEmpty() || !FileExists(target)) return false;

    CFileStatus status{};
    if (!CFile::GetStatus(target, status)) return false;
    // CopyFileA cannot overwrite a read-only file. `status` keeps the other attributes and the
    // times read here for the second SetStatus.
    status.m_attribute &= BYTE(~FILE_ATTRIBUTE_READONLY);
    CFile::SetStatus(target, status);
    CString source;
    source.Format("%s\\%s", backupFolder.GetString(), backupFileName.GetString());
    // FALSE lets the copy overwrite the template. It also brings the backup's own modification
    // time, which the second SetStatus replaces. The result is kept rather than returned at once,
    // so that a failed copy still reaches that step.
    const bool copied = CopyFileA(CollapseBackslashes(source), target, FALSE) != FALSE;
    // Either way the template is protected again, with the times it had.
    status.m_attribute |= BYTE(FILE_ATTRIBUTE_READONLY);
    CFile::SetStatus(target, status);
    return copied;
}

// ---- template document list --------------------------------------------------------------

CString WordTemplatesFolder(const CSettlementDoc& doc) {
    CString folder = DocumentLocation();
    // The capitals differ from the fallback in RestoreLetterBackup, but Windows ignores case in
    // file names, so both reach the same folder.
    if (folder.IsEmpty()) folder.Format("%s\\letters\\templates", doc.GetNetworkDrive().GetString());
    return CollapseBackslashes(folder);
}

// "(S1) SELLER LETTER.DOT" loses its extension, then splits behind the parenthesis into the code
// "(S1)" and the description " Seller Letter". `row` is written only when the result is true.
bool MakeDocumentListRow(const CString& fileName, bool hidden, bool mainOnly, DocumentListRow& row) {
    CString name = fileName;
    // Find is case-sensitive, so the capital spelling of the extension is changed first.
    name.Replace(".DOT", ".dot");
    const int extension = name.Find(".dot");
    // A name without ".dot", such as a ".doc" file, is left out under `mainOnly`; otherwise it
    // stays in the list with its extension as part of the text.
    if (extension > 0)
        name = name.Left(extension);
    else if (mainOnly)
        return false;
    CString description = ProperCaseName(CString(name).MakeUpper(), true);
    if (mainOnly) {
        const CString capitals = CString(description).MakeUpper();
        if (capitals.Find("BLANK") >= 0 || capitals.Left(1) != "(") return false;
    }
    CString code;
    const int close = description.Find(')');
    // Without a closing parenthesis after the first character the whole name serves twice: "BLANK
    // LETTER" as the code and "Blank Letter" as the description.
    if (close > 0) {
        code = description.Left(close + 1).MakeUpper();
        description = description.Mid(close + 1);
    } else {
        code = CString(description).MakeUpper();
    }
    row.code = hidden ? "* " + code : code;
    row.description = description;
    return true;
}

std::vector<DocumentListRow> DocumentListRows(const CString& folder, bool mainOnly, bool& found) {
    std::vector<DocumentListRow> rows;
    CFileFind find;
    BOOL more = find.FindFile(Collapsed("%s\\*.do?", folder));
    // Taken from the search itself, not from the rows: `found` is true with an empty result when
    // `mainOnly` turns every match away.
    found = more != FALSE;
    while (more) {
        more = find.FindNextFile();
        if (find.IsDots() || find.IsDirectory()) continue;
        DocumentListRow row;
        if (MakeDocumentListRow(find.GetFileName(), find.IsHidden() != FALSE, mainOnly, row)) rows.push_back(row);
    }
    return rows;
}

// ---- Word start-up template and protection -----------------------------------------------

bool IsProcessRunning(const CString& name, const char* library) {
    HMODULE module = LoadLibraryA(library);
    if (!module) {
        CString text;
        text.Format("Unable To Load %s", library);
        ShowMessageBox(text, MB_OK | MB_ICONWARNING);
        return false;
    }
    auto check = reinterpret_cast<PFN_CheckProcessRunning>(GetProcAddress(module, "CheckProcessRunning"));
    // A null `check` stops the test before the call. The answer is reduced to a bool while the
    // library is still loaded, because the function pointer is dead after FreeLibrary.
    const bool running = check && check(name) != 0;
    FreeLibrary(module);
    return running;
}

// Works in stages: the programs are closed, the template is removed, the settings are written. The
// early returns lie before the settings, so these are reached only when no program was reported
// running and a template that was found could be opened exclusively.
void ResetWordTemplate(const char* runGuardLibrary) {
    ShowMessageBox("** The Norva Plus Word templates needs updating **\n"
                   "** Please Close any Microsoft Office products that you may **\n"
                   "** Have running such as Word, Outlook, Excel **\n",
                   MB_OK);
    struct Program {
        const char* process;
        const char* message;
    };
    static const Program programs[] = {
        {"winword", "Microsoft Word is running. Please switch to Microsoft Word and close it"},
        {"outlook", "Microsoft Outlook is running. Please switch to Microsoft Outlook and close it"},
        {"excel", "Microsft Excel is running. Please switch to microsoft Excel and close it"},
    };
    for (;;) {
        bool running[3];
        // All three are asked again in each round, so a program started in the meantime is
        // noticed. Only the first one running is named: with Outlook and Excel open the message is
        // about Outlook, and about Excel once Outlook is closed.
        for (int i = 0; i < 3; ++i) running[i] = IsProcessRunning(programs[i].process, runGuardLibrary);
        int first = 0;
        while (first < 3 && !running[first]) ++first;
        if (first == 3) break;
        // OK does not go on to the update but back to the check; Cancel is the only way out while
        // a program is still reported.
        if (ShowMessageBox(programs[first].message, MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL) return;
    }

    const CString startupFolder = ReadSettingString("Settings", "WordStartupFolder", "");
    if (!startupFolder.IsEmpty()) {
        CFileFind find;
        if (find.FindFile(startupFolder + "\\NorvaPlus*.dot")) {
            // FindFile only starts the search; the path can be read after this call. Its result is
            // ignored because it tells only whether a further file follows.
            find.FindNextFile();
            const CString path = CollapseBackslashes(find.GetFilePath());
            find.Close();
            CFileStatus status{};
            if (CFile::GetStatus(path, status) && (status.m_attribute & FILE_ATTRIBUTE_READONLY)) {
                const DWORD attributes = GetFileAttributesA(path);
                // A read-only file can be neither opened for writing nor deleted; the other
                // attributes stay.
                SetFileAttributesA(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
            }
            CFile file;
            // Only a probe, nothing is read or written: exclusive sharing fails as long as another
            // program holds the file open.
            if (!file.Open(path, CFile::modeReadWrite | CFile::shareExclusive)) {
                ShowMessageBox("** Unable to Update the New NorvaPlusPrint as this file is currently opened by "
                               "Microsoft Word and/or Outlook and/or Excel. ** \n"
                               "** Close all Microsoft Programs and re-run Norva Plus again. ** \n"
                               "** If this message appears again please contact Ferrowin for Assistance. ** \n",
                               MB_OK);
                return;
            }
            // Must come before the deletion, which this exclusive handle would otherwise block.
            file.Close();
            DeleteFileA(path);
        }
    }
    WriteSettingString("Settings", "NextVersion", "0.00");
    WriteSettingString("Settings", "SettlementPrintVersion", "0.00");
    // With the folder emptied, a further reset skips the template part until the setting is filled
    // again.
    WriteSettingString("Settings", "WordStartupFolder", "");
}

void SetTemplatesReadOnly(CSettlementDoc& doc, int protect, int quiet) {
    CString title;
    if (!quiet) {
        ShowMessageBox("You have selected to change the attributes of your Word documents.\n"
                       "Before you can execute this function it is important that all your Word \n"
                       "documents are closed on your system otherwise a violation error will occur.\n\n"
                       "Please instruct your conveyancers to exit Word before continuing.",
                       MB_OK);
        title.Format("Changing Attributes to %s...", protect ? "Read" : "Write");
    }
    std::unique_ptr<ProgressSink> progress = OpenProgress(title);
    // OpenProgress may give no window; each use is guarded and the attributes are changed all the
    // same.
    if (progress) progress->SetText("Determining the number of documents. Please wait....");
    const CString pattern = Collapsed("%s\\*.*", WordTemplatesFolder(doc));

    // The first walk only counts, to give the bar its range; its own block closes that search
    // before the second walk begins.
    int count = 0;
    {
        CFileFind find;
        for (BOOL more = find.FindFile(pattern); more;) {
            more = find.FindNextFile();
            // Folders and the dot entries count too, because the second walk steps the bar before
            // it skips them. Both must stay alike or the bar does not end at its full range.
            ++count;
        }
    }
    if (progress) {
        progress->SetRange(0, count);
        CString text;
        text.Format("Setting all documents to %s. Please wait .....", protect ? "read" : "write");
        progress->SetText(text);
    }
    CFileFind find;
    for (BOOL more = find.FindFile(pattern); more;) {
        more = find.FindNextFile();
        if (progress) {
            progress->StepIt();
            progress->SetText(find.GetFileName().MakeUpper());
        }
        if (find.IsDirectory()) continue;
        const CString path = find.GetFilePath();
        const DWORD attributes = GetFileAttributesA(path);
        // The failure value has all bits set and would pass for a read-only file, so it must be
        // sorted out before the bit is tested.
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        // Attributes are written only where the bit has to change, and the file's other bits are
        // carried along.
        if (protect && !readOnly)
            SetFileAttributesA(path, attributes | FILE_ATTRIBUTE_READONLY);
        else if (!protect && readOnly)
            SetFileAttributesA(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
}

namespace documents {

void InstallTemplateProtection() {
    // Protect and quiet are both 1, so no message box holds up the caller.
    shell::SetTemplateProtection([](CSettlementDoc& doc) { SetTemplatesReadOnly(doc, 1, 1); });
}

}  // namespace documents
