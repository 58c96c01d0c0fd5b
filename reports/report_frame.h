// What every page of the "Reports" sheet shares, without windows: the month presets and the
// date check, the title pieces (company, conveyancer or team, development, "Report Only",
// rep and referrers), the conveyancer/team filter, the user's extract table that a run
// fills, sorts by the engine's index and reads back, the acting mark, whole-number shares,
// and the hand-over of a filled report to the CSV save and the documents store.
//
// Design note.
//   1. A run is a function of its values: it fills a report (title, columns, rows) and
//      answers how it ended (RunOutcome). The page only gathers values, shows the outcome's
//      message and hands a listed report over (FileReport).
//   2. UserExtractTable is private to one user name (a trailing digit 1 to 9 removed, so
//      SMITH and SMITH2 share it). It is made anew by every run, locked whole while it is
//      filled; a table another log-on holds open or locked stops the run with
//      kExtractInUse, so no run ever lists an earlier run's rows.
//   3. Shares are computed in whole counts: "rounded up" is the smallest whole per cent not
//      below count * 100 / total, so 7 of 100 is 7 and 1 of 3 is 34.
//   4. Dates are time values at local midnight; 0 is "no date". Days step by 86,400 s.
#pragma once

#include "core/progress.h"
#include "core/report_filing.h"
#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CPrintGridReport;
class GridReport;
struct DATA4;
struct FIELD4;

namespace reports {

extern const char kEndBeforeStart[];  // "End Date must be after Start Date"
extern const char kNothingToPrint[];  // "There is nothing to print !!!"
// "The report table %s is in use and could not be created. Nothing was printed."
extern const char kExtractInUse[];

// How a run ended. Stopped: the run has told the user why (or an opener has).
enum class RunOutcome { Listed, Nothing, Stopped };

// Local midnight of the last day of the month of `when`: days are stepped from `when` until
// the month changes, then one day back.
int64_t LastDayOfMonth(int64_t when);
// "01/%m/%Y" of today and the last day of the current month as "%d/%m/%Y".
void CurrentMonthTexts(CString& start, CString& end);
// False when the end lies before the start, or the end is blank and a start is given.
bool DatesInOrder(int64_t start, int64_t end);

// What the shared controls of a page hold at print time.
struct FrameValues {
    CString startText, endText;  // as typed
    int64_t start = 0, end = 0;  // the boxes' values (0 blank or unreadable)
    CString company;             // 1330
    CString conveyancer;         // the conveyancer/team choice as shown
    CString development;         // as typed
    int reportOnly = 0;          // 0 property, 1 business, 2 both
    CString repCode;
    CString refer1, refer2;
    bool archived = false;  // "Also Scan Archived Files"
};

// " from " and the start text when the start box is not blank, then " to " and the end text
// likewise; a box given only by its value shows it as "%d/%m/%Y".
CString RangeTitlePiece(const FrameValues& values);
// " for NAME (CODE)" when the company table holds the code (trimmed, upper-cased); "".
CString CompanyTitlePiece(CSettlementDoc& doc, const CString& code);
// The referrer's trimmed NAME when the list holds the code ("%-5s") in a live record; "".
CString ReferrerName(CSettlementDoc& doc, const CString& code);
// The title wrapped with the found referrers: "%s for %s (%s) and %s (%s)", "%s for refer1
// %s (%s)", "%s for refer2 %s (%s)", or the title unchanged.
CString WrapReferrerTitle(CSettlementDoc& doc, const CString& title, const CString& code1, const CString& code2);

// The "Report Only" list: "Only Property", and with business settlements enabled (bit 0x4
// of the user's configuration word) "Only Business" and "Both Property and Business".
std::vector<CString> ReportOnlyItems(const CSettlementDoc& doc);
// " for Property only ", " for Business only ", " for Both Property and Business ".
CString ReportOnlyTitlePiece(int index);
// Whether a file of that conds PROPUSAGE passes the choice.
bool ReportOnlyPasses(int index, const CString& propUsage);

// A file's conveyancer as the filters compare it: trailing blanks off, upper case, one
// trailing digit 1 to 9 removed.
CString ConveyancerName(const CString& convey);

class ConveyancerTeamFilter {
public:
    // The entries of the conveyancer/team box in the order they are added: "", then each
    // listed user's name and, once per team (case ignored), "Team - " and the team. Users
    // deleted, inactive, blank, or ending in "*" or a digit 1 to 9 are not listed.
    static std::vector<CString> ListEntries(CSettlementDoc& doc);

    // Collects the names of the choice: a "Team - " entry's listed members whose trimmed
    // USERTEAM equals the team exactly, or the choice itself trimmed and upper-cased.
    void Select(CSettlementDoc& doc, const CString& selection);
    // True when no choice was made, or the file's conveyancer is one of the names.
    bool Passes(const CString& convey) const;
    bool Active() const { return m_active; }
    // " for Conveyancer/Team: " and the choice as shown; "" for no choice.
    CString TitlePiece() const;
    const std::vector<CString>& Names() const { return m_names; }

private:
    bool m_active = false;
    CString m_selection;
    std::vector<CString> m_names;
};

// Every TEXTLINE of the development-name list (table 81) in table order, trailing blanks off.
std::vector<CString> DevelopmentNames(CSettlementDoc& doc);
// Every TEXTLINE of the file-location list (table 82) in table order, trailing blanks off.
std::vector<CString> FileLocations(CSettlementDoc& doc);
// `choice` trimmed and upper-cased: blank passes every file, else DEVELOPNAM (trimmed,
// upper-cased) must be non-blank and contain it.
bool DevelopmentPasses(const CString& choice, const CString& developName);

// Whether the current conds record has a special condition (SUBSPECIAL, SUBSPEC2 to
// SUBSPEC10) open; and whether any condition is, finance and sale included.
bool SpecialConditionOpen(DATA4* conds);
bool ConditionOpen(DATA4* conds);

// The acting mark of a file: 'B' both, 'V' the seller only, 'P' the buyer only, 0 neither,
// from its settlement agents' codes (trimmed) against the firm's code.
char ActingMark(const CString& firmCode, const CString& buyerAgent, const CString& sellerAgent);

// count * 100 / total rounded up to a whole number; 0 when total is 0.
int SharePercentUp(int count, int total);
// The same for sums of cents.
int CentsSharePercentUp(int64_t part, int64_t total);
// A side's discount in hundredths of a per cent, worked in cents: (before - fee) * 10,000 /
// before rounded half away from zero; 0 when nothing is recorded before discount.
int64_t DiscountHundredths(int64_t feeCents, int64_t beforeCents);
// The same cut to a whole per cent towards zero.
int DiscountWhole(int64_t feeCents, int64_t beforeCents);
// "%2.2f" of a discount in hundredths.
CString DiscountText(int64_t hundredths);
// The read-back company choice (trimmed, upper-cased): blank or a code starting with "*"
// passes every file; "AB*" passes the agencies whose code (trimmed, upper-cased) begins with
// AB; any other code must equal it.
bool CompanyPatternPasses(const CString& choice, const CString& fromComp);
// An amount as whole cents, rounded half away from zero.
int64_t ToCents(double amount);
// Cents as the plain text a numeric field takes ("-1234.50").
CString CentsFieldText(int64_t cents);
// Cents as FormatMoney writes the amount.
CString FormatCents(int64_t cents);

// "Y" in the user's "DisplayFees" setting of "Settings".
bool DisplayFeesAllowed();
extern const char kHiddenFee[];  // "******"

// A run's progress window (core's OpenProgress; none without a factory). Start sets its range
// from 0, the bar at 0 and its text; Step counts a record and moves the bar once per
// hundredth of the range, the same picture as a step per record without a repaint for each.
class ReportProgress {
public:
    ReportProgress() = default;
    explicit ReportProgress(const CString& title) { Open(title); }
    void Open(const CString& title);
    void Start(long range, const CString& text);
    void Step();
    void Close();

private:
    std::unique_ptr<ProgressSink> m_sink;
    long m_every = 1, m_done = 0;
};

// One field of an extract table.
struct ExtractField {
    const char* name;
    char type;
    unsigned len;
    unsigned dec = 0;
};

// The fields of one open table by name (case ignored), found once: a wide table such as
// rates is otherwise searched field by field for every name read from every record. A name
// the table lacks reads as "", 0 or false.
class FieldMap {
public:
    explicit FieldMap(DATA4* table);
    FIELD4* Find(const char* name) const;
    CString Text(const char* name) const;
    CString Trimmed(const char* name) const;
    int64_t Cents(const char* name) const;  // the value as whole cents (ToCents)
    bool True(const char* name) const;

private:
    std::unordered_map<std::string, FIELD4*> m_fields;
};

class UserExtractTable {
public:
    explicit UserExtractTable(CSettlementDoc& doc);
    ~UserExtractTable();
    UserExtractTable(const UserExtractTable&) = delete;
    UserExtractTable& operator=(const UserExtractTable&) = delete;

    // "%s\user_%s.dbf" of the data folder and the user's name without its trailing digit.
    CString TablePath() const;
    // "\user_%s.mdx", relative to the data folder.
    CString IndexFile() const;

    // Makes the table anew with the fields and locks it whole. False after kExtractInUse
    // when it cannot be made or locked.
    bool Create(const std::vector<ExtractField>& fields);
    // Appends one row: each text cut to its field (dates as "%Y%m%d"). False after the
    // engine's message.
    bool Append(const std::vector<std::pair<const char*, CString>>& values);
    // Unlocks and closes the table, indexes it on the key expression (tag "KEY_TAG") and opens
    // it again in that order. False when it cannot be opened in key order (nothing to read).
    bool Sort(const char* keyExpression);
    // The open table (null before Create or after a failed Sort).
    DATA4* get() const { return m_table; }
    void Close();

private:
    CSettlementDoc& m_doc;
    DATA4* m_table = nullptr;
    std::unique_ptr<FieldMap> m_fields;  // of the table being filled
};

// CSV when asked, then the PDF named by `nameFormat` (scratch folder and the file-name stamp
// "%Y%m%d%H%M%S") rendered, filed under the year's settlement reports and shown in `viewer`.
void FileReport(CSettlementDoc& doc, CPrintGridReport& report, bool saveCsv, const char* nameFormat,
                const ReportViewer& viewer);
// The columns of `captions` (caption, width), the columns of `right` (1-based) right-aligned.
void AddReportColumns(GridReport& report, const std::vector<std::pair<const char*, int>>& captions,
                      const std::vector<int>& right = {});

// The engine's REFNUM key of a reference ("%-9s").
CString RefKey(const CString& refNum);

}  // namespace reports
