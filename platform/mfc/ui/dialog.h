// Dialog templates written in code and CDialog. A template gives what a resource script
// gives: resource number, caption, position and size in dialog units, font, styles, and
// the controls with class, text, id, rectangle and styles. Dialog units become pixels from
// the dialog font's average character width and height, as Windows computes them.
//
// Templates register by resource number (from the folder's RegisterResources, which its
// dialogs call on first use: see mfc::ui::registerOnce), or are handed to a dialog directly.
// A library loaded by name keeps its templates in its own module (platform/mfc/module_state.h).
#pragma once

#include "platform/mfc/ui/wnd.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace mfc::ui {

struct DialogItemTemplate {
    CString className;  // "Button", "Edit", "Static", "ComboBox", "ListBox", common controls, ...
    CString text;
    int id = IDC_STATIC;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    CString fontFace = "MS Shell Dlg";
    int pointSize = 8;
    int weight = FW_NORMAL;
    bool italic = false;
    std::vector<DialogItemTemplate> items;
};

void registerDialogTemplate(DialogTemplate t);
const DialogTemplate* findDialogTemplate(UINT id);

// Builds a template with the statements of a resource script; each control gets the
// default styles of its statement plus WS_CHILD | WS_VISIBLE, then `style`. Not() and
// Ex() adjust the last control.
class DialogBuilder {
public:
    DialogBuilder(UINT id, LPCTSTR caption, int x, int y, int cx, int cy);
    DialogBuilder& Style(DWORD style);
    DialogBuilder& ExStyle(DWORD exStyle);
    DialogBuilder& Font(LPCTSTR face, int pointSize, int weight = FW_NORMAL, bool italic = false);

    DialogBuilder& LText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& RText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& CText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& Icon(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& EditText(int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& PushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& DefPushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& CheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& AutoCheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& RadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& AutoRadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& GroupBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& ComboBox(int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& ListBox(int id, int x, int y, int cx, int cy, DWORD style = 0);
    DialogBuilder& ScrollBar(int id, int x, int y, int cx, int cy, DWORD style = 0);
    // CONTROL: exactly the styles given (plus WS_CHILD | WS_VISIBLE).
    DialogBuilder& Control(LPCTSTR text, int id, LPCTSTR className, DWORD style, int x, int y, int cx, int cy,
                           DWORD exStyle = 0);
    DialogBuilder& Not(DWORD style);
    DialogBuilder& Ex(DWORD exStyle);

    const DialogTemplate& Get() const { return m_t; }
    operator const DialogTemplate&() const { return m_t; }
    // Registers the template under its number.
    void Register() const { registerDialogTemplate(m_t); }

private:
    DialogBuilder& add(LPCTSTR cls, LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style);
    DialogTemplate m_t;
};

// At namespace scope in a demo or test program, whose own objects are always linked:
//   static const mfc::ui::DialogTemplateRegistrar kDateEntry(DialogBuilder(70, ...)...);
struct DialogTemplateRegistrar {
    DialogTemplateRegistrar(const DialogTemplate& t) { registerDialogTemplate(t); }
    DialogTemplateRegistrar(const DialogBuilder& b) { registerDialogTemplate(b.Get()); }
};

// The dialog base units of a font: the average character width and the height in pixels.
SIZE dialogBaseUnits(HFONT font);
// Creates the windows of a template: the dialog (attached to wnd when given) and its
// controls, then sends WM_INITDIALOG. Returns the dialog's handle, or nullptr.
HWND createDialogIndirect(const DialogTemplate& t, HWND parent, CWnd* wnd, LPARAM initParam = 0);
// The dialog manager's keyboard handling (Tab, arrows, Enter, Escape).
BOOL isDialogMessage(HWND hDlg, MSG* msg);

}  // namespace mfc::ui

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // A dialog whose template is not registered by number.
    CDialog(const mfc::ui::DialogTemplate& tmpl, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const mfc::ui::DialogTemplate& tmpl, CWnd* pParentWnd = nullptr);
    // Modal: runs the dialog (under the test driver, its script) and returns the result of
    // EndDialog, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    BOOL InitModalIndirect(const mfc::ui::DialogTemplate& tmpl, CWnd* pParentWnd = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The template this dialog is made from (nullptr when none is known).
    const mfc::ui::DialogTemplate* GetTemplate() const;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void PreInitDialog() {}
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg LRESULT HandleSetFont(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    const mfc::ui::DialogTemplate* m_ownTemplate = nullptr;
    std::unique_ptr<mfc::ui::DialogTemplate> m_copy;
};

BOOL EndDialog(HWND hDlg, INT_PTR nResult);
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
LONG GetDialogBaseUnits();
