// The report page base: see report_page.h.
#include "reports/ui/report_page.h"

#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/ui/controls.h"
#include "reports/ui/resources.h"

using namespace reports;

// Supplies the steps the report pages share: attaching the date boxes, filling the combo boxes,
// giving the buttons their pictures, checking the dates and showing the outcome. A page calls the
// set-up steps from its OnInitDialog, then ReadDates before a run and ShowOutcome after it. The
// fill functions take the control id as an argument and return quietly when the form has no such
// control, so forms with different ids can share them.
IMPLEMENT_DYNAMIC(CReportPage, CNewPropertyPage)

CReportPage::CReportPage(CSettlementDoc& doc, UINT form)
    : CNewPropertyPage((RegisterResources(), form)), m_doc(doc) {}

CReportPage::~CReportPage() = default;

void CReportPage::SetUpDateBoxes(int startId, int endId) {
    for (auto [box, id] : {std::pair{&m_startBox, startId}, std::pair{&m_endBox, endId}}) {
        if (id == 0) continue;
        box->SetDropButton(TRUE);
        box->SetParseKind(2);
        box->AttachToDlgItem(this, id);
    }
}

// `start` and `end` must be the members the page binds in DoDataExchange, because
// UpdateData(FALSE) is what carries the month's texts into the boxes. The list is filled before
// that transfer so that a bound text can be matched to an entry.
void CReportPage::InitDatesAndConveyancerPage(CString& start, CString& end, int conveyancerId) {
    SetUpDateBoxes();
    CurrentMonthTexts(start, end);
    FillConveyancerBox(conveyancerId);
    UpdateData(FALSE);
    SetButtonPictures();
}

void CReportPage::FillConveyancerBox(int id) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(id));
    if (!box) return;
    // Emptied first, so that filling the box a second time does not double the entries.
    box->ResetContent();
    for (const CString& entry : ConveyancerTeamFilter::ListEntries(m_doc)) box->AddString(entry);
}

void CReportPage::FillDevelopmentBox(int id) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(id));
    if (!box) return;
    box->ResetContent();
    for (const CString& name : DevelopmentNames(m_doc)) box->AddString(name);
}

void CReportPage::FillReportOnlyBox(int id) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(id));
    if (!box) return;
    box->ResetContent();
    for (const CString& item : ReportOnlyItems(m_doc)) box->AddString(item);
}

void CReportPage::SetButtonPictures() {
    if (m_printButton.GetSafeHwnd()) m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    if (m_clearButton.GetSafeHwnd()) m_clearButton.SetBitmap(CSize(0, 0), kBitmapClear);
}

// Reads the date controls, not the bound texts, and a box that was never attached counts as 0.
// Both results are written even when the check fails.
bool CReportPage::ReadDates(int64_t& start, int64_t& end) {
    end = m_endBox.GetSafeHwnd() ? int64_t(m_endBox.GetDateBoxValue()) : 0;
    start = m_startBox.GetSafeHwnd() ? int64_t(m_startBox.GetDateBoxValue()) : 0;
    if (DatesInOrder(start, end)) return true;
    ShowMessageBox(kEndBeforeStart, MB_OK);
    if (CWnd* box = GetDlgItem(kIdcEndDate)) box->SetFocus();
    return false;
}

// Works on this one box instead of calling UpdateData, so the page's other members stay as they
// are. For example "ab1  " becomes "AB1" in both the member and the box.
void CReportPage::TidyCompanyCode(int id, CString& member) {
    CString text;
    GetDlgItemText(id, text);
    member = TrimTrailing(text).MakeUpper();
    SetDlgItemText(id, member);
}

void CReportPage::ShowOutcome(RunOutcome outcome) {
    if (outcome == RunOutcome::Nothing) ShowMessageBox(kNothingToPrint, MB_OK);
}
