// Text rules of the letters library. See letter_text.h.
#include "letterdesk/letter_text.h"

#include "platform/mfc/exceptions.h"

#include <strings.h>

// Works on letter texts held in memory: ordering strings, tidying names and putting together the
// notes entry for a letter. For that entry LetterLogNameOf splits a path and cases the name with
// ProperCaseText, LetterNoteText joins the result with CopiesText, and LetterLogEntry wraps the
// note in counted fields. SwapIfBefore stands apart; it leaves equal strings alone, which lets
// repeated passes come to an end.
int CSortStringArray::SwapIfBefore(INT_PTR i) {
    if (i < 0 || i + 1 >= GetSize()) AfxThrowInvalidArgException();
    CString& first = ElementAt(i);
    CString& second = ElementAt(i + 1);
    if (strcasecmp(first.GetString(), second.GetString()) >= 0) return 0;
    CString kept = first;
    first = second;
    second = kept;
    return 1;
}

namespace letterdesk {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

CString ProperCaseText(const CString& text) {
    CString typed = text;
    typed.TrimLeft(' ');
    CString work = typed;
    const int length = work.GetLength();
    for (int i = 0; i < length; ++i) work.SetAt(i, Lower(work[i]));
    for (int i = 0; i < length; ++i) {
        if (i > 0 && work[i - 1] != ' ' && work[i - 1] != '-') continue;
        work.SetAt(i, Upper(work[i]));
        // Mc and Mac names keep the capital the user typed after the prefix.
        if (i + 2 < length && Lower(work[i]) == 'm' && work[i + 1] == 'c') {
            // Both texts have the same length, so an index means the same place in each. "john
            // mcDonald" gives "John McDonald", but "john mcdonald" gives "John Mcdonald".
            work.SetAt(i + 2, typed[i + 2]);
        } else if (i + 3 < length && Lower(work[i]) == 'm' && work[i + 1] == 'a' && work[i + 2] == 'c') {
            work.SetAt(i + 3, typed[i + 3]);
        }
    }
    return work;
}

CString ReorderCommaName(const CString& text) {
    CString name = text;
    name.TrimRight(' ');
    const int comma = name.ReverseFind(',');
    // ReverseFind gives -1 without a comma and 0 for one in the first place. "Smith, Jones, Ann"
    // is split at its last comma and becomes "Ann Smith, Jones".
    if (name.IsEmpty() || comma <= 0) return name;
    CString surname = name.Left(comma);
    CString given = name.Mid(comma + 1);
    surname.Trim(' ');
    given.Trim(' ');
    CString out;
    out.Format("%s %s", given.GetString(), surname.GetString());
    out.TrimRight(' ');
    return out;
}

CString CopiesText(int copies) {
    if (copies == 0) return "No Copies";
    if (copies == 1) return "1 Copy";
    CString text;
    text.Format("%d Copies", copies);
    return text;
}

LetterLogName LetterLogNameOf(const CString& path) {
    LetterLogName out;
    out.Abbreviation = "UNKNOWN";
    CString name = path;
    name.MakeUpper();
    const int dot = name.Find(".DOT");
    if (dot >= 0) name = name.Left(dot);
    const int slash = name.ReverseFind('\\');
    if (slash > 0) name = name.Mid(slash + 1);
    // "(ABC) FIRST LETTER" loses its bracket here, so the closing one is found at 3 and the parts
    // are "ABC" and " FIRST LETTER"; ProperCaseText drops the leading blank of the second.
    if (!name.IsEmpty() && name[0] == '(') name = name.Mid(1);
    const int close = name.ReverseFind(')');
    if (close > 0) {
        out.Abbreviation = name.Left(close);
        name = name.Mid(close + 1);
    }
    out.Name = ProperCaseText(name);
    return out;
}

CString LetterNoteText(const LetterLogName& name, int copies) {
    CString text;
    text.Format("Generated Letter : %s, with %s.\r\n%s\r\n", name.Abbreviation.GetString(),
                CopiesText(copies).GetString(), name.Name.GetString());
    return text;
}

CString LetterLogEntry(const CString& fileReference, const CString& userName, const CString& stamp,
                       const CString& noteText) {
    // "2014062109:30:00" gives the time "09:30:00" and the date "20140621".
    const CString time = stamp.Right(8);
    const CString date = stamp.Left(8);
    CString entry;
    // The %04d pads but does not cut, so a length has to stay within 9999 to keep its four digits.
    // A reference of nine characters starts the entry with "0009", and the "W" is written as
    // "0001W".
    entry.Format("%04d%s%04d%s%04d%s%04d%s%04d%s%04d%s00000000000000000000", fileReference.GetLength(),
                 fileReference.GetString(), userName.GetLength(), userName.GetString(), time.GetLength(),
                 time.GetString(), date.GetLength(), date.GetString(), 1, "W", noteText.GetLength(),
                 noteText.GetString());
    return entry;
}

}  // namespace letterdesk
