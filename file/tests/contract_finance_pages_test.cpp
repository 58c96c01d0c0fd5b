// The finance, mortgage, encumbrance and special-condition pages of the Contract Details
// sheet through the window driver, on the test office (office GST code "G") with a few
// companies: names from codes, the proceeds and subject-sale rules, the date checks, the
// discharge-fee split, the blocks' clearing, the quiet close after Cancel, the remain lines'
// limit, the special conditions' labels, lists and days.
#include "file/ui/contract_finance_pages.h"

#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "file/contract_finance_rules.h"
#include "file/tests/contract_test_support.h"

namespace {

using namespace contract;
using mfc::testing::Dialog;

// Zero-based indexes for SetActivePage and GetPage. The sheet's members are one higher: index 1 is
// m_page2 and index 7 is m_page8.
constexpr int kFinancePage = 1, kMortgagesPage = 2, kRemainPage = 3, kWithdrawPage = 4;
constexpr int kSpecialPage = 6, kSecondSpecialPage = 7;

// These tests build the sheet themselves and hand it a record, without the command. What they
// check is therefore what the pages leave in the record, not what reaches the contract table; the
// company table is real, since the code look-ups read it.
class ContractPages : public contracttest::ContractTest {
protected:
    ContractPages() {
        // The blanks after the name are deliberate: the page must show it trimmed. The companies
        // differ in class (B, E and R) so that the look-ups can be seen to accept some and refuse
        // others.
        office.Add(kCompanyTable, {{"CODE", "CBA"}, {"CLASS", "B"}, {"NAME", "Commonwealth Bank   "}});
        office.Add(kCompanyTable, {{"CODE", "BRK"}, {"CLASS", "E"}, {"NAME", "Easy Loans Broking"}});
        office.Add(kCompanyTable, {{"CODE", "REP"}, {"CLASS", "R"}, {"NAME", "Rep Realty"}});
        office.Add(kCompanyTable, {{"CODE", "WBC"}, {"CLASS", "B"}, {"NAME", "Westpac Banking"}});
        // A company that exists but is marked deleted. Look-ups have to treat its code as unknown.
        const long gone = office.Add(kCompanyTable, {{"CODE", "OLDB"}, {"CLASS", "B"}, {"NAME", "Old Building Soc"}});
        MarkDeleted(kCompanyTable, gone);
    }

    using Script = std::function<void(Dialog& sheet, Dialog& page, CSalesDetailsSheet&)>;
    // Runs the sheet with `page` shown and `script` on it; the sheet is cancelled if the
    // script left it open. The sheet's record afterwards is in `result`.
    void Run(int page, const Script& script) {
        // A new sheet for every Run, so page flags and windows do not carry over from one to the
        // next. The record and names are put in before DoModal because the pages load from them as
        // they are shown.
        CSalesDetailsSheet sheet(doc());
        sheet.m_record = record;
        sheet.m_buyerNames = buyerNames;
        sheet.m_sellerNames = sellerNames;
        ui.OnDialog<CSalesDetailsSheet>([&](Dialog& d, CSalesDetailsSheet& self) {
            ui.RunPostedMessages();
            ASSERT_TRUE(self.SetActivePage(page));
            // Messages are run again after the page change, so whatever showing the page has
            // posted is done before the script looks at it.
            ui.RunPostedMessages();
            Dialog p(self.GetPage(page), ui);
            script(d, p, self);
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
        // Copied after OK and after Cancel alike. A page that was left has already moved its boxes
        // into the record, so `result` can hold edits even when the sheet was cancelled; a test
        // that wants the shown page's last edits presses OK.
        result = sheet.m_record;
    }
    // The page's window as the user leaves it for the contract page.
    static bool Leave(CSalesDetailsSheet& sheet) { return sheet.SetActivePage(0); }
    // The box emptied as the user would, the focus in it.
    static Dialog& Clear(Dialog& p, int id) { return p.Focus(id).SetText(id, ""); }

    // The input stays as it is between two Runs of a test, so loops have to set again what they
    // rely on. `result` is replaced by every Run.
    ContractDetailsRecord record;
    ContractDetailsRecord result;
    CString buyerNames, sellerNames;
};

TEST_F(ContractPages, EveryPageHasItsTemplateAndCaption) {
    Run(kFinancePage, [&](Dialog&, Dialog&, CSalesDetailsSheet& sheet) {
        // The last two captions are the same here because both pages come from one template. On a
        // sheet opened by the command the second reads "Special Conditions 6-10", so that text is
        // not in the template.
        const char* const captions[] = {"Edit Contract Details", "Finance Details", "Mortgages", "Encumbrance (Remain)",
                                        "Encumbrance (Withdraw)", "Additional", "Special Conditions 1-5",
                                        "Special Conditions 1-5"};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(sheet.GetPage(i)->GetCaption(), captions[i]) << i;
        // The class names do not follow the page order: index 3 is a CSalesDetails7 and index 4 a
        // CSalesDetailsPage4. Go by the index, not by the number in the name.
        EXPECT_TRUE(dynamic_cast<CSalesDetailsPage2*>(sheet.GetPage(1)));
        EXPECT_TRUE(dynamic_cast<CSalesDetails7*>(sheet.GetPage(3)));
        EXPECT_TRUE(dynamic_cast<CSalesDetailsPage4*>(sheet.GetPage(4)));
        // This flag is what makes the same page class work on conditions 1 to 5 in one place and 6
        // to 10 in the other.
        EXPECT_FALSE(sheet.m_page7.m_bSecondInstance);
        EXPECT_TRUE(sheet.m_page8.m_bSecondInstance);
    });
}

// ---- Finance Details --------------------------------------------------------------------------

TEST_F(ContractPages, ALenderNameComesFromAChangedCodeOnly) {
    record.lenderCode = "CBA";
    record.lenderName = "Commonwealth Bank Of Australia";
    Run(kFinancePage, [&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        // Going in and out of the code box must not look the name up again, or a name edited by
        // hand would be replaced by the table's shorter one.
        p.Focus(kIdcLenderCode).Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcLenderName), "Commonwealth Bank Of Australia") << "the code did not change";
        p.Type(kIdcLenderCode, "BRK").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcLenderName), "") << "a broker, not a lender";
        // The code is found although typed in small letters, and the box then shows it in
        // capitals. The name comes back without the blanks it was stored with.
        p.Type(kIdcLenderCode, "cba").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcLenderCode), "CBA");
        EXPECT_EQ(p.Text(kIdcLenderName), "Commonwealth Bank");
        p.Type(kIdcLenderCode, "OLDB").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcLenderName), "") << "deleted";
        // A code that would widen the query unquoted finds nothing, and the next one is found.
        p.Type(kIdcLenderCode, "X\" .OR. \"A\" = \"A").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcLenderName), "");
        p.Type(kIdcLenderCode, "WBC").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcLenderName), "Westpac Banking");
        // The name and branch are proper-cased when left.
        p.Type(kIdcLenderName, "bank of perth").Type(kIdcLenderBranch, "south perth").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcLenderName), "Bank Of Perth");
        EXPECT_EQ(p.Text(kIdcLenderBranch), "South Perth");
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractPages, ABrokerIsOfClassBOrE) {
    Run(kFinancePage, [&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        // Brokers may be of class E or B, so CBA is found here too, whereas the lender box refuses
        // BRK. Class R is refused by this box.
        p.Type(kIdcBrokerCode, "BRK").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcBrokerName), "Easy Loans Broking");
        p.Type(kIdcBrokerCode, "REP").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcBrokerName), "");
        p.Type(kIdcBrokerCode, "CBA").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcBrokerName), "Commonwealth Bank");
        p.Type(kIdcBrokerCode, "X\" .OR. \"A\" = \"A").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcBrokerName), "");
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractPages, TheCompanyQueryQuotesTheCode) {
    // The code is filled up to six characters: "CBA" gets three blanks and the four characters of
    // AB"C get two. A code containing a double quote is put between apostrophes instead, so that
    // the quote stays part of the text. Two class letters become a bracketed .OR., without which
    // the .AND. would bind to the second class alone.
    EXPECT_EQ(CompanyCodeQuery("B", "CBA"), "CLASS = \"B\" .AND. CODE = \"CBA   \" .AND. .NOT. DELETED()");
    EXPECT_EQ(CompanyCodeQuery("BE", "AB\"C"),
              "(CLASS = \"B\" .OR. CLASS = \"E\") .AND. CODE = 'AB\"C  ' .AND. .NOT. DELETED()");
}

TEST_F(ContractPages, AnApprovalDateEndsSubjectToFinance) {
    record.subjectToFinance = 1;
    record.financeDueDate = "01/03/2020";
    Run(kFinancePage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        // Leaving the box with a date in it unticks subject to finance but keeps the due date,
        // because an approval is now there. Removing the approval afterwards does not tick the box
        // again, so neither reason for a due date is left and it is emptied.
        p.Type(kIdcApprovedDate, "10/2/2020").Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcApprovedDate), "10/02/2020");
        EXPECT_FALSE(p.Checked(kIdcSubjectToFinance));
        EXPECT_EQ(p.Text(kIdcFinanceDueDate), "01/03/2020");
        Clear(p, kIdcApprovedDate).Focus(kIdcLenderReference);
        EXPECT_EQ(p.Text(kIdcFinanceDueDate), "") << "neither subject to finance nor approved";
        d.Ok();
    });
    EXPECT_EQ(result.subjectToFinance, 0);
    EXPECT_EQ(result.financeApproved, "");
    EXPECT_EQ(result.financeDueDate, "");
}

TEST_F(ContractPages, StillSubjectToFinanceKeepsTheDueDate) {
    record.subjectToFinance = 1;
    record.financeDueDate = "01/03/2020";
    Run(kFinancePage, [&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        // Passing through the empty approval box must not count as removing an approval: the tick
        // is still there, and the due date depends on it.
        p.Focus(kIdcApprovedDate).Focus(kIdcLenderReference);
        EXPECT_TRUE(p.Checked(kIdcSubjectToFinance));
        EXPECT_EQ(p.Text(kIdcFinanceDueDate), "01/03/2020");
    });
}

TEST_F(ContractPages, TheFinanceDatesKeepThePage) {
    struct Case {
        int box;
        const char* typed;
        bool unreadable;
        const char* message;
    };
    // A date that cannot be read, such as 31 February or 29 February 2021, brings two messages:
    // the general one, then the page's. 1/1/1975 can be read but is refused, so the page's message
    // comes alone.
    const Case cases[] = {
        {kIdcApprovedDate, "31/02/2020", true, "Not a valid Approval Date"},
        {kIdcApprovedDate, "1/1/1975", false, "Not a valid Approval Date"},
        {kIdcFinanceDueDate, "1/1/1975", false, "Not a valid Last Approval Date"},
        {kIdcSaleDueDate, "29/02/2021", true, "Not a valid Latest Sale Date"},
    };
    for (const Case& c : cases) {
        if (c.unreadable) ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
        ui.ExpectMessageBox(c.message, IDOK);
        Run(kFinancePage, [&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
            p.Focus(kIdcLenderReference).Type(c.box, c.typed);
            // SetActivePage gives false when the page refuses to be left. The focus must then be
            // in the offending box with the typed text unchanged, so that it can be corrected.
            EXPECT_FALSE(Leave(sheet)) << c.typed;
            EXPECT_TRUE(p.Focused(c.box));
            EXPECT_EQ(p.Text(c.box), c.typed) << "the typed text stays";
            Clear(p, c.box);
            EXPECT_TRUE(Leave(sheet)) << "an empty date passes";
        });
        // Each round expects its own messages, so the driver's records are emptied before the next
        // one.
        ui.ClearRecords();
    }
}

// The shown dates run to 2099, as on the contract page.
TEST_F(ContractPages, AValidDateIsShownAsItWasRead) {
    // The sheet is left open and so cancelled by Run. The two dates reach `result` because leaving
    // the page had already written them, the first one with its zeros added.
    Run(kFinancePage, [&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        p.Type(kIdcSaleDueDate, "5/6/2020");
        EXPECT_TRUE(Leave(sheet));
        ASSERT_TRUE(sheet.SetActivePage(kFinancePage));
        p.Type(kIdcFinanceDueDate, "01/01/2031");
        EXPECT_TRUE(Leave(sheet));
    });
    EXPECT_EQ(result.saleDueDate, "05/06/2020");
    EXPECT_EQ(result.financeDueDate, "01/01/2031");
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractPages, TheBankBoxesShowOnlyForDepositedAtBank) {
    record.bankCode = "CBA";
    record.bsb = "066-000";
    record.accountNumber = "12345678";
    Run(kFinancePage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        const int boxes[] = {kIdcBankLabel, kIdcBankCode, kIdcBsbLabel, kIdcBsb, kIdcAccountLabel, kIdcAccountNumber};
        // The record starts with no proceeds method, so the boxes are hidden from the beginning
        // and not just after a change of the list.
        for (int id : boxes) EXPECT_FALSE(p.Visible(id)) << id;
        p.Select(kIdcProceedsMethod, kProceedsDepositedAtBank);
        for (int id : boxes) EXPECT_TRUE(p.Visible(id)) << id;
        // Choosing another method hides the boxes but does not empty them. The bank code and
        // account number must still be in the record after OK.
        p.SelectString(kIdcProceedsMethod, "Personally Delivered");
        for (int id : boxes) EXPECT_FALSE(p.Visible(id)) << id;
        EXPECT_EQ(p.Text(kIdcBsb), "066-000");
        d.Ok();
    });
    EXPECT_EQ(result.bankCode, "CBA");
    EXPECT_EQ(result.accountNumber, "12345678");
    EXPECT_EQ(result.proceedsMethod, 4);
}

TEST_F(ContractPages, LeavingTheProceedsMethodSetsThePurchaseAndTransferFromDefaults) {
    struct Case {
        const char* method;
        const char* saleFunds;
        int partFull;
        // After leaving the list.
        int method_;
        int partFull_;
        bool purchaseKept;
    };
    // Any method but a transfer resets the part/full choice of the sale funds and drops the
    // purchase address and reference. A blank method becomes "enclosed with letter" when there are
    // sale funds, and stays blank at 0. On a transfer a missing choice becomes full without sale
    // funds and part with them; a choice already made, as in the last row, is kept.
    const Case cases[] = {
        {"Personally Delivered", "5000", kPart, 4, 0, false},
        {"", "5000", kFull, kProceedsEnclosedWithLetter, 0, false},
        {"", "0", 0, 0, 0, false},
        {"Transferred to Purchase", "0", 0, kProceedsTransferredToPurchase, kFull, true},
        {"Transferred to Purchase", "5000", 0, kProceedsTransferredToPurchase, kPart, true},
        {"Transferred to Purchase", "5000", kFull, kProceedsTransferredToPurchase, kFull, true},
    };
    for (const Case& c : cases) {
        // All the input is set again in each round, since the expected results depend on the sale
        // funds and the part/full choice together.
        record.purchaseAddress = "7 New Street, Perth";
        record.purchaseReference = "2020/0001";
        record.saleFunds = c.saleFunds;
        record.saleFundsPartFull = c.partFull;
        record.proceedsPartFull = kPart;
        Run(kFinancePage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
            // The rules run when the list loses the focus, hence the move to the address box
            // before anything is compared.
            p.Focus(kIdcProceedsMethod).SelectString(kIdcProceedsMethod, c.method).Focus(kIdcPurchaseAddress);
            EXPECT_EQ(p.CurSel(kIdcProceedsMethod), c.method_) << c.method << " " << c.saleFunds;
            EXPECT_EQ(p.CurSel(kIdcSaleFundsPartFull), c.partFull_) << c.method << " " << c.saleFunds;
            EXPECT_EQ(p.Text(kIdcPurchaseAddress), c.purchaseKept ? "7 New Street, Perth" : "");
            // A dropped reference shows the text of kNoPurchaseReference in its box, while the
            // address becomes empty.
            EXPECT_EQ(p.Text(kIdcPurchaseReference), c.purchaseKept ? "2020/0001" : kNoPurchaseReference);
            d.Ok();
        });
        EXPECT_EQ(result.proceedsPartFull, kPart) << "the proceeds' own choice is never defaulted";
    }
    EXPECT_EQ(result.purchaseReference, "2020/0001");
}

TEST_F(ContractPages, TheSubjectSaleRules) {
    record.saleFundsPartFull = kFull;
    record.subjectToSale = 1;
    record.saleDueDate = "01/04/2020";
    Run(kFinancePage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        // Ticking full funds turns a full transfer into a part one, but does not make a choice
        // where none was made, as the next step shows with 0.
        p.Check(kIdcFullFunds);
        EXPECT_EQ(p.CurSel(kIdcSaleFundsPartFull), kPart) << "full funds handed over: the transfer is part";
        p.Check(kIdcFullFunds, false).Select(kIdcSaleFundsPartFull, 0).Check(kIdcFullFunds);
        EXPECT_EQ(p.CurSel(kIdcSaleFundsPartFull), 0);
        p.Type(kIdcSaleFunds, "0").Focus(kIdcSaleAddress);
        EXPECT_EQ(p.CurSel(kIdcSaleFundsPartFull), 0);
        // An amount above nil fills in the missing choice when its box is left, here as part. The
        // same move with 0 just before leaves the choice blank.
        p.Type(kIdcSaleFunds, "25000").Focus(kIdcSaleAddress);
        EXPECT_EQ(p.CurSel(kIdcSaleFundsPartFull), kPart);
        // Unticking takes the latest sale date away at once, without leaving a box.
        p.Check(kIdcSubjectToSale, false);
        EXPECT_EQ(p.Text(kIdcSaleDueDate), "");
        d.Ok();
    });
    EXPECT_EQ(result.fullFunds, 1);
    EXPECT_EQ(result.subjectToSale, 0);
    EXPECT_EQ(result.saleDueDate, "");
    EXPECT_EQ(ParseAmount(result.saleFunds), 25000.0);
}

TEST_F(ContractPages, SubjectToFinanceNamesTheLenderToBeAdvisedOnlyWithTheOption) {
    for (bool option : {false, true}) {
        Run(kFinancePage, [&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
            EXPECT_FALSE(sheet.m_page2.m_lenderToBeAdvised) << "off unless the installation chooses it";
            // Set on the page object before the tick, as the check box handler reads it then. The
            // next round has a new sheet, so the option is off again at the start.
            sheet.m_page2.m_lenderToBeAdvised = option;
            p.Check(kIdcSubjectToFinance);
            EXPECT_EQ(p.Text(kIdcLenderName), option ? kLenderToBeAdvised : "");
            // A lender already named is not overwritten, with the option on or off.
            p.Check(kIdcSubjectToFinance, false).SetText(kIdcLenderName, "Westpac").Check(kIdcSubjectToFinance);
            EXPECT_EQ(p.Text(kIdcLenderName), "Westpac");
        });
    }
}

// ---- Mortgages --------------------------------------------------------------------------------

// Texts of one block as the page shows them.
struct BlockTexts {
    // The cases below fill these by position, so the order of the members matters: fee without
    // GST, GST, total, tax code.
    CString fee, gst, feeWithGst, taxCode;
};

TEST_F(ContractPages, ADischargeFeeIsSplitWhenItsBoxIsLeft) {
    struct Case {
        const char* typed;
        const char* code;
        BlockTexts shown;
    };
    const Case cases[] = {
        {"110.00", "I", {"100.00", "10.00", "110.00", "G"}},
        {"100.00", "I", {"90.91", "9.09", "100.00", "G"}},
        {"100", "G", {"100.00", "10.00", "110.00", "G"}},
        {"100", "F", {"100.00", "0.00", "100.00", "F"}},
        {"0", "G", {"0.00", "0.00", "0.00", " "}},
    };
    for (const Case& c : cases) {
        record.mortgages[1].name = "Westpac Banking";
        Run(kMortgagesPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
            const MortgageIds id = MortgageBlock(1);
            // The code goes in before the fee, so the fee box is the last to be left and its
            // handling decides what is shown.
            p.Type(id.taxCode, c.code).Type(id.fee, c.typed).Focus(id.number);
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(p.Text(id.fee), c.shown.fee) << c.typed << c.code;
                EXPECT_EQ(p.Text(id.gst), c.shown.gst) << c.typed << c.code;
                EXPECT_EQ(p.Text(id.feeWithGst), c.shown.feeWithGst) << c.typed << c.code;
                EXPECT_EQ(p.Text(id.taxCode), c.shown.taxCode) << c.typed << c.code;
                p.Focus(id.fee).Focus(id.number);  // the split stays when the box is left again
            }
            d.Ok();
        });
        EXPECT_EQ(ParseAmount(result.mortgages[1].fee), ParseAmount(c.shown.fee));
        EXPECT_EQ(result.mortgages[1].feeTaxCode, c.shown.taxCode);
        EXPECT_EQ(result.mortgages[0].fee, "") << "another block is left alone";
    }
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractPages, LeavingTheTaxCodeSplitsButKeepsTheCodeOfANilFee) {
    Run(kMortgagesPage, [&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        const MortgageIds id = MortgageBlock(0);
        // Unlike leaving the fee box, leaving the code box does not blank the code of a nil fee. A
        // user may therefore choose the code first and type the fee afterwards.
        p.Type(id.fee, "0").Type(id.taxCode, "G").Focus(id.number);
        EXPECT_EQ(p.Text(id.taxCode), "G");
        EXPECT_EQ(p.Text(id.gst), "0.00");
        EXPECT_EQ(p.Text(id.feeWithGst), "0.00");
        p.Type(id.taxCode, "I").Focus(id.number);
        EXPECT_EQ(p.Text(id.taxCode), "I") << "nothing to split out of a nil fee";
        // SetText changes the fee without passing through its box, so the split must come from
        // leaving the code box: 55 / 1.1 = 50.00, and the code turns to G.
        p.SetText(id.fee, "55").Type(id.taxCode, "I").Focus(id.number);
        EXPECT_EQ(p.Text(id.fee), "50.00");
        EXPECT_EQ(p.Text(id.taxCode), "G");
    });
}

TEST_F(ContractPages, EmptyingAMortgageeNameClearsOnlyItsBlock) {
    for (int k = 0; k < 4; ++k) {
        ContractMortgage& m = record.mortgages[k];
        m.code = "WBC";
        m.name = "Westpac Banking";
        m.number = "M" + CString(char('1' + k));
        m.reference = "REF";
        m.amount = "250000.00";
        m.agent = "Settlement Agent";
        m.fee = "100.00";
        m.feeTaxCode = "G";
        m.feeGst = "10.00";
        m.feeWithGst = "110.00";
    }
    Run(kMortgagesPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        // Blanks alone count as an empty name. The whole block is cleared when the box is left,
        // apart from the company code.
        p.Type(MortgageBlock(2).name, "  ").Focus(MortgageBlock(2).number);
        EXPECT_EQ(p.Text(MortgageBlock(2).amount), "0.00");
        EXPECT_EQ(p.Text(MortgageBlock(2).taxCode), " ");
        d.Ok();
    });
    const ContractMortgage& cleared = result.mortgages[2];
    EXPECT_EQ(cleared.name, "");
    EXPECT_EQ(cleared.code, "WBC") << "the code stays";
    EXPECT_EQ(cleared.agent, "");
    EXPECT_EQ(cleared.number, "");
    EXPECT_EQ(cleared.reference, "");
    // The cleared code is one blank and the amounts are "0.00", not empty texts. Code that looks
    // for a cleared block has to compare with these.
    EXPECT_EQ(cleared.feeTaxCode, " ");
    for (const CString* amount : {&cleared.amount, &cleared.fee, &cleared.feeGst, &cleared.feeWithGst})
        EXPECT_EQ(*amount, "0.00");
    for (int k : {0, 1, 3}) {
        EXPECT_EQ(result.mortgages[k].name, "Westpac Banking") << k;
        EXPECT_EQ(result.mortgages[k].agent, "Settlement Agent") << k;
        EXPECT_EQ(ParseAmount(result.mortgages[k].amount), 250000.0) << k;
        EXPECT_EQ(result.mortgages[k].feeTaxCode, "G") << k;
    }
}

TEST_F(ContractPages, AnEmptyAgentTakesItsOwnMortgageesName) {
    // Four different names, so that an agent taken from a neighbouring block would show. The small
    // letters in the first and last prove that the copy is put in proper case.
    const char* const names[] = {"bank one", "Bank Two", "Bank Three", "mcdonald finance"};
    for (int k = 0; k < 4; ++k) record.mortgages[k].name = names[k];
    Run(kMortgagesPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        for (int k = 0; k < 4; ++k) p.Focus(MortgageBlock(k).agent).Focus(MortgageBlock(k).number);
        d.Ok();
    });
    EXPECT_EQ(result.mortgages[0].agent, "Bank One");
    EXPECT_EQ(result.mortgages[1].agent, "Bank Two");
    EXPECT_EQ(result.mortgages[2].agent, "Bank Three");
    // The expected text comes from the same helper as the page's, because the capitals inside such
    // a surname are that function's rule and not this test's.
    EXPECT_EQ(result.mortgages[3].agent, ProperCaseName("mcdonald finance", false));
}

TEST_F(ContractPages, TheFeeBoxAlsoNamesTheAgent) {
    record.mortgages[0].name = "westpac banking";
    Run(kMortgagesPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        // Leaving the fee box does more than the split: it puts the mortgagee's name in proper
        // case and fills the blank agent from it. Without a tax code the total equals the fee,
        // 50.00.
        p.Type(MortgageBlock(0).fee, "50").Focus(MortgageBlock(0).number);
        d.Ok();
    });
    EXPECT_EQ(result.mortgages[0].name, "Westpac Banking");
    EXPECT_EQ(result.mortgages[0].agent, "Westpac Banking");
    EXPECT_EQ(result.mortgages[0].feeTaxCode, "") << "no code given: no GST, the code as it was";
    EXPECT_EQ(ParseAmount(result.mortgages[0].feeWithGst), 50.0);
}

TEST_F(ContractPages, CancelInAFeeBoxChangesNothing) {
    record.mortgages[0].name = "Westpac Banking";
    record.mortgages[0].feeTaxCode = "I";
    record.mortgages[0].fee = "110.00";
    record.encumbrances[0].name = "Caveat By Smith";
    record.encumbrances[0].feeTaxCode = "I";
    record.encumbrances[0].fee = "55.00";
    for (int page : {kMortgagesPage, kWithdrawPage}) {
        Run(page, [&](Dialog& d, Dialog& p, CSalesDetailsSheet& sheet) {
            // With the focus in a fee box, closing the sheet takes the focus away and could run
            // the box's leaving rules on a sheet the user has given up. The pages' m_bCancelling
            // flag is set by then, and the record must come out unchanged.
            p.Focus(page == kMortgagesPage ? MortgageBlock(0).fee : EncumbranceBlock(0).fee);
            d.Cancel();
            EXPECT_FALSE(d.IsOpen());
            EXPECT_TRUE(page == kMortgagesPage ? sheet.m_page3.m_bCancelling : sheet.m_page5.m_bCancelling);
        });
        EXPECT_EQ(result.mortgages[0].fee, "110.00");
        EXPECT_EQ(result.mortgages[0].feeTaxCode, "I");
        EXPECT_EQ(result.encumbrances[0].fee, "55.00");
        EXPECT_EQ(result.encumbrances[0].feeTaxCode, "I");
    }
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractPages, OpeningRefreshesTheMortgageeNamesTheCompanyTableKnows) {
    // Three codes with names that differ from the table's or are missing from it. On opening, a
    // found company replaces the stored name, while a deleted or unknown one leaves it, so that an
    // old file does not lose its mortgagee.
    record.mortgages[0].code = "CBA";
    record.mortgages[0].name = "Commonwealth Bank (old name)";
    record.mortgages[1].code = "OLDB";
    record.mortgages[1].name = "Old Building Society";
    record.mortgages[2].code = "GONE";
    record.mortgages[2].name = "Gone Finance";
    Run(kMortgagesPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        EXPECT_EQ(p.Text(MortgageBlock(0).name), "Commonwealth Bank");
        EXPECT_EQ(p.Text(MortgageBlock(1).name), "Old Building Society") << "deleted: the stored name stays";
        EXPECT_EQ(p.Text(MortgageBlock(2).name), "Gone Finance");
        // Changing a code looks it up again, and no company empties the name.
        p.Focus(MortgageBlock(2).code).Focus(MortgageBlock(2).number);
        EXPECT_EQ(p.Text(MortgageBlock(2).name), "Gone Finance") << "unchanged code";
        p.Type(MortgageBlock(2).code, "WBC").Focus(MortgageBlock(2).number);
        EXPECT_EQ(p.Text(MortgageBlock(2).name), "Westpac Banking");
        p.Type(MortgageBlock(3).code, "X\" .OR. \"A\" = \"A").Focus(MortgageBlock(3).number);
        EXPECT_EQ(p.Text(MortgageBlock(3).name), "");
        // A changed code is stricter than the opening: when no company of the right class is found
        // the name is emptied, because the old name no longer belongs to the code.
        p.Type(MortgageBlock(2).code, "BRK").Focus(MortgageBlock(2).number);
        EXPECT_EQ(p.Text(MortgageBlock(2).name), "") << "a broker is no mortgagee";
        d.Ok();
    });
    EXPECT_EQ(result.mortgages[0].name, "Commonwealth Bank");
    EXPECT_EQ(result.mortgages[1].name, "Old Building Society");
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

// ---- Encumbrances ------------------------------------------------------------------------------

void FillEncumbrances(ContractDetailsRecord& r) {
    // The blocks are alike and complete, so a cleared one stands out from its neighbours. The fee
    // agrees with its code (50.00 + 5.00 = 55.00 under G), so a recalculation would leave it as it
    // is.
    for (int k = 0; k < 4; ++k) {
        ContractEncumbrance& e = r.encumbrances[k];
        e.name = "Caveat By Smith";
        e.number = "K12345";
        e.mode = 1;
        e.amount = "1000.00";
        e.agent = "Smith Lawyers";
        e.fee = "50.00";
        e.feeTaxCode = "G";
        e.feeGst = "5.00";
        e.feeWithGst = "55.00";
    }
}

void ExpectCleared(const ContractEncumbrance& e, int k) {
    EXPECT_EQ(e.name, "") << k;
    EXPECT_EQ(e.agent, "") << k;
    EXPECT_EQ(e.number, "") << k;
    EXPECT_EQ(e.mode, 0) << k;
    // A cleared block has one blank as its tax code, the same as a cleared mortgage.
    EXPECT_EQ(e.feeTaxCode, " ") << k;
    for (const CString* amount : {&e.amount, &e.fee, &e.feeGst, &e.feeWithGst}) EXPECT_EQ(*amount, "0.00") << k;
}

TEST_F(ContractPages, ABlankModeDescriptionOrFeeWithoutDescriptionClearsItsBlock) {
    // Three separate ways to the same result: the blank mode chosen, the description overwritten
    // with blanks, and a fee box left while there is no description.
    const std::function<void(Dialog&)> clearings[] = {
        [](Dialog& p) {
            const EncumbranceIds id = EncumbranceBlock(1);
            p.Focus(id.mode).Select(id.mode, 0).Focus(id.number);
        },
        [](Dialog& p) { p.Type(EncumbranceBlock(1).name, "   ").Focus(EncumbranceBlock(1).number); },
        [](Dialog& p) {
            const EncumbranceIds id = EncumbranceBlock(1);
            // SetText empties the description without the focus being in its box, so its own
            // leaving rule does not run and the clearing has to come from the fee box.
            p.SetText(id.name, "").Focus(id.fee).Focus(id.number);
        },
    };
    for (const auto& clear : clearings) {
        // The record is filled again for each way, and the neighbouring blocks are checked after
        // each, since a wrong block index would clear one of them.
        FillEncumbrances(record);
        Run(kWithdrawPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
            clear(p);
            EXPECT_EQ(p.CurSel(EncumbranceBlock(1).mode), 0);
            d.Ok();
        });
        ExpectCleared(result.encumbrances[1], 1);
        for (int k : {0, 2, 3}) {
            EXPECT_EQ(result.encumbrances[k].name, "Caveat By Smith") << k;
            EXPECT_EQ(result.encumbrances[k].mode, 1) << k;
        }
    }
}

TEST_F(ContractPages, AnotherModeKeepsTheBlock) {
    FillEncumbrances(record);
    Run(kWithdrawPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        const EncumbranceIds id = EncumbranceBlock(0);
        // Only the blank entry clears a block. Another mode replaces the old one, here the entry
        // at position 5, and the rest is kept.
        p.Focus(id.mode).SelectString(id.mode, "PSSO").Focus(id.number);
        d.Ok();
    });
    EXPECT_EQ(result.encumbrances[0].mode, 5);
    EXPECT_EQ(result.encumbrances[0].name, "Caveat By Smith");
}

TEST_F(ContractPages, AnEncumbranceFeeIsSplitAndANilFeeDropsItsAgent) {
    record.encumbrances[2].name = "memorial by jones";
    record.encumbrances[2].mode = 2;
    record.encumbrances[2].number = "M777";
    record.encumbrances[2].amount = "300.00";
    Run(kWithdrawPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        const EncumbranceIds id = EncumbranceBlock(2);
        p.Type(id.taxCode, "I").Type(id.fee, "55.00").Focus(id.number);
        EXPECT_EQ(p.Text(id.fee), "50.00");
        EXPECT_EQ(p.Text(id.gst), "5.00");
        EXPECT_EQ(p.Text(id.feeWithGst), "55.00");
        EXPECT_EQ(p.Text(id.taxCode), "G");
        EXPECT_EQ(p.Text(id.name), "Memorial By Jones");
        EXPECT_EQ(p.Text(id.agent), "Memorial By Jones") << "an empty agent takes the description";
        // A nil fee needs nobody to be paid, so the agent goes together with the tax code. The
        // description, mode, number and amount stay, which sets this apart from clearing the
        // block.
        p.Type(id.fee, "0").Focus(id.number);
        EXPECT_EQ(p.Text(id.taxCode), " ");
        EXPECT_EQ(p.Text(id.agent), "");
        d.Ok();
    });
    const ContractEncumbrance& e = result.encumbrances[2];
    EXPECT_EQ(e.name, "Memorial By Jones");
    EXPECT_EQ(e.mode, 2);
    EXPECT_EQ(e.number, "M777");
    EXPECT_EQ(ParseAmount(e.amount), 300.0);
    EXPECT_EQ(ParseAmount(e.feeWithGst), 0.0);
}

TEST_F(ContractPages, AnEncumbranceAgentDefaultsToItsDescription) {
    record.encumbrances[3].name = "Warrant Of Execution";
    Run(kWithdrawPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        p.Focus(EncumbranceBlock(3).agent).Focus(EncumbranceBlock(3).number);
        // Block 2 has no description to copy, so an agent of blanks ends up empty.
        p.Type(EncumbranceBlock(2).agent, "  ").Focus(EncumbranceBlock(2).number);
        d.Ok();
    });
    EXPECT_EQ(result.encumbrances[3].agent, "Warrant Of Execution");
    EXPECT_EQ(result.encumbrances[2].agent, "");
}

TEST_F(ContractPages, ARemainLineStopsAt128Characters) {
    // Two characters more than a line takes, so the box must drop the last two as they are typed.
    const CString typed(std::string(130, 'x').c_str());
    Run(kRemainPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        for (int i = 0; i < 20; ++i) {
            // The twenty boxes have consecutive control ids, which this sum and the page's
            // first-line constant depend on.
            p.Type(kIdcRemainFirstLine + i, typed);
            EXPECT_EQ(p.Text(kIdcRemainFirstLine + i).GetLength(), kRemainLineLength) << i;
        }
        d.Ok();
    });
    EXPECT_EQ(result.remainingEncumbrances[19], typed.Left(128));
}

// ---- Special conditions -----------------------------------------------------------------------

TEST_F(ContractPages, TheLabelsFollowThePageAndTheConversionType) {
    for (int conversion : {0, 1}) {
        doc().m_conversionType = conversion;
        Run(kSpecialPage, [&](Dialog&, Dialog& first, CSalesDetailsSheet& sheet) {
            // Conversion type 1 renames the first two conditions of the first page. Their
            // counterparts on the second page, 6 and 7, keep the plain label under both types.
            EXPECT_EQ(first.Text(SpecialSlot(0).label), conversion ? "Timber Pest Inspection" : "Special Cond. 1");
            EXPECT_EQ(first.Text(SpecialSlot(1).label), conversion ? "Building Inspection Report" : "Special Cond. 2");
            // One digit is enough for labels 3 to 5. The second page runs to 10, so its labels are
            // built with Format instead.
            for (int j = 2; j < 5; ++j) EXPECT_EQ(first.Text(SpecialSlot(j).label), "Special Cond. " + CString(char('1' + j)));
            ASSERT_TRUE(sheet.SetActivePage(kSecondSpecialPage));
            Dialog second(&sheet.m_page8, ui);
            for (int j = 0; j < 5; ++j) {
                CString label;
                label.Format("Special Cond. %d", j + 6);
                EXPECT_EQ(second.Text(SpecialSlot(j).label), label) << conversion;
            }
        });
    }
}

TEST_F(ContractPages, TheResponsibleListsOfferTheBuyerTheSellerAndTheNamesThereAre) {
    record.special[0].listText = "Bu";
    record.special[6].listText = "Seller, Sam";
    Run(kSpecialPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        // Without names of the parties the lists have two entries, the buyer and the seller. Each
        // party's name adds one, which makes four in the second run.
        for (int j = 0; j < 5; ++j) EXPECT_EQ(p.ItemCount(SpecialSlot(j).responsible), 2) << j;
        // The text is not completed to "Buyer", although it begins that way, and it is written
        // back unchanged.
        EXPECT_EQ(p.Text(SpecialSlot(0).responsible), "Bu") << "a typed text stays as typed";
        p.Select(SpecialSlot(1).responsible, 1);
        d.Ok();
    });
    EXPECT_EQ(result.special[0].listText, "Bu");
    EXPECT_EQ(result.special[1].listText, "Seller");
    buyerNames = "Buyer, Bea";
    sellerNames = "Seller, Sam";
    Run(kSecondSpecialPage, [&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        EXPECT_EQ(p.ItemCount(SpecialSlot(0).responsible), 4);
        // Condition 7 is slot 1 of the second page. Its stored text is the fourth entry, after
        // Buyer, Seller and the buyer's name, so it is found at position 3.
        EXPECT_EQ(p.CurSel(SpecialSlot(1).responsible), 3);
        CComboBox* list = static_cast<CComboBox*>(CWnd::FromHandle(p.Item(SpecialSlot(4).responsible)));
        CString third;
        list->GetLBText(2, third);
        EXPECT_EQ(third, "Buyer, Bea");
    });
}

TEST_F(ContractPages, TheComplyDatesKeepThePageAtTheFirstBadOne) {
    // 2024 is a leap year, so the first date passes. The second cannot be read and brings two
    // messages, the fourth can be read but is refused and brings one: three in all, in the order
    // the page meets them.
    record.special[0].complyDate = "29/02/2024";
    record.special[1].complyDate = "29/02/2023";
    record.special[3].complyDate = "01/01/1980";
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    ui.ExpectMessageBox("Not a valid Latest Comply Date", IDOK);
    ui.ExpectMessageBox("Not a valid Latest Comply Date", IDOK);
    Run(kSpecialPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet& sheet) {
        EXPECT_FALSE(Leave(sheet));
        EXPECT_TRUE(p.Focused(SpecialSlot(1).complyDate));
        EXPECT_EQ(p.Text(SpecialSlot(1).complyDate), "29/02/2023");
        Clear(p, SpecialSlot(1).complyDate);
        // The check stops at the first bad date, so the one in slot 3 is not reported until slot 1
        // has been emptied. An empty date is accepted.
        EXPECT_FALSE(Leave(sheet));
        EXPECT_TRUE(p.Focused(SpecialSlot(3).complyDate));
        Clear(p, SpecialSlot(3).complyDate);
        EXPECT_TRUE(Leave(sheet));
        d.Ok();
    });
    EXPECT_EQ(result.special[0].complyDate, "29/02/2024");
    EXPECT_EQ(result.special[1].complyDate, "");
}

TEST_F(ContractPages, TheSecondPageChecksConditionsSixToTen) {
    // Index 9 is condition 10, in slot 4 of the second page. The bad date at index 4 sits in the
    // same slot of the first page and must not be reported, so a single message is expected.
    record.special[9].complyDate = "1/1/1975";
    record.special[4].complyDate = "01/01/1980";  // condition 5 is the first page's
    ui.ExpectMessageBox("Not a valid Latest Comply Date", IDOK);
    Run(kSecondSpecialPage, [&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        EXPECT_EQ(p.Text(SpecialSlot(4).complyDate), "1/1/1975");
        EXPECT_FALSE(sheet.SetActivePage(kSpecialPage));
        EXPECT_TRUE(p.Focused(SpecialSlot(4).complyDate));
    });
}

TEST_F(ContractPages, DaysRunFromZeroTo99) {
    ui.ExpectMessageBox("Please enter an integer between 0 and 99.", IDOK);
    ui.ExpectMessageBox("Please enter an integer.", IDOK);
    Run(kSpecialPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet& sheet) {
        // 100 is a number out of range and x is no number at all, hence two different messages,
        // and the page is kept both times. The limits 99 and 0 are both accepted.
        p.Type(SpecialSlot(2).days, "100");
        EXPECT_FALSE(Leave(sheet));
        p.Type(SpecialSlot(2).days, "x");
        EXPECT_FALSE(Leave(sheet));
        p.Type(SpecialSlot(2).days, "99").Type(SpecialSlot(3).days, "0");
        EXPECT_TRUE(Leave(sheet));
        d.Ok();
    });
    EXPECT_EQ(result.special[2].days, 99);
    EXPECT_EQ(result.special[3].days, 0);
}

TEST_F(ContractPages, EachSlotCarriesItsOwnCondition) {
    // Each condition gets a number of its own as text and as days, so a slot showing the wrong one
    // is noticed. On the second page slot 4 is index 9: days 10, and ticked because 9 % 2 is 1.
    for (int n = 0; n < 10; ++n) {
        record.special[n].description.Format("Condition %d", n + 1);
        record.special[n].days = n + 1;
        record.special[n].subject = n % 2;
    }
    Run(kSecondSpecialPage, [&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        EXPECT_EQ(p.Text(SpecialSlot(0).description), "Condition 6");
        EXPECT_EQ(p.Text(SpecialSlot(4).days), "10");
        EXPECT_TRUE(p.Checked(SpecialSlot(4).subject));
        p.SetText(SpecialSlot(1).description, "Strata report\r\nwithin 7 days").Check(SpecialSlot(1).subject, false);
        d.Ok();
    });
    // The record keeps the line break as typed. Turning it into a space happens when the command
    // stores the text, not on the page.
    EXPECT_EQ(result.special[6].description, "Strata report\r\nwithin 7 days");
    EXPECT_EQ(result.special[6].subject, 0);
    // Slot 1 stands for index 1 on the first page and index 6 on the second. An edit written
    // without the second page's offset would land here.
    EXPECT_EQ(result.special[1].description, "Condition 2") << "the first page was never shown";
}

}  // namespace
