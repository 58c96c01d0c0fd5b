// The Notes memo writer: see notes_memo.h.
#include "core/notes_memo.h"

#include "core/table_access.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>

namespace {

constexpr int kMaxFieldBytes = 9999;

// The cut comes before the count, so the count describes the bytes really written and stays at
// four digits: "ABC" becomes "0003ABC".
void AppendField(CString& out, const CString& value) {
    CString field = value.Left(kMaxFieldBytes);
    CString count;
    count.Format("%04d", field.GetLength());
    out += count;
    out += field;
}

}  // namespace

CString FormatNoteEntry(const CString& reference, const CString& user, const CString& time, const CString& date,
                        const CString& type, const CString& text, const CString& extraText, int number,
                        const CString& extraText2) {
    CString entry;
    for (const CString* field : {&reference, &user, &time, &date, &type, &text, &extraText}) AppendField(entry, *field);
    CString digits;
    // The clamp keeps the digits at five, with no minus sign, to match the fixed count in front:
    // 42 is written as "000500042".
    digits.Format("0005%05d", std::clamp(number, 0, 99999));
    entry += digits;
    AppendField(entry, extraText2);
    entry += "00000000";
    return entry;
}

bool AppendNote(const CString& text, DATA4* table, const CString& reference, const CString& type,
                const CString& date, bool lock, const CString& user, const CString& extraText, int number,
                const CString& extraText2) {
    // Time and default date come from one clock reading, so a note written around midnight cannot
    // pair the new time with the old day.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString time;
    time.Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    CString day = date;
    if (day.IsEmpty()) day.Format("%04d%02d%02d", now.wYear, now.wMonth, now.wDay);

    bool locked = !lock || d4lock(table, d4recNo(table)) == 0;
    FIELD4* notes = table ? d4field(table, "Notes") : nullptr;
    if (locked && notes) {
        CString memo(std::string(f4memoPtr(notes), f4memoLen(notes)));
        memo.TrimRight(' ');
        // The head is 9 bytes long, which is the offset where ParseNotes starts reading.
        if (memo.IsEmpty()) memo = "NEWFORMAT";
        memo += FormatNoteEntry(reference, user, time, day, type, text, extraText, number, extraText2);
        AssignFieldTextN(notes, memo, unsigned(memo.GetLength()));
    }
    if (lock) d4unlock(table);
    // The result is true even when the lock was refused or the table has no Notes field, so it
    // does not tell the caller that a note was stored.
    return true;
}

MemoNoteEntry ParseNoteEntry(const CString& memo, int offset) {
    MemoNoteEntry entry;
    entry.offset = offset;
    int at = offset;
    const int size = memo.GetLength();
    while (entry.fieldCount < 11) {
        if (at < 0 || size - at < 4) break;
        int length = 0;
        bool digits = true;
        for (int i = 0; i < 4; ++i) {
            const char c = memo.GetAt(at + i);
            if (c < '0' || c > '9') digits = false;
            length = length * 10 + (c - '0');
        }
        // The length is used only after this test, so a value computed from non-digits is dropped.
        // Breaking before `at` moves leaves `end` at the count of the field that failed.
        if (!digits || size - at - 4 < length) break;
        entry.fields[entry.fieldCount++] = memo.Mid(at + 4, length);
        at += 4 + length;
    }
    entry.end = at;
    return entry;
}

std::vector<MemoNoteEntry> ParseNotes(const CString& memo) {
    // Only a copy is trimmed, and only at its end, so the offsets returned also hold in the
    // caller's memo.
    CString text = memo;
    text.TrimRight(' ');
    std::vector<MemoNoteEntry> entries;
    for (int at = 9; at < text.GetLength();) {
        MemoNoteEntry entry = ParseNoteEntry(text, at);
        if (entry.fieldCount < 10 || entry.end <= at) break;
        at = entry.end;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// This is the inverse of ParseNoteEntry: an intact entry comes back byte for byte, and a field
// that was not read is written as "0000".
CString FormatNoteFields(const CString (&fields)[11]) {
    CString entry;
    for (const CString& field : fields) AppendField(entry, field);
    return entry;
}
