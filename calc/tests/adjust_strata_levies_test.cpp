// The strata levies dialog through its command on the adjustment office, with a company table
// of its own: the levy and the insurance premium shared by days worked out by hand, the two
// modes' boxes, the entitlement and finish-date checks, the company's lines and offered fee,
// the two places of the enquiry fee, and the save of the totals.
#include "calc/ui/adjust_strata_levies.h"

#include "adjust_test_support.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

namespace {

using namespace adjusttest;
using namespace calc::strata_levies;
using Strata = CPropertiesCalcStrataLevies;

constexpr int kCompanyTable = 0;
constexpr int kCompanyCodeIndexRow = 1;

class StrataLeviesTest : public AdjustTest {
protected:
    void RunStrata(const std::function<void(Dialog&, Strata&)>& script) {
        Run<Strata>(&calc::RunStrataLeviesCommand, script);
    }
    // The company table with its code index and the records given; the last one is marked
    // deleted when `lastDeleted`.
    bool MakeCompanies(const std::vector<calctest::Values>& records, bool lastDeleted = false) {
        coretest::OfficeFixture& o = office.office;
        if (!o.MakeCatalogTable(kCompanyTable, {{"CODE", 'C', 6},
                                                {"CLASS", 'C', 1},
                                                {"NAME", 'C', 40},
                                                {"ADD1", 'C', 40},
                                                {"ADD2", 'C', 40},
                                                {"TEL", 'C', 20},
                                                {"FAX", 'C', 20},
                                                {"NUMBER", 'N', 12, 2},
                                                {"TAXCODE", 'C', 1}}))
            return false;
        const IndexCatalogEntry& entry = IndexCatalog[kCompanyCodeIndexRow];
        DATA4* t = d4open(o.Builder(), o.dataDir + entry.tableFile);
        if (!t) return false;
        TAG4INFO tags[] = {{entry.tagName, entry.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        bool ok = i4create(t, o.dataDir + entry.indexFile, tags) != nullptr;
        for (const auto& values : records) {
            ok = ok && d4appendStart(t, 0) == 0;
            d4blank(t);
            for (const auto& [name, text] : values) {
                FIELD4* f = d4field(t, name);
                ok = ok && f;
                if (f) f4assign(f, text);
            }
            ok = ok && d4append(t) == 0;
        }
        if (lastDeleted) d4delete(t);
        d4close(t);
        error4set(o.Builder(), 0);
        return ok;
    }
    static void Date(Dialog& d, int id, const char* text, int next = kCurrent) { d.Type(id, text).Focus(next); }
};

// 400.00 over 1/07/2023 to 30/09/2023 (92 days), adjusted 15/08/2023: the seller 1/07 to
// 15/08 inclusive, 46 days, 200.00; the buyer 16/08 to 30/09, 46 days, 200.00. All 400.00 is
// due, nothing paid: the seller's balance is his 200.00 share. Saved with nothing held:
// RATEVBAL -200.00 and RATEPBAL -200.00.
TEST_F(StrataLeviesTest, ALevyIsSharedByDaysAndTheSellerOwesHisShare) {
    ASSERT_TRUE(MakeCompanies({}));
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"ADJUSTDATE", "20230815"}}));
    RunStrata([&](Dialog& d, Strata&) {
        EXPECT_EQ(d.Caption(), "Edit Strata Levies - (2024/0012) acting for Seller");
        EXPECT_EQ(d.Text(kEnquiryLabel), "Enquiry Fee (Held In Trust)");
        EXPECT_EQ(d.Text(kCurrentLabel), "Current Levy");
        EXPECT_FALSE(d.Visible(kTotalLabel));
        EXPECT_EQ(d.Text(kChargeTo), "Buyer") << "a blank payer is the buyer";
        Date(d, kStart, "01/07/2023");
        Date(d, kFinish, "30/09/2023");
        Enter(d, kCurrent, "400");
        Enter(d, kAmountDue, "400");
        EXPECT_EQ(d.Text(kSellerDays), " 46 days");
        EXPECT_EQ(d.Text(kBuyerDays), " 46 days");
        EXPECT_EQ(d.Text(kSellerShare), "200.00");
        EXPECT_EQ(d.Text(kBuyerShare), "200.00");
        EXPECT_EQ(d.Text(kPaid), "0.00");
        EXPECT_EQ(d.Text(kSellerBalance), "200.00");
        EXPECT_EQ(d.Text(kAdjustedAsAt), "Adjusted as at 15/08/2023");
        d.wnd()->SaveScreenshot(ScreenshotPath("strata_levies.png").c_str());
        d.Ok();
    });
    for (const auto& [field, value] : {std::pair{"STRAVTOT", 200.0},
                                       {"STRAPTOT", 200.0},
                                       {"RATEVBAL", -200.0},
                                       {"RATEPBAL", -200.0},
                                       {"HELDVTOT", 0.0},
                                       {"DISBPBAL", 0.0}})
        EXPECT_DOUBLE_EQ(Stored(field), value) << field;
    EXPECT_DOUBLE_EQ(Stored("RATEABAL"), -Stored("STRAATOT"));

    // Saved again without a change, every total stays; Cancel writes nothing.
    const std::string rates = RatesRecord();
    RunStrata([&](Dialog& d, Strata&) { d.Ok(); });
    RunStrata([&](Dialog& d, Strata&) { d.Ok(); });
    EXPECT_EQ(RatesRecord(), rates);
    RunStrata([&](Dialog& d, Strata&) {
        Enter(d, kCurrent, "900");
        d.Cancel();
    });
    EXPECT_EQ(RatesRecord(), rates);
    EXPECT_TRUE(boxes.Texts().empty());
}

// Premium 1,000.00, entitlement 10 of 100: the lot's part 100.00, all of it paid (the seller
// paid the premium). Over the same 46 and 46 days each side bears 50.00; the seller gets back
// the buyer's 50.00. "Exclude End Date" takes one day from the seller: 45 and 46 of 91 days,
// 100 / 91 x 45 = 49.45 and 50.55.
TEST_F(StrataLeviesTest, InsuranceIsTheLotsShareOfThePremiumPaidByTheSeller) {
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"ADJUSTDATE", "20230815"}}));
    RunStrata([&](Dialog& d, Strata&) {
        Enter(d, kArrearsOrLot, "30");
        Enter(d, kPenaltyOrTotal, "5");
        Enter(d, kAmountDue, "20");
        d.Check(kCreditOrExclude);
        EXPECT_EQ(d.Text(kAmountDue), "20.00");
        d.Check(kInsurance);
        EXPECT_EQ(d.Text(kCurrentLabel), "Current Insurance Premium");
        EXPECT_EQ(d.Text(kArrearsLabel), "Unit Entilement of Strata Lot");
        EXPECT_EQ(d.Text(kCreditOrExclude), "Exclude End Date");
        EXPECT_FALSE(d.Visible(kAmountDue));
        EXPECT_TRUE(d.Visible(kTotalLabel));
        EXPECT_FALSE(d.Checked(kCreditOrExclude));
        EXPECT_EQ(d.Text(kArrearsOrLot), "1");
        EXPECT_DOUBLE_EQ(s.stracha + s.straarr + s.strapen, 0) << "due, arrears and penalty cleared";
        EXPECT_EQ(s.STRACredit, 0);
        Enter(d, kArrearsOrLot, "10");
        Enter(d, kPenaltyOrTotal, "100");
        Date(d, kStart, "01/07/2023");
        Date(d, kFinish, "30/09/2023");
        Enter(d, kCurrent, "1000");
        EXPECT_EQ(d.Text(kArrearsOrLot), "10");
        EXPECT_EQ(d.Text(kPaid), "100.00");
        EXPECT_EQ(d.Text(kSellerShare), "50.00");
        EXPECT_EQ(d.Text(kBuyerShare), "50.00");
        EXPECT_EQ(d.Text(kSellerBalance), "-50.00");
        EXPECT_EQ(d.Text(kBuyerBalance), "50.00");
        d.Check(kCreditOrExclude);
        EXPECT_EQ(d.Text(kSellerDays), " 45 days");
        EXPECT_EQ(d.Text(kBuyerDays), " 46 days");
        EXPECT_EQ(d.Text(kSellerShare), "49.45");
        EXPECT_EQ(d.Text(kBuyerShare), "50.55");
        d.wnd()->SaveScreenshot(ScreenshotPath("strata_insurance.png").c_str());
        // Back to the levy: both entitlements 1 again, the levy's boxes back.
        d.Check(kInsurance, false);
        EXPECT_DOUBLE_EQ(s.stralotent, 1);
        EXPECT_DOUBLE_EQ(s.stratotent, 1);
        EXPECT_EQ(d.Text(kArrearsOrLot), "0.00");
        EXPECT_TRUE(d.Visible(kAmountDue));
        EXPECT_EQ(s.STRAInsInc, 0);
    });
}

TEST_F(StrataLeviesTest, AnEntitlementOfNoneCannotBeLeftAndAFinishBeforeTheStartIsCleared) {
    ASSERT_TRUE(office.AddAdjustFile());
    RunStrata([&](Dialog& d, Strata&) {
        d.Check(kInsurance);
        for (int id : {kArrearsOrLot, kPenaltyOrTotal}) {
            d.Type(id, "0").Focus(kCurrent);
            EXPECT_TRUE(d.Focused(id)) << id;
            d.Type(id, "4").Focus(kCurrent);
            EXPECT_TRUE(d.Focused(kCurrent)) << id;
        }
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());

    ui.ExpectMessageBox("End Date must be greater than Start Date", IDOK);
    RunStrata([&](Dialog& d, Strata&) {
        Date(d, kStart, "01/07/2023");
        Date(d, kFinish, "30/06/2023");
        EXPECT_TRUE(d.Focused(kFinish));
        EXPECT_EQ(d.Text(kFinish), "");
        EXPECT_EQ(s.STRADAT2, 0);
        // The start moved past the finish: the finish follows it.
        Date(d, kFinish, "01/08/2023");
        Date(d, kStart, "15/08/2023");
        EXPECT_EQ(d.Text(kFinish), "15/08/2023");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(StrataLeviesTest, TheCompanysLinesAndItsFeeSplitByItsCode) {
    ASSERT_TRUE(MakeCompanies({{{"CODE", "SC1"},
                                {"CLASS", "Y"},
                                {"NAME", "Harbour Strata"},
                                {"ADD1", "1 Quay St"},
                                {"ADD2", "Perth"},
                                {"TEL", "9321 0000"},
                                {"FAX", "9321 0001"},
                                {"NUMBER", "55.00"},
                                {"TAXCODE", "I"}},
                               {{"CODE", "SC2"}, {"NAME", "Plain Strata"}, {"NUMBER", "30.00"}},
                               {{"CODE", "OLD"}, {"NAME", "Gone Strata"}}},
                              true));
    ASSERT_TRUE(office.AddAdjustFile({}, {}, {{"STRATACOMP", "SC2"}}));
    RunStrata([&](Dialog& d, Strata&) {
        EXPECT_EQ(d.Text(kCompany), "SC2");
        EXPECT_EQ(d.Text(kCompanyName), "Plain Strata");
        EXPECT_EQ(d.Text(kCompanyPhone), "Ph: Fax:");
        EXPECT_EQ(d.Text(kEnquiryFee), "0.00") << "the fee is offered only on a change";
        EnterCode(d, kCompany, "SC1");
        EXPECT_EQ(d.Text(kCompanyName), "Harbour Strata");
        EXPECT_EQ(d.Text(kCompanyAddress1), "1 Quay St");
        EXPECT_EQ(d.Text(kCompanyAddress2), "Perth");
        EXPECT_EQ(d.Text(kCompanyPhone), "Ph: 9321 0000 Fax: 9321 0001");
        EXPECT_EQ(d.Text(kEnquiryFee), "50.00");
        EXPECT_EQ(d.Text(kEnquiryGst), "5.00");
        EXPECT_EQ(d.Text(kEnquiryCode), "G") << "RATEGSTC";
        d.Focus(kEnquiryFee).Focus(kCurrent);
        EXPECT_EQ(s.STRATACOMP, "SC1");
        EXPECT_DOUBLE_EQ(s.STRAENQFEE, 50.00);
        EnterCode(d, kCompany, "");
        for (int id : {kCompanyName, kCompanyAddress1, kCompanyAddress2, kCompanyPhone}) EXPECT_EQ(d.Text(id), "");
        for (const char* code : {"NONE", "OLD"}) {
            EnterCode(d, kCompany, "SC2");
            EnterCode(d, kCompany, code);
            EXPECT_EQ(d.Text(kCompanyName), "") << code << ": missing or deleted";
        }
    });
}

// The buyer holds 100.00 in trust and is charged 22.00 + 2.20 typed in. A new file's fee is
// always charged: DISBPBAL 22.00, RATEPBAL -124.20. An older file's is met from the trust
// money: not in DISBPBAL, in HELDPTOT instead; both in the full disbursements.
TEST_F(StrataLeviesTest, TheNewFilesFeeIsAlwaysChargedAnOlderFilesComesFromTrust) {
    office.doc->SetActingCode("B");
    for (const bool newFile : {true, false}) {
        SCOPED_TRACE(newFile ? "new file" : "older file");
        calctest::AdjustOffice fresh;
        ASSERT_TRUE(fresh.Ready());
        fresh.doc->SetActingCode("B");
        ASSERT_TRUE(fresh.AddAdjustFile({{"STRATACNEW", newFile ? "T" : "F"}}));
        shell::testing::RecordingContext ctx(0, fresh.doc.get());
        Run<Strata>(ctx, &calc::RunStrataLeviesCommand, [&](Dialog& d, Strata&) {
            EXPECT_EQ(d.Text(kEnquiryLabel), newFile ? "Enquiry Fee" : "Enquiry Fee (Held In Trust)");
            EnterCode(d, kEnquiryCode, "G");
            Enter(d, kEnquiryFee, "22");
            EXPECT_EQ(d.Text(kEnquiryGst), "2.20");
            d.Check(kBuyerHeld);
            Enter(d, kBuyerHeldAmount, "100");
            d.Ok();
        });
        auto stored = [&](const char* f) { return std::atof(fresh.Field(kRates, calctest::kAdjustFile, f)); };
        EXPECT_DOUBLE_EQ(stored("DISBPBAL"), newFile ? 22.00 : 0.0);
        EXPECT_DOUBLE_EQ(stored("DISBPGST"), newFile ? 2.20 : 0.0);
        EXPECT_DOUBLE_EQ(stored("DISBPBALF"), 22.00);
        EXPECT_DOUBLE_EQ(stored("DISBPGSTF"), 2.20);
        EXPECT_DOUBLE_EQ(stored("RATEPBAL"), newFile ? -124.20 : -100.0);
        EXPECT_DOUBLE_EQ(stored("HELDPTRU"), 100.0);
        EXPECT_NEAR(stored("HELDPTOT"), 100.0 - stored("STRAPTOT") - (newFile ? 0.0 : 24.20), 1e-9);
        EXPECT_DOUBLE_EQ(stored("STRAENQFEE"), 22.00) << "the new pair is stored in its own fields";

        // Reset keeps a new file's fee and clears an older file's.
        Run<Strata>(ctx, &calc::RunStrataLeviesCommand, [&](Dialog& d, Strata&) {
            EXPECT_EQ(d.Text(kEnquiryFee), "22.00");
            d.Click(kReset);
            EXPECT_EQ(d.Text(kEnquiryFee), newFile ? "22.00" : "0.00");
            EXPECT_EQ(d.Text(kChargeTo), "Buyer");
        });
    }
}

// A new file's fee stored and saved before on the buyer: choosing "Seller" moves it over.
TEST_F(StrataLeviesTest, ChoosingTheSellerMovesTheFeeFromTheBuyersTotals) {
    ASSERT_TRUE(office.AddAdjustFile({{"STRATACNEW", "T"}}, {},
                                     {{"STRAENQFEE", "22.00"},
                                      {"STRAENQGST", "2.20"},
                                      {"STRAENQVP", "P"},
                                      {"STRAENQC", "G"},
                                      {"DISBPBAL", "22.00"},
                                      {"DISBPGST", "2.20"},
                                      {"DISBPBALF", "22.00"},
                                      {"DISBPGSTF", "2.20"},
                                      {"RATEPBAL", "-24.20"}}));
    RunStrata([&](Dialog& d, Strata&) {
        EXPECT_EQ(d.Text(kEnquiryFee), "22.00");
        d.Focus(kChargeTo).Select(kChargeTo, 1).Focus(kCurrent);
        EXPECT_EQ(s.STRAENQVP, 'V');
        d.Ok();
    });
    for (const auto& [field, value] : {std::pair{"DISBPBAL", 0.0},
                                       {"DISBPGST", 0.0},
                                       {"DISBPBALF", 0.0},
                                       {"RATEPBAL", 0.0},
                                       {"DISBVBAL", 22.0},
                                       {"DISBVGST", 2.20},
                                       {"DISBVBALF", 22.0},
                                       {"DISBVGSTF", 2.20},
                                       {"RATEVBAL", -24.20}})
        EXPECT_NEAR(Stored(field), value, 1e-9) << field;
    EXPECT_EQ(StoredText("STRAENQVP"), "V");
}

// An older file whose payer was never chosen: the blank becomes the buyer at opening, and that
// choice is saved like any other, so the first OK charges the buyer the fee of 50.00 + 5.00.
TEST_F(StrataLeviesTest, ABlankPayerBecomesTheBuyerAndTheFirstOkChargesHimTheFee) {
    ASSERT_TRUE(office.AddAdjustFile({}, {},
                                     {{"STRAENQFEE", "50.00"},
                                      {"STRAENQGST", "5.00"},
                                      {"STRAENQC", "G"},
                                      {"STRAENQVP", " "},
                                      {"RATEPBAL", "-100.00"},
                                      {"RATEABAL", "-10.00"}}));
    RunStrata([&](Dialog& d, Strata&) {
        EXPECT_EQ(d.Text(kChargeTo), "Buyer");
        d.Ok();
    });
    EXPECT_EQ(StoredText("STRAENQVP"), "P");
    for (const auto& [field, value] : {std::pair{"RATEPBAL", -155.0},
                                       {"RATEABAL", -65.0},
                                       {"DISBPBAL", 50.0},
                                       {"DISBPGST", 5.0},
                                       {"DISBPBALF", 50.0},
                                       {"DISBPGSTF", 5.0},
                                       {"RATEVBAL", 0.0},
                                       {"DISBVBAL", 0.0}})
        EXPECT_NEAR(Stored(field), value, 1e-9) << field;

    const std::string rates = RatesRecord();
    RunStrata([&](Dialog& d, Strata&) { d.Ok(); });
    EXPECT_EQ(RatesRecord(), rates) << "a second OK changes nothing";
}

// The levy of the first test (the buyer's balance 200.00): the amount asked before settlement
// moves only with the opening STAMPASK and the current COSTSDISB both set.
TEST_F(StrataLeviesTest, TheAmountAskedBeforeSettlementNeedsBothFlags) {
    const struct {
        const char *stampAsk, *costsDisb;
        double raterbal;
    } cases[] = {{"T", "T", 200.0}, {"T", "F", 0.0}, {"F", "T", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stampAsk) + c.costsDisb);
        calctest::AdjustOffice fresh;
        ASSERT_TRUE(fresh.Ready());
        ASSERT_TRUE(fresh.AddAdjustFile({}, {{"COSTSDISB", c.costsDisb}},
                                        {{"ADJUSTDATE", "20230815"}, {"STAMPASK", c.stampAsk}}));
        shell::testing::RecordingContext ctx(0, fresh.doc.get());
        Run<Strata>(ctx, &calc::RunStrataLeviesCommand, [&](Dialog& d, Strata&) {
            Date(d, kStart, "01/07/2023");
            Date(d, kFinish, "30/09/2023");
            Enter(d, kCurrent, "400");
            Enter(d, kAmountDue, "400");
            d.Ok();
        });
        EXPECT_DOUBLE_EQ(std::atof(fresh.Field(kRates, calctest::kAdjustFile, "RATERBAL")), c.raterbal);
    }
}

}  // namespace
