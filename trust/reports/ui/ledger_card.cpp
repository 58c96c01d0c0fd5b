// The ledger card: see ledger_card.h.
#include "trust/reports/ui/ledger_card.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/trial_balance.h"
#include "trust/trust_tables.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace trust::reports {

namespace {

// Marks a transaction whose cheque, receipt or electronic payment is still unpresented; the
// slightly darker shade below marks the clearance line under such a receipt.
constexpr COLORREF kUnpresentedRow = RGB(255, 204, 204);
constexpr COLORREF kUnpresentedClearanceRow = RGB(255, 192, 192);

const std::vector<std::pair<const char*, int>> kCardColumns = {
    {"# Trans. #", 70},    {"Name", 165},  {"Date", 50},    {"Convey.", 80},
    {"Details/Type", 190}, {"Debit $", 75}, {"Credit $", 75}, {"Balance", 85},
};

// Adds an index to a table that is already open. The INDEX4 pointer can be dropped because the
// index belongs to the table and closes with it.
bool OpenSecondIndex(CSettlementDoc& doc, DATA4* table, int index) {
    INDEX4* opened = nullptr;
    return OpenIndex(doc, table, &opened, index) == 1;
}

// Selects the named tag for the life of the object, then the caller's again.
class TagScope {
public:
    // The previous tag is read in the initialiser, before the body selects the new one; the other
    // way round the destructor would restore the wrong tag.
    TagScope(DATA4* table, const char* tag) : m_table(table), m_previous(d4tagSelected(table)) {
        d4tagSelect(table, d4tag(table, tag));
    }
    ~TagScope() { d4tagSelect(m_table, m_previous); }
    // A copy would restore the tag a second time, possibly after other code had selected another.
    TagScope(const TagScope&) = delete;
    TagScope& operator=(const TagScope&) = delete;

private:
    DATA4* m_table;
    TAG4* m_previous;
};

// The sign picks the column: -250.00 shows as 250.00 under Debit, and 80.00 as 80.00 under Credit.
// Zero goes to Credit. The balance shown is the one stored in the record, not the running figure.
void AddAmounts(CPrintGridReport& report, DATA4* t, COLORREF colour) {
    const double amount = RoundAmount(FieldDouble(t, "AMOUNT"), 2);
    report.SetCell(6, amount < 0 ? FormatMoney(-amount) : CString(), 1, colour);
    report.SetCell(7, amount < 0 ? CString() : FormatMoney(amount), 1, colour);
    report.SetCell(8, FormatMoney(FieldDouble(t, "BALANCE")), 1, colour);
}

// The array reference takes exactly five cells, the text columns 1 to 5; the amount columns are
// filled separately.
void ColourRow(CPrintGridReport& report, COLORREF colour, const CString (&cells)[5]) {
    for (int c = 0; c < 5; ++c) report.SetCell(c + 1, cells[c], 0, colour);
}

// An unpresented payment without a usable cheque number, kept by its ADD1 text and amount so that
// a transaction can be matched on both.
struct EftPayment {
    CString add1;
    CString amount;
};

}  // namespace

// Fills the report for one ledger and outputs it as request.flag asks. When a table does not open
// or the ledger is not found, the report has only its title and columns and the result is still
// true. False is returned only for an archived card whose figures do not agree, and then nothing
// is output.
bool PrintLedgerDetail(CTrustPrintTrialBalance& page, CSettlementDoc& doc, const LedgerCardRequest& request,
                       CPrintGridReport& report) {
    static const char* const kTitles[] = {
        "%s - Trust Account Ledgers as at %s", "%s - Deleted Trust Account Ledgers as at %s",
        "%s - Cleared Trust Account Ledgers as at %s", "%s - Archived Trust Account Ledgers as at %s"};
    CString title;
    if (request.mode >= 1 && request.mode <= 4)
        title.Format(kTitles[request.mode - 1], (LPCTSTR)doc.GetFirmName(), (LPCTSTR)NowStampText());
    // Copies are taken because empty dates are given defaults further down, while the title shows
    // a range only when the request itself has a start date.
    CString fromDate = request.fromDate, toDate = request.toDate;
    if (!fromDate.IsEmpty()) {
        CString range;
        range.Format(" from %s to %s", (LPCTSTR)request.fromDate, (LPCTSTR)request.toDate);
        title += range;
    }
    report.Title = title;
    AddReportColumns(report, kCardColumns, {5, 6, 7});

    bool balanced = true;
    TableHandle ucheque, ureceipt, interest, ibatrans;
    DATA4* l = request.ledgers;
    DATA4* t = request.transact;
    const bool opened = l && t && OpenIndexedTable(doc, ucheque, kUchequeTable, kUchequeRefIndex) &&
                        OpenIndexedTable(doc, ureceipt, kUreceiptTable, kUreceiptRefIndex) &&
                        OpenSecondIndex(doc, ureceipt.get(), kUreceiptNumIndex) &&
                        OpenIndexedTable(doc, interest, kNewIntBearTable, kNewIntBearRefIndex) &&
                        OpenIndexedTable(doc, ibatrans, kIbatransTable, kIbatransNumIndex);
    if (opened && d4seek(l, request.referenceKey) == r4success && !d4deleted(l)) {
        const double closing = FieldDouble(l, "CLOSINGBAL");
        const double opening = FieldDouble(l, "OPENINGBAL");
        // The key keeps the field's full width, padding included, so later seeks match the whole
        // reference. It is copied into a CString because f4str returns a buffer that its next call
        // overwrites.
        const CString key = CString(f4str(d4field(l, "REFNUM")));
        if (toDate.IsEmpty()) toDate = CTime::GetCurrentTime().Format("%d/%m/%Y");

        // The trim works on a copy; key itself must stay padded for the seeks.
        CString header = "Reference #\t" + CString(key).TrimLeft();
        if (FieldTrue(l, "SYSTEMFLAG")) header += " (System Ledger)";
        header = (header + "\nProperty Addr.\t" + FieldTextTrimmed(l, "PROPADD")).TrimRight();
        header = (header + "\nSellers Name\t" + FieldTextTrimmed(l, "VENDOR")).TrimRight();
        header = (header + "\nBuyers Name\t" + FieldTextTrimmed(l, "PURCHASER")).TrimRight();
        report.HeaderText = header + "\n";

        report.AddRow();
        report.SetCell(3, DbfDateToText(FieldTextTrimmed(l, "OPENDATE")));
        report.SetCell(5, "Opening Balance");
        report.SetCell(8, FormatMoney(opening), 1);
        if (fromDate.IsEmpty()) fromDate = "01/01/1980";

        // The numbers still unpresented are gathered once here, so each transaction below needs
        // only a set lookup.
        std::set<long> cheques, receipts;
        std::vector<EftPayment> payments;
        DATA4* uc = ucheque.get();
        for (int rc = d4seek(uc, key); rc == r4success; rc = d4seekNext(uc, key)) {
            if (d4deleted(uc) || FieldTrue(uc, "PRESENTED")) continue;
            const long number = long(std::llround(FieldDouble(uc, "NUMBER")));
            // Payments marked EFTCHQ or numbered 0 cannot be found by cheque number, so they go to
            // the list matched on text and amount.
            if (FieldTrue(uc, "EFTCHQ") || number == 0)
                payments.push_back({FieldTextTrimmed(uc, "ADD1"), CString(f4str(d4field(uc, "AMOUNT"))).Trim()});
            else cheques.insert(number);
        }
        DATA4* ur = ureceipt.get();
        {
            // The seek below uses the ledger reference, while the clearance lookup further down
            // seeks ur by receipt number. The inner block ends the scope, and so brings the
            // earlier tag back, before that lookup runs.
            TagScope byReference(ur, "REF_TAG");
            for (int rc = d4seek(ur, key); rc == r4success; rc = d4seekNext(ur, key))
                if (!d4deleted(ur) && !FieldTrue(ur, "PRESENTED"))
                    receipts.insert(long(std::llround(FieldDouble(ur, "NUMBER"))));
        }

        // Dates in the table's year-month-day form sort as plain text, so string comparison is
        // enough: 2 March 2024 is "20240302" and comes after "20240229". Both ends of the range
        // are included.
        const CString from = TextDateToDbf(fromDate), to = TextDateToDbf(toDate);
        double running = opening;
        int count = 0;
        {
            TagScope byReference(t, "REF_TAG");
            const auto inRange = [&](DATA4* r) {
                const CString date = FieldTextTrimmed(r, "TRANSDATE");
                return date >= from && date <= to;
            };
            // The record numbers are collected first and each record is then fetched by number.
            for (long record : TransactionRecords(t, key, inRange)) {
                d4go(t, record);
                ++count;
                const double amount = FieldDouble(t, "AMOUNT");
                running += amount;
                if (RoundAmount(running - FieldDouble(t, "BALANCE"), 2) != 0 &&
                    int(FieldDouble(t, "TRANSNUM")) != count)
                    balanced = false;
                const CString number = FieldTextTrimmed(t, "NUMBER");
                // The number splits into a two-letter prefix and its last six digits: "CH000123"
                // is a cheque with item 123.
                const CString prefix = number.Left(2);
                const CString lastSix = number.Right(6);
                enum { None, Cheque, Receipt, Eft } kind = None;
                // A cheque numbered 000000 is handled as an electronic payment, in step with the
                // list above, which also takes payments numbered 0.
                if (prefix == "CH") kind = lastSix == "000000" ? Eft : Cheque;
                else if (prefix == "RE") kind = Receipt;
                else if (prefix == "EF") kind = Eft;
                const long item = atol(lastSix);

                CString clearance;
                bool named = false;
                // The seek moves ur to the receipt so that its TYPE can be looked up among the
                // page's clearance types. When the receipt or its type is not found, named stays
                // false and no clearance row is added.
                if (kind == Receipt && d4seekDouble(ur, double(item)) == r4success) {
                    const int type = FieldInt(ur, "TYPE");
                    for (const auto& c : page.ClearanceTypes())
                        if (c->type == type) {
                            clearance = c->name;
                            named = true;
                            break;
                        }
                }
                bool highlight = false;
                if (kind == Cheque) highlight = cheques.count(item) != 0;
                if (kind == Receipt) highlight = receipts.count(item) != 0;
                if (kind == Eft) {
                    const CString details = FieldTextTrimmed(t, "DETAILS");
                    // A payment out is negative in the ledger, so its magnitude is compared:
                    // -250.00 matches a payment of 250.00 with the same text.
                    const double wanted = std::fabs(RoundAmount(amount, 2));
                    for (const EftPayment& p : payments)
                        if (p.add1 == details && ParseAmount(p.amount) == wanted) highlight = true;
                }
                const COLORREF colour = highlight ? kUnpresentedRow : 0;
                CString counted;
                // The first column joins the position on this card to the number, as in "03
                // CH000123".
                counted.Format("%02d %s", count, (LPCTSTR)number);
                report.AddRow();
                ColourRow(report, colour,
                          {counted, FieldTextTrimmed(t, "NAME"), DbfDateToText(FieldTextTrimmed(t, "TRANSDATE")),
                           FieldTextTrimmed(t, "TRANSNAME"), FieldTextTrimmed(t, "DETAILS")});
                AddAmounts(report, t, colour);
                if (named) {
                    const COLORREF rowColour = highlight ? kUnpresentedClearanceRow : 0;
                    report.AddRow();
                    ColourRow(report, rowColour, {"", "", "", "", clearance});
                    // The amount cells are set to blanks only so that the colour covers the whole
                    // row.
                    for (int c = 6; c <= 8; ++c) report.SetCell(c, "", 0, rowColour);
                }
            }
        }
        report.AddRow();
        report.SetCell(3, DbfDateToText(FieldTextTrimmed(l, "LASTDATE")));
        report.SetCell(5, "Closing Balance");
        // Shows the ledger's stored closing balance. The running sum is not printed; it serves the
        // archive check below.
        report.SetCell(8, FormatMoney(closing), 1);
        report.AddRow();

        DATA4* i = interest.get();
        DATA4* it = ibatrans.get();
        const int numberWidth = int(f4len(d4field(it, "NUMBER")));
        // A ledger can have several interest accounts, and each gets its own heading, transactions
        // and closing balance.
        for (int found = d4seek(i, key); found == r4success; found = d4seekNext(i, key)) {
            if (d4deleted(i)) continue;
            const CString account = FieldTextTrimmed(i, "BANKACCOUN");
            AddInterestAccountRow(report, i);
            // The number padded to the field's width: "123" must not take the rows of "1234".
            CString padded;
            // In a field ten wide, "123" becomes "123" followed by seven blanks.
            padded.Format("%-*s", numberWidth, (LPCTSTR)account);
            // The account number finds the rows, and the filter then keeps those whose REFNUM is
            // this ledger's.
            const auto rows = TransactionRecords(
                it, padded, [&key](DATA4* r) { return CString(f4str(d4field(r, "REFNUM"))) == key; });
            for (long record : rows) {
                d4go(it, record);
                AddTransactionRow(report, it);
            }
            report.AddRow();
            report.SetCell(5, "Closing Balance");
            report.SetCell(8, FormatMoney(FieldDouble(i, "AMOUNT")), 1);
            if (!rows.empty()) report.AddRow();
        }

        // An archived card must agree with its ledger. Opening 100.00 with transactions of 50.00
        // and -30.00 needs a closing balance of 120.00 and a TRANSTOT of 2. The test stands before
        // the output, so a card that fails is neither written nor shown.
        if (request.mode == kLedgerCardArchived &&
            (!balanced || RoundAmount(RoundAmount(running, 2) - closing, 2) != 0 ||
             long(std::llround(FieldDouble(l, "TRANSTOT"))) != count))
            return false;
    }

    // Flag 1 writes a time-stamped file in the scratch folder and shows it, and flag 2 writes to
    // the caller's filing without showing it. Any other value only fills the report.
    if (request.flag == 1) {
        CString path;
        path.Format("%s\\TrustAccountLedger_%s.pdf", (LPCTSTR)doc.GetScratchFolder(), (LPCTSTR)NowFileStamp());
        report.FileTo({path, CString(), false, InstalledViewer(doc)});
        report.PrintToPdf(false);
        // Showing comes after PrintToPdf because the file must exist first.
        report.Filing().Show(path);
    } else if (request.flag == 2) {
        report.FileTo(request.filing);
        report.PrintToPdf(false);
    }
    return true;
}

// For callers that need only the output and the result: the filled report is dropped on return.
bool PrintLedgerDetail(CTrustPrintTrialBalance& page, CSettlementDoc& doc, const LedgerCardRequest& request) {
    CPrintGridReport report;
    return PrintLedgerDetail(page, doc, request, report);
}

}  // namespace trust::reports
