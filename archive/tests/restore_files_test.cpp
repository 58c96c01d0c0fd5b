// The "Restore Files" dialog as a user works it: a backup restored over a changed office
// gives back every table and memo with fresh indexes and leaves every other file alone; the
// e-mail mode mails the chosen archive or a fresh backup; the two commands' rules.
#include "archive/backup.h"
#include "archive/restore.h"
#include "archive/tests/archive_fixture.h"
#include "archive/ui/install.h"
#include "archive/ui/restore_files.h"

#include "core/maintenance.h"
#include "core/settings.h"
#include "core/record_fields.h"
#include "core/user_message.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mail/mail.h"
#include "platform/net/testing/smtp_server.h"
#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/testing/message_box_keys.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
using namespace archivetest;

namespace {

class RestoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        archive::InstallServices();
        m_archive = archive::RunBackup(*o.doc, archive::BackupOwner{}, "b", false, false, "XY-202508150907b.zip");
        ASSERT_FALSE(m_archive.IsEmpty());
        o.boxes.Clear();
    }
    // Tables and memos of the data folder, by lower-case relative path.
    std::map<std::string, std::string> Tables() {
        std::map<std::string, std::string> out;
        for (const auto& [rel, bytes] : o.Snapshot()) {
            std::string lower = rel;
            for (char& c : lower) c = char(::tolower(c));
            if (lower.ends_with(".dbf") || lower.ends_with(".dbt")) out[lower] = bytes;
        }
        return out;
    }
    ArchiveOffice o;
    mfc::testing::UiDriver ui;
    CString m_archive;
};

TEST_F(RestoreFiles, ABackupRestoredThroughTheDialogGivesBackEveryTableWithItsIndexes) {
    const std::map<std::string, std::string> backedUp = Tables();
    const std::string data = o.Native(o.office.dataDir);
    WriteFile(data + "/norva.key", "office key");
    fs::create_directories(data + "/Documents");
    WriteFile(data + "/Documents/letter.pdf", "pdf");
    // Changes after the backup: a folder gone, a memo changed, a table of no backup.
    fs::remove_all(data + "/trustadb");
    WriteFile(data + "/vededove/props.dbt", "changed");
    ASSERT_TRUE(o.office.MakeTable(o.office.dataDir + "\\newtable.dbf", {{"NAME", 'C', 10}}));
    const std::string extra = ReadFile(data + "/newtable.dbf");

    shell::testing::RecordingContext ctx(ID_RESTORE_DATABASE, o.doc.get());
    ui.OnDialog<CRestoreFiles>([&](mfc::testing::Dialog& d, CRestoreFiles&) {
        EXPECT_EQ(d.Caption(), "Restore Files");
        EXPECT_EQ(d.Text(1363), o.Native("T:\\Backup").c_str()) << "shown as the native path";
        EXPECT_FALSE(d.Visible(1504));
        EXPECT_FALSE(d.Visible(2620));
        EXPECT_FALSE(d.Visible(1505));
        EXPECT_EQ(d.Text(IDOK), "Restore");
        ASSERT_EQ(d.ItemCount(1864), 1);
        d.Ok();  // nothing selected: nothing happens
        EXPECT_TRUE(d.IsOpen());
        o.boxes.Answer(IDNO);
        d.DoubleClick(1864, 0);  // declined
        EXPECT_TRUE(d.IsOpen());
        d.DoubleClick(1864, 0);
    });
    shell::RuleInputs in;
    in.rights.NORVA_FLAG = 0x0002;
    ASSERT_TRUE(shell::RunCommand(ctx, in));

    const std::vector<CString> texts = o.boxes.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].Left(28), "WARNING: You have chosen to ");
    EXPECT_EQ(texts[2], "Please advise all active users to log out before Proceeding");
    EXPECT_EQ(texts[3], CString(archive::kRestoreCompletedMessage) +
                            "These files were not in the backup and were kept as they were: newtable.dbf, "
                            "vededove/OLDprops.dbf");
    EXPECT_EQ(o.doc->m_restoreCompleted, 1);
    EXPECT_EQ(ctx.log.back(), "post close");
    // Each file restored is named by its native path.
    std::vector<CString> restoring;
    for (const auto& w : o.progress.log.windows)
        for (const CString& text : w.texts)
            if (text.Find("Restoring File: ") == 0) restoring.push_back(text);
    EXPECT_NE(std::find(restoring.begin(), restoring.end(), ("Restoring File: " + data + "/vededove/props.dbt").c_str()),
              restoring.end());
    for (const CString& text : restoring) {
        EXPECT_EQ(text.Find(("Restoring File: " + data + "/").c_str()), 0) << text.GetString();
        EXPECT_EQ(text.Find('\\'), -1) << text.GetString();
    }
    EXPECT_EQ(ReadSettingInt("Settings", "Restored", 0), 1);

    std::map<std::string, std::string> restored = Tables();
    EXPECT_EQ(restored["newtable.dbf"], extra);
    restored.erase("newtable.dbf");
    EXPECT_TRUE(restored == backedUp);
    EXPECT_EQ(ReadFile(data + "/norva.key"), "office key");
    EXPECT_EQ(ReadFile(data + "/Documents/letter.pdf"), "pdf");
    EXPECT_FALSE(fs::exists(data + "/norva_restore.plan"));

    // Every index of the catalogue was built afresh and checks good; so again after the
    // server's next start has rebuilt the catalogue.
    auto checkIndexes = [&] {
        CODE4 c4{};
        code4init(&c4);
        c4.errOff = 1;
        for (const IndexCatalogEntry& row : IndexCatalog) {
            DATA4* t = d4open(&c4, o.Native(o.office.dataDir + row.tableFile).c_str());
            ASSERT_NE(t, nullptr) << row.tableFile;
            INDEX4* index = i4open(t, o.Native(o.office.dataDir + row.indexFile).c_str());
            EXPECT_NE(index, nullptr) << row.indexFile;
            EXPECT_EQ(d4check(t), 0) << row.tableFile;
            d4close(t);
            error4set(&c4, 0);
        }
        code4initUndo(&c4);
    };
    checkIndexes();
    ReindexAllTables(*o.doc);
    checkIndexes();
}

// The restore question as a real window: Enter on it answers No, and the data changed since
// the backup stays as it is.
TEST_F(RestoreFiles, EnterOnTheRestoreQuestionKeepsTheCurrentData) {
    WriteFile(o.Native(o.office.dataDir) + "/vededove/props.dbt", "changed since the backup");
    const std::map<std::string, std::string> before = Tables();
    MessageBoxHandler recorder = SetMessageBoxHandler(
        [](const CString& text, const CString&, UINT type) { return AfxMessageBox(text, type); });
    CString defaultButton;
    mfc::testing::ExpectMessageBoxKeys(ui, kRestoreQuestion, [&](QWidget* box) {
        if (auto* b = qobject_cast<QMessageBox*>(box); b && b->defaultButton())
            defaultButton = FromQString(b->defaultButton()->text());
        mfc::testing::pressKey(Qt::Key_Return);
    });
    shell::testing::RecordingContext ctx(ID_RESTORE_DATABASE, o.doc.get());
    ui.OnDialog<CRestoreFiles>([&](mfc::testing::Dialog& d, CRestoreFiles&) {
        ASSERT_EQ(d.ItemCount(1864), 1);
        d.Select(1864, 0).Focus(1864).PressKey(Qt::Key_Return);
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    shell::RuleInputs in;
    in.rights.NORVA_FLAG = 0x0002;
    ASSERT_TRUE(shell::RunCommand(ctx, in));
    SetMessageBoxHandler(recorder);
    defaultButton.Replace("&", "");
    EXPECT_EQ(defaultButton, "No");
    ASSERT_EQ(ui.MessageBoxes().size(), 1u) << "no further box after the question";
    EXPECT_EQ(ui.MessageBoxes()[0].answer, IDNO);
    EXPECT_EQ(o.doc->m_restoreCompleted, 0);
    EXPECT_TRUE(Tables() == before);
}

// The "..." button by the mouse opens the folder chooser at the folder in the box.
TEST_F(RestoreFiles, TheFolderChooserOpensAtTheBoxsFolder) {
    std::vector<CString> opened;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        opened.push_back(r.initialFolder);
        return false;
    });
    ui.OnDialog<CRestoreFiles>([](mfc::testing::Dialog& d, CRestoreFiles&) {
        d.SetText(1363, "T:\\Backup").MouseClick(1230);
        EXPECT_EQ(d.Text(1363), "T:\\Backup") << "a cancelled choice changes nothing";
        d.Cancel();
    });
    CRestoreFiles dialog(*o.doc);
    dialog.DoModal();
    EXPECT_EQ(opened, std::vector<CString>{"T:\\Backup"});
}

class MailFiles : public RestoreFiles {
protected:
    void SetUp() override {
        RestoreFiles::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
        const char address[] = "help@example.org";
        RegSetValueExA(key, "SupportEmailAddress", 0, REG_SZ, reinterpret_cast<const BYTE*>(address), sizeof address);
        RegCloseKey(key);
    }
    // Runs the e-mail command; the script works the open dialog.
    void RunEmail(std::function<void(mfc::testing::Dialog&)> script) {
        shell::testing::RecordingContext ctx(ID_EMAIL_DATABASE, o.doc.get());
        ui.OnDialog<CRestoreFiles>([&](mfc::testing::Dialog& d, CRestoreFiles&) {
            script(d);
            d.Cancel();
        });
        shell::RuleInputs in;
        in.rights.NORVA_FLAG = 0x0004;
        ASSERT_TRUE(shell::RunCommand(ctx, in));
        EXPECT_EQ(std::count(ctx.log.begin(), ctx.log.end(), "post close"), 0);
    }
    std::vector<mail::Message> sent;
};

TEST_F(MailFiles, TheChosenArchiveGoesToEachAddress) {
    mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
        sent.push_back(m);
        return true;
    });
    RunEmail([&](mfc::testing::Dialog& d) {
        EXPECT_EQ(d.Caption(), "Email Files");
        EXPECT_EQ(d.Text(IDOK), "Email");
        EXPECT_EQ(d.Text(1504), "help@example.org");
        d.Type(1504, "a@example.org;b@example.org");
        d.Select(1864, 0).Ok();
        EXPECT_TRUE(d.IsOpen());
    });
    ASSERT_EQ(sent.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(sent[i].subject, "Data Files");
        EXPECT_EQ(sent[i].body, "XY");
        EXPECT_EQ(sent[i].attachments, (std::vector<std::string>{"T:\\Backup\\XY-202508150907b.zip"}));
        ASSERT_EQ(sent[i].recipients.size(), 1u);
        EXPECT_EQ(sent[i].recipients[0].name, "data files");
    }
    EXPECT_EQ(sent[1].recipients[0].address.find("b@example.org") != std::string::npos, true);
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{archive::kMailedMessage}));
}

// The list stands in the order of its texts: a Friday above a Monday of an earlier week.
TEST_F(MailFiles, TheListIsInTheOrderOfItsTexts) {
    const std::string folder = o.Native("T:\\Backup");
    WriteFile(folder + "/XY-201305061405b.zip", ReadFile(o.Native(m_archive)));
    WriteFile(folder + "/XY-201305171405b.zip", ReadFile(o.Native(m_archive)));
    fs::remove(o.Native(m_archive));
    mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
        sent.push_back(m);
        return true;
    });
    RunEmail([](mfc::testing::Dialog& d) {
        ASSERT_EQ(d.ItemCount(1864), 2);
        d.Select(1864, 0).Ok();
    });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].attachments, (std::vector<std::string>{"T:\\Backup\\XY-201305171405b.zip"}));
}

// Through the office's mail server: the message names who got the archive and who did not,
// with the server's answer, and a full success speaks of the server.
TEST_F(MailFiles, TheServersAnswerForEachAddressIsSaid) {
    net::testing::SmtpServer server;
    server.refuseRecipient("two@example.org", "550 5.1.1 two@example.org: no such user");
    const mail::OutgoingServer saved = mail::outgoingServer();
    mail::setOutgoingServer({"127.0.0.1", server.port(), "", "", "office@example.org", {}});
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    RunEmail([](mfc::testing::Dialog& d) {
        d.Type(1504, "one@example.org;two@example.org;three@example.org").Select(1864, 0).Ok();
    });
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    const CString partly = o.boxes.Texts()[0];
    EXPECT_EQ(partly.Left(int(strlen(archive::kMailPartlyMessage))), archive::kMailPartlyMessage) << partly;
    EXPECT_NE(partly.Find("Sent to one@example.org, three@example.org."), -1) << partly;
    EXPECT_NE(partly.Find("Not sent to two@example.org: "), -1) << partly;
    EXPECT_NE(partly.Find("550 5.1.1 two@example.org: no such user"), -1) << partly;
    EXPECT_EQ(server.messages().size(), 2u);

    o.boxes.Clear();
    RunEmail([](mfc::testing::Dialog& d) { d.Type(1504, "one@example.org").Select(1864, 0).Ok(); });
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    const CString done = o.boxes.Texts()[0];
    EXPECT_EQ(done.Find("your email program"), -1) << done;
    EXPECT_NE(done.Find(("The mail server " + where + " has taken the data files.").c_str()), -1) << done;
    EXPECT_NE(done.Find("Sent to one@example.org."), -1) << done;
    mail::setOutgoingServer(saved);
}

TEST_F(MailFiles, AFailedSendOrAMissingLibrarySaysSo) {
    {
        mail::ScopedMailRecorder refusing([](const mail::Message&) { return false; });
        RunEmail([](mfc::testing::Dialog& d) { d.Select(1864, 0).Ok(); });
        EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{archive::kMailFailedMessage}));
    }
    o.boxes.Clear();
    const CString previous = archive::SetMailLibraryName("nosuchmapi.dll");
    RunEmail([](mfc::testing::Dialog& d) { d.Select(1864, 0).Ok(); });
    archive::SetMailLibraryName(previous);
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{"Can not load MAPI32.DLL"}));
}

TEST_F(MailFiles, WithNoServerAndNoMailProgramTheMessageSaysWhatFailed) {
    win::testing::ScopedEnv env;
    for (const char* name : {"MAILER", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "NORVA_SHELL_SETTINGS"})
        env.Unset(name);
    const std::string empty = o.Native("T:\\NoDesktop");
    fs::create_directories(empty);
    env.Set("XDG_DATA_DIRS", empty);
    env.Set("XDG_CONFIG_DIRS", empty);
    win::reloadShellSettings();
    RunEmail([](mfc::testing::Dialog& d) { d.Type(1504, "a@example.org").Select(1864, 0).Ok(); });
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    const CString text = o.boxes.Texts()[0];
    EXPECT_EQ(text.Left(int(strlen(archive::kMailFailedMessage))), archive::kMailFailedMessage);
    EXPECT_NE(text.Find("no mail program is set up on this computer"), -1) << text;
    EXPECT_NE(text.Find("administration program"), -1) << text;
}

TEST_F(MailFiles, TheCurrentDataGoesToSupportAsAFreshBackup) {
    mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
        sent.push_back(m);
        return true;
    });
    o.office.clock.setLocal(2025, 8, 15, 11, 30, 0);
    RunEmail([](mfc::testing::Dialog& d) { d.Click(1505); });
    EXPECT_TRUE(fs::exists(o.Native("T:\\Backup\\XY-202508151130b.zip")));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].recipients[0].name, "support");
    EXPECT_EQ(sent[0].attachments, (std::vector<std::string>{"T:\\Backup\\XY-202508151130b.zip"}));
}

TEST_F(MailFiles, TheCommandsNeedTheirRightsAndTheServer) {
    for (auto [id, flag] : {std::pair{ID_RESTORE_DATABASE, 0x0002}, std::pair{ID_EMAIL_DATABASE, 0x0004}}) {
        shell::RuleInputs in;
        in.rights.NORVA_FLAG = WORD(flag);
        EXPECT_TRUE(shell::QueryCommandState(id, in).enabled) << id;
        in.rights.NORVA_FLAG = WORD(0xFFFF & ~flag);
        EXPECT_FALSE(shell::QueryCommandState(id, in).enabled) << id;
    }
    o.doc->m_serverAddress = "OFFICE1";
    shell::testing::RecordingContext ctx(ID_RESTORE_DATABASE, o.doc.get());
    shell::RuleInputs in;
    in.rights.NORVA_FLAG = 0x0002;
    ASSERT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_EQ(ctx.messages, (std::vector<CString>{"Option only available at Server"}));
}

}  // namespace
