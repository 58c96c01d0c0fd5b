// The EFT payment pick list's data: see eft_pick_list.h.
#include "trust/eft_pick_list.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

#include <algorithm>

namespace trust {

// Lists the EFT payments in ucheque that a user may pick from and tests the one picked.
// ReadEftPayments copies the rows out and closes the table, so a chosen row is found again later
// by its record number. The options steer both the listing and EftPickAccepted, so both should get
// the same ones.
const char kSelectEftMessage[] = "Please select the EFT item, or Cancel to exit";
const char kEftAmountMismatch[] = "The selected amount does not match the Amount Presented!";

CString EftPickQuery(bool showPresented) {
    return showPresented ? "EFTCHQ .AND. PRESENTED .AND. .NOT. DELETED()"
                         : "EFTCHQ .AND. .NOT. PRESENTED .AND. .NOT. DELETED()";
}

std::vector<EftPayment> ReadEftPayments(CSettlementDoc& doc, const EftPickOptions& options) {
    std::vector<EftPayment> rows;
    DATA4* ucheque = nullptr;
    if (OpenTable(doc, &ucheque, kUchequeTable, 0) != 1) return rows;
    INDEX4* index = nullptr;
    // The table closes below whether or not the index opened; without the index the list stays
    // empty.
    if (OpenIndex(doc, ucheque, &index, kUchequeNumIndex) == 1) {
        if (RELATE4* relation = relate4init(ucheque)) {
            if (relate4querySet(relation, EftPickQuery(options.showPresented)) == 0) {
                for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
                    const long record = d4recNo(ucheque);
                    const auto& excluded = options.excludedRecords;
                    if (options.matchAmountSet &&
                        std::find(excluded.begin(), excluded.end(), unsigned(record)) != excluded.end())
                        continue;
                    EftPayment p;
                    p.record = record;
                    p.number = long(FieldDouble(ucheque, "NUMBER"));
                    p.reference = FieldTextTrimmed(ucheque, "REFNUM");
                    p.date = DbfDateToText(FieldTextTrimmed(ucheque, "TRANSDATE"));
                    p.payee = FieldTextTrimmed(ucheque, "NAME");
                    p.details = FieldTextTrimmed(ucheque, "ADD1");
                    p.amount = FieldDouble(ucheque, "AMOUNT");
                    rows.push_back(p);
                }
            }
            // The 0 frees the relation without closing its tables; d4close below does that.
            relate4free(relation, 0);
        }
    }
    d4close(ucheque);
    // Clears a pending engine error so that the session's next operation doesn't inherit it. Rows
    // read before the error stay in the list.
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    return rows;
}

CString PresentedAmountText(double matchAmount) {
    CString text;
    text.Format("Presented Amount = $%.2f", RoundAmount(matchAmount, 2));
    return text;
}

bool EftPickAccepted(const EftPickOptions& options, const EftPayment& picked) {
    // Both sides are rounded because doubles that print as the same cents may differ in their last
    // bits, and a plain comparison would then refuse a matching payment.
    if (options.matchAmountSet && RoundAmount(picked.amount, 2) != RoundAmount(options.matchAmount, 2)) {
        ShowMessageBox(kEftAmountMismatch, MB_OK);
        return false;
    }
    return true;
}

}  // namespace trust
