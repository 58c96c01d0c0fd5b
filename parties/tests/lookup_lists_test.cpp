// The lookup list editor on a test postcode list: what each button does to the table and
// the list, the pack on OK, locks held by another user, a list whose table is missing, and
// the Lookups commands that open it.
#include "parties/ui/lookup_lists.h"

#include "parties/ui/install.h"
#include "parties/ui/lookup_dialogs.h"
#include "parties/tests/lookup_test_support.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

namespace {

using mfc::testing::Dialog;
using partiestest::kList;
using partiestest::kSystpost;
constexpr int kDelete = 1408;
constexpr int kAdd = 1020;
constexpr int kEdit = 1494;
constexpr int kEntryText = 1580;

// Fixture for the editor. SetUp adds three entries out of sort order, as records 1, 2 and 3, so
// that row and record differ: 6008 SUBIACO is record 3 but shows as row 1, and mixing the two up
// makes a test fail.
class LookupLists : public partiestest::LookupTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.ready);
        perth = AddEntry(kSystpost, "6000 PERTH");
        bank = AddEntry(kSystpost, "Bank of Perth");
        subiaco = AddEntry(kSystpost, "6008 SUBIACO");
    }
    // Runs the editor on `listType` with the script, then cancels it if it stayed open.
    void Run(const std::function<void(Dialog&, CLookupLists&)>& script, int listType = 0) {
        CLookupLists dlg;
        dlg.listType = listType;
        // Must be in place before DoModal, which blocks until the dialog ends. Enter has to be
        // called before Run too, as the entry dialog opens from within the editor.
        ui.OnDialog<CLookupLists>([&](Dialog& d, CLookupLists& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        dlg.DoModal();
    }
    // The entry dialog answers with this text (Cancel for null).
    void Enter(const char* text) {
        // The pointer is captured by value because the handler runs after Enter has returned; the
        // text must still exist then, which a string literal does. One call can answer several
        // openings: the lock test uses it for both Add and Edit.
        ui.OnDialog<CLookupEntry>([text](Dialog& d, CLookupEntry&) {
            if (!text) return (void)d.Cancel();
            d.SetText(kEntryText, text).Ok();
        });
    }
    // Reads the same table through the picker with editing off, to show what a user choosing a
    // postcode would see. The rows are copied before Cancel, while the list window still exists.
    std::vector<CString> PickerRows() {
        std::vector<CString> rows;
        CPostCodeLookup picker;
        picker.editMode = false;
        ui.OnDialog<CPostCodeLookup>([&](Dialog& d, CPostCodeLookup& self) {
            rows = Rows(self.m_list);
            d.Cancel();
        });
        picker.DoModal();
        return rows;
    }
    long perth = 0, bank = 0, subiaco = 0;
};

TEST_F(LookupLists, OpensSortedWithRecordNumbersAndCaption) {
    Run([&](Dialog& d, CLookupLists& self) {
        EXPECT_EQ(d.Caption(), "Post Code List");
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"6000 PERTH", "6008 SUBIACO", "Bank of Perth"}));
        // Item data ties a row to its record, so the record can still be found after sorting has
        // moved the row.
        EXPECT_EQ(long(self.m_list.GetItemData(1)), subiaco);
        EXPECT_EQ(long(self.m_list.GetItemData(2)), bank);
        SaveShot(*d.wnd(), "lookup_lists.png");
    });
}

// Delete marks the record at once and Cancel does not take it back; the record leaves the file
// only when a later OK packs the table.
TEST_F(LookupLists, DeleteThenCancelLeavesTheEntryMarkedAndOutOfEditorAndPicker) {
    ui.ExpectMessageBox("Are you sure you wish to delete Bank of Perth?", IDYES);
    Run([&](Dialog& d, CLookupLists& self) {
        d.SelectString(kList, "Bank of Perth").Click(kDelete);
        EXPECT_EQ(self.m_list.GetCount(), 2);
        EXPECT_TRUE(self.listChanged);
        d.Cancel();
    });
    EXPECT_TRUE(office.Deleted(kSystpost, bank));
    EXPECT_EQ(office.Count(kSystpost), 3) << "not packed";
    Run([&](Dialog&, CLookupLists& self) {
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"6000 PERTH", "6008 SUBIACO"}));
    });
    EXPECT_EQ(PickerRows(), (std::vector<CString>{"6000 PERTH", "6008 SUBIACO"}));
    // OK without a change packs nothing; after a change it does.
    Run([&](Dialog& d, CLookupLists&) { d.Ok(); });
    // listChanged belongs to one editor object: the deletion was made in an earlier one, so this
    // OK finds no change of its own and the marked record stays.
    EXPECT_EQ(office.Count(kSystpost), 3);
    Enter("6100 VICTORIA PARK");
    Run([&](Dialog& d, CLookupLists&) { d.Click(kAdd).Ok(); });
    // Still 3, but by another sum: 3 records plus the new one, less Bank of Perth packed away. The
    // pack renumbers the records after it, so the checks that follow search by text instead of
    // using bank.
    EXPECT_EQ(office.Count(kSystpost), 3);
    EXPECT_TRUE(office.Find(kSystpost, "TEXTLINE", "Bank of Perth").empty());
    EXPECT_EQ(office.Find(kSystpost, "TEXTLINE", "6100 VICTORIA PARK").size(), 1u);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(LookupLists, DeleteAsksFirstAndNeedsARow) {
    ui.ExpectMessageBox("Please select the entry to delete", IDOK);
    ui.ExpectMessageBox("Are you sure you wish to delete 6000 PERTH?", IDNO);
    Run([&](Dialog& d, CLookupLists& self) {
        d.Click(kDelete);
        d.SelectString(kList, "6000 PERTH").Click(kDelete);
        EXPECT_EQ(self.m_list.GetCount(), 3);
        EXPECT_FALSE(self.listChanged);
    });
    EXPECT_FALSE(office.Deleted(kSystpost, perth));
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_OK);
    EXPECT_EQ(ui.MessageBoxes()[1].buttonSet(), (UINT)MB_YESNO);
}

TEST_F(LookupLists, AnEditedEntryMovesToItsPlaceWithItsRecord) {
    CString shown;
    // Written out instead of calling Enter because the test also needs the text the entry dialog
    // opens with.
    ui.OnDialog<CLookupEntry>([&](Dialog& d, CLookupEntry&) {
        shown = d.Text(kEntryText);
        d.SetText(kEntryText, "6999 ZZ TOWN   ").Ok();
    });
    Run([&](Dialog& d, CLookupLists& self) {
        d.SelectString(kList, "6000 PERTH").Click(kEdit);
        // The trailing blanks are gone and the row has moved from 0 to 1, still carrying record 1:
        // the entry is changed in place, not deleted and added again.
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"6008 SUBIACO", "6999 ZZ TOWN", "Bank of Perth"}));
        EXPECT_EQ(long(self.m_list.GetItemData(1)), perth);
        d.Ok();
    });
    EXPECT_EQ(shown, "6000 PERTH");
    EXPECT_EQ(office.Read(kSystpost, perth, "TEXTLINE"), "6999 ZZ TOWN");
    EXPECT_EQ(office.Count(kSystpost), 3);
    // Without a row, and on Cancel, nothing happens.
    Enter(nullptr);
    // Edit without a row stays silent, whereas Delete shows a box asking for one.
    Run([&](Dialog& d, CLookupLists& self) {
        d.Click(kEdit);
        d.SelectString(kList, "Bank of Perth").Click(kEdit);
        EXPECT_FALSE(self.listChanged);
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 0u);
}

TEST_F(LookupLists, AnAddedEntryGetsItsNewRecord) {
    Enter("6050 MOUNT LAWLEY");
    Run([&](Dialog& d, CLookupLists& self) {
        d.Click(kAdd);
        const int row = self.m_list.FindStringExact(-1, "6050 MOUNT LAWLEY");
        ASSERT_GE(row, 0);
        // SetUp made records 1 to 3, so the appended one is 4. It is already written when Add is
        // done, which is why it survives the Cancel below.
        EXPECT_EQ(long(self.m_list.GetItemData(row)), 4);
        d.Cancel();
    });
    EXPECT_EQ(office.Read(kSystpost, 4, "TEXTLINE"), "6050 MOUNT LAWLEY");
}

// Another user holds the whole table: nothing is written and no row stands for a record it
// does not have.
TEST_F(LookupLists, ALockHeldElsewhereRefusesEveryChange) {
    // A second handle on the table, opened by the test to play the other user. d4lockAll returning
    // 0 means the lock was got, so the editor's own lock attempts must fail until d4unlock.
    DATA4* held = d4open(office.office.Builder(), office.TablePath(kSystpost));
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(d4lockAll(held), 0);
    // In script order: Add and Edit are refused, Delete asks first and is refused after the Yes,
    // and the pack on OK is refused last. That makes five boxes.
    for (int i = 0; i < 2; ++i) ui.ExpectMessageBox("Error Locking Lookup File", IDOK);
    ui.ExpectMessageBox("Are you sure you wish to delete 6008 SUBIACO?", IDYES);
    for (int i = 0; i < 2; ++i) ui.ExpectMessageBox("Error Locking Lookup File", IDOK);
    Enter("6050 MOUNT LAWLEY");
    Run([&](Dialog& d, CLookupLists& self) {
        d.Click(kAdd);
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"6000 PERTH", "6008 SUBIACO", "Bank of Perth"}));
        // An edit keeps its row as typed; the table keeps the entry.
        d.SelectString(kList, "6000 PERTH").Click(kEdit);
        // With 6000 PERTH renamed, the sorted list is 6008 SUBIACO, 6050 MOUNT LAWLEY, Bank of
        // Perth, so the edited row is row 1.
        EXPECT_EQ(self.m_list.FindStringExact(-1, "6050 MOUNT LAWLEY"), 1);
        d.SelectString(kList, "6008 SUBIACO").Click(kDelete);
        d.Ok();  // the pack is refused too
    });
    d4unlock(held);
    d4close(held);
    EXPECT_EQ(office.Count(kSystpost), 3);
    EXPECT_EQ(office.Read(kSystpost, perth, "TEXTLINE"), "6000 PERTH");
    EXPECT_FALSE(office.Deleted(kSystpost, subiaco));
}

// A table the engine will not append to (opened read-only): the text overwrites no entry
// and leaves no row.
TEST_F(LookupLists, AFailedAppendWritesNothingAndLeavesNoRow) {
    // Set before the editor opens its table, since the engine applies the flag to files as it
    // opens them. It is put back after Run because the engine belongs to the document and outlives
    // the editor.
    office.doc->m_engine->readOnly = 1;
    ui.ExpectMessageBoxContaining("when performing append\n", IDOK);
    Enter("6050 MOUNT LAWLEY");
    Run([&](Dialog& d, CLookupLists& self) {
        d.Click(kAdd);
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"6000 PERTH", "6008 SUBIACO", "Bank of Perth"}));
        EXPECT_FALSE(self.listChanged);
        d.Cancel();
    });
    office.doc->m_engine->readOnly = 0;
    EXPECT_EQ(office.Count(kSystpost), 3);
    EXPECT_EQ(office.Read(kSystpost, perth, "TEXTLINE"), "6000 PERTH");
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(LookupLists, WithoutItsTableTheButtonsTouchNothing) {
    std::filesystem::remove(office.office.Native(office.TablePath(90)));
    Run(
        [&](Dialog& d, CLookupLists& self) {
            // The editor sets its caption even with no table, unlike the postcode picker, which
            // then keeps its template's caption.
            EXPECT_EQ(d.Caption(), "Scan Documents List");
            EXPECT_EQ(self.m_list.GetCount(), 0);
            // The three buttons raise no message, not even the one Delete shows when no row is
            // selected, and OK still closes the editor.
            d.Click(kAdd).Click(kEdit).Click(kDelete).Ok();
            EXPECT_FALSE(d.IsOpen());
        },
        12);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    // The connection still works for the next list.
    Run([&](Dialog&, CLookupLists& self) { EXPECT_EQ(self.m_list.GetCount(), 3); });
}

// A command context that only knows its session and its command, and counts releases.
class Context : public shell::CommandContext {
public:
    Context(CSettlementDoc& doc, unsigned id) : m_doc(doc), m_id(id) {}
    int releases = 0;
    CSettlementDoc& Session() override { return m_doc; }
    unsigned CommandId() const override { return m_id; }
    bool LockCurrentUser() override { return true; }
    bool ShowUpdateDenied(bool) override { return false; }
    void ClearExclusiveFlag() override {}
    void UpdateMainTitle() override {}
    void RefreshFileSummary() override {}
    void RefreshActiveView() override {}
    void RedrawFrame() override {}
    void ReleaseConnection() override { ++releases; }
    DATA4* OpenTable(int) override { return nullptr; }
    bool AskYesNo(const CString&, shell::MessageIcon) override { return false; }
    void Tell(const CString&, shell::MessageIcon) override {}
    bool ChooseOpenFile(const shell::OpenFileRequest&, CString&) override { return false; }
    void PostCloseMainWindow() override {}
    void SendMainView(unsigned) override {}
    void ShellOpen(const CString&, bool) override {}
    void RunCustomizeSheet() override {}

private:
    CSettlementDoc& m_doc;
    unsigned m_id;
};

TEST_F(LookupLists, EachLookupsCommandOpensItsListThenReleasesTheConnection) {
    // Puts the command handlers in the shell's table, so it has to run before the entries found
    // there are called.
    parties::InstallServices();
    struct Case {
        unsigned id;
        int listType;
        const char* caption;
    };
    const Case cases[] = {
        {32813, 5, "Bank Codes List"},   {32814, 1, "Cheque Names List"},       {32816, 2, "Details List"},
        {32817, 10, "Development Name List"}, {32819, 11, "File Location Name List"},
        {32820, 7, "Miscellaneous Items List"}, {32821, 0, "Post Code List"}, {32822, 3, "Receipt Names List"},
        {32823, 12, "Scan Documents List"}, {32824, 9, "SMS String List"}, {32825, 6, "Special Conditions List"},
        {32826, 4, "Suburb Lookup List"}, {32827, 8, "Title Encumbrances List"},
    };
    for (const Case& c : cases) {
        // Starts at -1, which is no list type; starting at 0 would let a command that opened
        // nothing pass as the postcode list.
        int seen = -1;
        CString caption;
        ui.OnDialog<CLookupLists>([&](Dialog& d, CLookupLists& self) {
            seen = self.listType;
            caption = d.Caption();
            d.Cancel();
        });
        Context ctx(*office.doc, c.id);
        const shell::CommandEntry* entry = shell::FindCommand(c.id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->handler, nullptr) << c.id;
        entry->handler(ctx);
        EXPECT_EQ(seen, c.listType) << c.id;
        EXPECT_EQ(caption, c.caption) << c.id;
        EXPECT_EQ(ctx.releases, 1) << c.id;
    }
    // The company association entry and the menu itself open no list.
    EXPECT_EQ(shell::FindCommand(32815)->listNumber, -1);
    // The command table is shared by the whole test program, so these handlers are cleared again
    // for the tests that follow.
    for (const Case& c : cases) shell::RegisterCommandHandler(c.id, nullptr);
}

}  // namespace
