// "Bank Deposit Slip" (page 211): the cheques and the cash of the current deposit from the
// receipt log, each line listed only while its receipt is still unpresented, and the log's
// total reconciled against the electronic receipts, the cancellations of receipts deposited
// earlier and the cheque and cash totals.
//
// Design note.
//   1. A line is listed when the sum of it and the later lines of its receipt (same number,
//      mode, not reset) is above 0.00; the row and the totals carry the line's own amount.
//      The later lines come from the number tag of a second handle on the log, whose equal
//      keys stand in record order.
//   2. The earliest line of a receipt number is the first key of that tag: a cancelling or
//      adjusting line that is itself the earliest belongs to a receipt of an earlier deposit.
//   3. The printer reads only; its tables are closed before the slip is output.
#pragma once

#include "controls/property_bases.h"
#include "core/report_filing.h"
#include "core/settlement_doc.h"

class CPrintGridReport;

namespace trust::reports {
extern const char kDepositNothingToPrint[];  // "Nothing to Print!"
}

class CTrustPrintBankDepositSlip : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintBankDepositSlip)
public:
    enum { IDD = 211 };
    explicit CTrustPrintBankDepositSlip(CSettlementDoc& doc);
    ~CTrustPrintBankDepositSlip() override;

    // copy 1 "ORIGINAL", 2 "DUPLICATE", other values no word. quiet renders into the
    // filing's path and bookmark; otherwise the slip is stored and shown
    // ("%s\TrustBankDepositSlip.pdf" in the work folder), the CSV save first when saveCsv.
    // 1 when nothing is to print and quiet; 0 otherwise ("Nothing to Print!" shown when not
    // quiet and nothing is to print, and nothing rendered).
    int PrintBankDepositSlip(const ReportFiling& filing, int copy, bool quiet, bool saveCsv);
    // The slip filled without output; false when nothing is to print (the report untouched).
    bool FillSlip(int copy, CPrintGridReport& report);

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
