// The water consumption scales sheet: see water_rates.h.
#include "settings/ui/water_rates.h"

#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace {

// Lays out four property pages with one routine and moves their texts to and from number boxes in
// a sheet navigated by a list. The region number picks the shape, six levels for 1 and 2 and ten
// for 3 and 4. Template and page class each make that choice, so they must change together.
void RegisterRegion(UINT idd, const char* caption, int region) {
    const int levels = region <= 2 ? 6 : 10;
    // The id after the last rate: 2276 + 6 = 2282 or 2276 + 10 = 2286. On a ten-level page 2282 is
    // already the seventh rate.
    const int thenAt = region <= 2 ? 2282 : 2286;
    // Six levels give a height of 164 and ten give 228; the three extra rows hold the closing
    // boxes and the margin.
    mfc::ui::DialogBuilder b(idd, caption, 0, 0, 250, 20 + (levels + 3) * 16);
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    for (int k = 0; k < levels; ++k) {
        const int y = 10 + k * 16;
        CString level, rate;
        level.Format("Level  %d up to", k + 1);
        rate.Format("Rate  %d", k + 1);
        b.LText(level, IDC_STATIC, 8, y + 2, 54, 8)
            .EditText(CWaterConsumptionPage::IDC_FIRST_LEVEL + k, 64, y, 40, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText("kL", IDC_STATIC, 107, y + 2, 12, 8)
            .LText(rate, IDC_STATIC, 128, y + 2, 30, 8)
            .EditText(CWaterConsumptionPage::IDC_FIRST_RATE + k, 160, y, 44, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText("c/kL", IDC_STATIC, 207, y + 2, 20, 8);
    }
    // For six levels y is 112 and the tax box ends at 142, inside the height of 164.
    const int y = 10 + levels * 16 + 6;
    b.LText("Then at", IDC_STATIC, 128, y + 2, 30, 8)
        .EditText(thenAt, 160, y, 44, 12, ES_AUTOHSCROLL | ES_RIGHT)
        .LText("c/kL", IDC_STATIC, 207, y + 2, 20, 8)
        .LText("Round to next", IDC_STATIC, 8, y + 2, 54, 8)
        .EditText(CWaterConsumptionPage::IDC_ROUND, 64, y, 40, 12, ES_AUTOHSCROLL | ES_RIGHT)
        .LText("kL", IDC_STATIC, 107, y + 2, 12, 8)
        .LText("Tax Code to be used", IDC_STATIC, 8, y + 20, 70, 8)
        .EditText(CWaterConsumptionPage::IDC_TAX, 84, y + 18, 20, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .Register();
}

void RegisterAll() {
    RegisterRegion(CWaterConsumption1::IDD, "Metro Residential", 1);
    RegisterRegion(CWaterConsumption2::IDD, "Metro (Pension)", 2);
    RegisterRegion(CWaterConsumption3::IDD, "Busselton Water Board", 3);
    RegisterRegion(CWaterConsumption4::IDD, "Aqwest", 4);
}

}  // namespace

void RegisterWaterRatesTemplates() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
}

// The comma operator registers the templates before the base class is given the page's id.
CWaterConsumptionPage::CWaterConsumptionPage(UINT idd, int region)
    : CNewPropertyPage((RegisterWaterRatesTemplates(), idd)), m_region(region) {}

void CWaterConsumptionPage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    // Stops at Levels(), not kMaxLevels: a six-level page has no controls for the remaining array
    // entries.
    for (int k = 0; k < Levels(); ++k) {
        DDX_Control(pDX, IDC_FIRST_LEVEL + k, m_levelBox[k]);
        DDX_Control(pDX, IDC_FIRST_RATE + k, m_rateBox[k]);
    }
    DDX_Control(pDX, ThenAtId(), m_thenAtBox);
    DDX_Control(pDX, IDC_ROUND, m_roundBox);
    DDX_Control(pDX, IDC_TAX, m_taxBox);
    // The formats before the texts, so that the texts are shown in them.
    if (!m_formatted) {
        for (int k = 0; k < Levels(); ++k) {
            m_levelBox[k].SetDecimalDigitCount(5);
            // Levels are whole kL; the rate boxes keep the control's own fractional setting.
            m_levelBox[k].SetFractionalDigitCount(0);
            m_rateBox[k].SetDecimalDigitCount(4);
        }
        m_thenAtBox.SetDecimalDigitCount(4);
        m_roundBox.SetDecimalDigitCount(4);
        m_formatted = true;
    }
    for (int k = 0; k < Levels(); ++k) {
        DDX_Text(pDX, IDC_FIRST_LEVEL + k, m_level[k]);
        DDX_Text(pDX, IDC_FIRST_RATE + k, m_rate[k]);
    }
    DDX_Text(pDX, ThenAtId(), m_thenAt);
    DDX_Text(pDX, IDC_ROUND, m_round);
    DDX_Text(pDX, IDC_TAX, m_taxCode);
    DDV_MaxChars(pDX, m_taxCode, 1);
}

CWaterRatesSheet::CWaterRatesSheet() : CNewPropertySheet("Water Consumption") {
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    // The pages are members of the sheet, so the addresses handed over stay valid as long as it
    // does.
    for (int region = 1; region <= 4; ++region) AddPage(&Page(region));
}

CWaterConsumptionPage& CWaterRatesSheet::Page(int region) {
    switch (region) {
        case 2: return m_page2;
        case 3: return m_page3;
        case 4: return m_page4;
        // Region 1, and also a number outside 1 to 4.
        default: return m_page1;
    }
}

void CWaterRatesSheet::OnApplyNow() {
    // A page that was never shown has no window to read from, hence the handle test.
    if (CXTPPropertyPage* active = GetActivePage(); active && active->GetSafeHwnd()) active->UpdateData(TRUE);
    // Apply stays enabled while one page is still marked as modified, so all four are cleared.
    for (int region = 1; region <= 4; ++region) Page(region).SetModified(FALSE);
}
