// Text rules of the letters library: the string sort's exchange step, the library's
// capitalisation of names, surname-first names turned around, and the pieces of the letter
// log's notes entry.
#pragma once

#include "platform/mfc/collections.h"
#include "platform/mfc/cstring.h"

// The merge engine's string array, sorted by repeated passes of SwapIfBefore.
class CSortStringArray : public CStringArray {
public:
    // Exchanges entries i and i + 1 when entry i sorts before entry i + 1 ignoring case: 1
    // when exchanged, else 0. Passes over 0 .. count - 2 until none exchanges leave the array
    // in descending order. Either entry missing raises CInvalidArgException.
    int SwapIfBefore(INT_PTR i);
};

namespace letterdesk {

// Leading blanks go; each word (after a blank or a hyphen) starts with a capital and goes on
// in lower case, except that after "mc" the third letter and after "mac" the fourth keep the
// case they were typed in. Only a to z change.
CString ProperCaseText(const CString& text);
// "Smith, John" as "John Smith": the last comma splits it; without a comma (or with one only
// in the first place) the text without trailing blanks.
CString ReorderCommaName(const CString& text);

// "No Copies", "1 Copy", "<n> Copies".
CString CopiesText(int copies);
// A template's or document's abbreviation and letter name, from its path: what stands
// before the last ")" and after it, upper-cased, with ".DOT" and the folder cut off first;
// "UNKNOWN" when there is no ")" after the first character. The name is in proper case.
struct LetterLogName {
    CString Abbreviation;
    CString Name;
};
LetterLogName LetterLogNameOf(const CString& path);
// "Generated Letter : <abbreviation>, with <copies>.\r\n<name>\r\n".
CString LetterNoteText(const LetterLogName& name, int copies);
// One notes entry: reference, user, time, date, "W", text (each a four-digit length and its
// bytes), then five empty fields. `stamp` is "%Y%m%d%H:%M:%S" (16 characters).
CString LetterLogEntry(const CString& fileReference, const CString& userName, const CString& stamp,
                       const CString& noteText);

}  // namespace letterdesk
