// The trust reports' demo on a throw-away trust office with a few log and unpresented rows:
// "--screenshot FOLDER" saves "Trust Reports" on each of its pages as PNG files there and
// exits; otherwise the sheet runs until closed.
#include "trust/reports/ui/install.h"
#include "trust/reports/ui/report_sheet.h"
#include "trust/tests/support/trust_demo.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

using trustdemo::SavePicture;

// Adds up SavePicture's results over the pages, so zero means that none reported a failure; a
// sheet that cannot be made counts as 1.
int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    CTrustReportSheet sheet(doc);
    // Set before Create, because the sheet's buttons are made from m_psh; the flag leaves out
    // Apply.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (!sheet.Create()) {
        std::fprintf(stderr, "trust_reports_demo: the sheet could not be made\n");
        return 1;
    }
    // Taken before any SetActivePage, so it shows the page the sheet opens on; that is why the
    // table below has no entry for it.
    int failed = SavePicture(sheet, folder, "trust_reports_account_logs.png");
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
    // A picture shows the sheet as it stands, so the page must be made active first. A failed
    // picture does not stop the ones after it.
    for (const auto& [page, name] : pages) {
        sheet.SetActivePage(page);
        failed += SavePicture(sheet, folder, name);
    }
    // Create made the sheet modeless, so nothing else closes its window before the object goes out
    // of scope.
    sheet.DestroyWindow();
    return failed;
}

class CReportsDemoApp : public trustdemo::DemoApp {
public:
    CReportsDemoApp() : DemoApp("trust_reports_demo") {}

protected:
    // The same cheque stands in the log and in the unpresented list, and both totals equal its
    // amount. Change 312.40 in all four places together, or the rows and the totals no longer
    // agree.
    void Fill(trusttest::TrustOffice& o) override {
        trust::InstallReportServices();
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0001"}, {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                        {"OPENINGBAL", "0"}, {"CLOSINGBAL", "0"}});
        o.AddRow(trust::kLchequeTable, {{"NUMBER", "1201"}, {"NAME", "Water Corporation"}, {"REFNUM", "2024/0001"},
                                        {"TRANSDATE", "20240614"}, {"AMOUNT", "312.40"}, {"DETAILS", "Rates"}});
        o.AddRow(trust::kUchequeTable, {{"NUMBER", "1201"}, {"NAME", "Water Corporation"}, {"REFNUM", "2024/0001"},
                                        {"TRANSDATE", "20240614"}, {"AMOUNT", "312.40"}, {"PRESENTED", "F"}});
        o.SetTotal(trust::kChequeLogTotal, 312.40);
        o.SetTotal(trust::kUnpresentedCheques, 312.40);
    }
    void Prepare(trusttest::TrustOffice&, CSettlementDoc& doc) override { doc.SetFirmName("Demo Settlements"); }
    // The leading :: is needed: a plain SaveAll would find this member again and recurse without
    // end.
    int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) override { return ::SaveAll(doc, folder); }
    void Run(CSettlementDoc& doc) override {
        CTrustReportSheet sheet(doc);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.DoModal();
    }
};

// Nothing names this object again; it works through its constructor, which runs before main.
CReportsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return trustdemo::Main(argc, argv); }
