// The receipt dialogs' demo on a throw-away trust office with one ledger: "--screenshot
// FOLDER" saves "Receive Receipts", "Set Account Details" and "Cheque Clearance Days" as PNG
// files there and exits; otherwise "Receive Receipts" runs until closed.
#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/account_details.h"
#include "trust/ui/clearance_days.h"
#include "trust/ui/receive_receipts.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "trust_receipts_demo: cannot save %s\n", path.c_str());
    return 1;
}

// A modeless copy of a dialog, shown, saved and destroyed.
template <class Dialog>
int Shoot(Dialog& dlg, const std::filesystem::path& folder, const char* name) {
    if (!dlg.Create(Dialog::IDD)) {
        std::fprintf(stderr, "trust_receipts_demo: %s could not be made\n", name);
        return 1;
    }
    dlg.ShowWindow(SW_SHOW);
    const int failed = Save(dlg, folder, name);
    dlg.DestroyWindow();
    return failed;
}

int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int failed = 0;
    {
        CTrustReceiveReceipts receipts(doc);
        failed += Shoot(receipts, folder, "receive_receipts.png");
    }
    {
        CTrustSetAccountDetails details(doc);
        if (!details.LoadTrustAccountDetails()) return failed + 1;
        failed += Shoot(details, folder, "account_details.png");
        CChequeClearanceDays editor(details.m_types);
        failed += Shoot(editor, folder, "clearance_days.png");
    }
    return failed;
}

class CReceiptsDemoApp : public CWinApp {
public:
    CReceiptsDemoApp() : CWinApp("trust_receipts_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        m_office = std::make_unique<trusttest::TrustOffice>();
        trusttest::TrustOffice& o = *m_office;
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"},
                                        {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob & Cath Buyer"},
                                        {"CLOSINGBAL", "2500"}, {"OPENINGBAL", "2500"}, {"TRANSTOT", "0"}});
        for (int record : {trust::kTrustBalance, trust::kBroughtForward, trust::kBankBalance}) o.SetTotal(record, 2500);
        o.SetTotal(trust::kNextReceipt, 1204);
        DATA4* t = d4open(o.office.Builder(), o.office.dataDir + "\\" + TableCatalog[trust::kTrustaccTable]);
        if (t) {
            d4top(t);
            f4assign(d4field(t, "BANKNAME"), "Western Bank");
            f4assign(d4field(t, "BANKCODE"), "WBC");
            f4assign(d4field(t, "BANKBRANCH"), "Perth");
            f4assign(d4field(t, "BANKACCOUN"), "Demo Settlements Trust Account");
            f4assign(d4field(t, "BANKNUMBER"), "036-001 123456");
            f4assignDouble(d4field(t, "FLAGS1"), 31);
            d4flush(t);
            d4close(t);
        }
        o.AddRow(kUsersTable, {{"USERNAME", "TESTER2"}});
        m_doc = o.NewSession();
        m_doc->m_logonUserRecord = long(o.Rows(kUsersTable).size());
        m_doc->m_currentRefNum = "2024/0001";
        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!folder.IsEmpty()) {
            m_exit = SaveAll(*m_doc, std::string(folder)) ? 1 : 0;
            return FALSE;
        }
        CTrustReceiveReceipts receipts(*m_doc);
        receipts.DoModal();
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

CReceiptsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "trust_receipts_demo: no display. Run it with xvfb-run, or save each\n"
                                             "dialog with  trust_receipts_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
