// The templates and control ids of the report pages. Every form is 250 by 273 dialog units,
// "Print" at the bottom right and, where the page has it, "Clear" beside it as the default
// button. Registered once, on first use.
#pragma once

namespace reports {

// The forms, by page.
constexpr unsigned kFormProperties = 128;
constexpr unsigned kFormNewFiles = 127;
constexpr unsigned kFormFileStatus = 126;
constexpr unsigned kFormDelaySettlement = 123;
constexpr unsigned kFormSettlementDate = 133;
constexpr unsigned kFormSettlementFees = 135;
constexpr unsigned kFormRepSettlement = 131;
constexpr unsigned kFormSalesCommission = 132;
constexpr unsigned kFormDepositLessCommission = 124;
constexpr unsigned kFormDisbursements = 134;
constexpr unsigned kFormYearly = 50;
constexpr unsigned kFormReferBy = 129;
constexpr unsigned kFormRepAgenda = 130;
constexpr unsigned kFormManagers = 121;
constexpr unsigned kFormSettlementPrices = 67;

// The shared controls.
constexpr int kIdcStartDate = 2557;
constexpr int kIdcEndDate = 1571;
constexpr int kIdcCompanyCode = 1330;
constexpr int kIdcConveyancer = 1343;
constexpr int kIdcDevelopment = 1441;
constexpr int kIdcRepCode = 2403;
constexpr int kIdcReferBy1 = 2367;
constexpr int kIdcReferBy2 = 2368;
constexpr int kIdcReportOnly = 2407;
constexpr int kIdcArchived = 2442;
constexpr int kIdcSaveCsv = 1359;
constexpr int kIdcClear = 38;
constexpr int kIdcPrint = 2142;

// Form 128.
constexpr int kIdcReferenceOrder = 2379;
constexpr int kIdcSellerOrder = 2897;
constexpr int kIdcBuyerOrder = 2237;

// Form 126.
constexpr int kIdcStatusAll = 1614;
constexpr int kIdcStatusFallen = 1615;
constexpr int kIdcStatusUnsettled = 1617;
constexpr int kIdcStatusSettled = 1616;
constexpr int kIdcSubMode1 = 2728;
constexpr int kIdcSubMode2 = 2729;
constexpr int kIdcSubMode3 = 2730;
constexpr int kIdcSubMode4 = 2731;
constexpr int kIdcFileStatusDevelopment = 1439;
constexpr int kIdcFileLocation = 1612;
constexpr int kIdcSortOnDate = 2522;

// Form 121.
constexpr int kIdcManagersStart = 2557;
constexpr int kIdcManagersEnd = 1571;

// Form 50.
constexpr int kIdcYearlyStart = 2558;
constexpr int kIdcYearlyEnd = 1572;
constexpr int kIdcActingBothTwice = 1345;
constexpr int kIdcYearlyCompany = 1317;
constexpr int kIdcYearlyConveyancer = 1341;

// Form 67: range n's start price is 2546 + n - 1, its end price 1560 + n - 1.
constexpr int kIdcRangeStartFirst = 2546;
constexpr int kIdcRangeEndFirst = 1560;
constexpr int kIdcPricesStart = 2545;
constexpr int kIdcPricesEnd = 2711;

// Forms 133, 135 and 134.
constexpr int kIdcContractFrom = 1336;
constexpr int kIdcDateAll = 1067;
constexpr int kIdcDateProposed = 2169;
constexpr int kIdcDateActual = 1014;
constexpr int kIdcDateOpened = 1015;
constexpr int kIdcAllReferrers = 1068;
constexpr int kIdcDateConveyancer = 1339;
constexpr int kIdcDateDevelopment = 1439;
constexpr int kIdcFeesConveyancer = 1342;
constexpr int kIdcReferBy1Box = 2369;
constexpr int kIdcReferBy2Box = 2370;

// Form 129.
constexpr int kIdcRefbyCode2 = 1331;
constexpr int kIdcMinimumReferrals = 2004;

// String 252 ("Cancel") and the bitmaps of the pages' buttons.
constexpr unsigned kBitmapPrint = 29;
constexpr unsigned kBitmapClear = 32;

void RegisterResources();

}  // namespace reports
