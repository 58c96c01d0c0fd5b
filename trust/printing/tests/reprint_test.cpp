// The reprint dialog through the test driver on a trust office: which printed cheques and
// receipts are made to wait again, the messages, and a record held by another process.
#include "trust/printing/ui/reprint.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <thread>

namespace {

using mfc::testing::Dialog;
using namespace trust;

// Runs the reprint dialog against a temporary trust office and reads the tables back to see whose
// PRINTFLAG went from "T" to "F". A test fills the printed register and the unpresented register
// through Cheque or Receipt, queues the message boxes it expects, then calls Run, and Flags shows
// the outcome. The boxes have to be queued before Run, because the dialog is modal and answers
// them while it is open. One test skips the dialog and calls ResetPrintFlags directly, so that a
// second process can hold a record meanwhile.
class Reprint : public ::testing::Test {
protected:
    Reprint() { InstallWindowRoutes(); }
    ~Reprint() override { RemoveWindowRoutes(); }
    void SetUp() override { doc = office.NewSession(); }

    // A printed cheque (lcheque) and, when `unpresented`, its ucheque row.
    void Cheque(int number, bool unpresented, bool eft = false, bool deleted = false) {
        CString n;
        n.Format("%d", number);
        const char* e = eft ? "T" : "F";
        // Both registers get the same EFTCHQ value, so a cheque added with `unpresented` matches
        // its own ucheque row on number and on payment kind.
        office.AddRow(kLchequeTable, {{"NUMBER", n}, {"PRINTFLAG", "T"}, {"FIRSTFLAG", "T"}, {"EFTCHQ", e}}, deleted);
        if (unpresented) office.AddRow(kUchequeTable, {{"NUMBER", n}, {"EFTCHQ", e}, {"AMOUNT", "10"}});
    }
    void Receipt(int number, bool unpresented, bool deleted = false) {
        CString n;
        n.Format("%d", number);
        office.AddRow(kLreceiptTable, {{"NUMBER", n}, {"PRINTFLAG", "T"}, {"FIRSTFLAG", "T"}}, deleted);
        if (unpresented) office.AddRow(kUreceiptTable, {{"NUMBER", n}, {"AMOUNT", "10"}});
    }
    // NUMBER -> PRINTFLAG of every row of the table.
    std::multimap<std::string, std::string> Flags(int table) {
        // A multimap, because a cheque and an electronic payment may share a number; a plain map
        // would drop one of the two rows.
        std::multimap<std::string, std::string> flags;
        for (auto& row : office.Rows(table)) flags.emplace(row["NUMBER"], row["PRINTFLAG"]);
        return flags;
    }
    int Run(int kind, const char* number) {
        // The handler is registered before DoModal, which does not return until the dialog closes.
        // It also checks that the number label follows the chosen kind, starting from cheques.
        ui.OnDialog<CReprintCheques>([kind, number](Dialog& d, CReprintCheques&) {
            EXPECT_EQ(d.Text(kIdcReprintNumberLabel), CString("Cheque Number"));
            d.Select(kIdcReprintKind, kind);
            EXPECT_EQ(d.Text(kIdcReprintNumberLabel), CString(kind ? "Receipt Number" : "Cheque Number"));
            d.SetText(kIdcReprintNumber, number).Ok();
        });
        CReprintCheques dlg(*doc);
        return int(dlg.DoModal());
    }

    trusttest::TrustOffice office;
    mfc::testing::UiDriver ui;
    // Declared after `office`, so the session is destroyed before the office it came from.
    std::unique_ptr<CSettlementDoc> doc;
};

// From 500 onwards, 499 is too low, 500 has no ucheque row and 501 is electronic, which leaves 502
// and 503: the count of 2 in the second message.
TEST_F(Reprint, OnlyPrintedUnpresentedChequesFromTheNumberWaitAgain) {
    Cheque(499, true);
    Cheque(500, false);       // presented
    Cheque(501, true, true);  // an electronic payment
    Cheque(502, true);
    Cheque(503, true);
    ui.ExpectMessageBox("Are you sure you wish to Reset the Cheques Print flag from 500 onwards?", IDYES);
    ui.ExpectMessageBox("Reset the Print Flag on 2 Cheques", IDOK);
    EXPECT_EQ(Run(kReprintCheques, "500"), IDOK);
    EXPECT_EQ(Flags(kLchequeTable), (std::multimap<std::string, std::string>{
                                        {"499", "T"}, {"500", "T"}, {"501", "T"}, {"502", "F"}, {"503", "F"}}));
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(Reprint, NoNumberOrNoToTheQuestionChangesNothing) {
    Cheque(502, true);
    for (const char* typed : {"0", "abc", ""}) {
        SCOPED_TRACE(typed);
        ui.ExpectMessageBox("No Cheques Print Flags changed", IDOK);
        EXPECT_EQ(Run(kReprintCheques, typed), IDOK);
    }
    ui.ExpectMessageBox("Are you sure you wish to Reset the Cheques Print flag from 1 onwards?", IDNO);
    ui.ExpectMessageBox("No Cheques Print Flags changed", IDOK);
    EXPECT_EQ(Run(kReprintCheques, "1"), IDOK);
    // Three typed values give one message each, and the refused question adds itself and its
    // message: 3 + 2 = 5.
    EXPECT_EQ(ui.MessageBoxes().size(), 5u) << "no question for 0, abc or nothing";
    EXPECT_EQ(Flags(kLchequeTable), (std::multimap<std::string, std::string>{{"502", "T"}}));
}

// The match needs number and EFTCHQ together. For 50 the only ucheque row is electronic, so
// neither row of that number changes; 51 has a live row of its own kind, and the one for 52 is
// deleted. Only 51 is reset.
TEST_F(Reprint, AnElectronicPaymentOfTheSameNumberDoesNotMakeAPresentedChequeWait) {
    Cheque(50, false);            // cheque 50, presented
    Cheque(50, true, true);       // EF 50, unpresented
    // Added before the matching row on purpose: a search that stopped at the first row numbered 51
    // would see only the electronic one and miss the cheque.
    office.AddRow(kUchequeTable, {{"NUMBER", "51"}, {"EFTCHQ", "T"}}, false);
    Cheque(51, false);            // presented, an EFT 51 row first in the register
    office.AddRow(kUchequeTable, {{"NUMBER", "51"}, {"EFTCHQ", "F"}}, false);  // and its own live row
    Cheque(52, false);
    office.AddRow(kUchequeTable, {{"NUMBER", "52"}, {"EFTCHQ", "F"}}, true);   // deleted: not unpresented
    ui.ExpectMessageBox("Are you sure you wish to Reset the Cheques Print flag from 50 onwards?", IDYES);
    ui.ExpectMessageBox("Reset the Print Flag on 1 Cheques", IDOK);
    Run(kReprintCheques, "50");
    EXPECT_EQ(Flags(kLchequeTable), (std::multimap<std::string, std::string>{
                                        {"50", "T"}, {"50", "T"}, {"51", "F"}, {"52", "T"}}));
}

// A deleted receipt still counts when its number is in the unpresented register, so 700 is reset
// along with 702 and the message says 2.
TEST_F(Reprint, ReceiptsIncludeADeletedRowWhoseNumberIsUnpresented) {
    Receipt(700, true, true);  // deleted, still in the register
    Receipt(701, false);       // presented
    Receipt(702, true);
    Receipt(650, true);        // before the number
    ui.ExpectMessageBox("Are you sure you wish to Reset the Receipts Print flag from 700 onwards?", IDYES);
    ui.ExpectMessageBox("Reset the Print Flag on 2 Receipts", IDOK);
    Run(kReprintReceipts, "700");
    EXPECT_EQ(Flags(kLreceiptTable), (std::multimap<std::string, std::string>{
                                         {"650", "T"}, {"700", "F"}, {"701", "T"}, {"702", "F"}}));
}

TEST_F(Reprint, ARecordHeldByAnotherProcessIsPassedOver) {
    Cheque(502, true);
    Cheque(503, true);
    Cheque(504, true);
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    // Starts at a value the test does not accept, so a reset that never ran cannot pass for a
    // count of 2.
    int count = -2;
    // The reset waits for "L", the sign that the other process has its lock. The release byte is
    // written whatever was read, or the holder would block for ever in its own read.
    std::thread runner([&] {
        char byte = 0;
        if (read(locked[0], &byte, 1) == 1 && byte == 'L') count = ResetPrintFlags(*doc, kReprintCheques, 500);
        (void)!write(release[1], "R", 1);
    });
    const std::vector<int> codes = trusttest::RunInProcesses(1, [&](int) {
        std::unique_ptr<CSettlementDoc> holder = office.NewSession();
        DATA4* table = nullptr;
        // Record 2 is cheque 503, because the rows were added in the order 502, 503, 504. That is
        // why 503 alone keeps its "T" below.
        const bool held = OpenTable(*holder, &table, kLchequeTable, 1) == 1 && d4lock(table, 2) == 0;
        (void)!write(locked[1], held ? "L" : "X", 1);
        char byte = 0;
        (void)!read(release[0], &byte, 1);
        if (table) d4close(table);
        return held ? 0 : 1;
    });
    runner.join();
    for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Flags(kLchequeTable),
              (std::multimap<std::string, std::string>{{"502", "F"}, {"503", "T"}, {"504", "F"}}));
}

TEST_F(Reprint, TheTrustLockedClosesTheDialog) {
    // The lock flag is written, flushed and closed before the dialog is made. No dialog handler is
    // registered: the message box is the only interaction, and DoModal returns IDCANCEL.
    DATA4* setup = nullptr;
    ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 0), 1);
    ASSERT_EQ(d4lockAll(setup), 0);
    SetFieldText(setup, "TRUSTLOCK", "T");
    ASSERT_EQ(d4flush(setup), 0);
    d4close(setup);
    ui.ExpectMessageBox(kTrustLockedMessage, IDOK);
    CReprintCheques dlg(*doc);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(Reprint, Screenshot) {
    ui.OnDialog<CReprintCheques>([](Dialog& d, CReprintCheques& dlg) {
        d.SetText(kIdcReprintNumber, "500");
        const std::string shot = win::testing::BuildPath(NORVA_SCREENSHOT_DIR) + "/reprint_cheques.png";
        EXPECT_TRUE(dlg.SaveScreenshot(shot.c_str())) << shot;
        // Leaves by Cancel, so no confirmation is queued and no flag is reset.
        d.Cancel();
    });
    CReprintCheques dlg(*doc);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
