// Paths as the letters library builds them from the data folder and a catalogue file name.
#pragma once

#include "platform/mfc/cstring.h"

#include <string>

namespace letterdesk {

// Every pair of backslashes becomes one, in one pass from the left (three become two, four
// become two); a path that began with a backslash gets one put back in front, so a network
// path keeps its two.
CString NormalisePath(const CString& path);
// The data folder and a MergeTables file name ("\vededove\rates.dbf") joined with a
// backslash, normalised.
CString MergeTablePath(const CString& dataFolder, const CString& file);
// The whole file at a program path, read shared; false when it cannot be opened or read.
bool ReadFileBytes(const CString& path, std::string& bytes);

}  // namespace letterdesk
