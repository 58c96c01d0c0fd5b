// The demo program: the demo dialog as the application's main window, or saved as a PNG
// with --screenshot FILE (offscreen when there is no display).
#include "platform/mfc/demo/demo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The rich edit's sample: a title, then plain and formatted text.
const char kRtf[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red31\\green95\\blue191;}"
    "\\pard\\qc\\b\\cf1 Settlement statement\\b0\\cf0\\par"
    "\\pard Balance due: \\i $1,234.56\\i0  on \\ul settlement\\ul0 .}";

// Feeds StreamIn piece by piece. The cookie is the address of the caller's read pointer, which
// each call moves past the bytes it copied. At the end of the text n is 0, and a count of 0 tells
// the control that the stream is finished.
DWORD CALLBACK readString(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
    auto* pos = reinterpret_cast<const char**>(cookie);
    const LONG n = std::min<LONG>(cb, (LONG)std::strlen(*pos));
    std::memcpy(buf, *pos, (size_t)n);
    *pos += n;
    *pcb = n;
    return 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
    ON_EN_CHANGE(IDC_DEMO_NAME, OnChanged)
    ON_BN_CLICKED(IDC_DEMO_EMAIL, OnChanged)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DEMO_TABS, OnTabChange)
END_MESSAGE_MAP()

void CDemoDlg::DoDataExchange(CDataExchange* pDX) {
    // Binds the member objects to their windows during the first exchange; until then they cannot
    // be used to reach the controls.
    DDX_Control(pDX, IDC_DEMO_LOG, m_log);
    DDX_Control(pDX, IDC_DEMO_LIST, m_list);
    DDX_Control(pDX, IDC_DEMO_TREE, m_tree);
    DDX_Control(pDX, IDC_DEMO_TABS, m_tabs);
    DDX_Text(pDX, IDC_DEMO_NAME, m_name);
    // A DDV check must directly follow the DDX line of its field, so that a failure returns the
    // focus to that control.
    DDV_MaxChars(pDX, m_name, 40);
    DDX_Text(pDX, IDC_DEMO_PASSWORD, m_password);
    DDX_Text(pDX, IDC_DEMO_READONLY, m_readOnly);
    DDX_Text(pDX, IDC_DEMO_AMOUNT, m_amount);
    DDV_MinMaxInt(pDX, m_amount, 0, 100);
    DDX_Text(pDX, IDC_DEMO_NOTES, m_notes);
    DDX_Check(pDX, IDC_DEMO_EMAIL, m_email);
    DDX_Radio(pDX, IDC_DEMO_SELLER, m_party);
    DDX_CBIndex(pDX, IDC_DEMO_STATE, m_state);
    DDX_CBString(pDX, IDC_DEMO_TOWN, m_town);
}

BOOL CDemoDlg::OnInitDialog() {
    // Both combo boxes are filled before the base call below, because its data exchange selects
    // entries by index and by text and needs them to be there.
    for (const char* s : {"WA", "NSW", "VIC", "QLD", "SA", "TAS", "NT", "ACT"})
        SendDlgItemMessage(IDC_DEMO_STATE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    for (const char* s : {"Perth", "Fremantle", "Albany", "Broome", "Bunbury"})
        SendDlgItemMessage(IDC_DEMO_TOWN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Runs DoDataExchange towards the controls, which also attaches m_log, m_list, m_tree and
    // m_tabs. The code that fills them must stay after it.
    CDialog::OnInitDialog();

    auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_DEMO_SPIN));
    // The same limits as the DDV_MinMaxInt check on the amount.
    spin->SetRange32(0, 100);
    spin->SetPos32(m_amount);

    m_log.AddLine(CXListBox::Black, CXListBox::White, "09:02  File 2026/0042 opened");
    m_log.AddLine(CXListBox::White, CXListBox::Green, "09:05  Trust receipt posted");
    m_log.AddLine(CXListBox::Black, CXListBox::Yellow, "09:11  Rates query sent");
    m_log.AddLine(CXListBox::White, CXListBox::Red, "09:20  Cheque not presented");

    auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_DEMO_PROGRESS));
    progress->SetRange32(0, 100);
    progress->SetPos(60);

    // Cuts the strip into images 16 pixels wide, with pure green as the transparent colour. The
    // tabs and the tree use indexes 0 to 2.
    m_images.Create(IDB_DEMO_STRIP, 16, 1, RGB(0, 255, 0));
    m_tabs.SetImageList(&m_images);
    m_tabs.InsertItem(0, "Files", 0);
    m_tabs.InsertItem(1, "Clients", 1);
    m_tabs.InsertItem(2, "Ledger", 2);

    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, "Ref", LVCFMT_LEFT, 60);
    m_list.InsertColumn(1, "Client", LVCFMT_LEFT, 140);
    m_list.InsertColumn(2, "Amount", LVCFMT_RIGHT, 90);
    struct Row {
        const char *ref, *client, *amount;
    };
    for (const Row& r : {Row{"2026/0042", "Citizen, Jane", "1,234.56"}, Row{"2026/0043", "Nguyen, Thi", "880.00"},
                         Row{"2026/0044", "O'Brien, Sean", "12,400.10"}}) {
        // Appends a row and keeps the index returned, which the other two columns need; column 0
        // is the item's own text.
        const int i = m_list.InsertItem(m_list.GetItemCount(), r.ref);
        m_list.SetItemText(i, 1, r.client);
        m_list.SetItemText(i, 2, r.amount);
    }
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    HTREEITEM file = m_tree.InsertItem("2026/0042 (Citizen-Nguyen)", 0, 0);
    m_tree.InsertItem("12 Marine Parade, Cottesloe", 1, 1, file);
    m_tree.InsertItem("Convey - A. Smith", 2, 2, file);
    HTREEITEM other = m_tree.InsertItem("2026/0043 (Nguyen-Brown)", 0, 0);
    m_tree.InsertItem("3 Hay Street, Perth", 1, 1, other);
    // Done after the child items are inserted, since an item without children has nothing to
    // expand.
    m_tree.Expand(file, TVE_EXPAND);
    m_tree.SelectItem(file);

    auto* rich = static_cast<CRichEditCtrl*>(GetDlgItem(IDC_DEMO_RICH));
    // A local is enough for the cookie, because StreamIn makes its calls to readString before it
    // returns.
    const char* pos = kRtf;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&pos), 0, readString};
    rich->StreamIn(SF_RTF, es);

    if (m_bitmap.LoadBitmaps(IDB_DEMO_OK)) m_bitmap.AutoLoad(IDC_DEMO_BITMAP, this);
    // TRUE leaves the initial focus to the dialog manager.
    return TRUE;
}

void CDemoDlg::OnChanged() {
    if (CWnd* apply = GetDlgItem(IDC_DEMO_APPLY)) apply->EnableWindow(TRUE);
}

void CDemoDlg::OnTabChange(NMHDR*, LRESULT* pResult) {
    // The notification arrives after the selection has changed, so GetCurSel already names the new
    // tab. The list belongs to the first tab only.
    m_list.ShowWindow(m_tabs.GetCurSel() == 0 ? SW_SHOW : SW_HIDE);
    *pResult = 0;
}

// The demo's dialog is the main window: closing it ends the program.
void CDemoDlg::OnOK() {
    // UpdateData returns FALSE when a field fails its check, and the dialog then stays open.
    if (UpdateData(TRUE)) DestroyWindow();
}
// Closes without UpdateData, so edits are dropped. The dialog is made with Create and is therefore
// modeless, which calls for DestroyWindow instead of EndDialog.
void CDemoDlg::OnCancel() { DestroyWindow(); }

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("mfcdemo") {}
    BOOL InitInstance() override {
        CString shot;
        // Stops one short of the end, so a file name always follows the option; if it is given
        // twice, the last one counts.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") shot = m_args[i + 1];
        if (!m_dlg.Create(IDD_DEMO)) {
            std::fprintf(stderr, "mfcdemo: the demo dialog could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        m_pMainWnd = &m_dlg;
        m_dlg.ShowWindow(SW_SHOW);
        if (!shot.IsEmpty()) {
            m_exit = m_dlg.SaveScreenshot(shot) ? 0 : 1;
            if (m_exit) std::fprintf(stderr, "mfcdemo: cannot write %s\n", shot.GetString());
            // FALSE skips the message loop, also after a successful screenshot; m_exit carries the
            // outcome to ExitInstance.
            return FALSE;
        }
        return TRUE;
    }
    // A failure recorded in InitInstance takes precedence over the base class's exit code.
    int ExitInstance() override { return m_exit ? m_exit : CWinApp::ExitInstance(); }

private:
    CDemoDlg m_dlg;
    int m_exit = 0;
};

// Must be a global object: its constructor registers the application that AfxWinMain later runs.
CDemoApp theApp;

int main(int argc, char** argv) {
    // Comes before AfxWinMain, so a nonzero result ends the program before InitInstance creates a
    // window.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "mfcdemo: no display. Run it with xvfb-run, or save the dialog with\n"
                                             "  mfcdemo --screenshot FILE.png\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
