// The finance, mortgage, encumbrance and special-condition pages of the Contract Details
// sheet (contract_sheet.h). Each exchanges its controls with the sheet's
// ContractDetailsRecord and writes no table; the finance and mortgage pages read the company
// table (contract_finance_rules.h) for the name of a lender, broker or mortgagee code.
//
//   position  class                 dialog  caption
//   2         CSalesDetailsPage2    78      "Finance Details"
//   3         CSalesDetailsPage3    79      "Mortgages"
//   4         CSalesDetails7        83      "Encumbrance (Remain)"
//   5         CSalesDetailsPage4    80      "Encumbrance (Withdraw)"
//   7, 8      CSaleDetailsSpecial   82      "Special Conditions 1-5" (8: conditions 6 to 10)
//
// Invariants:
//   1. A code's name is looked up only when the code box is left with a text other than the
//      one it had when it took the focus; a changed code with no company empties the name.
//   2. Opening the mortgages page refreshes each mortgagee name the company table knows and
//      keeps a loaded name it does not know, so a page merely opened saves what was loaded.
//   3. A discharge fee is split when its fee or tax-code box is left: the fee is then the
//      amount without GST, GST and fee with GST follow, and a fee typed with its GST in it
//      takes the office's GST code (the sheet's m_defaultGstCode), so leaving again keeps it.
//   4. After the sheet's Cancel the mortgage and withdraw pages ignore the focus losses of
//      its closing; nothing of theirs changes.
//   5. The finance and special-condition pages cannot be left with a date that is not a
//      day from 1981 to 2030 (an empty date passes); the first such box takes the focus.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "file/contract_record.h"
#include "parties/ui/lookup_boxes.h"

#include <array>

class CSalesDetailsSheet;

namespace contract {

constexpr UINT kDialogFinancePage = 78;
constexpr UINT kDialogMortgagesPage = 79;
constexpr UINT kDialogWithdrawPage = 80;
constexpr UINT kDialogSpecialPage = 82;
constexpr UINT kDialogRemainPage = 83;

// Page 2 (dialog 78).
constexpr int kIdcSubjectToFinance = 2732;
constexpr int kIdcFinanceAmount = 1625;
constexpr int kIdcLenderCode = 1792;
constexpr int kIdcLenderReference = 1794;
constexpr int kIdcLenderName = 1793;
constexpr int kIdcLenderBranch = 1788;
constexpr int kIdcFullFunds = 1680;
constexpr int kIdcBrokerCode = 1051;
constexpr int kIdcBrokerName = 1786;
constexpr int kIdcFinanceDueDate = 1744;
constexpr int kIdcApprovedDate = 1094;
constexpr int kIdcGrantName = 1787;
constexpr int kIdcGrantAmount = 1626;
constexpr int kIdcSubjectToSale = 2733;
constexpr int kIdcSaleFunds = 2838;
constexpr int kIdcSaleFundsPartFull = 2831;
constexpr int kIdcSaleAddress = 2425;
constexpr int kIdcSaleDueDate = 1750;
constexpr int kIdcSaleReference = 2434;
constexpr int kIdcProceeds = 2156;
constexpr int kIdcProceedsPartFull = 2832;
constexpr int kIdcProceedsMethod = 2157;
constexpr int kIdcPurchaseAddress = 2230;
constexpr int kIdcPurchaseReference = 2233;
constexpr int kIdcBankLabel = 2579;
constexpr int kIdcBankCode = 1171;
constexpr int kIdcBsbLabel = 2580;
constexpr int kIdcBsb = 1190;
constexpr int kIdcAccountLabel = 2570;
constexpr int kIdcAccountNumber = 1005;

// Proceeds methods (PROCEEDM positions) the page acts on.
constexpr int kProceedsDepositedAtBank = 2;
constexpr int kProceedsEnclosedWithLetter = 3;
constexpr int kProceedsTransferredToPurchase = 5;
constexpr int kPart = 1;
constexpr int kFull = 2;
// Purchase Ref # of proceeds that are not transferred to a purchase.
extern const char kNoPurchaseReference[];  // "    /    "
extern const char kLenderToBeAdvised[];    // "To Be Advised"

// Page 3 (dialog 79): block k (0 to 3) of mortgage #k+1.
struct MortgageIds {
    int agent, amount, fee, feeWithGst, gst, taxCode, number, code, reference, name;
};
constexpr MortgageIds MortgageBlock(int k) {
    return {1938 + 8 * k, 1939 + 8 * k, 1940 + 8 * k, 1941 + 8 * k, 1942 + 8 * k,
            1943 + 8 * k, 1944 + 8 * k, 1945 + 8 * k, 1970 + k,     1974 + k};
}

// Page 5 (dialog 80): block k (0 to 3) of encumbrance #k+1.
struct EncumbranceIds {
    int agent, amount, fee, feeWithGst, gst, taxCode, mode, number, name;
};
constexpr EncumbranceIds EncumbranceBlock(int k) {
    return {1506 + 7 * k, 1507 + 7 * k, 1508 + 7 * k, 1509 + 7 * k, 1510 + 7 * k,
            1511 + 7 * k, 1512 + 7 * k, 1474 + k,     1554 + k};
}
extern const char* const kEncumbranceModes[6];  // " ", "Caveat", ... "PSSO"

// Page 4 (dialog 83): the line of ADDENCUM1 is 1534, of ADDENCUM20 1553.
constexpr int kIdcRemainFirstLine = 1534;
constexpr int kRemainLineLength = 128;

// Pages 7 and 8 (dialog 82): slot j (0 to 4).
struct SpecialIds {
    int label, description, complyDate, responsible, subject, days;
};
constexpr SpecialIds SpecialSlot(int j) {
    return {2564 + j, 1416 + j, 1745 + j, 2394 + j, 2734 + j, 2523 + j};
}
constexpr int kSpecialDescriptionLength = 128;

// Registers the templates of these pages (contract::RegisterResources calls it).
void RegisterFinancePages();

}  // namespace contract

// Page 2, "Finance Details".
class CSalesDetailsPage2 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSalesDetailsPage2)
public:
    CSalesDetailsPage2();
    ~CSalesDetailsPage2() override;

    // The code in the lender or broker box when it took the focus (one for both boxes).
    CString m_codeOnFocus;
    // The installation's LenderToBeAdvised, read when the page's window is made.
    bool m_lenderToBeAdvised = false;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    CMyEditBoxComp m_lenderCodeBox, m_brokerCodeBox;
    CMyEditBoxPC m_lenderNameBox, m_lenderBranchBox, m_brokerNameBox, m_grantNameBox, m_bankCodeBox;
    COXNumEdit m_financeBox, m_grantAmountBox, m_saleFundsBox, m_proceedsBox;
    CFPSDateTimeCtrl m_approvedDate, m_financeDueDate, m_saleDueDate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnCodeSetFocus(UINT id);
    afx_msg void OnLenderCodeKillFocus();
    afx_msg void OnBrokerCodeKillFocus();
    afx_msg void OnLenderNameOrBranchKillFocus(UINT id);
    afx_msg void OnFullFundsClicked();
    afx_msg void OnSaleFundsKillFocus();
    afx_msg void OnSubjectToSaleClicked();
    afx_msg void OnApprovedDateKillFocus();
    afx_msg void OnSubjectToFinanceClicked();
    afx_msg void OnProceedsMethodKillFocus();
    afx_msg void OnProceedsMethodChanged();
    DECLARE_MESSAGE_MAP()

private:
    CSalesDetailsSheet& Sheet() const;
    ContractDetailsRecord& Record() const;
    void NameFromCode(int codeBox, int nameBox, const char* classLetters);
    void ShowBankDetails();
};

// Page 3, "Mortgages".
class CSalesDetailsPage3 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSalesDetailsPage3)
public:
    CSalesDetailsPage3();
    ~CSalesDetailsPage3() override;

    // Each code box's text when it took the focus.
    std::array<CString, 4> m_codeOnFocus;
    bool m_bCancelling = false;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    std::array<CMyEditBoxComp, 4> m_codeBoxes;
    std::array<CMyEditBoxPC, 4> m_nameBoxes, m_agentBoxes;
    std::array<COXNumEdit, 4> m_amountBoxes, m_feeBoxes, m_gstBoxes, m_feeWithGstBoxes;
    std::array<CMyEditTaxCodeLookup, 4> m_taxCodeBoxes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnBlockSetFocus(UINT id);
    afx_msg void OnBlockKillFocus(UINT id);
    afx_msg void OnNameKillFocus(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    CSalesDetailsSheet& Sheet() const;
    ContractDetailsRecord& Record() const;
    void CodeLeft(int k);
    void AgentLeft(int k);
    void FeeLeft(int k);
    void TaxCodeLeft(int k);
};

// Page 5, "Encumbrance (Withdraw)".
class CSalesDetailsPage4 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSalesDetailsPage4)
public:
    CSalesDetailsPage4();
    ~CSalesDetailsPage4() override;

    bool m_bCancelling = false;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    std::array<CMyEditBoxPC, 4> m_nameBoxes, m_agentBoxes;
    std::array<COXNumEdit, 4> m_amountBoxes, m_feeBoxes, m_gstBoxes, m_feeWithGstBoxes;
    std::array<CMyEditTaxCodeLookup, 4> m_taxCodeBoxes;
    std::array<CComboBox, 4> m_modeLists;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnBlockKillFocus(UINT id);
    afx_msg void OnModeKillFocus(UINT id);
    afx_msg void OnNameKillFocus(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    CSalesDetailsSheet& Sheet() const;
    ContractDetailsRecord& Record() const;
    void AgentLeft(int k);
    void FeeLeft(int k);
    void TaxCodeLeft(int k);
};

// Page 4, "Encumbrance (Remain)".
class CSalesDetails7 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSalesDetails7)
public:
    CSalesDetails7();
    ~CSalesDetails7() override;

    BOOL OnInitDialog() override;

    std::array<CMyEditBoxPC, 20> m_lineBoxes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    ContractDetailsRecord& Record() const;
};

// Pages 7 and 8, "Special Conditions 1-5" and (the second instance) conditions 6 to 10.
class CSaleDetailsSpecial : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSaleDetailsSpecial)
public:
    explicit CSaleDetailsSpecial(bool secondInstance = false);
    ~CSaleDetailsSpecial() override;

    // Set for the page of conditions 6 to 10; never changes.
    const bool m_bSecondInstance;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    std::array<CFPSDateTimeCtrl, 5> m_dateBoxes;
    std::array<CMyEditBoxPC, 5> m_descriptionBoxes;
    std::array<CComboBox, 5> m_responsibleLists;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CSalesDetailsSheet& Sheet() const;
    ContractDetailsRecord& Record() const;
    ContractSpecialCondition& Condition(int slot) const;
};
