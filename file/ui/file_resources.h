// The dialog templates of the "Property Details" sheet (pages 40, 169 and 42) and of the
// additional-contact dialog (41), with their control ids. Registered once, on first use.
#pragma once

#include "platform/win/win_types.h"

namespace file {

// These ids name the templates in the program's shared registry of dialogs, so they must differ
// from one another and from those of the file list and notepad dialogs.
constexpr UINT kDialogAdditionalContact = 41;
constexpr UINT kDialogPropertyBusiness = 42;
constexpr UINT kDialogPropertyDetails = 40;
constexpr UINT kDialogPropertyReps = 169;

// The details page.
namespace details {
// The namespaces let pages use the same short name for different controls: details::kReference is
// 2374 and reps::kReference is 2401. Each registering function opens just one of them.
constexpr int kReference = 2374;
// A label has its own id where code may need to reach it, for example to show it together with its
// box; this one starts hidden.
constexpr int kAltRefLabel = 1069;
constexpr int kAltRef = 1070;
constexpr int kConveyancer = 1339;
constexpr int kUnitType = 1228;
constexpr int kUnitNumber = 2848;
constexpr int kStreetNumber = 2722;
constexpr int kStreet = 2719;
constexpr int kStreetType = 2725;
constexpr int kSuburb = 2740;
constexpr int kNewPostcode = 1988;
constexpr int kAddressLabel = 2160;
constexpr int kAddress = 2164;
constexpr int kPostcode = 2121;
constexpr int kBuildAddress = 2380;
constexpr int kSellerLabel = 2460;
constexpr int kSeller = 2915;
constexpr int kSettlementTypeLabel = 2680;
constexpr int kSettlementType = 2510;
constexpr int kBuyerLabel = 1207;
constexpr int kBuyer = 2249;
constexpr int kFirstNamesHint = 1986;
constexpr int kFirstHomeBuyer = 1642;
constexpr int kFileLocation = 1613;
constexpr int kBusinessNameLabel = 2584;
constexpr int kBusinessName = 2844;
constexpr int kTitleHeldBy = 2800;
constexpr int kLocationNameLabel = 1873;
constexpr int kLocationName = 1872;
constexpr int kLocationNumberLabel = 1992;
constexpr int kLocationNumber = 1874;
constexpr int kLot = 1871;
constexpr int kMode = 1929;
constexpr int kModeNumber = 2010;
constexpr int kVolumeFolio = 2942;
constexpr int kNonIssue = 1996;
constexpr int kDevelopmentLabel = 2613;
constexpr int kDevelopment = 1440;
constexpr int kOrderSearches = 2043;
constexpr int kNotArchivable = 1997;
constexpr int kOpenedDateLabel = 2652;
constexpr int kOpenedDate = 1371;
constexpr int kBuyerPasswordLabel = 2587;
constexpr int kBuyerPassword = 1209;
constexpr int kSellerPasswordLabel = 2679;
constexpr int kSellerPassword = 2461;
// 2588 and 2681 also serve as the Cancelled and Settled labels of the file list. That does no
// harm, because a control is looked up within its own dialog; ids need to be unique only there.
constexpr int kBuyerBpayLabel = 2588;
constexpr int kBuyerBpay = 1210;
constexpr int kSellerBpayLabel = 2681;
constexpr int kSellerBpay = 2462;
constexpr int kSetInactive = 1695;
constexpr int kConvertAddress = 1338;
constexpr int kUnitHint = 2589;
}  // namespace details

// The representatives page.
namespace reps {
constexpr int kReference = 2401;
constexpr int kCode = 2392;
constexpr int kName = 2399;
constexpr int kCompany = 1317;
constexpr int kCompanyName = 1322;
// RegisterRepsPage counts up from this id.
constexpr int kCompanyAddress1 = 1313;  // 1313 to 1315
constexpr int kReferrer1 = 2363;
constexpr int kReferrer1Name = 2365;
constexpr int kReferrer2 = 2364;
constexpr int kReferrer2Name = 2366;
constexpr int kComments = 1301;
// A referrer's display boxes: address 1 to 3, phone, mobile, e-mail.
constexpr int kReferrer1Boxes[6] = {2347, 2348, 2349, 2352, 2351, 2350};
// As in the first array, the last three ids run downwards, 2358, 2357, 2356, for phone, mobile and
// e-mail. Sorting them would swap the phone and e-mail boxes.
constexpr int kReferrer2Boxes[6] = {2353, 2354, 2355, 2358, 2357, 2356};
}  // namespace reps

// The business page.
namespace business {
constexpr int kLandlordName = 1735;
constexpr int kLandlordAddress1 = 1029;  // 1029 to 1031
constexpr int kRegNo = 1203;
constexpr int kBills1 = 1196;
constexpr int kBills2 = 1197;
constexpr int kManager = 1200;
constexpr int kManagerName = 1902;
// The next number, 1196, is already kBills1, so this range cannot grow.
constexpr int kManagerAddress1 = 1192;  // 1192 to 1195
constexpr int kContacts = 1027;
constexpr int kAdd = 1021;
constexpr int kEdit = 1497;
constexpr int kDelete = 1411;
}  // namespace business

// The additional-contact dialog.
namespace contact {
constexpr int kRecipient = 2338;
constexpr int kMobile = 1925;
constexpr int kEmail = 1503;
}  // namespace contact

// The button pictures.
constexpr UINT kImageAdd = 3;
// notepad_ui.cpp holds its own constants with the same values for add, cancel, edit and delete; a
// renumbered picture has to be changed in both places.
constexpr UINT kImageCancel = 13;
constexpr UINT kImageEdit = 18;
constexpr UINT kImageOk = 28;
constexpr UINT kImageBuildAddress = 36;
constexpr UINT kImageDelete = 37;

// Distinct from file::notepad::RegisterResources, which registers the notepad page and its menu.
void RegisterResources();

}  // namespace file
