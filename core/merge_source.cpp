// One entry of the Word merge data source: see merge_source.h.
#include "core/merge_source.h"

CString MergeSourceEntryText(const CString& text) {
    std::string out;
    out.reserve(size_t(text.GetLength()) + 8);
    for (char c : text.str()) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        else if (c == '"') out += '"';
        out += c;
    }
    return CString(std::move(out));
}
