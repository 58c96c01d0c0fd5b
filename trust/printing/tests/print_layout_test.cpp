// The cheque and receipt layouts against hand-written expectations: the amount in words and
// in digit boxes, and what a page draws where (a recording DC: position, text, font height)
// with a fixed text measure of 10 units a character.
#include "trust/printing/ui/print_layout.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/print/print_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trust::PrintPosition;

// One TextOut call as the DC received it. The height is copied at the time of the call, so
// selecting another font later does not change what is already recorded.
struct Drawn {
    int x;
    int y;
    std::string text;
    int height;
};

// Stands in for a printer DC by overriding the calls the layouts draw through. SelectObject keeps
// the font height current and TextOut stamps it on each record, so a test can tell which font a
// text was drawn in without looking at pixels.
class RecordingDc : public CDC {
public:
    BOOL TextOut(int x, int y, LPCTSTR s, int n) override {
        // The count decides the length, not a terminating null: exactly n characters are recorded.
        drawn.push_back({x, y, std::string(s, size_t(n)), height});
        return TRUE;
    }
    CFont* SelectObject(CFont* font) override {
        CFont* old = current;
        current = font;
        LOGFONT lf{};
        // lfHeight is negative for the fonts the layouts make, hence expectations such as -40. No
        // font, or one that cannot describe itself, counts as height 0.
        height = font && font->GetLogFont(&lf) ? lf.lfHeight : 0;
        return old;
    }
    int SetMapMode(int mode) override {
        // After the swap the parameter holds the mode that was set before, which is what
        // SetMapMode returns, so a caller can put it back.
        std::swap(mapMode, mode);
        return mode;
    }
    // Matches the position exactly and keeps drawing order. An empty result means nothing was
    // drawn there, which the tests use to show that a copy was left out.
    std::vector<Drawn> At(int x, int y) const {
        std::vector<Drawn> found;
        for (const Drawn& d : drawn)
            if (d.x == x && d.y == y) found.push_back(d);
        return found;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Drawn& d : drawn) texts.push_back(d.text);
        return texts;
    }

    std::vector<Drawn> drawn;
    CFont* current = nullptr;
    int height = 0;
    int mapMode = MM_TEXT;
};

// The 62 rows of a new office, none placed.
std::vector<PrintPosition> NewLayout() {
    // The order is what gives the ordinals their meaning: 17 cheque rows, 28 receipt rows, then
    // the 17 cheque names again under "H". Changing it would change which field Row and Place
    // reach.
    std::vector<PrintPosition> rows;
    for (const char* name : trust::ChequePrintFields) rows.push_back({"C", name});
    for (const char* name : trust::ReceiptPrintFields) rows.push_back({"R", name});
    for (const char* name : trust::ChequePrintFields) rows.push_back({"H", name});
    return rows;
}

// Finds the row by its place among the rows of its mode, counting from 1, and not by name, so a
// renamed row is still reached. Because of the &&, n goes up just for rows of the mode. The
// reference points into the vector and does not survive the vector growing.
PrintPosition& Row(std::vector<PrintPosition>& rows, const char* mode, int ordinal) {
    int n = 0;
    for (PrintPosition& p : rows)
        if (p.mode == mode && ++n == ordinal) return p;
    throw std::out_of_range("no such row");
}

// Sets every placing value at once, so placing a row a second time with fewer arguments puts
// length, text size and text back to their defaults. The name is left as it is.
void Place(std::vector<PrintPosition>& rows, const char* mode, int ordinal, int row, int col, int len = -1,
           int textSize = 0, const char* text = "") {
    PrintPosition& p = Row(rows, mode, ordinal);
    p.row = row;
    p.col = col;
    p.len = len;
    p.textSize = textSize;
    p.text = text;
}

// Makes the output the same on any machine and day: a width that follows from the character count
// alone, a set date, and error reports that go nowhere.
trust::PrintLayoutOptions FixedMeasure() {
    trust::PrintLayoutOptions options;
    options.measure = [](const CString& text) { return text.GetLength() * 10; };
    options.today = "05/03/2025";
    options.reportError = [](int, const char*) {};
    return options;
}

class Layout : public ::testing::Test {
protected:
    // The drawing is recorded but the fonts are real objects, so the GUI application is set up
    // before a test body makes or selects one.
    Layout() { print::ensureGuiApplication(); }

    void Cheque(double amount, bool second = false) {
        // The blanks after the payee are deliberate input: the expected text is trimmed and in
        // capitals. The number 123 is expected as six digits, 000123.
        trust::ChequeRecord cheque{"Smith & Jones Pty Ltd   ", "2024/17", 123};
        trust::PrintChequeLayout(cheque, rows, "12 345 678 901", second, "ACME", amount, dc, FixedMeasure());
    }
    void Receipt(const trust::ReceiptValues& values) {
        trust::ReceiptRecord receipt{"Jane Buyer", "1 High St, Perth", "2024/17", 42, "Deposit"};
        trust::PrintReceiptLayout(receipt, rows, values, dc, FixedMeasure());
    }

    std::vector<PrintPosition> rows = NewLayout();
    RecordingDc dc;
};

// The amount has to be rounded to whole cents before it is split. 16262.999999999998 becomes
// 1626300 cents, so 16263 dollars and 00 cents; cutting off the dollars first would give 16262.
// Zero dollars leave out the dollar words, and one dollar still reads "One Dollars".
TEST(AmountInWords, GivesTheWordsOfTheFormsAndSplitsFromWholeCents) {
    struct {
        double amount;
        const char* words;
    } cases[] = {
        {1234.56, "One Thousand Two Hundred Thirty Four Dollars and 56 Cents"},
        {110000, "One Hundred Ten Thousand Dollars and 00 Cents"},
        {70011, "Seventy Thousand Eleven Dollars and 00 Cents"},
        {0.45, "45 Cents"},
        {0, "00 Cents"},
        {0.05, "05 Cents"},
        {1234567.89, "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven Dollars and 89 Cents"},
        {16262.999999999998, "Sixteen Thousand Two Hundred Sixty Three Dollars and 00 Cents"},
        {0.999999, "One Dollars and 00 Cents"},
        {1005.00, "One Thousand Five Dollars and 00 Cents"},
        {19019.19, "Nineteen Thousand Nineteen Dollars and 19 Cents"},
        {100000, "One Hundred Thousand Dollars and 00 Cents"},
        {1000000, "One Million Dollars and 00 Cents"},
        {2000010.10, "Two Million Ten Dollars and 10 Cents"},
        {9999999.99, "Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine Dollars and 99 Cents"},
        // The posting limit is 10,000,000.00: the ten millions are words too.
        {10000000.00, "Ten Million Dollars and 00 Cents"},
        {12000512.05, "Twelve Million Five Hundred Twelve Dollars and 05 Cents"},
        {20000000, "Twenty Million Dollars and 00 Cents"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(trust::AmountInWords(c.amount)), c.words) << c.amount;
}

// In these cases a text size above zero gives eight dollar boxes, 0 and -3 give seven, and -7
// gives six; one more box follows for the cents. Zeros before the first digit read NIL, while
// zeros inside the number read Zero.
TEST(DigitBoxes, CountFollowsTextSizeLeadingZerosAreNilAndCentsFollow) {
    using Boxes = std::vector<std::string>;
    auto boxes = [](double amount, int textSize) {
        Boxes out;
        for (const CString& t : trust::DigitBoxTexts(amount, textSize)) out.emplace_back(t);
        return out;
    };
    EXPECT_EQ(boxes(1.00, 5).size(), 8u + 1);
    EXPECT_EQ(boxes(1.00, 0).size(), 7u + 1);
    EXPECT_EQ(boxes(1.00, -7).size(), 6u + 1);
    EXPECT_EQ(boxes(1.00, -3).size(), 7u + 1);
    EXPECT_EQ(boxes(1005.00, 0), (Boxes{"NIL", "NIL", "NIL", "One", "Zero", "Zero", "Five", "00"}));
    EXPECT_EQ(boxes(0.45, 5), (Boxes{"NIL", "NIL", "NIL", "NIL", "NIL", "NIL", "NIL", "NIL", "45"}));
    EXPECT_EQ(boxes(12345678.90, 1), (Boxes{"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "90"}));
    // 907.999999 rounds to 90800 cents, so three digits, 9 0 8, go into six boxes: three NIL, then
    // Nine, Zero, Eight, and 00 for the cents.
    EXPECT_EQ(boxes(907.999999, -7), (Boxes{"NIL", "NIL", "NIL", "Nine", "Zero", "Eight", "00"}));
    // More digits than boxes: the first box carries the leading ones.
    EXPECT_EQ(boxes(1234567.89, -7), (Boxes{"One Two", "Three", "Four", "Five", "Six", "Seven", "89"}));
    EXPECT_EQ(boxes(9999999.99, 0), (Boxes{"Nine", "Nine", "Nine", "Nine", "Nine", "Nine", "Nine", "99"}));
    // Eight digits for seven boxes: the surplus one joins the first box as "Two Zero", and the
    // other six boxes take one digit each.
    EXPECT_EQ(boxes(20000000.00, 0), (Boxes{"Two Zero", "Zero", "Zero", "Zero", "Zero", "Zero", "Zero", "00"}));
}

TEST(PlacedText, WrapsOnceAtABlankAndNeverAThirdTime) {
    print::ensureGuiApplication();
    RecordingDc dc;
    auto measure = [](const CString& text) { return text.GetLength() * 10; };
    // The arguments are offset, column, length, text and row, and a step is ten units: column 15
    // gives x 150, row 10 gives y -100. Length 20 allows 200 units. "ALEXANDER HAMILTON" takes
    // 180, and the next word would make it 270, so the cut falls there. The rest is 310 wide and
    // still stays on one line, 40 units lower.
    trust::PrintPlacedText(0, 15, 20, "ALEXANDER HAMILTON SMITHERS PTY LTD AND ASSOCIATES", 10, dc, measure);
    ASSERT_EQ(dc.drawn.size(), 2u);
    EXPECT_EQ(dc.drawn[0].text, "ALEXANDER HAMILTON");
    EXPECT_EQ(dc.drawn[0].x, 150);
    EXPECT_EQ(dc.drawn[0].y, -100);
    EXPECT_EQ(dc.drawn[1].text, "SMITHERS PTY LTD AND ASSOCIATES");
    EXPECT_EQ(dc.drawn[1].y, -140);

    dc.drawn.clear();
    // The offset is added to the row, (5 + 10) * 10 = 150 down. With nowhere to cut, the first
    // line is drawn empty and the whole name goes on the second.
    trust::PrintPlacedText(5, 15, 10, "NOBLANKSATALLINTHISNAME", 10, dc, measure);  // no blank to cut at
    ASSERT_EQ(dc.drawn.size(), 2u);
    EXPECT_EQ(dc.drawn[0].text, "");
    EXPECT_EQ(dc.drawn[1].text, "NOBLANKSATALLINTHISNAME");
    EXPECT_EQ(dc.drawn[1].y, -150 - 40);

    dc.drawn.clear();
    trust::PrintPlacedText(0, 15, 20, "SHORT NAME", 10, dc, measure);  // fits: one line
    // A length of -1 turns wrapping off. In the two calls after this one, a column or a row of -1
    // means the text is not placed, so nothing is drawn.
    trust::PrintPlacedText(0, 15, -1, "A VERY LONG NAME THAT IS NOT WRAPPED", 10, dc, measure);
    trust::PrintPlacedText(0, -1, 20, "NOT PLACED", 10, dc, measure);
    trust::PrintPlacedText(0, 15, 20, "NOT PLACED", -1, dc, measure);
    EXPECT_EQ(dc.Texts(), (std::vector<std::string>{"SHORT NAME", "A VERY LONG NAME THAT IS NOT WRAPPED"}));
}

TEST_F(Layout, CopiesStandAtTheDuplicateOffsetAndAMinusOneOffsetSkipsItsCopy) {
    Place(rows, "C", 1, 10, 150);   // Date
    Place(rows, "C", 14, 100, -1);  // Duplicate: its ROW is the offset
    Cheque(10);
    std::vector<std::string> dates;
    for (const Drawn& d : dc.drawn) dates.push_back(d.text + "@" + std::to_string(d.x) + "," + std::to_string(d.y));
    // The copy keeps its x and moves down by the offset: (10 + 100) * 10 = 1100.
    EXPECT_EQ(dates, (std::vector<std::string>{"05/03/2025@1500,-100", "05/03/2025@1500,-1100"}));

    dc.drawn.clear();
    Place(rows, "C", 15, 200, -1);  // Truplicate
    Cheque(10);
    // Original, duplicate and triplicate. The third stands at (10 + 200) * 10 = 2100, measured
    // from the original and not from the duplicate.
    EXPECT_EQ(dc.drawn.size(), 3u);
    EXPECT_EQ(dc.At(1500, -2100).size(), 1u);

    dc.drawn.clear();
    Place(rows, "C", 14, -1, -1);  // no duplicate copy; the triplicate still comes
    Cheque(10);
    EXPECT_EQ(dc.drawn.size(), 2u);
    EXPECT_EQ(dc.At(1500, -1100).size(), 0u);
}

TEST_F(Layout, ChequeFieldsPrintTheirValuesWithTheRowsText) {
    const char* const fields[] = {"Payee",  "Words",  "Amount", "Dollars", "Cents", "RefNum",
                                  "Number", "A.C.N.", "A.B.N.", "Details", "End",   "Convey"};
    const int ordinals[] = {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};
    // Twelve rows are placed but ten texts are expected, so two of the rows draw nothing. Labels
    // such as "Payee" do not show either, whereas "Details" prints the row's own text.
    for (int i = 0; i < 12; ++i) Place(rows, "C", ordinals[i], 10 * (i + 1), 5, -1, 0, fields[i]);
    Cheque(1234.56);
    EXPECT_EQ(dc.Texts(),
              (std::vector<std::string>{"SMITH & JONES PTY LTD",
                                        "One Thousand Two Hundred Thirty Four Dollars and 56 Cents", "$1,234.56",
                                        "1234", "56", "2024/17", "000123", "ABN: 12 345 678 901", "Details", "ACME"}));
    for (const Drawn& d : dc.drawn) EXPECT_EQ(d.height, -40) << d.text;
}

TEST_F(Layout, DigitBoxesStepByLenFromColOnOneLine) {
    // Here the length is the step between boxes and not a width to wrap at: column 20 starts at x
    // 200, and each box is 15 * 10 = 150 further on, so the cents in the eighth box stand at 1250.
    Place(rows, "C", 3, 30, 20, 15, 0);
    Cheque(1005.00);
    ASSERT_EQ(dc.drawn.size(), 8u);
    const char* texts[] = {"NIL", "NIL", "NIL", "One", "Zero", "Zero", "Five", "00"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(dc.drawn[i].text, texts[i]);
        EXPECT_EQ(dc.drawn[i].x, 200 + 150 * i);
        EXPECT_EQ(dc.drawn[i].y, -300);
    }
    dc.drawn.clear();
    Place(rows, "C", 3, 0, 20, 15, 0);  // ROW 0: no boxes
    Cheque(1005.00);
    EXPECT_TRUE(dc.drawn.empty());
}

TEST_F(Layout, TheSecondLayoutDrawsOnlyHRowsWithTheirOwnOffsets) {
    Place(rows, "C", 1, 10, 150);
    Place(rows, "C", 14, 100, -1);
    Place(rows, "H", 2, 20, 30);   // Payee
    Place(rows, "H", 14, 50, -1);  // the H layout's duplicate offset
    Cheque(10, true);
    std::vector<std::string> seen;
    for (const Drawn& d : dc.drawn) seen.push_back(d.text + "@" + std::to_string(d.y));
    // The payee is at row 20 and its copy at 20 + 50 = 70. The date and the offset of 100 belong
    // to "C" rows and must leave no mark here.
    EXPECT_EQ(seen, (std::vector<std::string>{"SMITH & JONES PTY LTD@-200", "SMITH & JONES PTY LTD@-700"}));
}

TEST_F(Layout, FreeTextOneUsesItsOwnFontAndTheBaseFontComesBack) {
    Place(rows, "C", 16, 40, 10, -1, 5, "Pay only to the account");
    Place(rows, "C", 17, 50, 10);  // Convey, after it
    Cheque(10);
    ASSERT_EQ(dc.drawn.size(), 2u);
    EXPECT_EQ(dc.drawn[0].text, "Pay only to the account ");
    // Text size 5 gives this row a height of 25. The next row is drawn at 40 again, which shows
    // that the page went back to its base font after the free text.
    EXPECT_EQ(dc.drawn[0].height, -25);
    EXPECT_EQ(dc.drawn[1].height, -40);
}

TEST_F(Layout, ThePageSetsItsDrawingStateAndGivesThePreviousBack) {
    CFont previous;
    previous.CreatePointFont(80, "Arial");
    // Selected before the page is drawn, so that the layout has a font other than null to hand
    // back; the test compares the pointer itself.
    dc.SelectObject(&previous);
    Place(rows, "C", 1, 10, 150);
    Cheque(10);
    EXPECT_EQ(dc.mapMode, MM_TEXT);
    EXPECT_EQ(dc.current, &previous);
    ASSERT_EQ(dc.drawn.size(), 1u);
    EXPECT_EQ(dc.drawn[0].height, -40);
}

TEST_F(Layout, ReceiptRowsPrintByPositionWithTheirLabels) {
    // Re-ordered rows: the names of the first two "R" rows swapped; values follow position.
    std::swap(Row(rows, "R", 1).name, Row(rows, "R", 2).name);
    Place(rows, "R", 1, 10, 10);
    Place(rows, "R", 2, 20, 10, -1, 0, "Received from");
    Place(rows, "R", 17, 30, 10, -1, 0, "Office");  // Free Text 4
    // On the amount row the text size is added to the base height, 40 + 3 = 43, unlike free text
    // one, where 5 gave 25.
    Place(rows, "R", 4, 40, 10, -1, 3);             // Amount, enlarged
    Place(rows, "R", 27, 50, 10);                   // Parties
    Place(rows, "R", 5, 60, 10);                    // Type
    Place(rows, "R", 12, 100, -1);                  // Duplicate: found by name
    // The lower-case name still has to be recognised, so the search for the duplicate offset
    // cannot depend on case.
    Row(rows, "R", 12).name = "duplicate";
    trust::ReceiptValues values;
    values.freeText = "Trust Account";
    values.amount = 250;
    values.buyer = "*** UNKNOWN ***";
    values.seller = "*** UNKNOWN ***";
    values.typeName = "Cheque";
    Receipt(values);
    std::vector<std::string> first;
    for (const Drawn& d : dc.drawn)
        if (d.y > -1000) first.push_back(d.text + "|" + std::to_string(d.height));
    // Drawing follows the order of the rows, not the order they were placed in: ordinal 17 was
    // placed before 4 and 5 and comes after them. The label goes in front of the value with one
    // blank between.
    EXPECT_EQ(first,
              (std::vector<std::string>{"05/03/2025|-40", "Received from JANE BUYER|-40", "$250.00|-43", "Cheque|-40",
                                        "Office Trust Account|-40", "*** UNKNOWN *** - *** UNKNOWN ***|-40"}));
    EXPECT_EQ(dc.drawn.size(), 12u);  // and the duplicate copy
    EXPECT_EQ(dc.At(100, -1100).size(), 1u);
}

}  // namespace
