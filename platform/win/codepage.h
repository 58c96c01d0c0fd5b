// Windows-1252 text, the program's own byte encoding, against UTF-8, the encoding of file
// names, the terminal and Qt. Also the code page's case mapping, which names are compared by.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Every byte maps to a code point: the five unassigned bytes go to the C1 controls of the
// same value, so any byte string survives a round trip.
std::string cp1252ToUtf8(std::string_view text);
// Code points outside the code page become '?'. Bytes that are not valid UTF-8 are kept as
// they are, so a name written by another program in a single-byte encoding is not lost.
std::string utf8ToCp1252(std::string_view text);

unsigned char cp1252Upper(unsigned char c);
unsigned char cp1252Lower(unsigned char c);
// True when `a` and `b` are equal apart from letter case (ASCII and the code page's letters).
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace win
