// The extra charges sheet (command 32873): six pages of three lines each, chosen from a list
// beside them, with Reset, OK and Cancel. The first page loads the file and opens the lines
// (adjust_extra_charges.h); every page works on CalcState() in place.
#pragma once

#include "calc/ui/adjust_extra_charges.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogExtraCharges = 147;

namespace extra_charges {
// The boxes of a page's first, second and third line.
constexpr int kDetails1[3] = {1828, 1832, 1841};
constexpr int kDetails2[3] = {1829, 1833, 1842};
constexpr int kAmount[3] = {1827, 1831, 1840};
constexpr int kCode[3] = {1830, 1839, 1848};
constexpr int kGst[3] = {1823, 1835, 1844};
constexpr int kGroup[3] = {1822, 1834, 1843};
constexpr int kHeld[3] = {1825, 1837, 1846};
constexpr int kForWhom[3] = {1826, 1838, 1847};
constexpr int kDetailsLabel[3] = {2639, 2642, 2644};
constexpr int kAmountLabel[3] = {2638, 2641, 2643};
constexpr int kSellerTotal = 2911, kSellerGst = 2912, kSellerInc = 2913, kSellerHeld = 2914;
constexpr int kBuyerTotal = 2201, kBuyerGst = 2202, kBuyerInc = 2200, kBuyerHeld = 2203;
constexpr int kReset = 1300;
constexpr int kPageCount = 6;
}  // namespace extra_charges

// The page's template (once).
void RegisterExtraChargesTemplate();
// The command: the common sequence with CPropertiesCalcMiscSheet and SaveExtraCharges.
void RunExtraChargesCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertiesCalcMiscSheet;

class CPropertiesCalcMisc1 : public CNewPropertyPage {
    DECLARE_DYNAMIC(CPropertiesCalcMisc1)
public:
    CPropertiesCalcMisc1();
    ~CPropertiesCalcMisc1() override;

    int m_page = 0;
    CPropertiesCalcMiscSheet* m_sheet = nullptr;
    bool m_closing = false;

    BOOL OnSetActive() override;
    void ShowValues();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void ReadBoxes();
    void Cycle();
    void ForWhom(int k);
    afx_msg void OnForWhom1() { ForWhom(0); }
    afx_msg void OnForWhom2() { ForWhom(1); }
    afx_msg void OnForWhom3() { ForWhom(2); }
    afx_msg void OnGroup();
    DECLARE_MESSAGE_MAP()

private:
    CMyEditBoxPC m_details[6];
    CMyEditTaxCodeLookup m_codes[3];
    CMyEditModeLookup m_modes[3];
    std::vector<std::unique_ptr<calc::CAmountBox>> m_amountBoxes;
};

class CPropertiesCalcMiscSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesCalcMiscSheet)
public:
    explicit CPropertiesCalcMiscSheet(CSettlementDoc& doc, CWnd* pParentWnd = nullptr);
    ~CPropertiesCalcMiscSheet() override;

    CSettlementDoc& Session() const { return m_doc; }
    // Whether the first page's opening loaded the file.
    bool m_loaded = false;

    CPropertiesCalcMisc1 m_pages[calc::extra_charges::kPageCount];
    CXTPButton m_btnReset;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
