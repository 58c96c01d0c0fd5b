// Windows-1252 text, the program's own byte encoding, against UTF-8 (file names, the terminal)
// and UTF-16 (Qt): the program's one converter. Also the code page's case mapping, which
// names are compared by.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Every byte maps to a code point: the five unassigned bytes go to the C1 controls of the
// same value, so any byte string survives a round trip.
std::string cp1252ToUtf8(std::string_view text);
std::u16string cp1252ToUtf16(std::string_view text);
// A character without a byte in the code page becomes one '?', and so does each byte of
// UTF-8 that is not valid and each unpaired surrogate: '?' cannot occur in a Windows name,
// so text of another encoding never passes for a different, real name.
std::string utf8ToCp1252(std::string_view text);
std::string utf16ToCp1252(std::u16string_view text);

unsigned char cp1252Upper(unsigned char c);
unsigned char cp1252Lower(unsigned char c);
// True when `a` and `b` are equal apart from letter case (ASCII and the code page's letters).
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace win
