// One machine end to end: a waiting cheque, the request dialog, the loopback print command
// server with the real cheque run on a file printer, and on a CUPS scheduler of the test's own.
#include "trust/printing/ui/print_request.h"
#include "trust/printing/ui/print_server.h"

#include "core/printer_roles.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/print/print_system.h"
#include "platform/print/testing/cups_scheduler.h"
#include "settings/enum_printers.h"
#include "trust/tests/support/trust_office.h"
#include "trust/posting_run.h"
#include "trust/printing/ui/print_runs.h"
#include "trust/trust_tables.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

// Places the first field of the cheque and the receipt layout, so that a run has something
// to print.
void PlaceAField(CSettlementDoc& doc) {
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(doc, &t, trust::kTrusprntTable, 0), 1);
    std::set<std::string> placed;
    for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
        const std::string mode = FieldTextTrimmed(t, "MODE").GetString();
        if (!placed.insert(mode).second) continue;
        SetFieldDouble(t, "ROW", 20);
        SetFieldDouble(t, "COL", 10);
        EXPECT_EQ(d4flush(t), 0);
    }
    d4close(t);
}

// The session's user with the right to print cheques and receipts (or the rights given).
void MayPrint(trusttest::TrustOffice& office, const char* trustFlag = "64") {
    office.AddRow(kUsersTable, {{"USERNAME", "TESTER2"}, {"TRUST_FLAG", trustFlag}});
}

// One cheque of file 2024/1 to Smith and one receipt 7 from Jane, both waiting to print.
void AddWaitingChequeAndReceipt(trusttest::TrustOffice& office, const char* chequeNumber, const char* amount) {
    office.AddRow(trust::kLchequeTable, {{"NUMBER", chequeNumber}, {"REFNUM", trust::ReferenceKey("2024/1")},
                                         {"NAME", "Smith"}, {"AMOUNT", amount}, {"PRINTFLAG", "F"}});
    office.AddRow(trust::kUchequeTable, {{"NUMBER", chequeNumber}, {"REFNUM", trust::ReferenceKey("2024/1")},
                                         {"NAME", "Smith"}, {"AMOUNT", amount}, {"EFTCHQ", "F"}});
    office.AddRow(trust::kLreceiptTable, {{"NUMBER", "7"}, {"REFNUM", trust::ReferenceKey("2024/1")},
                                          {"NAME", "Jane"}, {"AMOUNT", "15.00"}, {"PRINTFLAG", "F"}});
    office.AddRow(trust::kUreceiptTable, {{"NUMBER", "7"}, {"REFNUM", trust::ReferenceKey("2024/1")},
                                          {"NAME", "Jane"}, {"AMOUNT", "15.00"}, {"TYPE", "1"}});
}

// Starts the print server on a loopback port of its own and points the session at it.
void StartLoopbackServer(shell::PrintProcessHolder& holder, CSettlementDoc& doc) {
    auto& server = static_cast<trust::CUT_SampleServer&>(holder.Server());
    server.SetLoopbackOnly(true);
    doc.m_printServerPort = 0;
    ASSERT_EQ(holder.StartPrintServer(doc), 0);
    doc.m_printServerPort = server.Port();
}

TEST(PrintEndToEnd, TheDialogPrintsAWaitingChequeThroughTheServer) {
    InstallWindowRoutes();
    mfc::testing::UiDriver ui;  // before the printers: the driver's application has widgets
    print::ensureGuiApplication();
    QTemporaryDir dir;
    print::FilePrinterSystem system(
        dir.path().toStdString(),
        {print::PrinterInfo{"Cheques", "ipp://x/cheques", print::NumberBins({{"manual", "Manual"}}), {}}}, "Cheques");
    print::ScopedPrinterSystem scope(system);
    ApplicationPrinters printers(std::make_unique<CEnumPrinters>());
    ApplicationPrinters* previous = SetApplicationPrinters(&printers);
    {
        trusttest::TrustOffice office;
        std::unique_ptr<CSettlementDoc> doc = office.NewSession();
        MayPrint(office);
        doc->SetPrinterName(PrinterTable::kCheque, "Cheques");
        doc->SetPrinterBin(PrinterTable::kCheque, "Manual");
        doc->m_printServer = "127.0.0.1";
        PlaceAField(*doc);
        office.AddRow(kPropsTable, {{"REFNUM", trust::ReferenceKey("2024/1")}, {"CONVEY", "ACME"}});
        office.AddRow(trust::kLchequeTable, {{"NUMBER", "301"}, {"REFNUM", trust::ReferenceKey("2024/1")},
                                             {"NAME", "Smith"}, {"AMOUNT", "25.00"}, {"PRINTFLAG", "F"}});
        office.AddRow(trust::kUchequeTable, {{"NUMBER", "301"}, {"REFNUM", trust::ReferenceKey("2024/1")},
                                             {"NAME", "Smith"}, {"AMOUNT", "25.00"}, {"EFTCHQ", "F"}});

        shell::PrintProcessHolder holder(std::make_unique<trust::CUT_SampleServer>());
        static_cast<trust::CUT_SampleServer&>(holder.Server()).SetLoopbackOnly(true);
        doc->m_printServerPort = 0;
        ASSERT_EQ(holder.StartPrintServer(*doc), 0);
        doc->m_printServerPort = static_cast<trust::CUT_SampleServer&>(holder.Server()).Port();

        ui.ExpectMessageBox("Cheques Printed", IDOK);
        ui.OnDialog<CTrustPrintChequesReceipts>([](mfc::testing::Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });
        CTrustPrintChequesReceipts dlg(*doc);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        holder.StopThread();
        ASSERT_EQ(system.jobs().size(), 1u);
        EXPECT_EQ(system.jobs()[0].pages, 1);
        auto rows = office.Rows(trust::kLchequeTable);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["PRINTFLAG"], "T");
    }
    SetApplicationPrinters(previous);
    RemoveWindowRoutes();
}

// What the dialog says is what became of the job. With no printer at all, or none set up, it
// names the role and where its printer is set, and offers to mark the waiting items printed
// without printing them (No by default: they stay waiting; Yes: marked, and nothing printed).
// On a printer that writes files it says where the file is.
TEST(PrintEndToEnd, TheAnswerTellsWhatBecameOfTheJob) {
    InstallWindowRoutes();
    mfc::testing::UiDriver ui;
    print::ensureGuiApplication();
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::vector<print::PrinterInfo> installed;
        const char* chequePrinter;
        const char* receiptPrinter;
        bool printed;
        const char* chequeSaid;   // part of the cheque message
        int receiptAnswer;        // to the offer to mark the receipts
    };
    const Case cases[] = {
        {"no printer at all", {}, "Cheques", "Receipts", false,
         "The printer \"Cheques\" set up for the cheques is not installed on the print-server machine: choose an "
         "installed one as \"Cheques\" in Printer Setup there.", IDYES},
        {"none set up", {}, "", "", false,
         "No printer is set up for the cheques: it is set as \"Cheques\" in Printer Setup on the print-server machine.",
         0},
        {"a printer that writes files", {print::PrinterInfo{"PDF", "", {}, {}}}, "PDF", "PDF", true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        print::FilePrinterSystem system(dir.path().toStdString() + "/" + c.name, c.installed, "");
        print::ScopedPrinterSystem scope(system);
        ApplicationPrinters printers(std::make_unique<CEnumPrinters>());
        ApplicationPrinters* previous = SetApplicationPrinters(&printers);
        {
            trusttest::TrustOffice office;
            std::unique_ptr<CSettlementDoc> doc = office.NewSession();
            MayPrint(office);
            doc->SetPrinterName(PrinterTable::kCheque, c.chequePrinter);
            doc->SetPrinterName(PrinterTable::kReceipt, c.receiptPrinter);
            doc->m_printServer = "127.0.0.1";
            PlaceAField(*doc);
            AddWaitingChequeAndReceipt(office, "301", "25.00");

            shell::PrintProcessHolder holder(std::make_unique<trust::CUT_SampleServer>());
            ASSERT_NO_FATAL_FAILURE(StartLoopbackServer(holder, *doc));

            const std::string folder = dir.path().toStdString() + "/" + c.name;
            if (c.printed) {
                ui.ExpectMessageBox(("Cheques printed to the file " + folder + "/1-PDF.pdf on 127.0.0.1").c_str(), IDOK);
                ui.ExpectMessageBox(("Receipts printed to the file " + folder + "/2-PDF.pdf on 127.0.0.1").c_str(), IDOK);
            } else {
                ui.ExpectMessageBox((std::string("The cheques were not printed. ") + c.chequeSaid +
                                     "\n\nMark the 1 waiting cheques as printed without printing them? They can be "
                                     "printed later with Reprint.")
                                        .c_str(),
                                    0);  // the default button: No
                ui.ExpectMessageBoxContaining("Mark the 1 waiting receipts as printed without printing them?",
                                              c.receiptAnswer);
                if (c.receiptAnswer == IDYES)
                    ui.ExpectMessageBox(
                        "Nothing was printed: 1 receipts were marked as printed. They can be printed with Reprint.",
                        IDOK);
            }
            ui.OnDialog<CTrustPrintChequesReceipts>([](mfc::testing::Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });
            CTrustPrintChequesReceipts dlg(*doc);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            holder.StopThread();
            const std::string flag = c.printed ? "T" : "F";
            EXPECT_EQ(office.Rows(trust::kLchequeTable)[0]["PRINTFLAG"], flag);
            EXPECT_EQ(office.Rows(trust::kLreceiptTable)[0]["PRINTFLAG"], c.receiptAnswer == IDYES ? "T" : flag);
            for (const auto& box : ui.MessageBoxes())
                if (box.text.Find("Mark the") >= 0) {
                    EXPECT_EQ(box.buttonSet(), UINT(MB_YESNO));
                    EXPECT_EQ(box.type & MB_DEFMASK, UINT(MB_DEFBUTTON2));
                }
            EXPECT_EQ(system.jobs().size(), c.printed ? 2u : 0u);
            for (const auto& job : system.jobs()) EXPECT_TRUE(QFile::exists(QString::fromStdString(job.file)));
        }
        SetApplicationPrinters(previous);
    }
    RemoveWindowRoutes();
}

// The office's own workstation on a CUPS scheduler of the test's own: its proven request
// reaches the print server, whose runs print to a real queue. A queue that prints ends with
// one completed job per run and everything marked; a stopped queue that does not print
// within the run's wait tells the workstation that the job was cancelled, marks nothing, and
// prints nothing when it comes back.
TEST(PrintEndToEnd, TheWorkstationPrintsThroughTheServerOnACupsScheduler) {
    print::testing::CupsScheduler cups;
    NORVA_REQUIRE_CUPS(cups);
    InstallWindowRoutes();
    mfc::testing::UiDriver ui;
    print::ensureGuiApplication();
    struct Case {
        const char* queue;
        int waitLimit;  // the run's wait for the job
        bool printed;
    } cases[] = {{"Relay", 60000, true}, {"Paused", 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        const int relayed = print::testing::CompletedJobs("FileQueue");
        // The scheduler's printers and the run's wait while the case lasts.
        struct OnCups {
            print::CupsPrinterSystem system;
            print::ScopedPrinterSystem scope{system};
            ApplicationPrinters printers{std::make_unique<CEnumPrinters>()};
            ApplicationPrinters* before = SetApplicationPrinters(&printers);
            const int savedLimit = print::jobWaitLimit();
            ~OnCups() {
                print::setJobWaitLimit(savedLimit);
                SetApplicationPrinters(before);
            }
        } on;
        print::setJobWaitLimit(c.waitLimit);
        {
            trusttest::TrustOffice office;
            std::unique_ptr<CSettlementDoc> doc = office.NewSession();
            MayPrint(office);
            doc->SetPrinterName(PrinterTable::kCheque, c.queue);
            doc->SetPrinterName(PrinterTable::kReceipt, c.queue);
            doc->m_printServer = "127.0.0.1";
            PlaceAField(*doc);
            AddWaitingChequeAndReceipt(office, "4", "222.22");

            shell::PrintProcessHolder holder(std::make_unique<trust::CUT_SampleServer>());
            ASSERT_NO_FATAL_FAILURE(StartLoopbackServer(holder, *doc));

            if (c.printed) {
                ui.ExpectMessageBox("Cheques Printed", IDOK);
                ui.ExpectMessageBox("Receipts Printed", IDOK);
            } else {
                ui.ExpectMessageBoxContaining("An error occured printing the cheques.\nPlease check the cheque printer.",
                                              IDOK);
                ui.ExpectMessageBoxContaining(
                    "An error occured printing the receipts.\nPlease check the receipt printer.", IDOK);
            }
            ui.OnDialog<CTrustPrintChequesReceipts>([](mfc::testing::Dialog& d, CTrustPrintChequesReceipts&) { d.Ok(); });
            CTrustPrintChequesReceipts dlg(*doc);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            holder.StopThread();
            ASSERT_EQ(ui.MessageBoxes().size(), 2u);
            if (!c.printed)
                for (const auto& box : ui.MessageBoxes())
                    EXPECT_GE(box.text.Find("the job was cancelled in its queue and will not print later."), 0)
                        << box.text;
            const std::string today(trust::TodayDbf());
            for (int table : {trust::kLchequeTable, trust::kLreceiptTable}) {
                const auto rows = office.Rows(table);
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0].at("PRINTFLAG") + rows[0].at("TRANSDATE"), c.printed ? "T" + today : "F");
            }
            if (c.printed) {
                EXPECT_EQ(print::testing::CompletedJobs(c.queue), 2);  // one job each run
            } else {
                EXPECT_EQ(print::testing::ActiveJobs(c.queue), 0);
                ASSERT_TRUE(print::testing::ResumeQueue(c.queue));  // the printer comes back
                std::this_thread::sleep_for(std::chrono::milliseconds(2000));
                EXPECT_EQ(print::testing::CompletedJobs(c.queue), 0);
                EXPECT_EQ(print::testing::CompletedJobs("FileQueue"), relayed);
            }
            EXPECT_EQ(print::testing::ActiveJobs(c.queue), 0);
            ui.ClearRecords();
        }
    }
    RemoveWindowRoutes();
}

// The server asks the data folder itself whether the user who asks may print: the right in
// the users record, and the trust lock unless the user may pass it.
TEST(PrintEndToEnd, TheServerChecksTheRequestersRightAndTheTrustLock) {
    struct Case {
        const char* user;
        const char* trustFlag;  // nullptr: no record
        bool locked;
        const char* refusal;
    } cases[] = {
        {"TESTER2", "64", false, ""},
        {"tester2", "64", false, ""},
        {"TESTER2", "0", false, trust::kNoPrintRightMessage},
        {"TESTER2", "32", false, trust::kNoPrintRightMessage},
        {"NOBODY", nullptr, false, trust::kNoPrintRightMessage},
        {"TESTER2", "64", true, trust::kTrustLockedMessage},
        {"TESTER2", "4160", true, ""},  // 0x1000: may work while the trust is locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + (c.trustFlag ? c.trustFlag : "-") + (c.locked ? " locked" : ""));
        trusttest::TrustOffice office;
        std::unique_ptr<CSettlementDoc> doc = office.NewSession();
        if (c.trustFlag) MayPrint(office, c.trustFlag);
        DATA4* setup = nullptr;
        ASSERT_EQ(OpenTable(*doc, &setup, kSetupTable, 0), 1);
        if (d4recCount(setup) == 0) {
            d4appendStart(setup, 0);
            d4append(setup);
        }
        d4top(setup);
        SetFieldTrue(setup, "TRUSTLOCK", c.locked);
        EXPECT_EQ(d4flush(setup), 0);
        d4close(setup);
        EXPECT_EQ(trust::PrintRequesterRefusal(*doc, c.user), CString(c.refusal));
    }
}

}  // namespace
