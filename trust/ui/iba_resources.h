// The interest-bearing accounts' dialog templates and control ids. Registered once, on
// first use (RegisterIbaResources).
#pragma once

namespace trust::ui {

constexpr unsigned kDialogIbaCreate = 92;
constexpr unsigned kDialogIbaLookup = 93;
constexpr unsigned kDialogIntBearEnter = 203;

// Dialog 92, "Create IBA".
namespace iba_create {
constexpr int kReference = 2374;
constexpr int kLookup = 1879;
constexpr int kPropertyAddress = 2158;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kBehalfOf = 1183;
constexpr int kUnit = 2847;
constexpr int kStreetNumber = 2721;
constexpr int kStreetName = 2719;
constexpr int kStreetType = 2724;
constexpr int kSuburb = 2739;
constexpr int kState = 2559;
constexpr int kPostcode = 2121;
constexpr int kOpeningDate = 1692;
constexpr int kBank = 1690;
constexpr int kBranch = 1691;
constexpr int kAccountNumber = 1689;
}  // namespace iba_create

// Dialog 93, "IBA Lookup".
namespace iba_lookup {
constexpr int kGrid = 1880;
}

// Dialog 203, "Enter Interest Bearing Account".
namespace int_bear {
constexpr int kReference = 2374;
constexpr int kSystemLedger = 2692;
constexpr int kDrawer = 1489;
constexpr int kPropertyAddress = 2159;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kOpeningDate = 1371;
constexpr int kAmount = 1071;
constexpr int kAccountNumber = 1004;
constexpr int kBankName = 1138;
constexpr int kBranch = 1186;
}  // namespace int_bear

void RegisterIbaResources();

}  // namespace trust::ui
