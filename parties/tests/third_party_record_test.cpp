// The third-party record: class letters, the postal lines of a structured address, the
// layout test, and records written by SaveRecord and read back by LoadRecord in each of
// the name and address layouts.
#include "core/date_text.h"
#include "core/table_catalog.h"
#include "parties/third_party_procedures.h"
#include "parties/third_party_record.h"
#include "parties/tests/support/party_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

using namespace parties;
using partiestest::kClientsTable;

// Checks the pure helpers first (class letters, address lines, mode codes), then sends records
// through a table and back. The RecordTest fixture gives each test its own office: Store writes
// through OpenThirdPartyTable and WriteNewThirdParty, which calls SaveRecord, and Load reopens the
// table and calls LoadRecord. Where a test needs a row that SaveRecord would not produce, such as
// an unknown class letter or an impossible date, it puts the raw fields in with office.Add. The
// later tests rely on saving changing the record passed in, so they compare against copies or
// literal text.
TEST(ThirdPartyClass, LettersAndDescriptions) {
    EXPECT_EQ(ClassDescriptionOf("R"), "Real Estate Agent");
    EXPECT_EQ(ClassDescriptionOf("W"), "Water Authority");
    EXPECT_EQ(ClassDescriptionOf("Z"), "");
    EXPECT_EQ(ClassDescriptionOf(""), "");
    EXPECT_EQ(ClassLetterOf("Strata Company"), "Y");
    EXPECT_EQ(ClassLetterOf("strata company"), "");
    EXPECT_EQ(ClassLetterOf(""), "");
}

TEST(ThirdPartyAddress, StructuredLines) {
    // The unit type appears only when there is a unit number, and the blanks between street parts
    // stay even when a part is empty. That is why the expected lines end in a blank, and why a
    // missing street number leaves two blanks after "Unit 3,".
    struct Case {
        StructuredAddress address;
        const char* line1;
    } cases[] = {
        {{"Unit", "3", "12", "Hay", "Street", "PERTH", "WA", "6000"}, "Unit 3, 12 Hay Street "},
        {{"Unit", "", "12", "Hay", "Street", "PERTH", "WA", "6000"}, "12 Hay Street "},
        {{"", "3", "12", "Hay", "Street", "PERTH", "WA", "6000"}, "3, 12 Hay Street "},
        {{"Unit", "3", "", "Hay", "Street", "PERTH", "WA", "6000"}, "Unit 3,  Hay Street "},
        {{"", "", "", "Hay", "Street", "PERTH", "WA", "6000"}, " Hay Street "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StructuredLine1(c.address), c.line1);
        EXPECT_EQ(StructuredLine2(c.address), "PERTH WA 6000");
    }
    EXPECT_TRUE(IsPoBoxLine("  po box 12"));
    EXPECT_TRUE(IsPoBoxLine("P O Box 7"));
    // Leading blanks and letter case are ignored, but the blank between PO and BOX is required.
    EXPECT_FALSE(IsPoBoxLine("POBOX 7"));
}

TEST(ThirdPartyCodes, ModesTablesAndIndexes) {
    EXPECT_EQ(ThirdPartyTableOf(""), kCompanyTable);
    EXPECT_EQ(ThirdPartyTableOf("A"), 103);
    EXPECT_EQ(ThirdPartyTableOf("C"), 104);
    // An unknown mode gives -1, which makes OpenThirdPartyTable refuse before it opens anything.
    EXPECT_EQ(ThirdPartyTableOf("X"), -1);
    // Order matters here: the CODE index row comes last (1 for companies, 52 for clients), because
    // the last one stays selected for seeking.
    EXPECT_EQ(ThirdPartyIndexRowsOf(""), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(ThirdPartyIndexRowsOf("C"), (std::vector<int>{53, 52}));
    EXPECT_EQ(PadCode("AB"), "AB    ");
}

class RecordTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on an office
    // that did not open.
    void SetUp() override { ASSERT_TRUE(office.ready); }

    // Appends the values through SaveRecord on the session; the record number.
    long Store(ThirdPartyRecord& values, const CString& mode = kClientMode) {
        TableHandle table;
        if (!OpenThirdPartyTable(*office.doc, mode, table)) return 0;
        // WriteNewThirdParty expects its caller to hold the lock of the whole table. Failures here
        // return 0, so callers assert a number above 0.
        if (d4lockAll(table.get()) != 0) return 0;
        return WriteNewThirdParty(*office.doc, table.get(), values);
    }

    ThirdPartyRecord Load(const CString& code, bool* found = nullptr, const CString& mode = kClientMode) {
        // Only mode and code are filled in, so whatever else comes back was read from the table or
        // is an initial value of the record.
        ThirdPartyRecord values;
        values.mode = mode;
        values.code = code;
        TableHandle table;
        bool ok = OpenThirdPartyTable(*office.doc, mode, table) && LoadRecord(table.get(), values);
        if (found) *found = ok;
        return values;
    }

    partiestest::PartyOffice office;
};

TEST_F(RecordTest, LayoutsRoundTrip) {
    ThirdPartyRecord line;
    line.mode = kClientMode;
    line.code = "ACM001";
    line.name = "Acme Pty Ltd";
    line.classDescription = "Developer or Builder";
    line.postal[0] = "Level 2";
    line.postal[1] = "100 St Georges Tce";
    line.postal[2] = "PERTH WA 6000";
    line.physical[0] = "Shed 4";
    line.email = "office@acme.example";
    line.companyType = 3;
    line.abn = "12 345 678 901";
    line.notes = "Rings first.\r\nPays late.";

    // State is not set, yet the checks below expect "PERTH WA 6000" and the country "Australia",
    // so this case relies on the record's initial values.
    ThirdPartyRecord street;
    street.mode = kClientMode;
    street.code = "SMI001";
    street.isIndividual = true;
    street.structuredAddress = true;
    street.surname = "SMITH";
    street.givenNames = "John Paul";
    street.title = "Dr";
    street.dateOfBirth.SetDate(1952, 4, 1);
    street.unitType = "Unit";
    street.unitNumber = "3";
    street.streetNumber = "12";
    street.streetName = "Hay";
    street.streetType = "Street";
    street.suburb = "PERTH";
    street.postcode = "6000";

    // Copied with its unit and street parts still filled, so the checks on SMI002 show that saving
    // a PO box empties them.
    ThirdPartyRecord box = street;
    box.code = "SMI002";
    box.poBox = true;
    box.postal[0] = "PO Box 77";

    for (ThirdPartyRecord* v : {&line, &street, &box}) {
        // SaveRecord rewrites name, postal lines and the last-user stamps in the record it is
        // given, so the comparison needs a copy taken before Store.
        ThirdPartyRecord typed = *v;
        ASSERT_GT(Store(*v), 0) << v->code.str();
        bool found = false;
        ThirdPartyRecord back = Load(typed.code, &found);
        ASSERT_TRUE(found) << typed.code.str();
        EXPECT_EQ(back.isIndividual, typed.isIndividual);
        EXPECT_EQ(back.structuredAddress, typed.structuredAddress);
        EXPECT_EQ(back.poBox, typed.poBox);
        EXPECT_EQ(back.classDescription, typed.classDescription);
        EXPECT_EQ(back.lastUser, "MARY");
        EXPECT_EQ(back.lastDate, "14/06/2024");
        // In the line layout the country is not written, so it reads back empty whatever the
        // record started with.
        EXPECT_EQ(back.country, typed.structuredAddress ? "Australia" : "");
    }

    ThirdPartyRecord back = Load("ACM001");
    EXPECT_EQ(back.name, "Acme Pty Ltd");
    EXPECT_EQ(back.postal[1], "100 St Georges Tce");
    EXPECT_EQ(back.physical[0], "Shed 4");
    EXPECT_EQ(back.email, "office@acme.example");
    EXPECT_EQ(back.companyType, 3);
    EXPECT_EQ(back.abn, "12 345 678 901");
    EXPECT_EQ(back.notes, "Rings first.\r\nPays late.");
    EXPECT_EQ(back.state, "");  // a line-layout record writes no street fields

    back = Load("SMI001");
    EXPECT_EQ(back.name, "SMITH, John Paul");
    EXPECT_EQ(back.surname, "SMITH");
    EXPECT_EQ(back.givenNames, "John Paul");
    EXPECT_EQ(back.title, "Dr");
    EXPECT_EQ(back.dateOfBirthText, "01/04/1952");
    // The composed line ends in a blank, which is lost when the field is read back trimmed.
    EXPECT_EQ(back.postal[0], "Unit 3, 12 Hay Street");
    EXPECT_EQ(back.postal[1], "PERTH WA 6000");
    EXPECT_EQ(back.postal[2], "");
    EXPECT_EQ(back.streetName, "Hay");

    back = Load("SMI002");
    EXPECT_EQ(back.postal[0], "PO Box 77");
    // For a PO box the typed first line is stored as the street name too.
    EXPECT_EQ(back.streetName, "PO Box 77");
    EXPECT_EQ(back.unitNumber, "");
    EXPECT_EQ(back.streetNumber, "");
    EXPECT_EQ(back.streetType, "");
    EXPECT_EQ(back.postal[1], "PERTH WA 6000");
}

// The name is built as surname, comma, blank, given names. With no given names the saved record
// holds "SMITH, " in memory, and the trimmed read gives "SMITH,".
TEST_F(RecordTest, StructuredIndividualWithoutGivenNamesKeepsTheComma) {
    ThirdPartyRecord v;
    v.mode = kClientMode;
    v.code = "SMI001";
    v.isIndividual = true;
    v.structuredAddress = true;
    v.surname = "SMITH";
    v.postcode = "6000";
    ASSERT_GT(Store(v), 0);
    EXPECT_EQ(v.name, "SMITH, ");
    EXPECT_EQ(Load("SMI001").name, "SMITH,");
}

// Each row fills one address field besides code and name. A postcode or country alone makes the
// layout structured; a unit number, street number or unit type does not.
TEST_F(RecordTest, WhatMakesTheStructuredLayout) {
    struct Case {
        const char* field;
        bool structured;
    } cases[] = {{"PCODE", true}, {"COUNTRY", true}, {"UNITNUM", false}, {"STREETNUM", false}, {"UCATEGORY", false}};
    int n = 0;
    for (const Case& c : cases) {
        CString code;
        // Codes run TST001 to TST005, so each Load finds its own row and not an earlier case.
        code.Format("TST%03d", ++n);
        ASSERT_GT(office.Add(kClientsTable, {{"CODE", code}, {"NAME", "Test"}, {c.field, "12"}}), 0);
        EXPECT_EQ(Load(code).structuredAddress, c.structured) << c.field;
    }
}

// The letter Z has no description, so it loads as "". Saving turns that empty description into an
// empty letter, and the stored Z is gone.
TEST_F(RecordTest, UnknownClassReadsAndSavesEmpty) {
    const long record = office.Add(kClientsTable, {{"CODE", "ODD001"}, {"NAME", "Odd"}, {"CLASS", "Z"}});
    ASSERT_GT(record, 0);
    ThirdPartyRecord v = Load("ODD001");
    EXPECT_EQ(v.classDescription, "");
    EXPECT_TRUE(UpdateThirdParty(*office.doc, kClientMode, record, v).saved);
    EXPECT_EQ(office.Read(kClientsTable, record, "CLASS"), "");
}

TEST_F(RecordTest, MissingEmptyAndDeletedCodesDoNotLoad) {
    ASSERT_GT(office.Add(kClientsTable, {{"CODE", "LIV001"}, {"NAME", "Live"}}), 0);
    const long gone = office.Add(kClientsTable, {{"CODE", "GON001"}, {"NAME", "Gone"}});
    ASSERT_GT(gone, 0);
    {
        // Only the deletion mark is set and the code stays in the row, unlike DeleteThirdParty,
        // which also overwrites CODE. The seek can therefore still reach GON001, and LoadRecord
        // has to refuse it by the mark.
        DATA4* t = d4open(office.office.Builder(), office.TablePath(kClientsTable));
        ASSERT_NE(t, nullptr);
        d4go(t, gone);
        d4delete(t);
        d4close(t);
    }
    // In turn: an empty code, a code never stored, a deleted one, and a shortened one. "LIV00" is
    // padded to "LIV00 " and so does not match LIV001.
    for (const char* code : {"", "NOB001", "GON001", "LIV00"}) {
        bool found = true;
        ThirdPartyRecord v = Load(code, &found);
        EXPECT_FALSE(found) << code;
        EXPECT_EQ(v.name, "") << code;
    }
    bool found = false;
    EXPECT_EQ(Load("LIV001", &found).name, "Live");
    EXPECT_TRUE(found);
}

TEST_F(RecordTest, ADateOfBirthThatIsNoDayIsLeftUnset) {
    // An empty field, month 13, and a letter among the digits: three ways for the stored text to
    // be no date. Each must end as null, not invalid.
    for (const char* stored : {"", "19521301", "1952041X"}) {
        office.Add(kClientsTable, {{"CODE", "DOB001"}, {"NAME", "SMITH, Jo"}, {"DOBDate", stored}});
        ThirdPartyRecord v = Load("DOB001");
        EXPECT_EQ(v.dateOfBirth.GetStatus(), COleDateTime::null) << stored;
        EXPECT_EQ(v.dateOfBirthText, "") << stored;
        // Removes the row so that the next stored value is the one found under the same code.
        ASSERT_TRUE(DeleteThirdParty(*office.doc, kClientMode, "DOB001"));
    }
}

TEST_F(RecordTest, FeesAreStoredAsAmounts) {
    ThirdPartyRecord v;
    v.mode = kAuthorityMode;
    v.code = "PER";
    v.name = "City of Perth";
    v.classDescription = "Authority (Local/Govt)";
    // The grouping comma must not reach the numeric field: "1,250.50" is stored as 1250.50 and
    // comes back without the comma.
    v.enquiryFee = "1,250.50";
    v.ordersFee = "85.00";
    v.ordersTaxCode = "N";
    v.ordersFeeApplies = true;
    const long record = Store(v, kAuthorityMode);
    ASSERT_GT(record, 0);
    EXPECT_EQ(office.Read(103, record, "NUMBER"), "1250.50");
    EXPECT_EQ(office.Read(103, record, "FEES_REQ"), "85.00");
    ThirdPartyRecord back = Load("PER", nullptr, kAuthorityMode);
    EXPECT_EQ(back.enquiryFee, "1250.50");
    EXPECT_EQ(back.ordersTaxCode, "N");
    EXPECT_TRUE(back.ordersFeeApplies);
    EXPECT_EQ(back.classDescription, "Authority (Local/Govt)");
}

}  // namespace
