// "Statement and Cheque Splits" (dialog 181): the office's five letter templates of the shared
// setup record (SELL_STAT, BUY_STAT, AGENTSTAT, LENDSPLIT, AGENTSPLIT, C 100 each), shown in
// read-only boxes and changed only through each box's "..." file chooser, which keeps the
// chosen file's name without its folder. OK writes the five names under the setup table's lock;
// a refused lock says the names were not saved and keeps the dialog open.
#pragma once

#include "platform/mfc/ui/dialog.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;

namespace shell {
class CommandContext;
}

class CStatementChqSplits : public CDialog {
public:
    enum { IDD = 181 };
    static constexpr int kTemplates = 5;
    // Box and "..." button of each template, in the order of the fields.
    static constexpr int kBoxes[kTemplates] = {2463, 1211, 1058, 1789, 1049};
    static constexpr int kBrowseButtons[kTemplates] = {2462, 1210, 1057, 1790, 1050};
    static const char* const kFields[kTemplates];

    explicit CStatementChqSplits(CSettlementDoc& doc, CWnd* pParent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBrowseSeller();
    afx_msg void OnBrowseBuyer();
    afx_msg void OnBrowseAgent();
    afx_msg void OnBrowseLender();
    afx_msg void OnBrowseSettAgent();
    DECLARE_MESSAGE_MAP()

private:
    void OnBrowseTemplate(int index);
    CSettlementDoc& m_doc;
    CEdit m_boxes[kTemplates];
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;
};

namespace calc {
// Command 32951: the dialog, then the connection given back.
void RunStatementChqSplitsCommand(shell::CommandContext& ctx);
}  // namespace calc
