// The office's own tables in a new office: the diary and the users.
#include "core/starting_tables.h"
#include "core/table_catalog.h"

// Builds the layouts of the diary and the users table on the first call and returns the same
// constant object on each later one, so a caller may keep the reference. A field gives its name, a
// one-letter type and a width; the decimals are left out, as no field here has any.
const StartingTables& OfficeStartingTables() {
    static const StartingTables tables = {
        {kDiaryTable, {{"DATE", 'D', 8}, {"USER", 'N', 4}, {"NOTES", 'M', 10}}},
        {kUsersTable,
         {{"USERNAME", 'C', 10},  {"USERPASS", 'C', 128}, {"INACTIVE", 'L', 1},   {"USERGREET", 'C', 40},
          {"USERFULL", 'C', 60},  {"USERSTATUS", 'C', 10}, {"USERJOBNO", 'C', 9},  {"USERLOG", 'L', 1},
          {"USEREXFLAG", 'L', 1}, {"USERDAON", 'C', 8},   {"USERTION", 'C', 8},   {"USERIP", 'C', 20},
          {"USERPROGID", 'C', 8}, {"USERTEAM", 'C', 10},  {"REP_FLAG", 'N', 5},   {"TRUST_FLAG", 'N', 5},
          {"NORVA_FLAG", 'N', 5}, {"SETUP_FLAG", 'N', 5}, {"MISC_FLAG", 'N', 5},  {"TREP_FLAG", 'N', 5},
          {"USERDAOFF", 'C', 8},  {"USERTIOFF", 'C', 8},  {"USEREMAIL", 'C', 60}, {"USERINIT", 'C', 4},
          {"USERPHONE", 'C', 20}, {"USERTITLE", 'C', 40}, {"USERCONSNO", 'N', 5},
          {"USERTOFLAG", 'C', 1}}},
    };
    return tables;
}
