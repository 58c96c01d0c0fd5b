// Referrer and sales-rep records: the padded keys, the rep's company, the fee-ledger firms.
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "parties/referrer_records.h"
#include "parties/tests/support/party_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

using namespace parties;

// Checks that referrer and rep codes are padded to the full width of their index keys, and that
// lookups through those keys match whole codes only. Each fixture test adds its rows on the
// builder's connection and then looks them up through the session's document, as a second user
// would.
TEST(ReferrerKeys, PaddedToTheirWidths) {
    EXPECT_EQ(ReferrerKey("AB"), "AB   ");
    EXPECT_EQ(RepKey("JS"), "JS      ");
    EXPECT_EQ(RepKey(""), "        ");
}

TEST(ReferrerKeys, NoFirmSelectsTheFeeLedgerUnlessBuiltSo) {
    EXPECT_FALSE(FirmSelectsFeeLedger(""));
    EXPECT_FALSE(FirmSelectsFeeLedger("DEMO"));
}

class ReferrerRecords : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(office.ready); }
    partiestest::PartyOffice office;
};

// "ABC" and "AB" share a beginning, so the seek has to tell a short code from a longer one.
TEST_F(ReferrerRecords, ShortCodesAreFoundPadded) {
    ASSERT_GT(office.Add(kReferrerTable, {{"NAMECODE", "ABC"}, {"NAME", "Alan Brown"}}), 0);
    ASSERT_GT(office.Add(kReferrerTable, {{"NAMECODE", "AB"}, {"NAME", "Ann Black"}}), 0);
    ASSERT_GT(office.Add(kRepTable, {{"NAMECODE", "JS"}, {"NAME", "Jo Smith"}}), 0);
    TableHandle referrers, reps;
    ASSERT_TRUE(OpenIndexedTable(*office.doc, referrers, kReferrerTable, {kReferrerIndexRow}));
    ASSERT_TRUE(OpenIndexedTable(*office.doc, reps, kRepTable, {kRepIndexRow}));
    ASSERT_TRUE(SeekReferrer(referrers.get(), "AB"));
    EXPECT_EQ(FieldTextTrimmed(referrers.get(), "NAME"), "Ann Black");
    // "A" is padded to five characters and equals neither "AB   " nor "ABC  "; an unpadded partial
    // key could stop at the first of them.
    EXPECT_FALSE(SeekReferrer(referrers.get(), "A"));
    ASSERT_TRUE(SeekRep(reps.get(), "JS"));
    EXPECT_EQ(FieldTextTrimmed(reps.get(), "NAME"), "Jo Smith");
    EXPECT_FALSE(SeekRep(reps.get(), "J"));
}

TEST_F(ReferrerRecords, RepCompanyOnlyFromALiveCompany) {
    ASSERT_GT(office.Add(kCompanyTable, {{"CODE", "ACME"}, {"NAME", "Acme Realty"}, {"TEL", "9300 1000"},
                                         {"FAX", "9300 1001"}, {"EMAIL", "sales@acme.example"}}), 0);
    const long gone = office.Add(kCompanyTable, {{"CODE", "GONE"}, {"NAME", "Gone Realty"}, {"TEL", "9300 2000"}});
    ASSERT_GT(gone, 0);
    DATA4* t = d4open(office.office.Builder(), office.TablePath(kCompanyTable));
    ASSERT_NE(t, nullptr);
    // d4delete only marks the current record, so d4go must select it first. The row stays in the
    // table, and the lookup has to skip it by its mark.
    d4go(t, gone);
    d4delete(t);
    d4close(t);

    RepCompany acme = FindRepCompany(*office.doc, "ACME");
    EXPECT_TRUE(acme.found);
    EXPECT_EQ(acme.name, "Acme Realty");
    EXPECT_EQ(acme.tel, "9300 1000");
    EXPECT_EQ(acme.fax, "9300 1001");
    EXPECT_EQ(acme.email, "sales@acme.example");
    // The four misses are a deleted company, an unknown code, an empty code and the beginning of
    // "ACME". Each must leave the result's texts empty.
    for (const char* code : {"GONE", "NONE", "", "ACM"}) {
        RepCompany none = FindRepCompany(*office.doc, code);
        EXPECT_FALSE(none.found) << code;
        EXPECT_EQ(none.name, "") << code;
        EXPECT_EQ(none.tel, "") << code;
    }
    EXPECT_TRUE(office.boxes.boxes.empty());
}

}  // namespace
