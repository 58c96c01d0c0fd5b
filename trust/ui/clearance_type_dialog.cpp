// The clearance editor's one-entry dialog seam: see clearance_type_dialog.h.
#include "trust/ui/clearance_type_dialog.h"

#include <utility>

namespace trust {

namespace {
ClearanceTypeDialog& Installed() {
    static ClearanceTypeDialog dialog;
    return dialog;
}
}  // namespace

ClearanceTypeDialog SetClearanceTypeDialog(ClearanceTypeDialog dialog) {
    return std::exchange(Installed(), std::move(dialog));
}

bool RunClearanceTypeDialog(CWnd* parent, ClearanceTypeEntry& entry) {
    // A copy: the dialog may be replaced while it runs.
    const ClearanceTypeDialog run = Installed();
    return run && run(parent, entry);
}

}  // namespace trust
