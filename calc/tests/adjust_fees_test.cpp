// The Fees & Duties sheet's recalculation and save step on the adjustment office: the money
// each save moves, checked against figures worked out by hand, and the buyer's two ticks.
#include "calc/ui/adjust_fees.h"

#include "adjust_test_support.h"
#include "calc/calc_state_io.h"
#include "core/date_text.h"
#include "platform/xbase/xbase.h"

#include <Qt>

#include <cmath>

namespace {

using namespace adjusttest;
using calctest::kAdjustFile;
using calctest::kConds;
using calctest::kProps;

// Works on the calculation state without a window. Open loads a file and copies the state as it
// stands, the test then edits `s`, and Save recalculates and stores. The balances move by what
// changed since the opening copy, so edits must come after Open.
class FeesTest : public AdjustTest {
protected:
    // Loads the file and takes the opening copy and the split copies, as page 1 does.
    bool Open(const calctest::Values& props = {}, const calctest::Values& conds = {},
              const calctest::Values& rates = {}) {
        // The three sets of values go to the props, conds and rates records. A false result from
        // any step lets the caller's ASSERT_TRUE stop the test before it uses a half-loaded state.
        if (!office.AddAdjustFile(props, conds, rates)) return false;
        if (!LoadCalcStateForCurrentFile(*office.doc)) return false;
        // Both copies are taken while the state still equals the record. Taken after an edit, they
        // would hide that edit from the save.
        calc::TakeOpeningCopy(*office.doc);
        copies = calc::TakeFeesSplitCopies(s);
        // The balance is held outside `s`, so it is put to 0 here for each test. A test that needs
        // another figure has to set it after Open.
        calc::SetFeesPurchaseBalance(0);
        return true;
    }
    void Save() {
        // The recalculation comes first because the save moves GST as well as fees, and the GST of
        // a changed line is worked out here.
        calc::RecalculateFees(s, copies);
        calc::SaveFeesAndDuties(*office.doc);
    }
    // Half a cent of tolerance: amounts that agree to the cent pass in spite of binary rounding.
    static bool Near(double a, double b) { return std::fabs(a - b) < 0.005; }

    calc::FeesSplitCopies copies;
};

TEST(FeesPage, DutyCategoryTextsChangeOnTheFirstOfJuly2008) {
    // The last day of the old texts and the first day of the new ones.
    const int64_t before = TextDateToTime("30/06/2008"), after = TextDateToTime("01/07/2008");
    EXPECT_STREQ(calc::DutyCategoryText(1, before), "Concessional only");
    EXPECT_STREQ(calc::DutyCategoryText(3, before), "FHB Rebate only");
    EXPECT_STREQ(calc::DutyCategoryText(1, after), "Concessional (S147)");
    // A contract date of 0, that is no date, takes the newer text.
    EXPECT_STREQ(calc::DutyCategoryText(1, 0), "Concessional (S147)");
    EXPECT_STREQ(calc::DutyCategoryText(0, 0), "General Rate");
    // A category outside the table gives a null pointer, not an empty string, so a caller has to
    // test for it.
    EXPECT_EQ(calc::DutyCategoryText(4, after), nullptr);
    EXPECT_EQ(calc::DutyCategoryText(-1, after), nullptr);
}

TEST(FeesPage, DiscountLabels) {
    // The percentage is what the fee falls short of the scale: (1,000 - 900) / 1,000 = 10%.
    EXPECT_EQ(calc::DiscountLabel('V', 900, 1000, 0), "V 10%");
    EXPECT_EQ(calc::DiscountLabel('P', 750, 1000, 0), "P 25%");
    // The label is empty when the last argument is set, when fee and scale are equal, and when the
    // scale is 0, where no percentage can be worked out.
    EXPECT_EQ(calc::DiscountLabel('V', 900, 1000, 1), "");
    EXPECT_EQ(calc::DiscountLabel('V', 1000, 1000, 0), "");
    EXPECT_EQ(calc::DiscountLabel('P', 500, 0, 0), "");
}

TEST(FeesPage, BalanceOfPurchaseMoney) {
    SettlementCalcState s{};
    s.SalePrice = 500000;
    s.FULL_DEPOS = 50000;
    s.FINANCE = 400000;
    s.SALEFUNDS = 30000;
    // 500,000 - 50,000 - 400,000 - 30,000 = 20,000.
    EXPECT_DOUBLE_EQ(calc::PurchaseMoneyBalance(s), 20000);
    // The two switches add up. With 'F' the 30,000 is no longer taken off, which gives 50,000;
    // with FINFUNDS set as well the finance of 400,000 stays in too, which gives 450,000.
    s.SALEFUNDPF = 'F';
    EXPECT_DOUBLE_EQ(calc::PurchaseMoneyBalance(s), 50000);
    s.FINFUNDS = 1;
    EXPECT_DOUBLE_EQ(calc::PurchaseMoneyBalance(s), 450000);
}

TEST_F(FeesTest, OkWithNothingChangedMovesNoBalance) {
    // The stored balances are not the sums of the stored lines. A save that rebuilt them from the
    // lines, instead of moving them by the differences, would change them here.
    ASSERT_TRUE(Open({}, {},
                     {{"RATEVBAL", "-1234.50"}, {"RATEPBAL", "-987.65"}, {"HELDVTRU", "300"}, {"HELDVTOT", "40"},
                      {"DISBVBAL", "210"}, {"DISBPBALF", "77.70"}, {"VSETTFEE", "800"}, {"VSETTC", "G"},
                      {"VSETTGST", "80"}, {"VESTIMATE", "150"}, {"VDISBURSE", "150"}, {"VPOSTAGE", "20"},
                      {"VDISBURSEF", "20"}}));
    s.RATEGSTC = 'X';  // rates changed since: an unchanged line keeps its GST
    Save();
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -1234.50));
    EXPECT_TRUE(Near(Stored("RATEPBAL"), -987.65));
    EXPECT_TRUE(Near(Stored("DISBVBAL"), 210));
    EXPECT_TRUE(Near(Stored("DISBPBALF"), 77.70));
    EXPECT_TRUE(Near(Stored("VSETTGST"), 80));
    EXPECT_EQ(StoredText("VSETTC"), "G");
    // The estimate (150) and the actual (20) differ, so the held figures are taken off and put
    // back: net nothing.
    EXPECT_TRUE(Near(Stored("HELDVTRU"), 300));
    EXPECT_TRUE(Near(Stored("HELDVTOT"), 40));
}

TEST_F(FeesTest, SellersFeeRaisedWithGstMovesBalanceAndDisbursements) {
    // The starting figures all differ, so a movement booked to the wrong field would show.
    ASSERT_TRUE(Open({}, {}, {{"RATEVBAL", "-500"}, {"DISBVBAL", "50"}, {"DISBVBALF", "60"}, {"DISBVGST", "5"},
                              {"DISBVGSTF", "6"}}));
    // The fee was 0, so with code G the GST is 10. The balance falls by 110, from -500 to -610,
    // while fee and GST go into the disbursement fields separately: 50 + 100 and 5 + 10.
    s.VSETTFEE += 100;
    s.VSETTC = 'G';
    Save();
    EXPECT_TRUE(Near(s.VSETTGST, 10));
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -610));
    EXPECT_TRUE(Near(Stored("DISBVBAL"), 150));
    EXPECT_TRUE(Near(Stored("DISBVBALF"), 160));
    EXPECT_TRUE(Near(Stored("DISBVGST"), 15));
    EXPECT_TRUE(Near(Stored("DISBVGSTF"), 16));
}

TEST_F(FeesTest, InclusiveCodeSplitsTheLineAndTakesTheGstCode) {
    ASSERT_TRUE(Open());
    // 110 including 10% GST is 100 plus 10. The code then turns to G, which marks the amount as
    // being without GST.
    s.DOLAENQFEE = 110;
    s.DOLAENQC = 'I';
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.DOLAENQFEE, 100));
    EXPECT_TRUE(Near(s.DOLAENQGST, 10));
    EXPECT_EQ(s.DOLAENQC, 'G');
    // Seen again unchanged: nothing more is split off.
    calc::RecalculateFees(s, copies);
    // Had the line kept the inclusive code, this pass would have cut 100 to 90.91.
    EXPECT_TRUE(Near(s.DOLAENQFEE, 100));
}

TEST_F(FeesTest, ChargingEnquiryFeesToTheSellerLowersTheBalanceByAllOfThemWithGst) {
    ASSERT_TRUE(Open({}, {},
                     {{"RATEVBAL", "0"}, {"LTAXENQFEE", "20"}, {"LTAXENQGST", "2"}, {"SHIRENQFEE", "30"},
                      {"SHIRENQGST", "3"}, {"WAWAENQFEE", "40"}, {"WAWAENQGST", "4"}, {"DOLAENQFEE", "50"},
                      {"DOLAENQGST", "5"}, {"DOLAENQC", "G"}, {"EXT3ENQFEE", "10"}, {"EXT3ENQGST", "1"}}));
    // Ticked after Open, so it differs from the opening copy and the save charges the enquiry fees
    // already on file in one go.
    s.VEnqFee = 1;
    Save();
    // 20 + 30 + 40 + 50 + 10 fees, 2 + 3 + 4 + 5 + 1 GST
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -165));
    // The disbursements take the fees and their GST apart, 150 and 15, where the balance took them
    // together.
    EXPECT_TRUE(Near(Stored("DISBVBAL"), 150));
    EXPECT_TRUE(Near(Stored("DISBVGST"), 15));
}

TEST_F(FeesTest, SettlementFeeGstIsApportionedFromTheGstStart) {
    // Opened 02/04/2000, adjusted 18/10/2000: 200 days with both ends; the GST start 100 days
    // before the adjustment, both ends counted.
    ASSERT_TRUE(Open({{"OPENDATE", "20000402"}}, {}, {{"ADJUSTDATE", "20001018"}}));
    // Going back 99 days gives 100 days once both ends are counted; going back 100 would make it
    // 101.
    s.RateGSTD = s.AdjustDate - 99 * 86400;
    // Checks the figures the test rests on: if the dates were loaded differently, the expected 50
    // would mean nothing.
    ASSERT_EQ((s.AdjustDate - s.OpenDate) / 86400 + 1, 200);
    s.RATEGSTAF = 1;
    s.VSETTFEE = 1000;
    s.VSETTC = 'G';
    calc::RecalculateFees(s, copies);
    // The full GST on 1,000 is 100, of which 100 days out of 200 are kept: 100 x 100 / 200 = 50.
    // The fee itself is not reduced.
    EXPECT_TRUE(Near(s.VSETTGST, 50));
    EXPECT_TRUE(Near(s.VSETTFEE, 1000));
    // Without the flag, the whole GST.
    s.RATEGSTAF = 0;
    // The fee has to change as well, since an unchanged line keeps the GST it has. 10% of 2,000 is
    // 200.
    s.VSETTFEE = 2000;
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.VSETTGST, 200));
}

TEST_F(FeesTest, BuyersFidTaxOnTheAmountThroughTrust) {
    ASSERT_TRUE(Open());
    // The rate is a percentage: 20,000 x 0.06 / 100 = 12.
    s.RATEFID = 0.06;
    s.PFIDAMNT = 20000;
    calc::RecalculateFees(s, copies);
    EXPECT_TRUE(Near(s.PFIDTAXF, 12));
    // The tax is also carried into the buyer's total of actual disbursements, which has no other
    // line here.
    EXPECT_TRUE(Near(s.PDISBURSEF, 12));
}

TEST_F(FeesTest, AmountAskedOfTheBuyerBeforeSettlement) {
    struct Case {
        const char* name;
        bool ask, costs;
        double expected;
    };
    // Duty 17,000 less 2,000 received is 15,000. With costs the figure starts from the buyer's
    // whole debt instead: 68,765 less the 50,000 of purchase money still to come is 18,765.
    const Case cases[] = {{"not asked", false, false, 0},
                          {"duty less received", true, false, 15000},
                          {"with costs", true, true, 18765}};
    ASSERT_TRUE(Open({}, {}, {{"STAMPDUTY", "17000"}, {"STAMPAMNT", "2000"}, {"RATEPBAL", "-68765"}}));
    // price 500,000.00 less deposit 50,000.00 and finance 400,000.00
    calc::SetFeesPurchaseBalance(50000);
    // The cases run on one loaded state and save one after another, so they also show that asking
    // moves RATERBAL and leaves RATEPBAL where it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.STAMPASK = c.ask;
        s.COSTSDISB = c.costs;
        Save();
        EXPECT_TRUE(Near(Stored("RATEPBAL"), -68765));
        EXPECT_TRUE(Near(Stored("RATERBAL"), c.expected)) << Stored("RATERBAL");
    }
}

TEST_F(FeesTest, BuyersTicksGoBackToPropsAndConds) {
    // The ticks start opposite to each other, so one is written from F to T and the other from T
    // to F.
    ASSERT_TRUE(Open({{"PURCHFHB", "F"}}, {{"PURCHOCCUP", "T"}}));
    s.PURCHFHB = 1;
    s.PURCHOCCUP = 0;
    Save();
    EXPECT_EQ(office.Field(kProps, kAdjustFile, "PURCHFHB"), "T");
    EXPECT_EQ(office.Field(kConds, kAdjustFile, "PURCHOCCUP"), "F");
}

TEST_F(FeesTest, APropsRecordHeldElsewhereKeepsItsTickWhileCondsTakesIts) {
    ASSERT_TRUE(Open({{"PURCHFHB", "F"}}, {{"PURCHOCCUP", "F"}}));
    s.PURCHFHB = 1;
    s.PURCHOCCUP = 1;
    // A second opening of the table holds the record lock, as another user's would, so the save
    // cannot get it for its own write.
    DATA4* other = d4open(office.office.Builder(), office.Path(kProps));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4top(other), r4success);
    // d4lock gives 0 when the lock is taken. Without this check a failed lock would let the save
    // write, and the test would fail for the wrong reason.
    ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
    Save();
    d4unlock(other);
    d4close(other);
    // The two records are written independently: the props tick is lost to the lock, yet the conds
    // tick is still stored.
    EXPECT_EQ(office.Field(kProps, kAdjustFile, "PURCHFHB"), "F");
    EXPECT_EQ(office.Field(kConds, kAdjustFile, "PURCHOCCUP"), "T");
}

TEST_F(FeesTest, AStateOfAnotherFileWritesNoTick) {
    ASSERT_TRUE(Open({{"PURCHFHB", "F"}}, {{"PURCHOCCUP", "F"}}));
    s.PURCHFHB = 1;
    s.PURCHOCCUP = 1;
    // The state now names a file other than the open one, so the save must not put its ticks into
    // the open file's records.
    s.m_loadedRefNum = "2024/0099";
    Save();
    EXPECT_EQ(office.Field(kProps, kAdjustFile, "PURCHFHB"), "F");
    EXPECT_EQ(office.Field(kConds, kAdjustFile, "PURCHOCCUP"), "F");
}

}  // namespace

// ---- through the sheet -------------------------------------------------------------------------

#include "calc/ui/adjust_fees_sheet.h"
#include "core/settlement_doc.h"

namespace {

using namespace calc::fees;
using Sheet = CPropertiesCalcFeesSheet;
using calctest::kSettmisc;

// Drives the real sheet through its command. Rights, acting side and settings are set up first,
// because the sheet reads them as it opens; the script then works on its pages, and stored fields
// are compared after it closes.
class FeesSheetTest : public AdjustTest {
protected:
    // Runs the command; the script gets the sheet and page 1.
    void RunSheet(const std::function<void(Dialog&, Dialog&, Sheet&)>& script) {
        Run<Sheet>(&calc::RunFeesAndDutiesCommand, [&](Dialog& d, Sheet& sheet) {
            // Page 1 is wrapped at once because the sheet opens on it. The other pages are reached
            // through Page.
            Dialog page(&sheet.m_page1, ui);
            script(d, page, sheet);
        });
    }
    void Settings(const calctest::Values& values) {
        // The assertion leaves only this helper when a field cannot be set; the calling test goes
        // on, marked as failed.
        for (const auto& [field, text] : values) ASSERT_TRUE(office.SetField(kSettmisc, "", field, text));
    }
    void Acting(const char* code, bool feeRight) {
        office.doc->SetActingCode(code);
        // Replaces the whole flag word, so the user has the fee right and no other right of this
        // group.
        office.doc->UserRights.MISC_FLAG = feeRight ? kFeeRight : 0;
    }
    // Shows the page at `index` of the sheet and gives it.
    Dialog Page(Sheet& sheet, CFeesDisbursementsPage& page) {
        // The page has to be made active before its controls are used, since a property page gets
        // its window when it is first shown.
        EXPECT_TRUE(sheet.SetActivePage(&page));
        return Dialog(&page, ui);
    }
    // Sets the text and moves on to the Reset button without pressing it. Leaving the box is what
    // makes the page take in the amount and recalculate.
    static void Leave(Dialog& page, int id, const char* text) { page.Focus(id).SetText(id, text).Focus(kReset); }
    // Reads the style of the edit box itself: a read-only box is not a disabled one, so an enabled
    // test would not tell them apart.
    static bool ReadOnly(Dialog& page, int id) { return (GetWindowLong(page.Item(id), GWL_STYLE) & ES_READONLY) != 0; }
    static bool Near(double a, double b) { return std::fabs(a - b) < 0.005; }
};

TEST_F(FeesSheetTest, TheFeeRightAndTheActingSideDecideTheEditableBoxesAndThePages) {
    // The right decides whether the settlement fee boxes can be edited, the acting side decides
    // whose: V the seller's, P the buyer's, B both. One side gives two pages, both give three.
    const struct {
        const char* acting;
        bool right;
        bool sellerEditable, buyerEditable;
        int pages;
        bool sellerLabel, buyerLabel;
    } cases[] = {{"V", false, false, false, 2, true, false},
                 {"V", true, true, false, 2, true, false},
                 {"B", true, true, true, 3, true, true},
                 {"P", true, false, true, 2, false, true}};
    // Scales 1,000.00 and 2,000.00 discounted to 900.00 and 1,600.00.
    ASSERT_TRUE(office.AddAdjustFile({}, {},
                                     {{"VSETTFEEB", "1000"}, {"VSETTFEE", "900"}, {"PSETTFEEB", "2000"},
                                      {"PSETTFEE", "1600"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.acting) + (c.right ? " with the right" : " without"));
        Acting(c.acting, c.right);
        RunSheet([&](Dialog& d, Dialog& page, Sheet& sheet) {
            EXPECT_EQ(sheet.GetPageCount(), c.pages);
            // For the buyer the second tab is `m_page3`, so a tab's position does not tell which
            // page object it is.
            if (c.acting == std::string("P")) EXPECT_EQ(sheet.GetPage(1), &sheet.m_page3);
            if (c.acting == std::string("V")) EXPECT_EQ(sheet.GetPage(1), &sheet.m_page2);
            for (int id : {kVFee, kVGst, kVCode, kVIncluding}) EXPECT_EQ(ReadOnly(page, id), !c.sellerEditable) << id;
            for (int id : {kPFee, kPGst, kPCode, kPIncluding}) EXPECT_EQ(ReadOnly(page, id), !c.buyerEditable) << id;
            // These boxes are read-only whatever the right and the side, and the two after them
            // can be edited in every case.
            for (int id : {kVScale, kPScale, kAgentIncluding, kTransferGst, kNomineeFee})
                EXPECT_TRUE(ReadOnly(page, id)) << id;
            EXPECT_FALSE(ReadOnly(page, kAdvertising));
            EXPECT_FALSE(ReadOnly(page, kAgentFee));
            EXPECT_EQ(page.Visible(kVDiscount), c.sellerLabel);
            EXPECT_EQ(page.Visible(kPDiscount), c.buyerLabel);
            // Fee against scale: 900 of 1,000 is 10% off, and 1,600 of 2,000 is 20% off.
            if (c.sellerLabel) EXPECT_EQ(page.Text(kVDiscount), "V 10%");
            if (c.buyerLabel) EXPECT_EQ(page.Text(kPDiscount), "P 20%");
            if (c.pages == 3) d.wnd()->SaveScreenshot(ScreenshotPath("fees_and_duties.png").c_str());
            // Cancel leaves the record as it was, so the next case starts from the same fees.
            d.Cancel();
        });
    }
}

TEST_F(FeesSheetTest, DefaultCodesOnlyFromTheGstStart) {
    Settings({{"RateVPettC", "G"}, {"RateVPostC", "G"}, {"RateNom", "55"}});
    // From the GST start the default codes and the nominee charge are filled in; on 30/06/2000,
    // the day before it, they are not. A file without an adjustment date is treated as after the
    // start.
    const struct {
        const char* adjusted;
        const char* settlementCode;
        const char* searchesCode;
        const char* nominee;
    } cases[] = {{"20121231", "G", "G", "55.00"}, {"20000630", "", "", "0.00"}, {"", "G", "G", "55.00"}};
    ASSERT_TRUE(office.AddAdjustFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adjusted);
        // The date is rewritten in the one record, and the sheet picks it up because each run
        // loads the file again.
        ASSERT_TRUE(office.SetField(kRates, kAdjustFile, "ADJUSTDATE", c.adjusted));
        RunSheet([&](Dialog& d, Dialog& page, Sheet& sheet) {
            EXPECT_EQ(page.Text(kVCode), c.settlementCode);
            EXPECT_EQ(page.Text(kPCode), "");  // acting for the seller only
            EXPECT_EQ(page.Text(kNomineeFee), c.nominee);
            Dialog seller = Page(sheet, sheet.m_page2);
            EXPECT_EQ(seller.Text(kSearchesCode), c.searchesCode);
            EXPECT_EQ(seller.Text(kPostageCode), c.searchesCode);
            d.Cancel();
        });
    }
}

TEST_F(FeesSheetTest, TheDutyCategoryTextFollowsTheContractDate) {
    const struct {
        const char* contract;
        const char* category;
    } cases[] = {{"20080630", "Concessional only"}, {"20080701", "Concessional (S147)"}, {"", "Concessional (S147)"}};
    // STAMPFORMS holds the category number, here 1; the contract date then chooses between its two
    // texts, and an empty date takes the newer one.
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"STAMPFORMS", "1"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contract);
        ASSERT_TRUE(office.SetField(kConds, kAdjustFile, "DATECONT", c.contract));
        RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
            EXPECT_EQ(page.Text(kDutyCategory), c.category);
            d.Cancel();
        });
    }
}

// A price beyond the general duty scale: the duty box says so, the user is told once, and
// the duty kept is 0.
TEST_F(FeesSheetTest, ADutyBeyondItsScaleShowsNotOnScale) {
    ASSERT_TRUE(office.AddAdjustFile({}, {{"SALEEXCL", "650000"}, {"DATECONT", "20100101"}, {"PROPUSAGE", "S"}},
                                     {{"SALEEXCL", "650000"}, {"STAMPDUTY", "0"}}));
    // The three scales stop at 500,000, below the price of 650,000, so neither a concession nor
    // the general rate can give a duty.
    ASSERT_TRUE(office.CappedScale("SettSta5", 500000, 4));
    // The concessions end below the price too: the general rate is the duty.
    ASSERT_TRUE(office.CappedScale("SettStmpConcession", 500000, 1));
    ASSERT_TRUE(office.CappedScale("SettStmpResiConcession", 500000, 1));
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        // Each click on this tick works the duty out again, so the script causes two calculations.
        page.Click(kBuyerToOccupy);
        EXPECT_EQ(page.Text(kDuty), "Not on scale");
        EXPECT_DOUBLE_EQ(s.STAMPDUTY, 0);
        page.Click(kBuyerToOccupy);
        EXPECT_EQ(page.Text(kDuty), "Not on scale");
        d.Ok();
    });
    EXPECT_DOUBLE_EQ(Stored("STAMPDUTY"), 0);
    // A message may reach either of the two recorders, so the texts of both are gathered before
    // they are checked.
    std::vector<CString> texts;
    for (const auto& box : ui.MessageBoxes()) texts.push_back(box.text);
    for (const CString& text : boxes.Texts()) texts.push_back(text);
    // Without this an empty list would pass the loop below and the limit after it, though the user
    // had been told nothing.
    ASSERT_FALSE(texts.empty());
    for (const CString& text : texts)
        EXPECT_EQ(text, "The Test Scale scale does not cover $650,000.00. Complete the scale in the Rates Library or "
                        "enter the amount.");
    EXPECT_LE(texts.size(), 2u) << "once for each calculation";
}

// Duty 10,000.00, nominee charge 50.00: on, off and on again, then stored with the charge.
TEST_F(FeesSheetTest, TheNomineeTickAddsAndRemovesTheChargeInTheDuty) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"STAMPDUTY", "10000"}, {"NOMINFEE", "50"}}));
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        EXPECT_EQ(page.Text(kDuty), "10,000.00");
        // The charge is part of the duty in the box and in the state alike: 10,000 + 50 = 10,050.
        page.Click(kNominee);
        EXPECT_EQ(page.Text(kDuty), "10,050.00");
        EXPECT_DOUBLE_EQ(s.STAMPDUTY, 10050);
        page.Click(kNominee);
        EXPECT_EQ(page.Text(kDuty), "10,000.00");
        // Leaving the box with the text it already shows must not take the 50 off again or add it.
        Leave(page, kDuty, "10,000.00");
        EXPECT_EQ(page.Text(kDuty), "10,000.00");
        // The third click leaves the tick on, so both the duty with the charge and the flag are
        // stored.
        page.Click(kNominee);
        d.Ok();
    });
    EXPECT_DOUBLE_EQ(Stored("STAMPDUTY"), 10050);
    EXPECT_EQ(StoredText("NOMINFLAG"), "T");
}

// The seller's fee stored with the inclusive code: 1,100.00 typed into the total splits once,
// and the split fee is not split again by the next change.
TEST_F(FeesSheetTest, TheIncludingGstBoxSplitsTheTotalOnce) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"VSETTC", "I"}, {"RATEVBAL", "0"}}));
    Acting("V", true);
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        // 1,100 including 10% GST is 1,000 plus 100.
        Leave(page, kVIncluding, "1,100.00");
        EXPECT_EQ(page.Text(kVFee), "1,000.00");
        EXPECT_EQ(page.Text(kVGst), "100.00");
        Leave(page, kVIncluding, "1,100.00");
        EXPECT_EQ(page.Text(kVFee), "1,000.00");
        // Leaving another box recalculates the whole page. If the fee were read as inclusive
        // again, 1,000 would turn into 909.09 plus 90.91.
        Leave(page, kTransfer, "0.00");
        EXPECT_EQ(page.Text(kVFee), "1,000.00");
        EXPECT_EQ(page.Text(kVGst), "100.00");
        // The settlement fee keeps its inclusive code, unlike the searches line, whose code turns
        // to G once it is split.
        EXPECT_EQ(page.Text(kVCode), "I");
        d.Ok();
    });
    EXPECT_DOUBLE_EQ(Stored("VSETTFEE"), 1000);
    EXPECT_DOUBLE_EQ(Stored("VSETTGST"), 100);
    // The balance started at 0 and falls by the fee with its GST, which is the total typed, taken
    // once.
    EXPECT_DOUBLE_EQ(Stored("RATEVBAL"), -1100);
}

TEST_F(FeesSheetTest, ResetOnTheFirstPage) {
    // Reset works the settlement fees out from the scale less this 10%: 1,000 gives 900 and 2,000
    // gives 1,800.
    Settings({{"RateDisc", "10"}});
    ASSERT_TRUE(office.AddAdjustFile({}, {},
                                     {{"VSETTFEEB", "1000"}, {"PSETTFEEB", "2000"}, {"AGENTSFEEB", "5000"},
                                      {"AGENTSFEE", "4000"}, {"TRANSFER", "150"}, {"ADVERTISE", "300"},
                                      {"STAMPDUTY", "10000"}, {"STAMPAMNT", "500"}, {"STAMPPAID", "T"}}));
    Acting("B", true);
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        Leave(page, kTransfer, "200");
        Leave(page, kAdvertising, "400");
        Leave(page, kDuty, "12000");
        // Ticking the nominee alters the duty, so Reset has both the tick and its effect on the
        // amount to undo.
        page.Click(kNominee);
        EXPECT_EQ(page.Text(kTransfer), "200.00");
        page.Click(kReset);
        // Reset does not treat the boxes alike. The agent's fee goes to its scale of 5,000, not
        // the stored 4,000; transfer, advertising and duty go back to the stored amounts; the
        // amount received is cleared, although 500 was stored.
        const struct {
            int id;
            const char* text;
        } expected[] = {{kVFee, "900.00"},      {kPFee, "1,800.00"},     {kAgentFee, "5,000.00"},
                        {kTransfer, "150.00"},  {kAdvertising, "300.00"}, {kDuty, "10,000.00"},
                        {kReceived, "0.00"}};
        for (const auto& e : expected) EXPECT_EQ(page.Text(e.id), e.text) << e.id;
        // The ticks are set to fixed states: asking for the duty on, nominee and stamped off,
        // although the file had it stamped and paid.
        EXPECT_TRUE(page.Checked(kAskForDuty));
        EXPECT_FALSE(page.Checked(kNominee));
        EXPECT_FALSE(page.Checked(kStampedAndPaid));
        d.Cancel();
    });
}

// Estimate 150.00 + 15.00; searches 40.00, postage 10.00 and 20,000.00 through trust.
const calctest::Values kSellerCosts = {{"VESTIMATE", "150"}, {"VESTIMGST", "15"}, {"VPETTIES", "40"},
                                       {"VPOSTAGE", "10"},   {"VFIDAMNT", "20000"}};

TEST_F(FeesSheetTest, ResetOnTheSellersPageClearsTheActualCostsAndRestoresTheEstimate) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, kSellerCosts));
    RunSheet([&](Dialog& d, Dialog&, Sheet& sheet) {
        Dialog page = Page(sheet, sheet.m_page2);
        // Searches 40 plus postage 10. The 20,000 through trust is an amount that tax is reckoned
        // on, not a cost, so it is not in the total.
        EXPECT_EQ(page.Text(kActualTotal), "50.00");
        Leave(page, kEstimate, "200");
        EXPECT_EQ(page.Text(kEstimateTotal), "200.00");
        d.wnd()->SaveScreenshot(ScreenshotPath("fees_and_duties_seller.png").c_str());
        page.Click(kReset);
        // Reset treats the two columns differently: the actual costs go to 0 although amounts were
        // stored, while the estimate returns to its stored 150 and 15.
        for (int id : {kSearches, kPostage, kTrustAmount, kActualTotal, kActualTotalGst})
            EXPECT_EQ(page.Text(id), "0.00") << id;
        EXPECT_EQ(page.Text(kEstimate), "150.00");
        EXPECT_EQ(page.Text(kEstimateGst), "15.00");
        d.Cancel();
    });
}

TEST_F(FeesSheetTest, AnInclusiveCodeOnSearchesSplitsTheLineAndTakesTheGstCode) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunSheet([&](Dialog& d, Dialog&, Sheet& sheet) {
        Dialog page = Page(sheet, sheet.m_page2);
        // The amount goes in without a code first; the split happens when the code is left, which
        // shows that a change of code alone is enough.
        Leave(page, kSearches, "110");
        Leave(page, kSearchesCode, "I");
        EXPECT_EQ(page.Text(kSearches), "100.00");
        EXPECT_EQ(page.Text(kSearchesGst), "10.00");
        EXPECT_EQ(page.Text(kSearchesCode), "G");
        // The GST split off must reach the total below as well as its own line.
        EXPECT_EQ(page.Text(kActualTotalGst), "10.00");
        d.Cancel();
    });
}

// An amount typed as a user types it: a click into the box that shows 0.00 (the caret before
// it), the digits, Tab. The click selects the zero, so the amount stored is what was typed.
TEST_F(FeesSheetTest, AnAmountTypedAfterAClickIntoTheZeroReplacesIt) {
    // One box on the first page and one on the seller's, so both pages are shown to select the
    // zero on a click.
    const struct {
        bool sellersPage;
        int id;
        const char* field;
    } cases[] = {{false, kReceived, "STAMPAMNT"}, {true, kBank, "VBANKCHFEE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(office.AddAdjustFile());
        RunSheet([&](Dialog& d, Dialog& first, Sheet& sheet) {
            Dialog page = c.sellersPage ? Page(sheet, sheet.m_page2) : first;
            EXPECT_EQ(page.Text(c.id), "0.00");
            // Real mouse and key events are needed, since setting the text directly would pass
            // over the selection. With the caret merely placed before 0.00, the digits would give
            // 5400.00.
            page.MouseClick(c.id).PressKeys("540").PressKey(Qt::Key_Tab);
            EXPECT_EQ(page.Text(c.id), "540.00");
            d.MouseClick(IDOK);
        });
        EXPECT_DOUBLE_EQ(Stored(c.field), 540);
    }
}

TEST_F(FeesSheetTest, TheFirmsLayoutsOfTheDisbursementPages) {
    // A doubled ampersand in a Windows label is drawn as a single one; the text read back from the
    // control still has both.
    const struct {
        bool adminFee, shortMisc;
        const char* bankLabel;
        const char* postageLabel;
        const char* miscLabel;
    } cases[] = {{false, false, "Bank Cheque Fees", "Postage", "Misc. Expenses && Photocopying"},
                 {true, false, "Administration Fee", "Postage && Couriers", "Misc. Expenses && Photocopying"},
                 {false, true, "Bank Cheque Fees", "Postage", "Misc. Expenses"}};
    ASSERT_TRUE(office.AddAdjustFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bankLabel);
        RunSheet([&](Dialog& d, Dialog&, Sheet& sheet) {
            // The layout switches are set before the page is first shown, because its labels and
            // boxes are arranged when its window is made.
            sheet.m_page2.m_adminFeeLayout = c.adminFee;
            sheet.m_page2.m_shortMiscLabel = c.shortMisc;
            Dialog page = Page(sheet, sheet.m_page2);
            EXPECT_EQ(page.Text(kBankLabel), c.bankLabel);
            EXPECT_EQ(page.Text(kPostageLabel), c.postageLabel);
            EXPECT_EQ(page.Text(kMiscLabel), c.miscLabel);
            // These stay visible in every layout. The next group gives way to the administration
            // fee, and the tax boxes after it are hidden in all three cases.
            for (int id : {kSearches, kBank, kEstimate, kEstimateGst, kEstimateTotal, kActualTotal, kActualTotalGst})
                EXPECT_TRUE(page.Visible(id)) << id;
            for (int id : {kPostage, kCourier, kPhone, kCompany, kMisc, kTrustAmount})
                EXPECT_EQ(page.Visible(id), !c.adminFee) << id;
            for (int id : {kFidActual, kBadActual, kFidEstimate, kBadEstimate}) EXPECT_FALSE(page.Visible(id)) << id;
            if (c.adminFee) d.wnd()->SaveScreenshot(ScreenshotPath("fees_and_duties_admin_fee.png").c_str());
            d.Cancel();
        });
    }
}

TEST_F(FeesSheetTest, TheBuyersPageWorksOutTheFidTaxOnLeavingTheTrustAmount) {
    Settings({{"RateFID", "0.06"}});
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"CLAUS42YN", "T"}, {"CLAUS42", "50"}}));
    Acting("P", false);
    RunSheet([&](Dialog& d, Dialog&, Sheet& sheet) {
        Dialog page = Page(sheet, sheet.m_page3);
        EXPECT_TRUE(page.Checked(kClause42));
        EXPECT_EQ(page.Text(kClause42Amount), "50.00");
        // The loop relies on the strata controls having consecutive ids. They are disabled as well
        // as hidden, so the keyboard cannot reach them either.
        for (int id = kStrataFirst; id <= kStrataLast; ++id) {
            EXPECT_FALSE(page.Visible(id)) << id;
            EXPECT_FALSE(page.Enabled(id)) << id;
        }
        // Leaving the box works out 20,000 x 0.06% = 12.00, which goes into the tax box and the
        // total without pressing anything.
        Leave(page, kTrustAmount, "20000");
        EXPECT_EQ(page.Text(kFidActual), "12.00");
        EXPECT_EQ(page.Text(kActualTotal), "12.00");
        d.wnd()->SaveScreenshot(ScreenshotPath("fees_and_duties_buyer.png").c_str());
        d.Ok();
    });
    EXPECT_DOUBLE_EQ(Stored("PFIDTAXF"), 12);
    EXPECT_DOUBLE_EQ(Stored("PDISBURSEF"), 12);
}

// Stored balances and lines that agree; OK with nothing changed keeps them all.
TEST_F(FeesSheetTest, OkWithNothingChangedKeepsTheBalances) {
    const calctest::Values stored = {
        {"RATEVBAL", "-1234.50"}, {"RATEPBAL", "-987.65"}, {"HELDVTRU", "300"},  {"HELDVTOT", "40"},
        {"DISBVBAL", "210"},      {"DISBVBALF", "77.70"},  {"DISBPBAL", "12"},   {"VSETTFEE", "800"},
        {"VSETTC", "G"},          {"VSETTGST", "80"},      {"VESTIMATE", "150"}, {"VDISBURSE", "150"},
        {"VPOSTAGE", "20"},       {"VPOSTC", "G"},         {"VPOSTGST", "2"},    {"VDISBURSEF", "20"},
        {"VDISBGSTF", "2"},       {"STAMPDUTY", "9000"},   {"STAMPASK", "T"}};
    ASSERT_TRUE(office.AddAdjustFile({}, {}, stored));
    Acting("B", true);
    RunSheet([&](Dialog& d, Dialog&, Sheet& sheet) {
        // Showing a page lets it load its boxes and take part in the save. Doing so for both, with
        // nothing typed, must not count as a change.
        Page(sheet, sheet.m_page2);
        Page(sheet, sheet.m_page3);
        d.Ok();
    });
    for (const char* field : {"RATEVBAL", "RATEPBAL", "HELDVTRU", "HELDVTOT", "DISBVBAL", "DISBVBALF", "DISBPBAL"}) {
        // The expected figure is looked up in the list the file was made from, so changing a
        // stored value there keeps the test in step.
        double expected = 0;
        for (const auto& [name, text] : stored)
            if (std::string(name) == field) expected = std::atof(text);
        EXPECT_TRUE(Near(Stored(field), expected)) << field << " " << Stored(field);
    }
    // The duty is asked for and nothing is received, so the full 9,000 is what the buyer is asked,
    // whatever his balance.
    EXPECT_DOUBLE_EQ(Stored("RATERBAL"), 9000);
}

// 800.00 + 80.00 raised to 900.00 "G": the seller's balance falls by 110.00.
TEST_F(FeesSheetTest, RaisingTheSellersFeeMovesTheBalances) {
    ASSERT_TRUE(office.AddAdjustFile({}, {},
                                     {{"RATEVBAL", "-500"}, {"VSETTFEE", "800"}, {"VSETTC", "G"}, {"VSETTGST", "80"},
                                      {"DISBVBAL", "800"}, {"DISBVGST", "80"}}));
    Acting("V", true);
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        // Only the increase is moved, 100 of fee and 10 of GST: the balance goes from -500 to -610
        // and the disbursements from 800 to 900 and from 80 to 90.
        Leave(page, kVFee, "900");
        EXPECT_EQ(page.Text(kVGst), "90.00");
        EXPECT_EQ(page.Text(kVIncluding), "990.00");
        d.Ok();
    });
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -610));
    EXPECT_TRUE(Near(Stored("DISBVBAL"), 900));
    EXPECT_TRUE(Near(Stored("DISBVGST"), 90));
}

// Price 500,000.00 less deposit 50,000.00 and finance 400,000.00 leaves 50,000.00 to come; the
// buyer owes 68,765.00 in all, so 18,765.00 is asked before settlement.
TEST_F(FeesSheetTest, AskingForCostsAndDisbursementsUsesTheBalanceOfPurchaseMoney) {
    ASSERT_TRUE(office.AddAdjustFile({}, {{"FULL_DEPOS", "50000"}, {"FINANCE", "400000"}, {"COSTSDISB", "T"}},
                                     {{"SALEPRICE", "500000"}, {"RATEPBAL", "-68765"}, {"STAMPASK", "T"}}));
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        // With costs included the sheet rewords both labels, so the tick and the amount received
        // no longer speak of duty alone.
        EXPECT_EQ(page.Text(kAskForDuty), "Ask for Cost && Disbursements");
        EXPECT_EQ(page.Text(kReceivedLabel), "Cost && Disbursements received");
        d.Ok();
    });
    EXPECT_TRUE(Near(Stored("RATERBAL"), 18765)) << Stored("RATERBAL");
    EXPECT_TRUE(Near(Stored("RATEPBAL"), -68765));
}

TEST_F(FeesSheetTest, ChargingEnquiryFeesOnTheSellersPageLowersTheSellersBalance) {
    ASSERT_TRUE(office.AddAdjustFile({}, {},
                                     {{"RATEVBAL", "0"}, {"LTAXENQFEE", "20"}, {"LTAXENQGST", "2"},
                                      {"DOLAENQFEE", "50"}, {"DOLAENQGST", "5"}, {"DOLAENQC", "G"}}));
    RunSheet([&](Dialog& d, Dialog&, Sheet& sheet) {
        Dialog page = Page(sheet, sheet.m_page2);
        // One tick charges both fees with their GST: 20 + 2 + 50 + 5 = 77.
        page.Click(kChargeEnquiryFees);
        d.Ok();
    });
    EXPECT_TRUE(Near(Stored("RATEVBAL"), -77)) << Stored("RATEVBAL");
    EXPECT_EQ(StoredText("VENQFEE"), "T");
}

TEST_F(FeesSheetTest, TheBuyersTicksAreStoredInPropsAndConds) {
    ASSERT_TRUE(office.AddAdjustFile({{"PURCHFHB", "F"}}, {{"PURCHOCCUP", "T"}, {"DATECONT", "20080630"}},
                                     {{"PURCHFHB", "F"}}));
    // Each box is read first and then clicked, so the clicks turn known states round: first home
    // buyer on, occupying off.
    RunSheet([&](Dialog& d, Dialog& page, Sheet&) {
        EXPECT_FALSE(page.Checked(kFirstHomeBuyer));
        EXPECT_TRUE(page.Checked(kBuyerToOccupy));
        page.Click(kFirstHomeBuyer);
        page.Click(kBuyerToOccupy);
        d.Ok();
    });
    EXPECT_EQ(office.Field(kProps, kAdjustFile, "PURCHFHB"), "T");
    EXPECT_EQ(office.Field(kConds, kAdjustFile, "PURCHOCCUP"), "F");
}

TEST_F(FeesSheetTest, AFileMissingFromTheTablesShowsTheInitialTextsAndWritesNothing) {
    ASSERT_TRUE(office.AddFile("2024/0099"));
    // The whole record is kept as text, so a change in any field would be noticed, not just in the
    // amounts.
    const std::string before = office.Record(kRates, "2024/0099");
    RunSheet([&](Dialog& d, Dialog& page, Sheet& sheet) {
        EXPECT_EQ(d.Caption(), "Fees & Duties");
        // "0.0" is the text the box has before anything is loaded; a loaded amount of zero would
        // read "0.00".
        EXPECT_EQ(page.Text(kVFee), "0.0");
        EXPECT_EQ(page.Text(kDuty), "0.0");
        EXPECT_FALSE(sheet.m_loaded);
        // OK can still be pressed on a sheet that loaded nothing, and it must then close without a
        // save, or zeros would overwrite the record.
        d.Ok();
    });
    EXPECT_EQ(office.Record(kRates, "2024/0099"), before);
}

}  // namespace
