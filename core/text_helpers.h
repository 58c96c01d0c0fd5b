// Shared text helpers: the CToken splitter, trimming and line-break flattening, the
// capitalisation of names as users type them, "Last, First" swapping, the salutation and
// addressee lines built from a file's party names, and the constant lists of unit types and
// name titles that the address and name editors offer.
//
// Party names: parties separated by "&", each "Surname, Given names" or given names alone.
#pragma once

#include "platform/mfc/cstring.h"

// Upper case as the table engine's UPPER() makes it (Windows-1252 letters, accented ones
// too): what a search compares with UPPER(field) is upper-cased with this.
CString EngineUpper(const CString& text);

extern const char* const UnitTypes[20];   // "" then "Apartment" .. "Warehouse"
extern const char* const NameTitles[9];   // "" then "Mr" .. "Cr"

// Cuts a text at a separator. The text is trimmed at both ends; every token after the
// first is trimmed at the left. A multi-character separator works when its characters
// after the first are white space (CR/LF), which that trimming removes.
class CToken {
public:
    CToken(const CString& text, const CString& separator);
    virtual CString GetNextToken();  // "" once every token has been handed out
    virtual bool HasMoreTokens();
    virtual ~CToken() = default;

    int m_total = 0;
    int m_returned = 0;
    CString m_text;
    CString m_remaining;
    CString m_separator;
};

// The number of tokens `text` holds under the token's separator: "a,b" and "a,b," have 2,
// ",a" has 2 (the first empty), "" has 0.
int CountTokens(CToken* token, const CString& text);

// Copies without the white space at both ends, and without the trailing white space only.
CString TrimBoth(const CString& text);
CString TrimTrailing(const CString& text);
// Each CR/LF pair (or lone CR or LF) becomes one blank; trailing white space goes.
CString FlattenLineBreaks(const CString& text);

// Each word capitalised ("o'brien" -> "O'Brien", "smith-jones" -> "Smith-Jones"); the letter
// after a leading "Mc" or "Mac" keeps the case it was typed in. Unless `force`, names stay
// as typed when the user's configuration asks for that; the firm's KeepAsTyped variant
// always keeps them.
CString ProperCaseName(const CString& text, bool force);
// Surnames in capitals before the separator, given names capitalised after it:
// "smith, john & jones, mary" -> "SMITH, John & JONES, Mary".
CString ProperCaseNameOpt(const CString& text, bool force, const CString& separator);
// "Smith, John" -> "John Smith"; a text without a comma comes back unchanged.
CString SwapLastFirst(const CString& text);

// Style 0 "", 2 "<title> <Surname>" or "Mr & Mrs <Surname>", 3 "Sir/Madam", any other the
// first given name of each party joined by " & ".
CString BuildSalutation(int style, const CString& names, const CString& title);
// Style 0 "", 1 as salutation style 2, any other the initials and surname of each party
// ("Smith, John Michael & Smith, Mary" -> "J M Smith & M Smith").
CString BuildAddressee(int style, const CString& names, const CString& title);
