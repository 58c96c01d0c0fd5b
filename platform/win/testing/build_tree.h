// Where a test finds what the build made (an oracle, a stand-in, its screenshots folder) and
// the data it keeps beside its sources. A test program is given such a path relative to the
// root of the build or of the sources; only this file's object knows the roots, so no other
// test object holds the clone's folder and all of them come from the compiler cache in
// another clone.
#pragma once

#include <string>

namespace win::testing {

// The build folder's path of rel ("bin/NorvaSetup", "calc/screenshots").
std::string BuildPath(const std::string& rel);
// The source folder's path of rel ("rtfproc/tests/data").
std::string SourcePath(const std::string& rel);

}  // namespace win::testing
