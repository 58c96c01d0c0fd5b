// The trust reports' shared steps: see report_output.h.
#include "trust/reports/report_output.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/file_helpers.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/win/files.h"
#include "platform/win/system.h"
#include "platform/xtp/report_column.h"
#include "trust/report_services.h"
#include "trust/trust_tables.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"

#include <algorithm>
#include <utility>

namespace trust::reports {

const char kCrossReferenceError[] = "** Cross Reference Error **";
const char kUnknownLedger[] = "*** UNKNOWN ***";

// The number is padded to six digits but not cut: 1201 gives "CH 001201", and a seven-digit number
// keeps all seven.
CString ChequeNumberText(long number, bool eft) {
    CString text;
    text.Format(eft ? "EF %06ld" : "CH %06ld", number);
    return text;
}

// A missing table and a reference without a ledger give the same text. The seek moves the ledger
// table's current record, so a caller stepping through that table loses its place.
CString SellerBuyer(DATA4* ledgers, const CString& reference) {
    if (!ledgers || !SeekLedger(ledgers, reference)) return kUnknownLedger;
    CString text;
    text.Format("%s - %s", (LPCTSTR)FieldTextTrimmed(ledgers, "VENDOR").Trim(),
                (LPCTSTR)FieldTextTrimmed(ledgers, "PURCHASER").Trim());
    return text;
}

CString NowStampText() { return CTime::GetCurrentTime().Format("%d/%m/%Y %H:%M:%S"); }
// Without slashes or colons, which a Windows file name cannot hold; year first, so names sort by
// time.
CString NowFileStamp() { return CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"); }

// True means the totals differ and the error was written. Both sides are rounded to cents first,
// so the binary remainder of a long sum, such as 0.1 + 0.2 against 0.3, raises no error. With
// newRow false the text goes into the row already being filled.
bool CrossReferenceCheck(GridReport& report, double computed, double control, int column, bool newRow,
                         int alignment) {
    if (RoundAmount(computed, 2) == RoundAmount(control, 2)) return false;
    if (newRow) report.AddRow();
    report.SetCell(column, kCrossReferenceError, alignment);
    return true;
}

// Count, captions and widths must be in place before AddColumns builds the columns from them;
// alignment comes after, since there is no column to set until then. An index for which GetAt
// gives no column is skipped.
void AddReportColumns(GridReport& report, const std::vector<std::pair<const char*, int>>& columns,
                      std::initializer_list<int> rightAligned) {
    report.ColumnCount = int(columns.size());
    for (const auto& [caption, width] : columns) {
        report.ColumnNames.Add(caption);
        report.ColumnWidths.Add(WORD(width));
    }
    report.AddColumns();
    for (int column : rightAligned)
        if (CXTPReportColumn* c = report.ReportColumns()->GetAt(column)) {
            c->SetAlignment(xtpColumnTextRight);
            c->SetHeaderAlignment(xtpColumnTextRight);
        }
}

// Returns record numbers in TRANSNUM order, and leaves the table wherever the search ended, so the
// caller must go to each record itself. Rows numbered 3, 1, 1 at records 8, 12, 15 come back as
// 12, 15, 8. The filter must not move the table, because d4seekNext goes on from the current
// record.
std::vector<long> TransactionRecords(DATA4* table, const CString& key, const std::function<bool(DATA4*)>& take) {
    std::vector<std::pair<double, long>> found;
    FIELD4* const transNum = FindField(table, "TRANSNUM");
    for (int rc = d4seek(table, key); rc == r4success; rc = d4seekNext(table, key))
        if (!d4deleted(table) && (!take || take(table)))
            found.push_back({transNum ? f4double(transNum) : 0.0, d4recNo(table)});
    // Stable, so rows with equal numbers, or all rows when the table has no TRANSNUM, stay in
    // index order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<long> records;
    for (const auto& f : found) records.push_back(f.second);
    return records;
}

// Looks the names up once for a whole run of rows: the field pointers read whichever record is
// current, and hold only while the table is open. A field the table lacks stays null and is shown
// as blank or zero.
TransactionFields::TransactionFields(DATA4* t)
    : transNum(FindField(t, "TRANSNUM")),
      number(FindField(t, "NUMBER")),
      name(FindField(t, "NAME")),
      date(FindField(t, "TRANSDATE")),
      user(FindField(t, "TRANSNAME")),
      details(FindField(t, "DETAILS")),
      amount(FindField(t, "AMOUNT")),
      balance(FindField(t, "BALANCE")) {}

// Repeats the eight lookups at each call; in a loop, make one TransactionFields and use the other
// overload.
void AddTransactionRow(GridReport& report, DATA4* t) { AddTransactionRow(report, TransactionFields(t)); }

void AddTransactionRow(GridReport& report, const TransactionFields& f) {
    // Copied at once, since f4str returns a shared buffer that the next call overwrites.
    const auto text = [](FIELD4* field) {
        if (!field) return CString();
        CString value(f4str(field));
        value.TrimRight();
        return value;
    };
    const auto number = [](FIELD4* field) { return field ? f4double(field) : 0.0; };
    report.AddRow();
    CString shown;
    shown.Format("%02d %s", int(number(f.transNum)), (LPCTSTR)text(f.number));
    report.SetCell(1, shown);
    report.SetCell(2, text(f.name));
    report.SetCell(3, DbfDateToText(text(f.date)));
    report.SetCell(4, text(f.user));
    report.SetCell(5, text(f.details));
    // Rounded before the sign is tested, so -0.004 counts as zero and goes to column 7. An amount
    // of -25.5 goes to column 6 as 25.5, without its sign.
    const double amount = RoundAmount(number(f.amount), 2);
    if (amount < 0)
        report.SetCell(6, FormatMoney(-amount), 1);
    else
        report.SetCell(7, FormatMoney(amount), 1);
    report.SetCell(8, FormatMoney(number(f.balance)), 1);
}

// Trimming after each step drops the padding but keeps the label: code 016, no branch and account
// 123 give " Bank: 016 Branch: Account: 123".
void AddInterestAccountRow(GridReport& report, DATA4* account) {
    report.AddRow();
    report.SetCell(1, "Intr. Bear A/C");
    CString bank = " Bank: ";
    bank = (bank + FieldTextTrimmed(account, "BANKCODE")).TrimRight();
    bank = (bank + " Branch: " + FieldTextTrimmed(account, "BANKBRANCH")).TrimRight();
    bank = (bank + " Account: " + FieldTextTrimmed(account, "BANKACCOUN")).TrimRight();
    report.SetCell(2, bank);
}

// The output is also the input of each later step, so the files join in list order; only the first
// call passes true. An empty list returns before the delete and leaves an earlier output in place.
void MergePdfList(CSettlementDoc& doc, const std::vector<CString>& files, const CString& output) {
    if (files.empty()) return;
    if (GetFileAttributes(output) != INVALID_FILE_ATTRIBUTES) DeleteFile(output);
    MergeTrustPdfs(doc, CString(), files.front(), output, true);
    for (size_t i = 1; i < files.size(); ++i) MergeTrustPdfs(doc, output, files[i], output, false);
}

// An unset APPDATA leaves the buffer empty. One too long returns the size it needs, at least the
// buffer's, and the contents are then ignored.
CString ReportWorkFolder() {
    char appData[1024] = {0};
    const DWORD length = GetEnvironmentVariable("APPDATA", appData, sizeof appData);
    CString folder;
    folder.Format("%s\\Settlement", length < sizeof appData ? appData : "");
    return folder;
}

void StoreReport(CSettlementDoc& doc, CPrintGridReport& report, const CString& path, bool saveCsv) {
    if (saveCsv) report.OnSaveCsv();
    report.FileTo({path, CString(), true, InstalledViewer(doc)});
    report.SaveToDocuments();
}

// Returns the path of the stored set, or an empty string when no part printed or the copy failed;
// only the failed copy shows a message.
CString SaveReportSet(CSettlementDoc& doc, const std::vector<ReportPart>& parts, const ReportSet& set) {
    const CString work = ReportWorkFolder();
    // x.pdf is not written; it only gives the path a file name after the folder to be made.
    CreateFolderPath(work + "\\x.pdf");
    std::vector<CString> joined;
    for (const ReportPart& part : parts) {
        const CString file = work + "\\" + part.fileName;
        if (GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES) DeleteFile(file);
        if (part.print && part.print(ReportFiling(file, part.outlineTitle))) joined.push_back(file);
    }
    if (joined.empty()) return CString();

    // Read once, so the stamp in the name and the year in the folder agree even when midnight of
    // New Year passes meanwhile.
    const CTime now = CTime::GetCurrentTime();
    CString setName;
    setName.Format(set.nameFormat, (LPCTSTR)now.Format("%Y%m%d%H%M%S"));
    CString merged = work + "\\" + setName;
    // A single part needs no joining; the copy below still gives it the set's name.
    if (joined.size() == 1) {
        merged = joined.front();
    } else {
        const auto& merge = GetTrustReportServices().mergePdfFiles;
        // Without the joining service no merged file is made and the copy below fails.
        if (GetFileAttributes(merged) != INVALID_FILE_ATTRIBUTES) DeleteFile(merged);
        if (merge) {
            merge(doc, joined[0], joined[1], merged, true);
            for (size_t i = 2; i < joined.size(); ++i) merge(doc, merged, joined[i], merged, false);
        }
    }

    CString target;
    // The pattern must take four strings in this order: drive, database folder, year, file name.
    // Format cannot check this.
    target.Format(set.folderPattern, (LPCTSTR)doc.GetNetworkDatabaseDrive(), (LPCTSTR)doc.GetDatabaseFolder(),
                  (LPCTSTR)now.Format("%Y"), (LPCTSTR)setName);
    // A drive or folder that already ends in a backslash would otherwise leave a doubled one.
    target = CollapseBackslashes(target);
    CreateFolderPath(target);
    if (!CopyFile(merged, target, FALSE)) {
        ShowMessageBox(set.failureMessage, MB_OK);
        return CString();
    }
    InstalledViewer(doc)(target, true);
    return target;
}

// Reads the ledger table's current record; the caller moves the table and keeps the running
// number.
void AddLedgerListRow(GridReport& report, DATA4* ledger, int number) {
    CString counter;
    counter.Format("%d", number);
    report.AddRow();
    report.SetCell(1, counter, 1);
    report.SetCell(2, FieldTextTrimmed(ledger, "REFNUM"));
    report.SetCell(3, FieldTextTrimmed(ledger, "VENDOR"));
    report.SetCell(4, FieldTextTrimmed(ledger, "PURCHASER"));
    report.SetCell(5, FieldTextTrimmed(ledger, "PROPADD"));
    report.SetCell(6, FormatMoney(FieldDouble(ledger, "CLOSINGBAL")), 1);
}

}  // namespace trust::reports
