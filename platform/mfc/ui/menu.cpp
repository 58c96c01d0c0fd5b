// Menus: items kept by the layer, loaded from the menu resources, shown as Qt menus by
// TrackPopupMenu (or answered by the test driver).
#include "platform/mfc/ui/menu.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/mfc/ui/window_core.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// Keeps menus as plain item lists behind HMENU handles and turns them into Qt menus when one is
// popped up. Each handle is registered when made and dropped when destroyed, and most entry points
// check that registry before touching the menu. CMenu is a thin holder: an ordinary one destroys
// its menu with itself, while those handed out by FromHandle are cached here and merely refer to
// it. Item changes go to the stored list, and TrackPopupMenu copies that list into a QMenu after
// the owner has had its chance to update it.
struct HMENU__ {
    struct Item {
        UINT flags = 0;
        UINT id = 0;
        CString text;
        HMENU sub = nullptr;
    };
    std::vector<Item> items;
    bool popup = false;
    UINT defaultItem = (UINT)-1;
};

using namespace mfc::ui;

namespace {

std::unordered_set<HMENU>& liveMenus() {
    static std::unordered_set<HMENU> s;
    return s;
}
// Owns the temporary CMenu objects, at most one per handle, so repeated FromHandle calls return
// the same pointer.
std::unordered_map<HMENU, std::unique_ptr<CMenu>>& menuWrappers() {
    static std::unordered_map<HMENU, std::unique_ptr<CMenu>> m;
    return m;
}

// Looks the handle up without dereferencing it, so null and already destroyed handles can be
// tested.
bool live(HMENU h) { return h && liveMenus().count(h) != 0; }

HMENU newMenu(bool popup) {
    auto* m = new HMENU__;
    m->popup = popup;
    liveMenus().insert(m);
    return m;
}

HMENU build(const std::vector<MenuItemTemplate>& items, bool popup) {
    HMENU m = newMenu(popup);
    for (const auto& t : items) {
        HMENU__::Item it;
        it.flags = t.flags;
        it.text = t.text;
        it.id = t.id;
        // A template with children becomes a sub-menu even without MF_POPUP, and one with the flag
        // but no children gets an empty sub-menu.
        if (!t.items.empty() || (t.flags & MF_POPUP)) {
            it.flags |= MF_POPUP;
            it.sub = build(t.items, true);
        }
        // Runs after the popup flag is settled, so a sub-menu with empty text isn't turned into a
        // separator.
        if (t.text.IsEmpty() && !(it.flags & MF_POPUP)) it.flags |= MF_SEPARATOR;
        m->items.push_back(it);
    }
    return m;
}

// The item at a position or with a command id (searched in sub-menus too).
HMENU__::Item* findItem(HMENU m, UINT pos, UINT flags, HMENU* owner = nullptr, int* index = nullptr) {
    // With MF_BYPOSITION just this menu's own items count. Otherwise the search goes depth first
    // by command id, passing over the ids of popup items but descending into their sub-menus. The
    // result points into the item vector and is valid until that menu's items are inserted or
    // erased.
    if (!live(m)) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (pos >= m->items.size()) return nullptr;
        if (owner) *owner = m;
        if (index) *index = (int)pos;
        return &m->items[pos];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        auto& it = m->items[i];
        if (!(it.flags & MF_POPUP) && it.id == pos) {
            if (owner) *owner = m;
            if (index) *index = (int)i;
            return &it;
        }
        if (it.sub)
            if (auto* found = findItem(it.sub, pos, flags, owner, index)) return found;
    }
    return nullptr;
}

// Destroys sub-menus first. The live check lets a sub-menu that was already destroyed on its own
// be passed over. Erasing the wrapper deletes the CMenu that FromHandle returned, so such pointers
// die with the menu.
void destroyMenu(HMENU m) {
    if (!live(m)) return;
    for (auto& it : m->items)
        if (it.sub) destroyMenu(it.sub);
    liveMenus().erase(m);
    menuWrappers().erase(m);
    delete m;
}

// Recursion shares one map from action to command id, so a choice at any depth can be looked up by
// the caller.
void fillQMenu(QMenu* q, HMENU m, std::unordered_map<QAction*, UINT>& ids) {
    for (const auto& it : m->items) {
        if (it.flags & MF_SEPARATOR) {
            q->addSeparator();
            continue;
        }
        QString text = ToQString(it.text);
        text.replace(QLatin1Char('\t'), QStringLiteral("\t"));
        if (it.flags & MF_POPUP) {
            QMenu* sub = q->addMenu(text);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            if (it.sub) fillQMenu(sub, it.sub, ids);
            continue;
        }
        QAction* a = q->addAction(text);
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        ids[a] = it.id;
    }
}

}  // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu() = default;

CMenu::~CMenu() {
    // A temporary wrapper doesn't own its menu.
    if (!m_temporary) DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU h) {
    if (!live(h)) return nullptr;
    auto& w = menuWrappers();
    auto it = w.find(h);
    if (it != w.end()) return it->second.get();
    auto m = std::make_unique<CMenu>();
    m->m_hMenu = h;
    m->m_temporary = true;
    CMenu* raw = m.get();
    w.emplace(h, std::move(m));
    return raw;
}

BOOL CMenu::Attach(HMENU h) {
    // An object that already holds a menu refuses another, so Detach or DestroyMenu must come
    // first.
    if (!live(h) || m_hMenu) return FALSE;
    m_hMenu = h;
    return TRUE;
}

// Hands the menu to the caller; the destructor then finds no handle and destroys nothing.
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(newMenu(false)); }
BOOL CMenu::CreatePopupMenu() { return Attach(newMenu(true)); }

BOOL CMenu::LoadMenu(UINT id) {
    const auto* t = findMenu(id);
    if (!t) return FALSE;
    return Attach(build(*t, false));
}

BOOL CMenu::LoadMenu(LPCTSTR name) {
    // Resources are known by number, so a real string name fails.
    return IS_INTRESOURCE(name) ? LoadMenu((UINT)(ULONG_PTR)name) : FALSE;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // The handle is taken out first because destroyMenu may delete this very object, when it is
    // the cached wrapper. No member may be touched after that call.
    HMENU h = Detach();
    destroyMenu(h);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text) {
    // The largest UINT lies past the end of the list, which InsertMenu treats as append.
    return InsertMenu((UINT)-1, nFlags | MF_BYPOSITION, nIDNewItem, text);
}

BOOL CMenu::InsertMenu(UINT pos, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text) {
    if (!live(m_hMenu)) return FALSE;
    HMENU__::Item it;
    // The flags that say where to insert are dropped; the rest describe the item and are stored.
    it.flags = nFlags & ~(MF_BYPOSITION | MF_APPEND | MF_INSERT);
    it.text = text ? text : "";
    // With MF_POPUP the id argument is a menu handle, and the sub-menu is from then on destroyed
    // along with this menu.
    if (nFlags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(nIDNewItem);
    else it.id = (UINT)nIDNewItem;
    auto& items = m_hMenu->items;
    // Defaults to the end, so a position out of range or an unknown command appends: with three
    // items, position 1 inserts before the second and position 9 adds a fourth. Lookup by command
    // covers this menu's own items and not its sub-menus.
    size_t at = items.size();
    if (nFlags & MF_BYPOSITION) {
        if (pos < items.size()) at = pos;
    } else {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].id == pos && !(items[i].flags & MF_POPUP)) at = i;
    }
    items.insert(items.begin() + (long)at, it);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT pos, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text) {
    HMENU__::Item* it = findItem(m_hMenu, pos, nFlags);
    if (!it) return FALSE;
    // The flags are replaced as a whole, so a check mark or greyed state is lost unless passed
    // again. Null text keeps the old text.
    it->flags = nFlags & ~MF_BYPOSITION;
    if (text) it->text = text;
    if (nFlags & MF_POPUP) it->sub = reinterpret_cast<HMENU>(nIDNewItem);
    else it->id = (UINT)nIDNewItem;
    return TRUE;
}

// Takes the item out but leaves its sub-menu alive for the caller, unlike DeleteMenu. The owner
// may be a nested menu when the search is by command.
BOOL CMenu::RemoveMenu(UINT pos, UINT nFlags) {
    HMENU owner = nullptr;
    int index = -1;
    if (!findItem(m_hMenu, pos, nFlags, &owner, &index)) return FALSE;
    owner->items.erase(owner->items.begin() + index);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT pos, UINT nFlags) {
    HMENU owner = nullptr;
    int index = -1;
    HMENU__::Item* it = findItem(m_hMenu, pos, nFlags, &owner, &index);
    if (!it) return FALSE;
    // Saved before the erase, which invalidates the item pointer.
    HMENU sub = it->sub;
    owner->items.erase(owner->items.begin() + index);
    if (sub) destroyMenu(sub);
    return TRUE;
}

// Returns the previous state bits, or -1 when there is no such item. Passing neither MF_GRAYED nor
// MF_DISABLED enables it.
UINT CMenu::EnableMenuItem(UINT id, UINT nEnable) {
    HMENU__::Item* it = findItem(m_hMenu, id, nEnable);
    if (!it) return (UINT)-1;
    const UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT id, UINT nCheck) {
    HMENU__::Item* it = findItem(m_hMenu, id, nCheck);
    if (!it) return (UINT)-1;
    const UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT nFlags) {
    // The range includes both ends: with first 10, last 12 and item 11, 11 is checked while 10 and
    // 12 are cleared. Numbers without an item are passed over.
    for (UINT i = first; i <= last; ++i) CheckMenuItem(i, (nFlags & MF_BYPOSITION) | (i == item ? MF_CHECKED : MF_UNCHECKED));
    return TRUE;
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL) {
    if (!live(m_hMenu)) return FALSE;
    m_hMenu->defaultItem = uItem;
    return TRUE;
}

UINT CMenu::GetMenuState(UINT id, UINT nFlags) const {
    HMENU__::Item* it = findItem(m_hMenu, id, nFlags);
    if (!it) return (UINT)-1;
    // A sub-menu packs its flags into the low byte and its item count above it: MF_POPUP (0x10)
    // with 3 items gives 0x310.
    if (it->flags & MF_POPUP) return (it->flags & 0xFF) | ((UINT)(it->sub ? it->sub->items.size() : 0) << 8);
    return it->flags;
}

int CMenu::GetMenuItemCount() const { return live(m_hMenu) ? (int)m_hMenu->items.size() : -1; }

UINT CMenu::GetMenuItemID(int nPos) const {
    if (!live(m_hMenu) || nPos < 0 || nPos >= (int)m_hMenu->items.size()) return 0;
    const auto& it = m_hMenu->items[(size_t)nPos];
    // -1 marks a sub-menu; 0 stands for a separator or a position out of range.
    if (it.flags & MF_POPUP) return (UINT)-1;
    if (it.flags & MF_SEPARATOR) return 0;
    return it.id;
}

int CMenu::GetMenuString(UINT id, LPTSTR out, int n, UINT nFlags) const {
    HMENU__::Item* it = findItem(m_hMenu, id, nFlags);
    if (!it) return 0;
    // Without a buffer the full length is returned. Otherwise one place is kept for the
    // terminator: "Open" with n = 3 copies "Op" and returns 2.
    if (!out || n <= 0) return it->text.GetLength();
    const int len = std::min(it->text.GetLength(), n - 1);
    std::memcpy(out, it->text.GetString(), (size_t)len);
    out[len] = 0;
    return len;
}

int CMenu::GetMenuString(UINT id, CString& r, UINT nFlags) const {
    HMENU__::Item* it = findItem(m_hMenu, id, nFlags);
    // The string is emptied when no item matches.
    r = it ? it->text : CString();
    return r.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    if (!live(m_hMenu) || nPos < 0 || nPos >= (int)m_hMenu->items.size()) return nullptr;
    return FromHandle(m_hMenu->items[(size_t)nPos].sub);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
    if (!live(m_hMenu)) return FALSE;
    const HWND owner = pWnd ? pWnd->m_hWnd : nullptr;
    // Sent, not posted, so the owner's handlers have set the item states before the hook or
    // fillQMenu reads them.
    if (owner) ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
    UINT cmd = 0;
    // Qt is used when there is no hook or the hook declines; a hook that answers leaves its choice
    // in cmd.
    if (UiHooks* h = hooks(); !h || !h->trackPopupMenu(m_hMenu, cmd)) {
        ensureApplication();
        QMenu q;
        std::unordered_map<QAction*, UINT> ids;
        fillQMenu(&q, m_hMenu, ids);
        QAction* chosen = q.exec(QPoint(x, y));
        // Dismissing the menu gives no action and so command 0.
        cmd = chosen && ids.count(chosen) ? ids[chosen] : 0;
    }
    if (nFlags & TPM_RETURNCMD) return (BOOL)cmd;
    // Posted, so the command is handled after this call has returned.
    if (cmd && owner && !(nFlags & TPM_NONOTIFY)) ::PostMessage(owner, WM_COMMAND, cmd, 0);
    return TRUE;
}

BOOL DestroyMenu(HMENU h) {
    if (!live(h)) return FALSE;
    destroyMenu(h);
    return TRUE;
}
BOOL IsMenu(HMENU h) { return live(h); }
HMENU GetSubMenu(HMENU h, int pos) {
    if (!live(h) || pos < 0 || pos >= (int)h->items.size()) return nullptr;
    return h->items[(size_t)pos].sub;
}
int GetMenuItemCount(HMENU h) { return live(h) ? (int)h->items.size() : -1; }
UINT GetMenuItemID(HMENU h, int pos) {
    CMenu* m = CMenu::FromHandle(h);
    return m ? m->GetMenuItemID(pos) : 0;
}
// The caller owns the returned menu and frees it with DestroyMenu or attaches it to a CMenu.
HMENU LoadMenu(HINSTANCE, LPCTSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto* t = findMenu((UINT)(ULONG_PTR)name);
    return t ? build(*t, false) : nullptr;
}

namespace mfc::ui {
// A frame's menu is kept with its window; the program's frames show ribbons instead of a
// menu bar, so no bar is drawn.
void applyMenuBar(HWND) {}
}  // namespace mfc::ui
