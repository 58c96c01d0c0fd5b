// The templates and control ids of the receipt dialogs: "Receive Receipts" (216), "Set
// Account Details" (218) and "Cheque Clearance Days" (64). Registered once, on first use.
#pragma once

namespace trust::ui {

constexpr unsigned kDialogReceiveReceipts = 216;
constexpr unsigned kDialogAccountDetails = 218;
constexpr unsigned kDialogClearanceDays = 64;

namespace receipts {
enum : int {
    kReference = 2400,
    kSystemLedger,
    kReceiver,
    kPropertyAddress,
    kBusinessName,
    kSeller,
    kBuyer,
    kReceiptNumber,
    kDate,
    kReceivedFrom,
    kFromAddress,
    kDetails,
    kAmount,
    kBalance,
    kReceiptType,
    kClearDays,
    kChequeNumber,
    kBankCode,
    kBankBranch,
    kDrawerName,
};
}  // namespace receipts

namespace account {
enum : int {
    kBankName = 2450,
    kBankCode,
    kBankBranch,
    kPhone,
    kFax,
    kBankAccount,
    kAccountNumber,
    kCompanyAcn,  // holds BankAbn
    kAbn,         // holds BankAcn
    kChequeComment,
    kReceiptComment,
    kChequeFreeText,
    kReceiptFreeText,
    kChequeList1,
    kChequeList2,
    kPickupTime,
    kAttention,
    kAccountBalance,
    kBoardPercent,
    kBoardLedger,
    kFeesLedger,
    kAllowChequeOverride,
    kAllowNegativeEndOfDay,
    kNegativeLedgerReport,
    kSummaryTrialBalance,
    kMonthlyLogs,
    kPrintBankStatement,
    kPrintChequeLog,
    kPrintDepositSlips,
    kPrintJournalLog,
    kPrintReceiptLog,
    kSetupCompleted,
    kNoLedgersOnArchive,
    kNoNotePadOnArchive,
    kDisbursementsOnStatement,
    kTransferFeeOnStatement,
    kGroupDisbursements,
    kOnlineStamping,
    kAutoCreateLedgers,
    kModifyDays,
};
}  // namespace account

namespace clearance {
enum : int {
    kGrid = 2500,
    kAdd,
    kEdit,
};
}  // namespace clearance

void RegisterReceiptResources();

}  // namespace trust::ui
