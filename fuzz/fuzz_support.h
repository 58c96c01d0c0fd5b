// Shared by the fuzz targets: a scratch folder per process and the seed writer. Run a target
// with NORVA_FUZZ_SEEDS=<folder> to write its seed corpus there and stop.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::string& scratch() {
    static const std::string* dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "norva_fuzz_XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        auto* made = new std::string(t);  // outlives every exit handler
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return made;
    }();
    return *dir;
}

inline void writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder to write seeds to, or null for a fuzzing run.
inline const char* seedFolder() { return std::getenv("NORVA_FUZZ_SEEDS"); }

inline void writeSeed(const std::string& name, const std::string& bytes) {
    writeFile(std::string(seedFolder()) + "/" + name, bytes.data(), bytes.size());
}

}  // namespace fuzz
