// A settlement dated past 2030 is stored and read back through the engine and the date
// helpers, as the screens enter and show it.
#include "core/date_text.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

// Writes three late dates with one engine and reads them back with a second, comparing the stored
// text, the shown text and the time value at each step. The dates pass through IsValidDateText and
// TextDateToDbf on the way in, and through DbfDateToText, DbfDateToTime and TimeToText on the way
// out.
TEST(DateField, DatesPast2030SaveAndReadBack) {
    coretest::OfficeFixture office;  // its clock stands in 2024
    const CString path = office.dataDir + "\\dated.dbf";
    ASSERT_TRUE(office.MakeTable(path, {{"REFNUM", 'C', 9}, {"SETTDATE", 'D', 8}}));
    const char* shown[] = {"15/03/2031", "31/12/2079", "01/01/2099"};

    CODE4 c4{};
    code4init(&c4);
    c4.errOff = 1;
    DATA4* table = d4open(&c4, path);
    ASSERT_NE(table, nullptr);
    for (const char* date : shown) {
        ASSERT_EQ(IsValidDateText(date, 0), 1) << date;
        ASSERT_EQ(d4appendStart(table, 0), 0);
        f4assign(d4field(table, "REFNUM"), "24/0001");
        f4assign(d4field(table, "SETTDATE"), TextDateToDbf(date));
        ASSERT_EQ(d4append(table), 0);
    }
    // Closed before the second engine opens the file, so the reader gets what was written and not
    // the first engine's buffers.
    ASSERT_EQ(d4close(table), 0);
    code4initUndo(&c4);

    CODE4 reader{};
    code4init(&reader);
    reader.errOff = 1;
    table = d4open(&reader, path);
    ASSERT_NE(table, nullptr);
    int row = 0;
    // The bound of 3 keeps the index inside the array if extra rows turn up.
    for (int rc = d4top(table); rc == 0 && row < 3; rc = d4skip(table, 1), ++row) {
        const CString stored = f4str(d4field(table, "SETTDATE"));
        EXPECT_EQ(DbfDateToText(stored), shown[row]);
        EXPECT_NE(TextDateToTime(shown[row]), 0) << shown[row];
        EXPECT_EQ(TextDateToTime(shown[row]), DbfDateToTime(stored));
        EXPECT_EQ(TimeToText(DbfDateToTime(stored)), shown[row]);
    }
    EXPECT_EQ(row, 3);
    code4initUndo(&reader);
}

}  // namespace
