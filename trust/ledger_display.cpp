// What a posting dialog shows of a ledger: see ledger_display.h.
#include "trust/ledger_display.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>

namespace trust {

namespace {

// Reads ledger, counter and property-file details for display, taking no locks. The functions that
// open a table do so through ReadTable, which closes it on return, while SeekFile and
// ConveyancerOf work on a props table the caller keeps open. Values are a snapshot and may be out
// of date by the time of posting.
constexpr int kPropsRefIndex = 11;

// A catalogue table opened for reading only, closed when it goes.
class ReadTable {
public:
    // A negative index opens the table without one. If the index fails the table is closed again,
    // so callers have a single null test for both failures.
    ReadTable(CSettlementDoc& doc, int table, int index) {
        if (OpenTable(doc, &m_table, table, 0) != 1) {
            m_table = nullptr;
            return;
        }
        INDEX4* opened = nullptr;
        if (index >= 0 && OpenIndex(doc, m_table, &opened, index) != 1) {
            d4close(m_table);
            m_table = nullptr;
        }
    }
    ~ReadTable() {
        if (m_table) d4close(m_table);
    }
    // A copy would close the same table a second time.
    ReadTable(const ReadTable&) = delete;
    ReadTable& operator=(const ReadTable&) = delete;
    DATA4* get() const { return m_table; }

private:
    DATA4* m_table = nullptr;
};

}  // namespace

LedgerLookup ReadLedgerDisplay(CSettlementDoc& doc, const CString& typedReference, LedgerDisplay& shown) {
    // Cleared first, so a failed lookup leaves no details of the ledger shown before.
    shown = {};
    ReadTable ledgers(doc, kLedgersTable, kLedgersRefIndex);
    if (!ledgers.get()) return LedgerLookup::NotOpened;
    if (!SeekLedger(ledgers.get(), typedReference)) return LedgerLookup::NotFound;
    shown.systemLedger = FieldTrue(ledgers.get(), "SYSTEMFLAG");
    shown.propertyAddress = FieldTextTrimmed(ledgers.get(), "PROPADD");
    shown.vendor = FieldTextTrimmed(ledgers.get(), "VENDOR");
    shown.purchaser = FieldTextTrimmed(ledgers.get(), "PURCHASER");
    shown.closingBalance = FieldDouble(ledgers.get(), "CLOSINGBAL");
    return LedgerLookup::Found;
}

long ReadNextNumber(CSettlementDoc& doc, int record) {
    ReadTable totals(doc, kTotalsTable, -1);
    if (!totals.get()) return -1;
    double amount = 0;
    TrustTotals(totals.get()).Read(record, amount);
    return long(std::llround(amount));
}

bool SeekFile(DATA4* props, const CString& typedReference) {
    // A blank reference would become a key of blanks, which could match a row with an empty
    // reference.
    if (!props || CString(typedReference).Trim().IsEmpty()) return false;
    return d4seek(props, ReferenceKey(typedReference)) == r4success && !d4deleted(props);
}

CString ReadBusinessName(CSettlementDoc& doc, const CString& typedReference) {
    ReadTable props(doc, kPropsTable, kPropsRefIndex);
    // A props table that did not open arrives as null, which SeekFile answers with false, giving
    // an empty name.
    return SeekFile(props.get(), typedReference) ? FieldTextTrimmed(props.get(), "BUSSNAME") : CString();
}

CString ConveyancerOf(DATA4* props, const CString& typedReference) {
    // A live file without a conveyancer keeps its blank; only a missing file is "UNKNOWN".
    return SeekFile(props, typedReference) ? FieldTextTrimmed(props, "CONVEY") : CString("UNKNOWN");
}

}  // namespace trust
