// The cheque and receipt print runs: see print_runs.h.
#include "trust/printing/ui/print_runs.h"

#include "core/db_connection.h"
#include "core/installation.h"
#include "core/printer_dc.h"
#include "core/printer_roles.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "platform/mfc/ui/afxdlgs.h"
#include "platform/mfc/ui/printer_output.h"
#include "platform/xbase/xbase.h"
#include "trust/printing/ui/print_layout.h"
#include "trust/trust_tables.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace trust {

const char kPrintJobTitle[] = "Norva Plus";
const char kUnknownParty[] = "*** UNKNOWN ***";

namespace {

constexpr char kTraceSource[] = "print_runs.cpp";
constexpr int kPropsRefIndex = 11;
constexpr int kRunLockAttempts = 2;
constexpr int kReceiptLockAttempts = 2;

template <class... Args>
void Trace(int line, const char* format, const Args&... args) {
    DebugTrace(5, line, kTraceSource, format, args...);
}

// Where the calling thread's last run went, when its printer writes files.
thread_local CString t_outputFile;

// Read before the DC goes: the job knows its file only while the DC holds it.
void NoteOutputFile(CDC& dc) { t_outputFile = CString(mfc::ui::printerOutputFile(dc.m_hDC).c_str()); }

std::mutex g_hookMutex;
ReceiptMarkingHook& MarkingHook() {
    static ReceiptMarkingHook hook;
    return hook;
}

// Keeps the session's connection open for the run (the server's busy flag).
class PrintJobActive {
public:
    explicit PrintJobActive(CSettlementDoc& doc) : m_doc(doc) { SetPrintJobActive(doc, 1); }
    ~PrintJobActive() { SetPrintJobActive(m_doc, 0); }

private:
    CSettlementDoc& m_doc;
};

// The run's own engine connection and the tables it opened; every table is closed and the
// connection ended when it goes.
class RunConnection {
public:
    explicit RunConnection(CSettlementDoc& doc) : m_doc(doc), m_engine(new CODE4{}) {
        if (InitEngine(m_engine.get()) != 0) {
            Trace(__LINE__, "Print run: the engine could not be initialised\n");
            return;
        }
        CODE4* c4 = m_engine.get();
        code4dataFolderSet(c4, doc.m_dataBaseDir);
        c4->errOff = 1;
        const int rc = code4connect(c4, doc.m_serverAddress, "23165", "PUBLIC", "", nullptr);
        c4->errOff = 0;
        code4timeoutSet(c4, -1);
        // A record or table held elsewhere is passed over (or fails the run) at once rather
        // than after the engine's long wait: the workstation is waiting for the answer.
        c4->lockAttempts = kRunLockAttempts;
        if (rc != 0) Trace(__LINE__, "Print run: no connection to the data folder (%d)\n", rc);
        m_connected = rc == 0;
    }
    ~RunConnection() {
        CloseAll();
        if (EngineInitialised(m_engine.get())) {
            code4close(m_engine.get());
            code4initUndo(m_engine.get());
        }
    }
    RunConnection(const RunConnection&) = delete;
    RunConnection& operator=(const RunConnection&) = delete;

    bool Connected() const { return m_connected; }
    CODE4* Engine() { return m_engine.get(); }

    // The table, with its index selected when one is given; null (traced) when either fails.
    DATA4* Open(int table, int index = -1) {
        if (!m_connected) return nullptr;
        DATA4* data = nullptr;
        CString failure;
        if (OpenTable(m_doc, m_engine.get(), &data, table, &failure) != 1) {
            Trace(__LINE__, "%s\n", failure);
            return nullptr;
        }
        if (index >= 0) {
            INDEX4* opened = nullptr;
            if (OpenIndex(m_doc, data, &opened, index, &failure) != 1) {
                Trace(__LINE__, "%s\n", failure);
                d4close(data);
                return nullptr;
            }
        }
        m_open.push_back(data);
        return data;
    }
    void Close(DATA4*& table) {
        if (!table) return;
        for (auto it = m_open.begin(); it != m_open.end(); ++it)
            if (*it == table) {
                m_open.erase(it);
                break;
            }
        d4close(table);
        table = nullptr;
    }
    void CloseAll() {
        for (DATA4* table : m_open) d4close(table);
        m_open.clear();
    }

private:
    CSettlementDoc& m_doc;
    std::unique_ptr<CODE4> m_engine;
    bool m_connected = false;
    std::vector<DATA4*> m_open;
};

}  // namespace

// The printer DC of a job on a role's printer: the application's selection made under the
// selection mutex, handed to a print dialog and turned into a DC.
PrinterResult OpenPrinterDc(CSettlementDoc& doc, int role, CDC& dc) {
    InstallPrinterDevices();
    std::lock_guard<std::mutex> lock(PrinterSelectionMutex());
    ApplicationPrinters& printers = GetApplicationPrinters();
    // Cheque and receipt forms are portrait.
    if (!SelectPrinterByName(printers, doc.GetPrinterName(role), doc.GetPrinterBin(role), 1))
        return PrinterResult::NotInstalled;
    CPrintDialog dialog(FALSE);
    ApplyPrinterSelection(printers, dialog);
    if (!dialog.GetDefaults()) return PrinterResult::NoDc;
    HDC hdc = dialog.CreatePrinterDC();
    if (!hdc || !dc.Attach(hdc)) return PrinterResult::NoDc;
    return PrinterResult::Ready;
}

int StartPrintJob(CDC& dc) {
    DOCINFO info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = kPrintJobTitle;
    return dc.StartDoc(&info);
}

bool EndPrintJob(CDC& dc, bool pagesOk) {
    bool ok = pagesOk;
    if (ok) {
        if (dc.EndDoc() <= 0) {
            Trace(__LINE__, "Failed Printer EndDoc\n");
            ok = false;
        } else {
            NoteOutputFile(dc);
        }
    } else if (dc.AbortDoc() <= 0) {
        Trace(__LINE__, "Failed Printer AbortDoc\n");
    }
    if (!dc.DeleteDC()) {
        Trace(__LINE__, "Failed Printer DeleteDC\n");
        ok = false;
    }
    return ok;
}

namespace {

CString ConveyancerOf(DATA4* props, const CString& refNum) {
    if (props && !refNum.IsEmpty() && d4seek(props, ReferenceKey(refNum)) == r4success && !d4deleted(props))
        return FieldTextTrimmed(props, "CONVEY");
    return kUnknownParty;
}

// The first live row of a NUMBER tag with `number` that `qualifies`; false when there is none.
template <class Qualifies>
bool SeekFirstNumbered(DATA4* table, long number, const Qualifies& qualifies) {
    if (!table) return false;
    for (int rc = d4seekDouble(table, double(number)); rc == r4success; rc = d4seekNextDouble(table, double(number)))
        if (!d4deleted(table) && qualifies()) return true;
    return false;
}

void TraceEngineError(int code, const char* operation) {
    Trace(__LINE__, "Error %d when performing %s\n", code, operation);
}

// Locks the cheque record and reads it again under the lock; false (unlocked again) when the
// lock is refused or the cheque is no longer waiting.
bool LockWaitingCheque(DATA4* lcheque, long record) {
    if (d4lock(lcheque, record) != 0) {
        error4set(d4code(lcheque), 0);
        Trace(__LINE__, "Cheque record %ld is locked by another user: left waiting\n", record);
        return false;
    }
    if (d4go(lcheque, record) != 0 || FieldTrue(lcheque, "PRINTFLAG") || d4deleted(lcheque)) {
        d4unlock(lcheque);
        return false;
    }
    return true;
}

// PRINTFLAG and today's TRANSDATE on the locked cheque, then its lock released.
bool MarkLockedCheque(DATA4* lcheque, const CString& today) {
    SetFieldTrue(lcheque, "PRINTFLAG", true);
    SetFieldText(lcheque, "TRANSDATE", today);
    const int rc = d4unlock(lcheque);
    if (rc != 0) {
        error4set(d4code(lcheque), 0);
        Trace(__LINE__, "Error %d when marking a cheque printed\n", rc);
        return false;
    }
    return true;
}

}  // namespace

CString TeamCodeOf(const CString& commandLine) {
    const int open = commandLine.ReverseFind('(');
    const int close = commandLine.ReverseFind(')');
    if (open < 0 || close <= open) return CString();
    return commandLine.Mid(open + 1, close - open - 1);
}

ChequeRunVariants ChequeRunVariants::ForFirm(const CString& firmCode) {
    ChequeRunVariants v;
    v.teamChequeBooks = FirmSelectsTeamChequeBooks(firmCode);
    v.secondDatabasePrinter = FirmSelectsSecondDatabaseChequePrinter(firmCode);
    v.secondPrinter = FirmSelectsSecondChequePrinter(firmCode);
    return v;
}

bool PrintWaitingCheques(CSettlementDoc& doc, const CString& commandLine) {
    return PrintWaitingCheques(doc, commandLine, ChequeRunVariants::ForFirm(doc.GetFirmCode(false)));
}

bool PrintWaitingCheques(const CString& commandLine) {
    CSettlementDoc* doc = GetSettlementDoc();
    return doc && PrintWaitingCheques(*doc, commandLine);
}

CString LastRunOutputFile() { return t_outputFile; }

bool PrintWaitingCheques(CSettlementDoc& doc, const CString& commandLine, const ChequeRunVariants& variants) {
    t_outputFile.Empty();
    PrintJobActive busy(doc);
    const CString team = TeamCodeOf(commandLine);
    Trace(__LINE__, "Opening Files\n");
    RunConnection run(doc);
    if (!run.Connected()) return false;

    CString abn;
    if (DATA4* trustacc = run.Open(kTrustaccTable)) {
        if (d4recCount(trustacc) > 0 && d4go(trustacc, 1) == 0) abn = FieldTextTrimmed(trustacc, "BANKABN");
        run.Close(trustacc);
    }
    DATA4* ucheque = run.Open(kUchequeTable, kUchequeNumIndex);
    DATA4* lcheque = ucheque ? run.Open(kLchequeTable) : nullptr;
    DATA4* props = lcheque ? run.Open(kPropsTable, kPropsRefIndex) : nullptr;
    if (!props) return false;

    Trace(__LINE__, "Checking for print flag\n");
    std::vector<long> waiting;
    const bool teamH = team == "H";
    for (int rc = d4top(lcheque); rc == 0 && !d4eof(lcheque); rc = d4skip(lcheque, 1)) {
        if (FieldTrue(lcheque, "PRINTFLAG") || d4deleted(lcheque)) continue;
        if (variants.teamChequeBooks && (FieldTextTrimmed(lcheque, "CFLAG") == "B") != teamH) continue;
        waiting.push_back(d4recNo(lcheque));
    }

    const bool second = variants.secondPrinter || (variants.secondDatabasePrinter && doc.m_companyNumber == 2);
    const int role = second ? PrinterTable::kCheque2 : PrinterTable::kCheque;
    const CString today = TodayDbf();

    // Without a printer nothing comes out: the cheques stay waiting and the run fails, so
    // that nobody is told they were printed.
    if (doc.GetPrinterName(role).IsEmpty()) {
        Trace(__LINE__, "No Printer selected\n");
        return false;
    }

    CDC dc;
    switch (OpenPrinterDc(doc, role, dc)) {
        case PrinterResult::Ready: break;
        case PrinterResult::NotInstalled: Trace(__LINE__, "Unable to find cheque printer entry\n"); return false;
        case PrinterResult::NoDc: Trace(__LINE__, "Failed Printer Attach\n"); return false;
    }
    if (StartPrintJob(dc) <= 0) {
        Trace(__LINE__, "Failed Printer StartDoc\n");
        dc.DeleteDC();
        return false;
    }
    DATA4* trusprnt = run.Open(kTrusprntTable);
    if (!trusprnt) {
        Trace(__LINE__, "Failed open print file\n");
        dc.AbortDoc();
        dc.DeleteDC();
        return false;
    }
    PrintLayoutOptions options;
    options.reportError = TraceEngineError;
    const std::vector<PrintPosition> positions = ReadPrintPositions(trusprnt, options.reportError);

    bool ok = true;
    bool lastPageOk = true;
    bool pageRefused = false;
    for (long record : waiting) {
        if (int rc = d4go(lcheque, record)) {
            TraceEngineError(rc, "go");
            continue;
        }
        if (!LockWaitingCheque(lcheque, record)) continue;
        const ChequeRecord cheque = ReadChequeRecord(lcheque);
        double amount = 0;
        const bool payable = SeekFirstNumbered(ucheque, cheque.number, [&] { return !FieldTrue(ucheque, "EFTCHQ"); });
        if (payable) amount = FieldDouble(ucheque, "AMOUNT");
        if (!payable) {
            // Nothing is left to pay on it (presented, cancelled or electronic): no cheque
            // for 0.00 goes out, and the workstation hears of it.
            Trace(__LINE__, "Cheque %06ld has no unpresented amount: not printed\n", cheque.number);
            MarkLockedCheque(lcheque, today);
            ok = false;
            continue;
        }
        const CString convey = ConveyancerOf(props, cheque.refNum);
        if (dc.StartPage() <= 0) {
            Trace(__LINE__, "Failed Printer StartPage\n");
            d4unlock(lcheque);
            pageRefused = true;
            break;
        }
        PrintChequeLayout(cheque, positions, abn, second, convey, amount, dc, options);
        lastPageOk = dc.EndPage() > 0;
        if (!MarkLockedCheque(lcheque, today)) ok = false;
    }

    if (pageRefused) {
        dc.AbortDoc();
        ok = false;
    } else if (lastPageOk) {
        if (dc.EndDoc() <= 0) {
            Trace(__LINE__, "Failed Printer EndDoc\n");
            ok = false;
        } else {
            NoteOutputFile(dc);
        }
    } else {
        // The last page did not end: the job is abandoned and the run reports it.
        if (dc.AbortDoc() <= 0) Trace(__LINE__, "Failed Printer AbortDoc\n");
        ok = false;
    }
    if (!dc.DeleteDC()) {
        Trace(__LINE__, "Failed Printer DeleteDC\n");
        ok = false;
    }
    Trace(__LINE__, "Cheques printed to printer queue\n");
    return ok;
}

ReceiptMarkingHook SetReceiptMarkingHook(ReceiptMarkingHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return std::exchange(MarkingHook(), std::move(hook));
}

namespace {

// Marks every waiting receipt in one transaction with both receipt tables locked whole:
// PRINTFLAG and TRANSDATE on lreceipt, TRANSDATE on its ureceipt row. The collected records
// in physical order; false when the locks are refused or the commit fails (nothing marked).
bool MarkWaitingReceipts(RunConnection& run, DATA4* ureceipt, DATA4* lreceipt, std::vector<long>& marked) {
    CODE4* c4 = run.Engine();
    const CString today = TodayDbf();
    code4unlock(c4);
    code4lockClear(c4);
    const int savedAttempts = c4->lockAttempts;
    c4->lockAttempts = kReceiptLockAttempts;
    bool ok = d4lockAddAll(ureceipt) == 0 && d4lockAddAll(lreceipt) == 0 && code4lock(c4) == 0;
    if (!ok) Trace(__LINE__, "Unable to lock the receipt tables\n");
    bool inTransaction = ok && code4tranStart(c4) == 0;
    ok = ok && inTransaction;
    if (ok) {
        for (int rc = d4top(lreceipt); ok && rc == 0 && !d4eof(lreceipt); rc = d4skip(lreceipt, 1)) {
            if (FieldTrue(lreceipt, "PRINTFLAG")) continue;
            const long number = long(std::lround(FieldDouble(lreceipt, "NUMBER")));
            const long record = d4recNo(lreceipt);
            if (SeekFirstNumbered(ureceipt, number, [] { return true; })) {
                SetFieldText(ureceipt, "TRANSDATE", today);
                ok = d4flush(ureceipt) == 0;
            }
            SetFieldTrue(lreceipt, "PRINTFLAG", true);
            SetFieldText(lreceipt, "TRANSDATE", today);
            ok = ok && d4flush(lreceipt) == 0;
            marked.push_back(record);
        }
        ReceiptMarkingHook hook;
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            hook = MarkingHook();
        }
        if (hook) hook();
    }
    if (inTransaction) {
        if (ok) {
            ok = code4tranCommit(c4) == 0;
            if (!ok) Trace(__LINE__, "Error committing transactions.\n");
        } else {
            code4tranRollback(c4);
        }
    }
    if (!ok) {
        error4set(c4, 0);
        marked.clear();
    }
    code4unlock(c4);
    code4lockClear(c4);
    c4->lockAttempts = savedAttempts;
    return ok;
}

struct ClearanceType {
    int type;
    CString name;
};

}  // namespace

bool PrintWaitingReceipts() {
    CSettlementDoc* doc = GetSettlementDoc();
    return doc && PrintWaitingReceipts(*doc);
}

bool PrintWaitingReceipts(CSettlementDoc& doc) {
    t_outputFile.Empty();
    PrintJobActive busy(doc);
    RunConnection run(doc);
    if (!run.Connected()) return false;

    ReceiptValues account;
    if (DATA4* trustacc = run.Open(kTrustaccTable)) {
        if (d4recCount(trustacc) > 0 && d4go(trustacc, 1) == 0) {
            account.note = FieldTextTrimmed(trustacc, "BANKRNOTE");
            account.abn = FieldTextTrimmed(trustacc, "BANKABN");
            account.freeText = FieldTextTrimmed(trustacc, "RFREETEXT");
        }
        run.Close(trustacc);
    }

    // The printer and the job first: no printer, a printer that is missing or a job that
    // does not start leaves every receipt waiting.
    if (doc.GetPrinterName(PrinterTable::kReceipt).IsEmpty()) {
        Trace(__LINE__, "No Printer selected\n");
        return false;
    }
    CDC dc;
    switch (OpenPrinterDc(doc, PrinterTable::kReceipt, dc)) {
        case PrinterResult::Ready: break;
        case PrinterResult::NotInstalled: Trace(__LINE__, "Unable to find receipt printer entry\n"); return false;
        case PrinterResult::NoDc: Trace(__LINE__, "Failed Printer Attach\n"); return false;
    }
    if (StartPrintJob(dc) <= 0) {
        Trace(__LINE__, "Failed Printer StartDoc\n");
        dc.DeleteDC();
        return false;
    }
    auto abandon = [&dc] {
        dc.AbortDoc();
        dc.DeleteDC();
    };

    DATA4* ureceipt = run.Open(kUreceiptTable, kUreceiptNumIndex);
    DATA4* lreceipt = ureceipt ? run.Open(kLreceiptTable) : nullptr;
    std::vector<long> marked;
    if (!lreceipt || !MarkWaitingReceipts(run, ureceipt, lreceipt, marked)) {
        abandon();
        return false;
    }

    std::vector<ClearanceType> types;
    if (DATA4* cleardays = run.Open(kCleardaysTable)) {
        for (int rc = d4top(cleardays); rc == 0 && !d4eof(cleardays); rc = d4skip(cleardays, 1))
            types.push_back(
                {int(std::lround(FieldDouble(cleardays, "TYPE"))), FieldTextTrimmed(cleardays, "CLEARNAME")});
        run.Close(cleardays);
    }
    DATA4* trusprnt = run.Open(kTrusprntTable);
    DATA4* ledgers = trusprnt ? run.Open(kLedgersTable, kLedgersRefIndex) : nullptr;
    DATA4* props = ledgers ? run.Open(kPropsTable, kPropsRefIndex) : nullptr;
    if (!props) {
        // The receipts are marked: the reprint dialog sets them waiting again.
        Trace(__LINE__, "Failed open print file\n");
        abandon();
        return false;
    }
    PrintLayoutOptions options;
    options.reportError = TraceEngineError;
    const std::vector<PrintPosition> positions = ReadPrintPositions(trusprnt, options.reportError);

    bool lastPageOk = true;
    bool pageRefused = false;
    for (long record : marked) {
        if (int rc = d4go(lreceipt, record)) {
            TraceEngineError(rc, "go");
            continue;
        }
        const ReceiptRecord receipt = ReadReceiptRecord(lreceipt);
        ReceiptValues values = account;
        if (SeekFirstNumbered(ureceipt, receipt.number, [] { return true; })) {
            values.amount = FieldDouble(ureceipt, "AMOUNT");
            // TYPE is one digit of text; the clearance types number theirs.
            const CString typeText = FieldTextTrimmed(ureceipt, "TYPE");
            const int type = typeText.IsEmpty() ? -1 : std::atoi(typeText);
            for (const ClearanceType& t : types)
                if (t.type == type) {
                    values.typeName = t.name;
                    break;
                }
        }
        if (SeekLedger(ledgers, receipt.refNum)) {
            values.buyer = FieldTextTrimmed(ledgers, "PURCHASER");
            values.seller = FieldTextTrimmed(ledgers, "VENDOR");
        } else {
            values.buyer = values.seller = kUnknownParty;
        }
        values.convey = ConveyancerOf(props, receipt.refNum);
        if (dc.StartPage() <= 0) {
            Trace(__LINE__, "Failed Printer StartPage\n");
            pageRefused = true;
            break;
        }
        PrintReceiptLayout(receipt, positions, values, dc, options);
        lastPageOk = dc.EndPage() > 0;
        if (!lastPageOk) Trace(__LINE__, "Failed Printer EndPage\n");
    }

    const bool ok = EndPrintJob(dc, !pageRefused && lastPageOk);
    Trace(__LINE__, "Receipts printed to printer queue\n");
    return ok;
}

}  // namespace trust
