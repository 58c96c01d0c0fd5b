// Bars that move to another edge of their frame (see docking.h).
#include "platform/xtp/docking.h"

#include "platform/mfc/ui/win_api.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/command_bars.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <utility>

namespace xtp {
namespace {

// Lets a control bar be dragged by the mouse to another edge of its frame. The permitted edges
// live in a dynamic property on the bar's widget, while the edge it stands at is read from the
// bar's own style bits, so the two can differ. An event filter turns press, move and release into
// a drop point, picks the nearest permitted edge and hands the bar over for docking. Docking
// rewrites the style bits and asks the frame for a new layout. A bar must be enabled first, since
// without the property no edge counts as permitted.
constexpr char kEdgesProperty[] = "xtpDockEdges";
constexpr DWORD kBorders = CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM;
// The order matters: it settles ties in nearestEdge and decides which bit barEdge reports when
// several are set.
constexpr DWORD kEdges[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// Follows one drag at a time. The widget is its QObject parent and so deletes it. The bar is kept
// as a handle, not a pointer, and looked up again at the drop, when its object may be gone.
class BarDrag : public QObject {
public:
    BarDrag(QWidget* widget, HWND bar, std::function<bool(CPoint)> isFree)
        : QObject(widget), m_widget(widget), m_bar(bar), m_isFree(std::move(isFree)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_widget) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(e);
                const QPoint p = m->position().toPoint();
                // Positions are in the bar's client pixels, which is what isFree expects; an empty
                // isFree lets a press anywhere begin a move.
                if (m->button() != Qt::LeftButton || (m_isFree && !m_isFree(CPoint(p.x(), p.y())))) return false;
                m_pressed = true;
                m_moved = false;
                m_start = p;
                // The press still reaches the widget, because it may turn out to be a plain click.
                return false;
            }
            case QEvent::MouseMove: {
                if (!m_pressed) return false;
                const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
                // Small jitters stay clicks: 2 pixels across and 1 down gives 3 and is ignored, 2
                // and 2 gives 4 and starts the move. Once started, returning to the start point
                // does not undo it.
                if (!m_moved && (p - m_start).manhattanLength() >= 4) {
                    m_moved = true;
                    m_widget->setCursor(Qt::SizeAllCursor);
                }
                return m_moved;
            }
            case QEvent::MouseButtonRelease: {
                if (!m_pressed) return false;
                m_pressed = false;
                const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
                // The distance is tested again because a release can come far from the press with
                // no move event in between.
                if (!m_moved && (p - m_start).manhattanLength() < 4) return false;
                m_widget->unsetCursor();
                drop(p);
                return true;  // the end of a move is no click
            }
            default: return false;
        }
    }

private:
    void drop(const QPoint& p) {
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(m_bar));
        CWnd* frame = bar ? bar->GetParent() : nullptr;
        if (!bar || !frame) return;
        CRect own;
        bar->GetClientRect(&own);
        // Letting go over the bar itself cancels the move.
        if (own.PtInRect(CPoint(p.x(), p.y()))) return;
        POINT at{p.x(), p.y()};
        ::MapWindowPoints(m_bar, frame->GetSafeHwnd(), &at, 1);
        CRect client;
        frame->GetClientRect(&client);
        // The point must be in the frame's coordinates here, as it is measured against the frame's
        // client rectangle.
        const DWORD edge = nearestEdge(client, CPoint(at.x, at.y), dockingOf(bar));
        // Zero means no edge is permitted; the present edge needs no new layout.
        if (!edge || edge == barEdge(bar)) return;
        auto* commandBar = dynamic_cast<CXTPCommandBar*>(bar);
        if (commandBar && commandBar->GetCommandBars())
            commandBar->GetCommandBars()->DockCommandBar(commandBar, barPositionOfEdge(edge));
        else
            dockBar(bar, edge);
    }

    QWidget* m_widget;
    HWND m_bar;
    std::function<bool(CPoint)> m_isFree;
    bool m_pressed = false, m_moved = false;
    QPoint m_start;
};

}  // namespace

void enableDocking(CControlBar* bar, DWORD allowed, std::function<bool(CPoint)> isFree) {
    QWidget* w = bar ? mfc::ui::widgetOf(bar->GetSafeHwnd()) : nullptr;
    if (!w) return;
    // A valid property also marks that the filter is installed. Later calls change the permitted
    // edges but add no second filter, and the isFree of the first call stays in use.
    const bool first = !w->property(kEdgesProperty).isValid();
    w->setProperty(kEdgesProperty, static_cast<uint>(allowed & CBRS_ALIGN_ANY));
    if (first) w->installEventFilter(new BarDrag(w, bar->GetSafeHwnd(), std::move(isFree)));
}

DWORD dockingOf(const CControlBar* bar) {
    QWidget* w = bar ? mfc::ui::widgetOf(bar->GetSafeHwnd()) : nullptr;
    // A widget without the property yields an invalid variant, which converts to 0.
    return w ? w->property(kEdgesProperty).toUInt() : 0;
}

DWORD barEdge(const CControlBar* bar) {
    const DWORD align = bar ? bar->m_dwStyle & CBRS_ALIGN_ANY : 0;
    for (DWORD e : kEdges)
        if (align & e) return e;
    return CBRS_ALIGN_TOP;
}

BOOL dockBar(CControlBar* bar, DWORD edge) {
    // This test lets a value with several bits through if one is permitted, but standBarAt then
    // refuses it.
    if (!bar || !(edge & dockingOf(bar))) return FALSE;
    return standBarAt(bar, edge);
}

BOOL standBarAt(CControlBar* bar, DWORD edge) {
    if (!bar) return FALSE;
    DWORD style = 0;
    switch (edge) {
        case CBRS_ALIGN_BOTTOM: style = CBRS_BOTTOM; break;
        case CBRS_ALIGN_LEFT: style = CBRS_LEFT; break;
        case CBRS_ALIGN_RIGHT: style = CBRS_RIGHT; break;
        case CBRS_ALIGN_TOP: style = CBRS_TOP; break;
        default: return FALSE;
    }
    // Alignment and border bits are cleared together because each CBRS_ side style carries both;
    // otherwise the borders of the former edge would remain. Other style bits are kept.
    bar->m_dwStyle = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | kBorders)) | style;
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(bar->GetParent())) frame->RecalcLayout();
    bar->Invalidate();
    return TRUE;
}

// Distances are absolute, so points outside the client area count too. In a client area of 800 by
// 600, the point (790, 300) is 300 from top and bottom, 790 from left and 10 from right, giving
// right. If right is not allowed, top wins over bottom because a tie keeps the earlier edge.
// Returns 0 when nothing is allowed.
DWORD nearestEdge(const CRect& client, CPoint p, DWORD allowed) {
    DWORD best = 0;
    long bestDistance = 0;
    for (DWORD e : kEdges) {
        if (!(allowed & e)) continue;
        const long d = e == CBRS_ALIGN_TOP      ? std::labs(p.y - client.top)
                       : e == CBRS_ALIGN_BOTTOM ? std::labs(client.bottom - p.y)
                       : e == CBRS_ALIGN_LEFT   ? std::labs(p.x - client.left)
                                                : std::labs(client.right - p.x);
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

CString edgeName(DWORD edge) {
    switch (edge) {
        case CBRS_ALIGN_TOP: return "Top";
        case CBRS_ALIGN_BOTTOM: return "Bottom";
        case CBRS_ALIGN_LEFT: return "Left";
        case CBRS_ALIGN_RIGHT: return "Right";
        default: return CString();
    }
}

// Searches through edgeName, so both directions share one set of names; the match is exact,
// including case.
DWORD edgeFromName(const CString& name) {
    for (DWORD e : kEdges)
        if (edgeName(e) == name) return e;
    return 0;
}

}  // namespace xtp
