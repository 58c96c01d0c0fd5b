// The disbursements and authority fees: the estimates filled only while 0, the financial
// institutions duty and its share when acting for both, the itemised totals with and without
// "Auto fill", the held money kept in step, the sides not acted for, the enquiry fees refilled
// on every run (the land office's only while 0), the regional water boards, the local
// authority's enquiry and requisition fees, the strata enquiry payer and the pre-GST era.
#include "calc/calc_state.h"
#include "calc/fees.h"
#include "calc/tests/support/fees_office.h"
#include "core/date_text.h"
#include "core/table_catalog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using feestest::FeesOffice;

// Runs CalcAuthorityFees against a test office and checks the figures it leaves in the shared
// calculator state. The fixture adds one live and one deleted local authority, then loads rates
// for both sides. A test changes a few fields, calls Run once or more, and reads the results from
// the same state. Fields survive from one Run to the next, so a test that wants an estimate worked
// out again must first set VESTIMATE or PESTIMATE to 0. Day turns stored date text into the time
// values that decide whether GST applies.
int64_t Day(const char* stored) { return DbfDateToTime(stored); }

class AuthorityFees : public ::testing::Test {
protected:
    void SetUp() override {
        // The office must be ready before authorities are added; a failed ASSERT here stops the
        // test before it reads half-built data.
        ASSERT_TRUE(office.Ready());
        BlankCalcState(s);
        // TAXCODE "I" makes the 110.00 GST-inclusive, so it splits into 100.00 and 10.00. The
        // requisition fee's code "G" is exclusive, so 40.00 gains 4.00 on top.
        ASSERT_TRUE(office.AddAuthority({{"CODE", "PER"},
                                         {"NAME", "City of Perth"},
                                         {"NUMBER", "110.00"},
                                         {"TAXCODE", "I"},
                                         {"FEES_REQ", "40.00"},
                                         {"FEES_REQC", "G"},
                                         {"FEES_REQYN", "T"}}));
        // Added and then deleted, so a lookup of "OLD" meets a deleted record rather than no
        // record; 99.00 would show up if deletion were ignored.
        ASSERT_TRUE(office.AddAuthority({{"CODE", "OLD"}, {"NUMBER", "99.00"}, {"TAXCODE", "G"}}));
        ASSERT_TRUE(office.DeleteAuthority("OLD"));
        office.doc->RequisitionFeeSwitch = 1;
        // Both sides carry the same firm code, so the office acts for both. Tests change the
        // seller's code to "XYZ" to take that side away from the office.
        s.V_SettComp = "ABC   ";
        s.P_SettComp = "ABC   ";
        s.ActingForCode = 'B';
        // The adjustment date falls after the GST start date, so tax codes apply. The pre-GST test
        // moves only AdjustDate to before 1 July 2000.
        s.RateGSTD = Day("20000701");
        s.AdjustDate = Day("20140301");
        s.RATEGSTC = 'G';
        s.PROPUSAGE = 'S';
        // Duty is worked on the price less the deposit: 500,000 - 50,000 = 450,000.
        s.SalePrice = 500000;
        s.FULL_DEPOS = 50000;
        // A percentage, not a fraction: 450,000 x 0.06 / 100 = 270.00.
        s.RATEFID = 0.06;
        s.RATEFIDVP = 'V';
        s.RATEDISBF = 1;
        // The seven items of each side, each with its own amount; the company search is shared.
        s.RATEVPETT = 10, s.RATEVPETTC = 'G';
        s.RATEVBCFEE = 20, s.RATEVBCFEC = 'G';
        s.RATEVPOST = 30, s.RATEVPOSTC = 'G';
        s.RATEVCOU = 40, s.RATEVCOUC = 'G';
        s.RATECOMPS = 50, s.RATECOMPC = 'G';
        s.RATEVPHON = 60, s.RATEVPHONC = 'G';
        s.RATEVPHOT = 70, s.RATEVPHOTC = 'G';
        s.RATEPPETT = 11, s.RATEPPETTC = 'G';
        // The buyer's codes are mixed on purpose: "I" splits 22.00 into 20.00 and 2.00, while "F"
        // leaves 33.00 without GST. The seller's items are all "G", so a mix-up of sides shows in
        // the totals.
        s.RATEPBCFEE = 22, s.RATEPBCFEC = 'I';
        s.RATEPPOST = 33, s.RATEPPOSTC = 'F';
        s.RATEPCOU = 44, s.RATEPCOUC = 'G';
        s.RATEPPHON = 55, s.RATEPPHONC = 'G';
        s.RATEPPHOT = 66, s.RATEPPHOTC = 'G';
        // These amounts carry no GST. They count towards VDISBURSE but leave VDISBGST at the
        // items' 28.00.
        s.RATEVBAD = 3, s.RATEPBAD = 4;
        s.RATEVENQ = 1, s.RATEPENQ = 0;
        s.RATECL42 = 45, s.RATECL42C = 'G';
        s.RATEDLC42 = 12, s.RATEDLC42C = 'G';
        s.RATECHGC42 = 1;
        s.RATEDOLAE = 16.50, s.RATEDOLAC = 'I';
        s.RATEWAWA = 30, s.RATEWAWAC = 'G';
        s.RATEWAWAS = 25, s.RATEWAWASC = 'G';
        s.RATEWAWAM = 15, s.RATEWAWAMC = 'G';
        s.RATEAQW = 35, s.RATEAQWC = 'G';
        s.RATEAQWM = 18, s.RATEAQWMC = 'G';
        s.RATETAXE = 20, s.RATETAXC = 'F';
        // Padded with blanks to the width of a stored code; the lookup still has to find the
        // record added as "PER".
        s.LOCALAUTH = "PER   ";
    }
    // The state is reached through CalcState() and outlives the fixture, so it is blanked again to
    // keep these rates out of later tests.
    void TearDown() override { BlankCalcState(s); }

    // The result is 1 even when the local authority table cannot be opened, so a return of 1 does
    // not prove that any fee was filled.
    void Run() { EXPECT_EQ(CalcAuthorityFees(*office.doc), 1); }

    FeesOffice office;
    coretest::MessageBoxRecorder boxes;
    SettlementCalcState& s = CalcState();
};

// With both estimates at 0, one run fills everything. The seller's 553.00 is 280.00 of items +
// 270.00 duty + 3.00, and the itemised total VDISBURSEF matches it because "Auto fill" is on.
TEST_F(AuthorityFees, TheEstimatesAndTheDutyOnTheMoneyMoved) {
    Run();
    // Seller: 280.00 of items with 28.00 GST, duty 0.06 % of 450,000, the debits tax.
    EXPECT_DOUBLE_EQ(s.VESTIMATE, 280.00);
    EXPECT_DOUBLE_EQ(s.VESTIMGST, 28.00);
    EXPECT_DOUBLE_EQ(s.VFIDAMNT, 450000.00);
    EXPECT_DOUBLE_EQ(s.VFIDTAXF, 270.00);
    EXPECT_DOUBLE_EQ(s.VFIDTAX, 270.00);
    EXPECT_DOUBLE_EQ(s.VBADTAX, 3.00);
    EXPECT_DOUBLE_EQ(s.VDISBURSE, 553.00);
    EXPECT_DOUBLE_EQ(s.VDISBGST, 28.00);
    EXPECT_DOUBLE_EQ(s.VDISBURSEF, 553.00);
    EXPECT_DOUBLE_EQ(s.VDISBGSTF, 28.00);
    EXPECT_EQ(s.VEnqFee, 1);
    EXPECT_DOUBLE_EQ(s.VPHOTO, 70.00);
    EXPECT_DOUBLE_EQ(s.VPHOTGST, 7.00);
    EXPECT_EQ(s.VPHOTC, 'G');
    // Buyer: the inclusive bank cheque fee split (20.00 + 2.00) under the office's code, the
    // exempt postage without GST; "V" leaves the duty to the seller.
    EXPECT_DOUBLE_EQ(s.PBANKCHFEE, 20.00);
    EXPECT_DOUBLE_EQ(s.PBANKCHGST, 2.00);
    EXPECT_EQ(s.PBANKCHC, 'G');
    EXPECT_DOUBLE_EQ(s.PPOSTGST, 0);
    EXPECT_EQ(s.PPOSTC, 'F');
    // The sum is 279.00 with 24.60 GST; the bank cheque fee enters at its net 20.00, not at the
    // 22.00 held in the rates.
    EXPECT_DOUBLE_EQ(s.PESTIMATE, 11 + 20 + 33 + 44 + 50 + 55 + 66.00);
    EXPECT_DOUBLE_EQ(s.PESTIMGST, 1.10 + 2 + 0 + 4.40 + 5 + 5.50 + 6.60);
    EXPECT_DOUBLE_EQ(s.PFIDTAX, 0);
    EXPECT_DOUBLE_EQ(s.PFIDAMNT, 0);
    EXPECT_DOUBLE_EQ(s.PFIDTAXF, 0);
    EXPECT_DOUBLE_EQ(s.PBADTAX, 4.00);
    EXPECT_EQ(s.PEnqFee, 0);
    // The clause 42 fees, outside the estimate.
    EXPECT_EQ(s.CLAUS42YN, 1);
    EXPECT_DOUBLE_EQ(s.CLAUS42, 45.00);
    EXPECT_DOUBLE_EQ(s.CLAUS42GST, 4.50);
    EXPECT_DOUBLE_EQ(s.DLICL42, 12.00);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(AuthorityFees, WhoPaysTheDutyWhenActingForBoth) {
    struct Case {
        char payer;
        double seller, buyer;
    };
    const Case cases[] = {{'B', 135.00, 135.00}, {'P', 0, 270.00}, {'V', 270.00, 0}};
    for (const Case& c : cases) {
        // Without this reset the second and third cases would keep the duty shares of the first,
        // since a non-zero estimate is not refilled.
        s.VESTIMATE = s.PESTIMATE = 0;
        s.RATEFIDVP = c.payer;
        Run();
        EXPECT_DOUBLE_EQ(s.VFIDTAX, c.seller) << c.payer;
        EXPECT_DOUBLE_EQ(s.VFIDTAXF, c.seller) << c.payer;
        // Works the base back from the duty: a half share of 135.00 gives 135 x 450,000 / 270 =
        // 225,000, so the amount is shared in the same proportion as the duty.
        EXPECT_DOUBLE_EQ(s.VFIDAMNT, c.seller == 0 ? 0 : c.seller * 450000 / 270) << c.payer;
        EXPECT_DOUBLE_EQ(s.PFIDTAX, c.buyer) << c.payer;
        EXPECT_DOUBLE_EQ(s.PFIDTAXF, c.buyer) << c.payer;
        EXPECT_DOUBLE_EQ(s.PFIDAMNT, c.buyer == 0 ? 0 : c.buyer * 450000 / 270) << c.payer;
    }
    // Acting for one side only, that side pays it all.
    s.VESTIMATE = s.PESTIMATE = 0;
    // ActingForCode stays 'B' and the payer is again 'B', as in the first case; the differing firm
    // code alone stops the split and gives the buyer the full 270.00.
    s.V_SettComp = "XYZ   ";
    s.RATEFIDVP = 'B';
    Run();
    EXPECT_DOUBLE_EQ(s.PFIDTAX, 270.00);
}

// Guards against halving twice. On a refill the seller's 270.00 is cut to 135.00, while the
// buyer's 135.00 from the earlier run must be neither halved again nor added to.
TEST_F(AuthorityFees, AShareIsTakenOnlyFromASideFilledInThisRun) {
    s.RATEFIDVP = 'B';
    Run();
    ASSERT_DOUBLE_EQ(s.PFIDTAX, 135.00);
    // The seller's estimate cleared by hand and refilled: the buyer keeps the share it holds.
    s.VESTIMATE = 0;
    Run();
    EXPECT_DOUBLE_EQ(s.VFIDTAX, 135.00);
    EXPECT_DOUBLE_EQ(s.PFIDTAX, 135.00);
    EXPECT_DOUBLE_EQ(s.PFIDAMNT, 225000.00);
    // The same check from the other side: now the buyer is refilled and the seller's share is the
    // one that must hold still.
    s.PESTIMATE = 0;
    Run();
    EXPECT_DOUBLE_EQ(s.VFIDTAX, 135.00);
    EXPECT_DOUBLE_EQ(s.PFIDTAX, 135.00);
}

TEST_F(AuthorityFees, ASecondRunKeepsTheEstimatesAndRefillsTheEnquiryFees) {
    Run();
    // The new rates are far from the old ones, so a wrong refill is plain: 999 for the petties, or
    // duty of 4,500.00 at 1 %.
    s.RATEVPETT = 999;
    s.RATEFID = 1;
    s.RATEWAWA = 40;
    s.RATETAXE = 22;
    // If refilled, 33.00 inclusive would give 30.00 and 3.00.
    s.RATEDOLAE = 33;
    Run();
    EXPECT_DOUBLE_EQ(s.VPETTIES, 10.00);
    EXPECT_DOUBLE_EQ(s.VESTIMATE, 280.00);
    EXPECT_DOUBLE_EQ(s.VFIDTAX, 270.00);
    EXPECT_DOUBLE_EQ(s.WAWAENQFEE, 40.00);
    EXPECT_DOUBLE_EQ(s.WAWAENQGST, 4.00);
    EXPECT_DOUBLE_EQ(s.LTAXENQFEE, 22.00);
    EXPECT_DOUBLE_EQ(s.LTAXENQGST, 0);
    EXPECT_EQ(s.LTAXENQC, 'F');
    // The land office's fee of the first run (16.50 inclusive: 15.00 and 1.50) stays.
    EXPECT_DOUBLE_EQ(s.DOLAENQFEE, 15.00);
    EXPECT_DOUBLE_EQ(s.DOLAENQGST, 1.50);
    EXPECT_EQ(s.DOLAENQC, 'G');
}

// The rate would give 15.00 and 1.50, so the typed 25.00 and 2.50 survive only because the fee is
// no longer 0 when the run starts.
TEST_F(AuthorityFees, ATypedLandOfficeFeeStays) {
    s.DOLAENQFEE = 25.00;
    s.DOLAENQGST = 2.50;
    Run();
    EXPECT_DOUBLE_EQ(s.DOLAENQFEE, 25.00);
    EXPECT_DOUBLE_EQ(s.DOLAENQGST, 2.50);
}

TEST_F(AuthorityFees, WithoutAutoFillTheItemsAreLeftForTheUser) {
    s.RATEDISBF = 0;
    Run();
    EXPECT_DOUBLE_EQ(s.VESTIMATE, 280.00);
    EXPECT_DOUBLE_EQ(s.VESTIMGST, 28.00);
    EXPECT_DOUBLE_EQ(s.VFIDTAX, 270.00);
    EXPECT_DOUBLE_EQ(s.VBADTAX, 3.00);
    // Only the itemised fields stay at 0; the estimate, its GST and the duty total are still
    // worked out.
    for (double item : {s.VPETTIES, s.VBANKCHFEE, s.VPOSTAGE, s.VCOUR, s.VCOMPS, s.VPHONE, s.VPHOTO, s.VPHOTGST,
                        s.VFIDAMNT, s.VFIDTAXF, s.VBADTAXF})
        EXPECT_DOUBLE_EQ(item, 0);
    EXPECT_DOUBLE_EQ(s.VDISBURSE, 553.00);
    EXPECT_DOUBLE_EQ(s.VDISBURSEF, 0);
    EXPECT_DOUBLE_EQ(s.VDISBGSTF, 0);
    EXPECT_DOUBLE_EQ(s.CLAUS42, 45.00) << "the clause 42 fees are not left out";
    // The estimate not yet itemised stands in the held money.
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 581.00);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 581.00);
}

TEST_F(AuthorityFees, TheHeldMoneyFollowsAnEstimateThatDiffersFromTheItems) {
    s.HELDVTRU = 1000;
    s.HELDVTOT = 400;
    Run();
    // Estimate 553.00 + 28.00 equals the items: the held money is left as it was.
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 1000.00);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 400.00);

    // The user itemises 88.00 less: the estimate goes in, less the items already spent.
    s.VPETTIES = 0;
    s.VPETTGST = 0;
    s.VPHOTO = 0;
    s.VPHOTGST = 0;
    Run();
    EXPECT_DOUBLE_EQ(s.VDISBURSEF, 473.00);
    // HELDVTRU gains the whole 553.00 + 28.00, while HELDVTOT gains only what the items have not
    // used: 581.00 - 493.00 = 88.00.
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 1581.00);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 400.00 + 581.00 - 493.00);
    // A run on unchanged figures takes the estimate out and puts it back: no drift.
    Run();
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 1581.00);
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 488.00);
}

TEST_F(AuthorityFees, ASideTheOfficeDoesNotActForIsCleared) {
    s.V_SettComp = "XYZ   ";
    s.ActingForCode = 'P';
    // The seller's fields start non-zero so the run has to clear them; a state left blank would
    // pass without any clearing.
    s.VESTIMATE = 280;
    s.VPETTIES = 10;
    s.VPETTC = 'G';
    s.VFIDTAX = 270;
    s.VEnqFee = 1;
    s.WAWAVTRUST = s.BUSSVTRUST = s.SHIRVTRUST = s.LTAXVTRUST = s.STRAVTRUST = 1;
    s.WAWAVTru = s.BUSSVTru = s.SHIRvtru = s.ltaxvtru = s.stravtru = s.WAEXTru = 12;
    for (int e = 0; e < 9; ++e) s.EXTRVTRUST[e] = 1, s.EXTRVTRU[e] = 5;
    s.HELDVTRU = 500;
    // A buyer-side trust entry set beforehand shows that the clearing stops at the seller's
    // fields.
    s.WAWAPTRUST = 1;
    s.WAWAPTru = 7;
    Run();
    EXPECT_DOUBLE_EQ(s.VESTIMATE, 0);
    EXPECT_DOUBLE_EQ(s.VPETTIES, 0);
    EXPECT_EQ(s.VPETTC, ' ');
    EXPECT_DOUBLE_EQ(s.VFIDTAX, 0);
    EXPECT_EQ(s.VEnqFee, 0);
    for (int flag : {s.WAWAVTRUST, s.BUSSVTRUST, s.SHIRVTRUST, s.LTAXVTRUST, s.STRAVTRUST}) EXPECT_EQ(flag, 0);
    for (double amount : {s.WAWAVTru, s.BUSSVTru, s.SHIRvtru, s.ltaxvtru, s.stravtru, s.WAEXTru, s.HELDVTRU})
        EXPECT_DOUBLE_EQ(amount, 0);
    for (int e = 0; e < 9; ++e) {
        EXPECT_EQ(s.EXTRVTRUST[e], 0) << e;
        EXPECT_DOUBLE_EQ(s.EXTRVTRU[e], 0) << e;
    }
    EXPECT_DOUBLE_EQ(s.VDISBURSE, 0);
    EXPECT_EQ(s.WAWAPTRUST, 1) << "the buyer's side is the office's";
    EXPECT_DOUBLE_EQ(s.WAWAPTru, 7);
    // RATEFIDVP is still 'V', yet the buyer bears the whole duty because the office acts for that
    // side only.
    EXPECT_DOUBLE_EQ(s.PFIDTAX, 270.00);
}

TEST_F(AuthorityFees, TheRegionalWaterBoards) {
    struct Case {
        int calc;
        const char* authority;
        char usage;
        double enquiry, meter;
    };
    const Case cases[] = {
        {0, "BWB   ", 'S', 25.00, 15.00},
        {0, "BWB   ", 'V', 25.00, 0},
        {2, "", 'S', 25.00, 15.00},
        {0, "AQB", 'S', 35.00, 18.00},
        {3, "BWB", 'S', 35.00, 18.00},
        {3, "", 'V', 35.00, 0},
        {0, "WC", 'S', 0, 0},
        {1, "BWB", 'S', 0, 0},
    };
    for (const Case& c : cases) {
        s.WATERCALC = c.calc;
        s.WATERAUTH = c.authority;
        s.PROPUSAGE = c.usage;
        // A marker no run would produce, so the check below proves the meter's code was written,
        // even where the meter fee itself is 0.
        s.BUSSMETC = 'X';
        Run();
        const std::string what = std::string(c.authority) + char('0' + c.calc) + c.usage;
        EXPECT_DOUBLE_EQ(s.BUSSENQFEE, c.enquiry) << what;
        EXPECT_DOUBLE_EQ(s.BUSSENQGST, c.enquiry / 10) << what;
        EXPECT_DOUBLE_EQ(s.BUSSMETFEE, c.meter) << what;
        EXPECT_DOUBLE_EQ(s.BUSSMETGST, c.meter / 10) << what;
        EXPECT_EQ(s.BUSSENQC, c.enquiry == 0 ? ' ' : 'G') << what;
        if (c.enquiry != 0) {
            EXPECT_EQ(s.BUSSMETC, 'G') << what;
        }
    }
}

// Three runs on one state: charged, worked out but not charged, then switched off. The last must
// clear what the earlier ones left, while the enquiry fee of 100.00 is untouched by the switch.
TEST_F(AuthorityFees, TheLocalAuthoritysEnquiryAndRequisitionFees) {
    Run();
    EXPECT_DOUBLE_EQ(s.SHIRENQFEE, 100.00);
    EXPECT_DOUBLE_EQ(s.SHIRENQGST, 10.00);
    EXPECT_EQ(s.SHIRENQC, 'G') << "an inclusive code becomes the office's";
    EXPECT_EQ(s.FEES_REQYN, 1);
    EXPECT_EQ(s.FEES_REQC, 'G');
    EXPECT_DOUBLE_EQ(s.FEES_REQ, 40.00);
    EXPECT_EQ(s.SHIRREQYN, 1);
    EXPECT_DOUBLE_EQ(s.SHIRREQFEE, 40.00);
    EXPECT_DOUBLE_EQ(s.SHIRREQGST, 4.00);
    EXPECT_EQ(s.SHIRREQC, 'G');

    // Charged to the buyer only: acting for the seller alone the fee is worked out, not charged.
    s.ActingForCode = 'V';
    Run();
    EXPECT_EQ(s.SHIRREQYN, 0);
    EXPECT_DOUBLE_EQ(s.SHIRREQFEE, 40.00);

    // The firms without requisition fees.
    office.doc->RequisitionFeeSwitch = 0;
    s.ActingForCode = 'B';
    Run();
    EXPECT_EQ(s.SHIRREQYN, 0);
    EXPECT_DOUBLE_EQ(s.SHIRREQFEE, 0);
    EXPECT_DOUBLE_EQ(s.SHIRREQGST, 0);
    EXPECT_EQ(s.SHIRREQC, ' ');
    EXPECT_DOUBLE_EQ(s.SHIRENQFEE, 100.00);
}

TEST_F(AuthorityFees, AMissingOrDeletedLocalAuthorityChargesNothing) {
    // No code, an unknown code, a deleted record, and "PE", which is only the start of "PER" and
    // must not match it.
    for (const char* code : {"", "NONE  ", "OLD   ", "PE    "}) {
        // Set again for each code, so every pass proves the old charge is cleared and not merely
        // left at the previous pass's 0.
        s.SHIRENQFEE = s.SHIRENQGST = s.SHIRREQFEE = s.SHIRREQGST = 9;
        s.SHIRENQC = s.SHIRREQC = 'G';
        s.SHIRREQYN = 1;
        s.LOCALAUTH = code;
        Run();
        EXPECT_DOUBLE_EQ(s.SHIRENQFEE, 0) << code;
        EXPECT_DOUBLE_EQ(s.SHIRENQGST, 0) << code;
        EXPECT_DOUBLE_EQ(s.SHIRREQFEE, 0) << code;
        EXPECT_DOUBLE_EQ(s.SHIRREQGST, 0) << code;
        EXPECT_EQ(s.SHIRENQC, ' ') << code;
        EXPECT_EQ(s.SHIRREQC, ' ') << code;
        EXPECT_EQ(s.SHIRREQYN, 0) << code;
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

// The run must give up before it writes anything: the values set here stay, and the estimates and
// enquiry fees, which would otherwise be filled, remain 0.
TEST_F(AuthorityFees, NothingChangesWhenTheLocalAuthoritiesDoNotOpen) {
    ASSERT_TRUE(office.RemoveTable(office.office.dataDir + "\\" + TableCatalog[feestest::kLocalAuthority]));
    s.HELDVTRU = 77;
    s.VDISBURSE = 5;
    Run();
    EXPECT_DOUBLE_EQ(s.VESTIMATE, 0);
    EXPECT_DOUBLE_EQ(s.VDISBURSE, 5);
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 77);
    EXPECT_DOUBLE_EQ(s.WAWAENQFEE, 0);
    EXPECT_DOUBLE_EQ(s.DOLAENQFEE, 0);
    // The payer still holds its blanked value; a completed run acting for both would have put 'P'
    // here.
    EXPECT_EQ(s.STRAENQVP, '\0');
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the opener's message";
}

// Acting for the buyer forces 'P', and acting for the seller drops a 'P' to blank but keeps 'V'.
// Acting for both fills only a blank, with 'P', and no acting code leaves the payer alone.
TEST_F(AuthorityFees, TheStrataEnquiryPayer) {
    struct Case {
        char acting, before, after;
    };
    const Case cases[] = {{'P', 'V', 'P'}, {'P', ' ', 'P'}, {'V', 'P', ' '}, {'V', 'V', 'V'},
                          {'B', ' ', 'P'}, {'B', 'V', 'V'}, {' ', 'V', 'V'}};
    for (const Case& c : cases) {
        s.ActingForCode = c.acting;
        s.STRAENQVP = c.before;
        Run();
        EXPECT_EQ(s.STRAENQVP, c.after) << c.acting << c.before;
    }
}

// Inclusive amounts stay whole when no GST applies: the cheque fee is 22.00, the land office's
// 16.50 and the local authority's 110.00. Codes are blanked even where the rate carries one.
TEST_F(AuthorityFees, BeforeGstNothingCarriesATaxCode) {
    s.AdjustDate = Day("20000301");
    s.WATERAUTH = "BWB";
    Run();
    EXPECT_DOUBLE_EQ(s.VESTIMGST, 0);
    EXPECT_EQ(s.VPETTC, ' ');
    EXPECT_DOUBLE_EQ(s.PBANKCHFEE, 22.00) << "no inclusive split";
    EXPECT_EQ(s.PBANKCHC, ' ');
    EXPECT_DOUBLE_EQ(s.DOLAENQFEE, 16.50);
    EXPECT_EQ(s.DOLAENQC, ' ');
    EXPECT_EQ(s.WAWAENQC, ' ');
    EXPECT_EQ(s.BUSSENQC, ' ');
    EXPECT_DOUBLE_EQ(s.SHIRENQFEE, 110.00);
    EXPECT_DOUBLE_EQ(s.SHIRENQGST, 0);
    EXPECT_EQ(s.SHIRREQC, ' ');
}

}  // namespace
