// The trust reports' installation: see install.h.
#include "trust/reports/ui/install.h"

#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"
#include "trust/report_services.h"
#include "trust/reports/ui/ledger_card.h"
#include "trust/reports/ui/ledger_list.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/reports/ui/resources.h"

#include <memory>

namespace trust {

namespace {

// A page that is never shown holds the range for one log printer.
int RunLog(int (CTrustPrintAccountLogs::*printer)(int), CSettlementDoc& doc, const CString& start,
           const CString& end, int quiet) {
    CTrustPrintAccountLogs page(doc);
    page.m_bDailyMode = 1;
    page.m_strStartDate = start;
    page.m_strEndDate = end;
    return (page.*printer)(quiet);
}

}  // namespace

void InstallReportServices() {
    reports::RegisterResources();
    TrustReportServices services = GetTrustReportServices();
    services.printChequeLog = [](CSettlementDoc& doc, const CString& start, const CString& end, int quiet) {
        return RunLog(&CTrustPrintAccountLogs::PrintChequeLog, doc, start, end, quiet);
    };
    services.printReceiptLog = [](CSettlementDoc& doc, const CString& start, const CString& end, int quiet) {
        return RunLog(&CTrustPrintAccountLogs::PrintReceiptLog, doc, start, end, quiet);
    };
    services.printJournalLog = [](CSettlementDoc& doc, const CString& start, const CString& end, int quiet) {
        return RunLog(&CTrustPrintAccountLogs::PrintJournalLog, doc, start, end, quiet);
    };
    services.printUnpresentedLists = [](CSettlementDoc& doc, int cheques, int receipts, int saveCsv) {
        CTrustPrintUnpresentedList page(doc);
        page.PrintUnpresentedLists(cheques, receipts, saveCsv);
    };
    // Both forms always write their report: 0.
    services.printDetailedTrialBalance = [](CSettlementDoc& doc, bool, bool detailed) {
        CTrustPrintTrialBalance page(doc);
        page.PrintDetailedTrialBalance(true, detailed, false, true, false);
        return 0;
    };
    services.printLedgerDetail = [](CSettlementDoc& doc, const LedgerCardRequest& request) {
        CTrustPrintTrialBalance page(doc);
        return reports::PrintLedgerDetail(page, doc, request);
    };
    services.printBankDepositSlip = [](CSettlementDoc& doc, int copy, bool quiet) {
        return CTrustPrintBankDepositSlip(doc).PrintBankDepositSlip(copy, quiet, false);
    };
    services.printBankStatement = [](CSettlementDoc& doc, bool quiet) {
        return CTrustPrintBankStatement(doc).PrintBankStatement(quiet, false);
    };
    services.printNegativeLedgerList = [](CSettlementDoc& doc, bool quiet) {
        CTrustPrintBankStatement(doc).PrintNegativeLedgerList(quiet);
        return 0;
    };
    // Rendered only when quiet: the month end's part; otherwise stored and shown.
    services.printBankReconciliation = [](CSettlementDoc& doc, bool quiet) {
        CTrustPrintBankReconciliation(doc).PrintBankReconciliation(quiet ? 1 : 0, 0);
        return 0;
    };
    SetTrustReportServices(services);

    shell::RegisterCommandHandler(ID_END_OF_YEAR, [](shell::CommandContext& ctx) {
        CTrustPrintTrialBalance page(ctx.Session());
        page.PrintDetailedTrialBalance(false, false, true, false, false);
        ctx.ReleaseConnection();
    });
    shell::RegisterCommandHandler(ID_TRUST_REPORTS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            auto steps = std::make_unique<shell::DialogSteps<CTrustReportSheet>>(ctx.Session());
            steps->dialog.m_psh.dwFlags |= PSH_NOAPPLYNOW;
            return steps;
        });
    });
    shell::RegisterCommandHandler(ID_PRINT_LEDGER_LIST, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return reports::MakeLedgerListSteps(ctx.Session()); });
    });
}

}  // namespace trust
