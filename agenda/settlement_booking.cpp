// The booking effects: see settlement_booking.h.
#include "agenda/settlement_booking.h"

#include "agenda/agenda_entry.h"
#include "agenda/settlement_book_entry.h"
#include "core/date_text.h"
#include "core/notes_memo.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>

namespace agenda {

namespace {

// Carries a booking, a re-booking or a cancellation from the settlement book into the file's own
// records. ApplyBooking and ApplyRecalledBooking fill a Booking and hand it to Apply, which writes
// a notepad entry and then updates conds and the agenda for a settlement, or the balance row for a
// payout or collect. ApplyCancelledBooking undoes the same fields with the same helpers. Locks are
// asked for once; what was refused or not written is gathered in UnchangedRecords, which
// UnchangedRecordsMessage turns into text. SettledClients stands apart and copies the parties'
// after-settlement details to their client records.
constexpr int kBalanceRefIndex = 9;
constexpr int64_t kDay = 86400;
const char kConditions[] = "Conditions";
const char kAgenda[] = "Agenda";
const char kBalance[] = "Balance";

int64_t Now() { return win::nowSeconds(); }

CString Formatted(const char* format, const CString& a, const CString& b = CString(), const CString& c = CString()) {
    CString text;
    // All three texts are passed whatever the format holds; arguments beyond its last %s are
    // ignored. The casts hand Format plain character pointers.
    text.Format(format, (const char*)a, (const char*)b, (const char*)c);
    return text;
}

// The mode's word in the notepad texts.
CString ModeNoun(const CString& mode) {
    if (mode == "P") return "Payout";
    if (mode == "C") return "Collect";
    if (mode == "L") return "Lodging";
    // Any mode other than the three above, a blank one included, reads as a settlement.
    return "Settlement";
}

// Opens a file table with its reference index and seeks the key: the open table on the
// file's row, null (nothing open) otherwise.
bool SeekFile(CSettlementDoc& doc, TableHandle& table, int number, int index, const CString& key) {
    INDEX4* opened = nullptr;
    if (OpenTable(doc, table.Slot(), number, 0) != 1) return false;
    // The error is cleared while the table is still open, since d4code needs its pointer. Callers
    // get the same false for a table that did not open and a file without a row.
    if (OpenIndex(doc, table.get(), &opened, index) != 1 || d4seek(table.get(), key) != r4success) {
        error4set(d4code(table.get()), 0);
        table.Close();
        return false;
    }
    return true;
}

// What the effects need of the file's props row; blank without one.
struct FileFacts {
    bool opened = false;  // props and its index opened
    // Kept apart from `opened` because Apply stops when props did not open but goes on when only
    // the file's row is missing, with the texts below blank.
    bool found = false;
    CString convey;
    CString volFol;
    CString acting;
};

// Reads props and writes the notepad entry on its row.
FileFacts NoteOnFile(CSettlementDoc& doc, const CString& key, const CString& note) {
    FileFacts f;
    TableHandle props;
    INDEX4* opened = nullptr;
    if (OpenTable(doc, props.Slot(), kPropsTable, 0) != 1) return f;
    if (OpenIndex(doc, props.get(), &opened, kSettbookPropsRefIndex) != 1) return f;
    f.opened = true;
    // A blank key is not sought, as it could land on a row whose own reference is blank and put
    // the note there.
    if (TrimTrailing(key).IsEmpty() || d4seek(props.get(), key) != r4success) {
        error4set(d4code(props.get()), 0);
        return f;
    }
    f.found = true;
    f.convey = FieldTextTrimmed(props.get(), "CONVEY");
    f.volFol = FieldTextTrimmed(props.get(), "VOLFOLNUM");
    f.acting = SettlementActingCode(FieldText(props.get(), "V_SETTCOMP"), FieldText(props.get(), "P_SETTCOMP"),
                                    doc.GetFirmCode(false));
    AppendNote(note, props.get(), FieldTextTrimmed(props.get(), "REFNUM"), "B", "", true, doc.GetUserName(false), "", 0,
               "");
    // Sends the changes down at once instead of leaving them buffered until the table closes.
    d4flush(props.get());
    return f;
}

// Locks one record once; false (and the engine's error cleared) when refused.
bool LockRow(DATA4* t) {
    if (LockRecordOnce(t, d4recNo(t)) == 0) return true;
    error4set(d4code(t), 0);
    return false;
}

// The file's agenda under its whole-table lock, held from the removal of the old tasks to
// the last new one: no other workstation sees the file with only some of its tasks.
class TaskRebuild {
public:
    TaskRebuild(CSettlementDoc& doc, const CString& key, const CString& convey)
        : m_key(AgendaKey(key)), m_convey(convey) {
        m_opened = OpenAgendaTable(doc, m_agenda);
        // The lock is remembered apart from m_ok, because a later failed write clears m_ok while
        // the lock still has to be given back.
        m_ok = m_locked = m_opened && LockAgendaOnce(m_agenda.get()) == 0;
        if (m_agenda && !m_ok) error4set(d4code(m_agenda.get()), 0);
    }
    // Gives the lock back on every way out of the scope, an early return included.
    ~TaskRebuild() { Finish(); }
    bool Ok() const { return m_ok; }
    // Not rebuilt because another user held the agenda (else its rows could not be written).
    bool Held() const { return m_opened && !m_ok && !m_wrote; }

    // Names the agenda in `unchanged` when it was not rebuilt.
    void Report(UnchangedRecords& unchanged) const {
        if (m_ok) return;
        (Held() ? unchanged.held : unchanged.unwritten).push_back(kAgenda);
    }

    // Gives the lock back; the rows kept back under it go down now, and a failure to write
    // them leaves the agenda not updated.
    void Finish() {
        // The flag is cleared before unlocking, so the destructor's call after an explicit Finish
        // does nothing. Finish has to come before Report, or a failure at the unlock would go
        // unnamed.
        if (!m_locked) return;
        m_locked = false;
        if (d4unlock(m_agenda.get()) != 0) m_ok = false;
        error4set(d4code(m_agenda.get()), 0);
    }

    void RemoveSettlementTasks() {
        // From here on a failure is one of writing, so Held no longer puts it down to another
        // user. Call this only after Ok has returned true.
        m_wrote = true;
        DATA4* t = m_agenda.get();
        for (int rc = d4seek(t, m_key); rc == r4success; rc = d4seekNext(t, m_key)) {
            if (d4deleted(t)) continue;
            const CString mode = FieldTextTrimmed(t, "MODE");
            // The rows are deleted without record locks of their own, because the whole table is
            // already locked. Tasks of other modes stay.
            if (mode == "0" || mode == "1" || mode == "6" || mode == "7" || mode == "I" || mode == "J") d4delete(t);
        }
        error4set(d4code(t), 0);
    }

    void Add(AgendaEntry e) {
        // After one failed append the remaining tasks are skipped, and Report then names the
        // agenda.
        if (!m_ok) return;
        // The entry is taken by value, so filling in the key and conveyancer does not alter the
        // caller's copy.
        e.refNum = m_key;
        e.convey = m_convey;
        if (AppendHeldAgendaEntry(m_agenda.get(), e) != AppendResult::kWritten) m_ok = false;
    }

private:
    TableHandle m_agenda;
    CString m_key;
    CString m_convey;
    bool m_opened = false;
    bool m_ok = false;
    bool m_locked = false;
    bool m_wrote = false;
};

AgendaEntry Task(const char* mode, int64_t date, const CString& note, const CString& startDate) {
    AgendaEntry e;
    e.mode = mode;
    e.date = TimeToDbfDate(date);
    e.modeNote = note;
    e.startDate = startDate;
    return e;
}

// What a booking carries into the file: the row's values and how it was made.
struct Booking {
    CString key;
    CString mode;
    // The date text goes into conds and balance, while `day` below is what the tasks are counted
    // from. For a recalled booking the first comes from the book's row and the second from the
    // caller.
    CString dateSett;
    CString start;
    CString end;
    CString place;
    int64_t day = 0;         // the agenda's booked day
    // Set by ApplyRecalledBooking. It changes the note's wording, the conditions for writing conds
    // and the test for the archive task.
    bool recalled = false;
    bool searchExempt = false;  // the reference-team variant's "M" references
};

void BookSettlement(CSettlementDoc& doc, const Booking& b, const FileFacts& file, UnchangedRecords& unchanged) {
    OfficeSettingsRecord settings;
    settings.Read(doc);
    const int searchDays = settings.Integer("RateVFDy");
    const int ratesDays = settings.Integer("AGENDA2");
    const int archiveDays = settings.Integer("AGENDA3");
    CString searchFlag = "F";  // a file without balance row needs a full search
    {
        // The block ends the balance handle's life before conds is opened; only the flag is
        // carried on.
        TableHandle balance;
        if (SeekFile(doc, balance, kBalanceTable, kBalanceRefIndex, b.key))
            searchFlag = TrimTrailing(FieldText(balance.get(), "SEARCHFLAG"));
    }

    TableHandle conds;
    if (!SeekFile(doc, conds, kCondsTable, kSettbookCondsRefIndex, b.key)) return;
    DATA4* c = conds.get();
    // A new booking always writes conds. A recalled one does so only when DATEASET holds no usable
    // date, so a day already booked there is kept, yet its tasks are rebuilt all the same.
    const bool write = !b.recalled || DbfDateToTimeChecked(FieldTextTrimmed(c, "DATEASET")) == 0;
    if (write) {
        if (!LockRow(c)) {
            unchanged.held.push_back(kConditions);
            // The agenda is named as well, because the return below means its tasks are not even
            // tried.
            unchanged.held.push_back(kAgenda);
            return;
        }
        if (b.recalled) {
            SetFieldText(c, "DATEASET", b.dateSett);
            SetFieldText(c, "STIMEASET", b.start);
            SetFieldText(c, "ETIMEASET", b.end);
            SetFieldText(c, "PLACEASET", b.place);
        } else {
            SetFieldText(c, "STIMEASET", b.start);
            SetFieldText(c, "ETIMEASET", b.end);
            SetFieldText(c, "PLACEASET", b.place);
            SetFieldText(c, "DATEASET", b.dateSett);
            // The proposed date is filled in only when it was blank; one already stored is kept
            // even if the settlement is booked for another day.
            if (DbfDateToTime(FieldTextTrimmed(c, "DATESETT")) == 0) SetFieldText(c, "DATESETT", b.dateSett);
        }
        // The row goes down at the unlock; one that fails has shown its cause, and the tasks
        // must not say booked where conds does not.
        if (UnlockAfterWrite(c) != 0) {
            unchanged.unwritten.push_back(kConditions);
            unchanged.unwritten.push_back(kAgenda);
            return;
        }
    }

    // Conds is already saved here. If the agenda cannot be locked, conds keeps the booking, the
    // old tasks stay and only the agenda is reported.
    TaskRebuild tasks(doc, b.key, file.convey);
    if (!tasks.Ok()) {
        tasks.Report(unchanged);
        return;
    }
    tasks.RemoveSettlementTasks();
    const CString today = TimeToDbfDate(Now());
    const CString shownDay = TimeToText(b.day);
    AgendaEntry booked = Task("1", b.day, Formatted("Settlement booked for %s %s", shownDay, b.start), today);
    // This row records something already done, so it goes in as completed today by the current
    // user, unlike the tasks that follow.
    booked.status = "C";
    booked.tagName = doc.GetUserName(false);
    booked.completed = today;
    tasks.Add(booked);
    const bool searches = !b.searchExempt;
    // The search task needs the firm to act for the buyer, alone or with the seller. With 14
    // search days it falls 14 days after the booked day. A file without a props row has a blank
    // acting code and gets none.
    if (searches && searchDays > 0 && (file.acting == "P" || file.acting == "B")) {
        const int64_t due = b.day + int64_t(searchDays) * kDay;
        // A volume and folio text shorter than two characters counts as missing and gets the
        // wording without it.
        const CString note = file.volFol.GetLength() < 2
                                 ? Formatted("After Settlement C\\T search due on %s", TimeToText(due))
                                 : Formatted("After Sett. search C\\T: %s, due on %s", file.volFol, TimeToText(due));
        tasks.Add(Task("6", due, note, today));
    }
    if (ratesDays > 0) {
        const int64_t due = b.day + int64_t(ratesDays) * kDay;
        tasks.Add(Task("I", due, Formatted("Follow up Rates & Taxes on %s", TimeToText(due)), ""));
    }
    // The two kinds of booking differ for a value below 0: with -5 a recalled booking still gets
    // its archive row, 5 days before the booked day, and a new one gets none.
    if (b.recalled ? archiveDays != 0 : archiveDays > 0) {
        const int64_t due = b.day + int64_t(archiveDays) * kDay;
        tasks.Add(Task("J", due, Formatted("Archive file on %s", TimeToText(due)), ""));
    }
    // A blank flag on an existing balance row means no search task. "C" asks for a check search
    // and any other value, the preset "F" included, for a full one.
    if (searches && !searchFlag.IsEmpty()) {
        const char* format =
            searchFlag == "C" ? "Check Search Required for Settlement on %s" : "Full Search Required for Settlement on %s";
        tasks.Add(Task("7", b.day, Formatted(format, shownDay), today));
    }
    // The last failure can come from the unlock, so the report waits until the lock has been given
    // back.
    tasks.Finish();
    tasks.Report(unchanged);
}

void BookOnBalance(CSettlementDoc& doc, const Booking& b, UnchangedRecords& unchanged) {
    TableHandle balance;
    if (!SeekFile(doc, balance, kBalanceTable, kBalanceRefIndex, b.key)) return;
    DATA4* t = balance.get();
    if (!LockRow(t)) {
        unchanged.held.push_back(kBalance);
        return;
    }
    const bool payout = b.mode == "P";
    // The flag is read after the row was locked, so a step made by another workstation just before
    // is taken into account.
    SetFieldText(t, "PAYOUTFLAG", SteppedPayoutFlag(FieldText(t, "PAYOUTFLAG"), payout ? 'P' : 'C', true));
    // One mode's date, time and place are written; those of the other mode stay, since a file may
    // have both a payout and a collect booked.
    SetFieldText(t, payout ? "PAYOUTDATE" : "COLLECDATE", b.dateSett);
    SetFieldText(t, payout ? "PAYOUTTIME" : "COLLECTIME", b.start);
    SetFieldText(t, payout ? "PAYOUTPLAC" : "COLLECPLAC", b.place);
    if (UnlockAfterWrite(t) != 0) unchanged.unwritten.push_back(kBalance);
}

UnchangedRecords Apply(CSettlementDoc& doc, const Booking& b) {
    UnchangedRecords unchanged;
    const CString day = DbfDateToText(b.dateSett);
    const CString note = ModeNoun(b.mode) + (b.recalled ? " Re-booked" : " Booked") + " for " + day + " " + b.start +
                         " - " + b.end;
    // The note is written before any of the locks below are tried, so it stands even when conds,
    // the agenda or balance is later reported as unchanged.
    const FileFacts file = NoteOnFile(doc, b.key, note);
    // Without props nothing of the booking is carried into the file.
    if (!file.opened) return unchanged;
    // A lodging matches neither branch, so the note is all it leaves on the file.
    if (b.mode == "S")
        BookSettlement(doc, b, file, unchanged);
    else if (b.mode == "P" || b.mode == "C")
        BookOnBalance(doc, b, unchanged);
    return unchanged;
}

Booking FromRow(DATA4* settbook) {
    Booking b;
    // REFNUM keeps its padding because it serves as the seek key in the other tables. The day,
    // `recalled` and `searchExempt` are left to the callers.
    b.key = FieldText(settbook, "REFNUM");
    b.mode = FieldTextTrimmed(settbook, "MODE");
    b.dateSett = FieldTextTrimmed(settbook, "DATESETT");
    b.start = FieldTextTrimmed(settbook, "STIMESETT");
    b.end = FieldTextTrimmed(settbook, "ETIMESETT");
    b.place = FieldTextTrimmed(settbook, "PLACE");
    return b;
}

// A party's after-settlement details.
struct AfterDetails {
    CString lines[3];
    CString tel;
    CString parts[9];  // OCATEGORY .. O_PCODE
    // These positions must agree with kAfterParts: 5 is O_SUBURB, 6 is O_STATE and 8 is O_PCODE.
    const CString& Suburb() const { return parts[5]; }
    const CString& State() const { return parts[6]; }
    const CString& Postcode() const { return parts[8]; }
    // The caller chooses the last text to test: CopySide passes the state when deciding whether to
    // skip a party and the postcode when choosing whose details to take. A street or country alone
    // does not count as filled.
    bool Blank(const CString& last) const {
        return lines[0].IsEmpty() && lines[1].IsEmpty() && lines[2].IsEmpty() && tel.IsEmpty() && Suburb().IsEmpty() &&
               last.IsEmpty();
    }
};

const char* const kAfterParts[9] = {"OCATEGORY", "O_UNITNUM", "O_STRTNUM", "O_STRTNME", "O_STRTTYP",
                                     "O_SUBURB",  "O_STATE",   "O_COUNTRY", "O_PCODE"};
// Runs in step with kAfterParts: the value read at position i there is written to the field at
// position i here. Adding or moving an entry in one means doing the same in the other.
const char* const kClientParts[9] = {"UCATEGORY", "UNITNUM", "STREETNUM", "STREETNAME", "STREETTYPE",
                                      "SUBURB",    "STATE",   "COUNTRY",   "PCODE"};

AfterDetails ReadAfter(DATA4* t) {
    AfterDetails a;
    for (int i = 0; i < 3; ++i) a.lines[i] = FieldTextTrimmed(t, i == 0 ? "A_ADD1" : i == 1 ? "A_ADD2" : "A_ADD3");
    a.tel = FieldTextTrimmed(t, "A_TELHOME");
    for (int i = 0; i < 9; ++i) a.parts[i] = FieldTextTrimmed(t, kAfterParts[i]);
    return a;
}

// One side's parties of the file, in CLIENTCODE order (those without a code first).
bool CopySide(DATA4* parties, DATA4* clients, const CString& refNum) {
    bool updated = false;
    std::vector<long> records;
    // The record numbers are collected first and the relation is freed before any row is worked
    // on. If the query or the sort fails, the list stays empty and nothing is copied.
    if (RELATE4* relation = relate4init(parties)) {
        const std::string query =
            "REFNUM = " + xbase::quoteLiteral(static_cast<const char*>(refNum)) + " .AND. .NOT. DELETED()";
        if (relate4querySet(relation, query.c_str()) == 0 && relate4sortSet(relation, "CLIENTCODE") == 0)
            for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1))
                records.push_back(d4recNo(parties));
        relate4free(relation, 0);
    }
    error4set(d4code(parties), 0);
    AfterDetails fallback;
    for (long record : records) {
        if (d4go(parties, record) != 0) continue;
        const AfterDetails own = ReadAfter(parties);
        CString code = FieldText(parties, "CLIENTCODE");
        if (CString(code).Trim().IsEmpty()) {
            // Rows without a code come first, so their details are ready for the parties that
            // follow. With two such rows the later one replaces the earlier, even when it is
            // blank.
            fallback = own;
            continue;
        }
        if (own.Blank(own.State()) && fallback.Blank(fallback.State())) continue;
        code.TrimRight();
        // A party whose code is not found, or an empty clients table, is passed over without
        // stopping the others.
        if (d4top(clients) != 0 || d4seek(clients, code) != r4success) continue;
        if (!LockRow(clients)) continue;
        // One set is taken whole, the party's own before the fallback; the two are never mixed
        // field by field. Null means neither has anything to copy, and the lock is then simply
        // given back below.
        const AfterDetails* taken = !own.Blank(own.Postcode()) ? &own : !fallback.Blank(fallback.Postcode()) ? &fallback
                                                                                                                : nullptr;
        if (taken) {
            // Only a telephone or street fields taken: the client's stored lines stay.
            if (!(taken->lines[0].IsEmpty() && taken->lines[1].IsEmpty() && taken->lines[2].IsEmpty())) {
                SetFieldText(clients, "ADD1", taken->lines[0]);
                SetFieldText(clients, "ADD2", taken->lines[1]);
                SetFieldText(clients, "ADD3", taken->lines[2]);
            }
            SetFieldText(clients, "TEL", taken->tel);
            // The nine address parts go over together, and only with both suburb and postcode
            // present, so the client's stored parts are not replaced by an incomplete address.
            if (!taken->Suburb().IsEmpty() && !taken->Postcode().IsEmpty())
                for (int i = 0; i < 9; ++i) SetFieldText(clients, kClientParts[i], taken->parts[i]);
            updated = true;
        }
        if (UnlockAfterWrite(clients) != 0) updated = false;
    }
    error4set(d4code(parties), 0);
    return updated;
}

}  // namespace

SettledClients::SettledClients(CSettlementDoc& doc) {
    constexpr int kClientsTable = 104, kClientsCodeIndex = 52, kPurchRefIndex = 13, kVendorRefIndex = 20;
    INDEX4* index = nullptr;
    // Opens the tables once for every later Copy. The chain stops at the first failure, whatever
    // did open is closed again, and Copy then returns false without doing anything.
    ok_ = OpenTable(doc, clients_.Slot(), kClientsTable, 0) == 1 &&
          OpenIndex(doc, clients_.get(), &index, kClientsCodeIndex) == 1 &&
          OpenTable(doc, purch_.Slot(), kPurchTable, 0) == 1 && OpenIndex(doc, purch_.get(), &index, kPurchRefIndex) == 1 &&
          OpenTable(doc, vendor_.Slot(), kVendorTable, 0) == 1 &&
          OpenIndex(doc, vendor_.get(), &index, kVendorRefIndex) == 1;
    if (!ok_) {
        vendor_.Close();
        purch_.Close();
        clients_.Close();
    }
}

bool SettledClients::Copy(const CString& refNum, int actingFor) {
    if (!ok_) return false;
    bool updated = false;
    // CopySide stands before the || so that it always runs. With the operands swapped, an update
    // on the buyer's side would skip the seller's when actingFor is 3.
    if (actingFor & 2) updated = CopySide(purch_.get(), clients_.get(), refNum) || updated;
    if (actingFor & 1) updated = CopySide(vendor_.get(), clients_.get(), refNum) || updated;
    return updated;
}

CString UnchangedRecordsMessage(const UnchangedRecords& unchanged) {
    CString text;
    auto names = [&text](const std::vector<CString>& list) {
        // The line break goes between names and not after the last, which is why the second
        // heading brings its own when text already stands before it. With both lists empty the
        // message is empty.
        for (size_t i = 0; i < list.size(); ++i) text += (i ? "\n" : "") + list[i];
    };
    if (!unchanged.held.empty()) {
        text = "The booking was saved, but these records are in use by another user and were not updated:\n";
        names(unchanged.held);
    }
    if (!unchanged.unwritten.empty()) {
        text += text.IsEmpty() ? "The booking was saved, but these records" : "\nThese records";
        text += " could not be written and were not updated:\n";
        names(unchanged.unwritten);
    }
    return text;
}

// The flag holds which of the two are booked. Booking a payout on a blank flag gives "P" and a
// collect after it "B"; cancelling the payout then leaves "C", and cancelling the collect leaves a
// blank. Booking the same mode twice changes nothing.
CString SteppedPayoutFlag(const CString& stored, char mode, bool booked) {
    const CString flag = TrimTrailing(stored);
    const char other = mode == 'P' ? 'C' : 'P';
    if (booked) {
        if (flag.IsEmpty()) return CString(mode);
        if (flag == CString(other)) return "B";
        return flag;
    }
    return flag == "B" ? CString(other) : CString(" ");
}

// The settlement book must stand on the row just booked, as every value is read from it.
UnchangedRecords ApplyBooking(CSettlementDoc& doc, DATA4* settbook, bool referenceTeams) {
    Booking b = FromRow(settbook);
    b.day = DbfDateToTimeChecked(b.dateSett);
    const CString key = TrimTrailing(b.key);
    // The padding is removed first so that the last character is the team letter; the test for an
    // empty key keeps the index from becoming -1.
    b.searchExempt = referenceTeams && !key.IsEmpty() && key[key.GetLength() - 1] == 'M';
    return Apply(doc, b);
}

UnchangedRecords ApplyRecalledBooking(CSettlementDoc& doc, DATA4* settbook, const CString& key, int64_t shownDay) {
    Booking b = FromRow(settbook);
    // The caller's key replaces the row's REFNUM, and the day it passes in is used for the tasks
    // instead of the row's DATESETT.
    b.key = AgendaKey(key);
    b.day = shownDay;
    b.recalled = true;
    return Apply(doc, b);
}

UnchangedRecords ApplyCancelledBooking(CSettlementDoc& doc, const CString& key, const CString& mode, int64_t shownDay) {
    UnchangedRecords unchanged;
    const CString fileKey = AgendaKey(key);
    // Unlike Apply, the cancellation goes on even when props did not open; the conveyancer on the
    // new task is then blank.
    const FileFacts file = NoteOnFile(doc, fileKey, ModeNoun(mode) + " Cancelled");
    if (mode == "S") {
        TableHandle conds;
        if (SeekFile(doc, conds, kCondsTable, kSettbookCondsRefIndex, fileKey)) {
            if (LockRow(conds.get())) {
                // Only the booked fields are emptied; the proposed date in DATESETT is left as it
                // is.
                for (const char* field : {"DATEASET", "STIMEASET", "ETIMEASET", "PLACEASET"})
                    SetFieldText(conds.get(), field, "");
                if (UnlockAfterWrite(conds.get()) != 0) unchanged.unwritten.push_back(kConditions);
            } else {
                unchanged.held.push_back(kConditions);
            }
        }
        // Tried even when conds was locked or not written, so either record can be reported
        // without the other.
        TaskRebuild tasks(doc, fileKey, file.convey);
        if (tasks.Ok()) {
            tasks.RemoveSettlementTasks();
            // The cancelled settlement goes back to being a proposed one on the day shown, in
            // place of the tasks just removed.
            tasks.Add(Task("0", shownDay, "Settlement proposed for " + TimeToText(shownDay), TimeToDbfDate(Now())));
        }
        tasks.Finish();
        tasks.Report(unchanged);
    } else if (mode == "P" || mode == "C") {
        TableHandle balance;
        if (SeekFile(doc, balance, kBalanceTable, kBalanceRefIndex, fileKey)) {
            DATA4* t = balance.get();
            if (LockRow(t)) {
                const bool payout = mode == "P";
                // Taking the first character is possible because the mode was just found to be "P"
                // or "C".
                SetFieldText(t, "PAYOUTFLAG", SteppedPayoutFlag(FieldText(t, "PAYOUTFLAG"), mode[0], false));
                static const char* const kPayout[] = {"PAYOUTDATE", "PAYOUTTIME", "PAYOUTPLAC"};
                static const char* const kCollect[] = {"COLLECDATE", "COLLECTIME", "COLLECPLAC"};
                // The fields of the other mode are not touched, in keeping with a flag that steps
                // from "B" back to that mode.
                for (const char* field : payout ? kPayout : kCollect) SetFieldText(t, field, "");
                if (UnlockAfterWrite(t) != 0) unchanged.unwritten.push_back(kBalance);
            } else {
                unchanged.held.push_back(kBalance);
            }
        }
    }
    return unchanged;
}

}  // namespace agenda
