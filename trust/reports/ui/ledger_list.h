// The ledger list: every live trust ledger with its reference, seller, buyer, property and
// balance, by reference number, seller name or buyer name. The main window's command asks
// for the order in a small dialog (212) and prints only after OK.
//
// Design note.
//   1. The reference order reads the ledger table's own index (REF_TAG). A name order
//      rebuilds its own index file first ("ledgersVedor.mdx" VEND_TAG on VENDOR,
//      "ledgersPurch.mdx" PURCH_TAG on PURCHASER); postings never keep those files up to
//      date, so each print recreates the one it reads and leaves it in place.
//   2. A rebuild that fails has shown its message; the list then prints from whatever
//      index file is there. A table or index that does not open still gives a stored
//      report with the title and captions only.
//   3. The walk seeks the empty key and seeks next on it, so it visits every entry of the
//      tag in key order; deleted ledgers take no number.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"

#include <memory>

class CPrintGridReport;
namespace shell {
class ModalSteps;
}

namespace trust::reports {

constexpr unsigned kDialogLedgerList = 212;
constexpr int kIdcOrderReference = 2361;  // the first of the radio group
constexpr int kIdcOrderSeller = 2915;
constexpr int kIdcOrderBuyer = 2206;

enum LedgerListOrder : int {
    kLedgerOrderReference = 0,
    kLedgerOrderSeller = 1,
    kLedgerOrderBuyer = 2,
};

// The name orders' index files under the data folder.
extern const char kSellerIndexFile[];  // "\trustadb\ledgersVedor.mdx"
extern const char kBuyerIndexFile[];   // "\trustadb\ledgersPurch.mdx"

void RegisterLedgerListResources();

// The list filled, without output: the title, the six columns and a row per live ledger
// in the order's index order (an order other than 1 or 2 reads as 0).
void FillLedgerList(CSettlementDoc& doc, CPrintGridReport& report, int order);
// The list stored and shown as "%s\TrustAccountLedgerList_%s.pdf" of the scratch folder
// with the file-name stamp.
void PrintLedgerList(CSettlementDoc& doc, int order);

// The command's dialog as the list shape runs it: the order set to 0, the dialog run, and
// the list printed when it ended with OK.
std::unique_ptr<shell::ModalSteps> MakeLedgerListSteps(CSettlementDoc& doc);

}  // namespace trust::reports

class CTrustPrintLedgerList : public CDialog {
public:
    enum { IDD = trust::reports::kDialogLedgerList };
    explicit CTrustPrintLedgerList(CWnd* pParent = nullptr);

    int m_nOrder = 0;  // the radio group's index: 0 reference, 1 seller, 2 buyer

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
