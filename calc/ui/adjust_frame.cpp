// The adjustment dialog frame: see adjust_frame.h.
#include "calc/ui/adjust_frame.h"

#include "calc/calc_state_io.h"
#include "calc/ui/sheet_buttons.h"
#include "controls/button_images.h"
#include "controls/resources.h"
#include "core/money.h"
#include "core/rate_scale.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <cstring>

namespace calc {

namespace {

// Each table is opened on the index given here, and the seeks by the file's reference key in
// SeekAndLoad and SaveAdjustment depend on that order.
constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;
constexpr int kRatesIndex = 15;

// One copy serves the whole program, built on first use. Opening another adjustment dialog
// therefore replaces it, which is why it carries the key of the file it was taken from.
AdjustmentOpeningCopy& Copy() {
    static AdjustmentOpeningCopy copy;
    return copy;
}

void SetImage(CXTPButton& button, UINT bitmap) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), bitmap, TRUE);
}

}  // namespace


// ---- the opening sequence ----------------------------------------------------------------------

CString ActingForWord(const CString& actingCode) {
    if (actingCode == "B") return "Both";
    if (actingCode == "P") return "Buyer";
    if (actingCode == "V") return "Seller";
    return "";
}

// The format must hold exactly two %s, the reference key first and then the party word, because
// Format cannot check its arguments. The word is empty for an acting code other than B, P or V.
CString AdjustmentCaption(const char* format, CSettlementDoc& doc) {
    CString caption;
    caption.Format(format, doc.GetCurrentRefNumKey().GetString(), ActingForWord(doc.GetActingCode()).GetString());
    return caption;
}

// All three tables open or none stay open: the chain stops at the first failure and Close releases
// those already opened.
bool AdjustmentTables::Open(CSettlementDoc& doc) {
    if (OpenIndexedTable(doc, m_props, kPropsTable, kPropsIndex) && OpenIndexedTable(doc, m_conds, kCondsTable, kCondsIndex) &&
        OpenIndexedTable(doc, m_rates, kRatesTable, kRatesIndex))
        return true;
    Close();
    return false;
}

bool AdjustmentTables::SeekAndLoad(CSettlementDoc& doc) {
    if (!m_props.get() || !m_conds.get() || !m_rates.get()) return false;
    const CString key = doc.GetCurrentRefNumKey();
    // All three rows must be found before anything is loaded, so a file lacking one of them leaves
    // the calculation state as it was.
    if (d4seek(m_props.get(), key) != r4success || d4seek(m_conds.get(), key) != r4success ||
        d4seek(m_rates.get(), key) != r4success)
        return false;
    LoadCalcStateFromProps(doc, m_props.get());
    LoadCalcStateFromConds(m_conds.get());
    LoadCalcStateFromRates(m_rates.get());
    LoadRateLibrary(doc);
    return true;
}

void AdjustmentTables::Close() {
    m_rates.Close();
    m_conds.Close();
    m_props.Close();
}

// ---- the opening copy --------------------------------------------------------------------------

const AdjustmentOpeningCopy& OpeningCopy() { return Copy(); }

void TakeOpeningCopy(CSettlementDoc& doc) {
    AdjustmentOpeningCopy& copy = Copy();
    copy.state = CalcState();
    copy.key = doc.GetCurrentRefNumKey();
    copy.taken = true;
}

// Clearing the taken mark is what makes SaveAdjustment return without writing.
void ForgetOpeningCopy() {
    AdjustmentOpeningCopy& copy = Copy();
    copy.taken = false;
    copy.key.Empty();
    BlankCalcState(copy.state);
}

// ---- the save step -----------------------------------------------------------------------------

void MoveTotals(SettlementCalcState& state, const SettlementCalcState& opening, std::span<const ContributionRow> rows) {
    // Every contribution is worked out before any total moves, so no row sees another's result.
    std::vector<double> moved(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ContributionRow& row = rows[i];
        // The old contribution is taken out of the opening total and the new one put in. With an
        // opening total of 1000.00 and a contribution that goes from 200.00 to 250.00, the result
        // is 1050.00. Because the base is the opening total, two applicable rows must not name the
        // same total: the later would overwrite the earlier.
        moved[i] = opening.*row.total - row.contribution(opening, opening) + row.contribution(state, opening);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const ContributionRow& row = rows[i];
        // A row without an applies test is always written; a row whose test fails leaves its total
        // untouched.
        if (!row.applies || row.applies(state, opening)) state.*row.total = moved[i];
    }
}

int SaveAdjustment(CSettlementDoc& doc, std::span<const ContributionRow> rows) {
    const AdjustmentOpeningCopy& copy = Copy();
    // The copy must belong to the file now current, otherwise one file's opening totals would be
    // moved into another's.
    if (!copy.taken || copy.key != doc.GetCurrentRefNumKey()) return 1;
    TableHandle rates;
    if (!OpenIndexedTable(doc, rates, kRatesTable, kRatesIndex)) return 1;
    if (d4seek(rates.get(), copy.key) != r4success) return 1;
    // This waits until the row is found, so a failed seek leaves the totals in the state unmoved.
    MoveTotals(CalcState(), copy.state, rows);
    SaveCalcState(rates.get(), 1, 1, 1);
    return 1;
}

// ---- boxes -------------------------------------------------------------------------------------

CString AmountText(double amount) {
    if (amount == 0) amount = 0;  // -0.0
    CString text;
    text.Format("%.2f", amount);
    // Small negatives reach this line: -0.004 is not zero above, yet formats as "-0.00".
    if (text == "-0.00") text = "0.00";
    return text;
}

LRESULT CAmountBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The kNotOnScale text is not an amount, so it goes past the numeric edit's handling to the
    // plain edit base. Other texts take the numeric route.
    if (message == WM_SETTEXT && lParam && std::strcmp(reinterpret_cast<LPCTSTR>(lParam), kNotOnScale) == 0)
        return COXEdit::WindowProc(message, wParam, lParam);
    return COXNumEdit::WindowProc(message, wParam, lParam);
}

void AttachAmountBoxes(CWnd& page, std::span<const int> ids, std::vector<std::unique_ptr<CAmountBox>>& boxes) {
    boxes.clear();
    for (int id : ids) {
        if (!page.GetDlgItem(id)) continue;
        // The boxes are held by pointer because a subclassed control must keep its address while
        // the vector grows.
        auto box = std::make_unique<CAmountBox>();
        if (box->SubclassDlgItem(id, &page)) boxes.push_back(std::move(box));
    }
}

double ReadAmount(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return ParseAmount(text);
}

// Gives the first character in upper case, or a space for an empty box: "n " gives 'N'. Only
// trailing spaces are trimmed, so " n" gives a space.
char ReadCode(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    text.TrimRight();
    if (text.IsEmpty()) return ' ';
    const char c = text[0];
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

CString CodeText(char code) {
    CString text = CodeToText(code);
    text.TrimRight();
    return text;
}

void MakeEditable(CWnd& dialog, int id) {
    if (CWnd* box = dialog.GetDlgItem(id)) {
        // An edit control's read-only state changes only through this message, whereas the tab
        // stop is an ordinary style bit.
        box->SendMessage(EM_SETREADONLY, FALSE, 0);
        box->ModifyStyle(0, WS_TABSTOP);
    }
}

void SetTabStop(CWnd& dialog, int id) {
    if (CWnd* box = dialog.GetDlgItem(id)) box->ModifyStyle(0, WS_TABSTOP);
}

}  // namespace calc

// ---- the dialog base ---------------------------------------------------------------------------

using namespace calc;

IMPLEMENT_DYNAMIC(CAdjustmentDialog, CDialog)

BEGIN_MESSAGE_MAP(CAdjustmentDialog, CDialog)
END_MESSAGE_MAP()

CAdjustmentDialog::CAdjustmentDialog(UINT templateId, CSettlementDoc& doc, const char* captionFormat, int resetId,
                                     bool honoursCancel, CWnd* pParent)
    : CDialog(templateId, pParent),
      m_doc(doc),
      m_captionFormat(captionFormat),
      m_resetId(resetId),
      m_honoursCancel(honoursCancel) {}

void CAdjustmentDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, m_resetId, m_btnReset);
}

BOOL CAdjustmentDialog::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the buttons that the image calls below
    // need.
    CDialog::OnInitDialog();
    InitialTexts();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    SetImage(m_btnReset, kBitmapReset);

    // A new opening: until this one loads, no save step may use an earlier copy.
    ForgetOpeningCopy();
    AdjustmentTables tables;
    // This return and the one after the seek leave m_loaded unset and no opening copy taken, so a
    // later save writes nothing.
    if (!tables.Open(m_doc)) return TRUE;
    SetWindowText(AdjustmentCaption(m_captionFormat, m_doc));
    if (!tables.SeekAndLoad(m_doc)) return TRUE;
    // Changes made in BeforeCopy become part of the opening figures; those made in AfterCopy count
    // as differences from them when MoveTotals runs.
    BeforeCopy();
    TakeOpeningCopy(m_doc);
    AfterCopy();
    m_loaded = true;
    Protect();
    ShowValues();
    return TRUE;
}

void CAdjustmentDialog::OnCancel() {
    // Set before the base call, so that handlers running while the dialog closes find it and,
    // where m_honoursCancel is set, do nothing.
    m_cancelling = true;
    CDialog::OnCancel();
}

void CAdjustmentDialog::Cycle() {
    if (m_honoursCancel && m_cancelling) return;
    // When ReadBoxes refuses, the boxes are not rewritten and what the user typed stays on screen.
    if (!ReadBoxes()) return;
    Recalculate();
    ShowValues();
}

void CAdjustmentDialog::OnReset() {
    if (m_honoursCancel && m_cancelling) return;
    if (!ReadBoxes()) return;
    // Defaults follows the reading so that its values replace the typed ones, while entries it
    // does not touch are kept.
    Defaults();
    Recalculate();
    ShowValues();
}

namespace calc {

// ---- the commands ------------------------------------------------------------------------------

shell::EditOptions WaterRatesOptions() {
    // Only one flag departs from the EditOptions defaults, so a change to those defaults reaches
    // this command too.
    shell::EditOptions o;
    o.releaseConnection = false;
    return o;
}

shell::EditOptions ExtraRatesOptions() {
    shell::EditOptions o;
    o.constructBeforeLock = true;
    return o;
}

}  // namespace calc
