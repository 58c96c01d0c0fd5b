// What every adjustment dialog of the settlement statement shares: the opening sequence, the
// opening copy, the edit cycle, Cancel, the data-driven save step and the command shape. Each
// adjustment (its own adjust_<name>.h) adds its template, its boxes and rules, its table of
// contributions and one line in RegisterAdjustmentCommands (adjust_commands.cpp).
//
// The ten commands and how each plugs in:
//
//   command                  window                                  save step
//   32870 Fees & Duties      CPropertiesCalcFeesSheet (sheet)        SaveFeesAndDuties
//   32871 Held in Trust      CPropertiesCalcHeldTrustSheet (sheet)   SaveHeldInTrustLines
//   32872 Land Tax           CPropertiesCalcLandTax                  SaveLandTax
//   32873 Extra Charges      CPropertiesCalcMiscSheet (six pages)    SaveExtraCharges
//   32874 Shire Rates        CPropertiesCalcShireRates               SaveShireRates
//   32875 Strata Levies      CPropertiesCalcStrataLevies             SaveStrataLevies
//   32877 Water Consumption  CPropertiesCalcWaterConsumption         SaveWaterConsumption
//   32878 Water Rates        CPropertiesCalcWaterRates (metro)       SaveWaterRates; WaterRatesOptions()
//   32879 Regional Water     CPropertiesCalcWaterRates (regional) or SaveWaterRates or
//                            CPropertyWaterConsumptionBWB            SaveRegionalWaterConsumption, through
//                                                                    shell::RunRegionalWaterRates with two
//                                                                    MakeAdjustmentSteps
//   32787 Extra Rates        CExtraRatesSheet (nine pages)           SaveExtraRates; ExtraRatesOptions(), its
//                                                                    captions and load in the steps' load
//
// A dialog derives from CAdjustmentDialog; a sheet's loading page uses AdjustmentTables,
// AdjustmentCaption, TakeOpeningCopy and the edit helpers the same way. A save step is
//   int SaveX(CSettlementDoc& doc) { return SaveAdjustment(doc, kXContributions); }
// with its contribution rows. Invariants:
//   1. The dialogs keep no figures of their own: they work on CalcState() in place.
//   2. The opening copy is the whole state right after loading (and the dialog's defaults),
//      taken once per opening; it outlives the window so that the save step reads it.
//   3. The save step writes only after an opening that loaded the current file: a failed
//      opening, a failed open or seek of rates, or another file made current since, writes
//      nothing.
//   4. Each total moves by the dialog's lines only: total = opening total - contribution of
//      the copy + contribution of the state, unrounded; totals no row names keep what was
//      loaded.
#pragma once

#include "calc/calc_state.h"
#include "controls/edit_bases.h"
#include "core/record_fields.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "shell/handler_pattern.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

class CSettlementDoc;

namespace shell {
class CommandContext;
}

namespace calc {

// ---- the opening sequence, window-less -------------------------------------------------------

// "Both", "Buyer", "Seller" for B, P, V; "" for any other code.
CString ActingForWord(const CString& actingCode);
// The format (of the form "Edit Land Tax - (%s) acting for %s") filled with the current key and
// the acting-for word.
CString AdjustmentCaption(const char* format, CSettlementDoc& doc);

// The three tables of an opening: props (31) by index 11, conds (29) by 10, rates (34) by 15.
// Closed when the object goes (or by Close), rates first.
class AdjustmentTables {
public:
    // Opens the three in that order; at the first failure closes what was opened and gives
    // false (the opener has told the user).
    bool Open(CSettlementDoc& doc);
    // Seeks the current key in props, conds, rates; at the first miss gives false with
    // nothing loaded. Otherwise runs the loaders from props, conds, rates, then the rate
    // library, and gives true.
    bool SeekAndLoad(CSettlementDoc& doc);
    void Close();
    // The open tables (null before Open or after Close), on the current file's records after
    // SeekAndLoad gave true.
    DATA4* Props() const { return m_props.get(); }
    DATA4* Conds() const { return m_conds.get(); }
    DATA4* Rates() const { return m_rates.get(); }

private:
    TableHandle m_props, m_conds, m_rates;
};

// ---- the opening copy ------------------------------------------------------------------------

struct AdjustmentOpeningCopy {
    bool taken = false;  // an opening loaded the file and took the copy
    CString key;         // the current key then
    SettlementCalcState state;
};
// The process's one copy (one adjustment runs at a time).
const AdjustmentOpeningCopy& OpeningCopy();
// Copies CalcState() for the current file.
void TakeOpeningCopy(CSettlementDoc& doc);
// Forgets it: a later save step writes nothing until the next opening takes one.
void ForgetOpeningCopy();

// ---- the save step ---------------------------------------------------------------------------

// A line's contribution to a statement total, computed from `lines` (the opening copy, or the
// state as it is now) with the flags that always come from the opening copy read from
// `opening`.
using Contribution = double (*)(const SettlementCalcState& lines, const SettlementCalcState& opening);
// Whether a row moves its total at all this time (null: always).
using ContributionApplies = bool (*)(const SettlementCalcState& now, const SettlementCalcState& opening);
struct ContributionRow {
    double SettlementCalcState::*total;
    Contribution contribution;
    ContributionApplies applies = nullptr;
};

// Moves the totals of `rows` in `state` (invariant 4); a row that does not apply leaves its
// total as it is.
void MoveTotals(SettlementCalcState& state, const SettlementCalcState& opening, std::span<const ContributionRow> rows);
// The save step: when the opening copy is the current file's, opens rates (34) with index 15
// and seeks the key; found, moves the totals of CalcState() and runs SaveCalcState with all
// three parts. Returns 1 (the result the commands ignore), also when it wrote nothing.
int SaveAdjustment(CSettlementDoc& doc, std::span<const ContributionRow> rows);

// ---- boxes -----------------------------------------------------------------------------------

// "%.2f" of the amount; never "-0.00".
CString AmountText(double amount);
// ParseAmount of the box's text.
double ReadAmount(CWnd& dialog, int id);
// The first character of the box's text without trailing blanks, upper case; ' ' when empty.
char ReadCode(CWnd& dialog, int id);
// The code as a box shows it: "" for a blank or NUL.
CString CodeText(char code);
// Takes the read-only style off and makes the box a tab stop.
void MakeEditable(CWnd& dialog, int id);
void SetTabStop(CWnd& dialog, int id);

// An amount box of a sheet page: the numeric edit, whose first click into a zero selects it so
// that what is typed replaces it. It shows kNotOnScale as given, in place of its 0.00.
class CAmountBox : public COXNumEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
// Makes those boxes of the page amount boxes, held in `boxes` (emptied first, as each time the
// page's window is made); ids the page lacks are passed over.
void AttachAmountBoxes(CWnd& page, std::span<const int> ids, std::vector<std::unique_ptr<CAmountBox>>& boxes);

// The GST recomputation's copy of a line: its amount and code when its GST was last worked
// out. Changed when either differs.
struct SplitCopy {
    double amount = 0;
    char code = ' ';
    bool Changed(double nowAmount, char nowCode) const { return nowAmount != amount || nowCode != code; }
    void Renew(double nowAmount, char nowCode) {
        amount = nowAmount;
        code = nowCode;
    }
};

}  // namespace calc

// ---- the dialog base -------------------------------------------------------------------------

// A plain adjustment dialog. OnInitDialog runs the opening sequence: the base's
// initialisation (the template's initial texts, then InitialTexts), the button pictures
// (Cancel 13, OK 28, Reset 32), the tables, the caption, the seeks and loaders, then
// BeforeCopy (the dialog's defaults), the opening copy, AfterCopy, Protect, ShowValues, the
// tables closed. A file not found leaves the dialog as InitialTexts left it. Cycle() is the
// edit cycle every change event runs; Reset runs Defaults, Recalculate, ShowValues.
class CAdjustmentDialog : public CDialog {
    DECLARE_DYNAMIC(CAdjustmentDialog)
public:
    CSettlementDoc& Session() const { return m_doc; }
    // Whether the opening loaded the file.
    bool Loaded() const { return m_loaded; }
    bool Cancelling() const { return m_cancelling; }

    CXTPButton m_btnOk, m_btnCancel, m_btnReset;

protected:
    // `honoursCancel`: the change handlers do nothing once Cancel was pressed.
    CAdjustmentDialog(UINT templateId, CSettlementDoc& doc, const char* captionFormat, int resetId,
                      bool honoursCancel, CWnd* pParent);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    virtual void InitialTexts() {}
    virtual void BeforeCopy() {}
    virtual void AfterCopy() {}
    virtual void Protect() {}
    // False when a box could not be read (its message shown): no recalculation follows.
    virtual bool ReadBoxes() = 0;
    virtual void Recalculate() = 0;
    virtual void ShowValues() = 0;
    // Reset's own values, after ReadBoxes.
    virtual void Defaults() = 0;

    // ReadBoxes, Recalculate, ShowValues (nothing once cancelling, when the dialog honours it).
    void Cycle();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

    bool m_cancelling = false;

private:
    CSettlementDoc& m_doc;
    const char* m_captionFormat;
    int m_resetId;
    bool m_honoursCancel;
    bool m_loaded = false;
};

namespace calc {

// ---- the commands ----------------------------------------------------------------------------

using SaveStep = int (*)(CSettlementDoc& doc);

// The steps of one adjustment window for the handler shapes: constructed on the session,
// for a sheet with PSH_NOAPPLYNOW set, `prepare` run on it before the run (page captions, a
// sheet's load; false keeps it from opening), the save step after OK when allowed.
template <class Window>
std::unique_ptr<shell::ModalSteps> MakeAdjustmentSteps(shell::CommandContext& ctx, SaveStep save,
                                                       std::function<bool(Window&)> prepare = {});
// The common command sequence (the edit shape, every refresh, the connection released).
template <class Window>
void RunAdjustmentCommand(shell::CommandContext& ctx, SaveStep save, const shell::EditOptions& options = {},
                          std::function<bool(Window&)> prepare = {});
// Water rates: the connection is kept. Extra rates: the sheet is constructed before the lock.
shell::EditOptions WaterRatesOptions();
shell::EditOptions ExtraRatesOptions();

// Registers the handlers of the ten adjustment commands (32870 to 32875, 32877 to 32879, 32787).
void RegisterAdjustmentCommands();
// The adjustment dialogs' templates (adjust_resources.cpp); once, on first use.
void RegisterAdjustmentResources();

}  // namespace calc

// ---- implementation of the templates ----
#include "platform/xtp/property_sheet.h"
#include "shell/command_context.h"

#include <type_traits>

namespace calc {

template <class Window>
std::unique_ptr<shell::ModalSteps> MakeAdjustmentSteps(shell::CommandContext& ctx, SaveStep save,
                                                       std::function<bool(Window&)> prepare) {
    auto steps = std::make_unique<shell::DialogSteps<Window>>(ctx.Session());
    if constexpr (std::is_base_of_v<CXTPPropertySheet, Window>) steps->dialog.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CSettlementDoc* doc = &ctx.Session();
    if (prepare) steps->load = prepare;
    steps->save = [save, doc](Window&) { save(*doc); };
    return steps;
}

template <class Window>
void RunAdjustmentCommand(shell::CommandContext& ctx, SaveStep save, const shell::EditOptions& options,
                          std::function<bool(Window&)> prepare) {
    shell::RunEditPattern(ctx, [&] { return MakeAdjustmentSteps<Window>(ctx, save, prepare); }, options);
}

}  // namespace calc
