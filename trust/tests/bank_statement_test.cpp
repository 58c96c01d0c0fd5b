// Presenting from a bank statement file without windows: a file read through the statement
// reader, its lines matched, assigned as the dialog assigns them and presented; mismatched,
// duplicated and unreadable lines; a missing reader; an item presented elsewhere meanwhile.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/bank_statement.h"
#include "trust/tests/support/former_paths.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace trust;

// Fixture for the tests that read a real file: a trust with three unpresented items, a session on
// it, a recorder for the message boxes and a batch to present under. Tests that add an unpresented
// cheque and go on to present must raise the stored total themselves, as AddRow writes the row
// alone.
class BankStatementFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is set before anything else, because today's date decides which statement
        // dates are acceptable and is the date stamped on the bank balance.
        trust.office.clock.setLocal(2024, 3, 20, 9, 30, 0);
        trust.AddRow(kUchequeTable, {{"NUMBER", "500"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "200"}, {"PRESENTED", "F"}});
        // This EFT payment is the second row of ucheque, so its record number is 2. The first test
        // assigns it by that record number; a row added before it here would break that.
        trust.AddRow(kUchequeTable, {{"NUMBER", "50"}, {"REFNUM", "2024/0002"}, {"AMOUNT", "100"}, {"EFTCHQ", "T"},
                                     {"PRESENTED", "F"}});
        trust.AddRow(kUreceiptTable, {{"NUMBER", "1001"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "300"},
                                      {"DEPOSITNUM", "7"}, {"PRESENTED", "F"}});
        trust.SetTotal(kBankBalance, 0);
        // The stored totals must agree with the rows above: cheques 200 + 100 = 300, and the one
        // receipt of 300. Presenting takes each item off these, so they reach zero when all three
        // are presented.
        trust.SetTotal(kUnpresentedCheques, 300);
        trust.SetTotal(kUnpresentedReceipts, 300);
        doc = trust.NewSession();
        batch.stamp = BatchStamp();
        SetBankCode("WBC");
    }
    void SetBankCode(const CString& code) { trusttest::SetBankCode(*doc, code); }
    // Binary mode keeps the line ends as each test wrote them, \r\n or \n. The stream is a
    // temporary, closed at the end of its statement, so the text is on disk before the path is
    // returned. Each call overwrites the same file.
    CString File(const std::string& text) {
        const CString path = "T:\\scratch\\statement.csv";
        std::ofstream(trust.Native(path), std::ios::binary) << text;
        return path;
    }
    // Reads and matches in one step, as most tests need. The read's result is dropped, so a
    // refused file shows here just as missing lines; tests of a refusal call ReadBankStatement
    // directly.
    std::vector<StatementLine> Read(const std::string& text) {
        BankStatement s = ReadBankStatement(*doc, File(text));
        MatchStatementLines(*doc, s.lines);
        return s.lines;
    }
    // Declared before doc so that it is destroyed after it: the session closes while the office it
    // was opened on still exists.
    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc;
    coretest::MessageBoxRecorder boxes;
    PresentationBatch batch;
};

TEST_F(BankStatementFile, MatchedAndAssignedLinesArePresentedWithTheirStatementDates) {
    // Negative amounts are payments and positive ones deposits. The cheque number comes from the
    // details here, as these lines have no fourth column.
    std::vector<StatementLine> lines = Read(
        "Date,Amount,Details\r\n14/03/2024,-200.00,CHEQUE 000500\r\n14/03/2024,-100.00,EFT\r\n15/03/2024,300.00,DEPOSIT\r\n");
    EXPECT_TRUE(boxes.Texts().empty()) << "the header is not counted";
    ASSERT_EQ(lines.size(), 3u);
    // 000500 finds cheque 500 in spite of the leading zeros, and 200.00 equals its amount, so the
    // line is green and ticked without help. The reference is taken from the cheque's row.
    EXPECT_EQ(lines[0].colour, LineColour::Green);
    EXPECT_TRUE(lines[0].ticked);
    EXPECT_EQ(lines[0].reference, "2024/0001");
    // The EFT and deposit lines carry no number to match by, so they stay unticked and locked
    // until an item is assigned to them.
    EXPECT_FALSE(lines[1].ticked);
    EXPECT_FALSE(lines[1].changeable);
    EXPECT_FALSE(lines[2].changeable);
    // As the dialog assigns them: EFT 50 by its record, receipt 1001 to the deposit line.
    lines[1].eftRecord = 2, lines[1].ticked = lines[1].changeable = true, lines[1].number = "";
    lines[2].number = "1001", lines[2].ticked = true;
    // Credits are the deposit of 300; debits are 200 + 100 = 300, shown without their sign, so the
    // net is zero.
    EXPECT_EQ(StatementTotalsText(lines, 0), "+ Credits $300.00 - Debits $300.00 = $0.00");

    const StatementResult r = PresentStatementLines(*doc, lines, batch);
    EXPECT_EQ(r.outcome, StatementOutcome::Presented);
    EXPECT_EQ(r.processed, (std::vector<size_t>{0, 1, 2}));
    // The balance moves by each line: 0 - 200 - 100 + 300 = 0. Zero alone would also fit nothing
    // having been presented, so the unpresented totals below, down from 300 to 0, are what show
    // that the items went through.
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), 0);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 0);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), 0);
    auto cheques = trust.Rows(kUchequeTable);
    // Items take the date of their own statement line, 14 March for the cheques and 15 March for
    // the receipt, while the bank balance total takes today's, 20 March.
    EXPECT_EQ(cheques[0]["PRESNTDATE"], "20240314");
    EXPECT_EQ(cheques[0]["ADD2"], "0001");
    EXPECT_EQ(cheques[1]["ADD2"], "0002");
    EXPECT_EQ(trust.Rows(kUreceiptTable)[0]["PRESNTDATE"], "20240315");
    EXPECT_EQ(trust.TotalDate(kBankBalance), "20240320");

    // The same file again: the presented cheque's line is gone, nothing is presented twice.
    lines = Read("14/03/2024,-200.00,CHEQUE 000500\n");
    EXPECT_TRUE(lines.empty());
}

TEST_F(BankStatementFile, AnotherAmountIsRedAndIdenticalLinesKeepOnlyTheLast) {
    trust.AddRow(kUchequeTable, {{"NUMBER", "77"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "20"}, {"PRESENTED", "F"}});
    // 200 + 100 from SetUp and 20 for cheque 77, so that the totals after presenting can be
    // checked against a true start.
    trust.SetTotal(kUnpresentedCheques, 320);
    std::vector<StatementLine> lines =
        Read("14/03/2024,-250.00,CHEQUE 000500\n14/03/2024,-20.00,CHEQUE 77\n14/03/2024,-20.00,CHEQUE 77\n");
    ASSERT_EQ(lines.size(), 3u);
    // The number is found but the bank paid 250 against a cheque of 200, so the line is red and
    // must not be ticked.
    EXPECT_EQ(lines[0].colour, LineColour::Red);
    EXPECT_FALSE(lines[0].ticked);
    // Of two identical lines the earlier loses its tick and the last keeps it, so cheque 77 can be
    // presented once but not twice.
    EXPECT_EQ(lines[1].colour, LineColour::Purple);
    EXPECT_FALSE(lines[1].ticked);
    EXPECT_TRUE(lines[2].ticked);
    // Duplicates are told before mismatches, each in a message of its own. The mismatched number
    // appears as the file wrote it, with its zeros.
    EXPECT_EQ(MatchingMessages(lines),
              (std::vector<CString>{"The following Cheque Numbers are duplicated and cannot be processed.\nCheque # 77",
                                    "The following Cheques do not match the Banks Presented Value:\nCheque # 000500"
                                    "\n\nThese are displayed on the grid in Red."}));
    // The pair of identical lines counts as one duplicate, not two.
    EXPECT_EQ(MatchingCountText(lines), "There are 1 Duplicate Cheques and 1 Mismatched Cheques");
    const StatementResult r = PresentStatementLines(*doc, lines, batch);
    // Just the last line is still ticked, so one item is marked: unpresented cheques go from 320
    // to 300 and the bank balance from 0 to -20.
    EXPECT_EQ(r.marked, 1);
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedCheques), 300);
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), -20);
}

TEST_F(BankStatementFile, LinesOfPresentedChequesGoAndTheRestKeepTheirOrder) {
    // Cheques 60 and 61 are already presented. Their lines stand next to each other at the top,
    // and 60 comes again further down, so removal is tried on neighbours as well as on a line
    // between others that stay.
    trust.AddRow(kUchequeTable, {{"NUMBER", "60"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "5"}, {"PRESENTED", "T"}});
    trust.AddRow(kUchequeTable, {{"NUMBER", "61"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "6"}, {"PRESENTED", "T"}});
    std::vector<StatementLine> lines = Read("14/03/2024,-5.00,CHEQUE 60\n14/03/2024,-6.00,CHEQUE 61\n"
                                            "14/03/2024,-200.00,CHEQUE 500\n14/03/2024,-5.00,CHEQUE 60\n"
                                            "14/03/2024,-9.00,CHEQUE 999\n15/03/2024,300.00,DEPOSIT\n");
    // Six lines less two for cheque 60 and one for 61 leave three, still in file order: 500, 999
    // and the deposit.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, "500");
    EXPECT_EQ(lines[0].colour, LineColour::Green);
    EXPECT_EQ(lines[1].number, "999");
    // No cheque has the number 999. Such a line stays in the list as grey, unlike that of a
    // presented cheque, which is removed.
    EXPECT_EQ(lines[1].colour, LineColour::Grey);
    EXPECT_GT(lines[2].amount, 0);
}

// A statement of many lines takes its cheques from one read of ucheque, a short one seeks
// them: every line comes out the same either way, with a number held by an EFT payment and
// a cheque, by a deleted and a live cheque, by a presented one, by none.
TEST_F(BankStatementFile, ManyLinesMatchAsEachLineAloneMatches) {
    // The EFT payment with number 70 is stored before the cheque with the same number, so a lookup
    // that took the first row of the number would give the wrong reference.
    trust.AddRow(kUchequeTable, {{"NUMBER", "70"}, {"REFNUM", "2024/0003"}, {"AMOUNT", "7"}, {"EFTCHQ", "T"},
                                 {"PRESENTED", "F"}});
    trust.AddRow(kUchequeTable, {{"NUMBER", "70"}, {"REFNUM", "2024/0004"}, {"AMOUNT", "8"}, {"PRESENTED", "F"}});
    trust.AddRow(kUchequeTable, {{"NUMBER", "71"}, {"REFNUM", "2024/0005"}, {"AMOUNT", "9"}, {"PRESENTED", "F"}});
    trust.AddRow(kUchequeTable, {{"NUMBER", "71"}, {"REFNUM", "2024/0006"}, {"AMOUNT", "10"}, {"PRESENTED", "F"}});
    trust.AddRow(kUchequeTable, {{"NUMBER", "72"}, {"REFNUM", "2024/0007"}, {"AMOUNT", "11"}, {"PRESENTED", "T"}});
    // Eight more cheques, 900 to 907, that no line names. With the two from SetUp and the five
    // above, ucheque holds fifteen rows.
    for (int i = 0; i < 8; ++i)
        trust.AddRow(kUchequeTable, {{"NUMBER", std::to_string(900 + i).c_str()}, {"REFNUM", "2024/0009"},
                                     {"AMOUNT", "1"}, {"PRESENTED", "F"}});
    // The table is opened directly because the row has to be deleted after it was added. d4delete
    // marks the record without removing it, so the later records keep their numbers; closing
    // writes the mark out before the statement is read.
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kUchequeTable]);
    ASSERT_NE(t, nullptr);
    // Record numbers follow the order of adding: 500, 50, 70 (EFT), 70, then 71 as the fifth. Rows
    // added earlier in this test or in SetUp would shift it.
    ASSERT_EQ(d4go(t, 5), 0);  // the first cheque 71
    ASSERT_EQ(d4delete(t), 0);
    d4close(t);
    // Each text is one line that can stand as a file of its own. The two lines for cheque 71
    // differ in amount, so they are not duplicates of each other, which would make the joined file
    // come out differently from the single ones.
    const char* texts[] = {"14/03/2024,-8.00,CHEQUE 70\n", "14/03/2024,-9.00,CHEQUE 71\n", "14/03/2024,-10.00,CHEQUE 71\n",
                           "14/03/2024,-11.00,CHEQUE 72\n", "14/03/2024,-200.00,CHEQUE 500\n",
                           "14/03/2024,-100.00,CHEQUE 50\n", "14/03/2024,-3.00,CHEQUE 73\n", "15/03/2024,300.00,DEPOSIT\n"};
    std::string all;
    for (const char* text : texts) all += text;
    // Taken before the loop, since each Read below overwrites the file. Reading and matching
    // present nothing, so the single reads start from the same rows.
    const std::vector<StatementLine> many = Read(all);
    size_t next = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::vector<StatementLine> alone = Read(text);
        if (alone.empty()) continue;  // a presented cheque's line goes either way
        ASSERT_LT(next, many.size());
        // next moves on only when the line survived alone. The line of presented cheque 72 is
        // missing from both results, so the two stay in step past it.
        const StatementLine& line = many[next++];
        EXPECT_EQ(line.number, alone[0].number);
        EXPECT_EQ(line.colour, alone[0].colour);
        EXPECT_EQ(line.ticked, alone[0].ticked);
        EXPECT_EQ(line.changeable, alone[0].changeable);
        EXPECT_EQ(line.reference, alone[0].reference);
        EXPECT_EQ(line.mismatched, alone[0].mismatched);
    }
    // Catches lines left over in the joined result that no single read accounted for.
    EXPECT_EQ(next, many.size());
    // Eight lines less that of cheque 72. The exact count also guards against both ways dropping
    // the same line wrongly, which the comparison could not see.
    ASSERT_EQ(many.size(), 7u);
    EXPECT_EQ(many[0].reference, "2024/0004") << "the EFT payment of the number is passed over";
    // The line of 9.00 is grey and not red: the search for 71 ends at the deleted row and does not
    // go on to compare with the live cheque of 10.00.
    EXPECT_EQ(many[1].colour, LineColour::Grey) << "the first cheque of the number is deleted";
}

// Runs of one number and amount of every length, interleaved, amounts alike only to the
// cent, numbers alike with other amounts, and lines without a number: the sorted marking
// gives each line what the comparison of every pair gave it.
TEST(DuplicateLines, MarkedAsEveryPairComparedMarksThem) {
    // The groups with repeats are 77 at -20 (three lines, one of them -20.001), 78 at -20 (two),
    // 77 at -21 (two) and 79 at -1 (three). 80 and 81 stand alone, and the two lines without a
    // number must not count as a pair.
    const struct { const char* number; double amount; } table[] = {
        {"77", -20}, {"78", -20}, {"77", -20.001}, {"", -20}, {"77", -21}, {"", -20}, {"79", -1},
        {"77", -20}, {"78", -20}, {"80", 5}, {"79", -1}, {"79", -1}, {"81", -3}, {"77", -21},
    };
    std::vector<StatementLine> lines;
    for (const auto& row : table) {
        StatementLine& line = lines.emplace_back();
        line.number = row.number;
        line.amount = row.amount;
        // All lines start ticked, so that a tick taken away by the marking shows.
        line.ticked = true;
    }
    // Copied before the marking, so both methods start from the same lines.
    std::vector<StatementLine> former = lines;
    MarkDuplicateLines(lines);
    // The pairwise version lives in the test support as the yardstick. It is slower but plain, and
    // any change to the sorted marking must still agree with it field by field.
    trusttest::MarkDuplicateLinesPairwise(former);
    int purple = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].colour, former[i].colour);
        EXPECT_EQ(lines[i].ticked, former[i].ticked);
        EXPECT_EQ(lines[i].changeable, former[i].changeable);
        EXPECT_EQ(lines[i].duplicate, former[i].duplicate);
        purple += lines[i].colour == LineColour::Purple;
    }
    // 3 + 2 + 2 + 3 = 10: the whole of each run is purple, its last line included, though that one
    // keeps its tick. The fixed count fails if both methods should mark nothing and so agree.
    EXPECT_EQ(purple, 10) << "the fixture has runs to compare";
}

TEST_F(BankStatementFile, UnreadableLinesAreCountedAndAFileOfNoneWritesNothing) {
    // Five lines: a heading, a good one, one dated 31 February, an empty one and one of 5000
    // characters. The impossible date and the overlong line make the two left out; the heading and
    // the empty line are not counted.
    BankStatement s = ReadBankStatement(*doc, File("Header\n14/03/2024,-200.00,CHEQUE 000500\n31/02/2024,1,X\n\n" +
                                                   std::string(5000, 'x') + "\n"));
    EXPECT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.leftOut, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"2 lines of the bank file could not be read and were left out."});
    boxes.Clear();
    // Snapshot of the trust's files, so that a later comparison shows a file without one usable
    // line changed no table.
    const auto before = trust.TrustFiles();
    s = ReadBankStatement(*doc, File("Date,Amount\n\n31/02/2024,10.00,DEPOSIT\n"));
    EXPECT_EQ(s.result, StatementRead::NothingReadable);
    // When nothing can be read this message stands alone; the count of lines left out is not shown
    // as well.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kNoStatementLinesMessage});
    EXPECT_TRUE(trust.TrustFiles() == before);
}

TEST_F(BankStatementFile, AMissingReaderFileOrBankCodeIsSaid) {
    SetBankCode("");
    // The file holds nothing readable either, yet the answer is the missing bank code, so that is
    // reported ahead of the file's contents.
    EXPECT_EQ(ReadBankStatement(*doc, File("x\n")).result, StatementRead::NoBankCode);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kNoBankCodeMessage});
    boxes.Clear();
    SetBankCode("WBC");
    // The third argument replaces the path of the reader library. The message gives its file name
    // without the folder.
    EXPECT_EQ(ReadBankStatement(*doc, File("x\n"), "T:\\nowhere\\bankfeed.dll").result, StatementRead::LibraryMissing);
    EXPECT_EQ(ReadBankStatement(*doc, "T:\\scratch\\none.csv").result, StatementRead::FileUnopened);
    // Both refusals are checked together, in the order of the two calls, as the recorder is not
    // cleared between them. The unopened file is named by its native path, not the T: one.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Unable To Load bankfeed.dll",
                                                    ("Unable to open the bank file " + trust.Native("T:\\scratch\\none.csv")).c_str()}));
}

TEST_F(BankStatementFile, AnItemPresentedElsewhereMeanwhileIsSkipped) {
    // The lines are read and matched while both items are still unpresented, so they go to
    // presentation ticked although their state is out of date by then.
    std::vector<StatementLine> lines = Read("14/03/2024,-200.00,CHEQUE 000500\n15/03/2024,300.00,DEPOSIT\n");
    lines[1].number = "1001", lines[1].ticked = true;
    {
        // A stamp of its own tells the other user's batch from this one. The block closes that
        // session before this one presents.
        PresentationBatch theirs{"202403200800"};
        std::unique_ptr<CSettlementDoc> other = trust.NewSession();
        ASSERT_EQ(PresentByNumber(*other, {PresentMode::Cheques, 500, false, -1, 200, "14/03/2024"}, theirs).outcome,
                  PresentOutcome::Presented);
        ASSERT_EQ(PresentByNumber(*other, {PresentMode::Receipts, 1001, false, -1, 300, "14/03/2024"}, theirs).outcome,
                  PresentOutcome::Presented);
    }
    // Taken after the other session's work, 0 - 200 + 300 = 100, as that is the figure which must
    // not move again.
    const double bank = trust.Total(kBankBalance);
    const StatementResult r = PresentStatementLines(*doc, lines, batch);
    // Skipped items are no failure: the outcome is still Presented, with nothing marked.
    EXPECT_EQ(r.outcome, StatementOutcome::Presented);
    EXPECT_EQ(r.marked, 0);
    EXPECT_DOUBLE_EQ(trust.Total(kBankBalance), bank);
    // A second presentation would have taken the total from 0 to -300.
    EXPECT_DOUBLE_EQ(trust.Total(kUnpresentedReceipts), 0);
    // The cheque keeps the stamp of the batch that really presented it.
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["ADD3"], "202403200800");
}

// Today is 20 March 2024 and the trust's first transaction is of 1 February 2024: a line
// dated outside is grey, never ticked nor presented, and named.
TEST_F(BankStatementFile, DatesNoStatementOfTheTrustHoldsAreNamedAndNotTicked) {
    // If this deleted row counted, the trust would begin on 15 January and the line of 31 January
    // below would wrongly be accepted.
    trust.AddRow(kTransactTable, {{"TRANSDATE", "20240115"}}, true);  // deleted: not the first
    trust.AddRow(kTransactTable, {{"TRANSDATE", "20240201"}});
    trust.AddRow(kTransactTable, {{"TRANSDATE", "20240210"}});
    doc = trust.NewSession();
    // Cheque 500 of 200.00 would match the first line but for its date. The lines of 1 February
    // and 20 March lie exactly on the two limits, those of 31 January and 21 March one day
    // outside.
    std::vector<StatementLine> lines = Read("Date,Amount,Details\n31/12/9999,-200.00,CHEQUE 000500\n"
                                            "31/01/2024,300.00,DEPOSIT\n01/02/2024,-5.00,FEE\n20/03/2024,-6.00,FEE\n"
                                            "21/03/2024,-7.00,FEE\n");
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i : {0u, 1u, 4u}) {
        EXPECT_TRUE(lines[i].outOfRange) << i;
        EXPECT_FALSE(lines[i].ticked) << i;
        EXPECT_FALSE(lines[i].changeable) << i;
        EXPECT_EQ(lines[i].colour, LineColour::Grey) << i;
    }
    // Both limits are inclusive: the day of the first transaction and today are accepted.
    EXPECT_FALSE(lines[2].outOfRange);
    EXPECT_FALSE(lines[3].outOfRange);
    EXPECT_EQ(boxes.Texts(),
              std::vector<CString>{"3 lines of the bank file carry a date no statement of this trust can hold (after "
                                   "today, or before the trust's first transaction) and are not ticked:\n"
                                   "line 2: 31/12/9999 -200.00 CHEQUE 000500\nline 3: 31/01/2024 300.00 DEPOSIT\n"
                                   "line 6: 21/03/2024 -7.00 FEE"});
    // Ticked by some other way, it is still not presented.
    lines[0].ticked = true;
    // Presenting checks the date again for itself and does not rely on the tick, so the matching
    // cheque stays unpresented.
    const StatementResult r = PresentStatementLines(*doc, lines, batch);
    EXPECT_EQ(r.outcome, StatementOutcome::Presented);
    EXPECT_EQ(r.marked, 0);
    EXPECT_EQ(trust.Rows(kUchequeTable)[0]["PRESENTED"], "F");
}

TEST_F(BankStatementFile, AFileWithADateThatCannotBeDayFirstIsRefused) {
    // 03/04/2024 can be read either way round, but 03/13/2024 would need a month 13. One such date
    // puts the whole file in doubt, since the ambiguous ones may have been misread without notice.
    const std::string text = "03/04/2024,-200.00,CHEQUE 000500\n03/13/2024,-10.00,EFT\n03/14/2024,-1.00,EFT\n";
    BankStatement s = ReadBankStatement(*doc, File(text));
    EXPECT_EQ(s.result, StatementRead::NotDayFirst);
    // Not even the first line, readable on its own, is handed back.
    EXPECT_TRUE(s.lines.empty());
    CString said;
    said.Format(kNotDayFirstFormat, trust.Native("T:\\scratch\\statement.csv").c_str(), "03/13/2024", 2);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{said});
    EXPECT_NE(said.Find("cannot all be read day first"), -1);
}

// The cheque number comes from its own column only: a fourth column headed as a balance or an
// amount refuses the file rather than give its whole dollars as cheque numbers.
TEST_F(BankStatementFile, AFourthColumnOfMoneyIsNoChequeNumber) {
    // The headings vary in quotes, in padding and in whether a balance or a credit is named, and
    // each must be recognised.
    for (const char* heading : {"Date,Amount,Description,Balance", "\"Date\",\"Amount\",\"Narrative\",\" Running Balance \"",
                                "Date,Debit,Details,Credit"}) {
        boxes.Clear();
        // The figure 500 is chosen with care: read as a cheque number it would match cheque 500 of
        // 200.00 and be ticked.
        BankStatement s = ReadBankStatement(*doc, File(std::string(heading) + "\n14/03/2024,-200.00,EFT,500\n"));
        EXPECT_EQ(s.result, StatementRead::OtherLayout) << heading;
        EXPECT_TRUE(s.lines.empty());
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].Find("where the cheque number stands"), -1);
    }
    boxes.Clear();
    // The counterpart: the same figure under a cheque heading is taken as the number, with its
    // zeros, although the details say EFT, and it matches without a question.
    std::vector<StatementLine> lines = Read("Date,Amount,Details,Cheque No\n14/03/2024,-200.00,EFT,000500\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].number, "000500");
    EXPECT_TRUE(lines[0].ticked);
    EXPECT_TRUE(boxes.Texts().empty());
}

// Without a heading, a fourth column whose figures run as a balance (each the one before plus
// the amounts since, oldest or newest first, figures only at a day's end) refuses the file:
// cheque 1200 of 300.00 would otherwise be ticked by the balance after line 1.
TEST_F(BankStatementFile, AFourthColumnThatRunsAsABalanceRefusesTheFile) {
    trust.AddRow(kUchequeTable, {{"NUMBER", "1200"}, {"REFNUM", "2024/0001"}, {"AMOUNT", "300"}, {"PRESENTED", "F"}});
    // In the first, 1500 - 300 = 1200. The second is the same newest first. In the third the empty
    // figures are bridged by their amounts: 1800 - 300 - 300 = 1200. In the fourth the heading
    // Reference settles nothing, so the figures are still tested.
    const char* files[] = {
        "14/03/2024,-200.00,CHEQUE 000500,1500\n15/03/2024,-300.00,EFT,1200\n",
        "15/03/2024,-300.00,EFT,1200\n14/03/2024,-200.00,EFT,1500\n",
        "14/03/2024,-200.00,EFT,\n14/03/2024,500.00,DEPOSIT,1800\n\n15/03/2024,-300.00,EFT,\n15/03/2024,-300.00,EFT,1200\n",
        "Date,Amount,Details,Reference\n14/03/2024,-200.00,EFT,1500\n15/03/2024,-300.00,EFT,1200\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        boxes.Clear();
        const BankStatement s = ReadBankStatement(*doc, File(text));
        EXPECT_EQ(s.result, StatementRead::OtherLayout);
        EXPECT_TRUE(s.lines.empty());
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].Find("holds a running balance"), -1);
    }
    CString said;
    said.Format(kRunningBalanceFormat, trust.Native("T:\\scratch\\statement.csv").c_str(), 2, "1500", 3, "1200");
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{said});
}

// Figures that do not run as a balance are cheque numbers; one the file gives no way to test
// (alone, or only beside lines left out) is asked about, and No refuses the file. A figure the
// details name as the cheque, or a column headed as the cheque number, is not asked about.
TEST_F(BankStatementFile, AFourthColumnThatCannotBeToldIsAskedAbout) {
    struct Case {
        const char* text;
        bool asked;
    };
    // The first pair runs neither way: 500 - 300 is not 501, and 501 - 200 is not 500. A single
    // figure, as in the fourth case, has nothing to be tested against.
    const Case cases[] = {
        {"14/03/2024,-200.00,EFT,500\n14/03/2024,-300.00,EFT,501\n", false},
        {"14/03/2024,-200.00,CHEQUE 000500,500\n15/03/2024,300.00,DEPOSIT,\n", false},
        {"Date,Amount,Details,Chq\n14/03/2024,-200.00,EFT,500\n", false},
        {"14/03/2024,-200.00,EFT,500\n", true},
        {"14/03/2024,-200.00,EFT,500\n14/03/2024,-0.50,EFT,299.50\n15/03/2024,0.50,EFT,300\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.Clear();
        BankStatement s = ReadBankStatement(*doc, File(c.text));
        // No answer is queued in this loop, so the recorder's default reply is what lets the file
        // through where the question is asked.
        EXPECT_EQ(s.result, StatementRead::Read);
        ASSERT_FALSE(s.lines.empty());
        EXPECT_EQ(s.lines[0].number, "500");
        // The box type also carries icon and default button bits, so it is masked down to its
        // buttons before the comparison. The empty check must come first, as some cases show no
        // box at all.
        const bool asked = !boxes.boxes.empty() && (boxes.boxes[0].type & MB_TYPEMASK) == MB_YESNO;
        EXPECT_EQ(asked, c.asked);
    }
    boxes.Clear();
    // Queued before the read, as the question is asked and answered inside it.
    boxes.Answer(IDNO);
    const BankStatement s = ReadBankStatement(*doc, File("14/03/2024,-200.00,EFT,500\n"));
    EXPECT_EQ(s.result, StatementRead::OtherLayout);
    EXPECT_TRUE(s.lines.empty());
    CString question;
    question.Format(kUntoldColumnFormat, 1, trust.Native("T:\\scratch\\statement.csv").c_str(), "500");
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{question});
}

}  // namespace
