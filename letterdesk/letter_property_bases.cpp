// The library's sheet button pictures. See letter_property_bases.h.
#include "letterdesk/letter_property_bases.h"

#include "letterdesk/letterdesk_resources.h"

namespace letterdesk {

// Gives the letters library its own page and sheet classes, with run-time class information and
// the library's button pictures.
IMPLEMENT_DYNAMIC(CNewPropertyPage, CXTPPropertyPage)

IMPLEMENT_DYNAMIC(CNewPropertySheet, CXTPPropertySheet)

BEGIN_MESSAGE_MAP(CNewPropertySheet, CXTPPropertySheet)
END_MESSAGE_MAP()

BOOL CNewPropertySheet::OnInitDialog() {
    const BOOL result = CXTPPropertySheet::OnInitDialog();
    // The base call comes first because the buttons must exist before they can get pictures.
    page_look::SetSheetButtonPictures(*this, {kIdbSheetCancel, kIdbSheetOk, kIdbSheetApply});
    return result;
}

}  // namespace letterdesk
