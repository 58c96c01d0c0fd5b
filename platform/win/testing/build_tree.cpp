/*
 * Joins a relative path to one of two root folders fixed at compile time; it does not check that
 * the path exists.
 */
#include "platform/win/testing/build_tree.h"

#if !defined(NORVA_BUILD_ROOT) || !defined(NORVA_SOURCE_ROOT)
#error "NORVA_BUILD_ROOT and NORVA_SOURCE_ROOT name the build and source folders"
#endif

namespace win::testing {

std::string BuildPath(const std::string& rel) { return std::string(NORVA_BUILD_ROOT) + "/" + rel; }
std::string SourcePath(const std::string& rel) { return std::string(NORVA_SOURCE_ROOT) + "/" + rel; }

}  // namespace win::testing
