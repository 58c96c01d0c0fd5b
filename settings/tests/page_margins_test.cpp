// Margin values read and written, the papers of a printer over a fixed print system, and
// the value kept when the driver offers no paper; the FTP time and the user's details.
#include "settings/ftp_details.h"
#include "settings/page_margins.h"
#include "settings/user_details.h"

#include "platform/print/print_system.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(MarginValues, ReadMissingFieldsAsZeroAndKeepTheDefaultsWhenEmpty) {
    struct Case {
        const char* value;
        double left, right, top, bottom;
        const char* paper;
    };
    // Commas split the value before any number is read, so "1,234.5" gives left 1 and right 234.5,
    // not one large figure. "x2" reads as 0 and -1 keeps its sign. An empty or missing field gives
    // 0, while a wholly empty value gives 1.0 on all four sides.
    for (const Case& c : {Case{"2.5,1.0,1.5,1.0,Letter,2159x2794", 2.5, 1.0, 1.5, 1.0, "Letter"},
                          Case{"2.5,,3", 2.5, 0, 3, 0, ""}, Case{"", 1.0, 1.0, 1.0, 1.0, ""},
                          Case{"1,234.5,x2,-1,A4", 1.0, 234.5, 0.0, -1.0, "A4"}}) {
        MarginValue m = ParseMarginValue(c.value);
        EXPECT_DOUBLE_EQ(m.left, c.left) << c.value;
        EXPECT_DOUBLE_EQ(m.right, c.right) << c.value;
        EXPECT_DOUBLE_EQ(m.top, c.top) << c.value;
        EXPECT_DOUBLE_EQ(m.bottom, c.bottom) << c.value;
        EXPECT_EQ(m.paper, c.paper) << c.value;
    }
    // Margins are rounded to one decimal: 2.54 becomes 2.5 and 10.06 becomes 10.1. The paper name
    // loses its comma, which would otherwise split it into two fields on reading.
    EXPECT_EQ(FormatMarginValue(2.54, 1, 0, 10.06, "A4, Rotated", 2970, 2100), "2.5,1.0,0.0,10.1,A4 Rotated,2970x2100");
    EXPECT_EQ(MarginValueName("Office Laser", "Tray 1"), "Office Laser(Tray 1)");
}

TEST(MarginValues, PapersComeFromTheDriverWithoutCommas) {
    win::testing::TempDir folder;
    print::FilePrinterSystem system(folder.file("jobs"),
                                    {{"Laser", "ipp://server/laser", {{"Tray 1", "tray-1", 1}},
                                      {{"A4, Rotated", 2970, 2100, 77}, {"Letter", 2159, 2794, 1}}},
                                     {"Bare", "ipp://server/bare", {}, {}}},
                                    "Laser");
    // PrinterPapers takes no print system, so this scope is what points it at the one built above;
    // it must stand before the first call.
    print::ScopedPrinterSystem scope(system);
    std::vector<PrinterPaper> papers = PrinterPapers("Laser", "ipp://server/laser");
    ASSERT_EQ(papers.size(), 2u);
    EXPECT_EQ(papers[0].name, "A4 Rotated");
    EXPECT_EQ(papers[0].width, 2970);
    EXPECT_EQ(papers[0].length, 2100);
    EXPECT_EQ(papers[1].name, "Letter");
    // A printer with no papers and an unknown printer give the same empty list, so a caller cannot
    // tell them apart.
    EXPECT_TRUE(PrinterPapers("Bare", "ipp://server/bare").empty());
    EXPECT_TRUE(PrinterPapers("Nobody", "").empty());

    MarginValue entered = ParseMarginValue("2,3,4,5");
    // The four margins come from the entered value and the paper from papers[0], so the stored
    // Letter and its 2159x2794 are replaced together.
    EXPECT_EQ(MarginValueAfterEdit(entered, ParseMarginValue("1,1,1,1,Letter,2159x2794"), papers, 0),
              "2.0,3.0,4.0,5.0,A4 Rotated,2970x2100");
    // No papers offered: the value keeps its paper and size, or A4.
    EXPECT_EQ(MarginValueAfterEdit(entered, ParseMarginValue("1,1,1,1,Letter,2159x2794"), {}, -1),
              "2.0,3.0,4.0,5.0,Letter,2159x2794");
    EXPECT_EQ(MarginValueAfterEdit(entered, ParseMarginValue(""), {}, -1), "2.0,3.0,4.0,5.0,A4,2100x2970");
}

TEST(FtpTime, MinutesAfterMidnightPlusOne) {
    // 0 is taken by "off", so the clock is stored one higher: 23:59 is 23 * 60 + 59 + 1 = 1440.
    EXPECT_EQ(FtpTimeFromClock(true, 0, 0), 1);
    EXPECT_EQ(FtpTimeFromClock(true, 23, 59), 1440);
    EXPECT_EQ(FtpTimeFromClock(true, 1, 0), 61);
    EXPECT_EQ(FtpTimeFromClock(false, 13, 30), 0);
    struct Case {
        int stored;
        bool on;
        int hour, minute;
    };
    for (const Case& c : {Case{1, true, 0, 0}, Case{1440, true, 23, 59}, Case{61, true, 1, 0}, Case{0, false, 1, 0},
                          Case{-3, false, 1, 0}, Case{1441, false, 1, 0}}) {
        // Starting from -1 shows that both are set, to 1:00, even when the stored number is off or
        // outside 1 to 1440.
        int hour = -1, minute = -1;
        EXPECT_EQ(FtpTimeToClock(c.stored, hour, minute), c.on) << c.stored;
        EXPECT_EQ(hour, c.hour) << c.stored;
        EXPECT_EQ(minute, c.minute) << c.stored;
    }
}

TEST(UserDetails, StatusNamesByCaseAndOnlyTheDocumentBitsChange) {
    EXPECT_EQ(UserStatusName("u"), "Partial User");
    EXPECT_EQ(UserStatusName("U"), "Full User");
    EXPECT_EQ(UserStatusName("G"), "General Accouting");
    EXPECT_EQ(UserStatusName("x"), "");
    EXPECT_EQ(UserStatusName(""), "");
    // The first flag is bit 0x0004 and the second 0x0008; the other bits stay as they were, so
    // 0x00F3 gains 0x0008 and gives 0x00FB.
    EXPECT_EQ(MergeDocumentOptions(0x00F3, false, true), 0x00FB);
    EXPECT_EQ(MergeDocumentOptions(0xFFFF, false, false), 0xFFF3);
    EXPECT_EQ(MergeDocumentOptions(0x0000, true, true), 0x000C);
}

}  // namespace
