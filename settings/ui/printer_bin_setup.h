// The margins editor of a printer and bin: EditPrinterMargins reads the margin value of
// "PrinterConfig", offers the printer's papers and the named sets of Margins.dbf in the
// "Printer Bin Setup" dialog, and writes the value back on OK. The dialog on its own keeps
// the named sets: on OK it offers to update the chosen set or to save a new one.
#pragma once

#include "controls/small_dialogs.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

#include <vector>

class CSettlementDoc;

class CPrinterBinSetup : public CDialog {
public:
    enum { IDD = 119 };
    enum {
        IDC_SAVED_MARGINS = 2438,
        IDC_LEFT_MARGIN = 1782,
        IDC_RIGHT_MARGIN = 2418,
        IDC_TOP_MARGIN = 2807,
        IDC_BOTTOM_MARGIN = 1185,
        IDC_PAPER_SIZE = 2057,
    };

    explicit CPrinterBinSetup(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // Set by the caller before DoModal; the margins are read back after IDOK.
    double m_left = 1.0, m_right = 1.0, m_top = 1.0, m_bottom = 1.0;
    std::vector<CString> m_papers;
    CString m_paperName;  // preselected without regard to case; "" prefers the first "A4..."
    // After IDOK: the chosen paper's position in m_papers, -1 when there is none.
    int m_paperPosition = -1;

    // One saved set as the list holds it (the blank entry has none).
    struct SavedSet {
        long record = 0;
        double left = 0, right = 0, top = 0, bottom = 0;
    };
    const std::vector<SavedSet>& SavedSets() const { return m_saved; }

    CComboBox m_savedList;
    CComboBox m_paperList;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;
    // Asks for a new set's name; keeps the last name typed for the next question.
    CTextEntryName m_nameEntry;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelchangeSavedMargins();
    DECLARE_MESSAGE_MAP()

private:
    void ShowMargins(double left, double right, double top, double bottom);
    // Each box's text differs from what the dialog last put there and its value from `set`.
    bool DiffersFrom(const SavedSet& set) const;
    void UpdateSavedSet(const SavedSet& set);
    void SaveNewSet();

    CSettlementDoc& m_doc;
    std::vector<SavedSet> m_saved;  // parallel to the list after its blank entry
    CString m_shown[4];             // the four texts last put in the boxes
};

// Edits the margin value `valueName` of a printer (its position in the installed printers)
// and bin. True when OK wrote the value.
bool EditPrinterMargins(CSettlementDoc& doc, const CString& device, const CString& bin, const CString& valueName,
                        int printerPosition);
