// The extra charges' working core on the state and its save on the adjustment office: the group
// prefixes, the once-only GST split, clearing, held lines, the for-whom rules and texts, and the
// shared totals worked out by hand.
#include "calc/ui/adjust_extra_charges.h"

#include "adjust_test_support.h"
#include "core/settlement_doc.h"

namespace {

using namespace adjusttest;
using namespace calc::extra_charges;

// Cases that need no stored file drive the core directly on the state `s` and their own `w`. Cases
// that check stored fields call Open() first and then pass ExtraChargesWorking() instead, because
// SaveExtraCharges takes only the document and `w` plays no part in what it writes.
class ExtraChargesTest : public AdjustTest {
protected:
    Working w;
    // A line as the boxes leave it.
    void Line(int n, const char* details, double amount, char code, char mode, bool held = false) {
        // Only the first text is set; the second text and MISCGST keep what they held, so a case
        // that needs them otherwise must set them itself.
        Details(s, n, 1) = details;
        s.MISC[n] = amount;
        s.MISCCODE[n] = code;
        s.MISCMODE[n] = mode;
        s.MISCHELD[n] = held;
    }
    // Loads the file as the sheet's first page does, takes the opening copy and opens.
    bool Open() {
        calc::AdjustmentTables tables;
        if (!tables.Open(*office.doc) || !tables.SeekAndLoad(*office.doc)) return false;
        // The copy is taken before OpenExtraCharges changes the state (it strips the group prefix
        // from the text and takes the held lines out of HELDVTRU), so it holds the amounts as
        // loaded.
        calc::TakeOpeningCopy(*office.doc);
        OpenExtraCharges(s, ExtraChargesWorking(), office.doc->GetActingCode());
        return true;
    }
};

TEST_F(ExtraChargesTest, OnlyTheElevenPrefixesMakeAGroup) {
    // "//WRx" shows that nothing need separate the prefix from the text. A cut-off prefix, leading
    // blanks, small letters and an unknown pair of letters all give group 0.
    const struct {
        const char* stored;
        int group;
    } cases[] = {{"//LT Land tax 2012", 4}, {"//WRx", 1},    {"//DE", 11},  {"//XY Other", 0},
                 {"//L", 0},                {"  //LT", 0},   {"", 0},       {"//lt words", 0}};
    for (const auto& c : cases) EXPECT_EQ(GroupOf(c.stored), c.group) << c.stored;
    EXPECT_STREQ(GroupText(9), "Aqwest ");
    EXPECT_STREQ(GroupPrefix(9), "//AQ");
    // Lines past 9 are named by a letter, 12 by 'C' and 18 by 'I', as in the field names
    // MISCLINEC1 and MISCLINEI2.
    EXPECT_EQ(LineChar(9), '9');
    EXPECT_EQ(LineChar(12), 'C');
    // Comparing addresses proves that Details returns the state's own member, so assigning through
    // it, as Line() does, changes the state.
    EXPECT_EQ(&Details(s, 12, 1), &s.MISCLINEC1);
    EXPECT_EQ(&Details(s, 18, 2), &s.MISCLINEI2);
}

TEST_F(ExtraChargesTest, AnInclusiveAmountIsSplitOnceAndTheCodeStaysAsEntered) {
    // 110.00 inclusive becomes 100.00 plus 10.00. As the code stays 'I', it cannot show by itself
    // that the split is done; splitting again would turn 100.00 into about 90.91 and 9.09.
    Line(1, "Search", 110, 'I', 'V');
    RecalculateExtraCharges(s, w, "V");
    EXPECT_DOUBLE_EQ(s.MISC[1], 100);
    EXPECT_DOUBLE_EQ(s.MISCGST[1], 10);
    EXPECT_EQ(s.MISCCODE[1], 'I');
    RecalculateExtraCharges(s, w, "V");
    EXPECT_DOUBLE_EQ(s.MISC[1], 100) << "not split again";
    EXPECT_DOUBLE_EQ(s.MISCVTOT, 100);
    EXPECT_DOUBLE_EQ(s.MISCVGST, 10);
    // Moving from 'I' to 'F' drops the GST but does not put it back into the amount: the line
    // stays at 100.00, not 110.00.
    s.MISCCODE[1] = 'F';
    RecalculateExtraCharges(s, w, "V");
    EXPECT_DOUBLE_EQ(s.MISC[1], 100);
    EXPECT_DOUBLE_EQ(s.MISCGST[1], 0);
}

TEST_F(ExtraChargesTest, ClearingHeldAndZeroRulesOfALine) {
    // An empty first text clears the whole line, even with a second text, an amount and a tick
    // present.
    Line(1, "", 50, 'G', 'V', true);
    Details(s, 1, 2) = "second";
    Line(2, "Held", 200, 'G', 'V', true);
    Line(3, "Nothing", 0, 'G', 'P');
    Line(4, "Agent", 30, ' ', 'A', true);
    RecalculateExtraCharges(s, w, "V");
    EXPECT_EQ(Details(s, 1, 2), "");
    EXPECT_DOUBLE_EQ(s.MISC[1], 0);
    EXPECT_EQ(s.MISCCODE[1], ' ');
    EXPECT_EQ(s.MISCMODE[1], ' ');
    EXPECT_FALSE(s.MISCHELD[1]);
    EXPECT_EQ(s.MISCCODE[2], ' ') << "a held line has no code";
    EXPECT_DOUBLE_EQ(s.MISCGST[2], 0);
    EXPECT_EQ(s.MISCCODE[3], ' ') << "amount 0";
    EXPECT_FALSE(s.MISCHELD[4]) << "an agent's line cannot be held";
    EXPECT_DOUBLE_EQ(w.sellerHeld, 200);
    EXPECT_DOUBLE_EQ(s.MISCATOT, 30);
}

// A held "B" line of 100.00 counts on the acting side and on the agent's, its code blanked.
TEST_F(ExtraChargesTest, ABothLineCountsOnTheActingSideAndTheAgents) {
    // Acting for both ("B") puts the line on the buyer's side, not on the two sides at once.
    const struct {
        const char* acting;
        double v, p;
    } cases[] = {{"V", 100, 0}, {"P", 0, 100}, {"B", 0, 100}};
    for (const auto& c : cases) {
        // State and working both start blank on each turn, so no total or held amount carries over
        // from the previous acting code.
        BlankCalcState(s);
        Working fresh;
        Line(1, "Both", 100, 'G', 'B', true);
        RecalculateExtraCharges(s, fresh, c.acting);
        EXPECT_DOUBLE_EQ(s.MISCVTOT, c.v) << c.acting;
        EXPECT_DOUBLE_EQ(s.MISCPTOT, c.p) << c.acting;
        EXPECT_DOUBLE_EQ(s.MISCATOT + s.MISCAGST, 100) << c.acting << ": held, so no code and no GST";
        EXPECT_DOUBLE_EQ(fresh.sellerHeld, c.v) << c.acting;
        EXPECT_DOUBLE_EQ(fresh.buyerHeld, c.p) << c.acting;
    }
}

TEST_F(ExtraChargesTest, TheForWhomCodesByActingSideAndTheirTexts) {
    // Each character of `pass` and `refuse` is a code of its own, the blank included. An empty
    // acting code restricts nothing: even 'X' passes.
    const struct {
        const char* acting;
        const char* pass;
        const char* refuse;
    } cases[] = {{"P", "ABP ", "V"}, {"V", "ABV ", "P"}, {"B", "VP ", "AB"}, {"", "ABPVX", ""}};
    for (const auto& c : cases) {
        for (const char* p = c.pass; *p; ++p) EXPECT_TRUE(ForWhomPasses(c.acting, *p)) << c.acting << *p;
        for (const char* p = c.refuse; *p; ++p) EXPECT_FALSE(ForWhomPasses(c.acting, *p)) << c.acting << *p;
    }
    const CString seller = ForWhomMessage("V");
    EXPECT_EQ(seller.Left(29), "V - Seller's Statement Only\r\n");
    EXPECT_NE(seller.Find("B - Both Seller's & Agent's Statements\r\n"), -1);
    const CString tail = "(Agent)\r\n\r\nThe mode can only be one of the above or leave blank.";
    EXPECT_EQ(seller.Right(tail.GetLength()), tail);
    // The text for both sides writes "V-" without the blank that the seller's text has, so the 27
    // characters compared here end at the carriage return.
    EXPECT_EQ(ForWhomMessage("B").Left(27), "V- Seller's Statement Only\r");
    EXPECT_EQ(ForWhomMessage("P").Find("P - Buyer's Statement Only"), 0);
}

TEST_F(ExtraChargesTest, ResetEmptiesEveryLine) {
    // The last line is used so that a reset stopping short of 18 would fail. The group lives in
    // the working, not in the state, so both have to be emptied.
    Line(18, "Last", 10, 'G', 'V', true);
    w.group[18] = 3;
    ResetExtraCharges(s, w, "V");
    EXPECT_EQ(Details(s, 18, 1), "");
    EXPECT_DOUBLE_EQ(s.MISC[18], 0);
    EXPECT_FALSE(s.MISCHELD[18]);
    EXPECT_EQ(w.group[18], 0);
}

// Stored (acting for the seller): line 1 "//LT" 100.00 + 10.00 G for V, a disbursement; line 2
// 200.00 held for V; totals agreeing (300.00, 10.00), RATEVBAL 500.00, HELDVTRU 150.00, short
// of the held 200.00.
const calctest::Values kStored = {{"MISCLINE11", "//LT Land tax refund"}, {"MISC1", "100"},   {"MISCGST1", "10"},
                        {"MISCCODE1", "G"},                     {"MISCMODE1", "V"}, {"MISCLINE21", "Held"},
                        {"MISC2", "200"},                       {"MISCMODE2", "V"}, {"MISCHELD2", "T"},
                        {"MISCVTOT", "300"},                    {"MISCVGST", "10"}, {"RATEVBAL", "500"},
                        {"HELDVTRU", "150"},                    {"DISBVBAL", "100"}, {"DISBVBALF", "100"},
                        {"DISBVGST", "10"},                     {"DISBVGSTF", "10"}};

TEST_F(ExtraChargesTest, OpeningAndSavingUnchangedKeepsTheTotalsAndRaisesAShortHeldTotal) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    ASSERT_TRUE(Open());
    EXPECT_EQ(ExtraChargesWorking().group[1], 4);
    // Only the four prefix characters are taken off, so the blank after them stays and the save
    // can rebuild the stored text by putting the prefix in front.
    EXPECT_EQ(Details(s, 1, 1), " Land tax refund");
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 0) << "150.00 - 200.00, not below 0";
    // With nothing changed, the 310.00 of old charges and the 310.00 of new ones cancel out in
    // RATEVBAL. HELDVTRU does not return to 150.00: opening stopped at 0 and the save adds the
    // full 200.00.
    RecalculateExtraCharges(s, ExtraChargesWorking(), "V");
    calc::SaveExtraCharges(*office.doc);
    EXPECT_EQ(StoredText("MISCLINE11").TrimRight(), "//LT Land tax refund");
    const struct {
        const char* field;
        double value;
    } expected[] = {{"RATEVBAL", 500}, {"DISBVBAL", 100}, {"DISBVBALF", 100}, {"DISBVGST", 10},
                    {"DISBVGSTF", 10}, {"MISCVTOT", 300}, {"MISCVGST", 10},   {"HELDVTRU", 200}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(Stored(e.field), e.value) << e.field;
}

// Ticking "Held" on line 1 blanks its code: its 100.00 and 10.00 leave the disbursements, the
// GST goes (100.00 with no code), so RATEVBAL = 500.00 + 310.00 - 300.00 = 510.00 and
// HELDVTRU = 0 + 300.00.
TEST_F(ExtraChargesTest, AHeldLineLeavesTheDisbursements) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    ASSERT_TRUE(Open());
    // Setting the tick changes nothing else by itself; the recalculation below blanks the code,
    // removes the GST and rebuilds the totals.
    s.MISCHELD[1] = 1;
    RecalculateExtraCharges(s, ExtraChargesWorking(), "V");
    calc::SaveExtraCharges(*office.doc);
    const struct {
        const char* field;
        double value;
    } expected[] = {{"RATEVBAL", 510}, {"DISBVBAL", 0}, {"DISBVBALF", 0}, {"DISBVGST", 0},
                    {"DISBVGSTF", 0},  {"MISCVTOT", 300}, {"MISCVGST", 0}, {"HELDVTRU", 300}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(Stored(e.field), e.value) << e.field;
}

TEST_F(ExtraChargesTest, NoOpeningWritesNothing) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    // The file exists but Open() is not called, and the record is compared as a whole, so a write
    // to any of its fields would show.
    const std::string before = RatesRecord();
    calc::SaveExtraCharges(*office.doc);
    EXPECT_EQ(RatesRecord(), before);
}

}  // namespace

// ---- through the sheet -------------------------------------------------------------------------

#include "calc/ui/adjust_extra_charges_sheet.h"

namespace {

using Sheet = CPropertiesCalcMiscSheet;

class ExtraChargesSheetTest : public AdjustTest {
protected:
    void RunSheet(const std::function<void(Dialog&, Dialog&, Sheet&)>& script) {
        Run<Sheet>(&calc::RunExtraChargesCommand,
                   [&](Dialog& d, Sheet& sheet) {
                       Dialog page(&sheet.m_pages[0], ui);
                       script(d, page, sheet);
                   });
    }
    // Moving the focus on to 2911 is what makes the page take the typed text; SetText alone would
    // leave the entry unprocessed.
    static void Leave(Dialog& page, int id, const char* text) { page.Focus(id).SetText(id, text).Focus(2911); }
};

TEST_F(ExtraChargesSheetTest, TheSheetOpensTheGroupAndSavesItBack) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    RunSheet([&](Dialog& d, Dialog& page, Sheet& sheet) {
        EXPECT_EQ(d.Caption(), "Extra Charges - (2024/0012) acting for Seller");
        EXPECT_EQ(sheet.m_pages[0].GetCaption(), "Line 1-3");
        EXPECT_EQ(sheet.m_pages[5].GetCaption(), "Line 16-18");
        EXPECT_EQ(page.Text(1828), " Land tax refund");
        // The list position equals the group number, with 0 for no group.
        EXPECT_EQ(page.CurSel(1822), 4);
        EXPECT_EQ(page.Text(2913), "310.00");
        EXPECT_EQ(page.Text(2914), "200.00");
        EXPECT_EQ(page.Text(2639), "Line 1 Details");
        EXPECT_TRUE(d.Exists(1300));
        d.wnd()->SaveScreenshot(ScreenshotPath("extra_charges.png").c_str());
        // Line 3: 110.00 inclusive for the seller.
        Leave(page, 1841, "Search fee");
        // The amount follows the text because a line without a first text is cleared when
        // recalculated.
        Leave(page, 1840, "110");
        Leave(page, 1848, "I");
        Leave(page, 1847, "V");
        EXPECT_EQ(page.Text(1840), "100.00");
        EXPECT_EQ(page.Text(1844), "10.00");
        EXPECT_EQ(page.Text(1848), "I");
        // 100.00 + 200.00 + 100.00: this total leaves GST out, while 2913 above includes it
        // (300.00 + 10.00).
        EXPECT_EQ(page.Text(2911), "400.00");
        d.Ok();
    });
    EXPECT_EQ(StoredText("MISCLINE11").TrimRight(), "//LT Land tax refund");
    // RATEVBAL 500.00 + 310.00 - 420.00; the new line a disbursement of 100.00 + 10.00.
    const struct {
        const char* field;
        double value;
    } expected[] = {{"RATEVBAL", 390}, {"DISBVBAL", 200}, {"DISBVGST", 20}, {"MISCVTOT", 400},
                    {"MISCVGST", 20},  {"HELDVTRU", 200}, {"MISC3", 100},   {"MISCGST3", 10}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(Stored(e.field), e.value) << e.field;
    // The stored 'I' stands beside an amount already reduced to 100.00, so a reader of the record
    // must not take MISC3 as inclusive.
    EXPECT_EQ(StoredText("MISCCODE3"), "I");
}

TEST_F(ExtraChargesSheetTest, ARefusedForWhomKeepsTheFocusAndCancelWritesNothing) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    const std::string before = RatesRecord();
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        // The message has to be announced before the focus moves, since leaving the box is what
        // raises it.
        ui.ExpectMessageBox(calc::extra_charges::ForWhomMessage("V"));
        page.Focus(1838).SetText(1838, "P").Focus(2911);
        EXPECT_TRUE(page.Focused(1838));
        EXPECT_EQ(ui.MessageBoxes().size(), 1u);
        // An allowed code replaces the refused one before the sheet is closed.
        page.SetText(1838, "V");
        d.Cancel();
    });
    EXPECT_EQ(RatesRecord(), before);
}

TEST_F(ExtraChargesSheetTest, ResetEmptiesTheLines) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        d.Click(1300);
        EXPECT_EQ(page.Text(1828), "");
        EXPECT_EQ(page.Text(2911), "0.00");
        EXPECT_EQ(page.Text(2914), "0.00");
        d.Cancel();
    });
}

// Ticking "Held" on line 1 blanks its code and so takes its 100.00 + 10.00 out of the
// disbursements; an agent's line loses its tick; clearing line 2's first text clears it.
TEST_F(ExtraChargesSheetTest, TheLineRulesOnThePage) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kStored));
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        page.Check(1825);
        EXPECT_EQ(page.Text(1830), "");
        EXPECT_EQ(page.Text(1823), "0.00");
        EXPECT_EQ(page.Text(2914), "300.00");
        Leave(page, 1841, "Agent");
        Leave(page, 1840, "20");
        Leave(page, 1847, "A");
        page.Click(1846);
        EXPECT_FALSE(page.Checked(1846));
        Leave(page, 1832, "");
        EXPECT_EQ(page.Text(1831), "0.00");
        EXPECT_EQ(page.Text(1838), "");
        EXPECT_FALSE(page.Checked(1837));
        EXPECT_EQ(page.Text(2911), "100.00");
        d.Ok();
    });
    // RATEVBAL is 500.00 + 310.00 - 100.00, and HELDVTRU is 0 + 100.00. The agent's line shows in
    // RATEABAL as plus 20.00, whereas the seller's charges are taken off RATEVBAL.
    const struct {
        const char* field;
        double value;
    } expected[] = {{"DISBVBAL", 0}, {"DISBVGST", 0}, {"HELDVTRU", 100}, {"MISCATOT", 20}, {"RATEVBAL", 710},
                    {"RATEABAL", 20}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(Stored(e.field), e.value) << e.field;
}

// Acting for both, "A" is refused with the both-sides text; an unknown "//" prefix is no group.
TEST_F(ExtraChargesSheetTest, ActingForBothRefusesTheAgentAndOtherPrefixesStayText) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"MISCLINE41", "//XY Other"}, {"MISC4", "5"}, {"MISCMODE4", "V"}}));
    office.doc->SetActingCode("B");
    RunSheet([&](Dialog& d, Dialog&, Sheet& sheet) {
        // A property page gets its window when it is first shown, so page 2 is activated before
        // its controls are used.
        EXPECT_TRUE(sheet.SetActivePage(1));
        Dialog page(&sheet.m_pages[1], ui);
        EXPECT_EQ(page.Text(1828), "//XY Other");
        EXPECT_EQ(page.CurSel(1822), 0);
        EXPECT_EQ(page.Text(2639), "Line 4 Details");
        ui.ExpectMessageBox(calc::extra_charges::ForWhomMessage("B"));
        page.Focus(1826).SetText(1826, "A").Focus(2911);
        EXPECT_TRUE(page.Focused(1826));
        // The refused "A" is replaced so that Ok can save. With group 0 no prefix is added, and
        // "//XY Other" is stored as it was.
        page.SetText(1826, "V");
        d.Ok();
    });
    EXPECT_EQ(StoredText("MISCLINE41").TrimRight(), "//XY Other");
}

}  // namespace
