// The water consumption scales sheet: four pages, one per region of the waterrates record
// (levels in kL, rates in c/kL, the rate above the top level, the rounding step and the tax
// code). The pages carry texts only; EditWaterScales (rates_commands.h) fills and saves them.
#pragma once

#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"

class CWaterConsumptionPage : public CNewPropertyPage {
public:
    static constexpr int kMaxLevels = 10;
    enum { IDC_FIRST_LEVEL = 1804, IDC_FIRST_RATE = 2276, IDC_ROUND = 2421, IDC_TAX = 2430 };

    // Region 1 to 4; regions 1 and 2 have six levels, 3 and 4 ten.
    CWaterConsumptionPage(UINT idd, int region);
    int Region() const { return m_region; }
    int Levels() const { return m_region <= 2 ? 6 : 10; }
    int ThenAtId() const { return m_region <= 2 ? 2282 : 2286; }

    CString m_level[kMaxLevels];
    CString m_rate[kMaxLevels];
    CString m_thenAt;
    CString m_round;
    CString m_taxCode;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    int m_region;
    COXNumEdit m_levelBox[kMaxLevels];
    COXNumEdit m_rateBox[kMaxLevels];
    COXNumEdit m_thenAtBox;
    COXNumEdit m_roundBox;
    CMyEditTaxCodeLookup m_taxBox;
    bool m_formatted = false;
};

class CWaterConsumption1 : public CWaterConsumptionPage {
public:
    enum { IDD = 233 };
    CWaterConsumption1() : CWaterConsumptionPage(IDD, 1) {}
};
class CWaterConsumption2 : public CWaterConsumptionPage {
public:
    enum { IDD = 234 };
    CWaterConsumption2() : CWaterConsumptionPage(IDD, 2) {}
};
class CWaterConsumption3 : public CWaterConsumptionPage {
public:
    enum { IDD = 235 };
    CWaterConsumption3() : CWaterConsumptionPage(IDD, 3) {}
};
class CWaterConsumption4 : public CWaterConsumptionPage {
public:
    enum { IDD = 240 };
    CWaterConsumption4() : CWaterConsumptionPage(IDD, 4) {}
};

class CWaterRatesSheet : public CNewPropertySheet {
public:
    CWaterRatesSheet();
    // Region 1 to 4.
    CWaterConsumptionPage& Page(int region);

    // The Apply command (12321): the page in front takes its boxes in; no page stays modified.
    void OnApplyNow() override;

    CWaterConsumption1 m_page1;
    CWaterConsumption2 m_page2;
    CWaterConsumption3 m_page3;
    CWaterConsumption4 m_page4;
};

void RegisterWaterRatesTemplates();
