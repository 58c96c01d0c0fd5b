// Title search requests without their windows: see search_list.h.
#include "services/search_list.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <string>

namespace services {

// Keeps the table of search types and builds the Search List's engine filter, then runs such a
// filter over the search table. A row's position here is the type number that requests carry:
// DefaultsForType has cases for positions 0, 1 and 11, so moving a row changes their meaning.
// SearchTypePosition goes the other way, from a stored letter to a position. SearchListFilter only
// makes a string, and SelectSearches opens the table for one call and hands back record numbers,
// not data.
const SearchTypeRow kSearchTypes[kSearchTypeCount] = {
    {"Land Title", 'L', "Volume/Folio #", "Volume/Folio"},
    {"Strata Plan", 'S', "Strata Plan #", "Strata Plan"},
    {"Transfer", 'T', "Transfer #", "Transfer"},
    {"Plan", 'P', "Plan #", "Plan"},
    {"Diagram", 'D', "Diagram #", "Diagram"},
    {"Caveat", 'C', "Caveat #", "Caveat"},
    {"Application", 'A', "Application #", "Application"},
    {"Mortgage", 'M', "Mortgage #", "Mortgage"},
    {"Power of Attorney", 'O', "P. Attorney #", "P. Attorney"},
    {"Warrent", 'W', "Warrant #", "Warrant"},
    {"Lease", 'E', "Lease #", "Lease"},
    {"Check Search", 'H', "Check Vol/Fol", "Check Vol/Fol"},
};

// Blanks around the letter and its case do not matter: " l " gives 0. A blank value or one of two
// letters fails the length test and gives -1.
int SearchTypePosition(const CString& mode) {
    CString letter = TrimBoth(mode);
    letter.MakeUpper();
    if (letter.GetLength() != 1) return -1;
    for (int i = 0; i < kSearchTypeCount; ++i)
        if (kSearchTypes[i].mode == letter[0]) return i;
    return -1;
}

// The receipt is tested first, so a request with a receipt date but no order date counts as
// Received.
SearchState SearchStateOf(const CString& dateOrdered, const CString& dateReceived) {
    if (!TrimBoth(dateReceived).IsEmpty()) return SearchState::Received;
    if (!TrimBoth(dateOrdered).IsEmpty()) return SearchState::Ordered;
    return SearchState::Requested;
}

// With column and state both All, no text and showDeleted true, the result is empty, which
// SelectSearches takes as no filter at all.
CString SearchListFilter(SearchColumn column, const CString& text, SearchStates states, bool showDeleted) {
    const CString literal = xbase::quoteLiteral(text.str()).c_str();
    // The "$" operator finds the text anywhere within the field. Only the field is raised to
    // capitals here, so a text with small letters finds nothing.
    auto in = [&](const char* field) { return literal + " $ UPPER(" + field + ")"; };
    CString condition;
    switch (column) {
        case SearchColumn::All:
            if (!text.IsEmpty())
                condition = in("CODE") + " .OR. " + in("ADDRESS") + " .OR. " + in("OWNER") + " .OR. " + in("MODE") +
                            " .OR. " + in("NUMBER");
            break;
        case SearchColumn::CompanyCode: condition = in("CODE"); break;
        case SearchColumn::Address: condition = in("ADDRESS"); break;
        case SearchColumn::OwnerName: condition = in("OWNER"); break;
        case SearchColumn::Mode: condition = in("MODE"); break;
        case SearchColumn::Number: condition = in("NUMBER"); break;
    }
    CString state;
    switch (states) {
        case SearchStates::All: break;
        // A blank date compares lower than a real one, so 1 January 1990 serves as the border
        // between blank and filled.
        case SearchStates::Unordered: state = "DATE_ORD <= STOD(\"19900101\")"; break;
        case SearchStates::Ordered:
            state = "DATE_ORD >= STOD(\"19900101\") .AND. DATE_REC <= STOD(\"19900101\")";
            break;
        case SearchStates::Received: state = "DATE_REC >= STOD(\"19900101\")"; break;
    }
    CString filter = condition.IsEmpty() ? state : state.IsEmpty() ? condition : condition + " .AND. " + state;
    if (!showDeleted) filter = filter.IsEmpty() ? CString(".NOT. DELETED()") : filter + " .AND. .NOT. DELETED()";
    return filter;
}

bool SelectSearches(CSettlementDoc& doc, const CString& filter, std::vector<long>& records) {
    records.clear();
    TableHandle search;
    if (OpenTable(doc, search.Slot(), kSearchTable, 0) != 1) return false;
    DATA4* t = search.get();
    // Without a filter the table is walked directly, records with the deleted mark included.
    if (filter.IsEmpty()) {
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) records.push_back(d4recNo(t));
        return true;
    }
    RELATE4* relation = relate4init(t);
    if (!relation) return false;
    bool applied = relate4querySet(relation, filter) == 0;
    if (applied)
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) records.push_back(d4recNo(t));
    // The 0 leaves the table open, since the handle still owns it and closes it on return.
    relate4free(relation, 0);
    // Clears the error a refused expression leaves in the shared engine, which would make later
    // calls fail.
    error4set(doc.m_engine, 0);
    return applied;
}

}  // namespace services
