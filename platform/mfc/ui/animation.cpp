// The animation control, shown as a busy indicator.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/common_controls_internal.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

using namespace mfc::ui;

namespace mfc::ui {
namespace {

// ---- Animation -------------------------------------------------------------------------------

constexpr UINT_PTR kAnimationTimer = 0x414E;

// One of these hangs on each animation window's record, and the messages in AnimateClass::proc are
// what change it. The frame counter moves through from..to with both ends included; to stays -1
// until the first ACM_PLAY sets the range.
struct AnimateData : NativeData {
    Animation clip;
    bool open = false;
    bool playing = false;
    int frame = 0;
    int from = 0, to = -1;
    int repeats = -1;  // -1: for ever
};

// The layer's own busy indicator: a ring of dots with one bright dot going round.
Animation busyIndicator() {
    Animation a;
    // Twelve frames of 80 ms make one turn of the ring last 960 ms.
    a.frameMillis = 80;
    const int n = 12, size = 32;
    for (int f = 0; f < n; ++f) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * M_PI * i / n;
            // Counts how many steps ago the bright dot stood at dot i. In frame 2, dot 2 has age
            // 0, dot 1 has age 1 and dot 3 has age 11; adding n first keeps the remainder from
            // going negative.
            const int age = (f - i + n) % n;
            QColor c(0x1F, 0x5F, 0xBF);
            // The opacity falls with age from 255 to 72 (255 - 11 * 200 / 12 in whole numbers), so
            // the oldest dot is still faintly visible.
            c.setAlpha(255 - age * 200 / n);
            p.setBrush(c);
            const double r = 12.0;
            p.drawEllipse(QPointF(size / 2 + r * std::cos(angle), size / 2 + r * std::sin(angle)), 2.6, 2.6);
        }
        p.end();
        a.frames.push_back(img);
    }
    return a;
}

AnimateData* animateData(HWND h) { return dataOf<AnimateData>(h); }

// Leaves the clip and the current frame alone, so the picture freezes where it was. A window
// without data is ignored.
void animateStop(HWND h) {
    if (AnimateData* d = animateData(h)) {
        d->playing = false;
        killTimer(h, kAnimationTimer);
    }
}

class AnimateClass : public WindowClass {
public:
    AnimateClass() { name = "SysAnimate32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        // The data has to be in place before messages arrive, because proc uses it without a null
        // check.
        rec.data = std::make_unique<AnimateData>();
        return new PaintedWidget(rec.hwnd, parent);
    }
    CWnd* makeTemporary() override { return new CAnimateCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<AnimateData*>(rec.data.get());
        const HWND h = rec.hwnd;
        switch (msg) {
            case WM_CREATE: {
                // The window text names the animation to open ("#123" or "123").
                CString t = rec.text;
                t.TrimLeft('#');
                // Text without a leading number gives 0 from atoi, and then nothing is opened at
                // creation.
                if (const UINT id = (UINT)std::atoi(t)) SendMessage(h, ACM_OPEN, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCE(id)));
                return defaultProc(rec, msg, wParam, lParam);
            }
            case ACM_OPEN: {
                // The running timer is stopped before the clip is replaced, so no tick steps
                // through a clip with a range meant for the old one. A null name ends with open
                // still false, which is how Close works.
                animateStop(h);
                d->open = false;
                d->frame = 0;
                auto name = reinterpret_cast<LPCTSTR>(lParam);
                if (!name) {
                    InvalidateRect(h, nullptr, TRUE);
                    return TRUE;
                }
                // A number nobody registered shows the busy indicator.
                Animation a;
                // IS_INTRESOURCE is tested first so that a real string pointer is never cut down
                // to a number and looked up. A registered clip with no frames is replaced as well,
                // so the code below has at least one frame.
                if (!IS_INTRESOURCE(name) || !findAnimation((UINT)(UINT_PTR)name, a) || a.frames.empty()) a = busyIndicator();
                d->clip = std::move(a);
                d->open = true;
                // Without ACS_CENTER the window takes the size of the first frame; with it the
                // window keeps its size and WM_PAINT centres the picture.
                if (!(rec.style & ACS_CENTER) && !d->clip.frames.empty())
                    SetWindowPos(h, nullptr, 0, 0, d->clip.frames[0].width(), d->clip.frames[0].height(),
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                // Resizing sends messages whose handlers could destroy the window, so the record
                // is looked up again. Autoplay asks for repeat count -1 and the range 0 to 0xFFFF,
                // which ACM_PLAY reads as the whole clip for ever.
                if (WindowRecord* r = record(h)) {
                    if (r->style & ACS_AUTOPLAY) SendMessage(h, ACM_PLAY, (WPARAM)-1, MAKELONG(0, 0xFFFF));
                }
                InvalidateRect(h, nullptr, TRUE);
                return TRUE;
            }
            case ACM_PLAY: {
                if (!d->open || d->clip.frames.empty()) return FALSE;
                const int last = (int)d->clip.frames.size() - 1;
                // Both ends are limited to the last frame: with 12 frames, a start of 20 becomes
                // 11, and an end of 0xFFFF means 11.
                d->from = std::min<int>(LOWORD(lParam), last);
                d->to = HIWORD(lParam) == 0xFFFF ? last : std::min<int>(HIWORD(lParam), last);
                d->repeats = (int)wParam;
                d->frame = d->from;
                if (d->repeats == 0) return TRUE;
                d->playing = true;
                setTimer(h, kAnimationTimer, (UINT)std::max(d->clip.frameMillis, 10), nullptr);
                InvalidateRect(h, nullptr, FALSE);
                return TRUE;
            }
            case ACM_STOP:
                animateStop(h);
                return TRUE;
            case ACM_ISPLAYING: return d->playing ? TRUE : FALSE;
            case WM_TIMER:
                if (wParam != kAnimationTimer) return defaultProc(rec, msg, wParam, lParam);
                if (!d->playing) return 0;
                // The range has been shown once. A count of 2 over frames 0..11 shows 24 frames
                // and then stops on frame 11, as the return comes before the rewind; -1 is never
                // above 0, so it is never counted down.
                if (d->frame >= d->to) {
                    if (d->repeats > 0 && --d->repeats == 0) {
                        animateStop(h);
                        return 0;
                    }
                    d->frame = d->from;
                } else {
                    ++d->frame;
                }
                InvalidateRect(h, nullptr, FALSE);
                return 0;
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC hdc = BeginPaint(h, &ps);
                WindowRecord* r = record(h);
                if (!r || !hdc) return 0;
                CRect rc;
                GetClientRect(h, &rc);
                const CtlColors c = queryCtlColors(*r, WM_CTLCOLORSTATIC);
                // Asking for the colours can run handlers that destroy the window, so both the
                // record and its data are fetched afresh before they are used.
                if ((r = record(h)) == nullptr) return 0;
                d = static_cast<AnimateData*>(r->data.get());
                CDC* dc = CDC::FromHandle(hdc);
                if (!c.hollow) dc->FillRect(&rc, CBrush::FromHandle(c.brush ? c.brush : GetSysColorBrush(COLOR_BTNFACE)));
                if (d->open && !d->clip.frames.empty()) {
                    const QImage& img = d->clip.frames[(size_t)std::clamp(d->frame, 0, (int)d->clip.frames.size() - 1)];
                    QPoint at(0, 0);
                    // A 32-pixel picture in a 100-pixel client area starts at 34; a picture larger
                    // than the window gets a negative offset and is cropped on both sides.
                    if (r->style & ACS_CENTER) at = QPoint((rc.Width() - img.width()) / 2, (rc.Height() - img.height()) / 2);
                    if (QPainter* p = hdc->begin()) p->drawImage(at, img);
                }
                EndPaint(h, &ps);
                return 0;
            }
            case WM_DESTROY:
                animateStop(h);
                return defaultProc(rec, msg, wParam, lParam);
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace
}  // namespace mfc::ui

// ---- CAnimateCtrl ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysAnimate32", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CAnimateCtrl::Open(UINT nID) { return (BOOL)SendMessage(ACM_OPEN, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCE(nID))); }
// Animations come from the program's resources only; a file name opens the busy indicator.
BOOL CAnimateCtrl::Open(LPCTSTR lpszFileName) {
    return (BOOL)SendMessage(ACM_OPEN, 0, reinterpret_cast<LPARAM>(lpszFileName ? MAKEINTRESOURCE(0xFFFF) : nullptr));
}
BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep) {
    // Going through int sign-extends a repeat count of (UINT)-1, and proc's cast back to int gives
    // -1 again. An end of (UINT)-1 is cut to the word 0xFFFF, the last frame.
    return (BOOL)SendMessage(ACM_PLAY, (WPARAM)(int)nRep, MAKELONG((WORD)nFrom, (WORD)nTo));
}
BOOL CAnimateCtrl::Stop() { return (BOOL)SendMessage(ACM_STOP); }
BOOL CAnimateCtrl::Close() { return (BOOL)SendMessage(ACM_OPEN, 0, 0); }
// A range of one frame played once: the first tick finds the frame at its end, takes the count to
// 0 and stops. Until that tick IsPlaying still answers TRUE.
BOOL CAnimateCtrl::Seek(UINT nTo) { return Play(nTo, nTo, 1); }
BOOL CAnimateCtrl::IsPlaying() const { return (BOOL)SendMessage(ACM_ISPLAYING); }


namespace mfc::ui {

void registerAnimationClass() {
    registerWindowClass(std::make_unique<AnimateClass>());
}

}  // namespace mfc::ui
