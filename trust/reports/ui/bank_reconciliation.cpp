// The bank reconciliation page and its printer: see bank_reconciliation.h.
#include "trust/reports/ui/bank_reconciliation.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/ui/bank_resources.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

namespace trust::reports {
// Works out two balances side by side, the ledgers' and the bank's, from the stored control totals
// and holds each against the stored trust balance. PrintBankReconciliation has FillReconciliation
// build the report and then either renders it under the given filing or stores it with an optional
// CSV; the Print button takes the second way. The fill keeps one running figure per side and
// writes to the last row added, so the order of its AddRow calls is the layout of the page.
const char kNotBalanced[] = "** Not Balanced - Adjustments Required **";
}

using namespace trust;
using namespace trust::reports;

namespace {

const char kDashes[] = "---------------";

// Cells of the last row: the ledger side in columns 1 and 2, the bank side in 4 and 5.
void Ledger(CPrintGridReport& report, const char* caption, const CString& amount) {
    // Neither helper adds a row, so one call to each after a single AddRow sets the two sides next
    // to each other. Column 3 stays empty as the gap between them.
    report.SetCell(1, caption);
    report.SetCell(2, amount, 1);
}
void Bank(CPrintGridReport& report, const char* caption, const CString& amount) {
    report.SetCell(4, caption);
    report.SetCell(5, amount, 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTrustPrintBankReconciliation, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintBankReconciliation, CNewPropertyPage)
    ON_BN_CLICKED(kIdcBankPrint, OnPrint)
END_MESSAGE_MAP()

CTrustPrintBankReconciliation::CTrustPrintBankReconciliation(CSettlementDoc& doc)
    : CNewPropertyPage((RegisterBankResources(), IDD)), m_doc(doc) {}

CTrustPrintBankReconciliation::~CTrustPrintBankReconciliation() = default;

int CTrustPrintBankReconciliation::PrintBankReconciliation(const ReportFiling& filing, int renderOnly, int saveCsv) {
    CPrintGridReport report;
    report.FileTo(filing);
    FillReconciliation(report);
    // Rendering only takes its destination from the filing and does not look at saveCsv.
    if (renderOnly == 1)
        report.PrintToPdf(false);
    else
        StoreReport(m_doc, report, ReportWorkFolder() + "\\TrustBankReconcilliation.pdf", saveCsv == 1);
    return 1;
}

void CTrustPrintBankReconciliation::FillReconciliation(CPrintGridReport& report) {
    TableHandle totals;
    // The report is left without title or columns here, and PrintBankReconciliation outputs it all
    // the same.
    if (OpenTable(m_doc, totals.Slot(), kTotalsTable, 0) != 1) return;
    DATA4* t = totals.get();
    TrustTotals figures(t);
    // Each call starts from 0 and ignores the outcome of Read, so a figure that cannot be read
    // enters the sums as zero.
    auto amount = [&figures](int record) {
        double value = 0;
        figures.Read(record, value);
        return value;
    };

    CString monthEndDate, monthEndTime;
    // The brought forward record also dates the start of the period in the title. If it is not
    // reached, both texts stay empty.
    if (GoRecordChecked(t, kBroughtForward) == 0) {
        monthEndDate = FieldText(t, "DATE");
        monthEndTime = FieldText(t, "TIME");
    }
    report.Title.Format("%s - Trust Account Bank Reconciliation from %s %s to %s", (LPCTSTR)m_doc.GetFirmName(),
                        (LPCTSTR)DbfDateToText(monthEndDate), (LPCTSTR)monthEndTime, (LPCTSTR)NowStampText());
    report.ColumnCount = 5;
    // Caption and amount widths are the same on both sides of the 20 wide gap.
    for (int width : {180, 120, 20, 180, 120}) {
        report.ColumnNames.Add("");
        report.ColumnWidths.Add(WORD(width));
    }
    report.AddColumns();

    const double broughtForward = amount(kBroughtForward), statement = amount(kBankBalance);
    // Both sides should arrive at the trust balance by their own route. Ledgers: 1000.00 + 500.00
    // receipts - 300.00 cheques = 1200.00. Bank: 1150.00 + 100.00 unpresented receipts - 50.00
    // unpresented cheques = 1200.00.
    double ledger = broughtForward, bank = statement;
    report.AddRow();
    Ledger(report, "Brought Forward Balance", FormatMoney(broughtForward));
    Bank(report, "Bank Statment Balance", FormatMoney(statement));
    const double receipts = amount(kMonthReceipts), unpresentedReceipts = amount(kUnpresentedReceipts);
    ledger += receipts;
    bank += unpresentedReceipts;
    report.AddRow();
    Ledger(report, "Plus Receipts Total", FormatMoney(receipts));
    Bank(report, "Plus Unpresented Receipts", FormatMoney(unpresentedReceipts));
    const double cheques = amount(kMonthCheques), unpresentedCheques = amount(kUnpresentedCheques);
    ledger -= cheques;
    bank -= unpresentedCheques;
    report.AddRow();
    Ledger(report, "Less Cheques Total", FormatMoney(cheques));
    Bank(report, "Less Unpresented Cheques", FormatMoney(unpresentedCheques));
    report.AddRow();
    report.SetCell(2, kDashes, 1);
    report.SetCell(5, kDashes, 1);
    report.AddRow();
    Ledger(report, "Current Ledger Balance", FormatMoney(ledger));
    Bank(report, "Current Bank Balance", FormatMoney(bank));

    const double trustBalance = amount(kTrustBalance);
    // The adjustment is what must be added to a side to reach the trust balance: 1200.00 against a
    // ledger of 1150.00 gives 50.00. The exact comparison with 0 below works because both
    // differences are rounded to cents first.
    const double adjustLedgers = RoundAmount(trustBalance - ledger, 2);
    const double adjustBank = RoundAmount(trustBalance - bank, 2);
    const bool ledgersOff = adjustLedgers != 0, bankOff = adjustBank != 0;
    if (ledgersOff) {
        report.AddRow();
        Ledger(report, "Adjustment to Ledgers", FormatMoney(adjustLedgers));
    }
    if (bankOff) {
        // When both sides are off, the bank's cells join the row the ledgers have just added; a
        // row is added here only if the ledgers had none. The adjusted balances below pair up in
        // the same way.
        if (!ledgersOff) report.AddRow();
        Bank(report, "Adjustment to Bank Balance", FormatMoney(adjustBank));
    }
    if (ledgersOff) {
        report.AddRow();
        Ledger(report, "Adjusted Ledgers Balance", FormatMoney(adjustLedgers + ledger));
    }
    if (bankOff) {
        if (!ledgersOff) report.AddRow();
        Bank(report, "Adjusted Bank Balance", FormatMoney(adjustBank + bank));
    }

    // From here the stored trust balance is used, not the running ledger figure, so an adjustment
    // does not alter these totals.
    report.AddRow();
    Ledger(report, "Balance of Trust Account Ledgers", FormatMoney(trustBalance));
    const double interestBearing = amount(kInterestBearing);
    report.AddRow();
    Ledger(report, "Balance of Interest Bearing Accounts", FormatMoney(interestBearing));
    report.AddRow();
    report.SetCell(2, kDashes, 1);
    report.AddRow();
    Ledger(report, "Total Balance of Trust Account", FormatMoney(trustBalance + interestBearing));
    if (ledgersOff || bankOff) {
        report.AddRow();
        report.SetCell(4, kNotBalanced);
    }
    // The figures have all been copied into locals by now; neither t nor figures may be used past
    // this point.
    totals.Close();

    // The text goes into the last of the added rows: two blank rows stand above this line, and
    // four above the dashes, as room for the signatures.
    for (int i = 0; i < 3; ++i) report.AddRow();
    report.SetCell(1, "Sighted and checked by Licensee.");
    report.SetCell(4, "Prepared by Operator:  Name:");
    for (int i = 0; i < 5; ++i) report.AddRow();
    report.SetCell(1, "--------------------------------");
    report.SetCell(4, "--------------------------------");
    report.AddRow();
    const CString dated = "Dated: " + NowStampText().Left(10);
    report.SetCell(1, dated);
    report.SetCell(4, dated);
}

void CTrustPrintBankReconciliation::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcBankSaveCsv, m_bSaveCsv);
    DDX_Control(pDX, kIdcBankPrint, m_printButton);
}

BOOL CTrustPrintBankReconciliation::OnInitDialog() {
    // Must come before SetBitmap, as the base class's data exchange is what attaches the button.
    CNewPropertyPage::OnInitDialog();
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    return TRUE;
}

void CTrustPrintBankReconciliation::OnPrint() {
    // Fetches the check box before m_bSaveCsv is passed on.
    UpdateData(TRUE);
    PrintBankReconciliation(ReportFiling(), 0, m_bSaveCsv);
}
