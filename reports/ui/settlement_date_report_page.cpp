// The page of the report: see reports/ui/settlement_date_report_page.h.
#include "reports/ui/settlement_date_report_page.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/installation.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

using namespace reports;

// Collects the choices for the settlement date report from its form, runs the report and files the
// result. OnInitDialog presets the dates to the current month and fills the lists, and
// DoDataExchange ties the controls to the members. On Print, GatherValues brings the members up to
// date and copies them into a values struct for the run. Only a run that listed something goes on
// to FileReport.
IMPLEMENT_DYNAMIC(CPrintSettlementDate, CReportPage)

BEGIN_MESSAGE_MAP(CPrintSettlementDate, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
    ON_EN_KILLFOCUS(kIdcEndDate, OnKillFocusEndDate)
END_MESSAGE_MAP()

CPrintSettlementDate::CPrintSettlementDate(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintSettlementDate::~CPrintSettlementDate() = default;

// Serves both directions: UpdateData(TRUE) copies the controls into the members and
// UpdateData(FALSE) writes them back. The date boxes are exchanged as text only, because their
// control objects are attached separately in OnInitDialog.
void CPrintSettlementDate::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcRepCode, m_repBox);
    DDX_Control(pDX, kIdcReferBy1Box, m_referBy1Box);
    DDX_Control(pDX, kIdcReferBy2Box, m_referBy2Box);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_Text(pDX, kIdcContractFrom, m_strContractDate);
    DDX_Text(pDX, kIdcDateConveyancer, m_strConveyancer);
    DDX_Text(pDX, kIdcDateDevelopment, m_strDevelopment);
    DDX_Text(pDX, kIdcRepCode, m_strRepCode);
    DDX_Text(pDX, kIdcReferBy1Box, m_strReferBy1);
    DDX_Text(pDX, kIdcReferBy2Box, m_strReferBy2);
    // Names only the first button of the group; the value is the position within it, so 1 means
    // proposed dates only.
    DDX_Radio(pDX, kIdcDateAll, m_nDateType);
    DDX_Check(pDX, kIdcArchived, m_bArchived);
    DDX_Check(pDX, kIdcAllReferrers, m_bAllReferrers);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintSettlementDate::OnInitDialog() {
    // CReportPage declares no OnInitDialog, so this goes to its base. It comes first because the
    // dialog's initial exchange attaches the buttons that SetButtonPictures needs.
    CNewPropertyPage::OnInitDialog();
    m_referBy1Box.repList = 1;
    m_referBy2Box.repList = 1;
    SetUpDateBoxes();
    // The same set-up as in SetUpDateBoxes, which handles only the start and end boxes.
    m_contractBox.SetDropButton(TRUE);
    m_contractBox.SetParseKind(2);
    m_contractBox.AttachToDlgItem(this, kIdcContractFrom);
    // Limits what the user can type to 5 characters; text set by the program is not cut.
    if (CWnd* box = GetDlgItem(kIdcReferBy1Box)) box->SendMessage(EM_LIMITTEXT, 5, 0);
    CurrentMonthTexts(m_strStartDate, m_strEndDate);
    FillConveyancerBox(kIdcDateConveyancer);
    FillDevelopmentBox(kIdcDateDevelopment);
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

void CPrintSettlementDate::OnClear() {
    // Reads the form first, so that the write-back below keeps the choices that are not cleared,
    // such as the date type and the development.
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    m_strStartDate.Empty();
    m_strEndDate.Empty();
    UpdateData(FALSE);
}

void CPrintSettlementDate::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

void CPrintSettlementDate::OnKillFocusEndDate() { UpdateData(TRUE); }

// Returns false when the dates are out of order, after ReadDates has told the user. By then
// `values` holds only the date texts and dates, so the caller must drop it.
bool CPrintSettlementDate::GatherValues(SettlementDateValues& values) {
    UpdateData(TRUE);
    FrameValues& f = values.frame;
    f.startText = m_strStartDate;
    f.endText = m_strEndDate;
    if (!ReadDates(f.start, f.end)) return false;
    values.contractText = TrimBoth(m_strContractDate);
    // A contract box that was never attached gives 0, as in ReadDates.
    values.contractFrom = m_contractBox.GetSafeHwnd() ? int64_t(m_contractBox.GetDateBoxValue()) : 0;
    values.dateType = m_nDateType;
    values.allReferrers = m_bAllReferrers != 0;
    f.company = TrimTrailing(m_strCompanyCode);
    f.conveyancer = m_strConveyancer;
    f.development = m_strDevelopment;
    f.repCode = m_strRepCode;
    f.refer1 = TrimTrailing(m_strReferBy1);
    f.refer2 = TrimTrailing(m_strReferBy2);
    f.archived = m_bArchived != 0;
    return true;
}

void CPrintSettlementDate::OnPrint() {
    SettlementDateValues values;
    if (!GatherValues(values)) return;
    CPrintGridReport report;
    // The options are asked of the session at each print, not kept from when the page was opened.
    const RunOutcome outcome = FillSettlementDateReport(m_doc, values, SettlementDateOptions::ForSession(m_doc), report);
    ShowOutcome(outcome);
    // ShowOutcome speaks only for Nothing, so an outcome other than Nothing or Listed ends here
    // without a message or a filed report.
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\SettlementDateReport_%s.pdf", m_viewer);
}
