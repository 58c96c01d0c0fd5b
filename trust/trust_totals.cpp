// The totals records: see trust_totals.h.
#include "trust/trust_totals.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

#include <cmath>

namespace trust {

// Reads and rewrites single records of the totals table, each reached by its record number.
// Reading first positions the table through GoRecordChecked, and Write then changes whatever
// record the table stands on, so Move, Set and Draw position before they write and return the code
// when that fails. Move and Draw take the stored figure again just before writing, so the new one
// builds on the table and not on what a window showed earlier.
int TrustTotals::Read(int record, double& amount) {
    amount = 0;
    if (int rc = GoRecordChecked(m_totals, record)) return rc;
    amount = FieldDouble(m_totals, "AMOUNT");
    return 0;
}

int TrustTotals::ReadDate(int record, CString& dbfDate) {
    dbfDate.Empty();
    if (int rc = GoRecordChecked(m_totals, record)) return rc;
    dbfDate = FieldTextTrimmed(m_totals, "DATE");
    return 0;
}

int TrustTotals::Write(double amount, const CString* dbfDate, const CString* time) {
    if (!SetFieldDouble(m_totals, "AMOUNT", amount)) return ShowEngineError(e4fieldName, "AMOUNT");
    if (dbfDate) SetFieldText(m_totals, "DATE", *dbfDate);
    if (time) SetFieldText(m_totals, "TIME", *time);
    // Written now, so that a failing write fails the posting rather than its commit.
    int rc = d4flush(m_totals);
    // A negative code from the flush is the failure case; a positive one is reported to the caller
    // as 0.
    return rc < 0 ? ShowEngineError(rc, "write") : 0;
}

int TrustTotals::Move(int record, double signedAmount) {
    double amount = 0;
    if (int rc = Read(record, amount)) return rc;
    return Write(RoundAmount(amount + signedAmount, 2), nullptr, nullptr);
}

int TrustTotals::Move(int record, double signedAmount, const CString& dbfDate, const CString& time) {
    double amount = 0;
    if (int rc = Read(record, amount)) return rc;
    return Write(RoundAmount(amount + signedAmount, 2), &dbfDate, &time);
}

int TrustTotals::Set(int record, double value) {
    if (int rc = GoRecordChecked(m_totals, record)) return rc;
    return Write(value, nullptr, nullptr);
}

int TrustTotals::Draw(int record, long shown, const char* assignedFormat, const CString& dbfDate, const CString& time,
                      long& number) {
    number = shown;
    double amount = 0;
    if (int rc = Read(record, amount)) return rc;
    // AMOUNT comes back as a double, so it is rounded to the nearest whole number: 41.9999 gives
    // 42, where a plain cast would give 41.
    const long current = long(std::llround(amount));
    if (current != shown) {
        CString text;
        text.Format(assignedFormat, int(current));
        ShowMessageBox(text, MB_OK);
    }
    number = current;
    // With 42 shown and 45 stored, the caller gets 45 and the record moves on to 46.
    return Write(double(current + 1), &dbfDate, &time);
}

}  // namespace trust
