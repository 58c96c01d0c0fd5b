// The settlement instructions without their window: page 1's booking and the replacements of
// pages 2 and 3, the automatic lines for each acting code (parties, mortgages, encumbrances,
// proceeds, land tax, pairs cancelled), when they are written, and the save with the agenda's
// search task, on the balance-sheet tests' office.
#include "calc/settlement_instructions.h"

#include "calc/tests/balance_sheet_office.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using balancetest::BalanceOffice;
using balancetest::kCompany;
using calctest::kBalance;
using calctest::kConds;
using calctest::kProps;
using calctest::kRates;
using calctest::Values;

// The tests put one file, N1, in an office, load its settlement instructions into a sheet and
// compare what the load derived with what it stored. File() has to come before Load(), because the
// load reads the property, conditions, rates and balance records together. Shown() reads the sheet
// while Stored() and Number() read the balance table, so a test can tell a value that is only
// displayed from one that was written. A balance record without DATEASET counts as fresh and gets
// the automatic lines; tests that want them left alone fill PARTY1 and DATEASET first. The save
// tests then edit the loaded sheet, save it and look at the balance record and the agenda.
class Instructions : public ::testing::Test {
protected:
    // The two company codes are what V_SETTCOMP and P_SETTCOMP refer to in the tests below; the
    // lines are expected to show the company names, not the codes. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        ASSERT_TRUE(office.AddRecord(kCompany, {{"CODE", "SELLAG"}, {"NAME", "Seller Agents Pty"}}));
        ASSERT_TRUE(office.AddRecord(kCompany, {{"CODE", "BUYAG"}, {"NAME", "Buyer Agents Pty"}}));
        ASSERT_TRUE(office.MakeAgenda());
    }
    // The file with its four records.
    void File(const Values& props, const Values& conds, const Values& rates, const Values& balance = {}) {
        Values p = {{"VENDOR", "JONES, Al"}, {"PURCHASER", "SMITH, Jo"}, {"PROPADD", "1 Hay Street"},
                    {"VOLFOLNUM", "1234/567"}, {"CONVEY", "KB"}};
        p.insert(p.end(), props.begin(), props.end());
        ASSERT_TRUE(office.AddFile("N1", p, conds, rates));
        // With no values from the test the record holds just its REFNUM, which makes it fresh, so
        // the next held load writes the automatic lines into it.
        Values b = {{"REFNUM", "N1"}};
        b.insert(b.end(), balance.begin(), balance.end());
        ASSERT_TRUE(office.AddRecord(kBalance, b));
    }
    // The held argument stands for the hold on the file. With false the lines still reach the
    // sheet but not the record.
    int Load(bool held = true) { return LoadSettlementInstructions(*office.doc, sheet, held); }
    // Trimming makes a field of blanks read as an empty text, and a blank time or title mask loses
    // its outer spaces. Checks on the exact mask therefore read office.Field directly.
    std::string Stored(const char* field) { return TrimBoth(office.Field(kBalance, "N1", field)).GetString(); }
    // A blank field gives 0 here, just like a stored zero, so a test that must tell an absent line
    // from a zero amount also checks the line count.
    double Number(const char* field) { return atof(Stored(field).c_str()); }
    std::string Shown(const char* field) { return sheet.Value(field).GetString(); }
    // Joins the fields of each live row with bars so that a whole agenda can be compared in one
    // expectation. A table that cannot be opened gives a single question mark, which fails both
    // the checks for an empty agenda and those for exact rows.
    std::vector<std::string> AgendaRows() {
        std::vector<std::string> rows;
        DATA4* t = d4open(office.office.Builder(), office.office.dataDir + "\\" + TableCatalog[27]);
        if (!t) return {"?"};
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            // Deleting an xBase record only marks it, so a removed task can still be met while
            // skipping through the table and has to be passed over.
            if (d4deleted(t)) continue;
            rows.push_back(std::string(TrimBoth(f4str(d4field(t, "MODE"))).GetString()) + "|" +
                           TrimBoth(f4str(d4field(t, "DATE"))).GetString() + "|" +
                           TrimBoth(f4str(d4field(t, "MODENOTE"))).GetString() + "|" +
                           TrimBoth(f4str(d4field(t, "CONVEY"))).GetString() + "|" +
                           TrimBoth(f4str(d4field(t, "STRTDATE"))).GetString());
        }
        d4close(t);
        return rows;
    }

    // A row of the file's through the session, its three indexes kept up.
    bool AddAgendaRow(const char* mode) {
        DATA4* t = nullptr;
        if (OpenTable(*office.doc, &t, 27, 0) != 1) return false;
        for (int row : {21, 23, 22}) {
            INDEX4* index = nullptr;
            // The indexes are opened before the append because CodeBase adds keys only to index
            // files that are open. A row appended without them would be in the table but not found
            // through those indexes.
            if (OpenIndex(*office.doc, t, &index, row) != 1) return false;
        }
        // The append is started before the fields are set and finished after them, so the values
        // go into the new record. d4append is reached only if the start succeeded.
        bool ok = d4appendStart(t, 0) == 0;
        SetFieldText(t, "REFNUM", office.doc->GetCurrentRefNumKey());
        SetFieldText(t, "MODE", mode);
        SetFieldText(t, "DATE", "20240101");
        ok = ok && d4append(t) == 0;
        d4close(t);
        return ok;
    }

    BalanceOffice office;
    coretest::MessageBoxRecorder boxes;
    // One sheet serves the whole test. Load() fills it, and the save takes from it both the edited
    // values and the number of the balance record to write.
    SettlementInstructions sheet;
};

TEST_F(Instructions, PageOneShowsTheBookingOrThatThereIsNone) {
    // The balance record has a settlement date but the conditions record has none, and page 1
    // still says not booked. The booking is therefore taken from the conditions record.
    File({}, {}, {}, {{"PARTY1", "Someone"}, {"DATEASET", "20240101"}});
    ASSERT_EQ(Load(), 1);
    EXPECT_STREQ(sheet.settlement, "JONES, Al - SMITH, Jo");
    EXPECT_STREQ(sheet.propertyAddress, "1 Hay Street");
    EXPECT_STREQ(sheet.bookingPlace, "** Settlement Not Booked **");
    EXPECT_STREQ(sheet.bookingTime, "  :   -   :  ");
    EXPECT_STREQ(sheet.bookingDate, "");

    // A second office is used because the first already holds an N1 without a booking. Dates are
    // stored as year, month, day and shown the other way round: 20240315 becomes 15/03/2024.
    BalanceOffice booked;
    ASSERT_TRUE(booked.Ready());
    ASSERT_TRUE(booked.AddFile("N1", {}, {{"DATEASET", "20240315"}, {"STIMEASET", "10:00"}, {"ETIMEASET", "10:30"},
                                          {"PLACEASET", "Landgate"}}));
    ASSERT_TRUE(booked.AddRecord(kBalance, {{"REFNUM", "N1"}, {"PARTY1", "Someone"}, {"DATEASET", "20240315"},
                                            {"PAYOUTDATE", "20240314"}, {"SEARCHFLAG", "F"}}));
    SettlementInstructions s;
    ASSERT_EQ(LoadSettlementInstructions(*booked.doc, s, true), 1);
    EXPECT_STREQ(s.bookingDate, "15/03/2024");
    EXPECT_STREQ(s.bookingTime, "10:00 - 10:30");
    EXPECT_STREQ(s.bookingPlace, "Landgate");
    EXPECT_STREQ(s.Value("PAYOUTDATE"), "14/03/2024");
    EXPECT_STREQ(s.Value("SEARCHFLAG"), "F");
    EXPECT_STREQ(s.Value("PARTY1"), "Someone");  // not fresh: nothing ran
}

TEST_F(Instructions, BlankDocumentNumbersShowTheFilesOwn) {
    // RECCTNUM holds only the mask with its slash, which counts as blank, so the file's VOLFOLNUM
    // takes its place. RECDI1NUM holds a real number between spaces; it is trimmed to K9 and not
    // replaced by M111.
    File({}, {{"MORT1NUMB", "M111"}, {"MORT2NUMB", "M222"}}, {},
         {{"PARTY1", "Someone"}, {"DATEASET", "20240101"}, {"RECCTNUM", "    /    "}, {"RECDI1NUM", " K9 "},
          {"GIVWINUM", "9/9"}});
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(Shown("RECCTNUM"), "1234/567");
    EXPECT_EQ(Shown("GIVCTNUM"), "1234/567");  // empty
    EXPECT_EQ(Shown("GIVWINUM"), "9/9");
    EXPECT_EQ(Shown("RECDI1NUM"), "K9");
    EXPECT_EQ(Shown("RECDI2NUM"), "M222");
    EXPECT_EQ(Shown("GIVDI1NUM"), "M111");
    EXPECT_EQ(Shown("GIVDI2NUM"), "M222");
}

// The box is ticked when P_SETTCOMP is the firm's own code and STAMPPAID is not T. The XYZ case
// has another company as agent; the case without an agent also runs without a firm code and must
// not be ticked.
TEST_F(Instructions, StampFirstOnlyForTheFirmAsBuyersAgentWithDutyUnpaid) {
    struct Case {
        const char* agent;
        const char* paid;
        bool ticked;
    };
    for (const Case& c : {Case{"ABC", "F", true}, Case{"ABC", "T", false}, Case{"XYZ", "F", false}, Case{"", "F", false}}) {
        SCOPED_TRACE(std::string(c.agent) + c.paid);
        // Each case gets its own office, so file N1 starts anew and nothing carries over from the
        // case before.
        BalanceOffice o;
        ASSERT_TRUE(o.Ready());
        o.doc->SetFirmCode(*c.agent ? "ABC" : "");
        ASSERT_TRUE(o.AddFile("N1", {{"P_SETTCOMP", c.agent}}, {}, {{"STAMPPAID", c.paid}}));
        ASSERT_TRUE(o.AddRecord(kBalance, {{"REFNUM", "N1"}, {"PARTY1", "x"}, {"DATEASET", "20240101"}}));
        SettlementInstructions s;
        ASSERT_EQ(LoadSettlementInstructions(*o.doc, s, true), 1);
        EXPECT_EQ(s.stampFirst, c.ticked);
    }
}

// The rates record is the one left out. The load returns 0 and leaves loadedAll false, and the
// save refuses a sheet in that state even though a balance record exists.
TEST_F(Instructions, AMissingRecordGivesNoSheet) {
    ASSERT_TRUE(office.AddRecord(kProps, {{"REFNUM", "N1"}}));
    ASSERT_TRUE(office.AddRecord(kConds, {{"REFNUM", "N1"}}));
    ASSERT_TRUE(office.AddRecord(kBalance, {{"REFNUM", "N1"}}));
    EXPECT_EQ(Load(), 0);
    EXPECT_FALSE(sheet.loadedAll);
    EXPECT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::NotSaved);
}

// ---- the automatic lines -----------------------------------------------------------------------

TEST_F(Instructions, SellerWithEverythingKeepsSixPartiesAndGivesTheMortgageCheques) {
    // The acting code decides which side's lines are built, so it is set before the load. V gives
    // the seller's lines and P, in later tests, the buyer's.
    office.doc->SetActingCode("V");
    File({{"V_SETTCOMP", "SELLAG"}, {"P_SETTCOMP", "BUYAG"}},
         {{"FINNAME", "Big Bank"}, {"FINNAMED", "Broker Bo"}, {"MORT1NAME", "First Mortgagee Limited"},
          {"MORT1NUMB", "K1"}, {"MORT1", "1000"}, {"MORT1DIS", "150"}, {"MORT2NAME", "Second Lender"},
          {"MORT2NUMB", "K2"}, {"MORT2", "500"}, {"ENCUM1NAME", "Caveator One"}, {"ENCUM1NUMB", "C1"},
          {"ENCUM1", "20"}, {"ENCUM2NAME", "Caveator Two"}, {"ENCUM2NUMB", "C2"}, {"ENCUM3NAME", "Caveator Three"},
          {"DATEASET", "20240315"}},
         {{"RATEABAL", "-2000"}});
    ASSERT_EQ(Load(), 1);
    // The order is seller's agent, buyer's agent, financier, mortgagees, then encumbrances.
    // FINNAMED is used in place of FINNAME, so Broker Bo appears and Big Bank does not. Five names
    // come before the encumbrances, which leaves room for Caveator One only.
    const char* parties[] = {"Seller Agents Pty", "Buyer Agents Pty", "Broker Bo", "First Mortgagee Limited",
                             "Second Lender", "Caveator One"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(Stored(("PARTY" + std::to_string(n)).c_str()), parties[n - 1]) << n;
    EXPECT_EQ(Stored("DATEASET"), "20240315");
    // The time is compared untrimmed because the stored mask begins and ends with spaces that
    // Stored() would remove.
    EXPECT_EQ(office.Field(kBalance, "N1", "PAYOUTTIME").Left(8), "  :  :  ");
    EXPECT_EQ(Stored("RECCTNAME"), "");  // received and given to the buyer's agent: cancelled
    // A cancelled title has its number set back to the blank mask, and trimming leaves only the
    // slash.
    EXPECT_EQ(Stored("RECCTNUM"), "/");
    EXPECT_EQ(Stored("GIVCTNUM"), "/");
    EXPECT_EQ(Stored("RECDI1NAME"), "");
    EXPECT_EQ(Stored("GIVDI1NUM"), "");
    EXPECT_EQ(Stored("RECWINAME"), "");  // "Caveator One, Caveator Two" went both ways
    // The transfer passes one way only, to the buyer's agent, so unlike the title it has no
    // counterpart to cancel it.
    EXPECT_EQ(Stored("GIVTRNAME"), "Buyer Agents Pty");
    EXPECT_EQ(Stored("GIVTRFLAG"), "T");
    // Given: mortgage 1, its discharge fee (trust), mortgage 2, the first encumbrance.
    const char* given[][3] = {{"First Mortgagee Limited", "1000", "T"}, {"First Mortgagee Limited", "150", "F"},
                              {"Second Lender", "500", "T"}, {"Caveator One", "20", "T"}};
    // The second and third encumbrances have no amounts and give no line, which makes four lines
    // in all. Only the discharge fee of 150 is left unticked.
    for (int g = 1; g <= 4; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(Stored(("GIVNAME" + std::to_string(g)).c_str()), given[g - 1][0]);
        EXPECT_EQ(Number(("GIVAMOUNT" + std::to_string(g)).c_str()), atof(given[g - 1][1]));
        EXPECT_EQ(Stored(("GIVCHEQ" + std::to_string(g)).c_str()), given[g - 1][2]);
    }
    // Received: the buyer's balance from the buyer's agent, payable to the seller.
    EXPECT_EQ(Stored("RECNAME1"), "Buyer Agents Pty");
    // RATEABAL is stored as -2000 and appears as a positive amount to be received.
    EXPECT_EQ(Number("RECAMOUNT1"), 2000);
    EXPECT_EQ(Stored("RECPAY1"), "JONES, Al");
    EXPECT_EQ(Stored("LODGEFLAG"), "F");
    EXPECT_EQ(sheet.given, 4);
    EXPECT_EQ(sheet.received, 1);
}

TEST_F(Instructions, ThreeMortgagesJoinTheirNamesAndNumbers) {
    office.doc->SetActingCode("V");
    File({}, {{"MORT1NAME", "Abcdefghijklmnopq"}, {"MORT1NUMB", "K1"}, {"MORT2NAME", "Second Lender Ltd"},
              {"MORT2NUMB", "K2"}, {"MORT3NAME", "Third Lender Ltd"}, {"MORT3NUMB", "K3"}},
         {});
    ASSERT_EQ(Load(), 1);
    // Three mortgages have to fit two places, so the first two share one and the third takes the
    // other. Each name is cut to 14 characters before joining: Abcdefghijklmnopq becomes
    // Abcdefghijklmn, and Second Lender Ltd becomes Second Lender with a space that the trim
    // removes.
    EXPECT_EQ(Stored("RECDI1NAME"), "Abcdefghijklmn, Second Lender");
    EXPECT_EQ(Stored("RECDI1NUM"), "K1, K2");
    EXPECT_EQ(Stored("RECDI2NAME"), "Third Lender L");
    EXPECT_EQ(Stored("RECDI2NUM"), "K3");
    // No pair is cancelled here, so the title keeps the file's number instead of falling back to
    // the bare slash.
    EXPECT_EQ(Stored("RECCTNUM"), "1234/567");
}

TEST_F(Instructions, MortgageCollectingTheProceedsTakesTheSellersBalance) {
    struct Case {
        const char* finance;
        std::vector<double> amounts;
    };
    // The balance to pay out is 900, and the mortgage's own 5000 is not used. A FINANCE of 400
    // splits it into 400 and the remaining 500. At exactly 900 the split still happens and leaves
    // a second line of 0. With 0, or with 1000, which is more than the balance, the whole 900 goes
    // on one line.
    for (const Case& c : {Case{"0", {900}}, Case{"900", {900, 0}}, Case{"400", {400, 500}}, Case{"1000", {900}}}) {
        SCOPED_TRACE(c.finance);
        BalanceOffice o;
        ASSERT_TRUE(o.Ready());
        o.doc->SetActingCode("V");
        ASSERT_TRUE(o.AddFile("N1", {}, {{"MORT1NAME", "Lender"}, {"MORT1", "5000"}, {"PROCEEDM", "C"},
                                         {"FINANCE", c.finance}},
                              {{"RATEVBAL", "900"}}));
        ASSERT_TRUE(o.AddRecord(kBalance, {{"REFNUM", "N1"}}));
        SettlementInstructions s;
        ASSERT_EQ(LoadSettlementInstructions(*o.doc, s, true), 1);
        // The count separates the 900 case from the 0 case, because a blank second amount would
        // read as 0 as well.
        EXPECT_EQ(s.given, int(c.amounts.size()));
        for (size_t g = 0; g < c.amounts.size(); ++g)
            EXPECT_EQ(atof(o.Field(kBalance, "N1", ("GIVAMOUNT" + std::to_string(g + 1)).c_str())), c.amounts[g]);
    }
}

// The first mortgagee's name is the condition for all mortgage lines: a second mortgage with both
// name and amount gives nothing on its own.
TEST_F(Instructions, NoFirstMortgageeNoMortgageLines) {
    office.doc->SetActingCode("V");
    File({}, {{"MORT2NAME", "Lender"}, {"MORT2", "5000"}}, {});
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(sheet.given, 0);
    EXPECT_EQ(Stored("GIVNAME1"), "");
}

TEST_F(Instructions, BuyerWithoutFinancierLodgesAndBuyerPaysTheLandTaxCheque) {
    office.doc->SetActingCode("P");
    // LTAXHANDCH asks for a land tax cheque and LTAXPAP set to T puts it among the cheques given.
    // Its amount is both totals together, 100 + 50 = 150.
    File({{"V_SETTCOMP", "SELLAG"}}, {}, {{"LTAXVTOT", "100"}, {"LTAXPTOT", "50"}, {"LTAXHANDCH", "T"},
                                          {"LTAXPAP", "T"}, {"TRANSFER", "180"}});
    ASSERT_EQ(Load(), 1);
    // With no financier to hand the documents to, the buyer's side lodges them itself. The title
    // received from the seller's agent is not passed on, so it stays on the received side.
    EXPECT_EQ(Stored("LODGEFLAG"), "T");
    EXPECT_EQ(Stored("GIVCTNAME"), "");
    EXPECT_EQ(Stored("RECCTNAME"), "Seller Agents Pty");
    EXPECT_EQ(Stored("RECTRFLAG"), "T");
    EXPECT_EQ(Stored("GIVNAME1"), "Seller Agents Pty");
    EXPECT_EQ(Number("GIVAMOUNT1"), 150);
    EXPECT_EQ(Stored("GIVCHEQ1"), "F");
    EXPECT_EQ(Stored("PARTY1"), "Seller Agents Pty");
}

TEST_F(Instructions, BuyersFinanceIsReceivedAndTheLandTaxWhenTheOtherSidePays) {
    office.doc->SetActingCode("P");
    File({{"V_SETTCOMP", "SELLAG"}}, {{"FINNAME", "Big Bank"}, {"FINANCE", "300000"}},
         {{"LTAXVTOT", "100"}, {"LTAXHANDCH", "T"}, {"LTAXPAP", "F"}, {"TRANSFER", "180"}});
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(Stored("LODGEFLAG"), "F");
    // The title and the transfer pass from the seller's agent to the financier: cancelled.
    EXPECT_EQ(Stored("GIVCTNAME"), "");
    EXPECT_EQ(Stored("GIVCTNUM"), "/");
    EXPECT_EQ(Stored("GIVTRFLAG"), "F");
    EXPECT_EQ(Stored("GIVRTNAME"), "Big Bank");
    // The number stored beside the financier's name is the TRANSFER amount from the rates record.
    EXPECT_EQ(Number("GIVRTNUM"), 180);
    EXPECT_EQ(Stored("RECNAME1"), "Big Bank");
    EXPECT_EQ(Number("RECAMOUNT1"), 300000);
    EXPECT_EQ(Stored("RECPAY1"), "JONES, Al");
    EXPECT_EQ(Stored("RECNAME2"), "Seller Agents Pty");
    EXPECT_EQ(Number("RECAMOUNT2"), 100);
    EXPECT_EQ(Stored("RECPAY2"), "Commissioner of State Taxation");
}

TEST_F(Instructions, LinesAreWrittenOnlyUnderTheFilesHoldAndWhileFresh) {
    office.doc->SetActingCode("V");
    // The conditions have no DATEASET, so the balance record gets none either and stays fresh
    // however often it is loaded.
    File({{"V_SETTCOMP", "SELLAG"}}, {}, {});
    // Without the hold the pages show the lines and the record stays.
    ASSERT_EQ(Load(false), 1);
    EXPECT_EQ(Shown("PARTY1"), "Seller Agents Pty");
    EXPECT_EQ(Stored("PARTY1"), "");
    // Unbooked, so every opening writes again over what was typed.
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(Stored("PARTY1"), "Seller Agents Pty");
    ASSERT_TRUE(office.SetField(kBalance, "N1", "PARTY1", "Typed"));
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(Stored("PARTY1"), "Seller Agents Pty");
    // Booked and filled once: no more runs.
    ASSERT_TRUE(office.SetField(kConds, "N1", "DATEASET", "20240315"));
    // This load still runs the lines, because the balance record has no date yet. It copies the
    // booking date across, and from then on the record is no longer fresh.
    ASSERT_EQ(Load(), 1);
    ASSERT_TRUE(office.SetField(kBalance, "N1", "PARTY1", "Typed"));
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(Stored("PARTY1"), "Typed");
}

// ---- the save ----------------------------------------------------------------------------------

TEST_F(Instructions, SaveWritesEveryFieldByItsKindAndTotalsFromTheBoxes) {
    // RECTOTAL starts at a wrong 99 to show that the save adds up the boxes and does not keep the
    // stored total. The filled PARTY1 and DATEASET keep automatic lines from mixing with the
    // values typed below.
    File({}, {{"DATEASET", "20240315"}}, {},
         {{"PARTY1", "Someone"}, {"DATEASET", "20240315"}, {"RECTOTAL", "99"}, {"COLLECTIME", "  :  :  "}});
    ASSERT_EQ(Load(), 1);
    sheet.Set("RECAMOUNT1", "1,234.50");
    sheet.SetTick("RECCHEQ1", true);
    sheet.Set("RECAMOUNT2", "10");
    // Two fields with like names are stored differently: RECRTNUM keeps its text as typed, while
    // GIVRTNUM is turned into a number, so its dollar sign and comma are dropped.
    sheet.Set("RECRTNUM", "$180 approx");
    sheet.Set("GIVRTNUM", "$1,180.00");
    sheet.Set("GIVAMOUNT3", "5");
    sheet.SetTick("GIVCHEQ3", true);
    sheet.Set("PAYOUTDATE", "14/03/2024");
    sheet.Set("PAYOUTFLAG", "B");
    sheet.Set("LINE2", "Other instruction");
    EXPECT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::Saved);
    EXPECT_EQ(Number("RECAMOUNT1"), 1234.5);
    // 1234.50 + 10 gives 1244.50 for all received amounts; RECTTOTAL takes only the ticked one. On
    // the given side the single amount is ticked, so both totals are 5.
    EXPECT_EQ(Number("RECTOTAL"), 1244.5);
    EXPECT_EQ(Number("RECTTOTAL"), 1234.5);
    EXPECT_EQ(Stored("RECRTNUM"), "$180 approx");
    EXPECT_EQ(Number("GIVRTNUM"), 1180);
    EXPECT_EQ(Number("GIVTOTAL"), 5);
    EXPECT_EQ(Number("GIVBTOTAL"), 5);
    EXPECT_EQ(Stored("PAYOUTDATE"), "20240314");
    EXPECT_EQ(Stored("PAYOUTFLAG"), "B");
    EXPECT_EQ(Stored("LINE2"), "Other instruction");
    // The tick was never set, and it is stored as F, not left blank.
    EXPECT_EQ(Stored("RECCHEQ2"), "F");
    EXPECT_EQ(Stored("DATEASET"), "20240315");
    EXPECT_EQ(office.Field(kBalance, "N1", "COLLECTIME").Left(8), "  :  :  ");  // written back as loaded
    EXPECT_TRUE(AgendaRows().empty());  // the search choice did not change
}

TEST_F(Instructions, TheSearchChoiceReplacesTheFilesSearchTask) {
    File({}, {{"DATEASET", "20240315"}}, {}, {{"PARTY1", "Someone"}, {"DATEASET", "20240315"}});
    ASSERT_EQ(Load(), 1);
    sheet.Set("SEARCHFLAG", "C");
    ASSERT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::Saved);
    // Comparing the whole list proves there is exactly one search task. The second round must show
    // the new text alone, so the old task has to be deleted before or after the new one is added.
    ASSERT_EQ(AgendaRows(), std::vector<std::string>{"7|20240315|Check Search Required for Settlement on  15/03/2024|KB|20240614"});
    EXPECT_EQ(Stored("SEARCHFLAG"), "C");

    // Loading again makes the sheet start from the choice the last save stored, so the next
    // setting is a real change.
    ASSERT_EQ(Load(), 1);
    sheet.Set("SEARCHFLAG", "F");
    ASSERT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::Saved);
    ASSERT_EQ(AgendaRows(), std::vector<std::string>{"7|20240315|Full Search Required for Settlement on  15/03/2024|KB|20240614"});

    ASSERT_EQ(Load(), 1);
    // An empty choice removes the task and adds none, even though the file is still booked.
    sheet.Set("SEARCHFLAG", "");
    ASSERT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::Saved);
    EXPECT_TRUE(AgendaRows().empty());
}

TEST_F(Instructions, AnUnbookedFileDeletesTheSearchTaskAndAddsNone) {
    File({}, {}, {}, {{"PARTY1", "Someone"}, {"DATEASET", "20240101"}, {"SEARCHFLAG", "C"}});
    // The row with mode 7 is the search task; the one with mode 3 belongs to the same file and
    // must survive. The changed choice triggers the deletion, but with no settlement date there is
    // no day to put a new task on.
    ASSERT_TRUE(AddAgendaRow("7"));
    ASSERT_TRUE(AddAgendaRow("3"));
    ASSERT_EQ(Load(), 1);
    sheet.Set("SEARCHFLAG", "F");
    ASSERT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::Saved);
    EXPECT_EQ(AgendaRows(), std::vector<std::string>{"3|20240101|||"});
}

TEST_F(Instructions, AKeptRecordThatCannotBeReachedStopsTheSave) {
    File({}, {{"DATEASET", "20240315"}}, {}, {{"PARTY1", "Someone"}, {"DATEASET", "20240315"}});
    ASSERT_EQ(Load(), 1);
    // The table has one record, so moving to number 7 fails. The save must stop there: the typed
    // line is not stored, and the agenda stays empty although the search choice changed.
    sheet.balanceRecord = 7;  // beyond the table
    sheet.Set("LINE1", "Where?");
    sheet.Set("SEARCHFLAG", "C");
    EXPECT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::NotSaved);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.Texts().back().Find("go"), -1);
    EXPECT_EQ(Stored("LINE1"), "");
    EXPECT_TRUE(AgendaRows().empty());
}

TEST_F(Instructions, AHeldBalanceRecordWritesNothingAndLeavesTheAgenda) {
    File({}, {{"DATEASET", "20240315"}}, {}, {{"PARTY1", "Someone"}, {"DATEASET", "20240315"}});
    ASSERT_EQ(Load(), 1);
    // The record is locked through a separately opened table, as another user's program would do
    // it. d4top comes first so that d4recNo names the file's only balance record.
    DATA4* other = d4open(office.office.Builder(), office.office.dataDir + "\\" + TableCatalog[kBalance]);
    ASSERT_NE(other, nullptr);
    d4top(other);
    ASSERT_EQ(d4lock(other, d4recNo(other)), 0);
    sheet.Set("SEARCHFLAG", "C");
    sheet.Set("LINE1", "Lost?");
    // A lock held elsewhere is reported as InUse, apart from NotSaved, so the caller can tell the
    // user to try again.
    EXPECT_EQ(SaveSettlementInstructions(*office.doc, sheet), InstructionsSaveResult::InUse);
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(Stored("LINE1"), "");
    EXPECT_TRUE(AgendaRows().empty());
}

}  // namespace
