// The page of the report: see reports/ui/managers_report_page.h.
#include "reports/ui/managers_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

#include <map>
#include <string>

using namespace reports;

// Runs the managers report over a period and files it if anything was listed. The page opens on
// the first of the current month, and leaving the start date recomputes the end date from it, so
// the two normally span one month. OnPrint gives FillManagersReport the two date values that
// ReadDates returns, not the texts in the members.
IMPLEMENT_DYNAMIC(CPrintManagersReport, CReportPage)

BEGIN_MESSAGE_MAP(CPrintManagersReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_EN_KILLFOCUS(kIdcStartDate, OnKillFocusStartDate)
END_MESSAGE_MAP()

CPrintManagersReport::CPrintManagersReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintManagersReport::~CPrintManagersReport() = default;

void CPrintManagersReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintManagersReport::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    SetUpDateBoxes();
    // The day is a literal in the format: on 17 March 2024 this gives 01/03/2024.
    m_strStartDate = CTime::GetCurrentTime().Format("01/%m/%Y");
    UpdateData(FALSE);
    // Reads the start back from its date box, so the start has to be on screen first.
    OnKillFocusStartDate();
    SetButtonPictures();
    return TRUE;
}

void CPrintManagersReport::OnKillFocusStartDate() {
    const int64_t start = m_startBox.GetSafeHwnd() ? int64_t(m_startBox.GetDateBoxValue()) : 0;
    UpdateData(TRUE);
    // Replaces an end date the user typed. A start of 0 leaves the end as it was loaded.
    if (start != 0) m_strEndDate = TimeToText(LastDayOfMonth(start));
    UpdateData(FALSE);
}

void CPrintManagersReport::OnPrint() {
    int64_t start = 0, end = 0;
    if (!ReadDates(start, end)) return;
    // The dates are already in start and end; this load is for m_bSaveCsv, used when filing.
    UpdateData(TRUE);
    CPrintGridReport report;
    const RunOutcome outcome = FillManagersReport(m_doc, start, end, report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\ManagersReport_%s.pdf", m_viewer);
}
