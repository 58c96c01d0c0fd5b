// The viewer's command line: see command_line.h.
#include "programs/docviewer/command_line.h"

#include <cstdlib>

namespace docviewer {

// Turns the argument list into start values in one pass: each argument is cut at its first colon
// and the key picks the field that takes the rest, with small helpers for leading numbers and
// network paths.
int LeadingNumber(const CString& text) { return std::atoi(text.GetString()); }

CString RestoreNetworkPath(const CString& value) {
    // \srv\docs becomes \\srv\docs, while \\srv\docs and C:\docs pass unchanged.
    if (value.GetLength() > 2 && value[0] == '\\' && value[1] != '\\') return "\\" + value;
    return value;
}

CString AfterLastComma(const CString& text) {
    const int comma = text.ReverseFind(',');
    return comma < 0 ? text : text.Mid(comma + 1);
}

StartValues ReadCommandLine(const std::vector<CString>& args) {
    StartValues v;
    for (size_t i = 0; i < args.size(); ++i) {
        const CString& arg = args[i];
        if (arg == "--screenshot") {
            // Stepping `i` on keeps the file name from being read as an argument too.
            if (i + 1 < args.size()) v.screenshot = args[++i];
            continue;
        }
        const int colon = arg.Find(':');
        if (colon < 0) continue;
        CString key = arg.Left(colon);
        key.MakeLower();
        // Only the first colon splits, so -open:C:\a.pdf keeps the drive's own colon.
        const CString value = arg.Mid(colon + 1);
        if (key == "-open") v.documentPath = RestoreNetworkPath(value);
        else if (key == "-norvahandle") v.norvaHandle = value;
        else if (key == "-docpath") v.documentsFolder = value;
        else if (key == "-accesslevel") v.accessLevel = LeadingNumber(value);
        else if (key == "-file") v.fileName = value;
        else if (key == "-passfd") v.passwordDescriptor = value.IsEmpty() ? -1 : LeadingNumber(value);
        else if (key == "-background") v.background = LeadingNumber(value) != 0;
    }
    return v;
}

}  // namespace docviewer
