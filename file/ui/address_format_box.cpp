// The Update Address Format dialog: see address_format_box.h.
#include "file/ui/address_format_box.h"

#include "controls/resources.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "file/address_format.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/win_api.h"
#include "platform/xbase/xbase.h"

#include <mutex>
#include <vector>

using namespace file::addressbox;

namespace {

constexpr int kPostcodeTable = 112;
constexpr int kStreetsTable = 111;
constexpr UINT kImageCancel = 13, kImageOk = 28;

using mfc::ui::DialogBuilder;
// CBS_DROPDOWN lets the user type text that is not in the list, which is why ReadParts takes the
// window text and not the selection. CBS_SORT orders the entries, so the order of records in the
// tables does not matter.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP;

// The PO box line lies over the row of unit and street boxes: it starts at x 66 and is 320 wide,
// so it ends at 386, where the street type box (336 + 50) also ends. It is created hidden, and
// OnPoBox shows one set or the other. A control moved on this row has to fit both layouts.
void RegisterBox() {
    DialogBuilder(kDialog, "Update Address Format", 0, 0, 400, 176)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Old Address Details", IDC_STATIC, 7, 3, 386, 56)
        .LText("Line 1", IDC_STATIC, 14, 15, 30, 8)
        .EditText(kLines[0], 46, 13, 340, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Line 2", IDC_STATIC, 14, 29, 30, 8)
        .EditText(kLines[1], 46, 27, 340, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Line 3", IDC_STATIC, 14, 43, 30, 8)
        .EditText(kLines[2], 46, 41, 340, 12, ES_AUTOHSCROLL | ES_READONLY)
        .AutoCheckBox("PO Box Address?", kPoBox, 14, 64, 80, 10)
        .LText("Postal Line 1", IDC_STATIC, 14, 80, 50, 8)
        .LText("Type", kUnitTypeLabel, 66, 80, 18, 8)
        .ComboBox(kUnitType, 86, 78, 62, 120, kDropDown)
        .LText("#", kUnitNumberLabel, 152, 80, 6, 8)
        .EditText(kUnitNumber, 160, 78, 24, 12, ES_AUTOHSCROLL)
        .EditText(kPoBoxLine, 66, 78, 320, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .Not(WS_VISIBLE)
        .LText("Num", kStreetNumberLabel, 188, 80, 16, 8)
        .EditText(kStreetNumber, 206, 78, 28, 12, ES_AUTOHSCROLL)
        .LText("Street", kStreetLabel, 238, 80, 22, 8)
        .EditText(kStreetName, 262, 78, 70, 12, ES_AUTOHSCROLL)
        .ComboBox(kStreetType, 336, 78, 50, 120, kDropDown)
        .LText("Postal Line 2", IDC_STATIC, 14, 98, 50, 8)
        .LText("Suburb", IDC_STATIC, 66, 98, 26, 8)
        .ComboBox(kSuburb, 94, 96, 110, 120, kDropDown | CBS_UPPERCASE)
        .LText("State", IDC_STATIC, 208, 98, 20, 8)
        .EditText(kState, 230, 96, 30, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .LText("Country", IDC_STATIC, 264, 98, 28, 8)
        .EditText(kCountry, 294, 96, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .LText("Postcode", IDC_STATIC, 14, 116, 50, 8)
        .EditText(kPostcode, 66, 114, 36, 12, ES_AUTOHSCROLL)
        .LText("Display Address", IDC_STATIC, 14, 134, 50, 8)
        .EditText(kDisplay, 66, 132, 320, 12, ES_AUTOHSCROLL | ES_READONLY)
        .DefPushButton("OK", IDOK, 270, 154, 56, 16)
        .PushButton("Cancel", IDCANCEL, 332, 154, 56, 16)
        .Register();
}

}  // namespace

// The dialog constructor calls this in its base initialiser, so the template is registered before
// CDialog receives its ID. The once_flag makes repeated construction harmless.
void file::addressbox::RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterBox();
    });
}

// The display line is recomputed when a listed box loses the focus or the PO box button is
// clicked, not on each keystroke.
BEGIN_MESSAGE_MAP(CUpdateAddressFormatBox, CDialog)
    ON_BN_CLICKED(kPoBox, OnPoBoxClicked)
    ON_EN_KILLFOCUS(kUnitNumber, OnUnitNumberKillFocus)
    ON_EN_KILLFOCUS(kStreetNumber, OnPartKillFocus)
    ON_EN_KILLFOCUS(kStreetName, OnPartKillFocus)
    ON_EN_KILLFOCUS(kPoBoxLine, OnPartKillFocus)
    ON_CBN_KILLFOCUS(kStreetType, OnPartKillFocus)
    ON_CBN_KILLFOCUS(kSuburb, OnSuburbKillFocus)
END_MESSAGE_MAP()

CUpdateAddressFormatBox::CUpdateAddressFormatBox(CWnd* pParent)
    : CDialog((file::addressbox::RegisterResources(), IDD), pParent) {}
CUpdateAddressFormatBox::~CUpdateAddressFormatBox() = default;

// The old lines travel both ways, but the parts go one way: they are read from the boxes when data
// is saved and are not written back here. OnInitDialog fills those boxes itself.
void CUpdateAddressFormatBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kUnitType, m_unitType);
    DDX_Control(pDX, kStreetType, m_streetType);
    DDX_Control(pDX, kSuburb, m_suburb);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    for (int i = 0; i < 3; ++i) DDX_Text(pDX, kLines[i], m_lines[i]);
    if (pDX->m_bSaveAndValidate) ReadParts();
}

// Reads the controls directly, without UpdateData, so a focus handler can call it at any moment.
// Both the PO box line and the street boxes are read, hidden or not; parts.poBox tells which set
// counts.
void CUpdateAddressFormatBox::ReadParts() {
    auto text = [this](int id) {
        CString t;
        GetDlgItemText(id, t);
        return t;
    };
    parts.poBox = IsDlgButtonChecked(kPoBox) == BST_CHECKED;
    parts.poBoxLine = text(kPoBoxLine);
    parts.unitType = text(kUnitType);
    parts.unitNumber = text(kUnitNumber);
    parts.streetNumber = text(kStreetNumber);
    parts.streetName = text(kStreetName);
    parts.streetType = text(kStreetType);
    parts.suburb = text(kSuburb);
    parts.state = text(kState);
    parts.country = text(kCountry);
    parts.postcode = text(kPostcode);
    for (CString* upper : {&parts.suburb, &parts.state, &parts.country, &parts.poBoxLine}) upper->MakeUpper();
}

// The order matters: the base call attaches the combo boxes, the tables then fill them, and the
// old address is read last because ReadOldAddress needs the street types collected on the way.
BOOL CUpdateAddressFormatBox::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(0, 0), kImageOk);
    m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    CSettlementDoc& doc = *GetSettlementDoc();
    std::vector<CString> streetTypes;
    {
        TableHandle postcode;
        if (OpenTable(doc, postcode.Slot(), kPostcodeTable, 0) == 1) {
            RELATE4* relation = relate4init(postcode.get());
            // The relation limits the walk to undeleted WA records. If the query cannot be set,
            // the suburb list stays empty and the user can still type a suburb.
            if (relation && relate4querySet(relation, "STATE = \"WA\" .AND. .NOT. DELETED()") == 0)
                for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1))
                    m_suburb.AddString(FieldTextTrimmed(postcode.get(), "SUBURB"));
            // The 0 leaves the table open: the relation gives up its own memory, and the table
            // stays with its handle.
            if (relation) relate4free(relation, 0);
        }
        TableHandle streets;
        // An empty table ends the loop at once, since d4top then returns a non-zero code, as
        // d4skip does after the last record.
        if (OpenTable(doc, streets.Slot(), kStreetsTable, 0) == 1)
            for (int rc = d4top(streets.get()); rc == 0; rc = d4skip(streets.get(), 1)) {
                streetTypes.push_back(FieldTextTrimmed(streets.get(), "STREET"));
                m_streetType.AddString(streetTypes.back());
            }
        // CodeBase keeps its error code until it is reset, and a pending error makes later calls
        // fail. Clearing it keeps a table that failed to open here from affecting other work on
        // the same engine.
        if (doc.m_engine) error4set(doc.m_engine, 0);
    }
    for (const char* type : UnitTypes) m_unitType.AddString(type);
    // Leaves the unit type blank, which OnUnitNumber takes to mean that the address has no unit.
    m_unitType.SetCurSel(-1);
    // Defaults go in before the old lines are read, so an address with no recognised state keeps
    // WA and AUSTRALIA.
    SetDlgItemText(kState, "WA");
    SetDlgItemText(kCountry, "AUSTRALIA");

    const file::OldAddressReading read = file::ReadOldAddress(m_lines, streetTypes);
    // The button is checked before OnPoBox because OnPoBox decides from its state. CheckDlgButton
    // sends no click message, so the boxes have to be swapped by hand.
    if (read.poBox) {
        SetDlgItemText(kPoBoxLine, read.poBoxLine);
        SetDlgItemText(kDisplay, read.poBoxLine);
        CheckDlgButton(kPoBox, BST_CHECKED);
        OnPoBox();
    }
    if (!read.postcode.IsEmpty()) SetDlgItemText(kPostcode, read.postcode);
    // State, suburb and country are taken together, with the state as the test. The postcode above
    // stands alone and is used even when no state was found.
    if (!read.state.IsEmpty()) {
        SetDlgItemText(kState, read.state);
        m_suburb.SetWindowText(read.suburb);
        SetDlgItemText(kCountry, read.country);
    }
    if (!read.streetType.IsEmpty()) m_streetType.SetWindowText(read.streetType);
    return TRUE;
}

// Hiding a box keeps its text, so ticking and unticking the button loses nothing already typed.
void CUpdateAddressFormatBox::OnPoBox() {
    const bool poBox = IsDlgButtonChecked(kPoBox) == BST_CHECKED;
    if (CWnd* line = GetDlgItem(kPoBoxLine)) line->ShowWindow(poBox ? SW_SHOW : SW_HIDE);
    for (int id : {kUnitTypeLabel, kUnitType, kUnitNumberLabel, kUnitNumber, kStreetNumberLabel, kStreetNumber,
                   kStreetLabel, kStreetName, kStreetType})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(poBox ? SW_HIDE : SW_SHOW);
}

// Without a unit type the number is left as typed and the display is not recomputed. With a type
// and a blank number it beeps and puts the focus back on the number, then still refreshes the
// display.
void CUpdateAddressFormatBox::OnUnitNumber() {
    CString type;
    m_unitType.GetWindowText(type);
    if (TrimBoth(type).IsEmpty()) return;
    CString number;
    GetDlgItemText(kUnitNumber, number);
    number = ProperCaseName(number, false);
    SetDlgItemText(kUnitNumber, number);
    if (TrimBoth(number).IsEmpty()) {
        MessageBeep(MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kUnitNumber));
    }
    UpdateDisplayAddress();
}

void CUpdateAddressFormatBox::OnSuburb() {
    CString suburb, postcode;
    m_suburb.GetWindowText(suburb);
    suburb.MakeUpper();
    GetDlgItemText(kPostcode, postcode);
    // The look-up runs only while the postcode is blank, so one that was typed or read from the
    // old lines is kept. To get the postcode of another suburb, the user clears the box first.
    if (TrimBoth(postcode).IsEmpty() && !TrimBoth(suburb).IsEmpty()) {
        const file::SuburbEntry entry = file::LookUpSuburb(*GetSettlementDoc(), TrimBoth(suburb));
        if (entry.found && !entry.state.IsEmpty()) {
            SetDlgItemText(kPostcode, entry.postcode);
            SetDlgItemText(kState, entry.state);
        }
    }
    UpdateDisplayAddress();
}

// Refreshes `parts` as a side effect, even if the user cancels later. Callers should therefore use
// `parts` only after IDOK.
void CUpdateAddressFormatBox::UpdateDisplayAddress() {
    ReadParts();
    SetDlgItemText(kDisplay, file::DisplayAddress(parts));
}

void CUpdateAddressFormatBox::OnPoBoxClicked() {
    OnPoBox();
    UpdateDisplayAddress();
}
void CUpdateAddressFormatBox::OnUnitNumberKillFocus() { OnUnitNumber(); }
void CUpdateAddressFormatBox::OnSuburbKillFocus() { OnSuburb(); }
void CUpdateAddressFormatBox::OnPartKillFocus() { UpdateDisplayAddress(); }

namespace file {

void InstallAddressSplitter() {
    // The current services are fetched, one entry is replaced and the whole set is stored again,
    // so services installed earlier survive.
    parties::PartyServices services = parties::GetPartyServices();
    // The caller must supply three lines; the unnamed string is not used. On any result but IDOK
    // it returns false and leaves the caller's parts as they were.
    services.splitAddress = [](CWnd* owner, const CString lines[3], const CString&, parties::AddressParts& parts) {
        CUpdateAddressFormatBox box(owner);
        for (int i = 0; i < 3; ++i) box.m_lines[i] = lines[i];
        if (box.DoModal() != IDOK) return false;
        parts = box.parts;
        return true;
    };
    parties::SetPartyServices(services);
}

}  // namespace file
