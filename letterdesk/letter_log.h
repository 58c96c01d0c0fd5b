// The letter log: every letter the library produces leaves a dated entry in the Notes memo of
// the file's props record, and a letter is only opened once its entry is written.
#pragma once

#include "platform/mfc/cstring.h"

struct CODE4;

namespace letterdesk {

// Appends the entry for the template or document at `path` (letter_text.h gives its name and
// text) under the record lock of the file's props record. False after "Unable to open file
// %s, Err: %d", "Unable to open index file %s, Err: %d" or "Unable to locate file %s, Err: 0",
// and, without a message, when the record is locked elsewhere or the memo cannot be written.
// `stamp` is the 16-character "%Y%m%d%H:%M:%S" of the generation.
bool LogGeneratedLetter(const CString& path, const CString& fileReference, const CString& dataFolder, CODE4* engine,
                        int copies, const CString& userName, const CString& stamp);

}  // namespace letterdesk
