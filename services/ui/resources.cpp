// The outside services' templates and the order form's picture: see resources.h. Positions
// are this program's own; ids, captions, texts and kinds are the dialogs'.
#include "services/ui/resources.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"
#include "services/ui/search_request_box.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <mutex>

namespace services {

namespace {

using mfc::ui::DialogBuilder;

// The picture's pixels per dialog unit.
constexpr int kScale = 3;

// A label of the picture, in dialog units (its box's top left, width and height).
struct PictureText {
    const char* text;
    int x, y, cx, cy;
    bool bold;
};

// The section headings: a band across the form.
struct PictureBand {
    const char* text;
    // Top of the band in dialog units. The band is 10 units high and stops 4 units short of the
    // picture's left and right edges.
    int y;
};

// RegisterOrderForm places its controls with these same columns, which keeps a drawn label beside
// its box. Boxes end at 392 in both columns: 96 + 296 on the left and 322 + 70 on the right.
constexpr int kLabelX = 8;
constexpr int kBoxX = 96;
constexpr int kRightLabelX = 266;
constexpr int kRightBoxX = 322;

// Each band must end above the row beneath it: the first covers 26 to 36, and its first label
// starts at 40.
const PictureBand kBands[] = {
    {"Details of purchaser", 26},
    {"Details of purchaser's conveyancer or solicitor or other representative", 124},
    {"Details of property to be purchased", 182},
    {"Disclosure of known risks", 274},
};

// The labels are only paint, so moving a control in RegisterOrderForm means moving its label here
// too. A label beside a box starts 2 units below the box's top, which lines up the text (label 82,
// box 80). A label above a box starts 10 units higher than the box (label 40, box 50).
const PictureText kLabels[] = {
    {"Full name of each purchaser (including company ACN/ABN and details of any trust)", kLabelX, 40, 384, 9, false},
    {"Address", kLabelX, 82, 86, 9, false},
    {"Post Settlement Address", kLabelX, 96, 86, 9, false},
    {"Email", kLabelX, 110, 86, 9, false},
    {"Contact Number", kRightLabelX, 110, 56, 9, false},
    {"Name of firm", kLabelX, 140, 86, 9, false},
    {"Address", kLabelX, 154, 86, 9, false},
    {"Email", kLabelX, 168, 86, 9, false},
    {"Contact Number", kRightLabelX, 168, 56, 9, false},
    {"Purchase Price", kLabelX, 198, 70, 9, false},
    {"$", 88, 198, 8, 9, false},
    {"Anticipated settlement date:", 206, 198, 112, 9, false},
    {"Property address (As described on the Contract of Sale)", kLabelX, 212, 384, 9, false},
    {"Legal description of property purchased (Lot No/Plan No/Volume and Folio No - see Contract of Sale)", kLabelX,
     238, 384, 9, false},
    {"Does the property have any actual or potential defects such as illegal building works, boundary "
     "encroachments, or non-compliance with zoning laws and legal right of access?",
     kLabelX, 287, 300, 22, false},
};

// Paints the form's background from the tables above, at three pixels for each dialog unit. The
// picture is 395 by 345 units, so the image is 1185 by 1035 pixels.
QImage DrawOrderForm() {
    QImage image(kPictureWidth * kScale, kPictureHeight * kScale, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Turns a box in dialog units into pixels, so the drawing below can use the same units as the
    // controls. The title band of 395 by 22 units becomes 1185 by 66 pixels.
    auto rect = [](int x, int y, int cx, int cy) { return QRect(x * kScale, y * kScale, cx * kScale, cy * kScale); };

    // The title band.
    const QColor navy(24, 52, 96), band(214, 226, 240), ink(30, 34, 40);
    p.fillRect(rect(0, 0, kPictureWidth, 22), navy);
    QFont title("Liberation Sans");
    // Font sizes are set in pixels, not points, so the text keeps its proportion to the picture
    // whatever the screen's resolution: 33 pixels here, in a band 66 pixels high.
    title.setPixelSize(11 * kScale / 1);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(rect(8, 0, kPictureWidth - 16, 22), Qt::AlignVCenter | Qt::AlignLeft,
               "PROPERTY RISK INSURANCE: Purchaser Order Form");

    QFont heading("Liberation Sans");
    heading.setPixelSize(7 * kScale);
    heading.setBold(true);
    for (const PictureBand& b : kBands) {
        p.fillRect(rect(4, b.y, kPictureWidth - 8, 10), band);
        // The pen has to be set again because the title left it white.
        p.setPen(navy);
        p.setFont(heading);
        p.drawText(rect(kLabelX, b.y, kPictureWidth - 16, 10), Qt::AlignVCenter | Qt::AlignLeft, b.text);
    }

    QFont label("Liberation Sans");
    // 19 pixels fit a one-line label, whose 9 units make 27 pixels. A larger size would need
    // taller label boxes and more space between rows.
    label.setPixelSize(6 * kScale + 1);
    p.setFont(label);
    p.setPen(ink);
    // Word wrap matters for the last label, the question about defects, which is too long for its
    // 300 units and has a height of 22 units for more lines.
    for (const PictureText& t : kLabels)
        p.drawText(rect(t.x, t.y, t.cx, t.cy), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, t.text);

    // A thin frame round the form.
    p.setPen(QPen(navy, 2));
    // The pen is 2 pixels wide and centred on the rectangle's line, so an inset of 1 pixel keeps
    // the whole frame inside the image.
    p.drawRect(QRect(1, 1, image.width() - 2, image.height() - 2));
    // Painting must end before the image is handed back, because the painter is still attached to
    // it until then.
    p.end();
    return image;
}

// Lays the controls over the picture made by DrawOrderForm. The picture ends at 345 units of the
// form's 374, so the buttons at 352 lie below it.
void RegisterOrderForm() {
    DialogBuilder d(kVellamyBoxDialog, "Vellamy Form", 0, 0, kFormWidth, kFormHeight);
    d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    // ES_WANTRETURN lets Enter start a new line in these boxes; without it Enter would press the
    // default button and submit the form.
    constexpr DWORD kMulti = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
    constexpr DWORD kLine = ES_AUTOHSCROLL | WS_TABSTOP;
    // These boxes have no tab stop, so Tab passes over text the user cannot change.
    constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;
    // The order of the calls is the tab order. Not() takes a style away from the control added
    // just before it, so the Save button starts hidden.
    d.EditText(kIdcPurchaserNames, kLabelX, 50, 384, 26, kMulti)
        .EditText(kIdcPurchaserAddress, kBoxX, 80, 296, 12, kShown)
        .EditText(kIdcPostSettlementAddress, kBoxX, 94, 296, 12, kShown)
        .EditText(kIdcPurchaserEmail, kBoxX, 108, 160, 12, kLine)
        .EditText(kIdcPurchaserContact, kRightBoxX, 108, 70, 12, kLine)
        .EditText(kIdcFirmName, kBoxX, 138, 296, 12, kShown)
        .EditText(kIdcFirmAddress, kBoxX, 152, 296, 12, kShown)
        .EditText(kIdcRepresentativeEmail, kBoxX, 166, 160, 12, kLine)
        .EditText(kIdcFirmPhone, kRightBoxX, 166, 70, 12, kLine)
        .EditText(kIdcPurchasePrice, kBoxX, 196, 80, 12, kLine | ES_RIGHT)
        .EditText(kIdcSettlementDate, kRightBoxX, 196, 70, 12, kLine)
        .EditText(kIdcPropertyAddress, kLabelX, 222, 384, 12, kShown)
        .EditText(kIdcLegalDescription, kLabelX, 248, 384, 22, kMulti)
        .AutoCheckBox("Yes", kIdcKnownRisksYes, 320, 290, 30, 10, WS_TABSTOP)
        .AutoCheckBox("No", kIdcKnownRisksNo, 356, 290, 30, 10, WS_TABSTOP)
        .EditText(kIdcKnownRiskText, kRiskLeft, kRiskTop, kRiskWidth, kRiskHeight, kMulti)
        .PushButton("Save", kIdcSave, kLabelX, 352, 50, 16, WS_TABSTOP)
        .Not(WS_VISIBLE)
        .DefPushButton("Submit To Vellamy", IDOK, 250, 352, 90, 16, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, 344, 352, 48, 16, WS_TABSTOP)
        .Register();
}

// The combo box's height of 80 includes its opened list, which is why it can exceed the space left
// in a dialog 82 units high. The empty label has its own id, unlike the IDC_STATIC ones, so that
// code can reach it to set its text.
void RegisterEmailChoice() {
    DialogBuilder(kVellamyEmailDialog, "Email List", 0, 0, 220, 82)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .LText("Please select the Email address to use for this Client", IDC_STATIC, 7, 7, 206, 8)
        .LText("", kIdcEmailClient, 7, 20, 206, 8)
        .ComboBox(kIdcEmailList, 7, 34, 206, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 104, 60, 52, 16, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, 161, 60, 52, 16, WS_TABSTOP)
        .Register();
}

// Makes five rows of salutation, surname and first name, with only the first visible. Code that
// needs more rows has to show them.
void RegisterSalutations() {
    DialogBuilder d(kVellamyNamesDialog, "Vellamy Insurance Salutations", 0, 0, 300, 162);
    d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    d.LText("All clients must be assigned a salutation (title). Please enter each clients salutation below",
            IDC_STATIC, 7, 7, 286, 18);
    d.LText("Salutation", IDC_STATIC, 7, 30, 55, 8)
        .LText("Surname", IDC_STATIC, 70, 30, 105, 8)
        .LText("First Name", IDC_STATIC, 180, 30, 113, 8);
    // Rows are 18 units apart: the first starts at 42 and the last at 42 + 18 * 4 = 114. Its boxes
    // end at 126, above the buttons at 140, so a sixth row would need a taller dialog.
    for (int row = 0; row < 5; ++row) {
        const int y = 42 + 18 * row;
        // A row's ids are the base ids plus the row number, so five consecutive ids from each base
        // must stay free in this dialog: 2795 to 2799, 2744 to 2748 and 1635 to 1639.
        d.ComboBox(kIdcSalutation0 + row, 7, y, 55, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        // Not() changes only the control added last, so it is repeated after each of the row's
        // three controls.
        if (row > 0) d.Not(WS_VISIBLE);
        d.EditText(kIdcSurname0 + row, 70, y, 105, 12, ES_AUTOHSCROLL | WS_TABSTOP);
        if (row > 0) d.Not(WS_VISIBLE);
        d.EditText(kIdcFirstName0 + row, 180, y, 113, 12, ES_AUTOHSCROLL | WS_TABSTOP);
        if (row > 0) d.Not(WS_VISIBLE);
    }
    d.DefPushButton("OK", IDOK, 184, 140, 52, 16, WS_TABSTOP).PushButton("Cancel", IDCANCEL, 241, 140, 52, 16, WS_TABSTOP);
    d.Register();
}

// OK is the default button and Register is not, so Enter in the logon or password box confirms
// what was typed and does not start a registration. ES_PASSWORD hides the typed characters.
void RegisterRegistration() {
    DialogBuilder(kVellamyRegisterDialog, "Vellamy Registration", 0, 0, 250, 150)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .LText("You currently do not have logon access to the Vellamy Online Ordering system.", IDC_STATIC, 7, 7,
               236, 18)
        .LText("To apply for access to the Online Ordering facility, please click the Registration button below.",
               IDC_STATIC, 7, 28, 236, 18)
        .PushButton("Register", kIdcRegister, 85, 49, 80, 16, WS_TABSTOP)
        .LText("Already have your registration details? Please enter the information below:", IDC_STATIC, 7, 74, 236,
               18)
        .LText("Vellamy Logon", IDC_STATIC, 7, 97, 70, 8)
        .EditText(kIdcVellamyLogon, 82, 95, 161, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Vellamy Password", IDC_STATIC, 7, 113, 70, 8)
        .EditText(kIdcVellamyPassword, 82, 111, 161, 12, ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 134, 130, 52, 16, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, 191, 130, 52, 16, WS_TABSTOP)
        .Register();
}

// The state box is read-only and has no tab stop, so the state comes back as the program set it,
// while the address, suburb and postcode can be corrected. The suburb is turned into capitals as
// it is typed.
void RegisterAustPostConfirmation() {
    DialogBuilder(kAustPostDialog, "Australia Post Confirmation", 0, 0, 240, 112)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .LText("Please confirm the address below is the Property Address being sold", IDC_STATIC, 7, 7, 226, 18)
        .LText("Address", IDC_STATIC, 7, 30, 50, 8)
        .EditText(kIdcAustPostAddress, 60, 28, 173, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Suburb", IDC_STATIC, 7, 46, 50, 8)
        .EditText(kIdcAustPostSuburb, 60, 44, 173, 12, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP)
        .LText("State", IDC_STATIC, 7, 62, 50, 8)
        .EditText(kIdcAustPostState, 60, 60, 40, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Postcode", IDC_STATIC, 120, 62, 40, 8)
        .EditText(kIdcAustPostPostcode, 163, 60, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 124, 88, 52, 16, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, 181, 88, 52, 16, WS_TABSTOP)
        .Register();
}

// WS_GROUP on the first radio button and again on the check box bounds the group. The two radio
// buttons therefore exclude each other and the arrow keys stay between them; a radio button added
// later must come before the check box.
void RegisterSearchPrintOptions() {
    DialogBuilder(kSearchPrintDialog, "Search Print", 0, 0, 186, 92)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Report Type", IDC_STATIC, 7, 7, 172, 44)
        .AutoRadioButton("Unordered Searches", kIdcPrintUnordered, 15, 19, 150, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Ordered Searches", kIdcPrintOrdered, 15, 33, 150, 10)
        .AutoCheckBox("Mark Searches as Ordered", kIdcPrintMark, 15, 56, 150, 10, WS_GROUP | WS_TABSTOP)
        .DefPushButton("Print", IDOK, 69, 70, 52, 16, WS_GROUP | WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, 127, 70, 52, 16, WS_TABSTOP)
        .Register();
}

// Find is the default button, so Enter in the search text runs the search and leaves the dialog
// open. The grid is made by its window class name, and CSearchListBox attaches its grid member to
// it by id.
void RegisterSearchList() {
    constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    DialogBuilder(kSearchListDialog, "Search List", 0, 0, 440, 230)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .LText("Search for", IDC_STATIC, 7, 9, 36, 8)
        .ComboBox(kIdcSearchStates, 45, 7, 90, 80, kDropList)
        .AutoCheckBox("Show Deleted?", kIdcSearchShowDeleted, 142, 8, 64, 10, WS_TABSTOP)
        .LText("Column", IDC_STATIC, 212, 9, 26, 8)
        .ComboBox(kIdcSearchColumn, 240, 7, 70, 80, kDropList)
        .EditText(kIdcSearchText, 316, 7, 70, 12, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP)
        .DefPushButton("Find", kIdcSearchFind, 390, 5, 43, 16, WS_TABSTOP)
        .Control("", kIdcSearchGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 26, 426, 176)
        .PushButton("Sa&ve CSV", kIdcSearchSaveCsv, 7, 208, 52, 16, WS_TABSTOP)
        .PushButton("&View", kIdcSearchView, 89, 208, 52, 16, WS_TABSTOP)
        .PushButton("&Add", kIdcSearchAdd, 147, 208, 52, 16, WS_TABSTOP)
        .PushButton("&Edit", kIdcSearchEdit, 205, 208, 52, 16, WS_TABSTOP)
        .PushButton("&Print", kIdcSearchPrint, 263, 208, 52, 16, WS_TABSTOP)
        .PushButton("&Delete", kIdcSearchDelete, 321, 208, 52, 16, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, 381, 208, 52, 16, WS_TABSTOP)
        .Register();
}

void RegisterBillSearches() {
    // Wide enough that the grid's columns, which share its width in the proportions of their
    // widths, show a whole date in "Sent" (the narrowest of them, 40).
    constexpr int kWidth = 560;
    // Controls on the right are placed from kWidth, so they follow when it changes. At 560 the
    // Cancel button runs from 501 to 553 and the grid from 7 to 553, which leaves the same margin
    // of 7 on both sides.
    DialogBuilder(kBillSearchesDialog, "Bill Searches", 0, 0, kWidth, 230)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .LText("Select Which Company", IDC_STATIC, 7, 9, 76, 8)
        .EditText(kIdcBillCompany, 85, 7, 40, 12, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP)
        .LText("(leave blank for all companies)", IDC_STATIC, 131, 9, 120, 8)
        .DefPushButton("&Find", kIdcBillFind, kWidth - 59, 5, 52, 16, WS_TABSTOP)
        .Control("", kIdcBillGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 26, kWidth - 14, 176)
        .PushButton("Sa&ve CSV", kIdcBillSaveCsv, 7, 208, 52, 16, WS_TABSTOP)
        .PushButton("&Flag as Billed", kIdcBillFlag, kWidth - 195, 208, 70, 16, WS_TABSTOP)
        .PushButton("&Print", kIdcBillPrint, kWidth - 119, 208, 52, 16, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, kWidth - 59, 208, 52, 16, WS_TABSTOP)
        .Register();
}

}  // namespace

// Can be called any number of times, since the static flag lets the registration run only once.
// That is why a dialog's constructor can call it without knowing whether InstallServices has run.
void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterOrderForm();
        RegisterEmailChoice();
        RegisterSalutations();
        RegisterRegistration();
        RegisterAustPostConfirmation();
        RegisterSearchPrintOptions();
        RegisterSearchList();
        RegisterSearchForms();
        RegisterBillSearches();
        xtp::registerStandardBitmaps();
        // Passes the drawing function itself, not a finished image.
        mfc::ui::registerBitmap(kImageOrderForm, DrawOrderForm);
    });
}

}  // namespace services
