// The long form of a stored date ("%Y%m%d") in letters.
#pragma once

#include "platform/mfc/cstring.h"

namespace letterdesk {

// "21st June 2014" with the ordinal flag, "21 June 2014" without: the day's two characters as
// stored ("01 June 2014"). Trailing blanks are ignored; an empty date, or a month or day
// outside 01 to 12 and 01 to 31, gives "".
CString LongDateText(const CString& stored, bool ordinal);
// A date field's value in a letter: the day without a leading zero ("5 March 2014"), or as an
// ordinal; "" for an empty or malformed date.
CString FormatLongDate(const CString& stored, bool ordinal);

}  // namespace letterdesk
