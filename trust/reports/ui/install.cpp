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
int RunLog(int (CTrustPrintAccountLogs::*printer)(const ReportFiling&, int), CSettlementDoc& doc,
           const ReportFiling& filing, const CString& start, const CString& end, int quiet) {
    // The printers are members of the page and take their dates from its fields, so the fields
    // must be set before the call. No window is created for it.
    CTrustPrintAccountLogs page(doc);
    page.m_bDailyMode = 1;
    page.m_strStartDate = start;
    page.m_strEndDate = end;
    return (page.*printer)(filing, quiet);
}

}  // namespace

// Fills the report entries with small functions that build a page on the caller's document, run
// one printer and let the page go, then registers the menu commands. Nothing here keeps a
// document: each entry receives its own when called.
void InstallReportServices() {
    // Registers the templates first, ahead of any entry or command that builds a page.
    reports::RegisterResources();
    // Works on a copy of the present table, so entries not assigned below keep their value. The
    // changes take effect only when the copy is handed back by SetTrustReportServices.
    TrustReportServices services = GetTrustReportServices();
    services.printChequeLog = [](CSettlementDoc& doc, const ReportFiling& filing, const CString& start,
                                 const CString& end, int quiet) {
        return RunLog(&CTrustPrintAccountLogs::PrintChequeLog, doc, filing, start, end, quiet);
    };
    services.printReceiptLog = [](CSettlementDoc& doc, const ReportFiling& filing, const CString& start,
                                  const CString& end, int quiet) {
        return RunLog(&CTrustPrintAccountLogs::PrintReceiptLog, doc, filing, start, end, quiet);
    };
    services.printJournalLog = [](CSettlementDoc& doc, const ReportFiling& filing, const CString& start,
                                  const CString& end, int quiet) {
        return RunLog(&CTrustPrintAccountLogs::PrintJournalLog, doc, filing, start, end, quiet);
    };
    services.printUnpresentedLists = [](CSettlementDoc& doc, const ReportFiling& filing, int cheques, int receipts,
                                        int saveCsv) {
        CTrustPrintUnpresentedList page(doc);
        page.PrintUnpresentedLists(filing, cheques, receipts, saveCsv);
    };
    // Both forms always write their report: 0.
    services.printDetailedTrialBalance = [](CSettlementDoc& doc, const ReportFiling& filing, bool, bool detailed) {
        CTrustPrintTrialBalance page(doc);
        page.PrintDetailedTrialBalance(&filing, detailed, false, true, false);
        return 0;
    };
    services.printLedgerDetail = [](CSettlementDoc& doc, const LedgerCardRequest& request) {
        CTrustPrintTrialBalance page(doc);
        // The page is needed for its clearance types, which the card looks up for each receipt.
        // The result is passed on, so a caller can see when an archived card does not balance.
        return reports::PrintLedgerDetail(page, doc, request);
    };
    services.printBankDepositSlip = [](CSettlementDoc& doc, const ReportFiling& filing, int copy, bool quiet) {
        // The temporary page lives until the end of the statement, which covers the whole print.
        // The last argument is false, so this entry asks for no CSV save.
        return CTrustPrintBankDepositSlip(doc).PrintBankDepositSlip(filing, copy, quiet, false);
    };
    services.printBankStatement = [](CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
        return CTrustPrintBankStatement(doc).PrintBankStatement(filing, quiet, false);
    };
    services.printNegativeLedgerList = [](CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
        // The printer returns nothing, so the entry supplies the 0 that its callers expect.
        CTrustPrintBankStatement(doc).PrintNegativeLedgerList(filing, quiet);
        return 0;
    };
    // Rendered only when quiet: the month end's part; otherwise stored and shown.
    services.printBankReconciliation = [](CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
        CTrustPrintBankReconciliation(doc).PrintBankReconciliation(filing, quiet ? 1 : 0, 0);
        return 0;
    };
    // From here on callers get the new entries; any entry assigned after this line would be lost.
    SetTrustReportServices(services);

    shell::RegisterCommandHandler(ID_END_OF_YEAR, [](shell::CommandContext& ctx) {
        CTrustPrintTrialBalance page(ctx.Session());
        // With no filing to pass, the first argument is null, unlike the service entry above,
        // which passes the address of its caller's filing.
        page.PrintDetailedTrialBalance(nullptr, false, true, false, false);
        // The connection is released last, after the printer has finished with the session's
        // document.
        ctx.ReleaseConnection();
    });
    shell::RegisterCommandHandler(ID_TRUST_REPORTS, [](shell::CommandContext& ctx) {
        // The inner function holds ctx by reference, so it must run while this handler's ctx still
        // exists.
        shell::RunListPattern(ctx, [&ctx] {
            auto steps = std::make_unique<shell::DialogSteps<CTrustReportSheet>>(ctx.Session());
            // Removes the Apply button. The flag must be set before the sheet is created, because
            // Windows reads the flags at creation.
            steps->dialog.m_psh.dwFlags |= PSH_NOAPPLYNOW;
            return steps;
        });
    });
    shell::RegisterCommandHandler(ID_PRINT_LEDGER_LIST, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return reports::MakeLedgerListSteps(ctx.Session()); });
    });
}

}  // namespace trust
