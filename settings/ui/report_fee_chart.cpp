// The fee chart dialog: see report_fee_chart.h.
#include "settings/ui/report_fee_chart.h"

#include "controls/button_images.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "platform/mfc/file.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/resources.h"
#include "settings/fee_chart.h"

#include <mutex>

namespace {

constexpr UINT kSaveImage = 16;
// A single bit of UserConfiguration, tested with a bitwise and, so the other bits do not matter:
// 0x0006 passes, 0x0003 does not.
constexpr WORD kBusinessSettlements = 0x0004;

// The constructor calls this inside the argument of its base class, through the comma operator, so
// the template exists before CDialog is given the IDD. The once_flag makes later dialogs reuse the
// first registration.
void RegisterTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CReportFeeChart;
        mfc::ui::DialogBuilder b(D::IDD, "Fee Chart", 0, 0, 262, 250);
        b.Font("MS Shell Dlg", 8)
            .LText("Start Price", IDC_STATIC, 12, 8, 70, 8)
            .LText("End Price", IDC_STATIC, 92, 8, 70, 8)
            .LText("Price Interval", IDC_STATIC, 172, 8, 70, 8);
        for (int r = 0; r < D::kRows; ++r) {
            // Rows are 16 units apart: row 0 sits at 20 and row 9 at 164, ending at 176, just
            // above the strata box at 186. More rows would need the controls below to move down.
            const int y = 20 + r * 16;
            // Each column's ids run on from its first id, so row 9 has its start box at 2546 + 9 =
            // 2555. DoDataExchange() counts the same way.
            b.EditText(D::IDC_FIRST_START + r, 10, y, 74, 12, ES_AUTOHSCROLL | ES_RIGHT)
                .EditText(D::IDC_FIRST_END + r, 90, y, 74, 12, ES_AUTOHSCROLL | ES_RIGHT)
                .EditText(D::IDC_FIRST_INTERVAL + r, 170, y, 74, 12, ES_AUTOHSCROLL | ES_RIGHT);
        }
        // Not(WS_VISIBLE) belongs to the business box before it: it is created hidden, and
        // OnInitDialog() shows it only to users who have the right.
        b.AutoCheckBox("Include Strata", D::IDC_INCLUDE_STRATA, 10, 186, 120, 10)
            .AutoCheckBox("Generate Business Fee Chart", D::IDC_BUSINESS_CHART, 10, 200, 120, 10)
            .Not(WS_VISIBLE)
            .DefPushButton("Save", IDOK, 136, 224, 52, 16)
            .PushButton("Cancel", IDCANCEL, 194, 224, 52, 16)
            .Register();
    });
}

double Number(const CString& text) { return ParseAmount(text); }

}  // namespace

BEGIN_MESSAGE_MAP(CReportFeeChart, CDialog)
    ON_BN_CLICKED(IDC_BUSINESS_CHART, OnBusinessChart)
    ON_BN_CLICKED(IDC_INCLUDE_STRATA, OnIncludeStrata)
END_MESSAGE_MAP()

CReportFeeChart::CReportFeeChart(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterTemplate(), IDD), pParent), m_doc(doc) {
    // A row the user leaves alone reaches OnOK() as three "0" texts.
    for (int r = 0; r < kRows; ++r) m_start[r] = m_end[r] = m_interval[r] = "0";
}

bool CReportFeeChart::BusinessEnabled() const { return (m_doc.UserRights.UserConfiguration & kBusinessSettlements) != 0; }

// Runs in both directions: at start it attaches the control members and shows the fields, and
// under UpdateData(TRUE) it reads the boxes back into them.
void CReportFeeChart::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int r = 0; r < kRows; ++r) {
        DDX_Control(pDX, IDC_FIRST_START + r, m_startBox[r]);
        DDX_Control(pDX, IDC_FIRST_END + r, m_endBox[r]);
        DDX_Control(pDX, IDC_FIRST_INTERVAL + r, m_intervalBox[r]);
        DDX_Text(pDX, IDC_FIRST_START + r, m_start[r]);
        DDX_Text(pDX, IDC_FIRST_END + r, m_end[r]);
        DDX_Text(pDX, IDC_FIRST_INTERVAL + r, m_interval[r]);
    }
    DDX_Check(pDX, IDC_INCLUDE_STRATA, m_includeStrata);
    DDX_Check(pDX, IDC_BUSINESS_CHART, m_businessChart);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CReportFeeChart::OnInitDialog() {
    // Must come first: the exchange it runs attaches m_btnOk and m_btnCancel, which the next lines
    // use.
    CDialog::OnInitDialog();
    // Null for the OK button, because here IDOK is labelled Save and gets its own image below.
    SetDialogButtonImages(&m_btnCancel, nullptr);
    m_btnOk.SetBitmap(CSize(0, 0), kSaveImage, TRUE);
    GetDlgItem(IDC_INCLUDE_STRATA)->ShowWindow(SW_SHOW);
    if (BusinessEnabled()) GetDlgItem(IDC_BUSINESS_CHART)->ShowWindow(SW_SHOW);
    return TRUE;
}

// Strata and business exclude each other. Ticking one box clears and hides the other; clearing it
// brings the other back unticked. CheckDlgButton() sends no click message, so the two handlers do
// not set each other off.
void CReportFeeChart::OnBusinessChart() {
    CWnd* strata = GetDlgItem(IDC_INCLUDE_STRATA);
    if (IsDlgButtonChecked(IDC_BUSINESS_CHART) == BST_CHECKED) {
        CheckDlgButton(IDC_INCLUDE_STRATA, BST_UNCHECKED);
        strata->ShowWindow(SW_HIDE);
    } else {
        strata->ShowWindow(SW_SHOW);
    }
}

// The mirror of OnBusinessChart(), except that the business box comes back only for a user with
// the right to it.
void CReportFeeChart::OnIncludeStrata() {
    CWnd* business = GetDlgItem(IDC_BUSINESS_CHART);
    if (IsDlgButtonChecked(IDC_INCLUDE_STRATA) == BST_CHECKED) {
        CheckDlgButton(IDC_BUSINESS_CHART, BST_UNCHECKED);
        business->ShowWindow(SW_HIDE);
    } else if (BusinessEnabled()) {
        business->ShowWindow(SW_SHOW);
    }
}

void CReportFeeChart::OnOK() {
    // A failed exchange leaves the dialog open with nothing written.
    if (!UpdateData(TRUE)) return;
    FeeChartRequest request;
    for (int r = 0; r < kRows; ++r)
        request.ranges[r] = {Number(m_start[r]), Number(m_end[r]), Number(m_interval[r])};
    request.business = m_businessChart != 0;
    // Business wins if both fields are set, so a request never asks for both kinds.
    request.strata = m_includeStrata != 0 && !request.business;
    const FeeChartScales scales = ReadFeeChartScales(m_doc, request.business);

    CFileDialog dlg(FALSE, "csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() == IDOK) {
        CStdioFile file;
        if (file.Open(dlg.GetPathName(), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
            // The callback ends each line it is handed with "\n", which the text mode of the file
            // writes as CR LF.
            WriteFeeChart(m_doc, request, scales, [&file](const CString& line) { file.WriteString(line + "\n"); });
            file.Close();
        }
    }
    // Reached without a written file too: cancelling the file dialog also ends this one with IDOK.
    CDialog::OnOK();
}
