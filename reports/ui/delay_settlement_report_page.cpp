// The page of the report: see reports/ui/delay_settlement_report_page.h.
#include "reports/ui/delay_settlement_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

using namespace reports;

// Runs the delayed settlements report from a page that filters by company, conveyancer and
// development. The two boxes are filled when the page opens; printing then copies the controls
// into the run's values, fills a grid report, shows the outcome and files the report if it was
// listed. There are no date controls, so the date fields of the values keep their defaults.
IMPLEMENT_DYNAMIC(CPrintDelaySettlementReport, CReportPage)

BEGIN_MESSAGE_MAP(CPrintDelaySettlementReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
END_MESSAGE_MAP()

CPrintDelaySettlementReport::CPrintDelaySettlementReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintDelaySettlementReport::~CPrintDelaySettlementReport() = default;

// Serves both directions: UpdateData(TRUE) reads the controls into the members and
// UpdateData(FALSE) writes them back, so a new control needs its line here to take part in either.
void CPrintDelaySettlementReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_Text(pDX, kIdcConveyancer, m_strConveyancer);
    DDX_Text(pDX, kIdcDevelopment, m_strDevelopment);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintDelaySettlementReport::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    FillConveyancerBox(kIdcConveyancer);
    FillDevelopmentBox(kIdcDevelopment);
    // Comes after both boxes are filled, so the members' texts are written over whatever the
    // filling left showing.
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

// Empties the company code alone. The first UpdateData picks up the current conveyancer,
// development and CSV choice, so the write back leaves them as the user set them.
void CPrintDelaySettlementReport::OnClear() {
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    UpdateData(FALSE);
}

void CPrintDelaySettlementReport::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

// The report object is local, so it has to be filed before the handler returns; an outcome other
// than Listed is shown and the report dropped.
void CPrintDelaySettlementReport::OnPrint() {
    UpdateData(TRUE);
    FrameValues values;
    values.company = m_strCompanyCode;
    values.conveyancer = m_strConveyancer;
    values.development = m_strDevelopment;
    CPrintGridReport report;
    const RunOutcome outcome = FillDelaySettlementReport(m_doc, values, report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\FileDelaySettlementsReport_%s.pdf", m_viewer);
}
