// "File Status Report" (form 126): the settlement files by their state (all files, fallen
// through, unsettled and settled, each with its sub-modes), one date per file whose meaning
// the state gives (cancelled, latest condition, proposed, booked or settled date, the trust
// ledger's last transaction), the referring agent, the conveyancer, the parties, the property
// and the firm's fee or the trust balance; fallen-through files show their cancel reason and
// the report ends with a count per reason.
//
// Design note.
//   1. A range needs an end date; an empty start is no lower bound. A date is in the range
//      when it is set and lies from the start to the end, both included, so a file without
//      OPENDATE is never listed under the statuses that test it.
//   2. The trust ledger (ledgers, aledgers for archived files) is read by REFNUM, live
//      records only, for "Funds Held in Trust" and every settled sub-mode; its CLOSINGBAL is
//      compared in cents.
//   3. The extract's KEY is the shown date as "%Y%m%d" with "Sort on Date" (dateless files
//      first), else REFNUM; equal keys keep the order written (reference order, the current
//      files before the archived ones).
//   4. A cancel reason outside 0 to 7 shows its number and counts in no reason row.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

enum FileStatus { kAllFiles = 0, kFallenThrough = 1, kUnsettled = 2, kSettled = 3 };

struct FileStatusValues : FrameValues {
    int status = kAllFiles;
    int subMode = 0;
    bool sortOnDate = false;
    CString location;
};

struct FileStatusOptions {
    bool referrerColumn = false;  // column 5 shows the two referrer codes
    static FileStatusOptions ForFirm(const CString& firmCode);
};

// The sub-mode buttons' captions for a status; "" for a hidden button.
std::vector<CString> FileStatusSubModeCaptions(int status);
// The mode text that ends the title.
CString FileStatusModeText(int status, int subMode);
// "Not Specified" .. "Contract Terminated" for 0 to 7, the number itself otherwise.
CString CancelReasonText(int reason);

// The report of the files the values select. Stopped when a table or the extract could not be
// opened (the user has been told), Nothing when no file is listed.
RunOutcome FillFileStatusReport(CSettlementDoc& doc, const FileStatusValues& values, const FileStatusOptions& options,
                                GridReport& report);

}  // namespace reports
