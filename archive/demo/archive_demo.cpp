// The archive folder's demo: a throw-away office with two backups in its Backup folder, the
// Backup dialog, the Backup Failed dialog with two busy tables, and the Restore Files dialog
// in its restore and e-mail modes; and a second office of a few closed files for the Archive
// Report's date dialog and list. "--screenshot FOLDER" saves the six as PNG files there and
// exits; otherwise the Restore Files dialog runs until closed.
#include "archive/backup.h"
#include "archive/tests/archive_fixture.h"
#include "archive/tests/archive_run_office.h"
#include "archive/ui/archive_report.h"
#include "archive/ui/backup_dialogs.h"
#include "archive/ui/install.h"
#include "archive/ui/restore_files.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "archive_demo: cannot save %s\n", path.c_str());
    return 1;
}

template <class Dialog>
int Show(Dialog& dialog, const std::filesystem::path& folder, const char* name) {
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
        SetUp();
        AddFile({"25/0141"});
        AddFile({"25/0188", "20251001", "", "20251101"});
        AddFile({"25/0203", "20250930", "20250926"});
        AddFile({"25/0250", "", "", "", "F"});
        office.AddRow(30, {{"REFNUM", trust::ReferenceKey("25/0203")}});
    }
    void TestBody() override {}
    using ArchiveOfficeTest::Session;
};

// The Archive Report with its date dialog answered, both saved.
int ShowArchiveReport(const std::filesystem::path& out) {
    ClosedFilesOffice office;
    auto doc = office.Session();
    int failed = 0;
    mfc::testing::UiDriver ui;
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

class CArchiveDemoApp : public CWinApp {
public:
    CArchiveDemoApp() : CWinApp("archive_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        archive::InstallServices();
        m_office = std::make_unique<archivetest::ArchiveOffice>();
        CSettlementDoc& doc = *m_office->doc;
        for (int minute : {5, 40}) {
            m_office->office.clock.setLocal(2025, 8, 11 + minute / 10, 17, minute, 0);
            archive::RunBackup(doc, archive::BackupOwner{}, "b", false, false, archive::DataArchiveName("XY", "b"));
        }
        m_office->office.clock.setLocal(2025, 8, 15, 9, 7, 0);
        m_office->boxes.Clear();

        CString folder;
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CRestoreFiles restore(doc);
            restore.m_currentDirectory = "T:\\Backup";
            restore.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        int failed = 0;
        CBackupDialog backup(doc);
        failed += Show(backup, out, "backup_dialog.png");
        CBackupFailed busy;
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
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    int ExitInstance() override {
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<archivetest::ArchiveOffice> m_office;
    int m_exit = 0;
};

CArchiveDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "archive_demo: no display. Run it with xvfb-run, or save the windows with\n"
                                             "  archive_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
