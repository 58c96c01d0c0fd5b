// The document viewer's start values: its command line ("-key:value" arguments) and the
// access bits that guard Print, Save and Email. No windows here.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

namespace docviewer {

// The access level's bits (the main program's ViewerAccessLevel).
enum : int { kAccessEmail = 1, kAccessPrint = 2, kAccessSave = 4 };

struct StartValues {
    CString documentPath;     // "-open", in program form
    CString norvaHandle;      // "-norvahandle", kept only
    CString documentsFolder;  // "-docpath", kept only
    CString fileName;         // "-file", kept only
    int accessLevel = 0;      // "-accesslevel"
    int passwordDescriptor = -1;  // "-passfd": where the password arrives; -1 none
    bool background = false;  // "-background:1": shown without taking the keyboard from the program
    CString screenshot;       // "--screenshot FILE": save the window and end
};

// Each argument is key ":" value; the key is lower-cased and cut at the first ":", the value
// keeps its case. Unknown keys and arguments without ":" are ignored; the later of two wins.
// "--screenshot" takes the next argument as its file.
StartValues ReadCommandLine(const std::vector<CString>& args);

// The C rule for leading digits: optional blanks and sign, then digits; none gives 0.
int LeadingNumber(const CString& text);

// "-open" as the main program passes it: one backslash put back before a value longer than
// two characters that starts with exactly one (the main program halves the two of a
// network path).
CString RestoreNetworkPath(const CString& value);

// The text after the last "," (all of it when there is none).
CString AfterLastComma(const CString& text);

}  // namespace docviewer
