// The frame's application looks: each look command worn by the whole window (ribbon, status
// bar and any tab bar, also one made afterwards), checked in its drop-down, stored under the
// program's key and worn again at the next start; a stored number that is no look gives the
// default.
#include "programs/docviewer/tests/viewer_fixture.h"

#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"

#include <QFile>
#include <QImage>
#include <QTabBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

using namespace docviewer;

// Drives the viewer's frame through its look commands and compares what is drawn, checked and
// stored. A test starts the viewer, picks an entry of the ribbon's drop-down with Choose, and then
// asks the application, the entries and the registry whether they agree. Store and Stored go to
// the registry directly, so a value can be planted before a start or read without the viewer's
// help. The tests share `frame`, which has to be closed and cleared before the next start.
class Looks : public docviewertest::ViewerFixture {
protected:
    CString Open() { return CString("-open:") + win::fromNativePath(pages).c_str(); }
    // The entries of the ribbon's "Application Look" drop-down, their states brought up to date.
    CXTPControls* LookEntries() {
        auto* popup = dynamic_cast<CXTPControlPopup*>(Control(IDR_LOOK_MENU));
        if (!popup || !popup->GetCommandBar()) return nullptr;
        CXTPControls* entries = popup->GetCommandBar()->GetControls();
        // Check marks are brought up to date only on request; without this step GetChecked could
        // still report the look before the last choice.
        for (int i = 0; i < entries->GetCount(); ++i) entries->GetAt(i)->UpdateState(frame, TRUE);
        return entries;
    }
    // Gives a list, so that a comparison with one id also fails when no entry or a second one is
    // checked.
    std::vector<UINT> Checked() {
        std::vector<UINT> on;
        if (CXTPControls* entries = LookEntries())
            for (int i = 0; i < entries->GetCount(); ++i)
                if (entries->GetAt(i)->GetChecked()) on.push_back(static_cast<UINT>(entries->GetAt(i)->GetID()));
        return on;
    }
    // Executes the entry as a click would, then lets posted messages and idle work finish, so that
    // the window has settled before its pixels are read. A failed ASSERT here leaves this helper
    // only; the calling test goes on.
    void Choose(UINT id) {
        CXTPControls* entries = LookEntries();
        ASSERT_NE(entries, nullptr);
        CXTPControl* entry = entries->FindControl(static_cast<int>(id));
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_TRUE(entry->Execute()) << id;
        ui.RunPostedMessages();
        ui.RunIdle();
    }
    // `found` is true only when the key opens, the value exists and it is a REG_DWORD; otherwise
    // the returned number means nothing. The && order matters, because the query needs the opened
    // key.
    DWORD Stored(bool& found) {
        HKEY key = nullptr;
        DWORD value = 0, size = sizeof value, type = 0;
        found = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\docviewer", 0, KEY_READ, &key) == ERROR_SUCCESS &&
                RegQueryValueEx(key, kApplicationLookValue, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD;
        if (key) RegCloseKey(key);
        return value;
    }
    // Creates the key when it is missing, since a test may plant a value before the viewer has
    // ever stored one.
    void Store(DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\docviewer", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(key, kApplicationLookValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    void Restart() {
        // The close is finished by the posted messages, so they run before the pointer is dropped
        // and a new viewer is started.
        frame->SendMessage(WM_CLOSE);
        ui.RunPostedMessages();
        frame = nullptr;
        Start({Open(), "-accesslevel:7"});
    }
};

const UINT kLookIds[] = {ID_LOOK_CLASSIC, ID_LOOK_DARK, ID_LOOK_WARM, ID_LOOK_PALE_BLUE, ID_LOOK_LIGHT,
                         ID_LOOK_MODERN_BLUE, ID_LOOK_MODERN_BLACK, ID_LOOK_MODERN_SILVER, ID_LOOK_MODERN_AQUA};

TEST_F(Looks, EachLookCommandDressesTheWholeFrameDifferentlyIsCheckedAndIsKeptForTheNextStart) {
    Start({Open(), "-accesslevel:7"});
    EXPECT_EQ(app->ApplicationLook(), 220u);
    EXPECT_EQ(xtp::currentLook(), xtp::Look::Light);
    EXPECT_EQ(Checked(), std::vector<UINT>{220});
    // Starts as true, so the false expected below has to come from Stored.
    bool found = true;
    Stored(found);
    EXPECT_FALSE(found) << "nothing is stored before a choice";
    ASSERT_NE(LookEntries(), nullptr);
    EXPECT_EQ(LookEntries()->GetCount(), 9);

    // One fixed size for all looks: pictures of different sizes would differ in their bytes even
    // if their colours were the same.
    frame->MoveWindow(0, 0, 900, 600);
    ui.RunPostedMessages();
    // Each set holds the raw pixels of one part of the window. Two looks that draw it alike would
    // fall together, leaving eight entries or fewer instead of nine.
    std::set<std::string> frames, statusBars, ribbons, tabs;
    for (UINT id : kLookIds) {
        Choose(id);
        xtp::Look look;
        ASSERT_TRUE(LookOfCommand(id, look));
        EXPECT_EQ(xtp::currentLook(), look) << id;
        EXPECT_EQ(app->ApplicationLook(), id);
        EXPECT_EQ(Checked(), std::vector<UINT>{id});
        EXPECT_EQ(Stored(found), id);
        EXPECT_TRUE(found);

        // A tab bar the frame has never seen wears the look as soon as it is made.
        auto* bar = new QTabBar(mfc::ui::widgetOf(frame->GetSafeHwnd()));
        bar->addTab("plain.pdf");
        bar->addTab("pages.pdf");
        bar->setCurrentIndex(0);
        // No layout sizes this bar, so it takes its own preferred size; grab then draws it without
        // its being shown.
        bar->resize(bar->sizeHint());
        const QImage tab = bar->grab().toImage();
        const QColor selected = tab.pixelColor(4, tab.height() / 2);  // inside the padding
        EXPECT_EQ(selected.name(), xtp::lookColors(look).pageTop.name()) << id;
        tabs.insert(std::string(reinterpret_cast<const char*>(tab.constBits()), tab.sizeInBytes()));
        // The bar is a child of the frame and would otherwise live as long as the frame does, one
        // more for each look.
        delete bar;

        const QImage status = mfc::ui::widgetOf(frame->GetStatusBar().GetSafeHwnd())->grab().toImage();
        // The ground runs from barTop to barBottom, so its middle should be near their average.
        // With reds of, say, 200 and 160 the average is 180, and the tolerance of 24 accepts 156
        // to 204.
        const QColor ground = status.pixelColor(status.width() / 2, status.height() / 2);
        const xtp::LookColors& c = xtp::lookColors(look);
        EXPECT_LE(std::abs(ground.red() - (c.barTop.red() + c.barBottom.red()) / 2), 24) << id;
        EXPECT_LE(std::abs(ground.blue() - (c.barTop.blue() + c.barBottom.blue()) / 2), 24) << id;
        statusBars.insert(std::string(reinterpret_cast<const char*>(status.constBits()), status.sizeInBytes()));
        const QImage ribbon = mfc::ui::widgetOf(frame->GetRibbonBar()->GetSafeHwnd())->grab().toImage();
        ribbons.insert(std::string(reinterpret_cast<const char*>(ribbon.constBits()), ribbon.sizeInBytes()));

        CString shot;
        shot.Format("look-%u.png", id);
        ASSERT_TRUE(frame->SaveScreenshot(home.path(shot.GetString()).c_str()));
        QImage whole(QString::fromStdString(home.path(shot.GetString())));
        // A loaded picture's pixel format depends on its file. One common format, with four bytes
        // a pixel and so no padding at the row ends, makes the bytes comparable.
        whole = whole.convertToFormat(QImage::Format_ARGB32);
        frames.insert(std::string(reinterpret_cast<const char*>(whole.constBits()), whole.sizeInBytes()));
        // Set to a folder, the variable keeps the pictures, for example as docviewer-look-220.png.
        // QFile::copy does not replace an existing file, and its result is not checked, so keeping
        // them cannot fail the test.
        if (const char* keep = std::getenv("VIEWER_SHOTS"))
            QFile::copy(QString::fromStdString(home.path(shot.GetString())), QString(keep) + "/docviewer-" + shot.GetString());
    }
    EXPECT_EQ(frames.size(), 9u);
    EXPECT_EQ(statusBars.size(), 9u);
    EXPECT_EQ(ribbons.size(), 9u);
    EXPECT_EQ(tabs.size(), 9u);

    // The last choice is worn again at the next start.
    Choose(ID_LOOK_MODERN_SILVER);
    // Silver is neither the default nor the loop's last look, aqua, so it tells this choice apart
    // from both.
    Restart();
    EXPECT_EQ(app->ApplicationLook(), static_cast<UINT>(ID_LOOK_MODERN_SILVER));
    EXPECT_EQ(xtp::currentLook(), xtp::Look::ModernSilver);
    EXPECT_EQ(Checked(), std::vector<UINT>{ID_LOOK_MODERN_SILVER});
}

// The greatest DWORD, 4294967295, becomes -1 when taken as a signed int, so the range check is
// tried at both ends.
TEST_F(Looks, AStoredNumberThatIsNoLookGivesTheDefault) {
    // Fit Page and Help lie between the looks' numbers; the others lie outside them.
    for (DWORD stored : {213u, 221u, 211u, 229u, 0u, 4294967295u}) {
        // The number has to be in place before the start, which is when it is read.
        Store(stored);
        Start({Open(), "-accesslevel:7"});
        EXPECT_EQ(app->ApplicationLook(), 220u) << stored;
        EXPECT_EQ(xtp::currentLook(), xtp::Look::Light) << stored;
        EXPECT_EQ(Checked(), std::vector<UINT>{220}) << stored;
        bool found = false;
        // The default is worn without being written back: the unusable number stays stored until a
        // look is chosen.
        EXPECT_EQ(Stored(found), stored) << "a start writes nothing";
        frame->SendMessage(WM_CLOSE);
        ui.RunPostedMessages();
        frame = nullptr;
    }
}

}  // namespace
