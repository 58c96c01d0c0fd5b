// The details editor of companies, clients and authorities: see company_view_edit.h.
#include "parties/ui/company_view_edit.h"

#include "core/db_connection.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "parties/party_services.h"
#include "parties/ui/resources.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/win_api.h"
#include "platform/xbase/xbase.h"

#include <string>

namespace {

using E = COtherCompanyViewEdit;

// Table numbers handed to OpenTable and OpenIndexedTable; the two row constants below name the
// index that a lookup seeks through.
constexpr int kStreetsTable = 111;
constexpr int kPostcodeTable = 112;
// The index for the suburb seek; OnSuburbFocusLost pads its key to 50 characters for it.
constexpr int kPostcodeSuburbRow = 55;
constexpr int kCompanyCodeRow = 1;

// The empty last entry lets a company without a class match something in SelectBeginning. The
// client list has no such entry, so there an empty class selects nothing.
constexpr const char* kCompanyClasses[] = {"Settlement Agent",
                                           "Real Estate Agent",
                                           "Lawyer or Solicitor",
                                           "Bank/Building Society",
                                           "Surveying Firm",
                                           "Architect or Draftsman",
                                           "Supplier",
                                           "Contractor",
                                           "Strata Company",
                                           "Broker",
                                           ""};
constexpr const char* kClientClasses[] = {"Client", "Friend", "Developer or Builder"};
// The order matters: OnInitDialog picks these entries by position. The first text is also compared
// letter for letter in OnClassChange, so the two must change together.
constexpr const char* kAuthorityClasses[] = {"Authority (Local/Govt)", "Water Authority"};

// The structured rows that take the place of postal lines 1 and 2.
constexpr int kStreetRow[] = {E::IDC_UNIT_TYPE_LABEL, E::IDC_UNIT_TYPE,        E::IDC_UNIT_NUM_LABEL,
                              E::IDC_UNIT_NUM,        E::IDC_STREET_NUM_LABEL, E::IDC_STREET_NUM,
                              E::IDC_STREET_LABEL,    E::IDC_STREET_NAME,      E::IDC_STREET_TYPE};
constexpr int kSuburbRow[] = {E::IDC_SUBURB_LABEL,  E::IDC_SUBURB,  E::IDC_STATE_LABEL,    E::IDC_STATE,
                              E::IDC_COUNTRY_LABEL, E::IDC_COUNTRY, E::IDC_POSTCODE_LABEL, E::IDC_POSTCODE};

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// Adds `part` and a blank when it holds text.
void AddPart(CString& line, const CString& part) {
    // The trailing blank lets the caller append the next part, or the postcode at the end of the
    // line, without a separator of its own.
    if (!part.IsEmpty()) line += part + " ";
}

// Selects the first entry that begins with `text` (the empty text: the empty entry); none
// when no entry does.
void SelectBeginning(CComboBox& box, const CString& text) {
    if (text.IsEmpty()) {
        box.SetCurSel(box.FindStringExact(-1, ""));
        return;
    }
    // The stored text may be shorter than the entry: "Real" selects "Real Estate Agent", in any
    // case of letters. A text longer than the entry never matches, because Left then returns the
    // whole entry.
    for (int i = 0; i < box.GetCount(); ++i) {
        CString entry;
        box.GetLBText(i, entry);
        if (entry.Left(text.GetLength()).CompareNoCase(text) == 0) {
            box.SetCurSel(i);
            return;
        }
    }
    box.SetCurSel(-1);
}

// Reads the chosen list entry and not the box's text, which can still be the old one while a
// selection change is being handled. No selection gives the empty text.
CString SelectedText(const CComboBox& box) {
    CString text;
    const int sel = box.GetCurSel();
    if (sel >= 0) box.GetLBText(sel, text);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(COtherCompanyViewEdit, CDialog)
    ON_CBN_SELCHANGE(IDC_CLASS, OnClassChange)
    ON_BN_CLICKED(IDC_IS_INDIVIDUAL, OnIsIndividualClicked)
    ON_BN_CLICKED(IDC_PO_BOX, OnPoBoxClicked)
    ON_BN_CLICKED(IDC_DIFFERENT_PHYSICAL, OnDifferentPhysical)
    ON_BN_CLICKED(IDC_ONE_LINE, OnOneLine)
    ON_BN_CLICKED(IDC_UPDATE_FORMAT, OnUpdateFormat)
    ON_BN_CLICKED(IDC_IDENTIFICATION, OnIdentification)
    ON_BN_CLICKED(IDC_AUST_POST, OnAustPost)
    ON_EN_SETFOCUS(IDC_NAME, OnNameFocus)
    ON_EN_KILLFOCUS(IDC_NAME, OnNameFocusLost)
    ON_EN_KILLFOCUS(IDC_GIVEN, OnGivenFocusLost)
    ON_EN_SETFOCUS(IDC_GREETING, OnGreetingFocus)
    ON_EN_KILLFOCUS(IDC_GREETING, OnGreetingFocusLost)
    ON_EN_SETFOCUS(IDC_POSTAL_NAME, OnPostalNameFocus)
    ON_EN_KILLFOCUS(IDC_POSTAL_NAME, OnPostalNameFocusLost)
    ON_CBN_KILLFOCUS(IDC_TITLE, OnTitleFocusLost)
    ON_EN_KILLFOCUS(IDC_UNIT_NUM, OnUnitNumFocusLost)
    ON_CBN_KILLFOCUS(IDC_SUBURB, OnSuburbFocusLost)
    ON_EN_KILLFOCUS(IDC_RELATED, OnRelatedFocusLost)
    ON_MESSAGE(WM_LOOKUP_COMPANY_PICKED, OnRelatedPicked)
END_MESSAGE_MAP()

COtherCompanyViewEdit::COtherCompanyViewEdit(CWnd* pParent) : CDialog((parties::RegisterResources(), IDD), pParent) {}

COtherCompanyViewEdit::~COtherCompanyViewEdit() = default;

// Runs once from CDialog::OnInitDialog to load the controls and again from OnOK to save them.
// Title, unit type, street type, suburb and class are only read here; their loading waits until
// OnInitDialog has filled the lists. The date of birth is not exchanged here at all.
void COtherCompanyViewEdit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CODE, m_code);
    DDX_Control(pDX, IDC_NAME, m_name);
    DDX_Control(pDX, IDC_SURNAME, m_surname);
    DDX_Control(pDX, IDC_GIVEN, m_given);
    DDX_Control(pDX, IDC_GREETING, m_greeting);
    DDX_Control(pDX, IDC_POSTAL_NAME, m_postalName);
    DDX_Control(pDX, IDC_UNIT_NUM, m_unitNum);
    DDX_Control(pDX, IDC_STREET_NUM, m_streetNum);
    DDX_Control(pDX, IDC_STREET_NAME, m_streetName);
    DDX_Control(pDX, IDC_STATE, m_state);
    DDX_Control(pDX, IDC_COUNTRY, m_country);
    DDX_Control(pDX, IDC_POSTCODE, m_postcode);
    DDX_Control(pDX, IDC_NOTES, m_notes);
    DDX_Control(pDX, IDC_CLASS, m_class);
    DDX_Control(pDX, IDC_COMPANY_TYPE, m_companyType);
    DDX_Control(pDX, IDC_TITLE, m_title);
    DDX_Control(pDX, IDC_UNIT_TYPE, m_unitType);
    DDX_Control(pDX, IDC_STREET_TYPE, m_streetType);
    DDX_Control(pDX, IDC_SUBURB, m_suburb);
    DDX_Control(pDX, IDC_ENQUIRY_FEE, m_enquiryFee);
    DDX_Control(pDX, IDC_ORDERS_FEE, m_ordersFee);
    DDX_Control(pDX, IDC_ENQUIRY_TAX, m_enquiryTax);
    DDX_Control(pDX, IDC_ORDERS_TAX, m_ordersTax);
    DDX_Control(pDX, IDC_RELATED, m_related);
    // Relies on the three postal ids, and likewise the three physical ids, being consecutive
    // numbers.
    for (int i = 0; i < 3; ++i) {
        DDX_Control(pDX, IDC_POSTAL1 + i, m_postal[i]);
        DDX_Control(pDX, IDC_PHYSICAL1 + i, m_physical[i]);
    }
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_IDENTIFICATION, m_btnIdentification);
    DDX_Control(pDX, IDC_AUST_POST, m_btnAustPost);
    DDX_Control(pDX, IDC_ONE_LINE, m_btnOneLine);
    DDX_Control(pDX, IDC_UPDATE_FORMAT, m_btnUpdateFormat);

    // A reference, so a save writes straight into values. When a check fails part way, the fields
    // exchanged before it already hold the new text.
    parties::ThirdPartyRecord& v = values;
    DDX_Text(pDX, IDC_CODE, v.code);
    DDX_Text(pDX, IDC_NAME, v.name);
    // The name box is hidden in the structured layout: a joined name too long goes back to the
    // surname box the user typed it in.
    if (pDX->m_bSaveAndValidate && Individual() && StructuredLayout()) pDX->PrepareEditCtrl(IDC_SURNAME);
    // The check applies to the control the exchange prepared last, so nothing that prepares
    // another control may come between.
    DDV_MaxChars(pDX, v.name, parties::kNameWidth);
    DDX_Text(pDX, IDC_SURNAME, v.surname);
    DDX_Text(pDX, IDC_GIVEN, v.givenNames);
    DDX_Text(pDX, IDC_ABN, v.abn);
    DDX_Text(pDX, IDC_ACN, v.acn);
    DDX_Text(pDX, IDC_ENQUIRY_FEE, v.enquiryFee);
    DDX_Text(pDX, IDC_ENQUIRY_TAX, v.enquiryTaxCode);
    DDX_Text(pDX, IDC_ORDERS_FEE, v.ordersFee);
    DDX_Text(pDX, IDC_ORDERS_TAX, v.ordersTaxCode);
    DDX_Text(pDX, IDC_RELATED, v.relatedCode);
    DDX_Text(pDX, IDC_GREETING, v.greeting);
    DDX_Text(pDX, IDC_POSTAL_NAME, v.postalName);
    for (int i = 0; i < 3; ++i) {
        DDX_Text(pDX, IDC_POSTAL1 + i, v.postal[i]);
        DDX_Text(pDX, IDC_PHYSICAL1 + i, v.physical[i]);
    }
    DDX_Text(pDX, IDC_UNIT_NUM, v.unitNumber);
    DDX_Text(pDX, IDC_STREET_NUM, v.streetNumber);
    DDX_Text(pDX, IDC_STREET_NAME, v.streetName);
    DDX_Text(pDX, IDC_STATE, v.state);
    DDX_Text(pDX, IDC_COUNTRY, v.country);
    DDX_Text(pDX, IDC_POSTCODE, v.postcode);
    DDX_Text(pDX, IDC_TEL, v.tel);
    DDX_Text(pDX, IDC_TEL_CODE, v.telCode);
    DDX_Text(pDX, IDC_FAX_CODE, v.faxCode);
    DDX_Text(pDX, IDC_FAX, v.fax);
    DDX_Text(pDX, IDC_EMAIL, v.email);
    DDX_Text(pDX, IDC_MOBILE, v.mobile);
    DDX_Text(pDX, IDC_LAST_USER, v.lastUser);
    DDX_Text(pDX, IDC_LAST_DATE, v.lastDate);
    DDX_Text(pDX, IDC_BUSINESS_PHONE, v.businessPhone);
    DDX_Text(pDX, IDC_BUSINESS_FAX, v.businessFax);
    DDX_Text(pDX, IDC_PAGER, v.pager);
    DDX_Text(pDX, IDC_NOTES, v.notes);
    // On loading, the list is still empty and this selects nothing; OnInitDialog selects the type
    // again once the entries are added.
    DDX_CBIndex(pDX, IDC_COMPANY_TYPE, v.companyType);
    // DDX_Check exchanges ints, so the flags pass through locals and are copied back only when
    // saving.
    int individual = v.isIndividual, client = v.isClient, noMail = v.noMail, orders = v.ordersFeeApplies;
    DDX_Check(pDX, IDC_IS_INDIVIDUAL, individual);
    DDX_Check(pDX, IDC_IS_CLIENT, client);
    DDX_Check(pDX, IDC_NO_MAIL, noMail);
    DDX_Check(pDX, IDC_ORDERS_APPLIES, orders);
    if (pDX->m_bSaveAndValidate) {
        v.isIndividual = individual != 0;
        v.isClient = client != 0;
        v.noMail = noMail != 0;
        v.ordersFeeApplies = orders != 0;
        // The typed combo boxes carry their text, the class list its selection.
        v.title = BoxText(IDC_TITLE);
        v.unitType = BoxText(IDC_UNIT_TYPE);
        v.streetType = BoxText(IDC_STREET_TYPE);
        v.suburb = BoxText(IDC_SUBURB);
        v.classDescription = SelectedText(m_class);
        // The tick counts only for a structured address; an address in the old three-line form is
        // saved with poBox false.
        v.poBox = v.structuredAddress && IsDlgButtonChecked(IDC_PO_BOX) == BST_CHECKED;
    }
}

// Gives the text as it stands on screen, which values does not hold until OnOK. An id without a
// control gives the empty text.
CString COtherCompanyViewEdit::BoxText(int id) const {
    CString text;
    if (CWnd* w = GetDlgItem(id)) w->GetWindowText(text);
    return text;
}

void COtherCompanyViewEdit::SetBoxText(int id, const CString& text) {
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

// Hiding does not clear: a hidden control keeps its text and is still exchanged on saving. The
// joined name in the hidden IDC_NAME box depends on this.
void COtherCompanyViewEdit::Show(int id, bool shown) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void COtherCompanyViewEdit::SetLabel(int id, const char* text) { SetBoxText(id, text); }

// Asks the check box, not values.isIndividual, which keeps its loaded state until the dialog is
// saved.
bool COtherCompanyViewEdit::Individual() const { return IsDlgButtonChecked(IDC_IS_INDIVIDUAL) == BST_CHECKED; }

// The base call must come first, since it attaches the controls and loads values into them. Ticks
// and selections set by code send no notification, so the handlers that arrange the layout are
// called directly further down.
BOOL COtherCompanyViewEdit::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString& mode = values.mode;
    const bool client = mode == parties::kClientMode;

    SetImage(m_btnCancel, parties::kImageCancel);
    SetImage(m_btnAustPost, parties::kImageAustPost);
    SetImage(m_btnOk, parties::kImageOk);
    SetImage(m_btnIdentification, parties::kImageIdentification);
    SetImage(m_btnOneLine, parties::kImageOneLine);
    SetImage(m_btnUpdateFormat, parties::kImageUpdateFormat);

    // Settles both buttons for the modes other than client. For a client, OnIsIndividual decides
    // again below and hides both when the client is not an individual.
    Show(IDC_IDENTIFICATION, client);
    Show(IDC_AUST_POST, client && !SkipIdCheck);

    m_dob.AttachToDlgItem(this, IDC_DOB);
    m_dob.SetDate(values.dateOfBirth);

    CSettlementDoc* doc = GetSettlementDoc();
    // Without a document or a readable settings record, both styles keep the values they had
    // before the dialog opened.
    if (doc) {
        OfficeSettingsRecord settings;
        if (settings.Read(*doc)) {
            addresseeStyle = settings.PostalNameStyle();
            salutationStyle = settings.GreetingStyle();
        }
    }

    // LimitText holds typing to the width of a code. In client mode the box is disabled further
    // down, whatever CodeEditable says.
    if (CodeEditable) {
        m_code.SetReadOnly(FALSE);
        m_code.ModifyStyle(0, ES_UPPERCASE | WS_TABSTOP);
        m_code.LimitText(parties::kCodeWidth);
    }

    for (const char* type : parties::kCompanyTypes) m_companyType.AddString(type);
    // Only 0 to 3 name an entry; a value such as -1 or 4 leaves the box without a selection.
    m_companyType.SetCurSel(values.companyType >= 0 && values.companyType < 4 ? values.companyType : -1);

    // Everything that depends on the mode is hidden first, so each branch below only has to show
    // what it needs.
    for (int id : {IDC_RELATED_LABEL, IDC_RELATED, IDC_RELATED_NAME, IDC_BUSINESS_PHONE_LABEL, IDC_BUSINESS_PHONE,
                   IDC_BUSINESS_FAX_LABEL, IDC_BUSINESS_FAX, IDC_PAGER_LABEL, IDC_PAGER})
        Show(id, false);
    if (mode.IsEmpty()) {
        for (int id : {IDC_RELATED_LABEL, IDC_RELATED, IDC_RELATED_NAME}) Show(id, true);
        for (const char* c : kCompanyClasses) m_class.AddString(c);
        SelectBeginning(m_class, values.classDescription);
        LookUpRelated();
    } else if (client) {
        SetWindowText("Client Details");
        for (const char* c : kClientClasses) m_class.AddString(c);
        SelectBeginning(m_class, values.classDescription);
        for (int id : {IDC_RELATED_LABEL, IDC_RELATED, IDC_RELATED_NAME, IDC_BUSINESS_PHONE_LABEL, IDC_BUSINESS_PHONE,
                       IDC_BUSINESS_FAX_LABEL, IDC_BUSINESS_FAX, IDC_PAGER_LABEL, IDC_PAGER})
            Show(id, true);
        // Must follow the loop above, which shows the related name box: the lookup hides it again
        // unless it finds a company name to put there.
        LookUpRelated();
        SetLabel(IDC_CODE_LABEL, "Client Code");
        // A client's code is not typed; it is allocated on saving, which is why OnOK asks for a
        // code in the other modes only.
        m_code.EnableWindow(FALSE);
        CheckDlgButton(IDC_IS_CLIENT, BST_CHECKED);
    } else {
        SetWindowText("Authority Details");
        for (const char* c : kAuthorityClasses) m_class.AddString(c);
        // Unlike the other modes, an unknown or empty class falls back to the first entry here, so
        // an authority always has a selection.
        m_class.SetCurSel(values.classDescription == "Water Authority" ? 1 : 0);
        SetLabel(IDC_CODE_LABEL, "Authority Code");
        Show(IDC_IS_INDIVIDUAL, false);
    }

    FillLists();
    // The first time the name box or the given names box loses focus, the handler only clears this
    // flag. The stored name is then not recased and the addressee and greeting lines are not
    // rebuilt.
    m_ignoreNameFocusLoss = true;
    // Counts the stored suburb as already looked up, so that merely passing through the box does
    // not overwrite a stored state and postcode.
    m_lookedUpSuburb = values.suburb;

    // The structured rows start hidden; OnIsIndividual shows them again through
    // ShowStructuredAddress when the layout is structured, so this has to come before it.
    for (int id : kStreetRow) Show(id, false);
    for (int id : kSuburbRow) Show(id, false);
    Show(IDC_ONE_LINE, false);
    // Has to run before OnIsIndividual: it writes the plain "Postal Line" captions, which
    // ShowStructuredAddress then replaces with "Postal Address" and "Old Format".
    OnClassChange();
    OnIsIndividual();
    for (const char* type : UnitTypes) m_unitType.AddString(type);
    SetBoxText(IDC_UNIT_TYPE, values.unitType);

    if (StructuredLayout()) {
        // On opening, the tick is derived from the first postal line itself, not from the stored
        // poBox flag.
        if (parties::IsPoBoxLine(values.postal[0])) {
            CheckDlgButton(IDC_PO_BOX, BST_CHECKED);
            OnPoBoxAddress();
        }
        // In the structured layout the third postal line is derived from the other boxes, so it is
        // composed afresh on opening, here without the country.
        ComposeOneLine(false);
    } else {
        Show(IDC_PO_BOX, false);
    }
    // The first physical line alone decides whether the address counts as different.
    if (!values.physical[0].IsEmpty()) {
        CheckDlgButton(IDC_DIFFERENT_PHYSICAL, BST_CHECKED);
        ApplyPhysical(true);
    }
    if (client) {
        GotoDlgCtrl(Individual() && StructuredLayout() ? static_cast<CWnd*>(&m_surname) : &m_name);
        // FALSE tells the dialog manager that the focus has been set; TRUE would move it to the
        // first control in the tab order.
        return FALSE;
    }
    return TRUE;
}

// Fills the suburb and street type lists from their tables, then puts the stored texts in the
// boxes. The list offers suburbs of WA only, but one from another state can be typed and
// OnSuburbFocusLost will look it up across all states.
void COtherCompanyViewEdit::FillLists() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    TableHandle postcodes;
    if (OpenTable(*doc, postcodes.Slot(), kPostcodeTable, 0) == 1) {
        RELATE4* relation = relate4init(postcodes.get());
        // The query is in the database library's own expression syntax; 0 means that it was
        // accepted. Records marked as deleted are left out by the query itself.
        if (relation && relate4querySet(relation, "STATE = \"WA\" .AND. .NOT. DELETED()") == 0)
            for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
                const int row = m_suburb.AddString(FieldTextTrimmed(postcodes.get(), "SUBURB"));
                // AddString returns where the entry landed, which in a sorted list need not be the
                // end, so the record number is attached to that row.
                if (row >= 0) m_suburb.SetItemData(row, DWORD_PTR(d4recNo(postcodes.get())));
            }
        // The relation is released before its table is closed. The 0 leaves the table open,
        // because the handle closes it.
        if (relation) relate4free(relation, 0);
    }
    postcodes.Close();
    TableHandle streets;
    if (OpenTable(*doc, streets.Slot(), kStreetsTable, 0) == 1)
        for (int rc = d4top(streets.get()); rc == 0 && !d4eof(streets.get()); rc = d4skip(streets.get(), 1))
            m_streetType.AddString(FieldTextTrimmed(streets.get(), "STREET"));
    // Clears an error left by a failed open; while an error code is set, later calls to the
    // database library would refuse to work.
    error4set(doc->m_engine, 0);
    SetBoxText(IDC_SUBURB, values.suburb);
    SetBoxText(IDC_STREET_TYPE, values.streetType);
}

// Shows the fee boxes that go with the class. "Authority (Local/Govt)" gets enquiry and orders
// fees, "Strata Company" the enquiry fee only, and the others, "Water Authority" included,
// neither.
void COtherCompanyViewEdit::OnClassChange() {
    const CString description = SelectedText(m_class);
    const bool authority = description == "Authority (Local/Govt)";
    const bool strata = description == "Strata Company";
    for (int id : {IDC_ENQUIRY_FEE_LABEL, IDC_ENQUIRY_FEE, IDC_ENQUIRY_TAX}) Show(id, authority || strata);
    m_enquiryFee.SetReadOnly(!(authority || strata));
    for (int id : {IDC_ORDERS_FEE_LABEL, IDC_ORDERS_FEE, IDC_ORDERS_TAX, IDC_ORDERS_APPLIES}) Show(id, authority);
    SetLabel(IDC_PHYSICAL_LABEL1, "Physical Addr 1");
    SetLabel(IDC_PHYSICAL_LABEL2, "Physical Addr 2");
    SetLabel(IDC_PHYSICAL_LABEL3, "Physical Addr 3");
    SetLabel(IDC_POSTAL_LABEL1, "Postal Line 1");
    SetLabel(IDC_POSTAL_LABEL2, "Postal Line 2");
    SetLabel(IDC_POSTAL_LABEL3, "Postal Line 3");
}

void COtherCompanyViewEdit::OnIsIndividualClicked() { OnIsIndividual(); }

// Rearranges the dialog between a person and an organisation. Some controls serve both: the A.B.N.
// caption becomes "DOB" and the type caption "Title", so each branch must set the text and
// visibility of everything the other one changes.
void COtherCompanyViewEdit::OnIsIndividual() {
    const bool client = values.mode == parties::kClientMode;
    const bool structured = StructuredLayout();
    if (Individual()) {
        for (int id : {IDC_ACN_LABEL, IDC_ACN, IDC_ABN, IDC_COMPANY_TYPE}) Show(id, false);
        if (client) {
            Show(IDC_IDENTIFICATION, true);
            Show(IDC_AUST_POST, !SkipIdCheck);
        }
        // Fetched before ResetContent, which empties the text of the box along with its list.
        const CString title = values.title.IsEmpty() ? BoxText(IDC_TITLE) : values.title;
        m_title.ResetContent();
        for (const char* t : NameTitles) m_title.AddString(t);
        // FindStringExact ignores case, so the entry is read back and compared exactly. With "Mr"
        // in the list, a stored "MR" stays "MR" and is not replaced by the entry.
        const int exact = m_title.FindStringExact(-1, title);
        CString shown;
        if (exact >= 0) m_title.GetLBText(exact, shown);
        // A title outside the list stays as typed.
        if (exact >= 0 && shown == title) m_title.SetCurSel(exact);
        else SetBoxText(IDC_TITLE, title);
        if (structured) {
            SetLabel(IDC_ABN_LABEL, "DOB");
            Show(IDC_ABN_LABEL, true);
            Show(IDC_DOB, true);
            SetLabel(IDC_TYPE_LABEL, "Title");
            Show(IDC_TYPE_LABEL, true);
            Show(IDC_TITLE, true);
            SetLabel(IDC_NAME_LABEL, "SURNAME");
            Show(IDC_NAME, false);
            for (int id : {IDC_SURNAME, IDC_GIVEN_LABEL, IDC_GIVEN}) Show(id, true);
            ShowStructuredAddress();
        } else {
            // In the old layout a person's whole name sits in the one name box as "SURNAME,
            // Given", and neither title nor date of birth is shown.
            for (int id : {IDC_ABN_LABEL, IDC_DOB, IDC_TYPE_LABEL, IDC_TITLE}) Show(id, false);
            SetLabel(IDC_NAME_LABEL, "SURNAME, Given");
            Show(IDC_NAME, true);
            for (int id : {IDC_SURNAME, IDC_GIVEN_LABEL, IDC_GIVEN}) Show(id, false);
        }
    } else {
        Show(IDC_AUST_POST, false);
        Show(IDC_IDENTIFICATION, false);
        if (structured) ShowStructuredAddress();
        SetLabel(IDC_ABN_LABEL, "A.B.N.");
        Show(IDC_DOB, false);
        for (int id : {IDC_ACN_LABEL, IDC_ACN, IDC_ABN, IDC_ABN_LABEL}) Show(id, true);
        SetLabel(IDC_TYPE_LABEL, "Type");
        Show(IDC_TYPE_LABEL, true);
        Show(IDC_COMPANY_TYPE, true);
        Show(IDC_TITLE, false);
        // An authority keeps its own label: it is never an individual.
        SetLabel(IDC_NAME_LABEL, values.mode == parties::kAuthorityMode ? "Authority Name" : "Company Name");
        Show(IDC_NAME, true);
        for (int id : {IDC_SURNAME, IDC_GIVEN_LABEL, IDC_GIVEN}) Show(id, false);
    }
}

void COtherCompanyViewEdit::ShowStructuredAddress() {
    SetLabel(IDC_POSTAL_LABEL1, "Postal Address");
    Show(IDC_POSTAL_LABEL2, false);
    SetLabel(IDC_POSTAL_LABEL3, "Old Format");
    Show(IDC_POSTAL1, false);
    Show(IDC_POSTAL2, false);
    Show(IDC_UPDATE_FORMAT, false);
    m_postal[2].SetReadOnly(TRUE);
    for (int id : kStreetRow) Show(id, true);
    for (int id : kSuburbRow) Show(id, true);
    Show(IDC_ONE_LINE, true);
    if (IsDlgButtonChecked(IDC_PO_BOX) == BST_CHECKED) OnPoBoxAddress();
}

void COtherCompanyViewEdit::OnPoBoxClicked() { OnPoBoxAddress(); }

void COtherCompanyViewEdit::OnPoBoxAddress() {
    if (!StructuredLayout()) return;
    const bool poBox = IsDlgButtonChecked(IDC_PO_BOX) == BST_CHECKED;
    Show(IDC_POSTAL1, poBox);
    for (int id : kStreetRow) Show(id, !poBox);
}

void COtherCompanyViewEdit::OnDifferentPhysical() {
    ApplyPhysical(IsDlgButtonChecked(IDC_DIFFERENT_PHYSICAL) == BST_CHECKED);
}

// Clearing the tick empties all three lines at once, and ticking it again does not bring them
// back. They are then saved empty, so the next opening finds the box unticked.
void COtherCompanyViewEdit::ApplyPhysical(bool different) {
    for (CMyEditBoxPC& box : m_physical) {
        box.SetReadOnly(!different);
        if (!different) box.SetWindowText("");
    }
}

void COtherCompanyViewEdit::ComposeOneLine(bool fromButton) {
    CString line;
    if (IsDlgButtonChecked(IDC_PO_BOX) == BST_CHECKED) {
        AddPart(line, BoxText(IDC_POSTAL1));
    } else {
        const CString unitNumber = BoxText(IDC_UNIT_NUM);
        const CString unitType = BoxText(IDC_UNIT_TYPE);
        // The unit type is written only beside a number; a type on its own is left out.
        if (!unitNumber.IsEmpty()) {
            if (!unitType.IsEmpty()) line += unitType + " ";
            line += ProperCaseName(unitNumber, false) + ", ";
        }
        AddPart(line, BoxText(IDC_STREET_NUM));
        const CString street = BoxText(IDC_STREET_NAME);
        if (!street.IsEmpty()) AddPart(line, ProperCaseName(street, false));
        AddPart(line, BoxText(IDC_STREET_TYPE));
    }
    AddPart(line, BoxText(IDC_SUBURB));
    AddPart(line, BoxText(IDC_STATE));
    const CString country = BoxText(IDC_COUNTRY);
    // A foreign country goes before the postcode, and only when the user asked for the line. An
    // empty country also differs from "AUSTRALIA", but AddPart drops it.
    if (fromButton && country.CompareNoCase("AUSTRALIA") != 0) AddPart(line, country);
    line += BoxText(IDC_POSTCODE);
    SetBoxText(IDC_POSTAL3, line);
}

void COtherCompanyViewEdit::OnOneLine() { ComposeOneLine(true); }

// Overwrites both the addressee and the greeting, including anything the user typed there. The
// names are expected in the order surname, comma, given names.
void COtherCompanyViewEdit::RebuildNameLines(const CString& names, const CString& title) {
    SetBoxText(IDC_POSTAL_NAME, ProperCaseName(BuildAddressee(addresseeStyle, names, title), false));
    SetBoxText(IDC_GREETING, ProperCaseName(BuildSalutation(salutationStyle, names, title), false));
}

void COtherCompanyViewEdit::OnNameFocus() { m_nameAtFocus = BoxText(IDC_NAME); }

// Recases the name only if the box was empty when it was entered, so a correction to an existing
// name keeps the user's own capitals. For an individual, the addressee and greeting are rebuilt
// each time, even when the name did not change.
void COtherCompanyViewEdit::OnNameFocusLost() {
    if (m_ignoreNameFocusLoss) {
        m_ignoreNameFocusLoss = false;
        return;
    }
    CString name = BoxText(IDC_NAME);
    if (Individual()) {
        if (m_nameAtFocus.IsEmpty()) {
            name = ProperCaseNameOpt(name, false, ",");
            SetBoxText(IDC_NAME, name);
        }
        RebuildNameLines(name, "");
    } else if (m_nameAtFocus.IsEmpty()) {
        SetBoxText(IDC_NAME, ProperCaseName(name, false));
    }
}

// Shares the skip flag with OnNameFocusLost: whichever of the two boxes is left first uses it up.
void COtherCompanyViewEdit::OnGivenFocusLost() {
    if (m_ignoreNameFocusLoss) {
        m_ignoreNameFocusLoss = false;
        return;
    }
    SetBoxText(IDC_GIVEN, ProperCaseName(BoxText(IDC_GIVEN), false));
}

void COtherCompanyViewEdit::OnGreetingFocus() { m_greetingAtFocus = BoxText(IDC_GREETING); }

void COtherCompanyViewEdit::OnGreetingFocusLost() {
    const CString greeting = BoxText(IDC_GREETING);
    // The stock greeting "Sir/Madam" is left as it is; other text is recased only when typed into
    // an empty box.
    if (m_greetingAtFocus.IsEmpty() && greeting != "Sir/Madam")
        SetBoxText(IDC_GREETING, ProperCaseName(greeting, false));
}

void COtherCompanyViewEdit::OnPostalNameFocus() { m_postalNameAtFocus = BoxText(IDC_POSTAL_NAME); }

void COtherCompanyViewEdit::OnPostalNameFocusLost() {
    if (m_postalNameAtFocus.IsEmpty()) SetBoxText(IDC_POSTAL_NAME, ProperCaseName(BoxText(IDC_POSTAL_NAME), false));
}

// Leaving the title box rebuilds the addressee and greeting from the surname and given names
// boxes, joined as "Smith, John". A title box that is hidden contributes no title.
void COtherCompanyViewEdit::OnTitleFocusLost() {
    const CString title = ProperCaseName(BoxText(IDC_TITLE), false);
    SetBoxText(IDC_TITLE, title);
    CString names;
    names.Format("%s, %s", static_cast<const char*>(BoxText(IDC_SURNAME)),
                 static_cast<const char*>(BoxText(IDC_GIVEN)));
    const bool titleShown = m_title.IsWindowVisible();
    RebuildNameLines(names, titleShown ? title : CString());
}

void COtherCompanyViewEdit::OnUnitNumFocusLost() {
    // A unit type needs a number, because ComposeOneLine leaves the type out without one. With no
    // type chosen, nothing is checked.
    if (BoxText(IDC_UNIT_TYPE).IsEmpty()) return;
    const CString number = ProperCaseName(BoxText(IDC_UNIT_NUM), false);
    SetBoxText(IDC_UNIT_NUM, number);
    if (number.IsEmpty()) {
        MessageBeep(MB_OK);
        m_unitNum.SetFocus();
    }
}

// Puts the suburb in capitals and fills in state and postcode from the postcode table. When no
// record matches, both boxes keep what they hold.
void COtherCompanyViewEdit::OnSuburbFocusLost() {
    CString suburb = BoxText(IDC_SUBURB);
    const CString upper = CString(suburb).MakeUpper();
    if (upper != suburb) SetBoxText(IDC_SUBURB, suburb = upper);
    if (suburb.IsEmpty()) return;
    // An unchanged suburb is looked up again only if the postcode is empty, so a postcode
    // corrected by hand survives another visit to the box.
    if (suburb == m_lookedUpSuburb && !BoxText(IDC_POSTCODE).IsEmpty()) return;
    m_lookedUpSuburb = suburb;
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    TableHandle postcodes;
    if (!OpenIndexedTable(*doc, postcodes, kPostcodeTable, {kPostcodeSuburbRow})) {
        error4set(doc->m_engine, 0);
        return;
    }
    DATA4* t = postcodes.get();
    CString key;
    // Padded to the full key width because a shorter key would match any suburb that begins with
    // it: "PERTH" could stop at a longer name starting with the same letters.
    key.Format("%-50s", static_cast<const char*>(suburb));
    CString state, postcode;
    bool found = false;
    // Walks the records of this one suburb name. The first live record is kept until one in WA
    // turns up, which wins and ends the search: a suburb listed under NSW and then WA gets the WA
    // postcode.
    for (int rc = d4seek(t, key); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        if (FieldTextTrimmed(t, "SUBURB") != suburb) break;
        if (d4deleted(t)) continue;
        const CString recordState = FieldTextTrimmed(t, "STATE");
        if (!found || recordState == "WA") {
            state = recordState;
            postcode = FieldTextTrimmed(t, "POSTCODE");
            found = true;
        }
        if (recordState == "WA") break;
    }
    error4set(doc->m_engine, 0);
    if (!found) return;
    SetBoxText(IDC_STATE, state);
    SetBoxText(IDC_POSTCODE, postcode);
}

// Hides and clears the name first, so that each early return below leaves no name of an earlier
// code on show.
void COtherCompanyViewEdit::LookUpRelated() {
    Show(IDC_RELATED_NAME, false);
    SetBoxText(IDC_RELATED_NAME, "");
    CString code = TrimBoth(BoxText(IDC_RELATED));
    // A leading "~" is not part of the code in the table: "~ABC" is looked up as "ABC", while the
    // box keeps its text.
    if (code.Left(1) == "~") code = code.Mid(1);
    CSettlementDoc* doc = GetSettlementDoc();
    if (code.IsEmpty() || !doc) return;
    TableHandle companies;
    if (!OpenIndexedTable(*doc, companies, kCompanyTable, {kCompanyCodeRow})) {
        error4set(doc->m_engine, 0);
        return;
    }
    // The seek needs the code padded as the index stores it, and it can land on a record marked as
    // deleted, hence the second test.
    if (d4seek(companies.get(), parties::PadCode(code)) == r4success && !d4deleted(companies.get())) {
        SetBoxText(IDC_RELATED_NAME, FieldTextTrimmed(companies.get(), "NAME"));
        Show(IDC_RELATED_NAME, true);
    }
    error4set(doc->m_engine, 0);
}

void COtherCompanyViewEdit::OnRelatedFocusLost() { LookUpRelated(); }

LRESULT COtherCompanyViewEdit::OnRelatedPicked(WPARAM, LPARAM) {
    LookUpRelated();
    return 0;
}

// Converts an old three-line address into the structured form. The splitting is done by a service
// that may not be installed; if it is missing or returns false, nothing in the dialog changes.
void COtherCompanyViewEdit::OnUpdateFormat() {
    const parties::PartyServices& services = parties::GetPartyServices();
    if (!services.splitAddress) return;
    const CString lines[3] = {BoxText(IDC_POSTAL1), BoxText(IDC_POSTAL2), BoxText(IDC_POSTAL3)};
    parties::AddressParts parts;
    if (!services.splitAddress(this, lines, BoxText(IDC_NAME), parts)) return;
    values.structuredAddress = true;
    SetBoxText(IDC_UNIT_TYPE, parts.unitType);
    SetBoxText(IDC_UNIT_NUM, parts.unitNumber);
    SetBoxText(IDC_STREET_NUM, parts.streetNumber);
    SetBoxText(IDC_STREET_NAME, parts.streetName);
    SetBoxText(IDC_STREET_TYPE, parts.streetType);
    SetBoxText(IDC_SUBURB, parts.suburb);
    SetBoxText(IDC_STATE, parts.state);
    SetBoxText(IDC_COUNTRY, parts.country);
    SetBoxText(IDC_POSTCODE, parts.postcode);
    CheckDlgButton(IDC_PO_BOX, parts.poBox ? BST_CHECKED : BST_UNCHECKED);
    if (parts.poBox) SetBoxText(IDC_POSTAL1, parts.poBoxLine);
    Show(IDC_PO_BOX, true);
    if (Individual()) {
        const CString name = BoxText(IDC_NAME);
        // Splits at the first comma: "Smith, John" becomes surname "Smith" and given names "John".
        // Without a comma the whole text is the surname.
        const int comma = name.Find(',');
        CString given = comma >= 0 ? name.Mid(comma + 1) : CString();
        given.TrimLeft();
        SetBoxText(IDC_SURNAME, comma >= 0 ? name.Left(comma) : name);
        SetBoxText(IDC_GIVEN, given);
    }
    // The layout is switched once the boxes are filled, and the single line is composed last
    // because it reads them and the PO box tick.
    OnIsIndividual();
    OnPoBoxAddress();
    ComposeOneLine(true);
}

void COtherCompanyViewEdit::OnIdentification() {
    const CString code = TrimBoth(BoxText(IDC_CODE));
    // The identification is called with the client's code, so a client not yet saved has nothing
    // to pass. Name and address are taken from the screen and may differ from the saved record.
    if (code.IsEmpty()) {
        AfxMessageBox(
            "You cannot enter the Identification screen until the client has been saved and allocated a code");
        return;
    }
    const parties::PartyServices& services = parties::GetPartyServices();
    if (services.identifyClient) services.identifyClient(this, code, BoxText(IDC_NAME), BoxText(IDC_POSTAL3));
}

void COtherCompanyViewEdit::OnAustPost() {
    const parties::PartyServices& services = parties::GetPartyServices();
    if (services.austPostButton) services.austPostButton(*this);
}

// Checks the name and code, then collects everything in values and closes. It writes no record
// itself; that is left to whoever opened the dialog.
void COtherCompanyViewEdit::OnOK() {
    CString name;
    const bool individual = Individual();
    if (individual && StructuredLayout()) {
        const CString surname = TrimBoth(BoxText(IDC_SURNAME));
        const CString given = TrimBoth(BoxText(IDC_GIVEN));
        name = BoxText(IDC_NAME);
        if (!surname.IsEmpty() && !given.IsEmpty())
            name.Format("%s, %s", static_cast<const char*>(surname), static_cast<const char*>(given));
        else if (!surname.IsEmpty()) name = surname;
        // The joined name has to be in the hidden name box before UpdateData, which reads the name
        // from there. "Smith" and "John" are stored as "Smith, John", and a surname alone as
        // "Smith".
        SetBoxText(IDC_NAME, name);
    } else {
        name = BoxText(IDC_NAME);
    }
    const CString trimmed = TrimBoth(name);
    // A lone comma is the "SURNAME, Given" form with both halves missing, so it counts as no name.
    if (trimmed.IsEmpty() || trimmed == ",") {
        AfxMessageBox("Please enter a valid Name");
        const bool surnameBox = individual && values.mode == parties::kClientMode && StructuredLayout();
        GotoDlgCtrl(surnameBox ? static_cast<CWnd*>(&m_surname) : &m_name);
        return;
    }
    if (values.mode != parties::kClientMode && TrimBoth(BoxText(IDC_CODE)).IsEmpty()) {
        AfxMessageBox("Please enter a valid Company Code");
        GotoDlgCtrl(&m_code);
        return;
    }
    // On a failed check the exchange has already told the user and moved the focus, so the dialog
    // just stays open.
    if (!UpdateData(TRUE)) return;
    values.dateOfBirth = m_dob.GetDate();
    // Reduces each unusable date to null, so the caller has only two states to handle, valid or
    // null. The text beside it follows suit: "05/03/1980" for a valid date, otherwise empty.
    if (values.dateOfBirth.GetStatus() != COleDateTime::valid) values.dateOfBirth.SetStatus(COleDateTime::null);
    values.dateOfBirthText =
        values.dateOfBirth.GetStatus() == COleDateTime::valid ? values.dateOfBirth.Format("%d/%m/%Y") : CString();
    // Ends the dialog directly, because CDialog::OnOK would run the whole exchange a second time.
    EndDialog(IDOK);
}
