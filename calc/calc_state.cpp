// The state, its member table and the look-up by name: see calc_state.h.
#include "calc/calc_state.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

using R = CalcRowType;
using P = CalcPart;
using K = CalcKind;
using S = CalcSave;
using H = CalcHow;
using State = SettlementCalcState;

// The rates record's fields keep their definitions in the Scalar and Entry rows; a Write row
// names a member of any part.
const CalcStateRow kRows[] = {
#define CALC_SCALAR(part, member, field, kind, type, width, decimals, v79, save, step, how)                       \
    {R::Scalar, P::part, #member, #member, -1, 0, field, K::kind, type, width, decimals, v79, S::save, step, H::how, \
     [](State& s) -> void* { return &s.member; }},
#define CALC_ARRAY(part, member, kind, size)                                                                   \
    {R::Array, P::part, #member, #member, -1, size, "", K::kind, 0, 0, 0, 0, S::No, 0, H::Plain,              \
     [](State& s) -> void* { return &s.member[0]; }},
#define CALC_ENTRY(part, name, array, index, field, kind, type, width, decimals, v79, save, step, how)          \
    {R::Entry, P::part, #array, name, index, 0, field, K::kind, type, width, decimals, v79, S::save, step, H::how, \
     [](State& s) -> void* { return &s.array[index]; }},
#define CALC_RECORD(field, type, width, decimals, v79)                                                      \
    {R::Record, P::Rates, "", "", -1, 0, field, type == 'N' ? K::Amount : type == 'D' ? K::Date             \
                                               : type == 'L' ? K::Flag : type == 'C' && width == 1 ? K::Letter \
                                                                                                 : K::Text,  \
     type, width, decimals, v79, S::No, 0, H::Plain, nullptr},
#define CALC_WRITE(field, member, kind, save, step)                                                           \
    {R::Write, P::Rates, #member, "", -1, 0, field, K::kind, 0, 0, 0, 0, S::save, step, H::Plain,             \
     [](State& s) -> void* { return &s.member; }},
#include "core/calc_state_rows.inc"
#undef CALC_SCALAR
#undef CALC_ARRAY
#undef CALC_ENTRY
#undef CALC_RECORD
#undef CALC_WRITE
};

// Counts the rows of every kind, so a loop over the table must look at each row's kind before
// using it.
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

}  // namespace

// The state is created on the first call and lives until the program ends, so references kept by
// callers stay valid and all see the same figures.
SettlementCalcState& CalcState() {
    static SettlementCalcState state;
    return state;
}

// Assigns a fresh value over the old one in place; the object's address does not change, so
// references to it remain good.
void BlankCalcState(SettlementCalcState& state) { state = SettlementCalcState{}; }

const CalcStateRow* CalcStateRows() { return kRows; }
int CalcStateRowCount() { return kRowCount; }

// Gives null for a null or unknown name. The match is exact, case included, which matters because
// member names mix cases, as in EXTRVTRU and extrptru.
const CalcStateRow* FindCalcMember(const char* name) {
    // Built once, on the first call. The keys only view the names in kRows, which are string
    // literals, so they outlive the map.
    static const std::unordered_map<std::string_view, const CalcStateRow*> byName = [] {
        std::unordered_map<std::string_view, const CalcStateRow*> map;
        // The last row with a name wins, so the answer for a shared name depends on the entry's
        // row standing after the array's.
        for (const CalcStateRow& row : kRows) {
            // Write rows repeat the name of a member defined elsewhere and would displace its
            // definition; Record rows and unnamed entries have no name to find.
            const bool named = row.row == R::Scalar || row.row == R::Array || (row.row == R::Entry && *row.name);
            // An array and its entry 0 share a name (extrpen): the entry's row answers.
            if (named) map.insert_or_assign(row.name, &row);
        }
        return map;
    }();
    // Must come before the search, since building a string_view from a null pointer is undefined.
    if (!name) return nullptr;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}
