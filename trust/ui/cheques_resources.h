// The templates of "Send Cheques" (dialog 217) and "Journal Entries" (204). Registered once,
// on first use.
#pragma once

namespace trust::ui {

constexpr unsigned kDialogSendCheques = 217;
constexpr unsigned kDialogJournalEntries = 204;
constexpr unsigned kDialogEftList = 84;

namespace cheques {
enum : int {
    kReference = 2374,
    kSystemLedger = 2695,
    kDrawer = 1489,
    kPropertyAddress = 2165,
    kBusinessName = 2167,
    kSeller = 2915,
    kBuyer = 2249,
    kHandwritten = 1682,
    kEft = 1500,
    kNumber = 1250,
    kDate = 1274,
    kPayTo = 2067,
    kDetails = 1423,
    kBankCheque = 1170,
    kAmount = 1071,
    kBalance = 1133,
    kFunds = 1652,
    // The I.B.A. group, hidden in every state.
    kIbaOpeningLabel = 2564,
    kIbaOpeningDate = 1692,
    kIbaBankLabel = 2565,
    kIbaBankCode = 1690,
    kIbaBranch = 1691,
    kIbaAccountLabel = 2566,
    kIbaAccount = 1689,
    kIbaFor = 2567,
};
}  // namespace cheques

namespace journal {
enum : int {
    kDebitReference = 2374,
    kDebitSystemLedger = 2695,
    kEntryBy = 1489,
    kDebitAddress = 2165,
    kDebitSeller = 2915,
    kDebitBuyer = 2249,
    kFunds = 2846,
    kCreditReference = 2375,
    kCreditSystemLedger = 2697,
    kCreditAddress = 2166,
    kCreditSeller = 2916,
    kCreditBuyer = 2250,
    kNumber = 1250,
    kDate = 1274,
    kDetails = 1423,
    kAmount = 1071,
    kDebitBalance = 1401,
    kCreditBalance = 1352,
};
}  // namespace journal

namespace eftlist {
enum : int {
    kGrid = 1501,
    kPresentedAmount = 2695,
};
}  // namespace eftlist

void RegisterChequeResources();

}  // namespace trust::ui
