// The catalogue's tables as shipped: the merge table list, the seller and buyer records and
// the database records, checked against their definition, the program's table and index
// catalogues and the text-template processor's legacy variables.
#include "core/table_catalog.h"
#include "letterdesk/merge_field.h"
#include "letterdesk/tests/catalogue_dump.h"
#include "rtfproc/quillon2rtf.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <map>
#include <set>

using namespace letterdesk;
using letterdesktest::Line;
using letterdesktest::Sha256;
using letterdesktest::TableLine;

namespace {

// Pins the shipped database, party and merge table rows, first as digests of whole dumps, then by
// counts, sample rows and cross-checks that show where a difference lies. The reading tests share
// this one catalogue, built on first use. BeginMerge and MarkUsed must not be run on it: they set
// State bits, and one test expects State 0 in every database row. The test of MarkUsed therefore
// builds its own catalogue and clears the States between names.
MergeCatalogue& Shipped() {
    static MergeCatalogue catalogue;
    return catalogue;
}

// Takes the row count and not the vector's size, because the vector has spare slots behind the
// last row that must stay out of the digest. The count must not exceed the size, as the index is
// unchecked.
std::string Dump(const std::vector<MergeField>& records, int count) {
    std::string dump;
    for (int i = 0; i < count; ++i) dump += TableLine(records[size_t(i)]);
    return dump;
}

TEST(CatalogueTables, DumpsMatchTheirDefinitions) {
    const MergeCatalogue& c = Shipped();
    // The digest changes with a single byte or a swapped pair of rows but doesn't tell which row
    // differs; the tests below narrow that down. TableLine leaves out AltName, Value, State and
    // IsAmount, so those are checked separately.
    EXPECT_EQ(Sha256(Dump(c.DatabaseMergeFields, kDatabaseMergeRowCount)),
              "efdac576e2502f0f1b1be7fbc66339f529fa1de49d5aef253a9a1886b136d531");
    EXPECT_EQ(Sha256(Dump(c.PartyMergeFields, kPartyMergeRowCount)),
              "f2d0cda26d80afbd520ff8a4dfb1f717efc1cc8140d74e1f8b5aa44315d8d7db");
    std::string tables;
    for (const MergeTable& t : c.MergeTables)
        tables += Line({t.Alias.str(), t.DbfFile.str(), t.KeyField.str(), t.Tag.str(), t.IndexFile.str()});
    EXPECT_EQ(Sha256(tables), "d01d645e00b0eb5cce84c535acb6d89fedd3141e95f1409b1b3691a0acd834bc");
    // The slot right behind the last row must have an empty Key. A row standing beyond the count
    // would escape the digest but fail here.
    EXPECT_TRUE(c.DatabaseMergeFields[kDatabaseMergeRowCount].Key.IsEmpty());
    EXPECT_TRUE(c.PartyMergeFields[kPartyMergeRowCount].Key.IsEmpty());
}

TEST(CatalogueTables, DatabaseGroupsKindsAndNames) {
    const std::vector<MergeField>& rows = Shipped().DatabaseMergeFields;
    struct Group {
        const char* alias;
        int start, count, wordNames, textCodes;
    };
    // The groups join without gaps: each start is the previous start plus its count, as in 839 +
    // 90 = 929, and the last ends at 1145 + 74 = 1219. A row added to one group moves the start of
    // all groups after it.
    const Group groups[] = {{"RATES", 0, 839, 26, 10},   {"PROPS", 839, 90, 14, 7},    {"CONDS", 929, 201, 154, 19},
                            {"TRUSTACC", 1130, 4, 0, 0}, {"SETTMISC", 1134, 11, 0, 0}, {"BALANCE", 1145, 74, 0, 0}};
    for (const Group& g : groups) {
        SCOPED_TRACE(g.alias);
        int wordNames = 0, textCodes = 0;
        for (int i = g.start; i < g.start + g.count; ++i) {
            // The alias is the text before the double underscore: RATES__REFNUM has it at 5, and
            // Left(5) gives RATES.
            EXPECT_EQ(rows[size_t(i)].Key.Left(rows[size_t(i)].Key.Find("__")), g.alias) << i;
            wordNames += !rows[size_t(i)].WordName.IsEmpty();
            textCodes += !rows[size_t(i)].TextCode.IsEmpty();
        }
        EXPECT_EQ(wordNames, g.wordNames);
        EXPECT_EQ(textCodes, g.textCodes);
    }
    std::map<int, int> kinds;
    // Row numbers are appended in rising order, so the first number under a repeated key is the
    // row that FindField returns.
    std::map<CString, std::vector<int>> keys;
    for (int i = 0; i < kDatabaseMergeRowCount; ++i) {
        const MergeField& f = rows[size_t(i)];
        ++kinds[f.Kind];
        keys[f.Key].push_back(i);
        // Row 841, PROPS__PROPADD, is the only database row with format flags.
        EXPECT_EQ(f.FormatFlags, i == 841 ? 5 : 0) << i;
        EXPECT_TRUE(f.AltName.IsEmpty() && f.Value.IsEmpty() && f.State == 0 && f.IsAmount == 0) << i;
    }
    // The three counts add up to all rows: 87 + 6 + 1126 = 1219.
    EXPECT_EQ(kinds, (std::map<int, int>{{0, 87}, {1, 6}, {3, 1126}}));
    EXPECT_EQ(rows[841].Key, "PROPS__PROPADD");
    // 1219 rows with three keys used twice leave 1216 different keys.
    EXPECT_EQ(keys.size(), 1216u);
    std::map<CString, std::vector<int>> repeated;
    for (const auto& [key, at] : keys)
        if (at.size() > 1) repeated[key] = at;
    EXPECT_EQ(repeated,
              (std::map<CString, std::vector<int>>{
                  {"CONDS__FINNAME", {955, 956}}, {"CONDS__FINDATE", {958, 959}}, {"CONDS__MORT1NAME", {978, 979}}}));
    // These are all six rows of Kind 1 counted above. Rows 956, 959 and 979 are the second rows of
    // the repeated keys; their first rows have another Kind.
    for (int i : {0, 839, 929, 956, 959, 979}) EXPECT_EQ(rows[size_t(i)].Kind, 1) << i;
}

TEST(CatalogueTables, SampleRowsAsDefined) {
    const std::vector<MergeField>& rows = Shipped().DatabaseMergeFields;
    // An empty column still gets its tab, so a row without WordName and TextCode shows three tabs
    // between Key and Kind. Names are compared letter for letter as the table spells them.
    auto line = [&](int i) { return TableLine(rows[size_t(i)]); };
    EXPECT_EQ(line(0), "RATES__REFNUM\t\t\t1\t0\n");
    EXPECT_EQ(line(3), "RATES__SALEPRICE\tSalePrice\tPPRICE\t3\t0\n");
    EXPECT_EQ(line(5), "RATES__POSSESDATE\tPossesionDate\t\t3\t0\n");
    EXPECT_EQ(line(56), "RATES__AGENTSGST\tAgentsFeeGst\tAgenstGST\t3\t0\n");
    EXPECT_EQ(line(838), "RATES__PSETTSCH\tPurchaserScaleFee\tPSCALE\t3\t0\n");
    EXPECT_EQ(line(839), "PROPS__REFNUM\t\tACCOUNT\t1\t0\n");
    EXPECT_EQ(line(841), "PROPS__PROPADD\tPropertyAddress\t\t0\t5\n");
    EXPECT_EQ(line(850), "PROPS__MODE\tPropertyType\t\t3\t0\n");
    EXPECT_EQ(line(913), "PROPS__BUS_REGNO\t\t\t0\t0\n");
    EXPECT_EQ(line(956), "CONDS__FINNAME\tLenderName\t\t1\t0\n");
    EXPECT_EQ(line(959), "CONDS__FINDATE\tFinanceLatestApprovalDate\tPFINAPP\t1\t0\n");
    EXPECT_EQ(line(1054), "CONDS__FHOGNAME\tFHOGNane\t\t3\t0\n");
    EXPECT_EQ(line(1106), "CONDS__DEPDUEPAID\tDepositPaid\tDEPPAID\t3\t0\n");
    EXPECT_EQ(line(1130), "TRUSTACC__ONLINESTAM\t\t\t3\t0\n");
    EXPECT_EQ(line(1144), "SETTMISC__RATESTDB\t\t\t3\t0\n");
    EXPECT_EQ(line(1218), "BALANCE__SEARCHFLAG\t\t\t3\t0\n");
    const std::vector<MergeField>& party = Shipped().PartyMergeFields;
    EXPECT_EQ(TableLine(party[2]), "VENDOR__GREETING\tSellerGreeting\tVSAL\t1\t2\n");
    EXPECT_EQ(TableLine(party[43]), "PURCH__PARTIES\t\tAPNAME\t1\t4\n");
}

TEST(CatalogueTables, MergeTablesAreTablesAndIndexesOfTheProgram) {
    for (const MergeTable& t : Shipped().MergeTables) {
        SCOPED_TRACE(t.Alias.GetString());
        bool listed = false;
        // The catalogue has null entries, which strcasecmp can't take. Its names lack the first
        // character of DbfFile, hence Mid(1); the index catalogue below is compared with the whole
        // name.
        for (const char* file : TableCatalog)
            if (file && strcasecmp(file, t.DbfFile.Mid(1)) == 0) listed = true;
        EXPECT_TRUE(listed);
        // A table without a key field must have neither tag nor index file, and there is then no
        // index entry to look for.
        if (t.KeyField.IsEmpty()) {
            EXPECT_TRUE(t.Tag.IsEmpty() && t.IndexFile.IsEmpty());
            continue;
        }
        bool indexed = false;
        for (const IndexCatalogEntry& row : IndexCatalog)
            if (strcasecmp(row.tableFile, t.DbfFile) == 0 && t.KeyField == row.keyExpression && t.Tag == row.tagName &&
                strcasecmp(row.indexFile, t.IndexFile) == 0)
                indexed = true;
        EXPECT_TRUE(indexed);
    }
    // The row constants are plain positions, so inserting or moving a merge table must go with
    // changing them; these lines catch a constant left behind.
    EXPECT_EQ(Shipped().MergeTables[kCompanyMergeTable].Alias, "COMPANY");
    EXPECT_EQ(Shipped().MergeTables[kUsersMergeTable].Alias, "USERS");
    EXPECT_EQ(Shipped().MergeTables[kPurchMergeTable].Alias, "PURCH");
    EXPECT_EQ(Shipped().MergeTables[kVendorMergeTable].Alias, "VENDOR");
    EXPECT_EQ(Shipped().MergeTables[kLocalAuthorityMergeTable].Alias, "LOCALAUTHORITY");
}

TEST(CatalogueTables, EveryDatabaseAliasIsAMergeTable) {
    for (int i = 0; i < kDatabaseMergeRowCount; ++i) {
        const CString& key = Shipped().DatabaseMergeFields[size_t(i)].Key;
        const int split = key.Find("__");
        // A key must have an alias before the separator, so position 0 fails as well as -1. The
        // assertion stops the test here because the checks below cut the key at this position.
        ASSERT_GT(split, 0) << i;
        EXPECT_GE(Shipped().FindMergeTable(key.Left(split)), 0) << i;
        // Ten characters is the dBASE limit for a field name. RATES__POSSESDATE just fits: 17 - 5
        // - 2 = 10.
        EXPECT_LE(key.GetLength() - split - 2, 10) << i;
        // The search resumes at the second underscore, so three underscores in a row fail too, and
        // a key can be split in one way only.
        EXPECT_EQ(key.Find("__", split + 1), -1) << i;
    }
}

TEST(CatalogueTables, TextCodesAgainstTheLegacyVariables) {
    std::map<std::string, std::string> legacy;
    rtfproc::FillLegacyVariables(legacy);
    int legacyCodes = 0, amountCodes = 0;
    for (int i = 0; i < kDatabaseMergeRowCount; ++i) {
        const std::string code = Shipped().DatabaseMergeFields[size_t(i)].TextCode.str();
        if (code.empty()) continue;
        // A code known under its own name is not tried again with the M prefix, so a row counts
        // once at most. The groups above hold 10 + 7 + 19 = 36 codes; 20 match directly and 10
        // with the prefix, which leaves 6 with neither.
        if (legacy.count(code)) ++legacyCodes;
        else if (legacy.count("M" + code)) ++amountCodes;
    }
    EXPECT_EQ(legacyCodes, 20);
    EXPECT_EQ(amountCodes, 10);
    int partyCodes = 0, partyLegacy = 0;
    for (int i = 0; i < kPartyMergeRowCount; ++i) {
        const std::string code = Shipped().PartyMergeFields[size_t(i)].TextCode.str();
        if (code.empty()) continue;
        ++partyCodes;
        partyLegacy += int(legacy.count(code));
    }
    EXPECT_EQ(partyCodes, 38);
    // Of the 38 party codes, 5 have no legacy variable of the same name.
    EXPECT_EQ(partyLegacy, 33);
}

TEST(CatalogueTables, FindMergeTableTakesTheWholeAliasInAnyCase) {
    const std::pair<const char*, int> cases[] = {
        {"rates", 6}, {"Rates", 6},   {"RATES", 6},     {"RATES__", -1},       {"RATES ", -1},
        {"", -1},     {"company", 0}, {"SettMisc", 12}, {"referedbylist", 10}, {"RATE", -1},
    };
    // The alias must come without its separator, as key.Left(split) gives it. A prefix such as
    // RATE or a trailing blank finds nothing.
    for (const auto& [alias, row] : cases) EXPECT_EQ(Shipped().FindMergeTable(alias), row) << alias;
}

// The one record a name marks and the bits it gets, all States cleared first.
struct Marked {
    // The defaults stand for "nothing marked", which is what the empty braces in the cases below
    // expect.
    MergeArray array = MergeArray::General;
    int index = -1;
    int bits = 0;
    bool operator==(const Marked&) const = default;
};

Marked Mark(MergeCatalogue& c, const char* name) {
    // BeginMerge has to come before the clearing, because it sets bits itself and those records
    // would be counted as marked.
    c.BeginMerge();
    for (auto* records : {&c.DatabaseMergeFields, &c.GeneralMergeFields, &c.PartyMergeFields})
        for (MergeField& f : *records) f.State = 0;
    Marked m;
    const bool found = c.MarkUsed(name);
    int seen = 0;
    const std::pair<MergeArray, std::vector<MergeField>*> arrays[] = {{MergeArray::Database, &c.DatabaseMergeFields},
                                                                      {MergeArray::General, &c.GeneralMergeFields},
                                                                      {MergeArray::Party, &c.PartyMergeFields}};
    for (const auto& [array, records] : arrays)
        for (size_t i = 0; i < records->size(); ++i)
            if ((*records)[i].State) m = {array, int(i), (*records)[i].State}, ++seen;
    EXPECT_LE(seen, 1) << name;
    // The return value must agree with the records: true with exactly one marked, false with none.
    EXPECT_EQ(found, seen == 1) << name;
    return m;
}

TEST(CatalogueTables, MarkUsedOverTheWholeCatalogue) {
    MergeCatalogue catalogue;
    const auto db = MergeArray::Database;
    const auto party = MergeArray::Party;
    const std::pair<const char*, Marked> cases[] = {
        {"rates__saleprice", {db, 3, MERGE_BY_KEY}},
        {"SalePrice", {db, 3, MERGE_BY_WORD}},
        {"SALEPRICE", {}},
        {"saleprice", {}},
        {"AdjustmentDate", {db, 4, MERGE_BY_WORD}},
        {"PurchaserToOccupy", {db, 10, MERGE_BY_WORD}},
        {"Mortgage1Name", {db, 978, MERGE_BY_WORD}},
        {"LenderName", {db, 956, MERGE_BY_WORD}},
        {"CONDS__FINNAME", {db, 955, MERGE_BY_KEY}},
        {"BrokerCode", {db, 1107, MERGE_BY_WORD}},
        {"SubAgentCode", {db, 876, MERGE_BY_WORD}},
        {"SubAgentContact", {db, 878, MERGE_BY_WORD}},
        {"PurchaserSettlementAgentCode", {db, 8, MERGE_BY_WORD}},
        {"vendor__name", {party, 0, MERGE_BY_KEY}},
        {"SellersName", {party, 0, MERGE_BY_WORD}},
        {"VENDOR__TELFAX", {party, 11, MERGE_BY_KEY}},
        {"PURCH__TELEFAX", {party, 39, MERGE_BY_KEY}},
        {"TodaysDate", {MergeArray::General, 0, MERGE_BY_WORD}},
        {"COMPANY__NAME", {MergeArray::General, 429, MERGE_BY_ALT}},
    };
    // Keys match in any case, Word names only exactly, so SALEPRICE marks nothing. LenderName
    // marks row 956 while its key CONDS__FINNAME marks 955, the first row with that key.
    for (const auto& [name, expected] : cases) {
        const Marked m = Mark(catalogue, name);
        EXPECT_EQ(int(m.array), int(expected.array)) << name;
        EXPECT_EQ(m.index, expected.index) << name;
        EXPECT_EQ(m.bits, expected.bits) << name;
    }
    // The last name marked a general record and left the database and party States at 0, so the
    // bits read below are BeginMerge's own.
    catalogue.BeginMerge();
    EXPECT_EQ(catalogue.PartyFieldCount, 44);
    EXPECT_EQ(catalogue.GeneralFieldCount, 636);
    EXPECT_EQ(catalogue.DatabaseMergeFields[3].State, MERGE_GATHER | MERGE_BY_KEY);
    EXPECT_EQ(catalogue.DatabaseMergeFields[839].State, MERGE_GATHER);
    EXPECT_EQ(catalogue.DatabaseMergeFields[840].State, 0);
    EXPECT_EQ(catalogue.PartyMergeFields[0].State, MERGE_GATHER);
    EXPECT_EQ(catalogue.FindField(MergeArray::Database, "CONDS__FINNAME"), 955);
    EXPECT_EQ(catalogue.FindField(MergeArray::Party, "PURCH__TELMOBI"), 34);
}

TEST(CatalogueTables, TheProcessCatalogueIsBuiltOnce) {
    MergeCatalogue& first = Catalogue();
    // Both calls must give the same object, since values and States set through one reference have
    // to be seen through the other.
    EXPECT_EQ(&first, &Catalogue());
    EXPECT_EQ(first.DatabaseMergeFields[3].Key, "RATES__SALEPRICE");
}

}  // namespace
