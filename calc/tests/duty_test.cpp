// The transfer fee and the transfer duty: the scales by settlement and contract date at their
// edges, the file's tax code, business sales and nominees, the first home buyer's thresholds,
// the concession by hand-worked brackets, the rules of July to October 2004 and before, the
// 2008 rules with the residential concession's question, and the rounding down to 5 cents.
#include "calc/duty.h"
#include "calc/calc_state.h"
#include "calc/tests/support/fees_office.h"
#include "core/date_text.h"
#include "core/table_catalog.h"
#include "core/user_message.h"

#include <gtest/gtest.h>

namespace {

using feestest::FeesOffice;

int64_t Day(const char* stored) { return DbfDateToTime(stored); }

struct Result {
    double general = -7, occupier = -7, firstHome = -7, duty = -7, concession = -7;
    int kind = -7;
};

class TransferDuty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        BlankCalcState(s);
        // The general scales, each with its own fixed duty.
        const std::pair<const char*, double> general[] = {{"SettStam", 1111.00},
                                                          {"SettSta2", 2222.00},
                                                          {"SettSta3", 3333.00},
                                                          {"SettSta4", 4444.00},
                                                          {"SettSta5", 5555.57}};
        for (const auto& [name, duty] : general) ASSERT_TRUE(office.FixedScale(name, duty));
        const std::pair<const char*, double> firstHome[] = {
            {"SettStaFL1", 11.00}, {"SettStaFL2", 12.00}, {"SettStaFL3", 13.00}, {"SettStaFL4", 14.07},
            {"SettStaFH1", 21.00}, {"SettStaFH2", 22.00}, {"SettStaFH3", 23.00}, {"SettStaFH4", 24.07}};
        for (const auto& [name, duty] : firstHome) ASSERT_TRUE(office.FixedScale(name, duty));
        coretest::ScaleSpec fh5;
        fh5.mode = '?';
        fh5.round = 100;
        fh5.bands = {{1000000, 0}, {1000000, 0}};
        ASSERT_TRUE(office.office.MakeScaleTable("SettStaFH5", fh5));  // nothing to pay
        ASSERT_TRUE(office.FixedScale("SettStmpConcession", 1000.03));
        ASSERT_TRUE(office.FixedScale("SettStmpResiConcession", 800.07));
        s.RATESTPR0 = 100000;
        s.RATESTRA0 = 1.50;
        s.RATESTRA = 3.90;
        s.RATESTPR = 200000;
    }
    void TearDown() override { BlankCalcState(s); }

    Result Duty(const char* contract, char usage, double total, int occ = 0, int fhb = 0, int para26 = 0,
                double plant = 0, double goodwill = 0) {
        Result r;
        CalcTransferDuty(*office.doc, contract ? Day(contract) : 0, usage, &r.general, &r.occupier, &r.firstHome,
                         &r.duty, &r.kind, &r.concession, para26, occ, total, 0, plant, goodwill, fhb);
        return r;
    }

    FeesOffice office;
    coretest::MessageBoxRecorder boxes;
    SettlementCalcState& s = CalcState();
};

TEST_F(TransferDuty, TheRulesByContractDate) {
    struct Case {
        const char* contract;
        double general;
    };
    const Case cases[] = {
        {"20000630", 1111.00},
        {"20000701", 2222.00},
        {"20040630", 2222.00},
        {"20040701", 3333.00},
        {"20041028", 3333.00},
        {"20041029", 4444.00},
        {"20080630", 4444.00},
        // From 1 July 2008, and without a contract date, rounded down to 5 cents.
        {"20080701", 5555.55},
        {nullptr, 5555.55},
    };
    for (const Case& c : cases) {
        const Result r = Duty(c.contract, 'S', 300000);
        EXPECT_DOUBLE_EQ(r.general, c.general) << (c.contract ? c.contract : "none");
        EXPECT_DOUBLE_EQ(r.duty, c.general) << (c.contract ? c.contract : "none");
        EXPECT_EQ(r.kind, kDutyGeneral) << (c.contract ? c.contract : "none");
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(TransferDuty, ADutyIsRoundedDownToFiveCentsFrom2008) {
    ASSERT_TRUE(office.FixedScale("SettSta5", 1234.57));
    const Result r = Duty("20100101", 'S', 300000);
    EXPECT_DOUBLE_EQ(r.duty, 1234.55);
    EXPECT_DOUBLE_EQ(r.general, 1234.55);
    EXPECT_DOUBLE_EQ(r.firstHome, 1234.55);
    EXPECT_DOUBLE_EQ(r.concession, 1234.55);
    EXPECT_DOUBLE_EQ(r.occupier, -7) << "left as it was";
}

TEST_F(TransferDuty, FirstHomeBuyersBelowTheThresholdsOf2004To2008) {
    struct Case {
        const char* contract;
        char usage;
        double total;
        int occ;
        double duty;
        int kind;
    };
    s.RATESTPR = 0;  // no owner-occupier concession in these cases
    const Case cases[] = {
        {"20060101", 'V', 200000, 0, 12.00, kDutyFirstHome}, {"20060101", 'V', 200001, 0, 4444.00, kDutyGeneral},
        {"20070510", 'V', 400000, 0, 13.00, kDutyFirstHome}, {"20070510", 'V', 400001, 0, 4444.00, kDutyGeneral},
        {"20060101", 'S', 350000, 1, 22.00, kDutyFirstHome}, {"20060101", 'S', 350001, 1, 4444.00, kDutyGeneral},
        {"20060101", 'S', 300000, 0, 4444.00, kDutyGeneral},  // a home the buyer does not occupy
        {"20070510", 'S', 600000, 1, 23.00, kDutyFirstHome}, {"20040801", 'V', 150000, 0, 11.00, kDutyFirstHome},
        {"20040801", 'V', 150001, 0, 3333.00, kDutyGeneral}, {"20040801", 'S', 300000, 1, 21.00, kDutyFirstHome},
        {"20040801", 'S', 300001, 1, 3333.00, kDutyGeneral},
    };
    for (const Case& c : cases) {
        const Result r = Duty(c.contract, c.usage, c.total, c.occ, 1);
        EXPECT_DOUBLE_EQ(r.duty, c.duty) << c.contract << " " << c.usage << " " << c.total;
        EXPECT_EQ(r.kind, c.kind) << c.contract << " " << c.usage << " " << c.total;
        if (c.kind == kDutyFirstHome) {
            EXPECT_DOUBLE_EQ(r.firstHome, c.duty);
            EXPECT_DOUBLE_EQ(r.occupier, c.duty);
        }
        EXPECT_DOUBLE_EQ(r.concession, 0);
    }
}

TEST_F(TransferDuty, TheOwnerOccupierConcessionByItsBrackets) {
    // 1,000 hundreds at 1.50, then 501 hundreds (50,050 and part of 100) at 3.90.
    Result r = Duty("20060101", 'S', 150050, 1);
    EXPECT_DOUBLE_EQ(r.occupier, 3453.90);
    EXPECT_DOUBLE_EQ(r.duty, 3453.90);
    EXPECT_EQ(r.kind, kDutyOccupier);
    EXPECT_DOUBLE_EQ(r.firstHome, 4444.00);
    EXPECT_DOUBLE_EQ(r.general, 4444.00);

    // A total that is a whole number of hundreds is not a part more.
    r = Duty("20060101", 'S', 150000, 1);
    EXPECT_DOUBLE_EQ(r.duty, 1500.00 + 500 * 3.90);
    // The sale price's two parts add up to exactly 150,000.00.
    CalcTransferDuty(*office.doc, Day("20060101"), 'S', &r.general, &r.occupier, &r.firstHome, &r.duty, &r.kind,
                     &r.concession, 0, 1, 136363.64, 13636.36, 0, 0, 0);
    EXPECT_DOUBLE_EQ(r.duty, 3450.00);

    // Not occupying: the general duty, with the concession worked out beside it.
    r = Duty("20060101", 'S', 150050, 0);
    EXPECT_DOUBLE_EQ(r.duty, 4444.00);
    EXPECT_DOUBLE_EQ(r.occupier, 3453.90);
    EXPECT_EQ(r.kind, kDutyGeneral);

    // Above the library's threshold: the general duty everywhere.
    r = Duty("20060101", 'S', 200001, 1);
    EXPECT_DOUBLE_EQ(r.duty, 4444.00);
    EXPECT_DOUBLE_EQ(r.occupier, 4444.00);
    EXPECT_DOUBLE_EQ(r.firstHome, 4444.00);
    EXPECT_EQ(r.kind, kDutyGeneral);

    // Vacant land has no owner-occupier concession: general duty, general kind.
    r = Duty("20060101", 'V', 150050, 1);
    EXPECT_DOUBLE_EQ(r.duty, 4444.00);
    EXPECT_EQ(r.kind, kDutyGeneral);
}

TEST_F(TransferDuty, JulyToOctober2004UsesItsOwnThresholdAndRate) {
    s.RATESTPR = 100000;
    s.RATESTRA = 3.90;
    Result r = Duty("20040801", 'S', 120000, 1);
    EXPECT_DOUBLE_EQ(r.duty, 2584.00) << "1,500.00 + 200 x 5.42";
    EXPECT_EQ(r.kind, kDutyOccupier);
    r = Duty("20040801", 'S', 200000, 1);
    EXPECT_DOUBLE_EQ(r.duty, 1500.00 + 1000 * 5.42);
    r = Duty("20040801", 'S', 200001, 1);
    EXPECT_DOUBLE_EQ(r.duty, 3333.00);
    EXPECT_EQ(r.kind, kDutyGeneral);
}

TEST_F(TransferDuty, Before2004TheRebateAndThe26thParallel) {
    s.RATEFHOS = 500;
    s.RATESTPV = 150000;
    s.RATESTP26 = 140000;
    struct Case {
        const char* what;
        char usage;
        double total;
        int occ, fhb, para26;
        double occupier, firstHome, duty;
        int kind;
    };
    // conc(5.5) of 130,000: 1,500.00 + 300 x 5.50 = 3,150.00.
    const Case cases[] = {
        {"home, both", 'S', 130000, 1, 1, 0, 3150.00, 2650.00, 2650.00, kDutyFirstHome},
        {"home, occupier", 'S', 130000, 1, 0, 0, 3150.00, 2650.00, 3150.00, kDutyOccupier},
        {"home, first home only", 'S', 130000, 0, 1, 0, 3150.00, 1722.00, 2222.00, kDutyOtherRate},
        {"home, neither", 'S', 130000, 0, 0, 0, 3150.00, 1722.00, 2222.00, kDutyGeneral},
        // Above 135,000 no concession; the rebate runs to 185,000 and the kinds stop at 135,000.
        {"home above t1", 'S', 138000, 1, 1, 0, 2222.00, 1722.00, 1722.00, kDutyGeneral},
        {"home above t2", 'S', 185001, 1, 1, 0, 2222.00, 2222.00, 2222.00, kDutyGeneral},
        // Above the 26th parallel the kinds run to RATESTP26 and the rebate to 277,000.
        {"north, kinds", 'S', 138000, 1, 1, 1, 2222.00, 1722.00, 1722.00, kDutyFirstHome},
        {"north, rebate", 'S', 277000, 1, 1, 1, 2222.00, 1722.00, 1722.00, kDutyGeneral},
        {"north, above", 'S', 277001, 1, 1, 1, 2222.00, 2222.00, 2222.00, kDutyGeneral},
        // Vacant land: RATESTPV for all three; conc(5.5) of 140,000 is 3,700.00.
        {"land, both", 'V', 140000, 1, 1, 0, 3700.00, 3200.00, 3200.00, kDutyFirstHome},
        {"land, first home only", 'V', 140000, 0, 1, 0, 3700.00, 1722.00, 1722.00, kDutyOtherRate},
        {"land, occupier", 'V', 140000, 1, 0, 0, 3700.00, 3200.00, 3700.00, kDutyOccupier},
        {"land above", 'V', 150001, 1, 1, 0, 2222.00, 2222.00, 2222.00, kDutyGeneral},
    };
    for (const Case& c : cases) {
        const Result r = Duty("20030301", c.usage, c.total, c.occ, c.fhb, c.para26);
        EXPECT_DOUBLE_EQ(r.general, 2222.00) << c.what;
        EXPECT_DOUBLE_EQ(r.occupier, c.occupier) << c.what;
        EXPECT_DOUBLE_EQ(r.firstHome, c.firstHome) << c.what;
        EXPECT_DOUBLE_EQ(r.duty, c.duty) << c.what;
        EXPECT_EQ(r.kind, c.kind) << c.what;
    }
    // The rebate never makes the duty negative.
    s.RATEFHOS = 5000;
    EXPECT_DOUBLE_EQ(Duty("20030301", 'S', 130000, 1, 1).duty, 0);
}

TEST_F(TransferDuty, BusinessSales) {
    ASSERT_TRUE(office.PercentScale("SettSta5", 4));
    ASSERT_TRUE(office.CappedScale("SettStmpConcession", 100000, 2.01));
    // The whole price, or plant and goodwill for a business-sale file.
    Result r = Duty("20060101", 'B', 300000, 0, 0, 0, 30000, 20000);
    EXPECT_DOUBLE_EQ(r.duty, 12000.00);
    EXPECT_EQ(r.kind, kDutyGeneral);
    s.PFLAGS = 2 | 1;
    r = Duty("20060101", 'B', 300000, 0, 0, 0, 30000, 20000);
    EXPECT_DOUBLE_EQ(r.duty, 2000.00);
    EXPECT_DOUBLE_EQ(r.general, 2000.00);
    EXPECT_DOUBLE_EQ(r.concession, 2000.00);

    // The concession of configuration bit 0x40, rounded down to 5 cents, while within its scale.
    office.doc->UserRights.UserConfiguration = 0x40;
    r = Duty(nullptr, 'B', 300000, 0, 0, 0, 30000, 20000);
    EXPECT_DOUBLE_EQ(r.duty, 1005.00);
    EXPECT_DOUBLE_EQ(r.concession, 1005.00);
    EXPECT_EQ(r.kind, kDutyOccupier);
    EXPECT_DOUBLE_EQ(r.general, -7) << "left as it was";
    r = Duty(nullptr, 'B', 300000, 0, 0, 0, 80000, 30000);
    EXPECT_DOUBLE_EQ(r.duty, 4400.00) << "beyond the concession's scale: the general duty";
    EXPECT_EQ(r.kind, kDutyGeneral);
}

TEST_F(TransferDuty, FirstHomeBuyersFrom2008) {
    Result r = Duty("20100101", 'C', 400000, 0, 1);
    EXPECT_DOUBLE_EQ(r.duty, 14.05);
    EXPECT_DOUBLE_EQ(r.occupier, 14.05);
    EXPECT_DOUBLE_EQ(r.concession, 14.05);
    EXPECT_EQ(r.kind, kDutyFirstHome);

    // settstafh5 names the day its scale begins; before it the older one.
    coretest::ScaleSpec fh5;
    fh5.mode = '?';
    fh5.round = 100;
    fh5.bands = {{1000000, 0.1}, {1000000, 0.1}};
    ASSERT_TRUE(office.office.MakeScaleTable("SettStaFH5", fh5));
    ASSERT_TRUE(office.SetScaleStartDate("SettStaFH5", "20130801"));
    office.doc->ForgetRateScale();
    r = Duty("20130731", 'S', 400000, 1, 1);
    EXPECT_DOUBLE_EQ(r.duty, 24.05);
    r = Duty("20130801", 'S', 400000, 1, 1);
    EXPECT_DOUBLE_EQ(r.duty, 400.00);
    EXPECT_EQ(r.kind, kDutyFirstHome);
    // Beyond the first home scale it does not apply: the concessions decide.
    boxes.Answer(IDNO);
    r = Duty("20130801", 'S', 1000001, 1, 1);
    EXPECT_DOUBLE_EQ(r.duty, 1000.00);
    EXPECT_EQ(r.kind, kDutyOccupier);
    // When settstafh5 does not open its start date is 0 and its scale is the one named (here
    // not loadable either: the scale's own message, and nothing charged).
    ASSERT_TRUE(office.RemoveTable(office.office.dataDir + "\\" + TableCatalog[118]));
    office.doc->ForgetRateScale();
    boxes.Clear();
    r = Duty("20130731", 'S', 400000, 1, 1);
    EXPECT_DOUBLE_EQ(r.duty, 0);
    EXPECT_EQ(r.kind, kDutyFirstHome);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(TransferDuty, TheResidentialConcessionIsOfferedWhenLower) {
    boxes.Answer(IDYES);
    Result r = Duty("20100101", 'S', 400000, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "There is less Transfer Duty to pay under the Residential Concession Rate (S147E) ($800.05)\n"
              "instead of the Concession Rate (S147) ($1,000.00).\n\nDo you want me to apply the lower rate ?");
    EXPECT_EQ(boxes.boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_DOUBLE_EQ(r.duty, 800.05);
    EXPECT_DOUBLE_EQ(r.occupier, 800.05);
    EXPECT_DOUBLE_EQ(r.concession, 800.05);
    EXPECT_EQ(r.kind, kDutyOtherRate);

    boxes.Answer(IDNO);
    r = Duty("20100101", 'S', 400000, 1);
    EXPECT_DOUBLE_EQ(r.duty, 1000.00);
    EXPECT_DOUBLE_EQ(r.concession, 1000.00);
    EXPECT_EQ(r.kind, kDutyOccupier);

    // With nobody to answer the question counts as No.
    {
        MessageBoxHandler previous = SetMessageBoxHandler(nullptr);
        r = Duty("20100101", 'S', 400000, 1);
        SetMessageBoxHandler(previous);
    }
    EXPECT_DOUBLE_EQ(r.duty, 1000.00);
    EXPECT_EQ(r.kind, kDutyOccupier);

    // The same buyer not occupying pays the general duty, and is asked nothing.
    boxes.Clear();
    r = Duty("20100101", 'S', 400000, 0);
    EXPECT_DOUBLE_EQ(r.duty, 5555.55);
    EXPECT_EQ(r.kind, kDutyGeneral);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});

    // Not lower: no question.
    ASSERT_TRUE(office.FixedScale("SettStmpResiConcession", 1000.04));
    office.doc->ForgetRateScale();
    r = Duty("20100101", 'S', 400000, 1);
    EXPECT_EQ(r.kind, kDutyOccupier);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(TransferDuty, TheResidentialConcessionWhereNoOtherApplies) {
    ASSERT_TRUE(office.CappedScale("SettStmpConcession", 100000, 1));
    struct Case {
        char usage;
        int occ;
        double duty;
        int kind;
    };
    const Case cases[] = {
        {'S', 1, 800.05, kDutyOtherRate},  // beyond the owner-occupier concession
        {'C', 1, 800.05, kDutyOtherRate}, {'P', 1, 800.05, kDutyOtherRate},
        {'P', 0, 5555.55, kDutyGeneral},  {'V', 1, 5555.55, kDutyGeneral},
    };
    for (const Case& c : cases) {
        const Result r = Duty("20100101", c.usage, 400000, c.occ);
        EXPECT_DOUBLE_EQ(r.duty, c.duty) << c.usage << c.occ;
        EXPECT_EQ(r.kind, c.kind) << c.usage << c.occ;
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

class TransferFee : public TransferDuty {
protected:
    void SetUp() override {
        TransferDuty::SetUp();
        const std::pair<const char*, double> fees[] = {
            {"SettTran", 110.00}, {"SettTra2", 120.00}, {"SettTra3", 130.00}, {"SettTra4", 140.00}};
        for (const auto& [name, fee] : fees) ASSERT_TRUE(office.FixedScale(name, fee));
        s.SaleExcl = 300000;
        s.PROPUSAGE = 'S';
        s.TRANSFC = ' ';
        s.DATECONT = Day("20100101");
    }
};

TEST_F(TransferFee, TheScaleOfTheSettlementDate) {
    struct Case {
        const char* settled;
        double fee;
    };
    const Case cases[] = {{"20030706", 110.00}, {"20030707", 120.00}, {"20100630", 120.00}, {"20100701", 130.00},
                          {"20110630", 130.00}, {"20110701", 140.00}, {nullptr, 140.00}};
    for (const Case& c : cases) {
        s.DATESETT = c.settled ? Day(c.settled) : 0;
        EXPECT_EQ(CalcTransferFee(*office.doc, 0, nullptr), 1);
        EXPECT_DOUBLE_EQ(s.TRANSFER, c.fee) << (c.settled ? c.settled : "none");
    }
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 5555.55) << "and the duty with it";
    EXPECT_EQ(s.STAMPFORMS, kDutyGeneral);
}

TEST_F(TransferFee, TheFilesTaxCodeUnlessKept) {
    ASSERT_TRUE(office.FixedScale("SettTra4", 110.00, 'I'));
    s.TRANSFC = 'I';
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.TRANSFER, 100.00);
    EXPECT_DOUBLE_EQ(s.TRANSFGST, 10.00);
    EXPECT_EQ(s.TRANSFC, 'I');

    // Another code on the file: the fee split again under it.
    s.TRANSFC = 'G';
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.TRANSFER, 100.00);
    EXPECT_DOUBLE_EQ(s.TRANSFGST, 10.00);
    EXPECT_EQ(s.TRANSFC, 'G');
    s.TRANSFC = 'F';
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.TRANSFGST, 0);
    EXPECT_EQ(s.TRANSFC, 'F');

    // Kept: the scale's code.
    CalcTransferFee(*office.doc, 1, nullptr);
    EXPECT_DOUBLE_EQ(s.TRANSFER, 100.00);
    EXPECT_DOUBLE_EQ(s.TRANSFGST, 10.00);
    EXPECT_EQ(s.TRANSFC, 'I');
}

TEST_F(TransferFee, NomineesAndBusinessSales) {
    s.RATENOM = 27.00;
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 5555.55);
    EXPECT_DOUBLE_EQ(s.NOMINFEE, 27.00) << "taken on every run";
    s.NOMINFLAG = 1;
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 5582.55);
    EXPECT_DOUBLE_EQ(s.NOMINFEE, 27.00);

    // A business sale: no transfer fee, no nominee fee, for the rest of the run.
    s.PROPUSAGE = 'B';
    s.TRANSFC = 'G';
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.TRANSFER, 0);
    EXPECT_DOUBLE_EQ(s.TRANSFGST, 0);
    EXPECT_EQ(s.TRANSFC, ' ');
    EXPECT_EQ(s.NOMINFLAG, 0);
    EXPECT_DOUBLE_EQ(s.RATENOM, 0);
    EXPECT_DOUBLE_EQ(s.NOMINFEE, 0);
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 5555.55);
    s.PROPUSAGE = 'S';
    s.NOMINFLAG = 1;
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.NOMINFEE, 0) << "until the rate library is loaded again";
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 5555.55);
}

TEST_F(TransferFee, TheDutyOfTheFilesFigures) {
    s.SaleExcl = 136363.64;
    s.SaleGST = 13636.36;
    s.PURCHOCCUP = 1;
    s.DATECONT = Day("20060101");
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 3450.00);
    EXPECT_DOUBLE_EQ(s.STAMPOCCU, 3450.00);
    EXPECT_DOUBLE_EQ(s.STAMPNORM, 4444.00);
    EXPECT_DOUBLE_EQ(s.STAMPFHOS, 4444.00);
    EXPECT_DOUBLE_EQ(s.STAMPCONC, 0);
    EXPECT_EQ(s.STAMPFORMS, kDutyOccupier);
    s.PURCHFHB = 1;
    s.PROPUSAGE = 'V';
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 12.00);
    EXPECT_EQ(s.STAMPFORMS, kDutyFirstHome);
}

}  // namespace

namespace {

// The general duty and the transfer fee on scales that end below the price: nothing is
// charged, and the user hears once per scale and calculation which scale falls short.
TEST_F(TransferFee, ScalesThatEndBelowThePriceChargeNothingAndSaySo) {
    ASSERT_TRUE(office.CappedScale("SettSta5", 500000, 4));
    ASSERT_TRUE(office.CappedScale("SettTra4", 200000, 0.1));
    s.SaleExcl = 650000;
    {
        const ScaleCalculation calculation(*office.doc);
        CalcTransferFee(*office.doc, 0, nullptr);
        CalcTransferFee(*office.doc, 0, nullptr);
    }
    EXPECT_DOUBLE_EQ(s.TRANSFER, 0);
    EXPECT_DOUBLE_EQ(s.TRANSFGST, 0);
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 0);
    EXPECT_DOUBLE_EQ(s.STAMPNORM, 0);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{
                                 "The Test Scale scale does not cover $650,000.00. Complete the scale in the Rates "
                                 "Library or enter the amount.",
                                 "The Test Scale scale does not cover $650,000.00. Complete the scale in the Rates "
                                 "Library or enter the amount."}))
        << "one for each scale, not one for each run";

    // Outside a calculation each charge is its own; within the scale nothing is said.
    boxes.Clear();
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    boxes.Clear();
    s.SaleExcl = 150000;
    CalcTransferFee(*office.doc, 0, nullptr);
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 6000.00);
    EXPECT_DOUBLE_EQ(s.TRANSFER, 150.00);
    EXPECT_TRUE(boxes.Texts().empty());
}

// The duty rules before 2008 take their general scale as money too.
TEST_F(TransferDuty, AnOlderGeneralScaleThatEndsBelowThePriceChargesNothing) {
    ASSERT_TRUE(office.CappedScale("SettSta4", 300000, 4));
    const Result r = Duty("20060101", 'S', 400000);
    EXPECT_DOUBLE_EQ(r.general, 0);
    EXPECT_DOUBLE_EQ(r.duty, 0);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Left(40), "The Test Scale scale does not cover $400");
}

}  // namespace
