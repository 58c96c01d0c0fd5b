// The report object every report producer fills, without its window: title, header text,
// columns and rows of cell texts held in a report grid's column and record lists, and the
// outputs built from them (the PDF, printed or filed in the documents tree, and CSV).
// CPrintGridReport (print_grid_report.h) is this object on its dialog; producers use that.
// A row costs its texts and a few bytes until a grid needs it: the outputs read it where it
// is, and the records are made when ReportRecords is asked for (the dialog asks on opening),
// each with its items only once they are asked for.
//
// Caller protocol: set Title (and HeaderText), ColumnCount, one ColumnWidths and one
// ColumnNames entry per column, the options; AddColumns once; then per row AddRow and
// SetCell; FileTo, unless the defaults serve (a scratch PDF, no bookmark, settlement reports,
// shown nowhere); then the outputs.
#pragma once

#include "controls/grid_report/grid_report_pdf.h"
#include "controls/grid_report/grid_rows.h"
#include "core/record_helpers.h"
#include "core/report_filing.h"
#include "platform/xtp/report_column.h"
#include "platform/xtp/report_record.h"

#include <memory>
#include <vector>

// One report row: `columnCount` empty text items, made in column order; or a row of the
// report's stored rows, whose items are made from it when one is first asked for (a grid
// lays out and draws the rows it shows; the outputs read the stored row itself).
class CPrintGridReportRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CPrintGridReportRecord)
public:
    CPrintGridReportRecord() = default;
    explicit CPrintGridReportRecord(int columnCount);
    // `store` outlives the record.
    CPrintGridReportRecord(const GridRowStore* store, int row);
    // Appends four empty text items (the report itself makes rows by column count).
    void CreateItems() override;
    // While the items are not made: true, with the stored cell (false past the row's cells
    // in `inRow`). False once they are: the items hold the row.
    bool StoredCell(int cell, GridRowStore::Cell& out, bool& inRow) const;

protected:
    CXTPReportRecordItem* ItemInPlace(int nIndex) const override;

private:
    mutable const GridRowStore* m_store = nullptr;  // none once the items are made
    int m_row = 0;
    mutable std::unique_ptr<CXTPReportRecordItemText[]> m_made;
};

class CXTPReportControl;

// A report grid's column and record lists as the PDF and the CSV export read them: every
// record in record order (not the order on screen), hidden columns included; a text item
// gives its value, any other item the caption the grid shows.
class ReportGridSource : public GridReportSource, public CsvGridSource {
public:
    // `rows`: rows not yet made records, which follow the records.
    ReportGridSource(CXTPReportColumns* columns, CXTPReportRecords* records, const GridRowStore* rows = nullptr);
    explicit ReportGridSource(const CXTPReportControl& grid);

    int RowCount() const override;
    int ColumnCount() const override;
    int ColumnWidth(int column) const override;
    int HeaderAlignment(int column) const override;
    bool Cell(int row, int column, GridReportCell& cell) const override;

    CString ColumnCaption(int column) const override;
    int RecordCount() const override;
    int ItemCount(int record) const override;
    CString ItemText(int record, int item) const override;

private:
    CXTPReportColumns* m_columns;
    CXTPReportRecords* m_records;
    const GridRowStore* m_rows;
};

class GridReport : public GridReportSettings {
public:
    GridReport() = default;
    virtual ~GridReport() = default;
    GridReport(const GridReport&) = delete;
    GridReport& operator=(const GridReport&) = delete;

    // One column per index below ColumnCount, captions and widths from the arrays. An index
    // beyond either array throws CInvalidArgException* (AfxThrowInvalidArgException) before
    // that column is made.
    void AddColumns();
    // Appends a row of ColumnCount empty cells; returns 1.
    int AddRow();
    // The rows added, records or not.
    int RowCount();
    // Removes every row; the title and columns stay.
    void ClearRows();
    // Sets cell `column` (1-based) of the last row: the text without trailing white space;
    // alignment 1 right, 2 centre, anything else unchanged; a colour other than 0 as its
    // background. A column outside the row, or no row, changes nothing.
    void SetCell(int column, CString text, int alignment = 0, COLORREF background = 0);

    // Writes the grid as CSV; the result is not looked at (0 written, 1 empty path, 2 the file
    // cannot be created).
    int ExportCsv(const CString& path);
    // How every later output files the report. A filing without a path gets its scratch name
    // when the PDF path is first asked for, and keeps it until the next FileTo.
    void FileTo(const ReportFiling& filing);
    const ReportFiling& Filing() const { return m_filing; }
    // Where the PDF is rendered.
    CString PdfPath();

    // Renders the PDF to PdfPath and prints it when asked; false when nothing was written
    // (WasCancelled tells whether the user cancelled it).
    bool PrintToPdf(bool print);
    bool WasCancelled() const { return m_cancelled; }
    // Renders the PDF, files a copy in the documents tree (the filing's trust or settlement
    // reports) and shows that copy in the filing's viewer.
    void SaveToDocuments();

    // The grid's lists, which the dialog's grid or a window-less model holds. The rows are
    // kept compactly and made the grid's records only when these are asked for.
    virtual CXTPReportColumns* ReportColumns() = 0;
    CXTPReportRecords* ReportRecords();

protected:
    // The lists themselves.
    virtual CXTPReportRecords* GridRecords() = 0;
    bool m_cancelled = false;
    GridRowStore m_rows;
    // The rows made records, which read their cells from here until their items are made.
    std::vector<std::unique_ptr<GridRowStore>> m_recordRows;
    ReportFiling m_filing;
    CString m_pdfPath;
    // The progress window of a long rendering; none by default.
    virtual std::unique_ptr<GridReportProgress> OpenProgress(const CString& title, int lower, int upper,
                                                             const CString& message);
};
