// The quote's client page: see quote_details_sheet.h.
#include "quotes/ui/quote_details_sheet.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "parties/referrer_records.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "quotes/quote_print.h"
#include "quotes/quote_record.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"

namespace {

using namespace quotes;

// The index row LookupAgent opens the company table with. Its seek passes a padded CODE value as
// the key, so this row has to be the one ordered by CODE.
constexpr int kCompanyCodeRow = 1;

// The engine's error code is sticky: while it is negative, later table calls return at once
// without doing their work. The walks and seeks here therefore end by resetting it, so that a
// failure in one does not disable the next. Codes of zero or above stay as they are, and a
// document without an engine is accepted.
void ClearEngineError(CSettlementDoc& doc) {
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
}

// The name of a company or referrer as the page shows it: given names first, tidied.
CString ShownName(DATA4* t) { return ProperCaseName(SwapLastFirst(FieldTextTrimmed(t, "NAME")), false); }

}  // namespace

// ---- CQuoteDetails1 -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CQuoteDetails1, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CQuoteDetails1, CNewPropertyPage)
    ON_EN_KILLFOCUS(kIdcName, OnNameLeft)
    ON_BN_CLICKED(kIdcIsCompany, OnCompanyClicked)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcGreeting, kIdcGreeting, OnProperCaseLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcSendName, kIdcSendName, OnProperCaseLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcAdd1, kIdcAdd3, OnProperCaseLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcQuoteNumber, kIdcQuoteNumber, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcQuoteDate, kIdcQuoteDate, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelHome, kIdcTelHome, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelFax, kIdcTelFax, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelBusi, kIdcTelBusi, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcEmail, kIdcEmail, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcTelMobi, kIdcTelMobi, OnRefreshLeft)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kIdcComments, kIdcComments, OnRefreshLeft)
    ON_CONTROL_RANGE(CBN_KILLFOCUS, kIdcMode, kIdcMode, OnRefreshLeft)
    ON_CBN_KILLFOCUS(kIdcFileOwner, OnFileOwnerLeft)
    ON_CBN_KILLFOCUS(kIdcQuotedBy, OnQuotedByLeft)
    ON_EN_SETFOCUS(kIdcAgentCode, OnAgentFocus)
    ON_EN_SETFOCUS(kIdcReferrerCode, OnReferrerFocus)
    ON_EN_KILLFOCUS(kIdcAgentCode, OnAgentLeft)
    ON_EN_KILLFOCUS(kIdcReferrerCode, OnReferrerLeft)
    ON_MESSAGE(WM_LOOKUP_REP_PICKED, OnLookupPicked)
END_MESSAGE_MAP()

CQuoteDetails1::CQuoteDetails1(CSettlementDoc& doc, QuoteSheetValues& sheet)
    : CNewPropertyPage((RegisterQuoteSheetResources(), IDD)), m_doc(doc), m_sheet(sheet) {}

// Runs in both directions, boxes to members and back. The date and the texts of the two user lists
// have no entry, so code that needs them reads those windows itself, as RefreshMergeData and OnOK
// do.
void CQuoteDetails1::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcQuoteStatus, m_statusList);
    DDX_Control(pDX, kIdcQuotedBy, m_quotedByList);
    DDX_Control(pDX, kIdcFileOwner, m_fileOwnerList);
    DDX_Control(pDX, kIdcClientKind, m_clientKindList);
    DDX_Control(pDX, kIdcMode, m_modeList);
    DDX_Control(pDX, kIdcAdd2, m_add2Box);
    DDX_Control(pDX, kIdcAdd3, m_add3Box);
    DDX_Control(pDX, kIdcAgentCode, m_agentBox);
    DDX_Control(pDX, kIdcReferrerCode, m_referrerBox);
    DDX_Text(pDX, kIdcQuoteNumber, m_quoteNumber);
    DDX_CBIndex(pDX, kIdcQuoteStatus, m_status);
    DDX_Check(pDX, kIdcIsCompany, m_company);
    DDX_Text(pDX, kIdcName, m_name);
    DDX_CBIndex(pDX, kIdcClientKind, m_clientKind);
    DDX_CBIndex(pDX, kIdcMode, m_mode);
    DDX_Text(pDX, kIdcGreeting, m_greeting);
    DDX_Text(pDX, kIdcSendName, m_sendName);
    DDX_Text(pDX, kIdcAdd1, m_add1);
    DDX_Text(pDX, kIdcAdd2, m_add2);
    DDX_Text(pDX, kIdcAdd3, m_add3);
    DDX_Text(pDX, kIdcTelHome, m_telHome);
    DDX_Text(pDX, kIdcTelFax, m_telFax);
    DDX_Text(pDX, kIdcTelBusi, m_telBusi);
    DDX_Text(pDX, kIdcEmail, m_email);
    DDX_Text(pDX, kIdcTelMobi, m_telMobi);
    DDX_Text(pDX, kIdcAgentCode, m_agentCode);
    DDX_Text(pDX, kIdcAgentName, m_agentName);
    DDX_Text(pDX, kIdcAgentTel, m_agentTel);
    DDX_Text(pDX, kIdcReferrerCode, m_referrerCode);
    DDX_Text(pDX, kIdcReferrerName, m_referrerName);
    DDX_Text(pDX, kIdcReferrerTel, m_referrerTel);
    DDX_Text(pDX, kIdcComments, m_comments);
    // A DDV call has to follow the DDX call of its own control, because a failed check sends the
    // focus to the control exchanged last. More than 256 characters makes UpdateData(TRUE) fail.
    DDV_MaxChars(pDX, m_comments, 256);
}

BOOL CQuoteDetails1::OnInitDialog() {
    // These settings come before the base call because that call runs DoDataExchange, which
    // attaches the boxes to their windows.
    m_add2Box.listMode = 0;
    m_add3Box.listMode = 0;
    m_agentBox.classLetters = "R";
    m_referrerBox.repList = 1;
    CNewPropertyPage::OnInitDialog();
    // The date box is attached here and not in DoDataExchange, so the loaded date has to be put
    // into it by hand.
    m_dateBox.SetDropButton(TRUE);
    m_dateBox.AttachToDlgItem(this, kIdcQuoteDate);
    m_dateBox.SetWindowText(m_quoteDate);
    for (const char* status : kStatusTexts) m_statusList.AddString(status);
    // Both lists get the same three entries. m_clientKind and m_mode hold just a position in them,
    // so changing this order would change what a stored quote shows.
    for (CComboBox* list : {&m_clientKindList, &m_modeList})
        for (const char* side : {"Seller", "Buyer", "Both"}) list->AddString(side);
    // The base call already exchanged these positions, but before the texts above were added, so
    // the selections are made again now that there is something to select.
    m_statusList.SetCurSel(m_status);
    m_clientKindList.SetCurSel(m_clientKind);
    m_modeList.SetCurSel(m_mode);
    FillUserLists();
    SetDlgItemText(kIdcNameLabel, m_company ? "Company Name" : "SURNAME, Given");
    return TRUE;
}

// Offers the same users in both lists, then selects the names the quote was loaded with. If the
// table can't be opened the walk is skipped, but the loaded names are still added and selected.
void CQuoteDetails1::FillUserLists() {
    TableHandle users;
    if (OpenTable(m_doc, users.Slot(), kUsersTable, 0) == 1) {
        DATA4* t = users.get();
        // d4top and d4skip return non-zero at the end of the table and on an error, so either one
        // ends the walk. A continue in the body still moves on, as the skip is the loop's own
        // step.
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            const CString name = FieldTextTrimmed(t, "USERNAME");
            if (d4deleted(t) || FieldTrue(t, "INACTIVE") || name.IsEmpty()) continue;
            const char last = name[name.GetLength() - 1];
            // Leaves out names ending in an asterisk or a digit from 1 to 9: SMITH2 is not
            // offered, SMITH0 is. Reading the last character relies on the empty names having been
            // passed over above.
            if (last == '*' || (last >= '1' && last <= '9')) continue;
            m_fileOwnerList.AddString(name);
            m_quotedByList.AddString(name);
        }
    }
    ClearEngineError(m_doc);
    // A loaded name no longer offered is its user's, made inactive since.
    for (auto [list, name] : {std::pair{&m_fileOwnerList, &m_fileOwner}, std::pair{&m_quotedByList, &m_quotedBy}}) {
        if (name->IsEmpty()) continue;
        // The search starts at the top and ignores case. The name is a pointer to the page's
        // member, so a changed name is changed there too, and the search below then finds the
        // entry just added.
        if (list->FindStringExact(-1, *name) < 0) {
            *name += kInactiveMarker;
            list->AddString(*name);
        }
        list->SetCurSel(list->FindStringExact(-1, *name));
    }
}

// Works from the members as they stand and reads no box, so it can also run for a page that has no
// window. The result stays in m_merge; handing it to the sheet is left to the caller.
void CQuoteDetails1::BuildMergeData() {
    QuoteClientMergeInput in;
    in.quoteNumber = m_quoteNumber;
    in.quoteDate = m_quoteDate;
    in.fileOwner = m_fileOwner;
    in.quotedBy = m_quotedBy;
    in.name = m_name;
    in.sendName = m_sendName;
    in.greeting = m_greeting;
    in.add1 = m_add1;
    in.add2 = m_add2;
    in.add3 = m_add3;
    in.telHome = m_telHome;
    in.telBusi = m_telBusi;
    in.telFax = m_telFax;
    in.telMobi = m_telMobi;
    in.email = m_email;
    in.repsCode = m_agentCode;
    in.reffCode = m_referrerCode;
    in.company = m_company != 0;
    in.mode = m_mode;
    in.clientKind = m_clientKind;
    m_merge = BuildClientMergeData(m_doc, in, CTime::GetCurrentTime().GetTime());
}

// Brings the members up to date from the boxes before building, then publishes the result to the
// values the pages share. Without a window it builds from the members as loaded.
void CQuoteDetails1::RefreshMergeData() {
    if (GetSafeHwnd()) {
        UpdateData(TRUE);
        m_dateBox.GetWindowText(m_quoteDate);
        m_company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED ? 1 : 0;
    }
    BuildMergeData();
    m_sheet.clientMerge = m_merge;
}

// A quote is loaded with the agent's and referrer's codes but not their names and telephones, so
// both are looked up whenever the page comes to the front.
BOOL CQuoteDetails1::OnSetActive() {
    LookupAgent();
    LookupReferrer();
    return CNewPropertyPage::OnSetActive();
}

// An accepted date is stored and shown in its parsed form and shared through QuoteDateText, which
// the buyer page uses for its duty label. After a refused one, m_quoteDate and the shared text
// keep their earlier value.
bool CQuoteDetails1::CheckQuoteDate() {
    CString typed;
    m_dateBox.GetWindowText(typed);
    int ok = 0;
    const CString date = m_dateBox.ParseTypedDate(typed, &ok);
    if (ok && !date.IsEmpty()) {
        m_quoteDate = date;
        m_dateBox.SetWindowText(date);
        m_sheet.clientMerge = m_merge;
        m_sheet.QuoteDateText = m_quoteDate;
        return true;
    }
    // Today's date replaces the refused text, so 5 March 2024 would show as 05/03/2024. The focus
    // is set after the message because the message box takes it.
    m_dateBox.SetWindowText(CTime::GetCurrentTime().Format("%d/%m/%Y"));
    ShowMessageBox("Invalid date");
    m_dateBox.SetFocus();
    return false;
}

// Returning FALSE keeps this page in front. The sheet also asks this before it applies OK, so a
// bad date holds that back too.
BOOL CQuoteDetails1::OnKillActive() {
    if (!CheckQuoteDate()) return FALSE;
    return CNewPropertyPage::OnKillActive();
}

// A name that is blank after trimming takes the focus back and leaves the merge data untouched. A
// person's name goes through the variant that is given the comma, matching the "SURNAME, Given"
// label.
void CQuoteDetails1::OnNameLeft() {
    CString name;
    GetDlgItemText(kIdcName, name);
    name.Trim();
    if (name.IsEmpty()) {
        SetDlgItemText(kIdcName, name);
        GotoDlgCtrl(GetDlgItem(kIdcName));
        return;
    }
    const bool company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED;
    SetDlgItemText(kIdcName, company ? ProperCaseName(name, false) : ProperCaseNameOpt(name, false, ","));
    RefreshMergeData();
}

// Changes the label and the merge data but not the name's text, which is recased when its box is
// next left. The two labels must match those in OnInitDialog.
void CQuoteDetails1::OnCompanyClicked() {
    const bool company = IsDlgButtonChecked(kIdcIsCompany) == BST_CHECKED;
    SetDlgItemText(kIdcNameLabel, company ? "Company Name" : "SURNAME, Given");
    m_company = company ? 1 : 0;
    RefreshMergeData();
}

// Serves the greeting, the send name and the address boxes. The address entry covers a range of
// ids, so a control numbered between kIdcAdd1 and kIdcAdd3 would come here too.
void CQuoteDetails1::OnProperCaseLeft(UINT id) {
    CString text;
    GetDlgItemText(int(id), text);
    const CString tidied = ProperCaseName(text, false);
    if (tidied != text) SetDlgItemText(int(id), tidied);
    RefreshMergeData();
}

void CQuoteDetails1::OnRefreshLeft(UINT) { RefreshMergeData(); }

// The list's text is not part of UpdateData, so the choice is read from the window here for the
// sheet's values, and once more in OnOK for the record.
void CQuoteDetails1::OnFileOwnerLeft() {
    m_fileOwnerList.GetWindowText(m_sheet.FileOwnerChoice);
    BuildMergeData();
}

void CQuoteDetails1::OnQuotedByLeft() {
    m_quotedByList.GetWindowText(m_sheet.QuotedByName);
    BuildMergeData();
}

// Remembers which code box was entered last, 1 for the agent and 2 for the referrer, because
// OnLookupPicked makes no use of its message's parameters to tell them apart.
void CQuoteDetails1::OnAgentFocus() { m_lookupFocus = 1; }
void CQuoteDetails1::OnReferrerFocus() { m_lookupFocus = 2; }
void CQuoteDetails1::OnAgentLeft() { LookupAgent(); }
void CQuoteDetails1::OnReferrerLeft() { LookupReferrer(); }

// Any value but 1 leads to the referrer, including the 0 that both lookups leave behind.
LRESULT CQuoteDetails1::OnLookupPicked(WPARAM, LPARAM) {
    if (m_lookupFocus == 1) LookupAgent();
    else LookupReferrer();
    return 0;
}

// Reads the code from the box, not from m_agentCode, so it sees what was just typed or picked. An
// empty code or a table that can't be opened ends it before anything is set.
void CQuoteDetails1::LookupAgent() {
    m_lookupFocus = 0;
    CString code;
    GetDlgItemText(kIdcAgentCode, code);
    if (code.IsEmpty()) return;
    TableHandle companies;
    if (!OpenIndexedTable(m_doc, companies, kCompanyTable, kCompanyCodeRow)) return;
    // The code padded to CODE's width finds what an eight-character key found.
    CString key = code;
    // With CODE eight wide, SM01 gets four blanks. A shorter key would be matched as a beginning
    // and could bring up SM012. If the field isn't found, the code is used as typed.
    if (FIELD4* f = FindField(companies.get(), "CODE"))
        while (key.GetLength() < int(f4len(f))) key += ' ';
    // Zero means an exact match; landing on the next higher key gives another value.
    if (d4seek(companies.get(), key) == 0) {
        SetDlgItemText(kIdcAgentTel, FieldTextTrimmed(companies.get(), "TEL"));
        SetDlgItemText(kIdcAgentName, ShownName(companies.get()));
    }
    ClearEngineError(m_doc);
}

// Follows the same path as LookupAgent, except that SeekReferrer is handed the code unpadded and
// the telephone comes from TELHOME.
void CQuoteDetails1::LookupReferrer() {
    m_lookupFocus = 0;
    CString code;
    GetDlgItemText(kIdcReferrerCode, code);
    if (code.IsEmpty()) return;
    TableHandle referrers;
    if (!OpenIndexedTable(m_doc, referrers, kReferrerTable, kReferrerIndexRow)) return;
    if (parties::SeekReferrer(referrers.get(), code)) {
        SetDlgItemText(kIdcReferrerTel, FieldTextTrimmed(referrers.get(), "TELHOME"));
        SetDlgItemText(kIdcReferrerName, ShownName(referrers.get()));
    }
    ClearEngineError(m_doc);
}
