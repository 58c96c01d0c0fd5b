// PdfViewerControl on poppler: the command table, the property names the viewer program
// reads, the page layouts drawn on a canvas of its own, find and selection, the panes, and
// printing and saving through the printer and file layers.
#include "platform/pdf/pdf_viewer.h"
#include "platform/pdf/viewer_pages.h"

#include "platform/print/text_codec.h"
#include "platform/win/codepage.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace pdf {
namespace {

// The commands, in the control's order: id, name, title, other name, and whether this
// control can carry them out (the others stay "Disabled").
struct CommandDef {
    // SetProperty(), GetProperty() and DoVerb() find a command by this number; run() goes on to
    // choose the action by name.
    int id;
    const char* name;
    const char* title;
    const char* otherName;
    // A command marked true also needs a branch in run(), or executing it fails although its state
    // reads "Enabled".
    bool supported;
};

// The position in this table is the plain index in "Commands[n]", counted from 0, so Commands[12]
// is FitWidth. Inserting a row shifts the index of the rows after it, while the "#" form with the
// id is not affected.
const CommandDef kCommands[] = {
    {1001, "HandTool", "Hand", "Hand", true},
    {1002, "SelectTool", "Select", "Select", true},
    {1003, "ZoomInTool", "Zoom", "ZoomIn", false},
    {1010, "SinglePage", "Single Page", "SinglePage", true},
    {1011, "Continuous", "Continuous", "OneColumn", true},
    {1012, "Facing", "Facing", "TwoPages", true},
    {1013, "ContinuousFacing", "Continuous Facing", "TwoColumns", true},
    {1014, "FullScreenMode", "Full Screen", "FullScreen", true},
    {1020, "RotateCCW", "Rotate Left", "RotateCCW", true},
    {1021, "RotateCW", "Rotate Right", "RotateCW", true},
    {1030, "ActualSize", "Actual Size", "ActualSize", true},
    {1031, "FitPage", "Fit Page", "FitPage", true},
    {1032, "FitWidth", "Fit Width", "FitWidth", true},
    {1033, "ZoomIn", "Zoom In", "ZoomIn", true},
    {1034, "ZoomOut", "Zoom Out", "ZoomOut", true},
    {1040, "Zoom800", "800%", "Zoom800", true},
    {1041, "Zoom400", "400%", "Zoom400", true},
    {1042, "Zoom200", "200%", "Zoom200", true},
    {1043, "Zoom150", "150%", "Zoom150", true},
    {1044, "Zoom100", "100%", "Zoom100", true},
    {1045, "Zoom75", "75%", "Zoom75", true},
    {1046, "Zoom25", "25%", "Zoom25", true},
    {1050, "AddNote", "Sticky Note", "Note", false},
    {1051, "PencilTool", "Pencil", "Pencil", false},
    {1052, "StampTool", "Stamp", "Stamp", false},
    {1053, "TextBoxTool", "Text Box", "TextBox", false},
    {1060, "Cut", "Cut", "Cut", false},
    {1061, "Copy", "Copy", "Copy", false},
    {1062, "Paste", "Paste", "Paste", false},
    {1070, "Find", "Find", "Find", true},
    {1071, "FindNext", "Find Next", "FindNext", true},
    {1072, "FindPrevious", "Find Previous", "FindPrevious", true},
    {1080, "Print", "Print", "Print", true},
};

bool supported(int id) {
    for (const auto& c : kCommands)
        if (c.id == id) return c.supported;
    return false;
}

// "Commands[12].Name" -> (false, 12, "Name"); "Commands[#1033].State" -> (true, 1033, "State").
bool parseCommandProperty(const std::string& name, bool& byId, int& n, std::string& field) {
    const std::string prefix = "Commands[";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    // The first "]." ends the index and what follows it is the field, which may be empty or
    // unknown here; the callers check it.
    size_t close = name.find("].", prefix.size());
    if (close == std::string::npos) return false;
    std::string inner = name.substr(prefix.size(), close - prefix.size());
    byId = !inner.empty() && inner[0] == '#';
    if (byId) inner.erase(0, 1);
    // Only digits pass, so a sign, a space or an empty index is refused before atoi() sees it.
    if (inner.empty() || inner.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::atoi(inner.c_str());
    field = name.substr(close + 2);
    return true;
}

}  // namespace

namespace {

constexpr int kMargin = 8;  // around the pages and between them, canvas pixels
constexpr qint64 kWholePagePixels = 4'000'000;  // larger pages are drawn in parts

}  // namespace

// Draws the laid-out pages with the find match and the marked words, and turns the mouse
// into the hand or the select tool.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(PdfViewerControl* owner) : QWidget(owner), m_owner(owner) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        PdfViewerControl& o = *m_owner;
        // Images are dropped by what is in sight, not by the part being repainted: a small repaint
        // would otherwise throw away pages still on screen.
        const QRect seen = visibleRegion().boundingRect();
        for (size_t i = 0; i < o.m_rects.size(); ++i) {
            const QRect& r = o.m_rects[i];
            const int page = static_cast<int>(i);
            // Only the pages in sight keep their drawing.
            if (i < o.m_images.size() && !r.intersects(seen)) o.m_images[i] = QImage();
            // Pages outside the current layout have an empty rectangle and are passed over here.
            if (r.isEmpty() || !r.intersects(e->rect())) continue;
            // A page of 612 x 792 points takes 1632 x 2112 pixels at 200%, about 3.4 million, and
            // is kept whole; at 400% it takes 13.8 million and is drawn in parts. The product is
            // formed in 64 bits so that it cannot overflow an int.
            if (qint64(r.width()) * r.height() <= kWholePagePixels) {
                p.drawImage(r, o.PageImage(page));
            } else {
                // A page zoomed far in is drawn only where it shows.
                const QRect part = r.intersected(e->rect());
                // renderToImage() wants the piece in pixels from the page's own corner, while part
                // is in canvas pixels.
                const QRect local = part.translated(-r.topLeft());
                const double dpi = 72.0 * o.pixelsPerPoint();
                if (const Poppler::Page* shown = o.pageOf(page))
                    p.drawImage(part, shown->renderToImage(dpi, dpi, local.x(), local.y(), local.width(),
                                                           local.height(),
                                                           static_cast<Poppler::Page::Rotation>(o.m_rotation)));
            }
            p.setPen(Qt::black);
            // The frame lies one pixel outside the page, so it covers nothing of the drawing.
            p.drawRect(r.adjusted(-1, -1, 0, 0));
        }
        // A page of -1 means no selection or no match. For a page that is not laid out, toCanvas()
        // gives an empty rectangle and nothing is painted.
        if (o.m_selection.page >= 0)
            for (const QRectF& box : o.m_selectionBoxes)
                p.fillRect(o.toCanvas(o.m_selection.page, box), QColor(0, 90, 255, 90));
        if (o.m_match.page >= 0) p.fillRect(o.toCanvas(o.m_match.page, o.m_match.rect), QColor(255, 150, 0, 120));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        setFocus();
        m_from = e->position().toPoint();
        m_dragging = true;
        PdfViewerControl& o = *m_owner;
        if (o.m_selectTool) {
            // The page under the press holds for the whole drag, and is -1 when the press fell
            // between pages. The old selection goes at once, so a plain click clears it.
            m_page = o.pageAt(m_from);
            o.selectRect(-1, {});
        } else {
            m_scroll = {o.m_scroll->horizontalScrollBar()->value(), o.m_scroll->verticalScrollBar()->value()};
            // The hand tool measures in screen coordinates, because the canvas itself moves under
            // the mouse while it scrolls and its own coordinates would move with it.
            m_fromGlobal = e->globalPosition().toPoint();
            setCursor(Qt::ClosedHandCursor);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_dragging) return;
        PdfViewerControl& o = *m_owner;
        if (o.m_selectTool) {
            if (m_page < 0) return;
            // The pointer may have left the page by now; the rectangle then reaches past the
            // page's edge but still picks words from the starting page alone.
            QRectF r = QRectF(o.toPage(m_page, m_from), o.toPage(m_page, e->position())).normalized();
            o.selectRect(m_page, r);
        } else {
            QPoint d = e->globalPosition().toPoint() - m_fromGlobal;
            // Measured from the scroll position at the press, not from the last move, so rounding
            // and the stops at the ends do not add up.
            o.m_scroll->horizontalScrollBar()->setValue(m_scroll.x() - d.x());
            o.m_scroll->verticalScrollBar()->setValue(m_scroll.y() - d.y());
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !m_dragging) return;
        // Takes in the final position; it has to run while m_dragging is still set, since
        // mouseMoveEvent() returns at once without it.
        mouseMoveEvent(e);
        m_dragging = false;
        setCursor(m_owner->m_selectTool ? Qt::IBeamCursor : Qt::OpenHandCursor);
    }

private:
    PdfViewerControl* m_owner;
    bool m_dragging = false;
    QPoint m_from, m_fromGlobal, m_scroll;
    int m_page = -1;
};

namespace {

// Resizing the visible area lays the pages out again (the fit zooms follow it).
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject* parent, std::function<void()> onResize) : QObject(parent), m_onResize(std::move(onResize)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) m_onResize();
        // The event is passed on, so the viewport still handles its own resize.
        return false;
    }

private:
    std::function<void()> m_onResize;
};

void addOutline(QTreeWidget* tree, QTreeWidgetItem* parent, const QVector<Poppler::OutlineItem>& items) {
    for (const Poppler::OutlineItem& o : items) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, o.name());
        auto dest = o.destination();
        // Poppler counts destination pages from 1 and the viewer from 0, so page 5 is stored as 4.
        // An entry without a destination stores -1, which the click handler ignores.
        item->setData(0, Qt::UserRole, dest ? dest->pageNumber() - 1 : -1);
        addOutline(tree, item, o.children());
        item->setExpanded(o.isOpen());
    }
}

}  // namespace

PdfViewerControl::PdfViewerControl(QWidget* parent) : QWidget(parent) {
    for (const auto& c : kCommands) m_commands.push_back({c.id, c.name, c.title, c.otherName});
    // Runs parallel to m_commands: the same index means the same command in both.
    m_offline.assign(m_commands.size(), false);

    auto* tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        int page = item->data(0, Qt::UserRole).toInt();
        if (page >= 0) showPage(page);
    });
    m_bookmarks = tree;

    auto* thumbs = new QListWidget(this);
    thumbs->setViewMode(QListView::IconMode);
    thumbs->setFlow(QListView::TopToBottom);
    thumbs->setIconSize(QSize(96, 128));
    connect(thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) showPage(row);
    });
    m_thumbnails = thumbs;

    m_canvas = new PageCanvas(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    // relayout() sets the canvas size itself; a resizable widget would be stretched by the scroll
    // area instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // A scroll bar that came and went would change the width a fitted page is laid out to.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->installEventFilter(new ResizeWatch(this, [this] { relayout(); }));

    m_findBox = new QLineEdit(this);
    m_findBox->setObjectName(QStringLiteral("find"));
    m_findBox->setPlaceholderText(QStringLiteral("Find"));
    m_findBox->setClearButtonEnabled(true);
    connect(m_findBox, &QLineEdit::returnPressed, this, [this] { find(true); });
    m_findBar = new QWidget(this);
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(2, 2, 2, 2);
    findLayout->addWidget(m_findBox);
    findLayout->addStretch(1);
    m_findBar->hide();

    auto* document = new QWidget(this);
    auto* docLayout = new QVBoxLayout(document);
    docLayout->setContentsMargins(0, 0, 0, 0);
    docLayout->setSpacing(0);
    docLayout->addWidget(m_findBar);
    docLayout->addWidget(m_scroll, 1);

    auto* panes = new QSplitter(Qt::Vertical, this);
    panes->addWidget(m_bookmarks);
    panes->addWidget(m_thumbnails);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(panes);
    split->addWidget(document);
    split->setStretchFactor(1, 4);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    m_bookmarks->hide();
    m_thumbnails->hide();

    // The attempt counts from 1 and picks the text. Returning false, as on Cancel, makes
    // OpenDocument() stop asking and return -2.
    m_prompt = [this](int attempt, std::string& password) {
        bool ok = false;
        QString text = QInputDialog::getText(
            this, QStringLiteral("Password"),
            attempt == 1 ? QStringLiteral("This document is protected. Password:") : QStringLiteral("Incorrect password. Password:"),
            QLineEdit::Password, QString(), &ok);
        password = print::toCp1252(text);
        return ok;
    };
}

PdfViewerControl::~PdfViewerControl() { m_password.assign(m_password.size(), '\0'); }

// Returns 0 on success, -1 when the file cannot be read, -2 when no password opens it and -3 when
// its pages cannot be loaded. There is one document at a time, so its handle is 0. The state is
// reset before loading, and a failed open therefore leaves the viewer empty; zoom, rotation,
// layout and tool carry over to the next document.
int PdfViewerControl::OpenDocument(const char* path, const char* password, int& doc, int) {
    doc = -1;
    m_open = false;
    // The pages go before the document they were made from.
    m_pages.clear();
    m_doc.reset();
    m_error.clear();
    fillPanes();  // no thumbnails or bookmarks of the document before
    m_match = {};
    m_matches.clear();
    // Forgetting the text makes the next find search the new document even when the words are the
    // same.
    m_findText.clear();
    m_matchIndex = -1;
    selectRect(-1, {});
    m_page = 0;
    m_path = path ? path : "";
    std::string pw = password ? password : "";
    // Passwords are program text (cp1252), as the file's own encryption wants them.
    auto bytes = [](const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); };
    std::unique_ptr<Poppler::Document> d = Poppler::Document::load(print::fromCp1252(m_path), bytes(pw), bytes(pw));
    if (!d) {
        m_error = "the file cannot be read as a PDF";
        relayout();
        return -1;
    }
    // The password passed in was already tried by load(). Up to three prompts follow, numbered 1
    // to 3, and a third answer that works ends the loop before the limit is tested.
    for (int attempt = 0; d->isLocked(); ++attempt) {
        if (attempt >= 3 || !m_prompt || !m_prompt(attempt + 1, pw)) {
            m_error = "no password opened the document";
            relayout();
            return -2;
        }
        d->unlock(bytes(pw), bytes(pw));
    }
    d->setRenderHint(Poppler::Document::Antialiasing);
    d->setRenderHint(Poppler::Document::TextAntialiasing);
    // Declared after d, so on an early return the pages are destroyed before their document.
    std::vector<std::unique_ptr<Poppler::Page>> pages;
    if (!LoadViewerPages(*d, pages, m_error)) {
        relayout();
        return -3;
    }
    m_doc = std::move(d);
    m_pages = std::move(pages);
    // Kept because PrintDocument() opens the file again by its path.
    m_password = pw;
    // Has to be set before fillPanes(): pageOf() gives null while the document is closed, and
    // fillPanes() uses its result unchecked.
    m_open = true;
    fillPanes();
    relayout();
    doc = 0;
    return 0;
}

void PdfViewerControl::fillPanes() {
    auto* thumbs = static_cast<QListWidget*>(m_thumbnails);
    // Clearing and filling the list changes its current row, which would otherwise call showPage()
    // in the middle of opening.
    QSignalBlocker block(thumbs);
    thumbs->clear();
    for (int i = 0; i < pageCount(); ++i) {
        const Poppler::Page* page = pageOf(i);
        QSizeF pt = page->pageSizeF();
        // The smaller ratio makes the page fit the 96 x 128 icon: 612 x 792 points gives 11.3 dpi,
        // an image about 96 pixels wide and 124 high.
        double dpi = 72.0 * std::min(96 / pt.width(), 128 / pt.height());
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(page->renderToImage(dpi, dpi))), QString::number(i + 1));
        thumbs->addItem(item);
    }
    auto* tree = static_cast<QTreeWidget*>(m_bookmarks);
    tree->clear();
    if (m_doc) addOutline(tree, nullptr, m_doc->outline());
}

// Zoom 1 stands for 96 pixels per inch and a point is 1/72 inch, so a page 612 points wide is 816
// pixels wide at 100%.
double PdfViewerControl::pixelsPerPoint() const { return m_zoom * 96.0 / 72.0; }

// Null while no document is open or when the number is out of range, so a caller may pass -1 for
// "no page".
const Poppler::Page* PdfViewerControl::pageOf(int page) const {
    return m_open && page >= 0 && page < pageCount() ? m_pages[size_t(page)].get() : nullptr;
}

int PdfViewerControl::pageCount() const { return static_cast<int>(m_pages.size()); }

QSizeF PdfViewerControl::pagePoints(int page) const {
    const Poppler::Page* shown = pageOf(page);
    QSizeF s = shown ? shown->pageSizeF() : QSizeF();
    // An odd number of quarter turns swaps the sides: 612 x 792 becomes 792 x 612.
    return m_rotation % 2 ? s.transposed() : s;
}

// Computes a rectangle for each page to be shown, and the zoom in the fit modes, then sizes the
// canvas. It drops the drawn pages, so it must run after a change of zoom, rotation, layout or
// viewport; the painting and the coordinate conversions rely on its rectangles.
void PdfViewerControl::relayout() {
    m_images.clear();
    m_rects.clear();
    if (!m_open || pageCount() == 0) {
        m_canvas->resize(0, 0);
        m_canvas->update();
        return;
    }
    const int n = pageCount();
    m_page = std::clamp(m_page, 0, n - 1);
    m_images.resize(n);
    // Indexed by page, not by place on the canvas: pages left out of the layout keep an empty
    // rectangle.
    m_rects.assign(n, QRect());
    // Facing pages open as a printed report does: the first page alone on the right, then
    // each even page on the left of the odd one after it.
    std::vector<std::pair<int, int>> rows;  // left, right page; -1 for none
    if (m_facing) {
        rows.push_back({-1, 0});
        // With four pages the rows are {-1, 0}, {1, 2} and {3, -1}.
        for (int p = 1; p < n; p += 2) rows.push_back({p, p + 1 < n ? p + 1 : -1});
    } else {
        for (int p = 0; p < n; ++p) rows.push_back({p, -1});
    }
    if (!m_continuous) {
        for (const auto& row : rows)
            if (row.first == m_page || row.second == m_page) {
                // The assignment replaces the vector being walked, so the loop must end right
                // here.
                rows = {row};
                break;
            }
    }
    double slotW = 0, rowH = 0;  // points
    for (const auto& row : rows)
        for (int p : {row.first, row.second})
            if (p >= 0) {
                QSizeF s = pagePoints(p);
                // Taken over the rows that remain: one row fits by its own pages, a continuous
                // layout by the widest and the highest page.
                slotW = std::max(slotW, s.width());
                rowH = std::max(rowH, s.height());
            }
    const int columns = m_facing ? 2 : 1;
    const QSize viewport = m_scroll->viewport()->size();
    // Pixels per point that fill the width, less the margins. Facing pages 612 points wide in a
    // viewport of 1000 pixels give (1000 - 16 - 8) / 1224 = 0.797, which is a zoom of 0.598.
    const double fitW = (viewport.width() - 2.0 * kMargin - (columns - 1) * kMargin) / (columns * slotW);
    const double fitH = (viewport.height() - 2.0 * kMargin) / rowH;
    // Mode 1 fits the width, mode 2 the whole page, and mode 0 leaves the zoom as it was set.
    if (m_zoomMode == 1) m_zoom = fitW * 72.0 / 96.0;
    else if (m_zoomMode == 2) m_zoom = std::min(fitW, fitH) * 72.0 / 96.0;
    // A viewport smaller than the margins makes the fit negative; the lower limit keeps the sizes
    // positive.
    m_zoom = std::clamp(m_zoom, 0.01, 16.0);
    const double ppp = pixelsPerPoint();
    const int slotPx = static_cast<int>(slotW * ppp + 0.5);
    const int rowPx = columns * slotPx + (columns - 1) * kMargin;
    // At least as wide as the viewport, so narrow pages sit in its middle; a wider row makes the
    // canvas scroll sideways.
    const int width = std::max(viewport.width(), rowPx + 2 * kMargin);
    const int x0 = (width - rowPx) / 2;
    int y = kMargin;
    for (const auto& row : rows) {
        int h = 0;
        for (int side = 0; side < 2; ++side) {
            int p = side ? row.second : row.first;
            if (p < 0) continue;
            QSizeF s = pagePoints(p);
            QSize px(static_cast<int>(s.width() * ppp + 0.5), static_cast<int>(s.height() * ppp + 0.5));
            // Facing pages meet at the middle even when their widths differ. With slots of 400
            // pixels and x0 at 96, a left page 300 wide starts at 196 and the right page at 504.
            int x = !m_facing ? x0 + (slotPx - px.width()) / 2
                    : side == 0 ? x0 + slotPx - px.width()   // against the spine
                                : x0 + slotPx + kMargin;
            m_rects[p] = QRect(QPoint(x, y), px);
            h = std::max(h, px.height());
        }
        y += h + kMargin;
    }
    m_canvas->resize(width, std::max(y, viewport.height()));
    m_canvas->update();
}

// Draws a page on first use and keeps the image until relayout() or paintEvent() drops it, so
// scrolling within the same pages does not render them again.
QImage PdfViewerControl::PageImage(int page) const {
    const Poppler::Page* shown = pageOf(page);
    if (!shown) return QImage();
    if (static_cast<int>(m_images.size()) != pageCount()) m_images.assign(size_t(pageCount()), QImage());
    QImage& image = m_images[page];
    if (image.isNull()) {
        const double dpi = 72.0 * pixelsPerPoint();
        image = shown->renderToImage(dpi, dpi, -1, -1, -1, -1, static_cast<Poppler::Page::Rotation>(m_rotation));
    }
    return image;
}

QWidget* PdfViewerControl::Canvas() const { return m_canvas; }

// Empty for a page outside the current layout as well as for a number out of range.
QRect PdfViewerControl::PageRect(int page) const {
    return page >= 0 && page < static_cast<int>(m_rects.size()) ? m_rects[page] : QRect();
}

int PdfViewerControl::CurrentPage() const {
    if (!m_open) return -1;
    if (!m_continuous) return m_page;
    const int top = m_scroll->verticalScrollBar()->value();
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (!m_rects[i].isEmpty() && m_rects[i].bottom() + kMargin > top) return static_cast<int>(i);
    return m_page;
}

void PdfViewerControl::showPage(int page) {
    if (!m_open) return;
    m_page = page;
    // Outside the continuous layouts only the row of m_page has rectangles, so the layout must be
    // renewed before PageRect() is asked.
    if (!m_continuous) relayout();
    m_scroll->verticalScrollBar()->setValue(PageRect(page).top() - kMargin);
}

// Takes points of the unturned page, measured from its top left corner. At one quarter turn on a
// page 612 x 792, the point (100, 200) goes to (592, 100), before scaling and the shift to the
// page's place.
QRectF PdfViewerControl::toCanvas(int page, const QRectF& points) const {
    const QRect place = PageRect(page);
    const Poppler::Page* shown = pageOf(page);
    if (place.isEmpty() || !shown) return QRectF();
    const QSizeF s = shown->pageSizeF();
    auto turn = [&](QPointF q) {
        switch (m_rotation) {
            case 1: return QPointF(s.height() - q.y(), q.x());
            case 2: return QPointF(s.width() - q.x(), s.height() - q.y());
            case 3: return QPointF(q.y(), s.width() - q.x());
            default: return q;
        }
    };
    const double ppp = pixelsPerPoint();
    // A turn swaps which corners are top left and bottom right; normalized() puts them in order
    // again.
    QRectF r = QRectF(turn(points.topLeft()) * ppp, turn(points.bottomRight()) * ppp).normalized();
    return r.translated(place.topLeft());
}

// The inverse of toCanvas(), so a change to one needs the matching change in the other. At one
// quarter turn (592, 100) comes back as (100, 792 - 592), which is (100, 200).
QPointF PdfViewerControl::toPage(int page, QPointF canvas) const {
    const QRect place = PageRect(page);
    const Poppler::Page* shown = pageOf(page);
    if (!shown) return QPointF();
    const QSizeF s = shown->pageSizeF();
    const QPointF u = (canvas - place.topLeft()) / pixelsPerPoint();
    switch (m_rotation) {
        case 1: return QPointF(u.y(), s.height() - u.x());
        case 2: return QPointF(s.width() - u.x(), s.height() - u.y());
        case 3: return QPointF(s.width() - u.y(), u.x());
        default: return u;
    }
}

int PdfViewerControl::pageAt(QPoint canvas) const {
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(canvas)) return static_cast<int>(i);
    // The margins belong to no page.
    return -1;
}

// Takes whole words whose box overlaps the rectangle, in the order Poppler lists them, joined by
// single spaces. Page -1 clears the selection, and a rectangle without area, as from a plain
// click, overlaps nothing.
void PdfViewerControl::selectRect(int page, QRectF points) {
    m_selection = {page, points};
    m_selectionBoxes.clear();
    m_selectionText.clear();
    if (const Poppler::Page* shown = pageOf(page)) {
        QStringList words;
        for (const auto& box : shown->textList())
            if (box->boundingBox().intersects(points)) {
                m_selectionBoxes.push_back(box->boundingBox());
                words << box->text();
            }
        m_selectionText = words.join(QLatin1Char(' '));
    }
    m_canvas->update();
}

QString PdfViewerControl::SelectedText() const { return m_selectionText; }

// Moves to the next or previous match. The matches are collected once per search text, in page
// order, and later calls step through them; an empty box brings up the find bar instead.
void PdfViewerControl::find(bool forward) {
    const QString text = m_findBox->text();
    if (text.isEmpty()) {
        m_findBar->show();
        m_findBox->setFocus();
        return;
    }
    if (text != m_findText) {
        m_findText = text;
        m_matches.clear();
        m_matchIndex = -1;
        for (int p = 0; p < pageCount(); ++p)
            for (const QRectF& r : pageOf(p)->search(text, Poppler::Page::IgnoreCase))
                m_matches.push_back({p, r});
    }
    m_match = {};
    if (!m_matches.empty()) {
        const int n = static_cast<int>(m_matches.size());
        if (m_matchIndex < 0) {
            // The first search starts where the reader is.
            const int here = CurrentPage();
            // The result when no match lies in the wanted direction: going forward wraps to the
            // first one, going back to the last.
            m_matchIndex = forward ? 0 : n - 1;
            for (int i = 0; i < n; ++i) {
                int j = forward ? i : n - 1 - i;
                // With matches on pages 1, 4, 4 and 9 and the reader on page 5, forward picks the
                // one on page 9 and backward the second on page 4.
                if (forward ? m_matches[j].page >= here : m_matches[j].page <= here) {
                    m_matchIndex = j;
                    break;
                }
            }
        } else {
            // Adding n - 1 steps back by one without going negative: with four matches, index 0
            // goes to 3.
            m_matchIndex = (m_matchIndex + (forward ? 1 : n - 1)) % n;
        }
        m_match = m_matches[m_matchIndex];
        scrollTo(m_match.page, m_match.rect);
    } else {
        QApplication::beep();
    }
    m_canvas->update();
}

void PdfViewerControl::scrollTo(int page, const QRectF& rect) {
    // The page has no place in the current layout, so it is laid out first; toCanvas() would give
    // an empty rectangle otherwise.
    if (PageRect(page).isEmpty()) {
        m_page = page;
        relayout();
    }
    const QRectF r = toCanvas(page, rect);
    // Half the size of the match plus 50 pixels around its centre brings the whole match into view
    // with some space about it.
    m_scroll->ensureVisible(static_cast<int>(r.center().x()), static_cast<int>(r.center().y()),
                            static_cast<int>(r.width() / 2) + 50, static_cast<int>(r.height() / 2) + 50);
}

int PdfViewerControl::GetActiveDocument() const { return m_open ? 0 : -1; }
int PdfViewerControl::PageCount() const { return m_open ? pageCount() : 0; }

int PdfViewerControl::SetDocumentProperty(int doc, const char* name, int value, int) {
    if (doc != 0 || !m_open || !name) return -1;
    std::string n = name;
    if (n == "View.Panes[\"Thumbnails\"].Visible") m_thumbnails->setVisible(value != 0);
    else if (n == "View.Panes[\"Bookmarks\"].Visible") m_bookmarks->setVisible(value != 0);
    else return -1;
    return 0;
}

bool PdfViewerControl::PaneVisible(const char* pane) const {
    std::string p = pane ? pane : "";
    const QWidget* w = p == "Thumbnails" ? m_thumbnails : p == "Bookmarks" ? m_bookmarks : nullptr;
    // isHidden() tells whether the pane itself was switched off; isVisible() would also be false
    // while the window is not shown yet.
    return w && !w->isHidden();
}

namespace {
bool holdsFocus(const QWidget* pane) {
    const QWidget* f = QApplication::focusWidget();
    // The focus may sit on a child widget inside the pane, which counts as the pane.
    return f && (f == pane || pane->isAncestorOf(f));
}
}  // namespace

void PdfViewerControl::MovePaneFocus(bool forward) {
    std::vector<QWidget*> panes;
    for (QWidget* w : {m_bookmarks, m_thumbnails, m_canvas})
        if (!w->isHidden()) panes.push_back(w);
    if (panes.empty()) return;
    const int n = static_cast<int>(panes.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (holdsFocus(panes[i])) at = i;
    // Wraps around at both ends. With three panes, forward from the last gives (2 + 1) % 3 = 0;
    // when none has the focus, forward starts at the first and backward at the last.
    const int next = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
    panes[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

std::string PdfViewerControl::FocusedPane() const {
    if (holdsFocus(m_bookmarks)) return "Bookmarks";
    if (holdsFocus(m_thumbnails)) return "Thumbnails";
    if (holdsFocus(m_canvas)) return "Pages";
    return "";
}

int PdfViewerControl::SaveDocument(int doc, const char* path, int) {
    if (doc != 0 || !m_open || !path || !*path) return -1;
    QString target = print::fromCp1252(path);
    QString part = target + QStringLiteral(".part");
    // QFile::copy() and QFile::rename() both refuse to overwrite, so an old file has to go first.
    // The target stays until the copy is complete, which also allows saving onto the document's
    // own path.
    QFile::remove(part);
    if (!QFile::copy(print::fromCp1252(m_path), part)) return -1;
    QFile::remove(target);
    return QFile::rename(part, target) ? 0 : -1;
}

int PdfViewerControl::PrintDocument(int doc, int) {
    if (doc != 0 || !m_open) return -1;
    // A copy, so that the title filled in from the path does not stay for the next document.
    print::JobSettings job = m_print;
    if (job.title.empty()) job.title = m_path;
    return print::PrintPdfFile(m_path, m_password, job, 1, pageCount(), true, true) ? 0 : -1;
}

const PdfViewerControl::Command* PdfViewerControl::byId(int id) const {
    for (const auto& c : m_commands)
        if (c.id == id) return &c;
    return nullptr;
}

bool PdfViewerControl::IsCommandEnabled(int id) const {
    // The offline flag goes by index, so the search needs the position and not just the command
    // byId() would give.
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (m_commands[i].id == id) return !m_offline[i] && m_open && supported(id);
    return false;
}

int PdfViewerControl::SetProperty(const char* name, const char* value, int) {
    bool byIdRef = false;
    int n = 0;
    std::string field;
    // State is the one field that can be written, and it takes "Offline" or "Online"; "Enabled"
    // and "Disabled" are results of GetProperty().
    if (!name || !parseCommandProperty(name, byIdRef, n, field) || field != "State") return -1;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        if (byIdRef ? m_commands[i].id != n : static_cast<int>(i) != n) continue;
        std::string v = value ? value : "";
        if (v == "Offline") m_offline[i] = true;
        else if (v == "Online") m_offline[i] = false;
        else return -1;
        return 0;
    }
    return -1;
}

int PdfViewerControl::GetProperty(const char* name, std::string& value, int) const {
    value.clear();
    if (!name) return -1;
    if (std::string(name) == "Commands.Count") {
        value = std::to_string(m_commands.size());
        return 0;
    }
    bool byIdRef = false;
    int n = 0;
    std::string field;
    if (!parseCommandProperty(name, byIdRef, n, field)) return -1;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        if (byIdRef ? m_commands[i].id != n : static_cast<int>(i) != n) continue;
        const Command& c = m_commands[i];
        if (field == "Name") value = c.name;
        else if (field == "ID") value = std::to_string(c.id);
        else if (field == "Title") value = c.title;
        else if (field == "AdobeName") value = c.otherName;
        else if (field == "State") value = m_offline[i] ? "Offline" : IsCommandEnabled(c.id) ? "Enabled" : "Disabled";
        else return -1;
        return 0;
    }
    return -1;
}

int PdfViewerControl::DoVerb(const char*, const char* verb, unsigned parameter, int& result, int) {
    result = 0;
    if (!verb || std::string(verb) != "ExecuteCommand") return -1;
    int id = static_cast<int>(parameter);
    // run() uses the command that byId() finds without a check, so unknown ids must be stopped
    // here.
    if (!byId(id) || !IsCommandEnabled(id)) return -1;
    return run(id) ? 0 : -1;
}

bool PdfViewerControl::run(int id) {
    auto zoom = [this](double f) {
        // A zoom set by hand leaves the fit modes, or relayout() would overwrite it at once.
        m_zoomMode = 0;
        m_zoom = std::clamp(f, 0.1, 16.0);
        relayout();
    };
    auto layout = [this](bool continuous, bool facing) {
        // Read before the flags change, because CurrentPage() depends on the layout in force.
        const int page = CurrentPage();
        m_continuous = continuous;
        m_facing = facing;
        m_page = page;
        relayout();
        showPage(page);
    };
    auto rotate = [this](int quarters) {
        const int page = CurrentPage();
        // Turning left is three quarters to the right: from 0 it gives 3, and once more (3 + 3) %
        // 4 = 2.
        m_rotation = (m_rotation + quarters) % 4;
        relayout();
        showPage(page);
    };
    const std::string& name = byId(id)->name;
    static const std::map<std::string, double> kZooms = {
        {"Zoom800", 8}, {"Zoom400", 4}, {"Zoom200", 2}, {"Zoom150", 1.5},
        {"Zoom100", 1}, {"Zoom75", 0.75}, {"Zoom25", 0.25}, {"ActualSize", 1}};
    if (auto z = kZooms.find(name); z != kZooms.end()) zoom(z->second);
    else if (name == "ZoomIn") zoom(ZoomFactor() * 1.25);
    else if (name == "ZoomOut") zoom(ZoomFactor() / 1.25);
    else if (name == "FitWidth" || name == "FitPage") {
        m_zoomMode = name == "FitWidth" ? 1 : 2;
        relayout();
    } else if (name == "SinglePage") layout(false, false);
    else if (name == "Continuous") layout(true, false);
    else if (name == "Facing") layout(false, true);
    else if (name == "ContinuousFacing") layout(true, true);
    else if (name == "RotateCW") rotate(1);
    else if (name == "RotateCCW") rotate(3);
    else if (name == "HandTool" || name == "SelectTool") {
        m_selectTool = name == "SelectTool";
        m_canvas->setCursor(m_selectTool ? Qt::IBeamCursor : Qt::OpenHandCursor);
    } else if (name == "Find") {
        m_findBar->show();
        m_findBox->setFocus();
        m_findBox->selectAll();
    } else if (name == "FindNext") find(true);
    else if (name == "FindPrevious") find(false);
    else if (name == "FullScreenMode") {
        QWidget* w = window();
        w->isFullScreen() ? w->showNormal() : w->showFullScreen();
    } else if (name == "Print") return PrintDocument(0, 0) == 0;
    else return false;
    return true;
}

// In the fit modes this is the value from the last relayout(), so it changes as the window is
// resized.
double PdfViewerControl::ZoomFactor() const { return m_zoom; }
int PdfViewerControl::ZoomMode() const { return m_zoomMode; }
bool PdfViewerControl::IsContinuous() const { return m_continuous; }

}  // namespace pdf
