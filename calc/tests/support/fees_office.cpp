// The fee tests' office: see fees_office.h.
#include "calc/tests/support/fees_office.h"

#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <cstdio>
#include <vector>

namespace feestest {

namespace {

// Extends the calculation's test office with what the fee and duty tests read, and makes scale
// tables with known charges. The constructor reads the field definitions of the existing conds
// table, makes the table again with more fields and gives it its index back, so it must run before
// any record is added. The scale methods fill a ScaleSpec and leave the table itself to the office
// fixture. This m_ready is separate from the base's and stays false on an early return, and Ready
// needs both.
constexpr int kCondsIndexRow = 10;
constexpr int kAuthorityIndexRow = 50;
constexpr double kTop = 99999999;

bool MakeIndex(CODE4* c4, const CString& dataDir, int row) {
    const IndexCatalogEntry& entry = IndexCatalog[row];
    DATA4* t = d4open(c4, dataDir + entry.tableFile);
    TAG4INFO tags[] = {{entry.tagName, entry.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const bool ok = t && i4create(t, dataDir + entry.indexFile, tags) != nullptr;
    if (t) d4close(t);
    error4set(c4, 0);
    return ok;
}

}  // namespace

FeesOffice::FeesOffice() {
    if (!CalcOffice::Ready()) return;
    // The contract record as the calculation has it, with the sale figures the fees read again.
    std::vector<coretest::TestField> conds;
    DATA4* t = d4open(office.Builder(), Path(calctest::kConds));
    if (!t) return;
    std::vector<std::string> names;
    // All names are gathered before any c_str is taken, because a growing vector can move its
    // strings and leave earlier pointers invalid.
    for (short j = 1; j <= d4numFields(t); ++j) names.push_back(f4name(d4fieldJ(t, j)));
    for (short j = 1; j <= d4numFields(t); ++j) {
        FIELD4* f = d4fieldJ(t, j);
        conds.push_back({names[size_t(j - 1)].c_str(), char(f4type(f)), f4len(f), unsigned(f4decimals(f))});
    }
    d4close(t);
    // These fields are added without a check for duplicates, so the definitions read above must
    // not already hold one of the same name.
    for (const char* name : {"SALEEXCL", "SALEGST", "SALEPRICE"}) conds.push_back({name, 'N', 12, 2});
    conds.push_back({"PARA26FLAG", 'L', 1});
    conds.push_back({"DATECONT", 'D', 8});
    conds.push_back({"DATESETT", 'D', 8});
    m_ready = office.MakeCatalogTable(calctest::kConds, conds) &&
              MakeIndex(office.Builder(), office.dataDir, kCondsIndexRow) &&
              office.MakeCatalogTable(kLocalAuthority, {{"CODE", 'C', 6},
                                                        {"NAME", 'C', 40},
                                                        {"NUMBER", 'N', 12, 2},
                                                        {"TAXCODE", 'C', 1},
                                                        {"FEES_REQ", 'N', 12, 2},
                                                        {"FEES_REQC", 'C', 1},
                                                        {"FEES_REQYN", 'L', 1}}) &&
              MakeIndex(office.Builder(), office.dataDir, kAuthorityIndexRow);
}

bool FeesOffice::FixedScale(const CString& name, double charge, char taxCode) {
    coretest::ScaleSpec spec;
    spec.mode = '$';
    spec.taxCode = taxCode;
    spec.bands = {{kTop, charge}};
    return office.MakeScaleTable(name, spec);
}

bool FeesOffice::PercentScale(const CString& name, double percent, char taxCode) {
    coretest::ScaleSpec spec;
    spec.mode = 'C';
    spec.taxCode = taxCode;
    spec.round = 100;
    // The percentage goes in as given: 2.5 stands for 2.5 per 100, which makes 12,500 on 500,000,
    // and not for a fraction.
    spec.bands = {{kTop, percent}};
    return office.MakeScaleTable(name, spec);
}

bool FeesOffice::CappedScale(const CString& name, double limit, double percent) {
    coretest::ScaleSpec spec;
    spec.mode = '%';
    spec.round = 100;
    // The only band ends at limit and not at kTop, so an amount above the limit falls in no band.
    spec.bands = {{limit, percent}};
    return office.MakeScaleTable(name, spec);
}

bool FeesOffice::SetScaleStartDate(const CString& name, const CString& stored) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + name + ".dbf");
    if (!t) {
        error4set(office.Builder(), 0);
        return false;
    }
    FIELD4* f = d4field(t, "STARTDATE");
    // Only the first record gets the date; a table without the field or without records gives
    // false.
    const bool ok = f && d4top(t) == r4success;
    if (ok) f4assign(f, stored);
    d4close(t);
    error4set(office.Builder(), 0);
    return ok;
}

bool FeesOffice::RemoveTable(const CString& programPath) {
    return std::remove(office.Native(programPath).c_str()) == 0;
}

bool FeesOffice::AddAuthority(const Values& values) {
    // The production index opens with the table and takes the new key.
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[kLocalAuthority]);
    if (!t) {
        error4set(office.Builder(), 0);
        return false;
    }
    bool ok = d4appendStart(t, 0) == 0;
    d4blank(t);
    for (const auto& [name, text] : values) {
        FIELD4* f = d4field(t, name);
        ok = ok && f;
        if (f) f4assign(f, text);
    }
    // The record is appended even when a field name was unknown, so false does not mean that the
    // table is unchanged.
    ok = d4append(t) == 0 && ok;
    d4close(t);
    error4set(office.Builder(), 0);
    return ok;
}

bool FeesOffice::DeleteAuthority(const CString& code) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[kLocalAuthority]);
    if (!t) return false;
    bool done = false;
    for (int rc = d4top(t); rc == r4success && !d4eof(t) && !done; rc = d4skip(t, 1)) {
        CString stored = f4str(d4field(t, "CODE"));
        stored.TrimRight();
        // Only the stored code is trimmed: PER matches a record padded to six characters, but a
        // code passed with trailing blanks finds nothing. The loop ends after the first record
        // deleted, so a second one with the same code stays.
        if (stored == code) done = d4delete(t) == 0;
    }
    d4close(t);
    error4set(office.Builder(), 0);
    return done;
}

DATA4* FeesOffice::OpenConds(const CString& refNum) {
    DATA4* conds = nullptr;
    INDEX4* index = nullptr;
    if (OpenTable(*doc, &conds, calctest::kConds, 0) != 1) return nullptr;
    CString key;
    // The key is padded to REFNUM's nine characters because d4seek matches a shorter character key
    // on its leading part, and N1 alone could also find N12.
    key.Format("%-9s", refNum.GetString());
    if (OpenIndex(*doc, conds, &index, kCondsIndexRow) != 1 || d4seek(conds, key) != r4success) {
        d4close(conds);
        return nullptr;
    }
    return conds;
}

}  // namespace feestest
