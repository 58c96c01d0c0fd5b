// The status check: see trust_status.h.
#include "trust/trust_status.h"

#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

namespace trust {

namespace {

// Recomputes the trust account's sums from the detail tables and compares them with the running
// figures in the totals. ScanTrustStatus calls Scan once per detail table, with Take deciding
// whether presented rows are left out, and then copies the totals records. StatusMessages works on
// those figures alone and opens no table, so it can be called on any filled TrustStatusFigures.
enum class Take { Live, LiveUnpresented };

// Sums `field` over the rows taken, in record order; false when the table did not open.
bool Scan(CSettlementDoc& doc, int number, const char* progressText, Take take, const char* field, double& sum,
          int& count) {
    sum = 0;
    count = 0;
    DATA4* table = nullptr;
    // The sum and count are already 0 here, and ScanTrustStatus goes on with them.
    if (OpenTable(doc, &table, number, 0) != 1) return false;
    std::unique_ptr<ProgressSink> progress = OpenProgress("Summary Check");
    if (progress) {
        progress->SetRange(0, int(d4recCount(table)));
        progress->SetStep(1);
        progress->SetText(progressText);
    }
    FIELD4* amount = FindField(table, field);
    // Where there is no such field the pointer is null, and no row is left out as presented.
    FIELD4* presented = FindField(table, "PRESENTED");
    for (int rc = d4top(table); rc == r4success && !d4eof(table); rc = d4skip(table, 1)) {
        // Steps before the filters, because the range counts deleted rows too.
        if (progress) progress->StepIt();
        // d4top and d4skip also stop on rows marked deleted.
        if (d4deleted(table)) continue;
        if (take == Take::LiveUnpresented && presented && f4true(presented)) continue;
        if (amount) sum += f4double(amount);
        ++count;
    }
    if (progress) progress->Hide();
    d4close(table);
    return true;
}

}  // namespace

TrustStatusFigures ScanTrustStatus(CSettlementDoc& doc) {
    TrustStatusFigures f;
    // Takes the counts of the three log tables, which the figures do not keep.
    int unused = 0;
    Scan(doc, kUchequeTable, "Processing ucheque File", Take::LiveUnpresented, "AMOUNT", f.unpresentedCheques,
         f.unpresentedChequeCount);
    Scan(doc, kUreceiptTable, "Processing ureceipt File", Take::LiveUnpresented, "AMOUNT", f.unpresentedReceipts,
         f.unpresentedReceiptCount);
    Scan(doc, kLchequeTable, "Processing lcheque File", Take::Live, "AMOUNT", f.chequeLog, unused);
    Scan(doc, kLreceiptTable, "Processing lreceipt File", Take::Live, "AMOUNT", f.receiptLog, unused);
    Scan(doc, kLjournalTable, "Processing ljournal File", Take::Live, "AMOUNT", f.journalLog, unused);
    Scan(doc, kNewIntBearTable, "Processing intbear File", Take::Live, "AMOUNT", f.interestBearing,
         f.interestBearingCount);
    Scan(doc, kLedgersTable, "Processing ledgers File", Take::Live, "CLOSINGBAL", f.ledgers, f.ledgerCount);

    DATA4* totals = nullptr;
    if (OpenTable(doc, &totals, kTotalsTable, 0) == 1) {
        // The record number is also the index into `record`, so the order here does not affect the
        // result.
        for (int record : {1, 17, 2, 4, 3, 7, 6, 5, 8, 9, 10}) {
            // A failed go has shown its message; the figures are what the record holds.
            GoRecordChecked(totals, record);
            f.record[record].amount = FieldDouble(totals, "AMOUNT");
            f.record[record].dbfDate = FieldTextTrimmed(totals, "DATE");
        }
        d4close(totals);
    }
    return f;
}

// A detail table that did not open counts as 0, so it is reported as a disagreement unless its
// totals record is 0 too.
std::vector<CString> StatusMessages(const TrustStatusFigures& f) {
    std::vector<CString> messages;
    if (!AmountsEqual(f.record[17].amount, f.interestBearing)) messages.push_back("Incorrect IBA Balance");
    if (!AmountsEqual(f.record[1].amount, f.ledgers)) {
        CString text;
        // With 500.00 in record 1 and ledgers adding up to 450.00, the second line reads "Current
        // Balance $500.00 - Ledgers $450.00".
        text.Format("Incorrect Current Balance\nCurrent Balance $%.2f - Ledgers $%.2f", f.record[1].amount, f.ledgers);
        messages.push_back(text);
    }
    if (!AmountsEqual(f.record[6].amount, f.unpresentedReceipts)) messages.push_back("Incorrect Unpresented Receipts");
    if (!AmountsEqual(f.record[5].amount, f.unpresentedCheques)) messages.push_back("Incorrect Unpresented Cheques");
    if (!AmountsEqual(f.record[8].amount, f.chequeLog)) messages.push_back("Incorrect Log Cheques");
    if (!AmountsEqual(f.record[9].amount, f.receiptLog)) messages.push_back("Incorrect Log Receipts");
    if (!AmountsEqual(f.record[10].amount, f.journalLog)) messages.push_back("Incorrect Log Journal");
    if (messages.empty()) {
        const double balance = f.record[1].amount;
        // With 100, 30 and 50 in records 2, 3 and 4 the ledger side is 100 + 50 - 30 = 120; record
        // 1 must match it and the bank side, each rounded to cents.
        const bool ledgerSide = AmountsEqual(RoundAmount(balance, 2), RoundAmount(f.CurrentLedgerBalance(), 2));
        const bool bankSide = AmountsEqual(RoundAmount(balance, 2), RoundAmount(f.CurrentBankBalance(), 2));
        if (!ledgerSide || !bankSide) messages.push_back("Not Balanced");
    }
    return messages;
}

}  // namespace trust
