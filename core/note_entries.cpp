// Reading and changing Notes memo entries: see note_entries.h.
#include "core/note_entries.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr int kMaxFieldBytes = 9999;

// Admitting digits only keeps out the signs and leading blanks that atoi would accept, so the
// length read from a count cannot be negative.
bool IsCount(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return text.GetLength() == 4;
}

}  // namespace

int ReadNoteFields(const CString& memo, int position, NoteFields& fields, int* end) {
    int at = position;
    int count = 0;
    for (CString& field : fields) field.Empty();
    // With "0003ABC0000" the first pass takes "ABC" and moves on 7 bytes, the second takes an
    // empty field and moves on 4. A bad count or a cut-off text leaves `at` on that field's count.
    while (count < kNoteFieldCount && at >= 0 && at + 4 <= memo.GetLength()) {
        const CString length = memo.Mid(at, 4);
        if (!IsCount(length)) break;
        const int n = std::atoi(length);
        if (at + 4 + n > memo.GetLength()) break;
        fields[size_t(count++)] = memo.Mid(at + 4, n);
        at += 4 + n;
    }
    if (end) *end = at;
    return count;
}

std::vector<NoteEntry> ParseNotesMemo(const CString& memo) {
    std::vector<NoteEntry> entries;
    int at = kNotesFirstEntry;
    while (at < memo.GetLength()) {
        NoteEntry entry;
        entry.position = at;
        int end = at;
        entry.fieldCount = ReadNoteFields(memo, at, entry.fields, &end);
        // An entry with 10 fields can only be the last: the next pass starts at the count that has
        // just failed, reads no field and stops here.
        if (entry.fieldCount < kNoteFieldCount - 1) break;
        entries.push_back(std::move(entry));
        at = end;
    }
    return entries;
}

CString FormatNoteFields(const NoteFields& fields) {
    CString entry;
    for (const CString& value : fields) {
        const CString field = value.Left(kMaxFieldBytes);
        CString count;
        count.Format("%04d", field.GetLength());
        entry += count;
        entry += field;
    }
    return entry;
}

CString AppendNoteFields(const CString& memo, const NoteFields& fields) {
    CString text = memo;
    // Padding has to go before the new entry is joined on, since blanks where a count is expected
    // would end the parse ahead of it.
    text.TrimRight(' ');
    if (text.IsEmpty()) text = "NEWFORMAT";
    return text + FormatNoteFields(fields);
}

bool RewriteNoteEntry(CString& memo, int position, const CString& text) {
    NoteFields fields;
    int end = 0;
    if (ReadNoteFields(memo, position, fields, &end) != kNoteFieldCount) return false;
    fields[kNoteText] = text;
    // A text of another length shifts the entries behind this one, so positions taken from an
    // earlier parse are stale beyond it.
    memo = memo.Left(position) + FormatNoteFields(fields) + memo.Mid(end);
    return true;
}

void CutNoteEntry(CString& memo, int position) {
    NoteFields fields;
    int end = 0;
    if (ReadNoteFields(memo, position, fields, &end) != kNoteFieldCount) {
        memo = memo.Left(position);
        return;
    }
    memo = memo.Left(position) + memo.Mid(end);
}

// The positions must be distinct: after a cut the following entry moves up to the same offset, and
// a repeated position would remove that one too.
void CutNoteEntries(CString& memo, std::vector<unsigned> positions) {
    CSortUintArry sorted;
    for (unsigned p : positions) sorted.Add(p);
    sorted.SortUIntArray();
    for (int i = sorted.GetSize() - 1; i >= 0; --i) CutNoteEntry(memo, int(sorted.GetAt(i)));
}

void CSortUintArry::SortUIntArray() {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < m_values.size(); ++i)
            if (m_values[i - 1] > m_values[i]) {
                std::swap(m_values[i - 1], m_values[i]);
                swapped = true;
            }
    }
}
