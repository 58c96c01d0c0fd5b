// Path normalising of the letters library. See letter_paths.h.
#include "letterdesk/letter_paths.h"

namespace letterdesk {

CString NormalisePath(const CString& path) {
    const bool leading = !path.IsEmpty() && path[0] == '\\';
    CString out = path;
    out.Replace("\\\\", "\\");
    if (leading) out = "\\" + out;
    return out;
}

CString MergeTablePath(const CString& dataFolder, const CString& file) {
    return NormalisePath(dataFolder + "\\" + file);
}

}  // namespace letterdesk
