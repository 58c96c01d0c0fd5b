// Temporary folders and environment variables of the tests: see temp_dir.h.
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace win::testing {

namespace {

// Read afresh on each call, so a TMPDIR changed through ScopedEnv takes effect for the next
// TempDir.
std::string TempRoot() {
    const char* root = std::getenv("TMPDIR");
    return root && *root ? root : "/tmp";
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp needs the six X's at the very end and overwrites them in place, so after success
    // tmpl holds the real name.
    std::string tmpl = TempRoot() + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        std::string why = "cannot make a temporary folder " + tmpl + ": " + std::strerror(errno);
        // Recorded before the throw, so the test counts as failed even when a caller catches the
        // exception.
        ADD_FAILURE() << why;
        throw std::runtime_error(why);
    }
    m_path = tmpl;
}

TempDir::~TempDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = file(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    // The unnamed stream closes at the end of this statement, so the bytes are flushed before the
    // path is returned.
    std::ofstream(full, std::ios::binary | std::ios::trunc) << bytes;
    return full;
}

std::string TempDir::mkdir(const std::string& name) const {
    std::error_code ec;
    std::filesystem::create_directories(file(name), ec);
    return file(name);
}

ScopedEnv::ScopedEnv(std::initializer_list<const char*> keep) {
    for (const char* name : keep) Keep(name);
}

ScopedEnv::~ScopedEnv() {
    bool zone = false;
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        // An empty optional means the variable was absent, which is not the same as being set to
        // an empty string.
        if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else ::unsetenv(it->first.c_str());
        zone = zone || it->first == "TZ";
    }
    // Must follow the loop: tzset reads TZ from the environment, so the old value has to be back
    // first.
    if (zone) ::tzset();
}

void ScopedEnv::Keep(const char* name) {
    // The first saved value wins: after Set to "one" and then "two", the entry still holds what
    // was there before "one".
    for (const auto& saved : m_saved)
        if (saved.first == name) return;
    const char* value = std::getenv(name);
    m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void ScopedEnv::Set(const char* name, const std::string& value) {
    Keep(name);
    ::setenv(name, value.c_str(), 1);
    if (std::strcmp(name, "TZ") == 0) ::tzset();
}

void ScopedEnv::Unset(const char* name) {
    Keep(name);
    ::unsetenv(name);
    if (std::strcmp(name, "TZ") == 0) ::tzset();
}

// Only the home folder itself is made here; the XDG paths are just names until something creates
// them.
TempHome::TempHome() : m_dir("norva-home") {
    m_env.Set("HOME", m_dir.path());
    m_env.Set("XDG_CONFIG_HOME", m_dir.file(".config"));
    m_env.Set("XDG_DATA_HOME", m_dir.file(".local/share"));
    m_env.Set("XDG_CACHE_HOME", m_dir.file(".cache"));
    m_env.Unset("NORVA_PATH_SETTINGS");
}

}  // namespace win::testing
