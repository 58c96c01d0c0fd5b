// The sheets' pages and buttons: see sheet_buttons.h.
#include "calc/ui/sheet_buttons.h"

namespace calc {

void AddListPages(CXTPPropertySheet& sheet, std::initializer_list<CXTPPropertyPage*> pages) {
    for (CXTPPropertyPage* page : pages) sheet.AddPage(page);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    sheet.SetNavigator(navigator);
}

void ReplaceSheetButtons(CXTPPropertySheet& sheet, std::initializer_list<SheetButton> buttons) {
    sheet.RemoveButtons();
    for (const SheetButton& b : buttons) {
        CString caption;
        caption.LoadString(b.caption);
        if (CXTPButton* button = sheet.AddButton(b.id, caption)) button->SetBitmap(CSize(0, 0), b.bitmap, TRUE);
    }
    sheet.RecalcLayout();
}

}  // namespace calc
