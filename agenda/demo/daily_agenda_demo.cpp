// The daily agenda's demo: a throw-away office with two files and today's tasks of two
// conveyancers (a red one, a completed one, a special condition), the daily agenda on "All".
// "--screenshot FOLDER" saves it as a PNG file there and exits; otherwise it runs until closed.
#include "agenda/ui/daily_agenda.h"
#include "core/date_text.h"
#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "file/tests/support/file_office.h"
#include "platform/xbase/xbase.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Shows the daily agenda on a temporary office holding two files and five tasks dated today.
// `main` starts the global `theApp`, whose `InitInstance` installs the routes and the dialog,
// fills the office and then runs the dialog modally or saves a picture of it. `InitInstance`
// returns FALSE on every path because nothing is left for a message loop, and `ExitInstance`
// releases the office and returns the code kept in `m_exit`.
bool Fill(filetest::FileOffice& o) {
    const CString today = TimeToDbfDate(CTime::GetCurrentTime().GetTime());
    bool ok = o.Write(10, 1, "RateDaAg", "T");
    ok = ok && o.AddFile("2026/0042", {{"PROPADD", "12 Hay Street, PERTH"}, {"CONVEY", "MARY"},
                                       {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                       {"C:LINE1", "Subject to "}, {"C:LINE2", " finance approval"}});
    // Every step is chained on `ok`, so after a failed one the rest are skipped and the function
    // returns false.
    ok = ok && o.AddFile("2026/0043", {{"PROPADD", "3 Swan Road, ATTADALE"}, {"CONVEY", "JOHN"},
                                       {"VENDOR", "Cara Vendor"}, {"PURCHASER", "Dan Purchaser"},
                                       {"VOLFOLNUM", "2101/345"}});
    const filetest::Values rows[] = {
        {{"REFNUM", "2026/0042"}, {"MODE", "2"}, {"CONVEY", "MARY"}, {"STATUS", "C"}, {"TAGNAME", "MARY"}},
        {{"REFNUM", "2026/0042"}, {"MODE", "B"}, {"CONVEY", "MARY"}},
        {{"REFNUM", "2026/0042"}, {"MODE", "8"}, {"CONVEY", "MARY"}, {"SPECNUMBER", "1"}},
        {{"REFNUM", "2026/0043"}, {"MODE", "7"}, {"CONVEY", "JOHN"}},
        {{"REFNUM", "2026/0043"}, {"MODE", "9"}, {"CONVEY", "JOHN"}, {"MODENOTE", "Ring the agent"}},
    };
    // The copy lets the date be added to a row of the const array. All five tasks get the same
    // day, so they appear together on today's agenda.
    for (filetest::Values row : rows) {
        row.push_back({"DATE", today});
        ok = ok && o.Add(kAgendaTable, row) != 0;
    }
    // Makes the file with the first three tasks the current one; this has to be set before the
    // dialog opens.
    o.doc->m_currentRefNum = "2026/0042";
    return ok;
}

class CDailyAgendaDemoApp : public CWinApp {
public:
    CDailyAgendaDemoApp() : CWinApp("daily_agenda_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        agenda::InstallDailyAgenda();
        m_office = std::make_unique<filetest::FileOffice>();
        if (!m_office->ready || !Fill(*m_office)) {
            std::fprintf(stderr, "daily_agenda_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        CString folder;
        // The bound `i + 1` guarantees a word after the option; a trailing "--screenshot" leaves
        // `folder` empty and the dialog runs normally.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        CPropertiesDailyAgenda dialog;
        if (folder.IsEmpty()) {
            dialog.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        // Failure is assumed until the picture is saved. A `Create` that fails and a save that
        // fails therefore both end with exit code 1, without a branch for each.
        m_exit = 1;
        if (dialog.Create(CPropertiesDailyAgenda::IDD)) {
            dialog.ShowWindow(SW_SHOW);
            // Lets the shown window lay itself out and paint before it is captured.
            QCoreApplication::processEvents();
            const std::string path = (out / "daily_agenda.png").string();
            if (dialog.SaveScreenshot(path.c_str())) m_exit = 0;
            else std::fprintf(stderr, "daily_agenda_demo: cannot save %s\n", path.c_str());
            dialog.DestroyWindow();
        }
        return FALSE;
    }
    int ExitInstance() override {
        // Released here rather than left to the destructor of the global `theApp`, which would run
        // only after `main` has returned and the routes are gone.
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<filetest::FileOffice> m_office;
    int m_exit = 0;
};

CDailyAgendaDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "daily_agenda_demo: no display. Run it with xvfb-run, or save the window with\n"
                                             "  daily_agenda_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
