// Tables and memo files against an independent implementation (Free Pascal's TDbf, driven by
// the dbf_oracle program): it reads what the engine writes and the engine reads what it
// writes, for every field type, deleted records, blank values, binary and multi-block memos,
// dBASE III memo files and a table of 500 fields with 6,000-byte records.
#include "xbase_engine.h"
#include "platform/win/testing/build_tree.h"

#include <cstdio>
#include <filesystem>

#ifndef DBF_ORACLE
#define DBF_ORACLE ""
#endif

using namespace xbase_test;

namespace {

using Lines = std::vector<std::string>;

// The loop variable is unsigned so that a byte over 0x7F shifts to an index from 0 to 15; a signed
// char would give a negative one. Byte 0xE9 becomes "E9". The digits are upper case because the
// dumps are compared as text.
std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Standard error is merged into the output, so a message from the oracle shows up as an extra line
// and makes the caller's comparison fail. A failure to start is returned as a line as well, not as
// an empty result, which the "make" calls take for success.
Lines runOracle(const std::string& args) {
    Lines lines;
    std::string cmd = win::testing::BuildPath(DBF_ORACLE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {"cannot run the oracle"};
    std::string line;
    // The result of fgetc stays an int until it is compared with EOF, so a 0xFF byte isn't
    // mistaken for the end of the output.
    for (int c; (c = std::fgetc(p)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(char(c));
        }
    }
    int rc = pclose(p);
    // A failing exit adds one more line, so output that is otherwise right still doesn't match.
    // The number is the status pclose returns, which on POSIX systems is 256 for an exit code of
    // 1.
    if (rc != 0) lines.push_back("exit " + std::to_string(rc));
    return lines;
}

// The oracle's canonical dump, made from the engine's reading of the same file.
Lines engineDump(const std::string& path) {
    // A separate engine opens the file here, so callers close their own table first; the dump then
    // shows what reached the disk and not what a writer still holds in memory.
    Engine e;
    DATA4* d = d4open(&e.cb, path.c_str());
    if (!d) return {"cannot open " + path};
    Lines out;
    for (short j = 1; j <= d4numFields(d); ++j) {
        FIELD4* f = d4fieldJ(d, j);
        out.push_back("FIELD " + std::string(f4name(f)) + " " + char(f4type(f)) + " " + std::to_string(f4len(f)) +
                      " " + std::to_string(f4decimals(f)));
    }
    // The loop ends at the first nonzero code from d4top or d4skip, so an empty table gives just
    // its FIELD lines. Deleted records are listed too, marked with 1.
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
        out.push_back("REC " + std::to_string(d4recNo(d)) + (d4deleted(d) ? " 1" : " 0"));
        for (short j = 1; j <= d4numFields(d); ++j) {
            FIELD4* f = d4fieldJ(d, j);
            // The field's bytes sit inside the record with no terminator, so the copy goes by the
            // field's width.
            std::string raw(f4ptr(f), f4len(f));
            std::string v;
            bool blank = raw.find_first_not_of(' ') == std::string::npos;
            switch (f4type(f)) {
            case 'N':
            case 'F':
                // A blank number gives an empty value and not "0.00", which keeps "nothing
                // entered" apart from a real zero in the comparison.
                if (!blank) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%.*f", f4decimals(f), f4double(f));
                    v = buf;
                }
                break;
            case 'D': v = blank ? "" : raw; break;
            // Three outcomes: true, false for one of F, f, N or n, and empty for any other byte,
            // such as the blank of a row that was never filled in.
            case 'L': v = f4true(f) ? "T" : (std::string("FfNn").find(raw[0]) != std::string::npos ? "F" : ""); break;
            // The memo is taken by length because it may hold zero bytes.
            case 'M': v.assign(f4memoPtr(f), f4memoLen(f)); break;
            // Trailing blanks are cut: for "AB  " the last other character is at 1, so two are
            // kept. For an all-blank field npos + 1 wraps to 0 and the value is empty.
            default: v = raw.substr(0, raw.find_last_not_of(' ') + 1);
            }
            out.push_back("VAL " + std::string(f4name(f)) + " " + hex(v));
        }
    }
    d4close(d);
    return out;
}

// 261 bytes: every byte value once, then two 0x1A and three zeros. The 0x1A pair is the end mark
// of a dBASE III memo, so a reader that looks for marks or zeros and ignores the stored length
// would cut this text short.
std::string binaryMemo() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(char(i));
    return s + "\x1A\x1A" + std::string(3, '\0');
}

class DbfOracleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(DBF_ORACLE).empty()) GTEST_SKIP() << "fpc is not installed: no oracle";
    }
    TempDir m_dir;
};

TEST_F(DbfOracleTest, OracleReadsWhatTheEngineWrites) {
    std::string path = m_dir.file("engine.dbf");
    {
        Engine e;
        DATA4* d = d4create(&e.cb, path.c_str(), allTypesFields(), nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(appendRow(d, "Caf\xE9 \x96 1", 1234.56, binaryMemo()), 0);
        // These fields are set after appendRow has added the row, so they change the current
        // record, which has to be written before the next append moves on.
        f4assign(d4field(d, "WHEN"), "19991231");
        f4assign(d4field(d, "FLAG"), "T");
        f4assignDouble(d4field(d, "RATE"), -0.125);
        ASSERT_EQ(appendRow(d, "deleted", -7, "gone but kept"), 0);
        // Deleting just marks the row. Nothing packs this table, so the row and its memo must
        // still appear in both dumps.
        d4delete(d);
        // 100,003 characters, far more than one memo block; the closing "end" would be missing if
        // the last blocks were lost.
        ASSERT_EQ(appendRow(d, "", 0, std::string(100000, 'q') + "end"), 0);
        f4assign(d4field(d, "FLAG"), "F");
        ASSERT_EQ(d4appendBlank(d), 0);  // every value blank
        ASSERT_EQ(d4close(d), 0);
    }
    Lines engine = engineDump(path);
    EXPECT_EQ(runOracle("dump " + path), engine);
    ASSERT_GE(engine.size(), 8u);
    // Two equal dumps could still be wrong in the same way, so one value is checked against the
    // text itself. Index 7 follows six FIELD lines (0 to 5) and the REC line of record 1 (6).
    EXPECT_EQ(engine[7], "VAL NAME " + hex("Caf\xE9 \x96 1"));
}

// A long run of appends in a transaction goes down ahead of its commit, past the table's old
// end: once rolled back the oracle reads the table as it was, once committed with every row.
TEST_F(DbfOracleTest, OracleReadsATableAfterALongTransactionRolledBackOrCommitted) {
    std::string path = m_dir.file("long.dbf");
    {
        Engine e;
        DATA4* d = d4create(&e.cb, path.c_str(), allTypesFields(), nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(appendRow(d, "before", 1, "kept"), 0);
        ASSERT_EQ(d4close(d), 0);
    }
    const Lines before = engineDump(path);
    // The rollback goes first: it must leave the one-row file untouched, and the commit then
    // starts from that same file.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        Engine e;
        DATA4* d = d4open(&e.cb, path.c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(code4tranStart(&e.cb), 0);
        for (int i = 0; i < 30000; ++i) ASSERT_EQ(appendRow(d, "run", i), 0);  // 1.5 MB
        ASSERT_EQ(commit ? code4tranCommit(&e.cb) : code4tranRollback(&e.cb), 0);
        ASSERT_EQ(d4close(d), 0);
        const Lines engine = engineDump(path);
        if (!commit) EXPECT_EQ(engine, before);
        EXPECT_EQ(runOracle("dump " + path), engine);
    }
}

TEST_F(DbfOracleTest, EngineReadsWhatTheOracleWrites) {
    for (int level : {4, 3}) {
        SCOPED_TRACE(level);
        std::string path = m_dir.file("oracle" + std::to_string(level) + ".dbf");
        // The dBASE III memo is plain text because 0x1A ends a memo there. Its 710 characters
        // still run past one 512-byte block.
        std::string memo = level == 4 ? binaryMemo() : std::string(700, 'm') + "\r\nline two";
        // The first line describes the fields as name:type:length:decimals, and each further line
        // is a row of tab-separated hex values in that order. Hex keeps tabs and line breaks
        // inside a value from splitting the row. A leading "*" column marks a deleted row, and an
        // empty column leaves the field blank: in the second row RATE and WHEN are empty.
        std::string data = "NAME:C:12:0 AMOUNT:N:12:2 RATE:N:8:3 WHEN:D:8:0 FLAG:L:1:0 NOTES:M:10:0\n" +
                           hex("Caf\xE9") + "\t" + hex("-12.50") + "\t" + hex("3.125") + "\t" + hex("20240229") +
                           "\t" + hex("T") + "\t" + hex(memo) + "\n" + "*\t" + hex("deleted") + "\t" + hex("1.00") +
                           "\t\t\t" + hex("F") + "\t" + hex("short") + "\n" + hex("blank") + "\t\t\t\t\t\t\n";
        writeAll(m_dir.file("data.txt"), data);
        // Success is silent: any message or failing exit would make the result differ from an
        // empty list.
        ASSERT_EQ(runOracle("make " + path + " " + std::to_string(level) + " " + m_dir.file("data.txt")), Lines{});
        Lines oracle = runOracle("dump " + path);
        EXPECT_EQ(engineDump(path), oracle);
        // Then the engine changes it, and the oracle still agrees.
        Engine e;
        DATA4* d = d4open(&e.cb, path.c_str());
        ASSERT_NE(d, nullptr);
        d4go(d, 1);
        f4memoAssign(d4field(d, "NOTES"), "replaced");
        f4assignDouble(d4field(d, "AMOUNT"), 99.99);
        ASSERT_EQ(appendRow(d, "added", 5, level == 4 ? binaryMemo() : "text"), 0);
        // Packing drops the deleted second row and renumbers those after it, so the last
        // comparison also covers records that have moved.
        ASSERT_EQ(d4pack(d), 0);
        d4close(d);
        EXPECT_EQ(runOracle("dump " + path), engineDump(path));
    }
}

TEST_F(DbfOracleTest, FiveHundredFieldsAndSixThousandByteRecordsRoundTrip) {
    std::vector<std::string> names;
    std::vector<FIELD4INFO> fields;
    for (int i = 1; i <= 500; ++i) names.push_back("F" + std::to_string(i));
    // The field list keeps pointers into the names, so it is built after the last name is in
    // place; a vector still growing could move its strings and leave the pointers dangling.
    for (const std::string& n : names) fields.push_back({n.c_str(), 'C', 12, 0, 0});
    fields.push_back({nullptr, 0, 0, 0, 0});
    std::string path = m_dir.file("wide.dbf");
    {
        Engine e;
        DATA4* d = d4create(&e.cb, path.c_str(), fields.data(), nullptr);
        ASSERT_NE(d, nullptr);
        // 500 fields of 12 bytes plus the deletion byte.
        ASSERT_EQ(d4recWidth(d), 6001u);
        for (int r = 1; r <= 3; ++r) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            for (short j = 1; j <= 500; ++j) f4assign(d4fieldJ(d, j), ("r" + std::to_string(r) + "c" + std::to_string(j)).c_str());
            ASSERT_EQ(d4append(d), 0);
        }
        d4close(d);
    }
    Lines engine = engineDump(path);
    // 500 FIELD lines, then for each of the three records a REC line and 500 VAL lines: 2,003 in
    // all.
    ASSERT_EQ(engine.size(), 500u + 3 * 501u);
    EXPECT_EQ(runOracle("dump " + path), engine);

    std::string spec, row;
    for (const std::string& n : names) spec += (spec.empty() ? "" : " ") + n + ":C:12:0";
    for (int j = 1; j <= 500; ++j) row += (j > 1 ? "\t" : "") + hex("v" + std::to_string(j));
    // The same layout goes the other way: one line of field descriptions, then the same row twice.
    writeAll(m_dir.file("wide.txt"), spec + "\n" + row + "\n" + row + "\n");
    std::string theirs = m_dir.file("wide_oracle.dbf");
    ASSERT_EQ(runOracle("make " + theirs + " 4 " + m_dir.file("wide.txt")), Lines{});
    EXPECT_EQ(engineDump(theirs), runOracle("dump " + theirs));
}

}  // namespace
