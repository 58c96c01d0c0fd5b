// The sheets' pages and buttons: see sheet_buttons.h.
#include "calc/ui/sheet_buttons.h"

namespace calc {

// Gives property sheets a list of pages and a row of picture buttons. The buttons can be replaced
// only once the sheet's window exists, and a Reset button is placed by measuring the OK button, so
// it comes after that row has been laid out.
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

void AddResetButton(CXTPPropertySheet& sheet, CXTPButton& reset, int id) {
    CWnd* ok = sheet.GetDlgItem(IDOK);
    if (!ok) return;
    CRect rect;
    ok->GetWindowRect(&rect);
    // Window rectangles come in screen coordinates, while a child button is placed in those of its
    // parent.
    sheet.ScreenToClient(&rect);
    const int width = rect.Width();
    // One button width and a gap of 8: an OK button at 300 that is 75 wide puts Reset at 217.
    rect.OffsetRect(-(width + 8), 0);
    if (CWnd* cancel = sheet.GetDlgItem(IDCANCEL)) {
        CRect cancelRect;
        cancel->GetWindowRect(&cancelRect);
        sheet.ScreenToClient(&cancelRect);
        if (cancelRect.left < rect.left) rect.OffsetRect(-(width + 8), 0);
    }
    reset.Create("Reset", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rect, &sheet, id);
    reset.SetFont(sheet.GetFont());
    reset.SetBitmap(CSize(0, 0), calc::kBitmapReset, TRUE);
}

}  // namespace calc
