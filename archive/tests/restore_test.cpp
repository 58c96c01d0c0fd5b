// The restore without windows: the archive list's name rules, the refusals that leave every
// file of the data folder as it was, and a restoring process killed at each step of the
// swap, after which the recovery of the next connect gives back the state before.
#include "archive/backup.h"
#include "archive/restore.h"
#include "archive/tests/archive_fixture.h"
#include "archive/zip_archive.h"

#include "core/db_connection.h"
#include "core/staged_restore.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace archivetest;

namespace {

// A zip written byte by byte, for what the writer never makes: the attributes of a symlink
// made on Unix, a declared size the data does not have. Entries are stored.
struct RawEntry {
    std::string name;
    std::string data;
    // The high byte names the system that wrote the entry and the low byte the zip version. The
    // symlink case uses 0x0314 so that the upper half of the attributes is read as a Unix mode.
    uint16_t madeBy = 20;      // MS-DOS host
    uint32_t attributes = 0x20;
    // Goes into the unpacked size alone. The packed size stays that of the data, so the two
    // disagree on purpose when this is set.
    uint64_t declared = 0;     // 0: the data's own size
};

// Builds the local headers with their data and the central directory side by side in one pass,
// then appends the directory and the end record. Nothing is checked, so the caller can give names,
// attributes and sizes that contradict one another.
std::string RawZip(const std::vector<RawEntry>& entries) {
    // Zip numbers are little-endian: 0x0314 goes out as the bytes 14 03. The 32-bit writer sends
    // its low half first for the same reason.
    auto u16 = [](std::string& out, uint32_t v) { out += char(v & 0xFF), out += char((v >> 8) & 0xFF); };
    auto u32 = [&](std::string& out, uint32_t v) { u16(out, v & 0xFFFF), u16(out, v >> 16); };
    std::string zip, central;
    for (const RawEntry& e : entries) {
        const uint32_t size = uint32_t(e.declared ? e.declared : e.data.size());
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        // The run of fields that the local header and the central record share, from the version
        // needed to the length of the extra field. Writing it once keeps the two copies equal, so
        // a refusal cannot come from a mismatch between them.
        auto common = [&](std::string& out) {
            u16(out, 20), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0x21);
            u32(out, crc), u32(out, uint32_t(e.data.size())), u32(out, size);
            u16(out, uint32_t(e.name.size())), u16(out, 0);
        };
        // Taken before the local header is appended, since the central record has to point at that
        // header's first byte.
        const uint32_t offset = uint32_t(zip.size());
        u32(zip, 0x04034b50);
        common(zip);
        zip += e.name + e.data;
        u32(central, 0x02014b50);
        u16(central, e.madeBy);
        common(central);
        u16(central, 0), u16(central, 0), u16(central, 0), u32(central, e.attributes), u32(central, offset);
        central += e.name;
    }
    // The directory begins where the last entry's data ends. It has to be noted before the
    // directory is appended, because the end record repeats it.
    const uint32_t start = uint32_t(zip.size());
    zip += central;
    u32(zip, 0x06054b50), u16(zip, 0), u16(zip, 0), u16(zip, uint32_t(entries.size())),
        u16(zip, uint32_t(entries.size())), u32(zip, uint32_t(central.size())), u32(zip, start), u16(zip, 0);
    return zip;
}

TEST(BackupList, ListsTheBackupNamesOfTheFirmWithTheirDates) {
    ArchiveOffice o;
    const std::string folder = o.Native("T:\\list");
    fs::create_directories(folder);
    for (const char* name : {"XY-201305061405b.zip", "201305061405b.zip", "XY-201313061405b.zip", "XY-201305101405a.zip",
                             "LETTERS-201305061405b.zip", "AB-201305061405b.zip", "XY-201305061405b.txt"})
        WriteFile(folder + "/" + name, "zip");
    // Gives one line per listed backup, the shown text and then the file name. The lines are
    // sorted here, so the test does not depend on the order in which the list returns them.
    auto texts = [&](const char* firm) {
        std::vector<std::string> out;
        for (const archive::BackupListEntry& e : archive::ListBackups("T:\\list", firm))
            out.push_back(e.text.str() + " = " + fs::path(o.Native(e.path)).filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    // A name without a firm prefix is listed for XY and for AB alike, while a prefixed one shows
    // for its own firm alone. Month 13, the LETTERS prefix and the .txt ending drop out. The
    // letter after the time becomes the suffix, as in "14:05 - b".
    EXPECT_EQ(texts("XY"), (std::vector<std::string>{"Friday, May 10, 2013 14:05 - a = XY-201305101405a.zip",
                                                     "Monday, May 06, 2013 14:05 - b = 201305061405b.zip",
                                                     "Monday, May 06, 2013 14:05 - b = XY-201305061405b.zip"}));
    EXPECT_EQ(texts("AB"), (std::vector<std::string>{"Monday, May 06, 2013 14:05 - b = 201305061405b.zip",
                                                     "Monday, May 06, 2013 14:05 - b = AB-201305061405b.zip"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(archive::ListBackups("T:\\nothing", "XY").empty());
}

TEST(EntryNames, OnlyNamesInsideTheDataFolderPass) {
    struct Case {
        const char* name;
        bool ok;
        // The folder's index as CheckEntryName reports it: -1 for the data folder itself, 0 for
        // VededoVE, 1 for trustadb and 2 for Archive. Refused names do not have it compared.
        int folder;
        const char* file;
    };
    // The passing names show what is tolerated: one leading slash, a backslash as separator,
    // another letter case, a folder entry with no file, and a byte above 0x7F. Among the refused
    // are a second folder level, a doubled slash, a drive letter, a dot step and control
    // characters, 0x7F included.
    const Case cases[] = {
        {"props.dbf", true, -1, "props.dbf"},          {"/VededoVE/props.dbf", true, 0, "props.dbf"},
        {"trustadb\\ledgers.dbt", true, 1, "ledgers.dbt"}, {"/Archive/", true, 2, ""},
        {"../x", false, 0, ""},                        {"VededoVE/../../x", false, 0, ""},
        {"C:/x.dbf", false, 0, ""},                    {"//srv/x", false, 0, ""},
        {"/etc/passwd", false, 0, ""},                 {"./x.dbf", false, 0, ""},
        {"VededoVE/sub/x.dbf", false, 0, ""},          {"Other/x.dbf", false, 0, ""},
        {"", false, 0, ""},                            {"VededoVE//x.dbf", false, 0, ""},
        {"a\nb.dbf", false, 0, ""},                     {"\nX norva.key\nzz.dbf", false, 0, ""},
        {"a\x7f.dbf", false, 0, ""},                    {"VededoVE/\tx.dbf", false, 0, ""},
        {"caf\xe9.dbf", true, -1, "caf\xe9.dbf"},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a check that passes a name without setting the
        // folder fails the comparison below.
        int folder = 9;
        CString file;
        ASSERT_EQ(archive::CheckEntryName(c.name, folder, file), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(folder, c.folder) << c.name;
        EXPECT_EQ(file, c.file) << c.name;
    }
}

class Restore : public ::testing::Test {
protected:
    void SetUp() override {
        // The backup is made first, so the key file and the Documents folder written further down
        // are not in it. They stand for files a restore has no entry for and must leave alone.
        m_archive = archive::RunBackup(*o.doc, archive::BackupOwner{}, "b", false, false, "XY-202508150907b.zip");
        ASSERT_FALSE(m_archive.IsEmpty());
        // The restoring process is a child: this one holds nothing open.
        o.NewSession();
        o.boxes.Clear();
        o.progress.log.windows.clear();
        WriteFile(o.Native(o.office.dataDir + "\\norva.key"), "key");
        fs::create_directories(o.Native(o.office.dataDir) + "/Documents");
        WriteFile(o.Native(o.office.dataDir) + "/Documents/letter.pdf", "pdf");
        // Taken last, when the folder is complete. A test that changes the data afterwards has to
        // take it again, or its comparison would fail on its own changes.
        m_before = o.Snapshot();
    }
    // A hand-made archive of one entry besides a sound table.
    CString MakeArchive(const char* entry) {
        archive::ZipWriter w;
        const CString path = "T:\\Backup\\bad.zip";
        EXPECT_TRUE(w.Create(path));
        EXPECT_TRUE(w.AddFile("users.dbf", o.office.dataDir + "\\users.dbf"));
        // The content is a real table, so the entry's name is the one thing left to refuse.
        EXPECT_TRUE(w.AddFile(entry, o.office.dataDir + "\\setup.dbf"));
        EXPECT_TRUE(w.Close());
        return path;
    }
    // A child process restoring the backup kills itself at the step; true when it died so.
    bool RestoreKilledAt(const char* crashStep) {
        // Static, because the hook is a lambda without captures and can reach the step no other
        // way. It is set before the fork, so the child inherits the value.
        static const char* step;
        step = crashStep;
        // The kill has to hit a separate process: SIGKILL runs no destructors or handlers, so the
        // files on disk stay exactly as they were at that step.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The files the builder's connection keeps open are this child's too.
            code4initUndo(o.office.Builder());
            SetRestoreCrashHook([](const char* s) {
                if (std::string(s) == step) ::raise(SIGKILL);
            });
            CString message;
            std::vector<CString> kept;
            archive::RestoreDataFiles(*o.doc, m_archive, message, kept);
            ::_exit(3);
        }
        int status = 0;
        // If the step is never reached, or the restore refuses earlier, the child leaves through
        // _exit(3) and this is false. A misspelt step name therefore fails the test instead of
        // passing unnoticed. _exit also keeps the child from running the test program's own exit
        // handlers.
        return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    ArchiveOffice o;
    CString m_archive;
    std::map<std::string, std::string> m_before;
};

TEST_F(Restore, RefusalsLeaveEveryFileAsItWas) {
    // Compares just the beginning of the message, so a case can give as much of the text as it
    // cares about. The files are compared after each refusal, so a case that did write something
    // is named by its own failure.
    auto refused = [&](const CString& archivePath, const char* start) {
        CString message;
        std::vector<CString> kept;
        EXPECT_FALSE(archive::RestoreDataFiles(*o.doc, archivePath, message, kept)) << start;
        EXPECT_EQ(message.Left(int(strlen(start))), start) << message;
        std::map<std::string, std::string> after = o.Snapshot();
        after.erase("Backup");
        EXPECT_TRUE(after == m_before) << start;
    };
    for (const char* entry : {"../x", "VededoVE/../../x", "C:/x.dbf", "//srv/x", "/etc/passwd"})
        refused(MakeArchive(entry), "The backup bad.zip cannot be restored:\nThe entry");
    // An entry such as ../x must not have landed at the root of the drive either.
    EXPECT_FALSE(fs::exists(o.Native("T:\\x")));

    const std::string zip = o.Native(m_archive);
    // The intact bytes are kept because the archive is spoilt twice, in different ways. Both start
    // from this copy, and it is written back at the end so that the later refusals can come from
    // nothing but the tables in use.
    const std::string good = ReadFile(zip);
    std::string bytes = good;
    ASSERT_TRUE(ChangeEntryByte(bytes, "/TrustADB/transact.dbt"));
    WriteFile(zip, bytes);
    refused(m_archive, "The backup XY-202508150907b.zip cannot be restored:\nThe entry \"/TrustADB/transact.dbt\" is damaged.");
    // A zip's end record sits at the very end of the file. With the last 100 bytes gone the
    // directory cannot be found, so the whole file is refused and not a single entry.
    WriteFile(zip, good.substr(0, good.size() - 100));
    refused(m_archive, "The backup XY-202508150907b.zip cannot be restored:\nThe file is not a readable");
    WriteFile(zip, good);

    {
        // The holder lives in its own block, so the table is released before the journal case,
        // which would otherwise be refused for the wrong reason.
        TableHolder holder(o.Native(o.office.dataDir) + "/trustadb/ledgers.dbf", TableHolder::Exclusive);
        ASSERT_TRUE(holder.ok());
        refused(m_archive, "The restore cannot run while ledgers.dbf is in use by another program.");
    }
    const std::string journal = o.Native(o.office.dataDir) + "/trustadb/xbase_4242.xbj";
    WriteFile(journal, "journal");
    // The journal is now itself a file of the folder, so the state to compare with is taken again.
    // With no table held, the file's presence alone makes the folder count as in use.
    m_before = o.Snapshot();
    refused(m_archive, ("The restore cannot run while " + o.Native(o.office.dataDir) +
                        "/trustadb is in use by another program.").c_str());
    fs::remove(journal);
}

// Archives made to harm the office: each is refused, says why, and leaves every byte of the
// data folder as it was.
TEST_F(Restore, HostileArchivesLeaveEveryFileAsItWas) {
    const std::string data = o.Native(o.office.dataDir);
    fs::create_directories(o.Native("T:\\scratch"));
    WriteFile(o.Native("T:\\scratch\\text.dbf"), "USERNAME,PASSWORD\nADMIN,secret\n");
    WriteFile(o.Native("T:\\scratch\\zeros.dbf"), std::string(4096, '\0'));
    // A sound table the catalogue's index of users cannot be built on.
    ASSERT_TRUE(o.office.MakeTable("T:\\scratch\\users.dbf", {{"OTHER", 'C', 10}}));
    // Writes the archive with the ordinary writer and returns its bytes. All cases use the same
    // path, so the content has to be carried in the case and written back when its turn comes.
    auto written = [&](std::vector<std::pair<std::string, CString>> entries) {
        archive::ZipWriter w;
        EXPECT_TRUE(w.Create("T:\\Backup\\bad.zip"));
        for (const auto& [name, source] : entries) EXPECT_TRUE(w.AddFile(name.c_str(), source));
        EXPECT_TRUE(w.Close());
        return ReadFile(o.Native("T:\\Backup\\bad.zip"));
    };
    const CString users = o.office.dataDir + "\\users.dbf";
    RawEntry link{"users.dbf", "/etc/passwd", 0x0314, uint32_t(S_IFLNK | 0777) << 16};
    // The zip library reads no size above 4 GB, so the figure is many entries just below.
    std::vector<RawEntry> huge;
    // 4,000 entries of 4,294,967,294 declared bytes make the 17,179,869,176,000 in the expected
    // message, though each holds just the five bytes of "small".
    for (int i = 0; i < 4000; ++i)
        huge.push_back({"t" + std::to_string(i) + ".dbf", "small", 20, 0x20, 0xFFFFFFFEull});
    struct Case {
        const char* kind;
        std::string zip;
        const char* reason;
    };
    // Several cases put a sound users.dbf in front of the bad entry, so one bad entry must refuse
    // the archive as a whole. Control characters appear as "?" in the messages, which keeps a name
    // with line breaks on one line. The long name has 1,104 bytes against the limit of 1,023.
    const Case cases[] = {
        {"line breaks", written({{"users.dbf", users}, {"\nX norva.key\nX Documents\nX clients.dbf\nzz.dbf", users}}),
         "The entry \"?X norva.key?X Documents?X clients.dbf?zz.dbf\" has a control character in its name."},
        {"delete byte", written({{"users\x7f.dbf", users}}),
         "The entry \"users?.dbf\" has a control character in its name."},
        {"plain text", written({{"users.dbf", "T:\\scratch\\text.dbf"}}), "The table users.dbf in the backup is damaged."},
        {"zeros", written({{"users.dbf", users}, {"/TrustADB/ledgers.dbf", "T:\\scratch\\zeros.dbf"}}),
         "The table TrustADB\\ledgers.dbf in the backup is damaged."},
        {"another table's memo",
         written({{"/VededoVE/props.dbf", o.office.dataDir + "\\vededove\\props.dbf"},
                  {"/VededoVE/props.dbt", o.office.dataDir + "\\trustadb\\transact.dbt"}}),
         "The table VededoVE\\props.dbf in the backup is damaged."},
        {"unindexable", written({{"users.dbf", "T:\\scratch\\users.dbf"}}), "The table users.dbf in the backup is damaged."},
        {"symlink", RawZip({link}), "The entry \"users.dbf\" is not a regular file."},
        {"long name", written({{"users.dbf", users}, {std::string(1100, 'a') + ".dbf", users}}),
         "An entry's name is longer than 1,023 bytes."},
        {"huge size", RawZip(huge),
         "The backup unpacks to 17,179,869,176,000 bytes, and the data folder's disk has "},
    };
    for (const Case& c : cases) {
        WriteFile(o.Native("T:\\Backup\\bad.zip"), c.zip);
        CString message;
        std::vector<CString> kept;
        EXPECT_FALSE(archive::RestoreDataFiles(*o.doc, "T:\\Backup\\bad.zip", message, kept)) << c.kind;
        const CString start = "The backup bad.zip cannot be restored:\n" + CString(c.reason);
        EXPECT_EQ(message.Left(start.GetLength()), start) << c.kind;
        EXPECT_TRUE(o.Snapshot() == m_before) << c.kind;
    }
}

// A table restored without its memo while the database has one would not match it.
TEST_F(Restore, AnArchiveWithHalfOfAPairIsRefused) {
    archive::ZipWriter w;
    ASSERT_TRUE(w.Create("T:\\Backup\\half.zip"));
    ASSERT_TRUE(w.AddFile("/VededoVE/props.dbf", o.office.dataDir + "\\vededove\\props.dbf"));
    ASSERT_TRUE(w.Close());
    CString message;
    std::vector<CString> kept;
    EXPECT_FALSE(archive::RestoreDataFiles(*o.doc, "T:\\Backup\\half.zip", message, kept));
    // The message has to name the missing memo, not the table that is there.
    EXPECT_NE(message.Find("props.dbt"), -1) << message;
}

// The state after a successful restore, made in a twin office.
std::map<std::string, std::string> WithoutStage(std::map<std::string, std::string> s) {
    for (auto it = s.begin(); it != s.end();)
        it = it->first.starts_with("norva_restore") || it->first.ends_with(".mdx") ? s.erase(it) : std::next(it);
    return s;
}

struct CrashCase {
    const char* step;
    // True when the kill comes late enough that the recovery keeps the restored files instead of
    // putting the old ones back.
    bool restored;
};

class CrashedRestore : public Restore, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashedRestore, TheNextConnectGivesBackTheStateBefore) {
    // Change the data after the backup, so that a restore is visible.
    fs::remove_all(o.Native(o.office.dataDir) + "/archive");
    WriteFile(o.Native(o.office.dataDir) + "/vededove/props.dbt", "changed memo");
    // Replaces the fixture's snapshot, since the state to return to is the changed one and not the
    // one that was backed up.
    m_before = o.Snapshot();

    ASSERT_TRUE(RestoreKilledAt(GetParam().step));
    // The plan file is what survives the kill, and it must be gone again after the next connect
    // along with the stage folder.
    EXPECT_TRUE(fs::exists(o.Native(o.office.dataDir) + "/norva_restore.plan"));

    // A fresh session's connect recovers.
    std::unique_ptr<CSettlementDoc> next = o.office.NewSession();
    ConnectDatabaseServer(*next);
    std::map<std::string, std::string> after = o.Snapshot();
    EXPECT_FALSE(after.count("norva_restore.plan"));
    EXPECT_FALSE(after.count("norva_restore.stage"));
    if (!GetParam().restored) {
        EXPECT_TRUE(after == m_before);
    } else {
        // The memo is the backup's again and the removed archive folder is back, while the key
        // file, which the backup never held, is still there.
        EXPECT_NE(after["vededove/props.dbt"], "changed memo");
        EXPECT_TRUE(after.count("Archive/aprops.dbf"));
        EXPECT_EQ(after["norva.key"], "key");
    }
}

// The turning point is "restore.done": a kill at a step before it, even at "restore.before_done",
// leads back to the old files.
INSTANTIATE_TEST_SUITE_P(Steps, CrashedRestore,
                         ::testing::Values(CrashCase{"restore.staged", false}, CrashCase{"restore.moved", false},
                                           CrashCase{"restore.before_done", false}, CrashCase{"restore.done", true}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             // Skips the eight characters of "restore." and then drops the
                             // underscores, so "restore.before_done" becomes "beforedone". The dot
                             // would not be allowed in a gtest name.
                             std::string n = info.param.step + 8;
                             n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                             return n;
                         });

// Two programs starting at once after a crash: one of them recovers, the other finds
// nothing left to do.
TEST_F(Restore, TwoProcessesStartingTogetherRecoverOnce) {
    WriteFile(o.Native(o.office.dataDir) + "/vededove/props.dbt", "changed memo");
    m_before = o.Snapshot();
    ASSERT_TRUE(RestoreKilledAt("restore.moved"));
    int status = 0;
    const std::string data = o.Native(o.office.dataDir);
    pid_t children[2];
    // Both children are started before either is waited for, so that their recoveries can overlap.
    for (pid_t& child : children) {
        child = ::fork();
        // An exit status holds a small unsigned number, so ten is added to keep a negative result
        // readable. It is taken off again below: statuses 11 and 10 give 1 + 0 = 1, one recovery
        // and one process with nothing to do.
        if (child == 0) ::_exit(RecoverStagedRestore(data) + 10);
    }
    int results = 0;
    for (pid_t child : children) {
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        results += WEXITSTATUS(status) - 10;
    }
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(o.Snapshot() == m_before);
}

}  // namespace

