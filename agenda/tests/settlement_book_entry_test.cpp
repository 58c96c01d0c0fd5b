// The settlement book's row and day reader without windows: the codes and texts of a line,
// its colour, the team letters, and the rows of a day (cancelled ones kept, another day's
// and another team's passed over, props read for the address and acting-for code).
#include "agenda/settlement_book_entry.h"

#include "agenda/ui/settlement_book_record.h"
#include "agenda/tests/settlement_book_office.h"
#include "core/record_fields.h"

namespace {

using namespace agenda;
using agendatest::SettlementBookOffice;

// The first argument is the seller's settlement firm, the second the buyer's and the third the
// user's own. Trailing blanks do not count, so "TEST  " still matches and both sides give "B".
TEST(SettlementBookCodes, ActingForModeAndTimes) {
    EXPECT_EQ(SettlementActingCode("TEST", "TEST  ", "TEST"), "B");
    EXPECT_EQ(SettlementActingCode("TEST", "OTHER", "TEST"), "V");
    EXPECT_EQ(SettlementActingCode("OTHER", "TEST", "TEST"), "P");
    EXPECT_EQ(SettlementActingCode("OTHER", "ELSE", "TEST"), "N");
    // The numbers add up by side: "V" is 1, "P" is 2 and "B" is their sum, 3. A blank or unknown
    // code counts as acting for nobody, 0.
    const std::pair<const char*, int> numbers[] = {{"B", 3}, {"V", 1}, {"P", 2}, {"N", 0}, {"", 0}, {"X", 0}};
    for (const auto& [code, number] : numbers) EXPECT_EQ(ActingForNumber(code), number) << code;
    // Just "S" and "P" have words of their own; a lodging "L" and a blank mode both fall through
    // to "Collect".
    const std::pair<const char*, const char*> modes[] = {
        {"S", "Settle"}, {"P", "Payout"}, {"C", "Collect"}, {"L", "Collect"}, {"", "Collect"}};
    for (const auto& [mode, word] : modes) EXPECT_EQ(SettlementModeWord(mode), word) << mode;
    // Each time is cut to its first five characters, which drops the seconds. A shorter time such
    // as "9:0" stays as it is, and the dash remains when the finish is blank.
    EXPECT_EQ(SettlementTimesText("09:00:00", "10:00:00"), "09:00-10:00");
    EXPECT_EQ(SettlementTimesText("9:0", ""), "9:0-");
}

TEST(SettlementBookCodes, LineColourBySettledThenConfirmations) {
    struct Case {
        const char* completed;
        bool buyer, seller;
        COLORREF colour;
    };
    // "Y" in completed decides first, whatever the confirmations say. Otherwise the colour follows
    // how many sides confirmed: two, one or none. "N" and a blank both mean not settled.
    const Case cases[] = {{"Y", false, false, kSettledColour},   {"Y", true, false, kSettledColour},
                          {"N", true, true, kConfirmedColour},   {"", true, false, kHalfConfirmedColour},
                          {"", false, true, kHalfConfirmedColour}, {"N", false, false, kNoLineColour},
                          {"", false, false, kNoLineColour}};
    for (const Case& c : cases) {
        SettlementBookEntry e;
        e.completed = c.completed;
        e.buyerConfirmed = c.buyer;
        e.sellerConfirmed = c.seller;
        EXPECT_EQ(SettlementLineColour(e), c.colour) << c.completed << c.buyer << c.seller;
    }
    // The table above compares the constants with themselves, so the actual shades are pinned
    // here.
    EXPECT_EQ(kSettledColour, RGB(0, 255, 0));
    EXPECT_EQ(kConfirmedColour, RGB(255, 255, 0));
    EXPECT_EQ(kHalfConfirmedColour, RGB(255, 0, 0));
}

TEST(SettlementBookCodes, TeamLetters) {
    struct Case {
        const char* ref;
        const char* team;
        bool fits;
    };
    // The letter stands in the ninth place of the reference. "M" and "R" fit just their own team,
    // with blanks after the team ignored ("R "). A "C" or a blank there fits a team that is
    // neither, such as "X" or an empty one.
    const Case cases[] = {{"2025/001M", "M", true},  {"2025/001R", "M", false}, {"2025/001R", "R ", true},
                          {"2025/001C", "R", false}, {"2025/001C", "X", true},  {"2025/01  ", "X", true},
                          {"2025/001M", "", false},  {"2025/001C", "", true},   {"2025/001 ", "M", false}};
    for (const Case& c : cases) EXPECT_EQ(TeamLetterFits(c.ref, c.team), c.fits) << c.ref << " " << c.team;
}

TEST(SettlementBookLine, MadeEmptyByClassHasNineItems) {
    CSettlementBookRecord line;
    line.CreateItems();
    ASSERT_EQ(line.GetItemCount(), 9);
    EXPECT_NE(dynamic_cast<CXTPReportRecordItemNumber*>(line.GetItem(0)), nullptr);
    // Item 0 holds the running number and is checked apart, so the empty texts start at 1. Items 7
    // and 8 are the two note lines.
    for (int i = 1; i < 9; ++i) EXPECT_EQ(line.ItemText(i), "") << i;
    EXPECT_EQ(line.Number(), 0);
}

class SettlementBookDay : public SettlementBookOffice {};

TEST_F(SettlementBookDay, WritersOpenBothIndexesAndSeekByReference) {
    // The higher reference is booked first, so the order of the records differs from the order of
    // the reference index.
    Book({{"REFNUM", "2025/0012"}, {"DATESETT", "20250514"}, {"COMMENT", "kept"}});
    const long second = Book({{"REFNUM", "2025/0011"}, {"DATESETT", "20250513"}});
    TableHandle book;
    ASSERT_TRUE(OpenSettlementBookForWriting(*o.doc, book));
    // d4seek searches the selected tag, so finding a reference straight after opening shows that
    // the writers' opening leaves the reference tag selected.
    ASSERT_EQ(d4seek(book.get(), "2025/0011"), r4success);
    EXPECT_EQ(d4recNo(book.get()), second);
    ASSERT_EQ(d4seek(book.get(), "2025/0012"), r4success);
    EXPECT_EQ(ReadSettlementBookEntry(book.get()).comment, "kept");
    // An appended row is found by both tags.
    ASSERT_EQ(d4appendStart(book.get(), 0), 0);
    // The buffer still holds the row just read, so it is blanked first; otherwise its comment
    // "kept" would go into the new row.
    d4blank(book.get());
    ASSERT_TRUE(SetFieldText(book.get(), "REFNUM", "2025/0030"));
    ASSERT_TRUE(SetFieldText(book.get(), "DATESETT", "20250601"));
    ASSERT_EQ(d4append(book.get()), 0);
    book.Close();
    SettlementBookReader reader(*o.doc);
    ASSERT_TRUE(reader.Open());
    // The arguments are day, then month: 1 June 2025, matching DATESETT 20250601. This lookup goes
    // by date, where the seeks above went by reference.
    ASSERT_EQ(reader.ReadDay(Day(1, 6), {}).size(), 1u);
}

TEST_F(SettlementBookDay, ListsTheDayInIndexOrderWithCancelledRowsAndTheFilesDetails) {
    ASSERT_TRUE(o.AddFile("2025/0012", {{"VENDOR", "SMITH"}, {"PROPADD", "1 Hay Street, PERTH"},
                                        {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"}}));
    // The 14:00 booking comes before the 08:00 one in the result below, so ReadDay does not sort
    // by start time; that is left to whoever shows or prints the lines.
    const long a = Book({{"REFNUM", "2025/0012"}, {"DATESETT", "20250514"}, {"STIMESETT", "14:00"}});
    const long b = Book({{"REFNUM", "2025/0099"}, {"DATESETT", "20250514"}, {"STIMESETT", "08:00"}});
    // This row has the same reference on the next day, so a match on the reference alone would
    // wrongly list it.
    Book({{"REFNUM", "2025/0012"}, {"DATESETT", "20250515"}});
    ASSERT_TRUE(Cancel(b));

    SettlementBookReader reader(*o.doc);
    ASSERT_TRUE(reader.Open());
    const std::vector<SettlementBookLine> lines = reader.ReadDay(Day(14), {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].entry.record, a);
    EXPECT_FALSE(lines[0].entry.cancelled);
    EXPECT_EQ(lines[0].entry.refNum, "2025/0012");
    EXPECT_EQ(lines[0].address, "1 Hay Street, PERTH");
    EXPECT_EQ(lines[0].actingCode, "B");
    EXPECT_EQ(lines[1].entry.record, b);
    EXPECT_TRUE(lines[1].entry.cancelled);
    // No file was added for 2025/0099. The booking is still listed, with an empty address and "N"
    // as its acting-for code.
    EXPECT_EQ(lines[1].address, "");
    EXPECT_EQ(lines[1].actingCode, "N");
    // A day of 0 means no day and lists nothing, as does a day without bookings. The same open
    // reader serves one call after another.
    EXPECT_TRUE(reader.ReadDay(0, {}).empty());
    EXPECT_TRUE(reader.ReadDay(Day(16), {}).empty());

    // Both references have a digit in the ninth place, "2" and "9", so neither "M" nor "X" lets
    // them through.
    SettlementTeamFilter team{true, "M"};
    EXPECT_TRUE(reader.ReadDay(Day(14), team).empty());
    team.team = "X";
    EXPECT_TRUE(reader.ReadDay(Day(14), team).empty()) << "a digit is no team letter";
}

TEST_F(SettlementBookDay, ATableThatDoesNotOpenListsNothing) {
    ASSERT_TRUE(RemoveBook());
    ui.ExpectMessageBoxContaining("", IDOK);
    SettlementBookReader reader(*o.doc);
    EXPECT_FALSE(reader.Open());
    // Reading after a failed opening is allowed and gives an empty list.
    EXPECT_TRUE(reader.ReadDay(Day(14), {}).empty());
}

}  // namespace
