// The "ScrollBar" window class.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QScrollBar>

#include <algorithm>
#include <cstring>

namespace mfc::ui {
namespace {

// ---- Scroll bar ------------------------------------------------------------------------------

class ScrollBarClass : public WindowClass {
public:
    ScrollBarClass() { name = "ScrollBar"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        const HWND h = rec.hwnd;
        auto* sb = new Hosted<QScrollBar>(h, (rec.style & 1 /* SBS_VERT */) ? Qt::Vertical : Qt::Horizontal, parent);
        // The handler captures the window handle and looks the record up at each action, because a
        // record pointer kept from creation could outlive its window. Using sb as the context
        // object ends the connection when the widget is destroyed.
        QObject::connect(sb, &QScrollBar::actionTriggered, sb, [h, sb](int action) {
            WindowRecord* r = record(h);
            if (!r || !r->parent) return;
            // An action with no case below, such as SliderNoAction, is reported to the parent as
            // SB_ENDSCROLL.
            UINT code = SB_ENDSCROLL;
            switch (action) {
                case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
                case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
                case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
                case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
                case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
                case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
                case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
                default: break;
            }
            const UINT m = sb->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
            // Qt emits actionTriggered after moving sliderPosition but before changing value, so
            // the new position must be read from sliderPosition. A single step of 1 from 10 sends
            // SB_LINEDOWN with 11, while value() would still say 10. The position travels in the
            // high word, as a WORD.
            SendMessage(r->parent, m, MAKEWPARAM(code, (WORD)sb->sliderPosition()), reinterpret_cast<LPARAM>(h));
        });
        return sb;
    }
    CWnd* makeTemporary() override { return new CScrollBar; }
};


}  // namespace

void registerScrollBarClass() {
    registerWindowClass(std::make_unique<ScrollBarClass>());
}

}  // namespace mfc::ui
