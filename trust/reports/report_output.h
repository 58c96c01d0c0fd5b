// What every trust report shares: the value formats, the closing cross-reference check,
// the two ways a rendered report reaches the user and the report set that joins several
// rendered reports into one stored PDF.
//
// Design note.
//   1. A printer fills its report, then either renders it into the filing its caller hands
//      it (PrintToPdf only: a part of a set, or end of day and end of month), or,
//      for a page's single report, stores it (StoreReport).
//   2. SaveReportSet renders the parts into the work folder (APPDATA "\Settlement") in the
//      page's order, joins them through TrustReportServices::MergePdfFiles and copies the
//      result into the documents tree. A part file is removed before its printer runs, so
//      a printer that writes nothing never lets an older part into the set.
//   3. The check compares the two totals after rounding each to cents, exactly; it writes
//      its error into the report and changes no data.
#pragma once

#include "core/report_filing.h"
#include "core/settlement_doc.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

struct DATA4;
struct FIELD4;
class GridReport;
class CPrintGridReport;
class TableHandle;

namespace trust::reports {

extern const char kCrossReferenceError[];  // "** Cross Reference Error **"
extern const char kUnknownLedger[];        // "*** UNKNOWN ***"

// "CH %06d", or "EF %06d" for an electronic payment.
CString ChequeNumberText(long number, bool eft);
// "%s - %s" of the ledger's VENDOR and PURCHASER, found by a seek of `reference` on the open
// ledgers (REF_TAG selected); "*** UNKNOWN ***" when no live ledger has it.
CString SellerBuyer(DATA4* ledgers, const CString& reference);
// "%d/%m/%Y %H:%M:%S" and "%Y%m%d%H%M%S" of the program clock's present moment.
CString NowStampText();
CString NowFileStamp();

// When the totals differ in cents, "** Cross Reference Error **" goes into `column` of the
// last row, or of a new row when `newRow`. True when the error was written.
bool CrossReferenceCheck(GridReport& report, double computed, double control, int column, bool newRow,
                         int alignment);

// Sets the column count, captions and widths, runs AddColumns and right-aligns the columns
// given (0-based) with their captions.
void AddReportColumns(GridReport& report, const std::vector<std::pair<const char*, int>>& columns,
                      std::initializer_list<int> rightAligned);

// The live records whose key on the selected tag is `key` and that `take` accepts (null:
// all), in TRANSNUM order, record order among equal numbers: the rows of a ledger's or an
// account's transactions as the cards list them.
std::vector<long> TransactionRecords(DATA4* table, const CString& key, const std::function<bool(DATA4*)>& take);

// The fields a transaction row shows, found once for a table whose rows are listed by the
// thousand (null for a field the table lacks).
struct TransactionFields {
    explicit TransactionFields(DATA4* table);
    FIELD4 *transNum, *number, *name, *date, *user, *details, *amount, *balance;
};

// A row of a transaction as the cards show it: "%02d %s" of TRANSNUM and NUMBER, NAME, the
// date, TRANSNAME, DETAILS, the rounded AMOUNT as a debit (negative) or a credit, BALANCE.
void AddTransactionRow(GridReport& report, DATA4* transaction);
void AddTransactionRow(GridReport& report, const TransactionFields& fields);
// The "Intr. Bear A/C" row of the positioned newIntBear account: its bank, branch and number.
void AddInterestAccountRow(GridReport& report, DATA4* account);

// Joins the files in list order into `output` (an older one removed first), each keeping
// its own bookmark; nothing happens for an empty list.
void MergePdfList(CSettlementDoc& doc, const std::vector<CString>& files, const CString& output);

// The folder report parts and sets are made in: APPDATA followed by "\Settlement".
CString ReportWorkFolder();

// A page's single report stored and shown: the CSV save first when asked, then the PDF at
// `path` filed in the documents tree's trust reports and opened in the viewer.
void StoreReport(CSettlementDoc& doc, CPrintGridReport& report, const CString& path, bool saveCsv);

struct ReportPart {
    const char* fileName;      // in the work folder
    const char* outlineTitle;  // the part's bookmark
    // Renders the part into the filing (the part's file and bookmark); true when it joins
    // the set.
    std::function<bool(const ReportFiling&)> print;
};

struct ReportSet {
    const char* nameFormat;     // "%s-...pdf" of the file-name stamp
    const char* folderPattern;  // of the network drive, database folder, year and set file name
    const char* failureMessage;
};

// Renders the parts, joins those that took part and files the result; nothing is stored
// or shown when no part took part. The stored copy's path, or "" when nothing was stored
// (the failure message shown when the copy failed).
CString SaveReportSet(CSettlementDoc& doc, const std::vector<ReportPart>& parts, const ReportSet& set);

// A row of a ledger as the ledger lists show it: its number "%d" (right-aligned), REFNUM,
// VENDOR, PURCHASER, PROPADD and CLOSINGBAL by FormatMoney (right-aligned).
void AddLedgerListRow(GridReport& report, DATA4* ledger, int number);

}  // namespace trust::reports
