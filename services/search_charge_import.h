// The search-charge import (command 32843, "Import Search Extracts"): a supplier's CSV
// extract of company-search charges, one charge per settlement file, set beside the charges
// recorded in each file's settlement calculation in the Company Search Mismatch Report.
//
// The extract:
//   1. The first line holds headings and is skipped; reading stops at the first empty line.
//   2. Columns 1 (date, shown as it is), 6 (reference), 9 (amount) and 10 (GST), counted
//      from 1; amounts lose every "$" before ParseAmount, so "$1,234.50" reads 1234.50.
//   3. Lines of one reference sum into one charge in the order of first appearance, with the
//      first line's date; a line without a reference is skipped.
// The report:
//   4. A charge without a live rates record adds no row; one without props gives its
//      reference and date only and stays out of the totals.
//   5. A file is sought by the reference right-aligned in nine characters, and when that is
//      absent left-aligned (the form every other reference seek uses).
#pragma once

#include "core/settlement_doc.h"

#include <vector>

class GridReport;

namespace shell {
class CommandContext;
}

namespace services {

// One charge of the extract.
struct CImportExtracts {
    CString key;   // the reference trimmed, "%9s"
    CString date;  // the first line's date text
    double amount = 0;
    double gst = 0;
};

// The reference as the extract's key: trimmed and right-aligned in nine characters.
CString ExtractKey(const CString& reference);

// Reads the extract at `path`; false when it cannot be opened.
bool ReadSearchChargeExtract(const CString& path, std::vector<CImportExtracts>& charges);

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
