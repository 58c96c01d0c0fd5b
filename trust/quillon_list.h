// The converted trust transactions of the earlier system (quillonTrust in the trust
// folder, opened by path with its .mdx, read only): one file reference's rows in date
// order with a running balance and the final balance.
#pragma once

#include "core/settlement_doc.h"

#include <vector>

class ProgressSink;

namespace trust {

constexpr int kQuillonReferenceWidth = 10;  // REF
extern const char kQuillonFinalBalance[];   // "Final Balance"

struct QuillonRow {
    CString number, date, name, details, amount, balance;
};

// "<data folder>\trustadb\quillonTrust.dbf" and its ".mdx".
CString QuillonTablePath(const CSettlementDoc& doc);
CString QuillonIndexPath(const CSettlementDoc& doc);

// The rows of the reference (compared in capitals at REF's width, deleted rows left out),
// then the "Final Balance" row. A search text longer than REF matches nothing and the
// table is not read; a table that does not open gives the final row alone as well. The
// engine's time-out is 15 seconds while the table is opened and read, then back to none.
std::vector<QuillonRow> SearchQuillon(CSettlementDoc& doc, const CString& searchText, ProgressSink* progress = nullptr);

}  // namespace trust
