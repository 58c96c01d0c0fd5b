// The printer positions and reprint dialogs on a throw-away trust office: "--screenshot
// FOLDER" saves "Cheque / Receipt Printer Positions" with each of its three lists and
// "Reprint Cheques/Receipts" as PNG files there and exits; otherwise the positions dialog
// runs until closed.
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/printing/ui/printer_positions.h"
#include "trust/printing/ui/reprint.h"
#include "trust/tests/support/trust_demo.h"
#include "trust/trust_tables.h"

#include <filesystem>

namespace {

using trustdemo::SavePicture;

int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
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
            failed += SavePicture(positions, folder, names[list]);
        }
        positions.DestroyWindow();
    }
    {
        CReprintCheques reprint(doc);
        if (!reprint.Create(CReprintCheques::IDD)) return failed + 1;
        reprint.ShowWindow(SW_SHOW);
        reprint.SetDlgItemText(trust::kIdcReprintNumber, "500");
        failed += SavePicture(reprint, folder, "reprint_cheques.png");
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
        SetFieldDouble(t, "ROW", 10 + (n % 30) * 6);
        SetFieldDouble(t, "COL", 15 + (n % 3) * 40);
        SetFieldDouble(t, "LEN", n % 5 == 0 ? 90 : -1);
        d4flush(t);
    }
    d4close(t);
}

class CPrintingDemoApp : public trustdemo::DemoApp {
public:
    CPrintingDemoApp() : DemoApp("trust_printing_demo") {}

protected:
    void Fill(trusttest::TrustOffice&) override {}
    void Prepare(trusttest::TrustOffice&, CSettlementDoc& doc) override { PlaceEveryField(doc); }
    int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) override { return ::SaveAll(doc, folder); }
    void Run(CSettlementDoc& doc) override {
        CTrustSetupPrinter positions(doc);
        positions.DoModal();
    }
};

CPrintingDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return trustdemo::Main(argc, argv); }
