// SettlementBookEntry: one booking of the settlement book, a row of vededove\settbook
// (table 37), and the window-less reading of one day's bookings with what their grid lines
// need of the file's props row.
//
// Fields (names matched without regard to case):
//   REFNUM     C 9   the file's key, "%-9s"; its last character is the team letter
//   PROGID     C 8   "VEDEDOVE" on rows the book's Add makes
//   MODE       C 1   "S" settlement, "P" payout, "C" collect, "L" lodging (read only)
//   CONVEY     C 10  the conveyancer       VENDOR, PURCHASER  the names as typed
//   PLACE      C 40  where                  DATESETT  D 8      the day, "%Y%m%d"
//   STIMESETT, ETIMESETT  C 5  "HH:MM"; readers take the first five characters
//   LINE1, LINE2  C 60  note lines          COMPLETED  C 1     "Y" settled; "N" or blank not
//   BUYERCONF, SELLCONF  L 1  the parties' confirmations, "T"/"F"   COMMENT  C 50  unused
// Indexes, one tag per file: 18 REFNUM (REF_TAG), 19 DATESETT (DATE_TAG). Writers open 19
// and then 18, so both stay current and REF_TAG is the one sought.
//
// Invariants of every reader here:
//   1. A cancelled booking keeps its row with the delete mark: readers list marked rows.
//   2. A day's rows are found by seeking DATE_TAG and walking the same key; a row whose
//      DATESETT does not show as that day is passed over.
//   3. The team filter applies only in the reference-team variant while all teams are not
//      shown (TeamLetterFits).
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"
#include "platform/win/handle_types.h"

#include <cstdint>
#include <vector>

struct DATA4;
class TableHandle;

namespace agenda {

constexpr int kSettbookRefIndex = 18;
constexpr int kSettbookDateIndex = 19;
constexpr int kSettbookPropsRefIndex = 11;
constexpr int kSettbookCondsRefIndex = 10;

struct SettlementBookEntry {
    long record = 0;       // the row's record number in settbook
    bool cancelled = false;  // the engine's delete mark
    CString refNum;        // REFNUM as stored (padded)
    CString progId;
    CString mode;
    CString convey;
    CString vendor;
    CString purchaser;
    CString place;
    CString dateSett;      // "%Y%m%d"
    CString startTime;     // STIMESETT as stored
    CString endTime;
    CString line1;
    CString line2;
    bool buyerConfirmed = false;
    bool sellerConfirmed = false;
    CString completed;
    CString comment;       // COMMENT: kept, read by no command of the book
    bool Settled() const { return completed.Left(1) == "Y"; }
};

// The row the table stands on: REFNUM as stored, the other texts without trailing blanks.
SettlementBookEntry ReadSettlementBookEntry(DATA4* settbook);

// Opens the book as its writers do: table 37, then its date index (19) and its reference
// index (18), so that both tags stay current and REF_TAG is the one sought. False when any
// of it failed (OpenTable and OpenIndex have said why); nothing stays open.
bool OpenSettlementBookForWriting(CSettlementDoc& doc, TableHandle& settbook);

// The acting-for code from the file's two settlement agents against the firm code: "B" both
// the firm's, "V" only the seller's, "P" only the buyer's, "N" neither. Its number in a
// line: "B" 3, "V" 1, "P" 2, anything else 0 (bit 1 the seller, bit 2 the buyer).
CString SettlementActingCode(const CString& sellerAgent, const CString& buyerAgent, const CString& firmCode);
int ActingForNumber(const CString& code);

// "Settle", "Payout" or "Collect" (every other mode, "L" included).
CString SettlementModeWord(const CString& mode);
// "HH:MM-HH:MM" from the first five characters of each time.
CString SettlementTimesText(const CString& start, const CString& end);

// The line's colour: settled green, both confirmed yellow, one red, else kNoLineColour.
constexpr COLORREF kSettledColour = RGB(0, 255, 0);
constexpr COLORREF kConfirmedColour = RGB(255, 255, 0);
constexpr COLORREF kHalfConfirmedColour = RGB(255, 0, 0);
constexpr COLORREF kNoLineColour = RGB(255, 255, 255);
COLORREF SettlementLineColour(const SettlementBookEntry& entry);

// The team letter of the reference (its last character) fits the user's team: "M" takes
// "M", "R" takes "R", any other team (blank too) "C" and blank. Both trimmed of trailing
// blanks first, except that a blank last character of the padded key counts as blank.
bool TeamLetterFits(const CString& refNum, const CString& userTeam);

// Which rows of a day a reader lists.
struct SettlementTeamFilter {
    bool active = false;  // the reference-team variant with "Display All Teams" unchecked
    CString team;         // the user's team, trailing blanks removed
    bool Passes(const CString& refNum) const { return !active || TeamLetterFits(refNum, team); }
};

// One booking as the book's readers list it: the row with the file's address (props
// PROPADD, trimmed; empty without a props row) and acting-for code.
struct SettlementBookLine {
    SettlementBookEntry entry;
    CString address;
    CString actingCode = "N";
};

// The settlement book and props opened for reading days: table 37 with its date index
// (19), table 31 with its reference index (11). Open() is false when any of the four
// failed (OpenTable and OpenIndex have said why) and nothing stays open.
class SettlementBookReader {
public:
    explicit SettlementBookReader(CSettlementDoc& doc) : m_doc(doc) {}
    ~SettlementBookReader();
    SettlementBookReader(const SettlementBookReader&) = delete;
    SettlementBookReader& operator=(const SettlementBookReader&) = delete;

    bool Open();
    void Close();
    // The day's bookings (the day a time value; 0 lists nothing) in the order the date
    // index yields them, cancelled ones included, filtered by `filter`.
    std::vector<SettlementBookLine> ReadDay(int64_t day, const SettlementTeamFilter& filter);

private:
    CSettlementDoc& m_doc;
    DATA4* m_book = nullptr;
    DATA4* m_props = nullptr;
};

}  // namespace agenda
