// The letters library's own page and sheet bases, with the same look as the program's in
// controls/property_bases.h: the page painted in the page colour (edit boxes, combo boxes,
// lists and trees keep the toolkit's colours), and the sheet's Cancel, OK and Apply buttons
// with bitmaps 5, 9 and 8 from the library's own pictures.
// Why a copy: libletterdesk.so is loaded by name and links only the shared layers. The
// controls library is static and brings core with it, so linking it would give the loaded
// library a second copy of the program's static state (the session, the installed seams,
// the controls' registered resources and run-time classes), which the program's copy never
// sees. The classes sit in namespace letterdesk, so their symbols never clash with the
// program's when the library is loaded.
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
