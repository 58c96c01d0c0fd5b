// The interest-bearing accounts without windows: see iba_accounts.h.
#include "trust/iba_accounts.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <ctime>

namespace trust {

// Reads interest-bearing accounts and their transactions, writes account details and opening
// deposits, and builds the rows of the trial balance. Accounts and transactions are tied by
// reference and account number, so the queries on both tables bring those two values into the same
// form. Writes go through a posting run: open, lock and begin, then the row changes, whose results
// are handed to Check, and last Finish, whose answer decides between Written and Failed. The
// readers take an open table and move its position; functions that seek by reference need its
// reference index selected.
const char kIbaFilesLockedMessage[] = "Unable to issue cheques as the files are locked.\n\tTry again.";
const char kIbaWriteErrorMessage[] =
    "Error when writing Cheque information.\nPlease re-enter cheque details.\n\nIf problem pesists, please contact "
    "Ferrowin";
const char kIbaCreateLockMessage[] = "Unable to create new IBA. Please try again";
const char kIbaOpeningLockMessage[] = "Unable to lock Int Bear File";

namespace {

constexpr int kProps = 31;
constexpr int kPropsRefIndex = 11;
// Must stay the same text as the label in IbaAccountLine, since IbaAccountNumberOf cuts the number
// out behind it.
constexpr char kMarker[] = "AccNum: ";

// Cut to the field's width (as a stored value is) and blank-padded to it.
CString Padded(const CString& text, int width) {
    CString padded = text.Left(width);
    while (padded.GetLength() < width) padded += ' ';
    return padded;
}

std::string Literal(const CString& text) { return xbase::quoteLiteral(text.GetString()); }

// Both values are trimmed and then padded again, so the literals have one form whatever trailing
// blanks the caller passes. The number is brought to the full field width, so a short number can't
// match a longer one that merely begins with it.
CString Query(const char* numberField, const CString& reference, const CString& number) {
    const std::string q = "REFNUM = " + Literal(ReferenceKey(TrimTrailing(reference))) + " .AND. " + numberField + " = " +
                          Literal(Padded(TrimTrailing(number), kIbaNumberWidth)) + " .AND. .NOT. DELETED()";
    return CString(q.c_str());
}

// Ends the walks that follow a seek: the index keeps equal references together, so the first
// differing one closes the group. The stored value passes through ReferenceKey too, so both sides
// have the same padding.
bool SameReference(DATA4* table, const CString& key) { return ReferenceKey(FieldTextTrimmed(table, "REFNUM")) == key; }

}  // namespace

CString IbaAccountLine(const CString& bank, const CString& branch, const CString& number) {
    CString line;
    line.Format("Bank: %s, Branch: %s, AccNum: %s", TrimTrailing(bank).GetString(), TrimTrailing(branch).GetString(),
                TrimTrailing(number).GetString());
    return line;
}

CString IbaAccountNumberOf(const CString& line) {
    const int at = line.Find(kMarker);
    // sizeof counts the closing zero, hence the - 1. In "Bank: 01, Branch: 002, AccNum: 12345" the
    // marker starts at 23 and is 8 long, so Mid(31) gives 12345.
    return at < 0 ? CString() : line.Mid(at + int(sizeof(kMarker)) - 1);
}

CString IbaAccountQuery(const CString& reference, const CString& number) {
    return Query("BANKACCOUN", reference, number);
}

CString IbaTransactionQuery(const CString& reference, const CString& number) {
    return Query("NUMBER", reference, number);
}

// Copies the current record without moving the table. Texts lose their trailing blanks, which
// IbaNumberInUse relies on when it compares numbers; the record number lets WriteIbaAccount return
// to the row.
IbaAccount ReadIbaAccount(DATA4* t) {
    IbaAccount a;
    a.record = d4recNo(t);
    a.reference = FieldTextTrimmed(t, "REFNUM");
    a.bank = FieldTextTrimmed(t, "BANKCODE");
    a.branch = FieldTextTrimmed(t, "BANKBRANCH");
    a.number = FieldTextTrimmed(t, "BANKACCOUN");
    a.behalfOf = FieldTextTrimmed(t, "BEHALF_OF");
    a.unit = FieldTextTrimmed(t, "UNIT_NUM");
    a.streetNumber = FieldTextTrimmed(t, "STREETNUM");
    a.streetName = FieldTextTrimmed(t, "STRETNAME");
    a.streetType = FieldTextTrimmed(t, "STRETTYPE");
    a.suburb = FieldTextTrimmed(t, "SUBURB");
    a.state = FieldTextTrimmed(t, "STATE");
    a.postcode = FieldTextTrimmed(t, "POSTCODE");
    a.openDate = FieldTextTrimmed(t, "OPENDATE");
    a.amount = RoundAmount(FieldDouble(t, "AMOUNT"), 2);
    a.transNum = long(FieldDouble(t, "TRANSNUM"));
    return a;
}

std::vector<IbaAccount> IbaAccountsOf(DATA4* t, const CString& reference) {
    std::vector<IbaAccount> accounts;
    // A blank reference is turned away before the seek, so it can't collect records whose REFNUM
    // is blank.
    if (!t || TrimTrailing(reference).IsEmpty()) return accounts;
    const CString key = ReferenceKey(TrimTrailing(reference));
    // d4seek gives r4success only for a found key; when it stops on a later one the loop doesn't
    // start.
    for (int rc = d4seek(t, key); rc == r4success && !d4eof(t) && SameReference(t, key); rc = d4skip(t, 1))
        if (!d4deleted(t)) accounts.push_back(ReadIbaAccount(t));
    return accounts;
}

std::vector<IbaAccount> AllIbaAccounts(DATA4* t) {
    std::vector<IbaAccount> accounts;
    if (!t) return accounts;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        if (!d4deleted(t)) accounts.push_back(ReadIbaAccount(t));
    return accounts;
}

bool IbaNumberInUse(const std::vector<IbaAccount>& accounts, const CString& number) {
    // A stored number has been cut to the field width, so the wanted one is cut as well; the
    // second trim drops a blank the cut may leave at the end. Were the width 5, "12345678" would
    // match a stored "12345".
    const CString wanted = TrimTrailing(TrimTrailing(number).Left(kIbaNumberWidth));
    for (const IbaAccount& a : accounts)
        if (a.number == wanted) return true;
    return false;
}

std::vector<IbaTransaction> IbaTransactionsOf(DATA4* t, const CString& reference, const CString& number) {
    std::vector<IbaTransaction> rows;
    if (!t) return rows;
    RELATE4* r = relate4init(t);
    if (!r) return rows;
    // Query and sort order both have to be set before relate4top, which starts the walk by them.
    // An empty result means no matching rows or a relation that couldn't run; the caller can't
    // tell which.
    if (relate4querySet(r, IbaTransactionQuery(reference, number)) == 0 && relate4sortSet(r, "TRANSNUM") == 0) {
        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) {
            IbaTransaction row;
            row.record = d4recNo(t);
            row.transNum = long(FieldDouble(t, "TRANSNUM"));
            row.recNum = FieldTextTrimmed(t, "REC_NUM");
            row.recNum.TrimLeft();
            row.name = FieldTextTrimmed(t, "NAME");
            row.behalfOf = FieldTextTrimmed(t, "BEHALF_OF");
            row.dbfDate = FieldTextTrimmed(t, "TRANSDATE");
            row.user = FieldTextTrimmed(t, "TRANSNAME");
            row.details = FieldTextTrimmed(t, "DETAILS");
            row.number = FieldTextTrimmed(t, "NUMBER");
            row.amount = FieldDouble(t, "AMOUNT");
            row.balance = FieldDouble(t, "BALANCE");
            rows.push_back(row);
        }
    }
    relate4free(r, 0);
    return rows;
}

// ---- The posting frame ----------------------------------------------------------------------

bool IbaPostingRun::Start(const CString& lockMessage) {
    if (!m_run.Open({{kTotalsTable, {}},
                     {kIbatransTable, {kIbatransRefIndex, kIbatransNumIndex}},
                     {kNewIntBearTable, {kNewIntBearRefIndex}}}))
        return false;
    // A refused lock is noted apart, so PostIbaOpening can report LockRefused; a failed open or
    // Begin reaches it as the same false.
    if (!m_run.Lock(lockMessage)) {
        m_lockRefused = true;
        return false;
    }
    return m_run.Begin();
}

bool IbaPostingRun::FindAccount(const CString& reference, const CString& number) {
    DATA4* t = Accounts();
    long record = 0;
    if (RELATE4* r = t ? relate4init(t) : nullptr) {
        if (relate4querySet(r, IbaAccountQuery(reference, number)) == 0 && relate4top(r) == r4success)
            record = d4recNo(t);
        relate4free(r, 0);
    }
    // The relation only finds the record number. Once it's freed the table is moved there itself,
    // so on success the accounts table stands on the row that was found. A miss and a failed move
    // both call Fail.
    if (record <= 0 || Check(GoRecordChecked(t, record)) != 0) {
        Fail();
        return false;
    }
    return true;
}

// Takes the first account in index order that isn't marked deleted and leaves the table on it, so
// the caller can read and fill that row straight away. A blank reference counts as a miss.
bool IbaPostingRun::FindFirstAccount(const CString& reference) {
    DATA4* t = Accounts();
    const CString key = ReferenceKey(TrimTrailing(reference));
    if (t && !TrimTrailing(reference).IsEmpty())
        for (int rc = d4seek(t, key); rc == r4success && !d4eof(t) && SameReference(t, key); rc = d4skip(t, 1))
            if (!d4deleted(t)) return true;
    Fail();
    return false;
}

bool IbaPostingRun::Finish(const CString& errorMessage) { return m_run.Finish(errorMessage); }

// Writes the field changes held in the record buffer. Only a negative code is treated as an error;
// it goes to ShowEngineError, whose result is returned for the caller's Check.
int WriteCurrentRow(DATA4* table) {
    const int rc = d4flush(table);
    return rc < 0 ? ShowEngineError(rc, "write") : 0;
}

// ---- The account editor's write ---------------------------------------------------------------

namespace {

// Fills the record buffer only; the row is written by AppendRow or WriteCurrentRow. AMOUNT,
// TRANSNUM, REFNUM and OPENDATE aren't among these fields, so editing the details can't disturb
// the balance or the numbering.
void WriteDetails(DATA4* t, const IbaAccountDetails& d) {
    SetFieldText(t, "BANKCODE", d.bank);
    SetFieldText(t, "BANKBRANCH", d.branch);
    SetFieldText(t, "BANKACCOUN", d.number);
    SetFieldText(t, "BEHALF_OF", d.behalfOf);
    SetFieldText(t, "UNIT_NUM", d.unit);
    SetFieldText(t, "STREETNUM", d.streetNumber);
    SetFieldText(t, "STRETNAME", d.streetName);
    SetFieldText(t, "STRETTYPE", d.streetType);
    SetFieldText(t, "SUBURB", d.suburb);
    SetFieldText(t, "STATE", d.state);
    SetFieldText(t, "POSTCODE", d.postcode);
}

}  // namespace

// A negative editedRecord adds an account, any other value edits that record. An edit ignores
// reference and openDbfDate and leaves the TRANSDATE, TRANSTIME and TRANSNAME stamps as they are.
IbaWriteResult WriteIbaAccount(CSettlementDoc& doc, long editedRecord, const CString& reference,
                               const CString& openDbfDate, const IbaAccountDetails& details) {
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kNewIntBearTable, {kNewIntBearRefIndex}}})) return IbaWriteResult::NotOpened;
    if (!run.Lock(kIbaCreateLockMessage)) return IbaWriteResult::LockRefused;
    if (!run.Begin()) {
        run.Finish("");
        return IbaWriteResult::Failed;
    }
    DATA4* t = run.Table(kNewIntBearTable);
    if (editedRecord < 0) {
        run.Check(AppendRow(t, [&] {
            WriteDetails(t, details);
            SetFieldText(t, "REFNUM", ReferenceKey(TrimTrailing(reference)));
            SetFieldText(t, "OPENDATE", openDbfDate);
            SetFieldText(t, "TRANSDATE", TodayDbf());
            SetFieldText(t, "TRANSTIME", TimeNowText());
            SetFieldText(t, "TRANSNAME", doc.GetUserName(false));
            // Starting both at 0 lets a later PostIbaOpening with overrideFirst take this row as
            // holding no previous money and number its deposit 1.
            SetFieldDouble(t, "AMOUNT", 0);
            SetFieldDouble(t, "TRANSNUM", 0);
        }));
    } else if (run.Check(GoRecordChecked(t, editedRecord)) == 0) {
        // Reached only when the move succeeded; otherwise the details would go over whatever row
        // is current.
        WriteDetails(t, details);
        run.Check(WriteCurrentRow(t));
    }
    return run.Finish("") ? IbaWriteResult::Written : IbaWriteResult::Failed;
}

// ---- The opening --------------------------------------------------------------------------------

IbaWriteResult PostIbaOpening(CSettlementDoc& doc, const IbaOpening& o) {
    IbaPostingRun run(doc);
    if (!run.Start(kIbaOpeningLockMessage))
        return run.LockRefused() ? IbaWriteResult::LockRefused : IbaWriteResult::NotOpened;
    DATA4* accounts = run.Accounts();
    DATA4* transactions = run.Transactions();
    TrustTotals totals(run.Totals());
    const double amount = RoundAmount(o.amount, 2);
    const CString key = ReferenceKey(TrimTrailing(o.reference));
    const CString time = "00:00:00";
    double previous = 0;
    long transNum = 1;
    // Captures by reference, so it writes the transNum in force when it runs: 1 for a new row, the
    // raised number when an existing one is taken over.
    auto fill = [&] {
        SetFieldText(accounts, "REFNUM", key);
        SetFieldText(accounts, "OPENDATE", o.dbfDate);
        SetFieldText(accounts, "BANKCODE", o.bank);
        SetFieldText(accounts, "BANKBRANCH", o.branch);
        SetFieldText(accounts, "BANKACCOUN", o.number);
        SetFieldText(accounts, "TRANSDATE", o.dbfDate);
        SetFieldText(accounts, "TRANSTIME", time);
        SetFieldText(accounts, "TRANSNAME", o.user);
        SetFieldDouble(accounts, "AMOUNT", amount);
        SetFieldDouble(accounts, "TRANSNUM", double(transNum));
    };
    // Each step only while nothing failed, so that one failure shows one engine message.
    auto step = [&](auto write) {
        // This also covers a failed FindFirstAccount: the steps for the transaction and the total
        // then do nothing.
        if (!run.Failed()) run.Check(write());
    };
    if (o.overrideFirst) {
        if (run.FindFirstAccount(o.reference)) {
            // Both old values have to be read before fill overwrites them.
            previous = RoundAmount(FieldDouble(accounts, "AMOUNT"), 2);
            transNum = long(FieldDouble(accounts, "TRANSNUM")) + 1;
            fill();
            step([&] { return WriteCurrentRow(accounts); });
        }
    } else {
        step([&] { return AppendRow(accounts, fill); });
    }
    // The movement is the difference, so money the row already held isn't counted twice. Taking
    // over an account at 200 with an opening of 1000 gives 800 moved and a balance of 1000; a new
    // account moves the whole 1000.
    const double moved = RoundAmount(amount - previous, 2);
    step([&] {
        return AppendRow(transactions, [&] {
            SetFieldText(transactions, "REFNUM", key);
            SetFieldDouble(transactions, "TRANSNUM", double(transNum));
            SetFieldText(transactions, "TRANSDATE", o.dbfDate);
            SetFieldText(transactions, "TRANSTIME", time);
            SetFieldText(transactions, "TRANSNAME", o.user);
            SetFieldText(transactions, "NUMBER", o.number);
            SetFieldText(transactions, "NAME", "Initial Deposit");
            SetFieldText(transactions, "DETAILS", "Initial Deposit");
            SetFieldDouble(transactions, "AMOUNT", moved);
            SetFieldDouble(transactions, "BALANCE", amount);
        });
    });
    step([&] { return totals.Move(kInterestBearing, moved, o.dbfDate, time); });
    return run.Finish(kIbaWriteErrorMessage) ? IbaWriteResult::Written : IbaWriteResult::Failed;
}

// ---- The trial balance --------------------------------------------------------------------------

CString IbaTrialBalanceTitle(CSettlementDoc& doc) {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString now;
    now.Format("%02d/%02d/%04d %02d:%02d:%02d", st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute, st.wSecond);
    CString title;
    title.Format("%s - Trust Account IBA Trial Balance as at %s", doc.GetFirmName().GetString(), now.GetString());
    return title;
}

namespace {

IbaReportRow Labelled(const char* label, const CString& value) {
    IbaReportRow row;
    row.cells[0] = label;
    row.cells[1] = value;
    return row;
}

CString BehalfAddress(const IbaAccount& a) {
    CString text;
    // The unit goes in front with its comma only when there is one, so an address without it
    // doesn't start with a stray comma.
    if (!a.unit.IsEmpty())
        text.Format("%s, %s %s %s, %s %s %s", a.unit.GetString(), a.streetNumber.GetString(), a.streetName.GetString(),
                    a.streetType.GetString(), a.suburb.GetString(), a.state.GetString(), a.postcode.GetString());
    else
        text.Format("%s %s %s, %s %s %s", a.streetNumber.GetString(), a.streetName.GetString(),
                    a.streetType.GetString(), a.suburb.GetString(), a.state.GetString(), a.postcode.GetString());
    return text;
}

}  // namespace

std::vector<IbaReportRow> IbaTrialBalanceRows(CSettlementDoc& doc) {
    std::vector<IbaReportRow> rows;
    TableHandle ledgers, props, accounts, transactions;
    // All four tables must open; otherwise the report comes back without rows, the same as when no
    // ledger has an account.
    if (!OpenIndexedTable(doc, ledgers, kLedgersTable, kLedgersRefIndex) || !OpenIndexedTable(doc, props, kProps, kPropsRefIndex) ||
        !OpenIndexedTable(doc, accounts, kNewIntBearTable, kNewIntBearRefIndex) ||
        !OpenIndexedTable(doc, transactions, kIbatransTable, kIbatransRefIndex))
        return rows;
    const CString firm = doc.GetFirmCode(false);
    DATA4* l = ledgers.get();
    for (int rc = d4top(l); rc == r4success && !d4eof(l); rc = d4skip(l, 1)) {
        const CString reference = FieldTextTrimmed(l, "REFNUM");
        const bool system = FieldTrue(l, "SYSTEMFLAG");
        const CString propAdd = FieldTextTrimmed(l, "PROPADD"), vendor = FieldTextTrimmed(l, "VENDOR"),
                      purchaser = FieldTextTrimmed(l, "PURCHASER");
        for (const IbaAccount& a : IbaAccountsOf(accounts.get(), reference)) {
            CString sellerCompany, buyerCompany;
            if (d4seek(props.get(), ReferenceKey(reference)) == r4success) {
                sellerCompany = FieldTextTrimmed(props.get(), "V_SETTCOMP");
                buyerCompany = FieldTextTrimmed(props.get(), "P_SETTCOMP");
            }
            CString shownReference = reference;
            shownReference.TrimLeft();
            if (system) shownReference += " (System Ledger)";
            // The check for an empty firm code keeps it from matching a property with no company
            // entered.
            const bool actingSeller = !firm.IsEmpty() && sellerCompany == firm;
            const bool actingBuyer = !firm.IsEmpty() && buyerCompany == firm;
            rows.push_back(Labelled("Reference #", shownReference));
            rows.push_back(Labelled("Property Addr.", propAdd));
            rows.push_back(Labelled("Seller Name", actingSeller ? vendor + " (Acting For)" : vendor));
            rows.push_back(Labelled("Buyer Name", actingBuyer ? purchaser + " (Acting For)" : purchaser));
            rows.push_back(Labelled("Behalf Of", a.behalfOf));
            rows.push_back(Labelled("Behalf Address", BehalfAddress(a)));
            rows.push_back(Labelled("Intr. Bear A/C", " Bank: " + a.bank + " Branch: " + a.branch + " Account: " + a.number));
            rows.emplace_back();
            IbaReportRow heading;
            // One title per column: were kIbaTrialBalanceColumns raised without another title, the
            // spare entries would be null pointers.
            const char* titles[kIbaTrialBalanceColumns] = {"# Trans. #", "Name",    "Behalf Of", "Date",   "Convey.",
                                                           "Details.",   "Debit $", "Credit $",  "Balance"};
            for (int c = 0; c < kIbaTrialBalanceColumns; ++c) {
                heading.cells[c] = titles[c];
                heading.right[c] = c >= 6;
            }
            rows.push_back(heading);
            const std::vector<IbaTransaction> moves = IbaTransactionsOf(transactions.get(), reference, a.number);
            for (const IbaTransaction& m : moves) {
                IbaReportRow row;
                // Transaction 7 with REC_NUM 41 shows as "07 Rec #:41", and as "07" without it.
                if (!m.recNum.IsEmpty())
                    row.cells[0].Format("%02ld Rec #:%s", m.transNum, m.recNum.GetString());
                else
                    row.cells[0].Format("%02ld", m.transNum);
                row.cells[1] = m.name;
                row.cells[2] = m.behalfOf.IsEmpty() ? m.name : m.behalfOf;
                row.cells[3] = DbfDateToText(m.dbfDate);
                row.cells[4] = m.user;
                row.cells[5] = m.details;
                const double amount = RoundAmount(m.amount, 2);
                // A withdrawal shows under Debit without its minus sign: -50 becomes 50 there.
                // Zero falls under Credit.
                if (amount < 0) row.cells[6] = FormatMoney(-amount);
                else row.cells[7] = FormatMoney(amount);
                row.cells[8] = FormatMoney(m.balance);
                row.right[6] = row.right[7] = row.right[8] = true;
                rows.push_back(row);
            }
            if (moves.empty()) rows.push_back(Labelled("", "No Transactions"));
            rows.emplace_back();
        }
    }
    return rows;
}

}  // namespace trust
