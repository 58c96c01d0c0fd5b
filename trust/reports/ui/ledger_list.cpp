// The ledger list, its order dialog and the command's steps: see ledger_list.h.
#include "trust/reports/ui/ledger_list.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "shell/handler_pattern.h"
#include "trust/reports/report_output.h"
#include "trust/trust_tables.h"

#include <mutex>
#include <utility>
#include <vector>

namespace trust::reports {

// Prints the trust ledgers as a PDF list in an order the user picks. The steps object from
// MakeLedgerListSteps runs the dialog and, on OK, passes the chosen order to PrintLedgerList,
// which fills a report through FillLedgerList and stores it. A name order is looked up as a key,
// tag and index file; that file is rebuilt before the table is opened, and the rows then follow
// its tag. The reference order skips the rebuild.
const char kSellerIndexFile[] = "\\trustadb\\ledgersVedor.mdx";
const char kBuyerIndexFile[] = "\\trustadb\\ledgersPurch.mdx";

namespace {

using mfc::ui::DialogBuilder;

// The {5} given to AddReportColumns counts from zero, so it picks "Balance."; inserting a column
// before it means changing that number too.
const std::vector<std::pair<const char*, int>> kColumns{{"# ", 30},           {"Ref. #", 50},
                                                        {"Sellers Name", 150}, {"Buyers Name", 150},
                                                        {"Property Addr.", 200}, {"Balance.", 80}};

// One record serves both the rebuild and the later opening, so the tag that is written and the tag
// that is asked for cannot drift apart.
struct NameOrder {
    const char* key;
    const char* tag;
    const char* indexFile;
};
const NameOrder kSellerOrder{"VENDOR", "VEND_TAG", kSellerIndexFile};
const NameOrder kBuyerOrder{"PURCHASER", "PURCH_TAG", kBuyerIndexFile};

// Null stands for the reference order and also for an unknown value: 1 gives the seller, 2 the
// buyer, while 0, -1 or 7 give null.
const NameOrder* NameOrderOf(int order) {
    if (order == kLedgerOrderSeller) return &kSellerOrder;
    if (order == kLedgerOrderBuyer) return &kBuyerOrder;
    return nullptr;
}

// The ledgers with the order's index selected; false (the opener's message shown, the
// handle empty) when the table or the index did not open.
bool OpenInOrder(CSettlementDoc& doc, TableHandle& ledgers, const NameOrder* name) {
    if (!name) return OpenIndexedTable(doc, ledgers, kLedgersTable, kLedgersRefIndex);
    if (OpenTable(doc, ledgers.Slot(), kLedgersTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    if (OpenIndexFile(doc, ledgers.get(), &index, name->indexFile, name->tag) != 1) {
        // The table is already open at this point, so it is closed to leave the caller an empty
        // handle on failure.
        ledgers.Close();
        return false;
    }
    return true;
}

// Keeps a reference to the document, which must therefore outlive the steps object.
class LedgerListSteps final : public shell::ModalSteps {
public:
    explicit LedgerListSteps(CSettlementDoc& doc) : m_doc(doc) {}
    bool RunModal() override {
        // The dialog object lives as long as the steps, so without this reset a second run would
        // open on the previous choice.
        m_dialog.m_nOrder = kLedgerOrderReference;
        if (m_dialog.DoModal() != IDOK) return false;
        PrintLedgerList(m_doc, m_dialog.m_nOrder);
        return true;
    }

private:
    CSettlementDoc& m_doc;
    CTrustPrintLedgerList m_dialog;
};

}  // namespace

void RegisterLedgerListResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        DialogBuilder d(kDialogLedgerList, "Print Ledger List", 0, 0, 127, 94);
        d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
        d.GroupBox("Select Order", IDC_STATIC, 7, 3, 113, 57);
        // WS_GROUP here starts the radio group and the one on OK ends it. The sequence of the
        // three buttons gives the indexes 0, 1 and 2, which must match LedgerListOrder.
        d.AutoRadioButton("Reference Number", kIdcOrderReference, 15, 15, 76, 10, WS_GROUP | WS_TABSTOP);
        d.AutoRadioButton("Seller Name", kIdcOrderSeller, 15, 29, 59, 10);
        d.AutoRadioButton("Buyer Name", kIdcOrderBuyer, 15, 43, 69, 10);
        d.DefPushButton("OK", IDOK, 7, 71, 50, 14, WS_GROUP | WS_TABSTOP);
        d.PushButton("Cancel", IDCANCEL, 69, 71, 50, 14, WS_TABSTOP);
        d.Register();
    });
}

void FillLedgerList(CSettlementDoc& doc, CPrintGridReport& report, int order) {
    report.Title.Format("%s - Trust Account Ledger List as at %s", (LPCTSTR)doc.GetFirmName(),
                        (LPCTSTR)NowStampText());
    AddReportColumns(report, kColumns, {5});

    const NameOrder* name = NameOrderOf(order);
    // The rebuild has to precede OpenInOrder, otherwise the walk would read the index as the last
    // print left it.
    if (name) {
        CString table;
        table.Format("%s\\trustadb\\ledgers.dbf", (LPCTSTR)doc.GetDataBaseDir());
        // A failed rebuild has said so; the list reads whatever index file is there.
        ReindexTable(doc, CollapseBackslashes(table), name->key, name->tag, name->indexFile);
    }

    TableHandle ledgers;
    // An index file without the order's tag selects no tag: nothing to walk.
    if (OpenInOrder(doc, ledgers, name) && d4tagSelected(ledgers.get())) {
        DATA4* t = ledgers.get();
        int count = 0;
        // Any code other than r4success ends the loop, so an engine error stops the list just as
        // the end of the tag does, and the rows already added stay.
        for (int rc = d4seek(t, ""); rc == r4success; rc = d4seekNext(t, "")) {
            if (!d4deleted(t)) AddLedgerListRow(report, t, ++count);
        }
    }
    ledgers.Close();
}

void PrintLedgerList(CSettlementDoc& doc, int order) {
    CPrintGridReport report;
    FillLedgerList(doc, report, order);
    CString path;
    path.Format("%s\\TrustAccountLedgerList_%s.pdf", (LPCTSTR)doc.GetScratchFolder(), (LPCTSTR)NowFileStamp());
    // The last argument is the CSV switch, which the transaction log feeds from its check box;
    // this list does not ask for a CSV file.
    StoreReport(doc, report, path, false);
}

std::unique_ptr<shell::ModalSteps> MakeLedgerListSteps(CSettlementDoc& doc) {
    return std::make_unique<LedgerListSteps>(doc);
}

}  // namespace trust::reports

// The comma expression registers the template before the base constructor receives its id, so no
// caller has to register it first.
CTrustPrintLedgerList::CTrustPrintLedgerList(CWnd* pParent)
    : CDialog((trust::reports::RegisterLedgerListResources(), IDD), pParent) {}

void CTrustPrintLedgerList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Only the first button's id is passed; DDX_Radio walks the group from there and stores -1 if
    // none is checked, which NameOrderOf reads as the reference order.
    DDX_Radio(pDX, trust::reports::kIdcOrderReference, m_nOrder);
}
