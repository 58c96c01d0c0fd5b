// Registers the diary's resources and commands: see diary_install.h.
#include "agenda/ui/diary_install.h"

#include "agenda/ui/daily_log_filter.h"
#include "agenda/ui/diary_box.h"
#include "agenda/ui/diary_print.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "trust/reports/ui/account_logs.h"

namespace agenda {

// Ties three command ids to handlers that open modal dialogs. InstallDiary registers the dialog
// templates first and then the handlers, which build their dialogs afresh on the stack at each
// run. The two printing handlers end by releasing the context's connection; the plain diary
// handler does not touch its context.
void RunDiaryCommand(shell::CommandContext&) {
    CDiaryBox box;
    box.DoModal();
}

void RunDiaryPrintCommand(shell::CommandContext& ctx) {
    {
        // The inner block destroys the dialog before the connection is released.
        CDiaryPrint print;
        print.DoModal();
    }
    ctx.ReleaseConnection();
}

void RunDailyLogsCommand(shell::CommandContext& ctx) {
    CString start, end;
    {
        CDailyLogFilter filter;
        if (filter.DoModal() == IDOK && filter.m_choice == 1) {
            start = filter.m_startText;
            end = filter.m_endText;
        }
    }
    trust::reports::RunAccountLogsPage(ctx.Session(), start, end);
    ctx.ReleaseConnection();
}

void InstallDiary() {
    RegisterDiaryResources();
    shell::RegisterCommandHandler(ID_DIARY, &RunDiaryCommand);
    shell::RegisterCommandHandler(ID_PRINT_DIARY, &RunDiaryPrintCommand);
    shell::RegisterCommandHandler(ID_PRINT_DAILY_LOGS, &RunDailyLogsCommand);
}

}  // namespace agenda
