// Icon and cursor handles as Qt images and cursors, for the window layer and toolkits.
#pragma once

#include "platform/mfc/ui/resources.h"

#include <QCursor>
#include <QImage>

namespace mfc::ui {
HICON createIconFromImage(const QImage& image);
// nullptr for a handle that names no icon.
const QImage* iconImage(HICON hIcon);
QCursor cursorOf(HCURSOR hCursor);
}  // namespace mfc::ui
