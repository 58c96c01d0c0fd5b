// The converted trust transactions: see quillon_list.h.
#include "trust/quillon_list.h"

#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

namespace trust {

// Looks up one reference in the converted transactions and turns its rows into display text with a
// running balance. SearchQuillon opens the table and index by the two paths, filters and sorts
// through a relation, and adds up the amounts as it walks. The closing balance row is appended on
// every path, so callers get at least one row. Engine settings changed for the search are put back
// before it returns.
const char kQuillonFinalBalance[] = "Final Balance";

namespace {
constexpr long kQuillonTimeoutSeconds = 15;
}

CString QuillonTablePath(const CSettlementDoc& doc) {
    CString path;
    path.Format("%s\\trustadb\\quillonTrust.dbf", doc.GetDataBaseDir().GetString());
    return path;
}

CString QuillonIndexPath(const CSettlementDoc& doc) {
    CString path;
    path.Format("%s\\trustadb\\quillonTrust.mdx", doc.GetDataBaseDir().GetString());
    return path;
}

std::vector<QuillonRow> SearchQuillon(CSettlementDoc& doc, const CString& searchText, ProgressSink* progress) {
    std::vector<QuillonRow> rows;
    double balance = 0;
    CString key = searchText;
    key.MakeUpper();
    // A longer text could only match REF cut to its width: it matches nothing.
    if (key.GetLength() <= kQuillonReferenceWidth) {
        // "ab123" becomes "AB123" and five blanks. The xBase = compares only over the shorter
        // operand, so an unpadded "AB1" would also match "AB123".
        CString padded;
        padded.Format("%-10s", key.GetString());
        ConnectDatabaseServer(doc);
        CODE4* c4 = doc.m_engine;
        if (c4 && EngineInitialised(c4)) {
            code4timeoutSet(c4, kQuillonTimeoutSeconds);
            const int autoOpen = c4->autoOpen, errOff = c4->errOff;
            // With autoOpen off, d4open does not look for a production index itself; the index is
            // opened by its own path below. errOff keeps a failed open from showing an engine
            // message, and both are restored at once.
            c4->autoOpen = 0;
            c4->errOff = 1;
            DATA4* table = d4open(c4, QuillonTablePath(doc));
            c4->autoOpen = autoOpen;
            c4->errOff = errOff;
            INDEX4* index = table && c4->errorCode >= 0 ? i4open(table, QuillonIndexPath(doc)) : nullptr;
            if (index && c4->errorCode >= 0) {
                CString query;
                query.Format("%s = UPPER(REF) .AND. .NOT. DELETED()", xbase::quoteLiteral(padded.GetString()).c_str());
                if (RELATE4* r = relate4init(table)) {
                    if (relate4querySet(r, query) == 0 && relate4sortSet(r, "DATE") == 0) {
                        if (progress) {
                            progress->SetRange(0, int(relate4count(r)));
                            progress->SetStep(1);
                        }
                        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) {
                            if (progress) progress->StepIt();
                            QuillonRow row;
                            row.number = FieldTextTrimmed(table, "NUMBER");
                            row.date = DbfDateToText(FieldTextTrimmed(table, "DATE"));
                            row.name = FieldTextTrimmed(table, "NAME");
                            row.details = FieldTextTrimmed(table, "DETAILS");
                            const double amount = FieldDouble(table, "AMOUNT");
                            row.amount.Format("%.02f", amount);
                            // The sum follows date order: amounts 100.00 and -30.00 show balances
                            // 100.00 and 70.00, and the last row repeats 70.00.
                            balance += amount;
                            row.balance.Format("%.2f", balance);
                            rows.push_back(row);
                        }
                    }
                    relate4free(r, 0);
                }
            }
            if (table) d4close(table);
            // Clears whatever a failed open or query left behind, so the next user of the shared
            // engine can work.
            error4set(c4, 0);
            code4timeoutSet(c4, -1);
        }
    }
    QuillonRow last;
    last.details = kQuillonFinalBalance;
    last.balance.Format("%.2f", balance);
    rows.push_back(last);
    return rows;
}

}  // namespace trust
