// The archive tests' office: a new office on 10/02/2026 with closed files on request, a
// session on it with drives, firm and PDF password, and readers of its rows and files.
#pragma once

#include "archive/archive_run.h"
#include "archive/backup.h"
#include "archive/tests/archive_fixture.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/user_message.h"
#include "documents/install.h"
#include "platform/mfc/datetime.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/ui/install.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace archivetest {

using archive::CArchiveData;
using Row = trusttest::TrustOffice::Row;

// A new office on 10/02/2026 with NOTES and DEVLOPER on props and its twin (the fields an
// older office's props carries).
class ArchiveOfficeTest : public ::testing::Test {
protected:
    // The clock is set before anything reads the date. AddFields makes the tables anew and copies
    // no rows, so it runs before a test adds files.
    void SetUp() override {
        office.office.clock.setLocal(2026, 2, 10, 9, 30, 0);
        for (int table : {int(kPropsTable), 56}) AddFields(table, {{"NOTES", 'M', 10}, {"DEVLOPER", 'C', 30}});
        trust::InstallReportServices();
        documents::InstallServices();
        // Anything written under APPDATA then lands in the test's own home folder.
        setenv("APPDATA", office.office.home.path("appdata").c_str(), 1);
    }

    // Gets its result by reading the table's structure, making the table again with the missing
    // fields added and then building its indexes from the catalog. An empty list keeps the same
    // structure, which is how Reindex uses it.
    void AddFields(int table, const std::vector<coretest::TestField>& extra) {
        CODE4* c4 = office.office.Builder();
        const CString path = office.office.dataDir + "\\" + TableCatalog[table];
        DATA4* d = d4open(c4, path);
        ASSERT_NE(d, nullptr);
        // TestField holds bare pointers to names, so the strings need an owner that outlives the
        // field list.
        static std::vector<std::string> names;
        std::vector<coretest::TestField> fields;
        for (short j = 1; j <= d4numFields(d); ++j) {
            FIELD4* f = d4fieldJ(d, j);
            names.push_back(f4name(f));
            // The name stays null for now: a later push_back can move the strings and leave a
            // pointer taken here dangling.
            fields.push_back({nullptr, char(f4type(f)), f4len(f), unsigned(f4decimals(f))});
        }
        d4close(d);
        // Earlier calls left their names in the list. With 100 names and 60 fields in this table,
        // its own names start at 40.
        size_t first = names.size() - fields.size();
        for (size_t i = 0; i < fields.size(); ++i) fields[i].name = names[first + i].c_str();
        for (const coretest::TestField& e : extra) {
            bool present = false;
            // Names are compared without regard to capitals. A field already there keeps its own
            // type and width, so asking for it twice adds nothing.
            for (const coretest::TestField& f : fields) present = present || CString(f.name).CompareNoCase(e.name) == 0;
            if (!present) fields.push_back(e);
        }
        ASSERT_TRUE(office.office.MakeCatalogTable(table, fields));
        for (const IndexCatalogEntry& row : IndexCatalog) {
            // The index catalog writes table files with a leading backslash and the table catalog
            // does not.
            if (CString(row.tableFile).CompareNoCase(CString("\\") + TableCatalog[table]) != 0) continue;
            DATA4* t = d4open(c4, office.office.dataDir + row.tableFile);
            ASSERT_NE(t, nullptr);
            // The entry with a null name ends the tag list for i4create.
            TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            i4create(t, office.office.dataDir + row.indexFile, tags);
            d4close(t);
        }
        // The builder's connection is shared, and an error left on it would make later engine
        // calls give up at once. SetField clears it for the same reason.
        error4set(c4, 0);
    }

    // Sets a field on the records of a reference through the builder.
    void SetField(int table, const char* ref, const char* field, const CString& value) {
        CODE4* c4 = office.office.Builder();
        DATA4* d = d4open(c4, office.office.dataDir + "\\" + TableCatalog[table]);
        ASSERT_NE(d, nullptr);
        // Goes through the whole table, so every record of the reference is changed, not just the
        // first. d4skip returns a non-zero code at the end, which stops the loop.
        for (int rc = d4top(d); rc == 0 && !d4eof(d); rc = d4skip(d, 1)) {
            if (CString(FieldText(d, "REFNUM")).Trim() != ref) continue;
            FIELD4* f = d4field(d, field);
            // Going through a double lets the engine align the number and apply the field's
            // decimals; f4assign would copy the characters from the left as they are.
            if (f4type(f) == 'N') f4assignDouble(f, std::atof(value));
            else f4assign(f, value);
            d4flush(d);
        }
        d4close(d);
        error4set(c4, 0);
    }

    // The defaults describe a file settled on 15/10/2025 with its last ledger date on 01/10/2025,
    // before the cut-off of 31/12/2025 used by Candidates. Giving an empty settled date and a
    // cancelled one makes a file that fell through.
    struct FileSpec {
        const char* ref;
        const char* lastDate = "20251001";
        const char* settled = "20251015";
        const char* cancelled = "";
        const char* status = "";
        bool archFlag = false;
    };
    // One file takes a ledger, a props row and a conds row under the same reference; the two rows
    // written here need the padded key.
    void AddFile(const FileSpec& f) {
        const CString key = trust::ReferenceKey(f.ref);
        office.AddLedger(f.ref, 0, "20250101", f.lastDate);
        office.AddRow(kPropsTable, {{"REFNUM", key}, {"VENDOR", CString("Seller ") + f.ref},
                                    {"PURCHASER", CString("Buyer ") + f.ref}, {"PROPADD", "1 Hay St"},
                                    {"CONVEY", "JB"}, {"STATUS", f.status}, {"ARCHFLAG", f.archFlag ? "T" : "F"}});
        office.AddRow(kCondsTable, {{"REFNUM", key}, {"DATEASET", f.settled}, {"DATECANC", f.cancelled}});
    }
    // Each entry comes back as reference, colon and reason. The set drops order and repeats, so a
    // test that cares about them takes the list through out. An empty date is passed on as 0.
    std::set<std::string> Listed(const char* chosen, std::vector<CArchiveData>* out = nullptr) {
        auto doc = office.NewSession();
        std::vector<CArchiveData> list;
        EXPECT_TRUE(archive::CollectArchiveCandidates(*doc, chosen[0] ? TextDateToTime(chosen) : 0, list));
        std::set<std::string> refs;
        for (const CArchiveData& e : list) refs.insert(std::string(CString(e.m_reference).Trim()) + ":" +
                                                       std::string(e.m_reason));
        if (out) *out = list;
        return refs;
    }

    void AddTwoFiles();
    void Reindex(int table) { AddFields(table, {}); }
    // Whatever stands at the path is removed first, even a folder, which the stream could not
    // replace.
    static void WriteNative(const std::string& path, const std::string& bytes) {
        std::filesystem::remove_all(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::unique_ptr<CSettlementDoc> Session();
    std::vector<CArchiveData> Candidates(CSettlementDoc& doc);
    // The files of the ten live tables, the ten twins and the index, by name.
    std::map<std::string, std::string> DataFiles();
    // The native name of the file the last viewer start opened ("" without one).
    std::string LastOpened() const {
        static const std::string kOpen = "-open:";
        // Only the latest launch is looked at. The file's path follows the prefix within the same
        // argument.
        if (!launched.empty())
            for (const std::string& arg : launched.back().argv)
                if (arg.rfind(kOpen, 0) == 0) return win::toNativePath(arg.substr(kOpen.size()));
        return std::string();
    }

    trusttest::TrustOffice office;
    std::vector<win::LaunchRequest> launched;
    // Declared after launched, which its callback fills, so it is also destroyed first. Returning
    // true reports a successful start although no program runs.
    win::ScopedLaunchRecorder viewer{[this](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    }};
    coretest::MessageBoxRecorder boxes;
    coretest::ProgressRecorder progress;
};

// Runs `body` in a child process that is killed at the `occurrence`-th engine crash point
// named `step` after `body` has called its `arm` (xbase::setCrashHook); the child's exit
// codes (128 + SIGKILL when killed).
inline std::vector<int> RunKilledAt(const char* step, int occurrence,
                                    const std::function<void(const std::function<void()>& arm)>& body) {
    // The hook captures nothing, so the step and the count reach it through statics, set before
    // the child process starts.
    static const char* s_step;
    static int s_left;
    s_step = step;
    s_left = occurrence;
    return trusttest::RunInProcesses(1, [&](int) {
        coretest::MessageBoxRecorder childBoxes;
        // Two Yes answers are queued for the questions the body may raise in the child.
        childBoxes.Answer(IDYES);
        childBoxes.Answer(IDYES);
        // Crash points passed before the body calls arm do not count, so it can prepare its data
        // first.
        body([] {
            xbase::setCrashHook([](const char* at) {
                // With occurrence 3 the count goes 2, 1, 0 and the third hit kills. SIGKILL runs
                // no destructors and flushes no buffers, much like a power cut.
                if (std::strcmp(at, s_step) == 0 && --s_left == 0) raise(SIGKILL);
            });
        });
        return 0;
    });
}

// Gives copies of the rows as they stand at the call. Rows without a REFNUM field are passed over.
inline std::vector<Row> RowsOf(trusttest::TrustOffice& office, int table, const char* ref) {
    std::vector<Row> out;
    for (const Row& r : office.Rows(table))
        if (r.count("REFNUM") && r.at("REFNUM") == ref) out.push_back(r);
    return out;
}

// Two closed files with balanced ledgers of two movements each, rates and a transaction
// order that differs from the record order.
inline void ArchiveOfficeTest::AddTwoFiles() {
    AddFile({"26/0001"});
    AddFile({"26/0002", "20251001", "", "20251101"});
    const CString a = trust::ReferenceKey("26/0001"), b = trust::ReferenceKey("26/0002");
    for (const CString& k : {a, b}) {
        // Movement 2 is stored before movement 1. In number order the balance runs 100, then 100 -
        // 100 = 0; in record order it would start at -100.
        office.AddRow(kTransactTable, {{"REFNUM", k}, {"TRANSNUM", "2"}, {"AMOUNT", "-100"}, {"BALANCE", "0"},
                                       {"TRANSDATE", "20251001"}});
        office.AddRow(kTransactTable, {{"REFNUM", k}, {"TRANSNUM", "1"}, {"AMOUNT", "100"}, {"BALANCE", "100"},
                                       {"TRANSDATE", "20250901"}});
        // Both files carry the same fees, but only the first has NOMINFLAG set, so the two differ
        // in how the 20 of NOMINFEE is flagged.
        office.AddRow(kRatesTable, {{"REFNUM", k}, {"SALEPRICE", "500000"}, {"PSETTFEE", "800"}, {"VSETTFEE", "700"},
                                    {"WAWAENQFEE", "10"}, {"WAWAENQGST", "1"}, {"TRANSFER", "300"},
                                    {"DLICL42", "50"}, {"DLICL42GST", "5"}, {"CLAUS42YN", "F"}, {"NOMINFEE", "20"},
                                    {"NOMINFLAG", k == a ? "T" : "F"}});
    }
    // Matches the count on each ledger to its two movements.
    for (const char* ref : {"26/0001", "26/0002"}) SetField(kLedgersTable, ref, "TRANSTOT", "2");
}

inline std::unique_ptr<CSettlementDoc> ArchiveOfficeTest::Session() {
    auto doc = office.NewSession();
    doc->m_networkDrive = "T:\\";
    doc->m_networkDatabaseDrive = "T:";
    doc->m_serverAddress = "LOCALHOST";
    doc->SetFirmCode("XY");
    // The password a test must give to read the PDFs this session makes.
    doc->SetEncryptKey("office-key");
    // A viewer program to start (the launch itself is recorded).
    const std::string programs = office.office.home.path("programs");
    std::filesystem::create_directories(programs);
    std::ofstream(programs + "/docviewer") << "#!/bin/sh\n";
    std::filesystem::permissions(programs + "/docviewer", std::filesystem::perms::owner_all);
    doc->m_programFolder = win::fromNativePath(programs).c_str();
    return doc;
}

inline std::vector<CArchiveData> ArchiveOfficeTest::Candidates(CSettlementDoc& doc) {
    std::vector<CArchiveData> list;
    // The same date the report's date dialog proposes on 10/02/2026, the end of the quarter
    // before.
    EXPECT_TRUE(archive::CollectArchiveCandidates(doc, TextDateToTime("31/12/2025"), list));
    return list;
}

inline std::map<std::string, std::string> ArchiveOfficeTest::DataFiles() {
    std::map<std::string, std::string> files;
    for (const char* folder : {"vededove", "trustadb", "archive"})
        for (const auto& e : std::filesystem::directory_iterator(office.Native(office.office.dataDir + "\\" + folder))) {
            // Leaving out .xbj files keeps them from making two otherwise equal results differ.
            if (!e.is_regular_file() || e.path().extension() == ".xbj") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // The folder is part of the key, so files of the same name in two folders stay apart.
            files[std::string(folder) + "/" + e.path().filename().string()] = bytes.str();
        }
    return files;
}

}  // namespace archivetest
