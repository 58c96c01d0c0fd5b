// What the balance sheet and the settlement instructions sheets share: their pages in the
// toolkit's list navigator (style 2), and their own row of buttons in place of the standard.
#pragma once

#include "platform/xtp/property_sheet.h"

#include <initializer_list>

namespace calc {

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

}  // namespace calc
