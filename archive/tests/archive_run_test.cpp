// The archive candidates and the archive run on a new office.
#include "archive/archive_run.h"
#include "archive/backup.h"
#include "archive/tests/archive_fixture.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/mfc/datetime.h"
#include "core/user_message.h"
#include "platform/win/paths.h"
#include "platform/xbase/file.h"
#include "platform/xbase/xbase.h"
#include "documents/install.h"
#include "platform/win/process.h"
#include "trust/reports/install.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using archive::CArchiveData;
using Row = trusttest::TrustOffice::Row;

struct DefaultDateCase {
    int year, month, day;
    const char* expected;
};

TEST(ArchiveDefaultDate, IsTheLastDayOfTheQuarterBefore) {
    for (const DefaultDateCase& c : {DefaultDateCase{2026, 2, 10, "31/12/2025"}, {2026, 4, 1, "31/03/2026"},
                                     {2026, 8, 31, "30/06/2026"}, {2026, 11, 15, "30/09/2026"},
                                     {2026, 1, 1, "31/12/2025"}, {2026, 12, 31, "30/09/2026"}})
        EXPECT_EQ(archive::DefaultArchiveDate(CTime(c.year, c.month, c.day, 9, 0, 0)), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

// A new office on 10/02/2026 with NOTES and DEVLOPER on props and its twin (the fields an
// older office's props carries).
class ArchiveOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        office.office.clock.setLocal(2026, 2, 10, 9, 30, 0);
        for (int table : {int(kPropsTable), 56}) AddFields(table, {{"NOTES", 'M', 10}, {"DEVLOPER", 'C', 30}});
        trust::InstallReportServices();
        documents::InstallServices();
        setenv("APPDATA", office.office.home.path("appdata").c_str(), 1);
    }

    void AddFields(int table, const std::vector<coretest::TestField>& extra) {
        CODE4* c4 = office.office.Builder();
        const CString path = office.office.dataDir + "\\" + TableCatalog[table];
        DATA4* d = d4open(c4, path);
        ASSERT_NE(d, nullptr);
        static std::vector<std::string> names;
        std::vector<coretest::TestField> fields;
        for (short j = 1; j <= d4numFields(d); ++j) {
            FIELD4* f = d4fieldJ(d, j);
            names.push_back(f4name(f));
            fields.push_back({nullptr, char(f4type(f)), f4len(f), unsigned(f4decimals(f))});
        }
        d4close(d);
        size_t first = names.size() - fields.size();
        for (size_t i = 0; i < fields.size(); ++i) fields[i].name = names[first + i].c_str();
        for (const coretest::TestField& e : extra) {
            bool present = false;
            for (const coretest::TestField& f : fields) present = present || CString(f.name).CompareNoCase(e.name) == 0;
            if (!present) fields.push_back(e);
        }
        ASSERT_TRUE(office.office.MakeCatalogTable(table, fields));
        for (const IndexCatalogEntry& row : IndexCatalog) {
            if (CString(row.tableFile).CompareNoCase(CString("\\") + TableCatalog[table]) != 0) continue;
            DATA4* t = d4open(c4, office.office.dataDir + row.tableFile);
            ASSERT_NE(t, nullptr);
            TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            i4create(t, office.office.dataDir + row.indexFile, tags);
            d4close(t);
        }
        error4set(c4, 0);
    }

    // Sets a field on the records of a reference through the builder.
    void SetField(int table, const char* ref, const char* field, const CString& value) {
        CODE4* c4 = office.office.Builder();
        DATA4* d = d4open(c4, office.office.dataDir + "\\" + TableCatalog[table]);
        ASSERT_NE(d, nullptr);
        for (int rc = d4top(d); rc == 0 && !d4eof(d); rc = d4skip(d, 1)) {
            if (CString(FieldText(d, "REFNUM")).Trim() != ref) continue;
            FIELD4* f = d4field(d, field);
            if (f4type(f) == 'N') f4assignDouble(f, std::atof(value));
            else f4assign(f, value);
            d4flush(d);
        }
        d4close(d);
        error4set(c4, 0);
    }

    struct FileSpec {
        const char* ref;
        const char* lastDate = "20251001";
        const char* settled = "20251015";
        const char* cancelled = "";
        const char* status = "";
        bool archFlag = false;
    };
    void AddFile(const FileSpec& f) {
        const CString key = trust::ReferenceKey(f.ref);
        office.AddLedger(f.ref, 0, "20250101", f.lastDate);
        office.AddRow(kPropsTable, {{"REFNUM", key}, {"VENDOR", CString("Seller ") + f.ref},
                                    {"PURCHASER", CString("Buyer ") + f.ref}, {"PROPADD", "1 Hay St"},
                                    {"CONVEY", "JB"}, {"STATUS", f.status}, {"ARCHFLAG", f.archFlag ? "T" : "F"}});
        office.AddRow(kCondsTable, {{"REFNUM", key}, {"DATEASET", f.settled}, {"DATECANC", f.cancelled}});
    }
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
    static void WriteNative(const std::string& path, const std::string& bytes) {
        std::filesystem::remove_all(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::unique_ptr<CSettlementDoc> Session();
    std::vector<CArchiveData> Candidates(CSettlementDoc& doc);
    // The files of the ten live tables, the ten twins and the index, by name.
    std::map<std::string, std::string> DataFiles();

    trusttest::TrustOffice office;
    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder viewer{[this](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    }};
    coretest::MessageBoxRecorder boxes;
    coretest::ProgressRecorder progress;
};


TEST_F(ArchiveOfficeTest, CollectsClosedLedgersAndDecidesTheirReasons) {
    AddFile({"26/0001"});                                          // settled: 5
    AddFile({"26/0002"});                                          // balance 0.01
    office.AddRow(kLedgersTable, {});                              // a ledger without a file
    AddFile({"26/0003"});                                          // a deleted unpresented cheque
    AddFile({"26/0004"});                                          // a live one
    AddFile({"26/0005"});                                          // deposits of 10 and -10
    AddFile({"26/0006"});                                          // deposit 0.01
    AddFile({"26/0007", "20260105"});                              // last movement after the date
    AddFile({"26/0008", "20251001", "20260105"});                  // settled after the date
    AddFile({"26/0009", "20251001", ""});                          // no dates, not fallen through
    AddFile({"26/0010", "", "", "", "F"});                         // fallen through without a date
    AddFile({"26/0011", "20251001", "20251015", "", "", true});    // not archivable
    AddFile({"26/0012"});                                          // an open agenda task
    AddFile({"26/0013", "20251001", "20251015", "", "", true});    // held, one search done
    AddFile({"26/0014", "20251001", "20251015", "", "", true});    // held, both done
    AddFile({"26/0015"});                                          // indexed, settled: 4
    AddFile({"26/0016", "20251001", "", "20251101"});              // indexed, cancelled: 2
    AddFile({"26/0017", "20251001", "", "20260102"});              // cancelled after the date
    auto key = [](const char* r) { return trust::ReferenceKey(r); };
    office.AddRow(52, {{"REFNUM", key("26/0003")}, {"PRESENTED", "F"}}, true);
    office.AddRow(52, {{"REFNUM", key("26/0004")}, {"PRESENTED", "F"}});
    office.AddRow(53, {{"REFNUM", key("26/0001")}, {"PRESENTED", "T"}});
    office.AddRow(kNewIntBearTable, {{"REFNUM", key("26/0005")}, {"AMOUNT", "10.00"}});
    office.AddRow(kNewIntBearTable, {{"REFNUM", key("26/0005")}, {"AMOUNT", "-10.00"}});
    office.AddRow(kNewIntBearTable, {{"REFNUM", key("26/0006")}, {"AMOUNT", "0.01"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0012")}, {"MODE", "1"}, {"STATUS", "O"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0001")}, {"MODE", "1"}, {"STATUS", "O"}}, true);
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0013")}, {"MODE", "6"}, {"STATUS", "C"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0013")}, {"MODE", "2"}, {"STATUS", "O"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0014")}, {"MODE", "6"}, {"STATUS", "C"}});
    office.AddRow(kAgendaTable, {{"REFNUM", key("26/0014")}, {"MODE", "C"}, {"STATUS", "C"}});
    for (const char* r : {"26/0015", "26/0016"}) office.AddRow(30, {{"REFNUM", key(r)}});
    // The ledger of 26/0002 off nil by a cent.
    SetField(kLedgersTable, "26/0002", "CLOSINGBAL", "0.01");
    EXPECT_EQ(Listed("31/12/2025"),
              (std::set<std::string>{"26/0001:5", "26/0003:5", "26/0005:5", "26/0010:3", "26/0013:5", "26/0015:4",
                                     "26/0016:2"}));
    // No date: only the fallen-through file without a cancellation date and without a last
    // movement.
    EXPECT_EQ(Listed(""), (std::set<std::string>{"26/0010:3"}));
    std::vector<CArchiveData> list;
    Listed("31/12/2025", &list);
    EXPECT_EQ(list[0].m_names, "Seller 26/0001 - Buyer 26/0001");
    EXPECT_EQ(list[0].m_reasonText, "Settled Files to be Archived");
    EXPECT_EQ(list[0].m_address, "1 Hay St");
    EXPECT_EQ(list[0].m_convey, "JB");
}

std::vector<Row> RowsOf(trusttest::TrustOffice& office, int table, const char* ref) {
    std::vector<Row> out;
    for (const Row& r : office.Rows(table))
        if (r.count("REFNUM") && r.at("REFNUM") == ref) out.push_back(r);
    return out;
}

// Two closed files with balanced ledgers of two movements each, rates and a transaction
// order that differs from the record order.
void ArchiveOfficeTest::AddTwoFiles() {
    AddFile({"26/0001"});
    AddFile({"26/0002", "20251001", "", "20251101"});
    const CString a = trust::ReferenceKey("26/0001"), b = trust::ReferenceKey("26/0002");
    for (const CString& k : {a, b}) {
        office.AddRow(kTransactTable, {{"REFNUM", k}, {"TRANSNUM", "2"}, {"AMOUNT", "-100"}, {"BALANCE", "0"},
                                       {"TRANSDATE", "20251001"}});
        office.AddRow(kTransactTable, {{"REFNUM", k}, {"TRANSNUM", "1"}, {"AMOUNT", "100"}, {"BALANCE", "100"},
                                       {"TRANSDATE", "20250901"}});
        office.AddRow(kRatesTable, {{"REFNUM", k}, {"SALEPRICE", "500000"}, {"PSETTFEE", "800"}, {"VSETTFEE", "700"},
                                    {"WAWAENQFEE", "10"}, {"WAWAENQGST", "1"}, {"TRANSFER", "300"},
                                    {"DLICL42", "50"}, {"DLICL42GST", "5"}, {"CLAUS42YN", "F"}, {"NOMINFEE", "20"},
                                    {"NOMINFLAG", k == a ? "T" : "F"}});
    }
    for (const char* ref : {"26/0001", "26/0002"}) SetField(kLedgersTable, ref, "TRANSTOT", "2");
}

std::unique_ptr<CSettlementDoc> ArchiveOfficeTest::Session() {
    auto doc = office.NewSession();
    doc->m_networkDrive = "T:\\";
    doc->m_networkDatabaseDrive = "T:";
    doc->m_serverAddress = "LOCALHOST";
    doc->SetFirmCode("XY");
    doc->SetEncryptKey("office-key");
    // A viewer program to start (the launch itself is recorded).
    const std::string programs = office.office.home.path("programs");
    std::filesystem::create_directories(programs);
    std::ofstream(programs + "/docviewer") << "#!/bin/sh\n";
    std::filesystem::permissions(programs + "/docviewer", std::filesystem::perms::owner_all);
    doc->m_programFolder = win::fromNativePath(programs).c_str();
    return doc;
}

std::vector<CArchiveData> ArchiveOfficeTest::Candidates(CSettlementDoc& doc) {
    std::vector<CArchiveData> list;
    EXPECT_TRUE(archive::CollectArchiveCandidates(doc, TextDateToTime("31/12/2025"), list));
    return list;
}

TEST_F(ArchiveOfficeTest, MovesTwoFilesIntoTheTwinsAndWritesTheirIndexRecords) {
    AddTwoFiles();
    const CString a = trust::ReferenceKey("26/0001"), b = trust::ReferenceKey("26/0002");
    // An earlier copy of 26/0001 in the twin, and a de-archived index record of 26/0002.
    office.AddRow(61, {{"REFNUM", a}, {"TRANSNUM", "9"}});
    office.AddRow(30, {{"REFNUM", b}, {"VENDOR", "old"}}, true);
    {
        // An 8-bit memo and a developer name on 26/0001's property record.
        CODE4* c4 = office.office.Builder();
        DATA4* d = d4open(c4, office.office.dataDir + "\\vededove\\props.dbf");
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4go(d, 1), 0);
        const char memo[] = "caf\xe9 \x01\x7f notes";
        f4memoAssignN(d4field(d, "NOTES"), memo, sizeof memo - 1);
        f4assign(d4field(d, "DEVLOPER"), "Builder Pty");
        d4flush(d);
        d4close(d);
    }
    auto doc = Session();
    doc->SetReportOutlineTitle("before");
    doc->m_currentRefNum = trust::ReferenceKey("26/0002");
    std::vector<CArchiveData> list = Candidates(*doc);
    ASSERT_EQ(list.size(), 2u);
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {[](const CString& s) { return s.GetLength() * 7; }});
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{archive::kArchiveWarning, archive::kProceedQuestion}));
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.archived, 2);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(doc->GetEncryptKey(), "office-key");
    EXPECT_EQ(doc->GetReportOutlineTitle(), "before");
    // The archived current file is no longer current.
    EXPECT_EQ(CString(doc->GetCurrentRefNumKey()).Trim(), "");
    // The stored copy is shown as a protected document.
    ASSERT_FALSE(result.reportCopy.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(win::toNativePath(std::string(result.reportCopy))));
    EXPECT_NE(result.reportCopy.Find("\\Documents\\Settlement\\Reports\\2026\\"), -1);
    EXPECT_EQ(result.reportCopy.Right(18), "-ArchiveReport.pdf");
    ASSERT_EQ(launched.size(), 1u);
    // Only the office's password opens it; a bookmark per ledger card and notepad.
    const std::string copy = win::toNativePath(std::string(result.reportCopy));
    EXPECT_EQ(archivetest::RunCommand("qpdf --requires-password '" + copy + "'"), 0);  // 0: a password is needed
    std::string outline;
    EXPECT_EQ(archivetest::RunCommand("qpdf --password=office-key --json --json-key=outlines '" + copy + "'", &outline), 0);
    for (const char* title : {"26/0001 Ledger Card", "26/0001 Notepad", "26/0002 Ledger Card", "26/0002 Notepad"})
        EXPECT_NE(outline.find(title), std::string::npos) << title << "\n" << outline;
    doc.reset();

    for (int live : {kPropsTable, kCondsTable, kLedgersTable, kTransactTable, kRatesTable}) {
        EXPECT_TRUE(RowsOf(office, live, "26/0001").empty()) << TableCatalog[live];
        EXPECT_TRUE(RowsOf(office, live, "26/0002").empty()) << TableCatalog[live];
    }
    const std::vector<Row> moved = RowsOf(office, 61, "26/0001");
    ASSERT_EQ(moved.size(), 2u);  // the earlier copy packed away
    EXPECT_EQ(moved[0].at("TRANSNUM"), "1");
    EXPECT_EQ(moved[1].at("TRANSNUM"), "2");
    const std::vector<Row> props = RowsOf(office, 56, "26/0001");
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].at("DEVLOPER"), "");
    EXPECT_EQ(props[0].at("NOTES").rfind("caf\xe9 \x01\x7f notes", 0), 0u);
    EXPECT_NE(props[0].at("NOTES").find("File Archived"), std::string::npos);
    for (const char* ref : {"26/0001", "26/0002"}) {
        const std::vector<Row> index = RowsOf(office, 30, ref);
        ASSERT_EQ(index.size(), 1u) << ref;
        EXPECT_EQ(index[0].at("DISKNUM"), "0");
        EXPECT_EQ(index[0].at("DATEARCH"), "20260210");
        EXPECT_EQ(index[0].at("SETTFEES"), "1500.00");
        EXPECT_EQ(index[0].at("SALEPRICE"), "500000.00");
        EXPECT_EQ(index[0].at("DISBGST"), "1.00");
        EXPECT_EQ(index[0].at("VENDOR"), std::string("Seller ") + ref);
    }
    EXPECT_EQ(RowsOf(office, 30, "26/0001")[0].at("DISBURSE"), "330.00");  // NOMINFEE with NOMINFLAG
    EXPECT_EQ(RowsOf(office, 30, "26/0002")[0].at("DISBURSE"), "310.00");
    EXPECT_EQ(RowsOf(office, 30, "26/0002")[0].at("DATECANC"), "20251101");
}

TEST_F(ArchiveOfficeTest, NoToTheConfirmationChangesNothing) {
    AddFile({"26/0001"});
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    ASSERT_EQ(list.size(), 1u);
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    archive::RunArchive(*doc, list, {});
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(boxes.Texts().back(), archive::kNoReportsMessage);
    doc.reset();
    EXPECT_EQ(RowsOf(office, kPropsTable, "26/0001").size(), 1u);
    EXPECT_TRUE(RowsOf(office, 30, "26/0001").empty());
}

std::map<std::string, std::string> ArchiveOfficeTest::DataFiles() {
    std::map<std::string, std::string> files;
    for (const char* folder : {"vededove", "trustadb", "archive"})
        for (const auto& e : std::filesystem::directory_iterator(office.Native(office.office.dataDir + "\\" + folder))) {
            if (!e.is_regular_file() || e.path().extension() == ".xbj") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[std::string(folder) + "/" + e.path().filename().string()] = bytes.str();
        }
    return files;
}

TEST_F(ArchiveOfficeTest, AnUnbalancedLedgerKeepsItsFileListedAndUntouched) {
    AddTwoFiles();
    SetField(kLedgersTable, "26/0002", "TRANSTOT", "3");  // a movement missing from its card
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_EQ(result.archived, 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(CString(list[0].m_reference).Trim(), "26/0002");
    EXPECT_EQ(list[0].m_failed, 1);
    EXPECT_EQ(boxes.Texts()[2], archive::kCouldNotArchiveMessage);
    doc.reset();
    EXPECT_TRUE(RowsOf(office, kPropsTable, "26/0001").empty());
    EXPECT_EQ(RowsOf(office, kPropsTable, "26/0002").size(), 1u);
    EXPECT_EQ(RowsOf(office, kTransactTable, "26/0002").size(), 2u);
    EXPECT_TRUE(RowsOf(office, 61, "26/0002").empty());
    EXPECT_TRUE(RowsOf(office, 30, "26/0002").empty());
}

TEST_F(ArchiveOfficeTest, WithoutLedgerPrintingAndNotepadsTheRunEndsWithNoReport) {
    AddTwoFiles();
    trusttest::SetTrustAccountFlag(office, "BankArch", true);
    trusttest::SetTrustAccountFlag(office, "PNotePad", true);
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_EQ(result.archived, 2);
    EXPECT_EQ(boxes.Texts().back(), archive::kNoReportsMessage);
    EXPECT_TRUE(result.reportCopy.IsEmpty());
    EXPECT_TRUE(launched.empty());
}

TEST_F(ArchiveOfficeTest, ATableLockedElsewhereStopsTheRunBeforeAnythingMoves) {
    AddTwoFiles();
    const auto before = DataFiles();
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    // A second process holds the conditions locked.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        CODE4 c4{};
        code4init(&c4);
        c4.errOff = 1;
        char byte;
        (void)!read(release[0], &byte, 1);  // the backup is made
        DATA4* d = d4open(&c4, office.Native(office.office.dataDir + "\\vededove\\conds.dbf").c_str());
        const char ok = d && d4lockAll(d) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char ok = 0;
    const archive::ArchiveWrittenHook previous = archive::SetArchiveWrittenHook([&](const std::string&) {
        (void)!write(release[1], "x", 1);
        (void)!read(ready[0], &ok, 1);
    });
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    archive::SetArchiveWrittenHook(previous);
    EXPECT_EQ(ok, 'y');
    (void)!write(release[1], "x", 1);
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(list.size(), 2u);
    const std::vector<CString> texts = boxes.Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[2], archive::kArchiveLockMessage);
    EXPECT_EQ(texts.back(), archive::kNoReportsMessage);
    doc.reset();
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(ArchiveOfficeTest, ABackupThatCannotBeWrittenStopsTheRunUnchanged) {
    AddTwoFiles();
    const auto before = DataFiles();
    auto doc = Session();
    // The Backup folder is a plain file: no archive can be made in it.
    WriteNative(office.office.Native("T:\\Backup"), "not a folder");
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_FALSE(result.started);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(boxes.Texts().back(), archive::kBackupFailedMessage);
    doc.reset();
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(ArchiveOfficeTest, ATwinWithoutAFieldOfItsLiveTableStopsTheRun) {
    AddTwoFiles();
    // An older office's atransact, without the transaction's amount.
    ASSERT_TRUE(office.office.MakeCatalogTable(61, {{"REFNUM", 'C', 9}, {"TRANSNUM", 'N', 4}}));
    Reindex(61);
    const auto before = DataFiles();
    auto doc = Session();
    std::vector<CArchiveData> list = Candidates(*doc);
    boxes.Answer(IDYES);
    const archive::ArchiveRunResult result = archive::RunArchive(*doc, list, {});
    EXPECT_FALSE(result.started);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back().Find("The archive table archive\\atransact.dbf lacks the field "), 0);
    EXPECT_NE(boxes.Texts().back().Find("of trustadb\\transact.dbf.\nNothing has been archived."), -1);
    doc.reset();
    EXPECT_EQ(DataFiles(), before);
}

// A run killed at an engine step inside a file's move: after recovery each file is wholly
// live or wholly archived.
struct CrashCase {
    const char* name;
    const char* step;
    int occurrence;
    bool firstArchived;
};

class ArchiveRunCrash : public ArchiveOfficeTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(ArchiveRunCrash, LeavesEachFileWhole) {
    const CrashCase& c = GetParam();
    AddTwoFiles();
    static const char* step;
    static int left;
    step = c.step;
    left = c.occurrence;
    const std::vector<int> codes = trusttest::RunInProcesses(1, [&](int) {
        coretest::MessageBoxRecorder childBoxes;
        childBoxes.Answer(IDYES);
        childBoxes.Answer(IDYES);
        auto doc = Session();
        std::vector<CArchiveData> list = Candidates(*doc);
        xbase::setCrashHook([](const char* s) {
            if (std::strcmp(s, step) == 0 && --left == 0) raise(SIGKILL);
        });
        archive::RunArchive(*doc, list, {});
        return 0;
    });
    ASSERT_EQ(codes, std::vector<int>{128 + SIGKILL});
    {
        // The next connection rolls the unfinished move back.
        auto doc = Session();
        EXPECT_EQ(Candidates(*doc).size(), c.firstArchived ? 1u : 2u);
    }
    auto liveRows = [&](int table, const char* ref) {
        int n = 0;
        for (const Row& r : RowsOf(office, table, ref)) n += r.at("*DELETED") == "0";
        return n;
    };
    for (const char* ref : {"26/0001", "26/0002"}) {
        const bool archived = c.firstArchived && std::strcmp(ref, "26/0001") == 0;
        EXPECT_EQ(liveRows(kPropsTable, ref), archived ? 0 : 1) << ref;
        EXPECT_EQ(liveRows(kTransactTable, ref), archived ? 0 : 2) << ref;
        EXPECT_EQ(liveRows(kLedgersTable, ref), archived ? 0 : 1) << ref;
        EXPECT_EQ(liveRows(kRatesTable, ref), archived ? 0 : 1) << ref;
        EXPECT_EQ(liveRows(61, ref), archived ? 2 : 0) << ref;
        EXPECT_EQ(liveRows(56, ref), archived ? 1 : 0) << ref;
        EXPECT_EQ(liveRows(30, ref), archived ? 1 : 0) << ref;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ArchiveRunCrash,
                         ::testing::Values(CrashCase{"AtTheFirstFilesFirstWrite", "data.write", 1, false},
                                           CrashCase{"InTheFirstFilesIndexWrites", "index.write", 3, false},
                                           CrashCase{"WhileTheFirstCommitSyncs", "commit.synced", 1, false},
                                           CrashCase{"AfterTheFirstCommit", "commit.unlinked", 1, true},
                                           CrashCase{"WhileTheSecondCommitSyncs", "commit.synced", 2, true}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

}  // namespace
