// The settlement book's dialog templates and their control ids: the book (114), the
// booking editor (178) and the detail report's range (177). Registered once, on first use.
#pragma once

#include "platform/win/win_types.h"

namespace agenda {

constexpr UINT kDialogSettlementBook = 114;
constexpr UINT kDialogSettlementPrintRange = 177;
constexpr UINT kDialogSettlementDateEdit = 178;

namespace book {
constexpr int kAllTeams = 2857;
constexpr int kPrevious = 1129;
constexpr int kNext = 1644;
constexpr int kDayText = 2608;
constexpr int kGrid = 2410;
constexpr int kSaveCsv = 2437;
constexpr int kDate = 1731;
constexpr int kPrint = 2142;
constexpr int kDelete = 1408;
constexpr int kAdd = 1020;
constexpr int kEdit = 1463;
constexpr int kSettled = 2706;
}  // namespace book

namespace booking {
constexpr int kReference = 2376;
constexpr int kConveyancer = 1340;
constexpr int kMode = 1184;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kDate = 1371;
constexpr int kStart = 2556;
constexpr int kEnd = 1570;
constexpr int kLocation = 1870;
constexpr int kNote1 = 1998;
constexpr int kNote2 = 1999;
constexpr int kBuyerConfirmed = 1206;
constexpr int kSellerConfirmed = 2459;
}  // namespace booking

namespace printrange {
constexpr int kStart = 2545;
constexpr int kFinish = 2711;
}  // namespace printrange

void RegisterSettlementBookResources();

}  // namespace agenda
