// The progress window's percentage, caption and layout arithmetic.
#include "controls/progress_layout.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ProgressPercent, FollowsTheRangeAndRoundsHalvesUp) {
    struct Case { int lower, upper, position, percent; };
    const Case cases[] = {
        {0, 100, 0, 0},   {0, 100, 1, 1},    {0, 100, 49, 49},  {0, 100, 50, 50},
        {0, 100, 100, 100},
        {0, 200, 1, 1},   // one half rounds up
        {0, 3, 1, 33},    {0, 3, 2, 67},
        {5, 5, 5, 0},     {5, 5, 9, 0},      {9, 5, 7, 0},      // upper not above lower
        {0, 100, -1, 0},  {0, 100, -2, -1},  // cut towards zero
        {10, 20, 15, 50},
        {INT_MIN, INT_MAX, 0, 50},  // no overflow in the differences
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress::Percent(c.position, c.lower, c.upper), c.percent)
            << c.lower << ".." << c.upper << " at " << c.position;
}

TEST(ProgressPercent, CaptionCarriesTitleAndPercent) {
    EXPECT_EQ(progress::Caption("Reindexing Files...", 49), "Reindexing Files... [49%]");
    EXPECT_EQ(progress::Caption("100% done", 7), "100% done [7%]");
}

TEST(ProgressLayout, StacksAnimationMessageBarAndButton) {
    // Four lines of "M" 11 x 52, " Cancel " with two blanks 52 x 13, 3-D edges 2 x 2.
    progress::Layout l = progress::LayOut(60, 11, 52, 52, 13, 2, 2);
    EXPECT_EQ(l.animation, (progress::Box{10, 10, 70, 70}));
    EXPECT_EQ(l.clientWidth, 390);
    EXPECT_EQ(l.text, (progress::Box{10, 80, 380, 132}));
    EXPECT_EQ(l.bar, (progress::Box{10, 142, 380, 165}));
    EXPECT_EQ(l.button, (progress::Box{306, 175, 380, 198}));
    EXPECT_EQ(l.clientHeight, 208);
    // A message wider than the default grows the window.
    EXPECT_EQ(progress::LayOut(60, 500, 52, 52, 13, 2, 2).clientWidth, 520);
}

}  // namespace
