// What the diary gives the program: its dialog templates and the handlers of "View Users
// Diary" (32830, which the log-on's WM_APP + 11 also runs) and "Print Users Diary" (32833).
// "Print Daily Logs" (32903) needs the trust account's log page, which is not built yet:
// the command keeps no handler and stays greyed until that page can take the filter.
#pragma once

namespace shell {
class CommandContext;
}

namespace agenda {

void InstallDiary();
void RunDiaryCommand(shell::CommandContext& ctx);
void RunDiaryPrintCommand(shell::CommandContext& ctx);

}  // namespace agenda
