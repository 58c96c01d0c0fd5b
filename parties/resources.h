// The dialog templates of the lookup lists and pickers, with their control ids, and the
// button pictures they show. Registered once, on first use.
#pragma once

#include "platform/win/win_types.h"

namespace parties {

constexpr UINT kDialogCompanyLookup = 66;
constexpr UINT kDialogLookupEntry = 100;
constexpr UINT kDialogLookupLists = 101;
constexpr UINT kDialogModeLookup = 106;
constexpr UINT kDialogPostCodeLookup = 118;
constexpr UINT kDialogRepCodeLookup = 166;
constexpr UINT kDialogTaxCodeLookup = 183;

constexpr int kIdcLookupAdd = 1020;
constexpr int kIdcLookupDelete = 1408;
constexpr int kIdcLookupEdit = 1494;        // the editor's Edit
constexpr int kIdcModeText = 1495;
constexpr int kIdcPickerEdit = 1496;        // the one-column picker's Edit
constexpr int kIdcLookupEntryText = 1580;
constexpr int kIdcLookupList = 1864;
constexpr int kIdcLookupHiddenList = 1865;

// The program's button pictures by number.
constexpr UINT kImageAdd = 3;
constexpr UINT kImageAustPost = 4;
constexpr UINT kImageIdentification = 10;
constexpr UINT kImageDisplay = 15;
constexpr UINT kImageSaveCsv = 16;
constexpr UINT kImageDuplicate = 17;
constexpr UINT kImageFind = 20;
constexpr UINT kImageUpdateFormat = 24;
constexpr UINT kImagePrint = 29;
constexpr UINT kImageReset = 32;
constexpr UINT kImageOneLine = 36;
constexpr UINT kImageTransfer = 36;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageEdit = 18;
constexpr UINT kImageOk = 28;
constexpr UINT kImageDelete = 37;

void RegisterResources();

}  // namespace parties
