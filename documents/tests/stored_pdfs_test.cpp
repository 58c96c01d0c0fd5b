// The stored-PDF browser's window-less half: the names a stored PDF's file name gives (the
// stamp, a pdf folder's dash fields, short names, a stamp that is no date) and the folder
// walk (three levels, dot folders, order, the visits the progress bar counts).
#include "documents/stored_pdfs.h"

#include "platform/mfc/datetime.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace documents;

// Each row gives a file name and the name of the folder that holds it, since the folder decides
// how much of the name is cut. The stamp is cut by position, not by looking for the dash: in
// NotADateAtAll-Scan.pdf the first 14 characters end with the dash, the time is read from "AtAll-"
// as At:Al:l-, and the S is dropped as the separator, which leaves can.pdf.
TEST(StoredPdfNames, TableOfNames) {
    struct Case {
        const char* file;
        const char* folder;
        bool listed;
        const char* date;
        const char* time;
        const char* shown;
    };
    // The day of time value 0 depends on the local time zone, so it is worked out here and not
    // written as 01/01/1970.
    const CString epoch = CTime(0).Format("%d/%m/%Y");
    const Case cases[] = {
        {"20140315093000-Contract.pdf", "2014", true, "15/03/2014", "09:30:00", "Contract.pdf"},
        {"20140315093000-a-b-c-Letter to Buyer.pdf", "PDF", true, "15/03/2014", "09:30:00", "Letter to Buyer.pdf"},
        {"20140315093000-a-b-c-Letter to Buyer.pdf", "pdf", true, "15/03/2014", "09:30:00", "Letter to Buyer.pdf"},
        // Fewer dashes cut fewer fields.
        {"20140315093000-Only.pdf", "pdf", true, "15/03/2014", "09:30:00", "Only.pdf"},
        // Outside a pdf folder every copy of the stamp goes.
        {"20140315093000-x20140315093000-.pdf", "Reports", true, "15/03/2014", "09:30:00", "x.pdf"},
        {"short.pdf", "pdf", false, "", "", ""},
        {"123456789012345", "pdf", false, "", "", ""},
        // A stamp that is no date gives the day of time value 0.
        {"NotADateAtAll-Scan.pdf", "2014", true, epoch, "At:Al:l-", "can.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StoredPdfName name;
        ASSERT_EQ(ReadStoredPdfName(c.file, c.folder, name), c.listed);
        // A refused name promises nothing about the other fields, so they are not compared.
        if (!c.listed) continue;
        EXPECT_EQ(name.date, c.date);
        EXPECT_EQ(name.time, c.time);
        EXPECT_EQ(name.shown, c.shown);
    }
}

class StoredTree : public ::testing::Test {
protected:
    // The drive mapping lives outside the fixture. TearDown clears it while dir still exists, so a
    // later test cannot reach a deleted folder through S:.
    void SetUp() override { win::setDriveFolder('S', dir.path()); }
    void TearDown() override { win::setDriveFolder('S', ""); }
    void Touch(const std::string& rel) { dir.write(rel, "%PDF-1.4\n"); }
    win::testing::TempDir dir;
};

// Lists the tree depth first, a parent before its children, with the full path built from the
// prefix. One vector comparison then checks nesting and order together.
std::vector<std::string> Flatten(const std::vector<StoredFolder>& folders, const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const StoredFolder& f : folders) {
        out.push_back(prefix + f.name.str());
        for (const std::string& child : Flatten(f.children, prefix + f.name.str() + "\\")) out.push_back(child);
    }
    return out;
}

TEST_F(StoredTree, ThreeLevelsWithoutDotFolders) {
    for (const char* folder : {"2014/1234_567A/pdf/deeper", "2014/1234_567A/doc", "2013/999/email", ".cache/x",
                               "2014/.hidden"})
        dir.mkdir(folder);
    Touch("2014/file.pdf");
    int visits = 0;
    // The five visits are the root, 2013, 2014, 2013\999 and 2014\1234_567A. The third-level
    // folders are listed but not opened, so "deeper" stays out of the result.
    const auto folders = ListStoredFolders("S:\\", 0, [&] { ++visits; });
    EXPECT_EQ(Flatten(folders), (std::vector<std::string>{"2013", "2013\\999", "2013\\999\\email", "2014",
                                                          "2014\\1234_567A", "2014\\1234_567A\\doc",
                                                          "2014\\1234_567A\\pdf"}));
    EXPECT_EQ(visits, 5) << "the root and the folders of the first two levels are read";
    // A folder that does not exist gives an empty list, and the visit callback may be left out.
    EXPECT_TRUE(ListStoredFolders("S:\\missing\\", 0).empty());
}

TEST_F(StoredTree, ThePdfsOfAFolder) {
    dir.mkdir("2014/1234_567A/pdf");
    Touch("2014/1234_567A/pdf/20140315093000-a-b-c-Letter.pdf");
    Touch("2014/1234_567A/pdf/short.pdf");
    Touch("2014/1234_567A/pdf/20140316100000-Notes.txt");
    Touch("2014/1234_567A/pdf/20140317110000-Upper.PDF");
    // The doubled backslash is deliberate: the paths that come back have it collapsed to one.
    const auto pdfs = ListStoredPdfs("S:\\2014\\\\1234_567A\\pdf\\");
    // short.pdf fails for want of a stamp and the .txt for its extension, while .PDF in capitals
    // counts. The check must stop the test here because the lines below index the result.
    ASSERT_EQ(pdfs.size(), 2u);
    EXPECT_EQ(pdfs[0].path, "S:\\2014\\1234_567A\\pdf\\20140315093000-a-b-c-Letter.pdf");
    EXPECT_EQ(pdfs[0].name.shown, "Letter.pdf");
    EXPECT_EQ(pdfs[1].name.date, "17/03/2014");
    EXPECT_EQ(pdfs[1].name.shown, "Upper.PDF");
}

}  // namespace
