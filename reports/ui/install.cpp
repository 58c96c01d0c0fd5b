// The management reports' installation: see install.h.
#include "reports/ui/install.h"

#include "reports/ui/reports_sheet.h"
#include "reports/ui/resources.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

#include <memory>

namespace reports {

namespace {
// What the composition root gave: a command handler is a plain function.
ReportViewerFor& SheetViewer() {
    static ReportViewerFor viewer;
    return viewer;
}
}  // namespace

void InstallServices(const ReportViewerFor& viewer) {
    RegisterResources();
    SheetViewer() = viewer;
    shell::RegisterCommandHandler(ID_SETTLEMENT_REPORTS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            const ReportViewerFor& viewer = SheetViewer();
            auto steps = std::make_unique<shell::DialogSteps<CPropertiesReports>>(
                ctx.Session(), viewer ? viewer(ctx.Session()) : ReportViewer());
            steps->dialog.m_psh.dwFlags |= PSH_NOAPPLYNOW;
            return steps;
        });
    });
}

}  // namespace reports
