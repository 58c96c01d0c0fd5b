// The reports sheet: see reports_sheet.h.
#include "reports/ui/reports_sheet.h"

#include "reports/ui/resources.h"
#include "trust/reports/ui/report_sheet.h"

using namespace reports;

// Gathers the report pages into one property sheet. The pages are members, so they live as long as
// the sheet, and the constructor hands each one the session document, adds it to the sheet and
// gives it the viewer for its filed reports. Once the window is up, OnInitDialog cuts the buttons
// down to Cancel.
IMPLEMENT_DYNAMIC(CPropertiesReports, CNewPropertySheet)

CPropertiesReports::CPropertiesReports(CSettlementDoc& doc, const ReportViewer& viewer, CWnd* pParent)
    : CNewPropertySheet("Reports", pParent, 0),
      m_propertiesReport(doc),
      m_newFilesReport(doc),
      m_fileStatus(doc),
      m_delaySettlementReport(doc),
      m_settlementDate(doc),
      m_settlementFees(doc),
      m_repSettlementReport(doc),
      m_salesCommissionReport(doc),
      m_depositLessCommissionReport(doc),
      m_settlementsDisbursements(doc),
      m_yearlyReport(doc),
      m_refbyReport(doc),
      m_repAgendaReport(doc),
      m_managersReport(doc),
      m_settlementPrices(doc) {
    // On the heap because the sheet goes on using the navigator after the constructor has
    // returned.
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    // The order here is the order of the captions in the sheet. A new page needs an entry here as
    // well as its member and initialiser, or it is built but never shown.
    for (CReportPage* page : std::initializer_list<CReportPage*>{
             &m_propertiesReport, &m_newFilesReport, &m_fileStatus, &m_delaySettlementReport, &m_settlementDate,
             &m_settlementFees, &m_repSettlementReport, &m_salesCommissionReport, &m_depositLessCommissionReport,
             &m_settlementsDisbursements, &m_yearlyReport, &m_refbyReport, &m_repAgendaReport, &m_managersReport,
             &m_settlementPrices}) {
        AddPage(page);
        // Set here because the page constructors take only the document.
        page->m_viewer = viewer;
    }
}

CPropertiesReports::~CPropertiesReports() = default;

BOOL CPropertiesReports::OnInitDialog() {
    CNewPropertySheet::OnInitDialog();
    // Kept after the base call, which completes the sheet's own set-up before its buttons are
    // changed.
    LeaveOnlyCancelButton(*this, m_btnCancel);
    return TRUE;
}
