// The fields of a settlement file's rates record (table 34, and its archive twin 58), taken
// from the calculation state's member table (calc_state_rows.inc): the version-79 list of the
// schema is the fields with a version-79 place, in that order; a new office's table has them
// all. Compile-time data, so the schema's list is a constant like the others.
#pragma once

#include <array>

struct RatesRecordField {
    const char* name;  // in capitals
    char type;         // 'C' 'N' 'D' 'L'
    int width;
    int decimals;
    int v79;  // 1-based place in the version-79 list; 0 for a field the upgrade leaves alone
};

namespace rates_record_detail {

// Every row of the member table; rows outside the rates record have type 0.
inline constexpr RatesRecordField kRows[] = {
#define CALC_SCALAR(part, member, field, kind, type, width, decimals, v79, save, step, how) \
    {field, type, width, decimals, v79},
#define CALC_ARRAY(part, member, kind, size)
#define CALC_ENTRY(part, name, array, index, field, kind, type, width, decimals, v79, save, step, how) \
    {field, type, width, decimals, v79},
#define CALC_RECORD(field, type, width, decimals, v79) {field, type, width, decimals, v79},
#define CALC_WRITE(field, member, kind, save, step)
#include "core/calc_state_rows.inc"
#undef CALC_SCALAR
#undef CALC_ARRAY
#undef CALC_ENTRY
#undef CALC_RECORD
#undef CALC_WRITE
};

constexpr int CountFields(bool v79Only) {
    int n = 0;
    for (const RatesRecordField& f : kRows)
        if (f.type != 0 && (!v79Only || f.v79 != 0)) ++n;
    return n;
}

}  // namespace rates_record_detail

inline constexpr int kRatesRecordFieldCount = rates_record_detail::CountFields(false);
inline constexpr int kRatesV79FieldCount = rates_record_detail::CountFields(true);
static_assert(kRatesRecordFieldCount == 859, "the rates record has 859 fields");
static_assert(kRatesV79FieldCount == 493, "the version-79 list names 493 of them");

// Every field of the record, in the member table's order.
inline constexpr std::array<RatesRecordField, kRatesRecordFieldCount> kRatesRecordFields = [] {
    std::array<RatesRecordField, kRatesRecordFieldCount> out{};
    int n = 0;
    for (const RatesRecordField& f : rates_record_detail::kRows)
        if (f.type != 0) out[n++] = f;
    return out;
}();
