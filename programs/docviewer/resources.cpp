// The document viewer's resources: the command captions, the frame's menu and keys, the
// About box, the program icon and the ribbon's icon strips (drawn with the toolkit's
// pictograms, so the same picture means the same thing as in the main program).
#include "programs/docviewer/docviewer.h"

#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <QImage>
#include <QPainter>

#include <mutex>
#include <utility>
#include <vector>

namespace docviewer {
namespace {

using mfc::ui::MenuItemTemplate;
using xtp::Glyph;

// Fills the toolkit's resource tables, so that captions, menus, keys, the About box and pictures
// can later be looked up by number. RegisterResources is the way in; it passes RegisterAll to
// registerOnce, and that runs one step for each kind of resource. The number is what ties the
// tables together: IDR_MAINFRAME stands for a string, a menu, a key table and an icon at once.
// Pictures are registered as functions that draw them, not as finished images.
void RegisterStrings() {
    static const mfc::StringTableEntry kStrings[] = {
        {IDR_MAINFRAME, "docviewer\n\ndocviewer\n\n\ndocviewer.Document\ndocviewer.Document"},
        {0xE000, "docviewer"},
        {ID_HAND, "Hand"}, {ID_SELECT, "Select"},
        {ID_SINGLE_PAGE, "Single Page"}, {ID_CONTINUOUS, "Continuous"}, {ID_FACING, "Facing"},
        {ID_CONTINUOUS_FACING, "Continuous Facing"}, {ID_FULL_SCREEN, "Full Screen"},
        {ID_ROTATE_LEFT, "Left"}, {ID_ROTATE_RIGHT, "Right"},
        {ID_ACTUAL_SIZE, "Actual Size"}, {32777, "Actual Size"}, {ID_FIT_PAGE, "Fit Page"}, {32779, "Fit Page"},
        {ID_FIT_WIDTH, "Fit Width"}, {32788, "Fit Width"}, {32774, "Zoom"},
        {ID_ZOOM_IN, "Zoom In"}, {ID_ZOOM_OUT, "Zoom Out"}, {32780, "800%"}, {32781, "400%"},
        {ID_ZOOM_200, "200%"}, {ID_ZOOM_150, "150%"}, {ID_ZOOM_100, "100%"}, {ID_ZOOM_75, "75%"}, {32786, "25%"},
        {195, "Sticky Note"}, {197, "Pencil"}, {199, "Stamp"}, {201, "Text Box"},
        {187, "Paste"}, {188, "Cut"}, {189, "Copy"},
        {ID_PRINT_REPORT, "Print "}, {ID_SAVE_COPY, "Save"}, {ID_EMAIL, "Email"},
        {ID_APP_ABOUT, "About"}, {ID_HELP_TOPICS, "Help"},
        {IDR_LOOK_MENU, "Changes the look of the window\nApplication Look"},
        {ID_INDICATOR_CAPS, "CAP"}, {ID_INDICATOR_NUM, "NUM"}, {ID_INDICATOR_SCRL, "SCRL"},
    };
    // The count comes from the array itself, so a new row needs no second edit. The array is
    // static, which keeps the pointer handed over here valid after this function returns.
    mfc::registerStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]);
}

void RegisterMenuAndKeys() {
    MenuItemTemplate file;
    file.text = "&File";
    file.flags = MF_POPUP;
    MenuItemTemplate separator;
    separator.flags = MF_SEPARATOR;
    // The text after the tab only shows the key beside the entry; Ctrl+P works because of the
    // accelerator table below, so the two must be changed together.
    file.items = {{"&Close", ID_FILE_CLOSE, 0, {}}, {"&Print...\tCtrl+P", ID_FILE_PRINT, 0, {}}, separator,
                  {"E&xit", ID_APP_EXIT, 0, {}}};
    // View, Application Look: one entry per look, captioned as the look is named.
    MenuItemTemplate view;
    view.text = "&View";
    view.flags = MF_POPUP;
    MenuItemTemplate looks;
    looks.text = "Application &Look";
    looks.flags = MF_POPUP;
    // Look commands lie two apart, with other commands between them: after 220 comes 222, and 221
    // is passed over. LookOfCommand fills `look` and screens the number, so one without a look
    // gets no entry.
    for (UINT id = ID_LOOK_CLASSIC; id <= ID_LOOK_MODERN_AQUA; id += 2) {
        xtp::Look look;
        if (LookOfCommand(id, look)) looks.items.push_back({xtp::lookColors(look).name, id, 0, {}});
    }
    // The braces copy `looks`, so its entries must be complete by now; one added later would not
    // reach the menu.
    view.items = {looks};
    mfc::ui::registerMenu(IDR_MAINFRAME, {file, view});

    // FVIRTKEY makes the letters below key codes instead of characters, so Ctrl+P works with Caps
    // Lock on or off.
    const BYTE ctrl = FVIRTKEY | FCONTROL, alt = FVIRTKEY | FALT, shift = FVIRTKEY | FSHIFT;
    mfc::ui::registerAccelerators(IDR_MAINFRAME, {
        {ctrl, 'P', ID_FILE_PRINT}, {ctrl, 'S', ID_SAVE_COPY}, {ctrl, 'F', ID_FIND},
        {FVIRTKEY, VK_F3, ID_FIND_NEXT}, {shift, VK_F3, ID_FIND_PREVIOUS},
        {ctrl, 'C', ID_EDIT_COPY}, {ctrl, VK_INSERT, ID_EDIT_COPY},
        {ctrl, 'Z', ID_EDIT_UNDO}, {alt, VK_BACK, ID_EDIT_UNDO},
        {FVIRTKEY, VK_F6, ID_NEXT_PANE}, {shift, VK_F6, ID_PREV_PANE},
    });
}

void RegisterAboutBox() {
    mfc::ui::DialogBuilder(IDD_ABOUTBOX, "About docviewer", 0, 0, 235, 70)
        .Style(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Icon("", IDC_STATIC, 11, 17, 20, 20)
        .LText("docviewer, Version 1.0", 1001, 40, 10, 130, 8)
        .LText("Build Number", 1002, 40, 24, 130, 8)
        .LText("", 1003, 40, 38, 130, 8)
        .DefPushButton("OK", IDOK, 178, 7, 50, 14)
        .Register();
}

// The pictures of the ribbon's buttons, group by group.
const std::vector<std::pair<UINT, std::vector<Glyph>>>& Strips() {
    // A glyph's place in its list is its cell in the strip. Equal glyphs still need a cell each:
    // 303 holds Refresh twice, and dropping one would leave that strip a cell short.
    static const std::vector<std::pair<UINT, std::vector<Glyph>>> strips = {
        {300, {Glyph::Disk, Glyph::Printer, Glyph::Envelope}},
        {301, {Glyph::Person, Glyph::Pencil}},
        {302, {Glyph::Document, Glyph::List, Glyph::Book, Glyph::Ledger}},
        {303, {Glyph::Refresh, Glyph::Refresh}},
        {304, {Glyph::Eye, Glyph::Pdf, Glyph::Document, Glyph::Plus, Glyph::Magnifier, Glyph::Magnifier,
               Glyph::Magnifier, Glyph::Magnifier, Glyph::Magnifier}},
        {305, {Glyph::Info, Glyph::Help}},
        {306, {Glyph::Gear}},
    };
    return strips;
}

// Draws the glyphs side by side in square cells, glyph i starting at x = i * size. The nine glyphs
// of 304 at size 32 give a strip of 288 by 32. The fill is needed because a new QImage holds
// undefined pixels.
QImage StripOf(const std::vector<Glyph>& glyphs, int size) {
    QImage strip(size * static_cast<int>(glyphs.size()), size, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t i = 0; i < glyphs.size(); ++i) p.drawImage(static_cast<int>(i) * size, 0, xtp::drawGlyph(glyphs[i], size));
    return strip;
}

void RegisterImages() {
    for (const auto& [id, glyphs] : Strips()) {
        // The drawing function owns this list, so it can run long after the loop has ended. The
        // named copy is also needed because a structured binding cannot be captured before C++20.
        const std::vector<Glyph> copy = glyphs;
        mfc::ui::registerBitmap(id, [copy] { return StripOf(copy, 32); });
    }
    mfc::ui::registerBitmap(IDB_APP_BUTTON, [] { return xtp::drawGlyph(Glyph::Pdf, 16); });
    mfc::ui::registerIcon(IDR_MAINFRAME, [] { return xtp::drawGlyph(Glyph::Pdf, 32); });
}

void RegisterAll() {
    RegisterStrings();
    RegisterMenuAndKeys();
    RegisterAboutBox();
    RegisterImages();
}

}  // namespace

void RegisterResources() {
    // Being static, the flag is shared by all calls, and registerOnce goes by it.
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
}

}  // namespace docviewer
