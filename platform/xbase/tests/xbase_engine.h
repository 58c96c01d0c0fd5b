// Test helpers for the engine's API: an initialised connection with messages off, a table
// with one field of each type, and raw reads of a table's header and records.
#pragma once

#include "platform/win/clock.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/xbase.h"
#include "xbase_test_support.h"

#include <string>

namespace xbase_test {

// A connection for one test; lock attempts 1 so refusals come back at once.
struct Engine {
    CODE4 cb{};
    Engine() {
        code4init(&cb);
        cb.errOff = 1;
        cb.lockAttempts = 1;
    }
    ~Engine() { code4initUndo(&cb); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
};

// NAME C10, AMOUNT N12.2, RATE F8.3, WHEN D, FLAG L, NOTES M
inline const FIELD4INFO* allTypesFields() {
    static const FIELD4INFO fields[] = {
        {"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {"RATE", 'F', 8, 3, 0},
        {"WHEN", 'D', 8, 0, 0},  {"FLAG", 'L', 1, 0, 0},    {"NOTES", 'M', 10, 0, 0},
        {nullptr, 0, 0, 0, 0}};
    return fields;
}

inline std::string fieldText(DATA4* d, const char* name) {
    FIELD4* f = d4field(d, name);
    return f ? std::string(f4str(f)) : std::string("<no field>");
}

inline std::string memoText(DATA4* d, const char* name) {
    FIELD4* f = d4field(d, name);
    return f ? std::string(f4memoPtr(f), f4memoLen(f)) : std::string("<no field>");
}

// Appends one record with NAME and AMOUNT set (and NOTES when given).
inline int appendRow(DATA4* d, const char* name, double amount, const std::string& notes = "") {
    if (d4appendStart(d, 0) != 0) return -1;
    d4blank(d);
    f4assign(d4field(d, "NAME"), name);
    f4assignDouble(d4field(d, "AMOUNT"), amount);
    if (!notes.empty()) f4memoAssignN(d4field(d, "NOTES"), notes.data(), unsigned(notes.size()));
    return d4append(d);
}

// The record count stored in the header, read past the engine.
inline long headerCount(const std::string& path) {
    std::string bytes = readAll(path);
    if (bytes.size() < 8) return -1;
    return long(xbase::getU32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4));
}

}  // namespace xbase_test
