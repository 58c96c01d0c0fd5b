// The main window's resources: the command, tab and group strings, the menus, the
// shortcut table, the current-file pane's template, the wallpaper, the program icon and
// the ribbon's icon strips. Registered by shell::RegisterResources.
#include "shell/install.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/images.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/ribbon_layout.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <vector>

namespace {

using mfc::ui::MenuItemTemplate;

// Ribbon tabs and groups give only an id, so their texts are looked up with RibbonString; commands
// carry their own text in the command table. A tab, group or command added to those tables gets
// its string here without a change to this function.
void RegisterStrings() {
    for (const shell::RibbonTab& tab : shell::RibbonTabs()) {
        mfc::registerString(tab.id, shell::RibbonString(tab.id));
        for (const shell::RibbonGroup& group : tab.groups) mfc::registerString(group.id, shell::RibbonString(group.id));
    }
    for (const shell::CommandEntry& e : shell::AllCommands()) mfc::registerString(e.id, e.text);
    // The IDR_MAINFRAME entry is the document template string, whose parts the framework splits at
    // each newline and reads by position: window title, document name, new-file name, filter name,
    // filter extension, registry type id and registry type name. The empty parts between the
    // newlines must stay, or the later ones move into the wrong place.
    static const mfc::StringTableEntry kStrings[] = {
        {0xE000, "Norva +Plus for Windows"},
        {IDR_MAINFRAME, "Norva Plus\n\nNorva Plus\n\n\nNorva Plus.Document\nNorva Plus.Document"},
        {IDS_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {IDS_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
        {IDS_EDIT_MENU, "Edit"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {IDS_ALL_COMMANDS, "All Commands"},
        {IDS_BUILT_IN_MENUS, "Built-in Menus"},
        {IDS_NEW_MENU, "New Menu"},
    };
    mfc::registerStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]);
}

void RegisterMenus() {
    for (const shell::MenuLayout& layout : shell::RibbonMenus()) {
        MenuItemTemplate popup;
        popup.text = layout.title;
        popup.flags = MF_POPUP;
        for (const shell::MenuEntry& item : layout.items) {
            MenuItemTemplate entry;
            // An id of 0 marks a separator, so a real command can't use 0 in a menu layout: its
            // text would be dropped here.
            if (item.id == 0) {
                entry.flags = MF_SEPARATOR;
            } else {
                entry.text = item.text;
                entry.id = item.id;
            }
            popup.items.push_back(entry);
        }
        // The registered menu has the popup as its one top-level item, and the entries sit a level
        // below it. The Edit context menu further down is built the same way.
        mfc::ui::registerMenu(layout.id, {popup});
    }
    MenuItemTemplate edit;
    edit.text = "Edit";
    edit.flags = MF_POPUP;
    edit.items = {{"Cu&t", ID_EDIT_CUT, 0, {}}, {"&Copy", ID_EDIT_COPY, 0, {}}, {"&Paste", ID_EDIT_PASTE, 0, {}}};
    mfc::ui::registerMenu(IDR_CONTEXT_MENU, {edit});
}

void RegisterAccelerators() {
    // FVIRTKEY makes each key a virtual key code, so 'N' means the N key whatever the state of
    // Caps Lock.
    const BYTE ctrl = FVIRTKEY | FCONTROL, alt = FVIRTKEY | FALT, shift = FVIRTKEY | FSHIFT;
    // Some commands have two shortcuts: 57635 answers to Ctrl+X and Shift+Delete, 57634 to Ctrl+C
    // and Ctrl+Insert, 57637 to Ctrl+V and Shift+Insert, 57643 to Ctrl+Z and Alt+Backspace. A
    // changed command number must be changed in both entries.
    mfc::ui::registerAccelerators(IDR_MAINFRAME, {
        {ctrl, 'N', 57600}, {ctrl, 'O', 57601}, {ctrl, 'S', 57603}, {ctrl, 'Z', 57643},
        {ctrl, 'X', 57635}, {ctrl, 'C', 57634}, {ctrl, 'V', 57637}, {alt, VK_BACK, 57643},
        {shift, VK_DELETE, 57635}, {ctrl, VK_INSERT, 57634}, {shift, VK_INSERT, 57637},
        {FVIRTKEY, VK_F6, 57680}, {shift, VK_F6, 57681},
    });
}

void RegisterCurrentFileTemplate() {
    // Positions and sizes are dialog units, so the font set below decides the pixel size. The
    // template must be a child window without a border, because a form view is created from it,
    // and CLeftTopView binds its two labels by the ids given here.
    mfc::ui::DialogBuilder(IDD_LEFT_TOP_VIEW, "", 0, 0, 182, 209)
        .Style(DS_SETFONT | WS_CHILD)
        .Font("MS Shell Dlg", 8)
        .LText("Current File Details", IDC_CURRENT_FILE_CAPTION, 28, 4, 70, 8)
        // A static in the edit box's place: the label bound to it paints the whole box,
        // which a multi-line edit's own viewport would cover.
        .LText("", IDC_CURRENT_FILE_STATUS, 1, 15, 174, 193)
        .Register();
}

// The default wallpaper: a quiet silver-blue field with a pale roof line, so the view
// looks finished behind the start-up's dialogs.
QImage DrawWallpaper() {
    QImage image(1024, 768, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0.0, QColor(232, 238, 246));
    sky.setColorAt(1.0, QColor(196, 210, 228));
    // A new QImage holds undefined pixels, so this opaque fill of the whole area has to come
    // before the translucent layers.
    p.fillRect(image.rect(), sky);
    QRadialGradient glow(QPointF(image.width() * 0.7, image.height() * 0.35), image.width() * 0.6);
    glow.setColorAt(0.0, QColor(255, 255, 255, 140));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    QPainterPath roof;
    // For the 1024 by 768 image cx is 634.88 and base 552.96, so the walls stand at x 374.88 and
    // 894.88, the eaves at y 382.96 and the ridge at y 222.96.
    const double cx = image.width() * 0.62, base = image.height() * 0.72;
    roof.moveTo(cx - 260, base);
    roof.lineTo(cx - 260, base - 170);
    roof.lineTo(cx, base - 330);
    roof.lineTo(cx + 260, base - 170);
    roof.lineTo(cx + 260, base);
    p.setPen(QPen(QColor(255, 255, 255, 170), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 40));
    // The path is left open at the bottom: the pen draws walls and roof but no floor line, while
    // the brush fills the shape as if it were closed.
    p.drawPath(roof);
    p.setPen(QColor(120, 140, 170));
    QFont font("Liberation Sans", 40, QFont::DemiBold);
    p.setFont(font);
    p.drawText(QRectF(0, base + 30, image.width(), 70), Qt::AlignHCenter, "Norva Plus");
    return image;
}

void RegisterImages() {
    mfc::ui::registerBitmap(IDB_WALLPAPER, DrawWallpaper);
    mfc::ui::registerIcon(IDR_MAINFRAME, [] { return xtp::drawGlyph(xtp::Glyph::House, 32); });
    xtp::registerStandardBitmaps();
    for (const shell::RibbonTab& tab : shell::RibbonTabs()) {
        for (const shell::RibbonGroup& group : tab.groups) {
            std::vector<UINT> ids;
            for (const shell::RibbonControl& c : group.controls)
                if (c.kind != shell::ControlKind::CheckBox) ids.push_back(c.id);
            // The strip is filed under the group's id and its icons follow the order of ids. Check
            // boxes take no place in it: a button, a check box and another button give a strip of
            // two icons, the second belonging to the last control.
            xtp::registerIconStrip(group.id, ids, group.iconSize);
        }
    }
}

void RegisterAll() {
    RegisterStrings();
    RegisterMenus();
    RegisterAccelerators();
    RegisterCurrentFileTemplate();
    RegisterImages();
}

}  // namespace

namespace shell {

void RegisterResources() {
    // The flag is static, so it outlives the call and later calls register nothing again.
    static std::once_flag once;
    mfc::ui::registerOnce(once, &RegisterAll);
}

}  // namespace shell
