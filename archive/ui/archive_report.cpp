// The Archive Report command's dialogs: see archive_report.h.
#include "archive/ui/archive_report.h"

#include "archive/ui/list_grid.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/user_message.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"

#include <map>

namespace archive {
// Lists the files that may be archived up to a chosen date, and prints, saves or archives that
// list. CArchiveReport::OnInitDialog first asks for the date through CArchiveReportDate, then
// collects the candidates into m_list. The grid is only a view: FillList redraws it from m_list
// through m_filter and m_searchColumn, which OnGridClick, OnFind and OnReset set. OnRemove takes
// an entry out of m_list itself, while OnPrint and OnArchive work on the whole of m_list,
// including rows the filter hides.
const char kNothingToPrintMessage[] = "There is nothing to print !!!";
}  // namespace archive

namespace {

using namespace archive;

using namespace archive::ui;
constexpr UINT kImageReset = kImageClear;

// Indexed by m_searchColumn, so the five labels must follow the numbering in FieldOf. The
// ampersand marks the shortcut letter.
const char* const kSearchLabels[] = {"Searc&h File", "Searc&h Name", "Searc&h Address", "Searc&h Conveyor",
                                     "Searc&h Reason"};

CString TodayShown() { return CTime::GetCurrentTime().Format("%d/%m/%Y"); }

// The column numbers are the item positions of CArchiveReportRecord; 0 and anything outside 1 to 4
// give the reference. The result refers into the entry and lasts no longer than it does.
const CString& FieldOf(const CArchiveData& entry, int column) {
    switch (column) {
    case 1: return entry.m_names;
    case 2: return entry.m_address;
    case 3: return entry.m_convey;
    case 4: return entry.m_reasonText;
    default: return entry.m_reference;
    }
}

}  // namespace

// ---- CArchiveReportDate -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArchiveReportDate, CDialog)
    ON_BN_CLICKED(kArchiveClear, OnClear)
    ON_EN_KILLFOCUS(kArchiveDate, OnDateKillFocus)
END_MESSAGE_MAP()

CArchiveReportDate::CArchiveReportDate(CWnd* pParent)
    : CDialog((RegisterArchiveReportResources(), IDD), pParent) {}

void CArchiveReportDate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kArchiveClear, m_btnClear);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CArchiveReportDate::OnInitDialog() {
    CDialog::OnInitDialog();
    m_dateBox.SetDropButton(TRUE);
    m_dateBox.AttachToDlgItem(this, kArchiveDate);
    // m_date and the box start out alike, and CheckTyped and OnClear change them together, so the
    // caller can read m_date once the dialog has closed.
    m_date = DefaultArchiveDate(CTime::GetCurrentTime());
    m_dateBox.SetWindowText(m_date);
    SetImage(m_btnClear, kImageClear);
    SetImage(m_btnOk, kImageOk);
    SetImage(m_btnCancel, kImageCancel);
    return TRUE;
}

void CArchiveReportDate::OnClear() {
    m_date.Empty();
    m_dateBox.SetWindowText("");
}

bool CArchiveReportDate::CheckTyped() {
    // The messages take the focus from the box; their kill-focus must not check again.
    if (m_checking) return true;
    m_checking = true;
    CString typed;
    m_dateBox.GetWindowText(typed);
    int ok = 0;
    // The parser reports through ok whether it could read the text, and may return it in another
    // form than typed. The box is rewritten only when the two differ.
    const CString date = m_dateBox.ParseTypedDate(typed, &ok);
    if (ok) {
        m_date = date;
        if (date != typed) m_dateBox.SetWindowText(date);
    } else {
        ShowMessageBox("Invalid date", MB_OK);
        // After a rejected text the box holds today's date and has the focus again. The false
        // result keeps OnOK from closing, so the user sees the replacement before accepting it.
        m_date = TodayShown();
        m_dateBox.SetWindowText(m_date);
        m_dateBox.SetFocus();
    }
    // Cleared last, after the message and SetFocus, because both can raise the kill-focus that the
    // flag is there to ignore.
    m_checking = false;
    return ok != 0;
}

void CArchiveReportDate::OnDateKillFocus() { CheckTyped(); }

void CArchiveReportDate::OnOK() {
    // Enter presses OK without taking the focus from the box, so no kill-focus check may have run
    // yet. CheckTyped has also set m_date by the time the dialog ends.
    if (!CheckTyped()) return;
    EndDialog(IDOK);
}

// ---- CArchiveReportRecord ---------------------------------------------------------------------

CArchiveReportRecord::CArchiveReportRecord(const CArchiveData& entry) {
    // This order fixes the item numbers 0 to 4 on which the grid columns, FieldOf and OnGridClick
    // rely. Change it only together with them.
    for (const CString& text : {entry.m_reference, entry.m_names, entry.m_address, entry.m_convey, entry.m_reasonText})
        AddItem(new CXTPReportRecordItemText(text));
}

// ---- CArchiveReport ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArchiveReport, CDialog)
    ON_BN_CLICKED(kArchiveFind, OnFind)
    ON_BN_CLICKED(kArchiveReset, OnReset)
    ON_BN_CLICKED(kArchiveSaveCsv, OnSaveCsv)
    ON_BN_CLICKED(kArchiveRemove, OnRemove)
    ON_BN_CLICKED(kArchivePrint, OnPrint)
    ON_BN_CLICKED(kArchiveButton, OnArchive)
    ON_NOTIFY(NM_CLICK, kArchiveGrid, OnGridClick)
END_MESSAGE_MAP()

CArchiveReport::CArchiveReport(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterArchiveReportResources(), IDD), pParent), m_doc(doc) {}

void CArchiveReport::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kArchiveGrid, m_grid);
    DDX_Control(pDX, kArchiveSearchLabel, m_searchLabel);
    DDX_Control(pDX, kArchiveSearch, m_search);
    DDX_Control(pDX, kArchiveFind, m_btnFind);
    DDX_Control(pDX, kArchiveReset, m_btnReset);
    DDX_Control(pDX, kArchiveSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kArchiveRemove, m_btnRemove);
    DDX_Control(pDX, kArchivePrint, m_btnPrint);
    DDX_Control(pDX, kArchiveButton, m_btnArchive);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CArchiveReport::OnInitDialog() {
    CDialog::OnInitDialog();
    // The date is asked for while this dialog is still being set up, so the question comes before
    // the list is seen. On Cancel the rest of the set-up is skipped: m_list stays empty and the
    // grid gets no columns.
    CArchiveReportDate dateDialog(this);
    if (dateDialog.DoModal() != IDOK) return TRUE;
    const int64_t chosen = TextDateToTime(dateDialog.m_date);
    SetImage(m_btnClose, kImageCancel);
    SetImage(m_btnPrint, kImagePrint);
    SetImage(m_btnFind, kImageFind);
    SetImage(m_btnSaveCsv, kImageSaveCsv);
    SetImage(m_btnReset, kImageReset);
    SetImage(m_btnRemove, kImageRemove);
    if (!CollectArchiveCandidates(m_doc, chosen, m_list)) return TRUE;
    SetUpListGrid(m_grid, {{"Ref #", 60}, {"Name", 100}, {"Property Address", 200}, {"Convey", 60}, {"Reason", 150}});
    GrowListDialog(*this, &m_grid,
                   {&m_btnClose, &m_btnArchive, &m_btnPrint, &m_btnRemove, &m_btnSaveCsv, &m_btnReset, &m_btnFind,
                    &m_search, &m_searchLabel});
    // Comes after GrowListDialog so that the final size is the one centred.
    CenterWindow();
    FillList();
    return TRUE;
}

void CArchiveReport::FillList() {
    m_grid.ResetContent(FALSE);
    for (const CArchiveData& entry : m_list) {
        // A copy is raised to upper case, leaving the entry as it was. OnFind stores the filter in
        // upper case too, so case does not matter: the filter "HIGH" matches "12 High St" because
        // the copy reads "12 HIGH ST". An empty filter lets every entry through.
        CString field = FieldOf(entry, m_searchColumn);
        field.MakeUpper();
        if (m_filter.IsEmpty() || field.Find(m_filter) >= 0) m_grid.AddRecord(new CArchiveReportRecord(entry));
    }
    m_grid.Populate();
    for (int i = 0; i < m_grid.GetColumns()->GetCount(); ++i) {
        CXTPReportColumn* column = m_grid.GetColumns()->GetAt(i);
        column->SetAlignment(column->GetAlignment() | xtpColumnTextWordBreak);
    }
    // Wrapped texts can make rows taller, so the scroll bars are worked out again once wrapping is
    // on.
    m_grid.AdjustScrollBars();
}

void CArchiveReport::OnGridClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // A click outside the columns brings no column and leaves the search as it is.
    if (!item || !item->pColumn) return;
    // The item index belongs to the column itself, not to its place on screen, so it still names
    // the right field after columns are moved.
    const int index = item->pColumn->GetItemIndex();
    // Only the field and its label change here; the rows stay as they are until the next FillList.
    m_searchColumn = index >= 1 && index <= 4 ? index : 0;
    m_searchLabel.SetWindowText(kSearchLabels[m_searchColumn]);
}

void CArchiveReport::OnFind() {
    CString text;
    m_search.GetWindowText(text);
    // An empty box does not lift the filter; Reset does that.
    if (text.IsEmpty()) return;
    text.MakeUpper();
    m_filter = text;
    FillList();
}

// Drops the filter and goes back to searching the reference. The text in the search box is left
// standing.
void CArchiveReport::OnReset() {
    m_filter.Empty();
    m_searchColumn = 0;
    m_searchLabel.SetWindowText("Searc&h For File");
    FillList();
}

void CArchiveReport::OnRemove() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    auto* record = row ? dynamic_cast<CArchiveReportRecord*>(row->GetRecord()) : nullptr;
    if (!record) return;
    auto* item = dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(0));
    const CString reference = item ? item->GetValue() : CString();
    if (ShowMessageBox("Are you sure you want to remove " + reference + " from the archive list\n",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // With a filter on, a row's place in the grid is not its place in m_list, so the entry is
    // looked up by reference. Only the first match goes, and the loop must stop there because
    // erase makes the iterator invalid.
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
        if (it->m_reference == reference) {
            m_list.erase(it);
            break;
        }
    FillList();
}

void CArchiveReport::OnSaveCsv() { SaveGridCsv(this, m_grid); }

void CArchiveReport::OnPrint() {
    if (m_list.empty()) {
        ShowMessageBox(kNothingToPrintMessage, MB_OK);
        return;
    }
    CPrintGridReport report;
    report.Title.Format("Archive Report %s", (LPCTSTR)CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"));
    // Must equal the number of captions, widths and cells filled per row. The cells are numbered
    // from 1.
    report.ColumnCount = 5;
    const char* const captions[] = {"RefNum", "Seller - Buyer", "Property Address", "Convey", "Reason"};
    const int widths[] = {80, 250, 250, 70, 250};
    for (int i = 0; i < 5; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(WORD(widths[i]));
    }
    report.AddColumns();
    std::map<CString, int> counts;
    for (const CArchiveData& entry : m_list) {
        report.AddRow();
        report.SetCell(1, entry.m_reference);
        report.SetCell(2, entry.m_names);
        report.SetCell(3, entry.m_address);
        report.SetCell(4, entry.m_convey);
        report.SetCell(5, entry.m_reasonText);
        // Counts by reason code; a code met for the first time starts from 0.
        ++counts[entry.m_reason];
    }
    report.AddRow();
    CString count;
    // Each code from 1 to 7 gets its line even when no file has it, as looking up an absent code
    // yields 0. The counts are padded to six places, so 12 prints as four spaces and "12".
    for (char code = '1'; code <= '7'; ++code) {
        report.AddRow();
        report.SetCell(2, ArchiveReasonText(CString(code)));
        count.Format("%6d", counts[CString(code)]);
        report.SetCell(3, count);
    }
    report.AddRow();
    report.SetCell(2, "------------------------------------");
    report.SetCell(3, "______");
    report.AddRow();
    report.SetCell(2, "Total Files to be Archived");
    count.Format("%6d", int(m_list.size()));
    report.SetCell(3, count);
    CString path;
    // The time down to the second is part of the name, so reports printed at different seconds get
    // files of their own.
    path.Format("%s\\ArchiveReport_%s.pdf", (LPCTSTR)m_doc.GetScratchFolder(),
                (LPCTSTR)CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"));
    report.FileTo({path, CString(), false, InstalledViewer(m_doc)});
    report.PrintToPdf(false);
    // Shown last, after PrintToPdf has been given the same path through FileTo.
    report.Filing().Show(path);
}

void CArchiveReport::OnArchive() {
    ArchiveRunOptions options;
    CClientDC dc(this);
    // The callback measures with the local dc, so it may be used only while RunArchive is running.
    options.notepadWidth = [&dc](const CString& text) { return int(dc.GetTextExtent(text).cx); };
    RunArchive(m_doc, m_list, options);
    // Redraws the rows from m_list as it stands after the run.
    FillList();
}

namespace archive {

void RunArchiveReportCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&] { return std::make_unique<shell::DialogSteps<CArchiveReport>>(ctx.Session()); });
}

}  // namespace archive
