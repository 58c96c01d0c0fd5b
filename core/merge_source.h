// One entry of the Word merge data source that the program writes as RTF (the quotes' and the
// letters' datasrc files): a row is a comma-separated list of entries in double quotes, so a
// value must neither end its entry early nor open an RTF group or control word.
#pragma once

#include "platform/mfc/cstring.h"

// The text with "\", "{" and "}" written as "\\", "\{" and "\}" and each double quote doubled.
CString MergeSourceEntryText(const CString& text);
