// The template of the sellers and buyers page: see sellers_buyers.h. Positions are this
// program's own; ids, labels and kinds are the page's. Every edit starts read-only.
#include "file/ui/sellers_buyers.h"

#include "controls/resources.h"
#include "parties/ui/resources.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace file::sellers {

namespace {

using mfc::ui::DialogBuilder;

// DS_CONTROL lets the Tab key and the mnemonics move between the sheet and the page's controls,
// and WS_CHILD is needed because a property page lives inside the sheet's window.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
// ES_READONLY is only a starting state that can be switched at run time, which edit mode relies
// on. A read-only edit asks for its colours as a static control does, so colour handlers must
// expect CTLCOLOR_STATIC for these boxes.
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;
// The user may type a value that is not in the list. Because of CBS_SORT an added string lands at
// its sorted place, so use the index returned by the add, not the order of adding.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
// Nothing can be typed here, and without CBS_SORT added items keep the order in which they are
// added.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// One address period: the plain lines and the structured parts share their rows.
DialogBuilder& Address(DialogBuilder& b, const AddressIds& ids, const char* label, int y) {
    // The block reaches from y - 1 to y + 52, so the caller must leave that band free. The period
    // caption and the Home Tel label carry IDC_STATIC because they stay in both layouts; the other
    // labels have ids so that they can be hidden with their boxes.
    b.LText(label, IDC_STATIC, 7, y + 2, 50, 8)
        .AutoCheckBox("PO Box Address?", ids.poBox, 60, y, 76, 10)
        .PushButton("Update Address Format", ids.updateFormat, 140, y - 1, 90, 12)
        .Not(WS_VISIBLE);
    // The lines fall at y + 12, y + 26 and y + 40; for y = 170 that is 182, 196 and 210.
    for (int i = 0; i < 3; ++i) b.EditText(ids.lines[i], 60, y + 12 + 14 * i, 260, 12, kShown);
    // These parts overlap the first two plain lines and both sets are created visible, so the page
    // must hide one of them. Home Tel starts at x = 326, right of the plain lines' end at 320, and
    // so fits beside either layout. A combo box's height of 120 includes its dropped list.
    b.LText("Type", ids.unitTypeLabel, 60, y + 14, 18, 8)
        .ComboBox(ids.unitType, 80, y + 12, 62, 120, kDropDown)
        .LText("#", ids.unitNumberLabel, 146, y + 14, 6, 8)
        .EditText(ids.unitNumber, 154, y + 12, 24, 12, kShown)
        .LText("Num", ids.streetNumberLabel, 182, y + 14, 16, 8)
        .EditText(ids.streetNumber, 200, y + 12, 28, 12, kShown)
        .LText("Street", ids.streetLabel, 232, y + 14, 22, 8)
        .EditText(ids.streetName, 256, y + 12, 110, 12, kShown)
        .ComboBox(ids.streetType, 370, y + 12, 70, 120, kDropDown)
        .LText("Suburb", ids.suburbLabel, 60, y + 28, 26, 8)
        .ComboBox(ids.suburb, 88, y + 26, 110, 120, kDropDown | CBS_UPPERCASE)
        .LText("State", ids.stateLabel, 202, y + 28, 20, 8)
        .EditText(ids.state, 224, y + 26, 30, 12, kShown | ES_UPPERCASE)
        .LText("Country", ids.countryLabel, 258, y + 28, 28, 8)
        .EditText(ids.country, 288, y + 26, 70, 12, kShown | ES_UPPERCASE)
        .LText("Postcode", ids.postcodeLabel, 362, y + 28, 32, 8)
        .EditText(ids.postcode, 396, y + 26, 30, 12, kShown)
        .LText("Home Tel", IDC_STATIC, 326, y + 42, 34, 8)
        .EditText(ids.telHome, 362, y + 40, 80, 12, kShown);
    return b;
}

// Both pages of the sheet use this one template, so wording that differs between sellers and
// buyers has to be set at run time. The order of adding is also the tab order.
void RegisterPartiesPage() {
    DialogBuilder b(kDialogParties, "View Buyers", 0, 0, 452, 372);
    b.Style(kPage)
        .Font("MS Shell Dlg", 8)
        .Control("", kList, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 438, 70)
        .PushButton("Edit", kEdit, 7, 80, 60, 14)
        .PushButton("&Add/Search", kAddSearch, 71, 80, 70, 14)
        .PushButton("D&elete", kDelete, 145, 80, 60, 14)
        .PushButton("Sa&ve CSV", kSaveCsv, 209, 80, 64, 14)
        .PushButton("&Up", kUp, 300, 80, 30, 14)
        .Not(WS_VISIBLE)
        .PushButton("Do&wn", kDown, 334, 80, 30, 14)
        .Not(WS_VISIBLE)
        .PushButton("Edit Client Details", kEditClient, 368, 80, 77, 14)
        .Not(WS_VISIBLE)
        .LText("Is Company", IDC_STATIC, 7, 102, 40, 8)
        .AutoCheckBox("", kIsCompany, 48, 101, 10, 10)
        .LText("Type", kTypeLabel, 62, 102, 18, 8)
        .ComboBox(kCompanyType, 82, 100, 90, 80, kDropList)
        .LText("A.C.N.", kAcnLabel, 178, 102, 24, 8)
        .EditText(kAcn, 204, 100, 80, 12, kShown)
        .LText("A.B.N.", kAbnLabel, 290, 102, 24, 8)
        .EditText(kAbn, 316, 100, 90, 12, kShown)
        .LText("Company Name", kNameLabel, 7, 118, 52, 18)
        .EditText(kName, 60, 116, 260, 20, kShown | ES_MULTILINE)
        .AutoCheckBox("Capacity", kCapacityCheck, 326, 116, 44, 10)
        .EditText(kCapacity, 372, 116, 73, 12, kShown)
        .LText("Dear Greeting", IDC_STATIC, 7, 142, 52, 8)
        .EditText(kGreeting, 60, 140, 150, 12, kShown)
        .AutoCheckBox("Main Seller?", kMain, 220, 141, 56, 10, WS_DISABLED)
        .LText("Num", IDC_STATIC, 290, 142, 16, 8)
        .EditText(kOrder, 308, 140, 24, 12, kShown | ES_NUMBER)
        .LText("Postal Name", IDC_STATIC, 7, 156, 52, 8)
        .EditText(kPostalName, 60, 154, 260, 12, kShown);
    // With y = 170 the block ends at 222, just above the telephone row at 226.
    Address(b, kPrior, "Address Prior", 170);
    b.LText("Business Tel", IDC_STATIC, 7, 228, 48, 8)
        .EditText(kTelBusiness, 60, 226, 80, 12, kShown)
        .LText("Fax Number", IDC_STATIC, 146, 228, 44, 8)
        .EditText(kFax, 190, 226, 70, 12, kShown)
        .LText("Mobile", IDC_STATIC, 266, 228, 24, 8)
        .EditText(kMobile, 292, 226, 70, 12, kShown)
        .LText("Pager", IDC_STATIC, 366, 228, 22, 8)
        .EditText(kPager, 388, 226, 57, 12, kShown)
        .LText("e-Mail", IDC_STATIC, 7, 242, 48, 8)
        .EditText(kEmail, 60, 240, 200, 12, kShown)
        .PushButton("Use Prior Address", kUsePrior, 266, 240, 80, 12)
        .Not(WS_VISIBLE)
        .PushButton("Use Property Address", kUseProperty, 350, 240, 95, 12)
        .Not(WS_VISIBLE);
    // With y = 256 the block starts at 255, below the copy buttons that end at 252, and ends at
    // 308, above the notes at 314.
    Address(b, kAfter, "Address After", 256);
    b.LText("Notes", IDC_STATIC, 7, 316, 48, 8)
        .EditText(kNotes1, 60, 314, 260, 12, kShown)
        .EditText(kNotes2, 60, 328, 260, 12, kShown)
        .LText("On Title As", kTitleLabel, 7, 346, 48, 8)
        .ComboBox(kTitleType, 60, 344, 170, 80, kDropList)
        .PushButton("", kHidden1, 430, 344, 8, 8)
        .Not(WS_VISIBLE)
        .PushButton("", kHidden2, 440, 344, 8, 8)
        .Not(WS_VISIBLE)
        .Register();
}

}  // namespace

// Must run before the sheet is opened, since the pages are created from the template registered
// here. The static flag outlives the call, so each opening of the sheet may call it again.
void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        parties::RegisterResources();
        RegisterPartiesPage();
    });
}

}  // namespace file::sellers
