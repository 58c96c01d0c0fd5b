// The customise sheet: its two pages and their templates.
#include "platform/xtp/customize.h"

#include "platform/mfc/ui/menu.h"

#include <algorithm>

namespace {

// Edits the ribbon's quick-access bar and tool-tip options through property pages whose changes
// are held back until OK. The commands page copies the bar's command ids when it is built, and its
// buttons change that copy alone; OnOK then empties the bar and fills it again from the copy.
// Callers add categories before the dialog opens, because OnInitDialog copies their names into the
// list box once. List rows, category indexes and positions in the vectors are the same numbers, so
// a selected row can be used directly as an index. Each fill method returns early while its list
// box has no window, which lets the page's methods run without a dialog.
enum : int {
    kCategories = 9201, kCommands = 9202, kQuickAccess = 9203,
    kAdd = 9205, kRemove = 9206, kUp = 9207, kDown = 9208,
    kBelow = 9211, kScreenTips = 9212, kShortcutTips = 9213,
};

const mfc::StringTableRegistrar kStrings{
    {XTP_IDS_NEWMENU, "New Menu"},
    {XTP_IDS_ALLCOMMANDS, "All Commands"},
    {XTP_IDS_BUILTINMENUS, "Built-in Menus"},
};

// None of the three list boxes asks for LBS_SORT. The handlers pass GetCurSel straight on as an
// index into m_categories, commands or m_quickAccess, so a sorted list would make the buttons act
// on the wrong entry.
const mfc::ui::DialogTemplateRegistrar kCommandsTemplate(
    mfc::ui::DialogBuilder(XTP_IDD_PAGE_COMMANDS, "Commands", 0, 0, 392, 160)
        .LText("Cat&egories:", -1, 7, 7, 90, 8)
        .ListBox(kCategories, 7, 18, 90, 135, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
        .LText("Comman&ds:", -1, 103, 7, 110, 8)
        .ListBox(kCommands, 103, 18, 110, 135, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
        .PushButton("&Add >>", kAdd, 219, 40, 50, 14)
        .PushButton("<< &Remove", kRemove, 219, 58, 50, 14)
        .PushButton("Move &Up", kUp, 219, 84, 50, 14)
        .PushButton("Move Do&wn", kDown, 219, 102, 50, 14)
        .LText("&Quick Access Toolbar:", -1, 275, 7, 110, 8)
        .ListBox(kQuickAccess, 275, 18, 110, 135, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP));

const mfc::ui::DialogTemplateRegistrar kOptionsTemplate(
    mfc::ui::DialogBuilder(XTP_IDD_PAGE_OPTIONS, "Options", 0, 0, 392, 160)
        .AutoCheckBox("Show Quick Access Toolbar &below the Ribbon", kBelow, 7, 10, 250, 10)
        .AutoCheckBox("Show &ScreenTips on toolbars", kScreenTips, 7, 26, 250, 10)
        .AutoCheckBox("Show shortcut &keys in ScreenTips", kShortcutTips, 7, 42, 250, 10));

// A null and an empty name both fall back to the string with the given id, so callers can leave
// the name out and still get a titled category.
CString nameOr(LPCTSTR name, UINT id) {
    if (name && *name) return name;
    CString s;
    s.LoadString(id);
    return s;
}

// The items of a menu as commands, sub-menus' items too when asked.
void collect(CMenu* menu, bool deep, std::vector<CXTPCustomizeCommandsPage::Command>& out) {
    if (!menu) return;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        // GetMenuItemID gives -1 for an entry that opens a sub-menu and 0 for a separator. The
        // first is descended into or skipped, depending on deep, and the second is dropped, so out
        // receives real commands in menu order, with sub-menu items in the place of their parent.
        const UINT id = menu->GetMenuItemID(i);
        if (id == static_cast<UINT>(-1)) {
            if (deep) collect(menu->GetSubMenu(i), true, out);
            continue;
        }
        if (id == 0) continue;
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        out.push_back({static_cast<int>(id), xtp::stripAccelerator(text)});
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CXTPCustomizeCommandsPage, CXTPPropertyPage)
IMPLEMENT_DYNAMIC(CXTPCustomizeOptionsPage, CXTPPropertyPage)
IMPLEMENT_DYNAMIC(CXTPCustomizeSheet, CXTPPropertySheet)

BEGIN_MESSAGE_MAP(CXTPCustomizeCommandsPage, CXTPPropertyPage)
    ON_LBN_SELCHANGE(kCategories, OnCategoryChanged)
    ON_LBN_DBLCLK(kCommands, OnAdd)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kRemove, OnRemove)
    ON_BN_CLICKED(kUp, OnUp)
    ON_BN_CLICKED(kDown, OnDown)
END_MESSAGE_MAP()

CXTPCustomizeCommandsPage::CXTPCustomizeCommandsPage(CXTPCustomizeSheet* pSheet)
    : CXTPPropertyPage(XTP_IDD_PAGE_COMMANDS), m_pCustomize(pSheet) {
    // Takes a snapshot of the ids on the bar. Changes made to the bar elsewhere while the page
    // exists are not seen here and are overwritten by OnOK. Without a sheet or a ribbon the list
    // starts empty.
    if (CXTPRibbonBar* ribbon = pSheet ? pSheet->GetRibbonBar() : nullptr) {
        CXTPControls* qa = ribbon->GetQuickAccessControls();
        for (int i = 0; i < qa->GetCount(); ++i) m_quickAccess.push_back(qa->GetAt(i)->GetID());
    }
}

CXTPCustomizeCommandsPage::~CXTPCustomizeCommandsPage() = default;

// FALSE means the menu resource could not be loaded; a menu without popups still gives TRUE and
// adds nothing. Top-level entries that are plain commands are passed over, since a category needs
// a popup to supply its items.
BOOL CXTPCustomizeCommandsPage::AddCategories(UINT nIDResource, BOOL bListSubItems) {
    CMenu menu;
    if (!menu.LoadMenu(nIDResource)) return FALSE;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CMenu* popup = menu.GetSubMenu(i);
        if (!popup) continue;
        CString name;
        // The text is asked for by position because an entry that opens a popup has no command id
        // to look it up by.
        menu.GetMenuString(static_cast<UINT>(i), name, MF_BYPOSITION);
        std::vector<Command> commands;
        collect(popup, bListSubItems != FALSE, commands);
        AddCategory(xtp::stripAccelerator(name), commands);
    }
    menu.DestroyMenu();
    return TRUE;
}

void CXTPCustomizeCommandsPage::AddCategory(LPCTSTR lpszName, const std::vector<Command>& commands) {
    m_categories.push_back({lpszName ? lpszName : "", commands});
}

// Looks for a caption in three places: the first category entry with this id and a non-empty
// caption, then the command's string, then a made-up text, so that id 57 with no text anywhere
// becomes "Command 57". The result is never empty, so each quick-access row has something to show.
CString CXTPCustomizeCommandsPage::captionOf(int id) const {
    for (const Category& c : m_categories) {
        for (const Command& cmd : c.commands) {
            if (cmd.id == id && !cmd.caption.IsEmpty()) return cmd.caption;
        }
    }
    CString caption = xtp::stripAccelerator(xtp::commandStringPart(id, true));
    if (caption.IsEmpty()) caption.Format("Command %d", id);
    return caption;
}

// Call this after the other categories are in, since it gathers from those present at that moment.
// The first source to name an id wins: categories come before bars, and later captions for the
// same id are ignored. Ids of 0 or less, such as the entries of InsertBuiltInMenus, are left out.
void CXTPCustomizeCommandsPage::InsertAllCommandsCategory(LPCTSTR lpszName) {
    std::vector<Command> all;
    auto add = [&](int id, const CString& caption) {
        if (id <= 0) return;
        for (const Command& c : all) {
            if (c.id == id) return;
        }
        all.push_back({id, caption.IsEmpty() ? captionOf(id) : caption});
    };
    for (const Category& c : m_categories) {
        for (const Command& cmd : c.commands) add(cmd.id, cmd.caption);
    }
    if (CXTPCommandBars* bars = m_pCustomize ? m_pCustomize->GetCommandBars() : nullptr) {
        // A std::function rather than auto, because the lambda has to call itself for nested
        // popups. A popup whose own id is refused by add is still opened and its controls visited.
        std::function<void(CXTPControl*)> visit = [&](CXTPControl* control) {
            add(control->GetID(), xtp::stripAccelerator(control->GetCaption()));
            if (auto* popup = dynamic_cast<CXTPControlPopup*>(control); popup && popup->GetCommandBar()) {
                CXTPControls* inner = popup->GetCommandBar()->GetControls();
                for (int i = 0; i < inner->GetCount(); ++i) visit(inner->GetAt(i));
            }
        };
        for (int b = 0; b < bars->GetCount(); ++b) {
            std::vector<CXTPControl*> controls;
            bars->GetAt(b)->GetAllControls(controls);
            for (CXTPControl* c : controls) visit(c);
        }
    }
    // Case is ignored, so "open" and "Open" count as equal; the stable sort then keeps them in the
    // order they were gathered.
    std::stable_sort(all.begin(), all.end(),
                     [](const Command& a, const Command& b) { return a.caption.CompareNoCase(b.caption) < 0; });
    AddCategory(nameOr(lpszName, XTP_IDS_ALLCOMMANDS), all);
}

// The entries get id 0, which AddToQuickAccess refuses, so they can be listed but not placed on
// the bar. If the menu cannot be loaded, the category is still added, with no entries.
void CXTPCustomizeCommandsPage::InsertBuiltInMenus(UINT nIDResource, LPCTSTR lpszName) {
    std::vector<Command> menus;
    CMenu menu;
    if (menu.LoadMenu(nIDResource)) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            if (!menu.GetSubMenu(i)) continue;
            CString name;
            menu.GetMenuString(static_cast<UINT>(i), name, MF_BYPOSITION);
            menus.push_back({0, xtp::stripAccelerator(name)});
        }
        menu.DestroyMenu();
    }
    AddCategory(nameOr(lpszName, XTP_IDS_BUILTINMENUS), menus);
}

void CXTPCustomizeCommandsPage::InsertNewMenuCategory(LPCTSTR lpszName) {
    const CString name = nameOr(lpszName, XTP_IDS_NEWMENU);
    AddCategory(name, {{0, name}});
}

// Rejects the -1 that GetCurSel returns when no row is selected. Before the dialog exists it just
// records the index, and OnInitDialog selects that row later.
BOOL CXTPCustomizeCommandsPage::SelectCategory(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_categories.size())) return FALSE;
    m_category = nIndex;
    fillCommands();
    return TRUE;
}

BOOL CXTPCustomizeCommandsPage::AddToQuickAccess(int nCommandIndex) {
    if (m_category < 0 || m_category >= static_cast<int>(m_categories.size())) return FALSE;
    const auto& commands = m_categories[static_cast<size_t>(m_category)].commands;
    if (nCommandIndex < 0 || nCommandIndex >= static_cast<int>(commands.size())) return FALSE;
    const int id = commands[static_cast<size_t>(nCommandIndex)].id;
    // Menus of their own cannot stand on the quick-access bar; a command stands there once.
    if (id <= 0 || std::find(m_quickAccess.begin(), m_quickAccess.end(), id) != m_quickAccess.end()) return FALSE;
    m_quickAccess.push_back(id);
    // The new command goes to the end, so its row is the size less one: adding to a bar of three
    // selects row 3.
    fillQuickAccess(static_cast<int>(m_quickAccess.size()) - 1);
    return TRUE;
}

BOOL CXTPCustomizeCommandsPage::RemoveFromQuickAccess(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_quickAccess.size())) return FALSE;
    m_quickAccess.erase(m_quickAccess.begin() + nIndex);
    // Keeps the selection where it was, so that Remove can be pressed repeatedly. Removing row 3
    // of four selects row 2, the new last one; removing the only row gives -1, which selects
    // nothing.
    fillQuickAccess(std::min(nIndex, static_cast<int>(m_quickAccess.size()) - 1));
    return TRUE;
}

// Both positions are checked, which stops a move past either end: row 0 with -1 gives -1 and is
// refused. With no selection, -1 plus 1 gives a valid target of 0, so nIndex needs its own test.
// The two entries are swapped, and the selection follows the moved one.
BOOL CXTPCustomizeCommandsPage::MoveQuickAccess(int nIndex, int nDelta) {
    const int to = nIndex + nDelta;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_quickAccess.size()) || to < 0 ||
        to >= static_cast<int>(m_quickAccess.size()))
        return FALSE;
    std::swap(m_quickAccess[static_cast<size_t>(nIndex)], m_quickAccess[static_cast<size_t>(to)]);
    fillQuickAccess(to);
    return TRUE;
}

BOOL CXTPCustomizeCommandsPage::OnInitDialog() {
    CXTPPropertyPage::OnInitDialog();
    // The list boxes must be attached before the fill calls below, which do nothing while the
    // handles are null.
    m_categoryList.SubclassDlgItem(kCategories, this);
    m_commandList.SubclassDlgItem(kCommands, this);
    m_quickList.SubclassDlgItem(kQuickAccess, this);
    for (const Category& c : m_categories) m_categoryList.AddString(c.name);
    if (!m_categories.empty()) m_categoryList.SetCurSel(m_category);
    // Setting the selection from code sends no LBN_SELCHANGE in Win32, so the command list has to
    // be filled explicitly.
    fillCommands();
    fillQuickAccess(0);
    return TRUE;
}

void CXTPCustomizeCommandsPage::fillCommands() {
    if (!m_commandList.GetSafeHwnd()) return;
    m_commandList.ResetContent();
    if (m_category < 0 || m_category >= static_cast<int>(m_categories.size())) return;
    for (const Command& c : m_categories[static_cast<size_t>(m_category)].commands) m_commandList.AddString(c.caption);
    if (m_commandList.GetCount() > 0) m_commandList.SetCurSel(0);
}

// Rebuilds the whole list and then selects the given row. A value out of range, such as -1 for an
// empty bar, leaves no selection.
void CXTPCustomizeCommandsPage::fillQuickAccess(int select) {
    if (!m_quickList.GetSafeHwnd()) return;
    m_quickList.ResetContent();
    for (int id : m_quickAccess) m_quickList.AddString(captionOf(id));
    if (select >= 0 && select < m_quickList.GetCount()) m_quickList.SetCurSel(select);
}

void CXTPCustomizeCommandsPage::OnCategoryChanged() { SelectCategory(m_categoryList.GetCurSel()); }
void CXTPCustomizeCommandsPage::OnAdd() { AddToQuickAccess(m_commandList.GetCurSel()); }
void CXTPCustomizeCommandsPage::OnRemove() { RemoveFromQuickAccess(m_quickList.GetCurSel()); }
void CXTPCustomizeCommandsPage::OnUp() { MoveQuickAccess(m_quickList.GetCurSel(), -1); }
void CXTPCustomizeCommandsPage::OnDown() { MoveQuickAccess(m_quickList.GetCurSel(), 1); }

// Needs no window, since the ids live in m_quickAccess and not in the list box. The page can
// therefore be applied even if it was never opened.
void CXTPCustomizeCommandsPage::OnOK() {
    CXTPRibbonBar* ribbon = m_pCustomize ? m_pCustomize->GetRibbonBar() : nullptr;
    if (!ribbon) return;
    CXTPControls* qa = ribbon->GetQuickAccessControls();
    // Ids and flags are read out before RemoveAll, as the old controls cannot be asked afterwards.
    // A command that stays on the bar gets its former flags back, while a newly added one keeps
    // those that Add gave it.
    std::vector<std::pair<int, DWORD>> old;
    for (int i = 0; i < qa->GetCount(); ++i) old.emplace_back(qa->GetAt(i)->GetID(), qa->GetAt(i)->GetFlags());
    qa->RemoveAll();
    for (int id : m_quickAccess) {
        CXTPControl* c = qa->Add(xtpControlButton, id);
        for (const auto& [oid, flags] : old) {
            if (oid == id) c->SetFlags(flags);
        }
    }
}

CXTPCustomizeOptionsPage::CXTPCustomizeOptionsPage(CXTPCustomizeSheet* pSheet)
    : CXTPPropertyPage(XTP_IDD_PAGE_OPTIONS), m_pCustomize(pSheet) {}

BOOL CXTPCustomizeOptionsPage::OnInitDialog() {
    CXTPPropertyPage::OnInitDialog();
    CXTPCommandBars* bars = m_pCustomize ? m_pCustomize->GetCommandBars() : nullptr;
    CXTPRibbonBar* ribbon = m_pCustomize ? m_pCustomize->GetRibbonBar() : nullptr;
    CheckDlgButton(kBelow, ribbon && ribbon->IsQuickAccessBelowRibbon() ? BST_CHECKED : BST_UNCHECKED);
    // With no ribbon there is no quick-access bar to place, so the box is greyed and shows
    // unchecked.
    if (!ribbon) GetDlgItem(kBelow)->EnableWindow(FALSE);
    if (bars) {
        CheckDlgButton(kScreenTips, bars->GetCommandBarsOptions()->bToolBarScreenTips ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(kShortcutTips, bars->GetCommandBarsOptions()->bToolBarAccelTips ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

// Unlike the commands page, this one keeps its values in the check boxes themselves. A page that
// was never opened has no window and must leave the options as they are. The layout call comes
// last so that it works from the new option values.
void CXTPCustomizeOptionsPage::OnOK() {
    if (!GetSafeHwnd() || !m_pCustomize) return;
    if (CXTPRibbonBar* ribbon = m_pCustomize->GetRibbonBar())
        ribbon->ShowQuickAccessBelowRibbon(IsDlgButtonChecked(kBelow) == BST_CHECKED);
    if (CXTPCommandBars* bars = m_pCustomize->GetCommandBars()) {
        bars->GetCommandBarsOptions()->bToolBarScreenTips = IsDlgButtonChecked(kScreenTips) == BST_CHECKED;
        bars->GetCommandBarsOptions()->bToolBarAccelTips = IsDlgButtonChecked(kShortcutTips) == BST_CHECKED;
    }
    // The tips are set when the ribbon's controls are made.
    if (CXTPRibbonBar* ribbon = m_pCustomize->GetRibbonBar()) ribbon->layoutChanged();
}

// m_commands calls GetRibbonBar on this half-built sheet from its own constructor. That works
// because m_pCommandBars is declared before m_commands and so is already set; swapping the two
// members would make it read an uninitialised pointer. Apply is switched off because changes are
// taken over on OK, and the options page is not added here.
CXTPCustomizeSheet::CXTPCustomizeSheet(CXTPCommandBars* pCommandBars, UINT iSelectPage)
    : CXTPPropertySheet(_T("Customize"), pCommandBars ? pCommandBars->GetSite() : nullptr, iSelectPage),
      m_pCommandBars(pCommandBars),
      m_commands(this) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_commands);
}

CXTPCustomizeSheet::~CXTPCustomizeSheet() = default;

CXTPRibbonBar* CXTPCustomizeSheet::GetRibbonBar() const {
    if (!m_pCommandBars) return nullptr;
    for (int i = 0; i < m_pCommandBars->GetCount(); ++i) {
        if (auto* r = dynamic_cast<CXTPRibbonBar*>(m_pCommandBars->GetAt(i))) return r;
    }
    return nullptr;
}
