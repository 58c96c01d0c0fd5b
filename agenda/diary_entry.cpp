// The users' diary without windows: see diary_entry.h.
#include "agenda/diary_entry.h"

#include "agenda/agenda_entry.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"

namespace agenda {

namespace {

// Keeps each user's diary in a table where a row belongs to one user and one date and its Notes
// memo holds several lines, each starting with "X " when done or two blanks when open. Each
// operation opens the table for itself and finds its rows with `WalkDay` or by record number.
// Changes to a row follow one order: lock, read again, check user and date, assign the memo,
// flush, unlock. Printing walks the days in turn and wraps their lines to the paper width.
bool OpenDiary(CSettlementDoc& doc, TableHandle& diary) {
    if (OpenTable(doc, diary.Slot(), kDiaryTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    // The date index is required, since `WalkDay` seeks by date. Without it the table is closed
    // again, so a false result leaves nothing open.
    if (OpenIndex(doc, diary.get(), &index, kDiaryDateIndex) != 1) {
        diary.Close();
        return false;
    }
    return true;
}

// The text is copied because the memo pointer belongs to the table and does not outlast a move to
// another row. A missing field reads as empty.
CString Notes(DATA4* t) {
    FIELD4* notes = FindField(t, "Notes");
    return notes ? CString(f4memoStr(notes)) : CString();
}

// Calls `row` for each row of the user's day until it returns false.
template <typename Row>
void WalkDay(DATA4* t, const CString& key, int user, Row row) {
    // An exact match is needed to enter the loop; a day without rows ends it at once.
    for (int rc = d4seek(t, key); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        // Rows of one date lie together in index order, so the first other date ends the walk.
        // Another user's row on the same date is only stepped over.
        if (FieldTextTrimmed(t, "Date") != key) break;
        if (FieldInt(t, "User") != user) continue;
        if (!row()) break;
    }
}

// Trailing blanks and line ends do not count, so a memo holding only "  \r\n" is treated as empty.
bool HasText(const CString& notes) {
    CString trimmed = notes;
    trimmed.TrimRight();
    return !trimmed.IsEmpty();
}

// A changed row written: a write that fails is told once, with its cause.
DiaryWrite FlushLine(DATA4* t) {
    if (FlushRecordChecked(t) == 0) return DiaryWrite::Written;
    // Clears the error state left by the failed write; CodeBase calls made while it is set, such
    // as the caller's unlock, would otherwise fail too.
    error4set(d4code(t), 0);
    return DiaryWrite::Failed;
}

}  // namespace

int DiaryUserNumber(const CSettlementDoc& doc) { return static_cast<int>(doc.m_baseUserRecord); }

// Splits only where a line end is followed by a mark, so a line end inside an entry stays part of
// it. "  Keys\r\nX Fax\r\n" gives "  Keys" and "X Fax".
std::vector<CString> SplitDiaryNotes(const CString& notes) {
    std::vector<CString> lines;
    CString rest = notes;
    for (;;) {
        const int open = rest.Find("\r\n  ");
        const int done = rest.Find("\r\nX ");
        // Takes the nearer of the two breaks. -1 means not found and must be kept out of the
        // `min`, where it would always win.
        int at = open < 0 ? done : (done < 0 ? open : std::min(open, done));
        if (at < 0) break;
        lines.push_back(rest.Left(at));
        // Skips only the two line-end characters, leaving the mark at the start of the next line.
        rest = rest.Mid(at + 2);
    }
    if (rest.GetLength() >= 2 && rest.Right(2) == "\r\n") rest = rest.Left(rest.GetLength() - 2);
    if (!rest.IsEmpty()) lines.push_back(rest);
    return lines;
}

bool IsDoneDiaryLine(const CString& line) { return !line.IsEmpty() && (line[0] == 'X' || line[0] == 'x'); }

CString ToggledDiaryLine(const CString& line) {
    if (line.IsEmpty()) return "X";
    // Replaces the first character and keeps the rest, so "  Ring" becomes "X Ring" and toggling
    // again restores it.
    return (line[0] == 'X' ? CString(" ") : CString("X")) + line.Mid(1);
}

// False means the table could not be opened, and `lines` is then untouched; a day without entries
// returns true with an empty list. Each line carries its row's record number, which
// `RewriteDiaryRow` needs.
bool LoadDiaryDay(CSettlementDoc& doc, int64_t day, std::vector<DiaryLine>& lines) {
    TableHandle diary;
    if (!OpenDiary(doc, diary)) return false;
    lines.clear();
    DATA4* t = diary.get();
    WalkDay(t, TimeToDbfDate(day), DiaryUserNumber(doc), [&] {
        const CString notes = Notes(t);
        if (HasText(notes))
            for (const CString& text : SplitDiaryNotes(notes)) lines.push_back({d4recNo(t), text});
        return true;
    });
    return true;
}

DiaryWrite AddDiaryLine(CSettlementDoc& doc, int64_t day, const CString& text) {
    TableHandle diary;
    if (!OpenDiary(doc, diary)) return DiaryWrite::NoTable;
    DATA4* t = diary.get();
    const CString key = TimeToDbfDate(day);
    const int user = DiaryUserNumber(doc);
    long found = 0;
    // Looks for the first row of the day that has text and stops there. Blank rows are passed
    // over, so a day with only those gets a new row.
    WalkDay(t, key, user, [&] {
        if (HasText(Notes(t))) found = d4recNo(t);
        return found == 0;
    });
    const CString line = "  " + text + "\r\n";
    if (found) {
        if (LockRecordOnce(t, found) != 0) return DiaryWrite::Refused;
        // Stays `Refused` if the row no longer belongs to this user and day; it is then unlocked
        // unchanged.
        DiaryWrite result = DiaryWrite::Refused;
        // Read again under the lock: another workstation may have added a line meanwhile.
        if (GoRecordChecked(t, found) == 0 && FieldInt(t, "User") == user && FieldTextTrimmed(t, "Date") == key) {
            FIELD4* notes = FindField(t, "Notes");
            if (notes && f4memoAssign(notes, Notes(t) + line) == 0) result = FlushLine(t);
        }
        // A failure at the unlock overrides even a flush that succeeded.
        if (UnlockAfterWrite(t, result == DiaryWrite::Failed) != 0) result = DiaryWrite::Failed;
        return result;
    }
    if (LockAgendaOnce(t) != 0) return DiaryWrite::Refused;
    DiaryWrite result = DiaryWrite::Failed;
    if (AppendStartChecked(t, 0) == 0) {
        // Empties the record buffer, so that no values of a previously read row end up in the new
        // one.
        d4blank(t);
        SetFieldInt(t, "User", user);
        SetFieldText(t, "Date", key);
        FIELD4* notes = FindField(t, "Notes");
        if (notes) f4memoAssign(notes, line);
        if (AppendRecordChecked(t) == 0) result = DiaryWrite::Written;
    }
    // The line is written at the unlock of the table.
    if (UnlockAfterWrite(t, result == DiaryWrite::Failed) != 0) result = DiaryWrite::Failed;
    return result;
}

// `lines` becomes the whole memo, so the caller must pass every line of the row, not just the
// changed one. An empty list blanks the memo but leaves the row in place.
DiaryWrite RewriteDiaryRow(CSettlementDoc& doc, int64_t day, long record, const std::vector<CString>& lines) {
    TableHandle diary;
    if (!OpenDiary(doc, diary)) return DiaryWrite::NoTable;
    DATA4* t = diary.get();
    if (record <= 0 || LockRecordOnce(t, record) != 0) return DiaryWrite::Refused;
    DiaryWrite result = DiaryWrite::Refused;
    // A record number that now holds another user's or another day's row is refused.
    if (GoRecordChecked(t, record) == 0 && FieldInt(t, "User") == DiaryUserNumber(doc) &&
        FieldTextTrimmed(t, "Date") == TimeToDbfDate(day)) {
        CString text;
        for (const CString& line : lines) text += line + "\r\n";
        FIELD4* notes = FindField(t, "Notes");
        if (notes && f4memoAssign(notes, text) == 0) result = FlushLine(t);
    }
    if (UnlockAfterWrite(t, result == DiaryWrite::Failed) != 0) result = DiaryWrite::Failed;
    return result;
}

// Collects the lines that share a row with the chosen one. With records 5, 5, 7 and index 1, the
// result is the first line and the replacement; the line of record 7 is left out.
std::vector<CString> RowLinesWith(const std::vector<DiaryLine>& day, size_t index, const CString& replacement) {
    std::vector<CString> lines;
    if (index >= day.size()) return lines;
    for (size_t i = 0; i < day.size(); ++i)
        if (day[i].record == day[index].record) lines.push_back(i == index ? replacement : day[i].text);
    return lines;
}

// Breaks at every carriage return, marked or not, unlike `SplitDiaryNotes`. "A\r\n\r\nB" gives
// "A", an empty line and "B".
std::vector<CString> DiaryPrintLines(const CString& notes) {
    std::vector<CString> lines;
    int start = 0;
    for (int i = 0; i < notes.GetLength(); ++i) {
        if (notes[i] != '\r') continue;
        lines.push_back(notes.Mid(start, i - start));
        if (i + 1 < notes.GetLength() && notes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < notes.GetLength()) lines.push_back(notes.Mid(start));
    return lines;
}

// Adds characters until the piece is too wide, then goes back to its last blank. At one unit a
// character and a limit of 10, "Ring the bank" stops at "Ring the ba" and gives "Ring the" and
// "bank". An empty line gives no pieces.
std::vector<CString> WrapDiaryLine(const CString& line, int limit, const std::function<int(const CString&)>& measure) {
    std::vector<CString> pieces;
    CString rest = line;
    while (!rest.IsEmpty()) {
        int taken = 0;
        CString piece;
        while (taken < rest.GetLength()) {
            piece += rest[taken++];
            if (measure(piece) > limit) break;
        }
        if (measure(piece) >= limit) {
            const int blank = piece.ReverseFind(' ');
            // A blank in first position is not used, as it would yield an empty piece.
            if (blank > 0) {
                taken = blank + 1;
                piece = piece.Left(blank);
            }
        }
        pieces.push_back(piece);
        rest = rest.Mid(taken);
    }
    return pieces;
}

// Compares seconds, not days: an end later today than `now` is rejected, while equal times pass.
bool DiaryPrintDatesValid(int64_t start, int64_t end, int64_t now) { return start <= end && start <= now && end <= now; }

CString DiaryPrintTitle(const CSettlementDoc& doc, int64_t start, int64_t end, int64_t now) {
    CString title;
    // The casts are needed because `Format` takes variable arguments and expects plain character
    // pointers for %s.
    title.Format("%s - Diary of %s as at %s from %s to %s", (LPCTSTR)doc.GetFirmName(),
                 (LPCTSTR)doc.GetUserName(false), (LPCTSTR)CTime(now).Format("%d/%m/%Y %H:%M"),
                 (LPCTSTR)CTime(start).Format("%d/%m/%Y"), (LPCTSTR)CTime(end).Format("%d/%m/%Y"));
    return title;
}

std::vector<CString> DiaryPrintRows(CSettlementDoc& doc, int64_t start, int64_t end,
                                    const std::function<int(const CString&)>& measure) {
    std::vector<CString> rows;
    TableHandle diary;
    if (!OpenDiary(doc, diary) || end < start) return rows;
    DATA4* t = diary.get();
    const int user = DiaryUserNumber(doc);
    // Counts both end days: a start and end exactly three days apart give 259200 / 86400 + 1 = 4.
    const int64_t days = (end - start) / 86400 + 1;
    for (int64_t d = 0; d < days; ++d) {
        const int64_t day = start + d * 86400;
        std::vector<CString> pieces;
        bool heading = false;
        WalkDay(t, TimeToDbfDate(day), user, [&] {
            const CString notes = Notes(t);
            if (!HasText(notes)) return true;
            // The heading goes straight into `rows` at the first row with text, while the lines
            // wait in `pieces` until the walk ends. Several rows thus share one heading, and a day
            // without text gets none.
            if (!heading) rows.push_back(CTime(day).Format("%A, %d %B, %Y"));
            heading = true;
            for (const CString& line : DiaryPrintLines(notes))
                for (const CString& piece : WrapDiaryLine(line, kDiaryPrintWidth, measure)) pieces.push_back(piece);
            return true;
        });
        rows.insert(rows.end(), pieces.begin(), pieces.end());
    }
    return rows;
}

}  // namespace agenda
