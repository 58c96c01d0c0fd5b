// The period ends' report sets: see period_reports.h.
#include "trust/period_reports.h"

#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/system.h"
#include "trust/report_services.h"
#include "trust/trust_account.h"

#include <cstdlib>
#include <functional>

namespace trust {

// Builds the set of trust reports for a day or a month, joins the PDFs and files the result under
// the year's folder. Each report goes through Produce, which returns the routine's outcome; the
// local keep adds the path to the joining list when that outcome is 0. The outcomes are filled in
// for the caller because the resets in period_end.cpp delete only what was reported. JoinAndFile
// then merges the list in the order the reports were called, copies the file and opens it in the
// viewer, so the order of the calls is the order of the pages.
const char kEndOfDayPrompt[] =
    "About to create the End Of Day Reports.\nThese could take some time to construct.\n\nDo you wish to Continue?";
const char kEndOfMonthPrompt[] =
    "About to create the End Of Month Reports.\nThese could take some time to construct.\n\nDo you wish to Continue?";
const char kNoReportsPrinted[] = "No Reports Printed";
const char kEndOfDayFilingFailed[] =
    "Failed to save the End of Day Report.\nPlease generate it again and contact Ferrowin if the problem persists";
const char kEndOfMonthFilingFailed[] =
    "Failed to save the End of Month Report.\nPlease generate it again and contact Ferrowin if the problem persists";
const char kEndOfMonthDetailFilingFailed[] =
    "Failed to save the End of Month Report Detail Trial Balance.\nPlease generate it again and contact Ferrowin if "
    "the problem persists";

namespace {

// Only "%Y" is recognised, giving the four-digit year. Any other text, the empty one included,
// gives fourteen digits from year down to second in local time, so file names that begin with it
// sort by time.
CString Now(const char* format) {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString text;
    if (CString(format) == "%Y") text.Format("%04d", st.wYear);
    else text.Format("%04d%02d%02d%02d%02d%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return text;
}

// One report to its fixed PDF with its bookmark; the routine's outcome (0: written).
int Produce(const CString& folder, const char* file, const char* bookmark,
            const std::function<int(const ReportFiling&)>& routine, CString* path = nullptr) {
    CString pdf;
    pdf.Format("%s\\%s", folder.GetString(), file);
    DeleteFile(pdf);
    const int outcome = routine(ReportFiling(pdf, bookmark));
    // The path is handed back even when the report was not written, so the caller must look at the
    // outcome before using it.
    if (path) *path = pdf;
    return outcome;
}

// A routine that takes only its filing and `quiet`, run quietly for the session.
std::function<int(const ReportFiling&)> Quietly(CSettlementDoc& doc,
                                                int (*print)(CSettlementDoc&, const ReportFiling&, bool)) {
    // The session is captured by reference, so the returned function must be used while doc still
    // exists.
    return [&doc, print](const ReportFiling& filing) { return print(doc, filing, true); };
}

// Callers may pass no progress sink; the null test here spares them one at each step.
void Step(ProgressSink* progress) {
    if (progress) progress->StepIt();
}

// Copies `from` to the year's folder of `kind` ("EOD" or "EOM") under `name`; the
// destination, or "" when it could not be copied.
CString File(CSettlementDoc& doc, const CString& from, const char* kind, const CString& name) {
    CString destination;
    destination.Format("%s\\%s\\Documents\\Trust\\Reports\\%s\\%s\\%s", doc.GetNetworkDatabaseDrive().GetString(),
                       doc.GetDatabaseFolder().GetString(), Now("%Y").GetString(), kind, name.GetString());
    // A drive or folder text that ends in its own backslash would otherwise leave a double one in
    // the path.
    destination = CollapseBackslashes(destination);
    CreateFolderPath(destination);
    // FALSE lets the copy replace a file of the same name. A missing source and a failed copy both
    // give an empty path, which the callers treat as a filing failure.
    return FileExists(from) && CopyFile(from, destination, FALSE) ? destination : CString();
}

// Joins the list into "<folder>\<stamp>-<suffix>" and files it; shows `failed` when it could
// not be filed, else opens it in the viewer.
CString JoinAndFile(CSettlementDoc& doc, const CString& folder, const std::vector<CString>& pdfs, const char* suffix,
                    const char* kind, const char* failed) {
    // Nothing produced is not a failure: the empty path is returned without a message, and the
    // caller can tell the cases apart by the empty list.
    if (pdfs.empty()) return CString();
    CString name;
    name.Format("%s-%s", Now("").GetString(), suffix);
    CString joined;
    if (pdfs.size() == 1) {
        // A single report needs no merging and is copied from its fixed PDF; only the filed copy
        // carries the time-stamped name.
        joined = pdfs[0];
    } else {
        joined.Format("%s\\%s", folder.GetString(), name.GetString());
        // The first two PDFs create the joined file, and each later one is appended to it. With
        // four reports this makes three merges: 0 with 1, then the result with 2, then with 3.
        MergeTrustPdfs(doc, pdfs[0], pdfs[1], joined, true);
        for (size_t i = 2; i < pdfs.size(); ++i) MergeTrustPdfs(doc, joined, pdfs[i], joined, false);
    }
    const CString filed = File(doc, joined, kind, name);
    if (filed.IsEmpty()) ShowMessageBox(failed, MB_OK);
    else StartTrustPdfViewer(doc, filed, true);
    return filed;
}

}  // namespace

CString PeriodReportFolder() {
    char buffer[1024] = {};
    const DWORD length = GetEnvironmentVariable("APPDATA", buffer, sizeof buffer);
    // GetEnvironmentVariable returns 0 when the variable is not set, and the size needed when the
    // buffer is too small. Both leave the folder text empty, and the result is then just
    // "\Settlement".
    CString folder = length > 0 && length < sizeof buffer ? CString(buffer) : CString();
    return folder + "\\Settlement";
}

PeriodReportSet ProduceEndOfDayReports(CSettlementDoc& doc, bool singleDepositSlip, EndOfDayOutcomes& outcomes,
                                       ProgressSink* progress) {
    PeriodReportSet set;
    // Back to 1 for each report, so that one skipped below counts as not produced and its rows
    // stay in the tables.
    outcomes = {};
    const CString folder = PeriodReportFolder();
    // The call takes a path that ends in a file name; x.pdf only fills that place and is not
    // written here.
    CreateFolderPath(folder + "\\x.pdf");
    if (progress) {
        progress->SetText("Please wait while End of Day Reports are constructed....");
        // At most eight of the ten steps are taken, five when the logs are kept monthly; the bar
        // is hidden at the end rather than filled.
        progress->SetRange(0, 10);
        progress->SetStep(1);
    }
    TrustAccountDetails account;
    const bool opened = ReadTrustAccount(doc, account);
    outcomes.monthlyLogs = opened && account.monthlyLogs;
    // When the account cannot be read, the fuller set is made: daily logs and the negative ledger
    // list.
    const bool negativeList = !opened || account.negativeLedgerReport;
    Step(progress);
    CString pdf;
    // Works on the pdf variable that Produce has just filled: Produce runs first, as the argument
    // of keep, so the path belongs to the outcome being tested. Each call must therefore pass
    // &pdf.
    auto keep = [&](int outcome) {
        if (outcome == 0) set.joined.push_back(pdf);
        return outcome;
    };
    if (!outcomes.monthlyLogs) {
        outcomes.chequeLog =
            keep(Produce(folder, "PrintChequeLog.pdf", "Cheque Log", Quietly(doc, &PrintChequeLog), &pdf));
        Step(progress);
        outcomes.receiptLog =
            keep(Produce(folder, "PrintReceiptLog.pdf", "Receipt Log", Quietly(doc, &PrintReceiptLog), &pdf));
        Step(progress);
        outcomes.journalLog =
            keep(Produce(folder, "PrintJournalLog.pdf", "Journal Log", Quietly(doc, &PrintJournalLog), &pdf));
        Step(progress);
    }
    outcomes.depositSlip = keep(Produce(
        folder, "PrintBankDepositSlip1.pdf", "Deposit Slip",
        [&](const ReportFiling& f) { return PrintBankDepositSlip(doc, f, 1, true); }, &pdf));
    Step(progress);
    // The duplicate is made only after a successful first slip. Its outcome is not stored, so a
    // failed duplicate does not keep the deposit from being numbered.
    if (outcomes.depositSlip == 0 && !singleDepositSlip)
        keep(Produce(
            folder, "PrintBankDepositSlip2.pdf", "Deposit Slip Duplicate",
            [&](const ReportFiling& f) { return PrintBankDepositSlip(doc, f, 2, true); }, &pdf));
    Step(progress);
    outcomes.bankStatement =
        keep(Produce(folder, "PrintBankStatement.pdf", "Bank Statement", Quietly(doc, &PrintBankStatement), &pdf));
    Step(progress);
    // Informative only: the list joins the PDF when it was written, but no outcome records it and
    // the reset does not depend on it.
    if (negativeList)
        keep(Produce(folder, "PrintNegativeLedger.pdf", "Negative Ledgers", Quietly(doc, &PrintNegativeLedgerList),
                     &pdf));
    Step(progress);
    auto line = [&](const char* report, int outcome, bool notRequired) {
        // Not required is tested first, because skipped logs keep the outcome 1 and would
        // otherwise read as nothing to print.
        set.summary += CString(report) +
                       (notRequired ? " - Not Required\n" : outcome ? " - Nothing to Print\n" : " - Printed\n");
    };
    line("Daily Cheque Log", outcomes.chequeLog, outcomes.monthlyLogs);
    line("Daily Receipt Log", outcomes.receiptLog, outcomes.monthlyLogs);
    line("Daily Journal Log", outcomes.journalLog, outcomes.monthlyLogs);
    line("Daily Deposit Slip", outcomes.depositSlip, false);
    line("Bank Statement", outcomes.bankStatement, false);
    if (progress) progress->Hide();
    set.filed = JoinAndFile(doc, folder, set.joined, "EndOfDay.pdf", "EOD", kEndOfDayFilingFailed);
    return set;
}

PeriodReportSet ProduceEndOfMonthReports(CSettlementDoc& doc, const EndOfMonthSettings& settings,
                                         EndOfMonthOutcomes& outcomes, ProgressSink* progress) {
    PeriodReportSet set;
    outcomes = {};
    // ResetEndOfMonth ignores the log outcomes unless this flag is set, so it has to travel with
    // them.
    outcomes.monthlyLogs = settings.monthlyLogs;
    // Unlike the end-of-day summary, this is a checklist: the lines for the balances, lists and
    // reconciliation are added whatever their outcome.
    set.summary = "\nPlease ensure you have these reports\n\n";
    const CString folder = PeriodReportFolder();
    CreateFolderPath(folder + "\\x.pdf");
    if (progress) progress->SetText("Please wait while End of Month Reports are constructed....");
    CString pdf;
    auto keep = [&](int outcome) {
        if (outcome == 0) set.joined.push_back(pdf);
        return outcome;
    };
    if (settings.monthlyLogs) {
        outcomes.chequeLog =
            keep(Produce(folder, "PrintChequeLog.pdf", "Cheque Log", Quietly(doc, &PrintChequeLog), &pdf));
        outcomes.receiptLog =
            keep(Produce(folder, "PrintReceiptLog.pdf", "Receipt Log", Quietly(doc, &PrintReceiptLog), &pdf));
        outcomes.journalLog =
            keep(Produce(folder, "PrintJournalLog.pdf", "Journal Log", Quietly(doc, &PrintJournalLog), &pdf));
    }
    keep(Produce(
        folder, "PrintTrialBalance1.pdf", "Trial Balance Summary",
        [&](const ReportFiling& f) { return PrintDetailedTrialBalance(doc, f, true, false); }, &pdf));
    set.summary += "Summary Trial Balance Report\n";
    CString detail;
    // Kept in a path of its own, since pdf is overwritten by the reports that follow and the
    // detail may still have to be filed after the joining.
    const int detailed = Produce(
        folder, "PrintTrialBalance2.pdf", "Trial Balance Detail",
        [&](const ReportFiling& f) { return PrintDetailedTrialBalance(doc, f, true, true); }, &detail);
    if (settings.summaryTrialBalance) {
        set.summary += "Detail Trial Balance Report\n";
    } else if (detailed == 0) {
        set.joined.push_back(detail);
    }
    keep(Produce(
        folder, "PrintUnpresentedCheques.pdf", "Unpresented Cheques",
        [&](const ReportFiling& f) { return PrintUnpresentedLists(doc, f, true, false); }, &pdf));
    keep(Produce(
        folder, "PrintUnpresentedReceipts.pdf", "Unpresented Receipts",
        [&](const ReportFiling& f) { return PrintUnpresentedLists(doc, f, false, true); }, &pdf));
    // The ampersand is doubled because a Windows text control takes a single one as the mark of a
    // shortcut key.
    set.summary += "Unpresented Cheque && Receipt List\n";
    keep(Produce(folder, "PrintBankRecon.pdf", "Bank Reconcillation", Quietly(doc, &PrintBankReconciliation), &pdf));
    set.summary += "Bank Reconcilation Report\n";
    // A log gets a line only when it was expected and not produced; a printed log is not
    // mentioned.
    if (outcomes.chequeLog && settings.monthlyLogs) set.summary += "Monthly Cheque Log - Nothing to Print\n";
    if (outcomes.receiptLog && settings.monthlyLogs) set.summary += "Monthly Receipt Log - Nothing to Print\n";
    if (outcomes.journalLog && settings.monthlyLogs) set.summary += "Monthly Journal Log - Nothing to Print\n";
    if (progress) progress->Hide();
    set.filed = JoinAndFile(doc, folder, set.joined, "EndOfMonth.pdf", "EOM", kEndOfMonthFilingFailed);
    // A detail balance that was not written is not reported as a filing failure. A filed one is
    // not opened in the viewer, and its name takes a fresh time stamp that can differ from that of
    // the joined file.
    if (settings.summaryTrialBalance && detailed == 0) {
        CString name;
        name.Format("%s-EndOfMonthDetailTrialBalance.pdf", Now("").GetString());
        set.detailFiled = File(doc, detail, "EOM", name);
        if (set.detailFiled.IsEmpty()) ShowMessageBox(kEndOfMonthDetailFilingFailed, MB_OK);
    }
    return set;
}

}  // namespace trust
