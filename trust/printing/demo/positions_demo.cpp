// The printer positions and reprint dialogs on a throw-away trust office: "--screenshot
// FOLDER" saves "Cheque / Receipt Printer Positions" with each of its three lists and
// "Reprint Cheques/Receipts" as PNG files there and exits; otherwise the positions dialog
// runs until closed.
#include "core/table_access.h"
#include "core/window_routes.h"
#include "platform/xbase/xbase.h"
#include "trust/printing/printer_positions.h"
#include "trust/printing/reprint.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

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
    std::fprintf(stderr, "trust_printing_demo: cannot save %s\n", path.c_str());
    return 1;
}

int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int failed = 0;
    {
        CTrustSetupPrinter positions(doc);
        if (!positions.Create(CTrustSetupPrinter::IDD)) return 1;
        positions.ShowWindow(SW_SHOW);
        const char* names[] = {"printer_positions_cheque.png", "printer_positions_receipt.png",
                               "printer_positions_cheque2.png"};
        for (int list : {trust::kChequeList, trust::kReceiptList, trust::kCheque2List}) {
            positions.StorePrintPositionGrid();
            positions.m_layout = list;
            positions.UpdateData(FALSE);
            positions.ShowPrintPositionGrid();
            failed += Save(positions, folder, names[list]);
        }
        positions.DestroyWindow();
    }
    {
        CReprintCheques reprint(doc);
        if (!reprint.Create(CReprintCheques::IDD)) return failed + 1;
        reprint.ShowWindow(SW_SHOW);
        reprint.SetDlgItemText(trust::kIdcReprintNumber, "500");
        failed += Save(reprint, folder, "reprint_cheques.png");
        reprint.DestroyWindow();
    }
    return failed;
}

// Gives the new office's rows positions down the form, as an office would have set them.
void PlaceEveryField(CSettlementDoc& doc) {
    DATA4* t = nullptr;
    if (OpenTable(doc, &t, trust::kTrusprntTable, 0) != 1) return;
    int n = 0;
    for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1), ++n) {
        trust::SetNumber(t, "ROW", 10 + (n % 30) * 6);
        trust::SetNumber(t, "COL", 15 + (n % 3) * 40);
        trust::SetNumber(t, "LEN", n % 5 == 0 ? 90 : -1);
        d4flush(t);
    }
    d4close(t);
}

class CPrintingDemoApp : public CWinApp {
public:
    CPrintingDemoApp() : CWinApp("trust_printing_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        m_office = std::make_unique<trusttest::TrustOffice>();
        m_doc = m_office->NewSession();
        PlaceEveryField(*m_doc);
        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!folder.IsEmpty()) {
            m_exit = SaveAll(*m_doc, std::string(folder)) ? 1 : 0;
            return FALSE;
        }
        CTrustSetupPrinter positions(*m_doc);
        positions.DoModal();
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

CPrintingDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "trust_printing_demo: no display. Run it with xvfb-run, or save each\n"
                                             "dialog with  trust_printing_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
