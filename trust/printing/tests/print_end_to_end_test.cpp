// One machine end to end: a waiting cheque, the request dialog, the loopback print command
// server with the real cheque run on a file printer.
#include "trust/printing/print_request.h"
#include "trust/printing/print_server.h"

#include "core/printer_roles.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/print/print_system.h"
#include "settings/enum_printers.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
        doc->SetPrinterName(PrinterTable::kCheque, "Cheques");
        doc->SetPrinterBin(PrinterTable::kCheque, "Manual");
        doc->m_printServer = "127.0.0.1";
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

}  // namespace
