// The common record of the third-party tables: see third_party_record.h.
#include "parties/third_party_record.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>

namespace parties {

namespace {

// Translates between one row of a third-party table and a ThirdPartyRecord, and holds the mode,
// index and class lookups the other procedures use. LoadRecord finds a row by its padded code and
// works out the address layout from which fields are filled, since no flag for it is stored.
// SaveRecord writes to the row the table stands on and leaves positioning, locking and flushing to
// its caller. It also changes the record it is given: name, postal lines and last-user stamps are
// composed there, so the caller ends up holding what was stored.
struct ClassEntry {
    char letter;
    const char* description;
};
// CLASS stores the letter, while the record carries the description. Letters and descriptions are
// each unique here, which lets a known class survive a load and save. A new entry must keep both
// unique, because the lookups take the first match.
constexpr ClassEntry kClasses[] = {
    {'S', "Settlement Agent"},      {'R', "Real Estate Agent"},      {'L', "Lawyer or Solicitor"},
    {'B', "Bank/Building Society"}, {'A', "Authority (Local/Govt)"}, {'D', "Developer or Builder"},
    {'V', "Surveying Firm"},        {'K', "Architect or Draftsman"}, {'U', "Supplier"},
    {'C', "Client"},                {'F', "Friend"},                 {'O', "Contractor"},
    {'Y', "Strata Company"},        {'E', "Broker"},                 {'T', "Third Party"},
    {'W', "Water Authority"},
};

constexpr int kLocalAuthorityTable = 103;

// A stored date of birth as a date of any year; null when empty or not a real day.
COleDateTime DateOfBirth(const CString& stored) {
    COleDateTime date;
    // Starts out null so that each early return below means "no date".
    date.SetStatus(COleDateTime::null);
    if (stored.GetLength() != 8) return date;
    // Needed because atoi stops quietly at a non-digit: "1952041X" would otherwise become 1 April
    // 1952.
    for (int i = 0; i < 8; ++i)
        if (stored.GetAt(i) < '0' || stored.GetAt(i) > '9') return date;
    // Digits alone do not make a day: "19521301" has month 13 and SetDate refuses it. The status
    // is put back to null, so callers meet only null or valid.
    if (date.SetDate(atoi(stored.Left(4)), atoi(stored.Mid(4, 2)), atoi(stored.Right(2))) != 0)
        date.SetStatus(COleDateTime::null);
    return date;
}
constexpr int kClientsTable = 104;

}  // namespace

const char* const kCompanyTypes[4] = {"2 Dir. with Seal", "2 Dir., No Seal", "Sole Dir. with Seal",
                                      "Sole Dir., No Seal"};

int ThirdPartyTableOf(const CString& mode) {
    if (mode.IsEmpty()) return kCompanyTable;
    if (mode == kAuthorityMode) return kLocalAuthorityTable;
    if (mode == kClientMode) return kClientsTable;
    // The negative number tells OpenThirdPartyTable that the mode is unknown. Modes are compared
    // exactly, so "c" is not "C".
    return -1;
}

// The CODE row stands last in each list because the index opened last stays selected, and code
// seeks depend on that. The last entry must agree with CodeIndexRowOfTable: 1, 50 and 52.
std::vector<int> ThirdPartyIndexRowsOf(const CString& mode) {
    if (mode.IsEmpty()) return {2, 3, 1};
    if (mode == kAuthorityMode) return {51, 50};
    if (mode == kClientMode) return {53, 52};
    return {};
}

// CodeUsedElsewhere opens the other two tables with this single index, which is enough to seek a
// code.
int CodeIndexRowOfTable(int table) {
    switch (table) {
    case kCompanyTable: return 1;
    case kLocalAuthorityTable: return 50;
    case kClientsTable: return 52;
    default: return -1;
    }
}

CString ThirdPartyTableName(int table) {
    switch (table) {
    case kCompanyTable: return "Company";
    case kLocalAuthorityTable: return "Local Authority";
    case kClientsTable: return "Client";
    default: return CString();
    }
}

// Pads with blanks to six characters, so "AB" becomes "AB" and four blanks; a longer code is not
// cut. Without the padding a seek could match on the beginning of a longer code, and "LIV00" would
// find LIV001.
CString PadCode(const CString& code) {
    CString padded;
    padded.Format("%-6s", static_cast<const char*>(code));
    return padded;
}

CString ClassDescriptionOf(const CString& storedClass) {
    if (storedClass.IsEmpty()) return CString();
    // Only the first character is looked at. A letter without an entry gives "", the same as an
    // empty class.
    for (const ClassEntry& c : kClasses)
        if (c.letter == storedClass.GetAt(0)) return c.description;
    return CString();
}

CString ClassLetterOf(const CString& description) {
    if (description.IsEmpty()) return CString();
    // The whole text must match, capitals included: "Strata Company" gives "Y", "strata company"
    // gives "". SaveRecord would then store an empty class.
    for (const ClassEntry& c : kClasses)
        if (description == c.description) return CString(c.letter, 1);
    return CString();
}

CString StructuredLine1(const StructuredAddress& a) {
    CString line;
    // The unit type counts only together with a number: "Unit" and "3" give "Unit 3, ", "Unit"
    // alone gives nothing, and "3" alone gives "3, ".
    if (!a.unitNumber.IsEmpty()) {
        if (!a.unitType.IsEmpty()) line += a.unitType + " ";
        line += a.unitNumber + ", ";
    }
    // The blanks go in whether or not the parts are filled, so Hay Street without a number becomes
    // " Hay Street ", with a blank at each end.
    line += a.streetNumber + " " + a.streetName + " " + a.streetType + " ";
    return line;
}

CString StructuredLine2(const StructuredAddress& a) { return a.suburb + " " + a.state + " " + a.postcode; }

// One filled part out of these six is enough. Unit type, unit number and street number are not
// asked, so a row holding only those still counts as line layout. SaveRecord must therefore write
// these fields for structured records alone.
bool IsStructuredLayout(const CString& streetType, const CString& state, const CString& streetName,
                        const CString& suburb, const CString& country, const CString& postcode) {
    for (const CString* part : {&streetType, &state, &streetName, &suburb, &country, &postcode})
        if (!part->IsEmpty()) return true;
    return false;
}

bool IsPoBoxLine(const CString& line1) {
    // Works on a copy, so the caller's line keeps its blanks and capitals.
    CString line = line1;
    line.TrimLeft();
    line.MakeUpper();
    return line.Left(6) == "PO BOX" || line.Left(7) == "P O BOX";
}

// The table must have its CODE index selected, as OpenThirdPartyTable leaves it. The caller sets
// v.code and v.mode first; on false nothing in v has been changed.
bool LoadRecord(DATA4* table, ThirdPartyRecord& v) {
    if (!table || v.code.IsEmpty()) return false;
    // A row marked deleted can still be found through the index, so the mark is tested as well.
    if (d4seek(table, PadCode(v.code)) != r4success || d4deleted(table)) return false;

    v.abn = FieldTextTrimmed(table, "ABN");
    v.acn = FieldTextTrimmed(table, "ACN");
    v.classDescription = ClassDescriptionOf(FieldTextTrimmed(table, "CLASS"));
    v.name = FieldTextTrimmed(table, "NAME");
    v.greeting = FieldTextTrimmed(table, "GREETING");
    v.faxCode = FieldTextTrimmed(table, "FAXCODE");
    v.fax = FieldTextTrimmed(table, "FAX");
    v.physical[0] = FieldTextTrimmed(table, "O_ADD1");
    v.physical[1] = FieldTextTrimmed(table, "O_ADD2");
    v.physical[2] = FieldTextTrimmed(table, "O_ADD3");
    v.telCode = FieldTextTrimmed(table, "TELCODE");
    v.tel = FieldTextTrimmed(table, "TEL");
    v.email = FieldTextTrimmed(table, "EMAIL");
    v.postal[0] = FieldTextTrimmed(table, "ADD1");
    v.postal[1] = FieldTextTrimmed(table, "ADD2");
    v.postal[2] = FieldTextTrimmed(table, "ADD3");
    v.postalName = FieldTextTrimmed(table, "SENDNAME");
    // Numeric fields are right-aligned in the table, so the blanks in front of the amount have to
    // go too.
    v.enquiryFee = TrimBoth(FieldTextTrimmed(table, "NUMBER"));
    v.enquiryTaxCode = FieldTextTrimmed(table, "TAXCODE");
    v.noMail = FieldTrue(table, "NOMAILFLAG");
    v.isClient = FieldTrue(table, "CLIENTFLAG");
    v.isIndividual = FieldTrue(table, "INDIVIFLAG");
    v.lastUser = FieldTextTrimmed(table, "LASTUSER");
    v.lastDate = DbfDateToText(FieldTextTrimmed(table, "LASTDATE"));
    v.mobile = FieldTextTrimmed(table, "TELMOBI");
    // Empty stored notes leave v.notes as the caller had it, while the text fields above are
    // overwritten even when empty.
    if (CString notes = FieldTextTrimmed(table, "NOTES"); !notes.IsEmpty()) v.notes = notes;
    v.companyType = FieldInt(table, "COMPTYPE");
    v.ordersFee = TrimBoth(FieldTextTrimmed(table, "FEES_REQ"));
    v.ordersFeeApplies = FieldTrue(table, "FEES_REQYN");
    v.ordersTaxCode = FieldTextTrimmed(table, "FEES_REQC");
    v.relatedCode = FieldTextTrimmed(table, "ALPHACODE");
    v.businessFax = FieldTextTrimmed(table, "TELFAX");
    v.businessPhone = FieldTextTrimmed(table, "TELBUSI");
    v.pager = FieldTextTrimmed(table, "TELPAGE");

    // Relies on INDIVIFLAG having been read above. For a company or authority that is not an
    // individual, title and date of birth stay as they were.
    if (v.mode == kClientMode || v.isIndividual) {
        v.title = FieldTextTrimmed(table, "TITLE");
        v.dateOfBirth = DateOfBirth(FieldTextTrimmed(table, "DOBDate"));
        // A null date gives empty text instead of being formatted; a valid one is shown day first,
        // as in 01/04/1952.
        v.dateOfBirthText = v.dateOfBirth.GetStatus() == COleDateTime::valid ? v.dateOfBirth.Format("%d/%m/%Y") : CString();
    }

    v.unitNumber = FieldTextTrimmed(table, "UNITNUM");
    v.streetNumber = FieldTextTrimmed(table, "STREETNUM");
    v.streetName = FieldTextTrimmed(table, "STREETNAME");
    v.streetType = FieldTextTrimmed(table, "STREETTYPE");
    v.suburb = FieldTextTrimmed(table, "SUBURB");
    v.state = FieldTextTrimmed(table, "STATE");
    v.country = FieldTextTrimmed(table, "COUNTRY");
    v.postcode = FieldTextTrimmed(table, "PCODE");
    v.unitType = FieldTextTrimmed(table, "UCATEGORY");
    // Must follow the reads above, since the layout is judged from the values just loaded.
    v.structuredAddress = IsStructuredLayout(v.streetType, v.state, v.streetName, v.suburb, v.country, v.postcode);
    // The PO box is not stored as a flag either: it is recognised from the first postal line, and
    // only in the structured layout.
    v.poBox = v.structuredAddress && IsPoBoxLine(v.postal[0]);
    if (v.isIndividual && v.structuredAddress) {
        v.surname = FieldTextTrimmed(table, "LINE1");
        v.givenNames = FieldTextTrimmed(table, "LINE2");
    }
    return true;
}

// The caller has already placed the table on a locked or newly started record. The values go down
// only when the caller appends, flushes or unlocks, and it is the caller that checks for failure.
void SaveRecord(CSettlementDoc& doc, DATA4* table, ThirdPartyRecord& v) {
    SetFieldText(table, "CODE", v.code);
    SetFieldText(table, "ABN", v.abn);
    SetFieldText(table, "ACN", v.acn);
    SetFieldText(table, "CLASS", ClassLetterOf(v.classDescription));

    if (v.isIndividual && v.structuredAddress) {
        // Composes NAME from its parts, "SMITH" and "John Paul" giving "SMITH, John Paul". The
        // parts go to LINE1 and LINE2 as well, so that loading need not split the name again.
        v.name.Format("%s, %s", static_cast<const char*>(v.surname), static_cast<const char*>(v.givenNames));
        SetFieldText(table, "NAME", v.name);
        SetFieldText(table, "LINE1", v.surname);
        SetFieldText(table, "LINE2", v.givenNames);
        SetFieldText(table, "DOBDate", OleDateToDbf(v.dateOfBirth));
    }

    if (v.structuredAddress) {
        SetFieldText(table, "TITLE", v.title);
        // A PO box has no street parts, so the typed line becomes the street name and the others
        // are emptied. This must happen before the fields are written and before the address below
        // is built from them.
        if (v.poBox) {
            v.streetName = v.postal[0];
            v.unitNumber.Empty();
            v.streetNumber.Empty();
            v.streetType.Empty();
        }
        SetFieldText(table, "UNITNUM", v.unitNumber);
        SetFieldText(table, "STREETNUM", v.streetNumber);
        SetFieldText(table, "STREETNAME", v.streetName);
        SetFieldText(table, "STREETTYPE", v.streetType);
        SetFieldText(table, "SUBURB", v.suburb);
        SetFieldText(table, "STATE", v.state);
        SetFieldText(table, "COUNTRY", v.country);
        SetFieldText(table, "PCODE", v.postcode);
        SetFieldText(table, "UCATEGORY", v.unitType);
        const StructuredAddress a{v.unitType, v.unitNumber, v.streetNumber, v.streetName,
                                  v.streetType, v.suburb,     v.state,        v.postcode};
        // For a PO box the typed first line is kept, because LoadRecord recognises the box by it.
        // Otherwise the line is built from the parts, such as "Unit 3, 12 Hay Street ".
        if (!v.poBox) v.postal[0] = StructuredLine1(a);
        v.postal[1] = StructuredLine2(a);
        v.postal[2].Empty();
    }

    SetFieldText(table, "NAME", v.name);
    SetFieldText(table, "GREETING", v.greeting);
    SetFieldText(table, "FAXCODE", v.faxCode);
    SetFieldText(table, "FAX", v.fax);
    SetFieldText(table, "O_ADD1", v.physical[0]);
    SetFieldText(table, "O_ADD2", v.physical[1]);
    SetFieldText(table, "O_ADD3", v.physical[2]);
    SetFieldText(table, "TELCODE", v.telCode);
    SetFieldText(table, "TEL", v.tel);
    SetFieldText(table, "EMAIL", v.email);
    SetFieldText(table, "ADD1", v.postal[0]);
    SetFieldText(table, "ADD2", v.postal[1]);
    SetFieldText(table, "ADD3", v.postal[2]);
    SetFieldText(table, "SENDNAME", v.postalName);
    // The fee boxes show thousands separators; the amount, not the grouped text, is stored.
    SetFieldDouble(table, "NUMBER", ParseAmount(v.enquiryFee));
    SetFieldText(table, "TAXCODE", v.enquiryTaxCode);
    SetFieldTrue(table, "NOMAILFLAG", v.noMail);
    SetFieldTrue(table, "CLIENTFLAG", v.isClient);
    SetFieldTrue(table, "INDIVIFLAG", v.isIndividual);
    SetFieldText(table, "NOTES", v.notes);

    // Eight digits, year first, and the closing zero. LASTDATE takes them as they are, while
    // v.lastDate gets the display form: 20240614 becomes 14/06/2024.
    char today[9] = {};
    date4today(today);
    v.lastUser = doc.GetUserName(false);
    v.lastDate = DbfDateToText(today);
    SetFieldText(table, "LASTUSER", v.lastUser);
    SetFieldText(table, "LASTDATE", today);

    SetFieldText(table, "TELMOBI", v.mobile);
    SetFieldInt(table, "COMPTYPE", v.companyType);
    // Parsed like the enquiry fee, so a typed thousands separator does not reach the numeric
    // field.
    SetFieldDouble(table, "FEES_REQ", ParseAmount(v.ordersFee));
    SetFieldText(table, "FEES_REQC", v.ordersTaxCode);
    SetFieldTrue(table, "FEES_REQYN", v.ordersFeeApplies);
    SetFieldText(table, "ALPHACODE", v.relatedCode);
    // Here TELFAX holds the business fax and FAX the main one. In buyer and seller rows the field
    // of the same name gets the main fax instead, through CopyClientInto.
    SetFieldText(table, "TELFAX", v.businessFax);
    SetFieldText(table, "TELBUSI", v.businessPhone);
    SetFieldText(table, "TELPAGE", v.pager);
}

}  // namespace parties
