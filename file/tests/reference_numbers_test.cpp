// The next reference number of each layout on a fixed clock, the allocation when a new file
// is written (with the setup counter it leaves), the note about a changed number, the
// payment references.
#include "core/reference_settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "file/reference_numbers.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using L = ReferenceLayout;

// Rows of IndexCatalog whose tags cover REFNUM in props and ledgers. SetUp builds the index files
// from these rows and Open opens them again, so both must use the same row.
constexpr int kPropsRefIndex = 11;
constexpr int kLedgersRefIndex = 24;

// Tests put rows into props, ledgers and setup with the helpers, then call Next or Allocate, which
// open the tables, make one call and close them again. Next yields the proposal; Allocate also
// yields the note and leaves its counter in setup.
class ReferenceNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        // August matters: at this date the financial-year layouts give 15 (ending) or 14
        // (starting) and the month layout gives 08. LayoutRules sets the month again per case.
        office.clock.setLocal(2014, 8, 15, 10, 0, 0);
        ASSERT_TRUE(office.MakeCatalogTable(kPropsTable, {{"REFNUM", 'C', 9}, {"PROPADD", 'C', 69}}));
        ASSERT_TRUE(office.MakeCatalogTable(kLedgersTable, {{"REFNUM", 'C', 9}}));
        ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"NEXTREFNUM", 'C', 9}}));
        for (int row : {kPropsRefIndex, kLedgersRefIndex}) {
            DATA4* t = d4open(office.Builder(), office.dataDir + IndexCatalog[row].tableFile);
            ASSERT_NE(t, nullptr);
            TAG4INFO tags[] = {{IndexCatalog[row].tagName, "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            ASSERT_NE(i4create(t, office.dataDir + IndexCatalog[row].indexFile, tags), nullptr);
            d4close(t);
        }
    }
    void TearDown() override { Close(); }

    void Files(std::initializer_list<const char*> refs) {
        for (const char* r : refs) {
            ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\props.dbf", {{"REFNUM", r}}));
            ASSERT_TRUE(office.AppendRow(office.dataDir + "\\trustadb\\ledgers.dbf", {{"REFNUM", r}}));
        }
    }
    void Props(std::initializer_list<const char*> refs) {
        for (const char* r : refs) ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\props.dbf", {{"REFNUM", r}}));
    }
    // Deleting marks the row just appended, found as the last record number. The record stays in
    // the table, so a reader has to test for the deletion mark.
    void Ledger(const char* ref, bool deleted = false) {
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\trustadb\\ledgers.dbf", {{"REFNUM", ref}}));
        if (!deleted) return;
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\trustadb\\ledgers.dbf");
        ASSERT_EQ(d4go(t, d4recCount(t)), 0);
        d4delete(t);
        d4close(t);
    }
    void Counter(const char* next) { ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"NEXTREFNUM", next}})); }
    // Reads the first setup record, so a test should call Counter once. The text is copied into a
    // CString before the table closes.
    CString StoredCounter() {
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\setup.dbf");
        d4top(t);
        CString text = f4str(d4field(t, "NEXTREFNUM"));
        d4close(t);
        return text;
    }

    void Open() {
        ASSERT_EQ(OpenTable(*doc, &props, kPropsTable, 0), 1);
        ASSERT_EQ(OpenIndex(*doc, props, &propsIndex, kPropsRefIndex), 1);
        ASSERT_EQ(OpenTable(*doc, &ledgers, kLedgersTable, 0), 1);
        ASSERT_EQ(OpenIndex(*doc, ledgers, &ledgersIndex, kLedgersRefIndex), 1);
        ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 0), 1);
    }
    void Close() {
        for (DATA4** t : {&props, &ledgers, &setup})
            if (*t) d4close(*t), *t = nullptr;
    }
    CString Next(L layout, const CString& requested = "", int conversionType = 0) {
        Open();
        ReferenceSettings s = LayoutReferenceSettings(layout, 2014, "");
        s.conversionType = conversionType;
        counter = 0;
        CString next = NextReferenceNumber(s, props, ledgers, setup, requested, counter);
        Close();
        return next;
    }
    ReferenceAllocation Allocate(L layout, const CString& entered) {
        Open();
        ReferenceAllocation a = AllocateReferenceNumber(LayoutReferenceSettings(layout, 2014, ""), props, ledgers, setup, entered);
        Close();
        return a;
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    DATA4* props = nullptr;
    DATA4* ledgers = nullptr;
    DATA4* setup = nullptr;
    INDEX4* propsIndex = nullptr;
    INDEX4* ledgersIndex = nullptr;
    int counter = 0;
};

TEST_F(ReferenceNumbers, YearSlashNumberRestartsEachYearAndSkipsLiveLedgers) {
    EXPECT_EQ(Next(L::YearSlashNumber), CString("2014/0001")) << "no file yet";
    Files({"2013/0457"});
    EXPECT_EQ(Next(L::YearSlashNumber), CString("2014/0001"));
    // Same table, two layouts: 2013/0457 is from last year, so one starts at 0001 while the other
    // takes 457 + 1 under the year 2014.
    EXPECT_EQ(Next(L::YearSlashNumberRunning), CString("2014/0458")) << "the running layout never restarts";
    Files({"2014/0457"});
    EXPECT_EQ(Next(L::YearSlashNumber), CString("2014/0458"));
    EXPECT_EQ(counter, 458);
    Ledger("2014/0458", true);
    EXPECT_EQ(Next(L::YearSlashNumber), CString("2014/0458")) << "a deleted ledger frees its number";
    // The last file is still 2014/0457, but its successor 0458 now has a live ledger, so the
    // search moves on to 0459.
    Ledger("2014/0458");
    EXPECT_EQ(Next(L::YearSlashNumber), CString("2014/0459"));
    Props({"2014/0999"});
    // 2015/0001 sorts after 2014/0999 and is then deleted, so the last live key is 0999 and the
    // next number 1000.
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\props.dbf", {{"REFNUM", "2015/0001"}}));
    {
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\vededove\\props.dbf");
        d4go(t, d4recCount(t));
        d4delete(t);
        d4close(t);
    }
    EXPECT_EQ(Next(L::YearSlashNumber), CString("2014/1000")) << "the last live file counts, not a deleted one";
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ReferenceNumbers, TypedReferencesNobodyUsesStayInEveryLayout) {
    Files({"   000123", "2014/0001"});
    Counter("140000041");
    // 777777 is in neither table, so each layout returns it as typed and leaves the counter at 0,
    // even with a filled setup counter.
    for (int i = 0; i < kReferenceLayoutCount; ++i) {
        const L layout = static_cast<L>(i);
        EXPECT_EQ(Next(layout, "   777777"), CString("   777777")) << ReferenceLayoutName(layout);
        EXPECT_EQ(counter, 0) << ReferenceLayoutName(layout);
    }
    EXPECT_EQ(Next(L::YearRepNumber), CString()) << "allocated only when the file is written";
    EXPECT_EQ(Next(L::YearRepNumberTeam), CString());
}

struct LayoutCase {
    L layout;
    // Month on the clock; the year stays 2014. For FinancialYearEnding a last file of 140457 gives
    // 140458 in May but 150001 in August, when the year ending 2015 has begun.
    int month;
    std::vector<const char*> files;
    // YearNumberByCounter reads two forms: 140000041 gives 140042, and the reference form 140002
    // gives 140003 when 140002 is already a file. From 130000041 it starts again at 140001.
    // NumberSlashSeries rolls over from 9999/2014 to 0001/2015.
    const char* nextRefNum;  // nullptr: no setup record
    // Where a case gives one, it is already among the case's files and has to be replaced.
    // SixDigitTyped counts on from the typed number, so 000123 becomes 000125 when 000124 is also
    // taken; PaddedFourTyped follows the last file instead, from 2014/0001 to 2014/0002.
    const char* requested;
    // Compared with its blanks, so a case also fixes the padding: leading in the right-aligned
    // layouts, trailing in ConvertedNine and NineDigitCounter.
    const char* expected;
};

class LayoutRules : public ReferenceNumbers, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutRules, NextNumber) {
    const LayoutCase& c = GetParam();
    office.clock.setLocal(2014, c.month, 15, 10, 0, 0);
    for (const char* f : c.files) Files({f});
    if (c.nextRefNum) Counter(c.nextRefNum);
    EXPECT_EQ(Next(c.layout, c.requested), CString(c.expected)) << ReferenceLayoutName(c.layout);
}

INSTANTIATE_TEST_SUITE_P(
    EachLayout, LayoutRules,
    ::testing::Values(
        LayoutCase{L::NumberSlashSeries, 8, {}, "9999/2014", "", "0001/2015"},
        LayoutCase{L::NumberSlashSeries, 8, {}, "0041/2014", "", "0042/2014"},
        LayoutCase{L::NumberSlashYear, 8, {"0457/2013"}, nullptr, "", "0001/2014"},
        LayoutCase{L::NumberSlashYear, 8, {"0457/2014"}, nullptr, "", "0458/2014"},
        LayoutCase{L::SixDigitTyped, 8, {"   000123"}, nullptr, "   000123", "   000124"},
        LayoutCase{L::SixDigitTyped, 8, {"   000123", "   000124"}, nullptr, "   000123", "   000125"},
        LayoutCase{L::EightDigitTyped, 8, {" 01000000"}, nullptr, " 01000000", " 01000001"},
        LayoutCase{L::ConvertedNine, 8, {}, "101106", "", "101131   "},
        LayoutCase{L::ConvertedNine, 8, {}, "101298", "", "101300   "},
        LayoutCase{L::ConvertedNine, 8, {}, "99", "", "100      "},
        LayoutCase{L::FinancialYearEnding, 8, {"   140457"}, nullptr, "", "   150001"},
        LayoutCase{L::FinancialYearEnding, 5, {"   140457"}, nullptr, "", "   140458"},
        LayoutCase{L::FinancialYearStarting, 5, {"   130457"}, nullptr, "", "   130458"},
        LayoutCase{L::FinancialYearStarting, 8, {"   130457"}, nullptr, "", "   140001"},
        LayoutCase{L::FinancialYearStarting, 8, {"   140457"}, nullptr, "", "   140458"},
        LayoutCase{L::PaddedFour, 8, {"     0041"}, nullptr, "", "     0042"},
        LayoutCase{L::PaddedFive, 8, {"    00041"}, nullptr, "", "    00042"},
        LayoutCase{L::PlainNumber, 8, {"0041"}, nullptr, "", "0042"},
        LayoutCase{L::YearMonthNumber, 8, {"  1408041"}, nullptr, "", "  1408042"},
        LayoutCase{L::YearMonthNumber, 8, {"  1407041"}, nullptr, "", "  1408001"},
        LayoutCase{L::YearNumberByFile, 8, {"   140041"}, nullptr, "", "   140042"},
        LayoutCase{L::YearNumberByFile, 8, {"   130041"}, nullptr, "", "   140001"},
        LayoutCase{L::YearNumberByCounter, 8, {}, "140000041", "", "   140042"},
        LayoutCase{L::YearNumberByCounter, 8, {}, "130000041", "", "   140001"},
        LayoutCase{L::YearNumberByCounter, 8, {"   140001", "   140002"}, "   140002", "", "   140003"},
        LayoutCase{L::YearNumberSuffixS, 8, {}, "140000041", "", "00140042S"},
        LayoutCase{L::SixDigitCounter, 8, {}, "   000041", "", "   000042"},
        LayoutCase{L::SixDigitCounter, 8, {}, nullptr, "", "   000001"},
        LayoutCase{L::NineDigitCounter, 8, {}, "41", "", "42       "},
        LayoutCase{L::SixDigitFromOne, 8, {"   000001", "   000002"}, nullptr, "", "   000003"},
        LayoutCase{L::PaddedSevenTyped, 8, {"  7654321"}, nullptr, "  7654321", "   000000"},
        LayoutCase{L::LettersColonNumber, 8, {" AB:00001", "   000000"}, nullptr, " AB:00001", "   000001"},
        LayoutCase{L::PaddedFourTyped, 8, {"     0041", "2014/0001"}, nullptr, "     0041", "2014/0002"},
        LayoutCase{L::LettersNumberSuffix, 8, {"2014/0009"}, nullptr, "", "2014/0010"}));

TEST_F(ReferenceNumbers, YearRepNumberCountsThroughTheSetupCounter) {
    Counter("140000041");
    // The first allocation uses 41 + 1 = 42 and stores it. The second, for 14K, would get 43,
    // finds 14K0043 live and goes on to 44.
    Ledger("  14K0043");
    ReferenceAllocation a = Allocate(L::YearRepNumber, "  14J0001");
    EXPECT_EQ(a.reference, CString("  14J0042"));
    EXPECT_EQ(StoredCounter(), CString("140000042"));
    EXPECT_EQ(a.note, CString("PLEASE NOTE: The new reference number is  14J0042 as  14J0001 has already been allocated."));
    a = Allocate(L::YearRepNumber, "  14K0001");
    EXPECT_EQ(a.reference, CString("  14K0044")) << "the counter is shared, a live ledger skipped";
    EXPECT_EQ(StoredCounter(), CString("140000044"));
}

TEST_F(ReferenceNumbers, YearRepNumberStartsAgainInANewYear) {
    // The counter starts with 13 and the clock says 2014, so counting begins at 1 again and the
    // stored text becomes 14 plus 0000001.
    Counter("130000812");
    EXPECT_EQ(Allocate(L::YearRepNumber, "  14J0001").reference, CString("  14J0001"));
    EXPECT_EQ(StoredCounter(), CString("140000001"));
}

TEST_F(ReferenceNumbers, YearRepNumberTeamLoanFilesFollowTheTeamsLastFile) {
    Counter("140000005");
    // For a number ending in M the first four characters pick the group: 14AB0003M is used and
    // 14AB ends at 0007, so 0008 follows, and 14AC0020M plays no part.
    Props({"14AB0003M", "14AB0007M", "14AC0020M"});
    ReferenceAllocation a = Allocate(L::YearRepNumberTeam, "14AB0003M");
    EXPECT_EQ(a.reference, CString("14AB0008M"));
    EXPECT_EQ(StoredCounter(), CString("140000005")) << "loan files leave the counter";
    EXPECT_EQ(Allocate(L::YearRepNumberTeam, "14AB0004M").reference, CString("14AB0004M")) << "unused: kept";
    EXPECT_EQ(Allocate(L::YearRepNumberTeam, "14AD0001M").reference, CString("14AD0001M"));
    // 14AE0001M is the highest key in the table, so no other team's number follows it, as
    // 14AC0020M does for 14AB.
    Props({"14AE0001M"});
    EXPECT_EQ(Allocate(L::YearRepNumberTeam, "14AE0001M").reference, CString("14AE0002M"));
    // A number ending in T counts through setup: 5 + 1 gives 0006, whatever the typed 0001.
    a = Allocate(L::YearRepNumberTeam, "14AB0001T");
    EXPECT_EQ(a.reference, CString("14AB0006T"));
    EXPECT_EQ(StoredCounter(), CString("140000006"));
}

TEST_F(ReferenceNumbers, LettersNumberSuffixIsNormalisedWithoutASearch) {
    // ABC123007 is already a file, yet it is returned. What follows the first six characters is
    // padded to three digits, 7 to 007 and 12 to 012, and no free number is looked for.
    Files({"ABC123007"});
    ReferenceAllocation a = Allocate(L::LettersNumberSuffix, "ABC1237  ");
    EXPECT_EQ(a.reference, CString("ABC123007"));
    EXPECT_EQ(Allocate(L::LettersNumberSuffix, "ABC12312 ").reference, CString("ABC123012"));
}

TEST_F(ReferenceNumbers, OtherLayoutsTakeTheNextNumberAndRecordIt) {
    Counter("");
    Files({"   000123"});
    ReferenceAllocation a = Allocate(L::SixDigitTyped, "   000123");
    EXPECT_EQ(a.reference, CString("   000124"));
    EXPECT_EQ(StoredCounter(), CString("   000124"));
    EXPECT_EQ(a.note, CString("PLEASE NOTE: The new reference number is  000124 as  000123 has already been allocated."));
    a = Allocate(L::SixDigitTyped, "   000500");
    EXPECT_EQ(a.reference, CString("   000500"));
    EXPECT_EQ(a.note, CString()) << "no note when the entered number stays";
}

// The year counters keep "YY" and seven digits, so the next proposal continues from them;
// a counter of the old form (the reference itself) still leads to a free number.
TEST_F(ReferenceNumbers, YearCountersKeepTheirCounterForm) {
    Counter("140000041");
    Open();
    ReferenceSettings s = LayoutReferenceSettings(L::YearNumberByCounter, 2014, "");
    int n = 0;
    const CString proposal = NextReferenceNumber(s, props, ledgers, setup, "", n);
    Close();
    EXPECT_EQ(proposal, CString("   140042"));
    // The proposal goes back in as the entered number and is still free, so it is kept and the
    // counter moves from 41 to 42, not to 43.
    EXPECT_EQ(Allocate(L::YearNumberByCounter, proposal).reference, proposal);
    EXPECT_EQ(StoredCounter(), CString("140000042"));
    EXPECT_EQ(Next(L::YearNumberByCounter), CString("   140043"));
    // Both year layouts share the counter form: 00140043S is stored as 14 and 0000043, without the
    // suffix.
    EXPECT_EQ(Allocate(L::YearNumberSuffixS, "00140043S").reference, CString("00140043S"));
    EXPECT_EQ(StoredCounter(), CString("140000043"));
}

TEST(ReferenceNote, EachTwoBlanksBecomeOneInOnePass) {
    // The blank after "is" and the three of the number make four, and one pass leaves two.
    // Repeating until no pair is left would give one.
    EXPECT_EQ(ReferenceChangedNote("   000124", "   000123"),
              CString("PLEASE NOTE: The new reference number is  000124 as  000123 has already been allocated."));
    EXPECT_EQ(ReferenceChangedNote("2014/0459", "2014/0458"),
              CString("PLEASE NOTE: The new reference number is 2014/0459 as 2014/0458 has already been allocated."));
}

TEST(BpayReferences, PrefixDigitsAndCheckDigit) {
    // Each result is a prefix, 9 or 3, then the digits of the file number, then a check digit that
    // agrees with the Luhn rule. ABC leaves no digits: 9 doubled is 18, 1 + 8 = 9, and 1 more
    // makes 10, so 91; 3 doubled is 6, which needs 4, so 34.
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"2014/0012", {"9201400125", "3201400128"}},
        {"ABC", {"91", "34"}},
        {"   000005", {"90000050", "30000053"}},
    };
    for (const auto& [reference, expected] : cases) {
        CString first, second;
        MakeBpayReferences(reference, first, second);
        EXPECT_EQ(first, CString(expected.first)) << reference;
        EXPECT_EQ(second, CString(expected.second)) << reference;
    }
}

}  // namespace
