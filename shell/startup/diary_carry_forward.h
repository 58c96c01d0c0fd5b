// The diary carry-forward after the daily roll-over: each user's open lines of the last
// eight days are added to today's page, so nothing open is lost from one day to the next.
// A line beginning with "X" (or "x") is done; a done line stops older copies of itself
// from being carried. Today's own lines, done or open, are kept as they are.
#pragma once

#include "platform/mfc/cstring.h"

#include <optional>
#include <vector>

namespace shell {

// The lines of a page: split at CR (an LF right after it is skipped); empty lines are
// dropped; text after the last CR is a line too.
std::vector<CString> DiaryLines(const CString& notes);

// The new text of today's page from the user's pages, today's first (pages[0] is today's
// page or nullopt, pages[d] the page of d days ago). nullopt when nothing is to be written.
std::optional<CString> CarriedDiaryPage(const std::vector<std::optional<CString>>& pages);

// 1 when the diary table opened (whatever happened afterwards), 0 when it did not.
int CarryForwardDiary();

}  // namespace shell
