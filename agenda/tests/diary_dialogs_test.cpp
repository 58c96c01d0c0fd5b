// The diary's dialogs through the window layer's driver: the daily-log filter's choice, its
// texts and its refusal of an empty date.
#include "agenda/ui/daily_log_filter.h"
#include "agenda/ui/diary_box.h"
#include "agenda/ui/diary_install.h"
#include "controls/resources.h"
#include "controls/small_dialogs.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/startup/diary_carry_forward.h"
#include "shell/tests/recording_context.h"
#include "agenda/ui/diary_print.h"
#include "trust/reports/ui/account_logs.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

namespace {

using mfc::testing::Dialog;

// Shared base for the dialog tests. The constructor body runs after the members are built, so the
// scoped clock already refers to the fake one when the time is set to 14 December 2026, 10:30.
class DiaryDialogs : public ::testing::Test {
protected:
    DiaryDialogs() { clock.setLocal(2026, 12, 14, 10, 30); }
    win::FakeClock clock;
    // Holds a reference to clock, so it has to be declared after it. Members are destroyed in
    // reverse order, which ends this scope while the clock still exists.
    win::ScopedClock scoped{clock};
    mfc::testing::UiDriver ui;
};

// The handler is registered before DoModal because DoModal does not return until the dialog
// closes. An untouched OK gives choice 0, with both texts already holding the clock's day.
TEST_F(DiaryDialogs, FilterConfirmedAtOnceIsEverythingWithTodaysTexts) {
    CDailyLogFilter filter;
    ui.OnDialog<CDailyLogFilter>([](Dialog& d, CDailyLogFilter&) {
        EXPECT_EQ(d.Caption(), CString("Daily Log Filter"));
        EXPECT_TRUE(d.Checked(2140));
        EXPECT_TRUE(::GetWindowLong(d.Item(1623), GWL_STYLE) & ES_READONLY);
        EXPECT_TRUE(::GetWindowLong(d.Item(1624), GWL_STYLE) & ES_READONLY);
        d.Ok();
    });
    EXPECT_EQ(filter.DoModal(), IDOK);
    EXPECT_EQ(filter.m_choice, 0);
    EXPECT_EQ(filter.m_startText, CString("14/12/2026"));
    EXPECT_EQ(filter.m_endText, CString("14/12/2026"));
}

TEST_F(DiaryDialogs, FilterByDateRefusesAnEmptyDateAndPassesAnyOrder) {
    CDailyLogFilter filter;
    ui.OnDialog<CDailyLogFilter>([](Dialog& d, CDailyLogFilter&) {
        d.Click(1621);
        EXPECT_FALSE(::GetWindowLong(d.Item(1623), GWL_STYLE) & ES_READONLY);
        // The start still holds today's text, so one empty field is enough for the refusal, and
        // the dialog stays open for the next try.
        d.SetText(1624, "").Ok();
        EXPECT_TRUE(d.IsOpen());
        // The start is ten days after the end and still passes, so the order of the two dates is
        // left to whoever reads them.
        d.SetText(1623, "20/12/2026").SetText(1624, "10/12/2026").Ok();
    });
    ui.ExpectMessageBox("Please make sure a valid date is entered\nFor both Start and Stop times!", IDOK);
    EXPECT_EQ(filter.DoModal(), IDOK);
    EXPECT_EQ(filter.m_choice, 1);
    EXPECT_EQ(filter.m_startText, CString("20/12/2026"));
    EXPECT_EQ(filter.m_endText, CString("10/12/2026"));
}

// Puts a diary table with one row on disk, for user 4 on 10 December, and replaces the grid
// report's viewer with one that records what it was asked to show.
class DiaryPrintDialog : public DiaryDialogs {
protected:
    void SetUp() override {
        // The office has a clock of its own. It is set to the same day and minute as the base
        // fixture's, so that dates read from either agree.
        office.clock.setLocal(2026, 12, 14, 10, 30, 0);
        ASSERT_TRUE(office.MakeCatalogTable(kDiaryTable, {{"User", 'N', 5}, {"Date", 'D', 8}, {"Notes", 'M', 10}}));
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\diary.dbf");
        // The row of null pointers ends the tag list; i4create reads entries until it meets it.
        TAG4INFO tags[] = {{"DATE_TAG", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(t, office.dataDir + "\\diary.mdx", tags), nullptr);
        d4close(t);
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\diary.dbf",
                                     {{"User", "4"}, {"Date", "20261210"}, {"Notes", "X called\r\n  last"}}));
        doc = office.NewSession();
        // The name ends in 2, yet the captions checked further down read SMITH. The page belongs
        // to the base record set below, which matches the row's user 4.
        doc->SetUserName("SMITH2");
        doc->SetFirmName("DEMO FIRM");
        doc->m_baseUserRecord = 4;
        // The services are shared by the whole process, so the earlier ones are kept here and put
        // back in TearDown; otherwise later tests would still call this Viewer.
        previous = SetGridReportServices({nullptr, &Viewer});
        shown.clear();
    }
    void TearDown() override { SetGridReportServices(previous); }
    static void Viewer(CSettlementDoc&, CString path, bool protectedDocument) {
        shown.push_back(path + (protectedDocument ? " protected" : ""));
    }
    // Static because Viewer is a plain function without an object. The list therefore outlives a
    // test, which is why SetUp clears it.
    static inline std::vector<CString> shown;

    coretest::OfficeFixture office;
    // Declared after office, so the session is destroyed before the fixture it came from.
    std::unique_ptr<CSettlementDoc> doc;
    GridReportServices previous;
};

TEST_F(DiaryPrintDialog, WrongDatesAreRefusedThenThePdfIsShownProtected) {
    CDiaryPrint print;
    // Ten pixels a character, so line widths do not depend on a font or a printer.
    print.m_measure = [](const CString& s) { return 10 * s.GetLength(); };
    ui.OnDialog<CDiaryPrint>([](Dialog& d, CDiaryPrint&) {
        EXPECT_EQ(d.Caption(), CString("Diary Print"));
        EXPECT_EQ(d.Text(2545), CString("14/12/2026"));
        // The clock stands at 14/12/2026, so a range on the 15th lies in the future and is
        // refused.
        d.SetText(2545, "15/12/2026").SetText(2711, "15/12/2026").Ok();
        // Neither day is in the future here; the refusal comes from a start later than the end.
        d.SetText(2545, "14/12/2026").SetText(2711, "10/12/2026").Ok();
        EXPECT_TRUE(d.IsOpen());
        d.SetText(2545, "10/12/2026").SetText(2711, "14/12/2026").Ok();
    });
    // One expectation for each of the two refused OKs; the third OK raises no message.
    ui.ExpectMessageBox("Incorrect Dates entered", IDOK);
    ui.ExpectMessageBox("Incorrect Dates entered", IDOK);
    EXPECT_EQ(print.DoModal(), IDOK);
    // The file name ends in the clock's time, year first: 14 December 2026, 10:30:00 gives
    // 20261214103000.
    const CString path = doc->GetScratchFolder() + "\\DiaryReport_20261214103000.pdf";
    EXPECT_EQ(print.m_pdfPath, path);
    EXPECT_EQ(shown, (std::vector<CString>{path + " protected"}));
}

// Adds scripted answers for the text box and ways to read the diary both from the grid and from
// the table, so a test can compare what is shown with what is stored.
class DiaryBoxDialog : public DiaryPrintDialog {
protected:
    // The texts the Text Box answers with, in turn (empty: Cancel).
    void Answers(std::vector<CString> texts) {
        answers = std::move(texts);
        ui.OnDialog<CTextBox>([this](Dialog& d, CTextBox&) {
            // Records what the box held before the answer replaces it, which shows what an edit
            // started from.
            seen.push_back(d.Text(controls::kIdcTextBoxText));
            // Once the answers run out, an empty text is entered and confirmed.
            const CString text = answers.empty() ? CString() : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            d.SetText(controls::kIdcTextBoxText, text).Ok();
        });
    }
    static void Focus(CDiaryBox& box, int row) { box.Grid().SetFocusedRow(box.Grid().GetRows()->GetAt(row)); }
    std::vector<CString> Lines(CDiaryBox& box) {
        std::vector<CString> lines;
        CXTPReportRows* rows = box.Grid().GetRows();
        for (int i = 0; i < rows->GetCount(); ++i) lines.push_back(rows->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr));
        return lines;
    }
    // Reads the table through a handle of its own, independent of the dialog. It looks at the date
    // and not the user, and with several rows for 14 December the last one wins.
    CString Stored() {
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\diary.dbf");
        CString notes;
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
            if (CString(f4str(d4field(t, "DATE"))) == "20261214") notes = f4memoStr(d4field(t, "NOTES"));
        d4close(t);
        return notes;
    }
    std::vector<CString> answers, seen;
};

TEST_F(DiaryBoxDialog, AddDeleteAndEditThroughTheDialog) {
    CDiaryBox box;
    // Two texts for the adds, one for the edit after Yes, and an empty one for the last edit. The
    // edit answered No opens no text box and uses none.
    Answers({"ring bank  ", "fax agent", "ring bank at 3", ""});
    ui.OnDialog<CDiaryBox>([&](Dialog& d, CDiaryBox& self) {
        EXPECT_EQ(d.Caption(), CString("Diary - SMITH"));
        EXPECT_EQ(d.Text(2608), CString("Monday, December 14, 2026"));
        d.Click(1020).Click(1020);
        // The trailing blanks of the first answer are gone, and both lines have gained the two
        // blanks that mark an open entry.
        EXPECT_EQ(Stored(), CString("  ring bank\r\n  fax agent\r\n"));
        Focus(self, 0);
        // Delete keeps the line and changes its marker from two blanks to "X ", so the row can
        // still be focused and restored.
        d.Click(1408);
        EXPECT_EQ(Stored(), CString("X ring bank\r\n  fax agent\r\n"));
        EXPECT_EQ(Lines(self), (std::vector<CString>{"X ring bank", "  fax agent"}));
        Focus(self, 0);
        d.Click(1496);  // answered No
        EXPECT_EQ(Stored(), CString("X ring bank\r\n  fax agent\r\n"));
        Focus(self, 0);
        d.Click(1496);  // Yes, then the new text
        EXPECT_EQ(Stored(), CString("  ring bank at 3\r\n  fax agent\r\n"));
        Focus(self, 1);
        // This line is not marked deleted, so no question is asked. The empty text leaves the
        // entry as it was instead of erasing it.
        d.Click(1496);  // emptied
        EXPECT_EQ(Stored(), CString("  ring bank at 3\r\n  fax agent\r\n"));
        d.Cancel();
    });
    // The two answers are used in turn: No for the first edit of the marked line, Yes for the
    // second.
    ui.ExpectMessageBox("This entry has been selected for deletion.\nUndelete and edit?", IDNO);
    ui.ExpectMessageBox("This entry has been selected for deletion.\nUndelete and edit?", IDYES);
    box.DoModal();
    EXPECT_EQ(seen, (std::vector<CString>{"", "", "ring bank", "fax agent"})) << "the edit starts without the marker";
}

TEST_F(DiaryBoxDialog, DaysStopThirtyBackAndTheMonthShowsAnyDay) {
    CDiaryBox box;
    ui.OnDialog<CDiaryMonth>([](Dialog& d, CDiaryMonth& self) {
        // Cleared before the selection, so that a day set earlier cannot pass for the chosen one.
        self.m_day = 0;
        SYSTEMTIME day{};
        day.wYear = 2025, day.wMonth = 3, day.wDay = 1;
        ::SendMessage(d.Item(1937), MCM_SETCURSEL, 0, (LPARAM)&day);
        d.Ok();
    });
    ui.OnDialog<CDiaryBox>([&](Dialog& d, CDiaryBox& self) {
        // Thirty clicks lead from 14 December to 14 November; the other ten change nothing.
        for (int i = 0; i < 40; ++i) d.Click(1129);
        EXPECT_EQ(CTime(self.ShownDay()).Format("%d/%m/%Y"), CString("14/11/2026"));
        // The limit of thirty days holds for stepping back, not for the month dialog, which
        // reaches a day more than a year earlier.
        d.Click(1936);
        EXPECT_EQ(CTime(self.ShownDay()).Format("%d/%m/%Y"), CString("01/03/2025"));
        d.Cancel();
    });
    box.DoModal();
}

TEST_F(DiaryBoxDialog, ACarriedPageShowsOneRowPerLineAndTheCsvIsSaved) {
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\diary.dbf",
                                 {{"User", "4"}, {"Date", "20261214"},
                                  {"Notes", *shell::CarriedDiaryPage({std::nullopt, CString("  ring\r\nX sent\r\n  fax\r\n")})}}));
    const CString csv = office.dataDir + "\\diary.csv";
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        request.result = {csv};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    Answers({"fax at 4"});
    CDiaryBox box;
    ui.OnDialog<CDiaryBox>([&](Dialog& d, CDiaryBox& self) {
        // The deleted line "X sent" was dropped when the page was carried, so two of the three
        // lines remain.
        EXPECT_EQ(Lines(self), (std::vector<CString>{"  ring", "  fax"}));
        CRect window;
        self.GetWindowRect(&window);
        EXPECT_GE(window.Height(), GridReportReferenceHeight() * 3 / 4 - 1) << "stretched to three quarters";
        // The grid's double-click notification is built by hand. SendMessage returns after it has
        // been handled, so the stored text can be checked straight away.
        XTP_NM_REPORTRECORDITEM nm{};
        nm.hdr.hwndFrom = self.Grid().GetSafeHwnd();
        nm.hdr.idFrom = 1442;
        nm.hdr.code = NM_DBLCLK;
        nm.pRow = self.Grid().GetRows()->GetAt(1);
        self.SendMessage(WM_NOTIFY, 1442, reinterpret_cast<LPARAM>(&nm));  // as Edit
        EXPECT_EQ(Stored(), CString("  ring\r\n  fax at 4\r\n"));
        d.Click(2437).Cancel();
    });
    box.DoModal();
}

TEST_F(DiaryBoxDialog, TheCommandsRunTheDiaryAndThePrintThenRelease) {
    agenda::InstallDiary();
    EXPECT_EQ(shell::FindCommand(ID_DIARY)->handler, &agenda::RunDiaryCommand);
    EXPECT_EQ(shell::FindCommand(ID_PRINT_DIARY)->handler, &agenda::RunDiaryPrintCommand);
    EXPECT_EQ(shell::FindCommand(ID_PRINT_DAILY_LOGS)->handler, &agenda::RunDailyLogsCommand);
    ui.OnDialog<CDiaryBox>([](Dialog& d, CDiaryBox&) { d.Cancel(); });
    ui.OnDialog<CDiaryPrint>([](Dialog& d, CDiaryPrint&) { d.Cancel(); });
    shell::testing::RecordingContext diary(ID_DIARY, doc.get());
    agenda::RunDiaryCommand(diary);
    // The diary command leaves the context's log empty, while the print command below records a
    // release.
    EXPECT_TRUE(diary.log.empty());
    shell::testing::RecordingContext print(ID_PRINT_DIARY, doc.get());
    agenda::RunDiaryPrintCommand(print);
    EXPECT_EQ(print.log, (std::vector<std::string>{"release"}));
    // Asserted because the next line indexes the list, which is in the order the dialogs opened.
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[0].caption, CString("Diary - SMITH"));
}

// "Print Daily Logs": the filter's range reaches the log page; everything on file and a
// cancelled filter both open the whole log. The connection is given back each time.
TEST_F(DiaryBoxDialog, DailyLogsHandTheFiltersRangeToTheLogPage) {
    struct Case {
        const char* name;
        bool range;
        bool cancel;
        const char* start;  // what the page shows as chosen, "" for the whole log
    };
    // The cancelled case types a range first, which shows that dates entered before Cancel do not
    // reach the page.
    for (const Case& c : {Case{"range", true, false, "01/03/2026"}, Case{"all on file", false, false, ""},
                          Case{"cancelled", true, true, ""}}) {
        SCOPED_TRACE(c.name);
        ui.OnDialog<CDailyLogFilter>([&](Dialog& d, CDailyLogFilter&) {
            // The click comes first because the date fields are read-only until the choice by date
            // is made.
            if (c.range) d.Click(1621).SetText(1623, "01/03/2026").SetText(1624, "31/03/2026");
            if (c.cancel) d.Cancel();
            else d.Ok();
        });
        bool filterByDate = false;
        CString start, end;
        ui.OnDialog<CTrustPrintAccountLogs>([&](Dialog& d, CTrustPrintAccountLogs&) {
            filterByDate = d.Checked(1621);
            start = d.Text(1623);
            end = d.Text(1624);
            d.Close();
        });
        shell::testing::RecordingContext logs(ID_PRINT_DAILY_LOGS, doc.get());
        agenda::RunDailyLogsCommand(logs);
        EXPECT_EQ(logs.log, (std::vector<std::string>{"release"}));
        // A start text in the case stands for a range: "01/03/2026" expects the date choice to be
        // checked, "" expects it not to be.
        EXPECT_EQ(filterByDate, *c.start != 0);
        if (*c.start) {
            EXPECT_EQ(start, CString(c.start));
            EXPECT_EQ(end, CString("31/03/2026"));
        }
    }
}

}  // namespace
