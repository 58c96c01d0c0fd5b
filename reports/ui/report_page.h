// The base of the report pages: the session, the "Print" and "Clear" buttons with their
// pictures, the two date boxes, and the set-up and reading of the shared controls (the
// conveyancer/team, development and "Report Only" lists, the company code box, the date
// check with the focus on the end box). A page's own Print gathers its values with these and
// calls its run (reports/report_frame.h), then shows the outcome.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/property_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/xtp/xtp_button.h"
#include "reports/report_frame.h"

class CReportPage : public CNewPropertyPage {
    DECLARE_DYNAMIC(CReportPage)
public:
    CReportPage(CSettlementDoc& doc, UINT form);
    ~CReportPage() override;

    CFPSDateTimeCtrl m_startBox;
    CFPSDateTimeCtrl m_endBox;
    CXTPButton m_printButton;
    CXTPButton m_clearButton;

protected:
    // Attaches the two date boxes (calendar button, dates only); an id of 0 leaves that box.
    void SetUpDateBoxes(int startId = 2557, int endId = 1571);
    // Fills a combo box with the conveyancer/team entries, the development names, or the
    // "Report Only" items (selection 0).
    void FillConveyancerBox(int id);
    void FillDevelopmentBox(int id);
    void FillReportOnlyBox(int id);
    // The set-up the disbursement, sales commission and deposit less commission pages share:
    // the two date boxes preset to the current month, the conveyancer/team list and the
    // buttons' pictures.
    void InitDatesAndConveyancerPage(CString& start, CString& end, int conveyancerId);
    // Pictures on "Print" and, when the page has it, "Clear".
    void SetButtonPictures();
    // The two boxes' values; false after "End Date must be after Start Date" with the focus
    // on the end box.
    bool ReadDates(int64_t& start, int64_t& end);
    // The company box: trailing blanks off, upper case, put back.
    void TidyCompanyCode(int id, CString& member);
    // The outcome shown: "There is nothing to print !!!" for nothing listed.
    static void ShowOutcome(reports::RunOutcome outcome);

    CSettlementDoc& m_doc;

public:
    // Where the page shows what it filed; nothing until the sheet says.
    ReportViewer m_viewer;
};
