// The users' diary without windows: the row of one user's day, its line layout, the writes
// of the diary dialog's Add, Edit and Delete, and the rows of the diary printout.
//
// Invariants:
//  1. A row is USER (the diary number of `DiaryUserNumber`), DATE ("%Y%m%d") and NOTES, a
//     run of lines each made of a marker ("  " open, "X " done), the text and CR LF.
//  2. Every reader seeks the day on index 6 and walks the rows with the same DATE.
//  3. Every write is asked once: a refused lock writes nothing and says so by its return.
//  4. A rewrite replaces the NOTES of the row the lines were read from, and only after that
//     row was read again under its lock and still holds the user's day.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace agenda {

constexpr int kDiaryDateIndex = 6;
constexpr int64_t kDiaryDaysBack = 30 * int64_t(86400);
constexpr int64_t kDiaryDaysAhead = 1095 * int64_t(86400);

// The diary number of the session's user: the users record of the log-on name without a
// trailing digit 1 to 9 (0 before log-on).
int DiaryUserNumber(const CSettlementDoc& doc);

// A line as the dialog holds it: the stored text with its marker, without CR LF, and the
// record it was read from.
struct DiaryLine {
    long record = 0;
    CString text;
};

// NOTES split for the dialog: at the earliest "\r\n  " or "\r\nX "; the last piece loses
// one trailing CR LF and is left out when empty.
std::vector<CString> SplitDiaryNotes(const CString& notes);

// A line done after Delete ("X" over a blank), open again after a second Delete.
CString ToggledDiaryLine(const CString& line);
bool IsDoneDiaryLine(const CString& line);

enum class DiaryWrite {
    Written,
    Refused,   // a lock was refused or the row changed meanwhile: nothing was written
    NoTable,   // the table or its index did not open (the opener has shown its message)
    Failed,    // the write failed, its unlock included (its message was shown)
};

// The user's lines of the day (the day's key from `day`, a time value), in row and line
// order; false when the table or its index did not open.
bool LoadDiaryDay(CSettlementDoc& doc, int64_t day, std::vector<DiaryLine>& lines);

// A new open line: appended to the first row of the user's day whose NOTES has text, else a
// new row under the table's all-records lock. `text` is already trimmed and not empty.
DiaryWrite AddDiaryLine(CSettlementDoc& doc, int64_t day, const CString& text);

// NOTES of `record` rewritten as `lines` (each followed by CR LF) when the row still belongs
// to the user's day.
DiaryWrite RewriteDiaryRow(CSettlementDoc& doc, int64_t day, long record, const std::vector<CString>& lines);

// The lines of `record` out of the day's lines, with the line at `index` of `day` replaced.
std::vector<CString> RowLinesWith(const std::vector<DiaryLine>& day, size_t index, const CString& replacement);

// ---- printout ----

// Stored NOTES cut at each CR (an LF right after it belongs to neither line); the text after
// the last CR is a line too when it is not empty.
std::vector<CString> DiaryPrintLines(const CString& notes);

// A line broken into pieces of at most `limit` by `measure`: characters are taken while the
// piece is no wider than the limit; a piece that reaches the limit gives back what follows
// its last blank (the blank ends the piece and is not printed). A piece without a blank, or
// whose only blank is its first character, stays whole.
std::vector<CString> WrapDiaryLine(const CString& line, int limit, const std::function<int(const CString&)>& measure);

constexpr int kDiaryPrintWidth = 700;

// True when the range can be printed: start not after end, neither after now.
bool DiaryPrintDatesValid(int64_t start, int64_t end, int64_t now);

CString DiaryPrintTitle(const CSettlementDoc& doc, int64_t start, int64_t end, int64_t now);

// The report rows from start to end: per day with lines of the user its heading
// ("%A, %d %B, %Y"), then the wrapped pieces of its lines. Empty when the table does not open.
std::vector<CString> DiaryPrintRows(CSettlementDoc& doc, int64_t start, int64_t end,
                                    const std::function<int(const CString&)>& measure);

}  // namespace agenda
