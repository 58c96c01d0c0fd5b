// The agenda rules of a file: see file_agenda_rules.h.
#include "agenda/file_agenda_rules.h"

#include "agenda/agenda_entry.h"
#include "core/date_text.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <initializer_list>

namespace agenda {

// Brings a file's automatic agenda rows into line with its edited contract details.
// UpdateFileAgenda opens the agenda and rates tables, reads the office's day settings and then
// applies nine rules in turn through one RuleRun. A rule first compares the edited values with
// those in conds, so conds must stand on the file's row and still hold the old values until the
// run is over. On a change, Remove marks the rows of the rule's modes deleted and Write appends
// the new ones. Both note a refused lock in the same flag, which decides at the end whether the
// message is shown.
const char kAgendaUpdateError[] =
    "\n\nThere was an error in updating the Daily Agenda for this file so the Daily Agenda might not be accurate.\n"
    "You will have to manually correct it by selecting File Agenda from the Properties menu.\n"
    "If you are unsure as to what to do please seek advise from your licencee\n\n";

namespace {

constexpr int kRatesRefIndex = 15;
constexpr int64_t kDay = 86400;

int64_t Now() { return win::nowSeconds(); }

// A shown date moved by whole days; 0 when the date does not convert.
int64_t Shifted(const CString& shownDate, int days) {
    // 0 is handed on before the days are added: 0 plus 14 days would be 1209600, which callers
    // would take for a real date. Negative days move the date back.
    const int64_t t = TextDateToTime(shownDate);
    return t ? t + int64_t(days) * kDay : 0;
}

// Borrows the agenda table and does not close it, so the handle in UpdateFileAgenda must stay open
// as long as the run is used. The key and conveyancer given here go into every row it writes.
class RuleRun {
public:
    RuleRun(DATA4* agenda, const CString& key, const CString& conveyancer)
        : m_agenda(agenda), m_key(key), m_convey(conveyancer) {}

    // Deletes the file's live rows of the modes (for mode 8 only those of condition n).
    void Remove(std::initializer_list<char> modes, int condition = 0) {
        DATA4* t = m_agenda;
        // Every `continue` below still passes through d4seekNext, so a skipped row does not end
        // the walk over the file's key.
        for (int rc = d4seek(t, m_key); rc == r4success; rc = d4seekNext(t, m_key)) {
            if (d4deleted(t)) continue;
            const CString mode = FieldTextTrimmed(t, "MODE");
            // MODE must be exactly one character to match; a row with a blank mode is left alone.
            if (mode.GetLength() != 1 || std::find(modes.begin(), modes.end(), mode[0]) == modes.end()) continue;
            // Condition 0 means no test on SPECNUMBER. Otherwise the whole number is compared as
            // text, so condition 1 takes rows with "1" or blank but not those with "10".
            if (condition) {
                CString number = FieldTextTrimmed(t, "SPECNUMBER");
                number.TrimLeft();
                if (number.IsEmpty()) number = "1";
                CString wanted;
                wanted.Format("%d", condition);
                if (number != wanted) continue;
            }
            // A row locked elsewhere stays in the agenda and the walk goes on to the next one; the
            // error is cleared first so that it does not stand during the rest of the walk.
            if (LockRecordOnce(t, d4recNo(t)) != 0) {
                error4set(d4code(t), 0);
                m_incomplete = true;
                continue;
            }
            d4delete(t);
            if (UnlockAfterWrite(t) != 0) m_incomplete = true;
        }
        error4set(d4code(t), 0);
    }

    // Appends one row; false when the rule's further rows are to be skipped.
    bool Write(char mode, const CString& date, const CString& note, const CString& specNumber = CString()) {
        AgendaEntry e;
        e.refNum = m_key;
        e.date = date;
        e.mode = CString(mode);
        e.modeNote = note;
        e.convey = m_convey;
        e.specNumber = specNumber;
        // A refused lock counts towards the closing message; a failed append returns false without
        // setting the flag.
        switch (AppendAgendaEntry(m_agenda, e)) {
        case AppendResult::kWritten: return true;
        case AppendResult::kLockRefused: m_incomplete = true; return false;
        case AppendResult::kFailed: return false;
        }
        return false;
    }

    bool Incomplete() const { return m_incomplete; }

private:
    DATA4* m_agenda;
    CString m_key;
    CString m_convey;
    bool m_incomplete = false;
};

CString StoredDate(DATA4* conds, const char* field) { return DbfDateToText(FieldTextTrimmed(conds, field)); }

// Both sides are compared as shown text, not as times. Two blank dates are equal, and clearing a
// stored date counts as a change.
bool Differs(const CString& edited, DATA4* conds, const char* field) {
    return TrimBoth(edited) != TrimBoth(StoredDate(conds, field));
}

CString DateText(const char* format, int64_t time) {
    CString text;
    text.Format(format, TimeToText(time));
    return text;
}

}  // namespace

// With 3 days, a date due in 10 days gives the day 7 days from now, while one due in 2 days would
// give yesterday and is raised to today.
CString ReminderDate(int days, const CString& shownDate) {
    const int64_t due = TextDateToTime(shownDate);
    if (days > 0) return TimeToDbfDate(std::max(due - int64_t(days) * kDay, Now()));
    return due ? TimeToDbfDate(due) : CString();
}

void UpdateFileAgenda(CSettlementDoc& doc, const ContractDetailsRecord& edited, const std::array<int, 10>& loadedDays,
                      DATA4* conds, const CString& conveyancer) {
    OfficeSettingsRecord settings;
    TableHandle agenda, rates;
    INDEX4* ratesIndex = nullptr;
    // The chain stops at the first failure, before any agenda row has been touched. Both handles
    // are closed whichever step failed, so the file's old tasks stay as they were.
    if (!conds || !settings.Read(doc) || !OpenAgendaTable(doc, agenda) ||
        OpenTable(doc, rates.Slot(), kRatesTable, 0) != 1 || OpenIndex(doc, rates.get(), &ratesIndex, kRatesRefIndex) != 1) {
        agenda.Close();
        rates.Close();
        ShowMessageBox(kAgendaUpdateError);
        return;
    }
    // A value of 0 or less switches off the task that depends on it, except for the reminder:
    // there it puts the task on the due date itself.
    const int stampDays = settings.Integer("RateSDDy");
    const int termiteDays = settings.Integer("RateTCDy");
    const int reminder = settings.Integer("AGENDAREM");
    const int finalDays = settings.Integer("RateLDay");
    const int depositDays = settings.Integer("AGENDA1");
    const int ratesDays = settings.Integer("AGENDA2");
    const int archiveDays = settings.Integer("AGENDA3");

    const CString key = doc.GetCurrentRefNumKey();
    const CString acting = TrimBoth(doc.GetActingCode());
    // Cancellation stops new rows but not removals. A rule whose values did not change keeps its
    // old rows even on a cancelled file.
    const bool cancelled = !TrimBoth(edited.cancelDate).IsEmpty();
    const CString settlement = TrimBoth(edited.settlementDate);
    const CString booked = TrimBoth(edited.actualSettlement);
    RuleRun run(agenda.get(), key, conveyancer);

    // 1. Settlement proposed.
    if (Differs(settlement, conds, "DATESETT")) {
        run.Remove({'0'});
        if (!settlement.IsEmpty() && booked.IsEmpty() && !cancelled)
            run.Write('0', TextDateToDbf(settlement), "Settlement proposed for " + settlement);
    }

    // 2. Finance approval; 3. subject sale.
    struct Subject {
        // The date is held by reference into `edited`, which outlives the loop, so nothing is
        // copied until TrimBoth.
        char mode;
        const CString& date;
        int ticked;
        const char* dateField;
        const char* tickField;
        const char* text;
    };
    for (const Subject& s : {Subject{'2', edited.financeDueDate, edited.subjectToFinance, "FINDATE", "SUBFINANCE",
                                     "Finance Approval due on %s"},
                             Subject{'3', edited.saleDueDate, edited.subjectToSale, "SALEDATE", "SUBSALE",
                                     "Subject Sale due on %s"}}) {
        // The sheet holds its tick as a number and conds as a logical field, so both are reduced
        // to true or false before they are compared.
        if (!Differs(s.date, conds, s.dateField) && (s.ticked != 0) == FieldTrue(conds, s.tickField)) continue;
        run.Remove({s.mode});
        const CString date = TrimBoth(s.date);
        if (!date.IsEmpty() && !cancelled && s.ticked) {
            CString text;
            text.Format(s.text, date);
            // The row falls on the reminder day, while its text names the real due date.
            run.Write(s.mode, ReminderDate(reminder, date), text);
        }
    }

    // 4. Stamp duty, for a file with its rates record.
    const CString contract = TrimBoth(edited.contractDate);
    bool ratesFound = false;
    for (int rc = d4seek(rates.get(), key); rc == r4success && !ratesFound; rc = d4seekNext(rates.get(), key))
        ratesFound = !d4deleted(rates.get());
    if (ratesFound && Differs(contract, conds, "DATECONT")) {
        run.Remove({'4', 'F'});
        const int64_t due = Shifted(contract, stampDays);
        if (!contract.IsEmpty() && !cancelled && stampDays > 0 && !FieldTrue(rates.get(), "StampPaid") &&
            (acting == "P" || acting == "B") && due) {
            // The final assessment row is tried only after the first was written, and its days are
            // also counted from the contract date, not from the first due date.
            if (run.Write('4', TimeToDbfDate(due), DateText("Stamp Duty Assessment due on %s", due)) && finalDays > 0)
                if (const int64_t last = Shifted(contract, finalDays))
                    run.Write('F', TimeToDbfDate(last), DateText("Final Stamp Duty Assessment due on %s", last));
        }
    }

    // 5. Termite certificate.
    const CString termite = TrimBoth(TermiteCode(edited.termite));
    // The settlement date belongs to the test because the task's day is counted back from it.
    if (termite != FieldTextTrimmed(conds, "WhiteAnt") || Differs(settlement, conds, "DateSett")) {
        run.Remove({'5'});
        const int64_t check = Shifted(settlement, -termiteDays);
        // Without the test for a blank acting code, a blank one would equal a blank termite code
        // and a task would be written.
        if (!settlement.IsEmpty() && !cancelled && termiteDays > 0 && !acting.IsEmpty() &&
            (acting == "B" || acting == termite) && check) {
            CString text;
            text.Format("Termite Certificate due from %s on  %s", TermiteCode(edited.termite), TimeToText(check));
            // The reminder days come off on top of the termite days: settlement in 30 days, 10
            // termite days and a reminder of 3 put the row 17 days from now.
            run.Write('5', ReminderDate(reminder, TimeToText(check)), text);
        }
    }

    // 6. Special conditions, each by its number.
    for (int n = 1; n <= 10; ++n) {
        // Condition n sits at position n - 1 in both arrays. Its fields carry the number from 2
        // on: SPECDATE and SUBSPECIAL for the first, SPECDATE2 and SUBSPEC2 for the second.
        const ContractSpecialCondition& c = edited.special[size_t(n - 1)];
        CString dateField = "SPECDATE", tickField = "SUBSPECIAL";
        if (n > 1) {
            dateField.Format("SPECDATE%d", n);
            tickField.Format("SUBSPEC%d", n);
        }
        // The tick counts as a change but does not decide whether a row is written; the date does.
        if (!Differs(c.complyDate, conds, dateField) && c.days == loadedDays[size_t(n - 1)] &&
            (c.subject != 0) == FieldTrue(conds, tickField))
            continue;
        run.Remove({'8'}, n);
        const CString date = TrimBoth(c.complyDate);
        if (!date.IsEmpty() && !cancelled) {
            CString number, text;
            number.Format("%d", n);
            text.Format("Special Conditions #%d due on  %s", n, date);
            // Storing the number lets a later Remove find this condition's row without touching
            // the other nine. The reminder uses the condition's own days, not the office setting.
            run.Write('8', ReminderDate(c.days, date), text, number);
        }
    }

    // 7. Deposit due, whether or not the file is cancelled.
    const CString deposit = TrimBoth(edited.depositDueDate);
    // Ticking the deposit as paid is itself a change, so it removes the task and adds none.
    if (Differs(deposit, conds, "DEPDUEDATE") || (edited.depositPaid != 0) != FieldTrue(conds, "DEPDUEPAID")) {
        run.Remove({'A'});
        if (!edited.depositPaid && !deposit.IsEmpty())
            run.Write('A', ReminderDate(reminder, deposit), "Deposit Due by " + deposit);
    }

    // 8. Deposit less commission.
    if (Differs(settlement, conds, "DATESETT")) {
        run.Remove({'H'});
        const int64_t follow = Shifted(settlement, -depositDays);
        if (!settlement.IsEmpty() && !cancelled && (acting == "V" || acting == "B") && depositDays > 0 && follow)
            run.Write('H', TimeToDbfDate(follow), DateText("Follow up Deposit less Commisssion on %s", follow));
    }

    // 9. Rates and taxes, and archiving, after the booked settlement.
    if (Differs(booked, conds, "DATEASET")) {
        run.Remove({'I', 'J'});
        if (!booked.IsEmpty() && !cancelled) {
            // Stays true when the rates task is switched off, so archiving is still tried; a rates
            // row that could not be written skips it.
            bool go = true;
            if (ratesDays > 0)
                if (const int64_t t = Shifted(booked, ratesDays))
                    go = run.Write('I', TimeToDbfDate(t), DateText("Follow up Rates & Taxes on %s", t));
            if (go && archiveDays > 0)
                if (const int64_t t = Shifted(booked, archiveDays))
                    run.Write('J', TimeToDbfDate(t), DateText("Archive file on %s", t));
        }
    }

    // The tables are closed before the message, so they are not kept open while it waits for an
    // answer.
    agenda.Close();
    rates.Close();
    if (run.Incomplete()) ShowMessageBox(kAgendaUpdateError);
}

}  // namespace agenda
