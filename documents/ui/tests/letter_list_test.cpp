// The Letter List through the window driver on a throw-away office: the number check as the
// user meets it, names as typed and cut, the delete that the agenda guards, a second process
// holding the table, the dialogs worked by keys, clicks and double clicks, and the command.
#include "documents/ui/letter_list.h"

#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/window_routes.h"
#include "documents/letter_numbers.h"
#include "documents/ui/install.h"
#include "documents/ui/letter_information.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/tests/peer.h"
#include "platform/xbase/xbase.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <Qt>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace documents;
using mfc::testing::Dialog;

// A record of table 79 as stored: name (trailing blanks gone), number, days, deleted.
using Stored = std::tuple<std::string, int, int, bool>;

// Each test gets its own office with an empty letters table, a session on it and a window driver.
// Run shows the list and hands it to the test's script; a click on Add or Edit opens the nested
// entry dialog, whose handler takes the next script from entryScripts. A script must therefore be
// queued before the click, because the click does not return until the entry dialog has closed.
// Rows reads what the list shows and Table what reached the disk, so a test can check the two
// separately.
class LetterList : public ::testing::Test {
protected:
    void SetUp() override {
        InstallWindowRoutes();
        // TYPE holds the letter's number. The width of 50 for NAME is the limit at which longer
        // names are cut.
        ASSERT_TRUE(office.MakeCatalogTable(kLettersTable, {{"NAME", 'C', 50}, {"TYPE", 'N', 4}, {"DAYS", 'N', 4}}));
        doc = office.NewSession();
        // One handler serves all entry dialogs of a test, so the order of the queue must match the
        // order of the clicks.
        ui.OnDialog<CLetterInformation>([this](Dialog& d, CLetterInformation& self) {
            ++entryDialogs;
            if (entryScripts.empty()) {
                ADD_FAILURE() << "an entry dialog nobody expected";
                // Without a script nobody would close the modal dialog, so it is cancelled after
                // the failure is recorded.
                d.Cancel();
                return;
            }
            auto script = std::move(entryScripts.front());
            // Removed before it runs, so the queue then holds only the scripts still to come.
            entryScripts.pop_front();
            script(d, self);
            // A script may end with the dialog still open, for instance when OK was refused;
            // cancelling lets the click that opened it return.
            if (d.IsOpen()) d.Cancel();
        });
    }
    void TearDown() override {
        // A script left over means that a click opened no entry dialog, so the expectations inside
        // that script never ran.
        EXPECT_TRUE(entryScripts.empty()) << "an entry dialog that never opened";
        RemoveWindowRoutes();
    }

    CString LettersPath() const { return office.dataDir + "\\" + TableCatalog[kLettersTable]; }
    CString AgendaPath() const { return office.dataDir + "\\" + TableCatalog[kAgendaTable]; }
    void AddLetter(const char* name, int number, int days) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(office.AppendRow(LettersPath(), {{"NAME", name},
                                                     {"TYPE", CString(std::to_string(number).c_str())},
                                                     {"DAYS", CString(std::to_string(days).c_str())}}));
    }
    void AddOneTwoSeven() {
        AddLetter("Letter to bank", 1, 5);
        AddLetter("Letter to buyer", 2, 7);
        AddLetter("Letter to council", 7, 14);
    }
    void MakeAgenda(const std::vector<std::pair<const char*, const char*>>& modeAndNumber) {
        // SPECNUMBER is text two characters wide, so a one-digit number is passed with a leading
        // blank, as " 7". An empty argument makes an agenda without tasks.
        ASSERT_TRUE(office.MakeCatalogTable(kAgendaTable, {{"REFNUM", 'C', 9}, {"MODE", 'C', 1}, {"SPECNUMBER", 'C', 2}}));
        for (auto [mode, number] : modeAndNumber)
            ASSERT_TRUE(office.AppendRow(AgendaPath(), {{"REFNUM", "2014/0001"}, {"MODE", mode}, {"SPECNUMBER", number}}));
    }
    void DeleteRecord(const CString& path, long record) {
        DATA4* t = d4open(office.Builder(), path);
        ASSERT_NE(t, nullptr);
        d4go(t, record);
        // The record is only marked: it keeps its place and number, and Table still returns it
        // with its last element true. Record numbers start at 1.
        d4delete(t);
        d4close(t);
    }
    std::vector<Stored> Table() {
        std::vector<Stored> rows;
        DATA4* t = d4open(office.Builder(), LettersPath());
        // A table that does not open reads as no rows, so a test that expects records fails on its
        // comparison.
        if (!t) return rows;
        // No index is selected, so the walk is in record order. d4skip gives a non-zero code when
        // it passes the last record, which ends the loop. Deleted records are visited too.
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            // f4str answers with a buffer of the library that the next call may overwrite, padded
            // to the full field width; hence the copy into a CString and the trim.
            CString name = f4str(d4field(t, "NAME"));
            name.TrimRight(' ');
            rows.emplace_back(name.GetString(), f4int(d4field(t, "TYPE")), f4int(d4field(t, "DAYS")), d4deleted(t) != 0);
        }
        d4close(t);
        return rows;
    }
    static std::vector<std::vector<CString>> Rows(CLetterList& list) {
        std::vector<std::vector<CString>> rows;
        CXTPReportRows* all = list.m_list.GetRows();
        for (int i = 0; i < all->GetCount(); ++i) {
            std::vector<CString> cells;
            // The cells come as name, days, number, while Stored has name, number, days: the same
            // letter is {"Letter to bank", "5", "1"} here and {"Letter to bank", 1, 5, false} in
            // Table. The cast is unchecked and relies on all three items being text items.
            for (int item = 0; item < 3; ++item)
                cells.push_back(static_cast<CXTPReportRecordItemText*>(all->GetAt(i)->GetRecord()->GetItem(item))->GetValue());
            rows.push_back(cells);
        }
        return rows;
    }
    // A real click on the row, then the button, as the user picks a letter.
    static void ClickRow(Dialog& d, CLetterList& list, int row) {
        // The row is its position in the list counted from 0, not the letter's number: with 1, 2
        // and 7 listed, row 2 is letter 7. The point lies 20 pixels in from the row's left edge,
        // at half its height.
        const CRect r = list.m_list.GetRowRect(list.m_list.GetRows()->GetAt(row));
        d.MouseClick(kIdcLetterList, POINT{r.left + 20, r.CenterPoint().y});
    }
    static void DoubleClickAt(Dialog& d, CLetterList& list, POINT at) {
        list.m_list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // Runs whatever the double click has posted, so that its effect is there when the test
        // checks.
        d.driver().RunPostedMessages();
    }
    // Fills the entry dialog by keys and presses OK.
    static std::function<void(Dialog&, CLetterInformation&)> Enter(const char* name, const char* days,
                                                                   const char* number) {
        // The capture copies the pointers, not the text, so the strings must live until the dialog
        // opens. Literals do, and so does a string declared outside the Run call. A null name
        // leaves the name box alone, which editing needs because the box is read-only there.
        return [=](Dialog& d, CLetterInformation&) {
            if (name) d.Type(kIdcLetterName, name);
            d.Type(kIdcDaysAction, days).Type(kIdcLetterNumber, number).Ok();
        };
    }
    // Runs the list with `script`, then closes it.
    void Run(const std::function<void(Dialog&, CLetterList&)>& script) {
        // The handler refers to this call's script, so each Run registers its own before showing
        // the list.
        ui.OnDialog<CLetterList>([&](Dialog& d, CLetterList& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        CLetterList list(*doc);
        list.DoModal();
    }

    // Members are destroyed in reverse order, so the session goes before the office whose tables
    // it works on.
    coretest::OfficeFixture office;
    mfc::testing::UiDriver ui;
    std::unique_ptr<CSettlementDoc> doc;
    std::deque<std::function<void(Dialog&, CLetterInformation&)>> entryScripts;
    int entryDialogs = 0;
};

TEST_F(LetterList, ListsTheLiveLettersInRecordOrder) {
    AddOneTwoSeven();
    AddLetter("Deleted letter", 9, 1);
    // The fourth record is the letter just added, so the list must come out with three rows
    // although the table has four records.
    DeleteRecord(LettersPath(), 4);
    Run([&](Dialog& d, CLetterList& self) {
        EXPECT_EQ(d.Caption(), "Letter List");
        EXPECT_EQ(d.Text(kIdcLetterAdd), "&Add");
        EXPECT_EQ(d.Text(kIdcLetterEdit), "&Edit");
        EXPECT_EQ(d.Text(kIdcLetterDelete), "&Delete");
        EXPECT_EQ(d.Text(IDCANCEL), "Close");
        CXTPReportColumns* columns = self.m_list.GetColumns();
        ASSERT_EQ(columns->GetCount(), 3);
        EXPECT_EQ(columns->GetAt(0)->GetCaption(), "Letter Name");
        EXPECT_EQ(columns->GetAt(0)->GetWidth(), 375);
        EXPECT_EQ(columns->GetAt(1)->GetCaption(), "Days Active");
        EXPECT_EQ(columns->GetAt(2)->GetCaption(), "Number");
        EXPECT_EQ(self.m_list.GetGridStyle(TRUE), xtpReportGridSolid);
        EXPECT_EQ(self.m_list.GetGridStyle(FALSE), xtpReportGridSolid);
        EXPECT_EQ(Rows(self), (std::vector<std::vector<CString>>{{"Letter to bank", "5", "1"},
                                                                {"Letter to buyer", "7", "2"},
                                                                {"Letter to council", "14", "7"}}));
        // The first cell carries a number counted from 1: the third row has 3, which is also its
        // record number here.
        EXPECT_EQ(self.m_list.GetRows()->GetAt(2)->GetRecord()->GetItem(0)->GetItemData(), DWORD_PTR(3));
    });
}

// Each case starts from a list holding 1, 2 and 7.
TEST_F(LetterList, ATakenNumberIsOfferedTheNextFreeOne) {
    struct Case {
        const char* what;
        bool edit;         // edit the row numbered 7, else add
        const char* typed;
        int answer;        // 0: no question expected; the question offers 8
        std::vector<int> numbers;  // TYPE of every record afterwards
    };
    // The number offered is one above the highest, 7 + 1 = 8, and not the first gap, 3. When
    // letter 7 is changed to 1, its own 7 still counts, so 8 is offered again. Typing 3 raises no
    // question because it is free, and the new record follows 7 in the table. Keeping 7 on letter
    // 7 is no clash with itself.
    const Case cases[] = {
        {"add 2, Yes", false, "2", IDYES, {1, 2, 7, 8}},
        {"add 2, No", false, "2", IDNO, {1, 2, 7}},
        {"add 3", false, "3", 0, {1, 2, 7, 3}},
        {"edit 7 keeping 7", true, "7", 0, {1, 2, 7}},
        {"edit 7 into 1, Yes", true, "1", IDYES, {1, 2, 8}},
        {"edit 7 into 1, No", true, "1", IDNO, {1, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the table that the case before has changed.
        ASSERT_TRUE(office.MakeCatalogTable(kLettersTable, {{"NAME", 'C', 50}, {"TYPE", 'N', 4}, {"DAYS", 'N', 4}}));
        AddOneTwoSeven();
        Run([&](Dialog& d, CLetterList& self) {
            // Queued before the click, since the question appears while the click is still being
            // handled.
            if (c.answer) d.driver().ExpectMessageBox(LetterNumberQuestion(8), c.answer);
            if (c.edit) {
                ClickRow(d, self, 2);
                // The name is passed as null because an edit cannot change it.
                entryScripts.push_back(Enter(nullptr, "14", c.typed));
                d.Click(kIdcLetterEdit);
            } else {
                entryScripts.push_back(Enter("New letter", "3", c.typed));
                d.Click(kIdcLetterAdd);
            }
        });
        std::vector<int> numbers;
        // Element 1 is the number. After No the table must be as it was, with neither a new record
        // nor a changed one.
        for (const Stored& s : Table()) numbers.push_back(std::get<1>(s));
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(LetterList, AnEmptyListTakesAnyNumberAndNamesAreStoredAsTypedOrCut) {
    // Ten characters more than the field holds.
    const std::string sixty(60, 'N');
    Run([&](Dialog& d, CLetterList& self) {
        // An empty name and zero days are accepted, and with no letters yet the number 7 raises no
        // question.
        entryScripts.push_back(Enter("", "0", "7"));
        d.Click(kIdcLetterAdd);
        entryScripts.push_back(Enter(sixty.c_str(), "30", "12"));
        d.Click(kIdcLetterAdd);
        // The list must already show the cut name, the same 50 characters that the table holds
        // below.
        EXPECT_EQ(Rows(self), (std::vector<std::vector<CString>>{{"", "0", "7"},
                                                                {CString(sixty.substr(0, 50).c_str()), "30", "12"}}));
    });
    EXPECT_EQ(Table(), (std::vector<Stored>{{"", 7, 0, false}, {sixty.substr(0, 50), 12, 30, false}}));
}

// By keyboard alone: Alt+A adds, the entry is typed with Tab between its boxes and Enter
// presses OK, and Escape closes the list.
TEST_F(LetterList, ByKeyboardAltAddsEnterSavesAndEscapeCloses) {
    Run([&](Dialog& d, CLetterList& self) {
        entryScripts.push_back([](Dialog& e, CLetterInformation&) {
            // The typing relies on the focus starting in the name box and on Tab going on to the
            // days and then the number.
            EXPECT_EQ(e.FocusedId(), kIdcLetterName);
            e.PressKeys("Settlement reminder").PressKey(Qt::Key_Tab).PressKeys("10");
            e.PressKey(Qt::Key_Tab).PressKeys("4").PressKey(Qt::Key_Return);
            // Return has closed the dialog by the time PressKey comes back, so the handler has
            // nothing left to cancel.
            EXPECT_FALSE(e.IsOpen());
        });
        // The key press returns only after the entry dialog has closed, so the new row can be
        // checked at once.
        d.PressKey(Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(Rows(self), (std::vector<std::vector<CString>>{{"Settlement reminder", "10", "4"}}));
        d.PressKey(Qt::Key_Escape);
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(Table(), (std::vector<Stored>{{"Settlement reminder", 4, 10, false}}));
}

TEST_F(LetterList, EditKeepsTheNameAndWritesDaysAndNumber) {
    AddOneTwoSeven();
    Run([&](Dialog& d, CLetterList& self) {
        // Row 1 is "Letter to buyer", stored as number 2 with 7 days.
        ClickRow(d, self, 1);
        entryScripts.push_back([](Dialog& e, CLetterInformation& info) {
            EXPECT_EQ(e.Caption(), "Letter Information");
            EXPECT_EQ(e.Text(kIdcLetterName), "Letter to buyer");
            EXPECT_NE(info.GetDlgItem(kIdcLetterName)->GetStyle() & ES_READONLY, 0u) << "the name cannot change";
            EXPECT_EQ(e.Text(kIdcDaysAction), "7");
            EXPECT_EQ(e.Text(kIdcLetterNumber), "2");
            EXPECT_FALSE(e.Visible(kIdcDisplayBankDetails));
            // 4 is free among 1, 2 and 7, so no question has to be queued.
            e.Type(kIdcDaysAction, "21").Type(kIdcLetterNumber, "4").Ok();
        });
        d.Click(kIdcLetterEdit);
        EXPECT_EQ(Rows(self)[1], (std::vector<CString>{"Letter to buyer", "21", "4"}));
        // Cancel writes nothing.
        ClickRow(d, self, 0);
        entryScripts.push_back([](Dialog& e, CLetterInformation&) { e.Type(kIdcDaysAction, "99").Cancel(); });
        d.Click(kIdcLetterEdit);
    });
    // The first record still has 5 days, not the 99 typed before Cancel; the second has its new
    // number and days in its old place.
    EXPECT_EQ(Table(), (std::vector<Stored>{{"Letter to bank", 1, 5, false},
                                            {"Letter to buyer", 4, 21, false},
                                            {"Letter to council", 7, 14, false}}));
}

TEST_F(LetterList, DoubleClicksEditARowAndNothingElse) {
    AddOneTwoSeven();
    Run([&](Dialog& d, CLetterList& self) {
        // Edit and Delete without a focused row do nothing.
        d.Click(kIdcLetterEdit).Click(kIdcLetterDelete);
        EXPECT_EQ(entryDialogs, 0);
        // Below the last row: nothing.
        const CRect last = self.m_list.GetRowRect(self.m_list.GetRows()->GetAt(2));
        // 30 pixels under the bottom edge of the last row, still in the list but on no row.
        DoubleClickAt(d, self, POINT{last.left + 20, last.bottom + 30});
        EXPECT_EQ(entryDialogs, 0);
        // On a row: its entry dialog.
        const CRect first = self.m_list.GetRowRect(self.m_list.GetRows()->GetAt(0));
        entryScripts.push_back([](Dialog& e, CLetterInformation&) {
            EXPECT_EQ(e.Text(kIdcLetterName), "Letter to bank");
            e.Cancel();
        });
        DoubleClickAt(d, self, POINT{first.left + 20, first.CenterPoint().y});
        EXPECT_EQ(entryDialogs, 1);
    });
    // The clicks on Edit and Delete without a row are silent: they bring up no message either.
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(LetterList, AnAgendaCorrespondenceTaskKeepsItsLetter) {
    AddOneTwoSeven();
    // Both tasks name letter 7, but only the one with mode "E" protects it; the second half of the
    // test removes that one and leaves "T".
    MakeAgenda({{"T", " 7"}, {"E", " 7"}});
    Run([&](Dialog& d, CLetterList& self) {
        ClickRow(d, self, 2);
        // The order matters: the question comes first, and the agenda's refusal follows only after
        // Yes.
        d.driver().ExpectMessageBox(kDeleteLetterQuestion, IDYES);
        d.driver().ExpectMessageBox(kLetterInUseMessage, IDOK);
        d.Click(kIdcLetterDelete);
        EXPECT_EQ(Rows(self).size(), 3u);
    });
    EXPECT_EQ(Table().size(), 3u);
    // A deleted record stays in the table, so the count of 3 proves nothing by itself; the flag
    // has to be checked as well.
    EXPECT_FALSE(std::get<3>(Table()[2]));

    // A task of another mode, or a deleted one, does not.
    MakeAgenda({{"T", " 7"}, {"E", " 7"}});
    // Record 2 is the "E" task. Marked as deleted it no longer counts, and the live "T" task does
    // not protect the letter.
    DeleteRecord(AgendaPath(), 2);
    Run([&](Dialog& d, CLetterList& self) {
        ClickRow(d, self, 2);
        d.driver().ExpectMessageBox(kDeleteLetterQuestion, IDNO);
        d.Click(kIdcLetterDelete);
        EXPECT_EQ(Rows(self).size(), 3u) << "No keeps it";
        // The row is not clicked again: it keeps the focus after No, so the second Delete acts on
        // the same letter.
        d.driver().ExpectMessageBox(kDeleteLetterQuestion, IDYES);
        d.Click(kIdcLetterDelete);
        EXPECT_EQ(Rows(self).size(), 2u);
    });
    // The row has left the list, but its record remains with the deleted flag set.
    EXPECT_EQ(Table(), (std::vector<Stored>{{"Letter to bank", 1, 5, false},
                                            {"Letter to buyer", 2, 7, false},
                                            {"Letter to council", 7, 14, true}}));
}

// MakeAgenda is not called here, so opening the agenda fails. The user sees the opener's message,
// and the letter is then deleted as if no task used it.
TEST_F(LetterList, WithoutAnAgendaTableTheDeleteGoesAhead) {
    AddOneTwoSeven();
    Run([&](Dialog& d, CLetterList& self) {
        ClickRow(d, self, 0);
        d.driver().ExpectMessageBox(kDeleteLetterQuestion, IDYES);
        d.driver().ExpectMessageBoxContaining("agenda.dbf", IDOK);  // the opener's message
        d.Click(kIdcLetterDelete);
        EXPECT_EQ(Rows(self).size(), 2u);
    });
    EXPECT_TRUE(std::get<3>(Table()[0]));
}

TEST_F(LetterList, AnotherProcessHoldingTheListIsSaidAndNothingIsSaved) {
    AddOneTwoSeven();
    // With an agenda present, even an empty one, the delete gets past the task check and the lock
    // is the only thing to stop it.
    MakeAgenda({});
    const std::vector<Stored> before = Table();
    xbase_test::Peer peer;
    ASSERT_EQ(peer.run(("open " + office.Native(LettersPath())).c_str()), 0);
    // The other process now holds the table locked until "unlock" below.
    ASSERT_EQ(peer.run("lockall"), 0);
    Run([&](Dialog& d, CLetterList& self) {
        // 9 is free, so the number raises no question and the lock message is the only one
        // expected.
        entryScripts.push_back(Enter("Held letter", "3", "9"));
        d.driver().ExpectMessageBox(kLetterListLockedMessage, IDOK);
        d.Click(kIdcLetterAdd);
        // The failed add must not leave a row in the list for a record that was never written.
        EXPECT_EQ(Rows(self).size(), 3u);
        ClickRow(d, self, 0);
        d.driver().ExpectMessageBox(kDeleteLetterQuestion, IDYES);
        d.driver().ExpectMessageBox(kLetterListLockedMessage, IDOK);
        d.Click(kIdcLetterDelete);
    });
    EXPECT_EQ(Table(), before);
    ASSERT_EQ(peer.run("unlock"), 0);
    // Read once more after the unlock, to show that no write was held back and carried out later.
    EXPECT_EQ(Table(), before);
}

TEST_F(LetterList, TheCommandNeedsTheSetupRightAndRunsTheListThenReleases) {
    InstallDialogServices();
    shell::RuleInputs in;
    EXPECT_FALSE(shell::QueryCommandState(kLetterMaintenanceCommand, in).enabled);
    // This one bit of the setup rights enables the command.
    in.rights.SETUP_FLAG = 0x0004;
    EXPECT_TRUE(shell::QueryCommandState(kLetterMaintenanceCommand, in).enabled);
    // All 16 bits except 0x0004 (0xFFFF - 4 = 0xFFFB), so no other setup right can stand in for
    // it.
    in.rights.SETUP_FLAG = 0xFFFB;
    EXPECT_FALSE(shell::QueryCommandState(kLetterMaintenanceCommand, in).enabled);

    AddOneTwoSeven();
    bool shown = false;
    // The command builds its own list dialog, so Run cannot be used and the handler is registered
    // here.
    ui.OnDialog<CLetterList>([&](Dialog& d, CLetterList& self) {
        shown = true;
        EXPECT_EQ(Rows(self).size(), 3u);
        d.Cancel();
    });
    shell::testing::RecordingContext ctx(kLetterMaintenanceCommand, doc.get());
    const shell::CommandEntry* entry = shell::FindCommand(kLetterMaintenanceCommand);
    // Stops the test before a missing entry or handler would be called through.
    ASSERT_TRUE(entry && entry->handler);
    entry->handler(ctx);
    EXPECT_TRUE(shown);
    // The log must hold exactly one release and nothing else.
    EXPECT_EQ(ctx.log, std::vector<std::string>{"release"});
}

}  // namespace
