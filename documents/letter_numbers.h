// The number check of the letter list: the letters' numbers stay unique among the entries
// as last listed (the table has no unique key), by offering the next free number when an
// entered one is taken. It looks only at the list's "Number" texts, not at the table.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

namespace documents {

// "This Letter Number already Exists.\nDo you wish to assign the next available number (%d)?"
extern const char kLetterNumberExistsFormat[];

struct LetterNumberCheck {
    bool clash = false;
    int nextAvailable = 0;  // with a clash: the largest listed number plus 1
};

// `numberTexts` are the rows' "Number" texts in list order; `editedRow` is the index of the
// row being edited (skipped when looking for the clash, counted for the largest number), or
// -1 when adding.
LetterNumberCheck CheckLetterNumber(const std::vector<CString>& numberTexts, int number, int editedRow);

// The question for a clash.
CString LetterNumberQuestion(int nextAvailable);

}  // namespace documents
