// The statement reader: see bankfeed.h and docs/bankfeed.md.
#include "trust/bankfeed/bankfeed.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Splits at commas outside quotes; a quoted field loses its quotes and its doubled quotes
// become one. False for a quote left open or text after a closing quote.
bool SplitFields(const std::string& line, std::vector<std::string>& fields) {
    std::string field;
    size_t i = 0;
    // Takes one field a pass and ends only where the text ends, so a trailing comma still yields a
    // last, empty field: "3/2/2024,300,DEPOSIT," gives four fields, not three.
    for (;;) {
        field.clear();
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    // The look ahead has to come before the quote is taken as the closing one;
                    // otherwise a doubled quote would end the field at its first half.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != ',') return false;
        } else {
            while (i < line.size() && line[i] != ',') {
                if (line[i] == '"') return false;
                field += line[i++];
            }
        }
        fields.push_back(field);
        if (i >= line.size()) return true;
        ++i;  // the comma
    }
}

// False for an empty string, which is how a missing day, an amount without whole digits and
// "CHEQUE" with nothing after its blanks are refused by the callers.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// The month is checked before it indexes kDays. The leap day is added to February alone:
// 29/02/2024 passes as 28 + 1, while 1900, divisible by 100 but not by 400, keeps 28.
bool CalendarDate(int day, int month, int year) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

enum class DateRead { Read, Refused, MonthFirst };

// d/m/yyyy of a real date, as dd/mm/yyyy; MonthFirst for one that is a date only the other
// way round.
DateRead ReadDate(const std::string& text, std::string& shown) {
    const size_t a = text.find('/'), b = a == std::string::npos ? a : text.find('/', a + 1);
    // b is npos when either slash is missing. A third slash stays in the year part and fails the
    // digit check below.
    if (b == std::string::npos) return DateRead::Refused;
    const std::string d = text.substr(0, a), m = text.substr(a + 1, b - a - 1), y = text.substr(b + 1);
    // The widths are bounded before atoi sees the parts, so no number can overflow an int.
    if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y) || d.size() > 2 || m.size() > 2 || y.size() != 4)
        return DateRead::Refused;
    const int day = std::atoi(d.c_str()), month = std::atoi(m.c_str()), year = std::atoi(y.c_str());
    // The swapped call tells the two failures apart. "03/13/2024" has month 13, but 13 March
    // exists, so it is MonthFirst; "02/30/2024" fails both ways and is Refused. A date valid both
    // ways, such as 03/04/2024, never gets here and is read day first.
    if (!CalendarDate(day, month, year))
        return CalendarDate(month, day, year) ? DateRead::MonthFirst : DateRead::Refused;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", day, month, year);
    shown = buffer;
    return DateRead::Read;
}

// An optional sign, digits, and at most two decimals; commas between digit groups are
// allowed only in a quoted field, where they cannot split the line.
bool ReadAmount(std::string text, bool quoted, double& amount) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    std::string whole, cents;
    const size_t dot = text.find('.');
    whole = text.substr(0, dot);
    if (dot != std::string::npos) cents = text.substr(dot + 1);
    if (quoted) {
        std::string plain;
        for (char c : whole)
            if (c != ',') plain += c;
        whole = plain;
    }
    // Twelve whole digits and two decimals stay within the 15 significant digits a double keeps,
    // so the cents survive.
    if (!AllDigits(whole) || whole.size() > 12) return false;
    if (dot != std::string::npos && (cents.empty() || cents.size() > 2 || !AllDigits(cents))) return false;
    double value = std::atof(whole.c_str());
    // A single decimal counts tenths: "12.5" is 12 + 5/10, while "12.05" is 12 + 5/100.
    if (!cents.empty()) value += std::atof(cents.c_str()) / (cents.size() == 1 ? 10.0 : 100.0);
    amount = negative ? -value : value;
    return true;
}

// "CHEQUE" followed by blanks and digits: the digits.
std::string ChequeOfDetails(const std::string& details) {
    const std::string text = Trim(details);
    if (text.compare(0, 6, "CHEQUE") != 0) return "";
    size_t i = 6;
    // The blank is required, so "CHEQUES 12" yields no number although it begins with the word.
    if (i >= text.size() || text[i] != ' ') return "";
    while (i < text.size() && text[i] == ' ') ++i;
    const std::string digits = text.substr(i);
    // Returned as text, which keeps leading zeros: "CHEQUE 000500" gives "000500".
    return AllDigits(digits) ? digits : "";
}

}  // namespace

// Each test that can return 0 comes before the first write through an output pointer; this order
// is what leaves the outputs untouched for a refused line. A null output pointer is skipped.
extern "C" int ProcessTheLine(CString bankCode, CString line, CString* date, double* amount, CString* details,
                              CString* chequeNumber) {
    (void)bankCode;  // one layout for every bank
    std::string text(line.GetString(), size_t(line.GetLength()));
    // Measured before the byte-order mark and the line end are removed, so both count towards the
    // limit.
    if (text.size() > size_t(kBankFeedLineLimit)) return 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (Trim(text).empty()) return 0;
    std::vector<std::string> fields;
    if (!SplitFields(text, fields) || fields.size() < 3 || fields.size() > 4) return 0;
    std::string shownDate;
    double value = 0;
    // SplitFields has already dropped the quotes, so the raw text is scanned again. A doubled
    // quote flips inQuotes twice and leaves it as it was.
    const bool amountQuoted = [&] {
        // Whether field 2 was quoted: find its start after the first top-level comma.
        bool inQuotes = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"') inQuotes = !inQuotes;
            else if (text[i] == ',' && !inQuotes) return i + 1 < text.size() && text[i + 1] == '"';
        }
        return false;
    }();
    const DateRead dated = ReadDate(Trim(fields[0]), shownDate);
    // MonthFirst passes on from here, because the amount and the cheque number must fit too before
    // the line may speak for the whole file's date order.
    if (dated == DateRead::Refused || !ReadAmount(fields[1], amountQuoted, value)) return 0;
    std::string number;
    if (fields.size() == 4) {
        number = Trim(fields[3]);
        // This also stops an unquoted thousands comma: "14/03/2024,1,234.56,DEPOSIT" splits into
        // four fields with "DEPOSIT" as the number.
        if (!number.empty() && !AllDigits(number)) return 0;
    } else {
        // The details are searched only when there is no fourth field; an empty fourth field
        // leaves the number empty.
        number = ChequeOfDetails(fields[2]);
    }
    if (dated == DateRead::MonthFirst) {
        if (date) *date = Trim(fields[0]).c_str();
        return kBankFeedNotDayFirst;
    }
    if (date) *date = shownDate.c_str();
    if (amount) *amount = value;
    if (details) *details = CString(fields[2].c_str()).TrimRight();
    if (chequeNumber) *chequeNumber = number.c_str();
    return 1;
}
