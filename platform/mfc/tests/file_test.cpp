// Files through program paths: a drive letter mapped to a fresh temporary folder, names in
// the wrong case, open failures and share modes, CR/LF text mode, the raw status record and
// folder listings with wildcards.
#include "platform/mfc/afx.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs CFile, CStdioFile, CFileStatus and CFileFind against real files, reached through drive Q,
// which SetUp maps to the fixture's own temporary folder. The tests name files by program path,
// while put and get go straight to the disk by host path, so what the file classes wrote or read
// is compared with raw bytes. Failures come back as cause numbers through openCause or a small
// catching lambda. A writer has to be closed, by Close or by the end of its block, before get
// looks at the file.
class FileTest : public ::testing::Test {
protected:
    // The members are built before this runs, so m_dir already holds the path. The folder is made
    // as "Letters", and the tests then ask for LETTERS and letters to prove that case is ignored.
    void SetUp() override {
        win::setDriveFolder('Q', m_dir);
        mkdir((m_dir + "/Letters").c_str(), 0755);
    }
    // Runs while m_temp is still alive, because the fixture's members are destroyed after
    // TearDown.
    void TearDown() override { win::setDriveFolder('Q', ""); }
    // Binary mode keeps CR, LF and Ctrl-Z bytes exactly as passed. The stream is a temporary,
    // closed at the end of the statement, so the bytes are on disk when put returns. The folder
    // must already exist.
    void put(const std::string& rel, const std::string& bytes) {
        std::ofstream(m_dir + "/" + rel, std::ios::binary) << bytes;
    }
    // A file that cannot be opened yields an empty string, the same as an empty file, so a
    // comparison with non-empty text also proves that the file exists.
    std::string get(const std::string& rel) {
        std::ifstream in(m_dir + "/" + rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Must stay above m_dir: members are initialised in declaration order, and m_dir takes its
    // path from this one.
    win::testing::TempDir m_temp{"mfcfile"};
    std::string m_dir = m_temp.path();
};

// Gives -1 for a successful open, otherwise the cause. Handing Open an exception object makes it
// report the failure there instead of throwing. The local CFile closes on return, so a successful
// probe does not keep the file busy for the next one.
int openCause(LPCTSTR path, UINT flags) {
    CFile f;
    CFileException e;
    return f.Open(path, flags, &e) ? -1 : e.m_cause;
}

TEST_F(FileTest, ReadWriteSeekThroughAWindowsPath) {
    {
        CFile f("q:\\LETTERS\\New.dat", CFile::modeCreate | CFile::modeWrite);
        // Eleven bytes: five letters, the single byte E9, five letters.
        f.Write("hello\xE9world", 11);
        EXPECT_EQ(f.GetLength(), 11u);
        EXPECT_STREQ(f.GetFileName(), "New.dat");
        EXPECT_STREQ(f.GetFileTitle(), "New");
    }
    EXPECT_EQ(get("Letters/New.dat"), "hello\xE9world");  // created with the name as given

    CFile f;
    // No modeCreate here, so this succeeds only if the existing New.dat is found despite forward
    // slashes and different case.
    ASSERT_TRUE(f.Open("Q:/letters/NEW.DAT", CFile::modeReadWrite));
    char buf[8] = {};
    // The file holds 11 bytes. Reading 3 from offset 5 leaves the position at 8; two back from the
    // end is 9, so a request for 8 bytes gets the remaining 2, and the next one gets 0, which is
    // how the end shows.
    EXPECT_EQ(f.Seek(5, CFile::begin), 5u);
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "\xE9wo");
    EXPECT_EQ(f.GetPosition(), 8u);
    EXPECT_EQ(f.Seek(-2, CFile::end), 9u);
    EXPECT_EQ(f.Read(buf, 8), 2u);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    // Cuts the file to "hello" while the position is still 11, beyond the new end; SeekToEnd then
    // has to report the new length, 5.
    f.SetLength(5);
    EXPECT_EQ(f.SeekToEnd(), 5u);
    bool badSeek = false;
    try {
        // From position 5 this would land at -5, before the start of the file, which is reported
        // by throwing.
        f.Seek(-10, CFile::current);
    } catch (CFileException* e) {
        badSeek = e->m_cause == CFileException::badSeek;
        // MFC exceptions are thrown as pointers, so the handler that ends them must call Delete.
        e->Delete();
    }
    EXPECT_TRUE(badSeek);
    f.Close();
    EXPECT_EQ(get("Letters/New.dat"), "hello");
}

TEST_F(FileTest, OpenFailuresAndShareModes) {
    put("Letters/ro.txt", "keep");
    chmod((m_dir + "/Letters/ro.txt").c_str(), 0444);
    put("Letters/busy.txt", "data");

    EXPECT_EQ(openCause("Q:\\Letters\\missing.txt", CFile::modeRead), CFileException::fileNotFound);
    // A missing folder is told apart from a missing file: badPath here, fileNotFound above.
    EXPECT_EQ(openCause("Q:\\NoFolder\\x.txt", CFile::modeCreate | CFile::modeWrite), CFileException::badPath);
    EXPECT_EQ(openCause("Q:\\Letters\\RO.TXT", CFile::modeWrite), CFileException::accessDenied);
    // A create would empty an existing file, so the refusal has to come before the truncation; the
    // check for "keep" below proves that it does.
    EXPECT_EQ(openCause("Q:\\Letters\\ro.txt", CFile::modeCreate | CFile::modeWrite), CFileException::accessDenied);
    // Opening a folder as a file is refused as denied access, not as a missing file.
    EXPECT_EQ(openCause("Q:\\Letters", CFile::modeRead), CFileException::accessDenied);
    EXPECT_EQ(openCause("Q:\\Letters\\ro.txt", CFile::modeRead), -1);
    EXPECT_EQ(get("Letters/ro.txt"), "keep");

    {
        CFile reader("Q:\\Letters\\busy.txt", CFile::modeRead | CFile::shareDenyNone);
        // The two opens agree: the first reads and denies nothing, the second denies writing,
        // which the first does not do.
        EXPECT_EQ(openCause("Q:\\Letters\\busy.txt", CFile::modeRead | CFile::shareDenyWrite), -1);
        // An exclusive open fails while the file is open; a refused create truncates nothing.
        EXPECT_EQ(openCause("Q:\\Letters\\busy.txt", CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive),
                  CFileException::sharingViolation);
        EXPECT_EQ(get("Letters/busy.txt"), "data");
    }
    {
        // Sharing is checked in both directions: the newcomer below denies nothing, yet the
        // exclusive holder still keeps it out.
        CFile owner("Q:\\Letters\\busy.txt", CFile::modeReadWrite | CFile::shareExclusive);
        EXPECT_EQ(openCause("Q:\\Letters\\busy.txt", CFile::modeRead | CFile::shareDenyNone),
                  CFileException::sharingViolation);
    }
    // Both holders went out of scope with their blocks, so even an exclusive open succeeds again.
    EXPECT_EQ(openCause("Q:\\Letters\\busy.txt", CFile::modeRead | CFile::shareExclusive), -1);

    bool thrown = false;
    try {
        // The constructor has no exception argument to fill, so it throws. The exception carries
        // the program path as given, not the host path behind it.
        CFile f("Q:\\Letters\\missing.txt", CFile::modeRead);
    } catch (CFileException* e) {
        thrown = e->m_cause == CFileException::fileNotFound && e->m_strFileName == "Q:\\Letters\\missing.txt";
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST_F(FileTest, StdioTextModeUsesCrLf) {
    {
        CStdioFile f("Q:\\Letters\\out.csv", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("a,\xE9\n");
        f.WriteString("b\n\n");
    }
    EXPECT_EQ(get("Letters/out.csv"), "a,\xE9\r\nb\r\n\r\n");

    // Mixes the line ends a reader can meet: CR LF, a bare LF, a CR inside a line, an empty line
    // and a last line with no end at all.
    put("Letters/in.csv", "x\r\ny\nlone\rcr\r\n\r\nlast");
    CStdioFile in("Q:\\Letters\\in.csv", CFile::modeRead);
    CString line;
    std::vector<std::string> lines;
    while (in.ReadString(line)) lines.push_back(line.str());
    // A CR is dropped only in front of LF, so "lone\rcr" stays whole, and the unterminated "last"
    // still counts as a line.
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "y", "lone\rcr", "", "last"}));
    EXPECT_FALSE(in.ReadString(line));

    in.SeekToBegin();
    char buf[16];
    // Unlike the CString form, the buffer form keeps the line end, with CR LF reduced to one "\n".
    ASSERT_NE(in.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "x\n");
    EXPECT_EQ(in.GetPosition(), 3u);  // the position counts the bytes of the file

    // The literal is split because the "a" of "after" is a hex digit and would otherwise be read
    // as part of the \x1A escape.
    put("Letters/dos.txt", "one\r\ntwo\x1A" "after");
    CStdioFile text("Q:\\Letters\\dos.txt", CFile::modeRead);
    CStdioFile binary("Q:\\Letters\\dos.txt", CFile::modeRead | CFile::typeBinary);
    CString a, b;
    EXPECT_TRUE(text.ReadString(a));
    EXPECT_TRUE(text.ReadString(a));
    EXPECT_EQ(a, "two");
    EXPECT_FALSE(text.ReadString(a));  // Ctrl-Z ends a text file
    EXPECT_TRUE(binary.ReadString(b));
    // Binary mode still splits at LF but leaves the CR in the line, and Ctrl-Z is an ordinary byte
    // to it.
    EXPECT_EQ(b, "one\r");
    EXPECT_TRUE(binary.ReadString(b));
    EXPECT_EQ(b, "two\x1A" "after");
}

TEST_F(FileTest, StatusRecordAttributesRenameAndRemove) {
    // These offsets pin the record's byte layout at compile time; moving or resizing a field stops
    // the build.
    static_assert(offsetof(CFileStatus, m_mtime) == 8 && offsetof(CFileStatus, m_atime) == 16);
    static_assert(offsetof(CFileStatus, m_size) == 24 && offsetof(CFileStatus, m_attribute) == 32);
    static_assert(offsetof(CFileStatus, m_szFullName) == 34);
    put("Letters/Tmpl.dot", "12345");

    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus("q:\\letters\\tmpl.DOT", st));
    EXPECT_EQ(st.m_size, 5u);
    EXPECT_EQ(st.m_attribute, CFile::archive);
    // The record repeats the path as the caller wrote it, not the case found on disk.
    EXPECT_STREQ(st.m_szFullName, "q:\\letters\\tmpl.DOT");
    EXPECT_LE(st.m_ctime, st.m_mtime);
    EXPECT_FALSE(CFile::GetStatus("Q:\\Letters\\none.dot", st));

    // Filled again because the query just before failed; SetStatus below should start from a
    // record of the real file.
    ASSERT_TRUE(CFile::GetStatus("Q:\\Letters\\Tmpl.dot", st));
    // Lies beyond January 2038, where a signed 32-bit second count ends, so the date must survive
    // the round trip at full width.
    st.m_mtime = CTime(2040, 1, 2, 3, 4, 5);
    st.m_atime = CTime(0);
    st.m_attribute |= CFile::readOnly;
    CFile::SetStatus("Q:\\Letters\\Tmpl.dot", st);
    ASSERT_TRUE(CFile::GetStatus("Q:\\Letters\\Tmpl.dot", st));
    EXPECT_EQ(st.m_mtime, CTime(2040, 1, 2, 3, 4, 5));
    EXPECT_EQ(st.m_attribute, CFile::archive | CFile::readOnly);

    // Does for the static calls, which throw, what openCause does for Open. The cause is copied
    // out before Delete, since the exception may not be touched afterwards.
    auto cause = [](const std::function<void()>& f) {
        try {
            f();
        } catch (CFileException* e) {
            const int c = e->m_cause;
            e->Delete();
            return c;
        }
        return -1;
    };
    // The file became read-only through SetStatus above. A Unix host decides deletion by the
    // folder's permissions, so the file class has to make this check itself.
    EXPECT_EQ(cause([] { CFile::Remove("Q:\\Letters\\Tmpl.dot"); }), CFileException::accessDenied);
    EXPECT_EQ(cause([] { CFile::Remove("Q:\\Letters\\none.dot"); }), CFileException::fileNotFound);
    // Read-only blocks removal but not renaming, and the source is again found in the wrong case.
    EXPECT_EQ(cause([] { CFile::Rename("Q:\\Letters\\TMPL.dot", "Q:\\Letters\\Moved.dot"); }), -1);
    EXPECT_EQ(get("Letters/Moved.dot"), "12345");
}

TEST_F(FileTest, FindFileListsMatchesInNameOrder) {
    mkdir((m_dir + "/Letters/Sub").c_str(), 0755);
    put("Letters/B.txt", "bb");
    put("Letters/a.TXT", "a");
    put("Letters/c.pdf", "");
    put("Letters/.hidden", "");

    // FindNextFile loads an entry and returns whether another follows. The accessors are therefore
    // valid only after it, and the last entry is handled in the pass where more has become false.
    auto list = [](LPCTSTR pattern) {
        std::string out;
        CFileFind f;
        for (BOOL more = f.FindFile(pattern); more;) {
            more = f.FindNextFile();
            out += f.GetFileName().str();
            if (f.IsDirectory()) out += "/";
            if (f.IsHidden()) out += "(h)";
            out += " ";
        }
        return out;
    };
    // Order ignores case: by byte value "B" would come before "a".
    EXPECT_EQ(list("Q:\\LETTERS\\*.txt"), "a.TXT B.txt ");
    // The pattern *.* also takes names without a dot, such as Sub, and the "." and ".." entries.
    EXPECT_EQ(list("Q:\\Letters\\*.*"), "./ ../ .hidden(h) a.TXT B.txt c.pdf Sub/ ");
    EXPECT_EQ(list("Q:\\Letters\\?.PDF"), "c.pdf ");
    // A trailing "*." means no extension, so Sub matches.
    EXPECT_EQ(list("Q:\\Letters\\s*."), "Sub/ ");
    EXPECT_EQ(list("Q:\\Letters\\A.txt"), "a.TXT ");
    EXPECT_EQ(list("Q:\\Missing\\*.*"), "");

    CFileFind f;
    ASSERT_TRUE(f.FindFile("q:/letters/b*"));
    EXPECT_FALSE(f.FindNextFile());  // the only match is also the last
    // The folder part keeps the case of the pattern, with backslashes, while the name comes from
    // disk.
    EXPECT_STREQ(f.GetFilePath(), "q:\\letters\\B.txt");
    EXPECT_STREQ(f.GetRoot(), "q:\\letters\\");
    EXPECT_STREQ(f.GetFileTitle(), "B");
    EXPECT_EQ(f.GetLength(), 2u);
    CTime created, written;
    EXPECT_TRUE(f.GetCreationTime(created));
    EXPECT_TRUE(f.GetLastWriteTime(written));
    EXPECT_LE(created, written);

    // The less obvious rows: "?" needs exactly one character, so "a?c" rejects "ac"; "*b*b" must
    // let its second star grow over "x" to match "abxb"; bytes E9 and C9 count as one letter in
    // two cases.
    struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "noext", true},   {"*.txt", "A.TXT", true}, {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},     {"a?c", "ac", false},     {"*.", "noext", true},
        {"*.", "x.y", false},     {"rep*.*", "REPORT", true}, {"*\xE9*", "caf\xC9", true},
        {"*b*b", "abxb", true},   {"", "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(mfc::matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
