// The templates of "Present Cheques/Receipts" (dialog 205), "UnPresent Cheques" (223) and
// "Unpresented Lists" (222). Registered once, on first use.
#pragma once

namespace trust::ui {

constexpr unsigned kDialogPresent = 205;
constexpr unsigned kDialogUnpresentCheques = 223;
constexpr unsigned kDialogUnpresentList = 222;
constexpr unsigned kDialogDepositList = 224;
constexpr unsigned kDialogPresentFromCsv = 206;
constexpr unsigned kDialogPresentList = 108;

// Dialogs 205 and 223 share their ids; 223 has no keyed amount and no deposit line.
namespace present {
enum : int {
    kMode = 1929,
    kEft = 1500,
    kSelectEft = 2458,
    kDepositLine = 2611,
    kNumberLabel = 2695,
    kNumber = 1251,
    kBalance = 1147,
    kAmountLabel = 2577,
    kAmount = 1243,
    kActualAmount = 1013,
    kDateReceived = 2337,
    kNameLabel = 2667,
    kName = 2319,
    kReference = 2377,
    kDate = 1371,
    kPropertyAddress = 2165,
    kSeller = 2915,
    kBuyer = 2249,
};
}  // namespace present

namespace opening {
enum : int {
    kMode = 1930,
    kNumberLabel = 2696,
    kNumber = 1252,
    kDrawerLabel = 2697,
    kDrawer = 1489,
    kReference = 2374,
    kPropertyAddress = 2165,
    kSeller = 2915,
    kBuyer = 2249,
    kDateLabel = 2698,
    kDate = 1274,
    kPayeeLabel = 2699,
    kPayee = 2067,
    kAmount = 1071,
};
}  // namespace opening

// Dialog 224, the deposit picker.
namespace depositlist {
enum : int {
    kGrid = 2842,
    kRemaining = 2695,
};
}  // namespace depositlist

// Dialog 206, presenting from a bank file.
namespace bankfile {
enum : int {
    kGrid = 1360,
    kOpeningBalance = 2607,
    kTotals = 2606,
    kCounts = 2619,
    kLegendPicture = 2656,
    kLegend = 2625,
};
}  // namespace bankfile

// Dialog 108, presenting from a list.
namespace presentlist {
enum : int {
    kOpeningBalance = 1740,
    kLastReconcile = 1741,
    kCurrentDate = 1362,
    kRebuild = 2962,
    kClear = 1288,
    kStatementBalance = 2561,
    kCalculated = 1216,
    kDifference = 1443,
    kGrid = 1984,
    kCreditTotal = 1357,
    kDebitTotal = 1402,
};
}  // namespace presentlist

void RegisterPresentationResources();

}  // namespace trust::ui
