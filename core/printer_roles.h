// The session's printer roles and the application's printers: each role's registry names,
// the split of a stored bin value, the default printer given to a role that has none, and
// the application's current printer (its device-mode and device-names pair) chosen by name
// for cheque and receipt printing. The list of installed printers is built by the office
// settings folder, which registers a factory here; this folder sees it only as
// InstalledPrinters.
#pragma once

#include "core/global_memory.h"
#include "core/settlement_doc.h"

#include <functional>
#include <memory>
#include <mutex>

// One role of the session's printer table, by its first index (3 x slot).
struct PrinterRoleNames {
    int index;
    const char* printerValue;  // value names in section "PrinterConfig"
    const char* binValue;
};
// The ten roles in table order.
extern const PrinterRoleNames kPrinterRoles[PrinterTable::kSlots];
// The role whose first index is `index`, or null.
const PrinterRoleNames* FindPrinterRole(int index);

// A stored bin value: the text after its last comma is the bin number and the text before
// it the bin name; without a comma the whole value is the name and the number is empty.
struct BinValue {
    CString name;
    CString number;
};
BinValue SplitBinValue(const CString& value);

// What the session needs of the list of installed printers.
class InstalledPrinters {
public:
    virtual ~InstalledPrinters() = default;
    virtual int GetCount() const = 0;
    // "" at or past the end.
    virtual CString GetPrinterName(int n) const = 0;
    // The name of the printer's first bin, its number in `binNumber`; "Error" (the number
    // untouched) when the printer is not listed or its driver gives no bins.
    virtual CString GetBinName(const CString& printer, int& binNumber) = 0;
    // Makes the printer at position n the pair held in the two variables, releasing the
    // pair they held; orientation 1 portrait, 2 landscape. FALSE leaves them as they were.
    virtual BOOL SetNewPrinter(HGLOBAL& devMode, HGLOBAL& devNames, const CString& bin, int orientation,
                               int n) = 0;
    // The platform's default printer, "" when there is none.
    virtual CString GetDefaultPrinterName() const = 0;
};

// The application's printers: the list, built once, and the current printer's pair of
// handles, which it owns and frees when it goes.
class ApplicationPrinters {
public:
    explicit ApplicationPrinters(std::unique_ptr<InstalledPrinters> list);
    ~ApplicationPrinters();
    ApplicationPrinters(const ApplicationPrinters&) = delete;
    ApplicationPrinters& operator=(const ApplicationPrinters&) = delete;

    InstalledPrinters& List() { return *m_list; }

    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;

private:
    std::unique_ptr<InstalledPrinters> m_list;
};

using InstalledPrintersFactory = std::function<std::unique_ptr<InstalledPrinters>()>;
// Registered by the folder that builds the printer list; returns the previous factory.
InstalledPrintersFactory SetInstalledPrintersFactory(InstalledPrintersFactory factory);
// The application's printers. Built on first use with the registered factory (an empty
// list when there is none) and kept for the whole run, so a printer installed later is
// seen only after a restart. Not to be called during static initialisation.
ApplicationPrinters& GetApplicationPrinters();
// Makes `printers` the application's (the caller keeps it); nullptr returns to the built
// one. Returns the previous override.
ApplicationPrinters* SetApplicationPrinters(ApplicationPrinters* printers);

// Makes `printer` the role's printer with its first bin, in the session's table and in
// "PrinterConfig", and stores default margins for that printer and bin. A printer that
// is not installed gets an empty bin name and number 0. An index that is no role's first
// index changes nothing.
void AssignRolePrinter(CSettlementDoc& doc, const CString& printer, int index);
void AssignRolePrinter(const CString& printer, int index);

// Makes the installed printer named exactly `printer` (case counts) the application's
// current printer with the bin and orientation (1 portrait, 2 landscape, else the
// printer's own). False when no installed printer has that name or its handles could not
// be built (the previous pair then stays).
bool SelectPrinterByName(ApplicationPrinters& app, const CString& printer, const CString& bin, int orientation);

// Held from SelectPrinterByName until the printer DC exists by whoever selects a printer
// for a job (the print runs on the print server's thread, the user-interface thread), so
// that no one else's selection comes between.
std::mutex& PrinterSelectionMutex();

// Hands the application's current printer to a print dialog (any type with an `m_pd`
// record holding hDevMode and hDevNames), which then prints on it without asking. The
// handles stay the application's: the dialog's owner must not free them. Always 1.
void RefreshPrinterSelection(ApplicationPrinters& app);
template <class PrintDialog>
int ApplyPrinterSelection(ApplicationPrinters& app, PrintDialog& dialog) {
    RefreshPrinterSelection(app);
    dialog.m_pd.hDevMode = app.m_hDevMode;
    dialog.m_pd.hDevNames = app.m_hDevNames;
    return 1;
}
