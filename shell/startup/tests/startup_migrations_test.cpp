// The data migrations of the upgrade on a small office holding the tables of version 78:
// the new scales and their values, default records written once, the setup record with the
// protected PDF password, the old-version conversions, the postcode refresh that never
// empties the table for a bad source, and the balance sheet flags.
#include "core/stored_secrets.h"
#include "core/user_message.h"
#include "platform/win/secrets.h"
#include "shell/startup/migrations.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using coretest::TestField;
using startuptest::ReadField;
using startuptest::RecordCount;

// The tests lay out an office's tables as they stand before the upgrade, run the migrations on
// them and read the results back from disk. ScaleFields and BalanceFields give the layouts that
// several tables share, and the Migrations fixture fills the tables that every upgrade test starts
// from. Its Run method takes the version to upgrade from and the old-version switch, which open
// further conversions. A test may call Run twice on the same office, and the second pass then
// works on what the first one wrote. The MigrationRules tests check the rules for single values
// without an office.
std::vector<TestField> ScaleFields(bool withName = true) {
    std::vector<TestField> f = {{"RATECODE", 'C', 1}, {"RATEMODE", 'C', 1}, {"RATEROUND", 'N', 10, 2},
                                {"RATERATE", 'N', 10, 4}, {"RATENUM", 'N', 3}, {"EXTRA", 'C', 10}};
    if (withName) f.push_back({"RATENAME", 'C', 30});
    // Eight bands of two parts give sixteen fields, RATE_0101 to RATE_0802. strdup gives each name
    // storage that outlives the temporary string it is built from.
    for (int band = 1; band <= 8; ++band)
        for (int part = 1; part <= 2; ++part)
            f.push_back({strdup(("RATE_0" + std::to_string(band) + "0" + std::to_string(part)).c_str()), 'N', 12, 4});
    return f;
}

std::vector<TestField> BalanceFields() {
    std::vector<TestField> f = {{"REFNUM", 'C', 9},   {"CHEQFIN", 'L', 1}, {"CHEQAPAY", 'L', 1}, {"CHEQAJOU", 'L', 1},
                                {"BALCHEQ", 'L', 1},  {"BALAUTO", 'L', 1}};
    // A balance sheet has three cheque lines, each with the same three fields under its own
    // number; the flags BALCHEQ and BALAUTO are worked out from them.
    for (int i = 1; i <= 3; ++i) {
        f.push_back({strdup(("CheqTA" + std::to_string(i)).c_str()), 'L', 1});
        f.push_back({strdup(("CheqTyp" + std::to_string(i)).c_str()), 'L', 1});
        f.push_back({strdup(("CheqRef" + std::to_string(i)).c_str()), 'C', 20});
    }
    return f;
}

// Fixture with an office at version 78. Tables are named by their number in TableCatalog, and the
// rows carry marker values that show afterwards whether a record was copied, replaced or left
// alone.
class Migrations : public ::testing::Test {
protected:
    void SetUp() override {
        doc = office.NewSession();
        doc->m_firmCode = "ABC";
        const int scales[] = {100, 94, 95, 101, 102, 63};
        for (int n : scales) {
            ASSERT_TRUE(office.MakeCatalogTable(n, ScaleFields()));
            // The markers tell copying from writing: EXTRA "kept" must turn up in the new scale,
            // and so must a RATECODE of "Z" where the migration sets no code of its own.
            ASSERT_TRUE(office.AppendRow(Path(n), {{"RATECODE", "Z"}, {"EXTRA", "kept"}, {"RATE_0101", "7"}}));
        }
        ASSERT_TRUE(office.MakeCatalogTable(47, {{"NAME", 'C', 10}, {"DATE", 'D', 8}, {"TIME", 'C', 8}, {"AMOUNT", 'N', 10, 2}}));
        ASSERT_TRUE(office.MakeCatalogTable(10, {{"RATEVSFE2", 'N', 8, 2}, {"RATEPSFE2", 'N', 8, 2},
                                                 {"RATEVSFEE", 'N', 8, 2}, {"RATEPSFEE", 'N', 8, 2}}));
        ASSERT_TRUE(office.AppendRow(Path(10), {{"RATEVSFEE", "1"}}));
        ASSERT_TRUE(office.MakeCatalogTable(103, {{"CODE", 'C', 6}, {"NAME", 'C', 40}, {"ADD1", 'C', 40},
                                                  {"ADD2", 'C', 40}, {"TEL", 'C', 20}, {"NUMBER", 'N', 8, 2},
                                                  {"RATESFLAG", 'N', 2}, {"CLIENTFLAG", 'L', 1}, {"NOTES", 'M', 10}}));
        // Takes the place of an outdated entry: the upgrade must give AQB its new name and also
        // empty the notes, not just fill the fields that have new values.
        ASSERT_TRUE(office.AppendRow(Path(103), {{"CODE", "AQB"}, {"NAME", "old name"}, {"NOTES", "old notes"}}));
        // PaperLeng holds the version, which the upgrade raises from 78 to 79. Of the printers,
        // the two LaserJet names are to be cleared, while "HP Laser" and "Canon" are to stay.
        ASSERT_TRUE(startuptest::MakeSetup(office, {{"PaperLeng", "78"}, {"SEC1DRAFT", "HP LaserJet 4"},
                                                    {"SEC2DRAFT", "HP LaserJet 5"}, {"SEC3DRAFT", "HP Laser"},
                                                    {"SECTION1", "Canon"}}));
        ASSERT_TRUE(office.MakeCatalogTable(87, {{"NAME", 'C', 10}}));
        ASSERT_TRUE(office.MakeCatalogTable(78, {{"CODE", 'C', 4}}));
        ASSERT_TRUE(office.MakeCatalogTable(41, {{"REFNUM", 'C', 9}, {"BANKCODE", 'C', 5}, {"AMOUNT", 'N', 11, 2},
                                                 {"TRANSNUM", 'N', 4}}));
        ASSERT_TRUE(office.AppendRow(Path(41), {{"REFNUM", "F1"}, {"AMOUNT", "12.50"}, {"TRANSNUM", "3"}}));
        ASSERT_TRUE(office.AppendRow(Path(41), {{"REFNUM", "GONE"}}));
        ASSERT_TRUE(office.AppendRow(Path(41), {{"REFNUM", "F2"}, {"BANKCODE", "WBC"}}));
        ASSERT_TRUE(office.MakeCatalogTable(91, {{"REFNUM", 'C', 9}}));
        // d4delete just marks record 2; it stays in the file until the table is packed. The copy
        // therefore has to skip it by its mark, which makes F2 the second record of the new table.
        DATA4* t = d4open(office.Builder(), Path(41));
        d4go(t, 2);
        d4delete(t);
        d4close(t);
        ASSERT_TRUE(office.MakeCatalogTable(111, {{"STREET", 'C', 100}, {"ABBR", 'C', 10}}));
    }
    CString Path(int n) { return office.dataDir + "\\" + TableCatalog[n]; }
    // Each call makes a new host over the same session, so a second Run meets the session and the
    // tables as the first one left them. The time is the office clock in whole seconds.
    void Run(int version = 78, bool oldVersion = false) {
        startuptest::RecordingHost host(*doc);
        shell::MigrateUpgradeData(host, office.clock.nowMicros() / 1000000, version, oldVersion);
    }

    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST(MigrationRules, PrinterNamesAndChequeLines) {
    // "HP Laser" must be followed by at least one more character, and a trailing blank is enough:
    // "HP Laser " is retired, "HP Laser" is not. Upper and lower case count.
    EXPECT_TRUE(shell::IsRetiredPrinterName("HP LaserJet"));
    EXPECT_TRUE(shell::IsRetiredPrinterName("HP Laser "));
    EXPECT_FALSE(shell::IsRetiredPrinterName("HP Laser"));
    EXPECT_FALSE(shell::IsRetiredPrinterName("hp laserjet"));

    // A cheque line qualifies unless its reference starts with "CH " or "EF "; the blank is part
    // of the prefix, so "CH1234" still qualifies, and so does an empty reference. An automatic
    // line must not be a cheque and needs a real reference: empty, "JO 12" and "__/_" fail, as
    // does a file number made of underscores. No row gets both flags.
    struct Line {
        bool chequeType;
        const char* reference;
        const char* refNum;
        bool cheque;
        bool automatic;
    } lines[] = {
        {true, "", "F1", true, false},          {true, "CH 1234", "F1", false, false},
        {true, "EF 99", "F1", false, false},    {true, "123456", "F1", true, false},
        {true, "CH1234", "F1", true, false},    {false, "ABC/1", "F1", false, true},
        {false, "", "F1", false, false},        {false, "JO 12", "F1", false, false},
        {false, "__/_", "F1", false, false},    {false, "ABC", "_________", false, false},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(shell::QualifiesForChequeFlag(l.chequeType, l.reference), l.cheque) << l.reference;
        EXPECT_EQ(shell::QualifiesForAutoFlag(l.chequeType, l.reference, l.refNum), l.automatic) << l.reference;
    }
}

TEST(MigrationRules, InstallationPasswordsAreFreshLettersAndDigits) {
    std::set<std::string> seen;
    // The set drops duplicates, so a size of 20 means that no two of the twenty passwords were
    // alike.
    for (int i = 0; i < 20; ++i) {
        CString p = shell::NewInstallationPassword();
        ASSERT_EQ(p.GetLength(), 32);
        // isalnum is undefined for negative values, hence the cast to unsigned char.
        for (int k = 0; k < p.GetLength(); ++k) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(p[k])));
        seen.insert(p.str());
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(Migrations, NewTablesAndValuesAreWrittenOnce) {
    Run();
    // The new scales: copied from their predecessors, then given the new values.
    struct Value {
        const char* file;
        const char* field;
        const char* value;
    } values[] = {
        {"settstafh5.dbf", "RATENAME", "Stamp Duty Rates"}, {"settstafh5.dbf", "STARTDATE", "20140701"},
        {"settstafh5.dbf", "RATE_0202", "19.1900"},        {"settstafh5.dbf", "RATEROUND", "100.00"},
        {"settstafh5.dbf", "EXTRA", "kept"},                {"SettPse5.dbf", "RATENAME", "Purchaser's Fees"},
        {"SettPse5.dbf", "RATERATE", "0.1100"},             {"SettPse5.dbf", "RATE_0402", "1733.0000"},
        {"SettVse5.dbf", "RATENAME", "Vendors's Fees"},     {"SettVse5.dbf", "RATE_0602", "1692.5000"},
        {"SettPse2B.dbf", "RATE_0202", "1444.5000"},        {"SettVse2B.dbf", "RATENAME", "Vendor's Fees"},
        {"SettVse2B.dbf", "RATECODE", "I"},                 {"setttra4.dbf", "RATE_0301", "200000.0000"},
        {"setttra4.dbf", "RATECODE", "Z"},                  {"setttra4.dbf", "RATENUM", "3"},
        {"settmisc.dbf", "RATEVSFEE", "55.00"},             {"settmisc.dbf", "RATEPSFE2", "125.00"},
        {"trustadb\\totals.dbf", "NAME", "IBA_Rec"},        {"trustadb\\totals.dbf", "DATE", "20240614"},
        {"trustadb\\totals.dbf", "TIME", "09:30:00"},       {"localauthority.dbf", "NAME", "Aqwest"},
        {"localauthority.dbf", "NOTES", ""},                {"setup.dbf", "PaperLeng", "79"},
        {"setup.dbf", "SEC1DRAFT", ""},                     {"setup.dbf", "SEC3DRAFT", "HP Laser"},
        {"setup.dbf", "SEC2DRAFT", ""},                     {"setup.dbf", "SECTION1", "Canon"},
        {"trustadb\\newIntBear.dbf", "REFNUM", "F1"},       {"trustadb\\newIntBear.dbf", "AMOUNT", "12.50"},
        {"trustadb\\newIntBear.dbf", "TRANSNUM", "3"},
    };
    // Values are compared as the table's text, so the decimals of each field show: 55 in a field
    // with two decimals reads "55.00". Without a record number ReadField looks at the first
    // record. STARTDATE is not among the fields of ScaleFields, so settstafh5.dbf has a layout of
    // its own and yet keeps the old EXTRA.
    for (const Value& v : values) EXPECT_EQ(ReadField(office, v.file, v.field), CString(v.value)) << v.file << " " << v.field;
    EXPECT_EQ(ReadField(office, "localauthority.dbf", "CODE", 2), CString("WAWA"));
    EXPECT_EQ(ReadField(office, "localauthority.dbf", "NUMBER", 2), CString("38.75"));
    EXPECT_EQ(ReadField(office, "trustadb\\newIntBear.dbf", "BANKCODE", 2), CString("WBC"));  // the deleted one skipped
    EXPECT_EQ(RecordCount(office, "trustadb\\newIntBear.dbf"), 2);
    // These tables did not exist before; the upgrade creates them without rows.
    for (const char* file : {"postcode.dbf", "margins.dbf", "clientciv.dbf"}) EXPECT_EQ(RecordCount(office, file), 0) << file;
    // The printer name held in the session must go together with the one in the setup record.
    EXPECT_EQ(doc->m_draftPrinter, CString(""));
    // The whole list is compared, so any further message would fail the test as well.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Your Still have incorrect entries in autojournal file.\n"
                                                  "Please contact Ferrowin via email and let them know of this."});

    // The PDF password: only its protected form is stored.
    CString stored = ReadField(office, "setup.dbf", "ENCRYPT1");
    EXPECT_TRUE(win::isProtectedSecret(stored.str()));
    CString plain;
    // The stored text must lead back to the password the session uses. Otherwise PDF files
    // protected now could not be opened after the next start.
    ASSERT_TRUE(RevealStoredSecret(*doc, stored, plain));
    EXPECT_EQ(plain.GetLength(), 32);
    EXPECT_EQ(plain, doc->GetEncryptKey());

    // A second upgrade: nothing new, the water authorities again, the password kept.
    DATA4* t = d4open(office.Builder(), Path(113));
    // Table 113 is SettPse5.dbf, and 0.5 stands for a rate the office changed by hand after the
    // upgrade. Run passes version 78 again, so the same migrations are entered a second time and
    // must leave this value alone.
    d4go(t, 1);
    f4assignDouble(d4field(t, "RATERATE"), 0.5);
    d4close(t);
    Run();
    EXPECT_EQ(ReadField(office, "SettPse5.dbf", "RATERATE"), CString("0.5000"));
    EXPECT_EQ(RecordCount(office, "SettPse5.dbf"), 1);
    EXPECT_EQ(RecordCount(office, "trustadb\\totals.dbf"), 1);
    // The water authorities are written again on each pass but found by their code, so a second
    // pass adds no rows.
    EXPECT_EQ(RecordCount(office, "localauthority.dbf"), 3);
    // The stored text is the same to the letter: the password was neither renewed nor protected
    // afresh.
    EXPECT_EQ(ReadField(office, "setup.dbf", "ENCRYPT1"), stored);
}

TEST_F(Migrations, MissingStreetsAndPasswordsTables) {
    // Both tables are taken away after SetUp made them, which leaves the rest of the office as in
    // the other tests.
    std::filesystem::remove(office.Native(Path(111)));
    std::filesystem::remove(office.Native(Path(87)));
    Run();
    std::vector<CString> texts = boxes.Texts();
    // Searched for in the list, because other messages of the upgrade may stand beside it.
    EXPECT_NE(std::find(texts.begin(), texts.end(), CString("Unable to locate Streets File. Please contact Ferrowin")),
              texts.end());
    // The missing table is made anew without rows, in spite of the message.
    EXPECT_EQ(RecordCount(office, "streets.dbf"), 0);
    // With the tables gone no password is made: neither the setup record nor the session may hold
    // one.
    EXPECT_EQ(ReadField(office, "setup.dbf", "ENCRYPT1"), CString(""));
    EXPECT_EQ(doc->GetEncryptKey(), CString(""));
}

TEST_F(Migrations, OldVersionConvertsIdentityDocumentsAndRefreshesPostcodesOnlyFromAGoodSource) {
    const std::vector<TestField> postcode = {{"POSTCODE", 'C', 4}, {"SUBURB", 'C', 50}, {"STATE", 'C', 3},
                                             {"LATITUDE", 'C', 10}, {"LONGITUDE", 'C', 10}};
    ASSERT_TRUE(office.MakeCatalogTable(112, postcode));
    ASSERT_TRUE(office.AppendRow(Path(112), {{"POSTCODE", "6000"}, {"SUBURB", "PERTH"}}));
    ASSERT_TRUE(office.MakeCatalogTable(110, {{"CODE", 'C', 9}, {"DOC_TYPE", 'N', 4}, {"Doc_Num", 'C', 128}}));
    CString scan, number;
    // Four kinds of document number follow, all of type 18. Those that turn out to be the name of
    // a PDF become type 17, whether protected, in clear or complemented; "A1234567" is a number
    // and stays 18. "old.pdf" and "OLDSCAN.PDF" show that the case of the ending does not matter.
    ASSERT_TRUE(ProtectStoredSecret(*doc, "id-scan.pdf", scan));
    ASSERT_TRUE(ProtectStoredSecret(*doc, "A1234567", number));
    ASSERT_TRUE(office.AppendRow(Path(110), {{"DOC_TYPE", "18"}, {"Doc_Num", scan}}));
    ASSERT_TRUE(office.AppendRow(Path(110), {{"DOC_TYPE", "18"}, {"Doc_Num", number}}));
    ASSERT_TRUE(office.AppendRow(Path(110), {{"DOC_TYPE", "18"}, {"Doc_Num", "old.pdf"}}));
    // The old program's complement of the name, as an older office holds it.
    CString complemented;
    // Each byte is inverted: "O" is 0x4F and becomes 0xB0. The ~ works on an int, so the cast back
    // to char keeps the low eight bits.
    for (char c : std::string("OLDSCAN.PDF")) complemented += static_cast<char>(~static_cast<unsigned char>(c));
    ASSERT_TRUE(office.AppendRow(Path(110), {{"DOC_TYPE", "18"}, {"Doc_Num", complemented}}));
    const CString source = office.scratchDir + "\\files\\postcode.dbf";
    std::filesystem::create_directories(office.Native(office.scratchDir + "\\files"));

    // Wrong record width: the office keeps its postcodes.
    ASSERT_TRUE(office.MakeTable(source, {{"POSTCODE", 'C', 4}}));
    // A record of this source takes 4 + 1 = 5 bytes with its deletion mark, against 4 + 50 + 3 +
    // 10 + 10 + 1 = 78 in the office's table. Both tables have one row, so the count cannot show a
    // wrong replacement; the suburb PERTH does.
    ASSERT_TRUE(office.AppendRow(source, {{"POSTCODE", "9999"}}));
    Run(72, true);
    EXPECT_EQ(RecordCount(office, "postcode.dbf"), 1);
    EXPECT_EQ(ReadField(office, "postcode.dbf", "SUBURB"), CString("PERTH"));
    EXPECT_EQ(ReadField(office, "clientciv.dbf", "DOC_TYPE", 1), CString("17"));
    EXPECT_EQ(ReadField(office, "clientciv.dbf", "DOC_TYPE", 2), CString("18"));
    EXPECT_EQ(ReadField(office, "clientciv.dbf", "DOC_TYPE", 3), CString("17"));  // kept in clear before
    EXPECT_EQ(ReadField(office, "clientciv.dbf", "DOC_TYPE", 4), CString("17"));
    EXPECT_EQ(ReadField(office, "setup.dbf", "SELL_STAT"), CString("(STATV1) Statement To Vendor.dot"));

    // A good source replaces them.
    ASSERT_TRUE(office.MakeTable(source, postcode));
    ASSERT_TRUE(office.AppendRow(source, {{"POSTCODE", "6230"}, {"SUBURB", "BUNBURY"}}));
    ASSERT_TRUE(office.AppendRow(source, {{"POSTCODE", "6280"}, {"SUBURB", "BUSSELTON"}}));
    // The source is looked at afresh on each pass, so an office that met a bad one gets its
    // postcodes the next time. Two rows, not three, show that the old ones were replaced and not
    // added to.
    Run(72, true);
    EXPECT_EQ(RecordCount(office, "postcode.dbf"), 2);
    EXPECT_EQ(ReadField(office, "postcode.dbf", "SUBURB", 2), CString("BUSSELTON"));
}

TEST_F(Migrations, BalanceSheetFlagsFromTheFirstQualifyingChequeLine) {
    // Tables 28 and 54 are the current and the archived balance sheets. They share one layout, and
    // the flags must be set in both.
    ASSERT_TRUE(office.MakeCatalogTable(28, BalanceFields()));
    ASSERT_TRUE(office.MakeCatalogTable(54, BalanceFields()));
    struct Row {
        // Each row fills one cheque line, and not the same one, so all three lines are looked at.
        // F4 would qualify through its empty reference if CHEQAPAY did not rule it out, and F7 has
        // the same line as F5 but lacks CHEQFIN.
        std::vector<std::pair<const char*, CString>> values;
        const char* balCheq;
        const char* balAuto;
    } rows[] = {
        // line 3 a cheque whose reference begins with "CH ": not from that line
        {{{"REFNUM", "F1"}, {"CHEQFIN", "T"}, {"CheqTA3", "T"}, {"CheqTyp3", "T"}, {"CheqRef3", "CH 100"}}, "F", "F"},
        {{{"REFNUM", "F2"}, {"CHEQFIN", "T"}, {"CheqTA3", "T"}, {"CheqTyp3", "T"}, {"CheqRef3", "123456"}}, "T", "F"},
        // not taking part (CheqTA false), or already paid
        {{{"REFNUM", "F3"}, {"CHEQFIN", "T"}, {"CheqTyp1", "T"}, {"CheqRef1", "123456"}}, "F", "F"},
        {{{"REFNUM", "F4"}, {"CHEQFIN", "T"}, {"CHEQAPAY", "T"}, {"CheqTA1", "T"}, {"CheqTyp1", "T"}}, "F", "F"},
        {{{"REFNUM", "F5"}, {"CHEQFIN", "T"}, {"CheqTA2", "T"}, {"CheqRef2", "EFT/22"}}, "F", "T"},
        {{{"REFNUM", "_________"}, {"CHEQFIN", "T"}, {"CheqTA2", "T"}, {"CheqRef2", "EFT/22"}}, "F", "F"},
        {{{"REFNUM", "F7"}, {"CheqTA2", "T"}, {"CheqRef2", "EFT/22"}}, "F", "F"},  // not finalised
    };
    for (const Row& r : rows) ASSERT_TRUE(office.AppendRow(Path(28), r.values));
    // The archive gets a copy of F2 alone, so its first record must end with BALCHEQ set.
    ASSERT_TRUE(office.AppendRow(Path(54), rows[1].values));
    Run(77);
    // Record numbers start at 1 and follow the order in which the rows were added.
    long record = 1;
    for (const Row& r : rows) {
        // Compared as true or false, because a logical field that was not written may read as
        // blank and not as "F".
        EXPECT_EQ(ReadField(office, "vededove\\balance.dbf", "BALCHEQ", record) == "T", r.balCheq[0] == 'T') << record;
        EXPECT_EQ(ReadField(office, "vededove\\balance.dbf", "BALAUTO", record) == "T", r.balAuto[0] == 'T') << record;
        ++record;
    }
    EXPECT_EQ(ReadField(office, "archive\\abalance.dbf", "BALCHEQ"), CString("T"));
}

}  // namespace
