// The templates of the quotes list and the quote report's dialog. Positions are this
// program's own; ids, labels and kinds are the dialogs'.
#include "quotes/ui/quotes_view.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace quotes {

// Builds the dialog templates for the quotes list and for the quote report's dialog, and registers
// them under the numbers that those two classes use as their IDD. A static flag guards the work,
// so repeated calls do not register them twice. The standard bitmaps are registered in the same
// pass.
void RegisterQuotesResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        // Find is the default button, so Enter in the search box triggers it. Close carries
        // IDCANCEL, so Esc closes the list too. ES_NUMBER lets only digits be typed for the days,
        // which rules out typing a minus sign, though pasted text is not filtered.
        DialogBuilder(kQuotesViewDialog, "View Quotes", 0, 0, 560, 262)
            .Font("MS Shell Dlg", 8)
            .LText("Search Code", kIdcSearchLabel, 7, 10, 70, 8)
            .EditText(kIdcSearch, 80, 7, 110, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("Find", kIdcFind, 194, 5, 50, 16, WS_TABSTOP)
            .LText("Show Quotes for last", IDC_STATIC, 330, 10, 74, 8)
            .EditText(kIdcDays, 406, 7, 30, 13, ES_NUMBER | WS_TABSTOP)
            .LText("days (0 for all)", IDC_STATIC, 440, 10, 60, 8)
            .Control("", kIdcGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 26, 546, 206)
            .PushButton("&Reset", kIdcReset, 7, 240, 56, 16, WS_TABSTOP)
            .PushButton("Repor&ts", kIdcReports, 67, 240, 56, 16, WS_TABSTOP)
            .PushButton("Sa&ve CSV", kIdcSaveCsv, 127, 240, 60, 16, WS_TABSTOP)
            .PushButton("D&elete", kIdcDelete, 191, 240, 56, 16, WS_TABSTOP)
            .PushButton("&Print", kIdcPrint, 251, 240, 56, 16, WS_TABSTOP)
            .PushButton("&Add", kIdcAdd, 375, 240, 56, 16, WS_TABSTOP)
            .PushButton("&Display", kIdcDisplay, 435, 240, 56, 16, WS_TABSTOP)
            .PushButton("Close", IDCANCEL, 497, 240, 56, 16, WS_TABSTOP)
            .Register();
        // The conveyancer box accepts typed text as well as a list choice, while the status can
        // only be picked. The status list has no CBS_SORT, so its entries keep the order in which
        // they are added.
        DialogBuilder(kQuoteReportsDialog, "Quote Reports", 0, 0, 220, 120)
            .Font("MS Shell Dlg", 8)
            .LText("Conveyancer", IDC_STATIC, 10, 12, 60, 8)
            .ComboBox(kIdcConveyancer, 80, 10, 130, 100, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .LText("Quote Status", IDC_STATIC, 10, 32, 60, 8)
            .ComboBox(kIdcStatus, 80, 30, 130, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .LText("Start Date", IDC_STATIC, 10, 52, 60, 8)
            .EditText(kIdcStartDate, 80, 50, 80, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("Set End Date", IDC_STATIC, 10, 72, 60, 8)
            .EditText(kIdcEndDate, 80, 70, 80, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("OK", IDOK, 90, 96, 56, 16, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 154, 96, 56, 16, WS_TABSTOP)
            .Register();
        xtp::registerStandardBitmaps();
    });
}

}  // namespace quotes
