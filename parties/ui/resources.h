// The dialog templates of the lookup lists and pickers, with their control ids, and the
// button pictures they show. Registered once, on first use.
#pragma once

#include "platform/win/win_types.h"

namespace parties {

// Numbers that tie the lookup, referrer and rep dialogs to their templates, controls and button
// pictures. The UINT constants name a whole template or a picture, the int constants a control
// inside a dialog. The three sets are numbered independently, so a value needs to be unique only
// within its own set, and code that picks a control by number relies on the template carrying the
// same one.
constexpr UINT kDialogCompanyLookup = 66;
constexpr UINT kDialogLookupEntry = 100;
constexpr UINT kDialogLookupLists = 101;
constexpr UINT kDialogModeLookup = 106;
constexpr UINT kDialogPostCodeLookup = 118;
constexpr UINT kDialogRepCodeLookup = 166;
constexpr UINT kDialogTaxCodeLookup = 183;

constexpr UINT kDialogReferrerNotes = 110;
constexpr UINT kDialogReferrerList = 112;
constexpr UINT kDialogRepList = 113;
constexpr UINT kDialogReferrerEdit = 231;
constexpr UINT kDialogRepEdit = 232;

constexpr int kIdcLookupAdd = 1020;
constexpr int kIdcLookupDelete = 1408;
constexpr int kIdcLookupEdit = 1494;        // the editor's Edit
constexpr int kIdcModeText = 1495;
constexpr int kIdcPickerEdit = 1496;        // the one-column picker's Edit
constexpr int kIdcLookupEntryText = 1580;
constexpr int kIdcLookupList = 1864;
constexpr int kIdcLookupHiddenList = 1865;

// The referrer notepad, editors and lists.
constexpr int kIdcNotesGrid = 2000;
constexpr int kIdcNotesPrint = 2142;
constexpr int kIdcReferrerCode = 2392;
constexpr int kIdcReferrerName = 2408;
constexpr int kIdcReferrerConvey = 1340;
constexpr int kIdcReferrerCompany = 2409;
// First of three consecutive ids: 1029 + 0, + 1 and + 2 give 1029, 1030 and 1031. A fourth line
// would need 1032, which is already kIdcReferrerPhys1, so this run cannot grow without
// renumbering.
constexpr int kIdcReferrerPost1 = 1029;    // .. 1031
constexpr int kIdcReferrerPhys1 = 1032;    // .. 1034
constexpr int kIdcReferrerComment = 1301;  // the rep's first comment line
constexpr int kIdcReferrerPhone = 2091;
constexpr int kIdcReferrerMobile = 1928;
constexpr int kIdcReferrerContact = 1334;
constexpr int kIdcReferrerFax = 1304;  // the rep's company fax
constexpr int kIdcReferrerEmail = 1503;
constexpr int kIdcReferrerSalutation = 2435;
constexpr int kIdcReferrerNotes = 2003;
// Directly follows kIdcReferrerComment (1301), which serves as the rep's first comment line.
constexpr int kIdcRepLine2 = 1302;
constexpr int kIdcRepAfterHours = 1046;
constexpr int kIdcRepPager = 2056;
constexpr int kIdcRepCompanyCode = 1317;
constexpr int kIdcRepLedger = 1718;
constexpr int kIdcRepLedgerLabel = 1768;
constexpr int kIdcRepCompanyName = 1322;
constexpr int kIdcRepCompanyPhone = 1305;
constexpr int kIdcListSearchLabel = 2453;
constexpr int kIdcListSearch = 2450;
constexpr int kIdcListActiveOnly = 1012;
constexpr int kIdcListFind = 1628;
constexpr int kIdcReferrerGrid = 2373;
constexpr int kIdcRepGrid = 2410;
constexpr int kIdcListReset = 2411;
constexpr int kIdcListSaveCsv = 2437;
constexpr int kIdcListPrint = 2139;
constexpr int kIdcListDisplay = 1463;

// The program's button pictures by number.
constexpr UINT kImageAdd = 3;
constexpr UINT kImageAustPost = 4;
constexpr UINT kImageIdentification = 10;
constexpr UINT kImageDisplay = 15;
constexpr UINT kImageSaveCsv = 16;
constexpr UINT kImageDuplicate = 17;
constexpr UINT kImageFind = 20;
constexpr UINT kImageUpdateFormat = 24;
constexpr UINT kImagePrint = 29;
constexpr UINT kImageReset = 32;
constexpr UINT kImageOneLine = 36;
// Same picture as kImageOneLine: both are 36, so changing picture 36 changes both uses, and the
// two names cannot be separate cases of one switch.
constexpr UINT kImageTransfer = 36;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageEdit = 18;
constexpr UINT kImageOk = 28;
constexpr UINT kImageDelete = 37;

// Returns nothing, so a caller gets no result to test.
void RegisterResources();

}  // namespace parties
