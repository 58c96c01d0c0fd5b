// The value gatherer: fills the Value of every catalogue record the current merge uses, for
// the current settlement file, from the merge tables opened on the caller's engine. Both
// merge routes call it between the catalogue's reset (BeginMerge, and the marking or the
// text route's states) and their output.
#pragma once

#include "letterdesk/merge_field.h"
#include "letterdesk/role_groups.h"

struct CODE4;

namespace letterdesk {

// The database records in use, then the file owner, the company and authority groups, the
// buyers and the sellers (with their names and clause files), the other side's agents and the
// referrers. True: every value was gathered and the tables opened stay open for the route,
// which closes them. False: a failure was reported (here or by the step that failed) and
// every merge table is closed. Every gather must start with the tables closed: a table
// already open keeps its record and gives no derived values.
bool GatherMergeValues(CODE4* engine, const CString& databaseFolder, const CString& fileReference, int mode,
                       const CString& firmCode, MergeCatalogue& catalogue = Catalogue(),
                       RoleGroupTexts& groups = RoleGroups());

// The REFERBY1_ and REFERBY2_ groups from the referred-by list, opened through its merge
// table row when not open yet (an open one is used as it stands). Nothing when both codes
// are empty; a failed open leaves the groups empty after the opener's message.
void LoadReferrers(CODE4* engine, const CString& referrer1, const CString& referrer2, const CString& databaseFolder,
                   MergeCatalogue& catalogue = Catalogue());

}  // namespace letterdesk
