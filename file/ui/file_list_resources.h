// The templates of the Change Current File list (153), the Change Reference Number dialog
// (63) and the Subdivision Copy dialog (182), with their control ids. Registered once, on
// first use.
#pragma once

#include "platform/win/win_types.h"

namespace file {

constexpr UINT kDialogChangeCurrentFile = 153;
constexpr UINT kDialogChangeReference = 63;
constexpr UINT kDialogSubdivision = 182;

namespace filelist {
constexpr int kSearchOn = 2452;
constexpr int kActiveOnly = 1011;
constexpr int kSearchText = 2450;
constexpr int kFind = 1628;
constexpr int kGrid = 1618;
constexpr int kEdit = 1496;
constexpr int kAdd = 1020;
constexpr int kSaveCsv = 2437;
constexpr int kCancelledPicture = 2656;
constexpr int kCancelledLabel = 2588;
constexpr int kSettledPicture = 2657;
constexpr int kSettledLabel = 2681;
}  // namespace filelist

namespace changeref {
constexpr int kCurrent = 1367;
constexpr int kNew = 1990;
}  // namespace changeref

namespace subdivision {
constexpr int kReference = 2379;
constexpr int kCount = 1619;
}  // namespace subdivision

constexpr UINT kImageSaveCsv = 16;
constexpr UINT kImageFind = 20;

void RegisterFileListResources();

}  // namespace file
