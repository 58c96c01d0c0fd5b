// OptimisePdf read back with qpdf and pdftotext: a plain PDF comes out protected with the
// installation's password and still readable with it; files it cannot open stay untouched.
// Linking this folder hands both PDF services to the grid report.
#include "documents/pdf_tools.h"

#include "controls/grid_report/grid_report_services.h"
#include "documents/document_viewer.h"
#include "documents/install.h"

#include "core/settlement_doc.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class Optimise : public ::testing::Test {
protected:
    void SetUp() override { doc.SetEncryptKey("s3cret"); }
    CString program(const std::string& native) { return CString(win::fromNativePath(native)); }
    pdftest::Scratch scratch;
    CSettlementDoc doc;
};

TEST_F(Optimise, ProtectsWithTheInstallationPasswordInPlace) {
    const std::string file = scratch.path("report.pdf");
    ASSERT_TRUE(pdftest::makeDocument(file, "Fees", 2, "Fees Report"));
    OptimisePdf(doc, program(file));

    EXPECT_FALSE(pdftest::qpdfCheckPasses(file));
    EXPECT_TRUE(pdftest::qpdfCheckPasses(file, "s3cret"));
    EXPECT_NE(pdftest::run("pdftotext -upw s3cret '" + file + "' -").find("Fees page 2"), std::string::npos);

    // Done again on its own output, it still opens with the password.
    OptimisePdf(doc, program(file));
    EXPECT_TRUE(pdftest::qpdfCheckPasses(file, "s3cret"));
}

TEST_F(Optimise, LeavesFilesItCannotOpenAsTheyAre) {
    const std::string other = scratch.path("other.pdf");
    ASSERT_TRUE(pdftest::makeDocument(other, "Other", 1));
    CSettlementDoc otherOffice;
    otherOffice.SetEncryptKey("different");
    OptimisePdf(otherOffice, program(other));
    const std::string notPdf = scratch.path("notes.pdf");
    std::ofstream(notPdf) << "not a PDF";

    for (const std::string& file : {other, notPdf}) {
        const std::string before = pdftest::bytesOf(file);
        OptimisePdf(doc, program(file));
        EXPECT_EQ(pdftest::bytesOf(file), before) << file;
    }
    OptimisePdf(doc, program(scratch.path("missing.pdf")));
}

TEST(ReportServices, AreInstalledForTheGridReport) {
    documents::InstallServices();
    EXPECT_EQ(GetGridReportServices().OptimisePdf, &OptimisePdf);
    EXPECT_EQ(GetGridReportServices().StartDocumentViewer, &StartDocumentViewer);
    EXPECT_EQ(GetGridReportServices().StartViewerInBackground, &StartDocumentViewerInBackground);
}

}  // namespace
