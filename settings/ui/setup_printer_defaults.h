// CSetupPrinterDefaults, the "Printer Setup" dialog: the printer and paper bin of each of
// the ten printer roles, chosen from the installed printers (a blank entry for none), with
// the margins editor of a role's printer and bin. It loads from the session's printer table
// and on OK writes that table and "PrinterConfig"; Cancel writes nothing.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

// The bin names of a printer, each with its number as item data (the list sorts them); an
// empty list for no printer or when the driver gives no bins (the reason is traced).
void FillBinList(const CString& device, const CString& port, CComboBox& bins);

// The installation sends cheques of the second company database to the second cheque
// printer only (the build's NORVA_SECOND_DATABASE_CHEQUE_FIRMS).
bool FirmSendsSecondDatabaseCheques(const CString& firmCode);

// What Printer Setup says, and closes, on a machine with no printer installed.
extern const char kNoPrinterInstalledMessage[];

class CSetupPrinterDefaults : public CDialog {
public:
    enum { IDD = 125 };
    enum { IDC_CHEQUE2_LABEL = 2590, IDC_CHEQUE2_BIN_LABEL = 2591 };
    static constexpr int kRows = PrinterTable::kSlots;

    // One role's row: its controls by id (no Margins button: 0).
    struct Row {
        int index;  // the role's first index in the session's printer table
        const char* label;
        int printerList;
        int binList;
        int marginsButton;
    };
    // In the dialog's order: the output documents, then the letters.
    static const Row kRowList[kRows];

    explicit CSetupPrinterDefaults(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // From the firm code at construction; the Cheques#2 row then needs the third database.
    bool m_secondDatabaseChequeVariant = false;

    CComboBox m_printerList[kRows];
    CComboBox m_binList[kRows];
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelchangePrinter(UINT id);
    afx_msg void OnMargins(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // The row of a role, or of a control id; -1 when none.
    static int RowOfRole(int index);
    static int RowOfControl(UINT id);
    void SelchangePrinter(int row);
    void LoadRole(int row);
    CString PortAt(int position) const;

    CSettlementDoc& m_doc;
};
