// The "Miscellaneous" sheet and its four pages: see misc_rates.h.
#include "settings/ui/misc_rates.h"

#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/resources.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <strings.h>
#include <mutex>

namespace {

using K = MiscKind;
// Builds the four pages of the sheet from tables of MiscControl rows, so that a row alone decides
// a control's place, look, box class and data exchange. The same tables are read twice: once to
// register the dialog templates, and again by each page object to create its edit boxes and move
// values. A page keeps its texts, numbers and box objects in vectors that run parallel to its
// table, and the row's index is the only link between them. The templates must be registered
// before a page's base class is constructed, which the page constructor sees to.
constexpr unsigned H = kMiscHidden, X = kMiscDisabled, R = kMiscReadOnly, N = kMiscNoLimit;

// Columns of the two-column pages: label, code box and amount on the left, the same on the
// right.
constexpr int kLeftCode = 90, kLeftAmount = 106, kRightLabel = 176, kRightCode = 258, kRightAmount = 274;
// The widths fit the column positions: a code box 14 wide at 90 ends at 104, two units before the
// amount at 106. On the right, 258 + 14 = 272 leaves the same gap before 274.
constexpr int kLabelCx = 78, kAmountCx = 54;

// ---- Business Info ------------------------------------------------------------------------
const MiscControl kBusinessInfo[] = {
    {3101, "RATEMANA", K::kText, "Manager's Name", 92, 8, 140, 82},
    {3102, "RATELEGAL1", K::kText, "Legal Entity Desc.", 92, 24, 236, 82},
    {3103, "RATELEGAL2", K::kText, "", 92, 38, 236},
    {3104, "RATELEGAL3", K::kText, "", 92, 52, 236},
    {3105, "RateLTOB", K::kText, "L.T.O. Box Number", 92, 68, 70, 82},
    {3106, "RateLTOA", K::kText, "L.T.O. Search Account #", 258, 68, 70, 86},
    {3107, "RateSTDB", K::kText, "S.R.D. Box Number", 92, 84, 70, 82},
    {3108, "RateEnqN", K::kText, "Agents ID Code", 258, 84, 70, 86},
    {3109, "RateGSTC", K::kCode, "Standard GST", 92, 100, 16, 82},
    {3110, "RateABN", K::kText, "ABN", 258, 100, 70, 86, 0, 20},
    {3111, "RateGSTAF", K::kCheck, "Apportion GST on Sett. Fees based on Open Date and Adjustment Date", 8, 118, 320},
    {3112, "RateDaAg", K::kCheck, "Daily Agenda Settings - Display all user's files", 8, 130, 200},
    {3113, "RateDaMo", K::kCheck, "Move Entries", 220, 130, 100},
    {3114, "RateBalaF", K::kCheck, "Separate Settlement Fees && Disbursements on Balance Sheet", 8, 142, 320},
    {3115, "RateBalaG", K::kCheck, "Separate GST on Fees && Disbursements on Balance Sheet", 8, 154, 320},
    {3118, "SEPGSTONFE", K::kCheck, "Show GSTof Settlement Fees Seperate on Balance Sheet", 8, 166, 320},
    {CMiscRates1::IDC_SPLIT_DISBURSEMENTS, "SPLITDISB", K::kCheck, "Seperate All Disbursements on Balance Sheet", 8,
     178, 320},
    {CMiscRates1::IDC_SEPARATE_PETTIES, "SEPPETTIES", K::kCheck, "Seperate Postage && Pettties on Balance Sheet", 8,
     190, 320, 0, X},
    {3119, "RateRete", K::kCheck, "Ask for Retention for Cost && Disbursements (Default)", 8, 202, 320},
    {3120, "RateCred", K::kCheck, "Buyer's Agent to pay Rates when not acting for both", 8, 214, 320},
    {3121, "RateSDDy", K::kDays, "Number of Days before Stamp Duty Assessment is Due", 242, 230, 30, 232},
    {3122, "RateVFDy", K::kDays, "Number of Days before Buyer's Title to be searched", 242, 244, 30, 232},
    {3123, "RateTCDy", K::kDays, "Number of Days before Settlement to check Termite Cert.", 242, 258, 30, 232},
    {3124, "RateLDAY", K::kDays, "Number of Days Before Final Assessment Date", 242, 272, 30, 232},
};

// ---- Defaults -----------------------------------------------------------------------------
// A line of a code box with its label and the amount beside it.
#define CODE_LINE(codeId, code, label, amountId, amount, x, y, flags)                                              \
    {codeId, code, K::kCode, label, (x) == 0 ? kLeftCode : kRightCode, y, 14, kLabelCx, flags},                    \
        {amountId, amount, K::kAmount, "", (x) == 0 ? kLeftAmount : kRightAmount, y, kAmountCx}
// An amount without a code box gets a label 16 units wider, which keeps its left edge level with
// the code lines. On the left 106 - 94 - 2 = 10, the same as 90 - 78 - 2 for a code line; on the
// right both give 178.
#define AMOUNT_LINE(amountId, amount, label, x, y, flags)                                                          \
    {amountId, amount, K::kAmount, label, (x) == 0 ? kLeftAmount : kRightAmount, y, kAmountCx, kLabelCx + 16, flags}

// In the line macros x is only a column choice, 0 for left and anything else for right. The flags
// of CODE_LINE go to the code box alone, so a line marked R shows a read-only code beside an
// amount that can still be typed over. Rows written out in full are those that need their own
// digit counts, widths or list items.
const MiscControl kDefaults[] = {
    {3201, "RateDisc", K::kAmount, "Default Discount", kLeftAmount, 16, kAmountCx, kLabelCx + 16},
    {3202, "RatePena", K::kAmount, "Penalties Rate", kLeftAmount, 30, kAmountCx, kLabelCx + 16, 0, 0, 2, 2},
    CODE_LINE(3203, "RateSEnqC", "Default LA Enq.", 3204, "RateSEnq", 0, 44, 0),
    CODE_LINE(3205, "RateRFeesC", "Related Parties $", 3206, "RateRFees", 0, 58, 0),
    CODE_LINE(3207, "RateRPettC", "R.P. Searches $", 3208, "RateRPett", 1, 58, 0),
    CODE_LINE(3209, "#VSFEECODE", "Seller Strata +$", 3210, "RateVSFee", 0, 72, R),
    CODE_LINE(3211, "#PSFEECODE", "Purch. Strata +$", 3212, "RatePSFee", 1, 72, R),
    CODE_LINE(3213, kSellerStrataCode, "Seller Str GST+$", 3214, "RateVSFe2", 0, 86, R),
    CODE_LINE(3215, kBuyerStrataCode, "Purch. Str GST +$", 3216, "RatePSFe2", 1, 86, R),
    CODE_LINE(3221, "RateVPettC", "Seller Searches", 3222, "RateVPett", 0, 120, 0),
    CODE_LINE(3223, "RatePPettC", "Buyer Searches", 3224, "RatePPett", 1, 120, 0),
    CODE_LINE(3225, "RateVBCFeC", "Seller Bank Chq", 3226, "RateVBCFee", 0, 134, 0),
    CODE_LINE(3227, "RatePBCFeC", "Buyer Bank Chq", 3228, "RatePBCFee", 1, 134, 0),
    CODE_LINE(3229, "RateVPostC", "Seller Postage", 3230, "RateVPost", 0, 148, 0),
    CODE_LINE(3231, "RatePPostC", "Buyer Postage", 3232, "RatePPost", 1, 148, 0),
    CODE_LINE(3233, "RateVPhonC", "Seller Phone", 3234, "RateVPhon", 0, 162, 0),
    CODE_LINE(3235, "RatePPhonC", "Buyer Phone", 3236, "RatePPhon", 1, 162, 0),
    CODE_LINE(3237, "RateVPhotC", "Seller Photocpy", 3238, "RateVPhot", 0, 176, 0),
    CODE_LINE(3239, "RatePPhotC", "Buyer Photocpy", 3240, "RatePPhot", 1, 176, 0),
    AMOUNT_LINE(3241, "RateVBAD", "Seller BAD Tax", 0, 190, 0),
    AMOUNT_LINE(3242, "RatePBAD", "Buyer BAD Tax", 1, 190, 0),
    CODE_LINE(3243, "Ratevcouc", "Seller Courier", 3244, "Ratevcou", 0, 204, N),
    CODE_LINE(3245, "Ratepcouc", "Buyer Courier", 3246, "Ratepcou", 1, 204, N),
    {3247, "RateVEnq", K::kCheck, "Seller Enquiry Fee", 10, 220, 120},
    {3248, "RatePEnq", K::kCheck, "Buyer Enquiry Fee", kRightLabel, 220, 120},
    {3249, "RateDisbF", K::kCheck, "Auto fill in Actual Disbursements with default values", 10, 232, 300},
    {3250, "RateFID", K::kAmount, "F.I.D. Tax Rate %", kLeftAmount, 246, kAmountCx, kLabelCx + 16, 0, 0, 2, 3},
    {3251, "RateFIDVP", K::kList, "Acting for both charge", kRightCode, 246, 70, kLabelCx + 6, 0, 0, -1, 2,
     "Vendor|Purchaser|Both"},
};

// ---- Tax && Fees ------------------------------------------------------------------------
const MiscControl kTaxAndFees[] = {
    AMOUNT_LINE(3301, "RateStPr0", "Residence Con 1 $", 0, 16, X),
    {3302, "RateStRa0", K::kAmount, "Residence Rate 1 %", kRightAmount, 16, kAmountCx, kLabelCx + 16, X, 0, 2, 3},
    AMOUNT_LINE(3303, "RateStPr", "Residence Con 2 $", 0, 30, X),
    {3304, "RateStRa", K::kAmount, "Residence Rate 2 %", kRightAmount, 30, kAmountCx, kLabelCx + 16, X, 0, 2, 3},
    AMOUNT_LINE(3305, "RateStPV", "Vacant Lot Price $", 0, 44, X),
    AMOUNT_LINE(3306, "RateStP26", "+26th Para Price $", 1, 44, X),
    AMOUNT_LINE(3307, "RateFHOS", "FHOS Discount $", 0, 58, X),
    {3308, "RateStPc", K::kAmount, "Chattels Rate %", kRightAmount, 58, kAmountCx, kLabelCx + 16, X, 0, 2, 3},
    {3311, "RateMRIT", K::kAmount, "M.R.I. Tax Rate %", kLeftAmount, 96, kAmountCx, kLabelCx + 16, 0, 0, 2, 3},
    AMOUNT_LINE(3312, "RateLTax", "Minimum Taxable $", 1, 96, 0),
    CODE_LINE(3313, "RateTaxC", "Enquiry Fee $", 3314, "RateTaxE", 0, 110, 0),
    {3315, "RateLTaxAd", K::kCheck, "Paid by Seller only (Default)", kRightLabel, 110, 150},
    CODE_LINE(3321, "RateWAWAC", "Enquiry Fee", 3322, "RateWAWA", 0, 148, 0),
    CODE_LINE(3323, "RateWAWAMC", "BWB Meter Reading", 3324, "RateWAWAM", 1, 148, 0),
    CODE_LINE(3325, "RateWAWASC", "BWB Enquiry Fee", 3326, "RateWAWAS", 0, 162, 0),
    CODE_LINE(3327, "RATEAQWMC", "Aqwest Meter Reading", 3328, "RATEAQWM", 1, 162, 0),
    CODE_LINE(3329, "RATEAQWC", "Aqwest Enquiry Fee", 3330, "RATEAQW", 0, 176, 0),
    CODE_LINE(3341, "RateSeaNC", "Title/Plan/Diag", 3342, "RateSeaN", 0, 212, 0),
    CODE_LINE(3343, "RateSeaEC", "Find Vol/Fol #", 3344, "RateSeaE", 1, 212, 0),
    CODE_LINE(3345, "RateSeaPC", "Document Search", 3346, "RateSeaP", 0, 226, 0),
    CODE_LINE(3347, "RateSeaFC", "Extra Fax/Urg", 3348, "RateSeaF", 1, 226, 0),
    CODE_LINE(3349, "RateSeaCC", "Check Search", 3350, "RateSeaC", 0, 240, 0),
    CODE_LINE(3351, "RateDolaC", "DOLA Enq Fee", 3352, "RateDolaE", 1, 240, 0),
    {3353, "RateNom", K::kAmount, "Nom/Sub Purchaser Charge", kLeftAmount, 254, kAmountCx, kLabelCx + 16},
    CODE_LINE(3354, "RateCl42C", "WAPC Clause 42 Fee", 3355, "RateCl42", 1, 254, 0),
    CODE_LINE(3356, "Ratecompc", "Company Search", 3357, "Ratecomps", 0, 268, 0),
    CODE_LINE(3358, "RateDLC42C", "DLI Clause 42 Fee", 3359, "RateDlC42", 1, 268, N),
    CODE_LINE(3360, "Ratestradc", "Strata Enquiry Fee", 3361, "RATESTRAD", 0, 282, N),
    {3362, "RateChgC42", K::kCheck, "Always Charge Clause 42", kRightLabel, 282, 150},
};

// ---- Settings -----------------------------------------------------------------------------
const MiscControl kSettings[] = {
    {3401, "RateCopy", K::kText, "Number of Copies", 130, 16, 30, 110},
    {3402, "RateChBa", K::kDays, "Days prior to Settlement that Cheque is required - Bank", 206, 30, 24, 186},
    {3403, "RateChPe", K::kDays, "Personal", 270, 30, 24, 32},
    {3404, "RateEnve", K::kCheck, "When Sending Certificate of Title, is Special Envelope Used", 10, 44, 310},
    {3405, "RateEnvP", K::kCheck, "When Sending documents to a client, is Prepaid Envelope Used", 10, 56, 310},
    {3406, "RateView", K::kCheck, "Close Documents After Printing", 10, 68, 140, 0, H},
    {3407, "RateEdit", K::kCheck, "Edit Before Printing", kRightLabel, 68, 120, 0, H},
    {3408, "RateOrdM", K::kCheck, "When Printing from the Order Book, mark Orders as ordered (Default)", 10, 102, 310},
    {3409, "RateOrdD", K::kCheck, "When Printing from the Order Book, delete marked orders (Default)", 10, 114, 310},
    {3410, "RateLQuo", K::kText, "Quote Letter", 70, 146, 256, 56, 0, 100},
    {3411, "RateRankAL", K::kList, "Auto Fill Postal Name", 100, 178, 90, 86, 0, 0, -1, 2, "Leave blank|Formal|Personal"},
    {3412, "RateRankBL", K::kList, "Auto Fill Greeting", 100, 194, 90, 86, 0, 0, -1, 2,
     "Leave blank|Personal|Mr or Mrs|Sir/Madam"},
    {3413, "RateRankCL", K::kDays, "", 196, 194, 24, 0, H},
    {3414, "RateCMSArc", K::kCheck, "Automatic Linking of Client to Company File", 10, 210, 220},
    {3415, "AGENDAREM", K::kDays, "Default Agenda Reminder", 100, 226, 24, 86},
    {3416, "RateRankBT", K::kDays, "", 156, 226, 24, 0, H},
    {3417, "RateRankCT", K::kDays, "", 206, 226, 24, 0, H},
    {3418, "RateCMSDCV", K::kText, "Default Class - Seller", 100, 242, 30, 86, H},
    {3419, "RateCMSDCP", K::kText, "Default Class - Purchaser", 250, 242, 30, 86, H},
    {3420, kAustPostField, K::kText, "Australia Post ID", 100, 258, 100, 86},
};

// A frame across the page. Only its top and height vary, as RegisterPage gives every group the
// same left edge and width.
struct Group {
    const char* text;
    int y, cy;
};

// The "Days" after a day box: shown beside "Default Agenda Reminder", hidden with the hidden boxes.
struct DaysLabel {
    // The position of the day box's line, not of the text itself: RegisterPage draws the word two
    // units lower, as it does for the labels before the boxes.
    int x, y;
    bool hidden;
};

// Turns each row into template controls. A row yields a check box, or an optional label followed
// by a list or an edit box. Hidden controls are still created, because the data exchange looks up
// every row's id and their stored values must survive a save.
void AddControls(mfc::ui::DialogBuilder& b, std::span<const MiscControl> controls, bool digitsOnly) {
    for (const MiscControl& c : controls) {
        // This is a style to take away, not to add: Not(WS_VISIBLE) hides the control, and Not(0)
        // leaves it as it is.
        const DWORD hidden = (c.flags & kMiscHidden) ? WS_VISIBLE : 0;
        if (c.kind == K::kCheck) {
            b.AutoCheckBox(c.label, c.id, c.x, c.y, c.cx, 10, (c.flags & kMiscDisabled) ? WS_DISABLED : 0).Not(hidden);
            continue;
        }
        // The label ends two units before the box. For "Manager's Name", x 92 and labelCx 82 put
        // it at 8, ending at 90. The extra two units of y centre a text 8 high beside a box 12
        // high.
        if (c.labelCx > 0) b.LText(c.label, IDC_STATIC, c.x - c.labelCx - 2, c.y + 2, c.labelCx, 8).Not(hidden);
        DWORD style = ES_AUTOHSCROLL;
        if (c.flags & kMiscDisabled) style |= WS_DISABLED;
        switch (c.kind) {
            case K::kAmount: style |= ES_RIGHT; break;
            case K::kCode: style |= ES_UPPERCASE; break;
            // ES_NUMBER only filters typing. Without digitsOnly a day box takes any character, so
            // whoever saves the text must be ready for one that is not a number.
            case K::kDays: style |= digitsOnly ? ES_NUMBER : 0; break;
            default: break;
        }
        // The edit styles gathered above do not apply to a list, which gets its own set. The
        // height of 60 includes the part that drops down. CBS_SORT must stay out, since the
        // entry's position is the value that is stored.
        if (c.kind == K::kList) {
            b.ComboBox(c.id, c.x, c.y, c.cx, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP).Not(hidden);
            continue;
        }
        // A read-only box drops its border and tab stop, so it looks like plain text and the Tab
        // key passes it by. This branch does not look at kMiscHidden; no row combines the two
        // flags.
        if (c.flags & kMiscReadOnly) {
            b.EditText(c.id, c.x, c.y, c.cx, 12, style | ES_READONLY).Not(WS_BORDER | WS_TABSTOP);
        } else {
            b.EditText(c.id, c.x, c.y, c.cx, 12, style).Not(hidden);
        }
    }
}

// Assembles one page's template: the group frames, the table's controls, the "Days" texts, and
// last whatever the extra callback adds. The callback serves fixed texts that belong to no row and
// may be left empty.
void RegisterPage(UINT idd, const char* caption, int height, std::span<const MiscControl> controls,
                  std::initializer_list<Group> groups, std::initializer_list<DaysLabel> days, bool digitsOnly,
                  const std::function<void(mfc::ui::DialogBuilder&)>& extra = {}) {
    mfc::ui::DialogBuilder b(idd, caption, 0, 0, 340, height);
    // The page lives inside the sheet's window, so it is a child without a caption bar of its own,
    // and DS_CONTROL lets the Tab key move between the sheet and the page's controls.
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    // A frame at 4 with a width of 332 leaves a margin of 4 on both sides of the page's 340 units.
    for (const Group& g : groups) b.GroupBox(g.text, IDC_STATIC, 4, g.y, 332, g.cy);
    AddControls(b, controls, digitsOnly);
    for (const DaysLabel& d : days) b.LText("Days", IDC_STATIC, d.x, d.y + 2, 20, 8).Not(d.hidden ? WS_VISIBLE : 0);
    if (extra) extra(b);
    b.Register();
}

void RegisterAll() {
    // The only page whose day boxes refuse anything but digits; the other three pass false.
    RegisterPage(CMiscRates1::IDD, "Business Info", 290, kBusinessInfo, {}, {}, true);
    RegisterPage(CMiscRates2::IDD, "Defaults", 270, kDefaults,
                 {{"Properties Defaults", 4, 100}, {"Disbursement && FID Defaults", 108, 156}}, {}, false,
                 [](mfc::ui::DialogBuilder& b) {
                     // These texts belong to the "Default Discount" and "Penalties Rate" rows but
                     // are placed by hand. The "%" stands at 106 + 54 + 3 = 163, and the y values
                     // 18 and 32 are the rows' 16 and 30 plus two. If either row moves, these must
                     // move with it.
                     b.LText("%", IDC_STATIC, kLeftAmount + kAmountCx + 3, 18, 8, 8)
                         .LText("Use negative discount to increase", IDC_STATIC, kLeftAmount + kAmountCx + 14, 18, 140, 8)
                         .LText("%", IDC_STATIC, kLeftAmount + kAmountCx + 3, 32, 8, 8);
                 });
    RegisterPage(CMiscRates3::IDD, "Tax && Fees", 304, kTaxAndFees,
                 {{"Stamp Duty", 4, 72}, {"Land Tax", 84, 44}, {"Water Rates Enquiry Fees", 136, 58},
                  {"LTO Search Fee", 200, 100}},
                 {}, false);
    // Each "Days" position follows from a day box in kSettings: its x plus its width of 24 plus a
    // gap of two. The reminder box at 100 gives 126, and the hidden ones at 196, 156 and 206 give
    // 222, 182 and 232. The hidden mark here must agree with the H flag of the box's row.
    RegisterPage(CMiscRates4::IDD, "Settings", 282, kSettings,
                 {{"Letter Settings", 4, 80}, {"Multi-user Settings", 90, 40}, {"Settlement Quotes", 134, 28},
                  {"Additional Settings", 166, 110}},
                 {{222, 194, true}, {126, 226, false}, {182, 226, true}, {232, 226, true}}, false);
}

}  // namespace

// Every page constructor calls this, so one sheet calls it four times. The static flag is shared
// by all those calls and keeps the templates from being registered again.
void RegisterMiscRatesTemplates() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
}

// ---- CMiscRatesPage -----------------------------------------------------------------------

CMiscRatesPage::CMiscRatesPage(UINT idd, std::span<const MiscControl> controls)
    : CNewPropertyPage((RegisterMiscRatesTemplates(), idd)),
      m_text(controls.size()),
      m_value(controls.size(), 0),
      m_controls(controls) {
    // m_boxes gets one entry for every row, with a null pointer where a plain control needs no
    // object. Skipping those rows instead would shift the later indexes away from m_text, m_value
    // and the table.
    for (const MiscControl& c : controls) {
        // A list starts with no selection, since 0 would already mean its first entry. The loop
        // variable is a reference into the table, so subtracting the table's start gives the row's
        // index.
        if (c.kind == K::kList) m_value[&c - controls.data()] = -1;
        if (c.kind == K::kAmount) m_boxes.push_back(std::make_unique<COXNumEdit>());
        else if (c.kind == K::kCode) m_boxes.push_back(std::make_unique<CMyEditTaxCodeLookup>());
        else m_boxes.push_back(nullptr);
    }
}

CMiscRatesPage::~CMiscRatesPage() = default;

// A linear search that ignores case and returns the first match, so a field name should occur once
// per page. The result points into the page's own table; Text and Value rely on that to turn it
// into an index by subtraction.
const MiscControl* CMiscRatesPage::ControlOf(const char* field) const {
    for (const MiscControl& c : m_controls)
        if (strcasecmp(c.field, field) == 0) return &c;
    // Null means that the field is not on this page, though another page may hold it.
    return nullptr;
}

// Returns a reference, so callers can read or assign through it. A name that is not on the page
// reaches a shared spare text, which is emptied at each such call: what is written there is lost,
// and a misspelled name raises no error.
CString& CMiscRatesPage::Text(const char* field) {
    static CString none;
    const MiscControl* c = ControlOf(field);
    return c ? m_text[c - m_controls.data()] : (none = CString());
}

// The same lookup for numbers, with a spare set to 0 for an unknown name. Asking for the number of
// an edit box is not caught either: it gives that row's unused entry.
int& CMiscRatesPage::Value(const char* field) {
    static int none;
    const MiscControl* c = ControlOf(field);
    return c ? m_value[c - m_controls.data()] : (none = 0);
}

BOOL CMiscRatesPage::OnInitDialog() {
    // The lists' entries first: the exchange then selects by index.
    for (const MiscControl& c : m_controls) {
        // Lists have no object in m_boxes, so they are reached through their window, which exists
        // by now because the dialog has been created.
        if (c.kind != K::kList || !c.items) continue;
        auto* list = static_cast<CComboBox*>(GetDlgItem(c.id));
        CString items = c.items;
        // Takes the text between bars. For "Vendor|Purchaser|Both", 21 characters long, the bars
        // are found at 6 and 16; the last search fails and takes the end, 21, so start becomes 22
        // and the loop stops. The entries get the indexes 0, 1 and 2, which are what m_value
        // holds, so changing their order changes the meaning of saved settings.
        for (int start = 0; start <= items.GetLength();) {
            int bar = items.Find('|', start);
            if (bar < 0) bar = items.GetLength();
            list->AddString(items.Mid(start, bar - start));
            start = bar + 1;
        }
    }
    // The base class fills the controls from the members through DoDataExchange, so a list still
    // without entries could not show its selection.
    return CNewPropertyPage::OnInitDialog();
}

// Runs in both directions, and its three passes must keep their order: attach the box objects to
// their windows, set the number format, then move the values. It goes by row index throughout and
// so needs no code for a single field.
void CMiscRatesPage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    // DDX_Control attaches an object the first time and leaves an attached one alone, so repeating
    // this at every exchange does no harm.
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_boxes[i]) DDX_Control(pDX, m_controls[i].id, *m_boxes[i]);
    // The digit counts are set once, after the boxes have their windows and before the first
    // amounts are put in. The "F.I.D. Tax Rate %" row, for example, asks for 2 whole digits and 3
    // decimals; rows that give none pass on the defaults of -1 and 2.
    if (!m_formatted) {
        for (size_t i = 0; i < m_controls.size(); ++i) {
            if (m_controls[i].kind != K::kAmount) continue;
            auto* box = static_cast<COXNumEdit*>(m_boxes[i].get());
            box->SetDecimalDigitCount(m_controls[i].wholeDigits);
            box->SetFractionalDigitCount(m_controls[i].decimals);
        }
        m_formatted = true;
    }
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const MiscControl& c = m_controls[i];
        switch (c.kind) {
            case K::kCheck: DDX_Check(pDX, c.id, m_value[i]); break;
            case K::kList: DDX_CBIndex(pDX, c.id, m_value[i]); break;
            default:
                // Texts, day counts, amounts and codes all travel as text. An amount therefore
                // reaches m_text as the box shows it, and turning it into a number is left to the
                // code that saves it.
                DDX_Text(pDX, c.id, m_text[i]);
                // A length check must directly follow the exchange of its own control, because MFC
                // puts the focus on the control exchanged last when a check fails. A row's own
                // maxChars comes first, such as 20 for "ABN"; otherwise a code box allows one
                // character, unless it is marked N or R.
                if (c.maxChars > 0) DDV_MaxChars(pDX, m_text[i], c.maxChars);
                else if (c.kind == K::kCode && !(c.flags & (kMiscNoLimit | kMiscReadOnly))) DDV_MaxChars(pDX, m_text[i], 1);
                break;
        }
    }
}

// ---- The four pages -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMiscRates1, CMiscRatesPage)
    ON_BN_CLICKED(IDC_SPLIT_DISBURSEMENTS, OnSplitDisbursements)
END_MESSAGE_MAP()

CMiscRates1::CMiscRates1() : CMiscRatesPage(IDD, kBusinessInfo) {}

// The template creates the postage box disabled, so it is opened here only when the stored setting
// already separates the disbursements. Later changes are followed by OnSplitDisbursements.
BOOL CMiscRates1::OnInitDialog() {
    CMiscRatesPage::OnInitDialog();
    GetDlgItem(IDC_SEPARATE_PETTIES)->EnableWindow(Value("SPLITDISB") ? TRUE : FALSE);
    return TRUE;
}

void CMiscRates1::OnSplitDisbursements() {
    // Takes in the whole page first. The UpdateData(FALSE) at the end rewrites every control from
    // the members, and without this step it would put back old values over what the user has just
    // typed.
    UpdateData(TRUE);
    const bool split = Value("SPLITDISB") != 0;
    GetDlgItem(IDC_SEPARATE_PETTIES)->EnableWindow(split ? TRUE : FALSE);
    // The postage choice has meaning only while disbursements are separated, so it is cleared
    // along with them; otherwise a disabled box could stay checked and be saved that way.
    if (!split) Value("SEPPETTIES") = 0;
    UpdateData(FALSE);
}

CMiscRates2::CMiscRates2() : CMiscRatesPage(IDD, kDefaults) {}
CMiscRates3::CMiscRates3() : CMiscRatesPage(IDD, kTaxAndFees) {}
CMiscRates4::CMiscRates4() : CMiscRatesPage(IDD, kSettings) {}

// ---- CMiscRatesSheet ----------------------------------------------------------------------

CMiscRatesSheet::CMiscRatesSheet() : CNewPropertySheet("Miscellaneous") {
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    // The pages are members of the sheet and are added by address, so they live as long as it
    // does. The order of adding is the order in the navigator and matches the numbers Page takes.
    for (int n = 1; n <= 4; ++n) AddPage(&Page(n));
}

// A number outside 1 to 4 gives page 1 rather than an error, so loops over the pages must keep to
// that range.
CMiscRatesPage& CMiscRatesSheet::Page(int n) {
    switch (n) {
        case 2: return m_page2;
        case 3: return m_page3;
        case 4: return m_page4;
        default: return m_page1;
    }
}

void CMiscRatesSheet::OnApplyNow() {
    // UpdateData needs a window, and a page may not have one yet, hence the check of the handle as
    // well as of the pointer.
    if (CXTPPropertyPage* active = GetActivePage(); active && active->GetSafeHwnd()) active->UpdateData(TRUE);
    for (int n = 1; n <= 4; ++n) Page(n).SetModified(FALSE);
}
