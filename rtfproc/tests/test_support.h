// Test support for the text-template processor: a fresh temporary folder, whole-file
// reads and writes, and a listener that records what the reader hands on.
#pragma once

#include "rtfproc/quillon_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace rtfproc::testing {

class TempDir {
public:
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "norva-rtfproc-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        m_root = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& root() const { return m_root; }
    std::string path(const std::string& name) const { return m_root + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

private:
    std::string m_root;
};

// What every document holds between the caller's info piece and its page piece, when the
// pieces are empty: the whole header.
inline const std::string kFixedHeader =
    "{\\creatim\\yr0\\mo0\\dy0\\hr0\\min0}{\\revtim\\yr0\\mo0\\dy0\\hr0\\min0}"
    "{\\printim\\yr0\\mo0\\dy0\\hr0\\min0}{\\comment %s}{\\vern6800}}\\deftab709\r\n"
    "{\\*\\pgdsctbl\r\n";

// One justified paragraph as stored in the file.
inline std::string Para(const std::string& text) {
    return "\\pard \\qj " + text + "\\par\r\n\r\n";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps every listener call as one line: "text:<block>", "ask:<question>",
// "askmoney:<question>", "show:<text>|<name>", "set:<name>=<value>".
struct RecordingListener : QuillonReader::Listener {
    std::vector<std::string> events;
    void OnText(const std::string& block) override { events.push_back("text:" + block); }
    void OnAsk(const std::string& q, std::string& answer) override {
        events.push_back("ask:" + q);
        answer = "ignored";
    }
    void OnAskMoney(const std::string& q, std::string& answer) override {
        events.push_back("askmoney:" + q);
        answer = "1.00";
    }
    void OnShow(const std::string& text, const std::string& name) override {
        events.push_back("show:" + text + "|" + name);
    }
    void OnVariableSet(const std::string& name, const std::string& value) override {
        events.push_back("set:" + name + "=" + value);
    }
};

}  // namespace rtfproc::testing
