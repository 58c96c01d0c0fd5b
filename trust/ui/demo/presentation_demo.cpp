// The presentation dialogs' demo on a throw-away trust office with a ledger, two cheques (one
// presented), two receipts of one deposit and a bank statement file: "--screenshot FOLDER"
// saves "Present Cheques/Receipts" (by number and from the list), "UnPresent Cheques",
// "Unpresented Lists", "Present from CSV" and "Unpresented Receipts List" as PNG files there
// and exits; otherwise "Present Cheques/Receipts" runs until closed.
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/window_routes.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/ui/bank_file_dialogs.h"
#include "trust/ui/presentation_dialogs.h"

#include <fstream>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "trust_presentation_demo: cannot save %s\n", path.c_str());
    return 1;
}

// A modeless copy of a dialog, shown, saved and destroyed.
template <class Dialog>
int Shoot(Dialog& dlg, const std::filesystem::path& folder, const char* name) {
    if (!dlg.Create(Dialog::IDD)) {
        std::fprintf(stderr, "trust_presentation_demo: %s could not be made\n", name);
        return 1;
    }
    dlg.ShowWindow(SW_SHOW);
    const int failed = Save(dlg, folder, name);
    dlg.DestroyWindow();
    return failed;
}

int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder, const CString& statement) {
    std::filesystem::create_directories(folder);
    // The reminder the present dialog shows as it opens is answered here.
    coretest::MessageBoxRecorder boxes;
    int failed = 0;
    {
        CTrustPresent present(doc);
        failed += Shoot(present, folder, "present.png");
    }
    {
        CTrustUnPresentCheques unpresent(doc);
        failed += Shoot(unpresent, folder, "unpresent_cheques.png");
    }
    {
        CTrustUnpresentList opening(doc);
        failed += Shoot(opening, folder, "unpresented_lists.png");
    }
    {
        CMyobPresent list(doc);
        if (list.Create(CMyobPresent::IDD)) {
            list.ToggleRow(2);  // the cheque
            list.ShowWindow(SW_SHOW);
            failed += Save(list, folder, "present_list.png");
            list.DestroyWindow();
        } else {
            ++failed;
        }
    }
    {
        CTrustPresentFromCSV csv(doc);
        csv.m_path = statement;
        failed += Shoot(csv, folder, "present_from_csv.png");
    }
    {
        CTrustUnpresentedDepositList deposit(doc);
        deposit.RequiredTotal = 500;
        deposit.ChosenNumbers = {"301"};
        failed += Shoot(deposit, folder, "unpresented_receipts_list.png");
    }
    return failed;
}

class CPresentationDemoApp : public CWinApp {
public:
    CPresentationDemoApp() : CWinApp("trust_presentation_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        m_office = std::make_unique<trusttest::TrustOffice>();
        trusttest::TrustOffice& o = *m_office;
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"},
                                        {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob & Cath Buyer"},
                                        {"CLOSINGBAL", "1800"}, {"OPENINGBAL", "2500"}, {"TRANSTOT", "2"}});
        for (int record : {trust::kTrustBalance, trust::kBroughtForward}) o.SetTotal(record, 1800);
        o.SetTotal(trust::kBankBalance, 2300);
        o.SetTotal(trust::kUnpresentedCheques, 500);
        for (auto [number, name, amount, presented] : {std::tuple{"1234", "Western Water", "500.00", "F"},
                                                       std::tuple{"1235", "City of Perth Rates", "200.00", "T"}})
            o.AddRow(trust::kUchequeTable, {{"NUMBER", number}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240612"},
                                            {"NAME", name}, {"AMOUNT", amount}, {"PRESENTED", presented}});
        for (auto [number, amount] : {std::tuple{"301", "300.00"}, std::tuple{"302", "200.00"}})
            o.AddRow(trust::kUreceiptTable, {{"NUMBER", number}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240613"},
                                             {"NAME", "Bob & Cath Buyer"}, {"AMOUNT", amount}, {"DEPOSITNUM", "7"},
                                             {"PRESENTED", "F"}});
        o.SetTotal(trust::kUnpresentedReceipts, 500);
        o.AddRow(kUsersTable, {{"USERNAME", "TESTER2"}});
        m_doc = o.NewSession();
        trusttest::SetBankCode(*m_doc, "WBC");
        const CString statement = "T:\\scratch\\statement.csv";
        std::ofstream(o.Native(statement), std::ios::binary)
            << "Date,Amount,Details\r\n14/06/2024,-500.00,CHEQUE 001234\r\n14/06/2024,-75.00,EFT PAYMENT\r\n"
               "15/06/2024,500.00,DEPOSIT 7\r\n";
        m_doc->m_logonUserRecord = long(o.Rows(kUsersTable).size());
        m_doc->m_currentRefNum = "2024/0001";
        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!folder.IsEmpty()) {
            m_exit = SaveAll(*m_doc, std::string(folder), statement) ? 1 : 0;
            return FALSE;
        }
        CTrustPresent present(*m_doc);
        present.DoModal();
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

CPresentationDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "trust_presentation_demo: no display. Run it with xvfb-run, or save each\n"
                                             "dialog with  trust_presentation_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
