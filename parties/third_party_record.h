// The common record of the company, localauthority and clients tables: which table a mode
// selects and the indexes it opens, the class letters, company types and codes, the name and
// address layouts, and the move of a record into and out of the values the details editor
// shows (ThirdPartyRecord). Nothing here opens, locks or appends: the record procedures
// (third_party_procedures.h) and the editor's other callers do.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/ole_datetime.h"

#include <vector>

class CSettlementDoc;
struct DATA4;

namespace parties {

// Mode letters as the list and the editor hold them.
inline constexpr const char* kCompanyMode = "";
inline constexpr const char* kAuthorityMode = "A";
inline constexpr const char* kClientMode = "C";

// The code a deleted record carries until the next new record of its table takes its place.
inline constexpr const char* kDeletedCode = "*&^%$#";
constexpr int kCodeWidth = 6;
// NAME's width: the name box takes no more.
constexpr int kNameWidth = 100;

// The mode's table (TableCatalog number): company, localauthority or clients; -1 for an
// unknown mode.
int ThirdPartyTableOf(const CString& mode);
// The mode's index rows in the order they are opened; CODE, opened last, stays selected.
std::vector<int> ThirdPartyIndexRowsOf(const CString& mode);
// The CODE index row of a third-party table number (1, 50 or 52); -1 for another table.
int CodeIndexRowOfTable(int table);
// "Company", "Local Authority" or "Client": a third-party table's name in messages.
CString ThirdPartyTableName(int table);

// A code as every seek takes it: blanks on the right to six characters ("%-6s").
CString PadCode(const CString& code);

// The class description of a stored CLASS (its first character); "" for any other letter.
CString ClassDescriptionOf(const CString& storedClass);
// The letter of an exact description; "" for the empty description or an unknown text.
CString ClassLetterOf(const CString& description);

// The four company types by their stored COMPTYPE position.
extern const char* const kCompanyTypes[4];

struct StructuredAddress {
    CString unitType, unitNumber, streetNumber, streetName, streetType, suburb, state, postcode;
};
// The postal lines 1 and 2 a structured street address gives ("Unit 3, 12 Hay Street " and
// "PERTH WA 6000"); line 3 is always empty.
CString StructuredLine1(const StructuredAddress& a);
CString StructuredLine2(const StructuredAddress& a);
// A record is in the structured layout when one of these holds text.
bool IsStructuredLayout(const CString& streetType, const CString& state, const CString& streetName,
                        const CString& suburb, const CString& country, const CString& postcode);
// Postal line 1 of a PO box ("PO BOX 12", "P O Box 12", leading blanks ignored).
bool IsPoBoxLine(const CString& line1);

// The values of the details editor, one for each control, and the layouts it shows.
struct ThirdPartyRecord {
    ThirdPartyRecord() { dateOfBirth.SetStatus(COleDateTime::null); }

    CString mode;
    CString code;
    CString name;
    CString classDescription = "Settlement Agent";
    int companyType = 1;
    CString abn, acn;
    CString enquiryFee, enquiryTaxCode;                  // NUMBER, TAXCODE
    CString ordersFee, ordersTaxCode;                    // FEES_REQ, FEES_REQC
    bool ordersFeeApplies = false;                       // FEES_REQYN
    CString postal[3];                                   // ADD1 .. ADD3
    CString physical[3];                                 // O_ADD1 .. O_ADD3
    bool isIndividual = false, isClient = false, noMail = false;
    CString greeting, postalName;                        // GREETING, SENDNAME
    CString faxCode, fax, telCode, tel, email;
    CString notes;
    CString lastUser, lastDate;                          // lastDate as "%d/%m/%Y"
    CString mobile, relatedCode;                         // TELMOBI, ALPHACODE
    CString businessPhone, businessFax, pager;           // TELBUSI, TELFAX, TELPAGE
    CString title;
    COleDateTime dateOfBirth;                            // null: not set
    CString dateOfBirthText;                             // "%d/%m/%Y"
    CString surname, givenNames;                         // LINE1, LINE2
    CString unitType, unitNumber, streetNumber, streetName, streetType;
    CString suburb, state = "WA", country = "Australia", postcode;
    bool structuredAddress = false;
    bool poBox = false;
};

// Fills `values` from the live record of values.code on the open table (its CODE index
// selected). False, and nothing changed, for an empty code, no such record or a deleted one.
bool LoadRecord(DATA4* table, ThirdPartyRecord& values);

// Writes the values into the record the table stands on (the caller has locked it, recalled
// it or started an append). The name and postal lines that the layouts derive, the last user
// (the session's user without a trailing digit) and today's date are written back into
// `values` as stored. Fields the table lacks are passed over.
void SaveRecord(CSettlementDoc& doc, DATA4* table, ThirdPartyRecord& values);

}  // namespace parties
