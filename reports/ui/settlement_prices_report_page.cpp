// The page of the report: see reports/ui/settlement_prices_report_page.h.
#include "reports/ui/settlement_prices_report_page.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "documents/pdf_tools.h"
#include "platform/xbase/xbase.h"
#include "reports/ui/resources.h"

#include <memory>

using namespace reports;

// Shows a date span and ten price ranges with starting values, then reads them back on Print and
// passes them to PrintSettlementPrices with the document and the viewer. DoDataExchange links
// members and controls in both directions. The dates and the tick box travel through UpdateData,
// while the price boxes are set and read on the controls themselves.
IMPLEMENT_DYNAMIC(CReportSettlementPrices, CReportPage)

BEGIN_MESSAGE_MAP(CReportSettlementPrices, CReportPage)
    ON_BN_CLICKED(kIdcPrint, OnPrint)
END_MESSAGE_MAP()

CReportSettlementPrices::CReportSettlementPrices(CSettlementDoc& doc) : CReportPage(doc, IDD) {}

CReportSettlementPrices::~CReportSettlementPrices() = default;

void CReportSettlementPrices::DoDataExchange(CDataExchange* pDX) {
    CReportPage::DoDataExchange(pDX);
    for (int i = 0; i < 10; ++i) {
        // The boxes are found by offset, so the ten start ids and the ten end ids must each be
        // consecutive; a gap would bind a box to another control.
        DDX_Control(pDX, kIdcRangeStartFirst + i, m_startPrices[i]);
        DDX_Control(pDX, kIdcRangeEndFirst + i, m_endPrices[i]);
    }
    DDX_Control(pDX, kIdcPrint, m_printButton);
    DDX_Text(pDX, kIdcPricesStart, m_strStartDate);
    DDX_Text(pDX, kIdcPricesEnd, m_strEndDate);
    DDX_Check(pDX, kIdcSaveCsv, m_bSaveCsv);
}

BOOL CReportSettlementPrices::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    SetUpDateBoxes(kIdcPricesStart, kIdcPricesEnd);
    // DoDataExchange binds these boxes but moves no text for them, so the UpdateData below would
    // leave them unfilled.
    for (int i = 0; i < 10; ++i) {
        m_startPrices[i].SetWindowText("0");
        m_endPrices[i].SetWindowText("0");
    }
    m_strStartDate = "01/01/1980";
    m_strEndDate = CTime::GetCurrentTime().Format("%d/%m/%Y");
    UpdateData(FALSE);
    SetButtonPictures();
    return TRUE;
}

void CReportSettlementPrices::OnPrint() {
    UpdateData(TRUE);
    SettlementPricesValues values;
    values.startText = m_strStartDate;
    values.endText = m_strEndDate;
    // Range i pairs start box i with end box i, in screen id order; neither the order of the two
    // prices nor an overlap between ranges is checked here.
    for (int i = 0; i < 10; ++i) values.ranges[i] = {m_startPrices[i].GetValue(), m_endPrices[i].GetValue()};
    values.saveCsv = m_bSaveCsv != 0;
    PrintSettlementPrices(m_doc, values, m_viewer);
}
