// The settlement book's dialog and command: see settlement_book_view.h.
#include "agenda/ui/settlement_book_view.h"

#include "agenda/ui/settlement_book_print.h"
#include "agenda/ui/settlement_book_record.h"
#include "agenda/ui/settlement_book_resources.h"
#include "controls/date_entry.h"
#include "controls/grid_report/list_dialogs.h"
#include "core/date_text.h"
#include "core/installation.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "shell/command_context.h"

namespace {

using namespace agenda::book;

// Shows one day of bookings in a grid and lets the user move between days, switch the team filter,
// print and save. m_shownDay and the all-teams flag hold the state: handlers change one of them
// and call LoadDay, which reads the tables and rebuilds the whole grid. TeamFilter derives the
// filter from that state for both the grid and the detail report, so the two agree. The document
// pointer can be null, so code that needs the document tests it first.
constexpr int64_t kDay = 86400;
constexpr int64_t kBackLimit = 90 * kDay;       // 7,776,000 seconds
constexpr int64_t kForwardLimit = 1095 * kDay;  // 94,608,000 seconds
constexpr COLORREF kShadedRow = RGB(255, 255, 234);

int64_t Now() { return CTime::GetCurrentTime().GetTime(); }

}  // namespace

// IDCANCEL has no entry, so Close takes CDialog's default route. The grid reports through
// WM_NOTIFY, which is why its two events use ON_NOTIFY and not ON_BN_CLICKED.
BEGIN_MESSAGE_MAP(CSettlementBookView, CDialog)
    ON_BN_CLICKED(kPrevious, OnPrevious)
    ON_BN_CLICKED(kNext, OnNext)
    ON_BN_CLICKED(kDate, OnDate)
    ON_BN_CLICKED(kAllTeams, OnAllTeams)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kEdit, OnEdit)
    ON_BN_CLICKED(kDelete, OnDelete)
    ON_BN_CLICKED(kSettled, OnSettled)
    ON_BN_CLICKED(kPrint, OnPrint)
    ON_BN_CLICKED(kSaveCsv, OnSaveCsv)
    ON_NOTIFY(XTP_NM_REPORT_SELCHANGED, kGrid, OnSelChanged)
    ON_NOTIFY(NM_DBLCLK, kGrid, OnGridDblClk)
END_MESSAGE_MAP()

CSettlementBookView::CSettlementBookView(CWnd* pParent)
    : CDialog((agenda::RegisterSettlementBookResources(), IDD), pParent), m_doc(GetSettlementDoc()) {
    // Stays false without a document; the team check box is then hidden and the filter is off.
    m_referenceTeams = m_doc && FirmSelectsReferenceTeam(m_doc->GetFirmCode(false));
}

void CSettlementBookView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kAllTeams, m_btnAllTeams);
    DDX_Control(pDX, kPrevious, m_btnPrevious);
    DDX_Control(pDX, kNext, m_btnNext);
    DDX_Control(pDX, kSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kDate, m_btnDate);
    DDX_Control(pDX, kPrint, m_btnPrint);
    DDX_Control(pDX, kDelete, m_btnDelete);
    DDX_Control(pDX, kAdd, m_btnAdd);
    DDX_Control(pDX, kEdit, m_btnEdit);
    DDX_Control(pDX, kSettled, m_btnSettled);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    // The check box is tied both to a control and to a value. The value changes only when
    // UpdateData runs, not at the click itself.
    DDX_Check(pDX, kAllTeams, m_displayAllTeams);
}

BOOL CSettlementBookView::OnInitDialog() {
    CDialog::OnInitDialog();
    struct Column {
        const char* caption;
        int width;
        bool autoSize;
    };
    // The position in this list is the item index in CSettlementBookRecord. The last two columns
    // have no caption and no width: they match the note items, which the summary report reads from
    // the record.
    const Column columns[] = {{"#", 20, true},     {"Start-End", 70, true}, {"Location", 100, true},
                              {"Seller - Buyer, Address", 450, true},    {"Ref #", 70, true},
                              {"Convey", 70, true}, {"Mode", 50, true},      {"", 0, false},
                              {"", 0, false}};
    for (int i = 0; i < 9; ++i) {
        CXTPReportColumn* column = m_grid.AddColumn(
            new CXTPReportColumn(i, columns[i].caption, columns[i].width, columns[i].autoSize, XTP_REPORT_NOICON, TRUE, TRUE));
        // Place and names may wrap. The names item needs it, since it holds the address on a
        // second line.
        if (i == 2 || i == 3) column->SetAlignment(xtpColumnTextWordBreak);
    }
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    CXTPReportPaintManager* paint = m_grid.GetPaintManager();
    paint->m_bUseAlternativeBackground = TRUE;
    paint->m_clrAlternativeBackground = kShadedRow;
    // With fixed heights the second line of the names cell would be cut off.
    paint->SetFixedRowHeight(FALSE);

    // This is the current moment, not midnight; day steps keep its time of day.
    m_shownDay = Now();
    if (!m_referenceTeams) m_btnAllTeams.ShowWindow(SW_HIDE);
    GrowListDialog(*this, &m_grid,
                   {&m_btnSaveCsv, &m_btnDate, &m_btnPrint, &m_btnDelete, &m_btnAdd, &m_btnEdit, &m_btnSettled,
                    &m_btnClose});
    LoadDay();
    // Centring comes after the dialog has been resized, so that it uses the final size.
    CenterWindow();
    return TRUE;
}

agenda::SettlementTeamFilter CSettlementBookView::TeamFilter() const {
    agenda::SettlementTeamFilter filter;
    // The filter applies only if the firm selects by reference team and the box is not ticked. The
    // team is filled in either way, so readers must look at the active flag first.
    filter.active = m_referenceTeams && !m_displayAllTeams;
    if (m_doc) filter.team = TrimTrailing(m_doc->GetUserTeam());
    return filter;
}

void CSettlementBookView::LoadDay() {
    if (!m_doc) return;
    agenda::SettlementBookReader reader(*m_doc);
    // The tables are opened before the grid is emptied, so a failed open leaves the old lines and
    // day text in place.
    if (!reader.Open()) return;
    m_grid.ResetContent(FALSE);
    SetDlgItemText(kDayText, m_shownDay == 0 ? CString() : CTime(m_shownDay).Format("%A, %d/%m/%Y"));
    // Numbers come from the count of records already added, so they run 1, 2, 3 in reading order,
    // before the grid sorts.
    for (const agenda::SettlementBookLine& line : reader.ReadDay(m_shownDay, TeamFilter()))
        m_grid.AddRecord(CSettlementBookRecord::FromLine(m_grid.GetRecords()->GetCount() + 1, line));
    // The records hold their own texts by now, so the tables can be closed before the grid is
    // drawn.
    reader.Close();
    CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    // Clearing drops any sort the user chose by clicking a header; every load starts again from
    // the times column, ascending. Times written as HH:MM sort correctly as text. The order has to
    // be set before Populate, which builds the visible rows from the records.
    order->Clear();
    order->Add(m_grid.GetColumns()->GetAt(1), TRUE);
    m_grid.Populate();
    m_grid.ExpandAll();
    m_grid.RedrawControl();
}

void CSettlementBookView::OnPrevious() {
    // Stops once the shown time lies 90 days or more back: at exactly 90 days the two sides are
    // equal and nothing happens, at 89 one more step is allowed. Only steps backwards are tested,
    // so from an older day picked with OnDate the user can still move forward.
    if (m_shownDay + kBackLimit <= Now()) return;
    m_shownDay -= kDay;
    LoadDay();
}

void CSettlementBookView::OnNext() {
    // The mirror of OnPrevious with 1095 days. The test comes before the step, so the last step
    // can land up to a day beyond the limit.
    if (m_shownDay - kForwardLimit >= Now()) return;
    m_shownDay += kDay;
    LoadDay();
}

void CSettlementBookView::OnDate() {
    CDateEntry entry(this);
    entry.m_dateText = TimeToText(m_shownDay);
    // Cancelling leaves the day and the grid untouched.
    if (entry.DoModal() != IDOK) return;
    m_shownDay = TextDateToTime(entry.m_dateText);
    LoadDay();
}

void CSettlementBookView::OnAllTeams() {
    // Must come first: it copies the tick into m_displayAllTeams, which both the caption and
    // TeamFilter read.
    UpdateData(TRUE);
    if (m_displayAllTeams) {
        SetWindowText("View Settlements");
    } else {
        CString caption;
        caption.Format("View Settlements for Team - %s", m_doc ? TrimTrailing(m_doc->GetUserTeam()).GetString() : "");
        SetWindowText(caption);
    }
    LoadDay();
}

void CSettlementBookView::OnSelChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    CXTPReportRow* row = m_grid.GetFocusedRow();
    auto* line = row ? dynamic_cast<CSettlementBookRecord*>(row->GetRecord()) : nullptr;
    // With no booking in focus the buttons keep their last captions.
    if (!line) return;
    // Both captions name what the button would do next: a cancelled booking offers "Recall", a
    // settled one "UnSettled".
    m_btnDelete.SetWindowText(line->ItemText(1) == kCancelledTimes ? "Recall" : "Delete");
    m_btnSettled.SetWindowText(line->IsSettled() ? "UnSettled" : "Settled");
}

void CSettlementBookView::OnGridDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    OnEdit();
}


void CSettlementBookView::OnPrint() {
    // An empty grid ends here, before either report is offered.
    if (!m_doc || m_grid.GetRecords()->GetCount() == 0) return;
    // Yes prints the day on screen; No goes on to the detail report and asks for its range.
    if (AfxMessageBox("Print Summary Report", MB_YESNO) == IDYES) {
        agenda::PrintSettlementBookSummary(*m_doc, m_grid, m_shownDay);
        return;
    }
    CSettlementBookPrint range(this);
    if (range.DoModal() != IDOK) return;
    // The texts are read after OK, when the dialog has stored what was typed. The detail gets the
    // same team filter as the grid.
    agenda::PrintSettlementBookDetail(*m_doc, TextDateToTime(range.m_startDate), TextDateToTime(range.m_finishDate),
                                      TeamFilter());
}

void CSettlementBookView::OnSaveCsv() { SaveGridCsv(this, m_grid); }

namespace agenda {

// The inner block destroys the dialog object before the summary is refreshed. The refresh runs
// however the book was closed, since DoModal's result is not looked at.
void RunSettlementBookCommand(shell::CommandContext& ctx) {
    {
        CSettlementBookView book;
        book.DoModal();
    }
    ctx.RefreshFileSummary();
}

}  // namespace agenda
