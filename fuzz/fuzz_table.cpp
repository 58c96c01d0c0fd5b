// A table opened from arbitrary .dbf, .dbt and .mdx bytes, then read, walked in every tag,
// sought, checked and written to. Input: u32 length of the .dbf bytes, u32 length of the
// .dbt bytes, the .dbf bytes, the .dbt bytes, the rest is the .mdx.
#include "fuzz_support.h"
#include "platform/xbase/xbase.h"

#include <cstring>
#include <string>

namespace {

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::string pack(const std::string& dbf, const std::string& dbt, const std::string& mdx) {
    std::string out(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: a size of 300 is stored as 44, 1, 0, 0.
        out[size_t(i)] = char(dbf.size() >> (8 * i));
        out[size_t(4 + i)] = char(dbt.size() >> (8 * i));
    }
    return out + dbf + dbt + mdx;
}

void makeSeeds() {
    const std::string dir = fuzz::scratch();
    static const FIELD4INFO fields[] = {{"REFNUM", 'C', 9, 0, 0}, {"AMOUNT", 'N', 12, 2, 0}, {"RATE", 'F', 8, 3, 0},
                                        {"WHEN", 'D', 8, 0, 0},   {"FLAG", 'L', 1, 0, 0},    {"NOTES", 'M', 10, 0, 0},
                                        {nullptr, 0, 0, 0, 0}};
    // The AMOUNT tag is filtered on FLAG, which is true for odd rows only, so it holds fewer keys
    // than the table has rows.
    static const TAG4INFO tags[] = {{"REFNUM", "REFNUM", nullptr, 0, 0},
                                    {"AMOUNT", "AMOUNT", "FLAG", 0, r4descending},
                                    {"WHEN", "WHEN", nullptr, r4unique, 0},
                                    {nullptr, nullptr, nullptr, 0, 0}};
    for (int rows : {0, 3, 40}) {
        CODE4 cb;
        code4init(&cb);
        cb.errOff = 1;
        // Lets d4create replace the seed.dbf left by the round before.
        cb.safety = 0;
        std::string path = dir + "/seed.dbf";
        DATA4* d = d4create(&cb, path.c_str(), fields, tags);
        for (int i = 1; d && i <= rows; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            // Keys arrive out of order (R7, R1, R8) and repeat after 13 rows. R5, which the run
            // seeks, first appears at row 10.
            f4assign(d4field(d, "REFNUM"), ("R" + std::to_string(i * 7 % 13)).c_str());
            // Negative up to row 7, zero at row 8 and 12.5 at row 9, the value the run seeks.
            f4assignDouble(d4field(d, "AMOUNT"), i * 12.5 - 100);
            f4assignDouble(d4field(d, "RATE"), i / 3.0);
            // Days 01 to 28 of October 2024. Rows 29 to 40 repeat the dates of rows 1 to 12, which
            // puts duplicates to the unique tag.
            f4assign(d4field(d, "WHEN"), ("2024" + std::to_string(1001 + i % 28)).c_str());
            f4assign(d4field(d, "FLAG"), i % 2 ? "T" : "F");
            if (i % 3) f4memoAssign(d4field(d, "NOTES"), std::string(size_t(i * 40), char('a' + i % 26)).c_str());
            d4append(d);
        }
        // Closed before the files are read back, so that buffered writes are in them.
        if (d) d4close(d);
        code4initUndo(&cb);
        fuzz::writeSeed("table" + std::to_string(rows),
                        pack(fuzz::readFile(dir + "/seed.dbf"), fuzz::readFile(dir + "/seed.dbt"),
                             fuzz::readFile(dir + "/seed.mdx")));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::seedFolder()) {
        makeSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    uint64_t dbfLen = u32(data), dbtLen = u32(data + 4);
    // The first test keeps the second subtraction from wrapping. With a size of 20, lengths 8 and
    // 4 pass and leave an empty .mdx; 8 and 5 are refused.
    if (dbfLen > size - 8 || dbtLen > size - 8 - dbfLen) return 0;
    // The seeds' own name: a memo file names its table, and the engine refuses one that
    // names another, so under any other name no seed would reach the reads and writes.
    const std::string dir = fuzz::scratch();
    const std::string dbf = dir + "/seed.dbf";
    fuzz::writeFile(dbf, data + 8, dbfLen);
    fuzz::writeFile(dir + "/seed.dbt", data + 8 + dbfLen, dbtLen);
    fuzz::writeFile(dir + "/seed.mdx", data + 8 + dbfLen + dbtLen, size - 8 - dbfLen - dbtLen);

    CODE4 cb;
    code4init(&cb);
    cb.errOff = 1;
    cb.lockAttempts = 1;
    if (DATA4* d = d4open(&cb, dbf.c_str())) {
        auto readAll = [&] {
            // Fields count from 1, and each is read in every form whatever its type.
            for (short f = 1; f <= d4numFields(d); ++f) {
                FIELD4* field = d4fieldJ(d, f);
                (void)f4str(field);
                (void)f4long(field);
                (void)f4double(field);
                (void)f4memoLen(field);
            }
        };
        int steps = 0;
        // The cap ends the walk even if damaged data never leads to the end of the table.
        for (int rc = d4top(d); rc == 0 && !d4eof(d) && steps < 200; rc = d4skip(d, 1), ++steps) readAll();
        for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) {
            cb.errorCode = 0;
            d4tagSelect(d, t);
            steps = 0;
            for (int rc = d4top(d); rc == 0 && !d4eof(d) && steps < 200; rc = d4skip(d, 1), ++steps) readAll();
            cb.errorCode = 0;
            // steps runs on from the forward walk: after 200 steps forward there are 200 left,
            // after 3 there are 397.
            for (int rc = d4bottom(d); rc == 0 && !d4bof(d) && steps < 400; rc = d4skip(d, -1), ++steps) readAll();
            cb.errorCode = 0;
            (void)d4seek(d, "R5");
            cb.errorCode = 0;
            (void)d4seekDouble(d, 12.5);
            cb.errorCode = 0;
            (void)d4seekNext(d, "");
            cb.errorCode = 0;
            (void)d4check(d);
        }
        cb.errorCode = 0;
        // With no tag selected the table is in record order.
        d4tagSelect(d, nullptr);
        if (d4recCount(d) > 0 && d4go(d, 1) == 0) {
            // In the seeds field 1 is REFNUM, a tag's key, so this write changes an index as well
            // as the record.
            f4assign(d4fieldJ(d, 1), "changed");
            cb.errorCode = 0;
            (void)d4flush(d);
        }
        cb.errorCode = 0;
        if (d4appendStart(d, 0) == 0) {
            d4blank(d);
            (void)d4append(d);
        }
        cb.errorCode = 0;
        (void)d4check(d);
        d4close(d);
    }
    code4initUndo(&cb);
    return 0;
}
