// The file agenda's demo: a throw-away office with one current file and its tasks (a
// completed one, a red one, a blank special condition), the file agenda on it and the task
// editor adding a task. "--screenshot FOLDER" saves both as PNG files there and exits;
// otherwise the file agenda runs until closed.
#include "agenda/ui/file_agenda.h"
#include "agenda/ui/task_editor.h"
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

// Shows the file agenda and the task editor on a temporary office with this one file, whose number
// ties together the file, its tasks and the document's current reference. `InitInstance` installs
// the windows, fills the office, and either runs the file agenda modally or creates the two
// windows in turn for a picture each. It returns FALSE on every path, and `ExitInstance` hands the
// result in `m_exit` back to `main`.
const CString kFile = "2026/0042";

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    // Runs the waiting paint events first, so the picture holds the drawn window. The result is 0
    // or 1 so that the caller can add it to its count of failures.
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "file_agenda_demo: cannot save %s\n", path.c_str());
    return 1;
}

bool Fill(filetest::FileOffice& o) {
    const int64_t now = CTime::GetCurrentTime().GetTime();
    // Gives the table's date text for a day relative to now, in steps of 86400 seconds: `day(-3)`
    // is three days ago and `day(5)` is now plus 432000 seconds. The tasks thus stay overdue or
    // upcoming whenever the demo runs.
    const auto day = [now](int days) { return TimeToDbfDate(now + int64_t(days) * 86400); };
    bool ok = o.AddFile(kFile, {{"PROPADD", "12 Hay Street, PERTH"}, {"CONVEY", "MARY"}, {"VENDOR", "Ann Seller"},
                                {"PURCHASER", "Bob Buyer"}, {"C:LINE1", "Subject to "},
                                {"C:LINE2", " finance approval"}});
    ok = ok && o.Add(79, {{"NAME", "Follow up the bank"}, {"TYPE", "7"}, {"DAYS", "14"}}) != 0;
    const filetest::Values rows[] = {
        {{"MODE", "2"}, {"DATE", day(-3)}, {"MODENOTE", "Finance Approval due"}, {"STATUS", "C"}, {"TAGNAME", "MARY"}},
        {{"MODE", "B"}, {"DATE", day(1)}, {"MODENOTE", "Becoming Unconditional"}},
        {{"MODE", "8"}, {"DATE", day(5)}, {"SPECNUMBER", "1"}},
        {{"MODE", "9"}, {"DATE", day(7)}, {"MODENOTE", "Ring the agent"}, {"STATUS", "L"}, {"STATUSDATE", day(0)}},
    };
    // The file number is added to a copy of each row, so the list above holds only what differs
    // between the tasks.
    for (filetest::Values row : rows) {
        row.push_back({"REFNUM", kFile});
        ok = ok && o.Add(kAgendaTable, row) != 0;
    }
    // The file agenda is given no file number of its own below, so the current file must be set
    // before it opens.
    o.doc->m_currentRefNum = kFile;
    return ok;
}

class CFileAgendaDemoApp : public CWinApp {
public:
    CFileAgendaDemoApp() : CWinApp("file_agenda_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        agenda::InstallFileAgenda();
        m_office = std::make_unique<filetest::FileOffice>();
        if (!m_office->ready || !Fill(*m_office)) {
            std::fprintf(stderr, "file_agenda_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CFileAgenda agenda;
            agenda.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        // Each window that cannot be created or saved adds one, and the other is still tried.
        int failed = 0;
        CFileAgenda agenda;
        if (agenda.Create(CFileAgenda::IDD)) {
            agenda.ShowWindow(SW_SHOW);
            failed += Save(agenda, out, "file_agenda.png");
            agenda.DestroyWindow();
        } else {
            ++failed;
        }
        // The editor keeps a pointer to this list, so the list is declared first and outlives it.
        const agenda::LetterList letters = agenda::LoadLetters(*m_office->doc);
        CDailyAgendaTasks editor;
        // Add mode: the editor starts from today's date and is given no existing task.
        editor.m_addMode = TRUE;
        editor.m_date = CTime::GetCurrentTime().Format("%d/%m/%Y");
        editor.m_letters = &letters;
        if (editor.Create(CDailyAgendaTasks::IDD)) {
            editor.ShowWindow(SW_SHOW);
            failed += Save(editor, out, "agenda_task_editor.png");
            editor.DestroyWindow();
        } else {
            ++failed;
        }
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    int ExitInstance() override {
        // The office is released while the routes are still installed, and only then are they
        // removed.
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<filetest::FileOffice> m_office;
    int m_exit = 0;
};

CFileAgendaDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "file_agenda_demo: no display. Run it with xvfb-run, or save the windows with\n"
                                             "  file_agenda_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
