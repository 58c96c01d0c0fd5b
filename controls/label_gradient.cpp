// Gradient bands of the label.
#include "controls/label_gradient.h"

#include <algorithm>

namespace label {

// Each channel is held in 1/256 of a level, so differences smaller than the band count still
// accumulate: 0 to 50 over 100 bands steps by 128, one level every two bands. The last band
// absorbs the division remainder: at width 250 the share is 2, and band 99 covers 198 to 250.
std::vector<Band> GradientBands(int left, int right, DWORD from, DWORD to) {
    std::vector<Band> bands;
    const int width = right - left;
    if (width <= 0) return bands;
    const int count = std::min(width, 100);
    const int share = width / count;
    int value[3], step[3];
    for (int c = 0; c < 3; ++c) {
        const int start = static_cast<int>((from >> (8 * c)) & 0xFF);
        const int end = static_cast<int>((to >> (8 * c)) & 0xFF);
        value[c] = start << 8;
        step[c] = (end - start) * 256 / count;
    }
    bands.reserve(count);
    for (int i = 0; i < count; ++i) {
        Band b;
        b.left = left + i * share;
        b.right = i == count - 1 ? right : b.left + share + 1;
        for (int c = 0; c < 3; ++c) b.color |= static_cast<DWORD>((value[c] >> 8) & 0xFF) << (8 * c);
        bands.push_back(b);
        for (int c = 0; c < 3; ++c) value[c] += step[c];
    }
    return bands;
}

}  // namespace label
