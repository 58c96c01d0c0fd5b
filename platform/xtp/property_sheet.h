// Property sheets and pages of the toolkit. A sheet is a dialog holding pages (each a
// dialog template of its own), a navigator that picks the page shown (tabs above the
// pages, or a list of the page captions beside them) and the OK, Cancel and Apply buttons.
//
// Pages keep their windows, and so their controls' contents, while the user moves between
// them; leaving a page runs its OnKillActive (data exchange into the page's members; a page
// whose data is refused stays). OK ends the sheet after every page that was shown ran its
// OnOK; Apply runs OnApply on the pages and clears their modified marks. The sheet's
// buttons are CXTPButton objects, so GetDlgItem(IDOK) etc. give the toolkit's buttons; a
// sheet shown with PSH_NOAPPLYNOW has no Apply button at all. A sheet may instead take the
// standard buttons away and add its own (RemoveButtons, AddButton), commands of the sheet.
// In wizard mode (SetWizardMode) the pages follow one another through Back and Next.
#pragma once

#include "platform/mfc/ui/dialog.h"
#include "platform/xtp/xtp_button.h"

#include <memory>
#include <vector>

// Flags of the sheet header and of a page.
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_WIZARD 0x00000020
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSP_DEFAULT 0x00000000
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020

// The buttons a wizard shows (SetWizardButtons): Back and Next enabled, Finish in Next's
// place, or Finish shown greyed.
#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

// Buttons for PressButton.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT;
    HWND hwndParent = nullptr;
    LPCTSTR pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
};

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    LPCTSTR pszTemplate = nullptr;
    LPCTSTR pszTitle = nullptr;
};

// Where a control's corners follow when its page grows: fractions of the growth.
struct XTP_RESIZEPOINT {
    float x;
    float y;
};
#define XTP_ANCHOR_TOPLEFT XTP_RESIZEPOINT{0.0f, 0.0f}
#define XTP_ANCHOR_TOPCENTER XTP_RESIZEPOINT{0.5f, 0.0f}
#define XTP_ANCHOR_TOPRIGHT XTP_RESIZEPOINT{1.0f, 0.0f}
#define XTP_ANCHOR_MIDDLELEFT XTP_RESIZEPOINT{0.0f, 0.5f}
#define XTP_ANCHOR_MIDDLECENTER XTP_RESIZEPOINT{0.5f, 0.5f}
#define XTP_ANCHOR_MIDDLERIGHT XTP_RESIZEPOINT{1.0f, 0.5f}
#define XTP_ANCHOR_BOTTOMLEFT XTP_RESIZEPOINT{0.0f, 1.0f}
#define XTP_ANCHOR_BOTTOMCENTER XTP_RESIZEPOINT{0.5f, 1.0f}
#define XTP_ANCHOR_BOTTOMRIGHT XTP_RESIZEPOINT{1.0f, 1.0f}

class CXTPPropertySheet;

class CXTPPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CXTPPropertyPage)
public:
    explicit CXTPPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);
    explicit CXTPPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CXTPPropertyPage() override;

    // The page's caption in the navigator: m_psp's title with PSP_USETITLE, else the
    // caption set, else the template's caption.
    CString GetCaption() const;
    void SetCaption(LPCTSTR lpszCaption);

    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    // The sheet's OK becomes "Close" and Cancel is greyed.
    void CancelToClose();
    CXTPPropertySheet* GetPropertySheet() const { return m_pSheet; }

    // The sheet's calls. OnSetActive comes each time the page is about to show, the first
    // time too, after its OnInitDialog (TRUE lets it show); it shows the members again,
    // except on the first showing, whose initialisation has just shown them. OnKillActive
    // takes the controls into the members (FALSE keeps the page); OnOK, OnCancel and OnApply
    // run when the sheet's buttons are pressed (OnApply runs OnOK and returns TRUE).
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    // A wizard's buttons: 0 goes on to the page before or after, -1 stays. Finish ends the
    // wizard when OnWizardFinish gives TRUE.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    // Resize support: the control's corners move by the fractions of the page's growth.
    BOOL SetResize(int nID, const XTP_RESIZEPOINT& rpTopLeft, const XTP_RESIZEPOINT& rpBottomRight);

    PROPSHEETPAGE m_psp;

protected:
    afx_msg void OnPageEnter();
    afx_msg void OnPageEscape();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    friend class CXTPPropertySheet;
    struct Anchor {
        int id;
        XTP_RESIZEPOINT topLeft, bottomRight;
        CRect start;
    };
    void applyAnchors();
    CXTPPropertySheet* m_pSheet = nullptr;
    CString m_strCaption;
    BOOL m_bCaptionSet = FALSE;
    BOOL m_bModified = FALSE;
    BOOL m_bFirstSetActive = TRUE;  // set again each time the sheet makes the page's window
    std::vector<Anchor> m_anchors;
    CSize m_startSize;
};

enum XTPPropertyPageListStyle {
    xtpListBoxStandard = 0,
    xtpListBoxOfficeXP = 1,
    xtpListBoxOffice2007 = 2,
};

// Chooses the page shown. The sheet owns its navigator.
class CXTPPropertyPageNavigator : public CCmdTarget {
    DECLARE_DYNAMIC(CXTPPropertyPageNavigator)
public:
    ~CXTPPropertyPageNavigator() override;
    CXTPPropertySheet* GetSheet() const { return m_pSheet; }
    // Pixels the navigator takes beside (list) or above (tabs) the pages.
    virtual CSize GetNavigatorSize() const = 0;
    virtual bool IsBeside() const = 0;
    CWnd* GetWindow() const { return m_wnd.get(); }

    // As a click on the page's entry: the sheet shows it unless the current page refuses to
    // let go. TRUE when the page is shown.
    BOOL SelectPage(int nPage);

    // The sheet's calls.
    virtual BOOL Create();
    virtual void OnPageChanged();
    virtual void Layout(const CRect& rcNavigator);
    virtual void RefreshCaptions();

protected:
    friend class CXTPPropertySheet;
    virtual bool makeWidget() = 0;
    CXTPPropertySheet* m_pSheet = nullptr;
    std::unique_ptr<CWnd> m_wnd;
};

class CXTPPropertyPageTabNavigator : public CXTPPropertyPageNavigator {
    DECLARE_DYNAMIC(CXTPPropertyPageTabNavigator)
public:
    CSize GetNavigatorSize() const override;
    bool IsBeside() const override { return false; }

protected:
    bool makeWidget() override;
};

class CXTPPropertyPageListNavigator : public CXTPPropertyPageNavigator {
    DECLARE_DYNAMIC(CXTPPropertyPageListNavigator)
public:
    void SetListStyle(XTPPropertyPageListStyle style) { m_style = style; }
    void SetListStyle(int style) { m_style = static_cast<XTPPropertyPageListStyle>(style); }
    XTPPropertyPageListStyle GetListStyle() const { return m_style; }
    CSize GetNavigatorSize() const override;
    bool IsBeside() const override { return true; }

protected:
    bool makeWidget() override;

private:
    XTPPropertyPageListStyle m_style = xtpListBoxStandard;
};

class CXTPPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CXTPPropertySheet)
public:
    CXTPPropertySheet();
    explicit CXTPPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CXTPPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CXTPPropertySheet() override;

    // Pages are the caller's (members or locals that outlive the sheet).
    void AddPage(CXTPPropertyPage* pPage);
    void RemovePage(CXTPPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CXTPPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CXTPPropertyPage* pPage) const;
    CXTPPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    // Shows the page (the current one must let go: OnKillActive). FALSE when refused.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CXTPPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    // As if the user pressed the button (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW).
    BOOL PressButton(int nButton);

    // Takes ownership of the navigator (tabs when none is set).
    void SetNavigator(CXTPPropertyPageNavigator* pNavigator);
    CXTPPropertyPageNavigator* GetNavigator() const { return m_pNavigator.get(); }
    // A sheet the user may resize; pages follow their controls' anchors.
    void SetResizable(BOOL bResizable = TRUE) { m_bResizable = bResizable; }
    BOOL IsResizable() const { return m_bResizable; }
    // The page area in pixels (instead of the largest page).
    void SetPageSize(CSize szPage) { m_szPage = szPage; }
    CSize GetPageSize() const;
    void RecalcLayout();

    // Takes the standard buttons (OK, Cancel, Apply, Help) away; the sheet's commands stay.
    void RemoveButtons();
    // Adds a push button of the sheet (its window must exist, so in OnInitDialog or later);
    // IDOK is the default button. Added buttons stand along the bottom in the order added,
    // left of any standard button still there. IDOK, IDCANCEL, ID_APPLY_NOW and IDHELP are
    // made as m_btnOk, m_btnCancel, m_btnApply and m_btnHelp. Null when the sheet has no
    // window or already has a control with that id.
    CXTPButton* AddButton(UINT nID, LPCTSTR lpszCaption);

    // A wizard: no navigator, and Back, Next, Finish and Cancel in place of the standard
    // buttons; every page shown gets OnSetActive, where it sets the buttons. Finish takes the
    // pages' entries (as OK) and ends the sheet with ID_WIZFINISH. Call before DoModal.
    void SetWizardMode();
    BOOL IsWizardMode() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD dwFlags);

    INT_PTR DoModal() override;
    // A modeless sheet.
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);

    BOOL OnInitDialog() override;
    // The sheet's OK, Cancel and Apply.
    void OnOK() override;
    void OnCancel() override;
    virtual void OnApplyNow();

    PROPSHEETHEADER m_psh;

    // The sheet's standard buttons.
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;
    CXTPButton m_btnApply;
    CXTPButton m_btnHelp;

protected:
    afx_msg void OnApplyButton();
    afx_msg void OnWizardBackButton();
    afx_msg void OnWizardNextButton();
    afx_msg void OnWizardFinishButton();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    DECLARE_MESSAGE_MAP()

private:
    friend class CXTPPropertyPage;
    friend class CXTPPropertyPageNavigator;
    const mfc::ui::DialogTemplate& buildTemplate();
    bool createPage(int index);
    bool applyPages();
    CRect pageRect() const;
    void pageModified();
    void updateApply();

    std::vector<CXTPPropertyPage*> m_pages;
    std::unique_ptr<CXTPPropertyPageNavigator> m_pNavigator;
    mfc::ui::DialogTemplate m_template;
    CString m_strCaption;
    int m_nActive = -1;
    BOOL m_bResizable = FALSE;
    CSize m_szPage{0, 0};
    CSize m_minSize{0, 0};
    bool m_closeOnly = false;
    bool m_buttonsRemoved = false;
    DWORD m_wizardButtons = PSWIZB_NEXT;
    void showWizardButtons();
    std::vector<UINT> m_addedButtons;                     // in the order added
    std::vector<std::unique_ptr<CXTPButton>> m_ownButtons;  // added buttons of other ids
};
