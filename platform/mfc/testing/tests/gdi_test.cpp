// Painting into memory DCs: the Windows pixel rules of rectangles, frames and lines,
// BitBlt between DCs, text extents and what DrawText's flags do to where text lands.
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The painting tests draw into a small white bitmap through MFC calls and read single pixels back;
// two more compare measured text sizes instead. MemDC supplies the bitmap, and inkOf reduces drawn
// text to its outermost rows and columns, which the parameterised placement test holds against
// loose bounds. GdiTest keeps the driver alive around the test body, so it exists before the first
// DC and outlasts the last. The final test draws nothing: two threads create and delete objects at
// once, and each checks its own.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Swapping the red and blue bytes turns this into (20, 10, 200), which still differs from kBlue,
// so mixed-up channels cannot pass for the other colour.
constexpr COLORREF kRed = RGB(200, 10, 20);
constexpr COLORREF kBlue = RGB(10, 20, 200);

// A white memory DC of w by h with a bitmap selected.
struct MemDC {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    MemDC(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        // The fill has to follow the selection, because a DC paints into whichever bitmap is
        // selected at that moment.
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    // Members are destroyed in reverse order, bmp before dc, and GDI does not delete a bitmap that
    // is still selected, so it is taken out first.
    ~MemDC() { dc.SelectObject(old); }
};

// The rows (or columns) of the rectangle that hold any pixel not white.
struct Ink {
    // All four stay -1 when nothing was drawn; otherwise they are inclusive, so one pixel at 3, 7
    // gives top = bottom = 7 and left = right = 3.
    int top = -1, bottom = -1, left = -1, right = -1;
};
Ink inkOf(CDC& dc, const CRect& r) {
    Ink ink;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (dc.GetPixel(x, y) == kWhite) continue;
            // Rows are walked downwards, so the first hit fixes the top and the latest one the
            // bottom. Columns start again in each row and need comparing.
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
            // The test for a negative value is needed because the initial -1 is smaller than any
            // column from 0 up.
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
        }
    return ink;
}

class GdiTest : public ::testing::Test {
protected:
    mfc::testing::UiDriver ui;
};

TEST_F(GdiTest, FillSolidRectLeavesOutItsRightAndBottomEdges) {
    MemDC m(20, 20);
    // The corners 2, 3 and 10, 8 cover columns 2 to 9 and rows 3 to 7; the probes sit on both
    // sides of those limits.
    m.dc.FillSolidRect(CRect(2, 3, 10, 8), kRed);
    struct Probe {
        int x, y;
        COLORREF want;
    };
    for (const Probe& p : {Probe{2, 3, kRed}, Probe{9, 7, kRed}, Probe{5, 5, kRed}, Probe{10, 5, kWhite},
                           Probe{5, 8, kWhite}, Probe{1, 3, kWhite}, Probe{2, 2, kWhite}})
        EXPECT_EQ(m.dc.GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST_F(GdiTest, Draw3dRectPaintsTopLeftAndBottomRightInTheirColours) {
    MemDC m(20, 20);
    // The last two numbers are a width and a height, so the frame covers columns 2 to 11 and rows
    // 2 to 9.
    m.dc.Draw3dRect(2, 2, 10, 8, kRed, kBlue);
    EXPECT_EQ(m.dc.GetPixel(2, 2), kRed);    // top-left corner
    EXPECT_EQ(m.dc.GetPixel(10, 2), kRed);   // top row
    EXPECT_EQ(m.dc.GetPixel(2, 8), kRed);    // left column
    EXPECT_EQ(m.dc.GetPixel(11, 2), kBlue);  // top-right corner belongs to the right edge
    EXPECT_EQ(m.dc.GetPixel(11, 9), kBlue);
    EXPECT_EQ(m.dc.GetPixel(5, 9), kBlue);   // bottom row
    EXPECT_EQ(m.dc.GetPixel(5, 5), kWhite);  // inside untouched
    EXPECT_EQ(m.dc.GetPixel(12, 5), kWhite);
}

TEST_F(GdiTest, RectangleFramesWithThePenAndFillsWithTheBrush) {
    MemDC m(20, 20);
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    CPen* oldPen = m.dc.SelectObject(&pen);
    CBrush* oldBrush = m.dc.SelectObject(&brush);
    // These are corners, not sizes: the last painted column is 11 and the last row 9.
    m.dc.Rectangle(2, 2, 12, 10);
    // Pen and brush are destroyed before the DC, so both must be deselected by then.
    m.dc.SelectObject(oldPen);
    m.dc.SelectObject(oldBrush);
    EXPECT_EQ(m.dc.GetPixel(2, 2), kRed);
    EXPECT_EQ(m.dc.GetPixel(11, 9), kRed);
    EXPECT_EQ(m.dc.GetPixel(6, 6), kBlue);
    EXPECT_EQ(m.dc.GetPixel(12, 6), kWhite);
    EXPECT_EQ(m.dc.GetPixel(6, 10), kWhite);
}

TEST_F(GdiTest, LineToStopsBeforeItsEndPoint) {
    MemDC m(20, 5);
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* old = m.dc.SelectObject(&pen);
    m.dc.MoveTo(2, 2);
    m.dc.LineTo(10, 2);
    m.dc.SelectObject(old);
    EXPECT_EQ(m.dc.GetPixel(2, 2), kBlack);
    EXPECT_EQ(m.dc.GetPixel(9, 2), kBlack);
    EXPECT_EQ(m.dc.GetPixel(10, 2), kWhite);
    // The position moves to the unpainted end point, so a joined line would start there and paint
    // it.
    EXPECT_EQ(m.dc.GetCurrentPosition(), CPoint(10, 2));
}

TEST_F(GdiTest, BitBltCopiesPixelsBetweenMemoryDCs) {
    MemDC src(10, 10), dst(20, 20);
    src.dc.FillSolidRect(0, 0, 4, 4, kRed);
    // The red square lands on columns 5 to 8 and rows 6 to 9.
    dst.dc.BitBlt(5, 6, 4, 4, &src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.dc.GetPixel(5, 6), kRed);
    EXPECT_EQ(dst.dc.GetPixel(8, 9), kRed);
    EXPECT_EQ(dst.dc.GetPixel(9, 9), kWhite);
    EXPECT_EQ(dst.dc.GetPixel(4, 6), kWhite);
}

TEST_F(GdiTest, TextExtentGrowsWithTheTextAndTheFont) {
    MemDC m(10, 10);
    CFont small, large, bold;
    // Sizes are in tenths of a point, so this is 8 point and the next 16.
    small.CreatePointFont(80, "MS Shell Dlg");
    large.CreatePointFont(160, "MS Shell Dlg");
    LOGFONT lf{};
    // Starting from the small font's own description leaves weight as the one difference between
    // the two.
    small.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&lf);
    CFont* old = m.dc.SelectObject(&small);
    TEXTMETRIC tm{};
    m.dc.GetTextMetrics(&tm);
    const CSize empty = m.dc.GetTextExtent("");
    const CSize one = m.dc.GetTextExtent("Settlement");
    const CSize two = m.dc.GetTextExtent("Settlement Settlement");
    m.dc.SelectObject(&large);
    const CSize big = m.dc.GetTextExtent("Settlement");
    m.dc.SelectObject(&bold);
    const CSize heavy = m.dc.GetTextExtent("Settlement");
    m.dc.SelectObject(old);

    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(one.cy, tm.tmHeight);
    EXPECT_GT(one.cx, 10 * 3);  // ten letters, at least a few pixels each
    EXPECT_LT(one.cx, 10 * tm.tmMaxCharWidth + 1);
    // The second text also holds a space, so twice the single width is a lower bound.
    EXPECT_GE(two.cx, 2 * one.cx);
    EXPECT_NEAR(big.cx, 2 * one.cx, one.cx / 5);  // twice the size, about twice as wide
    EXPECT_GT(big.cy, one.cy);
    EXPECT_GT(heavy.cx, one.cx);
}

TEST_F(GdiTest, DrawTextCalcRectMeasuresOneLineOrWrapsWords) {
    MemDC m(10, 10);
    const CString text = "one two three four five six";
    const CSize extent = m.dc.GetTextExtent(text);
    // DT_CALCRECT draws nothing and writes the measured size back, so the tiny bitmap and zero
    // height do no harm.
    CRect single(0, 0, 1000, 0);
    const int h1 = m.dc.DrawText(text, &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.Width(), extent.cx);
    EXPECT_EQ(single.Height(), h1);
    // Half the width of the whole text forces at least one break.
    CRect narrow(0, 0, extent.cx / 2, 0);
    const int h2 = m.dc.DrawText(text, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h2, 2 * h1);  // at least two lines
    EXPECT_LE(narrow.Width(), extent.cx / 2);
    EXPECT_EQ(narrow.Height(), h2);
}

// Where the ink of "Ag" lands in a 100 by 40 box for each alignment.
struct Placement {
    const char* name;
    UINT format;
    bool right, centred, middle, bottom;
};

class DrawTextPlacementTest : public GdiTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(DrawTextPlacementTest, PutsTheTextWhereTheFlagsSay) {
    const Placement& c = GetParam();
    MemDC m(100, 40);
    m.dc.SetBkMode(TRANSPARENT);
    m.dc.SetTextColor(kBlack);
    CRect box(0, 0, 100, 40);
    m.dc.DrawText("Ag", &box, c.format);
    const Ink ink = inkOf(m.dc, CRect(0, 0, 100, 40));
    // Without this stop, empty ink with right and bottom at -1 would satisfy the top-left row's
    // upper bounds.
    ASSERT_GE(ink.top, 0) << "nothing drawn";
    const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    if (c.right) EXPECT_GT(ink.left, 60);
    else if (c.centred) EXPECT_NEAR(cx, 50, 4);
    else EXPECT_LT(ink.right, 40);
    if (c.middle) EXPECT_NEAR(cy, 20, 4);
    else if (c.bottom) EXPECT_GT(ink.top, 20);
    else EXPECT_LT(ink.bottom, 20);
}

// DT_VCENTER and DT_BOTTOM take effect only with DT_SINGLELINE. Each name becomes a test suffix
// and must be unique, without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Flags, DrawTextPlacementTest,
    ::testing::Values(Placement{"top_left", DT_LEFT | DT_TOP | DT_SINGLELINE, false, false, false, false},
                      Placement{"right", DT_RIGHT | DT_SINGLELINE, true, false, false, false},
                      Placement{"centre", DT_CENTER | DT_SINGLELINE, false, true, false, false},
                      Placement{"vcentre", DT_CENTER | DT_VCENTER | DT_SINGLELINE, false, true, true, false},
                      Placement{"bottom_right", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, true, false, false, true}),
    [](const ::testing::TestParamInfo<Placement>& i) { return std::string(i.param.name); });

TEST_F(GdiTest, OpaqueTextFillsItsBackground) {
    MemDC m(60, 20);
    m.dc.SetBkMode(OPAQUE);
    m.dc.SetBkColor(kBlue);
    m.dc.SetTextColor(kWhite);
    m.dc.TextOut(0, 0, "MMM");
    const CSize e = m.dc.GetTextExtent("MMM");
    EXPECT_EQ(m.dc.GetPixel(0, 0), kBlue);
    // The letters are white like the page, so blue can only come from the background box, whose
    // last pixel is one short of the extent.
    EXPECT_EQ(m.dc.GetPixel(e.cx - 1, e.cy - 1), kBlue);
    EXPECT_EQ(m.dc.GetPixel(e.cx + 1, 1), kWhite);  // the page beyond the text
}

TEST_F(GdiTest, SystemColoursAreTheClassicWindowsOnes) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(160, 160, 160));
}

// A print run makes and deletes its fonts, pens and DCs on a thread of its own while the
// user-interface thread paints: the registries of live objects stay whole.
TEST_F(GdiTest, ObjectsAndDcsComeAndGoOnTwoThreadsAtOnce) {
    auto churn = [] {
        for (int i = 0; i < 3000; ++i) {
            CFont font;
            // Heights cycle through -40 to -46, for example -42 for i = 9, so a font mixed up with
            // a neighbour's usually shows.
            font.CreateFont(-40 - i % 7, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
            CPen pen(PS_SOLID, 1, kBlack);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CFont* old = dc.SelectObject(&font);
            dc.SelectObject(&pen);
            LOGFONT lf{};
            if (!dc.GetCurrentFont() || !dc.GetCurrentFont()->GetLogFont(&lf) || lf.lfHeight != -40 - i % 7)
                return false;
            dc.SelectObject(old);
            // The pen was never selected back out; deleting the DC releases it before the pen's
            // destructor runs.
            dc.DeleteDC();
        }
        return true;
    };
    bool other = false;
    std::thread worker([&] { other = churn(); });
    const bool mine = churn();
    // The join puts the worker's write to other before the read below.
    worker.join();
    EXPECT_TRUE(mine);
    EXPECT_TRUE(other);
}

}  // namespace
