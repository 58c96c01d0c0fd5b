// The registry: values shared between processes, names in any case, stored order, exact
// data, Windows error codes, deleted keys, and no lost writes between concurrent writers.
#include "platform/win/registry.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Exercises the registry calls end to end against storage that lives under a temporary home, which
// the fixture sets up before each test body runs. Two tests fork, so that what one process writes
// must reach another through that storage; two others write the user's registry file by hand and
// check what the calls make of it. The small helpers turn the calls' in/out sizes and error codes
// into strings and lists that can be compared. Handles come from a create or open call, and later
// steps depend on them, which is why those calls are mostly asserted.
const char* kSettings = "Software\\Ferrowin\\Norva +Plus for Windows\\Settings";
// Backslashes, quotes, spaces and a percent sign would suffer first from wrong escaping in a text
// file, so this value has to come back byte for byte.
const std::string kAddress = "\\\\srv\\printer \"A\" 100%";

LSTATUS setText(HKEY k, const char* name, const std::string& text) {
    // The size counts the terminating zero, so "z" is stored as two bytes.
    return RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// Returns every stored byte, including a stored terminating zero, so expected strings must carry
// that zero too. Any failure, including a value longer than 260 bytes, gives "<missing>".
std::string queryText(HKEY k, const char* name) {
    char buf[260];
    DWORD size = sizeof buf, type = 0;
    if (RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
        return "<missing>";
    return std::string(buf, size);
}

// Runs `body` in a child process and returns its exit status.
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    // _exit skips the exit handlers and stream flushing inherited from the parent, so the child
    // cannot run the test program's cleanup or print its buffered output twice.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // Only the low eight bits of the body's result survive as an exit status. A child ended by a
    // signal gives -1, which differs from every normal status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> valueNames(HKEY k) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[64];
        // The length is capacity on the way in and name length on the way out, so it must be reset
        // for each value. A name that does not fit ends the list just as the real end does, so
        // keep test names under 64 characters.
        DWORD len = sizeof name;
        if (RegEnumValueA(k, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    return names;
}

class Registry : public ::testing::Test {
protected:
    // Built anew for each test and removed after it, so no test sees keys left by another.
    win::testing::TempHome home;
};

TEST_F(Registry, ValueWrittenByOneProcessIsReadByAnotherInAnyCaseAndStoredOrder) {
    // The writes happen in a child, so nothing held in this process's memory can satisfy the reads
    // below. Status 1 means the key could not be created, 2 that a value could not be set.
    int rc = inChild([] {
        HKEY k;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr)) return 1;
        DWORD restored = 1;
        bool ok = setText(k, "ServerAddress", kAddress) == ERROR_SUCCESS &&
                  RegSetValueExA(k, "Restored", 0, REG_DWORD, reinterpret_cast<BYTE*>(&restored), 4) == 0 &&
                  setText(k, "Zeta", "z") == 0 && setText(k, "alpha", "a") == 0 && setText(k, "Mid", "m") == 0 &&
                  setText(k, "ALPHA", "caf\xE9") == 0;  // same value: keeps its place and spelling
        RegCloseKey(k);
        return ok ? 0 : 2;
    });
    ASSERT_EQ(rc, 0);

    HKEY k;
    // Every part of the path differs in case from the one used for writing, yet must reach the
    // same key.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\ferrowin\\NORVA +PLUS FOR WINDOWS\\settings", 0,
                            KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(queryText(k, "serveraddress"), kAddress + '\0');
    DWORD n = 0, size = sizeof n, type = 0;
    ASSERT_EQ(RegQueryValueExA(k, "RESTORED", nullptr, &type, reinterpret_cast<BYTE*>(&n), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(n, 1u);
    // The five bytes are c, a, f, 0xE9 and the zero. The 0xE9 is not valid UTF-8 on its own, so
    // any re-encoding on the way would show here.
    EXPECT_EQ(queryText(k, "Alpha"), std::string("caf\xE9\0", 5));
    // Six writes leave five names: the write to "ALPHA" replaced the data of "alpha" without
    // adding or moving an entry.
    EXPECT_EQ(valueNames(k), (std::vector<std::string>{"ServerAddress", "Restored", "Zeta", "alpha", "Mid"}));
    RegCloseKey(k);

    struct stat st;
    ASSERT_EQ(stat(win::userRegistryFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Registry, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 3, kEach = 25;
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
        // All writers are started before the first wait, so their writes can overlap. Waiting
        // inside this loop would run them one after another and test nothing.
        pid_t pid = fork();
        if (pid == 0) {
            HKEY k;
            if (RegCreateKeyA(HKEY_CURRENT_USER, kSettings, &k)) _exit(1);
            for (int i = 0; i < kEach; ++i)
                if (setText(k, ("w" + std::to_string(w) + "-" + std::to_string(i)).c_str(), "v")) _exit(2);
            _exit(0);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY k;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kSettings, &k), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // 3 writers times 25 values make 75; a writer that saved a stale copy over another's work
    // would leave fewer.
    EXPECT_EQ(values, DWORD(kWriters * kEach));
    RegCloseKey(k);
}

TEST_F(Registry, QueryReturnsExactDataAndWindowsCodes) {
    HKEY k;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Softlog\\Hook", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    // Text without its zero, binary with every awkward byte, and a list of texts.
    const std::string noZero = "Norva+ Printer";
    std::string binary;
    for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
    const std::string multi("a\0b\0\0", 5);
    // The 14 bytes are the text alone, so a query must not add a zero to the size or the data.
    ASSERT_EQ(RegSetValueExA(k, "No_Pre_EndDoc_Pause", 0, REG_SZ, reinterpret_cast<const BYTE*>(noZero.data()), 14), 0);
    ASSERT_EQ(RegSetValueExA(k, "Blob", 0, REG_BINARY, reinterpret_cast<const BYTE*>(binary.data()), 256), 0);
    // The empty name addresses the key's default value, which is stored and listed like a named
    // one.
    ASSERT_EQ(RegSetValueExA(k, "", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()), 5), 0);
    RegCloseKey(k);

    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\softlog\\hook", 0, KEY_READ, &k), ERROR_SUCCESS);
    struct Case { const char* name; std::string want; DWORD type; };
    const Case cases[] = {{"no_pre_enddoc_pause", noZero, REG_SZ}, {"BLOB", binary, REG_BINARY}, {"", multi, REG_MULTI_SZ}};
    for (const auto& c : cases) {
        DWORD size = 0, type = 0;
        // Without a data buffer the call only reports the type and the size needed.
        ASSERT_EQ(RegQueryValueExA(k, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(size, c.want.size());
        std::string buf(size, '?');
        // One byte short: 13, 255 and 4 for the three cases. The call must refuse and still write
        // the full size back, so that a caller can retry.
        DWORD small = size - 1;
        EXPECT_EQ(RegQueryValueExA(k, c.name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf.data()), &small),
                  ERROR_MORE_DATA);
        EXPECT_EQ(small, size);
        ASSERT_EQ(RegQueryValueExA(k, c.name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size), 0);
        EXPECT_EQ(buf, c.want) << c.name;
        EXPECT_EQ(type, c.type);
    }
    EXPECT_EQ(RegQueryValueExA(k, "absent", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    // Four bytes cannot hold the first name, "No_Pre_EndDoc_Pause". Index 3 is just past the three
    // values, which have indexes 0 to 2.
    char name[4];
    DWORD len = sizeof name;
    EXPECT_EQ(RegEnumValueA(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    len = sizeof name;
    EXPECT_EQ(RegEnumValueA(k, 3, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(k);

    HKEY none;
    // The key was created under the local machine root, so the same path under the current user
    // must stay absent.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Softlog\\Hook", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "mailto\\shell\\open\\command", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "mailto\\shell\\open\\command", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    // A key created through the classes root is found under Software\Classes of the local machine,
    // so both paths name one key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\MAILTO\\shell\\open\\command", 0, KEY_READ, &k), 0);
    RegCloseKey(k);
}

TEST_F(Registry, DeletingKeysAndValues) {
    const char* program = "Software\\Ferrowin\\Norva +Plus for Windows";
    HKEY ws, prog, k;
    // One call creates the whole chain of parents, which is why Workspace and the program key can
    // simply be opened next.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Ferrowin\\Norva +Plus for Windows\\Workspace\\Bars\\Bar1", &k), 0);
    ASSERT_EQ(setText(k, "Visible", "1"), 0);
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Ferrowin\\Norva +Plus for Windows\\Workspace", &ws), 0);
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, program, &prog), 0);

    EXPECT_EQ(RegDeleteValueA(k, "Hidden"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(prog, "WORKSPACE"), ERROR_ACCESS_DENIED);  // it has subkeys
    EXPECT_EQ(RegDeleteKeyA(prog, "Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SHDeleteKeyA(prog, "workspace"), DWORD(ERROR_SUCCESS));
    // Handles into the deleted tree now fail; the parent is untouched.
    EXPECT_EQ(setText(k, "Visible", "0"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueExA(ws, "x", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(setText(prog, "Still", "here"), ERROR_SUCCESS);
    // Workspace was the only subkey, so index 0 is already past the end.
    EXPECT_EQ(RegEnumKeyExA(prog, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // Handles to deleted keys still have to be closed, and closing them succeeds. Only a second
    // close or a later use is an invalid handle.
    for (HKEY h : {k, ws, prog}) EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(prog), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setText(prog, "After", "close"), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, UnreadableLinesAreKeptAsideBeforeARewrite) {
    std::string file = win::userRegistryFile();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // registry reads it. Two of its lines are unreadable: one has no value form, and the other's
    // number starts with a letter.
    std::ofstream(file) << "[Software\\Test]\n\"Good\"=sz:\"yes\"\nthis line is damaged\n\"Bad\"=dword:x1\n";
    HKEY k;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\test", &k), ERROR_SUCCESS);
    EXPECT_EQ(queryText(k, "good"), std::string("yes\0", 4));
    EXPECT_FALSE(std::filesystem::exists(file + ".bad"));  // reading changes nothing
    // The first write rewrites the file, which would drop the unreadable lines had they not been
    // copied to the ".bad" file.
    ASSERT_EQ(setText(k, "New", "1"), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
    EXPECT_EQ(queryText(k, "Good"), std::string("yes\0", 4));
    RegCloseKey(k);
}

// A number too wide for its type reads as missing, as any unreadable line does, and is never
// wrapped into a smaller one.
TEST_F(Registry, ANumberWiderThanItsTypeIsRefused) {
    std::string file = win::userRegistryFile();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // Each refused number is just past a limit. Wide is 2^32 + 1 and would wrap to 1, Q is 2^64
    // and would wrap to 0, and the number in T's parentheses is 2^32 + 4 and would wrap to 4. Top
    // and QTop are the largest that fit.
    std::ofstream(file) << "[Software\\Test]\n\"Wide\"=dword:4294967297\n\"Top\"=dword:4294967295\n"
                           "\"Q\"=qword:18446744073709551616\n\"QTop\"=qword:18446744073709551615\n"
                           "\"T\"=hex(4294967300):00\n";
    HKEY k;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\test", &k), ERROR_SUCCESS);
    auto query = [&](const char* name, uint64_t& value, DWORD& size) {
        // A dword fills only four of the eight bytes, so the rest must be zero for the comparison
        // with the whole number to hold.
        value = 0;
        size = sizeof value;
        DWORD type = 0;
        return RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    };
    uint64_t v;
    DWORD size;
    EXPECT_EQ(query("Wide", v, size), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(query("Top", v, size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(v, 4294967295u);
    EXPECT_EQ(query("Q", v, size), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(query("QTop", v, size), ERROR_SUCCESS);
    EXPECT_EQ(v, UINT64_MAX);
    EXPECT_EQ(query("T", v, size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);
}

}  // namespace
