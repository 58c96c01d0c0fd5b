// The bases of the program's property pages and sheets. CNewPropertyPage paints the page,
// its static texts, group boxes, check boxes, radio buttons and buttons in one light colour
// (edit boxes, combo boxes, lists and trees keep the toolkit's colours); CNewPropertySheet
// puts the cross, tick and pencil pictures on its Cancel, OK and Apply buttons.
#pragma once

#include "controls/page_look.h"

using page_look::kIdApplyNow;
using page_look::kPageColor;
using page_look::KeepsToolkitColours;

class CNewPropertyPage : public page_look::Page {
    DECLARE_DYNAMIC(CNewPropertyPage)
public:
    explicit CNewPropertyPage(UINT nIDTemplate);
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
