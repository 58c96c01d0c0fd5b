// The pages of the Property Details sheet: see property_pages.h.
#include "file/ui/property_pages.h"

#include "core/installation.h"
#include "core/record_fields.h"
#include "core/reference_settings.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "file/reference_numbers.h"
#include "file/ui/file_resources.h"
#include "file/ui/property_sheet.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// Table numbers for OpenTable and OpenIndexedTable. The constants ending in Index choose the index
// that a following d4seek searches, so a table, its index and the width given to Padded belong
// together and must change together.
constexpr int kRepListTable = 35;
constexpr int kReferrerTable = 36;
constexpr int kDevelopNameTable = 81;
constexpr int kFileLocationTable = 82;
constexpr int kClientsTable = 104;
constexpr int kStreetsTable = 111;
constexpr int kPostcodeTable = 112;
constexpr int kCompanyCodeIndex = 1;
constexpr int kRepCodeIndex = 16;
constexpr int kReferrerCodeIndex = 17;
constexpr int kLedgersRefIndex = 24;
constexpr int kClientCodeIndex = 52;

// The pointer is dereferenced unchecked, so code in these pages may run only while
// GetSettlementDoc returns a document.
CSettlementDoc& Doc() { return *GetSettlementDoc(); }

// Left-justifies the text and fills it with blanks to the width: "AB" at width 6 becomes "AB" and
// four blanks. d4seek accepts a shorter character key as a partial match, so without the blanks
// "AB" could stop at "ABC". Text longer than the width is not cut.
CString Padded(const CString& text, int width) {
    CString key;
    key.Format("%-*s", width, text.GetString());
    return key;
}

// Reads what the control shows now. In focus handlers the page's member still holds the value of
// the last UpdateData, so typed text has to come from here.
CString ItemText(CWnd* page, int id) {
    CString text;
    page->GetDlgItemText(id, text);
    return text;
}

// The cast to CEdit is unchecked, so the id must belong to an edit box. An id that is not on the
// page is skipped.
void SetReadOnlyBox(CWnd* page, int id, bool readOnly) {
    if (CEdit* edit = static_cast<CEdit*>(page->GetDlgItem(id))) edit->SetReadOnly(readOnly);
}

// A box that is not on the page counts as editable.
bool IsReadOnlyBox(CWnd* page, int id) {
    CWnd* w = page->GetDlgItem(id);
    return w && (w->GetStyle() & ES_READONLY) != 0;
}

// Every record of a one-column list, trimmed right, in table order.
std::vector<CString> ListLines(int table, const char* field) {
    std::vector<CString> lines;
    TableHandle t;
    if (OpenTable(Doc(), t.Slot(), table, 0) != 1) return lines;
    // d4top gives r4eof on an empty table, and d4skip gives it after the last record, so both
    // cases end the loop. A table that cannot be opened yields an empty list, which callers cannot
    // tell from an empty table.
    for (int rc = d4top(t.get()); rc == r4success && !d4eof(t.get()); rc = d4skip(t.get(), 1))
        lines.push_back(FieldTextTrimmed(t.get(), field));
    return lines;
}

// "Smith, John" -> "John Smith", proper-cased.
CString RepDisplayName(const CString& stored) { return ProperCaseName(SwapLastFirst(stored), false); }

}  // namespace

// ============================================================================ details page

IMPLEMENT_DYNAMIC(CAddNewPropertyDetails, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CAddNewPropertyDetails, CNewPropertyPage)
    ON_EN_SETFOCUS(file::details::kReference, OnReferenceSetFocus)
    ON_NOTIFY(OXMEN_VALIDATE, file::details::kReference, OnReferenceValidate)
    ON_EN_SETFOCUS(file::details::kSeller, OnSellerFocus)
    ON_EN_SETFOCUS(file::details::kBuyer, OnBuyerFocus)
    ON_EN_KILLFOCUS(file::details::kSeller, OnSellerKillFocus)
    ON_EN_KILLFOCUS(file::details::kBuyer, OnBuyerKillFocus)
    ON_EN_SETFOCUS(file::details::kAddress, OnAddressSetFocus)
    ON_EN_KILLFOCUS(file::details::kAddress, OnAddressKillFocus)
    ON_EN_KILLFOCUS(file::details::kTitleHeldBy, OnTitleHeldByKillFocus)
    ON_EN_KILLFOCUS(file::details::kLocationName, OnLocationNameKillFocus)
    ON_EN_KILLFOCUS(file::details::kVolumeFolio, OnVolumeFolioKillFocus)
    ON_CBN_SELCHANGE(file::details::kConveyancer, OnConveyancerChange)
    ON_CBN_KILLFOCUS(file::details::kSuburb, OnSuburbKillFocus)
    ON_BN_CLICKED(file::details::kBuildAddress, OnBuildAddress)
    ON_EN_KILLFOCUS(file::details::kNewPostcode, OnBuildAddress)
    ON_BN_CLICKED(file::details::kConvertAddress, OnConvertAddress)
END_MESSAGE_MAP()

CAddNewPropertyDetails::CAddNewPropertyDetails() : CNewPropertyPage(IDD) { file::RegisterResources(); }
CAddNewPropertyDetails::~CAddNewPropertyDetails() = default;

void CAddNewPropertyDetails::DoDataExchange(CDataExchange* pDX) {
    using namespace file::details;
    CNewPropertyPage::DoDataExchange(pDX);
    // The control members are attached before the values are exchanged, because the save branch
    // below calls GetCurSel on two of them.
    DDX_Control(pDX, kReference, m_ReferenceBox);
    DDX_Control(pDX, kConveyancer, m_ConveyancerList);
    DDX_Control(pDX, kUnitType, m_UnitTypeList);
    DDX_Control(pDX, kStreetType, m_StreetTypeList);
    DDX_Control(pDX, kSuburb, m_SuburbList);
    DDX_Control(pDX, kFileLocation, m_FileLocationList);
    DDX_Control(pDX, kDevelopment, m_DevelopmentList);
    DDX_Control(pDX, kMode, m_ModeList);
    DDX_Control(pDX, kSettlementType, m_SettlementTypeList);
    DDX_Control(pDX, kSeller, m_SellerBox);
    DDX_Control(pDX, kBuyer, m_BuyerBox);
    DDX_Control(pDX, kTitleHeldBy, m_TitleHeldByBox);
    DDX_Control(pDX, kBuildAddress, m_BuildAddressButton);
    DDX_Text(pDX, kReference, m_ReferenceNumber);
    DDX_Text(pDX, kAltRef, m_AltRef);
    // These two lists are exchanged when saving only. With nothing selected the member keeps its
    // earlier value instead of becoming blank. In the other direction nothing is selected here, so
    // OnInitDialog and SelectConveyancer must set both selections themselves.
    if (pDX->m_bSaveAndValidate) {
        const int sel = m_ConveyancerList.GetCurSel();
        if (sel >= 0) m_ConveyancerList.GetLBText(sel, m_Conveyancer);
        const int dev = m_DevelopmentList.GetCurSel();
        if (dev >= 0) m_DevelopmentList.GetLBText(dev, m_DevelopmentName);
    }
    DDX_CBStringExact(pDX, kUnitType, m_UnitType);
    DDX_Text(pDX, kUnitNumber, m_UnitNumber);
    DDX_Text(pDX, kStreetNumber, m_StreetNumber);
    DDX_Text(pDX, kStreet, m_StreetName);
    DDX_CBStringExact(pDX, kStreetType, m_StreetType);
    DDX_CBStringExact(pDX, kSuburb, m_Suburb);
    DDX_Text(pDX, kNewPostcode, m_NewPostcode);
    DDX_Text(pDX, kAddress, m_PropertyAddress);
    DDX_Text(pDX, kPostcode, m_Postcode);
    DDX_Text(pDX, kSeller, m_SellerName);
    // DDX_CBIndex carries the position in the list, not the text, and gives -1 when nothing is
    // selected. The order in which OnInitDialog adds the entries therefore decides what the number
    // means; the survey mode list works the same way.
    DDX_CBIndex(pDX, kSettlementType, m_SettlementType);
    DDX_Text(pDX, kBuyer, m_BuyerName);
    DDX_Check(pDX, kFirstHomeBuyer, m_FirstHomeBuyer);
    DDX_CBStringExact(pDX, kFileLocation, m_FileLocation);
    DDX_Text(pDX, kBusinessName, m_BusinessName);
    DDX_Text(pDX, kTitleHeldBy, m_TitleHeldBy);
    DDX_Text(pDX, kLocationName, m_LocationName);
    DDX_Text(pDX, kLocationNumber, m_LocationNumber);
    DDX_Text(pDX, kLot, m_LotNumber);
    DDX_CBIndex(pDX, kMode, m_SurveyMode);
    DDX_Text(pDX, kModeNumber, m_SurveyNumber);
    DDX_Text(pDX, kVolumeFolio, m_VolumeFolio);
    DDX_Check(pDX, kNonIssue, m_NonIssueOfTitle);
    DDX_Check(pDX, kOrderSearches, m_OrderSearches);
    DDX_Check(pDX, kNotArchivable, m_NotArchivable);
    DDX_Text(pDX, kOpenedDate, m_OpenedDate);
    DDX_Text(pDX, kBuyerPassword, m_BuyerPassword);
    DDX_Text(pDX, kSellerPassword, m_SellerPassword);
    DDX_Text(pDX, kBuyerBpay, m_BuyerBpay);
    DDX_Text(pDX, kSellerBpay, m_SellerBpay);
    DDX_Check(pDX, kSetInactive, m_SetInactive);
}

// Hiding a box does not take it out of DoDataExchange, so a hidden field still keeps and returns
// its value.
void CAddNewPropertyDetails::Show(int id, bool shown) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// True for the team variant as well, so TeamLayout() implies YearRepLayout(). The settings are
// read again on each call.
bool CAddNewPropertyDetails::YearRepLayout() const {
    const ReferenceLayout layout = ReferenceSettingsFor(Doc()).layout;
    return layout == ReferenceLayout::YearRepNumber || layout == ReferenceLayout::YearRepNumberTeam;
}

bool CAddNewPropertyDetails::TeamLayout() const {
    return ReferenceSettingsFor(Doc()).layout == ReferenceLayout::YearRepNumberTeam;
}

// Null while the page has no sheet, so the result must be tested before use.
CAddNewPropReps* CAddNewPropertyDetails::RepsPage() const { return m_pSheet ? &m_pSheet->m_reps : nullptr; }

// The base call comes first because everything after it uses the attached control members. The
// lists are filled next, and UpdateData(FALSE) runs near the end of each branch, since a combo box
// can select a text or index only once its entries exist.
BOOL CAddNewPropertyDetails::OnInitDialog() {
    using namespace file::details;
    CNewPropertyPage::OnInitDialog();
    CSettlementDoc& doc = Doc();
    const CString firmCode = doc.GetFirmCode(false);
    const InstallationOptions options = InstallationOptionsFor(firmCode);
    const ReferenceSettings settings = ReferenceSettingsFor(doc);
    m_BuildAddressButton.SetBitmap(CSize(0, 0), file::kImageBuildAddress);

    for (const char* type : {"", "Apartment", "Cottage", "Duplex", "Flat", "Factory", "Kios", "Lot", "Marine Berth",
                             "Office", "Room", "Shed", "Shop", "Site", "Stall", "Suite", "Townhouse", "Unit", "Villa",
                             "Warehouse"})
        m_UnitTypeList.AddString(type);
    m_OpenedDateBox.AttachToDlgItem(this, kOpenedDate);
    m_OpenedDateBox.SetParseKind(2);
    m_OpenedDateBox.SetFormat("%d/%m/%Y");
    // Both name boxes are set up alike because NameBoxLeft treats them alike: text starting with
    // "~" is taken as a client code and replaced by the client's name.
    m_SellerBox.classLetters = m_BuyerBox.classLetters = "C";
    m_SellerBox.codeWithTilde = m_BuyerBox.codeWithTilde = true;
    m_TitleHeldByBox.listMode = 3;

    // The blank entry takes position 0. The SetCurSel(0) calls and the fallback for an unknown
    // development below rely on that to mean "no development".
    m_DevelopmentList.AddString("");
    for (const CString& line : ListLines(kDevelopNameTable, "TEXTLINE")) m_DevelopmentList.AddString(line);
    m_DevelopmentList.SetCurSel(0);
    for (const CString& line : ListLines(kFileLocationTable, "TEXTLINE")) m_FileLocationList.AddString(line);
    for (const char* mode : {"Strata", "Plan", "Diagram", "Deposited Plan", "Survey-Strata", ""})
        m_ModeList.AddString(mode);

    // Label and box are hidden in pairs. The values behind them are still exchanged, so what was
    // loaded stays in the members.
    if (!options.ClientAccessFields)
        for (int id : {kBuyerPasswordLabel, kBuyerPassword, kSellerPasswordLabel, kSellerPassword, kBuyerBpayLabel,
                       kBuyerBpay, kSellerBpayLabel, kSellerBpay})
            Show(id, false);
    m_UnitTypeList.EnableAutoCompletion();
    m_SuburbList.EnableAutoCompletion();
    m_StreetTypeList.EnableAutoCompletion();

    {
        // Fills the suburb list through a query instead of ListLines, because it needs a filter:
        // Western Australian records that are not marked deleted. If the table, the relation or
        // the query fails, the list stays empty and the page still opens.
        TableHandle postcodes;
        if (OpenTable(doc, postcodes.Slot(), kPostcodeTable, 0) == 1) {
            if (RELATE4* relation = relate4init(postcodes.get())) {
                if (relate4querySet(relation, "STATE = \"WA\" .AND. .NOT. DELETED()") == 0)
                    for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1))
                        m_SuburbList.AddString(FieldTextTrimmed(postcodes.get(), "SUBURB"));
                // The relation refers to the open postcode table, so it is freed before the handle
                // goes out of scope. The 0 leaves the table open for the handle to close.
                relate4free(relation, 0);
            }
            // CodeBase functions refuse to work while an error code is set, so an error left by
            // the query is cleared before the next table is read.
            error4set(doc.m_engine, 0);
        }
    }
    for (const CString& street : ListLines(kStreetsTable, "STREET")) m_StreetTypeList.AddString(street);

    // Both branches below call this after ShowTeamLabels and before UpdateData(FALSE). The first
    // order means that "Prop Add/Bus Name" replaces "Loan No." where both apply; the second means
    // the settlement types are listed before DDX_CBIndex selects one.
    auto settlementTypes = [&] {
        if (TrimTrailing(firmCode) == "FRWN") {
            for (const char* type : {"Real Estate", "Business", "Mortgage"}) m_SettlementTypeList.AddString(type);
        } else {
            Show(kSettlementType, false);
            Show(kSettlementTypeLabel, false);
        }
        // The bit can only switch the business name on. Without it, the box and its label stay as
        // the dialog template sets them.
        if (doc.UserRights.UserConfiguration & 0x4) {
            GetDlgItem(kBusinessName)->EnableWindow(TRUE);
            GetDlgItem(kBusinessNameLabel)->EnableWindow(TRUE);
        }
        if (options.BusinessAddressLabels) {
            SetDlgItemText(kAddressLabel, "Prop Add/Bus Name");
            SetDlgItemText(kBusinessNameLabel, "Bus Address");
        }
    };

    if (m_bNewFile) {
        m_Conveyancer = doc.GetUserName(false);
        // Must be set before FillConveyancers and the team test below, which both read it.
        m_UserTeam = TrimTrailing(doc.GetUserTeam());
        Show(kOpenedDate, false);
        Show(kOpenedDateLabel, false);
        m_OpenedDateBox.SetDropButton(FALSE);
        m_FileLocationList.EnableWindow(FALSE);
        m_ReferenceBox.ModifyStyle(0, WS_TABSTOP);
        m_ReferenceBox.SetReadOnly(FALSE);
        m_ReferenceBox.SetMask(settings.entry.mask);
        m_ReferenceBox.SetPromptSymbol(settings.entry.prompt);
        Show(kAltRefLabel, settings.AltRefWhenCreating);
        Show(kAltRef, settings.AltRefWhenCreating);
        // A new file opens with a fixed placeholder, with the next number worked out from the
        // tables, or with an empty box, as the reference settings say.
        if (settings.opening == ReferenceOpening::Placeholder) {
            m_ReferenceNumber = settings.placeholder;
        } else if (settings.opening == ReferenceOpening::Proposal) {
            TableHandle props, ledgers, setup;
            // The number is worked out from three tables together. If one of them cannot be
            // opened, m_ReferenceNumber keeps the value it had and the page opens with that.
            if (OpenIndexedTable(Doc(), props, kPropsTable, 11) && OpenIndexedTable(Doc(), ledgers, kLedgersTable, kLedgersRefIndex) &&
                OpenTable(doc, setup.Slot(), kSetupTable, 0) == 1) {
                int counter = 0;
                m_ReferenceNumber = NextReferenceNumber(settings, props.get(), ledgers.get(), setup.get(), "", counter);
            }
        } else {
            m_ReferenceNumber.Empty();
        }
        FillConveyancers();
        if (TeamLayout() && m_UserTeam == "M") ShowTeamLabels();
        settlementTypes();
        SelectConveyancer();
        UpdateData(FALSE);
        // Kept after the opening value is settled, because OnReferenceValidate puts this text back
        // when it refuses an entry.
        m_InitialReference = m_ReferenceNumber;
    } else {
        SetCaption("Edit Property Details");
        m_ReferenceBox.SetReadOnly(TRUE);
        m_OpenedDateBox.SetDropButton(TRUE);
        Show(kOrderSearches, false);
        // The file has a whole address line but no street number, street or new postcode, so the
        // part boxes are locked and the postcode is typed directly. The disabled street type list
        // also stops OnBuildAddress, so the stored line cannot be rebuilt from empty parts.
        // OnConvertAddress undoes this.
        if (m_StreetNumber.IsEmpty() && m_StreetName.IsEmpty() && m_NewPostcode.IsEmpty() &&
            !m_PropertyAddress.IsEmpty()) {
            SetAddressPartsEnabled(false);
            GetDlgItem(kPostcode)->EnableWindow(TRUE);
        }
        FillConveyancers();
        if (!m_DevelopmentName.IsEmpty()) {
            // The comparison is exact and respects case. A name that is no longer in the
            // development table falls back to position 0, the blank entry, and the next saving
            // exchange then writes that blank to m_DevelopmentName.
            int found = -1;
            for (int i = 0; i < m_DevelopmentList.GetCount() && found < 0; ++i) {
                CString entry;
                m_DevelopmentList.GetLBText(i, entry);
                if (entry == m_DevelopmentName) found = i;
            }
            if (found < 0) {
                CString text;
                text.Format("Cannot find the Development called %s.\n\nThe Development Name has been set to blank.",
                            m_DevelopmentName.GetString());
                ShowMessageBox(text);
                found = 0;
            }
            m_DevelopmentList.SetCurSel(found);
        } else {
            m_DevelopmentList.SetCurSel(0);
        }
        Show(kAltRefLabel, settings.AltRefWhenEditing);
        Show(kAltRef, settings.AltRefWhenEditing);
        // An existing file is judged by the last letter of its own reference, while a new one is
        // judged by the user's team, since its reference is not settled yet.
        if (TeamLayout() && TrimTrailing(m_ReferenceNumber).Right(1) == "M") ShowTeamLabels();
        settlementTypes();
        SelectConveyancer();
        // Taken before the user can touch the page, so both members hold the values the file was
        // opened with.
        m_LoadedFileLocation = m_FileLocation;
        m_LoadedConveyancer = m_Conveyancer;
        Show(kSetInactive, m_CanSetInactive);
        // The loading exchange selects nothing in the development and conveyancer lists, so both
        // selections are set by hand again after it.
        const int development = m_DevelopmentList.GetCurSel();
        UpdateData(FALSE);
        m_DevelopmentList.SetCurSel(development);
        SelectConveyancer();
    }
    // With nothing but a whole address line to show, the convert button takes the place of the
    // build button and the unit hint. OnConvertAddress swaps them back.
    if (m_Suburb.IsEmpty() && m_StreetName.IsEmpty() && m_StreetNumber.IsEmpty() && !m_PropertyAddress.IsEmpty()) {
        Show(kConvertAddress, true);
        Show(kUnitHint, false);
        Show(kBuildAddress, false);
    }
    return TRUE;
}

// Only the captions change. The loan number is still held in m_PropertyAddress, the originator in
// m_SellerName and the borrower in m_BuyerName, so code that reads those members has to know which
// kind of file it has.
void CAddNewPropertyDetails::ShowTeamLabels() {
    using namespace file::details;
    SetDlgItemText(kAddressLabel, "Loan No.");
    SetDlgItemText(kSellerLabel, "Originator");
    SetDlgItemText(kBuyerLabel, "Borrower");
    Show(kFirstNamesHint, false);
    Show(kFirstHomeBuyer, false);
}

// The kPostcode box is left out on purpose of this list because callers switch it the opposite
// way: it is open while the parts are locked. The street type list must stay in, as OnBuildAddress
// reads its enabled state.
void CAddNewPropertyDetails::SetAddressPartsEnabled(bool enabled) {
    using namespace file::details;
    for (int id : {kUnitNumber, kStreetNumber, kStreet, kStreetType, kSuburb, kNewPostcode, kUnitType})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enabled);
}

// The team is asked for only when a new file is opened in the team layout. ResetContent drops the
// selection, so SelectConveyancer has to follow, as it does in both branches of OnInitDialog.
void CAddNewPropertyDetails::FillConveyancers() {
    const ConveyancerChoices choices = ReadConveyancers(Doc(), m_bNewFile && TeamLayout(), m_UserTeam);
    m_ConveyancerList.ResetContent();
    for (const CString& entry : choices.entries) m_ConveyancerList.AddString(entry);
    m_ConveyancerNames = choices.names;
    m_ConveyancerFullNames = choices.fullNames;
    m_ConveyancerEmails = choices.emails;
}

namespace {
// Compares whole strings and respects case, which CComboBox::FindStringExact does not. Returns -1
// when no entry is equal.
int ExactEntry(CComboBox& list, const CString& text) {
    for (int i = 0; i < list.GetCount(); ++i) {
        CString entry;
        list.GetLBText(i, entry);
        if (entry == text) return i;
    }
    return -1;
}
}  // namespace

// Tries the name as stored, then the name with the inactive mark, and finally adds the marked
// name. A file whose conveyancer "J Smith" is not listed thus shows "J Smith (InActive)" instead
// of an empty list. The position comes from AddString, so it holds for a sorted list too.
void CAddNewPropertyDetails::SelectConveyancer() {
    int index = ExactEntry(m_ConveyancerList, m_Conveyancer);
    if (index < 0) {
        const CString marked = m_Conveyancer + " (InActive)";
        index = ExactEntry(m_ConveyancerList, marked);
        if (index < 0) index = m_ConveyancerList.AddString(marked);
    }
    m_ConveyancerList.SetCurSel(index);
}

// Refuses a newly chosen inactive conveyancer by going back to m_Conveyancer, the last exchanged
// value, not to the previous choice. If that is "Ann" and the user picks "Bob" and then "Cy
// (InActive)" with no exchange between, the list returns to "Ann". SetCurSel sends no change
// notice, so this handler is not entered again.
void CAddNewPropertyDetails::OnConveyancerChange() {
    const int sel = m_ConveyancerList.GetCurSel();
    if (sel < 0) return;
    CString text;
    m_ConveyancerList.GetLBText(sel, text);
    if (text == m_Conveyancer || text.Find("(InActive)") < 0) return;
    int index = ExactEntry(m_ConveyancerList, m_Conveyancer);
    if (index < 0) index = ExactEntry(m_ConveyancerList, m_Conveyancer + " (InActive)");
    m_ConveyancerList.SetCurSel(index);
    ShowMessageBox("This conveyancer is InActive and cannot be selected.");
}

// Remembers what the box held on entry, so the exit handler can tell a first entry from a
// correction. The seller, buyer and address boxes share m_FocusText, which works because one box
// has the focus at a time.
void CAddNewPropertyDetails::OnNameSetFocus(UINT id) { m_FocusText = TrimTrailing(ItemText(this, int(id))); }
void CAddNewPropertyDetails::OnSellerKillFocus() { NameBoxLeft(file::details::kSeller); }
void CAddNewPropertyDetails::OnBuyerKillFocus() { NameBoxLeft(file::details::kBuyer); }

// Turns a client code into a name and tidies the capitals when the seller or buyer box is left. A
// lone "~" empties the box. A code that is unknown or belongs to a deleted client empties it too,
// so a mistyped code does not stay behind as a name.
void CAddNewPropertyDetails::NameBoxLeft(int id) {
    CString text = ItemText(this, id);
    if (text.Left(1) == "~") {
        CString code = text.Mid(1);
        TableHandle clients;
        if (code.IsEmpty()) {
            text.Empty();
        } else if (OpenIndexedTable(Doc(), clients, kClientsTable, kClientCodeIndex)) {
            // A code written by the client numbering ("s012") keeps its lower-case letter.
            bool keep = false;
            if (code[0] >= 'a' && code[0] <= 'z') {
                CString canonical;
                // Rebuilds the code as one letter and at least three digits and compares. "s012"
                // gives "s012" and keeps its case; "s12" also gives "s012", differs from what was
                // typed, and is sought as "S12".
                canonical.Format("%c%03d", code[0], std::atoi(code.Mid(1).GetString()));
                keep = canonical == code;
            }
            if (!keep) code.MakeUpper();
            const int rc = d4seek(clients.get(), Padded(code, 6));
            text = rc == r4success && !d4deleted(clients.get()) ? FieldTextTrimmed(clients.get(), "Name") : CString();
        }
    }
    // Capitals are set only if the box was empty on entry. A name that was already there is being
    // corrected, and its casing may be deliberate.
    if (m_FocusText.IsEmpty()) text = ProperCaseName(text, false);
    SetDlgItemText(id, text);
}

void CAddNewPropertyDetails::OnAddressSetFocus() { m_FocusText = TrimTrailing(ItemText(this, file::details::kAddress)); }

// As with the names, an address that was already there when the box was entered keeps the capitals
// the user gives it.
void CAddNewPropertyDetails::OnAddressKillFocus() {
    if (!m_FocusText.IsEmpty()) return;
    SetDlgItemText(file::details::kAddress, ProperCaseName(ItemText(this, file::details::kAddress), false));
}

// There is no test of the earlier text here or in OnLocationNameKillFocus, so the capitals are set
// each time one of these boxes is left.
void CAddNewPropertyDetails::OnTitleHeldByKillFocus() {
    SetDlgItemText(file::details::kTitleHeldBy, ProperCaseName(ItemText(this, file::details::kTitleHeldBy), false));
}

void CAddNewPropertyDetails::OnLocationNameKillFocus() {
    SetDlgItemText(file::details::kLocationName, ProperCaseName(ItemText(this, file::details::kLocationName), false));
}

void CAddNewPropertyDetails::OnVolumeFolioKillFocus() {
    using file::details::kVolumeFolio;
    CString text = ItemText(this, kVolumeFolio);
    text.MakeUpper();
    SetDlgItemText(kVolumeFolio, text);
    // VolumeFolioItems gives one result for each item in the text. One failing item rejects the
    // whole entry: the box is emptied and takes the focus back, so the items that passed have to
    // be typed again as well.
    for (bool passed : VolumeFolioItems(text)) {
        if (passed) continue;
        ShowMessageBox("Incorrectly formated Volume/Folio number");
        SetDlgItemText(kVolumeFolio, "");
        if (CWnd* box = GetDlgItem(kVolumeFolio)) box->SetFocus();
    }
}

void CAddNewPropertyDetails::OnSuburbKillFocus() {
    using namespace file::details;
    const CString suburb = ItemText(this, kSuburb);
    // A postcode already in the box wins over the looked-up one. A suburb without a known postcode
    // leaves the box empty.
    if (!ItemText(this, kNewPostcode).IsEmpty() || suburb.IsEmpty()) return;
    const CString postcode = SuburbPostcode(Doc(), suburb);
    if (!postcode.IsEmpty()) SetDlgItemText(kNewPostcode, postcode);
}

// Runs from the build button and also when the new postcode box is left, so the line is composed
// without a click once the last part is filled in.
void CAddNewPropertyDetails::OnBuildAddress() {
    using namespace file::details;
    // The street type list stands for all the part boxes, which SetAddressPartsEnabled switches
    // together. While it is disabled the address is a single line and must not be rebuilt.
    if (!m_StreetTypeList.IsWindowEnabled()) return;
    AddressParts parts;
    parts.unitNumber = ItemText(this, kUnitNumber);
    parts.streetNumber = ItemText(this, kStreetNumber);
    parts.street = ItemText(this, kStreet);
    parts.streetType = ItemText(this, kStreetType);
    parts.suburb = ItemText(this, kSuburb);
    CString postcode = ItemText(this, kNewPostcode);
    m_UnitType = ItemText(this, kUnitType);
    parts.unitType = m_UnitType;
    bool unitMissing = false;
    CString street;
    const CString line = BuildAddressLine(parts, unitMissing, &street);
    // BuildAddressLine reports that a unit number is needed. The user is sent to that box and
    // nothing is written, so the address on the page stays as it was.
    if (unitMissing) {
        MessageBeep(MB_ICONWARNING);
        if (CWnd* box = GetDlgItem(kUnitNumber)) box->SetFocus();
        return;
    }
    if (!parts.street.IsEmpty()) SetDlgItemText(kStreet, street);
    // The suburb's postcode is looked up only when none was typed.
    if (!parts.suburb.IsEmpty() && postcode.IsEmpty()) {
        postcode = SuburbPostcode(Doc(), parts.suburb);
        SetDlgItemText(kNewPostcode, postcode);
    }
    // Empty results are not written, so an address or postcode already on the page survives when
    // the parts yield nothing.
    if (!postcode.IsEmpty()) SetDlgItemText(kPostcode, postcode);
    if (!line.IsEmpty()) SetDlgItemText(kAddress, line);
}

// Moves a file from the single address line to separate parts. The kPostcode box is locked from
// here on because OnBuildAddress fills it from the new postcode box. The parts are enabled before
// SetFocus, since a disabled box cannot take the focus.
void CAddNewPropertyDetails::OnConvertAddress() {
    using namespace file::details;
    Show(kConvertAddress, false);
    Show(kUnitHint, true);
    SetAddressPartsEnabled(true);
    GetDlgItem(kPostcode)->EnableWindow(FALSE);
    if (CWnd* box = GetDlgItem(kStreetNumber)) box->SetFocus();
    Show(kBuildAddress, true);
}

// An accepted reference is locked by CheckYearRepReference, so coming back to the box unlocks and
// empties it and the user types the entry from the start.
void CAddNewPropertyDetails::OnReferenceSetFocus() {
    if (!m_bNewFile || !YearRepLayout()) return;
    m_ReferenceBox.SetReadOnly(FALSE);
    m_ReferenceBox.EmptyData();
}

// Checks the entry and lets the check fill in the representative's details, which go straight into
// the reps page's members. Without a sheet they land in a scratch object and are dropped. A
// refused entry leaves the box alone; OnReferenceValidate restores its text.
bool CAddNewPropertyDetails::CheckYearRepReference(const CString& entry) {
    CAddNewPropReps* page = RepsPage();
    PropertyRepsMembers scratch;
    const YearRepReference checked =
        ::CheckYearRepReference(Doc(), TeamLayout(), entry, m_UserTeam, page ? *page : scratch);
    if (!checked.accepted) return false;
    // A property page has no window until it is first shown. Before that, filling the members is
    // enough, because the page loads them when it is created.
    if (page && page->GetSafeHwnd()) page->UpdateData(FALSE);
    m_ReferenceBox.SetWindowText(checked.reference);
    // Locked so that the reference and the representative taken from it cannot drift apart;
    // OnReferenceSetFocus unlocks it for a new entry.
    m_ReferenceBox.SetReadOnly(TRUE);
    return true;
}

void CAddNewPropertyDetails::OnReferenceValidate(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<MENMHDR*>(pNMHDR);
    *pResult = 0;
    if (!m_bNewFile) return;
    // Moving to Cancel skips the check, so a half-typed reference cannot keep the user from
    // closing the sheet.
    if (m_pSheet && m_pSheet->m_pCancelButton && info->hwndNewFocus == m_pSheet->m_pCancelButton->GetSafeHwnd())
        return;
    CString entry = ItemText(this, file::details::kReference);
    bool accepted = true;
    if (YearRepLayout()) {
        accepted = CheckYearRepReference(entry);
    } else {
        entry.TrimLeft();
        CString rest = entry;
        // An underscore marks a mask position that was not filled. "12__" loses two and leaves
        // "12", so it is incomplete and refused. An untouched "____" leaves nothing and passes on
        // to the duplicate test, which lets the user leave an empty box.
        const int removed = rest.Remove('_');
        if (removed > 0 && !rest.IsEmpty()) {
            ShowMessageBox("Invalid Reference Number Format");
            accepted = false;
        } else {
            TableHandle ledgers;
            // The search uses the box's text as it stands, not the copy trimmed on the left above.
            if (OpenIndexedTable(Doc(), ledgers, kLedgersTable, kLedgersRefIndex) &&
                d4seek(ledgers.get(), ItemText(this, file::details::kReference)) == r4success) {
                ShowMessageBox("This Reference Number already exists!");
                accepted = false;
            }
        }
    }
    // A refusal puts back the reference the page opened with, and bValid tells the edit control
    // the outcome. Position 0 sets the caret at the start for another try.
    if (!accepted) {
        m_ReferenceBox.SetWindowText(m_InitialReference);
        info->bValid = FALSE;
        info->nPosition = 0;
    } else {
        info->bValid = TRUE;
    }
}

// Moves to the box that needs attention; None leaves the focus where it is. GotoDlgCtrl goes
// through the dialog's own focus handling, which also selects the text of an edit box, unlike a
// plain SetFocus.
void CAddNewPropertyDetails::FocusBox(PropertyBox box) {
    using namespace file::details;
    int id = 0;
    switch (box) {
        case PropertyBox::Reference: id = kReference; break;
        case PropertyBox::Address: id = kAddress; break;
        case PropertyBox::Seller: id = kSeller; break;
        case PropertyBox::Buyer: id = kBuyer; break;
        case PropertyBox::None: return;
    }
    if (CWnd* w = GetDlgItem(id)) GotoDlgCtrl(w);
}

// ============================================================================ reps page

IMPLEMENT_DYNAMIC(CAddNewPropReps, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CAddNewPropReps, CNewPropertyPage)
    ON_EN_KILLFOCUS(file::reps::kCode, OnRepLookup)
    ON_EN_KILLFOCUS(file::reps::kName, OnRepNameKillFocus)
    ON_EN_KILLFOCUS(file::reps::kCompany, OnCompanyLookup)
    ON_EN_KILLFOCUS(file::reps::kReferrer1, OnReferrer1Lookup)
    ON_EN_KILLFOCUS(file::reps::kReferrer2, OnReferrer2Lookup)
    ON_MESSAGE(WM_LOOKUP_REP_PICKED, OnRepPicked)
    ON_MESSAGE(WM_LOOKUP_COMPANY_PICKED, OnCompanyPicked)
END_MESSAGE_MAP()

CAddNewPropReps::CAddNewPropReps() : CNewPropertyPage(IDD) { file::RegisterResources(); }
CAddNewPropReps::~CAddNewPropReps() = default;

void CAddNewPropReps::DoDataExchange(CDataExchange* pDX) {
    using namespace file::reps;
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kCode, m_RepCodeBox);
    DDX_Control(pDX, kCompany, m_CompanyBox);
    DDX_Control(pDX, kReferrer1, m_Referrer1Box);
    DDX_Control(pDX, kReferrer2, m_Referrer2Box);
    DDX_Text(pDX, kReference, m_RepReference);
    DDX_Text(pDX, kCode, m_RepCode);
    DDX_Text(pDX, kName, m_RepName);
    DDX_Text(pDX, kCompany, m_RepCompany);
    DDX_Text(pDX, kCompanyName, m_CompanyName);
    DDX_Text(pDX, kCompanyAddress1, m_CompanyAddress1);
    // The address boxes are reached by counting up from the first id, so their ids must stay
    // consecutive in the dialog resource. The business page does the same for the landlord and the
    // manager.
    DDX_Text(pDX, kCompanyAddress1 + 1, m_CompanyAddress2);
    DDX_Text(pDX, kCompanyAddress1 + 2, m_CompanyAddress3);
    DDX_Text(pDX, kReferrer1, m_ReferredBy1);
    DDX_Text(pDX, kReferrer1Name, m_ReferredBy1Name);
    DDX_Text(pDX, kReferrer2, m_ReferredBy2);
    DDX_Text(pDX, kReferrer2Name, m_ReferredBy2Name);
    DDX_Text(pDX, kComments, m_Comments);
}

bool CAddNewPropReps::CompanyEditable() const {
    return InstallationOptionsFor(Doc().GetFirmCode(false)).RepCompanyEditable;
}

BOOL CAddNewPropReps::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    // Sets the referrer boxes apart from the representative box. This page also looks their codes
    // up in different tables, kReferrerTable and kRepListTable.
    m_Referrer1Box.repList = m_Referrer2Box.repList = 1;
    m_RepCodeBox.repList = 0;
    const ReferenceLayout layout = ReferenceSettingsFor(Doc()).layout;
    // In these layouts the representative of a new file comes from the reference, through
    // CheckYearRepReference on the details page, so the code cannot be typed here.
    if (m_bNewFile && (layout == ReferenceLayout::YearRepNumber || layout == ReferenceLayout::YearRepNumberTeam))
        m_RepCodeBox.SetReadOnly(TRUE);
    if (!m_bNewFile && !m_RepCode.IsEmpty() && !CompanyEditable()) m_CompanyBox.SetReadOnly(TRUE);
    // The lookups run once on opening to fill the boxes that follow from the codes. The
    // representative comes first because it may set the company code that the next lookup reads.
    OnRepLookup();
    OnCompanyLookup();
    ReferrerLookup(1);
    ReferrerLookup(2);
    return TRUE;
}

// A code locks the name, and also the company unless the installation lets it be edited, because
// both then come from the list. Clearing the code unlocks them for typing by hand.
void CAddNewPropReps::OnRepLookup() {
    using namespace file::reps;
    const CString code = ItemText(this, kCode);
    if (code.IsEmpty()) {
        SetReadOnlyBox(this, kCompany, false);
        SetReadOnlyBox(this, kName, false);
        return;
    }
    if (!CompanyEditable()) SetReadOnlyBox(this, kCompany, true);
    SetReadOnlyBox(this, kName, true);
    TableHandle reps;
    if (!OpenIndexedTable(Doc(), reps, kRepListTable, kRepCodeIndex)) return;
    if (d4seek(reps.get(), Padded(code, 8)) != r4success) return;
    // The company code goes into its box before OnCompanyLookup is called, because that method
    // reads the box and not a member.
    SetDlgItemText(kCompany, FieldTextTrimmed(reps.get(), "COMPCODE"));
    // Copied out of the record before the table is closed. RepDisplayName turns the stored "Smith,
    // John" into "John Smith".
    const CString name = RepDisplayName(FieldTextTrimmed(reps.get(), "NAME"));
    reps.Close();
    OnCompanyLookup();
    SetDlgItemText(kName, name);
}

void CAddNewPropReps::OnRepNameKillFocus() {
    SetDlgItemText(file::reps::kName, ProperCaseName(ItemText(this, file::reps::kName), false));
}

void CAddNewPropReps::OnCompanyLookup() {
    const CString code = ItemText(this, file::reps::kCompany);
    // Saves the whole page first, so that the UpdateData(FALSE) at the end does not overwrite text
    // typed in other boxes. The company lines are then cleared, so an empty or unknown code shows
    // no name or address left from the previous company.
    UpdateData(TRUE);
    m_CompanyName = m_CompanyAddress1 = m_CompanyAddress2 = m_CompanyAddress3 = "";
    if (!code.IsEmpty()) {
        TableHandle company;
        if (!OpenIndexedTable(Doc(), company, kCompanyTable, kCompanyCodeIndex)) return;
        if (d4seek(company.get(), Padded(code, 6)) == r4success) {
            m_CompanyName = FieldTextTrimmed(company.get(), "NAME");
            m_CompanyAddress1 = FieldTextTrimmed(company.get(), "ADD1");
            m_CompanyAddress2 = FieldTextTrimmed(company.get(), "ADD2");
            m_CompanyAddress3 = FieldTextTrimmed(company.get(), "ADD3");
        }
    }
    UpdateData(FALSE);
}

void CAddNewPropReps::OnReferrer1Lookup() { ReferrerLookup(1); }
void CAddNewPropReps::OnReferrer2Lookup() { ReferrerLookup(2); }

// Serves both referrers by choosing the boxes and members up front. As in OnCompanyLookup, the
// page is saved before the members change and loaded back at the end.
void CAddNewPropReps::ReferrerLookup(int which) {
    using namespace file::reps;
    const int codeBox = which == 1 ? kReferrer1 : kReferrer2;
    const int* boxes = which == 1 ? kReferrer1Boxes : kReferrer2Boxes;
    CString& name = which == 1 ? m_ReferredBy1Name : m_ReferredBy2Name;
    CString& code = which == 1 ? m_ReferredBy1 : m_ReferredBy2;
    const CString typed = ItemText(this, codeBox);
    UpdateData(TRUE);
    CString shown[6];
    name.Empty();
    if (!typed.IsEmpty()) {
        TableHandle referrers;
        if (!OpenIndexedTable(Doc(), referrers, kReferrerTable, kReferrerCodeIndex)) return;
        DATA4* r = referrers.get();
        if (d4seek(r, Padded(typed, 5)) == r4success) {
            name = FieldTextTrimmed(r, "Name");
            // The order must match the ids in kReferrer1Boxes and kReferrer2Boxes, as field i goes
            // to box i.
            const char* fields[] = {"ADD1", "ADD2", "ADD3", "TELHOME", "TELMOBI", "EMAIL"};
            for (int i = 0; i < 6; ++i) shown[i] = FieldTextTrimmed(r, fields[i]);
        } else {
            // An unknown code is wiped from its box by the closing UpdateData(FALSE), whereas the
            // company lookup leaves the typed code standing.
            code.Empty();
        }
    }
    // Written even when nothing was found, so the blanks remove the previous referrer's details.
    for (int i = 0; i < 6; ++i) SetDlgItemText(boxes[i], shown[i]);
    UpdateData(FALSE);
}

// Choosing from the lookup list runs the same steps as leaving the box with a typed code.
LRESULT CAddNewPropReps::OnRepPicked(WPARAM, LPARAM) {
    OnRepLookup();
    return 0;
}

LRESULT CAddNewPropReps::OnCompanyPicked(WPARAM, LPARAM) {
    OnCompanyLookup();
    return 0;
}

// ============================================================================ business page

CPropertiesAdditionalRecord::CPropertiesAdditionalRecord(const CString& name, const CString& email,
                                                         const CString& mobile, int position) {
    // The first cell carries the contact's position in m_Contacts. The columns can be sorted, so a
    // row's place on the screen says nothing about which contact it is; FocusedPosition reads this
    // number instead.
    AddItem(new CXTPReportRecordItemText(name))->SetItemData(DWORD_PTR(position));
    AddItem(new CXTPReportRecordItemText(email));
    AddItem(new CXTPReportRecordItemText(mobile));
}

CAdditionalAddresses::CAdditionalAddresses(CWnd* pParent) : CDialog(IDD, pParent) { file::RegisterResources(); }

void CAdditionalAddresses::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, file::contact::kRecipient, m_Recipient);
    DDX_Text(pDX, file::contact::kMobile, m_Mobile);
    DDX_Text(pDX, file::contact::kEmail, m_Email);
}

BOOL CAdditionalAddresses::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(0, 0), file::kImageOk);
    m_btnCancel.SetBitmap(CSize(0, 0), file::kImageCancel);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CAddNewPropBusiness, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CAddNewPropBusiness, CNewPropertyPage)
    ON_EN_KILLFOCUS(file::business::kManager, OnManagerKillFocus)
    ON_MESSAGE(WM_LOOKUP_COMPANY_PICKED, OnManagerPicked)
    ON_BN_CLICKED(file::business::kAdd, OnAdd)
    ON_BN_CLICKED(file::business::kEdit, OnEdit)
    ON_BN_CLICKED(file::business::kDelete, OnDelete)
    ON_NOTIFY(NM_DBLCLK, file::business::kContacts, OnGridDoubleClick)
END_MESSAGE_MAP()

CAddNewPropBusiness::CAddNewPropBusiness() : CNewPropertyPage(IDD) { file::RegisterResources(); }
CAddNewPropBusiness::~CAddNewPropBusiness() = default;

void CAddNewPropBusiness::DoDataExchange(CDataExchange* pDX) {
    using namespace file::business;
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kManager, m_ManagerBox);
    DDX_Control(pDX, kContacts, m_ContactGrid);
    DDX_Control(pDX, kAdd, m_btnAdd);
    DDX_Control(pDX, kEdit, m_btnEdit);
    DDX_Control(pDX, kDelete, m_btnDelete);
    DDX_Text(pDX, kLandlordName, m_LandlordName);
    DDX_Text(pDX, kLandlordAddress1, m_LandlordAddress1);
    DDX_Text(pDX, kLandlordAddress1 + 1, m_LandlordAddress2);
    DDX_Text(pDX, kLandlordAddress1 + 2, m_LandlordAddress3);
    DDX_Text(pDX, kRegNo, m_BusinessRegNo);
    DDX_Text(pDX, kBills1, m_BillsOfSale1);
    DDX_Text(pDX, kBills2, m_BillsOfSale2);
    DDX_Text(pDX, kManager, m_ManagerCode);
    DDX_Text(pDX, kManagerName, m_ManagerName);
    DDX_Text(pDX, kManagerAddress1, m_ManagerAddress1);
    DDX_Text(pDX, kManagerAddress1 + 1, m_ManagerAddress2);
    DDX_Text(pDX, kManagerAddress1 + 2, m_ManagerAddress3);
    DDX_Text(pDX, kManagerAddress1 + 3, m_ManagerAddress4);
}

BOOL CAddNewPropBusiness::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_ManagerBox.classLetters = "R";
    m_ManagerBox.searchByCode = true;
    // Only the name is read again from the company table. The address lines stay as they were
    // loaded, so opening the page does not replace an address changed by hand.
    if (!m_ManagerCode.IsEmpty()) {
        TableHandle company;
        if (OpenIndexedTable(Doc(), company, kCompanyTable, kCompanyCodeIndex) &&
            d4seek(company.get(), m_ManagerCode) == r4success) {
            m_ManagerName = FieldTextTrimmed(company.get(), "NAME");
            SetDlgItemText(file::business::kManagerName, m_ManagerName);
        }
    }
    m_btnAdd.SetBitmap(CSize(0, 0), file::kImageAdd);
    m_btnEdit.SetBitmap(CSize(0, 0), file::kImageEdit);
    m_btnDelete.SetBitmap(CSize(0, 0), file::kImageDelete);
    // The order must match the cells added by CPropertiesAdditionalRecord, since column i shows
    // cell i.
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Name", 100}, {"Email", 150}, {"Mobile", 50}};
    for (int i = 0; i < 3; ++i) {
        auto* column = new CXTPReportColumn(i, columns[i].caption, columns[i].width, TRUE);
        column->SetSortable(TRUE);
        column->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
        m_ContactGrid.AddColumn(column);
    }
    m_ContactGrid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_ContactGrid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_ContactGrid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    m_ContactGrid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    m_ContactGrid.GetPaintManager()->m_clrAlternativeBackground = RGB(255, 255, 234);
    RefillGrid();
    return TRUE;
}

void CAddNewPropBusiness::OnManagerKillFocus() {
    // A locked manager box cannot have been changed by typing, so leaving it looks nothing up.
    if (IsReadOnlyBox(this, file::business::kManager)) return;
    ManagerLookup();
}

LRESULT CAddNewPropBusiness::OnManagerPicked(WPARAM, LPARAM) {
    ManagerLookup();
    return 0;
}

void CAddNewPropBusiness::ManagerLookup() {
    using namespace file::business;
    const CString code = ItemText(this, kManager);
    // Without this test, merely passing through the box would write the company's address over
    // lines edited by hand. The code is remembered before the search, so leaving the box again
    // with the same unknown code does nothing either.
    if (code == m_ManagerCode) return;
    m_ManagerCode = code;
    CString shown[4], name;
    bool keepFourth = false;
    if (!code.IsEmpty()) {
        TableHandle company;
        if (!OpenIndexedTable(Doc(), company, kCompanyTable, kCompanyCodeIndex)) return;
        if (d4seek(company.get(), Padded(code, 6)) == r4success) {
            name = FieldTextTrimmed(company.get(), "NAME");
            shown[0] = FieldTextTrimmed(company.get(), "ADD1");
            shown[1] = FieldTextTrimmed(company.get(), "ADD2");
            shown[2] = FieldTextTrimmed(company.get(), "ADD3");
            keepFourth = true;
        }
    }
    SetDlgItemText(kManagerName, name);
    // The company record supplies three address lines. When it is found the fourth box keeps its
    // text; when the code is empty or unknown all four are cleared.
    for (int i = 0; i < (keepFourth ? 3 : 4); ++i) SetDlgItemText(kManagerAddress1 + i, shown[i]);
}

// m_Contacts is a flat list of triples: name, email, mobile. Six strings give rows with positions
// 0 and 3. With seven, the loop stops at 6 because 6 + 2 is not below 7, so an incomplete triple
// is not shown. Adding to i also avoids the wrap that size() - 2 would cause on an empty list.
void CAddNewPropBusiness::RefillGrid() {
    m_ContactGrid.ResetContent(FALSE);
    for (size_t i = 0; i + 2 < m_Contacts.size(); i += 3)
        m_ContactGrid.AddRecord(
            new CPropertiesAdditionalRecord(m_Contacts[i], m_Contacts[i + 1], m_Contacts[i + 2], int(i)));
    m_ContactGrid.Populate();
    m_ContactGrid.ExpandAll();
    if (m_ContactGrid.GetSafeHwnd()) m_ContactGrid.RedrawWindow();
}

int CAddNewPropBusiness::FocusedPosition() const {
    CXTPReportRow* row = m_ContactGrid.GetFocusedRow();
    // A row without a record, or a record without cells, has no position to give; -1 tells the
    // callers to do nothing.
    if (!row || !row->GetRecord() || row->GetRecord()->GetItemCount() == 0) return -1;
    return int(row->GetRecord()->GetItem(0)->GetItemData());
}

namespace {
// Keeps a blank email or mobile as a single space, so no slot of a triple is an empty string.
// OnEdit trims the space off again before showing the value.
CString SpaceIfEmpty(const CString& text) { return text.IsEmpty() ? CString(" ") : text; }
}  // namespace

void CAddNewPropBusiness::OnAdd() {
    CAdditionalAddresses dlg(this);
    if (dlg.DoModal() == IDOK) {
        const CString recipient = TrimTrailing(dlg.m_Recipient);
        if (recipient.IsEmpty()) {
            ShowMessageBox("Please make sure you enter a Name");
            return;
        }
        // The three strings go in together and in this order, or each later contact would be read
        // from the wrong slots. An empty name returns earlier, before anything is added.
        m_Contacts.push_back(recipient);
        m_Contacts.push_back(SpaceIfEmpty(dlg.m_Email));
        m_Contacts.push_back(SpaceIfEmpty(dlg.m_Mobile));
    }
    RefillGrid();
}

void CAddNewPropBusiness::OnEdit() {
    const int at = FocusedPosition();
    // The negative test must come first, because size_t(-1) is a huge number that wraps when 3 is
    // added. With six strings, position 3 passes since 3 + 3 is not above 6.
    if (at < 0 || size_t(at) + 3 > m_Contacts.size()) return;
    CAdditionalAddresses dlg(this);
    dlg.m_Recipient = m_Contacts[at];
    dlg.m_Email = TrimTrailing(m_Contacts[at + 1]);
    dlg.m_Mobile = TrimTrailing(m_Contacts[at + 2]);
    if (dlg.DoModal() == IDOK) {
        const CString recipient = TrimTrailing(dlg.m_Recipient);
        if (recipient.IsEmpty()) {
            ShowMessageBox("Please make sure you enter a Name");
            return;
        }
        // Overwritten in place, so the contact keeps its position and the others are not moved.
        m_Contacts[at] = recipient;
        m_Contacts[at + 1] = SpaceIfEmpty(dlg.m_Email);
        m_Contacts[at + 2] = SpaceIfEmpty(dlg.m_Mobile);
    }
    RefillGrid();
}

void CAddNewPropBusiness::OnDelete() {
    const int at = FocusedPosition();
    if (at < 0 || size_t(at) + 3 > m_Contacts.size()) return;
    if (ShowMessageBox("Are you sure you want to delete this entry?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Removes the whole triple, which moves later contacts down by three: with nine strings,
    // deleting position 3 brings the contact at 6 to 3. The grid must be refilled at once, because
    // its rows still carry the old positions.
    m_Contacts.erase(m_Contacts.begin() + at, m_Contacts.begin() + at + 3);
    RefillGrid();
}

void CAddNewPropBusiness::OnGridDoubleClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // OnEdit makes its own check for a focused contact, so a double click with none focused opens
    // nothing.
    OnEdit();
}
