// The installed trust reports: see report_services.h.
#include "trust/report_services.h"

#include <utility>

namespace trust {

namespace {
// Holds two process-wide sets of callbacks, one for the reports and one for the PDF viewer, each
// in a function-local static built on first use. The setters swap a whole set and hand back the
// old one, and the wrappers look their routine up again at call time, so a swap takes effect from
// the next call. An unset std::function throws when called, so it is tested first and a fallback
// given instead: 1 for the period-end reports, false for the ledger card, true for the merge, and
// silence for the viewer.
TrustReportServices& installed() {
    static TrustReportServices services;
    return services;
}

TrustPdfServices& pdfTools() {
    static TrustPdfServices services;
    return services;
}
}  // namespace

TrustPdfServices SetTrustPdfServices(TrustPdfServices services) {
    // The move leaves the static set valid but with unspecified contents, so the assignment must
    // follow before a wrapper reads it.
    TrustPdfServices previous = std::move(pdfTools());
    pdfTools() = std::move(services);
    return previous;
}

bool MergeTrustPdfs(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                    bool writeAddedAlone) {
    // A reference into the installed set, not a copy: a routine must not replace the set while it
    // is running.
    const auto& merge = installed().mergePdfFiles;
    return merge ? merge(doc, base, added, output, writeAddedAlone) : true;
}

void StartTrustPdfViewer(CSettlementDoc& doc, const CString& path, bool protectedDocument) {
    if (const auto& start = pdfTools().startDocumentViewer) start(doc, path, protectedDocument);
}

TrustReportServices SetTrustReportServices(TrustReportServices services) {
    TrustReportServices previous = std::move(installed());
    installed() = std::move(services);
    return previous;
}

const TrustReportServices& GetTrustReportServices() { return installed(); }

bool PrintLedgerDetail(CSettlementDoc& doc, const LedgerCardRequest& request) {
    const auto& print = installed().printLedgerDetail;
    return print ? print(doc, request) : false;
}

namespace {
template <class Routine, class... Args>
int Run(const Routine& routine, CSettlementDoc& doc, const ReportFiling& filing, Args... args) {
    return routine ? routine(doc, filing, args...) : 1;
}
}  // namespace

int PrintChequeLog(CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
    // Two empty dates select the whole log; quiet becomes an int because LogPrinter takes one.
    return Run(installed().printChequeLog, doc, filing, CString(), CString(), quiet ? 1 : 0);
}
int PrintReceiptLog(CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
    return Run(installed().printReceiptLog, doc, filing, CString(), CString(), quiet ? 1 : 0);
}
int PrintJournalLog(CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
    return Run(installed().printJournalLog, doc, filing, CString(), CString(), quiet ? 1 : 0);
}
int PrintBankDepositSlip(CSettlementDoc& doc, const ReportFiling& filing, int copy, bool quiet) {
    return Run(installed().printBankDepositSlip, doc, filing, copy, quiet);
}
int PrintBankStatement(CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
    return Run(installed().printBankStatement, doc, filing, quiet);
}
int PrintNegativeLedgerList(CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
    return Run(installed().printNegativeLedgerList, doc, filing, quiet);
}
int PrintDetailedTrialBalance(CSettlementDoc& doc, const ReportFiling& filing, bool quiet, bool detailed) {
    return Run(installed().printDetailedTrialBalance, doc, filing, quiet, detailed);
}
int PrintUnpresentedLists(CSettlementDoc& doc, const ReportFiling& filing, bool cheques, bool receipts) {
    const auto& print = installed().printUnpresentedLists;
    if (!print) return 1;
    // The routine returns nothing, so 0 below only says that it ran; the last argument 0 leaves
    // out the CSV step.
    print(doc, filing, cheques ? 1 : 0, receipts ? 1 : 0, 0);
    return 0;
}
int PrintBankReconciliation(CSettlementDoc& doc, const ReportFiling& filing, bool quiet) {
    return Run(installed().printBankReconciliation, doc, filing, quiet);
}

}  // namespace trust
