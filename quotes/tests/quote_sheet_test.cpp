// The quote details sheet and its client page as a user works them: the user lists, the name
// tidying, the quote date check, the agent and referrer lookups, "Gen. Quote" and "Edit"
// from the sheet's buttons, and the apply command that saves nothing.
#include "quotes/tests/support/quote_office.h"
#include "quotes/ui/quote_details_sheet.h"

#include "controls/date_completion.h"
#include "core/table_catalog.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/pdf/tests/pdf_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace quotes;
using mfc::testing::Dialog;
using quotestest::QuoteOffice;

// Each test hands RunSheet a script, which runs while the real sheet is open in its modal loop.
// The driver works the controls, q.boxes collects the messages the document shows, and launched
// collects the programs that would have been started. Values the sheet needs before its windows
// exist go into the prepare function.
class QuoteSheet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(q.ready);
        // TEMP2 and AUDIT* are there to be left out of the lists; OLD is inactive and may appear
        // only as the owner a quote already has.
        for (const char* user : {"MARY", "JB", "TEMP2", "AUDIT*"}) q.AddUser(user);
        q.AddUser("OLD", true);
        q.Add(kCompanyTable, {{"CODE", "RE1"}, {"NAME", "HARCOURTS, peter"}, {"TEL", "9321 0000"}, {"CLASS", "R"}});
        q.Add(36, {{"NAMECODE", "RF1"}, {"NAME", "BLOGGS, joe"}, {"TELHOME", "9444 1111"}});
    }
    void RunSheet(const std::function<void(Dialog&, Dialog&, CQuoteDetailsSheet&)>& script,
                  const std::function<void(CQuoteDetailsSheet&)>& prepare = {}) {
        // Registered before DoModal, which does not return until the sheet closes. The script
        // therefore runs inside that call.
        ui.OnDialog<CQuoteDetailsSheet>([&](Dialog& d, CQuoteDetailsSheet& sheet) {
            Dialog page(&sheet.m_client, ui);
            script(d, page, sheet);
            // A script that leaves the sheet open would keep DoModal from returning, so it is
            // cancelled here.
            if (d.IsOpen()) d.Cancel();
        });
        CQuoteDetailsSheet sheet(*q.doc);
        sheet.m_client.m_fileOwner = "OLD";
        sheet.m_client.m_quotedBy = "MARY";
        sheet.m_client.m_quoteDate = "16/03/2026";
        sheet.m_client.m_quoteNumber = "17";
        sheet.m_values.QuoteNumberText = "17";
        // Runs after the common values are set, so a test can replace them, and before the windows
        // are created, so the pages show what it sets.
        if (prepare) prepare(sheet);
        sheet.DoModal();
    }
    QuoteOffice q;
    mfc::testing::UiDriver ui;
    // Declared before the recorder, whose callback writes into it; members are destroyed in
    // reverse order, so the list outlives the callback.
    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder recorder{[this](const win::LaunchRequest& r) {
        launched.push_back(r);
        // Reports success to the caller, with the request just noted.
        return true;
    }};
};

TEST_F(QuoteSheet, TheClientPageListsUsersAndTidiesNames) {
    RunSheet([&](Dialog& d, Dialog& page, CQuoteDetailsSheet&) {
        EXPECT_EQ(d.Caption(), "Quote Details");
        for (int list : {kIdcFileOwner, kIdcQuotedBy}) {
            for (int i = 0; i < page.ItemCount(list); ++i) {
                CString item;
                static_cast<CComboBox*>(CWnd::FromHandle(page.Item(list)))->GetLBText(i, item);
                EXPECT_NE(item, "TEMP2");
                EXPECT_NE(item, "AUDIT*");
            }
        }
        // The file owner list has one entry more because the quote's owner is inactive: he is
        // added with the marker so that the stored choice can still be shown. The other list has
        // an active user chosen and needs no extra entry.
        EXPECT_EQ(page.ItemCount(kIdcFileOwner), 3);  // JB, MARY, OLD (InActive)
        EXPECT_EQ(page.Text(kIdcFileOwner), "OLD (InActive)");
        EXPECT_EQ(page.ItemCount(kIdcQuotedBy), 2);
        EXPECT_EQ(page.Text(kIdcQuotedBy), "MARY");
        // Tidying happens when the box loses the focus, so the script moves to the next box before
        // reading the name.
        page.Type(kIdcName, "smith, john").Focus(kIdcGreeting);
        EXPECT_EQ(page.Text(kIdcName), "SMITH, John");
        page.Check(kIdcIsCompany);
        EXPECT_EQ(page.Text(kIdcNameLabel), "Company Name");
        page.Type(kIdcName, "acme holdings").Focus(kIdcGreeting);
        // With the company box ticked each word gets a capital; the surname before a comma is put
        // in capitals for persons only.
        EXPECT_EQ(page.Text(kIdcName), "Acme Holdings");
        page.Type(kIdcGreeting, "john").Focus(kIdcSendName);
        EXPECT_EQ(page.Text(kIdcGreeting), "John");
    });
}

TEST_F(QuoteSheet, AnImpossibleQuoteDateKeepsThePage) {
    RunSheet([&](Dialog&, Dialog& page, CQuoteDetailsSheet& sheet) {
        // Typed into the box, which still has the focus when the page is to be left.
        ui.ExpectMessageBox(datebox::kNotValidDateMessage, IDOK);
        page.Type(kIdcQuoteDate, "31/02/2026");
        // The refused change leaves the client page active, puts the last good date back and
        // returns the focus to the box.
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(page.Text(kIdcQuoteDate), "16/03/2026");
        EXPECT_EQ(page.FocusedId(), kIdcQuoteDate);
        page.Type(kIdcQuoteDate, "01/03/2026");
        EXPECT_TRUE(sheet.SetActivePage(1));
        // Leaving the page is what carries the date into the sheet's shared values, where the
        // other pages can read it.
        EXPECT_EQ(sheet.m_values.QuoteDateText, "01/03/2026");
        // Still one box: the good date brought up no second message.
        EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    });
    EXPECT_EQ(q.boxes.Texts(), (std::vector<CString>{"Invalid date"}));
}

TEST_F(QuoteSheet, TheLookupsShowTheNameAndTelephone) {
    RunSheet([&](Dialog&, Dialog& page, CQuoteDetailsSheet&) {
        // "BLOGGS, joe" is turned round and capitalised for display. The code was set before the
        // page existed, so no box had to be left for the lookup.
        EXPECT_EQ(page.Text(kIdcReferrerName), "Joe Bloggs") << "looked up when the page shows";
        EXPECT_EQ(page.Text(kIdcAgentName), "Peter Harcourts");
    }, [](CQuoteDetailsSheet& sheet) {
        sheet.m_client.m_referrerCode = "RF1";
        sheet.m_client.m_agentCode = "RE1";
    });
    RunSheet([&](Dialog&, Dialog& page, CQuoteDetailsSheet&) {
        // A text no lookup would give, so that an unknown code can be seen to leave the name as it
        // was and not clear it.
        page.SetText(kIdcAgentName, "as before");
        page.Type(kIdcAgentCode, "NOPE").Focus(kIdcReferrerCode);
        EXPECT_EQ(page.Text(kIdcAgentName), "as before");
        page.Type(kIdcAgentCode, "RE1").Focus(kIdcReferrerCode);
        EXPECT_EQ(page.Text(kIdcAgentName), "Peter Harcourts");
        EXPECT_EQ(page.Text(kIdcAgentTel), "9321 0000");
        page.Type(kIdcReferrerCode, "RF1").Focus(kIdcComments);
        EXPECT_EQ(page.Text(kIdcReferrerName), "Joe Bloggs");
        EXPECT_EQ(page.Text(kIdcReferrerTel), "9444 1111");
    });
}

TEST_F(QuoteSheet, TheButtonsRunTheDocumentCommandsAndApplySavesNothing) {
    RunSheet([&](Dialog& d, Dialog& page, CQuoteDetailsSheet& sheet) {
        for (int id : {kIdcGenQuote, kIdcSheetPrint, kIdcEditQuote, kIdcQuotePdfs, IDOK, IDCANCEL})
            EXPECT_TRUE(d.Exists(id)) << id;
        EXPECT_EQ(d.Text(kIdcGenQuote), "Gen. Quote");
        EXPECT_EQ(d.Text(kIdcQuotePdfs), "PDF's");
        d.Click(kIdcGenQuote);
        // The first click came before any template code was set and stopped with the message about
        // the document name. With a code in place, "Edit" gets as far as looking for the saved
        // quote.
        sheet.m_values.QuoteTemplateCode = "QUO";
        d.Click(kIdcEditQuote);
        d.Click(kIdcQuotePdfs);
        page.Type(kIdcName, "brown, ann");
        // Sent straight to the sheet as a command, so the focus stays in the name box.
        sheet.SendMessage(WM_COMMAND, kIdApplyNow, 0);
        // The command does take the typed text into the page's member, but the name is not tidied
        // because its box was never left.
        EXPECT_EQ(sheet.m_client.m_name, "brown, ann");
    });
    EXPECT_EQ(q.boxes.Texts(), (std::vector<CString>{"Name of the quote document has not been setup\n",
                                                     "There is no saved quote", "There is no saved PDF quote"}));
    // No record was added, and none of the commands got as far as starting a program.
    EXPECT_EQ(q.Count(kQuotesTable), 0);
    EXPECT_TRUE(launched.empty());
}

TEST_F(QuoteSheet, TheSellerPageEstimatesWhenAnAmountIsLeft) {
    std::vector<CString> asked;
    RunSheet([&](Dialog&, Dialog&, CQuoteDetailsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog seller(&sheet.m_seller, ui);
        EXPECT_FALSE(seller.Visible(kIdcEnquiryFee));
        EXPECT_FALSE(seller.Enabled(kIdcEnquiryGst));
        seller.Type(kIdcSalePrice, "500000").Focus(kIdcSaleGst);
        // The price makes the page ask for its fee from one scale table. The replaced lookup notes
        // each request, so the list shows when a rescale took place.
        EXPECT_EQ(asked, std::vector<CString>{"SettVSe5"});
        EXPECT_EQ(seller.Text(kIdcSalePrice), "500,000.00");
        EXPECT_EQ(seller.Text(kIdcScaledFee), "1,000.00");
        EXPECT_EQ(seller.Text(kIdcScaleWithGst), "1,100.00");
        EXPECT_EQ(seller.Text(kIdcSettFee), "1,000.00");
        EXPECT_EQ(seller.Text(kIdcSettGst), "100.00");
        EXPECT_EQ(seller.Text(kIdcTotalSettFee), "1,100.00");
        EXPECT_EQ(seller.Text(kIdcCosts), "1,100.00");
        // The scaled fee 1,000.00 plus a tenth GST is 1,100.00, and 500,000.00 less those costs
        // leaves 498,900.00.
        EXPECT_EQ(seller.Text(kIdcProceeds), "498,900.00");
        // A line's GST box leaves the page as it is; its amount runs the estimate.
        seller.Type(kSellerLineIds[kPostage][1], "I").Focus(kSellerLineIds[kPostage][2]);
        // The amount is put in while the focus is in the GST box, so the box left is the GST one:
        // the amount gets its two decimals, but the petties are not added up.
        seller.SetText(kSellerLineIds[kPostage][0], "11").Focus(kIdcRego);
        EXPECT_EQ(seller.Text(kSellerLineIds[kPostage][0]), "11.00");
        EXPECT_EQ(seller.Text(kIdcPetties), "0.00") << "not estimated";
        seller.Focus(kSellerLineIds[kPostage][0]).Focus(kIdcRego);
        EXPECT_EQ(seller.Text(kSellerLineIds[kPostage][0]), "10.00");
        EXPECT_EQ(seller.Text(kSellerLineIds[kPostage][1]), "G");
        EXPECT_EQ(seller.Text(kSellerLineIds[kPostage][2]), "1.00");
        EXPECT_EQ(seller.Text(kIdcPetties), "10.00");
        EXPECT_EQ(seller.Text(kIdcRego), "0.00");
        // A change in a line adds up again without asking the scale table.
        EXPECT_EQ(asked.size(), 1u);
        // Selling Business clears the other ticks and rescales.
        seller.Click(kIdcStrata).Click(kIdcBusiness);
        EXPECT_FALSE(seller.Checked(kIdcStrata));
        EXPECT_EQ(asked.back(), "settVse2B");
        ASSERT_TRUE(sheet.SetActivePage(0));
        // Leaving the seller page fills its merge names, which could not be seen while the page
        // was still active.
        EXPECT_NE(sheet.m_values.sellerMerge.names.Find("QUOTE__VPROPADD"), -1);
    }, [&](CQuoteDetailsSheet& sheet) {
        sheet.m_values.QuoteDateText = "01/03/2026";
        sheet.m_seller.m_scale = [&](const CString& table, double) {
            asked.push_back(table);
            return table == "SettVSe5" ? 1000.0 : 2000.0;
        };
    });
}

TEST_F(QuoteSheet, TheBuyerPageChecksBusinessAndItsAqwestGstRunsTheEstimate) {
    // Counts the calls of the replaced duty function, and so the full estimates that work out the
    // duty again.
    int durations = 0;
    RunSheet([&](Dialog&, Dialog&, CQuoteDetailsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog buyer(&sheet.m_buyer, ui);
        EXPECT_FALSE(buyer.Visible(kIdcBuyerVacant));
        EXPECT_EQ(buyer.ItemCount(kIdcUsage), 9);
        buyer.Type(kIdcPurchPrice, "450000").Focus(kIdcPurchGst);
        EXPECT_EQ(buyer.Text(kIdcPurchPrice), "450,000.00");
        EXPECT_EQ(buyer.Text(kIdcStampDuty), "1,000.00");
        // The transfer fee comes from table SettTra4, for which the replaced scale gives 190;
        // other tables give 1000.
        EXPECT_EQ(buyer.Text(kIdcTransfer), "190.00");
        EXPECT_EQ(buyer.Text(kIdcDutyLabel), "General Rate");
        EXPECT_EQ(durations, 1);
        // The shire line's GST box runs nothing; Aqwest's does.
        const auto& shire = kBuyerLineIds[kShireEnquiry];
        const auto& aqwest = kBuyerLineIds[kAqwest];
        buyer.Focus(shire[2]);
        // The text is set from the shire GST box, whose leaving formats the amount and no more.
        // Moving in and out of the Aqwest GST box then brings the 22.00 into the petties.
        buyer.SetText(shire[0], "22").Focus(kIdcOther);
        EXPECT_EQ(buyer.Text(shire[0]), "22.00");
        EXPECT_EQ(buyer.Text(kIdcBuyerPetties), "0.00") << "not estimated";
        buyer.Focus(aqwest[2]).Focus(kIdcOther);
        EXPECT_EQ(buyer.Text(kIdcBuyerPetties), "22.00");
        // Business without business settlements: the message, the focus back, the choice kept.
        buyer.Focus(kIdcUsage).Select(kIdcUsage, 8).Focus(kIdcPurchGst);
        EXPECT_EQ(buyer.FocusedId(), kIdcUsage);
        EXPECT_EQ(buyer.CurSel(kIdcUsage), 8);
        // Still 1 after the Aqwest box as well, so its estimate added up the lines without working
        // out the duty again.
        EXPECT_EQ(durations, 1) << "the estimate did not run";
        EXPECT_EQ(q.boxes.Texts(), std::vector<CString>{kBusinessNotEnabledMessage});
        // With business settlements enabled the choice is taken.
        q.doc->UserRights.UserConfiguration |= 0x4;
        buyer.Focus(kIdcPurchGst);
        EXPECT_EQ(durations, 2);
        EXPECT_EQ(q.boxes.Texts().size(), 1u);
    }, [&](CQuoteDetailsSheet& sheet) {
        sheet.m_values.QuoteDateText = "01/03/2026";
        sheet.m_buyer.m_scale = [](const CString& table, double) { return table == "SettTra4" ? 190.0 : 1000.0; };
        // Answers through its pointers: a duty of 1000 and kind 0, which the page shows as
        // "General Rate".
        sheet.m_buyer.m_duty = [&](int64_t, char, double*, double*, double*, double* duty, int* kind, double*, int, int,
                                   double, double, double, double, int) {
            ++durations;
            *duty = 1000;
            *kind = 0;
        };
    });
}

// The scaled fee, costs and balance boxes are results: leaving one estimates nothing again (a
// costs box put in by hand keeps its amount), while leaving "Price" still does.
TEST_F(QuoteSheet, TheBuyersResultBoxesRunNoEstimate) {
    int durations = 0;
    RunSheet([&](Dialog&, Dialog&, CQuoteDetailsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog buyer(&sheet.m_buyer, ui);
        buyer.Type(kIdcPurchPrice, "450000").Focus(kIdcPurchGst);
        ASSERT_EQ(durations, 1);
        const CString estimated = buyer.Text(kIdcBuyerCosts);
        // The box is overwritten with 1 below, so the test would prove nothing if the estimate had
        // given the same text.
        ASSERT_NE(estimated, "1.00");
        // The first twelve lines' GST boxes run nothing: from one of them the loop starts.
        const int shireGst = kBuyerLineIds[kShireEnquiry][2];
        // Setting the costs from a box that runs an estimate on leaving would have them replaced
        // at the first step of the loop.
        buyer.Focus(shireGst);
        buyer.SetText(kIdcBuyerCosts, "1");
        // Read back from the box, so that the comparisons use the text exactly as the control
        // holds it.
        const CString typed = buyer.Text(kIdcBuyerCosts);
        // Each box is left for the next one.
        for (int id : {kIdcBuyerScaledFee, kIdcBuyerScaleWithGst, kIdcBuyerCosts, kIdcBalance, kIdcBuyerTotalDb,
                       kIdcBuyerTotalCr, kIdcBuyerPrice}) {
            // Moving to one box leaves the one before it, so the last step enters "Price" without
            // leaving it. That happens after the loop, where the estimate puts the costs back.
            buyer.Focus(id);
            EXPECT_EQ(buyer.Text(kIdcBuyerCosts), typed) << id;
        }
        buyer.Focus(shireGst);
        EXPECT_EQ(buyer.Text(kIdcBuyerCosts), estimated);
        EXPECT_EQ(durations, 1) << "no rescale";
    }, [&](CQuoteDetailsSheet& sheet) {
        sheet.m_values.QuoteDateText = "01/03/2026";
        sheet.m_buyer.m_scale = [](const CString& table, double) { return table == "SettTra4" ? 190.0 : 1000.0; };
        sheet.m_buyer.m_duty = [&](int64_t, char, double*, double*, double*, double* duty, int* kind, double*, int, int,
                                   double, double, double, double, int) {
            ++durations;
            *duty = 1000;
            *kind = 0;
        };
    });
}

TEST_F(QuoteSheet, PrintListsThePartsInformationRequiredAsksFor) {
    // Each print renders to the same stamped name: the clock stands still.
    const std::string pdf = "T:\\scratch\\QuoteDetails_20260316093000.pdf";
    // The prints share one file name, so each must be turned into text and kept here before the
    // next one replaces it.
    std::map<int, std::string> printed;
    RunSheet([&](Dialog& d, Dialog& page, CQuoteDetailsSheet& sheet) {
        page.Type(kIdcName, "GREEN, Al");
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog seller(&sheet.m_seller, ui);
        seller.Type(kIdcSellerDiscount, "12.5").Focus(kIdcSettFee);
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog buyer(&sheet.m_buyer, ui);
        buyer.Type(kIdcBuyerAddress, "4 Hay St").Focus(kIdcPurchPrice);
        // The seller's and buyer's entries are made on their own pages first; the choice of parts
        // to print is on the client page.
        ASSERT_TRUE(sheet.SetActivePage(0));
        for (int mode : {0, 1, 2}) {
            page.Select(kIdcMode, mode);
            d.Click(kIdcSheetPrint);
            // The dash sends the text to standard output, and error output is joined to it so that
            // a failed conversion shows up in the test's message.
            printed[mode] = pdftest::run("pdftotext -layout '" + win::toNativePath(pdf) + "' - 2>&1");
        }
        // With no status chosen the print has to fall back to Pending. The mode is still 2 from
        // the last pass of the loop.
        static_cast<CComboBox*>(CWnd::FromHandle(page.Item(kIdcQuoteStatus)))->SetCurSel(-1);
        d.Click(kIdcSheetPrint);
        printed[3] = pdftest::run("pdftotext -layout '" + win::toNativePath(pdf) + "' - 2>&1");
    });
    auto has = [&](int mode, const char* text) { return printed[mode].find(text) != std::string::npos; };
    EXPECT_TRUE(has(0, "Quote Number 17")) << printed[0];
    EXPECT_TRUE(has(0, "Quoted By: MARY"));
    EXPECT_TRUE(has(0, "Seller Information"));
    EXPECT_FALSE(has(0, "Buyer Information"));
    EXPECT_TRUE(has(0, "Discount On Sett Fee: 12.50%"));
    EXPECT_TRUE(has(1, "Buyer Information"));
    EXPECT_FALSE(has(1, "Seller Information"));
    EXPECT_TRUE(has(1, "Clause 43"));
    EXPECT_TRUE(has(2, "Seller Information") && has(2, "Buyer Information"));
    // When both parts are printed the seller's comes first.
    EXPECT_LT(printed[2].find("Seller Information"), printed[2].find("Buyer Information"));
    EXPECT_TRUE(has(2, "Total Disbursments"));
    EXPECT_TRUE(has(3, "Pending"));
}

TEST_F(QuoteSheet, AStoredQuotePrintsItsSellerAndBuyerPagesBeforeTheyAreOpened) {
    const std::string pdf = "T:\\scratch\\QuoteDetails_20260316093000.pdf";
    std::string printed;
    RunSheet([&](Dialog& d, Dialog& page, CQuoteDetailsSheet& sheet) {
        // A property sheet creates a page's window when the page is first shown, so this one has
        // none yet. The print has to take its values from what LoadQuote stored in the pages, not
        // from their controls.
        EXPECT_EQ(sheet.m_seller.GetSafeHwnd(), nullptr);
        page.Select(kIdcMode, 2);
        d.Click(kIdcSheetPrint);
        printed = pdftest::run("pdftotext -layout '" + win::toNativePath(pdf) + "' - 2>&1");
    }, [](CQuoteDetailsSheet& sheet) {
        LoadedQuote stored;
        stored.values.vPropAdd = "9 Stored St";
        stored.values.vVacant = true;
        stored.values.vDiscount = "7.50";
        stored.values.pPropAdd = "4 Stored Rd";
        stored.values.nominee = true;
        // The scaled fee is kept beside the record's values in the loaded quote, so it needs its
        // own check that it reaches the print.
        stored.vScaledFee = "880.00";
        // Loaded before DoModal, so the pages hold the quote before any of their windows exist.
        sheet.LoadQuote(stored);
    });
    // The expected texts are the printed forms: a set flag reads Yes and the discount "7.50" gets
    // its percent sign.
    for (const char* text : {"9 Stored St", "Selling Vacant Block: Yes", "Discount On Sett Fee: 7.50%",
                             "Scaled Fee exGST: 880.00", "4 Stored Rd", "Nominee Yes"})
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
}

}  // namespace
