// The library's page colour and sheet button pictures. See letter_property_bases.h.
#include "letterdesk/letter_property_bases.h"

#include "letterdesk/letterdesk_resources.h"

#include <strings.h>

namespace letterdesk {

bool KeepsToolkitColours(const CString& className) {
    for (const char* name : {"EDIT", "COMBOBOX", "COMBOLBOX", "LISTBOX", "SysTreeView32"})
        if (strcasecmp(className, name) == 0) return true;
    return false;
}

// ---- CNewPropertyPage ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNewPropertyPage, CXTPPropertyPage)

BEGIN_MESSAGE_MAP(CNewPropertyPage, CXTPPropertyPage)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNewPropertyPage::CNewPropertyPage(UINT nIDTemplate) : CXTPPropertyPage(nIDTemplate) {}

CNewPropertyPage::~CNewPropertyPage() { m_brush.DeleteObject(); }

BOOL CNewPropertyPage::OnEraseBkgnd(CDC* pDC) {
    if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kPageColor);
    CRect client;
    GetClientRect(&client);
    pDC->FillRect(&client, &m_brush);
    return TRUE;
}

HBRUSH CNewPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH base = CXTPPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    char className[261] = {0};
    if (!pWnd || pWnd->GetClassName(className, 260) == 0 || KeepsToolkitColours(className)) return base;
    pDC->SetBkColor(kPageColor);
    if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kPageColor);
    return (HBRUSH)m_brush.GetSafeHandle();
}

// ---- CNewPropertySheet --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNewPropertySheet, CXTPPropertySheet)

BEGIN_MESSAGE_MAP(CNewPropertySheet, CXTPPropertySheet)
END_MESSAGE_MAP()

BOOL CNewPropertySheet::OnInitDialog() {
    const BOOL result = CXTPPropertySheet::OnInitDialog();
    const struct {
        UINT id, bitmap;
    } buttons[] = {{IDCANCEL, kIdbSheetCancel}, {IDOK, kIdbSheetOk}, {kIdApplyNow, kIdbSheetApply}};
    for (const auto& b : buttons) {
        if (auto* button = dynamic_cast<CXTPButton*>(GetDlgItem(b.id)))
            if (button->GetSafeHwnd()) button->SetBitmap(CSize(0, 0), b.bitmap, TRUE);
    }
    return result;
}

}  // namespace letterdesk
