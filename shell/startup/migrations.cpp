// The data migrations of the upgrade to version 79: see migrations.h.
#include "shell/startup/migrations.h"

#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/date_text.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/secrets.h"
#include "platform/xbase/xbase.h"

#include <sys/random.h>

#include <cstring>
#include <vector>

namespace shell {

namespace {

// Table numbers of the catalogue this step works on.
enum : int {
    kSettmiscTable = 10,
    kIntBearTable = 41,
    kTotalsTable = 47,
    kTrusprntTable = 49,
    kAbalanceTable = 54,
    kSetttra2Table = 63,
    kAutoJOptTable = 78,
    kPasswordsTable = 87,
    kAIntBearTable = 91,
    kSettPse4Table = 94,
    kSettVse4Table = 95,
    kSettstafl4Table = 100,
    kSettVse1BTable = 101,
    kSettPse1BTable = 102,
    kLocalAuthorityTable = 103,
    kSetttra4Table = 106,
    kMarginsTable = 107,
    kANewIntBearTable = 109,
    kClientCivTable = 110,
    kStreetsTable = 111,
    kPostcodeTable = 112,
    kSettPse5Table = 113,
    kSettVse5Table = 114,
    kSettVse2BTable = 115,
    kSettPse2BTable = 116,
    kSettstafh5Table = 118,
};
// Index numbers of the catalogue, each belonging to the balance table named alike;
// MarkBalanceFlags needs the two as a pair.
constexpr int kBalanceIndex = 9;
constexpr int kAbalanceIndex = 35;
// d4zap takes a first and a last record number. This upper end lies far beyond a real record
// count, so the whole table is emptied without asking for its size.
constexpr long kZapAll = 1000000000L;

// A new office has none of the tables older versions kept, so their opens say nothing.
int g_openQuiet = 0;

// Tells whether a table is there by opening it, with the message switched off because a missing
// table is the expected case before its migration. The handle is local, so nothing stays open when
// the caller goes on to create the file.
bool Probe(CSettlementDoc& doc, int number) {
    TableHandle t;
    return OpenTable(doc, t.Slot(), number, 1) == 1;
}

CString DataPath(CSettlementDoc& doc, const char* file) {
    CString path;
    path.Format("%s\\%s", doc.GetDataBaseDir(), file);
    return CollapseBackslashes(path);
}

// Returns null on failure, and the caller takes over the open table otherwise. The engine keeps
// its error code after a failed call and refuses further work while it is set, so it is cleared
// here to let the remaining migrations run.
DATA4* Create(CSettlementDoc& doc, const char* file, const FIELD4INFO* fields) {
    DATA4* t = d4create(doc.m_engine, DataPath(doc, file), fields, nullptr);
    if (!t) error4set(doc.m_engine, 0);
    return t;
}

// Appends a byte copy of `from`'s current record (its width) to `to`.
bool AppendCopy(DATA4* to, DATA4* from) {
    // The bytes are copied without a look at field names, so the two tables must have the same
    // leading fields in the same order and widths. AddScale keeps to this by adding STARTDATE
    // behind the old fields, and OpenPostcodeSource by comparing the record widths.
    if (AppendStartChecked(to, 0) != 0) return false;
    d4blank(to);
    // The narrower width is taken so that the copy neither reads past one buffer nor writes past
    // the other; fields beyond it stay blank.
    unsigned width = d4recWidth(from) < d4recWidth(to) ? d4recWidth(from) : d4recWidth(to);
    std::memcpy(d4record(to), d4record(from), width);
    return AppendRecordChecked(to) == 0;
}

// Walks every record from the first; `visit` returns false to stop.
template <class Visit>
void ForEachRecord(DATA4* t, Visit visit) {
    // When visit stops the walk, the table stays on that record, and WriteWaterAuthorities relies
    // on this to learn its number. The next step starts from the current record, so visit must not
    // move the table itself.
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        if (!visit()) return;
}

// A number or a text into a field of either kind.
void SetNumber(DATA4* t, const char* name, double value) {
    // A field the table does not have is passed over silently, so a list of values can be applied
    // without checking the layout first.
    FIELD4* field = FindField(t, name);
    if (!field) return;
    if (f4type(field) == 'C') {
        CString text;
        text.Format("%g", value);
        AssignFieldText(field, text);
    } else {
        f4assignDouble(field, value);
    }
}

// ---- 1. the interest-bearing marker record ----
void AddInterestBearingMarker(CSettlementDoc& doc, int64_t startTime) {
    TableHandle totals;
    if (OpenTable(doc, totals.Slot(), kTotalsTable, g_openQuiet) != 1) return;
    DATA4* t = totals.get();
    bool found = false;
    // The marker is looked for by its NAME first, so running the upgrade again does not add a
    // second one.
    ForEachRecord(t, [&] {
        found = FieldTextTrimmed(t, "NAME") == "IBA_Rec";
        return !found;
    });
    if (found || d4lockAll(t) != 0) return;
    if (AppendStartChecked(t, 0) == 0) {
        d4blank(t);
        CString date = TimeToText(startTime);
        SYSTEMTIME st{};
        win::localTimeFromSeconds(startTime, st);
        CString time;
        time.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
        FIELD4* dateField = FindField(t, "DATE");
        // DATE is a date field in some tables and a text field in others. A date field needs the
        // engine's yyyymmdd form, while a text field takes the date as TimeToText writes it.
        if (dateField) AssignFieldText(dateField, f4type(dateField) == 'D' ? TextDateToDbf(date) : date);
        SetFieldText(t, "TIME", time);
        SetNumber(t, "AMOUNT", 0);
        SetFieldText(t, "NAME", "IBA_Rec");
        AppendRecordChecked(t);
    }
    d4unlock(t);
}

// ---- 2. new rate scales ----
struct ScaleValue {
    const char* field;
    double value;
};
// One rate table to be added: the table it replaces, the file to create, and the values written
// over the copied record. Fields named in neither list keep what the predecessor held.
struct Scale {
    int table;
    int predecessor;
    const char* file;
    const char* createMessage;  // null: a failed creation just ends the scale
    const char* lockMessage;
    // Set when the predecessor has no STARTDATE field and the new table needs one.
    bool startDate;
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<ScaleValue> numbers;
};

std::vector<std::pair<const char*, const char*>> FeeTexts(const char* name) {
    return {{"RATENAME", name}, {"RATEMODE", "@"}, {"RATECODE", "I"}};
}

// Spreads the eight pairs over the fields RATE_0101 to RATE_0802. The first pair of pse5, 150000
// and 963, goes to RATE_0101 and RATE_0102; the third, 500000 and 0.22, to RATE_0301 and
// RATE_0302. RATENUM is the number of pairs and has to change with them.
std::vector<ScaleValue> FeeNumbers(double rate, const double bands[8][2]) {
    std::vector<ScaleValue> v = {{"RATEROUND", 0.01}, {"RATENUM", 8}, {"RATERATE", rate}};
    static const char* const names[8][2] = {
        {"RATE_0101", "RATE_0102"}, {"RATE_0201", "RATE_0202"}, {"RATE_0301", "RATE_0302"}, {"RATE_0401", "RATE_0402"},
        {"RATE_0501", "RATE_0502"}, {"RATE_0601", "RATE_0602"}, {"RATE_0701", "RATE_0702"}, {"RATE_0801", "RATE_0802"}};
    for (int i = 0; i < 8; ++i) {
        v.push_back({names[i][0], bands[i][0]});
        v.push_back({names[i][1], bands[i][1]});
    }
    return v;
}

const std::vector<Scale>& Scales() {
    // The figures hang together: 963 plus 0.22 % of the 350000 between 150000 and 500000 is 1733,
    // and 1733 plus 0.165 % of the next 500000 is 2558. A change to one figure therefore has to be
    // carried through the later ones.
    static const double pse5[8][2] = {{150000, 963},   {25001, 963},    {500000, 0.22},  {150001, 1733},
                                      {1000000, 0.165}, {500001, 2558}, {1000001, 0.11}, {1000001, 2558}};
    static const double vse5[8][2] = {{150000, 642},   {25001, 642},      {500000, 0.143}, {150001, 1142.5},
                                      {1000000, 0.11}, {500001, 1692.5}, {1000001, 0.077}, {1000001, 1692.5}};
    static const double pse2b[8][2] = {{150000, 1444.5}, {25001, 1444.5}, {500000, 0.33},   {150001, 2599.5},
                                       {1000000, 0.247}, {500001, 3837},  {1000001, 0.165}, {1000001, 3837}};
    // The same figures as pse5, but kept as a separate array, so a change to one does not reach
    // the other.
    static const double vse2b[8][2] = {{150000, 963},   {25001, 963},    {500000, 0.22},  {150001, 1733},
                                       {1000000, 0.165}, {500001, 2558}, {1000001, 0.11}, {1000001, 2558}};
    static const std::vector<Scale> scales = {
        {kSettstafh5Table, kSettstafl4Table, "settstafh5.dbf", "Failed to create settstafh5File. contact ferrowin",
         "Failed to lock settstafh5File. contact ferrowin", true,
         {{"RATECODE", "F"}, {"RATENAME", "Stamp Duty Rates"}, {"RATEMODE", "?"}, {"STARTDATE", "20140701"}},
         {{"RATEROUND", 100}, {"RATERATE", 0}, {"RATENUM", 4}, {"RATE_0101", 430000}, {"RATE_0102", 0},
          {"RATE_0201", 530000}, {"RATE_0202", 19.19}, {"RATE_0301", 530000}, {"RATE_0302", 19.19},
          {"RATE_0401", 530000}, {"RATE_0402", 19.19}}},
        {kSettPse5Table, kSettPse4Table, "settpse5.dbf", "Failed to create settpfse5File. contact ferrowin",
         "Failed to lock settpfse5File. contact ferrowin", false, FeeTexts("Purchaser's Fees"), FeeNumbers(0.11, pse5)},
        {kSettVse5Table, kSettVse4Table, "settvse5.dbf", "Failed create settvfse5File. contact ferrowin",
         "Failed to lock settvfse5File. contact ferrowin", false, FeeTexts("Vendors's Fees"), FeeNumbers(0.077, vse5)},
        {kSettPse2BTable, kSettPse1BTable, "settpse2B.dbf", "Failed to create settpfse2BFile. contact ferrowin",
         "Failed to lock settpfse2BFile. contact ferrowin", false, FeeTexts("Purchaser's Fees"),
         FeeNumbers(0.165, pse2b)},
        {kSettVse2BTable, kSettVse1BTable, "settvse2B.dbf", "Failed to create settvfse2BFile. contact ferrowin",
         "Failed to lock settvfse2BFile. contact ferrowin", false, FeeTexts("Vendor's Fees"), FeeNumbers(0.11, vse2b)},
        {kSetttra4Table, kSetttra2Table, "setttra4.dbf", nullptr, "Failed settTra4File. contact ferrowin", false, {},
         {{"RATE_0101", 85000}, {"RATE_0201", 120000}, {"RATE_0301", 200000}, {"RATERATE", 20}, {"RATENUM", 3},
          {"RATE_0102", 160}, {"RATE_0202", 170}, {"RATE_0302", 190}}},
    };
    return scales;
}

// Overwrites the four settings without looking at their old values. It is called only when
// AddScale has found the purchaser's table missing, so once that table exists a later upgrade
// leaves the office's own settings alone.
void WriteFeeSettings(CSettlementDoc& doc) {
    TableHandle misc;
    if (OpenTable(doc, misc.Slot(), kSettmiscTable, g_openQuiet) != 1) return;
    DATA4* t = misc.get();
    d4top(t);
    if (d4lockAll(t) != 0) {
        ShowMessageBox("Failed to lock settmisc. contact ferrowin");
        return;
    }
    SetNumber(t, "RATEVSFE2", 62.5);
    SetNumber(t, "RATEPSFE2", 125);
    SetNumber(t, "RATEVSFEE", 55);
    SetNumber(t, "RATEPSFEE", 110);
    d4unlock(t);
}

// True when the scale was missing and its predecessor opened (the fee settings follow the
// purchaser's scale then, whatever the creation gave).
bool AddScale(CSettlementDoc& doc, const Scale& scale) {
    if (Probe(doc, scale.table)) return false;
    TableHandle old;
    if (OpenTable(doc, old.Slot(), scale.predecessor, g_openQuiet) != 1) return false;
    // The engine allocates this list and ends it with an entry without a name. It is copied into a
    // vector because STARTDATE has to go in before that end mark.
    FIELD4INFO* info = d4fieldInfo(old.get());
    std::vector<FIELD4INFO> fields;
    for (FIELD4INFO* f = info; f && f->name; ++f) fields.push_back(*f);
    if (scale.startDate) fields.push_back({"STARTDATE", 'D', 8, 0, 0});
    fields.push_back({nullptr, 0, 0, 0, 0});
    d4top(old.get());
    TableHandle created(Create(doc, scale.file, fields.data()));
    // Released only after the creation, since the copied entries still point to the field names
    // they were read with.
    u4free(info);
    if (!created) {
        if (scale.createMessage) ShowMessageBox(scale.createMessage);
        return true;
    }
    DATA4* t = created.get();
    // Just the predecessor's first record is carried over, the one d4top selected above. It
    // supplies the values that the lists below do not set.
    AppendCopy(t, old.get());
    d4top(t);
    // The new table stays in place when the lock is refused; it then holds the predecessor's
    // values, and the user is told.
    if (d4lockAll(t) != 0) {
        ShowMessageBox(scale.lockMessage);
        return true;
    }
    for (const auto& [name, text] : scale.texts) SetFieldText(t, name, text);
    for (const ScaleValue& v : scale.numbers) SetNumber(t, v.field, v.value);
    d4unlock(t);
    return true;
}

// ---- 3. interest-bearing accounts ----
const FIELD4INFO kInterestBearingFields[] = {
    {"REFNUM", 'C', 9, 0, 0},     {"OPENDATE", 'D', 8, 0, 0},   {"BANKCODE", 'C', 5, 0, 0},
    {"BANKBRANCH", 'C', 15, 0, 0}, {"BANKACCOUN", 'C', 15, 0, 0}, {"TRANSDATE", 'D', 8, 0, 0},
    {"TRANSTIME", 'C', 8, 0, 0},  {"TRANSNAME", 'C', 10, 0, 0},  {"AMOUNT", 'N', 11, 2, 0},
    {"TRANSNUM", 'N', 4, 0, 0},   {"BEHALF_OF", 'C', 50, 0, 0},  {"UNIT_NUM", 'C', 30, 0, 0},
    {"STREETNUM", 'C', 20, 0, 0}, {"STRETNAME", 'C', 50, 0, 0},  {"STRETTYPE", 'C', 30, 0, 0},
    {"SUBURB", 'C', 20, 0, 0},    {"STATE", 'C', 20, 0, 0},      {"POSTCODE", 'C', 6, 0, 0},
    {nullptr, 0, 0, 0, 0}};

// Serves the current and the archive table alike. A new table that already exists is not touched,
// so the accounts are not copied twice; TRANSNAME, BEHALF_OF and the address fields have no source
// here and stay blank.
void AddInterestBearingAccounts(CSettlementDoc& doc, int newTable, const char* file, int oldTable) {
    if (Probe(doc, newTable)) return;
    TableHandle old;
    if (OpenTable(doc, old.Slot(), oldTable, g_openQuiet) != 1) return;
    TableHandle created(Create(doc, file, kInterestBearingFields));
    if (!created) return;
    DATA4* t = created.get();
    DATA4* o = old.get();
    if (d4lockAll(t) != 0) return;
    if (d4recCount(o) > 0) {
        ForEachRecord(o, [&] {
            // Deleted accounts are skipped, with true so that the walk goes on. A failed append
            // returns false and ends the copying.
            if (d4deleted(o)) return true;
            if (AppendStartChecked(t, 0) != 0) return false;
            d4blank(t);
            // The fields go over by name and not by AppendCopy, because the new layout is not
            // simply the old one with more fields at the end. A field the old table lacks stays
            // blank.
            for (const char* name : {"REFNUM", "OPENDATE", "BANKCODE", "BANKBRANCH", "BANKACCOUN", "TRANSDATE",
                                     "TRANSTIME", "AMOUNT"}) {
                // f4str hands out a buffer that its next call reuses, so the text is copied into a
                // CString at once.
                FIELD4* from = FindField(o, name);
                if (from) SetFieldText(t, name, CString(f4str(from)).Trim());
            }
            SetFieldInt(t, "TRANSNUM", FieldInt(o, "TRANSNUM"));
            return AppendRecordChecked(t) == 0;
        });
    }
    d4unlock(t);
}

// ---- 4, 5, 6, 8. small new tables ----
const FIELD4INFO kPostcodeFields[] = {{"POSTCODE", 'C', 4, 0, 0},  {"SUBURB", 'C', 50, 0, 0},
                                      {"STATE", 'C', 3, 0, 0},     {"LATITUDE", 'C', 10, 0, 0},
                                      {"LONGITUDE", 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kMarginsFields[] = {{"DOCUMENT", 'C', 64, 0, 0}, {"LEFTMARG", 'N', 5, 2, 0},
                                     {"RIGHTMARG", 'N', 5, 2, 0}, {"TOPMARG", 'N', 5, 2, 0},
                                     {"BOTMARG", 'N', 5, 2, 0},   {"PAPERSIZE", 'C', 25, 0, 0},
                                     {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kClientCivFields[] = {{"CODE", 'C', 9, 0, 0},    {"DOC_TYPE", 'N', 4, 0, 0}, {"Doc_Num", 'C', 254, 0, 0},
                                       {"Entered", 'D', 8, 0, 0}, {"ID_CODE", 'N', 10, 0, 0}, {"CRC", 'C', 4, 0, 0},
                                       {"ID_BY", 'C', 48, 0, 0},  {"ID_LOC", 'C', 48, 0, 0},  {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kStreetFields[] = {{"STREET", 'C', 100, 0, 0}, {"ABBR", 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};

CString PostcodeSource(CSettlementDoc& doc) {
    CString path;
    path.Format("%s\\files\\postcode.dbf", doc.GetScratchFolder());
    return CollapseBackslashes(path);
}

// Opens the postcode source with the engine's plain open; null when it is missing, fails
// or its records are not as wide as `target`'s.
DATA4* OpenPostcodeSource(CSettlementDoc& doc, DATA4* target) {
    // The caller owns the table returned. RefreshPostcodes depends on the null results: they come
    // before it has emptied anything.
    CString path = PostcodeSource(doc);
    if (!FileExists(path)) return nullptr;
    DATA4* source = d4open(doc.m_engine, path);
    if (!source || error4code(doc.m_engine) < 0) {
        if (source) d4close(source);
        error4set(doc.m_engine, 0);
        return nullptr;
    }
    // AppendCopy moves raw bytes, so records of another width would end up with their fields
    // shifted or cut.
    if (d4recWidth(source) != d4recWidth(target)) {
        d4close(source);
        return nullptr;
    }
    return source;
}

// Goes by record number, so a selected tag has no influence on which records are copied or in what
// order. The first record that cannot be read or appended ends the copying.
void CopyAllRecords(DATA4* to, DATA4* from) {
    long count = d4recCount(from);
    for (long r = 1; r <= count; ++r) {
        if (d4go(from, r) != r4success) break;
        if (!AppendCopy(to, from)) break;
    }
}

// The table is created even when there is no source to fill it from, and then stays empty.
// RefreshPostcodes can fill it only once it exists, so this step comes first.
void AddPostcodes(CSettlementDoc& doc) {
    if (Probe(doc, kPostcodeTable)) return;
    TableHandle created(Create(doc, "postcode.dbf", kPostcodeFields));
    if (!created) return;
    TableHandle source(OpenPostcodeSource(doc, created.get()));
    if (source) CopyAllRecords(created.get(), source.get());
}

void AddEmptyTable(CSettlementDoc& doc, int number, const char* file, const FIELD4INFO* fields) {
    if (Probe(doc, number)) return;
    TableHandle created(Create(doc, file, fields));
}

// ---- 7. water authorities ----
struct WaterAuthority {
    const char* code;
    const char* name;
    const char* add1;
    const char* add2;
    const char* tel;
    const char* fax;
    double number;
    int ratesFlag;
};
const WaterAuthority kWaterAuthorities[] = {
    {"WAWA", "Water Corporation", "PO Box 1600", "OSBORNE PARK  DC  WA  6916", "(08 ) 9420 2420", "(08 ) 9420 3200",
     38.75, 1},
    {"AQB", "Aqwest", "PO Box 400", "BUNBURY WA 6231", "(08 ) 9780 9500", "(08 ) 9780 9509", 0, 3},
    {"BWB", "Busselton Water Board", "PO Box 57", "BUSSELTON WA  6280", "(08 ) 9781 0500", "(08 ) 9754 1075", 0, 2},
};
// These fields are emptied in a record that was found as well as in a new one, so what an office
// had entered in them is not kept.
const char* const kWaterEmptyFields[] = {"SENDNAME", "GREETING", "ADD3",     "O_ADD3",    "TELCODE",   "FAXCODE",
                                         "ACN",      "ABN",      "LASTUSER",  "LASTDATE",  "NOTES",
                                         "EMAIL",    "TELMOBI",  "COMPTYPE", "TELBUSI",   "TELFAX",    "TELPAGE",
                                         "LINE1",    "LINE2",    "TELHOMEAFT", "ALPHACODE", "FEES_REQC"};

// Updates the record with the authority's CODE or appends one when there is none, so repeated
// upgrades bring the details up to date without adding duplicates.
void WriteWaterAuthorities(CSettlementDoc& doc) {
    TableHandle authorities;
    if (OpenTable(doc, authorities.Slot(), kLocalAuthorityTable, g_openQuiet) != 1) return;
    DATA4* t = authorities.get();
    for (const WaterAuthority& w : kWaterAuthorities) {
        bool found = false;
        ForEachRecord(t, [&] {
            found = FieldTextTrimmed(t, "CODE") == w.code;
            return !found;
        });
        // The number is noted before the lock and the record is gone to again under it, so the
        // changes land on the record that was found. 0 is just a filler here, as it is read only
        // when found is true.
        long record = found ? d4recNo(t) : 0;
        // A refused lock skips this authority alone; the next one makes its own attempt.
        if (d4lockAll(t) != 0) continue;
        if (found) {
            d4go(t, record);
        } else if (AppendStartChecked(t, 0) != 0) {
            d4unlock(t);
            continue;
        } else {
            d4blank(t);
        }
        SetFieldText(t, "CODE", w.code);
        SetFieldText(t, "NAME", w.name);
        SetFieldText(t, "ADD1", w.add1);
        SetFieldText(t, "O_ADD1", w.add1);
        SetFieldText(t, "ADD2", w.add2);
        SetFieldText(t, "O_ADD2", w.add2);
        SetFieldText(t, "TEL", w.tel);
        SetFieldText(t, "FAX", w.fax);
        SetNumber(t, "NUMBER", w.number);
        SetNumber(t, "RATESFLAG", w.ratesFlag);
        SetFieldText(t, "CLASS", "W");
        SetFieldText(t, "TAXCODE", "G");
        for (const char* flag : {"CLIENTFLAG", "NOMAILFLAG", "INDIVIFLAG", "FEES_REQYN"}) SetFieldText(t, flag, "F");
        SetNumber(t, "FEES_REQ", 0);
        for (const char* name : kWaterEmptyFields) SetFieldText(t, name, "");
        // A found record is changed in place; appending it as well would make a duplicate.
        if (!found) AppendRecordChecked(t);
        d4unlock(t);
    }
}

// ---- 10. the setup record ----
void UpdateSetupRecord(CSettlementDoc& doc) {
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, g_openQuiet) != 1) return;
    DATA4* t = setup.get();
    d4top(t);
    if (d4lockAll(t) != 0) return;
    SetFieldInt(t, "PaperLeng", 79);
    // OfficeMailServer reads the three SEC fields as mail host, user and password, so printer
    // names left from earlier use are cleared out of them here.
    for (const char* name : {"SEC1DRAFT", "SEC2DRAFT", "SEC3DRAFT", "SECTION1", "SECTION2"}) {
        CString value = FieldTextTrimmed(t, name);
        if (IsRetiredPrinterName(value)) {
            value.Empty();
            SetFieldText(t, name, value);
        }
        // Runs after the clearing, so the session is not given a retired printer as its draft
        // printer.
        if (std::strcmp(name, "SEC1DRAFT") == 0) doc.SetDraftPrinter(value);
    }
    // A password already stored is left alone; a new one is drawn only for an empty field. It also
    // needs the passwords table to open, though nothing is read from that table.
    if (FieldTextTrimmed(t, "ENCRYPT1").IsEmpty()) {
        CString password;
        TableHandle passwords;
        if (OpenTable(doc, passwords.Slot(), kPasswordsTable, g_openQuiet) == 1) {
            password = NewInstallationPassword();
            // Only the office-key protected form goes into the shared field; a field too
            // narrow for it stays empty rather than hold the password in clear.
            CString stored;
            FIELD4* field = FindField(t, "ENCRYPT1");
            if (field && ProtectStoredSecret(doc, password, stored) &&
                static_cast<unsigned>(stored.GetLength()) <= f4len(field))
                AssignFieldText(field, stored);
            // A second copy, protected by win::protectSecret instead of the office key, goes into
            // the settings under the firm's code, for example "ABC-EncryptKey1".
            if (auto personal = win::protectSecret(password.GetString())) {
                CString name;
                name.Format("%s-EncryptKey1", doc.GetFirmCode(false));
                WriteSettingString("Settings", name, CString(personal->c_str()));
            }
        }
        // The session takes the new password in plain form at once, without reading it back from
        // the record.
        doc.SetEncryptKey(password);
    }
    d4unlock(t);
}

// ---- 11. old-version conversions ----
void ConvertOldVersion(CSettlementDoc& doc) {
    {
        // The margins are emptied in a block of their own, so that table is closed before the
        // identity documents are opened. A failure here does not hold up the conversion below.
        TableHandle margins;
        if (OpenTable(doc, margins.Slot(), kMarginsTable, g_openQuiet) == 1 && d4lockAll(margins.get()) == 0) {
            d4zap(margins.get(), 1, kZapAll);
            d4unlock(margins.get());
        }
    }
    TableHandle civ;
    if (OpenTable(doc, civ.Slot(), kClientCivTable, g_openQuiet) != 1) return;
    DATA4* t = civ.get();
    ForEachRecord(t, [&] {
        if (FieldInt(t, "DOC_TYPE") != 18) return true;
        // The name is stored in a form that has to be revealed before its ending can be tested.
        // Only this local copy is put in capitals, so "scan.pdf" matches ".PDF" while the stored
        // name keeps its spelling.
        CString number = RevealDocumentName(doc, FieldText(t, "Doc_Num"));
        number.MakeUpper();
        // Just the record to be changed is locked, and only after the name has matched. One that
        // another workstation holds keeps type 18, and the walk goes on.
        if (number.GetLength() >= 4 && number.Right(4) == ".PDF" && d4lock(t, d4recNo(t)) == 0) {
            SetFieldInt(t, "DOC_TYPE", 17);
            d4unlock(t);
        }
        return true;
    });
}

// ---- 12. the cheque print layout ----
void ResetPrintLayout(CSettlementDoc& doc) {
    TableHandle layout;
    if (OpenTable(doc, layout.Slot(), kTrusprntTable, g_openQuiet) != 1) return;
    DATA4* t = layout.get();
    if (d4lockAll(t) != 0) return;
    // The two rows are addressed by record number, so this relies on the layout table keeping its
    // order. A table without such a record is left as it is at that point.
    for (long record : {12L, 57L}) {
        if (d4go(t, record) != r4success) continue;
        SetFieldText(t, "NAME", "Details");
        for (const char* name : {"ROW", "COL", "LEN"}) SetNumber(t, name, -1);
    }
    d4unlock(t);
}

// ---- 13. statement templates and the postcode refresh ----
void FillStatementTemplates(CSettlementDoc& doc) {
    static const std::pair<const char*, const char*> kTemplates[] = {
        {"SELL_STAT", "(STATV1) Statement To Vendor.dot"},
        {"BUY_STAT", "(STATP1) Statement To Purchaser.dot"},
        {"AGENTSTAT", "(STATPS2) Statement To Purchasers Agent (alt).dot"},
        {"LENDSPLIT", "(FAXSPLIT) cheque split to lender.dot"},
        {"AGENTSPLIT", "(FAXS2) Advise Cheque Split To Other Settlement Agent.dot"},
    };
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, g_openQuiet) != 1) return;
    DATA4* t = setup.get();
    d4top(t);
    // A first look without a lock: a record that has its five templates needs no lock at all. The
    // fields are tested again under the lock, so a name entered in the meantime is not
    // overwritten.
    bool anyEmpty = false;
    for (const auto& [name, value] : kTemplates) anyEmpty = anyEmpty || FieldTextTrimmed(t, name).IsEmpty();
    if (!anyEmpty || d4lockAll(t) != 0) return;
    for (const auto& [name, value] : kTemplates)
        if (FieldTextTrimmed(t, name).IsEmpty()) SetFieldText(t, name, value);
    d4unlock(t);
}

void RefreshPostcodes(CSettlementDoc& doc) {
    if (!FileExists(PostcodeSource(doc))) return;
    TableHandle postcodes;
    if (OpenTable(doc, postcodes.Slot(), kPostcodeTable, 1) != 1) return;
    // The source is opened and checked before anything is removed, so a bad source never
    // leaves the office without postcodes.
    TableHandle source(OpenPostcodeSource(doc, postcodes.get()));
    if (!source || d4lockAll(postcodes.get()) != 0) return;
    // One lock covers both the emptying and the refilling, so no other workstation can write to
    // the table in between.
    d4zap(postcodes.get(), 1, kZapAll);
    CopyAllRecords(postcodes.get(), source.get());
    d4unlock(postcodes.get());
}

// ---- 14. the balance sheet flags ----
void MarkBalanceFlags(CSettlementDoc& doc, int table, int index) {
    // The index is rebuilt before the table is opened here, so the open and the queries below do
    // not work with an outdated one.
    ReindexCatalogRow(index, doc);
    TableHandle balance;
    if (OpenTable(doc, balance.Slot(), table, g_openQuiet) != 1) return;
    INDEX4* i4 = nullptr;
    if (OpenIndex(doc, balance.get(), &i4, index) != 1) return;
    DATA4* t = balance.get();
    // The first pass sets BALCHEQ and the second BALAUTO. They differ in the query, the rule a
    // slot has to meet and the field written, so the three choices on pass must be changed
    // together.
    for (int pass = 1; pass <= 2; ++pass) {
        RELATE4* query = relate4init(t);
        if (!query) return;
        relate4querySet(query, pass == 1 ? "CHEQFIN .AND. .NOT. CHEQAPAY" : "CHEQFIN .AND. .NOT. CHEQAJOU");
        // The numbers are gathered first and the records changed after the query is released.
        // Moving to records and writing them inside the loop would disturb the position from which
        // relate4skip goes on.
        std::vector<long> marked;
        for (int rc = relate4top(query); rc == r4success; rc = relate4skip(query, 1)) {
            CString refNum = FieldTextTrimmed(t, "REFNUM");
            // A record has thirty slots, each spread over three fields such as CheqTA1, CheqTyp1
            // and CheqRef1. Slots without CheqTA are ignored, and the first one that qualifies is
            // enough, hence the break.
            for (int i = 1; i <= 30; ++i) {
                CString name;
                name.Format("CheqTA%d", i);
                if (!FieldTrue(t, name)) continue;
                name.Format("CheqTyp%d", i);
                bool chequeType = FieldTrue(t, name);
                name.Format("CheqRef%d", i);
                CString reference = FieldTextTrimmed(t, name);
                bool qualifies = pass == 1 ? QualifiesForChequeFlag(chequeType, reference)
                                           : QualifiesForAutoFlag(chequeType, reference, refNum);
                if (qualifies) {
                    marked.push_back(d4recNo(t));
                    break;
                }
            }
        }
        // The 0 leaves the table open; the loop below and the second pass still need it.
        relate4free(query, 0);
        for (long record : marked) {
            // A record that cannot be read or is locked elsewhere is passed over, and its flag
            // stays as it was.
            if (d4go(t, record) != r4success || d4lock(t, record) != 0) continue;
            SetFieldText(t, pass == 1 ? "BALCHEQ" : "BALAUTO", "T");
            d4unlock(t);
        }
    }
}

}  // namespace

// Nine characters are the least, so "HP LaserJet 4MP" counts but a bare "HP Laser" with its eight
// does not. OfficeMailServer uses the same test.
bool IsRetiredPrinterName(const CString& value) { return value.GetLength() >= 9 && value.Left(8) == "HP Laser"; }

bool QualifiesForChequeFlag(bool chequeType, const CString& reference) {
    if (!chequeType) return false;
    // The blank belongs to the prefix: "CH 123" is refused, but "CH123" qualifies, as does a
    // cheque without a reference.
    return reference.IsEmpty() || (reference.Left(3) != "CH " && reference.Left(3) != "EF ");
}

bool QualifiesForAutoFlag(bool chequeType, const CString& reference, const CString& refNum) {
    if (chequeType || reference.IsEmpty() || reference.Left(3) == "JO ") return false;
    // Separators alone are no reference: "_/_" is cleaned to nothing and fails, while "1401/99"
    // becomes "1401 99" and passes. A refNum of nine underscores is refused whatever the reference
    // holds.
    CString cleaned = reference;
    cleaned.Replace('_', ' ');
    cleaned.Replace('/', ' ');
    cleaned.Trim();
    return !cleaned.IsEmpty() && refNum != "_________";
}

// Gives 32 characters drawn from letters and digits. It has no failure result: it keeps asking the
// system for random bytes until it has enough.
CString NewInstallationPassword() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    while (out.size() < 32) {
        unsigned char bytes[64];
        // A failed or short read is thrown away whole, so bytes that were not filled never reach
        // the password.
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) continue;
        for (unsigned char b : bytes) {
            if (b >= 248) continue;  // 248 = 4 x 62: keeps the draw uniform
            // The values 0 to 247 fall on each of the 62 characters exactly four times: 0, 62, 124
            // and 186 all give "A", and 247 gives "9".
            out.push_back(kAlphabet[b % 62]);
            if (out.size() == 32) break;
        }
    }
    return CString(out.c_str());
}

namespace {

// The upgrade's window names the migration at work; without it the window would go on
// showing the last table of the restructuring run.
class MigrationSteps {
public:
    // A null progress is allowed and turns the whole object into a no-op. count has to equal the
    // number of Next calls, or the bar stops short of its end or is full too early.
    MigrationSteps(ProgressSink* progress, int count) : m_progress(progress) {
        if (!m_progress) return;
        m_progress->SetRange(0, count);
        m_progress->SetStep(1);
        m_progress->SetPos(0);
    }
    // Completes the last step, which has no following Next to do it. This also covers the early
    // return for a new office.
    ~MigrationSteps() { Finish(); }
    void Next(const char* text) {
        // The bar moves when a step is over, not when it begins: each Next first closes the step
        // before it.
        Finish();
        if (!m_progress) return;
        m_progress->SetText(text);
        m_open = true;
    }

private:
    void Finish() {
        // m_open becomes true only in Next and only with a progress window, so m_progress is not
        // null here.
        if (m_open) m_progress->StepIt();
        m_open = false;
    }
    ProgressSink* m_progress;
    bool m_open = false;
};

}  // namespace

void MigrateUpgradeData(StartUpHost& host, int64_t startTime, int v, bool oldVersion, bool newOffice,
                        ProgressSink* progress) {
    CSettlementDoc& doc = host.Session();
    // Set before the first step, since the helpers read it at nearly every open. It is written
    // anew on each run, so nothing carries over from an earlier one.
    g_openQuiet = newOffice ? 1 : 0;
    // A new office returns after its seventh Next; the eighth belongs to the conversions.
    MigrationSteps steps(progress, newOffice ? 7 : 8);
    steps.Next("Adding the interest bearing record....");
    AddInterestBearingMarker(doc, startTime);
    steps.Next("Adding the new rate scales....");
    for (const Scale& scale : Scales()) {
        bool handled = AddScale(doc, scale);
        if (handled && scale.table == kSettPse5Table) WriteFeeSettings(doc);
    }
    steps.Next("Adding the interest bearing accounts....");
    // The names include a folder below the data directory, one for the current accounts and one
    // for the archive. Each table is tested and created independently of the other.
    AddInterestBearingAccounts(doc, kNewIntBearTable, "trustadb\\newIntBear.dbf", kIntBearTable);
    AddInterestBearingAccounts(doc, kANewIntBearTable, "archive\\anewintbear.dbf", kAIntBearTable);
    steps.Next("Adding the postcodes, margins and identity documents....");
    AddPostcodes(doc);
    AddEmptyTable(doc, kMarginsTable, "margins.dbf", kMarginsFields);
    AddEmptyTable(doc, kClientCivTable, "clientciv.dbf", kClientCivFields);
    steps.Next("Updating the water authorities....");
    WriteWaterAuthorities(doc);
    steps.Next("Checking the streets and auto journal files....");
    // The table created here has no records, so an existing office is told about it even when the
    // creation succeeds.
    if (!Probe(doc, kStreetsTable)) {
        TableHandle created(Create(doc, "streets.dbf", kStreetFields));
        if (!newOffice) ShowMessageBox("Unable to locate Streets File. Please contact Ferrowin");
    }
    {
        TableHandle options;
        // Only the record count is compared, and nothing is repaired: an office with other than 40
        // entries just gets the message.
        if (OpenTable(doc, options.Slot(), kAutoJOptTable, g_openQuiet) == 1 && d4recCount(options.get()) != 40 &&
            !newOffice)
            ShowMessageBox("Your Still have incorrect entries in autojournal file.\n"
                           "Please contact Ferrowin via email and let them know of this.");
    }
    steps.Next("Updating the setup record....");
    UpdateSetupRecord(doc);
    if (newOffice) return;  // no records of older versions to convert
    steps.Next("Converting the records of older versions....");
    // ConvertOldVersion works on the margins and identity document tables, which the fourth step
    // has created where they were missing.
    if (oldVersion) ConvertOldVersion(doc);
    // The three checks on v are separate. With 74 the print layout, templates, postcodes and
    // balance flags are all done; with 76 the templates and postcodes are left out; with 78 none
    // of them runs. oldVersion is decided by the caller and does not depend on v here.
    if (v < 78) ResetPrintLayout(doc);
    if (v < 75) {
        FillStatementTemplates(doc);
        RefreshPostcodes(doc);
    }
    if (v < 78) {
        MarkBalanceFlags(doc, kBalanceTable, kBalanceIndex);
        MarkBalanceFlags(doc, kAbalanceTable, kAbalanceIndex);
    }
}

}  // namespace shell
