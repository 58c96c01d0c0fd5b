// The merge tables' openers. See merge_table_access.h.
#include "letterdesk/merge_table_access.h"

#include "letterdesk/letter_paths.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

namespace letterdesk {

namespace {

// errOff for the length of the attempts.
class QuietEngine {
public:
    // Keeps the caller's setting and puts it back on destruction, so every way out of the scope
    // restores it. A null engine makes both ends do nothing.
    explicit QuietEngine(CODE4* engine) : m_engine(engine) {
        if (m_engine) {
            m_saved = m_engine->errOff;
            m_engine->errOff = 1;
        }
    }
    ~QuietEngine() {
        if (m_engine) m_engine->errOff = m_saved;
    }
    QuietEngine(const QuietEngine&) = delete;
    QuietEngine& operator=(const QuietEngine&) = delete;

private:
    CODE4* m_engine;
    int m_saved = 0;
};

void FailedAttempt(CODE4* engine) {
    // The error code stays set after a failure and would make the engine refuse the next attempt,
    // so it is cleared before the wait.
    if (engine) engine->errorCode = 0;
    win::clock().sleepMillis(kOpenRetryMillis);
}

void Report(int outcome, const CString& path, const char* invalid) {
    CString text;
    // The text in `invalid` must hold exactly one %s, which takes the path. It is used for outcome
    // -1 only.
    text.Format(outcome == -1 ? invalid : "Cannot open %s", win::displayPath(path.str()).c_str());
    AfxMessageBox(text, MB_OK);
}

}  // namespace

int OpenMergeTable(CODE4* engine, const MergeTable& row, DATA4*& table, const CString& dataFolder) {
    const CString path = MergeTablePath(dataFolder, row.DbfFile);
    // Each attempt overwrites this, so the message and the result describe the last one.
    int outcome = -2;
    {
        // The inner block ends before Report, so the engine has its own error setting back while
        // the message box is open.
        QuietEngine quiet(engine);
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            table = engine ? d4open(engine, path) : nullptr;
            // A null engine counts as a bad parameter, so it runs through all the attempts and
            // ends as -2.
            const int code = engine ? engine->errorCode : e4parm;
            if (code == 0 && table) return 1;
            // A handle that came with an error is closed, so that retries do not leave tables open
            // and the caller gets null.
            if (table) d4close(table);
            table = nullptr;
            // The engine's "not a table" is the file that opened but holds no valid table.
            outcome = code == 0 || code == e4data ? -1 : -2;
            FailedAttempt(engine);
        }
    }
    Report(outcome, path, "%s is not a valid DBF File");
    return outcome;
}

int OpenMergeIndex(CODE4* engine, const MergeTable& row, DATA4* table, INDEX4*& index, const CString& dataFolder) {
    const CString path = MergeTablePath(dataFolder, row.IndexFile);
    int outcome = -2;
    {
        QuietEngine quiet(engine);
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            index = table ? i4open(table, path) : nullptr;
            // With a table but no engine there is no code to read, and the index pointer alone
            // decides.
            const int code = !table ? e4parm : engine ? engine->errorCode : 0;
            if (code == 0 && index) {
                // Later seeks on the table follow the selected tag, and OpenRow reads it back with
                // d4tagSelected.
                d4tagSelect(table, d4tag(table, row.Tag));
                return 1;
            }
            if (index) i4close(index);
            index = nullptr;
            outcome = code == 0 || code == e4index ? -1 : -2;
            FailedAttempt(engine);
        }
    }
    Report(outcome, path, "%s is not a valid Index File");
    return outcome;
}

void CloseMergeTables(MergeCatalogue& catalogue) {
    for (int row = 0; row < kMergeTableCount; ++row) {
        if (!catalogue.MergeTableHandles[row]) continue;
        // Closing a table also closes the index files opened on it, so no index handles need to be
        // kept.
        d4close(catalogue.MergeTableHandles[row]);
        // A null handle is what makes the next OpenRow open the table afresh and the walk derive
        // its values again.
        catalogue.MergeTableHandles[row] = nullptr;
    }
}

}  // namespace letterdesk
