// The ribbon's layout as data: its tabs, their groups and each group's controls in order,
// with the control kind and the size of the group's icon strip; the quick-access
// commands; and the menus the application button and the pop-up buttons drop down.
// The main frame builds the ribbon from it.
#pragma once

#include <span>

namespace shell {

enum class ControlKind { Large, Small, Popup, CheckBox };

struct RibbonControl {
    unsigned id;
    ControlKind kind;
};

struct RibbonGroup {
    unsigned id;                               // caption string and icon strip
    std::span<const RibbonControl> controls;
    int iconSize;                              // 16 or 32 pixels
};

struct RibbonTab {
    unsigned id;  // caption string
    std::span<const RibbonGroup> groups;
};

std::span<const RibbonTab> RibbonTabs();
std::span<const unsigned> QuickAccessCommands();
// Commands with a 16-pixel icon in toolbar strip 249, in strip order.
std::span<const unsigned> ToolbarIconCommands();

// Tab and group strings ("description\ncaption", or the caption alone).
const char* RibbonString(unsigned id);

struct MenuEntry {
    unsigned id;       // 0 for a separator
    const char* text;  // the menu text
};
struct MenuLayout {
    unsigned id;
    const char* title;
    std::span<const MenuEntry> items;
};
// The drop-down menus of the pop-up buttons, and menu 228's "&File" popup.
std::span<const MenuLayout> RibbonMenus();

}  // namespace shell
