// The "Miscellaneous" settings command (32883), a handler of the shell's command table.
#pragma once

namespace shell {
class CommandContext;
}

namespace settings {

// Loads the office settings record, the strata fee scales' tax codes and the session's
// Australia Post ID into the "Miscellaneous" sheet and runs it. On OK it writes the record
// under its lock and AUSTPOST of setup under a lock of that table; a refused lock leaves that
// table as it was and names it in the in-use message afterwards. When linking clients to the
// company file was just switched on (and the record written), it offers to add all sellers
// and buyers as clients. The connection is given back in every case.
void EditOfficeSettings(shell::CommandContext& ctx);

}  // namespace settings
