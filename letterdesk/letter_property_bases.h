// The letters library's own page and sheet bases, with the same look as the program's in
// controls/property_bases.h: the page painted in the page colour (edit boxes, combo boxes,
// lists and trees keep the toolkit's colours), and the sheet's Cancel, OK and Apply buttons
// with bitmaps 5, 9 and 8 from the library's own pictures.
// The look itself is controls/page_look, a library without state that the letters library
// may link; the classes sit in namespace letterdesk, so that their symbols never clash with
// the program's when the library is loaded.
#pragma once

#include "controls/page_look.h"

namespace letterdesk {

using page_look::kIdApplyNow;
using page_look::kPageColor;

class CNewPropertyPage : public page_look::Page {
    DECLARE_DYNAMIC(CNewPropertyPage)
public:
    using page_look::Page::Page;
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
