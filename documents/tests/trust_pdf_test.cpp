// The trust period ends join their report PDFs through the seam this folder fills: three
// one-page reports with their bookmarks, joined as end of day joins them, read back with qpdf.
#include "documents/install.h"
#include "trust/report_services.h"

#include "core/settlement_doc.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

namespace {

// Joins three one-page PDFs in two steps and reads the result back with qpdf. The first join
// writes cheques and receipts to day.pdf, and the second adds the slip to it. The document's
// encryption key is set before the joins, and the same key opens day.pdf afterwards. Both joins
// are expected to return false, and the outlines and page count then show what was written.
TEST(TrustPdfServices, JoinTheReportsWithOneBookmarkEach) {
    documents::InstallServices();
    pdftest::Scratch scratch;
    CSettlementDoc doc;
    doc.SetEncryptKey("s3cret");
    auto program = [&](const std::string& name) { return CString(win::fromNativePath(scratch.path(name))); };
    ASSERT_TRUE(pdftest::makeDocument(scratch.path("cheques.pdf"), "Cheques", 1, "Cheque Log"));
    ASSERT_TRUE(pdftest::makeDocument(scratch.path("receipts.pdf"), "Receipts", 1, "Receipt Log"));
    ASSERT_TRUE(pdftest::makeDocument(scratch.path("slip.pdf"), "Slip", 1, "Deposit Slip"));
    EXPECT_FALSE(trust::MergeTrustPdfs(doc, program("cheques.pdf"), program("receipts.pdf"), program("day.pdf"), true));
    // day.pdf is both the first input and the output here, so the join has to read its own
    // earlier, protected result before replacing it.
    EXPECT_FALSE(trust::MergeTrustPdfs(doc, program("day.pdf"), program("slip.pdf"), program("day.pdf"), false));
    const std::string outlines =
        pdftest::run("qpdf --password=s3cret --json --json-key=outlines '" + scratch.path("day.pdf") + "'");
    const size_t cheques = outlines.find("Cheque Log"), receipts = outlines.find("Receipt Log"),
                 slip = outlines.find("Deposit Slip");
    ASSERT_NE(cheques, std::string::npos) << outlines;
    ASSERT_NE(receipts, std::string::npos) << outlines;
    ASSERT_NE(slip, std::string::npos) << outlines;
    // A missing title gives npos, the largest size_t, which would pass as "later"; the three
    // checks above rule that out before the positions are compared.
    EXPECT_LT(cheques, receipts);
    EXPECT_LT(receipts, slip);
    EXPECT_NE(pdftest::run("qpdf --password=s3cret --show-npages '" + scratch.path("day.pdf") + "'").find("3"),
              std::string::npos);
}

}  // namespace
