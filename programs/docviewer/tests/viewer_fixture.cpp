// The viewer tests' fixture: see viewer_fixture.h.
#include "programs/docviewer/tests/viewer_fixture.h"

#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_library.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace docviewertest {

// Builds the PDFs and printer settings the viewer tests work on, and runs the viewer inside the
// test process. SetUp lays down files and settings, Start makes the application and takes the
// frame and first view from it, and Press and Key then act on that frame and run the posted
// messages before they return. Start has to come before Control, Press and Key, which use the
// frame without checking it. The frame is a plain pointer, and TearDown passes over a null one, so
// a test that has closed the window itself can clear it.
void WritePdfs(const std::string& folder) {
    const std::string plain = folder + "/plain.pdf", locked = folder + "/locked file.pdf";
    pdf::PdfLibrary lib;
    lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
    lib.SetFillColor(1, 0, 1);
    lib.DrawBox(100, 750, 400, 300, 2);  // near the top, where the first view of the page shows it
    lib.SetFillColor(0, 0, 0);
    lib.DrawText(100, 400, "Settlement statement, page 1");
    lib.NewPage();
    lib.DrawText(100, 100, "Page 2");
    ASSERT_EQ(lib.SaveToFile(plain.c_str()), 1);
    // The locked file is made from the plain one just saved, so both hold the same two pages and
    // the box.
    pdf::PdfFile file;
    ASSERT_TRUE(file.Open(plain.c_str(), ""));
    file.EnableSecurity(kPassword, "", pdf::kPermitPrint);
    ASSERT_TRUE(file.WriteDocument(locked.c_str()));

    pdf::PdfLibrary three;
    three.SetOrigin(pdf::kOriginTopLeft);
    three.SelectFont(three.AddTrueTypeFont("Arial", 1));
    int page = 0;
    for (const PageText& t : kPagesText) {
        // The page counter only moves forward, so kPagesText has to stay sorted by page. Its pages
        // 0, 0, 1, 2 call NewPage twice, which gives three pages.
        for (; page < t.page; ++page) three.NewPage();
        three.DrawText(t.x, t.y, t.text);
    }
    ASSERT_EQ(three.SaveToFile((folder + "/pages.pdf").c_str()), 1);
}

void WritePrinterConfig(const char* printer, const char* bin) {
    HKEY key = nullptr;
    // An existing key is opened rather than refused, so a test may call this again after SetUp to
    // replace the values.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\Norva +Plus for Windows\\PrinterConfig", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the closing zero, as REG_SZ data should: "Tray 2,15" is 9 characters and is
    // stored as 10 bytes.
    for (auto [name, value] : {std::pair<const char*, const char*>{"ReportPrinter", printer}, {"ReportPrinterBin", bin}})
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), std::strlen(value) + 1);
    RegCloseKey(key);
}

void ViewerFixture::SetUp() {
    home.env().Unset("NORVA_USER_REGISTRY");
    home.env().Unset("NORVA_SHELL_SETTINGS");
    // The hand-over socket of this test alone: a viewer of another test is never reached.
    home.env().Set("XDG_RUNTIME_DIR", home.mkdir("run"));
    chmod(home.path("run").c_str(), 0700);
    win::reloadPathSettings();
    WritePrinterConfig("Office Laser", "Tray 2,15");
    WritePdfs(home.mkdir("Docs"));
    plain = home.path("Docs/plain.pdf");
    locked = home.path("Docs/locked file.pdf");
    pages = home.path("Docs/pages.pdf");
}

void ViewerFixture::TearDown() {
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(WM_CLOSE);
    // What the close posted is handled while the application object still exists; only then is it
    // released.
    ui.RunPostedMessages();
    app.reset();
}

void ViewerFixture::Start(std::vector<CString> args, const char* password) {
    // Assigning the new object directly would construct it while the old one was still there.
    app.reset();  // one application object at a time
    app = std::make_unique<docviewer::CDocViewerApp>();
    if (password) {
        // The password is written whole and the write end closed before the viewer starts, so its
        // reader meets the end of the data and doesn't wait for more. One thread can do both
        // because so short a text fits in the pipe's buffer. The read end stays open and its
        // number goes on the command line: descriptor 5 gives "-passfd:5".
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], password, std::strlen(password)), static_cast<ssize_t>(std::strlen(password)));
        close(fds[1]);
        CString arg;
        arg.Format("-passfd:%d", fds[0]);
        args.push_back(arg);
    }
    app->m_args = args;
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<docviewer::CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ui.SetMainWindow(frame);
    frame->MoveWindow(0, 0, 1100, 800);
    ui.RunPostedMessages();
    ui.RunIdle();
    // Taken once, here: when another tab becomes active later, this still points to the first
    // document's view.
    view = dynamic_cast<docviewer::CDocViewerView*>(frame->GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
}

// Looks through the ribbon tab by tab and group by group and returns the first control with that
// id; the File menu isn't searched. An id that isn't found fails the test and gives null, which
// Press passes over.
CXTPControl* ViewerFixture::Control(UINT id) {
    CXTPRibbonBar* ribbon = frame->GetRibbonBar();
    for (int t = 0; t < ribbon->GetTabCount(); ++t) {
        CXTPRibbonTab* tab = ribbon->GetTab(t);
        for (int g = 0; g < tab->GetGroups()->GetCount(); ++g) {
            CXTPRibbonGroup* group = tab->GetGroups()->GetAt(g);
            for (int c = 0; c < group->GetCount(); ++c)
                if (group->GetAt(c)->GetID() == static_cast<int>(id)) return group->GetAt(c);
        }
    }
    ADD_FAILURE() << "no ribbon button " << id;
    return nullptr;
}

void ViewerFixture::Press(UINT id) {
    // Buttons are enabled or greyed in idle time, so this has to run before Execute is expected to
    // succeed.
    ui.RunIdle();
    if (CXTPControl* c = Control(id)) EXPECT_TRUE(c->Execute()) << "button " << id << " is greyed";
    ui.RunPostedMessages();
}

void ViewerFixture::Key(UINT vk, bool ctrl, bool shift) {
    ui.SetKeyDown(VK_CONTROL, ctrl);
    ui.SetKeyDown(VK_SHIFT, shift);
    // The message carries only the key itself, so Ctrl and Shift have to be set as held
    // beforehand, and are let go afterwards so that they don't colour the next key. The message
    // goes straight to the frame's PreTranslateMessage and not through the queue.
    MSG msg{frame->GetSafeHwnd(), WM_KEYDOWN, vk, 0, 0, {0, 0}};
    frame->PreTranslateMessage(&msg);
    ui.SetKeyDown(VK_CONTROL, false);
    ui.SetKeyDown(VK_SHIFT, false);
    ui.RunPostedMessages();
}

std::string ViewerFixture::ProgramPath(const char* name) const { return win::fromNativePath(home.path(name)); }

}  // namespace docviewertest
