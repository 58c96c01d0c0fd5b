// The statement balances on states set up by hand, each figure worked out beside it: the
// seller's and buyer's balances with the duty-apart variant, the amount due before settlement,
// the agent's balance, the contract's funds by proceeds method, the lines of mode "B" by whom
// the office acts for, groups held in trust, and the disbursement totals.
#include "calc/balances.h"
#include "calc/calc_state.h"
#include "core/settlement_doc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Balances : public ::testing::Test {
protected:
    Balances() : s(CalcState()) { BlankCalcState(s); }
    ~Balances() override { BlankCalcState(s); }

    // Price 500,000.00, deposit 50,000.00 and finance 400,000.00 not marked as funds, duty
    // 17,765.00 and the buyer's settlement fee 1,000.00.
    void Buyer() {
        s.SalePrice = 500000.00;
        s.FULL_DEPOS = 50000.00;
        s.FINANCE = 400000.00;
        s.STAMPDUTY = 17765.00;
        s.PSETTFEE = 1000.00;
    }

    CSettlementDoc doc;
    SettlementCalcState& s;
};

TEST_F(Balances, TheSellerGetsThePriceLessTheMortgageAndTheCosts) {
    s.SalePrice = 500000.00;
    s.MORT[1] = s.MORT1 = 200000.00;
    s.VSETTFEE = 1000.00;
    s.VSETTGST = 100.00;
    s.VDISBURSE = 400.00;
    EXPECT_EQ(CalcStatementBalances(doc), 0);
    // -(-500,000 + 200,000 + 1,000 + 100 + 400)
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 298500.00);
    EXPECT_DOUBLE_EQ(s.PROCFUNDS, 0);
    EXPECT_DOUBLE_EQ(s.MORT1, 200000.00);
    // The mortgage's discharge fee and GST are the seller's disbursements.
    s.MORTDIS[1] = 150.00;
    s.MORTGST[1] = 15.00;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 298335.00);
    EXPECT_DOUBLE_EQ(s.DISBVBAL, 1000.00 + 400.00 + 150.00);
    EXPECT_DOUBLE_EQ(s.DISBVGST, 100.00 + 15.00);
}

TEST_F(Balances, TheBuyerPaysThePriceLessDepositAndFinanceWithDutyAndFees) {
    Buyer();
    CalcStatementBalances(doc);
    // -(500,000 - 50,000 - 400,000 + 17,765 + 1,000)
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -68765.00);
    EXPECT_DOUBLE_EQ(s.RATERBAL, 0) << "the duty is not asked for before settlement";

    doc.DutyApartVariant = true;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -51000.00);

    // A transfer fee counts in the amount due and the disbursements, except with the variant.
    s.TRANSFER = 176.70;
    s.TRANSFGST = 0;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -51000.00);
    EXPECT_DOUBLE_EQ(s.DISBPBAL, 1000.00);
    doc.DutyApartVariant = false;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -68941.70);
    EXPECT_DOUBLE_EQ(s.DISBPBAL, 1176.70);
    // A fee registered with GST included counts only while it has its GST.
    s.REGOINCGST = 1;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.DISBPBAL, 1000.00);
    s.TRANSFGST = 16.06;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.DISBPBAL, 1176.70);
    EXPECT_DOUBLE_EQ(s.DISBPGST, 16.06);
}

TEST_F(Balances, TheDutyAskedForBeforeSettlement) {
    Buyer();
    s.STAMPASK = 1;
    s.STAMPAMNT = 765.00;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -68000.00);
    EXPECT_DOUBLE_EQ(s.RATERBAL, 17000.00);
    doc.DutyApartVariant = true;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATERBAL, 0);
    doc.DutyApartVariant = false;

    // With the costs asked for too: what is due at settlement beyond the price's balance and
    // the buyer's extra charges, less the charges already held.
    s.COSTSDISB = 1;
    s.MISCPTOT = 300.00;
    s.MISCPGST = 30.00;
    s.MISC[1] = 300.00;
    s.MISCHELD[1] = 1;
    s.MISCMODE[1] = 'P';
    CalcStatementBalances(doc);
    // -(50,000 + 17,000 + 1,000 + 330)
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -68330.00);
    // 68,330 - (30 + 300 + 50,000 - 300)
    EXPECT_DOUBLE_EQ(s.RATERBAL, 18300.00);
    s.MISCMODE[1] = 'B';
    s.ActingForCode = 'B';
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATERBAL, 18000.00) << "a line for both is held for the buyer only when acting for the buyer";
}

TEST_F(Balances, TheContractsFundsByProceedsMethod) {
    struct Case {
        char method, paidBy;
        bool proceeds, mortgage;
    };
    const Case cases[] = {{'C', ' ', true, true},   {'D', ' ', true, false}, {'E', ' ', true, false},
                          {'P', ' ', true, false},  {'T', 'F', true, false}, {'T', ' ', false, false},
                          {' ', ' ', false, false}, {'X', 'F', false, false}};
    for (const Case& c : cases) {
        BlankCalcState(s);
        s.SalePrice = 400000.00;
        // The first mortgage of proceeds method "C" is the previous proceeds: it is not a debt.
        s.MORT[1] = s.MORT1 = 5000.00;
        s.PROCFUNDS = 7000.00;
        s.PROCEEDM = c.method;
        s.PROCFUNDPF = c.paidBy;
        const int changed = CalcStatementBalances(doc);
        const double expected = c.method == 'C' ? 400000.00 : 395000.00;
        EXPECT_DOUBLE_EQ(s.RATEVBAL, expected) << c.method << c.paidBy;
        EXPECT_EQ(changed, c.proceeds ? 1 : 0) << c.method << c.paidBy;
        EXPECT_DOUBLE_EQ(s.PROCFUNDS, c.proceeds ? expected : 7000.00) << c.method << c.paidBy;
        EXPECT_DOUBLE_EQ(s.MORT1, c.mortgage ? expected : 5000.00) << c.method << c.paidBy;
        EXPECT_DOUBLE_EQ(s.MORT[1], s.MORT1) << c.method << c.paidBy;
    }
    // Proceeds paid in ("P") reduce what the seller is owed.
    BlankCalcState(s);
    s.SalePrice = 400000.00;
    s.PROCFUNDS = 7000.00;
    s.PROCFUNDPF = 'P';
    EXPECT_EQ(CalcStatementBalances(doc), 0);
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 393000.00);

    // Finance and sale funds marked as funds take the buyer's whole amount due.
    BlankCalcState(s);
    Buyer();
    s.FINFUNDS = 1;
    s.STAMPASK = 1;
    EXPECT_EQ(CalcStatementBalances(doc), 1);
    // -(450,000 + 17,765 + 1,000) and the duty before settlement.
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -468765.00);
    EXPECT_DOUBLE_EQ(s.FINANCE, 468765.00 - 17765.00);
    s.FINFUNDS = 0;
    s.FINANCE = 0;
    s.SALEFUNDPF = 'F';
    s.SALEFUNDS = 99.00;
    EXPECT_EQ(CalcStatementBalances(doc), 1);
    EXPECT_DOUBLE_EQ(s.SALEFUNDS, 451000.00);
}

TEST_F(Balances, AnExtraChargeForBothSidesByWhomTheOfficeActsFor) {
    struct Case {
        char acting;
        double heldV, heldP, disbV, disbP;
    };
    for (const Case& c :
         {Case{'V', 300, 0, 300, 0}, Case{'P', 0, 300, 0, 300}, Case{'B', 0, 300, 0, 0}, Case{' ', 0, 300, 0, 0}}) {
        BlankCalcState(s);
        s.ActingForCode = c.acting;
        s.MISC[4] = 300.00;
        s.MISCGST[4] = 30.00;
        s.MISCHELD[4] = 1;
        s.MISCMODE[4] = 'B';
        s.MISCCODE[4] = 'G';
        CalcStatementBalances(doc);
        EXPECT_DOUBLE_EQ(s.HELDVTRU, c.heldV) << c.acting;
        EXPECT_DOUBLE_EQ(s.HELDPTRU, c.heldP) << c.acting;
        EXPECT_DOUBLE_EQ(s.DISBVBAL, c.disbV) << c.acting;
        EXPECT_DOUBLE_EQ(s.DISBVBALF, c.disbV) << c.acting;
        EXPECT_DOUBLE_EQ(s.DISBVGSTF, c.disbV / 10) << c.acting;
        EXPECT_DOUBLE_EQ(s.DISBPBAL, c.disbP) << c.acting;
        EXPECT_DOUBLE_EQ(s.DISBPGST, c.disbP / 10) << c.acting;
    }
    // Without a tax code a line is no disbursement; its money is still held.
    BlankCalcState(s);
    s.ActingForCode = 'V';
    s.MISC[4] = 300.00;
    s.MISCHELD[4] = 1;
    s.MISCMODE[4] = 'V';
    s.MISCCODE[4] = ' ';
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.DISBVBAL, 0);
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 300.00);
}

TEST_F(Balances, AGroupHeldInTrustForTheSeller) {
    s.SalePrice = 500000.00;
    s.FULL_DEPOS = 50000.00;
    s.SHIRCUR = 1825.00;
    s.SHIRvtot = 600.00;  // arrears the seller still owes
    s.SHIRATOT = 455.00;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 499400.00) << "the balance is due from the seller";
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 0);
    EXPECT_DOUBLE_EQ(s.RATEABAL, -450455.00);

    s.SHIRVTRUST = 1;
    s.SHIRvtru = 1000.00;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 499000.00) << "the held amount is taken from the seller";
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 1000.00);
    // Held 1,000, paid from it the balance of 600.
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 400.00);
    EXPECT_DOUBLE_EQ(s.RATEABAL, -450455.00) << "a held notice with a charge still adjusts";
    s.SHIRCUR = 0;
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.RATEABAL, -450000.00);

    // Water consumption and strata by their own flags; the strata enquiry fee goes with the
    // seller's balance paid from trust.
    s.WAEXTRUST = 1;
    s.WAEXTru = 200.00;
    s.WAEXTot = 150.00;
    s.STRAVTRUST = 1;
    s.stravtru = 300.00;
    s.stravtot = 250.00;
    s.STRAENQVP = 'V';
    s.STRAENQFEE = 40.00;
    s.STRAENQGST = 4.00;
    CalcStatementBalances(doc);
    // -(-500,000 + 1,000 + 200 + 300 + 44)
    EXPECT_DOUBLE_EQ(s.RATEVBAL, 498456.00);
    EXPECT_DOUBLE_EQ(s.HELDVTRU, 1500.00);
    // 1,500 - (600 + 150 + 250 + 44)
    EXPECT_DOUBLE_EQ(s.HELDVTOT, 456.00);
    // The strata fee held in trust is no estimated disbursement, but it is an itemised one.
    EXPECT_DOUBLE_EQ(s.DISBVBAL, 0);
    EXPECT_DOUBLE_EQ(s.DISBVBALF, 40.00);
    EXPECT_DOUBLE_EQ(s.DISBVGSTF, 4.00);
}

TEST_F(Balances, EstimatesHeldLinesAndEnquiryFees) {
    s.ActingForCode = 'P';
    s.PDISBURSE = 500.00;
    s.PDISBGST = 50.00;
    s.PDISBURSEF = 400.00;
    s.PDISBGSTF = 40.00;
    s.HELD[2] = 200.00;
    s.HELDGST[2] = 20.00;
    s.HELDMODE[2] = 'B';
    s.HELDCODE[2] = 'G';
    s.PEnqFee = 1;
    s.SHIRENQFEE = 55.00;
    s.SHIRENQGST = 5.50;
    s.BUSSMETFEE = 20.00;
    s.BUSSMETGST = 2.00;
    s.EXTRENQFEE[8] = 10.00;
    s.STRAENQVP = 'P';
    s.StrataEnqFee = 100.00;
    s.StrataEnqGst = 10.00;
    CalcStatementBalances(doc);
    // The estimate stands in the held money; the itemised figures and the held line are paid.
    EXPECT_DOUBLE_EQ(s.HELDPTRU, 550.00);
    EXPECT_DOUBLE_EQ(s.HELDPGST, 40.00 + 20.00);
    EXPECT_DOUBLE_EQ(s.HELDPTOT, 550.00 - (60.00 + 400.00 + 200.00));
    // The enquiries with the meter reading fee, and the new-form strata fee.
    EXPECT_DOUBLE_EQ(s.DISBPBAL, 100.00 + 85.00 + 500.00);
    EXPECT_DOUBLE_EQ(s.DISBPGST, 10.00 + 7.50 + 50.00);
    EXPECT_DOUBLE_EQ(s.DISBPBALF, 100.00 + 85.00 + 400.00 + 200.00);
    EXPECT_DOUBLE_EQ(s.DISBPGSTF, 10.00 + 7.50 + 40.00 + 20.00);
    // -(0 + 550 + 92.50 + 110)
    EXPECT_DOUBLE_EQ(s.RATEPBAL, -752.50);
    // Equal estimate and items hold nothing.
    s.PDISBURSEF = 500.00;
    s.PDISBGSTF = 50.00;
    s.HELDMODE[2] = 'X';
    CalcStatementBalances(doc);
    EXPECT_DOUBLE_EQ(s.HELDPTRU, 0);
    EXPECT_DOUBLE_EQ(s.HELDPTOT, 0);

    // Nothing at all: every balance is a plain zero, not "-0.00".
    BlankCalcState(s);
    CalcStatementBalances(doc);
    for (double v : {s.RATEVBAL, s.RATEPBAL, s.RATEABAL, s.RATERBAL, s.HELDVTOT, s.DISBPBAL})
        EXPECT_FALSE(std::signbit(v));
}

}  // namespace
