// What the calculation's sheets share: their pages in the toolkit's list navigator (style 2),
// their own row of buttons in place of the standard, and a Reset button beside OK.
#pragma once

#include "platform/xtp/property_sheet.h"

#include <initializer_list>

namespace calc {

// The program's picture of every Reset button.
constexpr UINT kBitmapReset = 32;

struct SheetButton {
    UINT id;
    UINT caption;  // string resource
    UINT bitmap;
};

// The pages added in order, chosen from a list navigator of style 2.
void AddListPages(CXTPPropertySheet& sheet, std::initializer_list<CXTPPropertyPage*> pages);
// The standard buttons taken away and these added in order, each with its string's text and
// its picture; then the sheet laid out again.
void ReplaceSheetButtons(CXTPPropertySheet& sheet, std::initializer_list<SheetButton> buttons);
// `reset` made as the sheet's "Reset" button `id` with its picture, left of OK and of Cancel
// when Cancel stands left of OK; nothing when the sheet has no OK.
void AddResetButton(CXTPPropertySheet& sheet, CXTPButton& reset, int id);

}  // namespace calc
