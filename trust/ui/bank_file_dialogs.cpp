// Presenting from a bank file and the deposit picker: see bank_file_dialogs.h.
#include "trust/ui/bank_file_dialogs.h"

#include "controls/button_images.h"
#include "controls/date_entry.h"
#include "controls/grid_report/list_dialogs.h"
#include "core/date_text.h"
#include "core/table_access.h"
#include "core/money.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_column.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"
#include "trust/ui/eft_pick_list.h"
#include "trust/ui/presentation_resources.h"

#include <cstdlib>

namespace {

// Three dialogs choose which trust items to present at the bank: one matches the lines of a bank
// file, one picks the receipts that make up a deposit, and one works from a list of unpresented
// items. The bank file dialog opens the deposit picker for a credit line and the EFT pick list for
// other lines, then writes the choice back into its line. In the file and list dialogs the vector
// of lines or items is what gets posted, and a grid record's index is its index in that vector.
// Vector and records must therefore be rebuilt together, and ticks copied across before posting.
int CompareTicks(CXTPReportRecordItem* a, CXTPReportRecordItem* b) {
    return int(a->IsChecked() ? 1 : 0) - int(b && b->IsChecked() ? 1 : 0);
}

COLORREF ColourOf(trust::LineColour colour) {
    switch (colour) {
    case trust::LineColour::Green: return RGB(0, 255, 0);
    case trust::LineColour::Red: return RGB(255, 0, 0);
    case trust::LineColour::Grey: return RGB(192, 192, 192);
    case trust::LineColour::Purple: return RGB(196, 0, 196);
    // White leaves the switch and shares the final return, so a value without a case of its own is
    // also shown white.
    case trust::LineColour::White: break;
    }
    return RGB(255, 255, 255);
}

// Cuts at the commas, trims each part and drops the empty ones: "12, 15,,18" gives 12, 15 and 18.
// A trailing comma adds nothing and an empty text gives an empty list.
std::vector<CString> Split(const CString& joined) {
    std::vector<CString> parts;
    CString rest = joined;
    while (!rest.IsEmpty()) {
        const int comma = rest.Find(',');
        CString part = comma < 0 ? rest : rest.Left(comma);
        if (!part.Trim().IsEmpty()) parts.push_back(part);
        if (comma < 0) break;
        rest = rest.Mid(comma + 1);
    }
    return parts;
}

CString Joined(const std::vector<CString>& parts) {
    CString text;
    // The comma goes in front of every part but the first, so 12 and 15 become "12,15", which
    // Split takes apart again.
    for (const CString& part : parts) text += (text.IsEmpty() ? "" : ",") + part;
    return text;
}

}  // namespace

// ---- Unpresented Receipts List ----------------------------------------------------------------

using namespace trust::ui;

CTrustUnpresentedDepositListRecordItemCheck::CTrustUnpresentedDepositListRecordItemCheck(bool ticked) {
    HasCheckbox(TRUE);
    SetChecked(ticked ? TRUE : FALSE);
}

int CTrustUnpresentedDepositListRecordItemCheck::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
    return CompareTicks(this, pItem);
}

CTrustUnpresentedDepositListRecord::CTrustUnpresentedDepositListRecord(const trust::DepositReceipt& r) {
    // The order of the items fixes the indexes used later: number 2, deposit 4, amount 5 and the
    // tick box 6. The texts are read-only because the grid as a whole allows editing for the sake
    // of the tick box.
    for (const CString* text : {&r.reference, &r.date, &r.number, &r.details, &r.deposit, &r.amount})
        AddItem(new CXTPReportRecordItemText(*text))->SetEditable(FALSE);
    AddItem(new CTrustUnpresentedDepositListRecordItemCheck(r.ticked));
}

BEGIN_MESSAGE_MAP(CTrustUnpresentedDepositList, CDialog)
    ON_NOTIFY(XTP_NM_REPORT_CHECKED, depositlist::kGrid, OnChecked)
END_MESSAGE_MAP()

CTrustUnpresentedDepositList::CTrustUnpresentedDepositList(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterPresentationResources(), IDD), pParent), m_doc(doc) {}

void CTrustUnpresentedDepositList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, depositlist::kGrid, m_grid);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustUnpresentedDepositList::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Reference", 70}, {"Date", 60}, {"Number", 50}, {"Details", 180},
                   {"Dep #", 45},     {"Amount", 70}, {"Process", 45}};
    for (int i = 0; i < 7; ++i) {
        // Every column but the tick box may stretch with the grid.
        CXTPReportColumn* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, i != 6));
        if (i == 5) column->SetAlignment(xtpColumnTextRight);
    }
    m_grid.AllowEdit(TRUE);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    CString remaining;
    remaining.Format(trust::kDepositRemainingFormat, RoundAmount(RequiredTotal, 2));
    SetDlgItemText(depositlist::kRemaining, remaining);
    // RequiredTotal, ChosenNumbers and LeaveOut are inputs that the caller sets before opening the
    // dialog, because they are used only while it is set up.
    for (const trust::DepositReceipt& r : trust::ReadDepositReceipts(m_doc, ChosenNumbers, LeaveOut))
        m_grid.AddRecord(new CTrustUnpresentedDepositListRecord(r));
    m_grid.Populate();
    m_btnOk.EnableWindow(FALSE);
    // Recalculate has the last word on the OK button, since receipts that start out ticked may
    // already make up the total.
    Recalculate();
    CenterWindow();
    return TRUE;
}

// Reads back only what the sums and the result need: number, deposit, amount and tick. The other
// fields of the returned receipts stay empty.
std::vector<trust::DepositReceipt> CTrustUnpresentedDepositList::Rows() const {
    std::vector<trust::DepositReceipt> rows;
    CXTPReportRows* shown = m_grid.GetRows();
    for (int i = 0; i < shown->GetCount(); ++i) {
        CXTPReportRecord* record = shown->GetAt(i)->GetRecord();
        trust::DepositReceipt r;
        r.number = static_cast<CXTPReportRecordItemText*>(record->GetItem(2))->GetValue();
        r.deposit = static_cast<CXTPReportRecordItemText*>(record->GetItem(4))->GetValue();
        r.amount = static_cast<CXTPReportRecordItemText*>(record->GetItem(5))->GetValue();
        r.ticked = record->GetItem(6)->IsChecked() != FALSE;
        rows.push_back(r);
    }
    return rows;
}

void CTrustUnpresentedDepositList::SetTicks(const CString& deposit, bool on) {
    CXTPReportRecords* records = m_grid.GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        CXTPReportRecord* record = records->GetAt(i);
        // Compares the deposit text exactly. An empty one would match all receipts without a
        // deposit number, so OnChecked never passes it.
        if (static_cast<CXTPReportRecordItemText*>(record->GetItem(4))->GetValue() == deposit)
            record->GetItem(6)->SetChecked(on ? TRUE : FALSE);
    }
}

void CTrustUnpresentedDepositList::Recalculate() {
    const double remaining = trust::DepositRemaining(Rows(), RequiredTotal);
    CString text;
    text.Format(trust::kDepositRemainingFormat, remaining);
    SetDlgItemText(depositlist::kRemaining, text);
    // OK is available only while nothing remains, so both too few and too many ticked receipts
    // keep it disabled.
    m_btnOk.EnableWindow(AmountsEqual(remaining, 0) ? TRUE : FALSE);
    m_grid.RedrawControl();
}

void CTrustUnpresentedDepositList::OnChecked(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (item && item->pRow && item->pRow->GetRecord()) {
        CXTPReportRecord* record = item->pRow->GetRecord();
        const CString deposit = static_cast<CXTPReportRecordItemText*>(record->GetItem(4))->GetValue();
        // The box has already changed when this runs. Ticking one receipt ticks its whole deposit,
        // while unticking asks first, and on No only the clicked receipt changes. A receipt
        // without a deposit number stands alone.
        if (!deposit.IsEmpty()) {
            if (record->GetItem(6)->IsChecked()) SetTicks(deposit, true);
            else if (ShowMessageBox(trust::kDepositDeselectQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
                SetTicks(deposit, false);
        }
    }
    Recalculate();
}

void CTrustUnpresentedDepositList::OnOK() {
    // The list came in with the caller's earlier choice, so it is emptied before the ticked
    // numbers are gathered.
    ChosenNumbers.clear();
    double sum = 0;
    for (const trust::DepositReceipt& r : Rows()) {
        if (!r.ticked) continue;
        ChosenNumbers.push_back(CString(r.number).TrimLeft());
        sum += ParseAmount(r.amount);
    }
    // Both sides are rounded to two decimals, because adding amounts as doubles leaves tiny
    // errors: 0.1 + 0.2 is not exactly 0.3.
    if (AmountsEqual(RoundAmount(sum, 2), RoundAmount(RequiredTotal, 2))) {
        CDialog::OnOK();
        return;
    }
    ShowMessageBox(trust::kDepositNotAddingUp, MB_OK);
    // The dialog stays open after the message, and the rejected numbers are not left behind as a
    // result.
    ChosenNumbers.clear();
}

// ---- Present from CSV -------------------------------------------------------------------------

CTrustPresentFromCSVRecordItemCheck::CTrustPresentFromCSVRecordItemCheck() {
    HasCheckbox(TRUE);
    // -1 means that no EFT record is linked, as in a line's eftRecord.
    SetItemData(DWORD_PTR(-1));
}

int CTrustPresentFromCSVRecordItemCheck::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
    return CompareTicks(this, pItem);
}

CTrustPresentFromCSVRecord::CTrustPresentFromCSVRecord(const trust::StatementLine& line) {
    CString amount;
    amount.Format("%.2f", line.amount);
    // ShowLine later writes to items 0, 2 and 5 by index, so this order must stay reference, date,
    // number, details, amount and then the box.
    for (const CString& text : {line.reference, line.date, line.number, line.details, amount})
        AddItem(new CXTPReportRecordItemText(text))->SetEditable(FALSE);
    AddItem(new CTrustPresentFromCSVRecordItemCheck);
}

BEGIN_MESSAGE_MAP(CTrustPresentFromCSV, CDialog)
    ON_NOTIFY(NM_DBLCLK, bankfile::kGrid, OnLineDoubleClick)
    ON_NOTIFY(NM_CLICK, bankfile::kGrid, OnLineClick)
    ON_NOTIFY(XTP_NM_REPORT_CHECKED, bankfile::kGrid, OnLineClick)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTrustPresentFromCSV::CTrustPresentFromCSV(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterPresentationResources(), IDD), pParent), m_doc(doc) {}

void CTrustPresentFromCSV::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, bankfile::kGrid, m_grid);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTrustPresentFromCSV::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    // The stamp is taken once as the dialog opens, and m_batch is then passed to the posting.
    m_batch.stamp = trust::BatchStamp();
    m_batch.counter = 0;
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Reference", 70}, {"Date", 70}, {"Number", 65}, {"Details", 300}, {"Amount", 70}, {"Process", 55}};
    for (int i = 0; i < 6; ++i) {
        CXTPReportColumn* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, i != 5));
        if (i == 4) column->SetAlignment(xtpColumnTextRight);
        if (i == 3) column->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    }
    m_grid.AllowEdit(TRUE);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    GrowListDialog(*this, &m_grid,
                   {&m_btnOk, &m_btnCancel, GetDlgItem(bankfile::kTotals), GetDlgItem(bankfile::kCounts),
                    GetDlgItem(bankfile::kLegendPicture), GetDlgItem(bankfile::kLegend)});
    Load();
    // The list is loaded even when the lock is refused; the posted message then closes the dialog
    // once its message loop runs.
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

HBRUSH CTrustPresentFromCSV::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (pWnd && pWnd->GetDlgCtrlID() == bankfile::kLegendPicture) {
        if (!m_legendBrush.GetSafeHandle()) m_legendBrush.CreateSolidBrush(ColourOf(trust::LineColour::Green));
        pDC->SetBkColor(ColourOf(trust::LineColour::Green));
        return HBRUSH(m_legendBrush.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Reads the file at m_path, which must be set before the dialog opens. Only a successful read
// fills m_lines; any other result leaves the grid empty, and the three results for an unusable
// file also disable OK.
void CTrustPresentFromCSV::Load() {
    m_lines.clear();
    GetDlgItem(bankfile::kCounts)->ShowWindow(SW_HIDE);
    trust::BankStatement statement = trust::ReadBankStatement(m_doc, m_path);
    if (statement.result == trust::StatementRead::NoBankCode) SetDlgItemText(bankfile::kTotals, "");
    if (statement.result == trust::StatementRead::NothingReadable || statement.result == trust::StatementRead::NotDayFirst ||
        statement.result == trust::StatementRead::OtherLayout)
        m_btnOk.EnableWindow(FALSE);
    if (statement.result == trust::StatementRead::Read) {
        m_lines = std::move(statement.lines);
        // Matching comes before the messages, the counts and Fill, since all of them show what it
        // found.
        trust::MatchStatementLines(m_doc, m_lines);
        for (const CString& message : trust::MatchingMessages(m_lines)) ShowMessageBox(message, MB_OK);
        const CString counts = trust::MatchingCountText(m_lines);
        SetDlgItemText(bankfile::kCounts, counts);
        GetDlgItem(bankfile::kCounts)->ShowWindow(counts.IsEmpty() ? SW_HIDE : SW_SHOW);
    }
    // The opening balance is read for every result, and before Recalculate, which works it into
    // the totals text.
    m_opening = trust::ReadBankBalance(m_doc);
    CString opening;
    opening.Format("Opening Balance: $%.2f", m_opening);
    SetDlgItemText(bankfile::kOpeningBalance, opening);
    Fill();
    // Without a bank code the totals text was blanked above, and recalculating would write over
    // that.
    if (statement.result != trust::StatementRead::NoBankCode) Recalculate();
}

void CTrustPresentFromCSV::Fill() {
    m_grid.ResetContent(FALSE);
    for (const trust::StatementLine& line : m_lines) m_grid.AddRecord(new CTrustPresentFromCSVRecord(line));
    // Each new record holds only texts, so ShowLine adds the tick, the linked record and the
    // colour. It finds records by index, which works because they were added in the order of
    // m_lines.
    for (size_t i = 0; i < m_lines.size(); ++i) ShowLine(i);
    m_grid.Populate();
    if (m_grid.GetRows()->GetCount() > 0) m_grid.SetFocusedRow(m_grid.GetRows()->GetAt(0));
}

// The line's texts, tick and colour into its record.
void CTrustPresentFromCSV::ShowLine(size_t i) {
    CXTPReportRecord* record = m_grid.GetRecords()->GetAt(int(i));
    if (!record) return;
    // The line is the source and the record its display, so a tick made in the grid is lost here
    // unless ReadTicks has copied it first. Date, details and amount are not rewritten because the
    // assignments leave them alone.
    const trust::StatementLine& line = m_lines[i];
    static_cast<CXTPReportRecordItemText*>(record->GetItem(0))->SetValue(line.reference);
    static_cast<CXTPReportRecordItemText*>(record->GetItem(2))->SetValue(line.number);
    CXTPReportRecordItem* box = record->GetItem(5);
    box->SetChecked(line.ticked ? TRUE : FALSE);
    // A line that may not be changed shows its tick but does not let the user alter it.
    box->SetEditable(line.changeable ? TRUE : FALSE);
    box->SetItemData(DWORD_PTR(line.eftRecord));
    for (int c = 0; c < record->GetItemCount(); ++c) record->GetItem(c)->SetBackgroundColor(ColourOf(line.colour));
}

void CTrustPresentFromCSV::ReadTicks() {
    // A tick made by the user exists only in the grid until this copies it. The handlers therefore
    // call it before they look at or redraw a line, and OnOK before it posts.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (CXTPReportRecord* record = m_grid.GetRecords()->GetAt(int(i)))
            m_lines[i].ticked = record->GetItem(5)->IsChecked() != FALSE;
}

void CTrustPresentFromCSV::Recalculate() {
    SetDlgItemText(bankfile::kTotals, trust::StatementTotalsText(m_lines, m_opening));
    m_grid.RedrawControl();
}

int CTrustPresentFromCSV::LineOf(NMHDR* notify) const {
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (!item || !item->pRow || !item->pRow->GetRecord()) return -1;
    // Uses the record's index and not the row's, since sorting moves rows while records keep the
    // order of m_lines. Gives -1 when the notice does not belong to a line.
    const int index = item->pRow->GetRecord()->GetIndex();
    return index >= 0 && size_t(index) < m_lines.size() ? index : -1;
}

void CTrustPresentFromCSV::OnLineClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    ReadTicks();
    const int i = LineOf(notify);
    // Handles plain clicks as well as changes of the box. A line found unticked gives up its EFT
    // record, and a debit's box is locked as well, so that it can only be ticked again by
    // double-clicking and picking a payment.
    if (i >= 0 && !m_lines[size_t(i)].ticked) {
        trust::StatementLine& line = m_lines[size_t(i)];
        if (line.Debit()) line.changeable = false;
        line.eftRecord = -1;
        ShowLine(size_t(i));
    }
    Recalculate();
}

void CTrustPresentFromCSV::OnLineDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    ReadTicks();
    const int i = LineOf(notify);
    // Only an unticked line inside the range can be assigned. A ticked one has to be unticked
    // first, which also releases its payment.
    if (i < 0 || m_lines[size_t(i)].ticked || m_lines[size_t(i)].outOfRange) return;
    // Credits are made up of receipts and go to the deposit picker; everything else looks for an
    // EFT payment.
    if (m_lines[size_t(i)].Credit()) AssignDeposit(size_t(i));
    else AssignEft(size_t(i));
    ShowLine(size_t(i));
    Recalculate();
}

void CTrustPresentFromCSV::AssignDeposit(size_t i) {
    trust::StatementLine& line = m_lines[i];
    CTrustUnpresentedDepositList picker(m_doc, this);
    picker.RequiredTotal = line.amount;
    picker.ChosenNumbers = Split(line.number);
    // Receipts already used by other ticked credit lines go into LeaveOut, so the picker knows
    // they are taken. This line's own numbers go in through ChosenNumbers instead.
    for (size_t j = 0; j < m_lines.size(); ++j)
        if (j != i && m_lines[j].Credit() && m_lines[j].ticked)
            for (const CString& n : Split(m_lines[j].number)) picker.LeaveOut.push_back(n);
    if (picker.DoModal() == IDOK) {
        line.number = Joined(picker.ChosenNumbers);
        line.colour = trust::LineColour::Green;
        line.ticked = true;
    } else {
        // Cancel clears the line, including numbers it had before the picker opened, whereas
        // cancelling in AssignEft changes nothing.
        line.number.Empty();
        line.colour = trust::LineColour::White;
        line.ticked = false;
    }
}

void CTrustPresentFromCSV::AssignEft(size_t i) {
    trust::StatementLine& line = m_lines[i];
    CElectFundTrans pick(m_doc, this);
    pick.MatchAmountSet = 1;
    // Money going out is negative in the statement, so the sign is turned: a line of -250.00 looks
    // for a payment of 250.00.
    pick.MatchAmount = -line.amount;
    // Payments already linked to debit lines are excluded, so that one payment is not offered for
    // two lines. The test for 0 or more skips lines without a link, which hold -1.
    for (const trust::StatementLine& other : m_lines)
        if (other.Debit() && other.changeable && other.eftRecord >= 0) pick.ExcludedRecords.Add(UINT(other.eftRecord));
    if (pick.DoModal() != IDOK) return;
    const trust::PresentLookup payment = trust::LookUpChequeRecord(m_doc, pick.SelectedRecord, false);
    // The picked record is looked up again, and when nothing is found the line turns grey and
    // stays unticked.
    if (payment.count == 0) {
        line.colour = trust::LineColour::Grey;
        line.ticked = false;
        return;
    }
    line.reference = payment.reference;
    line.colour = trust::LineColour::Green;
    line.eftRecord = pick.SelectedRecord;
    // Unlocks the box together with the tick, so that the user can take the assignment back with a
    // click.
    line.ticked = line.changeable = true;
    line.number.Empty();
}

void CTrustPresentFromCSV::OnOK() {
    if (ShowMessageBox(trust::kPresentFromBankQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ReadTicks();
    const trust::StatementResult result = trust::PresentStatementLines(m_doc, m_lines, m_batch);
    for (auto it = result.processed.rbegin(); it != result.processed.rend(); ++it)
        m_lines.erase(m_lines.begin() + long(*it));
    m_btnOk.EnableWindow(FALSE);
    // The dialog stays open with the lines that were not processed. The grid has to be rebuilt,
    // because the erased lines have shifted the indexes that tie records to lines.
    Fill();
    Recalculate();
}

// ---- Present Cheques/Receipts from a list ------------------------------------------------------

namespace {

constexpr COLORREF kTickedShade = RGB(225, 255, 225);
// These are item positions in CMyobRecord and column numbers alike, so a change to the order there
// has to be made here too.
constexpr int kPrsnt = 0, kDepositColumn = 4, kPresented = 7;

}  // namespace

CMyobItemCheck::CMyobItemCheck(long record) {
    HasCheckbox(TRUE);
    SetEditable(FALSE);  // ticking goes through the dialog, which shades the row and asks
    SetItemData(DWORD_PTR(record));
}

int CMyobItemCheck::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) { return CompareTicks(this, pItem); }

CMyobItemDueDate::CMyobItemDueDate() {
    // A null date stands for not presented. It is shown as "None" and cannot be edited until the
    // row is ticked.
    date.SetStatus(COleDateTime::null);
    SetDropButton(TRUE);
    SetEditable(FALSE);
}

CString CMyobItemDueDate::GetCaption(CXTPReportColumn*) {
    return date.GetStatus() == COleDateTime::valid ? date.Format("%d/%m/%Y") : CString("None");
}

void CMyobItemDueDate::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCTSTR szText) {
    COleDateTime typed;
    // Text that does not parse as a date is ignored and the earlier date stays. Only the date part
    // is used, so a typed time has no effect.
    if (typed.ParseDateTime(szText, VAR_DATEVALUEONLY) && typed.GetStatus() == COleDateTime::valid) date = typed;
}

CMyobRecord::CMyobRecord(const trust::UnpresentedItem& item) {
    AddItem(new CMyobItemCheck(item.record));
    for (const CString& text : {item.entered, item.number, item.details, item.deposit})
        AddItem(new CXTPReportRecordItemText(text))->SetEditable(FALSE);
    // Adds the Credit cell and then the Debit cell, of which one holds the amount and the other is
    // blank. For a receipt the first pass matches and the number lands in column 5; for a payment
    // it lands in column 6.
    for (bool credit : {true, false}) {
        CXTPReportRecordItem* cell = credit == item.receipt ? static_cast<CXTPReportRecordItem*>(
                                                                  new CXTPReportRecordItemNumber(item.amount, "%.02f"))
                                                            : new CXTPReportRecordItemText("");
        AddItem(cell)->SetEditable(FALSE);
    }
    AddItem(new CMyobItemDueDate);
}

BEGIN_MESSAGE_MAP(CMyobPresent, CDialog)
    ON_BN_CLICKED(presentlist::kRebuild, OnRebuild)
    ON_BN_CLICKED(presentlist::kClear, OnClear)
    ON_EN_KILLFOCUS(presentlist::kStatementBalance, OnKillFocusStatement)
    ON_NOTIFY(NM_CLICK, presentlist::kGrid, OnGridClick)
    ON_NOTIFY(XTP_NM_REPORT_INPLACEBUTTONDOWN, presentlist::kGrid, OnDateButton)
    ON_NOTIFY(XTP_NM_REPORT_VALUECHANGED, presentlist::kGrid, OnDateEdited)
END_MESSAGE_MAP()

CMyobPresent::CMyobPresent(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterPresentationResources(), IDD), pParent), m_doc(doc) {
    // Rows ticked before any date has been entered get today's date; SetRowDate later moves this
    // default on.
    m_defaultDate = COleDateTime::GetCurrentTime();
}

void CMyobPresent::DoDataExchange(CDataExchange* pDX) {
    using namespace presentlist;
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kStatementBalance, m_statement);
    DDX_Control(pDX, kCalculated, m_calculated);
    DDX_Control(pDX, kDifference, m_difference);
    DDX_Control(pDX, kRebuild, m_btnRebuild);
    DDX_Control(pDX, kClear, m_btnClear);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CMyobPresent::OnInitDialog() {
    using namespace presentlist;
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    xtp::registerStandardBitmaps();
    m_btnRebuild.SetBitmap(CSize(0, 0), 32, TRUE);  // Refresh
    m_currentDate.SetDropButton(TRUE);
    m_currentDate.SetParseKind(2);
    m_currentDate.SetFormat("%d/%m/%Y");
    m_currentDate.AttachToDlgItem(this, kCurrentDate);
    // The date has to be in its box before Build runs, because Build reads it from there.
    SetDlgItemText(kCurrentDate, DbfDateToText(trust::TodayDbf()));
    for (COXNumEdit* box : {&m_statement, &m_calculated, &m_difference}) box->SetFractionalDigitCount(2);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Prsnt", 35}, {"Entered", 70}, {"Number", 65}, {"Details", 300},
                   {"Deposit #", 55}, {"Credit", 70}, {"Debit", 70}, {"Presented", 80}};
    for (int i = 0; i < 8; ++i) {
        CXTPReportColumn* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, i != 0));
        if (i == 5 || i == 6) column->SetAlignment(xtpColumnTextRight);
        if (i == 3) column->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    }
    m_grid.AllowEdit(TRUE);
    m_grid.SetTooltipDelay(200);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    GrowListDialog(*this, &m_grid, {&m_btnOk, &m_btnCancel, GetDlgItem(kCreditTotal), GetDlgItem(kDebitTotal)});
    // Read before Build, whose final Recalculate already uses it.
    m_opening = trust::ReadBankBalance(m_doc);
    SetDlgItemText(kOpeningBalance, FormatMoney(m_opening));
    {
        DATA4* totals = nullptr;
        // The last reconciliation date is optional: if the table does not open or the date cannot
        // be read, the field keeps its template text and the dialog carries on.
        if (OpenTable(m_doc, &totals, trust::kTotalsTable, 0) == 1) {
            CString date;
            if (trust::TrustTotals(totals).ReadDate(trust::kBankBalance, date) == 0)
                SetDlgItemText(kLastReconcile, DbfDateToText(date));
            d4close(totals);
        }
    }
    Build();
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

void CMyobPresent::Build() {
    CString shown;
    GetDlgItemText(presentlist::kCurrentDate, shown);
    // Remembered so that OnRebuild can tell whether the date has really changed.
    m_builtDate = TextDateToDbf(shown);
    // The items are replaced as a whole, so ticks and presented dates entered so far are dropped.
    // The records are added in the same order, which keeps a record's index equal to its item's.
    m_items = trust::ReadUnpresentedItems(m_doc, m_builtDate);
    m_grid.ResetContent(FALSE);
    for (const trust::UnpresentedItem& item : m_items) {
        CXTPReportRecord* record = m_grid.AddRecord(new CMyobRecord(item));
        // The deposit's total goes into a tooltip on the deposit cell; a row without a deposit
        // number gets none.
        if (!item.deposit.IsEmpty()) {
            CString tip;
            tip.Format(trust::kDepositTotalFormat, trust::DepositTotal(m_items, item.deposit));
            record->GetItem(kDepositColumn)->SetTooltip(tip);
        }
    }
    m_grid.Populate();
    Recalculate();
}

void CMyobPresent::Recalculate() {
    using namespace presentlist;
    const trust::ListBalance b = trust::CalculateList(m_items, m_opening, m_statement.GetValue());
    m_calculated.SetValue(b.calculated);
    m_difference.SetValue(b.difference);
    SetDlgItemText(kDebitTotal, FormatMoney(b.debits));
    SetDlgItemText(kCreditTotal, FormatMoney(b.credits));
    m_grid.RedrawControl();
}

// The one place where a row is ticked or unticked. It keeps the item, the box, the date cell and
// the shading in step, so changing one of them elsewhere would let the grid and the posted data
// differ. The index must be valid, and the caller recalculates afterwards, which lets many rows
// change with one redraw.
void CMyobPresent::Tick(int record, bool on) {
    CXTPReportRecord* row = m_grid.GetRecords()->GetAt(record);
    trust::UnpresentedItem& item = m_items[size_t(record)];
    auto* date = static_cast<CMyobItemDueDate*>(row->GetItem(kPresented));
    item.ticked = on;
    row->GetItem(kPrsnt)->SetChecked(on ? TRUE : FALSE);
    if (on) date->date = m_defaultDate;
    else date->date.SetStatus(COleDateTime::null);
    date->SetEditable(on ? TRUE : FALSE);
    // The item holds the date in table form for posting; unticking empties it along with the cell.
    item.presentedDbf = on ? OleDateToDbf(date->date) : CString();
    for (int c = 0; c < row->GetItemCount(); ++c) row->GetItem(c)->SetBackgroundColor(on ? kTickedShade : RGB(255, 255, 255));
}

void CMyobPresent::ToggleRow(int record) {
    if (record < 0 || size_t(record) >= m_items.size()) return;
    // The reference stays valid throughout, because Tick changes items in place and never resizes
    // the vector.
    const trust::UnpresentedItem& item = m_items[size_t(record)];
    if (item.ticked) {
        Tick(record, false);
    } else {
        // The clicked row is ticked before the question, so answering No still keeps it. Unticking
        // never asks and affects only its own row.
        Tick(record, true);
        if (!item.deposit.IsEmpty()) {
            CString question;
            question.Format(trust::kDepositSelectFormat, item.deposit.GetString(), trust::DepositTotal(m_items, item.deposit));
            if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                // Rows of the deposit that are already ticked are skipped; ticking them again
                // would replace a date the user had set with the default.
                for (size_t i = 0; i < m_items.size(); ++i)
                    if (m_items[i].deposit == item.deposit && !m_items[i].ticked) Tick(int(i), true);
            }
        }
    }
    Recalculate();
}

void CMyobPresent::SetRowDate(int record, const COleDateTime& date) {
    // Drops a date meant for an unticked row or for no row, so a presented date never exists
    // without a tick.
    if (record < 0 || size_t(record) >= m_items.size() || !m_items[size_t(record)].ticked) return;
    auto* cell = static_cast<CMyobItemDueDate*>(m_grid.GetRecords()->GetAt(record)->GetItem(kPresented));
    cell->date = date;
    m_items[size_t(record)].presentedDbf = OleDateToDbf(date);
    // The date becomes the default for rows ticked next, so a run of items presented on one day
    // needs it entered only once.
    m_defaultDate = date;
    m_grid.RedrawControl();
}

int CMyobPresent::RecordOf(NMHDR* notify) const {
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (!item || !item->pRow || !item->pRow->GetRecord()) return -1;
    return item->pRow->GetRecord()->GetIndex();
}

void CMyobPresent::OnGridClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // A click in the date column is meant for editing the date, so it must not toggle the row.
    if (item && item->pColumn && item->pColumn->GetItemIndex() == kPresented) return;
    // RecordOf gives -1 for a click outside the rows, and ToggleRow ignores that.
    ToggleRow(RecordOf(notify));
}

BOOL CMyobPresent::PreTranslateMessage(MSG* pMsg) {
    // The tick boxes are not editable, so the space bar is caught here and sent through ToggleRow
    // with its shading and question. While a cell is being edited the key passes on, since it
    // belongs to the text.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE && pMsg->hwnd == m_grid.GetSafeHwnd() &&
        !m_grid.IsEditMode()) {
        if (CXTPReportRow* row = m_grid.GetFocusedRow()) ToggleRow(row->GetRecord()->GetIndex());
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CMyobPresent::OnDateButton(NMHDR* notify, LRESULT* result) {
    *result = 0;
    const int record = RecordOf(notify);
    if (record < 0 || !m_items[size_t(record)].ticked) return;
    auto* cell = static_cast<CMyobItemDueDate*>(m_grid.GetRecords()->GetAt(record)->GetItem(kPresented));
    // The calendar starts at the row's own date, or at today if that is not valid.
    COleDateTime date = cell->date.GetStatus() == COleDateTime::valid ? cell->date : COleDateTime::GetCurrentTime();
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    CRect rect = m_grid.GetCellRect(item->pRow, item->pColumn);
    // The cell's rectangle is relative to the grid, while the calendar is placed in screen
    // coordinates.
    m_grid.ClientToScreen(&rect);
    // The grid has no date picker of its own: the month calendar opens under the cell.
    CMonthCalCtrlEx calendar;
    if (CMonthCalCtrlEx::PickDate(CPoint(rect.left, rect.bottom), &calendar, this, &date)) SetRowDate(record, date);
}

void CMyobPresent::OnDateEdited(NMHDR* notify, LRESULT* result) {
    *result = 0;
    const int record = RecordOf(notify);
    if (record < 0) return;
    auto* cell = static_cast<CMyobItemDueDate*>(m_grid.GetRecords()->GetAt(record)->GetItem(kPresented));
    // By now the cell has taken in the typed text, or kept its old date if that was not valid.
    // SetRowDate then carries the result into the item and the default date.
    if (cell->date.GetStatus() == COleDateTime::valid) SetRowDate(record, cell->date);
}

void CMyobPresent::OnRebuild() {
    CString shown;
    GetDlgItemText(presentlist::kCurrentDate, shown);
    // Rebuilding drops all ticks, so it is done only when the date differs from the one the list
    // was built for.
    if (TextDateToDbf(shown) != m_builtDate) Build();
}

void CMyobPresent::OnClear() {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].ticked) Tick(int(i), false);
    Recalculate();
}

// The calculated balance and the difference follow the typed statement balance as soon as the user
// leaves its box.
void CMyobPresent::OnKillFocusStatement() { Recalculate(); }

void CMyobPresent::OnOK() {
    // Pressing Enter in the balance box triggers OK without moving the focus, so the difference
    // has to be brought up to date before it is tested.
    Recalculate();
    if (ShowMessageBox(trust::kAboutToPresentQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // A difference does not forbid presenting; it only asks a second question, and answering No to
    // either one leaves the dialog open with its ticks.
    if (!AmountsEqual(m_difference.GetValue(), 0) &&
        ShowMessageBox(trust::kBalanceMismatchQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    trust::PresentListItems(m_doc, m_items, m_batch);
    CDialog::OnOK();
}
