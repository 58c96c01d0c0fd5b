// The Word route: a Word template's merge fields and includes are found in its raw bytes, the
// values it names gathered, and the two hand-over files its own macro reads written to the
// scratch folder (word_handover.h gives their texts).
#pragma once

#include "letterdesk/merge_field.h"
#include "letterdesk/role_groups.h"

struct CODE4;

namespace letterdesk {

// The settings file "wordsettings.dat" in the scratch folder; called with every text empty it
// is the blank form a macro started later finds nothing in. False after "Unable to create
// word settings file. Exit WORD and try again".
bool WriteWordSettings(const CString& fileReference, const CString& programFolder, const CString& templateName,
                       const CString& templatePath, const CString& mergeList, int copies,
                       const CString& dataSourcePath, const CString& fileYear, const CString& generatedCode);

// Prepares the template for its macro: scan, gather, the company question, the data source
// and the settings file, and the agent-role warning. True when both files are written and
// the user did not decline; every merge table is closed on return once the gather has run.
// The user's full name, the firm's name and address lines are taken and not used: the
// set-up's system values hold them.
bool RunWordMerge(int mode, const CString& templatePath, const CString& fileReference, const CString& dataFolder,
                  CODE4* engine, const CString& userFullName, const CString& firmName, const CString& programFolder,
                  const CString& templateName, const CString& firmAddress1, const CString& firmAddress2,
                  const CString& firmAddress3, const CString& firmCode, int copies, const CString& fileYear,
                  const CString& generatedCode, MergeCatalogue& catalogue = Catalogue(),
                  RoleGroupTexts& groups = RoleGroups());

}  // namespace letterdesk
