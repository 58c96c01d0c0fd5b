// The templates of the backup and restore dialogs. Positions are this program's own; ids,
// labels and kinds are the dialogs'.
#include "archive/ui/archive_list.h"
#include "archive/ui/archive_report.h"
#include "archive/ui/backup_dialogs.h"
#include "archive/ui/system_ledgers.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace archive {

// Describes the dialogs of the archive commands in code, each under the number its dialog class
// asks for. Four functions each register one group of templates, guarded by a once_flag of their
// own, so a group can be asked for repeatedly and is built once. The list and report dialogs call
// their function inside the constructor, before the template number reaches CDialog, because the
// template has to exist by then. The control ids must match those used in the message maps,
// DDX_Control calls and text tables of the classes; positions and sizes are in dialog units.
void RegisterArchiveResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        // WS_GROUP on the first radio button opens the group that the second one joins, so
        // choosing one clears the other. Each choice has its edit box below it, indented from 10
        // to 22. Both rows of boxes end at 250, leaving a margin of 10 in the width of 260.
        DialogBuilder(55, "Backup Norva Plus", 0, 0, 260, 118)
            .Font("MS Shell Dlg", 8)
            .AutoRadioButton("Backup to &Directory", 1126, 10, 10, 120, 10, WS_GROUP | WS_TABSTOP)
            .EditText(1124, 22, 24, 200, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("&...", 1125, 226, 24, 24, 13, WS_TABSTOP)
            .AutoRadioButton("Backup to &specific file", 1128, 10, 44, 120, 10)
            .EditText(1127, 22, 58, 228, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoCheckBox("Backup Letters Instead Of Data", 1698, 10, 78, 160, 10, WS_TABSTOP)
            .DefPushButton("Backup &Now", IDOK, 124, 96, 64, 16, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 192, 96, 58, 16, WS_TABSTOP)
            .Register();
        // The second text is far wider than its box, so it is given a height of 28 to wrap over
        // several lines. OK sits in the middle: 95 plus half its width of 60 is 125, half the
        // dialog's 250.
        DialogBuilder(56, "Backup Failed", 0, 0, 250, 170)
            .Font("MS Shell Dlg", 8)
            .CText("The backup has FAILED because some of the files are in use", 2637, 7, 7, 236, 10)
            .ListBox(1864, 7, 22, 236, 80, WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .CText("PLEASE HAVE ALL YOUR CONVEYANCERS EXIT COMPLETELY OUT OF NORVA PLUS AND TRY THE BACKUP AGAIN.",
                   2640, 7, 108, 236, 28)
            .DefPushButton("OK", IDOK, 95, 144, 60, 16, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 183, 144, 60, 16)
            .Register();
        // LBS_SORT orders the files by name, so a position in the list box says nothing about the
        // order in which they were added. LBS_NOTIFY reports selections and double clicks to the
        // dialog. The list id 1864 also occurs in dialog 56, which is no clash, since ids need to
        // be unique only within one dialog.
        DialogBuilder(170, "Restore Files", 0, 0, 280, 214)
            .Font("MS Shell Dlg", 8)
            .ListBox(1864, 7, 7, 266, 110, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .LText("Current Directory", IDC_STATIC, 7, 124, 70, 8)
            .EditText(1363, 7, 134, 240, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("...", 1230, 251, 134, 22, 13, WS_TABSTOP)
            .LText("Email Address", 2620, 7, 152, 70, 8)
            .EditText(1504, 7, 162, 170, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("Email Current Data Files", 1505, 181, 162, 92, 13, WS_TABSTOP)
            .DefPushButton("Restore", IDOK, 151, 190, 58, 16, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 215, 190, 58, 16, WS_TABSTOP)
            .Register();
        // Each of the four functions ends with this call, because any of them may be the first to
        // run and its buttons need their images.
        xtp::registerStandardBitmaps();
    });
}

void RegisterArchiveReportResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        // The grid is a custom control made from its window class name, so that class must be
        // registered before the dialog is created. CArchiveReport ties m_grid to it by id. Find is
        // the default button, so Enter in the search box runs OnFind. The label starts with the
        // text for the reference search and is replaced when a column is clicked. Close ends at
        // 503 + 50 = 553, level with the grid's right edge at 7 + 546.
        DialogBuilder(kArchiveReportDialog, "Archive Report", 0, 0, 560, 262)
            .Font("MS Shell Dlg", 8)
            .Control("", kArchiveGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 546, 208)
            .LText("Search for File", kArchiveSearchLabel, 7, 236, 80, 8)
            .EditText(kArchiveSearch, 7, 222, 110, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("Find", kArchiveFind, 122, 220, 50, 16, WS_TABSTOP)
            .PushButton("&Reset", kArchiveReset, 176, 220, 50, 16, WS_TABSTOP)
            .PushButton("Sa&ve CSV", kArchiveSaveCsv, 230, 220, 56, 16, WS_TABSTOP)
            .PushButton("&Remove", kArchiveRemove, 290, 220, 56, 16, WS_TABSTOP)
            .PushButton("&Print", kArchivePrint, 350, 220, 50, 16, WS_TABSTOP)
            .PushButton("&Archive", kArchiveButton, 404, 220, 56, 16, WS_TABSTOP)
            .PushButton("Close", IDCANCEL, 503, 220, 50, 16, WS_TABSTOP)
            .Register();
        // The date box is a plain edit control here; CArchiveReportDate attaches its date control
        // to it and adds the drop button. It comes before the buttons and is the first tab stop,
        // so it has the focus when the dialog opens.
        DialogBuilder(kArchiveDateDialog, "Archive Report", 0, 0, 186, 92)
            .Font("MS Shell Dlg", 8)
            .GroupBox("Set Limits for Printing", IDC_STATIC, 7, 7, 172, 50)
            .LText("Set Latest Date", IDC_STATIC, 16, 27, 60, 8)
            .EditText(kArchiveDate, 80, 24, 80, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("Clear", kArchiveClear, 7, 66, 52, 18, WS_TABSTOP)
            .DefPushButton("OK", IDOK, 67, 66, 52, 18, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 127, 66, 52, 18, WS_TABSTOP)
            .Register();
        xtp::registerStandardBitmaps();
    });
}

namespace {
// The pages live inside the property sheet, so they are child windows. DS_CONTROL lets the Tab key
// move between a page's boxes and the sheet's own buttons.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
// Read-only rather than disabled: the text can still be selected, copied and scrolled, which
// matters where it is longer than its box.
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP;
// Amounts are aligned to the right so that their digits line up down a column.
constexpr DWORD kAmount = kShown | ES_RIGHT;
}  // namespace

// Called by both CArchiveList and CArchiveEntrySheet; whichever comes first registers the list and
// the two entry pages together.
void RegisterArchiveListResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        using namespace archive::entry;
        // The combo box height of 80 is that of the opened list, not of the closed box.
        // CBS_DROPDOWNLIST allows only the given choices, and leaving out CBS_SORT keeps them in
        // the order they were added, which OnFind needs because it uses the position as the field
        // number.
        DialogBuilder(kArchiveListDialog, "Archive List", 0, 0, 460, 262)
            .Font("MS Shell Dlg", 8)
            .LText("Search On", IDC_STATIC, 7, 10, 38, 8)
            .ComboBox(kListSearchOn, 46, 7, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .EditText(kListSearch, 152, 7, 180, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("Find", kListFind, 338, 6, 50, 16, WS_TABSTOP)
            .Control("", kListGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 28, 446, 204)
            .PushButton("&Display", kListDisplay, 7, 240, 60, 16, WS_TABSTOP)
            .PushButton("D&e-Archive", kListDeArchive, 73, 240, 60, 16, WS_TABSTOP)
            .PushButton("Sa&ve CSV", kListSaveCsv, 139, 240, 60, 16, WS_TABSTOP)
            .PushButton("Close", IDCANCEL, 393, 240, 60, 16, WS_TABSTOP)
            .Register();
        // The fee boxes stand in four columns at 90, 150, 210 and 270, each 56 wide with a gap of
        // 4, under one row of headings. The disbursement row fills only the first and third of
        // these and so has labels of its own. LoadEntry supplies a text for each edit box by id; a
        // box added here stays blank until it is given a pair there.
        DialogBuilder(kArchiveEntryPage1, "Archive Entry", 0, 0, 340, 262)
            .Style(kPage)
            .Font("MS Shell Dlg", 8)
            .LText("Reference", IDC_STATIC, 7, 9, 70, 8)
            .EditText(kReference, 80, 7, 70, 12, kShown | ES_UPPERCASE)
            .LText("Conveyancer", IDC_STATIC, 180, 9, 50, 8)
            .EditText(kConvey, 232, 7, 100, 12, kShown)
            .LText("Property Address", IDC_STATIC, 7, 25, 70, 8)
            .EditText(kAddress, 80, 23, 252, 12, kShown)
            .LText("Seller Name", IDC_STATIC, 7, 41, 70, 8)
            .EditText(kVendor, 80, 39, 252, 12, kShown)
            .LText("Buyer Name", IDC_STATIC, 7, 57, 70, 8)
            .EditText(kPurchaser, 80, 55, 252, 12, kShown)
            .LText("Date Opened", IDC_STATIC, 7, 75, 50, 8)
            .EditText(kOpened, 7, 85, 70, 12, kShown)
            .LText("Date Cancelled", IDC_STATIC, 90, 75, 60, 8)
            .EditText(kCancelled, 90, 85, 70, 12, kShown)
            .LText("Date Settled", IDC_STATIC, 173, 75, 50, 8)
            .EditText(kSettled, 173, 85, 70, 12, kShown)
            .LText("Sale Price", IDC_STATIC, 256, 75, 50, 8)
            .EditText(kSalePrice, 256, 85, 76, 12, kAmount)
            .LText("Scale", IDC_STATIC, 90, 106, 60, 8)
            .LText("Actual Charge", IDC_STATIC, 150, 106, 60, 8)
            .LText("GST", IDC_STATIC, 210, 106, 60, 8)
            .LText("Including GST", IDC_STATIC, 270, 106, 60, 8)
            .GroupBox("Settlement Fee", IDC_STATIC, 7, 116, 325, 26)
            .EditText(kSettScale, 90, 125, 56, 12, kAmount)
            .EditText(kSettFee, 150, 125, 56, 12, kAmount)
            .EditText(kSettGst, 210, 125, 56, 12, kAmount)
            .EditText(kSettTotal, 270, 125, 56, 12, kAmount)
            .GroupBox("Agent's Fee", IDC_STATIC, 7, 146, 325, 26)
            .EditText(kAgentScale, 90, 155, 56, 12, kAmount)
            .EditText(kAgentFee, 150, 155, 56, 12, kAmount)
            .EditText(kAgentGst, 210, 155, 56, 12, kAmount)
            .EditText(kAgentTotal, 270, 155, 56, 12, kAmount)
            .GroupBox("Disbursements", IDC_STATIC, 7, 176, 325, 26)
            .LText("Excl", IDC_STATIC, 60, 187, 28, 8)
            .EditText(kDisburse, 90, 185, 56, 12, kAmount)
            .LText("GST Charged", IDC_STATIC, 160, 187, 48, 8)
            .EditText(kDisburseGst, 210, 185, 56, 12, kAmount)
            .LText("Date Archived", IDC_STATIC, 7, 212, 70, 8)
            .EditText(kArchived, 80, 210, 70, 12, kShown)
            .LText("Archive Disk #", IDC_STATIC, 180, 212, 60, 8)
            .EditText(kDiskNumber, 256, 210, 40, 12, kAmount)
            .Register();
        // Same size as the first page, so the sheet suits both. The reference box uses the same id
        // on each page, which works because a page looks up ids among its own controls only. The
        // buyer's block repeats the seller's 92 units lower: the frames start at 78 and 170, the
        // first name boxes at 98 and 190. Move a row in one block and its twin should move by the
        // same amount. The lower frame ends at 170 + 88 = 258, just inside the height of 262.
        DialogBuilder(kArchiveEntryPage2, "Archive Entry", 0, 0, 340, 262)
            .Style(kPage)
            .Font("MS Shell Dlg", 8)
            .LText("Reference", IDC_STATIC, 7, 9, 70, 8)
            .EditText(kReference, 80, 7, 70, 12, kShown | ES_UPPERCASE)
            .GroupBox("Referring Agent", IDC_STATIC, 7, 24, 325, 50)
            .LText("Rep's Name", IDC_STATIC, 14, 37, 60, 8)
            .EditText(kFromName, 80, 35, 245, 12, kShown)
            .LText("of Company Code", IDC_STATIC, 14, 55, 60, 8)
            .EditText(kFromComp, 80, 53, 50, 12, kShown)
            .LText("Company Name", IDC_STATIC, 134, 55, 56, 8)
            .EditText(kFromCompName, 192, 53, 133, 12, kShown)
            .GroupBox("Seller's Agents", IDC_STATIC, 7, 78, 325, 88)
            .LText("Real Estate Agent", IDC_STATIC, 14, 88, 80, 8)
            .LText("Rep's Name", IDC_STATIC, 14, 100, 60, 8)
            .EditText(kVRealName, 80, 98, 245, 12, kShown)
            .LText("of Company Code", IDC_STATIC, 14, 116, 60, 8)
            .EditText(kVRealComp, 80, 114, 50, 12, kShown)
            .LText("Company Name", IDC_STATIC, 134, 116, 56, 8)
            .EditText(kVRealCompName, 192, 114, 133, 12, kShown)
            .LText("Settlement Agent", IDC_STATIC, 14, 130, 80, 8)
            .LText("Conveyancer", IDC_STATIC, 14, 140, 60, 8)
            .EditText(kVSettName, 80, 138, 245, 12, kShown)
            .LText("of Company Code", IDC_STATIC, 14, 154, 60, 8)
            .EditText(kVSettComp, 80, 152, 50, 12, kShown)
            .LText("Company Name", IDC_STATIC, 134, 154, 56, 8)
            .EditText(kVSettCompName, 192, 152, 133, 12, kShown)
            .GroupBox("Buyer's Agents", IDC_STATIC, 7, 170, 325, 88)
            .LText("Real Estate Agent", IDC_STATIC, 14, 180, 80, 8)
            .LText("Rep's Name", IDC_STATIC, 14, 192, 60, 8)
            .EditText(kPRealName, 80, 190, 245, 12, kShown)
            .LText("of Company Code", IDC_STATIC, 14, 208, 60, 8)
            .EditText(kPRealComp, 80, 206, 50, 12, kShown)
            .LText("Company Name", IDC_STATIC, 134, 208, 56, 8)
            .EditText(kPRealCompName, 192, 206, 133, 12, kShown)
            .LText("Settlement Agent", IDC_STATIC, 14, 222, 80, 8)
            .LText("Conveyancer", IDC_STATIC, 14, 232, 60, 8)
            .EditText(kPSettName, 80, 230, 245, 12, kShown)
            .LText("of Company Code", IDC_STATIC, 14, 246, 60, 8)
            .EditText(kPSettComp, 80, 244, 50, 12, kShown)
            .LText("Company Name", IDC_STATIC, 134, 246, 56, 8)
            .EditText(kPSettCompName, 192, 244, 133, 12, kShown)
            .Register();
        xtp::registerStandardBitmaps();
    });
}

void RegisterSystemLedgersResources() {
    // Separate from the flags of the other groups, so opening the ledgers dialog does not build
    // their templates.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        // Archive carries IDOK and is the default button, so Enter in the date box presses it. The
        // three buttons are 56 wide and 5 apart, and the last ends at 497 + 56 = 553, in line with
        // the grid's right edge.
        DialogBuilder(kSystemLedgersDialog, "Archive System Ledgers", 0, 0, 560, 250)
            .Font("MS Shell Dlg", 8)
            .Control("", kSystemLedgersGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 546, 204)
            .LText("Archive upto Date", IDC_STATIC, 7, 224, 64, 8)
            .EditText(kSystemLedgersDate, 74, 222, 70, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("&Print", kSystemLedgersPrint, 375, 220, 56, 18, WS_TABSTOP)
            .DefPushButton("Archive", IDOK, 436, 220, 56, 18, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, 497, 220, 56, 18, WS_TABSTOP)
            .Register();
        xtp::registerStandardBitmaps();
    });
}

}  // namespace archive
