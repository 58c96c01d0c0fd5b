// Seeks without a lock whose records come in record order take them in runs of records read
// together: far fewer reads than records, and every record as the file holds it when the
// seek is made (changes of other processes, programs and handles, deletions, appends, a
// write under way during the run's read).
#include "xbase_engine.h"
#include "platform/xbase/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace xbase_test;

// A namespace of its own: the test programs are built as one unit.
namespace run_reads {

// Records of 25 fields of 200 bytes (5,001 bytes with the deletion mark): each crosses a
// 4 KB page, and a chunk of the engine holds one, as with the settlement files' records.
constexpr int kFields = 25;
constexpr int kRecords = 40;
constexpr size_t kRecordLen = 1 + kFields * 200;
constexpr size_t kHeaderLen = 32 + 32 * kFields + 1;

std::string g_path;
int g_recordReads = 0;
void countRecordReads(const std::string& path, uint64_t offset, void*, size_t) {
    if (path == g_path && offset >= kHeaderLen) ++g_recordReads;
}

// Another program rewrites the last field of record `g_tornRecord` while the run that holds
// it is read: the read got the field's old first half and its new second half.
long g_tornRecord = 0;
void anotherProgramWritesMidRead(const std::string& path, uint64_t offset, void* buf, size_t got) {
    countRecordReads(path, offset, buf, got);
    if (!g_tornRecord || path != g_path) return;
    const uint64_t field = kHeaderLen + uint64_t(g_tornRecord - 1) * kRecordLen + 1 + 24 * 200;
    if (offset > field || offset + got < field + 200) return;
    const std::string text(200, 'Z');
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), off_t(field)), ssize_t(text.size()));
    ::close(fd);
    // The read copied the field's first half before the write and its second after it.
    std::memcpy(static_cast<char*>(buf) + (field + 100 - offset), text.data(), 100);
    g_tornRecord = 0;
}

std::string keyOf(long r) {
    char key[8];
    std::snprintf(key, sizeof key, "K%03ld", r);
    return key;
}

class RunReads : public ::testing::Test {
protected:
    void SetUp() override {
        static FIELD4INFO fields[kFields + 1];
        static char names[kFields][4];
        for (int i = 0; i < kFields; ++i) {
            std::snprintf(names[i], sizeof names[i], "F%02d", i + 1);
            fields[i] = {names[i], 'C', 200, 0, 0};
        }
        fields[kFields] = {nullptr, 0, 0, 0, 0};
        const TAG4INFO tags[] = {{"KEY", "LEFT(F01, 4)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        g_path = m_dir.file("t.dbf");
        DATA4* d = d4create(&m_e.cb, g_path.c_str(), fields, tags);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4lockAll(d), 0);
        for (long r = 1; r <= kRecords; ++r) ASSERT_EQ(append(d, r, 'A'), 0);
        ASSERT_EQ(d4close(d), 0);
        // Only this user may write it: the engine's write counts answer.
        ASSERT_EQ(::chmod(g_path.c_str(), 0600), 0);
        m_d = d4open(&m_e.cb, g_path.c_str());
        ASSERT_NE(m_d, nullptr);
        d4tagSelect(m_d, d4tag(m_d, "KEY"));
    }
    void TearDown() override {
        xbase::setReadHook(nullptr);
        if (m_d) d4close(m_d);
    }
    static int append(DATA4* d, long r, char fill) {
        if (d4appendStart(d, 0) != 0) return -1;
        d4blank(d);
        f4assign(d4field(d, "F01"), keyOf(r).c_str());
        f4assign(d4field(d, "F25"), std::string(200, fill).c_str());
        return d4append(d);
    }
    // The seek of record r's key: whether it found it, its last field's first letter (whole:
    // every byte the same), and its deletion mark.
    struct Found {
        bool found;
        char fill;
        bool deleted;
    };
    Found seek(long r) {
        if (d4seek(m_d, keyOf(r).c_str()) != 0) return {false, 0, false};
        const std::string last = fieldText(m_d, "F25");
        const bool whole = last == std::string(200, last[0]);
        return {true, whole ? last[0] : '?', d4deleted(m_d) != 0};
    }
    // Another process of this engine changes record r's last field, or deletes it, or appends
    // a record after the last.
    int inAnotherProcess(long r, char fill, bool remove = false, bool add = false) {
        return runChild([&] {
            Engine other;
            DATA4* o = d4open(&other.cb, g_path.c_str());
            if (!o) return 1;
            int rc = add ? append(o, r, fill) : d4go(o, r);
            if (rc == 0 && !add) {
                if (remove) d4delete(o);
                else f4assign(d4field(o, "F25"), std::string(200, fill).c_str());
            }
            return rc == 0 && d4close(o) == 0 ? 0 : 2;
        });
    }
    // Another process appends a record after the last: the seek of its key finds it as
    // written, and there is none after it.
    void expectAnAppendSeen() {
        ASSERT_EQ(inAnotherProcess(kRecords + 1, 'E', false, true), 0);
        const Found added = seek(kRecords + 1);
        EXPECT_TRUE(added.found);
        EXPECT_EQ(added.fill, 'E');
        EXPECT_EQ(d4recNo(m_d), kRecords + 1);
        EXPECT_FALSE(seek(kRecords + 2).found);
    }
    TempDir m_dir;
    Engine m_e;
    DATA4* m_d = nullptr;
};

TEST_F(RunReads, SeeksInRecordOrderReadRunsOfRecords) {
    xbase::setReadHook(countRecordReads);
    g_recordReads = 0;
    for (long r = 1; r <= kRecords; ++r) {
        const Found f = seek(r);
        ASSERT_TRUE(f.found) << r;
        EXPECT_EQ(f.fill, 'A') << r;
        EXPECT_EQ(d4recNo(m_d), r);
    }
    // A read a record would be 40 (and 40 more to settle them without the counts).
    EXPECT_LE(g_recordReads, 12);
    // Back to the start: the first records again, then on, as a second pass does.
    EXPECT_EQ(seek(1).fill, 'A');
    EXPECT_EQ(seek(2).fill, 'A');
    EXPECT_EQ(seek(3).fill, 'A');
}

// What changes after a run was read is what the next seek shows: each record changed here
// lies in the run read last.
TEST_F(RunReads, ARunShowsWhatWasWrittenSinceItWasRead) {
    for (long r = 1; r <= 4; ++r) ASSERT_EQ(seek(r).fill, 'A');
    // Another process of this engine changes a record the run holds, and deletes another.
    ASSERT_EQ(inAnotherProcess(5, 'B'), 0);
    ASSERT_EQ(inAnotherProcess(6, 'A', true), 0);
    EXPECT_EQ(seek(5).fill, 'B');
    EXPECT_TRUE(seek(6).deleted);
    // Another program (no count of its write, only its notice) changes one ahead.
    EXPECT_EQ(seek(7).fill, 'A');
    {
        const std::string text(200, 'C');
        const int fd = ::open(g_path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, text.data(), text.size(), off_t(kHeaderLen + 8 * kRecordLen + 1 + 24 * 200)), 200);
        ::close(fd);
        // Other programs' notices are read once a millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(seek(8).deleted);
    EXPECT_EQ(seek(9).fill, 'C');
    // Another handle of this connection writes one ahead.
    DATA4* other = d4open(&m_e.cb, g_path.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(seek(10).fill, 'A');
    ASSERT_EQ(d4go(other, 12), 0);
    f4assign(d4field(other, "F25"), std::string(200, 'D').c_str());
    ASSERT_EQ(d4flush(other), 0);
    EXPECT_EQ(seek(11).fill, 'A');
    EXPECT_EQ(seek(12).fill, 'D');
    ASSERT_EQ(d4close(other), 0);
    // To the end of the file, then a record another process appended after the run's end.
    for (long r = 13; r <= kRecords; ++r) ASSERT_EQ(seek(r).fill, 'A') << r;
    expectAnAppendSeen();
}

// A write of another program lands during the read of a run: the record it tore is read
// again until it is whole, and shows the write.
TEST_F(RunReads, ARecordTornDuringARunsReadIsReadUntilWhole) {
    xbase::setReadHook(anotherProgramWritesMidRead);
    ASSERT_EQ(seek(1).fill, 'A');
    ASSERT_EQ(seek(2).fill, 'A');
    // The first run is read at the third seek, which takes its first record at once.
    g_tornRecord = 3;
    for (long r = 3; r <= 8; ++r) {
        const Found f = seek(r);
        EXPECT_EQ(f.fill, r == 3 ? 'Z' : 'A') << r;
    }
    EXPECT_EQ(g_tornRecord, 0) << "no read of the run held the record";
}

// Seeks in no order of the records' on a small table: after a few dozen records read alone,
// the table is read whole in one read and serves the rest while nothing was written since;
// a change of another process or program shows at the next seek, and so does an append.
TEST_F(RunReads, ScatteredSeeksOnASmallTableReadItWholeAndSeeEveryChange) {
    auto scattered = [](long k) { return k * 17 % kRecords + 1; };  // 17 apart: never near
    xbase::setReadHook(countRecordReads);
    g_recordReads = 0;
    for (long k = 0; k < kRecords; ++k) {
        const long r = scattered(k);
        ASSERT_EQ(seek(r).fill, 'A') << r;
        ASSERT_EQ(d4recNo(m_d), r);
    }
    // 32 alone, then one read of the table for the rest.
    EXPECT_LE(g_recordReads, 34);
    g_recordReads = 0;
    for (long k = 0; k < kRecords; ++k) ASSERT_EQ(seek(scattered(k)).fill, 'A') << scattered(k);
    EXPECT_EQ(g_recordReads, 0) << "a second pass is served by the table read whole";
    // Another process of this engine changes one record and deletes another; another program
    // changes a third (its notice alone tells).
    ASSERT_EQ(inAnotherProcess(5, 'B'), 0);
    ASSERT_EQ(inAnotherProcess(6, 'A', true), 0);
    EXPECT_EQ(seek(5).fill, 'B');
    EXPECT_TRUE(seek(6).deleted);
    EXPECT_FALSE(seek(7).deleted);
    {
        const std::string text(200, 'C');
        const int fd = ::open(g_path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, text.data(), text.size(), off_t(kHeaderLen + 8 * kRecordLen + 1 + 24 * 200)), 200);
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // notices are read once a millisecond
    }
    // Enough scattered seeks for the table to be read whole again, then the record written.
    for (long k = 0; k < kRecords; ++k) {
        const long r = scattered(k);
        EXPECT_EQ(seek(r).fill, r == 5 ? 'B' : r == 9 ? 'C' : 'A') << r;
    }
    EXPECT_EQ(seek(9).fill, 'C');
    // A record another process appends after the table was read whole, and the end.
    expectAnAppendSeen();
    EXPECT_EQ(seek(kRecords).fill, 'A');
}

}  // namespace run_reads
