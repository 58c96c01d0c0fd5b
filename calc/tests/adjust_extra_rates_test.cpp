// The extra rates sheet through its command on the adjustment office (rating year 1/07/2012 to
// 30/06/2013, adjusted 31/12/2012): the pages' checks, the amount due and already paid, the
// interim date against the rate increase, Reset, the page captions, and the save of the nine
// groups into the totals.
#include "calc/ui/adjust_extra_rates.h"

#include "adjust_test_support.h"
#include "core/settlement_doc.h"
#include "shell/handler_pattern.h"

namespace {

using namespace adjusttest;
using namespace calc::extra_rates;
using Sheet = CExtraRatesSheet;

// Runs the extra rates command under a script. A test puts a file in the office, queues the
// message boxes it expects, drives the sheet through the script, and then reads the stored fields
// or the calculation state.
class ExtraRatesTest : public AdjustTest {
protected:
    // Runs the command; the script sees the sheet and page `page` (made active first).
    void RunSheet(const std::function<void(Dialog& sheet, Dialog& page, Sheet&)>& script, int page = 0) {
        Run<Sheet>(&calc::RunExtraRatesCommand, [&](Dialog& d, Sheet& sheet) {
            // Page 0 is the one the sheet opens on, so only another page has to be made active
            // before its controls are used.
            if (page != 0) EXPECT_TRUE(sheet.SetActivePage(page));
            // The page gets its own wrapper on the sheet's driver: edits go through `p`, while OK
            // and Cancel belong to the sheet in `d`.
            Dialog p(&sheet.m_pages[size_t(page)], d.driver());
            script(d, p, sheet);
        });
    }
    // Moving the focus to another box is what sets off the page's check. After a refused date the
    // focus is back in the date box, which the callers test.
    static void Date(Dialog& p, int id, const char* text) { p.Type(id, text).Focus(kCurrent); }
};

TEST_F(ExtraRatesTest, TheInterimDateMustLieInThePeriodAndClearsTheIncrease) {
    ASSERT_TRUE(office.AddAdjustFile());
    // One box is queued for each refused date, before the sheet runs, because the sheet raises
    // them while the script is still working.
    ui.ExpectMessageBox("Interim Date must after 01/07/2012 and before 30/06/2013", IDOK);
    ui.ExpectMessageBox("Interim Date must after 01/07/2012 and before 30/06/2013", IDOK);
    RunSheet([&](Dialog& d, Dialog& p, Sheet&) {
        EXPECT_EQ(d.Caption(), "Extra Rates");
        EXPECT_EQ(p.Text(kCaption), "Edit Extra Rates - (2024/0012) acting for Seller");
        EXPECT_EQ(p.Text(kStart), "01/07/2012") << "the rating year";
        EXPECT_EQ(p.Text(kFinish), "30/06/2013");
        Enter(p, kIncrease, "5", kCurrent);
        // The day before the period and the day after it are refused. Its first and last days,
        // tried next, are accepted.
        for (const char* outside : {"30/06/2012", "01/07/2013"}) {
            Date(p, kInterimDate, outside);
            EXPECT_TRUE(p.Focused(kInterimDate)) << outside;
        }
        for (const char* end : {"01/07/2012", "30/06/2013"}) {
            Date(p, kInterimDate, end);
            EXPECT_EQ(p.Text(kInterimDate), end);
            // The 5 typed above can be cleared only in the first round; in the second the increase
            // is already 0 and must stay so.
            EXPECT_EQ(p.Text(kIncrease), " 0") << end << ": a date clears the increase";
        }
        Enter(p, kInterimAmount, "300", kCurrent);
        EXPECT_DOUBLE_EQ(s.extrcuri[0], 300);
        // No finish: no interim date at the next change, nor its amount.
        p.Focus(kFinish).SetText(kFinish, "").Focus(kCurrent);
        EXPECT_EQ(p.Text(kInterimDate), "");
        EXPECT_EQ(p.Text(kInterimAmount), "0.00");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(ExtraRatesTest, TheIncreaseIsAWholeNumberAndTheAmountDueIsCutToTheCharges) {
    // The acting code is set before the command runs, since the sheet decides from it which
    // controls to show.
    office.doc->SetActingCode("B");
    ASSERT_TRUE(office.AddAdjustFile());
    RunSheet([&](Dialog&, Dialog& p, Sheet&) {
        Enter(p, kIncrease, "3.5", kCurrent);
        EXPECT_EQ(p.Text(kIncrease), " 3");
        // Going back to 0 makes the second 3.5 a change again. Leaving the arrears then
        // recalculates, and the state must hold the 3 that is shown, not 3.5.
        Enter(p, kIncrease, "0", kCurrent);
        Enter(p, kIncrease, "3.5", kCurrent);
        Enter(p, kArrears, "0", kCurrent);
        EXPECT_DOUBLE_EQ(s.extrperc[0], 3) << "read back as shown";
        Enter(p, kIncrease, "0", kCurrent);
        EXPECT_FALSE(p.Visible(kAgentToPay)) << "acting for both";

        // The amount due is limited to current plus arrears, and the rest counts as paid: 1,000 +
        // 100 with 600 due leaves 500 paid, while 2,000 due is cut to 1,100. With a negative
        // charge the limit works the other way, so -500 becomes -200.
        const struct {
            const char *current, *arrears, *due, *wantDue, *wantPaid;
        } cases[] = {{"1000", "100", "2000", "1,100.00", "0.00"},
                     {"1000", "100", "600", "600.00", "500.00"},
                     {"-200", "0", "-500", "-200.00", "0.00"}};
        for (const auto& c : cases) {
            Enter(p, kCurrent, c.current, kPenalty);
            Enter(p, kArrears, c.arrears, kPenalty);
            // Entered last, because its limit comes from the two charges, which must already be
            // those of this case.
            Enter(p, kAmountDue, c.due, kPenalty);
            EXPECT_EQ(p.Text(kAmountDue), c.wantDue) << c.current << " " << c.due;
            EXPECT_EQ(p.Text(kPaid), c.wantPaid) << c.current << " " << c.due;
        }
        EXPECT_TRUE(p.Checked(kCredit)) << "set by the increase, kept";
        // The tick can be taken off by hand; holding for the buyer with no amount then puts it
        // back.
        p.Check(kCredit, false);
        EXPECT_FALSE(p.Checked(kCredit));
        p.Check(kBuyerHeld);
        EXPECT_TRUE(p.Checked(kCredit)) << "held without an amount";
    });
}

TEST_F(ExtraRatesTest, APayeeNeedsADescriptionAndTheFinishMayNotPrecedeTheStart) {
    ASSERT_TRUE(office.AddAdjustFile());
    // Queued in the order the script provokes them: first the missing description, then the finish
    // date.
    ui.ExpectMessageBox("Must specify a Description if Payable To is not blank", IDOK);
    ui.ExpectMessageBox("End Date must be after Start Date", IDOK);
    RunSheet([&](Dialog&, Dialog& p, Sheet&) {
        p.Focus(kDescription).Focus(kCurrent);
        EXPECT_TRUE(ui.MessageBoxes().empty()) << "both empty";
        // With a payee entered, leaving the empty description is refused and the focus returns to
        // it.
        p.Type(kPayableTo, "Drainage Board").Focus(kDescription).Focus(kCurrent);
        EXPECT_TRUE(p.Focused(kDescription));
        p.Type(kDescription, "Drainage levy").Focus(kCurrent);
        EXPECT_EQ(s.EXTRDESC[0], "Drainage levy");
        // The day before the start of 01/07/2012, so the finish precedes it by one day.
        Date(p, kFinish, "30/06/2012");
        EXPECT_TRUE(p.Focused(kFinish));
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(ExtraRatesTest, ResetKeepsTheFeeAndIncreaseAndRestoresTheYear) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunSheet([&](Dialog&, Dialog& p, Sheet&) {
        Enter(p, kEnquiryFee, "20", kCurrent);
        Enter(p, kIncrease, "4", kCurrent);
        p.Type(kPayableTo, "Shire").Focus(kCurrent);
        // A start inside the rating year passes the checks, so Reset has a changed date to put
        // back.
        Date(p, kStart, "01/01/2013");
        Enter(p, kCurrent, "500", kCurrent);
        p.Click(kReset);
        EXPECT_EQ(p.Text(kEnquiryFee), "20.00");
        EXPECT_EQ(p.Text(kIncrease), " 4");
        EXPECT_EQ(p.Text(kStart), "01/07/2012");
        EXPECT_EQ(p.Text(kCurrent), "0.00");
        EXPECT_EQ(p.Text(kPayableTo), "");
    });
}

TEST_F(ExtraRatesTest, ThePagesAreNamedByTheFirm) {
    ASSERT_TRUE(office.AddAdjustFile());
    // The expected captions come from the same firm code as the open document, so the test holds
    // for whichever firm the office is set up with.
    const std::array<CString, 9> captions = shell::ExtraRatesPageCaptions(office.doc->GetFirmCode(false));
    RunSheet([&](Dialog&, Dialog&, Sheet& sheet) {
        ASSERT_EQ(sheet.GetPageCount(), 9);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(sheet.GetPage(k)->GetCaption(), captions[size_t(k)]) << k;
        // The cast gives null for any other kind of navigator, and the assertion then leaves the
        // script before the pointer is used.
        auto* list = dynamic_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetListStyle(), 2);
        // This flag takes the Apply button off a Windows property sheet, leaving OK as the way to
        // save.
        EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
    });
    // The commercial-lease captions, as an installation that names the firm gets them.
    Sheet sheet(*office.doc);
    // This sheet is never run: the captions are set on the page objects, so they can be read
    // without a window.
    calc::NameExtraRatesPages(sheet, "ALPH");
    EXPECT_EQ(sheet.m_pages[0].GetCaption(), "Extra Rates 1");
    EXPECT_EQ(sheet.m_pages[8].GetCaption(), "Extra Rates 9");
    if (shell::FirmSelectsCommercialLeaseCaptions("ALPH")) GTEST_SKIP();
}

// Group 2 (page 3): 1,000.00 over the rating year, all due, adjusted 31/12/2012: the seller
// 1/07 to 31/12, 184 days, 1,000 / 365 x 184 = 504.11; the buyer 181 days, 495.89. Saved with
// nothing held: RATEVBAL -504.11, RATEPBAL -495.89; the groups never shown stay as stored.
TEST_F(ExtraRatesTest, TheSaveFoldsTheShownGroupIntoTheTotals) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunSheet(
        [&](Dialog& d, Dialog& p, Sheet&) {
            // The charge goes in before the amount due, which would otherwise be cut to a charge
            // of 0.
            Enter(p, kCurrent, "1000", kPenalty);
            Enter(p, kAmountDue, "1000", kPenalty);
            EXPECT_EQ(p.Text(kSellerDays), "184 days");
            EXPECT_EQ(p.Text(kBuyerDays), "181 days");
            EXPECT_EQ(p.Text(kSellerCurrent), "504.11");
            EXPECT_EQ(p.Text(kBuyerCurrent), "495.89");
            EXPECT_EQ(p.Text(kSellerBalance), "504.11");
            EXPECT_EQ(p.Text(kBuyerBalance), "495.89");
            EXPECT_EQ(p.Text(kAdjustedAsAt1), "Adjusted as at 31/12/2012");
            d.wnd()->SaveScreenshot(ScreenshotPath("extra_rates.png").c_str());
            d.Ok();
        },
        2);
    // The first entry spells out its type so that the bare braces after it can be read as pairs of
    // the same type.
    for (const auto& [field, value] : {std::pair{"EXT2VTOT", 504.11},
                                       {"EXT2PTOT", 495.89},
                                       {"RATEVBAL", -504.11},
                                       {"RATEPBAL", -495.89},
                                       {"EXT2CUR", 1000.0}})
        EXPECT_NEAR(Stored(field), value, 1e-9) << field;
    EXPECT_NEAR(Stored("RATEABAL"), -Stored("EXT2ATOT"), 1e-9);
    // The sheet opens on page 0 and the script moves to page 2, so page 1 is passed over and the
    // save must leave its dates blank.
    EXPECT_EQ(StoredText("EXT1DAT1").Trim(), "") << "a page never shown";

    const std::string rates = RatesRecord();
    // Two further saves with nothing changed must leave the record as it is. Adding the group
    // again each time would take RATEVBAL from -504.11 to -1,008.22 at the first of them.
    RunSheet([&](Dialog& d, Dialog&, Sheet&) { d.Ok(); }, 2);
    RunSheet([&](Dialog& d, Dialog&, Sheet&) { d.Ok(); }, 2);
    EXPECT_EQ(RatesRecord(), rates);
    RunSheet(
        [&](Dialog& d, Dialog& p, Sheet&) {
            Enter(p, kCurrent, "9000", kPenalty);
            d.Cancel();
        },
        2);
    EXPECT_EQ(RatesRecord(), rates);
    // Cancel leaves the record alone, but the typed 9,000 stays in the calculation state in
    // memory.
    EXPECT_NEAR(CalcState().EXTRCUR[2], 9000.0, 1e-9) << "Cancel runs no page's Reset";
    EXPECT_TRUE(boxes.Texts().empty());
}

// "Charge Enquiry Fees" for the buyer (PENQFEE) with the amount asked before settlement: a fee
// of 20.00 "G" (2.00 GST) goes into the buyer's disbursements, his balance and RATERBAL.
TEST_F(ExtraRatesTest, TheBuyersEnquiryFeeIsChargedByTheOpeningFlag) {
    ASSERT_TRUE(office.AddAdjustFile({}, {{"COSTSDISB", "T"}}, {{"PENQFEE", "T"}, {"STAMPASK", "T"}}));
    RunSheet([&](Dialog& d, Dialog& p, Sheet&) {
        // The code is entered first, so that leaving the fee works out the GST at once: 10% of
        // 20.00 is 2.00.
        EnterCode(p, kEnquiryCode, "G", kCurrent);
        Enter(p, kEnquiryFee, "20", kCurrent);
        EXPECT_EQ(p.Text(kEnquiryGst), "2.00");
        d.Ok();
    });
    // The fee and its GST are kept in separate fields, and the seller's disbursements stay at 0.
    for (const auto& [field, value] : {std::pair{"DISBPBAL", 20.0},
                                       {"DISBPBALF", 20.0},
                                       {"DISBPGST", 2.0},
                                       {"DISBPGSTF", 2.0},
                                       {"DISBVBAL", 0.0},
                                       {"EXTRENQFEE", 20.0}})
        EXPECT_NEAR(Stored(field), value, 1e-9) << field;
    // The buyer's balance falls by his rates share plus 22.00, the fee with its GST; the amount
    // asked of him rises by the same sum.
    EXPECT_NEAR(Stored("RATEPBAL"), -Stored("EXTRPTOT") - 22.0, 1e-9);
    EXPECT_NEAR(Stored("RATERBAL"), Stored("EXTRPTOT") + 22.0, 1e-9);
}

}  // namespace
