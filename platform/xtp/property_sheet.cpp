// Property sheets, pages and their navigators.
#include "platform/xtp/property_sheet.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/command_bars.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These distances are used twice: OnInitDialog adds them up to size the window, and pageRect and
// RecalcLayout take them off the client area again, so both sides must keep the same sum.
const int kMargin = 7;
const int kGap = 6;
const int kButtonWidth = 75;
const int kButtonHeight = 23;
const UINT kNavigatorId = 0x3FF0;

QFont dialogQFont() { return mfc::ui::fontFromLogFont(mfc::ui::defaultGuiLogFont()); }

// A page template's size in pixels, from the dialog font's base units.
CSize templatePixels(const mfc::ui::DialogTemplate& t) {
    // Dialog units are quarters of the base width and eighths of the base height. With base units
    // of 6 by 13, a 200 by 100 template becomes 300 by 163 pixels, as MulDiv rounds 162.5 up.
    const SIZE base = mfc::ui::dialogBaseUnits(mfc::ui::dialogFont());
    return CSize(MulDiv(t.cx, base.cx, 4), MulDiv(t.cy, base.cy, 8));
}

class NavigatorClass : public mfc::ui::WindowClass {
public:
    NavigatorClass() {
        // CXTPPropertyPageNavigator::Create asks for the class by this name, so the two strings
        // must stay equal.
        name = "XTPPageNavigator";
        style = CS_DBLCLKS;
    }
};

void registerNavigatorClass() {
    // The static's initializer runs on the first call only, so each navigator can call this before
    // it creates its window.
    static const bool done = [] {
        mfc::ui::registerWindowClass(std::make_unique<NavigatorClass>());
        return true;
    }();
    (void)done;
}

// Finds the sheet from the navigator's window at the moment it is needed. The result is null if
// the parent has no permanent CWnd or is not a property sheet, so callers must test it.
CXTPPropertySheet* sheetOf(HWND navigator) {
    const HWND parent = ::GetParent(navigator);
    return dynamic_cast<CXTPPropertySheet*>(CWnd::FromHandlePermanent(parent));
}

const char* const kOffice2007List = R"(
QListWidget { background: #f4f6f9; border: 1px solid #a7b4c6; outline: none; padding: 2px; }
QListWidget::item { padding: 5px 6px; color: #1e395b; border: 1px solid transparent; }
QListWidget::item:hover { background: #fdf3cf; border-color: #f0d685; }
QListWidget::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fde9a6, stop:1 #fbd36f);
                             color: #1b1b1b; border-color: #d9aa3b; }
)";

}  // namespace

// ---- Pages -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPPropertyPage, CDialog)

BEGIN_MESSAGE_MAP(CXTPPropertyPage, CDialog)
    ON_COMMAND(IDOK, OnPageEnter)
    ON_COMMAND(IDCANCEL, OnPageEscape)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CXTPPropertyPage::CXTPPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
    m_psp.pszTemplate = MAKEINTRESOURCE(nIDTemplate);
    if (nIDCaption) {
        CString s;
        // If the string is not found, the caption stays unset and GetCaption falls back to the
        // template's.
        if (s.LoadString(nIDCaption)) SetCaption(s);
    }
}

CXTPPropertyPage::CXTPPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CDialog(lpszTemplateName) {
    m_psp.pszTemplate = lpszTemplateName;
    if (nIDCaption) {
        CString s;
        if (s.LoadString(nIDCaption)) SetCaption(s);
    }
}

CXTPPropertyPage::~CXTPPropertyPage() {
    // The sheet holds plain pointers to its pages, so a page that dies first takes itself out of
    // the list. The sheet's destructor clears m_pSheet for the opposite order.
    if (m_pSheet) m_pSheet->RemovePage(this);
}

// The first source that applies wins: a title in m_psp with PSP_USETITLE set, then the text given
// to SetCaption, then the template's caption, then an empty string. A title in m_psp therefore
// hides later SetCaption calls.
CString CXTPPropertyPage::GetCaption() const {
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle) return m_psp.pszTitle;
    if (m_bCaptionSet) return m_strCaption;
    const mfc::ui::DialogTemplate* t = GetTemplate();
    return t ? t->caption : CString();
}

void CXTPPropertyPage::SetCaption(LPCTSTR lpszCaption) {
    m_strCaption = lpszCaption ? lpszCaption : "";
    // Null or empty text still counts as a caption that was set, so the template's caption is no
    // longer used.
    m_bCaptionSet = TRUE;
    if (m_pSheet && m_pSheet->m_pNavigator) m_pSheet->m_pNavigator->RefreshCaptions();
}

void CXTPPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    // The sheet looks at all its pages again, so clearing the flag here leaves Apply enabled while
    // another page is still modified.
    if (m_pSheet) m_pSheet->pageModified();
}

void CXTPPropertyPage::CancelToClose() {
    if (!m_pSheet || !m_pSheet->GetSafeHwnd()) return;
    // From now on OnCancel of the sheet runs OnOK, so a cancel that still arrives, for example
    // through OnPageEscape, no longer discards anything.
    m_pSheet->m_closeOnly = true;
    if (CWnd* ok = m_pSheet->GetDlgItem(IDOK)) ok->SetWindowText("Close");
    if (CWnd* cancel = m_pSheet->GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
}

// The first activation skips the transfer because CDialog::OnInitDialog has just filled the
// controls. createPage sets the flag again each time it makes the page's window. A derived page
// that returns FALSE keeps the sheet on the page it was on.
BOOL CXTPPropertyPage::OnSetActive() {
    // Coming back to a page shows its members again, as they may have changed meanwhile.
    if (!m_bFirstSetActive) return UpdateData(FALSE);
    m_bFirstSetActive = FALSE;
    return TRUE;
}

// Moves the controls' contents to the members and validates them. FALSE stops SetActivePage from
// leaving the page, and stops applyPages before any page has applied.
BOOL CXTPPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// Left empty so that CDialog::OnOK, which would end the page as a dialog of its own, does not run.
// Derived pages store their data here and are reached through OnApply.
void CXTPPropertyPage::OnOK() {}

// Only -1 has a meaning to the sheet, here and in OnWizardNext: it holds the wizard on this page.
// With any other value the sheet goes to the neighbouring page.
LRESULT CXTPPropertyPage::OnWizardBack() { return 0; }

LRESULT CXTPPropertyPage::OnWizardNext() { return 0; }

// FALSE keeps the wizard open, and is tested before any page applies.
BOOL CXTPPropertyPage::OnWizardFinish() { return TRUE; }

void CXTPPropertyPage::OnCancel() {}

// Passes on to OnOK, so a page that overrides only OnOK is served by both the OK and the Apply
// button. An override that returns FALSE makes applyPages stop and bring this page to the front.
BOOL CXTPPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CXTPPropertyPage::OnReset() { OnCancel(); }

// The sheet asks each created page before it resets the first one, so a FALSE here cancels the
// closing with nothing undone.
BOOL CXTPPropertyPage::OnQueryCancel() { return TRUE; }

// Enter in a page arrives as the page's own IDOK command. It is handed to the sheet, whose OnOK
// applies all pages, or presses Next or Finish in a wizard.
void CXTPPropertyPage::OnPageEnter() {
    if (m_pSheet && m_pSheet->GetSafeHwnd()) m_pSheet->SendMessage(WM_COMMAND, IDOK, 0);
}

void CXTPPropertyPage::OnPageEscape() {
    if (m_pSheet && m_pSheet->GetSafeHwnd()) m_pSheet->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// Ties a control's edges to the page size: each factor is the share of the page's growth that the
// edge follows, 0 for staying put and 1 for moving along fully. The page's window and the control
// must exist already, or the result is FALSE.
BOOL CXTPPropertyPage::SetResize(int nID, const XTP_RESIZEPOINT& rpTopLeft, const XTP_RESIZEPOINT& rpBottomRight) {
    CWnd* item = GetSafeHwnd() ? GetDlgItem(nID) : nullptr;
    if (!item) return FALSE;
    // The first anchor fixes the reference size for all of them. Taking a new one for a later
    // anchor would shift the controls recorded before it.
    if (m_anchors.empty()) {
        CRect client;
        GetClientRect(&client);
        m_startSize = client.Size();
    }
    CRect r;
    item->GetWindowRect(&r);
    ScreenToClient(&r);
    // The start is taken back to the start size, so anchors set after a resize still hold.
    CRect client;
    GetClientRect(&client);
    const int dx = client.Width() - m_startSize.cx, dy = client.Height() - m_startSize.cy;
    // With a start width of 200 and a width of 260 now, dx is 60: a left edge at 150 with factor 1
    // is stored as 90, and applyAnchors gives 90 + 60 = 150 again.
    r.left -= static_cast<LONG>(rpTopLeft.x * dx);
    r.top -= static_cast<LONG>(rpTopLeft.y * dy);
    r.right -= static_cast<LONG>(rpBottomRight.x * dx);
    r.bottom -= static_cast<LONG>(rpBottomRight.y * dy);
    // A control anchored twice gets two entries; applyAnchors goes through them in order, so the
    // later one decides.
    m_anchors.push_back({nID, rpTopLeft, rpBottomRight, r});
    return TRUE;
}

void CXTPPropertyPage::applyAnchors() {
    if (m_anchors.empty() || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // The offsets are measured from the recorded start and not from the last position, so the
    // fractions cut off by the casts do not add up over many resizes. With factor 0.5 and dx 61 an
    // edge moves by 30.
    const int dx = client.Width() - m_startSize.cx, dy = client.Height() - m_startSize.cy;
    for (const Anchor& a : m_anchors) {
        CWnd* item = GetDlgItem(a.id);
        if (!item) continue;
        CRect r(a.start.left + static_cast<LONG>(a.topLeft.x * dx), a.start.top + static_cast<LONG>(a.topLeft.y * dy),
                a.start.right + static_cast<LONG>(a.bottomRight.x * dx),
                a.start.bottom + static_cast<LONG>(a.bottomRight.y * dy));
        item->MoveWindow(&r, TRUE);
    }
}

void CXTPPropertyPage::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    applyAnchors();
}

// ---- Navigators ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPPropertyPageNavigator, CCmdTarget)
IMPLEMENT_DYNAMIC(CXTPPropertyPageTabNavigator, CXTPPropertyPageNavigator)
IMPLEMENT_DYNAMIC(CXTPPropertyPageListNavigator, CXTPPropertyPageNavigator)

CXTPPropertyPageNavigator::~CXTPPropertyPageNavigator() {
    if (m_wnd && m_wnd->GetSafeHwnd()) m_wnd->DestroyWindow();
}

// Makes the host window inside the sheet, then the Qt widget in it through the derived class's
// makeWidget, then fills it. The sheet's window must exist; OnInitDialog calls this before it
// measures the navigator.
BOOL CXTPPropertyPageNavigator::Create() {
    if (!m_pSheet || !m_pSheet->GetSafeHwnd()) return FALSE;
    registerNavigatorClass();
    m_wnd = std::make_unique<CWnd>();
    // The rectangle is only provisional; the sheet's RecalcLayout places the window through
    // Layout.
    if (!m_wnd->Create(_T("XTPPageNavigator"), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pSheet,
                       kNavigatorId))
        return FALSE;
    QWidget* host = mfc::ui::widgetOf(m_wnd->GetSafeHwnd());
    if (!host) return FALSE;
    // Constructed with the host as parent, the layout becomes the host's own. It must be there
    // before makeWidget, which adds its widget to host->layout().
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!makeWidget()) return FALSE;
    RefreshCaptions();
    OnPageChanged();
    return TRUE;
}

void CXTPPropertyPageNavigator::Layout(const CRect& rc) {
    if (m_wnd && m_wnd->GetSafeHwnd()) m_wnd->MoveWindow(&rc, TRUE);
}

void CXTPPropertyPageNavigator::RefreshCaptions() {
    QWidget* host = m_wnd && m_wnd->GetSafeHwnd() ? mfc::ui::widgetOf(m_wnd->GetSafeHwnd()) : nullptr;
    if (!host || !m_pSheet) return;
    // The type of the widget found decides the branch, so this base class serves both navigators
    // without knowing which one it is.
    if (auto* tabs = host->findChild<QTabBar*>()) {
        // A QTabBar makes the first tab added to it current and signals that. Without the blocker,
        // filling the bar would call SetActivePage.
        const QSignalBlocker block(tabs);
        while (tabs->count() > m_pSheet->GetPageCount()) tabs->removeTab(tabs->count() - 1);
        for (int i = 0; i < m_pSheet->GetPageCount(); ++i) {
            // The tab text keeps its & because Qt reads it as the mnemonic mark; a list row would
            // show the character, so the list gets the stripped caption.
            const QString caption = mfc::ui::toQ(m_pSheet->GetPage(i)->GetCaption());
            if (i < tabs->count()) tabs->setTabText(i, caption);
            else tabs->addTab(caption);
        }
    } else if (auto* list = host->findChild<QListWidget*>()) {
        const QSignalBlocker block(list);
        list->clear();
        for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
            list->addItem(mfc::ui::toQ(xtp::stripAccelerator(m_pSheet->GetPage(i)->GetCaption())));
    }
    // Clearing the list also lost its current row, so the active page is marked again.
    OnPageChanged();
}

void CXTPPropertyPageNavigator::OnPageChanged() {
    QWidget* host = m_wnd && m_wnd->GetSafeHwnd() ? mfc::ui::widgetOf(m_wnd->GetSafeHwnd()) : nullptr;
    if (!host || !m_pSheet) return;
    const int active = m_pSheet->GetActiveIndex();
    if (auto* tabs = host->findChild<QTabBar*>()) {
        // The sheet has already changed pages when this runs, so the mark must move without the
        // signal that would ask the sheet to change once more.
        const QSignalBlocker block(tabs);
        if (active >= 0 && active < tabs->count()) tabs->setCurrentIndex(active);
    } else if (auto* list = host->findChild<QListWidget*>()) {
        const QSignalBlocker block(list);
        if (active >= 0 && active < list->count()) list->setCurrentRow(active);
    }
}

// Works as a click would: the signal is not blocked here, and the connected handler runs
// SetActivePage before setCurrentIndex or setCurrentRow returns. The comparison at the end
// therefore tells whether the pages agreed to the change.
BOOL CXTPPropertyPageNavigator::SelectPage(int nPage) {
    QWidget* host = m_wnd && m_wnd->GetSafeHwnd() ? mfc::ui::widgetOf(m_wnd->GetSafeHwnd()) : nullptr;
    if (!host) return FALSE;
    if (auto* tabs = host->findChild<QTabBar*>()) {
        tabs->setCurrentIndex(nPage);
    } else if (auto* list = host->findChild<QListWidget*>()) {
        list->setCurrentRow(nPage);
    }
    return m_pSheet && m_pSheet->GetActiveIndex() == nPage;
}

CSize CXTPPropertyPageTabNavigator::GetNavigatorSize() const {
    const QFontMetrics fm(dialogQFont());
    // The width is 0 because the bar lies above the pages and RecalcLayout gives it their width;
    // only the height is used. A font 13 pixels high gives 25.
    return CSize(0, fm.height() + 12);
}

bool CXTPPropertyPageTabNavigator::makeWidget() {
    QWidget* host = mfc::ui::widgetOf(m_wnd->GetSafeHwnd());
    auto* tabs = new QTabBar(host);
    tabs->setDrawBase(true);
    tabs->setExpanding(false);
    host->layout()->addWidget(tabs);
    // The handler keeps the window handle instead of a sheet pointer and looks the sheet up at
    // each signal. With the bar as context object, the connection ends when the bar is destroyed.
    const HWND h = m_wnd->GetSafeHwnd();
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [h](int i) {
        if (CXTPPropertySheet* sheet = sheetOf(h)) {
            // The bar has already moved to the clicked tab. If a page refuses the change,
            // OnPageChanged puts the mark back on the page still shown.
            if (!sheet->SetActivePage(i) && sheet->GetNavigator()) sheet->GetNavigator()->OnPageChanged();
        }
    });
    return true;
}

CSize CXTPPropertyPageListNavigator::GetNavigatorSize() const {
    QWidget* host = m_wnd && m_wnd->GetSafeHwnd() ? mfc::ui::widgetOf(m_wnd->GetSafeHwnd()) : nullptr;
    QListWidget* list = host ? host->findChild<QListWidget*>() : nullptr;
    // The list's own font is measured if the list exists; this is why OnInitDialog creates the
    // navigator before asking for its size.
    const QFontMetrics fm(list ? list->font() : dialogQFont());
    // Room for a scroll bar is kept, so that a list taller than its screen still shows
    // every caption whole.
    const int bar = (list ? list->style() : QApplication::style())->pixelMetric(QStyle::PM_ScrollBarExtent);
    int w = 110;
    const int count = m_pSheet ? m_pSheet->GetPageCount() : 0;
    for (int i = 0; i < count; ++i)
        w = std::max(w, fm.horizontalAdvance(mfc::ui::toQ(xtp::stripAccelerator(m_pSheet->GetPage(i)->GetCaption()))) + 36);
    // The height that shows every entry: the rows as the list draws them, and its frame.
    const int row = list && list->count() > 0 ? list->sizeHintForRow(0) : fm.height() + 12;
    // The width stays between 110 and 260 before the scroll bar is added. A widest caption of 100
    // pixels gives 136, and 153 with a bar of 17; five rows of 25 give a height of 137.
    return CSize(std::min(w, 260) + bar, count * row + 12);
}

bool CXTPPropertyPageListNavigator::makeWidget() {
    QWidget* host = mfc::ui::widgetOf(m_wnd->GetSafeHwnd());
    auto* list = new QListWidget(host);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_style == xtpListBoxOffice2007) list->setStyleSheet(kOffice2007List);
    host->layout()->addWidget(list);
    const HWND h = m_wnd->GetSafeHwnd();
    QObject::connect(list, &QListWidget::currentRowChanged, list, [h](int i) {
        // Qt reports -1 when no row is current, and there is no page to change to then.
        if (CXTPPropertySheet* sheet = sheetOf(h); sheet && i >= 0) {
            if (!sheet->SetActivePage(i) && sheet->GetNavigator()) sheet->GetNavigator()->OnPageChanged();
        }
    });
    return true;
}

// ---- Sheets ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CXTPPropertySheet, CDialog)
    ON_BN_CLICKED(ID_APPLY_NOW, OnApplyButton)
    ON_BN_CLICKED(ID_WIZBACK, OnWizardBackButton)
    ON_BN_CLICKED(ID_WIZNEXT, OnWizardNextButton)
    ON_BN_CLICKED(ID_WIZFINISH, OnWizardFinishButton)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CXTPPropertySheet::CXTPPropertySheet() = default;

CXTPPropertySheet::CXTPPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    m_strCaption.LoadString(nIDCaption);
    m_pParentWnd = pParentWnd;
    // The pages are added later, so the number cannot be checked yet; OnInitDialog clamps it to
    // the pages there are.
    m_psh.nStartPage = iSelectPage;
}

CXTPPropertySheet::CXTPPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : "") {
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

CXTPPropertySheet::~CXTPPropertySheet() {
    // The window goes first, while the members that its message handlers use still exist. The
    // pages are not owned: they are only cut loose, so that their destructors do not call a sheet
    // that is gone.
    if (GetSafeHwnd()) DestroyWindow();
    for (CXTPPropertyPage* p : m_pages) p->m_pSheet = nullptr;
}

// Null and a page already in the list are ignored. On an open sheet this adds only the navigator's
// entry; the page's window is made by createPage when the page is first activated.
void CXTPPropertySheet::AddPage(CXTPPropertyPage* pPage) {
    if (!pPage || GetPageIndex(pPage) >= 0) return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    m_psh.nPages = static_cast<UINT>(m_pages.size());
    if (m_pNavigator) m_pNavigator->RefreshCaptions();
}

// A page that is not in the list gives index -1, which the other overload ignores.
void CXTPPropertySheet::RemovePage(CXTPPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CXTPPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CXTPPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    if (page->GetSafeHwnd()) page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    m_psh.nPages = static_cast<UINT>(m_pages.size());
    if (m_nActive == nPage) {
        // The index is cleared first, since it would now name the wrong page and SetActivePage
        // would ask that one to give up its entries. After removing the last of three pages,
        // min(2, 1) activates page 1; after removing page 0, the page that moved up to 0.
        m_nActive = -1;
        if (GetSafeHwnd() && !m_pages.empty()) SetActivePage(std::min(nPage, GetPageCount() - 1));
    } else if (m_nActive > nPage) {
        // The active page stays the same but has moved down one place: with page 2 active,
        // removing page 0 makes it page 1.
        --m_nActive;
    }
    if (m_pNavigator) m_pNavigator->RefreshCaptions();
}

CXTPPropertyPage* CXTPPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CXTPPropertySheet::GetPageIndex(CXTPPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CXTPPropertyPage* CXTPPropertySheet::GetActivePage() const {
    // m_nActive means something only while the window exists; before that the start page counts as
    // the active one.
    if (!GetSafeHwnd()) return GetPage(static_cast<int>(m_psh.nStartPage));
    return GetPage(m_nActive);
}

void CXTPPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
    m_strCaption = lpszText ? lpszText : "";
    // The flag is only ever added here, so a later call without it keeps the prefix.
    if (nStyle & PSH_PROPTITLE) m_psh.dwFlags |= PSH_PROPTITLE;
    if (GetSafeHwnd()) {
        // The prefix goes on a copy. m_strCaption stays bare, so OnInitDialog can pass it through
        // SetTitle again without getting the prefix twice.
        CString caption = m_strCaption;
        if (m_psh.dwFlags & PSH_PROPTITLE) caption = "Properties for " + caption;
        SetWindowText(caption);
    }
}

void CXTPPropertySheet::SetNavigator(CXTPPropertyPageNavigator* pNavigator) {
    // The sheet takes ownership and deletes the navigator it had. No window is made here;
    // OnInitDialog calls Create.
    m_pNavigator.reset(pNavigator);
    if (m_pNavigator) m_pNavigator->m_pSheet = this;
}

// A preset m_szPage wins if both its sides are positive. Otherwise width and height are the
// largest found, each on its own: pages of 300 by 150 and 200 by 250 give 300 by 250. Without a
// usable template the size is 300 by 200.
CSize CXTPPropertySheet::GetPageSize() const {
    if (m_szPage.cx > 0 && m_szPage.cy > 0) return m_szPage;
    CSize size(0, 0);
    for (CXTPPropertyPage* p : m_pages) {
        if (const mfc::ui::DialogTemplate* t = p->GetTemplate()) {
            const CSize s = templatePixels(*t);
            size.cx = std::max(size.cx, s.cx);
            size.cy = std::max(size.cy, s.cy);
        }
    }
    if (size.cx == 0) size = CSize(300, 200);
    return size;
}

// Builds the sheet's template in m_template, which belongs to the sheet and so outlives the call
// that creates the dialog. The sizes of window and buttons are placeholders that OnInitDialog and
// RecalcLayout replace.
const mfc::ui::DialogTemplate& CXTPPropertySheet::buildTemplate() {
    m_template = mfc::ui::DialogTemplate{};
    m_template.id = 0;
    m_template.caption = m_strCaption;
    m_template.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | (m_bResizable ? WS_THICKFRAME : 0);
    m_template.exStyle = WS_EX_CONTROLPARENT;
    m_template.cx = 200;
    m_template.cy = 100;
    auto button = [&](LPCTSTR text, int id, DWORD extra) {
        mfc::ui::DialogItemTemplate b;
        b.className = "Button";
        b.text = text;
        b.id = id;
        b.cx = 50;
        b.cy = 14;
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra;
        m_template.items.push_back(b);
    };
    // After RemoveButtons the sheet opens bare, and AddButton can fill it once the window exists.
    if (m_buttonsRemoved) return m_template;
    if (IsWizardMode()) {
        button(_T("< &Back"), ID_WIZBACK, BS_PUSHBUTTON);
        button(_T("&Next >"), ID_WIZNEXT, BS_DEFPUSHBUTTON);
        button(_T("&Finish"), ID_WIZFINISH, BS_PUSHBUTTON);
        button(_T("Cancel"), IDCANCEL, BS_PUSHBUTTON);
        return m_template;
    }
    button(_T("OK"), IDOK, BS_DEFPUSHBUTTON);
    button(_T("Cancel"), IDCANCEL, BS_PUSHBUTTON);
    // Apply starts disabled; updateApply enables it when a page reports a change.
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) button(_T("&Apply"), ID_APPLY_NOW, BS_PUSHBUTTON | WS_DISABLED);
    if (m_psh.dwFlags & PSH_HASHELP) button(_T("&Help"), IDHELP, BS_PUSHBUTTON);
    return m_template;
}

INT_PTR CXTPPropertySheet::DoModal() {
    // -1 tells a sheet without pages apart from one that the user closed.
    if (m_pages.empty()) return -1;
    // A sheet run again adds its own buttons again.
    m_addedButtons.clear();
    m_ownButtons.clear();
    InitModalIndirect(buildTemplate(), m_pParentWnd);
    const INT_PTR result = CDialog::DoModal();
    m_nActive = -1;
    return result;
}

BOOL CXTPPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    if (m_pages.empty() || GetSafeHwnd()) return FALSE;
    m_addedButtons.clear();
    m_ownButtons.clear();
    buildTemplate();
    // A modeless sheet shows at once unless the caller gives its own styles.
    m_template.style = dwStyle != static_cast<DWORD>(-1) ? dwStyle : (m_template.style | WS_VISIBLE);
    // Extended styles are added to the sheet's own, whereas a dwStyle that is given replaces the
    // whole style.
    m_template.exStyle |= dwExStyle;
    m_psh.dwFlags |= PSH_MODELESS;
    return CreateIndirect(m_template, pParentWnd ? pParentWnd : m_pParentWnd);
}

// Makes a page's window when it is first needed, so pages the user does not visit have none, and
// applying or cancelling passes over them. Returns true at once if the window exists.
bool CXTPPropertySheet::createPage(int index) {
    CXTPPropertyPage* page = GetPage(index);
    if (!page) return false;
    if (page->GetSafeHwnd()) return true;
    const mfc::ui::DialogTemplate* t = page->GetTemplate();
    if (!t) return false;
    mfc::ui::DialogTemplate child = *t;
    // Only the font and 3D-look flags of the template survive. Caption, popup and visible styles
    // fall away, so the page is a plain child that stays hidden until it is activated. DS_CONTROL
    // lets Tab move between the page's controls and the sheet's buttons.
    child.style = (t->style & (DS_SETFONT | DS_3DLOOK)) | WS_CHILD | DS_CONTROL;
    child.exStyle = (t->exStyle & ~WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
    page->m_pSheet = this;
    page->m_bFirstSetActive = TRUE;
    if (!page->CreateIndirect(child, this)) return false;
    const CRect r = pageRect();
    // Pages come first in the tab order, before the sheet's buttons.
    ::SetWindowPos(page->GetSafeHwnd(), HWND_TOP, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
    return true;
}

// The reverse of the sum in OnInitDialog. A 300 by 200 page with a tab bar 25 high gives a client
// area of 314 by 268; here the top is 7 + 25 = 32 and the bottom 268 - 7 - 23 - 6 = 232, which is
// 200 high again. The button row is kept free even without buttons.
CRect CXTPPropertySheet::pageRect() const {
    CRect client;
    GetClientRect(&client);
    CRect r(client.left + kMargin, client.top + kMargin, client.right - kMargin,
            client.bottom - kMargin - kButtonHeight - kGap);
    if (m_pNavigator) {
        const CSize nav = m_pNavigator->GetNavigatorSize();
        if (m_pNavigator->IsBeside()) {
            r.left += nav.cx + kGap;
        } else {
            r.top += nav.cy;
        }
    }
    return r;
}

BOOL CXTPPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    // Each button is looked up first because the template holds different ones by mode and flags.
    if (GetDlgItem(IDOK)) m_btnOk.SubclassDlgItem(IDOK, this);
    if (GetDlgItem(IDCANCEL)) m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    if (GetDlgItem(ID_APPLY_NOW)) m_btnApply.SubclassDlgItem(ID_APPLY_NOW, this);
    if (GetDlgItem(IDHELP)) m_btnHelp.SubclassDlgItem(IDHELP, this);
    SetTitle(m_strCaption);
    // A wizard's pages are chosen by its buttons alone.
    if (IsWizardMode()) m_pNavigator.reset();
    else if (!m_pNavigator) SetNavigator(new CXTPPropertyPageTabNavigator);

    // Size the window for the navigator, the largest page and the buttons; a list beside
    // the pages is made first, so that it is measured as it draws.
    if (m_pNavigator) m_pNavigator->Create();
    const CSize page = GetPageSize();
    const CSize nav = m_pNavigator ? m_pNavigator->GetNavigatorSize() : CSize(0, 0);
    const bool beside = m_pNavigator && m_pNavigator->IsBeside();
    const int cx = kMargin * 2 + (beside ? nav.cx + kGap : 0) + page.cx;
    const int cy = kMargin * 2 + (beside ? std::max<int>(nav.cy, page.cy) : nav.cy + page.cy) + kGap + kButtonHeight;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // SetWindowPos takes the outer size while cx and cy are client sizes, so the frame and caption
    // are measured and added.
    const int frameX = window.Width() - client.Width(), frameY = window.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, cx + frameX, cy + frameY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The opening size is also the smallest the user can drag the window to, which keeps the
    // largest page whole.
    m_minSize = CSize(cx + frameX, cy + frameY);

    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int start = std::clamp(static_cast<int>(m_psh.nStartPage), 0, std::max(GetPageCount() - 1, 0));
    m_nActive = -1;
    if (IsWizardMode()) showWizardButtons();
    if (createPage(start)) {
        CXTPPropertyPage* p = GetPage(start);
        m_nActive = start;
        // With no page before it to stay on, the first page shows whatever it answers.
        p->OnSetActive();
        p->ShowWindow(SW_SHOW);
    }
    RecalcLayout();
    if (m_pNavigator) m_pNavigator->OnPageChanged();
    updateApply();
    CenterWindow();
    return TRUE;
}

// Changes pages in an order that lets either side refuse: the old page gives up its entries, the
// new one is created if needed and agrees, and only then are the windows swapped. After a refusal
// the old page is still visible and active.
BOOL CXTPPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!GetSafeHwnd()) {
        // Before the window exists the call only chooses the page to open with.
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    CXTPPropertyPage* old = GetPage(m_nActive);
    if (old && old->GetSafeHwnd() && !old->OnKillActive()) return FALSE;
    if (!createPage(nPage)) return FALSE;
    CXTPPropertyPage* page = GetPage(nPage);
    if (!page->OnSetActive()) return FALSE;
    if (old && old->GetSafeHwnd()) old->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    const CRect r = pageRect();
    // RecalcLayout moves the active page alone, so a page that was hidden during a resize gets its
    // current place here.
    page->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOW);
    if (m_pNavigator) m_pNavigator->OnPageChanged();
    return TRUE;
}

void CXTPPropertySheet::RecalcLayout() {
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // Buttons along the bottom, right-aligned: the added ones in their order, then OK,
    // Cancel, Apply, Help.
    std::vector<int> row(m_addedButtons.begin(), m_addedButtons.end());
    // The row lists every button the mode could have; those that do not exist are skipped when
    // placing. A standard button added by AddButton keeps its place among the added ones and is
    // not listed twice.
    const std::vector<int> standard = IsWizardMode()
        ? std::vector<int>{ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL}
        : std::vector<int>{IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW), IDHELP};
    for (int id : standard)
        if (std::find(row.begin(), row.end(), id) == row.end()) row.push_back(id);
    int x = client.right - kMargin;
    const int y = client.bottom - kMargin - kButtonHeight;
    // Runs from the last button to the first, from the right edge inwards. In a client area 314
    // wide, Apply lands at 232, Cancel at 151 and OK at 70.
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
        CWnd* b = GetDlgItem(*it);
        // Hidden buttons, such as the one of Next and Finish not in use, take up no room. The
        // style bit is read because IsWindowVisible would be false for every button while the
        // sheet itself is still hidden.
        if (!b || !(b->GetStyle() & WS_VISIBLE)) continue;
        x -= kButtonWidth;
        b->MoveWindow(x, y, kButtonWidth, kButtonHeight, TRUE);
        x -= kGap;
    }
    const CRect page = pageRect();
    if (m_pNavigator) {
        const CSize nav = m_pNavigator->GetNavigatorSize();
        if (m_pNavigator->IsBeside()) {
            m_pNavigator->Layout(CRect(client.left + kMargin, page.top, client.left + kMargin + nav.cx, page.bottom));
        } else {
            m_pNavigator->Layout(CRect(page.left, client.top + kMargin, page.right, client.top + kMargin + nav.cy));
        }
    }
    if (CXTPPropertyPage* p = GetPage(m_nActive); p && p->GetSafeHwnd())
        p->SetWindowPos(nullptr, page.left, page.top, page.Width(), page.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CXTPPropertySheet::RemoveButtons() {
    // Remembered for buildTemplate, so the call also works before the sheet opens.
    m_buttonsRemoved = true;
    if (!GetSafeHwnd()) return;
    for (CXTPButton* b : {&m_btnOk, &m_btnCancel, &m_btnApply, &m_btnHelp}) {
        if (!b->GetSafeHwnd()) continue;
        // The id is read first, as it cannot be asked of a destroyed window. Dropping it from
        // m_addedButtons lets AddButton bring the button back in a new place.
        const UINT id = static_cast<UINT>(b->GetDlgCtrlID());
        b->DestroyWindow();
        m_addedButtons.erase(std::remove(m_addedButtons.begin(), m_addedButtons.end(), id), m_addedButtons.end());
    }
    RecalcLayout();
}

// Works only on an open sheet and only for an id not in use; otherwise it returns null. A pointer
// to a button with an id of the caller's own is valid until the sheet is run or created again,
// which clears m_ownButtons.
CXTPButton* CXTPPropertySheet::AddButton(UINT nID, LPCTSTR lpszCaption) {
    if (!GetSafeHwnd() || GetDlgItem(static_cast<int>(nID))) return nullptr;
    CXTPButton* button = nullptr;
    switch (nID) {
        case IDOK: button = &m_btnOk; break;
        case IDCANCEL: button = &m_btnCancel; break;
        case ID_APPLY_NOW: button = &m_btnApply; break;
        case IDHELP: button = &m_btnHelp; break;
        default:
            // Each button is allocated on its own, so pointers already handed out stay good when
            // the vector grows.
            m_ownButtons.push_back(std::make_unique<CXTPButton>());
            button = m_ownButtons.back().get();
    }
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (nID == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (!button->Create(lpszCaption, style, CRect(0, 0, kButtonWidth, kButtonHeight), this, nID)) return nullptr;
    button->SetFont(GetFont());
    m_addedButtons.push_back(nID);
    RecalcLayout();
    return button;
}

void CXTPPropertySheet::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CXTPPropertySheet::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    // Windows asks for the limits during creation too, before OnInitDialog has worked out the
    // size; the defaults are left alone until then.
    if (m_minSize.cx > 0) {
        lpMMI->ptMinTrackSize.x = m_minSize.cx;
        lpMMI->ptMinTrackSize.y = m_minSize.cy;
    }
}

// Sends the command a click would send, so the same handlers run. TRUE means that the command was
// sent, not that the pages accepted it. Finish on a sheet that is not a wizard counts as OK.
BOOL CXTPPropertySheet::PressButton(int nButton) {
    if (!GetSafeHwnd()) return FALSE;
    switch (nButton) {
        case PSBTN_BACK:
        case PSBTN_NEXT:
            if (!IsWizardMode()) return FALSE;
            SendMessage(WM_COMMAND, MAKEWPARAM(nButton == PSBTN_BACK ? ID_WIZBACK : ID_WIZNEXT, BN_CLICKED), 0);
            return TRUE;
        case PSBTN_FINISH:
            if (IsWizardMode()) {
                SendMessage(WM_COMMAND, MAKEWPARAM(ID_WIZFINISH, BN_CLICKED), 0);
                return TRUE;
            }
            [[fallthrough]];
        case PSBTN_OK: SendMessage(WM_COMMAND, IDOK, 0); return TRUE;
        case PSBTN_CANCEL: SendMessage(WM_COMMAND, IDCANCEL, 0); return TRUE;
        case PSBTN_APPLYNOW:
            if (!GetDlgItem(ID_APPLY_NOW)) return FALSE;
            SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
            return TRUE;
        case PSBTN_HELP: SendMessage(WM_COMMAND, IDHELP, 0); return TRUE;
        default: return FALSE;
    }
}

bool CXTPPropertySheet::applyPages() {
    // The page in front gives up its entries first; then every page that was shown applies.
    CXTPPropertyPage* active = GetPage(m_nActive);
    if (active && active->GetSafeHwnd() && !active->OnKillActive()) return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CXTPPropertyPage* p = GetPage(i);
        if (!p->GetSafeHwnd()) continue;
        // Pages before this one have already applied and stay so; the refusing page is brought to
        // the front for the user to correct.
        if (!p->OnApply()) {
            SetActivePage(i);
            return false;
        }
        // Set directly and not through SetModified, so the Apply button is not updated here;
        // OnApplyNow does that once all pages have applied.
        p->m_bModified = FALSE;
    }
    return true;
}

void CXTPPropertySheet::OnOK() {
    if (IsWizardMode()) {
        // Enter: the button in front of the user.
        if (CWnd* finish = GetDlgItem(ID_WIZFINISH); finish && finish->IsWindowVisible()) {
            if (finish->IsWindowEnabled()) OnWizardFinishButton();
        } else if (CWnd* next = GetDlgItem(ID_WIZNEXT); next && next->IsWindowEnabled()) {
            OnWizardNextButton();
        }
        return;
    }
    if (applyPages()) EndDialog(IDOK);
}

// Must come before DoModal or Create, because buildTemplate picks the buttons by this flag.
void CXTPPropertySheet::SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }

void CXTPPropertySheet::SetWizardButtons(DWORD dwFlags) {
    // Stored even without a window; OnInitDialog shows the stored state when the sheet opens.
    m_wizardButtons = dwFlags;
    showWizardButtons();
}

void CXTPPropertySheet::showWizardButtons() {
    if (!GetSafeHwnd() || !IsWizardMode()) return;
    // Either Finish flag swaps Next for Finish. PSWIZB_BACK with PSWIZB_DISABLEDFINISH gives an
    // enabled Back, no Next and a greyed Finish.
    const bool finish = (m_wizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (CWnd* back = GetDlgItem(ID_WIZBACK)) back->EnableWindow((m_wizardButtons & PSWIZB_BACK) != 0);
    if (CWnd* next = GetDlgItem(ID_WIZNEXT)) {
        next->ShowWindow(finish ? SW_HIDE : SW_SHOW);
        next->EnableWindow((m_wizardButtons & PSWIZB_NEXT) != 0);
    }
    if (CWnd* end = GetDlgItem(ID_WIZFINISH)) {
        end->ShowWindow(finish ? SW_SHOW : SW_HIDE);
        end->EnableWindow((m_wizardButtons & PSWIZB_FINISH) != 0);
    }
    // The default button follows the swap, so that it is not left on a hidden one; the new layout
    // then closes the gap.
    SetDefID(finish ? ID_WIZFINISH : ID_WIZNEXT);
    RecalcLayout();
}

void CXTPPropertySheet::OnWizardBackButton() {
    CXTPPropertyPage* page = GetPage(m_nActive);
    // The page is asked before the change, and SetActivePage can still refuse it when the page's
    // entries fail validation. On the first page nothing is asked.
    if (!page || m_nActive == 0 || page->OnWizardBack() == -1) return;
    SetActivePage(m_nActive - 1);
}

void CXTPPropertySheet::OnWizardNextButton() {
    CXTPPropertyPage* page = GetPage(m_nActive);
    // On the last page the button does nothing, and OnWizardNext is not called.
    if (!page || m_nActive + 1 >= GetPageCount() || page->OnWizardNext() == -1) return;
    SetActivePage(m_nActive + 1);
}

void CXTPPropertySheet::OnWizardFinishButton() {
    CXTPPropertyPage* page = GetPage(m_nActive);
    // This runs before applyPages makes the page give up its entries, so an OnWizardFinish that
    // reads the page's members must call UpdateData itself.
    if (page && !page->OnWizardFinish()) return;
    // A finished wizard ends with ID_WIZFINISH and not IDOK, which callers of DoModal must compare
    // with.
    if (applyPages()) EndDialog(ID_WIZFINISH);
}

void CXTPPropertySheet::OnCancel() {
    if (m_closeOnly) {
        OnOK();
        return;
    }
    // All created pages are asked before the first is reset, so one that objects leaves the others
    // untouched.
    for (CXTPPropertyPage* p : m_pages) {
        if (p->GetSafeHwnd() && !p->OnQueryCancel()) return;
    }
    for (CXTPPropertyPage* p : m_pages) {
        if (p->GetSafeHwnd()) p->OnReset();
    }
    EndDialog(IDCANCEL);
}

void CXTPPropertySheet::OnApplyButton() { OnApplyNow(); }

void CXTPPropertySheet::OnApplyNow() {
    // If a page refuses, the button keeps its state and can be pressed again.
    if (applyPages()) updateApply();
}

void CXTPPropertySheet::pageModified() { updateApply(); }

void CXTPPropertySheet::updateApply() {
    if (!GetSafeHwnd()) return;
    CWnd* apply = GetDlgItem(ID_APPLY_NOW);
    // A wizard and a sheet with PSH_NOAPPLYNOW have no such button by default, so there is nothing
    // to update.
    if (!apply) return;
    const bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CXTPPropertyPage* p) { return p->IsModified(); });
    apply->EnableWindow(any);
}
