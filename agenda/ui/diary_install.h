// What the diary gives the program: its dialog templates and the handlers of "View Users
// Diary" (32830, which the log-on's WM_APP + 11 also runs), "Print Users Diary" (32833) and
// "Print Daily Logs" (32903: the filter, then the trust account's log page in daily mode with
// the range chosen, or the whole log when everything on file was chosen or the filter was
// cancelled; then the connection is released).
#pragma once

namespace shell {
class CommandContext;
}

namespace agenda {

void InstallDiary();
void RunDiaryCommand(shell::CommandContext& ctx);
void RunDiaryPrintCommand(shell::CommandContext& ctx);
void RunDailyLogsCommand(shell::CommandContext& ctx);

}  // namespace agenda
