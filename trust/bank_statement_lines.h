// The lines of a bank statement file as the statement reader ("bankfeed.dll") gives them,
// apart from the file, the trust's tables and the windows: the reader's results, the lines
// left out, a heading that shows another bank's layout, dates that cannot be day first and
// dates no statement of this trust carries.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

namespace trust {

extern const char kLinesLeftOutFormat[];       // "%d lines of the bank file could not be read and were left out."
extern const char kNoStatementLinesMessage[];  // "The bank file holds no statement lines that can be read."
extern const char kNotDayFirstFormat[];        // "The bank file %s has the date %s on line %d, ..."
extern const char kOtherLayoutFormat[];        // "The fourth column of the bank file %s is headed \"%s\", ..."
extern const char kDatesOutOfRangeFormat[];    // "%d lines of the bank file carry a date ... not ticked:"
extern const char kRunningBalanceFormat[];     // "The fourth column of the bank file %s holds a running balance ..."
extern const char kUntoldColumnFormat[];       // "Line %d of the bank file %s has %s in the fourth column, ..."

enum class LineColour { White, Green, Red, Grey, Purple };

// One line of the statement as the grid shows it.
struct StatementLine {
    CString reference;  // REFNUM of the matched or assigned cheque
    CString date;       // "dd/mm/yyyy" from the reader
    CString number;     // the cheque number, or a deposit line's receipt numbers joined with ","
    CString details;
    double amount = 0;  // negative for money out
    bool ticked = false;
    bool changeable = true;
    long eftRecord = -1;  // an EFT payment assigned by hand
    LineColour colour = LineColour::White;
    bool duplicate = false;
    bool mismatched = false;
    // Dated after today or before the trust's first transaction: grey, never ticked.
    bool outOfRange = false;
    int fileLine = 0;  // counted from 1

    bool Debit() const;  // the amount in cents below 0
    bool Credit() const;
};

enum class StatementRead { Read, NoBankCode, LibraryMissing, FileUnopened, NothingReadable, NotDayFirst, OtherLayout };
struct BankStatement {
    StatementRead result = StatementRead::Read;
    std::vector<StatementLine> lines;
    int leftOut = 0;  // lines the reader refused, not counting the first and empty ones
    std::vector<CString> messages;  // what the reading tells, in order
    // When not empty, a Yes/No question to ask before the messages: Yes reads the lines, No
    // refuses the file whole.
    CString question;
};

// The reader's export: bank code, line, then date, amount, details and cheque number out.
using StatementLineFn = int (*)(CString, CString, CString*, double*, CString*, CString*);

// The dates a line of this trust's statements can carry, "YYYYMMDD"; an empty one bounds nothing.
struct StatementDates {
    CString first;  // the trust's first transaction
    CString last;   // today
};

// Reads a statement a line at a time.
class StatementReader {
public:
    StatementReader(StatementLineFn process, const CString& bankCode, const StatementDates& dates, const CString& shownPath);
    // False when reading ends: the reader returned -2, or the file is refused.
    bool Add(const CString& line);
    // The statement with its result and messages. A file with a date that cannot be day first
    // (the bank writes its dates month first, so that 03/04/2024 may be 4 March), or whose
    // fourth column, where the cheque number stands, is headed as a balance or an amount or
    // runs as a balance (a line's figure there is an earlier line's plus the amounts since, in
    // either order of the file) is refused whole, with no lines. A fourth column that is
    // neither headed as the cheque number nor can be tested against a running balance (no two
    // of its figures stand in one unbroken stretch of items) leaves the question whether to
    // read it as cheque numbers.
    BankStatement Finish();

private:
    StatementLineFn m_process;
    CString m_bankCode;
    StatementDates m_dates;
    CString m_path;
    BankStatement m_statement;
    int m_index = 0;
    bool m_stopped = false;

    // The running-balance test of the fourth column, over the unbroken stretches of items.
    void TestFourthColumn(const StatementLine& item);
    bool m_headedCheque = false;  // the heading names the fourth column the cheque number
    bool m_haveLast = false;      // a figure of this stretch to test the next against
    long long m_lastFigure = 0, m_lastAmount = 0, m_between = 0;  // in cents
    int m_lastLine = 0;
    CString m_lastText;
    int m_tested = 0;
    CString m_balanceSeen;  // the two lines that ran as a balance, as the message names them
    int m_untoldLine = 0;   // the first line whose figure its details do not confirm
    CString m_untoldText;
};

}  // namespace trust
