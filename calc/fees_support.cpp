// Helpers of the fee computations: see fees_support.h.
#include "calc/fees_support.h"

#include "calc/calc_state.h"
#include "calc/fees.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"

namespace calcfees {

// Reads table fields without raising the engine's missing-field error, and gives the fee code its
// tax-code and acting-side tests. QuietField switches errFieldName off for one lookup and puts the
// caller's setting back, so other lookups still report. The other Quiet readers and ReadScaleCode
// go through it and turn a null field into a default or leave the caller's value alone.
FIELD4* QuietField(DATA4* table, const char* name) {
    if (!table) return nullptr;
    CODE4* c4 = d4code(table);
    if (!c4) return nullptr;
    const int saved = c4->errFieldName;
    c4->errFieldName = 0;
    FIELD4* field = d4field(table, name);
    c4->errFieldName = saved;
    return field;
}

double QuietDouble(DATA4* table, const char* name) {
    FIELD4* field = QuietField(table, name);
    return field ? f4double(field) : 0.0;
}

bool QuietTrue(DATA4* table, const char* name) {
    FIELD4* field = QuietField(table, name);
    if (!field) return false;
    const char c = f4char(field);
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

char QuietLetter(DATA4* table, const char* name) {
    FIELD4* field = QuietField(table, name);
    const char c = field ? f4char(field) : ' ';
    return c ? c : ' ';
}

void ReadScaleCode(CSettlementDoc& doc, int table, char& code) {
    TableHandle rates;
    if (OpenTable(doc, rates.Slot(), table, 0) != 1) return;
    // An empty table has no first record to read, so the caller's code stays.
    if (d4top(rates.get()) != r4success || d4eof(rates.get())) return;
    FIELD4* field = QuietField(rates.get(), "RATECODE");
    if (!field) return;
    const char c = f4char(field);
    code = c ? c : ' ';
}

int64_t Day(const char* stored) { return DbfDateToTime(stored); }

void FillItem(double defaultAmount, char defaultCode, bool preGst, char feeCode, double& amount, double& gst,
              char& code) {
    code = preGst ? ' ' : Code(defaultCode);
    amount = SplitGst(defaultAmount, code, gst);
    // A changed amount shows that the split took GST out: if 110.00 splits into 100.00 and 10.00,
    // the code becomes feeCode. If the amount comes back equal, the code chosen above stays.
    if (!AmountsEqual(amount, defaultAmount)) code = feeCode;
}

}  // namespace calcfees

bool IsPreGstEra(const SettlementCalcState& state) {
    // An adjustment date of 0 means none is set, and such a file counts as being in the GST era.
    return state.AdjustDate != 0 && state.AdjustDate < state.RateGSTD;
}

bool ActsForSeller(const CSettlementDoc& doc, const SettlementCalcState& state) {
    return state.V_SettComp == doc.GetFirmCode(true);
}

bool ActsForBuyer(const CSettlementDoc& doc, const SettlementCalcState& state) {
    return state.P_SettComp == doc.GetFirmCode(true);
}
