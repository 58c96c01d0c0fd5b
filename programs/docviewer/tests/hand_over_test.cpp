// The hand-over of a second start's document: the message read back within its limits, the
// handed line read as a real start with what only the starter could use dropped, the user's
// own folder, and the local socket: a live viewer takes the document, a stranger's bytes
// are refused, a socket left by a viewer that has ended is taken over.
#include "programs/docviewer/hand_over.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/testing/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>

namespace {

using namespace docviewer;

TEST(HandOverMessage, ReadsBackWhatWasSentAndNothingElse) {
    const std::vector<CString> args = {"-open:C:\\Docs\\A b.pdf", "-accesslevel:6", "", "-file:2014\\1234\n5"};
    const std::string message = EncodeHandOver(args, "pdf-k3y");
    std::vector<CString> read;
    std::string password;
    ASSERT_EQ(DecodeHandOver(message, read, password), HandOverRead::Complete);
    EXPECT_EQ(read, args);
    EXPECT_EQ(password, "pdf-k3y");
    // Every cut short is only incomplete, and gives nothing yet.
    for (size_t n = 0; n < message.size(); ++n) {
        ASSERT_EQ(DecodeHandOver(message.substr(0, n), read, password), HandOverRead::Incomplete) << n;
        EXPECT_TRUE(read.empty());
        EXPECT_TRUE(password.empty());
    }
    struct Case { const char* why; std::string bytes; };
    const Case bad[] = {
        {"another program's bytes", "GET / HTTP/1.1\r\n"},
        {"bytes after the message", message + "x"},
        {"a length that is no number", "norva-docviewer 1\n1\n-5\nab0\n"},
        {"a count past the limit", "norva-docviewer 1\n65\n"},
        {"a length past the limit", "norva-docviewer 1\n1\n999999\n"},
        {"a number too long", "norva-docviewer 1\n00000001\n"},
        {"no number", "norva-docviewer 1\n\n"},
        {"past the size limit", EncodeHandOver({CString(std::string(kHandOverMaxBytes, 'a'))}, "")},
    };
    for (const Case& c : bad) {
        EXPECT_EQ(DecodeHandOver(c.bytes, read, password), HandOverRead::Bad) << c.why;
        EXPECT_TRUE(read.empty()) << c.why;
        EXPECT_TRUE(password.empty()) << c.why;
    }
}

TEST(HandOverMessage, TheHandedLineIsReadAsAStartWithoutTheStartersOwnParts) {
    const StartValues v = ReadHandedLine({"-OPEN:\\server\\share\\a.pdf", "-accesslevel:3", "-passfd:0",
                                          "--screenshot", "/tmp/x.png", "-docpath:S:\\Documents"});
    EXPECT_EQ(v.documentPath, "\\\\server\\share\\a.pdf");
    EXPECT_EQ(v.accessLevel, 3);
    EXPECT_EQ(v.documentsFolder, "S:\\Documents");
    EXPECT_EQ(v.passwordDescriptor, -1);  // a descriptor of the running viewer's own
    EXPECT_TRUE(v.screenshot.IsEmpty());  // a file the running viewer would write
}

TEST(HandOverFolder, IsTheUsersAloneOrNone) {
    win::testing::TempHome home;
    const std::string run = home.mkdir("run");
    home.env().Set("XDG_RUNTIME_DIR", run);
    struct stat st {};
    ASSERT_EQ(HandOverFolder(), run + "/norva-docviewer");
    ASSERT_EQ(stat((run + "/norva-docviewer").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Opened up by someone: closed again.
    chmod((run + "/norva-docviewer").c_str(), 0777);
    EXPECT_EQ(HandOverFolder(), run + "/norva-docviewer");
    ASSERT_EQ(stat((run + "/norva-docviewer").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(HandOverSocketPath(), run + "/norva-docviewer/viewer");
    // A link in its place, or a file: no hand-over at all.
    const std::string other = home.mkdir("other");
    home.env().Set("XDG_RUNTIME_DIR", other);
    ASSERT_EQ(symlink(run.c_str(), (other + "/norva-docviewer").c_str()), 0);
    EXPECT_EQ(HandOverFolder(), "");
    EXPECT_EQ(HandOverSocketPath(), "");
    const std::string plain = home.mkdir("plain");
    home.env().Set("XDG_RUNTIME_DIR", plain);
    home.touch("plain/norva-docviewer");
    EXPECT_EQ(HandOverFolder(), "");
}

class HandOverSocket : public ::testing::Test {
protected:
    void SetUp() override {
        home.env().Set("XDG_RUNTIME_DIR", home.mkdir("run"));
        chmod(home.path("run").c_str(), 0700);
        path = HandOverSocketPath();
        ASSERT_FALSE(path.empty());
    }
    // Runs `f` on a thread of its own, as another process would, while this one answers.
    template <class F>
    auto Meanwhile(F f) {
        auto result = std::async(std::launch::async, f);
        QElapsedTimer waited;
        waited.start();
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const auto value = result.get();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return value;
    }

    mfc::testing::UiDriver ui;  // the application, with its event loop
    win::testing::TempHome home;
    std::string path;
    std::vector<std::pair<StartValues, std::string>> handed;
    HandOverServer server{[this](const StartValues& s, const std::string& p) { handed.emplace_back(s, p); }};
};

TEST_F(HandOverSocket, ALiveViewerTakesTheDocumentAndItsPassword) {
    EXPECT_EQ(HandOverOrListen({"-accesslevel:7"}, "", false, server, 2000), HandOverResult::NoViewer);
    const std::vector<CString> args = {"-open:C:\\Docs\\Second.pdf", "-accesslevel:1", "-passfd:3"};
    HandOverServer second{[](const StartValues&, const std::string&) { ADD_FAILURE() << "two listen"; }};
    EXPECT_EQ(Meanwhile([&] { return HandOverOrListen(args, "pdf-k3y", true, second, 5000); }),
              HandOverResult::Taken);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first.documentPath, "C:\\Docs\\Second.pdf");
    EXPECT_EQ(handed[0].first.accessLevel, 1);
    EXPECT_EQ(handed[0].first.passwordDescriptor, -1);
    EXPECT_EQ(handed[0].second, "pdf-k3y");
    // A start without a document opens its own window and leaves the socket to the first.
    EXPECT_EQ(HandOverOrListen({}, "", false, second, 2000), HandOverResult::NoViewer);
    EXPECT_EQ(Meanwhile([&] { return HandToRunningViewer(path, {"-open:C:\\Third.pdf"}, "", 5000); }),
              HandOverResult::Taken);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].first.documentPath, "C:\\Third.pdf");
}

TEST_F(HandOverSocket, BytesThatAreNoHandOverAreRefusedAndOpenNothing) {
    ASSERT_TRUE(server.Listen(path));
    const char answer = Meanwhile([&] {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(path));
        if (!socket.waitForConnected(5000)) return 'x';
        socket.write("norva-docviewer 1\n1\n-open:C:\\a.pdf\n");  // a length that is no number
        socket.waitForBytesWritten(5000);
        char c = 'x';
        if (socket.waitForReadyRead(5000)) socket.read(&c, 1);
        return c;
    });
    EXPECT_EQ(answer, '0');
    EXPECT_TRUE(handed.empty());
}

TEST_F(HandOverSocket, ASocketLeftByAViewerThatEndedIsTakenOver) {
    // A socket file nobody listens on, as a viewer that was killed leaves it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    EXPECT_EQ(HandToRunningViewer(path, {"-open:C:\\a.pdf"}, "", 2000), HandOverResult::NoViewer);
    EXPECT_EQ(HandOverOrListen({"-open:C:\\a.pdf"}, "", true, server, 2000), HandOverResult::NoViewer);
    EXPECT_EQ(Meanwhile([&] { return HandToRunningViewer(path, {"-open:C:\\b.pdf"}, "", 5000); }),
              HandOverResult::Taken);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first.documentPath, "C:\\b.pdf");
}

}  // namespace
