// The two PDF tools of the notepad's generated documents, read back with pdftotext: a
// document laid under its letterhead, another appended, the result protected; a base that
// does not exist; a file that cannot be read. Installing this folder hands them to file/.
#include "documents/install.h"
#include "documents/pdf_tools.h"
#include "file/notepad_mail.h"

#include "core/settlement_doc.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds small PDFs in a scratch folder, runs the overlay and merge tools on them and reads the
// results with outside programs. Both tools return true for failure, so EXPECT_FALSE on a call
// means that it worked. The key given to `doc` in SetUp is the password the results are opened
// with, and text() must use the same one.
class NotepadPdf : public ::testing::Test {
protected:
    void SetUp() override { doc.SetEncryptKey("s3cret"); }
    CString program(const std::string& name) { return CString(win::fromNativePath(scratch.path(name))); }
    std::string text(const std::string& name) {
        return pdftest::run("pdftotext -upw s3cret '" + scratch.path(name) + "' -");
    }
    pdftest::Scratch scratch;
    CSettlementDoc doc;
};

TEST_F(NotepadPdf, TheLetterFileUnderItsHeaderThenTheOtherFile) {
    ASSERT_TRUE(pdftest::makeDocument(scratch.path("head.pdf"), "Letterhead", 1, "", 60));
    ASSERT_TRUE(pdftest::makeDocument(scratch.path("L.pdf"), "Letter", 2));
    ASSERT_TRUE(pdftest::makeDocument(scratch.path("D.pdf"), "Disbursement", 1, "Disbursements"));

    // Each round writes work.pdf and then appends it to result.pdf. In the first round result.pdf
    // does not exist yet, so the true flag makes it from work.pdf alone; in the second it is both
    // base and output. The empty header name lays nothing over the second file.
    EXPECT_FALSE(OverlayPdfHeader(doc, program("L.pdf"), program("head.pdf"), program("work.pdf")));
    EXPECT_FALSE(MergePdfFiles(doc, program("result.pdf"), program("work.pdf"), program("result.pdf"), true));
    EXPECT_FALSE(OverlayPdfHeader(doc, program("D.pdf"), "", program("work.pdf")));
    EXPECT_FALSE(MergePdfFiles(doc, program("result.pdf"), program("work.pdf"), program("result.pdf"), true));

    // Opening without the password has to fail, which shows that the result is protected.
    EXPECT_FALSE(pdftest::qpdfCheckPasses(scratch.path("result.pdf")));
    const std::string all = text("result.pdf");
    const size_t head = all.find("Letterhead page 1"), letter = all.find("Letter page 1");
    const size_t second = all.find("Letter page 2"), disbursement = all.find("Disbursement page 1");
    // npos is the largest size_t, so a missing letter page fails the comparisons below by itself,
    // but a missing disbursement would pass them.
    ASSERT_NE(head, std::string::npos);
    ASSERT_NE(disbursement, std::string::npos);
    EXPECT_LT(letter, second);
    EXPECT_LT(second, disbursement);
    // The header is on the first page only.
    EXPECT_EQ(all.find("Letterhead", head + 1), std::string::npos);
    // Two letter pages and one disbursement page; the letterhead adds none.
    EXPECT_NE(pdftest::run("qpdf --password=s3cret --show-npages '" + scratch.path("result.pdf") + "'").find("3"),
              std::string::npos);
}

TEST_F(NotepadPdf, WithoutABaseOnlyTheFlagWritesAndUnreadableFilesFail) {
    ASSERT_TRUE(pdftest::makeDocument(scratch.path("a.pdf"), "Alone", 1));
    // With the flag off a missing base is no error, yet nothing is written.
    EXPECT_FALSE(MergePdfFiles(doc, program("none.pdf"), program("a.pdf"), program("out1.pdf"), false));
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out1.pdf")));
    EXPECT_FALSE(MergePdfFiles(doc, program("none.pdf"), program("a.pdf"), program("out2.pdf"), true));
    EXPECT_TRUE(pdftest::qpdfCheckPasses(scratch.path("out2.pdf"), "s3cret"));
    EXPECT_FALSE(pdftest::qpdfCheckPasses(scratch.path("out2.pdf")));

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tools open it.
    std::ofstream(scratch.path("bad.pdf")) << "not a PDF";
    EXPECT_TRUE(MergePdfFiles(doc, program("a.pdf"), program("bad.pdf"), program("out3.pdf"), true));
    EXPECT_TRUE(OverlayPdfHeader(doc, program("bad.pdf"), "", program("out4.pdf")));
    EXPECT_TRUE(OverlayPdfHeader(doc, program("a.pdf"), program("bad.pdf"), program("out5.pdf")));
}

TEST(NotepadPdfServices, AreInstalledForTheNotepad) {
    documents::InstallServices();
    // The setter returns the services it replaces, so passing an empty set reads what was
    // installed and removes it as well.
    const NotepadPdfServices installed = SetNotepadPdfServices({});
    EXPECT_EQ(installed.OverlayPdfHeader, &OverlayPdfHeader);
    EXPECT_EQ(installed.MergePdfFiles, &MergePdfFiles);
}

}  // namespace
