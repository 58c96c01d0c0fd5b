// The presentation dialogs' demo on a throw-away trust office with a ledger, two cheques (one
// presented), two receipts of one deposit and a bank statement file: "--screenshot FOLDER"
// saves "Present Cheques/Receipts" (by number and from the list), "UnPresent Cheques",
// "Unpresented Lists", "Present from CSV" and "Unpresented Receipts List" as PNG files there
// and exits; otherwise "Present Cheques/Receipts" runs until closed.
#include "core/tests/support/office_fixture.h"
#include "trust/tests/support/trust_demo.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/ui/bank_file_dialogs.h"
#include "trust/ui/presentation_dialogs.h"

#include <fstream>


#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using trustdemo::SavePicture;
using trustdemo::Shoot;

// The bank statement file the demo writes and "Present from CSV" reads.
const CString kStatement = "T:\\scratch\\statement.csv";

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
            failed += SavePicture(list, folder, "present_list.png");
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

class CPresentationDemoApp : public trustdemo::DemoApp {
public:
    CPresentationDemoApp() : DemoApp("trust_presentation_demo") {}

protected:
    void Fill(trusttest::TrustOffice& o) override {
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
    }
    void Prepare(trusttest::TrustOffice& o, CSettlementDoc& doc) override {
        trusttest::SetBankCode(doc, "WBC");
        std::ofstream(o.Native(kStatement), std::ios::binary)
            << "Date,Amount,Details\r\n14/06/2024,-500.00,CHEQUE 001234\r\n14/06/2024,-75.00,EFT PAYMENT\r\n"
               "15/06/2024,500.00,DEPOSIT 7\r\n";
    }
    int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) override { return ::SaveAll(doc, folder, kStatement); }
    void Run(CSettlementDoc& doc) override {
        CTrustPresent present(doc);
        present.DoModal();
    }
};

CPresentationDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return trustdemo::Main(argc, argv); }
