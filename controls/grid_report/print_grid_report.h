// CPrintGridReport: the one report object of the program (dialog 120, "Print"). Producers
// construct it on the stack, fill it (grid_report.h gives the protocol) and ask for an
// output: PrintToPdf (with or without printing), SaveToDocuments, ExportCsv or OnSaveCsv,
// or DoModal, which renders the PDF, opens it in the document viewer and closes at once.
// The rows become Grid's records when the dialog opens or ReportRecords is asked for.
#pragma once

#include "controls/grid_report/grid_report.h"
#include "controls/grid_report/report_for_dialog.h"
#include "controls/x_progress_wnd.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/dialog.h"

class CPrintGridReport : public CDialog, public GridReport {
    DECLARE_DYNAMIC(CPrintGridReport)
public:
    enum { IDD = 120 };
    enum : int {
        IDC_SAVE_CSV = 1358,
        IDC_PDF_EMAIL = 2079,
        IDC_PRINT = 2142,
        IDC_REPORT_GRID = 2148,
        IDC_HEADER_TEXT = 2627,
    };

    CPrintGridReport();
    ~CPrintGridReport() override;

    // Asks for a file name and writes the grid as CSV; "Saved Report to CSV File" when written.
    void OnSaveCsv();

    CXTPReportColumns* ReportColumns() override { return Grid.GetColumns(); }
    CXTPReportRecords* GridRecords() override { return Grid.GetRecords(); }

    CButton m_cancelButton;
    CButton m_printButton;
    CButton m_pdfEmailButton;
    CButton m_saveCsvButton;
    CStatic m_headerStatic;
    CReportForDialog Grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    std::unique_ptr<GridReportProgress> OpenProgress(const CString& title, int lower, int upper,
                                                     const CString& message) override;

    afx_msg void OnPrint();
    afx_msg void OnPdfEmail();
    DECLARE_MESSAGE_MAP()
};

// The progress window of a long rendering: owned by the main window, ranged over the table
// rows, modal while it lives.
class GridReportProgressWindow : public GridReportProgress {
public:
    GridReportProgressWindow(const CString& title, int lower, int upper, const CString& message);
    void SetPos(int position) override { m_wnd.SetPos(position); }
    // Runs the messages waiting (a click on Cancel among them), then tells whether Cancel was
    // pressed since the window opened.
    bool Cancelled() override;
    CXProgressWnd& Window() { return m_wnd; }

private:
    // The progress window that remembers its Cancel.
    class Wnd : public CXProgressWnd {
    public:
        Wnd(CWnd* owner, LPCTSTR title) : CXProgressWnd(owner, title) {}
        bool cancelled = false;

    protected:
        afx_msg void OnCancelRendering();
        DECLARE_MESSAGE_MAP()
    };
    Wnd m_wnd;
};

// The height below which the report dialog grows when it opens (the screen's height
// stands in for the application's reference height).
int GridReportReferenceHeight();
