// The period ends without windows: end of day's and end of month's readiness tests, and the
// end-of-day reset with each report produced or not.
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/period_end.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

class PeriodEnd : public ::testing::Test {
protected:
    void SetUp() override { doc = trust.NewSession(); }
    // The command's hold on totals.
    DATA4* LockTotals() {
        DATA4* totals = nullptr;
        EXPECT_EQ(OpenTable(*doc, &totals, kTotalsTable, 0), 1);
        EXPECT_EQ(d4lockAll(totals), 0);
        return totals;
    }
    size_t Live(int table) {
        size_t live = 0;
        for (auto& row : trust.Rows(table)) live += row["*DELETED"] == "0";
        return live;
    }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(PeriodEnd, EndOfDayWaitsForPrintingAndForNegativeLedgers) {
    trust.AddRow(kLchequeTable, {{"NUMBER", "5"}, {"PRINTFLAG", "F"}}, true);
    EXPECT_FALSE(CheckEndOfDayReady(*doc));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kWaitingToPrintMessage}) << "a deleted row still waits";

    trusttest::TrustOffice office;
    trusttest::SetTrustAccountFlag(office, "BANKOVER", false);
    office.AddRow(kLedgersTable, {{"REFNUM", "2024/0009"}, {"CLOSINGBAL", "-5"}});
    office.AddRow(kLedgersTable, {{"REFNUM", "2024/0010"}, {"CLOSINGBAL", "-1"}});
    office.AddRow(kLedgersTable, {{"REFNUM", "2024/0011"}, {"CLOSINGBAL", "-1"}}, true);
    std::unique_ptr<CSettlementDoc> session = office.NewSession();
    boxes.Clear();
    EXPECT_FALSE(CheckEndOfDayReady(*session));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"** Ledger 2024/0009 is Negative **\nUnable to continue End of Day"});

    trusttest::SetTrustAccountFlag(office, "BANKOVER", true);
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    EXPECT_FALSE(CheckEndOfDayReady(*session));
    EXPECT_EQ(boxes.Texts(),
              (std::vector<CString>{"** Ledger 2024/0009 is Negative **\nPress YES to Override, No to Cancel End of Day",
                                    "** Ledger 2024/0010 is Negative **\nPress YES to Override, No to Cancel End of Day"}));
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    EXPECT_TRUE(CheckEndOfDayReady(*session));
}

TEST_F(PeriodEnd, EndOfMonthWantsTheLastEndOfDay) {
    trust.AddRow(kLedgersTable, {{"REFNUM", "SYS"}, {"SYSTEMFLAG", "T"}, {"CLOSINGBAL", "-5"}});
    trust.SetTotal(kBankBalance, 100);
    trust.SetTotal(kLastEndOfDayBank, 100);
    EndOfMonthSettings settings;
    {
        DATA4* totals = LockTotals();
        EXPECT_TRUE(CheckEndOfMonthReady(*doc, totals, settings)) << "a negative system ledger does not block";
        d4close(totals);
    }
    struct Case {
        const char* name;
        std::function<void(trusttest::TrustOffice&)> setUp;
        bool ready;
    } cases[] = {
        {"receipt log total", [](auto& o) { o.SetTotal(kReceiptLogTotal, 5); }, false},
        {"a cent from the last end of day", [](auto& o) { o.SetTotal(kBankBalance, 100.01); }, false},
        {"monthly logs with a cash receipt not deposited", [](auto& o) {
             trusttest::SetTrustAccountFlag(o, "BANKMLOG", true);
             o.SetTotal(kReceiptLogTotal, 5);
             o.AddRow(kLreceiptTable, {{"NUMBER", "1"}, {"MODEFLAG", "Y"}, {"AMOUNT", "10"}, {"PRINTFLAG", "T"}, {"RESETFLAG", "F"}}); }, false},
        {"monthly logs with an electronic receipt", [](auto& o) {
             trusttest::SetTrustAccountFlag(o, "BANKMLOG", true);
             o.SetTotal(kReceiptLogTotal, 5);
             o.AddRow(kLreceiptTable, {{"NUMBER", "1"}, {"MODEFLAG", "T"}, {"AMOUNT", "10"}, {"PRINTFLAG", "T"}, {"RESETFLAG", "F"}}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trusttest::TrustOffice office;
        office.SetTotal(kBankBalance, 100);
        office.SetTotal(kLastEndOfDayBank, 100);
        c.setUp(office);
        coretest::MessageBoxRecorder shown;
        std::unique_ptr<CSettlementDoc> session = office.NewSession();
        DATA4* totals = nullptr;
        ASSERT_EQ(OpenTable(*session, &totals, kTotalsTable, 0), 1);
        EXPECT_EQ(CheckEndOfMonthReady(*session, totals, settings), c.ready);
        d4close(totals);
        if (!c.ready) EXPECT_EQ(shown.Texts(), std::vector<CString>{kRunEndOfDayFirstMessage});
    }
}

class EndOfDayResets : public PeriodEnd {
protected:
    void SetUp() override {
        PeriodEnd::SetUp();
        const struct {
            const char *number, *mode, *amount;
        } receipts[] = {{"1000", "Y", "1500"}, {"1001", "N", "300"}, {"1002", "T", "50"}};
        for (const auto& r : receipts) {
            trust.AddRow(kLreceiptTable, {{"NUMBER", r.number}, {"MODEFLAG", r.mode}, {"AMOUNT", r.amount},
                                          {"PRINTFLAG", "T"}, {"RESETFLAG", "F"}});
            trust.AddRow(kUreceiptTable, {{"NUMBER", r.number}, {"REFNUM", "2024/1"}, {"AMOUNT", r.amount},
                                          {"PRESENTED", "F"}, {"DEPOSITNUM", "0"}});
        }
        trust.AddRow(kUreceiptTable, {{"NUMBER", "900"}, {"REFNUM", "2024/1"}, {"PRESENTED", "T"}});
        trust.AddRow(kUchequeTable, {{"NUMBER", "40"}, {"REFNUM", "2024/1"}, {"PRESENTED", "T"}});
        trust.AddRow(kUchequeTable, {{"NUMBER", "41"}, {"REFNUM", "2024/1"}, {"PRESENTED", "F"}});
        trust.AddRow(kLchequeTable, {{"NUMBER", "41"}, {"PRINTFLAG", "T"}, {"RESETFLAG", "F"}});
        trust.AddRow(kLjournalTable, {{"NUMBER", "3"}});
        trust.SetTotal(kNextDeposit, 7);
        trust.SetTotal(kBankBalance, 1234.5);
        for (int record : {kChequeLogTotal, kReceiptLogTotal, kJournalLogTotal}) trust.SetTotal(record, 99);
    }
    trust::EndOfDayReset Reset(const EndOfDayOutcomes& outcomes, bool keep = false) {
        DATA4* totals = LockTotals();
        const trust::EndOfDayReset r = ResetEndOfDay(*doc, totals, outcomes, keep);
        d4close(totals);
        return r;
    }
    std::map<std::string, std::string> DepositNumbers() {
        std::map<std::string, std::string> numbers;
        for (auto& row : trust.Rows(kUreceiptTable)) numbers[row["NUMBER"]] = row["DEPOSITNUM"];
        return numbers;
    }
};

TEST_F(EndOfDayResets, EverythingReportedIsReset) {
    EndOfDayOutcomes all;
    all.chequeLog = all.receiptLog = all.journalLog = all.depositSlip = all.bankStatement = 0;
    EXPECT_EQ(Reset(all), trust::EndOfDayReset::Done);
    EXPECT_TRUE(boxes.boxes.empty());
    auto numbers = DepositNumbers();
    EXPECT_EQ(numbers["1000"], "7");
    EXPECT_EQ(numbers["1001"], "7");
    EXPECT_EQ(numbers["1002"], "0");
    EXPECT_EQ(Live(kUreceiptTable), 3u) << "the presented receipt is removed";
    EXPECT_EQ(trust.Total(kNextDeposit), 8);
    for (int table : {kLchequeTable, kLreceiptTable, kLjournalTable})
        EXPECT_TRUE(trust.Rows(table).empty()) << "emptied and packed: " << table;
    for (int record : {kChequeLogTotal, kReceiptLogTotal, kJournalLogTotal}) {
        EXPECT_EQ(trust.Total(record), 0) << record;
        EXPECT_EQ(trust.TotalDate(record), "20240614") << record;
    }
    EXPECT_EQ(Live(kUchequeTable), 1u);
    EXPECT_EQ(trust.Total(kLastEndOfDayBank), 1234.5);
}

TEST_F(EndOfDayResets, WhatWasNotReportedStays) {
    EndOfDayOutcomes slipOnly;
    slipOnly.depositSlip = 0;
    EXPECT_EQ(Reset(slipOnly), trust::EndOfDayReset::Done);
    EXPECT_EQ(DepositNumbers()["1000"], "7");
    for (auto& row : trust.Rows(kLreceiptTable)) EXPECT_EQ(row["RESETFLAG"], "T") << row["NUMBER"];
    EXPECT_EQ(trust.Rows(kLreceiptTable).size(), 3u);
    EXPECT_EQ(trust.Total(kReceiptLogTotal), 99) << "the receipt log had nothing to print";
    EXPECT_EQ(Live(kUchequeTable), 2u);
    EXPECT_EQ(trust.Total(kLastEndOfDayBank), 0);

    // A second day with nothing new to deposit leaves the number alone.
    EXPECT_EQ(Reset(slipOnly), trust::EndOfDayReset::Done);
    EXPECT_EQ(trust.Total(kNextDeposit), 8);
}

TEST_F(EndOfDayResets, OnlyElectronicReceiptsLeaveTheDepositNumberAlone) {
    trusttest::TrustOffice office;
    office.AddRow(kLreceiptTable, {{"NUMBER", "1002"}, {"MODEFLAG", "T"}, {"AMOUNT", "50"}, {"PRINTFLAG", "T"}});
    office.AddRow(kUreceiptTable, {{"NUMBER", "1002"}, {"REFNUM", "2024/1"}, {"AMOUNT", "50"}, {"DEPOSITNUM", "0"}});
    office.SetTotal(kNextDeposit, 7);
    std::unique_ptr<CSettlementDoc> session = office.NewSession();
    DATA4* totals = nullptr;
    ASSERT_EQ(OpenTable(*session, &totals, kTotalsTable, 0), 1);
    ASSERT_EQ(d4lockAll(totals), 0);
    EndOfDayOutcomes slip;
    slip.depositSlip = 0;
    EXPECT_EQ(ResetEndOfDay(*session, totals, slip, false), trust::EndOfDayReset::Done);
    d4close(totals);
    EXPECT_EQ(office.Total(kNextDeposit), 7);
    EXPECT_EQ(office.Rows(kUreceiptTable)[0]["DEPOSITNUM"], "0");
    EXPECT_EQ(office.Rows(kLreceiptTable)[0]["RESETFLAG"], "T");
}

TEST_F(EndOfDayResets, ADeclinedPromptOrKeptLogsResetNothingTheyWouldHaveShown) {
    const auto before = DepositNumbers();
    EXPECT_EQ(Reset(EndOfDayOutcomes{}), trust::EndOfDayReset::Done);
    EXPECT_EQ(DepositNumbers(), before);
    EXPECT_EQ(trust.Rows(kLreceiptTable).size(), 3u);
    EXPECT_EQ(trust.Total(kNextDeposit), 7);
    EXPECT_EQ(Live(kUreceiptTable), 4u);

    EndOfDayOutcomes logs;
    logs.chequeLog = logs.receiptLog = logs.journalLog = 0;
    EXPECT_EQ(Reset(logs, /*keep=*/true), trust::EndOfDayReset::Done);
    EXPECT_EQ(trust.Rows(kLjournalTable).size(), 1u) << "the firm keeps its daily logs";
    logs.monthlyLogs = true;
    EXPECT_EQ(Reset(logs), trust::EndOfDayReset::Done);
    EXPECT_EQ(trust.Rows(kLchequeTable).size(), 1u) << "BankMLog keeps them for the month";
}

TEST_F(EndOfDayResets, AHeldTableChangesNothing) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kUreceiptTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    EndOfDayOutcomes all;
    all.chequeLog = all.receiptLog = all.journalLog = all.depositSlip = all.bankStatement = 0;
    EXPECT_EQ(Reset(all), trust::EndOfDayReset::LockRefused);
    d4close(held);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kEndOfDayLockedMessage});
    EXPECT_EQ(trust.Rows(kLreceiptTable).size(), 3u);
    EXPECT_EQ(trust.Total(kNextDeposit), 7);
}

}  // namespace

namespace {

class EndOfMonthResets : public PeriodEnd {
protected:
    void SetUp() override {
        PeriodEnd::SetUp();
        trust.SetTotal(kTrustBalance, 1500);
        trust.SetTotal(kMonthCheques, 40);
        trust.SetTotal(kMonthReceipts, 60);
        trust.SetTotal(kReceiptLogTotal, 12);
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/1"}, {"OPENINGBAL", "1500"}, {"CLOSINGBAL", "1500"}, {"TRANSTOT", "1"}});
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/2"}}, true);
        trust.AddRow(kTransactTable, {{"REFNUM", "2024/1"}, {"TRANSNUM", "1"}, {"AMOUNT", "0"}, {"BALANCE", "1500"}});
        trust.AddRow(kTransactTable, {{"REFNUM", "2024/2"}, {"TRANSNUM", "1"}}, true);
        trust.AddRow(kLreceiptTable, {{"NUMBER", "5"}, {"AMOUNT", "12"}, {"RESETFLAG", "T"}, {"PRINTFLAG", "T"}});
    }
    trust::EndOfDayReset Reset(const EndOfMonthOutcomes& outcomes) {
        DATA4* totals = LockTotals();
        const trust::EndOfDayReset r = ResetEndOfMonth(*doc, totals, outcomes);
        d4close(totals);
        return r;
    }
};

TEST_F(EndOfMonthResets, TheBalanceIsCarriedForwardAndTheDeletedRowsPackedAway) {
    EndOfMonthOutcomes outcomes;
    outcomes.receiptLog = 0;  // produced, but the logs are daily
    EXPECT_EQ(Reset(outcomes), trust::EndOfDayReset::Done);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(trust.Total(kBroughtForward), 1500);
    for (int record : {kMonthCheques, kMonthReceipts, kLastEndOfMonth}) {
        EXPECT_EQ(trust.Total(record), 0) << record;
        EXPECT_EQ(trust.TotalDate(record), "20240614") << record;
    }
    EXPECT_EQ(trust.Rows(kLedgersTable).size(), 1u);
    EXPECT_EQ(trust.Rows(kTransactTable).size(), 1u);
    EXPECT_EQ(trust.Rows(kLreceiptTable).size(), 1u) << "BankMLog off: the daily log stays";
    EXPECT_EQ(trust.Total(kReceiptLogTotal), 12);
    // The packed tables' indexes hold exactly the rows left.
    for (auto [table, indexes] : {std::pair{kLedgersTable, std::vector<int>{kLedgersRefIndex}},
                                  std::pair{kTransactTable, std::vector<int>{kTransactRefIndex, kTransactNumIndex}}}) {
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, table, 0), 1);
        for (int index : indexes) {
            INDEX4* opened = nullptr;
            ASSERT_EQ(OpenIndex(*doc, t, &opened, index), 1);
        }
        EXPECT_EQ(d4check(t), 0) << table;
        d4close(t);
    }
}

TEST_F(EndOfMonthResets, MonthlyLogsAreEmptiedOnlyWhenReported) {
    EndOfMonthOutcomes outcomes;
    outcomes.monthlyLogs = true;
    EXPECT_EQ(Reset(outcomes), trust::EndOfDayReset::Done);
    EXPECT_EQ(trust.Rows(kLreceiptTable).size(), 1u) << "declined: nothing reported, nothing emptied";
    outcomes.receiptLog = 0;
    EXPECT_EQ(Reset(outcomes), trust::EndOfDayReset::Done);
    EXPECT_TRUE(trust.Rows(kLreceiptTable).empty());
    EXPECT_EQ(trust.Total(kReceiptLogTotal), 0);
}

TEST_F(EndOfMonthResets, AHeldTableChangesNothing) {
    std::unique_ptr<CSettlementDoc> other = trust.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kAutoJOptTable, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    EXPECT_EQ(Reset(EndOfMonthOutcomes{}), trust::EndOfDayReset::LockRefused);
    d4close(held);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kEndOfMonthLockedMessage});
    EXPECT_EQ(trust.Total(kBroughtForward), 0);
    EXPECT_EQ(trust.Rows(kLedgersTable).size(), 2u);
}

}  // namespace
