// Stamping a saved Word document with the moment of its generation, before it is opened again.
#pragma once

#include "platform/mfc/cstring.h"

namespace letterdesk {

// Every marker "<stamp>-<text>-<year>-<letter>-<NAME>" in the file's bytes (NAME: the file
// name upper-cased up to its first point) gets the 14 characters of `stamp` in place of its
// old stamp; the length never changes. 1 once the file was opened exclusively, stamped or
// not. 0 after "Unable to open %s. ..." when it is open elsewhere: another open of it, or an
// office suite's lock file beside it (".~lock.<file name>#").
int StampDocumentFile(const CString& path, const CString& fileName, const CString& stamp);

}  // namespace letterdesk
