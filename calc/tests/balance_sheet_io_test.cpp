// Loading the balance sheet (a used record, a rebuild, the journal codes without a settlement
// date) and saving it back with its pending flags, on the balance-sheet tests' office.
#include "calc/balance_sheet.h"
#include "calc/balance_sheet_io.h"
#include "calc/tests/balance_sheet_office.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using balancetest::BalanceOffice;
using calctest::kBalance;
using calctest::kConds;
using calctest::kProps;
using calctest::kRates;
using calctest::Values;

// Records every message box and answers OK.
struct Messages {
    // The handler keeps a pointer to this object, so a Messages must not be copied or moved. The
    // destructor puts the earlier handler back, even when a failed assertion leaves the test
    // early.
    Messages() {
        previous = SetMessageBoxHandler([this](const CString& text, const CString&, UINT) {
            texts.push_back(text.GetString());
            return IDOK;
        });
    }
    ~Messages() { SetMessageBoxHandler(previous); }
    MessageBoxHandler previous;
    std::vector<std::string> texts;
};

// A blank field also reads as 0 here, so a check that must tell blank from zero has to use Text.
double Number(BalanceOffice& office, const char* field) {
    return atof(office.Field(kBalance, "N1", field).GetString());
}
std::string Text(BalanceOffice& office, const char* field) {
    return TrimBoth(office.Field(kBalance, "N1", field)).GetString();
}

// The two stored totals decide: if both round to zero the lines are built anew from the file's
// records, otherwise the stored lines are loaded. 0.004 counts as zero, while -3.00 in one total
// is enough to keep the record.
TEST(BalanceSheetLoad, UnusedRecordIsRebuiltAndUsedRecordLoadsAsStored) {
    struct Case {
        const char* name;
        const char* chequeTotal;
        const char* receiptTotal;
        bool loads;
    };
    for (const Case& c : {Case{"both totals zero", "0.00", "0.00", false}, Case{"a rounding crumb", "0.004", "0", false},
                          Case{"only receipts", "0", "250.00", true}, Case{"only cheques", "-3.00", "0", true}}) {
        SCOPED_TRACE(c.name);
        BalanceOffice office;
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.AddFile("N1", {}, {{"DATEASET", "20240615"}}, {{"STAMPDUTY", "100"}}));
        // The stored values differ from what a rebuild gives, so each check shows the source:
        // BALDATE is 20230101 against a DATEASET of 20240615, and Old payee is not a payee that
        // the duty of 100 would produce.
        ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}, {"CheqTotal", c.chequeTotal},
                                                {"ReceTotal", c.receiptTotal}, {"CHEQTO1", "Old payee"},
                                                {"CheqFor1", "Old  "}, {"Cheq1", "12.5"}, {"CheqRef1", "JO 000007"},
                                                {"CheqTyp1", "T"}, {"ReceFrom2", "Old payer"}, {"ReceTA2", "T"},
                                                {"CheqFin", "T"}, {"BALDATE", "20230101"}}));
        BalanceSheetModel sheet;
        LoadBalanceSheet(*office.doc, sheet);
        // CheqFin is read on both paths, so a rebuild does not clear the finalised mark.
        EXPECT_TRUE(sheet.finalised);
        if (c.loads) {
            EXPECT_EQ(sheet.chequeCount, 0);
            EXPECT_STREQ(TrimBoth(sheet.Cheque(1)->payee), "Old payee");
            EXPECT_STREQ(sheet.Cheque(1)->details, "Old");
            EXPECT_STREQ(TrimBoth(sheet.Cheque(1)->amount), "12.50");
            EXPECT_STREQ(sheet.Cheque(1)->journal, "JO 000007");
            EXPECT_TRUE(sheet.Cheque(1)->cheque);
            EXPECT_STREQ(TrimBoth(sheet.Receipt(2)->receivedFrom), "Old payer");
            EXPECT_TRUE(sheet.Receipt(2)->trust);
            EXPECT_STREQ(sheet.balDate, "20230101");
        } else {
            ASSERT_GT(sheet.chequeCount, 0);
            EXPECT_STRNE(TrimBoth(sheet.Cheque(1)->payee), "Old payee");
            EXPECT_STREQ(sheet.balDate, "20240615");
        }
    }
}

// An empty date and one in the year 1800 both count as no settlement date. The options do hold a
// ledger, so the blank codes come from the missing date and not from missing options.
TEST(BalanceSheetLoad, JournalCodesWithoutSettlementDateWarnOnceAndStayBlank) {
    for (const char* date : {"", "18000101"}) {
        SCOPED_TRACE(date);
        BalanceOffice office;
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.AddJournalOptions({"", "", "", "", "", "", "", "", "", "", "", "", "", "DUTYLEDG"},
                                             {"", "", "", "", "", "", "", "", "", "", "", "", "", "DUTYLEDG"}));
        ASSERT_TRUE(office.AddFile("N1", {{"MODE", "Y"}, {"NUMBER", "1234"}, {"FromComp", "Acme  "}},
                                   {{"DATEASET", date}}, {{"STAMPDUTY", "100"}}));
        // With just a REFNUM the totals are blank, so the load takes the rebuild path and makes
        // its lines while the codes are blank.
        ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}}));
        Messages messages;
        BalanceSheetModel sheet;
        LoadBalanceSheet(*office.doc, sheet);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], kNoSettlementDateJournalText);
        // The table is shared between loads, so a code left in any slot could end up on this
        // file's lines.
        for (int slot = 0; slot < JournalCodeTable::kSlots; ++slot) EXPECT_STREQ(JournalCodes().Code(slot), "");
        EXPECT_STREQ(sheet.balDate, "");
        EXPECT_STREQ(sheet.planWord, "Survey-Strata Plan");
        EXPECT_STREQ(sheet.planNumber, "1234");
        EXPECT_STREQ(sheet.fromComp, "Acme");
        ASSERT_GT(sheet.chequeCount, 0);
        // The missing date costs the line its journal, not the line itself.
        EXPECT_STREQ(sheet.Cheque(1)->details, "Duty");
        EXPECT_STREQ(sheet.Cheque(1)->journal, "");
    }
}

TEST(BalanceSheetLoad, DatedFileJournalsAndNoCondsBlanksTheCodes) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    // Twelve empty entries put DUTYLEDG in thirteenth place, which reaches slot 14, the one a duty
    // line uses. Both lists passed below are the same, so the result does not depend on which of
    // them is used.
    std::vector<CString> codes(12);
    codes.push_back("DUTYLEDG");
    ASSERT_TRUE(office.AddJournalOptions(codes, codes));
    ASSERT_TRUE(office.AddFile("N1", {}, {{"DATEASET", "20240615"}}, {{"STAMPDUTY", "100"}}));
    ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}}));
    Messages messages;
    BalanceSheetModel sheet;
    LoadBalanceSheet(*office.doc, sheet);
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_GT(sheet.chequeCount, 0);
    EXPECT_STREQ(sheet.Cheque(1)->journal, "DUTYLEDG");

    // Another file without its conds record: no earlier file's ledgers are left behind.
    ASSERT_TRUE(office.AddRecord(kProps, {{"REFNUM", "N2"}}));
    // N2 has duty to charge but no conds record, and so no date. Slot 14 held DUTYLEDG after the
    // first load, so it can be blank below only if this load clears it.
    ASSERT_TRUE(office.AddRecord(kRates, {{"REFNUM", "N2"}, {"STAMPDUTY", "100"}}));
    ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N2"}}));
    office.doc->m_currentRefNum = "N2";
    BalanceSheetModel other;
    LoadBalanceSheet(*office.doc, other);
    EXPECT_STREQ(JournalCodes().Code(14), "");
    EXPECT_STREQ(other.balDate, "");
}

// A rebuild also needs a balance record: N1 has duty to charge, but without that record the load
// adds nothing. Cheque(1) still gives an empty line and not null.
TEST(BalanceSheetLoad, NoRecordLeavesTheSheetEmpty) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    ASSERT_TRUE(office.AddFile("N1", {}, {{"DATEASET", "20240615"}}, {{"STAMPDUTY", "100"}}));
    BalanceSheetModel sheet;
    LoadBalanceSheet(*office.doc, sheet);
    EXPECT_EQ(sheet.chequeCount, 0);
    EXPECT_STREQ(sheet.Cheque(1)->payee, "");
}

TEST(BalanceSheetPending, FlagPendingTrustLineTable) {
    struct Case {
        bool trust;
        const char* ref;
        bool cheque;
        bool payment;
        bool journal;
    };
    // With cheque set, a trust line waits for payment until its journal starts with CH or EF and a
    // space, so JO 000123 and CH000123 still wait. Without it, the line waits for a journal unless
    // the text is blank, an unfilled pattern of underscores or starts with JO and a space, so 2024
    // 0012 and even CH 000123 wait. A line that is not trust sets neither flag.
    const Case cases[] = {
        {false, "", true, false, false},          {false, "N2", false, false, false},
        {true, "", true, true, false},            {true, "   ", true, true, false},
        {true, "CH 000123", true, false, false},  {true, "EF 000123", true, false, false},
        {true, "JO 000123", true, true, false},   {true, "CH000123", true, true, false},
        {true, "", false, false, false},          {true, "   ", false, false, false},
        {true, "__/_ _", false, false, false},    {true, "JO 000123", false, false, false},
        {true, "_________", false, false, false}, {true, "2024 0012", false, false, true},
        {true, "CH 000123", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ref) + (c.trust ? " T" : " F") + (c.cheque ? " Chq" : ""));
        bool payment = false;
        bool journal = false;
        FlagPendingTrustLine(c.trust, c.ref, c.cheque, payment, journal);
        EXPECT_EQ(payment, c.payment);
        EXPECT_EQ(journal, c.journal);
        // Only ever sets.
        bool setPayment = true;
        bool setJournal = true;
        // Both flags start as true, so a line that is not waiting must leave alone what an earlier
        // line has set.
        FlagPendingTrustLine(c.trust, c.ref, c.cheque, setPayment, setJournal);
        EXPECT_TRUE(setPayment && setJournal);
    }
}

// A loaded sheet of file N1 whose record holds one posted cheque line.
struct SavedOffice {
    // A ReceTotal of 1 makes the record count as used, so the stored lines are loaded. The sheet's
    // total is set to match because a save writes it back, and a zero there would make the next
    // load rebuild. Expectations are used because a fatal gtest assertion cannot return from a
    // constructor.
    SavedOffice() {
        EXPECT_TRUE(office.Ready());
        EXPECT_TRUE(office.AddFile("N1"));
        EXPECT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}, {"ReceTotal", "1"}, {"CheqTA1", "T"}}));
        LoadBalanceSheet(*office.doc, sheet);
        sheet.totalReceipts = "1.00";
    }
    BalanceOffice office;
    BalanceSheetModel sheet;
};

TEST(BalanceSheetSave, WritesEveryFieldAndThePendingFlags) {
    SavedOffice s;
    // Thirty trust cheques, all paid under CH, so the one journal blanked below is what turns
    // BALCHEQ on.
    for (int n = 1; n <= 30; ++n) {
        BalanceChequeLine& c = *s.sheet.Cheque(n);
        c.payee = "Payee";
        c.amount = "1,234.50";
        c.trust = true;
        c.journal = "CH 000001";
        c.cheque = true;
    }
    s.sheet.Cheque(22)->journal = "";
    // Two characters more than the field holds: the save cuts it to Twelve cha.
    s.sheet.Cheque(26)->details = "Twelve chars";
    s.sheet.Cheque(3)->trust = false;
    s.sheet.Cheque(3)->bank = true;
    *s.sheet.Receipt(1) = {"Buyer", "Deposit", "$2,000.00", true};
    s.sheet.totalReceipts = "$2,000.00";
    s.sheet.trustReceipts = "2,000.00";
    // Thirty times 1,234.50. The trust total below is no such sum, which shows that the save
    // stores the sheet's own total texts, cleared of dollar signs and commas, and does not add up
    // the lines.
    s.sheet.totalCheques = "37,035.00";
    s.sheet.trustCheques = "-1.5";
    s.sheet.balDate = "20240615";
    ASSERT_EQ(SaveBalanceSheet(*s.office.doc, s.sheet), BalanceSaveResult::Saved);
    BalanceOffice& o = s.office;
    EXPECT_EQ(Text(o, "CheqFin"), "T");
    EXPECT_EQ(Text(o, "BALCHEQ"), "T");
    EXPECT_EQ(Text(o, "BALAUTO"), "F");
    EXPECT_DOUBLE_EQ(Number(o, "Cheq7"), 1234.5);
    EXPECT_DOUBLE_EQ(Number(o, "Rece1"), 2000);
    EXPECT_DOUBLE_EQ(Number(o, "ReceTotal"), 2000);
    EXPECT_DOUBLE_EQ(Number(o, "RECETATOT"), 2000);
    EXPECT_DOUBLE_EQ(Number(o, "CheqTotal"), 37035);
    EXPECT_DOUBLE_EQ(Number(o, "CHEQTATOT"), -1.5);
    EXPECT_EQ(Text(o, "CheqFor26"), "Twelve cha");
    EXPECT_EQ(Text(o, "CheqRef30"), "CH 000001");
    EXPECT_EQ(Text(o, "CheqTA3"), "F");
    EXPECT_EQ(Text(o, "BankChq3"), "T");
    EXPECT_EQ(Text(o, "ReceFrom1"), "Buyer");
    EXPECT_EQ(Text(o, "ReceTA1"), "T");
    EXPECT_EQ(Text(o, "BALDATE"), "20240615");

    // Paid: nothing waits any more.
    s.sheet.Cheque(22)->journal = "EF 000002";
    ASSERT_EQ(SaveBalanceSheet(*s.office.doc, s.sheet), BalanceSaveResult::Saved);
    // The flag is worked out anew at each save, so the T stored before does not stay.
    EXPECT_EQ(Text(o, "BALCHEQ"), "F");
}

TEST(BalanceSheetSave, KeepsWhatATrustRunPostedSinceTheLoad) {
    SavedOffice s;
    // Another workstation's trust run posts lines 1 and 2 while the window is open.
    ASSERT_TRUE(s.office.SetField(kBalance, "N1", "CheqRef1", "JO 000123"));
    ASSERT_TRUE(s.office.SetField(kBalance, "N1", "CheqRef2", "_________"));
    s.sheet.Cheque(1)->journal = "N2";
    s.sheet.Cheque(3)->journal = "N3";
    ASSERT_EQ(SaveBalanceSheet(*s.office.doc, s.sheet), BalanceSaveResult::Saved);
    EXPECT_EQ(Text(s.office, "CheqRef1"), "JO 000123");
    EXPECT_EQ(Text(s.office, "CheqRef2"), "_________");
    EXPECT_EQ(Text(s.office, "CheqRef3"), "N3");
    // The posted journal is what the flags see: line 1 no longer waits.
    EXPECT_EQ(Text(s.office, "BALAUTO"), "F");

    // Loaded as posted, the user's own change is written.
    BalanceSheetModel again;
    LoadBalanceSheet(*s.office.doc, again);
    // After the reload JO 000123 is the loaded value, so the record no longer differs from it and
    // the blank typed here is written.
    again.Cheque(1)->journal = "";
    ASSERT_EQ(SaveBalanceSheet(*s.office.doc, again), BalanceSaveResult::Saved);
    EXPECT_EQ(Text(s.office, "CheqRef1"), "");
}

TEST(BalanceSheetSave, RefusedLockOrMissingRecordWritesNothing) {
    SavedOffice s;
    s.sheet.Cheque(1)->payee = "Changed";
    {
        // A second handle on the table takes the record lock, as another workstation would.
        DATA4* other = d4open(s.office.office.Builder(), s.office.Path(kBalance));
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(d4top(other), r4success);
        ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
        EXPECT_EQ(SaveBalanceSheet(*s.office.doc, s.sheet), BalanceSaveResult::InUse);
        d4unlock(other);
        d4close(other);
    }
    EXPECT_EQ(Text(s.office, "CHEQTO1"), "");
    EXPECT_EQ(Text(s.office, "CheqFin"), "");
    // The other lock is gone by now, so NotSaved comes from the missing record and is not mixed up
    // with InUse.
    s.office.doc->m_currentRefNum = "N9";
    EXPECT_EQ(SaveBalanceSheet(*s.office.doc, s.sheet), BalanceSaveResult::NotSaved);
}

}  // namespace

namespace {

// Answers the questions in turn (Yes when none is left) and records every text.
struct Answers {
    explicit Answers(std::vector<int> replies) : replies(std::move(replies)) {
        previous = SetMessageBoxHandler([this](const CString& text, const CString&, UINT type) {
            texts.push_back(text.GetString());
            // Boxes without a Yes/No choice are recorded but use up no reply.
            if ((type & MB_YESNO) == 0) return IDOK;
            // The bare name would mean the constructor's parameter, which is already moved from,
            // so the member has to be reached through this.
            if (next < this->replies.size()) return this->replies[next++];
            return IDYES;
        });
    }
    ~Answers() { SetMessageBoxHandler(previous); }
    std::vector<int> replies;
    // Counts the listed replies that were used. A Yes given after the list has run out is not
    // counted, so a case must list a reply for each question it expects.
    size_t next = 0;
    MessageBoxHandler previous;
    std::vector<std::string> texts;
};

TEST(BalanceSheetReset, AsksTwiceForAPostedSheetAndBlanksOnlyTheSheet) {
    struct Case {
        const char* name;
        Values record;
        std::vector<int> replies;
        BalanceResetResult result;
        size_t questions;
        bool blanked;
    };
    const Values finalised = {{"CheqFin", "T"}, {"CheqTotal", "600"}, {"CHEQTO1", "Payee"}, {"BALDATE", "20240615"},
                              {"BALCHEQ", "T"}};
    auto with = [&](Values extra) {
        Values v = finalised;
        v.insert(v.end(), extra.begin(), extra.end());
        return v;
    };
    // A second question comes when the record shows posted work: CheqAPay or CheqAJou is set, or a
    // line's journal starts with JO, EF or CH. A No at either question leaves the record as it
    // was. A sheet that was never finalised also ends as Reset, but its stored lines stay, which
    // is why blanked is a separate column.
    const Case cases[] = {
        {"no at the first question", finalised, {IDNO}, BalanceResetResult::Declined, 1, false},
        {"finalised, nothing posted", finalised, {IDYES}, BalanceResetResult::Reset, 1, true},
        {"payments ran, no", with({{"CheqAPay", "T"}}), {IDYES, IDNO}, BalanceResetResult::Declined, 2, false},
        {"journals ran, yes", with({{"CheqAJou", "Y"}}), {IDYES, IDYES}, BalanceResetResult::Reset, 2, true},
        {"a journalled line", with({{"CheqRef4", "JO 000123"}}), {IDYES, IDNO}, BalanceResetResult::Declined, 2, false},
        {"a paid line", with({{"CheqRef4", "EF 000123"}}), {IDYES, IDNO}, BalanceResetResult::Declined, 2, false},
        {"a cheque line", with({{"CheqRef4", "CH 000123"}}), {IDYES, IDYES}, BalanceResetResult::Reset, 2, true},
        {"never finalised", {{"CheqTotal", "600"}, {"CHEQTO1", "Payee"}}, {IDYES}, BalanceResetResult::Reset, 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceOffice office;
        ASSERT_TRUE(office.Ready());
        // PARTY1 sits in the same record but is not part of the sheet, so it has to survive the
        // reset.
        Values record = {{"REFNUM", "N1"}, {"PARTY1", "Instruction"}};
        record.insert(record.end(), c.record.begin(), c.record.end());
        ASSERT_TRUE(office.AddRecord(kBalance, record));
        Answers answers(c.replies);
        // The second argument tells whether the file's lock is held; with false the reset is
        // refused, as the next test shows.
        EXPECT_EQ(ResetBalanceSheet(*office.doc, true), c.result);
        EXPECT_EQ(answers.next, c.questions);
        EXPECT_EQ(Text(office, "PARTY1"), "Instruction");
        EXPECT_EQ(Text(office, "CHEQTO1"), c.blanked ? "" : "Payee");
        if (c.blanked) {
            EXPECT_DOUBLE_EQ(Number(office, "CheqTotal"), 0);
            // The marks are written as F, while the date and the journals become blank.
            EXPECT_EQ(Text(office, "CheqFin"), "F");
            EXPECT_EQ(Text(office, "BALCHEQ"), "F");
            EXPECT_EQ(Text(office, "BALDATE"), "");
            EXPECT_EQ(Text(office, "CheqRef4"), "");
        }
        if (c.result == BalanceResetResult::Reset) EXPECT_EQ(answers.texts.back(), kResetDone);
    }
}

TEST(BalanceSheetReset, FailuresSayNotResetAndWriteNothing) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}, {"CheqFin", "T"}, {"CHEQTO1", "Payee"}}));
    {
        // Without the file's lock.
        Answers answers({IDYES});
        // The question is answered Yes, so the refusal comes from the lock argument and not from
        // the answer.
        EXPECT_EQ(ResetBalanceSheet(*office.doc, false), BalanceResetResult::NotReset);
        EXPECT_NE(answers.texts.back(), kResetDone);
    }
    {
        // The record held by another workstation.
        DATA4* other = d4open(office.office.Builder(), office.Path(kBalance));
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(d4top(other), r4success);
        ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
        Answers answers({IDYES});
        EXPECT_EQ(ResetBalanceSheet(*office.doc, true), BalanceResetResult::NotReset);
        EXPECT_EQ(answers.texts.back(), InUseMessage("Balance Sheet").GetString());
        d4unlock(other);
        d4close(other);
    }
    EXPECT_EQ(Text(office, "CHEQTO1"), "Payee");
    {
        // No record for the file.
        office.doc->m_currentRefNum = "N9";
        Answers answers({IDYES});
        EXPECT_EQ(ResetBalanceSheet(*office.doc, true), BalanceResetResult::NotReset);
        EXPECT_EQ(answers.texts.back(), kResetNotDone);
    }
}

TEST(BalanceSheetTotals, SumsWarningsAndTheChqRule) {
    BalanceSheetModel sheet;
    *sheet.Receipt(1) = {"Buyer", "", "1,000.00", true};
    sheet.Cheque(1)->amount = "600.00";
    sheet.Cheque(1)->trust = true;
    sheet.Cheque(20)->amount = "400.00";
    const BalanceSums s = SumBalanceSheet(sheet);
    EXPECT_DOUBLE_EQ(s.receipts, 1000);
    EXPECT_DOUBLE_EQ(s.trustReceipts, 1000);
    EXPECT_DOUBLE_EQ(s.cheques, 1000);
    EXPECT_DOUBLE_EQ(s.trustCheques, 600);
    EXPECT_EQ(s.receiptLines, 1);
    EXPECT_EQ(s.chequeLines, 2);
    // The receipts page: balanced, its trust side the larger.
    BalanceWarnings receipts = WarningsOf(s.receipts, s.cheques, s.trustReceipts, s.trustCheques);
    EXPECT_STREQ(receipts.sheet, "");
    EXPECT_STREQ(receipts.trust, "");
    BalanceWarnings cheques = WarningsOf(s.cheques, s.receipts, s.trustCheques, s.trustReceipts);
    EXPECT_STREQ(cheques.sheet, "");
    EXPECT_STREQ(cheques.trust, "-400.00");
    // A difference of less than half a cent rounds to zero and gives no warning.
    EXPECT_STREQ(WarningsOf(10, 10.004, 0, 0).sheet, "");
    EXPECT_STREQ(WarningsOf(10, 12.5, 0, 0).sheet, "-2.50");

    struct Mark {
        bool finalised;
        bool trust;
        const char* journal;
        bool offered;
    };
    // The mark is offered on a trust line of a finalised sheet that is not yet posted. CH, JO and
    // EF journals count as posted, while other text such as N2 does not.
    for (const Mark& m : {Mark{true, true, "", true}, Mark{true, true, "N2", true}, Mark{true, true, "CH 000001", false},
                          Mark{true, true, "JO 000001", false}, Mark{true, true, "EF 000001", false},
                          Mark{true, false, "", false}, Mark{false, true, "", false}}) {
        BalanceChequeLine line;
        line.trust = m.trust;
        line.journal = m.journal;
        EXPECT_EQ(OffersChequeMark(m.finalised, line), m.offered) << m.journal << m.trust << m.finalised;
    }
}

}  // namespace
