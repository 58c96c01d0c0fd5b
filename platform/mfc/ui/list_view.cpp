// The list control (report view) on a QTreeWidget.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/common_controls_internal.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

using namespace mfc::ui;

// ---- List control -------------------------------------------------------------------------------

namespace mfc::ui {
namespace {


// Presents a report-style list by turning CListCtrl calls and window messages into operations on a
// QTreeWidget whose top-level items are the rows. Qt signals travel the other way: slots captured
// with the window handle turn them into notifications to the parent. Each row keeps its parameter,
// image index and last reported selection and check state in item data roles, and a change is
// found by comparing the live state with the recorded one. Changes made under a raised guard count
// are not reported. Notifying runs the parent's code, which may delete rows or the window, so
// handles are looked up again afterwards.
struct ListViewData : NativeData {
    // Runs parallel to the tree's columns: inserting or deleting a column must change both. New
    // rows take their cell alignment from here.
    std::vector<int> formats;  // LVCFMT_ per column
    DWORD exStyle = 0;
    // Indexed by the LVSIL_ list type. The handles are borrowed, as nothing here destroys them,
    // and just the small list supplies row icons.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    // Nesting depth of silent changes; above zero, the selection and check slots return early. A
    // count rather than a flag lets an inner scope end (2 back to 1) without switching reports on
    // for the outer one.
    int guard = 0;
    // Row index, with -1 for none. It follows the row most recently found newly selected, unless
    // SetSelectionMark overrides it.
    int selectionMark = -1;
    // CLR_DEFAULT means no colour has been set, and GetBkColor then answers with the system window
    // colour.
    COLORREF bk = CLR_DEFAULT;
};

class ListViewWidget : public Hosted<QTreeWidget> {
public:
    using Hosted<QTreeWidget>::Hosted;
};

QTreeWidget* listTree(HWND h) { return widgetAs<QTreeWidget>(h); }

// The justification sits in the low two bits, so other format flags are masked off first:
// LVCFMT_IMAGE | LVCFMT_RIGHT is 0x801, which masks to 1 and gives right alignment. The remaining
// value, 3, falls back to left.
Qt::Alignment alignOf(int fmt) {
    switch (fmt & 3) {
        case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
        case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Computes the state bits from the live item instead of storing them. The check box is encoded as
// a state image index in bits 12 and up: 0x2000 is index 2, checked, and 0x1000 is index 1,
// unchecked. A row without a check box leaves those bits zero, which tells the three cases apart.
UINT listState(QTreeWidget* t, QTreeWidgetItem* it) {
    UINT s = 0;
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (t->currentItem() == it) s |= LVIS_FOCUSED;
    if (it->flags() & Qt::ItemIsUserCheckable) s |= (it->checkState(0) == Qt::Checked ? 0x2000u : 0x1000u);
    return s;
}

// Reports a state change only, as uChanged says. A handle with no record left is skipped quietly,
// so callers may use it after the window has gone.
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
    // Under a guard the recorded roles are left as they are, so a difference that outlasts the
    // guard is picked up by the next unguarded scan.
    if (!d || !t || d->guard) return;
    struct Change {
        int index;
        UINT oldState, newState;
        LPARAM param;
    };
    // Changes are gathered completely before the first notification, because the parent's handler
    // may insert or delete rows and upset a walk over the live items.
    std::vector<Change> changes;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = t->topLevelItem(i);
        const bool was = it->data(0, kWasSelectedRole).toBool();
        if (was == it->isSelected()) continue;
        // The record is updated before the parent hears of the change, so a selection signal
        // raised from inside its handler does not report this row twice.
        it->setData(0, kWasSelectedRole, it->isSelected());
        const UINT now = listState(t, it);
        // Only the selection bit is rebuilt for the old state; the others are given as they are
        // now. A focused row that has just been selected reports 0x1 as old and 0x3 as new.
        changes.push_back({i, was ? (now | LVIS_SELECTED) : (now & ~LVIS_SELECTED), now,
                           (LPARAM)it->data(0, kParamRole).toULongLong()});
        if (it->isSelected()) d->selectionMark = i;
    }
    // Deselections first, as the control reports them.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return (a.newState & LVIS_SELECTED) < (b.newState & LVIS_SELECTED); });
    // When the selection moves from row 5 to row 2, row 2 is collected first, but the sort has put
    // the deselected row 5 ahead of it. The record is checked on each pass because the previous
    // notification may have destroyed the window.
    for (const Change& c : changes) {
        if (!record(h)) return;
        listNotifyChanged(h, c.index, c.oldState, c.newState, c.param);
    }
}

// Shared by click, double-click and right-click. A null item stands for empty space below the rows
// and is sent as iItem -1 with a zero lParam.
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

// Rebuilds the icon from the image index kept on the row, so it can be repeated whenever the image
// list changes. Without a small image list the icon is cleared. Setting an icon raises
// itemChanged, and the callers hold a guard around it.
void listApplyImage(ListViewData* d, QTreeWidgetItem* it) {
    const int image = it->data(0, kImageRole).toInt();
    it->setIcon(0, d->images[LVSIL_SMALL] ? iconOf(d->images[LVSIL_SMALL], image) : QIcon());
}

class ListViewClass : public WindowClass {
public:
    ListViewClass() { name = "SysListView32"; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        // The state is put in place before the widget and its connections, since the slots reach
        // it through the handle and do nothing if it is missing.
        rec.data = std::make_unique<ListViewData>();
        // The slots capture the handle by value and not the record, so each call looks the record
        // up afresh and can tell when it is gone.
        const HWND h = rec.hwnd;
        auto* t = new ListViewWidget(h, parent);
        t->setRootIsDecorated(false);
        // Lets Qt measure one row for all of them, which keeps long lists fast. GetCountPerPage
        // relies on it too, measuring only the first row.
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
        // The widget is also the context object of the connections, so they end when it is
        // destroyed.
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [h] { listSelectionChanged(h); });
        QObject::connect(t, &QTreeWidget::itemClicked, t, [h](QTreeWidgetItem* it, int col) { listActivate(h, NM_CLICK, it, col); });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, t,
                         [h](QTreeWidgetItem* it, int col) { listActivate(h, NM_DBLCLK, it, col); });
        // Qt raises this signal for text, icon and role changes as well as for ticks. A real tick
        // is recognised by comparing the check state with the one last recorded on the row.
        QObject::connect(t, &QTreeWidget::itemChanged, t, [h](QTreeWidgetItem* it, int col) {
            auto* d = dataOf<ListViewData>(h);
            QTreeWidget* tw = listTree(h);
            if (!d || !tw || d->guard || col != 0 || !(it->flags() & Qt::ItemIsUserCheckable)) return;
            const bool was = it->data(0, kWasCheckedRole).toBool();
            const bool now = it->checkState(0) == Qt::Checked;
            if (was == now) return;
            // Writing the role raises itemChanged again, and the guard makes that nested call
            // return at once.
            ++d->guard;
            it->setData(0, kWasCheckedRole, now);
            --d->guard;
            // The live check bits are removed so the old and new ones can be put in separately.
            // Ticking a selected row without focus gives 0x2 here, then 0x1002 as old and 0x2002
            // as new.
            const UINT s = listState(tw, it) & ~LVIS_STATEIMAGEMASK;
            listNotifyChanged(h, tw->indexOfTopLevelItem(it), s | (was ? 0x2000u : 0x1000u), s | (now ? 0x2000u : 0x1000u),
                              (LPARAM)it->data(0, kParamRole).toULongLong());
        });
        QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [h](int col) {
            WindowRecord* r = record(h);
            if (!r) return;
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_COLUMNCLICK;
            // A heading click concerns no row, so the column in iSubItem is the only position
            // sent.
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
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;  // a list moves its own selection
            case LM_USERSELECT: {  // wParam: row; lParam TRUE adds to the selection
                QTreeWidgetItem* it = t->topLevelItem((int)wParam);
                if (!it) return FALSE;
                // In single-selection mode the request to extend is overruled, and the earlier
                // selection is dropped either way.
                if (!lParam || t->selectionMode() == QAbstractItemView::SingleSelection) t->clearSelection();
                t->setCurrentItem(it, 0, lParam ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
                it->setSelected(true);
                // Changing the selection may already have notified the parent, so the window is
                // checked before the click is sent.
                if (record(h)) listActivate(h, NM_CLICK, it, 0);
                return TRUE;
            }
            // Stands in for a double-click on the row given in wParam: the row becomes current
            // first, then the parent gets NM_DBLCLK.
            case LM_USERACTIVATE: {
                QTreeWidgetItem* it = t->topLevelItem((int)wParam);
                if (!it) return FALSE;
                t->setCurrentItem(it);
                if (record(h)) listActivate(h, NM_DBLCLK, it, 0);
                return TRUE;
            }
            case WM_RBUTTONUP: {
                // Qt handles the release first, so the parent's handler, which may open a menu,
                // runs after it.
                runQtDefault(h, msg);
                // The halves are read as signed because a captured mouse can report positions left
                // of or above the control. Items are located in viewport coordinates, which start
                // below the header: with a header 24 high, y 30 becomes 6.
                const QPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
                QTreeWidgetItem* it = t->itemAt(t->viewport()->mapFrom(t, pt));
                listActivate(h, NM_RCLICK, it, 0);
                return 0;
            }
            case WM_SETFONT: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
                // The header is a separate widget and is given the font explicitly. The record is
                // looked up again after the default handling instead of trusting rec.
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
    // May be null, which makes the guard do nothing. Otherwise the data must outlive the guard,
    // whose destructor writes to it.
    ListViewData* d;
    explicit ListGuard(ListViewData* data) : d(data) { if (d) ++d->guard; }
    ~ListGuard() { if (d) --d->guard; }
};
}  // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Qt can only add columns at the end here, so an insertion in the middle is done by saving
// headings and widths, shifting the row texts, growing the count and writing the lists back.
// Returns the index actually used, or -1 on failure.
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* p) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p || nCol < 0) return -1;
    // A position past the end appends: asking for 9 with three columns gives 3.
    const int at = std::min(nCol, t->columnCount());
    QTreeWidgetItem* header = t->headerItem();
    QStringList labels;
    for (int i = 0; i < t->columnCount(); ++i) labels << header->text(i);
    std::vector<int> widths;
    for (int i = 0; i < t->columnCount(); ++i) widths.push_back(t->columnWidth(i));
    labels.insert(at, (p->mask & LVCF_TEXT) ? qtext(p->pszText) : QString());
    const int fmt = (p->mask & LVCF_FMT) ? p->fmt : LVCFMT_LEFT;
    d->formats.insert(d->formats.begin() + at, fmt);
    // A missing or negative width becomes 60.
    widths.insert(widths.begin() + at, (p->mask & LVCF_WIDTH) && p->cx >= 0 ? p->cx : 60);
    // Existing rows move their texts one column on.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        // Works from right to left so that each text is read before it is overwritten. With two
        // columns and an insertion at 1, text 1 moves to 2 and then cell 1 is emptied. The loop
        // needs the old column count, so it runs before the count is raised.
        for (int c = t->columnCount(); c > at; --c) it->setText(c, it->text(c - 1));
        it->setText(at, QString());
    }
    t->setColumnCount((int)labels.size());
    t->setHeaderLabels(labels);
    // Widths and heading alignments belong to positions, so columns after the new one need theirs
    // set again.
    for (int i = 0; i < (int)widths.size(); ++i) {
        t->setColumnWidth(i, widths[(size_t)i]);
        t->headerItem()->setTextAlignment(i, alignOf(d->formats[(size_t)i]));
    }
    for (int r = 0; r < t->topLevelItemCount(); ++r) t->topLevelItem(r)->setTextAlignment(at, alignOf(fmt));
    return at;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN c{};
    // Negative arguments mean "not given" and leave their mask bit out, so a width of -1 ends up
    // as the default of the other overload.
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
        // Shifts left to right, the mirror of insertion. Deleting column 0 of three copies text 1
        // to 0 and text 2 to 1; the leftover last column goes when the count is lowered.
        for (int c = nCol; c + 1 < t->columnCount(); ++c) it->setText(c, it->text(c + 1));
    }
    // Keeps the formats in step with the columns, as later lookups index them by column number.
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
    // A column's sub-item is its own position, so this is the index that was asked for.
    if (p->mask & LVCF_SUBITEM) p->iSubItem = nCol;
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* p) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p || nCol < 0 || nCol >= t->columnCount()) return FALSE;
    if (p->mask & LVCF_TEXT) t->headerItem()->setText(nCol, qtext(p->pszText));
    // Goes through SetColumnWidth so that the autosize values work here as well.
    if (p->mask & LVCF_WIDTH) SetColumnWidth(nCol, p->cx);
    if (p->mask & LVCF_FMT) {
        // Both places need the format: the stored one serves rows inserted later, while existing
        // rows have to be realigned one by one.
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

// The two autosize constants are negative, so they are tested before the clamp that turns other
// negative widths into zero. The header variant also makes the column at least as wide as its
// heading needs.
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
    // A row is created through its first cell only; texts for further columns are set afterwards
    // with SetItem or SetItemText.
    if (!t || !d || !p || p->iSubItem != 0) return -1;
    // Held to the end of the function, so filling in the row and selecting it sends no
    // LVN_ITEMCHANGED. The parent is told through LVN_INSERTITEM instead.
    ListGuard guard(d);
    auto* it = new QTreeWidgetItem;
    it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((p->mask & LVIF_PARAM) ? (qulonglong)p->lParam : 0));
    it->setData(0, kImageRole, (p->mask & LVIF_IMAGE) ? p->iImage : 0);
    it->setData(0, kWasSelectedRole, false);
    if (p->mask & LVIF_TEXT) it->setText(0, qtext(p->pszText));
    for (int c = 0; c < t->columnCount() && c < (int)d->formats.size(); ++c) it->setTextAlignment(c, alignOf(d->formats[(size_t)c]));
    // The recorded check state starts out equal to the visible one, so the first tick by the user
    // is seen as a change.
    if (d->exStyle & LVS_EX_CHECKBOXES) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
        it->setData(0, kWasCheckedRole, false);
    }
    listApplyImage(d, it);
    // Out-of-range positions are pulled in: 99 in a list of three rows appends at 3, and a
    // negative one goes to the top.
    int at = std::clamp(p->iItem, 0, t->topLevelItemCount());
    const DWORD style = GetStyle();
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        // Sorted lists place the row by its text, without regard to case.
        const bool desc = (style & LVS_SORTDESCENDING) != 0;
        // The requested position is dropped. The scan passes rows with equal text, so a new row
        // lands after its equals: "pear" in an ascending list of Apple, Pear, Zoo stops at Zoo and
        // gets index 2.
        at = 0;
        while (at < t->topLevelItemCount()) {
            const int c = t->topLevelItem(at)->text(0).compare(it->text(0), Qt::CaseInsensitive);
            if (desc ? c < 0 : c > 0) break;
            ++at;
        }
    }
    // The row must be in the tree before it is selected, because selection belongs to the view and
    // has no effect on a detached item.
    t->insertTopLevelItem(at, it);
    if ((p->mask & LVIF_STATE) && (p->stateMask & p->state & LVIS_SELECTED)) it->setSelected(true);
    // Records the initial selection as already known, so the next scan does not report it as a
    // change.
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
// The shorter overloads end here. Arguments whose mask bit is missing are ignored, so the zeros
// they pass do no harm.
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
    // Copied because the parent's handler may destroy the window, after which the member can't be
    // relied on.
    const HWND h = m_hWnd;
    if (WindowRecord* r = record(h)) {
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEITEM;
        nm.iItem = nItem;
        nm.lParam = (LPARAM)t->topLevelItem(nItem)->data(0, kParamRole).toULongLong();
        // Sent while the row still exists, so the parent can use lParam to release whatever it
        // attached to the row.
        notifyParent(*r, nm.hdr);
    }
    // The handler may have closed the window or removed rows, so the tree and the index are both
    // checked again.
    if (!(t = listTree(h)) || nItem >= t->topLevelItemCount()) return FALSE;
    ListGuard guard(dataOf<ListViewData>(h));
    // Taking the item out hands its ownership to the caller, and removing a selected row changes
    // the selection, hence the guard.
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
        // Rows stay in place until the whole list has been announced, so the reported indexes
        // match the original order. The tree is looked up on each pass because a handler may
        // destroy it.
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
    // Column 0 is accepted even when no columns exist, since a row has its main text regardless. A
    // row index out of range yields a null item and fails here too.
    if (!it || p->iSubItem < 0 || (p->iSubItem > 0 && p->iSubItem >= t->columnCount())) return FALSE;
    if (p->mask & LVIF_TEXT) copyOut(FromQString(it->text(p->iSubItem)), p->pszText, p->cchTextMax);
    // Parameter, image and state belong to the whole row and are returned whichever sub-item is
    // asked for.
    if (p->mask & LVIF_PARAM) p->lParam = (LPARAM)it->data(0, kParamRole).toULongLong();
    if (p->mask & LVIF_IMAGE) p->iImage = it->data(0, kImageRole).toInt();
    // Bits outside stateMask come back as zero: asking for LVIS_SELECTED on a selected, focused
    // row gives 0x2, not 0x3.
    if (p->mask & LVIF_STATE) p->state = listState(t, it) & p->stateMask;
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* p) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d || !p) return FALSE;
    QTreeWidgetItem* it = t->topLevelItem(p->iItem);
    if (!it || p->iSubItem < 0) return FALSE;
    // The minimum of 1 lets the main text be set before the first column is inserted.
    if (p->iSubItem >= std::max(t->columnCount(), 1)) return FALSE;
    {
        // Covers only text, parameter and image. The scope closes before SetItemState is called,
        // because state changes are meant to reach the parent.
        ListGuard guard(d);
        if (p->mask & LVIF_TEXT) it->setText(p->iSubItem, qtext(p->pszText));
        // Row-wide values are taken only with sub-item 0; with another sub-item they are skipped
        // and the call still succeeds.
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
    // Stored as an unsigned 64-bit number so that a pointer survives the round trip through
    // QVariant. The itemChanged signal this raises is dropped, as the check state has not moved.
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
    // No guard is taken, so the change passes through the same Qt signals and slots as one by the
    // user. Called inside someone else's guard, it stays silent.
    auto apply = [&](QTreeWidgetItem* it) {
        if (nMask & LVIS_SELECTED) it->setSelected((nState & LVIS_SELECTED) != 0);
        // NoUpdate moves the focus without touching the selection. A request to clear the focus
        // leaves the current row as it is.
        if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED)) t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
        // The state image index is read from bits 12 and up: 0x2000 shifts to 2 and ticks the box,
        // any other index unticks it. Rows without check boxes are passed over.
        if ((nMask & LVIS_STATEIMAGEMASK) && (it->flags() & Qt::ItemIsUserCheckable))
            it->setCheckState(0, ((nState & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
    };
    // An index of -1 applies the change to the whole list.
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

// The search starts after nItem, so -1 begins at the first row. The focus flag takes precedence
// over selection: with focus on row 4, a start of -1 returns 4 and a start of 4 returns -1. With
// neither flag, the next row is returned.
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
    // The position is the row index plus one, so row 0 becomes 1 and can't be confused with null,
    // which means no selection.
    return i < 0 ? nullptr : reinterpret_cast<POSITION>((INT_PTR)i + 1);
}

// Returns the row that pos stands for and moves pos to the next selected one. With rows 1 and 4
// selected, pos goes 2, 5, null while the calls return 1 and 4. The caller must stop at null.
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
    // After the swap the parameter holds the previous mark, which is the return value.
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

// A missing row or one without a check box yields index 0, and so FALSE.
BOOL CListCtrl::GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE; }

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
    // Builds the state image index: 2 << 12 is 0x2000 for checked, 1 << 12 is 0x1000 for
    // unchecked.
    return SetItemState(nItem, (UINT)(fCheck ? 2 : 1) << 12, LVIS_STATEIMAGEMASK);
}

// Replaces the whole set of extended styles and returns the previous one; a caller who wants to
// add a flag must pass the old flags along.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    QTreeWidget* t = listTree(m_hWnd);
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!t || !d) return 0;
    const DWORD old = d->exStyle;
    d->exStyle = dwNewStyle;
    ListGuard guard(d);
    const bool checks = (dwNewStyle & LVS_EX_CHECKBOXES) != 0;
    // Rows are touched only when the check box style really flips, so setting the same style again
    // keeps existing ticks.
    if (checks != ((old & LVS_EX_CHECKBOXES) != 0)) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = t->topLevelItem(i);
            if (checks) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(0, Qt::Unchecked);
                it->setData(0, kWasCheckedRole, false);
            } else {
                it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
                // Clearing the flag only stops the user from ticking. The box disappears when its
                // check state value is removed.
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
    // Taking rows out makes Qt move the current item, so it is remembered by pointer, which stays
    // valid because the items themselves are reused.
    QTreeWidgetItem* current = t->currentItem();
    std::vector<QTreeWidgetItem*> rows;
    std::vector<bool> selected;
    while (t->topLevelItemCount()) rows.push_back(t->takeTopLevelItem(0));
    // A detached row no longer has a live selection, so the recorded role is read instead.
    for (QTreeWidgetItem* it : rows) selected.push_back(it->data(0, kWasSelectedRole).toBool());
    // Indexes are sorted rather than rows, so that rows and selected stay matched. Parameters 30,
    // 10, 20 give the order 1, 2, 0. The stable sort keeps rows that compare equal in their
    // earlier order, and the callback sees row parameters, not indexes.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pfnCompare((LPARAM)rows[a]->data(0, kParamRole).toULongLong(),
                          (LPARAM)rows[b]->data(0, kParamRole).toULongLong(), (LPARAM)dwData) < 0;
    });
    for (size_t i : order) {
        t->addTopLevelItem(rows[i]);
        // Selected only after being added back, as a detached item can't be. The recorded role
        // already agrees, so a later scan finds nothing to report.
        rows[i]->setSelected(selected[i]);
    }
    if (current) t->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    return TRUE;
}

// nStart itself is excluded, so -1 searches from the top. A parameter search wins over a text
// search if both flags are set, and without either flag nothing matches. Text is compared without
// case, and LVFI_PARTIAL accepts a prefix: "ab" finds "Abacus".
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

// The point is in control coordinates, header included, and is mapped to the viewport before the
// lookup. A hit anywhere on a row counts as its label; a miss gives row -1 and LVHT_NOWHERE.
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
    // Qt gives the rectangle relative to the viewport, so it is moved into control coordinates.
    // QRect's bottom is inclusive and a RECT's is not, hence the + 1 below: a row at top 24, 18
    // high, has bottom 41 in Qt and 42 in the result.
    QRect r = t->visualItemRect(it);
    r.moveTopLeft(t->viewport()->mapTo(t, r.topLeft()));
    *lpRect = CRect(r.left(), r.top(), r.left() + t->viewport()->width(), r.bottom() + 1);
    return TRUE;
}

int CListCtrl::GetTopIndex() const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t) return 0;
    // Probes a point just inside the viewport's corner; an empty list has no item there and
    // answers 0.
    QTreeWidgetItem* it = t->itemAt(QPoint(1, 1));
    return it ? t->indexOfTopLevelItem(it) : 0;
}

int CListCtrl::GetCountPerPage() const {
    QTreeWidget* t = listTree(m_hWnd);
    if (!t) return 0;
    // The lower limit of 1 keeps the division below valid. An empty list has no row to measure, so
    // the height is estimated from the font. Partly visible rows are not counted: a viewport of
    // 100 with rows of 18 gives 5.
    const int rowH = t->topLevelItemCount() ? std::max(t->visualItemRect(t->topLevelItem(0)).height(), 1)
                                            : QFontMetrics(t->font()).height() + 4;
    return std::max(t->viewport()->height() / rowH, 0);
}

// Works through the widget's palette, with CLR_NONE mapped to a transparent colour. A handle
// without a widget is ignored.
void mfc::ui::setListColor(HWND h, QPalette::ColorRole role, COLORREF cr) {
    if (QWidget* w = widgetOf(h)) {
        QPalette pal = w->palette();
        pal.setColor(role, cr == CLR_NONE ? QColor(Qt::transparent) : toQColor(cr));
        w->setPalette(pal);
    }
}

BOOL CListCtrl::SetBkColor(COLORREF cr) {
    auto* d = dataOf<ListViewData>(m_hWnd);
    if (!d) return FALSE;
    // Remembered separately so that GetBkColor can return the exact value set, without reading it
    // back from the palette.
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
    // The previous list is handed back and not destroyed, so its owner stays responsible for it.
    HIMAGELIST old = d->images[nType];
    d->images[nType] = pImageList ? pImageList->m_hImageList : nullptr;
    if (nType == LVSIL_SMALL) {
        ListGuard guard(d);
        // Each row's stored image index is looked up in the new list; other list types are stored
        // without touching the rows.
        for (int i = 0; i < t->topLevelItemCount(); ++i) listApplyImage(d, t->topLevelItem(i));
        int cx = 16, cy = 16;
        // The icon size follows the list only when its size can be read; removing the list leaves
        // the last size in force.
        if (pImageList && pImageList->GetImageSize(cx, cy)) t->setIconSize(QSize(cx, cy));
    }
    return CImageList::FromHandle(old);
}

CImageList* CListCtrl::GetImageList(int nType) const {
    auto* d = dataOf<ListViewData>(m_hWnd);
    return d && nType >= 0 && nType <= 2 ? CImageList::FromHandle(d->images[nType]) : nullptr;
}

BOOL CListCtrl::RedrawItems(int, int) {
    // The row range is not used: the whole viewport is marked for repainting, which Qt does later
    // from its event loop.
    if (QTreeWidget* t = listTree(m_hWnd)) t->viewport()->update();
    return m_hWnd != nullptr;
}

BOOL CListCtrl::Update(int nItem) { return RedrawItems(nItem, nItem); }


namespace mfc::ui {

void registerListViewClass() {
    registerWindowClass(std::make_unique<ListViewClass>());
}

}  // namespace mfc::ui
