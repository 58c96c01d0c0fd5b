// What the trust report tests share: a trust office with a session whose documents tree and
// work folder lie in the test's home, the program clock at 15/03/2026 10:30:00, writers of the
// log and list rows and of the totals' date and time, a reader of a filled report's cells and
// a recorder of the PDF joining and the viewer.
#pragma once

#include "controls/grid_report/grid_report.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/table_catalog.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "trust/report_services.h"
#include "trust/reports/report_output.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace reportstest {

using Cells = std::vector<std::vector<std::string>>;

// Every row of the report, each cell's text; a right-aligned cell is marked ">" in front.
inline Cells ReadCells(GridReport& report) {
    ReportGridSource source(report.ReportColumns(), report.ReportRecords());
    Cells rows;
    for (int r = 0; r < source.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < source.ColumnCount(); ++c) {
            GridReportCell cell;
            source.Cell(r, c, cell);
            std::string text = cell.text.str();
            if (cell.alignment == 2 && !text.empty()) text = ">" + text;
            row.push_back(text);
        }
        rows.push_back(row);
    }
    return rows;
}

// The joining and the viewer as calls; a join writes the added file's bytes to the output
// (the base's when there is one and the added file is missing), so a copy can follow.
struct ServiceRecorder {
    std::vector<std::string> merges;
    std::vector<std::string> viewer;
    trust::TrustReportServices previousTrust;
    GridReportServices previousGrid;
    static inline ServiceRecorder* current = nullptr;

    ServiceRecorder() {
        current = this;
        trust::TrustReportServices s = trust::GetTrustReportServices();
        s.mergePdfFiles = [](CSettlementDoc&, const CString& base, const CString& added, const CString& output,
                             bool alone) {
            current->merges.push_back(Name(base) + "+" + Name(added) + "->" + Name(output) + (alone ? " 1" : " 0"));
            const std::string bytes = Read(added);
            std::ofstream(win::toNativePath(output.str()), std::ios::binary) << bytes;
            return false;
        };
        previousTrust = trust::SetTrustReportServices(s);
        previousGrid = SetGridReportServices(GridReportServices{
            nullptr, [](CSettlementDoc&, CString path, bool p) {
                current->viewer.push_back(path.str() + (p ? " protected" : ""));
            }});
    }
    ~ServiceRecorder() {
        trust::SetTrustReportServices(previousTrust);
        SetGridReportServices(previousGrid);
        current = nullptr;
    }
    static std::string Name(const CString& path) { return path.Mid(path.ReverseFind('\\') + 1).str(); }
    static std::string Read(const CString& path) {
        std::ifstream in(win::toNativePath(path.str()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

#ifdef NORVA_SCREENSHOT_DIR
// Where a page test saves its PNG.
inline std::string Screenshot(const char* name) {
    std::filesystem::create_directories(win::testing::BuildPath(NORVA_SCREENSHOT_DIR));
    return (std::filesystem::path(win::testing::BuildPath(NORVA_SCREENSHOT_DIR)) / name).string();
}
#endif

class ReportOffice : public ::testing::Test {
protected:
    ReportOffice() {
        trust.office.clock.setLocal(2026, 3, 15, 10, 30, 0);
        doc = trust.NewSession();
        doc->SetFirmName("Demo Settlements");
        doc->m_networkDatabaseDrive = "T:";
        doc->m_databaseFolder = "office";
    }
    // Sets DATE (stored form) and TIME of a totals record, and its AMOUNT.
    void StampTotal(int record, const char* dbfDate, const char* time, double amount) {
        trust.SetTotal(record, amount);
        DATA4* t = d4open(trust.office.Builder(), trust.office.dataDir + "\\" + TableCatalog[trust::kTotalsTable]);
        ASSERT_NE(t, nullptr);
        d4go(t, record);
        f4assign(d4field(t, "DATE"), dbfDate);
        f4assign(d4field(t, "TIME"), time);
        d4close(t);
    }
    void AddCheque(long number, const char* date, double amount, const char* reference = "2026/0001",
                   bool eft = false, const char* name = "Payee") {
        trust.AddRow(trust::kLchequeTable, {{"NUMBER", Num(number)}, {"NAME", name}, {"REFNUM", reference},
                                            {"TRANSDATE", date}, {"AMOUNT", Num(amount)}, {"DETAILS", "Settlement"},
                                            {"EFTCHQ", eft ? "T" : "F"}});
    }
    void AddLedger(const char* reference, const char* vendor, const char* purchaser, bool deleted = false) {
        trust.AddRow(kLedgersTable, {{"REFNUM", reference}, {"VENDOR", vendor}, {"PURCHASER", purchaser},
                                     {"OPENINGBAL", "0"}, {"CLOSINGBAL", "0"}},
                     deleted);
    }
    // One entry in each log, each agreeing with its running total.
    void AddOneEntryPerLog() {
        AddLedger("2026/0001", "Ann", "Bob");
        AddCheque(1, "20260310", 5);
        StampTotal(trust::kChequeLogTotal, "20260301", "09:00:00", 5);
        trust.AddRow(trust::kLreceiptTable, {{"NUMBER", "2"}, {"REFNUM", "2026/0001"}, {"TRANSDATE", "20260310"},
                                             {"AMOUNT", "7"}, {"MODEFLAG", "Y"}});
        StampTotal(trust::kReceiptLogTotal, "20260301", "09:00:00", 7);
        trust.AddRow(trust::kLjournalTable, {{"NUMBER", "3"}, {"TRANSDATE", "20260310"}, {"AMOUNT", "9"}});
        StampTotal(trust::kJournalLogTotal, "20260301", "09:00:00", 9);
    }
    static CString Num(double value) {
        CString text;
        text.Format("%.2f", value);
        return text;
    }
    static CString Num(long value) {
        CString text;
        text.Format("%ld", value);
        return text;
    }
    // The documents tree of the session, native.
    std::string Documents() { return win::toNativePath("T:\\office\\Documents"); }
    std::string Native(const CString& path) { return win::toNativePath(path.str()); }

    trusttest::TrustOffice trust;
    std::unique_ptr<CSettlementDoc> doc;
};

}  // namespace reportstest
