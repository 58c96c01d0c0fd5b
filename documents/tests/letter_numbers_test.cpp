// The letter list's number check as a table of cases.
#include "documents/letter_numbers.h"

#include <gtest/gtest.h>

namespace {

using documents::CheckLetterNumber;

TEST(LetterNumbers, ATakenNumberOffersTheLargestPlusOne) {
    const std::vector<CString> listed = {"1", "2", "7"};
    struct Case {
        std::vector<CString> rows;
        int number;
        int editedRow;
        bool clash;
        int next;
    };
    const Case cases[] = {
        {listed, 2, -1, true, 8},    // adding a number in use
        {listed, 3, -1, false, 0},   // adding a free one
        {listed, 7, 2, false, 0},    // editing 7 and keeping it: its own row is skipped
        {listed, 1, 2, true, 8},     // editing 7 into 1: 7 still counts for the largest
        {{"7", "7"}, 7, 0, true, 8}, // another row holds the same number
        {{}, 5, -1, false, 0},       // an empty list takes any number
        {{"-3", "-9"}, -3, -1, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const documents::LetterNumberCheck check = CheckLetterNumber(c.rows, c.number, c.editedRow);
        EXPECT_EQ(check.clash, c.clash);
        if (c.clash) {
            EXPECT_EQ(check.nextAvailable, c.next);
        }
    }
    EXPECT_EQ(documents::LetterNumberQuestion(8),
              "This Letter Number already Exists.\nDo you wish to assign the next available number (8)?");
}

}  // namespace
