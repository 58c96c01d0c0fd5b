// A title search request without its windows: the values the request form edits, a new
// request's defaults from the current file, the type's defaults, and the writes of Add, Edit
// and the view's close, each under its lock with both index files open. A refused lock
// writes nothing and says so to the caller, which offers to try again.
#pragma once

#include "core/settlement_doc.h"

namespace services {

// What the file gives a new request's type defaults.
struct SearchFileDefaults {
    CString lot, strataPlan, volumeFolio;
};

struct SearchRequest {
    int type = 0;  // position in kSearchTypes
    CString mode;  // MODE as stored (read only; a write takes the letter of `type`)
    CString orderedBy, code, number, address, owner, line1, line2;
    CString reorderDate;  // dd/mm/yyyy or ""
    bool wantFax = false, urgent = false, informationSupplied = false;
    // What the view adds: dates as dd/mm/yyyy, times as %H:%M:%S, and the deleted mark.
    CString dateRequested, timeRequested, dateOrdered, timeOrdered, dateReceived, timeReceived;
    bool cancelled = false;
};

// A new request: ordered by "%-11s%s" of the user (without the trailing digit) and the file's
// key, the firm's code, and the current file's address, seller and defaults.
SearchRequest NewSearchRequest(CSettlementDoc& doc, SearchFileDefaults& defaults);

// The type change: the number label, the number and first notes line the type starts with,
// and whether "Information Supplied" shows.
struct SearchTypeDefaults {
    CString label, number, line1;
    bool informationShown = false;
};
SearchTypeDefaults DefaultsForType(int type, const SearchFileDefaults& file);

enum class SearchWrite { Written, Locked, Failed };
// Appends the request (DATE_REQ today, TIME_REQ now; DATE_ORD, DATE_REC and DATE_BIL empty).
SearchWrite AppendSearch(CSettlementDoc& doc, const SearchRequest& request, long* record = nullptr);
// Reads a record into the request; false when it cannot be reached.
bool ReadSearch(CSettlementDoc& doc, long record, SearchRequest& request);
// Edit's write: the form's fields, never MODE.
SearchWrite WriteSearchEdit(CSettlementDoc& doc, long record, const SearchRequest& request);
// The view's write: the form's fields with the order and receipt, then the deleted mark as
// the view left it; the request date and time stay.
SearchWrite WriteSearchView(CSettlementDoc& doc, long record, const SearchRequest& request);

// The firm a request names: its company record's name and address lines, trimmed.
struct SearchCompany {
    CString name, address1, address2, address3;
};
enum class CompanyLookup { Found, Missing, Unavailable };
// Seeks the code ("%-6s") in the company table: Found with a live record's details; Missing
// (details empty) for an empty code, no record or a deleted one; Unavailable when the table
// could not be opened (its opener has said so).
CompanyLookup LookupSearchCompany(CSettlementDoc& doc, const CString& code, SearchCompany& company);

// The number label of a stored MODE ("Volume/Folio #" for Land Title); empty for a letter
// outside the table.
CString SearchNumberLabel(const CString& mode);

extern const char* const kSearchInUseMessage;

}  // namespace services
