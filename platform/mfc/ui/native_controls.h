// Helpers the layer's window classes share: the colours a control asks its parent for,
// text copies into message buffers, and the font of a window.
#pragma once

#include "platform/mfc/ui/window_core.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace mfc::ui {

// What WM_CTLCOLORxxx answered: the brush and the text and background colours the parent
// set in the DC.
struct CtlColors {
    HBRUSH brush = nullptr;
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = 2;
    bool hollow = false;  // a NULL brush: no background of its own
    QColor fill;
};

CtlColors queryCtlColors(WindowRecord& rec, UINT msg);
// Puts the colours into the widget's palette (Base too for edits and lists).
void applyColors(QWidget* w, const CtlColors& c, bool base);
QFont fontOf(const WindowRecord& rec);
LRESULT copyText(const CString& text, WPARAM size, LPARAM buffer);
QString toQ(const CString& s);
CString fromQ(const QString& s);

}  // namespace mfc::ui
