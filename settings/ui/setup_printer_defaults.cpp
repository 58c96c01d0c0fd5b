// The printer set-up dialog: see setup_printer_defaults.h.
#include "settings/ui/setup_printer_defaults.h"

#include "controls/button_images.h"
#include "core/installation.h"
#include "core/printer_roles.h"
#include "core/settings.h"
#include "platform/mfc/ui/resources.h"
#include "settings/enum_printers.h"
#include "settings/page_margins.h"
#include "settings/ui/printer_bin_setup.h"

#ifndef NORVA_SECOND_DATABASE_CHEQUE_FIRMS
// Applies only when the build defines no list of its own; FirmSendsSecondDatabaseCheques() passes
// it to FirmCodeInList().
#define NORVA_SECOND_DATABASE_CHEQUE_FIRMS ""
#endif

namespace {

const char kTraceSource[] = "SetupPrinterDefaults";
using T = PrinterTable;

// The rows of the two groups: output documents first (six), then the letters (four).
constexpr int kOutputRows = 6;

struct RoleTrace {
    int index;
    const char* trace;
};
// The order the roles are loaded in, each with its trace.
const RoleTrace kLoadOrder[] = {
    {T::kReport, "Getting Report Printer registry entries\n"},
    {T::kCheque, "Getting Cheque Printer registry entries\n"},
    {T::kCheque2, "Getting Cheque Printer 2 registry entries\n"},
    {T::kReceipt, "Getting Receipt Printer registry entries\n"},
    {T::kDola, "Getting DOLA Printer registry entries\n"},
    {T::kDraft, "Getting Draft Printer registry entries\n"},
    {T::kLetter, "Getting Letter Printer registry entries\n"},
    {T::kLetter2, "Getting Letter Printer 2 registry entries\n"},
    {T::kFax, "Getting Fax Printer registry entries\n"},
    {T::kStatement, "Getting Statement Printer registry entries\n"},
};
// The order in which OnOK() stores the roles, separate from the load order and the row order. A
// role listed here needs a row in kRowList, because the result of RowOfRole() is used as an index
// without a test for -1.
const int kWriteOrder[] = {T::kCheque, T::kCheque2, T::kReceipt, T::kDola,  T::kDraft,
                           T::kLetter, T::kLetter2, T::kReport,  T::kFax,   T::kStatement};
// The rows a Reports printer is copied to while none of them has a printer, in that order.
const int kFollowReports[] = {T::kDola, T::kDraft, T::kStatement, T::kLetter, T::kLetter2, T::kFax};
const int kPrintServerRoles[] = {T::kCheque, T::kCheque2, T::kReceipt};

void RegisterTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CSetupPrinterDefaults;
        mfc::ui::DialogBuilder b(D::IDD, "Printer Setup", 0, 0, 386, 244);
        b.Font("MS Shell Dlg", 8);
        b.GroupBox("Output Documents Setup", IDC_STATIC, 7, 5, 372, 120);
        b.GroupBox("Letters Setup", IDC_STATIC, 7, 130, 372, 86);
        for (int r = 0; r < D::kRows; ++r) {
            const D::Row& row = D::kRowList[r];
            // The first six rows go into the upper group and the rest into the lower one: row 5
            // lies at 19 + 85 = 104, row 6 at 144 and row 9 at 144 + 51 = 195. This relies on
            // kRowList naming the output documents first.
            const int y = r < kOutputRows ? 19 + 17 * r : 144 + 17 * (r - kOutputRows);
            // The labels of this row get ids of their own so that OnInitDialog() can find and hide
            // them; the other labels share IDC_STATIC.
            const bool cheque2 = row.index == T::kCheque2;
            b.LText(row.label, cheque2 ? D::IDC_CHEQUE2_LABEL : IDC_STATIC, 14, y + 2, 92, 8);
            // Without CBS_SORT on purpose: an entry's position must equal the printer's position
            // in the installed list, which PortAt(), OnMargins() and OnOK() rely on.
            b.ComboBox(row.printerList, 108, y, 112, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
            b.LText("Bin Number", cheque2 ? D::IDC_CHEQUE2_BIN_LABEL : IDC_STATIC, 226, y + 2, 40, 8);
            // This list is sorted, so a position says nothing about the driver's order; the bin
            // number travels as item data instead.
            b.ComboBox(row.binList, 268, y, 72, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
            if (row.marginsButton) b.PushButton("Margins", row.marginsButton, 344, y - 1, 32, 14);
        }
        b.DefPushButton("OK", IDOK, 266, 222, 54, 16).PushButton("Cancel", IDCANCEL, 325, 222, 54, 16);
        b.Register();
    });
}

}  // namespace

const char kNoPrinterInstalledMessage[] =
    "No printer is installed on this machine, so there is none to choose here. Install a printer on this machine, "
    "then open Printer Setup again.";

// Columns are role, label, printer list id, bin list id and Margins button id. A new printer list
// or button id must also fall within the ranges of the message map, or its messages reach no
// handler.
const CSetupPrinterDefaults::Row CSetupPrinterDefaults::kRowList[kRows] = {
    {T::kReport, "Reports", 2406, 2404, 0},
    {T::kCheque, "Cheques", 1253, 1244, 0},
    {T::kReceipt, "Receipts", 2309, 2303, 0},
    {T::kDola, "DOLA Forms", 1485, 1483, 1909},
    {T::kFax, "Fax Printer", 1603, 1599, 1910},
    {T::kCheque2, "Cheques#2", 1254, 1245, 1911},
    {T::kLetter, "Front Page - Letter Quality", 1801, 1797, 1912},
    {T::kLetter2, "2nd Page - Letter", 1803, 1802, 1913},
    {T::kDraft, "Draft Letters", 1488, 1487, 1914},
    {T::kStatement, "Statement Letters", 2563, 2562, 1915},
};

void FillBinList(const CString& device, const CString& port, CComboBox& bins) {
    // Cleared before any test, so that a blank printer or a failed query leaves no bins of the
    // previous printer behind.
    bins.ResetContent();
    if (device.IsEmpty()) return;
    // Names and numbers come from two separate queries and are paired by index. If either query
    // fails, nothing is added, so no name appears without the numbers having been read.
    std::vector<CString> names;
    if (!QueryPrinterBins(device, port, nullptr, &names, nullptr)) {
        DebugTrace(5, __LINE__, kTraceSource, "Unable to get Device Capabilites of Bin Names\n");
        return;
    }
    std::vector<WORD> numbers;
    if (!QueryPrinterBins(device, port, nullptr, nullptr, &numbers)) {
        DebugTrace(5, __LINE__, kTraceSource, "Unable to get Device Capabilites\n");
        return;
    }
    DebugTrace(5, __LINE__, kTraceSource, "Fill up Bin Combo\n");
    for (size_t i = 0; i < names.size(); ++i) {
        // AddString() returns the sorted position, which may differ from i: after "Tray 2", "Tray
        // 1" goes in at 0. The item data must be set through this result. A name beyond the end of
        // the numbers gets 0.
        int entry = bins.AddString(names[i]);
        bins.SetItemData(entry, i < numbers.size() ? numbers[i] : 0);
    }
}

bool FirmSendsSecondDatabaseCheques(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_SECOND_DATABASE_CHEQUE_FIRMS);
}

// The selection range is wide enough to catch most bin lists as well as the printer lists;
// OnSelchangePrinter() drops what is not a printer list.
BEGIN_MESSAGE_MAP(CSetupPrinterDefaults, CDialog)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 1253, 2563, OnSelchangePrinter)
    ON_CONTROL_RANGE(BN_CLICKED, 1909, 1915, OnMargins)
END_MESSAGE_MAP()

CSetupPrinterDefaults::CSetupPrinterDefaults(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterTemplate(), IDD), pParent),
      m_secondDatabaseChequeVariant(FirmSendsSecondDatabaseCheques(doc.GetFirmCode(false))), m_doc(doc) {}

// Only attaches the controls. The selections are not exchanged here: LoadRole() sets them and
// OnOK() reads them.
void CSetupPrinterDefaults::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int r = 0; r < kRows; ++r) {
        DDX_Control(pDX, kRowList[r].printerList, m_printerList[r]);
        DDX_Control(pDX, kRowList[r].binList, m_binList[r]);
    }
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

int CSetupPrinterDefaults::RowOfRole(int index) {
    for (int r = 0; r < kRows; ++r)
        if (kRowList[r].index == index) return r;
    return -1;
}

// Matches printer lists and Margins buttons, not bin lists, so the id of a bin list gives -1.
int CSetupPrinterDefaults::RowOfControl(UINT id) {
    for (int r = 0; r < kRows; ++r)
        if (UINT(kRowList[r].printerList) == id || UINT(kRowList[r].marginsButton) == id) return r;
    return -1;
}

// Only a CEnumPrinters can tell ports; for another kind of printer list the port is empty.
CString CSetupPrinterDefaults::PortAt(int position) const {
    auto* printers = dynamic_cast<CEnumPrinters*>(&GetApplicationPrinters().List());
    return printers ? printers->GetPortName(position) : CString();
}

BOOL CSetupPrinterDefaults::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    InstalledPrinters& printers = GetApplicationPrinters().List();
    const int count = printers.GetCount();
    DebugTrace(5, __LINE__, kTraceSource, "Printer Count :%d\n", count);
    if (count == 0) {
        // Empty lists would say nothing of why no printer can be chosen.
        AfxMessageBox(kNoPrinterInstalledMessage, MB_OK | MB_ICONEXCLAMATION);
        // Ends the dialog before a role is loaded, so DoModal() returns IDCANCEL and nothing is
        // stored.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    for (int i = 0; i < count; ++i) {
        const CString name = printers.GetPrinterName(i);
        DebugTrace(5, __LINE__, kTraceSource, "Printer :%d\n", i + 1);
        DebugTrace(5, __LINE__, kTraceSource, "Printer Name :%s\n", name);
        // Each list takes the printers in the same order, so a position means the same printer in
        // all rows. SelchangePrinter() uses this to copy one position to other rows.
        for (CComboBox& list : m_printerList) list.SetItemData(list.AddString(name), DWORD_PTR(i));
    }
    DebugTrace(5, __LINE__, kTraceSource, "Combo Boxes Init\n");
    // The blank entry comes after the printers: with three printers they hold 0 to 2 and the blank
    // holds 3. LoadRole() finds it as the last entry, and OnMargins() knows it by a position not
    // below the printer count.
    for (CComboBox& list : m_printerList) list.SetItemData(list.AddString(""), DWORD_PTR(count));

    // Needs the complete lists, the blank entry included, because LoadRole() searches them.
    for (const RoleTrace& role : kLoadOrder) {
        DebugTrace(5, __LINE__, kTraceSource, role.trace);
        LoadRole(RowOfRole(role.index));
    }

    // Cheques and receipts are printed by the print server's console: only there may they change.
    if (m_doc.GetPrintServer() != m_doc.GetMachineName() || m_doc.GetSessionName() != "CONSOLE") {
        for (int index : kPrintServerRoles) {
            const int r = RowOfRole(index);
            m_printerList[r].EnableWindow(FALSE);
            m_binList[r].EnableWindow(FALSE);
        }
        // Of the three rows disabled here only Cheques#2 has a Margins button.
        if (CWnd* margins = GetDlgItem(kRowList[RowOfRole(T::kCheque2)].marginsButton)) margins->EnableWindow(FALSE);
    }

    const int cheque2 = RowOfRole(T::kCheque2);
    // With company number 1 the row shows normally but is hidden for the variant, which needs 2 or
    // more. Hiding affects only the screen: the row was loaded above, and OnOK() still stores it.
    if (m_doc.m_companyNumber < (m_secondDatabaseChequeVariant ? 2 : 1)) {
        for (int id : {kRowList[cheque2].printerList, kRowList[cheque2].binList, int(IDC_CHEQUE2_LABEL),
                       int(IDC_CHEQUE2_BIN_LABEL), kRowList[cheque2].marginsButton})
            if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    }
    DebugTrace(5, __LINE__, kTraceSource, "Finished Printer screen init\n");
    return TRUE;
}

// Selects the session's printer and bin for one row. A printer that is not installed leaves both
// lists without a selection, which OnOK() takes as "keep what is stored".
void CSetupPrinterDefaults::LoadRole(int row) {
    const int index = kRowList[row].index;
    const CString device = m_doc.GetPrinterName(index);
    CComboBox& list = m_printerList[row];
    int entry = -1;
    if (device.IsEmpty()) {
        // Found by position, since a role without a printer has no name to search for.
        entry = list.GetCount() - 1;  // the blank entry
    } else {
        CString text;
        for (int i = 0; i < list.GetCount() && entry < 0; ++i) {
            list.GetLBText(i, text);
            if (text.CompareNoCase(device) == 0) entry = i;
        }
    }
    list.SetCurSel(entry);
    // The bin list stays empty, as there is no installed printer to ask.
    if (entry < 0) return;
    // The driver knows the printer by its installed name, whatever case the session holds.
    CString installed;
    list.GetLBText(entry, installed);
    FillBinList(installed, PortAt(entry), m_binList[row]);
    const CString bin = m_doc.GetPrinterBin(index);
    CString text;
    int binEntry = -1;
    for (int i = 0; i < m_binList[row].GetCount() && binEntry < 0; ++i) {
        m_binList[row].GetLBText(i, text);
        if (text.CompareNoCase(bin) == 0) binEntry = i;
    }
    // With no match this is -1, which clears the selection; OnOK() then leaves the stored bin
    // alone.
    m_binList[row].SetCurSel(binEntry);
}

void CSetupPrinterDefaults::OnSelchangePrinter(UINT id) {
    const int row = RowOfControl(id);
    // The id must be that of the row's printer list; RowOfControl() would also accept its Margins
    // button.
    if (row >= 0 && UINT(kRowList[row].printerList) == id) SelchangePrinter(row);
}

// Refills the bins for the newly chosen printer and takes the first one. A change in the Reports
// row may then spread to the rows of kFollowReports.
void CSetupPrinterDefaults::SelchangePrinter(int row) {
    CComboBox& list = m_printerList[row];
    const int entry = list.GetCurSel();
    if (entry < 0) return;
    CString device;
    list.GetLBText(entry, device);
    FillBinList(device, PortAt(entry), m_binList[row]);
    // In sorted order, so not necessarily the driver's first bin. On an empty list it selects
    // nothing.
    m_binList[row].SetCurSel(0);
    if (kRowList[row].index != T::kReport) return;
    // One list with a selection, the blank entry included, is enough to stop the copy.
    for (int index : kFollowReports)
        if (m_printerList[RowOfRole(index)].GetCurSel() >= 0) return;
    // SetCurSel() sends no change message, so the bins have to be filled by the calls below. Those
    // go no deeper than one level, because kReport is not in kFollowReports.
    for (int index : kFollowReports) m_printerList[RowOfRole(index)].SetCurSel(entry);
    for (int index : kFollowReports) SelchangePrinter(RowOfRole(index));
}

void CSetupPrinterDefaults::OnMargins(UINT id) {
    const int row = RowOfControl(id);
    if (row < 0) return;
    const int entry = m_printerList[row].GetCurSel();
    // No selection gets a message, while the blank entry further down is passed over silently: it
    // is a valid choice with no margins to edit.
    if (entry < 0) {
        AfxMessageBox("Please Select the printer to modify");
        return;
    }
    if (entry >= GetApplicationPrinters().List().GetCount()) return;  // the blank entry
    CString device, bin;
    m_printerList[row].GetLBText(entry, device);
    const int binEntry = m_binList[row].GetCurSel();
    // Without a chosen bin the name stays empty and is passed on like that.
    if (binEntry >= 0) m_binList[row].GetLBText(binEntry, bin);
    EditPrinterMargins(m_doc, device, bin, MarginValueName(device, bin), entry);
}

// Stores each role in the session's table and in "PrinterConfig" together, so the two agree.
// Hidden and disabled rows are included, as their lists still hold the selections made by
// LoadRole().
void CSetupPrinterDefaults::OnOK() {
    InstalledPrinters& printers = GetApplicationPrinters().List();
    for (int index : kWriteOrder) {
        const int row = RowOfRole(index);
        const PrinterRoleNames* names = FindPrinterRole(index);
        const int entry = m_printerList[row].GetCurSel();
        if (entry >= 0) m_doc.SetPrinterName(index, printers.GetPrinterName(entry));
        // Reads the name back from the session, so a row without a selection writes its earlier
        // name again.
        WriteSettingString("PrinterConfig", names->printerValue, m_doc.GetPrinterName(index));
        const int binEntry = m_binList[row].GetCurSel();
        // The session and the settings both keep the earlier bin of this role.
        if (binEntry < 0) continue;
        CString bin, number, value;
        m_binList[row].GetLBText(binEntry, bin);
        // Taken from the item data because the sorted position is not the driver's bin number.
        const int binNumber = int(m_binList[row].GetItemData(binEntry));
        number.Format("%d", binNumber);
        m_doc.SetPrinterBin(index, bin);
        m_doc.SetPrinterBinNumber(index, number);
        // Name and number share one value: bin "Tray 1" with number 7 is stored as "Tray 1,7".
        value.Format("%s,%d", bin.GetString(), binNumber);
        WriteSettingString("PrinterConfig", names->binValue, value);
    }
    EndDialog(IDOK);
}
