// The look every property page and sheet shares: the page painted in one light colour (edit
// boxes, combo boxes, lists and trees keep the toolkit's colours) and pictures on a sheet's
// Cancel, OK and Apply buttons. Its own library, holding no state and linking only the window
// layer, so that the letters library, which is loaded by name and must not carry a second
// copy of the program's state, shares it with the program.
#pragma once

#include "platform/xtp/property_sheet.h"

namespace page_look {

// The page colour.
constexpr COLORREF kPageColor = RGB(238, 238, 244);
// The sheet's Apply button.
constexpr UINT kIdApplyNow = 12321;

// Whether a control of this window class keeps the toolkit's colours on a page.
bool KeepsToolkitColours(const CString& className);

// A page in the page colour. Kept out of the run-time class chain: a page class names
// CXTPPropertyPage as its base there.
class Page : public CXTPPropertyPage {
public:
    explicit Page(UINT nIDTemplate) : CXTPPropertyPage(nIDTemplate) {}
    ~Page() override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    CBrush m_brush;  // the page colour, made when first needed
};

// The bitmaps for a sheet's buttons, from the resources of the module that shows the sheet.
struct SheetPictures {
    UINT cancel, ok, apply;
};

// Puts the pictures on those of the sheet's Cancel, OK and Apply buttons that are the
// toolkit's buttons.
void SetSheetButtonPictures(CWnd& sheet, const SheetPictures& pictures);

}  // namespace page_look
