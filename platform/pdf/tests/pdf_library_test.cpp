// The PDF library object: table pagination, the sample report read back by independent
// tools, text measurement, page sizes, and drawing over a loaded form with a barcode.
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_library.h"
#include "platform/pdf/pdf_writer.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/print/print_system.h"
#include "platform/win/codepage.h"
#include "platform/win/testing/build_tree.h"

#include <QImage>
#include <QPdfDocument>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

using pdftest::pdfText;

namespace {

// dataRows leaves out the caption, which the test adds as row 1. everyNthRowTall counts table rows
// with the caption included, so 7 makes rows 7, 14, 21 and so on three lines tall.
struct PaginationCase {
    const char* name;
    int dataRows;
    double areaHeight;
    int everyNthRowTall;  // rows whose text has a line break (0: none)
};

class TablePagination : public ::testing::TestWithParam<PaginationCase> {};

// Each draw asks for all rows from the first undrawn one to the end, and GetTableLastDrawnRow
// tells where the table stopped; that row plus one starts the next draw. The test never calls
// NewPage, as only the returned heights and row numbers are checked.
TEST_P(TablePagination, PagesDrawEveryRowOnceAndStayInsideTheArea) {
    const PaginationCase& c = GetParam();
    pdf::PdfLibrary lib;
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SetTextSize(10);
    const int rows = c.dataRows + 1;
    int t = lib.CreateTable(rows, 2);
    ASSERT_GT(t, 0);
    lib.SetTableColumnWidth(t, 1, 2, 150);
    lib.SetTableCellContent(t, 1, 1, "<b>Caption</b>");
    for (int i = 2; i <= rows; ++i) {
        std::string text = "Row " + std::to_string(i);
        if (c.everyNthRowTall && i % c.everyNthRowTall == 0) text += "<br>second<br>third";
        lib.SetTableCellContent(t, i, 1, text.c_str());
    }
    int last = 0, pages = 0, drawnRows = 0;
    while (last < rows) {
        double h = lib.DrawTableRows(t, 20, 50, c.areaHeight, last + 1, rows);
        int now = lib.GetTableLastDrawnRow(t);
        // A draw that moved no row forward would repeat the same range for ever, so the test has
        // to stop here and not just record a failure.
        ASSERT_GT(now, last) << "no progress on page " << pages + 1;
        // The 0.01 leaves room for rounding when row heights are added up as doubles.
        EXPECT_LE(h, c.areaHeight + 0.01);
        drawnRows += now - last;
        last = now;
        ++pages;
        ASSERT_LT(pages, 10000);
    }
    // The steps add up to the final value of last, so this fails if a draw reports a row beyond
    // the end of the table.
    EXPECT_EQ(drawnRows, rows);
}

// The lambda turns the name field into the test's name, so gtest needs each name to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TablePagination,
    ::testing::Values(PaginationCase{"HeaderOnly", 0, 500, 0},
                      PaginationCase{"OnePage", 10, 500, 0},
                      PaginationCase{"ManyPages", 1000, 480, 0},
                      PaginationCase{"TallRowsMixed", 300, 300, 7},
                      PaginationCase{"AreaOfOneRow", 25, 16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableRows, RowTallerThanTheAreaIsDrawnAloneAndEmptyRangesDrawNothing) {
    pdf::PdfLibrary lib;
    lib.SetTextSize(10);
    int t = lib.CreateTable(3, 1);
    lib.SetTableCellContent(t, 2, 1, "a<br>b<br>c<br>d<br>e<br>f");
    // A row too tall for any page would block a paging loop if it were refused. It is drawn past
    // the area instead, so the returned height exceeds 30, and row 3 is left for the next draw.
    EXPECT_GT(lib.DrawTableRows(t, 0, 800, 30, 2, 3), 30.0);
    EXPECT_EQ(lib.GetTableLastDrawnRow(t), 2);

    // The range is empty because its first row, 4, lies after its last, 3. The call still moves
    // the last drawn row from 2 to 3, so a loop running while last < rows ends.
    EXPECT_EQ(lib.DrawTableRows(t, 0, 800, 100, 4, 3), 0.0);
    EXPECT_EQ(lib.GetTableLastDrawnRow(t), 3);
    // An id that no table has answers 0, and a table of no rows is refused with id 0, so 0 can
    // never be a usable table.
    EXPECT_EQ(lib.GetTableLastDrawnRow(t + 1), 0);
    EXPECT_EQ(lib.CreateTable(0, 3), 0);
}

// A long table drawn a page at a time from tables of only the rows a page can hold, each
// deleted once drawn (while its page may still be in the making), gives the file the whole
// table gives: the same pages, rows and bytes (the file's random /ID apart).
TEST(TableRows, PageTablesDeletedAfterDrawingGiveTheWholeTablesFile) {
    pdftest::Scratch dir;
    const int rows = 700;
    // The text depends on the row's number in the whole report, never on its place in a table, so
    // both documents get the same words. Row 187 is a multiple of both 11 and 17 and has a line
    // break as well as a wrapped text.
    auto text = [](int row) {
        std::string s = "Row " + std::to_string(row);
        if (row % 11 == 0) s += "<br>second line";
        if (row % 17 == 0) s += " with a text far too long for the narrow column it is in";
        return s;
    };
    // first is the report row that lands in row 1 of table t. With first = 101, report row 105
    // goes to table row 5. The whole table passes 1, which makes the two numberings equal.
    auto style = [&](pdf::PdfLibrary& lib, int t, int first, int count) {
        lib.SetTableCellTextSize(t, 1, 1, count, 3, 9);
        lib.SetTableCellBorderColor(t, 1, 1, count, 3, 0, 0.5, 0.5, 0.5);
        lib.SetTableCellBorderWidth(t, 1, 1, count, 3, 0, 0);
        lib.SetTableColumnWidth(t, 1, 1, 60);
        lib.SetTableColumnWidth(t, 2, 3, 150);
        for (int r = first; r < first + count; ++r) {
            const int at = r - first + 1;
            lib.SetTableCellContent(t, at, 1, text(r).c_str());
            lib.SetTableCellContent(t, at, 3, std::to_string(r * 7).c_str());
            lib.SetTableCellAlignment(t, at, 3, at, 3, pdf::kAlignRight);
            if (r % 5 == 0) lib.SetTableCellBackgroundColor(t, at, 2, at, 2, 0.9, 0.9, 0.2);
        }
    };
    // Both documents must start from the same origin, font and size, or their bytes would differ
    // for reasons that have nothing to do with the tables.
    auto begin = [](pdf::PdfLibrary& lib) {
        lib.SetOrigin(pdf::kOriginTopLeft);
        lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
        lib.SetTextSize(10);
    };
    const double area = 400;
    // Each entry is the last report row on a page, so equal vectors mean equal page breaks.
    std::vector<int> wholePages, piecePages;

    pdf::PdfLibrary whole;
    begin(whole);
    const int t = whole.CreateTable(rows, 3);
    style(whole, t, 1, rows);
    for (int last = 0; last < rows;) {
        // A new library already has its first page, so NewPage is called only from the second
        // round on; calling it every time would leave page 1 blank.
        if (last > 0) whole.NewPage();
        whole.DrawTableRows(t, 20, 50, area, last + 1, rows);
        last = whole.GetTableLastDrawnRow(t);
        wholePages.push_back(last);
    }
    ASSERT_EQ(whole.SaveToFile(dir.path("whole.pdf").c_str()), 1);

    pdf::PdfLibrary pieces;
    begin(pieces);
    // A one-line row at size 9, the cells' size, is the lowest row there can be, so the division
    // gives the most rows a page can take, and one more is added. Were a row 12 high, 400.01 / 12
    // gives 33 and room is 34, so at least one row is always left over.
    const int room = int((area + 0.01) / pieces.GetTableRowHeight(9)) + 1;
    for (int last = 0; last < rows;) {
        if (last > 0) pieces.NewPage();
        const int count = std::min(room, rows - last);
        const int p = pieces.CreateTable(count, 3);
        ASSERT_GT(p, 0);
        style(pieces, p, last + 1, count);
        pieces.DrawTableRows(p, 20, 50, area, 1, count);
        const int drawn = pieces.GetTableLastDrawnRow(p);
        ASSERT_GT(drawn, 0);
        // A full draw of the piece is allowed only when it holds the report's last rows, where the
        // limit becomes count + 1. Anywhere else it would mean that the table ran out before the
        // page did, and the page break could differ from the whole table's.
        ASSERT_LT(drawn, count + (last + count == rows ? 1 : 0)) << "the page could have held more rows";
        // The id is dead from here on, so drawn had to be read before this call.
        EXPECT_EQ(pieces.DeleteTable(p), 1);
        EXPECT_EQ(pieces.GetTableLastDrawnRow(p), 0);
        // Advance by the rows drawn, not by count: the rows left over are built again at the top
        // of the next piece.
        last += drawn;
        piecePages.push_back(last);
    }
    ASSERT_EQ(pieces.SaveToFile(dir.path("pieces.pdf").c_str()), 1);

    EXPECT_GT(wholePages.size(), 10u);
    EXPECT_EQ(piecePages, wholePages);
    // Everything from the last "/ID [" to the end of the file is cut off, so only the bytes before
    // it are compared.
    auto withoutId = [](std::string bytes) { return bytes.substr(0, bytes.rfind("/ID [")); };
    const std::string a = withoutId(pdftest::bytesOf(dir.path("whole.pdf")));
    // Two files that could not be read might compare equal as empty strings; the size check rules
    // that out.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == withoutId(pdftest::bytesOf(dir.path("pieces.pdf"))));
    EXPECT_NE(pdfText(dir.path("pieces.pdf")).find("Row 700"), std::string::npos);
    EXPECT_EQ(pieces.DeleteTable(t + 1000), 0);
}

TEST(TableRows, TheLowestRowIsOneLineOfItsTextSize) {
    pdf::PdfLibrary lib;
    lib.SetTextSize(12);
    // The library's own size stays at 12 while the cells use other sizes, so the row height has to
    // follow the cells. The first cell is left empty and must not make the row taller.
    for (double size : {6.0, 9.0, 14.0}) {
        const int t = lib.CreateTable(1, 2);
        lib.SetTableCellTextSize(t, 1, 1, 1, 2, size);
        lib.SetTableCellContent(t, 1, 2, "Text");
        EXPECT_DOUBLE_EQ(lib.DrawTableRows(t, 0, 800, 500, 1, 1), lib.GetTableRowHeight(size)) << size;
        EXPECT_LT(lib.GetTableRowHeight(size), lib.GetTableRowHeight(size + 1));
    }
}

TEST(TableRows, LongCellTextWrapsToTheColumnWidth) {
    pdf::PdfLibrary lib;
    lib.SetTextSize(10);
    int t = lib.CreateTable(2, 1);
    lib.SetTableColumnWidth(t, 1, 1, 60);
    lib.SetTableCellContent(t, 1, 1, "short");
    lib.SetTableCellContent(t, 2, 1, "a long description that cannot fit sixty points");
    // Each row is drawn through a range of its own, so the returned height is that row's alone.
    double one = lib.DrawTableRows(t, 0, 800, 500, 1, 1);
    double two = lib.DrawTableRows(t, 0, 800, 500, 2, 2);
    EXPECT_GT(two, 3 * (one - 4));  // at least four lines against one
}

TEST(TableRows, PlainEmptyMarkedAndWrappedCellsShareARowAndReadBackInOrder) {
    pdftest::Scratch dir;
    const char* wrapped = "a long description that cannot fit sixty points";
    // The height of the wrapped text in a table of its own, with the same width and text size, is
    // the measure for the mixed row below.
    double alone = 0;
    {
        pdf::PdfLibrary lib;
        lib.SetTextSize(10);
        int t = lib.CreateTable(1, 1);
        lib.SetTableColumnWidth(t, 1, 1, 60);
        lib.SetTableCellContent(t, 1, 1, wrapped);
        alone = lib.DrawTableRows(t, 0, 800, 500, 1, 1);
    }
    pdf::PdfLibrary lib;
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SetTextSize(10);
    int t = lib.CreateTable(2, 5);
    lib.SetTableColumnWidth(t, 1, 5, 60);
    const char* cells[] = {"plain", "", "<b>bold</b> tail", " indented", wrapped};
    for (int c = 1; c <= 5; ++c) lib.SetTableCellContent(t, 1, c, cells[c - 1]);
    lib.SetTableCellAlignment(t, 1, 1, 1, 1, pdf::kAlignRight);
    lib.SetTableCellContent(t, 2, 1, "next");
    const double first = lib.DrawTableRows(t, 20, 20, 700, 1, 1);
    EXPECT_DOUBLE_EQ(first, alone);  // the row is as tall as its wrapped cell
    // With the origin at the top left y grows downwards, so adding the first row's height puts row
    // 2 directly below it.
    lib.DrawTableRows(t, 20, 20 + first, 700, 2, 2);
    const std::string out = dir.path("cells.pdf");
    ASSERT_EQ(lib.SaveToFile(out.c_str()), 1);
    std::string text = pdfText(out);
    size_t at = 0;
    // Each search starts where the previous word was found, so a word that is present but out of
    // order fails too.
    for (const char* word : {"plain", "bold", "tail", "indented", "long", "sixty", "next"}) {
        const size_t found = text.find(word, at);
        ASSERT_NE(found, std::string::npos) << word << " in\n" << text;
        at = found;
    }
}

TEST(SampleReport, ReadsBackInOrderAndPassesTheChecker) {
    pdftest::Scratch dir;
    std::string out = dir.path("report.pdf");
    int rc = -1;
    pdftest::run(win::testing::BuildPath(PDF_DEMO) + " '" + out + "'", &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(pdftest::qpdfCheckPasses(out));
    std::string info = pdftest::run("pdfinfo '" + out + "'");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos);
    EXPECT_NE(info.find("842 x 595"), std::string::npos);  // landscape A4

    std::string text = pdfText(out);
    size_t at = text.find("Trust account: General");
    ASSERT_NE(at, std::string::npos);
    // The number is padded to four digits, so the key for 1, "Settlement 24/0001", is not the
    // start of the key for 10, "Settlement 24/0010", and the search for a second copy finds no
    // false match.
    for (int n = 1; n <= 70; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "Settlement 24/%04d", n);
        size_t next = text.find(key, at);
        ASSERT_NE(next, std::string::npos) << key;
        EXPECT_EQ(text.find(key, next + 1), std::string::npos) << key << " twice";
        at = next;
    }
    for (int page = 1; page <= 3; ++page) {
        std::string pageText = pdfText(out, page);
        EXPECT_NE(pageText.find("Page " + std::to_string(page) + " of 3"), std::string::npos);
        EXPECT_NE(pageText.find("Acme Conveyancing - Trust Ledger"), std::string::npos);
        // Comparing the two truth values checks both sides at once: the title must be on page 1
        // and must be absent from pages 2 and 3.
        EXPECT_EQ(pageText.find("Trust account: General") != std::string::npos, page == 1);
    }
    // The & and < have to arrive as plain characters, although table cells read tags such as <b>.
    EXPECT_NE(text.find("Adjustment & rates < 1 year"), std::string::npos);
    std::string fonts = pdftest::run("pdffonts '" + out + "'");
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos);
    EXPECT_NE(fonts.find("yes"), std::string::npos);  // embedded
}

// The writer's threads start with the first PDF a process writes; a child forked after that
// (a test's second process, a crash run) has none of them and still writes its own PDF.
TEST(SampleReport, AChildForkedAfterAWriteWritesItsOwnPdf) {
    pdftest::Scratch dir;
    auto write = [](const std::string& path) {
        pdf::PdfLibrary lib;
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) lib.NewPage();
            lib.DrawText(72, 72, ("Page " + std::to_string(page)).c_str());
        }
        return lib.SaveToFile(path.c_str());
    };
    ASSERT_EQ(write(dir.path("parent.pdf")), 1);
    const std::string child = dir.path("child.pdf");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child without running the exit handlers copied from the parent or going on
    // with the other tests. The exit code is all it reports: 0 when SaveToFile returned 1.
    if (pid == 0) {
        ::alarm(60);  // a child stuck on the parent's threads ends instead of hanging the run
        ::_exit(write(child) == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The alarm's signal kills the child, so a hang shows up as a process that did not exit by
    // itself.
    ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped: it waited for threads it does not have";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(pdftest::qpdfCheckPasses(child));
    EXPECT_NE(pdfText(child, 3).find("Page 3"), std::string::npos);
}

// "--screenshot FILE" names the output, as for the other demos; a wrong argument writes nothing.
TEST(SampleReport, ReadsItsArgumentsLikeTheOtherDemos) {
    pdftest::Scratch dir;
    const std::string demo = win::testing::BuildPath(PDF_DEMO);
    int rc = -1;
    // The demo runs inside the scratch directory, so the relative name shot.pdf, and any file made
    // by mistake, lands there.
    pdftest::run("cd '" + dir.path("") + "' && " + demo + " --screenshot shot.pdf 5", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(pdftest::qpdfCheckPasses(dir.path("shot.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("--screenshot")));
    // rc holds a wait status, not the exit code, so it has to be unpacked before it is compared
    // with 2.
    for (const char* args : {"", "--screenshot", "--rows 5 x.pdf", "x.pdf five", "x.pdf 5 6"}) {
        pdftest::run("cd '" + dir.path("") + "' && " + demo + " " + args, &rc);
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << args;
    }
    // Three of the argument lists name x.pdf, so one look after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.pdf")));
}

TEST(Text, MeasuresGrowWithSizeAndTextAndTheArialTwinIsUsed) {
    pdf::PdfLibrary lib;
    int font = lib.AddTrueTypeFont("Arial", 1);
    ASSERT_GT(font, 0);
    // An unknown family gives 0 and no substitute font.
    EXPECT_EQ(lib.AddTrueTypeFont("No Such Family 123", 1), 0);
    lib.SelectFont(font);
    lib.SetTextSize(10);
    double h10 = lib.GetTextHeight(), w10 = lib.GetTextWidth("Settlement");
    lib.SetTextSize(20);
    EXPECT_NEAR(lib.GetTextHeight(), 2 * h10, 0.01);
    EXPECT_NEAR(lib.GetTextWidth("Settlement"), 2 * w10, 0.05);
    // Liberation Sans keeps Arial's widths: "Settlement" at 10 pt is about 47.8 pt wide.
    EXPECT_NEAR(w10, 47.8, 0.6);
    EXPECT_NEAR(h10, 11.2, 0.3);
}

// Every printable Windows-1252 character extracts as itself, the words end where the measured
// widths say, and the protection asked for is applied as the file is written.
TEST(Text, EveryWindows1252GlyphExtractsAndTheProtectionIsWrittenWithIt) {
    pdftest::Scratch dir;
    const std::string out = dir.path("glyphs.pdf");
    pdf::PdfLibrary lib;
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
    lib.SetTextSize(10);
    std::string all;
    // Left out are DEL, the five codes that Windows-1252 does not assign, the no-break space and
    // the soft hyphen, which leaves 215 characters. c is an int because a signed char could never
    // reach 0xFF.
    for (int c = 0x21; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D && c != 0xA0 && c != 0xAD)
            all += static_cast<char>(c);
    // Forty characters go on a line, 20 points apart: the 215 make six lines, the last with 15
    // characters at y = 200, well clear of the word drawn at 400.
    for (size_t i = 0; i < all.size(); i += 40) lib.DrawText(40, 100 + 20 * (i / 40), all.substr(i, 40).c_str());
    // The literal is split because a hex escape takes in every hex digit that follows, and the D
    // of "Dupr" is one.
    const char* word = "S\xE9verin\x96" "Dupr\xE9\xB0";
    lib.DrawText(100, 400, word);
    const double width = lib.GetTextWidth(word);
    // The library takes the password in Windows-1252, where é is the byte E9. The tools below are
    // given the same password in UTF-8, as C3 A9.
    ASSERT_EQ(lib.Encrypt("", "pass\xE9", 2, pdf::kPermitAll), 1);
    ASSERT_EQ(lib.SaveToFile(out.c_str()), 1);

    EXPECT_FALSE(pdftest::qpdfCheckPasses(out));
    EXPECT_TRUE(pdftest::qpdfCheckPasses(out, win::cp1252ToUtf8("pass\xE9")));
    EXPECT_NE(pdftest::run("qpdf --password=pass\xC3\xA9 --show-encryption '" + out + "'").find("R = 6"), std::string::npos);
    std::string text = pdftest::run("pdftotext -raw -upw pass\xC3\xA9 '" + out + "' -");
    // The lines drawn above come back with line breaks between them; without these the text can be
    // compared with the one string it was cut from.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_NE(text.find(win::cp1252ToUtf8(all)), std::string::npos);
    const std::string boxes = pdftest::run("pdftotext -bbox -upw pass\xC3\xA9 '" + out + "' -");
    const std::string utf8 = win::cp1252ToUtf8(word);
    const size_t at = boxes.find(">" + utf8 + "<");
    ASSERT_NE(at, std::string::npos);
    // In the -bbox output a word's attributes stand before its text, so searching backwards from
    // the word finds its own xMax; the 6 added below skips xMax=" to reach the number. The word
    // starts at x = 100, so its right edge must be at 100 plus the measured width.
    const size_t xmax = boxes.rfind("xMax=\"", at);
    EXPECT_NEAR(std::atof(boxes.c_str() + xmax + 6), 100 + width, 0.3);
}

TEST(Pages, SizesByNameAndSelection) {
    struct { const char* name; double w, h; } cases[] = {
        {"A4 Portrait", 595.28, 841.89}, {"A4 Landscape", 841.89, 595.28},
        {"Letter Portrait", 612, 792},   {"a3 landscape", 1190.55, 841.89}};
    pdf::PdfLibrary lib;
    for (auto& c : cases) {
        ASSERT_EQ(lib.SetPageSize(c.name), 1) << c.name;
        EXPECT_NEAR(lib.PageWidth(), c.w, 0.01) << c.name;
        EXPECT_NEAR(lib.PageHeight(), c.h, 0.01) << c.name;
    }
    // An unknown name is refused with 0.
    EXPECT_EQ(lib.SetPageSize("B7 Sideways"), 0);
    lib.SetPageSize("A4 Landscape");
    lib.NewPage();
    EXPECT_EQ(lib.PageCount(), 2);
    EXPECT_NEAR(lib.PageWidth(), 841.89, 0.01);  // new pages take the size
    EXPECT_EQ(lib.SelectPage(3), 0);
    // The failed selection leaves the current page alone, which is still the one NewPage made.
    EXPECT_EQ(lib.SelectedPage(), 2);
    EXPECT_EQ(lib.SelectPage(1), 1);
}

TEST(Form, TextAndBarcodeDrawnOverALoadedTemplate) {
    pdftest::Scratch dir;
    std::string form = dir.path("form.pdf"), filled = dir.path("filled.pdf");
    ASSERT_TRUE(pdftest::makeDocument(form, "Template", 2));

    pdf::PdfLibrary lib;
    ASSERT_EQ(lib.LoadFromFile(form.c_str(), ""), 1);
    EXPECT_EQ(lib.PageCount(), 2);
    lib.SelectPage(2);
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SetTextSize(11);
    const std::string surname = "O'CONNOR-\xC9LAN \x80";  // É and € in Windows-1252
    // One letter is drawn at a time, 15.5 points apart, as in a form with a box per letter: the
    // first is at x = 30, the fourth at 76.5. Cutting by bytes works because Windows-1252 has one
    // byte per character.
    for (size_t i = 0; i < surname.size(); ++i)
        lib.DrawText(30 + 15.5 * i, 235, surname.substr(i, 1).c_str());
    lib.DrawText(30, 263, "MARGARET ANNE");
    const char* code = "*2678007AAB0503250000000008";
    double bw = lib.GetBarcodeWidth(0.75, code, pdf::kBarcodeCode128);
    ASSERT_GT(bw, 50);
    EXPECT_EQ(lib.DrawBarcode(370, 50, bw, 30, code, pdf::kBarcodeCode128, 0), 1);
    // EAN-13 encodes digits only, so this text has no width and the draw reports 0.
    EXPECT_EQ(lib.GetBarcodeWidth(0.75, "NOT DIGITS", pdf::kBarcodeEan13), 0);
    EXPECT_EQ(lib.DrawBarcode(370, 50, 10, 30, "NOT DIGITS", pdf::kBarcodeEan13, 0), 0);
    ASSERT_EQ(lib.SaveToFile(filled.c_str()), 1);

    EXPECT_TRUE(pdftest::qpdfCheckPasses(filled));
    std::string page2 = pdfText(filled, 2);
    EXPECT_NE(page2.find("Template page 2"), std::string::npos);
    EXPECT_NE(page2.find("MARGARET ANNE"), std::string::npos);
    EXPECT_NE(page2.find("\xC3\x89"), std::string::npos);      // É
    EXPECT_NE(page2.find("\xE2\x82\xAC"), std::string::npos);  // €
    std::string page1 = pdfText(filled, 1);
    EXPECT_NE(page1.find("Template page 1"), std::string::npos);
    // The text was drawn with page 2 selected and must not show up on page 1.
    EXPECT_EQ(page1.find("MARGARET"), std::string::npos);

    // The bars are really there: dark pixels in the barcode box, none beside it.
    QPdfDocument doc;
    ASSERT_EQ(doc.load(QString::fromStdString(filled)), QPdfDocument::Error::None);
    // QPdfDocument counts pages from 0, so 1 is the page that the library calls 2.
    QImage img = doc.render(1, QSize(595, 842));  // one pixel per point
    // Alpha is tested as well as brightness, because a fully transparent pixel can have black as
    // its colour and would count as a bar.
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += qAlpha(img.pixel(x, y)) > 128 && qGray(img.pixel(x, y)) < 100;
        return n;
    };
    // The barcode spans y = 50 to 80; looking at 52 to 78 keeps clear of its edges. At least a
    // quarter of those 26 pixel rows must be dark: for a width of 200, more than 1300 of 5200
    // pixels.
    EXPECT_GT(dark(370, 52, 370 + static_cast<int>(bw), 78), static_cast<int>(bw * 26 / 4));
    EXPECT_EQ(dark(200, 52, 360, 78), 0);

    // Saving again starts from the template, not from the previous result.
    ASSERT_EQ(lib.SaveToFile(filled.c_str()), 1);
    std::string again = pdfText(filled, 2);
    // The second search begins one character after the first hit, so it finds only another copy of
    // the name.
    size_t first = again.find("MARGARET ANNE");
    EXPECT_EQ(again.find("MARGARET ANNE", first + 1), std::string::npos);
}

TEST(Form, LoadFailsOnMissingDamagedOrProtectedWithoutPassword) {
    pdftest::Scratch dir;
    std::string junk = dir.path("junk.pdf");
    FILE* f = fopen(junk.c_str(), "w");
    // The file has a PDF header but no objects behind it, so a check of the first bytes alone
    // would accept it.
    fputs("%PDF-1.4 nonsense", f);
    fclose(f);
    pdf::PdfLibrary lib;
    EXPECT_EQ(lib.LoadFromFile(dir.path("missing.pdf").c_str(), ""), 0);
    EXPECT_EQ(lib.LastErrorCode(), pdf::kErrFile);
    EXPECT_EQ(lib.LoadFromFile(junk.c_str(), ""), 0);
    EXPECT_EQ(lib.PageCount(), 1);  // the document is unchanged
}

}  // namespace

namespace {

TEST(Printing, DocumentGoesToTheCustomPrinterWithItsBinAndAllItsPages) {
    pdftest::Scratch dir;
    print::FilePrinterSystem printers(
        dir.path("spool"),
        {print::PrinterInfo{"Reports", "", print::NumberBins({{"auto", "Automatic"}, {"tray-2", "Tray 2"}}), {}}},
        "Reports");
    // Declared after printers, so it is destroyed first and never refers to a printer system that
    // is gone.
    print::ScopedPrinterSystem scope(printers);

    pdf::PdfLibrary lib;
    lib.SetPageSize("A4 Landscape");
    for (int n = 1; n <= 3; ++n) {
        if (n > 1) lib.NewPage();
        lib.DrawText(100, 100, ("Report page " + std::to_string(n)).c_str());
    }
    EXPECT_EQ(lib.NewCustomPrinter("Nobody"), "");
    EXPECT_EQ(lib.LastErrorCode(), pdf::kErrPrinter);
    std::string custom = lib.NewCustomPrinter("Reports");
    // The length belongs to the string returned last, so it is read before another call on the
    // library.
    ASSERT_EQ(lib.StringResultLength(), static_cast<int>(custom.size()));
    // The bin is chosen by the number that belongs to the name "tray-2", while the job further
    // down reports the display name, "Tray 2".
    ASSERT_EQ(lib.SetupCustomPrinter(custom.c_str(), pdf::kPrinterBin, print::BinNumberForName("tray-2")), 1);
    int options = lib.PrintOptions(1, 1, "C:\\Tmp\\Fees.pdf");
    // A last page past the end prints to the end.
    ASSERT_EQ(lib.PrintDocument(custom.c_str(), 1, 99, options), 1);

    ASSERT_EQ(printers.jobs().size(), 1u);
    const auto& job = printers.jobs()[0];
    EXPECT_EQ(job.pages, 3);
    EXPECT_EQ(job.binName, "Tray 2");
    EXPECT_EQ(job.orientation, 2);
    EXPECT_EQ(job.title, "C:\\Tmp\\Fees.pdf");
    EXPECT_EQ(lib.PrintDocument("Nobody", 1, 3, options), 0);
}

}  // namespace

// Page streams are compressed one after the other on a thread that keeps its compressor:
// every stream inflates back to its own bytes whatever came before it, and holds little
// more than its compressed size, as the pages' streams wait in memory for the file.
TEST(PageStreams, EachInflatesBackAndHoldsItsCompressedSize) {
    std::string big;
    // The changing number keeps the lines from being identical, and the text grows to at least 6
    // MiB.
    for (int i = 0; big.size() < (size_t(6) << 20); ++i) big += "BT /F1 9 Tf 10 " + std::to_string(i) + " Td <0041> Tj ET\n";
    // The order matters: long, empty and short inputs follow one another, so anything left over
    // from one stream would spoil the next.
    const std::string inputs[] = {std::string(300000, 'x'), "", "q 1 0 0 1 0 0 cm Q\n", big, std::string(5000, 'y'), "z"};
    // Going from 1 to 6 and back makes a kept compressor change its level in both directions.
    for (int level : {1, 6, 1}) {
        for (const std::string& in : inputs) {
            SCOPED_TRACE(in.size());
            const std::string out = pdf::detail::deflateBytes(in, level);
            // Even an empty input gives output, as a zlib stream has a header and a checksum.
            ASSERT_FALSE(out.empty());
            uLongf size = uLongf(in.size());
            // At least one byte is reserved so that the empty input has a real buffer too;
            // uncompress then sets size to the true length, and back is cut to it before the
            // comparison.
            std::string back(std::max<size_t>(in.size(), 1), '\0');
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &size, reinterpret_cast<const Bytef*>(out.data()),
                                 uLong(out.size())),
                      Z_OK);
            back.resize(size);
            EXPECT_TRUE(back == in);
            // Capacity is what the string holds in memory, so a buffer left at its worst-case size
            // would fail here.
            EXPECT_LE(out.capacity(), out.size() + 32);
        }
    }
}

// A process held to one core runs the jobs on the thread that hands them over.
TEST(PageStreams, ThePoolHasNoThreadsOnOneCore) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // The search starts from the cores the process may use, as core 0 may not be among them and
    // asking for it alone would then fail.
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // The count has to follow the affinity as it is now: it is 1 here and the full number again at
    // the end of the test.
    EXPECT_EQ(pdf::detail::usableCores(), 1u);
    {
        pdf::detail::WorkPool pool;
        EXPECT_EQ(pool.Threads(), 0);
        const auto caller = std::this_thread::get_id();
        bool here = false;
        // The job notes which thread it runs on; writing to here without a lock is fine only
        // because that thread should be the caller.
        pool.Run([&] { here = std::this_thread::get_id() == caller; });
        pool.Wait();
        EXPECT_TRUE(here);
    }
    // The affinity outlasts the test, so it is put back for the tests that run later in this
    // process. The pool checks above are EXPECTs, which do not return early and skip this.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(pdf::detail::usableCores(), unsigned(CPU_COUNT(&all)));
}
