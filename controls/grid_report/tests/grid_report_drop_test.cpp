// The report grid's drops without a window: the names given to dropped mail items, storing
// their bytes, and files dropped from a file manager.
#include "controls/grid_report/report_for_dialog_drop.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using gridtest::readFile;

// Checks the two functions behind a drop without any window: DropItemFileName over a table of
// names, then StoreReportDrop through the ReportDrop fixture. FakeDrop plays the data object with
// plain members that a test sets. The fixture's drop method stores into a temporary folder and
// notes the newest listed name at each notification, so comparing that record with the final list
// shows that a name is added before its notification goes out.
TEST(DropItemFileName, MakesSafeShortNamesWithAMailExtension) {
    const std::string sixty = std::string(56, 'a') + ".msg";
    const std::string noDot = std::string(55, 'b');
    struct Case {
        std::string item;
        std::string stored;
    };
    // The dot's place decides. Sixty characters with the dot at 56 are 10 too many, so 56 - 10 =
    // 46 stay. Without a dot the place is -1, nothing is kept and the whole name follows the
    // number. A leading dot leaves the name alone, and exactly 50 characters are not shortened.
    const Case cases[] = {
        {"Re: Settlement 12/3", "Re_ Settlement 12_3.eml"},
        {"Invoice.msg", "Invoice.msg"},
        {"notes.txt", "notes.txt"},
        {"Mail.eml", "Mail.eml"},
        {"a,b/c:d*e?f>g<h|i\\j\"k.txt", "a_b_c_d_e_f_g_h_i_j_k.txt"},
        // 60 characters with ".msg": 46 of the name, "_", the number, the extension.
        {sixty, std::string(46, 'a') + "_1234.msg"},
        {noDot, "_1234" + noDot + ".eml"},
        {"." + std::string(55, 'c'), "." + std::string(55, 'c')},
        {std::string(50, 'd'), std::string(50, 'd') + ".eml"},
    };
    for (const Case& c : cases) EXPECT_EQ(DropItemFileName(c.item, 1234), c.stored) << c.item;
    // The number is taken modulo 5000: 12345 leaves 2345.
    EXPECT_EQ(DropItemFileName(sixty, 12345), std::string(46, 'a') + "_2345.msg");
}

class FakeDrop : public ReportDropData {
public:
    bool offersNamed = false;
    bool listReadable = true;
    std::vector<CString> names;
    std::map<int, std::string> contents;  // items without an entry cannot be had
    std::vector<std::string> files;

    bool HasNamedItems() const override { return offersNamed; }
    // Leaves the caller's list untouched when it answers false.
    bool NamedItems(std::vector<CString>& out) const override {
        if (!listReadable) return false;
        out = names;
        return true;
    }
    bool NamedItemContents(int index, std::string& bytes) const override {
        auto it = contents.find(index);
        if (it == contents.end()) return false;
        bytes = it->second;
        return true;
    }
    bool HasFiles() const override { return !files.empty(); }
    std::vector<std::string> Files() const override { return files; }
};

class ReportDrop : public ::testing::Test {
protected:
    // Does not clear names, so a test can see whether an earlier drop's list is replaced or kept.
    bool drop(const FakeDrop& data) {
        notified.clear();
        return StoreReportDrop(data, target.program(), names, [this] {
            notified.push_back(names.GetSize() ? names[names.GetSize() - 1].str() : "");
        });
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const CString& n : names) out.push_back(n.str());
        return out;
    }

    gridtest::Folder target;
    gridtest::Folder source;
    CStringArray names;
    std::vector<std::string> notified;
};

TEST_F(ReportDrop, NamedItemsAreStoredAndListedEvenWhenTheirBytesAreMissing) {
    names.Add("from an earlier drop");
    FakeDrop data;
    data.offersNamed = true;
    data.names = {"Re: Settlement 12/3", "Invoice.msg"};
    // The length is given because the data holds a zero byte; 18 takes in the literal's own
    // terminator as well.
    data.contents[0] = std::string("From: a\r\n\r\nbody\0x", 18);
    ASSERT_TRUE(drop(data));

    EXPECT_EQ(listed(), (std::vector<std::string>{"Re_ Settlement 12_3.eml", "Invoice.msg"}));
    EXPECT_EQ(notified, listed());
    EXPECT_EQ(readFile(target.native("Re_ Settlement 12_3.eml")), std::string("From: a\r\n\r\nbody\0x", 18));
    EXPECT_FALSE(std::filesystem::exists(target.native("Invoice.msg")));
}

TEST_F(ReportDrop, UnreadableItemListEndsTheDropWithFalse) {
    names.Add("kept");
    FakeDrop data;
    data.offersNamed = true;
    data.listReadable = false;
    EXPECT_FALSE(drop(data));
    // The names are read before the old list is emptied, so a failed read leaves it as it was.
    EXPECT_EQ(listed(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(notified.empty());
}

TEST_F(ReportDrop, DroppedFilesAreCopiedInOrderAndMissingOnesSkipped) {
    std::ofstream(source.native("contract.pdf")) << "pdf";
    // On the native file system a backslash is an ordinary character of the name; it is stored as
    // "_".
    std::ofstream(source.native("a\\b.eml")) << "mail";
    // Already in the target folder, to show that a drop overwrites a file of the same name.
    std::ofstream(target.native("contract.pdf")) << "older copy";
    FakeDrop data;
    data.files = {source.native("contract.pdf"), source.native("gone.txt"), source.native("a\\b.eml")};
    ASSERT_TRUE(drop(data));

    EXPECT_EQ(listed(), (std::vector<std::string>{"contract.pdf", "a_b.eml"}));
    EXPECT_EQ(notified, listed());
    EXPECT_EQ(readFile(target.native("contract.pdf")), "pdf");
    EXPECT_EQ(readFile(target.native("a_b.eml")), "mail");
}

TEST_F(ReportDrop, ADropWithoutFilesStoresNothing) {
    names.Add("kept");
    EXPECT_TRUE(drop(FakeDrop{}));
    EXPECT_EQ(listed(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(notified.empty());
    EXPECT_TRUE(std::filesystem::is_empty(target.native()));
}

}  // namespace
