// The agenda's demo: the settlement book on a throw-away office with today's four coloured
// bookings (settled, both confirmed, one confirmed, none) and a cancelled one, and the
// booking editor on one of them, and the diary with a done and an open line. "--screenshot
// FOLDER" saves them as PNG files there and exits; otherwise the book runs until closed.
#include "agenda/ui/settlement_book_editor.h"
#include "agenda/ui/settlement_book_install.h"
#include "agenda/ui/settlement_book_view.h"
#include "agenda/diary_entry.h"
#include "agenda/ui/diary_box.h"
#include "agenda/ui/diary_install.h"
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

// Shows the settlement book, the booking editor and the diary on a temporary office filled with
// sample rows. `main` hands over to `AfxWinMain`, which runs the global `theApp`; its
// `InitInstance` installs the windows, makes and fills the office, and then either runs the book
// modally or saves one picture per window. All the work is finished inside `InitInstance`, so it
// returns FALSE on every path and no message loop follows. The result travels in `m_exit`, which
// `ExitInstance` returns after releasing the office.
int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    // `ShowWindow` only asks for the window to be shown; the waiting layout and paint events must
    // run before the picture is taken.
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "agenda_demo: cannot save %s\n", path.c_str());
    return 1;
}

// Adds one file and four bookings, of which only 2025/0012 has a file behind it. After the first
// failure `ok` short-circuits the remaining adds, and the caller gives up on the office.
bool Fill(filetest::FileOffice& o) {
    const CString today = TimeToDbfDate(CTime::GetCurrentTime().GetTime());
    bool ok = o.AddFile("2025/0012", {{"PROPADD", "1 Hay Street, PERTH"}, {"CONVEY", "MARY"}, {"VENDOR", "Ann Seller"},
                                      {"PURCHASER", "Bob Buyer"}, {"V_SETTCOMP", "TEST"}, {"C:FINNAME", "Bank West"}});
    const filetest::Values rows[] = {
        {{"REFNUM", "2025/0012"}, {"MODE", "S"}, {"STIMESETT", "09:00"}, {"ETIMESETT", "10:00"}, {"VENDOR", "Ann Seller"},
         {"PURCHASER", "Bob Buyer"}, {"PLACE", "Bank West"}, {"CONVEY", "MARY"}, {"COMPLETED", "Y"}, {"LINE1", "Keys"}},
        {{"REFNUM", "2025/0013"}, {"MODE", "P"}, {"STIMESETT", "11:00"}, {"ETIMESETT", "11:30"}, {"VENDOR", "Smith"},
         {"PURCHASER", "Jones"}, {"PLACE", "Westpac"}, {"BUYERCONF", "T"}, {"SELLCONF", "T"}},
        {{"REFNUM", "2025/0014"}, {"MODE", "C"}, {"STIMESETT", "13:00"}, {"ETIMESETT", "13:30"}, {"VENDOR", "Brown"},
         {"PURCHASER", "Green"}, {"PLACE", "NAB"}, {"SELLCONF", "T"}},
        {{"REFNUM", "2025/0015"}, {"MODE", "S"}, {"STIMESETT", "15:00"}, {"ETIMESETT", "15:30"}, {"VENDOR", "White"},
         {"PURCHASER", "Black"}, {"PLACE", "ANZ"}},
    };
    // Each row is copied out of the const array so that the shared date can be added to it.
    // Writing today's date here keeps the sample current whenever the demo is run.
    for (filetest::Values row : rows) {
        row.push_back({"DATESETT", today});
        ok = ok && o.Add(kSettbookTable, row) != 0;
    }
    return ok;
}

// Today's diary page of the demo user: a done line and an open one.
bool FillDiary(filetest::FileOffice& o) {
    const int64_t now = CTime::GetCurrentTime().GetTime();
    // This must come before the first diary call: `DiaryUserNumber` reads it, and rows are both
    // stored and found by that number.
    o.doc->m_baseUserRecord = 1;
    std::vector<agenda::DiaryLine> lines;
    // The first call appends a row and the second finds it and extends its memo, so the two lines
    // come back with the same record number. The size check also guards the `lines[0]` below.
    bool ok = agenda::AddDiaryLine(*o.doc, now, "Ring Bank West about the keys") == agenda::DiaryWrite::Written &&
              agenda::AddDiaryLine(*o.doc, now, "Fax the agent the settlement statement") == agenda::DiaryWrite::Written &&
              agenda::LoadDiaryDay(*o.doc, now, lines) && lines.size() == 2;
    // The rewrite replaces the row's whole memo, so `RowLinesWith` passes both lines: the first
    // changed from "  Ring Bank West..." to "X Ring Bank West...", the second as it was.
    return ok && agenda::RewriteDiaryRow(*o.doc, now, lines[0].record,
                                         agenda::RowLinesWith(lines, 0, agenda::ToggledDiaryLine(lines[0].text))) ==
                     agenda::DiaryWrite::Written;
}

class CAgendaDemoApp : public CWinApp {
public:
    CAgendaDemoApp() : CWinApp("agenda_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        agenda::InstallSettlementBook();
        agenda::InstallDiary();
        m_office = std::make_unique<filetest::FileOffice>();
        // The order matters: `ready` is tested before anything is written, and the diary is filled
        // only when the bookings went in.
        if (!m_office->ready || !Fill(*m_office) || !FillDiary(*m_office)) {
            std::fprintf(stderr, "agenda_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        CString folder;
        // A "--screenshot" with no word after it is ignored, and the demo then opens the book. If
        // the option is given twice, the last folder wins.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CSettlementBookView book;
            book.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        // Counts failed windows rather than stopping, so one bad window does not cost the pictures
        // of the others.
        int failed = 0;
        CSettlementBookView book;
        // `Create` returns at once, unlike `DoModal`, which would hold the code here until
        // somebody closed the window.
        if (book.Create(CSettlementBookView::IDD)) {
            book.ShowWindow(SW_SHOW);
            failed += Save(book, out, "settlement_book.png");
            book.DestroyWindow();
        } else {
            ++failed;
        }
        CSettlementDateEdit edit;
        // The fields are filled before `Create`, as nothing here passes them to the controls
        // afterwards. They repeat the first booking of `Fill`, apart from the buyer's
        // confirmation, which that row lacks.
        edit.m_reference = "2025/0012";
        edit.m_conveyancer = "MARY";
        edit.m_seller = "Ann Seller";
        edit.m_buyer = "Bob Buyer";
        edit.m_date = CTime::GetCurrentTime().Format("%d/%m/%Y");
        edit.m_start = "09:00";
        edit.m_end = "10:00";
        edit.m_location = "Bank West";
        edit.m_note1 = "Keys";
        edit.m_buyerConfirmed = TRUE;
        if (edit.Create(CSettlementDateEdit::IDD)) {
            edit.ShowWindow(SW_SHOW);
            failed += Save(edit, out, "settlement_details.png");
            edit.DestroyWindow();
        } else {
            ++failed;
        }
        CDiaryBox diary;
        if (diary.Create(CDiaryBox::IDD)) {
            diary.ShowWindow(SW_SHOW);
            failed += Save(diary, out, "diary.png");
            diary.DestroyWindow();
        } else {
            ++failed;
        }
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    int ExitInstance() override {
        // The office goes first, while the routes are still installed. A failure noted in `m_exit`
        // takes precedence over the base class's exit code.
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<filetest::FileOffice> m_office;
    int m_exit = 0;
};

// Constructed before `main` runs, which is how `AfxWinMain` finds the application; the office is
// therefore made later, in `InitInstance`.
CAgendaDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "agenda_demo: no display. Run it with xvfb-run, or save the windows with\n"
                                             "  agenda_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
