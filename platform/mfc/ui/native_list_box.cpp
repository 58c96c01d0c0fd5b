// The "ListBox" window class on a QListWidget, owner-drawn or with tab stops.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/mfc/ui/native_item_lists.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace mfc::ui {
namespace {

// Runs a Win32-style list box on top of a Qt list. ListBoxClass builds the widget, answers its
// messages and turns Qt selection and double-click signals into notifications to the parent;
// ListDelegate measures and paints the rows, or hands painting to the parent when the list is
// owner-drawn. Both reach the shared ListData through the window record, looked up by handle,
// because a record can vanish while the parent handles a message. Code that changes items or
// selection on the program's behalf raises the guard first, so the parent hears only of changes
// that count as the user's.
struct ListData : NativeData {
    // While true, the selection signal is swallowed and no LBN_SELCHANGE goes out. Sections that
    // raise it put it back to false, not to its former value, so they must not be nested.
    bool guard = false;
    // Pixels, one value for all rows; 0 means the height of the list's font.
    int itemHeight = 0;
    std::vector<int> tabStops;  // dialog units; empty: every 32
};

class ListWidget : public Hosted<QListWidget> {
public:
    using Hosted<QListWidget>::Hosted;
};

bool ownerDraw(const WindowRecord& rec) { return (rec.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// Tab stops of a list box in pixels: dialog units converted with the list's font.
int tabPixels(const WindowRecord& rec, int dlu) {
    const QFontMetrics fm(fontOf(rec));
    // The average letter width, rounded: 52 letters measuring 364 pixels give 364 / 26 = 14, then
    // (14 + 1) / 2 = 7. A dialog unit is a quarter of that, so 32 units become 32 * 7 / 4 = 56
    // pixels.
    const int avg = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    return MulDiv(dlu, avg, 4);
}

// Holds the window handle instead of the record, and looks the record up on each call, so a call
// that comes after the record is gone falls back to Qt's size or paints nothing.
class ListDelegate : public QStyledItemDelegate {
public:
    ListDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), m_hwnd(h) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        WindowRecord* rec = record(m_hwnd);
        if (!rec) return QStyledItemDelegate::sizeHint(option, index);
        auto* d = static_cast<ListData*>(rec->data.get());
        const int h = d->itemHeight ? d->itemHeight : QFontMetrics(fontOf(*rec)).height();
        return QSize(option.rect.width(), h);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        WindowRecord* rec = record(m_hwnd);
        if (!rec) return;
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = !(rec->style & WS_DISABLED);
        if (ownerDraw(*rec)) {
            // QRect's right and bottom are the last pixels inside, while a RECT's lie one past
            // them, hence the + 1 here and in the other conversions.
            HDC hdc = createPainterDC(p, 96, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, false);
            // The parent's drawing code starts with the list's own font, or the dialog font if
            // none was set, without having to select one.
            hdc->font = asFont((HGDIOBJ)(rec->font ? rec->font : dialogFont()));
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = (UINT)rec->id;
            dis.itemID = (UINT)index.row();
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (selected ? ODS_SELECTED : 0) | ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0) |
                            (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = m_hwnd;
            dis.hDC = hdc;
            dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            // For a list without LBS_HASSTRINGS this is the value passed to LB_ADDSTRING, the
            // parent's only link from the row to its own object.
            dis.itemData = (ULONG_PTR)index.data(kItemDataRole).toULongLong();
            // Whatever the parent's drawing does to the painter's pen, clip or transform is undone
            // before Qt goes on to the next row with the same painter.
            p->save();
            if (rec->parent) SendMessage(rec->parent, WM_DRAWITEM, (WPARAM)rec->id, reinterpret_cast<LPARAM>(&dis));
            p->restore();
            deleteDC(hdc);
            return;
        }
        const QColor bg = selected ? toQColor(GetSysColor(COLOR_HIGHLIGHT)) : option.palette.color(QPalette::Base);
        // Disabled wins over selected: a selected row in a disabled list keeps the highlight
        // background but gets grey text.
        const QColor fg = !enabled ? toQColor(GetSysColor(COLOR_GRAYTEXT))
                          : selected ? toQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)) : option.palette.color(QPalette::Text);
        p->fillRect(r, bg);
        p->setPen(fg);
        p->setFont(fontOf(*rec));
        const QFontMetrics fm(fontOf(*rec));
        const QString text = index.data(Qt::DisplayRole).toString();
        // Centres the line vertically, since drawText takes a baseline: in a row 20 high with a
        // font of height 16 and ascent 13, it lies 2 + 13 = 15 below the top.
        const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
        int x = r.left() + 2;
        if (!(rec->style & LBS_USETABSTOPS)) {
            QString t = text;
            // Without LBS_USETABSTOPS a tab has no column to go to and is drawn as one space.
            t.replace(QLatin1Char('\t'), QLatin1Char(' '));
            p->drawText(QPoint(x, baseline), t);
        } else {
            auto* d = static_cast<ListData*>(rec->data.get());
            const auto parts = text.split(QLatin1Char('\t'));
            // Kept across the parts of one row, so a stop that the text has already passed is not
            // tried again.
            size_t stop = 0;
            for (int i = 0; i < parts.size(); ++i) {
                p->drawText(QPoint(x, baseline), parts[i]);
                const int end = x + fm.horizontalAdvance(parts[i]) - (r.left() + 2);
                if (i + 1 == parts.size()) break;
                int next;
                // No stop or a single one means a repeating interval. With 56 pixels, text ending
                // at 60 continues at (60 / 56 + 1) * 56 = 112; text ending exactly at 56 also
                // moves on to 112, so neighbouring columns never touch.
                if (d->tabStops.empty() || d->tabStops.size() == 1) {
                    const int every = tabPixels(*rec, d->tabStops.empty() ? 32 : d->tabStops[0]);
                    next = every > 0 ? (end / every + 1) * every : end;
                } else {
                    while (stop < d->tabStops.size() && tabPixels(*rec, d->tabStops[stop]) <= end) ++stop;
                    // Several stops are absolute positions: the first one beyond the text's end is
                    // taken, and after the last one a tab shrinks to the width of a space.
                    next = stop < d->tabStops.size() ? tabPixels(*rec, d->tabStops[stop]) : end + fm.horizontalAdvance(QLatin1Char(' '));
                }
                x = r.left() + 2 + next;
            }
        }
        if ((option.state & QStyle::State_HasFocus) && selected) {
            CRect fr(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            HDC hdc = createPainterDC(p, 96, fr, false);
            CDC::FromHandle(hdc)->DrawFocusRect(&fr);
            deleteDC(hdc);
        }
    }

private:
    HWND m_hwnd;
};

class ListBoxClass : public WindowClass {
public:
    ListBoxClass() {
        name = "ListBox";
        style = CS_DBLCLKS | CS_PARENTDC;
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<ListData>();
        // The signal handlers below capture the handle by value and look the record up anew, since
        // a reference to rec could outlive it.
        const HWND h = rec.hwnd;
        auto* lw = new ListWidget(h, parent);
        lw->setItemDelegate(new ListDelegate(h, lw));
        lw->setUniformItemSizes(!(rec.style & LBS_OWNERDRAWVARIABLE));
        // The order settles combined styles: LBS_NOSEL beats LBS_EXTENDEDSEL, which beats
        // LBS_MULTIPLESEL.
        if (rec.style & LBS_NOSEL) lw->setSelectionMode(QAbstractItemView::NoSelection);
        else if (rec.style & LBS_EXTENDEDSEL) lw->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (rec.style & LBS_MULTIPLESEL) lw->setSelectionMode(QAbstractItemView::MultiSelection);
        else lw->setSelectionMode(QAbstractItemView::SingleSelection);
        lw->setVerticalScrollBarPolicy((rec.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        lw->setHorizontalScrollBarPolicy((rec.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!(rec.style & WS_BORDER) && !(rec.exStyle & WS_EX_CLIENTEDGE)) lw->setFrameShape(QFrame::NoFrame);
        lw->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QObject::connect(lw, &QListWidget::itemSelectionChanged, lw, [h] {
            WindowRecord* r = record(h);
            if (!r) return;
            auto* d = static_cast<ListData*>(r->data.get());
            if (d->guard) return;
            if (r->style & LBS_NOTIFY) notifyParentCommand(*r, LBN_SELCHANGE);
        });
        QObject::connect(lw, &QListWidget::itemDoubleClicked, lw, [h](QListWidgetItem*) {
            WindowRecord* r = record(h);
            if (r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_DBLCLK);
        });
        return lw;
    }
    CWnd* makeTemporary() override { return new CListBox; }

    // Common path for selection by message and by user. With user false the guard keeps the change
    // silent; with user true the Qt signal runs through and may send LBN_SELCHANGE. An index
    // outside the list clears the selection, and add keeps the rows already selected.
    static void select(WindowRecord& rec, QListWidget* lw, int index, bool user, bool add = false) {
        auto* d = static_cast<ListData*>(rec.data.get());
        d->guard = !user;
        if (index < 0 || index >= lw->count()) {
            lw->clearSelection();
            lw->setCurrentRow(-1, QItemSelectionModel::Clear);
        } else if (add) {
            lw->setCurrentRow(index, QItemSelectionModel::Select);
        } else {
            lw->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            lw->scrollToItem(lw->item(index));
        }
        d->guard = false;
    }

    // Tries the item messages shared with the combo box first, then the list box's own, and leaves
    // the rest to defaultProc. After any step that can run the parent's code, the record is looked
    // up again before it is used.
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<ListData*>(rec.data.get());
        auto* lw = qobject_cast<QListWidget*>(rec.widget.data());
        const HWND h = rec.hwnd;
        if (!lw) return defaultProc(rec, msg, wParam, lParam);
        auto textAt = [lw](int i) { return itemText(lw, i); };
        const bool multi = (rec.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        // Such a list stores no text, just the caller's value for each item. LB_GETTEXT must then
        // skip the shared answer, which would copy an empty string, and reach its own case below.
        const bool dataAsText = ownerDraw(rec) && !(rec.style & LBS_HASSTRINGS);
        if (msg != LB_GETTEXT || !dataAsText)
            if (auto r = itemMessage(kListItemMessages, static_cast<QListWidget*>(lw), msg, wParam, lParam, [&](int i) {
                    // In a multiple-selection list LB_SELECTSTRING still returns the row it found
                    // but leaves the selection alone.
                    if (!multi) select(rec, lw, i, false);
                }))
                return *r;
        switch (msg) {
            case WM_DESTROY:
                // An owner-drawn list gives its owner each item back, as on deletion.
                if (ownerDraw(rec) && rec.parent) {
                    // Runs from last to first while the items still exist, as each message carries
                    // the item's data. The parent may destroy the window in its handler, so the
                    // loop stops once the record is gone.
                    for (int i = lw->count() - 1; i >= 0; --i) {
                        DELETEITEMSTRUCT del{ODT_LISTBOX, (UINT)rec.id, (UINT)i, h,
                                             (ULONG_PTR)lw->item(i)->data(kItemDataRole).toULongLong()};
                        SendMessage(rec.parent, WM_DELETEITEM, (WPARAM)rec.id, reinterpret_cast<LPARAM>(&del));
                        if (!record(h)) return 0;
                    }
                    d->guard = true;
                    lw->clear();
                    d->guard = false;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case LB_ADDSTRING:
            case LB_INSERTSTRING: {
                const bool strings = !ownerDraw(rec) || (rec.style & LBS_HASSTRINGS);
                CString text;
                qulonglong data = 0;
                // The same parameter is a string pointer or a plain value, depending on the style;
                // reading a value as a pointer would access arbitrary memory. Items with text
                // start with data 0.
                if (strings) text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                else data = (qulonglong)lParam;
                // Only LB_ADDSTRING sorts, and only when there is text to compare: adding "pear"
                // to "apple", "Pear", "plum" gives 2, after its equal. LB_INSERTSTRING takes the
                // caller's position, with -1 or anything past the end meaning append.
                int at;
                if (msg == LB_ADDSTRING)
                    at = ((rec.style & LBS_SORT) && strings) ? sortedPosition(lw->count(), text, textAt) : lw->count();
                else {
                    at = (int)(LONG_PTR)wParam;
                    if (at < 0 || at > lw->count()) at = lw->count();
                }
                d->guard = true;
                auto* item = new QListWidgetItem(toQ(text));
                item->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
                lw->insertItem(at, item);
                d->guard = false;
                return at;
            }
            case LB_DELETESTRING: {
                const int at = (int)wParam;
                if (at < 0 || at >= lw->count()) return LB_ERR;
                // The parent is told before removal, while the item's data can still be read.
                if (ownerDraw(rec) && rec.parent) {
                    DELETEITEMSTRUCT del{ODT_LISTBOX, (UINT)rec.id, (UINT)at, h,
                                         (ULONG_PTR)lw->item(at)->data(kItemDataRole).toULongLong()};
                    SendMessage(rec.parent, WM_DELETEITEM, (WPARAM)rec.id, reinterpret_cast<LPARAM>(&del));
                    if (!record(h)) return LB_ERR;
                }
                d->guard = true;
                // takeItem hands ownership to the caller, so the item has to be deleted here.
                delete lw->takeItem(at);
                d->guard = false;
                return lw->count();
            }
            case LB_RESETCONTENT:
                if (ownerDraw(rec) && rec.parent) {
                    for (int i = lw->count() - 1; i >= 0; --i) {
                        DELETEITEMSTRUCT del{ODT_LISTBOX, (UINT)rec.id, (UINT)i, h,
                                             (ULONG_PTR)lw->item(i)->data(kItemDataRole).toULongLong()};
                        SendMessage(rec.parent, WM_DELETEITEM, (WPARAM)rec.id, reinterpret_cast<LPARAM>(&del));
                        if (!record(h)) return 0;
                    }
                }
                // Clearing a list with a selected row would otherwise tell the parent of a
                // selection change it caused itself.
                d->guard = true;
                lw->clear();
                d->guard = false;
                return 0;
            case LB_GETCURSEL:
                // With multiple selection this is the focused row, selected or not. A
                // single-selection list goes by the selection instead, because the current row can
                // be set without being selected, as LB_SETCARETINDEX does.
                if (multi) return lw->currentRow() >= 0 ? lw->currentRow() : LB_ERR;
                return lw->selectedItems().isEmpty() ? LB_ERR : lw->row(lw->selectedItems().front());
            case LB_SETCURSEL: {
                if (multi) return LB_ERR;
                const int i = (int)(LONG_PTR)wParam;
                select(rec, lw, i, false);
                // Passing -1 is the way to clear the selection, and it returns LB_ERR although the
                // clearing has been done.
                return (i >= 0 && i < lw->count()) ? i : LB_ERR;
            }
            case LB_GETSEL: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return LB_ERR;
                return lw->item(i)->isSelected() ? 1 : 0;
            }
            case LB_SETSEL: {
                if (!multi) return LB_ERR;
                // Here the index comes in lParam and the new state in wParam; index -1 applies the
                // state to all rows.
                const int i = (int)(LONG_PTR)lParam;
                d->guard = true;
                if (i == -1) {
                    for (int k = 0; k < lw->count(); ++k) lw->item(k)->setSelected(wParam != 0);
                } else if (i >= 0 && i < lw->count()) {
                    lw->item(i)->setSelected(wParam != 0);
                } else {
                    d->guard = false;
                    return LB_ERR;
                }
                d->guard = false;
                return 0;
            }
            case LB_GETSELCOUNT: return multi ? (LRESULT)lw->selectedItems().size() : LB_ERR;
            case LB_GETSELITEMS: {
                if (!multi) return LB_ERR;
                auto* out = reinterpret_cast<int*>(lParam);
                int n = 0;
                // Writes row numbers in ascending order and stops at the caller's capacity: with
                // rows 1, 4 and 6 selected and wParam 2, it stores 1 and 4 and returns 2.
                for (int i = 0; i < lw->count() && n < (int)wParam; ++i)
                    if (lw->item(i)->isSelected()) out[n++] = i;
                return n;
            }
            case LB_GETTEXT: {
                // Reached only by an owner-drawn list without strings: its items' text is their data.
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count() || !lParam) return LB_ERR;
                *reinterpret_cast<ULONG_PTR*>(lParam) = (ULONG_PTR)itemData(lw, i);
                return sizeof(ULONG_PTR);
            }
            case LB_GETTOPINDEX: {
                // The row under a point just inside the viewport's corner counts as the top one;
                // an empty list gives 0.
                QListWidgetItem* it = lw->itemAt(1, 1);
                return it ? lw->row(it) : 0;
            }
            case LB_SETTOPINDEX: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return LB_ERR;
                lw->scrollToItem(lw->item(i), QAbstractItemView::PositionAtTop);
                return 0;
            }
            case LB_GETCARETINDEX: return lw->currentRow();
            case LB_SETCARETINDEX: {
                d->guard = true;
                // NoUpdate moves the focused row without touching the selection.
                lw->setCurrentRow((int)wParam, QItemSelectionModel::NoUpdate);
                d->guard = false;
                return 0;
            }
            case LB_GETITEMRECT: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count() || !lParam) return LB_ERR;
                // Qt gives the rectangle relative to the viewport, while the caller expects it
                // relative to the whole widget, so the viewport's offset is added. With a 1-pixel
                // frame, an unscrolled first row 16 high runs from top 1 to bottom 17.
                const QRect r = lw->visualItemRect(lw->item(i)).translated(lw->viewport()->pos());
                *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                return 0;
            }
            case LB_SETITEMHEIGHT:
                d->itemHeight = (int)(short)LOWORD(lParam);
                // Makes Qt ask the delegate's sizeHint again; otherwise rows would keep their old
                // height.
                lw->doItemsLayout();
                return 0;
            case LB_GETITEMHEIGHT: return d->itemHeight ? d->itemHeight : QFontMetrics(fontOf(rec)).height();
            // Replaces the former stops. A count of 0 or a null array leaves the list empty, which
            // brings back the default interval of 32 units.
            case LB_SETTABSTOPS: {
                d->tabStops.clear();
                const int n = (int)wParam;
                const int* stops = reinterpret_cast<const int*>(lParam);
                if (n == 1 && stops) d->tabStops.push_back(stops[0]);
                else for (int i = 0; i < n && stops; ++i) d->tabStops.push_back(stops[i]);
                lw->viewport()->update();
                return TRUE;
            }
            case LB_ITEMFROMPOINT: {
                const QPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
                // The reverse of LB_GETITEMRECT's shift, from widget to viewport coordinates. The
                // low word of the result is the row and the high word is 1 when no row was hit: in
                // a list of 5, a point below them gives row 4 with 1.
                QListWidgetItem* it = lw->itemAt(pt - lw->viewport()->pos());
                if (!it) return MAKELRESULT(lw->count() ? lw->count() - 1 : 0, 1);
                return MAKELRESULT(lw->row(it), 0);
            }
            case LM_USERSELECT: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count() || (rec.style & LBS_NOSEL)) return FALSE;
                // Passes user as true, so unlike LB_SETCURSEL the parent is notified when the
                // selection changes. A nonzero lParam adds to the selection, but only in a
                // multiple-selection list.
                select(rec, lw, i, true, lParam != 0 && multi);
                return TRUE;
            }
            case LM_USERACTIVATE: {
                const int i = (int)wParam;
                if (i < 0 || i >= lw->count()) return FALSE;
                select(rec, lw, i, true);
                // Selection comes first, so the parent sees LBN_SELCHANGE before LBN_DBLCLK and
                // finds the activated row current. Its handler may have closed the window, hence
                // the fresh lookup.
                if (WindowRecord* r = record(h); r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_DBLCLK);
                return TRUE;
            }
            case WM_SETFOCUS:
                // Qt handles the focus change before the parent is told, so the parent's handler
                // meets a list already in its new state.
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h); r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h); r && (r->style & LBS_NOTIFY)) notifyParentCommand(*r, LBN_KILLFOCUS);
                return 0;
            // Keeps arrow keys and typed characters for the list; a dialog would otherwise use
            // them to move between controls.
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_SETREDRAW:
                lw->setUpdatesEnabled(wParam != 0);
                // Changes made while updates were off were not drawn, so turning them on asks for
                // a full repaint.
                if (wParam) lw->viewport()->update();
                return 0;
            case WM_PAINT:
                if (!rec.paintBegun) {
                    // Colours are fetched and applied before Qt draws the rows. The query can run
                    // the parent's code, so the record is looked up again before its widget is
                    // touched.
                    const CtlColors c = queryCtlColors(rec, WM_CTLCOLORLISTBOX);
                    if (WindowRecord* r = record(h)) applyColors(r->widget.data(), c, true);
                }
                runQtDefault(h, msg);
                return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace

// The class sits in the unnamed namespace, so this function is how the rest of the program gets
// it; the registry takes ownership of the one instance, which serves all list boxes and therefore
// keeps per-window state in ListData.
void registerListBoxClass() {
    registerWindowClass(std::make_unique<ListBoxClass>());
}

}  // namespace mfc::ui
