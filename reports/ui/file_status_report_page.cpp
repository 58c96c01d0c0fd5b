// The page of the report: see reports/ui/file_status_report_page.h.
#include "reports/ui/file_status_report_page.h"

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
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

#include <algorithm>

using namespace reports;

namespace {

// Gathers the filters of the file status report, runs it and files the result if anything was
// listed. The status radio steers the page: OnFileStatusChanged resets the dates, shows or hides
// the start date and relabels the sub-mode buttons, and it runs on opening, after Clear and on a
// status click. OnPrint checks the dates and copies the members into FileStatusValues for
// FillFileStatusReport. The members mirror the controls only after UpdateData(TRUE), so these
// handlers load them before relying on them.
constexpr int kIdcSubModes[4] = {kIdcSubMode1, kIdcSubMode2, kIdcSubMode3, kIdcSubMode4};

}  // namespace

IMPLEMENT_DYNAMIC(CPrintFileStatus, CReportPage)

BEGIN_MESSAGE_MAP(CPrintFileStatus, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
    ON_BN_CLICKED(kIdcClear, OnClear)
    ON_BN_CLICKED(kIdcStatusAll, OnFileStatusChanged)
    ON_BN_CLICKED(kIdcStatusFallen, OnFileStatusChanged)
    ON_BN_CLICKED(kIdcStatusUnsettled, OnFileStatusChanged)
    ON_BN_CLICKED(kIdcStatusSettled, OnFileStatusChanged)
    ON_EN_KILLFOCUS(kIdcCompanyCode, OnKillFocusCompanyCode)
END_MESSAGE_MAP()

CPrintFileStatus::CPrintFileStatus(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CPrintFileStatus::~CPrintFileStatus() = default;

void CPrintFileStatus::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcCompanyCode, m_companyBox);
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Control(pDX, kIdcClear, m_clearButton);
    // Both radio members hold zero-based positions in their groups. m_nStatus is compared with
    // kSettled, so the order of the status buttons in the template must agree with that constant.
    DDX_Radio(pDX, kIdcStatusAll, m_nStatus);
    DDX_Radio(pDX, kIdcSubMode1, m_nSubMode);
    DDX_Text(pDX, kIdcStartDate, m_strStartDate);
    DDX_Text(pDX, kIdcEndDate, m_strEndDate);
    DDX_Text(pDX, kIdcCompanyCode, m_strCompanyCode);
    DDX_CBString(pDX, kIdcConveyancer, m_strConveyancer);
    DDX_Text(pDX, kIdcFileStatusDevelopment, m_strDevelopment);
    DDX_Text(pDX, kIdcFileLocation, m_strLocation);
    // The exchange carries the position in the list, not its text, so the order in which
    // FillReportOnlyBox adds its entries decides what reportOnly means.
    DDX_CBIndex(pDX, kIdcReportOnly, m_nReportOnly);
    DDX_Check(pDX, kIdcArchived, m_bArchived);
    DDX_Check(pDX, kIdcSortOnDate, m_bSortOnDate);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CPrintFileStatus::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    SetUpDateBoxes();
    FillConveyancerBox(kIdcConveyancer);
    FillDevelopmentBox(kIdcFileStatusDevelopment);
    if (auto* box = static_cast<CComboBox*>(GetDlgItem(kIdcFileLocation)))
        for (const CString& line : FileLocations(m_doc)) box->AddString(line);
    // The lists are filled before UpdateData(FALSE), since position 0 can only be selected once
    // the box has an entry.
    FillReportOnlyBox(kIdcReportOnly);
    m_nReportOnly = 0;
    UpdateData(FALSE);
    // Comes after UpdateData(FALSE) because it starts by reading the controls back into the
    // members. It supplies the opening dates and captions.
    OnFileStatusChanged();
    SetButtonPictures();
    return TRUE;
}

// Dates already typed are discarded on each change of status. The start becomes empty; the end
// becomes today for settled files and the end text from CurrentMonthTexts for the other statuses.
void CPrintFileStatus::OnFileStatusChanged() {
    UpdateData(TRUE);
    CString start, end;
    CurrentMonthTexts(start, end);
    m_strStartDate.Empty();
    // The day comes first with leading zeros: 5 March 2024 is written 05/03/2024.
    m_strEndDate = m_nStatus == kSettled ? CTime::GetCurrentTime().Format("%d/%m/%Y") : end;
    const int startShown = m_nStatus == kSettled ? SW_HIDE : SW_SHOW;
    if (CWnd* box = GetDlgItem(kIdcStartDate)) box->ShowWindow(startShown);
    // The drop button is a window of its own, so hiding the edit box would leave it on the page.
    // It is skipped if it has no window yet.
    if (CWnd* button = m_startBox.GetDropButton(); button && button->GetSafeHwnd()) button->ShowWindow(startShown);
    const std::vector<CString> captions = FileStatusSubModeCaptions(m_nStatus);
    // Position i links the caption, the button and the m_nSubMode value. The captions are indexed
    // without a size check, so FileStatusSubModeCaptions has to give at least four, with an empty
    // one for a button to be hidden.
    for (int i = 0; i < 4; ++i)
        if (CWnd* button = GetDlgItem(kIdcSubModes[i])) {
            button->SetWindowText(captions[i]);
            button->ShowWindow(captions[i].IsEmpty() ? SW_HIDE : SW_SHOW);
        }
    UpdateData(FALSE);
}

// Resets the company and both radios and leaves the other filters alone. The zeros must be written
// to the controls before OnFileStatusChanged runs, or its own load would bring the old status
// back.
void CPrintFileStatus::OnClear() {
    UpdateData(TRUE);
    m_strCompanyCode.Empty();
    m_nStatus = 0;
    m_nSubMode = 0;
    UpdateData(FALSE);
    OnFileStatusChanged();
}

void CPrintFileStatus::OnKillFocusCompanyCode() { TidyCompanyCode(kIdcCompanyCode, m_strCompanyCode); }

void CPrintFileStatus::OnPrint() {
    UpdateData(TRUE);
    FileStatusValues values;
    values.startText = m_strStartDate;
    values.endText = m_strEndDate;
    values.end = m_endBox.GetSafeHwnd() ? int64_t(m_endBox.GetDateBoxValue()) : 0;
    values.start = m_startBox.GetSafeHwnd() ? int64_t(m_startBox.GetDateBoxValue()) : 0;
    // An end of 0 is refused, but a start of 0 passes with any positive end, which leaves the
    // range open at the start. Equal dates pass too, as only an end below the start is refused.
    if (values.end == 0 || values.end < values.start) {
        ShowMessageBox(kEndBeforeStart, MB_OK);
        if (CWnd* box = GetDlgItem(kIdcEndDate)) box->SetFocus();
        return;
    }
    // Loads again after the date boxes were read, so the texts and filters handed to the run are
    // those the controls hold at this point.
    UpdateData(TRUE);
    values.startText = m_strStartDate;
    values.endText = m_strEndDate;
    values.company = TrimTrailing(m_strCompanyCode);
    values.conveyancer = m_strConveyancer;
    values.development = m_strDevelopment;
    values.location = m_strLocation;
    values.reportOnly = m_nReportOnly;
    values.archived = m_bArchived != 0;
    values.status = m_nStatus;
    values.subMode = m_nSubMode;
    values.sortOnDate = m_bSortOnDate != 0;
    CPrintGridReport report;
    const RunOutcome outcome =
        FillFileStatusReport(m_doc, values, FileStatusOptions::ForFirm(m_doc.GetFirmCode(false)), report);
    ShowOutcome(outcome);
    if (outcome == RunOutcome::Listed)
        FileReport(m_doc, report, m_bSaveCsv != 0, "%s\\FileStatusReport_%s.pdf", m_viewer);
}
