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
#include "platform/print/print_system.h"
#include "platform/mfc/ui/printer_output.h"
#include "platform/xbase/xbase.h"
#include "trust/printing/ui/print_layout.h"
#include "trust/posting_run.h"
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

// Why the calling thread's last run failed, and whether for want of a printer.
thread_local CString t_failure;
thread_local bool t_noPrinter = false;
thread_local bool t_nothingPlaced = false;

// Read before the DC goes: the job knows its file only while the DC holds it.
void NoteOutputFile(CDC& dc) { t_outputFile = CString(mfc::ui::printerOutputFile(dc.m_hDC).c_str()); }

void StartRun() {
    t_outputFile.Empty();
    t_failure.Empty();
    t_noPrinter = false;
    t_nothingPlaced = false;
}

// What the print system said of a job that did not print; empty when it said nothing.
void NoteJobFailure() {
    if (const auto outcome = print::lastJobOutcome(); outcome && !outcome->completed())
        t_failure = CString(print::JobOutcomeText(*outcome).c_str());
}

struct RoleWords {
    const char* items;   // "cheques"
    const char* label;   // the row of Printer Setup
};
RoleWords WordsOf(int role) {
    if (role == PrinterTable::kReceipt) return {"receipts", "Receipts"};
    if (role == PrinterTable::kCheque2) return {"cheques", "Cheques#2"};
    return {"cheques", "Cheques"};
}

// A role without a printer it can use: the run fails, and the user is told where it is set.
bool NoPrinter(CSettlementDoc& doc, int role) {
    const RoleWords w = WordsOf(role);
    const CString name = doc.GetPrinterName(role);
    if (name.IsEmpty())
        t_failure.Format("No printer is set up for the %s: it is set as \"%s\" in Printer Setup on the "
                         "print-server machine.",
                         w.items, w.label);
    else
        t_failure.Format("The printer \"%s\" set up for the %s is not installed on the print-server machine: "
                         "choose an installed one as \"%s\" in Printer Setup there.",
                         name.GetString(), w.items, w.label);
    t_noPrinter = true;
    return false;
}

// A layout that places nothing would print blank forms that count as printed.
bool PlacesAField(const std::vector<PrintPosition>& positions, const char* mode) {
    for (const PrintPosition& p : positions)
        if (p.mode == mode && p.row > 0 && p.col != -1) return true;
    return false;
}
bool NothingPlaced(const char* items) {
    t_failure.Format("The %s layout places no field, so the forms would come out blank: set where each field "
                     "goes in Printer Positions.",
                     items);
    t_nothingPlaced = true;
    return false;
}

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

const char kMarkedWithoutPrinting[] = "MARKED PRINTED WITHOUT PRINTING";

const char kNoPrintRightMessage[] =
    "You do not have permission to print cheques and receipts.\nPlease see your supervisor if you require access "
    "to this area";

CString PrintRequesterRefusal(CSettlementDoc& doc, const CString& userIn) {
    CString user = userIn;
    user.Trim();
    RunConnection run(doc);
    long rights = -1;
    if (DATA4* users = run.Open(kUsersTable)) {
        for (int rc = d4top(users); rc == 0 && !d4eof(users); rc = d4skip(users, 1)) {
            if (d4deleted(users) || FieldTextTrimmed(users, "USERNAME").CompareNoCase(user) != 0) continue;
            rights = FieldInt(users, "TRUST_FLAG") & 0xFFFF;
            break;
        }
        run.Close(users);
    }
    if (rights < 0 || (rights & kPrintChequesRight) == 0) {
        Trace(__LINE__, "Print request of %s refused: no right to print\n", user);
        return kNoPrintRightMessage;
    }
    if ((rights & kPassTrustLockBit) != 0) return CString();
    bool locked = true;  // unread, the lock is taken as held
    if (DATA4* setup = run.Open(kSetupTable)) {
        if (d4top(setup) == 0 && !d4eof(setup)) locked = FieldTrue(setup, "TRUSTLOCK");
        run.Close(setup);
    }
    if (locked) {
        Trace(__LINE__, "Print request of %s refused: the trust is locked\n", user);
        return kTrustLockedMessage;
    }
    return CString();
}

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
            NoteJobFailure();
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

// Locks the cheque record (the run's other locks stay) and reads it again under the lock;
// false when the lock is refused or the cheque is no longer waiting.
bool LockWaitingCheque(DATA4* lcheque, long record) {
    if (d4lock(lcheque, record) != 0) {
        error4set(d4code(lcheque), 0);
        Trace(__LINE__, "Cheque record %ld is locked by another user: left waiting\n", record);
        return false;
    }
    return d4go(lcheque, record) == 0 && !FieldTrue(lcheque, "PRINTFLAG") && !d4deleted(lcheque);
}

// PRINTFLAG and today's TRANSDATE on a cheque the run holds locked.
bool MarkLockedCheque(DATA4* lcheque, long record, const CString& today) {
    int rc = d4go(lcheque, record);
    if (rc == 0) {
        SetFieldTrue(lcheque, "PRINTFLAG", true);
        SetFieldText(lcheque, "TRANSDATE", today);
        rc = d4flush(lcheque);
    }
    if (rc != 0) {
        error4set(d4code(lcheque), 0);
        Trace(__LINE__, "Error %d when marking a cheque printed\n", rc);
        return false;
    }
    return true;
}

// The log's row that says an item was marked printed without being printed: a row of the
// item's number in the form of the log's adjustment rows (AMOUNT 0, PRINTFLAG true,
// FIRSTFLAG false, so no run, reprint, total or deposit takes it), dated the day of the
// marking, with kMarkedWithoutPrinting as DETAILS (and as DRAWER in the receipt log).
// Appended after the current row, whose values it copies; false when the engine refused.
bool AppendNotPrintedRow(DATA4* log, bool receipt, const CString& today) {
    const double number = FieldDouble(log, "NUMBER");
    const CString refNum = FieldTextTrimmed(log, "REFNUM");
    const CString name = FieldTextTrimmed(log, "NAME");
    const CString mode = receipt ? FieldTextTrimmed(log, "MODEFLAG") : CString();
    const CString book = receipt ? CString() : FieldTextTrimmed(log, "CFLAG");
    const bool reset = FieldTrue(log, "RESETFLAG");
    int rc = d4appendStart(log, 0);
    if (rc == 0) {
        d4blank(log);
        SetFieldDouble(log, "NUMBER", number);
        SetFieldText(log, "REFNUM", refNum);
        SetFieldText(log, "TRANSDATE", today);
        SetFieldText(log, "NAME", name);
        SetFieldText(log, "DETAILS", kMarkedWithoutPrinting);
        SetFieldDouble(log, "AMOUNT", 0);
        SetFieldTrue(log, "FIRSTFLAG", false);
        SetFieldTrue(log, "PRINTFLAG", true);
        SetFieldTrue(log, "RESETFLAG", reset);
        if (receipt) {
            SetFieldText(log, "MODEFLAG", mode);
            SetFieldText(log, "DRAWER", kMarkedWithoutPrinting);
        } else {
            SetFieldTrue(log, "BANKCHFLAG", false);
            SetFieldTrue(log, "EFTCHQ", false);
            SetFieldTrue(log, "CHQBOOK", false);
            SetFieldText(log, "CFLAG", book);
        }
        rc = d4append(log);
    }
    if (rc != 0) {
        error4set(d4code(log), 0);
        Trace(__LINE__, "Error %d when noting an item marked printed without printing\n", rc);
        return false;
    }
    return true;
}

// The waiting cheques of the run's book, in physical order.
std::vector<long> WaitingCheques(DATA4* lcheque, const CString& team, const ChequeRunVariants& variants) {
    std::vector<long> waiting;
    const bool teamH = team == "H";
    for (int rc = d4top(lcheque); rc == 0 && !d4eof(lcheque); rc = d4skip(lcheque, 1)) {
        if (FieldTrue(lcheque, "PRINTFLAG") || d4deleted(lcheque)) continue;
        if (variants.teamChequeBooks && (FieldTextTrimmed(lcheque, "CFLAG") == "B") != teamH) continue;
        waiting.push_back(d4recNo(lcheque));
    }
    return waiting;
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

CString LastRunFailure() { return t_failure; }
bool LastRunFoundNoPrinter() { return t_noPrinter; }
bool LastRunPlacedNothing() { return t_nothingPlaced; }

bool PrintWaitingCheques(CSettlementDoc& doc, const CString& commandLine, const ChequeRunVariants& variants) {
    StartRun();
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
    const std::vector<long> waiting = WaitingCheques(lcheque, team, variants);

    const bool second = variants.secondPrinter || (variants.secondDatabasePrinter && doc.m_companyNumber == 2);
    const int role = second ? PrinterTable::kCheque2 : PrinterTable::kCheque;
    const CString today = TodayDbf();

    // Without a printer nothing comes out: the cheques stay waiting and the run fails, so
    // that nobody is told they were printed.
    if (doc.GetPrinterName(role).IsEmpty()) {
        Trace(__LINE__, "No Printer selected\n");
        return NoPrinter(doc, role);
    }
    CDC dc;
    switch (OpenPrinterDc(doc, role, dc)) {
        case PrinterResult::Ready: break;
        case PrinterResult::NotInstalled: Trace(__LINE__, "Unable to find cheque printer entry\n"); return NoPrinter(doc, role);
        case PrinterResult::NoDc: Trace(__LINE__, "Failed Printer Attach\n"); return false;
    }
    DATA4* trusprnt = run.Open(kTrusprntTable);
    if (!trusprnt) {
        Trace(__LINE__, "Failed open print file\n");
        dc.DeleteDC();
        return false;
    }
    PrintLayoutOptions options;
    options.reportError = TraceEngineError;
    const std::vector<PrintPosition> positions = ReadPrintPositions(trusprnt, options.reportError);
    if (!waiting.empty() && !PlacesAField(positions, second ? "H" : "C")) {
        Trace(__LINE__, "The cheque layout places no field\n");
        dc.DeleteDC();
        return NothingPlaced("cheque");
    }
    if (StartPrintJob(dc) <= 0) {
        Trace(__LINE__, "Failed Printer StartDoc\n");
        dc.DeleteDC();
        return false;
    }

    // Each printed cheque stays locked until the printer has said what became of the job:
    // only a job that completed marks them, so a job that is held or cannot reach its
    // printer leaves them waiting, and nobody changes them meanwhile.
    code4unlockAutoSet(run.Engine(), 0);
    bool ok = true;
    bool lastPageOk = true;
    bool pageRefused = false;
    std::vector<long> printed;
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
            MarkLockedCheque(lcheque, record, today);
            ok = false;
            continue;
        }
        const CString convey = ConveyancerOf(props, cheque.refNum);
        if (dc.StartPage() <= 0) {
            Trace(__LINE__, "Failed Printer StartPage\n");
            pageRefused = true;
            break;
        }
        PrintChequeLayout(cheque, positions, abn, second, convey, amount, dc, options);
        lastPageOk = dc.EndPage() > 0;
        printed.push_back(record);
    }

    bool completed = false;
    if (pageRefused) {
        dc.AbortDoc();
    } else if (lastPageOk) {
        if (dc.EndDoc() <= 0) {
            Trace(__LINE__, "Failed Printer EndDoc\n");
            NoteJobFailure();
        } else {
            NoteOutputFile(dc);
            completed = true;
        }
    } else {
        // The last page did not end: the job is abandoned and the run reports it.
        if (dc.AbortDoc() <= 0) Trace(__LINE__, "Failed Printer AbortDoc\n");
    }
    if (!dc.DeleteDC()) Trace(__LINE__, "Failed Printer DeleteDC\n");
    if (completed)
        for (long record : printed)
            if (!MarkLockedCheque(lcheque, record, today)) ok = false;
    if (d4unlock(lcheque) != 0) {
        error4set(d4code(lcheque), 0);
        Trace(__LINE__, "Error when marking the cheques printed\n");
        ok = false;
    }
    if (!completed) return false;
    Trace(__LINE__, "Cheques printed to printer queue\n");
    return ok;
}

int MarkWaitingChequesUnprinted(CSettlementDoc& doc, const CString& commandLine) {
    return MarkWaitingChequesUnprinted(doc, commandLine, ChequeRunVariants::ForFirm(doc.GetFirmCode(false)));
}

int MarkWaitingChequesUnprinted(CSettlementDoc& doc, const CString& commandLine, const ChequeRunVariants& variants) {
    RunConnection run(doc);
    DATA4* lcheque = run.Open(kLchequeTable);
    if (!lcheque) return -1;
    CODE4* c4 = run.Engine();
    code4unlockAutoSet(c4, 0);
    const CString today = TodayDbf();
    std::vector<long> held;
    for (long record : WaitingCheques(lcheque, TeamCodeOf(commandLine), variants))
        if (LockWaitingCheque(lcheque, record)) held.push_back(record);
    // Each cheque's flag and the log's row that says it was not printed go together.
    bool ok = code4tranStart(c4) == 0;
    const bool inTransaction = ok;
    for (long record : held) {
        if (!ok) break;
        ok = MarkLockedCheque(lcheque, record, today) && AppendNotPrintedRow(lcheque, false, today);
    }
    if (inTransaction) {
        if (ok) ok = code4tranCommit(c4) == 0;
        else code4tranRollback(c4);
    }
    if (!ok) error4set(c4, 0);
    if (d4unlock(lcheque) != 0) {
        error4set(d4code(lcheque), 0);
        ok = false;
    }
    if (!ok) {
        Trace(__LINE__, "The cheques could not be marked printed without printing\n");
        return -1;
    }
    Trace(__LINE__, "%d cheques marked printed without printing\n", int(held.size()));
    return int(held.size());
}

ReceiptMarkingHook SetReceiptMarkingHook(ReceiptMarkingHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return std::exchange(MarkingHook(), std::move(hook));
}

namespace {

// Marks the waiting receipts (every one, or those of `only` still waiting) in one
// transaction with both receipt tables locked whole: PRINTFLAG and TRANSDATE on lreceipt,
// TRANSDATE on its ureceipt row. The marked records in order; false when the locks are
// refused or the commit fails (nothing marked).
bool MarkWaitingReceipts(RunConnection& run, DATA4* ureceipt, DATA4* lreceipt, std::vector<long>& marked,
                         const std::vector<long>* only = nullptr, bool notPrinted = false) {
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
        auto mark = [&] {
            if (FieldTrue(lreceipt, "PRINTFLAG")) return;
            const long number = long(std::lround(FieldDouble(lreceipt, "NUMBER")));
            const long record = d4recNo(lreceipt);
            if (SeekFirstNumbered(ureceipt, number, [] { return true; })) {
                SetFieldText(ureceipt, "TRANSDATE", today);
                ok = d4flush(ureceipt) == 0;
            }
            SetFieldTrue(lreceipt, "PRINTFLAG", true);
            SetFieldText(lreceipt, "TRANSDATE", today);
            ok = ok && d4flush(lreceipt) == 0;
            ok = ok && (!notPrinted || AppendNotPrintedRow(lreceipt, true, today));
            marked.push_back(record);
        };
        if (only) {
            for (long record : *only)
                if (ok && d4go(lreceipt, record) == 0) mark();
        } else {
            // Taken first: the rows a marking without printing appends are not walked.
            std::vector<long> all;
            for (int rc = d4top(lreceipt); rc == 0 && !d4eof(lreceipt); rc = d4skip(lreceipt, 1))
                all.push_back(d4recNo(lreceipt));
            for (long record : all)
                if (ok && d4go(lreceipt, record) == 0) mark();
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

// Whether both receipt tables can be locked now; the locks go again at once.
static bool ReceiptTablesFree(RunConnection& run, DATA4* ureceipt, DATA4* lreceipt) {
    CODE4* c4 = run.Engine();
    code4unlock(c4);
    code4lockClear(c4);
    const int savedAttempts = c4->lockAttempts;
    c4->lockAttempts = kReceiptLockAttempts;
    const bool free = d4lockAddAll(ureceipt) == 0 && d4lockAddAll(lreceipt) == 0 && code4lock(c4) == 0;
    if (!free) error4set(c4, 0);
    code4unlock(c4);
    code4lockClear(c4);
    c4->lockAttempts = savedAttempts;
    return free;
}

bool PrintWaitingReceipts(CSettlementDoc& doc) {
    StartRun();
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

    // The printer first: no printer or a printer that is missing leaves every receipt waiting.
    if (doc.GetPrinterName(PrinterTable::kReceipt).IsEmpty()) {
        Trace(__LINE__, "No Printer selected\n");
        return NoPrinter(doc, PrinterTable::kReceipt);
    }
    CDC dc;
    switch (OpenPrinterDc(doc, PrinterTable::kReceipt, dc)) {
        case PrinterResult::Ready: break;
        case PrinterResult::NotInstalled:
            Trace(__LINE__, "Unable to find receipt printer entry\n");
            return NoPrinter(doc, PrinterTable::kReceipt);
        case PrinterResult::NoDc: Trace(__LINE__, "Failed Printer Attach\n"); return false;
    }
    auto refuse = [&dc] {
        dc.DeleteDC();
        return false;
    };

    DATA4* ureceipt = run.Open(kUreceiptTable, kUreceiptNumIndex);
    DATA4* lreceipt = ureceipt ? run.Open(kLreceiptTable) : nullptr;
    std::vector<ClearanceType> types;
    if (DATA4* cleardays = lreceipt ? run.Open(kCleardaysTable) : nullptr) {
        for (int rc = d4top(cleardays); rc == 0 && !d4eof(cleardays); rc = d4skip(cleardays, 1))
            types.push_back(
                {int(std::lround(FieldDouble(cleardays, "TYPE"))), FieldTextTrimmed(cleardays, "CLEARNAME")});
        run.Close(cleardays);
    }
    DATA4* trusprnt = lreceipt ? run.Open(kTrusprntTable) : nullptr;
    DATA4* ledgers = trusprnt ? run.Open(kLedgersTable, kLedgersRefIndex) : nullptr;
    DATA4* props = ledgers ? run.Open(kPropsTable, kPropsRefIndex) : nullptr;
    if (!props) {
        Trace(__LINE__, "Failed open print file\n");
        return refuse();
    }
    PrintLayoutOptions options;
    options.reportError = TraceEngineError;
    const std::vector<PrintPosition> positions = ReadPrintPositions(trusprnt, options.reportError);
    std::vector<long> waiting;
    for (int rc = d4top(lreceipt); rc == 0 && !d4eof(lreceipt); rc = d4skip(lreceipt, 1))
        if (!FieldTrue(lreceipt, "PRINTFLAG")) waiting.push_back(d4recNo(lreceipt));
    if (!waiting.empty() && !PlacesAField(positions, "R")) {
        Trace(__LINE__, "The receipt layout places no field\n");
        refuse();
        return NothingPlaced("receipt");
    }
    // The receipts are marked only after the printer has printed them; tables held elsewhere
    // now would leave printed receipts unmarked, so the run does not start.
    if (!ReceiptTablesFree(run, ureceipt, lreceipt)) {
        Trace(__LINE__, "Unable to lock the receipt tables\n");
        return refuse();
    }
    if (StartPrintJob(dc) <= 0) {
        Trace(__LINE__, "Failed Printer StartDoc\n");
        return refuse();
    }

    bool lastPageOk = true;
    bool pageRefused = false;
    std::vector<long> printed;
    for (long record : waiting) {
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
        printed.push_back(record);
    }

    if (!EndPrintJob(dc, !pageRefused && lastPageOk)) return false;
    std::vector<long> marked;
    if (!MarkWaitingReceipts(run, ureceipt, lreceipt, marked, &printed)) {
        t_failure = "The receipts were printed, but could not be marked as printed: they still show as waiting.";
        return false;
    }
    Trace(__LINE__, "Receipts printed to printer queue\n");
    return true;
}

int MarkWaitingReceiptsUnprinted(CSettlementDoc& doc) {
    RunConnection run(doc);
    DATA4* ureceipt = run.Open(kUreceiptTable, kUreceiptNumIndex);
    DATA4* lreceipt = ureceipt ? run.Open(kLreceiptTable) : nullptr;
    std::vector<long> marked;
    if (!lreceipt || !MarkWaitingReceipts(run, ureceipt, lreceipt, marked, nullptr, true)) return -1;
    Trace(__LINE__, "%d receipts marked printed without printing\n", int(marked.size()));
    return int(marked.size());
}

}  // namespace trust
