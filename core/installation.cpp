// The build's lists of firm codes per installation variant: see installation.h.
#include "core/installation.h"

#include "core/text_helpers.h"
#include "core/installation_data.h"  // generated from the build's settings

#include <cstring>

#ifndef NORVA_KEEP_AS_TYPED_FIRMS
#define NORVA_KEEP_AS_TYPED_FIRMS ""
#endif
#ifndef NORVA_SKIP_PRINTER_BACKUP_FIRMS
#define NORVA_SKIP_PRINTER_BACKUP_FIRMS ""
#endif

namespace {

// `list` holds codes separated by commas or semicolons; codes compare trimmed, any case.
bool CodeInList(const CString& firmCode, const char* list) {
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

const char* OptionFirms(const char* name) {
    for (const InstallationOptionFirms& row : kInstallationOptionFirms)
        if (std::strcmp(row.option, name) == 0) return row.firms;
    return "";
}

}  // namespace

bool FirmSelectsKeepAsTyped(const CString& firmCode) {
    return CodeInList(firmCode, NORVA_KEEP_AS_TYPED_FIRMS);
}

bool FirmSelectsSkipPrinterBackup(const CString& firmCode) {
    return CodeInList(firmCode, NORVA_SKIP_PRINTER_BACKUP_FIRMS);
}

InstallationOptions InstallationOptionsFor(const CString& firmCode) {
    InstallationOptions o;
    auto on = [&](const char* name) { return CodeInList(firmCode, OptionFirms(name)); };
    o.ClientAccessFields = on("ClientAccessFields");
    o.AltRefWhenCreating = on("AltRefWhenCreating");
    o.AltRefWhenEditing = on("AltRefWhenEditing");
    o.ConfirmNewFileCancel = on("ConfirmNewFileCancel");
    o.BuyerOccupiesDefault = on("BuyerOccupiesDefault");
    o.BusinessAddressLabels = on("BusinessAddressLabels");
    o.RepCompanyEditable = on("RepCompanyEditable");
    o.AgentCompanyEditable = on("AgentCompanyEditable");
    o.DocsDateLabels = on("DocsDateLabels");
    o.LenderToBeAdvised = on("LenderToBeAdvised");
    o.StartSearchAll = on("StartSearchAll");
    o.PlainFileList = on("PlainFileList");
    return o;
}

CString ReferenceFirmEntry(const CString& firmCode) {
    const CString code = TrimBoth(firmCode);
    if (code.IsEmpty()) return "";
    // Split by hand: masks keep their blanks.
    const CString all = kReferenceFirms;
    int start = 0;
    while (start <= all.GetLength()) {
        int end = all.Find('|', start);
        if (end < 0) end = all.GetLength();
        const CString entry = all.Mid(start, end - start);
        const int equals = entry.Find('=');
        if (equals > 0 && TrimBoth(entry.Left(equals)).CompareNoCase(code) == 0) return entry.Mid(equals + 1);
        start = end + 1;
    }
    return "";
}
