// The test office of the reports: the file folder's new office (firm TEST, user MARY3) on
// Wednesday 14 May 2025 10:30:00 in Perth, its documents tree under T:\office, files written
// with their props, conds and rates records (current or archived), the lists the selections
// read, and a reader of a filled report's cells.
#pragma once

#include "controls/grid_report/grid_report.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/xbase/xbase.h"

#include <filesystem>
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

// One column of every row.
inline std::vector<std::string> Column(const Cells& rows, int column) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row[column - 1]);
    return out;
}

// The values of `base` followed by those of `more`: a shared file set with one file's own.
inline filetest::Values With(filetest::Values base, const filetest::Values& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

constexpr int kArchivedProps = 56;
constexpr int kArchivedConds = 55;
constexpr int kArchivedRates = 58;
constexpr int kArchivedLedgers = 60;
constexpr int kArchiveIndex = 30;
constexpr int kReferrers = 36;
constexpr int kDevelopments = 81;

class ReportsOffice : public filetest::FileOffice {
public:
    ReportsOffice() {
        office.clock.setLocal(2025, 5, 14, 10, 30, 0);
        doc->SetFirmCode("TEST");
        doc->SetFirmName("Test Settlements");
        doc->m_networkDatabaseDrive = "T:";
        doc->m_databaseFolder = "office";
    }

    // A file's records: props values as given, "C:FIELD" into conds, "R:FIELD" into rates,
    // "L:FIELD" into a trust ledger (written only when one is given); without rates no rates
    // record is written; archived files go to aprops, aconds, arates and aledgers.
    bool File(const CString& reference, const filetest::Values& values, bool archived = false, bool rates = true) {
        filetest::Values p{{"REFNUM", reference}}, c{{"REFNUM", reference}}, r{{"REFNUM", reference}},
            l{{"REFNUM", reference}};
        for (const auto& [name, text] : values) {
            const CString field(name);
            if (field.Left(2) == "C:") c.push_back({name + 2, text});
            else if (field.Left(2) == "R:") r.push_back({name + 2, text});
            else if (field.Left(2) == "L:") l.push_back({name + 2, text});
            else p.push_back({name, text});
        }
        return Add(archived ? kArchivedProps : kPropsTable, p) && Add(archived ? kArchivedConds : kCondsTable, c) &&
               (!rates || Add(archived ? kArchivedRates : kRatesTable, r)) &&
               (l.size() == 1 || Add(archived ? kArchivedLedgers : kLedgersTable, l));
    }
    bool Company(const CString& code, const CString& name) {
        return Add(kCompanyTable, {{"CODE", code}, {"NAME", name}}) != 0;
    }
    bool Referrer(const CString& code, const CString& name) {
        return Add(kReferrers, {{"NAMECODE", code}, {"NAME", name}}) != 0;
    }
    bool Development(const CString& name) { return Add(kDevelopments, {{"TEXTLINE", name}}) != 0; }
    // An office that never archived: the archive tables' files are not there.
    bool RemoveArchiveTables() {
        bool removed = true;
        for (int table : {kArchivedProps, kArchivedConds, kArchivedRates, kArchivedLedgers})
            removed = std::filesystem::remove(office.Native(TablePath(table))) && removed;
        return removed;
    }
};

}  // namespace reportstest
