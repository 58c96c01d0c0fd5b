// The search-charge import (command 32843, "Import Search Extracts"): a supplier's CSV
// extract of company-search charges, one charge per settlement file, set beside the charges
// recorded in each file's settlement calculation in the Company Search Mismatch Report.
//
// The extract:
//   1. The first line holds headings and is skipped; reading stops at the first empty line,
//      and lines of data after it are named as not read.
//   2. Columns 1 (date, shown as it is), 6 (reference), 9 (amount) and 10 (GST), counted
//      from 1; amounts lose every "$" and are read as written amounts (TryParseWrittenAmount),
//      so "$1,234.50" reads 1234.50, and "(12.50)", "1e3" or "12,50" is no amount: that line
//      is not read. A line with more values than the headings (or 14) name is not read: an
//      unquoted thousands comma has moved its columns.
//   3. Lines of one reference sum into one charge in the order of first appearance, with the
//      first line's date; a line without a reference is skipped. A reference with a line not
//      read is left out whole, and named.
// The report:
//   4. A charge without a live rates record adds no row; one without props gives its
//      reference and date only and stays out of the totals.
//   5. A file is sought by the reference right-aligned in nine characters, and when that is
//      absent left-aligned (the form every other reference seek uses).
#pragma once

#include "core/settlement_doc.h"
#include "services/search_charge_extract.h"

#include <vector>

class GridReport;

namespace shell {
class CommandContext;
}

namespace services {

// The message that names the lines `ReadSearchChargeExtract` did not read, the first 15 of them.
CString UnreadLinesText(const CString& path, const std::vector<CString>& unread);

// The reason of a row, from the recorded amount and GST against the charge's.
CString MismatchReason(double recordedAmount, double recordedGst, double amount, double gst);

// Sets the report's title and eleven columns (amounts right-aligned).
void SetUpMismatchReport(GridReport& report);
// Adds the rows of the charges found in rates; returns the number of rows added (no rows
// when a table does not open, after its opener's message). With rows, the separator and the
// totals row follow.
int AddMismatchRows(CSettlementDoc& doc, const std::vector<CImportExtracts>& charges, GridReport& report);

// Command 32843: the file's choice, the reading, the report dialog and the messages.
void OnImportExtracts(shell::CommandContext& ctx);

}  // namespace services
