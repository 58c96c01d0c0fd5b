// The one-entry dialog in which the clearance editor takes a type's name, days and bank
// flag. It belongs to the documents folder (its "Edit Details" form of the letter-details
// dialog), which comes after this one and installs it; until then "&Add" and "&Edit" of
// the editor do nothing.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>

class CWnd;

namespace trust {

struct ClearanceTypeEntry {
    CString name;
    unsigned days = 0;
    bool bank = false;
};
// Runs the dialog preset with `entry`; true, with `entry` as the user left it, on OK.
using ClearanceTypeDialog = std::function<bool(CWnd* parent, ClearanceTypeEntry& entry)>;
// Installs the dialog (an empty one uninstalls); returns the one it replaces.
ClearanceTypeDialog SetClearanceTypeDialog(ClearanceTypeDialog dialog);
bool RunClearanceTypeDialog(CWnd* parent, ClearanceTypeEntry& entry);

}  // namespace trust
