// The page of the report: see reports/ui/settlement_fees_report_page.h.
#include "reports/ui/settlement_fees_report_page.h"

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

#include <string>

using namespace reports;

// Runs the settlement fees report on the choices made in its form. The form is preset when the
// page opens, and the members bound in DoDataExchange carry its contents between the controls and
// the code. OnPrint passes them through GatherValues to the fill function, then shows the outcome
// and files what was listed. The page stays open afterwards with its choices in place, so a report
// can be printed again with one of them changed.
IMPLEMENT_DYNAMIC(CPrintSettlementFees, CReportPage)

BEGIN_MESSAGE_MAP(CPrintSettlementFees, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
    ON_EN_KILLFOCUS(kIdcEndDate, OnKillFocusEndDate)
END_MESSAGE_MAP()

CPrintSettlementFees::CPrintSettlementFees(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintSettlementFees::~CPrintSettlementFees() = default;

// Each member bound here is overwritten by UpdateData(TRUE), so a value set in code must be
// written back with UpdateData(FALSE) before the next read or it is lost.
void CPrintSettlementFees::DoDataExchange(CDataExchange* pDX) {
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
    DDX_Text(pDX, kIdcFeesConveyancer, m_strConveyancer);
    DDX_Text(pDX, kIdcDevelopment, m_strDevelopment);
    DDX_Text(pDX, kIdcRepCode, m_strRepCode);
    DDX_Text(pDX, kIdcReferBy1Box, m_strReferBy1);
    DDX_Text(pDX, kIdcReferBy2Box, m_strReferBy2);
    // The form has four buttons in this group, so the value runs from 0 to 3, where 3 is all files
    // but the cancelled ones.
    DDX_Radio(pDX, kIdcDateAll, m_nDateType);
    // Exchanges the position in the list and not its text, so the order of the entries is part of
    // what the report receives.
    DDX_CBIndex(pDX, kIdcReportOnly, m_nReportOnly);
    DDX_Check(pDX, kIdcArchived, m_bArchived);
    DDX_Check(pDX, kIdcAllReferrers, m_bAllReferrers);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintSettlementFees::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    m_referBy1Box.repList = 1;
    m_referBy2Box.repList = 1;
    SetUpDateBoxes();
    // The limit holds for typing in the first referrer box only.
    if (CWnd* box = GetDlgItem(kIdcReferBy1Box)) box->SendMessage(EM_LIMITTEXT, 5, 0);
    CurrentMonthTexts(m_strStartDate, m_strEndDate);
    FillConveyancerBox(kIdcFeesConveyancer);
    FillDevelopmentBox(kIdcDevelopment);
    // Has to come before UpdateData(FALSE), since an index can be selected only once the list has
    // its entries.
    FillReportOnlyBox(kIdcReportOnly);
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

void CPrintSettlementFees::OnClear() {
    // Without this read, the write-back would return the other controls to the values of the last
    // exchange and undo what the user has changed since.
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    m_strStartDate.Empty();
    m_strEndDate.Empty();
    UpdateData(FALSE);
}

// Tidies the code as soon as the focus leaves the box, so the user sees it in the form the run
// will use.
void CPrintSettlementFees::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

// Only refreshes the members; the order of the dates is not checked until Print, so the user can
// correct either box first.
void CPrintSettlementFees::OnKillFocusEndDate() { UpdateData(TRUE); }

// The fields are copied from the members, so UpdateData(TRUE) has to come first. False means the
// user has already been told about the dates, and the caller should stop without a message of its
// own.
bool CPrintSettlementFees::GatherValues(SettlementFeesValues& values) {
    UpdateData(TRUE);
    FrameValues& f = values.frame;
    f.startText = m_strStartDate;
    f.endText = m_strEndDate;
    if (!ReadDates(f.start, f.end)) return false;
    values.dateType = m_nDateType;
    values.allReferrers = m_bAllReferrers != 0;
    // Only trailing blanks are removed here; the upper case comes from TidyCompanyCode when the
    // focus leaves the box.
    f.company = TrimTrailing(m_strCompanyCode);
    f.conveyancer = m_strConveyancer;
    f.development = m_strDevelopment;
    f.reportOnly = m_nReportOnly;
    f.repCode = TrimTrailing(m_strRepCode);
    // A code of blanks becomes empty here, the same as a box left untouched.
    f.refer1 = TrimTrailing(m_strReferBy1);
    f.refer2 = TrimTrailing(m_strReferBy2);
    f.archived = m_bArchived != 0;
    return true;
}

void CPrintSettlementFees::OnPrint() {
    SettlementFeesValues values;
    if (!GatherValues(values)) return;
    // Local to this call, so each print starts with a new report and nothing carries over from the
    // one before.
    CPrintGridReport report;
    const RunOutcome outcome = FillSettlementFeesReport(m_doc, values, SettlementFeesOptions::ForSession(m_doc), report);
    ShowOutcome(outcome);
    // With nothing listed the user has already had the message from ShowOutcome, and no empty
    // report is filed.
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\SettlementFeeReport_%s.pdf", m_viewer);
}
