// Presenting from a bank statement file: see bank_statement.h.
#include "trust/bank_statement.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/file.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/trust_account.h"
#include "trust/trust_tables.h"
#include "trust/trust_totals.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

namespace trust {

// Turns a bank's statement file into presented cheques and receipts in three stages that pass one
// vector of lines along. ReadBankStatement feeds each text line through the loaded library's
// function into a StatementReader; MatchStatementLines then looks up the debit numbers in ucheque
// and sets colour, tick and flags; PresentStatementLines posts the lines still ticked inside one
// TrustPostingRun. The message and totals functions derive their text from those flags, so they
// belong after matching. Posting trusts none of the earlier lookups: it seeks each number again
// under the lock.
const char kNoBankCodeMessage[] =
    "Bank Code has not been set in the Trust Bank Details!\nPlease select Administration->Account Details and "
    "enter the Bankcode for your Bank.";
const char kUnableToLoadFormat[] = "Unable To Load %s";
const char kBankFileUnopenedFormat[] = "Unable to open the bank file %s";
const char kPresentFromBankQuestion[] = "OK To Proceed To Present From Bank Statement";
const char kBankFeedModule[] = "bankfeed.dll";

namespace {

// The progress window of loading and presenting: the bar starts again at 1 after 99.
class CsvProgress {
public:
    // OpenProgress may give no sink, so every method here tests m_sink and the run goes on without
    // a window.
    explicit CsvProgress(const char* text) : m_sink(OpenProgress("CSV File Present")) {
        if (!m_sink) return;
        m_sink->SetText(text);
        m_sink->SetRange(0, 100);
        m_sink->SetStep(1);
    }
    ~CsvProgress() {
        if (m_sink) m_sink->Hide();
    }
    void Step() {
        if (!m_sink) return;
        // The length of the file is not known beforehand, so the bar cycles: 98 goes to 99, and
        // the next step shows 1.
        m_pos = m_pos >= 99 ? 1 : m_pos + 1;
        m_sink->SetPos(m_pos);
    }

private:
    std::unique_ptr<ProgressSink> m_sink;
    int m_pos = 0;
};

// The first cheque (not an EFT payment) of the number in NUMBER order that `take` accepts,
// through the NUMBER index in use: a seek per line, where a query would read the table.
template <class Take>
bool SeekCheque(DATA4* ucheque, long number, Take take) {
    // The NUMBER tag must be the selected one. On success the table stands on the accepted record,
    // which is what ChequeHere and the presenting code then read; deleted records are found too,
    // so `take` or the caller has to test for them.
    for (int rc = d4seekDouble(ucheque, double(number)); rc == r4success; rc = d4seekNextDouble(ucheque, double(number)))
        if (!FieldTrue(ucheque, "EFTCHQ") && take()) return true;
    return false;
}

// What matching needs of the cheque a line's number finds.
struct Cheque {
    // Stays false for a number that finds nothing; the other fields mean something when it is
    // true.
    bool found = false;
    bool presented = false;
    bool deleted = false;
    CString reference;
    double amount = 0;
};

// Reads the record the table stands on, so the caller must have positioned it first.
Cheque ChequeHere(DATA4* ucheque) {
    return {true, FieldTrue(ucheque, "PRESENTED") != 0, d4deleted(ucheque) != 0, FieldTextTrimmed(ucheque, "REFNUM"),
            FieldDouble(ucheque, "AMOUNT")};
}

// The first cheque (not an EFT payment) of every number, in record order.
std::unordered_map<double, Cheque> EveryCheque(DATA4* ucheque) {
    // Whole numbers of this size are exact as doubles, so a lookup by double(number) meets the
    // stored key exactly.
    std::unordered_map<double, Cheque> cheques;
    // Selecting no tag makes d4skip walk in record order; the caller's tag is put back at the end
    // because SeekCheque depends on it.
    TAG4* tag = d4tagSelected(ucheque);
    d4tagSelect(ucheque, nullptr);
    for (int rc = d4top(ucheque); rc == r4success && !d4eof(ucheque); rc = d4skip(ucheque, 1))
        if (!FieldTrue(ucheque, "EFTCHQ")) cheques.emplace(FieldDouble(ucheque, "NUMBER"), ChequeHere(ucheque));
    d4tagSelect(ucheque, tag);
    return cheques;
}

long LeadingNumber(const CString& text) {
    long n = 0;
    // Stops at the first character that is not a digit and takes at most nine significant digits,
    // which fits a 32-bit long: "1234A" gives 1234, while "A1234" and "" give 0. Callers take 0 as
    // "no number".
    for (const char* p = text.GetString(); *p >= '0' && *p <= '9' && n < 100000000; ++p) n = n * 10 + (*p - '0');
    return n;
}

CString Money(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

std::vector<long> ReceiptNumbers(const CString& joined) {
    std::vector<long> numbers;
    const std::string text(joined.GetString());
    size_t start = 0;
    // Each pass takes the text up to the next comma. A part that does not begin with a digit gives
    // 0 and is dropped: "12,abc,30" gives 12 and 30. The last part has no comma after it and ends
    // the loop.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (const long n = LeadingNumber(part.c_str())) numbers.push_back(n);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return numbers;
}

// TRANSDATE of the first live transaction in record order, the oldest the trust holds; ""
// when there is none or the table does not open.
CString FirstTransactionDate(CSettlementDoc& doc) {
    DATA4* transact = nullptr;
    CString first;
    if (OpenTable(doc, &transact, kTransactTable, 1) != 1) return first;
    d4tagSelect(transact, nullptr);
    for (int rc = d4top(transact); rc == r4success && !d4eof(transact); rc = d4skip(transact, 1)) {
        if (d4deleted(transact)) continue;
        first = FieldTextTrimmed(transact, "TRANSDATE");
        // A live record with a blank date does not end the search, since a blank would switch off
        // the lower date limit of the reader.
        if (!first.IsEmpty()) break;
    }
    d4close(transact);
    // CodeBase functions refuse to work while the engine holds a negative error code, so a failure
    // of this optional lookup is cleared before other tables are used.
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    return first;
}

}  // namespace

CString TrustBankCode(CSettlementDoc& doc) {
    TrustAccountDetails account;
    ReadTrustAccount(doc, account);
    // Trailing blanks are cut, so a code made of blanks counts as not set.
    return CString(account.bankCode).TrimRight();
}

bool CheckBankCodeSet(CSettlementDoc& doc) {
    TrustAccountDetails account;
    // A trustacc that does not open has been reported by its opener.
    if (!ReadTrustAccount(doc, account)) return false;
    if (!CString(account.bankCode).TrimRight().IsEmpty()) return true;
    ShowMessageBox(kNoBankCodeMessage, MB_OK);
    return false;
}

BankStatement ReadBankStatement(CSettlementDoc& doc, const CString& path, const char* module) {
    BankStatement statement;
    const CString bankCode = TrustBankCode(doc);
    if (bankCode.IsEmpty()) {
        ShowMessageBox(kNoBankCodeMessage, MB_OK);
        statement.result = StatementRead::NoBankCode;
        return statement;
    }
    HMODULE library = LoadLibrary(module);
    if (!library) {
        CString name = module;
        // Keeps the part after the last separator of either kind for the message. Without a
        // separator both searches give -1, and Mid(0) is the whole name.
        const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
        CString text;
        text.Format(kUnableToLoadFormat, name.Mid(slash + 1).GetString());
        ShowMessageBox(text, MB_OK | MB_ICONWARNING);
        statement.result = StatementRead::LibraryMissing;
        return statement;
    }
    // When the export is not found the pointer is null; the reader then treats every line as one
    // that could not be read.
    auto process = reinterpret_cast<StatementLineFn>(GetProcAddress(library, "ProcessTheLine"));
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
        // From here on each way out has to release the library loaded above.
        FreeLibrary(library);
        CString text;
        text.Format(kBankFileUnopenedFormat, win::displayPath(path.str()).c_str());
        ShowMessageBox(text, MB_OK);
        statement.result = StatementRead::FileUnopened;
        return statement;
    }
    // The range is fixed once before the first line, so all lines are judged against the same
    // first and last day.
    const StatementDates dates{FirstTransactionDate(doc), TodayDbf()};
    StatementReader reader(process, bankCode, dates, win::displayPath(path.str()).c_str());
    {
        // The inner block ends the progress window before any question or message box below is
        // shown.
        CsvProgress progress("Please wait while the CSV file is processed.......");
        CString line;
        while (file.ReadString(line)) {
            progress.Step();
            // Add answers false when the reader has stopped, either at the end the library reports
            // or on refusing the file; the rest of the file is not read.
            if (!reader.Add(line)) break;
        }
    }
    file.Close();
    // Finish works from what the reader has gathered and no longer calls into the library, so it
    // can be released here.
    FreeLibrary(library);
    statement = reader.Finish();
    if (!statement.question.IsEmpty() && ShowMessageBox(statement.question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // A No discards the lines and the pending messages together, leaving a result without
        // lines for the caller.
        statement = BankStatement{};
        statement.result = StatementRead::OtherLayout;
        return statement;
    }
    for (const CString& text : statement.messages) ShowMessageBox(text, MB_OK);
    return statement;
}

void MatchStatementLines(CSettlementDoc& doc, std::vector<StatementLine>& lines) {
    DATA4* ucheque = nullptr;
    if (OpenTable(doc, &ucheque, kUchequeTable, 0) == 1) {
        INDEX4* index = nullptr;
        if (OpenIndex(doc, ucheque, &index, kUchequeNumIndex) == 1) {
            // The cheque of each number: for a statement of many lines from one read of the
            // table in record order (the first cheque of a number there is the first in the
            // tag), for a short one by a seek a line.
            std::unordered_map<double, Cheque> cheques;
            // The whole table is read when it has fewer than four records per statement line: 100
            // lines against 300 cheques give 400 > 300 and one read, while against 5000 cheques
            // each line seeks.
            const bool readEvery = long(lines.size()) * 4 > d4recCount(ucheque);
            if (readEvery) cheques = EveryCheque(ucheque);
            // Lines of presented cheques go by keeping the others in place: an erase per
            // line would move the rest of the statement each time.
            size_t kept = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                StatementLine& line = lines[i];
                // Credits and lines out of range skip the lookup and keep the state the reader
                // gave them.
                if (line.Debit() && !line.outOfRange) {
                    const long number = LeadingNumber(line.number);
                    Cheque cheque;
                    if (number != 0) {
                        if (!readEvery) {
                            cheque.found = SeekCheque(ucheque, number, [] { return true; });
                            // The seek leaves the table on the cheque found. The first one of the
                            // number decides here, whatever its state, which gives the same answer
                            // as the map of EveryCheque.
                            if (cheque.found) cheque = ChequeHere(ucheque);
                        } else if (const auto it = cheques.find(double(number)); it != cheques.end()) {
                            cheque = it->second;
                        }
                    }
                    if (number == 0) {  // an EFT payment, assigned by hand
                        line.ticked = false;
                        line.changeable = false;
                    } else if (!cheque.found) {
                        line.colour = LineColour::Grey;
                        line.ticked = line.changeable = false;
                    } else if (cheque.presented) {
                        // Skips the copy below, which is what removes the line from the statement.
                        continue;
                    } else if (cheque.deleted) {
                        line.colour = LineColour::Grey;
                        line.ticked = line.changeable = false;
                    } else {
                        line.reference = cheque.reference;
                        // Statement debits are negative and cheque amounts positive: a line of
                        // -250.00 matches a cheque of 250.00.
                        if (AmountsEqual(line.amount, -cheque.amount)) {
                            line.colour = LineColour::Green;
                            line.ticked = true;
                        } else {
                            line.colour = LineColour::Red;
                            line.ticked = line.changeable = false;
                            // The flag outlives the colour: MarkDuplicateLines may turn a red line
                            // purple, and the mismatch list is still built from this.
                            line.mismatched = true;
                        }
                    }
                }
                // kept is at most i, so a line moves down over a slot already dealt with. The test
                // avoids moving a line onto itself.
                if (kept != i) lines[kept] = std::move(line);
                ++kept;
            }
            lines.resize(kept);
        }
        d4close(ucheque);
    }
    if (doc.m_engine && error4code(doc.m_engine) < 0) error4set(doc.m_engine, 0);
    // Runs on the lines that remain, so a removed line does not make another one a duplicate; it
    // also runs when the table did not open.
    MarkDuplicateLines(lines);
}

void MarkDuplicateLines(std::vector<StatementLine>& lines) {
    // Sorted on number, amount and place, the lines of one number and amount stand together
    // in statement order: all of them are purple, and every one but the last is held back.
    std::vector<std::pair<std::string, size_t>> keyed;
    keyed.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines without a number cannot be told apart by it and are left out of the comparison.
        if (lines[i].number.IsEmpty()) continue;
        std::string key(lines[i].number.GetString());
        // The zero byte separates number from amount, so that different pairs cannot run together
        // into the same key.
        key += '\0';
        key += Money(lines[i].amount).GetString();
        keyed.emplace_back(std::move(key), i);
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t start = 0, end; start < keyed.size(); start = end) {
        for (end = start + 1; end < keyed.size() && keyed[end].first == keyed[start].first;) ++end;
        if (end - start < 2) continue;
        for (size_t k = start; k < end; ++k) {
            StatementLine& line = lines[keyed[k].second];
            line.colour = LineColour::Purple;
            // The last line of the group changes colour and nothing else, so a tick or a refusal
            // from matching stands.
            if (k + 1 == end) continue;
            line.ticked = line.changeable = false;
            line.duplicate = true;
        }
    }
}

std::vector<CString> MatchingMessages(const std::vector<StatementLine>& lines) {
    CString duplicates = "The following Cheque Numbers are duplicated and cannot be processed.";
    CString mismatches = "The following Cheques do not match the Banks Presented Value:";
    bool anyDuplicate = false, anyMismatch = false;
    for (const StatementLine& line : lines) {
        // A line carrying both flags is named in both lists.
        CString entry;
        entry.Format("\nCheque # %s", line.number.GetString());
        if (line.duplicate) {
            duplicates += entry;
            anyDuplicate = true;
        }
        if (line.mismatched) {
            mismatches += entry;
            anyMismatch = true;
        }
    }
    std::vector<CString> messages;
    if (anyDuplicate) messages.push_back(duplicates);
    if (anyMismatch) messages.push_back(mismatches + "\n\nThese are displayed on the grid in Red.");
    return messages;
}

CString MatchingCountText(const std::vector<StatementLine>& lines) {
    int duplicates = 0, mismatches = 0;
    for (const StatementLine& line : lines) {
        duplicates += line.duplicate ? 1 : 0;
        mismatches += line.mismatched ? 1 : 0;
    }
    CString text;
    if (duplicates) text.Format("There are %d Duplicate Cheques", duplicates);
    if (mismatches) {
        CString more;
        // With 2 and 1 this gives "There are 2 Duplicate Cheques and 1 Mismatched Cheques". It
        // formats into a second string because text is itself an argument.
        more.Format("%s %d Mismatched Cheques", duplicates ? (text + " and").GetString() : "There are", mismatches);
        text = more;
    }
    return text;
}

CString StatementTotalsText(const std::vector<StatementLine>& lines, double openingBalance) {
    double credits = 0, debits = 0;
    for (const StatementLine& line : lines) {
        if (!line.ticked) continue;
        if (line.amount > 0) credits += line.amount;
        else debits += line.amount;
    }
    CString text;
    // Debits are summed as negative amounts and shown with the sign turned. An opening balance of
    // 1000 with ticked lines of 200 and -50 shows credits 200.00, debits 50.00 and a result of
    // 1150.00.
    text.Format("+ Credits $%.2f - Debits $%.2f = $%.2f", RoundAmount(credits, 2), RoundAmount(-debits, 2),
                RoundAmount(openingBalance + credits + debits, 2));
    return text;
}

StatementResult PresentStatementLines(CSettlementDoc& doc, const std::vector<StatementLine>& lines,
                                      PresentationBatch& batch) {
    StatementResult result;
    CsvProgress progress("Please wait while the entries are Presented.......");
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kTotalsTable, {}},
                   {kUchequeTable, {kUchequeRefIndex, kUchequeNumIndex}},
                   {kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}}}))
        return result;
    if (!run.Lock(kPresentLockMessage)) {
        result.outcome = StatementOutcome::LockRefused;
        return result;
    }
    // Kept so that a run that fails can hand the batch back with the counter it came with.
    const int counterBefore = batch.counter;
    TrustTotals totals(run.Table(kTotalsTable));
    DATA4* ucheque = run.Table(kUchequeTable);
    DATA4* ureceipt = run.Table(kUreceiptTable);
    double u5 = 0, u6 = 0, k = 0;
    // Check answers true on failure, so the first read that fails skips the posting and control
    // falls through to Finish.
    if (run.Begin() && !run.Check(totals.Read(kUnpresentedCheques, u5)) &&
        !run.Check(totals.Read(kUnpresentedReceipts, u6)) && !run.Check(totals.Read(kBankBalance, k))) {
        // The running totals are moved line by line in memory; the differences from these starting
        // values are what is written at the end.
        const double u5Before = u5, u6Before = u6, kBefore = k;
        for (size_t i = 0; i < lines.size() && !run.Failed(); ++i) {
            const StatementLine& line = lines[i];
            if (!line.ticked || line.outOfRange) continue;
            progress.Step();
            // The item is presented on the date of its statement line, not on the day of the run.
            const CString presentDbf = TextDateToDbf(line.date);
            auto markOn = [&](DATA4* table) {
                const double amount = RoundAmount(FieldDouble(table, "AMOUNT"), 2);
                // A failed write counts as 0.0 and moves no total; the failure is held in the run,
                // and the outer loop ends on it.
                if (run.Check(PresentItem(table, presentDbf, batch))) return 0.0;
                ++result.marked;
                return amount;
            };
            if (line.Debit()) {
                const long number = LeadingNumber(line.number);
                bool found = false;
                if (number != 0) {
                    // Passes over deleted and already presented cheques of the number to the first
                    // that can still be marked.
                    found = SeekCheque(ucheque, number,
                                       [&] { return !d4deleted(ucheque) && !FieldTrue(ucheque, "PRESENTED"); });
                } else if (line.eftRecord >= 0) {
                    // An EFT payment has no number to seek, so it is reached by the record
                    // assigned to the line and gets the same two tests.
                    found = GoRecordChecked(ucheque, line.eftRecord) == 0 && !d4deleted(ucheque) &&
                            !FieldTrue(ucheque, "PRESENTED");
                }
                // Nothing is marked and the line is not listed as processed, so it stays in the
                // grid.
                if (!found) continue;
                const double amount = markOn(ucheque);
                // A presented cheque leaves the bank balance and the unpresented cheques alike:
                // with 5000.00 and 800.00, a cheque of 300.00 gives 4700.00 and 500.00.
                k = RoundAmount(k - amount, 2);
                u5 = RoundAmount(u5 - amount, 2);
                result.processed.push_back(i);
            } else if (line.Credit()) {
                if (line.number.IsEmpty()) continue;
                double sum = 0;
                // One credit may cover several receipts. The totals move by the amounts of the
                // receipts marked, not by the amount of the line.
                for (long number : ReceiptNumbers(line.number)) {
                    if (d4seekDouble(ureceipt, double(number)) == r4success && !d4deleted(ureceipt) &&
                        !FieldTrue(ureceipt, "PRESENTED"))
                        sum += markOn(ureceipt);
                }
                // Receipts raise the bank balance and lower the unpresented receipts by the same
                // sum.
                k = RoundAmount(k + sum, 2);
                u6 = RoundAmount(u6 - sum, 2);
                result.processed.push_back(i);
            }
        }
        const CString date = TodayDbf(), time = TimeNowText();
        // Each Move runs even for a difference of 0, which is what stamps the record, and is
        // skipped once something has failed.
        if (!run.Failed()) run.Check(totals.Move(kUnpresentedCheques, u5 - u5Before, date, time));
        if (!run.Failed()) run.Check(totals.Move(kUnpresentedReceipts, u6 - u6Before, date, time));
        if (!run.Failed()) run.Check(totals.Move(kBankBalance, k - kBefore, date, time));
    }
    const bool ok = run.Finish(kPresentFailedMessage);
    if (!ok) batch.counter = counterBefore;
    // A failure at the commit is reported apart from one before it.
    result.outcome = ok ? StatementOutcome::Presented
                        : run.CommitError() ? StatementOutcome::CommitError : StatementOutcome::Failed;
    return result;
}

}  // namespace trust
