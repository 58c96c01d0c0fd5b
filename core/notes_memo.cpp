// The Notes memo writer: see notes_memo.h.
#include "core/notes_memo.h"

#include "core/table_access.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>

namespace {

constexpr int kMaxFieldBytes = 9999;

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
    digits.Format("0005%05d", std::clamp(number, 0, 99999));
    entry += digits;
    AppendField(entry, extraText2);
    entry += "00000000";
    return entry;
}

bool AppendNote(const CString& text, DATA4* table, const CString& reference, const CString& type,
                const CString& date, bool lock, const CString& user, const CString& extraText, int number,
                const CString& extraText2) {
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
        if (memo.IsEmpty()) memo = "NEWFORMAT";
        memo += FormatNoteEntry(reference, user, time, day, type, text, extraText, number, extraText2);
        AssignFieldTextN(notes, memo, unsigned(memo.GetLength()));
    }
    if (lock) d4unlock(table);
    return true;
}
