// The label: its text format from the static's style, the background it paints, blinking,
// and what a click does in each link mode.
#include "controls/label.h"

#include "platform/win/process.h"

#include "controls_test_support.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Exercises a real label window: one test checks the draw format derived from a static's style and
// text, and the others share a fixture that puts a 500 by 30 pixel label on a host window.
// Painting is judged from screenshot pixels, so each check sees what the label draws after its
// setters have run. Blinking is driven by advancing the test timers. Clicks are sent as messages,
// with program launches captured and parent notifications read from the host's list of codes.
constexpr UINT kId = 41;

TEST(LabelFormat, FollowsTheStaticStyle) {
    struct Case { DWORD style; const char* text; UINT format; };
    // The alignment part of a static's style is a number, not a set of flags. SS_SIMPLE is 11,
    // which contains the bits of SS_CENTER (1) and SS_RIGHT (2), so testing single bits would
    // misread it. With SS_CENTERIMAGE a line break in the text matters: the single-line and
    // vertical centring flags both go.
    const Case cases[] = {
        {SS_LEFT, "Client", DT_LEFT | DT_WORDBREAK},
        {SS_CENTER, "Client", DT_CENTER | DT_WORDBREAK},
        {SS_RIGHT, "Client", DT_RIGHT | DT_WORDBREAK},
        {SS_LEFTNOWORDWRAP, "Client", DT_LEFT},
        {SS_SIMPLE, "Client", DT_LEFT | DT_WORDBREAK},  // not read as centre and right
        {SS_LEFT, "Name\tValue", DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_CENTERIMAGE, "One line", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {SS_RIGHT | SS_CENTERIMAGE, "One\tline", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {SS_CENTERIMAGE, "Two\r\nlines", DT_CENTER},
    };
    for (const Case& c : cases) EXPECT_EQ(LabelTextFormat(c.style, c.text), c.format) << c.text << " " << c.style;
}

class Label : public controls_test::WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(label.Create("Smith & Co", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 510, 40), &host, kId));
    }
    // The label as painted, from a screenshot.
    QImage Shot() {
        // One file per process: the label tests run in parallel.
        const std::string path =
            (std::filesystem::temp_directory_path() / ("controls_label_test_" + std::to_string(getpid()) + ".png")).string();
        EXPECT_TRUE(label.SaveScreenshot(path.c_str()));
        QImage image(QString::fromStdString(path));
        std::filesystem::remove(path);
        return image;
    }
    static QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

    controls_test::HostWnd host;
    CLabel label;
};

TEST_F(Label, SolidAndGradientBackgrounds) {
    label.SetBackground(RGB(255, 255, 255), RGB(0, 0, 0), FALSE).SetText("");
    QImage solid = Shot();
    ASSERT_EQ(solid.width(), 500);
    for (int x : {0, 250, 499}) EXPECT_EQ(solid.pixel(x, 15), Rgb(255, 255, 255)) << x;

    // 500 pixels: 100 bands of 5, black to white in steps of 652 / 256.
    label.SetBackground(RGB(0, 0, 0), RGB(255, 255, 255), TRUE);
    QImage gradient = Shot();
    EXPECT_EQ(gradient.pixel(2, 15), Rgb(0, 0, 0));
    // Pixel 252 lies in band 252 / 5 = 50, and 50 x 652 = 32600, which shifted right by 8 gives
    // 127.
    EXPECT_EQ(gradient.pixel(252, 15), Rgb(127, 127, 127));  // band 50
    EXPECT_EQ(gradient.pixel(499, 15), Rgb(252, 252, 252));  // the last band
}

TEST_F(Label, TextBlinksEveryHalfSecond) {
    label.SetBackground(RGB(255, 255, 255)).SetTextColor(RGB(200, 0, 0)).SetText("WARNING WARNING");
    auto redPixels = [&] {
        QImage image = Shot();
        int n = 0;
        // White paper also has a high red value, so the low green value is what tells the letters
        // from the background.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(redPixels(), 0);
    label.FlashText(TRUE);
    EXPECT_EQ(redPixels(), 0) << "the first phase hides the text";
    ui.AdvanceTimers(500);
    EXPECT_GT(redPixels(), 0);
    ui.AdvanceTimers(500);
    EXPECT_EQ(redPixels(), 0);
    // Stopping happens in a hidden phase, so the label must bring the text back itself.
    label.FlashText(FALSE);
    EXPECT_GT(redPixels(), 0);
    EXPECT_EQ(ui.AdvanceTimers(2000), 0) << "the blink timer is gone";
}

TEST_F(Label, AClickOpensTheLinkOrNotifiesTheParent) {
    std::vector<std::vector<std::string>> launched;
    // A program that exists here stands in for the desktop's opener.
    win::setShellCommand("open", "", "/bin/true");
    // A failed ASSERT returns from the test early; the destructor puts the shell settings back on
    // that path too.
    struct Restore {
        ~Restore() { win::reloadShellSettings(); }
    } restore;
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r.argv);
        return true;
    });
    auto click = [&] { label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); };

    label.SetText("settlements@example.com").SetMailLink(TRUE, FALSE);
    // A static without SS_NOTIFY lets real mouse clicks pass through to its parent. The sent
    // message skips that hit test, so the style is checked on its own.
    EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
    click();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), "mailto:settlements@example.com");

    label.SetText("https://example.com/help").SetLink(TRUE, FALSE);
    click();
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[1].back(), "https://example.com/help");
    // An explicit address takes the place of the label's text as the link target.
    label.SetLinkUrl("https://example.com/other");
    click();
    ASSERT_EQ(launched.size(), 3u);
    EXPECT_EQ(launched[2].back(), "https://example.com/other");

    label.SetLink(TRUE, TRUE);
    click();
    EXPECT_EQ(launched.size(), 3u) << "a notifying label opens nothing";
    // The list was never cleared, so this single code also proves that the three opening clicks
    // notified nobody.
    EXPECT_EQ(host.codes, std::vector<UINT>{(UINT)NM_LINKCLICK});

    label.SetLink(FALSE, FALSE);
    EXPECT_FALSE(label.GetStyle() & SS_NOTIFY);
    click();
    EXPECT_EQ(launched.size(), 3u);
}

}  // namespace
