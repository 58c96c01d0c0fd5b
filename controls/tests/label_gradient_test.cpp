// The label's gradient bands: how many, how wide, and the colour of each.
#include "controls/label_gradient.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD Rgb(int r, int g, int b) { return DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16; }

TEST(LabelGradient, BandCountAndWidthFollowTheLabelWidth) {
    struct Case { int width, bands, share; };
    const Case cases[] = {{50, 50, 1}, {500, 100, 5}, {100, 100, 1}, {150, 100, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        std::vector<label::Band> bands = label::GradientBands(10, 10 + c.width, 0, Rgb(255, 255, 255));
        ASSERT_EQ((int)bands.size(), c.bands) << c.width;
        for (int i = 0; i + 1 < c.bands; ++i) {
            EXPECT_EQ(bands[i].left, 10 + i * c.share) << c.width << " band " << i;
            EXPECT_EQ(bands[i].right, bands[i].left + c.share + 1) << "bands overlap by a pixel";
        }
        EXPECT_EQ(bands.back().right, 10 + c.width) << "the last band reaches the edge";
    }
    EXPECT_TRUE(label::GradientBands(10, 10, 0, 0).empty());
}

TEST(LabelGradient, ChannelsStepInFixedPoint) {
    // Black to white over 100 bands steps 255 x 256 / 100 = 652 a band.
    std::vector<label::Band> up = label::GradientBands(0, 500, Rgb(0, 0, 0), Rgb(255, 255, 255));
    EXPECT_EQ(up[0].color, Rgb(0, 0, 0));
    EXPECT_EQ(up[1].color, Rgb(2, 2, 2));
    EXPECT_EQ(up[99].color, Rgb(252, 252, 252));
    // Falling channels step by -652 and never pass their end.
    std::vector<label::Band> mixed = label::GradientBands(0, 50, Rgb(255, 0, 100), Rgb(0, 200, 100));
    // 50 bands: red -1305 a band, green +1024, blue 0.
    EXPECT_EQ(mixed[1].color, Rgb((65280 - 1305) >> 8, 4, 100));
    EXPECT_EQ(mixed[49].color, Rgb((65280 - 49 * 1305) >> 8, 196, 100));
    // One colour both ends: a plain fill.
    for (const label::Band& b : label::GradientBands(0, 80, Rgb(7, 8, 9), Rgb(7, 8, 9)))
        EXPECT_EQ(b.color, Rgb(7, 8, 9));
}

}  // namespace
