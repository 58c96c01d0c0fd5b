// The file agenda through the window driver on Monday 14/12/2026 10:30, user SMITH2: the rows
// of a fixture file (completed, booked, blank special condition, red), the commands run from
// the list, Move through the date entry, Delete's question, Edit and Add through the task
// editor, a record held elsewhere, the PDF, the CSV and command 32864.
#include "agenda/agenda_modes.h"
#include "agenda/tests/file_agenda_office.h"
#include "controls/date_entry.h"
#include "core/date_text.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "platform/win/paths.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using mfc::testing::Dialog;
namespace id = agenda::fileagenda;
namespace tasks = agenda::tasks;

// Runs the real dialog modally with a script inside it, then checks the grid, the boxes and the
// table. Task rows must be added before Run when the dialog has to load them, while checks on the
// table can be made during the script or after it.
class FileAgenda : public agendatest::FileAgendaOffice {
protected:
    void SetUp() override {
        FileAgendaOffice::SetUp();
        // The dialog is given no reference; it takes the file from the document, so this must be
        // set before Run.
        o.doc->m_currentRefNum = agendatest::kAgendaFile;
    }
    using Script = std::function<void(Dialog&, CFileAgenda&)>;
    // Registers the script, then blocks in DoModal until the dialog closes, so the script may
    // safely capture the test's locals by reference.
    void Run(const Script& script) {
        ui.OnDialog<CFileAgenda>([&](Dialog& d, CFileAgenda& dialog) {
            // Messages the dialog posted to itself while opening are handled first, so the script
            // starts on a settled dialog.
            ui.RunPostedMessages();
            script(d, dialog);
            // A script that leaves the dialog open would otherwise keep DoModal from returning.
            if (d.IsOpen()) d.Cancel();
        });
        CFileAgenda dialog;
        dialog.DoModal();
    }
    // Focuses the grid's row of that record.
    static CFileAgendaRecord* Focus(CFileAgenda& dialog, long record) {
        // Searches by record number because the grid sorts its rows and their positions say
        // nothing about the order of adding. Tests call this again after a command instead of
        // keeping an earlier pointer.
        CXTPReportRows* rows = dialog.m_grid.GetRows();
        for (int i = 0; i < rows->GetCount(); ++i) {
            auto* line = dynamic_cast<CFileAgendaRecord*>(rows->GetAt(i)->GetRecord());
            if (line && line->RecordNumber() == record) {
                dialog.m_grid.SetFocusedRow(rows->GetAt(i));
                return line;
            }
        }
        ADD_FAILURE() << "no row of record " << record;
        return nullptr;
    }
    // The command's enum value is used as the index in the command list, so the two must stay in
    // the same order.
    static void Execute(Dialog& d, CFileAgenda& dialog, long record, agenda::AgendaCommand command) {
        Focus(dialog, record);
        d.Select(id::kCommand, int(command));
        d.Click(id::kExecute);
    }
};

TEST_F(FileAgenda, RowsOfTheFile) {
    // The rows are added out of date order, so the sorted grid cannot match by chance.
    const long done = Task("2", "20261210", "Finance", {{"STATUS", "C"}, {"TAGNAME", "SMITH"}});
    const long booked = Task("1", "20261218", "Booked");
    const long special = Task("8", "20261222", "", {{"SPECNUMBER", "1"}});
    const long red = Task("B", "20261215", "Unconditional");
    Run([&](Dialog& d, CFileAgenda& dialog) {
        EXPECT_EQ(d.Caption(), "File Agenda - " + agenda::AgendaKey(agendatest::kAgendaFile));
        CXTPReportColumns* columns = dialog.m_grid.GetColumns();
        ASSERT_EQ(columns->GetCount(), 7);
        const char* captions[] = {"Agenda", "Date", "", "Action", "", "", ""};
        // The last three columns have width 0: they hold text the user does not see in the grid
        // but which is still read below, such as the details in item 4 and the condition's text in
        // item 6.
        const int widths[] = {253, 65, 15, 240, 0, 0, 0};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(columns->GetAt(i)->GetCaption(), captions[i]);
            EXPECT_EQ(columns->GetAt(i)->GetWidth(), widths[i]);
        }
        EXPECT_EQ(dialog.m_grid.GetGridStyle(TRUE), xtpReportGridSolid);
        EXPECT_EQ(d.ItemCount(id::kCommand), 5);
        CXTPReportRows* rows = dialog.m_grid.GetRows();
        ASSERT_EQ(rows->GetCount(), 4);
        // Sorted by date and mode.
        EXPECT_EQ(dynamic_cast<CFileAgendaRecord*>(rows->GetAt(0)->GetRecord())->RecordNumber(), done);
        // The row added last comes second, since 15/12 falls between 10/12 and 18/12.
        EXPECT_EQ(dynamic_cast<CFileAgendaRecord*>(rows->GetAt(1)->GetRecord())->RecordNumber(), red);
        EXPECT_EQ(Focus(dialog, done)->ItemText(3), "Completed by SMITH");
        EXPECT_EQ(Focus(dialog, done)->ItemText(1), "10/12/2026");
        CFileAgendaRecord* line = Focus(dialog, special);
        EXPECT_EQ(line->ItemText(4), "Special Consitions due on 22/12/2026");
        // The file's two condition lines are trimmed and joined with no space between them.
        EXPECT_EQ(line->ItemText(6), "Subject tofinance approval");
        line = Focus(dialog, red);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(line->GetItem(i)->GetBackgroundColor(), agenda::kAgendaRed);
        EXPECT_NE(Focus(dialog, booked)->GetItem(0)->GetBackgroundColor(), agenda::kAgendaRed);
        // The first row's details.
        EXPECT_EQ(d.Text(id::kAddress), "12 Hay Street Perth");
        EXPECT_EQ(d.Text(id::kConveyancer), "SMITH");
        EXPECT_EQ(d.Text(id::kSeller), "Ann Seller");
        EXPECT_EQ(d.Text(id::kBuyer), "Bob Buyer");
        // Still the note of the first row, although Focus has meanwhile gone through the others:
        // moving the focus from code does not refill these boxes.
        EXPECT_EQ(d.Text(id::kDetails), "Finance");
    });
    // No command was run, so opening the dialog wrote these itself: the booked row became
    // completed and the blank note of the special condition was filled in.
    EXPECT_EQ(o.Entry(booked).status, "C");
    EXPECT_EQ(o.Entry(special).modeNote, "Special Consitions due on 22/12/2026");
}

// The steps build on each other: each command starts from the row as the one before left it, so
// their order cannot be changed freely.
TEST_F(FileAgenda, ExecuteRunsTheCommands) {
    const long row = Task("9", "20261220", "Misc");
    ui.OnDialog<CDateEntry>([&](Dialog& d, CDateEntry& entry) {
        // Move proposes the day after today, 15/12, not the row's own date of 20/12.
        EXPECT_EQ(entry.m_dateText, "15/12/2026");
        d.wnd()->SetDlgItemText(d.wnd()->GetWindow(GW_CHILD)->GetDlgCtrlID(), "");
        entry.m_dateText = "18/12/2026";
        // EndDialog closes without the OK handler's exchange of box and member, so the date just
        // put in m_dateText is the one Move reads.
        static_cast<CDialog*>(d.wnd())->EndDialog(IDOK);
    });
    Run([&](Dialog& d, CFileAgenda& dialog) {
        Execute(d, dialog, row, agenda::AgendaCommand::kCompleted);
        agenda::AgendaEntry e = o.Entry(row);
        // Completing sets the tag, the status and the day, but leaves the status date blank. The
        // name is stored as SMITH, not as the user name SMITH2.
        EXPECT_EQ(e.tagName + "|" + e.status + "|" + e.completed + "|" + e.statusDate, "SMITH|C|20261214|");
        EXPECT_EQ(Focus(dialog, row)->ItemText(3), "Completed by SMITH");
        Execute(d, dialog, row, agenda::AgendaCommand::kMove);
        EXPECT_EQ(o.Entry(row).date, "20261220") << "a completed row does not move";
        // A second Completed undoes the first and blanks all four fields, which also makes the row
        // movable again.
        Execute(d, dialog, row, agenda::AgendaCommand::kCompleted);
        e = o.Entry(row);
        EXPECT_EQ(e.tagName + e.status + e.completed + e.statusDate, "");
        Execute(d, dialog, row, agenda::AgendaCommand::kLastContact);
        e = o.Entry(row);
        // Last contact fills the status date instead of the completed date and sets no tag.
        EXPECT_EQ(e.status + "|" + e.statusDate + "|" + e.tagName, "L|20261214|");
        Execute(d, dialog, row, agenda::AgendaCommand::kTagName);
        EXPECT_EQ(o.Entry(row).tagName, "SMITH");
        EXPECT_EQ(Focus(dialog, row)->ItemText(2), "#");
        Execute(d, dialog, row, agenda::AgendaCommand::kMove);
        e = o.Entry(row);
        // A successful move also clears the status, its date and the tag left by the two commands
        // before it.
        EXPECT_EQ(e.date + "|" + e.status + "|" + e.statusDate + "|" + e.tagName, "20261218|||");
        // Tag name is a toggle: the move left the tag blank, so the first run sets it and the
        // second clears it.
        Execute(d, dialog, row, agenda::AgendaCommand::kTagName);
        Execute(d, dialog, row, agenda::AgendaCommand::kTagName);
        EXPECT_EQ(o.Entry(row).tagName, "");
    });
}

TEST_F(FileAgenda, DeleteAsksThenRefusesStampDutyAndNotesTheOthers) {
    const long duty = Task("4", "20261201");
    const long misc = Task("9", "20261202");
    // The boxes are expected in this order: Yes for the stamp duty row and its refusal, then No
    // and Yes for the other row. The question therefore comes before the check of the mode.
    ui.ExpectMessageBox(agenda::kDeleteAgendaQuestion, IDYES);
    ui.ExpectMessageBox(agenda::kCannotDeleteStampDuty);
    ui.ExpectMessageBox(agenda::kDeleteAgendaQuestion, IDNO);
    ui.ExpectMessageBox(agenda::kDeleteAgendaQuestion, IDYES);
    Run([&](Dialog& d, CFileAgenda& dialog) {
        Focus(dialog, duty);
        d.Click(id::kDelete);
        Focus(dialog, misc);
        d.Click(id::kDelete);
        EXPECT_TRUE(o.Live(misc)) << "No keeps it";
        // Clicked without focusing again, so the row must have kept the focus after the No.
        d.Click(id::kDelete);
        EXPECT_EQ(dialog.m_grid.GetRows()->GetCount(), 1);
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 4u);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_YESNO);
    EXPECT_TRUE(o.Live(duty));
    EXPECT_FALSE(o.Live(misc));
    // Deleting only marks the record, so its fields can still be read; the user and time are
    // written into it as a trace.
    EXPECT_EQ(o.Entry(misc).textStr, "User-SMITH, Date-2026-12-14 10:30:00");
}

TEST_F(FileAgenda, EditWritesTheTextOnly) {
    const long row = Task("2", "20261220", "Old text");
    ui.OnDialog<CDailyAgendaTasks>([&](Dialog& d, CDailyAgendaTasks&) {
        EXPECT_EQ(d.CurSel(tasks::kMode), 2);
        EXPECT_EQ(d.Text(tasks::kDate), "20/12/2026");
        EXPECT_EQ(d.Text(tasks::kDetails), "Old text");
        EXPECT_EQ(d.Text(tasks::kBuyer), "Bob Buyer");
        d.SetText(tasks::kDetails, "New text");
        // Changed on purpose along with the text, to prove below that the editor's mode is not
        // saved for an existing row.
        d.Select(tasks::kMode, 5);
        d.Ok();
    });
    Run([&](Dialog& d, CFileAgenda& dialog) {
        Focus(dialog, row);
        d.Click(id::kEdit);
        EXPECT_EQ(Focus(dialog, row)->ItemText(4), "New text");
        EXPECT_EQ(d.Text(id::kDetails), "New text");
    });
    const agenda::AgendaEntry e = o.Entry(row);
    EXPECT_EQ(e.modeNote, "New text");
    // Mode and date joined: "2" followed by "20261220", both as before the edit.
    EXPECT_EQ(e.mode + e.date, "220261220");
}

TEST_F(FileAgenda, AddWithBlankDetailsTakesTheModesText) {
    o.doc->SetConveyancerSummary("Conveyancer: SMITH");
    // List positions 0 to 9 are the digit modes and the letters follow, so item 11 is mode B and
    // item 10 is mode A.
    for (int item : {11, 10}) {
        // Registered anew on each pass and used within it, because the lambda refers to the loop's
        // item.
        ui.OnDialog<CDailyAgendaTasks>([&](Dialog& d, CDailyAgendaTasks&) {
            EXPECT_EQ(d.Text(tasks::kReference), agendatest::kAgendaFile);
            EXPECT_EQ(d.Text(tasks::kDate), "14/12/2026");
            d.Select(tasks::kMode, item);
            d.Ok();
        });
        Run([&](Dialog& d, CFileAgenda&) { d.Click(id::kAdd); });
    }
    const std::vector<agendatest::Row> rows = o.Rows(agendatest::kAgendaFile);
    // Rows come back in the order they were added, so B, from the first pass, is at index 0.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].entry.mode, "B");
    EXPECT_EQ(rows[0].entry.modeNote, "Becoming Unconditional 14/12/2026");
    EXPECT_EQ(rows[0].entry.startDate, "20261214");
    EXPECT_EQ(rows[0].entry.convey, "SMITH");
    EXPECT_EQ(rows[1].entry.mode, "A");
    EXPECT_EQ(rows[1].entry.modeNote, "Deposit Due By 14/12/2026");
    EXPECT_TRUE(o.IndexesSound());
}

// Both ways of writing an existing row, a command and the editor, must meet the lock; each gives
// its own message, hence two.
TEST_F(FileAgenda, HeldRecordGivesTheLockMessageAndWritesNothing) {
    const long row = Task("9", "20261220", "Misc");
    DATA4* other = HoldRecord(row);
    ui.ExpectMessageBox(agenda::kAgendaLockError);
    ui.ExpectMessageBox(agenda::kAgendaLockError);
    // The editor still opens on a held record; the refusal comes when OK tries to write.
    ui.OnDialog<CDailyAgendaTasks>([&](Dialog& d, CDailyAgendaTasks&) {
        d.SetText(tasks::kDetails, "Changed");
        d.Ok();
    });
    Run([&](Dialog& d, CFileAgenda& dialog) {
        Execute(d, dialog, row, agenda::AgendaCommand::kCompleted);
        Focus(dialog, row);
        d.Click(id::kEdit);
    });
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, agenda::kAgendaLockError);
    EXPECT_EQ(ui.MessageBoxes()[1].text, agenda::kAgendaLockError);
    // A record locked by another user can still be read, so this is checked before the lock is
    // released.
    EXPECT_EQ(o.Entry(row).status, "");
    EXPECT_EQ(o.Entry(row).modeNote, "Misc");
    d4close(other);
}

TEST_F(FileAgenda, AddUnderAHeldTableWritesNothing) {
    DATA4* other = d4open(o.Builder(), o.TablePath(kAgendaTable));
    ASSERT_NE(other, nullptr);
    // Adding has no record to lock yet, so the whole table is held to refuse it.
    ASSERT_EQ(d4lockAll(other), 0);
    ui.ExpectMessageBox(agenda::kAgendaLockError);
    ui.OnDialog<CDailyAgendaTasks>([&](Dialog& d, CDailyAgendaTasks&) { d.Ok(); });
    Run([&](Dialog& d, CFileAgenda&) { d.Click(id::kAdd); });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    d4close(other);
    EXPECT_TRUE(o.Rows(agendatest::kAgendaFile).empty());
}

TEST_F(FileAgenda, GrowsToThreeQuartersMovingTheControlsBelowTheGrid) {
    // Three quarters of 1000 is the 750 expected for the dialog's height.
    SetMainWindowClientHeight(1000);
    Run([&](Dialog&, CFileAgenda& dialog) {
        CRect window, grid, close;
        dialog.GetWindowRect(&window);
        dialog.m_grid.GetWindowRect(&grid);
        dialog.GetDlgItem(IDCANCEL)->GetWindowRect(&close);
        EXPECT_EQ(window.Height(), 750);
        EXPECT_GT(close.top, grid.bottom);
        EXPECT_LT(close.bottom, window.bottom);
    });
    // Set back to 0 because the height is kept outside the fixture and would carry over to later
    // tests.
    SetMainWindowClientHeight(0);
}

TEST_F(FileAgenda, PrintAndCsv) {
    Task("8", "20261222", "", {{"SPECNUMBER", "1"}});
    Task("9", "20261223", "Ring the bank", {{"STATUS", "L"}, {"STATUSDATE", "20261211"}});
    const std::string csv = o.office.home.path("agenda.csv");
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        // The dialog's answer must be in the program's own path form, while the test reads the
        // file back through the native path.
        r.result = {CString(win::fromNativePath(csv).c_str())};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File");
    CString pdf;
    Run([&](Dialog& d, CFileAgenda& dialog) {
        // Print returns the path of the PDF, which must be the one handed to the viewer that the
        // office records.
        pdf = dialog.Print();
        d.Click(id::kSaveCsv);
    });
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].path, pdf);
    EXPECT_TRUE(viewed[0].protectedDocument);
    // The name carries the office clock's time, 14/12/2026 10:30:00, so it is predictable.
    EXPECT_NE(pdf.Find("FileAgenda_20261214103000.pdf"), -1) << pdf.GetString();
    const std::string text = pdftest::pdfText(o.office.Native(pdf));
    for (const char* part : {"File Agenda Monday, December 14, 2026", "Special Conditions Due", "Subject tofinance",
                             "Conveyancer : SMITH", "Ring the bank", "Action"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().text, "Saved Grid to CSV File");
    std::ifstream in(csv, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    for (const char* part : {"Agenda", "Action", "Special Consitions due on 22/12/2026", "Ring the bank"})
        EXPECT_NE(all.str().find(part), std::string::npos) << part << "\n" << all.str();
}

TEST_F(FileAgenda, CommandOpensTheDialogForTheCurrentFileAndReleasesTheConnection) {
    // Counts over both calls of the handler: it must reach 1 with a current file and stay there
    // without one.
    int opened = 0;
    ui.OnDialog<CFileAgenda>([&](Dialog& d, CFileAgenda&) {
        ++opened;
        d.Cancel();
    });
    shell::testing::RecordingContext ctx(agenda::kFileAgendaCommand, o.doc.get());
    const shell::CommandEntry* entry = shell::FindCommand(agenda::kFileAgendaCommand);
    ASSERT_TRUE(entry && entry->handler);
    entry->handler(ctx);
    EXPECT_EQ(opened, 1);
    // The connection is released exactly once, and nothing else is asked of the context.
    EXPECT_EQ(ctx.log, std::vector<std::string>{"release"});

    // Without a current file nothing opens: the connection is given back only.
    o.doc->m_currentRefNum = "";
    shell::testing::RecordingContext none(agenda::kFileAgendaCommand, o.doc.get());
    entry->handler(none);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(none.log, std::vector<std::string>{"release"});
}

}  // namespace
