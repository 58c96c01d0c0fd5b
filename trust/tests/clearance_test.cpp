// Receipt clearance: the list from cleardays, the cut-offs on a fixed clock, the uncleared
// query and sum, the refusal of a draw on uncleared funds, and the editor's rules.
#include "core/date_text.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "trust/clearance.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

// Builds a list in memory with identifiers chosen by the test, without reading the table. The
// cut-offs are not filled in, so ComputeCutOffs has to run before the list is used in a query.
ClearanceList Types(std::initializer_list<std::tuple<const char*, int, int, bool>> rows) {
    ClearanceList list;
    for (const auto& [name, days, type, bank] : rows) {
        auto row = std::make_unique<CClearanceArray>();
        row->name = name;
        row->days = days;
        row->type = type;
        row->bank = bank;
        // The list owns its rows through unique pointers, which can be moved but not copied.
        list.push_back(std::move(row));
    }
    return list;
}

// The session is opened on the office's own clearance table, which already holds three types.
// Tests that depend on the date set the office clock first, because the cut-offs are counted back
// from it.
class Clearance : public ::testing::Test {
protected:
    void SetUp() override { doc = trust.NewSession(); }
    // A receipt row of ureceipt.
    void Receipt(const char* reference, long number, int type, const char* dbfDate, double amount, bool presented,
                 bool cancelled = false) {
        CString n, a, t;
        n.Format("%ld", number);
        a.Format("%.2f", amount);
        t.Format("%d", type);
        // The reference is stored in its padded key form, as the query compares it. A cancelled
        // receipt is a row marked as deleted, not one that is absent, so a query can still find
        // it.
        trust.AddRow(kUreceiptTable,
                     {{"NUMBER", n}, {"REFNUM", ReferenceKey(reference)}, {"TRANSDATE", dbfDate}, {"AMOUNT", a},
                      {"TYPE", t}, {"PRESENTED", presented ? "T" : "F"}},
                     cancelled);
    }
    // Declared before the session, so that it is destroyed after it.
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

// Reading fills in the name, days, identifier and bank flag of each type and leaves the cut-off at
// 0; computing the cut-offs is a separate step.
TEST_F(Clearance, TheListIsTheTableInRecordOrder) {
    ClearanceList list;
    ASSERT_TRUE(ReadClearanceList(*doc, list));
    // Has to stop the test if the count is wrong, since the loop below indexes three rows.
    ASSERT_EQ(list.size(), 3u);
    const struct {
        const char* name;
        int days, type, bank;
    } expected[] = {{"Cash", 0, 0, 0}, {"Cheque", 3, 1, 1}, {"Electronic Transfer", 0, 2, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i]->name, expected[i].name);
        EXPECT_EQ(list[i]->days, expected[i].days);
        EXPECT_EQ(list[i]->type, expected[i].type);
        EXPECT_EQ(list[i]->bank, expected[i].bank);
        EXPECT_EQ(list[i]->cutOff, 0);
    }
}

// The cut-off is found by stepping back one working day at a time from today. A step that lands on
// a weekend goes on to Friday, so three days from Tuesday the 12th give the 11th, the 8th and the
// 7th.
TEST_F(Clearance, CutOffsStepBackOverWeekends) {
    struct Case {
        int y, m, d;  // today
        int days;
        const char* cutOff;
    } cases[] = {
        {2024, 3, 12, 3, "20240307"},  // Tuesday: Monday, Friday, Thursday
        {2024, 3, 11, 1, "20240308"},  // Monday: Friday
        {2024, 3, 13, 5, "20240306"},  // Wednesday: a whole week back
        {2024, 3, 12, 0, "20240312"},
        {2024, 3, 16, 1, "20240315"},  // from a Saturday: Friday
        {2024, 3, 17, 1, "20240315"},  // from a Sunday: Saturday, then back to Friday
    };
    for (const Case& c : cases) {
        // A time late in the afternoon shows that the hour is dropped: the cut-off has to be the
        // start of its day.
        trust.office.clock.setLocal(c.y, c.m, c.d, 16, 45, 0);
        const int64_t cutOff = ClearanceCutOff(c.days);
        EXPECT_EQ(TimeToDbfDate(cutOff), c.cutOff) << c.d << " " << c.days;
        EXPECT_EQ(cutOff, DbfDateToTime(c.cutOff)) << "at 00:00";
    }
}

// With three days on Tuesday 12 March the cut-off is the 7th. A receipt of that very day has
// cleared and only a later one is held back, so the two ledgers give 0 and 20.
TEST_F(Clearance, AReceiptClearsAfterItsTypesDays) {
    trust.office.clock.setLocal(2024, 3, 12, 10, 0, 0);
    Receipt("2024/0001", 1, 1, "20240307", 10, false);
    Receipt("2024/0002", 2, 1, "20240308", 20, false);
    ClearanceList list;
    ASSERT_TRUE(ReadClearanceList(*doc, list));
    // Reading the list leaves every cut-off at 0, so this must come before the receipts are
    // queried.
    ComputeCutOffs(list);
    EXPECT_EQ(ReadUnclearedReceipts(*doc, "2024/0001", list).amount, 0);
    EXPECT_EQ(ReadUnclearedReceipts(*doc, "2024/0002", list).amount, 20);
}

// Each amount is twice the one before, so the sum tells exactly which receipts were counted: 100 +
// 200 + 800 + 6400 = 7500. Presented receipts count even when cancelled, unpresented ones only
// while they are live, and both only when dated after their type's cut-off.
TEST_F(Clearance, TheUnclearedSumCountsPresentedAndLiveReceiptsInsideTheirPeriod) {
    trust.office.clock.setLocal(2024, 3, 12, 10, 0, 0);
    Receipt("2024/0001", 11, 1, "20240308", 100, false);         // inside: counts
    Receipt("2024/0001", 12, 1, "20240308", 200, true);          // presented, inside: counts
    Receipt("2024/0001", 13, 1, "20240308", 400, false, true);   // cancelled unpresented: not
    Receipt("2024/0001", 14, 1, "20240308", 800, true, true);    // cancelled presented: counts
    Receipt("2024/0001", 15, 1, "20240307", 1600, false);        // cleared
    // Cash has 0 days, so its cut-off is today, and a receipt dated today is not later than that.
    Receipt("2024/0001", 16, 0, "20240312", 3200, false);        // cash of today: cleared
    Receipt("2024/0001", 17, 2, "20240313", 6400, false);        // dated after today: counts
    Receipt("2024/0002", 18, 1, "20240311", 12800, false);       // another ledger
    ClearanceList list;
    ASSERT_TRUE(ReadClearanceList(*doc, list));
    ComputeCutOffs(list);
    const UnclearedReceipts uncleared = ReadUnclearedReceipts(*doc, "2024/0001", list);
    EXPECT_TRUE(uncleared.queried);
    EXPECT_DOUBLE_EQ(uncleared.amount, 7500);
    EXPECT_EQ(uncleared.numbers, (std::vector<long>{11, 12, 14, 17}));
    // The uncleared part is taken off the balance, 10000 - 7500 = 2500. The optional third amount
    // is the draw itself, so drawing one cent more than 2500 gives -0.01.
    EXPECT_DOUBLE_EQ(FundsAvailable(10000, uncleared.amount), 2500);
    EXPECT_DOUBLE_EQ(FundsAvailable(10000, uncleared.amount, 2500.01), -0.01);

    // With no clearance types there is nothing to ask: the result is 0 and queried stays false,
    // which tells it apart from a query that found nothing.
    const UnclearedReceipts none = ReadUnclearedReceipts(*doc, "2024/0001", {});
    EXPECT_FALSE(none.queried);
    EXPECT_EQ(none.amount, 0);
    EXPECT_TRUE(boxes.Texts().empty());
}

// Fixes the text of the query, since its brackets decide which receipts count. Each type adds one
// term with its own cut-off, and the terms are joined by OR inside a single pair of brackets, so
// the reference and the presented test apply to all of them.
TEST_F(Clearance, TheQueryHasItsTermsAndQuotesTheReference) {
    trust.office.clock.setLocal(2024, 3, 12, 10, 0, 0);
    ClearanceList list = Types({{"Cash", 0, 0, false}, {"Cheque", 3, 1, true}});
    ComputeCutOffs(list);
    EXPECT_EQ(UnclearedTerms(list),
              "(TYPE = \"0\" .AND. TRANSDATE > STOD(\"20240312\")) .OR. (TYPE = \"1\" .AND. TRANSDATE > "
              "STOD(\"20240307\"))");
    // The reference is padded with spaces to nine characters, the width of a full one such as
    // 2024/0001.
    EXPECT_EQ(UnclearedQuery("2024/1", list),
              "REFNUM = \"2024/1   \" .AND. (PRESENTED .OR. ((.NOT. PRESENTED) .AND. (.NOT. DELETED()))) .AND. (" +
                  UnclearedTerms(list) + ")");
    EXPECT_EQ(UnclearedQuery("2024/1", {}), "");
    // A reference that would close the literal stays one literal: it matches only itself.
    Receipt("A\").OR.(", 1, 1, "20240311", 5, false);
    Receipt("2024/0009", 2, 1, "20240311", 7, false);
    // The result is 5 and not 12: the receipt of 7 on the other ledger stays out, and the odd
    // reference still finds its own row.
    EXPECT_EQ(ReadUnclearedReceipts(*doc, "A\").OR.(", list).amount, 5);
}

// The box appears only when the draw leaves less than 0 and uncleared money is involved. For a
// cheque any uncleared amount other than 0 will do, even a negative one; a journal needs it above
// 0. Without the right the box only informs and the draw is refused; with it the user's answer
// decides.
TEST_F(Clearance, TheRefusalAsksOnlyUsersWithTheRight) {
    struct Case {
        UnclearedDraw kind;
        // The second figure is what would be left after the draw, so the function does no
        // subtraction of its own; -0.01 is already too little.
        double uncleared, availableAfter;
        bool right;
        int answer;  // 0: no box expected
        bool refused;
        const char* text;
    } cases[] = {
        {UnclearedDraw::Cheque, 300, 50, false, 0, false, nullptr},      // enough cleared money
        {UnclearedDraw::Cheque, 0, -50, false, 0, false, nullptr},       // overdrawn: the posting's own test
        {UnclearedDraw::Cheque, 300, -0.01, false, IDOK, true, "There are not enough funds available as some presented receipts have not cleared.\n"},
        {UnclearedDraw::Cheque, -300, -1, false, IDOK, true, "There are not enough funds available as some presented receipts have not cleared.\n"},
        {UnclearedDraw::Cheque, 300, -1, true, IDYES, false, "There are not enough funds available as some presented receipts have not cleared.\nContinue to draw on these funds?.\n"},
        {UnclearedDraw::Cheque, 300, -1, true, IDNO, true, "There are not enough funds available as some presented receipts have not cleared.\nContinue to draw on these funds?.\n"},
        {UnclearedDraw::Journal, -300, -1, false, 0, false, nullptr},    // a journal needs uncleared money above 0
        {UnclearedDraw::Journal, 300, -1, true, IDNO, true, "There are not enough funds available as some presented receipts have not cleared.\nContinue to journal these funds?.\n"},
        {UnclearedDraw::Journal, 300, -1, false, IDOK, true, "There are not enough funds available as some presented receipts have not cleared.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.uncleared) + " " + std::to_string(c.availableAfter));
        boxes.Clear();
        // A user without the right still has the fifteen lower bits set, so no other right among
        // them may be taken for this one.
        doc->UserRights.TRUST_FLAG = c.right ? kDrawUnclearedRight : 0x7FFF;
        if (c.answer) boxes.Answer(c.answer);
        EXPECT_EQ(UnclearedFundsRefuse(*doc, c.kind, c.uncleared, c.availableAfter), c.refused);
        EXPECT_EQ(boxes.Texts(), c.text ? std::vector<CString>{c.text} : std::vector<CString>{});
    }
}

// Receipts refer to a type by its identifier, so editing an entry must leave that unchanged. The
// test appends, renames and edits in turn, then fills the list to its limit of ten.
TEST_F(Clearance, TheEditorAppendsWithTheNextIdentifierAndRenamesOnlyTheSecondEntry) {
    ClearanceList list;
    ASSERT_TRUE(AddClearanceType(list, "Cash", 0, false));
    EXPECT_EQ(list[0]->type, 0) << "the first identifier is 0";
    // The identifiers run from 0 to 3, so the type added next has to get 4.
    list = Types({{"Cash", 0, 0, false}, {"Cheque", 3, 1, true}, {"EFT", 0, 2, false}, {"Draft", 2, 3, true}});
    ASSERT_TRUE(AddClearanceType(list, "Money Order", 4, true));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[4]->type, 4);
    EXPECT_EQ(list[4]->name, "Money Order");
    EXPECT_EQ(list[4]->bank, 1);

    EXPECT_TRUE(EditClearanceType(list, 1, "Cheques", 5, false)) << "position 1 may be renamed";
    EXPECT_EQ(list[1]->name, "Cheques");
    EXPECT_EQ(list[1]->days, 5);
    EXPECT_EQ(list[1]->type, 1);
    // At the other positions a new name refuses the whole edit, so the days sent with it must not
    // be stored either. The same call with the old name goes through.
    for (int position : {0, 2, 3, 4}) {
        const CString before = list[size_t(position)]->name;
        EXPECT_FALSE(EditClearanceType(list, position, before + "x", 9, true)) << position;
        EXPECT_EQ(list[size_t(position)]->name, before);
        // No entry has 9 days beforehand, so a 9 here would mean that the refused edit was half
        // applied.
        EXPECT_NE(list[size_t(position)]->days, 9);
        EXPECT_TRUE(EditClearanceType(list, position, before, 9, true)) << "days and bank alone change";
        EXPECT_EQ(list[size_t(position)]->days, 9);
        EXPECT_EQ(list[size_t(position)]->bank, 1);
    }

    while (list.size() < 10) ASSERT_TRUE(AddClearanceType(list, "More", 1, false));
    // Ten entries use the identifiers 0 to 9.
    EXPECT_EQ(list[9]->type, 9);
    EXPECT_FALSE(CanAddClearanceType(list));
    EXPECT_FALSE(AddClearanceType(list, "Eleventh", 1, false));
    // The refused addition must not have left an entry behind.
    EXPECT_EQ(list.size(), 10u);
}

}  // namespace
