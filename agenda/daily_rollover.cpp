// The daily agenda roll-over: see daily_rollover.h.
#include "agenda/daily_rollover.h"

#include "agenda/agenda_entry.h"
#include "agenda/agenda_modes.h"
#include "core/date_text.h"
#include "core/office_settings.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <cstring>

namespace agenda {

namespace {

constexpr int kCondsRefIndex = 10;
constexpr int kPropsRefIndex = 11;
constexpr int kRatesRefIndex = 15;
constexpr int64_t kDay = 86400;
const char kOpenRows[] = "REFNUM <> \"x\" .AND. STATUS <> \"C\" .AND. .NOT. DELETED()";

int64_t TodayMidnight() {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    return win::secondsFromLocalTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

// 0 Sunday to 6 Saturday.
int DayOfWeek(int64_t time) {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(time, st);
    return st.wDayOfWeek;
}

// What the pass needs of one file, sought once for all its rows.
struct FileState {
    bool found = false;
    bool cancelled = false;
    int64_t booked = 0;
    bool finance = false, sale = false, depositPaid = false;
    CString whiteAnt, volumeFolio, acting;
};

FileState ReadFile(DATA4* props, DATA4* conds, DATA4* rates, const CString& key, const CString& firm) {
    FileState f;
    const bool hasProps = SeekLive(props, key);
    const bool hasConds = SeekLive(conds, key);
    f.found = hasProps && hasConds && SeekLive(rates, key);
    if (hasProps) {
        f.volumeFolio = FieldTextTrimmed(props, "VolFolNum");
        f.acting = ActingSideOf(FieldText(props, "P_SETTCOMP"), FieldText(props, "V_SETTCOMP"), firm);
    }
    if (hasConds) {
        f.cancelled = !FieldTextTrimmed(conds, "DateCanc").IsEmpty();
        const CString booked = FieldTextTrimmed(conds, "DateASet");
        f.booked = booked.IsEmpty() ? 0 : DbfDateToTime(booked);
        if (!booked.IsEmpty() && f.booked == 0) f.booked = -1;  // set, though not a date
        f.finance = FieldTrue(conds, "SubFinance");
        f.sale = FieldTrue(conds, "SubSale");
        f.depositPaid = FieldTrue(conds, "DEPDUEPAID");
        f.whiteAnt = FieldTextTrimmed(conds, "WhiteAnt");
    }
    return f;
}

struct Settings {
    bool moveOverdue = false;
    int titleSearchDays = 0;
    int termiteDays = 0;
};

// Whether the file's state calls for deleting the row; conds stands on the file.
bool Obsolete(const FileState& f, DATA4* conds, char mode, const CString& specNumber, const Settings& s,
              int64_t today) {
    if (f.cancelled) return true;
    if (f.booked != 0 && f.booked < today) return !std::strchr("69CEIJ", mode) || mode == 0;
    switch (mode) {
    case '2': return !f.finance;
    case '3': return !f.sale;
    case '5': return f.whiteAnt.IsEmpty() || s.termiteDays == 0 || (f.acting != "B" && f.acting != f.whiteAnt);
    case '6': return s.titleSearchDays == 0 || f.acting == "V" || f.acting.IsEmpty();
    case 'A': return f.depositPaid;
    case '8': {
        CString field = "SpecDate";
        if (specNumber != "1") field.Format("SPECDATE%s", specNumber);
        return FieldTextTrimmed(conds, field).IsEmpty();
    }
    default: return false;
    }
}

}  // namespace

CString ActingSideOf(const CString& buyerAgent, const CString& sellerAgent, const CString& firmCode) {
    const CString firm = TrimBoth(firmCode);
    const bool buyer = TrimBoth(buyerAgent) == firm, seller = TrimBoth(sellerAgent) == firm;
    if (buyer && seller) return "B";
    if (seller) return "V";
    if (buyer) return "P";
    return CString();
}

int ProcessDailyAgenda(CSettlementDoc& doc, RollOverCounts* counts) {
    RollOverCounts done;
    std::unique_ptr<ProgressSink> progress = OpenProgress("Processing Daily Agenda");
    if (progress) progress->SetText("Please wait while Daily Agenda entries are processed.......");

    OfficeSettingsRecord record;
    if (!record.Read(doc)) return 0;
    Settings settings;
    settings.moveOverdue = record.Flag("RateDaMo");
    settings.titleSearchDays = record.Integer("RateVFDy");
    settings.termiteDays = record.Integer("RateTCDy");

    TableHandle agenda, props, rates, conds;
    if (!OpenIndexedTable(doc, props, kPropsTable, kPropsRefIndex) || !OpenIndexedTable(doc, rates, kRatesTable, kRatesRefIndex) ||
        !OpenIndexedTable(doc, conds, kCondsTable, kCondsRefIndex) || !OpenAgendaTable(doc, agenda))
        return 0;
    DATA4* t = agenda.get();
    if (LockAgendaOnce(t) != 0) {
        error4set(d4code(t), 0);
        return 0;
    }
    // The open rows' tag gives the same rows in the same order (file, then record) without
    // reading the completed ones; an office not yet given it reads them all.
    if (TAG4* open = FindTag(t, kAgendaOpenTag)) d4tagSelect(t, open);
    RELATE4* relation = relate4init(t);
    if (!relation || relate4querySet(relation, kOpenRows) != 0) {
        if (relation) relate4free(relation, 0);
        error4set(d4code(t), 0);
        return 0;
    }
    const long rows = relate4count(relation);
    if (rows < 0) {
        relate4free(relation, 0);
        error4set(d4code(t), 0);
        return 0;
    }
    if (progress) progress->SetRange(0, int(rows));

    const int64_t today = TodayMidnight();
    const CString firm = doc.GetFirmCode(false);
    CString lastKey;
    bool first = true;
    FileState file;
    int rc = relate4top(relation);
    for (; rc == r4success; rc = relate4skip(relation, 1)) {
        if (progress) progress->StepIt();
        ++done.visited;
        const CString key = FieldText(t, "REFNUM");
        if (first || key != lastKey) {
            file = ReadFile(props.get(), conds.get(), rates.get(), key, firm);
            lastKey = key;
            first = false;
        }
        AgendaEntry row = ReadAgendaEntry(t);
        const char mode = row.mode.IsEmpty() ? 0 : row.mode[0];
        CString specNumber = row.specNumber;
        if (mode == '8' && specNumber.IsEmpty()) specNumber = "1";

        if (file.found && Obsolete(file, conds.get(), mode, specNumber, settings, today)) {
            d4delete(t);
            ++done.deleted;
            continue;
        }
        if (row.status == "C") continue;

        bool changed = false;
        int64_t date = DbfDateToTime(row.date);
        if (row.modeNote.IsEmpty()) {
            row.modeNote = RollOverModeText(mode, DbfDateToText(row.date), file.whiteAnt, file.volumeFolio, specNumber);
            changed = true;
        }
        if (mode == '1') {
            row.status = "C";
            changed = true;
        }
        if (row.status != "L" && row.status != "R" && !row.statusDate.IsEmpty()) {
            row.statusDate.Empty();
            changed = true;
        }
        if (!row.tagName.IsEmpty()) {
            row.tagName.Empty();
            changed = true;
        }
        if (date) {
            const int day = DayOfWeek(date);
            if (day == 0 || day == 6) {
                date += (day == 0 ? 1 : 2) * kDay;
                changed = true;
            }
        }
        if (date && date < today && settings.moveOverdue) {
            date = today;
            changed = true;
        }
        if (!changed) continue;
        SetFieldText(t, "DATE", date ? TimeToDbfDate(date) : row.date);
        SetFieldText(t, "TAGNAME", row.tagName);
        SetFieldText(t, "STATUSDATE", row.statusDate);
        SetFieldText(t, "STATUS", row.status);
        SetFieldText(t, "MODENOTE", row.modeNote);
        SetFieldText(t, "SPECNUMBER", specNumber);
        ++done.written;
    }
    relate4free(relation, 0);
    // The last row is written by the move past the end; an error there, or a failed move, is
    // a pass that did not complete.
    const bool ran = rc == r4eof || rc == r4bof;
    if (!ran) error4set(d4code(t), 0);
    if (d4flush(t) != 0) {
        error4set(d4code(t), 0);
        return 0;
    }
    // The rows changed under the table lock are written at its unlock.
    if (UnlockAfterWrite(t) != 0) return 0;
    if (counts) *counts = done;
    return ran ? 1 : 0;
}

}  // namespace agenda
