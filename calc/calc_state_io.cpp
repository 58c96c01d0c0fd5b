// The loaders and the saves of the calculation state: see calc_state_io.h. Both walk the member
// table; no member is loaded or saved by hand.
#include "calc/calc_state_io.h"

#include "calc/calc_state.h"
#include "calc/fees_support.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSettmiscTable = 10;
constexpr int kTrustaccTable = 50;
constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;
constexpr int kRatesIndex = 15;
constexpr int kFirstHeldSlotNotStored = 13;
constexpr int kHeldSlots = 18;

const char kNotLoaded[] = "The figures of this file were not loaded; nothing was saved.";

bool IsTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

// One member from its field, or its blank value when the field is missing.
void LoadRow(SettlementCalcState& state, const CalcStateRow& row, FIELD4* field) {
    void* at = row.at(state);
    const char first = field ? f4char(field) : ' ';
    switch (row.kind) {
        case CalcKind::Amount: *static_cast<double*>(at) = field ? f4double(field) : 0.0; break;
        case CalcKind::Date: *static_cast<int64_t*>(at) = field ? DbfDateToTime(CString(f4str(field))) : 0; break;
        case CalcKind::Days:
        case CalcKind::Number: *static_cast<int*>(at) = field ? f4int(field) : 0; break;
        case CalcKind::Flag: *static_cast<int*>(at) = field && IsTrue(first) ? 1 : 0; break;
        case CalcKind::Letter: *static_cast<char*>(at) = first == '\0' ? ' ' : first; break;
        case CalcKind::LetterCode:
            *static_cast<double*>(at) = double(static_cast<signed char>(first == '\0' ? ' ' : first));
            break;
        case CalcKind::Text: {
            CString text = field ? CString(f4str(field)) : CString();
            if (row.how != CalcHow::Keep) text.TrimRight();
            *static_cast<CString*>(at) = text;
            break;
        }
    }
}

void LoadPart(SettlementCalcState& state, DATA4* table, CalcPart part) {
    if (!table) return;
    const CalcStateRow* rows = CalcStateRows();
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = rows[i];
        if (row.part != part || !*row.field || (row.row != CalcRowType::Scalar && row.row != CalcRowType::Entry))
            continue;
        LoadRow(state, row, calcfees::QuietField(table, row.field));
    }
}

CString StoredRefNum(DATA4* table) {
    FIELD4* field = calcfees::QuietField(table, "REFNUM");
    return field ? CString(f4str(field)) : CString();
}

bool OpenPositioned(CSettlementDoc& doc, TableHandle& table, int number, int index, const CString& key) {
    return OpenIndexedTable(doc, table, number, index) && d4seek(table.get(), key) == r4success;
}

// Whether the state was loaded from the record the table stands on; says so when not.
bool LoadedFrom(const SettlementCalcState& state, DATA4* table) {
    if (table && !state.m_loadedRefNum.IsEmpty() && StoredRefNum(table) == state.m_loadedRefNum) return true;
    ShowMessageBox(kNotLoaded);
    return false;
}

// Writes the record's fields under a record lock; refused values leave the record as it was.
class RecordWrite {
public:
    explicit RecordWrite(DATA4* table) : m_table(table) {}

    bool Lock() {
        if (d4lock(m_table, d4recNo(m_table)) != 0) return false;
        Snapshot();
        return true;
    }

    // Each returns false when the value is refused (the record is then put back).
    bool Amount(FIELD4* field, double value, bool whole) {
        if (!std::isfinite(value)) return Refuse(e4overflow, field);
        f4assignDouble(field, whole ? std::trunc(value) : value);
        return Check(field);
    }
    bool Integer(FIELD4* field, int value) {
        f4assignInt(field, value);
        return Check(field);
    }
    void Text(FIELD4* field, const CString& text) { AssignFieldText(field, text); }
    void Flag(FIELD4* field, bool value) { f4assignChar(field, value ? 'T' : 'F'); }

    // Releases the lock, which writes the record; false when that failed (shown, put back).
    bool Finish() {
        const int rc = d4unlock(m_table);
        if (rc == 0) return true;
        ShowEngineError(rc, "unlock");
        PutBack();
        return false;
    }

private:
    void Snapshot() {
        if (const char* record = d4record(m_table)) m_before.assign(record, d4recWidth(m_table));
        m_changedBefore = d4changed(m_table, -1) == 1;
    }
    bool Check(FIELD4* field) {
        const int code = error4code(d4code(m_table));
        return code < 0 ? Refuse(code, field) : true;
    }
    bool Refuse(int code, FIELD4* field) {
        PutBack();
        (void)d4unlock(m_table);
        ShowEngineError(code, (CString("writing field ") + f4name(field)).GetString());
        return false;
    }
    void PutBack() {
        CODE4* c4 = d4code(m_table);
        if (c4 && c4->errorCode < 0) error4set(c4, 0);
        if (char* record = d4record(m_table)) m_before.copy(record, m_before.size());
        d4changed(m_table, m_changedBefore ? 1 : 0);
    }

    DATA4* m_table;
    std::string m_before;
    bool m_changedBefore = false;
};

bool WriteRow(RecordWrite& write, SettlementCalcState& state, const CalcStateRow& row, FIELD4* field) {
    void* at = row.at(state);
    switch (row.kind) {
        case CalcKind::Amount:
        case CalcKind::LetterCode: return write.Amount(field, *static_cast<double*>(at), row.how == CalcHow::Whole);
        case CalcKind::Date: write.Text(field, TimeToDbfDate(*static_cast<int64_t*>(at))); return true;
        case CalcKind::Days:
        case CalcKind::Number: return write.Integer(field, *static_cast<int*>(at));
        case CalcKind::Flag: write.Flag(field, *static_cast<int*>(at) != 0); return true;
        case CalcKind::Letter: write.Text(field, CodeToText(*static_cast<char*>(at))); return true;
        case CalcKind::Text: write.Text(field, *static_cast<CString*>(at)); return true;
    }
    return true;
}

bool PartWanted(CalcSave save, int part1, int part2, int part3) {
    switch (save) {
        case CalcSave::Always: return true;
        case CalcSave::Part1: return part1 != 0;
        case CalcSave::Part2: return part2 != 0;
        case CalcSave::Part3: return part3 != 0;
        case CalcSave::No: return false;
    }
    return false;
}

}  // namespace

void LoadCalcStateFromProps(CSettlementDoc& doc, DATA4* props) {
    if (!props) return;
    SettlementCalcState& state = CalcState();
    LoadPart(state, props, CalcPart::Props);
    const CString firm = doc.GetFirmCode(true);
    const bool seller = state.V_SettComp == firm, buyer = state.P_SettComp == firm;
    state.ActingForCode = seller && buyer ? 'B' : seller ? 'V' : buyer ? 'P' : ' ';
}

void LoadCalcStateFromConds(DATA4* conds) { LoadPart(CalcState(), conds, CalcPart::Conds); }

void LoadCalcStateFromRates(DATA4* rates) {
    if (!rates) return;
    SettlementCalcState& state = CalcState();
    LoadPart(state, rates, CalcPart::Rates);
    for (int n = kFirstHeldSlotNotStored; n <= kHeldSlots; ++n) {
        state.HELD[n] = 0;
        state.HELDGST[n] = 0;
        state.HELDMODE[n] = ' ';
        state.HELDCODE[n] = ' ';
    }
    state.StrataEnqFee = 0;
    state.StrataEnqGst = 0;
    if (state.STRATACNEW == 1) {
        state.StrataEnqFee = state.STRAENQFEE;
        state.StrataEnqGst = state.STRAENQGST;
        state.STRAENQFEE = 0;
        state.STRAENQGST = 0;
    }
    state.m_loadedRefNum = StoredRefNum(rates);
}

void LoadRateLibrary(CSettlementDoc& doc) {
    TableHandle settmisc;
    if (OpenTable(doc, settmisc.Slot(), kSettmiscTable, 0) != 1) return;
    if (d4top(settmisc.get()) != r4success) return;
    LoadPart(CalcState(), settmisc.get(), CalcPart::Settmisc);
}

bool LoadCalcStateForCurrentFile(CSettlementDoc& doc) {
    const CString key = doc.GetCurrentRefNumKey();
    TableHandle props, conds, rates;
    if (!OpenPositioned(doc, props, kPropsTable, kPropsIndex, key)) return false;
    if (!OpenPositioned(doc, conds, kCondsTable, kCondsIndex, key)) return false;
    if (!OpenPositioned(doc, rates, kRatesTable, kRatesIndex, key)) return false;
    LoadCalcStateFromProps(doc, props.get());
    LoadCalcStateFromConds(conds.get());
    LoadCalcStateFromRates(rates.get());
    LoadRateLibrary(doc);
    return true;
}

void LoadOnlineStampingFlag(CSettlementDoc& doc) {
    SettlementCalcState& state = CalcState();
    state.ONLINESTAM = 0;
    TableHandle trustacc;
    if (OpenTable(doc, trustacc.Slot(), kTrustaccTable, 0) != 1) return;
    if (d4top(trustacc.get()) != r4success || d4eof(trustacc.get())) return;
    FIELD4* field = calcfees::QuietField(trustacc.get(), "ONLINESTAM");
    state.ONLINESTAM = field && IsTrue(f4char(field)) ? 1 : 0;
}

bool SaveCalcState(DATA4* rates, int part1, int part2, int part3) {
    SettlementCalcState& state = CalcState();
    if (!LoadedFrom(state, rates)) return false;
    if (state.STRATACNEW) {
        state.STRAENQFEE = state.StrataEnqFee;
        state.STRAENQGST = state.StrataEnqGst;
    }
    RecordWrite write(rates);
    if (!write.Lock()) {
        ShowMessageBox("Error Locking Rates File");
        return false;
    }
    const CalcStateRow* rows = CalcStateRows();
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = rows[i];
        const bool writes =
            row.row == CalcRowType::Write ||
            (row.part == CalcPart::Rates && (row.row == CalcRowType::Scalar || row.row == CalcRowType::Entry));
        if (!writes || !PartWanted(row.save, part1, part2, part3)) continue;
        FIELD4* field = calcfees::QuietField(rates, row.field);
        if (field && !WriteRow(write, state, row, field)) return false;
    }
    return write.Finish();
}

bool SaveSettlementFunds(DATA4* conds, int withAmounts) {
    SettlementCalcState& state = CalcState();
    if (!LoadedFrom(state, conds)) return false;
    RecordWrite write(conds);
    if (!write.Lock()) {
        ShowMessageBox("Error Locking Conds File");
        return false;
    }
    const auto flag = [&](const char* name, int value) {
        if (FIELD4* field = calcfees::QuietField(conds, name)) write.Flag(field, value != 0);
    };
    const auto code = [&](const char* name, char value) {
        if (FIELD4* field = calcfees::QuietField(conds, name)) write.Text(field, CodeToText(value));
    };
    flag("FINFUNDS", state.FINFUNDS);
    code("PROCEEDM", state.PROCEEDM);
    code("PROCFUNDPF", state.PROCFUNDPF);
    code("SALEFUNDPF", state.SALEFUNDPF);
    flag("COSTSDISB", state.COSTSDISB);
    if (withAmounts) {
        const std::pair<const char*, double> amounts[] = {{"MORT1", state.MORT1},
                                                          {"PROCFUNDS", state.PROCFUNDS},
                                                          {"SALEFUNDS", state.SALEFUNDS},
                                                          {"FINANCE", state.FINANCE},
                                                          {"FHOGAMOUNT", state.FHOGAMOUNT}};
        for (const auto& [name, value] : amounts) {
            FIELD4* field = calcfees::QuietField(conds, name);
            if (field && !write.Amount(field, value, false)) return false;
        }
    }
    return write.Finish();
}

CString CodeToText(char code) { return code == '\0' ? CString() : CString(code, 1); }

double RoundDownToFiveCents(double amount) {
    const double scaled = amount * 100;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e15) return amount;
    char text[64];
    std::snprintf(text, sizeof text, "%.02f", scaled);
    long long cents = static_cast<long long>(std::strtod(text, nullptr));
    cents -= cents % 5;
    return RoundAmount(double(cents) / 100, 2);
}
