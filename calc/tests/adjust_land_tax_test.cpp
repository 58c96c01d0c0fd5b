// The adjustment frame through the land tax command, and the land tax dialog's own rules, on
// the adjustment office: the file held by another user, a missing rates record, Cancel, the
// caption, an emptied code box, repeated saves, and the tax worked out by hand.
#include "calc/ui/adjust_land_tax.h"

#include "adjust_test_support.h"
#include "calc/ui/install.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/session_context.h"

#include <cmath>

namespace {

using namespace adjusttest;
using namespace calc::land_tax;
using LandTax = CPropertiesCalcLandTax;
using Log = std::vector<std::string>;

// The program's own context over core (the file lock in the users table), the window-side
// calls left empty.
class CoreContext final : public shell::SessionCommandContext {
public:
    // Passes ID_LAND_TAX to the base as the command being run, since the tests call the handler
    // directly instead of going through a menu.
    explicit CoreContext(CSettlementDoc& doc) : SessionCommandContext(doc, ID_LAND_TAX) {}
    void RedrawFrame() override {}
    // Returning false reports that no file was chosen, so the document under test stays the
    // current one.
    bool ChooseOpenFile(const shell::OpenFileRequest&, CString&) override { return false; }
    void SendMainView(unsigned) override {}
    void RunCustomizeSheet() override {}
};

class LandTaxTest : public AdjustTest {
protected:
    // Returns the log of calls made around the dialog, which lets a test check their order as well
    // as the result.
    Log RunLandTax(const std::function<void(Dialog&, LandTax&)>& script) {
        return Run<LandTax>(&calc::RunLandTaxCommand, script);
    }
};

TEST_F(LandTaxTest, AFileHeldByAnotherUserOpensForViewingAndSavesNothing) {
    ASSERT_TRUE(office.AddAdjustFile());
    ASSERT_TRUE(office.HoldByUser2());
    const std::string rates = RatesRecord();
    CoreContext ctx(*office.doc);
    // The expectations inside a script are skipped silently if the dialog never opens, so this
    // flag proves that it did.
    bool opened = false;
    Run<LandTax>(ctx, &calc::RunLandTaxCommand, [&](Dialog& d, LandTax&) {
        opened = true;
        // Gives OK a real change to save; without it, an unchanged record would prove nothing
        // about the refusal.
        Enter(d, kArrears, "250");
        d.Ok();
    });
    EXPECT_TRUE(opened);
    // The vector is compared in order and in full: the lock warning comes first, then the refusal,
    // and no other message box may appear.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{
                                 "2024/0012 is locked by USER2. Updating of this record will not be allowed.",
                                 "Update has been DENIED as 2024/0012 has been locked by USER2"}));
    EXPECT_EQ(RatesRecord(), rates) << "nothing saved";
    EXPECT_EQ(office.UserFlag("USER2"), "T") << "the holder keeps the file";
    EXPECT_EQ(office.UserFlag("ADMIN"), "F");
}

TEST_F(LandTaxTest, WithoutARatesRecordTheDialogKeepsItsInitialTextsAndOkWritesNothing) {
    // The file exists in the other two tables but has no rates record, so there is nothing for the
    // dialog to load.
    ASSERT_TRUE(office.AddRecord(calctest::kProps, {{"REFNUM", calctest::kAdjustFile}}));
    ASSERT_TRUE(office.AddRecord(calctest::kConds, {{"REFNUM", calctest::kAdjustFile}}));
    const std::string conds = office.Record(calctest::kConds, calctest::kAdjustFile);
    const Log log = RunLandTax([&](Dialog& d, LandTax& dlg) {
        EXPECT_FALSE(dlg.Loaded());
        // The boxes must be empty, not "0.00": without a loaded record no amounts are formatted
        // into them.
        for (int id : {kTaxableValue, kLandTax, kEnquiryFee, kSellerBalance, kSellerDays}) EXPECT_EQ(d.Text(id), "") << id;
        Enter(d, kArrears, "10");
        d.Ok();
    });
    // The lock is taken and released, and the title and summary are still refreshed, although no
    // record was written.
    EXPECT_EQ(log, (Log{"lock", "denied? allowed", "clear", "title", "summary", "release"}));
    EXPECT_EQ(RatesRecord(), "");
    EXPECT_EQ(office.Record(calctest::kConds, calctest::kAdjustFile), conds);
}

TEST_F(LandTaxTest, CancelLeavesTheRecordAndReopeningShowsTheStoredValues) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"LTAXARR", "12.50"}}));
    const std::string rates = RatesRecord();
    RunLandTax([&](Dialog& d, LandTax&) {
        EXPECT_EQ(d.Caption(), "Edit Land Tax - (2024/0012) acting for Seller");
        Enter(d, kArrears, "99");
        // The typed 99 has already reached the calculated display before Cancel, so the working
        // state did change. The second run must therefore show 12.50 from the record, not the 99
        // left over from this one.
        EXPECT_EQ(d.Text(kArrearsShown), "99.00");
        d.Cancel();
    });
    EXPECT_EQ(RatesRecord(), rates);
    RunLandTax([&](Dialog& d, LandTax&) { EXPECT_EQ(d.Text(kArrears), "12.50"); });
}

TEST_F(LandTaxTest, TheCaptionNamesTheActingSide) {
    ASSERT_TRUE(office.AddAdjustFile());
    // The first element names std::pair so that the list's element type can be deduced; the bare
    // braces after it are converted to that type. The blank code gives an empty word, so that
    // caption ends in "for " with its trailing space.
    for (const auto& c : {std::pair{"B", "Both"}, {"P", "Buyer"}, {"V", "Seller"}, {" ", ""}}) {
        const char* code = c.first;
        const char* word = c.second;
        // Set before the dialog opens, because the caption is built for the side in force at that
        // time.
        office.doc->SetActingCode(code);
        RunLandTax([&](Dialog& d, LandTax&) {
            EXPECT_EQ(d.Caption(), CString("Edit Land Tax - (2024/0012) acting for ") + word) << code;
        });
    }
}

TEST_F(LandTaxTest, AnEmptiedCodeBoxStoresABlank) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"LTAXENQFEE", "20.00"}}));
    RunLandTax([&](Dialog& d, LandTax&) {
        EXPECT_EQ(d.Text(kEnquiryCode), "G");
        // Without a code the 20.00 fee carries no GST, so the GST box drops to 0.00 at once.
        EnterCode(d, kEnquiryCode, "");
        EXPECT_EQ(d.Text(kEnquiryGst), "0.00");
        d.Ok();
    });
    // One space, not an empty text, is what the record holds for a missing code.
    EXPECT_EQ(StoredText("LTAXENQC"), " ");
    EXPECT_DOUBLE_EQ(Stored("LTAXENQGST"), 0);
}

// Taxable value 412,220.00 on the whole lot: land tax 4,123 hundreds x 0.25 = 1,030.75, the
// improvement tax 112,220.00 x 0.14 % = 157.108 -> 157.11, the year's tax 1,187.86 exactly.
// Adjusted 31/12/2012: the seller 184 days, the buyer 181; the buyer's share
// 1,187.86 / 365 x 181 = 589.048 -> 589.05, the seller's 598.81. Nothing due on the notice, so
// the whole year counts as paid (1,187.86): the seller's balance 598.81 - 1,187.86 = -589.05,
// the buyer's 589.05. With the seller's enquiry fee 55.00 "I" (50.00 + 5.00) charged:
// RATEVBAL 589.05 - 55.00 = 534.05, RATEPBAL and RATEABAL -589.05, the seller's
// disbursements 50.00 and 5.00.
TEST_F(LandTaxTest, TheYearsTaxIsApportionedAndFoldedIntoTheTotals) {
    // VENQFEE charges the enquiry fee to the seller; it is what brings the 55.00 into RATEVBAL and
    // the 50.00 and 5.00 into the seller's disbursements.
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"VENQFEE", "T"}}));
    RunLandTax([&](Dialog& d, LandTax&) {
        Enter(d, kTaxableValue, "412220");
        Enter(d, kEnquiryFee, "55");
        EnterCode(d, kEnquiryCode, "I");
        EXPECT_EQ(d.Text(kLandTax), "1,030.75");
        EXPECT_EQ(d.Text(kMrit), "157.11");
        EXPECT_EQ(d.Text(kCurrentTax), "1,187.86");
        EXPECT_TRUE(d.Visible(kCurrentTax));
        EXPECT_EQ(d.Text(kSellerDays), "184 days");
        EXPECT_EQ(d.Text(kBuyerDays), "181 days");
        EXPECT_EQ(d.Text(kSellerShare), "598.81");
        EXPECT_EQ(d.Text(kBuyerShare), "589.05");
        EXPECT_EQ(d.Text(kPaid), "1,187.86");
        EXPECT_EQ(d.Text(kSellerBalance), "-589.05");
        EXPECT_EQ(d.Text(kBuyerBalance), "589.05");
        EXPECT_EQ(d.Text(kEnquiryFee), "50.00");
        EXPECT_EQ(d.Text(kEnquiryGst), "5.00");
        EXPECT_EQ(d.Text(kEnquiryCode), "G") << "the library's code";
        // Reads the state instead of the box, because rounding to 5 cents would turn 1,187.86 into
        // 1,187.85.
        EXPECT_DOUBLE_EQ(s.ltaxcur, 1030.75 + 157.11) << "no 5-cent rounding";
        d.wnd()->SaveScreenshot(ScreenshotPath("land_tax.png").c_str());
        d.Ok();
    });
    const std::pair<const char*, double> stored[] = {
        {"LTAXCUR", 1187.86},  {"LTAXVTOT", -589.05}, {"LTAXPTOT", 589.05},  {"RATEVBAL", 534.05},
        {"RATEPBAL", -589.05}, {"RATEABAL", -589.05}, {"DISBVBAL", 50.00},   {"DISBVGST", 5.00},
        {"DISBVBALF", 50.00},  {"DISBVGSTF", 5.00},   {"DISBPBAL", 0},       {"RATERBAL", 0}};
    for (const auto& [field, value] : stored) EXPECT_DOUBLE_EQ(Stored(field), value) << field;

    // Saved again without a change, every total stays.
    const std::string rates = RatesRecord();
    // The stored totals already include this dialog's amounts, so each save has to replace its
    // earlier share instead of adding to it. Adding again would, for example, take the seller's
    // disbursements from 50.00 to 100.00.
    RunLandTax([&](Dialog& d, LandTax&) { d.Ok(); });
    RunLandTax([&](Dialog& d, LandTax&) { d.Ok(); });
    EXPECT_EQ(RatesRecord(), rates);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(LandTaxTest, TheScaleIsAppliedOnlyWhenTheValueOrAnAreaChanges) {
    // The stored tax already matches the scale for this value, so the 800 typed next is a clear
    // departure from it.
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"TAXABLEVAL", "412220"}, {"LANDTAX", "1030.75"}}));
    RunLandTax([&](Dialog& d, LandTax&) {
        Enter(d, kLandTax, "800");
        Enter(d, kArrears, "20");
        EXPECT_EQ(d.Text(kLandTax), "800.00") << "a typed tax survives another change";
        // One dollar more is enough to run the scale again and overwrite the 800. The tax is still
        // 1,030.75 because part hundreds count as whole ones: 4,122.21 becomes 4,123.
        Enter(d, kTaxableValue, "412221");
        EXPECT_EQ(d.Text(kLandTax), "1,030.75") << "the scale's again";
        Enter(d, kTaxableValue, "300000");
        EXPECT_EQ(d.Text(kLandTax), "0.00") << "at the threshold";
        EXPECT_EQ(d.Text(kMrit), "0.00");

        // A quarter of the lot: 1,030.75 / 2,000 x 500 = 257.6875 and 157.11 / 4 = 39.2775.
        Enter(d, kTaxableValue, "412220");
        // Changing either area also runs the scale again, so both taxes are taken from the value
        // afresh and then reduced by area after over area before, not reduced twice.
        Enter(d, kAreaBefore, "2000");
        Enter(d, kAreaAfter, "500");
        // The state itself holds cents, not the raw quotient: 257.6875 is kept as 257.69 and
        // 39.2775 as 39.28.
        EXPECT_DOUBLE_EQ(s.landtax, 257.69);
        EXPECT_DOUBLE_EQ(s.mritax, 39.28);
        // No area before: the whole lot's amounts, nothing infinite.
        Enter(d, kAreaBefore, "0");
        EXPECT_DOUBLE_EQ(s.landtax, 1030.75);
        EXPECT_DOUBLE_EQ(s.mritax, 157.11);
        // The areas divide the taxes, and an infinite or undefined result would spread from there
        // into both sides' totals.
        EXPECT_TRUE(std::isfinite(s.ltaxvtot) && std::isfinite(s.ltaxptot));
        d.Ok();
    });
    // Saved with the area before still at 0, so the record keeps the zero as typed alongside the
    // whole lot's tax.
    EXPECT_DOUBLE_EQ(Stored("LANDTAX"), 1030.75);
    EXPECT_DOUBLE_EQ(Stored("B_TAXAREA"), 0);
}

TEST_F(LandTaxTest, AnAmountDueAboveTheYearsTaxIsAMultiOwnershipDifference) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunLandTax([&](Dialog& d, LandTax&) {
        EXPECT_FALSE(GetWindowLong(d.Item(kMrit), GWL_STYLE) & ES_READONLY) << "inside the metropolitan area";
        Enter(d, kLandTax, "1000");
        Enter(d, kMrit, "200");
        // The year's tax is 1,000 + 200 = 1,200. With 1,500 due, the paid amount stops at 0.00
        // instead of going to -300, and the excess of 300 appears as the difference.
        Enter(d, kAmountDue, "1500");
        EXPECT_EQ(d.Text(kPaid), "0.00");
        EXPECT_EQ(d.Text(kDifference), "300.00");
    });
}

TEST_F(LandTaxTest, MritIsReadOnlyOutsideTheMetropolitanArea) {
    // METROFLAG "T" marks the file as outside the area, despite how its name reads; the test above
    // does not set it and finds the box open for typing.
    ASSERT_TRUE(office.AddAdjustFile({}, {{"METROFLAG", "T"}}));
    RunLandTax([&](Dialog& d, LandTax&) {
        EXPECT_TRUE(GetWindowLong(d.Item(kMrit), GWL_STYLE) & ES_READONLY);
        // Only the acting side's held tick can be used, so a file for the seller leaves the
        // buyer's greyed.
        EXPECT_FALSE(d.Enabled(kBuyerHeld)) << "acting for the seller";
        EXPECT_TRUE(d.Enabled(kSellerHeld));
        EXPECT_FALSE(GetWindowLong(d.Item(kSellerHeldAmount), GWL_STYLE) & ES_READONLY);
    });
}

TEST_F(LandTaxTest, TheBuyersHeldTickWithoutAnAmountCreditsTheSellersShare) {
    // Acting for both makes the buyer's tick available, which acting for the seller would leave
    // disabled.
    office.doc->SetActingCode("B");
    ASSERT_TRUE(office.AddAdjustFile());
    RunLandTax([&](Dialog& d, LandTax&) {
        EXPECT_FALSE(d.Checked(kCredit));
        // No held amount is typed, so the tick alone has to switch the credit on.
        d.Check(kBuyerHeld);
        EXPECT_TRUE(d.Checked(kCredit));
    });
}

TEST_F(LandTaxTest, AnOwnerOccupyingAtThirtiethJuneHasNoCurrentTax) {
    ASSERT_TRUE(office.AddAdjustFile({}, {{"OWNER30JUO", "T"}}));
    RunLandTax([&](Dialog& d, LandTax&) {
        Enter(d, kLandTax, "1000");
        // The typed 1,000 does not count towards the current tax when OWNER30JUO is set, and with
        // nothing to apportion both shares show words instead of 0.00.
        EXPECT_DOUBLE_EQ(s.ltaxcur, 0);
        EXPECT_EQ(d.Text(kSellerShare), "Not Applic.");
        EXPECT_EQ(d.Text(kBuyerShare), "Not Applic.");
    });
}

TEST_F(LandTaxTest, ResetClearsTheValueAreasFlagsAndAmounts) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"LTAXENQFEE", "20.00"}}));
    RunLandTax([&](Dialog& d, LandTax&) {
        Enter(d, kTaxableValue, "412220");
        Enter(d, kAmountDue, "50");
        d.Click(kReset);
        EXPECT_EQ(d.Text(kTaxableValue), "0.00");
        // The area before goes back to 1.00, not 0.00 like the amounts, so the area ratio keeps a
        // usable divisor.
        EXPECT_EQ(d.Text(kAreaBefore), "1.00");
        EXPECT_EQ(d.Text(kAmountDue), "0.00");
        EXPECT_EQ(d.Text(kLandTax), "0.00");
        // The enquiry fee is outside what Reset clears, so the stored 20.00 remains.
        EXPECT_EQ(d.Text(kEnquiryFee), "20.00") << "kept";
    });
}

TEST_F(LandTaxTest, TheFolderRegistersTheLandTaxAndShireRatesCommands) {
    // Must run before the lookups, as the handlers checked below are the ones it installs.
    calc::InstallServices();
    EXPECT_EQ(shell::FindCommand(ID_LAND_TAX)->handler, &calc::RunLandTaxCommand);
    // Checks only that a handler is present, whereas the land tax command is matched to its exact
    // function.
    EXPECT_NE(shell::FindCommand(ID_SHIRE_RATES)->handler, nullptr);
}

}  // namespace
