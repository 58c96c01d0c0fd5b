// Internal to the report grid: the Qt side of its window (the widget with its scroll bars
// and drop handling) and the layout and painting of header and rows. Client coordinates
// throughout; rows are placed by their tops, so wrapped rows of their own height work.
#pragma once

#include "platform/xtp/report_control.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QScrollBar>

#include <vector>

class QPainter;
class QWidget;

namespace xtp {

// Registers the "XTPReport" window class (once).
void registerReportWindowClass();

class ReportView {
public:
    explicit ReportView(CXTPReportControl* control) : m_control(control) {}
    // The view of a grid, or nullptr before it has a window.
    static ReportView* of(CXTPReportControl* control) { return control->m_view.get(); }

    struct Span {
        CXTPReportColumn* column;
        int left;   // content coordinates (before horizontal scrolling)
        int width;
    };

    // Recomputes columns, row positions and scroll ranges when anything they depend on
    // changed; cheap otherwise.
    void update();
    void invalidateLayout() { m_layoutValid = false; }

    QRect client() const;     // the window's client area
    QRect viewport() const;   // client less the scroll bars
    QRect rowsArea() const;   // viewport less the header
    int headerHeight() const { return m_headerHeight; }
    const std::vector<Span>& spans() const { return m_spans; }
    int rowTop(int index) const;     // client coordinate of a row's top
    int rowHeight(int index) const;
    int rowAt(int y) const;          // -1 when no row is there
    int spanAt(int x) const;         // -1 when no column is there
    int spanLeft(int i) const;       // client coordinate of a column's left edge
    // The column whose right border is within a few pixels of x in the header, or -1.
    int borderAt(int x) const;
    // Whether the header of span i is too narrow for its whole caption.
    bool headerCaptionCut(int i) const;
    // The check box of a cell: at the left before the caption; a box without a caption
    // follows the cell's alignment.
    QRect checkBoxRect(const QRect& cell, CXTPReportRecordItem* item, CXTPReportColumn* column) const;

    int scrollY() const { return m_scrollY; }
    int scrollX() const { return m_scrollX; }
    void setScrollY(int y);
    void setScrollX(int x);
    void scrollToRow(int index);
    int firstVisibleRow() const;
    int pageRows() const;

    void paint(QPainter& p, const QRect& dirty, bool focused);

    QFont font() const;
    QScrollBar* vbar() const;
    QScrollBar* hbar() const;

private:
    void paintHeader(QPainter& p);
    void paintRows(QPainter& p, const QRect& dirty, bool focused);

    CXTPReportControl* m_control;
    struct ColumnState {
        CXTPReportColumn* column;
        int width;
        BOOL visible;
        int alignment;
        bool operator==(const ColumnState&) const = default;
    };
    bool m_layoutValid = false;
    unsigned m_rowsStamp = ~0u;
    std::vector<ColumnState> m_columnStates;  // what the layout was made for
    QSize m_size;
    std::vector<Span> m_spans;
    std::vector<int> m_tops;  // content tops, one more than rows (the end)
    int m_headerHeight = 0;
    int m_rowHeight = 18;
    int m_contentWidth = 0;
    int m_scrollY = 0;
    int m_scrollX = 0;
};

}  // namespace xtp
