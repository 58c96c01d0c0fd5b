// The balance sheet's printout: see balance_sheet_print.h.
#include "calc/ui/balance_sheet_print.h"

#include "calc/balance_sheet.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "file/notepad_mail.h"
#include "platform/win/files.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"

namespace calc {

const char* const kBalanceSheetNotUsed = "Balance Sheet not used yet";
// Shown by PrintStoredBalanceSheet when the finished report cannot be copied into the file's
// documents.
const char* const kBalanceSheetCopyFailed =
    "Failed to save the Balance Sheet Report.\nPlease generate it again and contact Ferrowin if the problem persists";

namespace {

using balance_record::Field;

constexpr const char* kRule = "---------------";
constexpr int kRight = 1;

// True only when the table opens and the key is found exactly: d4seek has other non-error results,
// such as stopping at the next higher key, and those count as failure here. The caller owns the
// handle, which is left on the matching record.
bool OpenSeek(CSettlementDoc& doc, TableHandle& handle, int table, int index) {
    return OpenIndexedTable(doc, handle, table, index) && d4seek(handle.get(), doc.GetCurrentRefNumKey()) == r4success;
}

struct Layout {
    const char* title;
    // Leaves out lines outside the trust account, the balance sheet total and the warning that
    // belongs to it.
    bool trustOnly;
    int receiptAmountWidth;
    // How many of the ten column definitions are used. Nine drops the empty column at the right
    // edge.
    int columns;
};

// One of the two reports, rendered to `path`.
void RenderReport(CSettlementDoc& doc, DATA4* balance, DATA4* props, const Layout& layout, const CString& when,
                  const CString& path) {
    CPrintGridReport report;
    // The title is itself a format string and must hold two %s, for the reference number and then
    // the time.
    report.Title.Format(layout.title, doc.GetCurrentRefNumKey().GetString(), when.GetString());
    // In the header text a tab parts the label from its value and a line break ends each entry.
    report.HeaderText = "Property\t";
    report.HeaderText += ": " + FieldTextTrimmed(props, "PropAdd");
    report.HeaderText += "\nVendor\t";
    report.HeaderText += ": " + FieldTextTrimmed(props, "Vendor");
    report.HeaderText += "\nBuyer\t";
    report.HeaderText += ": " + FieldTextTrimmed(props, "Purchaser");
    report.HeaderText += "\nConveyancer\t";
    report.HeaderText += ": " + FieldTextTrimmed(props, "Convey");
    report.HeaderText += "\n";
    const struct {
        const char* name;
        int width;
    } columns[] = {{"Payable To", 220},   {"Details", 65}, {"Amount $", 50}, {"Cheque #", 50},
                   {"", 20},             {"Received From", 220}, {"Details", 65},
                   {"Amount $", layout.receiptAmountWidth}, {"Cheque #", 50}, {"", 20}};
    report.ColumnCount = layout.columns;
    for (int c = 0; c < layout.columns; ++c) {
        report.ColumnNames.Add(columns[c].name);
        report.ColumnWidths.Add(static_cast<WORD>(columns[c].width));
    }
    report.AddColumns();
    // Counted from 0 here, while SetCell counts from 1: columns 2 and 7 are the two "Amount $"
    // columns whose cells are written as 3 and 8. The columns exist only after AddColumns.
    for (int c : {2, 7}) report.ReportColumns()->GetAt(c)->SetHeaderAlignment(xtpColumnTextRight);

    report.AddRow();
    report.SetCell(1, "Cheques");
    report.SetCell(6, "Receipts");
    for (int n = 1; n <= balance_record::kChequeLines; ++n) {
        // The row is added before the amounts are tested, so line n keeps its place in both
        // reports. In the trust report a cheque of 250 outside the trust account leaves its half
        // of the row blank, as an amount of 0 does in either report.
        report.AddRow();
        const bool chequeTrust = FieldTrue(balance, Field("CheqTA", n));
        const double cheque = FieldDouble(balance, Field("Cheq", n));
        if (cheque != 0 && (chequeTrust || !layout.trustOnly)) {
            report.SetCell(1, FieldTextTrimmed(balance, Field("CHEQTO", n)));
            report.SetCell(2, FieldTextTrimmed(balance, Field("CheqFor", n)));
            report.SetCell(3, FormatMoney(cheque), kRight);
            report.SetCell(4, chequeTrust ? FieldTextTrimmed(balance, Field("CheqRef", n)) : CString("Not Appl."));
        }
        // Cheque n and receipt n share a row. Past the last receipt line only the cheque half is
        // filled, and no receipt field beyond the record's range is asked for.
        if (n > balance_record::kReceiptLines) continue;
        const bool receiptTrust = FieldTrue(balance, Field("ReceTA", n));
        const double receipt = FieldDouble(balance, Field("Rece", n));
        if (receipt != 0 && (receiptTrust || !layout.trustOnly)) {
            report.SetCell(6, FieldTextTrimmed(balance, Field("ReceFrom", n)));
            report.SetCell(7, FieldTextTrimmed(balance, Field("ReceFor", n)));
            report.SetCell(8, FormatMoney(receipt), kRight);
            // The receipt side prints no stored reference: a trust receipt gets a ruled blank, and
            // the others are marked as not applicable.
            report.SetCell(9, receiptTrust ? CString("__________") : CString("Not Appl."));
        }
    }
    report.AddRow();
    report.AddRow();
    // Prints the totals stored in the record instead of adding up the rows, so they do not depend
    // on which lines were printed above. A rule follows in both amount columns.
    auto totalRow = [&](const char* label, const char* chequeField, const char* receiptField) {
        report.AddRow();
        report.SetCell(1, label, kRight);
        report.SetCell(3, FormatMoney(FieldDouble(balance, chequeField)), kRight);
        report.SetCell(6, label, kRight);
        report.SetCell(8, FormatMoney(FieldDouble(balance, receiptField)), kRight);
        report.AddRow();
        report.SetCell(3, kRule, kRight);
        report.SetCell(8, kRule, kRight);
    };
    if (!layout.trustOnly) totalRow("Balance Sheet Total $", "CheqTotal", "ReceTotal");
    totalRow("Trust Account Total $", "CHEQTATOT", "RECETATOT");
    // The stored numbers as they are: any difference, however small, is shown.
    if (!layout.trustOnly && FieldDouble(balance, "CheqTotal") != FieldDouble(balance, "ReceTotal")) {
        report.AddRow();
        report.SetCell(1, "**** BALANCE SHEET NOT BALANCED ****");
    }
    // Checked in both reports, whereas the balance sheet test above is for the full one only. A
    // full report can therefore carry both warnings.
    if (FieldDouble(balance, "CHEQTATOT") != FieldDouble(balance, "RECETATOT")) {
        report.AddRow();
        report.SetCell(1, "**** TRUST ACCOUNT NOT BALANCED ****");
    }
    report.FileTo({path});
    report.PrintToPdf(false);
}

}  // namespace

// The stamp leads the file name, so printouts of one file sort by time within its balance sheet
// folder.
CString BalanceSheetPdfPath(const CSettlementDoc& doc, const CString& stamp) {
    return FileDocumentPath(DocumentsOnNetworkDatabaseDrive(doc), doc.GetFileYear(),
                            BalanceSheetFolderName(doc.GetCurrentRefNumKey()), FileDocumentKind::Pdf,
                            stamp + "-BalanceSheet.pdf");
}

// Renders both reports into the scratch folder, joins them, files the result under the document
// path and opens it. The same time goes into the titles and the file name, so the two agree.
BalancePrintResult PrintStoredBalanceSheet(CSettlementDoc& doc, const COleDateTime& at) {
    TableHandle balance, props;
    // Both records are needed: the amounts come from one, the property and the names from the
    // other. If either is absent, nothing is rendered and no message is shown here; the caller
    // learns it from NoRecord.
    if (!OpenSeek(doc, balance, 28, 9) || !OpenSeek(doc, props, 31, 11)) return BalancePrintResult::NoRecord;
    const CString when = at.Format("%d/%m/%Y %H:%M");
    CString full, trust;
    full.Format("%s\\BalanceSheet1.pdf", doc.GetScratchFolder().GetString());
    trust.Format("%s\\BalanceSheet2.pdf", doc.GetScratchFolder().GetString());
    RenderReport(doc, balance.get(), props.get(), {"Full File Balance Sheet for %s as at %s", false, 50, 9}, when,
                 full);
    RenderReport(doc, balance.get(), props.get(), {"Trust A/C Balance Sheet for %s as at %s", true, 55, 10}, when,
                 trust);
    // The merge service is optional. The full report's path is both an input and the target, and
    // it is the file copied below, so without the service the filed document holds the full report
    // alone.
    if (const auto merge = GetNotepadPdfServices().MergePdfFiles) merge(doc, full, trust, full, false);

    const CString stored = BalanceSheetPdfPath(doc, at.Format("%Y%m%d%H%M%S"));
    // Must come before the copy, since CopyFile does not create missing folders.
    CreateFolderPath(stored);
    // FALSE lets the copy replace an existing file. The stamp goes down to the second, so only a
    // second print with the same time would meet one.
    if (!CopyFile(full, stored, FALSE)) {
        ShowMessageBox(kBalanceSheetCopyFailed);
        return BalancePrintResult::CopyFailed;
    }
    // Opens the filed copy and not the scratch file, whose fixed name is used again by the next
    // print.
    GridReportStartViewer(doc, stored, true);
    return BalancePrintResult::Filed;
}

}  // namespace calc
