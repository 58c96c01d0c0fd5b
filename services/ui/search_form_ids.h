// The control ids of the request form (172) and the view (175) of a title search request.
// The view shares the form's ids for the fields both show.
#pragma once

#include "platform/win/win_types.h"

namespace services {

inline constexpr UINT kSearchInformationDialog = 172;
inline constexpr UINT kSearchViewDialog = 175;

inline constexpr int kIdcSearchType = 2454;
inline constexpr int kIdcOrderedBy = 2045;
inline constexpr int kIdcCompanyCode = 1317;
inline constexpr int kIdcCompanyName = 1322;
inline constexpr int kIdcCompanyAddress1 = 1310;
inline constexpr int kIdcCompanyAddress2 = 1311;
inline constexpr int kIdcCompanyAddress3 = 1312;
inline constexpr int kIdcNumberLabel = 2675;
inline constexpr int kIdcNumber = 2451;
inline constexpr int kIdcInformationSupplied = 1701;
inline constexpr int kIdcSearchAddress = 2159;
inline constexpr int kIdcOwnerName = 2053;
inline constexpr int kIdcWantFax = 1604;
inline constexpr int kIdcUrgent = 2455;
inline constexpr int kIdcReorderDate = 2391;
inline constexpr int kIdcNotes1 = 2001;
inline constexpr int kIdcNotes2 = 2002;
inline constexpr int kIdcClear = 1287;

// The view's own.
inline constexpr int kIdcDateRequested = 1386;
inline constexpr int kIdcDateOrdered = 1383;
inline constexpr int kIdcDateReceived = 1385;
inline constexpr int kIdcOrder = 2036;
inline constexpr int kIdcReceived = 2317;
inline constexpr int kIdcSearchStatus = 2448;
inline constexpr int kIdcCancelSearch = 1222;
inline constexpr int kIdcViewEdit = 1496;

// Pictures of their buttons.
inline constexpr UINT kImageClear = 32;
inline constexpr UINT kImageEdit = 18;
inline constexpr UINT kImageDelete = 37;
inline constexpr UINT kImageReceived = 35;
inline constexpr UINT kImageSaveCsv = 16;

// The limits the request form checks on what is typed.
inline constexpr int kOrderedByLimit = 20;
inline constexpr int kCompanyCodeLimit = 6;
inline constexpr int kNumberLimit = 10;
inline constexpr int kTextLimit = 50;

}  // namespace services
