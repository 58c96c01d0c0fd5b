// The page of the report: see reports/ui/rep_settlement_report_page.h.
#include "reports/ui/rep_settlement_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/db_connection.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

#include <array>

using namespace reports;

// Runs the rep settlement report for a company, a rep and a period, and files it if anything was
// listed. The page opens with the texts from CurrentMonthTexts, and leaving the start date moves
// the end date to match. OnPrint reads the controls once, lets ReadDates accept or refuse the
// period, and gives FillRepSettlementReport a FrameValues with just the dates and the two codes
// set.
IMPLEMENT_DYNAMIC(CPrintRepSettlementReport, CReportPage)

BEGIN_MESSAGE_MAP(CPrintRepSettlementReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
    ON_EN_KILLFOCUS(kIdcStartDate, OnKillFocusStartDate)
    ON_EN_KILLFOCUS(kIdcEndDate, OnKillFocusEndDate)
END_MESSAGE_MAP()

CPrintRepSettlementReport::CPrintRepSettlementReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintRepSettlementReport::~CPrintRepSettlementReport() = default;

void CPrintRepSettlementReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcRepCode, m_repBox);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_Text(pDX, kIdcRepCode, m_strRepCode);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintRepSettlementReport::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    SetUpDateBoxes();
    CurrentMonthTexts(m_strStartDate, m_strEndDate);
    // CurrentMonthTexts changed only the members; this puts the dates on screen, where the date
    // boxes and ReadDates can work with them.
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

// The rep code and the CSV choice survive, because they are loaded first and written back
// unchanged.
void CPrintRepSettlementReport::OnClear() {
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    m_strStartDate.Empty();
    m_strEndDate.Empty();
    UpdateData(FALSE);
}

void CPrintRepSettlementReport::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

// The end date follows the start, replacing whatever was typed there. A start of 15/04/2024 gives
// an end of 30/04/2024.
void CPrintRepSettlementReport::OnKillFocusStartDate() {
    UpdateData(TRUE);
    const int64_t start = m_startBox.GetSafeHwnd() ? int64_t(m_startBox.GetDateBoxValue()) : 0;
    if (start == 0) return;  // an empty start leaves the end as it is
    m_strEndDate = CTime(LastDayOfMonth(start)).Format("%d/%m/%Y");
    // Only the end date changed, so only its control is written; the member already holds the same
    // text.
    SetDlgItemText(kIdcEndDate, m_strEndDate);
}

void CPrintRepSettlementReport::OnKillFocusEndDate() { UpdateData(TRUE); }

void CPrintRepSettlementReport::OnPrint() {
    UpdateData(TRUE);
    FrameValues f;
    f.startText = m_strStartDate;
    f.endText = m_strEndDate;
    // On a refusal the handler returns before any report is built. The texts are set beforehand,
    // so f holds each date both as typed and as a number once this passes.
    if (!ReadDates(f.start, f.end)) return;
    // The company goes on as loaded, having been through TidyCompanyCode when its box lost the
    // focus; the rep code has no such handler and is trimmed here.
    f.company = m_strCompanyCode;
    f.repCode = TrimTrailing(m_strRepCode);
    CPrintGridReport report;
    const RunOutcome outcome = FillRepSettlementReport(m_doc, f, report);
    ShowOutcome(outcome);
    // Any other outcome has been shown by ShowOutcome and leaves nothing to file.
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\RepSettlementReport_%s.pdf", m_viewer);
}
