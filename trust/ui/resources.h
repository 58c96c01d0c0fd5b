// The trust dialogs' templates and control ids. Registered once, on first use.
#pragma once

namespace trust::ui {

// Fixes the numbers by which the trust templates and the code behind the dialogs refer to the same
// dialog and control. RegisterResources has to run before a dialog is created from one of these
// templates.
constexpr unsigned kDialogChangePassword = 197;
constexpr unsigned kDialogTransactionNumbers = 219;
constexpr unsigned kDialogTrustStatus = 221;

// Dialog 197.
constexpr int kIdcPasswordFirstLine = 2645;
constexpr int kIdcPasswordFourthLine = 2640;
constexpr int kIdcKeyNumber = 1732;
constexpr int kIdcPassword = 2065;

// Dialog 219.
constexpr int kIdcChequeNumber = 2110;
constexpr int kIdcReceiptNumber = 2111;
constexpr int kIdcJournalNumber = 2112;
constexpr int kIdcDepositNumber = 2113;
constexpr int kIdcManualChequeNumber = 2114;
constexpr int kIdcEftNumber = 2115;

// Dialog 221: the boxes in screen order.
enum StatusBox : int {
    // The values after this one count up by one, from 2301 for kIdcIbaCount to 2323 for
    // kIdcJournalLogAmount. A box inserted in the middle shifts the ids after it, so code must use
    // the names and not the numbers.
    kIdcTotalBalance = 2300,
    kIdcIbaCount, kIdcIbaAmount,
    kIdcLedgerCount, kIdcLedgerAmount,
    kIdcBroughtForwardDate, kIdcBroughtForwardAmount,
    kIdcReceiptsSinceDate, kIdcReceiptsSinceAmount,
    kIdcChequesSinceDate, kIdcChequesSinceAmount,
    kIdcCurrentLedgerBalance,
    kIdcBankStatementBalance,
    kIdcUnpresentedReceiptCount, kIdcUnpresentedReceiptAmount,
    kIdcUnpresentedChequeCount, kIdcUnpresentedChequeAmount,
    kIdcCurrentBankBalance,
    kIdcChequeLogDate, kIdcChequeLogAmount,
    kIdcReceiptLogDate, kIdcReceiptLogAmount,
    kIdcJournalLogDate, kIdcJournalLogAmount,
};

void RegisterResources();

}  // namespace trust::ui
