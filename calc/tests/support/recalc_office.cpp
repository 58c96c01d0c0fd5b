// The recalculation tests' office: see recalc_office.h.
#include "calc/tests/support/recalc_office.h"

#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <string>
#include <vector>

namespace calctest {

namespace {

// Sets up the scales, settings, authority and file for recalculation tests whose results are
// worked out by hand. The constructor chains its steps, so the first failure skips the rest and
// leaves m_ready false. AddRecalcFile puts the caller's values after the defaults and hands the
// three lists to AddFile, where the last value of a field stays. NarrowSellerCompany replaces the
// props table, so it has to run before the files are added.
constexpr int kPropsIndexRow = 11;

Values Joined(Values first, const Values& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace

RecalcOffice::RecalcOffice() {
    if (!FeesOffice::Ready()) return;
    m_ready = FixedScale("settvse3", 0, 'I') && FixedScale("settpse3", 0, 'I') && FixedScale("SettVSe5", 1650, 'I') &&
              FixedScale("SettPSe5", 1980, 'I') && PercentScale("SettAFe2", 2.5) && FixedScale("SettTra4", 176.70) &&
              FixedScale("SettSta5", 17765.03) && FixedScale("SettStmpConcession", 15000.00) &&
              FixedScale("SettStmpResiConcession", 16000.00) &&
              AddAuthority({{"CODE", "PER"}, {"NUMBER", "55.00"}, {"TAXCODE", "G"}}) &&
              AddRecord(kSettmisc, {{"RATEGSTD", "20000701"},
                                    {"RateGSTC", "G"},
                                    {"RateDisc", "10"},
                                    {"RateFID", "0.06"},
                                    {"RateFIDVP", "B"},
                                    {"RateDisbF", "T"},
                                    {"RateVPett", "80.00"},
                                    {"RateVPettC", "G"},
                                    {"RatePEnq", "T"},
                                    {"RateWAWA", "30.00"},
                                    {"RateWAWAC", "G"}});
}

bool RecalcOffice::AddRecalcFile(const CString& refNum, bool recorded, const Values& props, const Values& conds,
                                 const Values& rates) {
    const Values fileProps = {
        {"V_SETTCOMP", "ABC"}, {"P_SETTCOMP", "ABC"}, {"V_REALCOMP", "REA"}, {"OPENDATE", "20140110"}, {"MODE", "N"}};
    const Values fileConds = {{"SALEEXCL", "500000"},   {"SALEPRICE", "500000"},  {"SALEGST", "0"},
                              {"FULL_DEPOS", "50000"},  {"FINANCE", "400000"},    {"MORT1", "200000"},
                              {"PROPUSAGE", "S"},       {"PURCHOCCUP", "T"},      {"LOCALAUTH", "PER"},
                              {"WATERAUTH", "WC"},      {"DATECONT", "20140101"}, {"DATEADJU", "20140331"},
                              {"DATEPOSS", "20140331"}, {"DATESETT", "20140331"}};
    Values fileRates = {{"SHIRCUR", "1825.00"}, {"SHIRPAI", "1825.00"}};
    // These copies repeat the defaults above, with DATEADJU and DATEPOSS stored as ADJUSTDATE and
    // POSSESDATE, so a changed default must be changed here too. The caller's props and conds are
    // not copied: passing SALEPRICE 600000 in conds with recorded set leaves 500000 in the rates
    // record, and the two then differ.
    if (recorded)
        fileRates = Joined(fileRates, {{"V_SETTCOMP", "ABC"},
                                       {"P_SETTCOMP", "ABC"},
                                       {"V_REALCOMP", "REA"},
                                       {"PURCHOCCUP", "T"},
                                       {"SALEEXCL", "500000"},
                                       {"SALEPRICE", "500000"},
                                       {"SALEGST", "0"},
                                       {"ADJUSTDATE", "20140331"},
                                       {"POSSESDATE", "20140331"}});
    return AddFile(refNum, Joined(fileProps, props), Joined(fileConds, conds), Joined(fileRates, rates));
}

bool RecalcOffice::NarrowSellerCompany(unsigned width) {
    DATA4* t = d4open(office.Builder(), Path(kProps));
    if (!t) return false;
    std::vector<std::string> names;
    std::vector<coretest::TestField> fields;
    // The names are complete before their strings are lent to the definitions, and they must
    // outlive the making of the table.
    for (short j = 1; j <= d4numFields(t); ++j) names.push_back(f4name(d4fieldJ(t, j)));
    for (short j = 1; j <= d4numFields(t); ++j) {
        FIELD4* f = d4fieldJ(t, j);
        // Only V_SETTCOMP takes the new width; the other fields keep theirs, and type, decimals
        // and order stay as read.
        const bool seller = names[size_t(j - 1)] == "V_SETTCOMP";
        fields.push_back(
            {names[size_t(j - 1)].c_str(), char(f4type(f)), seller ? width : f4len(f), unsigned(f4decimals(f))});
    }
    d4close(t);
    // The table was closed above before it is made again under the same name. On failure the
    // method leaves here, without an index on props.
    if (!office.MakeCatalogTable(kProps, fields)) return false;
    const IndexCatalogEntry& entry = IndexCatalog[kPropsIndexRow];
    t = d4open(office.Builder(), office.dataDir + entry.tableFile);
    TAG4INFO tags[] = {{entry.tagName, entry.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // The index belonged to the replaced table, so it is created again on the new one from the
    // same catalog entry.
    const bool ok = t && i4create(t, office.dataDir + entry.indexFile, tags) != nullptr;
    if (t) d4close(t);
    error4set(office.Builder(), 0);
    return ok;
}

}  // namespace calctest
