// The page of the report: see reports/ui/new_files_report_page.h.
#include "reports/ui/new_files_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

using namespace reports;

// Collects the filters of the new files report, runs it and files the result if anything was
// listed. GatherValues is the one path from the controls to a FrameValues, and it is public, so
// the values can be taken without printing. OnPrint adds the options for the session, shows the
// outcome and files the report. The page opens with the texts from CurrentMonthTexts as its
// period.
IMPLEMENT_DYNAMIC(CPrintNewFilesReport, CReportPage)

BEGIN_MESSAGE_MAP(CPrintNewFilesReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
    ON_EN_KILLFOCUS(kIdcEndDate, OnKillFocusEndDate)
END_MESSAGE_MAP()

CPrintNewFilesReport::CPrintNewFilesReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintNewFilesReport::~CPrintNewFilesReport() = default;

void CPrintNewFilesReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcRepCode, m_repBox);
    DDX_Control(pDX, kIdcReferBy1, m_referBy1Box);
    DDX_Control(pDX, kIdcReferBy2, m_referBy2Box);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_CBString(pDX, kIdcConveyancer, m_strConveyancer);
    DDX_Text(pDX, kIdcDevelopment, m_strDevelopment);
    DDX_Text(pDX, kIdcReferBy1, m_strReferBy1);
    DDX_Text(pDX, kIdcReferBy2, m_strReferBy2);
    DDX_Text(pDX, kIdcRepCode, m_strRepCode);
    // Holds the position in the list that FillReportOnlyBox built, so that order gives reportOnly
    // its meaning.
    DDX_CBIndex(pDX, kIdcReportOnly, m_nReportOnly);
    DDX_Check(pDX, kIdcArchived, m_bArchived);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintNewFilesReport::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    // The rep box and the two refer-by boxes share one class; repList is set on the refer-by boxes
    // alone, and m_repBox keeps its default.
    m_referBy1Box.repList = 1;
    m_referBy2Box.repList = 1;
    SetUpDateBoxes();
    CurrentMonthTexts(m_strStartDate, m_strEndDate);
    FillConveyancerBox(kIdcConveyancer);
    FillDevelopmentBox(kIdcDevelopment);
    FillReportOnlyBox(kIdcReportOnly);
    // Comes after the lists are filled, because m_nReportOnly selects by position and needs an
    // entry to select. It also shows the two date texts set above.
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

// Empties the company and the dates only. The load at the start keeps the conveyancer,
// development, referrers and check boxes as they stand on screen when everything is written back.
void CPrintNewFilesReport::OnClear() {
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    m_strStartDate.Empty();
    m_strEndDate.Empty();
    UpdateData(FALSE);
}

void CPrintNewFilesReport::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

void CPrintNewFilesReport::OnKillFocusEndDate() { UpdateData(TRUE); }

// Fills values in place and stops at the date check. After false the two texts are already set but
// the filters are not, so the caller must drop the values, as OnPrint does.
bool CPrintNewFilesReport::GatherValues(FrameValues& values) {
    UpdateData(TRUE);
    values.startText = m_strStartDate;
    values.endText = m_strEndDate;
    if (!ReadDates(values.start, values.end)) return false;
    // The typed codes lose trailing blanks before the run, while the conveyancer and development
    // go on just as the controls gave them.
    values.company = TrimTrailing(m_strCompanyCode);
    values.conveyancer = m_strConveyancer;
    values.development = m_strDevelopment;
    values.reportOnly = m_nReportOnly;
    values.repCode = TrimTrailing(m_strRepCode);
    values.refer1 = TrimTrailing(m_strReferBy1);
    values.refer2 = TrimTrailing(m_strReferBy2);
    values.archived = m_bArchived != 0;
    return true;
}

void CPrintNewFilesReport::OnPrint() {
    FrameValues values;
    if (!GatherValues(values)) return;
    CPrintGridReport report;
    // The options are worked out from the document on each print and not kept by the page.
    const RunOutcome outcome = FillNewFilesReport(m_doc, values, NewFilesOptions::ForSession(m_doc), report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\NewFilesReport_%s.pdf", m_viewer);
}
