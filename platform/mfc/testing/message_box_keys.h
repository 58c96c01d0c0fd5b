// Message boxes worked by real keys in a driver's test: the expected box opens as the real Qt
// box (built as a real run builds it, so its default and Escape buttons are the program's)
// and the test's keys work it, as a user would.
#pragma once

#include "platform/mfc/testing/ui_driver.h"

#include <functional>

class QWidget;

namespace mfc::testing {

// The next message box must have this text exactly (as ExpectMessageBox). `keys` works the
// shown box (pressKey; the box is passed for a screenshot); the answer is the button that
// closed it, and a box left open fails the test. While the box is up the window under it
// has lost the focus, as on Windows.
void ExpectMessageBoxKeys(UiDriver& ui, LPCTSTR text, std::function<void(QWidget* box)> keys);

}  // namespace mfc::testing
