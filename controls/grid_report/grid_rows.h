// A report's rows held compactly: every cell's text in one buffer, and apart the few cells
// with an alignment or a background of their own. Only the last row changes, so it is kept
// open until the next one starts. The report's records read their cells from here until
// their items are made.
#pragma once

#include "platform/xtp/report_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GridRowStore {
public:
    struct Cell {
        std::string_view text;
        int alignment = -1;       // -1, or the grid's xtpColumnText flags
        COLORREF background;      // the grid's default colour, or the cell's own
    };

    // A row of `cells` empty cells.
    void Add(int cells);
    void Clear();
    int Count() const { return int(m_firstCell.size()); }
    int CellCount(int row) const;
    // Cell `cell` (0-based) of the last row: the text; an alignment other than -1 and a
    // background other than 0 replace the cell's own. False when there is no such cell.
    bool Set(int cell, CString&& text, int alignment, COLORREF background);
    Cell Get(int row, int cell) const;

private:
    void Seal();
    struct Style {
        uint32_t row;
        int cell;
        int alignment;
        COLORREF background;
    };
    std::string m_text;
    std::vector<uint32_t> m_ends;       // per sealed cell: where its text ends in m_text
    std::vector<uint32_t> m_firstCell;  // per row: its first cell in m_ends
    std::vector<Style> m_styles;        // of sealed rows, in row and cell order
    // The open last row.
    std::vector<CString> m_lastText;
    std::vector<Style> m_lastStyles;  // one per cell
};
