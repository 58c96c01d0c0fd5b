// Resource numbers of the letters library: the letter list page, the Cancel caption and the
// button pictures. They live in the library's own module, so they may repeat the program's.
#pragma once

#include "platform/win/win_types.h"

namespace letterdesk {

constexpr UINT kIddLetterList = 15;  // "Display Letters", one page of the letter browser
constexpr UINT kIdsCancel = 22;      // "Cancel"

// Button pictures, 16 x 16.
constexpr UINT kIdbNewTemplate = 4;
constexpr UINT kIdbCancel = 5;
constexpr UINT kIdbFind = 7;
constexpr UINT kIdbAmend = 8;
constexpr UINT kIdbGenerate = 9;
constexpr UINT kIdbHide = 10;
constexpr UINT kIdbDelete = 11;
// The property bases' Cancel, OK and Apply pictures.
constexpr UINT kIdbSheetCancel = kIdbCancel;
constexpr UINT kIdbSheetOk = kIdbGenerate;
constexpr UINT kIdbSheetApply = kIdbAmend;

// Registers the templates, strings and bitmaps in the current module (once per load). The
// exports call it with the library's module state current.
void RegisterResources();

}  // namespace letterdesk
