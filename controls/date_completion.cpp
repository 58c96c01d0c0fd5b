// Completion and reading of typed dates for the date box.
#include "controls/date_completion.h"

#include "core/ole_date_time_ex.h"
#include "platform/mfc/datetime.h"
#include "platform/win/clock.h"

#include <cctype>
#include <cstdlib>

namespace datebox {

namespace {

int CountSlashes(const CString& text) {
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i) n += text[i] == '/';
    return n;
}

// Two or three characters after the last "/": the year's last two digits read in the window
// around today's year (win::fullYearOfTwoDigits). With fewer, the last two characters would take in the "/"
// itself ("5/12/" became "5/12/202/", read as the year 202), so such a year is left to the
// parse.
CString WidenYear(const CString& text, const COleDateTime& today) {
    const int last = text.ReverseFind('/');
    const int yearLength = text.GetLength() - last - 1;
    if (last < 0 || text.GetLength() < 4 || yearLength < 2 || yearLength > 3) return text;
    const CString digits = text.Right(2);
    if (!isdigit(static_cast<unsigned char>(digits[0])) || !isdigit(static_cast<unsigned char>(digits[1])))
        return text.Left(last + 1) + today.Format("%Y").Left(2) + digits;
    CString year;
    year.Format("%d", win::fullYearOfTwoDigits(atoi(digits), today.GetYear()));
    return text.Left(last + 1) + year;
}

}  // namespace

CString CompleteTypedDate(const CString& typed, const COleDateTime& today) {
    CString text = typed;
    text.Replace('-', '/');
    text.Replace('.', '/');
    text.Replace('\\', '/');
    const int length = text.GetLength();
    if (length == 1 || length == 2) {
        text += "/" + today.Format("%m/%Y");
    } else if (length >= 3 && CountSlashes(text) == 1) {
        text += "/" + today.Format("%Y");
    }
    if (CountSlashes(text) == 2) text = WidenYear(text, today);
    return text;
}

CString WidenTypedYear(const CString& text, const COleDateTime& today) {
    return WidenYear(text, today);
}

ReadResult ReadTypedDate(const CString& text, int kind, int hourRule, int pmThreshold,
                         const CString& displayFormat, const COleDateTime& today) {
    COleDateTimeEx value;
    if (hourRule >= 0 && hourRule <= 3) value.SetHourRule(hourRule);
    if (pmThreshold >= 1 && pmThreshold <= 11) value.SetPmThreshold(pmThreshold);
    ReadResult result;
    if (value.ParseDateTime(text, kind, LOCALE_USER_DEFAULT) &&
        value.GetStatus() == COleDateTime::valid) {
        result.text = value.Format((const char*)displayFormat);
        return result;
    }
    if (text.IsEmpty()) return result;
    result.text = today.Format("%d/%m/%Y");
    result.ok = false;
    return result;
}

DWORD DateTimeValue(const COleDateTime& date) {
    SYSTEMTIME st{};
    if (date.GetStatus() != COleDateTime::valid || !date.GetAsSystemTime(st) || st.wYear < 1900)
        return 0;
    const CTime time(st, 0);
    return static_cast<DWORD>(static_cast<uint64_t>(time.GetTime()) & 0xFFFFFFFFu);
}

}  // namespace datebox
