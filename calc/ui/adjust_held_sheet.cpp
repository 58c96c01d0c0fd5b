// The held-in-trust sheet: see adjust_held_sheet.h.
#include "calc/ui/adjust_held_sheet.h"

#include "calc/ui/sheet_buttons.h"
#include "controls/button_images.h"
#include "controls/resources.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

using namespace calc::held_trust;

namespace calc {

namespace {

// Shows and edits the six held-in-trust payment lines on a sheet of two pages, three lines each,
// with the same totals repeated on both. The first page loads the file, takes the opening copy and
// computes the held totals when its window is made. From then on the pages share CalcState() and
// the one Working object: leaving a box reads the page's lines, recalculates all six and shows the
// result. A page is refreshed when it becomes active, which is how edits made on the other page
// reach it. The save step runs after the sheet has closed with OK.
void RegisterPage(UINT id, const char* caption, int first) {
    using mfc::ui::DialogBuilder;
    constexpr DWORD kAmountStyle = ES_RIGHT | ES_AUTOHSCROLL;
    // The GST and total boxes are read-only because the recalculation supplies their values.
    constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    DialogBuilder b(id, caption, 0, 0, 330, 258);
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    int y = 6;
    for (int k = 0; k < 3; ++k) {
        const int n = first + k;
        CString label;
        label.Format("Line %d Details", n);
        b.LText(label, IDC_STATIC, 8, y + 2, 70, 8).EditText(kDetails1[n - 1], 80, y, 240, 12, ES_AUTOHSCROLL);
        if (n <= 2) {
            y += 14;
            b.EditText(kDetails2[n - 1], 80, y, 240, 12, ES_AUTOHSCROLL);
        }
        label.Format("Line %d Amount $", n);
        b.LText(label, IDC_STATIC, 8, y + 18, 70, 8)
            .EditText(kAmount[n - 1], 80, y + 16, 60, 12, kAmountStyle)
            .LText("Code", IDC_STATIC, 146, y + 18, 18, 8)
            .EditText(kCode[n - 1], 166, y + 16, 14, 12, ES_UPPERCASE | ES_AUTOHSCROLL)
            .LText("GST", IDC_STATIC, 186, y + 18, 16, 8)
            .EditText(kGst[n - 1], 204, y + 16, 50, 12, kShown)
            .LText("Mode", IDC_STATIC, 262, y + 18, 22, 8)
            .EditText(kMode[n - 1], 286, y + 16, 14, 12, ES_UPPERCASE | ES_AUTOHSCROLL);
        y += 38;
    }
    b.LText("NB: Using a Tax Code will move line to Tax Invoice", IDC_STATIC, 8, y, 240, 8);
    y += 14;
    b.CText("Seller", IDC_STATIC, 150, y, 70, 8).CText("Buyer", IDC_STATIC, 230, y, 70, 8);
    const struct {
        const char* label;
        int seller, buyer;
    } rows[] = {{"Total Amount Held in Trust", kSellerHeld, kBuyerHeld},
                {"Total Expended Amount", kSellerSpent, kBuyerSpent},
                {"Total Expended Amount GST", kSellerGst, kBuyerGst},
                {"Total Expended Amount inc GST", kSellerInc, kBuyerInc},
                {"Balance Still Held in Trust", kSellerStill, kBuyerStill}};
    for (int r = 0; r < 5; ++r) {
        const int ry = y + 12 + r * 14;
        b.LText(rows[r].label, IDC_STATIC, 8, ry + 2, 136, 8)
            .EditText(rows[r].seller, 150, ry, 70, 12, kShown)
            .Not(WS_TABSTOP)
            .EditText(rows[r].buyer, 230, ry, 70, 12, kShown)
            .Not(WS_TABSTOP);
    }
    b.Register();
}

}  // namespace

// The page constructor calls this before it hands the template id to its base, so the template is
// registered by the time the page needs it. The once flag makes the calls from later pages and
// openings harmless.
void RegisterHeldTrustTemplates() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterPage(kDialogHeldTrust1, "Held in Trust 1-3", 1);
        RegisterPage(kDialogHeldTrust2, "Held in Trust 4-6", 4);
    });
}

// No prepare function is passed, because the first page does the loading itself in OnInitDialog.
void RunHeldInTrustCommand(shell::CommandContext& ctx) {
    RunAdjustmentCommand<CPropertiesCalcHeldTrustSheet>(ctx, &SaveHeldInTrustLines);
}

}  // namespace calc

// ---- the pages ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHeldTrustPage, CNewPropertyPage)

// The first details box of line 1 has no handler.
BEGIN_MESSAGE_MAP(CHeldTrustPage, CNewPropertyPage)
    ON_EN_KILLFOCUS(1821, Cycle)
    ON_EN_KILLFOCUS(1832, Cycle)
    ON_EN_KILLFOCUS(1833, Cycle)
    ON_EN_KILLFOCUS(1841, Cycle)
    ON_EN_KILLFOCUS(1850, Cycle)
    ON_EN_KILLFOCUS(1854, Cycle)
    ON_EN_KILLFOCUS(1859, Cycle)
    ON_EN_KILLFOCUS(1819, Cycle)
    ON_EN_KILLFOCUS(1831, Cycle)
    ON_EN_KILLFOCUS(1840, Cycle)
    ON_EN_KILLFOCUS(1849, Cycle)
    ON_EN_KILLFOCUS(1853, Cycle)
    ON_EN_KILLFOCUS(1858, Cycle)
    ON_EN_KILLFOCUS(1824, Cycle)
    ON_EN_KILLFOCUS(1836, Cycle)
    ON_EN_KILLFOCUS(1845, Cycle)
    ON_EN_KILLFOCUS(1852, Cycle)
    ON_EN_KILLFOCUS(1856, Cycle)
    ON_EN_KILLFOCUS(1861, Cycle)
    ON_EN_KILLFOCUS(1823, Cycle)
    ON_EN_KILLFOCUS(1835, Cycle)
    ON_EN_KILLFOCUS(1844, Cycle)
    ON_EN_KILLFOCUS(1851, Cycle)
    ON_EN_KILLFOCUS(1855, Cycle)
    ON_EN_KILLFOCUS(1860, Cycle)
    ON_EN_KILLFOCUS(1930, Cycle)
    ON_EN_KILLFOCUS(1931, Cycle)
    ON_EN_KILLFOCUS(1932, Cycle)
END_MESSAGE_MAP()

CHeldTrustPage::CHeldTrustPage(UINT templateId, int first)
    : CNewPropertyPage((calc::RegisterHeldTrustTemplates(), templateId)), m_first(first) {}

CHeldTrustPage::~CHeldTrustPage() = default;

void CHeldTrustPage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    for (int k = 0; k < 3; ++k) {
        DDX_Control(pDX, kCode[m_first - 1 + k], m_codes[k]);
        DDX_Control(pDX, kMode[m_first - 1 + k], m_modes[k]);
    }
}

BOOL CHeldTrustPage::OnInitDialog() {
    const BOOL result = CNewPropertyPage::OnInitDialog();
    // ReadCode keeps just the first character, so one is all that may be typed.
    for (auto& box : m_codes) box.LimitText(1);
    for (auto& box : m_modes) box.LimitText(1);
    std::vector<int> amounts = {kSellerHeld, kBuyerHeld, kSellerSpent, kBuyerSpent, kSellerGst,
                                kBuyerGst,   kSellerInc, kBuyerInc,    kSellerStill, kBuyerStill};
    // Adds the amount and GST boxes of this page's own lines to the ten totals, which both pages
    // have.
    for (int n = m_first; n < m_first + 3; ++n) amounts.insert(amounts.end(), {kAmount[n - 1], kGst[n - 1]});
    calc::AttachAmountBoxes(*this, amounts, m_amountBoxes);
    return result;
}

BOOL CHeldTrustPage::OnSetActive() {
    // Fills the boxes from the shared state at each activation. The first page's OnInitDialog
    // loads the figures without showing them, so its first display comes from here too.
    ShowValues();
    return CNewPropertyPage::OnSetActive();
}

// Copies only this page's three lines into the state; the other page's lines stay as they were.
// Amounts come back from two-decimal text, so a stored 33.333 becomes 33.33 after the first cycle.
// The GST read here is replaced by the recalculation that follows.
void CHeldTrustPage::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    for (int n = m_first; n < m_first + 3; ++n) {
        s.HELDCODE[n] = calc::ReadCode(*this, kCode[n - 1]);
        s.HELD[n] = calc::ReadAmount(*this, kAmount[n - 1]);
        s.HELDGST[n] = calc::ReadAmount(*this, kGst[n - 1]);
        GetDlgItemText(kDetails1[n - 1], HeldDetails(s, n, 1));
        if (n <= 2) GetDlgItemText(kDetails2[n - 1], HeldDetails(s, n, 2));
        s.HELDMODE[n] = calc::ReadCode(*this, kMode[n - 1]);
    }
}

// The GST-inclusive spent totals are not stored but added up here: 400 spent and 10 GST show as
// 410. The working totals must therefore be up to date before this is called.
void CHeldTrustPage::ShowValues() {
    SettlementCalcState& s = CalcState();
    const Working& w = HeldTrustWorking();
    for (int n = m_first; n < m_first + 3; ++n) {
        SetDlgItemText(kDetails1[n - 1], HeldDetails(s, n, 1));
        if (n <= 2) SetDlgItemText(kDetails2[n - 1], HeldDetails(s, n, 2));
        SetDlgItemText(kAmount[n - 1], calc::AmountText(s.HELD[n]));
        SetDlgItemText(kCode[n - 1], calc::CodeText(s.HELDCODE[n]));
        SetDlgItemText(kGst[n - 1], calc::AmountText(s.HELDGST[n]));
        SetDlgItemText(kMode[n - 1], calc::CodeText(s.HELDMODE[n]));
    }
    const struct {
        int id;
        double value;
    } totals[] = {{kSellerHeld, s.HELDVTRU},   {kSellerSpent, w.sellerSpent},
                  {kSellerGst, s.HELDVGST},    {kSellerInc, w.sellerSpent + s.HELDVGST},
                  {kSellerStill, s.HELDVTOT},  {kBuyerHeld, s.HELDPTRU},
                  {kBuyerSpent, w.buyerSpent}, {kBuyerGst, s.HELDPGST},
                  {kBuyerInc, w.buyerSpent + s.HELDPGST}, {kBuyerStill, s.HELDPTOT}};
    for (const auto& t : totals) SetDlgItemText(t.id, calc::AmountText(t.value));
}

// The order matters: the boxes are read first so that typed values are not overwritten, and shown
// last so that cleared lines, net amounts and replaced codes appear. The recalculation covers all
// six lines, including those of the page not on view.
void CHeldTrustPage::Cycle() {
    ReadBoxes();
    RecalculateHeldTrust(CalcState(), HeldTrustWorking(), m_sheet->Session().GetActingCode());
    ShowValues();
}

IMPLEMENT_DYNAMIC(CPropertiesCalcHeldTrust1, CHeldTrustPage)
IMPLEMENT_DYNAMIC(CPropertiesCalcHeldTrust2, CHeldTrustPage)

CPropertiesCalcHeldTrust1::CPropertiesCalcHeldTrust1() : CHeldTrustPage(calc::kDialogHeldTrust1, 1) {}
// Has no loading step of its own and relies on the first page having loaded the state.
CPropertiesCalcHeldTrust2::CPropertiesCalcHeldTrust2() : CHeldTrustPage(calc::kDialogHeldTrust2, 4) {}

BOOL CPropertiesCalcHeldTrust1::OnInitDialog() {
    const BOOL result = CHeldTrustPage::OnInitDialog();
    CSettlementDoc& doc = m_sheet->Session();
    // A new opening: until this one loads, no save step may use an earlier copy.
    calc::ForgetOpeningCopy();
    calc::AdjustmentTables tables;
    // An early return leaves the sheet open with m_loaded unset and no opening copy, so the save
    // step writes nothing. The tables close when `tables` goes out of scope, on every path.
    if (!tables.Open(doc)) return result;
    // Set before the seeks, so the caption names the current key even when its records are not
    // found.
    m_sheet->SetWindowText(calc::AdjustmentCaption("Edit Held in Trust Payments - (%s) acting for %s", doc));
    if (!tables.SeekAndLoad(doc)) return result;
    // Taken before OpenHeldTrust changes the held totals, so the copy is the state as loaded. The
    // save step needs the old lines and disbursement totals from it.
    calc::TakeOpeningCopy(doc);
    Working& work = HeldTrustWorking();
    // The working object outlives the sheet, so figures from an earlier opening are cleared first.
    work = Working{};
    OpenHeldTrust(CalcState(), work, doc.GetActingCode());
    m_sheet->m_loaded = true;
    return result;
}

// ---- the sheet ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcHeldTrustSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CPropertiesCalcHeldTrustSheet, CNewPropertySheet)
    ON_BN_CLICKED(1300, OnReset)
END_MESSAGE_MAP()

CPropertiesCalcHeldTrustSheet::CPropertiesCalcHeldTrustSheet(CSettlementDoc& doc, CWnd* pParentWnd)
    : CNewPropertySheet("Held In Trust - Miscellaneous Lines", pParentWnd), m_doc(doc) {
    // The pages reach the document through this pointer, so it is set before their windows can
    // exist.
    m_page1.m_sheet = this;
    m_page2.m_sheet = this;
    // The order counts: the first page added is the one shown at the start, and it is the page
    // that loads the file.
    AddPage(&m_page1);
    AddPage(&m_page2);
    SetNavigator(new CXTPPropertyPageListNavigator);
}

CPropertiesCalcHeldTrustSheet::~CPropertiesCalcHeldTrustSheet() = default;

BOOL CPropertiesCalcHeldTrustSheet::OnInitDialog() {
    // The base call comes first because the buttons used below must already exist.
    const BOOL result = CNewPropertySheet::OnInitDialog();
    // Reset left of OK and Cancel, with the frame's pictures on all three.
    calc::AddResetButton(*this, m_btnReset, kReset);
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    return result;
}

// Clears all six lines, also those on the other page, but redraws only the active page; the other
// one catches up in its OnSetActive. This changes the state in memory and writes nothing to the
// tables.
void CPropertiesCalcHeldTrustSheet::OnReset() {
    ResetHeldTrust(CalcState(), HeldTrustWorking(), m_doc.GetActingCode());
    if (auto* page = static_cast<CHeldTrustPage*>(GetActivePage())) page->ShowValues();
}
