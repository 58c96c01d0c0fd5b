// The ribbon bar: tabs, groups, the application button and the quick-access bar, shown
// with Qt widgets inside the bar's window.
#include "platform/xtp/ribbon_bar.h"

#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/looks.h"

#include <QAction>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace xtp {
namespace {

// Looks only in the permanent handle map, so it gives nullptr once the window is gone or belongs
// to something else. The slots below therefore keep the window handle, not the bar's pointer, and
// resolve it again at every event.
CXTPRibbonBar* barOf(HWND h) { return dynamic_cast<CXTPRibbonBar*>(CWnd::FromHandlePermanent(h)); }

// Leaves ampersands as they are, so menu entries made with this keep their access keys; button and
// tab captions go through plain() instead.
QString qtext(const CString& s) { return mfc::ui::toQ(s); }
// Ribbon captions show no access keys (the ribbon has no underlined letters); "&&" is "&".
QString plain(const CString& s) { return mfc::ui::toQ(xtp::stripAccelerator(s)).replace('&', QStringLiteral("&&")); }

// Office-style two-line captions for large buttons: break at the blank nearest the middle.
QString largeCaption(const CString& caption) {
    // "Save All Files" has 14 characters and its middle is 7; the blanks at 4 and 8 lie 3 and 1
    // away, so it becomes "Save All" over "Files". Captions of up to nine characters, or with a
    // line break of their own, stay as they are. On a tie the earlier blank wins, because the
    // comparison is strict.
    QString s = plain(caption);
    if (s.size() <= 9 || s.contains('\n')) return s;
    int best = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' && (best < 0 || std::abs(i - int(s.size()) / 2) < std::abs(best - int(s.size()) / 2))) best = i;
    }
    // Without a blank best is still -1 and the caption stays on one line; a blank at position 0 is
    // no break either, as it would leave an empty first line.
    if (best > 0) s[best] = '\n';
    return s;
}

// Shows a control's description in the frame's status bar while the pointer is on it.
class HoverPrompt : public QObject {
public:
    // The parent is the watched widget itself, so the filter is deleted together with it. The
    // description is the text at build time; a later change shows only after the widget is made
    // anew.
    HoverPrompt(QObject* parent, HWND bar, CString description)
        : QObject(parent), m_bar(bar), m_description(std::move(description)) {}

protected:
    // Only watches: the event is passed on to the base class, so the widget still gets its own
    // hover handling. The bar, its command bars and the frame are looked up at each event, and if
    // one of them is missing nothing is shown.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
            if (CXTPRibbonBar* bar = barOf(m_bar)) {
                if (CFrameWnd* frame = bar->GetCommandBars() ? bar->GetCommandBars()->GetSite() : nullptr) {
                    if (e->type() == QEvent::Enter && !m_description.IsEmpty()) {
                        frame->SetMessageText(m_description);
                    } else {
                        // Reached on leaving, but also on entering a control without a
                        // description, so the text of the control visited before does not stay
                        // behind.
                        frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
                    }
                }
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    HWND m_bar;
    CString m_description;
};

// Tells whether c is still one of the bar's controls. c is only compared by address and not
// dereferenced, so a slot may pass a pointer whose control has been deleted since the widget was
// made. Callers must ask this before they use such a pointer.
bool owns(CXTPRibbonBar* bar, CXTPControl* c) {
    std::vector<CXTPControl*> all;
    bar->GetAllControls(all);
    if (std::find(all.begin(), all.end(), c) != all.end()) return true;
    // Controls of drop-downs are looked up through their pop-ups.
    for (CXTPControl* p : all) {
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(p); popup && popup->GetCommandBar()) {
            if (popup->GetCommandBar()->GetControls()->IndexOf(c) >= 0) return true;
        }
    }
    return false;
}

// A group's frame (full or folded) and its column of controls over the caption.
QVBoxLayout* groupFrame(QFrame* frame, const char* name) {
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_StyledBackground, true);
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(3, 3, 3, 1);
    v->setSpacing(1);
    return v;
}

// The caption under a group; the group keeps the width its captions need, and a tab too
// narrow folds groups instead.
void finishGroup(QFrame* frame, QVBoxLayout* v, CXTPRibbonGroup* g) {
    // The ampersand is not doubled here as plain() does for buttons: a QLabel without a buddy
    // shows it literally.
    auto* caption = new QLabel(qtext(xtp::stripAccelerator(g->GetCaption())), frame);
    caption->setObjectName("ribbonGroupCaption");
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    v->addWidget(caption);
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

}  // namespace

// The Qt content of the bar's window. rebuild() replaces everything below m_body and refills
// m_map; sync() only carries the enabled and checked state of a control over to the widget that is
// already there. Any change of captions, order or visibility therefore needs a rebuild, and
// drop-down menus are filled separately each time they open.
class RibbonWidget : public mfc::ui::PaintedWidget {
public:
    RibbonWidget(HWND hwnd, QWidget* parent) : PaintedWidget(hwnd, parent) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        // The colours are the look's, and follow it when it changes.
        setProperty(xtp::kRibbonLookProperty, true);
        setStyleSheet(xtp::ribbonStyleSheet(xtp::currentLookColors()));
    }

    void rebuild(CXTPRibbonBar* bar);
    void sync(CXTPRibbonBar* bar, CXTPControl* c);
    void syncAll(CXTPRibbonBar* bar);
    // Zero before the first rebuild; the bar raises the value to at least 24 before it uses it.
    int preferredHeight() const { return m_body ? m_body->sizeHint().height() : 0; }
    QTabBar* tabs() const { return m_tabs; }
    QStackedWidget* pages() const { return m_pages; }

private:
    QIcon iconFor(CXTPRibbonBar* bar, CXTPControl* c, int size) const;
    QWidget* makeControl(CXTPRibbonBar* bar, CXTPControl* c, bool large, QWidget* parent);
    QWidget* makeGroup(CXTPRibbonBar* bar, CXTPRibbonGroup* g, QWidget* parent);
    QWidget* makeQuickAccess(CXTPRibbonBar* bar, QWidget* parent);
    void fillMenu(CXTPRibbonBar* bar, QMenu* menu, CXTPPopupBar* popup, int iconSize);
    void fillMenuFrom(CXTPRibbonBar* bar, QMenu* menu, CXTPControls* controls, int iconSize);
    QWidget* makeCollapsedGroup(CXTPRibbonBar* bar, CXTPRibbonGroup* g, QWidget* parent);
    void hover(CXTPRibbonBar* bar, QWidget* w, CXTPControl* c);

    // These three point into the current body and are replaced by rebuild(). As QPointers they
    // turn null when Qt deletes the widget, so accessors can return nullptr and callers must test
    // for it.
    QPointer<QWidget> m_body;
    QPointer<QTabBar> m_tabs;
    QPointer<QStackedWidget> m_pages;
    // The widget that shows each control, keyed by the control's address. sync() reads state
    // through the key, so when a control is removed the map has to be rebuilt before syncAll()
    // runs again. Commands inside drop-down menus have no entry, as they are read afresh on
    // opening.
    std::map<CXTPControl*, QPointer<QWidget>> m_map;
};

// Gives an empty icon when the bar has no command bars, the control has no positive icon id or the
// image manager has no picture. The id is tested before the cast, which would turn a negative one
// into a huge number.
QIcon RibbonWidget::iconFor(CXTPRibbonBar* bar, CXTPControl* c, int size) const {
    CXTPCommandBars* bars = bar->GetCommandBars();
    if (!bars || c->GetIconId() <= 0) return QIcon();
    const QImage img = bars->GetImageManager()->GetImage(static_cast<UINT>(c->GetIconId()), size);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

void RibbonWidget::hover(CXTPRibbonBar* bar, QWidget* w, CXTPControl* c) {
    // The filter is made as a child of w, so nothing else has to free it. Description and tip are
    // both read now, and the tip options too: switching screen tips on later affects only widgets
    // made after that.
    w->installEventFilter(new HoverPrompt(w, bar->GetSafeHwnd(), xtp::promptText(c->GetDescription())));
    if (CXTPCommandBars* bars = bar->GetCommandBars(); bars && bars->GetCommandBarsOptions()->bToolBarScreenTips) {
        const BOOL shortcut = bars->GetCommandBarsOptions()->bToolBarAccelTips;
        w->setToolTip(qtext(bars->GetToolTipContext()->FormatTip(c, shortcut)));
    }
}

// Clears first, so the same menu can be filled again at every opening. A null pop-up leaves it
// empty, without even the placeholder entry.
void RibbonWidget::fillMenu(CXTPRibbonBar* bar, QMenu* menu, CXTPPopupBar* popup, int iconSize) {
    menu->clear();
    if (!popup) return;
    fillMenuFrom(bar, menu, popup->GetControls(), iconSize);
}

// Appends to whatever the menu holds; callers clear it beforehand. iconSize counts for this level
// only, since nested menus are filled with 16 pixel icons. Nested pop-ups are filled at once by
// recursion through fillMenu(), so a pop-up must not contain itself.
void RibbonWidget::fillMenuFrom(CXTPRibbonBar* bar, QMenu* menu, CXTPControls* controls, int iconSize) {
    CFrameWnd* site = bar->GetCommandBars() ? bar->GetCommandBars()->GetSite() : nullptr;
    const HWND h = bar->GetSafeHwnd();
    for (int i = 0; i < controls->GetCount(); ++i) {
        CXTPControl* c = controls->GetAt(i);
        if (!c->IsVisible()) continue;
        // A hidden control has been skipped by now, and the separator it would have started is
        // dropped with it.
        if (c->GetBeginGroup() && i > 0) menu->addSeparator();
        // Must come before the enabled and checked flags are read below, so the entries show the
        // state at the moment of opening. Without a frame the flags are taken as they stand.
        if (site) c->UpdateState(site, TRUE);
        if (auto* sub = dynamic_cast<CXTPControlPopup*>(c); sub && sub->GetCommandBar()) {
            QMenu* child = menu->addMenu(iconFor(bar, c, iconSize), qtext(c->GetCaption()));
            fillMenu(bar, child, sub->GetCommandBar(), 16);
            continue;
        }
        CString text = c->GetCaption();
        const CString shortcut = c->GetShortcutText();
        QAction* a = menu->addAction(iconFor(bar, c, iconSize), qtext(text));
        if (!shortcut.IsEmpty()) a->setShortcut(QKeySequence(qtext(shortcut)));
        a->setShortcutContext(Qt::WidgetShortcut);  // the shortcut manager handles keys
        a->setEnabled(c->GetEnabled());
        // An ordinary command becomes checkable only while it is checked. Qt flips the tick of a
        // checkable entry on a click, but that does not last: the next opening clears the menu and
        // reads the tick from the control again.
        if (c->GetType() == xtpControlCheckBox) a->setCheckable(true);
        if (c->GetChecked()) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // The control may vanish while the menu is open, so the slot keeps only the window handle
        // and the address and checks both before it executes.
        QObject::connect(a, &QAction::triggered, menu, [h, c] {
            if (CXTPRibbonBar* b = barOf(h); b && owns(b, c)) c->Execute();
        });
    }
    // Without this line a drop-down whose commands are all hidden would have nothing to show.
    if (menu->isEmpty()) menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
}

// Picks the widget by kind, in this order: check box, pop-up, large button, small button. The
// order matters, because a pop-up can be large too and must get its menu. Every branch leaves its
// widget in w, and the shared tail adds the hover texts, the map entry and the first state.
QWidget* RibbonWidget::makeControl(CXTPRibbonBar* bar, CXTPControl* c, bool large, QWidget* parent) {
    const HWND h = bar->GetSafeHwnd();
    // Captures by value only, since the copies held by the connections outlive this call. The
    // ownership test stands before the use of c, as the control may have been removed after the
    // widget was made.
    auto execute = [h, c] {
        if (CXTPRibbonBar* b = barOf(h); b && owns(b, c)) c->Execute();
    };
    QWidget* w = nullptr;
    if (c->GetType() == xtpControlCheckBox) {
        auto* cb = new QCheckBox(plain(c->GetCaption()), parent);
        // Qt has already flipped the box when clicked arrives. An unticked box would show a tick
        // here, is set back to unticked, and gets its tick only if the command really changes the
        // control. The blocker keeps this correction from sending signals of its own.
        QObject::connect(cb, &QCheckBox::clicked, cb, [cb, h, c, execute](bool) {
            // The command decides the tick; the next update shows it.
            if (CXTPRibbonBar* b = barOf(h); b && owns(b, c)) {
                const QSignalBlocker block(cb);
                cb->setChecked(c->GetChecked());
            }
            execute();
        });
        w = cb;
    } else if (auto* popup = dynamic_cast<CXTPControlPopup*>(c)) {
        auto* tb = new QToolButton(parent);
        tb->setText(large ? largeCaption(c->GetCaption()) : plain(c->GetCaption()));
        tb->setIcon(iconFor(bar, c, large ? 32 : 16));
        tb->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        tb->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        // Stays empty until it is about to open, so building the ribbon does not build all the
        // drop-downs and each opening shows current commands.
        auto* menu = new QMenu(tb);
        tb->setMenu(menu);
        // A split button has two parts, the command and an arrow for the menu; the other pop-ups
        // open the menu wherever they are pressed. That is why only the split button gets its
        // clicked signal connected below.
        tb->setPopupMode(c->GetType() == xtpControlSplitButtonPopup ? QToolButton::MenuButtonPopup
                                                                      : QToolButton::InstantPopup);
        // The menu is a descendant of this widget, so the captured this is there for as long as
        // the menu can open. The pop-up has no such tie and is checked with owns() first.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, h, popup] {
            if (CXTPRibbonBar* b = barOf(h); b && owns(b, popup)) fillMenu(b, menu, popup->GetCommandBar(), 16);
        });
        if (c->GetType() == xtpControlSplitButtonPopup) QObject::connect(tb, &QToolButton::clicked, tb, execute);
        if (large) {
            tb->setMinimumHeight(66);
            tb->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        }
        w = tb;
    } else if (large) {
        auto* tb = new QToolButton(parent);
        tb->setText(largeCaption(c->GetCaption()));
        tb->setIcon(iconFor(bar, c, 32));
        tb->setIconSize(QSize(32, 32));
        tb->setToolButtonStyle(c->GetStyle() == xtpButtonIcon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        tb->setMinimumHeight(66);
        tb->setMinimumWidth(44);
        tb->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        QObject::connect(tb, &QToolButton::clicked, tb, execute);
        w = tb;
    } else {
        auto* pb = new QPushButton(parent);
        // An icon-only button gets no text; its caption is not shown on the button at all.
        if (c->GetStyle() != xtpButtonIcon) pb->setText(plain(c->GetCaption()));
        pb->setIcon(iconFor(bar, c, 16));
        pb->setIconSize(QSize(16, 16));
        pb->setFlat(true);
        pb->setFocusPolicy(Qt::NoFocus);
        // Lets the small buttons of a column fill its width, so they line up with the widest one.
        pb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QObject::connect(pb, &QPushButton::clicked, pb, execute);
        w = pb;
    }
    // A click on the ribbon must not take the keyboard focus from the window the user is working
    // in.
    w->setFocusPolicy(Qt::NoFocus);
    hover(bar, w, c);
    // The entry has to exist before sync(), which finds the widget through the map and does
    // nothing for a control it does not know.
    m_map[c] = w;
    sync(bar, c);
    return w;
}

// Large controls stand alone in the row; the others are stacked in columns of up to three. Four
// small controls, a large one and another small one give a column of three, a column of one, the
// large button and a last column of one. Hidden controls take no place in the count.
QWidget* RibbonWidget::makeGroup(CXTPRibbonBar* bar, CXTPRibbonGroup* g, QWidget* parent) {
    auto* frame = new QFrame(parent);
    QVBoxLayout* v = groupFrame(frame, "ribbonGroup");
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    v->addLayout(row, 1);
    QVBoxLayout* column = nullptr;
    int inColumn = 0;
    // Hands the open column over to the row and starts afresh; with no column open it does
    // nothing. Until then the column layout belongs to nobody, so it has to be flushed before a
    // large control, which would otherwise land to its left, and once more after the loop. The
    // stretch keeps the controls of a short column at the top.
    auto flush = [&] {
        if (column) {
            column->addStretch(1);
            row->addLayout(column);
        }
        column = nullptr;
        inColumn = 0;
    };
    for (int i = 0; i < g->GetCount(); ++i) {
        CXTPControl* c = g->GetAt(i);
        if (!c->IsVisible()) continue;
        const XTPButtonStyle st = c->GetStyle();
        // The automatic style counts as large here. A check box never does, whatever its style,
        // because makeControl() has no large form for it.
        const bool large = c->GetType() != xtpControlCheckBox &&
                           (st == xtpButtonIconAndCaptionBelow || st == xtpButtonAutomatic);
        if (large) {
            flush();
            row->addWidget(makeControl(bar, c, true, frame), 0, Qt::AlignTop);
            continue;
        }
        if (!column) {
            column = new QVBoxLayout;
            column->setSpacing(1);
        }
        column->addWidget(makeControl(bar, c, false, frame));
        if (++inColumn == 3) flush();
    }
    flush();
    finishGroup(frame, v, g);
    return frame;
}

// A group folded into one large button that drops its commands down, for a tab that does
// not fit the window.
QWidget* RibbonWidget::makeCollapsedGroup(CXTPRibbonBar* bar, CXTPRibbonGroup* g, QWidget* parent) {
    auto* frame = new QFrame(parent);
    QVBoxLayout* v = groupFrame(frame, "ribbonCollapsedGroup");
    auto* tb = new QToolButton(frame);
    tb->setObjectName("ribbonGroupButton");
    tb->setText(largeCaption(g->GetCaption()));
    // The first visible control with an icon id lends its picture to the folded group; if there is
    // none, the button shows only the caption.
    for (int i = 0; i < g->GetCount(); ++i) {
        if (g->GetAt(i)->IsVisible() && g->GetAt(i)->GetIconId() > 0) {
            tb->setIcon(iconFor(bar, g->GetAt(i), 32));
            break;
        }
    }
    tb->setIconSize(QSize(32, 32));
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tb->setMinimumHeight(66);
    tb->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    tb->setFocusPolicy(Qt::NoFocus);
    tb->setPopupMode(QToolButton::InstantPopup);
    if (!g->GetDescription().IsEmpty()) tb->setToolTip(qtext(xtp::promptText(g->GetDescription())));
    auto* menu = new QMenu(tb);
    tb->setMenu(menu);
    const HWND hb = bar->GetSafeHwnd();
    const int groupId = g->GetID();
    CXTPRibbonTab* tab = g->GetParentTab();
    // Zero stands for a group without a tab, but tabs made from a caption have the id 0 as well,
    // so the id alone does not identify a tab.
    const int tabId = tab ? tab->GetID() : 0;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, hb, g, groupId, tabId] {
        menu->clear();
        CXTPRibbonBar* b = barOf(hb);
        if (!b) return;
        // The group is looked up again: the layout may have changed since the menu was made.
        for (int t = 0; t < b->GetTabCount(); ++t) {
            CXTPRibbonTab* tab = b->GetTab(t);
            if (tab->GetID() != tabId) continue;
            for (int i = 0; i < tab->GetGroups()->GetCount(); ++i) {
                CXTPRibbonGroup* grp = tab->GetGroups()->GetAt(i);
                // g is only compared, with groups that exist now, so a deleted group is not
                // touched. The id is compared too, in case a new group was allocated at the same
                // address. As tab ids can repeat, the outer loop goes on to the next tab when this
                // one does not hold the group; if none does, the menu stays empty.
                if (grp == g && grp->GetID() == groupId) {
                    fillMenuFrom(b, menu, grp->GetControls(), 16);
                    return;
                }
            }
        }
    });
    v->addWidget(tb, 1, Qt::AlignTop | Qt::AlignHCenter);
    finishGroup(frame, v, g);
    return frame;
}

// A tab's row of groups. When the groups at their full width do not fit, groups collapse
// from the right, each into its group button, until the row fits.
class RibbonPage : public QWidget {
public:
    explicit RibbonPage(QWidget* parent) : QWidget(parent) {}

    // Groups must be added from left to right in layout order, because fit() folds from the end of
    // the list. The pointers do not own anything; the widgets are children of the page. Both forms
    // sit in the layout side by side, and since a hidden widget takes no room, showing one and
    // hiding the other is enough to swap them.
    void addGroup(QWidget* full, QWidget* collapsed, QWidget* separator) {
        m_groups.push_back({full, collapsed, separator});
        collapsed->hide();
    }
    int collapsedCount() const {
        int n = 0;
        for (const Group& g : m_groups) n += g.collapsed->isVisibleTo(this) ? 1 : 0;
        return n;
    }
    // Any width will do: the page adapts instead of holding the window wide.
    QSize minimumSizeHint() const override { return QSize(0, QWidget::minimumSizeHint().height()); }
    // Counts every group at its full width even while some are folded. The base class hint covers
    // only what is shown, so it would shrink with each fold.
    QSize sizeHint() const override {
        QSize s = QWidget::sizeHint();
        int full = 8;
        for (const Group& g : m_groups) full += g.full->sizeHint().width() + 3;
        s.setWidth(full);
        return s;
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        fit();
    }
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        fit();
    }

private:
    struct Group {
        QWidget* full;
        QWidget* collapsed;
        QWidget* separator;
    };
    // k is the number of groups folded from the right, tried from none upwards until the row fits.
    // Full widths of 200, 150 and 100, 60 each when folded, in a page 406 wide: 400 are available,
    // k = 0 needs 465, k = 1 needs 425 and k = 2 needs 335, so only the first group stays full. If
    // even k = n is too wide, all are folded.
    void fit() {
        const int n = static_cast<int>(m_groups.size());
        const int avail = width() - 4 - 2;
        int fold = n;
        for (int k = 0; k <= n; ++k) {
            int total = 0;
            for (int i = 0; i < n; ++i) {
                const Group& g = m_groups[static_cast<size_t>(i)];
                // The 1 is the separator line and the 2 * 2 the layout spacing around it. These
                // and the margins taken off in avail must agree with the values rebuild() gives
                // the page's layout, or groups fold too early or too late.
                total += (i < n - k ? g.full : g.collapsed)->sizeHint().width() + 1 + 2 * 2;
            }
            if (total <= avail) {
                fold = k;
                break;
            }
        }
        for (int i = 0; i < n; ++i) {
            const Group& g = m_groups[static_cast<size_t>(i)];
            const bool folded = i >= n - fold;
            // isVisibleTo() asks whether the widget would show along with the page, so it also
            // answers rightly while the page itself is hidden. Visibility is set only where it
            // differs, which saves needless layout passes during resizing.
            if (g.full->isVisibleTo(this) == folded) g.full->setVisible(!folded);
            if (g.collapsed->isVisibleTo(this) != folded) g.collapsed->setVisible(folded);
        }
    }
    std::vector<Group> m_groups;
};

// Makes the row of small icon buttons and the menu button after them. The buttons go into m_map
// like those in the groups, so sync() keeps their state as well; hidden controls get no button.
QWidget* RibbonWidget::makeQuickAccess(CXTPRibbonBar* bar, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName("ribbonQuickAccess");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 1, 4, 1);
    h->setSpacing(1);
    CXTPControls* qa = bar->GetQuickAccessControls();
    for (int i = 0; i < qa->GetCount(); ++i) {
        CXTPControl* c = qa->GetAt(i);
        if (!c->IsVisible()) continue;
        auto* tb = new QToolButton(row);
        tb->setIcon(iconFor(bar, c, 16));
        tb->setIconSize(QSize(16, 16));
        tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tb->setAutoRaise(true);
        tb->setFocusPolicy(Qt::NoFocus);
        const HWND hb = bar->GetSafeHwnd();
        QObject::connect(tb, &QToolButton::clicked, tb, [hb, c] {
            if (CXTPRibbonBar* b = barOf(hb); b && owns(b, c)) c->Execute();
        });
        hover(bar, tb, c);
        m_map[c] = tb;
        sync(bar, c);
        h->addWidget(tb);
    }
    // The quick-access menu: where the bar stands, the customise sheet, the shrunk ribbon.
    auto* more = new QToolButton(row);
    more->setText(QString::fromUtf8("\xE2\x96\xBE"));
    more->setAutoRaise(true);
    more->setFocusPolicy(Qt::NoFocus);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setToolTip(QStringLiteral("Customize Quick Access Toolbar"));
    auto* menu = new QMenu(more);
    more->setMenu(menu);
    const HWND hb = bar->GetSafeHwnd();
    // Filled at each opening, so the wording and the tick follow the bar's present state. The
    // entries only mark the layout as changed, and the rebuild comes with a posted message, so the
    // menu is not torn down while its own signal is still running.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, hb] {
        menu->clear();
        CXTPRibbonBar* b = barOf(hb);
        if (!b) return;
        menu->addAction(b->IsQuickAccessBelowRibbon() ? QStringLiteral("Show Above the Ribbon")
                                                      : QStringLiteral("Show Below the Ribbon"),
                        menu, [hb] {
                            if (CXTPRibbonBar* x = barOf(hb)) x->ShowQuickAccessBelowRibbon(!x->IsQuickAccessBelowRibbon());
                        });
        menu->addSeparator();
        menu->addAction(QStringLiteral("&Customize..."), menu, [hb] {
            CXTPRibbonBar* x = barOf(hb);
            CFrameWnd* site = x && x->GetCommandBars() ? x->GetCommandBars()->GetSite() : nullptr;
            // Posted, not sent: the command is handled after this slot has returned.
            if (site) site->PostMessage(WM_COMMAND, MAKEWPARAM(XTP_ID_CUSTOMIZE, 0), 0);
        });
        if (b->IsAllowMinimize()) {
            QAction* a = menu->addAction(QStringLiteral("Mi&nimize the Ribbon"), menu, [hb] {
                if (CXTPRibbonBar* x = barOf(hb)) x->SetRibbonMinimized(!x->IsRibbonMinimized());
            });
            a->setCheckable(true);
            a->setChecked(b->IsRibbonMinimized());
        }
    });
    h->addWidget(more);
    h->addStretch(1);
    return row;
}

void RibbonWidget::rebuild(CXTPRibbonBar* bar) {
    // Goes first, so that no entry of a control that has been removed survives the rebuild.
    m_map.clear();
    if (m_body) {
        // The old body may hold the very button whose signal led here, so it is deleted only when
        // control is back in the event loop. Until then it is still in the layout, and hiding it
        // keeps it from taking room beside the new one.
        m_body->hide();
        m_body->deleteLater();
    }
    auto* body = new QWidget(this);
    body->setObjectName("ribbonBody");
    body->setAttribute(Qt::WA_StyledBackground, true);
    m_body = body;
    layout()->addWidget(body);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The row appears only with at least one quick-access control, hidden ones included in the
    // count. Without any, its customise menu is missing too. Depending on the setting the row is
    // added here above the tabs or after the pages.
    const bool qa = bar->IsQuickAccessVisible() && bar->GetQuickAccessControls()->GetCount() > 0;
    if (qa && !bar->IsQuickAccessBelowRibbon()) v->addWidget(makeQuickAccess(bar, body));

    auto* top = new QWidget(body);
    top->setObjectName("ribbonTopRow");
    top->setAttribute(Qt::WA_StyledBackground, true);
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(0);
    if (CXTPControlPopup* sys = bar->GetSystemButton()) {
        auto* app = new QToolButton(top);
        app->setObjectName("ribbonApp");
        // With a caption, the caption style shows text alone and the other styles put the icon
        // beside it, falling back to text when there is no picture. Without a caption the icon is
        // loaded even for the caption style, and the last of these lines makes the button
        // icon-only whatever was set before.
        const bool captionOnly = sys->GetStyle() == xtpButtonCaption;
        const CString caption = sys->GetCaption();
        if (!caption.IsEmpty()) app->setText(plain(caption));
        if (!captionOnly || caption.IsEmpty()) app->setIcon(iconFor(bar, sys, 16));
        app->setToolButtonStyle(captionOnly || app->icon().isNull() ? Qt::ToolButtonTextOnly
                                                                    : Qt::ToolButtonTextBesideIcon);
        if (caption.IsEmpty()) app->setToolButtonStyle(Qt::ToolButtonIconOnly);
        auto* menu = new QMenu(app);
        app->setMenu(menu);
        app->setPopupMode(QToolButton::InstantPopup);
        app->setFocusPolicy(Qt::NoFocus);
        const HWND hb = bar->GetSafeHwnd();
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, hb, sys] {
            CXTPRibbonBar* b = barOf(hb);
            // The captured button is used only after it has proved to be the bar's present system
            // button.
            if (b && b->GetSystemButton() == sys && sys->GetCommandBar()) {
                // The pop-up may ask for larger icons in its first level; zero or less means 16.
                // From 32 upwards the entries also get more padding, and a smaller size takes that
                // style off again, as the menu object is used for every opening.
                const int size = sys->GetCommandBar()->GetIconSize().cx;
                fillMenu(b, menu, sys->GetCommandBar(), size > 0 ? size : 16);
                menu->setStyleSheet(size >= 32 ? QStringLiteral("QMenu::item { padding: 8px 24px 8px 8px; } "
                                                                "QMenu::icon { padding-left: 6px; }")
                                               : QString());
            }
        });
        m_map[sys] = app;
        th->addWidget(app, 0, Qt::AlignBottom);
    }
    auto* tabs = new QTabBar(top);
    tabs->setObjectName("ribbonTabs");
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs = tabs;
    auto* pages = new QStackedWidget(body);
    m_pages = pages;
    // Tab, page and the bar's own tab index must stay the same number, because SetCurSel() uses
    // one index for all three. A hidden tab is therefore still added, with its page, and only made
    // invisible; hidden groups have no such role and are left out below.
    for (int t = 0; t < bar->GetTabCount(); ++t) {
        CXTPRibbonTab* tab = bar->GetTab(t);
        const int index = tabs->addTab(plain(tab->GetCaption()));
        tabs->setTabVisible(index, tab->IsVisible() != FALSE);
        if (!tab->GetDescription().IsEmpty()) tabs->setTabToolTip(index, qtext(xtp::promptText(tab->GetDescription())));
        auto* page = new RibbonPage(pages);
        page->setObjectName("ribbonPage");
        page->setAttribute(Qt::WA_StyledBackground, true);
        auto* ph = new QHBoxLayout(page);
        ph->setContentsMargins(2, 2, 2, 2);
        ph->setSpacing(2);
        CXTPRibbonGroups* groups = tab->GetGroups();
        for (int g = 0; g < groups->GetCount(); ++g) {
            if (!groups->GetAt(g)->IsVisible()) continue;
            // Each group is built in both forms, and the page chooses between them by width. The
            // controls' map entries come from the full form and stay in use while it is hidden.
            QWidget* full = makeGroup(bar, groups->GetAt(g), page);
            QWidget* folded = makeCollapsedGroup(bar, groups->GetAt(g), page);
            ph->addWidget(full);
            ph->addWidget(folded);
            auto* line = new QWidget(page);
            line->setObjectName("ribbonSeparator");
            line->setAttribute(Qt::WA_StyledBackground, true);
            line->setFixedWidth(1);
            ph->addWidget(line);
            page->addGroup(full, folded, line);
        }
        ph->addStretch(1);
        pages->addWidget(page);
    }
    th->addWidget(tabs, 0, Qt::AlignBottom);
    th->addStretch(1);
    v->addWidget(top);
    v->addWidget(pages);
    // A minimized ribbon loses only its pages; the tab row stays, and the smaller size hint
    // shrinks the bar at the next frame layout.
    pages->setVisible(!bar->IsRibbonMinimized());
    if (qa && bar->IsQuickAccessBelowRibbon()) v->addWidget(makeQuickAccess(bar, body));
    // With three tabs a selection of 5 becomes 2. The inner max keeps the upper bound at 0 when
    // there are no tabs, since std::clamp needs an upper bound that is not below the lower one.
    const int sel = std::clamp(bar->GetCurSel(), 0, std::max(bar->GetTabCount() - 1, 0));
    if (bar->GetTabCount() > 0) {
        tabs->setCurrentIndex(sel);
        pages->setCurrentIndex(sel);
    }
    const HWND hb = bar->GetSafeHwnd();
    // Connected after the selection was restored above, so building the tabs does not call back
    // into the bar. A click runs from here through SetCurSel(), which also turns the page. The
    // comparison with the current selection ends the round trip when SetCurSel() itself moves the
    // tab, and -1 is what Qt reports when no tab is left.
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [hb](int i) {
        if (CXTPRibbonBar* b = barOf(hb); b && i >= 0 && i != b->GetCurSel()) b->SetCurSel(i);
    });
    QObject::connect(tabs, &QTabBar::tabBarDoubleClicked, tabs, [hb](int) {
        if (CXTPRibbonBar* b = barOf(hb); b && b->IsAllowMinimize()) b->SetRibbonMinimized(!b->IsRibbonMinimized());
    });
    body->show();
}

void RibbonWidget::sync(CXTPRibbonBar* bar, CXTPControl* c) {
    auto it = m_map.find(c);
    // Controls without a widget, such as entries of drop-downs, are ignored; so are widgets that
    // Qt has deleted meanwhile.
    if (it == m_map.end() || !it->second) return;
    QWidget* w = it->second;
    w->setEnabled(c->GetEnabled() != FALSE);
    if (auto* cb = qobject_cast<QCheckBox*>(w)) {
        const QSignalBlocker block(cb);
        cb->setChecked(c->GetChecked() != FALSE);
    } else if (auto* ab = qobject_cast<QAbstractButton*>(w); ab && c->GetType() == xtpControlButton) {
        // A plain button becomes checkable when its control is first found checked and stays so
        // until the next rebuild, as it must be able to show the unchecked state again. The
        // blocker keeps the update from looking like a change made by the user.
        if (c->GetChecked() || ab->isCheckable()) {
            ab->setCheckable(true);
            const QSignalBlocker block(ab);
            ab->setChecked(c->GetChecked() != FALSE);
        }
    }
    (void)bar;
}

void RibbonWidget::syncAll(CXTPRibbonBar* bar) {
    for (auto& [c, w] : m_map) sync(bar, c);
}

}  // namespace xtp

// ---- Groups and tabs -----------------------------------------------------------------------


IMPLEMENT_DYNAMIC(CXTPRibbonGroup, CCmdTarget)
IMPLEMENT_DYNAMIC(CXTPRibbonTab, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPRibbonBar, CXTPMenuBar)

CXTPRibbonGroup::CXTPRibbonGroup(CXTPRibbonTab* pTab, int nId)
    : m_pTab(pTab), m_nId(nId), m_pControls(std::make_unique<CXTPControls>(pTab ? pTab->GetRibbonBar() : nullptr)) {}

CXTPRibbonGroup::~CXTPRibbonGroup() = default;

// The back pointer is set only when the control list really returned a control; a null result is
// handed on to the caller.
CXTPControl* CXTPRibbonGroup::Add(XTPControlType controlType, int nId, LPCTSTR lpszParameter, int nBefore,
                                  BOOL bTemporary) {
    CXTPControl* c = m_pControls->Add(controlType, nId, lpszParameter, nBefore, bTemporary);
    if (c) c->m_pRibbonGroup = this;
    return c;
}

CXTPControl* CXTPRibbonGroup::Add(CXTPControl* pControl, int nId, LPCTSTR lpszParameter, int nBefore,
                                  BOOL bTemporary) {
    CXTPControl* c = m_pControls->Add(pControl, nId, lpszParameter, nBefore, bTemporary);
    if (c) c->m_pRibbonGroup = this;
    return c;
}

// A caption that was set wins, even an empty one; otherwise the text comes from the string of the
// command id. The flag is needed because an empty m_strCaption alone could mean either.
CString CXTPRibbonGroup::GetCaption() const { return m_bCaptionSet ? m_strCaption : xtp::commandStringPart(m_nId, true); }

CString CXTPRibbonGroup::GetDescription() const { return xtp::commandStringPart(m_nId, false); }

// Null is stored as an empty caption. The text is part of the built widgets, so the bar is told to
// rebuild; a group without a bar just keeps the value.
void CXTPRibbonGroup::SetCaption(LPCTSTR lpszCaption) {
    m_strCaption = lpszCaption ? lpszCaption : "";
    m_bCaptionSet = TRUE;
    if (m_pTab && m_pTab->GetRibbonBar()) m_pTab->GetRibbonBar()->layoutChanged();
}

void CXTPRibbonGroup::SetVisible(BOOL bVisible) {
    m_bVisible = bVisible;
    if (m_pTab && m_pTab->GetRibbonBar()) m_pTab->GetRibbonBar()->layoutChanged();
}

// An index out of range gives nullptr, so the result needs a test unless the index comes from a
// loop up to GetCount().
CXTPRibbonGroup* CXTPRibbonGroups::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_groups[static_cast<size_t>(nIndex)].get();
}

CXTPRibbonTab::CXTPRibbonTab(CXTPRibbonBar* pRibbonBar, int nId) : m_pRibbonBar(pRibbonBar), m_nId(nId) {}
CXTPRibbonTab::~CXTPRibbonTab() = default;

CXTPRibbonGroup* CXTPRibbonTab::AddGroup(int nId) {
    // The groups are held by unique_ptr, so the pointers handed out stay valid when the vector
    // grows.
    m_groups.m_groups.push_back(std::make_unique<CXTPRibbonGroup>(this, nId));
    if (m_pRibbonBar) m_pRibbonBar->layoutChanged();
    return m_groups.m_groups.back().get();
}

CXTPRibbonGroup* CXTPRibbonTab::AddGroup(LPCTSTR lpszCaption) {
    // Groups made from a caption all get the id 0, so FindGroup(0) finds just the first of them.
    CXTPRibbonGroup* g = AddGroup(0);
    g->SetCaption(lpszCaption);
    return g;
}

CXTPRibbonGroup* CXTPRibbonTab::FindGroup(int nId) const {
    for (const auto& g : m_groups.m_groups) {
        if (g->GetID() == nId) return g.get();
    }
    return nullptr;
}

CString CXTPRibbonTab::GetCaption() const { return m_bCaptionSet ? m_strCaption : xtp::commandStringPart(m_nId, true); }

CString CXTPRibbonTab::GetDescription() const { return xtp::commandStringPart(m_nId, false); }

void CXTPRibbonTab::SetCaption(LPCTSTR lpszCaption) {
    m_strCaption = lpszCaption ? lpszCaption : "";
    m_bCaptionSet = TRUE;
    if (m_pRibbonBar) m_pRibbonBar->layoutChanged();
}

// Gives -1 for a tab that has no bar or is not in its list; Select() may pass that on, since
// SetCurSel() ignores indexes out of range.
int CXTPRibbonTab::GetIndex() const {
    if (!m_pRibbonBar) return -1;
    for (int i = 0; i < m_pRibbonBar->GetTabCount(); ++i) {
        if (m_pRibbonBar->GetTab(i) == this) return i;
    }
    return -1;
}

void CXTPRibbonTab::Select() {
    if (m_pRibbonBar) m_pRibbonBar->SetCurSel(GetIndex());
}

BOOL CXTPRibbonTab::IsSelected() const { return m_pRibbonBar && m_pRibbonBar->GetSelectedTab() == this; }

void CXTPRibbonTab::SetVisible(BOOL bVisible) {
    m_bVisible = bVisible;
    if (m_pRibbonBar) m_pRibbonBar->layoutChanged();
}

// ---- The ribbon bar ------------------------------------------------------------------------

namespace {

class RibbonClass : public mfc::ui::WindowClass {
public:
    RibbonClass() {
        name = "XTPRibbonBar";
        style = CS_DBLCLKS;
    }
    // Gives every window of this class a RibbonWidget as its Qt side, which is what
    // CXTPRibbonBar::widget() relies on when it casts.
    QWidget* createWidget(mfc::ui::WindowRecord& rec, QWidget* parent) override {
        return new xtp::RibbonWidget(rec.hwnd, parent);
    }
};

}  // namespace

// Rebuilds a changed ribbon once its builder is done, not at every control it adds.
const UINT kRelayoutMessage = WM_APP + 0x3F02;

BEGIN_MESSAGE_MAP(CXTPRibbonBar, CXTPMenuBar)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(kRelayoutMessage, OnRelayout)
END_MESSAGE_MAP()

CXTPRibbonBar::CXTPRibbonBar()
    : m_pSystemControls(std::make_unique<CXTPControls>(this)),
      m_pQuickAccess(std::make_unique<CXTPControls>(this)) {}

CXTPRibbonBar::~CXTPRibbonBar() = default;

BOOL CXTPRibbonBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The static makes the registration happen once, before the first window of the class is
    // created, however many ribbon bars follow.
    static const bool registered = [] {
        mfc::ui::registerWindowClass(std::make_unique<RibbonClass>());
        return true;
    }();
    (void)registered;
    // The new window's widget starts empty, so the first refresh has to be a full rebuild. It also
    // takes in tabs added before the window existed.
    m_dirty = true;
    return CWnd::Create(_T("XTPRibbonBar"), m_strTitle, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// Null as long as the bar has no window; every caller has to allow for that.
xtp::RibbonWidget* CXTPRibbonBar::widget() const {
    return GetSafeHwnd() ? dynamic_cast<xtp::RibbonWidget*>(mfc::ui::widgetOf(GetSafeHwnd())) : nullptr;
}

CXTPRibbonTab* CXTPRibbonBar::AddTab(int nId) {
    // Held by unique_ptr like the groups, so a tab keeps its address while others are added.
    m_tabs.push_back(std::make_unique<CXTPRibbonTab>(this, nId));
    layoutChanged();
    return m_tabs.back().get();
}

CXTPRibbonTab* CXTPRibbonBar::AddTab(LPCTSTR lpszCaption) {
    CXTPRibbonTab* t = AddTab(0);
    t->SetCaption(lpszCaption);
    return t;
}

CXTPRibbonTab* CXTPRibbonBar::GetTab(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetTabCount()) return nullptr;
    return m_tabs[static_cast<size_t>(nIndex)].get();
}

CXTPRibbonTab* CXTPRibbonBar::FindTab(int nId) const {
    for (const auto& t : m_tabs) {
        if (t->GetID() == nId) return t.get();
    }
    return nullptr;
}

CXTPRibbonTab* CXTPRibbonBar::GetSelectedTab() const { return GetTab(m_nCurSel); }

// An index out of range leaves the selection alone. While a rebuild is due only the number is
// stored, because the present widgets may not have that tab yet; rebuild() applies it. m_nCurSel
// must be set before the tab bar is moved, or its signal would call back in here.
void CXTPRibbonBar::SetCurSel(int nIndex) {
    if (nIndex < 0 || nIndex >= GetTabCount()) return;
    m_nCurSel = nIndex;
    if (xtp::RibbonWidget* w = widget(); w && !m_dirty) {
        if (QTabBar* tabs = w->tabs(); tabs && tabs->currentIndex() != nIndex) tabs->setCurrentIndex(nIndex);
        if (QStackedWidget* pages = w->pages()) pages->setCurrentIndex(nIndex);
    }
}

CXTPControlPopup* CXTPRibbonBar::AddSystemButton(int nId) {
    // There is one system button at most: a second call returns the existing one and its id is
    // ignored.
    if (!m_pSystemButton) {
        m_pSystemButton = static_cast<CXTPControlPopup*>(m_pSystemControls->Add(xtpControlPopup, nId));
        m_pSystemButton->SetCaption(_T("File"));
    }
    layoutChanged();
    return m_pSystemButton;
}

void CXTPRibbonBar::ShowQuickAccessBelowRibbon(BOOL bBelow) {
    m_bQuickAccessBelow = bBelow;
    layoutChanged();
}

void CXTPRibbonBar::ShowQuickAccess(BOOL bShow) {
    m_bQuickAccessVisible = bShow;
    layoutChanged();
}

void CXTPRibbonBar::SetRibbonMinimized(BOOL bMinimized) {
    m_bMinimized = bMinimized;
    layoutChanged();
}

// Lists hidden controls too. owns() checks clicks against this list, so a new place for controls
// must be added here or its buttons will do nothing.
void CXTPRibbonBar::GetAllControls(std::vector<CXTPControl*>& out) const {
    CXTPCommandBar::GetAllControls(out);
    for (const auto& t : m_tabs) {
        CXTPRibbonGroups* groups = t->GetGroups();
        for (int g = 0; g < groups->GetCount(); ++g) {
            CXTPControls* c = groups->GetAt(g)->GetControls();
            for (int i = 0; i < c->GetCount(); ++i) out.push_back(c->GetAt(i));
        }
    }
    for (int i = 0; i < m_pQuickAccess->GetCount(); ++i) out.push_back(m_pQuickAccess->GetAt(i));
    if (m_pSystemButton) out.push_back(m_pSystemButton);
}

void CXTPRibbonBar::layoutChanged() {
    // Set even without a window, so that the first refresh after creation picks the change up.
    m_dirty = true;
    if (!GetSafeHwnd()) return;
    Invalidate();
    // Adding five tabs in a row calls this at least five times but posts one message, so the
    // widgets are rebuilt once.
    if (!m_relayoutPosted) {
        m_relayoutPosted = true;
        PostMessage(kRelayoutMessage);
    }
}

LRESULT CXTPRibbonBar::OnRelayout(WPARAM, LPARAM) {
    // Cleared before the work, so a change made during the rebuild can post a message of its own.
    // The mark may already be gone if an idle update or a layout pass rebuilt the ribbon first;
    // the frame is laid out in either case.
    m_relayoutPosted = false;
    if (m_dirty) RefreshControls();
    if (CXTPCommandBars* bars = GetCommandBars()) bars->RecalcFrameLayout();
    return 0;
}

void CXTPRibbonBar::OnControlChanged(CXTPControl* pControl) {
    // A null control means the change concerns no single one, so everything is rebuilt.
    if (!pControl) {
        layoutChanged();
        return;
    }
    // The coming rebuild reads every state anyway, and until then the map may not match the
    // controls.
    if (m_dirty) return;
    if (xtp::RibbonWidget* w = widget()) w->sync(this, pControl);
}

void CXTPRibbonBar::RefreshControls() {
    xtp::RibbonWidget* w = widget();
    if (!w) return;
    if (m_dirty) {
        // Cleared before rebuild(), so that a change reported while it runs marks the ribbon again
        // and is not lost. Without a widget the mark stays set for later.
        m_dirty = false;
        w->rebuild(this);
    } else {
        w->syncAll(this);
    }
}

void CXTPRibbonBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    if (m_dirty) {
        RefreshControls();
        // A ribbon rebuilt to another height needs the frame laid out again.
        CRect r;
        GetWindowRect(&r);
        xtp::RibbonWidget* w = widget();
        // Uses the same minimum of 24 as CalcFixedLayout(). Comparing the bare size hint would ask
        // for a new layout although the bar already has its right height: a hint of 20 never
        // equals a window of 24.
        if (w && std::max(w->preferredHeight(), 24) != r.Height()) {
            if (CXTPCommandBars* bars = GetCommandBars()) bars->RecalcFrameLayout();
        }
    }
    CXTPCommandBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

CSize CXTPRibbonBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // The height depends on the content, so a pending rebuild has to come before the measuring.
    if (m_dirty) RefreshControls();
    xtp::RibbonWidget* w = widget();
    const int height = w ? std::max(w->preferredHeight(), 24) : 24;
    (void)bStretch;
    (void)bHorz;
    // The width is a value larger than any frame, the usual MFC way for a bar to take the whole
    // row.
    return CSize(32767, height);
}

void CXTPRibbonBar::OnSize(UINT nType, int cx, int cy) { CXTPMenuBar::OnSize(nType, cx, cy); }

BOOL CXTPRibbonBar::OnEraseBkgnd(CDC* pDC) {
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(&r, RGB(223, 228, 234));
    return TRUE;
}

// Writes the quick-access ids in bar order, as in "101,205", leaving out hidden controls, so these
// are not on the bar after the state is loaded again.
void CXTPRibbonBar::SaveState(const StateWriter& put) const {
    CString ids;
    for (int i = 0; i < m_pQuickAccess->GetCount(); ++i) {
        CXTPControl* c = m_pQuickAccess->GetAt(i);
        if (!c->IsVisible()) continue;
        if (!ids.IsEmpty()) ids += ",";
        ids.AppendFormat("%d", c->GetID());
    }
    put(_T("QuickAccess"), ids);
    put(_T("QuickAccessBelow"), m_bQuickAccessBelow ? _T("1") : _T("0"));
    put(_T("Minimized"), m_bMinimized ? _T("1") : _T("0"));
}

void CXTPRibbonBar::LoadState(const StateReader& get) {
    CString value;
    // A value the reader does not have leaves the present setting as it is. An empty list that is
    // present does count, and clears the quick-access bar.
    if (get(_T("QuickAccess"), value)) {
        // Rebuild in the saved order, keeping the controls (and their settings) that remain.
        std::vector<int> ids;
        int start = 0;
        // Tokenize skips empty parts and returns an empty string at the end, so "101,,205" gives
        // 101 and 205. Text that is not a number becomes 0 in atoi and is dropped by the test
        // below.
        for (CString token = value.Tokenize(",", start); !token.IsEmpty(); token = value.Tokenize(",", start)) {
            const int id = atoi(token);
            if (id > 0) ids.push_back(id);
        }
        // Ids and flags have to be noted before RemoveAll(), after which the old controls can no
        // longer be asked. An id that was not on the bar before is added with its default flags.
        std::vector<std::pair<int, DWORD>> old;
        for (int i = 0; i < m_pQuickAccess->GetCount(); ++i)
            old.emplace_back(m_pQuickAccess->GetAt(i)->GetID(), m_pQuickAccess->GetAt(i)->GetFlags());
        m_pQuickAccess->RemoveAll();
        for (int id : ids) {
            CXTPControl* c = m_pQuickAccess->Add(xtpControlButton, id);
            for (const auto& [oid, flags] : old) {
                if (oid == id) c->SetFlags(flags);
            }
        }
    }
    if (get(_T("QuickAccessBelow"), value)) m_bQuickAccessBelow = value == "1";
    if (get(_T("Minimized"), value)) m_bMinimized = value == "1";
    // The widget map still refers to the quick-access controls just removed. Marking the layout as
    // changed makes the next refresh rebuild it instead of reading through those entries, and it
    // covers all three settings at once.
    layoutChanged();
}
