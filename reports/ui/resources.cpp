// The report page templates: see resources.h. The pages are popup dialogs; the sheet makes
// each page a child of its own.
#include "reports/ui/resources.h"

#include "controls/resources.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "trust/reports/ui/resources.h"

#include <mutex>

namespace reports {

namespace {

using mfc::ui::DialogBuilder;

// Builds the dialog templates of the report pages in code and registers them under their form ids.
// Small helpers each add one kind of row or group at a given height, and a register function per
// layout stacks them down the form. RegisterResources runs them all and has to be called before a
// page is created from one of these forms. The control ids used here are the ones the pages bind
// in DoDataExchange, so the two must change together.
constexpr DWORD kPageStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr int kWidth = 250;
constexpr int kHeight = 273;
constexpr int kLabelX = 10;
constexpr int kBoxX = 105;

// Starts a template with the size, style and font common to the forms. Nothing is registered yet:
// the caller adds its controls and then calls Register.
DialogBuilder Form(unsigned id, const char* caption) {
    DialogBuilder d(id, caption, 0, 0, kWidth, kHeight);
    d.Style(kPageStyle).Font("MS Shell Dlg", 8);
    return d;
}

// Called after the other controls, since the order of creation is also the tab order. Print starts
// at 250 - 57 = 193 and ends at 243, 7 units from the edge; Clear runs from 138 to 188, leaving a
// gap of 5.
void Buttons(DialogBuilder& d, bool clear) {
    if (clear) d.DefPushButton("Clear", kIdcClear, kWidth - 112, kHeight - 24, 50, 16, WS_TABSTOP);
    d.PushButton("Print", kIdcPrint, kWidth - 57, kHeight - 24, 50, 16, WS_TABSTOP);
}

// The label sits 3 units lower than its row, which centres 8 units of text on a box 14 high: (14 -
// 8) / 2 = 3. It ends at 10 + 92 = 102, just short of the boxes at 105.
void Labelled(DialogBuilder& d, const char* label, int y) { d.LText(label, IDC_STATIC, kLabelX, y + 3, 92, 8); }

// Takes two rows of 18 units, so the next free row is y + 36: boxes placed at 10 are followed by a
// row at 46. The ids are fixed, and they match the defaults of SetUpDateBoxes.
void DateBoxes(DialogBuilder& d, int y) {
    Labelled(d, "Set Start Date", y);
    d.EditText(kIdcStartDate, kBoxX, y, 70, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    Labelled(d, "Set End Date", y + 18);
    d.EditText(kIdcEndDate, kBoxX, y + 18, 70, 14, ES_AUTOHSCROLL | WS_TABSTOP);
}

void CodeBox(DialogBuilder& d, const char* label, int id, int y) {
    Labelled(d, label, y);
    d.EditText(id, kBoxX, y, 50, 14, ES_AUTOHSCROLL | WS_TABSTOP);
}

// The height of 120 is that of the opened list, so rows below may overlap it on paper. CBS_SORT
// reorders the entries, so a page should read such a box by its text and not by the index at which
// an entry was added.
void Combo(DialogBuilder& d, const char* label, int id, int y, DWORD kind) {
    Labelled(d, label, y);
    d.ComboBox(id, kBoxX, y, 135, 120, kind | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
}

void RegisterProperties() {
    DialogBuilder d = Form(kFormProperties, "Print Property Report");
    d.LText("Sort the property report by:", IDC_STATIC, kLabelX, 12, 140, 8);
    d.AutoRadioButton("Reference Number Order", kIdcReferenceOrder, 24, 28, 120, 10, WS_GROUP | WS_TABSTOP);
    d.AutoRadioButton("Seller Order", kIdcSellerOrder, 24, 42, 120, 10);
    d.AutoRadioButton("Buyer Order", kIdcBuyerOrder, 24, 56, 120, 10);
    // WS_GROUP ends the radio group begun at "Reference Number Order"; without it the check box
    // would belong to that group.
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 80, 70, 10, WS_GROUP | WS_TABSTOP);
    Buttons(d, false);
    d.Register();
}

void RegisterNewFiles() {
    DialogBuilder d = Form(kFormNewFiles, "New Files Report");
    DateBoxes(d, 10);
    CodeBox(d, "Enter Company Code", kIdcCompanyCode, 46);
    // CBS_DROPDOWNLIST allows only a choice from the list, while the CBS_DROPDOWN box of the next
    // row also takes typed text.
    Combo(d, "Enter Conveyancer/Team", kIdcConveyancer, 64, CBS_DROPDOWNLIST);
    Combo(d, "Enter Development Name", kIdcDevelopment, 82, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    CodeBox(d, "Rep Code", kIdcRepCode, 100);
    CodeBox(d, "Refered By Code 1", kIdcReferBy1, 118);
    CodeBox(d, "Refered By Code 2", kIdcReferBy2, 136);
    Labelled(d, "Report Only ", 154);
    // Made directly and not with Combo, which would add CBS_SORT: these entries have to stay in
    // the order they are added.
    d.ComboBox(kIdcReportOnly, kBoxX, 154, 135, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    d.AutoCheckBox("Also Scan Archived Files", kIdcArchived, kLabelX, 176, 120, 10, WS_TABSTOP);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 190, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterDelaySettlement() {
    DialogBuilder d = Form(kFormDelaySettlement, "Delay Settlement Report");
    CodeBox(d, "Enter Company Code", kIdcCompanyCode, 10);
    Combo(d, "Enter Conveyancer/Team", kIdcConveyancer, 28, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Combo(d, "Enter Development Name", kIdcDevelopment, 46, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 70, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterFileStatus() {
    DialogBuilder d = Form(kFormFileStatus, "File Status Report");
    d.GroupBox("File Status", IDC_STATIC, 7, 4, 114, 66);
    d.AutoRadioButton("All Files", kIdcStatusAll, 14, 16, 100, 10, WS_GROUP | WS_TABSTOP);
    d.AutoRadioButton("Fallen Through", kIdcStatusFallen, 14, 29, 100, 10);
    // Unsettled (1617) is created before Settled (1616), so an index taken from this group follows
    // the order of the buttons and not that of their ids.
    d.AutoRadioButton("Unsettled Files", kIdcStatusUnsettled, 14, 42, 100, 10);
    d.AutoRadioButton("Settled Files", kIdcStatusSettled, 14, 55, 100, 10);
    d.GroupBox("File Status Sub Mode", IDC_STATIC, 127, 4, 116, 66);
    // WS_GROUP starts a second group. Without it the eight buttons would act as one, and choosing
    // a sub mode would clear the chosen status.
    d.AutoRadioButton("All Files", kIdcSubMode1, 134, 16, 104, 10, WS_GROUP | WS_TABSTOP);
    d.AutoRadioButton("Line1", kIdcSubMode2, 134, 29, 104, 10);
    d.AutoRadioButton("Line2", kIdcSubMode3, 134, 42, 104, 10);
    d.AutoRadioButton("Line3", kIdcSubMode4, 134, 55, 104, 10);
    DateBoxes(d, 76);
    CodeBox(d, "Enter Company Code", kIdcCompanyCode, 112);
    Combo(d, "Enter Conveyancer/Team", kIdcConveyancer, 130, CBS_DROPDOWNLIST);
    // The development box here has the id 1439, not the shared 1441. FillDevelopmentBox must be
    // given this one, as it finds no control under the other and returns without filling anything.
    Combo(d, "Enter Development Name", kIdcFileStatusDevelopment, 148, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Combo(d, "Enter File Location", kIdcFileLocation, 166, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Labelled(d, "Report Only", 184);
    d.ComboBox(kIdcReportOnly, kBoxX, 184, 135, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    d.AutoCheckBox("Also Scan Archived Files", kIdcArchived, kLabelX, 204, 120, 10, WS_TABSTOP);
    d.AutoCheckBox("Sort on Date", kIdcSortOnDate, kLabelX, 217, 120, 10, WS_TABSTOP);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 230, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterManagers() {
    DialogBuilder d = Form(kFormManagers, "Manager's Report");
    // DateBoxes serves this form because kIdcManagersStart and kIdcManagersEnd have the same
    // values as the shared date ids, 2557 and 1571.
    DateBoxes(d, 10);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 50, 70, 10, WS_TABSTOP);
    Buttons(d, false);
    d.Register();
}

// The date boxes here have ids of their own, 2558 and 1572, so the defaults of SetUpDateBoxes do
// not reach them.
void RegisterYearly() {
    DialogBuilder d = Form(kFormYearly, "Archive Yearly Report");
    d.LText("This report will give a breakdown of Settlement Files for the twelve\nmonths following the starting date",
            IDC_STATIC, kLabelX, 8, 232, 20);
    // The letter after & moves the focus to the next control in the template that can take it, so
    // such a label must stay directly before its box.
    Labelled(d, "&Starting Date", 34);
    d.EditText(kIdcYearlyStart, kBoxX, 34, 70, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    Labelled(d, "Ending Date", 52);
    // Read-only and without a tab stop: the ending date is there to be seen, not typed.
    d.EditText(kIdcYearlyEnd, kBoxX, 52, 70, 14, ES_AUTOHSCROLL | ES_READONLY);
    d.AutoCheckBox("Count &Acting for Both twice?", kIdcActingBothTwice, kLabelX, 74, 150, 10, WS_TABSTOP);
    Labelled(d, "&Enter Company Code", 92);
    d.EditText(kIdcYearlyCompany, kBoxX, 92, 50, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    d.LText("(Leave blank for all companies)", IDC_STATIC, kBoxX, 109, 135, 8);
    Labelled(d, "Enter Con&veyancer", 122);
    d.ComboBox(kIdcYearlyConveyancer, kBoxX, 122, 135, 120, CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
    d.LText("(Leave blank for all conveyancers)", IDC_STATIC, kBoxX, 139, 135, 8);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 156, 70, 10, WS_TABSTOP);
    Buttons(d, false);
    d.Register();
}

void RegisterSettlementPrices() {
    DialogBuilder d = Form(kFormSettlementPrices, "Settlement Total Report");
    d.LText("Start Price", IDC_STATIC, 40, 8, 80, 8);
    d.LText("End Price", IDC_STATIC, 130, 8, 80, 8);
    // Row n lies at 4 + 17n, from 21 for the first to 174 for the tenth, which ends at 188, above
    // the date boxes at 197. The ids count up with n, so the rows take 2546 to 2555 and 1560 to
    // 1569, and no other control of this form may use those.
    for (int n = 1; n <= 10; ++n) {
        const int y = 4 + n * 17;
        CString row;
        row.Format("%d", n);
        d.RText(row, IDC_STATIC, kLabelX, y + 3, 20, 8);
        d.EditText(kIdcRangeStartFirst + n - 1, 40, y, 80, 14, ES_AUTOHSCROLL | ES_RIGHT | WS_TABSTOP);
        d.EditText(kIdcRangeEndFirst + n - 1, 130, y, 80, 14, ES_AUTOHSCROLL | ES_RIGHT | WS_TABSTOP);
    }
    // Placed by hand because both dates share one line here, while DateBoxes would stack them.
    d.LText("&Start Date", IDC_STATIC, kLabelX, 200, 40, 8);
    d.EditText(kIdcPricesStart, 50, 197, 60, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    d.LText("&End Date", IDC_STATIC, 132, 200, 35, 8);
    d.EditText(kIdcPricesEnd, 167, 197, 60, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 222, 70, 10, WS_TABSTOP);
    Buttons(d, false);
    d.Register();
}

// The order of creation gives the index that DDX_Radio exchanges: 0 all, 1 proposed, 2 actual and,
// when `opened` is set, 3 for all but cancelled. The ids are not in sequence, so reordering these
// lines would silently change what a stored index means. The extra button makes the frame 12 units
// higher, 62 instead of 50.
void DateTypes(DialogBuilder& d, int y, bool opened) {
    d.GroupBox("Set Date Type", IDC_STATIC, 7, y, 236, opened ? 62 : 50);
    d.AutoRadioButton("All Settlement Dates", kIdcDateAll, 14, y + 12, 200, 10, WS_GROUP | WS_TABSTOP);
    d.AutoRadioButton("Proposed Settlement Dates Only", kIdcDateProposed, 14, y + 24, 200, 10);
    d.AutoRadioButton("Actual Settlement Dates Only", kIdcDateActual, 14, y + 36, 200, 10);
    if (opened) d.AutoRadioButton("All files Excluding Cancelled", kIdcDateOpened, 14, y + 48, 200, 10);
}

// The referrer boxes with "All" beside code 1.
void ReferrerBoxes(DialogBuilder& d, int y) {
    CodeBox(d, "Enter Refer By Code 1", kIdcReferBy1Box, y);
    // The code box ends at 105 + 50 = 155, so "All" at 161 stands 6 units to its right.
    d.AutoCheckBox("All", kIdcAllReferrers, kBoxX + 56, y + 2, 40, 10, WS_TABSTOP);
    CodeBox(d, "Enter Refer By Code 2", kIdcReferBy2Box, y + 18);
}

void RegisterSettlementDate() {
    DialogBuilder d = Form(kFormSettlementDate, "Settlement Date Report");
    DateBoxes(d, 6);
    Labelled(d, "Contract Date (from)", 42);
    d.EditText(kIdcContractFrom, kBoxX, 42, 70, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    // Only three date types are offered, so the index stays within 0 to 2. The frame ends at 60 +
    // 50 = 110 and the next row starts at 114.
    DateTypes(d, 60, false);
    d.AutoCheckBox("Also Scan Archived Files", kIdcArchived, kLabelX, 114, 120, 10, WS_TABSTOP);
    CodeBox(d, "Enter Company Code", kIdcCompanyCode, 128);
    // This form has its own ids for the conveyancer and development boxes, 1339 and 1439, which
    // its page passes to the fill functions.
    Combo(d, "Enter Conveyancer/Team", kIdcDateConveyancer, 146, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Combo(d, "Enter Development Name", kIdcDateDevelopment, 164, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    CodeBox(d, "Rep Code", kIdcRepCode, 182);
    ReferrerBoxes(d, 200);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 238, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterSettlementFees() {
    DialogBuilder d = Form(kFormSettlementFees, "Settlement Fees Report");
    DateBoxes(d, 6);
    // The fourth date type is offered here, so the frame ends at 42 + 62 = 104 and the next row
    // starts at 108.
    DateTypes(d, 42, true);
    d.AutoCheckBox("Also Scan Archived Files", kIdcArchived, kLabelX, 108, 120, 10, WS_TABSTOP);
    CodeBox(d, "Enter Company Code", kIdcCompanyCode, 122);
    Combo(d, "Enter Conveyancer/Team", kIdcFeesConveyancer, 140, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Combo(d, "Enter Development Name", kIdcDevelopment, 158, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    CodeBox(d, "Rep Code", kIdcRepCode, 176);
    ReferrerBoxes(d, 194);
    Labelled(d, "Report Only ", 230);
    // The page exchanges this list by index through DDX_CBIndex, so it must stay unsorted.
    d.ComboBox(kIdcReportOnly, kBoxX, 230, 135, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 252, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterDisbursements() {
    DialogBuilder d = Form(kFormDisbursements, "Sett Fees Disbursements");
    DateBoxes(d, 10);
    DateTypes(d, 46, false);
    d.EditText(kIdcCompanyCode, kBoxX, 104, 50, 14, ES_AUTOHSCROLL);
    Combo(d, "Enter Conveyancer/Team", kIdcFeesConveyancer, 104, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 128, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

// Two forms share this layout and differ only in id and caption, so a change here alters both.
void RegisterCommission(unsigned id, const char* caption) {
    DialogBuilder d = Form(id, caption);
    DateBoxes(d, 10);
    DateTypes(d, 46, false);
    CodeBox(d, "Enter Company Code", kIdcCompanyCode, 104);
    Combo(d, "Enter Conveyancer/Team", kIdcConveyancer, 122, CBS_DROPDOWNLIST);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 146, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterRefby() {
    DialogBuilder d = Form(kFormReferBy, "Refer By Sett Report");
    DateBoxes(d, 10);
    // The first referrer code box carries the shared company code id, 1330, so whatever is bound
    // to that id on this form works on a referrer code.
    CodeBox(d, "Refered By Code 1", kIdcCompanyCode, 46);
    CodeBox(d, "Refered By Code 2", kIdcRefbyCode2, 64);
    Labelled(d, "Minimum Referrals", 82);
    // ES_NUMBER keeps typing to digits, but the box can still be left empty.
    d.EditText(kIdcMinimumReferrals, kBoxX, 82, 30, 14, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 106, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterRepSettlement() {
    DialogBuilder d = Form(kFormRepSettlement, "Rep's Settlement Report");
    DateBoxes(d, 10);
    CodeBox(d, "Enter Company Code", kIdcCompanyCode, 46);
    Labelled(d, "Rep Code", 64);
    // Made directly because CodeBox has no parameter for the extra ES_UPPERCASE style.
    d.EditText(kIdcRepCode, kBoxX, 64, 50, 14, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP);
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 88, 70, 10, WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

void RegisterRepAgenda() {
    DialogBuilder d = Form(kFormRepAgenda, "Rep's Agenda Report");
    // Only a start box exists here, so DateBoxes is not used. SetUpDateBoxes accepts 0 for the
    // absent end box, and ReadDates then reads the end as 0.
    Labelled(d, "Set Start Date", 10);
    d.EditText(kIdcStartDate, kBoxX, 10, 70, 14, ES_AUTOHSCROLL | WS_TABSTOP);
    CodeBox(d, "Rep Code", kIdcRepCode, 28);
    CodeBox(d, "Company Code", kIdcCompanyCode, 46);
    // No CSV is made of the joined company reports.
    d.AutoCheckBox("Save CSV File", kIdcSaveCsv, kLabelX, 70, 70, 10, WS_DISABLED | WS_TABSTOP);
    Buttons(d, true);
    d.Register();
}

}  // namespace

// CReportPage's constructor calls this inside the expression that yields the form id, so the
// templates exist before the base class receives that id. The flag lets the block run a single
// time, however many pages are constructed.
void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterProperties();
        RegisterNewFiles();
        RegisterDelaySettlement();
        RegisterFileStatus();
        RegisterManagers();
        RegisterYearly();
        RegisterSettlementPrices();
        RegisterSettlementDate();
        RegisterSettlementFees();
        RegisterDisbursements();
        RegisterRefby();
        RegisterCommission(kFormSalesCommission, "Sale Commission Report");
        RegisterCommission(kFormDepositLessCommission, "Deposit Less Commission");
        RegisterRepSettlement();
        RegisterRepAgenda();
        xtp::registerStandardBitmaps();  // 29 and 32 among them
    });
    // Outside the once block, so this call and the next are made for each page constructed.
    trust::reports::RegisterResources();  // the sheet's "Cancel" (string 252)
    controls::RegisterResources();
}

}  // namespace reports
