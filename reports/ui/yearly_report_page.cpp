// The page of the report: see reports/ui/yearly_report_page.h.
#include "reports/ui/yearly_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

#include <algorithm>
#include <cstdlib>

using namespace reports;

// Opens with the default financial year, works out a new ending date when the starting date loses
// focus, and on Print has a grid filled from the fields and filed as a PDF. Members and controls
// meet only in UpdateData, so a handler must read with TRUE before using the members and write
// with FALSE after changing them.
IMPLEMENT_DYNAMIC(CArchiveYearlyReport, CReportPage)

BEGIN_MESSAGE_MAP(CArchiveYearlyReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_EN_KILLFOCUS(kIdcYearlyStart, OnKillFocusStartDate)
END_MESSAGE_MAP()

CArchiveYearlyReport::CArchiveYearlyReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CArchiveYearlyReport::~CArchiveYearlyReport() = default;

void CArchiveYearlyReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcYearlyCompany, m_companyBox);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Text(pDX, kIdcYearlyStart, m_strStartDate);
    DDX_Text(pDX, kIdcYearlyEnd, m_strEndDate);
    DDX_Check(pDX, kIdcActingBothTwice, m_bActingBothTwice);
    DDX_Text(pDX, kIdcYearlyCompany, m_strCompanyCode);
    DDX_Text(pDX, kIdcYearlyConveyancer, m_strConveyancer);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CArchiveYearlyReport::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    SetUpDateBoxes(kIdcYearlyStart, 0);
    YearlyDefaultRange(CTime::GetCurrentTime(), m_strStartDate, m_strEndDate);
    FillConveyancerBox(kIdcYearlyConveyancer);
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

void CArchiveYearlyReport::OnKillFocusStartDate() {
    // The handle is tested first so that a date box without a window is not called.
    if (m_startBox.GetSafeHwnd()) m_startBox.GetDateBoxValue();
    UpdateData(TRUE);
    // This replaces an ending date typed by hand, so one that differs has to be entered after the
    // starting date. Leaving the box at 01/07/2023 gives 30/06/2024.
    m_strEndDate = YearlyEndingDate(m_strStartDate);
    UpdateData(FALSE);
}

void CArchiveYearlyReport::OnPrint() {
    UpdateData(TRUE);
    YearlyValues values;
    values.startText = m_strStartDate;
    values.endText = m_strEndDate;
    values.actingBothTwice = m_bActingBothTwice != 0;
    values.company = m_strCompanyCode;
    values.conveyancer = m_strConveyancer;
    CPrintGridReport report;
    // The outcome needs no test, because FillYearlyReport has Listed as its single return value
    // and its grid is complete even when no file was counted.
    FillYearlyReport(m_doc, values, report);
    FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\YearlyReport_%s.pdf", m_viewer);
}
