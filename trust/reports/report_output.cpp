// The trust reports' shared steps: see report_output.h.
#include "trust/reports/report_output.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/file_helpers.h"
#include "core/money.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/win/files.h"
#include "platform/win/system.h"
#include "platform/xtp/report_column.h"
#include "trust/report_services.h"
#include "trust/trust_tables.h"

namespace trust::reports {

const char kCrossReferenceError[] = "** Cross Reference Error **";
const char kUnknownLedger[] = "*** UNKNOWN ***";

CString ChequeNumberText(long number, bool eft) {
    CString text;
    text.Format(eft ? "EF %06ld" : "CH %06ld", number);
    return text;
}

CString SellerBuyer(DATA4* ledgers, const CString& reference) {
    if (!ledgers || !SeekLedger(ledgers, reference)) return kUnknownLedger;
    CString text;
    text.Format("%s - %s", (LPCTSTR)Text(ledgers, "VENDOR").Trim(), (LPCTSTR)Text(ledgers, "PURCHASER").Trim());
    return text;
}

CString NowStampText() { return CTime::GetCurrentTime().Format("%d/%m/%Y %H:%M:%S"); }
CString NowFileStamp() { return CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"); }

bool CrossReferenceCheck(GridReport& report, double computed, double control, int column, bool newRow,
                         int alignment) {
    if (RoundAmount(computed, 2) == RoundAmount(control, 2)) return false;
    if (newRow) report.AddRow();
    report.SetCell(column, kCrossReferenceError, alignment);
    return true;
}

void AddReportColumns(GridReport& report, const std::vector<std::pair<const char*, int>>& columns,
                      std::initializer_list<int> rightAligned) {
    report.ColumnCount = int(columns.size());
    for (const auto& [caption, width] : columns) {
        report.ColumnNames.Add(caption);
        report.ColumnWidths.Add(WORD(width));
    }
    report.AddColumns();
    for (int column : rightAligned)
        if (CXTPReportColumn* c = report.ReportColumns()->GetAt(column)) {
            c->SetAlignment(xtpColumnTextRight);
            c->SetHeaderAlignment(xtpColumnTextRight);
        }
}

CString ReportWorkFolder() {
    char appData[1024] = {0};
    const DWORD length = GetEnvironmentVariable("APPDATA", appData, sizeof appData);
    CString folder;
    folder.Format("%s\\Settlement", length < sizeof appData ? appData : "");
    return folder;
}

void StoreReport(CSettlementDoc& doc, CPrintGridReport& report, const CString& path, bool saveCsv) {
    if (saveCsv) report.OnSaveCsv();
    doc.SetReportPdfPath(path);
    report.SaveToDocuments(true);
}

CString SaveReportSet(CSettlementDoc& doc, const std::vector<ReportPart>& parts, const ReportSet& set) {
    const CString work = ReportWorkFolder();
    CreateFolderPath(work + "\\x.pdf");
    std::vector<CString> joined;
    for (const ReportPart& part : parts) {
        const CString file = work + "\\" + part.fileName;
        if (GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES) DeleteFile(file);
        doc.SetReportPdfPath(file);
        doc.SetReportOutlineTitle(part.outlineTitle);
        if (part.print && part.print()) joined.push_back(file);
    }
    if (joined.empty()) return CString();

    const CTime now = CTime::GetCurrentTime();
    CString setName;
    setName.Format(set.nameFormat, (LPCTSTR)now.Format("%Y%m%d%H%M%S"));
    CString merged = work + "\\" + setName;
    if (joined.size() == 1) {
        merged = joined.front();
    } else {
        const auto& merge = GetTrustReportServices().mergePdfFiles;
        // Without the joining service no merged file is made and the copy below fails.
        if (GetFileAttributes(merged) != INVALID_FILE_ATTRIBUTES) DeleteFile(merged);
        if (merge) {
            merge(doc, joined[0], joined[1], merged, true);
            for (size_t i = 2; i < joined.size(); ++i) merge(doc, merged, joined[i], merged, false);
        }
    }

    CString target;
    target.Format(set.folderPattern, (LPCTSTR)doc.GetNetworkDatabaseDrive(), (LPCTSTR)doc.GetDatabaseFolder(),
                  (LPCTSTR)now.Format("%Y"), (LPCTSTR)setName);
    target = CollapseBackslashes(target);
    CreateFolderPath(target);
    if (!CopyFile(merged, target, FALSE)) {
        ShowMessageBox(set.failureMessage, MB_OK);
        return CString();
    }
    GridReportStartViewer(doc, target, true);
    return target;
}

}  // namespace trust::reports
