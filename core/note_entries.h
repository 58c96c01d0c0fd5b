// Reading and changing the entries of a Notes memo (core/notes_memo.h gives the layout and the
// appending writer), for the notepad, the archive and the letters alike. Nothing here touches
// a table: the caller reads the memo, changes its text and writes it back.
//
//   "NEWFORMAT" entry entry ...      an entry: 11 fields of "%04d" length + bytes
//   position                         offset of an entry's first length field; the first is 9
// Parsing reads a length, then that many bytes, while the memo holds them; an entry of which
// fewer than 10 fields could be read ends the parse. A rewrite or cut needs all 11 fields at
// its position.
#pragma once

#include "platform/mfc/cstring.h"

#include <array>
#include <vector>

constexpr int kNotesFirstEntry = 9;
constexpr int kNoteFieldCount = 11;

enum NoteField : int {
    kNoteReference = 0,
    kNoteUser = 1,
    kNoteTime = 2,
    kNoteDate = 3,
    kNoteType = 4,
    kNoteText = 5,
    kNoteExtra = 6,
    kNoteNumber = 7,
    kNoteStoredFile = 8,
};

using NoteFields = std::array<CString, kNoteFieldCount>;

struct NoteEntry {
    int position = 0;
    NoteFields fields;
    int fieldCount = 0;  // 10 or 11
};

// The fields at `position`: how many could be read; `end` (when given) is the offset after the
// last one read.
int ReadNoteFields(const CString& memo, int position, NoteFields& fields, int* end = nullptr);
// Every entry from position 9, in memo order.
std::vector<NoteEntry> ParseNotesMemo(const CString& memo);

// The fields as an entry's text ("%04d" length and bytes each; a field over 9,999 bytes is cut).
CString FormatNoteFields(const NoteFields& fields);
// The memo with one entry more; an empty (or blank) memo starts with "NEWFORMAT".
CString AppendNoteFields(const CString& memo, const NoteFields& fields);
// The entry at `position` with its text (field 5) replaced; false, memo unchanged, unless all
// 11 fields are there.
bool RewriteNoteEntry(CString& memo, int position, const CString& text);
// The entry at `position` removed; with fewer than 11 fields there, everything from it on.
void CutNoteEntry(CString& memo, int position);
// Removes the entries at the positions, highest first, so the lower positions stay right.
void CutNoteEntries(CString& memo, std::vector<unsigned> positions);

// The list of entry positions of the notepad's Delete, sorted ascending by passes of adjacent
// swaps until a pass swaps nothing.
class CSortUintArry {
public:
    void Add(unsigned value) { m_values.push_back(value); }
    int GetSize() const { return int(m_values.size()); }
    unsigned GetAt(int index) const { return m_values[size_t(index)]; }
    void SortUIntArray();
    const std::vector<unsigned>& Values() const { return m_values; }

private:
    std::vector<unsigned> m_values;
};
