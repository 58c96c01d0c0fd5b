// The current file's short state report: who the office acts for, the other agents, the
// contract's conditions, settlement, rates, balance sheet, instructions and trust ledger,
// built from the file's records into the session's summary texts, and the status text
// that joins them with the connection details for the side pane.
#pragma once

class CSettlementDoc;

namespace shell {

// Rebuilds every summary text of the session from the current file's records, then the
// main window title and the status text. With no current file, or when a table does not
// open, the summary texts are left as they were; the title and status text are rebuilt.
void RefreshFileSummary(CSettlementDoc& doc);
// Rebuilds the session's status text from its summary texts and marks it changed.
void BuildStatusText(CSettlementDoc& doc);

}  // namespace shell
