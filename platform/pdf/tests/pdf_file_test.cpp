// Changing existing PDFs: merging with outlines, letterhead overlays, password protection,
// and the failures callers rely on (unreadable or wrongly protected input).
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_library.h"
#include "platform/pdf/tests/pdf_test_support.h"

#include <gtest/gtest.h>

#include <QPdfDocument>
#include <QPdfSelection>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include <fstream>

using pdf::PdfFile;
using pdf::ReadResult;
using pdftest::pdfText;

namespace {

// Checks how PdfFile joins, overlays, protects and rewrites existing PDFs. Before each test the
// fixture makes two fresh documents in a scratch folder; tests change such files through PdfFile,
// write the result and open it again to compare pages, outlines and text. Outside readers (qpdf,
// pdftotext and Qt's PDF module) confirm the output independently. The protected joins go through
// makeProtected and join, and startsWith then tells whether the base was extended at its end or
// written anew. Page indices are 0-based in PdfFile and 1-based in the text helpers.
class PdfFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pdf::PdfLibrary warmUp;  // the GUI application the document maker needs
        a = dir.path("a.pdf");
        b = dir.path("b.pdf");
        // Tests build on the counts 5 and 3: in a merge Beta's first page lands at index 5 and the
        // whole has 8 pages.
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
        // Taken before the append, the count is the 0-based index the first added page will get,
        // here 5.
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
    // Two entries and not three: AppendPages brings no bookmarks along, so Beta's comes from
    // AddOutline alone.
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].title, "Alpha report");
    EXPECT_EQ(outlines[0].pageIndex, 0);
    EXPECT_EQ(outlines[1].title, "Beta report");
    EXPECT_EQ(outlines[1].pageIndex, 5);
    // pdfText counts from 1, so page 6 is index 5, the first page added, and page 5 is still the
    // base's last.
    EXPECT_NE(pdfText(a, 6).find("Beta page 1"), std::string::npos);
    EXPECT_NE(pdfText(a, 5).find("Alpha page 5"), std::string::npos);
}

TEST_F(PdfFileTest, OutlineAndTitleOfAFileWithoutBookmarks) {
    std::string plain = dir.path("plain.pdf");
    ASSERT_TRUE(pdftest::makeDocument(plain, "Plain", 1));
    PdfFile f;
    ASSERT_TRUE(f.Open(plain.c_str(), ""));
    // A file without bookmarks gives an empty optional, whereas the empty title added below must
    // read back as a value holding an empty string.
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
        // The 99 goes past the document's three pages; the call must still succeed and cover the
        // pages there are.
        ASSERT_TRUE(doc.PlaceContents(lh, 0, 0, 99));
        ASSERT_TRUE(doc.WriteDocument(out.c_str()));
    }
    EXPECT_TRUE(pdftest::qpdfCheckPasses(out));
    for (int page = 1; page <= 3; ++page) {
        std::string text = pdfText(out, page);
        // The letterhead's number stays 1 on every page because its first page is the one drawn;
        // the next check shows that the page's own text was kept.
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
    // Only the two print permissions were passed, so text extraction has to be refused.
    EXPECT_NE(enc.find("extract for any purpose: not allowed"), std::string::npos);
    // The empty password must fail, which shows that the missing owner password was not stored as
    // an empty one.
    EXPECT_FALSE(pdftest::qpdfCheckPasses(locked, ""));

    PdfFile f;
    // ReadDocument reports the missing password and leaves the object closed; CheckPassword then
    // finishes the same load. A wrong try must not spoil the next one, so both are made on one
    // object.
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
    // `f` was opened through CheckPassword, so the write must carry the protection over although
    // EnableSecurity was not called on this object.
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
    // With nothing loaded the count is -1 and not 0, which could pass for an empty document.
    EXPECT_EQ(f.GetPagesCount(), -1);
    // This write has no document to save and the one below names a folder that does not exist;
    // both must fail, and the last line confirms that a.pdf can still be read.
    EXPECT_FALSE(f.WriteDocument(a.c_str()));
    PdfFile good;
    ASSERT_TRUE(good.Open(a.c_str(), ""));
    EXPECT_FALSE(good.WriteDocument(dir.path("no/such/folder/x.pdf").c_str()));
    EXPECT_EQ(PdfFile().ReadDocument(a.c_str()), ReadResult::Ok);
}

// A join as the report sets make it: the added file's pages after the base's, one bookmark
// for the part, protected again with the installation's password.
bool join(const std::string& base, const std::string& added, const std::string& output, const char* key) {
    // Both files must open under the same key, else the join stops before anything is written.
    PdfFile baseFile, addedFile;
    if (!baseFile.Open(base.c_str(), key) || !addedFile.Open(added.c_str(), key)) return false;
    const int first = baseFile.GetPagesCount();
    // A part without bookmarks still gets an entry, with an empty title.
    const std::string title = addedFile.GetRootOutlineTitle().value_or("");
    baseFile.EnableSecurity(key, "", pdf::kPermitAll);
    // The order matters: AddOutline refuses a page that does not exist yet, so the pages come
    // first. A step that fails keeps the output from being written.
    return baseFile.AppendPages(addedFile) && baseFile.AddOutline(title.c_str(), first) &&
           baseFile.WriteDocument(output.c_str());
}

bool makeProtected(const std::string& path, const std::string& label, int pages, const std::string& outline,
                   const char* key) {
    pdf::PdfLibrary lib;
    lib.SetOrigin(pdf::kOriginTopLeft);
    lib.SelectFont(lib.AddTrueTypeFont("Arial", 1));
    for (int n = 1; n <= pages; ++n) {
        // A new library object already has its first page, so NewPage is called only from page 2
        // on.
        if (n > 1) lib.NewPage();
        lib.DrawText(100, 400, (label + " page " + std::to_string(n)).c_str());
    }
    // Parent 0 is the top level. The page is 1-based here, so this entry reads back from PdfFile
    // with pageIndex 0.
    lib.NewOutline(0, outline.c_str(), 1, lib.PageHeight());
    // Must come before SaveToFile, since the protection is applied while the file is written.
    lib.Encrypt("", key, 2, pdf::kPermitAll);
    return lib.SaveToFile(path.c_str()) == 1;
}

// An empty `part` is refused, because every text begins with it and a file that gave no bytes
// would pass. When `whole` is the shorter one, compare sees fewer characters and the answer is
// false.
bool startsWith(const std::string& whole, const std::string& part) {
    return !part.empty() && whole.compare(0, part.size(), part) == 0;
}

// Reads a single 1-based page by giving it as both first and last, with the key as the user
// password; the closing dash sends the text to standard output.
std::string protectedText(const std::string& file, int page, const char* key) {
    return pdftest::run("pdftotext -layout -upw '" + std::string(key) + "' -f " + std::to_string(page) + " -l " +
                        std::to_string(page) + " '" + file + "' -");
}

TEST_F(PdfFileTest, ProtectedJoinsAreWrittenAfterTheBaseAndReadBack) {
    const char* key = "Inst@ll-key";
    const std::string summary = dir.path("summary.pdf"), detail = dir.path("detail.pdf"), recon = dir.path("recon.pdf");
    const std::string joined = dir.path("joined.pdf");
    ASSERT_TRUE(makeProtected(summary, "Summary", 5, "Trial Balance Summary", key));
    ASSERT_TRUE(makeProtected(detail, "Detail", 3, "Trial Balance Detail", key));
    ASSERT_TRUE(makeProtected(recon, "Recon", 2, "Bank Reconcillation", key));
    ASSERT_TRUE(join(summary, detail, joined, key));
    // Copied now because the next join overwrites joined.pdf, and the prefix check after it needs
    // the bytes from before.
    const std::string first = pdftest::bytesOf(joined);
    EXPECT_TRUE(startsWith(first, pdftest::bytesOf(summary)));  // the base's bytes stay as they were
    ASSERT_TRUE(join(joined, recon, joined, key));              // over itself, as the sets join
    // The second join must add its part behind the first one's output, leaving those bytes
    // unchanged.
    EXPECT_TRUE(startsWith(pdftest::bytesOf(joined), first));

    EXPECT_TRUE(pdftest::qpdfCheckPasses(joined, key));
    // Opening without a password must ask for one, so the empty owner password that join passes
    // did not unlock the file.
    EXPECT_EQ(PdfFile().ReadDocument(joined.c_str()), ReadResult::NeedsPassword);
    EXPECT_FALSE(PdfFile().Open(joined.c_str(), "wrong"));
    const std::string enc = pdftest::run("qpdf --password='" + std::string(key) + "' --show-encryption '" + joined + "'");
    EXPECT_NE(enc.find("R = 6"), std::string::npos) << enc;
    EXPECT_NE(enc.find("extract for any purpose: allowed"), std::string::npos) << enc;
    EXPECT_NE(enc.find("modify anything: allowed"), std::string::npos) << enc;

    PdfFile merged;
    ASSERT_TRUE(merged.Open(joined.c_str(), key));
    // The sum 5 + 3 + 2; the parts therefore begin at indices 0, 5 and 8, which the bookmarks
    // below must match.
    EXPECT_EQ(merged.GetPagesCount(), 10);
    const auto outlines = merged.GetOutlines();
    ASSERT_EQ(outlines.size(), 3u);
    EXPECT_EQ(outlines[0].title, "Trial Balance Summary");
    EXPECT_EQ(outlines[0].pageIndex, 0);
    EXPECT_EQ(outlines[1].title, "Trial Balance Detail");
    EXPECT_EQ(outlines[1].pageIndex, 5);
    EXPECT_EQ(outlines[2].title, "Bank Reconcillation");
    EXPECT_EQ(outlines[2].pageIndex, 8);
    const char* expected[] = {"Summary page 1", "Summary page 2", "Summary page 3", "Summary page 4", "Summary page 5",
                              "Detail page 1",  "Detail page 2",  "Detail page 3",  "Recon page 1",   "Recon page 2"};
    // Pages run from 1 and the table from 0, so page 6 is compared with expected[5], "Detail page
    // 1".
    for (int page = 1; page <= 10; ++page)
        EXPECT_NE(protectedText(joined, page, key).find(expected[page - 1]), std::string::npos) << page;

    // The viewer's own reader takes it as well.
    QPdfDocument viewer;
    // Set before load, which needs it to decrypt the file.
    viewer.setPassword(QString::fromUtf8(key));
    ASSERT_EQ(viewer.load(QString::fromStdString(joined)), QPdfDocument::Error::None);
    EXPECT_EQ(viewer.pageCount(), 10);
    // getAllText counts from 0: index 8 is the ninth page, the first of the recon part.
    EXPECT_TRUE(viewer.getAllText(8).text().contains("Recon page 1"));
    EXPECT_TRUE(viewer.getAllText(4).text().contains("Summary page 5"));
}

TEST_F(PdfFileTest, JoinAfterAFileWithACrossReferenceStream) {
    // A file qpdf wrote (object streams, a cross-reference stream) gets an update of its kind.
    const char* key = "k3y";
    const std::string rewritten = dir.path("rewritten.pdf"), joined = dir.path("joined.pdf");
    {
        PdfFile f;
        ASSERT_TRUE(f.Open(a.c_str(), ""));
        // Turning security on for the plain a.pdf makes this write produce the protected base that
        // the join below starts from.
        f.EnableSecurity(key, "", pdf::kPermitAll);
        ASSERT_TRUE(f.WriteDocument(rewritten.c_str()));
    }
    ASSERT_TRUE(join(rewritten, b, joined, key));
    const std::string bytes = pdftest::bytesOf(joined);
    EXPECT_TRUE(startsWith(bytes, pdftest::bytesOf(rewritten)));
    // The search starts at the old file's length, so a cross-reference stream in the base cannot
    // satisfy it; only one in the appended part can.
    EXPECT_NE(bytes.find("/Type /XRef", pdftest::bytesOf(rewritten).size()), std::string::npos);
    EXPECT_TRUE(pdftest::qpdfCheckPasses(joined, key));
    PdfFile merged;
    ASSERT_TRUE(merged.Open(joined.c_str(), key));
    EXPECT_EQ(merged.GetPagesCount(), 8);
    const auto outlines = merged.GetOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[1].title, "Beta report");
    EXPECT_EQ(outlines[1].pageIndex, 5);
    EXPECT_NE(protectedText(joined, 6, key).find("Beta page 1"), std::string::npos);
    EXPECT_NE(protectedText(joined, 5, key).find("Alpha page 5"), std::string::npos);
}

TEST_F(PdfFileTest, ABaseUnderAnotherPasswordIsRewrittenUnderTheOneAsked) {
    const std::string other = dir.path("other.pdf"), joined = dir.path("joined.pdf");
    ASSERT_TRUE(makeProtected(other, "Other", 2, "Other", "old-password"));
    {
        PdfFile baseFile, addedFile;
        ASSERT_TRUE(baseFile.Open(other.c_str(), "old-password"));
        ASSERT_TRUE(addedFile.Open(b.c_str(), ""));
        // The strings and streams of a PDF share one file key, so a base under another password
        // cannot simply be extended; it has to be encrypted again as a whole.
        baseFile.EnableSecurity("new-password", "", pdf::kPermitAll);
        ASSERT_TRUE(baseFile.AppendPages(addedFile));
        ASSERT_TRUE(baseFile.AddOutline("Beta", 2));
        ASSERT_TRUE(baseFile.WriteDocument(joined.c_str()));
    }
    // The reverse of the check in the joins above: here an unchanged prefix would mean content
    // still under the old key.
    EXPECT_FALSE(startsWith(pdftest::bytesOf(joined), pdftest::bytesOf(other)));
    EXPECT_FALSE(PdfFile().Open(joined.c_str(), "old-password"));
    PdfFile merged;
    ASSERT_TRUE(merged.Open(joined.c_str(), "new-password"));
    EXPECT_EQ(merged.GetPagesCount(), 5);
    EXPECT_TRUE(pdftest::qpdfCheckPasses(joined, "new-password"));
}

// A file whose page takes its box, turn and resources from the page tree.
std::string inheritingFile() {
    // Entry k is object k, so `3 0 R` names the third string, and moving an entry means
    // renumbering the references. The page has only /Parent and /Contents of its own. /Length 25
    // counts the drawing operators alone, without the line break before endstream.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 200] /Rotate 90 /Resources << >> >>",
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        "<< /Length 25 >>\nstream\n0 0 1 rg 10 10 50 50 re f\nendstream",
    };
    return pdftest::handWrittenPdf(objects);
}

TEST_F(PdfFileTest, AnAppendedPageKeepsWhatItInherited) {
    const std::string inheriting = dir.path("inheriting.pdf"), joined = dir.path("joined.pdf");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened below.
    std::ofstream(inheriting, std::ios::binary) << inheritingFile();
    {
        PdfFile baseFile, addedFile;
        ASSERT_TRUE(baseFile.Open(a.c_str(), ""));
        ASSERT_TRUE(addedFile.Open(inheriting.c_str(), ""));
        ASSERT_TRUE(baseFile.AppendPages(addedFile));
        ASSERT_TRUE(baseFile.WriteDocument(joined.c_str()));
    }
    // Without any protection, too, the base is extended and not rewritten.
    EXPECT_TRUE(startsWith(pdftest::bytesOf(joined), pdftest::bytesOf(a)));
    EXPECT_TRUE(pdftest::qpdfCheckPasses(joined));
    PdfFile merged;
    ASSERT_TRUE(merged.Open(joined.c_str(), ""));
    auto pages = QPDFPageDocumentHelper(*merged.qpdf()).getAllPages();
    ASSERT_EQ(pages.size(), 6u);
    // Index 5 is the one page added after the base's five. getKey looks in the page's own
    // dictionary and not in its parents, so these checks pass only if the join wrote the inherited
    // values into the page itself.
    QPDFObjectHandle page = pages[5].getObjectHandle();
    ASSERT_TRUE(page.getKey("/Rotate").isInteger());
    EXPECT_EQ(page.getKey("/Rotate").getIntValue(), 90);
    const auto box = page.getKey("/MediaBox").getArrayAsRectangle();
    EXPECT_EQ(box.urx, 300);
    EXPECT_EQ(box.ury, 200);
    EXPECT_TRUE(page.getKey("/Resources").isDictionary());
    // The base's own pages are as they were.
    EXPECT_TRUE(pages[0].getObjectHandle().getKey("/Rotate").isNull());
    EXPECT_NE(pdfText(joined, 5).find("Alpha page 5"), std::string::npos);
}

}  // namespace
