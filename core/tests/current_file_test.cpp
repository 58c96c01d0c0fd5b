// Changing the current file: the recent-files list and its registry values, the users row
// that records the file, and the window title.
#include "core/current_file.h"
#include "core/settings.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace {

// Drives SetCurrentFile, UpdateMainTitle and RefreshActiveView on a session in a temporary office.
// SetUp makes a users table with one row and a session whose user record points at it. The tests
// then change the current file and compare the places that have to agree: the session's own list,
// the registry values that Stored reads back, and the job number that JobNumber reads from the
// table.
class CurrentFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}, {"USERJOBNO", 'C', 9}}));
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", {{"USERNAME", "MARY"}}));
        doc = office.NewSession();
        doc->SetUserName("MARY2");
        // DBF record numbers start at 1, so this is the row appended above.
        doc->m_logonUserRecord = 1;
        doc->m_firmCode = "ALPH";
        doc->m_firmName = "Alpha Conveyancing";
    }

    // Writes from slot 0 and leaves the later slots as they were; the array has ten slots, so pass
    // ten entries at most.
    void Fill(std::initializer_list<const char*> entries) {
        int n = 0;
        for (const char* e : entries) doc->m_recentFiles[n++] = e;
    }
    std::vector<CString> List() const { return {std::begin(doc->m_recentFiles), std::end(doc->m_recentFiles)}; }
    std::vector<CString> Stored() const {
        std::vector<CString> out;
        // The value names count from 1 and the array from 0, so slot 0 is stored as ALPH1 and slot
        // 9 as ALPH10. "(unset)" tells a value that was never written from one stored empty.
        for (int n = 1; n <= 10; ++n) {
            CString name;
            name.Format("ALPH%d", n);
            out.push_back(ReadSettingString("FileNumbers", name, "(unset)"));
        }
        return out;
    }
    // Reads through the office's own engine, not the session's, so it sees what reached the table.
    // The text has the field's full width of nine, blanks included.
    CString JobNumber() {
        DATA4* d = d4open(office.Builder(), office.dataDir + "\\users.dbf");
        d4top(d);
        CString text = f4str(d4field(d, "USERJOBNO"));
        d4close(d);
        return text;
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST_F(CurrentFile, RecentListMovesTheNumberToTheFront) {
    const std::initializer_list<const char*> ten = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"};
    struct Case {
        const char* name;
        const char* number;
        std::vector<CString> after;
    };
    // " A 7" matches A7 once blanks are ignored, so A7 leaves its place and the number goes in
    // front as typed. B1 matches nothing, so every entry moves down one and A9 drops off the end.
    const Case cases[] = {
        {"already first", "A0", {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"}},
        {"at position 5", "A5", {"A5", "A0", "A1", "A2", "A3", "A4", "A6", "A7", "A8", "A9"}},
        {"differs by blanks", " A 7", {" A 7", "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A8", "A9"}},
        {"an eleventh number", "B1", {"B1", "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}},
    };
    for (const Case& c : cases) {
        Fill(ten);
        // Cleared each round, so the 1 below comes from this call, even when the number was first
        // already.
        doc->m_recentFilesChanged = 0;
        doc->SetCurrentFile(c.number);
        EXPECT_EQ(List(), c.after) << c.name;
        EXPECT_EQ(Stored(), c.after) << c.name;
        EXPECT_EQ(doc->m_recentFilesChanged, 1) << c.name;
        EXPECT_EQ(doc->m_currentRefNum, c.number);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CurrentFile, ShortListFillsFromTheFront) {
    doc->SetCurrentFile("12/3456");
    doc->SetCurrentFile("99/0001");
    std::vector<CString> expected = {"99/0001", "12/3456", "", "", "", "", "", "", "", ""};
    EXPECT_EQ(List(), expected);
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(JobNumber(), "99/0001  ");
}

TEST_F(CurrentFile, EmptyNumberChangesNothing) {
    Fill({"A0", "A1"});
    doc->m_currentRefNum = "A0";
    doc->SetCurrentFile("");
    EXPECT_EQ(doc->m_currentRefNum, "A0");
    EXPECT_EQ(doc->m_recentFilesChanged, 0);
    EXPECT_EQ(Stored()[0], "(unset)");
    EXPECT_EQ(JobNumber(), "         ");
}

TEST_F(CurrentFile, TitleNamesFileUserAndFirm) {
    struct Case { const char* number; const char* title; };
    for (const Case& c : {Case{"12/3456", "(12/3456) - MARY2 Alpha Conveyancing (ALPH)"},
                          Case{" 12/3456  ", "(12/3456) - MARY2 Alpha Conveyancing (ALPH)"},
                          Case{"", "() - MARY2 Alpha Conveyancing (ALPH)"}}) {
        // Set directly because SetCurrentFile ignores an empty number, and the title for one is
        // checked too.
        doc->m_currentRefNum = c.number;
        UpdateMainTitle(*doc);
        EXPECT_EQ(doc->GetTitle(), c.title);
    }
}

TEST_F(CurrentFile, RefreshGoesToTheInstalledView) {
    int refreshed = 0;
    RefreshActiveView(*doc);  // no view yet: nothing happens
    // Adds 1 only when the refresher is handed this very session.
    SetActiveViewRefresher([&](CSettlementDoc& d) { refreshed += &d == doc.get(); });
    RefreshActiveView(*doc);
    // The refresher outlives the test and holds references to its locals, so it has to be removed
    // here.
    SetActiveViewRefresher(nullptr);
    EXPECT_EQ(refreshed, 1);
}

}  // namespace
