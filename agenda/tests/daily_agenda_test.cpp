// The daily agenda through the window driver on Monday 14/12/2026 10:30, user SMITH2: the
// conveyancer choice and the flag, the day's limits, the rows of "All", of one conveyancer
// and of a typed quote, the load's texts and write-backs, Delete's focus, Edit, Print, Select
// and command 32855.
#include "agenda/ui/daily_agenda.h"
#include "agenda/agenda_modes.h"
#include "agenda/tests/file_agenda_office.h"
#include "controls/date_entry.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/text_helpers.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <algorithm>

namespace {

using mfc::testing::Dialog;
namespace id = agenda::dailyagenda;
namespace tasks = agenda::tasks;

// Drives the daily agenda dialog over a test office. A test writes agenda rows first, then Run
// opens the dialog modally and plays a script against its controls, and the table is read back
// once the dialog has closed. Dialogs and message boxes that a script will raise are announced to
// the driver before Run, because they appear while the script is still running. Rows are told
// apart by their record numbers, which stay the same however the grid is sorted.
const CString kAlldayFile = "2026/0043";

class DailyAgenda : public agendatest::FileAgendaOffice {
protected:
    // The base builds the office, so it must run before the setting is written. The current file
    // is set because a load focuses a row of that file and shows its details.
    void SetUp() override {
        FileAgendaOffice::SetUp();
        agenda::InstallDailyAgenda();
        // F opens the dialog on the user's own name. Tests that want "All" write T or Y before
        // they call Run, as a new dialog then opens with that value.
        ASSERT_TRUE(o.Setting("RateDaAg", "F"));
        o.doc->m_currentRefNum = agendatest::kAgendaFile;
    }
    using Script = std::function<void(Dialog&, CPropertiesDailyAgenda&)>;
    // DoModal does not return until the dialog closes, so the script is handed to the driver
    // beforehand and runs inside that call. Posted messages are run first, so that the script
    // finds the work the dialog put off while opening already done. A script may close the dialog
    // itself; otherwise it is cancelled here.
    void Run(const Script& script) {
        ui.OnDialog<CPropertiesDailyAgenda>([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
            ui.RunPostedMessages();
            script(d, dialog);
            if (d.IsOpen()) d.Cancel();
        });
        CPropertiesDailyAgenda dialog;
        dialog.DoModal();
    }
    // Adds a row on the day the dialog opens on and returns its record number. The extra values
    // come after the defaults, so a field given again is written last and wins: the "other day"
    // row gets 20261215 this way.
    long Today(const CString& ref, const char* mode, const char* convey, const char* note = "note",
               filetest::Values more = {}) {
        filetest::Values values{{"REFNUM", ref}, {"MODE", mode}, {"DATE", "20261214"}, {"MODENOTE", note},
                                {"CONVEY", convey}};
        values.insert(values.end(), more.begin(), more.end());
        return o.AddRow(values);
    }
    // The index is the row's place on the screen, which changes with sorting and deleting; it is
    // not the record number.
    static CFileAgendaRecord* RecordAt(CPropertiesDailyAgenda& dialog, int i) {
        return dynamic_cast<CFileAgendaRecord*>(dialog.m_grid.GetRows()->GetAt(i)->GetRecord());
    }
    static std::vector<long> Listed(CPropertiesDailyAgenda& dialog) {
        std::vector<long> records;
        for (int i = 0; i < dialog.m_grid.GetRows()->GetCount(); ++i) records.push_back(RecordAt(dialog, i)->RecordNumber());
        // Sorted by record number, so a comparison tells which rows are listed and nothing about
        // their order. The sorting test reads the rows in screen order with a lambda of its own.
        std::sort(records.begin(), records.end());
        return records;
    }
    // Moves the grid's focus as well as finding the line, so a command clicked next acts on this
    // row. A missing record fails the test and gives null; callers that go straight on to ItemText
    // need the row to be listed.
    static CFileAgendaRecord* Focus(CPropertiesDailyAgenda& dialog, long record) {
        CXTPReportRows* rows = dialog.m_grid.GetRows();
        for (int i = 0; i < rows->GetCount(); ++i)
            if (RecordAt(dialog, i)->RecordNumber() == record) {
                dialog.m_grid.SetFocusedRow(rows->GetAt(i));
                return RecordAt(dialog, i);
            }
        ADD_FAILURE() << "no row of record " << record;
        return nullptr;
    }
    static long FocusedNumber(CPropertiesDailyAgenda& dialog) {
        CFileAgendaRecord* r = dialog.FocusedRecord();
        // Record numbers start at 1, so -1 cannot be mistaken for a row.
        return r ? r->RecordNumber() : -1;
    }
    // Each name tries one rule of the choice list. JONES and JONES2 end up as one JONES, SMITH is
    // already there from the office and is not repeated, and TEMP*, the inactive OLD and the blank
    // name do not appear.
    void Users() {
        for (const filetest::Values& user :
             std::vector<filetest::Values>{{{"USERNAME", "JONES"}}, {{"USERNAME", "TEMP*"}}, {{"USERNAME", "JONES2"}},
                                           {{"USERNAME", "OLD"}, {"INACTIVE", "T"}}, {{"USERNAME", "SMITH"}},
                                           {{"USERNAME", "Allday"}}, {{"USERNAME", "  "}}, {{"USERNAME", "BROWN"}}})
            ASSERT_GT(o.Add(kUsersTable, user), 0);
        const std::vector<long> brown = o.Find(kUsersTable, "USERNAME", "BROWN");
        ASSERT_EQ(brown.size(), 1u);
        // BROWN's record is only marked deleted, and the opening test still expects the name in
        // the list.
        ASSERT_TRUE(o.Delete(kUsersTable, brown[0]));
    }
};

TEST_F(DailyAgenda, OpensOnTheOwnNameOrOnAllWithTheFlag) {
    Users();
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        EXPECT_EQ(d.Caption(), "Daily Agenda - SMITH");
        // Item 0 is "All", so the user's own name, cut from SMITH2 to SMITH, is item 1.
        EXPECT_EQ(d.CurSel(id::kChoice), 1);
        std::vector<CString> items;
        for (int i = 0; i < d.ItemCount(id::kChoice); ++i) {
            CString text;
            dialog.m_choiceBox.GetLBText(i, text);
            items.push_back(text);
        }
        // The new office's own users come first.
        EXPECT_EQ(items, (std::vector<CString>{"All", "SMITH", "MARY", "JOHN", "JONES", "Allday", "BROWN"}));
        EXPECT_FALSE(dialog.GetDlgItem(id::kShowAll)->IsWindowVisible());
        EXPECT_FALSE(dialog.IsDlgButtonChecked(id::kShowAll));
        EXPECT_EQ(d.Text(id::kDayText), "Monday, December 14, 2026");
        EXPECT_EQ(d.Text(id::kLineText), "Line 0 of 0");
        CXTPReportColumns* columns = dialog.m_grid.GetColumns();
        ASSERT_EQ(columns->GetCount(), 7);
        const char* captions[] = {"Agenda", "Ref #", "", "Action", "", "", ""};
        // The last three columns have no width but still carry data: column 4 holds the note and
        // column 5 the sort key ending in the mode, and later tests read both through ItemText.
        const int widths[] = {253, 65, 15, 240, 0, 0, 0};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(columns->GetAt(i)->GetCaption(), captions[i]);
            EXPECT_EQ(columns->GetAt(i)->GetWidth(), widths[i]);
        }
    });
    ASSERT_TRUE(o.Setting("RateDaAg", "T"));
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        EXPECT_EQ(d.Caption(), "Daily Agenda - All");
        EXPECT_EQ(d.CurSel(id::kChoice), 0);
        EXPECT_TRUE(dialog.IsDlgButtonChecked(id::kShowAll));
    });
}

TEST_F(DailyAgenda, DaysStopAtTheirLimitsAndTheDateGoesAnywhere) {
    // The date dialog starts from the day on show, which by then is the upper limit. The typed
    // date is read as day, month, year: 01/06/2029 becomes 1 June.
    ui.OnDialog<CDateEntry>([&](Dialog&, CDateEntry& entry) {
        EXPECT_EQ(entry.m_dateText, "13/12/2029");
        entry.m_dateText = "01/06/2029";
        entry.EndDialog(IDOK);
    });
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        // The lower limit is 30 days back, 14 December to 14 November, so the 31st click changes
        // nothing.
        for (int i = 0; i < 31; ++i) d.Click(id::kPrevious);
        EXPECT_EQ(d.Text(id::kDayText), "Saturday, November 14, 2026");
        // The day is counted in seconds. 1120 days from 14/11/2026 is 08/12/2029, so five of the
        // ten clicks move and the rest stop at 13/12/2029, 1095 days after the opening day.
        dialog.m_day += 1120 * 86400;
        for (int i = 0; i < 10; ++i) d.Click(id::kNext);
        EXPECT_EQ(d.Text(id::kDayText), "Thursday, December 13, 2029");
        d.Click(id::kDate);
        EXPECT_EQ(d.Text(id::kDayText), "Friday, June 01, 2029");
    });
}

TEST_F(DailyAgenda, TheChoiceSelectsItsConveyancersOnly) {
    Users();
    ASSERT_TRUE(o.AddFile(kAlldayFile, {{"CONVEY", "Allday"}}));
    const long smith = Today(agendatest::kAgendaFile, "9", "SMITH");
    const long allday = Today(kAlldayFile, "9", "Allday");
    // No user is called x, so this row is missing even from "All", which gathers the rows of the
    // listed conveyancers and not the whole day.
    Today(agendatest::kAgendaFile, "9", "x");
    Today("2026/0099", "9", "SMITH");  // no such file
    Today(agendatest::kAgendaFile, "9", "SMITH", "other day", {{"DATE", "20261215"}});
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        EXPECT_EQ(Listed(dialog), std::vector<long>{smith});
        d.SelectString(id::kChoice, "Allday");
        EXPECT_EQ(d.Caption(), "Daily Agenda - Allday");
        EXPECT_EQ(Listed(dialog), std::vector<long>{allday});
        d.Select(id::kChoice, 0);
        EXPECT_EQ(Listed(dialog), (std::vector<long>{smith, allday}));
        // Typed text is taken as a name, quote marks and .OR. included. It matches no conveyancer,
        // so the list is empty instead of widening to other rows.
        d.Type(id::kChoice, "SMITH\" .OR. \"1");
        EXPECT_TRUE(Listed(dialog).empty());
        EXPECT_EQ(d.Text(id::kLineText), "Line 0 of 0");
        d.Type(id::kChoice, "All");
        EXPECT_EQ(Listed(dialog), (std::vector<long>{smith, allday}));
    });
}

TEST_F(DailyAgenda, TheLoadsTextsAndWriteBacks) {
    ASSERT_TRUE(o.AddFile(kAlldayFile, {{"CONVEY", "Allday"}, {"VOLFOLNUM", "2101/345"}}));
    // Two rows with blank notes show that the load fills each one it meets, not just the first.
    // The text takes the folio from the file's VOLFOLNUM and the date from the row.
    const long search1 = Today(kAlldayFile, "7", "Allday", "");
    const long search2 = Today(kAlldayFile, "7", "Allday", "");
    // A booking that is still open: the load completes it, so status L becomes C in the table
    // although nobody touches the row.
    const long booked = Today(kAlldayFile, "1", "Allday", "Booked", {{"STATUS", "L"}, {"TAGNAME", "Allday"}});
    const long blankTag = Today(agendatest::kAgendaFile, "2", "SMITH");
    const long red = Today(agendatest::kAgendaFile, "B", "SMITH");
    // Y counts as yes just like T, so the rows of Allday and SMITH appear in one list of five.
    ASSERT_TRUE(o.Setting("RateDaAg", "Y"));
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        ASSERT_EQ(dialog.m_grid.GetRows()->GetCount(), 5);
        for (long row : {search1, search2})
            EXPECT_EQ(Focus(dialog, row)->ItemText(4), "Check Search Required 2101/345 for Settlement on 14/12/2026");
        EXPECT_EQ(Focus(dialog, blankTag)->ItemText(2), "#");
        EXPECT_EQ(Focus(dialog, booked)->ItemText(2), "");
        EXPECT_EQ(Focus(dialog, booked)->ItemText(1), kAlldayFile);
        EXPECT_EQ(Focus(dialog, red)->GetItem(3)->GetBackgroundColor(), agenda::kAgendaRed);
        EXPECT_NE(Focus(dialog, blankTag)->GetItem(0)->GetBackgroundColor(), agenda::kAgendaRed);
        // The current file's row is focused with its details.
        EXPECT_EQ(TrimBoth(d.Text(id::kReference)), agendatest::kAgendaFile);
        // Focus was last called for blankTag, a row of the current file, so these are the details
        // of that row. Another Focus call in between would change what is read here.
        EXPECT_EQ(d.Text(id::kBuyer), "Bob Buyer");
        EXPECT_NE(d.Text(id::kLineText).Find("of 5"), -1);
    });
    // Read after the dialog has closed, these show that loading alone wrote the new status and
    // note to the table.
    EXPECT_EQ(o.Entry(booked).status, "C");
    EXPECT_EQ(o.Entry(search1).modeNote, "Check Search Required 2101/345 for Settlement on 14/12/2026");
}

TEST_F(DailyAgenda, EachLoadSortsByTheKeyAndABlankConditionIsTheFirst) {
    // The rows are added in the order 9, C, 8, so record order cannot pass for key order.
    const long nine = Today(agendatest::kAgendaFile, "9", "SMITH");
    const long late = Today(agendatest::kAgendaFile, "C", "SMITH");
    const long special = Today(agendatest::kAgendaFile, "8", "SMITH");  // SPECNUMBER blank
    auto order = [](CPropertiesDailyAgenda& dialog) {
        std::vector<long> records;
        for (int i = 0; i < dialog.m_grid.GetRows()->GetCount(); ++i) records.push_back(RecordAt(dialog, i)->RecordNumber());
        return records;
    };
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        EXPECT_EQ(order(dialog), (std::vector<long>{special, nine, late}));
        // The current file's first row is focused: the blank number is condition 1.
        EXPECT_EQ(d.Text(id::kExtra), "Subject tofinance approval");
        CXTPReportColumnOrder* sort = dialog.m_grid.GetColumns()->GetSortOrder();
        sort->Clear();
        sort->Add(dialog.m_grid.GetColumns()->GetAt(5), FALSE);  // a header sort, descending
        dialog.m_grid.Populate();
        EXPECT_EQ(order(dialog), (std::vector<long>{late, nine, special}));
        // Going to the next day and back loads the first day afresh, which drops the descending
        // sort set above.
        d.Click(id::kNext).Click(id::kPrevious);
        EXPECT_EQ(order(dialog), (std::vector<long>{special, nine, late})) << "the reload sorts by the key again";
    });
}

TEST_F(DailyAgenda, DeleteFocusesTheRowAboveOrTheCurrentFile) {
    ASSERT_TRUE(o.AddFile(kAlldayFile, {{"CONVEY", "SMITH"}}));
    // Rising status dates keep the rows on screen in the order they are added here, which the
    // focus checks below depend on.
    const long first = Today(kAlldayFile, "9", "SMITH", "a", {{"STATUSDATE", "20261201"}});
    const long second = Today(kAlldayFile, "9", "SMITH", "b", {{"STATUSDATE", "20261202"}});
    const long third = Today(kAlldayFile, "9", "SMITH", "c", {{"STATUSDATE", "20261203"}});
    const long current = Today(agendatest::kAgendaFile, "B", "SMITH", "d", {{"STATUSDATE", "20261204"}});
    const long duty = Today(agendatest::kAgendaFile, "F", "SMITH", "e", {{"STATUSDATE", "20261205"}});
    // Four questions for four clicks: the stamp duty row is asked about like the others, and the
    // refusal comes only after the yes.
    for (int i = 0; i < 4; ++i) ui.ExpectMessageBox(agenda::kDeleteAgendaQuestion, IDYES);
    ui.ExpectMessageBox(agenda::kCannotDeleteStampDuty);
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        ASSERT_EQ(RecordAt(dialog, 0)->RecordNumber(), first);
        Focus(dialog, second);
        d.Click(id::kDelete);
        // With a row above the deleted one, the focus goes there. The next deletion takes the top
        // row, and the focus then passes over "third" to the current file's row.
        EXPECT_EQ(FocusedNumber(dialog), first);
        Focus(dialog, first);
        d.Click(id::kDelete);
        EXPECT_EQ(FocusedNumber(dialog), current);
        Focus(dialog, current);
        d.Click(id::kDelete);
        Focus(dialog, duty);
        d.Click(id::kDelete);
    });
    EXPECT_FALSE(o.Live(first));
    EXPECT_FALSE(o.Live(second));
    EXPECT_FALSE(o.Live(current)) << "a red B row is deletable";
    EXPECT_TRUE(o.Live(third));
    EXPECT_TRUE(o.Live(duty));
    // A deleted record is marked and not removed, so it can still be read by its number. Who
    // deleted it and when is kept in textStr.
    EXPECT_EQ(o.Entry(second).textStr, "User-SMITH, Date-2026-12-14 10:30:00");
}

TEST_F(DailyAgenda, EditChangesModeAndTextInPlace) {
    const long row = Today(agendatest::kAgendaFile, "2", "SMITH", "Old text");
    ui.OnDialog<CDailyAgendaTasks>([&](Dialog& d, CDailyAgendaTasks&) {
        EXPECT_EQ(d.CurSel(tasks::kMode), 2);
        d.SetText(tasks::kDetails, "");
        // Items and mode characters run together, so item 9 is mode 9.
        d.Select(tasks::kMode, 9);
        d.Ok();
    });
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        Focus(dialog, row);
        d.Click(id::kEdit);
        // The line is looked up again after the edit, so the check reads what the grid holds now.
        CFileAgendaRecord* line = Focus(dialog, row);
        EXPECT_EQ(line->ItemText(0), "Miscellaneous Entry");
        EXPECT_EQ(line->ItemText(5).Right(1), "9");
    });
    const agenda::AgendaEntry e = o.Entry(row);
    EXPECT_EQ(e.mode + "|" + e.date, "9|20261214");
}

TEST_F(DailyAgenda, AHeldRecordIsLeftAloneWithoutAWord) {
    const long row = Today(agendatest::kAgendaFile, "1", "SMITH", "");
    // A second handle keeps the record locked until the end of the test, so the load, the tag
    // command, Edit and Delete all meet a record they cannot write.
    DATA4* other = HoldRecord(row);
    ui.ExpectMessageBox(agenda::kDeleteAgendaQuestion, IDYES);
    ui.OnDialog<CDailyAgendaTasks>([&](Dialog& d, CDailyAgendaTasks&) {
        d.SetText(tasks::kDetails, "Changed");
        d.Ok();
    });
    Run([&](Dialog& d, CPropertiesDailyAgenda& dialog) {
        ASSERT_EQ(dialog.m_grid.GetRows()->GetCount(), 1);
        EXPECT_EQ(RecordAt(dialog, 0)->ItemText(3), "** Outstanding **") << "the write-back was refused";
        d.Select(id::kCommand, int(agenda::AgendaCommand::kTagName));
        d.Click(id::kExecute);
        d.Click(id::kEdit);
        d.Click(id::kDelete);
    });
    // The one box is the delete question, so none of the refused writes raised a message.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    const agenda::AgendaEntry e = o.Entry(row);
    // Status, tag and note are joined so that one comparison shows all three still blank.
    EXPECT_EQ(e.status + "|" + e.tagName + "|" + e.modeNote, "||");
    EXPECT_TRUE(o.Live(row));
    d4close(other);
}

TEST_F(DailyAgenda, PrintOfAnEmptyDay) {
    CString pdf;
    Run([&](Dialog&, CPropertiesDailyAgenda& dialog) { pdf = dialog.Print(); });
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].path, pdf);
    EXPECT_TRUE(viewed[0].protectedDocument);
    // The name carries the office clock's date and time to the second: 14/12/2026 10:30:00 gives
    // 20261214103000.
    EXPECT_NE(pdf.Find("\\DailyAgenda_20261214103000.pdf"), -1) << pdf.GetString();
    const std::string text = pdftest::pdfText(o.office.Native(pdf));
    EXPECT_NE(text.find("Daily Agenda Monday, December 14, 2026 for SMITH"), std::string::npos) << text;
}

TEST_F(DailyAgenda, SelectMakesTheFileCurrentAndTheCommandRebuildsTheSummaryOnce) {
    ASSERT_TRUE(o.AddFile(kAlldayFile, {{"CONVEY", "SMITH"}}));
    // The only row belongs to a file that is not the current one, so a change of current file can
    // only come from Select.
    Today(kAlldayFile, "9", "SMITH");
    int opened = 0;
    ui.OnDialog<CPropertiesDailyAgenda>([&](Dialog& d, CPropertiesDailyAgenda&) {
        ++opened;
        d.Click(id::kSelect);
        d.Cancel();
    });
    shell::testing::RecordingContext ctx(agenda::kDailyAgendaCommand, o.doc.get());
    const shell::CommandEntry* entry = shell::FindCommand(agenda::kDailyAgendaCommand);
    ASSERT_TRUE(entry && entry->handler);
    entry->handler(ctx);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(TrimBoth(o.doc->GetCurrentRefNumKey()), kAlldayFile);
    EXPECT_EQ(std::count(ctx.log.begin(), ctx.log.end(), "summary"), 1);
    // The same command without Select: a fresh context starts with an empty log, and closing the
    // dialog must leave it without a summary entry.
    ui.OnDialog<CPropertiesDailyAgenda>([&](Dialog& d, CPropertiesDailyAgenda&) { d.Cancel(); });
    shell::testing::RecordingContext again(agenda::kDailyAgendaCommand, o.doc.get());
    entry->handler(again);
    EXPECT_EQ(std::count(again.log.begin(), again.log.end(), "summary"), 0);
}

}  // namespace
