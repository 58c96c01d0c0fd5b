/*
 * Colours property pages by answering their erase and control-colour messages with one brush, and
 * puts pictures on sheet buttons. Whichever message comes first creates the brush, and later ones
 * reuse it until the page is destroyed.
 */
#include "controls/page_look.h"

#include <strings.h>

namespace page_look {

bool KeepsToolkitColours(const CString& className) {
    // Compared without regard to case, so "Edit" matches as well as "EDIT".
    for (const char* name : {"EDIT", "COMBOBOX", "COMBOLBOX", "LISTBOX", "SysTreeView32"})
        if (strcasecmp(className, name) == 0) return true;
    return false;
}

BEGIN_MESSAGE_MAP(Page, CXTPPropertyPage)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Page::~Page() { m_brush.DeleteObject(); }

BOOL Page::OnEraseBkgnd(CDC* pDC) {
    if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kPageColor);
    CRect client;
    GetClientRect(&client);
    pDC->FillRect(&client, &m_brush);
    return TRUE;
}

HBRUSH Page::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base handler's brush is the answer for a null window, an unreadable class name or a
    // control that keeps its colours.
    HBRUSH base = CXTPPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    char className[261] = {0};
    if (!pWnd || pWnd->GetClassName(className, 260) == 0 || KeepsToolkitColours(className)) return base;
    pDC->SetBkColor(kPageColor);
    if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kPageColor);
    return (HBRUSH)m_brush.GetSafeHandle();
}

void SetSheetButtonPictures(CWnd& sheet, const SheetPictures& pictures) {
    const struct { UINT id, bitmap; } buttons[] = {
        {IDCANCEL, pictures.cancel}, {IDOK, pictures.ok}, {kIdApplyNow, pictures.apply}};
    for (const auto& b : buttons) {
        if (auto* button = dynamic_cast<CXTPButton*>(sheet.GetDlgItem(b.id)))
            if (button->GetSafeHwnd()) button->SetBitmap(CSize(0, 0), b.bitmap, TRUE);
    }
}

}  // namespace page_look
