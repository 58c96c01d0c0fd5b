// The role groups: the code and the file's reference of each group, kept by the letters
// library between the merges of one load, never reset (the set-up step fixes entries 0 to 5
// and 19; the value gatherer sets the others it knows), and the filling of a group's twenty
// general records from a company, authority or referrer record.
#pragma once

#include "letterdesk/merge_field.h"

struct DATA4;

namespace letterdesk {

constexpr int kRoleGroupEntries = 26;
constexpr int kFirmRoleGroup = 19;
constexpr int kLastAuthorityRoleGroup = 5;
constexpr int kReferrer1RoleGroup = 17;
constexpr int kReferrer2RoleGroup = 18;

struct RoleGroupTexts {
    CString RoleGroupCodes[kRoleGroupEntries];    // empty: the group is not looked up
    CString RoleGroupNumbers[kRoleGroupEntries];
};

// The library's one set, made on first use.
RoleGroupTexts& RoleGroups();

// The wording of a third party's CLASS letter (exact, upper case); "" for any other text.
CString ClassDescription(const CString& classText);

// The twenty values of the group starting at `firstRecord` from the table's current company or
// authority record; the class description (position 13) is left as it is, the last position
// gets `numberText`.
void FillRoleGroup(int firstRecord, DATA4* table, const CString& numberText, MergeCatalogue& catalogue = Catalogue());
// Groups 0 to 5 from the open local-authority table, groups 6 on from the open company table
// (CODE_TAG selected): each group with a code is sought by the code padded to six; a code
// not found, or found on a deleted record, leaves the group as it is.
void LoadAuthorityGroups(DATA4* table, MergeCatalogue& catalogue = Catalogue(), RoleGroupTexts& groups = RoleGroups());
void LoadCompanyGroups(DATA4* table, MergeCatalogue& catalogue = Catalogue(), RoleGroupTexts& groups = RoleGroups());
// One referrer group from the open referred-by list (NAME_TAG selected), sought by the code
// padded to five; "N" stands in the positions the list has no field for.
void FillReferrerGroup(int firstRecord, DATA4* table, const CString& code, MergeCatalogue& catalogue = Catalogue());

}  // namespace letterdesk
