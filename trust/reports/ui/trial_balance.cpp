// The trial balance page and the summary trial balance: see trial_balance.h.
#include "trust/reports/ui/trial_balance.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/x_progress_wnd.h"
#include "core/date_text.h"
#include "core/file_helpers.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/win/files.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "trust/report_services.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace trust::reports {

namespace {

// The props index that the reference seeks below run on. It has to be one keyed on the reference,
// because both trial balances look a ledger's props record up with the ledger's raw REFNUM.
constexpr int kPropsRefIndex = 11;

// Caption and width of each summary column. SetCell counts these from 1, so the Balance cell is 7,
// while the positions 5 and 6 that FillSummary passes to AddReportColumns match the two money
// columns when counted from zero. Moving a column means changing both.
const std::vector<std::pair<const char*, int>> kSummaryColumns = {
    {"# Ref. #", 50}, {"Vendor Name", 145},  {"Buyer Name", 145}, {"Property Address", 230},
    {"Acting", 40},   {"Intr. Bearing", 60}, {"Balance", 60},     {"Last Trans", 50},
};

// The stored REFNUM, blanks kept: the key of the tables indexed on it.
CString RawReference(DATA4* table) { return CString(f4str(d4field(table, "REFNUM"))); }

// Who the firm acts for, from the settlement companies of the props record.
CString ActingText(DATA4* props, const CString& firmCode) {
    // Both sides are tested before any answer is chosen, because the firm may act for seller and
    // buyer at once. With the firm code only in V_SETTCOMP the result is "Seller"; with it in both
    // fields it is "Both".
    const bool seller = FieldTextTrimmed(props, "V_SETTCOMP") == firmCode;
    const bool buyer = FieldTextTrimmed(props, "P_SETTCOMP") == firmCode;
    if (seller && buyer) return "Both";
    if (seller) return "Seller";
    if (buyer) return "Buyer";
    return "Nobody";
}

// Reads by record number and moves the table's current record, so the value is returned as a plain
// double that the next call cannot disturb.
double TotalAmount(DATA4* totals, int record) {
    GoRecordChecked(totals, record);
    return FieldDouble(totals, "AMOUNT");
}

// The same columns serve ledger cards, interest-bearing accounts and the proof, so the proof's
// labels and sums fall under "Name", "Date" and "Convey.". The positions 5, 6 and 7 given to
// AddReportColumns are Debit, Credit and Balance counted from zero.
const std::vector<std::pair<const char*, int>> kDetailedColumns = {
    {"# Trans. #", 55}, {"Name", 185},   {"Date", 50},     {"Convey.", 70},
    {"Details.", 190},  {"Debit $", 80}, {"Credit $", 80}, {"Balance", 80},
};

// Running figures of one report, gathered by the ledger walk and printed by AddProof. The sums
// stay unrounded until the final comparison. ledgerCount is the table's record count, while listed
// counts just the ledgers that were printed.
struct Proof {
    int listed = 0;
    long ledgerCount = 0;
    int interestCount = 0;
    double ledgerTotal = 0;
    double interestTotal = 0;
};

// The closing block both trial balances end with: the counts, the two sums against
// control records 1 and 17, and the error row when their rounded totals differ.
void AddProof(CPrintGridReport& report, const char* heading, const Proof& p, DATA4* totals) {
    // The control figures come from the totals table, not from the walk, which is what makes the
    // comparison below a check of one against the other.
    const double trustControl = TotalAmount(totals, kTrustBalance);
    const double interestControl = TotalAmount(totals, kInterestBearing);
    CString text;
    report.AddRow();
    report.AddRow();
    report.SetCell(2, heading);
    report.AddRow();
    report.SetCell(2, "Active Ledgers in Trust Account");
    // One sentence is split over two neighbouring cells: with 12 listed, 40 records and 3 accounts
    // it reads "12 of a total " and then "40 Ledgers with 3 Interest Bearing Accounts".
    text.Format("%d of a total ", p.listed);
    report.SetCell(3, text, 1);
    text.Format("%d Ledgers", int(p.ledgerCount));
    if (p.interestCount != 0) {
        CString accounts;
        accounts.Format(" with %d Interest Bearing Accounts", p.interestCount);
        text += accounts;
    }
    report.SetCell(4, text, 0);
    report.AddRow();
    report.SetCell(2, "Trial Balance of Trust Ledgers");
    report.SetCell(3, FormatMoney(p.ledgerTotal), 1);
    report.SetCell(4, FormatMoney(trustControl), 1);
    report.AddRow();
    report.SetCell(2, "Balance of Interest Bearing A/C");
    report.SetCell(3, FormatMoney(p.interestTotal), 1);
    report.SetCell(4, FormatMoney(interestControl), 1);
    report.AddRow();
    report.SetCell(3, "---------------", 1);
    report.SetCell(4, "---------------", 1);
    // Sums of doubles drift by tiny fractions (0.1 + 0.2 is not exactly 0.3), so both sides are
    // rounded to cents before the exact comparison. Just the combined totals are compared: ledgers
    // 100 and interest 50 against controls 90 and 60 give 150 on each side and no error row.
    const double computed = RoundAmount(p.ledgerTotal + p.interestTotal, 2);
    const double control = RoundAmount(trustControl + interestControl, 2);
    report.AddRow();
    report.SetCell(2, "Total Balance of Trust Account");
    report.SetCell(3, FormatMoney(computed), 1);
    report.SetCell(4, FormatMoney(control), 1);
    if (computed != control) {
        report.AddRow();
        report.SetCell(2, "** Cross Referencing Error ** ");
    }
}

// 00:00 of the first day of the month holding the moment 15 days before now.
int64_t ZeroBalanceCutOff() {
    // 1296000 seconds are 15 days of 86400. On 10 March 2026 this lands on 23 February and gives 1
    // February; on 20 March it lands on 5 March and gives 1 March. The previous month therefore
    // stays in view during the first half of a new one.
    const CTime back(CTime::GetCurrentTime().GetTime() - 1296000);
    return CTime(back.GetYear(), back.GetMonth(), 1, 0, 0, 0).GetTime();
}

}  // namespace

}  // namespace trust::reports

using namespace trust;
using namespace trust::reports;

IMPLEMENT_DYNAMIC(CTrustPrintTrialBalance, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintTrialBalance, CNewPropertyPage)
    ON_BN_CLICKED(kIdcDetailed, OnDetailed)
    ON_BN_CLICKED(kIdcPrintTrialBalance, OnPrint)
END_MESSAGE_MAP()

CTrustPrintTrialBalance::CTrustPrintTrialBalance(CSettlementDoc& doc)
    : CNewPropertyPage((trust::reports::RegisterResources(), IDD)), m_doc(doc) {
    // The base initialiser above uses a comma expression so that RegisterResources runs before the
    // base class receives the dialog number.
    ReadClearanceList(m_doc, m_clearanceTypes);
}

CTrustPrintTrialBalance::~CTrustPrintTrialBalance() = default;

// Chooses between the two reports. endOfYear affects the summary alone. The detailed branch leaves
// rendering, filing and showing to RunDetailed, whereas the summary is filled by FillSummary and
// rendered by its caller.
int CTrustPrintTrialBalance::PrintDetailedTrialBalance(const ReportFiling* toCaller, bool detailed, bool endOfYear,
                                                       bool excludeZero, bool pageBreaks) {
    if (!detailed) return PrintSummaryTrialBalance(toCaller, endOfYear);
    CPrintGridReport report;
    CXProgressWnd progress;
    RunDetailed(report, toCaller, excludeZero, pageBreaks, &progress);
    return 1;
}

int CTrustPrintTrialBalance::PrintSummaryTrialBalance(const ReportFiling* toCaller, bool endOfYear) {
    CPrintGridReport report;
    {
        CXProgressWnd progress;
        FillSummary(report, endOfYear, &progress);
        // The progress window is closed before anything is rendered or shown. The handle is tested
        // because no window exists when FillSummary returned early or Create failed.
        if (progress.GetSafeHwnd()) progress.DestroyWindow();
    }
    // A caller's filing names the path and bookmark, so the report is just rendered there.
    // Otherwise the path gets a time stamp and StoreReport takes over.
    if (toCaller) {
        report.FileTo(*toCaller);
        report.PrintToPdf(false);
        return 1;
    }
    CString path;
    path.Format("%s\\PrintTrialBalance-Summary_%s.pdf", (LPCTSTR)m_doc.GetScratchFolder(), (LPCTSTR)NowFileStamp());
    StoreReport(m_doc, report, path, false);
    return 1;
}

// Walks the ledgers in reference order, adds up each one's interest-bearing accounts, lists those
// holding money and closes with the proof. If a table does not open, the report keeps its title
// and columns but has no rows and no proof.
void CTrustPrintTrialBalance::FillSummary(CPrintGridReport& report, bool endOfYear, CXProgressWnd* progress) {
    CString title;
    title.Format(endOfYear ? "%s - Trust Account End Year Trial Balance as at %s"
                           : "%s - Trust Account Summary Trial Balance as at %s",
                 (LPCTSTR)m_doc.GetFirmName(), (LPCTSTR)NowStampText());
    report.Title = title;
    AddReportColumns(report, kSummaryColumns, {5, 6});

    TableHandle ledgers, interest, props, totals;
    if (!OpenIndexedTable(m_doc, ledgers, kLedgersTable, kLedgersRefIndex)) return;
    if (!OpenIndexedTable(m_doc, interest, kNewIntBearTable, kNewIntBearRefIndex)) return;
    if (!OpenIndexedTable(m_doc, props, kPropsTable, kPropsRefIndex)) return;
    // The totals are read by record number, so this table is opened with -1 in place of an index
    // number.
    if (!OpenIndexedTable(m_doc, totals, kTotalsTable, -1)) return;

    DATA4* l = ledgers.get();
    const long ledgerCount = d4recCount(l);
    // The page may be used without ever having a window, and then the progress window gets no
    // parent. A null progress or a failed Create merely leaves the walk without a display.
    if (progress && progress->Create("Processing Database", this->GetSafeHwnd() ? this : nullptr)) {
        progress->SetRange(0, int(ledgerCount));
        progress->SetText("Processing Ledger file.......");
        progress->GoModal();
    }
    const CString firmCode = m_doc.GetFirmCode(false);
    Proof proof;
    proof.ledgerCount = ledgerCount;
    // d4top and d4skip follow the selected index, which gives the reference order. At the end
    // d4skip returns something other than r4success and the loop stops.
    for (int rc = d4top(l); rc == r4success && !d4eof(l); rc = d4skip(l, 1)) {
        if (d4deleted(l)) continue;
        if (progress && progress->GetSafeHwnd()) progress->StepIt();
        const double closing = FieldDouble(l, "CLOSINGBAL");
        // The key keeps its full stored width because d4seek accepts a shorter character key as a
        // partial match: a trimmed "12" could stop at "123".
        const CString key = RawReference(l);
        const CString lastDate = DbfDateToText(FieldTextTrimmed(l, "LASTDATE"));
        double interestSum = 0;
        DATA4* i = interest.get();
        // A ledger can have several interest-bearing accounts. d4seek finds the first and
        // d4seekNext goes on while the key is the same, so accounts of 100 and 250 give an
        // interestSum of 350.
        for (int found = d4seek(i, key); found == r4success; found = d4seekNext(i, key)) {
            if (d4deleted(i)) continue;
            interestSum += FieldDouble(i, "AMOUNT");
            ++proof.interestCount;
        }
        // The two amounts are rounded and tested separately, so a closing balance of -500 is not
        // cancelled by interest of 500 and the ledger is listed. A closing balance of 0.004 with
        // no interest rounds to zero and is left out. Accounts counted above stay in interestCount
        // either way.
        if (RoundAmount(interestSum, 2) == 0 && RoundAmount(closing, 2) == 0) continue;
        proof.ledgerTotal += closing;
        proof.interestTotal += interestSum;
        ++proof.listed;
        report.AddRow();
        CString number;
        number.Format("%02d %s", proof.listed, (LPCTSTR)key);
        report.SetCell(1, number);
        report.SetCell(2, FieldTextTrimmed(l, "VENDOR"));
        report.SetCell(3, FieldTextTrimmed(l, "PURCHASER"));
        report.SetCell(4, FieldTextTrimmed(l, "PROPADD"));
        // Without a props record the Acting cell stays empty, which differs from "Nobody", the
        // answer for a record that names other companies on both sides.
        if (d4seek(props.get(), key) == r4success) report.SetCell(5, ActingText(props.get(), firmCode));
        if (interestSum != 0) report.SetCell(6, FormatMoney(interestSum), 1);
        if (closing != 0) report.SetCell(7, FormatMoney(closing), 1);
        report.SetCell(8, lastDate);
    }

    AddProof(report, "Trial Balance Summary", proof, totals.get());
}

// Builds the ledger cards in one report object. Without page breaks the rows pile up and are
// rendered once at the end. With them, each ledger's rows are rendered to a file of their own,
// cleared for the next ledger, and the files are merged last. The proof figures run across all
// ledgers in both modes.
void CTrustPrintTrialBalance::RunDetailed(CPrintGridReport& report, const ReportFiling* toCaller, bool excludeZero,
                                          bool pageBreaks, CXProgressWnd* progress) {
    const int64_t cutOff = ZeroBalanceCutOff();
    const CString firm = m_doc.GetFirmName();
    CString title;
    title.Format("%s - Trust Account Detailed Trial Balance as at %s", (LPCTSTR)firm, (LPCTSTR)NowStampText());
    report.Title = title;
    AddReportColumns(report, kDetailedColumns, {5, 6, 7});

    std::vector<CString> sections;
    TableHandle ledgers, props, transact, interest, ibatrans, totals;
    // The chain stops at the first table that does not open. The output steps at the bottom still
    // run and produce a report of title and columns.
    const bool opened = OpenIndexedTable(m_doc, ledgers, kLedgersTable, kLedgersRefIndex) &&
                        OpenIndexedTable(m_doc, props, kPropsTable, kPropsRefIndex) &&
                        OpenIndexedTable(m_doc, transact, kTransactTable, kTransactRefIndex) &&
                        OpenIndexedTable(m_doc, interest, kNewIntBearTable, kNewIntBearRefIndex) &&
                        OpenIndexedTable(m_doc, ibatrans, kIbatransTable, kIbatransRefIndex) &&
                        OpenIndexedTable(m_doc, totals, kTotalsTable, -1);
    if (opened) {
        DATA4* l = ledgers.get();
        Proof proof;
        proof.ledgerCount = d4recCount(l);
        if (progress && progress->Create("Processing Database", GetSafeHwnd() ? this : nullptr)) {
            progress->SetRange(0, int(proof.ledgerCount));
            progress->SetText("Processing Ledger file.......");
            progress->GoModal();
        }
        const CString firmCode = m_doc.GetFirmCode(false);
        const TransactionFields transactFields(transact.get());
        int position = 0;
        for (int rc = d4top(l); rc == r4success && !d4eof(l); rc = d4skip(l, 1)) {
            ++position;
            // Asked again for each ledger, so a progress window that no longer exists is not
            // touched.
            const bool shown = progress && progress->GetSafeHwnd();
            if (shown) progress->StepIt();
            const double closing = FieldDouble(l, "CLOSINGBAL");
            const int64_t lastDate = DbfDateToTime(FieldTextTrimmed(l, "LASTDATE"));
            const double transactions = FieldDouble(l, "TRANSTOT");
            const CString key = RawReference(l);
            CString seller, buyer;
            if (d4seek(props.get(), key) == r4success) {
                seller = FieldTextTrimmed(props.get(), "V_SETTCOMP");
                buyer = FieldTextTrimmed(props.get(), "P_SETTCOMP");
            }
            if (shown)
                progress->SetText("Processing Ledger file....... %s  (%d of %d)", (LPCTSTR)key, position,
                                  int(proof.ledgerCount));
            // Each section starts from an empty report. Setting the whole title again also removes
            // the " - Both" that the previous ledger may have added.
            if (pageBreaks) {
                report.Title.Format("%s - Trust Account Detailed Trial Balance as at %s for Ledger %s", (LPCTSTR)firm,
                                    (LPCTSTR)NowStampText(), (LPCTSTR)key);
                report.ClearRows();
            }
            bool section = true;
            // A zero ledger is kept if it was recently active. With a cut-off of 1 February, one
            // last used on 5 February with a positive TRANSTOT is printed, and one last used on 20
            // January is not. Ledgers left out have a closing balance of exactly 0, so ledgerTotal
            // is unaffected.
            if (excludeZero && closing == 0) section = lastDate >= cutOff && transactions > 0;
            if (section) {
                proof.ledgerTotal += closing;
                ++proof.listed;
                report.AddRow();
                report.SetCell(1, "Reference #");
                // The blanks are trimmed from a copy. key itself must keep them for the seeks
                // further down.
                report.SetCell(2, CString(key).TrimLeft() + (FieldTrue(l, "SYSTEMFLAG") ? " (System Ledger)" : ""));
                report.AddRow();
                report.SetCell(1, "Property Addr.");
                report.SetCell(2, FieldTextTrimmed(l, "PROPADD"));
                report.AddRow();
                report.SetCell(1, "Seller Name");
                report.SetCell(2, FieldTextTrimmed(l, "VENDOR") + (seller == firmCode ? " (Acting For)" : ""));
                report.AddRow();
                report.SetCell(1, "Buyer Name");
                report.SetCell(2, FieldTextTrimmed(l, "PURCHASER") + (buyer == firmCode ? " (Acting For)" : ""));
                report.AddRow();
                report.SetCell(3, DbfDateToText(FieldTextTrimmed(l, "OPENDATE")));
                report.SetCell(5, "Opening Balance");
                report.SetCell(8, FormatMoney(FieldDouble(l, "OPENINGBAL")), 1);
                DATA4* t = transact.get();
                // TransactionRecords supplies record numbers, and a null filter takes all it finds
                // for the key. The table must be moved to each record before AddTransactionRow,
                // which is handed no record number.
                for (long record : TransactionRecords(t, key, nullptr)) {
                    d4go(t, record);
                    AddTransactionRow(report, transactFields);
                }
                report.AddRow();
                report.SetCell(3, DbfDateToText(FieldTextTrimmed(l, "LASTDATE")));
                report.SetCell(5, "Closing Balance");
                report.SetCell(8, FormatMoney(closing), 1);
            }
            // This part runs even when the ledger's own card was left out, so the accounts of a
            // zero ledger are still printed and interestTotal stays complete for the proof.
            // accounts tells the page-break step below whether there is anything to file.
            int accounts = 0;
            DATA4* i = interest.get();
            for (int found = d4seek(i, key); found == r4success; found = d4seekNext(i, key)) {
                if (d4deleted(i)) continue;
                ++accounts;
                const CString account = FieldTextTrimmed(i, "BANKACCOUN");
                AddInterestAccountRow(report, i);
                proof.interestTotal += FieldDouble(i, "AMOUNT");
                ++proof.interestCount;
                // The whole account number: "123" must not take the rows of "1234".
                DATA4* it = ibatrans.get();
                // The key narrows ibatrans to the ledger, and the filter then picks the rows of
                // this one account, since several accounts can share a ledger.
                const auto rows = TransactionRecords(
                    it, key, [&account](DATA4* r) { return FieldTextTrimmed(r, "NUMBER") == account; });
                for (long record : rows) {
                    d4go(it, record);
                    AddTransactionRow(report, it);
                }
                if (!rows.empty()) report.AddRow();
            }
            // A ledger that printed neither card nor account gets no file. The number comes from
            // the sections stored so far, so it has no gaps: if the third ledger is skipped, the
            // fourth becomes Detailed3.
            if (pageBreaks && (section || accounts > 0)) {
                CString file;
                file.Format("%s\\PrintTrialBalance-Detailed%d.pdf", (LPCTSTR)m_doc.GetScratchFolder(),
                            int(sections.size()) + 1);
                sections.push_back(file);
                CString outline = key;
                // When the firm acts for both sides, the ledger is also exported as CSV and marked
                // "Both" in its bookmark and title. This must come before FileTo and PrintToPdf,
                // which use the outline and the report as they then stand.
                if (seller == buyer && seller == firmCode) {
                    // The reference as typed may hold a path separator: the name is made safe.
                    CString csv;
                    csv.Format("%s\\PrintTrialBalance-%s.csv", (LPCTSTR)m_doc.GetScratchFolder(),
                               (LPCTSTR)SafeFileName(CString(key).Trim()));
                    report.ExportCsv(csv);
                    CString both;
                    both.Format("%s (Both)", (LPCTSTR)key);
                    outline = both;
                    report.Title += " - Both";
                }
                report.FileTo({file, outline});
                report.PrintToPdf(false);
            }
        }
        // The last ledger's rows are cleared so that the proof gets a section of its own. Without
        // page breaks the proof simply follows the ledger rows.
        if (pageBreaks) {
            report.Title.Format("%s - Trust Account Trial Balance Summary as at %s", (LPCTSTR)firm,
                                (LPCTSTR)NowStampText());
            report.ClearRows();
        }
        AddProof(report, "Trial Balance Details", proof, totals.get());
        if (pageBreaks) {
            const CString file = m_doc.GetScratchFolder() + "\\PrintTrialBalance-Summary.pdf";
            // Pushed after all the ledger sections, so it is last in the list handed to the merge.
            sections.push_back(file);
            report.FileTo({file, "Summary"});
            report.PrintToPdf(false);
        }
        if (progress && progress->GetSafeHwnd()) progress->DestroyWindow();
    }

    CString output = toCaller ? toCaller->pdfPath : CString();
    // This file name has no time stamp, so the file of an earlier run is removed before the new
    // one is written.
    if (!toCaller) {
        output = m_doc.GetScratchFolder() + "\\PrintTrialBalance-Detailed.pdf";
        if (GetFileAttributes(output) != INVALID_FILE_ATTRIBUTES) DeleteFile(output);
    }
    // Replaces the filing left by the last section, which would otherwise still point at the
    // summary file.
    report.FileTo({output});
    // Without sections (a table did not open) the title and columns are the report.
    if (!pageBreaks || sections.empty()) report.PrintToPdf(false);
    else MergePdfList(m_doc, sections, output);
    if (!toCaller) InstalledViewer(m_doc)(output, true);
}

void CTrustPrintTrialBalance::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcDetailed, m_bDetailed);
    DDX_Check(pDX, kIdcPageBreaks, m_bPageBreaks);
    DDX_Check(pDX, kIdcExcludeZero, m_bExcludeZero);
    DDX_Control(pDX, kIdcPrintTrialBalance, m_printButton);
}

BOOL CTrustPrintTrialBalance::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    // The two boxes matter for the detailed report alone, and m_bDetailed starts at 0, so they
    // begin hidden. OnDetailed shows them again.
    for (int id : {kIdcPageBreaks, kIdcExcludeZero})
        if (CWnd* box = GetDlgItem(id)) box->ShowWindow(SW_HIDE);
    return TRUE;
}

void CTrustPrintTrialBalance::OnDetailed() {
    // The box is read directly because m_bDetailed is refreshed only by UpdateData. Hiding the two
    // boxes leaves their ticks alone, which does no harm since the summary ignores both values.
    const bool shown = IsDlgButtonChecked(kIdcDetailed) == BST_CHECKED;
    for (int id : {kIdcPageBreaks, kIdcExcludeZero})
        if (CWnd* box = GetDlgItem(id)) box->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CTrustPrintTrialBalance::OnPrint() {
    // Copies the boxes into the members before they are read. The null filing means the report is
    // stored or written to the scratch folder and shown, and the page asks for the ordinary form,
    // never the end-of-year one.
    UpdateData(TRUE);
    PrintDetailedTrialBalance(nullptr, m_bDetailed != 0, false, m_bExcludeZero != 0, m_bPageBreaks != 0);
}
