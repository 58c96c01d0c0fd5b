// The "View Balances" sheet: the current file's statement balances and disbursement totals as
// the engine computes them when the sheet opens, on two read-only pages in a list navigator.
// Page 1 ("View Statement Balances", dialog 138) loads the state from the file's props, conds
// and rates records (without recalculating the adjustments and without the online-stamping
// flag), runs CalcStatementBalances and shows the adjustment period and the balances; page 2
// ("Disbursement", dialog 139) shows the disbursement totals of the state page 1 left. Money is
// held as "%.02f" texts. The sheet never writes the rates record; opening page 1 writes the
// conds record's funds fields (SaveSettlementFunds with the balances' result) only while the
// sheet's m_writeFunds says the command holds the file's exclusive use. Apply (12321) takes
// the active page's boxes into its texts and clears both pages' modified marks.
#pragma once

#include "controls/edit_bases.h"
#include "controls/property_bases.h"

class CSettlementDoc;
class CPropertiesCalcBalancesSheet;

namespace shell {
class CommandContext;
}

namespace calc {

constexpr UINT kDialogStatementBalances = 138;
constexpr UINT kDialogDisbursement = 139;

// Dialog 138.
constexpr int kIdcAdjustmentPeriod = 1041;
constexpr int kIdcSellerFrom = 2909;
constexpr int kIdcSellerTo = 2934;
constexpr int kIdcSellerDays = 2903;
constexpr int kIdcBuyerFrom = 2252;
constexpr int kIdcBuyerTo = 2255;
constexpr int kIdcBuyerDays = 2257;
constexpr int kIdcSellerBalance = 2928;
constexpr int kIdcBuyerBalance = 2253;
constexpr int kIdcDuePrior = 1491;
constexpr int kIdcDueAtSettlement = 1088;
constexpr int kIdcAgentBalance = 1058;

// Dialog 139: the summary (estimate-based) and the final tax invoice (itemised), seller and buyer.
constexpr int kIdcSellerSubTotal = 2933;
constexpr int kIdcSellerGst = 2910;
constexpr int kIdcSellerIncTotal = 2935;
constexpr int kIdcBuyerSubTotal = 2254;
constexpr int kIdcBuyerGst = 2262;
constexpr int kIdcBuyerIncTotal = 2256;
constexpr int kIdcSellerFinalSubTotal = 2905;
constexpr int kIdcSellerFinalGst = 2904;
constexpr int kIdcSellerFinalIncTotal = 2906;
constexpr int kIdcBuyerFinalSubTotal = 2244;
constexpr int kIdcBuyerFinalGst = 2243;
constexpr int kIdcBuyerFinalIncTotal = 2245;

void RegisterResources();

// The View Balances command (32876) in the edit shape: the file taken for this user, the sheet
// (writing the funds only when the file was taken), on OK a repaint of the main window when
// the update is allowed, the file given up, the title, the summary and the connection.
void RunViewBalancesCommand(shell::CommandContext& ctx);

}  // namespace calc

// Page 1, "View Statement Balances".
class CPropertiesCalcBalances1 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CPropertiesCalcBalances1)
public:
    CPropertiesCalcBalances1();
    ~CPropertiesCalcBalances1() override;

    BOOL OnInitDialog() override;

    // Whether the file's three records were found and the texts filled.
    bool m_loaded = false;
    CString m_yearPeriod, m_sellerFrom, m_sellerTo, m_buyerFrom, m_buyerTo;
    int m_sellerDays = 0, m_buyerDays = 0;
    CString m_sellerBalance, m_buyerBalance, m_duePrior, m_dueAtSettlement, m_agentBalance;
    COXNumEdit m_sellerBalanceBox, m_buyerBalanceBox, m_duePriorBox, m_dueAtSettlementBox, m_agentBalanceBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CPropertiesCalcBalancesSheet& Sheet() const;
    void Fill();
};

// Page 2, "Disbursement".
class CPropertiesCalcBalances2 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CPropertiesCalcBalances2)
public:
    CPropertiesCalcBalances2();
    ~CPropertiesCalcBalances2() override;

    BOOL OnInitDialog() override;

    // Seller and buyer: sub total, GST and the total with GST, of the summary and of the final
    // tax invoice.
    CString m_seller[3], m_buyer[3], m_sellerFinal[3], m_buyerFinal[3];
    COXNumEdit m_boxes[12];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

class CPropertiesCalcBalancesSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesCalcBalancesSheet)
public:
    explicit CPropertiesCalcBalancesSheet(CSettlementDoc& doc, CWnd* pParentWnd = nullptr);
    ~CPropertiesCalcBalancesSheet() override;

    CSettlementDoc& Session() const { return m_doc; }
    void OnApplyNow() override;

    // Set by the command when it took the file's exclusive use; until then nothing is written.
    bool m_writeFunds = false;
    CPropertiesCalcBalances1 m_page1;
    CPropertiesCalcBalances2 m_page2;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
