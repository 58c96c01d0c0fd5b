// The bands in which the label paints a horizontal colour gradient: at most 100, each
// stepping every channel in 8.8 fixed point and one pixel wider than its share so that
// neighbours overlap. Kept apart from the control so the bands can be checked directly.
#pragma once

#include "platform/win/win_types.h"

#include <vector>

namespace label {

struct Band {
    int left = 0, right = 0;  // right excluded
    DWORD color = 0;          // 0x00BBGGRR
};

// Bands across left..right from colour `from` to colour `to`; none for an empty width.
std::vector<Band> GradientBands(int left, int right, DWORD from, DWORD to);

}  // namespace label
