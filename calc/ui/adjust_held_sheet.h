// The held-in-trust sheet (command 32871): two pages of three payment lines each, chosen from a
// list beside them, with Reset, OK and Cancel. The first page loads the file and recomputes the
// held totals (adjust_held.h); both pages show the five totals of each side.
#pragma once

#include "calc/ui/adjust_held.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"

namespace calc {

constexpr UINT kDialogHeldTrust1 = 144;
constexpr UINT kDialogHeldTrust2 = 145;

namespace held_trust {
// The boxes of lines 1 to 6 (index n - 1); lines 3 to 6 have one details text.
constexpr int kDetails1[6] = {1820, 1832, 1841, 1850, 1854, 1859};
constexpr int kDetails2[2] = {1821, 1833};
constexpr int kAmount[6] = {1819, 1831, 1840, 1849, 1853, 1858};
constexpr int kCode[6] = {1824, 1836, 1845, 1852, 1856, 1861};
constexpr int kGst[6] = {1823, 1835, 1844, 1851, 1855, 1860};
constexpr int kMode[6] = {1930, 1931, 1932, 1930, 1931, 1932};
constexpr int kSellerHeld = 2896, kSellerSpent = 2887, kSellerGst = 2888, kSellerInc = 2895, kSellerStill = 2874;
constexpr int kBuyerHeld = 2227, kBuyerSpent = 2198, kBuyerGst = 2199, kBuyerInc = 2225, kBuyerStill = 2176;
constexpr int kReset = 1300;
}  // namespace held_trust

// The pages' templates (once).
void RegisterHeldTrustTemplates();
// The command: the common sequence with CPropertiesCalcHeldTrustSheet and SaveHeldInTrustLines.
void RunHeldInTrustCommand(shell::CommandContext& ctx);

}  // namespace calc

class CPropertiesCalcHeldTrustSheet;

// A page of three lines, `first` being its first line's number.
class CHeldTrustPage : public CNewPropertyPage {
    DECLARE_DYNAMIC(CHeldTrustPage)
public:
    CHeldTrustPage(UINT templateId, int first);
    ~CHeldTrustPage() override;

    CPropertiesCalcHeldTrustSheet* m_sheet = nullptr;

    BOOL OnSetActive() override;
    void ShowValues();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadBoxes();
    void Cycle();
    DECLARE_MESSAGE_MAP()

    int m_first;
    CMyEditTaxCodeLookup m_codes[3];
    CMyEditModeLookup m_modes[3];
    std::vector<std::unique_ptr<calc::CAmountBox>> m_amountBoxes;
};

class CPropertiesCalcHeldTrust1 : public CHeldTrustPage {
    DECLARE_DYNAMIC(CPropertiesCalcHeldTrust1)
public:
    CPropertiesCalcHeldTrust1();

protected:
    BOOL OnInitDialog() override;
};

class CPropertiesCalcHeldTrust2 : public CHeldTrustPage {
    DECLARE_DYNAMIC(CPropertiesCalcHeldTrust2)
public:
    CPropertiesCalcHeldTrust2();
};

class CPropertiesCalcHeldTrustSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesCalcHeldTrustSheet)
public:
    explicit CPropertiesCalcHeldTrustSheet(CSettlementDoc& doc, CWnd* pParentWnd = nullptr);
    ~CPropertiesCalcHeldTrustSheet() override;

    CSettlementDoc& Session() const { return m_doc; }
    bool m_loaded = false;

    CPropertiesCalcHeldTrust1 m_page1;
    CPropertiesCalcHeldTrust2 m_page2;
    CXTPButton m_btnReset;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
