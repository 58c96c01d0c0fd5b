// What a committed EFT payment prints: the authority sheet's title, columns and rows, the
// PDF as pdftotext reads it, and the viewer started on it protected.
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/table_catalog.h"
#include "core/printer_roles.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/print/print_system.h"
#include "trust/cheque_posting.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/cheques.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace trust;

// One EFT payment goes through PostCheque, and the number and conveyancer that come back are put
// on an EftAuthority sheet. FillEftAuthority lays that sheet out in a grid model, where title,
// header and columns can be read directly. EftAuthorityReport then runs twice on the same sheet,
// first with no printer and then with one, and the recorders for message boxes, services and print
// jobs show which path it took.
TEST(EftAuthority, ACommittedPaymentPrintsItsSheetAndShowsIt) {
    mfc::testing::UiDriver ui;  // the application the report object needs
    trusttest::TrustOffice trust;
    trust.AddLedger("2024/0001", 1000);
    // Seeded to agree with the typed "EF 000050"; posting moves the counter on to 51.
    trust.SetTotal(kNextEft, 50);
    auto doc = trust.NewSession();
    coretest::MessageBoxRecorder boxes;
    ChequeEntry e;
    e.reference = "2024/0001";
    e.numberText = "EF 000050";
    e.date = "14/06/2024";
    e.drawer = "TESTER";
    e.payee = "Ann Seller";
    e.details = "Deposit refund";
    e.amount = 100;
    e.kind = PaymentKind::Eft;
    const ChequePosted posted = PostCheque(*doc, e, {});
    ASSERT_EQ(posted.outcome, ChequeOutcome::Posted);
    EXPECT_EQ(trust.Total(kNextEft), 51);

    // Built only after the posting has been asserted, because the number and the conveyancer are
    // taken from its result.
    EftAuthority sheet{e.reference, e.payee, e.details, e.date, e.amount, posted.numberText, "TESTER",
                       posted.conveyancer, "12 Smith Street, PERTH", "Ann Seller", "Bob Buyer", "14/06/2024 09:30:00"};
    gridtest::ModelReport model;
    FillEftAuthority(model, "Firm", sheet);
    EXPECT_EQ(model.Title, "Firm - Electronic Fund Transfer - 14/06/2024 09:30:00");
    EXPECT_EQ(model.HeaderText, "Property\t: 12 Smith Street, PERTH\nVendor\t: Ann Seller\nBuyer\t: Bob Buyer\n");
    ASSERT_EQ(model.ReportColumns()->GetCount(), 7);
    const int widths[] = {70, 225, 200, 70, 70, 70, 70};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(model.ReportColumns()->GetAt(i)->GetWidth(), widths[i]);
    EXPECT_EQ(model.ReportRecords()->GetCount(), 6);

    // No printer at all: the sheet says it was not printed and is shown as its PDF.
    QTemporaryDir dir;
    print::FilePrinterSystem none(dir.path().toStdString(), {}, "");
    // Held by pointer so that this printer system can be taken out halfway through the test and
    // another put in.
    auto scope = std::make_unique<print::ScopedPrinterSystem>(none);
    gridtest::ServiceRecorder services;
    const CString path = EftAuthorityReport(*doc, sheet);
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{print::NotPrintedMessage(path.str()).c_str()});
    // Asserted, not just expected, because back() on an empty vector is undefined.
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back().service, "viewer in the background");
    EXPECT_EQ(services.calls.back().path, path.str());
    EXPECT_TRUE(services.calls.back().protectedDocument);
    const std::string text = pdftest::pdfText(trust.Native(path));
    EXPECT_NE(text.find("EFT EF 000050 Authorised by:"), std::string::npos) << text;
    EXPECT_NE(text.find("Deposit refund"), std::string::npos) << text;
    EXPECT_NE(text.find("100.00"), std::string::npos) << text;

    // On the report printer it prints, and says nothing.
    print::FilePrinterSystem recording(dir.path().toStdString(), {print::PrinterInfo{"Reports", "ipp://x/reports", {}, {}}},
                                       "Reports");
    // The old scope has to end first: assigning straight away would construct the new one while
    // the old was still installed, and the old one's destructor would run last.
    scope.reset();
    scope = std::make_unique<print::ScopedPrinterSystem>(recording);
    doc->SetPrinterName(PrinterTable::kReport, "Reports");
    // Drops the not-printed message of the first run, so the empty check below speaks for the
    // second run alone.
    boxes.Clear();
    EXPECT_FALSE(EftAuthorityReport(*doc, sheet).IsEmpty());
    EXPECT_TRUE(boxes.Texts().empty());
    // The job count belongs to this printer system, so the first run adds nothing to it although
    // both share the directory.
    ASSERT_EQ(recording.jobs().size(), 1u);
    EXPECT_TRUE(recording.jobs()[0].ok);
}

}  // namespace
