// The trust reports as the rest of the trust account reaches them. The reports are built in
// trust/reports and the PDF joining in documents/, both after this folder, so their
// InstallServices fill this seam; until then an entry is empty and its caller treats it as
// "nothing to print" (no file written). Tests fill it with recording stand-ins.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>

class CSettlementDoc;

struct TrustReportServices {
    // A log report rendered into the session's report PDF path with its outline title. An
    // empty `start` reports the whole log, otherwise the entries dated from `start` to `end`
    // ("dd/mm/yyyy", both inclusive). 0 rendered; 1 nothing to print (the log is empty or
    // could not be opened). `quiet` 0 tells the user about an empty log; any other value
    // shows nothing.
    using LogPrinter = std::function<int(CSettlementDoc& doc, const CString& start, const CString& end, int quiet)>;
    LogPrinter PrintChequeLog;
    LogPrinter PrintReceiptLog;
    LogPrinter PrintJournalLog;
    // The unpresented cheques (cheques 1) or receipts (receipts 1) list rendered into the
    // session's report PDF path; saveCsv 1 first asks for a CSV file and writes the list.
    std::function<void(CSettlementDoc& doc, int cheques, int receipts, int saveCsv)> PrintUnpresentedLists;
    // Appends `added` to `base` into `output` (which may be the base), keeping the added
    // file's bookmark; without a base, writeAddedAlone writes the added file alone. True
    // when a PDF cannot be read.
    std::function<bool(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                       bool writeAddedAlone)>
        MergePdfFiles;
};

// Replaces the services; returns the previous ones.
TrustReportServices SetTrustReportServices(const TrustReportServices& services);
const TrustReportServices& GetTrustReportServices();
