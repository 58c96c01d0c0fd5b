// The payment dialogs' demo on a throw-away trust office with two ledgers and two unpresented
// EFT payments: "--screenshot FOLDER" saves "Send Cheques" in cheque and in EFT mode, the EFT
// payment pick list, "Journal Entries", "Adjust Cheques/Receipts", "Cancel Cheques/Receipts",
// "Confirm Cancel", "Auto Journal Balance Sheet" and its pick list as PNG files there and exits; otherwise "Send
// Cheques" runs until closed.
#include "trust/tests/support/trust_demo.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/adjust_cancel.h"
#include "trust/ui/auto_journal.h"
#include "trust/ui/eft_pick_list.h"
#include "trust/ui/journal_entries.h"
#include "trust/ui/send_cheques.h"


#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using trustdemo::SavePicture;
using trustdemo::Shoot;

// Fills a sample trust office, then either takes a picture of each payment dialog or runs the send
// dialog. The app class supplies the data in Fill and passes its SaveAll on to this function,
// where each dialog lives in its own block, gets its preset members and goes to Shoot. The results
// of Shoot are added up, so a failed picture does not stop the later ones. The presets rely on the
// rows of Fill, so the two must be changed together.
int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int failed = 0;
    {
        CTrustSendCheque cheques(doc);
        failed += Shoot(cheques, folder, "send_cheques.png");
    }
    {
        CTrustSendCheque eft(doc);
        // Set before Shoot, so that the dialog is already in EFT mode when it is shown.
        eft.m_eftMode = 1;
        failed += Shoot(eft, folder, "send_cheques_eft.png");
    }
    {
        CElectFundTrans list(doc);
        failed += Shoot(list, folder, "eft_pick_list.png");
    }
    {
        CTrustJournalEntry journal(doc);
        failed += Shoot(journal, folder, "journal_entries.png");
    }
    {
        CTrustAdjustCheque adjust(doc);
        failed += Shoot(adjust, folder, "adjust_cheques.png");
    }
    {
        CTrustCancelCheque cancel(doc);
        failed += Shoot(cancel, folder, "cancel_cheques.png");
    }
    {
        CCancelChequesConfirm confirm;
        // This dialog takes no document, so its texts are put in by hand; the count of 2 goes with
        // the two numbers 501 and 502 below.
        confirm.m_line2 = "2 Cheque(s) about to be Cancelled. Continue?";
        confirm.m_line3 = "501,502";
        failed += Shoot(confirm, folder, "cancel_confirm.png");
    }
    {
        CAutoJournal journals(doc);
        failed += Shoot(journals, folder, "auto_journal.png");
    }
    {
        CAutoJournalList lines(doc);
        // The ledger for which Fill adds the kBalanceTable row.
        lines.m_reference = "2024/0001";
        lines.m_mask = 1;
        failed += Shoot(lines, folder, "auto_journal_list.png");
    }
    return failed;
}

class CChequesDemoApp : public trustdemo::DemoApp {
public:
    CChequesDemoApp() : DemoApp("trust_cheques_demo") {}

protected:
    void Fill(trusttest::TrustOffice& o) override {
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"},
                                        {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob & Cath Buyer"},
                                        {"CLOSINGBAL", "2500"}, {"OPENINGBAL", "2500"}, {"TRANSTOT", "0"}});
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0002"}, {"PROPADD", "1 Hay Street, PERTH"},
                                        {"VENDOR", "Dan Vendor"}, {"PURCHASER", "Eve Purchaser"},
                                        {"CLOSINGBAL", "0"}, {"OPENINGBAL", "0"}, {"TRANSTOT", "0"}});
        // The totals agree with the ledgers above: closing balances of 2500 and 0 make 2500.
        for (int record : {trust::kTrustBalance, trust::kBroughtForward, trust::kBankBalance}) o.SetTotal(record, 2500);
        o.SetTotal(trust::kNextCheque, 500);
        o.SetTotal(trust::kNextManualCheque, 80);
        // Follows the EFT payments 48 and 49 added below, so the next number is not one already
        // used.
        o.SetTotal(trust::kNextEft, 50);
        o.SetTotal(trust::kNextJournal, 7);
        // Both tuples must have the same type for the list to compile, which is why the amounts
        // are text like the rest. EFTCHQ "T" and PRESENTED "F" make the rows unpresented EFT
        // payments.
        for (auto [number, name, amount] : {std::tuple{"48", "Western Water", "312.40"},
                                            std::tuple{"49", "City of Perth Rates", "1204.15"}})
            o.AddRow(trust::kUchequeTable, {{"NUMBER", number}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240612"},
                                            {"NAME", name}, {"ADD1", "Settlement adjustment"}, {"AMOUNT", amount},
                                            {"EFTCHQ", "T"}, {"PRESENTED", "F"}});
        o.AddRow(kCondsTable, {{"REFNUM", "2024/0001"}, {"DATEASET", "20240610"}});
        o.AddRow(kPropsTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"}});
        // The line of 850 stands on the first ledger, whose 2500 covers it, and names the second
        // ledger in CHEQREF1.
        o.AddRow(kBalanceTable, {{"REFNUM", "2024/0001"}, {"BALAUTO", "T"}, {"CHEQTA1", "T"}, {"CHEQ1", "850"},
                                 {"CHEQREF1", "2024/0002"}, {"CHEQTO1", "Settlement fees"}, {"CHEQFOR1", "Fees"}});
    }
    // The leading :: is needed: a plain SaveAll would find this member first and call itself
    // without end.
    int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) override { return ::SaveAll(doc, folder); }
    void Run(CSettlementDoc& doc) override {
        CTrustSendCheque cheques(doc);
        cheques.DoModal();
    }
};

// Constructed before main runs; main itself does not name it.
CChequesDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return trustdemo::Main(argc, argv); }
