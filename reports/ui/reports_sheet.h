// "Reports" (command 32896): the fifteen management report pages in one sheet, a list of
// their captions beside them (the toolkit's list style 2) and a single Cancel button. The
// sheet itself reports nothing; each page prints its own report, as often as asked, and
// keeps its choices until the sheet closes.
#pragma once

#include "controls/property_bases.h"
#include "core/settlement_doc.h"
#include "platform/xtp/xtp_button.h"
#include "reports/ui/commission_reports_page.h"
#include "reports/ui/delay_settlement_report_page.h"
#include "reports/ui/disbursements_report_page.h"
#include "reports/ui/file_status_report_page.h"
#include "reports/ui/managers_report_page.h"
#include "reports/ui/new_files_report_page.h"
#include "reports/ui/properties_report_page.h"
#include "reports/ui/refby_report_page.h"
#include "reports/ui/rep_agenda_report_page.h"
#include "reports/ui/rep_settlement_report_page.h"
#include "reports/ui/settlement_date_report_page.h"
#include "reports/ui/settlement_fees_report_page.h"
#include "reports/ui/settlement_prices_report_page.h"
#include "reports/ui/yearly_report_page.h"

class CPropertiesReports : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesReports)
public:
    // Every page shows its reports in `viewer`.
    explicit CPropertiesReports(CSettlementDoc& doc, const ReportViewer& viewer = {}, CWnd* pParent = nullptr);
    ~CPropertiesReports() override;

    BOOL OnInitDialog() override;

    CPrintPropertiesReport m_propertiesReport;
    CPrintNewFilesReport m_newFilesReport;
    CPrintFileStatus m_fileStatus;
    CPrintDelaySettlementReport m_delaySettlementReport;
    CPrintSettlementDate m_settlementDate;
    CPrintSettlementFees m_settlementFees;
    CPrintRepSettlementReport m_repSettlementReport;
    CPrintSalesCommissionReport m_salesCommissionReport;
    CPrintDepositLessCommissionReport m_depositLessCommissionReport;
    CPrintSettlementsDisbursements m_settlementsDisbursements;
    CArchiveYearlyReport m_yearlyReport;
    CPrintRefbyReport m_refbyReport;
    CPrintRepAgendaReport m_repAgendaReport;
    CPrintManagersReport m_managersReport;
    CReportSettlementPrices m_settlementPrices;
};
