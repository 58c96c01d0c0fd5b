// A new file's records written in one transaction on a test office: one each in props,
// conds, rates, balance and ledgers with their starting values, the title-search requests
// by plan kind, the notes, the passwords drawn from the passwords table.
#include "core/schema.h"
#include "core/starting_tables.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "file/settlement_file_records.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Drives the writing of a new file's records against freshly made tables, then reads them back and
// compares them field by field. Entries() and Context() supply the input; Write() opens the
// tables, reads the settings, draws the passwords and appends inside one transaction; Records()
// reopens a table afterwards and returns its rows as maps from field name to text. The expected
// dates and times rest on the clock fixed in SetUp(). The last test needs no office: it holds the
// props field list against the schema and the starting tables.
constexpr int kSettmiscTable = 10;
// Like kPropsTable and the others, these numbers index TableCatalog, whose entry Path() uses as
// the file name, so they have to follow any renumbering of the catalog.
constexpr int kTrustaccTable = 50;
constexpr int kPasswordsTable = 87;

using Record = std::map<std::string, std::string>;

// Builds just the tables the tests use, not a whole office. They start without rows, so a test
// that wants settings or passwords appends them itself before calling Write().
class NewFileRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // This moment comes back in the records as OPENDATE 20140815 and TIME_REQ 10:20:30.
        office.clock.setLocal(2014, 8, 15, 10, 20, 30);
        std::vector<coretest::TestField> props;
        // Props takes its layout from the list that the last test checks, while the tables below
        // are spelled out by hand. A field looked up with at() has to be in its table's list, or
        // the lookup throws.
        for (const SettlementFileRecords::Field& f : SettlementFileRecords::PropsFields())
            props.push_back({f.name, f.type, f.width, f.decimals});
        ASSERT_TRUE(office.MakeCatalogTable(kPropsTable, props));
        ASSERT_TRUE(office.MakeCatalogTable(kCondsTable, {{"REFNUM", 'C', 9}, {"OWNER30JUN", 'C', 69}, {"OWNER30JUO", 'L', 1},
                                                          {"PURCHOCCUP", 'L', 1}, {"PROPUSAGE", 'C', 1}, {"COSTSDISB", 'L', 1},
                                                          {"LTAXADJUST", 'L', 1}, {"WATERCALC", 'N', 2}}));
        ASSERT_TRUE(office.MakeCatalogTable(kRatesTable, {{"REFNUM", 'C', 9}, {"B_TAXAREA", 'N', 2}, {"A_TAXAREA", 'N', 2},
                                                          {"WAEXCALC", 'C', 1}, {"STRAENQVP", 'C', 1}, {"STRALOTENT", 'N', 10},
                                                          {"STRATOTENT", 'N', 10}, {"AGENTSFLAG", 'L', 1}, {"WAWACUR", 'N', 12, 2}}));
        ASSERT_TRUE(office.MakeCatalogTable(kBalanceTable, {{"REFNUM", 'C', 9}, {"CHEQTOTAL", 'N', 12, 2}}));
        ASSERT_TRUE(office.MakeCatalogTable(kLedgersTable, {{"REFNUM", 'C', 9}, {"PROPADD", 'C', 69}, {"VENDOR", 'C', 69},
                                                            {"PURCHASER", 'C', 69}, {"OPENDATE", 'D', 8}, {"OPENINGBAL", 'N', 12, 2},
                                                            {"TRANSTOT", 'N', 12, 2}, {"LASTDATE", 'D', 8}, {"CLOSINGBAL", 'N', 12, 2},
                                                            {"SYSTEMFLAG", 'L', 1}}));
        // There is no REFNUM column here; the file's reference reaches this table as the tail of
        // ORDERED_BY.
        ASSERT_TRUE(office.MakeCatalogTable(kSearchTable, {{"ORDERED_BY", 'C', 20}, {"CODE", 'C', 6}, {"DATE_REQ", 'D', 8},
                                                           {"TIME_REQ", 'C', 8}, {"WANT_FAX", 'L', 1}, {"URGENT", 'L', 1},
                                                           {"NUMBER", 'C', 45}, {"NUMBERFLAG", 'L', 1}, {"ADDRESS", 'C', 69},
                                                           {"OWNER", 'C', 69}, {"MODE", 'C', 1}, {"LINE1", 'C', 100}}));
        ASSERT_TRUE(office.MakeCatalogTable(kSettmiscTable, {{"RATERETE", 'L', 1}, {"RATELTAXAD", 'L', 1}}));
        ASSERT_TRUE(office.MakeCatalogTable(kTrustaccTable, {{"REGOONSTAT", 'L', 1}}));
        ASSERT_TRUE(office.MakeCatalogTable(kPasswordsTable, {{"KEY", 'C', 8}}));
    }

    // Has to name the folder in which the fixture creates its catalog tables, because both the
    // rows added by the tests and those read by Records() are reached through it.
    static CString Path(int table) { return CString("T:\\data\\") + TableCatalog[table]; }

    // Every record of a table, each field's text trimmed (a memo's whole text).
    std::vector<Record> Records(int table) {
        std::vector<Record> out;
        DATA4* d = d4open(office.Builder(), Path(table));
        EXPECT_NE(d, nullptr);
        if (!d) return out;
        // No tag is selected, so the rows come in record order, and deleted rows are not filtered
        // out.
        for (int rc = d4top(d); rc == r4success && !d4eof(d); rc = d4skip(d, 1)) {
            Record r;
            for (short j = 1; j <= d4numFields(d); ++j) {
                FIELD4* f = d4fieldJ(d, j);
                // The text is copied at once because f4str() returns a buffer that its next call
                // reuses. A memo is taken by its length.
                std::string text = f4type(f) == 'M' ? std::string(f4memoPtr(f), f4memoLen(f)) : std::string(f4str(f));
                // For an all-blank field find_last_not_of() gives npos, and npos + 1 is 0, so the
                // whole text goes and the result is empty.
                if (f4type(f) != 'M') text.erase(text.find_last_not_of(' ') + 1);
                // Numbers are stored right-aligned: a WATERCALC of width 2 holds " 1" and becomes
                // "1". A number left blank is already empty here, which keeps it apart from a
                // written zero such as "0.00".
                if (f4type(f) == 'N') text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
                std::string name = f4name(f);
                // Keys are upper case whatever case the table reports, so the tests can look up a
                // field by one spelling.
                for (char& ch : name) ch = char(std::toupper((unsigned char)ch));
                r[name] = text;
            }
            out.push_back(r);
        }
        d4close(d);
        return out;
    }

    // The texts show which entry lands in which field: altRef comes back as OLDREFNUM, and
    // repCompany as FROMCOMP, P_REALCOMP and the search request's CODE. Survey mode 2 comes back
    // as plan letter D.
    NewFileEntries Entries() {
        NewFileEntries e;
        e.reference = "2014/0458";
        e.altRef = "OLD-17";
        e.postcode = 6000;
        e.conveyancer = "MARY";
        e.conveyancerFullName = "Mary Smith";
        e.propertyAddress = "12 Hay Street, Perth";
        e.sellers = "J & M Seller";
        e.buyers = "K Buyer";
        e.lotNumber = "12";
        e.surveyMode = 2;
        e.volumeFolio = "1234/567";
        e.repName = "Rob Rep";
        e.repReference = "RR/99";
        e.repCode = "ROB";
        e.repCompany = "AGENT1";
        // 280 characters are more than the 254 of a classic xBase character field, so a shortened
        // comment would show.
        e.comments = std::string(280, 'c').c_str();
        e.orderSearches = true;
        return e;
    }

    // Opens the tables, writes the new file in one transaction and commits it.
    int Write(const NewFileEntries& e, NewFileContext c) {
        std::vector<DATA4*> open;
        auto table = [&](int number) {
            // Starts null so that the closing loop can pass over a table that did not open.
            // OpenTable() reports success as 1.
            DATA4* d = nullptr;
            EXPECT_EQ(OpenTable(*doc, &d, number, 0), 1) << number;
            open.push_back(d);
            return d;
        };
        NewFileTables t;
        t.props = table(kPropsTable);
        t.conds = table(kCondsTable);
        t.rates = table(kRatesTable);
        t.balance = table(kBalanceTable);
        t.ledgers = table(kLedgersTable);
        t.search = table(kSearchTable);
        DATA4* settmisc = table(kSettmiscTable);
        DATA4* trustacc = table(kTrustaccTable);
        DATA4* passwords = table(kPasswordsTable);
        // Settings and passwords are read before the transaction starts, so it spans the appends
        // alone. They are filled into c, which is a copy, so the caller's context stays as it was.
        ReadNewFileSettings(trustacc, settmisc, c);
        DrawFilePasswords(passwords, c.buyerPassword, c.sellerPassword);
        EXPECT_EQ(code4tranStart(doc->m_engine), 0);
        const int rc = AppendNewFileRecords(t, e, c);
        // A result other than 0 undoes whatever was already appended. Either way the transaction
        // has ended before the tables are closed below.
        EXPECT_EQ(rc == 0 ? code4tranCommit(doc->m_engine) : code4tranRollback(doc->m_engine), 0);
        for (DATA4* d : open)
            if (d) d4close(d);
        return rc;
    }

    // DEMO comes back as V_SETTCOMP and P_SETTCOMP. It also decides whether a representative
    // belongs to the firm itself, which the test without searches checks by giving repCompany the
    // same code.
    NewFileContext Context() {
        NewFileContext c;
        c.firmCode = "DEMO";
        c.userName = "MARY";
        return c;
    }

    // Members are built in this order and destroyed in reverse. The session comes from the office,
    // so the office has to be declared first and outlive it.
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
};

TEST_F(NewFileRecords, OneRecordPerTableWithTheStartingValues) {
    // The two settings are opposites, so COSTSDISB T and LTAXADJUST F further down also show that
    // neither was taken for the other.
    ASSERT_TRUE(office.AppendRow(Path(kSettmiscTable), {{"RATERETE", "T"}, {"RATELTAXAD", "F"}}));
    ASSERT_TRUE(office.AppendRow(Path(kTrustaccTable), {{"REGOONSTAT", "T"}}));
    for (const char* key : {"K1AAAAAA", "K2BBBBBB", "K3CCCCCC"}) ASSERT_TRUE(office.AppendRow(Path(kPasswordsTable), {{"KEY", key}}));
    const NewFileEntries e = Entries();
    ASSERT_EQ(Write(e, Context()), 0);

    // The search table is left out because its number of rows depends on the plan kind.
    for (int table : {kPropsTable, kCondsTable, kRatesTable, kBalanceTable, kLedgersTable}) {
        const std::vector<Record> records = Records(table);
        ASSERT_EQ(records.size(), 1u) << TableCatalog[table];
        EXPECT_EQ(records[0].at("REFNUM"), "2014/0458") << TableCatalog[table];
    }
    Record p = Records(kPropsTable)[0];
    const Record expected = {
        {"OLDREFNUM", "OLD-17"}, {"POSTCODE", "6000"},     {"CONVEY", "MARY"},         {"STATUS", "U"},
        {"INACTIVE", "F"},       {"OPENDATE", "20140815"}, {"VENDC", "N"},             {"PURCHC", "N"},
        {"PURCHFHB", "F"},       {"LOTNO", "12"},          {"MODE", "D"},              {"STRATA", "F"},
        {"FEEWITHGST", "T"},     {"REGOINCGST", "T"},      {"STRATACNEW", "T"},        {"NONS147", "F"},
        {"PFLAGS", "2"},         {"V_REALPERC", "50.00"},  {"P_REALPERC", "50.00"},    {"V_SETTREFN", "2014/0458"},
        {"P_SETTREFN", "2014/0458"}, {"V_SETTNAME", "Mary Smith"}, {"P_SETTNAME", "Mary Smith"},
        {"V_SETTCOMP", "DEMO"},  {"P_SETTCOMP", "DEMO"},   {"FROMCOMP", "AGENT1"},     {"V_REALNAME", "Rob Rep"},
        {"P_REALCOMP", "AGENT1"}, {"V_REALREFN", "RR/99"}, {"P_REALCODE", "ROB"},      {"FILETYPE", "0"},
        {"ARCHFLAG", "F"},       {"BPAYBUYER", ""},        {"VOLFOLNUM", "1234/567"},
    };
    // at() throws for a field the table lacks, so a missing field fails the test instead of
    // passing as empty.
    for (const auto& [name, value] : expected) EXPECT_EQ(p.at(name), value) << name;
    EXPECT_EQ(p.at("COMMENTS").size(), 280u) << "a long comment is kept whole";
    // Which key is drawn is not fixed, so each of the three is accepted for either field, and the
    // two fields may hold the same one.
    for (const char* name : {"PURCHPASS", "VENDPASS"}) {
        const std::string pass = p.at(name);
        EXPECT_TRUE(pass == "K1AAAAAA" || pass == "K2BBBBBB" || pass == "K3CCCCCC") << name << " " << pass;
    }
    const std::string notes = p.at("NOTES");
    EXPECT_NE(notes.find("File Opened"), std::string::npos);
    EXPECT_NE(notes.find("Title Searches Ordered"), std::string::npos);
    EXPECT_LT(notes.find("File Opened"), notes.find("Title Searches Ordered"));

    const Record c = Records(kCondsTable)[0];
    const Record conds = {{"OWNER30JUN", "J & M Seller"}, {"OWNER30JUO", "T"}, {"PURCHOCCUP", "F"}, {"PROPUSAGE", "S"},
                          {"COSTSDISB", "T"}, {"LTAXADJUST", "F"}, {"WATERCALC", "1"}};
    for (const auto& [name, value] : conds) EXPECT_EQ(c.at(name), value) << name;
    const Record r = Records(kRatesTable)[0];
    // WAWACUR is expected blank, not zero, and so is CHEQTOTAL below, whereas the ledger amounts
    // are written as 0.00.
    const Record rates = {{"B_TAXAREA", "1"}, {"A_TAXAREA", "1"}, {"WAEXCALC", "D"}, {"STRAENQVP", "P"},
                          {"STRALOTENT", "1"}, {"STRATOTENT", "1"}, {"AGENTSFLAG", "T"}, {"WAWACUR", ""}};
    for (const auto& [name, value] : rates) EXPECT_EQ(r.at(name), value) << name;
    const Record l = Records(kLedgersTable)[0];
    const Record ledger = {{"PROPADD", "12 Hay Street, Perth"}, {"VENDOR", "J & M Seller"}, {"PURCHASER", "K Buyer"},
                           {"OPENDATE", "20140815"}, {"LASTDATE", "20140815"}, {"OPENINGBAL", "0.00"},
                           {"TRANSTOT", "0.00"}, {"CLOSINGBAL", "0.00"}, {"SYSTEMFLAG", "F"}};
    for (const auto& [name, value] : ledger) EXPECT_EQ(l.at(name), value) << name;
    EXPECT_EQ(Records(kBalanceTable)[0].at("CHEQTOTAL"), "");

    const std::vector<Record> searches = Records(kSearchTable);
    ASSERT_EQ(searches.size(), 1u);
    // ORDERED_BY is 20 wide: the name padded to 11 characters, then the 9 of the reference.
    // NUMBERFLAG is T because a volume and folio were entered.
    const Record search = {{"ORDERED_BY", "MARY       2014/0458"}, {"CODE", "AGENT1"}, {"DATE_REQ", "20140815"},
                           {"TIME_REQ", "10:20:30"}, {"WANT_FAX", "F"}, {"URGENT", "F"}, {"NUMBER", "1234/567"},
                           {"NUMBERFLAG", "T"}, {"ADDRESS", "12 Hay Street, Perth"}, {"OWNER", "J & M Seller"},
                           {"MODE", "L"}, {"LINE1", "on Lot 12 Diagram"}};
    for (const auto& [name, value] : search) EXPECT_EQ(searches[0].at(name), value) << name;
    EXPECT_TRUE(boxes.boxes.empty());
}

// Modes 0 and 4 give two requests: L with the volume and folio, and S with survey number 4711. The
// other modes give L alone and leave 4711 out of the text, and mode -1 also drops the leading "on"
// and the plan name.
TEST_F(NewFileRecords, SearchRequestsByPlanKind) {
    // A volume and folio of just " / " is stored as typed, less its trailing blank, but counts as
    // not given, so its NUMBERFLAG is F like that of an empty entry.
    const struct {
        int surveyMode;
        const char* lot;
        const char* volumeFolio;
        std::vector<std::vector<std::string>> requests;  // MODE, LINE1 (read trimmed), NUMBER, NUMBERFLAG
    } cases[] = {
        {0, "12", "", {{"L", "on Lot 12 Strata Plan 4711", "", "F"}, {"S", "", "4711", "F"}}},
        {4, "", " / ", {{"L", "on  Survey-Strata Plan 4711", " /", "F"}, {"S", "", "4711", "F"}}},
        {1, "", "1/2", {{"L", "on  Plan", "1/2", "T"}}},
        {3, "7", "", {{"L", "on Lot 7 Deposited Plan", "", "F"}}},
        {-1, "7", "", {{"L", "Lot 7", "", "F"}}},
    };
    for (const auto& c : cases) {
        // Makes the tables again for each case, since rows left by the case before would upset the
        // count below. A failed ASSERT inside SetUp() leaves SetUp() but not this loop.
        SetUp();
        NewFileEntries e = Entries();
        e.surveyMode = c.surveyMode;
        e.lotNumber = c.lot;
        e.volumeFolio = c.volumeFolio;
        e.surveyNumber = "4711";
        ASSERT_EQ(Write(e, Context()), 0);
        const std::vector<Record> searches = Records(kSearchTable);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(searches.size(), c.requests.size()) << c.surveyMode;
        for (size_t i = 0; i < searches.size(); ++i) {
            EXPECT_EQ(searches[i].at("MODE"), c.requests[i][0]) << c.surveyMode;
            EXPECT_EQ(searches[i].at("LINE1"), c.requests[i][1]) << c.surveyMode;
            EXPECT_EQ(searches[i].at("NUMBER"), c.requests[i][2]) << c.surveyMode;
            EXPECT_EQ(searches[i].at("NUMBERFLAG"), c.requests[i][3]) << c.surveyMode;
        }
    }
    // The text itself keeps its blanks, before the field pads it.
    EXPECT_EQ(AllotmentDescription("", "P", ""), CString("on  Plan "));
    // Each part brings its own blank even when the next part is empty: no lot leaves two blanks
    // after "on", and no number leaves one at the end.
    EXPECT_EQ(AllotmentDescription("12", "D", ""), CString("on Lot 12 Diagram "));
    EXPECT_EQ(AllotmentDescription("12", "S", "4711"), CString("on Lot 12 Strata Plan 4711"));
}

// Also switches on three context flags, makes the representative's company the firm's own, and
// leaves the settings and passwords tables without rows, so the fallback values are checked in the
// same run.
TEST_F(NewFileRecords, WithoutSearchesNoRequestAndNoSearchNote) {
    NewFileEntries e = Entries();
    e.orderSearches = false;
    NewFileContext c = Context();
    c.namesGivenFirst = true;
    c.clientAccessFields = true;
    c.buyerOccupiesDefault = true;
    e.repCompany = "DEMO";
    e.surveyMode = 0;
    ASSERT_EQ(Write(e, c), 0);
    EXPECT_TRUE(Records(kSearchTable).empty());
    const Record p = Records(kPropsTable)[0];
    EXPECT_EQ(p.at("NOTES").find("Title Searches Ordered"), std::string::npos);
    EXPECT_NE(p.at("NOTES").find("File Opened"), std::string::npos);
    EXPECT_EQ(p.at("PFLAGS"), "6");
    EXPECT_EQ(p.at("STRATA"), "T");
    EXPECT_EQ(p.at("MODE"), "S");
    // Both codes hold the reference's digits, 20140458, between a leading digit and a final one.
    // The final digit agrees with the Luhn mod 10 rule: for 320140458 the digit sum is 37, which
    // takes 3 to reach 40; for 920140458 it is 40 already, hence 0.
    EXPECT_EQ(p.at("BPAYBUYER"), "9201404580");
    EXPECT_EQ(p.at("BPAYSELLER"), "3201404583");
    EXPECT_EQ(p.at("V_REALNAME"), "") << "the firm's own representative is nobody's agent";
    EXPECT_EQ(p.at("REGOINCGST"), "F") << "no trust account record";
    EXPECT_EQ(p.at("PURCHPASS"), "") << "an empty passwords table gives empty passwords";
    EXPECT_EQ(Records(kCondsTable)[0].at("PURCHOCCUP"), "T");
    // Without a settmisc record the setting counts as off; the first test had it on and expected
    // T.
    EXPECT_EQ(Records(kCondsTable)[0].at("COSTSDISB"), "F");
}

// The draw stays within the table: a short table never leads to a record that is not there.
TEST_F(NewFileRecords, PasswordsAreDrawnWithinTheTable) {
    for (const char* key : {"ONLY0001", "ONLY0002"}) ASSERT_TRUE(office.AppendRow(Path(kPasswordsTable), {{"KEY", key}}));
    DATA4* passwords = nullptr;
    ASSERT_EQ(OpenTable(*doc, &passwords, kPasswordsTable, 0), 1);
    std::map<CString, int> seen;
    // 64 rounds make 128 draws. If the picks are even and independent, the chance that one of the
    // two records never turns up is about 2 to the power of -127. An empty password would add a
    // third key and fail the size check.
    for (int i = 0; i < 64; ++i) {
        CString buyer, seller;
        DrawFilePasswords(passwords, buyer, seller);
        ++seen[buyer];
        ++seen[seller];
    }
    d4close(passwords);
    EXPECT_EQ(seen.size(), 2u) << "both records drawn, nothing else";
    EXPECT_TRUE(seen.count("ONLY0001") && seen.count("ONLY0002"));
    EXPECT_TRUE(boxes.boxes.empty());
}

// A new office lays down every field of the file record as this folder writes it: from the
// version list where it names the field, else from the starting tables.
TEST(PropsRecord, ANewOfficeHasEveryFieldOfTheFileRecord) {
    const SchemaStep* list = nullptr;
    // The loop runs to the end, so if several steps named the table, the last would be used.
    for (const SchemaStep& step : DatabaseSchema)
        if (step.table == kPropsTable) list = &step;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(StartingFieldsOf(kPropsTable), nullptr);
    for (const SettlementFileRecords::Field& f : SettlementFileRecords::PropsFields()) {
        // type doubles as the found marker, 0 meaning no match yet. A match in the version list
        // ends that search and keeps the starting tables from overriding it. A field in neither
        // place stays 0 and fails the comparison below.
        char type = 0;
        unsigned width = 0, decimals = 0;
        for (int i = 0; i < list->fieldCount && !type; ++i)
            if (strcasecmp(list->fields[i].name, f.name) == 0)
                type = list->fields[i].type, width = unsigned(list->fields[i].width), decimals = unsigned(list->fields[i].decimals);
        for (const StartingField& s : *StartingFieldsOf(kPropsTable))
            if (!type && strcasecmp(s.name, f.name) == 0) type = s.type, width = s.width, decimals = s.decimals;
        EXPECT_EQ(type, f.type) << f.name;
        EXPECT_EQ(width, f.width) << f.name;
        EXPECT_EQ(decimals, f.decimals) << f.name;
    }
}

}  // namespace
