// Test support for the start-up tests: a host that records what the start-up asks of the
// main view, the setup table of a test office with the fields the start-up reads, and
// reading fields back through the office builder's own connection.
#pragma once

#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/startup_sequence.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace startuptest {

// The start-up exports the environment folders (TEMP, TMP, APPDATA, ...) into the process
// environment; this puts the variables back as they were, after the temporary home is gone.
class EnvironmentGuard : public win::testing::ScopedEnv {
public:
    EnvironmentGuard()
        : ScopedEnv{"TEMP", "TMP", "APPDATA", "PROGRAMDATA", "USERPROFILE", "USERNAME", "COMPUTERNAME", "TMPDIR"} {}
};

class RecordingHost : public shell::StartUpHost {
public:
    explicit RecordingHost(CSettlementDoc& doc) : m_doc(doc) {}
    CSettlementDoc& Session() override { return m_doc; }
    void SetWallpaper(const CString& path) override { wallpaper = path; }
    void RunOfficeStatistics(bool withCounts) override { statistics.push_back(withCounts); }
    void DownloadTemplateUpdates(int build) override { templateUpdates.push_back(build); }
    // The real restructuring run unless a test gives its result.
    shell::SchemaRunResult RunSchemaUpgrade(ProgressSink* progress) override {
        ++schemaRuns;
        return schemaResult ? *schemaResult : shell::StartUpHost::RunSchemaUpgrade(progress);
    }
    bool LogOnAndPrepareDay(int startOfDayRequest, int64_t) override {
        logOns.push_back(startOfDayRequest);
        return true;
    }

    std::optional<shell::SchemaRunResult> schemaResult;
    int schemaRuns = 0;
    CString wallpaper;
    std::vector<bool> statistics;
    std::vector<int> templateUpdates;
    std::vector<int> logOns;

private:
    CSettlementDoc& m_doc;
};

inline std::vector<coretest::TestField> SetupFields() {
    return {{"PaperLeng", 'N', 4},   {"Company", 'C', 6},     {"wordpath", 'C', 60},  {"crspath", 'C', 60},
            {"SEC3BIN", 'C', 10},    {"CONVTYPE", 'N', 2},    {"LastDate", 'D', 8},   {"DOCPATH", 'C', 60},
            {"SEC3DRBIN", 'C', 8},   {"SEC1DRAFT", 'C', 60},  {"SEC2DRAFT", 'C', 60}, {"SEC3DRAFT", 'C', 60},
            {"SECTION1", 'C', 60},   {"SECTION2", 'C', 60},   {"FTPADDRESS", 'C', 60}, {"FTPTIME", 'C', 5},
            {"Section3", 'C', 10},   {"PRNTSERV", 'C', 100},  {"SETTSERV", 'C', 100}, {"LICENSENUM", 'N', 6},
            {"INSTALLER", 'M', 10},  {"ENCRYPT1", 'C', 128},  {"SELL_STAT", 'C', 60}, {"BUY_STAT", 'C', 60},
            {"AGENTSTAT", 'C', 60},  {"LENDSPLIT", 'C', 60},  {"AGENTSPLIT", 'C', 60}};
}

// The setup table with one record holding `values`.
inline bool MakeSetup(coretest::OfficeFixture& office, const std::vector<std::pair<const char*, CString>>& values) {
    return office.MakeCatalogTable(kSetupTable, SetupFields()) &&
           office.AppendRow(office.dataDir + "\\setup.dbf", values);
}

// A field of record `record` of a table under the data folder, trimmed; "(none)" when the
// table or the record is missing.
inline CString ReadField(coretest::OfficeFixture& office, const CString& file, const char* field, long record = 1) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + file);
    error4set(office.Builder(), 0);
    if (!t) return "(none)";
    CString text = "(none)";
    if (d4go(t, record) == 0) {
        FIELD4* f = d4field(t, field);
        text = f ? CString(f4type(f) == 'M' ? f4memoStr(f) : f4str(f)) : CString("(no field)");
        text.Trim();
    }
    d4close(t);
    return text;
}

inline long RecordCount(coretest::OfficeFixture& office, const CString& file) {
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + file);
    error4set(office.Builder(), 0);
    if (!t) return -1;
    long n = d4recCount(t);
    d4close(t);
    return n;
}

}  // namespace startuptest
