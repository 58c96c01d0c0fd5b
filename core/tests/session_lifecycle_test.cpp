// The session's construction and shut-down on a temporary office and profile: the printer
// backup restored into a new profile and written at the end, the printer table with its
// defaults, the server address, the workstation's one-time clearing, the network drive
// question, the company database choice and the log-off in the users table.
#include "core/company_database.h"
#include "core/printer_backup.h"
#include "core/printer_roles.h"
#include "core/session_lifecycle.h"
#include "core/settings.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/secrets.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

// The value written for a printer that is given to a role. It is stored under the printer's name
// with the bin in brackets, such as Office Laser(Upper).
const char kMargins[] = "1.0,1.0,1.0,1.0,A4,2100x2970";

// A printer with a single bin, which is as much as the session asks for when it fills an empty
// role.
struct FakePrinter {
    CString name;
    CString firstBin;
    int firstBinNumber = 0;
    bool binsUnreadable = false;  // the driver answers no bin query
};

// The installed printers as the session sees them; SetNewPrinter records its call.
class FakePrinters : public InstalledPrinters {
public:
    explicit FakePrinters(std::vector<FakePrinter> printers, CString defaultPrinter = "")
        : m_printers(std::move(printers)), m_default(std::move(defaultPrinter)) {}
    int GetCount() const override { return int(m_printers.size()); }
    // A number outside the list gives an empty name instead of reading past the end.
    CString GetPrinterName(int n) const override { return n >= 0 && n < GetCount() ? m_printers[n].name : ""; }
    // An unknown printer and an unreadable one both answer Error and leave binNumber as the caller
    // set it. Names are compared with regard to case.
    CString GetBinName(const CString& printer, int& binNumber) override {
        for (const FakePrinter& p : m_printers)
            if (p.name == printer) {
                if (p.binsUnreadable) return "Error";
                binNumber = p.firstBinNumber;
                return p.firstBin;
            }
        return "Error";
    }
    BOOL SetNewPrinter(HGLOBAL& devMode, HGLOBAL& devNames, const CString& bin, int orientation, int n) override {
        // The call is recorded before success is decided, so a refused call can still be checked.
        calls.push_back({n, bin, orientation});
        if (!succeed) return FALSE;
        // The new blocks are allocated while the old ones still exist, so their handles must
        // differ. Freed first, an old handle value could come back and a replacement would look
        // like no change.
        HGLOBAL newMode = GlobalAlloc(GHND, 8), newNames = GlobalAlloc(GHND, 8);
        GlobalFree(devMode);
        GlobalFree(devNames);
        devMode = newMode;
        devNames = newNames;
        return TRUE;
    }
    CString GetDefaultPrinterName() const override { return m_default; }

    struct Call {
        int n;
        CString bin;
        int orientation;
    };
    std::vector<Call> calls;
    // Set to false, this makes SetNewPrinter fail and leave both handles as they were.
    bool succeed = true;

private:
    std::vector<FakePrinter> m_printers;
    CString m_default;
};

// The default text tells a value that is missing from one that is stored empty; several tests
// depend on that difference.
CString Setting(const char* section, const char* name) { return ReadSettingString(section, name, "(unset)"); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the parent folders first, since opening a stream does not create them and the write would
// be lost without a word.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every value of a settings section: name, type and data.
struct StoredValue {
    std::string name;
    DWORD type;
    std::string data;
    bool operator==(const StoredValue&) const = default;
};
// Lists the values in the order the registry returns them. A section that does not exist gives an
// empty list.
std::vector<StoredValue> Section(const char* section) {
    std::vector<StoredValue> out;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey(section), 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
        char name[512];
        BYTE data[1024];
        // Both sizes go in as buffer capacities and come back as actual lengths, so they must be
        // set again for each value; otherwise a short value would shrink the room for the next.
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        // Running out of values is reported as an error code too, and that is what normally ends
        // the loop.
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        // The data is taken by length and not as text, so numbers with zero bytes and the
        // terminators of strings are kept for the comparison.
        out.push_back({std::string(name, nameSize), type, std::string(reinterpret_cast<char*>(data), dataSize)});
    }
    RegCloseKey(key);
    return out;
}

// Starts sessions in a temporary office with two printers, a users table and enough settings for a
// start that asks nothing. Tests change settings before calling Start and reset doc to run the
// shut-down.
class SessionStart : public ::testing::Test {
protected:
    // The raw pointer is set first and then handed to app, which owns the object. This relies on
    // printers being declared before app.
    SessionStart()
        : printers(new FakePrinters({{"Office Laser", "Upper", 1}, {"Cheque Jet", "Manual", 4}}, "Office Laser")),
          app(std::unique_ptr<InstalledPrinters>(printers)) {
        previousPrinters = SetApplicationPrinters(&app);
        char cwd[4096];
        // Kept so that the destructor can return there; the root folder serves if the current one
        // cannot be read.
        previousFolder = getcwd(cwd, sizeof cwd) ? cwd : "/";
        std::filesystem::create_directories(office.home.path("program/database"));
        if (chdir(office.home.path("program").c_str()) != 0) ADD_FAILURE() << "no program folder";
    }
    ~SessionStart() override {
        // The session goes first, while its printers and working folder are still in place,
        // because its shut-down writes files and settings.
        doc.reset();
        SetApplicationPrinters(previousPrinters);
        // Choosers set by the tests refer to local variables of those tests, so they must not
        // outlive them.
        SetCompanyDatabaseChooser(nullptr);
        SetNetworkDriveChooser(nullptr);
        if (chdir(previousFolder.c_str()) != 0) ADD_FAILURE() << "working folder not restored";
    }

    void SetUp() override {
        // Holds the fields that the log-off writes, with USERNAME to find the row by.
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10},
                                                          {"USERDAOFF", 'D', 8},
                                                          {"USERTIOFF", 'C', 8},
                                                          {"USERLOG", 'L', 1},
                                                          {"USERJOBNO", 'C', 9}}));
        DATA4* users = d4open(office.Builder(), office.dataDir + "\\users.dbf");
        ASSERT_NE(users, nullptr);
        // The entry with null pointers ends the tag list. USER_TAG indexes the table by user name
        // in a separate users.mdx file.
        TAG4INFO tags[] = {{"USER_TAG", "USERNAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(users, office.dataDir + "\\users.mdx", tags), nullptr);
        d4close(users);
        // With server, network drive and data folder set, a start needs no question and does not
        // count as a new profile. Tests remove single values to reach the other paths.
        WriteSettingString("Settings", "ServerAddress", "LOCALHOST");
        WriteSettingString("Settings", "NetworkDrive", "T:\\");
        WriteSettingString("Settings", "DataBaseDir", "T:\\data");
    }

    // The new session is built before the old one is released by the assignment. Tests that need
    // the shut-down to come before the next start therefore reset doc themselves.
    void Start(int arguments = 0) { doc = std::make_unique<CSettlementDoc>(SessionStartup{arguments}); }
    std::string BackupFile() const { return win::toNativePath(PrinterConfigBackupPath().str()); }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    FakePrinters* printers;  // owned by app
    ApplicationPrinters app;
    ApplicationPrinters* previousPrinters = nullptr;
    std::string previousFolder;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST(BinValues, SplitAtTheLastComma) {
    struct Case {
        const char* value;
        const char* name;
        const char* number;
    };
    // The number is what follows the last comma, so a bin name may contain commas itself. Without
    // a comma the whole value is the name, and an empty part stays empty.
    for (const Case& c : {Case{"a,b,c", "a,b", "c"}, Case{"Tray 1,261", "Tray 1", "261"}, Case{"Manual", "Manual", ""},
                          Case{",7", "", "7"}, Case{"Upper,", "Upper", ""}, Case{"", "", ""}}) {
        BinValue bin = SplitBinValue(c.value);
        EXPECT_EQ(bin.name, c.name) << c.value;
        EXPECT_EQ(bin.number, c.number) << c.value;
    }
}

TEST(MovableMemory, BlocksAreZeroedCountLocksAndRefuseStaleHandles) {
    // GHND asks for a movable block filled with zeros, so it has to be locked to get at its bytes.
    HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::count(bytes, bytes + 16, 0), 16);
    // A second lock returns the same address and raises the count to 2, so two unlocks are needed.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(GlobalUnlock(block));
    // The first unlock returns true because one lock remains. The second returns false because the
    // count has reached zero, which is not an error.
    EXPECT_FALSE(GlobalUnlock(block));
    // GlobalFree returns null on success and the handle itself on failure, the reverse of what one
    // might expect.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFlags(block), UINT(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(block), block) << "a second free is refused";
}

TEST_F(SessionStart, NewProfileIsFilledFromTheBackupBeforeThePrintersAreRead) {
    // A line is split at its first comma, so ReportPrinterBin gets a,b,c, which later splits at
    // its last comma into a,b and c. The byte E6 stands for a backslash in a value. Lines without
    // a name or without a comma must leave nothing behind.
    const std::string backup =
        "ServerAddress,LOCALHOST\r\n"
        "ReportPrinter,\xE6\xE6srv\xE6laser\r\n"
        "ReportPrinterBin,a,b,c\r\n"
        ",orphan\r\n"
        "no comma at all\r\n"
        "ClearedFlag,1\r\n";
    struct Case {
        const char* name;
        bool newProfile;
        const char* reportPrinter;
        const char* reportBin;
        const char* reportBinNumber;
    };
    for (const Case& c : {Case{"new profile", true, "\\\\srv\\laser", "a,b", "c"},
                          Case{"profile with a server", false, "Office Laser", "Upper", "1"}}) {
        // Removing the registry file makes the profile empty. Whether it counts as new then
        // depends on ServerAddress, which the second case writes back.
        std::filesystem::remove(win::userRegistryFile());
        // The removed file held these as well; without the drive the session would ask for one and
        // a message box would appear.
        WriteSettingString("Settings", "NetworkDrive", "T:\\");
        WriteSettingString("Settings", "DataBaseDir", "T:\\data");
        if (!c.newProfile) WriteSettingString("Settings", "ServerAddress", "LOCALHOST");
        // Written anew for each case, because the shut-down at the end of the previous one
        // replaces the file.
        WriteFile(BackupFile(), backup);

        Start();
        EXPECT_EQ(doc->GetPrinterName(PrinterTable::kReport), c.reportPrinter) << c.name;
        EXPECT_EQ(doc->GetPrinterBin(PrinterTable::kReport), c.reportBin) << c.name;
        EXPECT_EQ(doc->GetPrinterBinNumber(PrinterTable::kReport), c.reportBinNumber) << c.name;
        // The flag is read as a number, so it must have been restored as one. The default of -1
        // shows that nothing was restored into the existing profile.
        EXPECT_EQ(ReadSettingInt("PrinterConfig", "ClearedFlag", -1), c.newProfile ? 1 : -1) << c.name;
        EXPECT_EQ(Setting("Settings", "ServerAddress"), "LOCALHOST") << c.name;
        for (const StoredValue& v : Section("PrinterConfig")) EXPECT_NE(v.name, "") << c.name;
        EXPECT_TRUE(boxes.boxes.empty()) << c.name;
        // Ends this session before the next round removes the registry file it writes to.
        doc.reset();
    }
}

TEST_F(SessionStart, EmptyRolesGetTheDefaultPrinterExceptTheSecondChequePrinter) {
    // One role is filled beforehand to show that a stored choice is left alone while the empty
    // roles around it are filled.
    WriteSettingString("PrinterConfig", "StatementPrinter", "Cheque Jet");
    WriteSettingString("PrinterConfig", "StatementPrinterBin", "Manual,4");
    // These margins differ from the default so that overwriting them can be seen.
    WriteSettingString("PrinterConfig", "Office Laser(Upper)", "2.0,2.0,2.0,2.0,A4,2100x2970");
    Start();
    for (const PrinterRoleNames& role : kPrinterRoles) {
        // The second cheque printer stays empty and the statement printer keeps its own, so both
        // are checked separately below.
        if (role.index == PrinterTable::kCheque2 || role.index == PrinterTable::kStatement) continue;
        EXPECT_EQ(doc->GetPrinterName(role.index), "Office Laser") << role.printerValue;
        EXPECT_EQ(doc->GetPrinterBin(role.index), "Upper") << role.printerValue;
        EXPECT_EQ(doc->GetPrinterBinNumber(role.index), "1") << role.printerValue;
        EXPECT_EQ(Setting("PrinterConfig", role.printerValue), "Office Laser") << role.printerValue;
        EXPECT_EQ(Setting("PrinterConfig", role.binValue), "Upper,1") << role.binValue;
    }
    EXPECT_EQ(Setting("PrinterConfig", "Office Laser(Upper)"), kMargins) << "the default margins are written again";
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kStatement), "Cheque Jet");
    EXPECT_EQ(doc->GetPrinterBin(PrinterTable::kStatement), "Manual");
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kCheque2), "");
    // The value is not written at all, not even as an empty one.
    EXPECT_EQ(Setting("PrinterConfig", "ChequePrinter2"), "(unset)");
    EXPECT_EQ(Setting("PrinterConfig", "ChequePrinterBin2"), "(unset)");

    // A printer that is not installed gets no bin.
    AssignRolePrinter(*doc, "Gone Printer", PrinterTable::kFax);
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kFax), "Gone Printer");
    EXPECT_EQ(doc->GetPrinterBin(PrinterTable::kFax), "");
    EXPECT_EQ(doc->GetPrinterBinNumber(PrinterTable::kFax), "0");
    EXPECT_EQ(Setting("PrinterConfig", "FaxPrinterBin"), ",0");
    EXPECT_EQ(Setting("PrinterConfig", "Gone Printer()"), kMargins);

    // What was assigned is read back at the next start without assigning again.
    doc.reset();
    // A marker for the next start: assigning the printer again would replace it with the default
    // margins, so finding it unchanged proves that the stored roles were only read.
    WriteSettingString("PrinterConfig", "Office Laser(Upper)", "custom");
    Start();
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kReport), "Office Laser");
    EXPECT_EQ(doc->GetPrinterBin(PrinterTable::kFax), "");
    EXPECT_EQ(Setting("PrinterConfig", "Office Laser(Upper)"), "custom");
}

// The default printer is installed but its driver answers no bin query: every empty role
// stores the "Error" bin with number 0, and its margins under that bin's name.
TEST_F(SessionStart, AnUnreadableDefaultPrinterBinIsStoredAsError) {
    // The last member, true, makes the printer answer Error to a bin query although it is the
    // default and is in the list.
    ApplicationPrinters unreadable(std::make_unique<FakePrinters>(
        std::vector<FakePrinter>{{"Office Laser", "Upper", 1, true}}, "Office Laser"));
    SetApplicationPrinters(&unreadable);
    Start();
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kDraft), "Office Laser");
    EXPECT_EQ(doc->GetPrinterBin(PrinterTable::kDraft), "Error");
    // The fake leaves the number untouched on an error, so the 0 comes from the caller.
    EXPECT_EQ(doc->GetPrinterBinNumber(PrinterTable::kDraft), "0");
    EXPECT_EQ(Setting("PrinterConfig", "DraftPrinterBin"), "Error,0");
    EXPECT_EQ(Setting("PrinterConfig", "Office Laser(Error)"), kMargins);
    // The session has to end before its printers are exchanged, and the fixture's own are put back
    // before the local object goes out of scope.
    doc.reset();
    SetApplicationPrinters(&app);
}

TEST_F(SessionStart, OneArgumentUsesTheSecondServerAddressAndLeavesTheFirstAlone) {
    struct Case {
        int arguments;
        const char* second;
        const char* server;
        const char* firstAfter;
    };
    // Exactly one argument selects the second address; none or two select the first. If the second
    // is missing, LOCALHOST is used for this session but not written back.
    for (const Case& c : {Case{0, "SECOND", "MAIN", "MAIN"}, Case{1, "SECOND", "SECOND", "MAIN"},
                          Case{1, nullptr, "LOCALHOST", "MAIN"}, Case{2, "SECOND", "MAIN", "MAIN"}}) {
        WriteSettingString("Settings", "ServerAddress", "MAIN");
        // Removed first, so that an address from the previous case cannot serve the case without
        // one.
        DeleteSetting("Settings", "ServerAddress2");
        if (c.second) WriteSettingString("Settings", "ServerAddress2", c.second);
        Start(c.arguments);
        EXPECT_EQ(doc->GetServerAddress(), c.server) << c.arguments;
        EXPECT_EQ(doc->GetPrintServer(), c.server) << c.arguments;
        EXPECT_EQ(doc->m_settlementServer, c.server) << c.arguments;
        EXPECT_EQ(Setting("Settings", "ServerAddress"), c.firstAfter) << c.arguments;
        EXPECT_EQ(Setting("Settings", "ServerAddress2"), c.second ? c.second : "(unset)") << c.arguments;
        EXPECT_EQ(doc->m_disconnected, 0) << c.arguments;
        doc.reset();
    }
    // Without the first address at all, only a start without the argument writes it; the
    // empty address the backup then carries is not restored as if it were set.
    DeleteSetting("Settings", "ServerAddress");
    // A backup left by the sessions above would put the address back, as an empty ServerAddress
    // marks a new profile.
    std::filesystem::remove(BackupFile());
    Start(1);
    EXPECT_EQ(Setting("Settings", "ServerAddress"), "(unset)");
    doc.reset();
    // The name takes 13 characters, the comma one and the line end two, which makes 16. The
    // address after the comma is empty because none was set.
    EXPECT_EQ(ReadFile(BackupFile()).substr(0, 16), "ServerAddress,\r\n");
    // The backup now holds an empty address, yet the start still falls back to LOCALHOST and
    // stores it.
    Start(0);
    EXPECT_EQ(Setting("Settings", "ServerAddress"), "LOCALHOST");
    EXPECT_EQ(doc->GetServerAddress(), "LOCALHOST");
}

TEST_F(SessionStart, WorkstationForgetsItsChequeAndReceiptPrintersOnceFromTheNextStart) {
    // Any address other than the local host makes this machine a workstation.
    WriteSettingString("Settings", "ServerAddress", "SERVER1");
    WriteSettingString("PrinterConfig", "ChequePrinter", "Cheque Jet");
    WriteSettingString("PrinterConfig", "ChequePrinterBin", "Manual,4");
    WriteSettingString("PrinterConfig", "ChequePrinter2", "Cheque Jet");
    WriteSettingString("PrinterConfig", "ReceiptPrinter", "Cheque Jet");
    Start();
    // The printers were read into memory before the stored values were cleared, so this session
    // still has them. The effect is felt from the next start.
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kCheque), "Cheque Jet");
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kCheque2), "Cheque Jet");
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kReceipt), "Cheque Jet");
    // The values are kept but emptied, which Setting tells apart from values that were removed.
    for (const char* name : {"ChequePrinter", "ChequePrinterBin", "ChequePrinter2", "ChequePrinterBin2",
                             "ReceiptPrinter", "ReceiptPrinterBin"})
        EXPECT_EQ(Setting("PrinterConfig", name), "") << name;
    EXPECT_EQ(ReadSettingInt("PrinterConfig", "ClearedFlag", 0), 1);
    doc.reset();

    // Set again by hand after the clearing, to show that the flag keeps a second start from
    // emptying it.
    WriteSettingString("PrinterConfig", "ChequePrinter2", "Cheque Jet");
    Start();
    // The emptied role counts as unassigned at this start and receives the default printer like
    // any other empty role.
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kCheque), "Office Laser") << "cleared, then given the default";
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kReceipt), "Office Laser");
    EXPECT_EQ(doc->GetPrinterName(PrinterTable::kCheque2), "Cheque Jet") << "cleared only once";
    doc.reset();

    // The server keeps its printers.
    WriteSettingString("Settings", "ServerAddress", "localhost");
    // With the flag at 0 the clearing would be due on a workstation, so only the address holds it
    // back.
    WriteSettingInt("PrinterConfig", "ClearedFlag", 0);
    Start();
    EXPECT_EQ(Setting("PrinterConfig", "ChequePrinter2"), "Cheque Jet");
    EXPECT_EQ(ReadSettingInt("PrinterConfig", "ClearedFlag", 0), 0);
}

TEST_F(SessionStart, ReadsFoldersAndSettingsWithTheirDefaults) {
    DeleteSetting("Settings", "DataBaseDir");
    WriteSettingString("Settings", "CompanyCode", "ALPH");
    // The names are the company code followed by a position from 1 to 10. ALPH1 goes to index 0
    // and ALPH10 to index 9, while BETA2 belongs to another code and is passed over.
    WriteSettingString("FileNumbers", "ALPH1", "12/3456");
    WriteSettingString("FileNumbers", "ALPH10", "99/0001");
    WriteSettingString("FileNumbers", "BETA2", "55/5555");
    WriteSettingString("Settings", "ProxyName", "proxyuser");
    // The settings hold the password in protected form, so the test has to store it in that form
    // for the session to read it back.
    WriteSettingString("Settings", "ProxyPassword", win::protectSecret("s3cret").value_or("").c_str());
    WriteSettingInt("Settings", "ProxyPort", 3128);
    Start();
    const CString program = doc->GetProgramFolder();
    EXPECT_FALSE(program.IsEmpty());
    EXPECT_EQ(doc->GetLocalProgramFolder(), program);
    EXPECT_EQ(Setting("Settings", "SettlementTemp"), program);
    EXPECT_EQ(doc->GetDataBaseDir(), "T:\\data") << "the network drive's data folder, backslashes collapsed";
    EXPECT_EQ(doc->GetNetworkDatabaseDrive(), "T:\\");
    EXPECT_EQ(doc->m_winzipPath, "c:\\" + program + "\\winzip\\winzip32.exe");
    EXPECT_EQ(doc->GetEmailProgram(), "C:\\" + program + "\\Outlook Express\\MSIMN.EXE");
    EXPECT_EQ(Setting("Settings", "EmailLocation"), doc->GetEmailProgram());
    EXPECT_EQ(doc->GetProxyUser(), "proxyuser");
    EXPECT_EQ(doc->GetProxyPassword(), "s3cret") << "kept protected in the settings, plain in memory";
    EXPECT_EQ(doc->m_proxyPort, 3128);
    EXPECT_EQ(doc->m_proxyType, 0);
    // The date comes from the fixture's clock and is written day first.
    EXPECT_EQ(doc->m_logonDate, "14/06/2024");
    EXPECT_EQ(doc->m_recentFiles[0], "12/3456");
    EXPECT_EQ(doc->m_recentFiles[1], "");
    EXPECT_EQ(doc->m_recentFiles[9], "99/0001");
    // The backslash and the ten letters of Settlement make 11 characters.
    EXPECT_TRUE(doc->GetScratchFolder().Right(11) == "\\Settlement") << doc->GetScratchFolder().str();
    EXPECT_TRUE(std::filesystem::is_directory(win::toNativePath(doc->GetScratchFolder().str())));
    EXPECT_EQ(doc->m_disconnected, 0);
    EXPECT_FALSE(doc->GetMachineName().IsEmpty());
    // Fifteen characters is the limit for a NetBIOS computer name.
    EXPECT_LE(doc->GetMachineName().GetLength(), 15);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SessionStart, MissingNetworkDriveIsAskedForAndStored) {
    struct Case {
        const char* chosen;  // nullptr: no chooser
        const char* drive;
    };
    for (const Case& c : {Case{"T:\\", "T:\\"}, Case{nullptr, ""}}) {
        boxes.Clear();
        DeleteSetting("Settings", "NetworkDrive");
        // In the second case no chooser is set at all, which must give an empty drive and not a
        // failure.
        SetNetworkDriveChooser(c.chosen ? NetworkDriveChooser([&] { return CString(c.chosen); }) : nullptr);
        Start();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text,
                  "The shared network drive location has not been set. \nPlease select the shared drive in the following screen");
        EXPECT_EQ(doc->GetNetworkDrive(), c.drive);
        EXPECT_EQ(doc->GetNetworkDatabaseDrive(), c.drive);
        // The result is stored even when it is empty, so the value exists afterwards.
        EXPECT_EQ(Setting("Settings", "NetworkDrive"), c.drive);
        doc.reset();
    }
}

TEST_F(SessionStart, UnreachableServerEndsTheConstructionBeforeTheCompanyChoice) {
    // The drive exists but this folder does not, so the users table cannot be opened and the
    // server counts as unreachable.
    WriteSettingString("Settings", "DataBaseDir", "T:\\missing");
    bool asked = false;
    // Records that it was called and accepts. The company list is created below so that a session
    // getting this far would really have asked.
    SetCompanyDatabaseChooser([&](const std::vector<CString>&, int&) { return asked = true; });
    ASSERT_TRUE(office.MakeTable(kCompanyListTable, {{"COMPNAME", 'C', 40}}));
    Start();
    EXPECT_EQ(doc->m_disconnected, 1);
    EXPECT_EQ(closes.count, 1);
    EXPECT_FALSE(asked);
    // The machine name is filled in later in the construction, so an empty one shows that the rest
    // was not run.
    EXPECT_EQ(doc->GetMachineName(), "");
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].text.Left(31), "CodeBase Server LOCALHOST canno");
}

TEST_F(SessionStart, CompanyListOffersItsDatabasesAndTheChoiceSetsTheFolders) {
    ASSERT_TRUE(office.MakeTable(kCompanyListTable, {{"COMPNAME", 'C', 40},
                                                      {"DATADIR", 'C', 60},
                                                      {"NETDIR", 'C', 60},
                                                      {"NETDBFDIR", 'C', 60},
                                                      {"FILEDIR", 'C', 20}}));
    // Each row has folders of its own, so a mix-up of rows or fields can be seen. Row 3 has
    // T:\co3\data, T:\co3, T:\co3\db and Data3.
    for (int n = 1; n <= 6; ++n) {
        CString name, data, net, netdbf, file;
        name.Format("Company %d", n);
        data.Format("T:\\co%d\\data", n);
        net.Format("T:\\co%d", n);
        netdbf.Format("T:\\co%d\\db", n);
        file.Format("Data%d", n);
        ASSERT_TRUE(office.AppendRow(kCompanyListTable, {{"COMPNAME", name}, {"DATADIR", data}, {"NETDIR", net},
                                                         {"NETDBFDIR", netdbf}, {"FILEDIR", file}}));
    }
    struct Case {
        const char* name;
        bool installChooser;
        bool ok;
        int selected;
        int companyNumber;
        const char* dataDir;  // nullptr: the registry's folders stay
        bool ends;
        const char* box;
    };
    // The chosen index counts from 0 and the company number from 1, so index 2 gives company 3.
    // Index 7 asks for record 8 of six: the session reports it and goes on with its stored
    // folders. Cancelling, or having no dialog, ends the session.
    const Case cases[] = {
        {"third chosen", true, true, 2, 3, "T:\\co3\\data", false, nullptr},
        {"first chosen", true, true, 0, 1, "T:\\co1\\data", false, nullptr},
        {"cancelled", true, false, 0, 0, nullptr, true, nullptr},
        {"no dialog", false, false, 0, 0, nullptr, true, nullptr},
        {"record out of range", true, true, 7, 8, nullptr, false, "Error %d when performing go"},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        // The recorders live as long as the test, so they are emptied before each case.
        closes.count = 0;
        std::vector<CString> offered;
        if (c.installChooser)
            SetCompanyDatabaseChooser([&](const std::vector<CString>& names, int& selected) {
                // The names are copied for checking after the start, and the index goes back
                // through the reference, as the real dialog would do it.
                offered = names;
                selected = c.selected;
                return c.ok;
            });
        else
            SetCompanyDatabaseChooser(nullptr);
        Start();
        if (c.installChooser) {
            ASSERT_EQ(offered.size(), 6u) << c.name;
            EXPECT_EQ(offered[0], "Company 1") << "trailing blanks removed";
            EXPECT_EQ(offered[5], "Company 6");
        }
        EXPECT_EQ(doc->m_companyNumber, c.companyNumber) << c.name;
        if (c.dataDir) {
            // Builds the expected folders from the company number, which is also the row number in
            // the list.
            CString n;
            n.Format("%d", c.companyNumber);
            EXPECT_EQ(doc->GetDataBaseDir(), c.dataDir) << c.name;
            EXPECT_EQ(doc->GetNetworkDrive(), "T:\\co" + n) << c.name;
            EXPECT_EQ(doc->GetNetworkDatabaseDrive(), "T:\\co" + n + "\\db") << c.name;
            EXPECT_EQ(doc->GetDatabaseFolder(), "Data" + n) << c.name;
        } else {
            // No row was taken over, so the folders are those from the settings.
            EXPECT_EQ(doc->GetDataBaseDir(), "T:\\data") << c.name;
            EXPECT_EQ(doc->GetNetworkDrive(), "T:\\") << c.name;
            EXPECT_EQ(doc->GetDatabaseFolder(), "Data") << c.name;
        }
        EXPECT_EQ(doc->m_disconnected, c.ends ? 1 : 0) << c.name;
        EXPECT_EQ(closes.count, c.ends ? 1 : 0) << c.name;
        if (c.box) {
            // The case's text only marks that a box is expected. In the box itself the placeholder
            // is replaced by the error number, so the beginning is compared.
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes.boxes[0].caption, "Error");
            EXPECT_EQ(boxes.boxes[0].text.Left(7), "Error 5") << boxes.boxes[0].text.str();
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name;
        }
        // Whatever the reading of the list changed in the engine must be undone, including after a
        // failed go; a leftover error code would affect later table work.
        EXPECT_EQ(doc->m_engine->errOff, 0) << c.name;
        EXPECT_EQ(code4timeout(doc->m_engine), -1) << c.name;
        EXPECT_EQ(doc->m_engine->errorCode, 0) << c.name;
        doc.reset();
    }
}

TEST_F(SessionStart, ShutDownLogsTheUserOffUnlessTheRowIsMissingOrLocked) {
    // MARY is row 1 and JOHN row 2. Both are marked as logged on, so writing to the wrong row
    // would show.
    for (const char* name : {"MARY", "JOHN"})
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", {{"USERNAME", name}, {"USERLOG", "T"}}));
    struct Case {
        const char* name;
        const char* user;
        const char* currentFile;
        bool lockedElsewhere;
        bool written;
        const char* jobNumber;
    };
    // Without a user name no row is found, and a locked row is given up. Both must pass silently,
    // since a question or message would hold up the shut-down.
    for (const Case& c : {Case{"logged-on user", "MARY", "12/3456", false, true, "12/3456"},
                          Case{"no current file", "MARY", "", false, true, ""},
                          Case{"no log-on", "", "", false, false, ""},
                          Case{"row held by another process", "MARY", "12/3456", true, false, ""}}) {
        const CString table = office.dataDir + "\\users.dbf";
        DATA4* users = d4open(office.Builder(), table);
        ASSERT_NE(users, nullptr);
        // Sets both rows back to logged on with empty log-off fields, because the previous case
        // may have written to them. Record numbers start at 1.
        for (long r = 1; r <= 2; ++r) {
            d4go(users, r);
            f4assign(d4field(users, "USERLOG"), "T");
            f4assign(d4field(users, "USERDAOFF"), "");
            f4assign(d4field(users, "USERTIOFF"), "");
            f4assign(d4field(users, "USERJOBNO"), "");
        }
        d4close(users);
        // The lock is taken through the fixture's engine, a different one from the session's, so
        // the session meets it as a foreign lock.
        DATA4* holder = c.lockedElsewhere ? d4open(office.Builder(), table) : nullptr;
        if (holder) {
            ASSERT_EQ(d4lock(holder, 1), 0);
        }
        boxes.Clear();

        Start();
        doc->SetUserName(c.user);
        doc->m_currentRefNum = c.currentFile;
        // Moved on between start and shut-down, so the stored time can only be that of the
        // log-off.
        office.clock.setLocal(2024, 6, 14, 17, 5, 9);
        doc.reset();
        office.clock.setLocal(2024, 6, 14, 9, 30, 0);
        // Closing also releases the lock, and it must wait until the session has ended or the case
        // would test nothing.
        if (holder) d4close(holder);

        users = d4open(office.Builder(), table);
        ASSERT_NE(users, nullptr);
        d4go(users, 1);
        // An empty date is read back as eight blanks.
        EXPECT_EQ(CString(f4str(d4field(users, "USERDAOFF"))), c.written ? "20240614" : "        ") << c.name;
        EXPECT_EQ(CString(f4str(d4field(users, "USERTIOFF"))), c.written ? "17:05:09" : "        ") << c.name;
        EXPECT_EQ(f4true(d4field(users, "USERLOG")), c.written ? 0 : 1) << c.name;
        CString job;
        // The field is nine wide and comes back with its blanks, so 12/3456 is padded with two.
        job.Format("%-9s", c.jobNumber);
        EXPECT_EQ(CString(f4str(d4field(users, "USERJOBNO"))), job) << c.name;
        d4go(users, 2);
        EXPECT_EQ(f4true(d4field(users, "USERLOG")), 1) << c.name << ": another user's row";
        d4close(users);
        EXPECT_TRUE(boxes.boxes.empty()) << c.name;
    }
}

TEST_F(SessionStart, ShutDownWritesABackupThatRestoresUnchanged) {
    // The printer name has backslashes, the bin value a comma and the margins entry backslashes in
    // its own name: the parts that are hard to keep in a line split at commas.
    WriteSettingString("PrinterConfig", "ReportPrinter", "\\\\srv\\printer");
    WriteSettingString("PrinterConfig", "ReportPrinterBin", "Tray 1,261");
    WriteSettingString("PrinterConfig", "\\\\srv\\printer(Tray 1)", "2.5,2.5,3,2,A4,2100x2970");
    WriteSettingInt("PrinterConfig", "ClearedFlag", 1);
    Start();
    doc.reset();
    // Taken after the shut-down, so it includes whatever the session itself stored for the empty
    // roles.
    const std::vector<StoredValue> before = Section("PrinterConfig");
    const std::string written = ReadFile(BackupFile());
    // The 14 characters up to the comma, nine for LOCALHOST and two for the line end make 25.
    EXPECT_EQ(written.substr(0, 25), "ServerAddress,LOCALHOST\r\n");
    EXPECT_NE(written.find("ReportPrinter,\xE6\xE6srv\xE6printer\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("ReportPrinterBin,Tray 1,261\r\n"), std::string::npos);
    EXPECT_NE(written.find("ClearedFlag,1\r\n"), std::string::npos);
    EXPECT_NE(written.find("\\\\srv\\printer(Tray 1),2.5,2.5,3,2,A4,2100x2970\r\n"), std::string::npos)
        << "names are written as they are";

    // A profile made again gets the same values, of the same types.
    std::filesystem::remove(win::userRegistryFile());
    // Called directly, since a new session would also assign printers and so change the section
    // being compared.
    RestorePrinterConfigBackup();
    // The types are compared too: ClearedFlag has to come back as a number although the backup
    // holds it as the text 1.
    EXPECT_EQ(Section("PrinterConfig"), before);
    EXPECT_EQ(Setting("Settings", "ServerAddress"), "LOCALHOST");

    // Without a PrinterConfig section the backup stays as it was.
    WriteSettingString("Settings", "ServerAddress", "ELSEWHERE");
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey("PrinterConfig")), ERROR_SUCCESS);
    WritePrinterConfigBackup();
    EXPECT_EQ(ReadFile(BackupFile()), written);
}

TEST(PrinterSelection, ChoosesTheInstalledPrinterByItsExactName) {
    struct Case {
        const char* name;
        const char* printer;
        bool listed;
        bool builds;
        bool selected;
        int position;
    };
    // The last member is the list position SetNewPrinter must be called with, or -1 if it must not
    // be called. In the fourth case the printer is found at 0, but the call itself fails.
    for (const Case& c : {Case{"exact name", "Cheque Jet", true, true, true, 1},
                          Case{"differs in case", "cheque jet", true, true, false, -1},
                          Case{"not installed", "Gone", true, true, false, -1},
                          Case{"handles not built", "Office Laser", true, false, false, 0},
                          Case{"empty list", "Office Laser", false, true, false, -1}}) {
        // The plain pointer is kept for looking at the recorded calls; app owns the object.
        auto* list = new FakePrinters(c.listed ? std::vector<FakePrinter>{{"Office Laser", "Upper", 1},
                                                                          {"Cheque Jet", "Manual", 4}}
                                               : std::vector<FakePrinter>{});
        list->succeed = c.builds;
        ApplicationPrinters app{std::unique_ptr<InstalledPrinters>(list)};
        // An existing handle gives something to compare with, so a replaced handle can be told
        // from one left alone.
        app.m_hDevMode = GlobalAlloc(GHND, 4);
        HGLOBAL before = app.m_hDevMode;
        EXPECT_EQ(SelectPrinterByName(app, c.printer, "Manual", 2), c.selected) << c.name;
        if (c.position < 0) {
            EXPECT_TRUE(list->calls.empty()) << c.name;
        } else {
            ASSERT_EQ(list->calls.size(), 1u) << c.name;
            EXPECT_EQ(list->calls[0].n, c.position);
            EXPECT_EQ(list->calls[0].bin, "Manual");
            EXPECT_EQ(list->calls[0].orientation, 2);
        }
        // The handle changes only after a successful choice; in the other cases the application
        // keeps the settings it had.
        EXPECT_EQ(app.m_hDevMode != before, c.selected) << c.name;
    }
}

TEST(PrinterSelection, PrintDialogGetsTheApplicationsHandles) {
    // Has nothing but the two handles in m_pd, which shows that ApplyPrinterSelection needs no
    // more of a dialog and accepts any type with these members.
    struct PrintDialog {
        struct {
            HGLOBAL hDevMode = nullptr;
            HGLOBAL hDevNames = nullptr;
        } m_pd;
    } dialog;
    ApplicationPrinters app{std::make_unique<FakePrinters>(std::vector<FakePrinter>{{"Office Laser", "Upper", 1}})};
    // The selection must come first, because it creates the handles that are then passed to the
    // dialog.
    ASSERT_TRUE(SelectPrinterByName(app, "Office Laser", "", 1));
    EXPECT_EQ(ApplyPrinterSelection(app, dialog), 1);
    // The dialog gets the same handles and not copies, so the blocks are shared between it and the
    // application.
    EXPECT_EQ(dialog.m_pd.hDevMode, app.m_hDevMode);
    EXPECT_EQ(dialog.m_pd.hDevNames, app.m_hDevNames);
    // The flags include the lock count, so zero means that any lock taken meanwhile has been
    // released.
    EXPECT_EQ(GlobalFlags(app.m_hDevMode), 0u) << "touched, not left locked";
}

}  // namespace
