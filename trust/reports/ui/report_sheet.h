// "Trust Reports" (command 32919): the trust report pages in one sheet with a list of their
// captions beside them and a single Cancel button. The pages hold their own printers, in
// this order:
//   1 Account Logs (daily mode), 2 Bank Deposit Slip, 3 Bank Statement, 4 Trust Account
//   Statement, 5 Trial Balance, 6 Unpresented Lists, 7 Bank Reconciliaion, 8 Bank Cheque
//   List, 9 Transaction Log, 10 Negative Ledgers, 11 IBA Account Statement.
#pragma once

#include "controls/property_bases.h"
#include "trust/reports/ui/account_logs.h"
#include "trust/reports/ui/account_statement_page.h"
#include "trust/reports/ui/bank_cheque_list.h"
#include "trust/reports/ui/bank_reconciliation.h"
#include "trust/reports/ui/bank_statement.h"
#include "trust/reports/ui/deposit_slip.h"
#include "trust/reports/ui/trial_balance.h"
#include "trust/reports/ui/transaction_log.h"
#include "trust/reports/ui/unpresented_list.h"

// A sheet's standard buttons replaced by one Cancel (string 252, IDCANCEL, bitmap 13),
// the layout recalculated. `cancel` becomes that button.
void LeaveOnlyCancelButton(CXTPPropertySheet& sheet, CXTPButton& cancel);

class CTrustReportSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CTrustReportSheet)
public:
    explicit CTrustReportSheet(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CTrustReportSheet() override;

    BOOL OnInitDialog() override;

    CTrustPrintAccountLogs m_accountLogs;
    CTrustPrintBankDepositSlip m_depositSlip;
    CTrustPrintBankStatement m_bankStatement;
    CTrustPrintAccountStatements m_accountStatement;
    CTrustPrintTrialBalance m_trialBalance;
    CTrustPrintUnpresentedList m_unpresentedList;
    CTrustPrintBankReconciliation m_bankReconciliation;
    CTrustPrintBankcChequeList m_bankChequeList;
    CTransactionLog m_transactionLog;
    CTrustPrintBankStatement m_negativeLedgers;
    CTrustPrintAccountStatements m_ibaStatement;
};
