// The letter-template transfer on a socket pair: the records of the folder's files in the
// search's order, the "download" answer, a silent or other answer, an empty folder.
#include "trust/printing/ui/print_server.h"

#include "core/settings.h"
#include "core/tests/support/office_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Works from the highest byte down, so the byte at offset ends up least significant: 05 followed
// by seven zero bytes gives 5. The unsigned cast keeps bytes from 0x80 up from being sign-extended
// over the others. The caller makes sure that eight bytes exist from offset on.
uint64_t LittleEndianAt(const std::string& bytes, size_t offset) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Collects up to n bytes across partial receives. End of stream, an error or five seconds of
// silence ends it early with a short result, so callers check the size before they index into it.
std::string ReadExactly(int fd, size_t n) {
    std::string got;
    char buffer[512];
    while (got.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        ssize_t r = ::recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
        if (r <= 0) break;
        got.append(buffer, static_cast<size_t>(r));
    }
    return got;
}

class LetterTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting has a doubled backslash and trailing spaces while the files go into the
        // plain path, so records arrive only if the transfer copes with both.
        ASSERT_EQ(WriteSettingString("Settings", "DocumentLocation", "T:\\\\letters\\templates  "), 0);
        folder = office.Native("T:\\letters\\templates");
        fs::create_directories(folder + "/sub");
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    }
    void TearDown() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void Write(const std::string& name, const std::string& bytes, time_t stamp) {
        // The temporary stream closes at the end of this statement, so the stamps set below are
        // not overwritten by a late write.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        // Access time comes first, modification time second; the 60 seconds between them show up a
        // swap of the two.
        timespec times[2] = {{stamp, 0}, {stamp + 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/" + name).c_str(), times, 0), 0);
    }
    std::thread Serve() {
        // Shutting down the sending side gives the reader an end of stream as soon as the transfer
        // returns, instead of a five-second wait.
        return std::thread([this] {
            trust::SendLetterTemplates(doc, fds[0], 2000, 100);
            ::shutdown(fds[0], SHUT_WR);
        });
    }

    coretest::OfficeFixture office;
    CSettlementDoc doc;
    std::string folder;
    int fds[2] = {-1, -1};
};

TEST_F(LetterTransfer, RecordsInSearchOrderAndOnlyDownloadGetsTheBytes) {
    // Created first and stamped later, yet expected second.
    Write("b.rtf", "second file", 1700000000);
    Write("A.rtf", "first", 1600000000);
    std::thread server = Serve();
    const std::string first = ReadExactly(fds[1], 296);
    ASSERT_EQ(first.size(), 296u);
    CFileStatus status{};
    ASSERT_TRUE(CFile::GetStatus("T:\\letters\\templates\\A.rtf", status));
    // Write cannot set the creation time, so the expected value is read back from the file.
    EXPECT_EQ(LittleEndianAt(first, 0), static_cast<uint64_t>(status.m_ctime.GetTime()));
    EXPECT_EQ(LittleEndianAt(first, 8), 1600000060u);  // modification
    EXPECT_EQ(LittleEndianAt(first, 16), 1600000000u);  // access
    EXPECT_EQ(LittleEndianAt(first, 24), 5u);
    EXPECT_EQ(static_cast<unsigned char>(first[32]), status.m_attribute);
    // 0x10 is the Windows directory attribute.
    EXPECT_EQ(first[32] & 0x10, 0);
    EXPECT_EQ(first[33], '\0');
    EXPECT_EQ(std::string(first.c_str() + 34), std::string(status.m_szFullName));
    EXPECT_NE(std::string(first.c_str() + 34).find("A.rtf"), std::string::npos);
    EXPECT_EQ(first[294], '\0');
    EXPECT_EQ(first[295], '\0');
    ::send(fds[1], "download", 8, 0);
    EXPECT_EQ(ReadExactly(fds[1], 5), "first");
    ::send(fds[1], "x", 1, 0);  // the peer's next data, discarded before the next record
    const std::string second = ReadExactly(fds[1], 296);
    ASSERT_EQ(second.size(), 296u);
    EXPECT_EQ(LittleEndianAt(second, 24), 11u);
    EXPECT_NE(std::string(second.c_str() + 34).find("b.rtf"), std::string::npos);
    ::send(fds[1], "no", 2, 0);
    // Once the server has ended, whatever it sent is already in the socket, so the read below
    // would find the 11 bytes of b.rtf had "no" released them.
    server.join();
    EXPECT_EQ(ReadExactly(fds[1], 1), "");  // nothing more: the sub-folder is skipped
}

TEST_F(LetterTransfer, EmptyFolderSendsNothing) {
    std::thread server = Serve();
    server.join();
    EXPECT_EQ(ReadExactly(fds[1], 1), "");
}

}  // namespace
