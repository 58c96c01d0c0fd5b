// The common controls on Qt widgets: image lists, progress bar, spin button, tab control,
// list control, tree control, month calendar, date-time picker, animation and rich edit.
// The class-library objects work on the control's state directly (few programs send these
// controls raw messages); the messages the program does send (MCM_, DTM_, PBM_, UDM_, the
// rich edit's EM_ family) are answered by the window classes. Notifications reach the
// parent as WM_NOTIFY, and the layer's LM_USER messages let the test driver act as a user.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/win/clock.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QPainter>
#include <QProgressBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

struct HIMAGELIST__ {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    std::vector<QImage> images;
    COLORREF bk = CLR_NONE;
};

namespace mfc::ui {

namespace {

template <class D>
D* dataOf(HWND h) {
    WindowRecord* r = record(h);
    return r ? dynamic_cast<D*>(r->data.get()) : nullptr;
}

template <class W>
W* widgetAs(HWND h) {
    return dynamic_cast<W*>(widgetOf(h));
}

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

// "Today" follows the program's clock, so tests see the day they set.
QDate today() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return toQDate(st);
}

// Text of a NUL-terminated program string for Qt.
QString qtext(LPCTSTR s) { return s ? ToQString(CString(s)) : QString(); }

// Copies text into a caller's buffer of cch characters; returns the length copied.
int copyOut(const CString& s, LPSTR buf, int cch) {
    if (!buf || cch <= 0) return 0;
    const int n = std::min(s.GetLength(), cch - 1);
    std::memcpy(buf, s.GetString(), (size_t)n);
    buf[n] = '\0';
    return n;
}

QImage maskOut(QImage img, COLORREF mask) {
    img = img.convertToFormat(QImage::Format_ARGB32);
    if (mask == CLR_NONE || mask == CLR_DEFAULT) return img;
    const QRgb m = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (m & 0xFFFFFF)) line[x] = 0;
    }
    return img;
}

std::map<HIMAGELIST, std::unique_ptr<CImageList>>& tempImageLists() {
    static std::map<HIMAGELIST, std::unique_ptr<CImageList>> m;
    return m;
}

std::unordered_set<HIMAGELIST>& liveImageLists() {
    static std::unordered_set<HIMAGELIST> s;
    return s;
}

HIMAGELIST__* imageList(HIMAGELIST h) { return h && liveImageLists().count(h) ? h : nullptr; }

QIcon iconOf(HIMAGELIST h, int index) {
    const QImage img = imageListImage(h, index);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

// Sends a plain notification (NM_CLICK, ...) with an NMHDR.
LRESULT notifyCode(HWND h, UINT code) {
    WindowRecord* r = record(h);
    if (!r) return 0;
    NMHDR hdr{};
    hdr.code = code;
    return notifyParent(*r, hdr);
}

}  // namespace

QImage imageListImage(HIMAGELIST h, int index) {
    HIMAGELIST__* il = imageList(h);
    if (!il || index < 0 || index >= (int)il->images.size()) return QImage();
    return il->images[(size_t)index];
}

}  // namespace mfc::ui

using namespace mfc::ui;

// ---- CImageList ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::CImageList() = default;
CImageList::~CImageList() { DeleteImageList(); }

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST h) {
    if (!imageList(h)) return nullptr;
    auto& m = tempImageLists();
    auto it = m.find(h);
    if (it != m.end()) return it->second.get();
    auto t = std::make_unique<CImageList>();
    t->m_hImageList = h;
    CImageList* raw = t.get();
    m.emplace(h, std::move(t));
    return raw;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int) {
    DeleteImageList();
    if (cx <= 0 || cy <= 0) return FALSE;
    auto* il = new HIMAGELIST__;
    il->cx = cx;
    il->cy = cy;
    il->flags = nFlags;
    liveImageLists().insert(il);
    m_hImageList = il;
    return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    const QImage strip = loadBitmapImage(nBitmapID);
    if (strip.isNull() || cx <= 0) return FALSE;
    if (!Create(cx, strip.height(), ILC_COLOR32 | ILC_MASK, 0, nGrow)) return FALSE;
    const QImage masked = maskOut(strip, crMask);
    for (int x = 0; x + cx <= masked.width(); x += cx) m_hImageList->images.push_back(masked.copy(x, 0, cx, masked.height()));
    return TRUE;
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
    if (!IS_INTRESOURCE(lpszBitmapID)) return FALSE;
    return Create((UINT)(UINT_PTR)lpszBitmapID, cx, nGrow, crMask);
}

BOOL CImageList::DeleteImageList() {
    HIMAGELIST h = m_hImageList;
    if (!h) return FALSE;
    m_hImageList = nullptr;
    auto& m = tempImageLists();
    if (auto it = m.find(h); it != m.end() && it->second.get() != this) {
        it->second->m_hImageList = nullptr;
        m.erase(it);
    }
    if (liveImageLists().erase(h)) delete h;
    return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST h) {
    if (m_hImageList || !imageList(h)) return FALSE;
    m_hImageList = h;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

int CImageList::GetImageCount() const { return m_hImageList ? (int)m_hImageList->images.size() : 0; }

BOOL CImageList::GetImageSize(int& cx, int& cy) const {
    if (!m_hImageList) return FALSE;
    cx = m_hImageList->cx;
    cy = m_hImageList->cy;
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    if (!m_hImageList || !pbmImage) return -1;
    const QImage* img = bitmapImage((HBITMAP)pbmImage->GetSafeHandle());
    if (!img || img->isNull()) return -1;
    QImage src = img->convertToFormat(QImage::Format_ARGB32);
    if (pbmMask) {
        // White mask pixels are transparent, black ones show the image.
        if (const QImage* mask = bitmapImage((HBITMAP)pbmMask->GetSafeHandle())) {
            for (int y = 0; y < src.height() && y < mask->height(); ++y)
                for (int x = 0; x < src.width() && x < mask->width(); ++x)
                    if (qGray(mask->pixel(x, y)) > 127) src.setPixel(x, y, 0);
        }
    }
    const int first = GetImageCount();
    const int cx = m_hImageList->cx;
    for (int x = 0; x + cx <= src.width(); x += cx) m_hImageList->images.push_back(src.copy(x, 0, cx, m_hImageList->cy));
    return GetImageCount() > first ? first : -1;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (!m_hImageList || !pbmImage) return -1;
    const QImage* img = bitmapImage((HBITMAP)pbmImage->GetSafeHandle());
    if (!img || img->isNull()) return -1;
    const QImage src = maskOut(*img, crMask);
    const int first = GetImageCount();
    const int cx = m_hImageList->cx;
    for (int x = 0; x + cx <= src.width(); x += cx) m_hImageList->images.push_back(src.copy(x, 0, cx, m_hImageList->cy));
    return GetImageCount() > first ? first : -1;
}

int CImageList::Add(HICON hIcon) {
    const QImage* img = iconImage(hIcon);
    if (!m_hImageList || !img) return -1;
    m_hImageList->images.push_back(img->scaled(m_hImageList->cx, m_hImageList->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       .convertToFormat(QImage::Format_ARGB32));
    return GetImageCount() - 1;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap*) {
    if (!m_hImageList || nImage < 0 || nImage >= GetImageCount() || !pbmImage) return FALSE;
    const QImage* img = bitmapImage((HBITMAP)pbmImage->GetSafeHandle());
    if (!img) return FALSE;
    m_hImageList->images[(size_t)nImage] = img->copy(0, 0, m_hImageList->cx, m_hImageList->cy).convertToFormat(QImage::Format_ARGB32);
    return TRUE;
}

int CImageList::Replace(int nImage, HICON hIcon) {
    if (nImage == -1) return Add(hIcon);
    const QImage* img = iconImage(hIcon);
    if (!m_hImageList || !img || nImage < 0 || nImage >= GetImageCount()) return -1;
    m_hImageList->images[(size_t)nImage] = img->scaled(m_hImageList->cx, m_hImageList->cy).convertToFormat(QImage::Format_ARGB32);
    return nImage;
}

BOOL CImageList::Remove(int nImage) {
    if (!m_hImageList) return FALSE;
    if (nImage == -1) {
        m_hImageList->images.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= GetImageCount()) return FALSE;
    m_hImageList->images.erase(m_hImageList->images.begin() + nImage);
    return TRUE;
}

BOOL CImageList::SetImageCount(UINT n) {
    if (!m_hImageList) return FALSE;
    QImage blank(m_hImageList->cx, m_hImageList->cy, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    m_hImageList->images.resize(n, blank);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    if (!m_hImageList) return CLR_NONE;
    std::swap(m_hImageList->bk, cr);
    return cr;
}

COLORREF CImageList::GetBkColor() const { return m_hImageList ? m_hImageList->bk : CLR_NONE; }

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    const QImage img = imageListImage(m_hImageList, nImage);
    if (img.isNull() || !pDC || !pDC->m_hDC) return FALSE;
    QPainter* p = pDC->m_hDC->begin();
    if (!p) return FALSE;
    if (m_hImageList->bk != CLR_NONE && !(nStyle & ILD_TRANSPARENT))
        p->fillRect(QRect(pt.x, pt.y, img.width(), img.height()), toQColor(m_hImageList->bk));
    p->drawImage(QPoint(pt.x, pt.y), img);
    if (nStyle & (ILD_SELECTED | ILD_FOCUS)) {
        QColor c = toQColor(GetSysColor(COLOR_HIGHLIGHT));
        c.setAlpha(nStyle & ILD_SELECTED ? 128 : 64);
        p->fillRect(QRect(pt.x, pt.y, img.width(), img.height()), c);
    }
    return TRUE;
}

HICON CImageList::ExtractIcon(int nImage) {
    const QImage img = imageListImage(m_hImageList, nImage);
    return img.isNull() ? nullptr : createIconFromImage(img);
}

// ---- Progress bar -----------------------------------------------------------------------------

namespace mfc::ui {
namespace {

struct ProgressData : NativeData {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

void showProgress(WindowRecord& rec) {
    auto* d = static_cast<ProgressData*>(rec.data.get());
    auto* bar = qobject_cast<QProgressBar*>(rec.widget.data());
    if (!bar) return;
    if (rec.style & PBS_MARQUEE) return;
    bar->setRange(std::min(d->low, d->high), std::max(d->low, d->high));
    bar->setValue(d->pos);
}

class ProgressClass : public WindowClass {
public:
    ProgressClass() { name = "msctls_progress32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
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
        auto clampPos = [d](int p) { return std::clamp(p, std::min(d->low, d->high), std::max(d->low, d->high)); };
        switch (msg) {
            case PBM_SETRANGE:
            case PBM_SETRANGE32: {
                const LRESULT old = MAKELONG((WORD)d->low, (WORD)d->high);
                if (msg == PBM_SETRANGE) {
                    d->low = (short)LOWORD(lParam);
                    d->high = (short)HIWORD(lParam);
                } else {
                    d->low = (int)wParam;
                    d->high = (int)lParam;
                }
                d->pos = clampPos(d->pos);
                showProgress(rec);
                return old;
            }
            case PBM_GETRANGE:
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
                int p = d->pos + d->step;
                const int lo = std::min(d->low, d->high), hi = std::max(d->low, d->high);
                if (p > hi) p = lo + (p - hi);
                if (p < lo) p = hi - (lo - p);
                d->pos = clampPos(p);
                showProgress(rec);
                return old;
            }
            case PBM_GETPOS: return d->pos;
            case PBM_SETBARCOLOR:
            case PBM_SETBKCOLOR: {
                if (QWidget* w = rec.widget.data()) {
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
    int lower = 100;  // the control's defaults: 100 below, 0 above
    int upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
};

class SpinWidget : public Hosted<QWidget> {
public:
    SpinWidget(HWND h, QWidget* parent, bool horz) : Hosted<QWidget>(h, parent) {
        m_up = new QToolButton(this);
        m_down = new QToolButton(this);
        m_up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
        m_down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
        for (QToolButton* b : {m_up, m_down}) {
            b->setAutoRepeat(true);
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

CString spinText(const SpinData& d, int pos, DWORD style) {
    CString s;
    if (d.base == 16) {
        s.Format("0x%04X", (unsigned)pos);
        return s;
    }
    s.Format("%d", pos);
    if (!(style & UDS_NOTHOUSANDS)) {
        const bool neg = pos < 0;
        CString digits = neg ? s.Mid(1) : s;
        CString out;
        for (int i = 0; i < digits.GetLength(); ++i) {
            if (i && (digits.GetLength() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        s = neg ? "-" + out : out;
    }
    return s;
}

void spinShowInBuddy(WindowRecord& rec) {
    auto* d = static_cast<SpinData*>(rec.data.get());
    if ((rec.style & UDS_SETBUDDYINT) && d->buddy && IsWindow(d->buddy))
        SetWindowText(d->buddy, spinText(*d, d->pos, rec.style));
}

// The buddy's number, when it holds one (thousands separators allowed).
bool spinReadBuddy(const SpinData& d, int& out) {
    if (!d.buddy || !IsWindow(d.buddy)) return false;
    char buf[64] = {};
    GetWindowText(d.buddy, buf, (int)sizeof buf);
    std::string s;
    for (const char* p = buf; *p; ++p)
        if (*p != ',' && *p != ' ') s += *p;
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, d.base == 16 ? 16 : 10);
    if (!end || *end) return false;
    out = (int)v;
    return true;
}

// One step of the arrows: UDN_DELTAPOS (the parent may refuse it), the new position,
// the buddy's text and the scroll message.
void spinStep(HWND h, bool upArrow) {
    WindowRecord* rec = record(h);
    if (!rec) return;
    auto* d = static_cast<SpinData*>(rec->data.get());
    if (rec->style & UDS_SETBUDDYINT) {
        int v;
        if (spinReadBuddy(*d, v)) d->pos = v;
    }
    const int dir = (d->upper >= d->lower) ? 1 : -1;
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = d->pos;
    nm.iDelta = upArrow ? dir : -dir;
    if (notifyParent(*rec, nm.hdr)) return;
    rec = record(h);
    if (!rec) return;
    d = static_cast<SpinData*>(rec->data.get());
    const int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
    int p = d->pos + nm.iDelta;
    if (p > hi) p = (rec->style & UDS_WRAP) ? lo : hi;
    if (p < lo) p = (rec->style & UDS_WRAP) ? hi : lo;
    d->pos = p;
    spinShowInBuddy(*rec);
    const UINT scroll = (rec->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    if (HWND parent = rec->parent) {
        SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(short)p), reinterpret_cast<LPARAM>(h));
        if (IsWindow(h)) SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, (WORD)(short)p), reinterpret_cast<LPARAM>(h));
    }
}

void spinAlignToBuddy(WindowRecord& rec) {
    auto* d = static_cast<SpinData*>(rec.data.get());
    if (!d->buddy || !(rec.style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !rec.parent) return;
    RECT b;
    GetWindowRect(d->buddy, &b);
    POINT tl{b.left, b.top}, br{b.right, b.bottom};
    ScreenToClient(rec.parent, &tl);
    ScreenToClient(rec.parent, &br);
    RECT self;
    GetWindowRect(rec.hwnd, &self);
    const int w = std::max<int>(self.right - self.left, 1);
    const int hgt = br.y - tl.y;
    if (rec.style & UDS_ALIGNRIGHT) {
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
                        auto it = std::find(p->children.begin(), p->children.end(), rec.hwnd);
                        if (it != p->children.begin() && it != p->children.end()) d->buddy = *(it - 1);
                    }
                    spinAlignToBuddy(rec);
                }
                return defaultProc(rec, msg, wParam, lParam);
            }
            case UDM_SETRANGE:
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
                const int v = msg == UDM_SETPOS ? (short)LOWORD(lParam) : (int)lParam;
                d->pos = std::clamp(v, std::min(d->lower, d->upper), std::max(d->lower, d->upper));
                spinShowInBuddy(rec);
                return old;
            }
            case UDM_GETPOS:
            case UDM_GETPOS32: {
                bool error = false;
                if (d->buddy && (rec.style & UDS_SETBUDDYINT)) {
                    int v;
                    if (spinReadBuddy(*d, v)) d->pos = v;
                    else error = true;
                }
                if (msg == UDM_GETPOS32) {
                    if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
                    return d->pos;
                }
                return MAKELONG((WORD)(short)d->pos, error ? 1 : 0);
            }
            case UDM_SETBUDDY: {
                HWND old = d->buddy;
                d->buddy = reinterpret_cast<HWND>(wParam);
                spinAlignToBuddy(rec);
                return reinterpret_cast<LRESULT>(old);
            }
            case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(d->buddy);
            case UDM_SETBASE: {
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

struct TabData : NativeData {
    std::vector<TabItem> items;
    int curSel = -1;
    bool guard = false;
    HIMAGELIST images = nullptr;
};

// The tab row along the top and a frame round the display area beneath it.
class TabHost : public QWidget {
public:
    explicit TabHost(QWidget* parent) : QWidget(parent) {
        bar = new QTabBar(this);
        bar->setDrawBase(false);
        bar->setExpanding(false);
        bar->setFocusPolicy(Qt::NoFocus);
    }
    QTabBar* bar;
    int barHeight() const { return bar->count() ? bar->sizeHint().height() : 0; }

protected:
    void resizeEvent(QResizeEvent*) override { bar->setGeometry(0, 0, width(), std::max(barHeight(), bar->sizeHint().height())); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int top = barHeight();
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
    auto* host = dynamic_cast<TabHost*>(rec.widget.data());
    if (!host) return;
    d->guard = true;
    QTabBar* bar = host->bar;
    while (bar->count() > (int)d->items.size()) bar->removeTab(bar->count() - 1);
    while (bar->count() < (int)d->items.size()) bar->addTab(QString());
    for (int i = 0; i < (int)d->items.size(); ++i) {
        bar->setTabText(i, ToQString(d->items[(size_t)i].text));
        bar->setTabIcon(i, iconOf(d->images, d->items[(size_t)i].image));
    }
    if (d->curSel >= 0 && d->curSel < bar->count()) bar->setCurrentIndex(d->curSel);
    d->guard = false;
    bar->setGeometry(0, 0, host->width(), bar->sizeHint().height());
    host->update();
}

// A user's change of tab: TCN_SELCHANGING (non-zero keeps the old tab), then TCN_SELCHANGE.
bool tabUserSelect(HWND h, int index) {
    WindowRecord* rec = record(h);
    if (!rec) return false;
    auto* d = static_cast<TabData*>(rec->data.get());
    if (index < 0 || index >= (int)d->items.size() || index == d->curSel) return false;
    if (notifyCode(h, TCN_SELCHANGING)) {
        if ((rec = record(h))) tabRefresh(*rec);
        return false;
    }
    if (!(rec = record(h))) return false;
    d = static_cast<TabData*>(rec->data.get());
    d->curSel = index;
    tabRefresh(*rec);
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
            if (!d || d->guard) return;
            tabUserSelect(h, index);
        });
        return w;
    }
    CWnd* makeTemporary() override { return new CTabCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case LM_USERSELECT: return tabUserSelect(rec.hwnd, (int)wParam);
            case WM_SETFONT: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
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
void CProgressCtrl::SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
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
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
DWORD CSpinButtonCtrl::GetRange() const { return (DWORD)SendMessage(UDM_GETRANGE); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos(int nPos) { return (int)SendMessage(UDM_SETPOS, 0, MAKELPARAM((WORD)(short)nPos, 0)); }
int CSpinButtonCtrl::GetPos() const { return (int)SendMessage(UDM_GETPOS); }
int CSpinButtonCtrl::SetPos32(int nPos) { return (int)SendMessage(UDM_SETPOS32, 0, (LPARAM)nPos); }
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const { return (int)SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)); }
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
    const int at = std::min(nItem, (int)d->items.size());
    d->items.insert(d->items.begin() + at, it);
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
    if (!rec || !d || nItem < 0 || nItem >= (int)d->items.size()) return -1;
    const int old = d->curSel;
    d->curSel = nItem;
    tabRefresh(*rec);
    return old;
}
int CTabCtrl::GetCurFocus() const { return GetCurSel(); }
void CTabCtrl::SetCurFocus(int nItem) { SetCurSel(nItem); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
    auto* host = widgetAs<TabHost>(m_hWnd);
    if (!host || !lpRect || nItem < 0 || nItem >= host->bar->count()) return FALSE;
    const QRect r = host->bar->tabRect(nItem).translated(host->bar->pos());
    *lpRect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    auto* host = widgetAs<TabHost>(m_hWnd);
    if (!lpRect) return;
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
    const int i = host->bar->tabAt(QPoint(p->pt.x, p->pt.y) - host->bar->pos());
    p->flags = i >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
    return i;
}
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
    WindowRecord* rec = record(m_hWnd);
    auto* d = dataOf<TabData>(m_hWnd);
    if (!rec || !d) return nullptr;
    HIMAGELIST old = d->images;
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

// ---- List control -------------------------------------------------------------------------------

namespace mfc::ui {
namespace {

constexpr int kParamRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kWasSelectedRole = Qt::UserRole + 2;
constexpr int kSelImageRole = Qt::UserRole + 3;
constexpr int kWasCheckedRole = Qt::UserRole + 4;

struct ListViewData : NativeData {
    std::vector<int> formats;  // LVCFMT_ per column
    DWORD exStyle = 0;
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    int guard = 0;
    int selectionMark = -1;
    COLORREF bk = CLR_DEFAULT;
};

class ListViewWidget : public Hosted<QTreeWidget> {
public:
    using Hosted<QTreeWidget>::Hosted;
};

QTreeWidget* listTree(HWND h) { return widgetAs<QTreeWidget>(h); }

Qt::Alignment alignOf(int fmt) {
    switch (fmt & 3) {
        case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
        case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

UINT listState(QTreeWidget* t, QTreeWidgetItem* it) {
    UINT s = 0;
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (t->currentItem() == it) s |= LVIS_FOCUSED;
    if (it->flags() & Qt::ItemIsUserCheckable) s |= (it->checkState(0) == Qt::Checked ? 0x2000u : 0x1000u);
    return s;
}

void listNotifyChanged(HWND h, int index, UINT oldState, UINT newState, LPARAM param) {
    WindowRecord* r = record(h);
    if (!r) return;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = index;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = param;
    notifyParent(*r, nm.hdr);
}

// Compares each row's selection with what was last reported, and reports the changes.
void listSelectionChanged(HWND h) {
    auto* d = dataOf<ListViewData>(h);
    QTreeWidget* t = listTree(h);
    if (!d || !t || d->guard) return;
    struct Change {
        int index;
        UINT oldState, newState;
        LPARAM param;
    };
    std::vector<Change> changes;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = t->topLevelItem(i);
        const bool was = it->data(0, kWasSelectedRole).toBool();
        if (was == it->isSelected()) continue;
        it->setData(0, kWasSelectedRole, it->isSelected());
        const UINT now = listState(t, it);
        changes.push_back({i, was ? (now | LVIS_SELECTED) : (now & ~LVIS_SELECTED), now,
                           (LPARAM)it->data(0, kParamRole).toULongLong()});
        if (it->isSelected()) d->selectionMark = i;
    }
    // Deselections first, as the control reports them.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return (a.newState & LVIS_SELECTED) < (b.newState & LVIS_SELECTED); });
    for (const Change& c : changes) {
        if (!record(h)) return;
        listNotifyChanged(h, c.index, c.oldState, c.newState, c.param);
    }
}

void listActivate(HWND h, UINT code, QTreeWidgetItem* it, int column) {
    QTreeWidget* t = listTree(h);
    WindowRecord* r = record(h);
    if (!t || !r) return;
    NMITEMACTIVATE nm{};
    nm.hdr.code = code;
    nm.iItem = it ? t->indexOfTopLevelItem(it) : -1;
    nm.iSubItem = column;
    nm.lParam = it ? (LPARAM)it->data(0, kParamRole).toULongLong() : 0;
    notifyParent(*r, nm.hdr);
}

void listApplyImage(ListViewData* d, QTreeWidgetItem* it) {
    const int image = it->data(0, kImageRole).toInt();
    it->setIcon(0, d->images[LVSIL_SMALL] ? iconOf(d->images[LVSIL_SMALL], image) : QIcon());
}

class ListViewClass : public WindowClass {
public:
    ListViewClass() { name = "SysListView32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<ListViewData>();
        const HWND h = rec.hwnd;
        auto* t = new ListViewWidget(h, parent);
        t->setRootIsDecorated(false);
        t->setUniformRowHeights(true);
        t->setItemsExpandable(false);
        t->setExpandsOnDoubleClick(false);
        t->setAllColumnsShowFocus(true);
        t->setColumnCount(0);
        t->setHeaderHidden((rec.style & LVS_NOCOLUMNHEADER) != 0);
        t->header()->setSectionsClickable(!(rec.style & LVS_NOSORTHEADER));
        t->header()->setStretchLastSection(false);
        t->setSelectionMode((rec.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [h] { listSelectionChanged(h); });
        QObject::connect(t, &QTreeWidget::itemClicked, t, [h](QTreeWidgetItem* it, int col) { listActivate(h, NM_CLICK, it, col); });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, t,
                         [h](QTreeWidgetItem* it, int col) { listActivate(h, NM_DBLCLK, it, col); });
        QObject::connect(t, &QTreeWidget::itemChanged, t, [h](QTreeWidgetItem* it, int col) {
            auto* d = dataOf<ListViewData>(h);
            QTreeWidget* tw = listTree(h);
            if (!d || !tw || d->guard || col != 0 || !(it->flags() & Qt::ItemIsUserCheckable)) return;
            const bool was = it->data(0, kWasCheckedRole).toBool();
            const bool now = it->checkState(0) == Qt::Checked;
            if (was == now) return;
            ++d->guard;
            it->setData(0, kWasCheckedRole, now);
            --d->guard;
            const UINT s = listState(tw, it) & ~LVIS_STATEIMAGEMASK;
            listNotifyChanged(h, tw->indexOfTopLevelItem(it), s | (was ? 0x2000u : 0x1000u), s | (now ? 0x2000u : 0x1000u),
                              (LPARAM)it->data(0, kParamRole).toULongLong());
        });
        QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [h](int col) {
            WindowRecord* r = record(h);
            if (!r) return;
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_COLUMNCLICK;
            nm.iItem = -1;
            nm.iSubItem = col;
            notifyParent(*r, nm.hdr);
        });
        return t;
    }
    CWnd* makeTemporary() override { return new CListCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        QTreeWidget* t = qobject_cast<QTreeWidget*>(rec.widget.data());
        const HWND h = rec.hwnd;
        if (!t) return defaultProc(rec, msg, wParam, lParam);
        switch (msg) {
            case LM_USERSELECT: {  // wParam: row; lParam TRUE adds to the selection
                QTreeWidgetItem* it = t->topLevelItem((int)wParam);
                if (!it) return FALSE;
                if (!lParam || t->selectionMode() == QAbstractItemView::SingleSelection) t->clearSelection();
                t->setCurrentItem(it, 0, lParam ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
                it->setSelected(true);
                if (record(h)) listActivate(h, NM_CLICK, it, 0);
                return TRUE;
            }
            case LM_USERACTIVATE: {
                QTreeWidgetItem* it = t->topLevelItem((int)wParam);
                if (!it) return FALSE;
                t->setCurrentItem(it);
                if (record(h)) listActivate(h, NM_DBLCLK, it, 0);
                return TRUE;
            }
            case WM_RBUTTONUP: {
                runQtDefault(h, msg);
                const QPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
                QTreeWidgetItem* it = t->itemAt(t->viewport()->mapFrom(t, pt));
                listActivate(h, NM_RCLICK, it, 0);
                return 0;
            }
            case WM_SETFONT: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
                if (WindowRecord* again = record(h)) t->header()->setFont(fontOf(*again));
                return r;
            }
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace
}  // namespace mfc::ui

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {
// RAII for changes the program makes that the control must not report as the user's.
struct ListGuard {
    ListViewData* d;
    explicit ListGuard(ListViewData* data) : d(data) { if (d) ++d->guard; }
    ~ListGuard() { if (d) --d->guard; }
};
}  // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* p) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p || nCol < 0) return -1;
    const int at = std::min(nCol, t->columnCount());
    QTreeWidgetItem* header = t->headerItem();
    QStringList labels;
    for (int i = 0; i < t->columnCount(); ++i) labels << header->text(i);
    std::vector<int> widths;
    for (int i = 0; i < t->columnCount(); ++i) widths.push_back(t->columnWidth(i));
    labels.insert(at, (p->mask & LVCF_TEXT) ? qtext(p->pszText) : QString());
    const int fmt = (p->mask & LVCF_FMT) ? p->fmt : LVCFMT_LEFT;
    d->formats.insert(d->formats.begin() + at, fmt);
    widths.insert(widths.begin() + at, (p->mask & LVCF_WIDTH) && p->cx >= 0 ? p->cx : 60);
    // Existing rows move their texts one column on.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        for (int c = t->columnCount(); c > at; --c) it->setText(c, it->text(c - 1));
        it->setText(at, QString());
    }
    t->setColumnCount((int)labels.size());
    t->setHeaderLabels(labels);
    for (int i = 0; i < (int)widths.size(); ++i) {
        t->setColumnWidth(i, widths[(size_t)i]);
        t->headerItem()->setTextAlignment(i, alignOf(d->formats[(size_t)i]));
    }
    for (int r = 0; r < t->topLevelItemCount(); ++r) t->topLevelItem(r)->setTextAlignment(at, alignOf(fmt));
    return at;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT | (nWidth >= 0 ? LVCF_WIDTH : 0) | (nSubItem >= 0 ? LVCF_SUBITEM : 0);
    c.pszText = const_cast<LPSTR>(heading);
    c.fmt = nFormat;
    c.cx = nWidth;
    c.iSubItem = nSubItem;
    return InsertColumn(nCol, &c);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || nCol < 0 || nCol >= t->columnCount()) return FALSE;
    QStringList labels;
    std::vector<int> widths;
    for (int i = 0; i < t->columnCount(); ++i) {
        if (i == nCol) continue;
        labels << t->headerItem()->text(i);
        widths.push_back(t->columnWidth(i));
    }
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        for (int c = nCol; c + 1 < t->columnCount(); ++c) it->setText(c, it->text(c + 1));
    }
    d->formats.erase(d->formats.begin() + nCol);
    t->setColumnCount((int)labels.size());
    t->setHeaderLabels(labels);
    for (int i = 0; i < (int)widths.size(); ++i) t->setColumnWidth(i, widths[(size_t)i]);
    return TRUE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* p) const {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p || nCol < 0 || nCol >= t->columnCount()) return FALSE;
    if (p->mask & LVCF_TEXT) copyOut(FromQString(t->headerItem()->text(nCol)), p->pszText, p->cchTextMax);
    if (p->mask & LVCF_WIDTH) p->cx = t->columnWidth(nCol);
    if (p->mask & LVCF_FMT) p->fmt = d->formats[(size_t)nCol];
    if (p->mask & LVCF_SUBITEM) p->iSubItem = nCol;
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* p) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p || nCol < 0 || nCol >= t->columnCount()) return FALSE;
    if (p->mask & LVCF_TEXT) t->headerItem()->setText(nCol, qtext(p->pszText));
    if (p->mask & LVCF_WIDTH) SetColumnWidth(nCol, p->cx);
    if (p->mask & LVCF_FMT) {
        d->formats[(size_t)nCol] = p->fmt;
        t->headerItem()->setTextAlignment(nCol, alignOf(p->fmt));
        for (int r = 0; r < t->topLevelItemCount(); ++r) t->topLevelItem(r)->setTextAlignment(nCol, alignOf(p->fmt));
    }
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    QTreeWidget* t = listTree(m_hWnd);
    return t && nCol >= 0 && nCol < t->columnCount() ? t->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t || nCol < 0 || nCol >= t->columnCount()) return FALSE;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        t->resizeColumnToContents(nCol);
        if (cx == LVSCW_AUTOSIZE_USEHEADER)
            t->setColumnWidth(nCol, std::max(t->columnWidth(nCol), t->header()->sectionSizeHint(nCol)));
    } else {
        t->setColumnWidth(nCol, std::max(cx, 0));
    }
    return TRUE;
}

int CListCtrl::GetColumnCount() const {
    QTreeWidget* t = listTree(m_hWnd);
    return t ? t->columnCount() : 0;
}

int CListCtrl::InsertItem(const LVITEM* p) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p || p->iSubItem != 0) return -1;
    ListGuard guard(d);
    auto* it = new QTreeWidgetItem;
    it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((p->mask & LVIF_PARAM) ? (qulonglong)p->lParam : 0));
    it->setData(0, kImageRole, (p->mask & LVIF_IMAGE) ? p->iImage : 0);
    it->setData(0, kWasSelectedRole, false);
    if (p->mask & LVIF_TEXT) it->setText(0, qtext(p->pszText));
    for (int c = 0; c < t->columnCount() && c < (int)d->formats.size(); ++c) it->setTextAlignment(c, alignOf(d->formats[(size_t)c]));
    if (d->exStyle & LVS_EX_CHECKBOXES) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
        it->setData(0, kWasCheckedRole, false);
    }
    listApplyImage(d, it);
    int at = std::clamp(p->iItem, 0, t->topLevelItemCount());
    const DWORD style = GetStyle();
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        // Sorted lists place the row by its text, without regard to case.
        const bool desc = (style & LVS_SORTDESCENDING) != 0;
        at = 0;
        while (at < t->topLevelItemCount()) {
            const int c = t->topLevelItem(at)->text(0).compare(it->text(0), Qt::CaseInsensitive);
            if (desc ? c < 0 : c > 0) break;
            ++at;
        }
    }
    t->insertTopLevelItem(at, it);
    if ((p->mask & LVIF_STATE) && (p->stateMask & p->state & LVIS_SELECTED)) it->setSelected(true);
    it->setData(0, kWasSelectedRole, it->isSelected());
    if (WindowRecord* r = record(m_hWnd)) {
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_INSERTITEM;
        nm.iItem = at;
        notifyParent(*r, nm.hdr);
    }
    return at;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    const HWND h = m_hWnd;
    if (WindowRecord* r = record(h)) {
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEITEM;
        nm.iItem = nItem;
        nm.lParam = (LPARAM)t->topLevelItem(nItem)->data(0, kParamRole).toULongLong();
        notifyParent(*r, nm.hdr);
    }
    if (!(t = listTree(h)) || nItem >= t->topLevelItemCount()) return FALSE;
    ListGuard guard(dataOf<ListViewData>(h));
    delete t->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t) return FALSE;
    const HWND h = m_hWnd;
    // A non-zero answer to LVN_DELETEALLITEMS spares the parent one LVN_DELETEITEM a row.
    LRESULT quiet = 0;
    if (WindowRecord* r = record(h)) {
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEALLITEMS;
        nm.iItem = -1;
        quiet = notifyParent(*r, nm.hdr);
    }
    if (!quiet) {
        for (int i = 0; (t = listTree(h)) && i < t->topLevelItemCount(); ++i) {
            WindowRecord* r = record(h);
            if (!r) return FALSE;
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_DELETEITEM;
            nm.iItem = i;
            nm.lParam = (LPARAM)t->topLevelItem(i)->data(0, kParamRole).toULongLong();
            notifyParent(*r, nm.hdr);
        }
    }
    if (!(t = listTree(h))) return FALSE;
    ListGuard guard(dataOf<ListViewData>(h));
    t->clear();
    if (auto* d = dataOf<ListViewData>(h)) d->selectionMark = -1;
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    QTreeWidget* t = listTree(m_hWnd);
    return t ? t->topLevelItemCount() : 0;
}

BOOL CListCtrl::GetItem(LVITEM* p) const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t || !p) return FALSE;
    QTreeWidgetItem* it = t->topLevelItem(p->iItem);
    if (!it || p->iSubItem < 0 || (p->iSubItem > 0 && p->iSubItem >= t->columnCount())) return FALSE;
    if (p->mask & LVIF_TEXT) copyOut(FromQString(it->text(p->iSubItem)), p->pszText, p->cchTextMax);
    if (p->mask & LVIF_PARAM) p->lParam = (LPARAM)it->data(0, kParamRole).toULongLong();
    if (p->mask & LVIF_IMAGE) p->iImage = it->data(0, kImageRole).toInt();
    if (p->mask & LVIF_STATE) p->state = listState(t, it) & p->stateMask;
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* p) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p) return FALSE;
    QTreeWidgetItem* it = t->topLevelItem(p->iItem);
    if (!it || p->iSubItem < 0) return FALSE;
    if (p->iSubItem >= std::max(t->columnCount(), 1)) return FALSE;
    {
        ListGuard guard(d);
        if (p->mask & LVIF_TEXT) it->setText(p->iSubItem, qtext(p->pszText));
        if (p->iSubItem == 0 && (p->mask & LVIF_PARAM)) it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((qulonglong)p->lParam));
        if (p->iSubItem == 0 && (p->mask & LVIF_IMAGE)) {
            it->setData(0, kImageRole, p->iImage);
            listApplyImage(d, it);
        }
    }
    if ((p->mask & LVIF_STATE) && p->iSubItem == 0) SetItemState(p->iItem, p->state, p->stateMask);
    return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText ? lpszText : "");
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    QTreeWidget* t = listTree(m_hWnd);
    QTreeWidgetItem* it = t ? t->topLevelItem(nItem) : nullptr;
    return it ? FromQString(it->text(nSubItem)) : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    return copyOut(GetItemText(nItem, nSubItem), lpszText, nLen);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    QTreeWidget* t = listTree(m_hWnd);
    QTreeWidgetItem* it = t ? t->topLevelItem(nItem) : nullptr;
    if (!it) return FALSE;
    it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((qulonglong)dwData));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    QTreeWidget* t = listTree(m_hWnd);
    QTreeWidgetItem* it = t ? t->topLevelItem(nItem) : nullptr;
    return it ? (DWORD_PTR)it->data(0, kParamRole).toULongLong() : 0;
}

// Programmatic state changes are reported with LVN_ITEMCHANGED too, as the control does.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t) return FALSE;
    auto apply = [&](QTreeWidgetItem* it) {
        if (nMask & LVIS_SELECTED) it->setSelected((nState & LVIS_SELECTED) != 0);
        if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED)) t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
        if ((nMask & LVIS_STATEIMAGEMASK) && (it->flags() & Qt::ItemIsUserCheckable))
            it->setCheckState(0, ((nState & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
    };
    if (nItem == -1) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) apply(t->topLevelItem(i));
        return TRUE;
    }
    QTreeWidgetItem* it = t->topLevelItem(nItem);
    if (!it) return FALSE;
    apply(it);
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    QTreeWidget* t = listTree(m_hWnd);
    QTreeWidgetItem* it = t ? t->topLevelItem(nItem) : nullptr;
    return it ? (listState(t, it) & nMask) : 0;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t) return -1;
    const int n = t->topLevelItemCount();
    if (nFlags & LVNI_FOCUSED) {
        const int f = t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
        return f > nItem ? f : -1;
    }
    for (int i = nItem + 1; i < n; ++i) {
        QTreeWidgetItem* it = t->topLevelItem(i);
        if ((nFlags & LVNI_SELECTED) && !it->isSelected()) continue;
        return i;
    }
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int i = GetNextItem(-1, LVNI_SELECTED);
    return i < 0 ? nullptr : reinterpret_cast<POSITION>((INT_PTR)i + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    const int i = (int)reinterpret_cast<INT_PTR>(pos) - 1;
    const int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>((INT_PTR)next + 1);
    return i;
}

UINT CListCtrl::GetSelectedCount() const {
    QTreeWidget* t = listTree(m_hWnd);
    return t ? (UINT)t->selectedItems().size() : 0;
}

int CListCtrl::GetSelectionMark() const {
    auto* d = dataOf<ListViewData>(m_hWnd);
    return d ? d->selectionMark : -1;
}

int CListCtrl::SetSelectionMark(int iIndex) {
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!d) return -1;
    std::swap(d->selectionMark, iIndex);
    return iIndex;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    QTreeWidget* t = listTree(m_hWnd);
    QTreeWidgetItem* it = t ? t->topLevelItem(nItem) : nullptr;
    if (!it) return FALSE;
    t->scrollToItem(it);
    return TRUE;
}

BOOL CListCtrl::GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE; }

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
    return SetItemState(nItem, (UINT)(fCheck ? 2 : 1) << 12, LVIS_STATEIMAGEMASK);
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d) return 0;
    const DWORD old = d->exStyle;
    d->exStyle = dwNewStyle;
    ListGuard guard(d);
    const bool checks = (dwNewStyle & LVS_EX_CHECKBOXES) != 0;
    if (checks != ((old & LVS_EX_CHECKBOXES) != 0)) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = t->topLevelItem(i);
            if (checks) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(0, Qt::Unchecked);
                it->setData(0, kWasCheckedRole, false);
            } else {
                it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
                it->setData(0, Qt::CheckStateRole, QVariant());
            }
        }
    }
    t->header()->setSectionsMovable((dwNewStyle & LVS_EX_HEADERDRAGDROP) != 0);
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
    auto* d = dataOf<ListViewData>(m_hWnd);
    return d ? d->exStyle : 0;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t || !pfnCompare) return FALSE;
    ListGuard guard(dataOf<ListViewData>(m_hWnd));
    QTreeWidgetItem* current = t->currentItem();
    std::vector<QTreeWidgetItem*> rows;
    std::vector<bool> selected;
    while (t->topLevelItemCount()) rows.push_back(t->takeTopLevelItem(0));
    for (QTreeWidgetItem* it : rows) selected.push_back(it->data(0, kWasSelectedRole).toBool());
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pfnCompare((LPARAM)rows[a]->data(0, kParamRole).toULongLong(),
                          (LPARAM)rows[b]->data(0, kParamRole).toULongLong(), (LPARAM)dwData) < 0;
    });
    for (size_t i : order) {
        t->addTopLevelItem(rows[i]);
        rows[i]->setSelected(selected[i]);
    }
    if (current) t->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    return TRUE;
}

int CListCtrl::FindItem(LVFINDINFO* p, int nStart) const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t || !p) return -1;
    const QString what = qtext(p->psz);
    for (int i = nStart + 1; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = t->topLevelItem(i);
        if (p->flags & LVFI_PARAM) {
            if ((LPARAM)it->data(0, kParamRole).toULongLong() == p->lParam) return i;
        } else if (p->flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const bool match = (p->flags & LVFI_PARTIAL) ? it->text(0).startsWith(what, Qt::CaseInsensitive)
                                                         : it->text(0).compare(what, Qt::CaseInsensitive) == 0;
            if (match) return i;
        }
    }
    return -1;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    const int i = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return i;
}

int CListCtrl::HitTest(LVHITTESTINFO* p) const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t || !p) return -1;
    const QPoint vp = t->viewport()->mapFrom(t, QPoint(p->pt.x, p->pt.y));
    QTreeWidgetItem* it = t->itemAt(vp);
    p->iItem = it ? t->indexOfTopLevelItem(it) : -1;
    p->iSubItem = it ? t->columnAt(vp.x()) : 0;
    p->flags = it ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    return p->iItem;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT) const {
    QTreeWidget* t = listTree(m_hWnd);
    QTreeWidgetItem* it = t ? t->topLevelItem(nItem) : nullptr;
    if (!it || !lpRect) return FALSE;
    QRect r = t->visualItemRect(it);
    r.moveTopLeft(t->viewport()->mapTo(t, r.topLeft()));
    *lpRect = CRect(r.left(), r.top(), r.left() + t->viewport()->width(), r.bottom() + 1);
    return TRUE;
}

int CListCtrl::GetTopIndex() const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t) return 0;
    QTreeWidgetItem* it = t->itemAt(QPoint(1, 1));
    return it ? t->indexOfTopLevelItem(it) : 0;
}

int CListCtrl::GetCountPerPage() const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t) return 0;
    const int rowH = t->topLevelItemCount() ? std::max(t->visualItemRect(t->topLevelItem(0)).height(), 1)
                                            : QFontMetrics(t->font()).height() + 4;
    return std::max(t->viewport()->height() / rowH, 0);
}

namespace {
void setListColor(HWND h, QPalette::ColorRole role, COLORREF cr) {
    if (QWidget* w = widgetOf(h)) {
        QPalette pal = w->palette();
        pal.setColor(role, cr == CLR_NONE ? QColor(Qt::transparent) : toQColor(cr));
        w->setPalette(pal);
    }
}
}  // namespace

BOOL CListCtrl::SetBkColor(COLORREF cr) {
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!d) return FALSE;
    d->bk = cr;
    setListColor(m_hWnd, QPalette::Base, cr);
    return TRUE;
}
BOOL CListCtrl::SetTextColor(COLORREF cr) {
    setListColor(m_hWnd, QPalette::Text, cr);
    return m_hWnd != nullptr;
}
BOOL CListCtrl::SetTextBkColor(COLORREF) { return m_hWnd != nullptr; }
COLORREF CListCtrl::GetBkColor() const {
    auto* d = dataOf<ListViewData>(m_hWnd);
    return !d ? CLR_NONE : d->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : d->bk;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nType) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || nType < 0 || nType > 2) return nullptr;
    HIMAGELIST old = d->images[nType];
    d->images[nType] = pImageList ? pImageList->m_hImageList : nullptr;
    if (nType == LVSIL_SMALL) {
        ListGuard guard(d);
        for (int i = 0; i < t->topLevelItemCount(); ++i) listApplyImage(d, t->topLevelItem(i));
        int cx = 16, cy = 16;
        if (pImageList && pImageList->GetImageSize(cx, cy)) t->setIconSize(QSize(cx, cy));
    }
    return CImageList::FromHandle(old);
}

CImageList* CListCtrl::GetImageList(int nType) const {
    auto* d = dataOf<ListViewData>(m_hWnd);
    return d && nType >= 0 && nType <= 2 ? CImageList::FromHandle(d->images[nType]) : nullptr;
}

BOOL CListCtrl::RedrawItems(int, int) {
    if (QTreeWidget* t = listTree(m_hWnd)) t->viewport()->update();
    return m_hWnd != nullptr;
}

BOOL CListCtrl::Update(int nItem) { return RedrawItems(nItem, nItem); }

// ---- Tree control -------------------------------------------------------------------------------

namespace mfc::ui {
namespace {

struct TreeData : NativeData {
    std::unordered_set<QTreeWidgetItem*> items;  // the live item handles
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    int guard = 0;
    QTreeWidgetItem* lastCurrent = nullptr;
};

QTreeWidget* treeOf(HWND h) { return widgetAs<QTreeWidget>(h); }

QTreeWidgetItem* treeItem(HWND h, HTREEITEM hItem) {
    auto* d = dataOf<TreeData>(h);
    auto* it = reinterpret_cast<QTreeWidgetItem*>(hItem);
    return d && it && d->items.count(it) ? it : nullptr;
}

HTREEITEM handleOf(QTreeWidgetItem* it) { return reinterpret_cast<HTREEITEM>(it); }

void treeFillItem(QTreeWidget* t, QTreeWidgetItem* it, TVITEM& out) {
    out.hItem = handleOf(it);
    out.lParam = (LPARAM)it->data(0, kParamRole).toULongLong();
    out.iImage = it->data(0, kImageRole).toInt();
    out.iSelectedImage = it->data(0, kSelImageRole).toInt();
    out.state = (it->isSelected() || t->currentItem() == it ? TVIS_SELECTED : 0) | (it->isExpanded() ? TVIS_EXPANDED : 0) |
                (it->font(0).bold() ? TVIS_BOLD : 0);
    out.cChildren = it->childCount() ? 1 : 0;
}

// TVN_SELCHANGING (non-zero keeps the old item) and TVN_SELCHANGED around a change of the
// current item, whoever made it.
void treeCurrentChanged(HWND h, QTreeWidgetItem* now, UINT action) {
    auto* d = dataOf<TreeData>(h);
    QTreeWidget* t = treeOf(h);
    if (!d || !t || d->guard) return;
    QTreeWidgetItem* old = d->lastCurrent && d->items.count(d->lastCurrent) ? d->lastCurrent : nullptr;
    if (old == now) return;
    NMTREEVIEW nm{};
    nm.action = action;
    if (old) treeFillItem(t, old, nm.itemOld);
    if (now) treeFillItem(t, now, nm.itemNew);
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.hdr.code = TVN_SELCHANGING;
    WindowRecord* r = record(h);
    if (!r) return;
    if (notifyParent(*r, nm.hdr)) {
        if ((d = dataOf<TreeData>(h)) && (t = treeOf(h))) {
            ++d->guard;
            t->setCurrentItem(old);
            --d->guard;
        }
        return;
    }
    if (!(d = dataOf<TreeData>(h))) return;
    d->lastCurrent = now;
    nm.hdr.code = TVN_SELCHANGED;
    if ((r = record(h))) notifyParent(*r, nm.hdr);
}

void treeSimpleNotify(HWND h, UINT code) { notifyCode(h, code); }

void treeExpandNotify(HWND h, QTreeWidgetItem* it, bool expanded) {
    auto* d = dataOf<TreeData>(h);
    QTreeWidget* t = treeOf(h);
    WindowRecord* r = record(h);
    if (!d || !t || !r || d->guard) return;
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_ITEMEXPANDED;
    nm.action = expanded ? TVE_EXPAND : TVE_COLLAPSE;
    treeFillItem(t, it, nm.itemNew);
    notifyParent(*r, nm.hdr);
}

void treeApplyImage(TreeData* d, QTreeWidgetItem* it) {
    if (!d->images[TVSIL_NORMAL]) {
        it->setIcon(0, QIcon());
        return;
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(imageListImage(d->images[TVSIL_NORMAL], it->data(0, kImageRole).toInt())), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(imageListImage(d->images[TVSIL_NORMAL], it->data(0, kSelImageRole).toInt())),
                   QIcon::Selected);
    it->setIcon(0, icon);
}

class TreeClass : public WindowClass {
public:
    TreeClass() { name = "SysTreeView32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<TreeData>();
        const HWND h = rec.hwnd;
        auto* t = new Hosted<QTreeWidget>(h, parent);
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setUniformRowHeights(true);
        t->setExpandsOnDoubleClick(true);
        applyStyle(rec, t);
        QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                         [h](QTreeWidgetItem* now, QTreeWidgetItem*) { treeCurrentChanged(h, now, TVC_BYMOUSE); });
        QObject::connect(t, &QTreeWidget::itemClicked, t, [h](QTreeWidgetItem*, int) { treeSimpleNotify(h, NM_CLICK); });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [h](QTreeWidgetItem*, int) { treeSimpleNotify(h, NM_DBLCLK); });
        QObject::connect(t, &QTreeWidget::itemExpanded, t, [h](QTreeWidgetItem* it) { treeExpandNotify(h, it, true); });
        QObject::connect(t, &QTreeWidget::itemCollapsed, t, [h](QTreeWidgetItem* it) { treeExpandNotify(h, it, false); });
        return t;
    }
    static void applyStyle(WindowRecord& rec, QTreeWidget* t) {
        t->setRootIsDecorated((rec.style & TVS_LINESATROOT) && (rec.style & (TVS_HASBUTTONS | TVS_HASLINES)));
        t->setItemsExpandable(true);
    }
    void styleChanged(WindowRecord& rec, DWORD, DWORD) override {
        if (auto* t = qobject_cast<QTreeWidget*>(rec.widget.data())) applyStyle(rec, t);
    }
    CWnd* makeTemporary() override { return new CTreeCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* t = qobject_cast<QTreeWidget*>(rec.widget.data());
        const HWND h = rec.hwnd;
        if (!t) return defaultProc(rec, msg, wParam, lParam);
        switch (msg) {
            case LM_USERSELECT:  // wParam: the HTREEITEM
            case LM_USERACTIVATE: {
                QTreeWidgetItem* it = treeItem(h, reinterpret_cast<HTREEITEM>(wParam));
                if (!it) return FALSE;
                t->setCurrentItem(it);
                if (!record(h)) return TRUE;
                treeSimpleNotify(h, NM_CLICK);
                if (msg == LM_USERACTIVATE && record(h)) treeSimpleNotify(h, NM_DBLCLK);
                return TRUE;
            }
            case WM_RBUTTONUP:
                runQtDefault(h, msg);
                treeSimpleNotify(h, NM_RCLICK);
                return 0;
            case WM_DESTROY: {
                // The parent frees what item data points to on TVN_DELETEITEM.
                CTreeCtrl* ctl = static_cast<CTreeCtrl*>(CWnd::FromHandle(h));
                if (ctl) ctl->DeleteAllItems();
                return defaultProc(rec, msg, wParam, lParam);
            }
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace
}  // namespace mfc::ui

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {
struct TreeGuard {
    TreeData* d;
    explicit TreeGuard(TreeData* data) : d(data) { if (d) ++d->guard; }
    ~TreeGuard() { if (d) --d->guard; }
};
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT p) {
    QTreeWidget* t = treeOf(m_hWnd);
    auto* d = dataOf<TreeData>(m_hWnd);
    if (!t || !d || !p) return nullptr;
    QTreeWidgetItem* parent = nullptr;
    if (p->hParent && p->hParent != TVI_ROOT) {
        parent = treeItem(m_hWnd, p->hParent);
        if (!parent) return nullptr;
    }
    QTreeWidgetItem* container = parent ? parent : t->invisibleRootItem();
    auto* it = new QTreeWidgetItem;
    const TVITEM& src = p->item;
    if (src.mask & TVIF_TEXT) it->setText(0, qtext(src.pszText));
    it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((src.mask & TVIF_PARAM) ? (qulonglong)src.lParam : 0));
    it->setData(0, kImageRole, (src.mask & TVIF_IMAGE) ? src.iImage : 0);
    it->setData(0, kSelImageRole, (src.mask & TVIF_SELECTEDIMAGE) ? src.iSelectedImage : 0);
    if ((src.mask & TVIF_STATE) && (src.stateMask & TVIS_BOLD) && (src.state & TVIS_BOLD)) {
        QFont f = it->font(0);
        f.setBold(true);
        it->setFont(0, f);
    }
    if (GetStyle() & TVS_CHECKBOXES) it->setCheckState(0, Qt::Unchecked);
    int at = container->childCount();
    if (p->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (p->hInsertAfter == TVI_SORT) {
        at = 0;
        while (at < container->childCount() && container->child(at)->text(0).compare(it->text(0), Qt::CaseInsensitive) <= 0) ++at;
    } else if (p->hInsertAfter && p->hInsertAfter != TVI_LAST) {
        if (QTreeWidgetItem* after = treeItem(m_hWnd, p->hInsertAfter); after && after->parent() == parent)
            at = container->indexOfChild(after) + 1;
    }
    {
        TreeGuard guard(d);
        container->insertChild(at, it);
        treeApplyImage(d, it);
    }
    d->items.insert(it);
    return handleOf(it);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = nMask;
    ins.item.pszText = const_cast<LPSTR>(lpszItem);
    ins.item.iImage = nImage;
    ins.item.iSelectedImage = nSelectedImage;
    ins.item.state = nState;
    ins.item.stateMask = nStateMask;
    ins.item.lParam = lParam;
    return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

namespace {
// Forgets and reports an item and everything under it, children first.
void treeForget(HWND h, QTreeWidgetItem* it) {
    for (int i = it->childCount() - 1; i >= 0; --i) treeForget(h, it->child(i));
    auto* d = dataOf<TreeData>(h);
    QTreeWidget* t = treeOf(h);
    if (!d || !t) return;
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_DELETEITEM;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = handleOf(it);
    nm.itemOld.lParam = (LPARAM)it->data(0, kParamRole).toULongLong();
    d->items.erase(it);
    if (d->lastCurrent == it) d->lastCurrent = nullptr;
    if (WindowRecord* r = record(h)) notifyParent(*r, nm.hdr);
}
}  // namespace

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return FALSE;
    if (!hItem || hItem == TVI_ROOT) return DeleteAllItems();
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    const HWND h = m_hWnd;
    bool wasCurrent = false;
    for (QTreeWidgetItem* p = t->currentItem(); p && !wasCurrent; p = p->parent()) wasCurrent = p == it;
    treeForget(h, it);
    if (!(t = treeOf(h))) return FALSE;
    {
        TreeGuard guard(dataOf<TreeData>(h));
        delete it;
    }
    // The selection moves on to the item Qt made current, reported as a change.
    if (wasCurrent) treeCurrentChanged(h, t->currentItem(), TVC_UNKNOWN);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return FALSE;
    const HWND h = m_hWnd;
    for (int i = t->topLevelItemCount() - 1; i >= 0; --i) {
        if (!(t = treeOf(h)) || i >= t->topLevelItemCount()) break;
        treeForget(h, t->topLevelItem(i));
    }
    if (!(t = treeOf(h))) return FALSE;
    auto* d = dataOf<TreeData>(h);
    TreeGuard guard(d);
    t->clear();
    if (d) {
        d->items.clear();
        d->lastCurrent = nullptr;
    }
    return TRUE;
}

UINT CTreeCtrl::GetCount() const {
    auto* d = dataOf<TreeData>(m_hWnd);
    return d ? (UINT)d->items.size() : 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return nullptr;
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    auto container = [t](QTreeWidgetItem* i) { return i->parent() ? i->parent() : t->invisibleRootItem(); };
    switch (nCode) {
        case TVGN_ROOT: return handleOf(t->topLevelItem(0));
        case TVGN_CARET: return handleOf(t->currentItem());
        case TVGN_DROPHILITE: return nullptr;
        case TVGN_CHILD:
            if (!hItem || hItem == TVI_ROOT) return handleOf(t->topLevelItem(0));
            return it && it->childCount() ? handleOf(it->child(0)) : nullptr;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!it) return nullptr;
            QTreeWidgetItem* c = container(it);
            const int i = c->indexOfChild(it) + (nCode == TVGN_NEXT ? 1 : -1);
            return i >= 0 && i < c->childCount() ? handleOf(c->child(i)) : nullptr;
        }
        case TVGN_PARENT: return it ? handleOf(it->parent()) : nullptr;
        case TVGN_FIRSTVISIBLE: {
            QTreeWidgetItem* top = t->itemAt(QPoint(1, 1));
            return handleOf(top ? top : t->topLevelItem(0));
        }
        case TVGN_NEXTVISIBLE: return it ? handleOf(t->itemBelow(it)) : nullptr;
        case TVGN_PREVIOUSVISIBLE: return it ? handleOf(t->itemAbove(it)) : nullptr;
        default: return nullptr;
    }
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return FALSE;
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (hItem && !it) return FALSE;
    if (nCode == TVGN_CARET) {
        // Selecting an item opens its parents, as the control does.
        for (QTreeWidgetItem* p = it ? it->parent() : nullptr; p; p = p->parent()) p->setExpanded(true);
        if (it) t->setCurrentItem(it);
        else {
            t->setCurrentItem(nullptr);
            t->clearSelection();
        }
        return TRUE;
    }
    if (nCode == TVGN_FIRSTVISIBLE && it) {
        t->scrollToItem(it, QAbstractItemView::PositionAtTop);
        return TRUE;
    }
    return nCode == TVGN_DROPHILITE;
}

BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    return it ? FromQString(it->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    it->setText(0, qtext(lpszItem));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    return it ? (DWORD_PTR)it->data(0, kParamRole).toULongLong() : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((qulonglong)dwData));
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    nImage = it->data(0, kImageRole).toInt();
    nSelectedImage = it->data(0, kSelImageRole).toInt();
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    auto* d = dataOf<TreeData>(m_hWnd);
    if (!it || !d) return FALSE;
    it->setData(0, kImageRole, nImage);
    it->setData(0, kSelImageRole, nSelectedImage);
    treeApplyImage(d, it);
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    QTreeWidget* t = treeOf(m_hWnd);
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!t || !it) return 0;
    TVITEM item{};
    treeFillItem(t, it, item);
    if ((nStateMask & TVIS_STATEIMAGEMASK) && (GetStyle() & TVS_CHECKBOXES))
        item.state |= (it->checkState(0) == Qt::Checked ? 2u : 1u) << 12;
    return item.state & nStateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    if (nStateMask & TVIS_BOLD) {
        QFont f = it->font(0);
        f.setBold((nState & TVIS_BOLD) != 0);
        it->setFont(0, f);
    }
    if (nStateMask & TVIS_EXPANDED) it->setExpanded((nState & TVIS_EXPANDED) != 0);
    if ((nStateMask & TVIS_SELECTED) && (nState & TVIS_SELECTED)) SelectItem(hItem);
    if (nStateMask & TVIS_STATEIMAGEMASK) it->setCheckState(0, ((nState >> 12) & 0xF) == 2 ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

BOOL CTreeCtrl::GetItem(TVITEM* p) const {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t || !p) return FALSE;
    QTreeWidgetItem* it = treeItem(m_hWnd, p->hItem);
    if (!it) return FALSE;
    TVITEM all{};
    treeFillItem(t, it, all);
    if (p->mask & TVIF_TEXT) copyOut(FromQString(it->text(0)), p->pszText, p->cchTextMax);
    if (p->mask & TVIF_PARAM) p->lParam = all.lParam;
    if (p->mask & TVIF_IMAGE) p->iImage = all.iImage;
    if (p->mask & TVIF_SELECTEDIMAGE) p->iSelectedImage = all.iSelectedImage;
    if (p->mask & TVIF_STATE) p->state = all.state & p->stateMask;
    if (p->mask & TVIF_CHILDREN) p->cChildren = all.cChildren;
    return TRUE;
}

BOOL CTreeCtrl::SetItem(TVITEM* p) {
    if (!p) return FALSE;
    QTreeWidgetItem* it = treeItem(m_hWnd, p->hItem);
    if (!it) return FALSE;
    if (p->mask & TVIF_TEXT) it->setText(0, qtext(p->pszText));
    if (p->mask & TVIF_PARAM) it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((qulonglong)p->lParam));
    if (p->mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        int image, sel;
        GetItemImage(p->hItem, image, sel);
        SetItemImage(p->hItem, (p->mask & TVIF_IMAGE) ? p->iImage : image, (p->mask & TVIF_SELECTEDIMAGE) ? p->iSelectedImage : sel);
    }
    if (p->mask & TVIF_STATE) SetItemState(p->hItem, p->state, p->stateMask);
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    return it && it->childCount() > 0;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    switch (nCode & 3) {
        case TVE_EXPAND: it->setExpanded(true); break;
        case TVE_COLLAPSE: it->setExpanded(false); break;
        case TVE_TOGGLE: it->setExpanded(!it->isExpanded()); break;
        default: return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
    QTreeWidget* t = treeOf(m_hWnd);
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!t || !it) return FALSE;
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
    t->scrollToItem(it);
    return TRUE;
}

namespace {
template <class Less>
void sortChildren(QTreeWidgetItem* container, Less less) {
    QList<QTreeWidgetItem*> kids = container->takeChildren();
    std::stable_sort(kids.begin(), kids.end(), less);
    container->addChildren(kids);
}
}  // namespace

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return FALSE;
    QTreeWidgetItem* c = (!hItem || hItem == TVI_ROOT) ? t->invisibleRootItem() : treeItem(m_hWnd, hItem);
    if (!c) return FALSE;
    TreeGuard guard(dataOf<TreeData>(m_hWnd));
    sortChildren(c, [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0; });
    return TRUE;
}

BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB p) {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t || !p || !p->lpfnCompare) return FALSE;
    QTreeWidgetItem* c = (!p->hParent || p->hParent == TVI_ROOT) ? t->invisibleRootItem() : treeItem(m_hWnd, p->hParent);
    if (!c) return FALSE;
    TreeGuard guard(dataOf<TreeData>(m_hWnd));
    sortChildren(c, [p](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return p->lpfnCompare((LPARAM)a->data(0, kParamRole).toULongLong(), (LPARAM)b->data(0, kParamRole).toULongLong(),
                              p->lParam) < 0;
    });
    return TRUE;
}

UINT CTreeCtrl::GetIndent() const {
    QTreeWidget* t = treeOf(m_hWnd);
    return t ? (UINT)t->indentation() : 0;
}

void CTreeCtrl::SetIndent(UINT nIndent) {
    if (QTreeWidget* t = treeOf(m_hWnd)) t->setIndentation((int)nIndent);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nType) {
    QTreeWidget* t = treeOf(m_hWnd);
    auto* d = dataOf<TreeData>(m_hWnd);
    if (!t || !d || nType < 0 || nType > 2) return nullptr;
    HIMAGELIST old = d->images[nType];
    d->images[nType] = pImageList ? pImageList->m_hImageList : nullptr;
    if (nType == TVSIL_NORMAL) {
        for (QTreeWidgetItem* it : d->items) treeApplyImage(d, it);
        int cx = 16, cy = 16;
        if (pImageList && pImageList->GetImageSize(cx, cy)) t->setIconSize(QSize(cx, cy));
    }
    return CImageList::FromHandle(old);
}

CImageList* CTreeCtrl::GetImageList(UINT nImageList) const {
    auto* d = dataOf<TreeData>(m_hWnd);
    return d && nImageList <= 2 ? CImageList::FromHandle(d->images[nImageList]) : nullptr;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return nullptr;
    QTreeWidgetItem* it = t->itemAt(t->viewport()->mapFrom(t, QPoint(pt.x, pt.y)));
    if (pFlags) *pFlags = it ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
    return handleOf(it);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL) const {
    QTreeWidget* t = treeOf(m_hWnd);
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!t || !it || !lpRect) return FALSE;
    QRect r = t->visualItemRect(it);
    if (r.isEmpty()) return FALSE;
    r.moveTopLeft(t->viewport()->mapTo(t, r.topLeft()));
    *lpRect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    return it && it->checkState(0) == Qt::Checked;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    it->setCheckState(0, fCheck ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

COLORREF CTreeCtrl::SetBkColor(COLORREF clr) {
    setListColor(m_hWnd, QPalette::Base, clr);
    return (COLORREF)-1;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF clr) {
    setListColor(m_hWnd, QPalette::Text, clr);
    return (COLORREF)-1;
}

// ---- Month calendar -------------------------------------------------------------------------------

namespace mfc::ui {
namespace {

#define MCM_SETFIRSTDAYOFWEEK (MCM_FIRST + 15)
#define MCM_GETFIRSTDAYOFWEEK (MCM_FIRST + 16)

struct CalendarData : NativeData {
    int guard = 0;
    bool todaySet = false;
    QDate today;
};

QCalendarWidget* calendarOf(HWND h) { return widgetAs<QCalendarWidget>(h); }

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
    const bool moved = c->selectedDate() != day;
    ++d->guard;
    c->setSelectedDate(day);
    --d->guard;
    if (moved) calendarNotify(h, MCN_SELCHANGE);
    if (record(h)) calendarNotify(h, MCN_SELECT);
}

// Windows counts the first day of the week from Monday (0) to Sunday (6).
Qt::DayOfWeek qtDay(int windowsDay) { return Qt::DayOfWeek(((windowsDay % 7) + 7) % 7 + 1); }
int windowsDay(Qt::DayOfWeek d) { return (int)d - 1; }

class CalendarClass : public WindowClass {
public:
    CalendarClass() { name = "SysMonthCal32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<CalendarData>();
        const HWND h = rec.hwnd;
        auto* c = new Hosted<QCalendarWidget>(h, parent);
        c->setFirstDayOfWeek(Qt::Monday);
        c->setGridVisible(false);
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        if (rec.style & MCS_WEEKNUMBERS) c->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        c->setSelectedDate(today());
        QObject::connect(c, &QCalendarWidget::selectionChanged, c, [h] {
            auto* d = dataOf<CalendarData>(h);
            if (d && !d->guard) calendarNotify(h, MCN_SELCHANGE);
        });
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
            case MCM_GETCURSEL:
                if (!lParam) return FALSE;
                *reinterpret_cast<SYSTEMTIME*>(lParam) = toSystemTime(c->selectedDate());
                return TRUE;
            case MCM_SETCURSEL: {
                if (!lParam) return FALSE;
                const QDate day = toQDate(*reinterpret_cast<const SYSTEMTIME*>(lParam));
                if (!day.isValid() || day < c->minimumDate() || day > c->maximumDate()) return FALSE;
                ++d->guard;
                c->setSelectedDate(day);
                --d->guard;
                return TRUE;
            }
            case MCM_GETMINREQRECT: {
                if (!lParam) return FALSE;
                const QSize s = c->minimumSizeHint().expandedTo(c->sizeHint());
                *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, s.width(), s.height()};
                return TRUE;
            }
            case MCM_SETTODAY:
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
                return GDTR_MIN | GDTR_MAX;
            }
            case MCM_SETFIRSTDAYOFWEEK: {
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
    bool none = false;
    int guard = 0;
};

QDateTimeEdit* pickerOf(HWND h) { return widgetAs<QDateTimeEdit>(h); }

// A Windows date picture ("dd/MM/yyyy", "h':'mm tt") as a Qt display format.
QString qtFormat(const CString& picture) {
    QString out;
    const char* s = picture.GetString();
    for (size_t i = 0; s[i];) {
        const char c = s[i];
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
            case 'd': out += QString(std::min<int>((int)n, 4), QLatin1Char('d')); break;
            case 'M': out += QString(std::min<int>((int)n, 4), QLatin1Char('M')); break;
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
        if ((rec.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) e->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
        else if (kind & DTS_LONGDATEFORMAT) e->setDisplayFormat(QStringLiteral("dddd, d MMMM yyyy"));
        else e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(!(rec.style & DTS_UPDOWN) && (rec.style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT);
        e->setMinimumDate(QDate(1752, 9, 14));
        e->setMaximumDate(QDate(9999, 12, 31));
        SYSTEMTIME now{};
        GetLocalTime(&now);
        e->setDateTime(toQDateTime(now));
        if (rec.style & DTS_RIGHTALIGN) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [h](const QDateTime& dt) {
            auto* d = dataOf<DateTimeData>(h);
            QDateTimeEdit* ed = pickerOf(h);
            WindowRecord* r = record(h);
            if (!d || !ed || !r || d->guard) return;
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
            case DTM_GETSYSTEMTIME:
                if (d->none) return GDT_NONE;
                if (!lParam) return GDT_ERROR;
                *reinterpret_cast<SYSTEMTIME*>(lParam) = toSystemTime(e->dateTime());
                return GDT_VALID;
            case DTM_SETSYSTEMTIME: {
                ++d->guard;
                BOOL ok = TRUE;
                if (wParam == GDT_NONE) {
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
                    NMDATETIMECHANGE nm{};
                    nm.nmhdr.code = DTN_DATETIMECHANGE;
                    nm.dwFlags = GDT_NONE;
                    notifyParent(rec, nm.nmhdr);
                    return TRUE;
                }
                e->setDateTime(toQDateTime(*reinterpret_cast<const SYSTEMTIME*>(lParam)));
                return TRUE;
            }
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

// ---- Animation -------------------------------------------------------------------------------

constexpr UINT_PTR kAnimationTimer = 0x414E;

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
            const int age = (f - i + n) % n;
            QColor c(0x1F, 0x5F, 0xBF);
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
                if (const UINT id = (UINT)std::atoi(t)) SendMessage(h, ACM_OPEN, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCE(id)));
                return defaultProc(rec, msg, wParam, lParam);
            }
            case ACM_OPEN: {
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
                if (!IS_INTRESOURCE(name) || !findAnimation((UINT)(UINT_PTR)name, a) || a.frames.empty()) a = busyIndicator();
                d->clip = std::move(a);
                d->open = true;
                if (!(rec.style & ACS_CENTER) && !d->clip.frames.empty())
                    SetWindowPos(h, nullptr, 0, 0, d->clip.frames[0].width(), d->clip.frames[0].height(),
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                if (WindowRecord* r = record(h)) {
                    if (r->style & ACS_AUTOPLAY) SendMessage(h, ACM_PLAY, (WPARAM)-1, MAKELONG(0, 0xFFFF));
                }
                InvalidateRect(h, nullptr, TRUE);
                return TRUE;
            }
            case ACM_PLAY: {
                if (!d->open || d->clip.frames.empty()) return FALSE;
                const int last = (int)d->clip.frames.size() - 1;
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
                if ((r = record(h)) == nullptr) return 0;
                d = static_cast<AnimateData*>(r->data.get());
                CDC* dc = CDC::FromHandle(hdc);
                if (!c.hollow) dc->FillRect(&rc, CBrush::FromHandle(c.brush ? c.brush : GetSysColorBrush(COLOR_BTNFACE)));
                if (d->open && !d->clip.frames.empty()) {
                    const QImage& img = d->clip.frames[(size_t)std::clamp(d->frame, 0, (int)d->clip.frames.size() - 1)];
                    QPoint at(0, 0);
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

// ---- CMonthCalCtrl, CDateTimeCtrl, CAnimateCtrl -------------------------------------------------

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysMonthCal32", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID) {
    if (!Create(dwStyle, CRect(pt.x, pt.y, pt.x, pt.y), pParentWnd, nID)) return FALSE;
    return SizeMinReq();
}
BOOL CMonthCalCtrl::GetCurSel(SYSTEMTIME* p) const { return (BOOL)SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(p)); }
BOOL CMonthCalCtrl::GetCurSel(CTime& t) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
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
DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* p) const { return (DWORD)SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(p)); }
BOOL CDateTimeCtrl::GetTime(CTime& t) const {
    SYSTEMTIME st{};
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
    return (BOOL)SendMessage(DTM_SETSYSTEMTIME, p ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(p));
}
BOOL CDateTimeCtrl::SetTime(const CTime& t) {
    SYSTEMTIME st{};
    return t.GetAsSystemTime(st) && SetTime(&st);
}
BOOL CDateTimeCtrl::SetTime(const COleDateTime& t) {
    if (t.GetStatus() == COleDateTime::null) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    return t.GetAsSystemTime(st) && SetTime(&st);
}
BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) { return (BOOL)SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)); }
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMin, const COleDateTime* pMax) {
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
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
    return (BOOL)SendMessage(ACM_PLAY, (WPARAM)(int)nRep, MAKELONG((WORD)nFrom, (WORD)nTo));
}
BOOL CAnimateCtrl::Stop() { return (BOOL)SendMessage(ACM_STOP); }
BOOL CAnimateCtrl::Close() { return (BOOL)SendMessage(ACM_OPEN, 0, 0); }
BOOL CAnimateCtrl::Seek(UINT nTo) { return Play(nTo, nTo, 1); }
BOOL CAnimateCtrl::IsPlaying() const { return (BOOL)SendMessage(ACM_ISPLAYING); }

// ---- Rich edit -----------------------------------------------------------------------------------

namespace mfc::ui {
namespace {

struct RichData : NativeData {
    DWORD eventMask = ENM_NONE;
    int limit = 32767;
    int guard = 0;
    bool readOnly = false;
};

QTextEdit* richOf(HWND h) { return widgetAs<QTextEdit>(h); }

// Positions count one character per paragraph break, as the control does.
QTextCursor richRange(QTextEdit* e, long from, long to) {
    QTextCursor c(e->document());
    const int end = std::max(0, e->document()->characterCount() - 1);
    if (from < 0) {
        // -1 takes away the selection, leaving the caret at its end.
        c = e->textCursor();
        c.clearSelection();
        return c;
    }
    if (to < 0 || to > end) to = end;
    from = std::min<long>(from, end);
    c.setPosition((int)from);
    c.setPosition((int)to, QTextCursor::KeepAnchor);
    return c;
}

QTextCharFormat charFormatOf(const CHARFORMAT& cf) {
    QTextCharFormat f;
    if (cf.dwMask & CFM_BOLD) f.setFontWeight(cf.dwEffects & CFE_BOLD ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC) f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (cf.dwMask & CFM_UNDERLINE) f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (cf.dwMask & CFM_STRIKEOUT) f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(cf.yHeight / 20.0);
    if (cf.dwMask & CFM_FACE) f.setFontFamilies({substituteFace(cf.szFaceName)});
    if (cf.dwMask & CFM_COLOR) {
        if (cf.dwEffects & CFE_AUTOCOLOR) f.clearForeground();
        else f.setForeground(toQColor(cf.crTextColor));
    }
    return f;
}

void fillCharFormat(const QTextCharFormat& f, const QFont& base, CHARFORMAT& cf) {
    const UINT size = cf.cbSize;
    std::memset(&cf, 0, sizeof cf);
    cf.cbSize = size;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    const QFont font = f.font().resolve(base);
    if (font.bold()) cf.dwEffects |= CFE_BOLD;
    if (font.italic()) cf.dwEffects |= CFE_ITALIC;
    if (font.underline()) cf.dwEffects |= CFE_UNDERLINE;
    if (font.strikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
    cf.yHeight = (LONG)std::lround((font.pointSizeF() > 0 ? font.pointSizeF() : 8.0) * 20);
    if (f.hasProperty(QTextFormat::ForegroundBrush)) cf.crTextColor = fromQColor(f.foreground().color());
    else cf.dwEffects |= CFE_AUTOCOLOR;
    const CString face = FromQString(font.family());
    std::strncpy(cf.szFaceName, face.GetString(), LF_FACESIZE - 1);
}

CString richPlainText(QTextEdit* e, const QTextCursor* range) {
    QString t = range ? range->selectedText() : e->toPlainText();
    // Paragraph and line breaks leave the control as CR LF.
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(t);
}

QString fromProgramText(const CString& s) {
    QString t = ToQString(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// ---- RTF: the subset of fonts, colours, bold, italic, underline, sizes, paragraphs and
// alignment that the control's own documents use.

CString writeRtf(QTextEdit* e, const QTextCursor* range) {
    QTextDocument* doc = e->document();
    const int from = range ? range->selectionStart() : 0;
    const int to = range ? range->selectionEnd() : doc->characterCount() - 1;
    std::vector<QString> fonts;
    std::vector<QColor> colors;
    auto fontIndex = [&](const QString& f) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == f) return (int)i;
        fonts.push_back(f);
        return (int)fonts.size() - 1;
    };
    auto colorIndex = [&](const QColor& c) {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c) return (int)i + 1;
        colors.push_back(c);
        return (int)colors.size();
    };
    const QFont base = e->font();
    fontIndex(base.family());
    CString body;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.position() + b.length() <= from) continue;
        if (b.position() > to) break;
        body += "\\pard";
        const Qt::Alignment a = b.blockFormat().alignment();
        if (a & Qt::AlignHCenter) body += "\\qc";
        else if (a & Qt::AlignRight) body += "\\qr";
        else if (a & Qt::AlignJustify) body += "\\qj";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int fs = std::max(frag.position(), from), fe = std::min(frag.position() + frag.length(), to);
            if (fs >= fe) continue;
            const QTextCharFormat f = frag.charFormat();
            const QFont font = f.font().resolve(base);
            CString run;
            run.Format("\\plain\\f%d\\fs%d", fontIndex(font.family()),
                       (int)std::lround((font.pointSizeF() > 0 ? font.pointSizeF() : 8.0) * 2));
            if (font.bold()) run += "\\b";
            if (font.italic()) run += "\\i";
            if (font.underline()) run += "\\ul";
            if (font.strikeOut()) run += "\\strike";
            if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                CString cf;
                cf.Format("\\cf%d", colorIndex(f.foreground().color()));
                run += cf;
            }
            run += " ";
            const CString text = FromQString(frag.text().mid(fs - frag.position(), fe - fs));
            for (int i = 0; i < text.GetLength(); ++i) {
                const unsigned char ch = (unsigned char)text[i];
                if (ch == '\\' || ch == '{' || ch == '}') {
                    run += '\\';
                    run += (char)ch;
                } else if (ch == '\t') {
                    run += "\\tab ";
                } else if (ch == 0xA0 || (ch == 0xE2 && false)) {
                    run += "\\~";
                } else if (ch >= 0x80) {
                    CString hex;
                    hex.Format("\\'%02x", ch);
                    run += hex;
                } else if (ch == '\n' || ch == 0xE2) {
                    run += "\\line ";
                } else {
                    run += (char)ch;
                }
            }
            body += run;
        }
        if (b.next().isValid() && b.position() + b.length() - 1 < to) body += "\\par\r\n";
    }
    CString out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        CString f;
        f.Format("{\\f%d\\fnil %s;}", (int)i, FromQString(fonts[i]).GetString());
        out += f;
    }
    out += "}";
    if (!colors.empty()) {
        out += "{\\colortbl ;";
        for (const QColor& c : colors) {
            CString s;
            s.Format("\\red%d\\green%d\\blue%d;", c.red(), c.green(), c.blue());
            out += s;
        }
        out += "}";
    }
    out += "\r\n" + body + "}\r\n";
    return out;
}

class RtfReader {
public:
    RtfReader(const std::string& src, QTextCursor& cursor, const QFont& base) : m_s(src), m_c(cursor), m_base(base) {}

    bool read() {
        if (m_s.compare(0, 5, "{\\rtf") != 0) return false;
        State st;
        st.size = m_base.pointSizeF() > 0 ? m_base.pointSizeF() : 8.0;
        m_stack.push_back(st);
        bool first = true;
        while (m_i < m_s.size()) {
            const char ch = m_s[m_i];
            if (ch == '{') {
                flush();
                ++m_i;
                // A group inherits where its text goes (a font table's entries, say).
                m_stack.push_back(m_stack.back());
            } else if (ch == '}') {
                flush();
                ++m_i;
                if (m_stack.back().destination == Dest::FontTable || m_stack.back().destination == Dest::FontEntry) finishFont();
                if (m_stack.size() > 1) m_stack.pop_back();
                else break;
            } else if (ch == '\\') {
                control(first);
                first = false;
            } else if (ch == '\r' || ch == '\n') {
                ++m_i;
            } else {
                addByte(ch);
                ++m_i;
            }
        }
        flush();
        return true;
    }

private:
    enum class Dest { None, Skip, FontTable, FontEntry, ColorTable };
    struct State {
        bool bold = false, italic = false, underline = false, strike = false;
        double size = 8;
        int color = 0, font = 0;
        Qt::Alignment align = Qt::AlignLeft;
        Dest destination = Dest::None;
        int uc = 1;
    };

    void control(bool first) {
        ++m_i;
        if (m_i >= m_s.size()) return;
        const char ch = m_s[m_i];
        if (!std::isalpha((unsigned char)ch)) {
            ++m_i;
            switch (ch) {
                case '\\': case '{': case '}': addByte(ch); break;
                case '~': addByte((char)0xA0); break;
                case '\'': {
                    if (m_i + 2 <= m_s.size()) {
                        addByte((char)std::strtol(m_s.substr(m_i, 2).c_str(), nullptr, 16));
                        m_i += 2;
                    }
                    break;
                }
                case '*': m_stack.back().destination = Dest::Skip; break;
                case '\r': case '\n': flushParagraph(); break;
                default: break;
            }
            return;
        }
        std::string word;
        while (m_i < m_s.size() && std::isalpha((unsigned char)m_s[m_i])) word += m_s[m_i++];
        bool hasParam = false;
        long param = 0;
        if (m_i < m_s.size() && (m_s[m_i] == '-' || std::isdigit((unsigned char)m_s[m_i]))) {
            const size_t start = m_i;
            ++m_i;
            while (m_i < m_s.size() && std::isdigit((unsigned char)m_s[m_i])) ++m_i;
            param = std::strtol(m_s.substr(start, m_i - start).c_str(), nullptr, 10);
            hasParam = true;
        }
        if (m_i < m_s.size() && m_s[m_i] == ' ') ++m_i;
        (void)first;
        apply(word, hasParam, param);
    }

    void apply(const std::string& w, bool hasParam, long p) {
        State& st = m_stack.back();
        const bool on = !hasParam || p != 0;
        if (w == "fonttbl") { st.destination = Dest::FontTable; return; }
        if (w == "colortbl") { st.destination = Dest::ColorTable; m_colors.clear(); return; }
        if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" || w == "footer" || w == "object" ||
            w == "fldinst" || w == "themedata" || w == "colorschememapping" || w == "latentstyles" || w == "listtable" ||
            w == "listoverridetable" || w == "rsidtbl" || w == "generator" || w == "xmlnstbl") {
            st.destination = Dest::Skip;
            return;
        }
        if (st.destination == Dest::ColorTable) {
            if (w == "red") m_color.setRed((int)p);
            else if (w == "green") m_color.setGreen((int)p);
            else if (w == "blue") m_color.setBlue((int)p);
            return;
        }
        if (st.destination == Dest::FontTable || st.destination == Dest::FontEntry) {
            if (w == "f") {
                finishFont();
                m_fontNumber = (int)p;
                m_fontName.clear();
                st.destination = Dest::FontEntry;
            }
            return;
        }
        if (st.destination == Dest::Skip) return;
        if (w == "par" || w == "sect") { flush(); flushParagraph(); return; }
        if (w == "line") { addText(QString(QChar::LineSeparator)); return; }
        if (w == "tab") { addText(QStringLiteral("\t")); return; }
        flush();
        if (w == "b") st.bold = on;
        else if (w == "i") st.italic = on;
        else if (w == "ul") st.underline = on;
        else if (w == "ulnone") st.underline = false;
        else if (w == "strike") st.strike = on;
        else if (w == "fs" && hasParam) st.size = p / 2.0;
        else if (w == "cf") st.color = (int)p;
        else if (w == "f") st.font = (int)p;
        else if (w == "plain") {
            st.bold = st.italic = st.underline = st.strike = false;
            st.size = m_base.pointSizeF() > 0 ? m_base.pointSizeF() : 8.0;
            st.color = 0;
            st.font = 0;
        } else if (w == "pard") st.align = Qt::AlignLeft;
        else if (w == "qc") st.align = Qt::AlignHCenter;
        else if (w == "qr") st.align = Qt::AlignRight;
        else if (w == "qj") st.align = Qt::AlignJustify;
        else if (w == "ql") st.align = Qt::AlignLeft;
        else if (w == "uc") st.uc = (int)p;
        else if (w == "u") {
            addText(QString(QChar((char16_t)(p < 0 ? p + 65536 : p))));
            // The fallback characters that follow stand for the same character.
            for (int k = 0; k < st.uc && m_i < m_s.size(); ++k) {
                if (m_s[m_i] == '\\' && m_i + 1 < m_s.size() && m_s[m_i + 1] == '\'') m_i += 4;
                else if (m_s[m_i] == '{' || m_s[m_i] == '}') break;
                else ++m_i;
            }
        }
    }

    void addByte(char ch) {
        const State& st = m_stack.back();
        if (st.destination == Dest::Skip) return;
        if (st.destination == Dest::FontEntry || st.destination == Dest::FontTable) {
            if (ch == ';') finishFont();
            else m_fontName += ch;
            return;
        }
        if (st.destination == Dest::ColorTable) {
            if (ch == ';') {
                m_colors.push_back(m_color);
                m_color = QColor(0, 0, 0);
            }
            return;
        }
        m_bytes += ch;
    }

    void finishFont() {
        if (m_fontNumber >= 0) {
            std::string name = m_fontName;
            while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
            while (!name.empty() && name.front() == ' ') name.erase(name.begin());
            if (!name.empty()) m_fonts[m_fontNumber] = name;
        }
        m_fontNumber = -1;
        m_fontName.clear();
    }

    QTextCharFormat format() const {
        const State& st = m_stack.back();
        QTextCharFormat f;
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        f.setFontStrikeOut(st.strike);
        f.setFontPointSize(st.size);
        if (auto it = m_fonts.find(st.font); it != m_fonts.end()) f.setFontFamilies({substituteFace(it->second.c_str())});
        // Entry 0 of the colour table is the automatic colour (the empty first entry).
        if (st.color > 0 && st.color < (int)m_colors.size()) f.setForeground(m_colors[(size_t)st.color]);
        return f;
    }

    void addText(const QString& t) {
        flush();
        if (m_stack.back().destination != Dest::None) return;
        m_c.insertText(t, format());
        m_any = true;
    }

    void flush() {
        if (m_bytes.empty()) return;
        const std::string b = std::move(m_bytes);
        m_bytes.clear();
        if (m_stack.back().destination != Dest::None) return;
        m_c.insertText(ToQString(CString(b.c_str())), format());
        m_any = true;
    }

    void flushParagraph() {
        QTextBlockFormat bf = m_c.blockFormat();
        bf.setAlignment(m_stack.back().align);
        m_c.setBlockFormat(bf);
        m_c.insertBlock();
    }

    const std::string& m_s;
    size_t m_i = 0;
    QTextCursor& m_c;
    QFont m_base;
    std::vector<State> m_stack;
    std::string m_bytes;
    std::map<int, std::string> m_fonts;
    std::vector<QColor> m_colors;
    QColor m_color{0, 0, 0};
    int m_fontNumber = -1;
    std::string m_fontName;
    bool m_any = false;
};

void richNotify(WindowRecord& rec, UINT code, DWORD needed) {
    auto* d = static_cast<RichData*>(rec.data.get());
    if (d->guard || !(d->eventMask & needed)) return;
    notifyParentCommand(rec, code);
}

class RichEditClass : public WindowClass {
public:
    explicit RichEditClass(const char* className) { name = className; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<RichData>();
        const HWND h = rec.hwnd;
        auto* e = new Hosted<QTextEdit>(h, parent);
        e->setAcceptRichText(false);
        e->setReadOnly((rec.style & ES_READONLY) != 0);
        static_cast<RichData*>(rec.data.get())->readOnly = (rec.style & ES_READONLY) != 0;
        e->setLineWrapMode((rec.style & ES_AUTOHSCROLL) && !(rec.style & ES_MULTILINE) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        e->setPlainText(fromProgramText(rec.text));
        QObject::connect(e, &QTextEdit::textChanged, e, [h] {
            WindowRecord* r = record(h);
            if (!r) return;
            auto* d = static_cast<RichData*>(r->data.get());
            QTextEdit* ed = richOf(h);
            if (!d->guard && ed && d->limit > 0 && ed->document()->characterCount() - 1 > d->limit) {
                // Typing past the limit is undone, and the parent told.
                ++d->guard;
                ed->undo();
                --d->guard;
                notifyParentCommand(*r, EN_MAXTEXT);
                return;
            }
            richNotify(*r, EN_UPDATE, ENM_UPDATE);
            if ((r = record(h))) richNotify(*r, EN_CHANGE, ENM_CHANGE);
        });
        return e;
    }
    CWnd* makeTemporary() override { return new CRichEditCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* e = qobject_cast<QTextEdit*>(rec.widget.data());
        auto* d = static_cast<RichData*>(rec.data.get());
        if (!e) return defaultProc(rec, msg, wParam, lParam);
        struct Quiet {
            RichData* d;
            explicit Quiet(RichData* x) : d(x) { ++d->guard; }
            ~Quiet() { --d->guard; }
        };
        switch (msg) {
            case WM_SETTEXT: {
                {
                    Quiet q(d);
                    rec.text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                    e->setPlainText(fromProgramText(rec.text));
                }
                return TRUE;
            }
            case WM_GETTEXT: return copyText(richPlainText(e, nullptr), wParam, lParam);
            case WM_GETTEXTLENGTH: return richPlainText(e, nullptr).GetLength();
            case EM_SETSEL:
            case EM_EXSETSEL: {
                long from, to;
                if (msg == EM_SETSEL) {
                    from = (long)(int)wParam;
                    to = (long)(int)lParam;
                } else {
                    auto* cr = reinterpret_cast<const CHARRANGE*>(lParam);
                    if (!cr) return 0;
                    from = cr->cpMin;
                    to = cr->cpMax;
                }
                if (from == 0 && to == -1) to = -1;
                e->setTextCursor(richRange(e, from, to));
                return 0;
            }
            case EM_GETSEL:
            case EM_EXGETSEL: {
                const QTextCursor c = e->textCursor();
                const long s = c.selectionStart(), en = c.selectionEnd();
                if (msg == EM_EXGETSEL) {
                    if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam)) {
                        cr->cpMin = s;
                        cr->cpMax = en;
                    }
                    return 0;
                }
                if (wParam) *reinterpret_cast<DWORD*>(wParam) = (DWORD)s;
                if (lParam) *reinterpret_cast<DWORD*>(lParam) = (DWORD)en;
                return MAKELRESULT((WORD)std::min<long>(s, 0xFFFF), (WORD)std::min<long>(en, 0xFFFF));
            }
            case EM_GETSELTEXT: {
                const QTextCursor c = e->textCursor();
                const CString t = richPlainText(e, &c);
                if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), (size_t)t.GetLength() + 1);
                return t.GetLength();
            }
            case EM_REPLACESEL: {
                QTextCursor c = e->textCursor();
                c.insertText(fromProgramText(lParam ? reinterpret_cast<LPCTSTR>(lParam) : ""));
                e->setTextCursor(c);
                return 0;
            }
            case EM_SETREADONLY:
                d->readOnly = wParam != 0;
                e->setReadOnly(d->readOnly);
                if (wParam) rec.style |= ES_READONLY;
                else rec.style &= ~ES_READONLY;
                return TRUE;
            case EM_LIMITTEXT:
            case EM_EXLIMITTEXT: {
                const long n = msg == EM_LIMITTEXT ? (long)wParam : (long)lParam;
                d->limit = n <= 0 ? (msg == EM_LIMITTEXT ? 0x7FFFFFFE : 65536) : (int)n;
                return 0;
            }
            case EM_GETLIMITTEXT: return d->limit;
            case EM_SETBKGNDCOLOR: {
                QPalette pal = e->palette();
                pal.setColor(QPalette::Base, wParam ? toQColor(GetSysColor(COLOR_WINDOW)) : toQColor((COLORREF)lParam));
                e->setPalette(pal);
                return (LRESULT)GetSysColor(COLOR_WINDOW);
            }
            case EM_SETCHARFORMAT: {
                auto* cf = reinterpret_cast<const CHARFORMAT*>(lParam);
                if (!cf) return FALSE;
                Quiet q(d);
                const QTextCharFormat f = charFormatOf(*cf);
                if (wParam & SCF_ALL) {
                    QTextCursor c(e->document());
                    c.select(QTextCursor::Document);
                    c.mergeCharFormat(f);
                    e->mergeCurrentCharFormat(f);
                } else if (wParam & SCF_SELECTION) {
                    QTextCursor c = e->textCursor();
                    if (wParam & SCF_WORD) c.select(QTextCursor::WordUnderCursor);
                    if (c.hasSelection()) c.mergeCharFormat(f);
                    e->mergeCurrentCharFormat(f);
                } else {
                    // The default format: what new text gets, and the text that has none.
                    QTextCursor c(e->document());
                    c.select(QTextCursor::Document);
                    c.mergeCharFormat(f);
                    e->mergeCurrentCharFormat(f);
                }
                return TRUE;
            }
            case EM_GETCHARFORMAT: {
                auto* cf = reinterpret_cast<CHARFORMAT*>(lParam);
                if (!cf) return 0;
                QTextCharFormat f;
                if (wParam & SCF_SELECTION) f = e->textCursor().charFormat();
                else f = QTextCursor(e->document()).charFormat();
                fillCharFormat(f, e->font(), *cf);
                return cf->dwMask;
            }
            case EM_SETPARAFORMAT: {
                auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
                if (!pf) return FALSE;
                if (pf->dwMask & PFM_ALIGNMENT) {
                    Quiet q(d);
                    const Qt::Alignment a = pf->wAlignment == PFA_CENTER  ? Qt::AlignHCenter
                                            : pf->wAlignment == PFA_RIGHT ? Qt::AlignRight
                                                                          : Qt::AlignLeft;
                    QTextCursor c = e->textCursor();
                    QTextBlockFormat bf;
                    bf.setAlignment(a);
                    c.mergeBlockFormat(bf);
                }
                return TRUE;
            }
            case EM_SETEVENTMASK: {
                const DWORD old = d->eventMask;
                d->eventMask = (DWORD)lParam;
                return old;
            }
            case EM_GETEVENTMASK: return d->eventMask;
            case EM_HIDESELECTION: return 0;
            case EM_GETLINECOUNT: return std::max(e->document()->blockCount(), 1);
            case EM_CANUNDO: return e->document()->isUndoAvailable();
            case EM_UNDO:
            case WM_UNDO: e->undo(); return TRUE;
            case EM_EMPTYUNDOBUFFER: e->document()->clearUndoRedoStacks(); return 0;
            case WM_COPY: e->copy(); return 0;
            case WM_CUT: if (!d->readOnly) e->cut(); return 0;
            case WM_PASTE: if (!d->readOnly) e->paste(); return 0;
            case WM_CLEAR: if (!d->readOnly) e->textCursor().removeSelectedText(); return 0;
            case EM_STREAMIN: {
                auto* es = reinterpret_cast<EDITSTREAM*>(lParam);
                if (!es || !es->pfnCallback) return 0;
                std::string bytes;
                BYTE buf[4096];
                for (;;) {
                    LONG got = 0;
                    es->dwError = es->pfnCallback(es->dwCookie, buf, (LONG)sizeof buf, &got);
                    if (es->dwError || got <= 0) break;
                    bytes.append(reinterpret_cast<const char*>(buf), (size_t)got);
                }
                Quiet q(d);
                QTextCursor c = (wParam & SFF_SELECTION) ? e->textCursor() : QTextCursor(e->document());
                if (!(wParam & SFF_SELECTION)) {
                    e->clear();
                    c = QTextCursor(e->document());
                }
                c.beginEditBlock();
                c.removeSelectedText();
                const int before = e->document()->characterCount();
                bool rtf = false;
                if (wParam & SF_RTF) {
                    RtfReader reader(bytes, c, e->font());
                    rtf = reader.read();
                }
                if (!rtf) c.insertText(fromProgramText(CString(bytes.c_str())));
                c.endEditBlock();
                const long read = std::max(0, e->document()->characterCount() - before);
                if (WindowRecord* r = record(rec.hwnd)) {
                    --d->guard;
                    richNotify(*r, EN_CHANGE, ENM_CHANGE);
                    ++d->guard;
                }
                return read;
            }
            case EM_STREAMOUT: {
                auto* es = reinterpret_cast<EDITSTREAM*>(lParam);
                if (!es || !es->pfnCallback) return 0;
                const QTextCursor sel = e->textCursor();
                const QTextCursor* range = (wParam & SFF_SELECTION) ? &sel : nullptr;
                const CString out = (wParam & SF_RTF) ? writeRtf(e, range) : richPlainText(e, range);
                long done = 0;
                while (done < out.GetLength()) {
                    LONG n = std::min<LONG>(4096, out.GetLength() - done);
                    LONG wrote = 0;
                    es->dwError = es->pfnCallback(es->dwCookie,
                                                  reinterpret_cast<LPBYTE>(const_cast<char*>(out.GetString() + done)), n, &wrote);
                    if (es->dwError || wrote <= 0) break;
                    done += wrote;
                }
                return done;
            }
            case WM_SETFOCUS:
            case WM_KILLFOCUS: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
                if (WindowRecord* again = record(rec.hwnd))
                    notifyParentCommand(*again, msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
                return r;
            }
            case WM_GETDLGCODE: {
                LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
                if (rec.style & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
                return code;
            }
            case WM_SETFONT: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
                if (WindowRecord* again = record(rec.hwnd)) e->document()->setDefaultFont(fontOf(*again));
                return r;
            }
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace

void registerCommonControlClasses() {
    registerWindowClass(std::make_unique<ProgressClass>());
    registerWindowClass(std::make_unique<SpinClass>());
    registerWindowClass(std::make_unique<TabClass>());
    registerWindowClass(std::make_unique<ListViewClass>());
    registerWindowClass(std::make_unique<TreeClass>());
    registerWindowClass(std::make_unique<CalendarClass>());
    registerWindowClass(std::make_unique<DateTimeClass>());
    registerWindowClass(std::make_unique<AnimateClass>());
    for (const char* n : {"RichEdit20A", "RichEdit20W", "RICHEDIT50W", "RichEdit"})
        registerWindowClass(std::make_unique<RichEditClass>(n));
}

}  // namespace mfc::ui

BOOL AfxInitRichEdit() { return TRUE; }
BOOL AfxInitRichEdit2() { return TRUE; }

// ---- CRichEditCtrl ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("RichEdit20A", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE cr{(LONG)nStartChar, (LONG)nEndChar};
    SetSel(cr);
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE cr{0, 0};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, (WPARAM)bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return (BOOL)SendMessage(EM_SETREADONLY, (WPARAM)bReadOnly); }
void CRichEditCtrl::LimitText(long nChars) { SendMessage(EM_EXLIMITTEXT, 0, (LPARAM)nChars); }
long CRichEditCtrl::GetTextLength() const { return (long)SendMessage(WM_GETTEXTLENGTH); }
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr{0, 0};
    GetSel(cr);
    CString s;
    char* buf = s.GetBuffer((int)std::max<long>(cr.cpMax - cr.cpMin, 0) * 2 + 2);
    const LRESULT n = SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf));
    s.ReleaseBuffer((int)n);
    return s;
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    return (COLORREF)SendMessage(EM_SETBKGNDCOLOR, (WPARAM)bSysColor, (LPARAM)cr);
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) { return (BOOL)SendMessage(EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf)); }
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf));
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
    return (DWORD)SendMessage(EM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) { return (BOOL)SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)); }
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) { return (DWORD)SendMessage(EM_SETEVENTMASK, 0, (LPARAM)dwEventMask); }
DWORD CRichEditCtrl::GetEventMask() const { return (DWORD)SendMessage(EM_GETEVENTMASK); }
long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es) {
    return (long)SendMessage(EM_STREAMIN, (WPARAM)nFormat, reinterpret_cast<LPARAM>(&es));
}
long CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es) {
    return (long)SendMessage(EM_STREAMOUT, (WPARAM)nFormat, reinterpret_cast<LPARAM>(&es));
}
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) { SendMessage(EM_HIDESELECTION, (WPARAM)bHide, (LPARAM)bPerm); }
int CRichEditCtrl::GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
BOOL CRichEditCtrl::Undo() { return (BOOL)SendMessage(EM_UNDO); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
