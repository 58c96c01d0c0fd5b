// The frame's looks (see looks.h).
#include "platform/xtp/looks.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <initializer_list>

namespace xtp {
namespace {

// Turns one of nine colour schemes into a Qt style, a palette and two style sheets, and puts them
// on the running program. Each scheme is a flat list of hex values that make spreads over named
// colours; table keeps the finished schemes and lookColors picks one by its enum value. applyLook
// stores the choice first, then sets style, palette and the application's sheet in that order, and
// last hands the ribbon sheet to the widgets marked for it. Painting code reads the stored choice
// back through currentLookColors, so it has to be set before a repaint.
constexpr int kColours = 37;

// The colours in the order LookColors declares them, as 0xRRGGBB.
LookColors make(const char* name, const char* style, bool standardPalette, std::initializer_list<unsigned> rgb) {
    // Value initialisation leaves the colours invalid, so a list with too few values ends in
    // invalid colours, not in random ones.
    LookColors c{};
    // Only the pointers are kept, so both texts must live as long as the table; string literals
    // do.
    c.name = name;
    c.style = style;
    c.standardPalette = standardPalette;
    // Position is the only link between a value and its colour: the 8th value goes to body, the
    // 37th to grip. A new colour therefore needs the same place here and in every list of table,
    // and kColours must grow with it. With fewer entries than kColours the rest of this array
    // would be null pointers, which the loop below would write through.
    QColor* fields[kColours] = {
        &c.window, &c.windowText, &c.base, &c.text, &c.button, &c.highlight, &c.highlightedText,
        &c.body, &c.tabRow, &c.tabText, &c.tabHover, &c.tabBorder, &c.pageTop, &c.pageBottom, &c.line,
        &c.separator, &c.caption, &c.buttonText, &c.disabledText,
        &c.appTop, &c.appBottom, &c.appBorder, &c.appHover, &c.appText,
        &c.hoverTop, &c.hoverBottom, &c.hoverBorder, &c.pressedTop, &c.pressedBottom, &c.pressedBorder,
        &c.barTop, &c.barBottom, &c.barLine, &c.paneShadow, &c.paneLight, &c.barText, &c.grip,
    };
    int i = 0;
    // Values beyond the last field are dropped. The lists leave out the alpha byte, which is added
    // here: 0x308cc6 becomes 0xFF308CC6, fully opaque.
    for (unsigned v : rgb)
        if (i < kColours) *fields[i++] = QColor::fromRgb(static_cast<QRgb>(v | 0xFF000000u));
    return c;
}

// The buttons of the modern look light up alike in all its colours.
#define MODERN_BUTTONS 0xfffbe0, 0xffd86b, 0xdbce99, 0xffbd69, 0xff9d3c, 0xc28a30

// The rows stand in the order of the Look enum, because lookColors uses the enum's value as the
// index. A look added or moved in one place must be added or moved in the other, together with
// kLookCount; a row too few would still compile and leave an entry with null names.
const std::array<LookColors, kLookCount>& table() {
    // Built on the first call and kept until the program ends, so references handed out by
    // lookColors stay valid.
    static const std::array<LookColors, kLookCount> looks = {
        make("&Light", "Fusion", true,
             {0xefefef, 0x000000, 0xffffff, 0x000000, 0xefefef, 0x308cc6, 0xffffff,
              0xf3f5f8, 0xdfe4ea, 0x1e395b, 0xeef1f5, 0xc9d0d9, 0xfdfdfe, 0xe9edf2, 0xb9c1cc, 0xc5ccd6, 0x4c5665,
              0x1b2633, 0x9aa3ae,
              0x3b6fb6, 0x22508f, 0x1d4479, 0x4a80c8, 0xffffff,
              0xfff8d9, 0xffe699, 0xe8c25a, 0xfbd97a, 0xf8c44a, 0xc9a13a,
              0xeef1f5, 0xdee3ea, 0xb9c1cc, 0xbec5cf, 0xfafbfc, 0x1e2837, 0x96a0af}),
        make("&Classic", "Windows", false,
             {0xd4d0c8, 0x000000, 0xffffff, 0x000000, 0xd4d0c8, 0x0a246a, 0xffffff,
              0xd4d0c8, 0xd4d0c8, 0x000000, 0xe0ddd7, 0x808080, 0xdedbd5, 0xd4d0c8, 0x808080, 0x808080, 0x000000,
              0x000000, 0x808080,
              0x0a246a, 0x0a246a, 0x000000, 0x1c3e8f, 0xffffff,
              0xe6e3de, 0xe6e3de, 0x808080, 0xc0bcb3, 0xc0bcb3, 0x404040,
              0xd4d0c8, 0xd4d0c8, 0xffffff, 0x808080, 0xffffff, 0x000000, 0x808080}),
        make("&Warm", "Fusion", false,
             {0xece9d8, 0x000000, 0xffffff, 0x000000, 0xece9d8, 0x316ac5, 0xffffff,
              0xece9d8, 0xe3dfcb, 0x000000, 0xf5f3ea, 0xaca899, 0xfcfcf9, 0xebe8d6, 0xaca899, 0xc5c2b2, 0x4d4a3c,
              0x000000, 0xaca899,
              0x4fae3f, 0x2d8a22, 0x236d1a, 0x5fc04e, 0xffffff,
              0xe3ecfa, 0xc1d2ee, 0x316ac5, 0xc1d2ee, 0x98b5e2, 0x2a5aa8,
              0xf2f0e6, 0xe3dfcb, 0xaca899, 0xaca899, 0xffffff, 0x000000, 0xaca899}),
        make("&Pale Blue", "Fusion", false,
             {0xe3efff, 0x10245a, 0xffffff, 0x000000, 0xd5e5fb, 0x3169c6, 0xffffff,
              0xe3efff, 0xc4daf9, 0x10245a, 0xe3efff, 0x7f9db9, 0xf4f9ff, 0xc4daf9, 0x6a8ccb, 0x8fb0e0, 0x15428b,
              0x10245a, 0x8ba3c7,
              0x4a7fd4, 0x1e4fa3, 0x133a7c, 0x5b90e4, 0xffffff,
              0xfff4cc, 0xffd58c, 0x000080, 0xfeb456, 0xfe8e4b, 0x000080,
              0xd6e6fb, 0xa8c6f0, 0x6a8ccb, 0x7f9db9, 0xeef5ff, 0x10245a, 0x6a8ccb}),
        make("&Dark", "Fusion", false,
             {0x2d2d30, 0xe8e8e8, 0x1e1e1e, 0xe8e8e8, 0x3e3e42, 0x3d7bd9, 0xffffff,
              0x252526, 0x1e1e1e, 0xd0d0d0, 0x3e3e42, 0x3f3f46, 0x38383c, 0x2d2d30, 0x4a4a50, 0x55555c, 0xa8a8b0,
              0xf0f0f0, 0x6e6e74,
              0x3d7bd9, 0x2a5ea8, 0x1f4a86, 0x4d8be9, 0xffffff,
              0x4a4a50, 0x3e3e42, 0x6a6a72, 0x2a5ea8, 0x1f4a86, 0x3d7bd9,
              0x007acc, 0x0066ac, 0x1e1e1e, 0x005a99, 0x1a8ad4, 0xffffff, 0x8cc6ee}),
        make("Modern &Blue", "Fusion", false,
             {0xdfe9f5, 0x15428b, 0xffffff, 0x000000, 0xd5e4f7, 0x2f6fc0, 0xffffff,
              0xbfdbff, 0xbfdbff, 0x15428b, 0xdbe9fc, 0x8db2e3, 0xf3f8ff, 0xc7e0ff, 0x8db2e3, 0x9ebfe6, 0x3e6aaa,
              0x15428b, 0x8da5c8,
              0x5d9ee6, 0x1d5aa7, 0x154888, 0x6eaef6, 0xffffff,
              MODERN_BUTTONS,
              0xd7e6f9, 0xa9c8ef, 0x8db2e3, 0x86a8d6, 0xeef5ff, 0x15428b, 0x6d93c8}),
        make("Modern B&lack", "Fusion", false,
             {0xd9d9d9, 0x000000, 0xffffff, 0x000000, 0xcfcfcf, 0x4a6fa5, 0xffffff,
              0x535353, 0x474747, 0xffffff, 0x5e5e5e, 0x2f2f2f, 0xf0f0f0, 0xc9c9c9, 0x8c8c8c, 0xa8a8a8, 0x464646,
              0x000000, 0x8c8c8c,
              0x5c5c5c, 0x1c1c1c, 0x000000, 0x707070, 0xffffff,
              MODERN_BUTTONS,
              0x5a5a5a, 0x333333, 0x1e1e1e, 0x262626, 0x6e6e6e, 0xffffff, 0xa0a0a0}),
        make("Modern &Silver", "Fusion", false,
             {0xeceef2, 0x3c4350, 0xffffff, 0x000000, 0xe1e4ea, 0x6b7d99, 0xffffff,
              0xd0d4dd, 0xd0d4dd, 0x4c535c, 0xe6e9ef, 0xa4abb8, 0xfbfbfc, 0xdfe2e8, 0xa4abb8, 0xb9bfca, 0x5c6370,
              0x3c4350, 0xa0a6b0,
              0x9aa3b2, 0x5e6878, 0x4a5362, 0xaab3c2, 0xffffff,
              MODERN_BUTTONS,
              0xe4e7ec, 0xc4c9d2, 0xa4abb8, 0xa4abb8, 0xf5f6f8, 0x3c4350, 0x8a919d}),
        make("Modern &Aqua", "Fusion", false,
             {0xe2f2f6, 0x0e5466, 0xffffff, 0x000000, 0xd2ebf1, 0x1c8aa6, 0xffffff,
              0xb9dde6, 0xb9dde6, 0x0e5466, 0xd6edf3, 0x7fb8c8, 0xf3fbfd, 0xc4e6ee, 0x7fb8c8, 0x98c9d6, 0x2a6b7c,
              0x0e5466, 0x87b0bb,
              0x3fb3cf, 0x157a94, 0x0f6278, 0x4fc3df, 0xffffff,
              MODERN_BUTTONS,
              0xcdebf2, 0x98d0dd, 0x7fb8c8, 0x7fb8c8, 0xeef9fb, 0x0e5466, 0x5f9fb0}),
    };
    return looks;
}

#undef MODERN_BUTTONS

// Written by applyLook alone. It starts as Light, so the colours can be asked for before a look is
// chosen.
Look g_current = Look::Light;

// Builds the palette for the whole program. Light takes the style's own palette, so its first
// seven colours do not reach the palette; the other looks set the roles one by one from their
// colours.
QPalette paletteOf(const LookColors& c, const QStyle* style) {
    if (c.standardPalette && style) return style->standardPalette();
    // This constructor derives the remaining roles, such as the shades of a bevel, from the button
    // and window colours; the calls below then fix the roles that must match exactly.
    QPalette p(c.button, c.window);
    p.setColor(QPalette::WindowText, c.windowText);
    p.setColor(QPalette::Base, c.base);
    // Alternate rows of a list take the window colour, which sets them off from the base colour.
    p.setColor(QPalette::AlternateBase, c.window);
    p.setColor(QPalette::Text, c.text);
    // Ordinary buttons use the window's text colour; buttonText belongs to the ribbon's buttons
    // and the selected tabs. In Dark these are 0xe8e8e8 and 0xf0f0f0.
    p.setColor(QPalette::ButtonText, c.windowText);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::ToolTipBase, c.base);
    p.setColor(QPalette::ToolTipText, c.text);
    // This has to follow the calls above: setColor without a group writes the disabled group too
    // and would undo the grey.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    return p;
}

// Fills "@name" in a sheet with the colour of that name.
QString fill(QString sheet, const LookColors& c) {
    // The pointers lead into the caller's colours and are used only during this call. A
    // placeholder used in a sheet needs an entry here, otherwise its "@name" stays in the text and
    // Qt cannot read that rule.
    const std::pair<const char*, const QColor*> names[] = {
        {"@body", &c.body}, {"@tabRow", &c.tabRow}, {"@tabText", &c.tabText}, {"@tabHover", &c.tabHover},
        {"@tabBorder", &c.tabBorder}, {"@pageTop", &c.pageTop}, {"@pageBottom", &c.pageBottom}, {"@line", &c.line},
        {"@separator", &c.separator}, {"@caption", &c.caption}, {"@buttonText", &c.buttonText},
        {"@disabledText", &c.disabledText}, {"@appTop", &c.appTop}, {"@appBottom", &c.appBottom},
        {"@appBorder", &c.appBorder}, {"@appHover", &c.appHover}, {"@appText", &c.appText},
        {"@hoverTop", &c.hoverTop}, {"@hoverBottom", &c.hoverBottom}, {"@hoverBorder", &c.hoverBorder},
        {"@pressedTop", &c.pressedTop}, {"@pressedBottom", &c.pressedBottom}, {"@pressedBorder", &c.pressedBorder},
    };
    // No name is the start of another, so each is replaced whole.
    for (const auto& [name, colour] : names) sheet.replace(QLatin1String(name), colour->name());
    // A selected tab stands out of its row in the page's colour: its caption keeps the row's
    // colour unless that would not show on the page.
    const bool shows = std::abs(c.tabText.lightness() - c.pageTop.lightness()) > 100;
    // Lightness runs from 0 to 255. In Modern Black the tab text is 255 and the page top 240, a
    // difference of 15, so the caption takes the black buttonText. In Modern Blue they are 80 and
    // 249, a difference of 169, so the tab text stays.
    sheet.replace(QLatin1String("@selectedTabText"), (shows ? c.tabText : c.buttonText).name());
    return sheet;
}

}  // namespace

// A value outside the enum, for instance one cast from a stored number, gives the colours of Light
// instead of reading past the table.
const LookColors& lookColors(Look look) {
    const int i = static_cast<int>(look);
    return table()[static_cast<size_t>(i >= 0 && i < kLookCount ? i : 0)];
}

Look currentLook() { return g_current; }

const LookColors& currentLookColors() { return lookColors(g_current); }

// The "#" selectors match widgets by object name, so the ribbon's parts must carry exactly these
// names. The order of the rules counts as well: of two equally specific rules the later wins, so a
// pressed button under the mouse shows the pressed colours, and a selected tab keeps its look
// while hovered. The #ribbonApp rules outrank the general button rules because an object name is
// more specific than a class.
QString ribbonStyleSheet(const LookColors& c) {
    static const char* const kSheet = R"(
#ribbonBody { background: @body; }
#ribbonTabs, #ribbonTopRow { background: @tabRow; }
#ribbonQuickAccess { background: @tabRow; border-bottom: 1px solid @tabBorder; }
#ribbonPage { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @pageTop, stop:1 @pageBottom);
              border-top: 1px solid @line; border-bottom: 1px solid @line; }
#ribbonSeparator { background: @separator; margin: 4px 0; }
#ribbonGroupCaption { color: @caption; }
QTabBar::tab { background: transparent; color: @tabText; padding: 3px 14px 4px 14px; margin-top: 2px;
               border: 1px solid transparent; border-bottom: none; }
QTabBar::tab:hover { background: @tabHover; border-color: @tabBorder; }
QTabBar::tab:selected { background: @pageTop; color: @selectedTabText; border-color: @line; }
#ribbonApp { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @appTop, stop:1 @appBottom);
             color: @appText; font-weight: bold; border: 1px solid @appBorder; padding: 2px 14px; margin: 2px 6px 0 2px; }
#ribbonApp:hover { background: @appHover; }
#ribbonApp::menu-indicator { image: none; width: 0; }
QToolButton, QPushButton { background: transparent; border: 1px solid transparent; border-radius: 2px;
                           color: @buttonText; padding: 1px 3px; }
QToolButton:hover, QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @hoverTop, stop:1 @hoverBottom);
                                       border-color: @hoverBorder; }
QToolButton:pressed, QPushButton:pressed, QToolButton:checked, QPushButton:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @pressedTop, stop:1 @pressedBottom); border-color: @pressedBorder; }
QToolButton:disabled, QPushButton:disabled, QCheckBox:disabled { color: @disabledText; }
QPushButton { text-align: left; }
QCheckBox { color: @buttonText; padding: 1px 3px; }
)";
    return fill(QString::fromLatin1(kSheet), c);
}

// This sheet goes on the application, while the ribbon's tabs follow the sheet set on their own
// widget, which Qt prefers to the application's. The selected tab is marked by a 2 pixel line in
// the application button's upper colour.
QString tabBarStyleSheet(const LookColors& c) {
    static const char* const kSheet = R"(
QTabBar::tab { background: @tabRow; color: @tabText; border: 1px solid @tabBorder; border-bottom: none;
               padding: 4px 12px; margin-right: 1px; }
QTabBar::tab:hover { background: @tabHover; }
QTabBar::tab:selected { background: @pageTop; color: @buttonText; border-top: 2px solid @appTop; }
)";
    return fill(QString::fromLatin1(kSheet), c);
}

// Can be called again at any time to change the look; a value out of range becomes Light.
void applyLook(Look look) {
    if (static_cast<int>(look) < 0 || static_cast<int>(look) >= kLookCount) look = Look::Light;
    // Stored before the check for an application, so a look chosen early is still what currentLook
    // reports, and before the repaints, which read it.
    g_current = look;
    // The cast gives null both when no application exists and when it is a plain QCoreApplication,
    // which has no style or widgets.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    const LookColors& c = lookColors(look);
    // The style is replaced only when its name differs. The factory returns null for a style it
    // does not know, and then the present one stays. setStyle takes ownership of the new object.
    if (QApplication::style()->name().compare(QLatin1String(c.style), Qt::CaseInsensitive) != 0)
        if (QStyle* style = QStyleFactory::create(QLatin1String(c.style))) QApplication::setStyle(style);
    // Comes after the style, since Light asks the style now in use for its standard palette.
    QApplication::setPalette(paletteOf(c, QApplication::style()));
    app->setStyleSheet(tabBarStyleSheet(c));
    const QString ribbon = ribbonStyleSheet(c);
    // A widget that never set the marker property yields an invalid variant, which reads as false,
    // so it is only repainted. That repaint is what brings new colours to parts painted by hand.
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->property(kRibbonLookProperty).toBool()) w->setStyleSheet(ribbon);
        w->update();
    }
}

}  // namespace xtp
