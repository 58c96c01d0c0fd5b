// The referrer (referedbylist) and sales-rep (reprlist) records: their tables and index
// rows, the keys every seek by code takes, the rep's company, and the firms whose
// installation keeps a fee ledger per rep.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;
struct DATA4;

namespace parties {

constexpr int kRepTable = 35;
constexpr int kReferrerTable = 36;
constexpr int kRepIndexRow = 16;       // reprlist NAMECODE
constexpr int kReferrerIndexRow = 17;  // referedbylist NAMECODE
constexpr int kReferrerCodeWidth = 5;
constexpr int kRepCodeWidth = 8;

// The code blank-padded as the index holds it: "%-5s" for a referrer, "%-8s" for a rep.
CString ReferrerKey(const CString& code);
CString RepKey(const CString& code);

// Seeks the code on a table opened with its NAMECODE index; true when the table now stands
// on that code's record (inactive records included).
bool SeekReferrer(DATA4* referrers, const CString& code);
bool SeekRep(DATA4* reps, const CString& code);

// What the rep's lists and editor show of the company named by COMPCODE. All empty, and
// `found` false, for an empty code, a code no live company holds, or a company table that
// does not open (its message shown).
struct RepCompany {
    bool found = false;
    CString name, tel, fax, email;
};
RepCompany FindRepCompany(CSettlementDoc& doc, const CString& companyCode);

// The installation keeps a trust ledger for each rep's fees (the "Fee Ledger" column and
// box): the firm code is one of the build's NORVA_FEE_LEDGER_FIRMS.
bool FirmSelectsFeeLedger(const CString& firmCode);

}  // namespace parties
