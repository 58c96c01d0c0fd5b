// The period ends' report sets with recording fakes for the reports and the PDF tools: which
// reports run with which file and bookmark, the joining order, the filing under the year's
// folder, the viewer, the summary and the outcomes the reset goes by.
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"
#include "trust/period_reports.h"
#include "trust/report_services.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace trust;

std::string Read(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PeriodReports : public ::testing::Test {
protected:
    void SetUp() override {
        previousAppData = std::getenv("APPDATA") ? std::getenv("APPDATA") : "";
        setenv("APPDATA", trust.Native(trust.office.dataDir + "\\appdata").c_str(), 1);
        doc = trust.NewSession();
        doc->m_networkDatabaseDrive = trust.office.dataDir;
        // Each fake writes its bookmark into the filing's file, or nothing when `empty` names it.
        auto fake = [this](const char* name) {
            return [this, name](CSettlementDoc&, const ReportFiling& f, auto...) {
                calls.push_back(std::string(name) + " " +
                                std::filesystem::path(trust.Native(f.pdfPath)).filename().string());
                if (empty.count(name)) return 1;
                std::ofstream(trust.Native(f.pdfPath), std::ios::binary) << "[" << f.outlineTitle.str() << "]";
                return 0;
            };
        };
        TrustReportServices reports;
        reports.printChequeLog = fake("cheques");
        reports.printReceiptLog = fake("receipts");
        reports.printJournalLog = fake("journals");
        reports.printBankDepositSlip = [fake, this](CSettlementDoc& d, const ReportFiling& f, int copy, bool quiet) {
            return fake(copy == 1 ? "slip" : "duplicate")(d, f, quiet);
        };
        reports.printBankStatement = fake("statement");
        reports.printNegativeLedgerList = fake("negative");
        reports.printDetailedTrialBalance = [fake](CSettlementDoc& d, const ReportFiling& f, bool quiet,
                                                   bool detailed) {
            return fake(detailed ? "detail" : "summary")(d, f, quiet);
        };
        reports.printUnpresentedLists = [fake](CSettlementDoc& d, const ReportFiling& f, int cheques, int, int) {
            fake(cheques ? "unpresented cheques" : "unpresented receipts")(d, f, true);
        };
        reports.printBankReconciliation = fake("reconciliation");
        reports.mergePdfFiles = [this](CSettlementDoc&, const CString& base, const CString& added, const CString& output,
                                   bool alone) {
            const std::string joined = Read(trust.Native(base)) + Read(trust.Native(added));
            std::ofstream(trust.Native(output), std::ios::binary) << joined;
            merges += alone ? "A" : "+";
            return false;
        };
        previousReports = SetTrustReportServices(reports);
        TrustPdfServices pdf;
        pdf.startDocumentViewer = [this](CSettlementDoc&, const CString& path, bool) { viewed.push_back(path); };
        previousPdf = SetTrustPdfServices(pdf);
    }
    void TearDown() override {
        SetTrustReportServices(previousReports);
        SetTrustPdfServices(previousPdf);
        setenv("APPDATA", previousAppData.c_str(), 1);
    }
    void Account(const char* field) { trusttest::SetTrustAccountFlag(trust, field, true); }
    trusttest::TrustOffice trust;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
    std::set<std::string> empty;
    std::vector<std::string> calls;
    std::string merges;
    std::vector<CString> viewed;
    std::string previousAppData;
    TrustReportServices previousReports;
    TrustPdfServices previousPdf;
};

TEST_F(PeriodReports, EndOfDayJoinsEveryProducedReportInOrderAndFilesIt) {
    Account("AUTOAMTPR");
    EndOfDayOutcomes outcomes;
    const PeriodReportSet set = ProduceEndOfDayReports(*doc, false, outcomes);
    EXPECT_EQ(calls, (std::vector<std::string>{"cheques PrintChequeLog.pdf", "receipts PrintReceiptLog.pdf",
                                               "journals PrintJournalLog.pdf", "slip PrintBankDepositSlip1.pdf",
                                               "duplicate PrintBankDepositSlip2.pdf", "statement PrintBankStatement.pdf",
                                               "negative PrintNegativeLedger.pdf"}));
    EXPECT_EQ(set.joined.size(), 7u);
    EXPECT_EQ(merges, "A+++++");
    EXPECT_EQ(outcomes.chequeLog + outcomes.receiptLog + outcomes.journalLog + outcomes.depositSlip + outcomes.bankStatement, 0);
    EXPECT_EQ(set.summary, "Daily Cheque Log - Printed\nDaily Receipt Log - Printed\nDaily Journal Log - Printed\n"
                           "Daily Deposit Slip - Printed\nBank Statement - Printed\n");
    ASSERT_FALSE(set.filed.IsEmpty());
    EXPECT_NE(set.filed.Find("\\Documents\\Trust\\Reports\\2024\\EOD\\20240614"), -1) << set.filed.str();
    EXPECT_EQ(set.filed.Right(13), "-EndOfDay.pdf");
    EXPECT_EQ(Read(trust.Native(set.filed)),
              "[Cheque Log][Receipt Log][Journal Log][Deposit Slip][Deposit Slip Duplicate][Bank Statement][Negative Ledgers]");
    EXPECT_EQ(viewed, std::vector<CString>{set.filed});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PeriodReports, EndOfDayCountsOnlyWhatWasProduced) {
    Account("BANKMLOG");
    empty = {"slip", "statement"};
    EndOfDayOutcomes outcomes;
    const PeriodReportSet set = ProduceEndOfDayReports(*doc, true, outcomes);
    EXPECT_EQ(calls, (std::vector<std::string>{"slip PrintBankDepositSlip1.pdf", "statement PrintBankStatement.pdf"}))
        << "monthly logs, no negative ledger list without AUTOAMTPR, no duplicate without a slip";
    EXPECT_TRUE(outcomes.monthlyLogs);
    EXPECT_NE(outcomes.depositSlip, 0);
    EXPECT_NE(outcomes.bankStatement, 0);
    EXPECT_NE(outcomes.chequeLog, 0) << "kept for the month: the reset leaves the log";
    EXPECT_EQ(set.summary, "Daily Cheque Log - Not Required\nDaily Receipt Log - Not Required\n"
                           "Daily Journal Log - Not Required\nDaily Deposit Slip - Nothing to Print\n"
                           "Bank Statement - Nothing to Print\n");
    EXPECT_TRUE(set.joined.empty());
    EXPECT_TRUE(set.filed.IsEmpty());
    EXPECT_TRUE(viewed.empty());
}

TEST_F(PeriodReports, ALeftoverFileOfAnEarlierDayIsNeverJoined) {
    empty = {"cheques"};
    const CString stale = trust.office.dataDir + "\\appdata\\Settlement\\PrintChequeLog.pdf";
    std::filesystem::create_directories(std::filesystem::path(trust.Native(stale)).parent_path());
    std::ofstream(trust.Native(stale)) << "[yesterday]";
    EndOfDayOutcomes outcomes;
    const PeriodReportSet set = ProduceEndOfDayReports(*doc, false, outcomes);
    EXPECT_EQ(Read(trust.Native(set.filed)).find("yesterday"), std::string::npos);
    EXPECT_NE(outcomes.chequeLog, 0);
    EXPECT_EQ(set.summary.Left(35), "Daily Cheque Log - Nothing to Print");
}

TEST_F(PeriodReports, EndOfMonthFilesTheDetailTrialBalanceApartWithEomSummary) {
    Account("EOMSUMMARY");
    EndOfMonthSettings settings;
    settings.summaryTrialBalance = true;
    EndOfMonthOutcomes outcomes;
    const PeriodReportSet set = ProduceEndOfMonthReports(*doc, settings, outcomes);
    EXPECT_EQ(calls, (std::vector<std::string>{"summary PrintTrialBalance1.pdf", "detail PrintTrialBalance2.pdf",
                                               "unpresented cheques PrintUnpresentedCheques.pdf",
                                               "unpresented receipts PrintUnpresentedReceipts.pdf",
                                               "reconciliation PrintBankRecon.pdf"}));
    EXPECT_EQ(Read(trust.Native(set.filed)),
              "[Trial Balance Summary][Unpresented Cheques][Unpresented Receipts][Bank Reconcillation]");
    EXPECT_NE(set.filed.Find("\\EOM\\"), -1);
    EXPECT_EQ(set.detailFiled.Right(33), "-EndOfMonthDetailTrialBalance.pdf");
    EXPECT_EQ(Read(trust.Native(set.detailFiled)), "[Trial Balance Detail]");
    EXPECT_EQ(viewed, std::vector<CString>{set.filed}) << "the detail file is not opened";
    EXPECT_EQ(set.summary, "\nPlease ensure you have these reports\n\nSummary Trial Balance Report\n"
                           "Detail Trial Balance Report\nUnpresented Cheque && Receipt List\nBank Reconcilation Report\n");
}

TEST_F(PeriodReports, EndOfMonthWithMonthlyLogsReportsThemFirst) {
    EndOfMonthSettings settings;
    settings.monthlyLogs = true;
    empty = {"journals"};
    EndOfMonthOutcomes outcomes;
    const PeriodReportSet set = ProduceEndOfMonthReports(*doc, settings, outcomes);
    EXPECT_EQ(calls.front(), "cheques PrintChequeLog.pdf");
    EXPECT_EQ(outcomes.chequeLog, 0);
    EXPECT_NE(outcomes.journalLog, 0);
    EXPECT_EQ(Read(trust.Native(set.filed)).substr(0, 25), "[Cheque Log][Receipt Log]");
    EXPECT_NE(set.summary.Find("Monthly Journal Log - Nothing to Print\n"), -1);
    EXPECT_EQ(set.summary.Find("Monthly Cheque Log"), -1);
}

}  // namespace
