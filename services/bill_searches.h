// Billing of title searches without its windows: the five search fees counted gross, the
// cost of a search, the company codes a Find goes through, the received and unbilled
// searches of one code (CSearchData, in the CODE tag's order) and the flagging as billed
// under the whole-table lock. The Bill Searches dialog shows and prints what these give.
//
// Invariants:
//  1. A typed company code enters the query padded to the width of CODE and only as an
//     expression literal, so "AB" never reaches the searches of "ABC".
//  2. Each fee is split by its tax code once per Find: a bad code is reported once per fee,
//     not once per search, and every search of a Find is priced from the same figures.
//  3. Flagging writes DATE_BIL and nothing else; a refused lock writes nothing.
#pragma once

#include "core/settlement_doc.h"

#include <functional>
#include <vector>

class OfficeSettingsRecord;
struct DATA4;

namespace services {

// The search fees, each net plus its GST.
struct SearchFees {
    double title = 0;      // RateSeaN: Land Title, Strata Plan, Plan, Diagram
    double findVolFol = 0; // RateSeaE: also for a Land Title without a number
    double document = 0;   // RateSeaP: Transfer, Caveat, Application, Mortgage, P. Attorney, Warrant, Lease
    double check = 0;      // RateSeaC: Check Search
    double extra = 0;      // RateSeaF: once for a fax, once more when urgent
};

// An amount counted gross by its tax-code letter (SplitGst: a blank letter is free).
double GrossFee(double amount, char taxCode);
SearchFees ReadSearchFees(const OfficeSettingsRecord& settings);
// The cost by MODE (read in capitals), NUMBER as stored and the fax and urgent flags.
double SearchCost(const SearchFees& fees, const CString& mode, const CString& number, bool fax, bool urgent);

// One listed search.
struct CSearchData {
    CString code;       // as the list of codes holds it
    CString type;       // the type text, or the MODE letter outside the table
    CString number;     // as stored
    CString address;    // trimmed on the right
    CString requested;  // "%d/%m/%Y"
    CString received;   // "%d/%m/%Y"
    CString orderedBy;  // up to the first blank
    CString fax;        // "Y" or "N"
    CString urgent;     // "Y" or "N"
    double cost = 0;
    long record = 0;    // in the search table
};

// A date as the bills show it: a text with "/" as its third and sixth characters is kept,
// any other is read as "%Y%m%d".
CString BillDateText(const CString& stored);
// ORDERED_BY trimmed on the right and cut before its first blank (unless that is its first).
CString BillOrderedBy(const CString& stored);
// A typed company code as the query compares it: in capitals, left-justified in six.
CString BillCodeKey(const CString& typed);
// The query of one code: received, not billed, not cancelled.
CString UnbilledSearchQuery(const CString& code);

// The codes a Find goes through: the typed code alone (BillCodeKey), or, when nothing but
// blanks was typed, every distinct
// non-blank CODE of the open search table as stored, cancelled searches included, in
// ascending byte order. Gathered in memory; no index file is made.
std::vector<CString> BillSearchCodes(DATA4* search, const CString& typed);

// The searches of `code` in the open search table (CODE tag selected) that the query
// selects, appended to `out` with their costs. False when the query could not be applied or
// the engine broke off the walk.
bool CollectUnbilledSearches(CSettlementDoc& doc, DATA4* search, const CString& code, const SearchFees& fees,
                             std::vector<CSearchData>& out);

struct BillSearchProgress {
    std::function<void(int codes)> start;  // once, with the number of codes
    std::function<void()> step;            // after each code
};
// The whole of a Find: the search table, the company table with its CODE index and the
// settings table opened, the codes, then per code its searches. False when a table did not
// open (its opener told the user) or a company's searches could not be selected (said with
// kBillSearchesUnreadCompany: a list without them would look whole); the list is then empty.
bool LoadBillSearches(CSettlementDoc& doc, const CString& typed, std::vector<CSearchData>& searches,
                      const BillSearchProgress& progress = {});

// The runs of consecutive searches with the same company code, with their totals.
struct BillSearchGroup {
    CString code;
    size_t first = 0, count = 0;
    double total = 0;
};
std::vector<BillSearchGroup> GroupByCompany(const std::vector<CSearchData>& searches);
// Each group's bill part, "BillSearch-%s.pdf" of its code without the trailing blanks: a
// byte that a file name cannot hold becomes "_", and a name already taken (in any case)
// gets "-2", "-3", ... so that no company's part overwrites another's.
std::vector<CString> BillPartFileNames(const std::vector<BillSearchGroup>& groups);

enum class BillFlag { Flagged, Locked, Failed };
// DATE_BIL of every listed search set to today under the whole-table lock; each search
// written is taken out of the list, one whose record cannot be reached (ShowEngineError
// "go") stays. A refused lock writes nothing and keeps the list.
BillFlag FlagSearchesBilled(CSettlementDoc& doc, std::vector<CSearchData>& searches);

extern const char kBillSearchesNoneSelected[];  // "You have not selected any Bill Searches?"
extern const char kBillSearchesQuestion[];      // "Are you sure you want to Flag the Searches as Billed?"
extern const char kBillSearchesNotPrinted[];    // "*** BILL SEARCHES HAVE NOT BEEN PRINTED ***\n\n"
extern const char kBillSearchesLocked[];        // "Unable to lock search file. Try again"
// "The searches of company %s could not be selected.\nNothing was listed."
extern const char kBillSearchesUnreadCompany[];
extern const char kBillSearchesSaveFailed[];    // "Failed to save the Bill Search Report. ..."

}  // namespace services
