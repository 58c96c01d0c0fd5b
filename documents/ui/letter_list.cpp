// The letter list: see letter_list.h.
#include "documents/ui/letter_list.h"

#include "controls/button_images.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "documents/letter_numbers.h"
#include "documents/ui/letter_information.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

namespace documents {

// Shows the letters table in a grid and changes it one record at a time. FillList turns each live
// record into a row that carries its record number, and the add, edit and delete handlers start
// from the focused row or an empty form. They settle every question with the user first, then pass
// a small function to ChangeLetters, which runs it under the table lock. Each handler that gets
// that far ends in FillList, so row pointers taken earlier must not be used after it.
const char kDeleteLetterQuestion[] = "Are you sure you want to delete this letter reference?";
const char kLetterInUseMessage[] = "Cannot delete this letter as currently in use in the Agenda";
const char kLetterListLockedMessage[] =
    "The letter list is being changed by another user.\nNothing was saved; please try again.";

namespace {

// Posted by a double click: the edit rebuilds the list, which must not happen while the
// grid is still inside its own click handling.
constexpr UINT kEditFocusedRow = WM_APP + 98;

// Made means that the table was opened and locked and the change function ran; that function may
// still have returned early without touching a record.
enum class Change { Made, NotOpened, LockRefused };

// One change of the letters table: opened, locked whole, changed, unlocked (which writes the
// record) and closed, with nothing held while a question or dialog is shown.
Change ChangeLetters(CSettlementDoc& doc, const std::function<void(DATA4*)>& change) {
    TableHandle letters;
    if (OpenTable(doc, letters.Slot(), kLettersTable, 0) != 1) return Change::NotOpened;
    // d4lockAll returns 0 once it holds the lock; any other result means the change function is
    // not run at all.
    if (d4lockAll(letters.get()) != 0) return Change::LockRefused;
    change(letters.get());
    d4unlock(letters.get());
    return Change::Made;
}

// The cast gives null for a missing item or one that is not text, and the result is then an empty
// string, which the callers' atoi turns into 0.
CString ItemText(CXTPReportRecord* record, int item) {
    auto* text = record ? dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(item)) : nullptr;
    return text ? text->GetValue() : CString();
}

}  // namespace

void RegisterLetterListResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(kDialogLetterList, "Letter List", 0, 0, 352, 190)
            .Font("MS Shell Dlg", 8)
            .Control("", kIdcLetterList, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 338, 154)
            .PushButton("&Add", kIdcLetterAdd, 7, 169, 50, 14)
            .PushButton("&Edit", kIdcLetterEdit, 63, 169, 50, 14)
            .PushButton("&Delete", kIdcLetterDelete, 119, 169, 50, 14)
            .PushButton("Close", IDCANCEL, 295, 169, 50, 14)
            .Register();
    });
    // Add and Edit open the letter-details dialog from here, so its template is registered along
    // with the list's own. Repeated calls do no harm, as a once flag guards each registration.
    RegisterLetterInformationResources();
}

namespace {

void RunLetterMaintenanceCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CLetterList>>(ctx.Session()); });
}

}  // namespace

void InstallLetterListCommand() {
    RegisterLetterListResources();
    shell::RegisterCommandHandler(kLetterMaintenanceCommand, &RunLetterMaintenanceCommand);
}

}  // namespace documents

using namespace documents;

// The items must follow the column order set in OnInitDialog: 0 name, 1 days, 2 number. The record
// number travels as item data because a row's place in the grid says nothing about its place in
// the table. Days and number are stored as text, so 14 becomes "14" and FocusedEntry turns it back
// with atoi.
CLetterListRecord::CLetterListRecord(const CString& name, long recordNumber, int days, int number) {
    CString daysText, numberText;
    daysText.Format("%d", days);
    numberText.Format("%d", number);
    AddItem(new CXTPReportRecordItemText(name))->SetItemData(DWORD_PTR(recordNumber));
    AddItem(new CXTPReportRecordItemText(daysText));
    AddItem(new CXTPReportRecordItemText(numberText));
}

BEGIN_MESSAGE_MAP(CLetterList, CDialog)
    ON_BN_CLICKED(kIdcLetterAdd, OnAdd)
    ON_BN_CLICKED(kIdcLetterEdit, OnEdit)
    ON_BN_CLICKED(kIdcLetterDelete, OnDelete)
    ON_NOTIFY(NM_DBLCLK, kIdcLetterList, OnRowDoubleClick)
    ON_MESSAGE(kEditFocusedRow, OnEditFocusedRow)
END_MESSAGE_MAP()

CLetterList::CLetterList(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterLetterListResources(), IDD), pParent), m_doc(doc) {}

void CLetterList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcLetterList, m_list);
    DDX_Control(pDX, kIdcLetterAdd, m_btnAdd);
    DDX_Control(pDX, kIdcLetterEdit, m_btnEdit);
    DDX_Control(pDX, kIdcLetterDelete, m_btnDelete);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CLetterList::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnClose, nullptr);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Letter Name", 375}, {"Days Active", 60}, {"Number", 60}};
    for (int i = 0; i < 3; ++i) m_list.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, FALSE));
    m_list.SetGridStyle(FALSE, xtpReportGridSolid);
    m_list.SetGridStyle(TRUE, xtpReportGridSolid);
    FillList();
    return TRUE;
}

// Rebuilds the whole grid from the table. Populate stands outside the open check, so a table that
// cannot be opened leaves an empty grid instead of stale rows.
void CLetterList::FillList() {
    m_list.ResetContent(FALSE);
    TableHandle letters;
    if (OpenTable(m_doc, letters.Slot(), kLettersTable, 0) == 1) {
        DATA4* t = letters.get();
        FIELD4* name = d4field(t, "NAME");
        FIELD4* type = d4field(t, "TYPE");
        FIELD4* days = d4field(t, "DAYS");
        // d4top and d4skip return 0 while they land on a record, so an empty table or the end of
        // the file stops the loop.
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            // A deleted record stays in the file with only a mark on it, so each scan has to pass
            // over it.
            if (d4deleted(t)) continue;
            CString text = name ? CString(f4str(name)) : CString();
            // Character fields have a fixed width and are filled up with blanks, which must not
            // reach the grid or the edit box.
            text.TrimRight(' ');
            m_list.AddRecord(new CLetterListRecord(text, d4recNo(t), days ? f4int(days) : 0, type ? f4int(type) : 0));
        }
        // Closed before the grid is drawn, so the table is not held open while the user looks at
        // the list.
        letters.Close();
    }
    m_list.Populate();
}

// The values come from the grid's text, not from a fresh read of the table. The row pointer is
// handed out for ConfirmNumber and stays usable only until the next FillList. On false the numeric
// outputs are left as the caller set them.
bool CLetterList::FocusedEntry(CXTPReportRow*& row, long& recordNumber, int& days, int& number) const {
    row = m_list.GetFocusedRow();
    CXTPReportRecord* record = row ? row->GetRecord() : nullptr;
    if (!record || !record->GetItem(0)) return false;
    recordNumber = long(record->GetItem(0)->GetItemData());
    days = std::atoi(ItemText(record, 1).GetString());
    number = std::atoi(ItemText(record, 2).GetString());
    return true;
}

// Takes the number texts and the edited row's position from one pass over the rows, so the index
// always fits the list. With rows 3, 5 and 8 and the second being edited, texts is {"3", "5", "8"}
// and edited is 1; for a new letter editedRow is null and edited stays -1. The caller's number
// changes only when there is a clash and the user accepts the next available one.
bool CLetterList::ConfirmNumber(int& number, const CXTPReportRow* editedRow) {
    std::vector<CString> texts;
    int edited = -1;
    CXTPReportRows* rows = m_list.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPReportRow* row = rows->GetAt(i);
        if (row == editedRow) edited = i;
        texts.push_back(ItemText(row->GetRecord(), 2));
    }
    const LetterNumberCheck check = CheckLetterNumber(texts, number, edited);
    if (!check.clash) return true;
    if (AfxMessageBox(LetterNumberQuestion(check.nextAvailable), MB_YESNO) != IDYES) return false;
    number = check.nextAvailable;
    return true;
}

// The number is confirmed before the table is opened, because that question may wait on the user
// for any length of time and the lock covers the whole table.
void CLetterList::OnAdd() {
    CLetterInformation info(this);
    info.m_lettersMode = 1;
    info.m_adding = 1;
    if (info.DoModal() != IDOK) return;
    int number = info.m_number;
    if (!ConfirmNumber(number, nullptr)) return;
    const Change change = ChangeLetters(m_doc, [&](DATA4* t) {
        // A start that fails leaves before any field is assigned, so the fields of whichever
        // record is current are not overwritten.
        if (AppendStartChecked(t, 0) != 0) return;
        // A name longer than the field keeps its leading characters.
        (void)AssignFieldText(d4field(t, "NAME"), info.m_name);
        SetFieldInt(t, "TYPE", number);
        SetFieldInt(t, "DAYS", int(info.m_days));
        (void)AppendRecordChecked(t);
    });
    if (change == Change::LockRefused) AfxMessageBox(kLetterListLockedMessage, MB_OK | MB_ICONEXCLAMATION);
    // Runs whatever the outcome, so the grid shows what the table holds and not what the user
    // typed.
    FillList();
}

void CLetterList::OnEdit() {
    CXTPReportRow* row = nullptr;
    long recordNumber = 0;
    int days = 0, number = 0;
    if (!FocusedEntry(row, recordNumber, days, number)) return;
    CLetterInformation info(this);
    info.m_lettersMode = 1;
    info.m_adding = 0;
    info.m_name = ItemText(row->GetRecord(), 0);
    info.m_days = UINT(days);
    info.m_number = number;
    if (info.DoModal() != IDOK) return;
    // From here on number is the value typed in the form; ConfirmNumber may still replace it, so
    // the write below uses this variable and not info.m_number.
    number = info.m_number;
    if (!ConfirmNumber(number, row)) return;
    const Change change = ChangeLetters(m_doc, [&](DATA4* t) {
        // The table was closed after FillList, so the record is found again by its record number.
        // When it cannot be reached nothing is written.
        if (GoRecordChecked(t, recordNumber) != 0) return;
        (void)AssignFieldText(d4field(t, "NAME"), info.m_name);
        SetFieldInt(t, "TYPE", number);
        SetFieldInt(t, "DAYS", int(info.m_days));
    });
    if (change == Change::LockRefused) AfxMessageBox(kLetterListLockedMessage, MB_OK | MB_ICONEXCLAMATION);
    FillList();
}

// Scans the agenda for a live record whose mode is "E" and whose SPECNUMBER equals the letter's
// number. That field is read as text, and atoi stops at the padding, so "12  " matches 12.
bool CLetterList::InAgenda(int number) {
    TableHandle agenda;
    if (OpenTable(m_doc, agenda.Slot(), kAgendaTable, 0) != 1) return false;
    DATA4* t = agenda.get();
    FIELD4* mode = d4field(t, "MODE");
    FIELD4* special = d4field(t, "SPECNUMBER");
    if (!mode || !special) return false;
    for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
        if (d4deleted(t)) continue;
        CString modeText = f4str(mode);
        modeText.TrimRight(' ');
        if (modeText == "E" && std::atoi(f4str(special)) == number) return true;
    }
    return false;
}

void CLetterList::OnDelete() {
    CXTPReportRow* row = nullptr;
    long recordNumber = 0;
    int days = 0, number = 0;
    if (!FocusedEntry(row, recordNumber, days, number)) return;
    if (AfxMessageBox(kDeleteLetterQuestion, MB_YESNO) != IDYES) return;
    // Checked after the user has agreed and before the letters table is locked, so the scan of the
    // agenda does not prolong the lock.
    if (InAgenda(number)) {
        AfxMessageBox(kLetterInUseMessage, MB_OK);
        return;
    }
    const Change change = ChangeLetters(m_doc, [&](DATA4* t) {
        // d4delete only marks the record. The other records keep their numbers, and FillList
        // leaves the marked one out.
        if (GoRecordChecked(t, recordNumber) == 0) d4delete(t);
    });
    if (change == Change::LockRefused) AfxMessageBox(kLetterListLockedMessage, MB_OK | MB_ICONEXCLAMATION);
    FillList();
}

void CLetterList::OnRowDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // A double click away from the rows carries no row and is ignored.
    if (!item || !item->pRow) return;
    // OnEdit works on the focused row, so the clicked row is given the focus before the message is
    // posted.
    m_list.SetFocusedRow(item->pRow);
    PostMessage(kEditFocusedRow);
}

// The message carries no row; OnEdit asks the grid for the focused one when it arrives, so no row
// pointer has to survive in the queue.
LRESULT CLetterList::OnEditFocusedRow(WPARAM, LPARAM) {
    OnEdit();
    return 0;
}
