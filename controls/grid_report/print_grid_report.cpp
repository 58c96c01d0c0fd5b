// The report dialog: see print_grid_report.h.
#include "controls/grid_report/print_grid_report.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/resources.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/window_core.h"

#include <QCoreApplication>

GridReportProgressWindow::GridReportProgressWindow(const CString& title, int lower, int upper,
                                                   const CString& message)
    : m_wnd(AfxGetMainWnd(), title) {
    m_wnd.SetRange(lower, upper);
    m_wnd.SetText("%s", (LPCTSTR)message);
    m_wnd.GoModal();
}

BEGIN_MESSAGE_MAP(GridReportProgressWindow::Wnd, CXProgressWnd)
    ON_BN_CLICKED(10, OnCancelRendering)
END_MESSAGE_MAP()

void GridReportProgressWindow::Wnd::OnCancelRendering() {
    cancelled = true;
    OnCancel();
}

bool GridReportProgressWindow::Cancelled() {
    // The rendering runs on the window thread: a click on Cancel waits until it is let run.
    if (mfc::ui::manualMode())
        mfc::ui::runPostedMessages();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return m_wnd.cancelled;
}

int GridReportReferenceHeight() { return GetSystemMetrics(SM_CYSCREEN); }

IMPLEMENT_DYNAMIC(CPrintGridReport, CDialog)

BEGIN_MESSAGE_MAP(CPrintGridReport, CDialog)
    ON_BN_CLICKED(IDC_SAVE_CSV, OnSaveCsv)
    ON_BN_CLICKED(IDC_PDF_EMAIL, OnPdfEmail)
    ON_BN_CLICKED(IDC_PRINT, OnPrint)
END_MESSAGE_MAP()

CPrintGridReport::CPrintGridReport() : CDialog((grid_report::RegisterResources(), IDD), nullptr) {}

CPrintGridReport::~CPrintGridReport() = default;

void CPrintGridReport::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_cancelButton);
    DDX_Control(pDX, IDC_PRINT, m_printButton);
    DDX_Control(pDX, IDC_PDF_EMAIL, m_pdfEmailButton);
    DDX_Control(pDX, IDC_SAVE_CSV, m_saveCsvButton);
    DDX_Control(pDX, IDC_HEADER_TEXT, m_headerStatic);
    DDX_Control(pDX, IDC_REPORT_GRID, Grid);
}

BOOL CPrintGridReport::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Title);
    m_headerStatic.SetWindowText(HeaderText);

    CRect window;
    GetWindowRect(&window);
    const int wanted = GridReportReferenceHeight() * 3 / 4;
    if (window.Height() < wanted) {
        const int growth = wanted - window.Height();
        SetWindowPos(nullptr, 0, 0, window.Width(), wanted, SWP_NOMOVE | SWP_NOZORDER);
        for (CWnd* button : {static_cast<CWnd*>(&m_cancelButton), static_cast<CWnd*>(&m_printButton),
                             static_cast<CWnd*>(&m_pdfEmailButton), static_cast<CWnd*>(&m_saveCsvButton)}) {
            CRect r;
            button->GetWindowRect(&r);
            ScreenToClient(&r);
            button->MoveWindow(r.left, r.top + growth, r.Width(), r.Height());
        }
        CRect grid;
        Grid.GetWindowRect(&grid);
        ScreenToClient(&grid);
        Grid.MoveWindow(grid.left, grid.top, grid.Width(), grid.Height() + growth);
    }
    ReportRecords();  // the rows become the grid's records to be shown
    // With no column that wraps every row is one line high: the grid's layout need not look
    // at the cells of every row (and so make the items of every record).
    bool wraps = false;
    for (int i = 0; i < Grid.GetColumns()->GetCount(); ++i)
        wraps = wraps || (Grid.GetColumns()->GetAt(i)->GetAlignment() & xtpColumnTextWordBreak) != 0;
    if (!wraps) Grid.GetPaintManager()->SetFixedRowHeight(TRUE);
    Grid.Populate();

    // A report the user cancelled opens nothing.
    if (PrintToPdf(false) || !WasCancelled()) m_filing.Show(PdfPath());
    // Closes as soon as the dialog's messages run: the user never waits on it.
    PostMessage(WM_CLOSE);
    return TRUE;
}

void CPrintGridReport::OnSaveCsv() {
    CFileDialog dialog(FALSE, _T("csv"), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       _T("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"));
    if (dialog.DoModal() != IDOK) return;
    if (ExportCsv(dialog.GetPathName()) == 0) AfxMessageBox(_T("Saved Report to CSV File"), MB_OK);
}

void CPrintGridReport::OnPrint() { PrintToPdf(false); }

void CPrintGridReport::OnPdfEmail() { SaveToDocuments(); }

std::unique_ptr<GridReportProgress> CPrintGridReport::OpenProgress(const CString& title, int lower, int upper,
                                                                   const CString& message) {
    return std::make_unique<GridReportProgressWindow>(title, lower, upper, message);
}
