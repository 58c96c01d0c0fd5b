// The toolkit's demo: a main window with a two-tab ribbon, quick-access bar, application
// button, status bar and a two-pane splitter; a report dialog with 1,000 rows; a property
// sheet with a list navigator. "--screenshot FOLDER" saves frame.png, report.png and
// sheet.png there and exits; otherwise the main window runs until closed.
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/frame.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/frame_wnd.h"
#include "platform/xtp/images.h"
#include "platform/xtp/ox_edit.h"
#include "platform/xtp/property_sheet.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/ribbon_bar.h"
#include "platform/xtp/status_bar.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>
#include <string>

namespace {

// Registers strings, icons, menus and dialog templates in memory and builds a ribbon window from
// them, which then either runs or is photographed. The command ids tie the parts together: the
// same id selects a string, an icon, a ribbon control, an accelerator and a message-map handler.
// main therefore calls registerResources before it creates the frame, whose OnCreate looks the
// menus and icons up by id. The frame's two flags are changed by commands or by main and reach the
// controls through the update handlers. settle lets that happen before each picture is taken.
enum : UINT {
    kMenu = 228,
    kTabHome = 32868, kTabStatements = 32882,
    kGroupFiles = 32866, kGroupDiaries = 32803, kGroupMail = 32800, kGroupStatements = 32963, kGroupTrust = 32993,
    kChangeFile = 32854, kNewFile = 32853, kFileAgenda = 32864, kDailyAgenda = 32855, kDiary = 32830,
    kBook = 32847, kLetters = 32865, kWordMenu = 32995, kSeller = 32959, kBuyer = 32954, kAgent = 32955,
    kLockTrust = 32984, kReports = 32919, kTaxCodes = 32952, kAbout = 57664, kHelpDesk = 32799, kExit = 32786,
    kStartWord = 33002, kProtect = 33000,
    kReportDialog = 120, kGrid = 2148, kPageOne = 9301, kPageTwo = 9302,
};

// In a two-part string the description stands before the line break and the short caption after
// it, with & marking the access key. The group names and kWordMenu have a single part, which
// serves for everything.
const mfc::StringTableRegistrar kStrings{
    {kTabHome, "Settlement Properties Details\n&Home"},
    {kTabStatements, "&Statements"},
    {kGroupFiles, "Manage Files"},
    {kGroupDiaries, "Diaries"},
    {kGroupMail, "Correspondence"},
    {kGroupStatements, "Statements"},
    {kGroupTrust, "View Trust"},
    {kChangeFile, "Open Existing File\n&Change File"},
    {kNewFile, "Create a new Property File\nCreate &New File"},
    {kFileAgenda, "Current File Agenda\n&File Agenda"},
    {kDailyAgenda, "Open Daily Agenda\nDail&y Agenda"},
    {kDiary, "View Users Diary\nDiary"},
    {kBook, "Settlement Book\nSettlement Boo&k"},
    {kLetters, "Generate Letter to Client\nLe&tters"},
    {kWordMenu, "Word Processing"},
    {kSeller, "Seller Statement\n&Seller"},
    {kBuyer, "Buyer Statement\n&Buyer"},
    {kAgent, "Buyers Agent Statement\nBuyers &Agent"},
    {kLockTrust, "Lock the Trust\nLock Trust"},
    {kReports, "Settlement Reports\n&Reports"},
    {kTaxCodes, "Tax Codes\nTax Codes"},
    {kAbout, "Display program information\nAbout"},
    {kHelpDesk, "Connect to Help Desk\nHelp Desk"},
    {kExit, "Exit Program\nExit"},
};

// The group ids, command lists and pixel sizes here are repeated in the strip calls of
// DemoFrame::OnCreate. Change both places together, or a button asks for icons that were
// registered differently.
void registerResources() {
    xtp::registerStandardBitmaps();
    xtp::registerIconStrip(kGroupFiles, {kChangeFile, kNewFile}, 32);
    xtp::registerIconStrip(kGroupDiaries, {kFileAgenda, kDailyAgenda, kDiary, kBook}, 32);
    xtp::registerIconStrip(kGroupMail, {kLetters, kWordMenu}, 32);
    xtp::registerIconStrip(kGroupStatements, {kSeller, kBuyer, kAgent}, 16);
    xtp::registerIconStrip(kGroupTrust, {kReports, kTaxCodes}, 32);
    // The items sit inside one popup because OnCreate takes GetSubMenu(0) of the loaded menu.
    // Without that outer level there would be no popup at position 0. The Word menu below is built
    // the same way.
    mfc::ui::registerMenu(kMenu, {{"&File", 0, MF_POPUP, {{"&Change File", kChangeFile, 0, {}}, {"", 0, MF_SEPARATOR, {}},
                                                          {"E&xit!", kExit, 0, {}}}}});
    mfc::ui::registerMenu(kWordMenu, {{"&Word Options", 0, MF_POPUP, {{"&Start Word", kStartWord, 0, {}},
                                                                      {"&Protect Documents", kProtect, 0, {}}}}});
    // The table shares the id of the menu, and OnCreate passes that id to SetAccelerators. Ctrl+R
    // sends kReports and Ctrl+O sends kChangeFile; accelerator entries hold 16-bit commands, and
    // both ids fit.
    mfc::ui::registerAccelerators(kMenu, {{FVIRTKEY | FCONTROL, 'R', static_cast<WORD>(kReports)},
                                          {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(kChangeFile)}});
}

// ---- Views --------------------------------------------------------------------------------

class SideView : public CView {
    // The splitter creates its views from RUNTIME_CLASS, so the class needs dynamic creation and a
    // default constructor.
    DECLARE_DYNCREATE(SideView)
public:
    void OnDraw(CDC* pDC) override {
        CRect r;
        GetClientRect(&r);
        // The whole client area is painted first and the text is then drawn transparently, so no
        // background boxes appear behind the letters.
        pDC->FillSolidRect(&r, RGB(255, 255, 255));
        pDC->SetBkMode(TRANSPARENT);
        // The title takes the 20 pixels from 8 to 28 and the body starts at 32, leaving a gap of
        // 4. Both right edges follow the pane's width, so the body wraps again when the splitter
        // is moved.
        CRect title(8, 8, r.right - 8, 28);
        pDC->DrawText("Current File Details", &title, DT_LEFT | DT_SINGLELINE);
        CRect body(8, 32, r.right - 8, r.bottom - 8);
        pDC->SetTextColor(RGB(60, 60, 60));
        pDC->DrawText("2024/123A\r\n12 Example Street\r\nSeller: J Smith\r\nBuyer: A Adams", &body, DT_LEFT | DT_WORDBREAK);
    }
};
IMPLEMENT_DYNCREATE(SideView, CView)

class MainView : public CView {
    DECLARE_DYNCREATE(MainView)
public:
    void OnDraw(CDC* pDC) override {
        CRect r;
        GetClientRect(&r);
        pDC->GradientFillRect(&r, RGB(236, 241, 247), RGB(214, 224, 238), TRUE);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(90, 105, 125));
        // DT_VCENTER has an effect only together with DT_SINGLELINE, so a text of several lines
        // would need another way of centring.
        pDC->DrawText("Main view", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};
IMPLEMENT_DYNCREATE(MainView, CView)

// ---- The report dialog ---------------------------------------------------------------------

const mfc::ui::DialogTemplateRegistrar kReportTemplate(
    mfc::ui::DialogBuilder(kReportDialog, "Print", 0, 0, 420, 263)
        .LText("Trust Account - Unpresented Cheques\nAs at 30/06/2024", 2627, 7, 1, 406, 20)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 24, 406, 214)
        .PushButton("&Save CSV", 1358, 7, 242, 50, 14)
        .PushButton("&Print", 2142, 91, 242, 50, 14)
        .PushButton("PDF/Email", 2079, 175, 242, 50, 14)
        .PushButton("Cancel", IDCANCEL, 363, 242, 50, 14));

// Used in two ways: OnReports runs it modally, and main creates it modeless for its picture. All
// the setup is in OnInitDialog, which both ways pass through, and not in the constructor, where
// the controls do not exist yet.
class ReportDialog : public CDialog {
public:
    ReportDialog() : CDialog(kReportDialog) {}
    CXTPReportControl m_grid;
    CXTPButton m_cancel;

protected:
    // Ties the members to the controls of the template by id. The base OnInitDialog triggers this,
    // so m_grid and m_cancel can be used only after that call.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, kGrid, m_grid);
        DDX_Control(pDX, IDCANCEL, m_cancel);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_cancel.SetBitmap(CSize(0, 0), 13, TRUE);
        // The first argument of a column is the index of the record item it displays. Records
        // below must add their items in this order: number, reference, drawer, amount, check box.
        m_grid.AddColumn(new CXTPReportColumn(0, "#", 40))->SetAlignment(xtpColumnTextRight);
        m_grid.AddColumn(new CXTPReportColumn(1, "Reference", 80));
        m_grid.AddColumn(new CXTPReportColumn(2, "Drawer", 150));
        // Kept in a variable because the column is needed again further down as the sort key.
        CXTPReportColumn* amount = m_grid.AddColumn(new CXTPReportColumn(3, "Amount", 80));
        amount->SetAlignment(xtpColumnTextRight);
        amount->SetHeaderAlignment(xtpColumnTextRight);
        m_grid.AddColumn(new CXTPReportColumn(4, "Presented", 60))->SetAlignment(xtpColumnTextCenter);
        const char* names[] = {"Smith & Co", "Adams Legal", "Jones Realty", "Baker Finance", "Nguyen Trust",
                               "Patel Homes", "Clarke Agency", "Rossi Settlements"};
        for (int i = 0; i < 1000; ++i) {
            // Records and items are created with new and handed over through AddItem and
            // AddRecord; nothing here deletes them.
            auto* r = new CXTPReportRecord;
            // The column shows 1 to 1000, while the item data keeps the zero-based i, which still
            // identifies the record after sorting.
            r->AddItem(new CXTPReportRecordItemNumber(i + 1))->SetItemData(static_cast<DWORD_PTR>(i));
            CString ref;
            // 37 shares no factor with 1000, so each number from 000 to 999 turns up once, in
            // scattered order. For i = 28, 1036 % 1000 is 36 and 28 % 26 is 2, giving "2024/036C".
            ref.Format("2024/%03d%c", (i * 37) % 1000, 'A' + i % 26);
            r->AddItem(new CXTPReportRecordItemText(ref));
            r->AddItem(new CXTPReportRecordItemText(names[i % 8]));
            // Spreads the amounts between -120.00 and 879.99. For i = 1 it is 7919 / 100 - 120 =
            // -40.81, which is drawn red; for i = 2 it is 38.38. The largest product, 999 * 7919,
            // fits easily in an int. The cast holds because the item is created as a number item
            // in this same expression.
            auto* money = static_cast<CXTPReportRecordItemNumber*>(
                r->AddItem(new CXTPReportRecordItemNumber(((i * 7919) % 100000) / 100.0 - 120.0, "%.2f")));
            if (money->GetValue() < 0) money->SetTextColor(RGB(192, 0, 0));
            // A plain item without text, so the cell holds just the check box. It is ticked for i
            // = 0, 3, 6 and so on, 334 records in all.
            CXTPReportRecordItem* check = r->AddItem(new CXTPReportRecordItem);
            check->HasCheckbox(TRUE);
            check->SetChecked(i % 3 == 0);
            // Greys 40 records, from i = 0 to i = 975. This has to follow the last AddItem, as the
            // loop colours only the items present at that point.
            if (i % 25 == 0) {
                for (int c = 0; c < r->GetItemCount(); ++c) r->GetItem(c)->SetBackgroundColor(RGB(192, 192, 192));
            }
            m_grid.AddRecord(r);
        }
        m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
        m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
        m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
        // FALSE sorts downwards, so the largest amount comes first. The order is set before
        // Populate, which builds the rows from it.
        m_grid.GetColumns()->GetSortOrder()->Add(amount, FALSE);
        m_grid.Populate();
        // Rows exist only after Populate. Indexes 2 and 4 are places in the sorted list, the third
        // and fifth largest amounts, and not the records with those values of i.
        m_grid.SetFocusedRow(m_grid.GetRows()->GetAt(2));
        m_grid.GetSelectedRows()->Add(m_grid.GetRows()->GetAt(4));
        return TRUE;
    }
};

// ---- A property sheet ------------------------------------------------------------------------

const mfc::ui::DialogTemplateRegistrar kPageOneTemplate(
    mfc::ui::DialogBuilder(kPageOne, "Sale Details", 0, 0, 240, 130)
        .LText("Sale Price", -1, 7, 9, 60, 8)
        .EditText(1001, 80, 7, 80, 14, ES_RIGHT)
        .LText("Start", -1, 7, 29, 60, 8)
        .EditText(1002, 80, 27, 40, 14)
        .LText("Read-only total", -1, 7, 49, 60, 8)
        .EditText(1003, 80, 47, 80, 14, ES_RIGHT | ES_READONLY));
const mfc::ui::DialogTemplateRegistrar kPageTwoTemplate(
    mfc::ui::DialogBuilder(kPageTwo, "Deposit", 0, 0, 240, 130).LText("Deposit", -1, 7, 9, 60, 8).EditText(1011, 80, 7, 80, 14, ES_RIGHT));

// Holds the edit controls as members, so page and controls live equally long. DoDataExchange
// attaches them by the ids used in the page's template.
class SalePage : public CXTPPropertyPage {
public:
    SalePage() : CXTPPropertyPage(kPageOne) {}
    COXNumericEdit m_price, m_total;
    // The mask is fixed before the control has a window. Text set later has to fit it, as "09:30"
    // does with two digits on each side of the colon.
    COXMaskedEdit m_start{"##:##"};

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 1001, m_price);
        DDX_Control(pDX, 1002, m_start);
        DDX_Control(pDX, 1003, m_total);
    }
    BOOL OnInitDialog() override {
        // The base call attaches the edit members, so the values can be set only after it. The
        // total's box is read-only, which stops typing but not SetValue.
        CXTPPropertyPage::OnInitDialog();
        m_price.SetValue(645000);
        m_start.SetWindowText("09:30");
        m_total.SetValue(-1234.5);
        return TRUE;
    }
};

// Needs nothing beyond its template; its edit box is not tied to a member and starts empty.
class DepositPage : public CXTPPropertyPage {
public:
    DepositPage() : CXTPPropertyPage(kPageTwo) {}
};

// ---- The frame ---------------------------------------------------------------------------------

class DemoFrame : public CXTPFrameWnd {
    DECLARE_DYNCREATE(DemoFrame)
public:
    // Read by OnUpdateReports. It starts FALSE, so Reports is greyed until OnLockTrust or main
    // changes it.
    BOOL m_allowReports = FALSE;
    BOOL m_locked = FALSE;
    // Null until OnCreate has added the ribbon; main uses it only after Create has succeeded.
    CXTPRibbonBar* m_ribbon = nullptr;

protected:
    CXTPStatusBar m_status;
    CSplitterWnd m_split;

    // Returning -1 at any step makes window creation fail, and main's Create then returns FALSE.
    // The order counts: the command bars must be initialised before GetCommandBars is used, and
    // the ribbon must exist before tabs and buttons are added.
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        if (CXTPFrameWnd::OnCreate(cs) == -1) return -1;
        // The separator comes first because MFC shows the frame's messages, such as main's
        // "Ready", in the first pane. The other three follow the Caps, Num and Scroll Lock keys.
        // The count passed below must match this array.
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!m_status.Create(this, 0x56008200, AFX_IDW_STATUS_BAR) || !m_status.SetIndicators(indicators, 4)) return -1;
        if (!InitCommandBars()) return -1;
        CXTPCommandBars* bars = GetCommandBars();
        bars->SetTheme(xtpThemeRibbon);
        const UINT toolbar[] = {kAbout, kHelpDesk, kDiary};
        // Small icons for the commands that also go on the quick-access bar. kDiary gets an icon
        // here at 16 pixels and another at 32 with its ribbon group, so each place has its own
        // size.
        bars->GetImageManager()->SetIcons(249, toolbar, 3, CSize(16, 16));
        // The cast is valid because Add is told to create exactly this class; a null result stays
        // null and is caught by the next line.
        m_ribbon = static_cast<CXTPRibbonBar*>(bars->Add("The Ribbon", xtpBarTop, RUNTIME_CLASS(CXTPRibbonBar)));
        if (!m_ribbon) return -1;

        CMenu menu;
        menu.LoadMenu(kMenu);
        CXTPControlPopup* file = m_ribbon->AddSystemButton();
        // The button has a command bar only once a menu has been given to it, so the icon size is
        // set afterwards.
        file->SetCommandBar(menu.GetSubMenu(0));
        file->GetCommandBar()->SetIconSize(CSize(32, 32));
        file->SetCaption("&Close");
        file->SetStyle(xtpButtonCaption);

        // Takes the count from the list itself, so the ids and their number cannot drift apart
        // when a command is added.
        auto strip = [&](UINT group, std::initializer_list<UINT> ids, int size) {
            std::vector<UINT> v(ids);
            bars->GetImageManager()->SetIcons(group, v.data(), static_cast<int>(v.size()), CSize(size, size));
        };
        CXTPRibbonTab* home = m_ribbon->AddTab(kTabHome);
        CXTPRibbonGroup* g = home->AddGroup(kGroupFiles);
        g->Add(xtpControlButton, kChangeFile)->SetStyle(xtpButtonIconAndCaptionBelow);
        g->Add(xtpControlButton, kNewFile)->SetStyle(xtpButtonIconAndCaptionBelow);
        strip(kGroupFiles, {kChangeFile, kNewFile}, 32);
        g = home->AddGroup(kGroupDiaries);
        for (UINT id : {kFileAgenda, kDailyAgenda, kDiary, kBook}) g->Add(xtpControlButton, id)->SetStyle(xtpButtonIconAndCaptionBelow);
        strip(kGroupDiaries, {kFileAgenda, kDailyAgenda, kDiary, kBook}, 32);
        g = home->AddGroup(kGroupMail);
        g->Add(xtpControlButton, kLetters)->SetStyle(xtpButtonIconAndCaptionBelow);
        CMenu word;
        word.LoadMenu(kWordMenu);
        // Add returns the general control type. Asking for xtpControlButtonPopup is what makes
        // this cast valid, so the two must be changed together.
        auto* popup = static_cast<CXTPControlPopup*>(g->Add(xtpControlButtonPopup, kWordMenu));
        popup->SetStyle(xtpButtonIconAndCaptionBelow);
        popup->SetCommandBar(word.GetSubMenu(0));
        strip(kGroupMail, {kLetters, kWordMenu}, 32);

        CXTPRibbonTab* statements = m_ribbon->AddTab(kTabStatements);
        g = statements->AddGroup(kGroupStatements);
        // These captions stand beside the icons, not below them, which goes with the 16-pixel
        // strip registered for this group.
        for (UINT id : {kSeller, kBuyer, kAgent}) g->Add(xtpControlButton, id)->SetStyle(xtpButtonIconAndCaption);
        strip(kGroupStatements, {kSeller, kBuyer, kAgent}, 16);
        g = statements->AddGroup(kGroupTrust);
        g->Add(xtpControlButton, kReports)->SetStyle(xtpButtonIconAndCaptionBelow);
        g->Add(xtpControlButton, kTaxCodes)->SetStyle(xtpButtonIconAndCaptionBelow);
        // The tick follows m_locked through OnUpdateLockTrust, so the box shows the frame's state
        // and needs no value of its own.
        g->Add(xtpControlCheckBox, kLockTrust);
        strip(kGroupTrust, {kReports, kTaxCodes}, 32);

        for (UINT id : {kAbout, kHelpDesk, kDiary}) m_ribbon->GetQuickAccessControls()->Add(xtpControlButton, id)->SetFlags(9);
        m_ribbon->EnableFrameTheme();

        CXTPToolTipContext* tips = bars->GetToolTipContext();
        tips->SetStyle(xtpToolTipOffice2007);
        tips->ShowTitleAndDescription(TRUE);
        tips->ShowImage(TRUE, 0);
        tips->SetMargin(CRect(2, 2, 2, 2));
        // Tip text wider than 180 pixels is wrapped, and the pointer has to rest for 900
        // milliseconds before a tip appears.
        tips->SetMaxTipWidth(180);
        tips->SetDelayTime(TTDT_INITIAL, 900);
        bars->GetShortcutManager()->SetAccelerators(kMenu);
        return 0;
    }
    // Called by the base class from within CXTPFrameWnd::OnCreate, so before the status bar and
    // the ribbon are made. Nothing here may use m_ribbon or m_status. Both panes of a static
    // splitter must be filled before it is displayed.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        if (!m_split.CreateStatic(this, 1, 2)) return FALSE;
        if (!m_split.CreateView(0, 0, RUNTIME_CLASS(SideView), CSize(260, 0), pContext)) return FALSE;
        // The width of 0 does not matter, since the last column takes whatever space the first one
        // leaves.
        if (!m_split.CreateView(0, 1, RUNTIME_CLASS(MainView), CSize(0, 0), pContext)) return FALSE;
        m_split.SetColumnInfo(0, 260, 0);
        return TRUE;
    }
    afx_msg void OnReports() {
        ReportDialog dlg;
        dlg.DoModal();
    }
    afx_msg void OnUpdateReports(CCmdUI* ui) { ui->Enable(m_allowReports); }
    // Reports are allowed exactly when the trust is not locked, once this has run. From the start,
    // with both flags FALSE, the first click locks and leaves Reports greyed; the second unlocks
    // and enables it.
    afx_msg void OnLockTrust() {
        m_locked = !m_locked;
        m_allowReports = !m_locked;
    }
    afx_msg void OnUpdateLockTrust(CCmdUI* ui) { ui->SetCheck(m_locked); }
    // MFC greys a command that has no handler, so this empty one keeps the demo's buttons enabled.
    afx_msg void OnNothing() {}
    // Posted rather than sent, so the command handler has returned before the window is destroyed.
    // Closing takes the same path as the close box.
    afx_msg void OnExit() { PostMessage(WM_CLOSE); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(DemoFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(DemoFrame, CXTPFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(kReports, OnReports)
    ON_UPDATE_COMMAND_UI(kReports, OnUpdateReports)
    ON_COMMAND(kLockTrust, OnLockTrust)
    ON_UPDATE_COMMAND_UI(kLockTrust, OnUpdateLockTrust)
    ON_COMMAND(kExit, OnExit)
    ON_COMMAND(kWordMenu, OnNothing)
    ON_COMMAND(kChangeFile, OnNothing)
    ON_COMMAND(kNewFile, OnNothing)
    ON_COMMAND(kFileAgenda, OnNothing)
    ON_COMMAND(kDailyAgenda, OnNothing)
    ON_COMMAND(kDiary, OnNothing)
    ON_COMMAND(kBook, OnNothing)
    ON_COMMAND(kLetters, OnNothing)
    ON_COMMAND(kSeller, OnNothing)
    ON_COMMAND(kBuyer, OnNothing)
    ON_COMMAND(kAbout, OnNothing)
    ON_COMMAND(kHelpDesk, OnNothing)
    ON_COMMAND(kStartWord, OnNothing)
END_MESSAGE_MAP()

void settle() {
    // One round is not enough: idle work runs the update handlers, which can cause repaints that
    // are delivered only in a later round.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        mfc::ui::runIdle();
    }
}

// Takes any window by reference, so the frame, the dialog and the sheet share it. Saved paths go
// to standard output and failures to standard error.
bool save(CWnd& w, const std::string& path) {
    if (!w.SaveScreenshot(path.c_str())) {
        std::fprintf(stderr, "cannot save %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    // The bound i + 1 < argc guarantees a following argument. "--screenshot" as the last word is
    // ignored and the demo runs normally; if it is given twice, the later folder wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--screenshot") folder = argv[i + 1];
    }
    // Qt reads this variable while QApplication is constructed, so it must be set before that. A
    // platform chosen by the user is kept.
    if (!folder.empty() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    CWinApp app("Norva Toolkit Demo");
    registerResources();

    QCursor::setPos(4000, 4000);  // no control under the pointer in the pictures
    auto* frame = new DemoFrame;  // the frame deletes itself with its window
    // Reaches OnCreateClient as pContext. It is left at its defaults because the view classes are
    // named there and the views have no document.
    CCreateContext context;
    if (!frame->Create(nullptr, "Norva Plus - Toolkit Demo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 640), nullptr,
                       nullptr, 0, &context)) {
        std::fprintf(stderr, "the main window could not be made\n");
        return 1;
    }
    // MFC ends the message loop when the main window closes, which is how Run returns.
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    frame->SetMessageText("Ready");
    settle();
    if (folder.empty()) return app.Run();

    bool ok = save(*frame, folder + "/frame.png");
    // Tabs count from 0, so this is Statements. The flag is set directly, without a command, and
    // settle then runs the update handler so that Reports is drawn enabled.
    frame->m_ribbon->SetCurSel(1);
    frame->m_allowReports = TRUE;
    settle();
    // save stands to the left of && so that it runs even after an earlier failure; once ok is
    // false it stays false.
    ok = save(*frame, folder + "/frame_statements.png") && ok;

    ReportDialog report;
    // Create returns at once, whereas DoModal would wait for a user. The rows are already in place
    // by then, as OnInitDialog runs inside the call.
    if (report.Create(kReportDialog, frame)) {
        settle();
        ok = save(report, folder + "/report.png") && ok;
        report.DestroyWindow();
    } else {
        ok = false;
    }

    // Declared before the sheet, so they are destroyed after it; the sheet keeps pointers to both
    // pages.
    SalePage sale;
    DepositPage deposit;
    CXTPPropertySheet sheet("Contract Details", frame);
    auto* list = new CXTPPropertyPageListNavigator;
    list->SetListStyle(xtpListBoxOffice2007);
    sheet.SetNavigator(list);
    sheet.AddPage(&sale);
    sheet.AddPage(&deposit);
    if (sheet.Create(frame)) {
        // The sheet's buttons exist only after Create, so their bitmaps are set here. Apply can be
        // left out of a sheet, as PSH_NOAPPLYNOW does, and is therefore looked up first.
        sheet.m_btnOk.SetBitmap(CSize(0, 0), 28, TRUE);
        sheet.m_btnCancel.SetBitmap(CSize(0, 0), 13, TRUE);
        if (sheet.GetDlgItem(ID_APPLY_NOW)) sheet.m_btnApply.SetBitmap(CSize(0, 0), 18, TRUE);
        settle();
        ok = save(sheet, folder + "/sheet.png") && ok;
        sheet.DestroyWindow();
    } else {
        ok = false;
    }
    // Deletes the frame object as well, so the pointer must not be used after this. The exit code
    // is 0 only if all four pictures were saved.
    frame->DestroyWindow();
    return ok ? 0 : 1;
}
