// "Unpresented Lists" (page 214): the cheques the bank has not presented and the receipts
// not yet presented, each in entry-number order with its total checked against the running
// total the postings keep (totals records 5 and 6). Print stores the ticked lists as one set.
#pragma once

#include "controls/property_bases.h"
#include "core/report_filing.h"
#include "core/settlement_doc.h"

class CPrintGridReport;

namespace trust::reports {
extern const char kUnpresentedSetFailed[];
}

class CTrustPrintUnpresentedList : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintUnpresentedList)
public:
    enum { IDD = 214 };
    explicit CTrustPrintUnpresentedList(CSettlementDoc& doc);
    ~CTrustPrintUnpresentedList() override;

    // Renders the cheque list (cheques set; it wins when both are) or the receipt list
    // into the filing's path and bookmark, never showing anything itself;
    // saveCsv first asks for a CSV file name and writes the filled list. A table that does
    // not open leaves the list with its title and captions only.
    void PrintUnpresentedLists(const ReportFiling& filing, int cheques, int receipts, int saveCsv);
    // The list filled without rendering it (cheques true: the cheque list).
    void FillList(bool cheques, CPrintGridReport& report);

    int m_bCheques = 1;
    int m_bReceipts = 1;
    int m_bSaveCsv = 0;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
