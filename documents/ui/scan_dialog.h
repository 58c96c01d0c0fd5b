// CScanDialog ("Scan Document", dialog 171): lets the scanner library scan paper into one
// PDF, then files it under a settlement file (its reference typed or kept from the current
// file) with a document type: the PDF goes to the file's pdf folder and a note of type "N"
// records it. Opened, only Start Scanning and Cancel are usable; a successful scan makes the
// reference, the document type and OK usable; OK files and greys OK again. The command
// "Scan Document" (32834) runs it.
#pragma once

#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;

namespace documents {
constexpr unsigned kDialogScanDocument = 171;
constexpr int kIdcStartScanning = 2544;
constexpr int kIdcScanDocumentFile = 1480;
constexpr int kIdcScanReference = 2361;
constexpr int kIdcScanConveyancer = 2456;
constexpr int kIdcScanConveyancerList = 1341;
constexpr int kIdcScanDocumentType = 1481;
constexpr unsigned kBitmapScanner = 33;
constexpr unsigned kScanDocumentCommand = 32834;
void RegisterScanDialogResources();
}  // namespace documents

class CScanDialog : public CDialog {
    DECLARE_DYNAMIC(CScanDialog)
public:
    enum { IDD = 171 };
    explicit CScanDialog(CSettlementDoc& doc, CWnd* pParent = nullptr);

    int m_option = 0;  // the radio group's index: 0 document file, 1 conveyancer
    CString m_reference;
    CString m_conveyancer;
    CString m_documentType;

    CXTPButton m_btnStart, m_btnOk, m_btnCancel;
    CMyEditRefNumLookup m_referenceBox;
    CComboBox m_conveyancers, m_documentTypes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnStartScanning();
    afx_msg void OnSelectDocumentFile();
    afx_msg void OnSelectConveyancer();
    DECLARE_MESSAGE_MAP()

private:
    void DisableFilingControls();
    void FillDocumentTypes();
    void FillConveyancers();

    CSettlementDoc& m_doc;
};
