// The settlement calculation state of the current file: every value the statement is computed
// from and every value the computation produces, one process-wide instance that the loaders
// fill from the file's tables, the engine and the adjustment dialogs read and change, and
// SaveCalcState writes back (calc_state_io.h). Its members, their fields and how each is
// stored all come from one member table, core/calc_state_rows.inc; nothing here opens a
// window.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>
#include <type_traits>

enum class CalcPart { Props, Conds, Rates, Settmisc, Derived, Working };
enum class CalcKind { Amount, Date, Days, Number, Flag, Letter, Text, LetterCode };
enum class CalcSave { No, Always, Part1, Part2, Part3 };
enum class CalcHow { Plain, Keep, Whole };

// How a member of each kind is held: amounts and letter codes as doubles, dates as core's
// 64-bit time values (0 = no date), day counts, numbers and flags (0 or 1) as ints, letters
// as one character, texts as CString.
template <CalcKind> struct CalcValueType;
template <> struct CalcValueType<CalcKind::Amount> { using type = double; };
template <> struct CalcValueType<CalcKind::Date> { using type = int64_t; };
template <> struct CalcValueType<CalcKind::Days> { using type = int; };
template <> struct CalcValueType<CalcKind::Number> { using type = int; };
template <> struct CalcValueType<CalcKind::Flag> { using type = int; };
template <> struct CalcValueType<CalcKind::Letter> { using type = char; };
template <> struct CalcValueType<CalcKind::Text> { using type = CString; };
template <> struct CalcValueType<CalcKind::LetterCode> { using type = double; };

// Members bear their fields' names as the member table spells them; METROFLAG (conds) and
// MetroFlag (rates), PURCHOCCUP and PurchOccup are four members. Arrays are indexed as their
// fields number them: MORT ... ENCUMDISC 1 to 4, MISC ... MISCCODE 1 to 18, HELD ... HELDCODE
// 1 to 18 (the record stores 1 to 12; 13 to 18 are 0 and a space after every load), entry 0
// unused; each extra-rate suffix by the extra-rate number e, 0 for EXTR and 1 to 8 for EXT1
// to EXT8, under the EXTR member's name (extrpen[5] is ext5pen). A value-initialised state is
// the initial one: amounts, dates, days, numbers and flags 0, letters NUL, texts empty.
struct SettlementCalcState {
#define CALC_SCALAR(part, member, field, kind, ftype, width, decimals, v79, save, step, how) \
    CalcValueType<CalcKind::kind>::type member{};
#define CALC_ARRAY(part, member, kind, size) CalcValueType<CalcKind::kind>::type member[size]{};
#define CALC_ENTRY(part, name, array, index, field, kind, ftype, width, decimals, v79, save, step, how)
#define CALC_RECORD(field, ftype, width, decimals, v79)
#define CALC_WRITE(field, member, kind, save, step)
#include "core/calc_state_rows.inc"
#undef CALC_SCALAR
#undef CALC_ARRAY
#undef CALC_ENTRY
#undef CALC_RECORD
#undef CALC_WRITE

    // The REFNUM of the rates record the last LoadCalcStateFromRates read, as stored ("" before
    // any load): SaveCalcState and SaveSettlementFunds write only into the record of that key.
    CString m_loadedRefNum;
};

// The process's one state. It lives for the whole run; nothing creates or destroys another.
SettlementCalcState& CalcState();

// Back to the initial state (every member as a value-initialised state has it), the loaded
// REFNUM forgotten. A copy of the whole state is the struct's own copy.
void BlankCalcState(SettlementCalcState& state);

// One row of the member table.
enum class CalcRowType {
    Scalar,  // a member of its own
    Array,   // an array member: `size` entries, the storage of entry 0 at `at`
    Entry,   // one entry of an array bound to a field
    Record,  // a rates field that loads no member (no storage)
    Write,   // a further write of a rates field from `member` (defined by another row)
};
struct CalcStateRow {
    CalcRowType row;
    CalcPart part;       // Write and Record rows: Rates
    const char* member;  // the member, or for an entry its array; "" for a Record row
    const char* name;    // the name to look it up by: the member's, an entry's own ("ext5pen"), or ""
    int index;           // an entry's index; -1 otherwise
    int size;            // an array's entry count; 0 otherwise
    const char* field;   // the field that loads or is written; "" when there is none
    CalcKind kind;       // the member's kind (a Record row: the kind its definition has)
    char type;           // a rates field's definition ('N', 'C', 'D', 'L'); 0 outside rates and on Write rows
    int width;
    int decimals;
    int v79;             // 1-based place in the version-79 list, or 0
    CalcSave save;
    int step;            // 3 to 9 in SaveCalcState's order; 0 with CalcSave::No
    CalcHow how;
    // The member's storage in `state` (for an array its entry 0, for an entry that entry);
    // null for a Record row. The pointee has CalcValueType of `kind`.
    void* (*at)(SettlementCalcState& state);
};

// Every row, in the member table's order.
const CalcStateRow* CalcStateRows();
int CalcStateRowCount();

// The member named exactly `name` (letter case counts): the row of a scalar, of an array, or
// of an extra-rate entry by its own name ("ext5pen": array extrpen, index 5; "extrpen" is its
// entry 0). Null when the state has no such member.
const CalcStateRow* FindCalcMember(const char* name);

// The storage of a member row in `state`, or of entry `entry` of an array row; null when the
// row has no storage, `entry` lies outside the array, or T is not the kind's type.
template <class T>
T* CalcMemberValue(SettlementCalcState& state, const CalcStateRow& row, int entry = 0);

// ---- implementation of the template ----
namespace calc_state_detail {
template <class T>
constexpr bool HoldsKind(CalcKind kind) {
    switch (kind) {
    case CalcKind::Amount:
    case CalcKind::LetterCode: return std::is_same_v<T, double>;
    case CalcKind::Date: return std::is_same_v<T, int64_t>;
    case CalcKind::Days:
    case CalcKind::Number:
    case CalcKind::Flag: return std::is_same_v<T, int>;
    case CalcKind::Letter: return std::is_same_v<T, char>;
    case CalcKind::Text: return std::is_same_v<T, CString>;
    }
    return false;
}
}  // namespace calc_state_detail

template <class T>
T* CalcMemberValue(SettlementCalcState& state, const CalcStateRow& row, int entry) {
    if (!row.at || !calc_state_detail::HoldsKind<T>(row.kind)) return nullptr;
    const int count = row.row == CalcRowType::Array ? row.size : 1;
    if (entry < 0 || entry >= count) return nullptr;
    return static_cast<T*>(row.at(state)) + entry;
}
