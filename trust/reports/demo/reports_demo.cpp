// The trust reports' demo on a throw-away trust office with a few log and unpresented rows:
// "--screenshot FOLDER" saves "Trust Reports" on each of its pages as PNG files there and
// exits; otherwise the sheet runs until closed.
#include "core/window_routes.h"
#include "trust/reports/install.h"
#include "trust/reports/report_sheet.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "trust_reports_demo: cannot save %s\n", path.c_str());
    return 1;
}

int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    CTrustReportSheet sheet(doc);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (!sheet.Create()) {
        std::fprintf(stderr, "trust_reports_demo: the sheet could not be made\n");
        return 1;
    }
    int failed = Save(sheet, folder, "trust_reports_account_logs.png");
    const std::pair<CXTPPropertyPage*, const char*> pages[] = {
        {&sheet.m_depositSlip, "trust_reports_bank_deposit_slip.png"},
        {&sheet.m_bankStatement, "trust_reports_bank_statement.png"},
        {&sheet.m_accountStatement, "trust_reports_demo_account_statement.png"},
        {&sheet.m_trialBalance, "trust_reports_trial_balance.png"},
        {&sheet.m_unpresentedList, "trust_reports_unpresented_lists.png"},
        {&sheet.m_bankReconciliation, "trust_reports_bank_reconciliation.png"},
        {&sheet.m_bankChequeList, "trust_reports_demo_bank_cheque_list.png"},
        {&sheet.m_transactionLog, "trust_reports_demo_transaction_log.png"},
        {&sheet.m_negativeLedgers, "trust_reports_negative_ledgers.png"},
        {&sheet.m_ibaStatement, "trust_reports_demo_iba_account_statement.png"}};
    for (const auto& [page, name] : pages) {
        sheet.SetActivePage(page);
        failed += Save(sheet, folder, name);
    }
    sheet.DestroyWindow();
    return failed;
}

class CReportsDemoApp : public CWinApp {
public:
    CReportsDemoApp() : CWinApp("trust_reports_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        trust::InstallReportServices();
        m_office = std::make_unique<trusttest::TrustOffice>();
        trusttest::TrustOffice& o = *m_office;
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0001"}, {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                        {"OPENINGBAL", "0"}, {"CLOSINGBAL", "0"}});
        o.AddRow(trust::kLchequeTable, {{"NUMBER", "1201"}, {"NAME", "Water Corporation"}, {"REFNUM", "2024/0001"},
                                        {"TRANSDATE", "20240614"}, {"AMOUNT", "312.40"}, {"DETAILS", "Rates"}});
        o.AddRow(trust::kUchequeTable, {{"NUMBER", "1201"}, {"NAME", "Water Corporation"}, {"REFNUM", "2024/0001"},
                                        {"TRANSDATE", "20240614"}, {"AMOUNT", "312.40"}, {"PRESENTED", "F"}});
        o.SetTotal(trust::kChequeLogTotal, 312.40);
        o.SetTotal(trust::kUnpresentedCheques, 312.40);
        m_doc = o.NewSession();
        m_doc->SetFirmName("Demo Settlements");
        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!folder.IsEmpty()) {
            m_exit = SaveAll(*m_doc, std::string(folder)) ? 1 : 0;
            return FALSE;
        }
        CTrustReportSheet sheet(*m_doc);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.DoModal();
        return FALSE;
    }
    int ExitInstance() override {
        m_doc.reset();
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<trusttest::TrustOffice> m_office;
    std::unique_ptr<CSettlementDoc> m_doc;
    int m_exit = 0;
};

CReportsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "trust_reports_demo: no display. Run it with xvfb-run, or save the\n"
                                             "sheet with  trust_reports_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
