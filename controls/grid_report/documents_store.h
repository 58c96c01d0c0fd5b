// The office's documents tree as the reports file into it: each year's trust reports under
// Documents\Trust\Reports\YEAR and the other reports under Documents\Settlement\Reports\YEAR,
// below the network database drive and the database folder, every copy named with the time
// it was filed, a hyphen and the report PDF's own file name.
#pragma once

#include "platform/mfc/afx.h"

class CSettlementDoc;

// The year folder for reports filed at `when`.
CString DocumentsStoreFolder(const CSettlementDoc& doc, bool trust, const CTime& when);
// The full name of the copy of `reportPath` filed at `when` (runs of backslashes collapsed).
CString DocumentsStoreTarget(const CSettlementDoc& doc, bool trust, const CTime& when,
                             const CString& reportPath);

// "Failed to save the Generated Report (%d %s)..." with the system's error and its text.
CString ReportCopyFailureText(DWORD error);

// Files a copy of the report PDF, replacing a copy of the same name; missing folders are
// made. On failure the user is told (with the system's error) and "" comes back.
CString FileReportCopy(const CSettlementDoc& doc, bool trust, const CTime& when,
                       const CString& reportPath);
