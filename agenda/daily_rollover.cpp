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
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// FieldText, the field found once for the pass.
CString Text(FIELD4* field) {
    if (!field) return CString();
    const int type = f4type(field);
    return CString((type == r4memo || type == r4memoBin) ? f4memoStr(field) : f4str(field));
}

bool True(FIELD4* field) { return field && f4true(field); }

// Trimmed's text without making it: valid until the field is read again.
std::string_view View(FIELD4* field) {
    if (!field) return {};
    const int type = f4type(field);
    std::string_view text((type == r4memo || type == r4memoBin) ? f4memoStr(field) : f4str(field));
    while (!text.empty() && mfc::isSpaceAscii(text.back())) text.remove_suffix(1);
    return text;
}

// A row's day as a time and its day of the week (0 Sunday), worked out once for each date
// the pass meets.
class Days {
public:
    std::pair<int64_t, int> Of(std::string_view text) {
        // A file's rows mostly share their day: the last one answers without a look-up.
        if (m_last && text == m_last->first) return m_last->second;
        auto found = m_days.find(std::string(text));
        if (found == m_days.end()) {
            const int64_t time = DbfDateToTime(CString(text));
            found = m_days.emplace(std::string(text), std::pair<int64_t, int>{time, time ? DayOfWeek(time) : 0}).first;
        }
        m_last = &*found;
        return found->second;
    }

private:
    std::unordered_map<std::string, std::pair<int64_t, int>> m_days;
    const std::pair<const std::string, std::pair<int64_t, int>>* m_last = nullptr;
};

// SetFieldText on a field found once.
void Set(FIELD4* field, const CString& text) {
    if (field) f4memoAssignN(field, text, unsigned(std::strlen(text)));
}

struct PropsFields {
    FIELD4 *volumeFolio, *buyerAgent, *sellerAgent;
    explicit PropsFields(DATA4* t)
        : volumeFolio(FindField(t, "VolFolNum")), buyerAgent(FindField(t, "P_SETTCOMP")),
          sellerAgent(FindField(t, "V_SETTCOMP")) {}
};

struct CondsFields {
    FIELD4 *cancelled, *booked, *finance, *sale, *depositPaid, *whiteAnt;
    explicit CondsFields(DATA4* t)
        : cancelled(FindField(t, "DateCanc")), booked(FindField(t, "DateASet")), finance(FindField(t, "SubFinance")),
          sale(FindField(t, "SubSale")), depositPaid(FindField(t, "DEPDUEPAID")), whiteAnt(FindField(t, "WhiteAnt")) {}
};

struct AgendaFields {
    FIELD4 *refNum, *date, *mode, *status, *statusDate, *tagName, *modeNote, *specNumber;
    explicit AgendaFields(DATA4* t)
        : refNum(FindField(t, "REFNUM")), date(FindField(t, "DATE")), mode(FindField(t, "MODE")),
          status(FindField(t, "STATUS")), statusDate(FindField(t, "STATUSDATE")), tagName(FindField(t, "TAGNAME")),
          modeNote(FindField(t, "MODENOTE")), specNumber(FindField(t, "SPECNUMBER")) {}
};

// A field's bytes within the record, so a row's fields are read from one look at the record.
class Place {
public:
    Place(DATA4* t, FIELD4* field) : m_field(field) {
        if (!field || f4type(field) == r4memo || f4type(field) == r4memoBin) return;
        m_offset = size_t(f4ptr(field) - d4record(t));
        m_length = f4len(field);
        m_inRecord = true;
    }
    // View's text, from the record `d4recordView` gives.
    std::string_view In(const char* record) const {
        if (!m_inRecord) return View(m_field);
        std::string_view text = Whole(record);
        while (!text.empty() && mfc::isSpaceAscii(text.back())) text.remove_suffix(1);
        return text;
    }
    // Text's bytes (untrimmed) of a field within the record.
    std::string_view Whole(const char* record) const {
        const char* bytes = record + m_offset;
        return std::string_view(bytes, strnlen(bytes, m_length));
    }
    bool InRecord() const { return m_inRecord; }
    // Whether In's text is empty, looked at from the front: a note's first letter answers
    // without trimming the blanks of its 86 places.
    bool BlankIn(const char* record) const {
        if (!m_inRecord) return View(m_field).empty();
        const char* bytes = record + m_offset;
        for (size_t i = 0; i < m_length && bytes[i]; ++i)
            if (!mfc::isSpaceAscii(bytes[i])) return false;
        return true;
    }
    // Text's text, from the record.
    CString TextIn(const char* record) const { return m_inRecord ? CString(Whole(record)) : Text(m_field); }

private:
    FIELD4* m_field;
    size_t m_offset = 0, m_length = 0;
    bool m_inRecord = false;
};

// What the pass needs of one file, sought once for all its rows. conds is sought for every
// file; props only when a row's test, note or deletion needs it, rates only when a row is to
// be deleted (its record only has to be there): most files lose no row on most days.
class FileState {
public:
    FileState(DATA4* props, DATA4* conds, DATA4* rates, const CString& firm)
        : m_props(props), m_conds(conds), m_rates(rates), m_propsFields(props), m_condsFields(conds),
          m_cancelled(conds, m_condsFields.cancelled), m_booked(conds, m_condsFields.booked),
          m_whiteAnt(conds, m_condsFields.whiteAnt), m_volumeFolioAt(props, m_propsFields.volumeFolio),
          m_buyerAgent(props, m_propsFields.buyerAgent), m_sellerAgent(props, m_propsFields.sellerAgent), m_firm(firm) {}

    void Seek(const CString& key) {
        m_key = key;
        m_propsSought = m_ratesSought = false;
        m_hasConds = SeekLive(m_conds, key);
        cancelled = false;
        booked = 0;
        finance = sale = depositPaid = false;
        whiteAnt.Empty();
        if (!m_hasConds) return;
        const char* record = d4record(m_conds);
        cancelled = !m_cancelled.In(record).empty();
        const CString bookedText(m_booked.In(record));
        booked = bookedText.IsEmpty() ? 0 : DbfDateToTime(bookedText);
        if (!bookedText.IsEmpty() && booked == 0) booked = -1;  // set, though not a date
        finance = True(m_condsFields.finance);
        sale = True(m_condsFields.sale);
        depositPaid = True(m_condsFields.depositPaid);
        whiteAnt = CString(m_whiteAnt.In(record));
    }
    // All three records there: only then does a row's test count.
    bool Found() { return m_hasConds && HasProps() && HasRates(); }
    bool HasConds() const { return m_hasConds; }
    const CString& VolumeFolio() { return ReadProps(), m_volumeFolio; }
    const CString& Acting() { return ReadProps(), m_acting; }
    DATA4* Conds() const { return m_conds; }

    bool cancelled = false;
    int64_t booked = 0;
    bool finance = false, sale = false, depositPaid = false;
    CString whiteAnt;

private:
    bool HasProps() { return ReadProps(), m_hasProps; }
    bool HasRates() {
        if (!m_ratesSought) m_hasRates = SeekLive(m_rates, m_key);
        m_ratesSought = true;
        return m_hasRates;
    }
    void ReadProps() {
        if (m_propsSought) return;
        m_propsSought = true;
        m_hasProps = SeekLive(m_props, m_key);
        m_volumeFolio.Empty();
        m_acting.Empty();
        if (!m_hasProps) return;
        const char* record = d4record(m_props);
        m_volumeFolio = CString(m_volumeFolioAt.In(record));
        m_acting = ActingSideOf(m_buyerAgent.TextIn(record), m_sellerAgent.TextIn(record), m_firm);
    }

    DATA4 *m_props, *m_conds, *m_rates;
    PropsFields m_propsFields;
    CondsFields m_condsFields;
    // The texts read of each file's records, from one look at the record.
    Place m_cancelled, m_booked, m_whiteAnt, m_volumeFolioAt, m_buyerAgent, m_sellerAgent;
    CString m_firm, m_key;
    bool m_hasConds = false, m_propsSought = false, m_hasProps = false, m_ratesSought = false, m_hasRates = false;
    CString m_volumeFolio, m_acting;
};

struct Settings {
    bool moveOverdue = false;
    int titleSearchDays = 0;
    int termiteDays = 0;
};

// Whether the file's state calls for deleting the row; conds stands on the file.
bool Obsolete(FileState& f, char mode, const CString& specNumber, const Settings& s, int64_t today) {
    if (f.cancelled) return true;
    if (f.booked != 0 && f.booked < today) return !std::strchr("69CEIJ", mode) || mode == 0;
    switch (mode) {
    case '2': return !f.finance;
    case '3': return !f.sale;
    case '5': return f.whiteAnt.IsEmpty() || s.termiteDays == 0 || (f.Acting() != "B" && f.Acting() != f.whiteAnt);
    case '6': return s.titleSearchDays == 0 || f.Acting() == "V" || f.Acting().IsEmpty();
    case 'A': return f.depositPaid;
    case '8': {
        CString field = "SpecDate";
        if (specNumber != "1") field.Format("SPECDATE%s", specNumber);
        return FieldTextTrimmed(f.Conds(), field).IsEmpty();
    }
    default: return false;
    }
}

// The row's deletion: the file's records all there and its state no longer calling for it.
bool Deletes(FileState& f, char mode, const CString& specNumber, const Settings& s, int64_t today) {
    return f.HasConds() && Obsolete(f, mode, specNumber, s, today) && f.Found();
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
    // The top first: the count of a built relation is its matches, not a second build.
    int rc = relate4top(relation);
    const long rows = relate4count(relation);
    if (rows < 0) {
        relate4free(relation, 0);
        error4set(d4code(t), 0);
        return 0;
    }
    if (progress) progress->SetRange(0, int(rows));

    const int64_t today = TodayMidnight();
    const CString firm = doc.GetFirmCode(false);
    const AgendaFields row(t);
    const Place modePlace(t, row.mode), specPlace(t, row.specNumber), statusPlace(t, row.status);
    const Place notePlace(t, row.modeNote), statusDatePlace(t, row.statusDate), tagPlace(t, row.tagName);
    const Place datePlace(t, row.date), refPlace(t, row.refNum);
    FileState file(props.get(), conds.get(), rates.get(), firm);
    Days days;
    CString lastKey;
    bool first = true;
    for (; rc == r4success; rc = relate4skip(relation, 1)) {
        if (progress) progress->StepIt();
        ++done.visited;
        // Looked at in place; a write of the row copies it first.
        const char* record = d4recordView(t);
        // The reference is made into a text only when the file changes.
        const bool sameFile = !first && (refPlace.InRecord() ? refPlace.Whole(record) == std::string_view(lastKey, size_t(lastKey.GetLength()))
                                                             : Text(row.refNum) == lastKey);
        if (!sameFile) {
            lastKey = Text(row.refNum);
            file.Seek(lastKey);
            first = false;
        }
        const std::string_view modeText = modePlace.In(record);
        const char mode = modeText.empty() ? 0 : modeText[0];
        CString specNumber(specPlace.In(record));
        if (mode == '8' && specNumber.IsEmpty()) specNumber = "1";

        if (Deletes(file, mode, specNumber, settings, today)) {
            d4delete(t);
            ++done.deleted;
            continue;
        }
        const std::string_view status = statusPlace.In(record);
        if (status == "C") continue;

        // What the row becomes, decided on its texts as they stand; made only when it changes.
        const std::string_view statusDate = statusDatePlace.In(record);
        const std::string_view tagName = tagPlace.In(record), dateText = datePlace.In(record);
        const bool newNote = notePlace.BlankIn(record);
        const bool completes = mode == '1';
        const std::string_view becomes = completes ? std::string_view("C") : status;
        const bool clearsStatusDate = becomes != "L" && becomes != "R" && !statusDate.empty();
        auto [date, day] = days.Of(dateText);
        bool changed = newNote || completes || clearsStatusDate || !tagName.empty();
        if (date && (day == 0 || day == 6)) {
            date += (day == 0 ? 1 : 2) * kDay;
            changed = true;
        }
        if (date && date < today && settings.moveOverdue) {
            date = today;
            changed = true;
        }
        if (!changed) continue;
        const CString shownDate(dateText);
        // Only mode 6's text names the file's volume and folio.
        const CString note = newNote ? RollOverModeText(mode, DbfDateToText(shownDate), file.whiteAnt,
                                                        mode == '6' ? file.VolumeFolio() : CString(), specNumber)
                                     : CString(notePlace.In(record));
        const CString newStatus(becomes);
        const CString newStatusDate = clearsStatusDate ? CString() : CString(statusDate);
        Set(row.date, date ? TimeToDbfDate(date) : shownDate);
        Set(row.tagName, CString());
        Set(row.statusDate, newStatusDate);
        Set(row.status, newStatus);
        Set(row.modeNote, note);
        Set(row.specNumber, specNumber);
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
