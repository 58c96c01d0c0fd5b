// The extra charges sheet: see adjust_extra_charges_sheet.h.
#include "calc/ui/adjust_extra_charges_sheet.h"

#include "calc/ui/sheet_buttons.h"
#include "controls/button_images.h"
#include "controls/resources.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

using namespace calc::extra_charges;

namespace calc {

namespace {

// The miscellaneous items lookup list.
constexpr int kMiscItemsList = 7;

// Shows and edits the 18 extra charge lines on six pages built from this one template, three lines
// to a page. The first page loads the file, takes the opening copy and prepares the working set;
// the other pages rely on that. Leaving a box runs a cycle that reads the page into the shared
// state, recalculates the 18 lines and writes the results back to the boxes. Since pages share the
// state and not their boxes, each one refreshes when it becomes active. Saving is left to
// SaveExtraCharges, which the command passes to the adjustment frame.
void RegisterPage() {
    using mfc::ui::DialogBuilder;
    constexpr DWORD kAmountStyle = ES_RIGHT | ES_AUTOHSCROLL;
    constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    DialogBuilder b(kDialogExtraCharges, "Line 1-3", 0, 0, 330, 276);
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    // Each line takes a band 66 units high, starting at 6, 72 and 138, so the third ends just
    // above the totals at 206.
    for (int k = 0; k < 3; ++k) {
        const int y = 6 + k * 66;
        b.LText("Line Details", kDetailsLabel[k], 8, y + 2, 70, 8)
            .EditText(kDetails1[k], 80, y, 240, 12, ES_AUTOHSCROLL)
            .EditText(kDetails2[k], 80, y + 14, 240, 12, ES_AUTOHSCROLL)
            .LText("Line Amount", kAmountLabel[k], 8, y + 32, 70, 8)
            .EditText(kAmount[k], 80, y + 30, 60, 12, kAmountStyle)
            .LText("Code", IDC_STATIC, 146, y + 32, 18, 8)
            .EditText(kCode[k], 166, y + 30, 14, 12, ES_UPPERCASE | ES_AUTOHSCROLL)
            .LText("GST", IDC_STATIC, 186, y + 32, 16, 8)
            .EditText(kGst[k], 204, y + 30, 50, 12, kShown)
            .LText("Group", IDC_STATIC, 8, y + 48, 70, 8)
            .ComboBox(kGroup[k], 80, y + 46, 90, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .AutoCheckBox("Held", kHeld[k], 178, y + 47, 36, 10)
            .LText("For Whom", IDC_STATIC, 222, y + 48, 36, 8)
            .EditText(kForWhom[k], 262, y + 46, 14, 12, ES_UPPERCASE | ES_AUTOHSCROLL);
    }
    const int y = 206;
    b.CText("Seller", IDC_STATIC, 150, y, 70, 8).CText("Buyer", IDC_STATIC, 230, y, 70, 8);
    const struct {
        const char* label;
        int seller, buyer;
    } rows[] = {{"Total Miscellaneous Amount", kSellerTotal, kBuyerTotal},
                {"Total Miscellaneous GST", kSellerGst, kBuyerGst},
                {"Total Miscellaneous inc GST", kSellerInc, kBuyerInc},
                {"Miscellaneous Held in Trust", kSellerHeld, kBuyerHeld}};
    // The four rows start at 218, 232, 246 and 260 and end at 272, inside the page height of 276.
    // The totals are read-only, so the Tab key passes over them.
    for (int r = 0; r < 4; ++r) {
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

// Each page's constructor calls this before naming the template, so it runs six times per sheet;
// the once flag keeps the registration to a single time.
void RegisterExtraChargesTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterPage();
    });
}

void RunExtraChargesCommand(shell::CommandContext& ctx) {
    RunAdjustmentCommand<CPropertiesCalcMiscSheet>(ctx, &SaveExtraCharges);
}

}  // namespace calc

// ---- a page ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcMisc1, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CPropertiesCalcMisc1, CNewPropertyPage)
    ON_EN_KILLFOCUS(1828, Cycle)
    ON_EN_KILLFOCUS(1832, Cycle)
    ON_EN_KILLFOCUS(1841, Cycle)
    ON_EN_KILLFOCUS(1829, Cycle)
    ON_EN_KILLFOCUS(1833, Cycle)
    ON_EN_KILLFOCUS(1842, Cycle)
    ON_EN_KILLFOCUS(1827, Cycle)
    ON_EN_KILLFOCUS(1831, Cycle)
    ON_EN_KILLFOCUS(1840, Cycle)
    ON_EN_KILLFOCUS(1830, Cycle)
    ON_EN_KILLFOCUS(1839, Cycle)
    ON_EN_KILLFOCUS(1848, Cycle)
    ON_EN_KILLFOCUS(1823, Cycle)
    ON_EN_KILLFOCUS(1835, Cycle)
    ON_EN_KILLFOCUS(1844, Cycle)
    ON_BN_CLICKED(1825, Cycle)
    ON_BN_CLICKED(1837, Cycle)
    ON_BN_CLICKED(1846, Cycle)
    ON_CBN_KILLFOCUS(1822, OnGroup)
    ON_CBN_KILLFOCUS(1834, OnGroup)
    ON_CBN_KILLFOCUS(1843, OnGroup)
    ON_EN_KILLFOCUS(1826, OnForWhom1)
    ON_EN_KILLFOCUS(1838, OnForWhom2)
    ON_EN_KILLFOCUS(1847, OnForWhom3)
END_MESSAGE_MAP()

CPropertiesCalcMisc1::CPropertiesCalcMisc1()
    : CNewPropertyPage((calc::RegisterExtraChargesTemplate(), calc::kDialogExtraCharges)) {}

CPropertiesCalcMisc1::~CPropertiesCalcMisc1() = default;

// Binds only the details and code boxes to members; the amounts, ticks and groups are moved by
// ReadBoxes and ShowValues. Details controls alternate, so slot 2 uses elements 4 and 5.
void CPropertiesCalcMisc1::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    for (int k = 0; k < 3; ++k) {
        DDX_Control(pDX, kDetails1[k], m_details[2 * k]);
        DDX_Control(pDX, kDetails2[k], m_details[2 * k + 1]);
        DDX_Control(pDX, kCode[k], m_codes[k]);
        DDX_Control(pDX, kForWhom[k], m_modes[k]);
    }
}

BOOL CPropertiesCalcMisc1::OnInitDialog() {
    // The base call runs the data exchange that attaches the member controls, so it has to come
    // before the LimitText calls below.
    const BOOL result = CNewPropertyPage::OnInitDialog();
    static constexpr int kAmounts[] = {kAmount[0], kAmount[1], kAmount[2],  kGst[0],     kGst[1],
                                       kGst[2],    kSellerTotal, kSellerGst, kSellerInc, kSellerHeld,
                                       kBuyerTotal, kBuyerGst,  kBuyerInc,  kBuyerHeld};
    calc::AttachAmountBoxes(*this, kAmounts, m_amountBoxes);
    for (int k = 0; k < 3; ++k) {
        auto* group = static_cast<CComboBox*>(GetDlgItem(kGroup[k]));
        // Texts are added in group order to an unsorted list, so a list position is also the group
        // number; ReadBoxes and ShowValues depend on that.
        for (int g = 0; g < kGroupCount; ++g) group->AddString(GroupText(g));
    }
    // Loading belongs to the first page. The others are initialised when first visited, and
    // loading again then would throw away edits already made.
    if (m_page == 0 && m_sheet) {
        CSettlementDoc& doc = m_sheet->Session();
        // A new opening: until this one loads, no save step may use an earlier copy.
        calc::ForgetOpeningCopy();
        calc::AdjustmentTables tables;
        if (tables.Open(doc)) {
            m_sheet->SetWindowText(calc::AdjustmentCaption("Extra Charges - (%s) acting for %s", doc));
            if (tables.SeekAndLoad(doc)) {
                // Taken while the state still holds the loaded figures; OpenExtraCharges then cuts
                // prefixes and lowers the trust totals, which the save must not mistake for the
                // opening values.
                calc::TakeOpeningCopy(doc);
                Working& work = ExtraChargesWorking();
                // The working set outlives the sheet, so the groups and held sums of the previous
                // opening are wiped first.
                work = Working{};
                OpenExtraCharges(CalcState(), work, doc.GetActingCode());
                // Set only once both the copy and the working set are ready, so a failed open or
                // seek leaves it unset.
                m_sheet->m_loaded = true;
            }
        }
    }
    for (auto& box : m_details) {
        box.listMode = calc::kMiscItemsList;
        // Limits typing to 50 characters. A group's four-character prefix is added at save, so a
        // stored details line can reach 54.
        box.LimitText(50);
    }
    for (auto& box : m_codes) box.LimitText(1);
    for (auto& box : m_modes) box.LimitText(1);
    for (int k = 0; k < 3; ++k) {
        CString text;
        text.Format("Line %d Details", 3 * m_page + k + 1);
        SetDlgItemText(kDetailsLabel[k], text);
        text.Format("Line %d Amount", 3 * m_page + k + 1);
        SetDlgItemText(kAmountLabel[k], text);
    }
    return result;
}

BOOL CPropertiesCalcMisc1::OnSetActive() {
    // Also the first fill of the boxes, as OnInitDialog sets only labels and lists. On later
    // visits it picks up totals changed from another page and lines emptied by Reset.
    ShowValues();
    return CNewPropertyPage::OnSetActive();
}

void CPropertiesCalcMisc1::OnCancel() {
    // Set on the six pages before closing begins, so focus leaving a group or for-whom box during
    // the close neither recalculates nor shows the refusal message.
    for (auto& page : m_sheet->m_pages) page.m_closing = true;
    CNewPropertyPage::OnCancel();
}

// Copies this page's three lines into the state and the working set; lines on other pages keep
// their values from there.
void CPropertiesCalcMisc1::ReadBoxes() {
    SettlementCalcState& s = CalcState();
    Working& work = ExtraChargesWorking();
    for (int k = 0; k < 3; ++k) {
        const int n = 3 * m_page + k + 1;
        s.MISCCODE[n] = calc::ReadCode(*this, kCode[k]);
        s.MISC[n] = calc::ReadAmount(*this, kAmount[k]);
        s.MISCGST[n] = calc::ReadAmount(*this, kGst[k]);
        const int group = static_cast<CComboBox*>(GetDlgItem(kGroup[k]))->GetCurSel();
        // GetCurSel gives -1 when nothing is selected, which would be a bad index later, so it is
        // stored as group 0.
        work.group[n] = group < 0 ? 0 : group;
        GetDlgItemText(kDetails1[k], Details(s, n, 1));
        GetDlgItemText(kDetails2[k], Details(s, n, 2));
        s.MISCMODE[n] = calc::ReadCode(*this, kForWhom[k]);
        s.MISCHELD[n] = IsDlgButtonChecked(kHeld[k]) == BST_CHECKED;
    }
}

// Writes state to boxes without recalculating, so it must follow a recalculation to show current
// totals.
void CPropertiesCalcMisc1::ShowValues() {
    SettlementCalcState& s = CalcState();
    const Working& work = ExtraChargesWorking();
    for (int k = 0; k < 3; ++k) {
        const int n = 3 * m_page + k + 1;
        SetDlgItemText(kDetails1[k], Details(s, n, 1));
        SetDlgItemText(kDetails2[k], Details(s, n, 2));
        SetDlgItemText(kAmount[k], calc::AmountText(s.MISC[n]));
        SetDlgItemText(kCode[k], calc::CodeText(s.MISCCODE[n]));
        SetDlgItemText(kGst[k], calc::AmountText(s.MISCGST[n]));
        static_cast<CComboBox*>(GetDlgItem(kGroup[k]))->SetCurSel(work.group[n]);
        CheckDlgButton(kHeld[k], s.MISCHELD[n] ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(kForWhom[k], calc::CodeText(s.MISCMODE[n]));
    }
    // The totals cover the 18 lines, so each page shows the same figures. The GST-inclusive rows
    // are added up here, and the held rows come from the working set rather than the state.
    const struct {
        int id;
        double value;
    } totals[] = {{kSellerTotal, s.MISCVTOT},
                  {kSellerGst, s.MISCVGST},
                  {kSellerInc, s.MISCVTOT + s.MISCVGST},
                  {kSellerHeld, work.sellerHeld},
                  {kBuyerTotal, s.MISCPTOT},
                  {kBuyerGst, s.MISCPGST},
                  {kBuyerInc, s.MISCPTOT + s.MISCPGST},
                  {kBuyerHeld, work.buyerHeld}};
    for (const auto& t : totals) SetDlgItemText(t.id, calc::AmountText(t.value));
}

// The order matters: boxes are read first so the recalculation sees the edit, and shown last so
// the user sees its corrections, such as a net amount in place of the typed one or a code removed
// from a held line.
void CPropertiesCalcMisc1::Cycle() {
    ReadBoxes();
    RecalculateExtraCharges(CalcState(), ExtraChargesWorking(), m_sheet->Session().GetActingCode());
    ShowValues();
}

void CPropertiesCalcMisc1::OnGroup() {
    if (!m_closing) Cycle();
}

void CPropertiesCalcMisc1::ForWhom(int k) {
    if (m_closing) return;
    const CString acting = m_sheet->Session().GetActingCode();
    // The box is checked before anything is read into the state, so a refused code makes this
    // handler return with the lines and totals unchanged and the focus back in the box.
    if (!ForWhomPasses(acting, calc::ReadCode(*this, kForWhom[k]))) {
        AfxMessageBox(ForWhomMessage(acting), MB_OK);
        GotoDlgCtrl(GetDlgItem(kForWhom[k]));
        return;
    }
    Cycle();
}

// ---- the sheet ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcMiscSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CPropertiesCalcMiscSheet, CNewPropertySheet)
    ON_BN_CLICKED(1300, OnReset)
END_MESSAGE_MAP()

CPropertiesCalcMiscSheet::CPropertiesCalcMiscSheet(CSettlementDoc& doc, CWnd* pParentWnd)
    : CNewPropertySheet("Extra Charges", pParentWnd), m_doc(doc) {
    static const char* const kCaptions[kPageCount] = {nullptr,      "Line 4-6",   "Line 7-9",
                                                      "Line 10-12", "Line 13-15", "Line 16-18"};
    for (int p = 0; p < kPageCount; ++p) {
        // The page number and the link to the sheet are set before the page is added, because
        // OnInitDialog uses both.
        m_pages[p].m_page = p;
        m_pages[p].m_sheet = this;
        if (kCaptions[p]) m_pages[p].SetCaption(kCaptions[p]);
        AddPage(&m_pages[p]);
    }
    SetNavigator(new CXTPPropertyPageListNavigator);
}

CPropertiesCalcMiscSheet::~CPropertiesCalcMiscSheet() = default;

BOOL CPropertiesCalcMiscSheet::OnInitDialog() {
    const BOOL result = CNewPropertySheet::OnInitDialog();
    // Reset takes the place of Apply, left of OK, with the frame's pictures on all three.
    calc::AddResetButton(*this, m_btnReset, kReset);
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    return result;
}

// Empties the lines in memory and redraws the active page; the other pages catch up when they are
// next activated. The trust totals stay as the opening reduced them, so saving after a reset adds
// nothing back.
void CPropertiesCalcMiscSheet::OnReset() {
    ResetExtraCharges(CalcState(), ExtraChargesWorking(), m_doc.GetActingCode());
    if (auto* page = static_cast<CPropertiesCalcMisc1*>(GetActivePage())) page->ShowValues();
}
