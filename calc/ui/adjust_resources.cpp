// The templates of the adjustment dialogs: land tax (146) and shire rates (148).
#include "calc/ui/adjust_land_tax.h"
#include "calc/ui/adjust_shire_rates.h"

#include "controls/resources.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace calc {

namespace {

using mfc::ui::DialogBuilder;

// Builds the two adjustment dialogs as templates in code and registers them under their ids, so no
// resource script is needed for them. Both dialog constructors call RegisterAdjustmentResources in
// a comma expression ahead of the template id, which ensures the template exists before the base
// class is given its id. Boxes that depend on the file start in their most restricted form,
// read-only, hidden or without a tab stop, and each dialog's Protect opens what applies.
constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;
// Read-only rather than disabled, so the figures can still be selected and copied, and
// MakeEditable can open a box later.
constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kCode = ES_UPPERCASE | ES_AUTOHSCROLL;
// The two columns of the apportionment.
constexpr int kSeller = 150, kBuyer = 228, kBox = 72, kRow = 12;

// The offset of 2 centres the 8-unit label on the 12-unit box of its row: for y 8 the box covers 8
// to 20 and the label 10 to 18.
void Line(DialogBuilder& b, LPCTSTR label, int y) { b.LText(label, IDC_STATIC, 10, y + 2, 136, 8); }

void RegisterLandTax() {
    using namespace land_tax;
    DialogBuilder b(kDialogLandTax, "Land Tax", 0, 0, 316, 330);
    b.Style(kDialog).Font("MS Shell Dlg", 8);
    Line(b, "Taxable Value", 8);
    b.EditText(kTaxableValue, kSeller, 8, kBox, kRow, kAmount);
    // A doubled ampersand shows as one; a single one would turn the next character into an
    // underlined access key.
    Line(b, "Taxable Area (Prior && After) sq m", 24);
    b.EditText(kAreaBefore, kSeller, 24, kBox, kRow, kAmount).EditText(kAreaAfter, kBuyer, 24, kBox, kRow, kAmount);
    Line(b, "Land Tax && M.R.I. Tax", 40);
    b.EditText(kLandTax, kSeller, 40, kBox, kRow, kAmount).EditText(kMrit, kBuyer, 40, kBox, kRow, kShown);
    // The label has its own id, unlike the other row labels, because Protect has to find it to
    // show it together with its box.
    b.LText("Current Tax", kCurrentTaxLabel, 10, 58, 136, 8).Not(WS_VISIBLE);
    b.EditText(kCurrentTax, kSeller, 56, kBox, kRow, kShown).Not(WS_VISIBLE | WS_TABSTOP);
    Line(b, "Enquiry Fee", 72);
    // Fee, code and GST share a row. The code takes 228 to 244 and the GST box 248 to 300, so it
    // ends flush with the buyer's column.
    b.EditText(kEnquiryFee, kSeller, 72, kBox, kRow, kAmount)
        .EditText(kEnquiryCode, kBuyer, 72, 16, kRow, kCode)
        .EditText(kEnquiryGst, kBuyer + 20, 72, kBox - 20, kRow, kShown);
    Line(b, "Arrears", 88);
    b.EditText(kArrears, kSeller, 88, kBox, kRow, kAmount);
    Line(b, "Amount Due", 104);
    b.EditText(kAmountDue, kSeller, 104, kBox, kRow, kAmount);
    b.AutoCheckBox("Credit Buyer Seller's Share", kCredit, 10, 122, 136, 10)
        .AutoCheckBox("Buyer's Agent to Pay", kAgentToPay, kSeller, 122, 150, 10)
        .AutoCheckBox("Hand over cheque at Settlement", kHandOverCheque, 10, 136, 160, 10);
    b.LText("Adjusted as at", kAdjustedAsAt, 10, 158, 136, 8)
        .CText("Seller", IDC_STATIC, kSeller, 158, kBox, 8)
        .CText("Buyer", IDC_STATIC, kBuyer, 158, kBox, 8);
    Line(b, "Money Held in Trust", 170);
    // The ticks start outside the tab order; Protect adds the tick of a side that is acted for and
    // disables the other.
    b.AutoCheckBox("", kSellerHeld, kSeller + 32, 171, 10, 10).Not(WS_TABSTOP);
    b.AutoCheckBox("", kBuyerHeld, kBuyer + 32, 171, 10, 10).Not(WS_TABSTOP);
    Line(b, "Amount Held in Trust", 186);
    b.EditText(kSellerHeldAmount, kSeller, 186, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerHeldAmount, kBuyer, 186, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kSellerDays, kSeller, 202, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerDays, kBuyer, 202, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Divided Current Rates", 218);
    b.EditText(kSellerShare, kSeller, 218, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerShare, kBuyer, 218, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Multi-Ownership difference", 234);
    b.EditText(kDifference, kSeller, 234, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Arears", 250);
    b.EditText(kArrearsShown, kSeller, 250, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Less Already Paid", 266);
    b.EditText(kPaid, kSeller, 266, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Balance Due", 282);
    b.EditText(kSellerBalance, kSeller, 282, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerBalance, kBuyer, 282, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.PushButton("Reset", kReset, 10, 306, 60, 16)
        .DefPushButton("OK", IDOK, 176, 306, 60, 16)
        .PushButton("Cancel", IDCANCEL, 242, 306, 60, 16);
    // Comes last, since the template has to hold all its controls when it is registered.
    b.Register();
}

void RegisterShireRates() {
    using namespace shire_rates;
    // Wider than the land tax dialog because the Charge tick stands to the right of the buyer's
    // column, from 306 to 346.
    DialogBuilder b(kDialogShireRates, "Shire Rates", 0, 0, 350, 378);
    b.Style(kDialog).Font("MS Shell Dlg", 8);
    Line(b, "Enquiry Fee", 8);
    b.EditText(kEnquiryFee, kSeller, 8, kBox, kRow, kAmount)
        .EditText(kEnquiryCode, kBuyer, 8, 16, kRow, kCode)
        .EditText(kEnquiryGst, kBuyer + 20, 8, kBox - 20, kRow, kShown);
    Line(b, "Orders && Requisitions Amount", 24);
    b.EditText(kRequisitionFee, kSeller, 24, kBox, kRow, kAmount)
        .EditText(kRequisitionCode, kBuyer, 24, 16, kRow, kCode)
        .EditText(kRequisitionGst, kBuyer + 20, 24, kBox - 20, kRow, kShown)
        .AutoCheckBox("Charge", kCharge, kBuyer + 78, 25, 40, 10);
    Line(b, "Rate Increase", 40);
    // Without ES_AUTOHSCROLL the box accepts no more digits than fit its width, which keeps the
    // percentage short.
    b.EditText(kIncrease, kSeller, 40, 30, kRow, ES_RIGHT).LText("%", IDC_STATIC, kSeller + 34, 42, 10, 8);
    Line(b, "Interim Yearly, Date", 56);
    b.EditText(kInterimDate, kSeller, 56, kBox - 16, kRow, ES_AUTOHSCROLL)
        .AutoCheckBox("", kInterimYearly, kSeller + kBox - 12, 57, 10, 10)
        .LText("Amount", IDC_STATIC, kBuyer - 2, 58, 30, 8)
        .EditText(kInterimAmount, kBuyer + 28, 56, kBox - 28, kRow, kAmount);
    const struct {
        LPCTSTR label;
        int id;
    } rows[] = {{"General", kGeneral}, {"Rubbish", kRubbish}, {"Arrears", kArrears},
                {"Penalty", kPenalty}, {"Amount Due", kAmountDue}};
    // The five rows land at 72, 88, 104, 120 and 136, and the ticks below start at a fixed 154.
    // Another row here means moving everything beneath it down.
    int y = 72;
    for (const auto& r : rows) {
        Line(b, r.label, y);
        b.EditText(r.id, kSeller, y, kBox, kRow, kAmount);
        y += 16;
    }
    b.AutoCheckBox("Credit Buyer Seller's Share", kCredit, 10, 154, 136, 10)
        .AutoCheckBox("Buyer's Agent to Pay", kAgentToPay, kSeller, 154, 150, 10);
    b.CText("Seller", IDC_STATIC, kSeller, 170, kBox, 8).CText("Buyer", IDC_STATIC, kBuyer, 170, kBox, 8);
    Line(b, "Money Held in Trust", 182);
    b.AutoCheckBox("", kSellerHeld, kSeller + 32, 183, 10, 10).Not(WS_TABSTOP);
    b.AutoCheckBox("", kBuyerHeld, kBuyer + 32, 183, 10, 10).Not(WS_TABSTOP);
    Line(b, "Amount Held in Trust", 198);
    b.EditText(kSellerHeldAmount, kSeller, 198, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerHeldAmount, kBuyer, 198, kBox, kRow, kShown).Not(WS_TABSTOP);
    // Two labels with separate ids, one for the interim days and one for the yearly days;
    // ShowValues writes the same dated text into both.
    b.LText("Adjusted as at", kAdjustedAsAt1, 10, 216, 136, 8);
    b.EditText(kSellerInterimDays, kSeller, 214, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerInterimDays, kBuyer, 214, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Divided Previous Rates", 230);
    b.EditText(kSellerPrevious, kSeller, 230, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerPrevious, kBuyer, 230, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.LText("Adjusted as at", kAdjustedAsAt2, 10, 248, 136, 8);
    b.EditText(kSellerDays, kSeller, 246, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerDays, kBuyer, 246, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Divided Current Rates", 262);
    b.EditText(kSellerCurrent, kSeller, 262, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerCurrent, kBuyer, 262, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Arears", 278);
    b.EditText(kArrearsShown, kSeller, 278, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Add Penalty Interest", 294);
    b.EditText(kPenaltyShown, kSeller, 294, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Less Already Paid", 310);
    b.EditText(kPaid, kSeller, 310, kBox, kRow, kShown).Not(WS_TABSTOP);
    Line(b, "Balance Due", 326);
    b.EditText(kSellerBalance, kSeller, 326, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.EditText(kBuyerBalance, kBuyer, 326, kBox, kRow, kShown).Not(WS_TABSTOP);
    b.PushButton("Reset", kReset, 10, 354, 60, 16)
        .DefPushButton("OK", IDOK, 210, 354, 60, 16)
        .PushButton("Cancel", IDCANCEL, 276, 354, 60, 16);
    b.Register();
}

}  // namespace

// Called each time either dialog is constructed. The static flag is shared by those calls, so the
// registration runs once and covers both templates, whichever dialog opens first.
void RegisterAdjustmentResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterLandTax();
        RegisterShireRates();
    });
}

}  // namespace calc
