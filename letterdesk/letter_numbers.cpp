// Regional number forms. See letter_numbers.h.
#include "letterdesk/letter_numbers.h"

#include "platform/win/registry.h"
#include "platform/win/win_error.h"

#include <cctype>
#include <cstdlib>

namespace letterdesk {

namespace {

// Reads the user's regional settings and rewrites plain number text in that form. Each setting is
// read on its own from the registry, and one that is missing or not a string leaves the default in
// LocaleNumberFormat. FormatLocaleNumber works on text throughout, so no digits are lost to
// rounding: it splits sign, whole part and fraction, groups the whole part and puts the pieces
// together again. The one-argument form reads the registry anew on each call.
bool ReadInternational(const char* name, CString& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[128] = {};
    // One byte is held back so that the zeroed buffer always ends in a terminator; a longer value
    // fails the query and the default stays.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    value = buffer;
    return true;
}

}  // namespace

LocaleNumberFormat UserNumberFormat() {
    LocaleNumberFormat f;
    CString value;
    if (ReadInternational("sDecimal", value)) f.Decimal = value;
    if (ReadInternational("sThousand", value)) f.Thousand = value;
    if (ReadInternational("iLZero", value)) f.LeadingZero = std::atoi(value);
    // The conversion stops at the semicolon, so "3;0" gives 3, and "3;2;0" also gives 3 for all
    // groups.
    if (ReadInternational("sGrouping", value)) f.Grouping = std::atoi(value);
    if (ReadInternational("iNegNumber", value)) f.NegativeOrder = std::atoi(value);
    return f;
}

CString FormatLocaleNumber(const CString& text, const LocaleNumberFormat& format) {
    const std::string s = text.GetString();
    size_t at = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) ++at;
    std::string whole, fraction;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) whole += s[at++];
    bool point = false;
    if (at < s.size() && s[at] == '.') {
        point = true;
        ++at;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) fraction += s[at++];
    }
    // Anything left over, or no digit at all, means this is not a plain number: "1,234", "12 AUD",
    // "-" and "" come back as they are.
    if (at != s.size() || (whole.empty() && fraction.empty())) return text;

    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    // ".5" and "0.5" are treated alike: "0.5" with the leading zero on, ".5" with it off.
    if (whole == "0" || whole.empty()) whole = format.LeadingZero ? "0" : "";
    std::string grouped;
    const int group = format.Grouping;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in where the digits still to come fill whole groups: for "1234567" in
        // threes, before the 2 (six left) and before the 5 (three left), giving "1,234,567".
        if (group > 0 && i > 0 && (whole.size() - i) % size_t(group) == 0) grouped += format.Thousand.GetString();
        grouped += whole[i];
    }
    std::string number = grouped;
    // A point without decimals is dropped, so "5." becomes "5".
    if (point && !fraction.empty()) number += format.Decimal.GetString() + fraction;
    bool zero = true;
    for (char c : whole + fraction)
        if (c != '0') zero = false;
    // A value with only zeros loses its sign: "-0.00" becomes "0.00".
    if (negative && !zero) {
        switch (format.NegativeOrder) {
            case 0: number = "(" + number + ")"; break;
            case 2: number = "- " + number; break;
            case 3: number += "-"; break;
            case 4: number += " -"; break;
            // Order 1 and any value outside 0 to 4 end here.
            default: number = "-" + number; break;
        }
    }
    return CString(number.c_str());
}

CString FormatLocaleNumber(const CString& text) { return FormatLocaleNumber(text, UserNumberFormat()); }

}  // namespace letterdesk
