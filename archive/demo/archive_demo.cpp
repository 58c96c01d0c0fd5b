// The archive folder's demo: a throw-away office with two backups in its Backup folder, the
// Backup dialog, the Backup Failed dialog with two busy tables, and the Restore Files dialog
// in its restore and e-mail modes; and a second office of a few closed files for the Archive
// Report's date dialog and list, the Archive List with both pages of its entry sheet, and the
// Archive System Ledgers dialog. "--screenshot FOLDER" saves the ten as PNG files there and
// exits; otherwise the Restore Files dialog runs until closed.
#include "archive/backup.h"
#include "archive/tests/archive_fixture.h"
#include "archive/tests/archive_run_office.h"
#include "archive/ui/archive_list.h"
#include "archive/ui/archive_report.h"
#include "archive/ui/backup_dialogs.h"
#include "archive/ui/install.h"
#include "archive/ui/restore_files.h"
#include "archive/ui/system_ledgers.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Shows the archive dialogs over throw-away offices and, in screenshot mode, saves a picture of
// each. InitInstance makes the first office with its backups, then either runs the Restore Files
// dialog or goes through all the dialogs in turn. The report and list windows are modal, so
// ShowArchiveReport and ShowArchiveList set up handlers that save and close them from inside. Each
// step returns its number of failures, and a sum above 0 becomes exit code 1. Save is shared by
// all of them and lets pending Qt events run first, so that the window is painted before its
// picture is taken.
int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "archive_demo: cannot save %s\n", path.c_str());
    return 1;
}

template <class Dialog>
int Show(Dialog& dialog, const std::filesystem::path& folder, const char* name) {
    // The dialog is created modeless, so control comes back here at once and the picture can be
    // taken without a user. It is destroyed even when saving failed.
    if (!dialog.Create(Dialog::IDD)) return 1;
    dialog.ShowWindow(SW_SHOW);
    int failed = Save(dialog, folder, name);
    dialog.DestroyWindow();
    return failed;
}

// The archive tests' office of closed files, outside a test.
class ClosedFilesOffice : public archivetest::ArchiveOfficeTest {
public:
    ClosedFilesOffice() {
        // No test runner drives this fixture, so the constructor does the set-up that would
        // normally come before a test.
        SetUp();
        AddFile({"25/0141"});
        AddFile({"25/0188", "20251001", "", "20251101"});
        AddFile({"25/0203", "20250930", "20250926"});
        AddFile({"25/0250", "", "", "", "F"});
        // This reference is also entered in table 30, the archive index, under the same key form
        // that the de-archive looks up.
        office.AddRow(30, {{"REFNUM", trust::ReferenceKey("25/0203")}});
    }
    // A GoogleTest fixture leaves this method abstract; the empty body is what allows an object of
    // the class to be made.
    void TestBody() override {}
    using ArchiveOfficeTest::Session;
};

// The Archive Report with its date dialog answered, both saved.
int ShowArchiveReport(const std::filesystem::path& out) {
    ClosedFilesOffice office;
    auto doc = office.Session();
    int failed = 0;
    mfc::testing::UiDriver ui;
    // The handlers have to be in place before DoModal, which does not return until the window is
    // closed. Ok lets the run go on to the report, and Cancel then ends that.
    ui.OnDialog<CArchiveReportDate>([&](mfc::testing::Dialog& d, CArchiveReportDate& date) {
        failed += Save(date, out, "archive_report_date.png");
        d.Ok();
    });
    ui.OnDialog<CArchiveReport>([&](mfc::testing::Dialog& d, CArchiveReport& report) {
        failed += Save(report, out, "archive_report.png");
        d.Cancel();
    });
    CArchiveReport report(*doc);
    report.DoModal();
    return failed;
}

// An archive index of a few files, two system ledgers with their transactions, and the
// agents' companies.
class ArchivedFilesOffice : public archivetest::ArchiveOfficeTest {
public:
    ArchivedFilesOffice() {
        SetUp();
        // The two codes are the ones that the index rows below carry in V_REALCOMP, FROMCOMP and
        // P_SETTCOMP.
        office.AddRow(0, {{"CODE", "HARC"}, {"NAME", "Harcourt Realty"}});
        office.AddRow(0, {{"CODE", "WSET"}, {"NAME", "Westside Settlements"}});
        struct Entry {
            const char* ref;
            const char* vendor;
            const char* purchaser;
            const char* address;
        };
        const Entry entries[] = {{"24/0033", "SMITH, John", "NGUYEN, Anh", "12 Hay St, Subiaco"},
                                 {"24/0107", "BROWN, Mary", "JONES, Peter & Kate", "3/40 Murray St, Perth"},
                                 {"25/0012", "", "", "Lot 9 Forrest Rd, Armadale"},
                                 {"25/0140", "LEE, David", "SMITH, Alice", "88 Canning Hwy, Como"}};
        // The entries differ in reference, names and address; dates, fees and codes are the same
        // in every row. The third has no names, so the list also shows a row with blanks.
        for (const Entry& e : entries)
            office.AddRow(30, {{"REFNUM", trust::ReferenceKey(e.ref)}, {"VENDOR", e.vendor},
                               {"PURCHASER", e.purchaser}, {"PROPADD", e.address}, {"CONVEY", "JB"},
                               {"OPENDATE", "20240212"}, {"DATESETT", "20240415"}, {"DATEARCH", "20250701"},
                               {"SALEPRICE", "645000"}, {"SETTFEES", "1200"}, {"SETTFEESB", "1250"},
                               {"SETTGST", "120"}, {"AGENTSFEE", "15000"}, {"AGENTSGST", "1500"},
                               {"DISBURSE", "310.5"}, {"DISBGST", "31.05"}, {"V_REALNAME", "Sam Reid"},
                               {"V_REALCOMP", "HARC"}, {"P_SETTNAME", "Dana Wu"}, {"P_SETTCOMP", "WSET"},
                               {"FROMNAME", "Sam Reid"}, {"FROMCOMP", "HARC"}});
        for (const char* ref : {"INTEREST", "UNCLAIMED"}) {
            office.AddLedger(ref, 0, "20240101", "20251020");
            // AddLedger comes first because these calls change a row that must already exist.
            SetField(kLedgersTable, ref, "SYSTEMFLAG", "T");
            SetField(kLedgersTable, ref, "PROPADD", CString(ref) == "INTEREST" ? "Interest on trust money" : "Unclaimed moneys");
            SetField(kLedgersTable, ref, "TRANSTOT", "42");
            SetField(kLedgersTable, ref, "CLOSINGBAL", "1834.55");
        }
        // The last end of month, which the date box offers.
        DATA4* totals = d4open(office.office.Builder(), office.office.dataDir + "\\trustadb\\totals.dbf");
        // If the table does not open or has no record 21, the date stays as it was and the demo
        // goes on.
        if (totals && d4go(totals, 21) == 0) {
            f4assign(d4field(totals, "DATE"), "20251031");
            // Written out here because the session that reads the date is opened after this
            // constructor.
            d4flush(totals);
        }
        if (totals) d4close(totals);
    }
    void TestBody() override {}
    using ArchiveOfficeTest::Session;
};

int ShowArchiveList(const std::filesystem::path& out) {
    ArchivedFilesOffice office;
    auto doc = office.Session();
    int failed = 0;
    mfc::testing::UiDriver ui;
    // Registered before the list runs, because the sheet opens while the list's own handler is
    // still at work.
    ui.OnDialog<CArchiveEntrySheet>([&](mfc::testing::Dialog& d, CArchiveEntrySheet& sheet) {
        failed += Save(sheet, out, "archive_entry_1.png");
        sheet.SetActivePage(1);
        failed += Save(sheet, out, "archive_entry_2.png");
        d.Cancel();
    });
    ui.OnDialog<CArchiveList>([&](mfc::testing::Dialog& d, CArchiveList& list) {
        // Find comes first, since the next line needs at least two rows in the grid.
        d.Click(archive::kListFind);
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(1));
        failed += Save(list, out, "archive_list.png");
        // This opens the entry sheet, whose handler saves both pages and cancels it; only then
        // does the list itself close.
        d.Click(archive::kListDisplay);
        d.Cancel();
    });
    CArchiveList list(*doc);
    list.DoModal();
    ui.OnDialog<CArchiveSystemLedgers>([&](mfc::testing::Dialog& d, CArchiveSystemLedgers& dialog) {
        // Ticks the first ledger so that the picture shows a chosen row.
        dialog.m_grid.GetRecords()->GetAt(0)->GetItem(6)->SetChecked(TRUE);
        failed += Save(dialog, out, "archive_system_ledgers.png");
        d.Cancel();
    });
    CArchiveSystemLedgers ledgers(*doc);
    ledgers.DoModal();
    return failed;
}

class CArchiveDemoApp : public CWinApp {
public:
    CArchiveDemoApp() : CWinApp("archive_demo") {}
    BOOL InitInstance() override {
        // The routes and services are installed before any dialog is created; ExitInstance takes
        // the routes away again.
        InstallWindowRoutes();
        archive::InstallServices();
        m_office = std::make_unique<archivetest::ArchiveOffice>();
        CSettlementDoc& doc = *m_office->doc;
        for (int minute : {5, 40}) {
            // The day follows from the minute: 5 gives the 11th at 17:05 and 40 gives the 15th at
            // 17:40, so the two backups have different dates.
            m_office->office.clock.setLocal(2025, 8, 11 + minute / 10, 17, minute, 0);
            archive::RunBackup(doc, archive::BackupOwner{}, "b", false, false, archive::DataArchiveName("XY", "b"));
        }
        m_office->office.clock.setLocal(2025, 8, 15, 9, 7, 0);
        m_office->boxes.Clear();

        CString folder;
        // The option counts only when a value follows it. As the last argument it is ignored, and
        // the Restore Files dialog runs instead.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CRestoreFiles restore(doc);
            restore.m_currentDirectory = "T:\\Backup";
            restore.DoModal();
            // FALSE sends the framework straight to ExitInstance without a message loop, as the
            // modal dialog has already done its work.
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        // A folder that already exists is no error here.
        std::filesystem::create_directories(out);
        int failed = 0;
        CBackupDialog backup(doc);
        failed += Show(backup, out, "backup_dialog.png");
        CBackupFailed busy;
        // The names are added before Show creates the window.
        busy.m_names.Add("props.dbf");
        busy.m_names.Add("Cannot create zip file - TrustADB");
        failed += Show(busy, out, "backup_failed.png");
        CRestoreFiles restore(doc);
        restore.m_currentDirectory = "T:\\Backup";
        failed += Show(restore, out, "restore_files.png");
        CRestoreFiles email(doc);
        email.m_emailMode = true;
        email.m_currentDirectory = "T:\\Backup";
        failed += Show(email, out, "email_files.png");
        failed += ShowArchiveReport(out);
        failed += ShowArchiveList(out);
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    int ExitInstance() override {
        // The office is released here, while the application is still running, and not later when
        // the global object is destroyed.
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<archivetest::ArchiveOffice> m_office;
    int m_exit = 0;
};

// The framework finds the application through this one global object, which must exist before
// AfxWinMain is called.
CArchiveDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // A result other than 0 ends the program before the application starts and becomes its exit
    // code.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "archive_demo: no display. Run it with xvfb-run, or save the windows with\n"
                                             "  archive_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
