// Printer roles, the default assignment and the application's current printer: see
// printer_roles.h.
#include "core/printer_roles.h"

#include "core/settings.h"

#include <mutex>

// Ties printer roles to their registry value names and finds installed printers by exact name.
// Assigning a role looks the printer up in the application's list, then records the result in both
// the document's table and the stored settings; selecting a printer instead replaces the
// application's handle pair. The application object is an override if one is set, otherwise one
// built on first request from the registered factory, so the factory has to be registered before
// that request.
const PrinterRoleNames kPrinterRoles[PrinterTable::kSlots] = {
    {PrinterTable::kReport, "ReportPrinter", "ReportPrinterBin"},
    {PrinterTable::kCheque, "ChequePrinter", "ChequePrinterBin"},
    {PrinterTable::kReceipt, "ReceiptPrinter", "ReceiptPrinterBin"},
    {PrinterTable::kDola, "DolaPrinter", "DolaPrinterBin"},
    {PrinterTable::kDraft, "DraftPrinter", "DraftPrinterBin"},
    {PrinterTable::kLetter, "LetterPrinter", "LetterPrinterBin"},
    {PrinterTable::kLetter2, "LetterPrinter2", "LetterPrinterBin2"},
    {PrinterTable::kFax, "FaxPrinter", "FaxPrinterBin"},
    {PrinterTable::kStatement, "StatementPrinter", "StatementPrinterBin"},
    {PrinterTable::kCheque2, "ChequePrinter2", "ChequePrinterBin2"},
};

namespace {

// Margins and paper a printer and bin start with: left, right, top, bottom in cm, A4.
const char kDefaultMargins[] = "1.0,1.0,1.0,1.0,A4,2100x2970";

// Stands in for a missing list, so List() can always dereference its pointer; with a count of 0,
// name lookups fail.
class NoInstalledPrinters : public InstalledPrinters {
public:
    int GetCount() const override { return 0; }
    CString GetPrinterName(int) const override { return CString(); }
    CString GetBinName(const CString&, int&) override { return "Error"; }
    BOOL SetNewPrinter(HGLOBAL&, HGLOBAL&, const CString&, int, int) override { return FALSE; }
    CString GetDefaultPrinterName() const override { return CString(); }
};

// Guards the override, the factory and the building of the application object.
std::mutex g_printersMutex;
ApplicationPrinters* g_override = nullptr;

// Function-local, so a factory registered during static initialisation is kept.
InstalledPrintersFactory& Factory() {
    static InstalledPrintersFactory factory;
    return factory;
}

// The position of the printer named exactly `printer`, or -1.
int FindInstalled(InstalledPrinters& list, const CString& printer) {
    for (int n = 0; n < list.GetCount(); ++n)
        if (list.GetPrinterName(n) == printer) return n;
    return -1;
}

}  // namespace

const PrinterRoleNames* FindPrinterRole(int index) {
    for (const PrinterRoleNames& role : kPrinterRoles)
        if (role.index == index) return &role;
    return nullptr;
}

BinValue SplitBinValue(const CString& value) {
    // The last comma is used because a bin name may hold commas itself: "Tray 1, rear,15" gives
    // "Tray 1, rear" and "15".
    int comma = value.ReverseFind(',');
    if (comma < 0) return {value, CString()};
    return {value.Left(comma), value.Mid(comma + 1)};
}

ApplicationPrinters::ApplicationPrinters(std::unique_ptr<InstalledPrinters> list)
    : m_list(list ? std::move(list) : std::make_unique<NoInstalledPrinters>()) {}

ApplicationPrinters::~ApplicationPrinters() {
    if (m_hDevMode) GlobalFree(m_hDevMode);
    if (m_hDevNames) GlobalFree(m_hDevNames);
}

// A factory registered after the application object was built is stored but does not change that
// object.
InstalledPrintersFactory SetInstalledPrintersFactory(InstalledPrintersFactory factory) {
    std::lock_guard<std::mutex> lock(g_printersMutex);
    InstalledPrintersFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

ApplicationPrinters& GetApplicationPrinters() {
    std::lock_guard<std::mutex> lock(g_printersMutex);
    if (g_override) return *g_override;
    // Kept until the process ends: the print process's thread may still use it then.
    static ApplicationPrinters* built = nullptr;
    // The factory runs with g_printersMutex held, so it must not call back into the functions here
    // that take this lock.
    if (!built) built = new ApplicationPrinters(Factory() ? Factory()() : nullptr);
    return *built;
}

// Ownership stays with the caller, so the object must outlive its time as the override.
ApplicationPrinters* SetApplicationPrinters(ApplicationPrinters* printers) {
    std::lock_guard<std::mutex> lock(g_printersMutex);
    ApplicationPrinters* previous = g_override;
    g_override = printers;
    return previous;
}

void AssignRolePrinter(CSettlementDoc& doc, const CString& printer, int index) {
    const PrinterRoleNames* role = FindPrinterRole(index);
    if (!role) return;
    InstalledPrinters& list = GetApplicationPrinters().List();
    CString binName;
    int binNumber = 0;
    // An unlisted printer is not asked for its bin, since "Error" would then be stored as the bin
    // name; it keeps "" and 0.
    if (FindInstalled(list, printer) >= 0) binName = list.GetBinName(printer, binNumber);

    doc.SetPrinterName(index, printer);
    WriteSettingString("PrinterConfig", role->printerValue, printer);
    CString binValue;
    // Bin "Tray 1" with number 15 is stored as "Tray 1,15", the form SplitBinValue takes apart; an
    // uninstalled printer gives ",0".
    binValue.Format("%s,%d", binName, binNumber);
    WriteSettingString("PrinterConfig", role->binValue, binValue);
    doc.SetPrinterBin(index, binName);
    CString number;
    number.Format("%d", binNumber);
    doc.SetPrinterBinNumber(index, number);
    CString marginsName;
    // Margins are kept per printer and bin: "Office" with "Tray 1" uses the value name
    // "Office(Tray 1)". The defaults are written without checking for margins already stored
    // there.
    marginsName.Format("%s(%s)", printer, binName);
    WriteSettingString("PrinterConfig", marginsName, kDefaultMargins);
}

void AssignRolePrinter(const CString& printer, int index) {
    // Without a current document nothing is written, not even the settings.
    if (CSettlementDoc* doc = GetSettlementDoc()) AssignRolePrinter(*doc, printer, index);
}

// Does not take PrinterSelectionMutex itself; the caller holds it across this call and the
// creation of the printer DC.
bool SelectPrinterByName(ApplicationPrinters& app, const CString& printer, const CString& bin, int orientation) {
    InstalledPrinters& list = app.List();
    if (list.GetCount() <= 0) return false;
    int n = FindInstalled(list, printer);
    if (n < 0) return false;
    return list.SetNewPrinter(app.m_hDevMode, app.m_hDevNames, bin, orientation, n) != FALSE;
}

std::mutex& PrinterSelectionMutex() {
    // Separate from g_printersMutex, so a thread holding the selection can still call
    // GetApplicationPrinters.
    static std::mutex mutex;
    return mutex;
}

void RefreshPrinterSelection(ApplicationPrinters& app) {
    // Touching the block is all a refresh without asking needs: the pair is already the
    // selection.
    if (app.m_hDevMode && GlobalLock(app.m_hDevMode)) GlobalUnlock(app.m_hDevMode);
}
