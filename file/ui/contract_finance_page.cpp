// The Finance Details page of the Contract Details sheet: see contract_finance_pages.h.
#include "file/ui/contract_finance_pages.h"

#include "core/date_text.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "file/contract_finance_rules.h"
#include "file/ui/contract_sheet.h"

using namespace contract;

namespace contract {

const char kNoPurchaseReference[] = "    /    ";
const char kLenderToBeAdvised[] = "To Be Advised";

}  // namespace contract

namespace {

// The position here is the number that DDX_CBIndex stores in the record, so "Part" must stay at
// kPart (1) and "Full" at kFull (2); a new entry goes at the end.
const char* const kPartOrFull[] = {"", "Part", "Full"};
// Positions are stored here too, and the handlers test 2, 3 and 5 by constant. An entry inserted
// before the end would give records already saved another method.
const char* const kProceedsMethods[] = {"",
                                        "Collect Fully by Mortgagee",
                                        "Deposited at Bank",
                                        "Enclosed with letter",
                                        "Personally Delivered",
                                        "Transferred to Purchase"};

bool IsZero(const CString& amount) { return AmountsEqual(ParseAmount(amount), 0); }

}  // namespace

// A handler that changes a record member first calls UpdateData(TRUE), which brings in all the
// boxes, and ends with UpdateData(FALSE). Without the first call the second would overwrite what
// was typed since the last exchange.
IMPLEMENT_DYNAMIC(CSalesDetailsPage2, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSalesDetailsPage2, CNewPropertyPage)
    ON_CONTROL_RANGE(EN_SETFOCUS, kIdcLenderCode, kIdcLenderCode, OnCodeSetFocus)
    ON_CONTROL_RANGE(EN_SETFOCUS, kIdcBrokerCode, kIdcBrokerCode, OnCodeSetFocus)
    ON_EN_KILLFOCUS(kIdcLenderCode, OnLenderCodeKillFocus)
    ON_EN_KILLFOCUS(kIdcBrokerCode, OnBrokerCodeKillFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcLenderName, kIdcLenderName, OnLenderNameOrBranchKillFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcLenderBranch, kIdcLenderBranch, OnLenderNameOrBranchKillFocus)
    ON_BN_CLICKED(kIdcFullFunds, OnFullFundsClicked)
    ON_EN_KILLFOCUS(kIdcSaleFunds, OnSaleFundsKillFocus)
    ON_BN_CLICKED(kIdcSubjectToSale, OnSubjectToSaleClicked)
    ON_EN_KILLFOCUS(kIdcApprovedDate, OnApprovedDateKillFocus)
    ON_BN_CLICKED(kIdcSubjectToFinance, OnSubjectToFinanceClicked)
    ON_CBN_KILLFOCUS(kIdcProceedsMethod, OnProceedsMethodKillFocus)
    ON_CBN_SELCHANGE(kIdcProceedsMethod, OnProceedsMethodChanged)
END_MESSAGE_MAP()

CSalesDetailsPage2::CSalesDetailsPage2() : CNewPropertyPage((contract::RegisterResources(), kDialogFinancePage)) {}
CSalesDetailsPage2::~CSalesDetailsPage2() = default;

// The cast is unchecked: the page may be added only to a CSalesDetailsSheet, and must be in it
// before this or Record() is called.
CSalesDetailsSheet& CSalesDetailsPage2::Sheet() const { return *static_cast<CSalesDetailsSheet*>(GetPropertySheet()); }
ContractDetailsRecord& CSalesDetailsPage2::Record() const { return Sheet().m_record; }

void CSalesDetailsPage2::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    ContractDetailsRecord& r = Record();
    // The first exchange hooks these controls; later ones find them hooked and leave them. The
    // three date boxes are absent because OnInitDialog attaches them.
    DDX_Control(pDX, kIdcLenderCode, m_lenderCodeBox);
    DDX_Control(pDX, kIdcBrokerCode, m_brokerCodeBox);
    DDX_Control(pDX, kIdcLenderName, m_lenderNameBox);
    DDX_Control(pDX, kIdcLenderBranch, m_lenderBranchBox);
    DDX_Control(pDX, kIdcBrokerName, m_brokerNameBox);
    DDX_Control(pDX, kIdcGrantName, m_grantNameBox);
    DDX_Control(pDX, kIdcBankCode, m_bankCodeBox);
    DDX_Control(pDX, kIdcFinanceAmount, m_financeBox);
    DDX_Control(pDX, kIdcGrantAmount, m_grantAmountBox);
    DDX_Control(pDX, kIdcSaleFunds, m_saleFundsBox);
    DDX_Control(pDX, kIdcProceeds, m_proceedsBox);

    DDX_Check(pDX, kIdcSubjectToFinance, r.subjectToFinance);
    DDX_Text(pDX, kIdcFinanceAmount, r.financeAmount);
    DDX_Text(pDX, kIdcLenderCode, r.lenderCode);
    DDX_Text(pDX, kIdcLenderReference, r.lenderReference);
    DDX_Text(pDX, kIdcLenderName, r.lenderName);
    DDX_Text(pDX, kIdcLenderBranch, r.lenderBranch);
    DDX_Check(pDX, kIdcFullFunds, r.fullFunds);
    DDX_Text(pDX, kIdcBrokerCode, r.brokerCode);
    DDX_Text(pDX, kIdcBrokerName, r.brokerName);
    DDX_Text(pDX, kIdcFinanceDueDate, r.financeDueDate);
    // A DDV call judges the control of the DDX call just before it, so each pair must stay
    // together. Ten characters hold a full dd/mm/yyyy; a longer text makes UpdateData(TRUE) return
    // FALSE.
    DDV_MaxChars(pDX, r.financeDueDate, 10);
    DDX_Text(pDX, kIdcApprovedDate, r.financeApproved);
    DDV_MaxChars(pDX, r.financeApproved, 10);
    DDX_Text(pDX, kIdcGrantName, r.grantName);
    DDV_MaxChars(pDX, r.grantName, 44);
    DDX_Text(pDX, kIdcGrantAmount, r.grantAmount);
    DDX_Check(pDX, kIdcSubjectToSale, r.subjectToSale);
    DDX_Text(pDX, kIdcSaleFunds, r.saleFunds);
    DDX_CBIndex(pDX, kIdcSaleFundsPartFull, r.saleFundsPartFull);
    DDX_Text(pDX, kIdcSaleAddress, r.saleAddress);
    DDX_Text(pDX, kIdcSaleDueDate, r.saleDueDate);
    DDV_MaxChars(pDX, r.saleDueDate, 10);
    DDX_Text(pDX, kIdcSaleReference, r.saleReference);
    DDX_Text(pDX, kIdcProceeds, r.proceeds);
    DDX_CBIndex(pDX, kIdcProceedsPartFull, r.proceedsPartFull);
    DDX_CBIndex(pDX, kIdcProceedsMethod, r.proceedsMethod);
    DDX_Text(pDX, kIdcPurchaseAddress, r.purchaseAddress);
    DDX_Text(pDX, kIdcPurchaseReference, r.purchaseReference);
    DDX_Text(pDX, kIdcBankCode, r.bankCode);
    DDX_Text(pDX, kIdcBsb, r.bsb);
    DDX_Text(pDX, kIdcAccountNumber, r.accountNumber);
}

BOOL CSalesDetailsPage2::OnInitDialog() {
    // The lists are filled before the base's data exchange selects their entries.
    auto fill = [this](int id, std::initializer_list<const char*> items) {
        if (CComboBox* list = static_cast<CComboBox*>(GetDlgItem(id)))
            for (const char* item : items) list->AddString(item);
    };
    fill(kIdcSaleFundsPartFull, {kPartOrFull[0], kPartOrFull[1], kPartOrFull[2]});
    fill(kIdcProceedsPartFull, {kPartOrFull[0], kPartOrFull[1], kPartOrFull[2]});
    fill(kIdcProceedsMethod, {kProceedsMethods[0], kProceedsMethods[1], kProceedsMethods[2], kProceedsMethods[3],
                              kProceedsMethods[4], kProceedsMethods[5]});
    CNewPropertyPage::OnInitDialog();
    m_lenderNameBox.listMode = 3;    // "Receipt Names List"
    m_lenderBranchBox.listMode = 4;  // "Suburb Lookup List"
    m_brokerNameBox.listMode = 1;    // "Cheque Names List"
    m_grantNameBox.listMode = 3;
    m_bankCodeBox.listMode = 5;      // "Bank Codes List"
    for (CFPSDateTimeCtrl* box : {&m_approvedDate, &m_financeDueDate, &m_saleDueDate}) {
        box->SetDropButton(TRUE);
        box->SetParseKind(2);
        box->SetFormat("%d/%m/%Y");
    }
    m_approvedDate.AttachToDlgItem(this, kIdcApprovedDate);
    m_financeDueDate.AttachToDlgItem(this, kIdcFinanceDueDate);
    m_saleDueDate.AttachToDlgItem(this, kIdcSaleDueDate);
    // The letters have to match those that the focus handlers give NameFromCode, so that box and
    // lookup cover the same companies.
    m_lenderCodeBox.classLetters = "B";
    m_lenderCodeBox.searchByCode = true;
    m_brokerCodeBox.classLetters = "BE";
    m_brokerCodeBox.searchByCode = true;
    m_lenderToBeAdvised = InstallationOptionsFor(Sheet().Session().GetFirmCode(false)).LenderToBeAdvised;
    // Comes after the base call, whose exchange selects the proceeds method that this reads from
    // the list.
    ShowBankDetails();
    return TRUE;
}

// One member is enough because Windows reports the focus loss of one box before the gain of the
// next: the lender code is compared before the broker's replaces it.
void CSalesDetailsPage2::OnCodeSetFocus(UINT id) {
    UpdateData(TRUE);
    GetDlgItemText(id, m_codeOnFocus);
}

// A code box left blank keeps the old name; only a changed, non-blank code clears it. The name
// goes into the control, and the record gets it at the next UpdateData(TRUE).
void CSalesDetailsPage2::NameFromCode(int codeBox, int nameBox, const char* classLetters) {
    CString code;
    GetDlgItemText(codeBox, code);
    if (TrimBoth(code).IsEmpty() || code == m_codeOnFocus) return;
    SetDlgItemText(nameBox, "");
    CompanyNameLookup companies(Sheet().Session());
    CString name;
    if (companies.Find(classLetters, code, name)) SetDlgItemText(nameBox, name);
}

void CSalesDetailsPage2::OnLenderCodeKillFocus() { NameFromCode(kIdcLenderCode, kIdcLenderName, "B"); }
void CSalesDetailsPage2::OnBrokerCodeKillFocus() { NameFromCode(kIdcBrokerCode, kIdcBrokerName, "BE"); }

// Mapped by two ranges of one id each: a single range from 1788 to 1793 would also catch the
// lender code box (1792).
void CSalesDetailsPage2::OnLenderNameOrBranchKillFocus(UINT id) {
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    CString& member = id == kIdcLenderName ? r.lenderName : r.lenderBranch;
    member = ProperCaseName(member, false);
    UpdateData(FALSE);
}

// Ticking full funds turns a Full transfer into Part (2 to 1). A blank choice stays blank, and
// clearing the tick changes nothing.
void CSalesDetailsPage2::OnFullFundsClicked() {
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    if (r.fullFunds && r.saleFundsPartFull == kFull) r.saleFundsPartFull = kPart;
    UpdateData(FALSE);
}

// A non-zero amount turns a blank choice into Part, while a Full already chosen stays. The test is
// <= 0 because the index is -1 with nothing selected and 0 on the blank entry.
void CSalesDetailsPage2::OnSaleFundsKillFocus() {
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    if (!IsZero(r.saleFunds) && r.saleFundsPartFull <= 0) r.saleFundsPartFull = kPart;
    UpdateData(FALSE);
}

void CSalesDetailsPage2::OnSubjectToSaleClicked() {
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    if (!r.subjectToSale) r.saleDueDate.Empty();
    UpdateData(FALSE);
}

// With an approval date the finance tick is cleared and the due date kept. Without one, an
// unticked box empties the due date and a ticked one changes neither.
void CSalesDetailsPage2::OnApprovedDateKillFocus() {
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    const bool approved = m_approvedDate.GetDateBoxValue() != 0;
    // The box now shows the date as it was read; the member follows it.
    GetDlgItemText(kIdcApprovedDate, r.financeApproved);
    if (approved) r.subjectToFinance = 0;
    if (!r.subjectToFinance && !approved) r.financeDueDate.Empty();
    UpdateData(FALSE);
}

// Reads the controls directly, as the click itself runs no exchange. A lender name already there
// is kept, and clearing the tick later does not remove the text set here.
void CSalesDetailsPage2::OnSubjectToFinanceClicked() {
    if (!m_lenderToBeAdvised || !IsDlgButtonChecked(kIdcSubjectToFinance)) return;
    CString name;
    GetDlgItemText(kIdcLenderName, name);
    if (TrimBoth(name).IsEmpty()) SetDlgItemText(kIdcLenderName, kLenderToBeAdvised);
}

// Example: a blank method with sale funds of 50000 empties the purchase address, sets the Transfer
// From choice to 0 and the method to 3. With method 5 the purchase details stay and only a blank
// choice is filled: Full for zero funds, else Part.
void CSalesDetailsPage2::OnProceedsMethodKillFocus() {
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    if (r.proceedsMethod != kProceedsTransferredToPurchase) {
        r.purchaseAddress.Empty();
        r.purchaseReference = kNoPurchaseReference;
        // The further defaults work on the subject sale's Transfer From, as they always did.
        r.saleFundsPartFull = 0;
        if (r.proceedsMethod <= 0 && !IsZero(r.saleFunds)) r.proceedsMethod = kProceedsEnclosedWithLetter;
    } else if (r.saleFundsPartFull <= 0) {
        r.saleFundsPartFull = IsZero(r.saleFunds) ? kFull : kPart;
    }
    // The list must show the final method before ShowBankDetails reads it.
    UpdateData(FALSE);
    ShowBankDetails();
}

// Only the visibility follows the selection at once. The record changes when the list is left, so
// passing over other methods does not wipe the purchase details.
void CSalesDetailsPage2::OnProceedsMethodChanged() { ShowBankDetails(); }

// Asks the list and not the record, which still has the former method while the selection changes.
// Hidden boxes are exchanged all the same, so bank details outlast a change of method.
void CSalesDetailsPage2::ShowBankDetails() {
    const CComboBox* methods = static_cast<CComboBox*>(GetDlgItem(kIdcProceedsMethod));
    const bool bank = methods && methods->GetCurSel() == kProceedsDepositedAtBank;
    for (int id : {kIdcBankLabel, kIdcBankCode, kIdcBsbLabel, kIdcBsb, kIdcAccountLabel, kIdcAccountNumber})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(bank ? SW_SHOW : SW_HIDE);
}

// MFC calls this on a change of tab and on OK; FALSE keeps the page in front. The dates are
// checked in array order and the first failure returns, leaving the later ones unchecked.
BOOL CSalesDetailsPage2::OnKillActive() {
    ContractDetailsRecord& r = Record();
    if (!UpdateData(TRUE)) return FALSE;
    struct DateBox {
        CFPSDateTimeCtrl& box;
        CString& member;
        const char* message;
    };
    const DateBox dates[] = {
        {m_approvedDate, r.financeApproved, "Not a valid Approval Date"},
        {m_financeDueDate, r.financeDueDate, "Not a valid Last Approval Date"},
        {m_saleDueDate, r.saleDueDate, "Not a valid Latest Sale Date"},
    };
    for (const DateBox& d : dates) {
        CString typed;
        d.box.GetWindowText(typed);
        int read = 0;
        const CString date = d.box.ParseTypedDate(typed, &read);
        if (read && IsValidDateText(date, 1)) {
            d.member = date;
            // The box needs the converted text as well as the member, since the next exchange
            // reads the box again.
            d.box.SetWindowText(date);
            continue;
        }
        AfxMessageBox(d.message, MB_OK);
        d.box.SetFocus();
        // The member still holds what UpdateData(TRUE) read above, so the typed text comes back
        // for correction.
        d.box.SetWindowText(d.member);
        return FALSE;
    }
    return CNewPropertyPage::OnKillActive();
}
