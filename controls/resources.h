// The resources of the common controls: the templates of the small dialogs, the date box's
// drop-down arrow, the progress window's animation, and (through the toolkit's image
// table) the Cancel, OK, Apply and Print button pictures. Registered once, on first use.
#pragma once

#include "platform/win/win_types.h"

namespace controls {

// Dialog templates.
constexpr UINT kDialogDateEntry = 70;
constexpr UINT kDialogSelectPrintRange = 122;
constexpr UINT kDialogTextEntryName = 184;
constexpr UINT kDialogTextBox = 186;

// Bitmaps and the animation.
constexpr UINT kBitmapCancel = 13;     // a red cross
constexpr UINT kBitmapDropArrow = 14;  // a 7 x 4 down arrow
constexpr UINT kBitmapApply = 18;      // a pencil
constexpr UINT kBitmapOk = 28;         // a green tick
constexpr UINT kBitmapPrint = 29;      // a printer
constexpr UINT kAnimationProgress = 1486;

// Control ids of the templates.
constexpr int kIdcDateEntryDate = 1378;
constexpr int kIdcPrintRangeEnd = 2274;
constexpr int kIdcPrintRangeStart = 2275;
constexpr int kIdcTextEntryLabel = 2622;
constexpr int kIdcTextBoxText = 2790;
constexpr int kIdcTextEntryText = 2791;

// Registers everything above; later calls do nothing.
void RegisterResources();

}  // namespace controls
