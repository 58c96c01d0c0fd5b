// Test support: a fresh temporary folder standing in for the user's home, with HOME and the
// XDG folders pointed into it, so no test reads or writes the real home. The previous
// values come back when it goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace win::testing {

class TempHome {
public:
    TempHome() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "norva-win-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        m_root = tmpl;
        for (const char* n : kVariables) {
            const char* v = std::getenv(n);
            m_saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_root + "/.cache").c_str(), 1);
        unsetenv("NORVA_PATH_SETTINGS");
    }
    ~TempHome() {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& root() const { return m_root; }
    std::string path(const std::string& rel) const { return m_root + "/" + rel; }

    // Creates a file (and its folders) under the home; returns its full path.
    std::string touch(const std::string& rel, const std::string& content = {}) const {
        std::string full = path(rel);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
    std::string mkdir(const std::string& rel) const {
        std::filesystem::create_directories(path(rel));
        return path(rel);
    }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                 "NORVA_PATH_SETTINGS"};
    std::string m_root;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

}  // namespace win::testing
