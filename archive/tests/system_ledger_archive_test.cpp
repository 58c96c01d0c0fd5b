// The system-ledger archive: the move of each ticked ledger's transactions up to the date,
// the refusals of unpresented items, the summary record, the lock and opening failures, a
// crash inside a ledger's transaction, and the dialog with its date rule, ticks and print.
#include "archive/system_ledger_archive.h"
#include "archive/tests/archive_run_office.h"
#include "archive/ui/install.h"
#include "archive/ui/system_ledgers.h"

#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

namespace {

using namespace archivetest;
using mfc::testing::Dialog;

// The table number under which RowsOf finds the summary records of the archive.
constexpr int kAledgers = 60;

// Two overloads, because Format takes its values as variable arguments and cannot convert them:
// %.2f needs a double and %d an int. The type of the argument picks the right one.
CString Fmt(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}
CString Fmt(const char* format, int value) {
    CString text;
    text.Format(format, value);
    return text;
}
// The table number of the archived transactions, the rows that leave the live table.
constexpr int kAtransact = 61;

class SystemLedgerTest : public ArchiveOfficeTest {
protected:
    void SetUp() override {
        ArchiveOfficeTest::SetUp();
        archive::InstallServices();
        // Each test starts from 31/10/2025, the date Archive uses by default. A test that archives
        // up to a later date has to move this on first.
        SetLastEndOfMonth("20251031");
    }
    // Writes straight into the totals table by record number, so it relies on record 21 being
    // there and fails the test if it is not. The table is flushed and closed again, so a session
    // opened afterwards reads the new date.
    void SetLastEndOfMonth(const char* date) {
        DATA4* t = d4open(office.office.Builder(), office.office.dataDir + "\\trustadb\\totals.dbf");
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d4go(t, 21), 0);
        f4assign(d4field(t, "DATE"), date);
        d4flush(t);
        d4close(t);
    }
    // SYSTEMFLAG is what sets the ledger apart from a file's ledger. The closing balance and the
    // transaction count are stored as given and not worked out from transactions, so the caller
    // must keep them in step with the rows it adds.
    void AddSystemLedger(const char* ref, const char* details, double closing, int total) {
        office.AddLedger(ref, 0, "20250101", "20251120");
        SetField(kLedgersTable, ref, "SYSTEMFLAG", "T");
        SetField(kLedgersTable, ref, "PROPADD", details);
        SetField(kLedgersTable, ref, "CLOSINGBAL", Fmt("%.2f", closing));
        SetField(kLedgersTable, ref, "TRANSTOT", Fmt("%d", total));
    }
    // The balance is the running balance after this transaction, also stored as given. The
    // reference is written in its padded key form, so that the rows are found under their ledger.
    void AddTransaction(const char* ref, int transNum, const char* number, const char* date, double amount,
                        double balance, const char* details = "") {
        office.AddRow(kTransactTable, {{"REFNUM", trust::ReferenceKey(ref)},
                                       {"TRANSNUM", Fmt("%d", transNum)},
                                       {"NUMBER", number},
                                       {"TRANSDATE", date},
                                       {"AMOUNT", Fmt("%.2f", amount)},
                                       {"BALANCE", Fmt("%.2f", balance)},
                                       {"NAME", "Payee"},
                                       {"DETAILS", details}});
    }
    // SYS1: two transactions up to 31/10/2025 and one after; SYS2: one after only.
    void AddLedgers() {
        AddSystemLedger("SYS1", "Office Account", 60, 3);
        // Number 2 is added before number 1, so record order and transaction order differ, which
        // the move test looks at. In transaction order the balances run 100, then 100 - 50 = 50,
        // then 50 + 10 = 60, the ledger's closing balance.
        AddTransaction("SYS1", 2, "CH 000123", "20251005", -50, 50, "Water Corp");
        AddTransaction("SYS1", 1, "RE 000001", "20250910", 100, 100);
        AddTransaction("SYS1", 3, "RE 000002", "20251120", 10, 60);
        AddSystemLedger("SYS2", "Interest", 5, 1);
        AddTransaction("SYS2", 1, "RE 000003", "20251115", 5, 5);
        AddFile({"26/0001"});  // a file's ledger, never listed
    }
    // Deleting a row of a dBase table just marks it, and the row stays until the table is packed.
    // Marked rows are therefore left out, so the count holds whether or not a pack has run.
    int LiveRows(int table, const char* ref) {
        int n = 0;
        for (const Row& r : RowsOf(office, table, ref)) n += r.at("*DELETED") == "0";
        return n;
    }
    // Opens a session of its own for the run. The references are taken by value because they are
    // padded to their key form in place, so tests can write plain "SYS1".
    archive::SystemLedgerArchiveResult Archive(std::vector<CString> refs, const char* date = "20251031") {
        auto doc = Session();
        for (CString& r : refs) r = trust::ReferenceKey(r);
        return archive::ArchiveSystemLedgers(*doc, refs, date);
    }
    mfc::testing::UiDriver ui;
};

TEST_F(SystemLedgerTest, MovesTheTransactionsUpToTheDateAndKeepsOneSummary) {
    AddLedgers();
    const archive::SystemLedgerArchiveResult first = Archive({"SYS1", "SYS2"});
    EXPECT_TRUE(first.started);
    EXPECT_EQ(first.archived, 2);  // SYS2 commits with nothing to move
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{archive::kSystemLedgerPacking, archive::kSystemLedgerCompleted}));
    // The pack removed the moved transactions.
    const std::vector<Row> left = RowsOf(office, kTransactTable, "SYS1");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].at("TRANSNUM"), "3");
    std::vector<Row> moved = RowsOf(office, kAtransact, "SYS1");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].at("NUMBER"), "CH 000123");  // the REFNUM order keeps the record order
    EXPECT_EQ(moved[0].at("DETAILS"), "Water Corp");
    EXPECT_EQ(moved[1].at("NUMBER"), "RE 000001");
    // The opening balance and the live transactions still add up to the closing balance.
    EXPECT_EQ(office.Ledger("SYS1").at("OPENINGBAL"), "50.00");
    EXPECT_EQ(office.Ledger("SYS1").at("CLOSINGBAL"), "60.00");
    EXPECT_EQ(left[0].at("AMOUNT"), "10.00");
    std::vector<Row> summary = RowsOf(office, kAledgers, "SYS1");
    ASSERT_EQ(summary.size(), 1u);
    // Two transactions moved, the later of them dated 05/10/2025 although it comes first in record
    // order. The summary closes at 100 - 50 = 50, which is also the ledger's new opening balance.
    EXPECT_EQ(summary[0].at("TRANSTOT"), "2");
    EXPECT_EQ(summary[0].at("LASTDATE"), "20251005");
    EXPECT_EQ(summary[0].at("CLOSINGBAL"), "50.00");
    EXPECT_EQ(summary[0].at("OPENINGBAL"), "0.00");
    EXPECT_EQ(summary[0].at("PROPADD"), "Office Account");
    EXPECT_EQ(LiveRows(kTransactTable, "SYS2"), 1);
    // SYS2 counts as archived, but with no transaction moved it gets no summary record.
    EXPECT_TRUE(RowsOf(office, kAledgers, "SYS2").empty());

    // A later archive updates the one summary record.
    SetLastEndOfMonth("20251130");
    boxes.Clear();
    EXPECT_EQ(Archive({"SYS1"}, "20251130").archived, 1);
    summary = RowsOf(office, kAledgers, "SYS1");
    ASSERT_EQ(summary.size(), 1u);
    // The one transaction left is added to the summary: 2 + 1 = 3 transactions and 50 + 10 = 60.
    // The summary's opening balance stays at 0.00, since it still describes the ledger from its
    // beginning, while the live ledger now opens at 60.00 with no live rows.
    EXPECT_EQ(summary[0].at("TRANSTOT"), "3");
    EXPECT_EQ(summary[0].at("LASTDATE"), "20251120");
    EXPECT_EQ(summary[0].at("CLOSINGBAL"), "60.00");
    EXPECT_EQ(summary[0].at("OPENINGBAL"), "0.00");
    EXPECT_EQ(office.Ledger("SYS1").at("OPENINGBAL"), "60.00");
    EXPECT_EQ(LiveRows(kTransactTable, "SYS1"), 0);
    EXPECT_EQ(RowsOf(office, kAtransact, "SYS1").size(), 3u);
}

struct RefusalCase {
    const char* name;
    // Columns of one row for table 52, or none when empty. The next member does the same for table
    // 53.
    std::vector<std::pair<const char*, CString>> ucheque;
    std::vector<std::pair<const char*, CString>> ureceipt;
    const char* word;  // "" when SYS1 is archived
};

class SystemLedgerRefusal : public SystemLedgerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SystemLedgerRefusal, RefusesTheLedgerWholeOrArchivesIt) {
    const RefusalCase& c = GetParam();
    AddLedgers();
    // A fourth transaction before the archive date, for the EFT cases to match: 50 - 250 gives the
    // balance of -200. With it three rows are due to move and one stays.
    AddTransaction("SYS1", 4, "EF 000007", "20251020", -250, -200, "Shire Rates");
    if (!c.ucheque.empty()) office.AddRow(52, c.ucheque);
    if (!c.ureceipt.empty()) office.AddRow(53, c.ureceipt);
    // Taken after the unpresented items are added, so that a refused ledger can be compared file
    // by file with the state just before the run.
    const auto before = DataFiles();
    const archive::SystemLedgerArchiveResult result = Archive({"SYS1"});
    EXPECT_TRUE(result.started);
    if (*c.word) {
        EXPECT_EQ(result.rolledBack, 1);
        CString refused;
        refused.Format(archive::kSystemLedgerRefusedFormat, "SYS1     ", c.word);
        // A refusal does not stop the run: the ledger is named with its padded reference and the
        // completed message still follows.
        EXPECT_EQ(boxes.Texts(), (std::vector<CString>{refused, archive::kSystemLedgerCompleted}));
        EXPECT_EQ(LiveRows(kTransactTable, "SYS1"), 4);
        EXPECT_EQ(DataFiles(), before);
    } else {
        EXPECT_EQ(result.archived, 1);
        EXPECT_EQ(LiveRows(kTransactTable, "SYS1"), 1);
        EXPECT_EQ(RowsOf(office, kAtransact, "SYS1").size(), 3u);
    }
}

// Padded to nine characters by hand, because the rows below are written as they stand and do not
// go through ReferenceKey.
const CString kSys = "SYS1     ";
// Cheque "123" blocks "CH 000123" and receipt "1" blocks "RE 000001", the latter reported as an
// Eft. For an EFT the number is not enough: number 7 for 250.00 blocks "EF 000007" when the payee
// matches its details, and does not when the payee is someone else. A presented cheque, or one of
// another ledger, blocks nothing.
INSTANTIATE_TEST_SUITE_P(
    Items, SystemLedgerRefusal,
    ::testing::Values(
        RefusalCase{"UnpresentedCheque", {{"REFNUM", kSys}, {"NUMBER", "123"}, {"EFTCHQ", "F"}, {"PRESENTED", "F"}}, {}, "Cheque"},
        RefusalCase{"PresentedCheque", {{"REFNUM", kSys}, {"NUMBER", "123"}, {"EFTCHQ", "F"}, {"PRESENTED", "T"}}, {}, ""},
        RefusalCase{"UnpresentedReceipt", {}, {{"REFNUM", kSys}, {"NUMBER", "1"}, {"PRESENTED", "F"}}, "Eft"},
        RefusalCase{"EftToThatPayee",
                    {{"REFNUM", kSys}, {"NUMBER", "7"}, {"EFTCHQ", "T"}, {"ADD1", "Shire Rates"}, {"AMOUNT", "250.00"},
                     {"PRESENTED", "F"}},
                    {},
                    "Eft"},
        RefusalCase{"EftToAnotherPayee",
                    {{"REFNUM", kSys}, {"NUMBER", "7"}, {"EFTCHQ", "T"}, {"ADD1", "Someone Else"}, {"AMOUNT", "250.00"},
                     {"PRESENTED", "F"}},
                    {},
                    ""},
        RefusalCase{"AnotherLedgersCheque",
                    {{"REFNUM", "SYS2     "}, {"NUMBER", "123"}, {"EFTCHQ", "F"}, {"PRESENTED", "F"}}, {}, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(SystemLedgerTest, ATableHeldElsewhereOrMissingIsSaidAndNothingChanges) {
    AddLedgers();
    const auto before = DataFiles();
    {
        // Locks the live table from outside for the length of this block. The run must give up
        // before it starts, with one message and the files unchanged.
        TableHolder holder(office.Native(office.office.dataDir + "\\trustadb\\transact.dbf"), TableHolder::LockAll);
        ASSERT_TRUE(holder.ok());
        const archive::SystemLedgerArchiveResult result = Archive({"SYS1"});
        EXPECT_FALSE(result.started);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{archive::kArchiveLockMessage});
    }
    EXPECT_EQ(DataFiles(), before);
    // An archive table that cannot be opened ends the same way as a locked one. The files can no
    // longer be compared with the earlier state, as one was just removed, so the live rows are
    // counted instead.
    std::filesystem::remove(office.Native(office.office.dataDir + "\\archive\\atransact.dbf"));
    boxes.Clear();
    EXPECT_FALSE(Archive({"SYS1"}).started);
    const std::vector<CString> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 2u);  // the opener's, then ours
    EXPECT_EQ(texts[1], archive::kArchiveLockMessage);
    EXPECT_EQ(LiveRows(kTransactTable, "SYS1"), 3);
}

// Killed at an engine step inside the first ledger's transaction: after recovery SYS1 is
// wholly as before or wholly archived.
struct LedgerCrash {
    const char* name;
    const char* step;
    // Which arrival at the step kills the process, counted from 1.
    int occurrence;
    bool archived;
};

class SystemLedgerCrash : public SystemLedgerTest, public ::testing::WithParamInterface<LedgerCrash> {};

TEST_P(SystemLedgerCrash, LeavesTheLedgerWhole) {
    const LedgerCrash& c = GetParam();
    AddLedgers();
    // The body gets arm as a function and calls it after the session is open, so that steps passed
    // while connecting do not count as the first occurrence.
    const std::vector<int> codes = RunKilledAt(c.step, c.occurrence, [&](const std::function<void()>& arm) {
        auto doc = Session();
        arm();
        archive::ArchiveSystemLedgers(*doc, {trust::ReferenceKey("SYS1")}, "20251031");
    });
    // A process ended by a signal is reported as 128 plus the signal's number, so this also proves
    // that the step was reached.
    ASSERT_EQ(codes, std::vector<int>{128 + SIGKILL});
    {
        auto doc = Session();  // the next connection rolls an unfinished ledger back
        std::vector<archive::SystemLedgerRow> rows;
        EXPECT_TRUE(archive::ReadSystemLedgers(*doc, rows));
    }
    // The three tables and the opening balance must tell the same story: 1 live row, 2 moved and 1
    // summary with 50.00, or 3 live rows, none in the archive and 0.00. A mixture would mean half
    // a ledger.
    EXPECT_EQ(LiveRows(kTransactTable, "SYS1"), c.archived ? 1 : 3);
    EXPECT_EQ(LiveRows(kAtransact, "SYS1"), c.archived ? 2 : 0);
    EXPECT_EQ(LiveRows(kAledgers, "SYS1"), c.archived ? 1 : 0);
    EXPECT_EQ(office.Ledger("SYS1").at("OPENINGBAL"), c.archived ? "50.00" : "0.00");
}

// A kill at "commit.synced" still rolls back, and one at "commit.unlinked" leaves the ledger
// archived, so the change becomes final between these two steps.
INSTANTIATE_TEST_SUITE_P(Steps, SystemLedgerCrash,
                         ::testing::Values(LedgerCrash{"AtTheFirstWrite", "data.write", 1, false},
                                           LedgerCrash{"InTheIndexWrites", "index.write", 1, false},
                                           LedgerCrash{"WhileTheCommitSyncs", "commit.synced", 1, false},
                                           LedgerCrash{"AfterTheCommit", "commit.unlinked", 1, true}),
                         [](const ::testing::TestParamInfo<LedgerCrash>& info) { return std::string(info.param.name); });

TEST_F(SystemLedgerTest, TheDialogChecksTheDateAndWorksOnlyTheTickedRows) {
    AddLedgers();
    auto doc = Session();
    std::string printed;
    // Shows that the handler ran. Without it, a dialog that never opened would skip the checks
    // inside unnoticed.
    bool opened = false;
    // The handler has to be in place before DoModal, which does not return until the dialog
    // closes. The steps in it therefore run while the dialog is open, and the last click ends it.
    ui.OnDialog<CArchiveSystemLedgers>([&](Dialog& d, CArchiveSystemLedgers& dlg) {
        opened = true;
        EXPECT_EQ(d.Caption(), "Archive System Ledgers");
        // Two rows, although AddLedgers made three ledgers: the one of file 26/0001 is not a
        // system ledger.
        ASSERT_EQ(dlg.m_grid.GetRows()->GetCount(), 2);
        EXPECT_EQ(dlg.m_grid.GetColumns()->GetCount(), 7);
        EXPECT_EQ(d.Text(archive::kSystemLedgersDate), "31/10/2025");
        CXTPReportRecord* sys1 = dlg.m_grid.GetRecords()->GetAt(0);
        auto text = [](CXTPReportRecord* r, int i) {
            return dynamic_cast<CXTPReportRecordItemText*>(r->GetItem(i))->GetValue();
        };
        EXPECT_EQ(text(sys1, 0), "SYS1     ");
        EXPECT_EQ(text(sys1, 1), "Office Account");
        EXPECT_EQ(text(sys1, 2), "3");
        EXPECT_EQ(text(sys1, 3), "01/01/2025");
        EXPECT_EQ(text(sys1, 5), "60.00");
        // One day after the last end of month, then an empty box.
        d.Type(archive::kSystemLedgersDate, "01/11/2025");
        // OK with a date after the last end of month says why and leaves the dialog open. Print
        // makes the same kind of check, here with no date at all.
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        d.SetText(archive::kSystemLedgersDate, "");
        d.Click(archive::kSystemLedgersPrint);
        EXPECT_EQ(boxes.Texts(), (std::vector<CString>{archive::kSystemLedgerDateMessage,
                                                       archive::kSystemLedgerNoDateMessage}));
        d.Type(archive::kSystemLedgersDate, "31/10/2025");
        // Item 6 is the tick column. The record is ticked and not the row, so the tick must stay
        // with SYS1 when sorting moves its row.
        sys1->GetItem(6)->SetChecked(TRUE);
        // Sorted by "Arch.", the unticked row comes first.
        ASSERT_TRUE(dlg.m_grid.GetModel()->sortByHeader(dlg.m_grid.GetColumns()->GetAt(6)));
        EXPECT_EQ(text(dlg.m_grid.GetRows()->GetAt(0)->GetRecord(), 0), "SYS2     ");
        // SYS1 is now in the second row, so a lookup that confused row and record positions would
        // return SYS2 here.
        EXPECT_EQ(dlg.TickedReferences(), std::vector<CString>{"SYS1     "});
        d.Click(archive::kSystemLedgersPrint);
        EXPECT_EQ(boxes.Texts().back(), archive::kSystemLedgerPrinted);
        ASSERT_EQ(launched.size(), 1u);
        const std::string pdf = LastOpened();
        // Turns the printed file into text for the checks after the dialog. Error output is joined
        // in, so a failed conversion shows its reason in the test's message.
        EXPECT_EQ(RunCommand("pdftotext -upw office-key -layout '" + pdf + "' - 2>&1", &printed), 0);
        // The answers are queued before the click, because the questions come up while OK is being
        // handled and nothing else could answer them then.
        boxes.Answer(IDYES);
        boxes.Answer(IDYES);
        d.Click(IDOK);
        EXPECT_FALSE(d.IsOpen());
    });
    CArchiveSystemLedgers dialog(*doc);
    dialog.DoModal();
    EXPECT_TRUE(opened);
    // The list shows the transaction number in two digits and then the document number. Number 3
    // is dated after the chosen date and SYS2 is not ticked, so neither may be printed.
    EXPECT_NE(printed.find("01-RE 000001"), std::string::npos) << printed;
    EXPECT_NE(printed.find("02-CH 000123"), std::string::npos);
    EXPECT_EQ(printed.find("03-RE"), std::string::npos);
    EXPECT_NE(printed.find("Reference #: SYS1"), std::string::npos);
    EXPECT_EQ(printed.find("SYS2"), std::string::npos);
    EXPECT_EQ(boxes.Texts().back(), archive::kSystemLedgerCompleted);
    EXPECT_EQ(LiveRows(kTransactTable, "SYS1"), 1);
    EXPECT_EQ(LiveRows(kTransactTable, "SYS2"), 1);
}

TEST_F(SystemLedgerTest, TheCommandNeedsTheTrustSetupRightAndOpensTheDialog) {
    shell::RuleInputs in;
    // The command depends on this bit of the trust rights: with it the command is enabled, and
    // with 0 it is not.
    in.rights.TRUST_FLAG = 0x0800;
    EXPECT_TRUE(shell::QueryCommandState(ID_ARCHIVE_SYSTEM_LEDGER, in).enabled);
    in.rights.TRUST_FLAG = 0;
    EXPECT_FALSE(shell::QueryCommandState(ID_ARCHIVE_SYSTEM_LEDGER, in).enabled);
    auto doc = Session();
    shell::testing::RecordingContext ctx(ID_ARCHIVE_SYSTEM_LEDGER, doc.get());
    bool opened = false;
    ui.OnDialog<CArchiveSystemLedgers>([&](Dialog& d, CArchiveSystemLedgers&) {
        opened = true;
        // The dialog is modal, so the handler must close it or RunCommand would not return.
        d.Cancel();
    });
    // The right was cleared for the check above and has to be given back before the command is
    // run.
    in.rights.TRUST_FLAG = 0x0800;
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(opened);
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

}  // namespace
