// Command bars: the controls the ribbon and toolbars carry (buttons, pop-up buttons, check
// boxes) and the services of a frame's bars: the images by command id, the tooltips, the
// keyboard shortcuts, the look, and the layout kept in the registry under a profile name.
//
// Every control with a command id takes its enabled and checked state from the frame's
// update handlers whenever the program idles (a command nobody handles is greyed), and
// carries out its command by sending WM_COMMAND to the frame, as menus do. A shortcut for a
// greyed command does nothing. Captions and descriptions come from the command's string
// resource "description\ncaption" unless set. One look is used for every theme and skin.
#pragma once

#include "platform/mfc/ui/frame.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/menu.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CXTPCommandBar;
class CXTPCommandBars;
class CXTPControls;
class CXTPImageManager;
class CXTPPopupBar;
class CXTPRibbonGroup;

enum XTPControlType {
    xtpControlError = 0,
    xtpControlButton = 1,
    xtpControlPopup = 2,
    xtpControlButtonPopup = 3,
    xtpControlSplitButtonPopup = 4,
    xtpControlComboBox = 5,
    xtpControlEdit = 6,
    xtpControlCustom = 7,
    xtpControlLabel = 8,
    xtpControlCheckBox = 9,
    xtpControlGallery = 10,
    xtpControlRadioButton = 11,
};

enum XTPButtonStyle {
    xtpButtonAutomatic = 0,
    xtpButtonCaption = 1,
    xtpButtonIcon = 2,
    xtpButtonIconAndCaption = 3,
    xtpButtonIconAndCaptionBelow = 4,
    xtpButtonCaptionAndDescription = 5,
};

enum XTPControlFlags {
    xtpFlagRightAlign = 1,
    xtpFlagSkipFocus = 2,
    xtpFlagLeftPopup = 4,
    xtpFlagManualUpdate = 8,  // the update handlers do not touch the control
    xtpFlagNoMovable = 16,
    xtpFlagControlStretched = 32,
    xtpFlagShowPopupBarTip = 64,
};

enum XTPBarPosition {
    xtpBarTop = 0,
    xtpBarBottom = 1,
    xtpBarLeft = 2,
    xtpBarRight = 3,
    xtpBarFloating = 4,
    xtpBarPopup = 5,
    xtpBarListBox = 6,
    xtpBarNone = 7,
};

enum XTPPaintTheme {
    xtpThemeOffice2000 = 0,
    xtpThemeOfficeXP = 1,
    xtpThemeOffice2003 = 2,
    xtpThemeNativeWinXP = 3,
    xtpThemeWhidbey = 4,
    xtpThemeOffice2007 = 5,
    xtpThemeRibbon = 6,
    xtpThemeVisualStudio2008 = 7,
    xtpThemeCustom = 8,
};

enum XTPToolTipStyle {
    xtpToolTipStandard = 0,
    xtpToolTipBalloon = 1,
    xtpToolTipOffice = 2,
    xtpToolTipRTF = 3,
    xtpToolTipHTML = 4,
    xtpToolTipOffice2007 = 5,
    xtpToolTipLuna = 6,
};

enum XTPImageState { xtpImageNormal = 0, xtpImageDisabled = 1, xtpImageHot = 2, xtpImageChecked = 3 };

// The toolkit's own command: the customise sheet, offered by the quick-access menu.
#define XTP_ID_CUSTOMIZE 35001

#ifndef TTDT_AUTOMATIC
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
#endif

// ---- Controls --------------------------------------------------------------------------------

class CXTPControl : public CCmdTarget {
    DECLARE_DYNCREATE(CXTPControl)
public:
    CXTPControl();
    ~CXTPControl() override;

    XTPControlType GetType() const { return m_type; }
    int GetID() const { return m_nId; }
    void SetID(int nId);

    // The caption shown (with "&" for the access key); from the command string when unset.
    CString GetCaption() const;
    void SetCaption(LPCTSTR lpszCaption);
    // The longer text of tooltips and the status bar; from the command string when unset.
    CString GetDescription() const;
    void SetDescription(LPCTSTR lpszDescription);
    // The tooltip's title; the caption without "&" when unset.
    CString GetTooltip() const;
    void SetTooltip(LPCTSTR lpszTooltip);
    // The shortcut's text ("Ctrl+N"), from the frame's shortcut manager.
    CString GetShortcutText() const;

    XTPButtonStyle GetStyle() const { return m_style; }
    void SetStyle(XTPButtonStyle style);
    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
    // The image's command id; the control's own id when unset (0).
    int GetIconId() const { return m_nIconId ? m_nIconId : m_nId; }
    void SetIconId(int nId);
    BOOL GetEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL bEnabled);
    BOOL GetChecked() const { return m_bChecked; }
    void SetChecked(BOOL bChecked);
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL bVisible);
    BOOL GetBeginGroup() const { return m_bBeginGroup; }
    void SetBeginGroup(BOOL bBeginGroup) { m_bBeginGroup = bBeginGroup; }

    CXTPControls* GetControls() const { return m_pControls; }
    CXTPCommandBar* GetParent() const;
    CXTPRibbonGroup* GetRibbonGroup() const { return m_pRibbonGroup; }
    CXTPCommandBars* GetCommandBars() const;

    // Asks the frame's update handlers for the state (nothing with xtpFlagManualUpdate).
    void UpdateState(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);
    // Carries out the command when it is enabled: WM_COMMAND to the frame (posted, as a
    // click's command; sent with bSend). FALSE when greyed or there is no frame.
    virtual BOOL Execute(BOOL bSend = FALSE);

protected:
    friend class CXTPControls;
    friend class CXTPRibbonGroup;
    friend class CXTPPopupBar;
    void changed();
    XTPControlType m_type = xtpControlButton;
    int m_nId = 0;
    int m_nIconId = 0;
    CString m_strCaption, m_strDescription, m_strTooltip;
    BOOL m_bCaptionSet = FALSE, m_bDescriptionSet = FALSE;
    XTPButtonStyle m_style = xtpButtonAutomatic;
    DWORD m_dwFlags = 0;
    BOOL m_bEnabled = TRUE;
    BOOL m_bChecked = FALSE;
    BOOL m_bVisible = TRUE;
    BOOL m_bBeginGroup = FALSE;
    CXTPControls* m_pControls = nullptr;
    CXTPRibbonGroup* m_pRibbonGroup = nullptr;
};

class CXTPControlButton : public CXTPControl {
    DECLARE_DYNCREATE(CXTPControlButton)
public:
    CXTPControlButton() { m_type = xtpControlButton; }
};

class CXTPControlCheckBox : public CXTPControl {
    DECLARE_DYNCREATE(CXTPControlCheckBox)
public:
    CXTPControlCheckBox() { m_type = xtpControlCheckBox; }
};

// A button that drops down a command bar (a menu). Kinds xtpControlPopup, ButtonPopup and
// SplitButtonPopup; a button-popup with a handler of its own id is enabled by it.
class CXTPControlPopup : public CXTPControl {
    DECLARE_DYNCREATE(CXTPControlPopup)
public:
    CXTPControlPopup();
    ~CXTPControlPopup() override;
    static CXTPControlPopup* CreateControlPopup(XTPControlType type);

    CXTPPopupBar* GetCommandBar() const { return m_pCommandBar.get(); }
    // The drop-down takes the items of the menu (a copy; the menu may be destroyed after).
    BOOL SetCommandBar(CMenu* pMenu);
    void SetCommandBar(CXTPPopupBar* pPopupBar);

private:
    friend class CXTPControls;
    std::unique_ptr<CXTPPopupBar> m_pCommandBar;
};

// An ordered list of controls, owned by a bar, a ribbon group or the quick-access bar.
class CXTPControls : public CCmdTarget {
    DECLARE_DYNAMIC(CXTPControls)
public:
    explicit CXTPControls(CXTPCommandBar* pParent = nullptr);
    ~CXTPControls() override;

    // A new control of that type and id, inserted before nBefore (-1: at the end).
    CXTPControl* Add(XTPControlType controlType, int nId, LPCTSTR lpszParameter = nullptr,
                     int nBefore = -1, BOOL bTemporary = FALSE);
    // Takes ownership of pControl.
    CXTPControl* Add(CXTPControl* pControl, int nId, LPCTSTR lpszParameter = nullptr,
                     int nBefore = -1, BOOL bTemporary = FALSE);
    int GetCount() const { return static_cast<int>(m_controls.size()); }
    CXTPControl* GetAt(int nIndex) const;
    int IndexOf(const CXTPControl* pControl) const;
    // The first control with that id (any type), or nullptr.
    CXTPControl* FindControl(int nId) const;
    CXTPControl* FindControl(XTPControlType type, int nId, BOOL bVisible, BOOL bRecursive) const;
    void Remove(CXTPControl* pControl);
    void Remove(int nIndex);
    void RemoveAll();

    CXTPCommandBar* GetParent() const { return m_pParent; }
    void SetParent(CXTPCommandBar* pParent) { m_pParent = pParent; }
    // Told when a control's state or look changed (bars repaint).
    void controlChanged(CXTPControl* pControl);

private:
    CXTPCommandBar* m_pParent;
    std::vector<std::unique_ptr<CXTPControl>> m_controls;
};

// ---- Bars ------------------------------------------------------------------------------------

class CXTPCommandBar : public CControlBar {
    DECLARE_DYNCREATE(CXTPCommandBar)
public:
    CXTPCommandBar();
    ~CXTPCommandBar() override;

    CXTPControls* GetControls() const { return m_pControls.get(); }
    CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }
    CWnd* GetSite() const;
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    XTPBarPosition GetPosition() const { return m_barPosition; }
    UINT GetBarID() const { return m_nBarID; }
    void SetBarID(UINT nID) { m_nBarID = nID; }
    CSize GetIconSize() const { return m_szIcons; }
    void SetIconSize(CSize size) { m_szIcons = size; }
    void ShowGripper(BOOL bShow) { m_bGripper = bShow; }
    void SetCloseable(BOOL bCloseable) { m_bCloseable = bCloseable; }
    void EnableCustomization(BOOL bEnable) { m_bCustomizable = bEnable; }
    BOOL IsCustomizable() const { return m_bCustomizable; }

    // All controls of the bar, in the order they are shown (groups and quick access too).
    virtual void GetAllControls(std::vector<CXTPControl*>& out) const;
    // Runs the update handlers for every control and shows the result.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Shows the controls' current captions, images and states.
    virtual void RefreshControls() {}
    virtual void OnControlChanged(CXTPControl* pControl) { (void)pControl; RefreshControls(); }

    // Creates the bar's window in the frame; bars made by CXTPCommandBars::Add call it.
    virtual BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    // The part of the layout the user changes, as named texts (see SaveBarState).
    using StateWriter = std::function<void(LPCTSTR key, const CString& value)>;
    using StateReader = std::function<BOOL(LPCTSTR key, CString& value)>;
    virtual void SaveState(const StateWriter& put) const { (void)put; }
    virtual void LoadState(const StateReader& get) { (void)get; }

protected:
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend class CXTPCommandBars;
    std::unique_ptr<CXTPControls> m_pControls;
    CXTPCommandBars* m_pCommandBars = nullptr;
    CString m_strTitle;
    XTPBarPosition m_barPosition = xtpBarTop;
    UINT m_nBarID = 0;
    CSize m_szIcons{16, 16};
    BOOL m_bGripper = TRUE, m_bCloseable = TRUE, m_bCustomizable = TRUE;
};

// The drop-down of a pop-up control: a menu of controls, shown when the control opens.
class CXTPPopupBar : public CXTPCommandBar {
    DECLARE_DYNCREATE(CXTPPopupBar)
public:
    CXTPPopupBar();
    ~CXTPPopupBar() override;
    static CXTPPopupBar* CreatePopupBar(CXTPCommandBars* pCommandBars);
    // Replaces the controls by the menu's items (sub-menus become pop-up controls,
    // separators begin groups).
    BOOL LoadMenu(CMenu* pMenu);
    CXTPControlPopup* GetControlPopup() const { return m_pControlPopup; }

private:
    friend class CXTPControlPopup;
    CXTPControlPopup* m_pControlPopup = nullptr;
};

class CXTPToolBar : public CXTPCommandBar {
    DECLARE_DYNCREATE(CXTPToolBar)
};

class CXTPMenuBar : public CXTPToolBar {
    DECLARE_DYNCREATE(CXTPMenuBar)
};

// ---- Services --------------------------------------------------------------------------------

// Images by command id, in the sizes they were given; others are scaled from the nearest.
class CXTPImageManager : public CCmdTarget {
public:
    // Cuts the bitmap resource nIDBitmap into images of szIcon, one per command of
    // pCommands in order (a command id of 0 skips a picture). FALSE when the bitmap is
    // not registered.
    BOOL SetIcons(UINT nIDBitmap, const UINT* pCommands, int nCount, CSize szIcon,
                  XTPImageState imageState = xtpImageNormal);
    BOOL SetIcon(UINT nCommand, const QImage& image);
    BOOL SetIcon(HICON hIcon, UINT nCommand);
    // The picture of a command at that width; a null image when there is none.
    QImage GetImage(UINT nCommand, int nWidth) const;
    BOOL Lookup(UINT nCommand) const;
    void RemoveAll() { m_images.clear(); }
    void RefreshAll() { ++m_generation; }
    unsigned generation() const { return m_generation; }

private:
    std::map<UINT, std::map<int, QImage>> m_images;  // command -> width -> image
    unsigned m_generation = 0;
};

class CXTPToolTipContext : public CCmdTarget {
public:
    void SetStyle(XTPToolTipStyle style) { m_style = style; }
    XTPToolTipStyle GetStyle() const { return m_style; }
    void ShowTitleAndDescription(BOOL bShow = TRUE, int nIcon = 0) { m_bTitleAndDescription = bShow; m_nIcon = nIcon; }
    BOOL IsShowTitleAndDescription() const { return m_bTitleAndDescription; }
    void ShowImage(BOOL bShow, int nImageBase = 0) { m_bShowImage = bShow; m_nImageBase = nImageBase; }
    BOOL IsShowImage() const { return m_bShowImage; }
    void SetMargin(const CRect& rc) { m_rcMargin = rc; }
    CRect GetMargin() const { return m_rcMargin; }
    void SetMaxTipWidth(int nWidth) { m_nMaxTipWidth = nWidth; }
    int GetMaxTipWidth() const { return m_nMaxTipWidth; }
    void SetFont(CFont* pFont);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    // The tooltip's rich text for a control: the title in bold (with the shortcut when
    // asked), then the description; the title alone as plain text when there is none.
    CString FormatTip(const CXTPControl* pControl, BOOL bShortcut = TRUE) const;

private:
    XTPToolTipStyle m_style = xtpToolTipStandard;
    BOOL m_bTitleAndDescription = FALSE;
    int m_nIcon = 0;
    BOOL m_bShowImage = FALSE;
    int m_nImageBase = 0;
    CRect m_rcMargin{2, 2, 2, 2};
    int m_nMaxTipWidth = 300;
    LOGFONT m_font{};
    BOOL m_bFont = FALSE;
    int m_nInitialDelay = 500;
    int m_nAutoPop = 5000;
};

// Keyboard shortcuts of a frame. A shortcut for a command the update handlers grey out is
// swallowed and nothing happens.
class CXTPShortcutManager : public CCmdTarget {
public:
    explicit CXTPShortcutManager(CXTPCommandBars* pCommandBars) : m_pCommandBars(pCommandBars) {}
    // Takes the accelerator table of that number (the frame's own table is dropped).
    BOOL SetAccelerators(UINT nIDAccelerator);
    const std::vector<ACCEL>& GetAccelerators() const { return m_table; }
    // TRUE when the key message is a shortcut (carried out or refused).
    BOOL TranslateAccelerator(LPMSG lpMsg);
    // The first shortcut of a command as text ("Ctrl+N"); FALSE when it has none.
    BOOL FindDefaultAccelerator(int nCmd, CString& strShortcut) const;
    static CString Format(const ACCEL& accel);

private:
    CXTPCommandBars* m_pCommandBars;
    std::vector<ACCEL> m_table;
};

struct CXTPCommandBarsOptions {
    BOOL bAlwaysShowFullMenus = TRUE;
    BOOL bShowFullAfterDelay = TRUE;
    BOOL bToolBarScreenTips = TRUE;
    BOOL bToolBarAccelTips = FALSE;
    BOOL bLargeIcons = FALSE;
    BOOL bShowExpandButtonAlways = FALSE;
    BOOL bDirtyState = FALSE;
    BOOL bShowKeyboardTips = FALSE;
};

// The look. Every theme selects the same look; the settings are kept for the callers.
class CXTPPaintManager : public CCmdTarget {
public:
    static void SetTheme(XTPPaintTheme paintTheme);
    static XTPPaintTheme GetCurrentTheme();
    // A resource source for the themes' pictures (kept; the look does not change).
    BOOL SetImageHandle(HMODULE hResource, LPCTSTR lpszIniFileName);
    CFont* GetIconFont();
    CFont* GetRegularFont();
    BOOL m_bAutoResizeIcons = FALSE;
    BOOL m_bShowShadow = TRUE;
    BOOL m_bThickCheckMark = FALSE;
    BOOL m_bEnableAnimation = FALSE;
    BOOL m_bThemedStatusBar = TRUE;

private:
    CFont m_iconFont;
    CFont m_regularFont;
    HMODULE m_hImages = nullptr;
    CString m_strIni;
};
CXTPPaintManager* XTPPaintManager();
BOOL XTPPaintManagerExists();

// Skins: a skin file cannot change this program's look, so loading reports failure and the
// caller keeps the standard look, as for a missing file.
class CXTPSkinManager : public CCmdTarget {
public:
    void SetApplyOptions(DWORD dwOptions) { m_dwApplyOptions = dwOptions; }
    DWORD GetApplyOptions() const { return m_dwApplyOptions; }
    BOOL LoadSkin(LPCTSTR lpszResourcePath, LPCTSTR lpszIniFileName = nullptr);
    CString GetSkinPath() const { return m_strPath; }

private:
    DWORD m_dwApplyOptions = 0;
    CString m_strPath;
};
CXTPSkinManager* XTPSkinManager();

// ---- The command bars of a frame ---------------------------------------------------------------

class CXTPCommandBars : public CCmdTarget {
    DECLARE_DYNAMIC(CXTPCommandBars)
public:
    explicit CXTPCommandBars(CFrameWnd* pSite);
    ~CXTPCommandBars() override;

    // A new bar of the class, created in the frame; nullptr when it cannot be made.
    CXTPCommandBar* Add(LPCTSTR lpszName, XTPBarPosition barPosition,
                        CRuntimeClass* pToolbarClass = RUNTIME_CLASS(CXTPToolBar));
    int GetCount() const { return static_cast<int>(m_bars.size()); }
    CXTPCommandBar* GetAt(int nIndex) const;
    CXTPMenuBar* GetMenuBar() const;
    // The first control of that id in any bar (with bRecursive, drop-downs too).
    CXTPControl* FindControl(XTPControlType type, UINT nId, BOOL bVisible, BOOL bRecursive) const;

    CFrameWnd* GetSite() const { return m_pSite; }
    CXTPImageManager* GetImageManager() { return &m_images; }
    CXTPToolTipContext* GetToolTipContext() { return &m_toolTips; }
    CXTPShortcutManager* GetShortcutManager() { return &m_shortcuts; }
    CXTPCommandBarsOptions* GetCommandBarsOptions() { return &m_options; }
    CXTPPaintManager* GetPaintManager() { return XTPPaintManager(); }
    void SetTheme(XTPPaintTheme paintTheme);
    XTPPaintTheme GetTheme() const { return m_theme; }

    // Puts a bar at that edge of the frame (top, bottom, left or right) and lays the frame
    // out again; FALSE for another position or a bar that is not one of these.
    BOOL DockCommandBar(CXTPCommandBar* pBar, XTPBarPosition barPosition);

    // Runs the update handlers of every bar now (the idle update does the same).
    void UpdateCommandBars();
    void RedrawCommandBars();
    void RecalcFrameLayout();

    // The layout the user can change (quick-access commands, where they stand, the ribbon
    // shrunk to its tabs, the edge of each bar and of the frame's status bar that may be
    // moved), under HKEY_CURRENT_USER\<program key>\<profile>. Loading a
    // profile that was never saved changes nothing and returns FALSE.
    BOOL SaveBarState(LPCTSTR lpszProfileName) const;
    BOOL LoadBarState(LPCTSTR lpszProfileName);

private:
    CControlBar* statusBar() const;  // the site's, when it has one
    CFrameWnd* m_pSite;
    std::vector<std::unique_ptr<CXTPCommandBar>> m_bars;
    CXTPImageManager m_images;
    CXTPToolTipContext m_toolTips;
    CXTPShortcutManager m_shortcuts;
    CXTPCommandBarsOptions m_options;
    XTPPaintTheme m_theme = xtpThemeOffice2000;
};

namespace xtp {
// A bar's share of its frame in WM_SIZEPARENT. A bar takes its place whenever its own
// window is shown, also while the frame itself is still hidden (the frame is laid out
// before it first shows).
LRESULT placeBar(CControlBar* bar, LPARAM lParam);
// "description\ncaption" of a command string: the caption (the whole string when it has
// no line break) and the description (empty then).
void splitCommandString(const CString& s, CString& description, CString& caption);
// The caption (or the description) of string resource id; empty when there is none.
CString commandStringPart(int id, bool caption);
// The caption without access-key marks ("&&" stays as one "&").
CString stripAccelerator(const CString& caption);
// A description or tip as the status bar and tooltips show it. Command strings double "&"
// for the captions that draw access keys; shown anywhere else "&&" is one "&", and a single
// "&" stays.
CString promptText(const CString& text);
// The command-bar position of a frame edge (CBRS_ALIGN_...); the top for any other value.
XTPBarPosition barPositionOfEdge(DWORD edge);
}  // namespace xtp
