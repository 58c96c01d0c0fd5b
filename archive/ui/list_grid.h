// What the archive's list dialogs share: the program's button pictures and the look of
// their grids (solid lines, a static edge, the alternating colour of the other lists).
#pragma once

#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <initializer_list>

namespace archive::ui {

constexpr UINT kImageDeArchive = 3;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageDisplay = 15;
constexpr UINT kImageSaveCsv = 16;
constexpr UINT kImageFind = 20;
constexpr UINT kImageOk = 28;
constexpr UINT kImagePrint = 29;
constexpr UINT kImageClear = 32;
constexpr UINT kImageRemove = 37;

inline void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

struct GridColumn {
    const char* caption;
    int width;
    bool autoSize = true;
};

// The columns, sortable and visible, and the lists' look.
inline void SetUpListGrid(CXTPReportControl& grid, std::initializer_list<GridColumn> columns) {
    int index = 0;
    for (const GridColumn& c : columns) {
        auto* column = grid.AddColumn(new CXTPReportColumn(index++, c.caption, c.width, c.autoSize ? TRUE : FALSE));
        column->SetSortable(TRUE);
        column->SetVisible(TRUE);
    }
    grid.SetGridStyle(FALSE, xtpReportGridSolid);
    grid.SetGridStyle(TRUE, xtpReportGridSolid);
    grid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    grid.GetPaintManager()->m_clrAlternativeBackground = RGB(255, 255, 234);
    grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
}

}  // namespace archive::ui
