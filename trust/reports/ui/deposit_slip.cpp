// The bank deposit slip page and its printer: see deposit_slip.h.
#include "trust/reports/ui/deposit_slip.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "trust/reports/ui/bank_resources.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace trust::reports {
const char kDepositNothingToPrint[] = "Nothing to Print!";
}

using namespace trust;
using namespace trust::reports;

namespace {

// These columns count from 1 in SetCell, so "Amount $" is cell 5 and "Receipt #" is cell 7.
const std::vector<std::pair<const char*, int>> kColumns{{"Drawer", 240}, {"Cheque #", 70}, {"Bank", 70},
                                                        {"Branch", 120}, {"Amount $", 92}, {"Refnum", 80},
                                                        {"Receipt #", 80}};
const char kDashes[] = "---------------";

double ReceiptNumber(DATA4* log) { return FieldDouble(log, "NUMBER"); }

bool Resets(DATA4* log) { return FieldTrue(log, "RESETFLAG"); }

// The receipt has a live record among the unpresented ones (ureceipt on its NUMBER tag).
bool Held(DATA4* ureceipt, double number) {
    // The seek lands on the first record with this number and d4skip follows the same tag, so all
    // records of one number stand together and the loop can stop at the first other number. A
    // deleted record is passed over and does not end the search, because a live one may follow it.
    for (int rc = d4seekDouble(ureceipt, number); rc == r4success && !d4eof(ureceipt); rc = d4skip(ureceipt, 1)) {
        if (FieldDouble(ureceipt, "NUMBER") != number) break;
        if (!d4deleted(ureceipt)) return true;
    }
    return false;
}

// The line's amount and those of its receipt's later live lines of the same mode, not reset.
double ReceiptSum(DATA4* log, DATA4* byNumber) {
    // The two handles have separate positions, so the walk on byNumber leaves log on the caller's
    // line. Passing the same handle twice would lose the caller's place in its own loop.
    const long line = d4recNo(log);
    const double number = ReceiptNumber(log);
    const CString mode = FieldTextTrimmed(log, "MODEFLAG");
    double sum = FieldDouble(log, "AMOUNT");
    for (int rc = d4seekDouble(byNumber, number); rc == r4success && !d4eof(byNumber); rc = d4skip(byNumber, 1)) {
        if (FieldDouble(byNumber, "NUMBER") != number) break;
        // Only later lines count against a line. With 500.00 in record 10 and -500.00 in record
        // 14, record 10 sums to 0.00 and record 14 to -500.00, so FillSlip lists neither. With
        // -200.00 in record 14, record 10 sums to 300.00 and is listed.
        if (d4recNo(byNumber) <= line || d4deleted(byNumber)) continue;
        if (FieldTextTrimmed(byNumber, "MODEFLAG") == mode && !Resets(byNumber)) sum += FieldDouble(byNumber, "AMOUNT");
    }
    return sum;
}

// Only the first 17 or 16 characters are compared, with case, so text may follow the phrase in
// DETAILS.
bool CancelsOrAdjusts(DATA4* log) {
    const CString details = FieldText(log, "DETAILS");
    return std::strncmp(details, "RECEIPT CANCELLED", 17) == 0 || std::strncmp(details, "RECEIPT ADJUSTED", 16) == 0;
}

// The earliest line of the receipt cancels or adjusts too: the receipt went in an earlier deposit.
bool FromEarlierDeposit(DATA4* byNumber, double number) {
    // The seek can succeed only on the first key of the number, so the one record tested is the
    // receipt's earliest line. If that line is an ordinary receipt, the receipt was entered in
    // this log and its cancellation is not an old adjustment.
    return d4seekDouble(byNumber, number) == r4success && !d4eof(byNumber) &&
           FieldDouble(byNumber, "NUMBER") == number && CancelsOrAdjusts(byNumber);
}

// The label goes under "Branch" and the amount under "Amount $", so closing figures line up with
// the amounts of the listed receipts.
void AddClosingRow(CPrintGridReport& report, const CString& label, double amount) {
    report.AddRow();
    report.SetCell(4, label, 1);
    report.SetCell(5, FormatMoney(amount), 1);
}

void AddDashRow(CPrintGridReport& report) {
    report.AddRow();
    report.SetCell(5, kDashes, 1);
}

// Takes the digits as the field stores them, without passing through a double as ReceiptNumber
// does.
CString NumberText(DATA4* log) {
    CString text = FieldText(log, "NUMBER");
    text.TrimLeft();
    text.TrimRight();
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CTrustPrintBankDepositSlip, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintBankDepositSlip, CNewPropertyPage)
    ON_BN_CLICKED(kIdcBankPrint, OnPrint)
END_MESSAGE_MAP()

CTrustPrintBankDepositSlip::CTrustPrintBankDepositSlip(CSettlementDoc& doc)
    : CNewPropertyPage((RegisterBankResources(), IDD)), m_doc(doc) {}

CTrustPrintBankDepositSlip::~CTrustPrintBankDepositSlip() = default;

// The filing is set first, then FillSlip decides whether there is a slip at all. Both "nothing to
// print" branches leave before any output, and only the quiet one reports it through the result,
// as 1.
int CTrustPrintBankDepositSlip::PrintBankDepositSlip(const ReportFiling& filing, int copy, bool quiet, bool saveCsv) {
    CPrintGridReport report;
    report.FileTo(filing);
    if (!FillSlip(copy, report)) {
        if (quiet) return 1;
        ShowMessageBox(kDepositNothingToPrint, MB_OK);
        return 0;
    }
    // The quiet path ignores saveCsv, which only StoreReport receives.
    if (quiet)
        report.PrintToPdf(false);
    else
        StoreReport(m_doc, report, ReportWorkFolder() + "\\TrustBankDepositSlip.pdf", saveCsv);
    return 0;
}

// False means just one thing: the log has no usable receipt line. A table or index that does not
// open gives true instead, so the caller goes on to output whatever has been filled by then.
bool CTrustPrintBankDepositSlip::FillSlip(int copy, CPrintGridReport& report) {
    TableHandle account, log, byNumber, totals, ureceipt;
    if (OpenTable(m_doc, account.Slot(), kTrustaccTable, 0) != 1 || OpenTable(m_doc, log.Slot(), kLreceiptTable, 0) != 1)
        return true;  // an empty slip
    DATA4* t = log.get();
    *byNumber.Slot() = d4openClone(t);
    if (!byNumber) return true;
    // The production index opens with the clone but selects none of its tags.
    if (TAG4* tag = d4tag(byNumber.get(), "NUM_TAG")) {
        // Held, ReceiptSum and FromEarlierDeposit all seek by number, so a number tag must be
        // selected on the handle they are given. Here it comes from the production index,
        // otherwise from the separate index opened below.
        d4tagSelect(byNumber.get(), tag);
    } else {
        INDEX4* index = nullptr;
        if (OpenIndex(m_doc, byNumber.get(), &index, kLreceiptNumIndex) != 1) return true;
    }
    // The bank details in the header are read from this first record.
    d4top(account.get());

    // This check runs before the report is touched, which keeps the promise that a false result
    // leaves it unchanged. It looks only at mode, amount and reset flag, so a slip can pass and
    // still list no receipts once Held and ReceiptSum are applied.
    bool anything = false;
    for (int rc = d4top(t); rc == r4success && !d4eof(t) && !anything; rc = d4skip(t, 1)) {
        if (d4deleted(t)) continue;
        const CString mode = FieldTextTrimmed(t, "MODEFLAG");
        anything = (mode == "N" || mode == "Y") && FieldDouble(t, "AMOUNT") > 0 && !Resets(t);
    }
    if (!anything) return false;

    if (OpenTable(m_doc, totals.Slot(), kTotalsTable, 0) != 1 || OpenTable(m_doc, ureceipt.Slot(), kUreceiptTable, 0) != 1)
        return true;
    INDEX4* held = nullptr;
    if (OpenIndex(m_doc, ureceipt.get(), &held, kUreceiptNumIndex) != 1) return true;
    TrustTotals figures(totals.get());
    double depositAmount = 0;
    figures.Read(kNextDeposit, depositAmount);
    // The totals table gives its figures as doubles. The whole number is shown padded in the title
    // and plain in the header: 42 appears as 000042 and as "Deposit #42".
    const int deposit = int(depositAmount);

    const char* word = copy == 1 ? "ORIGINAL" : copy == 2 ? "DUPLICATE" : "";
    report.Title.Format("%s - Trust Account Bank Deposit Slip (#: %06d) %s", (LPCTSTR)m_doc.GetFirmName(), deposit,
                        word);
    CString header = "Date\t: " + NowStampText().Left(10);
    header.TrimRight();
    DATA4* a = account.get();
    for (auto [label, field] : {std::pair{"\nBank\t: ", "BankName"}, std::pair{"\nBranch\t: ", "BankBranch"},
                                std::pair{"\nCredit To\t: ", "BankAccoun"}, std::pair{"\nAccount Number\t: ", "BankNumber"}}) {
        // Trimming after each field removes its trailing padding before the next label is added. A
        // blank field leaves its label ending in the colon.
        header += label + FieldText(a, field);
        header.TrimRight();
    }
    CString depositText;
    depositText.Format("%d", deposit);
    header += "\nDetails for Statement\t: Deposit #" + depositText;
    header.TrimRight();
    header += "\n";
    report.HeaderText = header;

    AddReportColumns(report, kColumns, {4});

    DATA4* u = ureceipt.get();
    DATA4* n = byNumber.get();
    double chequeTotal = 0, cashTotal = 0;
    int cheques = 0;
    // One pass over the log for each mode puts all the "N" cheques ahead of the "Y" cash, each
    // group in the order of the log.
    for (const char* mode : {"N", "Y"}) {
        const bool cheque = mode[0] == 'N';
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            if (d4deleted(t) || !Held(u, ReceiptNumber(t))) continue;
            if (FieldTextTrimmed(t, "MODEFLAG") != mode || Resets(t)) continue;
            // Rounding comes before the comparison because sums of doubles can leave a trace: 0.10
            // + 0.20 - 0.30 is slightly above zero and would otherwise list a cancelled receipt.
            if (RoundAmount(ReceiptSum(t, n), 2) <= 0) continue;
            const double amount = FieldDouble(t, "AMOUNT");
            report.AddRow();
            if (cheque) {
                CString number;
                // Going through an integer drops leading zeros, so "000123" prints as 123, and a
                // blank cheque number prints as 0.
                number.Format("%d", std::atoi(FieldText(t, "CHEQNUM")));
                report.SetCell(1, ProperCaseName(FieldTextTrimmed(t, "DRAWER"), true));
                report.SetCell(2, number);
                report.SetCell(3, FieldTextTrimmed(t, "BANKCODE"));
                report.SetCell(4, FieldTextTrimmed(t, "BANKBRANCH"));
                chequeTotal += amount;
                ++cheques;
            } else {
                report.SetCell(1, "Cash");
                cashTotal += amount;
            }
            report.SetCell(5, FormatMoney(amount), 1);
            report.SetCell(6, FieldTextTrimmed(t, "REFNUM"));
            report.SetCell(7, NumberText(t));
        }
    }

    double logTotal = 0, eftTotal = 0, oldAdjustments = 0;
    // The log total starts from the stored figure and is not summed from the lines. The pass below
    // only corrects it and collects the two amounts to be taken off.
    figures.Read(kReceiptLogTotal, logTotal);
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        if (d4deleted(t)) continue;
        const double number = ReceiptNumber(t);
        const double amount = FieldDouble(t, "AMOUNT");
        if (Held(u, number)) {
            if (FieldTextTrimmed(t, "MODEFLAG") == "T" && !Resets(t)) eftTotal += amount;
            // Subtracting takes the reset line back out of the total: a reset line of -500.00
            // raises it by 500.00.
            if (Resets(t)) logTotal -= amount;
        }
        // This stands outside the Held test, so an adjustment to an earlier deposit's receipt
        // counts even when that receipt is no longer among the unpresented ones.
        if (CancelsOrAdjusts(t) && FromEarlierDeposit(n, number)) oldAdjustments += amount;
    }

    AddDashRow(report);
    AddClosingRow(report, "Log Total", logTotal);
    AddClosingRow(report, "EFT Total", eftTotal);
    if (!AmountsEqual(oldAdjustments, 0)) AddClosingRow(report, "Old Receipt Adjustments", oldAdjustments);
    // With a log total of 1,500.00, old adjustments of -200.00 and 300.00 of EFT this gives
    // 1,400.00. The old adjustments are taken off even when their own row was left out.
    AddClosingRow(report, "Log Total less EFT", logTotal - oldAdjustments - eftTotal);
    AddDashRow(report);
    CString chequeLabel;
    chequeLabel.Format("%d Cheque Total", cheques);
    AddClosingRow(report, chequeLabel, chequeTotal);
    AddClosingRow(report, "Cash Total", cashTotal);
    AddDashRow(report);
    // This total comes from the listed rows alone, so the reader can compare it with "Log Total
    // less EFT", which comes from the stored total.
    AddClosingRow(report, "TOTAL", cashTotal + chequeTotal);
    return true;
}

void CTrustPrintBankDepositSlip::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcBankSaveCsv, m_bSaveCsv);
    DDX_Control(pDX, kIdcBankPrint, m_printButton);
}

BOOL CTrustPrintBankDepositSlip::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    // The base call comes first because its data exchange attaches m_printButton to the control;
    // before that the button has no window.
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    return TRUE;
}

void CTrustPrintBankDepositSlip::OnPrint() {
    // Brings the check box into m_bSaveCsv before it is read. The page prints copy 1, the
    // "ORIGINAL".
    UpdateData(TRUE);
    PrintBankDepositSlip(ReportFiling(), 1, false, m_bSaveCsv != 0);
}
