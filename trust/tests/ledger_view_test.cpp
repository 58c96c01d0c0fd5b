// The ledger view's data, the register inquiry and the converted transactions search,
// without windows.
#include "core/maintenance.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"
#include "trust/clearance.h"
#include "trust/ledger_view.h"
#include "trust/quillon_list.h"
#include "trust/register_inquiry.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace trust;

// Fixture for filling the ledger view. The clearance types are numbered from zero in the order
// they are added, so TYPE 1 in a receipt means Cheque with three days. Cut-offs are computed after
// both types are in the list.
class LedgerView : public ::testing::Test {
protected:
    void SetUp() override {
        AddClearanceType(types, "Cash", 0, false);
        AddClearanceType(types, "Cheque", 3, true);
        ComputeCutOffs(types);
        doc = trust.NewSession();
    }
    // The opening and last dates matter to the tests: when no dates are passed, the view takes its
    // window from them. The transaction count is given separately from the rows, because paging
    // goes by the count.
    void Ledger(const char* reference, int transTot, bool system = false) {
        CString count;
        count.Format("%d", transTot);
        trust.AddRow(kLedgersTable, {{"REFNUM", reference}, {"SYSTEMFLAG", system ? "T" : "F"}, {"TRANSTOT", count},
                                     {"OPENINGBAL", "10"}, {"CLOSINGBAL", "10"}, {"OPENDATE", "20240101"},
                                     {"LASTDATE", "20240614"}, {"PROPADD", "1 Hay St"}});
    }
    // The balance column simply repeats the amount and is not a running balance, so a test here
    // cannot use it to check sums.
    void Move(const char* reference, int transNum, const char* number, double amount, const char* details = "",
              const char* date = "20240610") {
        CString n, a;
        n.Format("%d", transNum);
        a.Format("%.2f", amount);
        trust.AddRow(kTransactTable, {{"REFNUM", reference}, {"TRANSNUM", n}, {"NUMBER", number}, {"AMOUNT", a},
                                      {"BALANCE", a}, {"DETAILS", details}, {"TRANSDATE", date}, {"NAME", "Payee"}});
    }
    LedgerViewFill Fill(const char* reference, const char* tab = "", const char* from = "", const char* to = "") {
        // The two page numbers belong to the fixture and are passed to every call, so a second
        // Fill continues from the page the first one left. The value -1 means no page has been
        // chosen yet.
        return FillLedgerView(*doc, reference, tab, from, to, pageEnd, pageTotal, types);
    }
    trusttest::TrustOffice trust;
    ClearanceList types;
    std::unique_ptr<CSettlementDoc> doc;
    int pageEnd = -1, pageTotal = -1;
};

TEST_F(LedgerView, RowsFollowTransNumAndAreColouredByWhatIsOutstanding) {
    Ledger("2024/1", 6);
    trust.AddRow(kPropsTable, {{"REFNUM", "2024/1"}, {"CONVEY", "MARY"}, {"BUSSNAME", "Cafe"}});
    Move("2024/1", 12, "JO 000005", 1);  // read first, sorts last
    Move("2024/1", 2, "CH 000005", -20);
    Move("2024/1", 3, "RE 000007", 30);
    // This cheque has number zero, so its number cannot identify it. Its entry in the cheque
    // register has the same text in ADD1 as the details here, and the amount 40 against -40.
    Move("2024/1", 4, "CH 000000", -40, "Pay Smith");
    Move("2024/1", 5, "RE 000008", 50, "", "20240601");
    Move("2024/1", 1, "CH 000006", -5);
    // Another ledger has the same cheque number. Its row must not turn up in this view.
    Move("2024/2", 7, "CH 000005", -20);
    trust.AddRow(kUchequeTable, {{"REFNUM", "2024/1"}, {"NUMBER", "5"}, {"EFTCHQ", "F"}, {"PRESENTED", "F"}});
    trust.AddRow(kUchequeTable, {{"REFNUM", "2024/1"}, {"NUMBER", "6"}, {"EFTCHQ", "F"}, {"PRESENTED", "T"}});
    trust.AddRow(kUchequeTable, {{"REFNUM", "2024/1"}, {"NUMBER", "0"}, {"EFTCHQ", "T"}, {"PRESENTED", "F"},
                                 {"ADD1", "Pay Smith"}, {"AMOUNT", "40"}});
    // 7: presented but dated after its type's cut-off: uncleared. 8: cleared long ago.
    trust.AddRow(kUreceiptTable, {{"REFNUM", "2024/1"}, {"NUMBER", "7"}, {"TYPE", "1"}, {"PRESENTED", "T"},
                                  {"TRANSDATE", "20240613"}, {"AMOUNT", "30"}});
    trust.AddRow(kUreceiptTable, {{"REFNUM", "2024/1"}, {"NUMBER", "8"}, {"TYPE", "1"}, {"PRESENTED", "T"},
                                  {"TRANSDATE", "20240601"}, {"AMOUNT", "50"}});
    const LedgerViewFill fill = Fill("2024/1");
    ASSERT_TRUE(fill.found);
    EXPECT_EQ(fill.conveyancer, "MARY");
    EXPECT_EQ(fill.secondAddressLine, "Cafe");
    // Only receipt 7 is counted. The unpresented cheques are coloured but are not uncleared funds,
    // and receipt 8 is dated before the cut-off.
    EXPECT_EQ(fill.unclearedFunds, "30.00");
    EXPECT_EQ(fill.fromDate, "01/01/2024");
    EXPECT_EQ(fill.toDate, "14/06/2024");
    EXPECT_FALSE(fill.page.shown);
    struct Expected {
        const char* number;
        uint32_t colour;
    } expected[] = {{"", kRowWhite},          {"CH 000006", kRowWhite},      {"CH 000005", kRowUnpresented},
                    {"RE 000007", kRowUncleared}, {"CH 000000", kRowUnpresented}, {"RE 000008", kRowWhite},
                    {"JO 000005", kRowWhite}};
    // The sizes must agree before the loop, since it indexes the expected list by the rows that
    // came back. The first row is the opening balance, without a number, and TRANSNUM 12 comes
    // after 5 because the order is numeric, not by text.
    ASSERT_EQ(fill.rows.size(), std::size(expected));
    for (size_t i = 0; i < fill.rows.size(); ++i) {
        EXPECT_EQ(fill.rows[i].cells[1], expected[i].number) << i;
        EXPECT_EQ(fill.rows[i].colour, expected[i].colour) << i;
    }
    EXPECT_EQ(fill.rows[0].cells[5], "Opening Balance");
    EXPECT_EQ(fill.rows[0].cells[3], "01/01/2024");
    // Money out and money in have separate columns and both show without a sign: -20 appears as
    // 20.00 in cell 6 with cell 7 empty, and the receipt of 30 appears in cell 7.
    EXPECT_EQ(fill.rows[2].cells[6], "20.00");
    EXPECT_EQ(fill.rows[2].cells[7], "");
    EXPECT_EQ(fill.rows[3].cells[7], "30.00");
    EXPECT_EQ(fill.rows[3].cells[5], "\r\nCheque") << "a receipt names its clearance type";
    EXPECT_EQ(CString(fill.rows[6].cells[0]).Trim(), "12");

    // The window starts on 5 June, so receipt 8 of 1 June drops out. The opening row and five
    // transactions remain.
    const LedgerViewFill june = Fill("2024/1", "", "05/06/2024", "14/06/2024");
    EXPECT_EQ(june.rows.size(), 6u) << "the row of 1 June is outside the window";
}

TEST_F(LedgerView, ASystemLedgerPagesAHundredTransactionsAtATime) {
    Ledger("SYS", 250, true);
    for (int n = 1; n <= 250; ++n) Move("SYS", n, "JO 000001", 1);
    // The first fill opens on the last page. Its limits are both included, so 150 to 250 is 101
    // transactions, and the opening row makes 102.
    LedgerViewFill fill = Fill("SYS");
    EXPECT_EQ(fill.page.label, "150->250 of 250");
    EXPECT_EQ(fill.rows.size(), 102u) << "the opening row and 150 to 250";
    EXPECT_TRUE(fill.page.first && fill.page.previous);
    EXPECT_FALSE(fill.page.next || fill.page.last);
    EXPECT_FALSE(NextLedgerPage(pageEnd, pageTotal));
    ASSERT_TRUE(PreviousLedgerPage(pageEnd, pageTotal));
    fill = Fill("SYS");
    // Neighbouring pages share their boundary row: 150 ended up on both. One more step back would
    // end at 50, which is less than a full page, so the view shows 1 to 100 instead.
    EXPECT_EQ(fill.page.label, "50->150 of 250");
    EXPECT_TRUE(fill.page.first && fill.page.previous && fill.page.next && fill.page.last);
    ASSERT_TRUE(PreviousLedgerPage(pageEnd, pageTotal));
    fill = Fill("SYS");
    EXPECT_EQ(fill.page.label, "1->100 of 250");
    EXPECT_FALSE(fill.page.first || fill.page.previous);
    EXPECT_TRUE(fill.page.next && fill.page.last);
    // A move that leads nowhere returns false, here because the first page is already showing. The
    // button flags in the fill agree with these results.
    EXPECT_FALSE(FirstLedgerPage(pageEnd, pageTotal));
    ASSERT_TRUE(LastLedgerPage(pageEnd, pageTotal));
    EXPECT_EQ(pageEnd, 250);

    trusttest::TrustOffice small;
    // The ledger claims 80 transactions but has no rows, which shows that the label comes from
    // TRANSTOT. With fewer than a hundred there is one page and no button is enabled.
    small.AddRow(kLedgersTable, {{"REFNUM", "SYS"}, {"SYSTEMFLAG", "T"}, {"TRANSTOT", "80"}});
    std::unique_ptr<CSettlementDoc> session = small.NewSession();
    int end = -1, total = -1;
    fill = FillLedgerView(*session, "SYS", "", "", "", end, total, types);
    EXPECT_EQ(fill.page.label, "1->80 of 80");
    EXPECT_FALSE(fill.page.first || fill.page.previous || fill.page.next || fill.page.last);
}

// Every fill a user can reach on the fixture's ledgers, one line a row.
std::vector<std::string> Pages(CSettlementDoc& doc, const ClearanceList& types) {
    // Turns each fill into text, with the page label first and then a line for each row holding
    // its cells and colour. Two runs can then be compared as plain lists, and a difference in
    // order, content or colour shows up.
    std::vector<std::string> lines;
    auto add = [&](const LedgerViewFill& fill) {
        lines.push_back(std::string("page ") + fill.page.label.GetString());
        for (const LedgerViewRow& row : fill.rows) {
            std::string line;
            for (const CString& cell : row.cells) line += std::string(cell.GetString()) + "|";
            lines.push_back(line + std::to_string(row.colour));
        }
    };
    int end = -1, total = -1;
    add(FillLedgerView(doc, "SYS", "", "", "", end, total, types));
    // The moves run from the last page back, to the first, forward and to the last again. Their
    // results are ignored on purpose: a move that is refused just fills the same page once more.
    for (bool (*move)(int&, int) : {PreviousLedgerPage, FirstLedgerPage, NextLedgerPage, LastLedgerPage}) {
        move(end, total);
        add(FillLedgerView(doc, "SYS", "", "", "", end, total, types));
    }
    add(FillLedgerView(doc, "SYS", "", "01/03/2024", "31/03/2024", end, total, types));
    // Page numbers belong to one ledger, so the other two ledgers start from fresh ones and do not
    // inherit the position reached in SYS.
    int otherEnd = -1, otherTotal = -1;
    add(FillLedgerView(doc, "SYS1", "", "", "", otherEnd, otherTotal, types));
    add(FillLedgerView(doc, "2024/1", "", "", "", otherEnd, otherTotal, types));
    return lines;
}

bool HasLedgerNumberTag(trusttest::TrustOffice& trust) {
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTransactTable]);
    const bool tagged = t && FindTag(t, kLedgerNumberTag);
    if (t) d4close(t);
    // A failed open leaves an error code on the engine, and later calls on that engine would fail
    // because of it. It is cleared here whatever the result.
    error4set(trust.office.Builder(), 0);
    return tagged;
}

// The pages found through the tag on reference and number are the pages the NUMBER tag's
// full read gave, on data whose numbers are not in record order (as migrated data has them),
// with numbers given twice, deleted and undated rows, and ledgers whose references begin alike;
// an office without the tag reads the old way and gets the tag at its next start.
TEST_F(LedgerView, TheTagOnReferenceAndNumberGivesThePagesOfAFullRead) {
    Ledger("SYS", 230, true);
    Ledger("SYS1", 4);
    Ledger("2024/1", 3);
    for (int i = 0; i < 230; ++i) {
        // Since 97 and 230 have no common factor, the 230 steps give each number from 1 to 230
        // once: 1, 98, 195, 62 and so on. Record order and number order therefore differ widely.
        const int n = 1 + (i * 97) % 230;  // every number once, in a scattered order
        CString name, date;
        name.Format("%s %06d", i % 3 == 0 ? "RE" : i % 3 == 1 ? "CH" : "JO", 230 - i);
        date.Format("202403%02d", 1 + i % 28);
        // Every fortieth row from i = 7 is dated in 2023, so it falls outside the March window
        // that Pages asks for.
        Move("SYS", n, name.GetString(), i % 2 ? -(i + 1.25) : i + 1.25, "", i % 40 == 7 ? "20231231" : date.GetString());
    }
    Move("SYS", 100, "ZZ 000001", 3);  // a number given twice: NUMBER order, not record order
    Move("SYS", 100, "AA 000001", 4);
    Move("SYS", 150, "JO 000150", 5);
    Move("SYS", 51, "JO 000051", 6);
    // This row is marked deleted and must stay off the page whether it is found through the tag or
    // by the full read.
    trust.AddRow(kTransactTable, {{"REFNUM", "SYS"}, {"TRANSNUM", "120"}, {"NUMBER", "JO 000999"},
                                  {"TRANSDATE", "20240310"}}, true);
    // SYS1 begins with the same letters as SYS, so a search on an unpadded or partial key would
    // mix the two ledgers.
    for (int n : {3, 1, 2, 2}) Move("SYS1", n, "JO 000001", n);
    for (int n : {2, 1, 3}) Move("2024/1", n, "RE 000001", n);
    trust.AddRow(kUreceiptTable, {{"REFNUM", "SYS"}, {"NUMBER", "228"}, {"TYPE", "1"}, {"PRESENTED", "F"}});
    // Cheque 229 is the row for i = 1, CH 000229 with TRANSNUM 98, so the comparison also covers a
    // transaction with an entry in the register.
    trust.AddRow(kUchequeTable, {{"REFNUM", "SYS"}, {"NUMBER", "229"}, {"EFTCHQ", "F"}, {"PRESENTED", "F"}});
    ASSERT_TRUE(HasLedgerNumberTag(trust));

    const std::vector<std::string> tagged = Pages(*doc, types);
    // Two empty lists would be equal too. This limit makes sure the pages really hold rows before
    // they serve as the standard for the runs that follow.
    ASSERT_GT(tagged.size(), 400u);
    EXPECT_EQ(tagged[0], "page 130->230 of 230");

    ASSERT_TRUE(trust.office.DropProductionIndex(trust.office.dataDir + "\\" + TableCatalog[kTransactTable]));
    ASSERT_FALSE(HasLedgerNumberTag(trust));
    // A new session opens the table as it now stands, without the index. It must give the same
    // lines, which is what lets an office work before the tag is built.
    std::unique_ptr<CSettlementDoc> old = trust.NewSession();
    EXPECT_EQ(Pages(*old, types), tagged);

    EXPECT_EQ(EnsureProductionTags(*old), 0);
    ASSERT_TRUE(HasLedgerNumberTag(trust));
    EXPECT_EQ(Pages(*trust.NewSession(), types), tagged);
}

// A production index gone while the header still names it (a copy of the table alone) would
// stop every open of the table: the start builds it again.
TEST_F(LedgerView, AProductionIndexGoneIsBuiltAgain) {
    Ledger("SYS", 2, true);
    // The rows go in backwards, so the order checked at the end cannot come from record order.
    Move("SYS", 2, "JO 000002", 2);
    Move("SYS", 1, "JO 000001", 1);
    const std::string mdx = trust.Native(trust.office.dataDir + "\\trustadb\\transact.mdx");
    // The removal must report success, otherwise a wrong path would leave the index in place and
    // the test would prove nothing.
    ASSERT_TRUE(std::filesystem::remove(mdx));
    DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[kTransactTable]);
    // First shows that the table cannot be opened in this state. The error is then cleared so that
    // it does not affect the later look at the tags.
    EXPECT_EQ(t, nullptr);
    error4set(trust.office.Builder(), 0);
    EXPECT_EQ(EnsureProductionTags(*doc), 0);
    ASSERT_TRUE(HasLedgerNumberTag(trust));
    const LedgerViewFill fill = Fill("SYS");
    ASSERT_EQ(fill.rows.size(), 3u);
    EXPECT_EQ(fill.rows[1].cells[1], "JO 000001");
    EXPECT_EQ(fill.rows[2].cells[1], "JO 000002");
}

TEST_F(LedgerView, InterestBearingTabsListEveryTransactionOfTheirAccount) {
    Ledger("2024/1", 0);
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2024/1"}, {"BANKACCOUN", "1234"}, {"AMOUNT", "500"}});
    trust.AddRow(kNewIntBearTable, {{"REFNUM", "2024/1"}, {"BANKACCOUN", "999"}, {"AMOUNT", "1"}}, true);
    trust.AddRow(kIbatransTable, {{"REFNUM", "2024/1"}, {"NUMBER", "1234"}, {"TRANSNUM", "1"}, {"AMOUNT", "500"},
                                  {"BALANCE", "500"}, {"TRANSDATE", "20230105"}, {"DETAILS", "Opening"}});
    // Account 12345 begins with 1234 and belongs to the same ledger, so it shows that the account
    // number is compared whole.
    trust.AddRow(kIbatransTable, {{"REFNUM", "2024/1"}, {"NUMBER", "12345"}, {"TRANSNUM", "1"}, {"AMOUNT", "7"}});
    EXPECT_EQ(LedgerViewTabs(*doc, "2024/1"), std::vector<CString>{"IBA Acc #1234"});
    // The text of the tab is passed back to choose the account. The transaction is from 2023,
    // before the ledger was opened, and is still listed: the ledger's dates do not limit this tab.
    const LedgerViewFill fill = Fill("2024/1", "IBA Acc #1234");
    EXPECT_EQ(fill.ibaAmount, "500.00");
    ASSERT_EQ(fill.rows.size(), 2u);
    EXPECT_EQ(fill.rows[1].cells[3], "05/01/2023");
    EXPECT_EQ(fill.rows[1].cells[7], "500.00");
    EXPECT_EQ(fill.rows[1].colour, kRowWhite);
}

TEST_F(LedgerView, AnUnknownOrQuotedReferenceFindsNoLedger) {
    Ledger("2024/1", 0);
    // The last reference contains a quote and xBase operators. Joined unchanged into a filter
    // expression it would be true for any row, so it must be treated as text and find nothing,
    // just like the empty and the unknown reference.
    for (const char* reference : {"", "2024/9", "\" .OR. .T."}) {
        const LedgerViewFill fill = Fill(reference);
        EXPECT_FALSE(fill.found) << reference;
        EXPECT_TRUE(fill.rows.empty());
        EXPECT_EQ(fill.closingBalance, "0.00");
    }
}

TEST_F(LedgerView, TheInquiryFindsByTypeAndShowsDeletedRows) {
    trust.AddRow(kUchequeTable, {{"REFNUM", "2024/1"}, {"NUMBER", "4512"}, {"EFTCHQ", "T"}, {"NAME", "Smith"}});
    trust.AddRow(kUreceiptTable, {{"REFNUM", "2024/2"}, {"NUMBER", "77"}, {"TYPE", "1"}, {"PRESENTED", "T"},
                                  {"PRESNTDATE", "20240614"}, {"DEPOSITNUM", "12"}}, true);
    RegisterRecord found;
    // The cheque is marked as an electronic payment, so the same number is found under Eft and not
    // under Cheque.
    EXPECT_FALSE(FindRegisterRecord(*doc, RegisterKind::Cheque, "4512", found));
    ASSERT_TRUE(FindRegisterRecord(*doc, RegisterKind::Eft, "4512xyz", found));
    EXPECT_EQ(found.name, "Smith");
    EXPECT_EQ(found.eftOrDeposit, "T");
    EXPECT_EQ(found.deleted, "N");
    // Only the leading digits count, so 4512xyz finds 4512 and 0077 finds 77. The shared field
    // holds the EFT flag for a cheque and the deposit number for a receipt.
    ASSERT_TRUE(FindRegisterRecord(*doc, RegisterKind::Receipt, "0077", found));
    EXPECT_EQ(found.deleted, "Y");
    EXPECT_EQ(found.presented, "T");
    EXPECT_EQ(found.presentedDate, "14/06/2024");
    EXPECT_EQ(found.eftOrDeposit, "12");
    EXPECT_EQ(found.type, "1");
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber("12a3"), 12);
}

TEST_F(LedgerView, TheQuillonSearchIgnoresCaseAndEndsWithTheFinalBalance) {
    // The rows are added out of date order, so the search has to sort them: 100 in 2019, then -40
    // in 2020, leaving 60. The deleted 999 would spoil that sum, and AB/1234 shows that a longer
    // reference is not a match.
    ASSERT_TRUE(trusttest::MakeQuillonTable(trust, {{"AB/123", "20200301", -40, "Q1   "},
                                                   {"AB/123", "20190101", 100, "Q1   "},
                                                   {"AB/123", "20200101", 999, "Q1", "", "", true},
                                                   {"AB/1234", "20200101", 5, "Q1"}}));
    std::vector<QuillonRow> found = SearchQuillon(*doc, "ab/123");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].date, "01/01/2019");
    EXPECT_EQ(found[0].number, "Q1");
    EXPECT_EQ(found[1].amount, "-40.00");
    EXPECT_EQ(found[1].balance, "60.00");
    // The closing line repeats the last balance and has no amount of its own, so anyone adding up
    // the amounts does not count it twice.
    EXPECT_EQ(found[2].details, kQuillonFinalBalance);
    EXPECT_EQ(found[2].balance, found[1].balance);
    EXPECT_EQ(found[2].amount, "");
    // With no match the list still has its final balance line, at zero. The texts cover one longer
    // than the stored reference, one that is unknown, and one with quotes and operators that must
    // not act as part of an expression.
    for (const char* text : {"ab/123xxxxx", "zz", "\" .OR. .T. .OR. \""}) {
        found = SearchQuillon(*doc, text);
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found[0].balance, "0.00");
    }
}

}  // namespace
