// The page of the report: see reports/ui/rep_agenda_report_page.h.
#include "reports/ui/rep_agenda_report_page.h"

#include "controls/grid_report/documents_store.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "documents/pdf_tools.h"
#include "platform/mfc/file_find.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"
#include "trust/reports/report_output.h"

#include <cstdlib>

using namespace reports;

// Makes the rep agenda for one start date, with an optional look at a rep and a company code, and
// stores what was made. MakeRepAgendaReports fills two objects: the grid report and a RepAgendaRun
// that holds the individual reports and their folder. OnPrint needs only the run afterwards, first
// to tell the user how many were saved and where, then to hand it to StoreRepAgendaReport.
IMPLEMENT_DYNAMIC(CPrintRepAgendaReport, CReportPage)

BEGIN_MESSAGE_MAP(CPrintRepAgendaReport, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
END_MESSAGE_MAP()

CPrintRepAgendaReport::CPrintRepAgendaReport(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintRepAgendaReport::~CPrintRepAgendaReport() = default;

void CPrintRepAgendaReport::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcRepCode, m_repBox);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcRepCode, m_strRepCode);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintRepAgendaReport::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    // This page has a start date and no end date, hence the 0 for the second control.
    SetUpDateBoxes(kIdcStartDate, 0);
    m_strStartDate = CTime::GetCurrentTime().Format("%d/%m/%Y");
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

// Empties the date alone; both codes stay, since the first line loads them before everything is
// written back.
void CPrintRepAgendaReport::OnClear() {
    UpdateData(TRUE);
    m_strStartDate.Empty();
    UpdateData(FALSE);
}

void CPrintRepAgendaReport::OnPrint() {
    UpdateData(TRUE);
    RepAgendaValues values;
    values.startText = m_strStartDate;
    // Becomes 0 if the date box has no window. The page makes no date check of its own, so text
    // and value go to the run as they are.
    values.start = m_startBox.GetSafeHwnd() ? int64_t(m_startBox.GetDateBoxValue()) : 0;
    values.repCode = m_strRepCode;
    values.companyCode = m_strCompanyCode;
    CPrintGridReport report;
    RepAgendaRun run;
    const RunOutcome outcome = MakeRepAgendaReports(m_doc, values, report, run);
    ShowOutcome(outcome);
    if (outcome != RunOutcome::Listed) return;
    CString message;
    // The count is cast because %d expects an int and size() is wider on 64-bit builds. The path
    // goes in as a plain character pointer, which stays valid until the call ends.
    message.Format("%d individual reports have been saved for each company in %s", int(run.reports.size()),
                   win::displayPath(run.folder.str()).c_str());
    ShowMessageBox(message, MB_OK);
    // The message box is modal, so storing starts only after the user closes it.
    StoreRepAgendaReport(m_doc, run, m_viewer);
}
