// The code and the file's reference of each role group: kept by the letters library between
// the merges of one load, never reset. The set-up step fixes entries 0 to 5 and 19; the value
// gatherer sets the others it knows.
#pragma once

#include "platform/mfc/cstring.h"

namespace letterdesk {

constexpr int kRoleGroupEntries = 26;
constexpr int kFirmRoleGroup = 19;

struct RoleGroupTexts {
    CString RoleGroupCodes[kRoleGroupEntries];    // empty: the group is not looked up
    CString RoleGroupNumbers[kRoleGroupEntries];
};

// The library's one set, made on first use.
RoleGroupTexts& RoleGroups();

}  // namespace letterdesk
