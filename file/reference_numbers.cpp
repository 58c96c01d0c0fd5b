// Reference numbers: see reference_numbers.h.
#include "file/reference_numbers.h"

#include "core/leading_number.h"
#include "core/text_helpers.h"
#include "core/record_fields.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

namespace {

using L = ReferenceLayout;

// A guard against a layout whose numbers outgrow the nine characters and repeat: far more
// candidates than any office has files.
constexpr long kMostCandidates = 10000000;

// Brings a reference to exactly nine characters, blanks added on the right or the excess cut.
// Leading blanks stay, as they are part of the key in several layouts.
CString Key(const CString& reference) {
    CString key;
    key.Format("%-9s", reference.GetString());
    return key.Left(9);
}

// A record with the key that is not marked deleted (the table's REFNUM tag is selected).
bool Taken(DATA4* table, const CString& reference) {
    if (!table) return false;
    const CString key = Key(reference);
    // The index can still hold deleted records, so finding the key is not enough: the loop walks
    // the records with the same key until a live one turns up. Without a table nothing counts as
    // taken.
    int rc = d4seek(table, key);
    while (rc == r4success) {
        if (!d4deleted(table)) return true;
        rc = d4seekNext(table, key);
    }
    return false;
}

long Number(const CString& text) { return LeadingNumber(text.GetString()); }

// Keeps the last two digits with a leading zero: 2025 gives "25" and 7 gives "07".
CString Format2(int value) {
    CString text;
    text.Format("%02d", value % 100);
    return text;
}

// Filled from one reading of the clock and passed down, so year and month agree throughout an
// allocation.
struct Today {
    int year;   // four digits
    int month;  // 1 to 12
    CString yyyy, yy, mm;
};

Today Now() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    Today t{st.wYear, st.wMonth, "", "", ""};
    t.yyyy.Format("%04d", t.year);
    t.yy = Format2(t.year);
    t.mm = Format2(t.month);
    return t;
}

// The REFNUM of the last live props record in reference order; false when there is none.
bool LastReference(DATA4* props, CString& reference) {
    if (!props) return false;
    if (d4bottom(props) != r4success || d4eof(props)) return false;
    // Steps back over deleted records from the end; running off the front means there is no live
    // one.
    while (d4deleted(props))
        if (d4skip(props, -1) != r4success) return false;
    reference = FieldText(props, "REFNUM");
    return true;
}

// The state the candidates are built from.
struct Sequence {
    // The last number used, so the search starts one higher; for the layouts in
    // FormatsOwnNumberFirst it is itself the first number tried.
    long n = 0;
    long series = 0;   // NumberSlashSeries
    int label = 0;     // the year label of the year-and-number layouts
    CString month;     // YearMonthNumber
};

bool FormatsOwnNumberFirst(L layout) {
    switch (layout) {
    case L::SixDigitTyped:
    case L::EightDigitTyped:
    case L::PaddedSevenTyped:
    case L::LettersColonNumber:
    case L::ThreeLettersFourDigits:
    case L::ThreeLettersThreeDigits: return true;
    default: return false;
    }
}

// A six-digit number that reads as a date AB CD EF (day, month, year or 99): the converted
// data kept such numbers for something else.
bool DateLike(long n) {
    if (n < 100000 || n > 999999) return false;
    const long ab = n / 10000, cd = n / 100 % 100, ef = n % 100;
    // 150799 splits into 15, 07 and 99 and counts as a date; 410101 does not, because 41 is above
    // 40.
    return ab >= 1 && ab <= 40 && cd >= 1 && cd <= 12 && ((ef >= 1 && ef <= 30) || ef == 99);
}

CString Candidate(L layout, const Today& t, const Sequence& s, long n) {
    CString c;
    switch (layout) {
    case L::YearSlashNumber:
    case L::YearSlashNumberRunning:
    case L::PaddedFourTyped:
    case L::SixDigitTypedYearFallback:
    case L::LettersNumberSuffix: c.Format("%s/%04ld", t.yyyy.GetString(), n); break;
    case L::NumberSlashYear: c.Format("%04ld/%d", n, t.year); break;
    case L::NumberSlashSeries: c.Format("%04ld/%ld", n, s.series); break;
    case L::PaddedFour: c.Format("     %04ld", n); break;
    // The year is padded to four places, so July 2025 with number 3 gives "  2507003". Start reads
    // the parts back by position, so the widths here and the offsets there must change together.
    case L::YearMonthNumber: c.Format("%4s%s%03ld", t.yy.GetString(), t.mm.GetString(), n); break;
    case L::YearNumberByFile: c.Format("   %s%04ld", t.yy.GetString(), n); break;
    case L::YearNumberByCounter: c.Format("   %02d%04ld", s.label, n); break;
    case L::YearNumberSuffixS: c.Format("%04d%04ldS", s.label, n); break;
    case L::PaddedFive: c.Format("    %05ld", n); break;
    case L::PlainNumber: c.Format("%04ld", n); break;
    case L::NineDigitCounter:
    case L::ConvertedNine: c.Format("%-9ld", n); break;
    // Eight typed digits behind one blank, as the entry mask has them.
    case L::EightDigitTyped: c.Format(" %08ld", n); break;
    case L::FinancialYearEnding:
    case L::FinancialYearStarting: c.Format("   %02d%04ld", s.label, n); break;
    // These references are built by RepSequence or LoanFile, so the candidate stays empty here.
    case L::YearRepNumber:
    case L::YearRepNumberTeam: break;
    default: c.Format("   %06ld", n); break;  // the six-digit layouts
    }
    return c;
}

// The number (and year label, month or series) the layout continues from.
Sequence Start(const ReferenceSettings& settings, const Today& t, DATA4* props, DATA4* setup, const CString& requested,
               int counter) {
    Sequence s;
    s.n = counter;
    s.label = t.year % 100;
    const L layout = settings.layout;
    // These layouts continue from NEXTREFNUM in setup and do not look at the last props record.
    if (settings.UsesCounter()) {
        const CString next = setup ? FieldText(setup, "NEXTREFNUM") : CString();
        switch (layout) {
        case L::NumberSlashSeries:
            // "0123/2025" gives number 123 and series 2025. At 9999 the series goes up by one and
            // the number back to 0, so the next candidate is 0001 of the new series.
            s.n = Number(next.Left(4));
            s.series = Number(next.GetLength() >= 4 ? next.Right(4) : next);
            if (s.n >= 9999) ++s.series, s.n = 0;
            break;
        case L::YearNumberByCounter:
        // The counter is two digits of year and seven of number: in 2025 "250000012" gives 12, and
        // a counter from another year restarts at 0.
        case L::YearNumberSuffixS: s.n = next.Left(2) == t.yy ? Number(next.Mid(2, 7)) : 0; break;
        default: s.n = Number(next); break;
        }
        return s;
    }
    if (layout == L::SixDigitTyped || layout == L::EightDigitTyped) {
        s.n = Number(requested);
        return s;
    }
    switch (layout) {
    case L::PaddedSevenTyped:
    case L::LettersColonNumber:
    case L::ThreeLettersFourDigits:
    case L::ThreeLettersThreeDigits:
    case L::SixDigitFromOne: return s;
    // The financial year starts in July. July 2025 gets the label 26 here and June 2025 gets 25;
    // the layout below, named by the starting year, gets 25 and 24.
    case L::FinancialYearEnding: s.label = (t.year + (t.month >= 7 ? 1 : 0)) % 100; break;
    case L::FinancialYearStarting: s.label = (t.year - (t.month >= 7 ? 0 : 1)) % 100; break;
    default: break;
    }
    CString last;
    // With no live file to continue from, the caller's counter and the label chosen above stand.
    if (!LastReference(props, last)) return s;
    const int slash = last.Find('/');
    const CString before = slash >= 0 ? last.Left(slash) : last;
    const CString after = slash >= 0 ? last.Mid(slash + 1) : CString();
    switch (layout) {
    case L::YearSlashNumber:
    case L::PaddedFourTyped:
    case L::SixDigitTypedYearFallback:
    // The number goes on only within the same year; a last file from another year gives 0, so the
    // new year opens with 0001. The running layout below ignores the year and keeps counting.
    case L::LettersNumberSuffix: s.n = TrimBoth(before) == t.yyyy ? Number(after) : 0; break;
    case L::YearSlashNumberRunning: s.n = Number(after); break;
    case L::NumberSlashYear: s.n = TrimBoth(after) == t.yyyy ? Number(before) : 0; break;
    case L::PaddedFour:
    case L::PaddedFive:
    case L::PlainNumber: s.n = Number(last); break;
    case L::YearMonthNumber:
        // In July 2025 "  2507003" gives 3; a last file from another month or year restarts at 0.
        s.n = last.Mid(2, 2) == t.yy && last.Mid(4, 2) == t.mm ? Number(last.Right(3)) : 0;
        break;
    case L::YearNumberByFile: s.n = last.Mid(3, 2) == t.yy ? Number(last.Right(4)) : 0; break;
    case L::FinancialYearEnding: s.n = Number(last.Mid(3, 2)) == s.label ? Number(last.Right(4)) : 0; break;
    case L::FinancialYearStarting: {
        const int y0 = int(Number(last.Mid(3, 2)));
        // From July on, a last file without the current year's label opens a new sequence.
        // Otherwise the last file's own label is kept: after "   250040", March 2026 goes on with
        // label 25 and number 41, while July 2026 starts label 26 at 1.
        if (t.month >= 7 && y0 != t.year % 100) {
            s.label = t.year % 100;
            s.n = 0;
        } else {
            s.label = y0;
            s.n = Number(last.Right(4));
        }
        break;
    }
    default: break;
    }
    return s;
}

CString NextCandidate(const ReferenceSettings& settings, const Today& t, Sequence s, DATA4* ledgers, int& counter) {
    const L layout = settings.layout;
    long n = FormatsOwnNumberFirst(layout) ? s.n : s.n + 1;
    CString candidate;
    for (long tries = 0; tries < kMostCandidates; ++tries, ++n) {
        // The continue still runs the loop's increments, so a skipped number counts as a try and
        // the search moves on.
        if (layout == L::ConvertedNine && DateLike(n)) continue;
        candidate = Candidate(layout, t, s, n);
        // Only ledgers is asked here. With no ledgers table the first candidate is accepted.
        if (!Taken(ledgers, candidate)) break;
    }
    counter = int(n);
    return candidate;
}

}  // namespace

CString NextReferenceNumber(const ReferenceSettings& settings, DATA4* props, DATA4* ledgers, DATA4* setup,
                            const CString& requested, int& counter) {
    const Today t = Now();
    if (setup) d4top(setup);
    // Comes before the test below, so a free number that was asked for is kept even in the layouts
    // that allocate on save.
    if (!requested.IsEmpty() && !Taken(ledgers, requested) && !Taken(props, requested)) return requested;
    if (settings.AllocatesOnSave()) return "";
    const Sequence s = Start(settings, t, props, setup, requested, counter);
    return NextCandidate(settings, t, s, ledgers, counter);
}

namespace {

// The counter of the year-and-number layouts: "%02d%07d", the year and the number.
CString YearCounter(L layout, const CString& reference) {
    // Both forms end up as the same counter: "20250012S" and "   250012" each give "250000012".
    // Start takes it apart again by position, two characters and then seven.
    long year = 0, n = 0;
    if (layout == L::YearNumberSuffixS) {
        year = Number(reference.Left(4)) % 100;
        n = Number(reference.Mid(4, 4));
    } else {
        year = Number(reference.Mid(3, 2));
        n = Number(reference.Mid(5));
    }
    CString text;
    text.Format("%02ld%07ld", year, n);
    return text;
}

// The next reference of the representative's (or team's) own sequence, kept in NEXTREFNUM.
CString RepSequence(const Today& t, DATA4* ledgers, DATA4* setup, const char* lead, const CString& middle,
                    const CString& suffix) {
    const CString next = FieldText(setup, "NEXTREFNUM");
    // In 2025 "250000041" leads to 42; a counter from another year starts again at 1.
    long n = next.Left(2) == t.yy ? Number(next.GetLength() >= 7 ? next.Right(7) : next) + 1 : 1;
    CString candidate;
    for (long tries = 0; tries < kMostCandidates; ++tries, ++n) {
        // Both callers fill nine characters while the number has four digits: two blanks, year,
        // one character and number, or year, two characters, number and a one-character suffix.
        candidate.Format("%s%s%s%04ld%s", lead, t.yy.GetString(), middle.GetString(), n, suffix.GetString());
        if (!Taken(ledgers, candidate)) break;
    }
    CString counter;
    counter.Format("%s%07ld", t.yy.GetString(), n);
    // Only sets the field; AllocateReferenceNumber flushes the setup record afterwards.
    SetFieldText(setup, "NEXTREFNUM", counter);
    return candidate;
}

// A loan file of a team: the next number after the team's last file with the same four
// leading characters.
CString LoanFile(DATA4* props, const CString& entered) {
    if (!Taken(props, entered)) return entered;
    const CString lead = entered.Left(4);
    long n = 1;
    // Seeks past the numbers that share the lead, so that one step back lands on the last of them.
    // If "25AB0007M" is taken and the last live file is "25AB0012M", the result is "25AB0013M".
    int rc = d4seek(props, Key(lead + "9999Z"));
    // No exact match is expected: r4after stops at the next higher key and r4eof behind the last
    // record, and stepping back works from either.
    if (rc == r4success || rc == r4after || rc == r4eof) {
        rc = d4skip(props, -1);
        while (rc == r4success && d4deleted(props)) rc = d4skip(props, -1);
        // The record before may belong to another lead, in which case the number stays 1.
        if (rc == r4success && FieldText(props, "REFNUM").Left(4) == lead)
            n = Number(FieldText(props, "REFNUM").Mid(4, 4)) + 1;
    }
    CString reference;
    reference.Format("%s%04ld%s", lead.GetString(), n, entered.Right(1).GetString());
    return reference;
}

}  // namespace

ReferenceAllocation AllocateReferenceNumber(const ReferenceSettings& settings, DATA4* props, DATA4* ledgers,
                                            DATA4* setup, const CString& entered) {
    const Today t = Now();
    ReferenceAllocation a;
    if (setup) d4top(setup);
    bool counterChanged = false;
    switch (settings.layout) {
    case L::YearRepNumber:
        a.reference = RepSequence(t, ledgers, setup, "  ", entered.Mid(4, 1), "");
        counterChanged = true;
        break;
    case L::YearRepNumberTeam:
        // Loan files are numbered from props, so NEXTREFNUM stays as it is and setup needs no
        // flush.
        if (entered.Right(1) == "M") {
            a.reference = LoanFile(props, entered);
        } else {
            a.reference = RepSequence(t, ledgers, setup, "", entered.Mid(2, 2), entered.Right(1));
            counterChanged = true;
        }
        break;
    case L::LettersNumberSuffix: {
        // Keeps the first six characters and rewrites the rest as at least three digits: "ABCDEF7"
        // becomes "ABCDEF007". No counter is touched.
        CString last = entered.Mid(6);
        last.TrimRight();
        a.reference.Format("%s%03ld", entered.Left(6).GetString(), Number(last));
        break;
    }
    default: {
        int counter = 0;
        // Checks the entered number again and returns it if still free; otherwise the layout
        // supplies the next one.
        a.reference = NextReferenceNumber(settings, props, ledgers, setup, entered, counter);
        const bool yearCounter =
            settings.layout == L::YearNumberByCounter || settings.layout == L::YearNumberSuffixS;
        // The counter is set even when the entered number was kept, so the next proposal continues
        // from it.
        SetFieldText(setup, "NEXTREFNUM", yearCounter ? YearCounter(settings.layout, a.reference) : a.reference);
        counterChanged = true;
        break;
    }
    }
    // Flushing here puts a write error into the result, where the caller can see it before
    // committing.
    if (counterChanged && setup) a.error = d4flush(setup);
    if (a.reference != entered) a.note = ReferenceChangedNote(a.reference, entered);
    return a;
}

CString ReferenceChangedNote(const CString& newReference, const CString& entered) {
    CString note;
    note.Format("PLEASE NOTE: The new reference number is %s as %s has already been allocated.",
                newReference.GetString(), entered.GetString());
    // References with leading blanks would leave a wide gap in the sentence.
    note.Replace("  ", " ");
    return note;
}

void MakeBpayReferences(const CString& reference, CString& first, CString& second) {
    CString digits;
    // Slashes, letters and blanks drop out, so "2025/0012" and "20250012" give the same payment
    // numbers.
    for (int i = 0; i < reference.GetLength(); ++i)
        if (reference[i] >= '0' && reference[i] <= '9') digits += reference[i];
    auto make = [&](char prefix) {
        const CString sequence = CString(prefix) + digits;
        int sum = 0;
        for (int i = 0; i < sequence.GetLength(); ++i) {
            const int d = sequence[i] - '0';
            // A doubled digit above 9 counts as the sum of its digits: 7 gives 14, which counts as
            // 5, the same as 14 - 9.
            sum += i % 2 == 0 ? (d < 5 ? 2 * d : 2 * d - 9) : d;
        }
        // Brings the sum up to a multiple of ten. For "250012" with prefix 9 the sum is
        // 9+2+1+0+0+1+4 = 17, so the check digit is 3 and the result "92500123". A sum already at
        // a multiple gives 0, as 10 would not fit one digit.
        const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
        return sequence + CString(char('0' + check));
    };
    first = make('9');
    second = make('3');
}

CString NextRefNumValue(const ReferenceSettings& settings, const CString& reference) {
    // The same two layouts as in AllocateReferenceNumber; both places must agree, because Start
    // expects this counter form for them.
    if (settings.layout == L::YearNumberByCounter || settings.layout == L::YearNumberSuffixS)
        return YearCounter(settings.layout, reference);
    CString value = reference;
    value.TrimLeft();
    return value;
}
