// The grid report's PDF read back by independent tools: page furniture and pagination of a
// producer's multi-page report, the title line rules, the header text's place, the progress window's
// threshold, data text that looks like markup, cell shading, and printing every page.
#include "controls/grid_report/grid_report_pdf.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

#include "platform/pdf/pdf_file.h"
#include "platform/print/print_system.h"
#include "platform/win/clock.h"
#include "platform/win/codepage.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

using pdftest::pdfText;

// Renders grid reports to real PDF files and reads them back with pdftotext, qpdf, pdffonts, Qt's
// PDF module and PdfFile. The GridReportPdf fixture holds the settings, a table source and the
// target path; columns and addRows fill them, and render writes the file and returns its native
// name. Positions come from pageWords, reading order from the extracted text and colours from a
// rasterised page. Some tests go round the fixture's source and use CPrintGridReport as a producer
// does, or call the functions for title line, path and cell text directly.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of one page with their boxes in points from the top left (pdftotext -bbox).
std::vector<Word> pageWords(const std::string& file, int page) {
    // The same number for first and last page limits the output to that page; the quotes keep a
    // path with blanks in one piece.
    std::string html = pdftest::run("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " '" + file + "' -");
    // Static, so the pattern is compiled once. Word text is taken as the tool writes it, without
    // decoding entities, so look for plain words only.
    static const QRegularExpression re(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    std::vector<Word> words;
    auto it = re.globalMatch(QString::fromStdString(html));
    while (it.hasNext()) {
        auto m = it.next();
        words.push_back({m.captured(5).toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// Gives the first match in the tool's order, or null. The pointer leads into the vector, so
// callers keep that in a variable of their own.
const Word* findWord(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

const Word* lastWord(const std::vector<Word>& words) { return words.empty() ? nullptr : &words.back(); }

// When the tool gives no number, atoi yields 0, which fails the caller's comparison.
int pageCount(const std::string& file) {
    return std::atoi(pdftest::run("qpdf --show-npages '" + file + "'").c_str());
}

// Matches do not overlap: "aa" is found twice in "aaaa". The text looked for must not be empty, or
// the search would never move on.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Writes into a vector of the caller's, because the rendering owns the progress object and the
// positions are read after it has ended.
class RecordingProgress : public GridReportProgress {
public:
    explicit RecordingProgress(std::vector<int>* positions) : m_positions(positions) {}
    void SetPos(int position) override { m_positions->push_back(position); }

private:
    std::vector<int>* m_positions;
};

class GridReportPdf : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setLocal(2024, 7, 1, 9, 30, 5);
        doc.m_scratchFolder = folder.program();
        doc.SetFirmName("Acme Conveyancing");
        path = folder.program("report.pdf");
    }

    // Captions are added to those already there while widths are replaced, so a test that calls
    // this again empties ColumnNames first.
    void columns(std::vector<const char*> captions, std::vector<int> widths) {
        report.ColumnCount = static_cast<int>(captions.size());
        for (const char* c : captions) report.ColumnNames.Add(c);
        source.widths = std::move(widths);
    }

    void addRows(int n) {
        for (int i = 1; i <= n; ++i) {
            std::string label = "Row" + std::to_string(i);
            source.addRow({"01/07/2024", label.c_str(), "100.00"});
        }
    }

    // Renders and returns the native name of the PDF.
    std::string render(bool print = false, const GridReportProgressFactory& progress = {}) {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(PrintGridReportPdf(doc, report, source, path, outline, print, progress));
        return GridReportNativePath(path);
    }

    gridtest::Folder folder;
    win::FakeClock clock;
    win::ScopedClock scopedClock{clock};
    CSettlementDoc doc;
    gridtest::ServiceRecorder services;
    GridReportSettings report;
    gridtest::TableSource source;
    CString path;
    CString outline;
};

// Fills exactly three landscape pages with the columns used here; the page counts asserted below
// depend on it.
constexpr int kThreePageRows = 100;

TEST_F(GridReportPdf, ThreePageLandscapeReportOfAProducerHasItsFurnitureOnEveryPage) {
    // Filled as producers do; the dialog never opens.
    CPrintGridReport producer;
    producer.Title = "Trust Ledger";
    producer.HeaderText = "Account:\tGeneral\nPeriod July";
    producer.ColumnCount = 3;
    for (const char* caption : {"Date", "Reference", "Amount"}) producer.ColumnNames.Add(caption);
    for (WORD width : {80, 300, 80}) producer.ColumnWidths.Add(width);
    producer.AddColumns();
    for (int i = 1; i <= kThreePageRows; ++i) {
        producer.AddRow();
        producer.SetCell(1, "01/07/2024");
        producer.SetCell(2, CString(("Row" + std::to_string(i)).c_str()));
        producer.SetCell(3, "100.00", 1);
    }
    producer.FileTo({path});
    ASSERT_TRUE(producer.PrintToPdf(false));
    const std::string file = GridReportNativePath(path);

    // Fatal, because the loop below asks for pages 1 to 3 by number.
    ASSERT_EQ(pageCount(file), 3);
    QPdfDocument pdfDoc;
    ASSERT_EQ(pdfDoc.load(QString::fromStdString(file)), QPdfDocument::Error::None);
    std::string all;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_GT(pdfDoc.pagePointSize(page - 1).width(), pdfDoc.pagePointSize(page - 1).height());
        const std::string text = pdfText(file, page);
        all += text;
        EXPECT_NE(text.find("Acme Conveyancing - Trust Ledger"), std::string::npos);
        EXPECT_NE(text.find("Norva Plus"), std::string::npos);
        EXPECT_NE(text.find("Printed: Mon, 01 Jul 2024 09:30:05"), std::string::npos);
        EXPECT_NE(text.find("Page " + std::to_string(page) + " of 3"), std::string::npos);
        // Compares two truth values, so the header text is demanded on page 1 and ruled out on
        // pages 2 and 3.
        EXPECT_EQ(text.find("Period July") != std::string::npos, page == 1);

        // Title at the left margin, page number against the right one.
        const auto words = pageWords(file, page);
        const Word* acme = findWord(words, "Acme");
        // The page number stands last on the page, so the last word is the total from "Page 1 of
        // 3".
        const Word* total = lastWord(words);
        ASSERT_TRUE(acme && total);
        EXPECT_EQ(total->text, "3");
        // Both margins are 20 points; the tolerance leaves room for the blank edge inside a
        // letter's box.
        EXPECT_NEAR(acme->xMin, 20, 1.5);
        EXPECT_NEAR(total->xMax, pdfDoc.pagePointSize(page - 1).width() - 20, 1.5);
    }
    // Every row once, in order, the header row only where the table starts.
    for (int i = 1; i <= kThreePageRows; ++i)
        EXPECT_EQ(count(all, "Row" + std::to_string(i) + " "), 1) << i;
    // The blank after the number keeps Row1 from matching Row10 and Row100 in the count above, and
    // does the same here.
    EXPECT_LT(all.find("Row9 "), all.find("Row10 "));
    EXPECT_EQ(count(all, "Reference"), 1);
    // A rendering leaves its changes in the report itself.
    EXPECT_EQ(producer.HeaderText, "Account:   General\nPeriod July");
    EXPECT_EQ(producer.Title, "Trust Ledger");
    // One call only: PrintToPdf without the dialog does not open the viewer.
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0].service, "optimise");
    EXPECT_EQ(services.calls[0].path, path.str());
}

// Lines of pdftotext's layout output with runs of blanks made one.
std::vector<std::string> layoutLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    // Drops one trailing blank and skips empty lines. Runs of blanks never get in, so "  Date
    // Amount " comes out as "Date Amount".
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            flush();
        } else if (c == ' ') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    // Takes in a last line that has no newline after it.
    flush();
    return lines;
}

TEST_F(GridReportPdf, ManyPagesReadBackRowByRowWithFurnitureOutlineAndProtection) {
    // As the program's services have it: the protection made while writing.
    GridReportServices protecting = GetGridReportServices();
    // Changes one switch on a copy of the services in place, so the recorder's entries stay and
    // can still show that no call was made.
    protecting.ProtectWhileWriting = true;
    SetGridReportServices(protecting);
    doc.SetEncryptKey("s3cret");
    outline = "Trust Ledger \x96 July";
    report.Title = "Trust Ledger";
    columns({"Date", "Reference", "Description", "Amount"}, {80, 90, 330, 80});
    constexpr int kRows = 1200;
    std::vector<std::string> expected;  // each row as pdftotext shows it, in UTF-8
    // Row 123 gets the reference 24/0123, the amount 861.23 and, as 123 divides by three, the
    // description with "&" and "<b>", which must come back as typed.
    for (int i = 1; i <= kRows; ++i) {
        char reference[16], amount[16];
        std::snprintf(reference, sizeof reference, "24/%04d", i);
        std::snprintf(amount, sizeof amount, "%d.%02d", i * 7, i % 100);
        // Windows-1252 beyond ASCII: the en dash, the degree sign, accented names.
        const std::string description = std::string("S\xE9verin \x96 ") + std::to_string(i % 40) + "\xB0 " +
                                        (i % 3 ? "Dupr\xE9" : "O'Brien & Co <b>");
        source.addRow({"01/07/2024", reference, description.c_str(), amount});
        // Right alignment moves the amount on the page but not in the reading order, and the
        // varying gap before it is reduced to one blank by layoutLines.
        source.rows.back()[3].alignment = pdf::kAlignRight;
        expected.push_back(win::cp1252ToUtf8("01/07/2024 " + std::string(reference) + " " + description + " " + amount));
    }
    const std::string file = render();

    // Protected with the installation's password: no reader opens it without.
    EXPECT_FALSE(pdftest::qpdfCheckPasses(file));
    EXPECT_TRUE(pdftest::qpdfCheckPasses(file, "s3cret"));
    // Without the password the tool gives no text at all.
    EXPECT_EQ(pdftest::run("pdftotext '" + file + "' -"), "");
    const int pages = std::atoi(pdftest::run("qpdf --password=s3cret --show-npages '" + file + "'").c_str());
    ASSERT_GT(pages, 20);

    std::vector<std::string> pageTexts;
    std::string all = pdftest::run("pdftotext -layout -upw s3cret '" + file + "' -");
    // pdftotext ends each page with a form feed, so the pieces between them are the pages.
    for (size_t at = 0, end; (end = all.find('\f', at)) != std::string::npos; at = end + 1)
        pageTexts.push_back(all.substr(at, end - at));
    ASSERT_EQ(static_cast<int>(pageTexts.size()), pages);
    // Runs on across the pages, so a row lost, doubled or moved at a page break shows up as a
    // mismatch.
    size_t next = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::vector<std::string> lines = layoutLines(pageTexts[page - 1]);
        ASSERT_GE(lines.size(), 3u);
        // Title on the left and product name on the right share one line, which reads as a single
        // string once the blanks are merged.
        EXPECT_EQ(lines.front(), "Acme Conveyancing - Trust Ledger Norva Plus");
        EXPECT_EQ(lines.back(), "Printed: Mon, 01 Jul 2024 09:30:05 Page " + std::to_string(page) + " of " +
                                    std::to_string(pages));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Date Reference Description Amount"), page == 1 ? 1 : 0);
        // Every row on exactly one page, in the order given, each page carrying some.
        const size_t first = next;
        for (const std::string& line : lines) {
            // Rows of data are known by the date at their start; the line with the printing time
            // begins with "Printed:" and is passed over.
            if (line.rfind("01/07/2024", 0) != 0) continue;
            // Stops a surplus row from reading past the end of the expected ones.
            ASSERT_LT(next, expected.size());
            EXPECT_EQ(line, expected[next]);
            ++next;
        }
        EXPECT_GT(next, first);
    }
    EXPECT_EQ(next, expected.size());

    pdf::PdfFile read;
    ASSERT_TRUE(read.Open(file.c_str(), "s3cret"));
    const auto outlines = read.GetOutlines();
    ASSERT_EQ(outlines.size(), 1u);
    // The dash comes back as the same Windows-1252 byte that was put into the outline.
    EXPECT_EQ(outlines[0].title, "Trust Ledger \x96 July");
    EXPECT_EQ(outlines[0].pageIndex, 0);
    const std::string fonts = pdftest::run("pdffonts -upw s3cret '" + file + "'");
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos);
    EXPECT_EQ(fonts.find(" no "), std::string::npos);  // embedded, subset, with its text map
    EXPECT_TRUE(services.calls.empty());  // no optimiser's rewrite after
}

// Pages drawn from tables of a part of the rows each break where one table of every row
// breaks them: tall, wrapped and one-line rows mixed, also before the second table, with the
// header text, on either paper (a text size of 1 leaves the cells at the report's own size).
TEST_F(GridReportPdf, PagesBreakWhereOneTableOfEveryRowBreaksThem) {
    struct Case {
        int fontSize, orientation;
    };
    for (const Case c : {Case{8, 2}, Case{1, 1}}) {
        SCOPED_TRACE("font size " + std::to_string(c.fontSize));
        // Both cases share the fixture, so captions and rows of the first have to go before the
        // second is filled.
        report.ColumnNames.RemoveAll();
        source = gridtest::TableSource();
        report.FontSize = c.fontSize;
        report.Orientation = c.orientation;
        report.HeaderText = "Period\tJuly\nSecond line";
        columns({"Date", "Reference", "Description"}, {70, 60, 200});
        constexpr int kRows = kGridReportPdfTableRows + 400;  // two tables
        std::vector<std::string> descriptions;
        for (int i = 1; i <= kRows; ++i) {
            char reference[16];
            // Five digits with leading zeros, so that the pattern used on the pages below always
            // finds the whole number.
            std::snprintf(reference, sizeof reference, "Q%05d", i);
            std::string description = "Item " + std::to_string(i);
            // Pages of one-line rows only hold the most rows a page can, before and after these.
            const bool tall = (i > 150 && i < 250) || (i > kGridReportPdfTableRows - 100 && i < kGridReportPdfTableRows);
            // Row 153 gets two more lines, row 156 a text long enough to wrap, and row 234, which
            // divides by both 9 and 13, gets both.
            if (tall && i % 9 == 0) description += "\nits second line\nand a third";
            if (tall && i % 13 == 0) description += " with words enough to wrap in the column they are given here";
            descriptions.push_back(description);
            source.addRow({"01/07/2024", reference, descriptions.back().c_str()});
        }
        // Each text size has its own file, so the second case cannot read the first one's pages.
        path = folder.program(("sizes" + std::to_string(c.fontSize) + ".pdf").c_str());
        const std::string file = render();

        // The whole table as the report lays it out, paginated on the same areas.
        std::vector<int> expected;  // rows of data on each page
        {
            pdf::PdfLibrary lib;
            lib.SetOrigin(pdf::kOriginTopLeft);
            lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
            lib.SetTextSize(c.fontSize);
            lib.SetPageSize(c.orientation == 1 ? "A4 Portrait" : "A4 Landscape");
            // The two lines of header text push the table down by their height cut to whole
            // points: a text height of 9.2 gives 50 + 18 = 68.
            const double top = 50 + static_cast<int>(2 * lib.GetTextHeight());
            // The header row is row 1 of the table, so row i holds the data of source.rows[i - 2].
            const int rows = kRows + 1;
            const int t = lib.CreateTable(rows, 3);
            lib.SetTableCellTextSize(t, 1, 1, rows, 3, c.fontSize - 1);
            const int widths[] = {70, 60, 200};
            for (int j = 1; j <= 3; ++j) {
                lib.SetTableColumnWidth(t, j, j, widths[j - 1]);
                lib.SetTableCellContent(t, 1, j, "<b>" + GridReportCellMarkup(report.ColumnNames[j - 1], true) + "</b>");
            }
            for (int i = 2; i <= rows; ++i) {
                lib.SetTableCellContent(t, i, 1, "01/07/2024");
                lib.SetTableCellContent(t, i, 2, source.rows[i - 2][1].text);
                lib.SetTableCellContent(t, i, 3, GridReportCellMarkup(CString(descriptions[i - 2].c_str()), false));
            }
            int last = 0;
            // The first page loses the header text's height, later ones start at 50. Each keeps 50
            // points free at the bottom, hence the height less 100 on later pages.
            for (bool first = true; last < rows; first = false) {
                if (first) lib.DrawTableRows(t, 20, top, lib.PageHeight() - top - 50, 1, rows);
                else lib.DrawTableRows(t, 20, 50, lib.PageHeight() - 100, last + 1, rows);
                const int now = lib.GetTableLastDrawnRow(t);
                // Also ends the loop when a row does not fit at all; otherwise it would ask for
                // the same row forever.
                ASSERT_GT(now, last);
                // The header row is no row of data: if the first page ends at table row 40, it
                // holds 39.
                expected.push_back(now - last - (first ? 1 : 0));
                last = now;
            }
        }

        const int pages = pageCount(file);
        ASSERT_EQ(pages, static_cast<int>(expected.size()));
        EXPECT_GT(pages, 2);
        static const QRegularExpression reference("Q(\\d{5})");
        const std::string all = pdfText(file);
        std::vector<std::string> pageTexts;
        for (size_t at = 0, end; (end = all.find('\f', at)) != std::string::npos; at = end + 1)
            pageTexts.push_back(all.substr(at, end - at));
        ASSERT_EQ(static_cast<int>(pageTexts.size()), pages);
        int next = 1;
        for (int page = 1; page <= pages; ++page) {
            int onPage = 0;
            auto it = reference.globalMatch(QString::fromStdString(pageTexts[page - 1]));
            while (it.hasNext()) {
                // Compares the running number itself, so the rows must come in order over all
                // pages, not just in the right amount per page.
                EXPECT_EQ(it.next().captured(1).toInt(), next) << "page " << page;
                ++next;
                ++onPage;
            }
            EXPECT_EQ(onPage, expected[page - 1]) << "page " << page;
        }
        // One past the last row, as counting starts at 1.
        EXPECT_EQ(next, kRows + 1);
    }
}

TEST_F(GridReportPdf, CancelBetweenPagesWritesNothing) {
    columns({"Date", "Reference", "Amount"}, {80, 300, 80});
    // Over the 500 rows from which a progress object is asked for; with fewer, nothing could
    // cancel the rendering.
    addRows(600);
    struct Cancelling : RecordingProgress {
        using RecordingProgress::RecordingProgress;
        // Lets the first page pass and stops the rendering at the second question.
        bool Cancelled() override { return ++asked == 2; }
        int asked = 0;
    };
    std::vector<int> positions;
    const std::string file = GridReportNativePath(path);
    EXPECT_FALSE(PrintGridReportPdf(
        doc, report, source, path, outline, false,
        [&](const CString&, int, int, const CString&) { return std::make_unique<Cancelling>(&positions); }));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(positions.size(), 2u);  // the pages made before the answer
}

TEST(GridReportTitle, FirmNameJoinsOrLeavesTheTitle) {
    struct Case {
        const char* firm;
        const char* title;
        const char* line;
        const char* titleAfter;
    };
    // The firm's name is taken out of the title wherever it stands, then blanks and dashes at the
    // front go, and the name is put before what is left. A title that is just the name leaves
    // nothing, so the line is the name alone; with no firm there is no joining dash.
    const Case cases[] = {
        {"Acme Conveyancing", "Acme Conveyancing - Unpresented Cheques", "Acme Conveyancing - Unpresented Cheques", "Unpresented Cheques"},
        {"Acme Conveyancing", "Unpresented Cheques", "Acme Conveyancing - Unpresented Cheques", "Unpresented Cheques"},
        {"Acme Conveyancing", "Acme Conveyancing", "Acme Conveyancing", ""},
        {"Acme Conveyancing", "Fees of Acme Conveyancing", "Acme Conveyancing - Fees of ", "Fees of "},
        {"", " - -Trial Balance", "Trial Balance", "Trial Balance"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // A copy that the function changes: it returns the full line and leaves the title without
        // the firm's name.
        CString title = c.title;
        EXPECT_EQ(GridReportTitleLine(c.firm, title), c.line) << c.firm << "|" << c.title;
        EXPECT_EQ(title, c.titleAfter) << c.firm << "|" << c.title;
    }
}

TEST_F(GridReportPdf, NoTitleLineKeepsBookmarkPrintedTimeAndPageNumber) {
    outline = "Fees Report";
    report.Title = "Fees";
    // Removes only the line at the top. The bookmark is taken from the outline text and so does
    // not depend on it.
    report.NoTitleLine = 1;
    columns({"Date", "Reference", "Amount"}, {80, 300, 80});
    addRows(3);
    const std::string file = render();

    const std::string text = pdfText(file);
    EXPECT_EQ(text.find("Acme"), std::string::npos);
    EXPECT_EQ(text.find("Norva Plus"), std::string::npos);
    EXPECT_NE(text.find("Printed: Mon, 01 Jul 2024 09:30:05"), std::string::npos);
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);
    pdf::PdfFile read;
    ASSERT_TRUE(read.Open(file.c_str(), ""));
    const auto outlines = read.GetOutlines();
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].title, "Fees Report");
    EXPECT_EQ(outlines[0].pageIndex, 0);
}

TEST_F(GridReportPdf, EmptyPathGivesStampedScratchNameAndNoBookmark) {
    path = EnsureReportPdfPath("", doc.GetScratchFolder(), CTime::GetCurrentTime());
    // An empty path is replaced by a name in the scratch folder stamped with the fixed clock's
    // time; a given path comes back unchanged.
    EXPECT_EQ(path, folder.program("NorvaPlus_20240701093005.pdf"));
    EXPECT_EQ(EnsureReportPdfPath(folder.program("given.pdf"), doc.GetScratchFolder(), CTime::GetCurrentTime()),
              folder.program("given.pdf"));
    columns({"Date"}, {80});
    // No rows: one page that still has its header row.
    const std::string file = render();

    EXPECT_EQ(pageCount(file), 1);
    EXPECT_NE(pdfText(file).find("Date"), std::string::npos);
    pdf::PdfFile read;
    ASSERT_TRUE(read.Open(file.c_str(), ""));
    // The outline was never set here, and an empty one makes no bookmark.
    EXPECT_TRUE(read.GetOutlines().empty());
}

TEST_F(GridReportPdf, HeaderTextMovesTheTableDownOnTheFirstPageOnly) {
    columns({"Date", "Reference", "Amount"}, {80, 300, 80});
    addRows(kThreePageRows);
    const std::string plain = render();
    const auto plainFirst = pageWords(plain, 1);
    const auto plainSecond = pageWords(plain, 2);

    report.HeaderText = "One\nTwo\nThree";
    // A second file, so that the PDF rendered without header text is not overwritten.
    path = folder.program("header.pdf");
    const std::string headed = render();
    const auto headedFirst = pageWords(headed, 1);
    const auto headedSecond = pageWords(headed, 2);

    pdf::PdfLibrary lib;
    lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
    lib.SetTextSize(report.FontSize);
    // Cut to whole points as the report does: three lines of 9.2 points move the table by 27, not
    // 27.6.
    const double shift = static_cast<int>(3 * lib.GetTextHeight());
    const Word* before = findWord(plainFirst, "Reference");
    const Word* after = findWord(headedFirst, "Reference");
    ASSERT_TRUE(before && after);
    EXPECT_NEAR(after->yMin - before->yMin, shift, 0.5);
    ASSERT_FALSE(plainSecond.empty());
    // The first table text of page 2 sits where it did without the header text.
    auto firstRow = [](const std::vector<Word>& words) {
        for (const Word& w : words)
            if (w.text.rfind("Row", 0) == 0) return w.yMin;
        return -1.0;
    };
    // Later pages start at the same height whether or not page 1 carried header text.
    EXPECT_NEAR(firstRow(headedSecond), firstRow(plainSecond), 0.5);
    EXPECT_NE(pdfText(headed, 1).find("Three"), std::string::npos);
}

TEST_F(GridReportPdf, ProgressWindowFromFiveHundredRows) {
    struct Case {
        int rows;
        bool shown;
    };
    // The two sides of the threshold: 499 rows must not ask for a progress object, 500 must ask
    // once.
    for (const Case c : {Case{499, false}, Case{500, true}}) {
        SCOPED_TRACE(c.rows);
        source.rows.clear();
        report.ColumnNames.RemoveAll();
        columns({"Date", "Reference", "Amount"}, {80, 300, 80});
        addRows(c.rows);
        int opened = 0;
        std::vector<int> positions;
        CString title, message;
        int upper = 0;
        render(false, [&](const CString& t, int lower, int u, const CString& m) {
            ++opened;
            title = t;
            message = m;
            upper = u;
            EXPECT_EQ(lower, 0);
            return std::make_unique<RecordingProgress>(&positions);
        });
        EXPECT_EQ(opened, c.shown ? 1 : 0);
        // The factory was not called for 499 rows, so title, message and positions hold nothing to
        // check.
        if (!c.shown) continue;
        EXPECT_EQ(title, "Printing PDF Document...");
        EXPECT_EQ(message, "Please wait while PDF document created.......");
        // The upper end counts the header row as well: 501 for 500 rows.
        EXPECT_EQ(upper, c.rows + 1);
        // Moved on once a page, ending at the last table row.
        ASSERT_GT(positions.size(), 1u);
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        EXPECT_EQ(positions.back(), c.rows + 1);
    }
}

TEST_F(GridReportPdf, DataTextThatLooksLikeMarkupIsPrintedAsItStands) {
    columns({"<Ref>", "Note"}, {150, 400});
    source.addRow({"A&B", "<b>not bold</b> & <br> x<y"});
    source.addRow({"two", "first line\nsecond line"});
    const std::string text = pdfText(render());

    EXPECT_NE(text.find("<Ref>"), std::string::npos);
    EXPECT_NE(text.find("A&B"), std::string::npos);
    EXPECT_NE(text.find("<b>not bold</b> & <br> x<y"), std::string::npos);
    // A line break of the data still breaks the line.
    EXPECT_EQ(text.find("first line second line"), std::string::npos);
    EXPECT_NE(text.find("second line"), std::string::npos);
    // A "<" of the data is doubled and followed by a tag that keeps the weight as it was, "</b>"
    // in plain text and "<b>" in a bold caption. A newline turns into "<br>".
    EXPECT_EQ(GridReportCellMarkup("a<b>\nc", false), "a<</b>b><br>c");
    EXPECT_EQ(GridReportCellMarkup("<x", true), "<<b>x");
    // "&nbsp;" alone is a blank; "&" elsewhere, and a cut entity, stay as typed.
    EXPECT_EQ(GridReportCellMarkup("1&nbsp;&nbsp;2 &amp; &nbsp &", false), "1  2 &amp; &nbsp &");
}

// The colour of the rendered page at a point (points from the top left).
QColor colourAt(const std::string& file, double x, double y) {
    // An unreadable file gives an invalid colour whose red part is 0, which matches none of the
    // values the test expects.
    QPdfDocument pdfDoc;
    if (pdfDoc.load(QString::fromStdString(file)) != QPdfDocument::Error::None) return {};
    const QSizeF size = pdfDoc.pagePointSize(0);
    // Four pixels to the point: the point (160, 52.5) is looked up at pixel (640, 210).
    const double scale = 4;
    const QImage page = pdfDoc.render(0, (size * scale).toSize());
    // Unpainted parts of a rendered page are transparent: look at it on white paper.
    QImage paper(page.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, page);
    return paper.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

TEST_F(GridReportPdf, HeaderRowIsShadedOnlyWithCaptionsAndCellsTakeTheirColour) {
    struct Case {
        std::vector<const char*> captions;
        int headerGrey;
    };
    // A single caption is enough to shade the header; with none the sample stays white. It is
    // taken at 160, inside the first column, which runs from 20 to 170.
    for (const Case& c : {Case{{"Date", ""}, 191}, Case{{"", ""}, 255}}) {
        SCOPED_TRACE(c.captions[0]);
        source.rows.clear();
        report.ColumnNames.RemoveAll();
        columns(c.captions, {150, 150});
        source.addRow({"Plain", "Shaded"});
        source.rows[0][1].background = 0x00C0C0C0;  // RGB(192, 192, 192)
        // The caption goes into the name, so the two cases write different files.
        path = folder.program(std::string("shade") + c.captions[0] + ".pdf");
        const std::string file = render();

        // Inside the header row (the table starts at 50), clear of its caption text.
        EXPECT_EQ(colourAt(file, 160, 52.5).red(), c.headerGrey);
        const auto words = pageWords(file, 1);
        const Word* plain = findWord(words, "Plain");
        const Word* shaded = findWord(words, "Shaded");
        ASSERT_TRUE(plain && shaded);
        const double middle = (shaded->yMin + shaded->yMax) / 2;
        // Eight points to the right of the word is still inside its 150-point cell but clear of
        // the letters, so the background is measured.
        EXPECT_EQ(colourAt(file, shaded->xMax + 8, middle).red(), 192);
        EXPECT_EQ(colourAt(file, plain->xMax + 8, middle).red(), 255);
    }
}

// Columns wider together than the page are narrowed in proportion, so the last one stays on
// it; columns that fit keep their widths. A4 landscape is 841.89 points wide, 20 a margin.
TEST_F(GridReportPdf, ColumnsWiderThanThePageAreNarrowedInProportion) {
    struct Case {
        std::vector<int> widths;
        double fit;
    };
    const double printable = 841.89 - 40;
    // The first set adds up to 1200 points where 801.89 are printable, so each width shrinks by
    // about 0.668: 200 becomes 133.6 and 400 becomes 267.3. The second adds up to 600 and stays as
    // it is.
    for (const Case& c : {Case{{200, 400, 600}, printable / 1200}, Case{{100, 200, 300}, 1.0}}) {
        SCOPED_TRACE(c.widths.back());
        source.rows.clear();
        report.ColumnNames.RemoveAll();
        columns({"First", "Second", "Third"}, c.widths);
        source.addRow({"AAA", "BBB", "CCC"});
        path = folder.program("wide" + std::to_string(c.widths.back()) + ".pdf");
        const auto words = pageWords(render(), 1);
        const Word* a = findWord(words, "AAA");
        const Word* b = findWord(words, "BBB");
        const Word* third = findWord(words, "CCC");
        ASSERT_TRUE(a && b && third);
        // The texts start at the same offset in each cell, so the distance between two
        // neighbouring words is the width of the left column.
        EXPECT_NEAR(b->xMin - a->xMin, c.widths[0] * c.fit, 1.0);
        EXPECT_NEAR(third->xMin - b->xMin, c.widths[1] * c.fit, 1.0);
        EXPECT_LT(third->xMin - a->xMin + c.widths[2] * c.fit, printable + 1.0) << "the table ends on the page";
    }
}

TEST_F(GridReportPdf, PrintingSendsEveryPageToTheReportPrinterAndBin) {
    gridtest::Folder spool;
    // The bins are listed out of number order, so taking a bin by its place in the list would not
    // pass for taking it by its number.
    print::PrinterInfo printer{"Reports", "file:/dev/null", {{"Lower", "lower", 2}, {"Upper", "upper", 1}}, {}};
    print::FilePrinterSystem printers(spool.native(), {printer}, "Reports");
    // Declared after the printer system it puts in place, so it is gone before that system is
    // destroyed.
    print::ScopedPrinterSystem scopedPrinters(printers);
    doc.SetPrinterName(PrinterTable::kReport, "Reports");
    doc.SetPrinterBinNumber(PrinterTable::kReport, "2");
    columns({"Date", "Reference", "Amount"}, {80, 300, 80});
    addRows(kThreePageRows);
    render(true);

    ASSERT_EQ(printers.jobs().size(), 1u);
    const auto& job = printers.jobs()[0];
    EXPECT_TRUE(job.ok);
    EXPECT_EQ(job.pages, 3);
    EXPECT_EQ(job.bin, 2);
    // The job is named after the PDF's path in program form, not the native one.
    EXPECT_EQ(job.title, path.str());
}

}  // namespace
