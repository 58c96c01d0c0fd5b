// The daily agenda: see daily_agenda.h. Positions are this program's own.
#include "agenda/ui/daily_agenda.h"

#include "agenda/agenda_entry.h"
#include "agenda/agenda_modes.h"
#include "agenda/ui/task_editor.h"
#include "controls/date_entry.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/current_file.h"
#include "core/date_text.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

#include <mutex>

namespace agenda {

namespace {

using namespace dailyagenda;

constexpr int kPropsRefIndex = 11;
constexpr int kCondsRefIndex = 10;
constexpr int64_t kDay = 86400;

void RegisterDailyAgenda() {
    mfc::ui::DialogBuilder b(kDialogDailyAgenda, "Daily Agenda", 0, 0, 520, 290);
    b.Font("MS Shell Dlg", 8)
        .ComboBox(kChoice, 7, 7, 100, 120, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP)
        .PushButton("&<<", kPrevious, 112, 6, 24, 14)
        .CText("", kDayText, 140, 9, 200, 8)
        .PushButton("&>>", kNext, 344, 6, 24, 14)
        .RText("", kLineText, 400, 9, 113, 8)
        .Control("", kGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP, 7, 24, 506, 130)
        .Ex(WS_EX_STATICEDGE);
    const struct {
        const char* label;
        int id;
        int x, y;
    } boxes[] = {{"Reference #.", kReference, 7, 160},   {"Conveyancer", kConveyancer, 262, 160},
                 {"Property Addr.", kAddress, 7, 175},  {"Seller Name", kSeller, 262, 175},
                 {"Buyer Name", kBuyer, 7, 190}};
    // Label and box share a row: Conveyancer has its label at 262 and its box from 320 to 510. The
    // boxes are read-only, yet OnEdit reads the task's file back from them.
    for (const auto& box : boxes)
        b.LText(box.label, IDC_STATIC, box.x, box.y + 2, 55, 8)
            .EditText(box.id, box.x + 58, box.y, 190, 12, ES_AUTOHSCROLL | ES_READONLY);
    b.LText("Task Details", IDC_STATIC, 7, 207, 55, 8)
        .EditText(kDetails, 65, 205, 448, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL)
        .EditText(kExtra, 65, 238, 448, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Co&mmand", IDC_STATIC, 7, 257, 40, 8)
        .ComboBox(kCommand, 50, 255, 80, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .AutoCheckBox("Display All Users", kShowAll, 7, 275, 80, 10);
    const struct {
        const char* text;
        int id;
    } buttons[] = {{"E&xecute", kExecute}, {"&Delete", kDelete}, {"&Edit", kEdit}, {"&Add", kAdd},
                   {"&Select", kSelect},   {"&Print", kPrint},   {"&Date", kDate}, {"Close", IDCANCEL}};
    int x = 134;
    for (const auto& button : buttons) {
        b.PushButton(button.text, button.id, x, 255, 44, 14);
        x += 47;
    }
    b.Register();
}


// The daily agenda's own wordings; `which` 0 loading, 1 Edit, 2 Add. `date` is dd/mm/yyyy.
CString DailyModeText(char mode, int which, const CString& date, const CString& volumeFolio,
                      const CString& editorText = CString()) {
    // The result is stored in MODENOTE by the load, OnEdit and OnAdd, so a changed word reaches
    // new texts and leaves the notes already stored as they are.
    CString text;
    switch (mode) {
    case '3': text.Format(which == 1 ? "SubjectSale due on %s" : "Subject Sale due on %s", date.GetString()); break;
    case '7':
        text.Format("Check Search Required %s for Settlement on %s", volumeFolio.GetString(), date.GetString());
        break;
    case '8':
        text.Format(which == 1 ? "Special Consitions due on %s" : "Special Conditions due on %s", date.GetString());
        break;
    // In Edit a miscellaneous task keeps what was typed. If that is blank, the blank is stored and
    // the next load fills in Miscellaneous Entry.
    case '9': text = which == 1 ? editorText : CString("Miscellaneous Entry"); break;
    case 'A': text = (which == 1 ? "Deposit Due By " : "Deposit Due by ") + date; break;
    case 'E': text = (which == 2 ? "Correspondance Due by " : "Correspondance due by ") + date; break;
    default: text = StandardModeText(mode, date);
    }
    return text;
}

// A write of the load: under the record's lock, skipped without a word when refused.
void WriteQuietly(DATA4* t, const char* field, const CString& text) {
    // CodeBase keeps an error code that makes later calls on the same engine fail, so it is reset
    // after a refusal, and again after the write.
    if (LockRecordOnce(t, d4recNo(t)) != 0) {
        error4set(d4code(t), 0);
        return;
    }
    SetFieldText(t, field, text);
    UnlockAfterWrite(t, FlushRecordChecked(t) != 0);
    error4set(d4code(t), 0);
}

// Expects t on the task's record and conds on the record of the same file; convey and volumeFolio
// also belong to that file. Reading may write: a blank note and an unfinished booking are stored
// back on the way.
AgendaTaskRow LoadDailyRow(DATA4* t, DATA4* conds, const LetterList& letters, const CString& convey,
                           const CString& volumeFolio) {
    AgendaTaskRow row;
    row.record = d4recNo(t);
    row.refNum = FieldTextTrimmed(t, "REFNUM");
    const CString modeText = FieldTextTrimmed(t, "MODE");
    const char mode = modeText.IsEmpty() ? 'z' : modeText[0];
    row.mode = mode;
    row.date = DbfDateToText(FieldTextTrimmed(t, "DATE"));
    const AgendaMode* m = FindAgendaMode(mode);
    CString standard;
    if (m) {
        row.description = m->description;
        standard = DailyModeText(mode, 0, row.date, volumeFolio);
        row.extraLine = AgendaExtraLine(mode, FieldText(t, "SPECNUMBER"), conds, letters);
        row.red = m->red;
    }
    row.modeNote = FieldTextTrimmed(t, "MODENOTE");
    if (row.modeNote.IsEmpty() && !standard.IsEmpty()) {
        WriteQuietly(t, "MODENOTE", standard);
        // Read back instead of copied from standard: if the lock was refused, the row shows the
        // blank that is still stored, and the next load tries again.
        row.modeNote = FieldTextTrimmed(t, "MODENOTE");
    }
    CString status = FieldText(t, "STATUS");
    // A booking, mode 1, is marked completed by being loaded; a row already at C is not written
    // again.
    if (mode == '1' && status != "C") {
        WriteQuietly(t, "STATUS", "C");
        status = FieldText(t, "STATUS");
    }
    row.tagName = FieldTextTrimmed(t, "TAGNAME");
    // The tag is compared with the file's conveyancer: JONES on a file of SMITH gets the mark,
    // SMITH does not.
    row.tagMark = row.tagName != convey ? "#" : "";
    const CString statusDate = DbfDateToText(FieldTextTrimmed(t, "STATUSDATE"));
    row.statusText = AgendaStatusText(status, row.tagName, statusDate);
    // The mode has to stay the last character, since ModeOfRecord reads it there and OnEdit
    // replaces it there. This text becomes item 5 of the grid record, which LoadDay sorts by.
    row.sortKey = statusDate + CString(mode);
    row.convey = FieldTextTrimmed(t, "CONVEY");
    return row;
}

// The position is as shown, after sorting. Ask before LoadDay, which throws the rows away; a row
// that is not found gives 0.
int PositionOf(CXTPReportControl& grid, CXTPReportRow* row) {
    CXTPReportRows* rows = grid.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i)
        if (rows->GetAt(i) == row) return i;
    return 0;
}

// The shared record class puts the date in column 1. The daily grid shows a single day and has the
// reference there instead, so it is written over the date before the base class sees the row.
AgendaTaskRow WithReference(AgendaTaskRow row) {
    row.date = row.refNum;
    return row;
}

// Whether another session holds the record: the daily agenda leaves a held row alone without
// a word, where the shared commands would say so.
bool RecordHeld(CSettlementDoc& doc, long record) {
    // A table that will not open counts as held, as does a record that cannot be reached, so the
    // callers stop in those cases too.
    TableHandle table;
    if (!OpenAgendaTable(doc, table)) return true;
    DATA4* t = table.get();
    const bool held = GoRecordChecked(t, record) != 0 || LockRecordOnce(t, record) != 0;
    // The lock was a probe. The command that follows takes its own, so this one must be let go
    // first.
    if (!held) d4unlock(t);
    error4set(d4code(t), 0);
    return held;
}

char ModeOfRecord(const CFileAgendaRecord* record) {
    const CString key = record->ItemText(5);
    return key.IsEmpty() ? 'z' : key[key.GetLength() - 1];
}

}  // namespace

// Positions matter: All is 0 and the user's own name is 1, which OnInitDialog selects by number,
// and OnChoiceChanged tests for 0. The two stay even when the users table cannot be opened.
std::vector<CString> DailyAgendaConveyancers(CSettlementDoc& doc) {
    std::vector<CString> names{"All"};
    const CString own = doc.GetUserName(false);
    names.push_back(own);
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return names;
    DATA4* t = users.get();
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        if (FieldTrue(t, "INACTIVE")) continue;
        const CString name = FieldTextTrimmed(t, "USERNAME");
        if (name.IsEmpty() || name == own) continue;
        const char last = name[name.GetLength() - 1];
        // Names ending in an asterisk or in 1 to 9 are left out: JONES is listed, SMITH2 is not. A
        // final 0 does not exclude a name.
        if (last == '*' || (last >= '1' && last <= '9')) continue;
        names.push_back(name);
    }
    error4set(d4code(t), 0);
    return names;
}

// Builds the filter expression for the engine. day must be yyyymmdd, the form STOD reads, as in
// 20261214; choice is ignored when all is set.
CString DailyAgendaQuery(const CString& day, bool all, const CString& choice) {
    CString query;
    if (all) {
        query.Format("DATE = STOD(\"%s\") .AND. CONVEY <> \"x\" .AND. .NOT. DELETED()", day.GetString());
    } else {
        CString padded;
        // Padded with blanks to ten characters, because an xBase = compares up to the shorter
        // text: a bare SMITH would also match SMITHERS. Longer names pass uncut.
        padded.Format("%-10s", choice.GetString());
        // The choice can be typed by hand, so it is quoted as one literal; a quote mark in it must
        // not end the expression early.
        query.Format("DATE = STOD(\"%s\") .AND. CONVEY = %s .AND. .NOT. DELETED()", day.GetString(),
                     xbase::quoteLiteral(padded.GetString()).c_str());
    }
    return query;
}

// False means a table could not be opened, and rows is then untouched. A day without tasks gives
// true with an empty list.
bool LoadDailyAgendaRows(CSettlementDoc& doc, const CString& day, bool all, const CString& choice,
                         const LetterList& letters, std::vector<AgendaTaskRow>& rows) {
    TableHandle table, conds, props;
    if (!OpenIndexedTable(doc, table, kAgendaTable, kAgendaConveyIndex) ||
        !OpenIndexedTable(doc, conds, kCondsTable, kCondsRefIndex) || !OpenIndexedTable(doc, props, kPropsTable, kPropsRefIndex))
        return false;
    rows.clear();
    const CString query = DailyAgendaQuery(day, all, choice);
    DATA4* t = table.get();
    RELATE4* relation = relate4init(t);
    if (relation) {
        relate4querySet(relation, query);
        // Sorting by reference brings a file's tasks together, so its properties and conditions
        // are looked up once per group and not once per task.
        relate4sortSet(relation, "REFNUM");
        CString previous, convey, volumeFolio;
        bool first = true, skip = false;
        int rc = relate4top(relation);
        // The matches are known once the first is read; growing the rows one by one was
        // four tenths of a large office's "All".
        if (rc == r4success) {
            const long matches = relate4count(relation);
            if (matches > 0) rows.reserve(size_t(matches));
        }
        for (; rc == r4success; rc = relate4skip(relation, 1)) {
            const CString ref = FieldText(t, "REFNUM");
            // Without first, an opening row whose reference equals the empty start value of
            // previous would be taken as already looked up.
            if (first || ref != previous) {
                first = false;
                previous = ref;
                // A file missing from either table hides its tasks. When both are found, conds
                // stays on the file's record, where LoadDailyRow needs it.
                skip = d4seek(props.get(), ref) != r4success || d4seek(conds.get(), ref) != r4success;
                if (!skip) {
                    convey = FieldTextTrimmed(props.get(), "CONVEY");
                    volumeFolio = FieldTextTrimmed(props.get(), "VOLFOLNUM");
                }
            }
            // The row's quiet writes touch MODENOTE and STATUS, neither of which the query or the
            // sort uses, so the walk through the relation is not disturbed.
            if (!skip) rows.push_back(LoadDailyRow(t, conds.get(), letters, convey, volumeFolio));
        }
        // The 0 leaves the table open, since the handle above closes it.
        relate4free(relation, 0);
    }
    // A query the engine refused lists nothing; the next command must not inherit it.
    error4set(doc.m_engine, 0);
    return true;
}

// Called by InstallDailyAgenda and again by the dialog's constructor; the flag makes the later
// calls do nothing, so the template exists however the dialog is reached.
void RegisterDailyAgendaResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] { RegisterDailyAgenda(); });
}

void RunDailyAgendaCommand(shell::CommandContext& ctx) {
    shell::RunKeepingCurrentFile(ctx, [] {
        CPropertiesDailyAgenda dialog;
        dialog.DoModal();
    });
}

void InstallDailyAgenda() {
    RegisterTaskEditorResources();
    RegisterDailyAgendaResources();
    shell::RegisterCommandHandler(kDailyAgendaCommand, &RunDailyAgendaCommand);
}

}  // namespace agenda

using namespace agenda::dailyagenda;

CPropertiesDailyAgendaRecord::CPropertiesDailyAgendaRecord(const agenda::AgendaTaskRow& row)
    : CFileAgendaRecord(agenda::WithReference(row)) {}

BEGIN_MESSAGE_MAP(CPropertiesDailyAgenda, CDialog)
    ON_CBN_SELCHANGE(kChoice, OnChoiceChanged)
    ON_CBN_EDITCHANGE(kChoice, OnChoiceTyped)
    ON_BN_CLICKED(kPrevious, OnPrevious)
    ON_BN_CLICKED(kNext, OnNext)
    ON_BN_CLICKED(kDate, OnDate)
    ON_BN_CLICKED(kExecute, OnExecute)
    ON_BN_CLICKED(kDelete, OnDelete)
    ON_BN_CLICKED(kEdit, OnEdit)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kSelect, OnSelect)
    ON_BN_CLICKED(kPrint, OnPrint)
    ON_NOTIFY(XTP_NM_REPORT_SELCHANGED, kGrid, OnSelChanged)
END_MESSAGE_MAP()

CPropertiesDailyAgenda::CPropertiesDailyAgenda(CWnd* pParent)
    : CDialog((agenda::RegisterDailyAgendaResources(), agenda::RegisterTaskEditorResources(), IDD), pParent),
      m_doc(GetSettlementDoc()) {}

void CPropertiesDailyAgenda::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kChoice, m_choiceBox);
    DDX_Control(pDX, kCommand, m_commandBox);
}

CString CPropertiesDailyAgenda::User() const { return m_doc ? m_doc->GetUserName(false) : CString(); }

BOOL CPropertiesDailyAgenda::OnInitDialog() {
    // Must run first: it calls DoDataExchange, which attaches m_grid and the two boxes used below.
    CDialog::OnInitDialog();
    // Stays true without a document or when the settings cannot be read, so the agenda then opens
    // on All.
    bool showAll = true;
    if (m_doc) {
        OfficeSettingsRecord settings;
        if (settings.Read(*m_doc)) showAll = settings.Flag("RateDaAg");
    }
    CheckDlgButton(kShowAll, showAll ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* box = GetDlgItem(kShowAll)) box->ShowWindow(SW_HIDE);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Agenda", 253}, {"Ref #", 65}, {"", 15}, {"Action", 240}, {"", 0}, {"", 0}, {"", 0}};
    // The last three columns have no width and no auto size, but their items are still needed: 4
    // holds the note, 5 the sort key and 6 the extra line.
    for (int i = 0; i < 7; ++i)
        m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, i < 4, XTP_REPORT_NOICON, TRUE,
                                              TRUE));
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_day = win::nowSeconds();
    // The names go in in the order of AgendaCommand, because OnExecute casts the selected index to
    // it.
    for (const char* name : agenda::kAgendaCommandNames) m_commandBox.AddString(name);
    if (m_doc) {
        for (const CString& name : agenda::DailyAgendaConveyancers(*m_doc)) m_choiceBox.AddString(name);
        m_letters = agenda::LoadLetters(*m_doc);
    }
    // The controls below the grid are picked out before GrowListDialog runs, while the grid's old
    // bottom edge still tells them from the rest.
    std::vector<CWnd*> below;
    CRect gridRect;
    m_grid.GetWindowRect(&gridRect);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        child->GetWindowRect(&r);
        if (child != &m_grid && r.top >= gridRect.bottom) below.push_back(child);
    }
    const int growth = GrowListDialog(*this, &m_grid, {});
    if (growth > 0)
        for (CWnd* child : below) {
            CRect r;
            child->GetWindowRect(&r);
            ScreenToClient(&r);
            child->SetWindowPos(nullptr, r.left, r.top + growth, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    // SetCurSel sends no CBN_SELCHANGE, so the two members and the caption are set by hand to
    // agree with it.
    m_choiceBox.SetCurSel(showAll ? 0 : 1);
    m_choiceFirst = showAll;
    m_choice = showAll ? CString("All") : User();
    SetWindowText("Daily Agenda - " + (showAll ? CString("All") : User()));
    LoadDay();
    FocusCurrentFile();
    return TRUE;
}

bool CPropertiesDailyAgenda::ChoiceIsAll() const { return m_choiceFirst || m_choice == "All"; }

// Replaces the grid with the tasks of m_day for the present choice. The focus is not restored, so
// callers follow with FocusRow or FocusCurrentFile. If the load fails, the earlier rows stay.
void CPropertiesDailyAgenda::LoadDay() {
    SetDlgItemText(kDayText, CTime(m_day).Format("%A, %B %d, %Y"));
    if (!m_doc) return;
    std::vector<agenda::AgendaTaskRow> rows;
    if (!agenda::LoadDailyAgendaRows(*m_doc, TimeToDbfDate(m_day), ChoiceIsAll(), m_choice, m_letters, rows)) return;
    // From here the old rows and records are gone; pointers taken from the grid before the call
    // must not be used.
    m_grid.ResetContent(FALSE);
    for (const agenda::AgendaTaskRow& row : rows) m_grid.AddRecord(new CPropertiesDailyAgendaRecord(row));
    // Every load comes in key order: a header sort lasts until the next load.
    CXTPReportColumnOrder* order = m_grid.GetColumns()->GetSortOrder();
    order->Clear();
    order->Add(m_grid.GetColumns()->GetAt(5), TRUE);
    // Populate builds the rows in the sort order, so the order has to be set first.
    m_grid.Populate();
    m_grid.ExpandAll();
}

CFileAgendaRecord* CPropertiesDailyAgenda::FocusedRecord() const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    return row ? dynamic_cast<CFileAgendaRecord*>(row->GetRecord()) : nullptr;
}

// Fills the boxes below the grid from the properties table and the record's hidden items. OnEdit
// and OnSelect take their values from these boxes, so they have to follow the focused row.
void CPropertiesDailyAgenda::ShowDetails(CXTPReportRow* row) {
    CXTPReportRows* rows = m_grid.GetRows();
    auto* record = row ? dynamic_cast<CFileAgendaRecord*>(row->GetRecord()) : nullptr;
    CString line;
    if (!record) {
        for (int id : {kReference, kConveyancer, kAddress, kSeller, kBuyer, kDetails, kExtra}) SetDlgItemText(id, "");
        line.Format("Line 0 of %d", rows->GetCount());
        SetDlgItemText(kLineText, line);
        return;
    }
    TableHandle props;
    const CString ref = record->ItemText(1);
    bool found = false;
    if (m_doc && OpenIndexedTable(*m_doc, props, kPropsTable, agenda::kPropsRefIndex)) {
        found = !ref.IsEmpty() && d4seek(props.get(), agenda::AgendaKey(ref)) == r4success;
        if (found) {
            SetDlgItemText(kReference, ref);
            SetDlgItemText(kConveyancer, FieldTextTrimmed(props.get(), "CONVEY"));
            SetDlgItemText(kAddress, FieldTextTrimmed(props.get(), "PROPADD"));
            SetDlgItemText(kSeller, FieldTextTrimmed(props.get(), "VENDOR"));
            SetDlgItemText(kBuyer, FieldTextTrimmed(props.get(), "PURCHASER"));
            SetDlgItemText(kDetails, record->ItemText(4));
            SetDlgItemText(kExtra, record->ItemText(6));
        }
        error4set(d4code(props.get()), 0);
    }
    if (!found)
        for (int id : {kReference, kConveyancer, kAddress, kSeller, kBuyer}) SetDlgItemText(id, "");
    int index = 0;
    for (int i = 0; i < rows->GetCount(); ++i)
        if (rows->GetAt(i) == row) index = i;
    line.Format("Line %d of %d", index + 1, rows->GetCount());
    SetDlgItemText(kLineText, line);
}

void CPropertiesDailyAgenda::FocusRow(int index) {
    CXTPReportRows* rows = m_grid.GetRows();
    // The index may come from before a reload. If the day now has too few rows, or none, the
    // details are cleared and no row is focused.
    if (index < 0 || index >= rows->GetCount()) {
        ShowDetails(nullptr);
        return;
    }
    m_grid.SetFocusedRow(rows->GetAt(index));
    ShowDetails(rows->GetAt(index));
    m_grid.EnsureVisible(rows->GetAt(index));
    Invalidate();
}

void CPropertiesDailyAgenda::FocusCurrentFile() {
    CXTPReportRows* rows = m_grid.GetRows();
    if (rows->GetCount() == 0) {
        ShowDetails(nullptr);
        return;
    }
    const CString current = m_doc ? TrimBoth(m_doc->GetCurrentRefNumKey()) : CString();
    // Row 0 unless a task of the current file is shown; the first match in grid order wins.
    int target = 0;
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* line = dynamic_cast<CFileAgendaRecord*>(rows->GetAt(i)->GetRecord());
        if (line && !current.IsEmpty() && line->ItemText(1) == current) {
            target = i;
            break;
        }
    }
    FocusRow(target);
}

void CPropertiesDailyAgenda::OnSelChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
    ShowDetails(selected && selected->GetCount() > 0 ? selected->GetAt(0) : m_grid.GetFocusedRow());
}

void CPropertiesDailyAgenda::OnChoiceChanged() {
    const int sel = m_choiceBox.GetCurSel();
    m_choice.Empty();
    // Taken from the list, since at CBN_SELCHANGE the edit part still holds the earlier text. With
    // nothing selected the choice is blank.
    if (sel >= 0) m_choiceBox.GetLBText(sel, m_choice);
    m_choiceFirst = sel == 0;
    ChoiceChanged();
}

// Here the edit part already holds the new text, unlike on a selection. The day is reloaded with
// what has been typed so far, so a half-typed name does not yet find the tasks of the full one.
void CPropertiesDailyAgenda::OnChoiceTyped() {
    m_choiceBox.GetWindowText(m_choice);
    m_choiceFirst = false;
    ChoiceChanged();
}

void CPropertiesDailyAgenda::ChoiceChanged() {
    // Print takes the name back from this caption, after the dash, so the form has to stay.
    SetWindowText("Daily Agenda - " + m_choice);
    LoadDay();
    FocusCurrentFile();
}

void CPropertiesDailyAgenda::OnPrevious() {
    // Stops 30 days back: opened on 14/12/2026, the arrow reaches 14/11/2026 and no further.
    // OnDate has no such check.
    if (m_day + 30 * agenda::kDay <= win::nowSeconds()) return;
    m_day -= agenda::kDay;
    LoadDay();
    FocusCurrentFile();
}

void CPropertiesDailyAgenda::OnNext() {
    if (m_day - 1095 * agenda::kDay >= win::nowSeconds()) return;
    m_day += agenda::kDay;
    LoadDay();
    FocusCurrentFile();
}

void CPropertiesDailyAgenda::OnDate() {
    CDateEntry entry(this);
    entry.m_dateText = TimeToText(m_day);
    if (entry.DoModal() != IDOK) return;
    m_day = TextDateToTime(entry.m_dateText);
    LoadDay();
    FocusCurrentFile();
}

void CPropertiesDailyAgenda::OnExecute() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    CFileAgendaRecord* record = FocusedRecord();
    const int command = m_commandBox.GetCurSel();
    // No command chosen gives -1; 0 to 4 are the values the cast to AgendaCommand below can take.
    if (!m_doc || !record || command < 0 || command > 4) return;
    // Taken now, because LoadDay destroys the row.
    const int position = agenda::PositionOf(m_grid, row);
    if (agenda::RecordHeld(*m_doc, record->RecordNumber())) return;
    const agenda::RowWrite done = agenda::ExecuteAgendaCommand(
        *m_doc, record->RecordNumber(), agenda::AgendaCommand(command), [this](CString& date) {
            CDateEntry entry(this);
            // Offers the day after the one shown. Returning false tells ExecuteAgendaCommand to
            // leave the row unchanged.
            entry.m_dateText = TimeToText(m_day + agenda::kDay);
            if (entry.DoModal() != IDOK) return false;
            date = entry.m_dateText;
            return true;
        });
    if (done != agenda::RowWrite::kWritten) return;
    LoadDay();
    // A moved task normally leaves this day, so its old position means nothing and the first row
    // gets the focus.
    FocusRow(agenda::AgendaCommand(command) == agenda::AgendaCommand::kMove ? 0 : position);
}

void CPropertiesDailyAgenda::OnDelete() {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    CFileAgendaRecord* record = FocusedRecord();
    if (!m_doc || !record) return;
    const int position = agenda::PositionOf(m_grid, row);
    if (AfxMessageBox(agenda::kDeleteAgendaQuestion, MB_YESNO) != IDYES) return;
    // Modes 4 and F skip the silent check, so that DeleteAgendaRow can answer with its message
    // about stamp duty.
    if (agenda::ModeOfRecord(record) != '4' && agenda::ModeOfRecord(record) != 'F' &&
        agenda::RecordHeld(*m_doc, record->RecordNumber()))
        return;
    if (agenda::DeleteAgendaRow(*m_doc, record->RecordNumber(), record->ItemText(5)) != agenda::RowWrite::kWritten)
        return;
    LoadDay();
    // The row above the deleted one takes the focus: deleting position 3 goes to 2. From the top
    // row it falls back to the current file.
    if (position > 0) FocusRow(position - 1);
    else FocusCurrentFile();
}

void CPropertiesDailyAgenda::OnEdit() {
    CFileAgendaRecord* record = FocusedRecord();
    if (!m_doc || !record) return;
    TableHandle table, props;
    if (!agenda::OpenAgendaTable(*m_doc, table)) return;
    if (!OpenIndexedTable(*m_doc, props, kPropsTable, agenda::kPropsRefIndex)) return;
    DATA4* t = table.get();
    if (GoRecordChecked(t, record->RecordNumber()) != 0) {
        error4set(d4code(t), 0);
        return;
    }
    CDailyAgendaTasks editor(this);
    editor.m_addMode = FALSE;
    GetDlgItemText(kReference, editor.m_reference);
    GetDlgItemText(kConveyancer, editor.m_conveyancer);
    GetDlgItemText(kAddress, editor.m_address);
    GetDlgItemText(kSeller, editor.m_seller);
    GetDlgItemText(kBuyer, editor.m_buyer);
    GetDlgItemText(kDetails, editor.m_details);
    const int item = agenda::ItemOfMode(agenda::ModeOfRecord(record));
    editor.m_modeItem = item < 0 ? 9 : item;
    editor.m_date = TimeToText(m_day);
    editor.m_letters = &m_letters;
    editor.m_letterNumber = FieldInt(t, "SPECNUMBER");
    if (editor.DoModal() != IDOK) return;
    const CString ref = TrimBoth(editor.m_reference);
    const CString volumeFolio = !ref.IsEmpty() && d4seek(props.get(), agenda::AgendaKey(ref)) == r4success
                                    ? FieldTextTrimmed(props.get(), "VOLFOLNUM")
                                    : CString();
    error4set(d4code(props.get()), 0);
    // No lock is held while the editor is open, so others can work. The record is therefore read
    // again and locked now; if either fails, the edit is dropped.
    if (GoRecordChecked(t, record->RecordNumber()) != 0 || agenda::LockRecordOnce(t, d4recNo(t)) != 0) {
        error4set(d4code(t), 0);
        return;
    }
    SetDlgItemText(kDetails, editor.m_details);
    const char mode = agenda::ModeOfItem(editor.m_modeItem);
    const agenda::AgendaMode* m = agenda::FindAgendaMode(mode);
    const CString standard = agenda::DailyModeText(mode, 1, TimeToText(m_day), volumeFolio, editor.m_details);
    SetFieldText(t, "MODENOTE", TrimBoth(editor.m_details).IsEmpty() ? standard : editor.m_details);
    SetFieldText(t, "MODE", CString(mode));
    // SPECNUMBER is written for letters alone, because mode 8 keeps the number of a special
    // condition in the same field.
    if (mode == 'E') {
        CString number;
        number.Format("%d", editor.m_letterNumber);
        SetFieldText(t, "SPECNUMBER", number);
    }
    const int flushed = FlushRecordChecked(t);
    // Read back before the unlock, so the grid shows the note as the field holds it.
    const CString stored = FieldTextTrimmed(t, "MODENOTE");
    UnlockAfterWrite(t, flushed != 0);
    error4set(d4code(t), 0);
    // The grid row is changed in place, without a reload, so it keeps its position and focus. A
    // key ending in 9 ends in E after a change to the letter mode.
    CString key = record->ItemText(5);
    key = key.Left(key.GetLength() - 1) + CString(mode);
    record->SetItemText(0, m ? CString(m->description) : CString());
    record->SetItemText(4, stored);
    record->SetItemText(5, key);
    m_grid.RedrawControl();
}

void CPropertiesDailyAgenda::OnAdd() {
    if (!m_doc) return;
    CDailyAgendaTasks editor(this);
    editor.m_addMode = TRUE;
    editor.m_date = TimeToText(m_day);
    editor.m_letters = &m_letters;
    if (editor.DoModal() != IDOK) return;
    TableHandle table, props;
    if (!agenda::OpenAgendaTable(*m_doc, table)) return;
    if (!OpenIndexedTable(*m_doc, props, kPropsTable, agenda::kPropsRefIndex)) return;
    const CString ref = TrimBoth(editor.m_reference);
    CString volumeFolio, convey;
    // A reference that is not found does not stop the task; it goes on with convey blank, the
    // field DailyAgendaQuery filters by.
    if (!ref.IsEmpty() && d4seek(props.get(), agenda::AgendaKey(ref)) == r4success) {
        volumeFolio = FieldTextTrimmed(props.get(), "VOLFOLNUM");
        convey = FieldTextTrimmed(props.get(), "CONVEY");
    }
    error4set(d4code(props.get()), 0);
    const char mode = agenda::ModeOfItem(editor.m_modeItem);
    agenda::AgendaEntry e;
    e.refNum = editor.m_reference;
    e.date = TextDateToDbf(editor.m_date);
    e.startDate = TimeToDbfDate(win::nowSeconds());
    e.mode = mode ? CString(mode) : CString();
    if (mode == 'E') e.specNumber.Format("%d", editor.m_letterNumber);
    // A letter's text names the editor's date, which picking the letter has set: 14 days from
    // 14/12/2026 is 28/12/2026.
    const CString day = mode == 'E' ? editor.m_date : TimeToText(m_day);
    e.modeNote = TrimBoth(editor.m_details).IsEmpty() ? agenda::DailyModeText(mode, 2, day, volumeFolio)
                                                     : editor.m_details;
    e.convey = convey;
    const agenda::AppendResult result = agenda::AppendAgendaEntry(table.get(), e);
    // Closed before the reload, which opens the agenda table again.
    table.Close();
    if (result != agenda::AppendResult::kWritten) return;
    // The new task appears if its date is the day shown and its conveyancer fits the choice; one
    // added for a later date does not.
    LoadDay();
    FocusCurrentFile();
}

void CPropertiesDailyAgenda::OnSelect() {
    if (!m_doc) return;
    CString ref;
    GetDlgItemText(kReference, ref);
    m_doc->SetCurrentFile(ref);
    UpdateMainTitle(*m_doc);
}

CString CPropertiesDailyAgenda::Print() {
    if (!m_doc) return "";
    TableHandle props;
    if (!OpenIndexedTable(*m_doc, props, kPropsTable, agenda::kPropsRefIndex)) return "";
    CString caption;
    GetWindowText(caption);
    // From Daily Agenda - SMITH this takes SMITH: two characters past the last dash skip the dash
    // and the blank.
    const int dash = caption.ReverseFind('-');
    const CString who = dash >= 0 ? caption.Mid(dash + 2) : CString();
    CPrintGridReport report;
    report.Title.Format("Daily Agenda %s for %s", CTime(m_day).Format("%A, %B %d, %Y").GetString(), who.GetString());
    const char* const captions[] = {"Agenda", "Ref #", "Property Address", "Sellers Name", "Buyers Name", "Action"};
    const int widths[] = {110, 45, 220, 150, 150, 120};
    report.ColumnCount = 6;
    for (int i = 0; i < 6; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(WORD(widths[i]));
    }
    report.AddColumns();
    CXTPReportRows* rows = m_grid.GetRows();
    // Walks the rows as shown, so a header sort carries over into the report.
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* line = dynamic_cast<CFileAgendaRecord*>(rows->GetAt(i)->GetRecord());
        if (!line) continue;
        const CString ref = line->ItemText(1);
        AddAgendaPrintRows(report, props.get(), *line, ref);
    }
    error4set(d4code(props.get()), 0);
    props.Close();
    CString path;
    // The time in the name keeps prints apart: at 10:30:00 on 14/12/2026 it is
    // DailyAgenda_20261214103000.pdf.
    path.Format("%s\\DailyAgenda_%s.pdf", m_doc->GetScratchFolder().GetString(),
                CTime(win::nowSeconds()).Format("%Y%m%d%H%M%S").GetString());
    report.FileTo({path, CString(), false, InstalledViewer(*m_doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
    return path;
}

void CPropertiesDailyAgenda::OnPrint() { Print(); }
