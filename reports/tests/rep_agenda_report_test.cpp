// The reps' agenda run: which tasks are taken (the modes, the special conditions, the sides
// the firm acts for, the start date, the agency), one report per agency in code order with
// its header, rows and file name (made safe), the earlier run's reports deleted, the join
// with an outline entry per agency, the stored copy and the viewer, a failed copy, and the
// page worked by keys.
#include "reports/rep_agenda_report.h"
#include "reports/ui/reports_sheet.h"
#include "reports/ui/resources.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/file_helpers.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/pdf/pdf_file.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"
#include "trust/reports/report_output.h"

#include <QtCore/Qt>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace reports;
using reportstest::Cells;
using reportstest::ReadCells;
using reportstest::With;
using Strings = std::vector<std::string>;

// Makes the reps' agenda reports from a set of stored tasks and checks which tasks reach which
// agency, how the rows are laid out, and how the PDFs are joined, stored and shown. Make writes
// one PDF per agency to the work folder and fills run, which StoreRepAgendaReport then takes, so
// Make has to come first. Tasks that must not be taken have a note starting with NEVER, so one
// search of each PDF covers them. report is reused for each agency, so its cells are compared
// where a single agency is selected.
class RepAgendaReport : public ::testing::Test {
protected:
    void SetUp() override {
        // The window layer's application first: rendering a PDF would otherwise start a
        // window-less one, and the page test could not open its windows.
        mfc::ui::ensureApplication();
        ASSERT_TRUE(o.ready);
        o.doc->SetFirmEmail("office@test.example");
        // ACME has both contact details and CITY has neither, while BEST and A/B are left out of
        // the company table. This gives the three kinds of header: filled, "None", and "Not in
        // Company File".
        ASSERT_TRUE(o.Add(kCompanyTable, {{"CODE", "ACME"}, {"NAME", "ACME REALTY"}, {"EMAIL", "sales@acme.example"},
                                          {"FAX", "08 9000 0000"}}));
        ASSERT_TRUE(o.Company("CITY", "CITY HOMES"));
        // Shared by three files, so that ACME is the seller's agency and BEST the buyer's in each
        // of them.
        const filetest::Values agents{{"V_REALCOMP", "ACME"}, {"V_REALNAME", "RAY"}, {"V_REALCODE", "RA"},
                                      {"P_REALCOMP", "BEST"}, {"P_REALNAME", "SUE SMITH"}, {"P_REALCODE", "SS"},
                                      {"CONVEY", "MARY"}};
        // The firm acts for the buyer: the finance task goes to the buyer's agency; a
        // condition of the seller's rep is not the firm's concern.
        ASSERT_TRUE(o.File("2025/0501", With(agents, {{"P_SETTCOMP", "TEST"}, {"VENDOR", "ANN ONE"},
                                                      {"PURCHASER", "BOB ONE"}, {"PROPADD", "1 ONE ST"},
                                                      {"C:SUBSPECIAL", "T"}, {"C:SUBREP1", "RAY"}})));
        Task("2025/0501", "20250520", "2", "Finance approval");
        // Condition 1 is set, but its rep RAY is on the seller's side and the firm acts for the
        // buyer.
        Task("2025/0501", "20250520", "8", "NEVER seller condition", "1");
        // The firm acts for the seller: the finance task is the buyer's agent's, the
        // conditions of the seller's rep are reported.
        ASSERT_TRUE(o.File("2025/0502", With(agents, {{"V_SETTCOMP", "TEST"}, {"VENDOR", "CAROL TWO"},
                                                      {"PURCHASER", "DAN TWO"}, {"PROPADD", "2 TWO ST"},
                                                      {"C:SUBSPEC2", "T"}, {"C:SUBREP2", "RAY"},
                                                      {"C:SPECLINE2", "Building report"}, {"C:SUBSPEC3", "F"},
                                                      {"C:SUBREP3", "RAY"}})));
        Task("2025/0502", "20250520", "2", "NEVER finance of a seller file");
        Task("2025/0502", "20250515", "8", "Building inspection", "2");
        // The leading space in the condition number must not matter: this task is listed with
        // condition 2.
        Task("2025/0502", "20250516", "8", "Second look", " 2");
        // The rep fits, but SUBSPEC3 is F, so the condition does not apply to the file.
        Task("2025/0502", "20250516", "8", "NEVER condition not set", "3");
        // Older than the start of 14/05/2025, so it is left out until a test empties the start
        // date. It has no NEVER mark for that reason.
        Task("2025/0502", "20250501", "8", "Before the start", "2");
        // Names the rep by the word "Seller" in place of a name. It has to lead to the seller's
        // agent RAY at ACME, as the name does in 2025/0502.
        ASSERT_TRUE(o.File("2025/0504", With(agents, {{"V_SETTCOMP", "TEST"}, {"VENDOR", "EVE FOUR"},
                                                      {"PURCHASER", "FRED FOUR"}, {"PROPADD", "4 FOUR ST"},
                                                      {"C:SUBSPEC2", "T"}, {"C:SUBREP2", "Seller"}})));
        Task("2025/0504", "20250601", "8", "Strata search", "2");
        // Both sides: the seller's agency "A/B" and the buyer's agency CITY.
        ASSERT_TRUE(o.File("2025/0503", {{"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"}, {"V_REALCOMP", "A/B"},
                                         {"V_REALNAME", "ANN AGENT"}, {"P_REALCOMP", "CITY"}, {"P_REALNAME", "CAL"},
                                         {"C:SUBSPECIAL", "T"}, {"C:SUBREP1", "Seller"}, {"C:LINE1", "Vacant "},
                                         {"C:LINE2", "possession"}}));
        // Goes to the buyer's agency CITY, while the condition below goes to the seller's agency
        // A/B, so one file feeds two reports.
        Task("2025/0503", "20250521", "5", "Termite certificate");
        Task("2025/0503", "20250521", "8", "Condition one", "1");
        // A blank, 0 and 11 do not name a condition, so such tasks are dropped even though the
        // file has condition 1 set.
        for (const char* spec : {"", "0", "11"}) Task("2025/0503", "20250522", "8", "NEVER spec number", spec);
        // The tasks taken in this data have the modes 2, 5 and 8; each mode listed here must be
        // ignored.
        for (const char* mode : {"0", "4", "6", "7", "B", "C", "E", "J", "1", "9"})
            Task("2025/0503", "20250522", mode, "NEVER mode");
        // No props record: skipped.
        Task("2025/0599", "20250522", "2", "NEVER no file");
        values.startText = "14/05/2025";
        values.start = CTime(2025, 5, 14, 0, 0, 0).GetTime();
        folder = trust::reports::ReportWorkFolder();
    }
    // A failed ASSERT ends just this helper and not SetUp, but googletest then skips the test
    // body, so no test runs on incomplete tasks.
    void Task(const char* ref, const char* date, const char* mode, const char* note, const char* spec = "") {
        ASSERT_TRUE(o.Add(kAgendaTable, {{"REFNUM", ref}, {"DATE", date}, {"MODE", mode}, {"MODENOTE", note},
                                         {"SPECNUMBER", spec}}));
    }
    // Leaves its results in run and report, which the next call uses again; copy what is needed
    // from an earlier run before calling it twice.
    RunOutcome Make(RunOutcome expected = RunOutcome::Listed) {
        const RunOutcome outcome = MakeRepAgendaReports(*o.doc, values, report, run);
        EXPECT_EQ(outcome, expected);
        return outcome;
    }
    // Keeps the viewer calls out of all those recorded, so that other services do not disturb the
    // counts.
    static std::vector<gridtest::ServiceRecorder::Call> Viewers(const gridtest::ServiceRecorder& services) {
        std::vector<gridtest::ServiceRecorder::Call> out;
        for (const auto& call : services.calls)
            if (call.service == "viewer") out.push_back(call);
        return out;
    }
    std::string Text(const CString& pdf) { return pdftest::pdfText(o.office.Native(pdf)); }
    CString InFolder(const char* name) { return folder + "\\" + name; }

    reportstest::ReportsOffice o;
    RepAgendaValues values;
    gridtest::ModelReport report;
    RepAgendaRun run;
    CString folder;
};

TEST_F(RepAgendaReport, OneReportPerAgencyWithTheTasksTaken) {
    Make();
    EXPECT_EQ(run.folder, folder);
    // Sorted by agency code, where "A/B" comes before "ACME" because the slash sorts before
    // letters. The slash cannot stand in a file name and becomes an underscore.
    ASSERT_EQ(run.reports, (std::vector<CString>{InFolder("RepAgendaReport-A_B.pdf"), InFolder("RepAgendaReport-ACME.pdf"),
                                                 InFolder("RepAgendaReport-BEST.pdf"),
                                                 InFolder("RepAgendaReport-CITY.pdf")}));
    const std::string ab = Text(run.reports[0]), acme = Text(run.reports[1]), best = Text(run.reports[2]),
                      city = Text(run.reports[3]);
    for (const std::string& text : {ab, acme, best, city}) {
        EXPECT_EQ(text.find("NEVER"), std::string::npos) << text;
        EXPECT_EQ(text.find("Before the start"), std::string::npos) << text;
        EXPECT_NE(text.find("From Test Settlements (email: office@test.example"), std::string::npos) << text;
    }
    EXPECT_NE(ab.find("Reps Agenda Report from 14/05/2025 for Not in Company File"), std::string::npos) << ab;
    // Condition 1 takes its text from LINE1 and LINE2 joined as they are, so the space at the end
    // of "Vacant " is what parts the words. Condition 2 has its text in SPECLINE2.
    EXPECT_NE(ab.find("Responsible: Seller Vacant possession"), std::string::npos) << ab;
    EXPECT_NE(acme.find("Nominated Representative (email: sales@acme.example, fax: 08 9000 0000)"),
              std::string::npos)
        << acme;
    EXPECT_NE(acme.find("Strata search"), std::string::npos) << acme;  // "Seller" in a seller file
    EXPECT_NE(best.find("Finance approval"), std::string::npos) << best;
    EXPECT_NE(city.find("(email: None, fax: None)"), std::string::npos) << city;
    EXPECT_NE(city.find("Termite certificate"), std::string::npos) << city;
    EXPECT_EQ(city.find("Condition one"), std::string::npos) << city;  // the seller's, under A/B

    // An empty start takes every day.
    values = RepAgendaValues{};
    Make();
    // Index 1 is ACME's report, where the task of 01/05/2025 now appears.
    EXPECT_NE(Text(run.reports[1]).find("Before the start"), std::string::npos);
}

TEST_F(RepAgendaReport, TheRowsOfAnAgencyReport) {
    values.companyCode = "ACME";
    Make();
    ASSERT_EQ(run.reports.size(), 1u);
    // The title has two spaces before "from", while the text taken from the PDF in the test above
    // shows one, so the two strings cannot be swapped.
    EXPECT_EQ(report.Title, "Reps Agenda Report  from 14/05/2025 for ACME REALTY");
    EXPECT_EQ(report.HeaderText,
              "To the Principal or Sales Manager of the Nominated Representative (email: sales@acme.example, fax: "
              "08 9000 0000)\nFrom Test Settlements (email: office@test.example, phone:  fax: )\n\nPlease find "
              "enclosed a report for your information indicating a function which may require your attention for "
              "this settlement.\nPlease contact us if you need any clarification or if this has now been "
              "satisfied. Thank You.\n");
    // The rep's heading comes once, then a block for each task in date order that ends in a blank
    // row. The seller's name and the address open a file's first block, and a final blank row
    // closes the report. 2025/0504 has no condition text, so nothing follows "Responsible:
    // Seller".
    const std::vector<Strings> expected{
        {"Ray", ""},
        {"CAROL TWO", "2 TWO ST          Ref: 2025/0502 Convey: MARY"},
        {"DAN TWO", "Agenda Date: 15/05/2025 Building inspection"},
        {"", "Responsible: RAY Building report"},
        {"", ""},
        {"", "Agenda Date: 16/05/2025 Second look"},  // the buyer's name on the first task only
        {"", "Responsible: RAY Building report"},
        {"", ""},
        // "Seller" resolves to the same agent: no new heading.
        {"EVE FOUR", "4 FOUR ST          Ref: 2025/0504 Convey: MARY"},
        {"FRED FOUR", "Agenda Date: 01/06/2025 Strata search"},
        {"", "Responsible: Seller"},
        {"", ""},
        {"", ""},
    };
    EXPECT_EQ(ReadCells(report), expected);

    values.repCode = "ra";  // as typed: no match
    Make(RunOutcome::Nothing);
}

TEST_F(RepAgendaReport, StaleReportsGoAndTheJoinIsStoredAndShown) {
    // The folder has to be there before the next two lines, since ofstream does not create
    // folders. Both streams are temporaries and close at the end of their statement, so the files
    // are complete when Make looks for them.
    ASSERT_TRUE(CreateFolderPath(folder + "\\x.pdf"));
    std::ofstream(o.office.Native(InFolder("RepAgendaReport-OLD.pdf"))) << "old";
    std::ofstream(o.office.Native(InFolder("20240101000000-RepAgendaReport.pdf"))) << "kept";
    gridtest::ServiceRecorder services;
    Make();
    // The deletion goes by the start of the name: an agency report of an earlier run is removed,
    // while a joined report, which starts with its time stamp, stays.
    EXPECT_FALSE(fs::exists(o.office.Native(InFolder("RepAgendaReport-OLD.pdf"))));
    EXPECT_TRUE(fs::exists(o.office.Native(InFolder("20240101000000-RepAgendaReport.pdf"))));

    const CString stored = StoreRepAgendaReport(*o.doc, run, services.viewer());
    // Several agencies are joined under a name with the fixed test time, 14/05/2025 10:30:00, in
    // the folder of that year.
    EXPECT_EQ(stored, "T:\\office\\Documents\\Settlement\\Reports\\2025\\20250514103000-RepAgendaReport.pdf");
    const auto viewers = Viewers(services);
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(viewers[0].path, stored.str());
    EXPECT_TRUE(viewers[0].protectedDocument);
    pdf::PdfFile joined;
    // The joined copy is opened with the document's own key, which the text extraction below
    // passes as the user password.
    ASSERT_TRUE(joined.Open(o.office.Native(stored).c_str(), o.doc->GetEncryptKey().GetString()));
    EXPECT_EQ(joined.GetPagesCount(), 4);
    Strings titles;
    for (const pdf::OutlineEntry& entry : joined.GetOutlines()) titles.push_back(entry.title);
    // One entry per agency in the order of run.reports. Entries show the company name and not the
    // code, so A/B and BEST look alike.
    EXPECT_EQ(titles, (Strings{"Not in Company File", "ACME REALTY", "Not in Company File", "CITY HOMES"}));
    EXPECT_NE(pdftest::run("pdftotext -upw '" + o.doc->GetEncryptKey().str() + "' '" + o.office.Native(stored) +
                           "' -")
                  .find("Termite certificate"),
              std::string::npos);
}

TEST_F(RepAgendaReport, OneAgencyIsItsOwnJoinAndAFailedCopyShowsNoViewer) {
    values.companyCode = "CITY";
    Make();
    gridtest::ServiceRecorder services;
    // With a single agency there is nothing to join: the copy keeps the agency's file name and
    // gets no time stamp.
    EXPECT_EQ(StoreRepAgendaReport(*o.doc, run, services.viewer()),
              "T:\\office\\Documents\\Settlement\\Reports\\2025\\RepAgendaReport-CITY.pdf");

    // A folder in the copy's place.
    fs::remove(o.office.Native("T:\\office\\Documents\\Settlement\\Reports\\2025\\RepAgendaReport-CITY.pdf"));
    // A folder of the same name makes the copy fail. The earlier copy had to be removed first, as
    // a folder cannot be created where a file exists.
    fs::create_directories(o.office.Native("T:\\office\\Documents\\Settlement\\Reports\\2025\\RepAgendaReport-CITY.pdf"));
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        ui.ExpectMessageBoxContaining("Failed to save the Generated Report");
        EXPECT_EQ(StoreRepAgendaReport(*o.doc, run, services.viewer()), "");
        EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    }
    RemoveWindowRoutes();
    // Still the one call from the first, successful store, because services is shared by both.
    EXPECT_EQ(Viewers(services).size(), 1u);
}

TEST_F(RepAgendaReport, AFolderThatCannotBeMadeIsNamedByItsNativePath) {
    // A file where a folder above the work folder should be.
    const std::string blocked = fs::path(o.office.Native(folder)).parent_path().string() + "/blocked";
    // Nothing has created the work folder's parents yet, and the ofstream below would fail without
    // them.
    fs::create_directories(fs::path(blocked).parent_path());
    std::ofstream(blocked) << "not a folder";
    win::testing::ScopedEnv env;
    // A folder cannot be made beneath a regular file, so pointing APPDATA below it makes the work
    // folder impossible to create. ScopedEnv puts the old value back when the test ends.
    env.Set("APPDATA", win::fromNativePath(blocked + "/AppData"));
    folder = trust::reports::ReportWorkFolder();
    const std::string native = blocked + "/AppData/Settlement";
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        ui.ExpectMessageBoxContaining((native + " could not be created ").c_str());
        Make(RunOutcome::Stopped);
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        // Position 0 means that the message opens with the native path; the next check finds how
        // it closes, and the reason in between is left open.
        EXPECT_EQ(ui.MessageBoxes()[0].text.Find((native + " could not be created ").c_str()), 0);
        EXPECT_NE(ui.MessageBoxes()[0].text.Find(". Report not created"), -1);
    }
    RemoveWindowRoutes();
}

TEST_F(RepAgendaReport, ThePageByKeys) {
    InstallWindowRoutes();
    {
        mfc::testing::UiDriver ui;
        gridtest::ServiceRecorder services;
        CPropertiesReports sheet(*o.doc, services.viewer());
        // The whole session runs inside DoModal, so the handler is set up first and has to cancel
        // the sheet for the test to go on.
        ui.OnDialog<CPropertiesReports>([&](mfc::testing::Dialog& d, CPropertiesReports& s) {
            s.SetActivePage(&s.m_repAgendaReport);
            mfc::testing::Dialog page(s.GetActivePage(), ui);
            EXPECT_EQ(page.Text(kIdcStartDate), "14/05/2025");
            page.MouseClick(kIdcRepCode).PressKeys("RA");
            page.PressKey(Qt::Key_Tab);
            EXPECT_EQ(page.FocusedId(), kIdcCompanyCode);
            page.PressKeys("ACME");
            // Empties the start date alone, so the print below covers every day for rep RA at
            // ACME.
            page.Click(kIdcClear);
            EXPECT_EQ(page.Text(kIdcStartDate), "");
            EXPECT_EQ(page.Text(kIdcCompanyCode), "ACME");  // the codes stay
            // The box is expected before the click that raises it, as the click waits for the
            // answer. The count is 1 because the codes left in the boxes narrow the run to one
            // agency.
            ui.ExpectMessageBox(("1 individual reports have been saved for each company in " + o.office.Native(folder)).c_str());
            page.Click(kIdcPrint);
            page.SetText(kIdcCompanyCode, "NOBODY");
            ui.ExpectMessageBox("There is nothing to print !!!");
            page.Click(kIdcPrint);
            d.Cancel();
        });
        sheet.DoModal();
        EXPECT_EQ(ui.MessageBoxes().size(), 2u);
        const auto viewers = Viewers(services);
        // The second print found nothing and so opened no viewer.
        ASSERT_EQ(viewers.size(), 1u);
        EXPECT_EQ(viewers[0].path, "T:\\office\\Documents\\Settlement\\Reports\\2025\\RepAgendaReport-ACME.pdf");
        // This early task proves that the cleared start date reached the run and was not replaced
        // by the day first shown.
        EXPECT_NE(Text(viewers[0].path.c_str()).find("Before the start"), std::string::npos);
    }
    RemoveWindowRoutes();
}

}  // namespace
