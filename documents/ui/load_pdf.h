// CLoadPDF ("PDF Reports", dialog 117): finds a PDF that the office filed in its documents
// tree and hands its path back. Two tabs choose the settlement or the trust documents, a
// tree shows three levels of folders below that root, and a grid lists the selected
// folder's PDFs with the date and time their names carry. Opening selects the current
// file's pdf folder when it exists. The command "View PDF's" (32837) runs it and starts the
// document viewer on the chosen file as a protected document.
#pragma once

#include "documents/stored_pdfs.h"
#include "platform/mfc/ui/afxcmn.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/common_controls.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;
class CXProgressWnd;

namespace documents {
constexpr unsigned kDialogLoadPdf = 117;
constexpr int kIdcPdfTabs = 2770;
constexpr int kIdcPdfFolders = 1444;
constexpr int kIdcPdfList = 2080;
constexpr unsigned kBitmapPdfFolders = 25;
constexpr unsigned kViewPdfsCommand = 32837;
void RegisterLoadPdfResources();
}  // namespace documents

// One row of the list: date, time and name; the first item's data is the row's 1-based
// position in the dialog's path list.
class CLoadPDFRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CLoadPDFRecord)
public:
    CLoadPDFRecord();
    CLoadPDFRecord(const CString& date, const CString& time, const CString& name, DWORD_PTR position);
    void CreateItems() override;
};

class CLoadPDF : public CDialog {
public:
    enum { IDD = 117 };
    explicit CLoadPDF(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CString m_resultPath;   // the chosen PDF after OK
    CString m_rootFolder;   // the current tab's root
    int m_tab = 0;          // 0 settlement, 1 trust
    CStringArray m_paths;   // every listed PDF, in the order of the rows
    CString m_fileYear;
    CString m_referenceFolder;

    CTreeCtrl m_tree;
    CTabCtrl m_tabs;
    CXTPReportControl m_list;
    CXTPButton m_btnOk, m_btnCancel;

    void RefreshTree();
    void ShowFolderFiles();
    // Depth-first: the item whose path ("%s\%s" of the base and its label) is the target,
    // compared in capitals; `skipItem` leaves the item itself out (the root).
    HTREEITEM FindFolderItem(const CString& target, HTREEITEM item, const CString& basePath, bool skipItem);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFolderChanged(NMHDR* notify, LRESULT* result);
    afx_msg void OnTabChanged(NMHDR* notify, LRESULT* result);
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void AddSubFolders(const std::vector<documents::StoredFolder>& folders, HTREEITEM parent);
    void ReadCurrentFile();

    CSettlementDoc& m_doc;
    CImageList m_images;
};
