// The reports' shared frame: see report_frame.h.
#include "reports/report_frame.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/win/paths.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"

#include <cmath>

namespace reports {

const char kEndBeforeStart[] = "End Date must be after Start Date";
const char kNothingToPrint[] = "There is nothing to print !!!";
// Create fills the %s with the extract's path in display form.
const char kExtractInUse[] = "The report table %s is in use and could not be created. Nothing was printed.";
const char kHiddenFee[] = "******";

namespace {

constexpr int kCompanyCodeIndex = 1;
constexpr int kUsersNameIndex = 4;
constexpr int kReferrerTable = 36;
constexpr int kReferrerCodeIndex = 17;
constexpr int kDevelopNameTable = 81;
constexpr int kFileLocationTable = 82;
// Seconds in a day, the unit of the time values used here.
constexpr int64_t kDay = 86400;

// A user of the conveyancer list: live, active, not blank, not ending in "*" or 1 to 9.
bool ListedUser(DATA4* users, CString& name) {
    if (d4deleted(users) || FieldTrue(users, "INACTIVE")) return false;
    name = FieldTextTrimmed(users, "USERNAME");
    if (name.IsEmpty()) return false;
    const char last = name.GetAt(name.GetLength() - 1);
    return last != '*' && !(last >= '1' && last <= '9');
}

}  // namespace

// Steps day by day until the month changes and returns midnight at the start of the last day: any
// time on 10 February 2024 gives 29 February 2024, 00:00.
int64_t LastDayOfMonth(int64_t when) {
    const CTime from(when);
    const int month = from.GetMonth();
    // From noon, so a clock change on the way never moves a step into another day.
    int64_t day = CTime(from.GetYear(), month, from.GetDay(), 12, 0, 0).GetTime();
    while (CTime(day + kDay).GetMonth() == month) day += kDay;
    // The stepped value lies around noon, so the date is rebuilt to drop the time of day.
    const CTime last(day);
    return CTime(last.GetYear(), last.GetMonth(), last.GetDay(), 0, 0, 0).GetTime();
}

void CurrentMonthTexts(CString& start, CString& end) {
    const CTime now = CTime::GetCurrentTime();
    start = now.Format("01/%m/%Y");
    end = CTime(LastDayOfMonth(now.GetTime())).Format("%d/%m/%Y");
}

// Equal dates pass, and so do two zeros or an end without a start. The second test matters for a
// start before 1970, which is negative and so not above a zero end.
bool DatesInOrder(int64_t start, int64_t end) {
    if (end < start) return false;
    return !(end == 0 && start != 0);
}

// The typed text wins, and the numeric date is written out only when nothing was typed. An end
// with neither leaves out its " from" or " to" part.
CString RangeTitlePiece(const FrameValues& values) {
    auto text = [](const CString& typed, int64_t value) {
        return TrimBoth(typed).IsEmpty() && value != 0 ? TimeToText(value) : TrimBoth(typed);
    };
    const CString start = text(values.startText, values.start), end = text(values.endText, values.end);
    CString piece;
    if (!start.IsEmpty()) piece += " from " + start;
    if (!end.IsEmpty()) piece += " to " + end;
    return piece;
}

// Opens the company table itself, so it can be called before the caller has opened any. A blank
// code, a table that does not open and an unknown code all give "", which leaves the title as it
// was.
CString CompanyTitlePiece(CSettlementDoc& doc, const CString& code) {
    const CString trimmed = TrimBoth(code).MakeUpper();
    if (trimmed.IsEmpty()) return "";
    TableHandle company;
    if (!OpenIndexedTable(doc, company, kCompanyTable, kCompanyCodeIndex)) return "";
    CString key;
    key.Format("%-6s", (LPCTSTR)trimmed);
    if (!SeekLive(company.get(), key)) return "";
    CString piece;
    piece.Format(" for %s (%s)", (LPCTSTR)FieldTextTrimmed(company.get(), "NAME"), (LPCTSTR)trimmed);
    return piece;
}

CString ReferrerName(CSettlementDoc& doc, const CString& code) {
    const CString trimmed = TrimBoth(code);
    if (trimmed.IsEmpty()) return "";
    TableHandle list;
    if (!OpenIndexedTable(doc, list, kReferrerTable, kReferrerCodeIndex)) return "";
    CString key;
    // The seek key is five characters wide here and, unlike the company code, is not put in upper
    // case.
    key.Format("%-5s", (LPCTSTR)trimmed);
    if (!SeekLive(list.get(), key)) return "";
    return FieldTextTrimmed(list.get(), "NAME");
}

// A code whose name is not found is treated like a blank one, so the title is returned unchanged
// when neither name is found. A single name is labelled refer1 or refer2 by the code it came from.
CString WrapReferrerTitle(CSettlementDoc& doc, const CString& title, const CString& code1, const CString& code2) {
    const CString c1 = TrimBoth(code1), c2 = TrimBoth(code2);
    const CString n1 = ReferrerName(doc, c1), n2 = ReferrerName(doc, c2);
    CString wrapped = title;
    if (!n1.IsEmpty() && !n2.IsEmpty())
        wrapped.Format("%s for %s (%s) and %s (%s)", (LPCTSTR)title, (LPCTSTR)n1, (LPCTSTR)c1, (LPCTSTR)n2, (LPCTSTR)c2);
    else if (!n1.IsEmpty())
        wrapped.Format("%s for refer1 %s (%s)", (LPCTSTR)title, (LPCTSTR)n1, (LPCTSTR)c1);
    else if (!n2.IsEmpty())
        wrapped.Format("%s for refer2 %s (%s)", (LPCTSTR)title, (LPCTSTR)n2, (LPCTSTR)c2);
    return wrapped;
}

// An item's position is the index that ReportOnlyTitlePiece and ReportOnlyPasses take, so the
// order must not change. Users without the 0x4 bit are offered index 0 alone.
std::vector<CString> ReportOnlyItems(const CSettlementDoc& doc) {
    std::vector<CString> items{"Only Property"};
    if (doc.UserRights.UserConfiguration & 0x4) {
        items.push_back("Only Business");
        items.push_back("Both Property and Business");
    }
    return items;
}

CString ReportOnlyTitlePiece(int index) {
    if (index == 1) return " for Business only ";
    if (index == 2) return " for Both Property and Business ";
    return " for Property only ";
}

// Index 2 takes everything and index 1 only usage "B". Any other index takes whatever is not "B",
// blank usage included.
bool ReportOnlyPasses(int index, const CString& propUsage) {
    if (index == 2) return true;
    const bool business = TrimBoth(propUsage) == "B";
    return index == 1 ? business : !business;
}

// Removes one final digit from 1 to 9, so "Smith2" becomes "SMITH" but "SMITH12" becomes "SMITH1".
// A final 0 stays.
CString ConveyancerName(const CString& convey) {
    CString name = TrimTrailing(convey);
    name.MakeUpper();
    if (!name.IsEmpty()) {
        const char last = name.GetAt(name.GetLength() - 1);
        if (last >= '1' && last <= '9') name = name.Left(name.GetLength() - 1);
    }
    return name;
}

// The first entry is blank and stands for no filter. A team is listed once, after the first listed
// user who belongs to it, and a team without listed users does not appear. If the users table does
// not open, the blank entry is all there is.
std::vector<CString> ConveyancerTeamFilter::ListEntries(CSettlementDoc& doc) {
    std::vector<CString> entries{""};
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return entries;
    DATA4* t = users.get();
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        CString name;
        if (!ListedUser(t, name)) continue;
        entries.push_back(name);
        const CString team = FieldTextTrimmed(t, "USERTEAM");
        if (TrimBoth(team).IsEmpty()) continue;
        const CString entry = "Team - " + team;
        bool held = false;
        // Teams that differ only in case count as one entry, spelled as first met.
        for (const CString& e : entries) held = held || e.CompareNoCase(entry) == 0;
        if (!held) entries.push_back(entry);
    }
    return entries;
}

// Resolves the selection into upper-case names once, so that Passes needs no table. The filter is
// marked active before the users are read, so a team whose users cannot be read passes nothing
// instead of everything.
void ConveyancerTeamFilter::Select(CSettlementDoc& doc, const CString& selection) {
    m_names.clear();
    m_selection = selection;
    m_active = !TrimBoth(selection).IsEmpty();
    if (!m_active) return;
    const int team = selection.Find("Team - ");
    if (team < 0) {
        m_names.push_back(TrimBoth(selection).MakeUpper());
        return;
    }
    // Takes what follows the first "- ": in "Team - Sales" it is found at 5, and the name starts
    // at 7. A later "- " inside the team's own name is kept.
    const CString teamName = selection.Mid(selection.Find("- ") + 2);
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return;
    DATA4* t = users.get();
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        CString name;
        if (ListedUser(t, name) && FieldTextTrimmed(t, "USERTEAM") == teamName) m_names.push_back(name.MakeUpper());
    }
}

// The file's name loses its final digit before the comparison, so choosing SMITH also takes files
// marked "Smith1".
bool ConveyancerTeamFilter::Passes(const CString& convey) const {
    if (!m_active) return true;
    const CString name = ConveyancerName(convey);
    for (const CString& n : m_names)
        if (n == name) return true;
    return false;
}

CString ConveyancerTeamFilter::TitlePiece() const {
    return m_active ? " for Conveyancer/Team: " + m_selection : CString();
}

namespace {

// Returns the live lines as the table gives them, blank ones included, or an empty list when the
// table does not open.
std::vector<CString> TextLines(CSettlementDoc& doc, int table) {
    std::vector<CString> lines;
    TableHandle list;
    if (OpenTable(doc, list.Slot(), table, 0) != 1) return lines;
    DATA4* t = list.get();
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        if (!d4deleted(t)) lines.push_back(FieldTextTrimmed(t, "TEXTLINE"));
    return lines;
}

}  // namespace

std::vector<CString> DevelopmentNames(CSettlementDoc& doc) { return TextLines(doc, kDevelopNameTable); }

std::vector<CString> FileLocations(CSettlementDoc& doc) { return TextLines(doc, kFileLocationTable); }

// The choice may match anywhere in the name, in any case: "oak" takes "Royal Oak Estate". A file
// without a development name passes only when nothing was chosen.
bool DevelopmentPasses(const CString& choice, const CString& developName) {
    const CString wanted = TrimBoth(choice).MakeUpper();
    if (wanted.IsEmpty()) return true;
    const CString name = TrimBoth(developName).MakeUpper();
    return !name.IsEmpty() && name.Find(wanted) >= 0;
}

// One ticked flag among the ten is enough. The first is named SUBSPECIAL and the others SUBSPEC2
// to SUBSPEC10, hence the separate test before the loop.
bool SpecialConditionOpen(DATA4* conds) {
    if (FieldTrue(conds, "SUBSPECIAL")) return true;
    for (int n = 2; n <= 10; ++n) {
        CString field;
        field.Format("SUBSPEC%d", n);
        if (FieldTrue(conds, field)) return true;
    }
    return false;
}

bool ConditionOpen(DATA4* conds) {
    return FieldTrue(conds, "SUBFINANCE") || FieldTrue(conds, "SUBSALE") || SpecialConditionOpen(conds);
}

// Returns 'B' for both sides, 'V' for the seller, 'P' for the buyer and a zero character, not the
// digit, for neither. A blank firm code matches nothing; without that test it would equal every
// blank agent.
char ActingMark(const CString& firmCode, const CString& buyerAgent, const CString& sellerAgent) {
    const CString firm = TrimBoth(firmCode);
    const bool buyer = !firm.IsEmpty() && TrimBoth(buyerAgent) == firm;
    const bool seller = !firm.IsEmpty() && TrimBoth(sellerAgent) == firm;
    if (buyer && seller) return 'B';
    if (seller) return 'V';
    if (buyer) return 'P';
    return 0;
}

int SharePercentUp(int count, int total) {
    if (total <= 0) return 0;
    // Adding total - 1 before the division rounds up: 1 of 3 is (100 + 2) / 3 = 34, while 0 of 3
    // stays 0. The count is widened first so that the multiplication cannot overflow an int.
    return int((int64_t(count) * 100 + total - 1) / total);
}

// The same rounding on 64-bit cents: 1 cent of 10000 is (100 + 9999) / 10000 = 1, so a small
// positive part never prints as 0.
int CentsSharePercentUp(int64_t part, int64_t total) {
    if (total <= 0) return 0;
    return int((part * 100 + total - 1) / total);
}

// The result is in hundredths of a percent, rounded to the nearest: a fee of 17500 cents against
// 20000 before gives 1250, which is 12.50 percent. A fee above the earlier amount gives a negative
// discount; it is rounded on its magnitude so that both signs round alike.
int64_t DiscountHundredths(int64_t feeCents, int64_t beforeCents) {
    if (beforeCents <= 0) return 0;
    const int64_t scaled = (beforeCents - feeCents) * 10000;
    const int64_t half = beforeCents / 2;
    return scaled >= 0 ? (scaled + half) / beforeCents : -((-scaled + half) / beforeCents);
}

// Whole percent with the fraction cut off, not rounded: 6601 against 10000 is 33.99 percent and
// gives 33.
int DiscountWhole(int64_t feeCents, int64_t beforeCents) {
    if (beforeCents <= 0) return 0;
    return int((beforeCents - feeCents) * 100 / beforeCents);
}

CString DiscountText(int64_t hundredths) {
    CString text;
    const long long magnitude = std::llabs(hundredths);
    // The sign is written separately because the whole part can be zero: -50 must come out as
    // "-0.50", and -50 / 100 alone would lose the minus.
    text.Format("%s%lld.%02lld", hundredths < 0 ? "-" : "", magnitude / 100, magnitude % 100);
    return text;
}

// An empty choice or a leading star takes every company, "AB*" takes codes beginning with AB, and
// anything else must match exactly. Only the file's code is trimmed and put in upper case, so the
// choice must already be in that form.
bool CompanyPatternPasses(const CString& choice, const CString& fromComp) {
    if (choice.IsEmpty() || choice[0] == '*') return true;
    const CString code = TrimBoth(fromComp).MakeUpper();
    const int star = choice.Find('*');
    if (star > 0) return code.Left(star) == choice.Left(star);
    return code == choice;
}

namespace {

std::string UpperName(const char* name) {
    std::string upper(name ? name : "");
    // The cast keeps characters above 127 from reaching toupper as negative values, for which its
    // behaviour is undefined.
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

// Holds pointers to the table's fields, so one map serves every record the table moves to but is
// useless once the table is closed. A null table gives an empty map.
FieldMap::FieldMap(DATA4* table) {
    if (!table) return;
    for (short j = 1; j <= d4numFields(table); ++j)
        if (FIELD4* field = d4fieldJ(table, j)) m_fields.emplace(UpperName(f4name(field)), field);
}

// The lookup ignores case. A missing field gives null, which the readers below turn into "", 0 or
// false.
FIELD4* FieldMap::Find(const char* name) const {
    const auto it = m_fields.find(UpperName(name));
    return it == m_fields.end() ? nullptr : it->second;
}

CString FieldMap::Text(const char* name) const {
    FIELD4* field = Find(name);
    // The text keeps the field's full width with its blanks, as key comparisons need; Trimmed
    // drops the trailing ones.
    return field ? CString(f4str(field)) : CString();
}

CString FieldMap::Trimmed(const char* name) const { return TrimTrailing(Text(name)); }

int64_t FieldMap::Cents(const char* name) const {
    FIELD4* field = Find(name);
    return field ? ToCents(f4double(field)) : 0;
}

bool FieldMap::True(const char* name) const {
    FIELD4* field = Find(name);
    return field && f4true(field);
}

// llround is needed after the multiplication because a binary fraction can fall just short: 0.29 *
// 100 is slightly below 29 and a plain cast would give 28.
int64_t ToCents(double amount) { return int64_t(std::llround(RoundAmount(amount, 2) * 100.0)); }

// Plain digits for a table field, built without floating point; FormatCents is the one for printed
// money. The separate sign keeps -5 as "-0.05".
CString CentsFieldText(int64_t cents) {
    const long long whole = std::llabs(cents) / 100, part = std::llabs(cents) % 100;
    CString text;
    text.Format("%s%lld.%02lld", cents < 0 ? "-" : "", whole, part);
    return text;
}

CString FormatCents(int64_t cents) { return FormatMoney(double(cents) / 100.0); }

// A missing setting reads as "" and so counts as not allowed.
bool DisplayFeesAllowed() { return ReadSettingString("Settings", "DisplayFees", "") == "Y"; }

void ReportProgress::Open(const CString& title) { m_sink = OpenProgress(title); }

void ReportProgress::Start(long range, const CString& text) {
    // The bar moves about a hundred times at most for large ranges: 1000 records update it every
    // 10 steps. The minimum of 1 keeps Step from dividing by zero, and it is set even without a
    // progress window because Step divides either way.
    m_every = range > 100 ? range / 100 : 1;
    m_done = 0;
    if (!m_sink) return;
    m_sink->SetRange(0, int(range));
    m_sink->SetPos(0);
    m_sink->SetText(text);
}

void ReportProgress::Step() {
    if (++m_done % m_every == 0 && m_sink) m_sink->SetPos(int(m_done));
}

void ReportProgress::Close() { m_sink.reset(); }

UserExtractTable::UserExtractTable(CSettlementDoc& doc) : m_doc(doc) {}

// Lets a caller return early at any point without leaving the table open.
UserExtractTable::~UserExtractTable() { Close(); }

// The field map goes with the table because its pointers belong to it. A second call does nothing.
void UserExtractTable::Close() {
    if (m_table) d4close(m_table);
    m_table = nullptr;
    m_fields.reset();
}

// One file per user name, so two runs by the same user compete for it; Create reports that case.
CString UserExtractTable::TablePath() const {
    CString path;
    path.Format("%s\\user_%s.dbf", (LPCTSTR)m_doc.GetDataBaseDir(), (LPCTSTR)m_doc.GetUserName(false));
    return CollapseBackslashes(path);
}

// Begins with a backslash because it is relative to the database folder, which Sort puts in front
// of it.
CString UserExtractTable::IndexFile() const {
    CString file;
    file.Format("\\user_%s.mdx", (LPCTSTR)m_doc.GetUserName(false));
    return file;
}

bool UserExtractTable::Create(const std::vector<ExtractField>& fields) {
    // An extract still open from an earlier call would hold the very file that is to be created.
    Close();
    ConnectDatabaseServer(m_doc);
    CODE4* c4 = m_doc.m_engine;
    std::vector<FIELD4INFO> info;
    for (const ExtractField& f : fields) info.push_back({f.name, f.type, f.len, f.dec, 0});
    // The field list handed to d4create ends at the entry with a null name.
    info.push_back({nullptr, 0, 0, 0, 0});
    if (c4) {
        const int safety = c4->safety, errOff = c4->errOff, attempts = c4->lockAttempts;
        // Safety off lets the new table replace the file of an earlier run. With errOff set the
        // library shows no message of its own, and a single lock attempt makes a busy file fail at
        // once.
        c4->safety = 0;
        c4->errOff = 1;
        c4->lockAttempts = 1;
        m_table = d4create(c4, TablePath(), info.data(), nullptr);
        // A table that cannot be locked is given up and reported like one that could not be
        // created.
        if (m_table && d4lockAll(m_table) != 0) Close();
        // The engine belongs to the document and serves its other tables, so its settings are put
        // back whether or not the creation worked.
        c4->safety = safety;
        c4->errOff = errOff;
        c4->lockAttempts = attempts;
        // An error code left set would make later calls on the same engine fail.
        error4set(c4, 0);
    }
    if (m_table) return true;
    CString text;
    text.Format(kExtractInUse, win::displayPath(TablePath().str()).c_str());
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Starts a record, blanks it, fills the named fields and stores it. Fields not named stay blank
// and unknown names are passed over. It returns false without a table or when either end of the
// append fails.
bool UserExtractTable::Append(const std::vector<std::pair<const char*, CString>>& values) {
    if (!m_table || AppendStartChecked(m_table, 0) != 0) return false;
    d4blank(m_table);
    // Built on the first append and kept for the rest, as looking up every field anew for each row
    // would be wasted work.
    if (!m_fields) m_fields = std::make_unique<FieldMap>(m_table);
    for (const auto& [name, text] : values)
        if (FIELD4* f = m_fields->Find(name)) AssignFieldText(f, text);
    return AppendRecordChecked(m_table) == 0;
}

// Ends the writing stage: the table is unlocked, closed, indexed by path and opened again under
// the new order. Pointers and field maps taken earlier are invalid afterwards, and after a failure
// no table is open.
bool UserExtractTable::Sort(const char* keyExpression) {
    if (!m_table) return false;
    d4unlock(m_table);
    Close();
    const CString path = TablePath();
    if (ReindexTable(m_doc, path, keyExpression, "KEY_TAG", IndexFile()) != 0) return false;
    CODE4* c4 = m_doc.m_engine;
    m_table = d4open(c4, path);
    if (!m_table) {
        error4set(c4, 0);
        return false;
    }
    const CString indexPath = CollapseBackslashes(m_doc.GetDataBaseDir() + IndexFile());
    // The index file is opened by hand only when it did not already come open with the table.
    if (!d4index(m_table, indexPath) && !i4open(m_table, indexPath)) {
        error4set(c4, 0);
        Close();
        return false;
    }
    TAG4* tag = d4tag(m_table, "KEY_TAG");
    if (!tag) {
        Close();
        return false;
    }
    // From here d4top and d4skip follow the key instead of the order of writing, which is what
    // reading back in groups depends on.
    d4tagSelect(m_table, tag);
    return true;
}

// nameFormat must hold two %s, the scratch folder first and then the time to the second. The CSV,
// if wanted, is saved before the report is filed and handed to the viewer.
void FileReport(CSettlementDoc& doc, CPrintGridReport& report, bool saveCsv, const char* nameFormat,
                const ReportViewer& viewer) {
    if (saveCsv) report.OnSaveCsv();
    CString path;
    path.Format(nameFormat, (LPCTSTR)doc.GetScratchFolder(),
                (LPCTSTR)CTime::GetCurrentTime().Format("%Y%m%d%H%M%S"));
    report.FileTo({path, CString(), false, viewer});
    report.SaveToDocuments();
}

// The names and widths must be in place before AddColumns creates the columns, and only then can
// they be aligned. The right list counts from 1 as SetCell does, while the control counts from 0.
void AddReportColumns(GridReport& report, const std::vector<std::pair<const char*, int>>& captions,
                      const std::vector<int>& right) {
    report.ColumnCount = int(captions.size());
    for (const auto& [caption, width] : captions) {
        report.ColumnNames.Add(caption);
        report.ColumnWidths.Add(WORD(width));
    }
    report.AddColumns();
    for (int column : right)
        if (CXTPReportColumn* c = report.ReportColumns()->GetAt(column - 1)) {
            c->SetAlignment(xtpColumnTextRight);
            c->SetHeaderAlignment(xtpColumnTextRight);
        }
}

// The nine-character key by which files are sought: blanks around the number are dropped and it is
// padded on the right, so " 1234 " becomes "1234" and five blanks.
CString RefKey(const CString& refNum) {
    CString key;
    key.Format("%-9s", (LPCTSTR)TrimBoth(refNum));
    return key;
}

}  // namespace reports
