// The file-derived merge values. See file_merge_values.h.
#include "letterdesk/file_merge_values.h"

#include "core/record_fields.h"
#include "letterdesk/letter_text.h"
#include "letterdesk/letter_variants.h"
#include "platform/xbase/xbase.h"

#include <charconv>

namespace letterdesk {

namespace {

// "%.2f", written by hand: the program's C locale may not use a point.
CString Money(double value) {
    // Fixed notation writes out every integer digit, and the largest double has 309 of them, so
    // with a sign, the point and two decimals a value needs at most 313 characters. to_chars adds
    // no terminating zero, which is why the length is passed on. 1234.5 becomes "1234.50", without
    // thousands separators.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? CString(buffer, int(end - buffer)) : CString();
}

// The argument is taken by value, so the caller's string keeps its case and a temporary can be
// passed.
CString Upper(CString text) {
    text.MakeUpper();
    return text;
}

// Writes a general value by key; a key the catalogue does not hold is skipped without notice.
// `amount` can only raise IsAmount: leaving it false keeps a flag the record already has.
void Set(MergeCatalogue& catalogue, const char* key, const CString& value, bool amount = false) {
    const int at = catalogue.FindField(MergeArray::General, key);
    if (at < 0) return;
    MergeField& record = catalogue.GeneralMergeFields[size_t(at)];
    record.Value = value;
    if (amount) record.IsAmount = 1;
}

// Pairs a table field with the role group whose entry it fills. The number is the group's index in
// kRoleGroups of general_merge_fields.cpp, so the two lists must stay in step: 15 here is the
// STRATA_ group there.
struct CodeSource {
    const char* field;
    int group;
};

// In the order the codes are read.
constexpr CodeSource kRatesCodes[] = {{"STRATACOMP", 15}};
// Both V_REALCOMP and V_REALCODE get a group of their own (8 and 9), as do the buyer's two (11 and
// 12), so neither code overwrites the other.
constexpr CodeSource kPropsCodes[] = {
    {"FROMCOMP", 6},    {"FROMCODE", 7},    {"V_REALCOMP", 8},  {"V_REALCODE", 9}, {"V_SETTCOMP", 10},
    {"P_REALCOMP", 11}, {"P_REALCODE", 12}, {"P_SETTCOMP", 13}, {"REFEREDBY", 17}, {"REFEREDBY2", 18},
};
// These share group numbers with company codes above but go into RoleGroupNumbers, not
// RoleGroupCodes. The code and the reference of one role thus stand at the same index of two
// arrays.
constexpr CodeSource kPropsNumbers[] = {
    {"V_REALREFN", 8}, {"V_SETTREFN", 10}, {"P_REALREFN", 11}, {"P_SETTREFN", 13}};
// Held apart from kPropsCodes because DerivePropsValues reads it only when bit 0 of its mode is
// set; otherwise entry 16 keeps what it had.
constexpr CodeSource kSubAgentCode = {"SUB_COMP", 16};
// LOCALAUTH fills group 4 (LA_), outside the run of 20 to 25 that the lender, broker and four
// mortgagees take.
constexpr CodeSource kCondsCodes[] = {
    {"FINCODE", 20},   {"SELLBROKER", 21}, {"LOCALAUTH", 4},  {"MORT1CODE", 22},
    {"MORT2CODE", 23}, {"MORT3CODE", 24},  {"MORT4CODE", 25},
};

// Overwrites the entries named in `sources` and leaves the others alone, so the rates, props and
// conds steps can fill one array in turn. It is also called with a null table, to empty those
// entries. Trailing blanks go because xBase character fields are padded to their full width.
template <size_t N>
void SetEntries(CString (&entries)[kRoleGroupEntries], DATA4* table, const CodeSource (&sources)[N]) {
    for (const CodeSource& s : sources) entries[s.group] = FieldText(table, s.field).TrimRight(' ');
}

// The match is exact and case-sensitive. An unlisted code gives an empty text, whereas
// PropertyType falls back to a word.
CString ModeText(const CString& mode) {
    if (mode == "S") return "Strata Plan";
    if (mode == "P") return "Plan";
    if (mode == "D") return "Diagram";
    if (mode == "E") return "Deposited Plan";
    if (mode == "Y") return "Survey-Strata Plan";
    return "";
}

// Looks the usage code up by exact match; an empty or unlisted code gives "Unknown", so
// PROPERTY_TYPE is not left blank.
CString PropertyType(const CString& usage) {
    static const struct {
        const char* code;
        const char* text;
    } kTypes[] = {
        {"S", "Residential Established"},
        {"V", "Residential Vacant Land"},
        {"C", "Residential Vacant Land with Building Contract"},
        {"P", "Primary Production Land"},
        {"E", "Industrial/Commerical Established"},
        {"I", "Industrial/Commercial Land"},
        {"O", "Other"},
        {"D", "Sub Division"},
        {"B", "Business"},
    };
    for (const auto& t : kTypes)
        if (usage == t.code) return t.text;
    return "Unknown";
}

// Splits at the last slash: "1234/567" gives volume 1234 and folio 567, and "A/12/3" gives "A/12"
// and "3". Both values are emptied first, so an early return cannot leave those of an earlier
// file.
void VolumeAndFolio(DATA4* props, MergeCatalogue& catalogue) {
    Set(catalogue, "PROPS_VOLNO", "");
    Set(catalogue, "PROPS_FOLNO", "");
    const CString text = FieldText(props, "VOLFOLNUM").Trim(' ');
    if (text.IsEmpty()) return;
    const int slash = text.ReverseFind('/');
    // Covers no slash (-1) and a slash in front (0). The whole text then becomes the volume, so
    // "/567" is stored with its slash and the folio stays empty.
    if (slash <= 0) {
        Set(catalogue, "PROPS_VOLNO", text);
        return;
    }
    CString volume = text.Left(slash), folio = text.Mid(slash + 1);
    // Trim changes the string in place, so the trimmed text is what gets stored. A blank half
    // keeps the empty value set above: "1234/" fills only the volume.
    if (!volume.Trim(' ').IsEmpty()) Set(catalogue, "PROPS_VOLNO", volume);
    if (!folio.Trim(' ').IsEmpty()) Set(catalogue, "PROPS_FOLNO", folio);
}

// Compares the settlement codes of both sides with the office's own and derives three values from
// the two answers. The letters do not carry over between them: "B" means both sides in ActingSide
// and PROPS_ACTING, but the buyer alone in PACT, where both sides are "SB".
void ActingFor(DATA4* props, const CString& firmCode, GatherState& state, MergeCatalogue& catalogue) {
    const bool seller = FieldText(props, "V_SETTCOMP").TrimRight(' ') == firmCode;
    const bool buyer = FieldText(props, "P_SETTCOMP").TrimRight(' ') == firmCode;
    const char* letter = seller ? (buyer ? "B" : "V") : (buyer ? "P" : "N");
    const char* forThe = seller ? (buyer ? "Vendor and the Purchaser" : "Vendor") : (buyer ? "Purchaser" : "Nobody");
    const char* pact = seller ? (buyer ? "SB" : "S") : (buyer ? "B" : "");
    state.ActingSide = letter;
    Set(catalogue, "PROPS_ACTING", letter);
    Set(catalogue, "PROPS_ACTING_FOR_THE", forThe);
    Set(catalogue, "PACT", pact);
}

void PropertyAddress(DATA4* props, MergeCatalogue& catalogue) {
    for (const char* key : {"PROPERTY_ADDRESS1", "BUSINESS_ADDRESS1", "PROPERTY_ADDRESS3", "BUSINESS_ADDRESS3",
                            "PROPERTY_ADDRESS4", "BUSINESS_ADDRESS4"})
        Set(catalogue, key, "");
    const CString unit = FieldText(props, "UNITNUM").TrimRight(' '),
                  number = FieldText(props, "STREETNUM").TrimRight(' '),
                  type = FieldText(props, "STREETTYPE").TrimRight(' '),
                  postcode = FieldText(props, "NEWPOST").TrimRight(' '),
                  category = FieldText(props, "UCATEGORY").TrimRight(' '),
                  suburb = FieldText(props, "SUBURB").TrimRight(' '),
                  street = FieldText(props, "STREETNAME").TrimRight(' ');
    // The category decides the form. "Unit", "3", "12", "Smith", "St" give "UNIT 3, 12 SMITH ST";
    // without a category the unit number is left out and the line is "12 SMITH ST".
    CString line;
    if (!category.IsEmpty())
        line.Format("%s %s, %s %s %s", category.GetString(), unit.GetString(), number.GetString(), street.GetString(),
                    type.GetString());
    else
        line.Format("%s %s %s", number.GetString(), street.GetString(), type.GetString());
    line.MakeUpper();
    // Format puts blanks between the parts even when all are empty, so `line` itself is not empty
    // then. The test trims a copy, because Trim would alter the line to be stored. A category
    // alone makes the text non-blank, so the PROPADD fallback is reached only without one.
    CString bare = line;
    if (bare.Trim(' ').IsEmpty()) {
        const CString whole = Upper(FieldText(props, "PROPADD").TrimRight(' '));
        Set(catalogue, "PROPERTY_ADDRESS1", whole);
        Set(catalogue, "BUSINESS_ADDRESS1", whole);
        return;
    }
    CString state;
    state.Format("WA %s", postcode.GetString());
    // Both key families get the same three lines; the keys are put together from prefix and
    // suffix.
    for (const char* prefix : {"PROPERTY", "BUSINESS"}) {
        const CString p(prefix);
        Set(catalogue, p + "_ADDRESS1", line);
        Set(catalogue, p + "_ADDRESS2", Upper(suburb));
        Set(catalogue, p + "_ADDRESS3", state);
    }
}

// The format must hold exactly one int conversion. It builds field names ("SUBSPEC%d" with 2 gives
// "SUBSPEC2") and, with plain "%d", turns a count into text.
CString Numbered(const char* format, int n) {
    CString name;
    name.Format(format, n);
    return name;
}

}  // namespace

void DeriveRatesValues(DATA4* rates, MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    // Must stay ahead of the null check, or a file without a rates record would keep the previous
    // strata company code.
    SetEntries(groups.RoleGroupCodes, rates, kRatesCodes);
    if (!rates) return;
    // Each total is a fee plus its GST, added before rounding to two places: 550 and 55 give
    // "605.00". The last argument marks the record as an amount.
    Set(catalogue, "BUYER_FEE_TOTAL", Money(FieldDouble(rates, "PSETTFEE") + FieldDouble(rates, "PSETTGST")), true);
    Set(catalogue, "SELLER_FEE_TOTAL", Money(FieldDouble(rates, "VSETTFEE") + FieldDouble(rates, "VSETTGST")), true);
    Set(catalogue, "AGENTS_COMMISSION", Money(FieldDouble(rates, "AGENTSFEE") + FieldDouble(rates, "AGENTSGST")), true);
}

void DerivePropsValues(DATA4* props, int mode, const CString& firmCode, GatherState& state,
                       MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    FIELD4* convey = props ? d4field(props, "CONVEY") : nullptr;
    // f4str returns a buffer that CodeBase reuses on later calls, so the text is copied at once.
    state.ConveyancerName = convey ? CString(f4str(convey)) : CString();
    SetEntries(groups.RoleGroupCodes, props, kPropsCodes);
    SetEntries(groups.RoleGroupNumbers, props, kPropsNumbers);
    if (mode & 1) {
        groups.RoleGroupCodes[kSubAgentCode.group] = FieldText(props, kSubAgentCode.field).TrimRight(' ');
        // Position 13 of a contact-type group is its CONTACT_NAME record, the one written here by
        // index. The size check keeps a shorter catalogue from being written past its end.
        const int contact = catalogue.SubAgentGroupStart + 13;
        if (props && contact < int(catalogue.GeneralMergeFields.size()))
            catalogue.GeneralMergeFields[size_t(contact)].Value =
                ReorderCommaName(FieldText(props, "SUB_CONTAC").TrimRight(' '));
    }
    if (!props) return;

    const CString modeText = ModeText(FieldText(props, "MODE").TrimRight(' '));
    const CString number = FieldText(props, "NUMBER").TrimRight(' ');
    Set(catalogue, "PROPS_MODETEXT", modeText);
    Set(catalogue, "PROPS_NUMBER", number);
    // The blank is added even when one half is empty, so an unlisted mode with number 1234 gives "
    // 1234".
    Set(catalogue, "STRATAMODE", modeText + " " + number);
    VolumeAndFolio(props, catalogue);
    ActingFor(props, firmCode, state, catalogue);
    PropertyAddress(props, catalogue);
}

void DeriveCondsValues(DATA4* conds, MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    SetEntries(groups.RoleGroupCodes, conds, kCondsCodes);
    if (!conds) return;

    // SUBSPECIAL gives the starting value, and a "T" in any of SUBSPEC2 to SUBSPEC10 overrides it.
    CString special = FieldText(conds, "SUBSPECIAL").TrimRight(' ');
    for (int n = 2; n <= 10; ++n)
        if (FieldText(conds, Numbered("SUBSPEC%d", n)).TrimRight(' ') == "T") special = "T";
    // All three flags must be exactly "F". An empty flag or any other letter makes the file
    // conditional, so PROPS_UNCOND becomes "N".
    const bool unconditional = FieldText(conds, "SUBSALE").TrimRight(' ') == "F" && special == "F" &&
                               FieldText(conds, "SUBFINANCE").TrimRight(' ') == "F";
    Set(catalogue, "PROPS_UNCOND", unconditional ? "Y" : "N");
    Set(catalogue, "PROPS_SPECIAL_COND", FieldText(conds, "LINE1").Trim(' '));

    // Counts the entries that name a real encumbrance. The comparison is made in upper case:
    // "Mortgage", "nil" and an empty field count as 1.
    int encumbrances = 0;
    for (int n = 1; n <= 20; ++n) {
        const CString text = Upper(FieldText(conds, Numbered("ADDENCUM%d", n)).Trim(' '));
        if (!text.IsEmpty() && text != "NIL" && text != "INTERESTS NOTIFIED ON STRATA PLAN") ++encumbrances;
    }
    Set(catalogue, "ADDENCUMCOUNT", Numbered("%d", encumbrances));

    const CString usage = FieldText(conds, "PROPUSAGE").TrimRight(' ');
    // Code "C", land with a building contract, counts as vacant too; an empty usage gives "N".
    const bool vacant = usage == "V" || usage == "C" || usage == "P" || usage == "I" || usage == "D";
    Set(catalogue, "VACANTLAND", vacant ? "Y" : "N");
    Set(catalogue, "PROPERTY_TYPE", PropertyType(usage));
}

void FillFileOwnerValues(DATA4* user, const CString& firmCode, MergeCatalogue& catalogue) {
    if (!user) {
        Set(catalogue, "FILE_OWNER_NAME", "*** USERNAME UNKNOWN ***");
        Set(catalogue, "FILE_OWNER_INITIAL", "*** USERINIT UNKNOWN ***");
        Set(catalogue, "FILE_OWNER_EMAIL", "*** USEREMAIL UNKNOWN ***");
        Set(catalogue, "FILE_OWNER_TITLE", "*** USERETITLE UNKNOWN ***");
        Set(catalogue, "FILE_OWNER_PHONE", "*** USERPHONE UNKNOWN ***");
        return;
    }
    const CString initials = FieldText(user, "USERINIT").TrimRight(' ');
    Set(catalogue, "FILE_OWNER_NAME", FieldText(user, "USERFULL").TrimRight(' '));
    Set(catalogue, "FILE_OWNER_INITIAL", initials);
    Set(catalogue, "FILE_OWNER_EMAIL", FieldText(user, "USEREMAIL").TrimRight(' '));
    Set(catalogue, "FILE_OWNER_TITLE", FieldText(user, "USERTITLE").TrimRight(' '));
    Set(catalogue, "FILE_OWNER_PHONE", FieldText(user, "USERPHONE").TrimRight(' '));
    // The initials are added to whatever REFNUM holds: "1234" with "AB" becomes "1234 AB". The
    // reference must therefore be filled beforehand, and a second call without refilling it would
    // add them again.
    if (ReferenceSlashVariant(firmCode) || initials.IsEmpty()) return;
    const int at = catalogue.FindField(MergeArray::General, "REFNUM");
    if (at >= 0) {
        CString& reference = catalogue.GeneralMergeFields[size_t(at)].Value;
        reference = reference + " " + initials;
    }
}

void FillSideValues(PartySide side, DATA4* party, int partyCount, const CString& partyType,
                    const CString& partiesText, MergeCatalogue& catalogue) {
    const bool seller = side == PartySide::Vendor;
    Set(catalogue, seller ? "NOOFSELLERS" : "NOOFBUYERS", Numbered("%d", partyCount));
    // Joins three fields with single blanks and trims only the ends, so an empty middle field
    // leaves two blanks inside the line. The deduced return type drops the reference Trim gives,
    // so a copy of the local string is returned.
    auto address = [&](const char* a, const char* b, const char* c) {
        CString line;
        line.Format("%s %s %s", FieldText(party, a).Trim(' ').GetString(), FieldText(party, b).Trim(' ').GetString(),
                    FieldText(party, c).Trim(' ').GetString());
        return line.Trim(' ');
    };
    Set(catalogue, seller ? "VEND_B_ADDRESS" : "PURCH_B_ADDRESS", address("B_ADD1", "B_ADD2", "B_ADD3"));
    Set(catalogue, seller ? "VEND_A_ADDRESS" : "PURCH_A_ADDRESS", address("A_ADD1", "A_ADD2", "A_ADD3"));
    catalogue.FillPartyMergeValues(side, party, partyType, partiesText);
}

void CopyOtherSideGroups(const CString& actingSide, MergeCatalogue& catalogue) {
    const bool seller = actingSide == "V";
    // Source groups for targets 26, 27 and 28, in that order; the first two belong to the side
    // opposite the one acted for. "B", "N" and an empty side take the second choice.
    const int from[3] = {seller ? 11 : 8, seller ? 13 : 10, seller ? 8 : 11};
    for (int i = 0; i < 3; ++i) {
        // With the groups starting at 48 and 20 records each, group 11 begins at 268 and target 26
        // at 568. The sources lie below all the targets, so no value is overwritten before it is
        // read, and the check on the target index covers the source index too.
        const int source = catalogue.RoleGroupStart + from[i] * catalogue.RoleGroupSize;
        const int target = catalogue.RoleGroupStart + (26 + i) * catalogue.RoleGroupSize;
        // Only Value is copied; the target keeps its own key, names and format. The source groups
        // must have their values before this runs.
        for (int p = 0; p < catalogue.RoleGroupSize; ++p)
            if (target + p < int(catalogue.GeneralMergeFields.size()))
                catalogue.GeneralMergeFields[size_t(target + p)].Value =
                    catalogue.GeneralMergeFields[size_t(source + p)].Value;
    }
}

}  // namespace letterdesk
