// The template update download against the loopback responder serving one build's folder:
// the list rules, the up-to-date test, the checks and the install with its backup, the
// summary texts, HTTPS, the proxy set-ups, and the command and start-up that run it.
#include "documents/template_updates.h"

#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "documents/install.h"
#include "platform/net/testing/http_responder.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "shell/command_ids.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/template_updates_seam.h"
#include "shell/tests/recording_context.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

using net::testing::HttpReply;
using net::testing::HttpRequest;
using net::testing::HttpResponder;

// Qt allows one application object per process and keeps references to argc and argv, so these are
// static and the object is not deleted. The static initialiser runs once, which makes repeated
// calls from SetUp harmless, and an application that already exists is used as it is.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "documents_template_update_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Always eight capital digits with leading zeros, so 1 becomes 00000001, the form in which the
// test lists write a checksum.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

uint32_t Crc(const std::string& bytes) { return ComputeCrc32(bytes.size(), bytes.data()); }

HttpReply Reply(int status, const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = "application/octet-stream";
    reply.body = body;
    reply.headers = std::move(headers);
    return reply;
}

// 0xCBF43926 is the published check value of CRC-32 for the text 123456789. A length of zero gives
// 0 without needing a pointer, while a single zero byte has a checksum of its own and must not be
// taken for empty input.
TEST(TemplateUpdateCrc, IsTheStandardCrc32) {
    EXPECT_EQ(ComputeCrc32(9, "123456789"), 0xCBF43926u);
    EXPECT_EQ(ComputeCrc32(0, "x"), 0u);
    EXPECT_EQ(ComputeCrc32(0, nullptr), 0u);
    EXPECT_EQ(ComputeCrc32(1, "\0"), 0xD202EF8Du);
}

// With two fields the second is the stamp and the checksum is missing. A checksum that cannot be
// read, such as CBF4392G or one over 32 bits, becomes 0 but still counts as present. The stamp is
// read leniently: leading blanks and a sign are accepted, reading stops at the first other
// character (" +12x" gives 12), text without digits gives 0 and a value that is too large stops at
// 2147483647.
TEST(TemplateUpdateList, LinesAreReadByTheListRules) {
    struct Case {
        const char* line;
        bool taken;
        const char* name;
        uint32_t checksum;
        int32_t stamp;
        // Rows that leave this out expect a checksum to be present, even one that was unreadable
        // and came out as 0.
        bool hasChecksum = true;
    } cases[] = {
        {"", false, "", 0, 0},
        {"   \r", false, "", 0, 0},
        {"// a comment", false, "", 0, 0},
        {"/Letter.dot,CBF43926,1", false, "", 0, 0},
        {"Letter.dot", false, "", 0, 0},
        {",CBF43926,1", false, "", 0, 0},
        {"Letter.dot,CBF43926,1717900000\r", true, "Letter.dot", 0xCBF43926u, 1717900000},
        {"Letter.dot,cbf43926,1", true, "Letter.dot", 0xCBF43926u, 1},
        {"Letter.dot, 0xCBF43926,1", true, "Letter.dot", 0xCBF43926u, 1},
        {"Letter.dot,CBF4392G,1", true, "Letter.dot", 0u, 1},
        {"Letter.dot,CBF43926 ,1", true, "Letter.dot", 0u, 1},
        {"Letter.dot,1FFFFFFFF,1", true, "Letter.dot", 0u, 1},
        {"A.dot,1", true, "A.dot", 0u, 1, false},
        {"A.dot,,1", true, "A.dot", 0u, 1, false},
        {"A.dot, \t,1", true, "A.dot", 0u, 1, false},
        {"A.dot,0,1", true, "A.dot", 0u, 1, true},
        {"A.dot,0,-5", true, "A.dot", 0u, -5},
        {"A.dot,0, +12x", true, "A.dot", 0u, 12},
        {"A.dot,0,none", true, "A.dot", 0u, 0},
        {"A.dot,0,99999999999", true, "A.dot", 0u, 2147483647},
        {"Sale Contract.dot,1,2", true, "Sale Contract.dot", 1u, 2},
        // Names become paths here: only bare file names are taken.
        {"..\\x.dot,1,2", false, "", 0, 0},
        {"..\\..\\x.dot,1,2", false, "", 0, 0},
        {"C:\\x.dot,1,2", false, "", 0, 0},
        {"sub/x.dot,1,2", false, "", 0, 0},
        {"..,1,2", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        TemplateUpdateLine line;
        ASSERT_EQ(ParseTemplateUpdateLine(c.line, line), c.taken) << c.line;
        // The remaining columns of a refused line are fillers, so they are not compared.
        if (!c.taken) continue;
        EXPECT_EQ(line.name, c.name) << c.line;
        EXPECT_EQ(line.checksum, c.checksum) << c.line;
        EXPECT_EQ(line.stamp, c.stamp) << c.line;
        EXPECT_EQ(line.hasChecksum, c.hasChecksum) << c.line;
    }
}

// The bytes are escaped as they stand in the list, with no conversion to UTF-8: 0xE9 becomes %E9
// and not %C3%A9. The percent sign, # and ? must be escaped too, or the rest of the name would be
// read as an escape, a fragment or a query.
TEST(TemplateUpdateList, NamesGoIntoTheAddressByTheirBytes) {
    const std::pair<const char*, const char*> cases[] = {
        {"Letter.dot", "Letter.dot"},
        {"Sale Contract.dot", "Sale%20Contract.dot"},
        {"(STATV1) Statement To Vendor.dot", "(STATV1)%20Statement%20To%20Vendor.dot"},
        {"Caf\xE9 \xC9t\xE9.dot", "Caf%E9%20%C9t%E9.dot"},  // Windows-1252 letters
        {"Fees \x80 100%.dot", "Fees%20%80%20100%25.dot"},
        {"a#b?c.dot", "a%23b%3Fc.dot"},
        {"a-b_c~d!$&'*+;=@.dot", "a-b_c~d!$&'*+;=@.dot"},
    };
    for (const auto& [name, encoded] : cases) EXPECT_EQ(TemplateAddressName(name), encoded) << name;
}

// An office with the network drive S:, a session on it, and the update site on the loopback.
class TemplateUpdates : public ::testing::Test {
protected:
    static constexpr int32_t kStamp = 1717900000;  // 9 June 2024, 10:26:40 in Perth

    void SetUp() override {
        EnsureApplication();
        // A proxy set on the machine that runs the tests must not come between the update and the
        // loopback site.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"}) env.Unset(name);
        // The fixed local time makes the backup names predictable: 15:30 on 9 June 2024 gives the
        // suffix _202406091530.
        office.clock.setLocal(2024, 6, 9, 15, 30, 0);
        drive = office.home.mkdir("S");
        office.home.mkdir("S/Letters/Templates");
        win::setDriveFolder('S', drive);
        doc = office.NewSession();
        doc->m_networkDrive = "S:";
        // Type 1 connects directly. The proxy tests set other types themselves.
        doc->m_proxyType = 1;
        // Looks the request up when it arrives, so a test can fill files and dripping after SetUp.
        // It runs on the server's thread without a lock, so both must be filled before a download
        // starts. A name in dripping wins over the same name in files, and an unknown target gets
        // a 404 with a body, as a real site would send.
        site.setAnswer([this](const HttpRequest& r) {
            if (dripping.count(r.target)) return Dripping(r.target.substr(r.target.rfind('/') + 1));
            auto file = files.find(r.target);
            if (file == files.end()) return Reply(404, "<html>Not Found</html>");
            return Reply(200, file->second);
        });
        SetMachine("TemplateUpdateSite", site.url(""));
        // Every test starts from the default limits. The call hands back the limits that were in
        // force, and TearDown restores them because they outlive the fixture.
        limitsBefore = SetTemplateUpdateLimits(TemplateUpdateLimits{});
    }
    void TearDown() override {
        SetTemplateUpdateLimits(limitsBefore);
        win::setDriveFolder('S', "");
    }

    // Creates the key if it is missing and otherwise opens it, so a second call replaces the
    // value. The size counts the terminating zero, as REG_SZ data requires. A failed ASSERT leaves
    // this helper but does not end the calling test.
    void SetMachine(const char* name, const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The site's folder of build 79: the list and the templates.
    void Serve(const std::string& name, const std::string& bytes) {
        std::string target = "/Release/Build79/" + name;
        // The key must match the target as it comes over the wire, where a space is %20. No other
        // character is escaped here, so a test whose name needs more, such as one with an accented
        // letter, writes its key into files directly.
        for (size_t at; (at = target.find(' ')) != std::string::npos;) target.replace(at, 1, "%20");
        files[target] = bytes;
    }
    // A template that comes one byte a second on the office's clock, without end. Each byte
    // goes out once the one before is in the scratch copy, and the server hangs up when the
    // copy is gone (the client gave up).
    void ServeDripping(const std::string& name) { dripping.insert("/Release/Build79/" + name); }
    HttpReply Dripping(const std::string& name) {
        // The body is far longer than any time limit in these tests lets through at one byte a
        // second, so the download can end only by being given up.
        HttpReply slow = Reply(200, std::string(100000, 'x'));
        const std::string copy = office.home.path("office/scratch/" + name);
        // The callback gets the number of bytes already sent. The seen flag belongs to the lambda
        // and carries over from one call to the next, which is why the lambda is mutable.
        slow.drip = [this, copy, seen = false](size_t sent) mutable {
            // Before the first byte there is nothing to wait for. After that the wait is bounded
            // at 10000 rounds of at least a millisecond, about ten seconds of real time, so a
            // client that stops writing cannot hang the test.
            for (int waited = 0; sent > 0 && waited < 10000; ++waited) {
                struct stat st {};
                const bool there = ::stat(copy.c_str(), &st) == 0;
                // A missing copy means nothing until the first byte has been waited for, because
                // the client may not have created it yet. Later its absence means the client has
                // deleted it.
                if (!there && seen) return false;
                if (there && size_t(st.st_size) >= sent) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            seen = seen || sent > 0;
            // The clock moves after the earlier bytes have reached the disk, so the number of
            // bytes received and the time spent stay in step however fast the machine is.
            office.clock.advanceMillis(1000);
            return true;
        };
        return slow;
    }
    void List(const std::string& text) { Serve("Updates.txt", text); }
    // Builds one list line from the bytes the list should promise. Passing other bytes than those
    // given to Serve is how the tests make a checksum mismatch.
    std::string Line(const std::string& name, const std::string& bytes, int32_t stamp = kStamp) {
        return name + "," + Hex(Crc(bytes)) + "," + std::to_string(stamp) + "\r\n";
    }

    std::string Template(const std::string& name) const { return drive + "/Letters/Templates/" + name; }
    // An installed template, read-only, modified at `stamp`.
    void Install(const std::string& name, const std::string& bytes, int32_t stamp) {
        const std::string path = office.home.touch("S/Letters/Templates/" + name, bytes);
        // The stamp is widened before the multiplication, since 1717900000 seconds in microseconds
        // is far beyond 32 bits.
        const FILETIME modified = win::fileTimeFromUnixMicros(int64_t(stamp) * 1000000);
        ASSERT_TRUE(win::setFileTimes(win::fromNativePath(path).c_str(), nullptr, &modified));
        // Installed templates are read-only, so the update has to replace files in this state.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    // A file that cannot be opened reads as empty text, so a comparison with non-empty text also
    // shows that the file is there.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    // True when the owner, the group and others all lack the write bit. A missing file gives
    // false, so a positive check also proves that the file exists.
    static bool ReadOnly(const std::string& path) {
        struct stat st{};
        return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
    }
    // Cuts the time down to whole seconds, the unit of the stamps in the list.
    static int64_t ModifiedSeconds(const std::string& path) {
        FILETIME written{};
        EXPECT_TRUE(win::getFileTimes(win::fromNativePath(path).c_str(), nullptr, nullptr, &written));
        return win::unixMicrosFromFileTime(written) / 1000000;
    }
    std::vector<CString> Boxes() const { return boxes.Texts(); }
    // The targets are in the order they were received and still escaped, so one comparison covers
    // what was asked for, what was not, and the sequence.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const HttpRequest& r : site.requests()) targets.push_back(r.target);
        return targets;
    }

    win::testing::ScopedEnv env;
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::ProgressRecorder progress;
    std::string drive;
    std::unique_ptr<CSettlementDoc> doc;
    std::map<std::string, std::string> files;
    std::set<std::string> dripping;
    TemplateUpdateLimits limitsBefore;
    // Being declared last, the responder is destroyed first, while files, dripping and the office
    // that its answer function uses still exist.
    HttpResponder site;
};

TEST_F(TemplateUpdates, AMissingTemplateIsInstalledAndAnUpToDateOneNamed) {
    const std::string letter = "Letter template bytes";
    // The stamp equals the one in the list, and that alone makes the template up to date. The list
    // below promises other bytes for it, yet it is neither fetched nor compared.
    Install("Old.dot", "old", kStamp);
    List("// updates of build 79\r\n\r\n" + Line("Letter.dot", letter) + Line("Old.dot", "newer bytes"));
    Serve("Letter.dot", letter);

    EXPECT_TRUE(DownloadTemplateUpdates(*doc, 79));

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              "The following Documents were downloaded\n\nLetter.dot\n\nThe following Documents were not "
              "downloaded\n\nOld.dot\n\nA backup of the old documents was placed in S:\\Release\\Backup_79");
    EXPECT_EQ(Read(Template("Letter.dot")), letter);
    EXPECT_TRUE(ReadOnly(Template("Letter.dot")));
    // The installed file takes the list's stamp and not the time of the download. The second run
    // below depends on this to find Letter.dot up to date.
    EXPECT_EQ(ModifiedSeconds(Template("Letter.dot")), kStamp);
    EXPECT_EQ(Read(Template("Old.dot")), "old");
    EXPECT_TRUE(Exists(drive + "/Release/Backup_79")) << "the backup folder is made even with nothing to back up";
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Updates.txt")));
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Letter.dot")));

    // Old.dot is missing here because the stamps are compared before anything is requested.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/Release/Build79/Updates.txt", "/Release/Build79/Letter.dot"}));
    for (const HttpRequest& r : site.requests()) EXPECT_EQ(r.header("Cache-Control"), "no-cache") << r.target;

    ASSERT_EQ(progress.log.windows.size(), 1u);
    const auto& window = progress.log.windows[0];
    EXPECT_EQ(window.title, "Downloading updated templates");
    EXPECT_EQ(window.lower, 0);
    // The comment line and the blank line count as well: with the two templates that makes four
    // lines, so the upper end is 5 and the bar steps four times. A text is shown just for the
    // template that is fetched.
    EXPECT_EQ(window.upper, 5) << "four lines and one";
    EXPECT_EQ(window.steps, 4);
    EXPECT_EQ(window.texts, (std::vector<CString>{"Downloading \nLetter.dot..."}));

    // A second run with the same list finds both up to date.
    boxes.Clear();
    EXPECT_TRUE(DownloadTemplateUpdates(*doc, 79));
    ASSERT_EQ(Boxes().size(), 1u);
    // With nothing downloaded the first section is left out, and the text then starts with a line
    // break.
    EXPECT_EQ(Boxes()[0],
              "\nThe following Documents were not downloaded\n\nLetter.dot\nOld.dot\n\nA backup of the old documents "
              "was placed in S:\\Release\\Backup_79");
}

TEST_F(TemplateUpdates, ReplacedTemplatesAreBackedUpAndFailedOnesLeftAlone) {
    const std::string letter = "new letter", sale = "new sale contract";
    // One second older than the list is enough for a template to be replaced.
    Install("Letter.dot", "old letter", kStamp - 1);
    Install("Bad.dot", "old bad", kStamp - 100);
    Install("Gone.dot", "old gone", kStamp - 100);
    // Four proper lines are followed by three that are refused: a name with a path, a line without
    // a comma and one with an empty name. Refused lines appear in neither the summary nor the
    // requests, but they still count towards the progress range.
    List(Line("Letter.dot", letter) + Line("Sale Contract.dot", sale) + Line("Bad.dot", "what the list expects") +
         Line("Gone.dot", "x") + "..\\Escape.dot," + Hex(Crc("x")) + "," + std::to_string(kStamp) + "\n" +
         "NoComma.dot\n,123,456\n");
    Serve("Letter.dot", letter);
    Serve("Sale Contract.dot", sale);
    Serve("Bad.dot", "an altered template");
    // Served on purpose, so that its absence afterwards comes from the refused name and not from a
    // 404.
    Serve("..\\Escape.dot", "x");

    EXPECT_TRUE(DownloadTemplateUpdates(*doc, 79));

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              "The following Documents were downloaded\n\nLetter.dot\nSale Contract.dot\n\nThe following Documents "
              "could not be downloaded\n\nBad.dot - the checksum does not match\nGone.dot - it could not be "
              "fetched\n\nA backup of the old documents was placed in S:\\Release\\Backup_79");
    EXPECT_EQ(Read(Template("Letter.dot")), letter);
    // The backup name is the template's name, an underscore and the local time down to the minute.
    EXPECT_EQ(Read(drive + "/Release/Backup_79/Letter.dot_202406091530"), "old letter");
    EXPECT_EQ(Read(Template("Sale Contract.dot")), sale);
    EXPECT_TRUE(ReadOnly(Template("Sale Contract.dot")));
    // A failed template must keep its read-only state and its old stamp. With the stamp unchanged
    // it is still older than the list, so the next run tries it again.
    for (const char* name : {"Bad.dot", "Gone.dot"}) {
        EXPECT_TRUE(ReadOnly(Template(name))) << name;
        EXPECT_EQ(ModifiedSeconds(Template(name)), kStamp - 100) << name;
    }
    EXPECT_EQ(Read(Template("Bad.dot")), "old bad");
    EXPECT_EQ(Read(Template("Gone.dot")), "old gone");
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Bad.dot"))) << "a failed check leaves no copy";
    // These are the places the refused name would reach if it were joined to the templates folder
    // or to the scratch folder.
    EXPECT_FALSE(Exists(drive + "/Letters/Escape.dot"));
    EXPECT_FALSE(Exists(office.home.path("office/Escape.dot")));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/Release/Build79/Updates.txt", "/Release/Build79/Letter.dot",
                                                   "/Release/Build79/Sale%20Contract.dot", "/Release/Build79/Bad.dot",
                                                   "/Release/Build79/Gone.dot"}));
    EXPECT_EQ(progress.log.windows.at(0).upper, 8) << "seven lines and one";
}

TEST_F(TemplateUpdates, AFailedInstallKeepsTheOfficesTemplate) {
    // This minute's backup name is taken, so the installed template cannot move aside.
    office.home.touch("S/Release/Backup_79/Letter.dot_202406091530", "an earlier backup");
    // One second older than the list, so the update fetches the new copy and gets as far as the
    // install before it fails.
    Install("Letter.dot", "old letter", kStamp - 1);
    List(Line("Letter.dot", "new letter"));
    Serve("Letter.dot", "new letter");

    DownloadTemplateUpdates(*doc, 79);

    EXPECT_EQ(Boxes(), (std::vector<CString>{"\nThe following Documents could not be downloaded\n\nLetter.dot - it "
                                             "could not be installed\n\nA backup of the old documents was placed in "
                                             "S:\\Release\\Backup_79"}));
    EXPECT_EQ(Read(Template("Letter.dot")), "old letter");
    EXPECT_TRUE(ReadOnly(Template("Letter.dot")));
    // An existing backup is not overwritten, even though that costs this install.
    EXPECT_EQ(Read(drive + "/Release/Backup_79/Letter.dot_202406091530"), "an earlier backup");
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Letter.dot")));

    // The copy that cannot be moved into place: the template moved aside comes back.
    EXPECT_FALSE(InstallTemplateUpdate("T:\\scratch\\Missing.dot", "S:\\Letters\\Templates\\Letter.dot",
                                       "S:\\Release\\Backup_79\\Letter.dot_202406091531", kStamp));
    // The source of this install does not exist, so the failure comes after the template has been
    // moved to the backup name ending in 1531. Moving it back has to restore the content, the
    // read-only state and the stamp.
    EXPECT_EQ(Read(Template("Letter.dot")), "old letter");
    EXPECT_TRUE(ReadOnly(Template("Letter.dot")));
    EXPECT_EQ(ModifiedSeconds(Template("Letter.dot")), kStamp - 1);
    // The backup name is free again, so another try within the same minute is not blocked by a
    // leftover.
    EXPECT_FALSE(Exists(drive + "/Release/Backup_79/Letter.dot_202406091531"));
}

TEST_F(TemplateUpdates, NothingToFetchAndNoListHaveTheirOwnMessages) {
    // A single slash starts a comment just as two do. The list is fetched but holds no template
    // line, which is reported differently from a list that could not be fetched.
    List("// nothing this build\r\n\r\n/ still nothing\n");
    DownloadTemplateUpdates(*doc, 79);
    EXPECT_EQ(Boxes(), (std::vector<CString>{"You have the latest documents - no documents were downloaded!"}));

    boxes.Clear();
    files.clear();  // the list itself is a 404
    // Emptied so that the count below covers this run alone.
    progress.log.windows.clear();
    EXPECT_TRUE(DownloadTemplateUpdates(*doc, 79));
    EXPECT_EQ(Boxes(), (std::vector<CString>{"Unable to check if any new Letter Templates to download!"}));
    EXPECT_EQ(progress.log.windows.size(), 1u) << "up, with its Cancel, while the list was asked for";
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Updates.txt")));

    boxes.Clear();
    // An empty site value ends the run before any request is made, with the same message as a
    // failed fetch of the list.
    SetMachine("TemplateUpdateSite", "");
    const size_t before = site.requests().size();
    EXPECT_TRUE(DownloadTemplateUpdates(*doc, 79));
    EXPECT_EQ(Boxes(), (std::vector<CString>{"Unable to check if any new Letter Templates to download!"}));
    EXPECT_EQ(site.requests().size(), before);
}

TEST_F(TemplateUpdates, TemplatesAndListsPastTheirSizeAreRefused) {
    // The defaults come to 67108864 bytes for a template and 1048576 for the list.
    EXPECT_EQ(TemplateUpdateLimits{}.templateBytes, 64 << 20);
    EXPECT_EQ(TemplateUpdateLimits{}.listBytes, 1 << 20);
    TemplateUpdateLimits small;
    small.templateBytes = 16;
    small.listBytes = 400;
    SetTemplateUpdateLimits(small);
    // The limit itself is still allowed: 16 bytes pass a limit of 16 and 17 are refused. The
    // two-line list is 59 bytes long, well under its own limit of 400.
    const std::string fits(16, 'f'), big(17, 'b');
    Install("Big.dot", "old big", kStamp - 1);
    List(Line("Fits.dot", fits) + Line("Big.dot", big));
    Serve("Fits.dot", fits);
    Serve("Big.dot", big);

    DownloadTemplateUpdates(*doc, 79);

    EXPECT_EQ(Boxes(), (std::vector<CString>{"The following Documents were downloaded\n\nFits.dot\n\nThe following "
                                             "Documents could not be downloaded\n\nBig.dot - larger than 16 bytes\n\nA "
                                             "backup of the old documents was placed in S:\\Release\\Backup_79"}));
    EXPECT_EQ(Read(Template("Fits.dot")), fits);
    EXPECT_EQ(Read(Template("Big.dot")), "old big");
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Big.dot")));

    boxes.Clear();
    List("// " + std::string(398, '-') + "\n");  // 401 bytes
    DownloadTemplateUpdates(*doc, 79);
    // A list that is too large adds its reason to the message, unlike one that could not be
    // fetched.
    EXPECT_EQ(Boxes(),
              (std::vector<CString>{"Unable to check if any new Letter Templates to download!\n\nThe update list "
                                    "is larger than 400 bytes."}));
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Updates.txt")));
}

TEST_F(TemplateUpdates, ALineWithoutAChecksumOrAnEmptyDownloadInstallsNothing) {
    // The stamp 2000000000 is later than the installed template's, so every row asks for an update
    // and what stops it must be the checksum or the empty body.
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"Letter.dot,,2000000000", "no checksum in the update list"},
        {"Letter.dot,  ,2000000000", "no checksum in the update list"},
        {"Letter.dot,2000000000", "no checksum in the update list"},
        {"Letter.dot,0,2000000000", "the download was empty"},
        {"Letter.dot,zz,2000000000", "the download was empty"},
    };
    Install("Letter.dot", "the office's letter", kStamp);
    // The checksum of no bytes is 0, so an empty reply would match both the 0 and the unreadable
    // zz, which also reads as 0. The separate test for an empty download is what keeps the
    // office's template from being replaced by nothing.
    Serve("Letter.dot", "");
    for (const Case& c : cases) {
        boxes.Clear();
        List(std::string(c.line) + "\r\n");
        DownloadTemplateUpdates(*doc, 79);
        EXPECT_EQ(
            Boxes(),
            (std::vector<CString>{CString("\nThe following Documents could not be downloaded\n\nLetter.dot - ") +
                                  c.why + "\n\nA backup of the old documents was placed in S:\\Release\\Backup_79"}))
            << c.line;
        EXPECT_EQ(Read(Template("Letter.dot")), "the office's letter") << c.line;
        EXPECT_EQ(ModifiedSeconds(Template("Letter.dot")), kStamp) << c.line;
        EXPECT_FALSE(Exists(office.home.path("office/scratch/Letter.dot"))) << c.line;
    }
    const std::vector<std::string> targets = Targets();
    // The requests add up over all five rows, and the two fetches belong to the rows with 0 and
    // zz.
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "/Release/Build79/Letter.dot"), 2)
        << "a line without a checksum is not fetched";
}

TEST_F(TemplateUpdates, AFailedCheckLeavesNoCopyAndIsNamed) {
    Install("Letter.dot", "old letter", kStamp - 1);
    List(Line("Letter.dot", "what the list expects"));
    // The site answers with status 200, so the checksum is all that tells this page from the
    // template.
    Serve("Letter.dot", "<html>a proxy's page</html>");

    DownloadTemplateUpdates(*doc, 79);

    EXPECT_EQ(Boxes(), (std::vector<CString>{"\nThe following Documents could not be downloaded\n\nLetter.dot - the "
                                             "checksum does not match\n\nA backup of the old documents was placed in "
                                             "S:\\Release\\Backup_79"}));
    EXPECT_EQ(Read(Template("Letter.dot")), "old letter");
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Letter.dot")));
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Updates.txt")));
}

TEST_F(TemplateUpdates, SlowDownloadsAreBoundEachAndAsAWhole) {
    TemplateUpdateLimits limits;
    // Slow.dot starts at about 0 seconds and is stopped by its own limit at 30. Slower.dot then
    // has about 20 seconds left of the run's 50, so the run's limit stops it first and the reason
    // given is a different one. Later.dot is not asked for.
    limits.fileMillis = 30 * 1000;
    limits.runMillis = 50 * 1000;
    SetTemplateUpdateLimits(limits);
    List(Line("Quick.dot", "quick") + Line("Slow.dot", "x") + Line("Slower.dot", "x") + Line("Later.dot", "later"));
    Serve("Quick.dot", "quick");
    ServeDripping("Slow.dot");
    ServeDripping("Slower.dot");
    Serve("Later.dot", "later");
    // This reads the office's clock, which the dripping server moves on by a second for each byte,
    // so the test does not take 50 real seconds.
    const int64_t start = win::nowSeconds();

    DownloadTemplateUpdates(*doc, 79);

    // Later.dot is not named in the summary. The sentence about stopping before the end of the
    // list stands for whatever was not reached.
    EXPECT_EQ(Boxes(), (std::vector<CString>{"The following Documents were downloaded\n\nQuick.dot\n\nThe following "
                                             "Documents could not be downloaded\n\nSlow.dot - the download took too "
                                             "long\nSlower.dot - the update took too long\n\nThe update took too long "
                                             "and was stopped before the end of the list.\n\nA backup of the old "
                                             "documents was placed in S:\\Release\\Backup_79"}));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/Release/Build79/Updates.txt", "/Release/Build79/Quick.dot",
                                                   "/Release/Build79/Slow.dot", "/Release/Build79/Slower.dot"}));
    const int64_t spent = win::nowSeconds() - start;
    // Two files running to their own limits would take 60 seconds, so a result from 50 up to but
    // not including 60 shows that the run's limit cut the second one short.
    EXPECT_GE(spent, 50);
    EXPECT_LT(spent, 60) << "the run ends at its own limit, not at two files' limits";
    for (const char* name : {"Slow.dot", "Slower.dot"}) {
        EXPECT_FALSE(Exists(Template(name))) << name;
        EXPECT_FALSE(Exists(office.home.path(std::string("office/scratch/") + name))) << name;
    }
}

TEST_F(TemplateUpdates, CancelOnTheProgressWindowStopsTheUpdate) {
    // The slow template waits, after its first bytes, until the window has been cancelled.
    // The state is shared with the server's thread, which may still serve a resent request
    // while this test ends.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool dripped = false, cancelled = false;
    };
    auto gate = std::make_shared<Gate>();
    List(Line("First.dot", "first") + Line("Slow.dot", "x") + Line("Later.dot", "later"));
    Serve("First.dot", "first");
    Serve("Later.dot", "later");
    // Takes the place of the fixture's answer function. A target that is not in files gets an
    // empty 200 here and not a 404.
    site.setAnswer([this, gate](const HttpRequest& r) {
        if (r.target != "/Release/Build79/Slow.dot") return Reply(200, files[r.target]);
        HttpReply slow = Reply(200, std::string(1000, 'x'));
        slow.drip = [gate](size_t sent) {
            // The first ten bytes go out at once, so the download is under way before the gate is
            // used.
            if (sent < 10) return true;
            std::unique_lock lock(gate->mutex);
            gate->dripped = true;
            gate->changed.notify_all();
            // Waiting releases the mutex, which lets the window's callback below set the flag. The
            // ten seconds are a real-time bound in case the update does not ask whether it was
            // cancelled.
            gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->cancelled; });
            return false;
        };
        return slow;
    });
    // The update asks this while it runs. The answer stays false until the slow template has
    // dripped, so First.dot is finished and installed and the cancel falls in the middle of a
    // download. Once true it remains true.
    progress.log.cancelled = [gate] {
        std::lock_guard lock(gate->mutex);
        if (gate->dripped) gate->cancelled = true;
        gate->changed.notify_all();
        return gate->cancelled;
    };

    DownloadTemplateUpdates(*doc, 79);

    EXPECT_TRUE(gate->cancelled);
    EXPECT_EQ(Boxes(),
              (std::vector<CString>{"The following Documents were downloaded\n\nFirst.dot\n\nThe following "
                                    "Documents could not be downloaded\n\nSlow.dot - cancelled\n\nThe update was "
                                    "cancelled before the end of the list.\n\nA backup of the old documents "
                                    "was placed in S:\\Release\\Backup_79"}));
    // Nothing after the cancelled template is asked for. The server here cuts the slow
    // connection the moment the window is cancelled, which can come before the update
    // drops the request; the network layer then sends that one request again.
    std::vector<std::string> targets = Targets();
    if (targets.size() == 4 && targets[3] == targets[2]) targets.pop_back();
    EXPECT_EQ(targets, (std::vector<std::string>{"/Release/Build79/Updates.txt", "/Release/Build79/First.dot",
                                                 "/Release/Build79/Slow.dot"}));
    // The part that had arrived is neither installed nor left in the scratch folder.
    EXPECT_FALSE(Exists(Template("Slow.dot")));
    EXPECT_FALSE(Exists(office.home.path("office/scratch/Slow.dot")));
}

TEST_F(TemplateUpdates, ANameWithCodePageLettersIsFetchedByItsBytes) {
    const std::string name = "Caf\xE9 Contract.dot";  // Windows-1252, as the list holds it
    // On disk the name is UTF-8, so the single byte 0xE9 becomes the two bytes C3 A9. The request
    // and the summary keep the code page form.
    const std::string onDisk = "Caf\xC3\xA9 Contract.dot";
    List(Line(name, "menu"));
    // Entered directly because Serve escapes nothing but spaces, and a key with the raw byte would
    // not match the request.
    files["/Release/Build79/Caf%E9%20Contract.dot"] = "menu";

    DownloadTemplateUpdates(*doc, 79);

    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"/Release/Build79/Updates.txt", "/Release/Build79/Caf%E9%20Contract.dot"}));
    EXPECT_EQ(Read(Template(onDisk)), "menu");
    EXPECT_TRUE(ReadOnly(Template(onDisk)));
    EXPECT_EQ(Boxes(),
              (std::vector<CString>{"The following Documents were downloaded\n\n" + CString(name.c_str()) +
                                    "\n\nA backup of the old documents was placed in S:\\Release\\Backup_79"}));
}

TEST_F(TemplateUpdates, HttpsTrustsOnlyTheNamedAuthority) {
    struct Case {
        const char* name;
        net::testing::TlsIdentity identity;
        bool fetched;
    } cases[] = {
        {"test CA", net::testing::LoopbackIdentity(), true},
        {"untrusted", net::testing::UntrustedIdentity(), false},
        {"other host", net::testing::OtherHostIdentity(), false},
    };
    // Names the authority that signed the test certificate. It stays the same for all three rows,
    // so the certificate alone decides the outcome.
    SetMachine("TemplateUpdateCAFile", net::testing::TestCaFile());
    for (const Case& c : cases) {
        // Each row gets its own server and the site value is pointed at it. The one reply is an
        // empty list, enough to show that the connection was accepted.
        HttpResponder secure(c.identity);
        secure.setReply(Reply(200, "// nothing\n"));
        SetMachine("TemplateUpdateSite", secure.url(""));
        boxes.Clear();
        DownloadTemplateUpdates(*doc, 79);
        // A refused certificate gives the same message as a list that could not be fetched, and
        // there is no fallback to an unchecked connection.
        EXPECT_EQ(Boxes(), (std::vector<CString>{c.fetched ? "You have the latest documents - no documents were downloaded!"
                                                           : "Unable to check if any new Letter Templates to download!"}))
            << c.name;
    }
}

TEST_F(TemplateUpdates, TheProxyLoginGoesOnlyToTheProxyThatAsks) {
    const std::string expected = "Basic " + QByteArray("office:pa55").toBase64().toStdString();
    // Created after the expected header text, and so destroyed before it, because the answer
    // function holds a reference to that text.
    HttpResponder proxy;
    proxy.setAnswer([&](const HttpRequest& r) {
        // The first request has no login and gets a 407. The client must then repeat it with the
        // login.
        if (r.header("Proxy-Authorization") != expected)
            return Reply(407, "", {{"Proxy-Authenticate", "Basic realm=\"proxy\""}});
        // A request through a proxy carries the whole address, so the scheme and host are cut off
        // before the path is looked up in files.
        const std::string prefix = "http://updates.invalid";
        auto file = files.find(r.target.substr(prefix.size()));
        return file == files.end() ? Reply(404, "") : Reply(200, file->second);
    });
    // Names under .invalid are reserved and do not resolve, so a template that arrives can have
    // come only through the proxy.
    SetMachine("TemplateUpdateSite", "http://updates.invalid");
    doc->m_proxyType = 2;
    doc->m_proxyServer = "127.0.0.1";
    doc->m_proxyPort = proxy.port();
    doc->m_proxyUser = "office";
    doc->m_proxyPassword = "pa55";
    List(Line("Letter.dot", "letter"));
    Serve("Letter.dot", "letter");

    DownloadTemplateUpdates(*doc, 79);

    EXPECT_EQ(Read(Template("Letter.dot")), "letter");
    std::vector<HttpRequest> requests = proxy.requests();
    // The list and the template take two requests each, one refused and one with the login. The
    // odd indexes are therefore the ones that carry it: 1 for the list and 3 for the template.
    ASSERT_EQ(requests.size(), 4u) << "each request asked once";
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].hasHeader("Proxy-Authorization"), i % 2 == 1) << i;
        // The login belongs in the proxy's header alone. In the ordinary one it would be meant for
        // the site.
        EXPECT_FALSE(requests[i].hasHeader("Authorization")) << i;
    }
}

TEST_F(TemplateUpdates, ASiteAskingForALoginGetsNone) {
    // A proxy login is set although the connection is direct, so there is something that could be
    // sent to the site by mistake.
    doc->m_proxyUser = "office";
    doc->m_proxyPassword = "pa55";
    List(Line("Letter.dot", "letter"));
    // The list is served normally and the template alone asks for a login. The refusal is reported
    // like any other failed fetch.
    site.setAnswer([this](const HttpRequest& r) {
        if (r.target == "/Release/Build79/Letter.dot") return Reply(401, "", {{"WWW-Authenticate", "Basic realm=\"site\""}});
        return Reply(200, files[r.target]);
    });

    DownloadTemplateUpdates(*doc, 79);

    EXPECT_EQ(Boxes(), (std::vector<CString>{"\nThe following Documents could not be downloaded\n\nLetter.dot - it "
                                             "could not be fetched\n\nA backup of the old documents was placed in "
                                             "S:\\Release\\Backup_79"}));
    EXPECT_FALSE(Exists(Template("Letter.dot")));
    for (const HttpRequest& r : site.requests()) EXPECT_FALSE(r.hasHeader("Authorization")) << r.target;
}

TEST_F(TemplateUpdates, TheDesktopProxyComesFromTheEnvironment) {
    // Type 0 takes the proxy from the environment. The rows show that either the http or the https
    // variable serves an https address, that a missing port becomes 80, that a login inside the
    // value is not part of the host, and that an empty variable counts as none.
    doc->m_proxyType = 0;
    doc->m_proxyUser = "office";
    struct Case {
        const char* variable;
        const char* value;
        bool used;
        const char* host;
        int port;
    } cases[] = {
        {"http_proxy", "http://host:8080/", true, "host", 8080},
        {"HTTP_PROXY", "host", true, "host", 80},
        {"https_proxy", "http://user:pw@secure.example:3128", true, "secure.example", 3128},
        {"http_proxy", "", false, "", 80},
        {nullptr, nullptr, false, "", 80},
    };
    for (const Case& c : cases) {
        // Clears what the row before has set, and also covers the last row, which sets nothing.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"}) env.Unset(name);
        if (c.variable) env.Set(c.variable, c.value);
        CMyHttp http(*doc);
        // Succeeds in every row, with or without a proxy, so the result does not tell whether one
        // is used. ProxyInUse does.
        EXPECT_TRUE(SetUpTemplateProxy(*doc, http, "https://updates.example"));
        EXPECT_EQ(http.ProxyInUse(), c.used) << (c.value ? c.value : "none");
        if (!c.used) continue;
        EXPECT_EQ(http.ProxyHost(), c.host) << c.value;
        EXPECT_EQ(http.ProxyPort(), c.port) << c.value;
    }
    // Proxy types 1 and 5 connect directly whatever the desktop says.
    env.Set("http_proxy", "http://host:8080/");
    for (int type : {1, 5}) {
        doc->m_proxyType = type;
        CMyHttp http(*doc);
        SetUpTemplateProxy(*doc, http, "http://updates.example");
        EXPECT_FALSE(http.ProxyInUse()) << type;
    }
}

TEST_F(TemplateUpdates, TheCommandTakesTheBuildFromTheSetupTable) {
    // Connects the shell's command to the download in documents. Without it the command would have
    // nothing to run.
    documents::InstallServices();
    shell::RuleInputs in;
    // The command is enabled with this bit set and disabled when the flags are zero.
    in.rights.NORVA_FLAG = 0x0040;
    EXPECT_TRUE(shell::QueryCommandState(ID_CHECK_FOR_UPDATES, in).enabled);
    in.rights.NORVA_FLAG = 0;
    EXPECT_FALSE(shell::QueryCommandState(ID_CHECK_FOR_UPDATES, in).enabled);

    // This context is given no way to open a table, so no build number can be read. The command
    // still counts as handled: it shows its message and sends no request.
    shell::testing::RecordingContext without(ID_CHECK_FOR_UPDATES, doc.get());
    ASSERT_TRUE(shell::RunCommand(without, shell::RuleInputs{}, false));
    EXPECT_EQ(without.messages, (std::vector<CString>{"Unable to download the latest Templates"}));
    EXPECT_TRUE(site.requests().empty());

    ASSERT_TRUE(office.MakeCatalogTable(kSetupTable, {{"LICENSENUM", 'N', 6}}));
    // The build number comes from this row, and 79 turns into the folder Build79 in the request
    // below.
    ASSERT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"LICENSENUM", "79"}}));
    shell::testing::RecordingContext ctx(ID_CHECK_FOR_UPDATES, doc.get());
    // Hands over a table only when OpenTable returns 1, and null for any other result.
    ctx.openTable = [&](int number) {
        DATA4* table = nullptr;
        return OpenTable(*doc, &table, number, 1) == 1 ? table : nullptr;
    };
    List("// nothing\n");
    ASSERT_TRUE(shell::RunCommand(ctx, shell::RuleInputs{}, false));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/Release/Build79/Updates.txt"}));
    EXPECT_EQ(Boxes(), (std::vector<CString>{"You have the latest documents - no documents were downloaded!"}));

    // The start-up's call goes the same way.
    shell::RunTemplateUpdateDownload(*doc, 79);
    // One request from the command and one from this call, since an empty list leads to no further
    // fetches.
    EXPECT_EQ(site.requests().size(), 2u);
    // The shell keeps this function beyond the test, so it is cleared to keep later tests from
    // starting a download.
    shell::SetTemplateUpdateDownload(nullptr);
}

}  // namespace
