// The duty, fee, extra-charge and held-in-trust lines of a fresh balance sheet on fixture
// records: each case lists the lines it must give, in order ("payee|details|amount|T or
// F|journal" for cheques, "from|details|amount|T or F" for receipts).
#include "calc/balance_sheet.h"
#include "calc/balance_sheet_builders.h"
#include "calc/tests/balance_sheet_office.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using balancetest::BalanceOffice;
using balancetest::Cheques;
using balancetest::kCompany;
using balancetest::Receipts;
using calctest::kConds;
using calctest::kSettmisc;
using calctest::Values;
using Lines = std::vector<std::string>;

// Journal codes that show which kind each line was given.
void MarkKinds() {
    // The code table outlives a single sheet, so it is blanked first: a slot outside 2 to 21 must
    // not show a code set earlier.
    JournalCodes().Blank();
    // Each kind's code spells its own number, so an expected K14 proves that the duty line was
    // added under kind 14. A line that still shows a blank journal, such as the refund, has no
    // kind in this range.
    for (int kind = 2; kind <= 21; ++kind) JournalCodes().SetCode(kind, CString("K") + std::to_string(kind).c_str());
}

struct DutyCase {
    const char* name;
    const char* acting;
    Values conds;
    Values rates;
    Lines cheques;
    Lines receipts;
    // Expected in sheet.carried after the run. The transfer's TRANSFGST of 10.00 is left there for
    // the fee step and is not added to the 176.70 on the Landgate cheque.
    double carried;
};

TEST(DutyLines, DutyCostsAndTransferByActingAndCosts) {
    const Values duty = {
        {"STAMPDUTY", "1000.00"}, {"STAMPAMNT", "1000.00"}, {"TRANSFER", "176.70"}, {"TRANSFGST", "10.00"}};
    auto with = [&](Values more) {
        Values v = duty;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const std::string buyer = "Buyer: SMITH, Jo";
    // The acting code decides first: V and a blank give no lines, even with duty on record. For P
    // and B, COSTSDISB brings in the costs balance in RATERBAL, and STAMPASK takes the duty out
    // just where COSTSDISB is off. The sign of RATERBAL chooses the side: 1500.00 is a receipt
    // from the buyer, -12.50 a refund cheque of 12.50, and 0.004 gives no line.
    const DutyCase cases[] = {
        {"acting for the seller: nothing at all", "V", {{"COSTSDISB", "T"}}, with({{"RATERBAL", "500.00"}}), {}, {}, 0},
        {"acting for nobody", " ", {}, duty, {}, {}, 0},
        {"costs: duty, costs and transfer",
         "P",
         {{"COSTSDISB", "T"}},
         with({{"RATERBAL", "1500.00"}}),
         {"Office Of State Revenue|Duty|1000.00|T|K14", "Landgate|Transfer|176.70|T|K10"},
         {buyer + "|Cost & Dis|1500.00|T", buyer + "|Duty|1000.00|T"},
         10},
        {"costs of 0.004 round to nothing",
         "B",
         {{"COSTSDISB", "T"}},
         with({{"RATERBAL", "0.004"}}),
         {"Office Of State Revenue|Duty|1000.00|T|K14", "Landgate|Transfer|176.70|T|K10"},
         {buyer + "|Duty|1000.00|T"},
         10},
        {"costs overpaid: the refund",
         "B",
         {{"COSTSDISB", "T"}},
         with({{"RATERBAL", "-12.50"}}),
         {"Office Of State Revenue|Duty|1000.00|T|K14", buyer + "|Refund|12.50|T|", "Landgate|Transfer|176.70|T|K10"},
         {buyer + "|Duty|1000.00|T"},
         10},
        {"no costs, duty not asked: duty both ways",
         "P",
         {{"COSTSDISB", "F"}},
         with({{"RATERBAL", "1500.00"}}),
         {"Office Of State Revenue|Duty|1000.00|T|K14", "Landgate|Transfer|176.70|T|K10"},
         {buyer + "|Duty|1000.00|T"},
         10},
        {"no costs, duty asked: the transfer only",
         "P",
         {},
         with({{"STAMPASK", "T"}}),
         {"Landgate|Transfer|176.70|T|K10"},
         {},
         10},
        {"costs and duty asked: costs rule",
         "P",
         {{"COSTSDISB", "T"}},
         with({{"STAMPASK", "T"}}),
         {"Office Of State Revenue|Duty|1000.00|T|K14", "Landgate|Transfer|176.70|T|K10"},
         {buyer + "|Duty|1000.00|T"},
         10},
    };
    for (const DutyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new office for each row, since each row stores its records under the same number N1.
        BalanceOffice office;
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.AddFile("N1", {}, c.conds, c.rates));
        office.doc->SetActingCode(c.acting);
        MarkKinds();
        BalanceOffice::Tables tables(*office.doc);
        ASSERT_TRUE(tables.Ready());
        BalanceSheetModel sheet;
        BuildDutyLines(*office.doc, sheet, tables.t.conds, tables.t.rates);
        EXPECT_EQ(Cheques(sheet), c.cheques);
        EXPECT_EQ(Receipts(sheet), c.receipts);
        EXPECT_DOUBLE_EQ(sheet.carried, c.carried);
    }
}

// N1 has rates but no conds and N2 has conds but no rates, so each half of the test takes away one
// of the two records the duty step reads.
TEST(DutyLines, NoContractRecordMeansNoCostsAndNoRatesRecordNoLines) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    // The RATERBAL of 50.00 would be a receipt if COSTSDISB were set, but without a conds record
    // there is no such flag to read. STAMPDUTY stands here without STAMPAMNT and still gives the
    // duty cheque.
    ASSERT_TRUE(office.AddRecord(
        calctest::kRates, {{"REFNUM", "N1"}, {"STAMPDUTY", "900.00"}, {"RATERBAL", "50.00"}, {"TRANSFER", "1"}}));
    ASSERT_TRUE(office.AddRecord(kConds, {{"REFNUM", "N2"}, {"COSTSDISB", "T"}}));
    office.doc->SetActingCode("P");
    BalanceOffice::Tables tables(*office.doc);
    ASSERT_TRUE(tables.Ready());
    BalanceSheetModel sheet;
    BuildDutyLines(*office.doc, sheet, tables.t.conds, tables.t.rates);
    EXPECT_EQ(Cheques(sheet), (Lines{"Office Of State Revenue|Duty|900.00|T|", "Landgate|Transfer|1.00|T|"}));
    EXPECT_EQ(Receipts(sheet), Lines{}) << "no costs receipt without the contract record";

    // The same open tables serve the second file: changing the current number is enough, because
    // the builder looks its records up on each call.
    office.doc->m_currentRefNum = "N2";
    BalanceSheetModel none;
    // Starting from 7 tells an untouched value from a reset one: with 0, a builder that cleared
    // carried would pass as well.
    none.carried = 7;
    BuildDutyLines(*office.doc, none, tables.t.conds, tables.t.rates);
    EXPECT_EQ(none.chequeCount + none.receiptCount, 0);
    EXPECT_DOUBLE_EQ(none.carried, 7);
}

struct FeeCase {
    const char* name;
    const char* acting;
    Values settings;  // settmisc's one record; nullptr first entry: no settmisc at all
    Values firm;      // the firm's company record beyond CODE and NAME
    Values rates;
    // Put into the sheet before the run, as the duty step would leave it. With RateBalaG on, 110
    // of fee GST, 20 of disbursement GST and the 17.67 carried make the Total GST of 147.67.
    double carried;
    // Sends the strata enquiry fee to the firm, provided that the acting code covers the side in
    // STRAENQVP and the fee has GST: 500 + 50 + 5 gives 555.00. If either is not so, Our Fees
    // stays at 500.00.
    bool strataCNew;
    // Goes into sheet.mortgageJournal. It merges the DLI enquiry line into Enquiry Fees., 55.00 +
    // 52.80 = 107.80, and wins over SEPPETTIES.
    bool variant;
    Lines cheques;
};

const Values kFees = {{"PSETTFEE", "1000.00"}, {"VSETTFEE", "100.00"}, {"PSETTGST", "100.00"}, {"VSETTGST", "10.00"}};

// Takes the first list by value, so kFees is not changed. Fields are appended without a check for
// repeats, so the two lists should not share a name.
Values Join(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FeeLines, FeesDisbursementsAndGstByTheOfficeOptions) {
    // The 20.00 of GST stays with the 200.00 unless RateBalaG is on. That holds without settmisc
    // too: there the 110 of fee GST drops out, but 1100 + 220 still gives 1320.00.
    const Values disb = {{"VDISBURSEF", "200.00"}, {"VDISBGSTF", "20.00"}};
    // Each split line adds up a group of these fields with their GST. Postage/Petties. is 5 + 6 +
    // 7 plus 0.50 + 0.60 + 0.70, so 19.80. Bank Charges. is 4 + 1 + 0.25 + 0.40, so 5.65. Enquiry
    // Fees. is 8.80 for the one side marked T plus the requisition's 44, so 52.80.
    const Values split = {
        {"PPETTIES", "10.00"},   {"VPETTGST", "1.00"},   {"PPOSTAGE", "5.00"},    {"VPHONE", "6.00"},
        {"PPHOTO", "7.00"},      {"PPOSTGST", "0.50"},   {"VPHONGST", "0.60"},    {"PPHOTGST", "0.70"},
        {"PCOUR", "20.00"},      {"VCOURGST", "2.00"},   {"VCOMPS", "30.00"},     {"PCOMPSGST", "3.00"},
        {"PBANKCHFEE", "4.00"},  {"VFIDTAXF", "1.00"},   {"PBADTAXF", "0.25"},    {"VBANKCHGST", "0.40"},
        {"DOLAENQFEE", "50.00"}, {"DOLAENQGST", "5.00"}, {"WAWAENQFEE", "8.00"},  {"EXT8ENQGST", "0.80"},
        {"VENQFEE", "T"},        {"SHIRREQYN", "T"},     {"SHIRREQFEE", "40.00"}, {"SHIRREQGST", "4.00"}};
    const CString firm = "ABC Settlements";
    const std::string f = firm.GetString();
    // The options divide the same money differently: RateBalaF sets the disbursements apart,
    // SPLITDISB gives a line for each kind, and RateBalaG moves GST to the tax office. The
    // company's NUMBER is a fraction: 0.1 of 1000 makes 100 for the share and 900 for the firm, so
    // the total is unchanged. Clause 42 reads CLAUS42 when unsplit, 60 + 3, but DLICL42 when
    // split, 30 + 3.
    const FeeCase cases[] = {
        {"fees alone: one Our Fees with GST", "B", {}, {}, kFees, 0, false, false, {f + "|Our Fees|1210.00|T|K12"}},
        {"the firm's share",
         "B",
         {},
         {{"CLASS", "%"}, {"NUMBER", "0.1"}},
         {{"PSETTFEE", "1000.00"}},
         0,
         false,
         false,
         {f + " - REP|Our Fees|100.00|T|K12", f + "|Our Fees|900.00|T|K12"}},
        {"a NUMBER of 0 gives no share",
         "B",
         {},
         {{"CLASS", "%"}, {"NUMBER", "0"}},
         {{"PSETTFEE", "1000.00"}},
         0,
         false,
         false,
         {f + "|Our Fees|1000.00|T|K12"}},
        {"disbursements and enquiry fees join the fees",
         "B",
         {},
         {},
         Join(kFees, Join(disb, {{"WAWAENQFEE", "8.00"},
                                 {"WAWAENQGST", "0.80"},
                                 {"VENQFEE", "T"},
                                 {"PENQFEE", "T"},
                                 {"CLAUS42YN", "T"},
                                 {"CLAUS42", "60"},
                                 {"DLICL42GST", "3"}})),
         0,
         false,
         false,
         {f + "|Our Fees|1510.60|T|K12"}},  // 1,210 + 220 + 2 × 8.80 + 63
        {"RateBalaF: the fee apart, the rest on Disburse.",
         "B",
         {{"RateBalaF", "T"}},
         {},
         Join(kFees, disb),
         0,
         false,
         false,
         {f + "|Sett. Fees|1210.00|T|K12", f + "|Disburse.|220.00|T|K13"}},
        {"SPLITDISB, clause 42: the DLI fee with its GST",
         "B",
         {{"SPLITDISB", "T"}},
         {},
         {{"CLAUS42YN", "T"}, {"DLICL42", "30.00"}, {"DLICL42GST", "3.00"}},
         0,
         false,
         false,
         {f + "|DLI Clause 42 Enquiry Fee.|33.00|T|K7"}},
        {"SPLITDISB: one line per kind",
         "B",
         {{"SPLITDISB", "T"}},
         {},
         Join(kFees, split),
         0,
         false,
         false,
         {f + "|Sett. Fees|1210.00|T|K12", f + "|Searches.|11.00|T|K11", f + "|Postage/Petties.|19.80|T|K9",
          f + "|Courier.|22.00|T|K3", f + "|Company Search.|33.00|T|K4", f + "|Bank Charges.|5.65|T|K2",
          f + "|DLI Enquiry Fee.|55.00|T|K20", f + "|Enquiry Fees.|52.80|T|K7"}},
        {"SPLITDISB with SEPPETTIES: postage, phone and photos apart",
         "B",
         {{"SPLITDISB", "T"}, {"SEPPETTIES", "T"}, {"RateBalaG", "T"}},
         {},
         split,
         0,
         false,
         false,
         {f + "|Searches.|10.00|T|K11", f + "|Postage.|5.00|T|K16", f + "|Phone/Fax.|6.00|T|K17",
          f + "|Misc/Photo.|7.00|T|K18", f + "|Courier.|20.00|T|K3", f + "|Company Search.|30.00|T|K4",
          f + "|Bank Charges.|5.25|T|K2", f + "|DLI Enquiry Fee.|50.00|T|K20", f + "|Enquiry Fees.|48.00|T|K7",
          "Australian Taxation Office|Total GST|9.80|T|K6"}},  // enquiry GST 5.80 and the requisition's 4.00
        {"the variant folds the land office into Enquiry Fees. and keeps postage together",
         "B",
         {{"SPLITDISB", "T"}, {"SEPPETTIES", "T"}},
         {},
         split,
         0,
         false,
         true,
         {f + "|Searches.|11.00|T|K11", f + "|Postage/Petties.|19.80|T|K9", f + "|Courier.|22.00|T|K3",
          f + "|Company Search.|33.00|T|K4", f + "|Bank Charges.|5.65|T|K2", f + "|Enquiry Fees.|107.80|T|K7"}},
        {"RateBalaG with SEPGSTONFE: the fee's GST, then the rest",
         "B",
         {{"RateBalaG", "T"}, {"SEPGSTONFE", "T"}},
         {},
         Join(kFees, disb),
         17.67,
         false,
         false,
         {f + "|Our Fees|1300.00|T|K12", "Australian Taxation Office|Sett Fee GST|110.00|T|K19",
          "Australian Taxation Office|Disburse GST|37.67|T|K6"}},
        {"RateBalaG without SEPGSTONFE: one Total GST with the transfer's",
         "B",
         {{"RateBalaG", "T"}},
         {},
         Join(kFees, disb),
         17.67,
         false,
         false,
         {f + "|Our Fees|1300.00|T|K12", "Australian Taxation Office|Total GST|147.67|T|K6"}},
        {"RateBalaG, only the transfer's GST: no tax-office line",
         "B",
         {{"RateBalaG", "T"}},
         {},
         {{"PSETTFEE", "500.00"}},
         10,
         false,
         false,
         {f + "|Our Fees|500.00|T|K12"}},
        {"a new strata company: its enquiry fee goes to the firm",
         "B",
         {},
         {},
         {{"PSETTFEE", "500.00"}, {"STRAENQFEE", "50.00"}, {"STRAENQGST", "5.00"}, {"STRAENQVP", "P"}},
         0,
         true,
         false,
         {f + "|Our Fees|555.00|T|K12"}},
        {"the strata fee of a side not acted for",
         "V",
         {},
         {},
         {{"PSETTFEE", "500.00"}, {"STRAENQFEE", "50.00"}, {"STRAENQGST", "5.00"}, {"STRAENQVP", "P"}},
         0,
         true,
         false,
         {f + "|Our Fees|500.00|T|K12"}},
        {"without GST the strata fee stays with the levies",
         "B",
         {},
         {},
         {{"PSETTFEE", "500.00"}, {"STRAENQFEE", "50.00"}, {"STRAENQVP", "P"}},
         0,
         true,
         false,
         {f + "|Our Fees|500.00|T|K12"}},
        {"settmisc missing: no options and no fee GST",
         "B",
         {{nullptr, ""}},
         {},
         Join(kFees, disb),
         0,
         false,
         false,
         {f + "|Our Fees|1320.00|T|K12"}},
    };
    for (const FeeCase& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceOffice office;
        coretest::MessageBoxRecorder boxes;
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.AddFile("N1", {}, {}, c.rates));
        ASSERT_TRUE(office.AddRecord(kCompany, Join({{"CODE", "ABC"}, {"NAME", firm}}, c.firm)));
        // An empty list means a settmisc record with no options set. It has to be ruled out first,
        // because front on an empty vector is undefined.
        const bool noSettings = !c.settings.empty() && c.settings.front().first == nullptr;
        // A delete that fails ends the test here, as the row would otherwise run with a settmisc
        // that is still there.
        if (noSettings) ASSERT_EQ(std::remove(office.office.Native(office.Path(kSettmisc)).c_str()), 0);
        else ASSERT_TRUE(office.AddRecord(kSettmisc, c.settings));
        office.doc->SetActingCode(c.acting);
        MarkKinds();
        BalanceOffice::Tables tables(*office.doc);
        ASSERT_TRUE(tables.Ready());
        BalanceSheetModel sheet;
        sheet.carried = c.carried;
        // Shows up just where a share is due, as the end of the payee ABC Settlements - REP.
        sheet.fromComp = "REP";
        sheet.strataCNew = c.strataCNew;
        sheet.mortgageJournal = c.variant;
        BuildFeeLines(*office.doc, sheet, tables.t.rates, tables.t.company);
        EXPECT_EQ(Cheques(sheet), c.cheques);
        EXPECT_EQ(Receipts(sheet), Lines{});
        // The missing table is reported once for the whole run, not once for each option that is
        // looked up.
        EXPECT_EQ(boxes.boxes.size(), noSettings ? 1u : 0u);
    }
}

// What the fee lines leave for the levies line, and no line at all without the rates record.
TEST(FeeLines, StrataValuesAndMissingRecords) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    // No STRAENQVP or acting code is given here, so the strata values checked below turn on
    // strataCNew alone.
    ASSERT_TRUE(
        office.AddFile("N1", {}, {}, {{"PSETTFEE", "500.00"}, {"STRAENQFEE", "50.00"}, {"STRAENQGST", "5.00"}}));
    ASSERT_TRUE(office.AddRecord(kSettmisc, {}));
    BalanceOffice::Tables tables(*office.doc);
    ASSERT_TRUE(tables.Ready());
    BalanceSheetModel levies;
    BuildFeeLines(*office.doc, levies, tables.t.rates, tables.t.company);
    EXPECT_EQ(Cheques(levies), Lines{"|Our Fees|500.00|T|"}) << "no firm record: a blank payee";
    // With strataCNew off, the 50 and its GST of 5 are left for the levies line and are not in the
    // 500.00. With it on, they move to the firm's pair and the levies fee is 0, so the fee is held
    // in one place at a time.
    EXPECT_DOUBLE_EQ(levies.StrataEnqFeeForLevies, 50);
    EXPECT_DOUBLE_EQ(levies.StrataEnqGstForLevies, 5);
    EXPECT_DOUBLE_EQ(levies.StrataEnqFeeForFirm, 0);
    BalanceSheetModel firm;
    firm.strataCNew = true;
    BuildFeeLines(*office.doc, firm, tables.t.rates, tables.t.company);
    EXPECT_DOUBLE_EQ(firm.StrataEnqFeeForLevies, 0);
    EXPECT_DOUBLE_EQ(firm.StrataEnqFeeForFirm, 50);
    EXPECT_DOUBLE_EQ(firm.StrataEnqGstForFirm, 5);

    office.doc->m_currentRefNum = "N9";
    BalanceSheetModel none;
    BuildFeeLines(*office.doc, none, tables.t.rates, tables.t.company);
    EXPECT_EQ(none.chequeCount + none.receiptCount, 0);
}

struct ExtraCase {
    const char* name;
    const char* acting;
    Values rates;
    // When true, the charge's GST is kept off the cheque, 100.00; when false, it is added to it,
    // 110.00.
    bool gstApart;
    Lines cheques;
    Lines receipts;
    // The value BuildExtraChargeLines returns. For the V charge it is 10 in both modes, so a
    // caller that leaves GST on the line must not add the result again.
    double gst;
};

// Line numbers above 9 become letters in the names of the text fields, B for 11 and C for 12, so
// that MISCLINEC1 keeps to the ten characters a dBASE field name may have. The //WR tag is cut
// from a charge's text, while //AQ, a bare //W and a //WR on a held amount are printed as they
// stand.
TEST(ExtraChargeLines, ChargesAndHeldAmountsByForWhomAndActing) {
    const Values v100 = {{"MISCMODE1", "V"}, {"MISC1", "100.00"}, {"MISCGST1", "10.00"}, {"MISCLINE11", "Survey"}};
    const Values a80 = {{"MISCMODE1", "A"}, {"MISC1", "80.00"}, {"MISCGST1", "8.00"}, {"MISCLINE11", "Agent"}};
    // Mode and acting code together choose the side. A V charge is a cheque when acting for the
    // seller; a negative one becomes a receipt of 55.00 that includes its GST, even with GST
    // apart. An A charge is a receipt for the seller, a cheque for the buyer and nothing for both,
    // with the 8.00 of GST left out. B passes through both steps, so its 40.00 appears on both
    // sides.
    const ExtraCase cases[] = {
        {"V with GST apart", "V", v100, true, {"For: Survey|Misc. Amnt|100.00|T|K21"}, {}, 10},
        {"V with GST on the line", "V", v100, false, {"For: Survey|Misc. Amnt|110.00|T|K21"}, {}, 10},
        {"V acting for the buyer", "P", v100, false, {}, {}, 0},
        {"V acting for nobody", " ", v100, false, {}, {}, 0},
        {"V credit",
         "V",
         {{"MISCMODE1", "V"}, {"MISC1", "-50.00"}, {"MISCGST1", "-5.00"}},
         true,
         {},
         {"For: |Misc. Amnt|55.00|T"},
         0},
        {"A acting for the seller", "V", a80, false, {}, {"For: Agent|Misc. Amnt|80.00|T"}, 0},
        {"A acting for the buyer", "P", a80, false, {"For: Agent|Misc. Amnt|80.00|T|K21"}, {}, 0},
        {"A acting for both", "B", a80, false, {}, {}, 0},
        {"B acting for the seller: both steps",
         "V",
         {{"MISCMODE1", "B"}, {"MISC1", "40.00"}, {"MISCLINE11", "Both"}},
         false,
         {"For: Both|Misc. Amnt|40.00|T|K21"},
         {"For: Both|Misc. Amnt|40.00|T"},
         0},
        {"held P: not from the charges step",
         "P",
         {{"MISCMODE1", "P"}, {"MISC1", "70"}, {"MISCHELD1", "T"}},
         false,
         {},
         {},
         0},
        {"group tags",
         "V",
         {{"MISCMODE1", "V"},
          {"MISC1", "1"},
          {"MISCLINE11", "//WRWater rates"},
          {"MISCMODE2", "V"},
          {"MISC2", "2"},
          {"MISCLINE21", "//AQAqwest"},
          {"MISCMODE3", "V"},
          {"MISC3", "3"},
          {"MISCLINE31", "//W"}},
         false,
         {"For: Water rates|Misc. Amnt|1.00|T|K21", "For: //AQAqwest|Misc. Amnt|2.00|T|K21",
          "For: //W|Misc. Amnt|3.00|T|K21"},
         {},
         0},
        {"line 12 and held line 11 by their letters",
         "V",
         {{"MISCMODE12", "V"},
          {"MISC12", "12"},
          {"MISCLINEC1", "Twelve"},
          {"HELDMODE11", "V"},
          {"HELD11", "11"},
          {"HELDGST11", "1.10"},
          {"HELDLINEB1", "//WREleven"}},
         false,
         {"For: Twelve|Misc. Amnt|12.00|T|K21", "For: //WREleven|Held. Amnt|12.10|T|"},
         {},
         0},
        {"held amounts: the sides and the agent",
         "V",
         {{"HELDMODE1", "V"},
          {"HELD1", "200"},
          {"HELDGST1", "20"},
          {"HELDLINE11", "Rates"},
          {"HELDMODE2", "A"},
          {"HELD2", "30"},
          {"HELDGST2", "3"},
          {"HELDLINE21", "Agent"},
          {"HELDMODE3", "P"},
          {"HELD3", "99"}},
         false,
         {"For: Rates|Held. Amnt|220.00|T|"},
         {"For: Agent|Held. Amnt|30.00|T"},
         0},
    };
    for (const ExtraCase& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceOffice office;
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.AddFile("N1", {}, {}, c.rates));
        office.doc->SetActingCode(c.acting);
        // Kinds 2 to 21 all have codes now, yet the held cheques expect a blank journal, while the
        // charges show K21.
        MarkKinds();
        BalanceOffice::Tables tables(*office.doc);
        ASSERT_TRUE(tables.Ready());
        BalanceSheetModel sheet;
        // Held amounts are added in the same call. 200 + 20 gives a cheque of 220.00, the agent's
        // 30 is a receipt without its GST of 3, and neither adds to the returned GST.
        EXPECT_DOUBLE_EQ(BuildExtraChargeLines(*office.doc, sheet, tables.t.rates, c.gstApart), c.gst);
        EXPECT_EQ(Cheques(sheet), c.cheques);
        EXPECT_EQ(Receipts(sheet), c.receipts);
    }
}

// The extra charge's GST apart joins the tax-office line of the fees.
TEST(ExtraChargeLines, GstApartJoinsTheTaxOfficeLine) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    ASSERT_TRUE(office.AddFile("N1", {}, {},
                               {{"VSETTFEE", "300.00"},
                                {"VSETTGST", "30.00"},
                                {"MISCMODE1", "V"},
                                {"MISC1", "100.00"},
                                {"MISCGST1", "10.00"},
                                {"MISCLINE11", "Survey"}}));
    // RateBalaG without SEPGSTONFE gives a single Total GST line: 30.00 on the fee and 10.00 on
    // the charge make 40.00.
    ASSERT_TRUE(office.AddRecord(kSettmisc, {{"RateBalaG", "T"}}));
    office.doc->SetActingCode("V");
    BalanceOffice::Tables tables(*office.doc);
    ASSERT_TRUE(tables.Ready());
    BalanceSheetModel sheet;
    // The fee step adds the extra charges itself, between the fee line and the tax-office line,
    // because their GST has to be known before the total is written.
    BuildFeeLines(*office.doc, sheet, tables.t.rates, tables.t.company);
    EXPECT_EQ(Cheques(sheet), (Lines{"|Our Fees|300.00|T|", "For: Survey|Misc. Amnt|100.00|T|",
                                     "Australian Taxation Office|Total GST|40.00|T|"}));
}

}  // namespace
