// Regional-format check and the reading of the setup record at start: see startup_checks.h.
#include "shell/startup/startup_checks.h"

#include "core/date_text.h"
#include "core/progress.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/record_helpers.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "core/stored_secrets.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/secrets.h"
#include "platform/win/system.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#ifndef NORVA_SCRATCH_ALWAYS_FIRMS
// These functions check and load what a session needs before anyone logs on: the regional formats,
// the modes of the files that hold secrets, and the setup record. LoadSetupSettings spreads that
// record over the session, this user's settings and the StartUpValues handed to later steps, and
// writes the print port and next check date back under a table lock. When it or
// CheckRegionalFormats fails, the user sees a message, the main window's close is posted and false
// comes back, so the caller must stop by itself. The firm list below is comma-separated and empty
// unless the build defines it.
#define NORVA_SCRATCH_ALWAYS_FIRMS ""
#endif
#ifndef NORVA_LAND_OFFICE_URL
#define NORVA_LAND_OFFICE_URL ""
#endif

namespace shell {

namespace {

// A missing key, a missing value, another type and a text too long for the buffer all give "",
// which the caller takes as not set.
CString ReadInternationalValue(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString();
    char buffer[128] = {};
    // One byte is held back so that the zeroed buffer still ends the text when the value was
    // stored without its terminator.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return CString();
    return CString(buffer);
}

// The installation variant that always points the letters library at the session's own
// scratch folder is chosen by firm code at build time.
bool ScratchAlwaysOverwritten(const CString& firmCode) {
    CToken token(NORVA_SCRATCH_ALWAYS_FIRMS, ",");
    while (token.HasMoreTokens()) {
        CString code = TrimBoth(token.GetNextToken());
        // Blank entries are skipped, or a stray comma would match an office whose firm code is
        // empty. Case is ignored: "ABC, XYZ" matches xyz.
        if (!code.IsEmpty() && code.CompareNoCase(firmCode) == 0) return true;
    }
    return false;
}


// `keep` is the widest mode the file may have; a file of another owner is not ours to change.
void Tighten(const std::string& file, mode_t keep) {
    // O_NOFOLLOW makes a symbolic link fail to open. Working on the descriptor means the file
    // examined is the file changed, even if the name is pointed elsewhere in between.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat st;
    // The mask can only take permissions away: 0644 with a keep of 0600 becomes 0600, while 0400
    // has no bit outside it and stays.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777 & ~keep))
        (void)fchmod(fd, st.st_mode & keep);
    close(fd);
}

}  // namespace

const char kRepairTableAdvice[] =
    "The file must be repaired or restored from a backup before anyone logs on.\n"
    "Please contact your system administrator.";
const char kRepairTableOrIndexAdvice[] =
    "The file or its index must be repaired, rebuilt at the server (Reindex Database) or restored from a backup\n"
    "before anyone logs on. Please contact your system administrator.";
const char kReindexAdvice[] =
    "The indexes must be rebuilt at the server (Reindex Database) before anyone logs on.\n"
    "Please contact your system administrator.";

// Code 0 means the file could not be opened and no error number is known; the operation is then
// left out of the text.
CString DamagedFileText(const char* what, const CString& programPath, int code, const char* operation, const char* advice) {
    const CString path = win::displayPath(programPath.str()).c_str();
    CString text;
    if (code == 0)
        text.Format("The %s %s cannot be opened.\n\n%s", what, path, advice);
    else
        text.Format("The %s %s is damaged.\nError %d when performing %s\n\n%s", what, path, code, operation, advice);
    return text;
}

CString DataFilePath(const CSettlementDoc& doc, const char* file) {
    CString path;
    path.Format("%s\\%s", doc.GetDataBaseDir(), file);
    return CollapseBackslashes(path);
}

// A file that does not exist yet is passed over silently, so this can run before an office is
// built.
void TightenSecretFiles(const CSettlementDoc& doc) {
    Tighten(win::machineRegistryFile(), 0600);
    Tighten(win::userRegistryFile(), 0600);
    Tighten(win::userKeyFile(), 0600);
    // Every user of the office reads the office key through the data folder's group.
    if (!doc.GetDataBaseDir().IsEmpty()) Tighten(win::toNativePath(OfficeSecretKeyFile(doc).str()), 0640);
}

// The comparison is exact, so a server address written in small letters makes this machine a
// workstation.
bool IsServerMachine(const CSettlementDoc& doc) { return doc.GetServerAddress() == "LOCALHOST"; }

RegionalFormats ReadRegionalFormats() {
    RegionalFormats formats;
    formats.shortDate = ReadInternationalValue("sShortDate");
    // The fallbacks are the values RegionalFormatProblem accepts, so a machine that stores no
    // regional settings passes the check.
    if (formats.shortDate.IsEmpty()) formats.shortDate = "d/MM/yyyy";
    CString digits = ReadInternationalValue("iDigits");
    formats.fractionDigits = digits.IsEmpty() ? 2 : atoi(digits);
    return formats;
}

// Returns "" when both formats will do. Only the first letter of the date format counts:
// "dd-MMM-yy" passes and "M/d/yyyy" does not. A date problem is reported alone, even if the digits
// are wrong too.
CString RegionalFormatProblem(const RegionalFormats& formats) {
    CString text;
    if (!formats.shortDate.IsEmpty() && formats.shortDate[0] != 'd') {
        text.Format("It appears that the date format on this computer is incorrect.\n"
                    "Dates have the format %s instead of d/MM/yyyy.\n\n"
                    ".Please check your date settings in the control panel",
                    formats.shortDate);
        return text;
    }
    if (formats.fractionDigits != 2)
        text = "It appears that the numeric format on this computer is incorrect.\n"
               "Numeric format should be 2 digits after decimal.\n\n"
               ".Please check your Region settings in the control panel";
    return text;
}

bool CheckRegionalFormats(CSettlementDoc& doc, const RegionalFormats& formats) {
    CString problem = RegionalFormatProblem(formats);
    if (problem.IsEmpty()) return true;
    ShowMessageBox(problem);
    doc.m_disconnected = 1;
    PostMainWindowClose();
    return false;
}

// atoi turns blank or non-numeric text into 0, so it gets the default along with the ports up to
// 1024: "" and "80" both become "23166", while "9100" stays.
CString CorrectedPrintPort(const CString& section3) {
    if (atoi(section3) <= 1024) return "23166";
    return section3;
}

// A stored name wins. Without one, the server uses the session's machine name, then the system's
// own, and a workstation uses the server address it connects to. The result is in capitals
// whichever source gave it.
CString ServerMachineName(const CSettlementDoc& doc, const CString& stored) {
    CString name = stored;
    if (name.IsEmpty()) {
        if (IsServerMachine(doc)) {
            name = doc.GetMachineName();
            if (name.IsEmpty()) {
                char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
                DWORD size = sizeof buffer;
                if (GetComputerNameA(buffer, &size)) name = buffer;
            }
        } else {
            name = doc.GetServerAddress();
        }
    }
    name.MakeUpper();
    return name;
}

// True has two meanings: the record was loaded, or values.newOffice is set and nothing else was
// filled in. The caller must look at newOffice before it uses the other values.
bool LoadSetupSettings(StartUpHost& host, StartUpValues& values) {
    CSettlementDoc& doc = host.Session();
    CString setupPath;
    setupPath.Format("%s\\%s", doc.GetDataBaseDir(), TableCatalog[kSetupTable]);
    // Only the server can find a new office, and only when the data folder is there without its
    // setup table. A workstation, or a server whose folder is missing, goes on to the open below
    // and gets its error message.
    if (IsServerMachine(doc) && DirectoryExists(doc.GetDataBaseDir()) && !FileExists(CollapseBackslashes(setupPath))) {
        values.newOffice = true;
        return true;
    }
    values.newOffice = false;
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1) {
        ShowMessageBox("Unable to open setup file. Please contact Ferrowin Immediately");
        PostMainWindowClose();
        return false;
    }
    DATA4* t = setup.get();
    // A record cut short must not be taken for an office with default settings.
    CODE4* c4 = d4code(t);
    // A positive result, such as end of file on an empty table, is no error. CodeBase may also
    // have recorded an error that d4top did not return, so both places are checked.
    int read = d4top(t);
    if (read >= 0 && c4->errorCode < 0) read = c4->errorCode;
    if (read < 0) {
        // CodeBase keeps an error until it is cleared, and its later calls would go on failing
        // because of it.
        error4set(c4, 0);
        setup.Close();
        ShowMessageBox(DamagedFileText("setup file", DataFilePath(doc, TableCatalog[kSetupTable]), read, "read",
                                       "Unable to open setup file. Please contact Ferrowin Immediately"));
        PostMainWindowClose();
        return false;
    }

    // The database version is held in the field PaperLeng, so a change to that field changes what
    // the start-up takes the version to be.
    values.databaseVersion = FieldInt(t, "PaperLeng");
    doc.m_databaseVersion = values.databaseVersion;
    CString firm = FieldTextTrimmed(t, "Company");
    firm.MakeUpper();
    doc.SetFirmCode(firm);
    doc.SetWordPath(FieldTextTrimmed(t, "wordpath"));
    // The land-information office's address is fixed for every office; crspath is not used.
    doc.SetLandOfficeUrl(NORVA_LAND_OFFICE_URL);
    int configuration = atoi(FieldTextTrimmed(t, "SEC3BIN"));
    doc.UserRights.UserConfiguration = static_cast<WORD>(configuration);
    WriteSettingInt("Settings", "UserConfiguration", configuration);
    doc.m_conversionType = FieldInt(t, "CONVTYPE");
    values.lastDate = DbfDateToText(FieldTextTrimmed(t, "LastDate"));
    CString docPath = FieldTextTrimmed(t, "DOCPATH");
    CString nextCheckText = FieldTextTrimmed(t, "SEC3DRBIN");
    // A field without the eight characters of YYYYMMDD counts as long overdue, so a blank one
    // makes the statistics run at this start.
    if (nextCheckText.GetLength() != 8) nextCheckText = "20000101";
    doc.SetDraftPrinter(FieldTextTrimmed(t, "SEC1DRAFT"));
    doc.SetFtpAddress(FieldTextTrimmed(t, "FTPADDRESS"));
    doc.m_ftpTime = atoi(FieldTextTrimmed(t, "FTPTIME"));
    CString section3 = FieldTextTrimmed(t, "Section3");

    // The letters library's scratch folder.
    CString scratch = ReadSettingString("Settings", "Scratch", "");
    // A stored folder that has since disappeared is treated as not set, and the session's own
    // folder takes its place.
    if (!scratch.IsEmpty() && !DirectoryExists(scratch)) scratch.Empty();
    if (scratch.IsEmpty() || ScratchAlwaysOverwritten(doc.GetFirmCode(false)))
        WriteSettingString("Settings", "Scratch", doc.GetScratchFolder());

    // The letter template folder.
    CString templates = ReadSettingString("Settings", "DocumentLocation", "");
    // The user's setting comes first, then DOCPATH, then the fixed folder. The choice is written
    // back below, so DOCPATH counts only while the user has no setting of their own.
    if (templates.IsEmpty()) templates = docPath;
    templates.TrimRight();
    if (templates.IsEmpty()) templates = "s:\\letters\\templates";
    doc.SetTemplateFolder(templates);
    WriteSettingString("Settings", "DocumentLocation", templates);

    doc.m_purchaserSwitch = 1;

    // Office statistics, at most every two days.
    int64_t now = win::nowSeconds();
    int64_t nextCheck = DbfDateToTime(nextCheckText);
    if (nextCheck < now) {
        std::unique_ptr<ProgressSink> progress = OpenProgress("Checking Norva Plus website for latest information");
        if (progress) progress->SetText("Please standby while we access the Server via the Internet .....");
        Sleep(100);
        SYSTEMTIME due{}, today{};
        win::localTimeFromSeconds(nextCheck, due);
        win::localTimeFromSeconds(now, today);
        // The argument is true when the due date lies in another month than today: due 31 January
        // and run 1 February gives true, due the 3rd and run the 5th gives false. The year is
        // compared so that the same month a year later also counts.
        host.RunOfficeStatistics(due.wMonth != today.wMonth || due.wYear != today.wYear);
        // Two days of 86400 seconds, counted from now and not from the missed date, so a long
        // absence leads to one run and not to several.
        nextCheck = now + 172800;
    }

    // Print port and next-check date, only under the whole-table lock.
    if (d4lockAll(t) == 0) {
        // When the lock is refused the start goes on, but the port in the session is not set here
        // and the new check date is not stored, so the next start may run the statistics again.
        CString port = CorrectedPrintPort(section3);
        if (port != section3) SetFieldText(t, "Section3", port);
        SetFieldText(t, "SEC3DRBIN", TimeToDbfDate(nextCheck));
        doc.m_printServerPort = atoi(port);
        d4unlock(t);
    }

    // Print-server and settlement-server machines.
    CString printServer = TableHasField(t, "PRNTSERV") ? FieldTextTrimmed(t, "PRNTSERV") : CString();
    // A setup table without the field is treated like one where it is blank, and ServerMachineName
    // then picks the name.
    doc.SetPrintServer(ServerMachineName(doc, printServer));
    CString settServer = TableHasField(t, "SETTSERV") ? FieldTextTrimmed(t, "SETTSERV") : CString();
    doc.SetSettlementServer(ServerMachineName(doc, settServer));

    // "CONSOLE" for a local log-on.
    // Linux desktops do not set it: a session without it is the machine's own.
    const char* session = getenv("SESSIONNAME");
    CString sessionName = session ? session : "CONSOLE";
    sessionName.MakeUpper();
    doc.SetSessionName(sessionName);

    // The server's build number is read from the field LICENSENUM.
    values.serverBuild = FieldInt(t, "LICENSENUM");
    return true;
}

}  // namespace shell
