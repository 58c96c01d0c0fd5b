// The templates of the bank report pages: the deposit slip, the bank statement (also the
// negative ledgers) and the bank reconciliation. Registered once, on first use.
#pragma once

namespace trust::reports {

constexpr unsigned kDialogBankReconciliation = 208;
constexpr unsigned kDialogBankStatement = 209;
constexpr unsigned kDialogBankDepositSlip = 211;

// Shared by the three pages; the same ids as the other report pages' boxes and buttons.
constexpr int kIdcBankSaveCsv = 1359;
constexpr int kIdcBankPrint = 2143;
// Dialog 209's prompt, which the negative ledgers page replaces.
constexpr int kIdcStatementPrompt = 2695;

void RegisterBankResources();

}  // namespace trust::reports
