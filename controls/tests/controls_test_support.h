// Shared pieces of the common controls' window tests: the test driver with the program's
// clock fixed in Perth, and a plain window that hosts a control and records the
// notifications it sends.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/clock.h"
#include "platform/win/testing/temp_dir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace controls_test {

// 14 December 2026, 10:30 in Perth.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        zone.Set("TZ", "Australia/Perth");
        clock.setLocal(2026, 12, 14, 10, 30);
    }
    win::testing::ScopedEnv zone;
    win::FakeClock clock;
    win::ScopedClock scoped{clock};
    mfc::testing::UiDriver ui;
};

// A top-level window with room for a control; WM_NOTIFY codes from children are recorded.
class HostWnd : public CWnd {
public:
    HostWnd() {
        CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
        ShowWindow(SW_SHOW);
        // Lets the offscreen platform expose the window, so that repaints paint at once.
        QCoreApplication::processEvents();
    }
    ~HostWnd() override {
        if (m_hWnd) DestroyWindow();
    }
    std::vector<UINT> codes;
    int Count(UINT code) const {
        int n = 0;
        for (UINT c : codes) n += c == code;
        return n;
    }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

inline LPARAM PointParam(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace controls_test
