// The build's lists of firm codes per installation variant: see installation.h.
#include "core/installation.h"

#include "core/text_helpers.h"

#ifndef NORVA_KEEP_AS_TYPED_FIRMS
#define NORVA_KEEP_AS_TYPED_FIRMS ""
#endif
#ifndef NORVA_SKIP_PRINTER_BACKUP_FIRMS
#define NORVA_SKIP_PRINTER_BACKUP_FIRMS ""
#endif

bool FirmCodeInList(const CString& firmCode, const char* list) {
    CString code = TrimBoth(firmCode);
    if (code.IsEmpty()) return false;
    CString rest = list;
    rest.Replace(';', ',');
    CToken tokens(rest, ",");
    while (tokens.HasMoreTokens()) {
        if (TrimBoth(tokens.GetNextToken()).CompareNoCase(code) == 0) return true;
    }
    return false;
}

bool FirmSelectsKeepAsTyped(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_KEEP_AS_TYPED_FIRMS);
}

bool FirmSelectsSkipPrinterBackup(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_SKIP_PRINTER_BACKUP_FIRMS);
}
