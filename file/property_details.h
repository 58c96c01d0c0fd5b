// The property details of a settlement file as the "Property Details" sheet holds them, and
// what the sheet does without its windows: loading a file's props record into the members,
// whether the file may be set inactive, and the sheet's OK, which checks the entries and
// writes either a new file (creating) or the edited details (editing) in one transaction.
// The sheet's pages (file/ui/property_pages.h) are these member structs with windows; a
// page that never opened keeps what it was given.
//
// The OK, in order (every refusal shows its message, names the box for the focus and leaves
// the sheet open; nothing is opened or written before the tables):
//   1. denied update (editing): close at once, nothing written;
//   2. refusals: the layout's (creating), a "_" left in the reference, the three empty
//      texts, both quote kinds in one text;
//   3. the tables of a file, then the locks all at once with two attempts and automatic
//      unlocking off (the setup record, and creating every record of the file tables,
//      editing the file's five records and the whole agenda);
//   4. inside the transaction: creating the duplicate question and the allocation, then the
//      records; editing the props fields, the ledger's names, the agenda's conveyancer and
//      the notes of a changed conveyancer or file location;
//   5. commit (or rollback after any failed write), tables closed, the connection's lock
//      options restored;
//   6. after a commit: the "PLEASE NOTE" text, the new file made current, the title, and the
//      recalculation (creating 0; editing 2 after a change into or out of strata, else 0).
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

class CSettlementDoc;

// The first page ("Add New Property Details").
struct PropertyDetailsMembers {
    bool m_bNewFile = false;
    CString m_ReferenceNumber;
    CString m_AltRef;
    int m_Postcode = 0;
    CString m_Conveyancer;
    CString m_UnitType;
    CString m_UnitNumber;
    CString m_StreetNumber;
    CString m_StreetName;
    CString m_StreetType;
    CString m_Suburb;
    CString m_NewPostcode;
    CString m_PropertyAddress;
    CString m_SellerName;
    CString m_BuyerName;
    int m_SettlementType = -1;  // 0 "Real Estate", 1 "Business", 2 "Mortgage", -1 none
    int m_FirstHomeBuyer = 0;
    CString m_FileLocation;
    CString m_BusinessName;
    CString m_TitleHeldBy;
    CString m_LocationName;
    CString m_LocationNumber;
    CString m_LotNumber;
    int m_SurveyMode = 5;  // 0 strata, 1 plan, 2 diagram, 3 deposited plan, 4 survey-strata, 5 none
    CString m_SurveyNumber;
    CString m_VolumeFolio;
    int m_NonIssueOfTitle = 0;
    // Loaded from the file; the sheet replaces it with the development list's selection.
    CString m_DevelopmentName;
    int m_OrderSearches = 0;
    int m_NotArchivable = 0;
    CString m_OpenedDate;  // "dd/mm/yyyy"
    CString m_BuyerPassword;
    CString m_SellerPassword;
    CString m_BuyerBpay;
    CString m_SellerBpay;
    int m_SetInactive = 0;

    CString m_LoadedMode;  // MODE as loaded, untrimmed
    CString m_InitialReference;
    CString m_LoadedConveyancer;
    CString m_LoadedFileLocation;
    // One entry per user offered in the conveyancer list (team entries have none).
    std::vector<CString> m_ConveyancerNames;
    std::vector<CString> m_ConveyancerFullNames;
    std::vector<CString> m_ConveyancerEmails;
    bool m_CanSetInactive = false;
    CString m_FocusText;
};

// The second page ("Reps and Referred").
struct PropertyRepsMembers {
    bool m_bNewFile = false;
    CString m_RepReference;
    CString m_RepCode;
    CString m_RepName;
    CString m_RepCompany;
    CString m_CompanyName;
    CString m_CompanyAddress1;
    CString m_CompanyAddress2;
    CString m_CompanyAddress3;
    CString m_ReferredBy1;
    CString m_ReferredBy1Name;
    CString m_ReferredBy2;
    CString m_ReferredBy2Name;
    CString m_Comments;
};

// The third page ("Landlord/Additional").
struct PropertyBusinessMembers {
    CString m_LandlordName;
    CString m_LandlordAddress1;
    CString m_LandlordAddress2;
    CString m_LandlordAddress3;
    CString m_BusinessRegNo;
    CString m_BillsOfSale1;
    CString m_BillsOfSale2;
    CString m_ManagerCode;
    CString m_ManagerName;
    CString m_ManagerAddress1;
    CString m_ManagerAddress2;
    CString m_ManagerAddress3;
    CString m_ManagerAddress4;
    // Three entries per contact: name (never empty), e-mail, mobile (" " when empty).
    std::vector<CString> m_Contacts;
};

// The members of the whole sheet, the pages' own objects.
struct PropertySheetMembers {
    PropertyDetailsMembers& details;
    PropertyRepsMembers& reps;
    PropertyBusinessMembers& business;
};

// The ADDCONTACT bytes: per contact its three entries each followed by 0xF4, then 0x83.
// An empty list gives "".
CString ContactBytes(const std::vector<CString>& contacts);
// The list back: pieces split at 0x83, then at 0xF4; only pieces of exactly three non-empty
// parts are kept.
std::vector<CString> ParseContactBytes(const CString& bytes);

// The plan kind list position of a MODE letter ("S" 0 ... "Y" 4, anything else 5).
int SurveyModeOfLetter(const CString& mode);

// Loads the current file (CSettlementDoc::GetCurrentRefNumKey) into the members, with
// m_CanSetInactive. -1 when props or rates cannot be opened or lacks the file's record
// (nothing shown beyond the openers' own messages); 0 when loaded.
int LoadPropertyDetails(CSettlementDoc& doc, PropertySheetMembers m);

// Whether the file may be set inactive now: its ledger's last transaction more than 44 whole
// days ago with a zero balance, every live agenda task completed (no agenda table passes),
// and a cancellation date or a settlement date at least 45 days ago.
bool CanSetFileInactive(CSettlementDoc& doc, const CString& reference);

// The box the focus goes to after a refusal.
enum class PropertyBox { None, Reference, Address, Seller, Buyer };

struct PropertyOkResult {
    bool closed = false;  // the sheet closes with OK
    PropertyBox focus = PropertyBox::None;
};

// The sheet's OK over its members (the pages' data exchange has run). `updateDenied`: the
// editing command could not take the file; the sheet then closes and nothing is written.
// m_ReferenceNumber may change (allocation), m_Conveyancer loses its team label and
// inactive mark, m_RepCompany gets the firm code when empty.
PropertyOkResult RunPropertyDetailsOk(CSettlementDoc& doc, PropertySheetMembers m, bool updateDenied);

// The duplicate query of a new file: matching buyers and sellers, or the address, of a live
// file. The values (capitals, padded to 69) are literals of the query language.
CString DuplicateFileQuery(const CString& buyers, const CString& sellers, const CString& address);

// ---- what the pages work out (file/ui/property_pages.cpp shows it) ----

// The users offered as conveyancers, in table order: the three parallel lists and the list's
// entries (users and "Team - X" entries). `team`: only users of that team (the team form of
// the year-and-representative layouts when creating); empty: all.
struct ConveyancerChoices {
    std::vector<CString> entries;
    std::vector<CString> names, fullNames, emails;
};
ConveyancerChoices ReadConveyancers(CSettlementDoc& doc, bool restrictToTeam, const CString& team);

// m_Conveyancer without a leading "Team - " label and a trailing " (InActive)" mark.
CString StrippedConveyancer(const CString& conveyancer);

// False when a comma-separated item of the volume/folio text (already in capitals) lacks
// "/" or has a capital B to Y before its last character; one result per item checked.
std::vector<bool> VolumeFolioItems(const CString& text);

// The address line built from the structured parts (the unit number and street proper-cased);
// `unitMissing` set when a unit type has no unit number (nothing is built then).
struct AddressParts {
    CString unitType, unitNumber, streetNumber, street, streetType, suburb;
};
CString BuildAddressLine(const AddressParts& parts, bool& unitMissing, CString* properStreet = nullptr);

// The reference check of the year-and-representative layouts: the representative's code
// (characters 3-4 of the team form, character 5 of the one-letter form) must be a sales rep,
// whose code, company and name then go to the representatives page; the number is the next
// of the team's ledgers (team "M") or of the setup counter's year (NEXTREFNUM, not written).
// `accepted` false for an empty or unknown code; `reference` is what the box then shows.
struct YearRepReference {
    bool accepted = false;
    CString reference;
};
YearRepReference CheckYearRepReference(CSettlementDoc& doc, bool teamForm, const CString& entry,
                                       const CString& team, PropertyRepsMembers& reps);

// The WA postcode of a suburb from the postcode table (112 with index 55), "" when none.
CString SuburbPostcode(CSettlementDoc& doc, const CString& suburb);
