// The task vocabulary: see agenda_modes.h. The texts are the system's own, spelling slips
// and all ("Special Consitions", "Becoming Unconditonal", "Correspondance", "Commisssion"):
// letters, reports and users' searches know them as they are.
#include "agenda/agenda_modes.h"

#include <initializer_list>

namespace agenda {

const char kCannotDeleteStampDuty[] = "Cannot delete Stamp Duty Entries.";

// The order is part of the contract: FindAgendaMode takes the entry by position and never looks at
// its code, so a row moved or inserted out of step gives other modes its texts. The two flags at
// the end are red, then deletable; only '4' and 'F' are not deletable. A text may use no
// placeholder but "%s", and the number of them must suit the values its caller passes: the
// roll-over texts of '5' and '8' take two, that of '9' none.
const AgendaMode kAgendaModes[kAgendaModeCount] = {
    {'0', "Proposed Settlement Date", "Proposed Settlement Date", "Settlement proposed for %s",
     "Settlement proposed for %s", false, true},
    {'1', "Settlement Date Booked", "Settlement Date Booked", "Settlement booked for %s", "Settlement booked for %s",
     false, true},
    {'2', "Finance Approval Date", "Finance Approval Date", "Finance Approval due on %s", "Finance Approval due on %s",
     false, true},
    {'3', "Subject Sale Due", "Subject Sale Date", "SubjectSale due on %s", "Subject Sale due on %s", false, true},
    {'4', "Stamp Duty Assessment Due", "Stamp Duty Assessment Date", "Stamp Duty Assessment due on %s",
     "Stamp Duty Assessment due on %s", true, false},
    {'5', "Termite Certificate Check", "Termite Certificate Check", "Termite Certificate due on %s",
     "Termite Certificate due from %s on %s", false, true},
    {'6', "After Settlement Title Search", "After Sett. Title Search", "After Settlement C/T search due on %s",
     "After Settlement C/T search due on %s", false, true},
    {'7', "Check Search Required", "Check Search Required", "Check Search Required for Settlement on %s",
     "Check Search Required for Settlement on %s", false, true},
    {'8', "Special Conditions Due", "Special Conditions Due", "Special Consitions due on %s",
     "Special Conditions #%s due on %s", false, true},
    {'9', "Miscellaneous Entry", "Miscellaneous Entry", "Miscellaneous Entry", "Miscellaneous entry", false, true},
    {'A', "Deposit Due", "Deposit Due", "Deposit Due By %s", "Deposit Due %s", false, true},
    {'B', "Becoming Unconditonal", "Becoming Unconditional", "Becoming Unconditional %s", "Becoming Unconditional %s",
     true, true},
    {'C', "Retention", "Retention", "Retention Due by %s", "Retention Due by %s", false, true},
    {'D', "Booking", "Booking", "Booking Due by %s", "Booking Due by %s", false, true},
    {'E', "Correspondance", "Correspondance", "Correspondance Due by %s", "Correspondance Due by %s", false, true},
    {'F', "12 Month Assessment", "Final Stamp Duty Assessment Date", "Final Stamp Duty Assessment due on %s",
     "Final Stamp Duty Assessment due on %s", true, false},
    {'G', "Final Inspection", "Final Inspection Date", "Final Inspection due on %s", "Final Inspection due on %s",
     false, true},
    {'H', "Follow up Deposit less Commisssion", "Follow up Deposit less Commisssion",
     "Follow up Deposit less Commisssion due on %s", "Follow up Deposit less Commisssion due on %s", false, true},
    {'I', "Follow up Rates & Taxes", "Follow up Rates & Taxes", "Follow up Rates & Taxes due on %s",
     "Follow up Rates & Taxes %s", false, true},
    {'J', "Archive File", "Archive file", "Archive file due on %s", "Archive file %s", false, true},
};

namespace {

// The text with each "%s" replaced by the next value in turn: dates and user texts are
// never read as a format.
CString Fill(const char* text, std::initializer_list<CString> values) {
    CString out;
    auto next = values.begin();
    for (const char* p = text; *p; ++p) {
        // Once the values run out, a further "%s" is copied as it stands, and values left over are
        // ignored. An inserted value is not scanned again, so a "%s" inside a user's text stays as
        // typed. Reading p[1] is within the text, since at worst it is the closing null.
        if (p[0] == '%' && p[1] == 's' && next != values.end()) {
            out += *next++;
            // Steps onto the 's'; the loop's own step then passes it.
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

char ModeOfItem(int item) {
    if (item < 0 || item >= kAgendaModeCount) return 0;
    // Item 12 gives 'A' + 12 - 10, which is 'C'.
    return item < 10 ? char('0' + item) : char('A' + item - 10);
}

int ItemOfMode(char mode) {
    if (mode >= '0' && mode <= '9') return mode - '0';
    // 'F' gives 5 + 10, item 15. Lower case letters are not matched, so 'f' ends at -1.
    if (mode >= 'A' && mode <= 'J') return mode - 'A' + 10;
    return -1;
}

const AgendaMode* FindAgendaMode(char mode) {
    const int item = ItemOfMode(mode);
    // Points into the constant table, so the caller must not free it and may keep it. The -1 has
    // to be caught here, before it is used as an index.
    return item < 0 ? nullptr : &kAgendaModes[item];
}

CString StandardModeText(char mode, const CString& shownDate) {
    const AgendaMode* m = FindAgendaMode(mode);
    // Mode '9' has no "%s" in its text, so its date is simply not shown.
    return m ? Fill(m->standardText, {shownDate}) : CString();
}

CString RollOverModeText(char mode, const CString& shownDate, const CString& whiteAnt, const CString& volumeFolio,
                         const CString& specNumber) {
    const AgendaMode* m = FindAgendaMode(mode);
    if (!m) return CString();
    switch (mode) {
    // The letter goes first, as the text names it before the date: "V" and 21/05/2025 give
    // "Termite Certificate due from V on 21/05/2025". Swapping the values would still compile and
    // put each in the other's place.
    case '5': return Fill(m->rollOverText, {whiteAnt, shownDate});
    case '6':
        // A single character counts as no volume and folio, and the table's text with the date
        // alone is used instead.
        if (volumeFolio.GetLength() > 1) return "After Sett. search C/T: " + volumeFolio + ", due on " + shownDate;
        return Fill(m->rollOverText, {shownDate});
    // An empty number would leave a bare "#" in the note; ProcessDailyAgenda turns a blank one
    // into "1" before it calls.
    case '8': return Fill(m->rollOverText, {specNumber, shownDate});
    default: return Fill(m->rollOverText, {shownDate});
    }
}

CString AgendaStatusText(const CString& status, const CString& tagName, const CString& shownStatusDate) {
    CString user = tagName;
    // Works on a copy, so a name of blanks alone counts as no user.
    user.Trim();
    const bool tagged = !user.IsEmpty();
    // The comparison is exact, so a status with a trailing blank, "C ", would fall through to the
    // last line; ReadAgendaEntry's trimmed text suits it. The plain text is wrapped so that both
    // arms of the choice are a CString.
    if (status == "C") return tagged ? "Completed by " + user : CString("Completed");
    // The date is shown only when no user is tagged; an empty one leaves the text ending after "on
    // ".
    if (status == "L") return tagged ? "Now Calling " + user : "Last Contacted on " + shownStatusDate;
    if (status == "R") return tagged ? "Now Requesting " + user : "Requested Action " + shownStatusDate;
    return tagged ? "In Progress - " + user : CString("** Outstanding **");
}

}  // namespace agenda
