// The title register's windows and commands: see title_register_ui.h.
#include "file/ui/title_register_ui.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"

namespace file::titles {

// Edits the titles table through dialogs and a grid: one command opens the current file's line of
// a chosen kind, the other lists every line. The line dialogs work on a TitleLineMembers copy, and
// the table is written from that copy after OK. Each grid row carries the reference, kind and
// record number it was filled with; Display and Delete compare these with the table again before
// writing, because record numbers shift when lines are removed. After a change the grid is
// refilled from the table, which replaces its row objects.
const char kLockingMessage[] = "Error Locking Titles File";
const char kChangedMessage[] =
    "This title line has been changed or removed by another user.\nThe list has been refreshed, please try again.";
const char kAddQuestion[] = "Add Title received prior to Settlement";
const char kDeleteQuestion[] = "Are you sure you want to delete the selected Titles?";
const char kNothingToPrint[] = "There is nothing to print !!!";
const char kFlushMessage[] = "Error flushing contents to disk";

}  // namespace file::titles

namespace {

using namespace file::titles;

constexpr UINT kImageAdd = 3;
constexpr UINT kImageCancel = 13;
constexpr UINT kImageDisplay = 15;
constexpr UINT kImageSaveCsv = 16;
constexpr UINT kImageFind = 20;
constexpr UINT kImageOk = 28;
constexpr UINT kImagePrint = 29;
constexpr UINT kImageDelete = 37;

// Skips a button that has no window yet. The callers therefore run the base OnInitDialog first, as
// its data exchange attaches the button members to their controls.
void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

// The position in these lists is the value of mode, so entries must keep their places: 1 is "Plan"
// in both lists, but 4 is "Strata Survey" here and "Survey Strata" for lodgement. The blank
// entries keep the later positions selectable.
const char* const kPriorModes[] = {"Strata Plan", "Plan", "Diagram", "Deposited Plan", "Strata Survey", "", "", ""};
const char* const kLodgementModes[] = {"Strata", "Plan", "Diagram", "Deposited Plan", "Survey Strata", "", ""};

// The titles table on index row 5, or an empty handle (the opener has told the user).
bool OpenTitles(CSettlementDoc& doc, TableHandle& titles) {
    // The openers report success as 1, unlike the d4 calls further down, where 0 is success.
    if (OpenTable(doc, titles.Slot(), kTitlesTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, titles.get(), &index, kTitlesIndexRow) == 1) return true;
    titles.Close();
    return false;
}

// The line dialog of the kind, run on the members; true after OK.
bool RunLineDialog(TitleKind kind, bool editAll, TitleLineMembers& line, CWnd* owner) {
    // The steps are shared through the common base class, while the two dialogs are built
    // separately below because their templates differ.
    auto run = [&](CTitleLineDialog& dialog) {
        // The cast assigns just the TitleLineMembers part, leaving the window, buttons and kind of
        // the dialog alone. It has to come before DoModal, whose first data exchange shows these
        // members.
        static_cast<TitleLineMembers&>(dialog) = line;
        dialog.m_bEditAll = editAll;
        if (dialog.DoModal() != IDOK) return false;
        // Copies the same part back out. After Cancel this is not reached, so the caller's line
        // keeps the values it was loaded with.
        line = dialog;
        return true;
    };
    if (kind == TitleKind::PriorToSettlement) {
        CTitleRegister dialog(owner);
        return run(dialog);
    }
    CTitleRegister2 dialog(owner);
    return run(dialog);
}

}  // namespace

// ---- CTitleRegisterOptions --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTitleRegisterOptions, CDialog)
END_MESSAGE_MAP()

CTitleRegisterOptions::CTitleRegisterOptions(CWnd* pParent)
    : CDialog((file::titles::RegisterResources(), IDD), pParent) {}

void CTitleRegisterOptions::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    // The value is the button's place in the radio group that starts at kChoicePrior, not a
    // control id, so the order of the buttons in the template decides what m_choice means.
    DDX_Radio(pDX, kChoicePrior, m_choice);
}

BOOL CTitleRegisterOptions::OnInitDialog() {
    CDialog::OnInitDialog();
    SetImage(m_btnOk, kImageOk);
    SetImage(m_btnCancel, kImageCancel);
    return TRUE;
}

// ---- the line dialogs ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTitleLineDialog, CDialog)
END_MESSAGE_MAP()

CTitleLineDialog::CTitleLineDialog(UINT templateId, TitleKind kind, CWnd* pParent)
    : CDialog((file::titles::RegisterResources(), templateId), pParent), m_kind(kind) {}

// Template and kind are fixed together here, since the kind decides which control ids the data
// exchange asks for; a mixed pair would ask for controls the template does not have.
CTitleRegister::CTitleRegister(CWnd* pParent) : CTitleLineDialog(IDD, TitleKind::PriorToSettlement, pParent) {}
CTitleRegister2::CTitleRegister2(CWnd* pParent) : CTitleLineDialog(IDD, TitleKind::Lodgement, pParent) {}

void CTitleLineDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    const bool lodgement = m_kind == TitleKind::Lodgement;
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, kReference, reference);
    DDX_Text(pDX, kAddress, address);
    DDX_Text(pDX, kSeller, seller);
    DDX_Text(pDX, kBuyer, buyer);
    DDX_Text(pDX, kLocation, location);
    DDX_Text(pDX, kLocationNo, locationNo);
    DDX_Text(pDX, kLot, lot);
    // Exchanges the selected position, not the text; with nothing selected the member becomes -1.
    DDX_CBIndex(pDX, kMode, mode);
    DDX_Text(pDX, kNumber, number);
    DDX_Text(pDX, kVolFol, volFol);
    // One member serves both dialogs, but the control has a different id in each template.
    DDX_Text(pDX, lodgement ? kPostalName : kReceivedFrom, name);
    DDX_Text(pDX, kAdd1, add1);
    DDX_Text(pDX, kAdd2, add2);
    DDX_Text(pDX, kAdd3, add3);
    DDX_Text(pDX, kLine1, line1);
    DDX_Text(pDX, kLine2, line2);
    // The dates are exchanged as plain text, by the same control ids to which OnInitDialog
    // attaches the date controls.
    DDX_Text(pDX, lodgement ? kDateReceivedLto : kDateReceivedSeller, dateReceived);
    DDX_Text(pDX, kDateSent, dateSent);
    // The remaining controls exist in the lodgement template alone. Exchanging an id that the
    // template lacks would fail, so the other dialog stops here.
    if (!lodgement) return;
    DDX_Text(pDX, kDealing1, dealing1);
    DDX_Text(pDX, kDealing2, dealing2);
    DDX_Text(pDX, kDateLodged, dateLodged);
}

BOOL CTitleLineDialog::OnInitDialog() {
    const bool lodgement = m_kind == TitleKind::Lodgement;
    // The list's entries before the base's data exchange selects the member's position.
    if (auto* modes = static_cast<CComboBox*>(GetDlgItem(kMode))) {
        if (lodgement)
            for (const char* entry : kLodgementModes) modes->AddString(entry);
        else
            for (const char* entry : kPriorModes) modes->AddString(entry);
    }
    // Runs the data exchange with the members that were set before DoModal, and attaches the
    // buttons that SetImage needs.
    CDialog::OnInitDialog();
    SetImage(m_btnOk, kImageOk);
    SetImage(m_btnCancel, kImageCancel);
    // The settings are made on the control objects before these are attached. The format puts the
    // day first: 3 July 2024 reads 03/07/2024. m_dateLodged is set up for both kinds but attached
    // for lodgement alone.
    for (CFPSDateTimeCtrl* box : {&m_dateReceived, &m_dateSent, &m_dateLodged}) {
        box->SetDropButton(TRUE);
        box->SetParseKind(2);
        box->SetFormat("%d/%m/%Y");
    }
    m_dateReceived.AttachToDlgItem(this, lodgement ? kDateReceivedLto : kDateReceivedSeller);
    m_dateSent.AttachToDlgItem(this, kDateSent);
    if (lodgement) m_dateLodged.AttachToDlgItem(this, kDateLodged);
    // Without the flag these controls stay as the template defines them. A combo box has no
    // read-only state to lift, so Mode is enabled instead.
    if (m_bEditAll) {
        for (int id : {kLocation, kLocationNo, kLot, kNumber, kAddress, kBuyer, kReference, kVolFol, kSeller})
            if (auto* box = static_cast<CEdit*>(GetDlgItem(id))) box->SetReadOnly(FALSE);
        if (CWnd* modes = GetDlgItem(kMode)) modes->EnableWindow(TRUE);
    }
    return TRUE;
}

// ---- COtherTitleViewRecord ----------------------------------------------------------------------

COtherTitleViewRecord::COtherTitleViewRecord(const CString& reference, const CString& seller, const CString& buyer,
                                             const CString& address, const CString& volFol, const CString& status,
                                             TitleKind kind, long recordNumber) {
    // The order here is the column order of the grid and the index that Text() takes; item 0 must
    // stay the reference, which Find, Display and Delete compare.
    for (const CString& text : {reference, seller, buyer, address, volFol, status})
        AddItem(new CXTPReportRecordItemText(text));
    // Item data lets the row carry values that have no column of their own. Kind() reads any
    // non-zero value as prior to settlement.
    GetItem(0)->SetItemData(kind == TitleKind::PriorToSettlement ? 1 : 0);
    // The number is good only until the table is packed, so users of RecordNumber() also check the
    // reference and kind of the record they reach.
    GetItem(1)->SetItemData(DWORD_PTR(recordNumber));
}

TitleKind COtherTitleViewRecord::Kind() const {
    return GetItem(0)->GetItemData() ? TitleKind::PriorToSettlement : TitleKind::Lodgement;
}

long COtherTitleViewRecord::RecordNumber() const { return long(GetItem(1)->GetItemData()); }

// An item that is not a text item fails the cast and gives an empty string.
CString COtherTitleViewRecord::Text(int item) const {
    auto* text = dynamic_cast<CXTPReportRecordItemText*>(GetItem(item));
    return text ? text->GetValue() : CString();
}

// ---- COtherTitleView ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COtherTitleView, CDialog)
    ON_BN_CLICKED(kFind, OnFind)
    ON_BN_CLICKED(kSaveCsv, OnSaveCsv)
    ON_BN_CLICKED(kDelete, OnDelete)
    ON_BN_CLICKED(kAdd, OnAdd)
    ON_BN_CLICKED(kPrint, OnPrint)
    ON_BN_CLICKED(kDisplay, OnDisplay)
    ON_NOTIFY(NM_DBLCLK, kGrid, OnRowDoubleClick)
END_MESSAGE_MAP()

COtherTitleView::COtherTitleView(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((file::titles::RegisterResources(), IDD), pParent), m_doc(doc) {}

void COtherTitleView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
    DDX_Control(pDX, kSearch, m_search);
    DDX_Control(pDX, kSearchLabel, m_searchLabel);
    DDX_Control(pDX, kFind, m_btnFind);
    DDX_Control(pDX, kSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kDelete, m_btnDelete);
    DDX_Control(pDX, kAdd, m_btnAdd);
    DDX_Control(pDX, kPrint, m_btnPrint);
    DDX_Control(pDX, kDisplay, m_btnDisplay);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL COtherTitleView::OnInitDialog() {
    CDialog::OnInitDialog();
    struct Column {
        const char* caption;
        int width;
    };
    // Entry i describes item i of COtherTitleViewRecord, so both orders must change together.
    const Column columns[] = {{"Ref #", 55},     {"Seller", 120},   {"Purchaser", 120},
                              {"Address", 150}, {"Vol/Folio", 50}, {"Sent To", 125}};
    for (int i = 0; i < 6; ++i) {
        auto* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width, TRUE));
        // Seller, Purchaser and Address, columns 1 to 3, wrap long text onto further lines.
        if (i >= 1 && i <= 3) column->SetAlignment(xtpColumnTextWordBreak);
    }
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    GrowListDialog(*this, &m_grid,
                   {&m_btnFind, &m_btnSaveCsv, &m_btnDelete, &m_btnAdd, &m_btnPrint, &m_btnDisplay, &m_btnClose,
                    &m_searchLabel, &m_search});
    // Needs the columns above and the grid and search box attached by the base call.
    FillList();
    SetImage(m_btnFind, kImageFind);
    SetImage(m_btnSaveCsv, kImageSaveCsv);
    SetImage(m_btnDelete, kImageDelete);
    SetImage(m_btnAdd, kImageAdd);
    SetImage(m_btnPrint, kImagePrint);
    SetImage(m_btnDisplay, kImageDisplay);
    SetImage(m_btnClose, kImageCancel);
    return TRUE;
}

void COtherTitleView::FillList() {
    TableHandle titles;
    if (OpenTitles(m_doc, titles)) {
        // Clearing waits until the table is open, so a failed open leaves the old rows on show.
        // FALSE puts off the layout work, which Populate does below.
        m_grid.ResetContent(FALSE);
        m_search.ResetContent();
        DATA4* t = titles.get();
        // Both calls give a non-zero code when there is no record to stand on, so an empty table
        // adds no rows.
        for (int rc = d4top(t); rc == 0; rc = d4skip(t, 1)) {
            const CString reference = FieldTextTrimmed(t, "REFNUM");
            // Added once per line, so a reference with a line of each kind appears twice in the
            // search list.
            m_search.AddString(reference);
            const TitleKind kind = FieldTrue(t, "MODE_DATE") ? TitleKind::PriorToSettlement : TitleKind::Lodgement;
            m_grid.AddRecord(new COtherTitleViewRecord(reference, FieldTextTrimmed(t, "VENDOR"),
                                                       FieldTextTrimmed(t, "PURCHASER"), FieldTextTrimmed(t, "PROPADD"),
                                                       FieldTextTrimmed(t, "VOLFOLNUM"), TitleStatusText(t), kind,
                                                       d4recNoLow(t)));
        }
        // Clears the error code kept in the shared CODE4; a negative one left behind would make
        // later database calls fail at once.
        error4set(d4code(t), 0);
        titles.Close();
    }
    m_search.SetCurSel(0);
    // Added records become visible rows at this point, and Find can locate a row only after it.
    m_grid.Populate();
    m_grid.AdjustScrollBars();
}

COtherTitleViewRecord* COtherTitleView::FocusedRecord() const {
    // Null when no row has the focus, or when the row's record is of another class; callers must
    // check.
    CXTPReportRow* row = m_grid.GetFocusedRow();
    return row ? dynamic_cast<COtherTitleViewRecord*>(row->GetRecord()) : nullptr;
}

void COtherTitleView::OnFind() {
    CString text;
    m_search.GetWindowText(text);
    if (text.IsEmpty()) return;
    CXTPReportRecords* records = m_grid.GetRecords();
    // The match is exact and case-sensitive: "ab12" does not find "AB12". The search ends at the
    // first match, so of two lines with one reference the earlier record gets the focus.
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<COtherTitleViewRecord*>(records->GetAt(i));
        if (!record || record->Text(0) != text) continue;
        if (CXTPReportRow* row = m_grid.GetRows()->Find(record)) {
            m_grid.SetFocusedRow(row);
            m_grid.EnsureVisible(row);
        }
        return;
    }
}

void COtherTitleView::OnDisplay() {
    COtherTitleViewRecord* record = FocusedRecord();
    // Record numbers start at 1, so zero or less names no line.
    if (!record || record->RecordNumber() <= 0) return;
    const TitleKind kind = record->Kind();
    const long number = record->RecordNumber();
    const CString reference = record->Text(0);
    bool changed = false;
    {
        // The inner block ends this handle's life before FillList opens the table again.
        TableHandle titles;
        DATA4* t = nullptr;
        if (OpenTitles(m_doc, titles) && GoRecordChecked(t = titles.get(), number) == 0) {
            // A purge or delete elsewhere renumbers the lines: the row's line must still be there.
            if (!TitleRecordHolds(t, reference, kind)) {
                changed = true;
            } else {
                TitleLineMembers line;
                LoadTitleLine(t, line, kind);
                if (RunLineDialog(kind, false, line, this)) {
                    // The lock is taken after OK, so other users are not held up while the dialog
                    // is open. In exchange, the record has to be checked a second time under the
                    // lock.
                    if (d4lockInternal(t, number) != 0) {
                        error4set(d4code(t), 0);
                        ShowMessageBox(kLockingMessage);
                    } else if (d4go(t, number) != 0 || !TitleRecordHolds(t, reference, kind)) {
                        error4set(d4code(t), 0);
                        // Nothing was written on this path, so a plain unlock is enough.
                        d4unlock(t);
                        changed = true;
                    } else {
                        AssignTitleFields(t, line, kind);
                        UnlockAfterWrite(t);
                    }
                }
            }
            error4set(d4code(t), 0);
        }
    }
    FillList();
    // Told after the refill, as the message says that the list has already been refreshed.
    if (changed) ShowMessageBox(kChangedMessage);
}

void COtherTitleView::OnAdd() {
    {
        TableHandle titles;
        if (OpenTitles(m_doc, titles)) {
            // Asked after the table has opened, so a failed open ends without the question. No
            // means a line for lodgement, not a cancel.
            const TitleKind kind = ShowMessageBox(kAddQuestion, MB_YESNO) == IDYES ? TitleKind::PriorToSettlement
                                                                                   : TitleKind::Lodgement;
            const CString key = m_doc.GetCurrentRefNumKey();
            TitleLineMembers line;
            // A file that already has a line of this kind gets that line to edit; otherwise the
            // particulars come from the property.
            if (FindTitleLine(titles.get(), key, kind)) LoadTitleLine(titles.get(), line, kind);
            else LoadTitleFromProperty(m_doc, key, line);
            if (RunLineDialog(kind, true, line, this)) {
                const TitleSave saved = SaveTitleLine(titles.get(), key, line, kind);
                if (saved == TitleSave::Refused) {
                    ShowMessageBox(kLockingMessage);
                    // A refused save leaves the grid as it was; other outcomes, Cancel included,
                    // go on to the refill.
                    return;
                }
            }
        }
    }
    FillList();
}

void COtherTitleView::OnDelete() {
    COtherTitleViewRecord* focused = FocusedRecord();
    if (!focused || focused->RecordNumber() <= 0) return;
    if (ShowMessageBox(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    {
        TableHandle titles;
        if (OpenTable(m_doc, titles.Slot(), kTitlesTable, 0) != 1) return;
        DATA4* t = titles.get();
        INDEX4* index = nullptr;
        if (OpenIndex(m_doc, t, &index, kTitlesIndexRow) == 1) {
            // Packing rewrites and renumbers the whole table, so a lock on single records, as
            // Display takes, would not do.
            if (d4lockAllInternal(t) != 0) {
                error4set(d4code(t), 0);
                ShowMessageBox(kLockingMessage);
            } else {
                CXTPReportSelectedRows* selected = m_grid.GetSelectedRows();
                std::vector<COtherTitleViewRecord*> rows;
                for (int i = 0; i < selected->GetCount(); ++i)
                    if (auto* r = dynamic_cast<COtherTitleViewRecord*>(selected->GetAt(i)->GetRecord())) rows.push_back(r);
                // With no rows selected, the focused row is the one to delete.
                if (rows.empty()) rows.push_back(focused);
                for (COtherTitleViewRecord* r : rows)
                    if (GoRecordChecked(t, r->RecordNumber()) == 0 && TitleRecordHolds(t, r->Text(0), r->Kind()))
                        d4delete(t);
                const bool packed = PackTableChecked(t) == 0;
                // A failed pack is reported, but the lock is still released and the list refilled.
                if (!packed) ShowMessageBox(kFlushMessage);
                UnlockAfterWrite(t, !packed);
            }
        }
        error4set(d4code(t), 0);
    }
    // The refill replaces the grid's records, so focused and the pointers collected above must not
    // be used after it.
    FillList();
}

void COtherTitleView::OnPrint() {
    CPrintGridReport report;
    report.Title = "Title Register";
    report.ColumnCount = 6;
    const char* const captions[] = {"Ref #", "Seller", "Buyer", "Address", "Vol/Folio", "Sent To"};
    const int widths[] = {70, 150, 150, 200, 70, 150};
    for (int i = 0; i < 6; ++i) {
        report.ColumnNames.Add(captions[i]);
        report.ColumnWidths.Add(WORD(widths[i]));
    }
    // Called once the names and widths are complete, and before the first row is added.
    report.AddColumns();
    // The report is made from the grid's records, not the table, so it shows the lines as they
    // were at the last refill.
    CXTPReportRecords* records = m_grid.GetRecords();
    if (records->GetCount() == 0) {
        ShowMessageBox(kNothingToPrint);
        return;
    }
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<COtherTitleViewRecord*>(records->GetAt(i));
        if (!record) continue;
        report.AddRow();
        // Report cells count from 1 and record items from 0: item 0, the reference, goes to cell
        // 1.
        for (int item = 0; item < 6; ++item) report.SetCell(item + 1, record->Text(item));
    }
    // The first row stays blank as a gap; the second takes the closing text in its second column.
    report.AddRow();
    report.AddRow();
    report.SetCell(2, "End Report");
    CString path;
    // The time to the second keeps earlier reports from being overwritten: 09:30:05 on 14 June
    // 2024 gives TitleRegister_20240614093005.pdf. The casts are needed because Format takes
    // variable arguments.
    path.Format("%s\\TitleRegister_%s.pdf", (LPCTSTR)m_doc.GetScratchFolder(),
                (LPCTSTR)CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"));
    // The target path is set first, then the PDF is written, and only then is it shown.
    report.FileTo({path, CString(), false, InstalledViewer(m_doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

void COtherTitleView::OnSaveCsv() { SaveGridCsv(this, m_grid); }

void COtherTitleView::OnRowDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // The clicked row is not read from the notification; Display uses the focused row, which the
    // click has set.
    OnDisplay();
}

// ---- the commands -------------------------------------------------------------------------------

namespace file {

void RunTitleRegisterCommand(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    const CString key = doc.GetCurrentRefNumKey();
    // Trim changes the string it is called on, so it runs on a copy and key keeps its padding for
    // the lookups below.
    if (CString(key).Trim().IsEmpty()) {
        ctx.ReleaseConnection();
        return;
    }
    CTitleRegisterOptions options;
    if (options.DoModal() != IDOK) return;
    {
        TableHandle table(ctx.OpenTable(kTitlesTable));
        INDEX4* index = nullptr;
        // Any other choice, such as 2, edits nothing and goes on to the clean-up.
        if (table && OpenIndex(doc, table.get(), &index, kTitlesIndexRow) == 1 &&
            (options.m_choice == 0 || options.m_choice == 1)) {
            const TitleKind kind = options.m_choice == 0 ? TitleKind::PriorToSettlement : TitleKind::Lodgement;
            TitleLineMembers line;
            if (FindTitleLine(table.get(), key, kind)) LoadTitleLine(table.get(), line, kind);
            else LoadTitleFromProperty(doc, key, line);
            // The save runs only after OK, as the second condition is not evaluated on Cancel.
            if (RunLineDialog(kind, false, line, nullptr) &&
                SaveTitleLine(table.get(), key, line, kind) == TitleSave::Refused) {
                ctx.Tell(titles::kLockingMessage, shell::MessageIcon::Exclamation);
                return;
            }
        }
        if (table) error4set(d4code(table.get()), 0);
    }
    // The block above has ended the table handle by now, so no handle outlives the connection it
    // was opened on.
    ctx.ReleaseConnection();
}

void RunTitleRegisterScreenCommand(shell::CommandContext& ctx) {
    // The lambda holds ctx by reference and must not be kept beyond this call.
    shell::RunListPattern(ctx, [&] { return std::make_unique<shell::DialogSteps<COtherTitleView>>(ctx.Session()); });
}

// Has to run before either command can be dispatched. The dialog constructors call
// RegisterResources again, so that function must bear repeated calls.
void InstallTitleRegisterServices() {
    titles::RegisterResources();
    shell::RegisterCommandHandler(titles::kTitleRegisterCommand, &RunTitleRegisterCommand);
    shell::RegisterCommandHandler(titles::kTitleRegisterScreenCommand, &RunTitleRegisterScreenCommand);
}

}  // namespace file
