// The user list behind "Edit Norva+ Users".
#include "programs/useradmin/useradmin.h"

namespace useradmin {

void RunUserList(const AdminData&, CWnd*) {}

}  // namespace useradmin
