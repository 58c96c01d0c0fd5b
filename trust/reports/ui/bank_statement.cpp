// The bank statement and negative ledgers page and its printers: see bank_statement.h.
#include "trust/reports/ui/bank_statement.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "trust/reports/ui/bank_resources.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>
#include <utility>
#include <vector>

namespace trust::reports {
// Fills two reports from one page, and m_bNegativeLedgers decides which of them the Print button
// makes. The statement goes from the last end of day's bank balance through the presented receipts
// and then the cheques, with one running balance passed by reference through both, to the stored
// bank balance. What the items do not explain becomes an adjustment row. The other report lists
// and counts the ledgers whose closing balance is negative. In both, quiet renders under the given
// filing instead of storing the report.
const char kStatementNothingToPrint[] = "Nothing to print";
}

using namespace trust;
using namespace trust::reports;

namespace {

using Columns = std::vector<std::pair<const char*, int>>;

// The fill addresses these columns by position, counted from 1, so a column moved here needs its
// SetCell numbers changed in AddPresented and FillStatement.
const Columns kStatementColumns{{"Trans. #", 80}, {"Ref. #", 80},    {"Date", 85},  {"Credit $", 100},
                                {"Debit $", 100},  {"Balance $", 100}, {"Notes", 100}, {"Present Date", 85}};
const Columns kNegativeColumns{{"# ", 30},           {"Ref. #", 60},           {"Sellers Name", 200},
                               {"Buyers Name", 200}, {"Property Addr.", 200}, {"Balance.", 80}};

// Stops at the first match and leaves the table positioned there, which does no harm because
// AddPresented starts again from the top.
bool AnyPresented(DATA4* table) {
    for (int rc = d4top(table); rc == r4success && !d4eof(table); rc = d4skip(table, 1))
        if (!d4deleted(table) && FieldTrue(table, "PRESENTED")) return true;
    return false;
}

// One row per live presented item in record order; the running balance moves by `sign`.
void AddPresented(CPrintGridReport& report, DATA4* table, bool receipts, double& balance) {
    for (int rc = d4top(table); rc == r4success && !d4eof(table); rc = d4skip(table, 1)) {
        if (d4deleted(table) || !FieldTrue(table, "PRESENTED")) continue;
        const double amount = FieldDouble(table, "AMOUNT");
        // NUMBER arrives as a double and is rounded, as a plain cast would cut 122.9999 down to
        // 122. Receipt 123 then shows as "RE 000123".
        const long number = long(std::llround(FieldDouble(table, "NUMBER")));
        report.AddRow();
        CString name;
        if (receipts)
            name.Format("RE %06ld", number);
        else name = ChequeNumberText(number, FieldTrue(table, "EFTCHQ"));
        report.SetCell(1, name);
        report.SetCell(2, FieldTextTrimmed(table, "REFNUM"));
        report.SetCell(3, DbfDateToText(FieldTextTrimmed(table, "TRANSDATE")));
        // A receipt goes under Credit and raises the balance, a cheque goes under Debit and lowers
        // it: from 1000.00, a receipt of 200.00 gives 1200.00 and a cheque of 50.00 then gives
        // 1150.00.
        report.SetCell(receipts ? 4 : 5, FormatMoney(amount), 1);
        balance += receipts ? amount : -amount;
        report.SetCell(6, FormatMoney(balance), 1);
        const CString presented = FieldTextTrimmed(table, "PRESNTDATE");
        if (!presented.IsEmpty()) report.SetCell(8, DbfDateToText(presented));
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CTrustPrintBankStatement, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintBankStatement, CNewPropertyPage)
    ON_BN_CLICKED(kIdcBankPrint, OnPrint)
END_MESSAGE_MAP()

CTrustPrintBankStatement::CTrustPrintBankStatement(CSettlementDoc& doc)
    : CNewPropertyPage((RegisterBankResources(), IDD)), m_doc(doc) {}

CTrustPrintBankStatement::~CTrustPrintBankStatement() = default;

// Returns 1 only for a quiet run with nothing to print; after output, and also after the message
// box, it returns 0.
int CTrustPrintBankStatement::PrintBankStatement(const ReportFiling& filing, bool quiet, bool saveCsv) {
    CPrintGridReport report;
    report.FileTo(filing);
    if (!FillStatement(report)) {
        if (quiet) return 1;
        ShowMessageBox(kStatementNothingToPrint, MB_OK);
        return 0;
    }
    if (quiet)
        report.PrintToPdf(false);
    else
        StoreReport(m_doc, report, ReportWorkFolder() + "\\TrustBankStatement.pdf", saveCsv);
    return 0;
}

bool CTrustPrintBankStatement::FillStatement(CPrintGridReport& report) {
    TableHandle totals, cheques, receipts;
    if (OpenTable(m_doc, totals.Slot(), kTotalsTable, 0) != 1) return true;  // an empty statement
    TrustTotals figures(totals.get());
    double opening = 0, bank = 0;
    figures.Read(kLastEndOfDayBank, opening);
    figures.Read(kBankBalance, bank);
    // A table that does not open also ends in true, so the caller outputs an empty report and does
    // not claim there was nothing to print.
    if (OpenTable(m_doc, cheques.Slot(), kUchequeTable, 0) != 1 || OpenTable(m_doc, receipts.Slot(), kUreceiptTable, 0) != 1)
        return true;
    // Presented items that leave the balance where it was still explain nothing away: any
    // presented item is reported, and so is a moved balance without one.
    if (RoundAmount(bank - opening, 2) == 0 && !AnyPresented(cheques.get()) && !AnyPresented(receipts.get()))
        return false;

    CString today = NowStampText().Left(10);
    report.Title.Format("%s - Trust Account Bank Statement on %s", (LPCTSTR)m_doc.GetFirmName(), (LPCTSTR)today);
    AddReportColumns(report, kStatementColumns, {3, 4, 5});

    CString openingDate;
    figures.ReadDate(kLastEndOfDayBank, openingDate);
    figures.Read(kLastEndOfDayBank, opening);
    report.AddRow();
    report.SetCell(3, DbfDateToText(openingDate));
    report.SetCell(6, FormatMoney(opening), 1);
    report.SetCell(7, "Open Bal.");
    double balance = opening;
    // All receipts come before all cheques, so the balance column does not follow the dates across
    // the two groups; the final balance is the same in either order.
    AddPresented(report, receipts.get(), true, balance);
    AddPresented(report, cheques.get(), false, balance);

    CString bankDate;
    figures.ReadDate(kBankBalance, bankDate);
    figures.Read(kBankBalance, bank);
    // Whatever the listed items leave unexplained: a running balance of 1150.00 against a stored
    // 1145.00 prints an adjustment of -5.00. The closing row then shows the stored figure, not the
    // running one.
    const double difference = RoundAmount(bank - balance, 2);
    if (difference != 0) {
        report.AddRow();
        report.SetCell(3, DbfDateToText(bankDate));
        report.SetCell(6, FormatMoney(difference), 1);
        report.SetCell(7, "Adjustment");
    }
    report.AddRow();
    report.SetCell(3, DbfDateToText(bankDate));
    report.SetCell(6, FormatMoney(bank), 1);
    report.SetCell(7, "Closing Bal.");
    return true;
}

// There is no "nothing to print" case here: without negative ledgers the list is still output,
// with a count of 0. The CSV check box has no effect on it.
void CTrustPrintBankStatement::PrintNegativeLedgerList(const ReportFiling& filing, bool quiet) {
    CPrintGridReport report;
    report.FileTo(filing);
    FillNegativeLedgers(report);
    if (quiet)
        report.PrintToPdf(false);
    else
        StoreReport(m_doc, report, ReportWorkFolder() + "\\TrustNegativeLedgers.pdf", false);
}

void CTrustPrintBankStatement::FillNegativeLedgers(CPrintGridReport& report) {
    report.Title.Format("%s - Trust Negative Account Ledger List as at %s", (LPCTSTR)m_doc.GetFirmName(),
                        (LPCTSTR)NowStampText());
    AddReportColumns(report, kNegativeColumns, {5});

    int count = 0;
    TableHandle ledgers;
    if (OpenIndexedTable(m_doc, ledgers, kLedgersTable, {kLedgersRefIndex})) {
        DATA4* t = ledgers.get();
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            if (d4deleted(t)) continue;
            // Rounding first keeps residues out: -0.004 counts as zero and is skipped, while -0.01
            // is listed.
            if (!(RoundAmount(FieldDouble(t, "CLOSINGBAL"), 2) < 0)) continue;
            // The raised count numbers the row and, after the walk, is the total in the footer.
            AddLedgerListRow(report, t, ++count);
        }
    }
    ledgers.Close();
    // The first row stays blank as a gap; the second takes the dashes.
    report.AddRow();
    report.AddRow();
    report.SetCell(5, "---------------------------------------------", 1);
    report.AddRow();
    report.SetCell(5, "Total Number of Ledgers with Negative Balance", 1);
    CString total;
    total.Format("%d", count);
    report.SetCell(6, total, 1);
}

void CTrustPrintBankStatement::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcBankSaveCsv, m_bSaveCsv);
    DDX_Control(pDX, kIdcBankPrint, m_printButton);
}

BOOL CTrustPrintBankStatement::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    // The prompt control exists only once the dialog has been created, and the flag is read just
    // here and in OnPrint, so it has to be set before the page is shown.
    if (m_bNegativeLedgers) SetDlgItemText(kIdcStatementPrompt, "About to Negative Ledgers. Continue?");
    return TRUE;
}

void CTrustPrintBankStatement::OnPrint() {
    // Loads the check box into m_bSaveCsv, which only the statement uses.
    UpdateData(TRUE);
    if (m_bNegativeLedgers) PrintNegativeLedgerList(ReportFiling(), false);
    else PrintBankStatement(ReportFiling(), false, m_bSaveCsv != 0);
}
