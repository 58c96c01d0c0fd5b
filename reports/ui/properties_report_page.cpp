// The page of the report: see reports/ui/properties_report_page.h.
#include "reports/ui/properties_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/maintenance.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

using namespace reports;

// Runs the properties report in the chosen order and files it if anything was listed. It takes no
// dates or filters: the radio position and the document are all FillPropertiesReport gets, and the
// CSV choice matters only when filing.
IMPLEMENT_DYNAMIC(CPrintPropertiesReport, CReportPage)

BEGIN_MESSAGE_MAP(CPrintPropertiesReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
END_MESSAGE_MAP()

CPrintPropertiesReport::CPrintPropertiesReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintPropertiesReport::~CPrintPropertiesReport() = default;

void CPrintPropertiesReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    // The zero-based position goes to FillPropertiesReport unchanged, so the order of the radio
    // buttons in the template must match the sort orders the report expects.
    DDX_Radio(pDX, kIdcReferenceOrder, m_nSortBy);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
    DDX_Control(pDX, kIdcPrint, m_printButton);
}

BOOL CPrintPropertiesReport::OnInitDialog() {
    CReportPage::OnInitDialog();
    SetButtonPictures();
    return TRUE;
}

void CPrintPropertiesReport::OnPrint() {
    // Both choices are read here, as no handler on this page loads them earlier.
    UpdateData(TRUE);
    CPrintGridReport report;
    const RunOutcome outcome = FillPropertiesReport(m_doc, m_nSortBy, report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\PropertiesReportReport_%s.pdf", m_viewer);
}
