// The trust report templates: see resources.h. The pages are popup dialogs, so a page runs
// alone as a modal dialog too; a sheet makes each page a child of its own.
#include "trust/reports/ui/resources.h"

#include "controls/resources.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace trust::reports {

namespace {

using mfc::ui::DialogBuilder;

// Registers the dialog templates of three report pages, along with the Cancel caption and the
// standard bitmaps, so that pages and sheet can be created from ids alone. RegisterResources is
// the single entry; it runs the template functions once and then passes on to the shared control
// resources. It must have run before a dialog with one of these ids is created.
constexpr DWORD kPageStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

void RegisterAccountLogs() {
    DialogBuilder d(kDialogAccountLogs, "Account Logs", 0, 0, 205, 177);
    d.Style(kPageStyle).Font("MS Shell Dlg", 8);
    d.AutoCheckBox("Print Monthly Cheque Log", kIdcChequeLog, 7, 7, 114, 10, WS_TABSTOP);
    d.AutoCheckBox("Print Monthly Receipt Log", kIdcReceiptLog, 7, 20, 114, 10, WS_TABSTOP);
    d.AutoCheckBox("Print Monthly Journal Log", kIdcJournalLog, 7, 33, 114, 10, WS_TABSTOP);
    d.GroupBox("Daily Log Print Options", IDC_STATIC, 7, 54, 191, 66);
    // Starts the radio group of the two log options; the WS_GROUP on the start date box ends it,
    // so the edit boxes stay outside the group.
    d.AutoRadioButton("Print All On File", kIdcAllOnFile, 31, 70, 63, 10, WS_GROUP | WS_TABSTOP);
    d.AutoRadioButton("Filter by Date", kIdcFilterByDate, 31, 84, 57, 10);
    d.EditText(kIdcStartDate, 45, 98, 50, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP);
    d.LText("to", IDC_STATIC, 106, 101, 8, 8);
    d.EditText(kIdcEndDate, 117, 97, 50, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    d.PushButton("Print", kIdcPrintLogs, 148, 156, 50, 14, WS_TABSTOP);
    d.Register();
}

// The ids 1421 and 2143 are also used in the trial balance template. That works because a control
// id has to be unique only within its own dialog, so handlers must stay with their page.
void RegisterUnpresentedList() {
    DialogBuilder d(kDialogUnpresentedList, "Unpresented Lists", 0, 0, 205, 177);
    d.Style(kPageStyle).Font("MS Shell Dlg", 8);
    d.AutoCheckBox("Print Unpresented Cheque List", kIdcUnpresentedCheques, 7, 7, 112, 10, WS_TABSTOP);
    d.AutoCheckBox("Print Unpresented Receipt List", kIdcUnpresentedReceipts, 7, 18, 112, 10, WS_TABSTOP);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, 7, 31, 61, 10, WS_TABSTOP);
    d.PushButton("Print", kIdcPrintLists, 148, 156, 50, 14, WS_TABSTOP);
    d.Register();
}

void RegisterTrialBalance() {
    DialogBuilder d(kDialogTrialBalance, "Trial Balance", 0, 0, 205, 177);
    d.Style(kPageStyle).Font("MS Shell Dlg", 8);
    d.AutoCheckBox("Print Detailed instead of Summary", kIdcDetailed, 7, 7, 140, 10, WS_TABSTOP);
    d.AutoCheckBox("Page Breaks for each Ledger", kIdcPageBreaks, 19, 20, 128, 10, WS_TABSTOP);
    d.AutoCheckBox("Exclude Zero Balance Accounts", kIdcExcludeZero, 19, 33, 128, 10, WS_TABSTOP);
    d.PushButton("Print", kIdcPrintTrialBalance, 148, 156, 50, 14, WS_TABSTOP);
    d.Register();
}

}  // namespace

void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterAccountLogs();
        RegisterUnpresentedList();
        RegisterTrialBalance();
        mfc::registerString(kStringCancel, "Cancel");
        xtp::registerStandardBitmaps();  // 13 and 29 among them
    });
    // Stands outside the once block, so it is called each time RegisterResources is, not just the
    // first time.
    controls::RegisterResources();
}

}  // namespace trust::reports
