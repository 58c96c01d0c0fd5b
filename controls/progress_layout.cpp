// Percentage and layout of the progress window.
#include "controls/progress_layout.h"

#include <algorithm>

namespace progress {

// The result is not clamped: 5 in 0..8 is 62.5 and gives 63, while 150 in 0..100 gives 150.
int Percent(int position, int lower, int upper) {
    if (upper <= lower) return 0;
    // In floating point: a range near the ends of int would overflow the differences.
    const double share = (static_cast<double>(position) - lower) * 100.0 /
                         (static_cast<double>(upper) - lower);
    return static_cast<int>(share + 0.5);
}

CString Caption(const CString& title, int percent) {
    CString caption;
    caption.Format("%s [%d%%]", title, percent);
    return caption;
}

Layout LayOut(int animationSize, int linesWidth, int linesHeight, int cancelWidth,
              int cancelHeight, int edgeX, int edgeY) {
    Layout l;
    l.animation = Box{10, 10, 10 + animationSize, 10 + animationSize};
    l.clientWidth = std::max(390, linesWidth + 20);
    l.text = Box{10, l.animation.bottom + 10, l.clientWidth - 10, l.animation.bottom + 10 + linesHeight};
    const int buttonWidth = cancelWidth + 11 * edgeX;
    const int buttonHeight = cancelHeight + 5 * edgeY;
    l.bar = Box{l.text.left, l.text.bottom + 10, l.text.right, l.text.bottom + 10 + buttonHeight};
    l.button = Box{l.text.right - buttonWidth, l.bar.bottom + 10, l.text.right,
                   l.bar.bottom + 10 + buttonHeight};
    l.clientHeight = l.button.bottom + 10;
    return l;
}

}  // namespace progress
