// The program's own statement reader ("bankfeed.dll", built as libbankfeed.so beside the
// program): one export that turns one line of a bank's statement file into its date,
// amount, details and cheque number. Every bank code is read with the one layout of
// docs/bankfeed.md: comma-separated fields, each optionally in double quotes (a quote
// doubled inside); the date d/m/yyyy, the signed amount, the details and an optional cheque
// number. The program loads it by name and finds the export by name only.
#pragma once

#include "platform/mfc/cstring.h"

// The longest line read, in bytes; a longer one is refused whole.
constexpr int kBankFeedLineLimit = 4096;
// Returned for a line that fits the layout but for its date, which is no calendar date day
// first and is one month first ("03/13/2024"): the file's dates are month first, and none of
// them can be trusted. `date` then holds the date as written.
constexpr int kBankFeedNotDayFirst = -3;

// Returns 1 for a statement item, its outputs filled: `date` "dd/mm/yyyy", `amount`
// negative for money out, `details` as written (Windows-1252 bytes), `chequeNumber` digits
// or "". Returns 0 for a line that does not fit the layout (a header, an empty or too long
// line), the outputs untouched, and kBankFeedNotDayFirst as said there. The bank code and the line are taken without their line
// end; a UTF-8 byte-order mark before the first field is ignored.
extern "C" int ProcessTheLine(CString bankCode, CString line, CString* date, double* amount, CString* details,
                              CString* chequeNumber);
using ProcessTheLineFn = int (*)(CString, CString, CString*, double*, CString*, CString*);
