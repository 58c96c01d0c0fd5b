// Shared pieces of the grid report tests: a scratch folder named both ways, a session with
// its folders in it, a report source held in plain vectors, a recorder of the document
// services, and the independent readers (pdftotext, qpdf) of what was written.
#pragma once

#include "controls/grid_report/grid_report.h"
#include "controls/grid_report/grid_report_pdf.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/settlement_doc.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/xtp/report_model.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gridtest {

// The bytes of a file by its native name ("" when it cannot be read).
inline std::string readFile(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary folder with its program-form name (what the session holds). Set
// PDFTEST_KEEP to keep the folders of a run for a look.
class Folder {
public:
    Folder() {
        if (std::getenv("PDFTEST_KEEP")) {
            m_dir.setAutoRemove(false);
            std::fprintf(stderr, "folder: %s\n", m_dir.path().toLocal8Bit().constData());
        }
    }
    std::string native(const std::string& name = "") const {
        return name.empty() ? m_dir.path().toStdString() : m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    CString program(const std::string& name = "") const { return CString(win::fromNativePath(native(name))); }

private:
    QTemporaryDir m_dir;
};

// Rows of text cells; every cell left-aligned without colour unless set.
class TableSource : public GridReportSource {
public:
    std::vector<int> widths;
    std::vector<int> headerAlignments;
    std::vector<std::vector<GridReportCell>> rows;

    int RowCount() const override { return static_cast<int>(rows.size()); }
    int ColumnCount() const override { return static_cast<int>(widths.size()); }
    int ColumnWidth(int column) const override { return widths[column]; }
    int HeaderAlignment(int column) const override {
        return column < static_cast<int>(headerAlignments.size()) ? headerAlignments[column] : 0;
    }
    bool Cell(int row, int column, GridReportCell& cell) const override {
        if (column >= static_cast<int>(rows[row].size())) return false;
        cell = rows[row][column];
        return true;
    }
    void addRow(std::vector<const char*> texts) {
        std::vector<GridReportCell> row;
        for (const char* t : texts) row.push_back(GridReportCell{t});
        rows.push_back(std::move(row));
    }
};

// Records the calls of the document services while it lives.
class ServiceRecorder {
public:
    struct Call {
        std::string service;
        std::string path;
        bool protectedDocument;
    };
    ServiceRecorder() {
        s_current = this;
        GridReportServices services{
            [](CSettlementDoc&, CString path) { s_current->calls.push_back({"optimise", path.str(), false}); },
            [](CSettlementDoc&, CString path, bool p) { s_current->calls.push_back({"viewer", path.str(), p}); }};
        services.StartViewerInBackground = [](CSettlementDoc&, CString path, bool p) {
            s_current->calls.push_back({"viewer in the background", path.str(), p});
        };
        m_previous = SetGridReportServices(services);
    }
    ~ServiceRecorder() {
        SetGridReportServices(m_previous);
        s_current = nullptr;
    }
    std::vector<Call> calls;
    // A report filing's viewer that records into the same calls.
    ReportViewer viewer() {
        return [this](const CString& path, bool p) { calls.push_back({"viewer", path.str(), p}); };
    }

private:
    static inline ServiceRecorder* s_current = nullptr;
    GridReportServices m_previous;
};

// The report object on a window-less grid model.
class ModelReport : public GridReport {
public:
    CXTPReportColumns* ReportColumns() override { return model.columns(); }
    CXTPReportRecords* GridRecords() override { return model.records(); }
    xtp::ReportModel model;
};

}  // namespace gridtest
