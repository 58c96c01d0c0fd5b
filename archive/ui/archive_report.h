// The Archive Report command's dialogs: the latest date to consider (dialog 48) and the list
// of files that may be archived (dialog 47), from which the archive run starts. The table
// work is window-free (archive/archive_run.h).
#pragma once

#include "archive/archive_run.h"
#include "controls/date_time_ctrl.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <vector>

namespace archive {
constexpr UINT kArchiveReportDialog = 47;
constexpr UINT kArchiveDateDialog = 48;
constexpr int kArchiveGrid = 1105;
constexpr int kArchiveSearchLabel = 2453;
constexpr int kArchiveSearch = 2450;
constexpr int kArchiveFind = 1628;
constexpr int kArchiveReset = 2411;
constexpr int kArchiveSaveCsv = 2437;
constexpr int kArchiveRemove = 1409;
constexpr int kArchivePrint = 2139;
constexpr int kArchiveButton = 1102;
constexpr int kArchiveDate = 1571;
constexpr int kArchiveClear = 38;
extern const char kNothingToPrintMessage[];  // "There is nothing to print !!!"
void RegisterArchiveReportResources();
}  // namespace archive

class CArchiveReportDate : public CDialog {
public:
    enum { IDD = archive::kArchiveDateDialog };
    explicit CArchiveReportDate(CWnd* pParent = nullptr);

    CString m_date;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnClear();
    afx_msg void OnDateKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    // The typed text checked; a rejected one is replaced by today, after "Invalid date".
    bool CheckTyped();
    CFPSDateTimeCtrl m_dateBox;
    CXTPButton m_btnClear, m_btnOk, m_btnCancel;
    bool m_checking = false;
};

// One row of the grid: reference, names, address, conveyancer, reason.
class CArchiveReportRecord : public CXTPReportRecord {
public:
    explicit CArchiveReportRecord(const archive::CArchiveData& entry);
};

class CArchiveReport : public CDialog {
public:
    enum { IDD = archive::kArchiveReportDialog };
    explicit CArchiveReport(CSettlementDoc& doc, CWnd* pParent = nullptr);

    void FillList();
    void OnFind();
    void OnReset();
    void OnRemove();
    void OnPrint();
    void OnArchive();
    void OnSaveCsv();

    std::vector<archive::CArchiveData> m_list;
    CString m_filter;
    int m_searchColumn = 0;

    CXTPReportControl m_grid;
    CStatic m_searchLabel;
    CEdit m_search;
    CXTPButton m_btnFind, m_btnReset, m_btnSaveCsv, m_btnRemove, m_btnPrint, m_btnArchive, m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};

namespace shell {
class CommandContext;
}
namespace archive {
void RunArchiveReportCommand(shell::CommandContext& ctx);
}  // namespace archive
