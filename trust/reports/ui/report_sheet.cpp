// The trust report sheet: see report_sheet.h.
#include "trust/reports/ui/report_sheet.h"

#include "trust/reports/ui/resources.h"

using namespace trust::reports;

// Puts the trust report pages into one property sheet and reduces its standard buttons to a single
// Cancel. The constructor gives the pages the same document and adds them in display order; two
// page classes appear twice, the second instance set apart by a mode field and its own title. The
// button swap runs from OnInitDialog, after the base class has set the sheet up, and destroys the
// old buttons before the new one takes over IDCANCEL.
void LeaveOnlyCancelButton(CXTPPropertySheet& sheet, CXTPButton& cancel) {
    for (int id : {IDOK, IDCANCEL, int(kIdApplyNow), IDHELP})
        if (CWnd* button = sheet.GetDlgItem(id)) button->DestroyWindow();
    CString caption;
    caption.LoadString(kStringCancel);
    cancel.Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 0, 75, 23), &sheet, IDCANCEL);
    sheet.RecalcLayout();
    cancel.SetBitmap(CSize(0, 0), kBitmapCancel);
}

IMPLEMENT_DYNAMIC(CTrustReportSheet, CNewPropertySheet)

CTrustReportSheet::CTrustReportSheet(CSettlementDoc& doc, CWnd* pParent)
    : CNewPropertySheet("Trust Reports", pParent), m_accountLogs(doc), m_depositSlip(doc), m_bankStatement(doc),
      m_accountStatement(doc), m_trialBalance(doc), m_unpresentedList(doc), m_bankReconciliation(doc), m_bankChequeList(doc), m_transactionLog(doc), m_negativeLedgers(doc), m_ibaStatement(doc) {
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    AddPage(&m_accountLogs);
    AddPage(&m_depositSlip);
    AddPage(&m_bankStatement);
    AddPage(&m_accountStatement);
    AddPage(&m_trialBalance);
    AddPage(&m_unpresentedList);
    AddPage(&m_bankReconciliation);
    AddPage(&m_bankChequeList);
    AddPage(&m_transactionLog);
    AddPage(&m_negativeLedgers);
    AddPage(&m_ibaStatement);
    m_accountLogs.m_bDailyMode = 1;
    m_negativeLedgers.m_bNegativeLedgers = 1;
    m_negativeLedgers.m_psp.pszTitle = "Negative Ledgers";
    // Without PSP_USETITLE the sheet ignores pszTitle and shows the caption of the page's
    // template, which would be the same for both instances of the class.
    m_negativeLedgers.m_psp.dwFlags |= PSP_USETITLE;
    m_ibaStatement.m_mode = 1;
    m_ibaStatement.m_psp.pszTitle = "IBA Account Statement";
    m_ibaStatement.m_psp.dwFlags |= PSP_USETITLE;
}

CTrustReportSheet::~CTrustReportSheet() = default;

BOOL CTrustReportSheet::OnInitDialog() {
    CNewPropertySheet::OnInitDialog();
    LeaveOnlyCancelButton(*this, m_btnCancel);
    return TRUE;
}
