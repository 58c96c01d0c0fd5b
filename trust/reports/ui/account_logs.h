// "Account Logs" (page 215): the cheque, receipt and journal logs, each listing a log table
// in entry-number order, adding it up and checking the stored running total against the
// whole log. The printers read only the page's start and end date texts, so end of day and
// end of month run them on a page they never show. Print stores the ticked logs as one set.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/property_bases.h"
#include "core/report_filing.h"
#include "core/settlement_doc.h"

class CPrintGridReport;

namespace trust::reports {
enum class LogKind { Cheque, Receipt, Journal };
extern const char kDateRangeMissing[];
extern const char kAccountLogsSetFailed[];
}  // namespace trust::reports

class CTrustPrintAccountLogs : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintAccountLogs)
public:
    enum { IDD = 215 };
    explicit CTrustPrintAccountLogs(CSettlementDoc& doc);
    ~CTrustPrintAccountLogs() override;

    // Each renders its log into the filing's path and bookmark (PrintToPdf
    // only). An empty m_strStartDate prints the whole log; otherwise the entries dated from
    // it to m_strEndDate, while the check still adds up the whole log. 0 rendered; 1 the log
    // holds no record ("... Log - Nothing to print!" when quiet is 0) or a table did not open
    // (the opener has told the user).
    int PrintChequeLog(const ReportFiling& filing, int quiet);
    int PrintReceiptLog(const ReportFiling& filing, int quiet);
    int PrintJournalLog(const ReportFiling& filing, int quiet);
    // The same, filling `report` without rendering it.
    int FillLog(trust::reports::LogKind kind, CPrintGridReport& report, int quiet);

    int m_bChequeLog = 1;
    int m_bJournalLog = 1;
    int m_bReceiptLog = 1;
    int m_nRadio = 0;  // 0 "Print All On File", 1 "Filter by Date"
    CString m_strStartDate;
    CString m_strEndDate;
    int m_bDailyMode = 0;

    CFPSDateTimeCtrl m_startBox;
    CFPSDateTimeCtrl m_endBox;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Alone (not in a sheet) the page ends like a dialog; in a sheet the sheet cancels.
    afx_msg void OnEscape();
    afx_msg void OnAllOnFile();
    afx_msg void OnFilterByDate();
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    void SetDatesReadOnly(bool readOnly);
    CSettlementDoc& m_doc;
};

namespace trust::reports {

// The page alone as a modal dialog in daily mode (the daily-log command after its filter):
// "Filter by Date" with both dates when a start is given, "Print All On File" otherwise.
void RunAccountLogsPage(CSettlementDoc& doc, const CString& start, const CString& end);

}  // namespace trust::reports
