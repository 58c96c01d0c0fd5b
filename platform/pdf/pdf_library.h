// The PDF library object that report and form code draws with: pages, fonts, text, lines,
// tables, outlines, barcodes, protection, saving and printing. Drawing writes the pages' PDF
// content directly; a document loaded from a file keeps its pages and gets what is drawn on
// them laid over them (through qpdf), which is how forms are filled in.
//
// Calls keep the names report code uses. Text is Windows-1252. Integer results follow the
// library convention: 1 (or an id > 0) for success, 0 for failure; LastErrorCode() tells why.
#pragma once

#include <memory>
#include <string>

namespace pdf {

// SetTextAlign / SetTableCellAlignment values.
enum : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };
// SetOrigin values: where (0, 0) is and which way y grows.
enum : int { kOriginBottomLeft = 0, kOriginTopLeft = 1, kOriginTopRight = 2, kOriginBottomRight = 3 };
// DrawTextBox options: vertical placement of the text in its box.
enum : int { kBoxMiddle = 0, kBoxTop = 1, kBoxBottom = 2 };
// DrawBarcode / GetBarcodeWidth types.
enum : int { kBarcodeCode39 = 1, kBarcodeEan13 = 2, kBarcodeCode128 = 3, kBarcodePostNet = 4,
             kBarcodeInterleaved2of5 = 5 };
// SetupCustomPrinter settings.
enum : int { kPrinterOrientation = 4, kPrinterCopies = 6, kPrinterBin = 9 };

// LastErrorCode values.
enum : int { kErrNone = 0, kErrArgument = 1, kErrFile = 2, kErrPassword = 3, kErrPrinter = 4 };

class PdfLibrary {
public:
    // A new document of one blank "A4 Portrait" page, origin at the bottom left, text size 12.
    PdfLibrary();
    ~PdfLibrary();
    PdfLibrary(const PdfLibrary&) = delete;
    PdfLibrary& operator=(const PdfLibrary&) = delete;

    // ---- document and pages ----
    // Replaces the document with the file's pages (password may be empty or null). Drawing on
    // them draws over the existing content. Fails (0) on an unreadable file or wrong password.
    int LoadFromFile(const char* path, const char* password);
    // Writes the document; the file is replaced only when the whole write succeeded.
    int SaveToFile(const char* path);
    // Appends a page of the current page size after the last page and selects it.
    int NewPage();
    int PageCount() const;
    // 1-based; 0 when out of range (the selection stays).
    int SelectPage(int page);
    int SelectedPage() const { return m_page + 1; }
    // "A4 Portrait", "A4 Landscape", also A3, A5, Letter, Legal; for the selected page and
    // every page added after. Unknown names fail.
    int SetPageSize(const char* name);
    double PageWidth() const;
    double PageHeight() const;
    int SetOrigin(int origin);

    // ---- fonts and text ----
    // A TrueType family by name; Arial, Times New Roman and Courier New map to the metric-
    // compatible Liberation families. Fonts are always embedded (subset). Returns a font id.
    int AddTrueTypeFont(const char* name, int embed);
    int SelectFont(int fontId);
    int SetTextSize(double size);
    double GetTextSize() const;
    int SetTextColor(double red, double green, double blue);
    int SetTextAlign(int align);
    // Text with its baseline at (x, y).
    int DrawText(double x, double y, const char* text);
    // Lines split at the delimiter, the first baseline at (x, y), each next one a text height
    // further down the page.
    int DrawMultiLineText(double x, double y, const char* delimiter, const char* text);
    // Text wrapped to the box width, in the current alignment; "\n" breaks lines. Returns the
    // number of lines drawn.
    int DrawTextBox(double left, double top, double width, double height, const char* text,
                    int options);
    // Height of one line and width of a text at the current font and size.
    double GetTextHeight() const;
    double GetTextWidth(const char* text) const;

    // ---- lines and shapes ----
    int SetLineWidth(double width);  // 0 is the thinnest line the device draws
    int SetLineColor(double red, double green, double blue);
    int SetFillColor(double red, double green, double blue);
    int DrawLine(double x1, double y1, double x2, double y2);
    // (left, top) is the corner nearer the origin's edge; drawMode 0 outline, 1 fill, 2 both.
    int DrawBox(double left, double top, double width, double height, int drawMode);

    // ---- tables (rows and columns 1-based; ranges inclusive) ----
    // Cells hold text with the markup "<b>", "</b>" and "<br>"; any other character, "<" and
    // "&" included, is shown as it is. Rows grow to fit their wrapped text.
    int CreateTable(int rows, int columns);
    // The table is gone for every later call; pages drawn from it keep what they showed.
    int DeleteTable(int table);
    // The height of a table row of one line at that text size in the current font: no row
    // whose cells are at that size or larger is lower. A caller drawing a long table a page
    // at a time knows by it how many rows a page can hold at most.
    double GetTableRowHeight(double textSize) const;
    int SetTableColumnWidth(int table, int firstColumn, int lastColumn, double width);
    // border: 0 all, 1 left, 2 top, 3 right, 4 bottom; width 0 is a hairline.
    int SetTableBorderColor(int table, int border, double red, double green, double blue);
    int SetTableBorderWidth(int table, int border, double width);
    int SetTableCellBorderColor(int table, int firstRow, int firstColumn, int lastRow,
                                int lastColumn, int border, double red, double green,
                                double blue);
    int SetTableCellBorderWidth(int table, int firstRow, int firstColumn, int lastRow,
                                int lastColumn, int border, double width);
    int SetTableCellBackgroundColor(int table, int firstRow, int firstColumn, int lastRow,
                                    int lastColumn, double red, double green, double blue);
    int SetTableCellTextSize(int table, int firstRow, int firstColumn, int lastRow,
                             int lastColumn, double size);
    int SetTableCellTextColor(int table, int firstRow, int firstColumn, int lastRow,
                              int lastColumn, double red, double green, double blue);
    int SetTableCellContent(int table, int row, int column, const char* html);
    int SetTableCellAlignment(int table, int firstRow, int firstColumn, int lastRow,
                              int lastColumn, int align);
    // Draws rows firstRow..lastRow from the top of the area down, as many whole rows as fit
    // in the height; a row taller than the whole area is still drawn alone, so that callers
    // paginating with GetTableLastDrawnRow always move on. Returns the height drawn.
    double DrawTableRows(int table, double left, double top, double height, int firstRow,
                         int lastRow);
    // The last row drawn by DrawTableRows (firstRow - 1 when none was), 0 for no such table.
    int GetTableLastDrawnRow(int table) const;
    int GetTableRowCount(int table) const;
    int GetTableColumnCount(int table) const;

    // ---- outlines (bookmarks) ----
    // parent 0 for a top-level entry. destPosition is measured up from the bottom of the
    // page, whatever the origin, so the page height opens the page at its top. Returns its id.
    int NewOutline(int parent, const char* title, int destPage, double destPosition);
    int SetOutlineColor(int outline, double red, double green, double blue);
    int OutlineCount() const;

    // ---- protection ----
    // Protects the document at every later save: AES-256 whatever the strength asked, an
    // empty owner password taking the user password; permissions are PdfFile's bits.
    int Encrypt(const char* ownerPassword, const char* userPassword, int strength, int permissions);

    // ---- compression (streams are always compressed; kept for callers) ----
    int CompressFonts(int compress);
    int CompressContent();

    // ---- barcodes ----
    // Width of the barcode for a bar (module) width, 0 when the text cannot be encoded.
    double GetBarcodeWidth(double nominalWidth, const char* text, int barcodeType) const;
    // Bars only, stretched to the box.
    int DrawBarcode(double left, double top, double width, double height, const char* text,
                    int barcodeType, int options);

    // ---- printing (through the printer layer) ----
    // Returns the name to pass to SetupCustomPrinter and PrintDocument (empty when the
    // printer is not installed); StringResultLength() is its length.
    std::string NewCustomPrinter(const char* printerName);
    int StringResultLength() const { return static_cast<int>(m_stringResult.size()); }
    int SetupCustomPrinter(const char* customPrinter, int setting, int value);
    // pageScaling 0 none, 1 fit to the printable area; autoRotateCenter turns pages to the
    // paper and centres them. Returns an options id.
    int PrintOptions(int pageScaling, int autoRotateCenter, const char* title);
    // Pages are clamped to the document; 1 when the job was handed to the printer.
    int PrintDocument(const char* printerName, int startPage, int endPage, int options);

    int LastErrorCode() const { return m_lastError; }

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    int m_page = 0;
    int m_lastError = kErrNone;
    std::string m_stringResult;
};

}  // namespace pdf
