// The compact rows: see grid_rows.h.
#include "controls/grid_report/grid_rows.h"

#include <algorithm>

// Stores a report's rows by appending finished ones to shared buffers while the last stays open
// for changes. Add seals the open row before starting another, Set reaches the open row alone, and
// Get reads from either place. Rows "ab","c" and then "d", once sealed, give the ends 2, 3, 4 and
// the first cells 0, 2.
void GridRowStore::Seal() {
    if (m_firstCell.empty()) return;
    const uint32_t row = uint32_t(m_firstCell.size() - 1);
    for (size_t c = 0; c < m_lastText.size(); ++c) {
        m_text += m_lastText[c].str();
        m_ends.push_back(uint32_t(m_text.size()));
        const Style& s = m_lastStyles[c];
        if (s.alignment != -1 || s.background != XTP_REPORT_COLOR_DEFAULT) m_styles.push_back({row, int(c), s.alignment, s.background});
    }
    m_lastText.clear();
    m_lastStyles.clear();
}

void GridRowStore::Add(int cells) {
    if (!m_firstCell.empty()) Seal();
    // Correct only after Seal: m_ends then counts the cells of all earlier rows, which is this
    // row's first index.
    m_firstCell.push_back(uint32_t(m_ends.size()));
    const size_t n = size_t(std::max(cells, 0));
    m_lastText.assign(n, CString());
    m_lastStyles.assign(n, Style{0, 0, -1, XTP_REPORT_COLOR_DEFAULT});
}

void GridRowStore::Clear() {
    *this = GridRowStore();
}

int GridRowStore::CellCount(int row) const {
    if (row < 0 || row >= Count()) return 0;
    // The open row's cells are not in m_ends yet and no later row marks their end.
    if (row + 1 == Count()) return int(m_lastText.size());
    return int(m_firstCell[size_t(row) + 1] - m_firstCell[size_t(row)]);
}

bool GridRowStore::Set(int cell, CString&& text, int alignment, COLORREF background) {
    if (m_firstCell.empty() || cell < 0 || size_t(cell) >= m_lastText.size()) return false;
    m_lastText[size_t(cell)] = std::move(text);
    Style& s = m_lastStyles[size_t(cell)];
    // -1 and 0 keep what an earlier Set gave, while the text is replaced on every call.
    if (alignment != -1) s.alignment = alignment;
    if (background != 0) s.background = background;
    return true;
}

GridRowStore::Cell GridRowStore::Get(int row, int cell) const {
    Cell out{std::string_view(), -1, XTP_REPORT_COLOR_DEFAULT};
    if (cell < 0 || cell >= CellCount(row)) return out;
    if (row + 1 == Count()) {
        out.text = m_lastText[size_t(cell)].str();
        out.alignment = m_lastStyles[size_t(cell)].alignment;
        out.background = m_lastStyles[size_t(cell)].background;
        return out;
    }
    const size_t at = m_firstCell[size_t(row)] + size_t(cell);
    const uint32_t begin = at == 0 ? 0 : m_ends[at - 1];
    // The view points into m_text, so a later Add or Clear can invalidate it.
    out.text = std::string_view(m_text).substr(begin, m_ends[at] - begin);
    // Sealing appends in row and cell order, which this binary search relies on. A cell with
    // default style has no entry and lands on a later one, hence the equality test below.
    const auto style = std::lower_bound(m_styles.begin(), m_styles.end(), std::make_pair(uint32_t(row), cell),
                                        [](const Style& s, const std::pair<uint32_t, int>& key) {
                                            return s.row != key.first ? s.row < key.first : s.cell < key.second;
                                        });
    if (style != m_styles.end() && style->row == uint32_t(row) && style->cell == cell) {
        out.alignment = style->alignment;
        out.background = style->background;
    }
    return out;
}
