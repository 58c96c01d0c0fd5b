// The templates and control ids of the IBA postings' dialogs: "Receipts/Income" (94),
// "Cheques/Expenses" (91) and "IBA Cancel Cheques/Receipts" (90). Registered once, on first
// use (RegisterIbaPostingResources).
#pragma once

namespace trust::ui {

constexpr unsigned kDialogIbaCancel = 90;
constexpr unsigned kDialogIbaCheques = 91;
constexpr unsigned kDialogIbaReceipts = 94;

// The controls the three dialogs share.
namespace iba_posting {
constexpr int kReference = 2374;
constexpr int kAccount = 1689;
constexpr int kPropertyAddress = 2165;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
// Receipts and payments.
constexpr int kReceiver = 1489;
constexpr int kName = 2067;  // "Received From", "Pay To"
constexpr int kDate = 1274;
constexpr int kAmount = 1071;
constexpr int kBalance = 1133;
// Receipts.
constexpr int kReceiptNumber = 2665;
constexpr int kBehalfOf = 1183;
constexpr int kReceiptType = 2312;
// Payments.
constexpr int kDetails = 1423;
constexpr int kPaymentType = 1258;
// Cancellations.
constexpr int kGrid = 1781;
constexpr int kReason = 1221;
}  // namespace iba_posting

void RegisterIbaPostingResources();

}  // namespace trust::ui
