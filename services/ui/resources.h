// The templates of the outside services' dialogs, their control ids, and the order form's
// background picture (bitmap 22), drawn here for this program: the title, the section
// headings and the field labels at the places of the form's controls. Registered once,
// by the first dialog made or by the install function.
#pragma once

#include "platform/win/win_types.h"

namespace services {

void RegisterResources();

// Dialog numbers.
inline constexpr UINT kAustPostDialog = 51;
inline constexpr UINT kVellamyNamesDialog = 86;
inline constexpr UINT kVellamyRegisterDialog = 87;
inline constexpr UINT kVellamyBoxDialog = 88;
inline constexpr UINT kVellamyEmailDialog = 266;
inline constexpr UINT kSearchPrintDialog = 174;
inline constexpr UINT kSearchListDialog = 173;
inline constexpr UINT kBillSearchesDialog = 57;

// The Search List (173).
inline constexpr int kIdcSearchStates = 2452;
inline constexpr int kIdcSearchShowDeleted = 2519;
inline constexpr int kIdcSearchColumn = 2449;
inline constexpr int kIdcSearchText = 2450;
inline constexpr int kIdcSearchFind = 1628;
inline constexpr int kIdcSearchGrid = 1618;
inline constexpr int kIdcSearchSaveCsv = 2437;
inline constexpr int kIdcSearchView = 2941;
inline constexpr int kIdcSearchAdd = 1020;
inline constexpr int kIdcSearchEdit = 1496;
inline constexpr int kIdcSearchPrint = 2142;
inline constexpr int kIdcSearchDelete = 1410;

// Bill Searches (57).
inline constexpr int kIdcBillCompany = 1306;
inline constexpr int kIdcBillFind = 1628;
inline constexpr int kIdcBillGrid = 1618;
inline constexpr int kIdcBillSaveCsv = 2437;
inline constexpr int kIdcBillFlag = 1643;
inline constexpr int kIdcBillPrint = 2142;

// Pictures.
inline constexpr UINT kImageCancel = 13;
inline constexpr UINT kImageSubmit = 21;
inline constexpr UINT kImageOrderForm = 22;
inline constexpr UINT kImageOk = 28;

// The order form (88).
inline constexpr int kIdcPurchaserNames = 2249;
inline constexpr int kIdcPurchaserAddress = 2238;
inline constexpr int kIdcPostSettlementAddress = 2106;
inline constexpr int kIdcPurchaserEmail = 2246;
inline constexpr int kIdcPurchaserContact = 2242;
inline constexpr int kIdcFirmName = 1633;
inline constexpr int kIdcFirmAddress = 1630;
inline constexpr int kIdcRepresentativeEmail = 1632;
inline constexpr int kIdcFirmPhone = 1631;
inline constexpr int kIdcPurchasePrice = 2232;
inline constexpr int kIdcSettlementDate = 2497;
inline constexpr int kIdcPropertyAddress = 2165;
inline constexpr int kIdcLegalDescription = 2168;
inline constexpr int kIdcKnownRisksYes = 1459;
inline constexpr int kIdcKnownRisksNo = 1458;
inline constexpr int kIdcKnownRiskText = 2419;
inline constexpr int kIdcSave = 1205;

// The e-mail choice (266).
inline constexpr int kIdcEmailClient = 1292;
inline constexpr int kIdcEmailList = 2966;

// The salutations (86): row n's salutation, surname and first name.
inline constexpr int kIdcSalutation0 = 2795;
inline constexpr int kIdcSurname0 = 2744;
inline constexpr int kIdcFirstName0 = 1635;

// The registration (87).
inline constexpr int kIdcRegister = 2382;
inline constexpr int kIdcVellamyLogon = 1640;
inline constexpr int kIdcVellamyPassword = 1641;

// The Australia Post confirmation (51).
inline constexpr int kIdcAustPostAddress = 1028;
inline constexpr int kIdcAustPostSuburb = 2739;
inline constexpr int kIdcAustPostState = 2559;
inline constexpr int kIdcAustPostPostcode = 2121;

// The Search List's print options (174).
inline constexpr int kIdcPrintUnordered = 2850;
inline constexpr int kIdcPrintOrdered = 2044;
inline constexpr int kIdcPrintMark = 1241;

// The order form's layout in dialog units: the picture covers the form from its top-left
// corner to three units beyond the bottom-right corner of the risk text box.
inline constexpr int kFormWidth = 400;
inline constexpr int kFormHeight = 374;
inline constexpr int kRiskLeft = 8, kRiskTop = 312, kRiskWidth = 384, kRiskHeight = 30;
inline constexpr int kPictureWidth = kRiskLeft + kRiskWidth + 3;
inline constexpr int kPictureHeight = kRiskTop + kRiskHeight + 3;

}  // namespace services
