// Presenting from a bank file and the deposit picker: see bank_file_dialogs.h.
#include "trust/ui/bank_file_dialogs.h"

#include "controls/button_images.h"
#include "controls/grid_report/list_dialogs.h"
#include "core/money.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xtp/report_column.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"
#include "trust/ui/eft_pick_list.h"
#include "trust/ui/presentation_resources.h"

namespace {

int CompareTicks(CXTPReportRecordItem* a, CXTPReportRecordItem* b) {
    return int(a->IsChecked() ? 1 : 0) - int(b && b->IsChecked() ? 1 : 0);
}

COLORREF ColourOf(trust::LineColour colour) {
    switch (colour) {
    case trust::LineColour::Green: return RGB(0, 255, 0);
    case trust::LineColour::Red: return RGB(255, 0, 0);
    case trust::LineColour::Grey: return RGB(192, 192, 192);
    case trust::LineColour::Purple: return RGB(196, 0, 196);
    case trust::LineColour::White: break;
    }
    return RGB(255, 255, 255);
}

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
        CXTPReportColumn* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, i != 6));
        if (i == 5) column->SetAlignment(xtpColumnTextRight);
    }
    m_grid.AllowEdit(TRUE);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    CString remaining;
    remaining.Format(trust::kDepositRemainingFormat, RoundAmount(RequiredTotal, 2));
    SetDlgItemText(depositlist::kRemaining, remaining);
    for (const trust::DepositReceipt& r : trust::ReadDepositReceipts(m_doc, ChosenNumbers, LeaveOut))
        m_grid.AddRecord(new CTrustUnpresentedDepositListRecord(r));
    m_grid.Populate();
    m_btnOk.EnableWindow(FALSE);
    Recalculate();
    CenterWindow();
    return TRUE;
}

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
        if (static_cast<CXTPReportRecordItemText*>(record->GetItem(4))->GetValue() == deposit)
            record->GetItem(6)->SetChecked(on ? TRUE : FALSE);
    }
}

void CTrustUnpresentedDepositList::Recalculate() {
    const double remaining = trust::DepositRemaining(Rows(), RequiredTotal);
    CString text;
    text.Format(trust::kDepositRemainingFormat, remaining);
    SetDlgItemText(depositlist::kRemaining, text);
    m_btnOk.EnableWindow(AmountsEqual(remaining, 0) ? TRUE : FALSE);
    m_grid.RedrawControl();
}

void CTrustUnpresentedDepositList::OnChecked(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (item && item->pRow && item->pRow->GetRecord()) {
        CXTPReportRecord* record = item->pRow->GetRecord();
        const CString deposit = static_cast<CXTPReportRecordItemText*>(record->GetItem(4))->GetValue();
        if (!deposit.IsEmpty()) {
            if (record->GetItem(6)->IsChecked()) SetTicks(deposit, true);
            else if (ShowMessageBox(trust::kDepositDeselectQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
                SetTicks(deposit, false);
        }
    }
    Recalculate();
}

void CTrustUnpresentedDepositList::OnOK() {
    ChosenNumbers.clear();
    double sum = 0;
    for (const trust::DepositReceipt& r : Rows()) {
        if (!r.ticked) continue;
        ChosenNumbers.push_back(CString(r.number).TrimLeft());
        sum += ParseAmount(r.amount);
    }
    if (AmountsEqual(RoundAmount(sum, 2), RoundAmount(RequiredTotal, 2))) {
        CDialog::OnOK();
        return;
    }
    ShowMessageBox(trust::kDepositNotAddingUp, MB_OK);
    ChosenNumbers.clear();
}

// ---- Present from CSV -------------------------------------------------------------------------

CTrustPresentFromCSVRecordItemCheck::CTrustPresentFromCSVRecordItemCheck() {
    HasCheckbox(TRUE);
    SetItemData(DWORD_PTR(-1));
}

int CTrustPresentFromCSVRecordItemCheck::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
    return CompareTicks(this, pItem);
}

CTrustPresentFromCSVRecord::CTrustPresentFromCSVRecord(const trust::StatementLine& line) {
    CString amount;
    amount.Format("%.2f", line.amount);
    for (const CString& text : {line.reference, line.date, line.number, line.details, amount})
        AddItem(new CXTPReportRecordItemText(text))->SetEditable(FALSE);
    AddItem(new CTrustPresentFromCSVRecordItemCheck);
}

BEGIN_MESSAGE_MAP(CTrustPresentFromCSV, CDialog)
    ON_NOTIFY(NM_DBLCLK, bankfile::kGrid, OnLineDoubleClick)
    ON_NOTIFY(NM_CLICK, bankfile::kGrid, OnLineClick)
    ON_NOTIFY(XTP_NM_REPORT_CHECKED, bankfile::kGrid, OnLineClick)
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
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    CenterWindow();
    return TRUE;
}

void CTrustPresentFromCSV::Load() {
    m_lines.clear();
    GetDlgItem(bankfile::kCounts)->ShowWindow(SW_HIDE);
    trust::BankStatement statement = trust::ReadBankStatement(m_doc, m_path);
    if (statement.result == trust::StatementRead::NoBankCode) SetDlgItemText(bankfile::kTotals, "");
    if (statement.result == trust::StatementRead::NothingReadable) m_btnOk.EnableWindow(FALSE);
    if (statement.result == trust::StatementRead::Read) {
        m_lines = std::move(statement.lines);
        trust::MatchStatementLines(m_doc, m_lines);
        for (const CString& message : trust::MatchingMessages(m_lines)) ShowMessageBox(message, MB_OK);
        const CString counts = trust::MatchingCountText(m_lines);
        SetDlgItemText(bankfile::kCounts, counts);
        GetDlgItem(bankfile::kCounts)->ShowWindow(counts.IsEmpty() ? SW_HIDE : SW_SHOW);
    }
    m_opening = trust::ReadBankBalance(m_doc);
    CString opening;
    opening.Format("Opening Balance: $%.2f", m_opening);
    SetDlgItemText(bankfile::kOpeningBalance, opening);
    Fill();
    if (statement.result != trust::StatementRead::NoBankCode) Recalculate();
}

void CTrustPresentFromCSV::Fill() {
    m_grid.ResetContent(FALSE);
    for (const trust::StatementLine& line : m_lines) m_grid.AddRecord(new CTrustPresentFromCSVRecord(line));
    for (size_t i = 0; i < m_lines.size(); ++i) ShowLine(i);
    m_grid.Populate();
    if (m_grid.GetRows()->GetCount() > 0) m_grid.SetFocusedRow(m_grid.GetRows()->GetAt(0));
}

// The line's texts, tick and colour into its record.
void CTrustPresentFromCSV::ShowLine(size_t i) {
    CXTPReportRecord* record = m_grid.GetRecords()->GetAt(int(i));
    if (!record) return;
    const trust::StatementLine& line = m_lines[i];
    static_cast<CXTPReportRecordItemText*>(record->GetItem(0))->SetValue(line.reference);
    static_cast<CXTPReportRecordItemText*>(record->GetItem(2))->SetValue(line.number);
    CXTPReportRecordItem* box = record->GetItem(5);
    box->SetChecked(line.ticked ? TRUE : FALSE);
    box->SetEditable(line.changeable ? TRUE : FALSE);
    box->SetItemData(DWORD_PTR(line.eftRecord));
    for (int c = 0; c < record->GetItemCount(); ++c) record->GetItem(c)->SetBackgroundColor(ColourOf(line.colour));
}

void CTrustPresentFromCSV::ReadTicks() {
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
    const int index = item->pRow->GetRecord()->GetIndex();
    return index >= 0 && size_t(index) < m_lines.size() ? index : -1;
}

void CTrustPresentFromCSV::OnLineClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    ReadTicks();
    const int i = LineOf(notify);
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
    if (i < 0 || m_lines[size_t(i)].ticked) return;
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
    for (size_t j = 0; j < m_lines.size(); ++j)
        if (j != i && m_lines[j].Credit() && m_lines[j].ticked)
            for (const CString& n : Split(m_lines[j].number)) picker.LeaveOut.push_back(n);
    if (picker.DoModal() == IDOK) {
        line.number = Joined(picker.ChosenNumbers);
        line.colour = trust::LineColour::Green;
        line.ticked = true;
    } else {
        line.number.Empty();
        line.colour = trust::LineColour::White;
        line.ticked = false;
    }
}

void CTrustPresentFromCSV::AssignEft(size_t i) {
    trust::StatementLine& line = m_lines[i];
    CElectFundTrans pick(m_doc, this);
    pick.MatchAmountSet = 1;
    pick.MatchAmount = -line.amount;
    for (const trust::StatementLine& other : m_lines)
        if (other.Debit() && other.changeable && other.eftRecord >= 0) pick.ExcludedRecords.Add(UINT(other.eftRecord));
    if (pick.DoModal() != IDOK) return;
    const trust::PresentLookup payment = trust::LookUpChequeRecord(m_doc, pick.SelectedRecord, false);
    if (payment.count == 0) {
        line.colour = trust::LineColour::Grey;
        line.ticked = false;
        return;
    }
    line.reference = payment.reference;
    line.colour = trust::LineColour::Green;
    line.eftRecord = pick.SelectedRecord;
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
    Fill();
    Recalculate();
}
