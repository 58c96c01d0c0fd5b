// Resource numbers of the letters library: the letter list page, the Cancel caption and the
// button pictures. They live in the library's own module, so they may repeat the program's.
#pragma once

#include "platform/win/win_types.h"

namespace letterdesk {

constexpr UINT kIddLetterList = 15;  // "Display Letters", one page of the letter browser
constexpr UINT kIdsCancel = 22;      // "Cancel"
constexpr UINT kIddNewDocument = 100; // "New Document"

// The letter list page's controls.
constexpr int kIdcLetterGrid = 1009;
constexpr int kIdcLetterSearch = 1035;
constexpr int kIdcLetterFind = 1007;
constexpr int kIdcLetterHide = 1034;
constexpr int kIdcLetterAmend = 3;
constexpr int kIdcLetterGenerate = 1008;
constexpr int kIdcLetterCopies = 1010;
constexpr int kIdcLetterNew = 12;
constexpr int kIdcLetterDelete = 21;

// The new document dialog's controls.
constexpr int kIdcShortName = 1054;
constexpr int kIdcLongName = 1055;
constexpr int kIdcFormatWord = 1063;
constexpr int kIdcFormatText = 1064;
constexpr int kIdcKindDraft = 1056;
constexpr int kIdcKindLetter = 1057;
constexpr int kIdcKindFax = 1058;
constexpr int kIdcMerge = 1059;
constexpr int kIdcNoCopies = 1060;
constexpr int kIdcLeaveFontSize = 1061;
constexpr int kIdcLeaveFontType = 1062;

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
