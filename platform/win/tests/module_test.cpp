// Modules load by their Windows names from the program's folder, exports resolve by name,
// and program files carry a version stamp that the version calls read back.
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/system.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads a small test library through the Win32 module calls, calls its exports, and reads version
// stamps from the library and from the test program itself. Expected locations are built from the
// program's folder, converted between native and Windows form. The temporary home supplies the
// files that must be rejected.
class Modules : public ::testing::Test {
protected:
    void SetUp() override { win::reloadPathSettings(); }
    win::testing::TempHome home;
};

TEST_F(Modules, LoadsByNameAndResolvesExports) {
    // Both spellings, the bare name and the full path in capitals, must lead to
    // libwintestmodule.so.
    const std::string byFolder = win::fromNativePath(win::programFolder()) + "\\WINTESTMODULE.DLL";
    for (const std::string& name : {std::string("WinTestModule.dll"), byFolder}) {
        HMODULE h = LoadLibraryA(name.c_str());
        ASSERT_NE(h, nullptr) << name << ": " << win::lastLoadError();
        // GetProcAddress returns an untyped function pointer, so these signatures must match the
        // exports; nothing checks them.
        auto version = reinterpret_cast<int (*)()>(GetProcAddress(h, "GetVersionNum"));
        auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, "AddNumbers"));
        ASSERT_NE(version, nullptr);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(version(), 4321);
        EXPECT_EQ(add(2, 3), 5);
        EXPECT_EQ(GetProcAddress(h, "ProcessDocument"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

        char path[MAX_PATH];
        DWORD len = GetModuleFileNameA(h, path, sizeof path);
        ASSERT_GT(len, 0u);
        EXPECT_EQ(win::toNativePath(path), win::programFolder() + "/libwintestmodule.so");
        EXPECT_TRUE(FreeLibrary(h));
    }
}

TEST_F(Modules, FailuresGiveTheLoaderCodes) {
    // The file exists under the name that BOGUS.dll maps to, so the failure is a bad format and
    // not a missing module.
    home.touch("mods/libbogus.so", "not a library");
    struct Case { const char* name; DWORD error; };
    const Case cases[] = {
        {"nosuch.dll", ERROR_MOD_NOT_FOUND},
        {"C:\\mods\\BOGUS.dll", ERROR_BAD_EXE_FORMAT},
        {"C:\\elsewhere\\WinTestModule.dll", ERROR_MOD_NOT_FOUND},  // only the named folder
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(c.name), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name << ": " << win::lastLoadError();
    }
}

TEST_F(Modules, ProgramFileNameIsCutToTheBuffer) {
    char full[MAX_PATH];
    DWORD len = GetModuleFileNameA(nullptr, full, sizeof full);
    ASSERT_GT(len, 0u);
    EXPECT_EQ(win::toNativePath(full), win::programFolder() + "/win_tests");
    char small[5];
    // A cut name returns the buffer size, 5, and holds four characters and the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(full, 4));
}

TEST_F(Modules, ProgramFilesCarryTheBuildVersion) {
    const win::Version v = win::programVersion();
    const std::string folder = win::fromNativePath(win::programFolder());
    for (const std::string& file : {folder + "\\win_tests", folder + "\\libwintestmodule.so"}) {
        // Starts at 1 to show that the call itself sets it to 0.
        DWORD handle = 1;
        DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
        ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO)) << file;
        EXPECT_EQ(handle, 0u);
        std::string block(size, '\0');
        ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, block.data()));
        VS_FIXEDFILEINFO* info = nullptr;
        UINT len = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &len));
        // Each word packs two numbers, the first in the upper 16 bits: version 3.2 gives
        // 0x00030002.
        EXPECT_EQ(info->dwFileVersionMS, (v.major << 16) | v.minor);
        EXPECT_EQ(info->dwFileVersionLS, (v.build << 16) | v.revision);
        // Only the root block can be queried; a string table entry is refused.
        EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion",
                                    reinterpret_cast<LPVOID*>(&info), &len));
    }
    home.touch("plain.txt", "no stamp here");
    // The handle pointer may be null, and an unstamped file has size 0, just like a missing one.
    EXPECT_EQ(GetFileVersionInfoSizeA("C:\\plain.txt", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA("C:\\missing.exe", nullptr), 0u);
}

}  // namespace
