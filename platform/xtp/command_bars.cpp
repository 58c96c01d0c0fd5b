// Controls, bars and the services of a frame's command bars.
#include "platform/xtp/command_bars.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/mfc/ui/win_api.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/docking.h"
#include "platform/xtp/images.h"

#include <algorithm>
#include <cmath>

namespace xtp {

// The text before the first line break is the description and the text after it the caption: "Save
// the file\nSave\n&Save" gives "Save the file" and "Save". A string without a line break is all
// caption, and the description is emptied.
void splitCommandString(const CString& s, CString& description, CString& caption) {
    const int nl = s.Find('\n');
    if (nl < 0) {
        description.Empty();
        caption = s;
        return;
    }
    description = s.Left(nl);
    caption = s.Mid(nl + 1);
    // A third part (the menu text of some strings) is not the caption.
    const int second = caption.Find('\n');
    if (second >= 0) caption = caption.Left(second);
}

// Takes the bar's strip off the edge it is aligned to and shrinks the caller's rectangle by it, so
// the next bar asked gets what remains. With 800 by 600 left and a top bar 26 high, the bar gets
// rows 0 to 26, the rectangle's top moves to 26 and sizeTotal.cy grows by 26. A hidden bar, or one
// without a window, takes nothing.
LRESULT placeBar(CControlBar* bar, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!layout || !bar->GetSafeHwnd() || !(bar->GetStyle() & WS_VISIBLE)) return 0;
    const DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
    // A bar with no alignment bits counts as horizontal here and falls to the last branch below,
    // which places it at the top.
    const bool horz = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 || align == 0;
    const CSize size = bar->CalcFixedLayout(layout->bStretch, horz);
    CRect r(layout->rect);
    // Despite its name this is the space left over: a reference into the caller's structure, while
    // r is a copy that becomes the bar's own place.
    CRect& left = *reinterpret_cast<CRect*>(&layout->rect);
    if (align & CBRS_ALIGN_BOTTOM) {
        // The clamp cuts a bar thicker than the remaining space down to that space, so the
        // rectangle handed on cannot turn inside out. The other three edges do the same.
        r.top = std::max<LONG>(r.top, r.bottom - size.cy);
        left.bottom = r.top;
    } else if (align & CBRS_ALIGN_LEFT) {
        r.right = std::min<LONG>(r.right, r.left + size.cx);
        left.left = r.right;
    } else if (align & CBRS_ALIGN_RIGHT) {
        r.left = std::max<LONG>(r.left, r.right - size.cx);
        left.right = r.left;
    } else {
        r.bottom = std::min<LONG>(r.bottom, r.top + size.cy);
        left.top = r.bottom;
    }
    if (horz) layout->sizeTotal.cy += r.Height();
    else layout->sizeTotal.cx += r.Width();
    // Without hDWP the caller is only measuring: the space has been taken from the rectangle, but
    // the window stays where it is.
    if (layout->hDWP) bar->MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    return 0;
}

// Loads the command's string on each call and keeps nothing. An id of 0 or less loads no string,
// so both parts come back empty.
CString commandStringPart(int id, bool caption) {
    CString s, description, text;
    if (id > 0) s.LoadString(static_cast<UINT>(id));
    splitCommandString(s, description, text);
    return caption ? text : description;
}

// Gives a caption as it reads on screen: "&Save && Close" becomes "Save & Close". A single
// ampersand marks the access key and is dropped, also at the end of the text.
CString stripAccelerator(const CString& caption) {
    std::string out;
    const std::string& s = caption.str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                // Steps over the second ampersand of the pair, which would otherwise be read as
                // the marker of the next letter.
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return CString(std::move(out));
}

// Unlike stripAccelerator this leaves a single ampersand alone, as a description has no access
// key: "R&D" stays as it is and "A && B" becomes "A & B".
CString promptText(const CString& text) {
    CString shown = text;
    shown.Replace("&&", "&");
    return shown;
}

namespace {

// Sets a control's state from the update handlers.
class ControlCmdUI : public CCmdUI {
public:
    // Lives for one DoUpdate call in CXTPControl::UpdateState; the control is borrowed and must
    // outlast it.
    explicit ControlCmdUI(CXTPControl* c) : m_control(c) {}
    void Enable(BOOL bOn) override {
        m_control->SetEnabled(bOn);
        // In MFC, DoUpdate looks at this mark after the update handler has run: if it is unset,
        // the command is enabled or disabled by whether a command handler exists. Without it that
        // default would overrule the handler's answer.
        m_bEnableChanged = TRUE;
    }
    // A control knows just on and off, so the third state of a check box (2) shows as checked.
    void SetCheck(int nCheck) override { m_control->SetChecked(nCheck != 0); }
    void SetRadio(BOOL bOn) override { m_control->SetChecked(bOn); }
    void SetText(LPCTSTR lpszText) override { m_control->SetCaption(lpszText); }

private:
    CXTPControl* m_control;
};

// The state the update handlers give a command, without any control.
class ProbeCmdUI : public CCmdUI {
public:
    // Starts as TRUE, so a command counts as enabled until a handler, or DoUpdate for lack of one,
    // calls Enable(FALSE).
    BOOL enabled = TRUE;
    void Enable(BOOL bOn) override {
        enabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // An update handler may set the mark or the text as well as the enabled state. The probe has
    // nothing to show them on, so these calls are swallowed.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

class CommandBarClass : public mfc::ui::WindowClass {
public:
    CommandBarClass() {
        // Must stay the same as the class name that CXTPCommandBar::CreateBar passes to
        // CWnd::Create, or no bar window can be made.
        name = "XTPCommandBar";
        // Windows sends double-click messages just to windows whose class has this style.
        style = CS_DBLCLKS;
        background = GetSysColorBrush(COLOR_BTNFACE);
    }
};

void registerBarClass() {
    // The initialiser of a local static runs once, so the class is registered with the first bar
    // and later calls do nothing.
    static const bool done = [] {
        mfc::ui::registerWindowClass(std::make_unique<CommandBarClass>());
        return true;
    }();
    (void)done;
}

// One theme for the whole program, shared by all frames. Keeping it in a function makes it ready
// at first use, whatever the order in which other statics are set up.
XTPPaintTheme& currentTheme() {
    static XTPPaintTheme t = xtpThemeOffice2000;
    return t;
}

}  // namespace
}  // namespace xtp

// ---- Controls --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CXTPControl, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPControlButton, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPControlCheckBox, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPControlPopup, CXTPControl)
IMPLEMENT_DYNAMIC(CXTPControls, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPCommandBar, CControlBar)
IMPLEMENT_DYNCREATE(CXTPPopupBar, CXTPCommandBar)
IMPLEMENT_DYNCREATE(CXTPToolBar, CXTPCommandBar)
IMPLEMENT_DYNCREATE(CXTPMenuBar, CXTPToolBar)
IMPLEMENT_DYNAMIC(CXTPCommandBars, CCmdTarget)

CXTPControl::CXTPControl() = default;
CXTPControl::~CXTPControl() = default;

// Every setter that alters what is shown ends here; the notice goes through the control list to
// the bar. A control not yet added to a list has no one to tell, so it can be set up silently
// beforehand.
void CXTPControl::changed() {
    if (m_pControls) m_pControls->controlChanged(this);
}

void CXTPControl::SetID(int nId) {
    m_nId = nId;
    changed();
}

// Until SetCaption is called the caption comes from the command's string, so changing the id
// changes the caption too.
CString CXTPControl::GetCaption() const { return m_bCaptionSet ? m_strCaption : xtp::commandStringPart(m_nId, true); }

void CXTPControl::SetCaption(LPCTSTR lpszCaption) {
    const CString c(lpszCaption ? lpszCaption : "");
    // Update handlers may set the same text again and again, and this spares the bar a change
    // notice each time. The flag is tested as well, because an empty caption set for the first
    // time equals the empty member but must still replace the command's string.
    if (m_bCaptionSet && c == m_strCaption) return;
    m_strCaption = c;
    m_bCaptionSet = TRUE;
    changed();
}

// Works as GetCaption does, with the first part of the command's string. An empty text that was
// set counts as set and hides that string.
CString CXTPControl::GetDescription() const {
    return m_bDescriptionSet ? m_strDescription : xtp::commandStringPart(m_nId, false);
}

void CXTPControl::SetDescription(LPCTSTR lpszDescription) {
    m_strDescription = lpszDescription ? lpszDescription : "";
    m_bDescriptionSet = TRUE;
    changed();
}

// An empty tooltip means none was set, so SetTooltip with null or "" brings back the caption
// without its access key mark.
CString CXTPControl::GetTooltip() const {
    return m_strTooltip.IsEmpty() ? xtp::stripAccelerator(GetCaption()) : m_strTooltip;
}

void CXTPControl::SetTooltip(LPCTSTR lpszTooltip) {
    m_strTooltip = lpszTooltip ? lpszTooltip : "";
    changed();
}

// Looked up in the frame's accelerator table on each call, so it follows a newly loaded table.
// Empty when the control is on no bar, has no positive id or has no shortcut.
CString CXTPControl::GetShortcutText() const {
    CString s;
    CXTPCommandBars* bars = GetCommandBars();
    if (bars && m_nId > 0) bars->GetShortcutManager()->FindDefaultAccelerator(m_nId, s);
    return s;
}

void CXTPControl::SetStyle(XTPButtonStyle style) {
    m_style = style;
    changed();
}

void CXTPControl::SetIconId(int nId) {
    m_nIconId = nId;
    changed();
}

void CXTPControl::SetEnabled(BOOL bEnabled) {
    // Callers may pass any non-zero value for true; without this step a 4 would differ from the
    // stored TRUE and count as a change. SetChecked does the same.
    bEnabled = bEnabled ? TRUE : FALSE;
    if (m_bEnabled == bEnabled) return;
    m_bEnabled = bEnabled;
    changed();
}

void CXTPControl::SetChecked(BOOL bChecked) {
    bChecked = bChecked ? TRUE : FALSE;
    if (m_bChecked == bChecked) return;
    m_bChecked = bChecked;
    changed();
}

void CXTPControl::SetVisible(BOOL bVisible) {
    m_bVisible = bVisible;
    changed();
}

CXTPCommandBar* CXTPControl::GetParent() const { return m_pControls ? m_pControls->GetParent() : nullptr; }

// A popup bar built from a menu has no command bars of its own, so the search climbs to the
// control that opens the popup and asks again there. For an item two menus deep it climbs twice,
// until it reaches a bar that knows its command bars or runs out of parents.
CXTPCommandBars* CXTPControl::GetCommandBars() const {
    CXTPCommandBar* bar = GetParent();
    if (!bar) return nullptr;
    if (bar->GetCommandBars()) return bar->GetCommandBars();
    if (auto* popup = dynamic_cast<CXTPPopupBar*>(bar); popup && popup->GetControlPopup())
        return popup->GetControlPopup()->GetCommandBars();
    return nullptr;
}

void CXTPControl::UpdateState(CCmdTarget* pTarget, BOOL bDisableIfNoHandler) {
    // Controls without a positive id, such as the popups LoadMenu makes, and those flagged for
    // manual update keep the state they have.
    if (!pTarget || m_nId <= 0 || (m_dwFlags & xtpFlagManualUpdate)) return;
    xtp::ControlCmdUI ui(this);
    ui.m_nID = static_cast<UINT>(m_nId);
    ui.DoUpdate(pTarget, bDisableIfNoHandler);
}

// TRUE means that the command was sent or posted, not that a handler carried it out. A control
// that belongs to no command bars sends to the program's main window.
BOOL CXTPControl::Execute(BOOL bSend) {
    if (m_nId <= 0) return FALSE;
    CXTPCommandBars* bars = GetCommandBars();
    CWnd* site = bars ? static_cast<CWnd*>(bars->GetSite()) : AfxGetMainWnd();
    if (!site || !site->GetSafeHwnd()) return FALSE;
    // The state may have changed since the last idle update.
    UpdateState(site, TRUE);
    if (!m_bEnabled) return FALSE;
    // A WM_COMMAND holds 16 bits of the id, so an id of 70000 would arrive as 4464. The zero in
    // the high word marks the command as coming from a menu; TranslateAccelerator puts 1 there for
    // a key.
    const WPARAM w = MAKEWPARAM(static_cast<WORD>(m_nId), 0);
    if (bSend) {
        // The handler has finished by the time this returns and may have rebuilt the bar,
        // destroying this control. No member may therefore be used after this line.
        site->SendMessage(WM_COMMAND, w, 0);
    } else {
        site->PostMessage(WM_COMMAND, w, 0);
    }
    return TRUE;
}

CXTPControlPopup::CXTPControlPopup() { m_type = xtpControlPopup; }
CXTPControlPopup::~CXTPControlPopup() = default;

// One class serves the plain popup, the button popup and the split button popup; the type kept
// here tells them apart. The caller owns the result until it is added to a list.
CXTPControlPopup* CXTPControlPopup::CreateControlPopup(XTPControlType type) {
    auto* p = new CXTPControlPopup;
    p->m_type = type;
    return p;
}

// Builds the new bar aside and swaps it in once it is loaded, so a null or empty menu handle
// returns FALSE and leaves the present popup in place. LoadMenu calls this for each submenu, which
// is how a whole menu tree is built.
BOOL CXTPControlPopup::SetCommandBar(CMenu* pMenu) {
    auto bar = std::make_unique<CXTPPopupBar>();
    // The link back to this control is what lets the bar's items find the command bars, since the
    // bar itself is given none.
    bar->m_pControlPopup = this;
    bar->SetIconSize(CSize(16, 16));
    if (!bar->LoadMenu(pMenu)) return FALSE;
    m_pCommandBar = std::move(bar);
    changed();
    return TRUE;
}

// Takes ownership of the bar and destroys the one held before; null leaves the control without a
// popup.
void CXTPControlPopup::SetCommandBar(CXTPPopupBar* pPopupBar) {
    m_pCommandBar.reset(pPopupBar);
    if (m_pCommandBar) m_pCommandBar->m_pControlPopup = this;
    changed();
}

CXTPControls::CXTPControls(CXTPCommandBar* pParent) : m_pParent(pParent) {}
CXTPControls::~CXTPControls() = default;

CXTPControl* CXTPControls::Add(XTPControlType controlType, int nId, LPCTSTR lpszParameter, int nBefore,
                              BOOL bTemporary) {
    CXTPControl* c = nullptr;
    switch (controlType) {
        case xtpControlButton: c = new CXTPControlButton; break;
        case xtpControlCheckBox: c = new CXTPControlCheckBox; break;
        case xtpControlPopup:
        case xtpControlButtonPopup:
        case xtpControlSplitButtonPopup: c = CXTPControlPopup::CreateControlPopup(controlType); break;
        default:
            // Types without a class of their own become a plain control that just remembers its
            // type.
            c = new CXTPControl;
            c->m_type = controlType;
            break;
    }
    return Add(c, nId, lpszParameter, nBefore, bTemporary);
}

// Takes ownership of the control. Its members are set directly, not through the setters, so the
// bar gets one notice after the insertion and not one for each value.
CXTPControl* CXTPControls::Add(CXTPControl* pControl, int nId, LPCTSTR lpszParameter, int nBefore, BOOL) {
    if (!pControl) return nullptr;
    pControl->m_nId = nId;
    pControl->m_pControls = this;
    // A null or empty text leaves the caption unset, and it is then read from the command's
    // string.
    if (lpszParameter && *lpszParameter) {
        pControl->m_strCaption = lpszParameter;
        pControl->m_bCaptionSet = TRUE;
    }
    // A negative position or one past the end means append. With three controls, 0 puts the new
    // one first, while 3, 7 and -1 all put it last.
    if (nBefore < 0 || nBefore > GetCount()) nBefore = GetCount();
    m_controls.insert(m_controls.begin() + nBefore, std::unique_ptr<CXTPControl>(pControl));
    // Null tells the bar that the list itself changed; controlChanged passes the one control whose
    // looks or state changed.
    if (m_pParent) m_pParent->OnControlChanged(nullptr);
    return pControl;
}

CXTPControl* CXTPControls::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_controls[static_cast<size_t>(nIndex)].get();
}

int CXTPControls::IndexOf(const CXTPControl* pControl) const {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].get() == pControl) return static_cast<int>(i);
    }
    return -1;
}

// Looks through this list alone, not into popups, and gives the first match. The overload below
// can search popups.
CXTPControl* CXTPControls::FindControl(int nId) const {
    for (const auto& c : m_controls) {
        if (c->GetID() == nId) return c.get();
    }
    return nullptr;
}

// xtpControlError stands for any type. With bRecursive a popup's contents are searched before the
// control after it, so an item in the first menu wins over a later button with the same id.
// bVisible is asked of the matching control, not of the popup around it.
CXTPControl* CXTPControls::FindControl(XTPControlType type, int nId, BOOL bVisible, BOOL bRecursive) const {
    for (const auto& c : m_controls) {
        if ((type == xtpControlError || c->GetType() == type) && c->GetID() == nId && (!bVisible || c->IsVisible()))
            return c.get();
        if (bRecursive) {
            if (auto* popup = dynamic_cast<CXTPControlPopup*>(c.get()); popup && popup->GetCommandBar()) {
                if (CXTPControl* inner = popup->GetCommandBar()->GetControls()->FindControl(type, nId, bVisible, TRUE))
                    return inner;
            }
        }
    }
    return nullptr;
}

// A control that is not in this list has index -1, which the overload below ignores.
void CXTPControls::Remove(CXTPControl* pControl) { Remove(IndexOf(pControl)); }

void CXTPControls::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    // The list owns its controls, so this destroys the control and pointers to it are dead from
    // here on.
    m_controls.erase(m_controls.begin() + nIndex);
    if (m_pParent) m_pParent->OnControlChanged(nullptr);
}

void CXTPControls::RemoveAll() {
    m_controls.clear();
    if (m_pParent) m_pParent->OnControlChanged(nullptr);
}

void CXTPControls::controlChanged(CXTPControl* pControl) {
    if (m_pParent) m_pParent->OnControlChanged(pControl);
}

// ---- Bars ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPCommandBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CXTPCommandBar::CXTPCommandBar() : m_pControls(std::make_unique<CXTPControls>(this)) {}

// The frame's layout sends this message to its bars in turn; placeBar takes this bar's share of
// the space that is left.
LRESULT CXTPCommandBar::OnSizeParent(WPARAM, LPARAM lParam) { return xtp::placeBar(this, lParam); }
CXTPCommandBar::~CXTPCommandBar() = default;

CWnd* CXTPCommandBar::GetSite() const { return m_pCommandBars ? m_pCommandBars->GetSite() : nullptr; }

// Adds to what the caller already has in the vector. The pointers are borrowed and hold until a
// control is removed.
void CXTPCommandBar::GetAllControls(std::vector<CXTPControl*>& out) const {
    for (int i = 0; i < m_pControls->GetCount(); ++i) out.push_back(m_pControls->GetAt(i));
}

void CXTPCommandBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CCmdTarget* target = pTarget ? static_cast<CCmdTarget*>(pTarget) : static_cast<CCmdTarget*>(GetSite());
    if (!target) return;
    // Gathered before the first handler runs, so a handler that adds a control does not upset the
    // loop. Handlers must not remove controls of this bar, as the vector holds bare pointers.
    std::vector<CXTPControl*> all;
    GetAllControls(all);
    for (CXTPControl* c : all) c->UpdateState(target, bDisableIfNoHndler);
}

BOOL CXTPCommandBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    xtp::registerBarClass();
    // The bar is created without size and gets its place from the next frame layout. The title
    // becomes the window text, so m_strTitle has to be set before this call.
    return CWnd::Create(_T("XTPCommandBar"), m_strTitle, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CXTPPopupBar::CXTPPopupBar() { m_barPosition = xtpBarPopup; }
CXTPPopupBar::~CXTPPopupBar() = default;

// The caller owns the new bar until it hands it to a control with CXTPControlPopup::SetCommandBar.
CXTPPopupBar* CXTPPopupBar::CreatePopupBar(CXTPCommandBars* pCommandBars) {
    auto* bar = new CXTPPopupBar;
    bar->m_pCommandBars = pCommandBars;
    return bar;
}

// Replaces the bar's controls with one control for each menu item that is not a separator. A
// separator marks the next item as the start of a group: Open, separator, Save gives two controls,
// with Save beginning a group. Two separators in a row count as one, and one at the end leaves no
// trace.
BOOL CXTPPopupBar::LoadMenu(CMenu* pMenu) {
    if (!pMenu || !pMenu->GetSafeHmenu()) return FALSE;
    m_pControls->RemoveAll();
    bool group = false;
    for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        const UINT id = pMenu->GetMenuItemID(i);
        CString text;
        // Asked by position, because separators and submenus have no id of their own to ask by.
        pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (id == 0) {
            group = true;
            continue;
        }
        CXTPControl* c;
        // GetMenuItemID gives -1 for an item that opens a submenu. Its control gets id 0, so
        // UpdateState passes it by and Execute refuses it.
        if (id == static_cast<UINT>(-1)) {
            auto* popup = static_cast<CXTPControlPopup*>(m_pControls->Add(xtpControlPopup, 0));
            popup->SetCommandBar(pMenu->GetSubMenu(i));
            c = popup;
        } else {
            c = m_pControls->Add(xtpControlButton, static_cast<int>(id));
        }
        c->m_strCaption = text;
        // Marked as set even when the menu text is empty, so that the caption is the menu's and
        // not the command's string.
        c->m_bCaptionSet = TRUE;
        c->m_bBeginGroup = group;
        group = false;
    }
    return TRUE;
}

// ---- Images ------------------------------------------------------------------------------------

BOOL CXTPImageManager::SetIcons(UINT nIDBitmap, const UINT* pCommands, int nCount, CSize szIcon, XTPImageState) {
    xtp::registerStandardBitmaps();
    QImage strip = mfc::ui::loadBitmapImage(nIDBitmap);
    if (strip.isNull() || !pCommands || nCount <= 0 || szIcon.cx <= 0 || szIcon.cy <= 0) return FALSE;
    // Must be asked before the conversion below, after which every picture has an alpha channel
    // and the magenta would be left in place.
    const bool opaque = !strip.hasAlphaChannel();
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    if (opaque) {
        // Bitmaps without transparency use magenta, as toolbar bitmaps do.
        for (int y = 0; y < strip.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
            for (int x = 0; x < strip.width(); ++x) {
                // The mask leaves the alpha byte out of the comparison; 0 is a fully transparent
                // pixel.
                if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
            }
        }
    }
    // Cuts the strip from left to right, one picture for each command: at 16 pixels wide, picture
    // 2 covers columns 32 to 47. A strip 40 wide ends the loop there, as 48 columns would be
    // needed, and the remaining commands get no picture.
    for (int i = 0; i < nCount; ++i) {
        const int x = i * szIcon.cx;
        if (x + szIcon.cx > strip.width()) break;
        // A command of 0 skips its picture, but the place in the strip still counts, so the later
        // pictures stay with their commands.
        if (pCommands[i] == 0) continue;
        // Pictures are kept by command and then by width, so a set of another size adds to the
        // earlier one and the same size replaces it. The height is limited to the strip's, as a
        // copy past its edge would add blank rows.
        m_images[pCommands[i]][szIcon.cx] = strip.copy(x, 0, szIcon.cx, std::min<int>(szIcon.cy, strip.height()));
    }
    ++m_generation;
    return TRUE;
}

BOOL CXTPImageManager::SetIcon(UINT nCommand, const QImage& image) {
    if (image.isNull()) return FALSE;
    // Filed under the picture's own width, whatever size the bars use; GetImage does the scaling.
    m_images[nCommand][image.width()] = image;
    ++m_generation;
    return TRUE;
}

BOOL CXTPImageManager::SetIcon(HICON hIcon, UINT nCommand) {
    const QImage* img = mfc::ui::iconImage(hIcon);
    return img ? SetIcon(nCommand, *img) : FALSE;
}

BOOL CXTPImageManager::Lookup(UINT nCommand) const { return m_images.count(nCommand) != 0; }

// A picture of the exact width is returned untouched; otherwise one is scaled on each call. With
// widths 16, 32 and 48 kept, asking for 24 shrinks the 32 and asking for 64 enlarges the 48. An
// unknown command gives a null image.
QImage CXTPImageManager::GetImage(UINT nCommand, int nWidth) const {
    auto it = m_images.find(nCommand);
    if (it == m_images.end() || it->second.empty()) return QImage();
    const auto& sizes = it->second;
    if (auto exact = sizes.find(nWidth); exact != sizes.end()) return exact->second;
    // The smallest larger picture scales down best; else the largest there is.
    auto larger = sizes.lower_bound(nWidth);
    // Needs the sizes in ascending order. The test for an empty map above is what makes rbegin
    // valid here.
    const QImage& from = larger != sizes.end() ? larger->second : sizes.rbegin()->second;
    // The picture is fitted into a square without distortion, so one of 32 by 16 asked for at 16
    // comes out as 16 by 8.
    return from.scaled(nWidth, nWidth, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// ---- Tooltips ----------------------------------------------------------------------------------

void CXTPToolTipContext::SetFont(CFont* pFont) {
    if (pFont && pFont->GetSafeHandle()) {
        // Copies the font's description, so the caller may delete the font afterwards. A null or
        // empty font leaves the earlier choice.
        pFont->GetLogFont(&m_font);
        m_bFont = TRUE;
    }
}

// The first argument is the kind of delay and the second its value. Every kind other than
// TTDT_AUTOPOP shares the initial delay.
void CXTPToolTipContext::SetDelayTime(DWORD dwDuration, int iTime) {
    if (dwDuration == TTDT_AUTOPOP) {
        m_nAutoPop = iTime;
    } else {
        m_nInitialDelay = iTime;
    }
}

int CXTPToolTipContext::GetDelayTime(DWORD dwDuration) const {
    return dwDuration == TTDT_AUTOPOP ? m_nAutoPop : m_nInitialDelay;
}

// Gives either plain text (the tooltip and its shortcut) or, when a description is to be shown
// too, a small HTML table with the title in bold above it.
CString CXTPToolTipContext::FormatTip(const CXTPControl* pControl, BOOL bShortcut) const {
    if (!pControl) return CString();
    auto esc = [](const CString& s) {
        CString r = s;
        // The ampersand has to go first: done later, it would turn the "&lt;" made from "<" into
        // "&amp;lt;". For the same reason the line break becomes its tag after the angle brackets
        // are replaced.
        r.Replace("&", "&amp;");
        r.Replace("<", "&lt;");
        r.Replace(">", "&gt;");
        r.Replace("\n", "<br>");
        return r;
    };
    CString title = pControl->GetTooltip();
    const CString shortcut = bShortcut ? pControl->GetShortcutText() : CString();
    if (!shortcut.IsEmpty()) title += " (" + shortcut + ")";
    const CString description = xtp::promptText(pControl->GetDescription());
    // A tip without markup is shown as plain text, where an escape would show as typed.
    if (!m_bTitleAndDescription || description.IsEmpty()) return title;
    CString tip;
    tip.Format("<table width=\"%d\"><tr><td><b>%s</b></td></tr><tr><td>%s</td></tr></table>", m_nMaxTipWidth,
               esc(title).GetString(), esc(description).GetString());
    return tip;
}

// ---- Shortcuts ---------------------------------------------------------------------------------

BOOL CXTPShortcutManager::SetAccelerators(UINT nIDAccelerator) {
    const std::vector<ACCEL>* t = mfc::ui::findAccelerators(nIDAccelerator);
    if (!t) return FALSE;
    // Keeps a copy of the table. An unknown id has returned before this and leaves both the
    // present table and the frame's own as they were.
    m_table = *t;
    // The frame's own table would carry out shortcuts without the check below.
    if (CFrameWnd* site = m_pCommandBars ? m_pCommandBars->GetSite() : nullptr) site->m_hAccelTable = nullptr;
    return TRUE;
}

// Returns TRUE when the key belongs to a shortcut, whether or not its command ran; the caller
// should then not pass the message on.
BOOL CXTPShortcutManager::TranslateAccelerator(LPMSG m) {
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) || m_table.empty()) return FALSE;
    CFrameWnd* site = m_pCommandBars ? m_pCommandBars->GetSite() : nullptr;
    if (!site || !site->GetSafeHwnd()) return FALSE;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0 || m->message == WM_SYSKEYDOWN;
    for (const ACCEL& a : m_table) {
        // Entries that name a character and not a virtual key are passed over, since wParam of a
        // key-down message is a virtual key.
        if (!(a.fVirt & FVIRTKEY) || a.key != static_cast<WORD>(m->wParam)) continue;
        // All three modifiers must match exactly, so Ctrl+Shift+S does not set off an entry for
        // Ctrl+S.
        if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FALT) != 0) != alt)
            continue;
        // Asks the update handlers at the moment of the key press, so the command need not be on
        // any bar and no stale state is used.
        xtp::ProbeCmdUI probe;
        probe.m_nID = a.cmd;
        probe.DoUpdate(site, TRUE);
        if (probe.enabled) site->SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        // A disabled command uses up its key too, so the key does not go on to the window with the
        // focus.
        return TRUE;
    }
    return FALSE;
}

// Writes the modifiers in a fixed order, whatever the order of the flags: Ctrl+, Shift+, Alt+,
// then the key.
CString CXTPShortcutManager::Format(const ACCEL& a) {
    CString s;
    if (a.fVirt & FCONTROL) s += "Ctrl+";
    if (a.fVirt & FSHIFT) s += "Shift+";
    if (a.fVirt & FALT) s += "Alt+";
    const WORD k = a.key;
    // The virtual keys of letters and digits have the same codes as the characters, so they can be
    // written as they are.
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) {
        s += static_cast<char>(k);
    } else if (k >= VK_F1 && k <= VK_F1 + 23) {
        // VK_F1 is 0x70, so key 0x74 gives 0x74 - 0x70 + 1 = 5 and reads F5. The range covers F1
        // to F24.
        s.AppendFormat("F%d", k - VK_F1 + 1);
    } else {
        switch (k) {
            case VK_BACK: s += "Backspace"; break;
            case VK_DELETE: s += "Del"; break;
            case VK_INSERT: s += "Ins"; break;
            case VK_RETURN: s += "Enter"; break;
            case VK_ESCAPE: s += "Esc"; break;
            case VK_TAB: s += "Tab"; break;
            case VK_SPACE: s += "Space"; break;
            case VK_HOME: s += "Home"; break;
            case VK_END: s += "End"; break;
            case VK_PRIOR: s += "PgUp"; break;
            case VK_NEXT: s += "PgDn"; break;
            // A key without a name here is shown by its number, for example #186.
            default: s.AppendFormat("#%d", k); break;
        }
    }
    return s;
}

// When a command has several shortcuts, the first in the table is the one shown. If there is none,
// strShortcut is left as it was.
BOOL CXTPShortcutManager::FindDefaultAccelerator(int nCmd, CString& strShortcut) const {
    for (const ACCEL& a : m_table) {
        if (a.cmd == nCmd) {
            strShortcut = Format(a);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Look --------------------------------------------------------------------------------------

void CXTPPaintManager::SetTheme(XTPPaintTheme paintTheme) { xtp::currentTheme() = paintTheme; }

XTPPaintTheme CXTPPaintManager::GetCurrentTheme() { return xtp::currentTheme(); }

BOOL CXTPPaintManager::SetImageHandle(HMODULE hResource, LPCTSTR lpszIniFileName) {
    m_hImages = hResource;
    m_strIni = lpszIniFileName ? lpszIniFileName : "";
    return hResource != nullptr;
}

// Made on first use and then kept. The manager owns the font, so callers must not delete it.
CFont* CXTPPaintManager::GetIconFont() {
    if (!m_iconFont.GetSafeHandle()) {
        LOGFONT lf = mfc::ui::defaultGuiLogFont();
        m_iconFont.CreateFontIndirect(&lf);
    }
    return &m_iconFont;
}

CFont* CXTPPaintManager::GetRegularFont() {
    if (!m_regularFont.GetSafeHandle()) {
        LOGFONT lf = mfc::ui::defaultGuiLogFont();
        m_regularFont.CreateFontIndirect(&lf);
    }
    return &m_regularFont;
}

namespace {
// Lets XTPPaintManagerExists answer without creating the manager, which calling XTPPaintManager
// would do.
bool g_paintManagerMade = false;
}

CXTPPaintManager* XTPPaintManager() {
    static CXTPPaintManager manager;
    g_paintManagerMade = true;
    return &manager;
}

BOOL XTPPaintManagerExists() { return g_paintManagerMade; }

// Keeps the path but loads nothing, and reports that with FALSE.
BOOL CXTPSkinManager::LoadSkin(LPCTSTR lpszResourcePath, LPCTSTR) {
    m_strPath = lpszResourcePath ? lpszResourcePath : "";
    return FALSE;
}

CXTPSkinManager* XTPSkinManager() {
    static CXTPSkinManager manager;
    return &manager;
}

// ---- Command bars ------------------------------------------------------------------------------

CXTPCommandBars::CXTPCommandBars(CFrameWnd* pSite) : m_pSite(pSite), m_shortcuts(this) {}

CXTPCommandBars::~CXTPCommandBars() {
    for (auto& bar : m_bars) {
        // The windows go while their bar objects still exist, because messages sent during
        // destruction are handled by those objects.
        if (bar->GetSafeHwnd()) bar->DestroyWindow();
    }
    m_bars.clear();
}

// Creates the bar from its runtime class, so callers can add their own kinds of bar. The frame's
// window must exist already. The returned bar belongs to this object; null means that nothing was
// added.
CXTPCommandBar* CXTPCommandBars::Add(LPCTSTR lpszName, XTPBarPosition barPosition, CRuntimeClass* pToolbarClass) {
    if (!m_pSite || !m_pSite->GetSafeHwnd() || !pToolbarClass) return nullptr;
    CObject* made = pToolbarClass->CreateObject();
    auto* bar = dynamic_cast<CXTPCommandBar*>(made);
    if (!bar) {
        // The class made some other kind of object, or none; deleting null does nothing.
        delete made;
        return nullptr;
    }
    // These members are set before CreateBar, which uses the title as window text, and before the
    // layout, which reads the alignment from m_dwStyle.
    bar->m_pCommandBars = this;
    bar->m_strTitle = lpszName ? lpszName : "";
    bar->m_barPosition = barPosition;
    bar->m_dwStyle = barPosition == xtpBarBottom ? CBRS_BOTTOM : CBRS_TOP;
    // Numbers the bars by their place in the list: the first gets offset 0x80, the second 0x81.
    const UINT id = AFX_IDW_CONTROLBAR_FIRST + 0x80 + static_cast<UINT>(m_bars.size());
    if (!bar->CreateBar(m_pSite, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, id)) {
        delete bar;
        return nullptr;
    }
    m_bars.emplace_back(bar);
    // This layout gives the new bar its size, as it was created with none.
    m_pSite->RecalcLayout();
    return bar;
}

CXTPCommandBar* CXTPCommandBars::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_bars[static_cast<size_t>(nIndex)].get();
}

CXTPMenuBar* CXTPCommandBars::GetMenuBar() const {
    for (const auto& b : m_bars) {
        if (auto* m = dynamic_cast<CXTPMenuBar*>(b.get())) return m;
    }
    return nullptr;
}

// Follows the same rules as the search in CXTPControls, bar after bar in the order they were
// added; xtpControlError again matches any type.
CXTPControl* CXTPCommandBars::FindControl(XTPControlType type, UINT nId, BOOL bVisible, BOOL bRecursive) const {
    for (const auto& b : m_bars) {
        std::vector<CXTPControl*> all;
        b->GetAllControls(all);
        for (CXTPControl* c : all) {
            if ((type == xtpControlError || c->GetType() == type) && c->GetID() == static_cast<int>(nId) &&
                (!bVisible || c->IsVisible()))
                return c;
            if (bRecursive) {
                if (auto* popup = dynamic_cast<CXTPControlPopup*>(c); popup && popup->GetCommandBar()) {
                    if (CXTPControl* inner = popup->GetCommandBar()->GetControls()->FindControl(
                            type, static_cast<int>(nId), bVisible, TRUE))
                        return inner;
                }
            }
        }
    }
    return nullptr;
}

void CXTPCommandBars::SetTheme(XTPPaintTheme paintTheme) {
    m_theme = paintTheme;
    // The look is shared by the whole program, but the redraw below reaches the bars of this frame
    // alone.
    CXTPPaintManager::SetTheme(paintTheme);
    RedrawCommandBars();
}

// Expects a single alignment bit. Anything other than bottom, left or right, 0 included, gives the
// top, so callers test for a valid edge first.
XTPBarPosition xtp::barPositionOfEdge(DWORD edge) {
    return edge == CBRS_ALIGN_BOTTOM ? xtpBarBottom
           : edge == CBRS_ALIGN_LEFT ? xtpBarLeft
           : edge == CBRS_ALIGN_RIGHT ? xtpBarRight
                                      : xtpBarTop;
}

BOOL CXTPCommandBars::DockCommandBar(CXTPCommandBar* pBar, XTPBarPosition barPosition) {
    bool ours = false;
    for (const auto& b : m_bars) ours = ours || b.get() == pBar;
    DWORD edge = 0;
    switch (barPosition) {
        case xtpBarTop: edge = CBRS_ALIGN_TOP; break;
        case xtpBarBottom: edge = CBRS_ALIGN_BOTTOM; break;
        case xtpBarLeft: edge = CBRS_ALIGN_LEFT; break;
        case xtpBarRight: edge = CBRS_ALIGN_RIGHT; break;
        default: break;
    }
    // Refuses a bar that was not added here, and any position that is not one of the four edges,
    // for which edge is still 0.
    if (!ours || !edge) return FALSE;
    pBar->m_barPosition = barPosition;
    return xtp::standBarAt(pBar, edge);
}

void CXTPCommandBars::UpdateCommandBars() {
    // TRUE greys commands for which the frame finds no handler.
    for (auto& b : m_bars) b->OnUpdateCmdUI(m_pSite, TRUE);
}

void CXTPCommandBars::RedrawCommandBars() {
    for (auto& b : m_bars) {
        b->RefreshControls();
        if (b->GetSafeHwnd()) b->Invalidate();
    }
}

void CXTPCommandBars::RecalcFrameLayout() {
    if (m_pSite && m_pSite->GetSafeHwnd()) m_pSite->RecalcLayout();
}

// The status bar belongs to the frame and is not in m_bars, which is why saving and loading treat
// it separately.
CControlBar* CXTPCommandBars::statusBar() const {
    return m_pSite && m_pSite->GetSafeHwnd() ? m_pSite->GetControlBar(AFX_IDW_STATUS_BAR) : nullptr;
}

BOOL CXTPCommandBars::SaveBarState(LPCTSTR lpszProfileName) const {
    CWinApp* app = AfxGetApp();
    if (!app || !lpszProfileName || !*lpszProfileName) return FALSE;
    // Marks the section as holding a layout; LoadBarState does nothing without this entry.
    BOOL ok = app->WriteProfileString(lpszProfileName, _T("Layout"), _T("1"));
    for (const auto& b : m_bars) {
        // The title is the bar's key in the profile: a bar called Standard is stored under names
        // such as Standard.Dock. Titles must therefore differ from each other and stay the same
        // between runs.
        const CString prefix = b->GetTitle() + ".";
        b->SaveState([&](LPCTSTR key, const CString& value) {
            // The write stands before "&& ok" so that it is carried out even after an earlier one
            // has failed; one failure makes the result FALSE but the rest is still saved.
            ok = app->WriteProfileString(lpszProfileName, prefix + key, value) && ok;
        });
        if (xtp::dockingOf(b.get()))
            ok = app->WriteProfileString(lpszProfileName, prefix + "Dock", xtp::edgeName(xtp::barEdge(b.get()))) && ok;
    }
    if (CControlBar* status = statusBar(); status && xtp::dockingOf(status))
        ok = app->WriteProfileString(lpszProfileName, _T("StatusBar.Dock"), xtp::edgeName(xtp::barEdge(status))) && ok;
    return ok;
}

BOOL CXTPCommandBars::LoadBarState(LPCTSTR lpszProfileName) {
    CWinApp* app = AfxGetApp();
    if (!app || !lpszProfileName || !*lpszProfileName) return FALSE;
    if (app->GetProfileString(lpszProfileName, _T("Layout"), _T("")).IsEmpty()) return FALSE;
    // Returned by the profile for a key that is absent, which tells it apart from a key stored
    // with an empty value.
    static const char* const kMissing = "\x01";
    for (const auto& b : m_bars) {
        const CString prefix = b->GetTitle() + ".";
        b->LoadState([&](LPCTSTR key, CString& value) {
            value = app->GetProfileString(lpszProfileName, prefix + key, kMissing);
            return value != kMissing ? TRUE : FALSE;
        });
        b->RefreshControls();
        // Only to an edge the bar may take by hand: a stored layout moves nothing else.
        const DWORD edge = xtp::edgeFromName(app->GetProfileString(lpszProfileName, prefix + "Dock", _T("")));
        // A bit test against the edges this bar may take, so a stored edge that is no longer
        // allowed is ignored.
        if (edge & xtp::dockingOf(b.get()))
            DockCommandBar(b.get(), xtp::barPositionOfEdge(edge));
    }
    if (CControlBar* status = statusBar())
        xtp::dockBar(status, xtp::edgeFromName(app->GetProfileString(lpszProfileName, _T("StatusBar.Dock"), _T(""))));
    // One layout at the end places the bars after all the stored changes have been applied.
    RecalcFrameLayout();
    return TRUE;
}
