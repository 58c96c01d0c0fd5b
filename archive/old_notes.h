// The conversion of an archived file's old plain-text notes into dated note entries, when
// the file comes back from the archive. No window: the caller measures text widths.
//
//  1. Notes already in the entry layout ("NEWFORMAT" first) are left alone in both records.
//  2. Wrapping a long line loses no character of it.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

struct DATA4;

namespace archive {

// Measures a text in pixels as the list dialog shows it.
using TextWidth = std::function<int(const CString&)>;

// The old text cut into notes: lines at CR (CR and the character after it dropped, the text
// after the last CR not taken), trailing blanks removed, lines of five characters or fewer
// dropped, continuation lines joined with CR LF, long lines wrapped at 500 pixels.
std::vector<CString> SplitOldNotes(const CString& text, const TextWidth& width);

// One note as an entry (without "NEWFORMAT"); `first` for the text's first note.
CString OldNoteEntry(const CString& reference, const CString& note, bool first);

// The type letter of a note's text.
CString OldNoteType(const CString& text);

// Converts the Notes of `aprops`' current record into `props`' current record: the archive
// record's Notes emptied, the live one "NEWFORMAT" and the entries (kept as it was when no
// entry comes out). True.
bool ConvertOldNotes(const TextWidth& width, const CString& reference, DATA4* aprops, DATA4* props);

}  // namespace archive
