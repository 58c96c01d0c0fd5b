// The users' diary: see diary_box.h.
#include "agenda/ui/diary_box.h"

#include "agenda/ui/daily_log_filter.h"
#include "agenda/ui/diary_print.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/small_dialogs.h"
#include "core/settlement_doc.h"
#include "platform/mfc/datetime.h"
#include "platform/win/clock.h"

namespace {
constexpr int kPrevious = 1129;
constexpr int kNext = 1644;
constexpr int kDayText = 2608;
constexpr int kMonth = 1936;
constexpr int kGrid = 1442;
constexpr int kDelete = 1408;
constexpr int kEdit = 1496;
constexpr int kAdd = 1020;
constexpr int kSaveCsv = 2437;
constexpr int kPrint = 2143;
constexpr int kCalendar = 1937;

int64_t Now() { return win::nowSeconds(); }

CString TrimmedRight(CString text) {
    text.TrimRight();
    return text;
}
}  // namespace

// ---- CDiaryMonth ------------------------------------------------------------------------------

CDiaryMonth::CDiaryMonth(CWnd* pParent) : CDialog((agenda::RegisterDiaryResources(), IDD), pParent) {}

BOOL CDiaryMonth::OnInitDialog() {
    CDialog::OnInitDialog();
    // The month control comes from the dialog template, so the member must be attached to it
    // before any call that sends it a message.
    m_calendar.SubclassDlgItem(kCalendar, this);
    m_calendar.SetCurSel(CTime(m_day));
    return TRUE;
}

void CDiaryMonth::OnOK() {
    SYSTEMTIME picked{};
    if (m_calendar.GetCurSel(&picked))
        m_day = CTime(picked.wYear, picked.wMonth, picked.wDay, 0, 0, 0).GetTime();
    CDialog::OnOK();
}

// ---- CDiaryRecord -----------------------------------------------------------------------------

CDiaryRecord::CDiaryRecord(const CString& line) { AddItem(new CXTPReportRecordItemText(line)); }

// ---- CDiaryBox --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDiaryBox, CDialog)
    ON_BN_CLICKED(kPrevious, OnPrevious)
    ON_BN_CLICKED(kNext, OnNext)
    ON_BN_CLICKED(kMonth, OnMonth)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kEdit, OnEdit)
    ON_BN_CLICKED(kDelete, OnDelete)
    ON_BN_CLICKED(kSaveCsv, OnSaveCsv)
    ON_BN_CLICKED(kPrint, OnPrint)
    ON_NOTIFY(NM_DBLCLK, kGrid, OnRowDoubleClick)
END_MESSAGE_MAP()

CDiaryBox::CDiaryBox(CWnd* pParent) : CDialog((agenda::RegisterDiaryResources(), IDD), pParent) {}

void CDiaryBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
}

// The base call runs DoDataExchange, which attaches m_grid, so the columns can only be added after
// it. m_day must be set before LoadDay, which takes both the caption and the lines from it.
BOOL CDiaryBox::OnInitDialog() {
    CDialog::OnInitDialog();
    CSettlementDoc* doc = GetSettlementDoc();
    SetWindowText("Diary - " + (doc ? doc->GetUserName(false) : CString()));
    m_day = Now();
    auto* column = m_grid.AddColumn(new CXTPReportColumn(0, "Entry", 500));
    column->SetAlignment(xtpColumnTextWordBreak);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    GrowListDialog(*this, &m_grid,
                   {GetDlgItem(kDelete), GetDlgItem(kEdit), GetDlgItem(kAdd), GetDlgItem(kSaveCsv), GetDlgItem(kPrint),
                    GetDlgItem(IDCANCEL)});
    LoadDay();
    return TRUE;
}

void CDiaryBox::SetDayCaption() { SetDlgItemText(kDayText, CTime(m_day).Format("%A, %B %d, %Y")); }

// The lines are read into a local vector first. When there is no document or the load fails,
// m_lines and the grid both keep their former content and still match each other.
void CDiaryBox::LoadDay() {
    SetDayCaption();
    CSettlementDoc* doc = GetSettlementDoc();
    std::vector<agenda::DiaryLine> lines;
    if (!doc || !agenda::LoadDiaryDay(*doc, m_day, lines)) return;
    m_lines = lines;
    m_grid.ResetContent(FALSE);
    // Records go in with the order of m_lines, so a record's index is also its line's index.
    // FocusedIndex depends on this; skipping or reordering lines here would make Edit and Delete
    // hit the wrong entry.
    for (const agenda::DiaryLine& line : m_lines) m_grid.AddRecord(new CDiaryRecord(line.text));
    m_grid.Populate();
    m_grid.ExpandAll();
}

// Goes by the record's index, not the row's position on screen, so the result holds even if the
// rows are shown in another order. Gives -1 when no row is focused, the row has no record or the
// index is outside m_lines.
int CDiaryBox::FocusedIndex() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    if (!row || !row->GetRecord()) return -1;
    const int index = row->GetRecord()->GetIndex();
    return index >= 0 && index < int(m_lines.size()) ? index : -1;
}

void CDiaryBox::OnPrevious() {
    // Both sides are in seconds, and the test uses the day shown before the step. A day picked
    // through OnMonth is not held to this limit, but from a day too far back Next still works.
    if (m_day + agenda::kDiaryDaysBack <= Now()) return;
    m_day -= 86400;
    LoadDay();
}

void CDiaryBox::OnNext() {
    if (m_day - agenda::kDiaryDaysAhead >= Now()) return;
    m_day += 86400;
    LoadDay();
}

void CDiaryBox::OnMonth() {
    CDiaryMonth month(this);
    month.m_day = m_day;
    if (month.DoModal() != IDOK) return;
    // The picked day is a midnight, while m_day starts as the opening moment, so later steps and
    // limit tests run from midnight.
    m_day = month.m_day;
    LoadDay();
}

void CDiaryBox::OnAdd() {
    CTextBox box(this);
    if (box.DoModal() != IDOK) return;
    const CString text = TrimmedRight(box.m_text);
    if (text.IsEmpty()) return;
    SetDayCaption();
    if (CSettlementDoc* doc = GetSettlementDoc()) agenda::AddDiaryLine(*doc, m_day, text);
    LoadDay();
}

// The index is taken before the modal text box and used after it, so m_lines must not be reloaded
// in between. Cancelling, or leaving only blanks, writes nothing.
void CDiaryBox::OnEdit() {
    const int index = FocusedIndex();
    if (index < 0) return;
    CString line = m_lines[index].text;
    if (agenda::IsDoneDiaryLine(line)) {
        if (AfxMessageBox("This entry has been selected for deletion.\nUndelete and edit?", MB_YESNO) != IDYES) return;
        // The done mark is the first character. Blanking it changes only this local copy, so an
        // entry stays done in the diary if the text box is then cancelled.
        line.SetAt(0, ' ');
    }
    CTextBox box(this);
    box.m_text = line;
    // Leading spaces are hidden from the user and two are put back on writing: "  Call bank" is
    // edited as "Call bank" and goes back with the two spaces in front, leaving the first
    // character free for the done mark.
    box.m_text.TrimLeft(' ');
    if (box.DoModal() != IDOK) return;
    const CString text = TrimmedRight(box.m_text);
    if (text.IsEmpty()) return;
    SetDayCaption();
    if (CSettlementDoc* doc = GetSettlementDoc())
        agenda::RewriteDiaryRow(*doc, m_day, m_lines[index].record, agenda::RowLinesWith(m_lines, index, "  " + text));
    LoadDay();
}

// Nothing is removed from the list here: the line's text is swapped for its toggled form and the
// day is read again, so a second press on the same entry reverses the first.
void CDiaryBox::OnDelete() {
    const int index = FocusedIndex();
    if (index < 0) return;
    SetDayCaption();
    if (CSettlementDoc* doc = GetSettlementDoc())
        agenda::RewriteDiaryRow(*doc, m_day, m_lines[index].record,
                                agenda::RowLinesWith(m_lines, index, agenda::ToggledDiaryLine(m_lines[index].text)));
    LoadDay();
}

void CDiaryBox::OnRowDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNMHDR);
    // OnEdit works on the focused row, so the focus is moved to the clicked row first. A double
    // click that carries no row leaves the focus alone, and OnEdit then takes the entry already
    // focused, if there is one.
    if (item && item->pRow) m_grid.SetFocusedRow(item->pRow);
    OnEdit();
    if (pResult) *pResult = 0;
}

void CDiaryBox::OnSaveCsv() { SaveGridCsv(this, m_grid); }

void CDiaryBox::OnPrint() {
    CDiaryPrint print(this);
    print.DoModal();
}
