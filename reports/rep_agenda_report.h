// "Rep's Agenda Report" (form 130): the open tasks of the agenda, from a start date on, for
// which a real-estate agency's rep is responsible on a side the firm acts for, grouped by
// agency and rep. Each agency gets its own report addressed to its principal; the reports are
// made in the scratch folder, joined into one, filed under the year's settlement reports and
// shown.
//
// Design note.
//   1. One extract row per task taken, keyed agency (6) + agent name (40) + file (9) + day
//      (8), so the read-back groups by agency, then agent, then file and day.
//   2. A task's responsible text (the buyer, or a condition's responsible party) resolves to
//      an agent by the first of: "Buyer", "Seller", the seller's agent by name, the buyer's
//      agent by name; a side the firm does not act for drops it.
//   3. A company report's file name carries the agency code made safe for a file name, so a
//      code with "\" or ":" stays inside the scratch folder.
//   4. A new agent heading also starts its files afresh, so each agent's tasks show their
//      file's heading even where two agents of one agency share a file.
#pragma once

#include "reports/report_frame.h"

#include <vector>

class GridReport;

namespace reports {

struct RepAgendaValues {
    CString startText;  // as typed; "" takes every day
    int64_t start = 0;
    CString repCode;      // as typed
    CString companyCode;  // as typed
};

struct RepAgendaRun {
    CString folder;                // the scratch folder the company reports are in
    std::vector<CString> reports;  // one per agency, in agency-code order
};

// Extracts the tasks and renders one PDF per agency into the scratch folder (the earlier
// run's company reports deleted first). Listed with the reports made; Nothing when no task
// was taken; Stopped when a table did not open or the extract or the folder could not be
// made (the user told why).
RunOutcome MakeRepAgendaReports(CSettlementDoc& doc, const RepAgendaValues& values, GridReport& report,
                                RepAgendaRun& run);

// Joins the run's reports in order (one report is its own join), copies the result into the
// year's settlement reports under its own name and opens the copy, protected. The copy's
// path, or "" after the failure message.
CString StoreRepAgendaReport(CSettlementDoc& doc, const RepAgendaRun& run, const ReportViewer& viewer);

}  // namespace reports
