// The Rates Library sheet and its pages: see rates_library.h.
#include "settings/ui/rates_library.h"

#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/resources.h"

#include <cstring>
#include <mutex>

namespace {

using B = ScaleBox;

// Seller's and buyer's fees: a fixed fee up to the first level, then each bracket's base and
// rate on the pairs of slots the fee scales keep.
const ScaleBox kFeeBoxes[] = {
    {1804, "Level  1 up to", "RATE_0101", 0, 0},
    {1177, "Base  1", "RATE_0102", 0, 1, 5, 2},
    {1805, "Level  2 up to", "RATE_0301", 1, 0},
    {1178, "Base  2", "RATE_0202", 1, 1, 5, 2},
    {2277, "Rate  2", "RATE_0302", 2, 1, 2, 4, true},
    {1806, "Level  3 up to", "RATE_0501", 3, 0},
    {1179, "Base  3", "RATE_0402", 3, 1, 5, 2},
    {2278, "Rate  3", "RATE_0502", 4, 1, 2, 4, true},
    {1807, "Level  4 up to", "RATE_0701", 5, 0},
    {1180, "Base  4", "RATE_0602", 5, 1, 5, 2},
    {2279, "Rate  4", "RATE_0702", 6, 1, 2, 4, true},
    {1808, "Level  5 up to", "RATE_0801", 7, 0},
    {1181, "Base  5", "RATE_0802", 7, 1, 5, 2},
    {2280, "Rate  5", "RATERATE", 8, 1, 2, 4, true},
    {2421, "Round to next", "RATEROUND", 9, 0},
    {2430, "Tax Code to be used", "RATECODE", 10, 0, -1, 0, false, true},
};

// Each bracket has a row with its limit on the left and its rate on the right, and bracket n uses
// the fields RATE_0n01 and RATE_0n02. The numbers after the field name are row, column, whole
// digits and decimals, so 2, 3 allows a rate such as 12.345. An entry's position is also its index
// in the page's m_text and m_number.
const ScaleBox kAgentBoxes[] = {
    {1804, "Level  1 up to", "RATE_0101", 0, 0}, {2276, "Rate  1", "RATE_0102", 0, 1, 2, 3, true},
    {1805, "Level  2 up to", "RATE_0201", 1, 0}, {2277, "Rate  2", "RATE_0202", 1, 1, 2, 3, true},
    {1806, "Level  3 up to", "RATE_0301", 2, 0}, {2278, "Rate  3", "RATE_0302", 2, 1, 2, 3, true},
    {1807, "Level  4 up to", "RATE_0401", 3, 0}, {2279, "Rate  4", "RATE_0402", 3, 1, 2, 3, true},
    {1808, "Level  5 up to", "RATE_0501", 4, 0}, {2280, "Rate  5", "RATE_0502", 4, 1, 2, 3, true},
    {2421, "Round to next", "RATEROUND", 5, 0},  {2281, "Then at", "RATERATE", 5, 1, 2, 3, true},
    {2430, "Tax Code to be used", "RATECODE", 6, 0, -1, 0, false, true},
};

// The longest list: nine brackets of two boxes, the rounding pair and the tax code make 21
// entries. The page's m_text and m_number arrays must hold at least that many.
const ScaleBox kLandTaxBoxes[] = {
    {1804, "Level  1 up to", "RATE_0101", 0, 0}, {2276, "Rate  1", "RATE_0102", 0, 1, 2, 3, true},
    {1805, "Level  2 up to", "RATE_0201", 1, 0}, {2277, "Rate  2", "RATE_0202", 1, 1, 2, 3, true},
    {1806, "Level  3 up to", "RATE_0301", 2, 0}, {2278, "Rate  3", "RATE_0302", 2, 1, 2, 3, true},
    {1807, "Level  4 up to", "RATE_0401", 3, 0}, {2279, "Rate  4", "RATE_0402", 3, 1, 2, 3, true},
    {1808, "Level  5 up to", "RATE_0501", 4, 0}, {2280, "Rate  5", "RATE_0502", 4, 1, 2, 3, true},
    {1809, "Level  6 up to", "RATE_0601", 5, 0}, {2281, "Rate  6", "RATE_0602", 5, 1, 2, 3, true},
    {1810, "Level  7 up to", "RATE_0701", 6, 0}, {2282, "Rate  7", "RATE_0702", 6, 1, 2, 3, true},
    {1811, "Level  8 up to", "RATE_0801", 7, 0}, {2283, "Rate  8", "RATE_0802", 7, 1, 2, 3, true},
    {1812, "Level  9 up to", "RATE_0901", 8, 0}, {2284, "Rate  9", "RATE_0902", 8, 1, 2, 3, true},
    {2421, "Round to next", "RATEROUND", 9, 0},  {2792, "Then at", "RATERATE", 9, 1, -1, 2, true},
    {2430, "Tax Code to be used", "RATECODE", 10, 0, -1, 0, false, true},
};

// Control ids are reused between the lists with other meanings: 2280 is "Then at" here but "Rate
// 5" for agents. That works because each list has a template of its own and texts are looked up by
// field name, not by id.
const ScaleBox kStampDutyBoxes[] = {
    {1804, "Level  1 up to", "RATE_0101", 0, 0}, {2276, "Rate  1", "RATE_0102", 0, 1, 2, 3, true},
    {1805, "Level  2 up to", "RATE_0201", 1, 0}, {2277, "Rate  2", "RATE_0202", 1, 1, 2, 3, true},
    {1806, "Level  3 up to", "RATE_0301", 2, 0}, {2278, "Rate  3", "RATE_0302", 2, 1, 2, 3, true},
    {1807, "Level  4 up to", "RATE_0401", 3, 0}, {2279, "Rate  4", "RATE_0402", 3, 1, 2, 3, true},
    {2421, "Round to next", "RATEROUND", 4, 0},  {2280, "Then at", "RATERATE", 4, 1, 2, 3, true},
    {2430, "Tax Code to be used", "RATECODE", 5, 0, -1, 0, false, true},
};

// The right column holds amounts rather than percentages, so no "%" is drawn. RATEROUND and
// RATERATE appear here as the "For Each" step and the "Add" amount.
const ScaleBox kTransferBoxes[] = {
    {1804, "Level  1 up to", "RATE_0101", 0, 0}, {2276, "Fee  1", "RATE_0102", 0, 1},
    {1805, "Level  2 up to", "RATE_0201", 1, 0}, {2277, "Fee  2", "RATE_0202", 1, 1},
    {1806, "Level  3 up to", "RATE_0301", 2, 0}, {2278, "Fee  3", "RATE_0302", 2, 1},
    {2421, "For Each", "RATEROUND", 3, 0},       {2279, "Add", "RATERATE", 3, 1},
    {2430, "Tax Code to be used", "RATECODE", 4, 0, -1, 0, false, true},
};

// Dialog units, like the other coordinates in the templates.
constexpr int kRowHeight = 16;
constexpr int kTop = 10;

// Takes the highest row rather than the number of boxes, because two boxes can share a row. An
// empty list gives 0.
int RowsOf(std::span<const ScaleBox> boxes) {
    int rows = 0;
    for (const ScaleBox& b : boxes) rows = std::max(rows, b.row + 1);
    return rows;
}

// The page's template from its boxes: label and box per column, "%" after percentages.
void RegisterPage(UINT idd, const char* caption, std::span<const ScaleBox> boxes, bool commenceDate) {
    // The date takes one more row below the boxes. The stamp duty list has 6 rows, so with the
    // date it is 7 and the height becomes 10 + 7 * 16 + 8 = 130.
    const int rows = RowsOf(boxes) + (commenceDate ? 1 : 0);
    mfc::ui::DialogBuilder b(idd, caption, 0, 0, 290, kTop + rows * kRowHeight + 8);
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    for (const ScaleBox& box : boxes) {
        const int y = kTop + box.row * kRowHeight;
        const int labelX = box.column == 0 ? 8 : 150;
        // The tax code label is wider than the others, so its box starts further right, at 100
        // instead of 72.
        const int boxX = box.taxCode ? 100 : box.column == 0 ? 72 : 200;
        b.LText(box.label, IDC_STATIC, labelX, y + 2, box.taxCode ? 90 : box.column == 0 ? 62 : 48, 8);
        if (box.taxCode) {
            // Typed codes are turned into capitals by the edit control itself.
            b.EditText(box.id, boxX, y, 20, 12, ES_AUTOHSCROLL | ES_UPPERCASE);
        } else {
            b.EditText(box.id, boxX, y, 64, 12, ES_AUTOHSCROLL | ES_RIGHT);
            // The number box is 64 wide, so 67 leaves a gap of 3 before the sign.
            if (box.percent) b.LText("%", IDC_STATIC, boxX + 67, y + 2, 8, 8);
        }
    }
    if (commenceDate) {
        // The first free row: 10 + 6 * 16 = 106 for the stamp duty boxes.
        const int y = kTop + RowsOf(boxes) * kRowHeight;
        // Label and picker are created hidden in the shared template;
        // CStampDutyRates::OnInitDialog shows them where m_showDate is set. DTS_SHOWNONE gives the
        // picker a check box, so that a page can have no date.
        b.LText("Commence Date", CStampDutyRates::IDC_COMMENCE_LABEL, 8, y + 2, 62, 8).Not(WS_VISIBLE);
        b.Control("", CStampDutyRates::IDC_COMMENCE_DATE, "SysDateTimePick32",
                  WS_TABSTOP | DTS_SHORTDATEFORMAT | DTS_SHOWNONE, 72, y, 70, 13);
        b.Not(WS_VISIBLE);
    }
    b.Register();
}

// One template per page class. The stamp duty template serves several scales, which are told apart
// by the caption set on the page before the sheet opens.
void RegisterAll() {
    RegisterPage(CVendorFees::IDD, "Seller Fees", kFeeBoxes, false);
    RegisterPage(CPurchaserFees::IDD, "Buyer Fees", kFeeBoxes, false);
    RegisterPage(CAgentFees::IDD, "Agent Fees", kAgentBoxes, false);
    RegisterPage(CLandTaxRates::IDD, "Land Tax Rates", kLandTaxBoxes, false);
    RegisterPage(CStampDutyRates::IDD, "Stamp Duty", kStampDutyBoxes, true);
    RegisterPage(CTransferFees::IDD, "Transfer Fees", kTransferBoxes, false);
}

}  // namespace

void RegisterRatesLibraryTemplates() {
    static std::once_flag once;
    // Called from the CScalePage constructor before the base class gets the template id, so
    // creating a page is enough to have the templates registered.
    mfc::ui::registerOnce(once, &RegisterAll);
}

// ---- CScalePage ---------------------------------------------------------------------------

CScalePage::CScalePage(UINT idd, std::span<const ScaleBox> boxes, bool oneCharacterCode)
    : CNewPropertyPage((RegisterRatesLibraryTemplates(), idd)), m_boxes(boxes), m_oneCharacterCode(oneCharacterCode) {}

// Returns a pointer into the span, which Text relies on to work out the index.
const ScaleBox* CScalePage::BoxOf(const char* field) const {
    for (const ScaleBox& b : m_boxes)
        if (std::strcmp(b.field, field) == 0) return &b;
    return nullptr;
}

// Gives a reference, so the same call serves to read and to assign. With the stamp duty list
// "RATEROUND" is the ninth entry and yields m_text[8].
CString& CScalePage::Text(const char* field) {
    const ScaleBox* b = BoxOf(field);
    static CString none;
    // An unknown field gives a shared string that is emptied on each call, so whatever is assigned
    // to it is not kept.
    if (!b) return none = CString();
    return m_text[b - m_boxes.data()];
}

void CScalePage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    for (size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Control(pDX, m_boxes[i].id, m_boxes[i].taxCode ? static_cast<CWnd&>(m_code) : m_number[i]);
    // The formats first, so that the texts are shown in them and nothing is rounded away.
    if (!m_formatted) {
        // Runs on the first exchange only, since the controls must be attached by then and
        // DoDataExchange is called again for each UpdateData.
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            if (m_boxes[i].taxCode) continue;
            m_number[i].SetDecimalDigitCount(m_boxes[i].wholeDigits);
            m_number[i].SetFractionalDigitCount(m_boxes[i].decimals);
        }
        m_formatted = true;
    }
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        DDX_Text(pDX, m_boxes[i].id, m_text[i]);
        // MFC requires a validation to follow directly after the exchange of its own control, so
        // that a failure puts the focus back on the right box.
        if (m_boxes[i].taxCode && m_oneCharacterCode) DDV_MaxChars(pDX, m_text[i], 1);
    }
}

// The last argument limits the tax code to one character.
CVendorFees::CVendorFees() : CScalePage(IDD, kFeeBoxes, true) {}
CPurchaserFees::CPurchaserFees() : CScalePage(IDD, kFeeBoxes, true) {}
CAgentFees::CAgentFees() : CScalePage(IDD, kAgentBoxes, true) {}
// The only page without the one-character limit on its tax code.
CLandTaxRates::CLandTaxRates() : CScalePage(IDD, kLandTaxBoxes, false) {}
CTransferFees::CTransferFees() : CScalePage(IDD, kTransferBoxes, true) {}

// ---- CStampDutyRates ----------------------------------------------------------------------

CStampDutyRates::CStampDutyRates() : CScalePage(IDD, kStampDutyBoxes, true) {}

void CStampDutyRates::DoDataExchange(CDataExchange* pDX) {
    CScalePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMMENCE_DATE, m_datePicker);
    // When the boxes were refused, the date is left as it was.
    if (pDX->m_bFailed) return;
    // No date shows as none and stays none.
    if (pDX->m_bSaveAndValidate) {
        SYSTEMTIME st{};
        // GetTime reports something other than GDT_VALID when the picker's box is unchecked; 0
        // then stands for "no date", the same value the branch below turns back into an unchecked
        // picker.
        m_commenceDate = m_datePicker.GetTime(&st) == GDT_VALID ? CTime(st).GetTime() : 0;
    } else if (m_commenceDate == 0) {
        // The cast picks the SYSTEMTIME overload; a null pointer clears the picker instead of
        // leaving today's date in it.
        m_datePicker.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    } else {
        m_datePicker.SetTime(CTime(m_commenceDate));
    }
}

BOOL CStampDutyRates::OnInitDialog() {
    CScalePage::OnInitDialog();
    // Must be set before the page's window is created, because it is only looked at here.
    if (m_showDate) {
        GetDlgItem(IDC_COMMENCE_LABEL)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_COMMENCE_DATE)->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

// ---- CRatesLibrarySheet -------------------------------------------------------------------

CRatesLibrarySheet::CRatesLibrarySheet(bool business) : CNewPropertySheet("Rates Library"), m_business(business) {
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    // Added in order, so the tab at position n - 1 is Page(n). Without the business right pages 11
    // and 12 get no tab and no window, but Page still returns them with their texts.
    for (int n = 1; n <= (business ? 12 : 10); ++n) AddPage(&Page(n));
}

CScalePage& CRatesLibrarySheet::Page(int n) {
    // This order defines the page numbers that the rates commands use to pair pages with tables;
    // moving an entry would send a scale to another table.
    CScalePage* pages[kPages] = {&m_vendorFees,         &m_purchaserFees, &m_agentFees,
                                 &m_landTax,            &m_stampDuty,     &m_firstHomeLand,
                                 &m_firstHomeEstablished, &m_transferFees, &m_residentialConcession,
                                 &m_concession,         &m_businessVendorFees, &m_businessPurchaserFees};
    // A number outside 1 to kPages gives the first page, so the reference is valid for any n.
    return *pages[(n >= 1 && n <= kPages ? n : 1) - 1];
}

void CRatesLibrarySheet::OnApplyNow() {
    // Only the active page can hold texts not yet copied to its members, since a property page
    // exchanges its data when it is left. The window check is needed because UpdateData works on
    // live controls.
    if (CXTPPropertyPage* active = GetActivePage(); active && active->GetSafeHwnd()) active->UpdateData(TRUE);
    // Limited to the pages that were added to the sheet.
    for (int n = 1; n <= (m_business ? 12 : 10); ++n) Page(n).SetModified(FALSE);
}
