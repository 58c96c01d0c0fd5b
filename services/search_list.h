// Title search requests without their windows: the twelve search types, a request's state,
// and the Search List's filter with the records it selects. The typed text enters the
// filter only as an expression literal.
#pragma once

#include "core/settlement_doc.h"

#include <vector>

namespace services {

struct SearchTypeRow {
    const char* item;    // the "Search Type" list's text
    char mode;           // MODE
    const char* label;   // the number's label
    const char* text;    // the type text of the bills
};
inline constexpr int kSearchTypeCount = 12;
extern const SearchTypeRow kSearchTypes[kSearchTypeCount];
// The list position of a MODE letter (read in capitals); -1 for a letter outside the table.
int SearchTypePosition(const CString& mode);

enum class SearchState { Requested, Ordered, Received };
// From DATE_ORD and DATE_REC ("%Y%m%d" or blank).
SearchState SearchStateOf(const CString& dateOrdered, const CString& dateReceived);

// The list's choices, as the drop-down lists give them.
enum class SearchColumn { All, CompanyCode, Address, OwnerName, Mode, Number };
enum class SearchStates { All, Unordered, Ordered, Received };

// The engine expression the list applies: the text condition (capitals as typed), the state
// condition and, unless deleted searches are shown, ".NOT. DELETED()".
CString SearchListFilter(SearchColumn column, const CString& text, SearchStates states, bool showDeleted);

// The record numbers of the search table that the filter selects, in record order; false
// when the table could not be opened or the filter not applied.
bool SelectSearches(CSettlementDoc& doc, const CString& filter, std::vector<long>& records);

}  // namespace services
