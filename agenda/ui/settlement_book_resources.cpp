// The settlement book's templates: see settlement_book_resources.h. Positions are this
// program's own; ids, texts, kinds and sizes are the dialogs'.
#include "agenda/ui/settlement_book_resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"

#include <mutex>

namespace agenda {

namespace {

using mfc::ui::DialogBuilder;

// Describes three dialogs in code and registers them as templates, so that the dialog classes can
// be opened by their numbers. Each function builds one template, control by control, and ends with
// Register; RegisterSettlementBookResources runs all three once. The order in which controls are
// added is also the tab order, so moving a line changes how the keyboard walks through a dialog.
// Control ids come from a namespace per dialog, opened inside the function, because names such as
// kDate and kStart occur in more than one of them.
void RegisterBook() {
    using namespace book;
    DialogBuilder b(kDialogSettlementBook, "Settlement Book", 0, 0, 623, 246);
    b.Font("MS Shell Dlg", 8)
        .AutoCheckBox("Display All Teams", kAllTeams, 7, 9, 80, 10)
        .PushButton("&<<", kPrevious, 200, 6, 30, 14)
        .CText("", kDayText, 236, 9, 150, 10)
        .PushButton("&>>", kNext, 392, 6, 30, 14)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP, 7, 26, 609, 192)
        .Ex(WS_EX_STATICEDGE);
    // Close uses IDCANCEL, so the button and the Escape key both end the dialog through CDialog's
    // own cancel handling.
    const struct {
        const char* text;
        int id;
    } buttons[] = {{"Sa&ve CSV", kSaveCsv}, {"Da&te", kDate},   {"&Print", kPrint},     {"&Delete", kDelete},
                   {"&Add", kAdd},          {"&Edit", kEdit},   {"&Settled", kSettled}, {"Close", IDCANCEL}};
    // Buttons are 70 units wide and start 77 apart, leaving gaps of 7. The eighth starts at 7 + 7
    // * 77 = 546 and ends at 616, level with the grid's right edge at 7 + 609. Another button
    // would run past the dialog's width of 623.
    int x = 7;
    for (const auto& button : buttons) {
        b.PushButton(button.text, button.id, x, 225, 70, 14);
        x += 77;
    }
    b.Register();
}

// In "Date && Time" the doubled ampersand shows as a single one; one alone would underline the
// next letter as a shortcut. The reference box has ES_UPPERCASE, so Windows itself turns typed
// letters into capitals. The mode is a drop-down list that takes no free text, and its height of
// 60 includes the opened list.
void RegisterDateEdit() {
    using namespace booking;
    // The builder is a temporary that lives until the end of this statement, so Register has to be
    // the last call in the chain.
    DialogBuilder(kDialogSettlementDateEdit, "Settlement Details", 0, 0, 325, 164)
        .Font("MS Shell Dlg", 8)
        .LText("Reference #", IDC_STATIC, 7, 9, 50, 8)
        .EditText(kReference, 62, 7, 90, 12, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP)
        .LText("Conveyancer", IDC_STATIC, 166, 9, 50, 8)
        .EditText(kConveyancer, 220, 7, 98, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Booking Mode", IDC_STATIC, 7, 26, 50, 8)
        .ComboBox(kMode, 62, 24, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .LText("Seller Name", IDC_STATIC, 7, 43, 50, 8)
        .EditText(kSeller, 62, 41, 256, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Buyer Name", IDC_STATIC, 7, 60, 50, 8)
        .EditText(kBuyer, 62, 58, 256, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Date && Time", IDC_STATIC, 7, 77, 50, 8)
        .EditText(kDate, 62, 75, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Start", IDC_STATIC, 156, 77, 20, 8)
        .EditText(kStart, 178, 75, 36, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("End", IDC_STATIC, 230, 77, 16, 8)
        .EditText(kEnd, 250, 75, 36, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Location", IDC_STATIC, 7, 94, 50, 8)
        .EditText(kLocation, 62, 92, 256, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Notes", IDC_STATIC, 7, 111, 50, 8)
        .EditText(kNote1, 62, 109, 256, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .EditText(kNote2, 62, 123, 256, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .AutoCheckBox("Buyer's Party Confirmed", kBuyerConfirmed, 7, 145, 100, 10)
        .AutoCheckBox("Seller's Party Confirmed", kSellerConfirmed, 110, 145, 100, 10)
        .DefPushButton("OK", IDOK, 214, 143, 50, 14)
        .PushButton("Cancel", IDCANCEL, 268, 143, 50, 14)
        .Register();
}

// The print button carries IDOK, so CDialog's own OK handling reads both dates back and closes the
// dialog.
void RegisterPrintRange() {
    using namespace printrange;
    DialogBuilder(kDialogSettlementPrintRange, "Settlement Book Print List", 0, 0, 169, 68)
        .Font("MS Shell Dlg", 8)
        .LText("Settlement Start Date", IDC_STATIC, 7, 9, 80, 8)
        .EditText(kStart, 90, 7, 60, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Settlement Finish Date", IDC_STATIC, 7, 26, 80, 8)
        .EditText(kFinish, 90, 24, 60, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .DefPushButton("&Print", IDOK, 36, 47, 60, 14)
        .PushButton("Cancel", IDCANCEL, 102, 47, 60, 14)
        .Register();
}

}  // namespace

// The dialog constructors call this before passing their number to CDialog, so a template exists
// even if the installation step has not run. Repeated calls are cheap and add nothing.
void RegisterSettlementBookResources() {
    // The flag is static so that it outlives the call; a local one would register the templates
    // again each time.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterBook();
        RegisterDateEdit();
        RegisterPrintRange();
    });
}

}  // namespace agenda
