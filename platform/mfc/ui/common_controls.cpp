// The common controls on Qt widgets: image lists, progress bar, spin button, tab control,
// list control, tree control, month calendar, date-time picker, animation and rich edit.
// The class-library objects work on the control's state directly (few programs send these
// controls raw messages); the messages the program does send (MCM_, DTM_, PBM_, UDM_, the
// rich edit's EM_ family) are answered by the window classes. Notifications reach the
// parent as WM_NOTIFY, and the layer's LM_USER messages let the test driver act as a user.
// Each control has a file of its own; this one holds what they share.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/common_controls_internal.h"
#include "platform/win/clock.h"

#include <algorithm>
#include <cstring>

namespace mfc::ui {

QDate toQDate(const SYSTEMTIME& st) { return QDate(st.wYear, st.wMonth, st.wDay); }

SYSTEMTIME toSystemTime(const QDateTime& dt) {
    SYSTEMTIME st{};
    const QDate d = dt.date();
    const QTime t = dt.time();
    st.wYear = (WORD)d.year();
    st.wMonth = (WORD)d.month();
    st.wDay = (WORD)d.day();
    st.wDayOfWeek = (WORD)(d.dayOfWeek() % 7);
    st.wHour = (WORD)t.hour();
    st.wMinute = (WORD)t.minute();
    st.wSecond = (WORD)t.second();
    return st;
}

SYSTEMTIME toSystemTime(const QDate& d) { return toSystemTime(QDateTime(d, QTime(0, 0))); }

QDateTime toQDateTime(const SYSTEMTIME& st) {
    return QDateTime(toQDate(st), QTime(st.wHour, st.wMinute, st.wSecond));
}

QDate today() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return toQDate(st);
}

QString qtext(LPCTSTR s) { return s ? ToQString(CString(s)) : QString(); }

int copyOut(const CString& s, LPSTR buf, int cch) {
    if (!buf || cch <= 0) return 0;
    const int n = std::min(s.GetLength(), cch - 1);
    std::memcpy(buf, s.GetString(), (size_t)n);
    buf[n] = '\0';
    return n;
}

LRESULT notifyCode(HWND h, UINT code) {
    WindowRecord* r = record(h);
    if (!r) return 0;
    NMHDR hdr{};
    hdr.code = code;
    return notifyParent(*r, hdr);
}

void registerCommonControlClasses() {
    registerBarControlClasses();
    registerListViewClass();
    registerTreeViewClass();
    registerDateControlClasses();
    registerAnimationClass();
    registerRichEditClasses();
}

}  // namespace mfc::ui
