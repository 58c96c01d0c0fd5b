// What this folder gives the program: its dialog templates and the handler of the Property
// Details command (32860). The program installs them at start, after parties/; a test
// installs them when it needs them.
#pragma once

namespace shell {
class CommandContext;
}

namespace file {

constexpr unsigned kPropertyDetailsCommand = 32860;

void InstallServices();

// The Property Details command: the file taken for this user, the sheet in editing mode
// (showing the file but writing nothing when another user holds it), the denial after OK,
// the file given up, the title and, after a save, the summary; then the connection back.
void RunPropertyDetailsCommand(shell::CommandContext& ctx);

}  // namespace file
