// A new office built from an empty data folder: the starting tables, the start-up's own
// upgrade to version 79 with its one setup record, every index file, and a summary that
// reads the new tables without a message; the settlement file's fields as an independent
// reader sees them; the passwords table the installation fills; the rates tables' records.
#include "core/office_settings.h"
#include "core/rates_record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "shell/startup/about_info.h"
#include "shell/startup/file_summary.h"
#include "shell/startup/new_office.h"
#include "shell/startup/tests/startup_support.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>

namespace {

// Creates an office from an empty folder and checks what comes out by four routes: record counts,
// a separate dump program, the database library, and the program's own summary and scale
// calculations. The tests share no state: each has its own environment guard, fixture, message
// recorder and session. BuildNewOffice has to run first, because the indexing, the key filling and
// the checks all work on the tables it creates. A test that runs to its end also expects an empty
// message list, so a step that succeeds but shows a box still fails.
TEST(NewOffice, EmptyFolderBecomesAWorkingOfficeAtTheCurrentVersion) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    ASSERT_TRUE(shell::BuildNewOffice(*doc));
    ASSERT_TRUE(shell::IndexNewOffice(*doc));
    EXPECT_EQ(shell::ReadDatabaseVersion(*doc), 79);
    EXPECT_EQ(startuptest::RecordCount(office, "setup.dbf"), 1);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});

    // Built once: a second run finds every table there.
    ASSERT_TRUE(shell::CreateStartingTables(*doc));
    // A second run that added its setup record again would make this count 2.
    EXPECT_EQ(startuptest::RecordCount(office, "setup.dbf"), 1);

    // The row goes in after the first indexing, so the next IndexNewOffice runs over an office
    // that already has its index files, and must succeed there too.
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\props.dbf",
                                 {{"REFNUM", "N1"}, {"PROPADD", "3 Hay St"}, {"P_SETTCOMP", "X"}}));
    ASSERT_TRUE(shell::IndexNewOffice(*doc));
    // The firm code equals the row's P_SETTCOMP, which is what makes the summary say the firm acts
    // for the buyer. No conditions row is added for N1, hence the text about no conditions.
    doc->m_firmCode = "X";
    doc->m_currentRefNum = "N1";
    shell::RefreshFileSummary(*doc);
    EXPECT_EQ(doc->GetPropertyAddress(), CString("Prop : 3 Hay St "));
    EXPECT_EQ(doc->GetActingForSummary(), CString("Acting for Buyer"));
    EXPECT_EQ(doc->GetConditionsSummary(), CString("No Conditions in Database"));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

// The fields a new settlement file writes, with the widths chosen for those the version
// lists leave open; the rates table with every field of the record.
TEST(NewOffice, SettlementFileFieldsAsAnIndependentReaderSeesThem) {
#ifndef DBF_ORACLE
    // Without DBF_ORACLE the whole body below is compiled out, and the test is reported as skipped
    // rather than passed.
    GTEST_SKIP() << "fpc is not installed: no oracle";
#else
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    ASSERT_TRUE(shell::BuildNewOffice(*doc));
    using Field = std::tuple<std::string, char, unsigned, unsigned>;
    // For the tables listed here the check is one-sided: a field named must exist with this exact
    // type, width and decimals, but further fields in the file do not fail the test. The rates and
    // balance tables, added below, are also checked for extra fields.
    std::vector<std::pair<const char*, std::vector<Field>>> expected = {
        {"vededove/props.dbf",
         {{"ARCHFLAG", 'L', 1, 0}, {"NOTES", 'M', 10, 0}, {"LOCATION", 'C', 40, 0}, {"LOCATIONNO", 'C', 20, 0},
          {"VENDC", 'C', 1, 0}, {"PURCHC", 'C', 1, 0}, {"PURCHFHB", 'L', 1, 0}, {"FROMREFN", 'C', 20, 0},
          {"V_REALREFN", 'C', 20, 0}, {"V_REALPERC", 'N', 6, 2}, {"P_REALREFN", 'C', 20, 0}, {"P_REALPERC", 'N', 6, 2},
          {"V_SETTREFN", 'C', 20, 0}, {"P_SETTREFN", 'C', 20, 0}}},
        {"vededove/conds.dbf",
         {{"OWNER30JUN", 'C', 69, 0}, {"OWNER30JUO", 'L', 1, 0}, {"PURCHOCCUP", 'L', 1, 0}, {"PROPUSAGE", 'C', 1, 0},
          {"COSTSDISB", 'L', 1, 0}, {"LTAXADJUST", 'L', 1, 0}}},
        {"trustadb/ledgers.dbf",
         {{"VENDOR", 'C', 69, 0}, {"PURCHASER", 'C', 69, 0}, {"OPENINGBAL", 'N', 12, 2}, {"SYSTEMFLAG", 'L', 1, 0},
          {"PROPADD", 'C', 69, 0}}},
        {"search.dbf",
         {{"ORDERED_BY", 'C', 20, 0}, {"DATE_REQ", 'D', 8, 0}, {"TIME_REQ", 'C', 8, 0}, {"WANT_FAX", 'L', 1, 0},
          {"URGENT", 'L', 1, 0}, {"NUMBERFLAG", 'L', 1, 0}, {"ADDRESS", 'C', 69, 0}, {"OWNER", 'C', 69, 0},
          {"MODE", 'C', 1, 0}, {"LINE1", 'C', 100, 0}, {"NUMBER", 'C', 45, 0}}},
        {"passwords.dbf", {{"KEY", 'C', 8, 0}}},
    };
    // The rates record whole, as the calculation state's member table defines it.
    std::vector<Field> rates;
    // The expectation comes from the same member table the program uses, so a changed width there
    // moves both sides together. The fixed count of 859 further down is what notices a field added
    // or removed.
    for (const RatesRecordField& f : kRatesRecordFields)
        rates.push_back({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
    expected.push_back({"vededove/rates.dbf", rates});
    // The balance record whole, live and archived: lines 1 to 25 as the listed 26 to 30 but
    // with 30-character details, then the settlement instructions.
    std::vector<Field> balance = {{"REFNUM", 'C', 9, 0}};
    auto line = [](const char* stem, int n) { return std::string(stem) + std::to_string(n); };
    // Ten receipt lines of four fields give 40 fields, RECEFROM1 to RECE10.
    for (int n = 1; n <= 10; ++n)
        for (const Field& f : {Field{line("RECEFROM", n), 'C', 50, 0}, Field{line("RECEFOR", n), 'C', 30, 0},
                               Field{line("RECETA", n), 'L', 1, 0}, Field{line("RECE", n), 'N', 11, 2}})
            balance.push_back(f);
    for (int n = 1; n <= 30; ++n)
        for (const Field& f : {Field{line("CHEQTO", n), 'C', 50, 0},
                               Field{line("CHEQFOR", n), 'C', n > 25 ? 10u : 30u, 0},
                               Field{line("CHEQTA", n), 'L', 1, 0}, Field{line("CHEQ", n), 'N', 11, 2},
                               Field{line("CHEQREF", n), 'C', 9, 0}, Field{line("CHEQTYP", n), 'L', 1, 0},
                               Field{line("BANKCHQ", n), 'L', 1, 0}})
            balance.push_back(f);
    for (const char* total : {"RECETOTAL", "RECETATOT", "CHEQTOTAL", "CHEQTATOT", "PAYOUTNUM", "COLLECNUM", "RECTOTAL",
                              "RECTTOTAL", "GIVTOTAL", "GIVBTOTAL", "GIVRTNUM"})
        balance.push_back({total, 'N', 12, 2});
    for (const char* flag :
         {"CHEQFIN", "CHEQAJOU", "CHEQAPAY", "BALCHEQ", "BALAUTO", "RECTRFLAG", "GIVTRFLAG", "LODGEFLAG"})
        balance.push_back({flag, 'L', 1, 0});
    for (const char* date : {"BALDATE", "DATEASET", "PAYOUTDATE", "COLLECDATE"}) balance.push_back({date, 'D', 8, 0});
    for (const char* text : {"PAYOUTPLAC", "COLLECPLAC", "RECCTNAME", "RECDI1NAME", "RECDI2NAME", "RECWINAME",
                             "RECRTNAME", "RECTRNAME", "RECLINE1", "RECLINE2", "LINE1", "LINE2", "GIVCTNAME",
                             "GIVDI1NAME", "GIVDI2NAME", "GIVWINAME", "GIVRTNAME", "GIVTRNAME", "GIVLINE1", "GIVLINE2"})
        balance.push_back({text, 'C', 50, 0});
    for (const char* number : {"RECCTNUM", "RECDI1NUM", "RECDI2NUM", "RECWINUM", "GIVCTNUM", "GIVDI1NUM", "GIVDI2NUM",
                               "GIVWINUM"})
        balance.push_back({number, 'C', 40, 0});
    balance.push_back({"RECRTNUM", 'C', 12, 0});
    balance.push_back({"PAYOUTTIME", 'C', 8, 0});
    balance.push_back({"COLLECTIME", 'C', 8, 0});
    balance.push_back({"SEARCHFLAG", 'C', 1, 0});
    balance.push_back({"PAYOUTFLAG", 'C', 1, 0});
    for (int n = 1; n <= 6; ++n) {
        balance.push_back({line("PARTY", n), 'C', 50, 0});
        balance.push_back({line("GIVNAME", n), 'C', 50, 0});
        balance.push_back({line("GIVAMOUNT", n), 'N', 12, 2});
        balance.push_back({line("GIVCHEQ", n), 'L', 1, 0});
    }
    for (int n = 1; n <= 4; ++n) {
        balance.push_back({line("RECNAME", n), 'C', 50, 0});
        balance.push_back({line("RECPAY", n), 'C', 50, 0});
        balance.push_back({line("RECAMOUNT", n), 'N', 12, 2});
        balance.push_back({line("RECCHEQ", n), 'L', 1, 0});
    }
    // Guards the hand-written list before it is used: REFNUM 1, receipts 40, cheques 210, totals
    // 11, flags 8, dates 4, texts 20, numbers 8, five single fields, parties 24 and receivers 16
    // make 347. The number also serves below to recognise the balance tables, so change it in all
    // the places together.
    ASSERT_EQ(balance.size(), 347u);
    expected.push_back({"vededove/balance.dbf", balance});
    expected.push_back({"archive/abalance.dbf", balance});
    for (const auto& [table, fields] : expected) {
        // The path is quoted for the shell, and error output is joined to the stream that is read.
        // Error text does not match the FIELD pattern, so it shows up as missing fields or a bad
        // exit status.
        const std::string cmd = win::testing::BuildPath(DBF_ORACLE) + " dump '" +
                                office.home.path(std::string("office/data/") + table) + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::set<Field> seen;
        // Inside this loop the buffer hides the lambda of the same name, which is no longer needed
        // here.
        char line[512];
        while (fgets(line, sizeof line, p)) {
            char name[64], type;
            unsigned len, dec;
            // A line counts only when all four values are read. The limit of 63 leaves room for
            // the closing zero in the 64-byte name. The results go into a set, so the order of
            // fields in the file is not checked.
            if (std::sscanf(line, "FIELD %63s %c %u %u", name, &type, &len, &dec) == 4) seen.insert({name, type, len, dec});
        }
        // The stream has been read to its end before it is closed, and pclose then gives the exit
        // status of the dump. A failure is recorded without stopping, so the remaining tables are
        // still compared.
        EXPECT_EQ(pclose(p), 0) << table;
        for (const Field& f : fields) EXPECT_TRUE(seen.count(f)) << table << " " << std::get<0>(f);
        // The loop above finds missing fields; the size finds surplus ones.
        if (std::string(table) == "vededove/rates.dbf") {
            EXPECT_EQ(seen.size(), 859u);
        }
        // Picks out the live and the archived balance table by the length of their list, and
        // allows no field beyond it.
        if (fields.size() == 347u) {
            EXPECT_EQ(seen.size(), 347u) << table;
        }
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
#endif
}

TEST(NewOffice, PasswordKeysAreRandomLettersAndDigits) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    ASSERT_TRUE(shell::BuildNewOffice(*doc));
    ASSERT_TRUE(shell::FillPasswordKeys(*doc));
    // The second call must also report success. The count of 5000 below shows that it added no
    // records.
    ASSERT_TRUE(shell::FillPasswordKeys(*doc)) << "a filled table is left as it is";
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\passwords.dbf");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(d4recCount(t), 5000);
    std::set<std::string> keys;
    // d4skip stops returning r4success once it moves past the last record, which ends the loop.
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        // f4str returns a buffer that the library uses again, so the key is copied before the next
        // call.
        const std::string key = f4str(d4field(t, "KEY"));
        // The alphabet has 32 characters and leaves out I, O, 0 and 1. It has no blank either, so
        // this check, rather than the size, shows that a key fills its field: f4str gives the full
        // width, padding included.
        EXPECT_EQ(key.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"), std::string::npos) << key;
        EXPECT_EQ(key.size(), 8u);
        keys.insert(key);
    }
    d4close(t);
    // With 32 to the power of 8 possible keys, a repeat among 5000 is very unlikely, yet up to
    // nine are tolerated so that chance cannot fail the test. A generator that repeats itself
    // falls far below the limit.
    EXPECT_GT(keys.size(), 4990u) << "drawn, not repeated";
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

// What a new user finds in the rates library: the settings record, every scale and the
// water scales each with one record; the fee scales and the concession already charge.
TEST(NewOffice, RatesTablesStartWithTheirOneRecord) {
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    ASSERT_TRUE(shell::BuildNewOffice(*doc));

    // The numbers are positions in TableCatalog, so a catalog put in another order would silently
    // change which tables are checked. The message prints the table name for that reason.
    for (int table : {10, 26, 8, 9, 11, 12, 13, 14, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 83, 84, 94,
                      95, 96, 97, 98, 99, 100, 101, 102, 105, 106, 113, 114, 115, 116, 118})
        EXPECT_EQ(startuptest::RecordCount(office, TableCatalog[table]), 1) << TableCatalog[table];

    OfficeSettingsRecord settings;
    ASSERT_TRUE(settings.Read(*doc));
    EXPECT_DOUBLE_EQ(settings.Number("RateVSFe2"), 62.50);
    EXPECT_DOUBLE_EQ(settings.Number("RatePSFee"), 110.00);
    EXPECT_EQ(settings.Text("RATEGSTD"), "20000701");
    EXPECT_FALSE(settings.Flag("SPLITDISB"));

    // These are filled by the calls below and reused from one to the next.
    double gst = 0, charge = 0;
    char code = 0;
    EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount("settstafh5", &gst, &code, &charge, 500000), 13433.00);
    EXPECT_EQ(code, 'F');
    // The returned amount and the charge differ by a tenth: 1293.00 divided by 1.1 is 1175.45 to
    // the cent.
    EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount("SettPse5", &gst, &code, &charge, 300000), 1175.45);
    EXPECT_DOUBLE_EQ(charge, 1293.00);
    EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount("SettVse2B", &gst, &code, &charge, 150000), 875.45);
    // The other scales charge nothing until the office enters its rates; a duty scale of
    // zeros has nothing above its top band, which it reports as -1.
    struct Blank {
        const char* scale;
        // Compared with the value CalculateScaleAmount returns, not with its charge argument.
        double charge;
    };
    for (const Blank& b : {Blank{"settsta5", -1}, Blank{"SettLtax", 0}, Blank{"settafe2", 0}, Blank{"setttra4", 0},
                           Blank{"WATERRATESM", 0}, Blank{"WATERRATESX", 0}}) {
        EXPECT_DOUBLE_EQ(doc->CalculateScaleAmount(b.scale, &gst, &code, &charge, 500000), b.charge) << b.scale;
        // The first scale above set the code to F, so a blank here also shows that a later call
        // replaced it.
        EXPECT_EQ(code, ' ') << b.scale;
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

}  // namespace
