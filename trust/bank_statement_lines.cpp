// A bank statement's lines: see bank_statement_lines.h.
#include "trust/bank_statement_lines.h"

#include "core/money.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace trust {

// Collects the lines the library function has split and decides whether the file's layout can be
// believed. Add is called once per text line in file order and gathers dated items, while
// TestFourthColumn compares successive figures of the fourth column to see whether they behave
// like a running balance. The verdict waits for Finish, because evidence may come from a later
// line; it refuses the file, raises a question or composes the messages. Add can stop earlier on a
// month-first date, a money heading or the end the library reports.
const char kLinesLeftOutFormat[] = "%d lines of the bank file could not be read and were left out.";
const char kNoStatementLinesMessage[] = "The bank file holds no statement lines that can be read.";
const char kNotDayFirstFormat[] =
    "The bank file %s has the date %s on line %d, which is a date only when read month first. Its dates "
    "cannot all be read day first (dd/mm/yyyy), so none of them can be trusted, and the file is not read.";
const char kOtherLayoutFormat[] =
    "The fourth column of the bank file %s is headed \"%s\", where the cheque number stands. A file of that "
    "layout is not read.";
const char kDatesOutOfRangeFormat[] =
    "%d lines of the bank file carry a date no statement of this trust can hold (after today, or before the "
    "trust's first transaction) and are not ticked:";
const char kRunningBalanceFormat[] =
    "The fourth column of the bank file %s holds a running balance (line %d: %s, line %d: %s), where the "
    "cheque number stands. A file of that layout is not read.";
const char kUntoldColumnFormat[] =
    "Line %d of the bank file %s has %s in the fourth column, where the cheque number stands, and no other "
    "line tells whether that column holds cheque numbers or a running balance. Read the fourth column as "
    "cheque numbers?";

namespace {

constexpr int kNotDayFirst = -3;  // the reader's answer for a date read month first
// The message about dates names this many lines and gives the rest as a count, so the box stays
// bounded.
constexpr size_t kNamedLines = 15;

// "dd/mm/yyyy" as "YYYYMMDD"; "" for another form.
std::string DbfOf(const CString& shown) {
    const std::string s = shown.str();
    if (s.size() != 10 || s[2] != '/' || s[5] != '/') return "";
    // Year first makes plain text comparison follow the calendar: "05/03/2024" becomes "20240305".
    // The digits themselves are not checked here.
    return s.substr(6, 4) + s.substr(3, 2) + s.substr(0, 2);
}

// The fourth value of a heading line (commas outside double quotes), without its quotes.
std::string FourthHeading(const std::string& line) {
    std::vector<std::string> values(1);
    bool quoted = false;
    for (char c : line) {
        // A quote switches the state and is dropped, so a comma inside quotes stays in its value:
        // Date,Amount,"Details, long",Balance gives Balance.
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) values.emplace_back();
        else values.back() += c;
        // Once a fifth value has begun, the fourth is complete.
        if (values.size() > 4) break;
    }
    if (values.size() < 4) return "";
    std::string h = values[3];
    const size_t a = h.find_first_not_of(" \t\r\n"), b = h.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : h.substr(a, b - a + 1);
}

// A heading of money: a running balance or an amount column stands where the cheque number
// does.
bool HeadsMoney(std::string heading) {
    // The cast is needed because tolower is undefined for a negative char, which accented letters
    // can be.
    for (char& c : heading) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"balance", "amount", "debit", "credit"})
        if (heading.find(word) != std::string::npos) return true;
    return false;
}

bool HeadsCheque(std::string heading) {
    for (char& c : heading) c = char(std::tolower(static_cast<unsigned char>(c)));
    return heading.find("cheque") != std::string::npos || heading.find("chq") != std::string::npos;
}

// The fourth column's figure in cents: digits of at most 15 places past leading zeros.
bool FigureOf(const CString& number, long long& cents) {
    const std::string s = number.str();
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    // Leading zeros do not count toward the length: "000123" gives 12300 cents. Fifteen digits
    // times 100 stays below 10^17, well within a long long.
    const size_t first = s.find_first_not_of('0');
    if (first != std::string::npos && s.size() - first > 15) return false;
    cents = first == std::string::npos ? 0 : std::stoll(s.substr(first)) * 100;
    return true;
}

// Details "CHEQUE", blanks and the line's own number: the figure is that cheque's number.
bool DetailsNameCheque(const CString& details, long long cents) {
    const std::string s = details.str();
    size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos || s.compare(i, 6, "CHEQUE") != 0) return false;
    i += 6;
    // Requires a blank after the word, so "CHEQUES 12" does not qualify.
    if (i >= s.size() || s[i] != ' ') return false;
    i = s.find_first_not_of(' ', i);
    const size_t end = s.find_last_not_of(" \t");
    long long named = 0;
    // Compares values, not text: "CHEQUE 000123" names the number 123. The npos test comes first
    // because substr would throw when nothing follows the word.
    return i != std::string::npos && FigureOf(s.substr(i, end + 1 - i).c_str(), named) && named == cents;
}

// Sums of cents past this are no balance a statement holds; the stretch is broken there
// rather than overflow.
constexpr long long kCentsBound = 100000000000000000LL;

// A value as a message quotes it: at most 40 characters, control characters as blanks.
CString Shown(const CString& value) {
    std::string text = value.str().substr(0, 40);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (value.GetLength() > 40) text += "...";
    return text.c_str();
}

}  // namespace

// Rounding first means an amount below half a cent is neither a debit nor a credit.
bool StatementLine::Debit() const { return RoundAmount(amount, 2) < 0; }
bool StatementLine::Credit() const { return RoundAmount(amount, 2) > 0; }

StatementReader::StatementReader(StatementLineFn process, const CString& bankCode, const StatementDates& dates,
                                 const CString& shownPath)
    : m_process(process), m_bankCode(bankCode), m_dates(dates), m_path(shownPath) {}

bool StatementReader::Add(const CString& line) {
    if (m_stopped) return false;
    // Counts every line handed in, headings and blanks included, so that fileLine is the line's
    // place in the file, starting at 1.
    const int index = m_index++;
    StatementLine item;
    item.fileLine = index + 1;
    const int rc = m_process ? m_process(m_bankCode, line, &item.date, &item.amount, &item.details, &item.number) : 0;
    // The library's signal to end: the lines gathered so far are kept and go on to Finish.
    if (rc == -2) {
        m_stopped = true;
        return false;
    }
    if (rc == kNotDayFirst) {
        CString text;
        text.Format(kNotDayFirstFormat, m_path.GetString(), Shown(item.date).GetString(), item.fileLine);
        // One such date puts the reading of all others in doubt, so the lines already gathered are
        // discarded too.
        m_statement = BankStatement{};
        m_statement.result = StatementRead::NotDayFirst;
        m_statement.messages.push_back(text);
        m_stopped = true;
        return false;
    }
    if (rc <= 0) {
        CString blank = line;
        // An unread line may have carried an amount, so balances on either side of it cannot be
        // compared. m_between is left as it is, because the next figure resets it before it is
        // used.
        if (!blank.Trim().IsEmpty()) m_haveLast = false;  // a stretch of items ends at a line left out
        // The first line may be a heading, so it is not counted as left out. Its fourth value can
        // settle the layout at once, and a money word refuses the file even beside a cheque word.
        if (index == 0) {
            const std::string heading = FourthHeading(line.str());
            m_headedCheque = HeadsCheque(heading);
            if (HeadsMoney(heading)) {
                CString text;
                text.Format(kOtherLayoutFormat, m_path.GetString(), Shown(heading.c_str()).GetString());
                m_statement.result = StatementRead::OtherLayout;
                m_statement.messages.push_back(text);
                m_stopped = true;
                return false;
            }
        } else if (!blank.Trim().IsEmpty()) {
            ++m_statement.leftOut;
        }
        return true;
    }
    item.amount = RoundAmount(item.amount, 2);
    if (item.amount > 0) item.changeable = false;
    const std::string when = DbfOf(item.date);
    // Both limits belong to the range, and an empty limit is not applied. With a last day of
    // "20240331", 01/04/2024 becomes "20240401" and is out of range.
    if (when.empty() || (!m_dates.last.IsEmpty() && when > m_dates.last.str()) ||
        (!m_dates.first.IsEmpty() && when < m_dates.first.str())) {
        item.outOfRange = true;
        item.ticked = item.changeable = false;
        item.colour = LineColour::Grey;
    }
    // Lines out of range are tested as well, since a running balance includes their amounts.
    TestFourthColumn(item);
    m_statement.lines.push_back(item);
    return true;
}

void StatementReader::TestFourthColumn(const StatementLine& item) {
    // Written as a negated comparison so that a value that is not a number lands here too, before
    // it could reach llround.
    if (!(std::fabs(item.amount) < 1e13)) {  // no amount of a statement: the stretch ends here
        m_haveLast = false;
        return;
    }
    // Whole cents make the balance comparison below exact, which doubles would not.
    const long long amount = std::llround(item.amount * 100);
    long long figure = 0;
    if (!FigureOf(item.number, figure) || DetailsNameCheque(item.details, figure)) {
        // No usable figure on this line, but its amount still moves a balance, so it is carried to
        // the next figure.
        m_between += amount;
        if (m_between > kCentsBound || m_between < -kCentsBound) m_haveLast = false, m_between = 0;
        return;
    }
    if (m_untoldLine == 0) {
        // The first figure is remembered for the question Finish asks when no second one could be
        // compared with it.
        m_untoldLine = item.fileLine;
        m_untoldText = Shown(item.number);
    }
    if (m_haveLast) {
        ++m_tested;
        // Oldest first this figure is the last plus the amounts since; newest first the last
        // is this one plus the amounts from the last up to this line.
        const bool balance = figure == m_lastFigure + m_between + amount || m_lastFigure == figure + m_lastAmount + m_between;
        // The first pair that fits is kept for the message; one is enough for Finish.
        if (balance && m_balanceSeen.IsEmpty()) {
            m_balanceSeen.Format(kRunningBalanceFormat, m_path.GetString(), m_lastLine, m_lastText.GetString(),
                                 item.fileLine, Shown(item.number).GetString());
        }
    }
    m_haveLast = true;
    m_lastFigure = figure;
    m_lastAmount = amount;
    m_lastLine = item.fileLine;
    m_lastText = Shown(item.number);
    m_between = 0;
}

BankStatement StatementReader::Finish() {
    // Moves the result out and leaves an empty statement behind in the reader.
    BankStatement statement = std::move(m_statement);
    m_statement = BankStatement{};
    if (statement.result != StatementRead::Read) return statement;
    // A cheque heading outweighs figures that happen to add up. Otherwise the file is refused,
    // with a fresh result so that no gathered line gets out.
    if (!m_headedCheque && !m_balanceSeen.IsEmpty()) {
        BankStatement refused;
        refused.result = StatementRead::OtherLayout;
        refused.messages.push_back(m_balanceSeen);
        return refused;
    }
    // Asked when there was a figure but no pair to compare; a single compared pair that did not
    // fit is taken as cheque numbers.
    if (!m_headedCheque && m_tested == 0 && m_untoldLine != 0)
        statement.question.Format(kUntoldColumnFormat, m_untoldLine, m_path.GetString(), m_untoldText.GetString());
    // Returns before the count of lines left out is reported, so this one message stands for the
    // whole file.
    if (statement.lines.empty()) {
        statement.result = StatementRead::NothingReadable;
        statement.messages.push_back(kNoStatementLinesMessage);
        return statement;
    }
    if (statement.leftOut > 0) {
        CString text;
        text.Format(kLinesLeftOutFormat, statement.leftOut);
        statement.messages.push_back(text);
    }
    const long outside = std::count_if(statement.lines.begin(), statement.lines.end(),
                                       [](const StatementLine& l) { return l.outOfRange; });
    if (outside > 0) {
        CString text;
        text.Format(kDatesOutOfRangeFormat, int(outside));
        size_t named = 0;
        for (const StatementLine& l : statement.lines) {
            if (!l.outOfRange) continue;
            // The test reads the count before raising it, so the sixteenth line ends the list:
            // with 20 outside, 15 are named and "... and 5 more" follows.
            if (named++ == kNamedLines) {
                CString more;
                more.Format("\n... and %d more", int(outside) - int(kNamedLines));
                text += more;
                break;
            }
            CString entry;
            entry.Format("\nline %d: %s %.2f %s", l.fileLine, l.date.GetString(), l.amount, Shown(l.details).GetString());
            text += entry;
        }
        statement.messages.push_back(text);
    }
    return statement;
}

}  // namespace trust
