// Copying a settlement file for the allotments of a subdivision, without the dialog: each
// copy gets the next reference number of the installation's layout and copies of the
// source's props (every field and memo, its notes followed by a "File Opened" entry), conds,
// rates, balance, buyer and seller records, with a new ledger; the first copy becomes the
// current file.
//
// In order:
//   1. props, conds, rates, balance and setup locked whole (one lock list), ledgers, purch
//      and vendor opened with their REFNUM indexes; a failure: "No properties created";
//   2. the source must be a live file: "%s Does not exist", then "No properties created";
//   3. inside one transaction, per copy: the next number (a number this run already gave
//      out is not given again, so the copy is skipped), the props record, NEXTREFNUM, and the
//      copy's ledger at once, so the next number's probe sees it; then per table the copies
//      of the source's conds, rates, balance, purch and vendor records, in number order;
//   4. any failed write rolls everything back: "No properties created" after the engine's
//      message; otherwise commit;
//   5. after a commit with at least one copy: the first made current, the summary rebuilt and
//      "%d new properties created startting at %s"; with none "No properties created".
#pragma once

#include "core/reference_settings.h"
#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

class CSettlementDoc;

extern const char kNoPropertiesCreated[];

struct SubdivisionRequest {
    CString source;  // the reference as entered
    int count = 1;
    // Called before each copy (from 0) is written; a test makes a write fail there.
    std::function<void(int copy)> beforeCopy;
};

// The numbers of the copies made (empty when nothing was created).
std::vector<CString> CopyFileForSubdivision(CSettlementDoc& doc, const ReferenceSettings& settings,
                                            const SubdivisionRequest& request);
