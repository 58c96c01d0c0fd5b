// The report dialog through the headless driver: DoModal renders and opens the PDF before
// the dialog shows and closes as soon as its messages run, the dialog grows to the reference
// height, Save CSV asks for a file, the buttons run their commands, and long renderings show
// the progress window over the main window.
#include "controls/grid_report/print_grid_report.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using gridtest::readFile;

// Runs real CPrintGridReport objects against a headless driver, a fixed clock and a temporary
// folder that serves as both scratch folder and database drive. A test fills a two-column report
// with fill, names the target PDF through FileTo, then either runs DoModal and looks at the dialog
// inside an OnDialog callback or calls a command method directly. Calls to outside services land
// in the fixture's recorder. Two subclasses override OpenProgress to wrap the real progress
// window: one notes its state at each move, the other presses Cancel on it.
void fill(GridReport& report, int rows) {
    report.ColumnCount = 2;
    report.ColumnNames.Add("Fee");
    report.ColumnNames.Add("Amount");
    report.ColumnWidths.Add(200);
    report.ColumnWidths.Add(80);
    report.AddColumns();
    for (int i = 1; i <= rows; ++i) {
        report.AddRow();
        CString fee;
        fee.Format("Fee %d", i);
        report.SetCell(1, fee);
        report.SetCell(2, "35.00", 1);
    }
}

class ReportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The stamp in the filed trust report's name comes from this time: 9:30:05 on 1 July 2024
        // gives 20240701093005 before "-Fees.pdf".
        clock.setLocal(2024, 7, 1, 9, 30, 5);
        doc.m_scratchFolder = folder.program();
        doc.m_networkDatabaseDrive = folder.program();
        doc.m_databaseFolder = "Data";
        doc.SetFirmName("Acme Conveyancing");
    }
    // Makes the argument for FileTo. The second value stays empty; the viewer is the recorder's,
    // so opening the PDF is noted as a call.
    ReportFiling filing(bool trust = false) {
        return {folder.program("Fees.pdf"), CString(), trust, services.viewer()};
    }

    mfc::testing::UiDriver ui;
    gridtest::Folder folder;
    win::FakeClock clock;
    // Must stay below clock: members are built in order, and this one is built from it.
    win::ScopedClock scopedClock{clock};
    CSettlementDoc doc;
    gridtest::ServiceRecorder services;
};

TEST_F(ReportDialog, DoModalRendersOpensTheViewerAndClosesAtOnce) {
    CPrintGridReport report;
    report.Title = "Fees Report";
    report.HeaderText = "Period:\tJuly";
    fill(report, 3);
    report.FileTo(filing());
    // Set inside the callback, so that a dialog that never opened fails the test instead of
    // passing with no check run.
    bool ran = false;
    ui.OnDialog<CPrintGridReport>([&](mfc::testing::Dialog& d, CPrintGridReport& dlg) {
        ran = true;
        // Rendered and handed to the viewer before the user could see the dialog.
        EXPECT_TRUE(std::filesystem::exists(folder.native("Fees.pdf")));
        // ASSERT, because the lines below read index 1; the viewer comes second, after one other
        // service call.
        ASSERT_EQ(services.calls.size(), 2u);
        EXPECT_EQ(services.calls[1].service, "viewer");
        EXPECT_EQ(services.calls[1].path, folder.program("Fees.pdf").str());
        EXPECT_TRUE(services.calls[1].protectedDocument);
        EXPECT_EQ(d.Caption(), "Fees Report");
        EXPECT_EQ(d.Text(CPrintGridReport::IDC_HEADER_TEXT), "Period:\tJuly");
        EXPECT_EQ(dlg.Grid.GetRows()->GetCount(), 3);

        // As tall as three quarters of the reference height; buttons and grid follow.
        CRect window, cancel, grid;
        dlg.GetWindowRect(&window);
        dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
        dlg.Grid.GetWindowRect(&grid);
        // Whole-number arithmetic, multiplied first: a reference height of 1050 gives 787. The
        // result 0 skips the size checks.
        const int wanted = GridReportReferenceHeight() * 3 / 4;
        if (wanted > 0) {
            EXPECT_GE(window.Height(), wanted - 1);
            EXPECT_LE(window.bottom - cancel.bottom, window.Height() / 10);
            EXPECT_LT(grid.bottom, cancel.top);
            EXPECT_GT(grid.Height(), window.Height() / 2);
        }
        // Being set is enough, even to an empty value; the screenshot goes into the test's
        // temporary folder.
        if (std::getenv("PDFTEST_KEEP")) dlg.SaveScreenshot(folder.native("dialog.png").c_str());
        // Its own close request ends it.
        EXPECT_TRUE(d.IsOpen());
        // The close request waits as a posted message, so the dialog counts as open until the
        // queue is run here.
        d.driver().RunPostedMessages();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(report.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
    EXPECT_NE(pdftest::pdfText(folder.native("Fees.pdf")).find("Acme Conveyancing - Fees Report"), std::string::npos);
}

TEST_F(ReportDialog, SaveCsvWritesOnlyAfterOkAndSaysSo) {
    CPrintGridReport report;
    fill(report, 3);
    report.FileTo(filing());
    mfc::ui::FileDialogRequest asked;
    // One handler serves both rounds: while this is false the file dialog ends as cancelled, and
    // after the flip it hands back a path.
    bool answer = false;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        asked = r;
        if (answer) r.result = {folder.program("fees.csv")};
        return answer;
    });
    report.OnSaveCsv();
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.defaultExt, "csv");
    EXPECT_EQ(asked.filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(asked.fileName, "");
    EXPECT_FALSE(std::filesystem::exists(folder.native("fees.csv")));
    EXPECT_TRUE(ui.MessageBoxes().empty());

    answer = true;
    // Registered before the call, because the box has to be answered while OnSaveCsv is still
    // running.
    ui.ExpectMessageBox("Saved Report to CSV File", IDOK);
    report.OnSaveCsv();
    // Every field, the last one too, is followed by a comma, and lines end in CR LF. The captions
    // form the first line.
    EXPECT_EQ(readFile(folder.native("fees.csv")),
              "\"Fee\",\"Amount\",\r\n\"Fee 1\",\"35.00\",\r\n\"Fee 2\",\"35.00\",\r\n\"Fee 3\",\"35.00\",\r\n");
}

TEST_F(ReportDialog, PdfEmailFilesTrustReportsInTheTrustFolder) {
    CPrintGridReport report;
    fill(report, 1);
    report.FileTo(filing(true));
    ui.OnDialog<CPrintGridReport>([&](mfc::testing::Dialog& d, CPrintGridReport&) {
        // DoModal has already rendered and called the services when this runs; clearing leaves
        // just the calls that the click causes.
        services.calls.clear();
        d.Click(CPrintGridReport::IDC_PDF_EMAIL);
        // Lets the waiting close request through, so that DoModal returns.
        d.driver().RunPostedMessages();
    });
    report.DoModal();
    EXPECT_TRUE(std::filesystem::exists(folder.native("Data/Documents/Trust/Reports/2024/20240701093005-Fees.pdf")));
    ASSERT_FALSE(services.calls.empty());
    // The viewer is given the filed copy, not the PDF named in FileTo, and in program form with
    // backslashes.
    EXPECT_EQ(services.calls.back().path,
              folder.program("Data\\Documents\\Trust\\Reports\\2024\\20240701093005-Fees.pdf").str());
}

// Watches the real progress window at every move of a rendering.
class WatchedReport : public CPrintGridReport {
public:
    // What one SetPos call found. The caption stays empty when there is no window to ask.
    struct Seen {
        bool window;
        bool mainDisabled;
        int position;
        CString caption;
        CString message;
    };
    std::vector<Seen> seen;
    int opened = 0;

protected:
    std::unique_ptr<GridReportProgress> OpenProgress(const CString& title, int lower, int upper,
                                                     const CString& message) override {
        ++opened;
        // The base class still opens its own window; Watch only wraps it, so the test sees the
        // real thing.
        auto real = CPrintGridReport::OpenProgress(title, lower, upper, message);
        return std::make_unique<Watch>(this, std::move(real));
    }

private:
    struct Watch : GridReportProgress {
        Watch(WatchedReport* owner, std::unique_ptr<GridReportProgress> real)
            : m_owner(owner), m_real(std::move(real)) {}
        void SetPos(int position) override {
            // Moves the real window first, so the position and caption read below already belong
            // to this step.
            m_real->SetPos(position);
            // The cast holds only as long as the base OpenProgress returns a
            // GridReportProgressWindow.
            CXProgressWnd& w = static_cast<GridReportProgressWindow&>(*m_real).Window();
            Seen s{w.GetSafeHwnd() != nullptr, !AfxGetMainWnd()->IsWindowEnabled(), w.GetPos(), {}, w.GetMessageText()};
            if (s.window) w.GetWindowText(s.caption);
            m_owner->seen.push_back(s);
        }
        WatchedReport* m_owner;
        std::unique_ptr<GridReportProgress> m_real;
    };
};

TEST_F(ReportDialog, FiveHundredRowsShowTheProgressWindowOverTheMainWindow) {
    CWinApp app("GridReportTest");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    // Watch asks AfxGetMainWnd whether it is enabled, so the main window must be known before any
    // rendering starts.
    app.m_pMainWnd = &main;
    for (int rows : {499, 500}) {
        SCOPED_TRACE(rows);
        WatchedReport report;
        fill(report, rows);
        report.FileTo(filing());
        ASSERT_TRUE(report.PrintToPdf(false));
        EXPECT_EQ(report.opened, rows == 500 ? 1 : 0);
        if (rows == 499) continue;
        ASSERT_FALSE(report.seen.empty());
        for (const auto& s : report.seen) {
            EXPECT_TRUE(s.window);
            EXPECT_TRUE(s.mainDisabled);
            EXPECT_EQ(s.message, "Please wait while PDF document created.......");
        }
        // 500 rows of data and the header row make 501, which is the full 100%.
        EXPECT_EQ(report.seen.back().position, 501);
        EXPECT_EQ(report.seen.back().caption, "Printing PDF Document... [100%]");
        // Gone with the rendering, the main window usable again.
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    // Cleared before the window goes, so that the application never points at a destroyed one.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// Presses Cancel on the real progress window once the rendering has moved it twice: by a
// click, or by the click's message waiting in the queue as it does while the rendering runs.
class CancelledReport : public CPrintGridReport {
public:
    CancelledReport(mfc::testing::UiDriver& driver, bool queued) : m_driver(driver), m_queued(queued) {}
    int moves = 0;

protected:
    std::unique_ptr<GridReportProgress> OpenProgress(const CString& title, int lower, int upper,
                                                     const CString& message) override {
        return std::make_unique<Presser>(this, CPrintGridReport::OpenProgress(title, lower, upper, message));
    }

private:
    struct Presser : GridReportProgress {
        Presser(CancelledReport* owner, std::unique_ptr<GridReportProgress> real)
            : m_owner(owner), m_real(std::move(real)) {}
        void SetPos(int position) override {
            m_real->SetPos(position);
            // Presses on the second move only but goes on counting, so a final count of 2 shows
            // that no further page was made.
            if (++m_owner->moves != 2) return;
            CXProgressWnd& w = static_cast<GridReportProgressWindow&>(*m_real).Window();
            // Builds the message as a button click arrives: the control number and BN_CLICKED in
            // wParam, the button's handle in lParam. It takes effect only if the rendering itself
            // looks at its queue.
            if (m_owner->m_queued)
                w.PostMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(w.GetSafeHwnd(), 10)));
            else
                mfc::testing::Dialog(&w, m_owner->m_driver).Click(10);
        }
        // Passed on to the real window; without this the press would never reach the rendering.
        bool Cancelled() override { return m_real->Cancelled(); }
        CancelledReport* m_owner;
        std::unique_ptr<GridReportProgress> m_real;
    };
    mfc::testing::UiDriver& m_driver;
    bool m_queued;
};

TEST_F(ReportDialog, CancelOnTheProgressWindowStopsAtTheNextPageAndFilesNothing) {
    CWinApp app("GridReportTest");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    app.m_pMainWnd = &main;
    for (bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued" : "clicked");
        CancelledReport report(ui, queued);
        // Above the 500 rows at which the progress window appears, and long enough for a second
        // move before the end.
        fill(report, 800);
        report.FileTo(filing());
        report.SaveToDocuments();
        EXPECT_TRUE(report.WasCancelled());
        EXPECT_EQ(report.moves, 2);
        EXPECT_FALSE(std::filesystem::exists(folder.native("Fees.pdf")));
        // Not even the folder for documents is made when the rendering was cancelled.
        EXPECT_FALSE(std::filesystem::exists(folder.native("Data/Documents")));
        EXPECT_TRUE(services.calls.empty());  // no viewer
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

}  // namespace
