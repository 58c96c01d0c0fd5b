// The balance sheet window and its command: see balance_sheet_window.h.
#include "calc/ui/balance_sheet_window.h"

#include "calc/balance_sheet_io.h"
#include "calc/ui/balance_sheet_print.h"
#include "calc/ui/sheet_buttons.h"
#include "controls/resources.h"
#include "core/date_phrase_support.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "shell/command_context.h"

#include <mutex>

namespace calc {

namespace {

using mfc::ui::DialogBuilder;

constexpr UINT kBitmapCancel = 13;
constexpr UINT kBitmapOk = 28;
constexpr UINT kBitmapPrint = 29;

constexpr int kRowHeight = 13;
constexpr int kFirstRow = 16;

// The lines, the totals under them and the two warnings; the cheque page adds its marks.
void RegisterPage(UINT id, const char* caption, bool cheques) {
    constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP;
    constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    const int lines = cheques ? kChequePageLines : kReceiptPageLines;
    DialogBuilder b(id, caption, 0, 0, 440, 292);
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    b.LText(cheques ? "Pay To" : "Received From", IDC_STATIC, 6, 4, 100, 8)
        .LText("Details", IDC_STATIC, 152, 4, 60, 8)
        .CText("T", IDC_STATIC, 260, 4, 12, 8)
        .RText("Amount $", IDC_STATIC, 276, 4, 54, 8);
    if (cheques)
        b.CText("Chq", IDC_STATIC, 334, 4, 18, 8)
            .CText("Bank", IDC_STATIC, 354, 4, 20, 8)
            .LText("Journal", IDC_STATIC, 378, 4, 50, 8);
    for (int i = 0; i < lines; ++i) {
        const int y = kFirstRow + kRowHeight * i;
        b.EditText(kIdcBalancePayee + i, 6, y, 142, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .EditText(kIdcBalanceDetails + i, 152, y, 104, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoCheckBox("", kIdcBalanceTrust + i, 262, y + 1, 10, 10, WS_TABSTOP)
            .EditText(kIdcBalanceAmount + i, 276, y, 54, 12, kAmount);
        if (cheques)
            b.AutoCheckBox("", kIdcBalanceChq + i, 338, y + 1, 10, 10, WS_TABSTOP | WS_DISABLED)
                .AutoCheckBox("", kIdcBalanceBank + i, 360, y + 1, 10, 10, WS_TABSTOP | WS_DISABLED)
                .EditText(kIdcBalanceJournal + i, 378, y, 50, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED);
    }
    const int y = kFirstRow + kRowHeight * kChequePageLines + 8;
    b.LText("Total Receipts $", IDC_STATIC, 6, y + 2, 64, 8)
        .EditText(kIdcBalanceTotalReceipts, 72, y, 60, 12, kShown)
        .Not(WS_TABSTOP)
        .LText("Total Cheques $", IDC_STATIC, 146, y + 2, 64, 8)
        .EditText(kIdcBalanceTotalCheques, 212, y, 60, 12, kShown)
        .Not(WS_TABSTOP)
        .RText("2 of 5", kIdcBalanceCounter, 338, y + 2, 90, 8)
        .LText("T/A Receipts $", IDC_STATIC, 6, y + 18, 64, 8)
        .EditText(kIdcBalanceTrustReceipts, 72, y + 16, 60, 12, kShown)
        .Not(WS_TABSTOP)
        .LText("T/A Cheques $", IDC_STATIC, 146, y + 18, 64, 8)
        .EditText(kIdcBalanceTrustCheques, 212, y + 16, 60, 12, kShown)
        .Not(WS_TABSTOP)
        .LText("***** B/S NOT BALANCED BY $", kIdcBalanceSheetLabel, 6, y + 38, 120, 8)
        .EditText(kIdcBalanceSheetFigure, 130, y + 36, 60, 12, kShown)
        .Not(WS_TABSTOP)
        .LText("***** T/A NOT BALANCED BY $", kIdcBalanceTrustLabel, 6, y + 54, 120, 8)
        .EditText(kIdcBalanceTrustFigure, 130, y + 52, 60, 12, kShown)
        .Not(WS_TABSTOP);
    b.Register();
}

CString Cents(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

void Show(CWnd& page, int label, int figure, bool shown) {
    for (int id : {label, figure})
        if (CWnd* item = page.GetDlgItem(id)) item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CheckExchange(CDataExchange* pDX, int id, bool& value) {
    int state = value ? 1 : 0;
    DDX_Check(pDX, id, state);
    value = state != 0;
}

}  // namespace

void RegisterBalanceSheetResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterPage(kDialogBalanceReceipts, "Receipts", false);
        RegisterPage(kDialogBalanceCheques, "Cheques 1- 15", true);
        mfc::registerString(252, "Cancel");
        mfc::registerString(255, "Finalise && Lock");
        mfc::registerString(258, "Print");
        mfc::registerString(259, "Reset");
    });
}

void TotalBalanceSheet(BalanceSheetModel& model) {
    const BalanceSums sums = SumBalanceSheet(model);
    model.totalReceipts = Cents(sums.receipts);
    model.trustReceipts = Cents(sums.trustReceipts);
    model.totalCheques = Cents(sums.cheques);
    model.trustCheques = Cents(sums.trustCheques);
}

void RunBalanceSheetCommand(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    if (doc.m_currentRefNum.IsEmpty()) {
        ctx.ReleaseConnection();
        return;
    }
    const bool allowed = ctx.LockCurrentUser();
    {
        CPropertiesBalanceSheet sheet(doc, allowed);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_cheques2.m_half = 1;
        sheet.m_cheques2.SetCaption("Cheques 16-30");
        LoadBalanceSheet(doc, sheet.m_model);
        while (sheet.DoModal() == IDOK && ctx.ShowUpdateDenied(allowed)) {
            TotalBalanceSheet(sheet.m_model);
            if (SaveBalanceSheet(doc, sheet.m_model) != BalanceSaveResult::InUse) break;
            // Another workstation holds the record: the entries come back to be finalised again.
            ShowInUseMessage({"Balance Sheet"});
        }
        if (allowed) ctx.ClearExclusiveFlag();
        ctx.UpdateMainTitle();
        ctx.RefreshFileSummary();
    }
    ctx.ReleaseConnection();
}

}  // namespace calc

using namespace calc;

// ---- the common page ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBalanceSheetPage, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CBalanceSheetPage, CNewPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, 2751, 2765, OnTrustClicked)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1072, 1086, OnAmountKillFocus)
END_MESSAGE_MAP()

CBalanceSheetPage::CBalanceSheetPage(UINT templateId, CPropertiesBalanceSheet* sheet, bool chequeSide)
    : CNewPropertyPage((RegisterBalanceSheetResources(), templateId)), m_sheet(sheet), m_chequeSide(chequeSide) {}

CBalanceSheetPage::~CBalanceSheetPage() = default;

void CBalanceSheetPage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kIdcBalanceSheetFigure, m_sheetFigure);
    DDX_Text(pDX, kIdcBalanceTrustFigure, m_trustFigure);
    DDX_Text(pDX, kIdcBalanceTotalReceipts, m_totalReceipts);
    DDX_Text(pDX, kIdcBalanceTotalCheques, m_totalCheques);
    DDX_Text(pDX, kIdcBalanceTrustReceipts, m_trustReceipts);
    DDX_Text(pDX, kIdcBalanceTrustCheques, m_trustCheques);
    DDX_Text(pDX, kIdcBalanceCounter, m_counter);
}

void CBalanceSheetPage::ExchangeLine(CDataExchange* pDX, int i, CString& name, CString& details, bool& trust,
                                     CString& amount) {
    DDX_Control(pDX, kIdcBalancePayee + i, m_names[i]);
    DDX_Control(pDX, kIdcBalanceDetails + i, m_details[i]);
    DDX_Control(pDX, kIdcBalanceAmount + i, m_amounts[i]);
    DDX_Text(pDX, kIdcBalancePayee + i, name);
    DDX_Text(pDX, kIdcBalanceDetails + i, details);
    CheckExchange(pDX, kIdcBalanceTrust + i, trust);
    DDX_Text(pDX, kIdcBalanceAmount + i, amount);
}

BOOL CBalanceSheetPage::OnInitDialog() {
    // Receipt names (list 3) or cheque names (list 1); the details list (2) on both.
    for (int i = 0; i < kChequePageLines; ++i) {
        m_names[i].listMode = m_chequeSide ? 1 : 3;
        m_details[i].listMode = 2;
    }
    const BOOL result = CNewPropertyPage::OnInitDialog();
    PrepareBoxes();
    return result;
}

BOOL CBalanceSheetPage::OnSetActive() {
    Activate();
    return CNewPropertyPage::OnSetActive();
}

void CBalanceSheetPage::Activate() {
    const BalanceSums sums = SumBalanceSheet(m_sheet->m_model);
    if (m_chequeSide) {
        m_totalReceipts = Cents(sums.receipts);
        m_trustReceipts = Cents(sums.trustReceipts);
    } else {
        m_totalCheques = Cents(sums.cheques);
        m_trustCheques = Cents(sums.trustCheques);
    }
    UpdateData(FALSE);
    RecalcTotals();
}

void CBalanceSheetPage::RecalcTotals() {
    UpdateData(TRUE);
    // The own side from every line (the other pages' as they last took them in); the other
    // side as last shown here.
    const BalanceSums sums = SumBalanceSheet(m_sheet->m_model);
    double own, other, ownTrust, otherTrust;
    if (m_chequeSide) {
        m_trustCheques = Cents(sums.trustCheques);
        m_counter.Format("%d of 30", sums.chequeLines);
        m_totalCheques = Cents(sums.cheques);
        own = sums.cheques, ownTrust = sums.trustCheques;
        other = ParseAmount(m_totalReceipts), otherTrust = ParseAmount(m_trustReceipts);
    } else {
        m_trustReceipts = Cents(sums.trustReceipts);
        m_counter.Format("%d of 10", sums.receiptLines);
        m_totalReceipts = Cents(sums.receipts);
        own = sums.receipts, ownTrust = sums.trustReceipts;
        other = ParseAmount(m_totalCheques), otherTrust = ParseAmount(m_trustCheques);
    }
    const BalanceWarnings w = WarningsOf(own, other, ownTrust, otherTrust);
    m_sheetFigure = w.sheet;
    m_trustFigure = w.trust;
    Show(*this, kIdcBalanceSheetLabel, kIdcBalanceSheetFigure, !w.sheet.IsEmpty());
    Show(*this, kIdcBalanceTrustLabel, kIdcBalanceTrustFigure, !w.trust.IsEmpty());
    UpdateData(FALSE);
}

void CBalanceSheetPage::OnTrustClicked(UINT) { RecalcTotals(); }

void CBalanceSheetPage::OnAmountKillFocus(UINT) { RecalcTotals(); }

// ---- the receipts page -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesBalanceSheet1, CBalanceSheetPage)

CPropertiesBalanceSheet1::CPropertiesBalanceSheet1(CPropertiesBalanceSheet* sheet)
    : CBalanceSheetPage(kDialogBalanceReceipts, sheet, false) {}

CPropertiesBalanceSheet1::~CPropertiesBalanceSheet1() = default;

void CPropertiesBalanceSheet1::DoDataExchange(CDataExchange* pDX) {
    CBalanceSheetPage::DoDataExchange(pDX);
    for (int i = 0; i < kReceiptPageLines; ++i) {
        BalanceReceiptLine& line = m_sheet->m_model.receipts[i];
        ExchangeLine(pDX, i, line.receivedFrom, line.details, line.trust, line.amount);
    }
}

// ---- the cheque pages --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesBalanceSheet2, CBalanceSheetPage)

BEGIN_MESSAGE_MAP(CPropertiesBalanceSheet2, CBalanceSheetPage)
    ON_CONTROL_RANGE(BN_CLICKED, 1259, 1273, OnChqClicked)
END_MESSAGE_MAP()

CPropertiesBalanceSheet2::CPropertiesBalanceSheet2(CPropertiesBalanceSheet* sheet)
    : CBalanceSheetPage(kDialogBalanceCheques, sheet, true) {
    for (CMyEditRefNumLookup& box : m_journal) {
        // "Find Ledger": the chosen file's reference goes into the box, the current file stays.
        box.ledgerMode = true;
        box.makeCurrent = false;
    }
}

CPropertiesBalanceSheet2::~CPropertiesBalanceSheet2() = default;

void CPropertiesBalanceSheet2::DoDataExchange(CDataExchange* pDX) {
    CBalanceSheetPage::DoDataExchange(pDX);
    for (int i = 0; i < kChequePageLines; ++i) {
        BalanceChequeLine& line = m_sheet->m_model.cheques[kChequePageLines * m_half + i];
        ExchangeLine(pDX, i, line.payee, line.details, line.trust, line.amount);
        DDX_Control(pDX, kIdcBalanceJournal + i, m_journal[i]);
        CheckExchange(pDX, kIdcBalanceChq + i, line.cheque);
        CheckExchange(pDX, kIdcBalanceBank + i, line.bank);
        DDX_Text(pDX, kIdcBalanceJournal + i, line.journal);
    }
}

void CPropertiesBalanceSheet2::PrepareBoxes() {
    // Any nine characters in place of the firm's reference mask; a new mask empties the box.
    for (CMyEditRefNumLookup& box : m_journal) box.SetMask("&&&&&&&&&");
    UpdateData(FALSE);
}

void CPropertiesBalanceSheet2::Activate() {
    CBalanceSheetPage::Activate();
    if (m_sheet->m_model.finalised) {
        for (int i = 0; i < kChequePageLines; ++i)
            if (OffersChequeMark(true, m_sheet->m_model.cheques[kChequePageLines * m_half + i]))
                GetDlgItem(kIdcBalanceChq + i)->EnableWindow(TRUE);
    }
    UpdatePaymentMarks();
}

void CPropertiesBalanceSheet2::UpdatePaymentMarks() {
    for (int i = 0; i < kChequePageLines; ++i) {
        CButton* chq = static_cast<CButton*>(GetDlgItem(kIdcBalanceChq + i));
        const bool offered = chq->IsWindowEnabled();
        const bool ticked = chq->GetCheck() == BST_CHECKED;
        GetDlgItem(kIdcBalanceBank + i)->EnableWindow(offered && ticked);
        GetDlgItem(kIdcBalanceJournal + i)->EnableWindow(offered && !ticked);
    }
}

void CPropertiesBalanceSheet2::OnChqClicked(UINT) { UpdatePaymentMarks(); }

// ---- the sheet ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesBalanceSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CPropertiesBalanceSheet, CNewPropertySheet)
    ON_BN_CLICKED(2142, OnPrint)
    ON_BN_CLICKED(1300, OnReset)
END_MESSAGE_MAP()

CPropertiesBalanceSheet::CPropertiesBalanceSheet(CSettlementDoc& doc, bool fileLocked, CWnd* pParentWnd)
    : CNewPropertySheet("Balance Sheet", pParentWnd),
      m_model(doc),
      m_receipts(this),
      m_cheques1(this),
      m_cheques2(this),
      m_doc(doc),
      m_fileLocked(fileLocked) {
    AddListPages(*this, {&m_receipts, &m_cheques1, &m_cheques2});
}

CPropertiesBalanceSheet::~CPropertiesBalanceSheet() = default;

BOOL CPropertiesBalanceSheet::OnInitDialog() {
    const BOOL result = CNewPropertySheet::OnInitDialog();
    ReplaceSheetButtons(*this, {{kIdcBalancePrint, 258, kBitmapPrint},
                                {kIdcBalanceReset, 259, kBitmapReset},
                                {IDOK, 255, kBitmapOk},
                                {IDCANCEL, 252, kBitmapCancel}});
    m_btnPrint = static_cast<CXTPButton*>(GetDlgItem(kIdcBalancePrint));
    m_btnReset = static_cast<CXTPButton*>(GetDlgItem(kIdcBalanceReset));
    m_btnOk.SetWindowText("Finalise");
    return result;
}

void CPropertiesBalanceSheet::OnPrint() {
    if (ParseAmount(m_receipts.m_totalCheques) == 0 && ParseAmount(m_receipts.m_totalReceipts) == 0) {
        ShowMessageBox(kBalanceSheetNotUsed, MB_OK);
        return;
    }
    const COleDateTime at = datephrase::Now();
    if (CXTPPropertyPage* page = GetActivePage(); page && page->GetSafeHwnd()) page->UpdateData(TRUE);
    // Without the file's lock nothing is stored: the record prints as it stands.
    if (m_fileLocked) {
        TotalBalanceSheet(m_model);
        if (SaveBalanceSheet(m_doc, m_model) == BalanceSaveResult::InUse) {
            ShowInUseMessage({"Balance Sheet"});
            return;
        }
    }
    PrintStoredBalanceSheet(m_doc, at);
}

void CPropertiesBalanceSheet::OnReset() {
    if (ResetBalanceSheet(m_doc, m_fileLocked) == BalanceResetResult::Reset) EndDialog(IDCANCEL);
}
