// The tree control on a QTreeWidget.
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

// ---- Tree control -------------------------------------------------------------------------------

namespace mfc::ui {
namespace {

// Presents a QTreeWidget as the Windows tree control. An item handle is the address of its
// QTreeWidgetItem, and lParam and the image indexes live in the item's data roles. TreeData hangs
// on the window record. TreeClass builds the widget and turns Qt signals into TVN_ and NM_
// notifications to the parent; CTreeCtrl works on the widget directly, so its changes come back
// through the same signals unless the guard is raised. A parent may destroy the window while being
// notified, so widget and data are looked up again by HWND after such calls.
struct TreeData : NativeData {
    std::unordered_set<QTreeWidgetItem*> items;  // the live item handles
    // Indexed by the nType of SetImageList, 0 to 2. Item icons are drawn from the TVSIL_NORMAL
    // slot.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    // While this is above zero, treeCurrentChanged and treeExpandNotify return without telling the
    // parent. It is a count so that guarded sections can nest.
    int guard = 0;
    // The item whose selection the parent last accepted, which during a change differs from the
    // one Qt has current. A refused change goes back to it, and treeForget clears it when the item
    // goes.
    QTreeWidgetItem* lastCurrent = nullptr;
};

QTreeWidget* treeOf(HWND h) { return widgetAs<QTreeWidget>(h); }

// A handle comes from program code and may be stale or a special value such as TVI_ROOT. The
// pointer is looked up in the live set before anything reads through it, and a miss gives null.
QTreeWidgetItem* treeItem(HWND h, HTREEITEM hItem) {
    auto* d = dataOf<TreeData>(h);
    auto* it = reinterpret_cast<QTreeWidgetItem*>(hItem);
    return d && it && d->items.count(it) ? it : nullptr;
}

HTREEITEM handleOf(QTreeWidgetItem* it) { return reinterpret_cast<HTREEITEM>(it); }

// Fills everything but the text and the mask, which are left to the caller. The current item
// counts as selected even when Qt holds no selection mark on it.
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
    // Nothing is sent when the parent already knows this item, which also covers both being null.
    if (old == now) return;
    NMTREEVIEW nm{};
    nm.action = action;
    if (old) treeFillItem(t, old, nm.itemOld);
    if (now) treeFillItem(t, now, nm.itemNew);
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.hdr.code = TVN_SELCHANGING;
    WindowRecord* r = record(h);
    if (!r) return;
    // The handler may destroy the window, after which d, t and r would dangle. Both paths below
    // fetch what they need again by handle.
    if (notifyParent(*r, nm.hdr)) {
        if ((d = dataOf<TreeData>(h)) && (t = treeOf(h))) {
            // Qt has already moved the current item, so a refusal means moving it back. The guard
            // keeps that second currentItemChanged from starting another round of notifications.
            ++d->guard;
            t->setCurrentItem(old);
            --d->guard;
        }
        return;
    }
    if (!(d = dataOf<TreeData>(h))) return;
    // Stored before TVN_SELCHANGED goes out, so that a selection made inside that handler is
    // compared with the new item and not with the old one.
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
    // Qt has opened or closed the item by now, so itemNew.state already carries the new
    // TVIS_EXPANDED bit.
    treeFillItem(t, it, nm.itemNew);
    notifyParent(*r, nm.hdr);
}

// Builds the item's icon from its two stored indexes: Qt shows the Selected pixmap while the row
// is selected and the Normal one otherwise. The pixmaps are made here and now, so this has to run
// again whenever an index or the image list changes.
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
        // The lambdas capture the handle and not rec. The record is looked up when a signal
        // arrives, so no lambda holds a reference that could outlive it.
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
        // Top-level items get expand marks when TVS_LINESATROOT comes together with TVS_HASBUTTONS
        // or TVS_HASLINES; TVS_HASBUTTONS alone leaves them bare.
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
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;  // a list moves its own selection
            case LM_USERSELECT:  // wParam: the HTREEITEM
            case LM_USERACTIVATE: {
                QTreeWidgetItem* it = treeItem(h, reinterpret_cast<HTREEITEM>(wParam));
                if (!it) return FALSE;
                // The selection notifications run inside setCurrentItem and may close the window,
                // hence the record tests before each further notice. An activation is reported as
                // NM_CLICK followed by NM_DBLCLK, as a real double click begins with a click.
                t->setCurrentItem(it);
                if (!record(h)) return TRUE;
                treeSimpleNotify(h, NM_CLICK);
                if (msg == LM_USERACTIVATE && record(h)) treeSimpleNotify(h, NM_DBLCLK);
                return TRUE;
            }
            case WM_RBUTTONUP:
                // Qt handles the release first; the parent hears of it afterwards.
                runQtDefault(h, msg);
                treeSimpleNotify(h, NM_RCLICK);
                return 0;
            case WM_DESTROY: {
                // The parent frees what item data points to on TVN_DELETEITEM.
                CTreeCtrl* ctl = static_cast<CTreeCtrl*>(CWnd::FromHandle(h));
                // This has to come before the default handling: treeForget reaches the items
                // through the window's data and gives up silently once the handle no longer
                // resolves.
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
// Silences selection and expansion notices for a scope and restores the count on every way out. A
// null pointer is accepted and does nothing; a non-null TreeData has to outlive the guard.
struct TreeGuard {
    TreeData* d;
    explicit TreeGuard(TreeData* data) : d(data) { if (d) ++d->guard; }
    ~TreeGuard() { if (d) --d->guard; }
};
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The class name has to match the one TreeClass sets in its constructor.
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT p) {
    QTreeWidget* t = treeOf(m_hWnd);
    auto* d = dataOf<TreeData>(m_hWnd);
    if (!t || !d || !p) return nullptr;
    QTreeWidgetItem* parent = nullptr;
    // Null and TVI_ROOT both mean top level. Any other parent must be a live item; a stale one
    // fails the call instead of putting the item at the root.
    if (p->hParent && p->hParent != TVI_ROOT) {
        parent = treeItem(m_hWnd, p->hParent);
        if (!parent) return nullptr;
    }
    QTreeWidgetItem* container = parent ? parent : t->invisibleRootItem();
    auto* it = new QTreeWidgetItem;
    const TVITEM& src = p->item;
    if (src.mask & TVIF_TEXT) it->setText(0, qtext(src.pszText));
    // Stored as an unsigned 64-bit value, and each reader uses toULongLong, so a pointer kept in
    // lParam survives the round trip.
    it->setData(0, kParamRole, QVariant::fromValue<qulonglong>((src.mask & TVIF_PARAM) ? (qulonglong)src.lParam : 0));
    it->setData(0, kImageRole, (src.mask & TVIF_IMAGE) ? src.iImage : 0);
    it->setData(0, kSelImageRole, (src.mask & TVIF_SELECTEDIMAGE) ? src.iSelectedImage : 0);
    // Bold needs three things to agree: the mask announces a state, stateMask covers the bold bit,
    // and state sets it.
    if ((src.mask & TVIF_STATE) && (src.stateMask & TVIS_BOLD) && (src.state & TVIS_BOLD)) {
        QFont f = it->font(0);
        f.setBold(true);
        it->setFont(0, f);
    }
    // Giving the item a check state is what makes Qt draw a box. It happens at insertion, so the
    // style has to be set before the items are added.
    if (GetStyle() & TVS_CHECKBOXES) it->setCheckState(0, Qt::Unchecked);
    int at = container->childCount();
    if (p->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (p->hInsertAfter == TVI_SORT) {
        // Finds the first sibling that sorts after the new text, which gives a sorted list only if
        // the siblings are in order already. Equal texts keep insertion order: with Apple and Pear
        // present, a new pear compares as equal to Pear and lands at index 2.
        at = 0;
        while (at < container->childCount() && container->child(at)->text(0).compare(it->text(0), Qt::CaseInsensitive) <= 0) ++at;
    } else if (p->hInsertAfter && p->hInsertAfter != TVI_LAST) {
        // A stale sibling, or one under another parent, leaves the index at the child count, so
        // the item goes to the end.
        if (QTreeWidgetItem* after = treeItem(m_hWnd, p->hInsertAfter); after && after->parent() == parent)
            at = container->indexOfChild(after) + 1;
    }
    {
        // Should Qt change the current item because of the insertion, the parent is not told: the
        // caller does not have the handle yet.
        TreeGuard guard(d);
        container->insertChild(at, it);
        treeApplyImage(d, it);
    }
    // From here on treeItem accepts the handle; without this entry every later call on the item
    // would fail.
    d->items.insert(it);
    return handleOf(it);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = nMask;
    // The cast just fits the struct's field type; the InsertItem overload called below reads the
    // text and does not write to it.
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
    // Going from the last child to the first keeps the remaining indexes right if a handler
    // removes the item just reported. The items themselves are not freed here; that is left to
    // DeleteItem and DeleteAllItems.
    for (int i = it->childCount() - 1; i >= 0; --i) treeForget(h, it->child(i));
    auto* d = dataOf<TreeData>(h);
    QTreeWidget* t = treeOf(h);
    if (!d || !t) return;
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_DELETEITEM;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = handleOf(it);
    nm.itemOld.lParam = (LPARAM)it->data(0, kParamRole).toULongLong();
    // The handle is dropped before the parent hears of it, so calls made on it from the handler
    // fail cleanly. The handler gets the lParam from itemOld, which was filled beforehand.
    d->items.erase(it);
    if (d->lastCurrent == it) d->lastCurrent = nullptr;
    if (WindowRecord* r = record(h)) notifyParent(*r, nm.hdr);
}
}  // namespace

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return FALSE;
    // A null handle counts as the root and empties the whole tree, so a caller whose lookup may
    // have failed has to test the handle first.
    if (!hItem || hItem == TVI_ROOT) return DeleteAllItems();
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!it) return FALSE;
    const HWND h = m_hWnd;
    bool wasCurrent = false;
    // Climbs from the current item to see whether it is the doomed item or lies anywhere beneath
    // it. This has to be settled before the delete, when the parent links are still there.
    for (QTreeWidgetItem* p = t->currentItem(); p && !wasCurrent; p = p->parent()) wasCurrent = p == it;
    treeForget(h, it);
    if (!(t = treeOf(h))) return FALSE;
    {
        // Deleting the current item makes Qt pick another and signal it in the middle of the
        // destruction. The guard swallows that signal, and the change is reported once below, when
        // the tree is whole again.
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
        // Handlers run inside treeForget and may destroy the window or shrink the tree, so widget
        // and count are checked on every pass.
        if (!(t = treeOf(h)) || i >= t->topLevelItemCount()) break;
        treeForget(h, t->topLevelItem(i));
    }
    if (!(t = treeOf(h))) return FALSE;
    auto* d = dataOf<TreeData>(h);
    // Clearing moves Qt's current item to nothing; with the guard up, emptying the tree sends no
    // selection notices, just the TVN_DELETEITEM ones above.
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
    // Counts the items of all levels, not just the top one.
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
    // Qt gives a null parent for top-level items, whose siblings are found under the invisible
    // root.
    auto container = [t](QTreeWidgetItem* i) { return i->parent() ? i->parent() : t->invisibleRootItem(); };
    switch (nCode) {
        case TVGN_ROOT: return handleOf(t->topLevelItem(0));
        case TVGN_CARET: return handleOf(t->currentItem());
        case TVGN_DROPHILITE: return nullptr;
        case TVGN_CHILD:
            // Tests hItem and not it: TVI_ROOT is not in the live set, so it is null for the root
            // as well as for a stale handle.
            if (!hItem || hItem == TVI_ROOT) return handleOf(t->topLevelItem(0));
            return it && it->childCount() ? handleOf(it->child(0)) : nullptr;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!it) return nullptr;
            QTreeWidgetItem* c = container(it);
            // The range test below turns both ends into null: the previous sibling of index 0
            // would be -1.
            const int i = c->indexOfChild(it) + (nCode == TVGN_NEXT ? 1 : -1);
            return i >= 0 && i < c->childCount() ? handleOf(c->child(i)) : nullptr;
        }
        case TVGN_PARENT: return it ? handleOf(it->parent()) : nullptr;
        case TVGN_FIRSTVISIBLE: {
            // Asks for the row at the top left corner of the viewport. In an empty tree both
            // choices are null.
            QTreeWidgetItem* top = t->itemAt(QPoint(1, 1));
            return handleOf(top ? top : t->topLevelItem(0));
        }
        // itemBelow and itemAbove follow the rows as displayed, so children of collapsed items are
        // skipped.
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
    // A null handle goes on and clears the selection; a non-null one that is not live is an error.
    if (hItem && !it) return FALSE;
    if (nCode == TVGN_CARET) {
        // Selecting an item opens its parents, as the control does.
        for (QTreeWidgetItem* p = it ? it->parent() : nullptr; p; p = p->parent()) p->setExpanded(true);
        // The parent is notified inside this call, and if it refuses, the former item is current
        // again by the time it returns.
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
    // The check box travels as a state image number in bits 12 to 15: 1 for unchecked (0x1000) and
    // 2 for checked (0x2000).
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
    // A real change makes Qt signal it, so the parent gets TVN_ITEMEXPANDED from here too.
    if (nStateMask & TVIS_EXPANDED) it->setExpanded((nState & TVIS_EXPANDED) != 0);
    if ((nStateMask & TVIS_SELECTED) && (nState & TVIS_SELECTED)) SelectItem(hItem);
    // The reverse of GetItemState: 0x2000 shifted right by 12 gives 2, checked; any other number
    // clears the box.
    if (nStateMask & TVIS_STATEIMAGEMASK) it->setCheckState(0, ((nState >> 12) & 0xF) == 2 ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

BOOL CTreeCtrl::GetItem(TVITEM* p) const {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t || !p) return FALSE;
    // hItem and mask are inputs. Fields whose mask bit is clear are left as the caller had them.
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
        // Left uninitialised because GetItemImage fills both for a live item, checked above. An
        // index that was not given keeps its old value: over the pair 1 and 2, a TVIF_IMAGE of 3
        // alone gives 3 and 2.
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
    // The low two bits hold the action; flags above them are dropped. No action at all fails the
    // call.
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
    // Opens the ancestors but not the item itself. Each one that was closed sends its own
    // TVN_ITEMEXPANDED.
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
    t->scrollToItem(it);
    return TRUE;
}

namespace {
// Sorts the direct children and leaves deeper levels in their order. The same item objects go back
// in, so handles stay valid, and the stable sort keeps equal items in sequence.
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
    // The callback sees the two lParam values, not handles. It has to order them consistently,
    // since a contradictory comparison breaks std::stable_sort's precondition.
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
        // The icons were rendered from the former list, so each live item is drawn anew. The other
        // two slots just store their handle.
        for (QTreeWidgetItem* it : d->items) treeApplyImage(d, it);
        int cx = 16, cy = 16;
        if (pImageList && pImageList->GetImageSize(cx, cy)) t->setIconSize(QSize(cx, cy));
    }
    return CImageList::FromHandle(old);
}

CImageList* CTreeCtrl::GetImageList(UINT nImageList) const {
    auto* d = dataOf<TreeData>(m_hWnd);
    // The bound matches the three slots of TreeData::images; nImageList is unsigned, so there is
    // no lower bound to test.
    return d && nImageList <= 2 ? CImageList::FromHandle(d->images[nImageList]) : nullptr;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    QTreeWidget* t = treeOf(m_hWnd);
    if (!t) return nullptr;
    // The caller's point is relative to the control, whereas itemAt expects viewport coordinates.
    QTreeWidgetItem* it = t->itemAt(t->viewport()->mapFrom(t, QPoint(pt.x, pt.y)));
    if (pFlags) *pFlags = it ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
    return handleOf(it);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL) const {
    QTreeWidget* t = treeOf(m_hWnd);
    QTreeWidgetItem* it = treeItem(m_hWnd, hItem);
    if (!t || !it || !lpRect) return FALSE;
    QRect r = t->visualItemRect(it);
    // Qt gives an empty rectangle for a row that is not laid out, such as a child of a collapsed
    // item.
    if (r.isEmpty()) return FALSE;
    // Back from viewport to control coordinates, the reverse of HitTest. The 1 added below is for
    // RECT's excluded edge: a row at left 10 with width 50 has a QRect right of 59 and a RECT
    // right of 60.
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


namespace mfc::ui {

void registerTreeViewClass() {
    registerWindowClass(std::make_unique<TreeClass>());
}

}  // namespace mfc::ui
