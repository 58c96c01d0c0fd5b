// The toolkit's combo box and its completion from the list.
#include "platform/xtp/combo_box.h"

IMPLEMENT_DYNAMIC(CXTPComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CXTPComboBox, CComboBox)
    ON_CONTROL_REFLECT_EX(CBN_EDITUPDATE, OnEditUpdate)
END_MESSAGE_MAP()

LRESULT CXTPComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Deleting must not complete again what the user just took away.
    if (message == WM_CHAR) m_deleting = wParam == 8;
    if (message == WM_KEYDOWN && (wParam == VK_DELETE || wParam == VK_BACK)) m_deleting = true;
    return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CXTPComboBox::OnEditUpdate() {
    // The box tells of one edit more than once; the last key decides each time.
    if (!m_bAutoComplete || m_deleting || m_completing) return FALSE;
    CString typed;
    GetWindowText(typed);
    if (typed.IsEmpty()) return FALSE;
    const DWORD sel = GetEditSel();
    if (static_cast<int>(HIWORD(sel)) != typed.GetLength()) return FALSE;  // only typing at the end
    const int index = FindString(-1, typed);
    if (index == CB_ERR) return FALSE;
    CString item;
    GetLBText(index, item);
    if (item.GetLength() <= typed.GetLength()) return FALSE;
    m_completing = true;
    SetWindowText(item);
    SetEditSel(typed.GetLength(), -1);
    m_completing = false;
    return FALSE;  // the parent hears of the change too
}
