// The templates, control ids and strings of the trust report pages and sheet. Registered
// once, on first use.
#pragma once

namespace trust::reports {

constexpr unsigned kDialogTrialBalance = 213;
constexpr unsigned kDialogUnpresentedList = 214;
constexpr unsigned kDialogAccountLogs = 215;

// Dialog 215.
constexpr int kIdcChequeLog = 2144;
constexpr int kIdcReceiptLog = 2152;
constexpr int kIdcJournalLog = 2149;
constexpr int kIdcAllOnFile = 2140;
constexpr int kIdcFilterByDate = 1621;
constexpr int kIdcStartDate = 1623;
constexpr int kIdcEndDate = 1624;
constexpr int kIdcPrintLogs = 2142;

// Dialog 213.
constexpr int kIdcDetailed = 1421;
constexpr int kIdcPageBreaks = 2055;
constexpr int kIdcExcludeZero = 1593;
constexpr int kIdcPrintTrialBalance = 2143;

// Dialog 214.
constexpr int kIdcUnpresentedCheques = 1421;
constexpr int kIdcUnpresentedReceipts = 1422;
constexpr int kIdcSaveCsv = 1359;
constexpr int kIdcPrintLists = 2143;

// String 252, the caption of a sheet's only button.
constexpr unsigned kStringCancel = 252;
// Bitmaps of the program's image table: the Print buttons and the sheet's Cancel.
constexpr unsigned kBitmapPrint = 29;
constexpr unsigned kBitmapCancel = 13;

void RegisterResources();

}  // namespace trust::reports
