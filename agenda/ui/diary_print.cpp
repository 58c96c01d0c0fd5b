// The "Diary Print": see diary_print.h.
#include "agenda/ui/diary_print.h"

#include "agenda/diary_entry.h"
#include "agenda/ui/daily_log_filter.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/settlement_doc.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/win/clock.h"

namespace {
// Asks for a start and an end day and turns the diary between them into a one-column PDF.
// OnInitDialog sets both date boxes to today. OnOK checks the range, fetches the rows from the
// settlement document, lays them into a grid report, then files and shows it before closing with
// IDOK.
constexpr int kStart = 2545;
constexpr int kEnd = 2711;

int64_t Now() { return win::nowSeconds(); }
}  // namespace

// The comma operator registers the templates before CDialog is given the id, so this dialog does
// not depend on InstallDiary having run.
CDiaryPrint::CDiaryPrint(CWnd* pParent) : CDialog((agenda::RegisterDiaryResources(), IDD), pParent) {}

BOOL CDiaryPrint::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString today = CTime(Now()).Format("%d/%m/%Y");
    for (CFPSDateTimeCtrl* box : {&m_start, &m_end}) {
        box->SetDropButton(TRUE);
        box->AttachToDlgItem(this, box == &m_start ? kStart : kEnd);
        box->SetParseKind(2);
        box->SetFormat("%d/%m/%Y");
        box->SetWindowText(today);
    }
    return TRUE;
}

void CDiaryPrint::OnOK() {
    // One reading of the clock serves the date check, the title and the file name.
    const int64_t start = m_start.GetDateBoxValue(), end = m_end.GetDateBoxValue(), now = Now();
    if (!agenda::DiaryPrintDatesValid(start, end, now)) {
        AfxMessageBox("Incorrect Dates entered", MB_OK);
        return;
    }
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    std::function<int(const CString&)> measure = m_measure;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    // The lambda borrows dc, which outlives the loop that calls it, and measures in the dialog's
    // font selected just above.
    if (!measure) measure = [&dc](const CString& s) { return int(dc.GetTextExtent(s).cx); };

    CPrintGridReport report;
    report.Title = agenda::DiaryPrintTitle(*doc, start, end, now);
    report.ColumnCount = 1;
    report.ColumnNames.Add("");
    report.ColumnWidths.Add(WORD(agenda::kDiaryPrintWidth));
    report.AddColumns();
    for (const CString& row : agenda::DiaryPrintRows(*doc, start, end, measure)) {
        report.AddRow();
        report.SetCell(1, row);
    }
    dc.SelectObject(old);
    m_pdfPath.Format("%s\\DiaryReport_%s.pdf", (LPCTSTR)doc->GetScratchFolder(), (LPCTSTR)CTime(now).Format("%Y%m%d%H%M%S"));
    report.FileTo({m_pdfPath, CString(), false, InstalledViewer(*doc)});
    report.PrintToPdf(false);
    report.Filing().Show(m_pdfPath);
    CDialog::OnOK();
}
