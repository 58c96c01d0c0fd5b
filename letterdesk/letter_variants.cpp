// The letters' variant lists. See letter_variants.h.
#include "letterdesk/letter_variants.h"

#include <cstdlib>
#include <optional>

#ifndef NORVA_REFERENCE_SLASH_FIRMS
// Decides from a firm code which variants of the letters apply. The build's definitions become one
// set of lists at first use; Firms hands out that set, or the test set while one is in place, and
// each variant question searches its own list there through FirmCodeInList. The questions do not
// depend on one another, so one firm can have several variants.
#define NORVA_REFERENCE_SLASH_FIRMS ""
#endif
#ifndef NORVA_ORDINAL_DATE_FIRMS
#define NORVA_ORDINAL_DATE_FIRMS ""
#endif
#ifndef NORVA_UPPER_CASE_NAMES_FIRMS
#define NORVA_UPPER_CASE_NAMES_FIRMS ""
#endif
#ifndef NORVA_UPPER_CASE_SURNAMES_FIRMS
#define NORVA_UPPER_CASE_SURNAMES_FIRMS ""
#endif
#ifndef NORVA_BIRTH_DATE_CLAUSE_FIRMS
#define NORVA_BIRTH_DATE_CLAUSE_FIRMS ""
#endif
#ifndef NORVA_SHORT_EXECUTION_FIRMS
#define NORVA_SHORT_EXECUTION_FIRMS ""
#endif
#ifndef NORVA_OFFICE_HOURS_PHONE_FIRMS
#define NORVA_OFFICE_HOURS_PHONE_FIRMS ""
#endif
#ifndef NORVA_CORPORATIONS_ACT_FIRMS
#define NORVA_CORPORATIONS_ACT_FIRMS ""
#endif

namespace letterdesk {

namespace {

// Set by tests only; the letters library runs one merge at a time on its caller's thread.
std::optional<LetterVariantFirms>& TestFirms() {
    static std::optional<LetterVariantFirms> firms;
    return firms;
}

const LetterVariantFirms& Firms() {
    // Built once, whereas the test set is looked up at every call, so a change through
    // SetVariantFirmsForTesting takes effect at the next question.
    static const LetterVariantFirms built = BuiltVariantFirms();
    return TestFirms() ? *TestFirms() : built;
}

}  // namespace

bool FirmCodeInList(const CString& firmCode, const char* list) {
    CString code = firmCode;
    code.Trim();
    // A blank code is refused before the search, because a blank entry between two commas would
    // trim to nothing and match it.
    if (code.IsEmpty() || !list) return false;
    CString rest = list;
    rest.Replace(';', ',');
    int start = 0;
    for (;;) {
        CString token = rest.Tokenize(",", start);
        // Tokenize sets start to -1 when no token is left, so this test comes before the
        // comparison. With the list "ABC; xyz", the code " XYZ " is found at the second token.
        if (start < 0) return false;
        if (token.Trim().CompareNoCase(code) == 0) return true;
    }
}

LetterVariantFirms BuiltVariantFirms() {
    // The values fill the struct by position and all have one type, so an order other than that of
    // LetterVariantFirms would still compile and select the wrong variants.
    return {NORVA_REFERENCE_SLASH_FIRMS,     NORVA_ORDINAL_DATE_FIRMS,      NORVA_UPPER_CASE_NAMES_FIRMS,
            NORVA_UPPER_CASE_SURNAMES_FIRMS, NORVA_BIRTH_DATE_CLAUSE_FIRMS, NORVA_SHORT_EXECUTION_FIRMS,
            NORVA_OFFICE_HOURS_PHONE_FIRMS,  NORVA_CORPORATIONS_ACT_FIRMS};
}

void SetVariantFirmsForTesting(const LetterVariantFirms* firms) {
    if (firms) TestFirms() = *firms;
    else TestFirms().reset();
}

bool ReferenceSlashVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().ReferenceSlash); }

CString SlashReferenceText(const CString& text) {
    // Nine is six plus three, so the two parts cannot overlap. The number loses its leading zeros:
    // "007" is written as 7.
    if (text.GetLength() < 9) return text;
    CString out;
    out.Format("%s/%d", text.Left(6).GetString(), std::atoi(text.Right(3)));
    return out;
}
bool OrdinalDateVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().OrdinalDate); }
bool UpperCaseNamesVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().UpperCaseNames); }
bool UpperCaseSurnamesVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().UpperCaseSurnames); }
bool BirthDateClauseVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().BirthDateClause); }
bool ShortExecutionVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().ShortExecution); }
bool OfficeHoursPhoneVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().OfficeHoursPhone); }
bool CorporationsActVariant(const CString& firmCode) { return FirmCodeInList(firmCode, Firms().CorporationsAct); }

}  // namespace letterdesk
