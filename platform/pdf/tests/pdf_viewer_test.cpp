// The viewer control, headless: opening with the password prompt, panes, the command list
// read through its property names, zoom and layout commands, saving and printing.
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_viewer.h"
#include "platform/pdf/tests/pdf_test_support.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Drives the viewer control without a user and compares its return codes, page rectangles, drawn
// images and print jobs with fixed expectations. Before each test the fixture writes a plain
// three-page file into a fresh scratch folder, then reopens that file to write a
// password-protected copy. Tests reach commands by name through commandId, which gives the id that
// the ExecuteCommand verb takes. Each test makes its own viewer, and the printing test also
// replaces the process-wide printer system while it runs.
class ViewerTest : public ::testing::Test {
protected:
    // The viewer is a widget, so a QApplication has to exist before the first one is made. It is
    // made once for the process and not deleted, as the tests share it.
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of this function.
        static int argc = 1;
        static char name[] = "viewer_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
    // The ASSERTs stop a test here when a file cannot be made, since its later failures would then
    // say nothing about the viewer. The order matters too: locked.pdf is made from plain.pdf.
    void SetUp() override {
        plain = dir.path("plain.pdf");
        locked = dir.path("locked.pdf");
        ASSERT_TRUE(pdftest::makeDocument(plain, "Statement", 3, "Statement"));
        pdf::PdfFile f;
        ASSERT_TRUE(f.Open(plain.c_str(), ""));
        f.EnableSecurity("pw", "", pdf::kPermitAll);
        ASSERT_TRUE(f.WriteDocument(locked.c_str()));
    }
    // Looks the id up by name, so the tests do not depend on the numbers. An unknown name gives
    // -1.
    int commandId(pdf::PdfViewerControl& v, const std::string& name) {
        for (const auto& c : v.Commands())
            if (c.name == name) return c.id;
        return -1;
    }
    pdftest::Scratch dir;
    std::string plain, locked;
};

TEST_F(ViewerTest, ProtectedDocumentAsksForThePasswordUntilItFitsOrTheUserGivesUp) {
    pdf::PdfViewerControl viewer;
    std::vector<std::string> answers = {"nope", "pw"};
    int asked = 0;
    // Attempts count from 1. On the first call asked is 0, so attempt must be 1 and the answer is
    // "nope"; on the second, attempt is 2 and the answer is "pw", which opens the file.
    viewer.SetPasswordPrompt([&](int attempt, std::string& pw) {
        EXPECT_EQ(attempt, asked + 1);
        pw = answers[asked++];
        return true;
    });
    // A value that is no document index, so the check for 0 below shows that OpenDocument wrote
    // it.
    int doc = -5;
    ASSERT_EQ(viewer.OpenDocument(locked.c_str(), "", doc, 0), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc, 0);
    EXPECT_EQ(viewer.PageCount(), 3);

    // With the right password handed over there is no question.
    asked = 0;
    ASSERT_EQ(viewer.OpenDocument(locked.c_str(), "pw", doc, 0), 0);
    EXPECT_EQ(asked, 0);

    // Returning false means the user gave up, which must end the asking and give -2, apart from
    // the -1 for a missing file. The document opened before is then no longer active either.
    viewer.SetPasswordPrompt([&](int, std::string&) { return ++asked, false; });
    EXPECT_EQ(viewer.OpenDocument(locked.c_str(), "", doc, 0), -2);
    EXPECT_EQ(viewer.GetActiveDocument(), -1);
    EXPECT_EQ(viewer.OpenDocument(dir.path("missing.pdf").c_str(), "", doc, 0), -1);
}

TEST_F(ViewerTest, CommandListPropertiesStatesAndVerbs) {
    pdf::PdfViewerControl viewer;
    std::string v;
    ASSERT_EQ(viewer.GetProperty("Commands.Count", v, 0), 0);
    ASSERT_EQ(std::stoul(v), viewer.Commands().size());
    ASSERT_EQ(viewer.GetProperty("Commands[0].Name", v, 0), 0);
    EXPECT_EQ(v, viewer.Commands()[0].name);
    // An index past the end and an index that is no number are both errors, not an empty name.
    EXPECT_EQ(viewer.GetProperty("Commands[9999].Name", v, 0), -1);
    EXPECT_EQ(viewer.GetProperty("Commands[x].Name", v, 0), -1);

    const int zoomIn = commandId(viewer, "ZoomIn"), pencil = commandId(viewer, "PencilTool");
    // With "#" the brackets hold a command id; without it, as in Commands[0] above, they hold a
    // position in the list.
    const std::string state = "Commands[#" + std::to_string(zoomIn) + "].State";
    viewer.GetProperty(state.c_str(), v, 0);
    EXPECT_EQ(v, "Disabled");  // nothing open yet
    int doc = 0, result = 0;
    ASSERT_EQ(viewer.OpenDocument(plain.c_str(), "", doc, 0), 0);
    viewer.GetProperty(state.c_str(), v, 0);
    EXPECT_EQ(v, "Enabled");

    // Zoom200 sets a known start, so the single ZoomIn step after it can be checked exactly: 2.0
    // becomes 2.5.
    ASSERT_EQ(viewer.DoVerb("", "ExecuteCommand", commandId(viewer, "Zoom200"), result, 0), 0);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 2.0);
    ASSERT_EQ(viewer.DoVerb("", "ExecuteCommand", zoomIn, result, 0), 0);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 2.5);
    ASSERT_EQ(viewer.DoVerb("", "ExecuteCommand", commandId(viewer, "SinglePage"), result, 0), 0);
    EXPECT_FALSE(viewer.IsContinuous());

    // Offline until set online again; an unsupported command stays disabled.
    ASSERT_EQ(viewer.SetProperty(state.c_str(), "Offline", 0), 0);
    viewer.GetProperty(state.c_str(), v, 0);
    EXPECT_EQ(v, "Offline");
    // An offline command is refused and must also have no effect, so the zoom is still the 2.5
    // reached above.
    EXPECT_EQ(viewer.DoVerb("", "ExecuteCommand", zoomIn, result, 0), -1);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 2.5);
    viewer.SetProperty(state.c_str(), "Online", 0);
    viewer.GetProperty(state.c_str(), v, 0);
    EXPECT_EQ(v, "Enabled");
    viewer.GetProperty(("Commands[#" + std::to_string(pencil) + "].State").c_str(), v, 0);
    EXPECT_EQ(v, "Disabled");
    EXPECT_EQ(viewer.DoVerb("", "ExecuteCommand", pencil, result, 0), -1);
    // A known command id does not help when the verb itself is unknown.
    EXPECT_EQ(viewer.DoVerb("", "Explode", zoomIn, result, 0), -1);

    EXPECT_FALSE(viewer.PaneVisible("Bookmarks"));
    ASSERT_EQ(viewer.SetDocumentProperty(0, "View.Panes[\"Bookmarks\"].Visible", 1, 0), 0);
    ASSERT_EQ(viewer.SetDocumentProperty(0, "View.Panes[\"Thumbnails\"].Visible", 1, 0), 0);
    EXPECT_TRUE(viewer.PaneVisible("Bookmarks"));
    EXPECT_TRUE(viewer.PaneVisible("Thumbnails"));
    EXPECT_EQ(viewer.SetDocumentProperty(0, "View.Panes[\"Other\"].Visible", 1, 0), -1);
}

TEST_F(ViewerTest, PageLayoutsPlaceThePagesAndRotationTurnsThemOnly) {
    const std::string file = pdftest::bytesOf(plain);
    pdf::PdfViewerControl viewer;
    viewer.resize(900, 700);
    viewer.show();
    int doc = 0, result = 0;
    ASSERT_EQ(viewer.OpenDocument(plain.c_str(), "", doc, 0), 0);
    // An ASSERT inside a lambda leaves only the lambda: the test is marked as failed but goes on
    // with its next line.
    auto run = [&](const char* name) { ASSERT_EQ(viewer.DoVerb("", "ExecuteCommand", commandId(viewer, name), result, 0), 0); };
    run("FitPage");
    // Which pages show, and which of them share a row: page 1 alone on the right, then the
    // even page on the left of the odd one.
    struct Case { const char* command; int page; std::vector<bool> shown; bool facing; };
    // Pages count from 0 here. Facing at page 2 shows pages 1 and 2 as a pair, while Facing at
    // page 0 shows that page alone, as the first page has no partner.
    const Case cases[] = {
        {"SinglePage", 1, {false, true, false}, false},
        {"Continuous", 1, {true, true, true}, false},
        {"Facing", 2, {false, true, true}, true},
        {"Facing", 0, {true, false, false}, true},
        {"ContinuousFacing", 0, {true, true, true}, true},
    };
    for (const Case& c : cases) {
        // Starting from SinglePage each time keeps the layout of the case before from deciding the
        // result of this one.
        run("SinglePage");
        viewer.findChild<QListWidget*>()->setCurrentRow(c.page);  // the thumbnails pane pages
        run(c.command);
        EXPECT_EQ(viewer.IsFacing(), c.facing) << c.command;
        // A page that the layout leaves out has an empty rectangle.
        for (int p = 0; p < 3; ++p) EXPECT_EQ(!viewer.PageRect(p).isEmpty(), c.shown[p]) << c.command << " page " << p;
    }
    // Continuous facing: 2 and 3 side by side under 1, which stands on the right.
    const QRect one = viewer.PageRect(0), two = viewer.PageRect(1), three = viewer.PageRect(2);
    // These checks rely on ContinuousFacing being the last case above, as its layout is still in
    // force.
    EXPECT_EQ(two.top(), three.top());
    EXPECT_LT(two.right(), three.left());
    EXPECT_GT(two.top(), one.bottom());
    EXPECT_EQ(one.left(), three.left());

    // One page at a fixed zoom makes the images before and after the turn comparable pixel by
    // pixel.
    run("SinglePage");
    run("Zoom100");
    const QImage upright = viewer.PageImage(0);
    run("RotateCW");
    EXPECT_EQ(viewer.Rotation(), 1);
    const QImage turned = viewer.PageImage(0);
    EXPECT_EQ(turned.size(), upright.size().transposed());
    // The line of text runs down the turned page, at the place the turn gives it.
    auto ink = [](const QImage& image) {
        // Grows a box around each pixel darker than mid grey, which gives the bounds of the text;
        // a page without ink would leave the box empty.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect text = ink(upright), down = ink(turned);
    // The text must be clearly wider than high first, or the opposite check on the turned page
    // would prove nothing.
    ASSERT_GT(text.width(), 3 * text.height());
    EXPECT_GT(down.height(), 3 * down.width());
    // A clockwise turn sends the pixel (x, y) of a page h high to (h - 1 - y, x). With h = 1000, a
    // text bottom at row 400 becomes a left edge at column 599. Two pixels are allowed for
    // differences in drawing.
    EXPECT_NEAR(down.left(), upright.height() - 1 - text.bottom(), 2);
    EXPECT_NEAR(down.top(), text.left(), 2);
    // Two turns back from 1 pass through 0 and must wrap to 3, not -1. One turn forward then wraps
    // to 0, where the image must equal the first one exactly.
    run("RotateCCW");
    run("RotateCCW");
    EXPECT_EQ(viewer.Rotation(), 3);
    run("RotateCW");
    EXPECT_EQ(viewer.PageImage(0), upright);
    EXPECT_EQ(pdftest::bytesOf(plain), file);  // the view turned, not the file

    // Zoomed far in, the page is drawn where it shows (its whole would be some 200 MB).
    run("Zoom800");
    const QRect big = viewer.PageRect(0);
    // Makes sure the page really is huge at this zoom; otherwise the grab below would not test
    // drawing a part of it.
    ASSERT_GT(qint64(big.width()) * big.height(), 20'000'000);
    QWidget* canvas = viewer.Canvas();
    // Grabs just the visible part of the canvas, so the test itself does not ask for an image of
    // the whole page.
    const QImage seen = canvas->grab(canvas->visibleRegion().boundingRect()).toImage();
    ASSERT_FALSE(seen.isNull());
    EXPECT_EQ(seen.pixel(seen.width() / 2, seen.height() / 2), qRgb(255, 255, 255));
}

TEST_F(ViewerTest, SaveKeepsTheFileAsOpenedAndPrintUsesThePrintSettings) {
    print::FilePrinterSystem printers(dir.path("spool"),
                                      {print::PrinterInfo{"Reports", "", print::NumberBins({{"tray-2", "Tray 2"}}), {}}},
                                      "Reports");
    // Declared after printers, so it is destroyed first and puts the former system back while
    // printers still exists.
    print::ScopedPrinterSystem scope(printers);
    pdf::PdfViewerControl viewer;
    int doc = 0;
    EXPECT_EQ(viewer.PrintDocument(0, 0), -1);  // nothing open
    ASSERT_EQ(viewer.OpenDocument(locked.c_str(), "pw", doc, 0), 0);
    std::string copy = dir.path("copy.pdf");
    ASSERT_EQ(viewer.SaveDocument(0, copy.c_str(), 3), 0);
    pdf::PdfFile saved;
    // The copy of a protected document must still ask for its password, although the viewer had it
    // open with the password given.
    EXPECT_EQ(saved.ReadDocument(copy.c_str()), pdf::ReadResult::NeedsPassword);

    print::JobSettings job;
    job.printer = "Reports";
    // NumberBins numbers bins with the same function, and a single bin cannot collide, so this
    // number finds "Tray 2".
    job.bin = print::BinNumberForName("tray-2");
    viewer.SetPrintSettings(job);
    ASSERT_EQ(viewer.PrintDocument(0, 0), 0);
    ASSERT_EQ(printers.jobs().size(), 1u);
    EXPECT_EQ(printers.jobs()[0].pages, 3);
    EXPECT_EQ(printers.jobs()[0].binName, "Tray 2");
}

}  // namespace

TEST_F(ViewerTest, APageTreeThatCannotGiveItsPagesIsRefusedByNameAndTheViewerGoesOn) {
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>";
    // Each case is a page tree whose /Kids and /Count do not agree with its real pages. With
    // /Count 3 and one kid, the first page loads and the second does not, hence "page 2 of 3".
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        const char* error;
    } cases[] = {
        {"the tree lists itself", {catalog, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}, "page 1 of 1 cannot be read"},
        {"a /Count above the pages", {catalog, "<< /Type /Pages /Kids [3 0 R] /Count 3 >>", page},
         "page 2 of 3 cannot be read"},
        {"a /Count of none", {catalog, "<< /Type /Pages /Kids [3 0 R] /Count 0 >>", page}, "the document has no pages"},
        {"a kid that is not there", {catalog, "<< /Type /Pages /Kids [9 0 R] /Count 1 >>"}, "page 1 of 1 cannot be read"},
    };
    pdf::PdfViewerControl viewer;
    viewer.resize(600, 800);
    viewer.show();
    int first = -1;
    // A good document is open first, so the loop also shows that a refused one leaves nothing of
    // it behind: no pages, no image, no thumbnails.
    ASSERT_EQ(viewer.OpenDocument(plain.c_str(), "", first, 0), 0);
    for (const Case& c : cases) {
        const std::string path = dir.path("hostile.pdf");
        ASSERT_TRUE(pdftest::writeBytes(path, pdftest::handWrittenPdf(c.objects)));
        // Neither a valid index here nor the expected -1, so the check below proves that the
        // failure path sets it.
        int doc = 7;
        EXPECT_EQ(viewer.OpenDocument(path.c_str(), "", doc, 0), -3) << c.name;
        EXPECT_EQ(viewer.OpenError(), c.error) << c.name;
        EXPECT_EQ(doc, -1) << c.name;
        EXPECT_EQ(viewer.GetActiveDocument(), -1) << c.name;
        EXPECT_EQ(viewer.PageCount(), 0) << c.name;
        EXPECT_TRUE(viewer.PageImage(0).isNull()) << c.name;
        EXPECT_EQ(viewer.findChild<QListWidget*>()->count(), 0) << c.name;
        // Forces a paint with no document open; it has no result to compare and must simply not
        // crash.
        viewer.Canvas()->grab();
    }
    // The same control opens and draws a sound document afterwards.
    int doc = -1;
    ASSERT_EQ(viewer.OpenDocument(plain.c_str(), "", doc, 0), 0);
    EXPECT_TRUE(viewer.OpenError().empty());
    EXPECT_EQ(viewer.PageCount(), 3);
    EXPECT_EQ(viewer.findChild<QListWidget*>()->count(), 3);
    EXPECT_FALSE(viewer.PageImage(2).isNull());
    // The last valid index is 2, so page 3 must give a null image rather than read past the list.
    EXPECT_TRUE(viewer.PageImage(3).isNull());
    EXPECT_TRUE(viewer.CanvasRect(5, QRectF(0, 0, 10, 10)).isNull());
    viewer.Canvas()->grab();
}
