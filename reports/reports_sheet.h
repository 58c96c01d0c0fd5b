// "Reports" (command 32896): the fifteen management report pages in one sheet, a list of
// their captions beside them (the toolkit's list style 2) and a single Cancel button. The
// sheet itself reports nothing; each page prints its own report, as often as asked, and
// keeps its choices until the sheet closes.
#pragma once

#include "controls/property_bases.h"
#include "core/settlement_doc.h"
#include "platform/xtp/xtp_button.h"
#include "reports/commission_reports.h"
#include "reports/delay_settlement_report.h"
#include "reports/disbursements_report.h"
#include "reports/file_status_report.h"
#include "reports/managers_report.h"
#include "reports/new_files_report.h"
#include "reports/properties_report.h"
#include "reports/refby_report.h"
#include "reports/rep_agenda_report.h"
#include "reports/rep_settlement_report.h"
#include "reports/settlement_date_report.h"
#include "reports/settlement_fees_report.h"
#include "reports/settlement_prices_report.h"
#include "reports/yearly_report.h"

class CPropertiesReports : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesReports)
public:
    explicit CPropertiesReports(CSettlementDoc& doc, CWnd* pParent = nullptr);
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
