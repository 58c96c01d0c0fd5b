// How a catalogue value is written out: into the Word data source (an RTF table whose values
// stand in double quotes) or into the text-template processor's variable list. Each route
// applies the record's FormatFlags; neither changes the record. AskCompanyInUse tells the Word
// route whether the template wants the user to pick a company.
#pragma once

#include "letterdesk/merge_field.h"

namespace letterdesk {

// The greeting rule (STYLE_DEAR: the text after the first "Dear "), STYLE_SINGLE_SPACE, then
// double quotes as apostrophes, a leading comma dropped with the blanks after it, and every
// backslash doubled. STYLE_UPPER is not read.
CString FormatWordValue(const CString& value, int flags);
// The greeting rule (STYLE_DEAR: "Dear %s" unless the value holds "Dear "), STYLE_UPPER,
// STYLE_SINGLE_SPACE. Quotes and backslashes pass unchanged.
CString FormatTextValue(const CString& value, int flags);
// True when a general record below GeneralFieldCount whose Key begins with "ASKCOMPANY" is in
// use.
bool AskCompanyInUse(const MergeCatalogue& catalogue);

}  // namespace letterdesk
