// The ledger dialogs' demo on a throw-away trust office: a file ledger with an unpresented
// cheque, an uncleared receipt and an interest-bearing account, a system ledger ready to be
// cleared and converted transactions of the earlier system. "--screenshot FOLDER" saves the
// ledger editor, the clear dialog, the cheque and receipt inquiry, the filled ledger view and
// the converted transactions list, and the end of day and end of month dialogs with a
// summary, as PNG files there and exits; otherwise the ledger view runs until closed.
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/xbase/xbase.h"
#include "trust/tests/support/trust_demo.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/ledger_dialogs.h"
#include "trust/ui/ledger_resources.h"
#include "trust/ui/ledger_view_dialog.h"
#include "trust/ui/period_end_dialogs.h"


#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using trustdemo::SavePicture;
using trustdemo::Shoot;

// While the pictures are taken the period ends' report question is answered No, so that
// nothing waits for a hand.
class DeclineQuestions : public mfc::ui::UiHooks {
public:
    bool runModal(CWnd*, DWORD) override { return false; }
    // The request is not looked at, so every box is answered IDNO, whatever buttons it offers.
    int messageBox(const mfc::ui::MessageBoxRequest&) override { return IDNO; }
    bool chooseFile(mfc::ui::FileDialogRequest&) override { return false; }
};

// Dialogs that can be pictured as they open go to Shoot. The others are driven by hand: Create
// makes them modeless, they are shown and filled, SavePicture takes the picture and DestroyWindow
// ends them before their object leaves its block. A Create that fails counts as one failed
// picture, and the next dialog still gets its turn.
int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int failed = 0;
    {
        CTrustEditLedger add(doc);
        add.m_addMode = true;
        failed += Shoot(add, folder, "edit_ledger_add.png");
    }
    {
        // The clear dialog gets its ledger through the document, so the current reference is moved
        // to the system ledger, which Fill leaves with a balance of 0. It is set to the file
        // ledger again below, for the dialogs that share this document.
        doc.m_currentRefNum = "2024/0100";
        CTrustClearLedger clear(doc);
        failed += Shoot(clear, folder, "clear_ledger.png");
        doc.m_currentRefNum = "2024/0001";
    }
    {
        CTrustChequeReceiptDetails inquiry(doc);
        if (inquiry.Create(CTrustChequeReceiptDetails::IDD)) {
            inquiry.ShowWindow(SW_SHOW);
            // Type and number have to stand in the controls before kDisplay is sent; 1001 is the
            // receipt that Fill adds to kUreceiptTable.
            inquiry.m_type.SetCurSel(2);
            inquiry.SetDlgItemText(trust::ui::inquiry::kNumber, "1001");
            // SendMessage returns only after the handler has run, so the result is on the dialog
            // when the picture is taken. A posted message would still be waiting.
            inquiry.SendMessage(WM_COMMAND, trust::ui::inquiry::kDisplay);
            failed += SavePicture(inquiry, folder, "cheque_receipt_details.png");
            inquiry.DestroyWindow();
        } else {
            ++failed;
        }
    }
    {
        CViewCurrentLedger view(doc);
        if (view.Create(CViewCurrentLedger::IDD)) {
            view.ShowWindow(SW_SHOW);
            // No message loop runs here to deliver the timer, so Fill is called directly; the
            // timer is stopped so that it cannot fill the view again later.
            view.KillTimer(trust::ui::view::kTimerFill);
            view.Fill();
            failed += SavePicture(view, folder, "view_ledger.png");
            view.DestroyWindow();
        } else {
            ++failed;
        }
    }
    {
        CQuillonTrustList list(doc);
        if (list.Create(CQuillonTrustList::IDD)) {
            list.ShowWindow(SW_SHOW);
            // Typed in lower case, while the converted rows of Fill hold Q/1234.
            list.SetDlgItemText(trust::ui::quillon::kSearchText, "q/1234");
            list.SendMessage(WM_COMMAND, trust::ui::quillon::kFind);
            failed += SavePicture(list, folder, "quillon_trust_list.png");
            list.DestroyWindow();
        } else {
            ++failed;
        }
    }
    // The period ends with a summary as their report sets leave it (nothing is reset here).
    DeclineQuestions decline;
    // The hooks are shared by the whole program, so the earlier ones are kept and put back at the
    // end.
    mfc::ui::UiHooks* previous = mfc::ui::hooks();
    mfc::ui::setHooks(&decline);
    {
        CTrustEndOfDay day(doc);
        if (day.Create(CTrustEndOfDay::IDD)) {
            // Timer 1 is stopped before the window is shown, so that nothing hangs on it while the
            // picture is taken; the summary below is only text put into the control.
            day.KillTimer(1);
            day.ShowWindow(SW_SHOW);
            day.SetDlgItemText(trust::ui::kPeriodSummary,
                               "Daily Cheque Log - Printed\nDaily Receipt Log - Printed\nDaily Journal Log - Nothing to "
                               "Print\nDaily Deposit Slip - Printed\nBank Statement - Printed\n");
            failed += SavePicture(day, folder, "end_of_day.png");
            day.DestroyWindow();
        } else {
            ++failed;
        }
    }
    {
        CTrustEndOfMonth month(doc);
        if (month.Create(CTrustEndOfMonth::IDD)) {
            month.KillTimer(1);
            month.ShowWindow(SW_SHOW);
            // In a static text Windows draws a doubled ampersand as a single one; a lone one would
            // underline the next character.
            month.SetDlgItemText(trust::ui::kPeriodSummary,
                                 "\nPlease ensure you have these reports\n\nSummary Trial Balance Report\nUnpresented "
                                 "Cheque && Receipt List\nBank Reconcilation Report\n");
            failed += SavePicture(month, folder, "end_of_month.png");
            month.DestroyWindow();
        } else {
            ++failed;
        }
    }
    // Must happen before decline goes out of scope, or the shared pointer would be left on a dead
    // object. An early return added above would have to do the same.
    mfc::ui::setHooks(previous);
    return failed;
}

// Adds one transaction row. Money out of the ledger is a negative amount, and the balance is
// stored as given, not worked out, so the caller must pass the right running balance.
void Move(trusttest::TrustOffice& o, const char* reference, int transNum, const char* number, const char* name,
          const char* details, double amount, double balance) {
    CString n, a, b;
    n.Format("%d", transNum);
    // Rows take text, so the amounts are written with two decimals: -312.4 becomes "-312.40".
    a.Format("%.2f", amount);
    b.Format("%.2f", balance);
    o.AddRow(trust::kTransactTable, {{"REFNUM", reference}, {"TRANSNUM", n}, {"NUMBER", number}, {"NAME", name},
                                     {"DETAILS", details}, {"AMOUNT", a}, {"BALANCE", b}, {"TRANSDATE", "20240612"},
                                     {"TRANSNAME", "MARY"}});
}

class CLedgersDemoApp : public trustdemo::DemoApp {
public:
    CLedgersDemoApp() : DemoApp("trust_ledgers_demo") {}

protected:
    void Fill(trusttest::TrustOffice& o) override {
        // CLOSINGBAL and TRANSTOT must match the moves below: four of them, the last with the
        // balance 4187.60.
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"},
                                        {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob & Cath Buyer"},
                                        {"CLOSINGBAL", "4187.60"}, {"OPENINGBAL", "0"}, {"TRANSTOT", "4"},
                                        {"OPENDATE", "20240603"}, {"LASTDATE", "20240613"}});
        // The system ledger has two moves, 1500 in and 1500 out, which gives TRANSTOT 2 and the
        // closing balance 0.
        o.AddRow(trust::kLedgersTable, {{"REFNUM", "2024/0100"}, {"PROPADD", "Settlement Fees"}, {"VENDOR", "Office"},
                                        {"PURCHASER", "Office"}, {"SYSTEMFLAG", "T"}, {"CLOSINGBAL", "0"},
                                        {"OPENINGBAL", "0"}, {"TRANSTOT", "2"}, {"LASTDATE", "20240613"}});
        o.AddRow(kPropsTable, {{"REFNUM", "2024/0001"}, {"CONVEY", "MARY"}, {"BUSSNAME", "Smith Street Cafe"}});
        // The running balance goes 5000, then 5000 - 312.40 = 4687.60, then + 1000 = 5687.60, then
        // - 1500 = 4187.60.
        Move(o, "2024/0001", 1, "RE 001000", "Bob & Cath Buyer", "Deposit", 5000, 5000);
        Move(o, "2024/0001", 2, "CH 000048", "Western Water", "Water rates", -312.40, 4687.60);
        Move(o, "2024/0001", 3, "RE 001001", "Bob & Cath Buyer", "Balance of purchase", 1000, 5687.60);
        // Journal 7 has two sides: 1500 leaves this ledger here and enters 2024/0100 in the next
        // line, each side naming the other ledger.
        Move(o, "2024/0001", 4, "JO 000007", "2024/0100", "Settlement fee", -1500, 4187.60);
        Move(o, "2024/0100", 1, "JO 000007", "2024/0001", "Settlement fee", 1500, 1500);
        Move(o, "2024/0100", 2, "JO 000008", "Office", "Fees to office", -1500, 0);
        // The same cheque as the move "CH 000048", but here the number has no prefix or zeros and
        // the amount is positive.
        o.AddRow(trust::kUchequeTable, {{"NUMBER", "48"}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240612"},
                                        {"NAME", "Western Water"}, {"AMOUNT", "312.40"}, {"EFTCHQ", "F"},
                                        {"PRESENTED", "F"}});
        // Belongs to the move "RE 001001" of 1000.
        o.AddRow(trust::kUreceiptTable, {{"NUMBER", "1001"}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240613"},
                                         {"NAME", "Bob & Cath Buyer"}, {"AMOUNT", "1000"}, {"TYPE", "1"},
                                         {"PRESENTED", "T"}, {"PRESNTDATE", "20240614"}, {"DRAWER", "Cath Buyer"},
                                         {"CONVEY", "MARY"}});
        o.AddRow(trust::kNewIntBearTable, {{"REFNUM", "2024/0001"}, {"BANKACCOUN", "10-2345"}, {"AMOUNT", "2000"},
                                           {"TRANSDATE", "20240605"}});
        // The three amounts cancel out: 5000 - 312.40 - 4687.60 = 0.
        trusttest::MakeQuillonTable(o, {{"Q/1234", "20180305", 5000, "R 4471", "Ann Seller", "Deposit"},
                                        {"Q/1234", "20180402", -312.40, "C 1180", "Western Water", "Water rates"},
                                        {"Q/1234", "20180420", -4687.60, "C 1192", "Ann Seller", "Balance of deposit"}});
    }
    // Without the leading :: this member would call itself.
    int SaveAll(CSettlementDoc& doc, const std::filesystem::path& folder) override { return ::SaveAll(doc, folder); }
    void Run(CSettlementDoc& doc) override {
        CViewCurrentLedger view(doc);
        view.DoModal();
    }
};

CLedgersDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return trustdemo::Main(argc, argv); }
