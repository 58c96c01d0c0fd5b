// The printer positions set-up: see printer_positions.h.
#include "trust/printing/ui/printer_positions.h"

#include "controls/button_images.h"
#include "controls/resources.h"
#include "core/printer_roles.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/net/tcp.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/printing/ui/print_request.h"
#include "trust/printing/ui/print_runs.h"
#include "trust/printing/ui/print_server.h"
#include "trust/trust_tables.h"

#include <cmath>
#include <mutex>

namespace trust {

// Lets a user edit, save and try out where the fields of cheques and receipts are printed. Table
// rows are split by mode into three lists held by the dialog; the grid shows one list, and its
// cells go back into that list before another is shown or a save starts. The grid ties an entry to
// its field by index, so loading, showing and saving must keep the order. A save writes the three
// lists in one transaction, and both OK and the test go on only when it succeeded.
const char kPrintPositionsName[] = "Printer Positions";

namespace {

constexpr char kTraceSource[] = "printer_positions.cpp";
constexpr int kSaveLockAttempts = 2;
// Both cheque lists take their names from ChequePrintFields, so this count must not exceed the
// length of that array.
constexpr int kCheque2FieldCount = kChequeFieldCount;

template <class... Args>
void Trace(int line, const char* format, const Args&... args) {
    DebugTrace(5, line, kTraceSource, format, args...);
}

const char* const* FieldsOf(int list) { return list == kReceiptList ? ReceiptPrintFields : ChequePrintFields; }
int FieldCountOf(int list) {
    return list == kReceiptList ? kReceiptFieldCount : list == kCheque2List ? kCheque2FieldCount : kChequeFieldCount;
}
// SortPrintPositions tells the lists apart by these same three letters. A letter changed only here
// would make the saved rows drop out at the next load.
const char* ModeOf(int list) { return list == kReceiptList ? "R" : list == kCheque2List ? "H" : "C"; }

// Starts at the present size, so entries read from the table stay untouched: with 3 rows read, the
// first entry added takes the name at index 3. A list as long as its field list, or longer, gains
// nothing.
void FillUp(std::vector<PrintPosition>& entries, int list) {
    for (int i = int(entries.size()); i < FieldCountOf(list); ++i) {
        PrintPosition p;
        p.mode = ModeOf(list);
        p.name = FieldsOf(list)[i];
        entries.push_back(p);
    }
}

// Changes the record buffer only, so the caller must first go to a record or start an append, and
// afterwards flush or append. MODE comes from the list being written and not from p.mode, which
// puts the row into the same list at the next load.
void WriteEntry(DATA4* table, const PrintPosition& p, const char* mode) {
    SetFieldText(table, "MODE", mode);
    SetFieldText(table, "NAME", p.name);
    SetFieldDouble(table, "COL", p.col);
    SetFieldDouble(table, "ROW", p.row);
    SetFieldDouble(table, "LEN", p.len);
    SetFieldDouble(table, "TEXTSIZE", p.textSize);
    SetFieldText(table, "TEXT", p.text);
}

}  // namespace

std::vector<PrintPosition>& PrintPositionLists::Of(int list) {
    return list == kReceiptList ? receipt : list == kCheque2List ? cheque2 : cheque;
}
const std::vector<PrintPosition>& PrintPositionLists::Of(int list) const {
    return list == kReceiptList ? receipt : list == kCheque2List ? cheque2 : cheque;
}

PrintPositionLists SortPrintPositions(const std::vector<PrintPosition>& rows) {
    PrintPositionLists lists;
    for (const PrintPosition& p : rows) {
        if (p.mode == "C") lists.cheque.push_back(p);
        else if (p.mode == "R") lists.receipt.push_back(p);
        else if (p.mode == "H") lists.cheque2.push_back(p);
    }
    // The copy happens only when there is no "H" row at all. With 3 "C" rows and no "H" row the
    // second list starts with 3 copies; with a single "H" row it starts with that one and the rest
    // is filled up. Once saved, the copies are "H" rows of their own and no longer follow the
    // cheque list.
    if (lists.cheque2.empty()) {
        lists.cheque2 = lists.cheque;
        for (PrintPosition& p : lists.cheque2) p.mode = "H";
    }
    // Filling must come after the copy: a list filled first would not be empty, and the cheque
    // positions would not be taken over.
    FillUp(lists.cheque, kChequeList);
    FillUp(lists.receipt, kReceiptList);
    FillUp(lists.cheque2, kCheque2List);
    // Set even when there were no rows, so a table that opened but was empty can still be saved.
    lists.loaded = true;
    return lists;
}

PrintPositionLists LoadPrintPositions(CSettlementDoc& doc) {
    DATA4* trusprnt = nullptr;
    // The empty result keeps loaded false, and SavePrintPositions turns such lists away.
    if (OpenTable(doc, &trusprnt, kTrusprntTable, 0) != 1) return {};
    const std::vector<PrintPosition> rows = ReadPrintPositions(trusprnt, {});
    d4close(trusprnt);
    return SortPrintPositions(rows);
}

PositionSaveResult SavePrintPositions(CSettlementDoc& doc, const PrintPositionLists& lists,
                                      const std::function<void(const char*)>& beforeWrite) {
    DATA4* table = nullptr;
    // Lists the table never gave would replace every position with nothing.
    if (!lists.loaded || OpenTable(doc, &table, kTrusprntTable, 1) != 1) {
        ShowMessageBox(InUseMessage(kPrintPositionsName), MB_OK);
        return PositionSaveResult::InUse;
    }
    CODE4* c4 = doc.m_engine;
    // The engine belongs to the document and is used outside this save, so its setting is kept
    // here and put back by finish on each way out.
    const int savedAttempts = c4->lockAttempts;
    c4->lockAttempts = kSaveLockAttempts;
    // Empties the queue of pending locks, since code4lock tries to take everything queued and not
    // just this table.
    code4lockClear(c4);
    // Every return after this point has to call finish, or the table would stay locked and open
    // and the engine would keep the short lock attempts.
    auto finish = [&] {
        code4unlock(c4);
        code4lockClear(c4);
        c4->lockAttempts = savedAttempts;
        d4close(table);
    };
    if (d4lockAddAll(table) != 0 || code4lock(c4) != r4success) {
        error4set(c4, 0);
        finish();
        ShowMessageBox(InUseMessage(kPrintPositionsName), MB_OK);
        return PositionSaveResult::InUse;
    }
    // Record numbers are collected before anything is written, because the writes move the current
    // record. Deleted rows are passed over and are not reused.
    std::vector<long> live;
    for (int rc = d4top(table); rc == r4success && !d4eof(table); rc = d4skip(table, 1))
        if (!d4deleted(table)) live.push_back(d4recNo(table));
    error4set(c4, 0);

    if (int rc = code4tranStart(c4)) {
        ShowEngineError(rc, "tranStart");
        error4set(c4, 0);
        finish();
        return PositionSaveResult::Failed;
    }
    int failure = 0;
    const char* failedOperation = "";
    // Runs one write unless an earlier one failed. The first failure is kept with its name and
    // turns the remaining calls into no-ops, so the loops below need no exit of their own.
    auto step = [&](const char* name, const auto& write) {
        if (failure) return;
        if (beforeWrite) beforeWrite(name);
        const int rc = write();
        if (rc != 0) {
            failure = rc;
            failedOperation = name;
        }
    };
    // Entries take the live records in turn, and next runs on across the three lists. With live
    // records 2, 5 and 9 and five entries, the first three entries are rewritten into 2, 5 and 9
    // and the last two are appended.
    size_t next = 0;
    for (int list : {kChequeList, kReceiptList, kCheque2List}) {
        for (const PrintPosition& p : lists.Of(list)) {
            if (next < live.size()) {
                const long record = live[next++];
                step("write", [&] {
                    if (int rc = d4go(table, record)) return rc;
                    WriteEntry(table, p, ModeOf(list));
                    return d4flush(table);
                });
            } else {
                step("append", [&] {
                    if (int rc = d4appendStart(table, 0)) return rc;
                    // Clears what the buffer held from the record before, so that fields
                    // WriteEntry does not set start out blank.
                    d4blank(table);
                    WriteEntry(table, p, ModeOf(list));
                    return d4append(table);
                });
            }
        }
    }
    // Reached with work to do only when there are more live records than entries: with three live
    // records and two entries, the third is deleted.
    for (; next < live.size(); ++next) {
        const long record = live[next];
        step("delete", [&] {
            if (int rc = d4go(table, record)) return rc;
            d4delete(table);
            return d4flush(table);
        });
    }
    if (failure) {
        // The engine refuses work while an error code is set, so it is cleared before the
        // rollback, and again after it so that unlocking and closing can run. The code to be shown
        // is already held in failure.
        error4set(c4, 0);
        code4tranRollback(c4);
        error4set(c4, 0);
        finish();
        ShowEngineError(failure, failedOperation);
        return PositionSaveResult::Failed;
    }
    if (int rc = code4tranCommit(c4)) {
        error4set(c4, 0);
        code4tranRollback(c4);
        error4set(c4, 0);
        finish();
        ShowEngineError(rc, "commit");
        return PositionSaveResult::Failed;
    }
    // The positions are saved; the deleted rows a failed pack leaves are passed over.
    if (int rc = d4pack(table)) {
        error4set(c4, 0);
        ShowEngineError(rc, "pack");
    }
    finish();
    return PositionSaveResult::Saved;
}

int SamplePrinterRole(int list) {
    return list == kReceiptList ? PrinterTable::kReceipt
           : list == kCheque2List ? PrinterTable::kCheque2
                                  : PrinterTable::kCheque;
}

// The job is started before the table is opened, so each way out has to end or abort it and
// release the device context.
bool PrintPositionSample(CSettlementDoc& doc, const PrintPositionLists& lists, int list) {
    CDC dc;
    if (OpenPrinterDc(doc, SamplePrinterRole(list), dc) != PrinterResult::Ready) {
        Trace(__LINE__, "Failed Printer Attach\n");
        return false;
    }
    if (StartPrintJob(dc) <= 0) {
        Trace(__LINE__, "Failed Printer StartDoc\n");
        dc.DeleteDC();
        return false;
    }
    DATA4* trusprnt = nullptr;
    if (OpenTable(doc, &trusprnt, kTrusprntTable, 0) != 1) {
        Trace(__LINE__, "Failed open print file\n");
        dc.AbortDoc();
        dc.DeleteDC();
        return false;
    }
    bool ok = dc.StartPage() > 0;
    if (!ok) {
        Trace(__LINE__, "Failed Printer StartPage\n");
    } else {
        // The receipt page is drawn from the saved rows, the cheque pages from the lists passed
        // in. Edits not yet saved would therefore be missing from a receipt sample.
        if (list == kReceiptList) PrintReceiptSample(ReadPrintPositions(trusprnt, {}), dc);
        else PrintChequeSample(lists.Of(list), dc);
        // EndPage is called only for a page that started; a failure of either call reaches
        // EndPrintJob through ok.
        ok = dc.EndPage() > 0;
    }
    d4close(trusprnt);
    return EndPrintJob(dc, ok);
}

void RegisterPrinterPositionResources() {
    // The dialog's constructor calls this while preparing the base class argument, so the template
    // exists before CDialog is given its IDD. Later dialogs find it registered.
    static std::once_flag once;
    std::call_once(once, [] {
        mfc::ui::DialogBuilder(CTrustSetupPrinter::IDD, "Cheque / Receipt Printer Positions", 0, 0, 480, 300)
            .Font("MS Shell Dlg", 8)
            .AutoRadioButton("Cheque Printer Setup", kIdcChequeSetup, 7, 7, 100, 10, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("Receipt Printer Setup", kIdcReceiptSetup, 115, 7, 100, 10)
            .AutoRadioButton("Cheque #2 Printer Setup", kIdcCheque2Setup, 223, 7, 110, 10)
            .Control("", kIdcPositionGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER | WS_GROUP, 7, 22, 466,
                     250)
            .PushButton("&Test", kIdcTestPositions, 7, 279, 50, 14)
            .DefPushButton("OK", IDOK, 366, 279, 50, 14)
            .PushButton("Cancel", IDCANCEL, 423, 279, 50, 14)
            .Register();
    });
}

}  // namespace trust

using namespace trust;

IMPLEMENT_SERIAL(CTrustSetupPrinterRecord, CXTPReportRecord, 1)

CTrustSetupPrinterRecord::CTrustSetupPrinterRecord(int number, const CString& name, const PrintPosition& entry) {
    // The order of the items is a contract: StoreInto reads them back by index, and the columns
    // set up in OnInitDialog use the same indexes 0 to 6.
    CString text;
    text.Format("%d", number);
    AddItem(new CXTPReportRecordItemText(text))->SetEditable(FALSE);
    AddItem(new CXTPReportRecordItemText(name))->SetEditable(FALSE);
    AddItem(new CXTPReportRecordItemNumber(entry.row));
    AddItem(new CXTPReportRecordItemNumber(entry.col));
    AddItem(new CXTPReportRecordItemNumber(entry.len));
    AddItem(new CXTPReportRecordItemNumber(entry.textSize));
    AddItem(new CXTPReportRecordItemText(entry.text));
}

void CTrustSetupPrinterRecord::CreateItems() {
    AddItem(new CXTPReportRecordItemText(""))->SetEditable(FALSE);
    AddItem(new CXTPReportRecordItemText(""))->SetEditable(FALSE);
    for (int i = 0; i < 4; ++i) AddItem(new CXTPReportRecordItemNumber(0));
    AddItem(new CXTPReportRecordItemText(""));
}

void CTrustSetupPrinterRecord::StoreInto(PrintPosition& entry) const {
    // Cells hold doubles, so a typed fraction is rounded to the nearest whole number, halves away
    // from zero: 12.5 is stored as 13 and -1 stays -1.
    auto number = [this](int item) {
        return int(std::lround(static_cast<CXTPReportRecordItemNumber*>(GetItem(item))->GetValue()));
    };
    entry.row = number(2);
    entry.col = number(3);
    entry.len = number(4);
    entry.textSize = number(5);
    entry.text = static_cast<CXTPReportRecordItemText*>(GetItem(6))->GetValue();
}

BEGIN_MESSAGE_MAP(CTrustSetupPrinter, CDialog)
    ON_BN_CLICKED(kIdcChequeSetup, OnLayoutChanged)
    ON_BN_CLICKED(kIdcReceiptSetup, OnLayoutChanged)
    ON_BN_CLICKED(kIdcCheque2Setup, OnLayoutChanged)
    ON_BN_CLICKED(kIdcTestPositions, OnTest)
END_MESSAGE_MAP()

CTrustSetupPrinter::CTrustSetupPrinter(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterPrinterPositionResources(), IDD), pParent), m_doc(doc) {}

void CTrustSetupPrinter::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kIdcChequeSetup, m_layout);
    DDX_Control(pDX, kIdcPositionGrid, m_grid);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcTestPositions, m_btnTest);
}

BOOL CTrustSetupPrinter::OnInitDialog() {
    // The base call runs the data exchange that attaches m_grid and the buttons to their windows,
    // so it must come before they are used.
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    struct Column {
        const char* caption;
        int width;
    };
    const Column columns[] = {{"#", 25},  {"Name", 80}, {"Row", 40},          {"Col", 40},
                              {"Len", 40}, {"Size", 40}, {"Text Message", 450}};
    for (int i = 0; i < 7; ++i) {
        CXTPReportColumn* column = m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
        // Number and name, columns 0 and 1, are read-only; StoreInto does not read them back.
        column->SetEditable(i >= 2);
    }
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.AllowEdit(TRUE);
    m_grid.FocusSubItems(TRUE);
    m_lists = LoadPrintPositions(m_doc);
    m_shown = m_layout;
    ShowPrintPositionGrid();
    return TRUE;
}

void CTrustSetupPrinter::ShowPrintPositionGrid() {
    UpdateData(TRUE);
    // DDX_Radio gives -1 when no button is chosen, which falls back to the cheque list.
    if (m_layout < 0) m_layout = kChequeList;
    m_shown = m_layout;
    m_grid.ResetContent(FALSE);
    const std::vector<PrintPosition>& entries = m_lists.Of(m_shown);
    const char* const* fields = m_shown == kReceiptList ? ReceiptPrintFields : ChequePrintFields;
    const int fieldCount = m_shown == kReceiptList ? kReceiptFieldCount : kChequeFieldCount;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The name shown comes from the field list and not from the entry. A row beyond the field
        // list shows an empty name, while its own name stays in the entry and is written back.
        const CString name = int(i) < fieldCount ? CString(fields[i]) : CString();
        m_grid.AddRecord(new CTrustSetupPrinterRecord(int(i) + 1, name, entries[i]));
    }
    m_grid.Populate();
}

void CTrustSetupPrinter::StorePrintPositionGrid() {
    // Ends an open cell edit and accepts its text; otherwise the value still being typed would be
    // missed.
    if (m_grid.IsEditMode()) m_grid.EndEdit(TRUE);
    std::vector<PrintPosition>& entries = m_lists.Of(m_shown);
    CXTPReportRecords* records = m_grid.GetRecords();
    for (int i = 0; i < records->GetCount() && i < int(entries.size()); ++i)
        static_cast<CTrustSetupPrinterRecord*>(records->GetAt(i))->StoreInto(entries[size_t(i)]);
}

void CTrustSetupPrinter::OnLayoutChanged() {
    // Storing must come first: m_shown still names the list the grid was filled from, and
    // ShowPrintPositionGrid changes it to the newly chosen one. In the other order the edits would
    // be lost.
    StorePrintPositionGrid();
    ShowPrintPositionGrid();
}

bool CTrustSetupPrinter::Save() {
    UpdateData(TRUE);
    // From here on m_lists holds the edits, even when the save below fails, so a second try writes
    // them again.
    StorePrintPositionGrid();
    return SavePrintPositions(m_doc, m_lists, m_beforeWrite) == PositionSaveResult::Saved;
}

void CTrustSetupPrinter::OnOK() {
    if (!Save()) return;
    CDialog::OnOK();
}

void CTrustSetupPrinter::TestComms() {
    const CString server = m_doc.GetPrintServer();
    // The CR ends the command line for the server. The text matches none of its commands, so
    // nothing is printed, but it is answered all the same, and a non-empty answer other than a
    // bare "Refused" counts as working.
    const trust::PrintRequestResult r = trust::SendPrintRequest(server, m_doc.m_printServerPort, "Test Comms\r",
                                                                m_replyWaitMillis, trust::PrintRequester::Of(m_doc));
    CString text;
    if (!r.connected)
        text.Format("Connect Failed! Unable to Test Comms\nPlease check the server (%s) is running", server.GetString());
    else if (r.answered && !r.reply.empty() && r.reply != trust::kRefusedReply)
        text.Format("Comms to server (%s) Works", server.GetString());
    else
        text.Format("No Comms ! to server (%s) Works", server.GetString());
    ShowMessageBox(text, MB_OK);
}

void CTrustSetupPrinter::OnTest() {
    // Without a successful save there is no test, so the sample page matches what the table now
    // holds.
    if (!Save()) return;
    if (m_doc.GetPrintServer() != m_doc.GetMachineName() || m_doc.GetSessionName() != "CONSOLE") TestComms();
    else PrintPositionSample(m_doc, m_lists, m_shown);
}
