// The ribbon: a command bar of tabs, each a row of captioned groups of controls (large
// buttons with the picture above the caption, small ones beside it, check boxes, drop-down
// buttons), the application button with its menu, and the quick-access bar. Tab and group
// captions come from string resources "description\ncaption" by their numbers.
#pragma once

#include "platform/xtp/command_bars.h"

#include <memory>
#include <vector>

class CXTPRibbonBar;
class CXTPRibbonTab;

namespace xtp {
class RibbonWidget;
}

class CXTPRibbonGroup : public CCmdTarget {
    DECLARE_DYNAMIC(CXTPRibbonGroup)
public:
    CXTPRibbonGroup(CXTPRibbonTab* pTab, int nId);
    ~CXTPRibbonGroup() override;

    // A new control of the group (owned by the group); see CXTPControls::Add.
    CXTPControl* Add(XTPControlType controlType, int nId, LPCTSTR lpszParameter = nullptr, int nBefore = -1,
                     BOOL bTemporary = FALSE);
    CXTPControl* Add(CXTPControl* pControl, int nId, LPCTSTR lpszParameter = nullptr, int nBefore = -1,
                     BOOL bTemporary = FALSE);
    int GetCount() const { return m_pControls->GetCount(); }
    CXTPControl* GetAt(int nIndex) const { return m_pControls->GetAt(nIndex); }
    CXTPControls* GetControls() const { return m_pControls.get(); }
    void RemoveAll() { m_pControls->RemoveAll(); }

    int GetID() const { return m_nId; }
    CString GetCaption() const;
    void SetCaption(LPCTSTR lpszCaption);
    CString GetDescription() const;
    CXTPRibbonTab* GetParentTab() const { return m_pTab; }
    void ShowOptionButton(BOOL bShow = TRUE) { m_bOptionButton = bShow; }
    void SetControlsCentering(BOOL bCenter = TRUE) { m_bCentering = bCenter; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL bVisible);

private:
    CXTPRibbonTab* m_pTab;
    int m_nId;
    CString m_strCaption;
    BOOL m_bCaptionSet = FALSE;
    BOOL m_bOptionButton = FALSE;
    BOOL m_bCentering = FALSE;
    BOOL m_bVisible = TRUE;
    std::unique_ptr<CXTPControls> m_pControls;
};

class CXTPRibbonGroups : public CCmdTarget {
public:
    int GetCount() const { return static_cast<int>(m_groups.size()); }
    CXTPRibbonGroup* GetAt(int nIndex) const;

private:
    friend class CXTPRibbonTab;
    std::vector<std::unique_ptr<CXTPRibbonGroup>> m_groups;
};

class CXTPRibbonTab : public CCmdTarget {
    DECLARE_DYNAMIC(CXTPRibbonTab)
public:
    CXTPRibbonTab(CXTPRibbonBar* pRibbonBar, int nId);
    ~CXTPRibbonTab() override;

    // A new group captioned by string nId (or by the text given).
    CXTPRibbonGroup* AddGroup(int nId);
    CXTPRibbonGroup* AddGroup(LPCTSTR lpszCaption);
    CXTPRibbonGroups* GetGroups() { return &m_groups; }
    CXTPRibbonGroup* FindGroup(int nId) const;

    int GetID() const { return m_nId; }
    CString GetCaption() const;
    void SetCaption(LPCTSTR lpszCaption);
    CString GetDescription() const;
    int GetIndex() const;
    void Select();
    BOOL IsSelected() const;
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL bVisible);
    CXTPRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }

private:
    friend class CXTPRibbonGroup;
    CXTPRibbonBar* m_pRibbonBar;
    int m_nId;
    CString m_strCaption;
    BOOL m_bCaptionSet = FALSE;
    BOOL m_bVisible = TRUE;
    CXTPRibbonGroups m_groups;
};

class CXTPRibbonBar : public CXTPMenuBar {
    DECLARE_DYNCREATE(CXTPRibbonBar)
public:
    CXTPRibbonBar();
    ~CXTPRibbonBar() override;

    CXTPRibbonTab* AddTab(int nId);
    CXTPRibbonTab* AddTab(LPCTSTR lpszCaption);
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    CXTPRibbonTab* GetTab(int nIndex) const;
    CXTPRibbonTab* FindTab(int nId) const;
    CXTPRibbonTab* GetSelectedTab() const;
    void SetCurSel(int nIndex);
    int GetCurSel() const { return m_nCurSel; }

    // The application button (a pop-up whose drop-down is set by the caller).
    CXTPControlPopup* AddSystemButton(int nId = 0);
    CXTPControlPopup* GetSystemButton() const { return m_pSystemButton; }
    CXTPControls* GetQuickAccessControls() const { return m_pQuickAccess.get(); }

    void ShowQuickAccessBelowRibbon(BOOL bBelow = TRUE);
    BOOL IsQuickAccessBelowRibbon() const { return m_bQuickAccessBelow; }
    void ShowQuickAccess(BOOL bShow = TRUE);
    BOOL IsQuickAccessVisible() const { return m_bQuickAccessVisible; }
    // Shows only the tabs; a click on a tab then shows its groups.
    void SetRibbonMinimized(BOOL bMinimized);
    BOOL IsRibbonMinimized() const { return m_bMinimized; }
    void AllowMinimize(BOOL bAllow) { m_bAllowMinimize = bAllow; }
    BOOL IsAllowMinimize() const { return m_bAllowMinimize; }
    void EnableFrameTheme(BOOL bEnable = TRUE) { m_bFrameTheme = bEnable; }
    BOOL IsFrameThemeEnabled() const { return m_bFrameTheme; }
    void ShowCaptionAlways(BOOL bShow) { m_bCaptionAlways = bShow; }
    void SetCustomizable(BOOL bCustomizable) { EnableCustomization(bCustomizable); }

    void GetAllControls(std::vector<CXTPControl*>& out) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void RefreshControls() override;
    void OnControlChanged(CXTPControl* pControl) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) override;
    void SaveState(const StateWriter& put) const override;
    void LoadState(const StateReader& get) override;

    // A structural change (tabs, groups or controls added or removed).
    void layoutChanged();

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnRelayout(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    friend class xtp::RibbonWidget;
    xtp::RibbonWidget* widget() const;
    std::vector<std::unique_ptr<CXTPRibbonTab>> m_tabs;
    std::unique_ptr<CXTPControls> m_pSystemControls;
    CXTPControlPopup* m_pSystemButton = nullptr;
    std::unique_ptr<CXTPControls> m_pQuickAccess;
    int m_nCurSel = 0;
    BOOL m_bQuickAccessBelow = FALSE;
    BOOL m_bQuickAccessVisible = TRUE;
    BOOL m_bMinimized = FALSE;
    BOOL m_bAllowMinimize = TRUE;
    BOOL m_bFrameTheme = FALSE;
    BOOL m_bCaptionAlways = TRUE;
    bool m_dirty = true;
    bool m_relayoutPosted = false;
};
