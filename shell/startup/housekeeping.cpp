// Start-up housekeeping: see housekeeping.h.
#include "shell/startup/housekeeping.h"

#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/file_find.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/module.h"

namespace shell {

namespace {

using MachineText = CString (*)();

}  // namespace

// Prepares what the machine and the scratch folder offer around the log-on: it checks folders,
// clears old scratch files, reads the network identity and finds header PDFs. Results go into the
// session document or the "Settings" section, and the log-on later takes the IP address from that
// session. The functions keep no state of their own between calls. A missing folder or library
// ends a function early, and nothing here returns a failure to the caller.
CString LetterLibraryFolder(const CSettlementDoc& doc) {
    CString folder = TrimBoth(ReadSettingString("Settings", "documentlocation", ""));
    if (folder.IsEmpty()) folder.Format("%s\\letters\\templates", doc.GetNetworkDrive());
    return CollapseBackslashes(folder);
}

// Only warns: with no return value, the caller goes on whether or not the folder is there.
void CheckLetterLibraryFolder(const CSettlementDoc& doc) {
    CString folder = LetterLibraryFolder(doc);
    if (DirectoryExists(folder)) return;
    CString text;
    text.Format("The Letter Library in %s does not appear to be on the system\n"
                "and you will not be able to do any letters until it is REMAPPED.\n\n"
                "To REMAP DRIVE S bring up WINDOWS EXPLORER or go to MYCOMPUTER.\n"
                "DRIVE S should be listed and it may say disconnected.\n"
                "To CONNECT IT double LEFT click the mouse and DRIVE S should RE-APPEAR on-line and a list of folders should appear.\n\n"
                "If the DRIVE S does not appear or when you double left click DRIVE S does not bring up a list of the folders\n"
                "then Contact your SYSTEM ADMINISTRATOR not Ferrowin for assistance unless Ferrowin maintains your NETWORK.\n",
                folder);
    ShowMessageBox(text);
}

void DeleteScratchFiles(StartUpHost& host) {
    CString folder = host.Session().GetScratchFolder();
    if (!DirectoryExists(folder)) return;
    std::unique_ptr<ProgressSink> progress = OpenProgress("Deleting Scratch Files. Please Wait...");
    SYSTEMTIME today{};
    win::localTimeFromSeconds(win::nowSeconds(), today);
    CFileFind find;
    for (BOOL more = find.FindFile(folder + "\\*.*"); more;) {
        // FindNextFile loads the next match and tells whether another follows, so the last file is
        // handled with more already false.
        more = find.FindNextFile();
        if (find.IsDots() || find.IsDirectory()) continue;
        CString path = CollapseBackslashes(find.GetFilePath());
        FILETIME created{};
        if (!find.GetCreationTime(&created)) continue;
        SYSTEMTIME day{};
        // The test below compares local calendar days, not ages: a file made at 23:59 is deleted
        // at 00:01, while one made earlier today stays. A file whose time cannot be read is kept.
        if (!win::localTimeFromSeconds(win::unixMicrosFromFileTime(created) / 1000000, day)) continue;
        if (day.wYear == today.wYear && day.wMonth == today.wMonth && day.wDay == today.wDay) continue;
        // DeleteFileA refuses a read-only file, so the attribute has to go first.
        if (find.IsReadOnly()) SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (progress) progress->SetText(path);
        DeleteFileA(path);
    }
}

void ReadMachineInformation(CSettlementDoc& doc, const char* libraryName) {
    HMODULE library = LoadLibraryA(libraryName);
    if (!library) {
        CString text;
        text.Format("Unable To Load %s", libraryName);
        ShowMessageBox(text, MB_OK | MB_ICONWARNING);
        return;
    }
    // The exports are called through MachineText, so each must take no arguments and return a
    // CString by value. A missing export leaves its session value as it was.
    if (auto mac = reinterpret_cast<MachineText>(GetProcAddress(library, "GetTheMacAddress"))) {
        CString address = mac();
        address.MakeUpper();
        doc.SetAdapterAddress(address);
    }
    if (auto ip = reinterpret_cast<MachineText>(GetProcAddress(library, "GetIPAddress"))) doc.SetIpAddress(ip());
    FreeLibrary(library);
}

void ApplySettingsText(const CString& text) {
    CToken token(text, "@");
    while (token.HasMoreTokens()) {
        CString part = token.GetNextToken();
        int equals = part.Find('=');
        // A part without a name is skipped. Only the first equals sign splits, so A=1@B=x=y stores
        // B as x=y; a value cannot itself hold an @.
        if (equals <= 0) continue;
        WriteSettingString("Settings", part.Left(equals), part.Mid(equals + 1));
    }
}

void FindHeaderPdfs(CSettlementDoc& doc) {
    // Cleared before the early return, so a missing folder or file leaves an empty path and not
    // one from an earlier search.
    doc.SetLetterHeaderPdf("");
    doc.SetStatementHeaderPdf("");
    doc.SetFaxHeaderPdf("");
    CString folder = doc.GetScratchFolder();
    if (!DirectoryExists(folder)) return;
    CString pattern;
    pattern.Format("%s\\%s-*.pdf", folder, doc.GetFirmCode(false));
    CFileFind find;
    for (BOOL more = find.FindFile(pattern); more;) {
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        CString name = find.GetFileName();
        name.MakeUpper();
        // With firm code ABC, ABC-LetterHeader.pdf becomes ABC-LETTERHEADER.PDF and then
        // LETTERHEADER.PDF, so the file's own case does not matter.
        CString kind = name.Mid(name.Find('-') + 1);
        if (kind == "LETTERHEADER.PDF")
            doc.SetLetterHeaderPdf(find.GetFilePath());
        else if (kind == "STATEMENTHEADER.PDF")
            doc.SetStatementHeaderPdf(find.GetFilePath());
        else if (kind == "FAXHEADER.PDF")
            doc.SetFaxHeaderPdf(find.GetFilePath());
    }
}

}  // namespace shell
