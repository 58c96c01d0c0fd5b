// The request form of a title search: see search_request_box.h. The templates of the form
// and of the view live here too, since the two share their fields' places.
#include "services/ui/search_request_box.h"

#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"
#include "services/ui/search_form_ids.h"
#include "services/search_list.h"

#include <mutex>

using namespace services;

namespace services {

namespace {

using mfc::ui::DialogBuilder;

// Builds the templates of the editable form and the read-only view from shared helpers, and runs
// the form. Values pass between m_request and the controls in DoDataExchange, while the handlers
// look up the firm and derive the number label into m_company and m_numberLabel. m_given remembers
// the text the program put in each limited box, so that the length check can pass over what the
// user left alone. The templates have to be registered before CDialog gets the dialog's id, and
// the type list has to be filled before the first exchange selects a row in it.
constexpr DWORD kTyped = ES_AUTOHSCROLL | WS_TABSTOP;
// Without WS_TABSTOP the Tab key passes over the read-only boxes.
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;
// These are dialog units. A firm's box starts at 90 + 44 = 134 and is 243 - 44 - 6 = 193 wide, so
// it ends at 327, six units short of the group's right edge at 7 + 326 = 333.
constexpr int kLabelX = 7, kBoxX = 90, kWide = 243, kFormWidth = 340;
// The firm's boxes end inside the frame of their group.
constexpr int kCompanyWide = kWide - 44 - 6;

// The fields both dialogs show, from the type list down to the owner's name; `shown` makes
// them read-only, as the view has them.
void AddRequestFields(DialogBuilder& d, bool shown) {
    const DWORD edit = shown ? kShown : kTyped;
    // The list's height of 150 includes its dropped part, not just the closed box. A drop-down
    // list has no read-only style, so the view disables it instead. The firm's name and address
    // are read-only in both dialogs because they follow from the code.
    d.LText("Search Type", IDC_STATIC, kLabelX, 9, 70, 8)
        .ComboBox(kIdcSearchType, kBoxX, 7, 110, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | (shown ? WS_DISABLED : 0))
        .LText("Ordered By", IDC_STATIC, kLabelX, 25, 70, 8)
        .EditText(kIdcOrderedBy, kBoxX, 23, 110, 12, edit)
        .GroupBox("Company", IDC_STATIC, kLabelX, 39, kFormWidth - 14, 72)
        .LText("Code", IDC_STATIC, kLabelX + 6, 53, 60, 8)
        .EditText(kIdcCompanyCode, kBoxX, 51, 40, 12, edit | ES_UPPERCASE)
        .EditText(kIdcCompanyName, kBoxX + 44, 51, kCompanyWide, 12, kShown)
        .EditText(kIdcCompanyAddress1, kBoxX + 44, 65, kCompanyWide, 12, kShown)
        .EditText(kIdcCompanyAddress2, kBoxX + 44, 79, kCompanyWide, 12, kShown)
        .EditText(kIdcCompanyAddress3, kBoxX + 44, 93, kCompanyWide, 12, kShown)
        .LText("Volume/Folio #", kIdcNumberLabel, kLabelX, 119, 70, 8)
        .EditText(kIdcNumber, kBoxX, 117, 80, 12, edit)
        .AutoCheckBox("Information Supplied", kIdcInformationSupplied, kBoxX + 90, 118, 90, 10,
                      shown ? WS_DISABLED : WS_TABSTOP)
        .LText("Property Address", IDC_STATIC, kLabelX, 135, 70, 8)
        .EditText(kIdcSearchAddress, kBoxX, 133, kWide, 12, edit)
        .LText("Owner's Name", IDC_STATIC, kLabelX, 151, 70, 8)
        .EditText(kIdcOwnerName, kBoxX, 149, kWide, 12, edit);
}

// The caller gives y because the form has its reorder row above the notes and starts them at 183,
// while the view starts them at 165.
void AddNotes(DialogBuilder& d, int y, bool shown) {
    const DWORD edit = shown ? kShown : kTyped;
    d.LText("Notes", IDC_STATIC, kLabelX, y + 2, 70, 8)
        .EditText(kIdcNotes1, kBoxX, y, kWide, 12, edit)
        .EditText(kIdcNotes2, kBoxX, y + 14, kWide, 12, edit);
}

void RegisterInformation() {
    DialogBuilder d(kSearchInformationDialog, "Search Information", 0, 0, kFormWidth, 241);
    d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    AddRequestFields(d, false);
    d.LText("(Re)Order Search On", IDC_STATIC, kLabelX, 167, 80, 8)
        .EditText(kIdcReorderDate, kBoxX, 165, 60, 12, kTyped)
        .AutoCheckBox("Want Fax Sent", kIdcWantFax, kBoxX + 90, 166, 66, 10, WS_TABSTOP)
        .AutoCheckBox("Search Urgent", kIdcUrgent, kBoxX + 170, 166, 66, 10, WS_TABSTOP);
    AddNotes(d, 183, false);
    d.PushButton("Clear", kIdcClear, kLabelX, 218, 56, 16, WS_TABSTOP)
        .DefPushButton("OK", IDOK, kFormWidth - 126, 218, 56, 16, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, kFormWidth - 63, 218, 56, 16, WS_TABSTOP)
        .Register();
}

void RegisterView() {
    DialogBuilder d(kSearchViewDialog, "Search View", 0, 0, kFormWidth, 270);
    d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
    AddRequestFields(d, true);
    AddNotes(d, 165, true);
    const int datesY = 197;
    // Close carries IDCANCEL, so Esc and the button leave the same way. With no IDOK button here,
    // the result of DoModal cannot tell whether anything was changed; m_changed does that.
    d.LText("Date Requested", IDC_STATIC, kLabelX, datesY + 2, 70, 8)
        .EditText(kIdcDateRequested, kBoxX, datesY, 110, 12, kShown)
        .LText("Date Ordered", IDC_STATIC, kLabelX, datesY + 16, 70, 8)
        .EditText(kIdcDateOrdered, kBoxX, datesY + 14, 110, 12, kShown)
        .LText("Date Received", IDC_STATIC, kLabelX, datesY + 30, 70, 8)
        .EditText(kIdcDateReceived, kBoxX, datesY + 28, 110, 12, kShown)
        .PushButton("Order", kIdcOrder, kBoxX + 116, datesY + 12, 56, 16, WS_TABSTOP)
        .PushButton("Received", kIdcReceived, kBoxX + 116, datesY + 26, 56, 16, WS_TABSTOP)
        .CText("", kIdcSearchStatus, kBoxX + 116, datesY + 1, kWide - 116, 9)
        .PushButton("Cancel Search", kIdcCancelSearch, kLabelX, 247, 70, 16, WS_TABSTOP)
        .PushButton("Edit", kIdcViewEdit, kFormWidth - 126, 247, 56, 16, WS_TABSTOP)
        .DefPushButton("Close", IDCANCEL, kFormWidth - 63, 247, 56, 16, WS_TABSTOP)
        .Register();
}

}  // namespace

// On saving, this reads back the text that ShowCompany or the last load put in the boxes, so
// m_company keeps its values.
void DDX_SearchCompany(CDataExchange* pDX, SearchCompany& company) {
    DDX_Text(pDX, kIdcCompanyName, company.name);
    DDX_Text(pDX, kIdcCompanyAddress1, company.address1);
    DDX_Text(pDX, kIdcCompanyAddress2, company.address2);
    DDX_Text(pDX, kIdcCompanyAddress3, company.address3);
}

// Both dialogs call this in their constructors, inside the comma expression that yields the IDD,
// so the template exists by the time CDialog looks for it. The one flag covers both templates and
// the bitmaps, whichever dialog comes first.
void RegisterSearchForms() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        RegisterInformation();
        RegisterView();
        xtp::registerStandardBitmaps();
    });
}

}  // namespace services

BEGIN_MESSAGE_MAP(CSearchInformation, CDialog)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnCompanyCodeChanged)
    ON_MESSAGE(WM_LOOKUP_COMPANY_PICKED, OnCompanyPicked)
    ON_CBN_SELCHANGE(kIdcSearchType, OnSearchTypeChanged)
    ON_BN_CLICKED(kIdcClear, OnClear)
END_MESSAGE_MAP()

CSearchInformation::CSearchInformation(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterSearchForms(), IDD), pParent), m_doc(doc) {}

// Loading notes the value under the box's id; saving checks the length only if the text now
// differs from that note. With a limit of 30, a loaded text of 40 characters passes while
// untouched, but changing one character of it brings the check back. A box with no note is checked
// as typed text.
void CSearchInformation::Limit(CDataExchange* pDX, int id, CString& value, int limit) {
    DDX_Text(pDX, id, value);
    if (!pDX->m_bSaveAndValidate) {
        m_given[id] = value;
        DDV_MaxChars(pDX, value, limit);
        return;
    }
    auto given = m_given.find(id);
    if (given == m_given.end() || given->second != value) DDV_MaxChars(pDX, value, limit);
}

// The note in m_given has to change together with the box. With SetDlgItemText alone, a long
// default would differ from the older note and be refused on OK as if the user had typed it.
void CSearchInformation::Put(int id, const CString& text) {
    m_given[id] = text;
    SetDlgItemText(id, text);
}

void CSearchInformation::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_codeBox);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcClear, m_btnClear);
    SearchRequest& r = m_request;
    DDX_CBIndex(pDX, kIdcSearchType, r.type);
    Limit(pDX, kIdcOrderedBy, r.orderedBy, kOrderedByLimit);
    Limit(pDX, kIdcCompanyCode, r.code, kCompanyCodeLimit);
    DDX_SearchCompany(pDX, m_company);
    DDX_Text(pDX, kIdcNumberLabel, m_numberLabel);
    Limit(pDX, kIdcNumber, r.number, kNumberLimit);
    // DDX_Check works on an int, so the three flags travel in local copies and are turned back
    // into bools at the end of a saving pass.
    int information = r.informationSupplied, fax = r.wantFax, urgent = r.urgent;
    DDX_Check(pDX, kIdcInformationSupplied, information);
    Limit(pDX, kIdcSearchAddress, r.address, kTextLimit);
    Limit(pDX, kIdcOwnerName, r.owner, kTextLimit);
    DDX_Check(pDX, kIdcWantFax, fax);
    DDX_Check(pDX, kIdcUrgent, urgent);
    DDX_Text(pDX, kIdcReorderDate, r.reorderDate);
    // The date is read only if no earlier field has failed, so that it does not take the focus
    // from the field the user has to correct first.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
        // Enter presses OK without the box losing the focus: read the date as its focus loss would.
        r.reorderDate.Trim();
        // An empty date is accepted as it is. The handle is tested because the date box is
        // attached only after the base OnInitDialog has run.
        if (!r.reorderDate.IsEmpty() && m_dateBox.GetSafeHwnd()) {
            int ok = 1;
            r.reorderDate = m_dateBox.ParseTypedDate(r.reorderDate, &ok);
            // The box gets the parsed text even when the date is refused, so it shows the same
            // text as r.reorderDate.
            SetDlgItemText(kIdcReorderDate, r.reorderDate);
            if (!ok) {
                // This comes before Fail because the control named here is the one that gets the
                // focus.
                pDX->PrepareEditCtrl(kIdcReorderDate);
                pDX->Fail();
            }
        }
    }
    Limit(pDX, kIdcNotes1, r.line1, kTextLimit);
    Limit(pDX, kIdcNotes2, r.line2, kTextLimit);
    if (pDX->m_bSaveAndValidate) {
        r.informationSupplied = information == BST_CHECKED;
        r.wantFax = fax == BST_CHECKED;
        r.urgent = urgent == BST_CHECKED;
    }
}

BOOL CSearchInformation::OnInitDialog() {
    auto* types = static_cast<CComboBox*>(GetDlgItem(kIdcSearchType));
    // The rows go in before the base call, whose first exchange selects r.type by its index; an
    // empty list would have no row to select.
    for (const SearchTypeRow& row : kSearchTypes) types->AddString(row.item);
    // A type outside 0 to kSearchTypeCount - 1 has no row in the list, so it falls back to the
    // first one.
    if (m_request.type < 0 || m_request.type >= kSearchTypeCount) m_request.type = 0;
    CDialog::OnInitDialog();
    m_dateBox.AttachToDlgItem(this, kIdcReorderDate);
    m_btnCancel.SetBitmap(CSize(0, 0), 13);
    m_btnOk.SetBitmap(CSize(0, 0), 28);
    m_btnClear.SetBitmap(CSize(0, 0), kImageClear);
    // Only a new request takes the defaults. Running OnSearchTypeChanged for an existing one would
    // replace its stored number and first notes line, which is also why its type list is disabled.
    if (m_newRequest) {
        OnCompanyCodeChanged();
        OnSearchTypeChanged();
    } else {
        types->EnableWindow(FALSE);
    }
    CenterWindow();
    return TRUE;
}

void CSearchInformation::ShowCompany() {
    SetDlgItemText(kIdcCompanyName, m_company.name);
    SetDlgItemText(kIdcCompanyAddress1, m_company.address1);
    SetDlgItemText(kIdcCompanyAddress2, m_company.address2);
    SetDlgItemText(kIdcCompanyAddress3, m_company.address3);
}

// Works from the text in the box, since m_request.code changes only in an exchange. When the
// lookup is unavailable the firm already shown stays; after any other result the boxes show what
// the lookup left in the fresh company, so nothing of the previous firm remains.
void CSearchInformation::OnCompanyCodeChanged() {
    CString code;
    GetDlgItemText(kIdcCompanyCode, code);
    code.Trim();
    SearchCompany company;
    if (LookupSearchCompany(m_doc, code, company) == CompanyLookup::Unavailable) return;
    m_company = company;
    ShowCompany();
}

// The message's parameters are not used: the picked code is read from its box, as after a focus
// loss.
LRESULT CSearchInformation::OnCompanyPicked(WPARAM, LPARAM) {
    OnCompanyCodeChanged();
    return 0;
}

// Replaces the number and the first notes line even if the user had typed in them; the second
// notes line is left alone. No selection (-1) counts as type 0. m_numberLabel is set along with
// the label because the next exchange and the caller read the member.
void CSearchInformation::OnSearchTypeChanged() {
    const int type = static_cast<CComboBox*>(GetDlgItem(kIdcSearchType))->GetCurSel();
    const SearchTypeDefaults d = DefaultsForType(type < 0 ? 0 : type, m_file);
    m_numberLabel = d.label;
    SetDlgItemText(kIdcNumberLabel, d.label);
    Put(kIdcNumber, d.number);
    Put(kIdcNotes1, d.line1);
    if (CWnd* information = GetDlgItem(kIdcInformationSupplied))
        information->ShowWindow(d.informationShown ? SW_SHOW : SW_HIDE);
}

void CSearchInformation::OnClear() {
    SearchRequest& r = m_request;
    for (CString* text : {&r.orderedBy, &r.code, &r.number, &r.address, &r.owner, &r.line1, &r.line2, &r.reorderDate})
        text->Empty();
    r.wantFax = r.urgent = r.informationSupplied = false;
    r.type = 0;
    m_company = SearchCompany{};
    // The file's defaults are dropped too, or the OnSearchTypeChanged below would fill the old
    // file's values in again.
    m_file = SearchFileDefaults{};
    m_numberLabel.Empty();
    // This has to come before OnSearchTypeChanged, which takes the type from the list and not from
    // r.type. It also renews the notes in m_given for the emptied boxes.
    UpdateData(FALSE);
    OnSearchTypeChanged();
}
