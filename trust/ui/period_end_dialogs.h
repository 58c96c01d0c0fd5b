// "Trust End of Day" (CTrustEndOfDay, dialog 201, command "End Day") and "Trust End of
// Month" (CTrustEndOfMonth, dialog 202, command "End Month"): the command locks totals whole
// and runs the readiness test; the dialog asks whether to make the reports, makes them from a
// one-shot timer after it shows (trust/period_reports.h), shows what was produced, and Yes
// resets the period (trust/period_end.h). The totals table stays locked by the command from
// before the readiness test until the dialog ends.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"
#include "trust/period_end.h"

struct DATA4;

class CTrustEndOfDay : public CDialog {
public:
    enum { IDD = 201 };
    explicit CTrustEndOfDay(CSettlementDoc& doc, CWnd* pParent = nullptr);

    DATA4* m_totals = nullptr;  // the command's locked totals; OK closes it and clears this
    trust::EndOfDayOutcomes m_outcomes;
    bool m_reportsWanted = false;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};

class CTrustEndOfMonth : public CDialog {
public:
    enum { IDD = 202 };
    explicit CTrustEndOfMonth(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // The readiness test on the handed-over totals; fills m_settings.
    bool CheckEndOfMonthReady();

    DATA4* m_totals = nullptr;
    trust::EndOfMonthSettings m_settings;
    trust::EndOfMonthOutcomes m_outcomes;
    bool m_reportsWanted = false;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};

namespace trust {

extern const char kEndOfDayInUseMessage[];    // "*** Unable to do End of day as the trust files are in use ***"
extern const char kEndOfMonthInUseMessage[];  // "*** Unable to do End of month as the trust files are in use ***"
extern const char kBackupQuestion[];          // "It is IMPORTANT that you do a BACKUP ..."

// The commands: totals locked whole, the readiness test, the dialog; totals unlocked and
// closed afterwards when the dialog has not.
void RunEndOfDay(CSettlementDoc& doc);
void RunEndOfMonth(CSettlementDoc& doc);

}  // namespace trust
