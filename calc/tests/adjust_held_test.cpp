// The held-in-trust lines' working core on the state and its save on the adjustment office:
// the held totals recomputed from the adjustments, the payment lines by mode and acting side,
// and the disbursement totals the coded lines move, worked out by hand.
#include "calc/ui/adjust_held.h"

#include "adjust_test_support.h"
#include "core/settlement_doc.h"

namespace {

using namespace adjusttest;
using namespace calc::held_trust;

// Exercises the held-in-trust figures twice: on the calculation state directly, and through the
// sheet that edits it. The direct tests store a record, load it with Open, change lines in the
// state, recalculate and save, then read the stored fields back. Open has to come before the save,
// because the save writes nothing without it, and a line left unchanged since opening must not
// move the disbursement totals again. The sheet tests further down type into the page's boxes and
// end with OK or Cancel, checking both the displayed texts and the record.
class HeldTrustTest : public AdjustTest {
protected:
    // A reference, so Open, the recalculation and the expectations all work on the one Working
    // that HeldTrustWorking returns.
    Working& w = HeldTrustWorking();
    bool Open() {
        calc::AdjustmentTables tables;
        if (!tables.Open(*office.doc) || !tables.SeekAndLoad(*office.doc)) return false;
        // Taken after the load and before a test edits a line, so the copy holds the figures as
        // stored. OpenHeldTrust comes last because it needs the loaded state; it derives the held
        // totals, such as HELDVTRU, from the shire fields.
        calc::TakeOpeningCopy(*office.doc);
        OpenHeldTrust(s, w, office.doc->GetActingCode());
        return true;
    }
    // Fills the state directly and calculates nothing, so HELDGST and the totals stay as they were
    // until RecalculateHeldTrust runs. Lines are numbered from 1, and a blank details text makes
    // the recalculation clear the line.
    void Line(int n, const char* details, double amount, char code, char mode) {
        HeldDetails(s, n, 1) = details;
        s.HELD[n] = amount;
        s.HELDCODE[n] = code;
        s.HELDMODE[n] = mode;
    }
};

// Shire rates held for the seller: 1,000.00 held, the seller's balance 600.00 spent from it,
// 400.00 still held. A line of 110.00 "I" for the seller: 100.00 + 10.00 with the default
// code G, still held 400.00 - 110.00 = 290.00.
TEST_F(HeldTrustTest, TheShireHeldMoneyAndAnInclusiveLineForTheSeller) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"SHIRVTRUST", "T"}, {"SHIRVTRU", "1000"}, {"SHIRVTOT", "600"}}));
    ASSERT_TRUE(Open());
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 1000);
    EXPECT_DOUBLE_EQ(w.sellerSpent, 600);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 400);
    Line(1, "Cheque", 110, 'I', 'V');
    RecalculateHeldTrust(s, w, "V");
    EXPECT_DOUBLE_EQ(s.HELD[1], 100);
    EXPECT_DOUBLE_EQ(s.HELDGST[1], 10);
    EXPECT_EQ(s.HELDCODE[1], 'G');
    EXPECT_DOUBLE_EQ(s.HELDVGST, 10);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 290);
}

// Mode B is charged to the side named by the acting code, and to neither side when that code is
// itself B. Mode P is charged to the buyer even when acting for both, and the unknown mode X is
// charged to nobody.
TEST_F(HeldTrustTest, ABothLineCountsOnTheActingSideOnlyAndOtherModesNowhere) {
    const struct {
        const char* acting;
        char mode;
        double v, p;
    } cases[] = {{"V", 'B', 50, 0}, {"P", 'B', 0, 50}, {"B", 'B', 0, 0}, {"V", 'X', 0, 0}, {"B", 'P', 0, 50}};
    for (const auto& c : cases) {
        // The state and the Working both start blank for each case, so the amounts spent in one
        // case cannot carry over into the next.
        BlankCalcState(s);
        Working fresh;
        Line(1, "Paid", 50, ' ', c.mode);
        RecalculateHeldTrust(s, fresh, c.acting);
        EXPECT_DOUBLE_EQ(fresh.sellerSpent, c.v) << c.acting << c.mode;
        EXPECT_DOUBLE_EQ(fresh.buyerSpent, c.p) << c.acting << c.mode;
        // Nothing is held here, so the balance is 0 less what the seller spent: -50 for acting V
        // with mode B.
        EXPECT_DOUBLE_EQ(s.HELDVTOT, -c.v) << c.acting << c.mode;
    }
}

TEST_F(HeldTrustTest, ClearingTheFirstTextClearsTheLine) {
    Line(1, "  ", 40, 'G', 'V');
    // A second text does not keep the line alive: the first text holds only spaces, which counts
    // as empty, so this text is cleared along with the amount, code and mode.
    HeldDetails(s, 1, 2) = "more";
    Line(3, "", 40, 'G', 'P');
    RecalculateHeldTrust(s, w, "V");
    EXPECT_DOUBLE_EQ(s.HELD[1], 0);
    EXPECT_EQ(s.HELDMODE[1], ' ');
    EXPECT_EQ(s.HELDCODE[1], ' ');
    EXPECT_EQ(HeldDetails(s, 1, 2), "");
    EXPECT_DOUBLE_EQ(s.HELD[3], 0);
    // Compares addresses, not contents: the accessor must return the state's own field, so that
    // writing through it changes the state.
    EXPECT_EQ(&HeldDetails(s, 6, 1), &s.HELDLINE61);
}

// Stored: line 1 100.00 + 10.00 G for V; DISBVBALF 100.00, DISBVGSTF 10.00; wrong held totals.
const calctest::Values kStored = {{"HELDLINE11", "Search"}, {"HELD1", "100"},     {"HELDGST1", "10"},
                                  {"HELDCODE1", "G"},       {"HELDMODE1", "V"},   {"DISBVBALF", "100"},
                                  {"DISBVGSTF", "10"},      {"DISBVBAL", "70"},   {"HELDVTRU", "999"},
                                  {"HELDVTOT", "5"},        {"HELDPTRU", "12"},   {"HELDVGST", "3"},
                                  {"SHIRVTRUST", "T"},      {"SHIRVTRU", "1000"}, {"SHIRVTOT", "600"}};

// Unchanged: held 1,000.00, spent 600.00 + 100.00, GST 10.00, still held 290.00; the buyer's 0.
TEST_F(HeldTrustTest, OpeningAndSavingRepairsTheHeldTotals) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    ASSERT_TRUE(Open());
    RecalculateHeldTrust(s, w, "V");
    calc::SaveHeldInTrustLines(*office.doc);
    const struct {
        const char* field;
        double value;
    } expected[] = {{"HELDVTRU", 1000}, {"HELDVGST", 10},    {"HELDVTOT", 290}, {"HELDPTRU", 0},
                    {"HELDPTOT", 0},    {"DISBVBALF", 100}, {"DISBVGSTF", 10}, {"DISBVBAL", 70}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(Stored(e.field), e.value) << e.field;
}

TEST_F(HeldTrustTest, ACodedLineMovedToTheBuyerMovesItsDisbursement) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    ASSERT_TRUE(Open());
    // Only the mode changes. The 100 and 10 leave the seller's disbursement fields and enter the
    // buyer's. The seller's balance becomes 1,000 - 600 = 400, and the buyer, with nothing held,
    // goes to 0 - 110 = -110.
    s.HELDMODE[1] = 'P';
    RecalculateHeldTrust(s, w, "V");
    calc::SaveHeldInTrustLines(*office.doc);
    const struct {
        const char* field;
        double value;
    } expected[] = {{"DISBVBALF", 0}, {"DISBVGSTF", 0}, {"DISBPBALF", 100}, {"DISBPGSTF", 10},
                    {"DISBVBAL", 70}, {"HELDPTOT", -110}, {"HELDVTOT", 400}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(Stored(e.field), e.value) << e.field;
}

TEST_F(HeldTrustTest, NoOpeningWritesNothing) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    // The whole record is compared as text, so a change to a field that no expectation names would
    // still show.
    const std::string before = RatesRecord();
    calc::SaveHeldInTrustLines(*office.doc);
    EXPECT_EQ(RatesRecord(), before);
}

}  // namespace

// ---- through the sheet -------------------------------------------------------------------------

#include "calc/ui/adjust_held_sheet.h"

namespace {

using HeldSheet = CPropertiesCalcHeldTrustSheet;

class HeldTrustSheetTest : public AdjustTest {
protected:
    // The boxes are on the first page while OK, Cancel and Reset belong to the sheet, so the
    // script gets a Dialog for each. The page wrapper lives only as long as the script runs.
    void RunSheet(const std::function<void(Dialog&, Dialog&, HeldSheet&)>& script) {
        Run<HeldSheet>(&calc::RunHeldInTrustCommand, [&](Dialog& d, HeldSheet& sheet) {
            Dialog page(&sheet.m_page1, ui);
            script(d, page, sheet);
        });
    }
    // Types while the box has the focus and then moves the focus to control 1821, so the page sees
    // the box being left, as it would with a user.
    static void Leave(Dialog& page, int id, const char* text) { page.Focus(id).SetText(id, text).Focus(1821); }
};

// As stored: held 1,000.00, spent 600.00 + line 1's 100.00 and 10.00 GST, still 290.00. A line 2
// of 110.00 "I" for the seller: 100.00 + 10.00 G, still held 180.00; saved, line 2 adds to the
// seller's tax-invoice disbursements.
TEST_F(HeldTrustSheetTest, TheSheetShowsTheTotalsAndSavesALine) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    RunSheet([&](Dialog& d, Dialog& page, HeldSheet& sheet) {
        EXPECT_EQ(d.Caption(), "Edit Held in Trust Payments - (2024/0012) acting for Seller");
        EXPECT_EQ(sheet.m_page2.GetCaption(), "Held in Trust 4-6");
        EXPECT_EQ(page.Text(2896), "1,000.00");
        EXPECT_EQ(page.Text(2887), "700.00");
        EXPECT_EQ(page.Text(2895), "710.00");
        EXPECT_EQ(page.Text(2874), "290.00");
        // The details go in first, since a recalculation clears a line whose first text is blank
        // and would drop an amount typed before it.
        Leave(page, 1832, "Council");
        Leave(page, 1831, "110");
        Leave(page, 1836, "I");
        Leave(page, 1931, "V");
        EXPECT_EQ(page.Text(1831), "100.00");
        EXPECT_EQ(page.Text(1835), "10.00");
        EXPECT_EQ(page.Text(1836), "G");
        EXPECT_EQ(page.Text(2874), "180.00");
        d.wnd()->SaveScreenshot(ScreenshotPath("held_in_trust.png").c_str());
        d.Ok();
    });
    const struct {
        const char* field;
        double value;
    } expected[] = {{"HELD2", 100},     {"HELDGST2", 10},  {"DISBVBALF", 200}, {"DISBVGSTF", 20},
                    {"DISBVBAL", 70},   {"HELDVTOT", 180}, {"HELDVGST", 20},   {"HELDVTRU", 1000}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(Stored(e.field), e.value) << e.field;
}

TEST_F(HeldTrustSheetTest, CancelWritesNothingAndResetEmptiesTheLines) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    const std::string before = RatesRecord();
    RunSheet([&](Dialog& d, Dialog& page, HeldSheet&) {
        d.Click(1300);
        EXPECT_EQ(page.Text(1820), "");
        EXPECT_EQ(page.Text(1819), "0.00");
        EXPECT_EQ(page.Text(2874), "400.00");
        d.Cancel();
    });
    EXPECT_EQ(RatesRecord(), before);
}

}  // namespace
