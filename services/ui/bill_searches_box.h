// "Bill Searches": the received and unbilled title searches listed company by company with
// their costs, one bill report per company joined into one filed PDF, Save CSV, and the
// flagging of the listed searches as billed. The grid's rows follow the list of CSearchData;
// the first item of a search's row carries its record number (0 on separator and total rows).
#pragma once

#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"
#include "services/bill_searches.h"

#include <vector>

class CBillSearchesRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CBillSearchesRecord)
public:
    CBillSearchesRecord() = default;
    // Eight texts: code, type, number, address, ordered, sent, ordered by, cost.
    CBillSearchesRecord(const CString (&texts)[8], long record);
    void CreateItems() override;
};

class CBillSearches : public CDialog {
public:
    enum { IDD = 57 };
    explicit CBillSearches(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // "&Find": the list and the grid built again; the printed flag cleared.
    void LoadUnbilledSearches();
    // The bill report of one company's searches rendered to `pdfPath`, its bookmark the company;
    // the number of rows. `company` is open with its CODE index.
    int PrintCompany(DATA4* company, const services::BillSearchGroup& group, const CString& pdfPath);

    const std::vector<services::CSearchData>& Searches() const { return m_searches; }
    bool Printed() const { return m_printed; }
    CXTPReportControl& Grid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFind();
    afx_msg void OnPrint();
    afx_msg void OnSaveCsv();
    afx_msg void OnFlagAsBilled();
    DECLARE_MESSAGE_MAP()

private:
    void AddTotalRows(double total);

    CSettlementDoc& m_doc;
    CMyEditBoxComp m_company;
    CXTPReportControl m_grid;
    CXTPButton m_btnFind, m_btnSaveCsv, m_btnFlag, m_btnPrint, m_btnCancel;
    std::vector<services::CSearchData> m_searches;
    bool m_printed = false;
};
