// Automatic journals and payments: see auto_journal.h.
#include "trust/ui/auto_journal.h"

#include "controls/button_images.h"
#include "controls/grid_report/list_dialogs.h"
#include "core/current_file.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "trust/posting_run.h"

#include <mutex>

namespace {

// Two dialogs work together here: a list of files to tick and post, and a pick list that narrows
// one ticked file to some of its lines. A file's chosen lines travel as a bit mask kept in the
// item data of its first cell, which the pick list receives on opening and hands back on OK. The
// main dialog also remembers the order of ticking as row positions, and its OK passes the rows,
// that order and the clearance types to the posting run. After a run the list is read again,
// unless there was nothing to post or the user declined.
constexpr int kList = 1715;
constexpr int kSettledPicture = 2972;
constexpr int kSettledText = 2973;
// One colour serves both the settled rows and the legend's swatch, so the two cannot drift apart.
constexpr COLORREF kSettledColour = RGB(0, 255, 0);
const char kTickFirstMessage[] = "You must select the Tick Box before modifying this Payment!";

void RegisterAutoJournalResources() {
    static std::once_flag once;
    // Both templates are registered together, because either dialog's constructor may be the first
    // to run. The constructors call this inside the base class argument, so the template exists
    // before CDialog is given its id.
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(CAutoJournal::IDD, "Auto Journal Balance Sheet", 0, 0, 460, 240)
            .Style(WS_THICKFRAME)
            .Font("MS Shell Dlg", 8)
            .Control("", kList, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 446, 204)
            .LText("", kSettledPicture, 7, 221, 12, 10, SS_SUNKEN)
            .LText("Settled", kSettledText, 22, 222, 40, 8)
            .DefPushButton("Journal", IDOK, 346, 219, 50, 14)
            .PushButton("Cancel", IDCANCEL, 403, 219, 50, 14)
            .Register();
        mfc::ui::DialogBuilder(CAutoJournalPickList::IDD, "Auto Payment Journal List", 0, 0, 440, 200)
            .Font("MS Shell Dlg", 8)
            .Control("", kList, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 426, 164)
            .DefPushButton("OK", IDOK, 326, 179, 50, 14)
            .PushButton("Cancel", IDCANCEL, 383, 179, 50, 14)
            .Register();
    });
}

void GridLines(CXTPReportControl& grid) {
    grid.SetGridStyle(FALSE, xtpReportGridSolid);
    grid.SetGridStyle(TRUE, xtpReportGridSolid);
}

// The index is the number of the record item that the column shows, so it must follow the order in
// which the record classes add their items.
CXTPReportColumn* Column(CXTPReportControl& grid, int index, const char* caption, int width, bool autoSize, bool sortable) {
    CXTPReportColumn* column = grid.AddColumn(new CXTPReportColumn(index, caption, width, autoSize ? TRUE : FALSE));
    column->SetSortable(sortable ? TRUE : FALSE);
    return column;
}

}  // namespace

// ---- records ----------------------------------------------------------------------------------

CAutoJournalRecordItemCheck::CAutoJournalRecordItemCheck(bool ticked) {
    HasCheckbox(TRUE);
    SetChecked(ticked ? TRUE : FALSE);
}

// Gives -1, 0 or 1, with unticked before ticked; a missing item counts as unticked.
int CAutoJournalRecordItemCheck::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
    return int(IsChecked() ? 1 : 0) - int(pItem && pItem->IsChecked() ? 1 : 0);
}

CAutoJournalRecord::CAutoJournalRecord(const trust::AutoJournalFile& file) {
    // The first cell carries the mask of chosen lines as item data. OpenPickList reads and
    // replaces it, and OnOK hands it to the run.
    AddItem(new CXTPReportRecordItemText(file.reference))->SetItemData(DWORD_PTR(file.mask));
    AddItem(new CXTPReportRecordItemText(file.address));
    AddItem(new CAutoJournalRecordItemCheck(false));
    // Colours the three cells added above; a fourth column would need this count raised.
    if (file.settled)
        for (int i = 0; i < 3; ++i) GetItem(i)->SetBackgroundColor(kSettledColour);
}

CAutoJournalListRecord::CAutoJournalListRecord(const trust::OfferedLine& line, bool use) {
    // The line number goes into the item data, since sorting can move the row and no column shows
    // the number. The pick list's OK turns it back into a bit.
    AddItem(new CXTPReportRecordItemText(line.to))->SetItemData(DWORD_PTR(line.line));
    AddItem(new CXTPReportRecordItemText(line.details));
    AddItem(new CXTPReportRecordItemText(line.reference));
    AddItem(new CXTPReportRecordItemText(FormatMoney(line.amount)));
    AddItem(new CAutoJournalListRecordItemCheck(use));
}

CAutoPaymentsSelectRecord::CAutoPaymentsSelectRecord(const trust::OfferedLine& line, bool use) {
    AddItem(new CXTPReportRecordItemText(line.to))->SetItemData(DWORD_PTR(line.line));
    AddItem(new CXTPReportRecordItemText(line.details));
    AddItem(new CXTPReportRecordItemText(FormatMoney(line.amount)));
    AddItem(new CAutoPaymentsSelectRecordItemCheck(line.bankCheque));
    // "Use" has to stay item 4 here as in the journal record, because the pick list's OnOK reads
    // that index for both kinds of row.
    AddItem(new CAutoPaymentsSelectRecordItemCheck(use));
}

// ---- CAutoJournal -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAutoJournal, CDialog)
    ON_NOTIFY(NM_DBLCLK, kList, OnListDoubleClick)
    ON_NOTIFY(XTP_NM_REPORT_CHECKED, kList, OnListItemChecked)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAutoJournal::CAutoJournal(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterAutoJournalResources(), IDD), pParent), m_doc(doc) {}

void CAutoJournal::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_grid);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAutoJournal::OnInitDialog() {
    // The base call runs the data exchange that attaches the grid and the buttons to their
    // windows, so it has to come before anything that uses them.
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    // The cut-offs are worked out only when the clearance list could be read. The result stays in
    // m_types until OK passes it to the run.
    if (trust::ReadClearanceList(m_doc, m_types)) trust::ComputeCutOffs(m_types);
    // The three columns are not sortable because m_tickOrder stores row positions: a sort after
    // ticking would leave those positions pointing at other files.
    Column(m_grid, 0, "Reference", 70, true, false);
    Column(m_grid, 1, "Details", 320, true, false);
    Column(m_grid, 2, "Process", 55, false, false);
    GridLines(m_grid);
    GrowListDialog(*this, &m_grid, {&m_btnOk, &m_btnCancel, GetDlgItem(kSettledPicture), GetDlgItem(kSettledText)});
    FillFileList();
    CenterWindow();
    // The close is posted rather than done here, so it is handled once the dialog has finished
    // opening and its message loop runs.
    if (trust::TrustLockRefuses(m_doc)) PostMessage(WM_CLOSE);
    return TRUE;
}

void CAutoJournal::FillFileList() {
    // Only payments need new captions, since the template already carries the journal ones.
    if (!m_mode) {
        SetWindowText("Auto Payments");
        m_btnOk.SetWindowText("Payments");
    }
    // Positions of the earlier list mean nothing in the new one.
    m_tickOrder.clear();
    m_grid.ResetContent(FALSE);
    for (const trust::AutoJournalFile& file : trust::ReadAutoJournalFiles(m_doc, Mode()))
        m_grid.AddRecord(new CAutoJournalRecord(file));
    // The rows are built from the records at this point; Ticked, OpenPickList and OnOK all work
    // through rows and would not find the new files without it.
    m_grid.Populate();
}

HBRUSH CAutoJournal::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (!pWnd || pWnd->GetDlgCtrlID() != kSettledPicture) return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The brush is created on first use and kept as a member, because the system paints with the
    // returned handle after this handler has ended.
    if (!m_settledBrush.GetSafeHandle()) m_settledBrush.CreateSolidBrush(kSettledColour);
    pDC->SetBkColor(kSettledColour);
    return (HBRUSH)m_settledBrush.GetSafeHandle();
}

bool CAutoJournal::Ticked(int position) const {
    CXTPReportRows* rows = m_grid.GetRows();
    // Accepts any position, including -1 or one past the end, and reports it as unticked, so
    // callers need no range check of their own.
    if (position < 0 || position >= rows->GetCount()) return false;
    CXTPReportRecord* record = rows->GetAt(position)->GetRecord();
    return record && record->GetItem(2)->IsChecked();
}

void CAutoJournal::OnListItemChecked(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (!item || !item->pColumn || !item->pRow) return;
    const int position = item->pRow->GetIndex();
    const bool ticked = Ticked(position);
    // The order is updated before the pick list can open, so a tick counts even if the user then
    // cancels that list.
    trust::UpdateTickOrder(m_tickOrder, unsigned(position), ticked);
    if (ticked && FirmSelectsPickListOnTick(m_doc.GetFirmCode(false))) OpenPickList(position);
}

void CAutoJournal::OnListDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (item && item->pRow) OpenPickList(item->pRow->GetIndex());
}

void CAutoJournal::OpenPickList(int position) {
    // Double-clicking an unticked row ends here with the message. The check also covers a position
    // outside the list, so the row lookup below is valid.
    if (!Ticked(position)) {
        ShowMessageBox(kTickFirstMessage, MB_OK);
        return;
    }
    CXTPReportRecord* record = m_grid.GetRows()->GetAt(position)->GetRecord();
    CAutoJournalPickList list(m_doc, Mode(), this);
    list.m_reference = record->GetItem(0)->GetCaption(nullptr);
    list.m_mask = unsigned(record->GetItem(0)->GetItemData());
    // Only OK replaces the file's mask; Cancel leaves the earlier choice as it was.
    if (list.DoModal() == IDOK) record->GetItem(0)->SetItemData(DWORD_PTR(list.m_mask));
}

// Collects every row in display order, ticked or not, so that an index in the vector equals the
// row position held in m_tickOrder. Skipping the unticked rows would break that match.
void CAutoJournal::OnOK() {
    std::vector<trust::AutoJournalFile> files;
    CXTPReportRows* rows = m_grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPReportRecord* record = rows->GetAt(i)->GetRecord();
        trust::AutoJournalFile file;
        file.reference = record->GetItem(0)->GetCaption(nullptr);
        file.mask = unsigned(record->GetItem(0)->GetItemData());
        file.ticked = record->GetItem(2)->IsChecked() != FALSE;
        files.push_back(file);
    }
    const trust::AutoRunResult r = trust::RunAutoJournal(m_doc, Mode(), files, m_tickOrder, m_types);
    RefreshActiveView(m_doc);
    // With nothing to post the dialog closes. A declined run returns with the ticks and masks
    // untouched so the user can go on, and any other outcome reads the list afresh, which drops
    // them.
    if (r.outcome == trust::AutoRunOutcome::NoRows) {
        EndDialog(IDOK);
        return;
    }
    if (r.outcome == trust::AutoRunOutcome::Declined) return;
    FillFileList();
}

// ---- the pick lists ------------------------------------------------------------------------------

CAutoJournalPickList::CAutoJournalPickList(CSettlementDoc& doc, trust::AutoRunMode mode, CWnd* pParent)
    : CDialog((RegisterAutoJournalResources(), IDD), pParent), m_doc(doc), m_mode(mode) {}

void CAutoJournalPickList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_grid);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAutoJournalPickList::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    const bool journals = m_mode == trust::AutoRunMode::Journals;
    SetWindowText(journals ? "Auto Payment Journal List" : "Auto Payment Cheque List");
    m_btnOk.SetWindowText("OK");
    // Both layouts have five columns with "Use" as the last. They are sortable, which is harmless
    // because each row carries its own line number.
    Column(m_grid, 0, "Cheque To", journals ? 230 : 235, true, true);
    Column(m_grid, 1, "For", 95, true, true);
    if (journals) {
        Column(m_grid, 2, "Journal", 65, true, true);
        Column(m_grid, 3, "Amount", 95, true, true)->SetAlignment(xtpColumnTextRight);
        Column(m_grid, 4, "Use", 30, false, true);
    } else {
        Column(m_grid, 2, "Amount", 55, true, true)->SetAlignment(xtpColumnTextRight);
        Column(m_grid, 3, "Bank", 34, false, true);
        Column(m_grid, 4, "Use", 34, false, true);
    }
    GridLines(m_grid);
    for (const trust::OfferedLine& line : trust::ReadOfferedLines(m_doc, m_reference, m_mode)) {
        const bool use = (m_mask & (1u << (line.line - 1))) != 0;
        if (journals) m_grid.AddRecord(new CAutoJournalListRecord(line, use));
        else m_grid.AddRecord(new CAutoPaymentsSelectRecord(line, use));
    }
    m_grid.Populate();
    if (journals) GrowListDialog(*this, &m_grid, {&m_btnOk, &m_btnCancel});
    CenterWindow();
    return TRUE;
}

void CAutoJournalPickList::OnOK() {
    m_mask = 0;
    CXTPReportRecords* records = m_grid.GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        CXTPReportRecord* record = records->GetAt(i);
        if (record->GetItem(4)->IsChecked()) m_mask |= 1u << (int(record->GetItem(0)->GetItemData()) - 1);
    }
    EndDialog(IDOK);
}
