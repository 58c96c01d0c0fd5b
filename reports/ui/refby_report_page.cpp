// The page of the report: see reports/ui/refby_report_page.h.
#include "reports/ui/refby_report_page.h"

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

#include <map>

using namespace reports;

// Runs the referrer report for one or two referrer codes, a period and a minimum count, and files
// it if anything was listed. The page opens with the texts from CurrentMonthTexts, and leaving the
// start date moves the end date with it. OnPrint passes ReadDates before it completes a
// RefbyValues for FillRefbyReport.
IMPLEMENT_DYNAMIC(CPrintRefbyReport, CReportPage)

BEGIN_MESSAGE_MAP(CPrintRefbyReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
    ON_EN_KILLFOCUS(kIdcStartDate, OnKillFocusStartDate)
    ON_EN_KILLFOCUS(kIdcEndDate, OnKillFocusEndDate)
END_MESSAGE_MAP()

CPrintRefbyReport::CPrintRefbyReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintRefbyReport::~CPrintRefbyReport() = default;

void CPrintRefbyReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    // On this page the control kIdcCompanyCode holds the first referrer code, so the company
    // handlers and TidyCompanyCode work on m_strReferBy1.
    DDX_Control(pDX, kIdcCompanyCode, m_referBy1Box);
    DDX_Control(pDX, kIdcRefbyCode2, m_referBy2Box);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcCompanyCode, m_strReferBy1);
    DDX_Text(pDX, kIdcRefbyCode2, m_strReferBy2);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    // The member is an int, so text that is not a number makes MFC show its own message and end
    // the exchange there. Controls listed after this one are then not loaded.
    DDX_Text(pDX, kIdcMinimumReferrals, m_nMinimum);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintRefbyReport::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_referBy1Box.repList = 1;
    m_referBy2Box.repList = 1;
    SetUpDateBoxes();
    CurrentMonthTexts(m_strStartDate, m_strEndDate);
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

void CPrintRefbyReport::OnClear() {
    UpdateData(TRUE);
    m_strReferBy1.Empty();
    m_strStartDate.Empty();
    m_strEndDate.Empty();
    UpdateData(FALSE);
}

void CPrintRefbyReport::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strReferBy1); }

// Leaving the start date overwrites the end date, even one the user typed. For a start of
// 10/02/2024 the end becomes 29/02/2024.
void CPrintRefbyReport::OnKillFocusStartDate() {
    UpdateData(TRUE);
    const int64_t start = m_startBox.GetSafeHwnd() ? int64_t(m_startBox.GetDateBoxValue()) : 0;
    // A start of 0 has no month to work from, so the end stays.
    if (start == 0) return;
    m_strEndDate = CTime(LastDayOfMonth(start)).Format("%d/%m/%Y");
    // Writes the one changed control, where UpdateData(FALSE) would rewrite them all.
    SetDlgItemText(kIdcEndDate, m_strEndDate);
}

void CPrintRefbyReport::OnKillFocusEndDate() { UpdateData(TRUE); }

void CPrintRefbyReport::OnPrint() {
    UpdateData(TRUE);
    RefbyValues values;
    FrameValues& f = values.frame;
    f.startText = m_strStartDate;
    f.endText = m_strEndDate;
    if (!ReadDates(f.start, f.end)) return;
    // Blanks and letter case in the first code do not matter to the run: " ab1 " becomes "AB1".
    f.refer1 = TrimBoth(m_strReferBy1).MakeUpper();
    f.refer2 = m_strReferBy2;
    values.minimum = m_nMinimum;
    CPrintGridReport report;
    const RunOutcome outcome = FillRefbyReport(m_doc, values, report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\ReferByReportReport_%s.pdf", m_viewer);
}
