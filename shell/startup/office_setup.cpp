// NorvaSetup: the installation of a demo office on this machine. It asks for the
// installation's master password once (kept only as a hash), points this user's settings
// at the office folder, builds the data folder through the start-up's own upgrade, adds the
// office's firm, one user, the demo's scales and lists (demo_office.h) and one settlement
// file, and indexes everything. Run again, it changes nothing that is already set up.
//
//   NorvaSetup [--office FOLDER]     (default: ~/NorvaPlus/office)
//   NorvaSetup --access-code KEY [--office FOLDER]
//                                    prints the access code of the trust account's key
//                                    number KEY (0 to 32767), computed under the office's
//                                    key file; the office is the one this user's settings
//                                    name unless --office gives another
//
// The password is read from the terminal without echo, or as one line from standard input
// when that is not a terminal.
#include "shell/startup/office_setup.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/logon_password.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/settlement_doc.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "core/date_text.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/demo_letters.h"
#include "shell/startup/demo_office.h"
#include "shell/startup/new_office.h"
#include "shell/startup/startup_checks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kStreetsTable = 111;
constexpr int kPostcodeTable = 112;
constexpr int kLetterListTable = 79;

using Values = std::vector<std::pair<const char*, CString>>;

std::string ReadHidden(const char* prompt) {
    std::fprintf(stderr, "%s", prompt);
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool ChooseMasterPassword() {
    if (HasMasterPassword()) return true;
    std::fprintf(stderr, "This installation needs a master password. It logs on as any user with every right,\n"
                         "so keep it safe; it is stored only as a one-way hash.\n");
    const std::string password = ReadHidden("Master password: ");
    if (password.empty()) {
        std::fprintf(stderr, "NorvaSetup: no master password given\n");
        return false;
    }
    if (isatty(STDIN_FILENO) && ReadHidden("Once more: ") != password) {
        std::fprintf(stderr, "NorvaSetup: the two passwords differ\n");
        return false;
    }
    if (!StoreMasterPassword(password.c_str())) {
        std::fprintf(stderr, "NorvaSetup: the master password could not be stored\n");
        return false;
    }
    return true;
}

bool AddRecord(CSettlementDoc& doc, int table, const Values& values) {
    TableHandle t;
    if (OpenTable(doc, t.Slot(), table, 0) != 1) return false;
    if (AppendStartChecked(t.get(), 0) != 0) return false;
    d4blank(t.get());
    for (const auto& [name, value] : values) SetFieldText(t.get(), name, value);
    return AppendRecordChecked(t.get()) == 0;
}

CString TemplateFolder(CSettlementDoc& doc) {
    return CollapseBackslashes(doc.GetNetworkDrive() + "\\letters\\templates");
}

// The firm's code and the letter templates' folder in the setup record.
bool SetFirm(CSettlementDoc& doc, const CString& code) {
    const CString templates = TemplateFolder(doc);
    std::error_code ec;
    std::filesystem::create_directories(win::toNativePath(templates.str()), ec);
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1 || d4top(setup.get()) != r4success) return false;
    if (d4lockAll(setup.get()) != 0) return false;
    SetFieldText(setup.get(), "COMPANY", code);
    SetFieldText(setup.get(), "DOCPATH", templates);
    // A new office's working day starts today: nothing is left to roll over.
    SetFieldText(setup.get(), "LastDate", TimeToDbfDate(win::nowSeconds()));
    const bool ok = d4flush(setup.get()) == 0;
    d4unlock(setup.get());
    return ok;
}

// The demo's letter templates in the template folder, each named by its setup field where it
// has one and listed in the letter list. A template already there is the office's and stays.
bool AddDemoLetters(CSettlementDoc& doc, const CString& templates) {
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1 || d4top(setup.get()) != r4success) return false;
    if (d4lockAll(setup.get()) != 0) return false;
    for (const shell::DemoLetter& letter : shell::DemoLetters())
        if (letter.setupField) SetFieldText(setup.get(), letter.setupField, letter.fileName);
    const bool named = d4flush(setup.get()) == 0;
    d4unlock(setup.get());
    setup.Close();
    if (!named) return false;

    const std::filesystem::path folder = win::toNativePath(templates.str());
    for (const shell::DemoLetter& letter : shell::DemoLetters()) {
        const std::filesystem::path path = folder / letter.fileName;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            std::ofstream out(path, std::ios::binary);
            if (!(out << letter.text) || !out.flush()) return false;
        }
        if (letter.listName && !AddRecord(doc, kLetterListTable,
                                          {{"NAME", letter.listName}, {"TYPE", CString(std::to_string(letter.number).c_str())},
                                           {"DAYS", "0"}}))
            return false;
    }
    return true;
}

// The demo's scales and lists, entered as an office enters them in the Rates Library and
// the lookup lists: the general rate of transfer duty, an example transfer-fee scale, the
// common street types and Perth suburbs with their postcodes.
bool WriteScale(CSettlementDoc& doc, int table, const Values& values) {
    TableHandle t;
    if (OpenTable(doc, t.Slot(), table, 0) != 1 || d4top(t.get()) != r4success) return false;
    if (d4lockAll(t.get()) != 0) return false;
    for (const auto& [name, value] : values) SetFieldText(t.get(), name, value);
    const bool ok = d4flush(t.get()) == 0;
    d4unlock(t.get());
    return ok;
}

bool AddDemoLists(CSettlementDoc& doc) {
    for (const shell::DemoStreetType& street : shell::DemoStreetTypes())
        if (!AddRecord(doc, kStreetsTable, {{"STREET", street.name}, {"ABBR", street.abbreviation}})) return false;
    for (const shell::DemoSuburb& suburb : shell::DemoSuburbs())
        if (!AddRecord(doc, kPostcodeTable, {{"SUBURB", suburb.name}, {"POSTCODE", suburb.postcode}, {"STATE", "WA"}}))
            return false;
    for (const shell::DemoScale& scale : shell::DemoScales()) {
        Values values;
        for (const auto& [field, text] : scale.values) values.emplace_back(field, CString(text));
        if (!WriteScale(doc, scale.table, values)) return false;
    }
    return true;
}

// The demo's firm and another agent, its one user and one settlement file, opened today
// and due to settle in four weeks; the file is written as the New File sheet writes one.
// No money is entered: the trust account starts empty.
bool AddDemoContent(CSettlementDoc& doc, const shell::DemoFileWriter& writeFile) {
    if (!SetFirm(doc, "DEMO") ||
        !AddDemoLetters(doc, TemplateFolder(doc)) ||
        !AddRecord(doc, kCompanyTable, {{"CODE", "DEMO"}, {"NAME", "Demo Settlements"}, {"ADD1", "1 St Georges Tce"},
                                        {"ADD2", "Perth WA 6000"}, {"TEL", "08 9000 0000"}, {"CLASS", "S"}}) ||
        !AddRecord(doc, kCompanyTable, {{"CODE", "OTHERS"}, {"NAME", "Other Settlements"}, {"ADD1", "5 Beaufort St"},
                                        {"ADD2", "Perth WA 6000"}, {"TEL", "08 9111 1111"}, {"CLASS", "S"}}) ||
        !AddRecord(doc, kUsersTable, {{"USERNAME", "ADMIN"}, {"USERFULL", "Office Administrator"},
                                      {"USERGREET", "Welcome"}}) ||
        // The status record, as the administration program leaves it: the maintenance stamps
        // its last run there and will not run without it.
        !AddRecord(doc, kUsersTable, {{"USERNAME", "**********"}, {"USERDAON", TimeToDbfDate(win::nowSeconds())},
                                      {"USERTION", "00:00:00"}, {"USERCONSNO", "0"}}) ||
        !AddDemoLists(doc))
        return false;
    doc.SetFirmCode("DEMO");
    doc.SetUserName("ADMIN");
    // Logged on as ADMIN: the file made current is recorded as the user's (USERJOBNO).
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return false;
    DATA4* t = users.get();
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        if (FieldTextTrimmed(t, "USERNAME") == "ADMIN") doc.m_logonUserRecord = doc.m_ownUserRecord = d4recNo(t);
    users.Close();
    return doc.m_logonUserRecord != 0 && writeFile && !writeFile(doc).IsEmpty();
}

// The key number as typed: plain decimal digits, 0 to 32767.
bool ReadAccessKey(const std::string& text, unsigned& key) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    key = unsigned(std::stoul(text));
    return key <= 32767;
}

int PrintAccessCode(const std::string& keyText, const std::string& officeGiven) {
    unsigned key = 0;
    if (!ReadAccessKey(keyText, key)) {
        std::fprintf(stderr, "NorvaSetup: the key number must be a whole number from 0 to 32767\n");
        return 2;
    }
    CString drive;
    if (!officeGiven.empty()) {
        std::error_code ec;
        drive = win::fromNativePath(std::filesystem::absolute(officeGiven, ec).lexically_normal().string()).c_str();
    } else {
        drive = ReadSettingString("Settings", "NetworkDrive", "");
    }
    CSettlementDoc doc;
    doc.m_dataBaseDir = CollapseBackslashes(drive + "\\data");
    if (drive.IsEmpty() || !FileExists(doc.GetDataBaseDir() + "\\" + TableCatalog[kSetupTable])) {
        std::fprintf(stderr, "NorvaSetup: there is no office to answer for (use --office FOLDER)\n");
        return 1;
    }
    std::optional<unsigned> code = TrustAccessCode(doc, key);
    if (!code) {
        std::fprintf(stderr, "NorvaSetup: the office's key file cannot be read\n");
        return 1;
    }
    std::printf("%u\n", *code);
    return 0;
}

}  // namespace

namespace shell {

bool InstallDemoOffice(CSettlementDoc& doc, const DemoFileWriter& writeFile) {
    // The file is written through the indexes its sheet keeps: build them first, and again
    // at the end over everything.
    return BuildNewOffice(doc) && FillPasswordKeys(doc) && IndexNewOffice(doc) && AddDemoContent(doc, writeFile) &&
           IndexNewOffice(doc);
}

int OfficeSetupMain(int argc, char** argv, const DemoFileWriter& writeFile) {
    const char* home = std::getenv("HOME");
    std::string office = std::string(home && *home ? home : ".") + "/NorvaPlus/office";
    std::string officeGiven, accessKey;
    bool askCode = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--office" && i + 1 < argc) office = officeGiven = argv[++i];
        else if (std::string(argv[i]) == "--access-code" && i + 1 < argc) askCode = true, accessKey = argv[++i];
        else {
            std::fprintf(stderr, "usage: NorvaSetup [--office FOLDER] | --access-code KEY [--office FOLDER]\n");
            return 2;
        }
    }
    if (askCode) return PrintAccessCode(accessKey, officeGiven);
    SetMessageBoxHandler([](const CString& text, const CString&, UINT type) {
        std::fprintf(stderr, "NorvaSetup: %s\n", text.GetString());
        return (type & MB_TYPEMASK) == MB_YESNO || (type & MB_TYPEMASK) == MB_YESNOCANCEL ? IDYES : IDOK;
    });
    if (!ChooseMasterPassword()) return 1;

    std::error_code ec;
    std::filesystem::create_directories(office + "/data", ec);
    office = std::filesystem::absolute(office, ec).lexically_normal().string();
    CString drive = ReadSettingString("Settings", "NetworkDrive", "");
    if (drive.IsEmpty()) {
        drive = win::fromNativePath(office).c_str();
        WriteSettingString("Settings", "NetworkDrive", drive);
    }
    if (ReadSettingString("Settings", "ServerAddress", "").IsEmpty()) WriteSettingString("Settings", "ServerAddress", "LOCALHOST");

    CSettlementDoc doc;
    doc.m_networkDrive = drive;
    doc.m_dataBaseDir = CollapseBackslashes(drive + "\\data");
    doc.m_scratchFolder = CollapseBackslashes(drive + "\\scratch");
    doc.m_serverAddress = ReadSettingString("Settings", "ServerAddress", "LOCALHOST");
    doc.m_disconnected = 1;
    // An earlier installation may have left its stores readable by everyone.
    shell::TightenSecretFiles(doc);
    if (FileExists(doc.GetDataBaseDir() + "\\" + TableCatalog[kSetupTable])) {
        std::fprintf(stderr, "NorvaSetup: the office in %s is set up\n", win::toNativePath(doc.GetDataBaseDir().str()).c_str());
        return 0;
    }
    if (!InstallDemoOffice(doc, writeFile)) {
        std::fprintf(stderr, "NorvaSetup: the office could not be built\n");
        return 1;
    }
    std::fprintf(stderr, "NorvaSetup: the demo office is ready in %s\n"
                         "Log on as ADMIN with the master password.\n",
                 win::toNativePath(doc.GetDataBaseDir().str()).c_str());
    return 0;
}

}  // namespace shell
