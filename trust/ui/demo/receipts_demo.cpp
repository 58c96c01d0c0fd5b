// The receipt dialogs' demo on a throw-away trust office with one ledger: "--screenshot
// FOLDER" saves "Receive Receipts", "Set Account Details" and "Cheque Clearance Days" as PNG
// files there and exits; otherwise "Receive Receipts" runs until closed.
#include "trust/tests/support/trust_demo.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/account_details.h"
#include "trust/ui/clearance_days.h"
#include "trust/ui/receive_receipts.h"


#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using trustdemo::SavePicture;
using trustdemo::Shoot;

// Sets up an office with one ledger and the bank details of its trust account, then takes pictures
// of the receipt dialogs or runs the receive dialog. Fill writes the data first; SaveAll then
// opens the dialogs on the document and adds up the failures. The clearance editor has no data of
// its own: it works on the list held by the account details dialog, so that dialog must be loaded
// before it and outlive it.
int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int failed = 0;
    {
        CTrustReceiveReceipts receipts(doc);
        failed += Shoot(receipts, folder, "receive_receipts.png");
    }
    {
        CTrustSetAccountDetails details(doc);
        // Loading comes first because both pictures below need it; if it fails, both are skipped
        // and one failure is added.
        if (!details.LoadTrustAccountDetails()) return failed + 1;
        failed += Shoot(details, folder, "account_details.png");
        CChequeClearanceDays editor(details.m_types);
        failed += Shoot(editor, folder, "clearance_days.png");
    }
    return failed;
}

class CReceiptsDemoApp : public trustdemo::DemoApp {
public:
    CReceiptsDemoApp() : DemoApp("trust_receipts_demo") {}

protected:
    void Fill(trusttest::TrustOffice& o) override {
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"},
                                        {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob & Cath Buyer"},
                                        {"CLOSINGBAL", "2500"}, {"OPENINGBAL", "2500"}, {"TRANSTOT", "0"}});
        // All three totals equal the closing balance of the only ledger, 2500.
        for (int record : {trust::kTrustBalance, trust::kBroughtForward, trust::kBankBalance}) o.SetTotal(record, 2500);
        o.SetTotal(trust::kNextReceipt, 1204);
        DATA4* t = d4open(o.office.Builder(), o.office.dataDir + "\\" + TableCatalog[trust::kTrustaccTable]);
        // If the table cannot be opened, the demo goes on without these bank details.
        if (t) {
            // The assignments change the current record, so the table has to stand on its first
            // one before them.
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
    }
    // The leading :: reaches the free function; without it the member would call itself.
    int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) override { return ::SaveAll(doc, folder); }
    void Run(CSettlementDoc& doc) override {
        CTrustReceiveReceipts receipts(doc);
        receipts.DoModal();
    }
};

CReceiptsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return trustdemo::Main(argc, argv); }
