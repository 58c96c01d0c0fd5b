// The ledger dialogs' templates and control ids: the ledger editor (200), the clear and
// delete dialog (198), the ledger view (199), the cheque and receipt inquiry (267), the
// converted transactions list (107), and the period ends (201, 202). Registered once, on
// first use.
#pragma once

namespace trust::ui {

// Names the numbers that tie the ledger templates to the code of their dialogs. A control id has
// to be unique just within its own dialog, so each dialog or shared form has a namespace, and one
// name can stand for different numbers: kPropertyAddress is 2158 in `ledger` but 2165 in `view`.
// Code should therefore import one of these namespaces per scope. The dialog ids are repeated as
// IDD in the dialog classes, as with 200, 198 and 267, and both places must change together.
constexpr unsigned kDialogEditLedger = 200;
constexpr unsigned kDialogClearLedger = 198;
constexpr unsigned kDialogViewLedger = 199;
constexpr unsigned kDialogChequeReceiptDetails = 267;
constexpr unsigned kDialogQuillonList = 107;
constexpr unsigned kDialogEndOfDay = 201;
constexpr unsigned kDialogEndOfMonth = 202;
// Used by both period end templates, which are built by one function.
constexpr int kPeriodSummary = 2695;

// Dialogs 200 and 198.
namespace ledger {
constexpr int kReference = 2374;
constexpr int kSystemLedger = 2750;
constexpr int kPropertyAddress = 2158;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kIbaDate = 1704;
constexpr int kIbaDateLabel = 2632;
constexpr int kIbaAmount = 1705;
constexpr int kIbaAmountLabel = 2633;
constexpr int kLastUpdate = 1742;
constexpr int kLastUpdateLabel = 2634;
constexpr int kBalance = 1767;
constexpr int kBalanceLabel = 2635;
constexpr int kClear = 1287;
}  // namespace ledger

// Dialog 199.
namespace view {
constexpr int kReference = 2374;
constexpr int kPropertyAddress = 2165;
constexpr int kSecondAddress = 2167;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kConveyancer = 2572;
constexpr int kLastUpdated = 1742;
constexpr int kClosingBalance = 1767;
constexpr int kIbaAmount = 1705;
constexpr int kUnclearedFunds = 1780;
constexpr int kFromDate = 1623;
constexpr int kToDate = 1624;
constexpr int kFilter = 1620;
constexpr int kClear = 1287;
constexpr int kTabs = 2770;
constexpr int kGrid = 1781;
constexpr int kPrint = 2142;
constexpr int kSaveCsv = 2437;
constexpr int kFirstPage = 2544;
constexpr int kPreviousPage = 2125;
constexpr int kNextPage = 1991;
constexpr int kLastPage = 1558;
constexpr int kPageLabel = 2346;
constexpr int kUnclearedLabel = 2700;
constexpr int kUnclearedPicture = 2701;
constexpr int kUnpresentedLabel = 2703;
constexpr int kUnpresentedPicture = 2704;
// A timer id for SetTimer and OnTimer, not a control, so it does not compete with the control ids
// above.
constexpr unsigned kTimerFill = 100;
}  // namespace view

// Dialog 267.
namespace inquiry {
constexpr int kType = 2845;
constexpr int kNumber = 2010;
constexpr int kDisplay = 1463;
constexpr int kReference = 2379;
constexpr int kTransNum = 2380;
constexpr int kTransDate = 2381;
constexpr int kName = 1985;
constexpr int kAmount = 1071;
constexpr int kPresented = 1072;
constexpr int kPresentedDate = 2382;
constexpr int kAdd1 = 1986;
constexpr int kAdd2 = 1987;
constexpr int kAdd3 = 1988;
constexpr int kEftOrDeposit = 2969;
// The caption has its own id because it can differ between kinds of entry, as does
// kReceiptTypeLabel.
constexpr int kEftOrDepositLabel = 2970;
constexpr int kConveyancer = 1340;
constexpr int kDrawer = 1489;
constexpr int kDeleteFlag = 1490;
constexpr int kReceiptType = 1491;
constexpr int kReceiptTypeLabel = 2971;
}  // namespace inquiry

// Dialog 107.
namespace quillon {
constexpr int kSearchOn = 1010;
constexpr int kSearchText = 1011;
constexpr int kFind = 1012;
constexpr int kGrid = 1013;
constexpr int kSaveCsv = 1014;
constexpr int kPrint = 1015;
}  // namespace quillon

// Call this before constructing a dialog on one of these templates; further calls do not build
// them again.
void RegisterLedgerResources();

}  // namespace trust::ui
