// The library's dialog templates and button bitmaps, registered in its own module.
#include "messaging/smsdialog/resource.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"

namespace smsdialog {
namespace {

// Runs when the function registered by RegisterResources below is called; the numbers used here
// are those of resource.h, which the dialogs' data exchange and bitmap calls use too.
void registerAll() {
    using mfc::ui::DialogBuilder;
    // ES_WANTRETURN makes Enter start a new line in the message; without it Enter would press
    // Send, the default button. CBS_SORT reorders the predefined texts, so a position in the list
    // is no index into the array they came from. The combo box's height of 120 covers its dropped
    // list as well.
    DialogBuilder(kIddSendMessage, "Send Message", 0, 0, 505, 335)
        .Font("MS Shell Dlg", 8)
        .Control("", kIdcGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 491, 178)
        .PushButton("Add Recipient", kIdcAddRecipient, 420, 189, 78, 16)
        .GroupBox("Message", kIdcMessageGroup, 7, 209, 491, 119)
        .LText("Predefined", kIdcPredefinedLabel, 15, 225, 40, 8)
        .ComboBox(kIdcPredefined, 58, 223, 300, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .PushButton("Select", kIdcSelect, 362, 221, 56, 16)
        .EditText(kIdcMessage, 15, 242, 403, 64,
                  ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP)
        .AutoCheckBox("Display Address", kIdcDisplayAddress, 15, 312, 80, 10)
        .LText("Chars: 0", kIdcChars, 348, 313, 70, 8)
        .DefPushButton("Send", IDOK, 426, 242, 64, 18)
        .PushButton("Cancel", IDCANCEL, 426, 264, 64, 18)
        .Register();

    // The fields take free text with no check of their own; blank ones are dealt with when the
    // grid's rows are made. The labels share IDC_STATIC because no code addresses them.
    DialogBuilder(kIddAdditional, "Additional", 0, 0, 310, 84)
        .Font("MS Shell Dlg", 8)
        .LText("Recipient", IDC_STATIC, 7, 10, 40, 8)
        .EditText(kIdcRecipient, 50, 8, 180, 12, ES_AUTOHSCROLL)
        .LText("Mobile #", IDC_STATIC, 7, 30, 40, 8)
        .EditText(kIdcMobile, 50, 28, 180, 12, ES_AUTOHSCROLL)
        .LText("Email", IDC_STATIC, 7, 50, 40, 8)
        .EditText(kIdcEmail, 50, 48, 180, 12, ES_AUTOHSCROLL)
        .DefPushButton("OK", IDOK, 242, 8, 60, 18)
        .PushButton("Cancel", IDCANCEL, 242, 30, 60, 18)
        .Register();

    // Each picture is given as a function that draws it at 16 pixels, the size the dialogs pass to
    // SetBitmap.
    mfc::ui::registerBitmap(kIdbTick, [] { return xtp::drawGlyph(xtp::Glyph::Tick, 16); });
    mfc::ui::registerBitmap(kIdbCross, [] { return xtp::drawGlyph(xtp::Glyph::Cross, 16); });
    mfc::ui::registerBitmap(kIdbPlus, [] { return xtp::drawGlyph(xtp::Glyph::Plus, 16); });
    mfc::ui::registerBitmap(kIdbMagnifier, [] { return xtp::drawGlyph(xtp::Glyph::Magnifier, 16); });
}

}  // namespace

// Hands over the function's address, so the templates and pictures go to the state of the module
// this code is linked into, not the program's.
void RegisterResources() { AfxGetStaticModuleState()->RegisterResources(&registerAll); }

}  // namespace smsdialog
