// The templates of the title register's dialogs: see title_register_ui.h. Positions are this
// program's own; ids, labels and kinds are the dialogs'.
#include "file/ui/title_register_ui.h"

#include "controls/resources.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace file::titles {

namespace {

using mfc::ui::DialogBuilder;

// Unlike a disabled box, a read-only one with a tab stop can still take the focus, so long text
// can be scrolled and copied.
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
// Only listed values can be chosen, and they keep the order in which they are added.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// WS_GROUP on the first radio button opens the group, so choosing one button clears the others; a
// button added before it would fall outside. The print choice starts hidden, with its row kept
// free inside the group box.
void RegisterOptions() {
    DialogBuilder(kDialogOptions, "Title Register", 0, 0, 200, 96)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Title Type", IDC_STATIC, 7, 7, 186, 58)
        .AutoRadioButton("Title Received Prior Settlement", kChoicePrior, 16, 20, 160, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Title Sent for Lodgement", kChoiceLodgement, 16, 34, 160, 10)
        .AutoRadioButton("Title Print", kChoicePrint, 16, 48, 160, 10)
        .Not(WS_VISIBLE)
        .DefPushButton("OK", IDOK, 86, 74, 50, 16)
        .PushButton("Cancel", IDCANCEL, 143, 74, 50, 16)
        .Register();
}

// The boxes both line dialogs share, the file's particulars first.
DialogBuilder& Particulars(DialogBuilder& b) {
    // Rows step by 16 from 7 to 103 and the last box ends at 115, so callers place their own rows
    // from 123 down. The font is set here for both dialogs. Mode is disabled because a combo box
    // has no read-only style. Being added first, the reference box takes the initial focus unless
    // the dialog moves it.
    return b.Font("MS Shell Dlg", 8)
        .LText("Reference #", IDC_STATIC, 7, 9, 60, 8)
        .EditText(kReference, 72, 7, 70, 12, kShown | ES_UPPERCASE)
        .LText("Property Addr", IDC_STATIC, 7, 25, 60, 8)
        .EditText(kAddress, 72, 23, 250, 12, kShown)
        .LText("Seller Name", IDC_STATIC, 7, 41, 60, 8)
        .EditText(kSeller, 72, 39, 250, 12, kShown)
        .LText("Buyer Name", IDC_STATIC, 7, 57, 60, 8)
        .EditText(kBuyer, 72, 55, 250, 12, kShown)
        .LText("Location Name", IDC_STATIC, 7, 73, 60, 8)
        .EditText(kLocation, 72, 71, 150, 12, kShown)
        .LText("No.", IDC_STATIC, 228, 73, 14, 8)
        .EditText(kLocationNo, 244, 71, 78, 12, kShown)
        .LText("Lot", IDC_STATIC, 7, 89, 60, 8)
        .EditText(kLot, 72, 87, 60, 12, kShown)
        .LText("Mode", IDC_STATIC, 140, 89, 22, 8)
        .ComboBox(kMode, 164, 87, 80, 100, kList | WS_DISABLED)
        .LText("Number", IDC_STATIC, 250, 89, 28, 8)
        .EditText(kNumber, 280, 87, 42, 12, kShown)
        .LText("Vol/Fol #", IDC_STATIC, 7, 105, 60, 8)
        .EditText(kVolFol, 72, 103, 150, 12, kShown);
}

// Five boxes at steps of 16 fill 76 units from top: 139 gives 139 to 215, and 173 gives 173 to
// 249. Both dialogs use the same ids for them, which works because an id need only be unique
// within its own dialog.
DialogBuilder& AddressAndNotes(DialogBuilder& b, int top) {
    return b.LText("Address Line 1", IDC_STATIC, 7, top + 2, 60, 8)
        .EditText(kAdd1, 72, top, 250, 12, kEdit)
        .LText("Address Line 2", IDC_STATIC, 7, top + 18, 60, 8)
        .EditText(kAdd2, 72, top + 16, 250, 12, kEdit)
        .LText("Address Line 3", IDC_STATIC, 7, top + 34, 60, 8)
        .EditText(kAdd3, 72, top + 32, 250, 12, kEdit)
        .LText("Notes", IDC_STATIC, 7, top + 50, 60, 8)
        .EditText(kLine1, 72, top + 48, 250, 12, kEdit)
        .EditText(kLine2, 72, top + 64, 250, 12, kEdit);
}

void RegisterPriorToSettlement() {
    DialogBuilder b(kDialogPriorToSettlement, "Title Received Prior Settlement", 0, 0, 330, 262);
    Particulars(b)
        .LText("Received From", IDC_STATIC, 7, 125, 60, 8)
        .EditText(kReceivedFrom, 72, 123, 250, 12, kEdit);
    // The boxes end at 215, which leaves the row at 221 free for the dates.
    AddressAndNotes(b, 139)
        .LText("Received from Seller", IDC_STATIC, 7, 223, 72, 8)
        .EditText(kDateReceivedSeller, 82, 221, 60, 12, kEdit)
        .LText("Sent To Settlement", IDC_STATIC, 160, 223, 68, 8)
        .EditText(kDateSent, 230, 221, 60, 12, kEdit)
        .DefPushButton("OK", IDOK, 216, 242, 50, 16)
        .PushButton("Cancel", IDCANCEL, 272, 242, 50, 16)
        .Register();
}

// Two more rows above the address push everything from there down by 34 units compared with the
// settlement dialog: the address from 139 to 173, the buttons from 242 to 276 and the height from
// 262 to 296. A row added here needs the same shift throughout.
void RegisterLodgement() {
    DialogBuilder b(kDialogLodgement, "Title Sent for Lodgement", 0, 0, 330, 296);
    Particulars(b)
        .LText("Dealing Numbers", IDC_STATIC, 7, 125, 60, 8)
        .EditText(kDealing1, 72, 123, 100, 12, kEdit)
        .LText("to", IDC_STATIC, 178, 125, 10, 8)
        .EditText(kDealing2, 192, 123, 100, 12, kEdit)
        .LText("Lodged at LTO", IDC_STATIC, 7, 141, 60, 8)
        .EditText(kDateLodged, 72, 139, 60, 12, kEdit)
        .LText("Received from LTO", IDC_STATIC, 150, 141, 68, 8)
        .EditText(kDateReceivedLto, 222, 139, 60, 12, kEdit)
        .LText("Postal Name", IDC_STATIC, 7, 159, 60, 8)
        .EditText(kPostalName, 72, 157, 250, 12, kEdit);
    // kDateSent is the date sent to the client here, but the date sent to settlement in the other
    // line dialog, so code shared by the two must not treat them as one meaning.
    AddressAndNotes(b, 173)
        .LText("Sent to Client", IDC_STATIC, 7, 257, 60, 8)
        .EditText(kDateSent, 72, 255, 60, 12, kEdit)
        .DefPushButton("OK", IDOK, 216, 276, 50, 16)
        .PushButton("Cancel", IDCANCEL, 272, 276, 50, 16)
        .Register();
}

// The search label must stay directly before its combo box, because Alt+S on a label moves the
// focus to the next control. The mnemonics S, V, E, A, P and D are all different; keep a new one
// distinct. Delete starts both disabled and hidden, so it needs enabling as well as showing. Close
// carries IDCANCEL and therefore shares its handling with Esc.
void RegisterList() {
    DialogBuilder(kDialogList, "View Title Register", 0, 0, 560, 260)
        .Font("MS Shell Dlg", 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 546, 218)
        .LText("&Search", kSearchLabel, 7, 238, 30, 8)
        .ComboBox(kSearch, 38, 236, 90, 150, kList)
        .PushButton("Find", kFind, 132, 234, 50, 16)
        .PushButton("Sa&ve CSV", kSaveCsv, 188, 234, 56, 16)
        .PushButton("D&elete", kDelete, 250, 234, 50, 16, WS_DISABLED)
        .Not(WS_VISIBLE)
        .PushButton("&Add", kAdd, 306, 234, 50, 16)
        .PushButton("&Print", kPrint, 362, 234, 50, 16)
        .PushButton("&Display", kDisplay, 418, 234, 50, 16)
        .PushButton("Close", IDCANCEL, 503, 234, 50, 16)
        .Register();
}

}  // namespace

// Must run before any of the four dialogs is created, since each is looked up by its template id.
// The static flag lets every entry point call this without registering the templates twice.
void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterOptions();
        RegisterPriorToSettlement();
        RegisterLodgement();
        RegisterList();
        xtp::registerStandardBitmaps();
    });
}

}  // namespace file::titles
