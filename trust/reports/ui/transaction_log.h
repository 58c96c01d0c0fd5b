// "Transaction Log" (page 190): the trust account's transactions of a date range as every
// posting wrote them to transact.dbf (cheques, electronic payments, receipts, journals),
// each kind shown when its box is ticked, in date, number or conveyancer order, with credits
// and debits in columns of their own and the seller and buyer of each file.
//
// Design note.
//   1. The engine's relation applies the range (its query over TRANSDATE) and the order (its
//      sort key); the walk checks each record's date against the range again, so a record
//      the query let through with an unreadable date is never listed.
//   2. The kind is the first two characters of NUMBER: "CH" and "EF" with cheques, "RE" with
//      receipts, "JO" with journals; any other prefix is never listed. Deleted records are
//      not listed either.
//   3. The credit and debit totals are of the listed amounts as positive values; the net
//      total keeps its sign, so a net debit prints as "Total $-750.00".
//   4. The default range is the whole previous calendar month, its month number written
//      without a leading zero ("01/2/2026" to "28/2/2026") and shown so; Print normalises
//      the typed texts through the boxes ("01/02/2026") before it uses them.
#pragma once

#include "controls/date_time_ctrl.h"
#include "controls/property_bases.h"
#include "core/settlement_doc.h"

class CPrintGridReport;

namespace trust::reports {

constexpr unsigned kDialogTransactionLog = 190;

// Dialog 190.
constexpr int kIdcTransactionStart = 2545;
constexpr int kIdcTransactionEnd = 1559;
constexpr int kIdcDisplayCheques = 1464;
constexpr int kIdcDisplayReceipts = 1468;
constexpr int kIdcDisplayJournals = 1466;
constexpr int kIdcTransactionSortBy = 2521;
constexpr int kIdcTransactionSaveCsv = 1359;
constexpr int kIdcPrintTransactionLog = 2143;

extern const char kInvalidDate[];       // "Invalid date"
extern const char kInvalidDateRange[];  // "Invalid Date Range!"

// "01/%d/%d" and the last day of the month before the one of `now`, month without a leading
// zero: in January the December of the year before.
void PreviousMonthRange(const CTime& now, CString& start, CString& end);

void RegisterTransactionLogResources();

}  // namespace trust::reports

class CTransactionLog : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTransactionLog)
public:
    enum { IDD = 190 };
    explicit CTransactionLog(CSettlementDoc& doc);
    ~CTransactionLog() override;

    // The Print handler: checks and normalises the two typed dates ("Invalid date" with
    // today put back into the box and the focus on it; "Invalid Date Range!" for an empty
    // one), fills the report, runs the CSV save when ticked and stores and shows the report
    // as "%s\TransactionLog_%s.pdf" of the scratch folder and the file-name stamp. Nothing is
    // rendered when a table does not open (its opener has told the user).
    void PrintTransactionLog();
    // The report of m_strStartDate to m_strEndDate (normalised texts) with the page's kinds
    // and order, the progress window shown over the page while the records are read. False,
    // the report untouched beyond its title and columns, when a table did not open.
    bool FillTransactionLog(CPrintGridReport& report);

    int m_bDisplayCheques = 1;
    int m_bDisplayJournals = 1;
    int m_bDisplayReceipts = 1;
    int m_nSortBy = 0;  // 0 "Date/Time" (TRANSDATE), 1 "Cheque/Receipt #" (NUMBER), 2 "Conveyancer" (TRANSNAME)
    CString m_strStartDate;
    CString m_strEndDate;
    int m_bSaveCsv = 0;

    CFPSDateTimeCtrl m_startBox;
    CFPSDateTimeCtrl m_endBox;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    // The box's text normalised; false after "Invalid date", today put back and the focus.
    bool ReadBox(CFPSDateTimeCtrl& box, CString& normalised);
    CSettlementDoc& m_doc;
};
