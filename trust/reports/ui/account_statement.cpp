// The account statements: see account_statement.h.
#include "trust/reports/ui/account_statement.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/report_output.h"
#include "trust/trust_tables.h"

#include <ctime>
#include <utility>
#include <vector>

namespace trust::reports {

const char kUnableToFindLedger[] = "Unable to find ledger";

namespace {

// Cell numbers passed to SetCell count from 1 in this order, so "Dr" is 6 and "Cr" is 7.
// AddTransactions and AddClosingRows use those numbers directly, so moving a column here means
// changing them too.
const std::vector<std::pair<const char*, int>> kLedgerColumns = {
    {"Date", 50}, {"Received From", 120}, {"Paid To", 120}, {"Purpose", 100},
    {"Rec/Chq", 60}, {"Dr", 55}, {"Cr", 55},
};
// Keeps the same seven positions as the ledger columns, because the same row code fills both
// statements. The fifth column is 10 wider and "Dr" and "Cr" are 5 narrower each, so both sets add
// up to 560.
const std::vector<std::pair<const char*, int>> kIbaColumns = {
    {"Date", 50}, {"Received From", 120}, {"Paid To", 120}, {"Purpose", 100},
    {"Bank Acc #", 70}, {"Dr", 50}, {"Cr", 50},
};

// Runs before the reference is checked, so a refused report already has its columns but no rows.
void StartReport(GridReport& report, const std::vector<std::pair<const char*, int>>& columns) {
    report.Title = CString();
    report.Orientation = 1;
    report.NoTitleLine = 1;
    report.FontSize = 8;
    AddReportColumns(report, columns, {5, 6});
}

// Without the option the report keeps its own margin and header settings. With it, the page's
// margin is added to a base of 1.0: an entry of 2.50 gives a TopMargin of 3.5.
void ApplyLetterhead(GridReport& report, const StatementLetterhead& letterhead) {
    if (!letterhead.displayLetterhead) return;
    report.TopMargin = letterhead.topMargin + 1.0;
    report.HeaderFlag = 0;
}

// The debit and credit sums are both kept positive while the balance is signed, so balance equals
// credit minus debit after the opening balance and after each transaction.
struct Totals {
    double debit = 0, credit = 0, balance = 0;
};

// The transaction rows of `key` from the table (REF_TAG index opened and selected).
void AddTransactions(GridReport& report, DATA4* table, const CString& key, Totals& totals) {
    // REFNUM is compared untrimmed because the key carries the padding of the stored field;
    // trimming one side would make shorter references fail to match. The CString takes a copy of
    // the text f4str returns, whose buffer CodeBase reuses.
    const auto exact = [&key](DATA4* r) { return CString(f4str(d4field(r, "REFNUM"))) == key; };
    // The matching record numbers are gathered first and each record is then visited with d4go, so
    // the field reads below depend on that call having positioned the table.
    for (long record : TransactionRecords(table, key, exact)) {
        d4go(table, record);
        const double amount = FieldDouble(table, "AMOUNT");
        totals.balance += amount;
        report.AddRow();
        report.SetCell(1, DbfDateToText(FieldTextTrimmed(table, "TRANSDATE")));
        report.SetCell(4, FieldTextTrimmed(table, "DETAILS"));
        report.SetCell(5, FieldTextTrimmed(table, "NUMBER"));
        // The sign picks both the name column and the money column. Amounts of 100 and -30 give
        // 100.00 under "Cr" with the name under "Received From", then 30.00 under "Dr" with the
        // name under "Paid To", leaving credit 100, debit 30 and balance 70. A zero amount counts
        // as a receipt.
        if (amount >= 0) {
            report.SetCell(2, FieldTextTrimmed(table, "NAME"));
            report.SetCell(7, FormatMoney(amount), 1);
            totals.credit += amount;
        } else {
            report.SetCell(3, FieldTextTrimmed(table, "NAME"));
            report.SetCell(6, FormatMoney(-amount), 1);
            totals.debit += -amount;
        }
    }
}

// Expects totals that already include the opening balance and every listed transaction. The first
// AddRow leaves a blank line between the transactions and the balance.
void AddClosingRows(GridReport& report, const Totals& totals) {
    report.AddRow();
    report.AddRow();
    report.SetCell(4, "Balance Held", 1);
    report.SetCell(RoundAmount(totals.balance, 2) >= 0 ? 7 : 6, FormatMoney(totals.balance), 1);
    report.AddRow();
    report.SetCell(6, FormatMoney(totals.debit), 1);
    report.SetCell(7, FormatMoney(totals.credit), 1);
    report.AddRow();
    report.SetCell(6, "---------------", 1);
    report.SetCell(7, "---------------", 1);
}

// Returns false so that a fill can show the message and fail in one return statement.
bool Refuse() {
    ShowMessageBox(kUnableToFindLedger, MB_OK);
    return false;
}

// The callers pass the fill's result as an argument, so the report is complete before this body
// runs. The filing has to be set before PrintToPdf, which is given no path of its own.
bool Render(const ReportFiling& filing, bool filled, CPrintGridReport& report) {
    if (!filled) return false;
    report.FileTo(filing);
    report.PrintToPdf(false);
    return true;
}

}  // namespace

CString StatementHeadingStart(CSettlementDoc& doc, const StatementLetterhead& letterhead) {
    CString legal;
    legal.Format("%s %s", (LPCTSTR)letterhead.legalName1, (LPCTSTR)letterhead.legalName2);
    // With only the first legal name set, the format leaves a blank at the end, which this
    // removes.
    legal.TrimRight();
    CString address;
    // Empty lines are skipped, so gaps in the address leave no holes. Each kept line brings its
    // own line break, and the one that follows the address in the final format then makes the
    // blank line above the ABN.
    for (const CString& line : {doc.GetFirmAddress1(), doc.GetFirmAddress2(), doc.GetFirmAddress3(),
                                letterhead.otherAddress1, letterhead.otherAddress2, letterhead.otherAddress3})
        if (!line.IsEmpty()) address += line + "\n";
    CString contact;
    const std::pair<const char*, CString> contacts[] = {
        {"Fax: %s\n", doc.GetFirmFax()}, {"Phone: %s\n", doc.GetFirmPhone()}, {"Email: %s\n", doc.GetFirmEmail()}};
    // Each label is itself the format for its value, so an entry must hold exactly one %s. A
    // missing number drops its label as well.
    for (const auto& c : contacts)
        if (!c.second.IsEmpty()) {
            CString line;
            line.Format(c.first, (LPCTSTR)c.second);
            contact += line;
        }
    CString start;
    start.Format("%s\n%s\nABN: %s\n\n%s\n%s\n\n", (LPCTSTR)legal, (LPCTSTR)address, (LPCTSTR)letterhead.abn,
                 (LPCTSTR)contact, (LPCTSTR)CTime::GetCurrentTime().Format("%d/%m/%Y"));
    return start;
}

bool FillTrustAccountStatement(CSettlementDoc& doc, const CString& reference, const StatementLetterhead& letterhead,
                               GridReport& report) {
    StartReport(report, kLedgerColumns);
    // The trimmed text is what the heading shows, while the key built from it serves the lookups.
    // A reference of blanks only is refused before any table is opened.
    CString typed = reference;
    typed.TrimRight();
    TableHandle ledgers;
    if (typed.IsEmpty() || !OpenIndexedTable(doc, ledgers, kLedgersTable, kLedgersRefIndex)) return Refuse();
    DATA4* l = ledgers.get();
    const CString key = ReferenceKey(typed);
    if (!SeekLive(l, key)) return Refuse();

    CString heading;
    heading.Format("%sTrust Account Statement %s\n%s\n%s\n%s\n", (LPCTSTR)StatementHeadingStart(doc, letterhead),
                   (LPCTSTR)typed, (LPCTSTR)FieldTextTrimmed(l, "PROPADD"), (LPCTSTR)FieldTextTrimmed(l, "VENDOR"),
                   (LPCTSTR)FieldTextTrimmed(l, "PURCHASER"));
    report.HeaderText = heading;

    Totals totals;
    // A ledger with no opening balance gets no opening row. Otherwise the amount seeds the totals
    // before the transactions are added: an opening of -50 puts 50 in debit and -50 in balance,
    // and a later receipt of 200 closes with debit 50, credit 200 and balance 150.
    const double opening = FieldDouble(l, "OPENINGBAL");
    if (opening != 0) {
        report.AddRow();
        report.SetCell(4, "Opening Balance");
        report.SetCell(opening > 0 ? 7 : 6, FormatMoney(opening), 1);
        (opening > 0 ? totals.credit : totals.debit) = opening > 0 ? opening : -opening;
        totals.balance = opening;
    }
    TableHandle transact;
    if (OpenIndexedTable(doc, transact, kTransactTable, kTransactRefIndex)) AddTransactions(report, transact.get(), key, totals);
    AddClosingRows(report, totals);
    ApplyLetterhead(report, letterhead);
    return true;
}

// Follows the ledger statement's steps on the account and IBA transaction tables, but has no
// opening row, so the balance is the sum of the listed transactions alone. The property text comes
// from the caller because this fill does not open the ledgers.
bool FillIbaAccountStatement(CSettlementDoc& doc, const CString& reference, const StatementLetterhead& letterhead,
                             const CString& propertyText, GridReport& report) {
    StartReport(report, kIbaColumns);
    CString typed = reference;
    typed.TrimRight();
    TableHandle accounts;
    if (typed.IsEmpty() || !OpenIndexedTable(doc, accounts, kNewIntBearTable, kNewIntBearRefIndex)) return Refuse();
    DATA4* a = accounts.get();
    const CString key = ReferenceKey(typed);
    if (!SeekLive(a, key)) return Refuse();

    CString heading;
    heading.Format("%sIBA Account Statement for: %s\nBank: %s, Branch: %s, Account: %s\n%s\n",
                   (LPCTSTR)StatementHeadingStart(doc, letterhead), (LPCTSTR)typed,
                   (LPCTSTR)FieldTextTrimmed(a, "BANKCODE"), (LPCTSTR)FieldTextTrimmed(a, "BANKBRANCH"),
                   (LPCTSTR)FieldTextTrimmed(a, "BANKACCOUN"), (LPCTSTR)propertyText);
    report.HeaderText = heading;

    Totals totals;
    TableHandle ibatrans;
    if (OpenIndexedTable(doc, ibatrans, kIbatransTable, kIbatransRefIndex)) AddTransactions(report, ibatrans.get(), key, totals);
    AddClosingRows(report, totals);
    ApplyLetterhead(report, letterhead);
    return true;
}

bool PrintTrustAccountStatement(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference,
                                const StatementLetterhead& letterhead) {
    CPrintGridReport report;
    return Render(filing, FillTrustAccountStatement(doc, reference, letterhead, report), report);
}

bool PrintIbaAccountStatement(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference,
                              const StatementLetterhead& letterhead, const CString& propertyText) {
    CPrintGridReport report;
    return Render(filing, FillIbaAccountStatement(doc, reference, letterhead, propertyText, report), report);
}

// Moves the caller's ledger table to the record found, so the caller must not count on its
// position afterwards. A found ledger always yields two line breaks, even when some of the three
// fields are blank.
CString IbaPropertyText(DATA4* ledgers, const CString& reference) {
    CString typed = reference;
    typed.TrimRight();
    if (!ledgers || typed.IsEmpty() || !SeekLive(ledgers, ReferenceKey(typed))) return CString();
    return FieldTextTrimmed(ledgers, "PROPADD") + "\n" + FieldTextTrimmed(ledgers, "VENDOR") + "\n" +
           FieldTextTrimmed(ledgers, "PURCHASER");
}

}  // namespace trust::reports
