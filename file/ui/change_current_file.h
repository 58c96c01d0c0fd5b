// The file list and the two reference dialogs: "Change Current File" (153; "Find Ledger" in
// ledger mode), through which a user finds a settlement file or a trust ledger and makes it
// current, starts a new file or edits a file's property details; "Change Reference Number"
// (63); and "Subdivision Copy" (182). The searching, the renaming and the copying are
// window-less (file/file_search.h, file/reference_change.h, file/subdivision.h).
//
//   CPropertiesChangeCurrentFile list(doc);   // file mode, Select makes the file current
//   list.m_bLedgerMode = true;                 // the trust ledgers instead
//   list.m_bAllowAddEdit = false;              // Add and Edit hidden
//   if (list.DoModal() == IDOK) use(list.m_chosenReference);
#pragma once

#include "file/file_search.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;

// One row of the list: six text items; a colour other than white is every item's background.
class CPropertiesChangeCurrentFileRecord : public CXTPReportRecord {
public:
    CPropertiesChangeCurrentFileRecord(const CString& reference, const CString& names, const CString& address,
                                       const CString& conveyancer, const CString& party, bool active, COLORREF colour);
};

// A square of one colour (the legend's red and green pictures).
class CColourSquare : public CStatic {
public:
    COLORREF colour = RGB(255, 255, 255);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CPropertiesChangeCurrentFile : public CDialog {
public:
    enum { IDD = 153 };
    explicit CPropertiesChangeCurrentFile(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // Set by the opener before the dialog runs.
    bool m_bLedgerMode = false;
    bool m_bAllowAddEdit = true;
    bool m_bMakeCurrent = true;
    bool m_bDirectAdd = false;

    // Item 0 of the row chosen with Select (valid after IDOK).
    CString m_chosenReference;
    // The search box at the last Find.
    CString m_searchText;

    // Fills the grid from the search box: at the opening, each Find, an Add and an Edit.
    void FillList();
    void AddFileRow(const FileListRow& row);
    void OnFind();
    void OnSelect();
    // The new-file sheet; also called by the New File command without showing the dialog.
    void OnAdd();
    void OnEdit();
    void OnSaveCsv();
    // The row the two mouse operations act on.
    void SelectRow(CXTPReportRow* row);
    void SearchOnColumn(CXTPReportColumn* column);

    CXTPReportControl m_grid;
    CComboBox m_searchOn;
    CXTPButton m_btnSelect, m_btnCancel, m_btnSaveCsv, m_btnAdd, m_btnEdit, m_btnFind;
    CColourSquare m_cancelledSquare, m_settledSquare;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnRowClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};

class CChangeReferenceNumber : public CDialog {
public:
    enum { IDD = 63 };
    explicit CChangeReferenceNumber(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CMyEditRefNumLookup m_current;
    CMyEditRefNumLookup m_new;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};

class CSubdivisionBox : public CDialog {
public:
    enum { IDD = 182 };
    explicit CSubdivisionBox(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CString m_reference;
    UINT m_count = 1;
    CMyEditRefNumLookup m_referenceBox;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};

namespace shell {
class CommandContext;
}

namespace file {

constexpr unsigned kNewFileCommand = 32853;
constexpr unsigned kChangeFileCommand = 32854;
constexpr unsigned kSubdivisionCommand = 32867;
constexpr unsigned kChangeLedgerCommand = 32931;
constexpr unsigned kChangeReferenceCommand = 32932;

// The five commands' handlers, and the reference box's chooser (this list with Add and Edit
// hidden, ledger mode and making current as the box asks).
void RunNewFileCommand(shell::CommandContext& ctx);
void RunChangeFileCommand(shell::CommandContext& ctx);
void RunChangeLedgerCommand(shell::CommandContext& ctx);
void RunChangeReferenceCommand(shell::CommandContext& ctx);
void RunSubdivisionCommand(shell::CommandContext& ctx);
void InstallFileListServices();

}  // namespace file
