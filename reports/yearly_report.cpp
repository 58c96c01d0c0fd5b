// The yearly report: see yearly_report.h.
#include "reports/yearly_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <cstdlib>

namespace reports {

namespace {

// Builds the twelve-month grid from one pass over the current files and one over the archive
// index. A record that passes the filters is reduced to a FileValues, and Totals adds it to the
// month of its cancellation or settlement date; the row loop then prints the months and sums them
// for the year. The archive pass seeks in the current table and so moves its position, which is
// why it must follow the first loop and not run inside it. The date helpers serve both this run
// and the page that gathers its values.
constexpr int kArchiveIndexTable = 30;

// The running sums of one month, and also of the whole year, with amounts in cents. resiCount and
// otherCount take in priced settlements only, so together they can be less than settled. A low and
// high that are both zero mean that no price has been seen yet.
struct Month {
    int settled = 0, cancelled = 0, both = 0, resiCount = 0, otherCount = 0;
    int64_t price = 0, fees = 0, commission = 0, bothPrice = 0;
    int64_t resiSum = 0, resiLow = 0, resiHigh = 0, otherSum = 0, otherLow = 0, otherHigh = 0;
};

// One file in the form Totals takes, whichever table it came from. Fields that no record fills
// stay zero or false, and a zero date belongs to no month.
struct FileValues {
    int64_t cancelled = 0, settled = 0;
    int64_t price = 0, fees = 0, commission = 0;
    bool residential = false, both = false;
};

// Adding half the count before the division rounds to the nearest cent: 1001 over 2 gives 1002 / 2
// = 501, and 1000 over 3 gives 1001 / 3 = 333. A count of zero gives zero instead of a division by
// zero.
int64_t Average(int64_t sum, int count) { return count ? (sum + count / 2) / count : 0; }

CString Money(int64_t cents) { return FormatCents(cents); }

CString Count(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// Sorts files into months by thirteen boundaries worked out once from the starting date. Month m
// covers m_starts[m] up to, but not including, m_starts[m + 1]; the thirteenth boundary closes the
// last month. The index runs from 0 here, while YearlyMonthStart counts from 1, hence the m + 1 in
// the constructor.
class Totals {
public:
    Totals(int64_t start, int64_t end, bool twice) : m_start(start), m_end(end), m_twice(twice) {
        for (int m = 0; m <= 12; ++m) m_starts[m] = YearlyMonthStart(start, m + 1);
    }
    void Add(const FileValues& f) {
        // The cancellation date decides first, and the return stands outside the inner test: a
        // file cancelled outside the range is dropped too, even if its settlement date lies inside
        // it.
        if (f.cancelled != 0) {
            if (Month* month = MonthOf(f.cancelled)) ++month->cancelled;
            return;
        }
        Month* month = MonthOf(f.settled);
        if (!month) return;
        ++month->settled;
        month->price += f.price;
        month->fees += f.fees;
        month->commission += f.commission;
        // The references choose the class once, so the arithmetic below is written a single time
        // for both.
        int& count = f.residential ? month->resiCount : month->otherCount;
        int64_t& sum = f.residential ? month->resiSum : month->otherSum;
        int64_t& low = f.residential ? month->resiLow : month->otherLow;
        int64_t& high = f.residential ? month->resiHigh : month->otherHigh;
        sum += f.price;
        // A file without a price still counts as settled but must not pull down the average or the
        // lowest price. Prices of 0, 300 and 200 give a count of 2, a low of 200 and a high of
        // 300; the first priced file sets both ends, as a low left at zero would otherwise stay
        // there.
        if (f.price != 0) {
            ++count;
            if (low == 0 && high == 0) low = high = f.price;
            low = std::min(low, f.price);
            high = std::max(high, f.price);
        }
        if (f.both) {
            // Only the count is doubled: three such settlements show as 6 when m_twice is set,
            // while each price is added once.
            month->both += m_twice ? 2 : 1;
            month->bothPrice += f.price;
        }
    }
    const Month& At(int m) const { return m_months[m]; }
    int64_t StartOf(int m) const { return m_starts[m]; }

private:
    Month* MonthOf(int64_t date) {
        // The ending date is tested apart from the month boundaries. An earlier one cuts the
        // twelve months short, and with a later one the dates beyond the twelfth month fall
        // through the loop to null.
        if (date == 0 || date < m_start || date > m_end) return nullptr;
        for (int m = 0; m < 12; ++m)
            if (date >= m_starts[m] && date < m_starts[m + 1]) return &m_months[m];
        return nullptr;
    }
    int64_t m_start, m_end;
    bool m_twice;
    int64_t m_starts[13] = {};
    Month m_months[12];
};

// The code must match in capitals once trimmed. A blank or other code puts the file among the
// non-residential ones.
bool Residential(const CString& usage) {
    const CString u = TrimBoth(usage);
    return u == "S" || u == "V" || u == "C";
}

// The day before a first day, as "%d/%m/%Y" (from noon, so a clock change never shifts it).
CString DayBefore(int64_t day) { return TimeToText(day + 43200 - 86400); }

}  // namespace

// On 15/03/2025 this gives 01/07/2023 to 30/06/2024, and on 15/08/2025 it gives 01/07/2024 to
// 30/06/2025.
void YearlyDefaultRange(const CTime& today, CString& start, CString& end) {
    const int y = today.GetYear();
    const bool firstHalf = today.GetMonth() <= 6;
    start.Format("01/07/%d", firstHalf ? y - 2 : y - 1);
    end.Format("30/06/%d", firstHalf ? y - 1 : y);
}

CString YearlyEndingDate(const CString& startText) {
    const int64_t start = YearlyDateValue(startText);
    CString text;
    if (start == 0) {
        text.Format("%02d/%02d/%04d", 0, 0, 1);
        return text;
    }
    // 86,000 seconds are 400 short of a day, so midnight on 01/07/2024 becomes 00:06:40 on
    // 30/06/2024, shown as 30/06/2025. Only the printed year is raised, so 01/03/2024 gives the
    // text 29/02/2025, which YearlyDateValue then reads as 28/02/2025.
    const CTime end(start - 86000);
    text.Format("%02d/%02d/%04d", end.GetDay(), end.GetMonth(), end.GetYear() + 1);
    return text;
}

int64_t YearlyDateValue(const CString& text) {
    // TextDateToTime only decides whether the text is readable. The value itself is built from
    // fixed places, with the day in the first two characters, the month in the fourth and fifth
    // and the year in the last four, so trailing blanks have to go first.
    if (TextDateToTime(text) == 0) return 0;
    const CString shown = TrimTrailing(text);
    const int day = atoi(shown.Left(2)), month = atoi(shown.Mid(3, 2)), year = atoi(shown.Right(4));
    return CTime(year, month, std::min(day, mfc::daysInMonth(year, month)), 0, 0, 0).GetTime();
}

int64_t YearlyMonthStart(int64_t start, int m) {
    const CTime base(start);
    int month = base.GetMonth() + (m - 1), year = base.GetYear();
    // The month number may run past December and is folded back: a July start with m = 8 gives 14,
    // so the year rises by 13 / 12 = 1 and the month becomes 13 % 12 + 1 = 2, February.
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    // The day is taken from the original start each time, so a short month does not shorten later
    // ones: a start on 31 January gives the last day of February and then 31 March.
    const int day = std::min(base.GetDay(), mfc::daysInMonth(year, month));
    return CTime(year, month, day, 0, 0, 0).GetTime();
}

// Reading the tables is conditional but writing the rows is not: if a table does not open or the
// start cannot be read, the run goes straight to the rows with empty totals and still returns
// Listed.
RunOutcome FillYearlyReport(CSettlementDoc& doc, const YearlyValues& values, GridReport& report) {
    const CTime now = CTime::GetCurrentTime();
    CString title;
    title.Format("Yearly Totals Report as at %s %s from %s to %s", (LPCTSTR)now.Format("%d/%m/%Y"),
                 (LPCTSTR)now.Format("%H:%M:%S"), (LPCTSTR)values.startText, (LPCTSTR)values.endText);
    ConveyancerTeamFilter conveyancer;
    conveyancer.Select(doc, values.conveyancer);
    title += conveyancer.TitlePiece();
    report.Title = title;
    AddReportColumns(report,
                     {{"#", 20}, {"Month", 60}, {"Date Range", 100}, {"Settled", 25}, {"Sale Price", 55},
                      {"Sett. Fees", 55}, {"Agents Comm.", 55}, {"Cancel", 30}, {"Act Both", 30}, {"Min Resi", 55},
                      {"Max Resi", 55}, {"Avg Resi", 55}, {"Min Non-Resi", 55}, {"Max Non-Resi", 55},
                      {"Avg Non-Resi", 55}},
                     {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});

    const int64_t start = YearlyDateValue(values.startText), end = YearlyDateValue(values.endText);
    Totals totals(start, end, values.actingBothTwice);
    const CString firm = TrimBoth(doc.GetFirmCode(false));
    const CString company = TrimBoth(values.company);
    auto both = [&firm](DATA4* t) {
        return !firm.IsEmpty() && TrimBoth(FieldText(t, "P_SETTCOMP")) == firm &&
               TrimBoth(FieldText(t, "V_SETTCOMP")) == firm;
    };

    TableHandle props, rates, conds, aconds, archive, users;
    const bool opened = OpenIndexedTable(doc, props, kPropsTable, 11) && OpenIndexedTable(doc, rates, kRatesTable, 15) &&
                        OpenIndexedTable(doc, conds, kCondsTable, 10) && OpenIndexedTable(doc, aconds, 55, 36) &&
                        OpenIndexedTable(doc, archive, kArchiveIndexTable, -1) &&
                        OpenIndexedTable(doc, users, kUsersTable, -1);
    if (opened && start != 0) {
        DATA4* p = props.get();
        DATA4* a = archive.get();
        ReportProgress progress("Retrieving Yearly Information");
        progress.Start(d4recCount(p) + d4recCount(a), "Please wait as information is processed...");
        auto companyPasses = [&company](DATA4* t) {
            return company.IsEmpty() || TrimBoth(FieldText(t, "FROMCOMP")).MakeUpper() == company;
        };
        for (int rc = d4top(p); rc == r4success && !d4eof(p); rc = d4skip(p, 1)) {
            // Stepped before the filters, so that skipped records also count towards the total of
            // both tables given to Start.
            progress.Step();
            if (!companyPasses(p) || !conveyancer.Passes(FieldText(p, "CONVEY"))) continue;
            const CString key = RefKey(FieldText(p, "REFNUM"));
            FileValues f;
            // Both dates come from this record, so a current file without one is counted in no
            // month.
            if (SeekLive(conds.get(), key)) {
                f.cancelled = DbfDateToTimeChecked(FieldText(conds.get(), "DATECANC"));
                f.settled = DbfDateToTimeChecked(FieldText(conds.get(), "DATEASET"));
                f.price = ToCents(FieldDouble(conds.get(), "SALEPRICE"));
                f.residential = Residential(FieldText(conds.get(), "PROPUSAGE"));
            }
            if (SeekLive(rates.get(), key)) {
                DATA4* r = rates.get();
                // Each fee becomes whole cents before the addition, so the sum is exact.
                f.fees = ToCents(FieldDouble(r, "VSETTFEE")) + ToCents(FieldDouble(r, "PSETTFEE"));
                f.commission = ToCents(FieldDouble(r, "AGENTSFEE")) + ToCents(FieldDouble(r, "AGENTSGST"));
            }
            f.both = both(p);
            totals.Add(f);
        }
        for (int rc = d4top(a); rc == r4success && !d4eof(a); rc = d4skip(a, 1)) {
            progress.Step();
            if (d4deleted(a)) continue;
            const CString key = RefKey(FieldText(a, "REFNUM"));
            if (SeekLive(p, key) || !companyPasses(a)) continue;
            if (conveyancer.Active()) {
                const CString name = ConveyancerName(FieldText(a, "CONVEY"));
                bool found = false;
                for (const CString& n : conveyancer.Names()) found = found || name.Find(n) >= 0;
                if (!found) continue;
            }
            FileValues f;
            f.cancelled = DbfDateToTimeChecked(FieldText(a, "DATECANC"));
            f.settled = DbfDateToTimeChecked(FieldText(a, "DATESETT"));
            f.price = ToCents(FieldDouble(a, "SALEPRICE"));
            f.fees = ToCents(FieldDouble(a, "SETTFEES"));
            f.commission = ToCents(FieldDouble(a, "AGENTSFEE")) + ToCents(FieldDouble(a, "AGENTSGST"));
            // The usage is held in a table of its own, read only once the seek has found the
            // record; an archived file without one counts as non-residential.
            f.residential = SeekLive(aconds.get(), key) && Residential(FieldText(aconds.get(), "PROPUSAGE"));
            f.both = both(a);
            totals.Add(f);
        }
    }

    Month year;
    for (int m = 0; m < 12; ++m) {
        const Month& month = totals.At(m);
        // With an unreadable start the boundaries were still computed, but from time zero, so the
        // month name and range are left blank instead of showing them.
        const int64_t first = start ? totals.StartOf(m) : 0;
        report.AddRow();
        report.SetCell(1, Count(m + 1));
        report.SetCell(2, first ? CTime(first).Format("%B %y") : CString(), 1);
        CString range;
        // The range shown is the whole month, even where the ending date stops the counting
        // earlier.
        if (first) range.Format("%s - %s", (LPCTSTR)TimeToText(first), (LPCTSTR)DayBefore(totals.StartOf(m + 1)));
        report.SetCell(3, range);
        report.SetCell(4, Count(month.settled), 1);
        report.SetCell(5, Money(month.price), 1);
        report.SetCell(6, Money(month.fees), 1);
        report.SetCell(7, Money(month.commission), 1);
        report.SetCell(8, Count(month.cancelled), 1);
        report.SetCell(9, Count(month.both), 1);
        report.SetCell(10, Money(month.resiLow), 1);
        report.SetCell(11, Money(month.resiHigh), 1);
        report.SetCell(12, Money(Average(month.resiSum, month.resiCount)), 1);
        report.SetCell(13, Money(month.otherLow), 1);
        report.SetCell(14, Money(month.otherHigh), 1);
        report.SetCell(15, Money(Average(month.otherSum, month.otherCount)), 1);
        year.settled += month.settled;
        year.price += month.price;
        year.fees += month.fees;
        year.commission += month.commission;
        year.cancelled += month.cancelled;
        year.both += month.both;
        year.bothPrice += month.bothPrice;
        // The year's average needs sums and counts, not the monthly averages: one file at 100 and
        // three averaging 200 give 700 / 4 = 175, not 150. Lows and highs are not carried over, as
        // the totals row shows none.
        year.resiSum += month.resiSum;
        year.resiCount += month.resiCount;
        year.otherSum += month.otherSum;
        year.otherCount += month.otherCount;
    }
    report.AddRow();
    for (int column : {1, 4, 8, 9}) report.SetCell(column, "---", 1);
    report.SetCell(2, "------------------", 1);
    report.SetCell(3, "------------------------------------");
    for (int column : {5, 6, 7, 10, 11, 12, 13, 14, 15}) report.SetCell(column, "---------------", 1);
    report.AddRow();
    report.SetCell(2, "Totals", 1);
    CString range;
    range.Format("%s - %s", (LPCTSTR)values.startText, (LPCTSTR)values.endText);
    report.SetCell(3, range);
    report.SetCell(4, Count(year.settled), 1);
    report.SetCell(5, Money(year.price), 1);
    report.SetCell(6, Money(year.fees), 1);
    report.SetCell(7, Money(year.commission), 1);
    report.SetCell(8, Count(year.cancelled), 1);
    report.SetCell(9, Count(year.both), 1);
    report.SetCell(11, Count(year.resiCount), 1);
    report.SetCell(12, Money(Average(year.resiSum, year.resiCount)), 1);
    report.SetCell(14, Count(year.otherCount), 1);
    report.SetCell(15, Money(Average(year.otherSum, year.otherCount)), 1);
    report.AddRow();
    report.SetCell(3, "Acting For Both Total");
    // This amount is part of the sale price total in the same column two rows above, not an
    // addition to it.
    report.SetCell(5, Money(year.bothPrice), 1);
    return RunOutcome::Listed;
}

}  // namespace reports

