// The backup run without windows: the archive's name, entries and their order as an
// independent reader lists them, the check, the lock rule, the copy with its setup record,
// the free-space loop and the clean-up of old backups.
#include "archive/backup.h"
#include "archive/tests/archive_fixture.h"
#include "archive/zip_archive.h"

#include "platform/win/files.h"
#include "platform/win/message_box.h"
#include "platform/win/paths.h"
#include "platform/win/volume.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace archivetest;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own office and
// its own queue of message boxes. The tests then compare two sides: the Windows path the code is
// given, and the native file behind it, which plain file calls can inspect.
class Backup : public ::testing::Test {
protected:
    ArchiveOffice o;
    // The tests look for what is sent to this folder under o.BackupDrive() + "/backups".
    archive::BackupOwner owner{"E:\\backups"};

    // The default name carries the office clock's minute and the "b" that the tests pass to
    // RunBackup. 15 August 2025 at 09:07 gives 202508150907b, and a clock set to 09:10 gives
    // 202508150910b.
    std::string Archive(const char* name = "XY-202508150907b.zip") {
        return o.Native(CString("T:\\Backup\\") + name);
    }
    // Entry names in archive order, as unzip lists them.
    std::vector<std::string> Listed(const std::string& zip) {
        // unzip -Z1 prints one bare entry name per line, in the order of the archive's directory.
        // EXPECT is used here because ASSERT returns without a value and does not compile in a
        // function that returns one.
        std::string out;
        EXPECT_EQ(RunCommand("unzip -Z1 '" + zip + "'", &out), 0) << out;
        std::vector<std::string> names;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) names.push_back(line);
        return names;
    }
    std::vector<CString> Texts() const { return o.boxes.Texts(); }
};

TEST_F(Backup, PacksEveryTableAndMemoInTheirOrderAndCopiesTheCheckedArchive) {
    // The first flag asks for the copy to the owner's folder and the second chooses the letter
    // templates instead of the data. The empty last argument lets the run build the name from the
    // clock. The result is the archive's Windows path, or an empty string when the backup did not
    // go through.
    const CString path = archive::RunBackup(*o.doc, owner, "b", true, false, "");
    ASSERT_EQ(path, "T:\\Backup\\XY-202508150907b.zip");
    const std::string zip = Archive();
    ASSERT_TRUE(fs::exists(zip));
    EXPECT_FALSE(fs::exists(zip + ".part"));

    const std::vector<std::string> names = Listed(zip);
    // A name that is not listed gives names.size(), because std::find then returns end(). The
    // checks below use that value to mean "not in the archive".
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    const long vededove = at("/VededoVE/"), trustadb = at("/TrustADB/"), archiveFolder = at("/Archive/");
    ASSERT_LT(vededove, long(names.size()));
    EXPECT_LT(vededove, trustadb);
    EXPECT_LT(trustadb, archiveFolder);
    // The data folder's OLDprops.dbf must stay out of the archive, although the progress total
    // further down includes it.
    EXPECT_EQ(at("/VededoVE/OLDprops.dbf"), long(names.size()));
    bool rootMemoSeen = false;
    for (long i = 0; i < long(names.size()); ++i) {
        const std::string& n = names[size_t(i)];
        // Folder entries end in a slash and have no bytes to compare. Calling back() needs a
        // non-empty name, which Listed guarantees by dropping blank lines.
        if (n.back() == '/') continue;
        // Entries from the data folder itself have no leading slash. They come before the first
        // folder entry, with the tables first and the .dbt memos after them, so a table seen after
        // a memo is an error.
        if (n[0] != '/') {
            EXPECT_LT(i, vededove) << n;
            if (n.ends_with(".dbt")) rootMemoSeen = true;
            else EXPECT_FALSE(rootMemoSeen) << n << " after a memo";
            continue;
        }
        // A file has to follow the entry of its own folder. A name under neither of the first two
        // folders is measured against /Archive/.
        const long folder = n.starts_with("/VededoVE/") ? vededove : n.starts_with("/TrustADB/") ? trustadb : archiveFolder;
        EXPECT_GT(i, folder) << n;
        // Each entry equals its source file.
        std::string rel = n.substr(1);
        // Only the folder part is put in lower case, because the archive spells it differently
        // from the disk and Linux names are case-sensitive: "VededoVE/props.dbf" becomes
        // "vededove/props.dbf".
        std::transform(rel.begin(), rel.begin() + long(rel.find('/')), rel.begin(), ::tolower);
        std::string bytes;
        // With -p, unzip writes just the entry's bytes to its output, so the result can be
        // compared with the source file directly.
        EXPECT_EQ(RunCommand("unzip -p '" + zip + "' '" + n + "'", &bytes), 0);
        EXPECT_EQ(bytes, ReadFile(o.Native(o.office.dataDir) + "/" + rel)) << n;
    }
    EXPECT_NE(at("/VededoVE/props.dbt"), long(names.size()));
    EXPECT_NE(at("users.dbf"), long(names.size()));

    // Folders stored, files deflated; the whole archive tests good.
    std::string verbose;
    // The -v listing has a method column, which reads "Stored" for an uncompressed entry and
    // starts with "Defl" for a deflated one.
    ASSERT_EQ(RunCommand("unzip -v '" + zip + "'", &verbose), 0);
    std::istringstream lines(verbose);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with("/VededoVE/")) {
            EXPECT_NE(line.find("Stored"), std::string::npos) << line;
        }
        if (line.ends_with("props.dbt")) {
            EXPECT_NE(line.find("Defl"), std::string::npos) << line;
        }
    }
    std::string test;
    // unzip -t unpacks each entry and compares its checksum, so this check does not depend on the
    // program's own verification.
    EXPECT_EQ(RunCommand("unzip -t '" + zip + "'", &test), 0) << test;

    // The progress counts the OLD file too.
    ASSERT_EQ(o.progress.log.windows.size(), 1u);
    const auto& w = o.progress.log.windows[0];
    EXPECT_EQ(w.title, "Backing Up Data Files");
    // The window's upper limit must equal the number of files counted beforehand, and the steps
    // taken must reach it, so the bar ends exactly full.
    EXPECT_EQ(w.upper, archive::CountBackupFiles(*o.doc));
    EXPECT_EQ(w.steps, w.upper);

    // The copy, the setup record and the message.
    EXPECT_EQ(ReadFile(o.BackupDrive() + "/backups/XY-202508150907b.zip"), ReadFile(zip));
    // The setup record keeps the directory as the user typed it, while the message names the
    // native path.
    EXPECT_EQ(o.SetupField("BACKUP_DIR"), "E:\\backups");
    EXPECT_EQ(o.SetupField("BACKUP_DAT"), "20250815");
    EXPECT_EQ(Texts(), (std::vector<CString>{("Backed up All Settlement Data to " + o.BackupDrive() + "/backups/XY-202508150907b.zip").c_str()}));
}

TEST_F(Backup, ASecondBackupInTheSameMinuteAsksBeforeItOverwrites) {
    // The first run names its file explicitly, and the name is the one the second run will build
    // from the unchanged clock. Its copy flag is off, so a backups folder found at the end could
    // only come from the second run.
    ASSERT_FALSE(archive::RunBackup(*o.doc, owner, "b", false, false, "XY-202508150907b.zip").IsEmpty());
    const std::string before = ReadFile(Archive());
    o.boxes.Clear();
    o.boxes.Answer(IDNO);
    // Answering No ends the second run with an empty path: the existing archive keeps its bytes
    // and nothing is copied.
    EXPECT_EQ(archive::RunBackup(*o.doc, owner, "b", true, false, ""), "");
    EXPECT_EQ(Texts(), (std::vector<CString>{archive::kOverwriteQuestion}));
    EXPECT_EQ(ReadFile(Archive()), before);
    EXPECT_FALSE(fs::exists(o.BackupDrive() + "/backups"));
}

// Every busy table fails the backup, the users table alone too, and no archive is left.
TEST_F(Backup, ATableLockedByAnotherProgramFailsTheBackup) {
    for (const char* table : {"vededove/props.dbf", "users.dbf"}) {
        // The holder lives for one pass of the loop, so its lock on the first table is gone before
        // the second table is tried alone.
        TableHolder holder(o.Native(o.office.dataDir) + "/" + table, TableHolder::LockAll);
        ASSERT_TRUE(holder.ok());
        std::vector<CString> shown;
        // The presenter captures the local list by reference. The previous one must be put back
        // before this pass ends, or a later failure would write to a list that no longer exists.
        archive::BackupFailedPresenter previous =
            archive::SetBackupFailedPresenter([&](const std::vector<CString>& f) { shown = f; });
        EXPECT_EQ(archive::RunBackup(*o.doc, owner, "b", true, false, ""), "");
        archive::SetBackupFailedPresenter(previous);
        // The failure list names the file without its folder: "vededove/props.dbf" is reported as
        // "props.dbf".
        const std::string bare = fs::path(table).filename().string();
        EXPECT_EQ(shown, (std::vector<CString>{bare.c_str()})) << table;
        EXPECT_FALSE(fs::exists(Archive()));
        EXPECT_FALSE(fs::exists(Archive() + ".part"));
        EXPECT_FALSE(fs::exists(o.BackupDrive() + "/backups"));
    }
}

TEST_F(Backup, AnArchiveChangedBeforeItsCheckIsDeleted) {
    // The hook runs between the writing of the archive and its check. Changing one byte of a memo
    // entry there leaves an archive that exists but must not pass. ASSERT_TRUE works inside this
    // lambda because it returns nothing.
    archive::SetArchiveWrittenHook([](const std::string& native) {
        std::string bytes = ReadFile(native);
        ASSERT_TRUE(ChangeEntryByte(bytes, "/VededoVE/props.dbt"));
        WriteFile(native, bytes);
    });
    EXPECT_EQ(archive::RunBackup(*o.doc, owner, "b", true, false, ""), "");
    archive::SetArchiveWrittenHook(nullptr);
    // The failed check is the only message: no completion text follows, and neither the archive
    // nor its .part file is left behind.
    EXPECT_EQ(Texts(), (std::vector<CString>{archive::kCheckFailedMessage}));
    EXPECT_FALSE(fs::exists(Archive()));
    EXPECT_FALSE(fs::exists(Archive() + ".part"));
}

TEST_F(Backup, NotEnoughSpaceAsksAndEachAnswerEndsAsTheUserChose) {
    const char* question = "There is not enough space on this disk to copy the backup file.\r\n"
                           "You can either Insert another disk or automatically delete files older than 30 DAYS.\r\n\r\n"
                           "Select YES to DELETE OLDER FILES, CANCEL to exit or REPLACE this disk and press NO to CONTINUE.";
    // Q: is mapped nowhere: its free space reads -1.
    archive::BackupOwner unmapped{"Q:\\backups"};
    // The answers are given to the boxes in the order they appear, and texts is the complete list
    // of boxes expected for them.
    struct Case {
        std::vector<int> answers;
        std::vector<CString> texts;
    };
    // Cancel ends the run at once. No asks for another disk and, after OK, measures again, so the
    // same question returns until it is answered otherwise. Yes tries the clean-up, which finds
    // nothing to remove here and aborts.
    const Case cases[] = {
        {{IDCANCEL}, {question, "Operation has been cancelled. No files have been backed up"}},
        {{IDNO, IDOK, IDCANCEL},
         {question, "Remove this disk and insert a new disk", question,
          "Operation has been cancelled. No files have been backed up"}},
        {{IDYES}, {question, "There are no files on this disk that i can Remove. Backup Aborted"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        // Each run gets its own minute: 09:10, 09:11 and 09:12. The archives stay in the Backup
        // folder, so a repeated minute would first bring up the overwrite question, which would
        // use up an answer meant for the space question.
        o.office.clock.setLocal(2025, 8, 15, 9, 10 + run++, 0);
        o.boxes.Clear();
        for (int a : c.answers) o.boxes.Answer(a);
        EXPECT_EQ(archive::RunBackup(*o.doc, unmapped, "b", true, false, ""), "");
        EXPECT_EQ(Texts(), c.texts);
    }
    // The archives stay in the Backup folder.
    EXPECT_TRUE(fs::exists(Archive("XY-202508150910b.zip")));

    // A missing machine library warns, and its zero free space asks the same question.
    const CString previous = archive::SetMachineLibraryName("nosuchprobe.dll");
    o.office.clock.setLocal(2025, 8, 15, 9, 20, 0);
    o.boxes.Clear();
    // OK closes the warning about the library, and Cancel then answers the space question.
    o.boxes.Answer(IDOK);
    o.boxes.Answer(IDCANCEL);
    EXPECT_EQ(archive::RunBackup(*o.doc, owner, "b", true, false, ""), "");
    // The library name is restored before the ASSERT below, which would leave the test early if it
    // failed.
    archive::SetMachineLibraryName(previous);
    ASSERT_GE(o.boxes.boxes.size(), 2u);
    EXPECT_EQ(o.boxes.boxes[0].text, "Unable To Load nosuchprobe.dll");
    EXPECT_EQ(o.boxes.boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
    EXPECT_EQ(o.boxes.boxes[1].text, question);
}

// The age comes from the date in the name, since all these files are written moments apart. It
// counts calendar days: from 16 July to 15 August is 15 + 15 = 30 days, which is old enough to
// delete, while 17 July gives 29 and stays. The 16 July file goes although its noon stamp is less
// than 30 full days before 10:00.
TEST_F(Backup, OldBackupsAreDeletedInTheBackupFolderOnly) {
    o.office.clock.setLocal(2025, 8, 15, 10, 0, 0);
    const std::string root = o.BackupDrive();
    const std::string folder = root + "/backups";
    fs::create_directories(folder + "/older");
    WriteFile(folder + "/XY-202507161200b.zip", "old");
    WriteFile(folder + "/XY-202507171200b.zip", "recent");
    WriteFile(folder + "/notes.txt", "notes");
    // A folder with an old backup's name must be neither deleted nor counted.
    fs::create_directory(folder + "/XY-202507011200b.zip");
    WriteFile(folder + "/older/XY-202501011200b.zip", "in a sub-folder");
    WriteFile(root + "/XY-202501011200b.zip", "on the drive's root");
    // The read-only mark must not save an old backup from the clean-up.
    ASSERT_TRUE(SetFileAttributes("E:\\backups\\XY-202507161200b.zip", FILE_ATTRIBUTE_READONLY));
    o.boxes.Answer(IDYES);
    // The count covers the one deleted backup. The test pins that notes.txt brings up a question
    // and, even after Yes, stays in place and is not counted.
    EXPECT_EQ(archive::DeleteOldBackups("E:\\backups"), 1);
    EXPECT_EQ(Texts(), (std::vector<CString>{"notes.txt is not a backup file. Do you want me to delete it.\r\n"}));
    EXPECT_FALSE(fs::exists(folder + "/XY-202507161200b.zip"));
    EXPECT_TRUE(fs::exists(folder + "/XY-202507171200b.zip"));
    EXPECT_TRUE(fs::is_directory(folder + "/XY-202507011200b.zip"));
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    EXPECT_TRUE(fs::exists(folder + "/older/XY-202501011200b.zip"));
    EXPECT_TRUE(fs::exists(root + "/XY-202501011200b.zip"));

    // The same folder by its Linux path; the system's root, and a folder that is not there,
    // are never cleaned up.
    WriteFile(folder + "/XY-202507161200b.zip", "old again");
    // notes.txt is still in the folder, so the second clean-up asks about it again and needs an
    // answer of its own.
    o.boxes.Clear();
    o.boxes.Answer(IDNO);
    EXPECT_EQ(archive::DeleteOldBackups(folder.c_str()), 1);
    EXPECT_FALSE(fs::exists(folder + "/XY-202507161200b.zip"));
    o.boxes.Clear();
    for (const char* never : {"z:", "/", "", "E:\\not there", "Q:\\backups"}) EXPECT_EQ(archive::DeleteOldBackups(never), 0) << never;
    EXPECT_TRUE(Texts().empty());
}

// A removable disk's backups lie at its mount point: the clean-up lists it there.
TEST_F(Backup, OldBackupsAtADisksMountPointAreDeleted) {
    const std::string mount = "/dev/shm";
    if (!win::isFileSystemRoot(mount) || ::access(mount.c_str(), W_OK) != 0) GTEST_SKIP() << "no writable mount point";
    o.office.clock.setLocal(2025, 8, 15, 10, 0, 0);
    // The mount point is shared by the whole machine, so the process id in the names keeps
    // parallel test runs apart.
    const std::string tag = std::to_string(::getpid());
    const std::string old = mount + "/N" + tag + "-202501011200b.zip";
    const std::string recent = mount + "/N" + tag + "-202508141200b.zip";
    WriteFile(old, "old");
    WriteFile(recent, "recent");
    // Other old backups may lie at a shared mount point, so the test asks for at least one
    // deletion and then checks its own two files by name.
    EXPECT_GE(archive::DeleteOldBackups(mount.c_str()), 1);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent));
    // This file lies outside the test's temporary folders, so it has to be removed by hand.
    fs::remove(recent);
}

// A backup directory typed as a Linux path, as a mapped drive or relative to the current
// folder has its room measured where it is, and gets its copy.
TEST_F(Backup, CopiesToAFolderHoweverItsPathIsWritten) {
    const std::string cwd = fs::current_path();
    // The current folder belongs to the whole process. It is moved so that "relative" lands on the
    // backup drive, and it is put back at the end.
    fs::current_path(o.BackupDrive());
    struct Case {
        CString directory;
        std::string native;
        std::string shown;  // the folder in the message
    };
    // The message shows a mapped drive as its native folder, but a relative directory stays as
    // typed, so the text shown and the folder to inspect are listed separately.
    const Case cases[] = {
        {CString((o.BackupDrive() + "/linux").c_str()), o.BackupDrive() + "/linux", o.BackupDrive() + "/linux"},
        {"E:\\Mapped", o.BackupDrive() + "/Mapped", o.BackupDrive() + "/Mapped"},
        {"relative", o.BackupDrive() + "/relative", "relative"},
    };
    int minute = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory.GetString());
        o.office.clock.setLocal(2025, 8, 15, 9, minute++, 0);
        o.boxes.Clear();
        const CString path = archive::RunBackup(*o.doc, archive::BackupOwner{c.directory}, "b", true, false, "");
        ASSERT_FALSE(path.IsEmpty());
        // Everything after the last backslash: "T:\Backup\XY-202508150930b.zip" gives
        // "XY-202508150930b.zip".
        const CString name = path.Mid(path.ReverseFind('\\') + 1);
        EXPECT_EQ(ReadFile(c.native + "/" + name.GetString()), ReadFile(o.Native(path)));
        EXPECT_EQ(Texts(), (std::vector<CString>{("Backed up All Settlement Data to " + c.shown + "/" + name.str()).c_str()}))
            << "the native path, however the folder was written";
        EXPECT_EQ(o.SetupField("BACKUP_DIR"), c.directory);
    }
    // An empty Directory box has no folder to copy into, and says so.
    o.office.clock.setLocal(2025, 8, 15, 9, minute, 0);
    o.boxes.Clear();
    // The path returned is not empty because the archive itself was made; only the copy failed.
    // The message has nothing between "backup" and the full stop because the folder is empty.
    EXPECT_FALSE(archive::RunBackup(*o.doc, archive::BackupOwner{""}, "b", true, false, "").IsEmpty());
    EXPECT_EQ(Texts(), (std::vector<CString>{"Unable to create backup .\nCheck that disk has been inserted and try again."}));
    fs::current_path(cwd);
}

// A folder on a small file system that is full: the question, Yes cleans up that folder,
// and the copy follows once there is room.
TEST_F(Backup, AFullFileSystemIsCleanedUpInTheBackupFolderAndTheCopyFollows) {
    const std::string folder = o.BackupDrive() + "/small";
    fs::create_directories(folder);
    WriteFile(folder + "/XY-202501011200b.zip", "old");
    WriteFile(o.BackupDrive() + "/XY-202501011200b.zip", "on the drive's root");
    std::vector<std::string> measured;
    // The probe reports 100 bytes for the folder as long as the old backup exists, and the real
    // free space afterwards. Deleting that file is therefore what lets the copy go on.
    win::setFreeSpaceProbe([&](const std::string& native) -> int64_t {
        measured.push_back(native);
        if (native == folder && fs::exists(folder + "/XY-202501011200b.zip")) return 100;
        return win::statvfsFreeBytes(native);
    });
    o.boxes.Answer(IDYES);
    const CString path = archive::RunBackup(*o.doc, archive::BackupOwner{"E:\\small"}, "b", true, false, "");
    // The probe holds references to this test's locals, so it is removed as soon as the run is
    // over.
    win::setFreeSpaceProbe(nullptr);
    EXPECT_EQ(path, "T:\\Backup\\XY-202508150907b.zip");
    // Two measurements, before and after the clean-up, both of the backup folder itself and not of
    // its drive's root.
    EXPECT_EQ(measured, (std::vector<std::string>{folder, folder}));
    ASSERT_EQ(o.boxes.boxes.size(), 2u);
    EXPECT_EQ(o.boxes.boxes[0].text.Left(22), "There is not enough sp");
    // The third button of a Yes/No/Cancel box is Cancel, so pressing Enter by accident neither
    // deletes files nor goes on.
    EXPECT_EQ(o.boxes.boxes[0].type & (MB_TYPEMASK | MB_DEFMASK), UINT(MB_YESNOCANCEL | MB_DEFBUTTON3));
    EXPECT_EQ(o.boxes.boxes[1].text, ("Backed up All Settlement Data to " + o.BackupDrive() + "/small/XY-202508150907b.zip").c_str());
    EXPECT_FALSE(fs::exists(folder + "/XY-202501011200b.zip"));
    EXPECT_TRUE(fs::exists(o.BackupDrive() + "/XY-202501011200b.zip"));
    EXPECT_TRUE(fs::exists(folder + "/XY-202508150907b.zip"));
}

TEST_F(Backup, SortsWithoutRegardToCase) {
    archive::CSortStringArray a;
    for (const char* s : {"b", "C", "a", "B"}) a.Add(s);
    // A plain byte comparison would give B, C, a, b. Without regard to case "b" and "B" are equal,
    // and the expected order has them as they were added.
    a.SortStringsNoCase();
    std::vector<CString> got;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) got.push_back(a[i]);
    EXPECT_EQ(got, (std::vector<CString>{"a", "b", "B", "C"}));
}

TEST_F(Backup, ASetupLockedByAnotherProgramCopiesNothing) {
    // Another program takes the setup table once it has been packed.
    std::unique_ptr<TableHolder> holder;
    const std::string setup = o.Native(o.office.dataDir) + "/setup.dbf";
    archive::SetArchiveWrittenHook([&](const std::string&) {
        holder = std::make_unique<TableHolder>(setup, TableHolder::LockAll);
    });
    EXPECT_EQ(archive::RunBackup(*o.doc, owner, "b", true, false, ""), "");
    archive::SetArchiveWrittenHook(nullptr);
    // Without this check a hook that never ran, or a lock that was not granted, could be mistaken
    // for some other failure.
    ASSERT_TRUE(holder && holder->ok());
    EXPECT_EQ(Texts(), (std::vector<CString>{"Error Locking Setup File"}));
    EXPECT_FALSE(fs::exists(o.BackupDrive() + "/backups/XY-202508150907b.zip"));
    // Unlike a table that is busy during packing, a lock at this late stage leaves the finished
    // archive in place; only the copy is missing.
    EXPECT_TRUE(fs::exists(Archive()));
}

TEST_F(Backup, ALettersBackupKeepsTheDataBackupsDate) {
    const std::string templates = o.Native("T:\\letters\\templates");
    fs::create_directories(templates);
    WriteFile(templates + "/Offer.dot", "template");
    // A template of zero bytes is left out of the archive, as the listing below shows.
    WriteFile(templates + "/Empty.dot", "");
    const CString path = archive::RunBackup(*o.doc, owner, "b", true, true, "");
    ASSERT_EQ(path, "T:\\Backup\\LETTERS-202508150907b.zip");
    EXPECT_EQ(Listed(o.Native(path)), (std::vector<std::string>{"T:/letters/templates/", "T:/letters/templates/Offer.dot"}));
    EXPECT_EQ(o.SetupField("BACKUP_DIR"), "E:\\backups");
    // The letters run records its folder but leaves the date alone: 20250101 is the value from
    // before the run, not the clock's 20250815.
    EXPECT_EQ(o.SetupField("BACKUP_DAT"), "20250101");
    EXPECT_EQ(Texts(), (std::vector<CString>{("Backed up the letter templates to " + o.BackupDrive() + "/backups/LETTERS-202508150907b.zip").c_str()}));
}

TEST(ZipLayer, ReadsBackWhatItWroteAndFailsOnADamagedEntry) {
    win::testing::TempHome home;
    win::setDriveFolder('T', home.root());
    const std::string dir = home.root();
    // The bytes come from a generator with a fixed seed, so they are the same on each run, and
    // they hardly compress. The archive stays near 300,000 bytes, which puts the byte changed
    // later, at one third of its length, well inside the data of a.bin. The unsigned arithmetic
    // wraps around by definition.
    std::string noise(300000, '\0');
    uint32_t x = 12345;
    for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
    WriteFile(dir + "/a.bin", noise);
    archive::ZipWriter w;
    ASSERT_TRUE(w.Create("T:\\x.zip"));
    ASSERT_TRUE(w.AddFolder("\\Sub"));
    ASSERT_TRUE(w.AddFile("\\Sub\\a.bin", "T:\\a.bin"));
    // A source that does not exist is refused without spoiling the archive: the writer still
    // closes, the check passes, and the reader counts the folder and the one file.
    EXPECT_FALSE(w.AddFile("missing", "T:\\missing.bin"));
    ASSERT_TRUE(w.Close());
    EXPECT_TRUE(archive::VerifyArchive("T:\\x.zip", w.Added()));

    archive::ZipReader r;
    ASSERT_TRUE(r.Open("T:\\x.zip"));
    ASSERT_EQ(r.Count(), 2);
    // Backslashes given to the writer are read back as forward slashes, and a folder's name gains
    // a slash at its end.
    EXPECT_EQ(r.Name(0), "/Sub/");
    EXPECT_EQ(r.Name(1), "/Sub/a.bin");
    EXPECT_TRUE(r.Test());
    ASSERT_TRUE(r.Extract(1, "T:\\out.bin"));
    EXPECT_EQ(ReadFile(dir + "/out.bin"), ReadFile(dir + "/a.bin"));
    r.Close();

    std::string bytes = ReadFile(dir + "/x.zip");
    bytes[bytes.size() / 3] ^= 0x20;
    WriteFile(dir + "/x.zip", bytes);
    archive::ZipReader damaged;
    CString failed;
    // The damage may show on opening, in the test or on extraction. The condition demands just
    // that the three steps do not all succeed.
    EXPECT_FALSE(damaged.Open("T:\\x.zip") && damaged.Test(&failed) && damaged.Extract(1, "T:\\out2.bin"));
    EXPECT_FALSE(archive::VerifyArchive("T:\\x.zip", w.Added()));
    win::setDriveFolder('T', "");
}

// A name that fills the reader's buffer reads back whole; one longer is refused, never cut.
TEST(ZipLayer, ANameLongerThanTheReadersLimitIsRefused) {
    win::testing::TempHome home;
    win::setDriveFolder('T', home.root());
    WriteFile(home.root() + "/a.bin", "data");
    // The lengths are the limit, one more, and one far beyond it. The casts give the list a single
    // element type, which the loop needs.
    for (size_t length : {size_t(archive::ZipReader::kMaxNameLength), size_t(archive::ZipReader::kMaxNameLength + 1),
                          size_t(4000)}) {
        const std::string name(length, 'n');
        archive::ZipWriter w;
        ASSERT_TRUE(w.Create("T:\\x.zip"));
        // The writer accepts all three lengths, so the refusal below comes from the reading side.
        ASSERT_TRUE(w.AddFile(name.c_str(), "T:\\a.bin"));
        ASSERT_TRUE(w.Close());
        archive::ZipReader r;
        CString reason;
        const bool fits = length <= archive::ZipReader::kMaxNameLength;
        ASSERT_EQ(r.Open("T:\\x.zip", &reason), fits) << length;
        // The check after a backup must agree with the reader, so an archive that cannot be read
        // back in full does not pass as good.
        EXPECT_EQ(archive::VerifyArchive("T:\\x.zip", w.Added()), fits) << length;
        if (fits)
            EXPECT_EQ(r.Name(0).str(), name);
        else
            EXPECT_EQ(reason, "An entry's name is longer than 1,023 bytes.");
    }
    win::setDriveFolder('T', "");
}

}  // namespace
