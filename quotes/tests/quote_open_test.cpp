// Opening and adding a quote without windows: a stored record as the sheet shows it, a new
// quote's values, and the two stores with their locks and a failing append.
#include "quotes/quote_open.h"
#include "quotes/tests/support/quote_office.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

using namespace quotes;
using quotestest::QuoteOffice;
using quotestest::QuoteSpec;

class QuoteOpen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(q.ready); }
    LoadedQuote Load(long record, double rateNominee = 55) {
        TableHandle t;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that gives one back.
        EXPECT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
        EXPECT_EQ(GoRecordChecked(t.get(), record), 0);
        return LoadQuoteRecord(t.get(), rateNominee);
    }
    // The values go in by reference because the store may write a new quote number into them. The
    // steps default to the real append; a test replaces one to make it fail.
    StoreResult Add(QuoteRecordValues& v, CQuoteData& entry, const AppendSteps& steps = AppendSteps()) {
        TableHandle t;
        EXPECT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
        return StoreNewQuote(t.get(), v, entry, steps);
    }
    QuoteOffice q;
};

TEST_F(QuoteOpen, AStoredQuoteLoadsWithItsExceptions) {
    // The number is stored with spaces around it and is expected trimmed.
    QuoteSpec spec{" 12 ", "20090315", "SMITH, John", "MARY", "JONES", "", "9 Murray St PERTH", 2};
    spec.more = {{"MODE", "P"},          {"VPCLASS", "x"},      {"PVACANT", "T"},      {"PROPUSAGE", "S"},
                 {"NOMINFLAG", "T"},     {"NOMINFEE", "999"},   {"VSETTFEE", "1000"},  {"VSETTGST", "100"},
                 {"PSETTFEE", "800.5"},  {"PSETTGST", "80.05"}, {"VSETTFEEB", "1000"}, {"ADVERTISE", "12.5"},
                 {"STAMPFORMS", "2"},    {"VPOSTC", ""},        {"PTITLEC", "I"},      {"FEEWITHGST", "T"},
                 {"ROUNDUP", "Y"},       {"VVACANT", "T"},      {"VPOSTAGE", "7.5"}};
    const long r = q.AddQuote(spec);
    const LoadedQuote l = Load(r);
    const QuoteRecordValues& v = l.values;
    EXPECT_EQ(v.quoteNumber, "12");
    // The stored form is kept as text beside the form the sheet shows.
    EXPECT_EQ(l.quoteDateText, "20090315");
    EXPECT_EQ(v.quoteDate, "15/03/2009");
    EXPECT_EQ(v.fileOwner, "MARY");
    EXPECT_EQ(v.quotedBy, "JONES");
    EXPECT_EQ(v.status, 2);
    EXPECT_EQ(v.mode, 1);
    EXPECT_EQ(v.clientKind, 2);
    // The vacant tick becomes the vacant-land usage and is cleared.
    EXPECT_EQ(l.usage, kVacantLandUsage);
    EXPECT_EQ(CString(kUsageTexts[l.usage]), "Residential Vacant Land ");
    EXPECT_FALSE(l.pVacant);
    EXPECT_TRUE(v.nominee);
    // The record holds 999, but the fee comes from the rate passed in, 55.
    EXPECT_DOUBLE_EQ(v.nomineeFee, 55);
    // Fee plus GST: 1000 + 100 here, and 800.50 + 80.05 = 880.55 for the buyer.
    EXPECT_EQ(l.vTotalSettFee, "1100.00");
    EXPECT_EQ(l.pTotalSettFee, "880.55");
    EXPECT_EQ(l.vScaledFee, "1000.00");
    EXPECT_EQ(l.vScaledWithGst, "1100.00");
    EXPECT_EQ(v.advertise, "12.50");
    EXPECT_EQ(v.vPostage.amount, "7.50");
    // An empty stored code becomes one blank.
    EXPECT_EQ(v.vPostage.code, " ");
    EXPECT_EQ(v.pTitle.code, "I");
    EXPECT_DOUBLE_EQ(v.stampForms, 2);
    EXPECT_TRUE(v.feeWithGst);
    EXPECT_TRUE(v.vVacant);
    // Stored as "Y" in this record, while the store writes "T"; both count as ticked.
    EXPECT_TRUE(l.roundUp);
    EXPECT_EQ(v.pPropAdd, "9 Murray St PERTH");
}

TEST_F(QuoteOpen, TheUsageLetterGivesItsPosition) {
    // An empty letter falls back to the first usage, while an unknown one gives -1, no selection.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"S", 0}, {"V", 1}, {"C", 2}, {"B", 8}, {"Z", -1}};
    for (const auto& [letter, position] : cases) {
        QuoteSpec spec{"1", "20260301"};
        spec.more = {{"PROPUSAGE", letter}};
        EXPECT_EQ(Load(q.AddQuote(spec)).usage, position) << letter;
    }
}

TEST_F(QuoteOpen, ANewQuoteStartsWithTheOfficeDefaults) {
    // The user name has a trailing space, which must not reach the file owner or the quoted-by
    // name. The discount of 12.5 fills both the seller's and the buyer's box.
    const QuoteRecordValues v = NewQuoteValues(8, "16/12/2026", "MARY ", 12.5, 40);
    EXPECT_EQ(v.quoteNumber, "8");
    EXPECT_EQ(v.quoteDate, "16/12/2026");
    EXPECT_EQ(v.fileOwner, "MARY");
    EXPECT_EQ(v.quotedBy, "MARY");
    EXPECT_EQ(v.gstFlag, "T");
    EXPECT_EQ(v.status, 0);
    EXPECT_TRUE(v.roundUp);
    EXPECT_EQ(v.vDiscount, "12.50");
    EXPECT_EQ(v.pDiscount, "12.50");
    EXPECT_TRUE(v.feeWithGst);
    EXPECT_DOUBLE_EQ(v.nomineeFee, 40);
}

TEST_F(QuoteOpen, AddTakesTheNumberAgainUnderTheLock) {
    QuoteRecordValues v = NewQuoteValues(1, "16/12/2026", "MARY", 0, 0);
    CQuoteData entry;
    ASSERT_EQ(Add(v, entry), StoreResult::Stored);
    EXPECT_EQ(entry.number, "1");
    EXPECT_EQ(q.Read(kQuotesTable, entry.record, "ROUNDUP"), "T");
    EXPECT_EQ(q.Read(kQuotesTable, entry.record, "GSTFLAG"), "T");
    EXPECT_EQ(q.Read(kQuotesTable, entry.record, "CONVEY"), "MARY");
    EXPECT_EQ(q.Read(kQuotesTable, entry.record, "QUOTEBY"), "MARY");
    // Another user stored 2 and 7 meanwhile (2 then deleted); the proposed 2 becomes 8.
    const long two = q.AddQuote({"2", "20260301"});
    q.AddQuote({"7", "20260301"});
    q.MarkDeleted(kQuotesTable, two);
    q.MarkDeleted(kQuotesTable, entry.record);
    // The proposed number is out of date. The store takes the highest number in the table plus
    // one, 7 + 1 = 8, and writes it back to the values and the entry.
    QuoteRecordValues next = NewQuoteValues(2, "16/12/2026", "MARY", 0, 0);
    ASSERT_EQ(Add(next, entry), StoreResult::Stored);
    EXPECT_EQ(next.quoteNumber, "8");
    EXPECT_EQ(entry.number, "8");
    EXPECT_EQ(q.Read(kQuotesTable, entry.record, "QUOTENUM"), "8");
    // The two records marked as deleted still count: 1, 2, 7 and 8.
    EXPECT_EQ(q.Count(kQuotesTable), 4);
}

TEST_F(QuoteOpen, ALockHeldElsewhereStoresNothing) {
    const long r = q.AddQuote({"1", "20260301"});
    // Opened through the office's own builder and not through the document, so its lock counts as
    // another user's.
    DATA4* other = d4open(q.office.Builder(), q.TablePath(kQuotesTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lockAll(other), 0);
    QuoteRecordValues v = NewQuoteValues(2, "16/12/2026", "MARY", 0, 0);
    CQuoteData entry;
    // Refused before anything is appended; the record count below is still 1.
    EXPECT_EQ(Add(v, entry), StoreResult::LockRefused);
    const std::string before = q.RecordBytes(kQuotesTable, r);
    {
        TableHandle t;
        ASSERT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
        ASSERT_EQ(GoRecordChecked(t.get(), r), 0);
        QuoteRecordValues changed = LoadQuoteRecord(t.get(), 0).values;
        changed.name = "CHANGED";
        // The changed name must not reach the file: the record's bytes are compared with those
        // from before.
        EXPECT_EQ(StoreDisplayedQuote(t.get(), r, changed), StoreResult::LockRefused);
    }
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(q.RecordBytes(kQuotesTable, r), before);
    EXPECT_EQ(q.Count(kQuotesTable), 1);
    // Released: the same values go in.
    EXPECT_EQ(Add(v, entry), StoreResult::Stored);
    EXPECT_EQ(entry.number, "2");
}

TEST_F(QuoteOpen, ADisplayedQuoteIsWrittenUnderItsLock) {
    const long r = q.AddQuote({"5", "20260301", "SMITH, John", "MARY", "MARY", "", "9 Murray St PERTH"});
    TableHandle t;
    ASSERT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
    ASSERT_EQ(GoRecordChecked(t.get(), r), 0);
    // The whole record is loaded and one field changed, because the store writes the full set of
    // values back.
    QuoteRecordValues v = LoadQuoteRecord(t.get(), 0).values;
    v.name = "BROWN, Ann";
    ASSERT_EQ(StoreDisplayedQuote(t.get(), r, v), StoreResult::Stored);
    EXPECT_EQ(q.Read(kQuotesTable, r, "NAME"), "BROWN, Ann");
    EXPECT_EQ(q.Read(kQuotesTable, r, "QUOTENUM"), "5");
    // Reads the record the table stands on, which is still the one just stored.
    const CQuoteData e = QuoteDataFromRecord(t.get());
    EXPECT_EQ(e.property, "9 Murray St PERTH");
}

TEST_F(QuoteOpen, AFailedAppendLeavesEveryRecordAsItWas) {
    const long r = q.AddQuote({"3", "20260301"});
    const std::string before = q.RecordBytes(kQuotesTable, r);
    // Once the append fails at its start, once at its finish. In both cases there must be no new
    // record and no change to the old one.
    for (bool failStart : {true, false}) {
        AppendSteps steps;
        if (failStart) steps.start = [](DATA4*) { return ShowEngineError(-60, "appendStart"); };
        else steps.finish = [](DATA4*) { return ShowEngineError(-60, "append"); };
        QuoteRecordValues v = NewQuoteValues(4, "16/12/2026", "MARY", 0, 0);
        CQuoteData entry;
        EXPECT_EQ(Add(v, entry, steps), StoreResult::Failed);
        // The entry keeps its initial record number, so a caller cannot take it for a stored
        // quote.
        EXPECT_EQ(entry.record, 0);
        EXPECT_EQ(q.RecordBytes(kQuotesTable, r), before);
        EXPECT_EQ(q.Count(kQuotesTable), 1);
    }
    // One message for each of the two failures, shown by the failing step itself.
    ASSERT_EQ(q.boxes.Texts().size(), 2u);
    // The table was left unlocked: another user can lock it.
    DATA4* other = d4open(q.office.Builder(), q.TablePath(kQuotesTable));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(d4lockAll(other), 0);
    d4close(other);
}

}  // namespace
