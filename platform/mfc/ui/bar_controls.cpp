// The bar controls: progress bar, spin button and tab control.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/common_controls_internal.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QProgressBar>
#include <QTabBar>
#include <QToolButton>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

using namespace mfc::ui;

// ---- Progress bar -----------------------------------------------------------------------------

namespace mfc::ui {
namespace {

// The control's whole state, kept in the window record. low may be greater than high, so code that
// needs an ordered pair takes the min and max of the two instead of swapping the stored values.
struct ProgressData : NativeData {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

// Copies the stored range and position to the Qt bar. The message handlers change ProgressData
// first and then call this, so the widget mirrors the data and is not read back.
void showProgress(WindowRecord& rec) {
    auto* d = static_cast<ProgressData*>(rec.data.get());
    auto* bar = qobject_cast<QProgressBar*>(rec.widget.data());
    if (!bar) return;
    // A marquee bar has the range 0..0, which QProgressBar shows as a busy indicator. Setting a
    // real range here would end that, so only the stored numbers change.
    if (rec.style & PBS_MARQUEE) return;
    // The range goes in before the value, because QProgressBar ignores a value outside its current
    // range.
    bar->setRange(std::min(d->low, d->high), std::max(d->low, d->high));
    bar->setValue(d->pos);
}

class ProgressClass : public WindowClass {
public:
    ProgressClass() { name = "msctls_progress32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        // proc casts rec.data without a null check, so the data has to be in place before the
        // class handles its first message.
        rec.data = std::make_unique<ProgressData>();
        auto* bar = new Hosted<QProgressBar>(rec.hwnd, parent);
        bar->setTextVisible(false);
        bar->setOrientation((rec.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        if (rec.style & PBS_MARQUEE) bar->setRange(0, 0);
        else bar->setRange(0, 100);
        bar->setValue(0);
        return bar;
    }
    CWnd* makeTemporary() override { return new CProgressCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<ProgressData*>(rec.data.get());
        // std::clamp needs its low bound not to exceed its high one, hence the min and max. The
        // range is read through d at the time of the call, so a call made after a range change
        // uses the new limits.
        auto clampPos = [d](int p) { return std::clamp(p, std::min(d->low, d->high), std::max(d->low, d->high)); };
        switch (msg) {
            case PBM_SETRANGE:
            case PBM_SETRANGE32: {
                // The old range must be packed before the fields are overwritten. Each end keeps
                // only 16 bits, so a high of 70000 comes back as 4464.
                const LRESULT old = MAKELONG((WORD)d->low, (WORD)d->high);
                if (msg == PBM_SETRANGE) {
                    // The casts to short keep the sign of the 16-bit halves: a low word of 0xFFFF
                    // becomes -1, not 65535.
                    d->low = (short)LOWORD(lParam);
                    d->high = (short)HIWORD(lParam);
                } else {
                    d->low = (int)wParam;
                    d->high = (int)lParam;
                }
                // The position has to stay within the range. At 80 in 0..100, a new range of 0..50
                // pulls it down to 50.
                d->pos = clampPos(d->pos);
                showProgress(rec);
                return old;
            }
            case PBM_GETRANGE:
                // The structure is optional. The return value carries only one end, chosen by
                // wParam: low when it is non-zero, high when it is zero.
                if (lParam) {
                    auto* r = reinterpret_cast<PBRANGE*>(lParam);
                    r->iLow = d->low;
                    r->iHigh = d->high;
                }
                return wParam ? d->low : d->high;
            case PBM_SETPOS: {
                const int old = d->pos;
                d->pos = clampPos((int)wParam);
                showProgress(rec);
                return old;
            }
            case PBM_DELTAPOS: {
                const int old = d->pos;
                // wParam is cast to int so that a negative offset moves the bar back. The result
                // stops at the ends and does not wrap, unlike PBM_STEPIT.
                d->pos = clampPos(d->pos + (int)wParam);
                showProgress(rec);
                return old;
            }
            case PBM_SETSTEP: {
                const int old = d->step;
                d->step = (int)wParam;
                return old;
            }
            case PBM_STEPIT: {
                // Past the end the bar starts again from the beginning.
                const int old = d->pos;
                // In 0..100 with a step of 10, position 95 gives 105, which wraps to 5. With a
                // step of -10, position 5 gives -5, which wraps to 95.
                int p = d->pos + d->step;
                const int lo = std::min(d->low, d->high), hi = std::max(d->low, d->high);
                if (p > hi) p = lo + (p - hi);
                if (p < lo) p = hi - (lo - p);
                // One wrap is not enough when the step is longer than the range. In 0..10 a step
                // of 25 from 0 gives 25, wraps to 15, and is cut to 10 here.
                d->pos = clampPos(p);
                showProgress(rec);
                return old;
            }
            case PBM_GETPOS: return d->pos;
            case PBM_SETBARCOLOR:
            case PBM_SETBKCOLOR: {
                if (QWidget* w = rec.widget.data()) {
                    // The change is made on a copy of the palette and set back whole, so the roles
                    // not touched here keep their colours. Highlight paints the filled part and
                    // Base the background.
                    QPalette pal = w->palette();
                    const COLORREF c = (COLORREF)lParam;
                    if (c != CLR_DEFAULT)
                        pal.setColor(msg == PBM_SETBARCOLOR ? QPalette::Highlight : QPalette::Base, toQColor(c));
                    w->setPalette(pal);
                }
                return (LRESULT)CLR_DEFAULT;
            }
            case PBM_SETMARQUEE:
                if (auto* bar = qobject_cast<QProgressBar*>(rec.widget.data())) {
                    // The range 0..0 starts the busy display without touching the stored data. On
                    // a bar without PBS_MARQUEE, switching it off can therefore bring back the
                    // earlier range and position.
                    if (wParam) bar->setRange(0, 0);
                    else showProgress(rec);
                }
                return TRUE;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

// ---- Spin button --------------------------------------------------------------------------------

struct SpinData : NativeData {
    // The range may run either way. With upper below lower, as in these defaults, the up arrow
    // makes the position smaller.
    int lower = 100;  // the control's defaults: 100 below, 0 above
    int upper = 0;
    int pos = 0;
    int base = 10;
    // A plain handle that the spin button does not own. The buddy can be destroyed first, so its
    // text is read or set only after an IsWindow check.
    HWND buddy = nullptr;
};

// The two arrow buttons side by side or one above the other. The widget holds no position;
// SpinClass connects the clicks to spinStep.
class SpinWidget : public Hosted<QWidget> {
public:
    SpinWidget(HWND h, QWidget* parent, bool horz) : Hosted<QWidget>(h, parent) {
        m_up = new QToolButton(this);
        m_down = new QToolButton(this);
        m_up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
        m_down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
        for (QToolButton* b : {m_up, m_down}) {
            // While a button is held down Qt repeats its clicked signal, and each repeat runs a
            // full spinStep with its notifications.
            b->setAutoRepeat(true);
            // Without focus of their own, the arrows leave the keyboard focus where it was, for
            // example in the buddy's edit box.
            b->setFocusPolicy(Qt::NoFocus);
        }
        m_horz = horz;
    }
    QToolButton* up() const { return m_up; }
    QToolButton* down() const { return m_down; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int w = width(), hgt = height();
        if (m_horz) {
            // The second button takes the remainder rather than another half, so an odd size
            // leaves no gap: a width of 17 is split into 8 and 9.
            m_down->setGeometry(0, 0, w / 2, hgt);
            m_up->setGeometry(w / 2, 0, w - w / 2, hgt);
        } else {
            m_up->setGeometry(0, 0, w, hgt / 2);
            m_down->setGeometry(0, hgt / 2, w, hgt - hgt / 2);
        }
    }

private:
    QToolButton* m_up;
    QToolButton* m_down;
    bool m_horz = false;
};

// Builds the text that is shown in the buddy. spinReadBuddy has to be able to parse whatever this
// writes, so a change of format here needs a matching change there.
CString spinText(const SpinData& d, int pos, DWORD style) {
    CString s;
    if (d.base == 16) {
        // Hexadecimal is padded to at least four digits, so 10 becomes 0x000A. This path returns
        // before the grouping, which makes UDS_NOTHOUSANDS matter for decimal only.
        s.Format("0x%04X", (unsigned)pos);
        return s;
    }
    s.Format("%d", pos);
    if (!(style & UDS_NOTHOUSANDS)) {
        // The sign is taken off before grouping. Counted as a digit it would turn -123456 into
        // "-,123,456".
        const bool neg = pos < 0;
        CString digits = neg ? s.Mid(1) : s;
        CString out;
        for (int i = 0; i < digits.GetLength(); ++i) {
            // A comma goes in wherever the number of digits left is a multiple of three, except at
            // the start. For 1234567 that is before index 1 and index 4, giving 1,234,567.
            if (i && (digits.GetLength() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        s = neg ? "-" + out : out;
    }
    return s;
}

// Writes the position to the buddy, but only under UDS_SETBUDDYINT; without that style the program
// keeps the two in step itself.
void spinShowInBuddy(WindowRecord& rec) {
    auto* d = static_cast<SpinData*>(rec.data.get());
    if ((rec.style & UDS_SETBUDDYINT) && d->buddy && IsWindow(d->buddy))
        SetWindowText(d->buddy, spinText(*d, d->pos, rec.style));
}

// The buddy's number, when it holds one (thousands separators allowed).
bool spinReadBuddy(const SpinData& d, int& out) {
    // On each failure path out is left unset, so callers may use it only after a true result.
    if (!d.buddy || !IsWindow(d.buddy)) return false;
    char buf[64] = {};
    GetWindowText(d.buddy, buf, (int)sizeof buf);
    std::string s;
    for (const char* p = buf; *p; ++p)
        if (*p != ',' && *p != ' ') s += *p;
    if (s.empty()) return false;
    char* end = nullptr;
    // With base 16, strtol also accepts the 0x prefix that spinText writes.
    const long v = std::strtol(s.c_str(), &end, d.base == 16 ? 16 : 10);
    // Text left over after the number makes the whole reading fail: "12a" in base 10 is refused,
    // not read as 12.
    if (!end || *end) return false;
    out = (int)v;
    return true;
}

// One step of the arrows: UDN_DELTAPOS (the parent may refuse it), the new position,
// the buddy's text and the scroll message.
void spinStep(HWND h, bool upArrow) {
    // The control is named by handle and looked up here, since the messages sent below can run
    // code that destroys it.
    WindowRecord* rec = record(h);
    if (!rec) return;
    auto* d = static_cast<SpinData*>(rec->data.get());
    // The user may have typed a number into the buddy since the last step, so the step starts from
    // that one. If it can't be read, the stored position is used.
    if (rec->style & UDS_SETBUDDYINT) {
        int v;
        if (spinReadBuddy(*d, v)) d->pos = v;
    }
    // The up arrow moves towards upper. With lower 0 and upper 10 it adds 1; with the default 100
    // and 0 it subtracts 1, so 5 becomes 4.
    const int dir = (d->upper >= d->lower) ? 1 : -1;
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = d->pos;
    nm.iDelta = upArrow ? dir : -dir;
    if (notifyParent(*rec, nm.hdr)) return;
    // The parent's handler may have destroyed the control, so the record and its data are fetched
    // again before use.
    rec = record(h);
    if (!rec) return;
    d = static_cast<SpinData*>(rec->data.get());
    const int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
    // The delta is taken from nm after the notification, so a handler that changed iDelta decides
    // how far the step goes.
    int p = d->pos + nm.iDelta;
    // Past an end, UDS_WRAP jumps to the opposite end itself, whatever the overshoot: in 0..10, 11
    // becomes 0. Without the style the position stays at 10.
    if (p > hi) p = (rec->style & UDS_WRAP) ? lo : hi;
    if (p < lo) p = (rec->style & UDS_WRAP) ? hi : lo;
    d->pos = p;
    spinShowInBuddy(*rec);
    const UINT scroll = (rec->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    if (HWND parent = rec->parent) {
        // The position travels in the high word, so only its low 16 bits reach the parent. The
        // stored position and the buddy's text are already updated when the handler runs.
        SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(short)p), reinterpret_cast<LPARAM>(h));
        // The first scroll message may have closed the control, so it is checked again. Only the
        // local copies parent, h and p are used from here, not rec.
        if (IsWindow(h)) SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, (WORD)(short)p), reinterpret_cast<LPARAM>(h));
    }
}

// Fits the arrows inside the area the buddy occupies, shrinking the buddy to make room. Without a
// buddy, a parent or an alignment style nothing moves.
void spinAlignToBuddy(WindowRecord& rec) {
    auto* d = static_cast<SpinData*>(rec.data.get());
    if (!d->buddy || !(rec.style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !rec.parent) return;
    RECT b;
    GetWindowRect(d->buddy, &b);
    // GetWindowRect gives screen coordinates while MoveWindow on a child expects the parent's
    // client coordinates, so both corners are converted.
    POINT tl{b.left, b.top}, br{b.right, b.bottom};
    ScreenToClient(rec.parent, &tl);
    ScreenToClient(rec.parent, &br);
    RECT self;
    GetWindowRect(rec.hwnd, &self);
    // The arrows keep their current width, at least 1 pixel, and take the buddy's height.
    const int w = std::max<int>(self.right - self.left, 1);
    const int hgt = br.y - tl.y;
    if (rec.style & UDS_ALIGNRIGHT) {
        // With a buddy from x 10 to 110 and arrows 16 wide, the buddy ends up at 10 to 94 and the
        // arrows at 94 to 110. The max with 0 stops a buddy narrower than the arrows from getting
        // a negative width.
        MoveWindow(d->buddy, tl.x, tl.y, std::max<int>(br.x - tl.x - w, 0), hgt, TRUE);
        MoveWindow(rec.hwnd, br.x - w, tl.y, w, hgt, TRUE);
    } else {
        MoveWindow(d->buddy, tl.x + w, tl.y, std::max<int>(br.x - tl.x - w, 0), hgt, TRUE);
        MoveWindow(rec.hwnd, tl.x, tl.y, w, hgt, TRUE);
    }
}

class SpinClass : public WindowClass {
public:
    SpinClass() { name = "msctls_updown32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<SpinData>();
        // The click handlers capture the handle, not the record, so each click looks the record up
        // afresh. Using w as the context drops the connections when the widget goes.
        const HWND h = rec.hwnd;
        auto* w = new SpinWidget(h, parent, (rec.style & UDS_HORZ) != 0);
        QObject::connect(w->up(), &QToolButton::clicked, w, [h] { spinStep(h, true); });
        QObject::connect(w->down(), &QToolButton::clicked, w, [h] { spinStep(h, false); });
        return w;
    }
    CWnd* makeTemporary() override { return new CSpinButtonCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<SpinData*>(rec.data.get());
        switch (msg) {
            case WM_CREATE: {
                // An auto-buddy takes the sibling created just before it.
                if ((rec.style & UDS_AUTOBUDDY) && rec.parent) {
                    if (WindowRecord* p = record(rec.parent)) {
                        // The first child has no earlier sibling, and a control not found in the
                        // list has none either. In both cases the buddy stays null and
                        // spinAlignToBuddy does nothing.
                        auto it = std::find(p->children.begin(), p->children.end(), rec.hwnd);
                        if (it != p->children.begin() && it != p->children.end()) d->buddy = *(it - 1);
                    }
                    spinAlignToBuddy(rec);
                }
                return defaultProc(rec, msg, wParam, lParam);
            }
            case UDM_SETRANGE:
                // The low word is the upper limit and the high word the lower one; UDM_GETRANGE
                // packs them in the same order. The position is not adjusted here: the next set or
                // step brings it into the new range.
                d->upper = (short)LOWORD(lParam);
                d->lower = (short)HIWORD(lParam);
                return 0;
            case UDM_GETRANGE: return MAKELONG((WORD)d->upper, (WORD)d->lower);
            case UDM_SETRANGE32:
                d->lower = (int)wParam;
                d->upper = (int)lParam;
                return 0;
            case UDM_GETRANGE32:
                if (wParam) *reinterpret_cast<int*>(wParam) = d->lower;
                if (lParam) *reinterpret_cast<int*>(lParam) = d->upper;
                return 0;
            case UDM_SETPOS:
            case UDM_SETPOS32: {
                const int old = d->pos;
                // The 16-bit message carries a signed short in the low word, so its high word is
                // dropped; the 32-bit one uses all of lParam.
                const int v = msg == UDM_SETPOS ? (short)LOWORD(lParam) : (int)lParam;
                d->pos = std::clamp(v, std::min(d->lower, d->upper), std::max(d->lower, d->upper));
                spinShowInBuddy(rec);
                return old;
            }
            case UDM_GETPOS:
            case UDM_GETPOS32: {
                bool error = false;
                // With UDS_SETBUDDYINT the buddy's text counts as the current value and is stored.
                // If it can't be read, the last known position is returned and the error flag is
                // set.
                if (d->buddy && (rec.style & UDS_SETBUDDYINT)) {
                    int v;
                    if (spinReadBuddy(*d, v)) d->pos = v;
                    else error = true;
                }
                if (msg == UDM_GETPOS32) {
                    if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
                    return d->pos;
                }
                // The error flag sits in the high word: position 5 with an unreadable buddy gives
                // 0x10005. Callers need the low word, taken as a signed short, for the position.
                return MAKELONG((WORD)(short)d->pos, error ? 1 : 0);
            }
            case UDM_SETBUDDY: {
                HWND old = d->buddy;
                d->buddy = reinterpret_cast<HWND>(wParam);
                // Only the new buddy is fitted to the arrows. Its text stays as it is until the
                // position is next set or stepped.
                spinAlignToBuddy(rec);
                return reinterpret_cast<LRESULT>(old);
            }
            case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(d->buddy);
            case UDM_SETBASE: {
                // Other bases are refused with 0 and leave the current base alone. A successful
                // change returns the old base, 10 or 16.
                if (wParam != 10 && wParam != 16) return 0;
                const int old = d->base;
                d->base = (int)wParam;
                return old;
            }
            case UDM_GETBASE: return d->base;
            case UDM_SETACCEL: return TRUE;
            case WM_KEYDOWN:
                if ((rec.style & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
                    spinStep(rec.hwnd, wParam == VK_UP);
                    return 0;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case LM_USERACTIVATE:  // wParam TRUE: the up (or right) arrow
                spinStep(rec.hwnd, wParam != 0);
                return TRUE;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

// ---- Tab control -------------------------------------------------------------------------------

struct TabItem {
    CString text;
    int image = -1;
    LPARAM param = 0;
};

// The list here is the master copy and the QTabBar only mirrors it. Code that changes items,
// curSel or images has to call tabRefresh afterwards.
struct TabData : NativeData {
    std::vector<TabItem> items;
    int curSel = -1;
    // True while tabRefresh edits the bar, so that the signals this causes are not taken for a
    // user's click.
    bool guard = false;
    HIMAGELIST images = nullptr;
};

// The tab row along the top and a frame round the display area beneath it.
class TabHost : public QWidget {
public:
    explicit TabHost(QWidget* parent) : QWidget(parent) {
        bar = new QTabBar(this);
        // The bar's own base line is turned off because paintEvent draws the frame.
        bar->setDrawBase(false);
        bar->setExpanding(false);
        bar->setFocusPolicy(Qt::NoFocus);
    }
    QTabBar* bar;
    // Zero without tabs, so that the frame then starts at the very top of the control.
    int barHeight() const { return bar->count() ? bar->sizeHint().height() : 0; }

protected:
    void resizeEvent(QResizeEvent*) override { bar->setGeometry(0, 0, width(), std::max(barHeight(), bar->sizeHint().height())); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int top = barHeight();
        // The frame starts one pixel above the bottom of the tab row so that the two meet: with a
        // row 24 high it begins at y 23.
        const QRect r(0, top > 0 ? top - 1 : 0, width(), height() - (top > 0 ? top - 1 : 0));
        p.setPen(toQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(toQColor(GetSysColor(COLOR_BTNSHADOW)));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

void tabRefresh(WindowRecord& rec) {
    auto* d = static_cast<TabData*>(rec.data.get());
    // TabHost has no Q_OBJECT macro, so qobject_cast could not identify it; dynamic_cast can.
    auto* host = dynamic_cast<TabHost*>(rec.widget.data());
    if (!host) return;
    // Adding the first tab, removing the current one or setting the index makes QTabBar emit
    // currentChanged. The guard must be up before any of that, or a program's change would send
    // TCN_ notifications.
    d->guard = true;
    QTabBar* bar = host->bar;
    while (bar->count() > (int)d->items.size()) bar->removeTab(bar->count() - 1);
    while (bar->count() < (int)d->items.size()) bar->addTab(QString());
    for (int i = 0; i < (int)d->items.size(); ++i) {
        bar->setTabText(i, ToQString(d->items[(size_t)i].text));
        bar->setTabIcon(i, iconOf(d->images, d->items[(size_t)i].image));
    }
    // With curSel at -1 the bar is left with whatever tab it has made current itself.
    if (d->curSel >= 0 && d->curSel < bar->count()) bar->setCurrentIndex(d->curSel);
    d->guard = false;
    // New texts or icons can change the height of the row, so it is laid out again without waiting
    // for a resize.
    bar->setGeometry(0, 0, host->width(), bar->sizeHint().height());
    host->update();
}

// A user's change of tab: TCN_SELCHANGING (non-zero keeps the old tab), then TCN_SELCHANGE.
bool tabUserSelect(HWND h, int index) {
    WindowRecord* rec = record(h);
    if (!rec) return false;
    auto* d = static_cast<TabData*>(rec->data.get());
    // Choosing the tab that is already selected, or an index outside the list, sends no
    // notifications.
    if (index < 0 || index >= (int)d->items.size() || index == d->curSel) return false;
    if (notifyCode(h, TCN_SELCHANGING)) {
        // After a click the bar has already moved to the new tab. The refresh sets it back to
        // curSel, provided the control survived the handler.
        if ((rec = record(h))) tabRefresh(*rec);
        return false;
    }
    if (!(rec = record(h))) return false;
    d = static_cast<TabData*>(rec->data.get());
    // The selection changes between the two notifications: a TCN_SELCHANGING handler sees the old
    // tab in GetCurSel, a TCN_SELCHANGE handler the new one.
    d->curSel = index;
    tabRefresh(*rec);
    // This comes last because the handler may destroy the control; nothing touches the record
    // afterwards.
    notifyCode(h, TCN_SELCHANGE);
    return true;
}

class TabClass : public WindowClass {
public:
    TabClass() { name = "SysTabControl32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<TabData>();
        const HWND h = rec.hwnd;
        auto* w = new Hosted<TabHost>(h, parent);
        QObject::connect(w->bar, &QTabBar::currentChanged, w, [h](int index) {
            auto* d = dataOf<TabData>(h);
            // The data can be gone when the signal arrives, and a raised guard means tabRefresh is
            // changing the bar. Neither is a choice by the user.
            if (!d || d->guard) return;
            tabUserSelect(h, index);
        });
        return w;
    }
    CWnd* makeTemporary() override { return new CTabCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case LM_USERSELECT: return tabUserSelect(rec.hwnd, (int)wParam);
            // Tells the dialog code to leave arrow keys and characters to the tab control instead
            // of using them for navigation.
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_SETFONT: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
                // The visible tabs belong to the inner QTabBar, so it is given the font explicitly
                // once the default handling is done. The record is looked up again after that
                // call.
                if (WindowRecord* again = record(rec.hwnd))
                    if (auto* host = dynamic_cast<TabHost*>(again->widget.data())) host->bar->setFont(fontOf(*again));
                return r;
            }
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace
}  // namespace mfc::ui

// ---- CProgressCtrl, CSpinButtonCtrl, CTabCtrl -----------------------------------------------------

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}
// The lower limit goes in the low word, the reverse of the spin button's SetRange.
void CProgressCtrl::SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    // The structure is used because the return value holds only one limit. It starts at zero, so
    // both outputs are defined even if the message does not fill it.
    PBRANGE r{0, 0};
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}
int CProgressCtrl::GetPos() const { return (int)SendMessage(PBM_GETPOS); }
int CProgressCtrl::SetPos(int nPos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)nPos); }
int CProgressCtrl::OffsetPos(int nPos) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)nPos); }
int CProgressCtrl::SetStep(int nStep) { return (int)SendMessage(PBM_SETSTEP, (WPARAM)nStep); }
int CProgressCtrl::StepIt() { return (int)SendMessage(PBM_STEPIT); }
COLORREF CProgressCtrl::SetBarColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)c); }
COLORREF CProgressCtrl::SetBkColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)c); }
BOOL CProgressCtrl::SetMarquee(BOOL on, int interval) { return (BOOL)SendMessage(PBM_SETMARQUEE, (WPARAM)on, (LPARAM)interval); }

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}
// The upper limit goes first, into the low word, as UDM_SETRANGE expects. Swapping the arguments
// would reverse the arrows.
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
DWORD CSpinButtonCtrl::GetRange() const { return (DWORD)SendMessage(UDM_GETRANGE); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
// Only 16 bits are sent, so 40000 arrives as -25536 before clamping. SetPos32 carries the larger
// values.
int CSpinButtonCtrl::SetPos(int nPos) { return (int)SendMessage(UDM_SETPOS, 0, MAKELPARAM((WORD)(short)nPos, 0)); }
// The result is the packed value: the high word is 1 when the buddy's text could not be read, and
// a position of -1 arrives as 65535.
int CSpinButtonCtrl::GetPos() const { return (int)SendMessage(UDM_GETPOS); }
int CSpinButtonCtrl::SetPos32(int nPos) { return (int)SendMessage(UDM_SETPOS32, 0, (LPARAM)nPos); }
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const { return (int)SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)); }
// Passing null leaves the control without a buddy. The result is the previous buddy.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
int CSpinButtonCtrl::SetBase(int nBase) { return (int)SendMessage(UDM_SETBASE, (WPARAM)nBase); }
UINT CSpinButtonCtrl::GetBase() const { return (UINT)SendMessage(UDM_GETBASE); }
BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel) {
    return (BOOL)SendMessage(UDM_SETACCEL, (WPARAM)nAccel, reinterpret_cast<LPARAM>(pAccel));
}

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The overloads all end in the five-argument version, where the mask says which arguments count.
// The -1 and 0 passed here only fill the places.
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, -1, 0); }
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}
LONG CTabCtrl::InsertItem(int nItem, TCITEM* p) {
    if (!p) return -1;
    return InsertItem(p->mask, nItem, p->pszText, p->iImage, p->lParam);
}
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam) {
    WindowRecord* rec = record(m_hWnd);
    auto* d = dataOf<TabData>(m_hWnd);
    if (!rec || !d || nItem < 0) return -1;
    TabItem it;
    if (nMask & TCIF_TEXT) it.text = lpszItem ? lpszItem : "";
    if (nMask & TCIF_IMAGE) it.image = nImage;
    if (nMask & TCIF_PARAM) it.param = lParam;
    // An index past the end appends: 99 with three tabs inserts at 3, and that real position is
    // returned.
    const int at = std::min(nItem, (int)d->items.size());
    d->items.insert(d->items.begin() + at, it);
    // With nothing selected, tab 0 becomes current. Otherwise an insertion at or before the
    // current tab moves the index along, so the same tab stays selected: with 1 selected,
    // inserting at 0 makes it 2.
    if (d->curSel < 0) d->curSel = 0;
    else if (at <= d->curSel && d->items.size() > 1) ++d->curSel;
    tabRefresh(*rec);
    return at;
}
BOOL CTabCtrl::DeleteItem(int nItem) {
    WindowRecord* rec = record(m_hWnd);
    auto* d = dataOf<TabData>(m_hWnd);
    if (!rec || !d || nItem < 0 || nItem >= (int)d->items.size()) return FALSE;
    d->items.erase(d->items.begin() + nItem);
    // Deleting the current tab leaves curSel at -1, and no neighbour is chosen for it. Deleting an
    // earlier one shifts the index: 2 becomes 1 when tab 0 goes.
    if (d->curSel == nItem) d->curSel = -1;
    else if (d->curSel > nItem) --d->curSel;
    tabRefresh(*rec);
    return TRUE;
}
BOOL CTabCtrl::DeleteAllItems() {
    WindowRecord* rec = record(m_hWnd);
    auto* d = dataOf<TabData>(m_hWnd);
    if (!rec || !d) return FALSE;
    d->items.clear();
    d->curSel = -1;
    tabRefresh(*rec);
    return TRUE;
}
int CTabCtrl::GetItemCount() const {
    auto* d = dataOf<TabData>(m_hWnd);
    return d ? (int)d->items.size() : 0;
}
BOOL CTabCtrl::GetItem(int nItem, TCITEM* p) const {
    auto* d = dataOf<TabData>(m_hWnd);
    if (!d || !p || nItem < 0 || nItem >= (int)d->items.size()) return FALSE;
    const TabItem& it = d->items[(size_t)nItem];
    // The mask is set by the caller and only the fields it names are written. The text goes into
    // the caller's own buffer, with cchTextMax passed as its size.
    if (p->mask & TCIF_TEXT) copyOut(it.text, p->pszText, p->cchTextMax);
    if (p->mask & TCIF_IMAGE) p->iImage = it.image;
    if (p->mask & TCIF_PARAM) p->lParam = it.param;
    return TRUE;
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* p) {
    WindowRecord* rec = record(m_hWnd);
    auto* d = dataOf<TabData>(m_hWnd);
    if (!rec || !d || !p || nItem < 0 || nItem >= (int)d->items.size()) return FALSE;
    TabItem& it = d->items[(size_t)nItem];
    // Fields not named in the mask keep their values. A null text pointer with TCIF_TEXT empties
    // the label.
    if (p->mask & TCIF_TEXT) it.text = p->pszText ? p->pszText : "";
    if (p->mask & TCIF_IMAGE) it.image = p->iImage;
    if (p->mask & TCIF_PARAM) it.param = p->lParam;
    tabRefresh(*rec);
    return TRUE;
}
int CTabCtrl::GetCurSel() const {
    auto* d = dataOf<TabData>(m_hWnd);
    return d ? d->curSel : -1;
}
// A program's change of tab sends no notification.
int CTabCtrl::SetCurSel(int nItem) {
    WindowRecord* rec = record(m_hWnd);
    auto* d = dataOf<TabData>(m_hWnd);
    // A bad index returns -1 and changes nothing. A successful call also returns -1 when no tab
    // was selected before, so the result alone does not show failure.
    if (!rec || !d || nItem < 0 || nItem >= (int)d->items.size()) return -1;
    const int old = d->curSel;
    d->curSel = nItem;
    tabRefresh(*rec);
    return old;
}
// Focus and selection are one and the same here, so SetCurFocus really changes the tab.
int CTabCtrl::GetCurFocus() const { return GetCurSel(); }
void CTabCtrl::SetCurFocus(int nItem) { SetCurSel(nItem); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
    auto* host = widgetAs<TabHost>(m_hWnd);
    if (!host || !lpRect || nItem < 0 || nItem >= host->bar->count()) return FALSE;
    // The tab's rectangle is relative to the bar and is moved into the control's coordinates.
    // QRect's right and bottom are the last pixels inside, while a RECT ends one past them, hence
    // the + 1 below.
    const QRect r = host->bar->tabRect(nItem).translated(host->bar->pos());
    *lpRect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}
// Converts between the control's rectangle and its display area; the two directions are exact
// opposites. With a row 24 high, 0,0,200,100 shrinks to 4,26,196,96, and bLarger turns that back
// into the first.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    auto* host = widgetAs<TabHost>(m_hWnd);
    if (!lpRect) return;
    // Without a TabHost behind the handle, the row is taken to be 20 pixels high.
    const int top = host ? std::max(host->barHeight(), host->bar->sizeHint().height()) : 20;
    const int margin = 4;
    if (bLarger) {
        lpRect->left -= margin;
        lpRect->right += margin;
        lpRect->top -= top + margin / 2;
        lpRect->bottom += margin;
    } else {
        lpRect->left += margin;
        lpRect->right -= margin;
        lpRect->top += top + margin / 2;
        lpRect->bottom -= margin;
    }
}
int CTabCtrl::HitTest(TCHITTESTINFO* p) const {
    auto* host = widgetAs<TabHost>(m_hWnd);
    if (!host || !p) return -1;
    // The point is moved into the bar's coordinates first. tabAt gives -1 when no tab lies there,
    // which is returned as it is with TCHT_NOWHERE.
    const int i = host->bar->tabAt(QPoint(p->pt.x, p->pt.y) - host->bar->pos());
    p->flags = i >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
    return i;
}
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
    WindowRecord* rec = record(m_hWnd);
    auto* d = dataOf<TabData>(m_hWnd);
    if (!rec || !d) return nullptr;
    HIMAGELIST old = d->images;
    // Only the handle is stored and the list is not owned here, so it has to outlive its use by
    // the tabs. Null takes the images away.
    d->images = pImageList ? pImageList->m_hImageList : nullptr;
    tabRefresh(*rec);
    return CImageList::FromHandle(old);
}
CImageList* CTabCtrl::GetImageList() const {
    auto* d = dataOf<TabData>(m_hWnd);
    return d ? CImageList::FromHandle(d->images) : nullptr;
}
CSize CTabCtrl::SetItemSize(CSize size) { return size; }
void CTabCtrl::SetPadding(CSize) {}


namespace mfc::ui {

// Makes the three classes available under the names set in their constructors. The Create methods
// above pass the same strings, so a name has to be changed in both places.
void registerBarControlClasses() {
    registerWindowClass(std::make_unique<ProgressClass>());
    registerWindowClass(std::make_unique<SpinClass>());
    registerWindowClass(std::make_unique<TabClass>());
}

}  // namespace mfc::ui
