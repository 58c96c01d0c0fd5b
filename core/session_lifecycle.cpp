// The session's construction and shut-down: see session_lifecycle.h.
#include "core/session_lifecycle.h"

#include "core/company_database.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/installation.h"
#include "core/printer_backup.h"
#include "core/printer_roles.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/module.h"
#include "platform/win/secrets.h"
#include "platform/win/system.h"
#include "platform/xbase/xbase.h"

#include <mutex>

namespace {

constexpr int kLongestPrinterName = 259;
constexpr int kLongestMachineName = 15;

// Guards the chooser held by DriveChooser(), which both SetNetworkDriveChooser and
// ReadNetworkDrive use.
std::mutex g_chooserMutex;

// Function-local, so a chooser installed during static initialisation is kept.
NetworkDriveChooser& DriveChooser() {
    static NetworkDriveChooser chooser;
    return chooser;
}

CString ProgramFolder() {
    char buffer[1024];
    DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // GetModuleFileNameA returns the full buffer size when the path was cut short and 0 on
    // failure. Both end up as an empty string here, so a truncated path is never used.
    CString file(buffer, static_cast<int>(length < sizeof buffer ? length : 0));
    int slash = file.ReverseFind('\\');
    return slash >= 0 ? file.Left(slash) : CString();
}

// A failure is only reported to the user; start-up carries on with m_scratchFolder set all the
// same.
void PrepareScratchFolder(CSettlementDoc& doc) {
    doc.m_scratchFolder = EnvironmentText("APPDATA") + "\\Settlement";
    if (!CreateFolderPath(doc.m_scratchFolder + "\\x.pdf"))
        ShowMessageBox("An error occured generating the AppData directory!\nPlease report this to Ferrowin before continuing.",
                       MB_OK);
}

// Only the first address is written back, so a start on the second address leaves ServerAddress as
// it was. ConstructSession treats an empty ServerAddress as a new profile, and this write is what
// ends that state.
void ReadServerAddress(CSettlementDoc& doc, bool secondAddress) {
    if (secondAddress) {
        doc.m_serverAddress = ReadSettingString("Settings", "ServerAddress2", "LOCALHOST");
    } else {
        doc.m_serverAddress = ReadSettingString("Settings", "ServerAddress", "LOCALHOST");
        WriteSettingString("Settings", "ServerAddress", doc.m_serverAddress);
    }
    doc.m_printServer = doc.m_serverAddress;
    doc.m_settlementServer = doc.m_serverAddress;
}

void ReadBin(CSettlementDoc& doc, const PrinterRoleNames& role) {
    BinValue bin = SplitBinValue(ReadSettingString("PrinterConfig", role.binValue, ""));
    doc.SetPrinterBin(role.index, bin.name);
    doc.SetPrinterBinNumber(role.index, bin.number);
}

// Fills each role from the stored settings. A role with no stored printer is handed to
// AssignRolePrinter along with the default printer, and its stored bin is not read here.
void ReadPrinterTable(CSettlementDoc& doc, const CString& defaultPrinter) {
    for (const PrinterRoleNames& role : kPrinterRoles) {
        CString printer = ReadSettingString("PrinterConfig", role.printerValue, "");
        if (role.index == PrinterTable::kCheque2) {
            // The second cheque printer is only ever what the user chose.
            doc.SetPrinterName(role.index, printer);
            ReadBin(doc, role);
        } else if (!printer.IsEmpty()) {
            doc.SetPrinterName(role.index, printer);
            ReadBin(doc, role);
        } else {
            AssignRolePrinter(doc, defaultPrinter, role.index);
        }
    }
}

void ReadNetworkDrive(CSettlementDoc& doc) {
    doc.m_networkDrive = ReadSettingString("Settings", "NetworkDrive", "");
    if (doc.m_networkDrive.IsEmpty()) {
        ShowMessageBox("The shared network drive location has not been set. \nPlease select the shared drive in the following screen",
                       MB_OK);
        // The chooser is copied under the lock and called after the lock is released, so a slow
        // dialog doesn't hold the mutex and a chooser may itself call SetNetworkDriveChooser
        // without deadlock.
        NetworkDriveChooser chooser;
        {
            std::lock_guard<std::mutex> lock(g_chooserMutex);
            chooser = DriveChooser();
        }
        // With no chooser installed the drive stays empty. The empty value is stored below, so the
        // next start asks again.
        doc.m_networkDrive = chooser ? chooser() : CString();
    }
    WriteSettingString("Settings", "NetworkDrive", doc.m_networkDrive);
    // The database drive falls back to the shared drive just settled, so this must come after the
    // choice. The fallback is not written back here.
    doc.m_networkDatabaseDrive = ReadSettingString("Settings", "NetworkDatabaseDrive", doc.m_networkDrive);
}

// A proxy password may be kept in protected form (it is then revealed with the user's
// key); one typed into the settings as it is stays usable.
CString ReadProxyPassword() {
    CString stored = ReadSettingString("Settings", "ProxyPassword", "");
    if (!win::isProtectedSecret(stored.str())) return stored;
    std::optional<std::string> plain = win::unprotectSecret(stored.str());
    // A protected value that can't be revealed gives an empty password rather than the protected
    // text.
    return plain ? CString(plain->c_str()) : CString();
}

void ReadFoldersAndSettings(CSettlementDoc& doc) {
    doc.m_localProgramFolder = doc.m_programFolder;
    WriteSettingString("Settings", "SettlementTemp", doc.m_localProgramFolder);
    CString text;
    text.Format("c:\\%s\\winzip\\winzip32.exe", doc.m_programFolder);
    doc.m_winzipPath = ReadSettingString("Settings", "Winzip", text);
    text.Format("%s\\data", doc.m_networkDrive);
    doc.m_dataBaseDir = ReadSettingString("Settings", "DataBaseDir", CollapseBackslashes(text));
    text.Format("C:\\%s\\Outlook Express\\MSIMN.EXE", doc.m_programFolder);
    doc.m_emailProgram = ReadSettingString("Settings", "EmailLocation", text);
    WriteSettingString("Settings", "EmailLocation", doc.m_emailProgram);
    doc.m_proxyUser = ReadSettingString("Settings", "ProxyName", "");
    doc.m_proxyPassword = ReadProxyPassword();
    doc.m_proxyPort = ReadSettingInt("Settings", "ProxyPort", 80);
    doc.m_proxyServer = ReadSettingString("Settings", "ProxyServer", "");
    doc.m_proxyType = ReadSettingInt("Settings", "ProxyType", 0);
    doc.SetLogonDate(TodayString());
}

// A workstation forgets its cheque and receipt printers once, so that they are set up for
// this machine; the table read for this run keeps them until the next start.
void ClearWorkstationPrintersOnce(const CSettlementDoc& doc) {
    // Upper-cased in a copy, so that localhost in any case matches while m_serverAddress keeps its
    // spelling.
    CString server = doc.m_serverAddress;
    server.MakeUpper();
    if (server == "LOCALHOST" || ReadSettingInt("PrinterConfig", "ClearedFlag", 0) != 0) return;
    for (const char* name : {"ChequePrinter", "ChequePrinterBin", "ChequePrinter2", "ChequePrinterBin2",
                             "ReceiptPrinter", "ReceiptPrinterBin"})
        WriteSettingString("PrinterConfig", name, "");
    // Set after the values are cleared, so a run that stops midway clears them again at the next
    // start.
    WriteSettingInt("PrinterConfig", "ClearedFlag", 1);
}

void ReadRecentFiles(CSettlementDoc& doc) {
    const CString companyCode = ReadSettingString("Settings", "CompanyCode", "");
    for (int n = 1; n <= CSettlementDoc::kRecentFiles; ++n) {
        CString name;
        // The names join the company code and a number from 1: code AB gives AB1 for slot 0, AB2
        // for slot 1 and so on.
        name.Format("%s%d", companyCode, n);
        doc.m_recentFiles[n - 1] = ReadSettingString("FileNumbers", name, "");
    }
}

CString MachineName() {
    char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof buffer;
    CString name = GetComputerNameA(buffer, &size) ? CString(buffer) : CString();
    name = name.Left(kLongestMachineName);
    name.MakeUpper();
    name.TrimRight();
    return name;
}

// The engine is checked under the connection lock, so a session whose engine was never initialised
// can be shut down too.
void EndEngine(CSettlementDoc& doc) {
    std::lock_guard<std::recursive_mutex> lock(doc.m_connectionMutex);
    if (EngineInitialised(doc.m_engine)) code4initUndo(doc.m_engine);
}

}  // namespace

// Delegating to the default constructor gives the members their initial state first. The shutdown
// hook is set before ConstructSession, so it is in place even when that returns early.
CSettlementDoc::CSettlementDoc(const SessionStartup& startup) : CSettlementDoc() {
    m_sessionShutdown = &ShutDownSession;
    ConstructSession(*this, startup);
}

// Swaps in the new chooser and hands back the old one, so a caller can restore it later. An empty
// chooser means no dialog is offered.
NetworkDriveChooser SetNetworkDriveChooser(NetworkDriveChooser chooser) {
    std::lock_guard<std::mutex> lock(g_chooserMutex);
    NetworkDriveChooser previous = std::move(DriveChooser());
    DriveChooser() = std::move(chooser);
    return previous;
}

// Builds the session in a fixed order: folders, engine, settings, then the connection and company
// database. Later steps read what earlier ones stored in doc, such as the server address and
// network drive.
void ConstructSession(CSettlementDoc& doc, const SessionStartup& startup) {
    const bool secondAddress = startup.argumentCount == 1;
    doc.m_programFolder = ProgramFolder();
    PrepareScratchFolder(doc);
    // A profile without a server address is new: give it the printers this machine had.
    if (ReadSettingString("Settings", "ServerAddress", "").IsEmpty()) RestorePrinterConfigBackup();
    PrepareEngine(doc, true);

    CString defaultPrinter = GetApplicationPrinters().List().GetDefaultPrinterName().Left(kLongestPrinterName);
    defaultPrinter.TrimRight();
    ReadServerAddress(doc, secondAddress);
    ReadPrinterTable(doc, defaultPrinter);
    ReadNetworkDrive(doc);
    ReadFoldersAndSettings(doc);
    ClearWorkstationPrintersOnce(doc);
    ReadRecentFiles(doc);

    // On failure the settings read so far stay in doc, but no company database is chosen and the
    // machine name is not set.
    if (!ConnectAtStart(doc, secondAddress)) return;
    ChooseCompanyDatabase(doc);

    // Drops any status text left by the steps above and starts the session with nothing marked as
    // changed.
    doc.m_statusText.Empty();
    doc.m_statusTextChanged = 0;
    doc.m_recentFilesChanged = 0;
    doc.m_machineName = MachineName();
}

// Stamps the user's record with the log-off time and current job number. It is best effort: if the
// table can't be opened, the user isn't found or the record can't be locked, nothing is written
// and no error is reported.
void LogOffUser(CSettlementDoc& doc) {
    CString key;
    // Pads the name with spaces to 10 characters for the seek, so ANNA becomes ANNA plus six
    // spaces. A longer name is not cut.
    key.Format("%-10s", doc.m_userName);
    DATA4* users = nullptr;
    if (OpenTable(doc, &users, kUsersTable, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, users, &index, kUsersIndex) == 1 && d4seek(users, key) == r4success) {
        long record = d4recNo(users);
        if (d4lock(users, record) == 0) {
            // The clock is read once for both date and time, so the two fields can't fall on
            // either side of midnight.
            const int64_t now = win::nowSeconds();
            SYSTEMTIME local{};
            win::localTimeFromSeconds(now, local);
            CString time;
            time.Format("%02d:%02d:%02d", local.wHour, local.wMinute, local.wSecond);
            AssignFieldText(d4field(users, "USERDAOFF"), TimeToDbfDate(now));
            AssignFieldText(d4field(users, "USERTIOFF"), time);
            AssignFieldText(d4field(users, "USERLOG"), "F");
            AssignFieldText(d4field(users, "USERJOBNO"), doc.GetCurrentRefNumKey());
            UnlockAfterWrite(users);
        }
    }
    d4close(users);
}

// The log-off comes first because it needs the engine that EndEngine then takes down. The printer
// settings are backed up last, unless the firm code is one that skips it.
void ShutDownSession(CSettlementDoc& doc) {
    LogOffUser(doc);
    EndEngine(doc);
    if (!FirmSelectsSkipPrinterBackup(doc.GetFirmCode(false))) WritePrinterConfigBackup();
}
