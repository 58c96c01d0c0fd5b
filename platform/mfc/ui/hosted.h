// The Qt side of a window: a widget class wrapped so that its events become the window's
// messages (mouse, keys, paint, size, close, drops). Qt's own handling of an event runs
// only when the message reaches the default processing. Scroll areas (lists, trees,
// multi-line edits) also route their viewport's mouse events.
#pragma once

#include "platform/mfc/ui/window_core.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>

#include <type_traits>

namespace mfc::ui {

template <class Base>
class Hosted : public Base {
public:
    template <class... Args>
    explicit Hosted(HWND hwnd, Args&&... args) : Base(std::forward<Args>(args)...), m_hwnd(hwnd) {
        this->setMouseTracking(true);
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>) {
            this->viewport()->setMouseTracking(true);
        }
    }
    ~Hosted() override { widgetGone(this); }

    HWND hwnd() const { return m_hwnd; }
    // Qt's own painting, for the class's default WM_PAINT.
    void basePaint(QPaintEvent* e) { Base::paintEvent(e); }

protected:
    bool event(QEvent* e) override {
        bool result = false;
        if (routeEvent(this, m_hwnd, e, [this](QEvent* ev) { return Base::event(ev); }, &result))
            return result;
        return Base::event(e);
    }

    bool viewportEvent(QEvent* e) {
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>) {
            bool result = false;
            // Positions are the viewport's; routeEvent maps them into the window's client area.
            if (routeEvent(this->viewport(), m_hwnd, e, [this](QEvent* ev) { return Base::viewportEvent(ev); },
                           &result))
                return result;
            return Base::viewportEvent(e);
        } else {
            return false;
        }
    }

private:
    HWND m_hwnd;
};

// A widget the layer paints itself: generic windows, statics, the dialog background.
class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(HWND hwnd, QWidget* parent);
    ~PaintedWidget() override;
    HWND hwnd() const { return m_hwnd; }

protected:
    bool event(QEvent* e) override;

private:
    HWND m_hwnd;
};

}  // namespace mfc::ui
