// Test support for the data-access code: a fresh office in a temporary home (drive T:
// mapped to it, data folder "T:\data" with its sub-folders, scratch folder "T:\scratch"),
// a fake clock so retries never wait, recorders for message boxes and close requests, a
// session set up on that office, and a builder that makes tables for a test.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"
#include "platform/win/clock.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/xbase.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SchemaField;

namespace coretest {

struct ShownBox {
    CString text;
    CString caption;
    UINT type = 0;
};

// Records every message box and answers from a queue (IDOK, or IDYES for a question, when
// the queue is empty).
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void Answer(int button) { m_answers.push_back(button); }
    std::vector<ShownBox> boxes;
    // Texts only, in order.
    std::vector<CString> Texts() const;
    void Clear() { boxes.clear(); }

private:
    std::deque<int> m_answers;
};

// Counts requests to close the main window.
class CloseRecorder {
public:
    CloseRecorder();
    ~CloseRecorder();
    int count = 0;
};

// One field of a test table: "NAME" and a dBASE type letter, width, decimals.
struct TestField {
    const char* name;
    char type;
    unsigned len;
    unsigned dec = 0;
};

// A rate scale's one record: mode, tax code (' ' none), U, T, N and the bands (limit, value)
// in order, written as fields RATE_0k01 and RATE_0k02.
struct ScaleSpec {
    char mode = 'C';
    char taxCode = ' ';
    double round = 0;  // U
    double rate = 0;   // T
    int count = -1;    // N; -1: the number of bands
    std::vector<std::pair<double, double>> bands;
    int pairs = 9;     // band pairs the table holds (at least the bands given)
    CString name = "Test Scale";
};

// Records what the code under test does with its progress windows.
struct ProgressLog {
    struct Window {
        CString title;
        std::vector<CString> texts;
        int lower = 0, upper = 0, steps = 0;
        bool hidden = false;
    };
    std::vector<Window> windows;
    // What every window's Cancelled answers (no function: never cancelled).
    std::function<bool()> cancelled;
};
// Installs a progress factory that logs into `log` for its lifetime.
class ProgressRecorder {
public:
    ProgressRecorder();
    ~ProgressRecorder();
    ProgressLog log;
};

class OfficeFixture {
public:
    OfficeFixture();
    ~OfficeFixture();
    OfficeFixture(const OfficeFixture&) = delete;
    OfficeFixture& operator=(const OfficeFixture&) = delete;

    // A session on the office, not yet connected (the first open connects it).
    std::unique_ptr<CSettlementDoc> NewSession();

    // Native path of a program path under T:.
    std::string Native(const CString& programPath) const;
    // Creates (replacing) a table at the program path with the fields; false on failure.
    bool MakeTable(const CString& programPath, const std::vector<TestField>& fields);
    // The same with fields in the schema's form (a list ended by type 0).
    bool MakeSchemaTable(const CString& programPath, const std::vector<SchemaField>& fields);
    // Creates (replacing) the scale table "<data folder>\<name>.dbf" with a new office's
    // layout (STARTDATE last for mode '?') and its one record.
    bool MakeScaleTable(const CString& name, const ScaleSpec& spec);
    // Creates table `number` of the catalogue under the data folder.
    bool MakeCatalogTable(int number, const std::vector<TestField>& fields);
    // Every table of the catalogue with the fields its indexes need, "EXTRA" C20, and the
    // fields `extra` adds for a table number; every index file of the index catalogue.
    bool MakeWholeOffice(const std::vector<std::pair<int, std::vector<TestField>>>& extra = {});
    // The table at the program path as an office made before production indexes has it: no
    // .mdx of its own name, and a header that names none. False when it could not be made so.
    bool DropProductionIndex(const CString& programPath);
    // Appends one record, each text assigned to the field of the same position's name.
    bool AppendRow(const CString& programPath, const std::vector<std::pair<const char*, CString>>& values);
    // The builder's own connection (not the session's), for reading files back.
    CODE4* Builder() { return &m_builder; }

    win::testing::TempHome home;
    win::FakeClock clock;
    CString dataDir = "T:\\data";
    CString scratchDir = "T:\\scratch";

private:
    win::ScopedClock m_scopedClock;
    CODE4 m_builder{};
};

}  // namespace coretest
