// The Seller's - Buyer's sheet and its command: see sellers_buyers.h.
#include "file/ui/sellers_buyers.h"

#include "controls/grid_report/list_dialogs.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "file/address_format.h"
#include "file/ui/address_format_box.h"
#include "parties/ui/company_view.h"
#include "parties/ui/company_view_edit.h"
#include "parties/third_party_procedures.h"
#include "parties/third_party_record.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace file::sellers {
// Shows and edits the parties of the current settlement file, with one page class used twice, once
// for each side. A grid row carries a record number; LoadParty turns it into m_party,
// DoDataExchange moves that to the boxes, and saving runs the same path backwards through
// SaveParty. Edit mode decides what the buttons do and which boxes are open, and it blocks leaving
// the page. After a write the list is read again before anything relies on it. The command at the
// end carries each side's company mix between props and the pages.
const char kEditModeClick[] = "You are already in Edit mode. Please Cancel edit mode before continuing";
const char kEditModeLeave[] = "You are in Edit mode. Please Cancel edit mode before continuing";
}  // namespace file::sellers

using namespace file::sellers;
using file::PartySide;

namespace {

// Both index numbers belong to the file reference: props and conds are sought with
// GetCurrentRefNumKey through them, so a different index here would make those seeks miss.
constexpr int kPropsIndex = 11;
constexpr int kCondsIndex = 10;
constexpr int kPostcodeTable = 112;
constexpr int kStreetsTable = 111;
// Edit mode swaps two of these: kImageCancel replaces kImageEdit and kImageOk replaces kImageAdd,
// because the same two buttons then cancel and save.
constexpr UINT kImageAdd = 3, kImageCancel = 13, kImageSaveCsv = 16, kImageEdit = 18, kImageOk = 28,
               kImageDelete = 37;

// The position is what a party keeps, since DDX_CBIndex moves the list index to and from
// titleType: 1 is Joint Tenants, 3 is unequal shares. Reordering the entries would change what
// stored parties mean, so add new ones at the end.
const char* const kTitleTypes[] = {"", "Joint Tenants", "Tenants in Common in Equal Shares",
                                   "Tenants in Common in Unequal Shares"};

CString TrimmedRight(const CString& text) {
    CString t = text;
    t.TrimRight();
    return t;
}

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// An editable list's text both ways, by exact match so that an empty value selects nothing.
void ExchangeCombo(CDataExchange* pDX, CComboBox& box, CString& value) {
    // The page can exchange data only with a list that DDX_Control has already attached, which is
    // why DoDataExchange attaches the boxes before it comes here.
    if (!box.GetSafeHwnd()) return;
    if (pDX->m_bSaveAndValidate) {
        box.GetWindowText(value);
        value.TrimRight();
        return;
    }
    // FindStringExact ignores case, so "Perth" selects a listed "PERTH" and the box then shows the
    // list's spelling. A value that is not listed gives -1, which clears the selection.
    const int index = value.IsEmpty() ? -1 : box.FindStringExact(-1, value);
    box.SetCurSel(index);
    // Clearing the selection also clears the edit part, so an unlisted value is put back as plain
    // text and survives the next save.
    if (index < 0) box.SetWindowText(value);
}

// For message text only; the seeks pass the key as the document gives it, untrimmed.
CString RefText(CSettlementDoc& doc) {
    CString key = doc.GetCurrentRefNumKey();
    key.TrimRight();
    return key;
}

}  // namespace

// ---- CPropertiesViewPurchasers1Record ------------------------------------------------------------

CPropertiesViewPurchasers1Record::CPropertiesViewPurchasers1Record(const file::PartyRow& row) {
    // The cells are added in the order of the columns set up in OnInitDialog. Other code finds
    // them by position: OnDelete reads the name from cell 1 and RecordNumber reads cell 4, so a
    // new column belongs at the end.
    AddItem(new CXTPReportRecordItemNumber(row.order));
    AddItem(new CXTPReportRecordItemText(row.name));
    AddItem(new CXTPReportRecordItemText(row.clientCode));
    AddItem(new CXTPReportRecordItemText(row.idDate));
    // The phone cell doubles as the carrier of the table's record number, which the user doesn't
    // see. RecordNumber reads it back when a row is shown, edited or deleted.
    AddItem(new CXTPReportRecordItemText(row.phone))->SetItemData(DWORD_PTR(row.record));
    AddItem(new CXTPReportRecordItemText(row.main ? "T" : "F"))->SetItemData(row.main ? 1 : 0);
    // The loop runs after all six cells exist, so the whole row is coloured.
    if (row.main)
        for (int i = 0; i < GetItemCount(); ++i) GetItem(i)->SetBackgroundColor(kMainRowColour);
}

// Builds a blank row with the same six cells as a party's row. It puts no record number on the
// phone cell, so such a row stands for no party.
void CPropertiesViewPurchasers1Record::CreateItems() {
    AddItem(new CXTPReportRecordItemNumber(0));
    for (int i = 0; i < 5; ++i) AddItem(new CXTPReportRecordItemText(""));
}

// The number sits on cell 4, so at least five cells are needed; a shorter row answers -1 instead
// of reading past its cells.
long CPropertiesViewPurchasers1Record::RecordNumber() const {
    return GetItemCount() > 4 ? long(GetItem(4)->GetItemData()) : -1;
}

// ---- CMyCombo ----------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyCombo, CXTPComboBox)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CMyCombo::CMyCombo(bool readOnly) : m_readOnly(readOnly) {
    // The brushes live as long as the box because CtlColor only hands Windows a handle, which is
    // used after the call has returned. A brush local to CtlColor would be gone by then.
    m_readOnlyBrush.CreateSolidBrush(kReadOnlyColour);
    m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
}

CMyCombo::~CMyCombo() {
    m_readOnlyBrush.DeleteObject();
    m_whiteBrush.DeleteObject();
}

// Can be called before the window exists: the flag is kept, and CtlColor applies it once the box
// is painted.
void CMyCombo::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    if (GetSafeHwnd()) {
        EnableWindow(!readOnly);
        Invalidate();
    }
}

// Answers the colour message reflected back to the box, so a read-only list keeps black text on
// the read-only colour instead of the grey of a disabled control.
HBRUSH CMyCombo::CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    // The enabled state is set again from m_readOnly at each colour request. A direct EnableWindow
    // on such a box therefore doesn't last; change it through SetReadOnly.
    EnableWindow(!m_readOnly);
    return HBRUSH(m_readOnly ? m_readOnlyBrush.GetSafeHandle() : m_whiteBrush.GetSafeHandle());
}

// ---- CPropertiesViewPurchasers1 -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesViewPurchasers1, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CPropertiesViewPurchasers1, CNewPropertyPage)
    ON_BN_CLICKED(kEdit, OnEditClicked)
    ON_BN_CLICKED(kAddSearch, OnAddClicked)
    ON_BN_CLICKED(kDelete, OnDeleteClicked)
    ON_BN_CLICKED(kSaveCsv, OnSaveCsvClicked)
    ON_BN_CLICKED(kIsCompany, OnIsCompanyClicked)
    ON_BN_CLICKED(kCapacityCheck, OnCapacityClicked)
    ON_BN_CLICKED(2103, OnPriorPoBoxClicked)
    ON_BN_CLICKED(2104, OnAfterPoBoxClicked)
    ON_NOTIFY(NM_CLICK, kList, OnGridClick)
    ON_EN_SETFOCUS(kName, OnNameSetFocus)
    ON_EN_SETFOCUS(kPostalName, OnPostalNameSetFocus)
    ON_EN_SETFOCUS(kGreeting, OnGreetingSetFocus)
    ON_EN_KILLFOCUS(kName, OnNameKillFocusMsg)
    ON_EN_KILLFOCUS(kPostalName, OnPostalNameKillFocusMsg)
    ON_EN_KILLFOCUS(kGreeting, OnGreetingKillFocusMsg)
    ON_EN_KILLFOCUS(1035, OnAfterLine1KillFocusMsg)
    ON_CBN_KILLFOCUS(2740, OnPriorSuburbKillFocus)
    ON_CBN_KILLFOCUS(2741, OnAfterSuburbKillFocus)
    ON_BN_CLICKED(2851, OnUpdatePriorClicked)
    ON_BN_CLICKED(2852, OnUpdateAfterClicked)
    ON_BN_CLICKED(kUsePrior, OnUsePriorClicked)
    ON_BN_CLICKED(kUseProperty, OnUsePropertyClicked)
    ON_BN_CLICKED(kEditClient, OnEditClientClicked)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPropertiesViewPurchasers1::CPropertiesViewPurchasers1()
    : CNewPropertyPage((file::sellers::RegisterResources(), kDialogParties)) {
    // Kept for the life of the page, because OnCtlColor returns its handle for the title list and
    // Windows paints with it afterwards.
    m_readOnlyBrush.CreateSolidBrush(kReadOnlyColour);
}

CPropertiesViewPurchasers1::~CPropertiesViewPurchasers1() = default;

// The controls are attached first, since ExchangeCombo skips a list without a window. Both address
// layouts are exchanged whether shown or hidden, so a hidden box still carries its value to
// m_party and back.
void CPropertiesViewPurchasers1::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_grid);
    DDX_Control(pDX, kEdit, m_btnEdit);
    DDX_Control(pDX, kAddSearch, m_btnAdd);
    DDX_Control(pDX, kDelete, m_btnDelete);
    DDX_Control(pDX, kSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kEditClient, m_btnEditClient);
    DDX_Control(pDX, kCompanyType, m_companyType);
    DDX_Control(pDX, kTitleType, m_titleType);
    DDX_Control(pDX, kName, m_nameBox);
    // Index 0 is the prior address and 1 the after address, here and in m_unitType, m_streetType,
    // m_suburb, m_lastSuburb and the `which` arguments. The orders have to agree or one address
    // would be written into the other.
    const AddressIds* ids[2] = {&kPrior, &kAfter};
    for (int w = 0; w < 2; ++w) {
        DDX_Control(pDX, ids[w]->unitType, m_unitType[w]);
        DDX_Control(pDX, ids[w]->streetType, m_streetType[w]);
        DDX_Control(pDX, ids[w]->suburb, m_suburb[w]);
    }
    for (int i = 0; i < 3; ++i) {
        DDX_Control(pDX, kPrior.lines[i], m_priorLines[i]);
        DDX_Control(pDX, kAfter.lines[i], m_afterLines[i]);
    }

    file::PartyRecord& p = m_party;
    DDX_Text(pDX, kName, p.name);
    DDX_Text(pDX, kGreeting, p.greeting);
    DDX_Text(pDX, kPostalName, p.postalName);
    // The order is exchanged as text, so a blank or odd entry does not stop the exchange the way a
    // numeric one would.
    DDX_Text(pDX, kOrder, m_orderText);
    DDX_Check(pDX, kIsCompany, m_isCompany);
    DDX_CBIndex(pDX, kCompanyType, p.companyType);
    DDX_Text(pDX, kAcn, p.acn);
    DDX_Text(pDX, kAbn, p.abn);
    DDX_Check(pDX, kCapacityCheck, m_hasCapacity);
    DDX_Text(pDX, kCapacity, p.capacity);
    DDX_Check(pDX, kMain, m_isMain);
    DDX_Text(pDX, kTelBusiness, p.telBusiness);
    DDX_Text(pDX, kFax, p.fax);
    DDX_Text(pDX, kMobile, p.mobile);
    DDX_Text(pDX, kPager, p.pager);
    DDX_Text(pDX, kEmail, p.email);
    DDX_Text(pDX, kNotes1, p.line1);
    DDX_Text(pDX, kNotes2, p.line2);
    DDX_CBIndex(pDX, kTitleType, p.titleType);
    DDX_Check(pDX, kPrior.poBox, m_priorPoBox);
    DDX_Check(pDX, kAfter.poBox, m_afterPoBox);
    file::PartyAddress* addresses[2] = {&p.prior, &p.after};
    for (int w = 0; w < 2; ++w) {
        file::PartyAddress& a = *addresses[w];
        const AddressIds& id = *ids[w];
        for (int i = 0; i < 3; ++i) DDX_Text(pDX, id.lines[i], a.lines[i]);
        DDX_Text(pDX, id.telHome, a.telHome);
        ExchangeCombo(pDX, m_unitType[w], a.unitType);
        DDX_Text(pDX, id.unitNumber, a.unitNumber);
        DDX_Text(pDX, id.streetNumber, a.streetNumber);
        DDX_Text(pDX, id.streetName, a.streetName);
        ExchangeCombo(pDX, m_streetType[w], a.streetType);
        ExchangeCombo(pDX, m_suburb[w], a.suburb);
        DDX_Text(pDX, id.state, a.state);
        DDX_Text(pDX, id.country, a.country);
        DDX_Text(pDX, id.postcode, a.postcode);
    }
    // DDX_Check works on ints, so the ticks pass through separate members and become the party's
    // flags only on the way in. On the way out ShowSelectedParty and OnAddSearch have to set those
    // ints themselves before UpdateData(FALSE).
    if (pDX->m_bSaveAndValidate) {
        // atoi reads leading digits: "2" gives 2, while a blank or "abc" gives 0.
        p.order = std::atoi(TrimBoth(m_orderText));
        p.main = m_isMain != 0;
        p.company = m_isCompany != 0;
        p.prior.poBox = m_priorPoBox != 0;
        p.after.poBox = m_afterPoBox != 0;
        // Suburb, state and country are kept in capitals for both addresses, so "Perth" is stored
        // as "PERTH" however it was typed.
        for (file::PartyAddress* a : addresses) {
            a->suburb.MakeUpper();
            a->state.MakeUpper();
            a->country.MakeUpper();
        }
    }
}

// Tells whether the file acts for this page's side: "P" counts for buyers, "V" for sellers, "B"
// for both, and another code for neither. When it is true, parties are added from the client list
// and ApplyEditRules keeps most details of secondary parties closed.
bool CPropertiesViewPurchasers1::ActedFor() const {
    const CString acting = TrimBoth(GetSettlementDoc()->GetActingCode());
    if (m_side == PartySide::Buyers) return acting == "P" || acting == "B";
    return acting == "V" || acting == "B";
}

BOOL CPropertiesViewPurchasers1::OnInitDialog() {
    // The base call runs the first data exchange, which attaches the controls; the grid and lists
    // used below have no windows before it.
    CNewPropertyPage::OnInitDialog();
    CSettlementDoc& doc = *GetSettlementDoc();
    SetImage(m_btnAdd, kImageAdd);
    SetImage(m_btnDelete, kImageDelete);
    SetImage(m_btnSaveCsv, kImageSaveCsv);
    SetImage(m_btnEdit, kImageEdit);
    SetImage(m_btnEditClient, kImageEdit);

    struct Column {
        const char* caption;
        int width;
    };
    // Position in this array is the column's index and must match the cells built by
    // CPropertiesViewPurchasers1Record.
    const Column columns[] = {{"Order", 30}, {"Name", 350}, {"Client ID", 60}, {"ID'd", 65}, {"Phone #", 80}, {"Main", 35}};
    for (int i = 0; i < 6; ++i) {
        CXTPReportColumn* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
        // Only the name wraps, so a long name makes its row taller instead of being cut off.
        if (i == 1) column->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    }
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.ModifyStyle(0, WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);

    if (m_side == PartySide::Sellers) SetCaption("View Sellers");
    m_givenNameFirst = file::FileKeepsGivenNameFirst(doc);

    // The name box's F1: third parties when the file acts for the buyer, clients otherwise.
    const CString acting = TrimBoth(doc.GetActingCode());
    m_nameBox.codeWithTilde = true;
    m_nameBox.classLetters = acting == "P" || acting == "B" ? "" : "CDF";

    OfficeSettingsRecord settings;
    // When the settings can't be read, the two styles keep the values the page already had, and
    // names are still built from them.
    if (settings.Read(doc)) {
        m_postalStyle = settings.PostalNameStyle();
        m_greetingStyle = settings.GreetingStyle();
    }

    // Both lists are exchanged by index, so they are filled in the order of their arrays, and
    // before the first party is shown.
    for (const char* type : parties::kCompanyTypes) m_companyType.AddString(type);
    for (const char* type : kTitleTypes) m_titleType.AddString(type);
    {
        TableHandle postcode;
        if (OpenTable(doc, postcode.Slot(), kPostcodeTable, 0) == 1) {
            RELATE4* relation = relate4init(postcode.get());
            // The query leaves out deleted records and other states, so only Western Australian
            // suburbs are offered. Other suburbs can still be shown, as ExchangeCombo puts
            // unlisted text in the box.
            if (relation && relate4querySet(relation, "STATE = \"WA\" .AND. .NOT. DELETED()") == 0)
                for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
                    const CString suburb = FieldTextTrimmed(postcode.get(), "SUBURB");
                    for (CMyCombo& box : m_suburb) {
                        const int at = box.AddString(suburb);
                        // AddString answers a negative number on failure, and then there is no
                        // entry to hang the postcode record number on.
                        if (at >= 0) box.SetItemData(at, DWORD_PTR(d4recNo(postcode.get())));
                    }
                }
            // The 0 frees the query but leaves the postcode table open, because the table handle
            // still holds it.
            if (relation) relate4free(relation, 0);
        }
        TableHandle streets;
        if (OpenTable(doc, streets.Slot(), kStreetsTable, 0) == 1)
            for (int rc = d4top(streets.get()); rc == 0; rc = d4skip(streets.get(), 1))
                for (CMyCombo& box : m_streetType) box.AddString(FieldTextTrimmed(streets.get(), "STREET"));
        // CodeBase keeps its error code until it is reset, and later calls fail while it is set. A
        // list table that would not open must not stop the party list from loading below.
        if (doc.m_engine) error4set(doc.m_engine, 0);
    }
    for (const char* type : UnitTypes)
        for (CMyCombo& box : m_unitType) box.AddString(type);

    // The lists are full by now, which matters because ShowSelectedParty selects their entries by
    // text or index. Listing, focusing and showing come in this order, as each uses the result of
    // the one before.
    LoadPartyList();
    FocusRow(m_rememberedRow);
    ShowSelectedParty();
    return TRUE;
}

// Reads the side's parties afresh and replaces the grid's rows. That drops the focused row, so
// callers follow it with FocusRow and ShowSelectedParty. m_list also feeds CreateMainParty and
// AddClientParty and has to be current when they are called.
void CPropertiesViewPurchasers1::LoadPartyList() {
    m_list = file::ListParties(*GetSettlementDoc(), m_side);
    m_companyMix = m_list.companyMix;
    m_mainRecord = m_list.mainRecord;
    m_firstRecord = m_list.firstRecord;
    m_grid.ResetContent();
    for (const file::PartyRow& row : m_list.rows) m_grid.AddRecord(new CPropertiesViewPurchasers1Record(row));
    // Records that were added become visible rows only when the report control is populated;
    // without this FocusRow would find no rows.
    m_grid.Populate();
    m_grid.RedrawControl();
}

// A row outside the list falls back to the first one. After the last of three parties is deleted,
// a remembered row 2 no longer exists among two rows, so row 0 is focused. An empty grid is left
// alone.
void CPropertiesViewPurchasers1::FocusRow(int row) {
    CXTPReportRows* rows = m_grid.GetRows();
    if (rows->GetCount() == 0) return;
    m_grid.SetFocusedRow(rows->GetAt(row >= 0 && row < rows->GetCount() ? row : 0));
}

// Fills the boxes from the focused row's record, read again from the table instead of taken from
// the grid's text. With no row, or a record that can't be loaded, it shows a blank party.
void CPropertiesViewPurchasers1::ShowSelectedParty() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    auto* record = row ? dynamic_cast<CPropertiesViewPurchasers1Record*>(row->GetRecord()) : nullptr;
    file::PartyRecord party;
    if (!record || m_grid.GetRows()->GetCount() == 0 ||
        !file::LoadParty(*GetSettlementDoc(), m_side, record->RecordNumber(), party)) {
        // A blank form needs the ints behind the ticks, the order text and the client code cleared
        // as well, or the last party's values would remain beside an empty name.
        m_party = file::PartyRecord();
        m_clientCode.Empty();
        m_companyMix.Empty();
        m_isCompany = m_hasCapacity = m_isMain = m_priorPoBox = m_afterPoBox = 0;
        m_orderText.Empty();
        m_priorStructured = false;
        m_afterStructured = true;
        UpdateData(FALSE);
        ShowAddressLayout(kPrior, false, false);
        ShowAddressLayout(kAfter, true, false);
        // The labels follow the company tick in the dialog, so this comes after UpdateData has
        // cleared it.
        OnIsCompany();
        return;
    }
    m_party = party;
    m_clientCode = party.clientCode;
    m_isCompany = party.company;
    m_isMain = party.main;
    m_hasCapacity = !party.capacity.IsEmpty();
    m_orderText.Format("%d", party.order);
    // The lines are kept exactly as loaded, before the PO box trim below, and go to SaveParty
    // through Layout() alongside the edited ones.
    for (int i = 0; i < 3; ++i) {
        m_loadedPrior[i] = party.prior.lines[i];
        m_loadedAfter[i] = party.after.lines[i];
    }
    m_priorStructured = file::IsStructuredAddress(party.prior);
    // The after address also counts as structured when its second line is empty, so a party
    // without one gets the separate boxes. With "12 High St" and "PERTH" in the lines and no
    // structured parts, it stays in three lines.
    m_afterStructured = file::IsStructuredAddress(party.after) || party.after.lines[1].IsEmpty();
    // A PO box line is shown without its leading blanks.
    m_priorPoBox = m_priorStructured && file::IsPoBoxAddressLine(party.prior.lines[0]);
    m_afterPoBox = m_afterStructured && file::IsPoBoxAddressLine(party.after.lines[0]);
    if (m_priorPoBox) m_party.prior.lines[0].TrimLeft();
    if (m_afterPoBox) m_party.after.lines[0].TrimLeft();
    // The boxes are filled before the layout is settled, because OnIsCompany reads its tick from
    // the dialog and not from m_isCompany.
    UpdateData(FALSE);
    ShowAddressLayout(kPrior, m_priorStructured, m_priorPoBox);
    ShowAddressLayout(kAfter, m_afterStructured, m_afterPoBox);
    OnIsCompany();
}

void CPropertiesViewPurchasers1::Show(int id, bool show) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPropertiesViewPurchasers1::Enable(int id, bool enable) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CPropertiesViewPurchasers1::SetBoxReadOnly(int id, bool readOnly) {
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) edit->SetReadOnly(readOnly);
}

// Chooses between three layouts. Unstructured shows the three lines; structured shows unit,
// street, suburb, state, country and postcode; a structured PO box shows the first line in place
// of unit and street. This only shows and hides; what can be typed is SetAddressEditable's matter.
void CPropertiesViewPurchasers1::ShowAddressLayout(const AddressIds& ids, bool structured, bool poBox) {
    for (int i = 0; i < 3; ++i) Show(ids.lines[i], !structured || (i == 0 && poBox));
    Show(ids.poBox, structured);
    // The update button is hidden for a structured address but not shown for the other kind,
    // because it belongs to edit mode and ApplyEditRules decides there.
    if (structured) Show(ids.updateFormat, false);
    for (int id : {ids.unitTypeLabel, ids.unitType, ids.unitNumberLabel, ids.unitNumber, ids.streetNumberLabel,
                   ids.streetNumber, ids.streetLabel, ids.streetName, ids.streetType})
        Show(id, structured && !poBox);
    for (int id : {ids.suburbLabel, ids.suburb, ids.stateLabel, ids.state, ids.countryLabel, ids.country,
                   ids.postcodeLabel, ids.postcode})
        Show(id, structured);
}

// `structuredEditable` governs the separate boxes and `linesEditable` the three lines. `which`
// must name the same address as `ids`, since it picks the lists and the structured flag while
// `ids` picks the other controls.
void CPropertiesViewPurchasers1::SetAddressEditable(const AddressIds& ids, int which, bool structuredEditable,
                                                    bool linesEditable) {
    // Taken from the dialog, so the tick has to be up to date first: call this after
    // UpdateData(FALSE) or CheckDlgButton.
    const bool poBox = IsDlgButtonChecked(ids.poBox) == BST_CHECKED;
    const bool structured = which == 0 ? m_priorStructured : m_afterStructured;
    for (int i = 0; i < 3; ++i) SetBoxReadOnly(ids.lines[i], !linesEditable);
    // A PO box line is read-only exactly when the postcode is.
    if (structured && poBox) SetBoxReadOnly(ids.lines[0], !structuredEditable);
    for (int id : {ids.unitNumber, ids.streetNumber, ids.streetName, ids.state, ids.country, ids.postcode})
        SetBoxReadOnly(id, !structuredEditable);
    // The lists have no read-only style to set, so they go through CMyCombo's own SetReadOnly.
    m_unitType[which].SetReadOnly(!structuredEditable);
    m_streetType[which].SetReadOnly(!structuredEditable);
    m_suburb[which].SetReadOnly(!structuredEditable);
    Enable(ids.poBox, structuredEditable);
}

// Closes every entry box when edit mode ends. The two home phones are named separately because
// SetAddressEditable does not touch them.
void CPropertiesViewPurchasers1::SetFieldsReadOnly() {
    for (int id : {kName, kGreeting, kPostalName, kOrder, kAcn, kAbn, kCapacity, kTelBusiness, kFax, kMobile, kPager,
                   kEmail, kNotes1, kNotes2})
        SetBoxReadOnly(id, true);
    for (int id : {kIsCompany, kCapacityCheck, kCompanyType, kTitleType, kMain}) Enable(id, false);
    SetAddressEditable(kPrior, 0, false, false);
    SetAddressEditable(kAfter, 1, false, false);
    SetBoxReadOnly(kPrior.telHome, true);
    SetBoxReadOnly(kAfter.telHome, true);
}

// Opens the boxes the user may change in an existing party. On a side the file acts for, personal
// details are open for the main party alone; a second buyer can change the order, title, capacity,
// notes and after address. On the other side personal and company details are open for each party.
void CPropertiesViewPurchasers1::ApplyEditRules() {
    const bool acted = ActedFor();
    const bool main = m_isMain != 0;
    const bool personal = !acted || main;
    for (int id : {kName, kGreeting, kPostalName, kTelBusiness, kFax, kMobile, kPager, kEmail, kPrior.telHome})
        SetBoxReadOnly(id, !personal);
    for (int id : {kAcn, kAbn}) SetBoxReadOnly(id, acted);
    Enable(kIsCompany, !acted);
    Enable(kCompanyType, !acted);
    // Capacity is for parties other than the main one, and its text opens only while the tick is
    // set.
    Enable(kCapacityCheck, !main);
    SetBoxReadOnly(kCapacity, main || IsDlgButtonChecked(kCapacityCheck) != BST_CHECKED);
    SetBoxReadOnly(kOrder, false);
    SetBoxReadOnly(kAfter.telHome, false);
    SetBoxReadOnly(kNotes1, false);
    SetBoxReadOnly(kNotes2, false);
    Enable(kTitleType, true);
    // The main tick is for display: no path on this page enables it, so it changes only when the
    // stored parties do.
    Enable(kMain, false);

    // Whichever layout the after address is in is the one opened, so exactly one set of boxes can
    // be typed in.
    SetAddressEditable(kAfter, 1, m_afterStructured, !m_afterStructured);
    // The rest concerns parties who are clients. A party on the other side gets its prior address
    // opened in its present layout, plus the update button if that is three lines.
    if (!acted) {
        SetAddressEditable(kPrior, 0, m_priorStructured, !m_priorStructured);
        if (!m_priorStructured) Show(kPrior.updateFormat, true);
        return;
    }
    // For a client side the prior address opens only for the main party and only when structured.
    // Three plain lines stay closed and have to be converted through the update button.
    SetAddressEditable(kPrior, 0, main && m_priorStructured, false);
    // The first line is used only by a PO box address, so it is opened only when the loaded line
    // is one.
    if (main && m_priorStructured)
        SetBoxReadOnly(kPrior.lines[0], !file::IsPoBoxAddressLine(m_party.prior.lines[0]));
    // Hidden first, then shown again below only if the settlement is still open and the party has
    // a client code.
    Show(kEditClient, false);
    if (!m_priorStructured) {
        Show(kPrior.updateFormat, true);
        Enable(kPrior.poBox, true);
    }
    // Both of the first two lines have to hold text before conversion is offered for the after
    // address.
    if (!m_afterStructured && !m_party.after.lines[0].IsEmpty() && !m_party.after.lines[1].IsEmpty()) {
        Show(kAfter.updateFormat, true);
        Show(kAfter.poBox, false);
    }
    CSettlementDoc& doc = *GetSettlementDoc();
    bool open = false;
    TableHandle conds;
    INDEX4* index = nullptr;
    if (OpenTable(doc, conds.Slot(), kCondsTable, 0) == 1 && OpenIndex(doc, conds.get(), &index, kCondsIndex) == 1 &&
        d4seek(conds.get(), doc.GetCurrentRefNumKey()) == 0) {
        char today[9] = {};
        date4today(today);
        const CString booked = FieldTextTrimmed(conds.get(), "DATEASET");
        // Both values are eight digits with the year first, so comparing text compares dates. A
        // booking for today still counts as open, yesterday's does not, a blank one does, and a
        // cancellation date closes it in each case.
        open = (booked.IsEmpty() || booked.Compare(CString(today, 8)) >= 0) &&
               FieldTextTrimmed(conds.get(), "DATECANC").IsEmpty();
    }
    if (doc.m_engine) error4set(doc.m_engine, 0);
    // With the client button on offer, the update button stays for secondary parties too, because
    // OnUpdatePriorAddressFormat can then copy the client's address. Without it, a secondary party
    // loses the update button.
    if (open && !TrimBoth(m_clientCode).IsEmpty()) Show(kEditClient, true);
    else if (!main) Show(kPrior.updateFormat, false);
}

// Switches what the Edit and Add buttons say, and the flag their handlers test, so the two must
// change together. Entering does not open any boxes; the caller does that afterwards with
// ApplyEditRules or its own list. Leaving closes them here.
void CPropertiesViewPurchasers1::SetEditMode(bool edit) {
    m_editMode = edit;
    if (edit) {
        m_btnEdit.SetWindowText("Cancel");
        SetImage(m_btnEdit, kImageCancel);
        m_btnAdd.SetWindowText("Save");
        SetImage(m_btnAdd, kImageOk);
        Show(kDelete, false);
        Show(kSaveCsv, false);
        Show(kUsePrior, true);
        // Only a buyer can be given the property's address, so sellers don't see this button.
        if (m_side == PartySide::Buyers) Show(kUseProperty, true);
        return;
    }
    m_btnEdit.SetWindowText("Edit");
    SetImage(m_btnEdit, kImageEdit);
    m_btnAdd.SetWindowText("Add");
    SetImage(m_btnAdd, kImageAdd);
    Show(kDelete, true);
    Show(kSaveCsv, true);
    for (int id : {kPrior.updateFormat, kAfter.updateFormat, kUsePrior, kUseProperty, kEditClient}) Show(id, false);
    SetFieldsReadOnly();
}

// Serves as both Edit and Cancel. Cancelling reads the list and the party again, which discards
// what was typed. OnAddSearch also calls it after a successful save to leave edit mode by the same
// path.
void CPropertiesViewPurchasers1::OnEdit() {
    if (m_editMode) {
        SetEditMode(false);
        LoadPartyList();
        FocusRow(m_rememberedRow);
        ShowSelectedParty();
        return;
    }
    CXTPReportRow* row = m_grid.GetFocusedRow();
    auto* record = row ? dynamic_cast<CPropertiesViewPurchasers1Record*>(row->GetRecord()) : nullptr;
    if (!record) return;
    // The record number is fixed when editing starts, so the save goes to this party whatever the
    // grid's focus does meanwhile. The row index is remembered to bring the focus back.
    m_editRecord = record->RecordNumber();
    m_rememberedRow = row->GetIndex();
    SetEditMode(true);
    ApplyEditRules();
}

// Tells SaveParty which layout each address was in and what its lines held when loaded, which
// m_party alone can't show once it has been edited.
file::PartyLayout CPropertiesViewPurchasers1::Layout() const {
    file::PartyLayout layout;
    layout.priorStructured = m_priorStructured;
    layout.afterStructured = m_afterStructured;
    for (int i = 0; i < 3; ++i) {
        layout.loadedPrior[i] = m_loadedPrior[i];
        layout.loadedAfter[i] = m_loadedAfter[i];
    }
    return layout;
}

// Reads the boxes into m_party and writes it to m_editRecord. A false result makes OnAddSearch
// stop, so edit mode and the typed text remain for another try.
bool CPropertiesViewPurchasers1::SaveParty() {
    if (!UpdateData(TRUE)) return false;
    // The text goes with its tick, so an unticked capacity is stored blank even if the box still
    // held words.
    if (IsDlgButtonChecked(kCapacityCheck) != BST_CHECKED) m_party.capacity.Empty();
    CSettlementDoc& doc = *GetSettlementDoc();
    const CString word = file::PartySideWord(m_side);
    switch (file::SaveParty(doc, m_side, m_editRecord, m_party, Layout())) {
    case file::PartyWrite::Written:
        return true;
    case file::PartyWrite::HeldByOther:
        ShowMessageBox("Cannot save " + word + " details as " + RefText(doc) + " is locked by " +
                       doc.GetFileLockHolder());
        return false;
    case file::PartyWrite::Locked:
        ShowMessageBox("The " + word + " details are in use by another user and have not been saved.\n"
                       "Please try again in a moment.");
        return false;
    case file::PartyWrite::NotOpen:
        ShowMessageBox("The " + word + " details could not be saved.");
        return false;
    case file::PartyWrite::Failed:
        return false;
    }
    return false;
}

// Works from m_list, so the callers list the parties again first; they list them once more
// afterwards, because this may change the stored parties. The lambda puts its questions to the
// user, and anything but Yes counts as no.
void CPropertiesViewPurchasers1::CreateMainParty() {
    file::CreateMainParty(*GetSettlementDoc(), m_side, m_list, m_greetingStyle, [](const CString& question) {
        return ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
}

// One button with three jobs: in edit mode it saves; on a side the file acts for it adds a chosen
// client at once; otherwise it opens a new party for typing, which the next press saves.
void CPropertiesViewPurchasers1::OnAddSearch() {
    CSettlementDoc& doc = *GetSettlementDoc();
    auto relist = [this] {
        LoadPartyList();
        FocusRow(m_rememberedRow);
        ShowSelectedParty();
    };
    if (m_editMode) {
        // -2 marks a party not yet in the table. It is noted before OnEdit, and only a new party
        // leads on to CreateMainParty.
        const bool wasNew = m_editRecord == -2;
        if (!SaveParty()) return;
        // Edit mode is on here, so this takes the cancel branch: it ends edit mode and shows the
        // stored party.
        OnEdit();
        if (wasNew) {
            relist();
            CreateMainParty();
        }
        relist();
        return;
    }
    const CString word = file::PartySideWord(m_side);
    // Checked before a list or a blank form opens, so that the user doesn't pick or type a party
    // for a file someone else holds.
    if (!doc.GetFileLockHolder().IsEmpty()) {
        ShowMessageBox("Cannot add new " + word + " details as " + RefText(doc) + " is locked by " +
                       doc.GetFileLockHolder());
        return;
    }
    // Parties the file acts for have to be clients, so they are picked from the client list and
    // not typed.
    if (ActedFor()) {
        COtherCompanyView list(this);
        list.mode = parties::kClientMode;
        list.SelectionMode = true;
        list.AskForId = m_side == PartySide::Sellers;
        if (list.DoModal() != IDOK || TrimBoth(list.SelectedCode).IsEmpty()) return;
        const file::ClientAddResult added =
            file::AddClientParty(doc, m_side, list.SelectedCode, m_list, m_givenNameFirst);
        if (added.outcome == file::ClientAdd::Locked)
            ShowMessageBox("The " + word + "s of this file are in use by another user and the client has not been added.\n"
                           "Please try again in a moment.");
        if (added.outcome != file::ClientAdd::Added) return;
        // m_list still holds the rows from before the addition: with two parties listed this gives
        // 2, the index of a third row at the end. If there is no such row, FocusRow takes the
        // first.
        m_rememberedRow = int(m_list.rows.size());
        relist();
        CreateMainParty();
        relist();
        return;
    }
    // A party typed in, starting from the main party (or the first).
    const long from = m_mainRecord > 0 ? m_mainRecord : m_firstRecord;
    // Loaded into a local, so if there is no party to start from, or it can't be read, m_party
    // keeps what the form was showing.
    file::PartyRecord source;
    if (from > 0 && file::LoadParty(doc, m_side, from, source)) {
        file::PartyRecord& p = m_party;
        // The main party's name, contacts, address lines and company details are the starting
        // text. Its capacity, main flag and client code are not copied.
        p.name = source.name, p.greeting = source.greeting, p.order = source.order, p.postalName = source.postalName;
        for (int i = 0; i < 3; ++i) {
            p.prior.lines[i] = source.prior.lines[i];
            p.after.lines[i] = source.after.lines[i];
        }
        p.prior.telHome = source.prior.telHome, p.after.telHome = source.after.telHome;
        p.telBusiness = source.telBusiness, p.fax = source.fax, p.pager = source.pager, p.mobile = source.mobile;
        p.company = source.company, p.companyType = source.companyType, p.acn = source.acn, p.email = source.email;
        p.abn = source.abn, p.line1 = source.line1, p.line2 = source.line2, p.titleType = source.titleType;
        m_isCompany = source.company;
        m_orderText.Format("%d", source.order);
    }
    // Not linked to the client of the party shown.
    m_party.clientCode.Empty();
    m_clientCode.Empty();
    // With this set, SaveParty is handed -2 in place of a record number, and the save branch above
    // knows the party is new.
    m_editRecord = -2;
    m_isMain = 0;
    m_party.main = false;
    // A new party has no loaded lines, so those left from the party last shown must not reach
    // SaveParty through Layout().
    for (int i = 0; i < 3; ++i) m_loadedPrior[i] = m_loadedAfter[i] = "";
    UpdateData(FALSE);
    SetEditMode(true);
    // The boxes are opened by hand because ApplyEditRules serves an existing party. This path is
    // reached only on a side the file does not act for, so none of the client limits apply; the
    // main tick stays closed.
    for (int id : {kName, kGreeting, kPostalName, kOrder, kAcn, kAbn, kTelBusiness, kFax, kMobile, kPager, kEmail,
                   kNotes1, kNotes2, kPrior.telHome, kAfter.telHome})
        SetBoxReadOnly(id, false);
    for (int id : {kIsCompany, kCapacityCheck, kCompanyType, kTitleType}) Enable(id, true);
    SetBoxReadOnly(kCapacity, IsDlgButtonChecked(kCapacityCheck) != BST_CHECKED);
    // A new party starts in the structured layout for both addresses. The flags are set before
    // SetAddressEditable, which reads them.
    m_priorStructured = m_afterStructured = true;
    ShowAddressLayout(kPrior, true, m_priorPoBox != 0);
    ShowAddressLayout(kAfter, true, m_afterPoBox != 0);
    SetAddressEditable(kPrior, 0, true, false);
    SetAddressEditable(kAfter, 1, true, false);
    OnIsCompany();
}

void CPropertiesViewPurchasers1::OnDelete() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    auto* record = row ? dynamic_cast<CPropertiesViewPurchasers1Record*>(row->GetRecord()) : nullptr;
    if (!record) return;
    CSettlementDoc& doc = *GetSettlementDoc();
    const CString word = file::PartySideWord(m_side);
    if (!doc.GetFileLockHolder().IsEmpty()) {
        ShowMessageBox("Cannot delete " + word + " details as " + RefText(doc) + " is locked by " +
                       doc.GetFileLockHolder());
        return;
    }
    // Read before the delete, since the list is rebuilt afterwards and the row would be gone.
    const CString name = record->GetItem(1)->GetCaption(nullptr);
    if (ShowMessageBox("Are you sure you want to delete the " + word + ":\n" + name, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const file::PartyWrite result = file::DeleteParty(doc, m_side, record->RecordNumber());
    if (result == file::PartyWrite::Locked)
        ShowMessageBox("The " + word + " details are in use by another user and have not been deleted.\n"
                       "Please try again in a moment.");
    // Nothing is listed again unless the record was really deleted.
    if (result != file::PartyWrite::Written) return;
    // The list is read twice on purpose. CreateMainParty needs one without the deleted party, and
    // the second reading shows whatever it changed. The remembered row may now lie past the end,
    // which FocusRow allows for.
    LoadPartyList();
    FocusRow(m_rememberedRow);
    ShowSelectedParty();
    CreateMainParty();
    LoadPartyList();
    FocusRow(m_rememberedRow);
    ShowSelectedParty();
}

void CPropertiesViewPurchasers1::OnSaveCsv() { SaveGridCsv(this, m_grid); }

// The click has already moved the grid's focus, so in edit mode it is put back on the party whose
// details are in the boxes. Clicking that same row gives no message.
void CPropertiesViewPurchasers1::OnListClick(int row) {
    if (!m_editMode) {
        m_rememberedRow = row;
        FocusRow(row);
        ShowSelectedParty();
        return;
    }
    FocusRow(m_rememberedRow);
    if (row != m_rememberedRow) ShowMessageBox(kEditModeClick);
}

// The sheet asks this before another page is opened and also when OK is pressed, so unsaved
// entries block both until they are saved or cancelled.
BOOL CPropertiesViewPurchasers1::OnKillActive() {
    if (m_editMode) {
        ShowMessageBox(kEditModeLeave);
        return FALSE;
    }
    return CNewPropertyPage::OnKillActive();
}

// Cancel does not go through OnKillActive, so it needs its own check.
BOOL CPropertiesViewPurchasers1::OnQueryCancel() {
    if (m_editMode) {
        ShowMessageBox(kEditModeLeave);
        return FALSE;
    }
    return CNewPropertyPage::OnQueryCancel();
}

// Works from the tick in the dialog, so it also suits callers that have just changed it by code.
// It shows or hides the type, ACN and ABN boxes and relabels the name.
void CPropertiesViewPurchasers1::OnIsCompany() {
    const bool company = IsDlgButtonChecked(kIsCompany) == BST_CHECKED;
    for (int id : {kTypeLabel, kCompanyType, kAcnLabel, kAcn, kAbnLabel, kAbn}) Show(id, company);
    // In a label a single & marks the next letter as a shortcut; the doubled one shows as "Given &
    // Surname".
    SetDlgItemText(kNameLabel, company ? "Company Name" : m_givenNameFirst ? "Given && Surname" : "SURNAME, Given");
}

void CPropertiesViewPurchasers1::OnCapacity() {
    const bool ticked = IsDlgButtonChecked(kCapacityCheck) == BST_CHECKED;
    SetBoxReadOnly(kCapacity, !ticked);
    // Unticking empties the box at once, in step with SaveParty, which stores no capacity without
    // the tick.
    if (!ticked) SetDlgItemText(kCapacity, "");
}

void CPropertiesViewPurchasers1::OnPriorPoBox() {
    // The tick is visible only in the structured layout, so that layout can be taken as given
    // here.
    ShowAddressLayout(kPrior, true, IsDlgButtonChecked(kPrior.poBox) == BST_CHECKED);
    if (auto* postcode = dynamic_cast<CEdit*>(GetDlgItem(kPrior.postcode)))
        SetBoxReadOnly(kPrior.lines[0], (postcode->GetStyle() & ES_READONLY) != 0);
}

void CPropertiesViewPurchasers1::OnAfterPoBox() {
    ShowAddressLayout(kAfter, true, IsDlgButtonChecked(kAfter.poBox) == BST_CHECKED);
    if (auto* postcode = dynamic_cast<CEdit*>(GetDlgItem(kAfter.postcode)))
        SetBoxReadOnly(kAfter.lines[0], (postcode->GetStyle() & ES_READONLY) != 0);
}

void CPropertiesViewPurchasers1::OnEditClicked() { OnEdit(); }
void CPropertiesViewPurchasers1::OnAddClicked() { OnAddSearch(); }
void CPropertiesViewPurchasers1::OnDeleteClicked() { OnDelete(); }
void CPropertiesViewPurchasers1::OnSaveCsvClicked() { OnSaveCsv(); }
void CPropertiesViewPurchasers1::OnIsCompanyClicked() { OnIsCompany(); }
void CPropertiesViewPurchasers1::OnCapacityClicked() { OnCapacity(); }
void CPropertiesViewPurchasers1::OnPriorPoBoxClicked() { OnPriorPoBox(); }
void CPropertiesViewPurchasers1::OnAfterPoBoxClicked() { OnAfterPoBox(); }

void CPropertiesViewPurchasers1::OnGridClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // A click on the header or on empty space has no row and is ignored.
    if (item && item->pRow) OnListClick(item->pRow->GetIndex());
}

// ---- the entry aids ---------------------------------------------------------------------------------

bool CPropertiesViewPurchasers1::IsReadOnlyBox(int id) {
    CWnd* w = GetDlgItem(id);
    // A box that doesn't exist counts as read-only, so the entry aids leave it alone.
    return !w || (w->GetStyle() & ES_READONLY) != 0;
}

CString CPropertiesViewPurchasers1::BoxText(int id) {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

// One member serves all three boxes, since a box gets its kill-focus message before the next gets
// its set-focus. It records whether the box was empty on entry, which is how the kill-focus
// handlers tell a new entry from existing text.
void CPropertiesViewPurchasers1::OnNameSetFocus() { m_focusText = TrimmedRight(BoxText(kName)); }
void CPropertiesViewPurchasers1::OnPostalNameSetFocus() { m_focusText = TrimmedRight(BoxText(kPostalName)); }
void CPropertiesViewPurchasers1::OnGreetingSetFocus() { m_focusText = TrimmedRight(BoxText(kGreeting)); }

// Handles two kinds of entry. "~" followed by a code fills the form from that client or company;
// anything else is taken as a name, from which a person's postal name and greeting are built. It
// writes to the boxes only, and SaveParty collects them later.
void CPropertiesViewPurchasers1::OnNameKillFocus() {
    if (IsReadOnlyBox(kName)) return;
    const CString typed = BoxText(kName);
    if (TrimBoth(typed).IsEmpty()) return;
    if (typed[0] == '~') {
        const CString rest = typed.Mid(1);
        if (rest.IsEmpty()) return;
        const CString code = file::FormatClientCode(rest);
        // classLetters was settled in OnInitDialog from the acting code and picks the table here
        // too: acting code "V" gives "CDF" there, so a typed code is looked up among the clients.
        const bool clients = !m_nameBox.classLetters.IsEmpty();
        CSettlementDoc& doc = *GetSettlementDoc();
        TableHandle table;
        INDEX4* index = nullptr;
        const bool open = OpenTable(doc, table.Slot(), clients ? 104 : kCompanyTable, 0) == 1 &&
                          OpenIndex(doc, table.get(), &index, clients ? 52 : 1) == 1;
        DATA4* t = table.get();
        // The open test comes first, so a table that failed to open is not sought in. An unknown
        // or deleted code leaves the typed text as it is, without a message.
        if (!open || d4seek(t, code) != 0 || d4deleted(t)) {
            if (doc.m_engine) error4set(doc.m_engine, 0);
            return;
        }
        SetDlgItemText(kName, FieldTextTrimmed(t, "NAME"));
        SetDlgItemText(kPrior.telHome, FieldTextTrimmed(t, "TEL"));
        SetDlgItemText(kTelBusiness, FieldTextTrimmed(t, "TELBUSI"));
        SetDlgItemText(kFax, FieldTextTrimmed(t, "FAX"));
        SetDlgItemText(kPager, FieldTextTrimmed(t, "TELPAGE"));
        SetDlgItemText(kMobile, FieldTextTrimmed(t, "TELMOBI"));
        const char* const lines[3] = {"ADD1", "ADD2", "ADD3"};
        const char* const physical[3] = {"O_ADD1", "O_ADD2", "O_ADD3"};
        // The record's ADD lines go to the prior address and its O_ADD lines to the after address.
        for (int i = 0; i < 3; ++i) {
            SetDlgItemText(kPrior.lines[i], FieldTextTrimmed(t, lines[i]));
            SetDlgItemText(kAfter.lines[i], FieldTextTrimmed(t, physical[i]));
        }
        SetDlgItemText(kGreeting, FieldTextTrimmed(t, "GREETING"));
        SetDlgItemText(kPostalName, FieldTextTrimmed(t, "SENDNAME"));
        SetDlgItemText(kAbn, FieldTextTrimmed(t, "ABN"));
        SetDlgItemText(kAcn, FieldTextTrimmed(t, "ACN"));
        // A stored type outside 0 to 3 is pulled to the nearer end, so 7 selects entry 3 and -1
        // selects entry 0.
        m_companyType.SetCurSel(std::clamp(FieldInt(t, "COMPTYPE"), 0, 3));
        SetDlgItemText(kEmail, FieldTextTrimmed(t, "EMAIL"));
        // Looked for first, because the field may be missing from the table that was opened, and
        // the box then keeps its text.
        if (FindField(t, "TELHOMEAFT")) SetDlgItemText(kAfter.telHome, FieldTextTrimmed(t, "TELHOMEAFT"));
        if (!clients) {
            SetDlgItemText(kNotes1, FieldTextTrimmed(t, "LINE1"));
            SetDlgItemText(kNotes2, FieldTextTrimmed(t, "LINE2"));
        }
        // The flag marks an individual, so the company tick is its opposite.
        CheckDlgButton(kIsCompany, FieldTrue(t, "INDIVIFLAG") ? BST_UNCHECKED : BST_CHECKED);
        // Setting a tick by code sends no click message, so the labels and company boxes have to
        // be brought into line here.
        OnIsCompany();
        // Only a client code links the party to a client; a company's details are copied without a
        // link.
        if (clients) m_clientCode = m_party.clientCode = code;
        return;
    }
    CString name = typed;
    if (IsDlgButtonChecked(kIsCompany) != BST_CHECKED) {
        // Capitals are corrected only when the box was empty on entry, so a spelling someone chose
        // deliberately is not undone on the next visit.
        if (m_focusText.IsEmpty()) name = ProperCaseNameOpt(name, false, ",");
        SetDlgItemText(kName, name);
        // Built from the name alone: the boxes' own text as the title doubled the surname.
        SetDlgItemText(kPostalName, ProperCaseName(BuildAddressee(m_postalStyle, typed, ""), false));
        // For a person, the postal name and greeting are built afresh each time the name box is
        // left with text in it, from the name as typed, and replace what those boxes held.
        SetDlgItemText(kGreeting, ProperCaseName(BuildSalutation(m_greetingStyle, typed, ""), false));
    } else if (m_focusText.IsEmpty()) {
        SetDlgItemText(kName, ProperCaseName(name, false));
    }
}

void CPropertiesViewPurchasers1::OnPostalNameKillFocus() {
    // As with the name, only text entered into an empty box has its capitals corrected.
    if (IsReadOnlyBox(kPostalName) || !m_focusText.IsEmpty()) return;
    SetDlgItemText(kPostalName, ProperCaseName(BoxText(kPostalName), false));
}

void CPropertiesViewPurchasers1::OnGreetingKillFocus() {
    const CString text = BoxText(kGreeting);
    // "Sir/Madam" is a finished greeting and skips the capitals step.
    if (IsReadOnlyBox(kGreeting) || text == "Sir/Madam" || !m_focusText.IsEmpty()) return;
    SetDlgItemText(kGreeting, ProperCaseName(text, false));
}

// Typing "~" at the start of the after address's first line copies the prior lines and home phone
// over it. A read-only box is left alone.
void CPropertiesViewPurchasers1::OnAfterLine1KillFocus() {
    if (IsReadOnlyBox(kAfter.lines[0]) || BoxText(kAfter.lines[0]).Left(1) != "~") return;
    for (int i = 0; i < 3; ++i) SetDlgItemText(kAfter.lines[i], BoxText(kPrior.lines[i]));
    SetDlgItemText(kAfter.telHome, BoxText(kPrior.telHome));
}

// Completes state, postcode and country from a known suburb. An unknown suburb, or one without a
// state, changes nothing, so addresses elsewhere can be typed in full.
void CPropertiesViewPurchasers1::OnSuburbKillFocus(int which) {
    const AddressIds& ids = which == 0 ? kPrior : kAfter;
    CString suburb;
    m_suburb[which].GetWindowText(suburb);
    suburb.MakeUpper();
    suburb.TrimRight();
    const CString postcode = TrimBoth(BoxText(ids.postcode));
    // Passing through the box again must not overwrite a state or postcode corrected by hand, so
    // an unchanged suburb is skipped. Leaving "PERTH" a second time does nothing, unless the
    // postcode has been emptied; then it is looked up again.
    if (suburb == m_lastSuburb[which] && !(postcode.IsEmpty() && !suburb.IsEmpty())) return;
    m_lastSuburb[which] = suburb;
    if (suburb.IsEmpty()) return;
    const file::SuburbEntry entry = file::LookUpSuburb(*GetSettlementDoc(), suburb);
    if (!entry.found || entry.state.IsEmpty()) return;
    SetDlgItemText(ids.state, entry.state);
    SetDlgItemText(ids.postcode, entry.postcode);
    SetDlgItemText(ids.country, "AUSTRALIA");
}

// Writes one address's parts straight to the boxes. Setting the suburb by code sends no kill-focus
// message, so the state and postcode given here are not replaced by a lookup.
void CPropertiesViewPurchasers1::SetAddressParts(int which, const parties::AddressParts& parts) {
    const AddressIds& ids = which == 0 ? kPrior : kAfter;
    m_unitType[which].SetWindowText(parts.unitType);
    SetDlgItemText(ids.unitNumber, parts.unitNumber);
    SetDlgItemText(ids.streetNumber, parts.streetNumber);
    SetDlgItemText(ids.streetName, parts.streetName);
    m_streetType[which].SetWindowText(parts.streetType);
    m_suburb[which].SetWindowText(parts.suburb);
    SetDlgItemText(ids.state, parts.state);
    SetDlgItemText(ids.country, parts.country);
    SetDlgItemText(ids.postcode, parts.postcode);
}

// Puts a converted address into the form and switches that address to the structured layout. The
// tick and the structured flag have to be set before SetAddressEditable, which reads both to
// decide about the first line.
void CPropertiesViewPurchasers1::TakeAddressParts(int which, const parties::AddressParts& parts) {
    const AddressIds& ids = which == 0 ? kPrior : kAfter;
    SetAddressParts(which, parts);
    CheckDlgButton(ids.poBox, parts.poBox ? BST_CHECKED : BST_UNCHECKED);
    if (parts.poBox) SetDlgItemText(ids.lines[0], parts.poBoxLine);
    (which == 0 ? m_priorStructured : m_afterStructured) = true;
    ShowAddressLayout(ids, true, parts.poBox);
    Show(ids.updateFormat, false);
    SetAddressEditable(ids, which, true, false);
    OnIsCompany();
    if (which == 0 && m_isMain && parts.poBox) SetBoxReadOnly(kPrior.lines[0], false);
}

// There are two sources for the new format. While the Edit Client button is visible the address is
// copied from the client's record; otherwise the user splits the three lines in a dialog.
void CPropertiesViewPurchasers1::OnUpdatePriorAddressFormat() {
    if (CWnd* editClient = GetDlgItem(kEditClient); editClient && editClient->IsWindowVisible()) {
        CSettlementDoc& doc = *GetSettlementDoc();
        TableHandle clients;
        INDEX4* index = nullptr;
        const bool open = OpenTable(doc, clients.Slot(), 104, 0) == 1 && OpenIndex(doc, clients.get(), &index, 52) == 1;
        DATA4* c = clients.get();
        // The code is padded to match the key, and the open test guards the seek. A client that is
        // missing or deleted is treated like one with an old-style address.
        const bool found = open && d4seek(c, parties::PadCode(TrimBoth(m_clientCode))) == 0 && !d4deleted(c);
        if (doc.m_engine) error4set(doc.m_engine, 0);
        if (!found || !parties::IsStructuredLayout(FieldTextTrimmed(c, "STREETTYPE"), FieldTextTrimmed(c, "STATE"),
                                                   FieldTextTrimmed(c, "STREETNAME"), FieldTextTrimmed(c, "SUBURB"),
                                                   FieldTextTrimmed(c, "COUNTRY"), FieldTextTrimmed(c, "PCODE"))) {
            ShowMessageBox("This Client hasn't had their Address updated to the new format.\n"
                           "Please click the Edit Client Details to update the clients address format");
            return;
        }
        parties::AddressParts parts;
        parts.unitType = FieldTextTrimmed(c, "UCATEGORY");
        parts.unitNumber = FieldTextTrimmed(c, "UNITNUM");
        parts.streetNumber = FieldTextTrimmed(c, "STREETNUM");
        parts.streetName = FieldTextTrimmed(c, "STREETNAME");
        parts.streetType = FieldTextTrimmed(c, "STREETTYPE");
        parts.suburb = FieldTextTrimmed(c, "SUBURB");
        parts.state = FieldTextTrimmed(c, "STATE");
        parts.country = FieldTextTrimmed(c, "COUNTRY");
        parts.postcode = FieldTextTrimmed(c, "PCODE");
        SetAddressParts(0, parts);
        m_priorStructured = true;
        const bool poBox = IsDlgButtonChecked(kPrior.poBox) == BST_CHECKED;
        ShowAddressLayout(kPrior, true, poBox);
        Show(kPrior.updateFormat, false);
        // The copied address stays closed, because it is the client's and is changed through Edit
        // Client.
        SetAddressEditable(kPrior, 0, false, false);
        return;
    }
    CUpdateAddressFormatBox box(this);
    for (int i = 0; i < 3; ++i) box.m_lines[i] = BoxText(kPrior.lines[i]);
    if (box.DoModal() == IDOK) TakeAddressParts(0, box.parts);
}

void CPropertiesViewPurchasers1::OnUpdateAfterAddressFormat() {
    CUpdateAddressFormatBox box(this);
    for (int i = 0; i < 3; ++i) box.m_lines[i] = BoxText(kAfter.lines[i]);
    // Cancelling the dialog leaves the lines and the layout untouched.
    if (box.DoModal() != IDOK) return;
    TakeAddressParts(1, box.parts);
    Show(kAfter.poBox, true);
}

// Copies what the prior boxes show now, including changes not yet saved, both as lines and as
// parts. The after address then gets the layout that suits the copied text.
void CPropertiesViewPurchasers1::OnUsePriorAddress() {
    for (int i = 0; i < 3; ++i) SetDlgItemText(kAfter.lines[i], BoxText(kPrior.lines[i]));
    CheckDlgButton(kAfter.poBox, IsDlgButtonChecked(kPrior.poBox));
    parties::AddressParts parts;
    m_unitType[0].GetWindowText(parts.unitType);
    parts.unitNumber = BoxText(kPrior.unitNumber);
    parts.streetNumber = BoxText(kPrior.streetNumber);
    parts.streetName = BoxText(kPrior.streetName);
    m_streetType[0].GetWindowText(parts.streetType);
    m_suburb[0].GetWindowText(parts.suburb);
    parts.state = BoxText(kPrior.state);
    parts.country = BoxText(kPrior.country);
    parts.postcode = BoxText(kPrior.postcode);
    SetAddressParts(1, parts);
    // A temporary address lets the copied parts go through the same test that ShowSelectedParty
    // uses for a loaded one.
    file::PartyAddress after;
    after.streetType = parts.streetType, after.state = parts.state, after.streetName = parts.streetName;
    after.suburb = parts.suburb, after.country = parts.country, after.postcode = parts.postcode;
    // Same rule as on loading: an empty second line also counts as structured.
    m_afterStructured = file::IsStructuredAddress(after) || TrimBoth(BoxText(kAfter.lines[1])).IsEmpty();
    const bool poBox = m_afterStructured && file::IsPoBoxAddressLine(BoxText(kAfter.lines[0]));
    // In the structured layout the tick follows the copied first line and replaces the plain copy
    // made above.
    if (m_afterStructured) CheckDlgButton(kAfter.poBox, poBox ? BST_CHECKED : BST_UNCHECKED);
    ShowAddressLayout(kAfter, m_afterStructured, poBox);
    Show(kAfter.updateFormat, false);
    SetAddressEditable(kAfter, 1, m_afterStructured, !m_afterStructured);
}

// Fills the buyer's after address from the current file's property. If props can't be opened or
// lacks the file, the parts stay empty and the check below refuses, just as it does for a property
// without the new fields.
void CPropertiesViewPurchasers1::OnUsePropertyAddress() {
    CSettlementDoc& doc = *GetSettlementDoc();
    TableHandle props;
    INDEX4* index = nullptr;
    const bool found = OpenTable(doc, props.Slot(), kPropsTable, 0) == 1 &&
                       OpenIndex(doc, props.get(), &index, kPropsIndex) == 1 &&
                       d4seek(props.get(), doc.GetCurrentRefNumKey()) == 0;
    if (doc.m_engine) error4set(doc.m_engine, 0);
    parties::AddressParts parts;
    if (found) {
        DATA4* p = props.get();
        parts.unitType = FieldTextTrimmed(p, "UCATEGORY");
        parts.unitNumber = FieldTextTrimmed(p, "UNITNUM");
        parts.streetNumber = FieldTextTrimmed(p, "STREETNUM");
        parts.streetName = FieldTextTrimmed(p, "STREETNAME");
        parts.streetType = FieldTextTrimmed(p, "STREETTYPE");
        parts.suburb = FieldTextTrimmed(p, "SUBURB");
        parts.postcode = FieldTextTrimmed(p, "NEWPOST");
    }
    // One filled field among these four is enough; a unit or street number alone is not.
    if (parts.streetType.IsEmpty() && parts.streetName.IsEmpty() && parts.suburb.IsEmpty() && parts.postcode.IsEmpty()) {
        ShowMessageBox("Can only use properties that have new address format");
        return;
    }
    // State and country are not read from props but set to these constants, and only after the
    // check, which would otherwise have text to find.
    parts.state = "WA";
    parts.country = "AUSTRALIA";
    SetAddressParts(1, parts);
    m_afterStructured = true;
    // The PO box tick is left as the user had it, and the layout follows it.
    ShowAddressLayout(kAfter, true, IsDlgButtonChecked(kAfter.poBox) == BST_CHECKED);
    Show(kAfter.updateFormat, false);
    SetAddressEditable(kAfter, 1, true, false);
}

// Edits the client's own record and then carries the changes to the parties. The dialog needs its
// mode and code set before LoadRecord, and a client that can't be loaded ends the command without
// opening it.
void CPropertiesViewPurchasers1::OnEditClientDetails() {
    CSettlementDoc& doc = *GetSettlementDoc();
    TableHandle clients;
    if (!parties::OpenThirdPartyTable(doc, parties::kClientMode, clients)) return;
    COtherCompanyViewEdit editor(this);
    editor.values.mode = parties::kClientMode;
    editor.values.code = parties::PadCode(TrimBoth(m_clientCode));
    if (!editor.LoadRecord(clients.get())) return;
    if (editor.DoModal() != IDOK) return;
    DATA4* c = clients.get();
    d4top(c);
    // The client is not locked while the dialog is open, so it is sought again by its code and
    // locked just for the write. If it has gone or is held by someone else, the edits are not
    // written.
    if (d4seek(c, editor.values.code) != 0 || d4lock(c, d4recNo(c)) != 0) {
        if (doc.m_engine) error4set(doc.m_engine, 0);
        ShowMessageBox("Error Locking Company File");
        return;
    }
    editor.SaveRecord(doc, c);
    UnlockAfterWrite(c);
    clients.Close();
    if (doc.m_engine) error4set(doc.m_engine, 0);
    // Runs once the client is written, unlocked and closed. The party is then read from the table
    // again, so the boxes show the stored values.
    file::SpreadClientDetails(doc, editor.values, m_givenNameFirst);
    ShowSelectedParty();
}

void CPropertiesViewPurchasers1::OnNameKillFocusMsg() { OnNameKillFocus(); }
void CPropertiesViewPurchasers1::OnPostalNameKillFocusMsg() { OnPostalNameKillFocus(); }
void CPropertiesViewPurchasers1::OnGreetingKillFocusMsg() { OnGreetingKillFocus(); }
void CPropertiesViewPurchasers1::OnAfterLine1KillFocusMsg() { OnAfterLine1KillFocus(); }
// 0 stands for the prior address and 1 for the after one, as in the arrays.
void CPropertiesViewPurchasers1::OnPriorSuburbKillFocus() { OnSuburbKillFocus(0); }
void CPropertiesViewPurchasers1::OnAfterSuburbKillFocus() { OnSuburbKillFocus(1); }
void CPropertiesViewPurchasers1::OnUpdatePriorClicked() { OnUpdatePriorAddressFormat(); }
void CPropertiesViewPurchasers1::OnUpdateAfterClicked() { OnUpdateAfterAddressFormat(); }
void CPropertiesViewPurchasers1::OnUsePriorClicked() { OnUsePriorAddress(); }
void CPropertiesViewPurchasers1::OnUsePropertyClicked() { OnUsePropertyAddress(); }
void CPropertiesViewPurchasers1::OnEditClientClicked() { OnEditClientDetails(); }

HBRUSH CPropertiesViewPurchasers1::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // These edit classes skip CNewPropertyPage's colouring and go directly to the handler of
    // CXTPPropertyPage.
    if (dynamic_cast<CWhiteEdit*>(pWnd) || dynamic_cast<CMyEditBoxPC1*>(pWnd) || dynamic_cast<CMyEditBoxComp1*>(pWnd))
        return CXTPPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    // The title list is painted in the read-only colour with black text while disabled, which
    // keeps it readable outside edit mode.
    if (pWnd == &m_titleType && !m_titleType.IsWindowEnabled()) {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(kReadOnlyColour);
        return HBRUSH(m_readOnlyBrush.GetSafeHandle());
    }
    return CNewPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- CPropertiesPurchSheet -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesPurchSheet, CNewPropertySheet)

CPropertiesPurchSheet::CPropertiesPurchSheet(CWnd* pParent) : CNewPropertySheet("Seller's - Buyer's", pParent) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The sides are set before either page has a window, because OnInitDialog lists the parties
    // and picks the lookup by m_side.
    m_sellers.m_side = PartySide::Sellers;
    m_buyers.m_side = PartySide::Buyers;
    m_sellers.SetCaption("View Sellers");
    AddPage(&m_sellers);
    AddPage(&m_buyers);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CPropertiesPurchSheet::~CPropertiesPurchSheet() = default;

BOOL CPropertiesPurchSheet::OnInitDialog() {
    CNewPropertySheet::OnInitDialog();
    RecalcLayout();
    return TRUE;
}

// Only moves the active page's boxes into its members and clears its changed mark. The tables are
// written by SaveParty, from the page's own button.
void CPropertiesPurchSheet::OnApplyNow() {
    if (auto* page = dynamic_cast<CPropertiesViewPurchasers1*>(GetActivePage())) {
        page->UpdateData(TRUE);
        page->SetModified(FALSE);
    }
}

// ---- the command -------------------------------------------------------------------------------------

namespace file {

namespace {

// Supplies the load, run and save steps of the command. Parties are stored by the pages as the
// user saves each one, so cancelling the sheet doesn't take them back; only the two company mixes
// are left for Save.
class SellersBuyersSteps final : public shell::ModalSteps {
public:
    explicit SellersBuyersSteps(CSettlementDoc& doc) : m_doc(doc) {}
    bool Load() override {
        // Cleared first, so a file that props lacks starts with blank mixes. Load still answers
        // true then, and the sheet opens.
        m_sheet.m_sellers.m_companyMix.Empty();
        m_sheet.m_buyers.m_companyMix.Empty();
        TableHandle props;
        INDEX4* index = nullptr;
        if (OpenTable(m_doc, props.Slot(), kPropsTable, 0) == 1 &&
            OpenIndex(m_doc, props.get(), &index, kPropsIndex) == 1 &&
            d4seek(props.get(), m_doc.GetCurrentRefNumKey()) == 0) {
            // Needed for a page the user doesn't open: its OnInitDialog never replaces the mix, so
            // Save writes back the value read here instead of a blank.
            m_sheet.m_sellers.m_companyMix = FieldTextTrimmed(props.get(), "VENDC");
            m_sheet.m_buyers.m_companyMix = FieldTextTrimmed(props.get(), "PURCHC");
        }
        if (m_doc.m_engine) error4set(m_doc.m_engine, 0);
        return true;
    }
    bool RunModal() override { return m_sheet.DoModal() == IDOK; }
    void Save() override {
        TableHandle props;
        INDEX4* index = nullptr;
        // The lock is the last condition, because d4recNo names the right record only after the
        // seek has found it. If any step fails, neither mix is written.
        if (OpenTable(m_doc, props.Slot(), kPropsTable, 0) == 1 &&
            OpenIndex(m_doc, props.get(), &index, kPropsIndex) == 1 &&
            d4seek(props.get(), m_doc.GetCurrentRefNumKey()) == 0 && d4lock(props.get(), d4recNo(props.get())) == 0) {
            SetFieldText(props.get(), "VENDC", m_sheet.m_sellers.m_companyMix);
            SetFieldText(props.get(), "PURCHC", m_sheet.m_buyers.m_companyMix);
            UnlockAfterWrite(props.get());
        }
        if (m_doc.m_engine) error4set(m_doc.m_engine, 0);
    }
    // The sheet lives as long as the steps, since its pages carry the mixes from Load through the
    // dialog to Save.
    CPropertiesPurchSheet m_sheet;

private:
    CSettlementDoc& m_doc;
};

}  // namespace

void EditSellersBuyers(shell::CommandContext& ctx) {
    shell::EditOptions options;
    options.needsFile = true;
    // The sheet writes nothing the summary shows.
    options.after = shell::AfterEdit::Nothing;
    shell::RunEditPattern(ctx, [&] { return std::make_unique<SellersBuyersSteps>(ctx.Session()); }, options);
}

}  // namespace file
