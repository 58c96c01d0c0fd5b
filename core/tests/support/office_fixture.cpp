// Test support for the data-access code: see office_fixture.h.
#include "core/tests/support/office_fixture.h"
#include "core/tests/support/prepared_office.h"

#include "core/progress.h"
#include "core/rate_scale.h"
#include "core/schema.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/paths.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <strings.h>

namespace coretest {

// Gives data-access tests a throwaway office and records what the program would have shown. The
// recorders install handlers that write into the recorder object and take them out in their
// destructors, so each must outlive the code it watches. OfficeFixture maps drive T to a temporary
// folder and creates tables there through its own m_builder, clearing the error state after table
// work so that one failure does not spoil the next call. PrepareOffice spares repeated building by
// keeping a copy of an office under a key.
MessageBoxRecorder::MessageBoxRecorder() {
    SetMessageBoxHandler([this](const CString& text, const CString& caption, UINT type) {
        boxes.push_back({text, caption, type});
        // Queued answers are used up in order, one per box; the default below applies once none is
        // left.
        if (!m_answers.empty()) {
            int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        // The mask strips icon and button flags, so MB_YESNO with a question icon still counts as
        // a yes/no box.
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHandler(nullptr); }

std::vector<CString> MessageBoxRecorder::Texts() const {
    std::vector<CString> out;
    for (const ShownBox& b : boxes) out.push_back(b.text);
    return out;
}

CloseRecorder::CloseRecorder() {
    // The comma counts the request first and then returns true.
    SetMainWindowCloseHandler([this] { return ++count, true; });
}

// A request still waiting is taken and dropped too, so that it does not carry over into a later
// test.
CloseRecorder::~CloseRecorder() {
    SetMainWindowCloseHandler(nullptr);
    (void)TakeMainWindowCloseRequest();
}

namespace {

class LoggedProgress : public ProgressSink {
public:
    explicit LoggedProgress(ProgressLog& log, size_t index) : m_log(log), m_index(index) {}
    void SetText(const CString& text) override { W().texts.push_back(text); }
    void SetRange(int lower, int upper) override { W().lower = lower, W().upper = upper; }
    void SetStep(int) override {}
    void SetPos(int) override {}
    void StepIt() override { ++W().steps; }
    void Hide() override { W().hidden = true; }
    // With no cancelled callback set, the work is never reported as cancelled.
    bool Cancelled() override { return m_log.cancelled && m_log.cancelled(); }

private:
    // Looked up by index on each call, since a window added later may move the stored entries and
    // leave a kept reference dangling.
    ProgressLog::Window& W() { return m_log.windows[m_index]; }
    ProgressLog& m_log;
    size_t m_index;
};

// Finds the catalog number of the table an index row belongs to, ignoring case. The row's file
// name begins with the path separator, which + 1 skips; -1 matches no table number.
int TableOfIndexRow(const IndexCatalogEntry& row) {
    for (int n = 0; n < kTableCatalogSize; ++n)
        if (IsCatalogTable(n) && strcasecmp(row.tableFile + 1, TableCatalog[n]) == 0) return n;
    return -1;
}

}  // namespace

ProgressRecorder::ProgressRecorder() {
    SetProgressFactory([this](const CString& title) -> std::unique_ptr<ProgressSink> {
        // The entry goes in before the sink is made, so the sink's index is the new size less one.
        log.windows.push_back({title, {}, 0, 0, 0, false});
        return std::make_unique<LoggedProgress>(log, log.windows.size() - 1);
    });
}

ProgressRecorder::~ProgressRecorder() { SetProgressFactory(nullptr); }

OfficeFixture::OfficeFixture() : clock(0), m_scopedClock(clock) {
    clock.setLocal(2024, 6, 14, 9, 30, 0);
    std::filesystem::create_directories(home.path("office"));
    // From here on, program paths on T lead into the temporary home.
    win::setDriveFolder('T', home.path("office"));
    for (const char* sub : {"data", "data/vededove", "data/trustadb", "data/archive", "scratch"})
        std::filesystem::create_directories(home.path(std::string("office/") + sub));
    code4init(&m_builder);
    m_builder.errOff = 1;
    // With safety off, creating a table replaces a file of the same name instead of failing.
    m_builder.safety = 0;
    code4dataFolderSet(&m_builder, dataDir);
    code4connect(&m_builder, "LOCALHOST", "23165", "PUBLIC", "", nullptr);
}

OfficeFixture::~OfficeFixture() {
    // Files still open are closed here, while drive T still leads to their folder.
    code4initUndo(&m_builder);
    win::setDriveFolder('T', "");
}

// The caller owns the document; while it lives, GetSettlementDoc returns it.
std::unique_ptr<CSettlementDoc> OfficeFixture::NewSession() {
    auto doc = std::make_unique<CSettlementDoc>();
    doc->m_dataBaseDir = dataDir;
    doc->m_scratchFolder = scratchDir;
    doc->m_disconnected = 1;
    return doc;
}

std::string OfficeFixture::Native(const CString& programPath) const { return win::toNativePath(programPath.str()); }

bool OfficeFixture::MakeTable(const CString& programPath, const std::vector<TestField>& fields) {
    std::vector<FIELD4INFO> info;
    for (const TestField& f : fields) info.push_back({f.name, f.type, f.len, f.dec, 0});
    // d4create finds the end of the field list by this null name.
    info.push_back({nullptr, 0, 0, 0, 0});
    DATA4* d = d4create(&m_builder, programPath, info.data(), nullptr);
    error4set(&m_builder, 0);
    if (!d) return false;
    d4close(d);
    return true;
}

bool OfficeFixture::MakeSchemaTable(const CString& programPath, const std::vector<SchemaField>& fields) {
    std::vector<TestField> list;
    for (const SchemaField& f : fields)
        if (f.type) list.push_back({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
    return MakeTable(programPath, list);
}

bool OfficeFixture::MakeScaleTable(const CString& name, const ScaleSpec& spec) {
    const int bands = int(spec.bands.size());
    // There is at least one field pair per band: 3 bands with pairs 0 give 3 pairs, with pairs 9
    // they give 9, of which six stay blank.
    const int pairs = spec.pairs < bands ? bands : spec.pairs;
    const CString path = dataDir + "\\" + name + ".dbf";
    if (!MakeSchemaTable(path, RateScaleTableFields(pairs, spec.mode == '?'))) return false;
    DATA4* d = d4open(&m_builder, path);
    if (!d) {
        error4set(&m_builder, 0);
        return false;
    }
    bool ok = d4appendStart(d, 0) == 0;
    // Blanks the whole record first, so pairs without a band hold nothing left over.
    d4blank(d);
    auto text = [&](const char* field, const CString& value) { f4assign(d4field(d, field), value); };
    text("RATECODE", spec.taxCode == ' ' || !spec.taxCode ? CString() : CString(spec.taxCode));
    text("RATENAME", spec.name);
    text("RATEMODE", spec.mode ? CString(spec.mode) : CString());
    f4assignDouble(d4field(d, "RATEROUND"), spec.round);
    f4assignDouble(d4field(d, "RATERATE"), spec.rate);
    // A negative count stands for the real number of bands; any other is stored as given, even if
    // it disagrees with them.
    f4assignDouble(d4field(d, "RATENUM"), spec.count < 0 ? bands : spec.count);
    // Field names count from 1, the bands from 0.
    for (int k = 1; k <= bands; ++k) {
        f4assignDouble(d4field(d, ScaleLimitField(k)), spec.bands[size_t(k - 1)].first);
        f4assignDouble(d4field(d, ScaleValueField(k)), spec.bands[size_t(k - 1)].second);
    }
    ok = ok && d4append(d) == 0;
    d4close(d);
    error4set(&m_builder, 0);
    return ok;
}

bool OfficeFixture::MakeCatalogTable(int number, const std::vector<TestField>& fields) {
    return MakeTable(dataDir + "\\" + TableCatalog[number], fields);
}

// Creates every catalog table with the fields its index rows use as keys, plus those in extra for
// its number, and then builds the indexes in a second pass.
bool OfficeFixture::MakeWholeOffice(const std::vector<std::pair<int, std::vector<TestField>>>& extra) {
    for (int n = 0; n < kTableCatalogSize; ++n) {
        if (!IsCatalogTable(n)) continue;
        std::vector<TestField> fields;
        for (const IndexCatalogEntry& row : IndexCatalog) {
            if (TableOfIndexRow(row) != n) continue;
            bool date = std::strcmp(row.keyExpression, "DATE") == 0 || std::strcmp(row.keyExpression, "DATESETT") == 0;
            fields.push_back({row.keyExpression, date ? 'D' : 'C', date ? 8u : 10u});
        }
        // Also gives a table without any index row at least one field.
        fields.push_back({"EXTRA", 'C', 20});
        for (const auto& [number, more] : extra)
            if (number == n) fields.insert(fields.end(), more.begin(), more.end());
        if (!MakeCatalogTable(n, fields)) return false;
    }
    for (const IndexCatalogEntry& row : IndexCatalog) {
        DATA4* t = d4open(&m_builder, dataDir + row.tableFile);
        if (!t) return false;
        TAG4INFO tags[] = {{row.tagName, row.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        INDEX4* i = i4create(t, dataDir + row.indexFile, tags);
        // Closed before the result is checked, so a failed index does not leave the table open.
        d4close(t);
        if (!i) return false;
    }
    error4set(&m_builder, 0);
    return true;
}

namespace {

// The kept offices of this process, by key: folders under one temporary folder, removed when
// the process ends.
struct PreparedOffices {
    win::testing::TempDir root{"norva-prepared"};
    std::map<std::string, std::string> folders;
};

// Made on first use and kept until the process ends, so offices outlast the fixtures that built
// them.
PreparedOffices& Prepared() {
    static PreparedOffices offices;
    return offices;
}

bool CopyFolder(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Emptied first, so files the source lacks do not survive in the target.
    fs::remove_all(to, ec);
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

}  // namespace

// The first call for a key runs build and keeps a copy; later calls replace the fixture's office
// with that copy and never run build. A key must therefore stand for one and the same build.
bool PrepareOffice(OfficeFixture& fixture, const std::string& key, const std::function<bool()>& build, bool* copied) {
    PreparedOffices& kept = Prepared();
    const std::string office = fixture.home.path("office");
    auto it = kept.folders.find(key);
    if (copied) *copied = it != kept.folders.end();
    if (it != kept.folders.end()) return CopyFolder(it->second, office);
    if (!build()) return false;
    // Folders are named by count, "0" then "1", so a key need not be a valid file name.
    const std::string copy = kept.root.file(std::to_string(kept.folders.size()));
    if (!CopyFolder(office, copy)) return false;
    // Recorded only after a complete copy; after a failure the next call builds again.
    kept.folders[key] = copy;
    return true;
}

bool OfficeFixture::DropProductionIndex(const CString& programPath) {
    namespace fs = std::filesystem;
    const fs::path dbf = Native(programPath);
    std::error_code ec;
    fs::remove(fs::path(dbf).replace_extension(".mdx"), ec);
    if (ec) return false;
    std::fstream header(dbf, std::ios::in | std::ios::out | std::ios::binary);
    // Byte 28 of a dBASE header flags a production index; left set, opening the table would look
    // for the removed .mdx.
    header.seekp(28);
    header.put(0);
    // Flushing here makes a failed open or write show in the result.
    return bool(header.flush());
}

bool OfficeFixture::AppendRow(const CString& programPath, const std::vector<std::pair<const char*, CString>>& values) {
    DATA4* d = d4open(&m_builder, programPath);
    if (!d) {
        error4set(&m_builder, 0);
        return false;
    }
    bool ok = d4appendStart(d, 0) == 0;
    for (const auto& [name, text] : values) {
        FIELD4* f = d4field(d, name);
        if (!f) {
            // An unknown field name does not stop the loop, but it keeps the row from being
            // appended.
            ok = false;
            continue;
        }
        f4memoAssignN(f, text, unsigned(text.GetLength()));
    }
    ok = ok && d4append(d) == 0;
    d4close(d);
    error4set(&m_builder, 0);
    return ok;
}

}  // namespace coretest
