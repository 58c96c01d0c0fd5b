// A page whose source table does not open ends with the opener's message alone: the run is
// Stopped, never Nothing (which would add "There is nothing to print !!!").
#include "reports/commission_reports.h"
#include "reports/refby_report.h"
#include "reports/rep_agenda_report.h"
#include "reports/rep_settlement_report.h"
#include "reports/tests/reports_office.h"

#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/tests/support/office_fixture.h"
#include "platform/win/files.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace reports;

// Takes five report fillers through a table that cannot be opened. The lambdas bring the fillers'
// different signatures to one shape, and the cases pair a filler with a table it reads, so a page
// that reads two tables appears twice. A case builds a fresh office, writes one file, deletes the
// table from disk and runs the filler. The run has to come back as Stopped with at least one
// message box shown.
TEST(ReportOpeners, ATableThatDoesNotOpenStopsTheRunWithTheOpenersMessageAlone) {
    using Fill = std::function<RunOutcome(CSettlementDoc&, GridReport&)>;
    const Fill refby = [](CSettlementDoc& doc, GridReport& r) { return FillRefbyReport(doc, RefbyValues{}, r); };
    const Fill repSettlement = [](CSettlementDoc& doc, GridReport& r) {
        return FillRepSettlementReport(doc, FrameValues{}, r);
    };
    const Fill repAgenda = [](CSettlementDoc& doc, GridReport& r) {
        RepAgendaRun run;
        return MakeRepAgendaReports(doc, RepAgendaValues{}, r, run);
    };
    const Fill sales = [](CSettlementDoc& doc, GridReport& r) {
        return FillSalesCommissionReport(doc, CommissionValues{}, r);
    };
    const Fill deposit = [](CSettlementDoc& doc, GridReport& r) {
        return FillDepositLessCommissionReport(doc, CommissionValues{}, r);
    };
    struct Case {
        const char* page;
        int table;
        const Fill& fill;
    } cases[] = {
        {"files by referral", kPropsTable, refby},     {"reps' settlements", kPropsTable, repSettlement},
        {"reps' settlements", kCompanyTable, repSettlement}, {"reps' agenda", kAgendaTable, repAgenda},
        {"reps' agenda", kCompanyTable, repAgenda},     {"sales commission", kRatesTable, sales},
        {"sales commission", kUsersTable, sales},
        {"deposit less commission", kCondsTable, deposit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << ", table " << c.table);
        reportstest::ReportsOffice o;
        ASSERT_TRUE(o.ready);
        // The file is written before the delete because File() adds to the props, conds and rates
        // tables, which are among the tables that the cases remove.
        ASSERT_TRUE(o.File("2025/0401", {{"OPENDATE", "20250505"}, {"REFEREDBY", "AR001"}}));
        ASSERT_NE(DeleteFile(o.TablePath(c.table)), 0);
        // The recorder starts after the setup, so a box raised while the office was being built
        // cannot satisfy the check below.
        coretest::MessageBoxRecorder boxes;
        gridtest::ModelReport report;
        EXPECT_EQ(c.fill(*o.doc, report), RunOutcome::Stopped);
        EXPECT_FALSE(boxes.boxes.empty()) << "the opener says why";
    }
}

}  // namespace
