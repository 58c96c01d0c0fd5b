// The templates of "Adjust Cheques/Receipts" (dialog 194), "Cancel Cheques/Receipts" (196)
// and "Confirm Cancel" (62). Registered once, on first use.
#pragma once

namespace trust::ui {

constexpr unsigned kDialogAdjustCheque = 194;
constexpr unsigned kDialogCancelCheque = 196;
constexpr unsigned kDialogCancelConfirm = 62;

// The controls both dialogs share.
namespace adjust_cancel {
enum : int {
    kMode = 1929,
    kNumberLabel = 2695,
    kNumber = 1251,
    kAmountLabel = 2577,
    kAmount = 1243,
    kNameLabel = 2667,
    kName = 2319,
    kReference = 2377,
    kDate = 1371,
    kPropertyAddress = 2165,
    kSeller = 2915,
    kBuyer = 2249,
    // Adjust only.
    kOriginalAmount = 2046,
    kDateLabel = 2608,
    // Cancel only.
    kEft = 1500,
    kSelectEft = 2458,
    kTo = 1252,
    kReissue = 2386,
    kReason = 1221,
};
}  // namespace adjust_cancel

namespace cancel_confirm {
enum : int {
    kLine1 = 2695,
    kLine2 = 2696,
    kLine3 = 2697,
    kCountdown = 2698,
};
}  // namespace cancel_confirm

void RegisterAdjustCancelResources();

}  // namespace trust::ui
