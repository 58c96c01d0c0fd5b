// The viewer in this process under the test driver: the window as built, the document opened
// with the handed password (or not at all, without a prompt), the access checks, printing to
// the report printer and bin, the unprotected copies of Save and Email, and the control
// commands run by name from the ribbon and the keys.
#include "programs/docviewer/tests/viewer_fixture.h"

#include "platform/mail/mail.h"
#include "platform/mfc/ui/afxdlgs.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_viewer.h"
#include "platform/print/print_system.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/win/system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace docviewer;
using docviewertest::kPassword;

class Viewer : public docviewertest::ViewerFixture {
protected:
    CString Open(const std::string& native) { return CString("-open:") + win::fromNativePath(native).c_str(); }
    void ExpectLast(const char* caption, UINT icon) {
        ASSERT_FALSE(ui.MessageBoxes().empty());
        EXPECT_EQ(ui.MessageBoxes().back().caption, caption);
        EXPECT_EQ(ui.MessageBoxes().back().icon(), icon);
    }
    // qpdf's own answer: 0 encrypted, 2 not.
    static int IsEncrypted(const std::string& native) {
        const std::string command = "qpdf --is-encrypted '" + native + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Viewer, OpensTheProtectedDocumentWithTheHandedPasswordInTheWindowAsBuilt) {
    Start({Open(locked), "-accesslevel:7", "-docpath:S:\\Documents", "-file:2014\\1234_567A"}, kPassword);
    pdf::PdfViewerControl* viewer = view->Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(view->DocumentNumber(), 0);
    EXPECT_EQ(viewer->PageCount(), 2);
    EXPECT_EQ(viewer->objectName(), "1001");
    EXPECT_TRUE(viewer->PaneVisible("Thumbnails"));
    EXPECT_TRUE(viewer->PaneVisible("Bookmarks"));
    EXPECT_FALSE(viewer->IsContinuous());  // "SinglePage", then "FitWidth"
    EXPECT_EQ(viewer->ZoomMode(), 1);
    EXPECT_EQ(view->Commands().size(), viewer->Commands().size());
    EXPECT_EQ(view->Commands()[0]->Name, "HandTool");
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_TRUE(ui.MessageBoxes().empty());

    CXTPRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_EQ(ribbon->GetTabCount(), 2);
    EXPECT_EQ(ribbon->GetTab(0)->GetCaption(), "Home");
    EXPECT_EQ(ribbon->GetTab(1)->GetCaption(), "Help");
    struct Group { int tab; const char* caption; std::vector<int> ids; };
    const Group groups[] = {
        {0, "Options", {225, 227, 229}},
        {0, "Tools", {190, 191}},
        {0, "Page Display", {204, 205, 206, 207}},
        {0, "Rotate", {209, 210}},
        {0, "Zoom", {211, 213, 215, 32775, 32776, 32782, 32787, 32784, 32785}},
        {1, "Help", {57664, 221}},
    };
    int index[2] = {0, 0};
    for (const Group& g : groups) {
        CXTPRibbonGroup* group = ribbon->GetTab(g.tab)->GetGroups()->GetAt(index[g.tab]++);
        EXPECT_EQ(group->GetCaption(), g.caption);
        ASSERT_EQ(group->GetCount(), static_cast<int>(g.ids.size())) << g.caption;
        for (size_t c = 0; c < g.ids.size(); ++c) {
            EXPECT_EQ(group->GetAt(static_cast<int>(c))->GetID(), g.ids[c]);
            EXPECT_EQ(group->GetAt(static_cast<int>(c))->GetStyle(), xtpButtonIconAndCaptionBelow);
        }
    }
    EXPECT_EQ(Control(227)->GetCaption(), "Print ");
    EXPECT_EQ(Control(209)->GetCaption(), "Left");
    CXTPControlPopup* file = ribbon->GetSystemButton();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetCaption(), "&File");
    ASSERT_NE(file->GetCommandBar(), nullptr);
    ASSERT_EQ(file->GetCommandBar()->GetControls()->GetCount(), 3);
    EXPECT_EQ(file->GetCommandBar()->GetControls()->GetAt(1)->GetID(), ID_FILE_PRINT);
    ui.RunIdle();
    EXPECT_FALSE(Control(221)->GetEnabled());  // no handler
    EXPECT_TRUE(Control(229)->GetEnabled());
    EXPECT_EQ(frame->GetStatusBar().GetCount(), 4);
    EXPECT_TRUE(frame->IsZoomed());

    // The layout is kept under the program's own key when the frame closes.
    frame->SendMessage(WM_CLOSE);
    ui.RunPostedMessages();
    frame = nullptr;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\docviewer\\CommandBars", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    if (key) RegCloseKey(key);
}

TEST_F(Viewer, WithoutThePasswordNothingOpensAndNobodyIsAsked) {
    Start({Open(locked), "-accesslevel:7"});
    EXPECT_EQ(view->DocumentNumber(), -1);
    EXPECT_EQ(view->Viewer()->GetActiveDocument(), -1);
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_TRUE(ui.MessageBoxes().empty());

    ui.ExpectMessageBox("There are no opened document.");
    Key('P', true);
    ExpectLast("Error", MB_ICONINFORMATION);
    // Nothing open: nothing to copy.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        r.result = {ProgramPath("Out/copy.pdf").c_str()};
        return true;
    });
    home.mkdir("Out");
    ui.ExpectMessageBox("Problem saving PDF File");
    Key('S', true);
    ui.ExpectMessageBox("Problem saving document ready to email");
    Press(ID_EMAIL);
    EXPECT_EQ(ui.MessageBoxes().size(), 3u);
}

TEST_F(Viewer, NoDocumentGivenIsAnEmptyWindow) {
    Start({"-accesslevel:7"});
    EXPECT_EQ(view->DocumentNumber(), -1);
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(Viewer, AMissingPrinterKeyIsSaidAndTheDefaultPrinterUsed) {
    ASSERT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Software\\Ferrowin\\Norva +Plus for Windows\\PrinterConfig"),
              ERROR_SUCCESS);
    ui.ExpectMessageBox("Unable to open Norva Registry.\nPrinting use default printer");
    Start({Open(plain), "-accesslevel:7"});
    auto* doc = dynamic_cast<CDocViewerDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_reportPrinter.IsEmpty());
    EXPECT_TRUE(doc->m_reportPrinterBin.IsEmpty());
}

TEST_F(Viewer, AccessLevelOneRefusesPrintAndSaveAndLetsEmailGo) {
    Start({Open(locked), "-accesslevel:1"}, kPassword);
    ui.ExpectMessageBox(kNoPrintRights);
    Press(ID_PRINT_REPORT);
    ui.ExpectMessageBox(kNoPrintRights);
    Key('P', true);
    ui.ExpectMessageBox(kNoSaveRights);
    Key('S', true);
    ui.ExpectMessageBox(kNoSaveRights);
    Press(ID_SAVE_COPY);
    EXPECT_EQ(ui.MessageBoxes().size(), 4u);
    EXPECT_TRUE(ui.Dialogs().empty());  // no save dialog

    std::vector<mail::Message> mailed;
    bool accept = true;
    mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
        mailed.push_back(m);
        return accept;
    });
    Press(ID_EMAIL);
    EXPECT_EQ(ui.MessageBoxes().size(), 4u);
    ASSERT_EQ(mailed.size(), 1u);
    EXPECT_EQ(mailed[0].subject, "Settlement Document");
    EXPECT_EQ(mailed[0].body, "");
    ASSERT_EQ(mailed[0].recipients.size(), 1u);
    EXPECT_EQ(mailed[0].recipients[0].name, " ");
    EXPECT_EQ(mailed[0].recipients[0].address, "");
    ASSERT_EQ(mailed[0].attachments.size(), 1u);
    const std::string copy = win::toNativePath(mailed[0].attachments[0]);
    EXPECT_EQ(copy, home.path(".config/Settlement/SettlementDocument.pdf"));
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(IsEncrypted(copy), 2);
    pdf::PdfFile check;
    EXPECT_TRUE(check.Open(copy.c_str(), ""));
    EXPECT_EQ(check.GetPagesCount(), 2);

    // Replaced the next time, still the user's alone.
    chmod(copy.c_str(), 0644);
    Press(ID_EMAIL);
    EXPECT_EQ(mailed.size(), 2u);
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A refused hand-over is said; so is a mail library that is not there.
    accept = false;
    ui.ExpectMessageBox("Failed to send email");
    Press(ID_EMAIL);
    view->m_mapiLibrary = "NOMAPI32.DLL";
    ui.ExpectMessageBox("Couldn't load Mapi32.dll");
    Press(ID_EMAIL);
}

TEST_F(Viewer, SixAllowsPrintAndSaveButNotEmail) {
    Start({Open(plain), "-accesslevel:6"});
    ui.ExpectMessageBox(kNoEmailRights);
    Press(ID_EMAIL);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(Viewer, PrintGoesToTheReportPrinterAndBinWithEveryPage) {
    print::FilePrinterSystem printers(home.mkdir("spool"),
                                      {print::PrinterInfo{"Office Laser", "file:laser", {print::PaperBin{"Tray 2", "tray-2", 15}}, {}},
                                       print::PrinterInfo{"Front Desk", "file:desk", {}, {}}},
                                      "Front Desk");
    print::ScopedPrinterSystem scope(printers);
    std::vector<std::string> trace;
    win::setDebugOutputSink([&](const std::string& line) { trace.push_back(line); });

    struct Case { const char* printer; const char* bin; const char* expectPrinter; int expectBin; };
    const Case cases[] = {{"Office Laser", "Tray 2,15", "Office Laser", 15}, {"", "", "Front Desk", 0}};
    for (const Case& c : cases) {
        docviewertest::WritePrinterConfig(c.printer, c.bin);
        Start({Open(locked), "-accesslevel:2"}, kPassword);
        Press(ID_PRINT_REPORT);
        EXPECT_TRUE(ui.MessageBoxes().empty()) << c.printer;  // silent after the check
        frame->SendMessage(WM_CLOSE);
        ui.RunPostedMessages();
        frame = nullptr;
        app.reset();
    }
    win::setDebugOutputSink(nullptr);
    ASSERT_EQ(printers.jobs().size(), 2u);
    // Ctrl+P prints through the control, to its own (the default) printer.
    Start({Open(locked), "-accesslevel:2"}, kPassword);
    Key('P', true);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    ASSERT_EQ(printers.jobs().size(), 3u);
    EXPECT_EQ(printers.jobs()[2].printer, "Front Desk");
    EXPECT_EQ(printers.jobs()[2].pages, 2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(printers.jobs()[i].printer, cases[i].expectPrinter);
        EXPECT_EQ(printers.jobs()[i].bin, cases[i].expectBin);
        EXPECT_EQ(printers.jobs()[i].pages, 2);
        EXPECT_EQ(printers.jobs()[i].title, win::fromNativePath(locked));
    }
    ASSERT_GE(trace.size(), 2u);
    EXPECT_NE(trace[0].find("Report Printer : Office Laser, Bin : 15\n"), std::string::npos) << trace[0];
    EXPECT_NE(trace[1].find("Report Printer : , Bin : \n"), std::string::npos) << trace[1];
}

// With no printer at all both print commands say so; the document stays shown.
TEST_F(Viewer, PrintWithNoPrinterSaysItDidNotPrint) {
    print::FilePrinterSystem none(home.mkdir("none"), {}, "");
    print::ScopedPrinterSystem scope(none);
    docviewertest::WritePrinterConfig("Office Laser", "Tray 2,15");
    Start({Open(locked), "-accesslevel:2"}, kPassword);
    ui.ExpectMessageBox("Did not print Document");
    Press(ID_PRINT_REPORT);
    ui.ExpectMessageBox("Did not print Document");
    Key('P', true);
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_TRUE(none.jobs().empty());
}

TEST_F(Viewer, SaveWritesAnUnprotectedCopyWhereTheUserChooses) {
    home.mkdir("Out");
    mfc::ui::FileDialogRequest asked;
    const std::string target = ProgramPath("Out/copy.pdf");
    bool choose = true;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        asked = r;
        r.result = {target.c_str()};
        return choose;
    });
    Start({Open(locked), "-accesslevel:4"}, kPassword);
    ui.ExpectMessageBox("Saved PDF File");
    Key('S', true);
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.defaultExt, "pdf");
    EXPECT_EQ(asked.filter, "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
    EXPECT_TRUE(asked.flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(asked.flags & OFN_HIDEREADONLY);
    ASSERT_EQ(IsEncrypted(locked), 0);
    EXPECT_EQ(IsEncrypted(home.path("Out/copy.pdf")), 2);

    // Cancelled: nothing happens.
    choose = false;
    Press(ID_SAVE_COPY);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);

    // An unprotected document is read and written again all the same.
    frame->SendMessage(WM_CLOSE);
    ui.RunPostedMessages();
    choose = true;
    Start({Open(plain), "-accesslevel:4"});
    ui.ExpectMessageBox("Saved PDF File");
    Press(ID_SAVE_COPY);
    EXPECT_EQ(IsEncrypted(home.path("Out/copy.pdf")), 2);
}

TEST_F(Viewer, CommandsRunByNameAndAnUnusableOneSaysSo) {
    Start({Open(plain), "-accesslevel:7"});
    pdf::PdfViewerControl* viewer = view->Viewer();
    const double zoom = viewer->ZoomFactor();
    ui.ExpectMessageBox("This function is not available in current context.");
    Press(ID_ROTATE_LEFT);
    ExpectLast("PDF SDK", MB_ICONWARNING);
    EXPECT_EQ(viewer->ZoomMode(), 1);
    EXPECT_EQ(viewer->ZoomFactor(), zoom);
    EXPECT_FALSE(viewer->IsContinuous());

    Press(ID_FIT_PAGE);
    EXPECT_EQ(viewer->ZoomMode(), 2);
    Press(ID_ZOOM_200);
    EXPECT_EQ(viewer->ZoomMode(), 0);
    EXPECT_DOUBLE_EQ(viewer->ZoomFactor(), 2.0);
    Press(ID_CONTINUOUS);
    EXPECT_TRUE(viewer->IsContinuous());
    // Ctrl+F: the control has no find, so it says so.
    ui.ExpectMessageBox("This function is not available in current context.");
    Key('F', true);
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(Viewer, AboutShowsTheBuild) {
    Start({Open(plain)});
    CString caption, build;
    ui.OnDialog(IDD_ABOUTBOX, [&](mfc::testing::Dialog& d) {
        caption = d.Caption();
        build = d.Text(1002);
        d.Ok();
    });
    Press(ID_APP_ABOUT);
    EXPECT_EQ(caption, "About docviewer");
    EXPECT_EQ(build.Left(13), "Build Number ");
}

}  // namespace
