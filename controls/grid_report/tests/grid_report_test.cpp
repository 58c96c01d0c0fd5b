// The report object as producers fill it, without a window: columns from the caption and
// width arrays, rows and cells, the CSV of its rows, and filing its PDF in the documents tree.
#include "controls/grid_report/grid_report.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

#include "platform/pdf/pdf_file.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using gridtest::readFile;

// The count is passed separately from the two arrays so that a test can make them disagree.
void fillColumns(GridReport& report, std::vector<const char*> captions, std::vector<WORD> widths, int count) {
    for (const char* c : captions) report.ColumnNames.Add(c);
    for (WORD w : widths) report.ColumnWidths.Add(w);
    report.ColumnCount = count;
}

TEST(GridReportColumns, ComeFromTheArraysInOrder) {
    gridtest::ModelReport report;
    fillColumns(report, {"Date", "", "Amount"}, {80, 40, 120}, 3);
    report.AddColumns();
    CXTPReportColumns* columns = report.ReportColumns();
    ASSERT_EQ(columns->GetCount(), 3);
    const char* captions[] = {"Date", "", "Amount"};
    const int widths[] = {80, 40, 120};
    for (int i = 0; i < 3; ++i) {
        CXTPReportColumn* c = columns->GetAt(i);
        EXPECT_EQ(c->GetCaption(), captions[i]);
        EXPECT_EQ(c->GetWidth(), widths[i]);
        EXPECT_EQ(c->GetItemIndex(), i);
        EXPECT_TRUE(c->IsAutoSize() && c->IsSortable() && c->IsVisible());
        EXPECT_EQ(c->GetIconID(), XTP_REPORT_NOICON);
    }
}

// With a count of 3, one case lacks the third caption and the other the third width. Either way
// columns one and two are already in place when the exception comes, and they stay there.
TEST(GridReportColumns, ShortArraysThrowBeforeTheMissingColumn) {
    struct Case {
        std::vector<const char*> captions;
        std::vector<WORD> widths;
    };
    for (const Case& c : {Case{{"A", "B"}, {10, 20, 30}}, Case{{"A", "B", "C"}, {10, 20}}}) {
        gridtest::ModelReport report;
        fillColumns(report, c.captions, c.widths, 3);
        bool thrown = false;
        try {
            report.AddColumns();
        } catch (CInvalidArgException* e) {
            thrown = true;
            // MFC exceptions are caught by pointer, and the catcher has to release them through
            // Delete.
            e->Delete();
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(report.ReportColumns()->GetCount(), 2);
    }
}

TEST(GridReportRows, HoldOneEmptyTextCellPerColumn) {
    gridtest::ModelReport report;
    fillColumns(report, {"A", "B", "C"}, {10, 10, 10}, 3);
    report.AddColumns();
    // Both calls return 1, so the result is neither a row index nor a running count.
    EXPECT_EQ(report.AddRow(), 1);
    EXPECT_EQ(report.AddRow(), 1);
    ASSERT_EQ(report.ReportRecords()->GetCount(), 2);
    CXTPReportRecord* row = report.ReportRecords()->GetAt(1);
    ASSERT_EQ(row->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<CXTPReportRecordItemText*>(row->GetItem(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetValue(), "");
    }
    // A record made on its own, outside a report, gets four items from CreateItems, whatever
    // number of columns the report above has.
    CPrintGridReportRecord other;
    other.CreateItems();
    EXPECT_EQ(other.GetItemCount(), 4);
}

// SetCell counts columns from 1 while record items count from 0, so column 2 is item 1. Trailing
// white space is dropped and leading spaces stay. Alignment 1 is right and 2 is centre, while 3
// leaves the item at -1. Colour 0 leaves the default background. Columns 0 and 5 lie outside the
// three columns and must change nothing.
TEST(GridReportCells, SetTheLastRowOnly) {
    struct Case {
        int column;
        const char* text;
        int alignment;
        COLORREF colour;
        const char* stored;       // in column 2, or nullptr when nothing changes there
        int storedAlignment;
        COLORREF storedColour;
    };
    const Case cases[] = {
        {2, "  Total   ", 1, 0, "  Total", xtpColumnTextRight, XTP_REPORT_COLOR_DEFAULT},
        {2, "Mid\t\r\n", 2, RGB(192, 192, 192), "Mid", xtpColumnTextCenter, RGB(192, 192, 192)},
        {2, "Kept", 3, 0, "Kept", -1, XTP_REPORT_COLOR_DEFAULT},
        {5, "Nowhere", 1, RGB(1, 2, 3), nullptr, -1, XTP_REPORT_COLOR_DEFAULT},
        {0, "Nowhere", 1, 0, nullptr, -1, XTP_REPORT_COLOR_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gridtest::ModelReport report;
        fillColumns(report, {"A", "B", "C"}, {10, 10, 10}, 3);
        report.AddColumns();
        // With no row added yet this call has nothing to write to. It must do no harm, and its
        // text must not turn up in the rows added afterwards.
        report.SetCell(2, "no row yet");
        report.AddRow();
        report.SetCell(2, "first row");
        report.AddRow();
        report.SetCell(c.column, c.text, c.alignment, c.colour);

        EXPECT_EQ(dynamic_cast<CXTPReportRecordItemText*>(report.ReportRecords()->GetAt(0)->GetItem(1))->GetValue(),
                  "first row");
        CXTPReportRecord* last = report.ReportRecords()->GetAt(1);
        for (int i = 0; i < 3; ++i) {
            auto* item = dynamic_cast<CXTPReportRecordItemText*>(last->GetItem(i));
            // True for the one cell the case should have changed. The other cells of the last row
            // must still be empty, with default alignment and colour.
            const bool target = c.stored && i == 1;
            EXPECT_EQ(item->GetValue(), target ? c.stored : "") << i;
            EXPECT_EQ(item->GetAlignment(), target ? c.storedAlignment : -1) << i;
            EXPECT_EQ(item->GetBackgroundColor(), target ? c.storedColour : XTP_REPORT_COLOR_DEFAULT) << i;
        }
    }
}

// Each field is quoted and followed by a comma, the last one included, and lines end in CR LF. An
// inner quote is doubled, the comma in 1,234.00 stays inside its quotes, and a line break within a
// cell becomes " - " so that a row keeps to one line.
TEST(GridReportCsv, MatchesTheRows) {
    gridtest::Folder folder;
    gridtest::ModelReport report;
    fillColumns(report, {"Date", "Say \"hi\""}, {80, 80}, 2);
    report.AddColumns();
    const char* rows[][2] = {{"01/07/2024", "1,234.00"}, {"", "two\nlines"}, {"End Report", ""}};
    for (auto& row : rows) {
        report.AddRow();
        report.SetCell(1, row[0]);
        report.SetCell(2, row[1], 1);
    }
    EXPECT_EQ(report.ExportCsv(folder.program("report.csv")), 0);
    EXPECT_EQ(readFile(folder.native("report.csv")),
              "\"Date\",\"Say \"\"hi\"\"\",\r\n"
              "\"01/07/2024\",\"1,234.00\",\r\n"
              "\"\",\"two - lines\",\r\n"
              "\"End Report\",\"\",\r\n");
    // An empty path gives 1, against 0 for the export that succeeded.
    EXPECT_EQ(report.ExportCsv(""), 1);
}

// The rows the outputs read before they become records, beside the records they become.
class PendingReport : public gridtest::ModelReport {
public:
    // Takes the records straight from the model, because asking through ReportRecords would turn
    // the waiting rows into records and leave nothing pending to read.
    ReportGridSource Pending() { return ReportGridSource(ReportColumns(), model.records(), &m_rows); }
};

// What a source reports for one cell. The defaulted comparison lets whole tables be compared as
// vectors.
struct ReadCell {
    bool present;
    std::string text;
    int alignment;
    DWORD background;
    bool operator==(const ReadCell&) const = default;
};

// Flattens a source row by row. The inner loop runs one column past the last, so that a cell
// outside the row is read too. Each row therefore takes columns + 1 entries: with 3 columns, cell
// c of row r is at r * 4 + c.
std::vector<ReadCell> readCells(const ReportGridSource& source, int columns) {
    std::vector<ReadCell> out;
    for (int row = 0; row < source.RowCount(); ++row)
        for (int column = 0; column <= columns; ++column) {
            GridReportCell cell;
            const bool present = source.Cell(row, column, cell);
            out.push_back({present, cell.text.GetString(), cell.alignment, cell.background});
            if (column < source.ItemCount(row)) EXPECT_EQ(source.ItemText(row, column), cell.text);
        }
    return out;
}

// Rows asked for as records midway, cells set again (an alignment kept by a later setting
// without one, a colour by a later 0), columns outside the row, an empty row and a long
// text: the compact rows read as the records made of them read.
TEST(GridReportRows, ReadBeforeTheyAreRecordsAsTheRecordsRead) {
    gridtest::Folder folder;
    PendingReport report;
    fillColumns(report, {"A", "B", "C"}, {10, 10, 10}, 3);
    report.AddColumns();
    // Adds four rows, the fourth left without any cell. The first text grows with the row number,
    // from nothing but a space at row 0 to 42 letters at row 6, and its trailing space is there to
    // be trimmed. Column 2 is set twice to show that alignment 0 and colour 0 keep the earlier
    // right alignment and red.
    auto fill = [&](int from) {
        for (int r = from; r < from + 4; ++r) {
            report.AddRow();
            if (r % 4 == 3) continue;
            report.SetCell(1, CString('x', r * 7) + " ", r % 3, r % 2 ? RGB(192, 192, 192) : 0);
            report.SetCell(2, "two\nlines", 1, RGB(255, 0, 0));
            report.SetCell(2, "again", 0, 0);
            report.SetCell(3, r % 2 ? "=1+2" : "");
            report.SetCell(4, "nowhere", 1, RGB(1, 2, 3));
        }
    };
    fill(0);
    // Called for its effect: the first four rows become records, and the next fill then adds rows
    // that are still waiting. The source read below has to join the two kinds in order.
    report.ReportRecords();
    // Lands in row 3, the one fill left empty, because SetCell writes to the last row even when it
    // is already a record.
    report.SetCell(3, "on a record", 2);
    fill(4);
    // This read and the first export must come before ReportRecords is called again, since that
    // call converts the remaining rows and there would be no pending form left to compare.
    const std::vector<ReadCell> pending = readCells(report.Pending(), 3);
    EXPECT_EQ(report.ExportCsv(folder.program("pending.csv")), 0);
    ASSERT_EQ(report.ReportRecords()->GetCount(), 8);
    const std::vector<ReadCell> records = readCells(ReportGridSource(report.ReportColumns(), report.ReportRecords()), 3);
    EXPECT_EQ(pending, records);
    EXPECT_EQ(report.ExportCsv(folder.program("records.csv")), 0);
    EXPECT_EQ(readFile(folder.native("pending.csv")), readFile(folder.native("records.csv")));
    EXPECT_EQ(records[3 * 4 + 2].text, "on a record");
    // Index 17 is row 4, second cell: one of the rows converted late, holding the later text over
    // the earlier red.
    EXPECT_EQ(records[4 * 4 + 1].text, "again");
    EXPECT_EQ(records[4 * 4 + 1].background, RGB(255, 0, 0));

    // At this point there are eight records and one waiting row, so ClearRows has to empty both
    // stores.
    report.AddRow();
    report.ClearRows();
    EXPECT_EQ(report.Pending().RowCount(), 0);
    EXPECT_EQ(report.ReportRecords()->GetCount(), 0);
}

// Records read their cells from the stored rows until their items are made; made items
// hold the same texts and looks, belong to their record, and a change to one is what the
// outputs read from then on.
TEST(GridReportRows, RecordsReadTheSameBeforeAndAfterTheirItemsAreMade) {
    PendingReport report;
    fillColumns(report, {"A", "B", "C"}, {10, 10, 10}, 3);
    report.AddColumns();
    for (int r = 0; r < 6; ++r) {
        report.AddRow();
        report.SetCell(1, CString('a', r + 14));  // inside the item, then on the heap
        if (r % 2) report.SetCell(2, "right", 1, RGB(9, 8, 7));
        report.SetCell(3, r == 5 ? "last" : "", 2);
    }
    // Taken while the rows are still waiting, this is the reference for the later reads of the
    // same cells.
    const std::vector<ReadCell> pending = readCells(report.Pending(), 3);
    CXTPReportRecords* records = report.ReportRecords();
    ASSERT_EQ(records->GetCount(), 6);
    // The same source is kept for the rest of the test, so its later reads must pick up items made
    // and changed after it was built.
    const ReportGridSource source(report.ReportColumns(), records);
    EXPECT_EQ(readCells(source, 3), pending);
    EXPECT_EQ(source.ItemText(5, 2), "last");
    // A column past the end of the row reads as empty text.
    EXPECT_EQ(source.ItemText(5, 7), "");
    // Visits records 1, 3 and 5, the odd rows whose second cell was given right alignment and a
    // colour. The even records are not asked for items here, so the comparison after the loop
    // covers a mixture of both.
    for (int r = 0; r < 6; r += 2) {
        CXTPReportRecord* record = records->GetAt(r + 1);
        ASSERT_EQ(record->GetItemCount(), 3);
        for (int c = 0; c < 3; ++c) {
            CXTPReportRecordItem* item = record->GetItem(c);
            EXPECT_EQ(item->GetRecord(), record);
            EXPECT_EQ(item->GetIndex(), c);
            EXPECT_EQ(record->IndexOf(item), c);
        }
        EXPECT_EQ(record->GetItem(1)->GetAlignment(), xtpColumnTextRight);
        EXPECT_EQ(record->GetItem(1)->GetBackgroundColor(), RGB(9, 8, 7));
        EXPECT_EQ(record->GetItem(3), nullptr);
    }
    EXPECT_EQ(readCells(source, 3), pending);
    dynamic_cast<CXTPReportRecordItemText*>(records->GetAt(3)->GetItem(0))->SetValue("changed");
    report.SetCell(2, "set last", 0, RGB(1, 1, 1));  // the last row, a record whose items are not made
    std::vector<ReadCell> changed = readCells(source, 3);
    EXPECT_EQ(changed[3 * 4].text, "changed");
    EXPECT_EQ(changed[5 * 4 + 1].text, "set last");
    EXPECT_EQ(changed[5 * 4 + 1].background, RGB(1, 1, 1));
    // Puts the two edited entries back (indexes 12 and 21), so that comparing the whole table
    // proves no other cell moved.
    changed[3 * 4] = pending[3 * 4];
    changed[5 * 4 + 1] = pending[5 * 4 + 1];
    EXPECT_EQ(changed, pending);
}

// A report with one row, ready to be filed, under a clock held at 09:30:05 so that stamped names
// can be written out in the tests. The columns must exist before the row is added, and the row
// before its cells are set.
class GridReportFiling : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setLocal(2024, 7, 1, 9, 30, 5);
        doc.m_scratchFolder = folder.program();
        doc.m_networkDatabaseDrive = folder.program();
        doc.m_databaseFolder = "Data";
        doc.SetFirmName("Acme Conveyancing");
        fillColumns(report, {"Fee", "Amount"}, {200, 80}, 2);
        report.Title = "Fees Report";
        report.AddColumns();
        report.AddRow();
        report.SetCell(1, "Search fee");
        report.SetCell(2, "35.00", 1);
    }

    gridtest::Folder folder;
    win::FakeClock clock;
    // Declared after the clock it refers to: members are built in order and destroyed in reverse,
    // so the clock outlives its use here.
    win::ScopedClock scopedClock{clock};
    CSettlementDoc doc;
    gridtest::ServiceRecorder services;
    gridtest::ModelReport report;
};

TEST_F(GridReportFiling, FilesTheRenderedPdfUnderTheYearFolderAndOpensTheCopy) {
    struct Case {
        bool trust;
        const char* folder;
    };
    for (const Case& c : {Case{false, "Data\\Documents\\Settlement\\Reports\\2024\\"},
                          Case{true, "Data\\Documents\\Trust\\Reports\\2024\\"}}) {
        SCOPED_TRACE(c.folder);
        // Both cases share one recorder, so the calls of the first must be dropped before those of
        // the second are counted.
        services.calls.clear();
        const CString output = folder.program("FeesReport_20240701093004.pdf");
        report.FileTo({output, CString(), c.trust, services.viewer()});
        // An older file already sits at the output path when saving starts. The copy must hold the
        // freshly rendered report, which the title found in its text below confirms.
        std::ofstream(folder.native("FeesReport_20240701093004.pdf")) << "an older file of that name";
        report.SaveToDocuments();

        const CString target = folder.program(std::string(c.folder) + "20240701093005-FeesReport_20240701093004.pdf");
        const std::string copy = win::toNativePath(target.str());
        ASSERT_TRUE(std::filesystem::exists(copy));
        EXPECT_EQ(readFile(copy), readFile(folder.native("FeesReport_20240701093004.pdf")));
        EXPECT_NE(pdftest::pdfText(copy).find("Acme Conveyancing - Fees Report"), std::string::npos);
        // The order matters: the optimiser is given the rendered file at its output path, and the
        // viewer then opens the filed copy, marked as protected, not the original.
        ASSERT_EQ(services.calls.size(), 2u);
        EXPECT_EQ(services.calls[0].service, "optimise");
        EXPECT_EQ(services.calls[0].path, output.str());
        EXPECT_EQ(services.calls[1].service, "viewer");
        EXPECT_EQ(services.calls[1].path, target.str());
        EXPECT_TRUE(services.calls[1].protectedDocument);
    }
}

TEST_F(GridReportFiling, WithoutAPathTheStampedScratchNameIsFiled) {
    // An empty filing leaves the name to the report, which builds it from the clock. Filing puts
    // its own stamp in front, so the same time appears twice in the copy's name.
    report.FileTo({});
    report.SaveToDocuments();
    EXPECT_EQ(report.PdfPath(), folder.program("NorvaPlus_20240701093005.pdf"));
    EXPECT_TRUE(std::filesystem::exists(
        folder.native("Data/Documents/Settlement/Reports/2024/20240701093005-NorvaPlus_20240701093005.pdf")));
}

// A bookmark belongs to the filing it came with: the report filed again to another path
// without one carries no earlier report's bookmark.
TEST_F(GridReportFiling, ABookmarkGoesOnlyIntoThePdfItWasFiledWith) {
    doc.SetEncryptKey("s3cret");
    report.FileTo({folder.program("tb.pdf"), "Trial Balance"});
    ASSERT_TRUE(report.PrintToPdf(false));
    // Filing again replaces the earlier settings as a whole, so the title left out here becomes
    // empty instead of lingering from the first call.
    report.FileTo({folder.program("fees.pdf")});
    EXPECT_EQ(report.Filing().outlineTitle, "");
    ASSERT_TRUE(report.PrintToPdf(false));
    // Each file is paired with the number of bookmarks it should hold, and both are opened with
    // the key set on the document above.
    for (const auto& [name, outlines] : {std::pair{"tb.pdf", 1u}, std::pair{"fees.pdf", 0u}}) {
        pdf::PdfFile read;
        ASSERT_TRUE(read.Open(folder.native(name).c_str(), "s3cret")) << name;
        const auto found = read.GetOutlines();
        ASSERT_EQ(found.size(), outlines) << name;
        if (outlines) EXPECT_EQ(found[0].title, "Trial Balance");
    }
}

TEST_F(GridReportFiling, CellsReachThePdfWithTheirAlignment) {
    report.FileTo({folder.program("fees.pdf")});
    ASSERT_TRUE(report.PrintToPdf(false));
    const std::string file = GridReportNativePath(report.PdfPath());
    const std::string text = pdftest::pdfText(file);
    EXPECT_NE(text.find("Search fee"), std::string::npos);
    // "35.00" against the right edge of its 80-point column (table at 20, first column 200).
    const std::string boxes = pdftest::run("pdftotext -bbox '" + file + "' -");
    const size_t at = boxes.find(">35.00<");
    ASSERT_NE(at, std::string::npos);
    // Searching back from the word finds the nearest xMax, which is its own. Skipping the 6
    // characters of the attribute name, equals sign and quote leaves atof at the number, and it
    // stops at the closing quote.
    const size_t xMax = boxes.rfind("xMax=\"", at);
    const double right = std::atof(boxes.c_str() + xMax + 6);
    // The column ends at 20 + 200 + 80 = 300, so the text must end between 292 and 300: close to
    // the edge but inside it. Left-aligned text would start near 220 and end well short of that.
    EXPECT_GT(right, 20 + 200 + 80 - 8);
    EXPECT_LT(right, 20 + 200 + 80);
}

}  // namespace
