// What the two side panes show, worked out without windows: the current-file pane's
// text and the recent-files tree's items (one top-level item per recent file found in the
// property table, with two children, each carrying the file's position in the list).
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

struct DATA4;

namespace shell {

// " & " becomes " && ", so that the label shows a literal ampersand.
CString StatusTextForLabel(const CString& statusText);

// The fields of a property record the tree shows, trailing blanks removed.
struct RecentFileRecord {
    CString address;      // PropAdd
    CString seller;       // Vendor
    CString buyer;        // Purchaser
    CString conveyancer;  // Convey
};

struct RecentFileItem {
    int position = 0;  // index in the session's recent list
    CString title;     // "%s (%s-%s)"
    CString address;
    CString conveyancer;  // "Convey - %s"
};

// True and the record when the reference number is in the property table.
using RecentFileLookup = std::function<bool(const CString& refNum, RecentFileRecord& record)>;

// Items for the recent list, in list order; empty and unknown numbers are skipped and
// keep their positions out of the others' item data.
std::vector<RecentFileItem> BuildRecentFileItems(const CString* recentFiles, int count,
                                                 const RecentFileLookup& lookup);

// A lookup over the property table positioned by its reference-number tag: the number is
// sought as the 9-character key every reference seek uses.
bool LookupRecentFile(DATA4* props, const CString& refNum, RecentFileRecord& record);

}  // namespace shell
