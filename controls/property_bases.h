// The bases of the program's property pages and sheets. CNewPropertyPage paints the page,
// its static texts, group boxes, check boxes, radio buttons and buttons in one light colour
// (edit boxes, combo boxes, lists and trees keep the toolkit's colours); CNewPropertySheet
// puts the cross, tick and pencil pictures on its Cancel, OK and Apply buttons.
#pragma once

#include "platform/xtp/property_sheet.h"

// The page colour.
constexpr COLORREF kPageColor = RGB(238, 238, 244);
// The sheet's Apply button.
constexpr UINT kIdApplyNow = 12321;

// Whether a control of this window class keeps the toolkit's colours on a page.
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
