// Joining PDFs, read back with the library and qpdf: pages in order, one outline entry per
// added part at its first page (an untitled part's entry ""), the installation's password on
// the result, inputs under another password, a list with a damaged member, and writes that
// fail (a read-only folder, a folder that cannot exist), which report true and leave the
// target as it was.
#include "documents/pdf_tools.h"

#include "core/settlement_doc.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct ReadBack {
    bool opened = false;
    int pages = -1;
    std::vector<pdf::OutlineEntry> outline;
};

class PdfMerge : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetEncryptKey("s3cret");
        ASSERT_TRUE(pdftest::makeDocument(path("five.pdf"), "Base", 5, "Base"));
        ASSERT_TRUE(pdftest::makeDocument(path("three.pdf"), "Added", 3, "Added"));
        ASSERT_TRUE(pdftest::makeDocument(path("plain.pdf"), "Plain", 3));
    }
    std::string path(const std::string& name) const { return scratch.path(name); }
    CString program(const std::string& name) const { return CString(win::fromNativePath(path(name))); }
    ReadBack read(const std::string& name, const char* password = "s3cret") const {
        ReadBack r;
        pdf::PdfFile file;
        r.opened = file.Open(path(name).c_str(), password);
        if (r.opened) {
            r.pages = file.GetPagesCount();
            r.outline = file.GetOutlines();
        }
        return r;
    }
    // A copy of `name` protected with another office's password.
    std::string foreign(const std::string& name) {
        CSettlementDoc other;
        other.SetEncryptKey("different");
        fs::copy_file(path(name), path("foreign-" + name));
        OptimisePdf(other, program("foreign-" + name));
        return "foreign-" + name;
    }
    pdftest::Scratch scratch;
    CSettlementDoc doc;
};

TEST_F(PdfMerge, TheAddedPartGetsOneEntryAtItsFirstPage) {
    struct Case {
        const char* added;
        const char* title;
    };
    for (const Case& c : {Case{"three.pdf", "Added"}, Case{"plain.pdf", ""}}) {
        EXPECT_FALSE(MergePdfFiles(doc, program("five.pdf"), program(c.added), program("out.pdf"), false));
        const ReadBack r = read("out.pdf");
        ASSERT_TRUE(r.opened) << c.added;
        EXPECT_EQ(r.pages, 8);
        ASSERT_EQ(r.outline.size(), 2u) << c.added;
        EXPECT_EQ(r.outline[0].title, "Base");
        EXPECT_EQ(r.outline[0].pageIndex, 0);
        EXPECT_EQ(r.outline.back().title, c.title);
        EXPECT_EQ(r.outline.back().pageIndex, 5);
        EXPECT_NE(pdftest::run("pdftotext -upw s3cret -f 6 -l 6 '" + path("out.pdf") + "' -").find(" page 1"),
                  std::string::npos);
        EXPECT_FALSE(read("out.pdf", "").opened);
    }
}

TEST_F(PdfMerge, AnOutputEqualToTheBaseReplacesIt) {
    EXPECT_FALSE(MergePdfFiles(doc, program("five.pdf"), program("three.pdf"), program("five.pdf"), false));
    EXPECT_EQ(read("five.pdf").pages, 8);
    EXPECT_TRUE(pdftest::qpdfCheckPasses(path("five.pdf"), "s3cret"));
    // Joined again onto itself as the callers of a list do.
    EXPECT_FALSE(MergePdfFiles(doc, program("five.pdf"), program("plain.pdf"), program("five.pdf"), false));
    EXPECT_EQ(read("five.pdf").pages, 11);
    EXPECT_EQ(read("five.pdf").outline.size(), 3u);
}

TEST_F(PdfMerge, AnInputUnderAnotherPasswordWritesNothing) {
    const std::string added = foreign("three.pdf"), base = foreign("five.pdf");
    EXPECT_TRUE(MergePdfFiles(doc, program("five.pdf"), program(added), program("out1.pdf"), true));
    EXPECT_TRUE(MergePdfFiles(doc, program(base), program("three.pdf"), program("out2.pdf"), true));
    EXPECT_TRUE(OverlayPdfHeader(doc, program("five.pdf"), program(added), program("out3.pdf")));
    EXPECT_TRUE(MergePdfList({program(base), program("three.pdf")}, doc, program("out4.pdf")));
    for (const char* out : {"out1.pdf", "out2.pdf", "out3.pdf", "out4.pdf"}) EXPECT_FALSE(fs::exists(path(out))) << out;
}

TEST_F(PdfMerge, AListKeepsTheFirstOutlineAndAddsTitledParts) {
    ASSERT_TRUE(pdftest::makeDocument(path("a.pdf"), "A", 2, "A"));
    ASSERT_TRUE(pdftest::makeDocument(path("bee.pdf"), "Bee", 3, "Bee"));
    ASSERT_TRUE(pdftest::makeDocument(path("one.pdf"), "One", 1));
    std::ofstream(path("damaged.pdf")) << "%PDF-1.4\nnot really";

    EXPECT_FALSE(MergePdfList({program("a.pdf"), program("bee.pdf"), program("damaged.pdf"), program("one.pdf")}, doc,
                              program("report.pdf")));
    const ReadBack r = read("report.pdf");
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.pages, 6);
    ASSERT_EQ(r.outline.size(), 2u);
    EXPECT_EQ(r.outline[0].title, "A");
    EXPECT_EQ(r.outline[0].pageIndex, 0);
    EXPECT_EQ(r.outline[1].title, "Bee");
    EXPECT_EQ(r.outline[1].pageIndex, 2);
    const std::string text = pdftest::run("pdftotext -upw s3cret '" + path("report.pdf") + "' -");
    EXPECT_LT(text.find("A page 2"), text.find("Bee page 1"));
    EXPECT_LT(text.find("Bee page 3"), text.find("One page 1"));
    EXPECT_FALSE(pdftest::qpdfCheckPasses(path("report.pdf")));
    EXPECT_TRUE(pdftest::qpdfCheckPasses(path("report.pdf"), "s3cret"));
    EXPECT_FALSE(read("report.pdf", "different").opened);

    // A protected first file opens with the installation's password; a list of one is that
    // file alone, protected.
    EXPECT_FALSE(MergePdfList({program("report.pdf")}, doc, program("again.pdf")));
    EXPECT_EQ(read("again.pdf").pages, 6);
}

TEST_F(PdfMerge, AnEmptyListOrAnUnreadableFirstFileWritesNothing) {
    EXPECT_TRUE(MergePdfList({}, doc, program("report.pdf")));
    EXPECT_TRUE(MergePdfList({program("missing.pdf"), program("three.pdf")}, doc, program("report.pdf")));
    EXPECT_FALSE(fs::exists(path("report.pdf")));
}

// Runs `call` where the folder "locked" cannot be written: as another user when this one
// writes anywhere (root). 1 when it returned true, 0 when false, -1 when it could not run.
int InLockedFolder(const std::function<bool()>& call) {
    if (geteuid() != 0) return call() ? 1 : 0;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        _exit(call() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return WEXITSTATUS(status);
}

TEST_F(PdfMerge, AWriteThatFailsReportsTrueAndLeavesTheTargetAsItWas) {
    // Readable for another user; "locked" writable by nobody but its owner, "open" by all.
    fs::permissions(fs::path(path("")), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(path("locked"));
    fs::create_directory(path("open"));
    fs::permissions(path("open"), fs::perms::all);
    fs::copy_file(path("five.pdf"), path("locked/base.pdf"));
    fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string before = pdftest::bytesOf(path("locked/base.pdf"));

    // Each tool once where it may write, once into "locked" (onto the base there, or a new
    // file), and once to a target whose folder is a file, which nobody can write.
    struct Target {
        CString base, merged, output;  // merged: the merge's output, the others' is `output`
    };
    const Target open{program("open/base.pdf"), program("open/base.pdf"), program("open/base.pdf")};
    const Target locked{program("locked/base.pdf"), program("locked/base.pdf"), program("locked/new.pdf")};
    const CString unwritable = program("five.pdf") + "\\out.pdf";
    const Target noFolder{program("five.pdf"), unwritable, unwritable};
    struct Case {
        const char* what;
        std::function<bool(const Target&)> call;
    };
    const Case cases[] = {
        {"merge onto the base",
         [&](const Target& t) { return MergePdfFiles(doc, t.base, program("three.pdf"), t.merged, false); }},
        {"the added file alone",
         [&](const Target& t) {
             return MergePdfFiles(doc, program("none.pdf"), program("three.pdf"), t.output, true);
         }},
        {"a header laid over",
         [&](const Target& t) { return OverlayPdfHeader(doc, program("three.pdf"), program("plain.pdf"), t.output); }},
        {"a list",
         [&](const Target& t) {
             return MergePdfList({program("five.pdf"), program("three.pdf")}, doc, t.output);
         }},
    };
    for (const Case& c : cases) {
        // The same call succeeds where it may write, so the failures below are the write's.
        fs::copy_file(path("five.pdf"), path("open/base.pdf"), fs::copy_options::overwrite_existing);
        fs::permissions(path("open/base.pdf"), fs::perms::all);
        EXPECT_EQ(InLockedFolder([&] { return c.call(open); }), 0) << c.what;
        EXPECT_EQ(InLockedFolder([&] { return c.call(locked); }), 1) << c.what;
        EXPECT_EQ(pdftest::bytesOf(path("locked/base.pdf")), before) << c.what;
        EXPECT_FALSE(fs::exists(path("locked/new.pdf"))) << c.what;
        EXPECT_TRUE(c.call(noFolder)) << c.what;
    }
    fs::permissions(path("locked"), fs::perms::owner_all);
}

}  // namespace
