// The Archive Report dialogs as a user works them: the date dialog's default, Clear and the
// date check; the list's Find, Reset, Remove and Print; the command from the command table;
// the main window's recent-files pane after a run.
#include "archive/tests/archive_run_office.h"
#include "archive/ui/archive_report.h"
#include "archive/ui/install.h"

#include "controls/date_completion.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/install.h"
#include "shell/main_frame.h"
#include "shell/session_document.h"
#include "shell/settlement_view.h"
#include "shell/side_panes.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

using namespace archivetest;

class ArchiveReportDialogs : public ArchiveOfficeTest {
protected:
    void SetUp() override {
        ArchiveOfficeTest::SetUp();
        archive::InstallServices();
    }
    // Three listed files (two settled, one fallen through) and one held back.
    void AddFiles() {
        AddFile({"26/0001"});
        AddFile({"26/0002"});
        AddFile({"26/0003", "20251001", "", "20251101"});
        AddFile({"26/0004", "20251001", "20251015", "", "", true});
    }
    static int Rows(CArchiveReport& r) { return r.m_grid.GetRows()->GetCount(); }
    mfc::testing::UiDriver ui;
};

TEST_F(ArchiveReportDialogs, TheDateDialogOffersTheQuarterBeforeAndRejectsABadDate) {
    ui.OnDialog<CArchiveReportDate>([&](mfc::testing::Dialog& d, CArchiveReportDate&) {
        EXPECT_EQ(d.Caption(), "Archive Report");
        EXPECT_EQ(d.Text(archive::kArchiveDate), "31/12/2025");
        d.Click(archive::kArchiveClear);
        EXPECT_EQ(d.Text(archive::kArchiveDate), "");
        d.Type(archive::kArchiveDate, "45/19/2025");
        d.Key(archive::kArchiveDate, VK_RETURN);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(archive::kArchiveDate), "10/02/2026");
        d.Type(archive::kArchiveDate, "30/06/2025");
        d.Key(archive::kArchiveDate, VK_RETURN);
    });
    ui.ExpectMessageBox(datebox::kNotValidDateMessage, IDOK);
    CArchiveReportDate dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_date, "30/06/2025");
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Invalid date"});
}

// By the keyboard: Ctrl+A takes the whole proposal, the date typed over it stays, and Enter
// closes with that date.
TEST_F(ArchiveReportDialogs, ADateTypedOverTheProposalByKeysIsKeptByEnter) {
    ui.OnDialog<CArchiveReportDate>([&](mfc::testing::Dialog& d, CArchiveReportDate&) {
        d.MouseClick(archive::kArchiveDate).PressKey(Qt::Key_A, Qt::ControlModifier).PressKeys("30/06/2025");
        EXPECT_EQ(d.Text(archive::kArchiveDate), "30/06/2025");
        d.PressKey(Qt::Key_Return);
        EXPECT_FALSE(d.IsOpen());
    });
    CArchiveReportDate dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_date, "30/06/2025");
    EXPECT_TRUE(boxes.Texts().empty());
}

// As a desktop's message loop delivers it: the box's posted re-format of the proposal, and
// anything typing posts, arrive between the keys rather than never. A short form typed by
// the keypad and closed by its Enter is completed, shown and kept.
TEST_F(ArchiveReportDialogs, ADateTypedWithPostedMessagesDeliveredBetweenKeysIsKept) {
    const struct {
        const char* typed;
        int enterKey;
        const char* kept;
    } cases[] = {{"30/06/2025", Qt::Key_Return, "30/06/2025"}, {"30/6/25", Qt::Key_Enter, "30/06/2025"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.OnDialog<CArchiveReportDate>([&](mfc::testing::Dialog& d, CArchiveReportDate&) {
            ui.RunPostedMessages();
            EXPECT_EQ(d.FocusedId(), archive::kArchiveDate);
            d.PressKey(Qt::Key_A, Qt::ControlModifier);
            ui.RunPostedMessages();
            for (const char* p = c.typed; *p; ++p) {
                d.PressKeys(CString(*p));
                ui.RunPostedMessages();
            }
            EXPECT_EQ(d.Text(archive::kArchiveDate), c.typed);
            d.PressKey(c.enterKey);
            EXPECT_FALSE(d.IsOpen());
        });
        CArchiveReportDate dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_date, c.kept);
        ui.RunPostedMessages();
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ArchiveReportDialogs, TheListIsSearchedRemovedFromAndPrintedWhole) {
    AddFiles();
    auto doc = Session();
    ui.OnDialog<CArchiveReportDate>([](mfc::testing::Dialog& d, CArchiveReportDate&) { d.Ok(); });
    std::string printed;
    ui.OnDialog<CArchiveReport>([&](mfc::testing::Dialog& d, CArchiveReport& r) {
        EXPECT_EQ(Rows(r), 3);
        EXPECT_EQ(r.m_grid.GetColumns()->GetCount(), 5);
        // A click on the names column, then part of a name in lower case.
        r.m_searchColumn = 1;
        d.Type(archive::kArchiveSearch, "seller 26/0002");
        d.Click(archive::kArchiveFind);
        EXPECT_EQ(Rows(r), 1);
        d.SetText(archive::kArchiveSearch, "");
        d.Click(archive::kArchiveFind);  // an empty search keeps the filter
        EXPECT_EQ(Rows(r), 1);
        // The print lists every file, not only the rows shown, and counts them.
        d.Click(archive::kArchivePrint);
        const std::string pdf = LastOpened();
        EXPECT_EQ(RunCommand("pdftotext -upw office-key -layout '" + pdf + "' - 2>&1", &printed), 0);
        d.Click(archive::kArchiveReset);
        EXPECT_EQ(d.Text(archive::kArchiveSearchLabel), "Searc&h For File");
        EXPECT_EQ(Rows(r), 3);
        r.m_grid.SetFocusedRow(r.m_grid.GetRows()->GetAt(0));
        boxes.Answer(IDYES);
        d.Click(archive::kArchiveRemove);
        EXPECT_EQ(Rows(r), 2);
        EXPECT_EQ(r.m_list.size(), 2u);
        d.Cancel();
    });
    CArchiveReport report(*doc);
    report.DoModal();
    for (const char* ref : {"26/0001", "26/0002", "26/0003"}) EXPECT_NE(printed.find(ref), std::string::npos) << ref;
    EXPECT_EQ(printed.find("26/0004"), std::string::npos);
    EXPECT_NE(printed.find("Total Files to be Archived"), std::string::npos);
    EXPECT_NE(printed.find("Settled Files to be Archived"), std::string::npos);
    EXPECT_EQ(boxes.Texts().back(), "Are you sure you want to remove 26/0001   from the archive list\n");
    // Removing from the list changes no table.
    doc.reset();
    EXPECT_EQ(RowsOf(office, kPropsTable, "26/0001").size(), 1u);
}

TEST_F(ArchiveReportDialogs, TheCommandNeedsTheReportRightAndOpensTheReport) {
    shell::RuleInputs in;
    in.rights.REP_FLAG = 0x0001;
    EXPECT_TRUE(shell::QueryCommandState(ID_ARCHIVE_REPORT, in).enabled);
    in.rights.REP_FLAG = 0;
    EXPECT_FALSE(shell::QueryCommandState(ID_ARCHIVE_REPORT, in).enabled);

    auto doc = Session();
    shell::testing::RecordingContext ctx(ID_ARCHIVE_REPORT, doc.get());
    bool opened = false;
    // A cancelled date leaves the report open and empty: nothing to archive.
    ui.OnDialog<CArchiveReportDate>([](mfc::testing::Dialog& d, CArchiveReportDate&) { d.Cancel(); });
    ui.OnDialog<CArchiveReport>([&](mfc::testing::Dialog& d, CArchiveReport& r) {
        opened = true;
        EXPECT_EQ(r.m_grid.GetColumns()->GetCount(), 0);
        d.Click(archive::kArchiveButton);
        d.Click(archive::kArchivePrint);
        d.Cancel();
    });
    in.rights.REP_FLAG = 0x0001;
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(opened);
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
    EXPECT_EQ(boxes.Texts(),
              (std::vector<CString>{archive::kNothingToArchiveMessage, archive::kNothingToPrintMessage}));
}

class ShellTestApp : public CWinApp {
public:
    ShellTestApp() : CWinApp("Norva +Plus for Windows") { SetRegistryKey("Ferrowin"); }
};

std::vector<CString> RecentTitles(CLeftBottomView& pane) {
    std::vector<CString> titles;
    for (HTREEITEM item = pane.m_tree.GetRootItem(); item; item = pane.m_tree.GetNextSiblingItem(item))
        titles.push_back(pane.m_tree.GetItemText(item));
    return titles;
}

// The main window stands with two recent files; the report's Archive button archives one.
// At the next idle time the pane lists only the file still live.
TEST_F(ArchiveReportDialogs, TheRecentFilesPaneDropsTheArchivedFileAfterTheRun) {
    AddFile({"26/0001"});
    AddFile({"26/0004", "20251001", "20251015", "", "", true});
    shell::RegisterResources();
    CSettlementDoc* session = Session().release();
    CSessionDocument::SetSessionMaker([session] { return std::unique_ptr<CSettlementDoc>(session); });
    CSettlementView::SetStartUpRunner([](CSettlementView&) {});
    auto app = std::make_unique<ShellTestApp>();
    app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSessionDocument), RUNTIME_CLASS(CMainFrame),
                                               RUNTIME_CLASS(CSettlementView)));
    app->OnFileNew();
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ui.SetMainWindow(frame);
    frame->ShowWindow(SW_SHOW);
    CSettlementDoc& doc = *frame->Session();
    doc.m_recentFiles[0] = "26/0001";
    doc.m_recentFiles[1] = "26/0004";
    doc.m_recentFilesChanged = 1;
    ui.RunIdle();
    auto* pane = dynamic_cast<CLeftBottomView*>(frame->InnerSplitter().GetPane(1, 0));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(RecentTitles(*pane), (std::vector<CString>{"26/0001 (Seller 26/0001-Buyer 26/0001)",
                                                         "26/0004 (Seller 26/0004-Buyer 26/0004)"}));

    ui.OnDialog<CArchiveReportDate>([](mfc::testing::Dialog& d, CArchiveReportDate&) { d.Ok(); });
    ui.OnDialog<CArchiveReport>([&](mfc::testing::Dialog& d, CArchiveReport& r) {
        ASSERT_EQ(Rows(r), 1);
        boxes.Answer(IDYES);
        boxes.Answer(IDYES);
        d.MouseClick(archive::kArchiveButton);
        EXPECT_EQ(Rows(r), 0);
        d.Cancel();
    });
    {
        CArchiveReport report(doc, frame);
        report.DoModal();
    }
    ui.RunIdle();
    EXPECT_EQ(RecentTitles(*pane), (std::vector<CString>{"26/0004 (Seller 26/0004-Buyer 26/0004)"}));
    EXPECT_TRUE(RowsOf(office, kPropsTable, "26/0001").empty());

    frame->SendMessage(WM_CLOSE);
    ui.RunPostedMessages();
    app.reset();
    CSettlementView::SetStartUpRunner(nullptr);
    CSessionDocument::SetSessionMaker(nullptr);
}

}  // namespace
