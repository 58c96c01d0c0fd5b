// CXTPFrameWnd: a frame window with command bars (ribbon, toolbars) above its client area.
// The command bars are made by InitCommandBars; keys go to their shortcut manager before
// the frame's own handling, so a shortcut of a greyed command does nothing. The layout
// the user changes is kept in the registry under a profile name (LoadCommandBars,
// SaveCommandBars).
#pragma once

#include "platform/xtp/command_bars.h"

#include <memory>

class CXTPFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CXTPFrameWnd)
public:
    CXTPFrameWnd();
    ~CXTPFrameWnd() override;

    // Makes the command bars (once); FALSE when the frame has no window yet.
    BOOL InitCommandBars();
    CXTPCommandBars* GetCommandBars() const { return m_pCommandBars.get(); }
    // Restores the layout saved under the profile; a profile never saved leaves the bars
    // as built.
    void LoadCommandBars(LPCTSTR lpszProfileName, BOOL bSilent = FALSE);
    void SaveCommandBars(LPCTSTR lpszProfileName);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CXTPCommandBars> m_pCommandBars;
};

class CXTPTabClientWnd;

// The same for a multiple-document frame; a CXTPTabClientWnd attached to it follows its
// document windows.
class CXTPMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CXTPMDIFrameWnd)
public:
    CXTPMDIFrameWnd();
    ~CXTPMDIFrameWnd() override;

    BOOL InitCommandBars();
    CXTPCommandBars* GetCommandBars() const { return m_pCommandBars.get(); }
    void LoadCommandBars(LPCTSTR lpszProfileName, BOOL bSilent = FALSE);
    void SaveCommandBars(LPCTSTR lpszProfileName);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnMDIChildrenChanged() override;
    // Set by the tab client itself when it attaches and goes.
    void SetTabClient(CXTPTabClientWnd* pTabClient) { m_pTabClient = pTabClient; }

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CXTPCommandBars> m_pCommandBars;
    CXTPTabClientWnd* m_pTabClient = nullptr;
};
