// Finding settlement files (or trust ledgers) for the Change Current File list, without its
// windows: the query of a search, the rows it lists and the recent file numbers it starts
// with. The dialog (file/ui/change_current_file.h) shows what SearchFiles returns.
//
// SearchFiles, in order:
//   1. props (ledger mode: ledgers) is opened, and in file mode conds on its REFNUM index; a
//      table that does not open ends the search (NotOpened, after the opener's message);
//   2. the text, in capitals: "LAST 10" lists the recent file numbers of "FileNumbers" (every
//      live file when there are none) and the box is emptied; any other text holding both
//      quote kinds is refused (BothQuotes, message shown); otherwise the field's form below,
//      the text entering it only as a literal of the query language;
//   3. ledger mode adds the live system ledgers, file mode with activeOnly leaves the
//      inactive files out;
//   4. the matches in REFNUM order, one row each; a search (not the recent list) sets the
//      progress range to their count and steps it before each row.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/handle_types.h"

#include <vector>

class CSettlementDoc;

// The "Search On" entries, by their index in the list.
enum FileSearchField : int {
    kSearchReference = 0,  // "Reference #"
    kSearchBuyerSeller,    // "Buyer/Seller"
    kSearchAddress,        // "Address"
    kSearchConveyancer,    // "Conveyancer" (file mode)
    kSearchVolumeFolio,    // "Vol/Folio or Strata #" (file mode)
    kSearchAll,            // "All" (file mode)
    kSearchBusiness,       // "Business" (file mode, business settlements on)
};

constexpr COLORREF kFileRowWhite = RGB(255, 255, 255);
constexpr COLORREF kFileRowCancelled = RGB(255, 0, 0);
constexpr COLORREF kFileRowSettled = RGB(0, 255, 0);

extern const char kRecentFilesText[];  // "LAST 10"
extern const char kBothQuotesMessage[];

// One listed file: the six texts of its row and its colour.
struct FileListRow {
    CString reference;    // REFNUM, trailing blanks removed
    CString names;        // VENDOR - PURCHASER
    CString address;      // PROPADD
    CString conveyancer;  // CONVEY (ledger mode: "")
    CString party;        // "Both", "Seller", "Buyer" or "None" (ledger mode: "")
    bool active = true;   // ledger mode: always
    COLORREF colour = kFileRowWhite;
};

struct FileSearchRequest {
    bool ledgerMode = false;
    bool activeOnly = true;  // "Active Files Only" (file mode)
    int field = kSearchReference;
    CString text;  // the search box
};

// Step 4's progress: the count of a search, then one step before each row.
class FileSearchProgress {
public:
    virtual ~FileSearchProgress() = default;
    virtual void SetCount(long count) = 0;
    virtual void Step() = 0;
};

enum class FileSearchOutcome { Listed, NotOpened, BothQuotes };

struct FileSearchResult {
    FileSearchOutcome outcome = FileSearchOutcome::NotOpened;
    bool recentList = false;  // the text was "LAST 10": the search box is to be emptied
    std::vector<FileListRow> rows;
};

FileSearchResult SearchFiles(CSettlementDoc& doc, const FileSearchRequest& request,
                             FileSearchProgress* progress = nullptr);

// The query of step 2 for one field, over the upper-cased text; "" for a field outside the
// list. Every form ends with " .AND. .NOT. DELETED()".
CString FileSearchExpression(int field, const CString& upperText);
// The recent list's query: each number equal to UPPER(REFNUM) of a live record, all in one
// pair of parentheses; every live record when the list has no number.
CString RecentFilesExpression(const std::vector<CString>& numbers);
// The ten values of "FileNumbers" named by the firm code (unpadded) and 1 to 10, each without
// trailing blanks; empty ones left out.
std::vector<CString> RecentFileNumbers(const CString& firmCode);
// Whom the office acts for, from the two agents' settlement company codes.
CString ActingForText(const CString& buyerAgent, const CString& sellerAgent, const CString& firmCode);
