// The administration program's resources: the command strings, the frame's menu and the
// form's context menu, the About box, the main form and the pictures of its two buttons and of
// the "Standard" toolbar (the toolkit's pictograms, as the main program draws them).
#include "programs/useradmin/useradmin.h"

#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <QImage>
#include <QPainter>

#include <mutex>
#include <vector>

namespace useradmin {
namespace {

using mfc::ui::MenuItemTemplate;
using xtp::Glyph;

// The status bar and the tooltips split a command string at its newline: the prompt stands before
// it, the short tip after it. The IDR_MAINFRAME entry is a document string instead, which MFC
// reads by position in seven parts, so its empty parts must keep their newlines. Dropping one
// would turn the registry name "useradmin.Document" into the file extension.
void RegisterStrings() {
    static const mfc::StringTableEntry kStrings[] = {
        {IDR_MAINFRAME, "useradmin\n\nuseradmin\n\n\nuseradmin.Document\nuseradmin.Document"},
        {0xE000, "useradmin"},
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_APP_EXIT, "Quit the application\nExit"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_VIEW_STATUS_BAR_TOGGLE, "Show or hide the status bar\nToggle Status Bar"},
        {ID_VIEW_STANDARD_BAR, "Show or hide the toolbar\nToggle Toolbar"},
        {ID_VIEW_CUSTOMIZE, "Customize the toolbars\nCustomize..."},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_INDICATOR_CAPS, "CAP"}, {ID_INDICATOR_NUM, "NUM"}, {ID_INDICATOR_SCRL, "SCRL"},
    };
    // The count comes from the array itself, so a new entry needs no other change here.
    mfc::registerStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]);
}

// Builds a plain entry with no children; the braces follow the member order text, id, flags,
// children.
MenuItemTemplate Item(const char* text, UINT id, UINT flags = 0) { return MenuItemTemplate{text, id, flags, {}}; }

// A popup has id 0 because it opens its children and sends no command of its own. Calls nest, as
// "Toolbars and Docking Windows" inside "View" shows.
MenuItemTemplate Popup(const char* text, std::vector<MenuItemTemplate> items) {
    return MenuItemTemplate{text, 0, MF_POPUP, std::move(items)};
}

MenuItemTemplate Separator() { return MenuItemTemplate{"", 0, MF_SEPARATOR, {}}; }

// The text after each tab, such as Ctrl+N, is only drawn at the right of the entry; it does not
// create the shortcut. The ticks and the grey entries are just the state the menu starts with.
void RegisterMenus() {
    mfc::ui::registerMenu(IDR_MAINFRAME,
                          {Popup("&File", {Item("&New\tCtrl+N", ID_FILE_NEW, MF_GRAYED),
                                           Item("&Open...\tCtrl+O", ID_FILE_OPEN, MF_GRAYED),
                                           Item("&Save\tCtrl+S", ID_FILE_SAVE, MF_GRAYED),
                                           Item("Save &As...", ID_FILE_SAVE_AS, MF_GRAYED), Separator(),
                                           Item("E&xit", ID_APP_EXIT)}),
                           Popup("&Edit", {Item("&Undo\tCtrl+Z", ID_EDIT_UNDO), Separator(),
                                           Item("Cu&t\tCtrl+X", ID_EDIT_CUT), Item("&Copy\tCtrl+C", ID_EDIT_COPY),
                                           Item("&Paste\tCtrl+V", ID_EDIT_PASTE)}),
                           Popup("&View", {Popup("&Toolbars and Docking Windows",
                                                 {Item("&Standard", ID_VIEW_STANDARD_BAR, MF_CHECKED), Separator(),
                                                  Item("&Customize...", ID_VIEW_CUSTOMIZE)}),
                                           Item("&Status Bar", ID_VIEW_STATUS_BAR_TOGGLE, MF_CHECKED)}),
                           Popup("&Help", {Item("&About useradmin...", ID_APP_ABOUT)})});
    // The commands sit in one popup because a context menu is shown from a submenu, not from a
    // menu bar. They use the ids of the Edit menu, so both menus reach the same handlers.
    mfc::ui::registerMenu(IDR_EDIT_POPUP, {Popup("Edit", {Item("Cu&t\tCtrl+X", ID_EDIT_CUT),
                                                          Item("&Copy\tCtrl+C", ID_EDIT_COPY),
                                                          Item("&Paste\tCtrl+V", ID_EDIT_PASTE)})});
}

// Positions and sizes are dialog units, which scale with the font named in each template; changing
// the font resizes the whole dialog.
void RegisterDialogs() {
    mfc::ui::DialogBuilder(IDD_ABOUTBOX, "About useradmin", 0, 0, 235, 55)
        .Style(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .Icon("", IDC_STATIC, 11, 17, 20, 20)
        .LText("useradmin, Version 1.0", IDC_STATIC, 40, 10, 119, 8)
        .DefPushButton("OK", IDOK, 178, 7, 50, 16)
        .Register();
    // The main form: two picture buttons, each with its label beside it.
    mfc::ui::DialogBuilder(IDD_USERADMIN_FORM, "", 0, 0, 230, 110)
        .Style(WS_CHILD | DS_SETFONT)
        .Font("MS Shell Dlg", 8)
        .PushButton("", IDC_EDIT_USERS, 20, 16, 40, 32, BS_BITMAP | WS_TABSTOP)
        .LText("Edit Norva+ Users", IDC_STATIC, 70, 28, 140, 8)
        .PushButton("", IDC_EDIT_SETUP, 20, 62, 40, 32, BS_BITMAP | WS_TABSTOP)
        .LText("Edit Norva+ Setup Database", IDC_STATIC, 70, 74, 140, 8)
        .Register();
}

// Draws the glyphs side by side in square cells, glyph i starting at x = i * size. The seven
// toolbar glyphs at size 16 give a strip of 112 by 16 pixels.
QImage StripOf(const std::vector<Glyph>& glyphs, int size) {
    QImage strip(size * static_cast<int>(glyphs.size()), size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before the glyphs are drawn over it.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t i = 0; i < glyphs.size(); ++i) p.drawImage(static_cast<int>(i) * size, 0, xtp::drawGlyph(glyphs[i], size));
    return strip;
}

// Each picture is handed over as a function that draws it, not as a finished image. In the toolbar
// strip a glyph's place in the list is its image index, so inserting one shifts the images after
// it.
void RegisterImages() {
    mfc::ui::registerBitmap(IDB_USERS_PICTURE, [] { return xtp::drawGlyph(Glyph::People, 32); });
    mfc::ui::registerBitmap(IDB_SETUP_PICTURE, [] { return xtp::drawGlyph(Glyph::Database, 32); });
    mfc::ui::registerBitmap(IDR_STANDARD_BAR, [] {
        return StripOf({Glyph::NewDocument, Glyph::FolderOpen, Glyph::Disk, Glyph::Cross, Glyph::Document,
                        Glyph::Note, Glyph::Help},
                       16);
    });
    mfc::ui::registerIcon(IDR_MAINFRAME, [] { return xtp::drawGlyph(Glyph::People, 32); });
}

void RegisterAll() {
    RegisterStrings();
    RegisterMenus();
    RegisterDialogs();
    RegisterImages();
}

}  // namespace

// The flag is static so that all calls share it; a local one would be new at each call and could
// not hold back a second registration.
void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
}

}  // namespace useradmin
