// The progress window's arithmetic without its window: the percentage shown in the caption
// and where the animation, message, bar and Cancel button go for measured text sizes.
#pragma once

#include "platform/mfc/cstring.h"

namespace progress {

// Whole percent of `position` in lower..upper, a half rounding up and the result cut
// towards zero; 0 when upper is not above lower.
int Percent(int position, int lower, int upper);
// "Title [n%]".
CString Caption(const CString& title, int percent);

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

struct Layout {
    Box animation, text, bar, button;
    int clientWidth = 0, clientHeight = 0;
};

// linesWidth x linesHeight: the reserved message lines as measured; cancelWidth x
// cancelHeight: two blanks and the Cancel text; edgeX, edgeY: the 3-D edge sizes.
Layout LayOut(int animationSize, int linesWidth, int linesHeight, int cancelWidth,
              int cancelHeight, int edgeX, int edgeY);

}  // namespace progress
