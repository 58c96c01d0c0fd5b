// The search of the third-party lists: the records of a mode's table whose NAME, CODE or
// CLASS contains the search text in capitals, sorted by that field in capitals, read as
// the list's rows. The text enters the engine's query only as one quoted literal.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>

class CSettlementDoc;

namespace parties {

enum class SearchColumn { Name, Code, Class };

// The engine's query and sort for a search text and column: live records only; an empty
// text (after double quotes are dropped) keeps every live record.
CString ThirdPartySearchQuery(const CString& searchText, SearchColumn column);
CString ThirdPartySearchSort(SearchColumn column);

// One row as the list shows it after a search.
struct FoundParty {
    CString code, name, classLetter;
    CString address;  // ADD1, ADD2 and ADD3 joined by single blanks
    CString tel;
    CString idDate;  // clients: CIVDATE as "%d/%m/%Y"
};

// Opens the mode's table (no index), tells `started` how many records match, hands each
// to `row` in the sort order and closes the table. False, with nothing handed, when the
// table does not open or the engine refuses the query.
bool FindThirdParties(CSettlementDoc& doc, const CString& mode, const CString& searchText, SearchColumn column,
                      const std::function<void(int matches)>& started,
                      const std::function<void(const FoundParty&)>& row);

}  // namespace parties
