// The steps after log-on on a test office: the daily roll-over gate (due, overdue, held by
// another session), the monthly system ledgers, automatic journal values, the backup
// reminder, the header PDFs kept in the setup record, and the print-process decision.
#include "core/settings.h"
#include "core/stored_secrets.h"
#include "platform/mail/mail.h"
#include "core/user_message.h"
#include "shell/startup/logon_steps.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using startuptest::ReadField;

// Builds the tables that the steps after log-on read, with the monthly work already marked as
// done, so that a test changes only what it is about. Tests then call Setup for the setup record
// and run PrepareWorkingDay with services that count their calls instead of doing the work.
class WorkingDay : public ::testing::Test {
protected:
    void SetUp() override {
        // A Monday. The dates, day counts and month names expected in these tests hang on this
        // moment, so changing it means reworking the case tables.
        office.clock.setLocal(2014, 2, 3, 9, 0, 0);
        auto fields = startuptest::SetupFields();
        for (coretest::TestField f : std::vector<coretest::TestField>{
                 {"LETTERTXT", 'C', 200}, {"DOLA", 'C', 10}, {"AUSTPOST", 'N', 4}, {"PDFENABLED", 'L', 1},
                 {"SAVEDOCS", 'L', 1}, {"BACKUP_DAT", 'D', 8}, {"LETTERPDF", 'M', 10}, {"FAXPDF", 'M', 10},
                 {"STATEPDF", 'M', 10}})
            fields.push_back(f);
        // Kept so that Setup can build the table again, and so that a test can widen or add fields
        // before it calls Setup.
        setupFields = fields;
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, fields));
        ASSERT_TRUE(office.MakeCatalogTable(kDiaryTable, {{"User", 'N', 3}, {"Date", 'D', 8}, {"Notes", 'M', 10}}));
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\diary.dbf");
        // The entry of null pointers ends the list; i4create reads tags until it meets one.
        TAG4INFO tags[] = {{"DATE_TAG", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        i4create(t, office.dataDir + "\\diary.mdx", tags);
        d4close(t);
        ASSERT_TRUE(office.MakeCatalogTable(kCompanyTable, {{"CODE", 'C', 6}, {"Name", 'C', 40}, {"TEL", 'C', 20}}));
        // The code matches the firm code given to the session below. Through it the firm name
        // "Alpha Settlements" is found.
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\company.dbf", {{"CODE", "ABC"}, {"Name", "Alpha Settlements"}, {"TEL", "9000 0000"}}));
        t = d4open(office.Builder(), office.dataDir + "\\company.dbf");
        TAG4INFO codeTag[] = {{"CODE_TAG", "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        i4create(t, office.dataDir + "\\company.mdx", codeTag);
        d4close(t);
        ASSERT_TRUE(office.MakeCatalogTable(18, {{"Taxcode", 'C', 2}, {"TAXNAME", 'C', 20}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\taxcodes.dbf", {{"Taxcode", "G"}, {"TAXNAME", "GST"}}));
        ASSERT_TRUE(office.MakeCatalogTable(50, {{"BankSetup", 'L', 1}, {"AUTOCREATE", 'L', 1}, {"AUTOLAST", 'N', 2}}));
        // The 2 is the clock's month, February, so the copying of monthly ledgers has nothing to
        // do unless a test replaces this table.
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\trustadb\\trustacc.dbf", {{"AUTOLAST", "2"}}));
        doc = office.NewSession();
        doc->m_firmCode = "ABC";
        doc->m_machineName = "PC1";
        doc->SetPrintServer("SERVER");
        // The lambdas capture the fixture, which owns the services and so outlives them. The
        // second reads printStartWorks when called, so a test can still change the outcome after
        // SetUp.
        services.processDailyAgenda = [this] {
            ++agendaRuns;
            return true;
        };
        services.startPrintServer = [this] {
            ++printStarts;
            return printStartWorks;
        };
    }
    // Gives each case a setup table with a single record, so that nothing written by the case
    // before is left. Fields not named in the values stay blank.
    void Setup(const std::vector<std::pair<const char*, CString>>& values) {
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, setupFields));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", values));
    }

    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::CloseRecorder closes;
    std::unique_ptr<CSettlementDoc> doc;
    shell::DayServices services;
    std::vector<coretest::TestField> setupFields;
    int agendaRuns = 0;
    int printStarts = 0;
    bool printStartWorks = true;
};

// A reference is two digits each of year, month and number: 2013, 12, 99 gives "131299". A journal
// value loses its year and month when a number follows them, with or without a separator, so
// "140199" gives "99", while "1401" alone stays whole.
TEST(WorkingDayRules, LedgerReferencesAndJournalValues) {
    EXPECT_EQ(shell::SystemLedgerReference(2014, 2, 1), CString("140201"));
    EXPECT_EQ(shell::SystemLedgerReference(2013, 12, 99), CString("131299"));
    struct Case {
        const char* stored;
        const char* value;
    } cases[] = {{"1401 99", "99"}, {"1401/99", "99"}, {"140199", "99"}, {"99", "99"}, {"_12_", "12"}, {"1401", "1401"}};
    for (const Case& c : cases) EXPECT_EQ(shell::AutoJournalValue(c.stored), CString(c.value)) << c.stored;
}

// Counted from 3 February, 31 January is three days back and rolls over silently, while 30 January
// is four days back and asks first. An empty date asks too. Answering no closes the program and
// leaves the stored date alone.
TEST_F(WorkingDay, RollOverRunsOnceADayAndAsksWhenOverdue) {
    struct Case {
        const char* lastDate;
        bool asked;
        int answer;
        bool goesOn;
    } cases[] = {
        {"20140202", false, 0, true},     {"20140131", false, 0, true},  {"20140130", true, IDYES, true},
        {"20140129", true, IDNO, false},  {"", true, IDYES, true},       {"20140203", false, 0, true},
    };
    for (const Case& c : cases) {
        Setup({{"LastDate", c.lastDate}});
        boxes.Clear();
        closes.count = 0;
        agendaRuns = 0;
        // The answer has to be queued before the call that shows the box.
        if (c.asked) boxes.Answer(c.answer);
        EXPECT_EQ(shell::PrepareWorkingDay(*doc, services), c.goesOn) << c.lastDate;
        std::vector<CString> texts = boxes.Texts();
        // The test for an empty list comes first, because the silent cases have no first text to
        // look at.
        bool asked = !texts.empty() && texts[0].Find("The Daily Agenda has not been rolled over for 3 days or more!!") == 0;
        EXPECT_EQ(asked, c.asked) << c.lastDate;
        if (asked) EXPECT_NE(texts[0].Find("Monday, February 03, 2014"), -1) << texts[0].str();
        // With today's date stored the agenda is not run again, yet the start-up goes on. An empty
        // date counts as due.
        bool due = CString(c.lastDate) != "20140203";
        EXPECT_EQ(agendaRuns, c.goesOn && due ? 1 : 0) << c.lastDate;
        // Going on always leaves today's date in the record; a refusal leaves the old one, so the
        // next start asks again.
        EXPECT_EQ(ReadField(office, "setup.dbf", "LastDate"), c.goesOn ? CString("20140203") : CString(c.lastDate));
        EXPECT_EQ(closes.count, c.goesOn ? 0 : 1);
    }
}

// A second handle locks the whole table, as another session would during its own roll-over. The
// call must still succeed and carry out the later steps, shown by the firm name and tax codes,
// without running the agenda, moving the date or showing a box.
TEST_F(WorkingDay, RollOverIsLeftToTheSessionHoldingTheSetupLock) {
    Setup({{"LastDate", "20140202"}});
    DATA4* other = d4open(office.Builder(), office.dataDir + "\\setup.dbf");
    ASSERT_EQ(d4lockAll(other), 0);
    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    d4close(other);
    EXPECT_EQ(agendaRuns, 0);
    EXPECT_EQ(doc->GetFirmName(), CString("Alpha Settlements"));
    // The name starts in the fifth column, after the code and its padding.
    EXPECT_EQ(doc->m_taxCodes, std::vector<CString>{"G   GST"});
    EXPECT_EQ(ReadField(office, "setup.dbf", "LastDate"), CString("20140202"));
    EXPECT_TRUE(boxes.Texts().empty());
}

// Of four January ledgers two are copied. 140101 and 140199 become 140201 and 140299; 140131 is a
// system ledger but stays behind, and 140102 has no system flag. That makes six records.
TEST_F(WorkingDay, SystemLedgersOfLastMonthAreCopiedOnce) {
    Setup({{"LastDate", "20140203"}});
    // Replaces the fixture's table. AUTOLAST 1 says that January was the last month done, so
    // February is due.
    ASSERT_TRUE(office.MakeCatalogTable(50, {{"BankSetup", 'L', 1}, {"AUTOCREATE", 'L', 1}, {"AUTOLAST", 'N', 2}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\trustadb\\trustacc.dbf", {{"AUTOCREATE", "T"}, {"AUTOLAST", "1"}, {"BankSetup", "T"}}));
    ASSERT_TRUE(office.MakeCatalogTable(kLedgersTable, {{"REFNUM", 'C', 9}, {"PROPADD", 'C', 60}, {"VENDOR", 'C', 60},
                                                        {"PURCHASER", 'C', 60}, {"OPENDATE", 'D', 8}, {"LASTDATE", 'D', 8},
                                                        {"TRANSTOT", 'N', 5}, {"CLOSINGBAL", 'N', 12, 2},
                                                        {"SYSTEMFLAG", 'L', 1}}));
    const CString ledgers = office.dataDir + "\\trustadb\\ledgers.dbf";
    ASSERT_TRUE(office.AppendRow(ledgers, {{"REFNUM", "140101"}, {"PROPADD", "Trust Fees Jan.14"}, {"SYSTEMFLAG", "T"}}));
    ASSERT_TRUE(office.AppendRow(ledgers, {{"REFNUM", "140131"}, {"PROPADD", "Other Jan.14"}, {"SYSTEMFLAG", "T"}}));
    ASSERT_TRUE(office.AppendRow(ledgers, {{"REFNUM", "140102"}, {"PROPADD", "A client file"}}));
    ASSERT_TRUE(office.AppendRow(ledgers, {{"REFNUM", "140199"}, {"PROPADD", "Suspense Jan.14"}, {"SYSTEMFLAG", "T"}}));
    // The index is made after the rows are added, so it covers all four, and the table is closed
    // again before the steps open it.
    DATA4* t = d4open(office.Builder(), ledgers);
    TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(t, office.dataDir + IndexCatalog[24].indexFile, tags), nullptr);
    d4close(t);
    ASSERT_TRUE(office.MakeCatalogTable(78, {{"EVENMONTH", 'C', 10}, {"ODDMONTH", 'C', 10}, {"DISBLEDGER", 'C', 10}}));
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\AutoJOpt.dbf", {{"EVENMONTH", "1401/99"}, {"ODDMONTH", "12"}}));

    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    EXPECT_EQ(startuptest::RecordCount(office, "trustadb\\ledgers.dbf"), 6);
    EXPECT_EQ(ReadField(office, "trustadb\\ledgers.dbf", "REFNUM", 5), CString("140201"));
    // The month inside the text moves on as well, from Jan.14 to Feb.14. VENDOR receives the same
    // text, although the January record had none.
    EXPECT_EQ(ReadField(office, "trustadb\\ledgers.dbf", "PROPADD", 5), CString("Trust Fees Feb.14"));
    EXPECT_EQ(ReadField(office, "trustadb\\ledgers.dbf", "VENDOR", 5), CString("Trust Fees Feb.14"));
    EXPECT_EQ(ReadField(office, "trustadb\\ledgers.dbf", "OPENDATE", 5), CString("20140203"));
    EXPECT_EQ(ReadField(office, "trustadb\\ledgers.dbf", "REFNUM", 6), CString("140299"));
    // This step from 1 to 2 marks February as done, so the second run below adds no records.
    EXPECT_EQ(ReadField(office, "trustadb\\trustacc.dbf", "AUTOLAST"), CString("2"));
    EXPECT_EQ(ReadField(office, "AutoJOpt.dbf", "EVENMONTH"), CString("99"));
    EXPECT_EQ(ReadField(office, "AutoJOpt.dbf", "ODDMONTH"), CString("12"));
    EXPECT_EQ(doc->m_bankSetup, 1);

    // The same month again creates nothing.
    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    EXPECT_EQ(startuptest::RecordCount(office, "trustadb\\ledgers.dbf"), 6);
}

TEST_F(WorkingDay, TheSetupsSmtpDetailsBecomeTheMailLayersServer) {
    // The protected form of a password is longer than its plain text and must fit the field whole,
    // or it could not be turned back.
    for (coretest::TestField& f : setupFields)
        if (CString(f.name) == "SEC3DRAFT") f.len = 160;
    setupFields.push_back({"SEC2BIN", 'C', 10});
    CString stored;
    // The \xE4 puts a byte outside ASCII into the password, which must come back unchanged from
    // the protected form. The space in it must survive too.
    ASSERT_TRUE(ProtectStoredSecret(*doc, "p\xE4ss word", stored));
    Setup({{"LastDate", "20140203"}, {"SEC1DRAFT", "smtp.office.example"}, {"SEC2BIN", "465"},
           {"SEC2DRAFT", "office@alpha.example"}, {"SEC3DRAFT", stored}});
    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    mail::OutgoingServer server = mail::outgoingServer();
    EXPECT_EQ(server.host, "smtp.office.example");
    EXPECT_EQ(server.port, 465);
    EXPECT_EQ(server.user, "office@alpha.example");
    EXPECT_EQ(server.password, "p\xE4ss word");
    EXPECT_EQ(server.sender, "office@alpha.example");

    // Leftover printer names and a password not in protected form are nothing.
    Setup({{"LastDate", "20140203"}, {"SEC1DRAFT", "HP LaserJet 4MP Plus"}, {"SEC2DRAFT", "mailer"},
           {"SEC3DRAFT", "clear-text"}});
    // The same session is used again, so the address from the first run is cleared before the
    // second.
    doc->SetFirmEmail("");
    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    server = mail::outgoingServer();
    // A name with spaces is not taken as a host, and the port stays 0 with it. The user name is
    // still passed on, but the unprotected password is dropped.
    EXPECT_EQ(server.host, "");
    EXPECT_EQ(server.port, 0);
    EXPECT_EQ(server.user, "mailer");
    EXPECT_EQ(server.password, "");
    Setup({{"LastDate", "20140203"}, {"SEC1DRAFT", "Draft One"}});
    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    EXPECT_EQ(mail::outgoingServer().host, "");
    // The mail layer's server is shared by the whole process, so it is emptied here to keep it out
    // of later tests.
    mail::setOutgoingServer({});
}

// On 3 February a backup of the 1st is two days old and brings the reminder; one of the 2nd does
// not. Configuration 0 or an empty date also means no reminder. The server address decides only
// the closing sentence: do the backup, or tell someone who can.
TEST_F(WorkingDay, BackupReminderAfterTwoDays) {
    struct Case {
        const char* backup;
        int configuration;
        const char* server;
        const char* text;  // "" for none
    } cases[] = {
        {"20140201", 1, "LOCALHOST",
         "You have not performed a backup since 01/02/2014 (2 days ago).\n\nIt is important that you do one every "
         "day.\n\nPlease do a backup.\n"},
        {"20140201", 1, "server01",
         "You have not performed a backup since 01/02/2014 (2 days ago).\n\nIt is important that you do one every "
         "day.\n\nPlease advise the licensee or system administrator that a backup is required.\n"},
        {"20140201", 0, "LOCALHOST", ""},
        {"20140202", 1, "LOCALHOST", ""},
        {"", 1, "LOCALHOST", ""},
    };
    for (const Case& c : cases) {
        Setup({{"LastDate", "20140203"}, {"BACKUP_DAT", c.backup}});
        doc->UserRights.UserConfiguration = WORD(c.configuration);
        doc->m_serverAddress = c.server;
        boxes.Clear();
        EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
        std::vector<CString> texts = boxes.Texts();
        if (c.text[0] == 0)
            EXPECT_TRUE(texts.empty()) << c.backup << " " << c.configuration;
        else
            EXPECT_EQ(texts, std::vector<CString>{c.text});
    }
}

// The three headers take different paths. The letter is found in the program folder under the firm
// code and copied into the record, the fax is already in the record, and the statement is in
// neither place, so its path stays empty. Both PDFs that exist end up in the scratch folder.
TEST_F(WorkingDay, HeaderPdfFromTheProgramFolderIsKeptInTheSetupRecord) {
    Setup({{"LastDate", "20140203"}, {"FAXPDF", "%PDF fax"}});
    doc->m_programFolder = "T:\\program";
    std::filesystem::create_directories(office.Native("T:\\program"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the steps look for it.
    std::ofstream(office.Native("T:\\program\\ABC-letterheader.pdf"), std::ios::binary) << "%PDF letter";
    EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
    EXPECT_EQ(ReadField(office, "setup.dbf", "LETTERPDF"), CString("%PDF letter"));
    // A missing file reads as an empty string, so the comparison fails with a clear difference.
    auto read = [&](const char* name) {
        std::ifstream in(office.Native(office.scratchDir + "\\" + name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read("ABC-letterheader.pdf"), "%PDF letter");
    EXPECT_EQ(read("ABC-faxheader.pdf"), "%PDF fax");
    EXPECT_FALSE(doc->GetLetterHeaderPdf().IsEmpty());
    EXPECT_FALSE(doc->GetFaxHeaderPdf().IsEmpty());
    EXPECT_TRUE(doc->GetStatementHeaderPdf().IsEmpty());
}

// The print process is started only if the machine is the print server and the session is its
// console. In the other two cases the session is put in workstation mode. A failed start shows a
// message but does not switch the mode or stop the day.
TEST_F(WorkingDay, PrintProcessOnlyOnThePrintServersConsole) {
    struct Case {
        const char* machine;
        const char* session;
        bool works;
        int starts;
        int workstationMode;
        bool message;
    } cases[] = {{"SERVER", "CONSOLE", true, 1, 0, false}, {"SERVER", "CONSOLE", false, 1, 0, true},
                 {"SERVER", "RDP-TCP", true, 0, 1, false},  {"PC1", "CONSOLE", true, 0, 1, false}};
    for (const Case& c : cases) {
        Setup({{"LastDate", "20140203"}});
        // A new session for each case, so the mode set by one case is not carried into the next.
        doc = office.NewSession();
        doc->m_machineName = c.machine;
        doc->SetPrintServer("SERVER");
        doc->SetSessionName(c.session);
        printStarts = 0;
        printStartWorks = c.works;
        boxes.Clear();
        EXPECT_TRUE(shell::PrepareWorkingDay(*doc, services));
        EXPECT_EQ(printStarts, c.starts) << c.machine << c.session;
        EXPECT_EQ(doc->m_workstationMode, c.workstationMode) << c.machine << c.session;
        EXPECT_EQ(!boxes.Texts().empty(), c.message) << c.machine << c.session;
    }
}

}  // namespace
