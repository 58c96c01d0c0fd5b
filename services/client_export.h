// The client-list export (command 32841, "Export File Data"): every buyer and seller the
// agency acts for, one CSV line each with the party's fields, the settlement file's fields and
// the fields of the party's real-estate agent from the client table, for a spreadsheet.
//
// The file, ClientList.csv in APPDATA's "Settlement" folder:
//   1. Lines end with CR LF; every value is trimmed and quoted, quotes inside doubled (RFC
//      4180), values separated by commas, none after the last.
//   2. The first line names the seller table's fields, then props', then clients', each in
//      table order. Every further line has exactly that many values.
//   3. A buyer line puts each buyer value under the seller field of the same name; a seller
//      field the buyer table lacks is empty, a buyer field the seller table lacks is left out.
//   4. Per settlement file in record order (deleted ones skipped): the buyer line before the
//      seller line, each only when the agency acts for that side (P_SETTCOMP or V_SETTCOMP
//      equals the firm code padded to six) and a flagged party of that side exists.
//   5. An agent code that names no live client gives one empty value per client field.
#pragma once

#include "core/settlement_doc.h"

struct DATA4;

namespace shell {
class CommandContext;
}

namespace services {

// "%APPDATA%\Settlement\ClientList.csv" with runs of backslashes collapsed.
CString ClientListCsvPath();

// Seeks the party table (its REFNUM tag selected) with the nine-character key and walks the
// file's live records in index order: true with the table on the first whose FLAG is true.
// False when none is flagged or the key is absent (an engine failure of the final "go" is
// shown and counts as not found).
bool FindFlaggedParty(DATA4* party, const CString& key);

enum class ClientExportResult {
    Written,        // the file holds the header and `lines` lines
    NotCreated,     // the file cannot be created (or written whole)
    TablesFailed,   // a table or index did not open (its opener told the user); the file is empty
};

// Writes the client list to `path` (an older file replaced), with the progress window.
ClientExportResult ExportClientList(CSettlementDoc& doc, const CString& path, int& lines);

// Command 32841: the question, the export and its messages.
void OnExportFileData(shell::CommandContext& ctx);

}  // namespace services
