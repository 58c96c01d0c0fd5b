// The Agent Details sheet, its templates and its command: see agent_details_sheet.h.
#include "file/ui/agent_details_sheet.h"

#include "controls/resources.h"
#include "core/installation.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "parties/ui/resources.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"

#include <cstdlib>
#include <mutex>

using namespace file::agents;

namespace {

constexpr int kCompanyIndex = 1;
constexpr int kRepTable = 35;
constexpr int kRepIndex = 16;

// Works on a copy, so the argument keeps its blanks. Leading blanks stay too, because they would
// be part of a left-aligned key.
CString TrimmedRight(const CString& text) {
    CString t = text;
    t.TrimRight();
    return t;
}

// A table with its code index, positioned by Seek; closed when it goes.
class CodeTable {
public:
    // Table and index are needed together. If either fails to open, the table is closed, and Seek
    // then returns false, so callers need no separate check for a failed open.
    CodeTable(int number, int indexRow, const char* format) : m_format(format) {
        CSettlementDoc& doc = *GetSettlementDoc();
        INDEX4* index = nullptr;
        if (OpenTable(doc, m_table.Slot(), number, 0) != 1 || OpenIndex(doc, m_table.get(), &index, indexRow) != 1)
            m_table.Close();
        // Clears any error left by the attempt, so that a missing table does not make later calls
        // on the shared engine fail.
        if (doc.m_engine) error4set(doc.m_engine, 0);
    }
    // The code is padded with blanks to the key width: with "%-6s", "AB" becomes "AB" and four
    // blanks. CodeBase accepts a shorter key as a match on its beginning, so an unpadded "AB"
    // could stop at "ABC". Only a result of 0, an exact match, counts as found.
    bool Seek(const CString& code) {
        if (!m_table) return false;
        CString key;
        key.Format(m_format, static_cast<const char*>(code));
        d4top(m_table.get());
        return d4seek(m_table.get(), key) == 0;
    }
    // Reads the record that the last Seek found, so call it only after Seek has returned true. A
    // later Seek moves the table, and the fields needed from the earlier record must be copied
    // before that.
    CString Text(const char* field) const { return FieldTextTrimmed(m_table.get(), field); }

private:
    TableHandle m_table;
    // Only the pointer is kept, so the format must outlive the object; Companies and Reps pass
    // literals.
    const char* m_format;
};

// Company codes are padded to 6 characters and rep codes to 8. The two are not interchangeable:
// each width belongs to its own index.
CodeTable Companies() { return CodeTable(kCompanyTable, kCompanyIndex, "%-6s"); }
CodeTable Reps() { return CodeTable(kRepTable, kRepIndex, "%-8s"); }

using mfc::ui::DialogBuilder;
// A property page is a child window of the sheet, and DS_CONTROL lets the Tab key move through its
// controls as part of the sheet.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
// Read-only boxes show looked-up values. They change through a code, not by typing.
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;

// One layout is registered under two template IDs with the same control IDs, which lets
// CEditAgentsDetails serve seller and buyer alike. The settlement e-mail and mobile are editable,
// unlike the other looked-up fields, because they are stored with the side and not just shown.
void RegisterAgentPage(UINT id, const char* caption) {
    DialogBuilder b(id, caption, 0, 0, 361, 262);
    b.Style(kPage)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Real Estate Agent", IDC_STATIC, 7, 3, 347, 130)
        .LText("Their Reference", IDC_STATIC, 14, 16, 60, 8)
        .EditText(kRealReference, 78, 14, 90, 12, ES_AUTOHSCROLL)
        .LText("Comm.", IDC_STATIC, 174, 16, 24, 8)
        .EditText(kCommission, 198, 14, 24, 12, ES_AUTOHSCROLL | ES_NUMBER)
        .LText("%", IDC_STATIC, 224, 16, 8, 8)
        .LText("Rep Code", IDC_STATIC, 14, 31, 60, 8)
        .EditText(kRepCode, 78, 29, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .LText("Rep's Name", IDC_STATIC, 134, 31, 40, 8)
        .EditText(kRepName, 176, 29, 170, 12, ES_AUTOHSCROLL)
        .LText("of Company Code", IDC_STATIC, 14, 46, 60, 8)
        .EditText(kAgencyCode, 78, 44, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .LText("Company Name", IDC_STATIC, 134, 46, 40, 8)
        .EditText(kAgencyName, 176, 44, 170, 12, kShown)
        .LText("Address", IDC_STATIC, 14, 61, 60, 8);
    // Address lines are 13 units apart, at y 59, 72 and 85, which leaves one unit between boxes 12
    // high. The next row starts at 99.
    for (int i = 0; i < 3; ++i) b.EditText(kAgencyAddress[i], 78, 59 + 13 * i, 268, 12, kShown);
    b.LText("Phone Number", IDC_STATIC, 14, 101, 60, 8)
        .EditText(kAgencyPhone, 78, 99, 80, 12, kShown)
        .LText("Fax", IDC_STATIC, 166, 101, 30, 8)
        .EditText(kAgencyFax, 198, 99, 80, 12, kShown)
        .LText("Pager (Number)", IDC_STATIC, 14, 116, 62, 8)
        .EditText(kAgencyPager, 78, 114, 50, 12, kShown)
        .LText("Mobile #", IDC_STATIC, 132, 116, 30, 8)
        .EditText(kAgencyMobile, 162, 114, 50, 12, kShown)
        .LText("After Hours #", IDC_STATIC, 216, 116, 44, 8)
        .EditText(kAgencyAfterHours, 262, 114, 84, 12, kShown)
        .LText("e-Mail", IDC_STATIC, 236, 16, 22, 8)
        .EditText(kAgencyEmail, 260, 14, 86, 12, kShown)
        .GroupBox("Settlement Agent", IDC_STATIC, 7, 136, 347, 120)
        .LText("Their Reference", IDC_STATIC, 14, 149, 60, 8)
        .EditText(kSettlementReference, 78, 147, 90, 12, ES_AUTOHSCROLL)
        .LText("Conveyancer", IDC_STATIC, 14, 164, 60, 8)
        .EditText(kConveyancer, 78, 162, 170, 12, ES_AUTOHSCROLL)
        .LText("of Company Code", IDC_STATIC, 14, 179, 60, 8)
        .EditText(kSettlementCode, 78, 177, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE)
        .LText("Company Name", IDC_STATIC, 134, 179, 40, 8)
        .EditText(kSettlementName, 176, 177, 170, 12, kShown)
        .LText("Address", IDC_STATIC, 14, 194, 60, 8);
    for (int i = 0; i < 3; ++i) b.EditText(kSettlementAddress[i], 78, 192 + 13 * i, 268, 12, kShown);
    b.LText("e-Mail", IDC_STATIC, 176, 149, 24, 8)
        .EditText(kSettlementEmail, 202, 147, 144, 12, ES_AUTOHSCROLL)
        .LText("Phone Number", IDC_STATIC, 14, 238, 50, 8)
        .EditText(kSettlementPhone, 66, 236, 70, 12, kShown)
        .LText("Fax", IDC_STATIC, 142, 238, 16, 8)
        .EditText(kSettlementFax, 160, 236, 70, 12, kShown)
        .LText("Mob", IDC_STATIC, 236, 238, 16, 8)
        .EditText(kSettlementMobile, 254, 236, 92, 12, ES_AUTOHSCROLL)
        .Register();
}

// The code box is created read-only here; CSubAgentDetails::OnInitDialog makes it editable and a
// tab stop.
void RegisterSubAgentPage() {
    DialogBuilder b(kDialogSubAgent, "Sub Agent", 0, 0, 361, 262);
    b.Style(kPage)
        .Font("MS Shell Dlg", 8)
        .LText("Sub Agent Code", IDC_STATIC, 14, 16, 60, 8)
        .EditText(kSubCode, 78, 14, 50, 12, ES_AUTOHSCROLL | ES_UPPERCASE | ES_READONLY)
        .EditText(kSubName, 134, 14, 212, 12, kShown)
        .LText("Company Name", IDC_STATIC, 14, 31, 60, 8)
        .EditText(kSubCompanyName, 78, 29, 268, 12, kShown)
        .LText("Address", IDC_STATIC, 14, 46, 60, 8);
    for (int i = 0; i < 3; ++i) b.EditText(kSubAddress[i], 78, 44 + 13 * i, 268, 12, kShown);
    b.LText("e-Mail", IDC_STATIC, 14, 86, 60, 8)
        .EditText(kSubEmail, 78, 84, 268, 12, kShown)
        .LText("Phone Number", IDC_STATIC, 14, 101, 60, 8)
        .EditText(kSubPhone, 78, 99, 80, 12, kShown)
        .LText("Fax", IDC_STATIC, 166, 101, 20, 8)
        .EditText(kSubFax, 188, 99, 70, 12, kShown)
        .LText("Mob", IDC_STATIC, 14, 116, 60, 8)
        .EditText(kSubMobile, 78, 114, 80, 12, kShown)
        .Register();
}

}  // namespace

// The page constructors call this before handing their template ID to the base class. The shared
// controls are registered ahead of the templates that use them.
void file::agents::RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        parties::RegisterResources();
        RegisterAgentPage(kDialogSellersAgent, "Seller's Agent");
        RegisterAgentPage(kDialogBuyersAgent, "Buyer's Agent");
        RegisterSubAgentPage();
    });
}

// ---- CEditAgentsDetails -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEditAgentsDetails, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CEditAgentsDetails, CNewPropertyPage)
    ON_EN_KILLFOCUS(kRepCode, OnRepKillFocus)
    ON_EN_KILLFOCUS(kAgencyCode, OnAgencyKillFocus)
    ON_EN_KILLFOCUS(kSettlementCode, OnSettlementKillFocus)
    ON_EN_KILLFOCUS(kConveyancer, OnConveyancerKillFocus)
    ON_EN_KILLFOCUS(kRepName, OnRepNameKillFocus)
    ON_EN_KILLFOCUS(kCommission, OnCommissionKillFocus)
    ON_MESSAGE(WM_LOOKUP_REP_PICKED, OnRepPicked)
    ON_MESSAGE(WM_LOOKUP_COMPANY_PICKED, OnCompanyPicked)
END_MESSAGE_MAP()

CEditAgentsDetails::CEditAgentsDetails(UINT templateId, bool buyers)
    : CNewPropertyPage((file::agents::RegisterResources(), templateId)), m_buyers(buyers) {}
CEditAgentsDetails::~CEditAgentsDetails() = default;

// Both pages run the same code. The flag picks the side of the sheet's details that a page edits,
// and it has to agree with the template.
CEditAgentsDetails1::CEditAgentsDetails1() : CEditAgentsDetails(kDialogSellersAgent, false) {}
CEditAgentsDetails2::CEditAgentsDetails2() : CEditAgentsDetails(kDialogBuyersAgent, true) {}

// Returns a reference into the sheet's details, so whatever a page assigns is stored there at
// once. The cast is unchecked: the page must have been added to a CAgentsDetailsSheet, and the
// call is valid only while it belongs to one.
file::AgentSide& CEditAgentsDetails::Side() const {
    auto* sheet = static_cast<CAgentsDetailsSheet*>(GetPropertySheet());
    return m_buyers ? sheet->m_details.buyer : sheet->m_details.seller;
}

// Used for the commission, the one value that a page sets on the opposite side.
file::AgentSide& CEditAgentsDetails::OtherSide() const {
    auto* sheet = static_cast<CAgentsDetailsSheet*>(GetPropertySheet());
    return m_buyers ? sheet->m_details.seller : sheet->m_details.buyer;
}

// Fields of the side are exchanged straight with the sheet's details, so these change before OK is
// pressed. The company's name, address and numbers pass through m_agency and m_settlement, which
// belong to the page and serve the display.
void CEditAgentsDetails::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kRepCode, m_repBox);
    DDX_Control(pDX, kAgencyCode, m_agencyBox);
    DDX_Control(pDX, kSettlementCode, m_settlementBox);
    file::AgentSide& s = Side();
    // The commission is a number edited as text: it is formatted before the exchange and parsed
    // after it. So 60 is shown as "60", and an empty box is read back as 0.
    if (!pDX->m_bSaveAndValidate) m_commissionText.Format("%d", s.commission);
    DDX_Text(pDX, kCommission, m_commissionText);
    if (pDX->m_bSaveAndValidate) s.commission = std::atoi(TrimBoth(m_commissionText));
    DDX_Text(pDX, kRealReference, s.realReference);
    DDX_Text(pDX, kRepCode, s.repCode);
    DDX_Text(pDX, kRepName, s.repName);
    DDX_Text(pDX, kAgencyCode, s.agencyCode);
    DDX_Text(pDX, kSettlementReference, s.settlementReference);
    DDX_Text(pDX, kConveyancer, s.conveyancer);
    DDX_Text(pDX, kSettlementCode, s.settlementCode);
    DDX_Text(pDX, kSettlementEmail, s.email);
    DDX_Text(pDX, kSettlementMobile, s.mobile);
    DDX_Text(pDX, kAgencyName, m_agency.name);
    for (int i = 0; i < 3; ++i) {
        DDX_Text(pDX, kAgencyAddress[i], m_agency.address[i]);
        DDX_Text(pDX, kSettlementAddress[i], m_settlement.address[i]);
    }
    DDX_Text(pDX, kAgencyPhone, m_agency.phone);
    DDX_Text(pDX, kAgencyFax, m_agency.fax);
    DDX_Text(pDX, kAgencyPager, m_agency.pager);
    DDX_Text(pDX, kAgencyMobile, m_agency.mobile);
    DDX_Text(pDX, kAgencyAfterHours, m_agency.afterHours);
    DDX_Text(pDX, kAgencyEmail, m_agency.email);
    DDX_Text(pDX, kSettlementName, m_settlement.name);
    DDX_Text(pDX, kSettlementPhone, m_settlement.phone);
    DDX_Text(pDX, kSettlementFax, m_settlement.fax);
}

// A rep code fixes the rep's name, so the name box is locked with it. The company box is locked
// too, unless the firm's installation option keeps it editable. Unlocking opens both, whatever the
// option says.
void CEditAgentsDetails::LockRepFields(bool locked) {
    if (auto* name = static_cast<CEdit*>(GetDlgItem(kRepName))) name->SetReadOnly(locked);
    const bool editable = InstallationOptionsFor(GetSettlementDoc()->GetFirmCode(false)).AgentCompanyEditable;
    m_agencyBox.SetReadOnly(locked && !editable);
}

// Runs the look-ups for the saved codes without changing those codes, then shows the result with
// UpdateData(FALSE). The base call comes first because the code boxes must be attached before they
// are set up.
BOOL CEditAgentsDetails::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_agencyBox.classLetters = "R";
    m_settlementBox.classLetters = "SL";
    m_repBox.repList = 0;
    file::AgentSide& s = Side();
    {
        // One open table serves both searches. The agency's fields are copied before the second
        // Seek moves to the settlement company.
        CodeTable companies = Companies();
        if (!s.agencyCode.IsEmpty() && companies.Seek(s.agencyCode)) {
            m_agency.name = companies.Text("Name");
            for (int i = 0; i < 3; ++i) m_agency.address[i] = companies.Text(i == 0 ? "ADD1" : i == 1 ? "ADD2" : "ADD3");
            m_agency.phone = companies.Text("TEL");
            m_agency.fax = companies.Text("FAX");
            m_agency.mobile = companies.Text("TELMOBI");
            m_agency.email = companies.Text("EMAIL");
        }
        if (!s.settlementCode.IsEmpty() && companies.Seek(s.settlementCode)) {
            m_settlement.name = companies.Text("Name");
            for (int i = 0; i < 3; ++i)
                m_settlement.address[i] = companies.Text(i == 0 ? "ADD1" : i == 1 ? "ADD2" : "ADD3");
            m_settlement.phone = companies.Text("TEL");
            m_settlement.fax = companies.Text("FAX");
            // A saved e-mail or mobile wins, and the company's own fills only a blank one.
            // LookUpSettlement differs: there a newly looked-up company replaces both.
            if (s.email.IsEmpty()) s.email = companies.Text("EMAIL");
            if (s.mobile.IsEmpty()) s.mobile = companies.Text("TELMOBI");
        }
    }
    // Comes after the company look-up because the rep's own numbers take precedence over the
    // company's.
    if (!s.repCode.IsEmpty()) {
        CodeTable reps = Reps();
        if (reps.Seek(s.repCode)) {
            auto take = [&](const char* field, CString& into) {
                const CString v = TrimBoth(reps.Text(field));
                // A blank field in the rep's record leaves the value already there. A rep without
                // a mobile, for example, is shown with the company's.
                if (!v.IsEmpty()) into = reps.Text(field);
            };
            take("TELPAGE", m_agency.pager);
            take("TELMOBI", m_agency.mobile);
            take("TELHOME", m_agency.afterHours);
            take("EMAIL", m_agency.email);
        }
        // Locks on the presence of a code, even if the rep was not found in the table.
        LockRepFields(true);
    }
    // Remembers the code already dealt with, so that leaving the box without a change does not
    // start another look-up in OnRepCode.
    m_heldRepCode = s.repCode;
    UpdateData(FALSE);
    return TRUE;
}

// Starts from an empty Agency, so nothing of the previous company stays when the code is blank or
// unknown. In that case the side's agency code is left alone. It changes members only: callers run
// UpdateData(TRUE) before it and UpdateData(FALSE) after it.
void CEditAgentsDetails::LookUpAgency(const CString& code) {
    m_agency = Agency();
    CodeTable companies = Companies();
    if (!code.IsEmpty() && companies.Seek(code)) {
        Side().agencyCode = code;
        m_agency.name = companies.Text("Name");
        for (int i = 0; i < 3; ++i) m_agency.address[i] = companies.Text(i == 0 ? "ADD1" : i == 1 ? "ADD2" : "ADD3");
        m_agency.phone = companies.Text("TEL");
        m_agency.fax = companies.Text("FAX");
        m_agency.mobile = companies.Text("TELMOBI");
        m_agency.email = companies.Text("EMAIL");
        m_agency.pager = companies.Text("TELPAGE");
        m_agency.afterHours = companies.Text("TELHOMEAFT");
    }
}

// Stores the code first, found or not. A blank or unknown code also empties the side's e-mail and
// mobile, since these would belong to the former company. A known one overwrites both.
void CEditAgentsDetails::LookUpSettlement(const CString& code) {
    file::AgentSide& s = Side();
    m_settlement = Agency();
    s.settlementCode = code;
    CodeTable companies = Companies();
    if (code.IsEmpty() || !companies.Seek(code)) {
        s.email.Empty();
        s.mobile.Empty();
        return;
    }
    m_settlement.name = companies.Text("Name");
    for (int i = 0; i < 3; ++i) m_settlement.address[i] = companies.Text(i == 0 ? "ADD1" : i == 1 ? "ADD2" : "ADD3");
    m_settlement.phone = companies.Text("TEL");
    m_settlement.fax = companies.Text("FAX");
    s.email = companies.Text("EMAIL");
    s.mobile = companies.Text("TELMOBI");
}

// Reached when the focus leaves the rep code and when a rep is picked from the look-up.
// UpdateData(TRUE) first brings in what the user has typed elsewhere on the page, which the later
// UpdateData(FALSE) would otherwise overwrite with old values.
void CEditAgentsDetails::OnRepCode() {
    UpdateData(TRUE);
    file::AgentSide& s = Side();
    const CString code = TrimmedRight(s.repCode);
    // An unchanged code ends here, so passing through the box does not replace the name or
    // company.
    if (code == m_heldRepCode) return;
    m_heldRepCode = s.repCode = code;
    // With the rep removed, the name and company can be edited again. The agency is looked up
    // afresh by its own code, which drops the numbers taken from the rep.
    if (code.IsEmpty()) {
        LockRepFields(false);
        LookUpAgency(TrimmedRight(s.agencyCode));
        UpdateData(FALSE);
        return;
    }
    LockRepFields(true);
    CodeTable reps = Reps();
    // An unknown rep leaves the name and company on the page as they were, with the fields locked.
    // The code is already held, so it is not searched for again until it changes.
    if (!reps.Seek(code)) return;
    s.agencyCode = TrimBoth(reps.Text("COMPCODE"));
    // Must run before the rep's numbers are taken: LookUpAgency resets m_agency and would wipe
    // them. The result is the company's data with the rep's non-blank numbers laid over it.
    LookUpAgency(s.agencyCode);
    s.repName = ProperCaseName(SwapLastFirst(reps.Text("NAME")), false);
    auto take = [&](const char* field, CString& into) {
        if (!TrimBoth(reps.Text(field)).IsEmpty()) into = reps.Text(field);
    };
    take("TELPAGE", m_agency.pager);
    take("TELMOBI", m_agency.mobile);
    take("TELHOME", m_agency.afterHours);
    take("EMAIL", m_agency.email);
    UpdateData(FALSE);
}

void CEditAgentsDetails::OnAgencyCode() {
    // Tests the window style that LockRepFields sets. While the box is locked, the company follows
    // from the rep, and a fresh look-up here would lose the rep's own numbers.
    if (m_agencyBox.GetStyle() & ES_READONLY) return;
    UpdateData(TRUE);
    LookUpAgency(TrimmedRight(Side().agencyCode));
    UpdateData(FALSE);
}

void CEditAgentsDetails::OnSettlementCode() {
    UpdateData(TRUE);
    // Passes a trimmed copy, because LookUpSettlement assigns to the very field that the code came
    // from.
    LookUpSettlement(TrimmedRight(Side().settlementCode));
    UpdateData(FALSE);
}

// Takes the text from the box, since the side's own number is not updated until the next
// UpdateData(TRUE). The result goes to the other side's details, and that page shows it when it
// becomes active.
void CEditAgentsDetails::OnCommission() {
    CString shown;
    GetDlgItemText(kCommission, shown);
    OtherSide().commission = file::OtherCommission(shown);
}

void CEditAgentsDetails::OnRepKillFocus() { OnRepCode(); }
void CEditAgentsDetails::OnAgencyKillFocus() { OnAgencyCode(); }
void CEditAgentsDetails::OnSettlementKillFocus() { OnSettlementCode(); }
void CEditAgentsDetails::OnCommissionKillFocus() { OnCommission(); }

// Changes the text in the box only; the side receives it with the next UpdateData(TRUE).
void CEditAgentsDetails::OnConveyancerKillFocus() {
    CString text;
    GetDlgItemText(kConveyancer, text);
    SetDlgItemText(kConveyancer, ProperCaseName(text, false));
}

void CEditAgentsDetails::OnRepNameKillFocus() {
    CString code, text;
    GetDlgItemText(kRepCode, code);
    // With a rep code present the name comes from the rep's record and is locked, so only a name
    // typed by hand is recased.
    if (!TrimBoth(code).IsEmpty()) return;
    GetDlgItemText(kRepName, text);
    SetDlgItemText(kRepName, ProperCaseName(text, false));
}

// The message carries the ID of the box that was filled. OnRepCode then holds the new code, so the
// focus loss that follows does not look it up twice.
LRESULT CEditAgentsDetails::OnRepPicked(WPARAM wParam, LPARAM) {
    if (int(wParam) == kRepCode) OnRepCode();
    return 0;
}

// Two company boxes on the page send the same message, and the control ID decides which look-up
// runs.
LRESULT CEditAgentsDetails::OnCompanyPicked(WPARAM wParam, LPARAM) {
    if (int(wParam) == kAgencyCode) OnAgencyCode();
    if (int(wParam) == kSettlementCode) OnSettlementCode();
    return 0;
}

// The sheet calls this both on a change of page and on OK, so the other side's share is up to date
// even if the user presses Enter while still in the commission box. It has to come before the
// other page's OnSetActive, which reads that share.
BOOL CEditAgentsDetails::OnKillActive() {
    OnCommission();
    return CNewPropertyPage::OnKillActive();
}

BOOL CEditAgentsDetails::OnSetActive() {
    // The other page may have changed this page's share.
    if (GetSafeHwnd()) {
        CString shown;
        shown.Format("%d", Side().commission);
        SetDlgItemText(kCommission, shown);
    }
    return CNewPropertyPage::OnSetActive();
}

// ---- CSubAgentDetails -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSubAgentDetails, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSubAgentDetails, CNewPropertyPage)
    ON_EN_KILLFOCUS(kSubCode, OnCodeKillFocus)
    ON_MESSAGE(WM_LOOKUP_REP_PICKED, OnRepPicked)
END_MESSAGE_MAP()

CSubAgentDetails::CSubAgentDetails() : CNewPropertyPage((file::agents::RegisterResources(), kDialogSubAgent)) {}
CSubAgentDetails::~CSubAgentDetails() = default;

// The code and contact are exchanged with the sheet's details; the company fields stay in the page
// for display. The sub agent's company code has no box and is set by OnSubCode alone.
void CSubAgentDetails::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kSubCode, m_codeBox);
    file::AgentDetails& d = static_cast<CAgentsDetailsSheet*>(GetPropertySheet())->m_details;
    DDX_Text(pDX, kSubCode, d.subAgent);
    DDX_Text(pDX, kSubName, d.subContact);
    DDX_Text(pDX, kSubCompanyName, m_companyName);
    for (int i = 0; i < 3; ++i) DDX_Text(pDX, kSubAddress[i], m_address[i]);
    DDX_Text(pDX, kSubEmail, m_email);
    DDX_Text(pDX, kSubPhone, m_phone);
    DDX_Text(pDX, kSubFax, m_fax);
    DDX_Text(pDX, kSubMobile, m_mobile);
}

// OnSubCode starts by reading the boxes back, so the base call has to come first: it puts the
// saved code into them. Otherwise an empty box would be read and the saved sub agent cleared.
BOOL CSubAgentDetails::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_codeBox.SetReadOnly(FALSE);
    m_codeBox.ModifyStyle(0, WS_TABSTOP);
    OnSubCode();
    return TRUE;
}

// A blank code clears the page and the stored contact and company. A known rep supplies the
// company code and contact, and the company code then leads to the second table.
void CSubAgentDetails::OnSubCode() {
    UpdateData(TRUE);
    file::AgentDetails& d = static_cast<CAgentsDetailsSheet*>(GetPropertySheet())->m_details;
    const CString code = TrimmedRight(d.subAgent);
    if (code.IsEmpty()) {
        m_companyName.Empty();
        for (CString& line : m_address) line.Empty();
        m_email.Empty(), m_phone.Empty(), m_fax.Empty(), m_mobile.Empty();
        d.subContact.Empty();
        d.subCompany.Empty();
        UpdateData(FALSE);
        return;
    }
    CodeTable reps = Reps();
    // An unknown code sends the focus back to its box and leaves the stored contact and company
    // unchanged.
    if (!reps.Seek(code)) {
        GotoDlgCtrl(&m_codeBox);
        return;
    }
    d.subCompany = reps.Text("COMPCODE");
    d.subContact = reps.Text("NAME");
    CodeTable companies = Companies();
    if (!TrimBoth(d.subCompany).IsEmpty() && companies.Seek(TrimBoth(d.subCompany))) {
        m_companyName = companies.Text("Name");
        m_phone = companies.Text("TEL");
        for (int i = 0; i < 3; ++i) m_address[i] = companies.Text(i == 0 ? "ADD1" : i == 1 ? "ADD2" : "ADD3");
        m_fax = companies.Text("FAX");
        m_mobile = companies.Text("TELMOBI");
        m_email = companies.Text("EMAIL");
    } else {
        m_companyName.Empty();
    }
    UpdateData(FALSE);
}

void CSubAgentDetails::OnCodeKillFocus() { OnSubCode(); }

// Treats a pick from the look-up like leaving the box, provided that the ID is that of this page's
// code box.
LRESULT CSubAgentDetails::OnRepPicked(WPARAM wParam, LPARAM) {
    if (int(wParam) == kSubCode) OnSubCode();
    return 0;
}

// ---- CAgentsDetailsSheet ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAgentsDetailsSheet, CNewPropertySheet)

CAgentsDetailsSheet::CAgentsDetailsSheet(CWnd* pParent) : CNewPropertySheet("Agent Details", pParent) {
    // Removes the Apply button, so OK is the one way to accept changes. The flag has to be set
    // before the sheet is created, because Windows reads it at that moment.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The pages are members of the sheet and are added by address, so they live as long as it
    // does. The order of the calls is the order in the navigator list.
    AddPage(&m_sellersAgent);
    AddPage(&m_buyersAgent);
    AddPage(&m_subAgent);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CAgentsDetailsSheet::~CAgentsDetailsSheet() = default;

// ---- the command ------------------------------------------------------------------------------------------

namespace file {

namespace {

// Holds the sheet from loading to saving. Its details are filled before the window exists, edited
// by the pages while it is open, and still there to be stored after it has closed.
class AgentDetailsSteps final : public shell::ModalSteps {
public:
    // Keeps a reference to the document, which must therefore outlive these steps.
    explicit AgentDetailsSteps(CSettlementDoc& doc) : m_doc(doc) {}
    // The sheet opens also when the record is missing; it then shows nothing.
    bool Load() override {
        LoadAgentDetails(m_doc, m_sheet.m_details);
        return true;
    }
    // Anything but IDOK counts as a cancel. The pages may have changed the sheet's details by
    // then, but those are a working copy, and the records are written in Save.
    bool RunModal() override { return m_sheet.DoModal() == IDOK; }
    void Save() override { SaveAgentDetails(m_doc, m_sheet.m_details); }
    CAgentsDetailsSheet m_sheet;

private:
    CSettlementDoc& m_doc;
};

}  // namespace

// The factory builds new steps with a new sheet, so no values carry over from an earlier run of
// the command.
void RunAgentDetailsCommand(shell::CommandContext& ctx) {
    shell::RunEditPattern(ctx, [&] { return std::make_unique<AgentDetailsSteps>(ctx.Session()); },
                          shell::AgentDetailsOptions());
}

}  // namespace file
