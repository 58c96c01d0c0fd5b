// The rates, commission, mortgage, encumbrance and proceeds lines, the trust balancing, and a
// whole sheet built from one file whose figures were worked by hand.
#include "calc/balance_sheet.h"
#include "calc/balance_sheet_builders.h"
#include "calc/tests/balance_sheet_office.h"
#include "core/money.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using balancetest::BalanceOffice;
using balancetest::Cheques;
using balancetest::kCompany;
using balancetest::kLocalAuthority;
using balancetest::Receipts;
using calctest::kConds;
using calctest::kProps;
using calctest::kRates;
using calctest::kSettmisc;
using calctest::Values;
using Lines = std::vector<std::string>;

// One builder of this file on a fresh office with the file's records.
struct Build {
    // The acting code decides whose lines are built: V for the seller, P for the buyer, B for
    // both, and a blank for nobody. The three lists are the fields of the file's property,
    // conditions and rates records.
    const char* acting;
    Values props;
    Values conds;
    Values rates;
};

enum class Builder { Rates, Commission, Mortgages, Encumbrances, Proceeds };

// The function returns nothing because the ASSERT macros need a void function; the lines come back
// through the sheet. A failed ASSERT leaves this function only, and the caller still compares the
// sheet as it stands.
void RunBuilder(const Build& b, Builder which, BalanceSheetModel& sheet, BalanceOffice& office) {
    ASSERT_TRUE(office.Ready());
    ASSERT_TRUE(office.AddFile("N1", b.props, b.conds, b.rates));
    // The codes REA and PER are what the cases put in V_REALCOMP and LOCALAUTH; a case with
    // another code or none tests the fallback.
    ASSERT_TRUE(office.AddRecord(kCompany, {{"CODE", "REA"}, {"NAME", "Real Agents"}}));
    ASSERT_TRUE(office.AddRecord(kLocalAuthority, {{"CODE", "PER"}, {"NAME", "City of Perth"}}));
    office.doc->SetActingCode(b.acting);
    // The tables are opened after the records are written, and the builders read through them.
    BalanceOffice::Tables tables(*office.doc);
    ASSERT_TRUE(tables.Ready());
    const BalanceSheetTables& t = tables.t;
    switch (which) {
        case Builder::Rates: BuildRatesLines(*office.doc, sheet, t.rates, t.conds, t.localAuthority); break;
        case Builder::Commission: BuildCommissionLines(*office.doc, sheet, t.rates, t.conds, t.company, t.props); break;
        case Builder::Mortgages: BuildMortgageLines(*office.doc, sheet, t.rates, t.conds); break;
        case Builder::Encumbrances: BuildEncumbranceLines(*office.doc, sheet, t.conds); break;
        case Builder::Proceeds: BuildProceedsLines(*office.doc, sheet, t.rates, t.conds, t.props); break;
    }
}

// Expected lines are written as payee, details, amount, trust flag and, for cheques, the journal
// code, which is blank throughout the builder cases.
struct LinesCase {
    const char* name;
    Build build;
    Lines cheques;
    Lines receipts;
};

// Each case has its own office and sheet, so neither records nor line counts carry over. The plan
// word and number are set by hand because the levies line reads them from the sheet, not from a
// record.
void Check(const LinesCase* begin, const LinesCase* end, Builder which) {
    for (const LinesCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        BalanceOffice office;
        BalanceSheetModel sheet;
        sheet.planWord = "Strata Plan";
        sheet.planNumber = "12345";
        RunBuilder(c->build, which, sheet, office);
        EXPECT_EQ(Cheques(sheet), c->cheques);
        EXPECT_EQ(Receipts(sheet), c->receipts);
    }
}

// A flag ending in PAP set to T gives a rate to the buyer's agent; without it the rate is the
// seller's. Acting for both takes either kind. The V or P in a total's name does not choose the
// side: the land tax total LTAXPTOT is still paid when acting for the seller.
TEST(RatesLines, PayeesUnderThePayerRule) {
    // The two shire totals are added with their signs, 300.00 - 100.00 = 200.00.
    const Values shire = {{"SHIRVTOT", "300.00"}, {"SHIRPTOT", "-100.00"}};
    // The water totals share one payee but have separate flags: 20 + 5 = 25.00 for both sides,
    // 20.00 for the seller and 5.00 for the buyer. Held money has no flag and is split by its two
    // totals, 70 and 7. The trailing blanks of EXTRNAME must not reach the payee.
    const Values all = {{"BUSSVTOT", "10"},        {"BUSSPAP", "T"},   {"WAWAVTOT", "20"}, {"WAEXTOT", "5"},
                        {"WAEXPAP", "T"},          {"SHIRVTOT", "30"}, {"LTAXPTOT", "40"}, {"STRAVTOT", "50"},
                        {"EXTRNAME", "Aqwest   "}, {"EXTRVTOT", "60"}, {"HELDVTOT", "70"}, {"HELDPTOT", "7"}};
    const Lines everyPayee = {"Busselton Water Board|Water Rate|10.00|T|",
                              "Water Corporation|Water Rate|25.00|T|",
                              "City of Perth|Shire Rate|30.00|T|",
                              "Office Of State Revenue|Land Tax|40.00|T|",
                              "Owners of Strata Plan 12345|Strata Levies|50.00|T|",
                              "Aqwest|Extra Rate|60.00|T|",
                              "Still Held in Trust|Held Trust|77.00|T|"};
    // An empty or unknown authority code must still give a line, with the words Local Authority as
    // payee, so that the amount is not lost from the sheet.
    const LinesCase cases[] = {
        {"acting for both: every payee", {"B", {}, {{"LOCALAUTH", "PER"}}, all}, everyPayee, {}},
        {"acting for the seller: what the buyer's agent does not pay",
         {"V", {}, {{"LOCALAUTH", "PER"}}, all},
         {"Water Corporation|Water Rate|20.00|T|", "City of Perth|Shire Rate|30.00|T|",
          "Office Of State Revenue|Land Tax|40.00|T|", "Owners of Strata Plan 12345|Strata Levies|50.00|T|",
          "Aqwest|Extra Rate|60.00|T|", "Still Held in Trust|Held Trust|70.00|T|"},
         {}},
        {"acting for the buyer: what the buyer's agent pays",
         {"P", {}, {{"LOCALAUTH", "PER"}}, all},
         {"Busselton Water Board|Water Rate|10.00|T|", "Water Corporation|Water Rate|5.00|T|",
          "Still Held in Trust|Held Trust|7.00|T|"},
         {}},
        {"acting for nobody: nothing", {" ", {}, {{"LOCALAUTH", "PER"}}, all}, {}, {}},
        {"the shire's two totals",
         {"B", {}, {{"LOCALAUTH", "PER"}}, shire},
         {"City of Perth|Shire Rate|200.00|T|"},
         {}},
        {"buyer's agent does not pay the shire", {"P", {}, {{"LOCALAUTH", "PER"}}, shire}, {}, {}},
        {"no local authority code", {"B", {}, {}, shire}, {"Local Authority|Shire Rate|200.00|T|"}, {}},
        {"an unknown local authority",
         {"B", {}, {{"LOCALAUTH", "XYZ"}}, shire},
         {"Local Authority|Shire Rate|200.00|T|"},
         {}},
    };
    Check(std::begin(cases), std::end(cases), Builder::Rates);
}

TEST(RatesLines, LocalAuthorityFallbacksAndTheStrataPayee) {
    // A deleted authority record counts as none; no contract record gives a blank payee.
    {
        BalanceOffice office;
        ASSERT_TRUE(office.Ready());
        // The file is added record by record here because it must have no conditions record, which
        // is different from a conditions record with an empty code: the first gives a blank payee,
        // the second the fallback words.
        ASSERT_TRUE(office.AddRecord(kProps, {{"REFNUM", "N1"}}));
        ASSERT_TRUE(office.AddRecord(kRates, {{"REFNUM", "N1"}, {"SHIRVTOT", "80.00"}}));
        ASSERT_TRUE(office.AddFile("N2", {}, {{"LOCALAUTH", "OLD"}}, {{"SHIRVTOT", "90.00"}}));
        ASSERT_TRUE(office.AddRecord(kLocalAuthority, {{"CODE", "OLD"}, {"NAME", "Old Shire"}}));
        DATA4* la = d4open(office.office.Builder(), office.Path(kLocalAuthority));
        ASSERT_NE(la, nullptr);
        ASSERT_EQ(d4go(la, 1), 0);
        // d4delete only marks the record and leaves it in the table until a pack, so the lookup
        // has to test the mark as well as the code.
        d4delete(la);
        // Closing the file writes the mark out before the tables are opened again below.
        d4close(la);
        office.doc->SetActingCode("V");
        BalanceOffice::Tables tables(*office.doc);
        ASSERT_TRUE(tables.Ready());
        BalanceSheetModel sheet;
        BuildRatesLines(*office.doc, sheet, tables.t.rates, tables.t.conds, tables.t.localAuthority);
        // Changing the reference number sends the second run to the records of N2, and its line is
        // added after the first one on the same sheet.
        office.doc->m_currentRefNum = "N2";
        BuildRatesLines(*office.doc, sheet, tables.t.rates, tables.t.conds, tables.t.localAuthority);
        EXPECT_EQ(Cheques(sheet), (Lines{"|Shire Rate|80.00|T|", "Local Authority|Shire Rate|90.00|T|"}));
    }
    // The strata payee trimmed; the enquiry fee the fee lines left for the levies.
    const Values strata = {{"STRAVTOT", "300.00"}, {"STRAENQVP", "P"}};
    struct Case {
        const char* acting;
        const char* word;
        const char* number;
        double fee, gst;
        Lines cheques;
    };
    const Case cases[] = {
        {"B", "Strata Plan", "12345", 50, 5, {"Owners of Strata Plan 12345|Strata Levies|355.00|T|"}},
        {"V", "Strata Plan", "12345", 50, 5, {"Owners of Strata Plan 12345|Strata Levies|300.00|T|"}},
        {"B", "", "", 0, 0, {"Owners of|Strata Levies|300.00|T|"}},
    };
    for (const Case& c : cases) {
        BalanceOffice office;
        BalanceSheetModel sheet;
        sheet.planWord = c.word;
        sheet.planNumber = c.number;
        // These two amounts are set on the sheet before the builder runs; it reads them from there
        // and adds them to the levies rather than giving them a line of their own.
        sheet.StrataEnqFeeForLevies = c.fee;
        sheet.StrataEnqGstForLevies = c.gst;
        RunBuilder({c.acting, {}, {}, strata}, Builder::Rates, sheet, office);
        EXPECT_EQ(Cheques(sheet), c.cheques) << c.acting << " " << c.word;
    }
}

// The line is the deposit less the commission, its GST and the advertising. A surplus is a receipt
// from the agent, 20,000 - 16,500 = 3,500.00; a shortfall is a cheque to the agent, 16,500 - 5,000
// = 11,500.00.
TEST(CommissionLines, TheDepositAgainstTheAgentsCommission) {
    const Values agent = {{"V_REALCOMP", "REA"}};
    const Values commission = {{"AGENTSFEE", "15000.00"}, {"AGENTSGST", "1500.00"}};
    // With 15,000 commission and 5,000 advertising the deposit of 20,000 is used up exactly, and a
    // zero difference gives no line on either side. A missing agent leaves the name blank but
    // keeps the amount.
    const LinesCase cases[] = {
        {"deposit above the commission",
         {"V", agent, {{"FULL_DEPOS", "20000.00"}}, commission},
         {},
         {"Real Agents|Dep - Com |3500.00|T"}},
        {"deposit below it",
         {"B", agent, {{"FULL_DEPOS", "5000.00"}}, commission},
         {"Real Agents|Bal of Com|11500.00|T|"},
         {}},
        {"advertising too",
         {"V", agent, {{"FULL_DEPOS", "20000.00"}}, {{"AGENTSFEE", "15000"}, {"ADVERTISE", "5000"}}},
         {},
         {}},
        {"no agent recorded", {"V", {}, {{"FULL_DEPOS", "100.00"}}, {}}, {}, {"|Dep - Com |100.00|T"}},
        {"acting for the buyer", {"P", agent, {{"FULL_DEPOS", "20000.00"}}, commission}, {}, {}},
    };
    Check(std::begin(cases), std::end(cases), Builder::Commission);
}

// Each mortgage can give two cheques: the discharge, which is not trust money, and the fee with
// its GST, which is, here 165.00 + 16.50 = 181.50.
TEST(MortgageLines, DischargesFeesAndTheCollectedBalance) {
    const Values mortgages = {{"MORT1NAME", "Big Bank"},   {"MORT1", "150000.00"}, {"MORT2NAME", "Small Bank"},
                              {"MORT2", "20000.00"},       {"MORT2DIS", "165.00"}, {"MORT2GST", "16.50"},
                              {"MORT2NAMED", "Small Fees"}};
    // The method is added to a copy, so the plain list stays without PROCEEDM for the cases that
    // need it so.
    auto with = [&](const char* method) {
        Values v = mortgages;
        v.push_back({"PROCEEDM", method});
        return v;
    };
    const Values balance = {{"RATEVBAL", "180000.00"}};
    // With method C or P the first mortgagee's line carries the seller's whole balance of
    // 180,000.00 instead of the 150,000.00 owed, and only its details differ between the two. The
    // second mortgage keeps its own amount. With no balance to collect, the first line is dropped
    // rather than falling back to the mortgage amount.
    const LinesCase cases[] = {
        {"discharges and the fee",
         {"V", {}, mortgages, balance},
         {"B/C  Big Bank|Discharge|150000.00|F|", "B/C  Small Bank|Discharge|20000.00|F|",
          "Small Fees|Dis. Fee|181.50|T|"},
         {}},
        {"collected: the seller's balance to the first mortgagee",
         {"B", {}, with("C"), balance},
         {"B/C  Big Bank|Collected|180000.00|F|", "B/C  Small Bank|Discharge|20000.00|F|",
          "Small Fees|Dis. Fee|181.50|T|"},
         {}},
        {"delivered",
         {"V", {}, with("P"), balance},
         {"B/C  Big Bank|Delivered|180000.00|F|", "B/C  Small Bank|Discharge|20000.00|F|",
          "Small Fees|Dis. Fee|181.50|T|"},
         {}},
        {"collected with no balance",
         {"V", {}, with("C"), {}},
         {"B/C  Small Bank|Discharge|20000.00|F|", "Small Fees|Dis. Fee|181.50|T|"},
         {}},
        {"acting for the buyer", {"P", {}, mortgages, balance}, {}, {}},
    };
    Check(std::begin(cases), std::end(cases), Builder::Mortgages);

    // Here the method C changes nothing: the caveat keeps its own 500.00. The amount and the fee
    // stand alone, so a fee with no amount and no name still gives one line with a blank payee.
    const LinesCase encumbrances[] = {
        {"a caveat withdrawn with its fee",
         {"V",
          {},
          {{"ENCUM3NAME", "Caveator"},
           {"ENCUM3", "500"},
           {"ENCUM3DIS", "100"},
           {"ENCUM3GST", "10"},
           {"ENCUM3NAMD", "Caveat Fees"},
           {"PROCEEDM", "C"}},
          {}},
         {"B/C  Caveator|Withdrawal|500.00|F|", "Caveat Fees|Dis. Fee|110.00|T|"},
         {}},
        {"a fee without a name", {"B", {}, {{"ENCUM1DIS", "50"}}, {}}, {"|Dis. Fee|50.00|T|"}, {}},
        {"acting for nobody", {" ", {}, {{"ENCUM1", "500"}}, {}}, {}, {}},
    };
    Check(std::begin(encumbrances), std::end(encumbrances), Builder::Encumbrances);
}

// The sign of a balance picks the page. For the side acted for, a positive RATEVBAL is a cheque to
// the seller and a negative one a receipt from them; RATEPBAL works the same way for the buyer.
// RATEABAL is the other side's balance: acting for the seller, -5,000.00 is a receipt from the
// buyer; acting for the buyer, -3,000.00 is a cheque to the seller and 75.00 a receipt.
TEST(ProceedsLines, SellersProceedsBuyersFundsAndTheOtherSide) {
    const Values people = {{"VENDOR", "JONES, Al"}, {"PURCHASER", "SMITH, Jo"}};
    // A transfer lowers the seller's line, 120,000 - 50,000 = 70,000.00, unless PROCFUNDPF is P,
    // when the whole balance stays. A loan marked as funds replaces the buyer's line and takes the
    // net due, 68,765 - 235 = 68,530.00, not the 400,000.00 of the loan. SALEFUNDPF F puts the
    // whole due on the sale line and drops the buyer's own, while a part of 30,000.00 leaves the
    // buyer's 40,000.00 unchanged.
    const LinesCase cases[] = {
        {"transferred to another purchase",
         {"V", people, {{"PROCEEDM", "T"}, {"PROCFUNDS", "50000.00"}}, {{"RATEVBAL", "120000.00"}}},
         {"Transfer to Purchase|Proceeds|50000.00|T|", "JONES, Al|Proceeds|70000.00|F|"},
         {}},
        {"transfer in part keeps the whole balance",
         {"V",
          people,
          {{"PROCEEDM", "T"}, {"PROCFUNDS", "50000.00"}, {"PROCFUNDPF", "P"}, {"PROCREFNUM", " 24/0099 "}},
          {{"RATEVBAL", "120000.00"}}},
         {"Transfer to 24/0099|Proceeds|50000.00|T|", "JONES, Al|Proceeds|120000.00|F|"},
         {}},
        {"collected: no seller's line", {"B", people, {{"PROCEEDM", "C"}}, {{"RATEVBAL", "180000.00"}}}, {}, {}},
        {"a seller who owes", {"V", people, {}, {{"RATEVBAL", "-250.00"}}}, {}, {"JONES, Al|Funds|250.00|T"}},
        {"a buyer the firm does not act for",
         {"V", people, {}, {{"RATEVBAL", "1000.00"}, {"RATEABAL", "-5000.00"}}},
         {"JONES, Al|Proceeds|1000.00|F|"},
         {"SMITH, Jo|Funds|5000.00|F"}},
        {"loan not marked as funds: the loan and the buyer's own funds",
         {"P", people, {{"FINANCE", "400000.00"}, {"FINNAME", "Big Lender"}}, {{"RATEPBAL", "-68765.00"}}},
         {},
         {"Big Lender|Loan|400000.00|F", "SMITH, Jo|Funds|68765.00|F"}},
        {"loan as funds: the loan is the whole due",
         {"P",
          people,
          {{"FINANCE", "400000.00"}, {"FINNAME", "Big Lender"}, {"FINFUNDS", "T"}},
          {{"RATEPBAL", "-68765.00"}, {"RATERBAL", "235.00"}}},
         {},
         {"Big Lender|Loan|68530.00|F"}},
        {"funds from the whole of a sale",
         {"B",
          people,
          {{"SALEFUNDPF", "F"}, {"SALEREFNUM", "24/0007"}, {"FHOGAMOUNT", "10000"}, {"FHOGNAME", "Grant"}},
          {{"RATEPBAL", "-68765.00"}}},
         {},
         {"Grant|FHOG|10000.00|F", "Transfer from 24/0007|From Sale |68765.00|T"}},
        {"part of a sale and the rest",
         {"P", people, {{"SALEFUNDS", "30000.00"}}, {{"RATEPBAL", "-40000.00"}}},
         {},
         {"Transfer from Sale|From Sale |30000.00|T", "SMITH, Jo|Funds|40000.00|F"}},
        {"a buyer who paid too much", {"P", people, {}, {{"RATEPBAL", "120.00"}}}, {"SMITH, Jo|Refund|120.00|T|"}, {}},
        {"a seller the firm does not act for",
         {"P", people, {}, {{"RATEABAL", "-3000.00"}}},
         {"JONES, Al|Funds|3000.00|F|"},
         {}},
        {"money back from the seller's side",
         {"P", people, {}, {{"RATEABAL", "75.00"}}},
         {},
         {"JONES, Al|Refund|75.00|T"}},
    };
    Check(std::begin(cases), std::end(cases), Builder::Proceeds);
}

// The conditions record is the one left out. The balance of 100 would otherwise give the seller a
// proceeds line, so an empty sheet shows that the builder stops when a record is missing.
TEST(ProceedsLines, NothingWithoutAllThreeRecords) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    ASSERT_TRUE(office.AddRecord(kProps, {{"REFNUM", "N1"}, {"VENDOR", "JONES"}}));
    ASSERT_TRUE(office.AddRecord(kRates, {{"REFNUM", "N1"}, {"RATEVBAL", "100"}}));
    office.doc->SetActingCode("V");
    BalanceOffice::Tables tables(*office.doc);
    ASSERT_TRUE(tables.Ready());
    BalanceSheetModel sheet;
    BuildProceedsLines(*office.doc, sheet, tables.t.rates, tables.t.conds, tables.t.props);
    BuildMortgageLines(*office.doc, sheet, tables.t.rates, tables.t.conds);
    // The mortgage builder ran on the same sheet, so the zero covers both.
    EXPECT_EQ(sheet.chequeCount + sheet.receiptCount, 0);
}

// Sheets laid out line by line: 'C' or 'R', amount, trust.
struct Laid {
    char kind;
    const char* amount;
    bool trust;
};

// Amounts are stored as the text given, which lets the cases use forms such as "5,000.00", "1" and
// "10.004". A list may hold at most 30 cheques and 10 receipts, since the line lookup gives null
// past the end and is used here without a test.
BalanceSheetModel Lay(std::initializer_list<Laid> lines) {
    BalanceSheetModel sheet;
    for (const Laid& l : lines) {
        if (l.kind == 'C') {
            // Lines are numbered from 1, so the count goes up first and then names the new line.
            BalanceChequeLine& c = *sheet.Cheque(++sheet.chequeCount);
            c.payee.Format("Payee %d", sheet.chequeCount);
            c.amount = l.amount;
            c.trust = l.trust;
        } else {
            BalanceReceiptLine& r = *sheet.Receipt(++sheet.receiptCount);
            r.receivedFrom.Format("Payer %d", sheet.receiptCount);
            r.amount = l.amount;
            r.trust = l.trust;
        }
    }
    return sheet;
}

// Trust money in and out must agree. The page that is short of trust money gives up the difference
// from its first non-trust line that is larger than it; that part becomes a new trust line marked
// Split at the end of the page.
TEST(TrustBalancing, OneNonTrustLineGivesUpTheDifference) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    struct Case {
        const char* name;
        BalanceSheetModel sheet;
        Lines cheques;
        Lines receipts;
    };
    // First case: 1,000 out less 400 in is 600, so the 5,000 receipt becomes 4,400.00 and 600.00.
    // A line equal to the difference is not enough: in the third case 250.00 is passed over and
    // 900.00 is split into 650.00 and 250.00. The 10.004 counts as balanced against 10.00, and its
    // text is left alone. In the last case the 5,000.00 would cover the 991.00 missing, but ten
    // receipts leave no line for the split.
    const std::vector<Case> cases = {
        {"more paid out of trust than comes in",
         Lay({{'C', "1000.00", true}, {'R', "400.00", true}, {'R', "5,000.00", false}}),
         {"Payee 1||1000.00|T|"},
         {"Payer 1||400.00|T", "Payer 2||4400.00|F", "Payer 2|Split|600.00|T"}},
        {"a non-trust line of exactly the difference is not split",
         Lay({{'C', "1000.00", true}, {'R', "400.00", true}, {'R', "600.00", false}, {'R', "599.99", false}}),
         {"Payee 1||1000.00|T|"},
         {"Payer 1||400.00|T", "Payer 2||600.00|F", "Payer 3||599.99|F"}},
        {"more comes in: the first non-trust cheque above it",
         Lay({{'R', "1250.00", true}, {'C', "1000.00", true}, {'C', "250.00", false}, {'C', "900.00", false}}),
         {"Payee 1||1000.00|T|", "Payee 2||250.00|F|", "Payee 3||650.00|F|", "Payee 3|Split|250.00|T|"},
         {"Payer 1||1250.00|T"}},
        {"balanced: nothing",
         Lay({{'R', "10.00", true}, {'C', "10.004", true}, {'C', "99", false}}),
         {"Payee 1||10.004|T|", "Payee 2||99|F|"},
         {"Payer 1||10.00|T"}},
        {"a full receipts page: no split",
         Lay({{'C', "1000.00", true},
              {'R', "5000.00", false},
              {'R', "1", true},
              {'R', "1", true},
              {'R', "1", true},
              {'R', "1", true},
              {'R', "1", true},
              {'R', "1", true},
              {'R', "1", true},
              {'R', "1", true},
              {'R', "1", true}}),
         {"Payee 1||1000.00|T|"},
         {"Payer 1||5000.00|F", "Payer 2||1|T", "Payer 3||1|T", "Payer 4||1|T", "Payer 5||1|T", "Payer 6||1|T",
          "Payer 7||1|T", "Payer 8||1|T", "Payer 9||1|T", "Payer 10||1|T"}},
    };
    // The case is copied because the balancing changes the sheet in place and the table is
    // constant.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        BalanceTrustLines(*office.doc, c.sheet);
        EXPECT_EQ(Cheques(c.sheet), c.cheques);
        EXPECT_EQ(Receipts(c.sheet), c.receipts);
    }
}

// Acting for both on a sale of 500,000.00 with a 50,000.00 deposit held by the agent, a
// 400,000.00 loan, one mortgage and the shire's arrears. By hand:
//   seller's balance 500,000 - 13,750 commission - 200,000 mortgage - 181.50 discharge fee
//     - 1,100 seller's fee - 400 rates = 284,568.50
//   buyer's balance  500,000 - 50,000 deposit - 400,000 loan + 176.70 transfer + 1,100 fee
//     = 51,276.70 (the duty is receipted apart)
//   receipts 17,765 + 36,250 + 400,000 + 51,276.70 = 505,291.70
//   cheques  17,765 + 176.70 + 2,200 + 400 + 200,000 + 181.50 + 284,568.50 = 505,291.70
//   trust in 17,765 + 36,250 = 54,015.00; trust out 17,765 + 176.70 + 2,200 + 400 + 181.50
//     = 20,723.20, so 33,291.80 leaves the discharge bank cheque for a trust "Split".
TEST(BalanceSheetBuild, AWholeFileBalancesAsWorkedByHand) {
    BalanceOffice office;
    coretest::MessageBoxRecorder boxes;
    ASSERT_TRUE(office.Ready());
    // The two balances are given, not worked out by the build, so a changed fee or rate here also
    // needs new values for RATEVBAL and RATEPBAL, or the totals below no longer meet.
    ASSERT_TRUE(office.AddFile("N1", {{"VENDOR", "JONES, Al"}, {"PURCHASER", "SMITH, Jo"}, {"V_REALCOMP", "REA"}},
                               {{"FULL_DEPOS", "50000.00"},
                                {"LOCALAUTH", "PER"},
                                {"MORT1NAME", "Big Bank"},
                                {"MORT1", "200000.00"},
                                {"MORT1DIS", "165.00"},
                                {"MORT1GST", "16.50"},
                                {"MORT1NAMED", "Big Bank"},
                                {"FINANCE", "400000.00"},
                                {"FINNAME", "Big Lender"}},
                               {{"STAMPDUTY", "17765.00"},
                                {"STAMPAMNT", "17765.00"},
                                {"TRANSFER", "176.70"},
                                {"PSETTFEE", "1000.00"},
                                {"PSETTGST", "100.00"},
                                {"VSETTFEE", "1000.00"},
                                {"VSETTGST", "100.00"},
                                {"SHIRVTOT", "400.00"},
                                {"AGENTSFEE", "12500.00"},
                                {"AGENTSGST", "1250.00"},
                                {"RATEVBAL", "284568.50"},
                                {"RATEPBAL", "-51276.70"}}));
    ASSERT_TRUE(office.AddRecord(kCompany, {{"CODE", "ABC"}, {"NAME", "ABC Settlements"}}));
    ASSERT_TRUE(office.AddRecord(kCompany, {{"CODE", "REA"}, {"NAME", "Real Agents"}}));
    ASSERT_TRUE(office.AddRecord(kLocalAuthority, {{"CODE", "PER"}, {"NAME", "City of Perth"}}));
    ASSERT_TRUE(office.AddRecord(kSettmisc, {}));
    // The codes are put straight into the table instead of being filled from journal options. This
    // has to come before the build, since a line takes its code when it is added.
    JournalCodes().SetCode(14, "OSR");
    JournalCodes().SetCode(10, "LANDGATE");
    JournalCodes().SetCode(12, "FEES");
    BalanceOffice::Tables tables(*office.doc);
    ASSERT_TRUE(tables.Ready());
    BalanceSheetModel sheet;
    // An empty result means that no line was left out.
    EXPECT_EQ(BuildBalanceSheetLines(*office.doc, sheet, tables.t), "");
    // Both settlement fees share one cheque, 1,100 + 1,100 = 2,200.00. The discharge is down from
    // 200,000.00 to 166,708.20, and its split part stands last because the balancing runs after
    // the other lines are in place.
    EXPECT_EQ(Cheques(sheet),
              (Lines{"Office Of State Revenue|Duty|17765.00|T|OSR", "Landgate|Transfer|176.70|T|LANDGATE",
                     "ABC Settlements|Our Fees|2200.00|T|FEES", "City of Perth|Shire Rate|400.00|T|",
                     "B/C  Big Bank|Discharge|166708.20|F|", "Big Bank|Dis. Fee|181.50|T|",
                     "JONES, Al|Proceeds|284568.50|F|", "B/C  Big Bank|Split|33291.80|T|"}));
    EXPECT_EQ(Receipts(sheet), (Lines{"Buyer: SMITH, Jo|Duty|17765.00|T", "Real Agents|Dep - Com |36250.00|T",
                                      "Big Lender|Loan|400000.00|F", "SMITH, Jo|Funds|51276.70|F"}));
    double receipts = 0, cheques = 0, trustIn = 0, trustOut = 0;
    // The loop goes over the sheet's whole array, so lines not in use must add nothing to the
    // sums.
    for (const BalanceReceiptLine& r : sheet.receipts) {
        receipts += ParseAmount(r.amount);
        if (r.trust) trustIn += ParseAmount(r.amount);
    }
    for (const BalanceChequeLine& c : sheet.cheques) {
        cheques += ParseAmount(c.amount);
        if (c.trust) trustOut += ParseAmount(c.amount);
    }
    // The sums are rounded to cents first, since adding decimal amounts as doubles can leave a
    // tiny error.
    EXPECT_DOUBLE_EQ(RoundAmount(receipts, 2), 505291.70);
    EXPECT_DOUBLE_EQ(RoundAmount(cheques, 2), 505291.70);
    EXPECT_DOUBLE_EQ(RoundAmount(trustIn, 2), 54015.00);
    // Trust out reaches 54,015.00 only through the split: 20,723.20 + 33,291.80.
    EXPECT_DOUBLE_EQ(RoundAmount(trustOut, 2), 54015.00);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

}  // namespace
