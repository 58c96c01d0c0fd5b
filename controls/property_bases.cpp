// Page colour and sheet button pictures.
#include "controls/property_bases.h"

#include "controls/button_images.h"
#include "controls/resources.h"

// ---- Buttons ------------------------------------------------------------------------------

namespace {
// A null pointer or a button without a window yet is skipped silently, so callers must attach
// their buttons first.
void SetImage(CXTPButton* button, UINT bitmap) {
    if (button && button->GetSafeHwnd()) button->SetBitmap(CSize(0, 0), bitmap, TRUE);
}
}  // namespace

// Registration comes first so that the bitmap numbers can be looked up; repeated calls cost
// nothing more, as it runs only once.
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

CNewPropertyPage::CNewPropertyPage(UINT nIDTemplate) : page_look::Page(nIDTemplate) {
    controls::RegisterResources();
}

// ---- CNewPropertySheet --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CNewPropertySheet, CXTPPropertySheet)

BEGIN_MESSAGE_MAP(CNewPropertySheet, CXTPPropertySheet)
END_MESSAGE_MAP()

BOOL CNewPropertySheet::OnInitDialog() {
    // The base runs first so that the sheet's buttons are there to be found by id; a button not
    // found is passed over without an error. Its result is returned unchanged, since it tells the
    // dialog code whether to set the focus.
    const BOOL result = CXTPPropertySheet::OnInitDialog();
    controls::RegisterResources();
    page_look::SetSheetButtonPictures(*this, {controls::kBitmapCancel, controls::kBitmapOk, controls::kBitmapApply});
    return result;
}
