// The file agenda: see file_agenda.h. Positions are this program's own.
#include "agenda/ui/file_agenda.h"

#include "agenda/agenda_entry.h"
#include "agenda/agenda_modes.h"
#include "agenda/ui/task_editor.h"
#include "controls/date_entry.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

#include <mutex>

namespace agenda {

namespace {

using namespace fileagenda;

// Lists the agenda rows of the current file in a grid and lets the user execute, delete, edit,
// add, print or export them. LoadRows turns the table's rows into CFileAgendaRecord objects, which
// carry the record number and sort key that the handlers later use to find the row again. After a
// successful execute, delete or add the handler reloads the grid and calls FocusRecord, which
// refreshes the detail boxes through ShowDetails; an edit patches the row in place instead. The
// reference key is taken once, in OnInitDialog, and the later queries rest on it.
constexpr int kPropsRefIndex = 11;
constexpr int64_t kDay = 86400;

void RegisterFileAgenda() {
    mfc::ui::DialogBuilder b(kDialogFileAgenda, "File Agenda", 0, 0, 520, 260);
    b.Font("MS Shell Dlg", 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP, 7, 7, 506, 130)
        .Ex(WS_EX_STATICEDGE);
    const struct {
        const char* label;
        int id;
        int x, y;
    } boxes[] = {{"Property Addr.", kAddress, 7, 143},
                 {"Conveyancer", kConveyancer, 262, 143},
                 {"Seller Name", kSeller, 7, 158},
                 {"Buyer Name", kBuyer, 262, 158}};
    // Labels sit 2 units lower than their boxes to line up with the text inside them. A box starts
    // 58 units after its label, so the left column's boxes run from 65 to 255 and the right
    // column's from 320 to 510.
    for (const auto& box : boxes)
        b.LText(box.label, IDC_STATIC, box.x, box.y + 2, 55, 8)
            .EditText(box.id, box.x + 58, box.y, 190, 12, ES_AUTOHSCROLL | ES_READONLY);
    b.LText("Task Details", IDC_STATIC, 7, 175, 55, 8)
        .EditText(kDetails, 65, 173, 448, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL)
        .EditText(kExtra, 65, 206, 448, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Co&mmand", IDC_STATIC, 7, 225, 40, 8)
        .ComboBox(kCommand, 50, 223, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    const struct {
        const char* text;
        int id;
    } buttons[] = {{"E&xecute", kExecute}, {"&Delete", kDelete}, {"&Edit", kEdit},      {"&Add", kAdd},
                   {"&Print", kPrint},     {"Sa&ve CSV", kSaveCsv}, {"Close", IDCANCEL}};
    // Seven buttons of 48 units at a step of 52 start at 146 and end at 506, inside the dialog's
    // width of 520. An eighth would not fit.
    int x = 146;
    for (const auto& button : buttons) {
        b.PushButton(button.text, button.id, x, 223, 48, 14);
        x += 52;
    }
    b.Register();
}

// True means that the table is open with its reference index, ready for d4seek. If the index fails
// the table is closed again, so a caller never works with a half-opened props.
bool OpenProps(CSettlementDoc& doc, TableHandle& props) {
    INDEX4* index = nullptr;
    if (OpenTable(doc, props.Slot(), kPropsTable, 0) != 1) return false;
    if (OpenIndex(doc, props.get(), &index, kPropsRefIndex) == 1) return true;
    props.Close();
    return false;
}

// The editor's item of a row's sort key: its ninth character, or item 9 ("Miscellaneous").
int ItemOfSortKey(const CString& key) {
    // A sort key is eight characters of date followed by one mode character: in "20240315E" key[8]
    // is 'E'. A key of another length, or a mode that ItemOfMode answers with a negative number,
    // falls back to item 9.
    if (key.GetLength() != 9) return 9;
    const int item = ItemOfMode(key[8]);
    return item < 0 ? 9 : item;
}

}  // namespace

void RegisterFileAgendaResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] { RegisterFileAgenda(); });
}

void RunFileAgendaCommand(shell::CommandContext& ctx) {
    // Without a current file the agenda would list the rows of a blank reference.
    if (!CString(ctx.Session().GetCurrentRefNumKey()).Trim().IsEmpty()) {
        CFileAgenda dialog;
        dialog.DoModal();
    }
    // Runs whether or not the dialog was shown.
    ctx.ReleaseConnection();
}

void InstallFileAgenda() {
    RegisterTaskEditorResources();
    RegisterFileAgendaResources();
    shell::RegisterCommandHandler(kFileAgendaCommand, &RunFileAgendaCommand);
}

}  // namespace agenda

using namespace agenda::fileagenda;

// ---- CFileAgendaRecord ---------------------------------------------------------------------------

CFileAgendaRecord::CFileAgendaRecord(const agenda::AgendaTaskRow& row) {
    // The positions are a contract with the rest of the class: ShowDetails reads items 4 and 6,
    // LoadRows sorts on column 5, OnDelete and OnEdit take the key from item 5, and printing uses
    // 0, 3, 4 and 6. Moving an entry means changing all of them.
    const CString items[] = {row.description, row.date,    row.tagMark,  row.statusText,
                             row.modeNote,    row.sortKey, row.extraLine};
    for (const CString& text : items) AddItem(new CXTPReportRecordItemText(text));
    // The table's record number travels as item data on the task text, out of sight, and
    // RecordNumber reads it back from there.
    GetItem(4)->SetItemData(DWORD_PTR(row.record));
    if (!row.red) return;
    // The colour belongs to an item and not to the row, so a red row needs all its items set.
    for (int i = 0; i < GetItemCount(); ++i) GetItem(i)->SetBackgroundColor(agenda::kAgendaRed);
}

// Gives 0 when the item is missing, the same value FocusRecord takes to mean no particular record.
long CFileAgendaRecord::RecordNumber() const {
    const CXTPReportRecordItem* item = GetItem(4);
    return item ? long(item->GetItemData()) : 0;
}

// An item that is missing or not a text item reads as an empty string, so callers need no check of
// their own.
CString CFileAgendaRecord::ItemText(int index) const {
    auto* text = dynamic_cast<CXTPReportRecordItemText*>(GetItem(index));
    return text ? text->GetValue() : CString();
}

void CFileAgendaRecord::SetItemText(int index, const CString& value) {
    if (auto* text = dynamic_cast<CXTPReportRecordItemText*>(GetItem(index))) text->SetValue(value);
}

// ---- CFileAgenda ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFileAgenda, CDialog)
    ON_BN_CLICKED(kExecute, OnExecute)
    ON_BN_CLICKED(kDelete, OnDelete)
    ON_BN_CLICKED(kEdit, OnEdit)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kPrint, OnPrint)
    ON_BN_CLICKED(kSaveCsv, OnSaveCsv)
    ON_NOTIFY(XTP_NM_REPORT_SELCHANGED, kGrid, OnSelChanged)
END_MESSAGE_MAP()

CFileAgenda::CFileAgenda(CWnd* pParent)
    : CDialog((agenda::RegisterFileAgendaResources(), agenda::RegisterTaskEditorResources(), IDD), pParent),
      m_doc(GetSettlementDoc()) {}

void CFileAgenda::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kCommand, m_commandBox);
}

BOOL CFileAgenda::OnInitDialog() {
    CDialog::OnInitDialog();
    struct Column {
        const char* caption;
        int width;
    };
    // The last three columns have no width and are not auto-sized (i < 4 is that argument), so
    // they stay out of view. They must still exist, because the grid sorts on column 5.
    const Column columns[] = {{"Agenda", 253}, {"Date", 65}, {"", 15}, {"Action", 240}, {"", 0}, {"", 0}, {"", 0}};
    for (int i = 0; i < 7; ++i)
        m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, i < 4, XTP_REPORT_NOICON, TRUE,
                                              TRUE));
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_day = CTime::GetCurrentTime().GetTime();
    // The order of the names matters: OnExecute casts the selected index straight to
    // AgendaCommand.
    for (const char* name : agenda::kAgendaCommandNames) m_commandBox.AddString(name);
    if (m_doc) {
        m_letters = agenda::LoadLetters(*m_doc);
        m_key = m_doc->GetCurrentRefNumKey();
    }
    SetWindowText("File Agenda - " + m_key);
    // The controls to be moved are gathered before the dialog grows; the grid is left out because
    // GrowListDialog deals with it.
    std::vector<CWnd*> below;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child != &m_grid && child->GetDlgCtrlID() != kGrid) below.push_back(child);
    // Every control under the grid moves down by the growth.
    CRect gridRect;
    m_grid.GetWindowRect(&gridRect);
    const int growth = GrowListDialog(*this, &m_grid, {});
    if (growth > 0)
        for (CWnd* child : below) {
            CRect r;
            // GetWindowRect answers in screen coordinates while SetWindowPos wants the parent's
            // client coordinates, hence the conversion. The zero width and height are ignored
            // because of SWP_NOSIZE.
            child->GetWindowRect(&r);
            ScreenToClient(&r);
            child->SetWindowPos(nullptr, r.left, r.top + growth, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    LoadRows();
    if (m_grid.GetRows()->GetCount() > 0) {
        m_grid.SetFocusedRow(m_grid.GetRows()->GetAt(0));
        ShowDetails();
    }
    return TRUE;
}

void CFileAgenda::LoadRows() {
    if (!m_doc) return;
    std::vector<agenda::AgendaTaskRow> rows;
    // The rows are fetched before the grid is emptied, so a failed load leaves the former list
    // standing.
    if (!agenda::LoadFileAgendaRows(*m_doc, m_key, m_letters, rows)) return;
    // This discards the old records. A CFileAgendaRecord pointer taken before LoadRows must not be
    // used after it.
    m_grid.ResetContent(FALSE);
    for (const agenda::AgendaTaskRow& row : rows) m_grid.AddRecord(new CFileAgendaRecord(row));
    CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    // The sort column is added on the first load and kept afterwards, so a sort order already in
    // force survives a reload. Ascending on the key gives date order, then mode within a day:
    // "20240315E" comes before "20240316B".
    if (order->GetCount() == 0) order->Add(m_grid.GetColumns()->GetAt(5), TRUE);
    m_grid.Populate();
    m_grid.ExpandAll();
}

CFileAgendaRecord* CFileAgenda::FocusedRecord() const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    return row ? dynamic_cast<CFileAgendaRecord*>(row->GetRecord()) : nullptr;
}

void CFileAgenda::ShowDetails() {
    if (!m_doc) return;
    CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
    // The selected row wins over the focused one; the focused row serves when nothing is selected,
    // as may be the case just after a load.
    CXTPReportRow* row = selected && selected->GetCount() > 0 ? selected->GetAt(0) : m_grid.GetFocusedRow();
    auto* record = row ? dynamic_cast<CFileAgendaRecord*>(row->GetRecord()) : nullptr;
    TableHandle props;
    if (!agenda::OpenProps(*m_doc, props)) return;
    const CString key = TrimBoth(m_key);
    // The empty test comes first so that a blank key is never sought. The address, conveyancer and
    // parties come from props, while the task text and extra line come from the grid record.
    if (!key.IsEmpty() && d4seek(props.get(), agenda::AgendaKey(key)) == r4success) {
        SetDlgItemText(kConveyancer, FieldTextTrimmed(props.get(), "CONVEY"));
        SetDlgItemText(kAddress, FieldTextTrimmed(props.get(), "PROPADD"));
        SetDlgItemText(kSeller, FieldTextTrimmed(props.get(), "VENDOR"));
        SetDlgItemText(kBuyer, FieldTextTrimmed(props.get(), "PURCHASER"));
        if (record) {
            SetDlgItemText(kDetails, record->ItemText(4));
            SetDlgItemText(kExtra, record->ItemText(6));
        }
    } else {
        for (int id : {kConveyancer, kAddress, kSeller, kBuyer}) SetDlgItemText(id, "");
    }
    // The library keeps its error code between calls, and a leftover one can make later calls
    // fail, so it is cleared after the seek.
    error4set(d4code(props.get()), 0);
}

// Moves the focus to the row holding this table record. With 0 the search is skipped and the first
// row is taken, and the same row serves when the number is no longer listed. An empty grid has no
// target, so all six boxes are blanked instead.
void CFileAgenda::FocusRecord(long record) {
    CXTPReportRows* rows = m_grid.GetRows();
    CXTPReportRow* target = rows->GetCount() > 0 ? rows->GetAt(0) : nullptr;
    for (int i = 0; record && i < rows->GetCount(); ++i) {
        auto* line = dynamic_cast<CFileAgendaRecord*>(rows->GetAt(i)->GetRecord());
        if (line && line->RecordNumber() == record) target = rows->GetAt(i);
    }
    if (!target) {
        for (int id : {kConveyancer, kAddress, kSeller, kBuyer, kDetails, kExtra}) SetDlgItemText(id, "");
        return;
    }
    m_grid.SetFocusedRow(target);
    ShowDetails();
    m_grid.EnsureVisible(target);
    Invalidate();
}

void CFileAgenda::OnSelChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    ShowDetails();
}

void CFileAgenda::OnExecute() {
    CFileAgendaRecord* record = FocusedRecord();
    const int command = m_commandBox.GetCurSel();
    // GetCurSel gives -1 when no command is chosen. The range check also keeps the casts to
    // AgendaCommand below within the five commands.
    if (!m_doc || !record || command < 0 || command > 4) return;
    // Copied out now because LoadRows replaces the record before FocusRecord needs the number.
    const long number = record->RecordNumber();
    const agenda::RowWrite done = agenda::ExecuteAgendaCommand(
        *m_doc, number, agenda::AgendaCommand(command), [this](CString& date) {
            CDateEntry entry(this);
            // The date offered is one day, 86400 seconds, after the dialog was opened: opened on
            // 15 March, it proposes 16 March. Cancelling returns false and leaves the date
            // argument untouched.
            entry.m_dateText = TimeToText(m_day + agenda::kDay);
            if (entry.DoModal() != IDOK) return false;
            date = entry.m_dateText;
            return true;
        });
    if (done != agenda::RowWrite::kWritten) return;
    LoadRows();
    // After a move the focus goes to the first row; after the other commands it returns to the row
    // just handled.
    FocusRecord(agenda::AgendaCommand(command) == agenda::AgendaCommand::kMove ? 0 : number);
}

void CFileAgenda::OnDelete() {
    CFileAgendaRecord* record = FocusedRecord();
    if (!m_doc || !record) return;
    if (AfxMessageBox(agenda::kDeleteAgendaQuestion, MB_YESNO) != IDYES) return;
    // A result other than kWritten leaves the grid as it is, without a reload.
    if (agenda::DeleteAgendaRow(*m_doc, record->RecordNumber(), record->ItemText(5)) != agenda::RowWrite::kWritten)
        return;
    LoadRows();
    FocusRecord(0);
}

void CFileAgenda::OnEdit() {
    CFileAgendaRecord* record = FocusedRecord();
    if (!m_doc || !record) return;
    TableHandle table;
    if (!agenda::OpenAgendaTable(*m_doc, table)) return;
    DATA4* t = table.get();
    // The table is positioned before the editor opens because the letter number is read from the
    // record itself and not from the grid.
    if (GoRecordChecked(t, record->RecordNumber()) != 0) {
        error4set(d4code(t), 0);
        return;
    }
    CDailyAgendaTasks editor(this);
    editor.m_addMode = FALSE;
    editor.m_reference = TrimBoth(m_key);
    // The file's details are copied from this dialog's boxes, which ShowDetails filled, so props
    // is not opened again.
    GetDlgItemText(kConveyancer, editor.m_conveyancer);
    GetDlgItemText(kAddress, editor.m_address);
    GetDlgItemText(kSeller, editor.m_seller);
    GetDlgItemText(kBuyer, editor.m_buyer);
    GetDlgItemText(kDetails, editor.m_details);
    const CString key = record->ItemText(5);
    // Takes the date part of the key: "20240315E" gives "20240315" to convert. A key of another
    // length leaves the date empty.
    editor.m_date = key.GetLength() == 9 ? DbfDateToText(key.Left(8)) : CString();
    editor.m_modeItem = agenda::ItemOfSortKey(key);
    editor.m_letters = &m_letters;
    editor.m_letterNumber = FieldInt(t, "SPECNUMBER");
    if (editor.DoModal() != IDOK) return;
    // No lock is held while the editor is open, so the record is sought again and locked only now
    // that there is something to write. If either step fails nothing is written and the user is
    // told.
    if (GoRecordChecked(t, record->RecordNumber()) != 0 || agenda::LockRecordOnce(t, d4recNo(t)) != 0) {
        error4set(d4code(t), 0);
        AfxMessageBox(agenda::kAgendaLockError);
        return;
    }
    SetFieldText(t, "MODENOTE", editor.m_details);
    // The flush is an argument and so runs before UnlockAfterWrite is entered: the change is
    // written out while the record is still locked.
    UnlockAfterWrite(t, FlushRecordChecked(t) != 0);
    error4set(d4code(t), 0);
    SetDlgItemText(kDetails, editor.m_details);
    // The row is patched in place to match the table, with no reload, so the focus and the record
    // pointer stay as they were.
    record->SetItemText(4, editor.m_details);
    m_grid.RedrawControl();
}

void CFileAgenda::OnAdd() {
    if (!m_doc) return;
    CDailyAgendaTasks editor(this);
    editor.m_addMode = TRUE;
    editor.m_date = TimeToText(m_day);
    editor.m_letters = &m_letters;
    // The table is opened after the editor closes, so it is not held open while the user types.
    if (editor.DoModal() != IDOK) return;
    TableHandle table;
    if (!agenda::OpenAgendaTable(*m_doc, table)) return;
    const char mode = agenda::ModeOfItem(editor.m_modeItem);
    agenda::AgendaEntry e;
    e.refNum = editor.m_reference;
    e.date = TextDateToDbf(editor.m_date);
    e.startDate = TimeToDbfDate(CTime::GetCurrentTime().GetTime());
    // A zero mode must become an empty string; it stands for no mode character.
    e.mode = mode ? CString(mode) : CString();
    // The letter number is stored for mode 'E' alone; other modes leave specNumber empty.
    if (mode == 'E') e.specNumber.Format("%d", editor.m_letterNumber);
    // Text of nothing but spaces counts as empty and is replaced by a text made from the mode and
    // the day the dialog was opened.
    e.modeNote = TrimBoth(editor.m_details).IsEmpty() ? agenda::AddModeText(mode, TimeToText(m_day)) : editor.m_details;
    CString convey = m_doc->GetConveyancerSummary();
    // The summary carries its own label, which must not reach the field: "Conveyancer: X" is
    // stored as "X".
    convey.Replace("Conveyancer: ", "");
    e.convey = TrimBoth(convey);
    const agenda::AppendResult result = agenda::AppendAgendaEntry(table.get(), e);
    if (result == agenda::AppendResult::kLockRefused) AfxMessageBox(agenda::kAgendaLockError);
    table.Close();
    // A refused lock has its own message above; this return covers it and the other failures,
    // leaving the grid unchanged.
    if (result != agenda::AppendResult::kWritten) return;
    LoadRows();
    FocusRecord(0);
}

// The printed lines of one agenda row: the task with the file's address and parties, the
// conveyancer with the task text and status, then the extra line when there is one. `ref`
// is sought in props (open on its reference index) for the file's fields.
void AddAgendaPrintRows(CPrintGridReport& report, DATA4* props, const CFileAgendaRecord& line, const CString& ref) {
    // When the reference is blank or not found the field helper answers with empty strings, so the
    // task's lines are still printed, without the file's details.
    const bool found = !ref.IsEmpty() && d4seek(props, agenda::AgendaKey(ref)) == r4success;
    const auto field = [&](const char* name) { return found ? FieldTextTrimmed(props, name) : CString(); };
    report.AddRow();
    report.SetCell(1, line.ItemText(0));
    report.SetCell(2, ref);
    report.SetCell(3, field("PROPADD"));
    report.SetCell(4, field("VENDOR"));
    report.SetCell(5, field("PURCHASER"));
    report.AddRow();
    // The second line starts at column 3, under the address, so that the task and reference
    // columns stay blank and the two lines read as one entry. The status goes in column 6,
    // "Action".
    report.SetCell(3, "Conveyancer : " + field("CONVEY"));
    report.SetCell(4, line.ItemText(4));
    report.SetCell(6, line.ItemText(3));
    if (!TrimBoth(line.ItemText(6)).IsEmpty()) {
        report.AddRow();
        report.SetCell(3, line.ItemText(6));
    }
}


// Builds the report from the grid's records and looks up the file's details in props for each. An
// empty path is returned before anything is written when there is no document or props cannot be
// opened.
CString CFileAgenda::Print() {
    if (!m_doc) return "";
    TableHandle props;
    if (!agenda::OpenProps(*m_doc, props)) return "";
    CPrintGridReport report;
    report.Title.Format("File Agenda %s", CTime(m_day).Format("%A, %B %d, %Y").GetString());
    const char* const captions[] = {"Agenda", "Ref #", "Property Address", "Sellers Name", "Buyers Name", "Action"};
    const int widths[] = {140, 60, 230, 260, 200, 100};
    report.ColumnCount = 6;
    // Captions, widths and ColumnCount must all stay at six, and AddColumns comes after they are
    // filled.
    for (int i = 0; i < 6; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(WORD(widths[i]));
    }
    report.AddColumns();
    CXTPReportRecords* records = m_grid.GetRecords();
    const CString key = TrimBoth(m_key);
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* line = dynamic_cast<CFileAgendaRecord*>(records->GetAt(i));
        if (!line) continue;
        AddAgendaPrintRows(report, props.get(), *line, key);
    }
    // Must come before Close, as it reaches the library's error code through the open table.
    error4set(d4code(props.get()), 0);
    props.Close();
    CString path;
    // The time in the name runs to the second, for example FileAgenda_20240315093005.pdf for
    // 09:30:05, so prints made at different seconds get different files.
    path.Format("%s\\FileAgenda_%s.pdf", m_doc->GetScratchFolder().GetString(),
                CTime::GetCurrentTime().Format("%Y%m%d%H%M%S").GetString());
    // The target path is set before the PDF is made, and the viewer is asked to show it last.
    report.FileTo({path, CString(), false, InstalledViewer(*m_doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
    return path;
}

void CFileAgenda::OnPrint() { Print(); }

void CFileAgenda::OnSaveCsv() { SaveGridCsv(this, m_grid); }
