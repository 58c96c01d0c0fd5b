// Page colour and sheet button pictures.
#include "controls/property_bases.h"

#include "controls/button_images.h"
#include "controls/resources.h"

#include <strings.h>

bool KeepsToolkitColours(const CString& className) {
    for (const char* name : {"EDIT", "COMBOBOX", "COMBOLBOX", "LISTBOX", "SysTreeView32"})
        if (strcasecmp(className, name) == 0) return true;
    return false;
}

// ---- Buttons ------------------------------------------------------------------------------

namespace {
void SetImage(CXTPButton* button, UINT bitmap) {
    if (button && button->GetSafeHwnd()) button->SetBitmap(CSize(0, 0), bitmap, TRUE);
}
}  // namespace

void SetDialogButtonImages(CXTPButton* cancel, CXTPButton* ok) {
    controls::RegisterResources();
    SetImage(cancel, controls::kBitmapCancel);
    SetImage(ok, controls::kBitmapOk);
}

void SetButtonImage(CXTPButton* button, UINT bitmap) {
    controls::RegisterResources();
    SetImage(button, bitmap);
}

// ---- CNewPropertyPage ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNewPropertyPage, CXTPPropertyPage)

BEGIN_MESSAGE_MAP(CNewPropertyPage, CXTPPropertyPage)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNewPropertyPage::CNewPropertyPage(UINT nIDTemplate) : CXTPPropertyPage(nIDTemplate) {
    controls::RegisterResources();
}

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
    controls::RegisterResources();
    const struct { UINT id, bitmap; } buttons[] = {
        {IDCANCEL, controls::kBitmapCancel}, {IDOK, controls::kBitmapOk}, {kIdApplyNow, controls::kBitmapApply}};
    for (const auto& b : buttons) {
        // The toolkit's own object for the button, when the sheet has one.
        if (CWnd* wnd = GetDlgItem(b.id)) {
            if (auto* button = dynamic_cast<CXTPButton*>(wnd)) SetImage(button, b.bitmap);
        }
    }
    return result;
}
