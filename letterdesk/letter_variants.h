// The letters' installation variants: where one firm's wording or layout differs, the
// installation's firm code selects it. Which codes select which variant is fixed when the
// program is built (the NORVA_<NAME>_FIRMS cache lists of this folder, empty by default).
#pragma once

#include "platform/mfc/cstring.h"

namespace letterdesk {

// A database REFNUM text as its first six characters, "/" and the number of its last three.
bool ReferenceSlashVariant(const CString& firmCode);
// That form of a reference ("ABC123007" as "ABC123/7"); a text too short for both parts stays
// as it is.
CString SlashReferenceText(const CString& text);
// A date's day as an ordinal ("21st June 2014").
bool OrdinalDateVariant(const CString& firmCode);
// Names in capitals with single blanks in text-template letters.
bool UpperCaseNamesVariant(const CString& firmCode);
// The sellers' and buyers' surnames in capitals in text-template letters.
bool UpperCaseSurnamesVariant(const CString& firmCode);
// The execution clauses' variants.
bool BirthDateClauseVariant(const CString& firmCode);
bool ShortExecutionVariant(const CString& firmCode);
bool OfficeHoursPhoneVariant(const CString& firmCode);
bool CorporationsActVariant(const CString& firmCode);

// True when the firm code (trimmed, any case) is one of the codes of `list`, separated by
// commas or semicolons.
bool FirmCodeInList(const CString& firmCode, const char* list);

// The firm-code lists of the eight variants.
struct LetterVariantFirms {
    CString ReferenceSlash;
    CString OrdinalDate;
    CString UpperCaseNames;
    CString UpperCaseSurnames;
    CString BirthDateClause;
    CString ShortExecution;
    CString OfficeHoursPhone;
    CString CorporationsAct;
};
// The lists the build was given.
LetterVariantFirms BuiltVariantFirms();
// Tests only: the lists in force until the next call; null puts the build's lists back.
void SetVariantFirmsForTesting(const LetterVariantFirms* firms);

}  // namespace letterdesk
