// The Search List's print without its windows: the report's header (the request letter to the
// land titles office when marking unordered searches with an account number), the rows of
// every search to be ordered or awaited, with the ordered-by text, and the marking of the
// unordered ones as ordered; and Delete's marks. The list dialog shows the rows in the grid
// report.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ole_datetime.h"

#include <array>
#include <vector>

namespace services {

struct SearchPrintOptions {
    bool ordered = false;  // "Ordered Searches", else "Unordered Searches"
    bool mark = false;     // "Mark Searches as Ordered" (unordered only)
};

// By the options, the time the print started ("%d/%m/%Y %H:%M:%S" inside) and the office's
// L.T.O. account and box numbers.
CString SearchPrintHeader(const SearchPrintOptions& options, const COleDateTime& now, const CString& firmName,
                          const CString& account, const CString& box);

using SearchPrintRow = std::array<CString, 3>;
// The rows of the searches the options take, in record order (cancelled ones skipped), four
// or more per search; marks the unordered ones as ordered when asked (a refused record lock
// leaves that search unmarked). False when the search table could not be opened.
bool BuildSearchPrint(CSettlementDoc& doc, const SearchPrintOptions& options, std::vector<SearchPrintRow>& rows);

// The print's PDF: "%s\SearchList_%s.pdf" of the scratch folder and the time.
CString SearchPrintPdfPath(const CSettlementDoc& doc, const COleDateTime& now);

enum class SearchDelete { Deleted, Locked, Failed };
// Gives the records the deleted mark under the whole-table lock; a refused lock marks none.
SearchDelete DeleteSearches(CSettlementDoc& doc, const std::vector<long>& records);

extern const char* const kDeleteSearchesQuestion;

}  // namespace services
