// Changing existing PDFs: merging with outlines, letterhead overlays, password protection,
// and the failures callers rely on (unreadable or wrongly protected input).
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_library.h"
#include "platform/pdf/tests/pdf_test_support.h"

#include <gtest/gtest.h>

using pdf::PdfFile;
using pdf::ReadResult;
using pdftest::pdfText;

namespace {

class PdfFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pdf::PdfLibrary warmUp;  // the GUI application the document maker needs
        a = dir.path("a.pdf");
        b = dir.path("b.pdf");
        ASSERT_TRUE(pdftest::makeDocument(a, "Alpha", 5, "Alpha report"));
        ASSERT_TRUE(pdftest::makeDocument(b, "Beta", 3, "Beta report"));
    }
    pdftest::Scratch dir;
    std::string a, b;
};

TEST_F(PdfFileTest, MergeGivesTheSumOfPagesAndBothOutlines) {
    // Written over the base file itself, as callers joining a list do.
    {
        PdfFile base, added;
        ASSERT_TRUE(base.Open(a.c_str(), ""));
        ASSERT_TRUE(added.Open(b.c_str(), ""));
        auto title = added.GetRootOutlineTitle();
        ASSERT_TRUE(title);
        int before = base.GetPagesCount();
        ASSERT_TRUE(base.AppendPages(added));
        ASSERT_TRUE(base.AddOutline(title->c_str(), before));
        ASSERT_TRUE(base.WriteDocument(a.c_str()));
    }
    EXPECT_TRUE(pdftest::qpdfCheckPasses(a));
    PdfFile merged;
    ASSERT_TRUE(merged.Open(a.c_str(), ""));
    EXPECT_EQ(merged.GetPagesCount(), 8);
    auto outlines = merged.GetOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].title, "Alpha report");
    EXPECT_EQ(outlines[0].pageIndex, 0);
    EXPECT_EQ(outlines[1].title, "Beta report");
    EXPECT_EQ(outlines[1].pageIndex, 5);
    EXPECT_NE(pdfText(a, 6).find("Beta page 1"), std::string::npos);
    EXPECT_NE(pdfText(a, 5).find("Alpha page 5"), std::string::npos);
}

TEST_F(PdfFileTest, OutlineAndTitleOfAFileWithoutBookmarks) {
    std::string plain = dir.path("plain.pdf");
    ASSERT_TRUE(pdftest::makeDocument(plain, "Plain", 1));
    PdfFile f;
    ASSERT_TRUE(f.Open(plain.c_str(), ""));
    EXPECT_FALSE(f.GetRootOutlineTitle());
    EXPECT_FALSE(f.AddOutline("x", 1));  // no such page
    ASSERT_TRUE(f.AddOutline("", 0));
    ASSERT_TRUE(f.WriteDocument(plain.c_str()));
    PdfFile again;
    ASSERT_TRUE(again.Open(plain.c_str(), ""));
    ASSERT_EQ(again.GetOutlines().size(), 1u);
    EXPECT_EQ(*again.GetRootOutlineTitle(), "");
}

TEST_F(PdfFileTest, OverlayPutsTheLetterheadOnEveryPageChosen) {
    std::string head = dir.path("letterhead.pdf"), out = dir.path("out.pdf");
    ASSERT_TRUE(pdftest::makeDocument(head, "ACME LETTERHEAD", 1, "", 60));
    {
        PdfFile doc, lh;
        ASSERT_TRUE(doc.Open(b.c_str(), ""));
        ASSERT_TRUE(lh.Open(head.c_str(), ""));
        EXPECT_FALSE(doc.PlaceContents(lh, 1, 0, 2));  // the letterhead has no second page
        ASSERT_TRUE(doc.PlaceContents(lh, 0, 0, 99));
        ASSERT_TRUE(doc.WriteDocument(out.c_str()));
    }
    EXPECT_TRUE(pdftest::qpdfCheckPasses(out));
    for (int page = 1; page <= 3; ++page) {
        std::string text = pdfText(out, page);
        EXPECT_NE(text.find("ACME LETTERHEAD page 1"), std::string::npos) << page;
        EXPECT_NE(text.find("Beta page " + std::to_string(page)), std::string::npos) << page;
    }
}

TEST_F(PdfFileTest, ProtectedFileOpensOnlyWithItsPassword) {
    std::string locked = dir.path("locked.pdf");
    {
        PdfFile f;
        ASSERT_TRUE(f.Open(b.c_str(), ""));
        // No owner password given: it must not become an empty one that opens the file.
        f.EnableSecurity("s3cret", "", pdf::kPermitPrint | pdf::kPermitHighQualityPrint);
        ASSERT_TRUE(f.WriteDocument(locked.c_str()));
    }
    std::string enc = pdftest::run("qpdf --password=s3cret --show-encryption '" + locked + "'");
    EXPECT_NE(enc.find("R = 6"), std::string::npos) << enc;  // AES-256
    EXPECT_NE(enc.find("extract for any purpose: not allowed"), std::string::npos);
    EXPECT_FALSE(pdftest::qpdfCheckPasses(locked, ""));

    PdfFile f;
    EXPECT_EQ(f.ReadDocument(locked.c_str()), ReadResult::NeedsPassword);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.CheckPassword("wrong"));
    ASSERT_TRUE(f.CheckPassword("s3cret"));
    EXPECT_EQ(f.GetPagesCount(), 3);

    pdf::PdfLibrary lib;
    EXPECT_EQ(lib.LoadFromFile(locked.c_str(), ""), 0);
    EXPECT_EQ(lib.LastErrorCode(), pdf::kErrPassword);
    EXPECT_EQ(lib.LoadFromFile(locked.c_str(), "s3cret"), 1);
    EXPECT_EQ(lib.PageCount(), 3);

    // Rewritten without a change of security it stays protected; unprotected on request.
    std::string kept = dir.path("kept.pdf"), open = dir.path("open.pdf");
    ASSERT_TRUE(f.WriteDocument(kept.c_str()));
    EXPECT_EQ(PdfFile().ReadDocument(kept.c_str()), ReadResult::NeedsPassword);
    f.DisableSecurity();
    ASSERT_TRUE(f.WriteDocument(open.c_str()));
    EXPECT_EQ(PdfFile().ReadDocument(open.c_str()), ReadResult::Ok);
    EXPECT_TRUE(pdftest::qpdfCheckPasses(open));
}

TEST_F(PdfFileTest, UnreadableInputFailsAndLeavesTheTargetAlone) {
    std::string junk = dir.path("junk.pdf");
    FILE* fp = fopen(junk.c_str(), "w");
    fputs("not a pdf at all", fp);
    fclose(fp);
    PdfFile f;
    EXPECT_EQ(f.ReadDocument(junk.c_str()), ReadResult::Failed);
    EXPECT_EQ(f.ReadDocument(dir.path("missing.pdf").c_str()), ReadResult::Failed);
    EXPECT_EQ(f.ReadDocument(dir.path("").c_str()), ReadResult::Failed);  // a folder
    EXPECT_EQ(f.GetPagesCount(), -1);
    EXPECT_FALSE(f.WriteDocument(a.c_str()));
    PdfFile good;
    ASSERT_TRUE(good.Open(a.c_str(), ""));
    EXPECT_FALSE(good.WriteDocument(dir.path("no/such/folder/x.pdf").c_str()));
    EXPECT_EQ(PdfFile().ReadDocument(a.c_str()), ReadResult::Ok);
}

}  // namespace
