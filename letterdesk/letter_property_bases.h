// The letters library's own page and sheet bases. The program's live in its static controls
// library, which a library loaded by name does not carry; these keep the same look with the
// library's pictures: the page painted in the page colour (edit boxes, combo boxes, lists and
// trees keep the toolkit's colours), and the sheet's Cancel, OK and Apply buttons with
// bitmaps 5, 9 and 8.
#pragma once

#include "platform/xtp/property_sheet.h"

namespace letterdesk {

constexpr COLORREF kPageColor = RGB(238, 238, 244);
constexpr UINT kIdApplyNow = 12321;

bool KeepsToolkitColours(const CString& className);

class CNewPropertyPage : public CXTPPropertyPage {
    DECLARE_DYNAMIC(CNewPropertyPage)
public:
    explicit CNewPropertyPage(UINT nIDTemplate);
    ~CNewPropertyPage() override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    CBrush m_brush;  // the page colour, made when first needed
};

class CNewPropertySheet : public CXTPPropertySheet {
    DECLARE_DYNAMIC(CNewPropertySheet)
public:
    using CXTPPropertySheet::CXTPPropertySheet;
    // Sheets that override this call it first.
    BOOL OnInitDialog() override;

protected:
    DECLARE_MESSAGE_MAP()
};

}  // namespace letterdesk
