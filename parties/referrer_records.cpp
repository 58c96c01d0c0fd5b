// Referrer and sales-rep records: see referrer_records.h.
#include "parties/referrer_records.h"

#include "core/installation.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "parties/third_party_record.h"
#include "platform/xbase/xbase.h"

#ifndef NORVA_FEE_LEDGER_FIRMS
#define NORVA_FEE_LEDGER_FIRMS ""
#endif

namespace parties {

namespace {

// Left-aligns the code and fills it with blanks on the right, so "AB" at width 5 becomes "AB" and
// three blanks. A width in "%-*s" is only a minimum: a code longer than it is not cut, and the key
// comes out longer than the index field.
CString PadTo(const CString& code, int width) {
    CString padded;
    padded.Format("%-*s", width, static_cast<const char*>(code));
    return padded;
}

// A null table answers false before the seek. Only r4success counts; a seek that stops on the next
// higher key is a miss.
bool SeekExact(DATA4* table, const CString& key) { return table && d4seek(table, key) == r4success; }

}  // namespace

CString ReferrerKey(const CString& code) { return PadTo(code, kReferrerCodeWidth); }
CString RepKey(const CString& code) { return PadTo(code, kRepCodeWidth); }

bool SeekReferrer(DATA4* referrers, const CString& code) { return SeekExact(referrers, ReferrerKey(code)); }
bool SeekRep(DATA4* reps, const CString& code) { return SeekExact(reps, RepKey(code)); }

RepCompany FindRepCompany(CSettlementDoc& doc, const CString& companyCode) {
    RepCompany company;
    CString code = companyCode;
    // Trimmed before the test, so that a field of blanks counts as no code and no table is opened.
    code.TrimRight();
    if (code.IsEmpty()) return company;
    TableHandle table;
    if (!OpenIndexedTable(doc, table, kCompanyTable, {CodeIndexRowOfTable(kCompanyTable)})) return company;
    // The index can still lead to a record marked deleted, so a successful seek alone does not
    // prove a live company.
    if (d4seek(table.get(), PadCode(code)) != r4success || d4deleted(table.get())) return company;
    company.found = true;
    company.name = FieldTextTrimmed(table.get(), "NAME");
    company.tel = FieldTextTrimmed(table.get(), "TEL");
    company.fax = FieldTextTrimmed(table.get(), "FAX");
    company.email = FieldTextTrimmed(table.get(), "EMAIL");
    return company;
}

bool FirmSelectsFeeLedger(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_FEE_LEDGER_FIRMS); }

}  // namespace parties
