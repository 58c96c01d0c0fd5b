// The referrer notepad: see referrer_notes.h.
#include "parties/ui/referrer_notes.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/small_dialogs.h"
#include "core/date_text.h"
#include "core/notes_memo.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "parties/ui/resources.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

namespace {

// FillNotes paints the whole row of a type "M" entry in this colour; OnAdd writes that type, so
// notes typed here stand out.
constexpr COLORREF kTypedNoteBack = RGB(0, 255, 255);
constexpr COLORREF kLogNoteText = RGB(200, 0, 0);

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

}  // namespace

IMPLEMENT_SERIAL(CReferedByNotesRecord, CXTPReportRecord, 1)

void CReferedByNotesRecord::CreateItems() {
    // FillNotes builds its records with AddItem and does not call this. Calling it on such a
    // record first would push the real texts from columns 0 to 4 to columns 5 to 9.
    for (int i = 0; i < 5; ++i) AddItem(new CXTPReportRecordItemText(""));
}

CString CReferedByNotesRecord::Text(int column) const {
    auto* item = dynamic_cast<CXTPReportRecordItemText*>(GetItem(column));
    return item ? item->GetValue() : CString();
}

BEGIN_MESSAGE_MAP(CReferedByNotes, CDialog)
    ON_BN_CLICKED(parties::kIdcLookupAdd, OnAdd)
    ON_BN_CLICKED(parties::kIdcPickerEdit, OnEdit)
    ON_BN_CLICKED(parties::kIdcLookupDelete, OnDelete)
    ON_BN_CLICKED(parties::kIdcNotesPrint, OnPrint)
    ON_NOTIFY(NM_DBLCLK, parties::kIdcNotesGrid, OnGridDoubleClick)
END_MESSAGE_MAP()

CReferedByNotes::CReferedByNotes(DATA4* referrers, CWnd* pParent)
    : CDialog((parties::RegisterResources(), IDD), pParent), m_table(referrers) {}

void CReferedByNotes::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, parties::kIdcNotesGrid, m_grid);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    DDX_Control(pDX, parties::kIdcLookupDelete, m_btnDelete);
    DDX_Control(pDX, parties::kIdcPickerEdit, m_btnEdit);
    DDX_Control(pDX, parties::kIdcLookupAdd, m_btnAdd);
    DDX_Control(pDX, parties::kIdcNotesPrint, m_btnPrint);
}

BOOL CReferedByNotes::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_grid and the buttons to their windows;
    // the column and image calls below need them attached.
    CDialog::OnInitDialog();
    const char* captions[] = {"Date", "Time", "Convey", "Type", "Entry"};
    const int widths[] = {70, 70, 65, 35, 460};
    for (int i = 0; i < 5; ++i) m_grid.AddColumn(new CXTPReportColumn(i, captions[i], widths[i]));
    // Entries can be long, so the last column breaks its text into lines. The number is the
    // column's item index and matches the order of the texts in FillNotes.
    m_grid.GetColumns()->Find(4)->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    m_grid.GetPaintManager()->m_clrAlternativeBackground = RGB(255, 255, 234);
    m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    SetImage(m_btnClose, parties::kImageCancel);
    SetImage(m_btnPrint, parties::kImagePrint);
    SetImage(m_btnAdd, parties::kImageAdd);
    SetImage(m_btnEdit, parties::kImageEdit);
    SetImage(m_btnDelete, parties::kImageDelete);
    FillNotes(-1);
    return TRUE;
}

CString CReferedByNotes::ReadMemo() const {
    FIELD4* notes = m_table ? d4field(m_table, "Notes") : nullptr;
    if (!notes) return CString();
    // The length is passed explicitly, so the copy does not depend on a terminating null. Only the
    // end is trimmed, which leaves the entry offsets unchanged.
    return TrimTrailing(CString(std::string(f4memoPtr(notes), f4memoLen(notes))));
}

void CReferedByNotes::WriteMemo(const CString& memo) {
    // Replaces the whole memo, so callers pass the full text and not one entry. Without a table or
    // a Notes field nothing is written.
    if (FIELD4* notes = m_table ? d4field(m_table, "Notes") : nullptr)
        AssignFieldTextN(notes, memo, unsigned(memo.GetLength()));
}

bool CReferedByNotes::LockRecord() {
    if (!m_table) return false;
    // d4lock returns 0 on success. A negative error code left in the CODE4 would make later
    // CodeBase calls fail at once, so it is cleared before the refusal is reported.
    if (d4lock(m_table, d4recNo(m_table)) == 0) return true;
    if (CODE4* c4 = d4code(m_table); c4 && c4->errorCode < 0) error4set(c4, 0);
    return false;
}

void CReferedByNotes::FillNotes(int row) {
    lastFillRow = row;
    m_grid.ResetContent();
    for (const MemoNoteEntry& entry : ParseNotes(ReadMemo())) {
        // Entries without text get no row, so a row number is not an entry number; that is why the
        // memo offset is kept in the first cell.
        if (entry.fields[5].IsEmpty()) continue;
        auto* record = new CReferedByNotesRecord();
        // Puts the stored fields into column order: date is field 3, time field 2, then field 1,
        // where OnAdd stores the user name and which shows under Convey, then type 4 and text 5.
        const CString texts[5] = {DbfDateToText(entry.fields[3]), entry.fields[2], entry.fields[1], entry.fields[4],
                                  entry.fields[5]};
        for (const CString& text : texts) record->AddItem(new CXTPReportRecordItemText(text));
        record->GetItem(0)->SetItemData(DWORD_PTR(entry.offset));
        if (entry.fields[4] == "N") record->GetItem(4)->SetTextColor(kLogNoteText);
        if (entry.fields[4] == "M")
            for (int i = 0; i < 5; ++i) record->GetItem(i)->SetBackgroundColor(kTypedNoteBack);
        m_grid.AddRecord(record);
    }
    m_grid.Populate();
    // OnDelete passes index - 1, so deleting row 5 shows row 4 and deleting row 0 gives -1, which
    // does not scroll. A row past the end is ignored too.
    if (row != -1 && row < m_grid.GetRows()->GetCount()) m_grid.EnsureVisible(m_grid.GetRows()->GetAt(row));
}

int CReferedByNotes::FocusedIndex(int& offset) const {
    CXTPReportRow* row = m_grid.GetFocusedRow();
    if (!row || !row->GetRecord()) return -1;
    offset = int(row->GetRecord()->GetItem(0)->GetItemData());
    return row->GetIndex();
}

void CReferedByNotes::OnAdd() {
    CTextBox box(this);
    if (box.DoModal() != IDOK) return;
    const CString text = TrimTrailing(box.m_text);
    if (text.IsEmpty()) return;
    if (LockRecord()) {
        CSettlementDoc* doc = GetSettlementDoc();
        SYSTEMTIME now{};
        GetLocalTime(&now);
        // Eleven fields make a whole entry, the count OnEdit and OnDelete check for; fields 6 to
        // 10 stay empty here.
        CString fields[11];
        fields[0] = doc ? doc->GetCurrentRefNumKey() : CString();
        fields[1] = doc ? doc->GetUserName(false) : CString();
        fields[2].Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
        fields[3].Format("%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
        fields[4] = "M";
        fields[5] = text;
        CString memo = ReadMemo();
        // An empty memo gets this marker in front of its first entry; later entries are appended
        // after what is there.
        if (memo.IsEmpty()) memo = "NEWFORMAT";
        WriteMemo(memo + FormatNoteFields(fields));
    }
    FillNotes(-1);
}

void CReferedByNotes::OnGridDoubleClick(NMHDR*, LRESULT* result) {
    OnEdit();
    if (result) *result = 0;
}

void CReferedByNotes::OnEdit() {
    CSettlementDoc* doc = GetSettlementDoc();
    // Bit 0 of MISC_FLAG ends the command before the box opens, for the button and for a double
    // click alike.
    if (doc && (doc->UserRights.MISC_FLAG & 0x1)) return;
    int offset = 0;
    const int index = FocusedIndex(offset);
    if (index < 0) return;
    CTextBox box(this);
    box.m_text = static_cast<CReferedByNotesRecord*>(m_grid.GetFocusedRow()->GetRecord())->Text(4);
    if (box.DoModal() != IDOK) return;
    const CString text = TrimTrailing(box.m_text);
    if (text.IsEmpty()) return;
    CString memo = ReadMemo();
    if (!memo.IsEmpty() && LockRecord()) {
        MemoNoteEntry entry = ParseNoteEntry(memo, offset);
        // Only field 5 changes, so the entry keeps its time, user and type. An entry that does not
        // parse to eleven fields is left as it was.
        if (entry.fieldCount == 11) {
            entry.fields[5] = text;
            // Cuts the old entry out and puts the new one in its place: with offset 9 and end 60,
            // characters 0 to 8 and everything from 60 on stay. Later entries shift when the
            // length changes, so the grid must be refilled to get fresh offsets.
            memo = memo.Left(offset) + FormatNoteFields(entry.fields) + memo.Mid(entry.end);
        }
    }
    WriteMemo(memo);
    FillNotes(index);
}

void CReferedByNotes::OnDelete() {
    int offset = 0;
    const int index = FocusedIndex(offset);
    if (index < 0) return;
    if (AfxMessageBox("Are you sure you wish to delete this entry from the Notepad?",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (!LockRecord()) return FillNotes(index - 1);
    CString memo = ReadMemo();
    if (!memo.IsEmpty()) {
        const MemoNoteEntry entry = ParseNoteEntry(memo, offset);
        // An entry that does not read whole takes the rest of the memo with it.
        memo = memo.Left(offset) + (entry.fieldCount == 11 ? memo.Mid(entry.end) : CString());
    }
    WriteMemo(memo);
    FillNotes(index - 1);
}

void CReferedByNotes::OnPrint() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    CPrintGridReport report;
    report.Title = "Refered By Report";
    report.ColumnCount = 5;
    const char* captions[] = {"Date", "Time", "Convey", "Type", "Entry"};
    const WORD widths[] = {60, 60, 65, 25, 460};
    for (int i = 0; i < 5; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(widths[i]);
    }
    report.AddColumns();
    for (int r = 0; r < m_grid.GetRows()->GetCount(); ++r) {
        auto* record = static_cast<CReferedByNotesRecord*>(m_grid.GetRows()->GetAt(r)->GetRecord());
        report.AddRow();
        // Report cells count columns from 1, record texts from 0.
        for (int c = 0; c < 5; ++c) report.SetCell(c + 1, record->Text(c));
    }
    CString path;
    path.Format("%s\\ReferedByNotes_%s.pdf", static_cast<const char*>(doc->GetScratchFolder()),
                static_cast<const char*>(CTime::GetCurrentTime().Format("%Y%m%d%H%M%S")));
    report.FileTo({path, CString(), false, InstalledViewer(*doc)});
    report.SaveToDocuments();
}
