// The user's own details: see user_details.h.
#include "settings/user_details.h"

// Turns a status letter into its display name and folds two check boxes into a word of option
// bits, keeping no state.
CString UserStatusName(const CString& status) {
    struct Status {
        char letter;
        const char* name;
    };
    static const Status kStatuses[] = {
        {'X', "Executive"},      {'S', "Supervisor"}, {'A', "Accounting"},  {'G', "General Accouting"},
        {'T', "Trust Account"},  {'U', "Full User"},  {'u', "Partial User"}, {'H', "Hidden User"},
        {'L', "Limited Trust"},
    };
    if (status.IsEmpty()) return CString();
    for (const Status& s : kStatuses)
        if (status[0] == s.letter) return s.name;
    return CString();
}

uint16_t MergeDocumentOptions(uint16_t miscFlag, bool closeAfterPrinting, bool closeBeforeMerging) {
    // Both bits are cleared first so that an unticked box can switch its bit off: 0x0015 with only
    // closeBeforeMerging becomes 0x0011, then 0x0019.
    uint16_t word = miscFlag & uint16_t(~(kCloseAfterPrintingBit | kCloseBeforeMergingBit));
    if (closeAfterPrinting) word |= kCloseAfterPrintingBit;
    if (closeBeforeMerging) word |= kCloseBeforeMergingBit;
    return word;
}
