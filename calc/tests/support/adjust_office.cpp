// The adjustment tests' office: see adjust_office.h.
#include "calc/tests/support/adjust_office.h"

#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

namespace calctest {

namespace {

// Builds the tables and session the adjustment dialog tests run on, and lets a test set or read
// the flag by which another user holds the file. The constructor goes on only from a ready base
// office: it adds scale, settings and users, then points the session at the one file.
// AddAdjustFile lays the caller's values after the defaults, and since AddRecord assigns in list
// order, the later value of a field stays. The flag methods reach the users table on the builder's
// connection, not through the session.
Values Joined(Values first, const Values& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

CString UsersPath(coretest::OfficeFixture& office) { return office.dataDir + "\\" + TableCatalog[kUsersTable]; }

}  // namespace

AdjustOffice::AdjustOffice() {
    if (!FeesOffice::Ready()) return;
    m_ready = PercentScale("SettLtax", 0.25) &&
              AddRecord(kSettmisc, {{"RATEGSTD", "20000701"},
                                    {"RateGSTC", "G"},
                                    {"RateLTax", "300000"},
                                    {"RateMRIT", "0.14"},
                                    {"RateCred", "T"}}) &&
              office.MakeCatalogTable(
                  kUsersTable,
                  {{"USERNAME", 'C', 10}, {"USERJOBNO", 'C', 9}, {"USEREXFLAG", 'L', 1}, {"INACTIVE", 'L', 1}});
    // The order of the names fixes the record numbers: ADMIN becomes record 1, which
    // m_logonUserRecord names below, and USER2 record 2, which HoldByUser2 goes to. After a failed
    // append no more rows are added.
    for (const char* name : {"ADMIN", "USER2"})
        m_ready = m_ready && office.AppendRow(UsersPath(office), {{"USERNAME", name},
                                                                  {"USERJOBNO", kAdjustFile},
                                                                  {"USEREXFLAG", "F"},
                                                                  {"INACTIVE", "F"}});
    doc->SetUserName("ADMIN");
    doc->m_logonUserRecord = 1;
    doc->m_currentRefNum = kAdjustFile;
    doc->SetActingCode("V");
}

bool AdjustOffice::AddAdjustFile(const Values& props, const Values& conds, const Values& rates) {
    const Values fileProps = {{"V_SETTCOMP", "ABC"}, {"OPENDATE", "20120801"}};
    const Values fileConds = {{"DATEADJU", "20121231"}, {"DATEPOSS", "20121231"}};
    const Values fileRates = {{"ADJUSTDATE", "20121231"}, {"POSSESDATE", "20121231"}, {"YEARDAT1", "20120701"},
                              {"YEARDAT2", "20130630"},   {"YEARPERIOD", "2012/2013"}, {"A_TAXAREA", "1"},
                              {"B_TAXAREA", "1"},        {"LTAXENQC", "G"},           {"SHIRENQC", "G"},
                              {"SHIRREQC", "G"}};
    return AddFile(kAdjustFile, Joined(fileProps, props), Joined(fileConds, conds), Joined(fileRates, rates));
}

bool AdjustOffice::HoldByUser2() {
    DATA4* t = d4open(office.Builder(), UsersPath(office));
    if (!t) return false;
    const bool ok = d4go(t, 2) == 0;
    if (ok) f4assign(d4field(t, "USEREXFLAG"), "T");
    d4close(t);
    error4set(office.Builder(), 0);
    return ok;
}

// The flag comes back as its stored text; empty means the table did not open or no row has that
// name. The name is trimmed before comparing because USERNAME is padded to 10 characters.
CString AdjustOffice::UserFlag(const char* user) {
    DATA4* t = d4open(office.Builder(), UsersPath(office));
    if (!t) return CString();
    CString flag;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        CString name = f4str(d4field(t, "USERNAME"));
        name.TrimRight();
        if (name == user) flag = f4str(d4field(t, "USEREXFLAG"));
    }
    d4close(t);
    error4set(office.Builder(), 0);
    return flag;
}

}  // namespace calctest
