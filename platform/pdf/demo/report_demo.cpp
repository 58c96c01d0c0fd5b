// Writes a sample table report the way the grid report lays one out: a title line and rule
// on every page, header text on page 1, a shaded header row with bold captions, rows
// paginated by the library, "Printed: ..." and "Page n of N" in the foot, and a bookmark.
// Usage: pdf_demo [--screenshot] OUTPUT.pdf [ROWS]; "--screenshot FILE" names the output as
// the other demos name theirs.
#include "platform/pdf/pdf_library.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Builds a paginated table report with the PDF library and saves it, returning 2 for bad arguments
// and 1 when the file cannot be written. The table is filled completely first, then drawn page by
// page, each page resuming after the last row the library managed to fit. Titles and rules are
// added as each page is made, but page numbers need the total and so come in a second pass over
// the finished pages.
int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> positional;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Accepted only while no output is set and a name follows. Otherwise it falls through to
        // the next test and, starting with '-', counts as a usage error.
        if (arg == "--screenshot" && i + 1 < argc && output.empty()) output = argv[++i];
        else if (arg.size() > 1 && arg[0] == '-') usage = true;
        else positional.push_back(arg);
    }
    if (output.empty() && !positional.empty()) {
        output = positional.front();
        positional.erase(positional.begin());
    }
    int dataRows = 70;
    if (positional.size() == 1) {
        char* end = nullptr;
        const long rows = std::strtol(positional[0].c_str(), &end, 10);
        // Characters left after the number make it invalid, so "12x" is refused.
        if (*end || rows < 0 || rows > 100000) usage = true;
        else dataRows = static_cast<int>(rows);
    }
    if (usage || output.empty() || positional.size() > 1) {
        std::fprintf(stderr, "usage: %s [--screenshot] OUTPUT.pdf [ROWS]\n", argv[0]);
        return 2;
    }
    pdf::PdfLibrary lib;
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
    const double fontSize = 10;
    lib.SetTextSize(fontSize);
    lib.SetPageSize("A4 Landscape");

    const char* header = "Trust account: General\nPeriod: 1 July 2024 to 30 June 2025\nAll amounts in AUD";
    lib.DrawMultiLineText(20, 50, "\n", header);
    // The header text has three lines, so the table starts three text heights below it, cut to a
    // whole number.
    const double top = 50 + static_cast<int>(3 * lib.GetTextHeight());

    const char* captions[] = {"Date", "Reference", "Description", "Debit", "Credit"};
    const double widths[] = {80, 90, 400, 90, 90};
    // One row more than the data, for the captions in row 1.
    const int cols = 5, rows = dataRows + 1;
    int t = lib.CreateTable(rows, cols);
    lib.SetTableCellTextSize(t, 1, 1, rows, cols, fontSize - 1);
    lib.SetTableBorderColor(t, 0, 0.5, 0.5, 0.5);
    lib.SetTableBorderWidth(t, 0, 0);
    lib.SetTableCellBorderColor(t, 1, 1, rows, cols, 0, 0.5, 0.5, 0.5);
    lib.SetTableCellBorderWidth(t, 1, 1, rows, cols, 0, 0);
    lib.SetTableCellBackgroundColor(t, 1, 1, 1, cols, 0.75, 0.75, 0.75);
    for (int j = 1; j <= cols; ++j) {
        lib.SetTableColumnWidth(t, j, j, widths[j - 1]);
        lib.SetTableCellContent(t, 1, j, ("<b>" + std::string(captions[j - 1]) + "</b>").c_str());
        lib.SetTableCellAlignment(t, 1, j, 1, j, j >= 4 ? pdf::kAlignRight : pdf::kAlignLeft);
    }
    for (int i = 2; i <= rows; ++i) {
        int n = i - 1;
        char date[16], ref[16], desc[96], amount[32];
        // Days run from 1 to 28 and months from 7 to 12, so every date exists. Row n = 30 gives
        // 03/07/2024.
        std::snprintf(date, sizeof date, "%02d/%02d/2024", 1 + n % 28, 7 + n % 6);
        // Every seventh reference opens a bold tag, as in "<b>R01007", which is closed when the
        // cell is filled.
        std::snprintf(ref, sizeof ref, "%s%05d", n % 7 == 0 ? "<b>R" : "C", 1000 + n);
        // Every tenth description has a line break and bare "&" and "<" characters, to try a
        // taller row and text that is not markup.
        std::snprintf(desc, sizeof desc, "Settlement %d/%04d%s", 24, n,
                      n % 10 == 0 ? "<br>Adjustment & rates < 1 year" : "");
        std::snprintf(amount, sizeof amount, "%d.%02d", 100 + n * 37, n % 100);
        lib.SetTableCellContent(t, i, 1, date);
        // The joined string is a temporary that lives until the call ends, so its pointer must not
        // be kept beyond this statement.
        lib.SetTableCellContent(t, i, 2, n % 7 == 0 ? (std::string(ref) + "</b>").c_str() : ref);
        lib.SetTableCellContent(t, i, 3, desc);
        // Odd rows put the amount under Debit and even ones under Credit, leaving the other cell
        // without content.
        lib.SetTableCellContent(t, i, n % 2 ? 4 : 5, amount);
        lib.SetTableCellAlignment(t, i, 4, i, 5, pdf::kAlignRight);
        if (n % 5 == 0) lib.SetTableCellBackgroundColor(t, i, 3, i, 3, 1.0, 0.95, 0.8);
    }

    // Draws what surrounds the table on the current page. It changes the text size and puts the
    // old one back at the end, while the alignment is left at left.
    auto furniture = [&](bool bookmark) {
        double saved = lib.GetTextSize();
        double w = lib.PageWidth(), h = lib.PageHeight();
        lib.SetTextSize(10);
        lib.SetTextAlign(pdf::kAlignLeft);
        lib.DrawTextBox(20, 20, w - 40, 20, "Acme Conveyancing - Trust Ledger", pdf::kBoxTop);
        lib.SetLineColor(0, 0, 0);
        lib.SetLineWidth(0.5);
        lib.DrawLine(20, 35, w - 20, 35);
        lib.SetTextAlign(pdf::kAlignRight);
        // Asked for on the first page only, so the document gets one bookmark.
        if (bookmark) lib.NewOutline(0, "Trust Ledger", 1, h);
        lib.DrawTextBox(20, 20, w - 40, 20, "Norva Plus", pdf::kBoxTop);
        lib.SetTextAlign(pdf::kAlignLeft);
        lib.DrawTextBox(20, h - 40, 220, 20, "Printed: Mon, 01 Jul 2024 09:30:05", pdf::kBoxTop);
        lib.DrawLine(20, h - 40, w - 20, h - 40);
        lib.SetTextSize(saved);
    };

    // Leaves 50 units free at the foot for the printed date and page number. Later pages start at
    // 50, hence the 100 taken off there.
    lib.DrawTableRows(t, 20, top, lib.PageHeight() - top - 50, 1, rows);
    int last = lib.GetTableLastDrawnRow(t);
    furniture(true);
    while (last < rows) {
        lib.NewPage();
        // Set again for each new page, since the positions below are measured from the top.
        lib.SetOrigin(pdf::kOriginTopLeft);
        // Resumes at the row after the last one drawn; the caption row is not repeated.
        lib.DrawTableRows(t, 20, 50, lib.PageHeight() - 100, last + 1, rows);
        last = lib.GetTableLastDrawnRow(t);
        furniture(false);
    }
    // The total is known only now that all rows are placed, so each page is selected again to
    // receive its "Page n of N".
    int pages = lib.PageCount();
    for (int n = 1; n <= pages; ++n) {
        lib.SelectPage(n);
        lib.SetTextAlign(pdf::kAlignRight);
        lib.SetTextSize(10);
        std::string foot = "Page " + std::to_string(n) + " of " + std::to_string(pages);
        lib.DrawTextBox(20, lib.PageHeight() - 40, lib.PageWidth() - 40, 20, foot.c_str(), pdf::kBoxTop);
    }
    lib.CompressFonts(1);
    lib.CompressContent();
    if (!lib.SaveToFile(output.c_str())) {
        std::fprintf(stderr, "could not write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s: %d pages\n", output.c_str(), pages);
    return 0;
}
