// The Archive System Ledger command's dialog (49): the system ledgers with a tick each, the
// date up to which they are archived, Print and Archive. The table work is window-free
// (archive/system_ledger_archive.h).
#pragma once

#include "archive/system_ledger_archive.h"
#include "controls/date_time_ctrl.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <cstdint>
#include <vector>

namespace archive {
constexpr UINT kSystemLedgersDialog = 49;
constexpr int kSystemLedgersGrid = 1105;
constexpr int kSystemLedgersDate = 1103;
constexpr int kSystemLedgersPrint = 2142;
void RegisterSystemLedgersResources();
}  // namespace archive

// The "Arch." tick: unticked rows sort before ticked ones.
class CArchiveSystemLedgersRecordItemCheck : public CXTPReportRecordItem {
public:
    CArchiveSystemLedgersRecordItemCheck();
    int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
};

class CArchiveSystemLedgersRecord : public CXTPReportRecord {
public:
    explicit CArchiveSystemLedgersRecord(const archive::SystemLedgerRow& row);
};

class CArchiveSystemLedgers : public CDialog {
public:
    enum { IDD = archive::kSystemLedgersDialog };
    explicit CArchiveSystemLedgers(CSettlementDoc& doc, CWnd* pParent = nullptr);

    void OnOK() override;
    void OnPrint();
    // The references of the ticked rows, in the order the rows were added.
    std::vector<CString> TickedReferences() const;

    int64_t m_lastEndOfMonth = 0;
    CXTPReportControl m_grid;
    CFPSDateTimeCtrl m_dateBox;
    CXTPButton m_btnPrint, m_btnArchive, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    // The box read once: its date as "%Y%m%d" when it passes the date rule, else "" after
    // the message that says why.
    CString CheckedDate();
    CSettlementDoc& m_doc;
};

namespace shell {
class CommandContext;
}
namespace archive {
void RunArchiveSystemLedgerCommand(shell::CommandContext& ctx);
}  // namespace archive
