// File calls keep Windows results: attributes, the error codes callers test, read-only files
// refused, copies that keep contents, mode and time, moves that refuse to overwrite.
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

// Runs the Win32 file calls against real files in a temporary home and checks both sides: what the
// Windows call reports, and what stat or the raw bytes show on disk. The fixture lays out a small
// Docs folder anew for each test, and the tests reach it by Windows paths in varying case. Failing
// calls are followed at once by GetLastError, since a later call may change the code. The last two
// tests need no fixture and cover time conversion and the temporary folder.
std::string slurp(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Files : public ::testing::Test {
protected:
    // The home member is constructed before SetUp runs, so the settings are reloaded with the
    // temporary home already in place. The tests rely on the exact spelling on disk, "Letter.TXT",
    // when they look at the native file.
    void SetUp() override {
        win::reloadPathSettings();
        home.touch("Docs/Letter.TXT", "dear sir");
        home.touch("Docs/.hidden", "x");
        home.mkdir("Docs/Sub");
    }
    // Counts hidden names as well; the iterator leaves out only "." and "..".
    int countEntries(const std::string& rel) {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(home.path(rel))) ++n;
        return n;
    }
    win::testing::TempHome home;
};

TEST_F(Files, AttributesAndMissingPaths) {
    // Done before the table runs, because its second row expects the read-only bit beside the
    // archive bit.
    ASSERT_TRUE(SetFileAttributesA("C:\\docs\\letter.txt", FILE_ATTRIBUTE_READONLY));
    struct Case { const char* path; DWORD attrs; DWORD error; };
    const Case cases[] = {
        {"C:\\DOCS", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"c:\\docs\\letter.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
        {"C:\\Docs\\.HIDDEN", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 0},
        {"C:\\Docs\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {"C:\\nowhere\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"Q:\\unmapped.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Cleared first, so a code left by the previous row cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(c.path), c.attrs) << c.path;
        // Only failing rows check the code; a successful call makes no promise about it here.
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA("C:\\Docs\\Letter.txt", GetFileExInfoStandard, &data));
    // "dear sir" is 8 bytes long.
    EXPECT_EQ(data.nFileSizeLow, 8u);
    EXPECT_LE(CompareFileTime(&data.ftCreationTime, &data.ftLastWriteTime), 0);
}

TEST_F(Files, ReadOnlyFilesAreNeitherDeletedNorOverwritten) {
    const char* file = "C:\\Docs\\Letter.txt";
    ASSERT_TRUE(SetFileAttributesA(file, FILE_ATTRIBUTE_READONLY));
    struct stat st;
    ASSERT_EQ(stat(home.path("Docs/Letter.TXT").c_str(), &st), 0);
    // 0222 covers the write bits of owner, group and others, so read-only must remove all three.
    EXPECT_EQ(st.st_mode & 0222, 0u);

    EXPECT_FALSE(DeleteFileA(file));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    home.touch("other.txt", "replacement");
    EXPECT_FALSE(CopyFileA("C:\\other.txt", file, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MoveFileExA("C:\\other.txt", file, MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // After a refused delete, copy and replacing move, the first content must still be there.
    EXPECT_EQ(slurp(home.path("Docs/Letter.TXT")), "dear sir");

    // Clearing the attribute the usual way (NORMAL) gives the owner write access back.
    ASSERT_TRUE(SetFileAttributesA(file, FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(stat(home.path("Docs/Letter.TXT").c_str(), &st), 0);
    // Only the owner's bit is required; whether group and others regain theirs is left open.
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_TRUE(DeleteFileA(file));
}

// The hidden attribute is the file's own mark: it stays across a rename and beside read-only,
// and a dot name is hidden whatever is asked.
TEST_F(Files, HiddenAttributeIsKeptByTheFile) {
    const char* file = "C:\\Docs\\Letter.txt";
    const DWORD plain = FILE_ATTRIBUTE_ARCHIVE;
    // Where the file system cannot store the mark, the call must fail with ERROR_NOT_SUPPORTED and
    // leave the attributes alone. The rest of the test cannot hold there and is skipped.
    if (!SetFileAttributesA(file, plain | FILE_ATTRIBUTE_HIDDEN)) {
        ASSERT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
        EXPECT_EQ(GetFileAttributesA(file), plain);
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    }
    EXPECT_EQ(GetFileAttributesA(file), plain | FILE_ATTRIBUTE_HIDDEN);
    // The archive bit is not passed here, yet the next line expects it to be reported.
    ASSERT_TRUE(SetFileAttributesA(file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(file), plain | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    // Cleared on a read-only file, which stays read-only.
    ASSERT_TRUE(SetFileAttributesA(file, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(file), plain | FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributesA(file, FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(MoveFileA(file, "C:\\Docs\\Moved.txt"));
    EXPECT_EQ(GetFileAttributesA("C:\\Docs\\Moved.txt"), plain | FILE_ATTRIBUTE_HIDDEN);
    // Clearing twice is no error.
    ASSERT_TRUE(SetFileAttributesA("C:\\Docs\\Moved.txt", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(SetFileAttributesA("C:\\Docs\\Moved.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA("C:\\Docs\\Moved.txt"), plain);
    // The request succeeds although it cannot take effect: the leading dot still makes the file
    // hidden.
    EXPECT_TRUE(SetFileAttributesA("C:\\Docs\\.hidden", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA("C:\\Docs\\.hidden"), plain | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(SetFileAttributesA("C:\\Docs\\none.txt", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, CopyKeepsContentModeAndTimeAndReplacesInPlace) {
    // The length is given because the content holds a zero byte; without it the string would end
    // after "a".
    std::string src = home.touch("src.bin", std::string("a\0b\xFF", 4));
    // An uncommon mode, so that a copy created with default permissions would be noticed.
    chmod(src.c_str(), 0640);
    // A time far in the past, 1,000,000,000 seconds after 1970, tells a kept time from the time of
    // copying. The LL suffix keeps the product in 64 bits.
    FILETIME old = win::fileTimeFromUnixMicros(1000000000LL * 1000000);
    ASSERT_TRUE(win::setFileTimes("C:\\SRC.BIN", nullptr, &old));
    home.touch("Docs/Target.PDF", "old");

    ASSERT_TRUE(CopyFileA("C:\\src.bin", "C:\\docs\\target.pdf", FALSE));  // existing name kept
    EXPECT_EQ(slurp(home.path("Docs/Target.PDF")), std::string("a\0b\xFF", 4));
    struct stat st;
    ASSERT_EQ(stat(home.path("Docs/Target.PDF").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);

    // TRUE means fail if the target exists, so the letter must stay as it was.
    EXPECT_FALSE(CopyFileA("C:\\src.bin", "C:\\Docs\\Letter.txt", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(slurp(home.path("Docs/Letter.TXT")), "dear sir");
    EXPECT_TRUE(CopyFileA("C:\\src.bin", "C:\\Docs\\New.bin", TRUE));
    // A folder as the source is refused with access denied, not reported as missing.
    EXPECT_FALSE(CopyFileA("C:\\Docs\\Sub", "C:\\Docs\\x", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CopyFileA("C:\\missing", "C:\\Docs\\x", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The five are Letter.TXT, .hidden, Sub, Target.PDF and New.bin.
    EXPECT_EQ(countEntries("Docs"), 5);  // no temporary copy left behind
}

TEST_F(Files, MoveRefusesToOverwriteUnlessAsked) {
    home.touch("a.txt", "A");
    // The target differs from Letter.TXT in case only, and that still counts as existing.
    EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\docs\\LETTER.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExA("C:\\A.TXT", "C:\\docs\\letter.txt", MOVEFILE_REPLACE_EXISTING));
    // The replaced file keeps its spelling on disk, although the call named it in lower case.
    EXPECT_EQ(slurp(home.path("Docs/Letter.TXT")), "A");
    // A change of case alone renames.
    EXPECT_TRUE(MoveFileA("C:\\Docs\\Letter.TXT", "C:\\Docs\\letter.txt"));
    EXPECT_TRUE(std::filesystem::exists(home.path("Docs/letter.txt")));
    EXPECT_FALSE(std::filesystem::exists(home.path("Docs/Letter.TXT")));
    // Folders move by the same call, here out of Docs and up to the root of the drive.
    EXPECT_TRUE(MoveFileA("C:\\Docs\\Sub", "C:\\Moved"));
    EXPECT_EQ(GetFileAttributesA("C:\\moved"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(MoveFileA("C:\\nothing", "C:\\x"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, FolderCallsGiveWindowsErrorCodes) {
    // The existing "Docs" is found despite its case, while the new name is created just as it is
    // spelled. The table's first row and the final removal both depend on this folder.
    EXPECT_TRUE(CreateDirectoryA("C:\\docs\\NEW", nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(home.path("Docs/NEW")));
    // The calls are wrapped in functions so that each runs inside the loop, between clearing the
    // error code and reading it.
    struct Case { const char* what; std::function<BOOL()> call; DWORD error; };
    const Case cases[] = {
        {"create existing", [] { return CreateDirectoryA("C:\\DOCS\\new", nullptr); }, ERROR_ALREADY_EXISTS},
        {"create in missing", [] { return CreateDirectoryA("C:\\none\\deeper", nullptr); }, ERROR_PATH_NOT_FOUND},
        {"remove non-empty", [] { return RemoveDirectoryA("C:\\Docs"); }, ERROR_DIR_NOT_EMPTY},
        {"remove a file", [] { return RemoveDirectoryA("C:\\Docs\\letter.txt"); }, ERROR_DIRECTORY},
        {"remove missing", [] { return RemoveDirectoryA("C:\\Docs\\gone"); }, ERROR_FILE_NOT_FOUND},
        {"delete a folder", [] { return DeleteFileA("C:\\Docs\\Sub"); }, ERROR_ACCESS_DENIED},
        {"delete missing", [] { return DeleteFileA("C:\\Docs\\gone.txt"); }, ERROR_FILE_NOT_FOUND},
        {"delete in missing", [] { return DeleteFileA("C:\\gone\\gone.txt"); }, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_TRUE(RemoveDirectoryA("C:\\Docs\\new"));
}

TEST(FileTimes, ConversionsHoldPast2038AndRejectImpossibleDates) {
    // The third field is the day of the week. It is passed as 0, Sunday, although the date is a
    // Thursday, so the way back has to work it out from the date.
    SYSTEMTIME st{2099, 12, 0, 31, 23, 59, 58, 250};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 2099);
    EXPECT_EQ(back.wDay, 31);
    EXPECT_EQ(back.wSecond, 58);
    EXPECT_EQ(back.wMilliseconds, 250);
    EXPECT_EQ(back.wDayOfWeek, 4);  // Thursday
    // April has 30 days, so the conversion must fail and not roll over to 1 May.
    SYSTEMTIME april31{2026, 4, 0, 31, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&april31, &ft));
    // One microsecond before 1970 is still a valid FILETIME, which counts from 1601; the sign must
    // survive the round trip.
    EXPECT_EQ(win::unixMicrosFromFileTime(win::fileTimeFromUnixMicros(-1)), -1);
}

TEST(TempPath, EndsWithBackslashAndNamesAPrivateFolder) {
    // Too small for the path, so the first call returns the size needed, terminator included. The
    // second returns the length without it, hence len + 1 == need.
    char small[2];
    DWORD need = GetTempPathA(sizeof small, small);
    std::string buf(need, '\0');
    DWORD len = GetTempPathA(need, buf.data());
    ASSERT_EQ(len + 1, need);
    EXPECT_EQ(buf[len - 1], '\\');
    std::string native = win::toNativePath(buf.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(native)) << native;
}

}  // namespace
