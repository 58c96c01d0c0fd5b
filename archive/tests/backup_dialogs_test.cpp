// The Backup dialogs as a user works them: the dialog's start from the setup record, the
// two choices, Backup Now by the keyboard, the Backup Failed countdown that neither Escape
// nor the close box cuts short, and the Backup command from the command table.
#include "archive/backup.h"
#include "archive/tests/archive_fixture.h"
#include "archive/ui/backup_dialogs.h"
#include "archive/ui/install.h"

#include "core/user_message.h"
#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/testing/message_box_keys.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/volume.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <filesystem>

namespace fs = std::filesystem;
using namespace archivetest;

namespace {

// Gives each test its own office and a driver that plays the user. The driver is declared after
// the office and is therefore destroyed before it.
class BackupDialogs : public ::testing::Test {
protected:
    void SetUp() override { archive::InstallServices(); }
    // Writes the choice through a connection of its own into the first setup record, so a dialog
    // can learn of it only from the table. The directory is set along with the name, and the
    // connection is closed again before the dialog opens.
    void SetBackupFile(const char* name) {
        CODE4 c4{};
        code4init(&c4);
        DATA4* d = d4open(&c4, o.Native(o.office.dataDir + "\\setup.dbf").c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4go(d, 1), 0);
        f4assign(d4field(d, "BACKUP_FIL"), name);
        f4assign(d4field(d, "BACKUP_DIR"), "E:\\kept");
        d4close(d);
        code4initUndo(&c4);
    }
    ArchiveOffice o;
    mfc::testing::UiDriver ui;
};

TEST_F(BackupDialogs, OpensOnTheSetupRecordsChoiceAndSwitchesBetweenThem) {
    // The script is registered first and runs when the dialog opens, because DoModal does not
    // return until the dialog is closed.
    ui.OnDialog<CBackupDialog>([](mfc::testing::Dialog& d, CBackupDialog&) {
        EXPECT_EQ(d.Caption(), "Backup Norva Plus");
        // Of the two choices, 1126 goes with the directory box 1124 and its button 1125, and 1128
        // with the file name 1127. The controls of the choice not taken are disabled.
        EXPECT_TRUE(d.Checked(1126));
        EXPECT_FALSE(d.Checked(1128));
        EXPECT_EQ(d.Text(1127), "XY-202508150907b.zip");
        EXPECT_TRUE(d.Enabled(1124));
        EXPECT_TRUE(d.Enabled(1125));
        EXPECT_FALSE(d.Enabled(1127));
        EXPECT_EQ(d.Text(IDOK), "Backup &Now");
        d.Click(1128);
        EXPECT_FALSE(d.Checked(1126));
        EXPECT_FALSE(d.Enabled(1124));
        EXPECT_TRUE(d.Enabled(1127));
        d.Cancel();
    });
    CBackupDialog plain(*o.doc);
    EXPECT_EQ(plain.DoModal(), IDCANCEL);

    // A file name in the setup record is what makes the next dialog open on the second choice.
    SetBackupFile("preset.zip");
    ui.OnDialog<CBackupDialog>([&](mfc::testing::Dialog& d, CBackupDialog&) {
        EXPECT_TRUE(d.Checked(1128));
        EXPECT_EQ(d.Text(1127), "preset.zip");
        EXPECT_EQ(d.Text(1124), (o.BackupDrive() + "/kept").c_str()) << "shown as the native path";
        EXPECT_FALSE(d.Enabled(1124));
        d.Cancel();
    });
    CBackupDialog preset(*o.doc);
    EXPECT_EQ(preset.DoModal(), IDCANCEL);
}

// The user types the folder as a Linux user knows it; the office keeps it in its own form.
TEST_F(BackupDialogs, BackupNowByTheKeyboardCopiesIntoTheTypedDirectory) {
    const std::string daily = o.BackupDrive() + "/daily";
    ui.OnDialog<CBackupDialog>([&](mfc::testing::Dialog& d, CBackupDialog&) {
        d.Type(1124, daily.c_str());
        // Enter in the directory box has to act as Backup Now, with no click on the button.
        d.Key(1124, VK_RETURN);
    });
    CBackupDialog dialog(*o.doc);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // There are two files: m_result names the backup in the office's own folder, and the copy goes
    // to the typed directory. The test does not create that directory, so the backup has to.
    EXPECT_EQ(dialog.m_result, "T:\\Backup\\XY-202508150907b.zip");
    // The native path typed above is turned back into the form with a drive letter.
    EXPECT_EQ(dialog.m_directory, "E:\\daily");
    EXPECT_TRUE(fs::exists(daily + "/XY-202508150907b.zip"));
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{("Backed up All Settlement Data to " + daily + "/XY-202508150907b.zip").c_str()}));
}

// The "..." button by the mouse: the folder chooser opens at the folder in the box, and at
// the office's data folder while the box names none.
TEST_F(BackupDialogs, TheFolderChooserOpensAtTheBoxsFolderOrElseTheDataFolder) {
    fs::create_directories(o.BackupDrive() + "/daily");
    std::vector<CString> opened;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        EXPECT_TRUE(r.folders);
        opened.push_back(r.initialFolder);
        // False leaves the chooser without a choice.
        return false;
    });
    ui.OnDialog<CBackupDialog>([](mfc::testing::Dialog& d, CBackupDialog&) {
        for (const char* box : {"E:\daily", "", "E:\missing"}) d.SetText(1124, box).MouseClick(1125);
        EXPECT_EQ(d.Text(1124), "E:\missing") << "a cancelled choice changes nothing";
        d.Cancel();
    });
    CBackupDialog dialog(*o.doc);
    dialog.DoModal();
    const CString data = o.doc->GetDataBaseDir();
    EXPECT_EQ(opened, (std::vector<CString>{"E:\daily", data, data}));
}

// The not-enough-space question as a real window: Enter gives Cancel, and nothing is
// deleted however old the backups in the folder are.
TEST_F(BackupDialogs, EnterOnTheNotEnoughSpaceQuestionDeletesNothing) {
    const std::string folder = o.BackupDrive() + "/full";
    fs::create_directories(folder);
    // One file is named like a backup and the other is not, so the checks at the end cover both
    // kinds.
    WriteFile(folder + "/XY-202501011200b.zip", "old");
    WriteFile(folder + "/notes.txt", "not a backup");
    // Reports 100 bytes free whatever path is asked about, so the backup cannot fit and the
    // question must come up.
    win::setFreeSpaceProbe([](const std::string&) -> int64_t { return 100; });
    // The fixture's handler would only record the box. This one passes it on so that a real window
    // appears, and the earlier handler is kept to be put back afterwards.
    MessageBoxHandler recorder = SetMessageBoxHandler(
        [](const CString& text, const CString&, UINT type) { return AfxMessageBox(text, type); });
    CString defaultButton;
    const std::string shot = ::testing::TempDir() + "backup-not-enough-space.png";
    mfc::testing::ExpectMessageBoxKeys(
        ui,
        "There is not enough space on this disk to copy the backup file.\r\n"
        "You can either Insert another disk or automatically delete files older than 30 DAYS.\r\n\r\n"
        "Select YES to DELETE OLDER FILES, CANCEL to exit or REPLACE this disk and press NO to CONTINUE.",
        [&](QWidget* box) {
            // If the window is not a message box or has no default button, the text stays empty
            // and the comparison with "Cancel" below fails.
            if (auto* b = qobject_cast<QMessageBox*>(box); b && b->defaultButton()) defaultButton = FromQString(b->defaultButton()->text());
            // The picture has to be taken before the key is pressed, since Enter closes the box.
            box->grab().save(QString::fromStdString(shot));
            mfc::testing::pressKey(Qt::Key_Return);
        });
    ui.ExpectMessageBox("Operation has been cancelled. No files have been backed up", IDOK);
    ui.OnDialog<CBackupDialog>([](mfc::testing::Dialog& d, CBackupDialog&) {
        d.Type(1124, "E:\\full");
        d.Key(1124, VK_RETURN);
    });
    CBackupDialog dialog(*o.doc);
    // The dialog ends with IDOK even though nothing was copied; the empty m_result is what tells
    // the outcome.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The handler and the probe are not tied to this test's lifetime, so both are put back before
    // the checks.
    SetMessageBoxHandler(recorder);
    win::setFreeSpaceProbe(nullptr);
    EXPECT_EQ(defaultButton, "Cancel");
    EXPECT_EQ(dialog.m_result, "");
    EXPECT_TRUE(fs::exists(folder + "/XY-202501011200b.zip"));
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    EXPECT_FALSE(fs::exists(folder + "/XY-202508150907b.zip"));
    // The backup in the office's own folder is already made when the space runs out, and it stays
    // there; only the copy is missing.
    EXPECT_TRUE(fs::exists(o.Native("T:\\Backup\\XY-202508150907b.zip")));
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(BackupDialogs, ABusyTableShowsTheFailedListThatClosesOnlyAfterFiveSeconds) {
    // Another holder keeps one table locked, so the backup cannot get at it and the failed list
    // shows exactly one entry.
    TableHolder holder(o.Native(o.office.dataDir) + "/vededove/props.dbf", TableHolder::LockAll);
    ASSERT_TRUE(holder.ok());
    std::vector<CString> labels;
    bool shown = false;
    // This dialog opens on top of the Backup dialog, so its script must be in place before that
    // one is started.
    ui.OnDialog<CBackupFailed>([&](mfc::testing::Dialog& d, CBackupFailed&) {
        shown = true;
        EXPECT_EQ(d.Caption(), "Backup Failed");
        EXPECT_EQ(d.ItemCount(1864), 1);
        EXPECT_FALSE(d.Visible(IDCANCEL));
        EXPECT_FALSE(d.Enabled(IDOK));
        labels.push_back(d.Text(IDOK));
        // Escape, Enter and the close box are all tried while the countdown is at its start, and
        // the dialog has to survive all three.
        d.Key(1864, VK_ESCAPE);
        d.Key(1864, VK_RETURN);
        d.Close();
        EXPECT_TRUE(d.IsOpen());
        for (int i = 0; i < 5; ++i) {
            // The timers are moved on by the test, one second at a time, so no real time has to
            // pass. With the label read before the loop, this gives six: "5 secs..." down to "1
            // secs...", then "Close" after the fifth second.
            d.driver().AdvanceTimers(1000);
            labels.push_back(d.Text(IDOK));
        }
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Ok();
    });
    ui.OnDialog<CBackupDialog>([](mfc::testing::Dialog& d, CBackupDialog&) { d.SetText(1124, "E:\\b").Ok(); });
    CBackupDialog dialog(*o.doc);
    dialog.DoModal();
    // If the failed list never opened, its script and all the checks inside would be skipped
    // unnoticed.
    EXPECT_TRUE(shown);
    EXPECT_EQ(labels, (std::vector<CString>{"5 secs...", "4 secs...", "3 secs...", "2 secs...", "1 secs...", "Close"}));
    EXPECT_EQ(dialog.m_result, "");
    // A failed backup leaves no archive in the office's folder, unlike one that fails only while
    // being copied.
    EXPECT_FALSE(fs::exists(o.Native("T:\\Backup\\XY-202508150907b.zip")));
}

TEST_F(BackupDialogs, TheBackupCommandNeedsItsRightAndGivesTheConnectionBack) {
    shell::RuleInputs in;
    // The lowest bit of the flag is what enables the command; with the flag at 0 it is disabled.
    in.rights.NORVA_FLAG = 0x0001;
    EXPECT_TRUE(shell::QueryCommandState(ID_BACKUP_DATABASE, in).enabled);
    in.rights.NORVA_FLAG = 0;
    EXPECT_FALSE(shell::QueryCommandState(ID_BACKUP_DATABASE, in).enabled);

    shell::testing::RecordingContext ctx(ID_BACKUP_DATABASE, o.doc.get());
    bool opened = false;
    ui.OnDialog<CBackupDialog>([&](mfc::testing::Dialog& d, CBackupDialog&) {
        opened = true;
        // Nothing is logged while the dialog is open, so the single "release" found at the end
        // comes after it closes, and it comes even though the user cancelled.
        EXPECT_TRUE(ctx.log.empty());
        d.Cancel();
    });
    in.rights.NORVA_FLAG = 0x0001;
    // The command counts as run although the dialog was cancelled.
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(opened);
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

}  // namespace
