// The quotes' test office: a new office's quotes table (every field it starts with) with its
// index, the users, the companies with their code index, the referrers with theirs and the
// office settings, laid down as a new office lays them; a session on it as the user MARY, a
// message-box and a progress recorder, and quotes added and read back on the builder's own
// connection (another user).
#pragma once

#include "core/settlement_doc.h"
#include "controls/grid_report/grid_report.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xtp/report_model.h"

#include <memory>
#include <utility>
#include <vector>

namespace quotestest {

using Values = std::vector<std::pair<const char*, CString>>;

// One quote as a test wants it; fields not named stay blank.
struct QuoteSpec {
    QuoteSpec(CString number, CString date, CString name = "SMITH, John", CString convey = "MARY",
              CString quotedBy = "MARY", CString sellerAddress = "1 Hay St PERTH", CString buyerAddress = "",
              int status = 0, CString referrer = "")
        : number(std::move(number)), date(std::move(date)), name(std::move(name)), convey(std::move(convey)),
          quotedBy(std::move(quotedBy)), sellerAddress(std::move(sellerAddress)),
          buyerAddress(std::move(buyerAddress)), status(status), referrer(std::move(referrer)) {}
    CString number;
    CString date;  // "YYYYMMDD"
    CString name, convey, quotedBy, sellerAddress, buyerAddress;
    int status;
    CString referrer;
    Values more;  // further fields
};

class QuoteOffice {
public:
    QuoteOffice();
    bool ready = false;  // every table and index made

    // Appends a record with the indexes kept; its number, 0 on failure.
    long Add(int table, const Values& values);
    long AddQuote(const QuoteSpec& spec);
    long AddUser(const CString& name, bool inactive = false);
    void MarkDeleted(int table, long record);

    // A field of a record trimmed at both ends ("" when it cannot be read).
    CString Read(int table, long record, const char* field);
    bool Deleted(int table, long record);
    long Count(int table);
    CString TablePath(int table) const;
    // The record's bytes as stored (its deletion mark first).
    std::string RecordBytes(int table, long record);

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::ProgressRecorder progress;
    std::unique_ptr<CSettlementDoc> doc;
};

// The report object on a window-less grid model.
class ReportModel : public GridReport {
public:
    CXTPReportColumns* ReportColumns() override { return model.columns(); }
    CXTPReportRecords* GridRecords() override { return model.records(); }
    xtp::ReportModel model;
};

// The date `days` days before the office's clock day, as "YYYYMMDD".
CString DaysAgo(int days);

}  // namespace quotestest
