// The report grid's window: its widget (scroll bars, drops), layout and painting.
#include "platform/xtp/report_view.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace xtp {
namespace {

// Null when the handle has no permanent window object or that object is of another class. The
// event handlers look the control up again on each call instead of keeping a pointer, and test the
// result.
CXTPReportControl* controlOf(HWND hwnd) {
    return dynamic_cast<CXTPReportControl*>(CWnd::FromHandlePermanent(hwnd));
}

// Reads just the three colour bytes, so XTP_REPORT_COLOR_DEFAULT would come out as plain white: a
// colour that may be the default goes through pick or is compared first.
QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QColor pick(COLORREF custom, int sysColor) {
    return qcolor(custom == XTP_REPORT_COLOR_DEFAULT ? GetSysColor(sysColor) : custom);
}

// The data object of a Qt drop: local files as a shell file list, and every other format
// under its MIME name (as registered clipboard formats).
void fillDataObject(const QMimeData* mime, COleDataObject& data) {
    // With no MIME data the object stays empty.
    if (!mime) return;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) data.AddFile(url.toLocalFile().toStdString());
    }
    // The URL list is one of the source's formats too, so dropped files can appear both as the
    // file list above and under their MIME name.
    for (const QString& format : mime->formats()) {
        const QByteArray bytes = mime->data(format);
        const UINT cf = RegisterClipboardFormat(format.toUtf8().constData());
        if (cf) data.SetData(static_cast<CLIPFORMAT>(cf), bytes.toStdString());
    }
}

// Just these two buttons and two modifiers are carried over; Alt and the middle button leave no
// trace in the result.
DWORD keyState(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    DWORD k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// Qt wants a single action where an effect may hold several bits, so the order of the tests ranks
// them: DROPEFFECT_COPY | DROPEFFECT_MOVE gives CopyAction.
Qt::DropAction qtAction(DROPEFFECT e) {
    if (e & DROPEFFECT_COPY) return Qt::CopyAction;
    if (e & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (e & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// A word-break cell whose text has to be laid out to find its height.
struct WrapJob {
    // Index of the row in the grid. A row with several wrapping cells has several jobs, and the
    // tallest of them counts.
    int row;
    QString text;
    int width;
    // Filled in by layOut, perhaps on another thread, and read once layOutAll has returned.
    int height = 0;
};

// Writes nothing but the heights of its own range, so calls on ranges that don't overlap can run
// at the same time without a lock. The rectangle is made far taller than a cell so that the width
// alone shapes the text.
void layOut(std::vector<WrapJob>::iterator from, std::vector<WrapJob>::iterator to, const QFontMetrics& fm) {
    for (auto j = from; j != to; ++j)
        j->height = fm.boundingRect(QRect(0, 0, j->width, 100000), Qt::TextWordWrap, j->text).height();
}

// Many texts are laid out on up to four threads, each with a font of its own: the font's
// engines are kept per thread, and a font shared between threads would have its engine
// thrown out and loaded again by each of them in turn.
void layOutAll(std::vector<WrapJob>& jobs, const QFontMetrics& fm, const QFont& font) {
    constexpr size_t kJobsForThreads = 2048;
    // hardware_concurrency may answer 0 when the number is unknown; that counts as one, and then
    // all the work stays on the calling thread.
    const size_t threads = std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
    if (jobs.size() < kJobsForThreads || threads < 2) {
        layOut(jobs.begin(), jobs.end(), fm);
        return;
    }
    // Rounded up, so that the shares cover every job: 2050 jobs on 4 threads give shares of 513,
    // the last one holding the 511 that remain.
    const size_t share = (jobs.size() + threads - 1) / threads;
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread takes share 0 itself. The second condition stops
    // before a share that would begin past the end.
    for (size_t t = 1; t < threads && t * share < jobs.size(); ++t) {
        QFont own(font);
        own.setKerning(!font.kerning());  // a change, so `own` stops sharing the font's data
        own.setKerning(font.kerning());
        const auto from = jobs.begin() + std::ptrdiff_t(t * share);
        const auto to = jobs.begin() + std::ptrdiff_t(std::min(jobs.size(), (t + 1) * share));
        // `own` goes with the thread's callable, on the thread, with the engines it loaded.
        try {
            // The iterators stay valid because the vector isn't resized until all helpers are
            // joined.
            helpers.emplace_back([own = std::move(own), from, to] { layOut(from, to, QFontMetrics(own)); });
        } catch (const std::system_error&) {
            // Uses `fm`, as `own` has already been moved into the callable that failed to start.
            layOut(from, to, fm);  // no thread to be had: this one does its share
        }
    }
    layOut(jobs.begin(), jobs.begin() + std::ptrdiff_t(std::min(jobs.size(), share)), fm);
    // Must come before the heights are read and before `helpers` is destroyed: destroying a thread
    // that is still joinable ends the program.
    for (std::thread& h : helpers) h.join();
}

// The widths of printable ASCII texts in a font as the layout shapes them: each letter's
// advance and the change each pair of neighbours makes (kerning, ligatures), a pair measured
// when first met. Kept by font for the program's life: a list's texts meet a few hundred
// pairs, which would otherwise be shaped again in every text.
class AsciiWidths {
public:
    // Fills row 0 alone, the letters by themselves; each pair stays kUnknown until `narrower`
    // meets it.
    explicit AsciiWidths(const QFontMetricsF& fm) : m_step(size_t(kCount + 1) * kCount, kUnknown) {
        for (int c = 0; c < kCount; ++c) m_step[size_t(c)] = fm.horizontalAdvance(QString(QChar(kFirst + c)));
    }
    // Whether the text is printable ASCII, not empty nor long, and narrower than `limit`.
    bool narrower(const QFontMetricsF& fm, const char* text, int length, qreal limit) {
        // False means "not known to fit", not "too wide": the caller then has the text laid out in
        // full.
        if (length <= 0 || length >= 512) return false;
        qreal w = 0;
        size_t row = 0;  // the steps after the letter before (the first: after none)
        for (int i = 0; i < length; ++i) {
            const int c = static_cast<unsigned char>(text[i]) - kFirst;
            // Control characters fall out here as well, so a text with a line break or a tab goes
            // to the real layout.
            if (c < 0 || c >= kCount) return false;
            qreal step = m_step[row + size_t(c)];
            // Turns the row offset back into the letter before. In "AV", A is 33 (0x41 - 0x20), so
            // its row starts at 34 * 95 = 3230, and 3230 / 95 - 1 is 33 again. Row 0 is filled
            // from the start, so the letter before is a real one here.
            if (step == kUnknown) step = measure(fm, int(row / kCount) - 1, c);
            // Leaves at the first letter that reaches the limit; a limit of 0 or less, as a very
            // narrow column gives, fails at the first letter.
            if ((w += step) >= limit) return false;
            row = size_t(c + 1) * kCount;
        }
        return true;
    }

private:
    static constexpr int kFirst = 0x20, kCount = 0x7F - kFirst;
    // Marks a pair not yet measured. It is stored and compared unchanged, so the exact comparison
    // of floating-point numbers holds.
    static constexpr qreal kUnknown = 1e9;

    // The advance of b after a: its own and the change the pair makes.
    qreal measure(const QFontMetricsF& fm, int a, int b) {
        // Stores the pair's width less that of its first letter, so that the sums add up: if A is
        // 10 wide and AV 19, the entry is 9, and 10 + 9 gives 19 again.
        const QChar both[2] = {QChar(kFirst + a), QChar(kFirst + b)};
        return m_step[size_t(a + 1) * kCount + size_t(b)] = fm.horizontalAdvance(QString(both, 2)) - m_step[size_t(a)];
    }

    std::vector<qreal> m_step;  // [1 + letter before][letter]; row 0 the advances alone
};

// Only the window's thread lays grids out, so the tables take no lock.
AsciiWidths& asciiWidths(const QFont& font) {
    static std::map<QString, std::unique_ptr<AsciiWidths>> fonts;
    // A font met for the first time gets an empty entry here, filled on the next line. The tables
    // lie on the heap and no entry is erased, so a returned reference stays valid while others are
    // added.
    std::unique_ptr<AsciiWidths>& widths = fonts[font.key()];
    if (!widths) widths = std::make_unique<AsciiWidths>(QFontMetricsF(font));
    return *widths;
}

// The grid's Qt side. It holds the two scroll bars and passes their movements and the drags over
// it to the control found through the window handle; positions, ranges and bar visibility are
// decided by ReportView::update.
class ReportWidget : public mfc::ui::PaintedWidget {
public:
    ReportWidget(HWND hwnd, QWidget* parent) : PaintedWidget(hwnd, parent) {
        // Children of this widget, so Qt deletes them with it. They stay hidden until the layout
        // finds that the content overflows.
        m_vbar = new QScrollBar(Qt::Vertical, this);
        m_hbar = new QScrollBar(Qt::Horizontal, this);
        m_vbar->hide();
        m_hbar->hide();
        setFocusPolicy(Qt::StrongFocus);
        setAcceptDrops(true);
        const HWND h = hwnd;
        // Runs when the bar's value changes by the user's hand. ReportView blocks the bar's
        // signals while it sets a value itself, so its own changes don't come back here.
        QObject::connect(m_vbar, &QScrollBar::valueChanged, this, [this, h](int v) {
            if (CXTPReportControl* c = controlOf(h); c && c->GetModel()) scrolled(c, v, true);
        });
        QObject::connect(m_hbar, &QScrollBar::valueChanged, this, [this, h](int v) {
            if (CXTPReportControl* c = controlOf(h); c && c->GetModel()) scrolled(c, v, false);
        });
    }

    QScrollBar* m_vbar;
    QScrollBar* m_hbar;

protected:
    // Drag and drop events end here with true, whether accepted or not; all others go to the base
    // class.
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // Both the enter and the move event derive from QDropEvent, so one cast serves the
                // two.
                auto* de = static_cast<QDropEvent*>(e);
                CXTPReportControl* c = controlOf(hwnd());
                DROPEFFECT effect = DROPEFFECT_NONE;
                if (c && c->IsDragDropEnabled()) {
                    // Built again for each event, so the control sees the whole data on every move
                    // of the mouse.
                    COleDataObject data;
                    fillDataObject(de->mimeData(), data);
                    const QPoint pt = de->position().toPoint();
                    effect = c->OnDragOver(&data, keyState(de->modifiers(), de->buttons()), CPoint(pt.x(), pt.y()));
                }
                if (effect != DROPEFFECT_NONE) {
                    // Set ahead of accept(), which keeps the action the event carries at that
                    // time.
                    de->setDropAction(qtAction(effect));
                    de->accept();
                } else {
                    de->ignore();
                }
                return true;
            }
            case QEvent::Drop: {
                auto* de = static_cast<QDropEvent*>(e);
                CXTPReportControl* c = controlOf(hwnd());
                if (c && c->IsDragDropEnabled()) {
                    COleDataObject data;
                    fillDataObject(de->mimeData(), data);
                    const QPoint pt = de->position().toPoint();
                    // The drop is offered as a copy whatever effect the last drag-over returned,
                    // and the source is told of a copy when the control takes it. A refusal falls
                    // through to ignore().
                    if (c->OnDrop(&data, DROPEFFECT_COPY, CPoint(pt.x(), pt.y()))) {
                        de->setDropAction(Qt::CopyAction);
                        de->accept();
                        return true;
                    }
                }
                de->ignore();
                return true;
            }
            default: break;
        }
        return PaintedWidget::event(e);
    }

private:
    void scrolled(CXTPReportControl* c, int v, bool vertical);
};

class ReportClass : public mfc::ui::WindowClass {
public:
    ReportClass() {
        name = XTPREPORTCTRL_CLASSNAME;
        // Without CS_DBLCLKS a window of this class would get a second plain click in place of a
        // double click.
        style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    }
    QWidget* createWidget(mfc::ui::WindowRecord& rec, QWidget* parent) override {
        return new ReportWidget(rec.hwnd, parent);
    }
    // A plain CWnd, not a CXTPReportControl, so a cast to the grid's class fails on it.
    CWnd* makeTemporary() override { return new CWnd; }
};

// Null for no control, for one without a window yet, and for a window whose widget is of another
// class. The callers take that as "no scroll bars".
ReportWidget* widgetFor(const CXTPReportControl* c) {
    return c && c->GetSafeHwnd() ? dynamic_cast<ReportWidget*>(mfc::ui::widgetOf(c->GetSafeHwnd())) : nullptr;
}

}  // namespace

// Compares first, so a value the view already has costs no redraw. When the user drags the bar
// from 100 to 120, setScrollY(120) finds the bar already there and just stores the position and
// redraws.
void ReportWidget::scrolled(CXTPReportControl* c, int v, bool vertical) {
    if (ReportView* view = ReportView::of(c)) {
        if (vertical && view->scrollY() != v) view->setScrollY(v);
        if (!vertical && view->scrollX() != v) view->setScrollX(v);
    }
}

void registerReportWindowClass() {
    // The static's initialiser runs once, so later calls register nothing again.
    static const bool done = [] {
        mfc::ui::registerWindowClass(std::make_unique<ReportClass>());
        return true;
    }();
    (void)done;
}

// Without a window record Qt's default font stands in.
QFont ReportView::font() const {
    if (mfc::ui::WindowRecord* rec = mfc::ui::record(m_control->GetSafeHwnd())) return mfc::ui::fontOf(*rec);
    return QFont();
}

// Null while the control has no window, so each use tests it.
QScrollBar* ReportView::vbar() const {
    ReportWidget* w = widgetFor(m_control);
    return w ? w->m_vbar : nullptr;
}

QScrollBar* ReportView::hbar() const {
    ReportWidget* w = widgetFor(m_control);
    return w ? w->m_hbar : nullptr;
}

QRect ReportView::client() const {
    CRect r;
    if (m_control->GetSafeHwnd()) m_control->GetClientRect(&r);
    // QRect is built from width and height, and its right() and bottom() are the last pixels
    // inside: a client 200 wide has right() 199. The sums with right() and bottom() below depend
    // on this.
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QRect ReportView::viewport() const {
    QRect r = client();
    // isVisibleTo the parent rather than isVisible, which is false for every child while the
    // window itself is hidden and would then give the bar's room to the rows. A bar 16 wide leaves
    // pixels 0 to 183 of a 200-wide client.
    if (QScrollBar* v = vbar(); v && v->isVisibleTo(v->parentWidget())) r.setRight(r.right() - v->width());
    if (QScrollBar* h = hbar(); h && h->isVisibleTo(h->parentWidget())) r.setBottom(r.bottom() - h->height());
    return r;
}

QRect ReportView::rowsArea() const {
    QRect r = viewport();
    r.setTop(r.top() + m_headerHeight);
    return r;
}

// Works out the column spans, the row tops and the scroll ranges that the other methods read. It
// returns early when nothing it compares has changed, so paint and scrollToRow can call it each
// time.
void ReportView::update() {
    if (!m_control->GetSafeHwnd()) return;
    xtp::ReportModel* model = m_control->GetModel();
    const QRect cl = client();
    // Columns may be changed or removed directly on the list; the layout never keeps one.
    std::vector<ColumnState> states;
    CXTPReportColumns* cols = model->columns();
    states.reserve(static_cast<size_t>(cols->GetCount()));
    for (int i = 0; i < cols->GetCount(); ++i) {
        CXTPReportColumn* c = cols->GetAt(i);
        states.push_back({c, c->GetWidth(), c->IsVisible(), c->GetAlignment()});
    }
    // These are the things compared. The font, the header's visibility and the paint manager's
    // settings are not among them, so a change of those alone is picked up only once m_layoutValid
    // is false.
    if (m_layoutValid && cl.size() == m_size && model->rowsStamp() == m_rowsStamp && states == m_columnStates) return;
    m_columnStates = std::move(states);
    m_layoutValid = true;
    m_size = cl.size();
    m_rowsStamp = model->rowsStamp();

    const QFontMetrics fm(font());
    // Height 0 stands for a hidden header: paint then skips it and the rows begin at the top.
    m_headerHeight = m_control->IsHeaderVisible() ? fm.height() + 8 : 0;
    // The least height of a row, and also the height of the line that one-line texts, check boxes
    // and drop buttons are placed in when a row is taller. A font 15 high gives 19.
    m_rowHeight = std::max(fm.height() + 4, 17);
    const int barExtent = m_control->GetSafeHwnd() && vbar() ? vbar()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;

    CXTPReportColumns* columns = model->columns();
    CXTPReportRows* rows = model->rows();
    const bool autoSize = m_control->GetReportHeader()->IsAutoColumnSizing();
    CXTPReportPaintManager* paint = model->paintManager();

    // A text on one line, well short of its cell, is one line high whatever it says: only
    // the others are laid out. Its width is its letters' advances and their pairs' changes as
    // the layout shapes them, with two of the widest letters to spare, so every case near the
    // edge (a last letter's overhang, shaping beyond pairs) is left to the layout.
    const int oneLine = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextWordWrap, QStringLiteral("X")).height();
    const QFont shown = font();
    const QFontMetricsF exact(shown);
    AsciiWidths& widths = asciiWidths(shown);
    const qreal spare = 2 * fm.maxWidth();
    // With a width of 100 and a widest letter of 20, only texts under 60 pass. A column narrower
    // than the spare has all its texts laid out.
    const auto surelyOneLine = [&](const CString& text, int width) {
        return widths.narrower(exact, text.GetString(), text.GetLength(), width - spare);
    };

    // Two rounds: whether a vertical bar is needed changes the width, which changes the
    // heights of wrapped rows. Rows that overflow at their least height need it for certain,
    // and then one round with it gives what the second would.
    bool needV = false, needH = false;
    // Multiplied as long long, since a very long list could overflow an int. The horizontal bar is
    // left out of the sum: it would only take more room away, so the answer stays certain. 30 rows
    // of 19 make 570, which overflows 477.
    const bool surelyV = static_cast<long long>(rows->GetCount()) * m_rowHeight > cl.height() - m_headerHeight;
    if (surelyV) needV = true;
    for (int round = 0; round < 2; ++round) {
        const int available = cl.width() - (needV ? barExtent : 0);
        // Built anew in each round because the auto-size widths depend on the room left.
        m_spans.clear();
        int fixed = 0, autoTotal = 0;
        for (int i = 0; i < columns->GetCount(); ++i) {
            CXTPReportColumn* c = columns->GetAt(i);
            // Hidden columns get no span, so a span's index is not the column's index in the list.
            if (!c->IsVisible()) continue;
            m_spans.push_back({c, 0, c->GetWidth()});
            (autoSize && c->IsAutoSize() ? autoTotal : fixed) += c->GetWidth();
        }
        // When the fixed columns use up all the room, the auto-size ones keep their own widths.
        if (autoSize && autoTotal > 0 && available > fixed) {
            // Auto-size columns share what the fixed ones leave, in proportion to their widths.
            int left = available - fixed, remaining = autoTotal;
            for (Span& s : m_spans) {
                if (!s.column->IsAutoSize()) continue;
                // Each column takes its part of what is still left, so rounding leaves no gap at
                // the end: 200 pixels for widths 100 and 300 give 200 * 100 / 400 = 50, then 150 *
                // 300 / 300 = 150. The test keeps columns of width 0 from dividing by zero.
                const int w = remaining > 0 ? static_cast<int>(static_cast<long long>(left) * s.width / remaining) : 0;
                remaining -= s.width;
                // A column held at its minimum takes the excess from those after it. `left` may
                // fall below 0 that way, and the minimum then applies to them too.
                s.width = std::max(w, s.column->GetMinWidth());
                left -= s.width;
            }
        }
        int x = 0;
        for (Span& s : m_spans) {
            s.left = x;
            x += s.width;
        }
        m_contentWidth = x;
        // With automatic sizing no horizontal bar is shown, even if the minimum widths add up to
        // more than the room.
        needH = !autoSize && m_contentWidth > available;

        std::vector<int> heights(static_cast<size_t>(rows->GetCount()), m_rowHeight);
        if (!paint->m_bFixedRowHeight) {
            std::vector<WrapJob> jobs;
            for (int i = 0; i < rows->GetCount(); ++i) {
                CXTPReportRecord* record = rows->GetAt(i)->GetRecord();
                int& h = heights[static_cast<size_t>(i)];
                for (const Span& s : m_spans) {
                    CXTPReportRecordItem* item = record->GetItem(s.column);
                    // A record may hold fewer items than there are columns; such a cell adds no
                    // height.
                    if (!item) continue;
                    // An item's alignment replaces the column's as a whole, the wrap flag
                    // included: an item set to xtpColumnTextRight alone doesn't wrap in a wrapping
                    // column. paintRows picks it by the same rule.
                    const int align = item->GetAlignment() >= 0 ? item->GetAlignment() : s.column->GetAlignment();
                    if (!(align & xtpColumnTextWordBreak)) continue;
                    const CString text = item->GetCaption(s.column);
                    // The 6 are the 3 pixels paintRows leaves free at each side of the text. At
                    // least 1, so that the layout gets a usable width.
                    const int width = std::max(s.width - 6, 1);
                    if (surelyOneLine(text, width)) h = std::max(h, oneLine + 4);
                    else jobs.push_back({i, mfc::ui::toQ(text), width});
                }
            }
            layOutAll(jobs, fm, font());
            for (const WrapJob& j : jobs) {
                int& h = heights[static_cast<size_t>(j.row)];
                // The tallest cell sets the row's height; the 4 are the 2 pixels above and below
                // that paintRows keeps around wrapped text.
                h = std::max(h, j.height + 4);
            }
        }
        // One entry more than there are rows, the last being the total height, so row i reaches
        // from m_tops[i] to m_tops[i + 1]. Heights 19, 40 and 19 give 0, 19, 59, 78.
        m_tops.assign(static_cast<size_t>(rows->GetCount()) + 1, 0);
        int y = 0;
        for (int i = 0; i < rows->GetCount(); ++i) {
            m_tops[static_cast<size_t>(i)] = y;
            y += heights[static_cast<size_t>(i)];
        }
        m_tops[static_cast<size_t>(rows->GetCount())] = y;
        const int rowsHeight = cl.height() - m_headerHeight - (needH ? barExtent : 0);
        const bool v = y > rowsHeight;
        // The first round ends the loop only when the bar was certain. Otherwise the second one
        // runs with the answer of the first, and its spans and tops are the ones kept.
        if (v == needV && (round > 0 || surelyV)) break;
        needV = v;
    }

    QScrollBar* vb = vbar();
    QScrollBar* hb = hbar();
    if (vb && hb) {
        const int rowsHeight = cl.height() - m_headerHeight - (needH ? barExtent : 0);
        const int width = cl.width() - (needV ? barExtent : 0);
        vb->setVisible(needV);
        hb->setVisible(needH);
        // The + 1 makes up for right() being the last pixel: for 200 wide and a bar of 16, 199 -
        // 16 + 1 = 184, so the bar covers 184 to 199. Each bar stops short of the other, which
        // leaves the corner free.
        vb->setGeometry(cl.right() - barExtent + 1, cl.top(), barExtent, cl.height() - (needH ? barExtent : 0));
        hb->setGeometry(cl.left(), cl.bottom() - barExtent + 1, cl.width() - (needV ? barExtent : 0), barExtent);
        // The furthest position puts the last row's bottom at the bottom of the area: 570 pixels
        // of rows in 477 can scroll by 93. m_tops has at least one entry here, even without rows.
        const int maxY = std::max(0, m_tops.back() - std::max(rowsHeight, 0));
        const int maxX = std::max(0, m_contentWidth - width);
        {
            // A smaller range can change the bar's value, and its signal would call scrolled and
            // ask for a redraw in the middle of the layout.
            const QSignalBlocker b1(vb), b2(hb);
            vb->setRange(0, maxY);
            vb->setPageStep(std::max(rowsHeight, 1));
            vb->setSingleStep(m_rowHeight);
            hb->setRange(0, maxX);
            hb->setPageStep(std::max(width, 1));
            hb->setSingleStep(20);
        }
        // Brings the position back into range after rows were removed or the window grew; the bars
        // then follow the stored position.
        m_scrollY = std::clamp(m_scrollY, 0, maxY);
        m_scrollX = std::clamp(m_scrollX, 0, maxX);
        const QSignalBlocker b1(vb), b2(hb);
        vb->setValue(m_scrollY);
        hb->setValue(m_scrollX);
    }
}

// In window coordinates. The row count itself is a valid index and gives the bottom of the last
// row, which paintRows uses to end the vertical lines. A row scrolled off the top has a negative
// result too.
int ReportView::rowTop(int index) const {
    if (index < 0 || index >= static_cast<int>(m_tops.size())) return -1;
    return viewport().top() + m_headerHeight + m_tops[static_cast<size_t>(index)] - m_scrollY;
}

int ReportView::rowHeight(int index) const {
    if (index < 0 || index + 1 >= static_cast<int>(m_tops.size())) return 0;
    return m_tops[static_cast<size_t>(index) + 1] - m_tops[static_cast<size_t>(index)];
}

int ReportView::rowAt(int y) const {
    const QRect area = rowsArea();
    if (y < area.top() || y > area.bottom() || m_tops.size() < 2) return -1;
    const int content = y - area.top() + m_scrollY;
    // Finds the first top beyond the point; the row before it holds the point. With tops 0, 19,
    // 59, 78, a point at 20 stops at 59 and gives row 1. A point at 78 or more lands on the
    // closing entry, which is no row, and gives -1.
    auto it = std::upper_bound(m_tops.begin(), m_tops.end(), content);
    const int index = static_cast<int>(it - m_tops.begin()) - 1;
    return index >= 0 && index + 1 < static_cast<int>(m_tops.size()) ? index : -1;
}

// Takes an index into the visible spans, not into the column list, and may be negative for a
// column scrolled off to the left.
int ReportView::spanLeft(int i) const {
    if (i < 0 || i >= static_cast<int>(m_spans.size())) return -1;
    return viewport().left() + m_spans[static_cast<size_t>(i)].left - m_scrollX;
}

int ReportView::spanAt(int x) const {
    for (int i = 0; i < static_cast<int>(m_spans.size()); ++i) {
        const int l = spanLeft(i);
        // The right edge belongs to the next column, so a point on a border matches one span only.
        if (x >= l && x < l + m_spans[static_cast<size_t>(i)].width) return i;
    }
    return -1;
}

int ReportView::borderAt(int x) const {
    for (int i = 0; i < static_cast<int>(m_spans.size()); ++i) {
        const int right = spanLeft(i) + m_spans[static_cast<size_t>(i)].width;
        // A border is caught within 3 pixels on either side: one at 100 answers from 97 to 103.
        // Where narrow columns put two borders in reach, the left one wins.
        if (std::abs(x - right) <= 3) return i;
    }
    return -1;
}

// Must keep to the insets of paintHeader: a sorted column 100 wide has 100 - 8 - 14 = 78 pixels
// for its caption. Only the first column of the sort order carries the triangle, so only that one
// loses the 14.
bool ReportView::headerCaptionCut(int i) const {
    if (i < 0 || i >= static_cast<int>(m_spans.size())) return false;
    const Span& s = m_spans[static_cast<size_t>(i)];
    CXTPReportColumnOrder* order = m_control->GetColumns()->GetSortOrder();
    const bool sorted = order->GetCount() > 0 && order->GetAt(0) == s.column;
    // The room paintHeader gives the caption.
    const int room = s.width - 8 - (sorted ? 14 : 0);
    return QFontMetrics(font()).horizontalAdvance(mfc::ui::toQ(s.column->GetCaption())) > room;
}

QRect ReportView::checkBoxRect(const QRect& cell, CXTPReportRecordItem* item, CXTPReportColumn* column) const {
    // Centred in the first line, not in the whole cell, so that the box stays beside the first
    // line of a wrapped text: in a row 40 high with lines of 19 it lies (19 - 13) / 2 = 3 below
    // the top.
    const int top = cell.top() + (std::min(cell.height(), m_rowHeight) - 13) / 2;
    int left = cell.left() + 3;
    // Only a box without a caption follows the alignment; with one it stays at the left and the
    // text comes after it.
    if (item && column && item->GetCaption(column).IsEmpty()) {
        const int align = (item->GetAlignment() >= 0 ? item->GetAlignment() : column->GetAlignment()) & xtpColumnTextMask;
        if (align == xtpColumnTextCenter) left = cell.left() + (cell.width() - 13) / 2;
        if (align == xtpColumnTextRight) left = cell.right() - 3 - 13;
    }
    return QRect(left, top, 13, 13);
}

// The range is the one the last update() gave the bar; without a bar the position is 0. Redraws
// even if the position is unchanged.
void ReportView::setScrollY(int y) {
    QScrollBar* vb = vbar();
    const int maxY = vb ? vb->maximum() : 0;
    m_scrollY = std::clamp(y, 0, maxY);
    if (vb && vb->value() != m_scrollY) {
        // Keeps the bar from reporting this change back through scrolled.
        const QSignalBlocker b(vb);
        vb->setValue(m_scrollY);
    }
    m_control->RedrawControl();
}

void ReportView::setScrollX(int x) {
    QScrollBar* hb = hbar();
    const int maxX = hb ? hb->maximum() : 0;
    m_scrollX = std::clamp(x, 0, maxX);
    if (hb && hb->value() != m_scrollX) {
        const QSignalBlocker b(hb);
        hb->setValue(m_scrollX);
    }
    m_control->RedrawControl();
}

void ReportView::scrollToRow(int index) {
    // Rows may have changed since the last painting; the tops and the bar's range must be current
    // before they are used.
    update();
    if (index < 0 || index + 1 >= static_cast<int>(m_tops.size())) return;
    const QRect area = rowsArea();
    const int top = m_tops[static_cast<size_t>(index)];
    const int bottom = m_tops[static_cast<size_t>(index) + 1];
    // Moves as little as needed: a row above comes in at the top, one below at the bottom, and one
    // in full view leaves the position alone. With an area 100 high at position 0, a row from 150
    // to 169 scrolls to 69.
    if (top < m_scrollY) {
        setScrollY(top);
    } else if (bottom > m_scrollY + area.height()) {
        setScrollY(bottom - area.height());
    }
}

// A row partly scrolled off still counts as the first. Gives 0 when there are no rows.
int ReportView::firstVisibleRow() const {
    if (m_tops.size() < 2) return 0;
    auto it = std::upper_bound(m_tops.begin(), m_tops.end(), m_scrollY);
    return std::max(0, static_cast<int>(it - m_tops.begin()) - 1);
}

// Counts by the least row height, so fewer rows than this may fit when some wrap. At least 1, so
// that a page step still moves in a very small window.
int ReportView::pageRows() const { return std::max(1, rowsArea().height() / std::max(m_rowHeight, 1)); }

void ReportView::paint(QPainter& p, const QRect& dirty, bool focused) {
    // The layout comes first because all that follows, the test of m_headerHeight included, reads
    // its results.
    update();
    CXTPReportPaintManager* pm = m_control->GetPaintManager();
    p.save();
    p.fillRect(client(), pick(pm->m_clrControlBack, COLOR_WINDOW));
    p.setFont(font());
    paintRows(p, dirty, focused);
    if (m_headerHeight > 0) paintHeader(p);
    p.restore();
}

void ReportView::paintHeader(QPainter& p) {
    CXTPReportPaintManager* pm = m_control->GetPaintManager();
    const QRect vp = viewport();
    const QRect bar(vp.left(), vp.top(), vp.width(), m_headerHeight);
    p.save();
    // Keeps columns that are scrolled partly out from drawing over the bar beside them.
    p.setClipRect(bar);
    if (pm->m_clrHeaderControl == XTP_REPORT_COLOR_DEFAULT) {
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, QColor(252, 252, 253));
        g.setColorAt(1, QColor(226, 231, 238));
        p.fillRect(bar, g);
    } else {
        p.fillRect(bar, qcolor(pm->m_clrHeaderControl));
    }
    p.setPen(QColor(176, 184, 196));
    p.drawLine(bar.bottomLeft(), bar.bottomRight());
    const QColor text = pick(pm->m_clrCaptionText, COLOR_BTNTEXT);
    CXTPReportColumnOrder* order = m_control->GetColumns()->GetSortOrder();
    for (size_t i = 0; i < m_spans.size(); ++i) {
        const Span& s = m_spans[i];
        const QRect cell(spanLeft(static_cast<int>(i)), bar.top(), s.width, m_headerHeight);
        p.setPen(QColor(176, 184, 196));
        p.drawLine(cell.right(), cell.top() + 3, cell.right(), cell.bottom() - 3);
        // These insets and the 14 taken for the triangle are the ones headerCaptionCut counts
        // with.
        QRect textRect = cell.adjusted(4, 0, -4, 0);
        const bool sorted = order->GetCount() > 0 && order->GetAt(0) == s.column;
        if (sorted) {
            // A small triangle at the right: up for increasing, down for decreasing.
            const int cx = cell.right() - 9, cy = cell.center().y();
            QPolygon tri;
            if (s.column->IsSortedIncreasing()) {
                tri << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
            } else {
                tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 100, 115));
            p.drawPolygon(tri);
            textRect.setRight(textRect.right() - 14);
        }
        const int ha = s.column->GetHeaderAlignment() & xtpColumnTextMask;
        const int align = Qt::AlignVCenter | (ha == xtpColumnTextRight ? Qt::AlignRight : ha == xtpColumnTextCenter ? Qt::AlignHCenter : Qt::AlignLeft);
        p.setPen(text);
        const QString caption = mfc::ui::toQ(s.column->GetCaption());
        // A column narrower than its insets gives a negative width, which is raised to 0.
        p.drawText(textRect, align, p.fontMetrics().elidedText(caption, Qt::ElideRight, std::max(textRect.width(), 0)));
    }
    p.restore();
}

void ReportView::paintRows(QPainter& p, const QRect& dirty, bool focused) {
    xtp::ReportModel* model = m_control->GetModel();
    CXTPReportPaintManager* pm = model->paintManager();
    CXTPReportRows* rows = model->rows();
    const QRect area = rowsArea();
    p.save();
    // Without this clip a row scrolled partly under the header would paint over its area.
    p.setClipRect(area.intersected(dirty));
    const QColor window = pick(pm->m_clrControlBack, COLOR_WINDOW);
    const QColor windowText = pick(pm->m_clrWindowText, COLOR_WINDOWTEXT);
    QColor highlight = pick(pm->m_clrHighlight, COLOR_HIGHLIGHT);
    QColor highlightText = pick(pm->m_clrHighlightText, COLOR_HIGHLIGHTTEXT);
    if (!focused) {
        // Without the focus the selection stays visible in a quieter colour.
        highlight = QColor(205, 214, 228);
        highlightText = windowText;
    }
    const QColor gridColour = pm->m_clrGridLine == XTP_REPORT_COLOR_DEFAULT ? QColor(200, 204, 210) : qcolor(pm->m_clrGridLine);
    CXTPReportColumnOrder* order = model->columns()->GetSortOrder();
    CXTPReportColumn* sortColumn = order->GetCount() > 0 ? order->GetAt(0) : nullptr;
    auto gridPen = [&](XTPReportGridStyle style) {
        QPen pen(gridColour);
        if (style == xtpReportGridSmallDots) pen.setStyle(Qt::DotLine);
        if (style == xtpReportGridLargeDots) pen.setDashPattern({2, 2});
        if (style == xtpReportGridDashes) pen.setStyle(Qt::DashLine);
        return pen;
    };
    const XTPReportGridStyle hStyle = pm->GetGridStyle(FALSE);
    const XTPReportGridStyle vStyle = pm->GetGridStyle(TRUE);

    if (rows->GetCount() == 0) {
        const QString none = mfc::ui::toQ(m_control->m_strNoItems);
        p.setPen(QColor(110, 110, 110));
        p.drawText(area.adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, none);
    }
    // rowAt gives -1 when the area to repaint begins below the last row. Painting then starts from
    // row 0, and the clip holds back what lies outside.
    const int first = std::max(0, rowAt(std::max(area.top(), dirty.top())));
    for (int i = first; i < rows->GetCount(); ++i) {
        const int top = rowTop(i);
        // The tops only grow, so no later row can be in view either. This keeps the cost to the
        // rows up to the bottom edge, however long the list.
        if (top > area.bottom() || top > dirty.bottom()) break;
        CXTPReportRow* row = rows->GetAt(i);
        CXTPReportRecord* record = row->GetRecord();
        const int h = rowHeight(i);
        const QRect rowRect(area.left(), top, area.width(), h);
        // m_bHideSelection hides the selection only while the grid lacks the focus.
        const bool selected = row->IsSelected() && !(pm->m_bHideSelection && !focused);
        QColor rowBack = window;
        if (pm->m_bUseAlternativeBackground && (i % 2) == 1) rowBack = qcolor(pm->m_clrAlternativeBackground);
        p.fillRect(rowRect, rowBack);
        for (size_t c = 0; c < m_spans.size(); ++c) {
            const Span& s = m_spans[c];
            const QRect cell(spanLeft(static_cast<int>(c)), top, s.width, h);
            if (cell.right() < area.left() || cell.left() > area.right()) continue;
            CXTPReportRecordItem* item = record->GetItem(s.column);
            // The later of these tests win: the row's colour, then the sorted column's shade, then
            // the item's own colour, then the selection.
            QColor back = rowBack;
            if (pm->m_bShadeSortColumn && s.column == sortColumn) back = qcolor(pm->m_clrShadeSortColumn);
            if (item && item->GetBackgroundColor() != XTP_REPORT_COLOR_DEFAULT) back = qcolor(item->GetBackgroundColor());
            if (selected) back = highlight;
            if (back != rowBack) p.fillRect(cell, back);
            // Skipped only after the fill, so a cell without an item still shows the shade or the
            // selection.
            if (!item) continue;
            QRect textRect = cell.adjusted(3, 0, -3, 0);
            if (item->GetHasCheckbox()) {
                const QRect box = checkBoxRect(cell, item, s.column);
                p.setPen(QColor(90, 96, 108));
                p.setBrush(Qt::white);
                // An outline drawn by drawRect reaches one pixel past its rectangle, hence the - 1
                // at the right and bottom.
                p.drawRect(box.adjusted(0, 0, -1, -1));
                if (item->IsChecked()) {
                    QPen tick(QColor(30, 40, 60), 2);
                    p.setPen(tick);
                    p.drawPolyline(QPolygon({QPoint(box.left() + 3, box.top() + 6), QPoint(box.left() + 5, box.top() + 9),
                                             QPoint(box.left() + 10, box.top() + 3)}));
                }
                // The brush is put back so that outlines drawn later aren't filled white.
                p.setBrush(Qt::NoBrush);
                textRect.setLeft(box.right() + 4);
            }
            if (item->HasDropButton()) {
                // As high as the first line at most, like the check box, and kept from starting
                // left of a cell narrower than the button.
                const QRect button(std::max(cell.left(), cell.right() - 15), cell.top() + 1, 15,
                                   std::min(h, m_rowHeight) - 2);
                p.fillRect(button, QColor(230, 232, 236));
                p.setPen(QColor(90, 96, 108));
                p.drawRect(button.adjusted(0, 0, -1, -1));
                const QPoint c = button.center();
                p.setBrush(QColor(40, 44, 52));
                p.drawPolygon(QPolygon({QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)}));
                p.setBrush(Qt::NoBrush);
                textRect.setRight(button.left() - 2);
            }
            const QString text = mfc::ui::toQ(item->GetCaption(s.column));
            if (text.isEmpty()) continue;
            const int align = item->GetAlignment() >= 0 ? item->GetAlignment() : s.column->GetAlignment();
            const int ha = align & xtpColumnTextMask;
            int flags = ha == xtpColumnTextRight ? Qt::AlignRight : ha == xtpColumnTextCenter ? Qt::AlignHCenter : Qt::AlignLeft;
            QColor fore = windowText;
            if (item->GetTextColor() != XTP_REPORT_COLOR_DEFAULT) fore = qcolor(item->GetTextColor());
            if (selected) fore = highlightText;
            p.setPen(fore);
            // A copy, so that bold set for this item doesn't carry over to the next.
            QFont f = font();
            if (item->IsBold()) f.setBold(true);
            p.setFont(f);
            // Wraps only where update measured the text. With a fixed row height the same cell
            // shows one line, cut with an ellipsis.
            if ((align & xtpColumnTextWordBreak) && !pm->m_bFixedRowHeight) {
                p.drawText(textRect.adjusted(0, 2, 0, -2), flags | Qt::AlignTop | Qt::TextWordWrap, text);
            } else {
                flags |= Qt::AlignVCenter;
                const QRect line(textRect.left(), top, textRect.width(), std::min(h, m_rowHeight));
                p.drawText(line, flags, p.fontMetrics().elidedText(text, Qt::ElideRight, std::max(line.width(), 0)));
            }
            p.setFont(font());
        }
        if (hStyle != xtpReportGridNoLines) {
            p.setPen(gridPen(hStyle));
            // Drawn in the row's own last pixel, so grid lines add nothing to the row heights.
            p.drawLine(rowRect.left(), rowRect.bottom(), rowRect.right(), rowRect.bottom());
        }
        if (focused && row->IsFocused()) {
            QPen dots(QColor(40, 40, 40));
            dots.setStyle(Qt::DotLine);
            p.setPen(dots);
            p.setBrush(Qt::NoBrush);
            p.drawRect(rowRect.adjusted(0, 0, -1, -1));
        }
    }
    // Drawn after the rows, whose fills would otherwise cover the lines.
    if (vStyle != xtpReportGridNoLines) {
        p.setPen(gridPen(vStyle));
        // The top of the row after the last, less one, is the last row's bottom pixel, so the
        // lines end there when the rows don't fill the area.
        const int bottom = rows->GetCount() > 0 ? std::min(area.bottom(), rowTop(rows->GetCount()) - 1) : area.top();
        for (size_t c = 0; c < m_spans.size(); ++c) {
            const int x = spanLeft(static_cast<int>(c)) + m_spans[c].width - 1;
            p.drawLine(x, area.top(), x, bottom);
        }
    }
    p.restore();
}

}  // namespace xtp
