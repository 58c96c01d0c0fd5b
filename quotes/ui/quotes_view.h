// The quotes list ("View Quotes", dialog 165) with its commands, the quote report's dialog
// ("Quote Reports", dialog 164), and the View Quotes command. The table work is window-free
// (quotes/quote_record.h, quotes/quote_report.h).
#pragma once

#include "controls/date_time_ctrl.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"
#include "quotes/quote_open.h"
#include "quotes/quote_record.h"
#include "quotes/quote_report.h"

#include <vector>

namespace quotes {
constexpr UINT kQuoteReportsDialog = 164;
constexpr UINT kQuotesViewDialog = 165;
// The list.
constexpr int kIdcSearch = 2450;
constexpr int kIdcSearchLabel = 2453;
constexpr int kIdcFind = 1628;
constexpr int kIdcDays = 2263;
constexpr int kIdcGrid = 2268;
constexpr int kIdcReset = 2411;
constexpr int kIdcReports = 2405;
constexpr int kIdcSaveCsv = 2437;
constexpr int kIdcDelete = 1408;
constexpr int kIdcPrint = 2142;
constexpr int kIdcAdd = 1020;
constexpr int kIdcDisplay = 1463;
// The report's dialog.
constexpr int kIdcConveyancer = 1340;
constexpr int kIdcStatus = 2706;
constexpr int kIdcStartDate = 2557;
constexpr int kIdcEndDate = 1571;

extern const char kDeleteQuestion[];  // "Are you sure you want to delete the selected Quotes?"
void RegisterQuotesResources();
}  // namespace quotes

// One grid row: number, date, name, property, quoted by, file owner, status; the first item
// carries the record number.
class CQuotesViewRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CQuotesViewRecord)
public:
    CQuotesViewRecord() = default;
    CQuotesViewRecord(const CString& number, const CString& date, const CString& name, const CString& property,
                      const CString& quotedBy, const CString& fileOwner, const CString& status, long record);
    void CreateItems() override;
};

class CQuotesView : public CDialog {
public:
    enum { IDD = quotes::kQuotesViewDialog };
    explicit CQuotesView(CSettlementDoc& doc, CWnd* pParent = nullptr);

    void RefreshQuoteList();
    void OnDelete();
    void OnFind();
    void OnReset();
    void OnPrint();
    void OnReports();
    void OnSaveCsv();
    // Opening and adding a quote.
    void OnDisplay();
    void OnAdd();

    std::vector<quotes::CQuoteData> m_quotes;
    CString m_searchText;    // upper case
    int m_searchColumn = 0;  // the last header clicked; no filter reads it
    CString m_days = "30";
    quotes::AppendSteps m_appendSteps;  // the new quote's append

    CXTPReportControl m_grid;
    CStatic m_searchLabel;
    CEdit m_search, m_daysBox;
    CXTPButton m_btnFind, m_btnReset, m_btnReports, m_btnSaveCsv, m_btnDelete, m_btnPrint, m_btnAdd, m_btnDisplay,
        m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnHeaderClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnGridDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};

class CQuoteReports : public CDialog {
public:
    enum { IDD = quotes::kQuoteReportsDialog };
    explicit CQuoteReports(CSettlementDoc& doc, CWnd* pParent = nullptr);

    CString m_conveyancer;
    int m_status = quotes::kAnyStatus;
    CString m_startDate = "01/01/2000";
    CString m_endDate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSettlementDoc& m_doc;
    CFPSDateTimeCtrl m_startBox, m_endBox;
    CComboBox m_conveyancerList, m_statusList;
    CXTPButton m_btnOk, m_btnCancel;
};

namespace shell {
class CommandContext;
}
namespace quotes {
void RunViewQuotesCommand(shell::CommandContext& ctx);
}  // namespace quotes
