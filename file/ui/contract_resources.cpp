// The templates of the Contract Details pages: see contract_sheet.h.
#include "file/ui/contract_sheet.h"

#include "controls/resources.h"
#include "parties/ui/resources.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace contract {

namespace {

using mfc::ui::DialogBuilder;

// WS_CHILD is needed because the page is a window inside the sheet, and DS_CONTROL lets the Tab
// key move between the page's controls and those of the sheet around it.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
// CBS_DROPDOWNLIST restricts the user to the listed entries. CBS_SORT is left out on purpose of
// use: the record stores an entry's index, and sorting would break the match between that index
// and the order in which OnInitDialog adds the texts.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// For values the program works out or looks up, such as the three calculated prices and the
// authority's name and address. A read-only edit still lets the user select and copy its text,
// which a disabled one does not.
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL;

// Labels the page changes at run time have their own ids: possession and adjustment are renamed,
// goodwill, stock and plant are enabled or disabled, and the weekday label starts empty for
// ShowWeekday to fill. The others can share IDC_STATIC because no code looks them up.
void RegisterContractPage() {
    // The order of the controls matters as well as their positions, since Tab follows it: from
    // Actual Settlement it goes to the cancel reason and then to the cancel date, and
    // OnCancelReasonKillFocus is written for that path. A double ampersand in a caption shows as
    // one. The retention caption is a starting text that OnInitDialog replaces according to the
    // office's wording.
    DialogBuilder(kDialogContractPage, "Edit Contract Details", 0, 0, 361, 262)
        .Style(kPage)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Offer && Acceptance Contract Dates && Amounts", IDC_STATIC, 7, 3, 347, 203)
        .LText("E.A.S Number", IDC_STATIC, 14, 16, 62, 8)
        .EditText(kIdcEasNumber, 80, 14, 70, 12, ES_AUTOHSCROLL)
        .LText("(Used for Searching)", IDC_STATIC, 80, 27, 80, 8)
        .LText("Contract Date", IDC_STATIC, 14, 40, 62, 8)
        .EditText(kIdcContractDate, 80, 38, 56, 12, ES_AUTOHSCROLL)
        .LText("Possession Date", kIdcPossessionLabel, 14, 54, 62, 8)
        .EditText(kIdcPossessionDate, 80, 52, 56, 12, ES_AUTOHSCROLL)
        .LText("Settlement Date", IDC_STATIC, 14, 68, 62, 8)
        .EditText(kIdcSettlementDate, 80, 66, 56, 12, ES_AUTOHSCROLL)
        .LText("", kIdcWeekday, 80, 80, 100, 8)
        .LText("Adjustment Date", kIdcAdjustmentLabel, 14, 94, 62, 8)
        .EditText(kIdcAdjustmentDate, 80, 92, 56, 12, ES_AUTOHSCROLL)
        .LText("Actual Settlement", IDC_STATIC, 14, 108, 62, 8)
        .EditText(kIdcActualSettlement, 80, 106, 56, 12, ES_AUTOHSCROLL)
        .LText("Cancel Info.", IDC_STATIC, 14, 124, 62, 8)
        .ComboBox(kIdcCancelReason, 80, 122, 108, 120, kList)
        .EditText(kIdcCancelDate, 192, 122, 56, 12, ES_AUTOHSCROLL)
        .LText("Sale Price", IDC_STATIC, 196, 16, 54, 8)
        .EditText(kIdcSalePrice, 254, 14, 70, 12, kAmount)
        .EditText(kIdcSaleTaxCode, 328, 14, 16, 12, ES_UPPERCASE)
        .LText("GST", IDC_STATIC, 196, 30, 54, 8)
        .EditText(kIdcSaleGst, 254, 28, 70, 12, kAmount)
        .LText("GST can be edited after calc", IDC_STATIC, 254, 41, 96, 8)
        .LText("GoodWill", kIdcGoodwillLabel, 196, 54, 54, 8)
        .EditText(kIdcGoodwill, 254, 52, 70, 12, kAmount)
        .LText("Stock", kIdcStockLabel, 196, 68, 54, 8)
        .EditText(kIdcStock, 254, 66, 70, 12, kAmount)
        .LText("Plant/Equipment", kIdcPlantLabel, 196, 82, 56, 8)
        .EditText(kIdcPlant, 254, 80, 70, 12, kAmount)
        .LText("Chattels", IDC_STATIC, 196, 96, 54, 8)
        .EditText(kIdcChattels, 254, 94, 70, 12, kAmount)
        .AutoCheckBox("Do not include GST in sale Price even though it was on contract", kIdcNoGstInPrice, 14, 138,
                      330, 10)
        .LText("Sale Price used for Calculation of Settlement Fees", IDC_STATIC, 14, 152, 236, 8)
        .EditText(kIdcFeesPrice, 254, 150, 70, 12, kAmount | kShown)
        .LText("Sale Price used for Calculation of Stamp Duty, etc", IDC_STATIC, 14, 165, 236, 8)
        .EditText(kIdcStampDutyPrice, 254, 163, 70, 12, kAmount | kShown)
        .LText("Sale Price used for Settlement Statements etc", IDC_STATIC, 14, 178, 236, 8)
        .EditText(kIdcStatementsPrice, 254, 176, 70, 12, kAmount | kShown)
        .LText("Init Deposit", IDC_STATIC, 14, 194, 42, 8)
        .EditText(kIdcInitialDeposit, 58, 192, 56, 12, kAmount)
        .LText("Full Deposit", IDC_STATIC, 120, 194, 42, 8)
        .EditText(kIdcFullDeposit, 164, 192, 56, 12, kAmount)
        .LText("Deposit Due By", IDC_STATIC, 226, 194, 58, 8)
        .EditText(kIdcDepositDueDate, 286, 192, 50, 12, ES_AUTOHSCROLL)
        .AutoCheckBox("Deposit Paid In Full", kIdcDepositPaid, 254, 110, 96, 10)
        .GroupBox("Settlement File Options", IDC_STATIC, 7, 207, 347, 54)
        .AutoCheckBox("Ask for Retention for Cost && Disbursements for this file only", kIdcAskRetention, 14, 216,
                      330, 10)
        .AutoCheckBox("Land Tax to be paid by Seller only (ie. no adjustment required)", kIdcLandTaxBySeller, 14,
                      227, 330, 10)
        .AutoCheckBox("Is property located outside Metropolitan Area ? (for Land Tax)", kIdcOutsideMetro, 14, 238,
                      330, 10)
        .AutoCheckBox("Is property located above 26th Parallel ? (for Stamp Duty)", kIdcAbove26th, 14, 249, 330,
                      10)
        .Register();
}

// The two authority codes are the only text typed in the lower group. The read-only boxes beside
// them are filled by the page from the authority table, so a new one here also needs an exchange
// line and a lookup in CSalesDetailsPage5.
void RegisterAdditionalPage() {
    // The two code boxes carry ES_UPPERCASE, so letters typed as bwb reach the table lookup as
    // BWB. The usage and termite lists are empty in the template, and the page adds their entries
    // before its first data exchange. The height given for a combo box includes its opened list,
    // hence 140 for a control that looks one line high.
    DialogBuilder(kDialogAdditionalPage, "Additional", 0, 0, 361, 262)
        .Style(kPage)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Property Usage and Ownership/Occupier Details", IDC_STATIC, 7, 3, 347, 62)
        .LText("Property Usage", IDC_STATIC, 14, 17, 72, 8)
        .ComboBox(kIdcUsage, 90, 15, 170, 140, kList)
        .AutoCheckBox("Ask for Tax Invoice", kIdcAskTaxInvoice, 266, 16, 84, 10)
        .LText("Owner (30 June)", IDC_STATIC, 14, 33, 72, 8)
        .EditText(kIdcOwner30June, 90, 31, 170, 12, ES_AUTOHSCROLL)
        .AutoCheckBox("Owner Occupy?", kIdcOwnerOccupies, 266, 32, 84, 10)
        .AutoCheckBox("Buyer to Occupy", kIdcBuyerOccupies, 90, 48, 80, 10)
        .GroupBox("Termite Clearance Certificate Details", IDC_STATIC, 7, 68, 347, 32)
        .LText("Termite Clearance Cert.", IDC_STATIC, 14, 83, 80, 8)
        .ComboBox(kIdcTermite, 100, 81, 110, 60, kList)
        .LText("If required, arrange by Vend. or Purch.", IDC_STATIC, 216, 83, 134, 8)
        .GroupBox("Local Authority && Water Boards Details", IDC_STATIC, 7, 104, 347, 152)
        .LText("Local Authority", IDC_STATIC, 14, 120, 72, 8)
        .EditText(kIdcLocalAuthority, 90, 118, 44, 12, ES_UPPERCASE | ES_AUTOHSCROLL)
        .LText("Authority Name", IDC_STATIC, 14, 136, 72, 8)
        .EditText(kIdcAuthorityName, 90, 134, 256, 12, kShown)
        .LText("Postal Address", IDC_STATIC, 14, 152, 72, 8)
        .EditText(kIdcAuthorityAddress1, 90, 150, 256, 12, kShown)
        .EditText(kIdcAuthorityAddress2, 90, 164, 256, 12, kShown)
        .EditText(kIdcAuthorityAddress3, 90, 178, 256, 12, kShown)
        .LText("Phone Number", IDC_STATIC, 14, 196, 72, 8)
        .EditText(kIdcAuthorityPhone, 90, 194, 100, 12, kShown)
        .LText("Fax", IDC_STATIC, 200, 196, 20, 8)
        .EditText(kIdcAuthorityFax, 222, 194, 100, 12, kShown)
        .LText("Water Authority", IDC_STATIC, 14, 216, 72, 8)
        .EditText(kIdcWaterAuthority, 90, 214, 44, 12, ES_UPPERCASE | ES_AUTOHSCROLL)
        .LText("(for Busselton use BWB)", IDC_STATIC, 140, 216, 100, 8)
        .LText("(or for Aqwest use AQB)", IDC_STATIC, 244, 216, 100, 8)
        .EditText(kIdcWaterName, 90, 232, 256, 12, kShown)
        .Register();
}

}  // namespace

// Each page's constructor calls this through a comma expression while it is still preparing the
// argument for its base class, so the templates are registered before any page asks for one by id.
void RegisterResources() {
    static std::once_flag once;
    // The flag is static, so the eight pages of a sheet, and later sheets, share one registration
    // and the further calls do nothing.
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        parties::RegisterResources();
        RegisterContractPage();
        RegisterAdditionalPage();
        RegisterFinancePages();
    });
}

}  // namespace contract
