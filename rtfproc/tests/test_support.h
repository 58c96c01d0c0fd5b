// Test support for the text-template processor: the shared temporary folder, whole-file
// reads, and a listener that records what the reader hands on.
#pragma once

#include "platform/win/testing/temp_dir.h"
#include "rtfproc/quillon_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace rtfproc::testing {

using win::testing::TempDir;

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
