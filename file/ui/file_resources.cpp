// The templates of the Property Details sheet: see file_resources.h. Positions are this
// program's own; ids, labels and kinds are the sheet's.
#include "file/ui/file_resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace file {

namespace {

using mfc::ui::DialogBuilder;

// A page lives inside the sheet, so it is a child window without a frame of its own; DS_CONTROL
// lets the Tab key pass between the page's controls and the sheet's.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
// The user can only pick an entry of the list, so the selection is an index or none.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Here the user may also type text that is not in the list, so code that reads such a box must
// take its text and not count on a selected index. CBS_AUTOHSCROLL lets that text run past the
// box's width.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
// The user can select and copy the text but not change it; code can still set it.
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY;

// Not(WS_VISIBLE) applies to the control added just before it, so its place in the chain matters.
// Alt Ref with its label, the address conversion button and Set File Inactive start hidden this
// way, and they stay so until code shows them. Controls with WS_DISABLED, such as the postcode and
// the business name, are seen but take no input until they are enabled.
void RegisterDetailsPage() {
    using namespace details;
    // The lists with CBS_SORT put each added entry in alphabetical place, so an entry's index
    // there says nothing about the order of adding. Settlement Type and Mode lack the style and
    // keep the order in which they are filled. The size of 430 by 300 is shared by the three pages
    // of the sheet.
    DialogBuilder(kDialogPropertyDetails, "Add New Property Details", 0, 0, 430, 300)
        .Style(kPage)
        .Font("MS Shell Dlg", 8)
        .LText("Reference #.", IDC_STATIC, 7, 9, 50, 8)
        .EditText(kReference, 60, 7, 70, 12, ES_AUTOHSCROLL)
        .LText("Alt Ref", kAltRefLabel, 140, 9, 28, 8)
        .Not(WS_VISIBLE)
        .EditText(kAltRef, 170, 7, 60, 12, ES_AUTOHSCROLL)
        .Not(WS_VISIBLE)
        .LText("Conveyancer", IDC_STATIC, 240, 9, 50, 8)
        .ComboBox(kConveyancer, 292, 7, 130, 120, kDropList | CBS_SORT)
        .GroupBox("Address", IDC_STATIC, 7, 24, 416, 76)
        .LText("Enter Unit Type and number, or leave blank and skip to Street Number", kUnitHint, 14, 34, 300, 8)
        .LText("Category", IDC_STATIC, 14, 47, 40, 8)
        .ComboBox(kUnitType, 56, 45, 80, 120, kDropDown | CBS_SORT)
        .LText("#", IDC_STATIC, 142, 47, 8, 8)
        .EditText(kUnitNumber, 152, 45, 40, 12, ES_AUTOHSCROLL)
        .LText("Street Number", IDC_STATIC, 200, 47, 50, 8)
        .EditText(kStreetNumber, 252, 45, 40, 12, ES_AUTOHSCROLL)
        .LText("Street", IDC_STATIC, 14, 64, 40, 8)
        .EditText(kStreet, 56, 62, 136, 12, ES_AUTOHSCROLL)
        .LText("Type", IDC_STATIC, 200, 64, 20, 8)
        .ComboBox(kStreetType, 222, 62, 80, 120, kDropDown | CBS_SORT)
        .LText("Suburb", IDC_STATIC, 14, 81, 40, 8)
        .ComboBox(kSuburb, 56, 79, 136, 120, kDropDown | CBS_SORT | CBS_UPPERCASE)
        .LText("Postcode", IDC_STATIC, 200, 81, 34, 8)
        .EditText(kNewPostcode, 236, 79, 36, 12, ES_AUTOHSCROLL)
        .PushButton("", kBuildAddress, 280, 78, 20, 14)
        .AutoCheckBox("Convert Address to new Format", kConvertAddress, 310, 47, 110, 10, BS_PUSHLIKE)
        .Not(WS_VISIBLE)
        .LText("Prop Addr", kAddressLabel, 7, 106, 50, 8)
        .EditText(kAddress, 60, 104, 300, 12, ES_AUTOHSCROLL)
        .EditText(kPostcode, 366, 104, 36, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_DISABLED)
        .LText("Seller Name", kSellerLabel, 7, 122, 50, 8)
        .EditText(kSeller, 60, 120, 250, 12, ES_AUTOHSCROLL)
        .LText("Settlement Type", kSettlementTypeLabel, 316, 110, 60, 8)
        .ComboBox(kSettlementType, 316, 120, 106, 80, kDropList)
        .LText("Buyer Name", kBuyerLabel, 7, 138, 50, 8)
        .EditText(kBuyer, 60, 136, 250, 12, ES_AUTOHSCROLL)
        .LText("NB: First Names not required here", kFirstNamesHint, 60, 150, 140, 8)
        .AutoCheckBox("Is First Home Buyer ?", kFirstHomeBuyer, 316, 137, 100, 10)
        .LText("File Location", IDC_STATIC, 7, 164, 50, 8)
        .ComboBox(kFileLocation, 60, 162, 120, 120, kDropDown | CBS_SORT)
        .LText("Business Name", kBusinessNameLabel, 190, 164, 54, 8, WS_DISABLED)
        .EditText(kBusinessName, 246, 162, 176, 12, ES_AUTOHSCROLL | WS_DISABLED)
        .LText("Title Held By", IDC_STATIC, 7, 180, 50, 8)
        .EditText(kTitleHeldBy, 60, 178, 250, 12, ES_AUTOHSCROLL)
        .LText("Location Name", kLocationNameLabel, 7, 196, 50, 8)
        .EditText(kLocationName, 60, 194, 150, 12, ES_AUTOHSCROLL)
        .LText("No.", kLocationNumberLabel, 216, 196, 14, 8)
        .EditText(kLocationNumber, 232, 194, 50, 12, ES_AUTOHSCROLL)
        .LText("Lot", IDC_STATIC, 290, 196, 14, 8)
        .EditText(kLot, 306, 194, 116, 12, ES_AUTOHSCROLL)
        .LText("Mode", IDC_STATIC, 7, 212, 50, 8)
        .ComboBox(kMode, 60, 210, 90, 100, kDropList)
        .LText("Number", IDC_STATIC, 156, 212, 30, 8)
        .EditText(kModeNumber, 188, 210, 60, 12, ES_AUTOHSCROLL)
        .LText("Vol/Fol #", IDC_STATIC, 256, 212, 34, 8)
        .EditText(kVolumeFolio, 292, 210, 130, 12, ES_AUTOHSCROLL)
        .AutoCheckBox("Non issue of title", kNonIssue, 60, 226, 90, 10)
        .AutoCheckBox("Order Searches", kOrderSearches, 156, 226, 80, 10)
        .AutoCheckBox("Mark File as Not Archivable", kNotArchivable, 240, 226, 120, 10)
        .LText("Development Name", kDevelopmentLabel, 7, 242, 64, 8)
        .ComboBox(kDevelopment, 74, 240, 160, 120, kDropList | CBS_SORT)
        .LText("File Opened Date", kOpenedDateLabel, 242, 242, 60, 8)
        .EditText(kOpenedDate, 304, 240, 60, 12, ES_AUTOHSCROLL)
        .LText("Buyer Password", kBuyerPasswordLabel, 7, 260, 56, 8)
        .EditText(kBuyerPassword, 66, 258, 60, 12, ES_AUTOHSCROLL)
        .LText("Seller Password", kSellerPasswordLabel, 134, 260, 56, 8)
        .EditText(kSellerPassword, 192, 258, 60, 12, ES_AUTOHSCROLL)
        .AutoCheckBox("Set File Inactive", kSetInactive, 304, 258, 90, 10)
        .Not(WS_VISIBLE)
        .LText("Buyer BPAY", kBuyerBpayLabel, 7, 276, 56, 8)
        .EditText(kBuyerBpay, 66, 274, 60, 12, kReadOnly)
        .LText("Seller BPAY", kSellerBpayLabel, 134, 276, 56, 8)
        .EditText(kSellerBpay, 192, 274, 60, 12, kReadOnly)
        .Register();
}

// The builder is a named object here, not one chain, because loops add the repeated rows. Its
// Register call has to come last, once every control has been added.
void RegisterRepsPage() {
    using namespace reps;
    DialogBuilder b(kDialogPropertyReps, "Reps and Referred", 0, 0, 430, 300);
    b.Style(kPage).Font("MS Shell Dlg", 8);
    b.LText("Rep's Reference", IDC_STATIC, 7, 9, 60, 8).EditText(kReference, 70, 7, 90, 12, ES_AUTOHSCROLL);
    b.LText("Rep Code", IDC_STATIC, 170, 9, 34, 8).EditText(kCode, 206, 7, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE);
    b.LText("Rep's Name", IDC_STATIC, 264, 9, 44, 8).EditText(kName, 310, 7, 112, 12, ES_AUTOHSCROLL);
    b.LText("of Company Code", IDC_STATIC, 7, 25, 60, 8)
        .EditText(kCompany, 70, 23, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE);
    b.LText("Company Name", IDC_STATIC, 130, 25, 54, 8).EditText(kCompanyName, 186, 23, 236, 12, kReadOnly);
    b.LText("Address", IDC_STATIC, 130, 41, 54, 8);
    // The three boxes take consecutive ids from kCompanyAddress1, 1313 to 1315, at tops 39, 54 and
    // 69. Renumbering one of them breaks this sum.
    for (int i = 0; i < 3; ++i) b.EditText(kCompanyAddress1 + i, 186, 39 + 15 * i, 236, 12, kReadOnly);
    // One entry per referrer block: the caption, the ids of code and name, the six display boxes
    // and the top from which the block's rows are measured.
    const struct {
        const char* label;
        int code, name;
        const int* boxes;
        int top;
    } referrers[] = {{"Referred By 1", kReferrer1, kReferrer1Name, kReferrer1Boxes, 90},
                     {"Referred By 2", kReferrer2, kReferrer2Name, kReferrer2Boxes, 160}};
    // With top 90 the code row is at 90 and the address rows are at 106, 121 and 136, ending at
    // 148, clear of the second block at 160. That block ends at 218, above the Comments frame at
    // 228. A further row or a larger step has to keep these gaps.
    for (const auto& r : referrers) {
        b.LText(r.label, IDC_STATIC, 7, r.top + 2, 60, 8)
            .EditText(r.code, 70, r.top, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
            .EditText(r.name, 130, r.top, 292, 12, kReadOnly);
        b.LText("Address", IDC_STATIC, 7, r.top + 18, 60, 8);
        // The ids come from the array and not from a base plus i, because a referrer's six ids do
        // not rise in display order.
        for (int i = 0; i < 3; ++i) b.EditText(r.boxes[i], 70, r.top + 16 + 15 * i, 200, 12, kReadOnly);
        const char* labels[] = {"Phone", "Mob", "Email"};
        // The labels must stay in the order of the array's last three entries. For the first
        // referrer, i = 0 pairs Phone with boxes[3], id 2352, and i = 2 pairs Email with boxes[5],
        // id 2350.
        for (int i = 0; i < 3; ++i)
            b.LText(labels[i], IDC_STATIC, 278, r.top + 18 + 15 * i, 24, 8)
                .EditText(r.boxes[3 + i], 304, r.top + 16 + 15 * i, 118, 12, kReadOnly);
    }
    // ES_WANTRETURN makes Enter start a new line in the comments; without it the key would press
    // the default button.
    b.GroupBox("Comments", IDC_STATIC, 7, 228, 416, 66)
        .EditText(kComments, 14, 240, 402, 48, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    b.Register();
}

// Rows are built as on the representatives page: a loop adds i to the first id and a fixed step to
// the first top, so the ids of each address must stay consecutive.
void RegisterBusinessPage() {
    using namespace business;
    DialogBuilder b(kDialogPropertyBusiness, "Landlord/Additional", 0, 0, 430, 300);
    b.Style(kPage).Font("MS Shell Dlg", 8);
    b.GroupBox("Landlord Details", IDC_STATIC, 7, 4, 416, 84);
    b.LText("Name", IDC_STATIC, 14, 18, 60, 8).EditText(kLandlordName, 80, 16, 250, 12, ES_AUTOHSCROLL);
    const char* landlord[] = {"Address 1", "Address 2", "Address 3"};
    // The ids are 1029 to 1031 and the tops 32, 48 and 64, so the last box ends at 76, inside the
    // frame that ends at 88.
    for (int i = 0; i < 3; ++i)
        b.LText(landlord[i], IDC_STATIC, 14, 34 + 16 * i, 60, 8)
            .EditText(kLandlordAddress1 + i, 80, 32 + 16 * i, 250, 12, ES_AUTOHSCROLL);
    b.LText("Business Reg #", IDC_STATIC, 7, 96, 60, 8).EditText(kRegNo, 80, 94, 120, 12, ES_AUTOHSCROLL);
    b.LText("Bills of Sale 1", IDC_STATIC, 210, 96, 56, 8).EditText(kBills1, 268, 94, 155, 12, ES_AUTOHSCROLL);
    b.LText("Bills of Sale 2", IDC_STATIC, 210, 112, 56, 8).EditText(kBills2, 268, 110, 155, 12, ES_AUTOHSCROLL);
    b.GroupBox("Managing Agent", IDC_STATIC, 7, 128, 416, 92);
    b.LText("Manager", IDC_STATIC, 14, 142, 60, 8)
        .EditText(kManager, 80, 140, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .EditText(kManagerName, 136, 140, 280, 12, kReadOnly);
    const char* manager[] = {"Address 1", "Address 2", "Address 3", "Address 4"};
    // The ids run from 1192 to 1195 and the tops from 156 to 201. A fifth row could not be had by
    // raising the limit: its id would be 1196, which is kBills1 on this same page, and its box
    // would end at 228, below the frame's end at 220.
    for (int i = 0; i < 4; ++i)
        b.LText(manager[i], IDC_STATIC, 14, 158 + 15 * i, 60, 8)
            .EditText(kManagerAddress1 + i, 80, 156 + 15 * i, 250, 12, ES_AUTOHSCROLL);
    // The grid and its three buttons share the frame: the grid ends at x 354 and the buttons begin
    // at 362. The grid's window class must be registered before the page is created.
    b.GroupBox("Additional Contacts", IDC_STATIC, 7, 224, 416, 72)
        .Control("", kContacts, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 14, 236, 340, 54)
        .PushButton("Add", kAdd, 362, 236, 54, 14)
        .PushButton("Edit", kEdit, 362, 254, 54, 14)
        .PushButton("Delete", kDelete, 362, 272, 54, 14);
    b.Register();
}

// No Style call is made here, unlike the pages, because this is a dialog of its own and not a
// child of the sheet. OK is the default button, so Enter in one of the single-line boxes presses
// it.
void RegisterContactDialog() {
    using namespace contact;
    DialogBuilder(kDialogAdditionalContact, "Additional", 0, 0, 250, 86)
        .Font("MS Shell Dlg", 8)
        .LText("Recipient", IDC_STATIC, 7, 9, 40, 8)
        .EditText(kRecipient, 50, 7, 193, 12, ES_AUTOHSCROLL)
        .LText("Mobile #", IDC_STATIC, 7, 25, 40, 8)
        .EditText(kMobile, 50, 23, 100, 12, ES_AUTOHSCROLL)
        .LText("Email", IDC_STATIC, 7, 41, 40, 8)
        .EditText(kEmail, 50, 39, 193, 12, ES_AUTOHSCROLL)
        .DefPushButton("OK", IDOK, 131, 65, 54, 14)
        .PushButton("Cancel", IDCANCEL, 189, 65, 54, 14)
        .Register();
}

}  // namespace

// Has to run before the sheet or the contact dialog is created, as both are built from these
// templates. InstallServices calls it first.
void RegisterResources() {
    static std::once_flag once;
    // The calls may stand in any order, since each one registers a template under its own id.
    mfc::ui::registerOnce(once, [] {
        RegisterDetailsPage();
        RegisterRepsPage();
        RegisterBusinessPage();
        RegisterContactDialog();
        xtp::registerStandardBitmaps();
    });
}

}  // namespace file
