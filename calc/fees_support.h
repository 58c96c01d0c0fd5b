// Small helpers shared by the fee, duty and disbursement computations of this folder: fields
// read without the engine's missing-field error, tax codes as SplitGst takes them, and the
// fixed dates the scales change on.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

class CSettlementDoc;
struct DATA4;
struct FIELD4;

namespace calcfees {

// The field of that name, or null when the table has none (no engine error, no report).
FIELD4* QuietField(DATA4* table, const char* name);
// The field's number, 0 when it is missing.
double QuietDouble(DATA4* table, const char* name);
// True for a first character "T", "t", "Y" or "y"; false when the field is missing.
bool QuietTrue(DATA4* table, const char* name);
// The field's first character, a space for a blank or missing field.
char QuietLetter(DATA4* table, const char* name);

// The first character of RATECODE of scale table `table`'s first record (a blank for an empty
// field); `code` unchanged when the table does not open (the opener's message shown), holds no
// record or has no such field.
void ReadScaleCode(CSettlementDoc& doc, int table, char& code);

// A letter never loaded (NUL) is a blank code: no GST part and no message.
inline char Code(char code) { return code ? code : ' '; }

// Local midnight of a stored date "YYYYMMDD".
int64_t Day(const char* stored);

// Filling an item from a rate-library default: the code a space in the pre-GST era, else the
// default's; `amount` and `gst` split from the default amount by it; an inclusive code (the
// amount changed in the split) becomes the office's fee code `feeCode`.
void FillItem(double defaultAmount, char defaultCode, bool preGst, char feeCode, double& amount, double& gst,
              char& code);

}  // namespace calcfees
