// The templates of the lookup lists and pickers: see resources.h.
#include "parties/ui/resources.h"

#include "parties/ui/company_view.h"
#include "parties/ui/company_view_edit.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"

#include <mutex>
#include <tuple>

namespace parties {

namespace {

using mfc::ui::DialogBuilder;

// LBS_NOINTEGRALHEIGHT keeps a list at the height given in its template; without it Windows
// shrinks the box to a whole number of rows. LBS_SORT means an entry's index does not follow the
// order of adding.
constexpr DWORD kSortedList = LBS_SORT | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;

// Each chain describes one dialog and ends in Register. Numbers are x, y, width and height in
// dialog units, which scale with the font. The order of the chain is also the tab order, so a
// control moved in it moves under the Tab key too.
void RegisterDialogs() {
    // Both lists start at 7, 7, so Not, which applies to the control just before it, keeps the 40
    // by 20 hidden one from covering a corner of the visible one. Each list sorts by its own
    // strings, so the same index need not mean the same entry in both. LBS_USETABSTOPS lets one
    // string hold columns separated by tabs.
    DialogBuilder(kDialogCompanyLookup, "Company Lookup", 0, 0, 318, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 304, 190, kSortedList | LBS_USETABSTOPS)
        .ListBox(kIdcLookupHiddenList, 7, 7, 40, 20, LBS_SORT)
        .Not(WS_VISIBLE)
        .DefPushButton("OK", IDOK, 193, 205, 56, 14)
        .PushButton("Cancel", IDCANCEL, 255, 205, 56, 14)
        .Register();
    // ES_WANTRETURN makes Enter start a new line in the entry box; without it Enter would press
    // the default OK button.
    DialogBuilder(kDialogLookupEntry, "Dialog", 0, 0, 282, 96)
        .Font("MS Shell Dlg", 8)
        .LText("Entry", IDC_STATIC, 7, 7, 30, 8)
        .EditText(kIdcLookupEntryText, 40, 7, 235, 60, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
        .DefPushButton("OK", IDOK, 157, 75, 56, 14)
        .PushButton("Cancel", IDCANCEL, 219, 75, 56, 14)
        .Register();
    // The list ends at 7 + 240 = 247 and the buttons stand in a column from 255, the upper three
    // 19 units apart: 7, 26, 45.
    DialogBuilder(kDialogLookupLists, "Lookup List", 0, 0, 318, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 240, 212, kSortedList)
        .PushButton("&Delete", kIdcLookupDelete, 255, 7, 56, 14)
        .PushButton("&Add", kIdcLookupAdd, 255, 26, 56, 14)
        .PushButton("&Edit", kIdcLookupEdit, 255, 45, 56, 14)
        .DefPushButton("OK", IDOK, 255, 186, 56, 14)
        .PushButton("Cancel", IDCANCEL, 255, 205, 56, 14)
        .Register();
    // No button is needed to leave this read-only text: Esc sends IDCANCEL even when a dialog has
    // no such button.
    DialogBuilder(kDialogModeLookup, "Mode Lookup", 0, 0, 230, 200)
        .Font("MS Shell Dlg", 8)
        .EditText(kIdcModeText, 7, 7, 216, 186, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL)
        .Register();
    // Laid out like the list dialog above, but Add stands over Delete and Edit has the id
    // kIdcPickerEdit instead of kIdcLookupEdit, so a message map copied from one to the other
    // would miss the Edit button.
    DialogBuilder(kDialogPostCodeLookup, "Postcode Lookup", 0, 0, 318, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 240, 212, kSortedList)
        .PushButton("&Add", kIdcLookupAdd, 255, 7, 56, 14)
        .PushButton("&Delete", kIdcLookupDelete, 255, 26, 56, 14)
        .PushButton("&Edit", kIdcPickerEdit, 255, 45, 56, 14)
        .DefPushButton("OK", IDOK, 255, 186, 56, 14)
        .PushButton("Cancel", IDCANCEL, 255, 205, 56, 14)
        .Register();
    // LBS_OWNERDRAWFIXED leaves the drawing of the rows to code. LBS_HASSTRINGS must go with it:
    // without it the list keeps only a value for each row, so its text could not be read back and
    // LBS_SORT would ask the owner to compare the rows.
    DialogBuilder(kDialogRepCodeLookup, "Rep Code Lookup", 0, 0, 258, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 244, 190,
                 kSortedList | LBS_USETABSTOPS | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS)
        .DefPushButton("OK", IDOK, 133, 205, 56, 14)
        .PushButton("Cancel", IDCANCEL, 195, 205, 56, 14)
        .Register();
    DialogBuilder(kDialogTaxCodeLookup, "Tax Code Lookup", 0, 0, 198, 146)
        .Font("MS Shell Dlg", 8)
        .ListBox(kIdcLookupList, 7, 7, 184, 110, kSortedList)
        .DefPushButton("OK", IDOK, 73, 125, 56, 14)
        .PushButton("Cancel", IDCANCEL, 135, 125, 56, 14)
        .Register();
}

// The details editor: firm fields top left, name and postal address below, phones and
// notes on the right. The structured address rows lie over postal lines 1 and 2, the
// surname over the name box, the title over the company type and the birth date over the
// A.B.N.; the layout shows one of each pair.
void RegisterCompanyEditor() {
    using E = COtherCompanyViewEdit;
    constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // CBS_DROPDOWN also takes typed text, so a suburb or street type that is not in the list can
    // still be entered; kDropList allows only a choice from the list and keeps the items in the
    // order they are added.
    constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
    constexpr DWORD kLine = ES_AUTOHSCROLL | WS_TABSTOP;
    DialogBuilder b(E::IDD, "Third Parties Details", 0, 0, 462, 318);
    // A label with an id of its own can be shown, hidden or given new text by code; those with
    // IDC_STATIC share one id. A combo box's height includes its dropped list, hence 80 or 120
    // beside edit boxes of 12. Not takes the read-only code out of the tab order and starts Is
    // Client hidden. A double ampersand shows as one, since a single one would underline the next
    // letter.
    b.Font("MS Shell Dlg", 8)
        .LText("Company Code", E::IDC_CODE_LABEL, 7, 9, 60, 8)
        .EditText(E::IDC_CODE, 70, 7, 50, 12, ES_AUTOHSCROLL | ES_READONLY)
        .Not(WS_TABSTOP)
        .LText("Company Class", IDC_STATIC, 126, 9, 54, 8)
        .ComboBox(E::IDC_CLASS, 180, 7, 95, 120, kDropList)
        .AutoCheckBox("Is Individual", E::IDC_IS_INDIVIDUAL, 287, 8, 60, 10)
        .AutoCheckBox("Cancel Mail List", E::IDC_NO_MAIL, 352, 8, 70, 10)
        .AutoCheckBox("Is Client", E::IDC_IS_CLIENT, 352, 20, 60, 10)
        .Not(WS_VISIBLE)
        .LText("Type", E::IDC_TYPE_LABEL, 7, 26, 60, 8)
        .ComboBox(E::IDC_COMPANY_TYPE, 70, 24, 80, 80, kDropList)
        .ComboBox(E::IDC_TITLE, 70, 24, 80, 120, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP)
        .LText("A.C.N.", E::IDC_ACN_LABEL, 158, 26, 25, 8)
        .EditText(E::IDC_ACN, 185, 24, 90, 12, kLine)
        .LText("A.B.N.", E::IDC_ABN_LABEL, 287, 26, 25, 8)
        .EditText(E::IDC_ABN, 314, 24, 90, 12, kLine)
        .EditText(E::IDC_DOB, 314, 24, 70, 12, kLine)
        .LText("Enquiry Fee", E::IDC_ENQUIRY_FEE_LABEL, 7, 43, 60, 8)
        .EditText(E::IDC_ENQUIRY_FEE, 70, 41, 60, 12, kLine | ES_RIGHT)
        .EditText(E::IDC_ENQUIRY_TAX, 133, 41, 15, 12, kLine | ES_UPPERCASE)
        .LText("Orders && Req Fee", E::IDC_ORDERS_FEE_LABEL, 158, 43, 62, 8)
        .EditText(E::IDC_ORDERS_FEE, 222, 41, 60, 12, kLine | ES_RIGHT)
        .EditText(E::IDC_ORDERS_TAX, 287, 41, 15, 12, kLine | ES_UPPERCASE)
        .AutoCheckBox("Ask for Orders && Req", E::IDC_ORDERS_APPLIES, 312, 42, 90, 10)
        .LText("Company Name", E::IDC_NAME_LABEL, 7, 60, 60, 8)
        .EditText(E::IDC_NAME, 70, 58, 205, 22, ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP)
        .EditText(E::IDC_SURNAME, 70, 58, 205, 12, kLine)
        .LText("Given Names", E::IDC_GIVEN_LABEL, 7, 74, 60, 8)
        .EditText(E::IDC_GIVEN, 70, 72, 205, 12, kLine)
        .LText("Related Company", E::IDC_RELATED_LABEL, 7, 88, 60, 8)
        .EditText(E::IDC_RELATED, 70, 86, 50, 12, kLine | ES_UPPERCASE)
        .LText("", E::IDC_RELATED_NAME, 125, 88, 150, 8)
        .LText("Dear Greeting", IDC_STATIC, 7, 104, 60, 8)
        .EditText(E::IDC_GREETING, 70, 102, 205, 12, kLine)
        .LText("Postal Name", IDC_STATIC, 7, 120, 60, 8)
        .EditText(E::IDC_POSTAL_NAME, 70, 118, 205, 12, kLine)
        .AutoCheckBox("PO Box Address?", E::IDC_PO_BOX, 70, 134, 80, 10)
        .PushButton("Update Address Format", E::IDC_UPDATE_FORMAT, 185, 132, 90, 14)
        .LText("Postal Line 1", E::IDC_POSTAL_LABEL1, 7, 158, 60, 8)
        .EditText(E::IDC_POSTAL1, 70, 156, 205, 12, kLine)
        .LText("Postal Line 2", E::IDC_POSTAL_LABEL2, 7, 182, 60, 8)
        .EditText(E::IDC_POSTAL2, 70, 180, 205, 12, kLine)
        .LText("Postal Line 3", E::IDC_POSTAL_LABEL3, 7, 204, 60, 8)
        .EditText(E::IDC_POSTAL3, 70, 202, 190, 12, kLine)
        .PushButton("", E::IDC_ONE_LINE, 262, 201, 14, 14)
        .LText("Type", E::IDC_UNIT_TYPE_LABEL, 70, 147, 30, 8)
        .ComboBox(E::IDC_UNIT_TYPE, 70, 156, 45, 120, kDropDown)
        .LText("#", E::IDC_UNIT_NUM_LABEL, 117, 147, 20, 8)
        .EditText(E::IDC_UNIT_NUM, 117, 156, 20, 12, kLine)
        .LText("Num", E::IDC_STREET_NUM_LABEL, 139, 147, 20, 8)
        .EditText(E::IDC_STREET_NUM, 139, 156, 22, 12, kLine)
        .LText("Street", E::IDC_STREET_LABEL, 163, 147, 30, 8)
        .EditText(E::IDC_STREET_NAME, 163, 156, 65, 12, kLine)
        .ComboBox(E::IDC_STREET_TYPE, 230, 156, 45, 120, kDropDown)
        .LText("Suburb", E::IDC_SUBURB_LABEL, 70, 171, 30, 8)
        .ComboBox(E::IDC_SUBURB, 70, 180, 80, 120, kDropDown)
        .LText("State", E::IDC_STATE_LABEL, 152, 171, 25, 8)
        .EditText(E::IDC_STATE, 152, 180, 25, 12, kLine | ES_UPPERCASE)
        .LText("Country", E::IDC_COUNTRY_LABEL, 179, 171, 40, 8)
        .EditText(E::IDC_COUNTRY, 179, 180, 60, 12, kLine | ES_UPPERCASE)
        .LText("Postcode", E::IDC_POSTCODE_LABEL, 241, 171, 34, 8)
        .EditText(E::IDC_POSTCODE, 241, 180, 34, 12, kLine)
        .AutoCheckBox("Different Physical Address", E::IDC_DIFFERENT_PHYSICAL, 70, 222, 110, 10)
        .LText("Physical Address 1", E::IDC_PHYSICAL_LABEL1, 7, 238, 60, 8)
        .EditText(E::IDC_PHYSICAL1, 70, 236, 205, 12, kLine | ES_READONLY)
        .LText("Physical Address 2", E::IDC_PHYSICAL_LABEL2, 7, 254, 60, 8)
        .EditText(E::IDC_PHYSICAL2, 70, 252, 205, 12, kLine | ES_READONLY)
        .LText("Physical Address 3", E::IDC_PHYSICAL_LABEL3, 7, 270, 60, 8)
        .EditText(E::IDC_PHYSICAL3, 70, 268, 205, 12, kLine | ES_READONLY)
        .LText("Phone Code", IDC_STATIC, 287, 60, 50, 8)
        .EditText(E::IDC_TEL_CODE, 342, 58, 30, 12, kLine)
        .LText("Phone Number", IDC_STATIC, 287, 76, 50, 8)
        .EditText(E::IDC_TEL, 342, 74, 100, 12, kLine)
        .LText("Fax Code", IDC_STATIC, 287, 92, 50, 8)
        .EditText(E::IDC_FAX_CODE, 342, 90, 30, 12, kLine)
        .LText("Fax Number", IDC_STATIC, 287, 108, 50, 8)
        .EditText(E::IDC_FAX, 342, 106, 100, 12, kLine)
        .LText("e-Mail", IDC_STATIC, 287, 124, 50, 8)
        .EditText(E::IDC_EMAIL, 342, 122, 100, 12, kLine)
        .LText("Mobile", IDC_STATIC, 287, 140, 50, 8)
        .EditText(E::IDC_MOBILE, 342, 138, 100, 12, kLine)
        .LText("Business Phone", E::IDC_BUSINESS_PHONE_LABEL, 287, 156, 55, 8)
        .EditText(E::IDC_BUSINESS_PHONE, 342, 154, 100, 12, kLine)
        .LText("Business Fax", E::IDC_BUSINESS_FAX_LABEL, 287, 172, 52, 8)
        .EditText(E::IDC_BUSINESS_FAX, 342, 170, 100, 12, kLine)
        .LText("Pager", E::IDC_PAGER_LABEL, 287, 188, 52, 8)
        .EditText(E::IDC_PAGER, 342, 186, 100, 12, kLine)
        .LText("Last User", IDC_STATIC, 287, 204, 50, 8)
        .EditText(E::IDC_LAST_USER, 342, 202, 60, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Last Date", IDC_STATIC, 287, 220, 50, 8)
        .EditText(E::IDC_LAST_DATE, 342, 218, 60, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Notes", IDC_STATIC, 287, 236, 50, 8)
        .EditText(E::IDC_NOTES, 287, 246, 158, 40,
                  ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP)
        .PushButton("Identification", E::IDC_IDENTIFICATION, 7, 296, 70, 16)
        .PushButton("Australia Post", E::IDC_AUST_POST, 92, 296, 70, 16)
        .DefPushButton("OK", IDOK, 323, 296, 60, 16)
        .PushButton("Cancel", IDCANCEL, 385, 296, 60, 16)
        .Register();
}

// Find is the default button and IDOK, shown as Select Client, is a plain one, so Enter in the
// search box searches instead of selecting.
void RegisterCompanyList() {
    using V = COtherCompanyView;
    // WS_GROUP on the first radio button opens the group and WS_GROUP on the search box closes it,
    // so choosing one of Name, Code and Class clears the other two. The grid is a custom window
    // class, which must be registered before the dialog is created, or creation fails. The button
    // row is full: it ends at 389 + 44 = 433, the right edge of the grid, with gaps of 2.
    DialogBuilder(V::IDD, "Third Parties", 0, 0, 440, 260)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Search On", IDC_STATIC, 7, 4, 170, 26)
        .AutoRadioButton("Name", V::IDC_SEARCH_NAME, 14, 15, 40, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Code", V::IDC_SEARCH_CODE, 60, 15, 40, 10)
        .AutoRadioButton("Class", V::IDC_SEARCH_CLASS, 106, 15, 40, 10)
        .EditText(V::IDC_SEARCH_TEXT, 185, 12, 150, 12, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP | WS_GROUP)
        .DefPushButton("Find", V::IDC_FIND, 340, 10, 60, 16)
        .Control("", V::IDC_GRID, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 34, 426, 196)
        .PushButton("&Transfer", V::IDC_TRANSFER, 7, 238, 46, 16)
        .PushButton("D&uplicate", V::IDC_DUPLICATE, 55, 238, 46, 16)
        .PushButton("Sa&ve CSV", V::IDC_SAVE_CSV, 103, 238, 46, 16)
        .PushButton("P&rint", V::IDC_PRINT, 151, 238, 40, 16)
        .PushButton("&Select Client", IDOK, 193, 238, 52, 16)
        .PushButton("D&elete", V::IDC_DELETE, 247, 238, 40, 16)
        .PushButton("&Add", V::IDC_ADD, 289, 238, 54, 16)
        .PushButton("&Display", V::IDC_DISPLAY, 345, 238, 42, 16)
        .PushButton("Close", IDCANCEL, 389, 238, 44, 16)
        .Register();
}

void RegisterTransfer() {
    using T = CTransferRecord;
    // The first label is 105 wide from 7, so the name label, empty until code fills it, follows
    // right on at 112. The template checks none of the three radio buttons, so a starting choice
    // has to be set at run time.
    DialogBuilder(T::IDD, "Transfer Record", 0, 0, 230, 100)
        .Font("MS Shell Dlg", 8)
        .LText("Please select where to transfer ", IDC_STATIC, 7, 7, 105, 8)
        .LText("", T::IDC_NAME, 112, 7, 111, 8)
        .AutoRadioButton("Client Database", T::IDC_CLIENTS, 20, 25, 120, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Company Database", T::IDC_COMPANIES, 20, 40, 120, 10)
        .AutoRadioButton("Local Authority Database", T::IDC_AUTHORITIES, 20, 55, 120, 10)
        .DefPushButton("OK", IDOK, 105, 78, 56, 16)
        .PushButton("Cancel", IDCANCEL, 167, 78, 56, 16)
        .Register();
}

// The referrer notepad, the referrer and rep editors and their two lists.
void RegisterReferrerDialogs() {
    constexpr DWORD kLine = ES_AUTOHSCROLL | WS_TABSTOP;
    // The ids answer to the DDX_Control calls and message map of CReferedByNotes: MFC refuses to
    // bind a control the template lacks, so a button removed here must go there too. Add, Edit and
    // Delete reuse ids from the lookup dialogs, since an id has to be unique only within its own
    // dialog.
    DialogBuilder(kDialogReferrerNotes, "Notepad", 0, 0, 470, 250)
        .Font("MS Shell Dlg", 8)
        .Control("", kIdcNotesGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 456, 210)
        .PushButton("&Add", kIdcLookupAdd, 7, 226, 56, 16)
        .PushButton("&Edit", kIdcPickerEdit, 67, 226, 56, 16)
        .PushButton("&Delete", kIdcLookupDelete, 127, 226, 56, 16)
        .PushButton("&Print", kIdcNotesPrint, 187, 226, 56, 16)
        .PushButton("Close", IDCANCEL, 407, 226, 56, 16)
        .Register();

    // The builder is a named variable because the address lines are added by a loop in the middle
    // of the template; Register comes only after the controls below them.
    DialogBuilder b(kDialogReferrerEdit, "View Refered By", 0, 0, 380, 250);
    b.Font("MS Shell Dlg", 8)
        .LText("Code", IDC_STATIC, 7, 9, 60, 8)
        .EditText(kIdcReferrerCode, 70, 7, 40, 12, ES_AUTOHSCROLL | ES_UPPERCASE | ES_READONLY)
        .LText("Reps Name", IDC_STATIC, 7, 25, 60, 8)
        .EditText(kIdcReferrerName, 70, 23, 120, 12, kLine)
        .LText("Convey", IDC_STATIC, 200, 25, 40, 8)
        .ComboBox(kIdcReferrerConvey, 245, 23, 80, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .LText("Company", IDC_STATIC, 7, 41, 60, 8)
        .EditText(kIdcReferrerCompany, 70, 39, 255, 12, kLine);
    const char* postLabels[] = {"Post Address 1", "Post Address 2", "Post Address 3"};
    const char* physLabels[] = {"Physical Address 1", "Physical Address 2", "Physical Address 3"};
    // The ids of the three postal lines, and of the three physical ones, must be consecutive,
    // since each is reckoned as the first plus i. Rows are 16 units apart: postal boxes at 57, 73
    // and 89, physical boxes at 107, 123 and 139. The last ends at 151, just above the comment box
    // at 157, so a fourth line would not fit.
    for (int i = 0; i < 3; ++i) {
        b.LText(postLabels[i], IDC_STATIC, 7, 59 + 16 * i, 60, 8)
            .EditText(kIdcReferrerPost1 + i, 70, 57 + 16 * i, 255, 12, kLine);
        // Postal and physical lines are added in turn, so the Tab key goes from postal 1 to
        // physical 1 and then to postal 2.
        b.LText(physLabels[i], IDC_STATIC, 7, 109 + 16 * i, 60, 8)
            .EditText(kIdcReferrerPhys1 + i, 70, 107 + 16 * i, 255, 12, kLine);
    }
    b.LText("Comment", IDC_STATIC, 7, 159, 60, 8)
        .EditText(kIdcReferrerComment, 70, 157, 255, 12, kLine)
        .LText("Phone", IDC_STATIC, 7, 175, 60, 8)
        .EditText(kIdcReferrerPhone, 70, 173, 80, 12, kLine)
        .LText("Mobile #", IDC_STATIC, 170, 175, 40, 8)
        .EditText(kIdcReferrerMobile, 215, 173, 80, 12, kLine)
        .LText("Contact", IDC_STATIC, 7, 191, 60, 8)
        .EditText(kIdcReferrerContact, 70, 189, 80, 12, kLine)
        .LText("Fax #", IDC_STATIC, 170, 191, 40, 8)
        .EditText(kIdcReferrerFax, 215, 189, 80, 12, kLine)
        .LText("e-Mail", IDC_STATIC, 7, 207, 60, 8)
        .EditText(kIdcReferrerEmail, 70, 205, 120, 12, kLine)
        .LText("Salutation", IDC_STATIC, 200, 207, 40, 8)
        .EditText(kIdcReferrerSalutation, 245, 205, 80, 12, kLine)
        .PushButton("Notes", kIdcReferrerNotes, 7, 228, 56, 16)
        .DefPushButton("OK", IDOK, 255, 228, 56, 16)
        .PushButton("Cancel", IDCANCEL, 317, 228, 56, 16)
        .Register();

    // Code, name, comment, mobile, fax and e-mail use the ids of the referrer editor. The
    // company's name, phone and fax are read-only, while its code is typed, in capitals. The
    // unlabelled box at y 55 is a second line under Comments. The fee ledger label has its own id,
    // so it can be hidden or shown with its box.
    DialogBuilder(kDialogRepEdit, "Sales Reps Details", 0, 0, 330, 200)
        .Font("MS Shell Dlg", 8)
        .LText("Reps Code", IDC_STATIC, 7, 9, 60, 8)
        .EditText(kIdcReferrerCode, 70, 7, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE | ES_READONLY)
        .LText("Reps Name", IDC_STATIC, 7, 25, 60, 8)
        .EditText(kIdcReferrerName, 70, 23, 120, 12, kLine)
        .LText("Comments", IDC_STATIC, 7, 41, 60, 8)
        .EditText(kIdcReferrerComment, 70, 39, 250, 12, kLine)
        .EditText(kIdcRepLine2, 70, 55, 250, 12, kLine)
        .LText("After Hours #", IDC_STATIC, 7, 73, 60, 8)
        .EditText(kIdcRepAfterHours, 70, 71, 80, 12, kLine)
        .LText("Mobile #", IDC_STATIC, 165, 73, 40, 8)
        .EditText(kIdcReferrerMobile, 210, 71, 80, 12, kLine)
        .LText("Pager", IDC_STATIC, 7, 89, 60, 8)
        .EditText(kIdcRepPager, 70, 87, 80, 12, kLine)
        .LText("Company Code", IDC_STATIC, 7, 105, 60, 8)
        .EditText(kIdcRepCompanyCode, 70, 103, 50, 12, kLine | ES_UPPERCASE)
        .LText("Company Name", IDC_STATIC, 130, 105, 55, 8)
        .EditText(kIdcRepCompanyName, 185, 103, 135, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Phone #", IDC_STATIC, 7, 121, 60, 8)
        .EditText(kIdcRepCompanyPhone, 70, 119, 80, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Fax #", IDC_STATIC, 165, 121, 40, 8)
        .EditText(kIdcReferrerFax, 210, 119, 80, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("e-Mail", IDC_STATIC, 7, 137, 60, 8)
        .EditText(kIdcReferrerEmail, 70, 135, 170, 12, kLine)
        .LText("Fee Ledger Code", kIdcRepLedgerLabel, 7, 153, 60, 8)
        .EditText(kIdcRepLedger, 70, 151, 80, 12, kLine)
        .DefPushButton("OK", IDOK, 205, 178, 56, 16)
        .PushButton("Cancel", IDCANCEL, 267, 178, 56, 16)
        .Register();

    // The two lists differ only in dialog id, caption and grid id, so a change in this chain shows
    // in both. std::tuple turns each caption into a const char*, which gives both entries the same
    // type, as the braced list needs, although the texts differ in length. The search label has an
    // id because a click on a column header changes its text.
    for (const auto& [id, caption, grid] : {std::tuple{kDialogReferrerList, "View Referred By", kIdcReferrerGrid},
                                            std::tuple{kDialogRepList, "Sales Reps", kIdcRepGrid}})
        DialogBuilder(id, caption, 0, 0, 400, 250)
            .Font("MS Shell Dlg", 8)
            .LText("Search Code", kIdcListSearchLabel, 7, 9, 60, 8)
            .EditText(kIdcListSearch, 70, 7, 120, 12, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP)
            .DefPushButton("Find", kIdcListFind, 195, 5, 50, 16)
            .AutoCheckBox("Active Reps Only", kIdcListActiveOnly, 255, 8, 80, 10)
            .Control("", grid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 26, 386, 196)
            .PushButton("&Reset", kIdcListReset, 7, 228, 48, 16)
            .PushButton("Sa&ve CSV", kIdcListSaveCsv, 59, 228, 48, 16)
            .PushButton("D&elete/Recall", kIdcLookupDelete, 111, 228, 60, 16)
            .PushButton("&Add", kIdcLookupAdd, 175, 228, 48, 16)
            .PushButton("&Print", kIdcListPrint, 227, 228, 48, 16)
            .PushButton("&Display", kIdcListDisplay, 279, 228, 48, 16)
            .PushButton("Close", IDCANCEL, 345, 228, 48, 16)
            .Register();
}

}  // namespace

// Has to run before a dialog that uses one of these templates is created. CReferedByNotes calls it
// inside the argument of its base constructor, so the templates are there before CDialog gets the
// dialog id.
void RegisterResources() {
    static std::once_flag once;
    // The flag is static so that repeated calls share it and the templates are registered once.
    // The five register functions do not use each other's results, so their order is free; a new
    // one has to be called from here or its dialogs will not be found.
    mfc::ui::registerOnce(once, [] {
        RegisterDialogs();
        RegisterCompanyEditor();
        RegisterCompanyList();
        RegisterTransfer();
        RegisterReferrerDialogs();
        xtp::registerStandardBitmaps();  // 3, 13, 18, 28 and 37 among them
    });
}

}  // namespace parties
