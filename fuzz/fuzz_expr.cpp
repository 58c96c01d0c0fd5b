// The expression compiler and evaluator on arbitrary text, over a record with one field of
// each type whose bytes come from the input too. Input: the expression, a NUL, the record.
// A logical expression that a RecordTest decides must get the evaluator's answer from it.
#include "fuzz_support.h"
#include "platform/xbase/expr.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Field {
    const char* name;
    char type;
    int len, dec;
};
const Field kFields[] = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 12, 2}, {"RATE", 'F', 8, 3},
                         {"WHEN", 'D', 8, 0},  {"FLAG", 'L', 1, 0},    {"NOTES", 'M', 10, 0}};

class Record : public xbase::ExprSource {
public:
    explicit Record(std::string_view bytes) {
        size_t at = 0;
        for (const Field& f : kFields) {
            std::string b(bytes.substr(std::min(at, bytes.size()), size_t(f.len)));
            b.resize(size_t(f.len), ' ');
            m_bytes.push_back(b);
            at += size_t(f.len);
        }
    }
    bool lookupField(std::string_view alias, std::string_view name, xbase::ExprField& out) const override {
        for (size_t i = 0; i < std::size(kFields); ++i) {
            const Field& f = kFields[i];
            if (name.size() == std::strlen(f.name) &&
                std::equal(name.begin(), name.end(), f.name, [](char a, char b) { return std::toupper((unsigned char)a) == b; })) {
                out = xbase::ExprField{alias.empty() ? 0 : 1, int(i), f.type, f.len, f.dec};
                return true;
            }
        }
        return false;
    }
    std::string_view fieldBytes(const xbase::ExprField& f) const override { return m_bytes[size_t(f.index)]; }
    // The record as a table holds it: a deletion byte (not deleted), then the fields side by
    // side; and where each field stands in it.
    std::string record() const {
        std::string r(1, ' ');
        for (const std::string& b : m_bytes) r += b;
        return r;
    }
    static std::vector<int> offsets() {
        std::vector<int> out;
        int at = 1;
        for (const Field& f : kFields) {
            out.push_back(at);
            at += f.len;
        }
        return out;
    }
    bool deleted(int) const override { return false; }
    long recNo(int) const override { return 7; }

private:
    std::vector<std::string> m_bytes;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    const char* seeds[] = {
        "NAME = 'Smith' .AND. AMOUNT > 100",
        "UPPER(TRIM(NAME)) + DTOS(WHEN)",
        "STR(AMOUNT, 12, 2) + SUBSTR(NAME, 2, 3)",
        "IIF(FLAG, LEFT(NAME, 3), RIGHT(NAME, 2))",
        "WHEN + 30 - STOD('20240101') > 0 .OR. .NOT. FLAG",
        "VAL(SUBSTR(NAME,1,4)) * RATE / (AMOUNT - 1)",
        "'ab' $ LTRIM(NAME) .AND. RECNO() > 1 .AND. .NOT. DELETED()",
        "DTOS(WHEN) >= '2024' .AND. STR(RATE,8,3) <> ' '",
    };
    const char record[] = "Smith       1234.50   2.50020240229T         1";
    int n = 0;
    for (const char* s : seeds) fuzz::writeSeed("expr" + std::to_string(n++), std::string(s) + '\0' + record);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    size_t nul = in.find('\0');
    std::string_view text = in.substr(0, nul);
    Record rec(nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1));
    xbase::Expr e;
    if (e.compile(text, rec) != xbase::ExprStatus::ok) return 0;
    xbase::ExprValue v;
    // A character value is exactly as long as the compiler declared, whatever the record
    // holds: callers size their buffers and keys by it.
    if (e.evaluate(rec, v) == xbase::ExprStatus::ok && v.type == xbase::ExprType::Char &&
        v.s.size() != size_t(e.length()))
        std::abort();
    // A test decided on the record's bytes answers as the evaluator does.
    xbase::RecordTest test;
    if (e.recordTest(0, Record::offsets(), test)) {
        const std::string bytes = rec.record();
        const bool expected = e.isTrue(rec);
        uint32_t place = 1;
        if (test(bytes.data()) != expected || test.select(bytes.data(), bytes.size(), 1, &place) != (expected ? 1u : 0u))
            std::abort();
    }
    return 0;
}
