// The letter list's number check: see letter_numbers.h.
#include "documents/letter_numbers.h"

#include <algorithm>
#include <cstdlib>

namespace documents {

// Compares an entered letter number with the listed texts and works out the number to offer only
// when they clash.
const char kLetterNumberExistsFormat[] =
    "This Letter Number already Exists.\nDo you wish to assign the next available number (%d)?";

LetterNumberCheck CheckLetterNumber(const std::vector<CString>& numberTexts, int number, int editedRow) {
    CString entered;
    entered.Format("%d", number);
    LetterNumberCheck check;
    for (size_t i = 0; i < numberTexts.size(); ++i) {
        // Compared as text, so a listed "007" does not clash with an entered 7.
        if (int(i) != editedRow && numberTexts[i] == entered) {
            check.clash = true;
            break;
        }
    }
    if (!check.clash) return check;
    int largest = 0;
    bool any = false;
    for (const CString& text : numberTexts) {
        const int value = std::atoi(text.GetString());
        // The first value replaces the starting 0: a list of -5 alone gives -4, while 3, 7 and 5
        // give 8.
        largest = any ? std::max(largest, value) : value;
        any = true;
    }
    check.nextAvailable = largest + 1;
    return check;
}

CString LetterNumberQuestion(int nextAvailable) {
    CString text;
    text.Format(kLetterNumberExistsFormat, nextAvailable);
    return text;
}

}  // namespace documents
