// The records that make up one settlement file, all keyed by its reference number: exactly
// one each in props (the file record), conds, rates, balance and the trust ledgers, created
// together in the new-file transaction, and none or more title-search requests. This file
// holds the props record's fields and what a new file's records start with; the new-file
// sheet and the subdivision copies call it with tables they opened, locked and (for the
// new file) put inside their transaction.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

struct DATA4;

struct SettlementFileRecords {
    // One field of the props record: dBASE type, width and decimals.
    struct Field {
        const char* name;
        char type;
        unsigned width;
        unsigned decimals = 0;
    };
    // Every field of the props record, the file record.
    static const std::vector<Field>& PropsFields();
};

// What the new-file sheet hands over once its entries passed its checks.
struct NewFileEntries {
    CString reference;            // allocated
    CString altRef;               // OLDREFNUM
    int postcode = 0;             // of the address line
    CString conveyancer;          // a user name, without a team label or inactive mark
    CString conveyancerFullName;  // "" when the conveyancer is a team or inactive
    CString propertyAddress;
    CString sellers;
    CString buyers;
    bool firstHomeBuyer = false;
    CString locationName;
    CString locationNumber;
    CString lotNumber;
    int surveyMode = -1;  // plan kind list position: 0 strata, 1 plan, 2 diagram, 3 deposited plan, 4 survey-strata
    CString surveyNumber;
    CString volumeFolio;
    CString titleHeldBy;
    bool notArchivable = false;
    CString repName;
    CString repReference;
    CString repCode;
    CString repCompany;  // the firm's code when none was given
    CString developmentName;
    CString referredBy1;
    CString referredBy2;
    CString comments;
    // The business page.
    CString landlordName;
    CString landlordAddress[3];
    CString businessRegNo;
    CString billsOfSale[2];
    CString managingAgent;
    CString managerAddress[4];
    CString additionalContacts;  // the ADDCONTACT bytes, "" for none
    CString businessName;
    int settlementType = 0;
    bool nonIssueOfTitle = false;
    // The structured address.
    CString unitType;
    CString unitNumber;
    CString streetNumber;
    CString streetName;
    CString streetType;
    CString suburb;
    CString newPostcode;
    bool setInactive = false;  // allowed and asked for
    bool orderSearches = false;
};

// What a new file takes from the office rather than from the sheet.
struct NewFileContext {
    CString firmCode;
    CString userName;               // the logged-on user, for the notes
    bool namesGivenFirst = false;   // the user keeps individuals' names given name first
    bool clientAccessFields = false;
    bool buyerOccupiesDefault = false;
    bool regoOnStatement = false;   // trust account REGOONSTAT
    bool retentionWording = false;  // office setting RATERETE
    bool landTaxAdjust = false;     // office setting RATELTAXAD
    CString buyerPassword;
    CString sellerPassword;
};

// The office's part of the context: REGOONSTAT of the trust account's first record,
// RATERETE and RATELTAXAD of the office settings' first record (a null table leaves its
// values off).
void ReadNewFileSettings(DATA4* trustacc, DATA4* settmisc, NewFileContext& context);

// Two passwords, each the KEY of a record of the passwords table (87) drawn at random from
// its first 5,000 records (fewer when the table holds fewer; none gives empty passwords).
void DrawFilePasswords(DATA4* passwords, CString& buyer, CString& seller);

// The allotment description of the first title-search request: "Lot %s" of the lot (or
// nothing), then by plan kind "on %s Strata Plan %s", "on %s Plan " and so on.
CString AllotmentDescription(const CString& lotNumber, const CString& mode, const CString& planNumber);

// FILETYPE of a settlement type list position: blank when none is selected (-1 does not
// fit the one-digit field).
void SetFileType(DATA4* props, int settlementType);

// The props fields a new file and an edit both take from the sheet: the title, address and
// representative block (OLDREFNUM to FROMCOMP; OPENDATE is the caller's) and the details
// block (DEVELOPNAM to ADDRESS1-4).
void WritePropsTitleEntries(DATA4* props, const NewFileEntries& e);
void WritePropsDetailEntries(DATA4* props, const NewFileEntries& e);

// The props MODE letter of a plan kind list position ("" for none).
CString PlanModeLetter(int surveyMode);

// The tables a new file is written to, opened by the caller (search may be null when no
// searches are ordered).
struct NewFileTables {
    DATA4* props = nullptr;
    DATA4* conds = nullptr;
    DATA4* rates = nullptr;
    DATA4* balance = nullptr;
    DATA4* ledgers = nullptr;
    DATA4* search = nullptr;
};

// Starts, fills and appends the new file's records: props, conds, rates, balance and the
// ledger with their starting values, the title-search requests when ordered, and the notes
// "File Opened" (and "Title Searches Ordered"). Returns 0, or the first engine error of a
// start or append (already shown); the caller then rolls its transaction back.
int AppendNewFileRecords(const NewFileTables& tables, const NewFileEntries& entries, const NewFileContext& context);

// A file's trust ledger as it opens, on a started record: the reference, the property and
// parties (trimmed at the right), opened and last changed today, every balance 0, not a
// system ledger. Used by the new file and by each subdivision copy.
void FillNewLedger(DATA4* ledgers, const CString& reference, const CString& propertyAddress, const CString& sellers,
                   const CString& buyers);
