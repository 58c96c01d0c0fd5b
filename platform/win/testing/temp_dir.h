// Test support for every folder: a fresh temporary folder, environment variables that come
// back as they were, and a temporary home standing in for the user's own.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace win::testing {

// A fresh folder under $TMPDIR (/tmp when that is unset or empty), removed with all it holds
// when it goes. When the folder cannot be made the test fails there and stops (an exception
// the test framework reports), so nothing is written beside the root.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "norva-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Writes (replacing) a file and the folders above it; returns its full path.
    std::string write(const std::string& name, const std::string& bytes = {}) const;
    // Makes a folder and the folders above it; returns its full path.
    std::string mkdir(const std::string& name) const;

private:
    std::string m_path;
};

// Sets and unsets environment variables; each variable it touched, and each it was told to
// keep, gets its first value back when it goes (TZ taking effect again at once).
class ScopedEnv {
public:
    ScopedEnv() = default;
    explicit ScopedEnv(std::initializer_list<const char*> keep);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const char* name, const std::string& value);
    void Unset(const char* name);
    // Remembers the variable's value, for code under test that sets it itself.
    void Keep(const char* name);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A temporary folder as the home: HOME and the XDG folders point into it and
// NORVA_PATH_SETTINGS is unset, so no test reads or writes the real home; all come back
// when it goes.
class TempHome {
public:
    TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& root() const { return m_dir.path(); }
    std::string path(const std::string& rel) const { return m_dir.file(rel); }
    std::string touch(const std::string& rel, const std::string& content = {}) const {
        return m_dir.write(rel, content);
    }
    std::string mkdir(const std::string& rel) const { return m_dir.mkdir(rel); }
    ScopedEnv& env() { return m_env; }

private:
    TempDir m_dir;
    ScopedEnv m_env;  // after m_dir: the variables come back before the folder goes
};

}  // namespace win::testing
