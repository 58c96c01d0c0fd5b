// The balance sheet window: the receipts page (ten lines) and two cheque pages (fifteen lines
// each) in a list navigator, with Print, Reset, Finalise and Cancel in place of the standard
// buttons. The pages exchange their boxes with the sheet's BalanceSheetModel (which
// LoadBalanceSheet fills before any page window exists), so what a page last took in is what
// the other pages, the save and the print read.
//
// Invariants:
//  1. A page's own side is recomputed on every T click and whenever an Amount box loses the
//     focus; the other side's totals only when the page becomes active.
//  2. Chq boxes start disabled and are enabled only at a cheque page's activation on a sheet
//     that was finalised when loaded (OffersChequeMark); nothing disables one again. Bank and
//     Journal follow an enabled Chq box: Bank when ticked, Journal when not.
//  3. The sheet stores nothing without the file's lock: Reset then says so and writes nothing,
//     and Print prints the record as stored.
#pragma once

#include "calc/balance_sheet.h"
#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;
class CPropertiesBalanceSheet;

namespace shell {
class CommandContext;
}

namespace calc {

constexpr UINT kDialogBalanceReceipts = 136;
constexpr UINT kDialogBalanceCheques = 137;

// Columns, line 1 first, on both pages.
constexpr int kIdcBalancePayee = 2320;
constexpr int kIdcBalanceDetails = 1424;
constexpr int kIdcBalanceTrust = 2751;
constexpr int kIdcBalanceAmount = 1072;
constexpr int kIdcBalanceChq = 1259;
constexpr int kIdcBalanceBank = 1149;
constexpr int kIdcBalanceJournal = 1752;
// The shared read-only boxes and labels.
constexpr int kIdcBalanceSheetLabel = 1188;
constexpr int kIdcBalanceSheetFigure = 1189;
constexpr int kIdcBalanceTrustLabel = 2766;
constexpr int kIdcBalanceTrustFigure = 2768;
constexpr int kIdcBalanceTotalReceipts = 2824;
constexpr int kIdcBalanceTotalCheques = 2812;
constexpr int kIdcBalanceTrustReceipts = 2769;
constexpr int kIdcBalanceTrustCheques = 2767;
constexpr int kIdcBalanceCounter = 2649;
// The sheet's own buttons.
constexpr int kIdcBalancePrint = 2142;
constexpr int kIdcBalanceReset = 1300;

constexpr int kReceiptPageLines = 10;
constexpr int kChequePageLines = 15;

void RegisterBalanceSheetResources();

// Command 32857 in the edit shape, the file required: the lock, the sheet with "Cheques 16-30"
// on its second cheque page, LoadBalanceSheet, the modal run; after "Finalise" with the lock
// the save, and a record another user holds says so and runs the sheet again with its
// entries; then the lock given back, the title, the summary after every run, the connection.
void RunBalanceSheetCommand(shell::CommandContext& ctx);

// Sets the model's four total texts ("%.2f") from its lines, as the pages show them.
void TotalBalanceSheet(BalanceSheetModel& model);

}  // namespace calc

// What both page kinds share: the name, details, T and Amount columns, the totals, the
// counter and both warnings. A page's own side is the receipts or the cheques.
class CBalanceSheetPage : public CNewPropertyPage {
    DECLARE_DYNAMIC(CBalanceSheetPage)
public:
    CBalanceSheetPage(UINT templateId, CPropertiesBalanceSheet* sheet, bool chequeSide);
    ~CBalanceSheetPage() override;

    CString m_sheetFigure, m_trustFigure;
    CString m_totalReceipts, m_totalCheques, m_trustReceipts, m_trustCheques;
    CString m_counter;
    CMyEditBoxPC m_names[calc::kChequePageLines];  // "Received From" or "Pay To"
    CMyEditBoxPC m_details[calc::kChequePageLines];

    BOOL OnSetActive() override;
    // The page's own totals, its counter and both warnings from its boxes; the other side
    // as last shown.
    void RecalcTotals();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ExchangeLine(CDataExchange* pDX, int i, CString& name, CString& details, bool& trust, CString& amount);
    // After the base's opening, before the first activation.
    virtual void PrepareBoxes() {}
    // The other side's totals from the sheet's model, shown, then RecalcTotals.
    virtual void Activate();
    afx_msg void OnTrustClicked(UINT id);
    afx_msg void OnAmountKillFocus(UINT id);
    DECLARE_MESSAGE_MAP()

    CPropertiesBalanceSheet* m_sheet;
    bool m_chequeSide;
    COXNumEdit m_amounts[calc::kChequePageLines];
};

// Dialog 136, "Receipts".
class CPropertiesBalanceSheet1 : public CBalanceSheetPage {
    DECLARE_DYNAMIC(CPropertiesBalanceSheet1)
public:
    explicit CPropertiesBalanceSheet1(CPropertiesBalanceSheet* sheet);
    ~CPropertiesBalanceSheet1() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 137: lines 15 x half + 1 to 15 x half + 15.
class CPropertiesBalanceSheet2 : public CBalanceSheetPage {
    DECLARE_DYNAMIC(CPropertiesBalanceSheet2)
public:
    explicit CPropertiesBalanceSheet2(CPropertiesBalanceSheet* sheet);
    ~CPropertiesBalanceSheet2() override;
    void UpdatePaymentMarks();

    int m_half = 0;
    CMyEditRefNumLookup m_journal[calc::kChequePageLines];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PrepareBoxes() override;
    void Activate() override;
    afx_msg void OnChqClicked(UINT id);
    DECLARE_MESSAGE_MAP()
};

class CPropertiesBalanceSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesBalanceSheet)
public:
    // `fileLocked`: the command took the file's lock; without it nothing is stored.
    CPropertiesBalanceSheet(CSettlementDoc& doc, bool fileLocked, CWnd* pParentWnd = nullptr);
    ~CPropertiesBalanceSheet() override;

    CSettlementDoc& Session() const { return m_doc; }
    bool FileLocked() const { return m_fileLocked; }

    BalanceSheetModel m_model;
    CPropertiesBalanceSheet1 m_receipts;
    CPropertiesBalanceSheet2 m_cheques1;
    CPropertiesBalanceSheet2 m_cheques2;
    CXTPButton* m_btnPrint = nullptr;
    CXTPButton* m_btnReset = nullptr;

    BOOL OnInitDialog() override;
    // Print (command 2142): the sheet stored (with the lock), then both reports into one PDF
    // filed in the file's pdf folder and opened in the viewer. The window stays open.
    afx_msg void OnPrint();
    afx_msg void OnReset();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
    bool m_fileLocked;
};
