// The date controls: month calendar and date-time picker. "Today" follows the program's clock.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/common_controls_internal.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/win/clock.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QToolButton>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

using namespace mfc::ui;

// ---- Month calendar -------------------------------------------------------------------------------

namespace mfc::ui {
namespace {

// Offsets 15 and 16 from MCM_FIRST (0x1000) give 0x100F and 0x1010, the numbers Windows uses, so
// the handler also answers callers that send the raw numbers.
#define MCM_SETFIRSTDAYOFWEEK (MCM_FIRST + 15)
#define MCM_GETFIRSTDAYOFWEEK (MCM_FIRST + 16)

// State of one calendar window. It hangs on the window's record, so the signal handlers can find
// it again from the handle alone.
struct CalendarData : NativeData {
    // Above zero while code here moves the selection itself. Qt emits its signals in that case
    // too, and the handlers stay silent as long as this is raised. As a count it can be nested,
    // provided each increment has its decrement.
    int guard = 0;
    bool todaySet = false;
    // Has a meaning only while todaySet is true.
    QDate today;
};

QCalendarWidget* calendarOf(HWND h) { return widgetAs<QCalendarWidget>(h); }

// Sends the parent a notification with the present selection. Start and end are the same day,
// because the widget selects single days. If the window or its widget has gone, nothing is sent.
void calendarNotify(HWND h, UINT code) {
    QCalendarWidget* c = calendarOf(h);
    WindowRecord* r = record(h);
    if (!c || !r) return;
    NMSELCHANGE nm{};
    nm.nmhdr.code = code;
    nm.stSelStart = nm.stSelEnd = toSystemTime(c->selectedDate());
    notifyParent(*r, nm.nmhdr);
}

// A day the user chose: MCN_SELCHANGE when it moved, then MCN_SELECT.
void calendarUserSelect(HWND h, const QDate& day) {
    QCalendarWidget* c = calendarOf(h);
    auto* d = dataOf<CalendarData>(h);
    if (!c || !d) return;
    // Must be worked out before setSelectedDate, after which the two dates would agree.
    const bool moved = c->selectedDate() != day;
    // setSelectedDate emits selectionChanged at once. Without the guard the parent would get
    // MCN_SELCHANGE from that signal and again from the call below.
    ++d->guard;
    c->setSelectedDate(day);
    --d->guard;
    if (moved) calendarNotify(h, MCN_SELCHANGE);
    // The parent's handler for the first notification may destroy the window, so the record is
    // looked up again; c and d must not be used from here on.
    if (record(h)) calendarNotify(h, MCN_SELECT);
}

// Windows counts the first day of the week from Monday (0) to Sunday (6).
Qt::DayOfWeek qtDay(int windowsDay) { return Qt::DayOfWeek(((windowsDay % 7) + 7) % 7 + 1); }
// The inverse of qtDay. Qt numbers Monday 1 to Sunday 7, so Sunday becomes 6. The double modulo in
// qtDay wraps values outside 0 to 6: -1 gives 6, then Sunday, and 7 gives 0, then Monday.
int windowsDay(Qt::DayOfWeek d) { return (int)d - 1; }

// One object of this class serves all calendar windows, so it keeps nothing per window:
// createWidget stores the state in rec.data and proc reads it from there.
class CalendarClass : public WindowClass {
public:
    CalendarClass() { name = "SysMonthCal32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<CalendarData>();
        // The signal handlers capture the handle by value and look up the data when they run, so
        // they hold no reference to a record that might be gone by then.
        const HWND h = rec.hwnd;
        auto* c = new Hosted<QCalendarWidget>(h, parent);
        // Qt would otherwise take the first day from the locale. Here weeks start on Monday until
        // MCM_SETFIRSTDAYOFWEEK changes that.
        c->setFirstDayOfWeek(Qt::Monday);
        c->setGridVisible(false);
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        if (rec.style & MCS_WEEKNUMBERS) c->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        // Set before the signals are connected, so creating the control sends the parent nothing.
        c->setSelectedDate(today());
        // Fires for mouse, keyboard and code alike, which is why the guard is tested. Moving with
        // the arrow keys is reported here, without an MCN_SELECT.
        QObject::connect(c, &QCalendarWidget::selectionChanged, c, [h] {
            auto* d = dataOf<CalendarData>(h);
            if (d && !d->guard) calendarNotify(h, MCN_SELCHANGE);
        });
        // Comes from a mouse click on a day. Clicking the day already selected changes nothing, so
        // it produces MCN_SELECT alone.
        QObject::connect(c, &QCalendarWidget::clicked, c, [h](const QDate&) {
            auto* d = dataOf<CalendarData>(h);
            if (d && !d->guard) calendarNotify(h, MCN_SELECT);
        });
        return c;
    }
    CWnd* makeTemporary() override { return new CMonthCalCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* c = qobject_cast<QCalendarWidget*>(rec.widget.data());
        auto* d = static_cast<CalendarData*>(rec.data.get());
        if (!c) return defaultProc(rec, msg, wParam, lParam);
        switch (msg) {
            // Tells the dialog to leave the arrow keys to the calendar; otherwise they would move
            // the focus between controls.
            case WM_GETDLGCODE: return DLGC_WANTARROWS;
            case MCM_GETCURSEL:
                if (!lParam) return FALSE;
                *reinterpret_cast<SYSTEMTIME*>(lParam) = toSystemTime(c->selectedDate());
                return TRUE;
            case MCM_SETCURSEL: {
                if (!lParam) return FALSE;
                const QDate day = toQDate(*reinterpret_cast<const SYSTEMTIME*>(lParam));
                // A day outside the range is refused and the selection stays as it was. The caller
                // learns of it from FALSE.
                if (!day.isValid() || day < c->minimumDate() || day > c->maximumDate()) return FALSE;
                // A selection made by message is not reported to the parent; LM_USERSELECT is the
                // way to make one that is.
                ++d->guard;
                c->setSelectedDate(day);
                --d->guard;
                return TRUE;
            }
            case MCM_GETMINREQRECT: {
                if (!lParam) return FALSE;
                // Takes the larger width and the larger height separately: hints of 200 x 150 and
                // 250 x 140 give 250 x 150. The rectangle starts at 0, 0, so right and bottom are
                // the size itself.
                const QSize s = c->minimumSizeHint().expandedTo(c->sizeHint());
                *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, s.width(), s.height()};
                return TRUE;
            }
            case MCM_SETTODAY:
                // A null lParam drops the fixed date. MCM_GETTODAY then calls today() again on
                // each request, so the answer moves on with the clock past midnight.
                d->todaySet = lParam != 0;
                if (lParam) d->today = toQDate(*reinterpret_cast<const SYSTEMTIME*>(lParam));
                return 0;
            case MCM_GETTODAY:
                if (!lParam) return FALSE;
                *reinterpret_cast<SYSTEMTIME*>(lParam) = toSystemTime(d->todaySet ? d->today : today());
                return TRUE;
            case MCM_SETRANGE: {
                auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
                if (!st) return FALSE;
                // A bound without its flag is opened to the far end of the calendar, not left as
                // it was. With GDTR_MIN alone, any earlier maximum is replaced by 31 December
                // 9999. The picker's DTM_SETRANGE differs here.
                c->setMinimumDate((wParam & GDTR_MIN) ? toQDate(st[0]) : QDate(1601, 1, 1));
                c->setMaximumDate((wParam & GDTR_MAX) ? toQDate(st[1]) : QDate(9999, 12, 31));
                return TRUE;
            }
            case MCM_GETRANGE: {
                auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
                if (st) {
                    st[0] = toSystemTime(c->minimumDate());
                    st[1] = toSystemTime(c->maximumDate());
                }
                // The widget has both bounds at any time, so both flags are returned, even when no
                // buffer was passed.
                return GDTR_MIN | GDTR_MAX;
            }
            case MCM_SETFIRSTDAYOFWEEK: {
                // Read before the change, because the reply carries the previous first day in its
                // low word.
                const int old = windowsDay(c->firstDayOfWeek());
                c->setFirstDayOfWeek(qtDay((int)lParam));
                return MAKELONG(old, 0);
            }
            case MCM_GETFIRSTDAYOFWEEK: return MAKELONG(windowsDay(c->firstDayOfWeek()), 0);
            case LM_USERSELECT:  // lParam: the SYSTEMTIME of the day
                if (!lParam) return FALSE;
                calendarUserSelect(rec.hwnd, toQDate(*reinterpret_cast<const SYSTEMTIME*>(lParam)));
                return TRUE;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

// ---- Date-time picker ------------------------------------------------------------------------------

struct DateTimeData : NativeData {
    // QDateTimeEdit has no empty value, so "no date" is remembered here and the widget only made
    // to look blank. While this is true, the widget's own date means nothing.
    bool none = false;
    int guard = 0;
};

QDateTimeEdit* pickerOf(HWND h) { return widgetAs<QDateTimeEdit>(h); }

// A Windows date picture ("dd/MM/yyyy", "h':'mm tt") as a Qt display format.
QString qtFormat(const CString& picture) {
    // Walks the picture one quoted literal or one run of equal letters at a time. For "h':'mm tt"
    // the pieces are h, ':', mm, a space and tt, and the result is "h':'mm AP".
    QString out;
    const char* s = picture.GetString();
    for (size_t i = 0; s[i];) {
        const char c = s[i];
        // Quoted text is copied with its quotes so that letters inside it are not read as date
        // fields. If the closing quote is missing, the literal runs to the end of the string and
        // the loop stops there.
        if (c == '\'') {
            size_t j = i + 1;
            QString lit;
            while (s[j] && s[j] != '\'') lit += QLatin1Char(s[j++]);
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = s[j] ? j + 1 : j;
            continue;
        }
        size_t n = 1;
        while (s[i + n] == c) ++n;
        switch (c) {
            // Qt knows at most four of these letters, so longer runs are cut: "ddddd" becomes
            // "dddd", the full day name.
            case 'd': out += QString(std::min<int>((int)n, 4), QLatin1Char('d')); break;
            case 'M': out += QString(std::min<int>((int)n, 4), QLatin1Char('M')); break;
            // Qt has only two- and four-digit years, so one or two letters give "yy" and three or
            // more give "yyyy".
            case 'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
            case 'h': out += n == 1 ? QStringLiteral("h") : QStringLiteral("hh"); break;
            case 'H': out += n == 1 ? QStringLiteral("H") : QStringLiteral("HH"); break;
            case 'm': out += n == 1 ? QStringLiteral("m") : QStringLiteral("mm"); break;
            case 's': out += n == 1 ? QStringLiteral("s") : QStringLiteral("ss"); break;
            case 't': out += QStringLiteral("AP"); break;
            default: out += QString(n, QLatin1Char(c)); break;
        }
        i += n;
    }
    return out;
}

// Relies on Qt showing the special text in place of the value when the value is the minimum. The
// text is a space because an empty string switches the feature off. Going blank moves the date and
// so emits dateTimeChanged, so callers raise the guard first. Turning it off does not bring the
// earlier date back.
void pickerShowNone(QDateTimeEdit* e, bool none) {
    if (none) {
        e->setSpecialValueText(QStringLiteral(" "));
        e->setDateTime(e->minimumDateTime());
    } else {
        e->setSpecialValueText(QString());
    }
}

class DateTimeClass : public WindowClass {
public:
    DateTimeClass() { name = "SysDateTimePick32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<DateTimeData>();
        const HWND h = rec.hwnd;
        auto* e = new Hosted<QDateTimeEdit>(h, parent);
        const DWORD kind = rec.style & 0x000D;
        // DTS_TIMEFORMAT (9) contains the DTS_UPDOWN bit (1), so the whole value has to match.
        // Testing for non-zero would take a date picker with up-down arrows for a time picker: 1 &
        // 9 is 1, not 9.
        if ((rec.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) e->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
        else if (kind & DTS_LONGDATEFORMAT) e->setDisplayFormat(QStringLiteral("dddd, d MMMM yyyy"));
        else e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(!(rec.style & DTS_UPDOWN) && (rec.style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT);
        e->setMinimumDate(QDate(1752, 9, 14));
        e->setMaximumDate(QDate(9999, 12, 31));
        SYSTEMTIME now{};
        // The starting value comes from the program's clock, and is set before the signal is
        // connected so that the parent is not notified.
        GetLocalTime(&now);
        e->setDateTime(toQDateTime(now));
        if (rec.style & DTS_RIGHTALIGN) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [h](const QDateTime& dt) {
            auto* d = dataOf<DateTimeData>(h);
            QDateTimeEdit* ed = pickerOf(h);
            WindowRecord* r = record(h);
            if (!d || !ed || !r || d->guard) return;
            // An edit by the user ends the "none" state. This is done before the parent is told,
            // so a DTM_GETSYSTEMTIME sent from its handler already gets GDT_VALID.
            if (d->none) {
                d->none = false;
                ++d->guard;
                pickerShowNone(ed, false);
                --d->guard;
            }
            NMDATETIMECHANGE nm{};
            nm.nmhdr.code = DTN_DATETIMECHANGE;
            nm.dwFlags = GDT_VALID;
            nm.st = toSystemTime(dt);
            notifyParent(*r, nm.nmhdr);
        });
        return e;
    }
    CWnd* makeTemporary() override { return new CDateTimeCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* e = qobject_cast<QDateTimeEdit*>(rec.widget.data());
        auto* d = static_cast<DateTimeData*>(rec.data.get());
        if (!e) return defaultProc(rec, msg, wParam, lParam);
        switch (msg) {
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case DTM_GETSYSTEMTIME:
                // Tested before the pointer, so an empty picker answers GDT_NONE even to a null
                // buffer, and a buffer that was passed is left untouched.
                if (d->none) return GDT_NONE;
                if (!lParam) return GDT_ERROR;
                *reinterpret_cast<SYSTEMTIME*>(lParam) = toSystemTime(e->dateTime());
                return GDT_VALID;
            case DTM_SETSYSTEMTIME: {
                // Held through all the branches below, which set ok and fall through to the one
                // decrement. A return from inside them would leave the guard raised and silence
                // the picker for good.
                ++d->guard;
                BOOL ok = TRUE;
                if (wParam == GDT_NONE) {
                    // Only a picker created with DTS_SHOWNONE can be empty; others refuse and keep
                    // their date.
                    if (rec.style & DTS_SHOWNONE) {
                        d->none = true;
                        pickerShowNone(e, true);
                    } else {
                        ok = FALSE;
                    }
                } else if (lParam) {
                    const QDateTime dt = toQDateTime(*reinterpret_cast<const SYSTEMTIME*>(lParam));
                    if (!dt.isValid()) {
                        ok = FALSE;
                    } else {
                        d->none = false;
                        // The special text has to go, or a date equal to the minimum would still
                        // be shown as blank.
                        pickerShowNone(e, false);
                        e->setDateTime(dt);
                    }
                } else {
                    ok = FALSE;
                }
                --d->guard;
                return ok;
            }
            case DTM_SETFORMAT:
                if (lParam) e->setDisplayFormat(qtFormat(reinterpret_cast<LPCTSTR>(lParam)));
                return TRUE;
            case DTM_SETRANGE: {
                auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
                if (!st) return FALSE;
                // Qt pulls the current value inside the new bounds, and the guard keeps that move
                // from being reported as an edit. A bound without its flag stays as it was.
                ++d->guard;
                if (wParam & GDTR_MIN) e->setMinimumDateTime(toQDateTime(st[0]));
                if (wParam & GDTR_MAX) e->setMaximumDateTime(toQDateTime(st[1]));
                --d->guard;
                return TRUE;
            }
            case DTM_GETRANGE: {
                auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
                if (st) {
                    st[0] = toSystemTime(e->minimumDateTime());
                    st[1] = toSystemTime(e->maximumDateTime());
                }
                return GDTR_MIN | GDTR_MAX;
            }
            case LM_USERSELECT: {  // lParam: SYSTEMTIME* as if typed, or null for "none"
                if (!lParam) {
                    if (!(rec.style & DTS_SHOWNONE)) return FALSE;
                    ++d->guard;
                    d->none = true;
                    pickerShowNone(e, true);
                    --d->guard;
                    // The guard silenced the widget's signal, so the notification for "none" is
                    // built by hand. Its st stays zeroed; the flag tells the parent there is no
                    // date.
                    NMDATETIMECHANGE nm{};
                    nm.nmhdr.code = DTN_DATETIMECHANGE;
                    nm.dwFlags = GDT_NONE;
                    notifyParent(rec, nm.nmhdr);
                    return TRUE;
                }
                // No guard here on purpose: the dateTimeChanged handler then clears "none" and
                // notifies the parent, just as for typed input.
                e->setDateTime(toQDateTime(*reinterpret_cast<const SYSTEMTIME*>(lParam)));
                return TRUE;
            }
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace
}  // namespace mfc::ui

// ---- CMonthCalCtrl, CDateTimeCtrl, CAnimateCtrl -------------------------------------------------

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysMonthCal32", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID) {
    // Creates the window with an empty rectangle at the point, since the size needed is known only
    // once the widget exists; SizeMinReq then gives it that size.
    if (!Create(dwStyle, CRect(pt.x, pt.y, pt.x, pt.y), pParentWnd, nID)) return FALSE;
    return SizeMinReq();
}
BOOL CMonthCalCtrl::GetCurSel(SYSTEMTIME* p) const { return (BOOL)SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(p)); }
BOOL CMonthCalCtrl::GetCurSel(CTime& t) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    // Clears the time of day so that t is midnight of the selected day and compares equal to other
    // plain dates. On failure t is not touched.
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    t = CTime(st);
    return TRUE;
}
BOOL CMonthCalCtrl::GetCurSel(COleDateTime& t) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    t = COleDateTime(st);
    return TRUE;
}
BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* p) { return (BOOL)SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(p)); }
BOOL CMonthCalCtrl::SetCurSel(const CTime& t) {
    SYSTEMTIME st{};
    // If t cannot be converted, no message is sent and the selection stays.
    return t.GetAsSystemTime(st) && SetCurSel(&st);
}
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& t) {
    SYSTEMTIME st{};
    return t.GetAsSystemTime(st) && SetCurSel(&st);
}
BOOL CMonthCalCtrl::GetToday(SYSTEMTIME* p) const { return (BOOL)SendMessage(MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(p)); }
void CMonthCalCtrl::SetToday(const SYSTEMTIME* p) { SendMessage(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(p)); }
BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMin, const COleDateTime* pMax) {
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    // A null pointer or a date that does not convert leaves its flag clear, and the calendar then
    // removes that bound.
    if (pMin && pMin->GetAsSystemTime(st[0])) flags |= GDTR_MIN;
    if (pMax && pMax->GetAsSystemTime(st[1])) flags |= GDTR_MAX;
    return (BOOL)SendMessage(MCM_SETRANGE, flags, reinterpret_cast<LPARAM>(st));
}
BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const {
    return (BOOL)SendMessage(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect));
}
BOOL CMonthCalCtrl::SizeMinReq(BOOL bRepaint) {
    RECT r;
    if (!GetMinReqRect(&r)) return FALSE;
    SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
    return TRUE;
}
int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* pbLocal) const {
    if (pbLocal) *pbLocal = TRUE;
    return LOWORD(SendMessage(MCM_GETFIRSTDAYOFWEEK));
}
BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay, int* lpnOld) {
    const LRESULT r = SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, (LPARAM)iDay);
    if (lpnOld) *lpnOld = LOWORD(r);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}
// Returns a GDT_ code, not a success flag: GDT_VALID is 0 and GDT_NONE is 1, so compare with the
// constants and do not test for non-zero.
DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* p) const { return (DWORD)SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(p)); }
BOOL CDateTimeCtrl::GetTime(CTime& t) const {
    SYSTEMTIME st{};
    // CTime has no null state, so an empty picker counts as failure here. The COleDateTime
    // overload returns TRUE for it and marks t as null.
    if (GetTime(&st) != GDT_VALID) return FALSE;
    t = CTime(st);
    return TRUE;
}
BOOL CDateTimeCtrl::GetTime(COleDateTime& t) const {
    SYSTEMTIME st{};
    const DWORD r = GetTime(&st);
    if (r == GDT_NONE) {
        t.SetStatus(COleDateTime::null);
        return TRUE;
    }
    if (r != GDT_VALID) return FALSE;
    t = COleDateTime(st);
    return TRUE;
}
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* p) {
    // A null pointer asks for "none", which succeeds only if the picker has DTS_SHOWNONE.
    return (BOOL)SendMessage(DTM_SETSYSTEMTIME, p ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(p));
}
BOOL CDateTimeCtrl::SetTime(const CTime& t) {
    SYSTEMTIME st{};
    return t.GetAsSystemTime(st) && SetTime(&st);
}
BOOL CDateTimeCtrl::SetTime(const COleDateTime& t) {
    // Has to come before the conversion, which fails for a null date. The cast selects the
    // SYSTEMTIME overload.
    if (t.GetStatus() == COleDateTime::null) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    return t.GetAsSystemTime(st) && SetTime(&st);
}
BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) { return (BOOL)SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)); }
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMin, const COleDateTime* pMax) {
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    // Unlike the calendar's SetRange, a missing bound here keeps its present value, because
    // DTM_SETRANGE touches only the flagged ones.
    if (pMin && pMin->GetAsSystemTime(st[0])) flags |= GDTR_MIN;
    if (pMax && pMax->GetAsSystemTime(st[1])) flags |= GDTR_MAX;
    return (BOOL)SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(st));
}
DWORD CDateTimeCtrl::GetRange(COleDateTime* pMin, COleDateTime* pMax) const {
    SYSTEMTIME st[2] = {};
    const DWORD r = (DWORD)SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(st));
    if (pMin) *pMin = COleDateTime(st[0]);
    if (pMax) *pMax = COleDateTime(st[1]);
    return r;
}


namespace mfc::ui {

// Has to run before the first calendar or picker is created, since the Create methods find these
// classes by name. The classes are local to this unit, so this function is the way in from
// outside.
void registerDateControlClasses() {
    registerWindowClass(std::make_unique<CalendarClass>());
    registerWindowClass(std::make_unique<DateTimeClass>());
}

}  // namespace mfc::ui
