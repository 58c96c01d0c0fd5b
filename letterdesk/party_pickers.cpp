// The company and party pickers. See party_pickers.h.
#include "letterdesk/party_pickers.h"

#include "core/record_fields.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <cstdlib>

namespace letterdesk {
namespace {

// Builds the company and party dialogs in code and runs them. CGetCompanyCode opens three code
// tables and owns their handles; its code box, a CMyEditBox, uses them to show CCompanyList on F1,
// puts the chosen code in the box and sends the owner a lookup message. Leaving the box leads to
// the same lookup, which fills the company's details from the first table that has the code.
// CViewVendorPurchaser stands apart: it unpacks a list string made by WritePartyNamesFile and
// hands back a record number. The control numbers here tie the layouts to the data exchange and
// message maps.
constexpr int kCodeBox = 1002, kAcn = 1001, kName = 1004, kSendName = 1018, kGreeting = 1005, kPhone = 1014,
              kFax = 1006, kCompanyListBox = 1003, kPartyListBox = 1053;
constexpr int kPostal[3] = {1015, 1016, 1017};
constexpr int kOffice[3] = {1011, 1012, 1013};

// Gives null when there is no engine or the table does not open; the lookups and the list skip a
// null table, so one missing table does not stop the others.
DATA4* OpenCodeTable(CODE4* engine, const CString& folder, const char* table) {
    if (!engine) return nullptr;
    CString path, index;
    path.Format("%s\\%s.dbf", folder.GetString(), table);
    index.Format("%s\\%s.mdx", folder.GetString(), table);
    DATA4* data = d4open(engine, path);
    if (!data) {
        // The engine is shared and refuses further work while an error code is set, so the failed
        // open must not leave one behind.
        engine->errorCode = 0;
        return nullptr;
    }
    // An index already open with the table is used as it is; opening it a second time would fail.
    if (!d4index(data, index)) i4open(data, index);
    d4tagSelect(data, d4tag(data, "CODE_TAG"));
    engine->errorCode = 0;
    return data;
}

// Describes the four dialogs by position and style. They must be registered before a picker is
// shown, as the dialog classes refer to them only by number.
void registerAll() {
    mfc::ui::DialogBuilder(kIddCompanyList, "Get Company", 0, 0, 264, 226)
        .Font("MS Shell Dlg", 8)
        .ListBox(kCompanyListBox, 7, 7, 250, 190, LBS_SORT | LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 150, 205, 50, 14)
        .PushButton("Cancel", IDCANCEL, 207, 205, 50, 14)
        .Register();

    mfc::ui::DialogBuilder company(kIddGetCompanyCode, "Select or Enter Company Details", 0, 0, 349, 228);
    company.Font("MS Shell Dlg", 8);
    struct Row {
        const char* label;
        int id;
        DWORD style;
    } rows[] = {
        {"Company Code", kCodeBox, ES_UPPERCASE}, {"A.C.N.", kAcn, ES_READONLY},
        {"Company Name", kName, 0},               {"Postal Name", kSendName, 0},
        {"Postal Line 1", kPostal[0], 0},         {"Postal Line 2", kPostal[1], 0},
        {"Postal Line 3", kPostal[2], 0},         {"Office Line 1", kOffice[0], ES_READONLY},
        {"Office Line 2", kOffice[1], ES_READONLY}, {"Office Line 3", kOffice[2], ES_READONLY},
        {"Dear Greeting", kGreeting, 0},          {"Phone Number", kPhone, 0},
        {"Fax Number", kFax, 0},
    };
    int y = 7;
    // Rows stand 16 units apart from 7 on, so the thirteenth starts at 199 and ends at 211, inside
    // the height of 228. A further row needs a check against that height.
    for (const Row& r : rows) {
        company.LText(r.label, IDC_STATIC, 7, y + 2, 66, 8);
        company.EditText(r.id, 76, y, r.id == kCodeBox ? 60 : 200, 12, ES_AUTOHSCROLL | WS_TABSTOP | r.style);
        y += 16;
    }
    company.DefPushButton("OK", IDOK, 292, 7, 50, 14).PushButton("Cancel", IDCANCEL, 292, 24, 50, 14).Register();

    // This list box drops LBS_SORT so the parties appear in the order they are added, which is
    // their order number.
    mfc::ui::DialogBuilder(kIddViewVendorPurchaser, "View Vendor-Purchaser", 0, 0, 187, 186)
        .Font("MS Shell Dlg", 8)
        .ListBox(kPartyListBox, 7, 7, 173, 150, WS_VSCROLL | WS_TABSTOP)
        .Not(LBS_SORT)
        .DefPushButton("OK", IDOK, 73, 165, 50, 14)
        .PushButton("Cancel", IDCANCEL, 130, 165, 50, 14)
        .Register();

    mfc::ui::DialogBuilder(kIddSelectCompany, "Select a Company", 0, 0, 186, 54)
        .Font("MS Shell Dlg", 8)
        .LText("Company Code", IDC_STATIC, 7, 9, 50, 8)
        .EditText(kCodeBox, 60, 7, 60, 12, ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 129, 7, 50, 14)
        .PushButton("Cancel", IDCANCEL, 129, 24, 50, 14)
        .Register();
}

}  // namespace

void RegisterPartyPickerDialogs() { registerAll(); }

// --- CCompanyList -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCompanyList, CDialog)
    ON_LBN_DBLCLK(kCompanyListBox, OnDoubleClick)
END_MESSAGE_MAP()

CCompanyList::CCompanyList(const CompanyTables& tables, CWnd* parent)
    : CDialog(kIddCompanyList, parent), m_tables(tables) {}

BOOL CCompanyList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kCompanyListBox, this);
    // Drawing is off while the tables are read, or the sorted list would repaint with each line
    // added.
    m_list.SetRedraw(FALSE);
    int tab = 200;
    m_list.SetTabStops(1, &tab);
    // Live records of the three tables go into one list. The item data is a record number within
    // its own table and does not say which table that is; the F1 lookup therefore works from the
    // code in the text.
    for (DATA4* table : {m_tables.company, m_tables.clients, m_tables.localAuthority}) {
        if (!table) continue;
        for (int rc = d4top(table); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
            if (d4deleted(table)) continue;
            CString line;
            line.Format("%s\t - %s", FieldText(table, "NAME").TrimRight(' ').GetString(),
                        FieldText(table, "CODE").TrimRight(' ').GetString());
            // The box sorts, so the returned position, not a running count, is the one to attach
            // the record to.
            const int at = m_list.AddString(line);
            if (at >= 0) m_list.SetItemData(at, DWORD_PTR(d4recNo(table)));
        }
    }
    m_list.SetRedraw(TRUE);
    // The first line is ready for Enter.
    if (m_list.GetCount() > 0) m_list.SetCurSel(0);
    return TRUE;
}

void CCompanyList::OnOK() {
    const int at = m_list.GetCurSel();
    // With nothing selected the dialog stays open. Otherwise record and text are copied out before
    // the dialog ends, while the list box still exists.
    if (at < 0) return;
    m_record = long(m_list.GetItemData(at));
    m_list.GetText(at, m_text);
    EndDialog(IDOK);
}

// --- CMyEditBox -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyEditBox, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CMyEditBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Keys other than F1 go to the normal edit handling.
    if (nChar != VK_F1) {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CCompanyList list(m_tables, GetParent());
    if (list.DoModal() != IDOK) return;
    // The line reads name, tab, " - ", code. Searching from the end steps past hyphens in the
    // name: "SMITH-JONES", tab, " - ABC" leaves " ABC", and the next lines take off the blank.
    const int hyphen = list.m_text.ReverseFind('-');
    CString code = list.m_text.Mid(hyphen + 1);
    if (!code.IsEmpty() && code[0] == ' ') code = code.Mid(1);
    code.TrimRight(' ');
    SetWindowText(code);
    CWnd* owner = GetOwner() ? GetOwner() : GetParent();
    // SendMessage waits for the answer, so the details are filled in before this handler returns.
    // Setting the text alone would start no lookup until the box lost the focus.
    if (owner) owner->SendMessage(kLookupCodeMessage, WPARAM(GetDlgCtrlID()));
}

// --- CGetCompanyCode --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGetCompanyCode, CDialog)
    ON_EN_KILLFOCUS(kCodeBox, OnCodeKillFocus)
    ON_MESSAGE(kLookupCodeMessage, OnLookupCode)
END_MESSAGE_MAP()

CGetCompanyCode::CGetCompanyCode(CWnd* parent) : CDialog(kIddGetCompanyCode, parent) {}

CGetCompanyCode::~CGetCompanyCode() { CloseTables(); }

// Clearing the handle after closing lets this run again on the same object, as it does from
// OnInitDialog and then from the destructor.
void CGetCompanyCode::CloseTables() {
    for (DATA4** table : {&m_tables.company, &m_tables.clients, &m_tables.localAuthority}) {
        if (*table) d4close(*table);
        *table = nullptr;
    }
}

void CGetCompanyCode::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Attaches the CMyEditBox to the control; without this its F1 handling would never see a key.
    DDX_Control(pDX, kCodeBox, m_codeBox);
    DDX_Text(pDX, kCodeBox, m_code);
    DDX_Text(pDX, kAcn, m_acn);
    DDX_Text(pDX, kName, m_name);
    DDX_Text(pDX, kSendName, m_sendName);
    for (int i = 0; i < 3; ++i) {
        DDX_Text(pDX, kPostal[i], m_postal[i]);
        DDX_Text(pDX, kOffice[i], m_office[i]);
    }
    DDX_Text(pDX, kGreeting, m_greeting);
    DDX_Text(pDX, kPhone, m_phone);
    DDX_Text(pDX, kFax, m_fax);
}

BOOL CGetCompanyCode::OnInitDialog() {
    CDialog::OnInitDialog();
    // Showing the same object a second time would otherwise overwrite handles that are still open.
    CloseTables();
    m_tables.company = OpenCodeTable(m_engine, m_dataFolder, "company");
    m_tables.clients = OpenCodeTable(m_engine, m_dataFolder, "clients");
    m_tables.localAuthority = OpenCodeTable(m_engine, m_dataFolder, "localauthority");
    // Starting values for a company typed by hand; a successful lookup replaces them with the
    // record's own.
    m_sendName = "The Manager";
    m_greeting = "Sir/Madam";
    m_individualFlag = "N";
    m_codeBox.m_engine = m_engine;
    m_codeBox.m_dataFolder = m_dataFolder;
    // The box gets its handles only after the three opens, and uses them without closing them;
    // that stays with this dialog.
    m_codeBox.m_tables = m_tables;
    // An empty "before" differs from the preset code, so the lookup is not skipped.
    if (!m_code.IsEmpty()) Lookup(CString());
    UpdateData(FALSE);
    return TRUE;
}

void CGetCompanyCode::OnCodeKillFocus() {
    // The old code must be kept before UpdateData overwrites m_code, since Lookup compares the two
    // to see whether the user changed it.
    const CString before = m_code;
    UpdateData(TRUE);
    Lookup(before);
    UpdateData(FALSE);
}

LRESULT CGetCompanyCode::OnLookupCode(WPARAM, LPARAM) {
    OnCodeKillFocus();
    return 0;
}

// Looks for a live record of the code and, only when one is found, copies its fields into the
// members. A miss therefore leaves them untouched for the next table to try.
bool CGetCompanyCode::Take(DATA4* table, const CString& key) {
    if (!table) return false;
    int rc = d4seek(table, key);
    while (rc == r4success && d4deleted(table)) rc = d4seekNext(table, key);
    if (rc != r4success) return false;
    m_code = FieldText(table, "CODE").TrimRight(' ');
    m_acn = FieldText(table, "ACN").TrimRight(' ');
    m_name = FieldText(table, "NAME").TrimRight(' ');
    m_sendName = FieldText(table, "SENDNAME").TrimRight(' ');
    m_postal[0] = FieldText(table, "ADD1").TrimRight(' ');
    m_postal[1] = FieldText(table, "ADD2").TrimRight(' ');
    m_postal[2] = FieldText(table, "ADD3").TrimRight(' ');
    m_office[0] = FieldText(table, "O_ADD1").TrimRight(' ');
    m_office[1] = FieldText(table, "O_ADD2").TrimRight(' ');
    m_office[2] = FieldText(table, "O_ADD3").TrimRight(' ');
    m_greeting = FieldText(table, "GREETING").TrimRight(' ');
    m_phone = FieldText(table, "TEL").TrimRight(' ');
    m_fax = FieldText(table, "FAX").TrimRight(' ');
    m_clientFlag = CString(FieldTrue(table, "CLIENTFLAG") ? "Y" : "N");
    m_noMailFlag = CString(FieldTrue(table, "NOMAILFLAG") ? "Y" : "N");
    m_individualFlag = CString(FieldTrue(table, "INDIVIFLAG") ? "Y" : "N");
    m_class = FieldText(table, "CLASS").TrimRight(' ');
    m_email = FieldText(table, "EMAIL").TrimRight(' ');
    m_mobile = FieldText(table, "TELMOBI").TrimRight(' ');
    return true;
}

void CGetCompanyCode::Lookup(const CString& shownBefore) {
    // An unchanged code is not looked up again, so merely passing through the box keeps what the
    // user has typed over the other fields.
    if (m_code == shownBefore) return;
    m_code.MakeUpper();
    if (m_code.IsEmpty()) return;
    CString key;
    // The code is padded to six characters, so "AB" is sought as "AB" and four blanks and does not
    // stop on "ABC".
    key.Format("%-6s", m_code.GetString());
    // The first table with the code wins: company, then clients, then localauthority. The later
    // ones are not searched.
    if (Take(m_tables.company, key) || Take(m_tables.clients, key) || Take(m_tables.localAuthority, key)) return;
    if (m_engine) m_engine->errorCode = 0;
    CString text;
    text.Format("Company %s does not exist", m_code.GetString());
    AfxMessageBox(text, MB_OK);
    // With the code emptied, typing the same wrong code again counts as a change and is looked up
    // anew.
    m_code.Empty();
    if (CWnd* box = GetDlgItem(kCodeBox)) GotoDlgCtrl(box);
}

// --- CViewVendorPurchaser ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CViewVendorPurchaser, CDialog)
    ON_LBN_DBLCLK(kPartyListBox, OnDoubleClick)
END_MESSAGE_MAP()

CViewVendorPurchaser::CViewVendorPurchaser(CWnd* parent) : CDialog(kIddViewVendorPurchaser, parent) {}

BOOL CViewVendorPurchaser::OnInitDialog() {
    CDialog::OnInitDialog();
    m_box.SubclassDlgItem(kPartyListBox, this);
    if (m_list.GetLength() > 6) {
        const int count = std::atoi(m_list.Left(6).GetString());
        // Entry width comes from the length: "000002" and two entries of 68 make 142 characters,
        // and (142 - 6) / 2 is 68. A count of 0 gives width 0 and avoids the division.
        const int width = count > 0 ? (m_list.GetLength() - 6) / count : 0;
        // Eight characters of an entry are the record number, so a width of 8 or less leaves no
        // name and nothing is listed.
        for (int i = 0; width > 8 && i < count; ++i) {
            const CString entry = m_list.Mid(6 + i * width, width);
            CString text = entry.Left(width - 8);
            text.TrimRight(' ');
            // The digits are hexadecimal, as WritePartyNamesFile wrote them: "0000001F" is record
            // 31.
            const long record = long(std::strtoul(entry.Right(8).GetString(), nullptr, 16));
            const int at = m_box.AddString(text);
            if (at >= 0) m_box.SetItemData(at, DWORD_PTR(record));
        }
    }
    return TRUE;
}

// With no selection the user is asked whether to cancel. No keeps the dialog open; Yes ends it
// with IDOK and record -1, so a caller must test m_record as well as the result.
void CViewVendorPurchaser::OnOK() {
    const int at = m_box.GetCurSel();
    if (at >= 0) {
        m_record = long(m_box.GetItemData(at));
        EndDialog(IDOK);
        return;
    }
    if (AfxMessageBox("You have not made a selection.\nDo you wish to Cancel.", MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    m_record = -1;
    EndDialog(IDOK);
}

}  // namespace letterdesk
