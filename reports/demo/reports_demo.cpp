// The reports' demo on a throw-away office with a few files, users, a team and developments:
// "--screenshot FOLDER" saves "Reports" on each of its built pages as PNG files there and
// exits; otherwise the sheet runs until closed.
#include "core/window_routes.h"
#include "reports/ui/install.h"
#include "reports/ui/reports_sheet.h"
#include "reports/tests/reports_office.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

// Builds a throw-away office, then either runs the reports sheet on it until the user closes it or
// saves a picture of its pages and ends. main first lets the display check stop the program, then
// AfxWinMain calls InitInstance, where all the work is done. Routes and services are installed
// before the office and the sheet are made. InitInstance returns FALSE on every path, so no main
// message loop follows, and ExitInstance then drops the office and hands back m_exit.
bool Fill(reportstest::ReportsOffice& o) {
    bool ok = o.AddUser("JONES", "Ann Jones", "", false, "SALES") && o.AddUser("KIM", "Kim Lee", "", false, "SALES");
    ok = ok && o.Development("PALM RIDGE ESTATE") && o.Development("HARBOUR VIEW");
    ok = ok && o.Company("ACME", "Acme Agents") && o.Referrer("AR001", "Acme Realty");
    ok = ok && o.File("2025/0001", {{"OPENDATE", "20250505"}, {"CONVEY", "MARY"}, {"VENDOR", "ANN SELLER"},
                                    {"PURCHASER", "BOB BUYER"}, {"PROPADD", "12 Hay Street, PERTH"},
                                    {"P_SETTCOMP", "TEST"}, {"V_SETTCOMP", "TEST"}, {"C:DATESETT", "20250509"},
                                    {"R:SALEPRICE", "650000"}});
    return ok;
}

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    // Lets Qt finish pending layout and paint events, so that the picture shows the page just
    // activated.
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "reports_demo: cannot save %s\n", path.c_str());
    return 1;
}

int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    CPropertiesReports sheet(doc);
    // The flag removes the Apply button and has to be set before the sheet is created.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (!sheet.Create()) {
        std::fprintf(stderr, "reports_demo: the sheet could not be made\n");
        return 1;
    }
    sheet.ShowWindow(SW_SHOW);
    // The page that is active after creation is saved here, so it is absent from the list below:
    // 14 listed pages make 15 pictures.
    int failed = Save(sheet, folder, "reports_properties.png");
    const std::pair<CXTPPropertyPage*, const char*> pages[] = {
        {&sheet.m_newFilesReport, "reports_new_files.png"},
        {&sheet.m_delaySettlementReport, "reports_delay_settlement.png"},
        {&sheet.m_fileStatus, "reports_file_status.png"},
        {&sheet.m_managersReport, "reports_managers.png"},
        {&sheet.m_yearlyReport, "reports_yearly.png"},
        {&sheet.m_settlementPrices, "reports_settlement_prices.png"},
        {&sheet.m_settlementDate, "reports_settlement_date.png"},
        {&sheet.m_settlementFees, "reports_settlement_fees.png"},
        {&sheet.m_settlementsDisbursements, "reports_disbursements.png"},
        {&sheet.m_salesCommissionReport, "reports_sales_commission.png"},
        {&sheet.m_depositLessCommissionReport, "reports_deposit_less_commission.png"},
        {&sheet.m_refbyReport, "reports_refer_by.png"},
        {&sheet.m_repSettlementReport, "reports_rep_settlements.png"},
        {&sheet.m_repAgendaReport, "reports_rep_agenda.png"}};
    for (const auto& [page, name] : pages) {
        sheet.SetActivePage(page);
        // A failed picture is counted and the remaining pages are still tried.
        failed += Save(sheet, folder, name);
    }
    sheet.DestroyWindow();
    return failed;
}

class CReportsDemoApp : public CWinApp {
public:
    CReportsDemoApp() : CWinApp("reports_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        reports::InstallServices();
        m_office = std::make_unique<reportstest::ReportsOffice>();
        if (!m_office->ready || !Fill(*m_office)) {
            std::fprintf(stderr, "reports_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        m_office->doc->UserRights.UserConfiguration = 0x4;
        CString folder;
        // Stops one short of the end so that m_args[i + 1] exists. A trailing "--screenshot"
        // without a folder therefore opens the sheet, and a repeated option uses its last folder.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CPropertiesReports sheet(*m_office->doc);
            sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
            sheet.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        // The number of failures is reduced to an exit code of 0 or 1.
        m_exit = SaveAll(*m_office->doc, out) ? 1 : 0;
        return FALSE;
    }
    int ExitInstance() override {
        // The office goes while the window routes are still installed, the reverse of the order in
        // InitInstance.
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<reportstest::ReportsOffice> m_office;
    int m_exit = 0;
};

// Constructed before main runs, because AfxWinMain works on the application object that already
// exists.
CReportsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "reports_demo: no display. Run it with xvfb-run, or save the window with\n"
                                             "  reports_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
