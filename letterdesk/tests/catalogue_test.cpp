// The catalogue's record, its reset and searches, and the general records: the expected
// values are worked out from the catalogue's definition, not taken from the program.
#include "letterdesk/merge_field.h"
#include "letterdesk/tests/catalogue_dump.h"

#include <gtest/gtest.h>

#include <map>

using namespace letterdesk;
using letterdesktest::GeneralLine;
using letterdesktest::Sha256;

namespace {

// The shipped general records alone: no party or database records to search first.
class GeneralRecords : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so changes made to the catalogue in one test
    // don't reach the next. BeginMerge runs here because the tests rely on the positions and State
    // bits it sets.
    GeneralRecords() : catalogue({}, {}) { catalogue.BeginMerge(); }

    const MergeField& Record(int i) const { return catalogue.GeneralMergeFields[size_t(i)]; }
    // Needs the exact key, upper case included, and gives -1 when there is none.
    int Index(const char* key) const { return catalogue.FindField(MergeArray::General, key); }
    // The key must exist: a -1 from Index would become a huge subscript in Record.
    int State(const char* key) const { return Record(Index(key)).State; }

    MergeCatalogue catalogue;
};

TEST_F(GeneralRecords, BeginMergeDerivesThePositions) {
    EXPECT_EQ(catalogue.GeneralFieldCount, 636);
    // The 26 role groups of 20 records run from 48 to 567. The sub-agent group at 368 is number
    // 16, as 48 + 16 * 20 = 368.
    EXPECT_EQ(catalogue.RoleGroupStart, 48);
    EXPECT_EQ(catalogue.RoleGroupSize, 20);
    EXPECT_EQ(catalogue.RoleGroupCount, 26);
    EXPECT_EQ(catalogue.SubAgentGroupStart, 368);
    // With no party rows the count is 0, yet the vectors below keep their full number of slots.
    // Record 636 is the first spare general slot.
    EXPECT_EQ(catalogue.PartyFieldCount, 0);
    EXPECT_EQ(catalogue.GeneralMergeFields.size(), size_t(kGeneralMergeSlots));
    EXPECT_EQ(catalogue.PartyMergeFields.size(), size_t(kPartyMergeSlots));
    EXPECT_EQ(catalogue.DatabaseMergeFields.size(), size_t(kDatabaseMergeSlots));
    EXPECT_TRUE(Record(636).Key.IsEmpty());
}

TEST_F(GeneralRecords, BeginMergeKeepsTheFirstThirtyValuesAndResetsTheState) {
    const int dola = Index("DOLA_NAME");
    catalogue.GeneralMergeFields[0].Value = "15 August 2014";
    catalogue.GeneralMergeFields[29].Value = "9321 0000";
    // Records 29 and 30 stand on either side of the limit: the value of 29 outlives BeginMerge,
    // that of 30 is emptied. State is set anew, while FormatFlags and IsAmount belong to the
    // definition and stay.
    catalogue.GeneralMergeFields[30].Value = "2";
    catalogue.GeneralMergeFields[size_t(dola)].Value = "Landgate";
    catalogue.GeneralMergeFields[size_t(dola)].State = MERGE_BY_WORD;
    catalogue.GeneralMergeFields[size_t(dola)].FormatFlags = 5;
    catalogue.GeneralMergeFields[size_t(dola)].IsAmount = 1;
    catalogue.BeginMerge();
    EXPECT_EQ(Record(0).Key, "SYSTEM_DATE");
    EXPECT_EQ(Record(0).Value, "15 August 2014");
    EXPECT_EQ(Record(29).Key, "FILE_OWNER_PHONE");
    EXPECT_EQ(Record(29).Value, "9321 0000");
    EXPECT_EQ(Record(30).Key, "ADDENCUMCOUNT");
    EXPECT_EQ(Record(30).Value, "");
    EXPECT_EQ(Record(dola).Value, "");
    EXPECT_EQ(Record(dola).State, 0);
    EXPECT_EQ(Record(dola).FormatFlags, 5);
    EXPECT_EQ(Record(dola).IsAmount, 1);
    // PROPS_UNCOND has Kind 3 and is both gathered and marked by key from the start; SYSTEM_DATE
    // has Kind 1 and is just gathered.
    EXPECT_EQ(State("PROPS_UNCOND"), MERGE_GATHER | MERGE_BY_KEY);
    EXPECT_EQ(State("SYSTEM_DATE"), MERGE_GATHER);
}

TEST_F(GeneralRecords, BuiltRecordsAreIdleUntilTheFirstMerge) {
    // A separate catalogue is needed, because the fixture's own has already been through
    // BeginMerge. Before that call even the Kind 3 record has State 0, and all table and tag
    // handles are null.
    MergeCatalogue fresh({}, {});
    EXPECT_EQ(fresh.GeneralMergeFields[10].Key, "PROPS_UNCOND");
    EXPECT_EQ(fresh.GeneralMergeFields[10].State, 0);
    for (int i = 0; i < kMergeTableCount; ++i) {
        EXPECT_EQ(fresh.MergeTableHandles[i], nullptr);
        EXPECT_EQ(fresh.MergeTagHandles[i], nullptr);
    }
}

// Which record a name marks, and with which bit; -1: none.
struct MarkCase {
    const char* name;
    int record;
    int bit;
};

TEST_F(GeneralRecords, MarkUsedFindsKeyWordNameAndAltName) {
    // Keys are found in any case, Word names only as written. Record 162 is offset 14 of group 5:
    // 48 + 5 * 20 + 14. REFERBY1_MOBILE is the key of both 400 and 406, so 406 is reached by its
    // Word name.
    const MarkCase cases[] = {
        {"dola_name", Index("DOLA_NAME"), MERGE_BY_KEY},
        {"DolaName", Index("DOLA_NAME"), MERGE_BY_WORD},
        {"DOLANAME", -1, 0},
        {"TodaysDate", 0, MERGE_BY_WORD},
        {"todaysdate", -1, 0},
        {"TODAYSDATE", -1, 0},
        {"LocalAuthority", Index("LA_NAME"), MERGE_BY_ALT},
        {"COMPANY__NAME", Index("COMP_NAME"), MERGE_BY_ALT},
        {"VendorSettlementAgent", Index("V_SETTCOMP_CLASS_DESCRIPTION"), MERGE_BY_WORD},
        {"OtherSetAgentABN", Index("OTHER_SETTLEMENT_AGENT_MOBILE"), MERGE_BY_ALT},
        {"VALG_CLIENTFLAG", -1, 0},
        {"VALG_CLIENTFALG", 162, MERGE_BY_KEY},
        {"ValuerGeneralFlag", 162, MERGE_BY_WORD},
        {"REFERBY1_MOBILE", 400, MERGE_BY_KEY},
        {"ReferBy1Comment", 406, MERGE_BY_WORD},
        {"STREMAIL", Index("STRATA_EMAIL"), MERGE_BY_WORD},
        {"", -1, 0},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting a merge for each name removes the previous name's mark. The States are then
        // noted, so the loop below can prove that the new bit is added to the bits present and
        // that no other record changes.
        catalogue.BeginMerge();
        std::map<int, int> before;
        for (int i = 0; i < catalogue.GeneralFieldCount; ++i) before[i] = Record(i).State;
        EXPECT_EQ(catalogue.MarkUsed(c.name), c.record >= 0);
        for (int i = 0; i < catalogue.GeneralFieldCount; ++i)
            EXPECT_EQ(Record(i).State, before[i] | (i == c.record ? c.bit : 0)) << "record " << i;
    }
}

TEST_F(GeneralRecords, FindFieldGivesTheFirstOfARepeatedKey) {
    EXPECT_EQ(Index("REFERBY1_MOBILE"), 400);
    EXPECT_EQ(Record(406).Key, "REFERBY1_MOBILE");
    EXPECT_EQ(Record(406).WordName, "ReferBy1Comment");
    EXPECT_EQ(Index("ASKCOMPANY_CODE"), 328);
    EXPECT_EQ(Index("ASKCOMPANY_FROMCOMP"), 635);
    // Unlike MarkUsed, FindField is strict about case.
    EXPECT_EQ(Index("dola_name"), -1);
    // An empty key finds nothing, although the spare slots behind the last record have empty keys.
    EXPECT_EQ(Index(""), -1);
    EXPECT_EQ(catalogue.FindField(MergeArray::Party, "VENDOR__NAME"), -1);
}

TEST(StandInCatalogue, TheDatabaseIsSearchedFirstAndKeyBeatsWordName) {
    // The first number is the Kind: 3 gets MERGE_GATHER and MERGE_BY_KEY from BeginMerge, 0 gets
    // no bits. TodaysDate is the Word name of a database, a general and a party record at once,
    // which shows the search order.
    const DatabaseFieldRow database[] = {
        {3, "RATES__REFNUM", "", "", 0},
        {0, "RATES__TWICE", "RATES__TWICE", "", 0},  // the same name as Key and as WordName
        {3, "RATES__DATE", "TodaysDate", "", 0},     // a Word name of the general records
    };
    const PartyFieldRow party[] = {
        {"VENDOR__NAME", "SellersName", "VNAME", 0, PartySource::Field, "NAME"},
        {"PURCH__NAME", "TodaysDate", "PNAME", 0, PartySource::Field, "NAME"},
    };
    MergeCatalogue catalogue(party, database);
    catalogue.BeginMerge();
    EXPECT_EQ(catalogue.PartyFieldCount, 2);
    EXPECT_EQ(catalogue.GeneralFieldCount, 636);
    EXPECT_TRUE(catalogue.DatabaseMergeFields[3].Key.IsEmpty());

    EXPECT_TRUE(catalogue.MarkUsed("TodaysDate"));
    // Gather and key bits come from BeginMerge, the Word bit from the call. The general and party
    // records of that name keep their bare MERGE_GATHER, as the search ends at the database
    // record.
    EXPECT_EQ(catalogue.DatabaseMergeFields[2].State, MERGE_GATHER | MERGE_BY_KEY | MERGE_BY_WORD);
    EXPECT_EQ(catalogue.GeneralMergeFields[0].State, MERGE_GATHER);
    EXPECT_EQ(catalogue.PartyMergeFields[1].State, MERGE_GATHER);

    EXPECT_TRUE(catalogue.MarkUsed("rates__twice"));
    // Kind 0 starts with State 0, so the key bit stands alone.
    EXPECT_EQ(catalogue.DatabaseMergeFields[1].State, MERGE_BY_KEY);

    EXPECT_TRUE(catalogue.MarkUsed("SellersName"));
    EXPECT_EQ(catalogue.PartyMergeFields[0].State, MERGE_GATHER | MERGE_BY_WORD);
    EXPECT_EQ(catalogue.FindField(MergeArray::Party, "PURCH__NAME"), 1);
    EXPECT_EQ(catalogue.FindField(MergeArray::Database, "RATES__DATE"), 2);
}

TEST(GeneralDump, MatchesTheCatalogueDefinition) {
    MergeCatalogue catalogue({}, {});
    std::string dump;
    int wordNames = 0, textCodes = 0, altNames = 0;
    std::map<CString, int> keys;
    // The count is written out because BeginMerge has not been run on this catalogue.
    for (int i = 0; i < 636; ++i) {
        const MergeField& f = catalogue.GeneralMergeFields[size_t(i)];
        dump += GeneralLine(i, f);
        wordNames += !f.WordName.IsEmpty();
        textCodes += !f.TextCode.IsEmpty();
        altNames += !f.AltName.IsEmpty();
        ++keys[f.Key];
        // From 48 to 627 lie 29 blocks of twenty, the role groups and three more, with the
        // greeting at offset 3. Record 91 is one: 91 - 48 = 43, and 43 % 20 = 3.
        const bool greeting = i >= 48 && i < 628 && (i - 48) % 20 == 3;
        EXPECT_EQ(f.FormatFlags, greeting ? STYLE_DEAR : 0) << i;
        // Record 147 is the last position of group 4, 48 + 4 * 20 + 19, the place FillRoleGroup
        // gives the number text.
        EXPECT_EQ(f.IsAmount, i == 34 || i == 35 || i == 147 ? 1 : 0) << i;
        EXPECT_EQ(f.Kind, i == 10 ? 3 : i < 48 ? 1 : 0) << i;
    }
    EXPECT_EQ(Sha256(dump), "744cfce54d9b8ff5188af70e43f59f984243c3b4769c8e01deabfd938d460b4f");
    EXPECT_EQ(wordNames, 531);
    EXPECT_EQ(textCodes, 159);
    EXPECT_EQ(altNames, 41);
    // One key occurs twice, so 636 records give 635 keys. The size is checked before the subscript
    // below, which would add a missing key to the map.
    EXPECT_EQ(keys.size(), 635u);
    EXPECT_EQ(keys["REFERBY1_MOBILE"], 2);
}

TEST(GeneralDump, RowsAsDefined) {
    MergeCatalogue catalogue({}, {});
    // An empty AltName leaves a tab right before the line end.
    auto line = [&](int i) { return GeneralLine(i, catalogue.GeneralMergeFields[size_t(i)]); };
    EXPECT_EQ(line(56), "56\tDOLA_O_ADD2\tDolaOfficeAddress2\t\t0\t0\t0\t\n");
    EXPECT_EQ(line(91), "91\tSEC_GREETING\tSECCGreeting\tSECSAL\t0\t2\t0\t\n");
    EXPECT_EQ(line(103), "103\tSEC_EMAIL\t\tSECEmail\t0\t0\t0\t\n");
    EXPECT_EQ(line(129), "129\tLA_NAME\tLocalAuthorityName\tPLANAME\t0\t0\t0\tLocalAuthority\n");
    EXPECT_EQ(line(147), "147\tLA_NUMBER\tLocalAuthorityEnquiryFee\tPLAENQ\t0\t0\t1\t\n");
    EXPECT_EQ(line(461), "461\tLENDER_CONTACT_NAME\tLenderContactName\t\t0\t0\t0\t\n");
    EXPECT_EQ(line(70), "70\tCOST_SENDNAME\tCostSendName\t\t0\t0\t0\t\n");
    EXPECT_EQ(line(75), "75\tCOST_O_ADD1\tCostOficeAddress1\t\t0\t0\t0\t\n");
    EXPECT_EQ(line(155), "155\tVALG_O_ADD1\tValuerGeneralOffieAddress1\t\t0\t0\t0\t\n");
    EXPECT_EQ(line(348), "348\tSTRATA_CODE\tStrataCompanyCode\tSTRCODE\t0\t0\t0\t\n");
    EXPECT_EQ(line(432), "432\tCOMP_ADD1\tCompanyAddress1\t\t0\t0\t0\tCOMPANY__ADDR1\n");
    EXPECT_EQ(line(428), "428\tCOMP_CODE\tCompanyCode\tCOMPCODE\t0\t0\t0\tCOMPANY__CODE\n");
    EXPECT_EQ(
        line(603),
        "603\tOTHER_SETTLEMENT_AGENT_EMAIL\tOtherSettlementAgentEmail\tSAEMAIL\t0\t0\t0\tOtherSetAgentClientEmail\n");
    // Records 628 to 635 follow the blocks of twenty, so offsets within a block don't apply to
    // them.
    EXPECT_EQ(line(628), "628\tASKCOMPANY_P_SETTCOMP\t\t\t0\t0\t0\t\n");
    EXPECT_EQ(line(635), "635\tASKCOMPANY_FROMCOMP\t\t\t0\t0\t0\t\n");
}

}  // namespace
