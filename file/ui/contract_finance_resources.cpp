// The templates of the finance, mortgage, encumbrance and special-condition pages: see
// contract_finance_pages.h.
#include "file/ui/contract_finance_pages.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

namespace contract {

namespace {

using mfc::ui::DialogBuilder;

// A property page is a child window of its sheet; DS_CONTROL lets the Tab key pass between its
// controls and the sheet's.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
// CBS_SORT must stay out: the finance page stores list positions, and sorting would number the
// entries differently from the arrays that fill the lists.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
// Typed letters become capitals at once, so abc and ABC give the lookup the same code.
constexpr DWORD kCode = ES_UPPERCASE | ES_AUTOHSCROLL;

// Returns the builder unregistered: the caller adds its controls and ends with Register(). The
// five templates share 361 by 262 units, and their frames run from 7 to 354 across and end by 258,
// so a new row has to fit above that.
DialogBuilder Page(UINT id, LPCTSTR caption) {
    DialogBuilder b(id, caption, 0, 0, 361, 262);
    b.Style(kPage).Font("MS Shell Dlg", 8);
    return b;
}

// The three bank labels have ids of their own in place of IDC_STATIC because ShowBankDetails shows
// and hides them with their boxes; a label added to that row needs the same.
void RegisterFinancePage() {
    // Dates are plain edit boxes here, and OnInitDialog attaches the date controls to them. A
    // ComboBox's height is that with the list dropped down, not of the closed box. Windows tabs in
    // the order of a template's items, so a new control belongs next to its neighbours.
    Page(kDialogFinancePage, "Finance Details")
        .GroupBox("Finance", IDC_STATIC, 7, 3, 347, 102)
        .AutoCheckBox("Subject to Finance", kIdcSubjectToFinance, 14, 15, 90, 10)
        .LText("Finance Amount", IDC_STATIC, 118, 16, 56, 8)
        .EditText(kIdcFinanceAmount, 176, 14, 66, 12, kAmount)
        .AutoCheckBox("Handing Over Full Funds", kIdcFullFunds, 248, 15, 102, 10)
        .LText("Lenders Code", IDC_STATIC, 14, 32, 54, 8)
        .EditText(kIdcLenderCode, 70, 30, 44, 12, kCode)
        .LText("Lenders Reference", IDC_STATIC, 130, 32, 64, 8)
        .EditText(kIdcLenderReference, 196, 30, 150, 12, ES_AUTOHSCROLL)
        .LText("Lenders Name", IDC_STATIC, 14, 48, 54, 8)
        .EditText(kIdcLenderName, 70, 46, 276, 12, ES_AUTOHSCROLL)
        .LText("Lenders Branch", IDC_STATIC, 14, 63, 54, 8)
        .EditText(kIdcLenderBranch, 70, 61, 276, 12, ES_AUTOHSCROLL)
        .LText("Broker  Code", IDC_STATIC, 14, 78, 54, 8)
        .EditText(kIdcBrokerCode, 70, 76, 44, 12, kCode)
        .LText("Broker Name", IDC_STATIC, 130, 78, 64, 8)
        .EditText(kIdcBrokerName, 196, 76, 150, 12, ES_AUTOHSCROLL)
        .LText("Due Date", IDC_STATIC, 14, 92, 54, 8)
        .EditText(kIdcFinanceDueDate, 70, 90, 56, 12, ES_AUTOHSCROLL)
        .LText("Approved Date", IDC_STATIC, 150, 92, 54, 8)
        .EditText(kIdcApprovedDate, 206, 90, 56, 12, ES_AUTOHSCROLL)
        .GroupBox("First Homer Owner", IDC_STATIC, 7, 107, 347, 28)
        .LText("Grant", IDC_STATIC, 14, 120, 54, 8)
        .EditText(kIdcGrantName, 70, 118, 170, 12, ES_AUTOHSCROLL)
        .LText("Amount", IDC_STATIC, 250, 120, 30, 8)
        .EditText(kIdcGrantAmount, 282, 118, 64, 12, kAmount)
        .GroupBox("Subject Sale", IDC_STATIC, 7, 137, 347, 46)
        .AutoCheckBox("Subject to Sale", kIdcSubjectToSale, 14, 149, 70, 10)
        .LText("Transfer From", IDC_STATIC, 88, 150, 48, 8)
        .EditText(kIdcSaleFunds, 138, 148, 60, 12, kAmount)
        .ComboBox(kIdcSaleFundsPartFull, 202, 148, 40, 60, kList)
        .LText("Due Date", IDC_STATIC, 246, 150, 32, 8)
        .EditText(kIdcSaleDueDate, 280, 148, 56, 12, ES_AUTOHSCROLL)
        .LText("Sale Address", IDC_STATIC, 14, 167, 54, 8)
        .EditText(kIdcSaleAddress, 70, 165, 170, 12, ES_AUTOHSCROLL)
        .LText("Sale Ref #", IDC_STATIC, 250, 167, 36, 8)
        .EditText(kIdcSaleReference, 290, 165, 56, 12, kCode)
        .GroupBox("Seller's Proceeds Details", IDC_STATIC, 7, 185, 347, 72)
        .LText("Proceeds", IDC_STATIC, 14, 198, 54, 8)
        .EditText(kIdcProceeds, 70, 196, 60, 12, kAmount)
        .LText("(P/F)", IDC_STATIC, 134, 198, 20, 8)
        .ComboBox(kIdcProceedsPartFull, 156, 196, 40, 60, kList)
        .LText("Proceeds", IDC_STATIC, 204, 198, 34, 8)
        .ComboBox(kIdcProceedsMethod, 240, 196, 106, 100, kList)
        .LText("Purchase Addr.", IDC_STATIC, 14, 215, 54, 8)
        .EditText(kIdcPurchaseAddress, 70, 213, 170, 12, ES_AUTOHSCROLL)
        .LText("Purchase Ref #", IDC_STATIC, 244, 215, 54, 8)
        .EditText(kIdcPurchaseReference, 300, 213, 46, 12, kCode)
        .LText("Bank", kIdcBankLabel, 14, 235, 20, 8)
        .EditText(kIdcBankCode, 36, 233, 44, 12, kCode)
        .LText("BSB", kIdcBsbLabel, 90, 235, 16, 8)
        .EditText(kIdcBsb, 108, 233, 50, 12, ES_AUTOHSCROLL)
        .LText("Acc No.", kIdcAccountLabel, 168, 235, 28, 8)
        .EditText(kIdcAccountNumber, 198, 233, 90, 12, ES_AUTOHSCROLL)
        .Register();
}

void RegisterMortgagesPage() {
    DialogBuilder b = Page(kDialogMortgagesPage, "Mortgages");
    b.GroupBox("Mortgages on Title", IDC_STATIC, 7, 3, 347, 255);
    for (int k = 0; k < 4; ++k) {
        // Ids step by 8 from block to block, but reference and name by 1: block 1 has agent 1946,
        // code 1953, reference 1971 and name 1975. Block 3 ends at 1969, right below the first
        // reference (1970).
        const MortgageIds id = MortgageBlock(k);
        // Blocks start at 14, 75, 136 and 197. The last row ends at 197 + 45 + 12 = 254, inside
        // the frame's 258, so a fifth block would not fit.
        const int y = 14 + 61 * k;
        CString label;
        label.Format("Mortgagee #%d Code", k + 1);
        b.LText(label, IDC_STATIC, 14, y + 2, 66, 8)
            .EditText(id.code, 82, y, 40, 12, kCode)
            .EditText(id.name, 126, y, 220, 12, ES_AUTOHSCROLL)
            .LText("Mortgage Number", IDC_STATIC, 14, y + 17, 66, 8)
            .EditText(id.number, 82, y + 15, 70, 12, kCode)
            .LText("Reference", IDC_STATIC, 158, y + 17, 36, 8)
            .EditText(id.reference, 196, y + 15, 76, 12, ES_AUTOHSCROLL)
            .LText("Amount", IDC_STATIC, 276, y + 17, 26, 8)
            .EditText(id.amount, 302, y + 15, 44, 12, kAmount)
            .LText("Mortgage Agent", IDC_STATIC, 14, y + 32, 66, 8)
            .EditText(id.agent, 82, y + 30, 264, 12, ES_AUTOHSCROLL)
            .LText("Discharge Fee $", IDC_STATIC, 14, y + 47, 66, 8)
            .EditText(id.fee, 82, y + 45, 56, 12, kAmount)
            .EditText(id.taxCode, 142, y + 45, 14, 12, ES_UPPERCASE)
            .LText("GST", IDC_STATIC, 164, y + 47, 16, 8)
            .EditText(id.gst, 182, y + 45, 56, 12, kAmount | kShown)
            .LText("Fee inc", IDC_STATIC, 246, y + 47, 26, 8)
            .EditText(id.feeWithGst, 274, y + 45, 72, 12, kAmount | kShown);
    }
    b.Register();
}

void RegisterWithdrawPage() {
    DialogBuilder b = Page(kDialogWithdrawPage, "Encumbrance (Withdraw)");
    b.GroupBox("Encumbrances To Withdraw", IDC_STATIC, 7, 3, 347, 255);
    for (int k = 0; k < 4; ++k) {
        // Seven ids a block, with number and name stepping by 1: block 2 has agent 1520, mode
        // 1526, number 1476 and name 1556. Block 3 ends at 1533, directly below the first line of
        // the remain page.
        const EncumbranceIds id = EncumbranceBlock(k);
        const int y = 14 + 61 * k;
        CString label;
        label.Format("Encumbrance #%d", k + 1);
        // Unlike a mortgage, an encumbrance has no code box, so the name takes the full width. The
        // template leaves the Mode list empty; its entries have to be added before a position can
        // be selected.
        b.LText(label, IDC_STATIC, 14, y + 2, 66, 8)
            .EditText(id.name, 82, y, 264, 12, ES_AUTOHSCROLL)
            .LText("Doc. Number", IDC_STATIC, 14, y + 17, 66, 8)
            .EditText(id.number, 82, y + 15, 70, 12, kCode)
            .LText("Mode", IDC_STATIC, 158, y + 17, 20, 8)
            .ComboBox(id.mode, 180, y + 15, 70, 90, kList)
            .LText("Amount $", IDC_STATIC, 258, y + 17, 32, 8)
            .EditText(id.amount, 292, y + 15, 54, 12, kAmount)
            .LText("Encumb. Agent", IDC_STATIC, 14, y + 32, 66, 8)
            .EditText(id.agent, 82, y + 30, 264, 12, ES_AUTOHSCROLL)
            .LText("Discharge Fee $", IDC_STATIC, 14, y + 47, 66, 8)
            .EditText(id.fee, 82, y + 45, 56, 12, kAmount)
            .EditText(id.taxCode, 142, y + 45, 14, 12, ES_UPPERCASE)
            .LText("G.S.T.", IDC_STATIC, 162, y + 47, 22, 8)
            .EditText(id.gst, 186, y + 45, 52, 12, kAmount | kShown)
            .LText("Fee inc $", IDC_STATIC, 244, y + 47, 30, 8)
            .EditText(id.feeWithGst, 276, y + 45, 70, 12, kAmount | kShown);
    }
    b.Register();
}

void RegisterRemainPage() {
    DialogBuilder b = Page(kDialogRemainPage, "Encumbrance (Remain)");
    b.GroupBox("Encumbrances To Remain - Please enter Restrictive Covenant, Interests notified on Strata etc.",
               IDC_STATIC, 7, 3, 347, 255);
    // The last line, i = 19, has id 1553, starts at 14 + 228 = 242 and ends at 253. ES_AUTOHSCROLL
    // lets a text wider than the visible 332 units be typed.
    for (int i = 0; i < 20; ++i) b.EditText(kIdcRemainFirstLine + i, 14, 14 + 12 * i, 332, 11, ES_AUTOHSCROLL);
    b.Register();
}

// One template serves both special-condition pages. Its caption and numbers are those of
// conditions 1 to 5; the labels have ids, so their text can be changed for conditions 6 to 10.
void RegisterSpecialPage() {
    DialogBuilder b = Page(kDialogSpecialPage, "Special Conditions 1-5");
    b.GroupBox("Special Conditions Details", IDC_STATIC, 7, 3, 347, 255);
    for (int j = 0; j < 5; ++j) {
        const SpecialIds id = SpecialSlot(j);
        // Slots start at 14, 63, 112, 161 and 210; the last ends at 210 + 29 + 12 = 251, inside
        // the frame.
        const int y = 14 + 49 * j;
        CString label;
        label.Format("Special Cond. %d", j + 1);
        // ES_WANTRETURN makes Enter start a new line in the description instead of pressing the
        // default button. Responsible is CBS_DROPDOWN and not kList, so a text outside the list
        // can be typed.
        b.LText(label, id.label, 14, y + 2, 86, 8)
            .AutoCheckBox("Subject to Special", id.subject, 14, y + 14, 86, 10)
            .LText("Description", IDC_STATIC, 104, y + 2, 40, 8)
            .EditText(id.description, 146, y, 200, 24, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
            .LText("Latest Comply Date", IDC_STATIC, 14, y + 31, 66, 8)
            .EditText(id.complyDate, 82, y + 29, 56, 12, ES_AUTOHSCROLL)
            .LText("Responsible", IDC_STATIC, 154, y + 31, 42, 8)
            .ComboBox(id.responsible, 198, y + 29, 92, 80, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP)
            .LText("Days", IDC_STATIC, 298, y + 31, 18, 8)
            .EditText(id.days, 318, y + 29, 28, 12, ES_AUTOHSCROLL);
    }
    b.Register();
}

}  // namespace

// Has to run before the window of any of these pages is made; the finance page's constructor sees
// to it through RegisterResources(). The five calls register separate ids and do not depend on
// their order.
void RegisterFinancePages() {
    RegisterFinancePage();
    RegisterMortgagesPage();
    RegisterWithdrawPage();
    RegisterRemainPage();
    RegisterSpecialPage();
}

}  // namespace contract
