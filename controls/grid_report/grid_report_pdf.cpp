// The grid report's PDF: layout, pagination, page furniture and printing. See
// grid_report_pdf.h. Coordinates are PDF points from the top left corner, y downwards.
#include "controls/grid_report/grid_report_pdf.h"

#include "controls/grid_report/grid_report_services.h"
#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "core/user_message.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_library.h"
#include "platform/print/print_system.h"
#include "platform/win/codepage.h"
#include "platform/win/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr double kMargin = 20;
constexpr double kFurnitureTextSize = 10;

void drawFurniture(pdf::PdfLibrary& lib, const GridReportSettings& report, const CString& titleLine,
                   const CString& productName, const CString& printed, const CString& outline) {
    const double saved = lib.GetTextSize();
    const double width = lib.PageWidth();
    const double height = lib.PageHeight();
    lib.SetTextSize(kFurnitureTextSize);
    if (!report.NoTitleLine) {
        lib.SetTextAlign(pdf::kAlignLeft);
        lib.DrawTextBox(kMargin, 20, width - 2 * kMargin, 20, titleLine, pdf::kBoxTop);
        lib.DrawLine(kMargin, 35, width - kMargin, 35);
    }
    lib.SetTextAlign(pdf::kAlignRight);
    if (!outline.IsEmpty()) {
        int id = lib.NewOutline(0, outline, 1, height);
        lib.SetOutlineColor(id, 0, 0, 0);
    }
    if (!productName.IsEmpty())
        lib.DrawTextBox(kMargin, 20, width - 2 * kMargin, 20, productName, pdf::kBoxTop);
    lib.SetTextAlign(pdf::kAlignLeft);
    CString line;
    line.Format("Printed: %s", (LPCTSTR)printed);
    lib.DrawTextBox(kMargin, height - 40, 220, 20, line, pdf::kBoxTop);
    lib.DrawLine(kMargin, height - 40, width - kMargin, height - 40);
    lib.SetTextAlign(pdf::kAlignLeft);
    lib.SetTextSize(saved);
}

}  // namespace

std::string GridReportNativePath(const CString& programPath) {
    // The PDF layer takes native names in the program's code page.
    return win::utf8ToCp1252(win::toNativePath(programPath.str()));
}

CString EnsureReportPdfPath(const CString& given, const CString& scratchFolder, const CTime& now) {
    if (!given.IsEmpty()) return given;
    CString path;
    path.Format("%s\\NorvaPlus_%s.pdf", (LPCTSTR)scratchFolder, (LPCTSTR)now.Format("%Y%m%d%H%M%S"));
    return CollapseBackslashes(path);
}

CString GridReportTitleLine(const CString& firmName, CString& title) {
    CString line;
    // An empty firm name counts as found, so the title only loses its leading blanks/dashes.
    if (!firmName.IsEmpty() && title.Find(firmName) < 0) {
        line.Format("%s - %s", (LPCTSTR)firmName, (LPCTSTR)title);
        return line;
    }
    if (!firmName.IsEmpty()) title.Replace(firmName, "");
    title.TrimLeft(" -");
    if (!firmName.IsEmpty() && !title.IsEmpty())
        line.Format("%s - %s", (LPCTSTR)firmName, (LPCTSTR)title);
    else if (!title.IsEmpty())
        line = title;
    else
        line = firmName;
    return line;
}

CString GridReportCellMarkup(const CString& text, bool bold) {
    // The table markup knows only <b>, </b> and <br> and has no character entities, so a "<"
    // of the data is followed by a tag that changes nothing: the data's "<" can then start
    // no tag, and what follows it is read as text.
    const char* neutral = bold ? "<b>" : "</b>";
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()) + 8);
    const std::string& in = text.str();
    static constexpr std::string_view kBlank = "&nbsp;";
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\n') {
            out += "<br>";
        } else if (c == '&' && std::string_view(in).substr(i, kBlank.size()) == kBlank) {
            // The one entity reports write to space out a line; every other "&" is text.
            out += ' ';
            i += kBlank.size() - 1;
        } else if (c == '<') {
            out += '<';
            out += neutral;
        } else {
            out += c;
        }
    }
    return CString(std::move(out));
}

bool PrintGridReportPdf(CSettlementDoc& doc, GridReportSettings& report, const GridReportSource& source,
                        const CString& outputPath, const CString& outline, bool print,
                        const GridReportProgressFactory& progress) {
    if (!report.HeaderText.IsEmpty()) report.HeaderText.Replace("\t", "   ");

    const CString titleLine = GridReportTitleLine(doc.GetFirmName(), report.Title);
    const CString productName = report.NoTitleLine ? CString() : CString("Norva Plus");
    const CString printed = CTime::GetCurrentTime().Format("%a, %d %b %Y %H:%M:%S");

    pdf::PdfLibrary lib;
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
    lib.SetTextSize(report.FontSize);
    lib.SetPageSize(report.Orientation == 1 ? "A4 Portrait" : "A4 Landscape");

    double top = 50;
    if (!report.HeaderText.IsEmpty()) {
        lib.DrawMultiLineText(kMargin, 50, "\n", report.HeaderText);
        int lines = 1;
        for (char c : report.HeaderText.str())
            if (c == '\n') ++lines;
        top = 50 + static_cast<int>(lines * lib.GetTextHeight());
    }

    const int columns = source.ColumnCount();
    const int rows = source.RowCount() + 1;  // the captions' row, then the source's rows
    std::unique_ptr<GridReportProgress> bar;
    if (rows > kGridReportProgressRows && progress)
        bar = progress("Printing PDF Document...", 0, rows, "Please wait while PDF document created.......");

    auto caption = [&](int column) {
        return column < report.ColumnNames.GetSize() ? report.ColumnNames[column] : CString();
    };
    bool anyCaption = false;
    for (int j = 0; j < columns; ++j)
        if (!caption(j).IsEmpty()) anyCaption = true;

    // Columns wider together than the page are narrowed in proportion, so none falls off it.
    double totalWidth = 0;
    for (int j = 0; j < columns; ++j) totalWidth += source.ColumnWidth(j);
    const double printable = lib.PageWidth() - 2 * kMargin;
    const double fit = totalWidth > printable && totalWidth > 0 ? printable / totalWidth : 1.0;

    // The rows go to the PDF in tables of kGridReportPdfTableRows, each deleted once its pages
    // are drawn, so a long report never holds a cell of every row. A page starts the next
    // table when the current one has fewer rows left than the page could hold (no row is lower
    // than one line of the cells' text); the library then picks the rows that fit from the
    // same rows as one table of every row gave it, so pages break alike.
    const double cellSize = report.FontSize - 1 > 0 ? double(report.FontSize - 1) : lib.GetTextSize();
    const double lowestRow = lib.GetTableRowHeight(cellSize);
    int table = 0, tableFirst = 0, tableRows = 0;  // the table drawn from: rows tableFirst.. of the report
    GridReportCell cell;
    auto fill = [&](int first, int count) {
        table = lib.CreateTable(count, columns);
        tableFirst = first;
        tableRows = table ? count : 0;
        if (table == 0) return;
        lib.SetTableCellTextSize(table, 1, 1, count, columns, report.FontSize - 1);
        lib.SetTableBorderColor(table, 0, 0.5, 0.5, 0.5);
        lib.SetTableBorderWidth(table, 0, 0);
        lib.SetTableCellBorderColor(table, 1, 1, count, columns, 0, 0.5, 0.5, 0.5);
        lib.SetTableCellBorderWidth(table, 1, 1, count, columns, 0, 0);
        const bool captions = first == 1;
        if (captions && anyCaption) lib.SetTableCellBackgroundColor(table, 1, 1, 1, columns, 0.75, 0.75, 0.75);
        for (int j = 1; j <= columns; ++j) {
            lib.SetTableColumnWidth(table, j, j, source.ColumnWidth(j - 1) * fit);
            if (!captions) continue;
            if (anyCaption) {
                lib.SetTableCellContent(table, 1, j, "<b>" + GridReportCellMarkup(caption(j - 1), true) + "</b>");
                lib.SetTableCellAlignment(table, 1, j, 1, j, source.HeaderAlignment(j - 1));
            } else {
                lib.SetTableCellBackgroundColor(table, 1, j, 1, j, 1, 1, 1);
            }
        }
        for (int i = std::max(first, 2); i < first + count; ++i) {
            const int at = i - first + 1;
            for (int j = 1; j <= columns; ++j) {
                // Field by field, so the text keeps its buffer from cell to cell.
                cell.text.Empty();
                cell.alignment = GridReportCell().alignment;
                cell.background = kGridReportNoColour;
                if (!source.Cell(i - 2, j - 1, cell)) continue;
                // A new table's cells are empty and on the left already. Most cells have no
                // line break, "<" or "&", and their markup is the text itself.
                if (cell.text.FindOneOf("\n<&") >= 0)
                    lib.SetTableCellContent(table, at, j, GridReportCellMarkup(cell.text, false));
                else if (!cell.text.IsEmpty())
                    lib.SetTableCellContent(table, at, j, cell.text);
                if (cell.alignment != pdf::kAlignLeft) lib.SetTableCellAlignment(table, at, j, at, j, cell.alignment);
                if (cell.background != kGridReportNoColour) {
                    const DWORD c = cell.background;
                    lib.SetTableCellBackgroundColor(table, at, j, at, j, (c & 0xFF) / 255.0,
                                                    ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
                }
            }
        }
    };
    // Draws rows first.. of the report in the area; the last row drawn.
    auto drawPage = [&](double areaTop, double areaHeight, int first) {
        const int room = std::max(1, int(std::floor((areaHeight + 0.01) / lowestRow)) + 1);
        const int wanted = std::min(room, rows - first + 1);
        if (table == 0 || first + wanted > tableFirst + tableRows) {
            if (table) lib.DeleteTable(table);
            fill(first, std::min(std::max(kGridReportPdfTableRows, wanted), rows - first + 1));
            if (table == 0) return 0;
        }
        lib.DrawTableRows(table, kMargin, areaTop, areaHeight, first - tableFirst + 1, tableRows);
        return tableFirst - 1 + lib.GetTableLastDrawnRow(table);
    };

    int last = drawPage(top, lib.PageHeight() - top - 50, 1);
    if (bar) bar->SetPos(last);
    drawFurniture(lib, report, titleLine, productName, printed, outline);

    while (last < rows) {
        if (bar && bar->Cancelled()) return false;
        lib.NewPage();
        lib.SetOrigin(pdf::kOriginTopLeft);
        const int now = drawPage(50, lib.PageHeight() - 100, last + 1);
        if (now <= last) break;  // the library always moves on; never loop on a refusal
        last = now;
        if (bar) bar->SetPos(last);
        drawFurniture(lib, report, titleLine, productName, printed, CString());
    }
    if (table) lib.DeleteTable(table);

    const int pages = lib.PageCount();
    for (int n = 1; n <= pages; ++n) {
        lib.SelectPage(n);
        lib.SetTextAlign(pdf::kAlignRight);
        lib.SetTextSize(kFurnitureTextSize);
        CString foot;
        foot.Format("Page %d of %d", n, pages);
        lib.DrawTextBox(kMargin, lib.PageHeight() - 40, lib.PageWidth() - 2 * kMargin, 20, foot,
                        pdf::kBoxTop);
    }

    if (bar && bar->Cancelled()) return false;
    lib.CompressFonts(1);
    lib.CompressContent();
    // The optimiser's protection (the key as user password, the owner password the same,
    // every permission), written in the same pass when the installed services say so.
    const bool protect = GetGridReportServices().ProtectWhileWriting;
    if (protect) lib.Encrypt("", doc.GetEncryptKey(), 2, pdf::kPermitAll);
    const std::string nativeOutput = GridReportNativePath(outputPath);
    if (!lib.SaveToFile(nativeOutput.c_str())) return false;

    if (print) {
        const std::string printer = lib.NewCustomPrinter(doc.GetPrinterName(PrinterTable::kReport));
        lib.SetupCustomPrinter(printer.c_str(), pdf::kPrinterBin,
                               std::atoi(doc.GetPrinterBinNumber(PrinterTable::kReport)));
        const int options = lib.PrintOptions(1, 1, outputPath);
        // While the print system is asked what became of the job, a progress window says so
        // and its Cancel stops the wait (the job stays with the printer).
        std::unique_ptr<GridReportProgress> waitBar;
        print::ScopedJobWaitProgress waiting([&](const std::string& printerName, const std::string& status) {
            if (!bar && !waitBar && progress)
                waitBar = progress("Printing...", 0, 1,
                                   CString(("Waiting for the printer " + printerName + " (" + status + ")...").c_str()));
            GridReportProgress* shown = bar ? bar.get() : waitBar.get();
            return !(shown && shown->Cancelled());
        });
        // Every page of the report, however long it is. One that did not print says so (which
        // printer, and what the print system says): the caller shows the PDF.
        if (!lib.PrintDocument(printer.c_str(), 1, lib.PageCount(), options))
            ShowMessageBox(print::NotPrintedMessage(outputPath.str()).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    bar.reset();

    if (!protect) GridReportOptimisePdf(doc, outputPath);
    return true;
}
