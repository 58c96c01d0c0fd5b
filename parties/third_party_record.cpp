// The common record of the third-party tables: see third_party_record.h.
#include "parties/third_party_record.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "parties/party_fields.h"

#include <cstdlib>

namespace parties {

using namespace detail;

namespace {

struct ClassEntry {
    char letter;
    const char* description;
};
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
    date.SetStatus(COleDateTime::null);
    if (stored.GetLength() != 8) return date;
    for (int i = 0; i < 8; ++i)
        if (stored.GetAt(i) < '0' || stored.GetAt(i) > '9') return date;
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
    return -1;
}

std::vector<int> ThirdPartyIndexRowsOf(const CString& mode) {
    if (mode.IsEmpty()) return {2, 3, 1};
    if (mode == kAuthorityMode) return {51, 50};
    if (mode == kClientMode) return {53, 52};
    return {};
}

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

CString PadCode(const CString& code) {
    CString padded;
    padded.Format("%-6s", static_cast<const char*>(code));
    return padded;
}

CString ClassDescriptionOf(const CString& storedClass) {
    if (storedClass.IsEmpty()) return CString();
    for (const ClassEntry& c : kClasses)
        if (c.letter == storedClass.GetAt(0)) return c.description;
    return CString();
}

CString ClassLetterOf(const CString& description) {
    if (description.IsEmpty()) return CString();
    for (const ClassEntry& c : kClasses)
        if (description == c.description) return CString(c.letter, 1);
    return CString();
}

CString StructuredLine1(const StructuredAddress& a) {
    CString line;
    if (!a.unitNumber.IsEmpty()) {
        if (!a.unitType.IsEmpty()) line += a.unitType + " ";
        line += a.unitNumber + ", ";
    }
    line += a.streetNumber + " " + a.streetName + " " + a.streetType + " ";
    return line;
}

CString StructuredLine2(const StructuredAddress& a) { return a.suburb + " " + a.state + " " + a.postcode; }

bool IsStructuredLayout(const CString& streetType, const CString& state, const CString& streetName,
                        const CString& suburb, const CString& country, const CString& postcode) {
    for (const CString* part : {&streetType, &state, &streetName, &suburb, &country, &postcode})
        if (!part->IsEmpty()) return true;
    return false;
}

bool IsPoBoxLine(const CString& line1) {
    CString line = line1;
    line.TrimLeft();
    line.MakeUpper();
    return line.Left(6) == "PO BOX" || line.Left(7) == "P O BOX";
}

bool LoadRecord(DATA4* table, ThirdPartyRecord& v) {
    if (!table || v.code.IsEmpty()) return false;
    if (d4seek(table, PadCode(v.code)) != r4success || d4deleted(table)) return false;

    v.abn = Text(table, "ABN");
    v.acn = Text(table, "ACN");
    v.classDescription = ClassDescriptionOf(Text(table, "CLASS"));
    v.name = Text(table, "NAME");
    v.greeting = Text(table, "GREETING");
    v.faxCode = Text(table, "FAXCODE");
    v.fax = Text(table, "FAX");
    v.physical[0] = Text(table, "O_ADD1");
    v.physical[1] = Text(table, "O_ADD2");
    v.physical[2] = Text(table, "O_ADD3");
    v.telCode = Text(table, "TELCODE");
    v.tel = Text(table, "TEL");
    v.email = Text(table, "EMAIL");
    v.postal[0] = Text(table, "ADD1");
    v.postal[1] = Text(table, "ADD2");
    v.postal[2] = Text(table, "ADD3");
    v.postalName = Text(table, "SENDNAME");
    v.enquiryFee = TrimBoth(Text(table, "NUMBER"));
    v.enquiryTaxCode = Text(table, "TAXCODE");
    v.noMail = True(table, "NOMAILFLAG");
    v.isClient = True(table, "CLIENTFLAG");
    v.isIndividual = True(table, "INDIVIFLAG");
    v.lastUser = Text(table, "LASTUSER");
    v.lastDate = DbfDateToText(Text(table, "LASTDATE"));
    v.mobile = Text(table, "TELMOBI");
    if (CString notes = Text(table, "NOTES"); !notes.IsEmpty()) v.notes = notes;
    v.companyType = Int(table, "COMPTYPE");
    v.ordersFee = TrimBoth(Text(table, "FEES_REQ"));
    v.ordersFeeApplies = True(table, "FEES_REQYN");
    v.ordersTaxCode = Text(table, "FEES_REQC");
    v.relatedCode = Text(table, "ALPHACODE");
    v.businessFax = Text(table, "TELFAX");
    v.businessPhone = Text(table, "TELBUSI");
    v.pager = Text(table, "TELPAGE");

    if (v.mode == kClientMode || v.isIndividual) {
        v.title = Text(table, "TITLE");
        v.dateOfBirth = DateOfBirth(Text(table, "DOBDate"));
        v.dateOfBirthText = v.dateOfBirth.GetStatus() == COleDateTime::valid ? v.dateOfBirth.Format("%d/%m/%Y") : CString();
    }

    v.unitNumber = Text(table, "UNITNUM");
    v.streetNumber = Text(table, "STREETNUM");
    v.streetName = Text(table, "STREETNAME");
    v.streetType = Text(table, "STREETTYPE");
    v.suburb = Text(table, "SUBURB");
    v.state = Text(table, "STATE");
    v.country = Text(table, "COUNTRY");
    v.postcode = Text(table, "PCODE");
    v.unitType = Text(table, "UCATEGORY");
    v.structuredAddress = IsStructuredLayout(v.streetType, v.state, v.streetName, v.suburb, v.country, v.postcode);
    v.poBox = v.structuredAddress && IsPoBoxLine(v.postal[0]);
    if (v.isIndividual && v.structuredAddress) {
        v.surname = Text(table, "LINE1");
        v.givenNames = Text(table, "LINE2");
    }
    return true;
}

void SaveRecord(CSettlementDoc& doc, DATA4* table, ThirdPartyRecord& v) {
    PutText(table, "CODE", v.code);
    PutText(table, "ABN", v.abn);
    PutText(table, "ACN", v.acn);
    PutText(table, "CLASS", ClassLetterOf(v.classDescription));

    if (v.isIndividual && v.structuredAddress) {
        v.name.Format("%s, %s", static_cast<const char*>(v.surname), static_cast<const char*>(v.givenNames));
        PutText(table, "NAME", v.name);
        PutText(table, "LINE1", v.surname);
        PutText(table, "LINE2", v.givenNames);
        PutText(table, "DOBDate", OleDateToDbf(v.dateOfBirth));
    }

    if (v.structuredAddress) {
        PutText(table, "TITLE", v.title);
        if (v.poBox) {
            v.streetName = v.postal[0];
            v.unitNumber.Empty();
            v.streetNumber.Empty();
            v.streetType.Empty();
        }
        PutText(table, "UNITNUM", v.unitNumber);
        PutText(table, "STREETNUM", v.streetNumber);
        PutText(table, "STREETNAME", v.streetName);
        PutText(table, "STREETTYPE", v.streetType);
        PutText(table, "SUBURB", v.suburb);
        PutText(table, "STATE", v.state);
        PutText(table, "COUNTRY", v.country);
        PutText(table, "PCODE", v.postcode);
        PutText(table, "UCATEGORY", v.unitType);
        const StructuredAddress a{v.unitType, v.unitNumber, v.streetNumber, v.streetName,
                                  v.streetType, v.suburb,     v.state,        v.postcode};
        if (!v.poBox) v.postal[0] = StructuredLine1(a);
        v.postal[1] = StructuredLine2(a);
        v.postal[2].Empty();
    }

    PutText(table, "NAME", v.name);
    PutText(table, "GREETING", v.greeting);
    PutText(table, "FAXCODE", v.faxCode);
    PutText(table, "FAX", v.fax);
    PutText(table, "O_ADD1", v.physical[0]);
    PutText(table, "O_ADD2", v.physical[1]);
    PutText(table, "O_ADD3", v.physical[2]);
    PutText(table, "TELCODE", v.telCode);
    PutText(table, "TEL", v.tel);
    PutText(table, "EMAIL", v.email);
    PutText(table, "ADD1", v.postal[0]);
    PutText(table, "ADD2", v.postal[1]);
    PutText(table, "ADD3", v.postal[2]);
    PutText(table, "SENDNAME", v.postalName);
    // The fee boxes show thousands separators; the amount, not the grouped text, is stored.
    PutDouble(table, "NUMBER", ParseAmount(v.enquiryFee));
    PutText(table, "TAXCODE", v.enquiryTaxCode);
    PutFlag(table, "NOMAILFLAG", v.noMail);
    PutFlag(table, "CLIENTFLAG", v.isClient);
    PutFlag(table, "INDIVIFLAG", v.isIndividual);
    PutText(table, "NOTES", v.notes);

    char today[9] = {};
    date4today(today);
    v.lastUser = doc.GetUserName(false);
    v.lastDate = DbfDateToText(today);
    PutText(table, "LASTUSER", v.lastUser);
    PutText(table, "LASTDATE", today);

    PutText(table, "TELMOBI", v.mobile);
    PutInt(table, "COMPTYPE", v.companyType);
    PutDouble(table, "FEES_REQ", ParseAmount(v.ordersFee));
    PutText(table, "FEES_REQC", v.ordersTaxCode);
    PutFlag(table, "FEES_REQYN", v.ordersFeeApplies);
    PutText(table, "ALPHACODE", v.relatedCode);
    PutText(table, "TELFAX", v.businessFax);
    PutText(table, "TELBUSI", v.businessPhone);
    PutText(table, "TELPAGE", v.pager);
}

}  // namespace parties
