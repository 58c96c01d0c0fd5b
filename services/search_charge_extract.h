// The reading of the search-charge extract (see search_charge_import.h), apart from the
// report so that it builds alone.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

namespace services {

// One charge of the extract.
struct CImportExtracts {
    CString key;   // the reference trimmed, "%9s"
    CString date;  // the first line's date text
    double amount = 0;
    double gst = 0;
};

// The reference as the extract's key: trimmed and right-aligned in nine characters.
CString ExtractKey(const CString& reference);

// Reads the extract at `path`; false when it cannot be opened. `unread`, when given, gets one
// text for each line that holds data and was not read, naming the line and why, and one for
// each reference left out because a line of it was not read.
bool ReadSearchChargeExtract(const CString& path, std::vector<CImportExtracts>& charges,
                             std::vector<CString>* unread = nullptr);

}  // namespace services
