// The real viewer started as the main program starts it (StartDocumentViewer) on a protected
// PDF: it shows the pages (its screenshot holds the page's magenta box), and neither its
// command line nor its environment, which every user of the machine can read, holds the
// password. A small wrapper in the program folder adds "--screenshot" to a pipe, so the
// viewer waits, alive, until the test reads it.
#include "programs/docviewer/tests/viewer_fixture.h"

#include "core/settlement_doc.h"
#include "documents/document_viewer.h"
#include "platform/win/paths.h"
#include "platform/win/testing/build_tree.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int MagentaPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 230 && qGreen(c) < 30 && qBlue(c) > 230) ++n;
        }
    return n;
}

TEST(ViewerProcess, APasswordNobodyElseCanSeeOpensTheProtectedPdf) {
    mfc::testing::UiDriver ui;  // the widgets' application, before anything else makes a lesser one
    win::testing::TempHome home;
    home.env().Unset("NORVA_USER_REGISTRY");
    win::reloadPathSettings();
    docviewertest::WritePrinterConfig("", "");  // a message box would hold the viewer up
    const std::string docs = home.mkdir("Docs"), folder = home.mkdir("Norva");
    docviewertest::WritePdfs(docs);
    const std::string fifo = folder + "/shot.png", pidFile = folder + "/pid";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(folder + "/docviewer") << "#!/bin/sh\necho $$ > '" << pidFile << "'\nexec '"
                                         << win::testing::BuildPath(DOCVIEWER_PROGRAM) << "' --screenshot '" << fifo
                                         << "' \"$@\"\n";
    chmod((folder + "/docviewer").c_str(), 0755);

    CSettlementDoc doc;
    doc.m_programFolder = win::fromNativePath(folder).c_str();
    doc.SetEncryptKey(docviewertest::kPassword);
    doc.UserRights.MISC_FLAG = 0x0380;
    StartDocumentViewer(doc, win::fromNativePath(docs + "/locked file.pdf").c_str(), true);

    // A real process: generous deadlines, left as soon as each step is done.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    pid_t pid = 0;
    std::string cmdline;
    while (Clock::now() < deadline) {
        if (!pid) pid = std::atoi(FileText(pidFile).c_str());
        if (pid) cmdline = FileText("/proc/" + std::to_string(pid) + "/cmdline");
        if (cmdline.find("--screenshot") != std::string::npos) break;  // the viewer itself
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(cmdline.find("--screenshot"), std::string::npos) << "the viewer did not start";
    const std::string environ = FileText("/proc/" + std::to_string(pid) + "/environ");
    EXPECT_NE(cmdline.find(std::string("-passfd:3\0", 10)), std::string::npos);
    EXPECT_EQ(cmdline.find("pdf-k3y"), std::string::npos) << "the password is on the command line";
    EXPECT_FALSE(environ.empty());
    EXPECT_EQ(environ.find("pdf-k3y"), std::string::npos) << "the password is in the environment";

    // The screenshot, through the pipe the viewer is waiting on.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string png;
    char buffer[65536];
    while (Clock::now() < deadline) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) png.append(buffer, static_cast<size_t>(n));
        else if (n == 0 && !png.empty()) break;  // written and closed
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(fd);
    while (Clock::now() < deadline && kill(pid, 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(kill(pid, 0), 0) << "the viewer did not end after its screenshot";
    QImage shot;
    ASSERT_TRUE(shot.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    EXPECT_GT(shot.width(), 400);
    EXPECT_GT(MagentaPixels(shot), 1000) << "the page is not shown";
}

}  // namespace
