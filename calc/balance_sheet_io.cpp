// Loading and saving the balance sheet: see balance_sheet_io.h.
#include "calc/balance_sheet_io.h"

#include "calc/balance_sheet_builders.h"
#include "calc/balance_sheet_support.h"
#include "core/date_text.h"
#include "core/file_lock.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/migrations.h"

#include <iterator>

const char* const kNoSettlementDateJournalText =
    "You have not entered an Actual Settlement Date so the Autojournalling facility has been disabled.\n\n"
    "    To use the Autojournalling please enter an Actual Settlement Date in Sales Details or\n"
    "                   make a booking using the Settlement Book\n";

namespace {

using balance_record::Field;

constexpr int kBalanceTable = 28;
constexpr int kBalanceIndex = 9;
constexpr int kTrustaccTable = 50;

// Row position matters: LoadBalanceSheet takes tables[0] as balance, [1] props, [2] conds, [3]
// rates and [6] trustacc, and hands [4] and [5] to the builders. Moving or inserting a row means
// changing those subscripts too.
struct TableOpen {
    int table;
    int index;  // -1: no index
};
// The load's tables in the order it opens them.
constexpr TableOpen kLoadTables[] = {{kBalanceTable, kBalanceIndex}, {31, 11}, {29, 10}, {34, 15},
                                     {0, 1},       {103, 50},      {kTrustaccTable, -1}};

// What a trust run writes into CheqRef: a posted journal, a drawn cheque, an electronic payment
// or the cancelled mark.
bool PostedReference(const CString& ref) {
    // The blank after the two letters is part of the test, so "CH 1001" is posted but "CHQ" is
    // not. The cancelled mark must be the whole text once trimmed.
    const CString head = ref.Left(3);
    return head == "JO " || head == "CH " || head == "EF " || TrimBoth(ref) == balance_record::kCancelledRef;
}

// Lines are numbered from 1, and the number completes the field name. Amounts stay as the stored
// text; nothing is parsed or rounded here.
void LoadRecord(DATA4* balance, BalanceSheetModel& sheet) {
    for (int n = 1; n <= balance_record::kReceiptLines; ++n) {
        BalanceReceiptLine& r = *sheet.Receipt(n);
        r.receivedFrom = FieldText(balance, Field("ReceFrom", n));
        r.details = FieldTextTrimmed(balance, Field("ReceFor", n));
        r.trust = FieldTrue(balance, Field("ReceTA", n));
        r.amount = FieldText(balance, Field("Rece", n));
    }
    for (int n = 1; n <= balance_record::kChequeLines; ++n) {
        BalanceChequeLine& c = *sheet.Cheque(n);
        c.payee = FieldText(balance, Field("CHEQTO", n));
        c.details = FieldTextTrimmed(balance, Field("CheqFor", n));
        c.trust = FieldTrue(balance, Field("CheqTA", n));
        c.amount = FieldText(balance, Field("Cheq", n));
        c.journal = FieldText(balance, Field("CheqRef", n));
        // A snapshot of the reference as loaded. SaveBalanceSheet compares it with the record to
        // tell a posting made since the load from one the user had already seen.
        c.loadedJournal = c.journal;
        c.cheque = FieldTrue(balance, Field("CheqTyp", n));
        c.bank = FieldTrue(balance, Field("BankChq", n));
    }
    sheet.balDate = FieldTextTrimmed(balance, "BALDATE");
}

// The date is that of the local time zone, padded to eight digits: 5 March 2024 gives "20240305".
// A time that cannot be converted gives an empty text.
CString LocalDateText(int64_t time) {
    SYSTEMTIME st{};
    if (!win::localTimeFromSeconds(time, st)) return CString();
    CString text;
    text.Format("%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
    return text;
}

}  // namespace

// The trimmed text must be exactly one capital letter: " S " gives "Strata Plan", while "s" or
// "SP" gives an empty text.
CString PlanWordOfMode(const CString& mode) {
    const CString m = TrimBoth(mode);
    if (m == "S") return "Strata Plan";
    if (m == "P") return "Plan";
    if (m == "D") return "Diagram";
    if (m == "E") return "Deposited Plan";
    if (m == "Y") return "Survey-Strata Plan";
    return CString();
}

void LoadBalanceSheet(CSettlementDoc& doc, BalanceSheetModel& sheet) {
    // This resets the counts and some of the build's inputs, but not the line texts, balDate or
    // planWord, which is why the sheet has to come in freshly constructed.
    sheet.chequeCount = 0;
    sheet.receiptCount = 0;
    sheet.carried = 0;
    sheet.fromComp.Empty();
    sheet.planNumber.Empty();
    sheet.strataCNew = false;
    // A temporary model is built from the doc just to obtain its mortgageJournal; the rest of it
    // is thrown away.
    sheet.mortgageJournal = BalanceSheetModel(doc).mortgageJournal;

    // The DATA4 pointers below belong to these handles, so they must not be kept beyond this
    // function.
    TableHandle tables[std::size(kLoadTables)];
    for (size_t i = 0; i < std::size(kLoadTables); ++i)
        if (!OpenIndexedTable(doc, tables[i], kLoadTables[i].table, kLoadTables[i].index)) return;
    DATA4* balance = tables[0].get();
    DATA4* props = tables[1].get();
    DATA4* conds = tables[2].get();
    DATA4* rates = tables[3].get();
    DATA4* trustacc = tables[6].get();

    // AUTOCREATE is not looked up by file: it comes from the first record of trustacc, which is
    // opened without an index.
    d4top(trustacc);
    const bool autoCreate = FieldTrue(trustacc, "AUTOCREATE");

    CString dateText;
    int64_t settlementTime = 0;
    bool configured = false;
    if (balance_detail::SeekFile(doc, conds)) {
        dateText = FieldTextTrimmed(conds, "DATEASET");
        settlementTime = DbfDateToTime(dateText);
        // A date that does not convert would stamp the sheet 1 January 1970: no settlement date.
        if (settlementTime == 0) dateText.Empty();
        // dateText and settlementTime agree by now: either both hold a date, or the text is empty
        // and the time is 0. The journal codes are filled before the balance record is looked at,
        // so a used record gets them too.
        configured = FillJournalCodes(doc, dateText, settlementTime, autoCreate);
    } else {
        // JournalCodes() lives outside the sheet, so codes from a file loaded earlier would
        // otherwise stay in force.
        JournalCodes().Blank();
    }

    if (!balance_detail::SeekFile(doc, balance)) return;
    const double chequeTotal = FieldDouble(balance, "CheqTotal");
    const double receiptTotal = FieldDouble(balance, "ReceTotal");
    sheet.finalised = FieldTrue(balance, "CheqFin");
    // The totals are tested separately, not as a sum, so 100.00 and -100.00 still mark a used
    // record, while 0.004 and 0 do not. A used record returns here and so skips the settlement
    // date message, the props fields and the build.
    if (RoundAmount(chequeTotal, 2) != 0 || RoundAmount(receiptTotal, 2) != 0) {
        LoadRecord(balance, sheet);
        return;
    }

    if (configured && dateText.IsEmpty()) ShowMessageBox(kNoSettlementDateJournalText, MB_OK);
    // The props values must be in the sheet before the build, because BuildRatesLines puts
    // planWord and planNumber into the strata payee. Without a props record the build still runs.
    if (balance_detail::SeekFile(doc, props)) {
        sheet.fromComp = FieldTextTrimmed(props, "FromComp");
        sheet.strataCNew = FieldTrue(props, "STRATACNEW");
        sheet.planWord = PlanWordOfMode(FieldText(props, "MODE"));
        sheet.planNumber = FieldTextTrimmed(props, "NUMBER");
    }
    // The builders find the file's records themselves; conds and rates may lack one.
    BalanceSheetTables build{props, conds, rates, tables[4].get(), tables[5].get()};
    BuildBalanceSheetLines(doc, sheet, build);
    // The date is written from the converted time rather than copied from DATEASET, so its form
    // does not depend on how the field was typed.
    sheet.balDate = dateText.IsEmpty() ? CString() : LocalDateText(settlementTime);
}

// The caller passes the same two flags for line after line, so they must start false, and one
// pending line is enough to leave a flag set.
void FlagPendingTrustLine(bool trust, const CString& reference, bool cheque, bool& pendingPayment,
                          bool& pendingJournal) {
    if (!trust) return;
    // A reference of blanks only is an empty one to both rules.
    const CString ref = TrimBoth(reference).IsEmpty() ? CString() : reference;
    if (shell::QualifiesForChequeFlag(cheque, ref)) pendingPayment = true;
    if (cheque || ref.IsEmpty() || ref.Left(3) == "JO ") return;
    CString plain = ref;
    // Underscores and slashes alone, as in "__/__", count as nothing entered, while "12/34" leaves
    // digits behind and sets the flag. The replacement is done on a copy.
    plain.Replace('_', ' ');
    plain.Replace('/', ' ');
    if (!TrimBoth(plain).IsEmpty()) pendingJournal = true;
}

// The steps run in a fixed order: find the record, lock it, read it again, fill the fields,
// unlock. Finding it first supplies the record number that the lock needs.
BalanceSaveResult SaveBalanceSheet(CSettlementDoc& doc, const BalanceSheetModel& sheet) {
    TableHandle handle;
    if (!OpenIndexedTable(doc, handle, kBalanceTable, kBalanceIndex)) return BalanceSaveResult::NotSaved;
    DATA4* balance = handle.get();
    if (!balance_detail::SeekFile(doc, balance)) return BalanceSaveResult::NotSaved;
    if (d4lock(balance, d4recNo(balance)) != 0) {
        // Resets the CodeBase error code, since an error left set makes later calls on the same
        // CODE4 fail at once.
        error4set(d4code(balance), 0);
        return BalanceSaveResult::InUse;
    }
    // Read again under the lock: a trust run may have posted a line since the load.
    if (d4go(balance, d4recNo(balance)) != r4success) {
        (void)d4unlock(balance);
        return BalanceSaveResult::NotSaved;
    }
    // Saving is what finalises a sheet: the field is set whatever sheet.finalised says.
    SetFieldTrue(balance, "CheqFin", true);
    for (int n = 1; n <= balance_record::kReceiptLines; ++n) {
        const BalanceReceiptLine& r = *sheet.Receipt(n);
        SetFieldText(balance, Field("ReceFrom", n), r.receivedFrom);
        SetFieldText(balance, Field("ReceFor", n), r.details);
        SetFieldTrue(balance, Field("ReceTA", n), r.trust);
        SetFieldDouble(balance, Field("Rece", n), ParseAmount(r.amount));
    }
    // The totals are taken from the sheet's own texts and not added up again here, so the caller
    // must have them up to date with the lines.
    SetFieldDouble(balance, "ReceTotal", ParseAmount(sheet.totalReceipts));
    SetFieldDouble(balance, "RECETATOT", ParseAmount(sheet.trustReceipts));
    bool pendingPayment = false;
    bool pendingJournal = false;
    for (int n = 1; n <= balance_record::kChequeLines; ++n) {
        const BalanceChequeLine& c = *sheet.Cheque(n);
        SetFieldText(balance, Field("CHEQTO", n), c.payee);
        SetFieldText(balance, Field("CheqFor", n), c.details);
        SetFieldTrue(balance, Field("CheqTA", n), c.trust);
        SetFieldDouble(balance, Field("Cheq", n), ParseAmount(c.amount));
        CString ref = c.journal;
        // The stored reference has to be read before the field is overwritten below. If the line
        // was loaded blank and the record now holds "CH 1001", that text is kept. If "CH 1001" was
        // there at load and the user cleared it, the stored and loaded texts agree and the cleared
        // text is written. Trimming keeps field padding from looking like a change.
        const CString stored = FieldText(balance, Field("CheqRef", n));
        if (PostedReference(stored) && TrimBoth(stored) != TrimBoth(c.loadedJournal)) ref = stored;
        SetFieldText(balance, Field("CheqRef", n), ref);
        SetFieldTrue(balance, Field("CheqTyp", n), c.cheque);
        SetFieldTrue(balance, Field("BankChq", n), c.bank);
        // The flags are judged on the reference actually written, not on c.journal, so a cheque
        // posted since the load is not put forward for payment again.
        FlagPendingTrustLine(c.trust, ref, c.cheque, pendingPayment, pendingJournal);
    }
    SetFieldDouble(balance, "CheqTotal", ParseAmount(sheet.totalCheques));
    SetFieldDouble(balance, "CHEQTATOT", ParseAmount(sheet.trustCheques));
    SetFieldText(balance, "BALDATE", sheet.balDate);
    // Both flags are written whether true or false, so a save with nothing pending clears what an
    // earlier save had set.
    SetFieldTrue(balance, "BALCHEQ", pendingPayment);
    SetFieldTrue(balance, "BALAUTO", pendingJournal);
    // CodeBase writes a changed record out by the time it is unlocked, so a failed write can first
    // show up here and must not be reported as saved.
    const int rc = d4unlock(balance);
    if (rc != 0) {
        error4set(d4code(balance), 0);
        return BalanceSaveResult::NotSaved;
    }
    return BalanceSaveResult::Saved;
}

const char* const kResetQuestion = "Are you sure you want to reset the Balance Sheet?";
const char* const kResetPostedQuestion =
    "The Auto Journaling/Payments have been processed on this Reference!\nAre you sure you wish to Reset (You must "
    "manually reverse all Journal entries and cancel cheques)?";
const char* const kResetDone = "The Balance Sheet has been Reset.\nReturning to Main Screen.";
const char* const kResetNotDone = "The Balance Sheet has not been Reset.";

namespace {

// A line the trust account has paid or journalled already.
bool PostedLine(DATA4* balance, int n) {
    // Unlike PostedReference, this does not count the cancelled mark, so a sheet whose references
    // are all cancelled does not bring up the second question by its lines.
    const CString head = FieldText(balance, Field("CheqRef", n)).Left(3);
    return head == "JO " || head == "CH " || head == "EF ";
}

// Changes the current record's fields without locking or unlocking, so the caller must hold the
// record lock and then unlock to get the changes written.
void BlankSheetFields(DATA4* balance) {
    for (int n = 1; n <= balance_record::kReceiptLines; ++n) {
        for (const char* stem : {"ReceFrom", "ReceFor", "Rece"}) SetFieldText(balance, Field(stem, n), "");
        SetFieldTrue(balance, Field("ReceTA", n), false);
    }
    for (int n = 1; n <= balance_record::kChequeLines; ++n) {
        for (const char* stem : {"CHEQTO", "CheqFor", "Cheq", "CheqRef"}) SetFieldText(balance, Field(stem, n), "");
        for (const char* stem : {"CheqTA", "CheqTyp", "BankChq"}) SetFieldTrue(balance, Field(stem, n), false);
    }
    // Zero totals are what make the next LoadBalanceSheet treat the record as unused and build the
    // lines afresh.
    for (const char* total : {"ReceTotal", "RECETATOT", "CheqTotal", "CHEQTATOT"}) SetFieldDouble(balance, total, 0);
    for (const char* flag : {"CheqFin", "CheqAJou", "CheqAPay", "BALCHEQ", "BALAUTO"}) SetFieldTrue(balance, flag, false);
    SetFieldText(balance, "BALDATE", "");
}

}  // namespace

BalanceResetResult ResetBalanceSheet(CSettlementDoc& doc, bool fileLocked) {
    if (ShowMessageBox(kResetQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return BalanceResetResult::Declined;
    // A false result ends the reset without a further message, since the denial has already been
    // shown.
    if (!ShowUpdateDenied(doc, fileLocked)) return BalanceResetResult::NotReset;
    TableHandle handle;
    if (!OpenIndexedTable(doc, handle, kBalanceTable, kBalanceIndex)) {
        ShowMessageBox(kResetNotDone);
        return BalanceResetResult::NotReset;
    }
    DATA4* balance = handle.get();
    if (!balance_detail::SeekFile(doc, balance)) {
        ShowMessageBox(kResetNotDone);
        return BalanceResetResult::NotReset;
    }
    // For a record never finalised there is nothing to blank, yet the reset still reports success,
    // so the window closes just the same.
    if (FieldTrue(balance, "CheqFin")) {
        bool posted = FieldTrue(balance, "CheqAJou") || FieldTrue(balance, "CheqAPay");
        // The loop stops at the first posted line, and is not entered when either flag has already
        // answered the question.
        for (int n = 1; n <= balance_record::kChequeLines && !posted; ++n) posted = PostedLine(balance, n);
        if (posted && ShowMessageBox(kResetPostedQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return BalanceResetResult::Declined;
        // The lock is taken after the last question, so the record is not held while a message box
        // waits for the user.
        if (d4lock(balance, d4recNo(balance)) != 0) {
            error4set(d4code(balance), 0);
            ShowInUseMessage({"Balance Sheet"});
            return BalanceResetResult::NotReset;
        }
        BlankSheetFields(balance);
        if (d4unlock(balance) != 0) {
            error4set(d4code(balance), 0);
            ShowMessageBox(kResetNotDone);
            return BalanceResetResult::NotReset;
        }
    }
    ShowMessageBox(kResetDone);
    return BalanceResetResult::Reset;
}

// Walks the whole line arrays rather than stopping at receiptCount or chequeCount. With receipts
// of 100.00 marked trust and 50.00 not, receipts is 150, trustReceipts 100 and receiptLines 2. The
// sums are not rounded here; WarningsOf rounds the differences.
BalanceSums SumBalanceSheet(const BalanceSheetModel& sheet) {
    BalanceSums sums;
    for (const BalanceReceiptLine& r : sheet.receipts) {
        const double amount = ParseAmount(r.amount);
        sums.receipts += amount;
        if (r.trust) sums.trustReceipts += amount;
        if (amount != 0) ++sums.receiptLines;
    }
    for (const BalanceChequeLine& c : sheet.cheques) {
        const double amount = ParseAmount(c.amount);
        sums.cheques += amount;
        if (c.trust) sums.trustCheques += amount;
        if (amount != 0) ++sums.chequeLines;
    }
    return sums;
}

// With own 1000.00 against other 1200.50, the sheet text is "-200.50". With trust totals 300
// against 250 the trust text stays empty, while the opposite page, passing 250 against 300, gets
// "-50.00". A trust shortfall therefore appears on one page, but a sheet difference on both, with
// opposite signs.
BalanceWarnings WarningsOf(double own, double other, double ownTrust, double otherTrust) {
    BalanceWarnings w;
    if (RoundAmount(other - own, 2) != 0) w.sheet.Format("%.2f", own - other);
    if (RoundAmount(otherTrust - ownTrust, 2) > 0) w.trust.Format("%.2f", ownTrust - otherTrust);
    return w;
}

// Two letters are compared, without the blank that PostedReference asks for, so "CHQ" already
// withdraws the box although it is not a posted reference there.
bool OffersChequeMark(bool finalised, const BalanceChequeLine& line) {
    if (!finalised || !line.trust) return false;
    // "EF" is a paid line like "CH" and "JO".
    const CString head = line.journal.Left(2);
    return head != "CH" && head != "JO" && head != "EF";
}
