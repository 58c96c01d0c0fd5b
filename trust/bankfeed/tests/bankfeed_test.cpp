// The statement reader over a table of lines, called directly and through the program's
// loader by its name "bankfeed.dll".
#include "platform/win/module.h"
#include "trust/bankfeed/bankfeed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row of the table pairs an input line with the return value and the four outputs expected
// from ProcessTheLine, and one loop checks them all. The tests after it take what the table cannot
// hold: the month-first return code, the length limit on both sides, and the export reached
// through LoadLibrary and GetProcAddress. The outputs start from marker values where a test has to
// show that a call left them alone. The tests share no state and can run in any order.
struct Case {
    const char* line;
    int result;
    const char* date;
    double amount;
    const char* details;
    const char* number;
};

// In rows with result 0 the last four values are placeholders that the loop does not compare. The
// hex escapes are raw bytes: a UTF-8 byte-order mark in one row and a single-byte accented letter
// in another, which must come through unchanged.
const Case kCases[] = {
    {"14/03/2024,-200.00,CHEQUE 000500", 1, "14/03/2024", -200.00, "CHEQUE 000500", "000500"},
    {"14/03/2024,-100.00,EFT", 1, "14/03/2024", -100.00, "EFT", ""},
    {"3/2/2024,300,DEPOSIT,", 1, "03/02/2024", 300.00, "DEPOSIT", ""},
    {"15/03/2024,+12.5,Interest,77", 1, "15/03/2024", 12.50, "Interest", "77"},
    {"\"15/03/2024\",\"1,234.56\",\"Smith, \"\"J\"\" deposit\",\"\"", 1, "15/03/2024", 1234.56, "Smith, \"J\" deposit", ""},
    {"\xEF\xBB\xBF" "15/03/2024,-20.00,CHEQUE   77\r", 1, "15/03/2024", -20.00, "CHEQUE   77", "77"},
    {"14/03/2024,-5.00,Caf\xE9 fee", 1, "14/03/2024", -5.00, "Caf\xE9 fee", ""},
    {"14/03/2024,-5.00,CHEQUES 12", 1, "14/03/2024", -5.00, "CHEQUES 12", ""},
    // Lines that do not fit.
    {"Date,Amount,Details,Cheque", 0, "", 0, "", ""},
    {"", 0, "", 0, "", ""},
    {"   \r", 0, "", 0, "", ""},
    {"31/02/2024,10.00,DEPOSIT", 0, "", 0, "", ""},
    {"14/13/2024,10.00,DEPOSIT", 0, "", 0, "", ""},
    {"14/03/24,10.00,DEPOSIT", 0, "", 0, "", ""},
    {"14/03/2024,1,234.56,DEPOSIT", 0, "", 0, "", ""},
    {"14/03/2024,12.345,DEPOSIT", 0, "", 0, "", ""},
    {"14/03/2024,12.,DEPOSIT", 0, "", 0, "", ""},
    {"14/03/2024,abc,DEPOSIT", 0, "", 0, "", ""},
    {"14/03/2024,-10.00", 0, "", 0, "", ""},
    {"14/03/2024,-10.00,CHEQUE,12a", 0, "", 0, "", ""},
    {"14/03/2024,-10.00,CHEQUE,12,extra", 0, "", 0, "", ""},
    {"14/03/2024,\"-10.00,CHEQUE", 0, "", 0, "", ""},
    {"14/03/2024,-10.00,ab\"c", 0, "", 0, "", ""},
};

TEST(BankFeed, LinesOfTheLayoutAreItemsAndEveryOtherLineIsLeftOut) {
    for (const Case& c : kCases) {
        // Names the input line in a failure message, since every row runs through the same
        // assertions.
        SCOPED_TRACE(c.line);
        // "unset" is a value the reader cannot produce from these rows, so finding it afterwards
        // shows that nothing was written.
        CString date = "unset", details = "unset", number = "unset";
        double amount = -1;
        ASSERT_EQ(ProcessTheLine("WBC", c.line, &date, &amount, &details, &number), c.result);
        if (c.result == 0) {
            EXPECT_EQ(date, "unset");
            continue;
        }
        EXPECT_EQ(date, c.date);
        // Compared within a few units in the last place, because the reader adds the whole part
        // and the cents as doubles.
        EXPECT_DOUBLE_EQ(amount, c.amount);
        EXPECT_EQ(details, c.details);
        EXPECT_EQ(number, c.number);
    }
}

// A date that is one only month first tells the caller so, with the date as written; a line
// that fails otherwise is left out as ever.
TEST(BankFeed, ADateThatIsOneOnlyMonthFirstIsSaid) {
    CString date = "unset", details = "unset", number = "unset";
    double amount = -1;
    EXPECT_EQ(ProcessTheLine("WBC", "03/13/2024,-10.00,EFT", &date, &amount, &details, &number), kBankFeedNotDayFirst);
    EXPECT_EQ(date, "03/13/2024");
    // Only the date is handed out with this return code; the details stay at their marker.
    EXPECT_EQ(details, "unset");
    EXPECT_EQ(ProcessTheLine("WBC", "02/30/2024,-10.00,EFT", &date, &amount, &details, &number), 0)
        << "no date either way";
    // The same month-first date with an unreadable amount gives 0: the rest of the line has to fit
    // before its date counts.
    EXPECT_EQ(ProcessTheLine("WBC", "03/13/2024,abc,EFT", &date, &amount, &details, &number), 0);
    // Valid both ways round, so it is taken day first, as 3 April, without any signal.
    EXPECT_EQ(ProcessTheLine("WBC", "03/04/2024,-10.00,EFT", &date, &amount, &details, &number), 1);
    EXPECT_EQ(date, "03/04/2024");
}

TEST(BankFeed, ALineAboveTheLimitIsRefusedWhole) {
    std::string line = "14/03/2024,-10.00,";
    // Pads the line to exactly kBankFeedLineLimit bytes, the longest still accepted; the second
    // call below, at 5000 bytes, is over it.
    line += std::string(size_t(kBankFeedLineLimit) - line.size(), 'x');
    CString date, details, number;
    double amount = 0;
    EXPECT_EQ(ProcessTheLine("WBC", line.c_str(), &date, &amount, &details, &number), 1);
    line += std::string(5000 - line.size(), 'x');
    EXPECT_EQ(ProcessTheLine("WBC", line.c_str(), &date, &amount, &details, &number), 0);
}

TEST(BankFeed, TheProgramFindsItByItsName) {
    HMODULE module = LoadLibrary("bankfeed.dll");
    ASSERT_NE(module, nullptr) << win::lastLoadError();
    // GetProcAddress gives an untyped function pointer, so the cast must match the export's real
    // signature; the compiler cannot check it. The plain name is found because the function is
    // declared extern "C".
    auto process = reinterpret_cast<ProcessTheLineFn>(GetProcAddress(module, "ProcessTheLine"));
    ASSERT_NE(process, nullptr);
    CString date, details, number;
    double amount = 0;
    EXPECT_EQ(process("CBA", "14/03/2024,-200.00,CHEQUE 000500", &date, &amount, &details, &number), 1);
    EXPECT_EQ(number, "000500");
    // The pointer in process is not to be called after this.
    FreeLibrary(module);
}

}  // namespace
