// The looks a frame can wear: for each, a Qt style and palette for the whole program, a
// sheet for every tab bar, and the colours the toolkit's own painted parts (the ribbon, the
// status bar, tool bars) take. Until a program chooses one, the light look stands, which is
// what the toolkit has always drawn.
#pragma once

#include <QColor>
#include <QString>

namespace xtp {

enum class Look {
    Light,         // the toolkit's own cool grey
    Classic,       // flat grey with a navy selection
    Warm,          // beige with a blue selection
    PaleBlue,      // pale blue bars
    Dark,          // dark grey with light text
    ModernBlue,    // the modern look in its four colours
    ModernBlack,
    ModernSilver,
    ModernAqua,
};
inline constexpr int kLookCount = 9;

struct LookColors {
    const char* name;   // as a menu shows it
    const char* style;  // the Qt style ("Fusion", "Windows")
    bool standardPalette;  // the style's own palette rather than the colours below
    QColor window, windowText, base, text, button, highlight, highlightedText;
    // The ribbon: its ground and tab row, the page's gradient, lines, captions, the
    // application button, and a hovered and a pressed button.
    QColor body, tabRow, tabText, tabHover, tabBorder, pageTop, pageBottom, line, separator, caption, buttonText,
        disabledText;
    QColor appTop, appBottom, appBorder, appHover, appText;
    QColor hoverTop, hoverBottom, hoverBorder, pressedTop, pressedBottom, pressedBorder;
    // The status bar: its gradient, the line towards the view, the panes' edges, the text
    // and the size grip.
    QColor barTop, barBottom, barLine, paneShadow, paneLight, barText, grip;
};

const LookColors& lookColors(Look look);
// The look now worn (Light until applyLook).
Look currentLook();
const LookColors& currentLookColors();

// Puts the look on the whole program: its style and palette, the tab bars' sheet, and each
// ribbon and bar repainted in its colours. Windows made later take it as well.
void applyLook(Look look);

// The ribbon's sheet in the look's colours.
QString ribbonStyleSheet(const LookColors& c);
// The sheet every tab bar of the program takes (the ribbon's tabs have their own).
QString tabBarStyleSheet(const LookColors& c);

// A widget whose own sheet follows the look: applyLook gives it ribbonStyleSheet again.
inline constexpr char kRibbonLookProperty[] = "xtpRibbonLook";

}  // namespace xtp
