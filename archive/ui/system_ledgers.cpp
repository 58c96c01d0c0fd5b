// The Archive System Ledger command's dialog: see system_ledgers.h.
#include "archive/ui/system_ledgers.h"

#include "archive/ui/list_grid.h"

#include "core/date_text.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"

namespace {

using namespace archive;

using namespace archive::ui;
// Counted from 0: the record's six text items take 0 to 5 and the tick follows. It must move if a
// column is put in before it.
constexpr int kCheckColumn = 6;

}  // namespace

CArchiveSystemLedgersRecordItemCheck::CArchiveSystemLedgersRecordItemCheck() {
    HasCheckbox(TRUE);
    SetChecked(FALSE);
}

// Counts a tick as 1 and no tick as 0 and returns the difference: ticked against unticked gives 1,
// two alike give 0. A null item counts as unticked.
int CArchiveSystemLedgersRecordItemCheck::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
    return int(IsChecked() ? 1 : 0) - int(pItem && pItem->IsChecked() ? 1 : 0);
}

// The items must be added in the order of the columns in OnInitDialog. TickedReferences also
// relies on it, reading the reference from item 0 and the tick from kCheckColumn.
CArchiveSystemLedgersRecord::CArchiveSystemLedgersRecord(const SystemLedgerRow& row) {
    for (const CString& text : {row.reference, row.details, row.transTotal, row.firstDate, row.lastDate, row.balance})
        AddItem(new CXTPReportRecordItemText(text));
    AddItem(new CArchiveSystemLedgersRecordItemCheck);
}

BEGIN_MESSAGE_MAP(CArchiveSystemLedgers, CDialog)
    ON_BN_CLICKED(kSystemLedgersPrint, OnPrint)
END_MESSAGE_MAP()

CArchiveSystemLedgers::CArchiveSystemLedgers(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterSystemLedgersResources(), IDD), pParent), m_doc(doc) {}

void CArchiveSystemLedgers::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSystemLedgersGrid, m_grid);
    DDX_Control(pDX, kSystemLedgersPrint, m_btnPrint);
    DDX_Control(pDX, IDOK, m_btnArchive);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// Loads the ledgers into the grid and offers the last end of month as the date. That same value is
// kept as the latest date CheckedDate accepts. If the ledgers can't be read, the dialog still
// opens with an empty grid.
BOOL CArchiveSystemLedgers::OnInitDialog() {
    CDialog::OnInitDialog();
    // The tick column keeps its width.
    SetUpListGrid(m_grid, {{"Reference", 80}, {"Details", 230}, {"#Trans", 50}, {"First Date", 65}, {"Last Date", 65},
                           {"Balance", 70}, {"Arch.", 35, false}});
    std::vector<SystemLedgerRow> rows;
    if (ReadSystemLedgers(m_doc, rows))
        for (const SystemLedgerRow& row : rows) m_grid.AddRecord(new CArchiveSystemLedgersRecord(row));
    // Records added to the grid show only after Populate, so it follows the loop.
    m_grid.Populate();
    m_dateBox.AttachToDlgItem(this, kSystemLedgersDate);
    m_lastEndOfMonth = ReadLastEndOfMonth(m_doc);
    m_dateBox.SetWindowText(TimeToText(m_lastEndOfMonth));
    SetImage(m_btnCancel, kImageCancel);
    SetImage(m_btnArchive, kImageOk);
    SetImage(m_btnPrint, kImagePrint);
    return TRUE;
}

// Walks the records rather than the displayed rows, so sorting the grid doesn't change the order
// of the result. With nothing ticked the result is empty.
std::vector<CString> CArchiveSystemLedgers::TickedReferences() const {
    std::vector<CString> references;
    CXTPReportRecords* records = m_grid.GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        CXTPReportRecord* record = records->GetAt(i);
        CXTPReportRecordItem* tick = record->GetItem(kCheckColumn);
        auto* reference = dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(0));
        if (tick && tick->IsChecked() && reference) references.push_back(reference->GetValue());
    }
    return references;
}

// Both OnOK and OnPrint pass through here, so printing and archiving obey one date rule. An empty
// return means the date was refused and the caller must stop.
CString CArchiveSystemLedgers::CheckedDate() {
    CString typed;
    m_dateBox.GetWindowText(typed);
    typed.Trim();
    // Read once: the value of this reading is both the rule's and the work's.
    const int64_t date = m_dateBox.GetDateBoxValue();
    if (date == 0) {
        // An unreadable text has had the date box's own message already.
        if (typed.IsEmpty()) ShowMessageBox(kSystemLedgerNoDateMessage, MB_OK);
        return "";
    }
    // The last end of month itself is allowed: with a limit of 31 March, 31 March passes and 1
    // April is refused.
    if (date > m_lastEndOfMonth) {
        ShowMessageBox(kSystemLedgerDateMessage, MB_OK);
        return "";
    }
    return TimeToDbfDate(date);
}

// The date is checked before the confirmation is asked for, and a refusal at either step leaves
// the dialog open with its ticks. The dialog closes once the archiving call has returned.
void CArchiveSystemLedgers::OnOK() {
    const CString date = CheckedDate();
    if (date.IsEmpty()) return;
    if (!ConfirmSystemLedgerArchive(m_doc)) return;
    ArchiveSystemLedgers(m_doc, TickedReferences(), date);
    EndDialog(IDOK);
}

// Uses the same ticks and date as archiving but asks for no confirmation and keeps the dialog
// open, so the list can be printed first and archived afterwards.
void CArchiveSystemLedgers::OnPrint() {
    const CString date = CheckedDate();
    if (date.IsEmpty()) return;
    PrintSystemLedgers(m_doc, TickedReferences(), date);
}

namespace archive {

// The dialog is made by the function passed in, so it is built when the pattern calls for it.
void RunArchiveSystemLedgerCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx,
                          [&] { return std::make_unique<shell::DialogSteps<CArchiveSystemLedgers>>(ctx.Session()); });
}

}  // namespace archive
