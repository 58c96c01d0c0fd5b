// "Cheque / Receipt Printer Positions": the print-position table edited one layout at a
// time (cheque, receipt, second cheque printer), saved whole, and tried out with "&Test" (a
// sample page on the print-server machine's console, a connection test anywhere else).
//
// Invariants:
// 1. A save is one transaction under a lock of the whole table: the live rows are rewritten
//    in place in "C", "R", "H" order, extra rows appended, surplus rows deleted, and the
//    table packed only after the commit. A failure leaves the table as it was.
// 2. A save that does not happen says so and keeps the dialog open, with every edit.
// 3. Each list has at least as many entries as its field list, so every field can be set;
//    rows beyond the field list are kept and written back as they were read.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/report_record.h"
#include "platform/xtp/xtp_button.h"
#include "trust/printing/ui/print_layout.h"

#include <functional>
#include <vector>

namespace trust {

constexpr int kIdcChequeSetup = 1255;
constexpr int kIdcReceiptSetup = 2310;
constexpr int kIdcCheque2Setup = 1256;
constexpr int kIdcPositionGrid = 2155;
constexpr int kIdcTestPositions = 2781;

enum PositionList { kChequeList = 0, kReceiptList = 1, kCheque2List = 2 };

// The three lists, each in the table's physical order.
struct PrintPositionLists {
    std::vector<PrintPosition> cheque;
    std::vector<PrintPosition> receipt;
    std::vector<PrintPosition> cheque2;
    bool loaded = false;  // read from the table (lists that never were are not saved)
    std::vector<PrintPosition>& Of(int list);
    const std::vector<PrintPosition>& Of(int list) const;
};

// The lists from the table's rows: "C", "R" and "H" rows, other modes left out; without "H"
// rows the cheque list stands for the second printer's; each list filled up to its field
// list with entries at ROW, COL and LEN -1 named after their fields.
PrintPositionLists SortPrintPositions(const std::vector<PrintPosition>& rows);
// The same from trusprnt; empty lists when it cannot be opened (its message shown).
PrintPositionLists LoadPrintPositions(CSettlementDoc& doc);

extern const char kPrintPositionsName[];  // "Printer Positions", as the "not saved" text names it

enum class PositionSaveResult { Saved, InUse, Failed };
// Writes the lists (invariant 1). InUse: the table could not be opened or locked, or the
// lists were never read from it, the "not saved" text shown; Failed: an engine error, its box shown, the table as before.
// `beforeWrite` is called with each write's name before it ("write", "append", "delete").
PositionSaveResult SavePrintPositions(CSettlementDoc& doc, const PrintPositionLists& lists,
                                      const std::function<void(const char*)>& beforeWrite = {});

// The printer of a list's sample page (PrinterTable): 3, 6 or 27.
int SamplePrinterRole(int list);
// One sample page of the list on its printer; false when no page was printed (traced).
bool PrintPositionSample(CSettlementDoc& doc, const PrintPositionLists& lists, int list);

void RegisterPrinterPositionResources();

}  // namespace trust

// One row of the positions grid: "#", "Name" (read-only texts), "Row", "Col", "Len",
// "Size" (numbers) and "Text Message".
class CTrustSetupPrinterRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CTrustSetupPrinterRecord)
public:
    CTrustSetupPrinterRecord() = default;
    CTrustSetupPrinterRecord(int number, const CString& name, const trust::PrintPosition& entry);
    // Two empty texts, four zero numbers and an empty text.
    void CreateItems() override;
    // The five editable values into the entry.
    void StoreInto(trust::PrintPosition& entry) const;
};

class CTrustSetupPrinter : public CDialog {
public:
    enum { IDD = 220 };
    explicit CTrustSetupPrinter(CSettlementDoc& doc, CWnd* pParent = nullptr);

    int m_layout = trust::kChequeList;  // the radio group
    int m_shown = trust::kChequeList;   // the list the grid shows
    trust::PrintPositionLists m_lists;
    int m_replyWaitMillis = 50000;  // tests shorten it
    std::function<void(const char*)> m_beforeWrite;  // tests fail a write with it
    CXTPReportControl m_grid;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;
    CXTPButton m_btnTest;

    // The grid into the list it shows.
    void StorePrintPositionGrid();
    // The chosen list into the grid.
    void ShowPrintPositionGrid();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnLayoutChanged();
    afx_msg void OnTest();
    DECLARE_MESSAGE_MAP()

private:
    bool Save();
    void TestComms();
    CSettlementDoc& m_doc;
};
