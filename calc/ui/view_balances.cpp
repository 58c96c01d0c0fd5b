// The View Balances sheet, its pages and its command: see view_balances.h.
#include "calc/ui/view_balances.h"

#include "calc/balances.h"
#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/taken_file_context.h"
#include "shell/handler_pattern.h"

#include <memory>

namespace {

// Shows a settlement file's balances and disbursement totals as fixed text. The command's steps
// hand the file's taken state to the sheet before it opens. Page 1 then reads the file's records
// into the shared calculation state, runs the engine, turns the results into texts and lets the
// dialog exchange put them in the boxes. Page 2 opens no table of its own and formats what that
// same state holds, so it depends on page 1 having been initialised first. Both pages fill their
// texts before calling the base initialisation.
constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;
constexpr int kRatesIndex = 15;
// The state's dates are counts of seconds, so a difference divided by this gives whole days.
constexpr int64_t kDay = 86400;

// "%.02f" of the amount to cents; a zero is never "-0.00".
CString Money(double amount) {
    double cents = RoundAmount(amount, 2);
    // Minus zero compares equal to zero, so this assignment drops its sign: -0.004 rounds to -0.0
    // and would otherwise print with a minus.
    if (cents == 0) cents = 0;
    CString text;
    text.Format("%.02f", cents);
    return text;
}

}  // namespace

// ---- page 1 -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcBalances1, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CPropertiesCalcBalances1, CNewPropertyPage)
END_MESSAGE_MAP()

CPropertiesCalcBalances1::CPropertiesCalcBalances1()
    : CNewPropertyPage((calc::RegisterResources(), calc::kDialogStatementBalances)) {}
CPropertiesCalcBalances1::~CPropertiesCalcBalances1() = default;

// The cast is unchecked, so this page may only be added to a CPropertiesCalcBalancesSheet.
CPropertiesCalcBalancesSheet& CPropertiesCalcBalances1::Sheet() const {
    return *static_cast<CPropertiesCalcBalancesSheet*>(GetPropertySheet());
}

void CPropertiesCalcBalances1::DoDataExchange(CDataExchange* pDX) {
    using namespace calc;
    CNewPropertyPage::DoDataExchange(pDX);
    // The number boxes are attached before the loaded test, so they are bound to their controls
    // even when the page stays blank.
    DDX_Control(pDX, kIdcSellerBalance, m_sellerBalanceBox);
    DDX_Control(pDX, kIdcBuyerBalance, m_buyerBalanceBox);
    DDX_Control(pDX, kIdcDuePrior, m_duePriorBox);
    DDX_Control(pDX, kIdcDueAtSettlement, m_dueAtSettlementBox);
    DDX_Control(pDX, kIdcAgentBalance, m_agentBalanceBox);
    // A page whose file was not found stays blank.
    if (!m_loaded) return;
    // These exchanges run both ways: opening the page sends the texts out, and Apply reads the
    // boxes back into the same members.
    DDX_Text(pDX, kIdcAdjustmentPeriod, m_yearPeriod);
    DDX_Text(pDX, kIdcSellerFrom, m_sellerFrom);
    DDX_Text(pDX, kIdcSellerTo, m_sellerTo);
    DDX_Text(pDX, kIdcSellerDays, m_sellerDays);
    DDX_Text(pDX, kIdcBuyerFrom, m_buyerFrom);
    DDX_Text(pDX, kIdcBuyerTo, m_buyerTo);
    DDX_Text(pDX, kIdcBuyerDays, m_buyerDays);
    DDX_Text(pDX, kIdcSellerBalance, m_sellerBalance);
    DDX_Text(pDX, kIdcBuyerBalance, m_buyerBalance);
    DDX_Text(pDX, kIdcDuePrior, m_duePrior);
    DDX_Text(pDX, kIdcDueAtSettlement, m_dueAtSettlement);
    DDX_Text(pDX, kIdcAgentBalance, m_agentBalance);
}

// Copies the computed state into the page's texts, so it must run after CalcStatementBalances and
// before the first data exchange.
void CPropertiesCalcBalances1::Fill() {
    const SettlementCalcState& s = CalcState();
    m_yearPeriod = s.YearPeriod;
    m_sellerFrom = TimeToText(s.YearDat1);
    m_sellerTo = TimeToText(s.AdjustDate);
    m_buyerTo = TimeToText(s.YearDat2);
    // Without an adjustment date there is no period to share (not a day of 1970).
    if (s.AdjustDate != 0) {
        // The adjustment day is the seller's.
        m_sellerDays = int((s.AdjustDate - s.YearDat1 + kDay) / kDay);
        m_buyerFrom = TimeToText(s.AdjustDate + kDay);
        // No extra day is added here, because the buyer starts the day after the adjustment. For a
        // year from 1 July to 30 June adjusted on 31 July, the seller has 30 + 1 = 31 days and the
        // buyer 334, together 365.
        m_buyerDays = int((s.YearDat2 - s.AdjustDate) / kDay);
    } else {
        m_sellerDays = m_buyerDays = 0;
        m_buyerFrom.Empty();
    }
    m_sellerBalance = Money(s.RATEVBAL);
    m_buyerBalance = Money(s.RATEPBAL);
    m_duePrior = Money(s.RATERBAL);
    // The sign is turned and the sum is rounded once, after the subtraction. With RATEPBAL at -500
    // and RATERBAL at 120 the box shows 380.00.
    m_dueAtSettlement = Money(-s.RATEPBAL - s.RATERBAL);
    m_agentBalance = Money(s.RATEABAL);
    // Set last, this flag lets the texts reach the boxes and is also a condition for writing the
    // funds.
    m_loaded = true;
}

BOOL CPropertiesCalcBalances1::OnInitDialog() {
    CPropertiesCalcBalancesSheet& sheet = Sheet();
    CSettlementDoc& doc = sheet.Session();
    // Declared in this order so that they close rates, conds, props.
    TableHandle props, conds, rates;
    // Kept outside the block because the funds are saved only after the base initialisation. That
    // save uses the conds handle, which must still be open and on the record found below.
    int fundsSet = 0;
    // The tests stop at the first table that fails to open, and the page then stays blank.
    if (OpenIndexedTable(doc, props, kPropsTable, kPropsIndex) && OpenIndexedTable(doc, conds, kCondsTable, kCondsIndex) &&
        OpenIndexedTable(doc, rates, kRatesTable, kRatesIndex)) {
        const CString key = doc.GetCurrentRefNumKey();
        // The same key must be found in all three tables. One missing record leaves the state
        // unloaded and m_loaded false.
        if (d4seek(props.get(), key) == r4success && d4seek(conds.get(), key) == r4success &&
            d4seek(rates.get(), key) == r4success) {
            // The records and the rate library are loaded before the balances are calculated, and
            // Fill comes last because it reads the results.
            LoadCalcStateFromProps(doc, props.get());
            LoadCalcStateFromConds(conds.get());
            LoadCalcStateFromRates(rates.get());
            LoadRateLibrary(doc);
            fundsSet = CalcStatementBalances(doc);
            Fill();
        }
    }
    // The base class runs the first data exchange, so the texts and m_loaded must be settled by
    // now.
    const BOOL result = CNewPropertyPage::OnInitDialog();
    // Only the holder of the file writes into it; a file held elsewhere is shown only.
    if (m_loaded && sheet.m_writeFunds) SaveSettlementFunds(conds.get(), fundsSet);
    return result;
}

// ---- page 2 -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcBalances2, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CPropertiesCalcBalances2, CNewPropertyPage)
END_MESSAGE_MAP()

CPropertiesCalcBalances2::CPropertiesCalcBalances2()
    : CNewPropertyPage((calc::RegisterResources(), calc::kDialogDisbursement)) {}
CPropertiesCalcBalances2::~CPropertiesCalcBalances2() = default;

namespace {

// The boxes of page 2 in the order of m_boxes: each side's sub total, GST and total with GST.
constexpr int kDisbursementBoxes[12] = {
    calc::kIdcSellerSubTotal,      calc::kIdcSellerGst,      calc::kIdcSellerIncTotal,
    calc::kIdcBuyerSubTotal,       calc::kIdcBuyerGst,       calc::kIdcBuyerIncTotal,
    calc::kIdcSellerFinalSubTotal, calc::kIdcSellerFinalGst, calc::kIdcSellerFinalIncTotal,
    calc::kIdcBuyerFinalSubTotal,  calc::kIdcBuyerFinalGst,  calc::kIdcBuyerFinalIncTotal};

// The total is rounded from the unrounded sum, so it can differ by a cent from the two texts above
// it: 10.004 and 1.004 show as 10.00 and 1.00, but their total as 11.01.
void Totals(CString (&texts)[3], double subTotal, double gst) {
    texts[0] = Money(subTotal);
    texts[1] = Money(gst);
    texts[2] = Money(subTotal + gst);
}

}  // namespace

void CPropertiesCalcBalances2::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    // The order here must match kDisbursementBoxes, three boxes to a group. Index 7 gives group 2,
    // text 1, which is m_sellerFinal[1] and the box kIdcSellerFinalGst.
    CString* texts[4] = {m_seller, m_buyer, m_sellerFinal, m_buyerFinal};
    for (int i = 0; i < 12; ++i) {
        DDX_Control(pDX, kDisbursementBoxes[i], m_boxes[i]);
        DDX_Text(pDX, kDisbursementBoxes[i], texts[i / 3][i % 3]);
    }
}

BOOL CPropertiesCalcBalances2::OnInitDialog() {
    // Page 1, always created first, has computed the state's figures.
    const SettlementCalcState& s = CalcState();
    Totals(m_seller, s.DISBVBAL, s.DISBVGST);
    Totals(m_buyer, s.DISBPBAL, s.DISBPGST);
    Totals(m_sellerFinal, s.DISBVBALF, s.DISBVGSTF);
    Totals(m_buyerFinal, s.DISBPBALF, s.DISBPGSTF);
    // Called last, since it sends the texts filled above to the boxes.
    return CNewPropertyPage::OnInitDialog();
}

// ---- the sheet --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesCalcBalancesSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CPropertiesCalcBalancesSheet, CNewPropertySheet)
END_MESSAGE_MAP()

CPropertiesCalcBalancesSheet::CPropertiesCalcBalancesSheet(CSettlementDoc& doc, CWnd* pParentWnd)
    : CNewPropertySheet("View Balances", pParentWnd), m_doc(doc) {
    // The order matters: page 1 opens first and computes what page 2 reads. Both pages are members
    // of the sheet and live as long as it does.
    AddPage(&m_page1);
    AddPage(&m_page2);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CPropertiesCalcBalancesSheet::~CPropertiesCalcBalancesSheet() = default;

void CPropertiesCalcBalancesSheet::OnApplyNow() {
    // Reads back the active page only, and the base handler is not called, so Apply stores nothing
    // in the tables.
    if (CXTPPropertyPage* active = GetActivePage()) active->UpdateData(TRUE);
    for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->SetModified(FALSE);
}

// ---- the command ------------------------------------------------------------------------------

namespace calc {

namespace {

// Adapts the sheet to the shared edit pattern. It keeps a reference to the taken file's context,
// which must outlive it.
class BalancesSteps final : public shell::ModalSteps {
public:
    explicit BalancesSteps(shell::TakenFileContext& ctx) : m_ctx(ctx), m_sheet(ctx.Session()) {}
    bool Load() override {
        // Must be set before the sheet runs, because page 1 reads the flag while it initialises.
        // The result is true even when the file was not taken, so the sheet still opens for
        // viewing.
        m_sheet.m_writeFunds = m_ctx.taken;
        return true;
    }
    bool RunModal() override { return m_sheet.DoModal() == IDOK; }
    // The sheet has no save step: OK only repaints the main window.
    void Save() override { m_ctx.RedrawFrame(); }

private:
    shell::TakenFileContext& m_ctx;
    CPropertiesCalcBalancesSheet m_sheet;
};

}  // namespace

// The steps are built inside the callback, so the sheet does not exist until the pattern asks for
// it. The context is a local declared first and outlasts the call that uses it.
void RunViewBalancesCommand(shell::CommandContext& ctx) {
    shell::TakenFileContext taken(ctx, false);
    shell::RunEditPattern(taken, [&] { return std::make_unique<BalancesSteps>(taken); });
}

}  // namespace calc
