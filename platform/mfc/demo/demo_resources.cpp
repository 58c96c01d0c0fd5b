// The demo's resources: its dialog template (every control kind at its dialog-unit place),
// the bitmaps drawn for it, and its strings.
#include "platform/mfc/demo/demo.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

using mfc::ui::DialogBuilder;

// Draws the demo's pictures with QPainter and registers them, the dialog template and the title
// string under their resource ids. The drawing functions take no arguments and share no state;
// each returns a fresh QImage. The registrars at the end are namespace-scope constants, so their
// constructors do the registering during static initialisation, before main runs. They receive the
// drawing functions themselves, while the template is built on the spot by one chain of
// DialogBuilder calls.
QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(0, 255, 0));  // the mask colour of the image lists
    return img;
}

// The second fill replaces canvas's green with light grey, so this button face has no
// mask-coloured pixels. tick() does the same.
QImage cross() {
    QImage img = canvas(16, 16);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return img;
}

QImage tick() {
    QImage img = canvas(16, 16);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 150, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(3, 9, 7, 13);
    p.drawLine(7, 13, 13, 3);
    return img;
}

// Three 16-pixel images in a strip: a folder, a document and a star.
QImage strip() {
    // Here the green background stays, so what the shapes leave uncovered keeps the mask colour.
    // Each picture must stay inside its own 16-pixel cell: x 0-15, 16-31 and 32-47.
    QImage img = canvas(48, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 10);
    p.drawRect(1, 2, 6, 3);
    p.setPen(QColor(80, 80, 120));
    p.setBrush(Qt::white);
    p.drawRect(19, 1, 10, 14);
    p.drawLine(21, 5, 27, 5);
    p.drawLine(21, 8, 27, 8);
    p.drawLine(21, 11, 25, 11);
    QPainterPath star;
    // Ten points 36 degrees apart alternate between radius 7 (tips) and 3 (notches) around (40,
    // 8.5), the middle of the third cell. Starting at -90 degrees puts the first tip on top: i = 0
    // gives (40, 1.5) and i = 5 gives the bottom notch (40, 11.5).
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2) ? 3.0 : 7.0;
        const QPointF pt(40 + r * std::cos(a), 8.5 + r * std::sin(a));
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QColor(180, 120, 0));
    p.setBrush(QColor(255, 210, 0));
    p.drawPath(star);
    return img;
}

QImage logo() {
    // Has real transparency instead of the mask colour, so it doesn't start from canvas().
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(31, 95, 191));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 44, 44, 8, 8);
    // drawText uses the pen, which was switched off for the plate; without this line the letters
    // would not show.
    p.setPen(Qt::white);
    QFont f("Liberation Sans", 20, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(2, 2, 44, 44), Qt::AlignCenter, "N+");
    return img;
}

// Calling logo() in these initialisers instead of passing it would draw text before main has
// created the Qt application object that fonts need.
const mfc::ui::BitmapRegistrar kCross(IDB_DEMO_CANCEL, cross);
const mfc::ui::BitmapRegistrar kTick(IDB_DEMO_OK, tick);
const mfc::ui::BitmapRegistrar kStrip(IDB_DEMO_STRIP, strip);
const mfc::ui::BitmapRegistrar kLogo(IDB_DEMO_LOGO, logo);

// Positions are x, y, width, height in dialog units, and the order of the calls matters. The spin
// control must directly follow the Amount box, because UDS_AUTOBUDDY picks the preceding control
// as its buddy; its x of 108 is that box's right edge, 58 + 50. WS_GROUP on Seller opens the radio
// group and WS_GROUP on the state combo ends it. A combo's height of 80 includes its dropped list.
// The list view (191 to 409 across) lies within the tab control (185 to 415).
const mfc::ui::DialogTemplateRegistrar kDemo(
    DialogBuilder(IDD_DEMO, "Window Layer Demo", 0, 0, 422, 254)
        .Style(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
        .Font("MS Shell Dlg", 8)
        // Text boxes.
        .GroupBox("Text", IDC_STATIC, 7, 4, 170, 102)
        .LText("Name:", IDC_STATIC, 14, 18, 42, 8)
        .EditText(IDC_DEMO_NAME, 58, 16, 112, 12, ES_AUTOHSCROLL)
        .LText("Password:", IDC_STATIC, 14, 33, 42, 8)
        .EditText(IDC_DEMO_PASSWORD, 58, 31, 112, 12, ES_PASSWORD | ES_AUTOHSCROLL)
        .LText("Read-only:", IDC_STATIC, 14, 48, 42, 8)
        .EditText(IDC_DEMO_READONLY, 58, 46, 112, 12, ES_READONLY | ES_AUTOHSCROLL)
        .RText("Amount:", IDC_STATIC, 14, 63, 36, 8)
        .EditText(IDC_DEMO_AMOUNT, 58, 61, 50, 12, ES_RIGHT | ES_NUMBER)
        .Control("", IDC_DEMO_SPIN, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                 108, 61, 10, 12)
        .EditText(IDC_DEMO_NOTES, 14, 78, 156, 24, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL)
        // Buttons and lists of choices.
        .GroupBox("Choices", IDC_STATIC, 7, 108, 170, 62)
        .AutoCheckBox("Send by e-mail", IDC_DEMO_EMAIL, 14, 120, 80, 10)
        .AutoCheckBox("Disabled", IDC_DEMO_DISABLED, 100, 120, 60, 10, WS_DISABLED)
        .AutoRadioButton("Seller", IDC_DEMO_SELLER, 14, 134, 40, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Buyer", IDC_DEMO_BUYER, 60, 134, 40, 10)
        .AutoRadioButton("Both", IDC_DEMO_BOTH, 106, 134, 40, 10)
        .ComboBox(IDC_DEMO_STATE, 14, 150, 70, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP)
        .ComboBox(IDC_DEMO_TOWN, 92, 150, 78, 80, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL)
        .ListBox(IDC_DEMO_LOG, 7, 174, 170, 44, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | LBS_NOINTEGRALHEIGHT)
        .Control("", IDC_DEMO_PROGRESS, "msctls_progress32", WS_BORDER, 7, 222, 170, 9)
        // Common controls.
        .Control("", IDC_DEMO_TABS, "SysTabControl32", WS_TABSTOP, 185, 4, 230, 90)
        .Control("", IDC_DEMO_LIST, "SysListView32", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                 191, 21, 218, 67)
        .Control("", IDC_DEMO_TREE, "SysTreeView32",
                 TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 185, 99, 92, 74)
        .Control("", IDC_DEMO_CALENDAR, "SysMonthCal32", WS_TABSTOP | WS_BORDER, 283, 99, 132, 98)
        .Control("", IDC_DEMO_DATE, "SysDateTimePick32", DTS_SHORTDATEFORMAT | WS_TABSTOP, 185, 178, 92, 13)
        .Control("#9299", IDC_DEMO_BUSY, "SysAnimate32", ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY, 185, 196, 30, 24)
        .Control("#9204", IDC_DEMO_LOGO, "Static", SS_BITMAP | SS_CENTERIMAGE, 222, 196, 40, 30)
        .Control("", IDC_DEMO_RICH, "RichEdit20A", ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL, 283, 201, 132, 30)
        // The dialog's own buttons.
        .PushButton("", IDC_DEMO_BITMAP, 7, 236, 18, 14, BS_OWNERDRAW)
        .PushButton("&Apply", IDC_DEMO_APPLY, 253, 236, 50, 14, WS_DISABLED)
        .DefPushButton("OK", IDOK, 309, 236, 50, 14)
        .PushButton("Cancel", IDCANCEL, 365, 236, 50, 14));

// The template's caption holds its own copy of this text, so a new title has to be changed in both
// places.
const mfc::StringTableRegistrar kStrings({{IDS_DEMO_TITLE, "Window Layer Demo"}});

}  // namespace
