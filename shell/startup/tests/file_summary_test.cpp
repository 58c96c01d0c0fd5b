// The current-file summary: whom the office acts for and the other agent, the contract's
// conditions and settlement, the rates, balance sheet, instructions and trust ledger, the
// missing-record texts, and the joined status text. The office clock stands at 14/06/2024.
#include "core/settlement_doc.h"
#include "shell/startup/file_summary.h"
#include "shell/startup/tests/startup_support.h"

#include <gtest/gtest.h>

namespace {

using Row = std::vector<std::pair<const char*, CString>>;

// Checks the summary texts of the current file by writing records into a scratch office's tables,
// refreshing a session and comparing what its getters return. The fixture builds the tables with
// just the fields the summary tests use, and each test adds its own rows under fresh reference
// numbers. One session serves a whole test, so texts and values from an earlier refresh stay in it
// unless the next one replaces them; several tests depend on that. Rows must be added before the
// refresh that is to read them.
class FileSummary : public ::testing::Test {
protected:
    void SetUp() override {
        // Each field is given as name, type, width and, for amounts, decimals. A fatal failure
        // here stops the test body from running.
        ASSERT_TRUE(office.MakeWholeOffice({
            {kCompanyTable, {{"TEL", 'C', 20}}},
            {kPropsTable,
             {{"MODE", 'C', 2}, {"COMMENTS", 'M', 10}, {"OPENDATE", 'C', 8}, {"CONVEY", 'C', 20}, {"VENDOR", 'C', 40},
              {"PURCHASER", 'C', 40}, {"PROPADD", 'C', 60}, {"POSTCODE", 'C', 4}, {"FILELOC", 'C', 10},
              {"P_SETTCOMP", 'C', 6}, {"V_SETTCOMP", 'C', 6}, {"NUMBER", 'C', 10}}},
            {kCondsTable,
             {{"DATECANC", 'D', 8}, {"REASCANC", 'N', 2}, {"SUBSALE", 'L', 1}, {"SUBFINANCE", 'L', 1},
              {"SUBSPECIAL", 'L', 1}, {"SUBSPEC7", 'L', 1}, {"SALEREFNUM", 'C', 9}, {"LOCALAUTH", 'C', 20},
              {"WATERAUTH", 'C', 20}, {"WATERCALC", 'N', 2}, {"FINNAME", 'C', 30}, {"SALEADDR", 'C', 40},
              {"DATEASET", 'D', 8}, {"DATESETT", 'D', 8}}},
            {kRatesTable,
             {{"WAWACur", 'N', 12, 2}, {"WAWAPTru", 'N', 12, 2}, {"WAEXDAT1", 'D', 8}, {"SHIRCUR", 'N', 12, 2},
              {"SHIRVtru", 'N', 12, 2}, {"STRACUR", 'N', 12, 2}, {"extrcur", 'N', 12, 2}, {"ext3cur", 'N', 12, 2},
              {"ext5vtru", 'N', 12, 2}}},
            {kBalanceTable,
             {{"CHEQTOTAL", 'N', 12, 2}, {"RECETOTAL", 'N', 12, 2}, {"GIVTOTAL", 'N', 12, 2}, {"PARTY1", 'C', 30}}},
            {52, {{"PRESENTED", 'L', 1}}},
            {53, {{"PRESENTED", 'L', 1}}},
            {kLedgersTable, {{"CLOSINGBAL", 'N', 12, 2}, {"TRANSTOT", 'N', 12, 2}}},
        }));
        // OTHERS is the one agent with a company record, so any other code stands for an agent
        // that cannot be found. The telephone number's two trailing blanks test the trimming: the
        // summary shows just one.
        Add("company.dbf", {{"CODE", "OTHERS"}, {"TEL", "9321 0000  "}});
        doc = office.NewSession();
        // The firm code is what the buyer's and seller's agent codes are compared with to decide
        // whom the office acts for.
        doc->m_firmCode = "OURS";
        doc->SetAdapterAddress("00-11-22");
        doc->m_serverAddress = "LOCALHOST";
        doc->SetSessionName("CONSOLE");
    }

    // The assertion sits in a helper, so a failed append marks the test as failed but returns only
    // from Add, not from the test that called it.
    void Add(const char* table, const Row& row) { ASSERT_TRUE(office.AppendRow(office.dataDir + "\\" + table, row)); }
    // A file with a props record and whatever other records the test adds.
    void AddFile(const CString& ref, const CString& buyersAgent, const CString& sellersAgent, Row extra = {}) {
        // The defaults describe a plain file of mode R, opened in March 2024, whose names carry
        // trailing blanks on purpose.
        Row row = {{"REFNUM", ref},        {"MODE", "R"},       {"OPENDATE", "20240301"}, {"CONVEY", "MARY "},
                   {"VENDOR", "J Seller"}, {"PURCHASER", "K Buyer  "}, {"PROPADD", "1 Hay St"}, {"POSTCODE", "6000"},
                   {"FILELOC", "A3"},      {"P_SETTCOMP", buyersAgent}, {"V_SETTCOMP", sellersAgent}};
        // Extras go last because a test may name a field that already has a default: with MODE "R"
        // followed by MODE "S", the tests count on the later value ending up in the record.
        row.insert(row.end(), extra.begin(), extra.end());
        Add("vededove\\props.dbf", row);
    }
    // Nothing is returned: the results are read from the session, which still holds whatever this
    // refresh did not replace.
    void Refresh(const CString& ref) {
        doc->m_currentRefNum = ref;
        shell::RefreshFileSummary(*doc);
    }

    // Members are destroyed in reverse order, so the session goes first, then the message recorder
    // and the office, and the environment guard last.
    startuptest::EnvironmentGuard environment;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

// The code is B when both agents are OURS, P for the buyer's side alone, V for the seller's side
// alone and a blank for neither. The text names the agent on the opposite side, with "None" for an
// empty code and a missing mark for one without a company record. When the office acts for nobody,
// the seller's agent comes first: buyer's AAA and seller's BBB give "BBB & AAA".
TEST_F(FileSummary, ActingForAndTheOtherAgent) {
    struct Case {
        const char* buyersAgent;
        const char* sellersAgent;
        const char* actingFor;
        const char* otherAgents;
        const char* code;
    } cases[] = {
        {"OURS", "OURS", "Acting for Both", "Other Agent is not Applicable ", "B"},
        {"OURS", "OTHERS", "Acting for Buyer", "SAgent: OTHERS 9321 0000 ", "P"},
        {"OURS", "", "Acting for Buyer", "SAgent: None", "P"},
        {"GONE", "OURS", "Acting for Seller:", "BAgent: GONE *** MISSING ***", "V"},
        {"OTHERS", "OURS", "Acting for Seller:", "BAgent: OTHERS 9321 0000 ", "V"},
        {"", "OURS", "Acting for Seller:", "BAgent: None", "V"},
        {"", "", "Acting for Nobody.", "Other Agents  & .", " "},
        {"AAA", "BBB", "Acting for Nobody.", "Other Agents BBB & AAA.", " "},
    };
    int n = 0;
    for (const Case& c : cases) {
        CString ref;
        ref.Format("F%d", ++n);
        // A new reference for each case, F1 to F8, keeps a refresh from finding the record of an
        // earlier case.
        AddFile(ref, c.buyersAgent, c.sellersAgent);
        Refresh(ref);
        SCOPED_TRACE(ref);
        EXPECT_EQ(doc->GetActingForSummary(), CString(c.actingFor));
        EXPECT_EQ(doc->GetOtherAgentsSummary(), CString(c.otherAgents));
        EXPECT_EQ(doc->GetActingCode(), CString(c.code));
    }
    // These lines read the last refresh, F8, but hold for each case because all share the default
    // names. The buyer loses its trailing blanks, the conveyancer and address end in one, and the
    // year is the first four digits of OPENDATE 20240301.
    EXPECT_EQ(doc->GetBuyerSummary(), CString("Buyer: K Buyer"));
    EXPECT_EQ(doc->GetConveyancerSummary(), CString("Conveyancer: MARY "));
    EXPECT_EQ(doc->GetPropertyAddress(), CString("Prop : 1 Hay St "));
    EXPECT_EQ(doc->GetFileYear(), CString("2024"));
    // The agent without a company record is reported in the text alone; none of the eight
    // refreshes may open a message box.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

// The rows fix which text wins. A cancellation date beats any condition flag, as the last row
// shows with SUBSALE still set. Next come the flags, where SUBSPECIAL and SUBSPEC7 both count as
// special and a lone sale shows its linked reference if it has one. With no flag, mode S without a
// number waits for the strata plan, and a finance name or sale address left in the record turns
// "is" into "is now".
TEST_F(FileSummary, ConditionsTable) {
    struct Case {
        Row conds;
        const char* mode;
        const char* number;
        const char* expected;
    } cases[] = {
        {{{"SUBSALE", "T"}, {"SUBFINANCE", "T"}, {"SUBSPEC7", "T"}}, "R", "", "Conditinal upon Sa, Fi, Sp."},
        {{{"SUBSALE", "T"}, {"SUBFINANCE", "T"}}, "R", "", "Conditinal upon Sale, Fin."},
        {{{"SUBSALE", "T"}, {"SUBSPEC7", "T"}}, "R", "", "Conditinal upon Sale, Spec."},
        {{{"SUBSALE", "T"}, {"SALEREFNUM", "X12 "}}, "R", "", "Conditional upon #: X12."},
        {{{"SUBSALE", "T"}}, "R", "", "Conditional upon Sale"},
        {{{"SUBFINANCE", "T"}, {"SUBSPECIAL", "T"}}, "R", "", "Conditional upon Fin, Spec."},
        {{{"SUBFINANCE", "T"}}, "R", "", "Conditional upon Finance."},
        {{{"SUBSPECIAL", "T"}}, "R", "", "Conditional upon Special."},
        {{}, "S", "", "Waiting for Strata Plan #."},
        {{}, "Y", " 1234 ", "File is Unconditional"},
        {{{"FINNAME", "  Bank  "}}, "S", "55", "File is now Unconditional"},
        {{{"SALEADDR", "2 Hay St"}}, "R", "", "File is now Unconditional"},
        {{}, "R", "", "File is Unconditional"},
        {{{"DATECANC", "20240510"}, {"REASCANC", "3"}, {"SUBSALE", "T"}}, "R", "", "File Fallen Through 10/05/2024, Reason 03"},
    };
    int n = 0;
    for (const Case& c : cases) {
        CString ref;
        ref.Format("C%d", ++n);
        // MODE and NUMBER override the defaults from AddFile, so a case can be a strata file with
        // or without its plan number.
        AddFile(ref, "OURS", "OURS", {{"MODE", c.mode}, {"NUMBER", c.number}});
        // The reference ties the conditions record to the props record; fields a case leaves out
        // stay blank, which reads as a flag not set.
        Row conds = {{"REFNUM", ref}};
        conds.insert(conds.end(), c.conds.begin(), c.conds.end());
        Add("vededove\\conds.dbf", conds);
        Refresh(ref);
        EXPECT_EQ(doc->GetConditionsSummary(), CString(c.expected)) << ref;
    }
}

// A cancelled file must leave the session's water authority and calculation as the file before it
// set them. A2 has no WATERAUTH and a WATERCALC of 5, so reading them would show as a blank name
// and a 5.
TEST_F(FileSummary, FallenThroughKeepsTheAuthorities) {
    AddFile("A1", "OURS", "OURS");
    Add("vededove\\conds.dbf", {{"REFNUM", "A1"}, {"LOCALAUTH", "PERTH"}, {"WATERAUTH", "WATERCORP"}, {"WATERCALC", "2"}});
    AddFile("A2", "OURS", "OURS");
    Add("vededove\\conds.dbf", {{"REFNUM", "A2"}, {"DATECANC", "20240101"}, {"LOCALAUTH", "OTHER"}, {"WATERCALC", "5"}});
    // The order matters: A1 puts WATERCORP and 2 into the session, and A2 must not disturb them.
    Refresh("A1");
    Refresh("A2");
    EXPECT_EQ(doc->GetWaterAuthority(), CString("WATERCORP"));
    EXPECT_EQ(doc->m_waterCalc, 2);
}

// Dates are compared with the fixed day 14/06/2024, and that day itself is not yet past: DATEASET
// on the 14th is "Booked", on the 13th "Settled". DATEASET also wins over DATESETT, so the second
// row ignores the later 01/07/2024. DATESETT alone gives "was due" or "Due on" by the same limit.
TEST_F(FileSummary, SettlementLine) {
    struct Case {
        Row conds;
        const char* expected;
    } cases[] = {
        {{{"DATEASET", "20240614"}}, "Settlement Booked 14/06/2024"},
        {{{"DATEASET", "20240613"}, {"DATESETT", "20240701"}}, "Settled on 13/06/2024"},
        {{{"DATESETT", "20240613"}}, "Settlement was due 13/06/2024"},
        {{{"DATESETT", "20240614"}}, "Settlement Due on 14/06/2024"},
        {{}, "Settlement Date not entered"},
    };
    int n = 0;
    for (const Case& c : cases) {
        CString ref;
        ref.Format("S%d", ++n);
        AddFile(ref, "OURS", "OURS");
        Row conds = {{"REFNUM", ref}};
        conds.insert(conds.end(), c.conds.begin(), c.conds.end());
        Add("vededove\\conds.dbf", conds);
        Refresh(ref);
        EXPECT_EQ(doc->GetSettlementSummary(), CString(c.expected)) << ref;
    }
}

TEST_F(FileSummary, RatesBalanceInstructionsAndLedger) {
    // Mode S makes this a strata file, so a zero STRACUR reads "No" rather than "N/A".
    AddFile("R1", "OURS", "OURS", {{"MODE", "S"}, {"NUMBER", "77"}});
    Add("vededove\\conds.dbf", {{"REFNUM", "R1"}, {"DATEASET", "20240620"}});
    // The two extra amounts cancel out, 10.10 - 10.10 = 0, so the Extra line must say "No"
    // although neither field is zero.
    Add("vededove\\rates.dbf", {{"REFNUM", "R1"}, {"WAWACur", "0.00"}, {"WAWAPTru", "12.50"}, {"WAEXDAT1", "20240101"},
                                {"SHIRCUR", "300.00"}, {"STRACUR", "0"}, {"extrcur", "10.10"}, {"ext3cur", "-10.10"},
                                {"ext5vtru", "0.00"}});
    // Equal totals that are not zero, 100.00 each, count as balanced, and a party name beside them
    // makes the instructions used.
    Add("vededove\\balance.dbf", {{"REFNUM", "R1"}, {"CHEQTOTAL", "100.00"}, {"RECETOTAL", "100.00"}, {"PARTY1", " Buyer "}});
    Add("trustadb\\ledgers.dbf", {{"REFNUM", "R1"}, {"CLOSINGBAL", "-50.00"}, {"TRANSTOT", "50.00"}});
    Refresh("R1");
    const char* rates[6] = {"Water:\t Held", "Shire:\t Yes", "Strata:\t No", "Consump.:\t Yes", "Land Tax:\t No", "Extra:\t\t No"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(doc->GetRateSummary(i), CString(rates[i])) << i;
    EXPECT_EQ(doc->GetBalanceSheetSummary(), CString("Balance Sheet is balanced"));
    EXPECT_EQ(doc->GetInstructionsSummary(), CString("Sett. Instructions are used."));
    EXPECT_EQ(doc->GetTrustLedgerSummary(), CString("Trust Ledger is Negative ($-50.00)"));

    // Not a strata file, nothing used, no party and not booked.
    AddFile("R2", "OURS", "OURS");
    // No DATEASET here, so the file is not booked.
    Add("vededove\\conds.dbf", {{"REFNUM", "R2"}});
    Add("vededove\\rates.dbf", {{"REFNUM", "R2"}, {"STRACUR", "5.00"}});
    // GIVTOTAL of 5 does not count for the balance sheet line, which looks at the cheque and
    // receipt totals: both are 0, so it says "not yet used".
    Add("vededove\\balance.dbf", {{"REFNUM", "R2"}, {"CHEQTOTAL", "0"}, {"RECETOTAL", "0"}, {"GIVTOTAL", "5"}});
    Add("trustadb\\ledgers.dbf", {{"REFNUM", "R2"}});
    Refresh("R2");
    EXPECT_EQ(doc->GetRateSummary(2), CString("Strata:\t N/A"));
    EXPECT_EQ(doc->GetBalanceSheetSummary(), CString("Balance Sheet not yet used"));
    EXPECT_EQ(doc->GetInstructionsSummary(), CString("Sett Instruct. not used yet"));
    EXPECT_EQ(doc->GetTrustLedgerSummary(), CString("Trust ledger not used yet"));
}

// Three files that differ in totals, party and cheque. A positive closing balance of 1234.5 is
// shown as $1,234.50. With a zero balance but past transactions, a cheque not yet presented keeps
// the ledger in use, and a presented one lets it become inactive. Unequal totals, 10 against 0 or
// 0 against 3, make the balance sheet unbalanced.
TEST_F(FileSummary, InstructionsAndLedgerStates) {
    struct Case {
        Row balance;
        Row ledger;
        Row cheque;
        const char* instructions;
        const char* balanceLine;
        const char* ledgerLine;
    } cases[] = {
        {{{"CHEQTOTAL", "10"}, {"RECETOTAL", "0"}, {"PARTY1", "X"}}, {{"CLOSINGBAL", "1234.5"}}, {},
         "Sett Instruct. not complete.", "Balance Sheet is unbalanced", "Trust Ledger Still Active ($1,234.50)"},
        {{{"GIVTOTAL", "1"}, {"PARTY1", "X"}}, {{"TRANSTOT", "10"}}, {{"PRESENTED", "F"}},
         "Sett. Instructions are used.", "Balance Sheet not yet used", "Trust Ledger Still in Use"},
        {{{"PARTY1", "   "}, {"RECETOTAL", "3"}}, {{"TRANSTOT", "10"}}, {{"PRESENTED", "T"}},
         "Sett Instruct. not used yet", "Balance Sheet is unbalanced", "Trust Ledger not Active"},
    };
    int n = 0;
    for (const Case& c : cases) {
        CString ref;
        ref.Format("L%d", ++n);
        AddFile(ref, "OURS", "OURS");
        // Every case is booked for the same day, so the instructions text varies only through the
        // balance record: a blank party means not used, and unequal totals mean not complete.
        Add("vededove\\conds.dbf", {{"REFNUM", ref}, {"DATEASET", "20240601"}});
        Row balance = {{"REFNUM", ref}}, ledger = {{"REFNUM", ref}}, cheque = {{"REFNUM", ref}};
        balance.insert(balance.end(), c.balance.begin(), c.balance.end());
        ledger.insert(ledger.end(), c.ledger.begin(), c.ledger.end());
        cheque.insert(cheque.end(), c.cheque.begin(), c.cheque.end());
        Add("vededove\\balance.dbf", balance);
        Add("trustadb\\ledgers.dbf", ledger);
        // The first case has no cheque row at all; adding one with just a reference would put an
        // unpresented cheque on the file.
        if (!c.cheque.empty()) Add("trustadb\\ucheque.dbf", cheque);
        Refresh(ref);
        SCOPED_TRACE(ref);
        EXPECT_EQ(doc->GetInstructionsSummary(), CString(c.instructions));
        EXPECT_EQ(doc->GetBalanceSheetSummary(), CString(c.balanceLine));
        EXPECT_EQ(doc->GetTrustLedgerSummary(), CString(c.ledgerLine));
    }
}

// With a zero balance and no cheques, the interest-bearing record alone decides between "Still in
// Use" and "not Active".
TEST_F(FileSummary, InterestBearingRecordKeepsTheLedgerInUseUnlessDeleted) {
    AddFile("I1", "OURS", "OURS");
    Add("trustadb\\ledgers.dbf", {{"REFNUM", "I1"}, {"TRANSTOT", "10"}});
    Add("trustadb\\newIntBear.dbf", {{"REFNUM", "I1"}});
    Refresh("I1");
    EXPECT_EQ(doc->GetTrustLedgerSummary(), CString("Trust Ledger Still in Use"));

    // The table is opened through the fixture's own engine handle and closed again before the
    // refresh, so the change is written out by then.
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\trustadb\\newIntBear.dbf");
    ASSERT_NE(t, nullptr);
    // The record must be made current first, because d4delete marks the current record. It stays
    // in the file with its deletion mark until a pack, so the summary has to skip marked records
    // itself.
    d4go(t, 1);
    d4delete(t);
    d4close(t);
    Refresh("I1");
    EXPECT_EQ(doc->GetTrustLedgerSummary(), CString("Trust Ledger not Active"));
}

// The whole status text is compared, blanks and line ends included, so any change of layout shows
// up here.
TEST_F(FileSummary, MissingRecordsAndTheGoldenStatusTexts) {
    // Only a props record: every other part says its record is missing.
    AddFile("NONE1", "OURS", "OTHERS", {{"COMMENTS", "Keys at office"}});
    Refresh("NONE1");
    // The reference is padded to nine characters, four blanks after NONE1. The comments line only
    // says that comments exist; the memo's own words do not appear.
    EXPECT_EQ(doc->m_statusText,
              CString("SN - 00-11-22 LOCALHOST (CONSOLE)\r\n"
                      "File Status - NONE1    \r\n"
                      "Conveyancer: MARY \r\n"
                      "Prop : 1 Hay St \r\n"
                      "Seller: J Seller \r\n"
                      "Buyer: K Buyer\r\n"
                      "\r\n"
                      "Acting for Buyer\r\n"
                      "SAgent: OTHERS 9321 0000 \r\n"
                      "\r\n"
                      "No Conditions in Database No Conditions in Database\r\n"
                      "No Conditions in Database\r\n"
                      "\r\n\tRates Entered & Adjusted :-\r\n"
                      "No Rates in Database\tNo Rates in Database\r\n"
                      "No Rates in Database\tNo Rates in Database\r\n"
                      "No Rates in Database\tNo Rates in Database\r\n"
                      "\r\n"
                      "No Balance in Database\r\n"
                      "No Balance in Database\r\n"
                      "No Trust Ledger in Database\r\n"
                      "Comments: Comments on File"));
    EXPECT_EQ(doc->m_statusTextChanged, 1);

    // No props record either: the property lines say so, and the file location keeps the
    // conditions text of the refresh before.
    Add("vededove\\conds.dbf", {{"REFNUM", "GONE"}, {"SUBFINANCE", "T"}, {"DATEASET", "20240614"}});
    // One rate field is enough for a rates record: Shire reads "Yes", and the rest fall back to
    // "No" or, for Strata, "N/A".
    Add("vededove\\rates.dbf", {{"REFNUM", "GONE"}, {"SHIRCUR", "1"}});
    Refresh("GONE");
    // Rate texts shorter than twelve characters are filled up with blanks, the tab counting as
    // one: "Water:" with " No" is ten and gets two, "Shire:" with " Yes" is eleven and gets one.
    EXPECT_EQ(doc->m_statusText,
              CString("SN - 00-11-22 LOCALHOST (CONSOLE)\r\n"
                      "File Status - GONE     \r\n"
                      "No Property in Database\r\n"
                      "No Property in Database\r\n"
                      "No Property in Database\r\n"
                      "No Property in Database\r\n"
                      "\r\n"
                      "No Property in Database\r\n"
                      "No Property in Database\r\n"
                      "\r\n"
                      "Conditional upon Finance. No Conditions in Database\r\n"
                      "Settlement Booked 14/06/2024\r\n"
                      "\r\n\tRates Entered & Adjusted :-\r\n"
                      "Water:\t No  \tConsump.:\t No\r\n"
                      "Shire:\t Yes \tLand Tax:\t No\r\n"
                      "Strata:\t N/A\tExtra:\t\t No \r\n"
                      "\r\n"
                      "No Balance in Database\r\n"
                      "No Balance in Database\r\n"
                      "No Trust Ledger in Database\r\n"
                      "No Property in Database"));
    // The refresh before left P here, so a missing props record must reset the code to a blank.
    EXPECT_EQ(doc->GetActingCode(), CString(" "));

    doc->m_currentRefNum.Empty();
    // Cleared first, so that the 1 checked below can only come from this refresh.
    doc->m_statusTextChanged = 0;
    shell::RefreshFileSummary(*doc);
    EXPECT_EQ(doc->m_statusText, CString("SN - 00-11-22 LOCALHOST (CONSOLE)\r\nNo File Selected\r\n"));
    EXPECT_EQ(doc->m_statusTextChanged, 1);
    // With no file selected only the status text is rebuilt; the settlement line of GONE remains.
    EXPECT_EQ(doc->GetSettlementSummary(), CString("Settlement Booked 14/06/2024"));  // kept
}

// When one table cannot be opened, the summary lines of the file before must survive, while the
// status text still names the new file.
TEST_F(FileSummary, TableThatDoesNotOpenKeepsEveryText) {
    AddFile("K1", "OURS", "OURS");
    Refresh("K1");
    // K1 has to leave a known text behind, or the check after the second refresh would prove
    // nothing.
    ASSERT_EQ(doc->GetActingForSummary(), CString("Acting for Both"));
    // The office's path uses backslashes, so Native turns it into one the C library accepts.
    std::remove(office.Native(office.dataDir + "\\trustadb\\ledgers.dbf").c_str());
    // K2 has no seller's agent and would read "Acting for Buyer", which tells a kept text from a
    // new one.
    AddFile("K2", "OURS", "");
    // Emptied so that the message found below belongs to the second refresh.
    boxes.Clear();
    Refresh("K2");
    EXPECT_EQ(doc->GetActingForSummary(), CString("Acting for Both"));
    EXPECT_FALSE(boxes.boxes.empty());  // the table opener's own message
    EXPECT_NE(doc->m_statusText.Find("File Status - K2"), -1);
}

}  // namespace
