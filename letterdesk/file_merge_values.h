// The values a letter needs that no single table field holds, worked out by the value
// gatherer from the file's records: fee totals, plan and title wording, whom the office acts
// for, the property address lines, the condition summaries, the file owner, the current
// seller and buyer, the other side's agents, and the role-group codes of the file's parties.
#pragma once

#include "letterdesk/merge_field.h"
#include "letterdesk/role_groups.h"

struct DATA4;

namespace letterdesk {

// What one gather keeps between its steps.
struct GatherState {
    CString ConveyancerName;  // the file's CONVEY as stored
    CString ActingSide;       // "B", "V", "P", "N"; empty when props was not read by this gather
};

// Each from the table standing on the file's record. A null table (the file has no such
// record) empties the role-group entries the computation sets and derives nothing else, so
// no code of an earlier file is left for this one.
void DeriveRatesValues(DATA4* rates, MergeCatalogue& catalogue = Catalogue(), RoleGroupTexts& groups = RoleGroups());
// Bit 0 of `mode` adds the sub-agent's code and contact.
void DerivePropsValues(DATA4* props, int mode, const CString& firmCode, GatherState& state,
                       MergeCatalogue& catalogue = Catalogue(), RoleGroupTexts& groups = RoleGroups());
void DeriveCondsValues(DATA4* conds, MergeCatalogue& catalogue = Catalogue(), RoleGroupTexts& groups = RoleGroups());

// The file owner from the users record found for the conveyancer, or the five placeholders
// when `user` is null; a found owner's initials follow the reference number, except under the
// reference-slash variant.
void FillFileOwnerValues(DATA4* user, const CString& firmCode, MergeCatalogue& catalogue = Catalogue());

// One side's values from its table standing on the addressed party: the count, the two
// address lines and the party records.
void FillSideValues(PartySide side, DATA4* party, int partyCount, const CString& partyType,
                    const CString& partiesText, MergeCatalogue& catalogue = Catalogue());

// Role groups 26 to 28 (the other side's agents and the real estate agent) copied from 11, 13
// and 8 when the office acts for the seller, else from 8, 10 and 11.
void CopyOtherSideGroups(const CString& actingSide, MergeCatalogue& catalogue = Catalogue());

}  // namespace letterdesk
