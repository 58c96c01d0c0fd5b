// The legacy variables: names of the earlier template vocabulary that a template may still
// use. A name the caller gives no value for holds a placeholder, so that the gap shows
// plainly in the letter instead of vanishing.
#include "rtfproc/quillon2rtf.h"

#include <iterator>

namespace rtfproc {

namespace {

// Holds the list of legacy names and gives each its placeholder text. FillLegacyVariables walks
// the list and stores what LegacyPlaceholder returns, which is a fixed text for a few names and
// otherwise one built from the name in small letters. Filling replaces entries that are already
// there, so it has to run before the caller's own values are put into the same table; afterwards
// it would wipe them out.
constexpr const char* kLegacyNames[] = {
    "PNAMEA", "DATE", "TIME", "MVSCALE", "MPSCALE", "ACCOUNT", "PSETDATE", "OURREF", "BNAME",
    "PADD1", "BADD1", "PADD2", "BADD2", "PADD3", "BREGNO", "PLOT", "BOS1", "PPLAN", "BOS2",
    "PVOL", "PFOLIO", "PENCUM", "PSETACT", "PSETSTAT", "PTYPE", "PSTRATYN", "PENCUM1", "BADD3",
    "PADD4", "PNAME", "PAD1", "PAD2", "PAD3", "PPH", "PFAX", "PMOB", "PSAL", "PSURNAME", "PSPC",
    "PEMAIL", "PSEAL", "MPPRICE", "MBGOOD", "MPCHAT", "MPDEP", "MPFIN", "PFINAPP", "MBSTOCK",
    "MCOMMISSION", "MPSTAMP", "PACT", "MBPEFIX", "POCCUPYN", "MPFEES", "MVFEES", "MBOTHER",
    "MTRANSFER", "MBPEMOVE", "PFIRSTYN", "PDEPDUE", "CONDATE", "DEDCHAT", "ABOVE", "VACANT",
    "MVPA", "GST", "ASPAD1", "ASPAD2", "ASPAD3", "ASPAPH", "ASPAFAX", "ASPAMOB", "ASVAD1",
    "ASVAD2", "ASVAD3", "ASVPH", "ASVFAX", "ASVMOB", "BIDATE", "SUBDATE", "SUBADDR", "WACDUE",
    "PINS1", "PINS2", "PINS3", "LLNAME", "PINS4", "LLADD1", "PINS5", "LLADD2", "PINS6",
    "LLADD3", "PINS7", "VNAME", "VAD1", "VAD2", "VAD3", "VPH", "VFAX", "VMOB", "VSAL", "VNAMEA",
    "VSURNAME", "VSPC", "VEMAIL", "VDEVELOP", "VSEAL", "SHIRSETT", "SHIRSTA", "SHIREND",
    "MSHIRAMT", "MSHIRARREARS", "MSHIRPAID", "SHIRVDAY", "SHIRPDAY", "MSHIRVAMT", "MSHIRPAMT",
    "MSHIRAUT", "MSHIRDISCOUNT", "MSHIRINTEREST", "MSHIROPTIONS", "WEXSETT", "MWEXARREARS",
    "MWEXPAID", "MWEXAMT", "MWEXTRUST", "MWEXINTEREST", "MWEXDISCOUNT", "WATDATFR", "WATDATTO",
    "WATSETT", "MWATINTTOT", "WATVDAY", "WATPDAY", "MWATVAMT", "MWATPAMT", "MWATVOWE",
    "MWATAUT", "MWATAMT", "MWATVARREARS", "LANDTAXVAL", "LANDSETT", "MLANDTAX", "MLANDARREARS",
    "MLANDPAID", "LANDVDAY", "LANDPDAY", "MLANDVAMT", "MLANDPAMT", "MLANDAUT", "MLANDSO",
    "MLANDDISCOUNT", "MLANDINTEREST", "MLANDMULT", "STRASETT", "STRASTA", "STRAEND", "MSTRAAMT",
    "MSTRAARREARS", "MSTRAPAID", "STRAVDAY", "STRAPDAY", "MSTRAVAMT", "MSTRAPAMT", "MSTRAAUT",
    "MSTRAINTEREST", "STRATYPE", "EX1ADATE", "EX1SDATE", "EX1EDATE", "MEX1AMT", "MEX1ARR",
    "MEX1PAID", "EX1VDAY", "EX1PDAY", "MEX1VAMT", "MEX1PAMT", "MEX1AUT", "MEX1VEX", "EX1DESC",
    "EX2ADATE", "EX2SDATE", "EX2EDATE", "MEX2AMT", "MEX2ARR", "MEX2PAID", "EX2VDAY", "EX2PDAY",
    "MEX2VAMT", "MEX2PAMT", "MEX2AUT", "MEX2VEX", "EX2DESC", "EX3ADATE", "EX3SDATE", "EX3EDATE",
    "MEX3AMT", "MEX3ARR", "MEX3PAID", "EX3VDAY", "EX3PDAY", "MEX3VAMT", "MEX3PAMT", "MEX3AUT",
    "MEX3VEX", "EX3DESC", "EX4ADATE", "EX4SDATE", "EX4EDATE", "MEX4AMT", "MEX4ARR", "MEX4PAID",
    "EX4VDAY", "EX4PDAY", "MEX4VAMT", "MEX4PAMT", "MEX4AUT", "MEX4VEX", "EX4DESC", "CONVEY",
    "CONVEYPOS", "CONVEYEMAIL", "FHNAME", "FHAD1", "FHSUB", "FHPC", "FHPH", "FHFAX", "FHMOB",
    "FHPER", "FHSAL", "FHEMAIL", "SOPNAME", "SOPSAL", "SOPEMAIL", "SOPAD1", "SOPSUB", "SOPPC",
    "SOPPH", "SOPFAX", "SOPMOB", "SOPPER", "SOVNAME", "SOVSAL", "SOVEMAIL", "SOVAD1", "SOVSUB",
    "SOVPC", "SOVPH", "SOVFAX", "SOVMOB", "SOVPER", "SANAME", "SAAD1", "SASUB", "SAPC", "SAPH",
    "SAFAX", "SAMOB", "SAPER", "SASAL", "SAEMAIL", "BMGRNAME", "BMGRSAL", "BMGRAD1", "BMGRSUB",
    "BMGRPC", "BMGRPH", "BMGRFAX", "BMGRMOB", "BMGRPER", "PRENAME", "PRESAL", "PREEMAIL",
    "PREAD1", "PRESUB", "PREPC", "PREPH", "PREFAX", "PREMOB", "PREPER", "VRENAME", "VRESAL",
    "VREEMAIL", "VREAD1", "VRESUB", "VREPC", "VREPH", "VREFAX", "VREMOB", "VREPER", "PLANAME",
    "PLAAD1", "PLASUB", "PLAPC", "PLAPH", "PLAFAX", "PLAMOB", "PLAPER", "PLASAL", "PLAEMAIL",
    "MPLAENQ", "LRDNAME", "LRDAD1", "LRDSUB", "LRDPC", "LRDPH", "LRDFAX", "LRDMOB", "LRDPER",
    "LRDSAL", "FBPNAME", "FBPSAL", "FBPEMAIL", "FBPAD1", "FBPSUB", "FBPPC", "FBPPH", "FBPFAX",
    "FBPMOB", "FBPPER", "FBVNAME", "FBVSAL", "FBVEMAIL", "FBVAD1", "FBVSUB", "FBVPC", "FBVPH",
    "FBVFAX", "FBVMOB", "FBVPER", "STRNAME", "STRAD1", "STRSUB", "STRPC", "STRPH", "STRFAX",
    "STRMOB", "STRPER", "STRSAL", "STREMAIL", "ZPNAME", "APNAME", "ZVNAME", "AVNAME", "FHVNAME",
    "FHVSAL", "FHVEMAIL", "FHVAD1", "FHVSUB", "FHVPC", "FHVPH", "FHVFAX", "FHVMOB", "FHVPER",
};

// Placeholders that keep part of the name in capitals, as templates and documents in the
// offices already show them.
struct SpecialPlaceholder {
    // Compared whole and with letter case, so it must be spelled exactly as in kLegacyNames for
    // the filling to reach it.
    const char* name;
    // The complete text, returned as it stands. A change to the marks built in LegacyPlaceholder
    // has to be repeated here, or the two kinds of placeholder will look different.
    const char* placeholder;
};
// In each of these the last four letters stay in capitals: MSHIRDISCOUNT gives mshirdiscOUNT where
// the general rule would give mshirdiscount. Similar names that are not listed, such as
// MWEXDISCOUNT, follow the general rule.
constexpr SpecialPlaceholder kSpecialPlaceholders[] = {
    {"MSHIRDISCOUNT", "##### - mshirdiscOUNT- #####"},
    {"MSHIRINTEREST", "##### - mshirinteREST- #####"},
    {"MLANDDISCOUNT", "##### - mlanddiscOUNT- #####"},
    {"MLANDINTEREST", "##### - mlandinteREST- #####"},
    {"MSTRAINTEREST", "##### - mstrainteREST- #####"},
};

}  // namespace

// Taken from the array itself, so it follows when names are added or removed. It counts list
// entries, not table keys: a name entered twice would count twice here but fill one key.
size_t LegacyVariableCount() { return std::size(kLegacyNames); }

// Accepts any name, not only a listed one. PNAME gives "##### - pname- #####", and an empty name
// gives "##### - - #####".
std::string LegacyPlaceholder(const std::string& name) {
    // The exceptions must be tried before the general form is built, since that form fits every
    // name and would hide them.
    for (const SpecialPlaceholder& s : kSpecialPlaceholders) {
        if (name == s.name) return s.placeholder;
    }
    std::string lower;
    lower.reserve(name.size());
    // Only A to Z are changed, by arithmetic and not by a library call, so the locale has no
    // effect. Digits pass through, as in PADD1 to padd1.
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return "##### - " + lower + "- #####";
}

// Keys outside the list are left alone, and a second run on a freshly filled table changes
// nothing.
void FillLegacyVariables(std::map<std::string, std::string>& table) {
    for (const char* name : kLegacyNames) table[name] = LegacyPlaceholder(name);
}

}  // namespace rtfproc
