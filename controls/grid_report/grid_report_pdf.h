// The PDF of a grid report: the title line and product name on every page, the header text
// on the first, the table of captions and rows paginated by the PDF library, "Printed:" and
// "Page n of N" in the foot, an optional bookmark, and printing on the report printer.
// It reads the report through GridReportSource, so it needs no grid window.
#pragma once

#include "platform/mfc/afx.h"

#include <functional>
#include <memory>

class CSettlementDoc;

// "No background of its own" (the grid's default colour value, all bits set).
inline constexpr DWORD kGridReportNoColour = 0xFFFFFFFFu;

// The report's settings, as producers set them before asking for an output.
struct GridReportSettings {
    CStringArray ColumnNames;  // one caption per column
    CWordArray ColumnWidths;   // one width per column
    int ColumnCount = 0;
    CString Title;       // dialog caption and title line; a rendering removes the firm name
    CString HeaderText;  // first page only, lines split at "\n"; a rendering turns tabs into blanks
    int FontSize = 8;
    int Orientation = 2;  // 1 A4 portrait, anything else A4 landscape
    int NoTitleLine = 0;
    // Letterhead paper's room and the header's presence, handed over by a statement printer;
    // the rendering leaves both alone.
    double TopMargin = 1.0;
    int HeaderFlag = 1;
};

struct GridReportCell {
    CString text;
    int alignment = 0;  // pdf::kAlignLeft, kAlignCentre or kAlignRight
    DWORD background = kGridReportNoColour;  // an RGB value (0x00BBGGRR)
};

// The grid's columns and rows as the PDF reads them; rows and columns 0-based.
class GridReportSource {
public:
    virtual ~GridReportSource() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual int ColumnWidth(int column) const = 0;
    // pdf::kAlignLeft, kAlignCentre or kAlignRight.
    virtual int HeaderAlignment(int column) const = 0;
    // False when the row has no item for that column.
    virtual bool Cell(int row, int column, GridReportCell& cell) const = 0;
};

// The progress window of a long rendering; it goes when the object is destroyed.
class GridReportProgress {
public:
    virtual ~GridReportProgress() = default;
    virtual void SetPos(int position) = 0;
    // Asked between pages: true when the user asked to stop (Cancel).
    virtual bool Cancelled() { return false; }
};
// Opens a modal progress window; nullptr when none can be shown.
using GridReportProgressFactory = std::function<std::unique_ptr<GridReportProgress>(
    const CString& title, int lower, int upper, const CString& message)>;

// More table rows than this (the header row included) show a progress window.
inline constexpr int kGridReportProgressRows = 500;
// The rows a PDF table holds at a time; the pages after its last are drawn from the next.
inline constexpr int kGridReportPdfTableRows = 8192;

// `given` when it is not empty; otherwise "NorvaPlus_<yyyymmddhhmmss>.pdf" of `now` in the
// scratch folder, backslash runs collapsed. Creates nothing.
CString EnsureReportPdfPath(const CString& given, const CString& scratchFolder, const CTime& now);

// The title line for a firm name; `title` loses the firm name (and the blanks and dashes
// that then lead it) when it holds it.
CString GridReportTitleLine(const CString& firmName, CString& title);

// Cell text for the table markup: line breaks become "<br>", each "&nbsp;" one blank (any
// other "&" stays text), and tag-like text of the data is kept from reading as markup. `bold` is the weight the cell's own markup has there.
CString GridReportCellMarkup(const CString& text, bool bold);

// Renders the report to `outputPath` with `outline` as its bookmark (none when empty),
// protected with the installation's PDF password in the same pass when the services say so
// (else handed to the optimiser after printing), and prints it on the report printer when
// asked (every page). False when no PDF was written: it could not be, or the user cancelled
// the progress window, when the path is left as it was.
bool PrintGridReportPdf(CSettlementDoc& doc, GridReportSettings& report, const GridReportSource& source,
                        const CString& outputPath, const CString& outline, bool print,
                        const GridReportProgressFactory& progress);

// The native file name the PDF layer opens for a program path.
std::string GridReportNativePath(const CString& programPath);
