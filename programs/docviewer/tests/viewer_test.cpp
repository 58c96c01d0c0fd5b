// The viewer in this process under the test driver: the window as built, the document opened
// with the handed password (or not at all, without a prompt), the access checks, printing to
// the report printer and bin, the unprotected copies of Save and Email, and the control
// commands run by name from the ribbon and the keys.
#include "programs/docviewer/tests/viewer_fixture.h"

#include "platform/mail/mail.h"
#include "platform/mfc/ui/afxdlgs.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_viewer.h"
#include "platform/print/print_system.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/win/system.h"
#include "platform/win/testing/build_tree.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabBar>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace docviewer;
using docviewertest::kPassword;
using docviewertest::PageText;

// Drives the viewer with keys, clicks and ribbon buttons and checks what it shows, prints, mails
// and writes. Each test gets its own home and PDFs from the fixture, starts the viewer with the
// options it needs, and then looks at the view, the control and the driver's record of message
// boxes. A box has to be announced with ExpectMessageBox before the step that raises it, which may
// be Start itself. The record runs through the whole test, even over a second Start, so the counts
// checked are running totals.
class Viewer : public docviewertest::ViewerFixture {
protected:
    // Makes only the option; Start does the opening. The viewer is given paths in program form, so
    // the native path is converted.
    CString Open(const std::string& native) { return CString("-open:") + win::fromNativePath(native).c_str(); }
    // The ASSERT leaves this helper alone, not the calling test; it keeps back() from being called
    // on an empty list.
    void ExpectLast(const char* caption, UINT icon) {
        ASSERT_FALSE(ui.MessageBoxes().empty());
        EXPECT_EQ(ui.MessageBoxes().back().caption, caption);
        EXPECT_EQ(ui.MessageBoxes().back().icon(), icon);
    }
    // qpdf's own answer: 0 encrypted, 2 not.
    static int IsEncrypted(const std::string& native) {
        // The quotes keep the space in "locked file.pdf" from splitting the name; the path itself
        // must hold no single quote.
        const std::string command = "qpdf --is-encrypted '" + native + "'";
        const int status = std::system(command.c_str());
        // std::system gives a wait status, so the exit code has to be taken out of it. A command
        // ended by a signal gives -1, which matches neither 0 nor 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Viewer, OpensTheProtectedDocumentWithTheHandedPasswordInTheWindowAsBuilt) {
    // The access level is a sum, as the tests below show: 1 allows e-mail, 2 printing and 4
    // saving, so 7 allows all three.
    Start({Open(locked), "-accesslevel:7", "-docpath:S:\\Documents", "-file:2014\\1234_567A"}, kPassword);
    pdf::PdfViewerControl* viewer = view->Viewer();
    ASSERT_NE(viewer, nullptr);
    // Document numbers start at 0; -1 means that none is open.
    EXPECT_EQ(view->DocumentNumber(), 0);
    EXPECT_EQ(viewer->PageCount(), 2);
    EXPECT_EQ(viewer->objectName(), "1001");
    EXPECT_TRUE(viewer->PaneVisible("Thumbnails"));
    EXPECT_TRUE(viewer->PaneVisible("Bookmarks"));
    EXPECT_FALSE(viewer->IsContinuous());  // "SinglePage", then "FitWidth"
    // Zoom mode 1 fits the width, 2 the whole page, and 0 is a fixed factor.
    EXPECT_EQ(viewer->ZoomMode(), 1);
    EXPECT_EQ(view->Commands().size(), viewer->Commands().size());
    EXPECT_EQ(view->Commands()[0]->Name, "HandTool");
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_TRUE(ui.MessageBoxes().empty());

    CXTPRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_EQ(ribbon->GetTabCount(), 3);
    EXPECT_EQ(ribbon->GetTab(0)->GetCaption(), "Home");
    EXPECT_EQ(ribbon->GetTab(1)->GetCaption(), "View");  // the looks (look_test.cpp)
    EXPECT_EQ(ribbon->GetTab(2)->GetCaption(), "Help");
    // One row for each group: its tab, its caption and its button ids from left to right. Rows of
    // the same tab must follow the order of the groups on it, because the loop below finds a group
    // by counting.
    struct Group { int tab; const char* caption; std::vector<int> ids; };
    const Group groups[] = {
        {0, "Options", {225, 227, 229}},
        {0, "Tools", {190, 191}},
        {0, "Page Display", {204, 205, 206, 207}},
        {0, "Rotate", {209, 210}},
        {0, "Zoom", {211, 213, 215, 32775, 32776, 32782, 32787, 32784, 32785}},
        {2, "Help", {57664, 221}},
    };
    // One counter for each tab, moved on with each row: "Zoom" is the fifth row of tab 0 and is
    // looked up at index 4, while "Help" is the first of tab 2 and gets index 0.
    int index[3] = {0, 0, 0};
    for (const Group& g : groups) {
        CXTPRibbonGroup* group = ribbon->GetTab(g.tab)->GetGroups()->GetAt(index[g.tab]++);
        EXPECT_EQ(group->GetCaption(), g.caption);
        // Stops here on a wrong count, so that the loop below doesn't ask for a control past the
        // end of the group.
        ASSERT_EQ(group->GetCount(), static_cast<int>(g.ids.size())) << g.caption;
        for (size_t c = 0; c < g.ids.size(); ++c) {
            EXPECT_EQ(group->GetAt(static_cast<int>(c))->GetID(), g.ids[c]);
            EXPECT_EQ(group->GetAt(static_cast<int>(c))->GetStyle(), xtpButtonIconAndCaptionBelow);
        }
    }
    // The space at the end belongs to the caption and is compared too.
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
    // The window is gone, and a null frame keeps TearDown from closing it again.
    frame = nullptr;
    HKEY key = nullptr;
    // RegOpenKeyEx doesn't create a key, so success shows that closing the frame wrote it.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ferrowin\\docviewer\\CommandBars", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    if (key) RegCloseKey(key);
}

TEST_F(Viewer, WithoutThePasswordNothingOpensAndNobodyIsAsked) {
    // With no password given, Start adds no "-passfd" option.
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
    // The target folder exists, so the failure to save comes from having no document and not from
    // the path.
    home.mkdir("Out");
    ui.ExpectMessageBox("Problem saving PDF File");
    Key('S', true);
    ui.ExpectMessageBox("Problem saving document ready to email");
    Press(ID_EMAIL);
    // One box each for print, save and e-mail.
    EXPECT_EQ(ui.MessageBoxes().size(), 3u);
}

TEST_F(Viewer, NoDocumentGivenIsAnEmptyWindow) {
    Start({"-accesslevel:7"});
    EXPECT_EQ(view->DocumentNumber(), -1);
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

// Started in the background (an EFT payment's authority sheet beside the payment dialog):
// shown, but without taking the keyboard from the program the user types into.
TEST_F(Viewer, InTheBackgroundTheWindowShowsWithoutTakingTheKeyboard) {
    Start({Open(pages), "-accesslevel:7", "-background:1"});
    EXPECT_EQ(view->Viewer()->PageCount(), 3);
    EXPECT_TRUE(frame->IsWindowVisible());
    QWidget* window = mfc::ui::widgetOf(frame->GetSafeHwnd());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(window->isActiveWindow());
}

TEST_F(Viewer, ADocumentThatIsNotThereIsNamedByItsNativePath) {
    const std::string missing = ProgramPath("gone.pdf");
    ui.ExpectMessageBox(("Cannot open the document " + home.path("gone.pdf") + ".").c_str());
    // Done by hand because Start insists that InitInstance succeeds, and here it has to fail.
    app = std::make_unique<CDocViewerApp>();
    app->m_args = {CString("-open:") + missing.c_str(), "-accesslevel:7"};
    EXPECT_FALSE(app->InitInstance()) << "nothing to show: the viewer ends";
    // Taken over even so, so that TearDown closes a window if one was made; without a main window
    // the cast simply gives null.
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(Viewer, ADocumentWhosePagesCannotBeHadIsNamedAndTheWindowStays) {
    const std::string damaged = home.path("damaged.pdf");
    // The page tree names itself as its only child: object 2 lists 2 0 R while its count says 1.
    // The file therefore promises one page and has none to give.
    ASSERT_TRUE(pdftest::writeBytes(damaged, pdftest::handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                                       "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"})));
    ui.ExpectMessageBox(("The document " + damaged + " cannot be shown: page 1 of 1 cannot be read.").c_str());
    // Unlike a missing file, this one lets InitInstance succeed, so Start can be used; the message
    // comes up inside it.
    Start({Open(damaged), "-accesslevel:7"});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(view->DocumentNumber(), -1);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes().back().icon(), UINT(MB_ICONEXCLAMATION));
    ui.ExpectMessageBox("There are no opened document.");
    Key('P', true);
}

TEST_F(Viewer, AMissingPrinterKeyIsSaidAndTheDefaultPrinterUsed) {
    // SetUp has written this key, so it is removed before Start, which is where the viewer reads
    // it.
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
    // The button and the key are tried separately for both print and save, which makes the four
    // boxes counted below.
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
    // The recorder refers to this variable, so setting it to false further down makes the same
    // recorder refuse.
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
    // The attachment is named in program form; stat and qpdf need the native path.
    const std::string copy = win::toNativePath(mailed[0].attachments[0]);
    EXPECT_EQ(copy, home.path(".config/Settlement/SettlementDocument.pdf"));
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. 0600 matters because this copy
    // is no longer encrypted, though the document it came from was.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(IsEncrypted(copy), 2);
    pdf::PdfFile check;
    EXPECT_TRUE(check.Open(copy.c_str(), ""));
    EXPECT_EQ(check.GetPagesCount(), 2);

    // Replaced the next time, still the user's alone.
    chmod(copy.c_str(), 0644);
    // The mode was loosened to 0644 just before, so finding 0600 again shows that it is set for a
    // replaced file too and not only for a new one.
    Press(ID_EMAIL);
    EXPECT_EQ(mailed.size(), 2u);
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A refused hand-over is said; so is a mail library that is not there.
    accept = false;
    ui.ExpectMessageBox("Failed to send email");
    Press(ID_EMAIL);
    // The recorder is still refusing, so the different message shows that the library is tried
    // before the mail is handed over.
    view->m_mapiLibrary = "NOMAPI32.DLL";
    ui.ExpectMessageBox("Couldn't load Mapi32.dll");
    Press(ID_EMAIL);
}

TEST_F(Viewer, EmailWithNoMailProgramSaysWhatFailedAndWhereTheServerIsSet) {
    // A mail program or desktop of the machine running the test could otherwise be found through
    // these; the two search paths below lead to new folders for the same reason.
    for (const char* name : {"MAILER", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "NORVA_SHELL_SETTINGS"})
        home.env().Unset(name);
    home.env().Set("XDG_DATA_DIRS", home.mkdir("share"));
    home.env().Set("XDG_CONFIG_DIRS", home.mkdir("etc"));
    // Has to follow the changes to the environment and come before Start, or the settings read
    // earlier would still count.
    win::reloadShellSettings();
    Start({Open(plain), "-accesslevel:1"});
    // The CString is needed for the plus sign, since two string literals can't be added.
    ui.ExpectMessageBox(CString("Failed to send email\n\nThe mail could not be sent: no mail program is set up on "
                                "this computer.") +
                        "\n\nThe program can send its mail without a mail program, through the office's SMTP "
                        "server: set it in the administration program (Edit Norva+ Setup Database, SMTP Details).");
    Press(ID_EMAIL);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(Viewer, SixAllowsPrintAndSaveButNotEmail) {
    // 6 is 2 + 4, printing and saving, without the 1 that allows e-mail.
    Start({Open(plain), "-accesslevel:6"});
    ui.ExpectMessageBox(kNoEmailRights);
    Press(ID_EMAIL);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(Viewer, PrintGoesToTheReportPrinterAndBinWithEveryPage) {
    // Two printers, of which "Front Desk" is the default and only "Office Laser" has a bin. The
    // setting "Tray 2,15" holds the bin's name and, after the comma, its number, which is the 15
    // expected in the job.
    print::FilePrinterSystem printers(home.mkdir("spool"),
                                      {print::PrinterInfo{"Office Laser", "file:laser", {print::PaperBin{"Tray 2", "tray-2", 15}}, {}},
                                       print::PrinterInfo{"Front Desk", "file:desk", {}, {}}},
                                      "Front Desk");
    // Declared after the printers it refers to, so it ends before they do.
    print::ScopedPrinterSystem scope(printers);
    std::vector<std::string> trace;
    win::setDebugOutputSink([&](const std::string& line) { trace.push_back(line); });

    struct Case { const char* printer; const char* bin; const char* expectPrinter; int expectBin; };
    // The second case has empty settings, which have to lead to the default printer and bin 0.
    const Case cases[] = {{"Office Laser", "Tray 2,15", "Office Laser", 15}, {"", "", "Front Desk", 0}};
    for (const Case& c : cases) {
        // Written before Start, because the viewer reads the settings as it opens.
        docviewertest::WritePrinterConfig(c.printer, c.bin);
        Start({Open(locked), "-accesslevel:2"}, kPassword);
        Press(ID_PRINT_REPORT);
        EXPECT_TRUE(ui.MessageBoxes().empty()) << c.printer;  // silent after the check
        // The same order as in TearDown: close, run what was posted, then release the application,
        // so that the next round begins without a window.
        frame->SendMessage(WM_CLOSE);
        ui.RunPostedMessages();
        frame = nullptr;
        app.reset();
    }
    // The sink refers to the local trace, so it has to be taken off before the test ends.
    win::setDebugOutputSink(nullptr);
    ASSERT_EQ(printers.jobs().size(), 2u);
    // Ctrl+P prints through the control, to its own (the default) printer.
    Start({Open(locked), "-accesslevel:2"}, kPassword);
    Key('P', true);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    ASSERT_EQ(printers.jobs().size(), 3u);
    EXPECT_EQ(printers.jobs()[2].printer, "Front Desk");
    EXPECT_EQ(printers.jobs()[2].pages, 2);
    // The jobs stand in the order of the cases, so one index serves both lists; the third job,
    // from Ctrl+P, was checked above.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(printers.jobs()[i].printer, cases[i].expectPrinter);
        EXPECT_EQ(printers.jobs()[i].bin, cases[i].expectBin);
        EXPECT_EQ(printers.jobs()[i].pages, 2);
        EXPECT_EQ(printers.jobs()[i].title, win::fromNativePath(locked));
    }
    ASSERT_GE(trace.size(), 2u);
    // Only the number of the bin is traced: "Tray 2,15" becomes "Bin : 15". The text is searched
    // for, not compared whole, so the line may hold more.
    EXPECT_NE(trace[0].find("Report Printer : Office Laser, Bin : 15\n"), std::string::npos) << trace[0];
    EXPECT_NE(trace[1].find("Report Printer : , Bin : \n"), std::string::npos) << trace[1];
}

// With no printer at all both print commands say so; the document stays shown.
TEST_F(Viewer, PrintWithNoPrinterSaysItDidNotPrint) {
    // No printers and no default, so neither the report printer nor the control's own can be
    // found.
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
    // The answer comes from choose, where false stands for Cancel. The path is filled in even
    // then, so a save that overlooked the answer would still have somewhere to write and would
    // show itself by a message.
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
    // The original has to be encrypted still. This also shows that qpdf gives an answer, which the
    // next check rests on.
    ASSERT_EQ(IsEncrypted(locked), 0);
    EXPECT_EQ(IsEncrypted(home.path("Out/copy.pdf")), 2);

    // Cancelled: nothing happens.
    choose = false;
    Press(ID_SAVE_COPY);
    // Still the one box from the first save: cancelling reports neither success nor failure.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);

    // An unprotected document is read and written again all the same.
    frame->SendMessage(WM_CLOSE);
    // The first window's remaining messages are run before Start releases the application they
    // belong to.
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
    // Kept to show that a refused command leaves the zoom alone.
    const double zoom = viewer->ZoomFactor();
    // The pencil has no entry here and the control cannot use it.
    ui.ExpectMessageBox("This function is not available in current context.");
    view->ExecuteViewerCommand("PencilTool");
    ExpectLast("PDF SDK", MB_ICONWARNING);
    EXPECT_EQ(viewer->ZoomMode(), 1);
    // An exact comparison is right here, since the factor must not have been touched at all.
    EXPECT_EQ(viewer->ZoomFactor(), zoom);
    EXPECT_FALSE(viewer->IsContinuous());

    Press(ID_FIT_PAGE);
    EXPECT_EQ(viewer->ZoomMode(), 2);
    Press(ID_ZOOM_200);
    // Choosing a percentage leaves the fitting modes: 200% is mode 0 with a factor of 2.0.
    EXPECT_EQ(viewer->ZoomMode(), 0);
    EXPECT_DOUBLE_EQ(viewer->ZoomFactor(), 2.0);
    Press(ID_CONTINUOUS);
    EXPECT_TRUE(viewer->IsContinuous());
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

// Every button of the ribbon that steers the control, and the find keys, do their work
// without a word; the driver fails the test on any message box.
TEST_F(Viewer, NoRibbonButtonOrKeySaysItIsUnavailable) {
    Start({Open(pages), "-accesslevel:7"});
    for (UINT id : {ID_HAND, ID_SELECT, ID_SINGLE_PAGE, ID_CONTINUOUS, ID_FACING, ID_CONTINUOUS_FACING,
                    ID_ROTATE_LEFT, ID_ROTATE_RIGHT, ID_ACTUAL_SIZE, ID_FIT_PAGE, ID_FIT_WIDTH, ID_ZOOM_IN,
                    ID_ZOOM_OUT, ID_ZOOM_200, ID_ZOOM_150, ID_ZOOM_100, ID_ZOOM_75})
        Press(id);
    // Nothing is typed into the find box, so F3 and Shift+F3 have no words to look for and must
    // still stay silent.
    Key('F', true);
    Key(VK_F3, false);
    Key(VK_F3, false, true);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_TRUE(view->Viewer()->FindBox()->isVisible());
}

// A reader's way through the three pages: find with the keys, the select tool's drag,
// facing pages and rotation from the ribbon.
TEST_F(Viewer, FindSelectFacingAndRotateOnThreePages) {
    using docviewertest::kPagesText;
    Start({Open(pages), "-accesslevel:7"});
    pdf::PdfViewerControl* viewer = view->Viewer();
    QWidget* canvas = viewer->Canvas();
    // Turns a rectangle in page points into canvas pixels and asks whether all of it lies in the
    // part of the canvas that isn't scrolled out of sight. A match that is only partly in view
    // doesn't count.
    auto visible = [&](int page, const QRectF& points) {
        return canvas->visibleRegion().boundingRect().contains(viewer->CanvasRect(page, points).toRect());
    };
    // A click into the document, then Ctrl+F and the words, in lower case.
    mfc::testing::mouseClick(view->GetSafeHwnd(), POINT{500, 300});
    mfc::testing::pressKey(Qt::Key_F, Qt::ControlModifier);
    // The words typed next go where the focus is, so the test stops here if the find box doesn't
    // have it.
    ASSERT_TRUE(viewer->FindBox()->hasFocus());
    mfc::testing::pressKeys("trust ledger");
    mfc::testing::pressKey(Qt::Key_Return);
    // The first line of page 0 doesn't hold the words; the match is "Trust ledger opened", found
    // although the capitals differ.
    ASSERT_EQ(viewer->MatchPage(), 0);
    const QRectF first = viewer->MatchRect();
    // The match is given in points from the top left of the page. The text starts at x 72 on a
    // baseline at y 200, so the left edge lies within 1 of 72, the top above 200 and the bottom
    // below 198. The limits on height and width make sure that it covers one line and more than a
    // few letters.
    EXPECT_NEAR(first.left(), kPagesText[1].x, 1.0);
    EXPECT_LT(first.top(), kPagesText[1].y);
    EXPECT_GT(first.bottom(), kPagesText[1].y - 2);
    EXPECT_LT(first.height(), 20);
    EXPECT_GT(first.width(), 50);
    EXPECT_TRUE(visible(0, first));
    frame->SaveScreenshot(home.path("window-find.png").c_str());

    // F3 on through the pages and round to the first again; Shift+F3 back.
    struct Step { int key, modifiers, page; };
    // The third step goes round from the last page to the first, and the fourth goes round the
    // other way, from page 0 back to page 2.
    const Step steps[] = {{Qt::Key_F3, 0, 1}, {Qt::Key_F3, 0, 2}, {Qt::Key_F3, 0, 0},
                          {Qt::Key_F3, Qt::ShiftModifier, 2}, {Qt::Key_F3, Qt::ShiftModifier, 1}};
    for (const Step& s : steps) {
        mfc::testing::pressKey(s.key, s.modifiers);
        ui.RunPostedMessages();
        ASSERT_EQ(viewer->MatchPage(), s.page) << "after a step to page " << s.page;
        // Entry 0 doesn't hold the words and entries 1 to 3 hold them on pages 0 to 2, so the
        // entry for a page is its number plus one.
        const PageText& t = kPagesText[s.page + 1];
        EXPECT_NEAR(viewer->MatchRect().left(), t.x, 1.0);
        EXPECT_FALSE(viewer->PageRect(s.page).isEmpty());
        EXPECT_TRUE(visible(s.page, viewer->MatchRect())) << "page " << s.page;
    }
    canvas->grab().save(QString::fromStdString(home.path("find.png")));
    // One more step back, from page 1 to page 0, because the text dragged over below is on that
    // page and single pages are shown.
    mfc::testing::pressKey(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(viewer->MatchPage(), 0);

    // The select tool marks the words the drag crosses.
    Press(ID_SELECT);
    // The text starts at (72, 100), so this runs from (68, 90) to (218, 102): a little to the left
    // of it, above the letters and just under the baseline. The next line, at 200, is well
    // outside.
    const QRectF around(kPagesText[0].x - 4, kPagesText[0].y - 10, 150, 12);
    const QRectF drag = viewer->CanvasRect(0, around);
    // Pressed at one corner and moved by way of the centre, so that the control sees a drag under
    // way before the button is let go at the opposite corner.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, drag.topLeft().toPoint());
    QTest::mouseMove(canvas, drag.center().toPoint());
    QTest::mouseMove(canvas, drag.bottomRight().toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, drag.bottomRight().toPoint());
    EXPECT_EQ(viewer->SelectionPage(), 0);
    EXPECT_EQ(viewer->SelectedText(), "Settlement statement");

    // Facing: with the reader on page 2, pages 2 and 3 side by side, 3 on the right.
    Press(ID_FACING);
    EXPECT_TRUE(viewer->IsFacing());
    // An empty rectangle means that the page isn't laid out in the present view.
    EXPECT_TRUE(viewer->PageRect(1).isEmpty());  // page 1 stands alone
    // The current match is still on page 0, so F3 goes on to page 1 and brings up the pair of
    // pages 1 and 2, counted from 0.
    Key(VK_F3, false);
    ASSERT_EQ(viewer->MatchPage(), 1);
    const QRect two = viewer->PageRect(1), three = viewer->PageRect(2);
    EXPECT_TRUE(viewer->PageRect(0).isEmpty());
    // Equal tops and no overlap from left to right: the pages stand beside each other, not one
    // below the other.
    EXPECT_EQ(two.top(), three.top());
    EXPECT_LT(two.right(), three.left());
    canvas->grab().save(QString::fromStdString(home.path("facing.png")));
    Press(ID_CONTINUOUS_FACING);
    EXPECT_TRUE(viewer->IsContinuous());
    // A continuous view lays out the other pages too, so page 0 has its place again although the
    // reader is further on.
    EXPECT_FALSE(viewer->PageRect(0).isEmpty());
    // In one long column at 200% the next match is scrolled to.
    Press(ID_CONTINUOUS);
    Press(ID_ZOOM_200);
    // The match is still the one on page 1; its rectangle serves here only as a place on page 2,
    // to show that this place is out of sight before F3 moves there.
    EXPECT_FALSE(visible(2, viewer->MatchRect()));
    Key(VK_F3, false);
    ASSERT_EQ(viewer->MatchPage(), 2);
    EXPECT_TRUE(visible(2, viewer->MatchRect()));
    EXPECT_EQ(viewer->CurrentPage(), 2);

    // Rotation turns what is drawn, not the file.
    Press(ID_SINGLE_PAGE);
    Press(ID_ZOOM_100);
    // Two steps back, from page 2 over page 1 to page 0, which is the page turned below.
    Key(VK_F3, false, true);
    Key(VK_F3, false, true);
    ASSERT_EQ(viewer->MatchPage(), 0);
    const std::string before = pdftest::bytesOf(pages);
    // The size before turning; a quarter turn either way has to swap its width and height.
    const QSize upright = viewer->PageImage(0).size();
    Press(ID_ROTATE_RIGHT);
    // Rotation counts quarter turns to the right, from 0 to 3.
    EXPECT_EQ(viewer->Rotation(), 1);
    EXPECT_EQ(viewer->PageImage(0).size(), upright.transposed());
    EXPECT_GT(viewer->PageRect(0).width(), viewer->PageRect(0).height());
    canvas->grab().save(QString::fromStdString(home.path("rotated.png")));
    Press(ID_ROTATE_LEFT);
    Press(ID_ROTATE_LEFT);
    // Two turns to the left from 1 pass 0 and go round to 3, which lies on its side as 1 does, so
    // the picture's size is swapped again.
    EXPECT_EQ(viewer->Rotation(), 3);
    EXPECT_EQ(viewer->PageImage(0).size(), upright.transposed());
    EXPECT_EQ(pdftest::bytesOf(pages), before);
    // With VIEWER_SHOTS set to a folder, the pictures are copied there before the temporary home
    // goes. QFile::copy doesn't overwrite, so a picture already there stays as it was.
    if (const char* keep = std::getenv("VIEWER_SHOTS"))
        for (const char* shot : {"window-find.png", "find.png", "facing.png", "rotated.png"})
            QFile::copy(QString::fromStdString(home.path(shot)), QString(keep) + "/" + shot);
}

TEST_F(Viewer, ASecondStartShowsItsDocumentInATabOfItsOwn) {
    Start({Open(pages), "-accesslevel:7"});
    // The real program started again, as the main program starts it, for a user who may
    // only e-mail; it hands its document over and ends.
    QProcess again;
    // The new process inherits this test's environment, with the runtime folder that SetUp chose,
    // and so finds the viewer running here.
    again.start(QString::fromStdString(win::testing::BuildPath(DOCVIEWER_PROGRAM)),
                {QString::fromStdString(Open(plain).str()), "-accesslevel:1"});
    QElapsedTimer waited;
    waited.start();
    // This process is the one that receives the document, so it has to keep handling events while
    // it waits; only waiting could leave both sides stuck. Each round gives 10 ms to the events
    // and up to 10 ms to the wait, for at most a minute.
    while (again.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        again.waitForFinished(10);
    }
    ASSERT_EQ(again.state(), QProcess::NotRunning) << "the second start did not end";
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    // The second process may end before everything it handed over has been handled here, so a few
    // more rounds follow.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ui.RunPostedMessages();
    ui.RunIdle();

    CXTPTabClientWnd& tabs = frame->GetTabClient();
    QTabBar* bar = tabs.GetTabBar();
    ASSERT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(bar->objectName(), "DocumentTabBar");
    EXPECT_EQ(bar->tabText(0), "pages.pdf");
    EXPECT_EQ(bar->tabText(1), "plain.pdf");
    EXPECT_EQ(bar->currentIndex(), 1);
    // Asks the frame anew at each call, because the active frame changes with the tab while view
    // stays with the first document.
    auto active = [&] { return dynamic_cast<CDocViewerView*>(frame->GetActiveFrame()->GetActiveView()); };
    CDocViewerView* second = active();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, view);
    EXPECT_EQ(second->Viewer()->PageCount(), 2);
    EXPECT_EQ(view->Viewer()->PageCount(), 3);
    EXPECT_TRUE(second->IsWindowVisible());
    EXPECT_FALSE(view->IsWindowVisible());
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "plain.pdf - docviewer");

    // The ribbon acts on the active tab, with that document's rights.
    ui.ExpectMessageBox(kNoSaveRights);
    Press(ID_SAVE_COPY);
    Press(ID_ROTATE_RIGHT);
    EXPECT_EQ(second->Viewer()->Rotation(), 1);
    EXPECT_EQ(view->Viewer()->Rotation(), 0);

    // A click on the first tab shows its document; the ribbon follows it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ui.RunPostedMessages();
    ui.RunIdle();
    EXPECT_EQ(active(), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_FALSE(second->IsWindowVisible());
    frame->GetWindowText(title);
    EXPECT_EQ(title, "pages.pdf - docviewer");
    // From 0 a left turn gives 3, while the other document keeps its 1. The right turn below sets
    // this one upright again for the picture.
    Press(ID_ROTATE_LEFT);
    EXPECT_EQ(view->Viewer()->Rotation(), 3);
    EXPECT_EQ(second->Viewer()->Rotation(), 1);
    Press(ID_ROTATE_RIGHT);
    frame->SaveScreenshot(home.path("tabs.png").c_str());
    if (const char* keep = std::getenv("VIEWER_SHOTS"))
        QFile::copy(QString::fromStdString(home.path("tabs.png")), QString(keep) + "/tabs.png");
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);

    // While a modal loop runs, the tabs take no clicks.
    QWidget* close = bar->tabButton(1, QTabBar::RightSide);
    if (!close) close = bar->tabButton(1, QTabBar::LeftSide);
    ASSERT_NE(close, nullptr);
    CWnd box;
    // A small window that only lends its handle: marking it as modal is enough here, and no modal
    // loop has to be run.
    ASSERT_TRUE(box.CreateEx(0, "AfxWnd", "Box", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    mfc::ui::pushModal(box.m_hWnd);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::mouseClick(close, Qt::LeftButton);
    // Run while the window still counts as modal, so that a click that had only been queued would
    // take effect now and be noticed below.
    ui.RunPostedMessages();
    // Taken off before the window is destroyed, while its handle is still good.
    mfc::ui::popModal(box.m_hWnd);
    box.DestroyWindow();
    EXPECT_EQ(active(), view);
    EXPECT_EQ(bar->currentIndex(), 0);
    ASSERT_EQ(tabs.GetItemCount(), 2);

    // The second tab's close button closes its document; the first stays, with its rights.
    QTest::mouseClick(close, Qt::LeftButton);
    ui.RunPostedMessages();
    ui.RunIdle();
    ASSERT_TRUE(::IsWindow(frame->GetSafeHwnd()));
    EXPECT_EQ(tabs.GetItemCount(), 1);
    EXPECT_EQ(active(), view);
    // GetNextDoc moves the position on and leaves it null after the last document, so the two
    // checks together say that the first document is the only one left.
    POSITION p = app->GetDocTemplate(0)->GetFirstDocPosition();
    EXPECT_EQ(app->GetDocTemplate(0)->GetNextDoc(p), view->GetDocument());
    EXPECT_EQ(p, nullptr);

    // Closing the last document ends the viewer.
    const HWND window = frame->GetSafeHwnd();
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    ui.RunPostedMessages();
    // Asked of the handle saved beforehand, since the frame object may no longer exist once its
    // window is closed.
    EXPECT_FALSE(::IsWindow(window));
    frame = nullptr;
}

TEST_F(Viewer, F6AndShiftF6GoRoundThePanes) {
    Start({Open(pages), "-accesslevel:7"});
    pdf::PdfViewerControl* viewer = view->Viewer();
    mfc::testing::mouseClick(view->GetSafeHwnd(), POINT{500, 300});
    ASSERT_EQ(viewer->FocusedPane(), "Pages");
    // Starting from "Pages", where the click put the focus, three steps go once round and the
    // fourth begins the next round.
    for (const char* pane : {"Bookmarks", "Thumbnails", "Pages", "Bookmarks"}) {
        mfc::testing::pressKey(Qt::Key_F6);
        EXPECT_EQ(viewer->FocusedPane(), pane);
    }
    // Goes on from "Bookmarks", where the loop above ended, and runs through the same circle
    // backwards.
    for (const char* pane : {"Pages", "Thumbnails"}) {
        mfc::testing::pressKey(Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(viewer->FocusedPane(), pane);
    }
}

TEST_F(Viewer, AboutShowsTheBuild) {
    Start({Open(plain)});
    CString caption, build;
    // Has to be set before the button is pressed, because the dialog opens and closes inside
    // Press. The handler copies out the texts while the dialog exists and ends it with Ok.
    ui.OnDialog(IDD_ABOUTBOX, [&](mfc::testing::Dialog& d) {
        caption = d.Caption();
        build = d.Text(1002);
        d.Ok();
    });
    Press(ID_APP_ABOUT);
    EXPECT_EQ(caption, "About docviewer");
    // "Build Number " is 13 characters long with its last space; what follows is left unchecked,
    // so the test doesn't depend on a particular build.
    EXPECT_EQ(build.Left(13), "Build Number ");
}

}  // namespace
