// The conversion of old notes: see old_notes.h.
#include "archive/old_notes.h"

#include "core/date_text.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"

#include <algorithm>

namespace archive {

namespace {

// Turns the plain-text notes of one archived record into typed entries on the live record.
// ConvertOldNotes reads the text and has SplitOldNotes cut it into notes, with WrapLine breaking
// the lines that are too wide. OldNoteEntry then takes each note apart into date, time, user and
// text, asks OldNoteType for the letter, and the joined entries are written in one go. Nothing is
// kept between calls; both records must already be current.
constexpr int kWrapWidth = 500;
// These leading characters are copied unmeasured, so no cut ever falls inside them.
constexpr int kHeadKept = 27;
const char kCrLf[] = "\r\n";

// A line wider than the notepad: its first characters, then pieces cut at a blank.
CString WrapLine(const CString& line, const TextWidth& width) {
    CString note = line.Left(kHeadKept);
    CString piece;
    for (int i = kHeadKept; i < line.GetLength(); ++i) {
        piece += line[i];
        if (width(piece) <= kWrapWidth - 1) continue;
        const int blank = piece.ReverseFind(' ');
        // A blank at index 0 doesn't count: a piece left by an earlier cut starts with one, and
        // cutting there would add an empty line and shorten nothing.
        if (blank > 0) {
            // Reading goes on from the blank: it starts the next piece.
            note += piece.Left(blank) + kCrLf;
            piece = piece.Mid(blank);
        } else {
            // No blank to cut at: one goes in 20 characters before the end, and the
            // characters after it start the next piece behind it, so none is lost.
            const int cut = std::max(1, piece.GetLength() - 20);
            note += piece.Left(cut) + kCrLf;
            piece = " " + piece.Mid(cut);
        }
    }
    return note + piece;
}

}  // namespace

std::vector<CString> SplitOldNotes(const CString& text, const TextWidth& width) {
    std::vector<CString> notes;
    int start = 0;
    for (int cr = text.Find('\r', start); cr >= 0; cr = text.Find('\r', start)) {
        CString line = text.Mid(start, cr - start);
        start = cr + 2;  // the CR and the LF after it
        line.TrimRight();
        if (line.GetLength() <= 5) continue;
        if (line[0] == ' ') {
            // A continuation line with no note before it has nothing to join and is dropped.
            if (notes.empty()) continue;
            line.TrimLeft();
            notes.back() += kCrLf + line;
            continue;
        }
        notes.push_back(width(line) + 5 > kWrapWidth ? WrapLine(line, width) : line);
    }
    return notes;
}

CString OldNoteType(const CString& text) {
    struct Kind {
        const char* start;
        const char* type;
    };
    static const Kind kinds[] = {
        {"File Opened", "O"},          {"SMS Message", "S"},           {"Email Sent", "E"},
        {"Title Searches Ordered", "T"}, {"File De-Archived", "D"},    {"File Archived", "A"},
        {"Conveyancer changed", "C"},  {"Payout Cancelled", "B"},      {"Collect Cancelled", "B"},
        {"Lodging Cancelled", "B"},    {"Settlement Cancelled", "B"},  {"Payout Re-booked for", "B"},
        {"Collect Re-booked for", "B"}, {"Lodging Re-booked for", "B"}, {"Settlement Re-booked for", "B"},
        {"Printed", "P"},              {"Payout Booked for", "B"},     {"Collect Booked for", "B"},
        {"Lodging Booked for", "B"},   {"Settlement Booked for", "B"},
    };
    // Only a match at the very start counts, and case matters. No start is the beginning of
    // another, so the table's order doesn't affect the result.
    for (const Kind& k : kinds)
        if (text.Find(k.start) == 0) return k.type;
    return "M";
}

CString OldNoteEntry(const CString& reference, const CString& note, bool first) {
    CString fields[11];
    fields[0] = reference;
    // A later note this short has no text behind a 19-character head, so all of it becomes text,
    // without date, time or user.
    if (!first && note.GetLength() < 20) {
        fields[4] = "M";
        fields[5] = note;
        return FormatNoteFields(fields);
    }
    int headLength = 19;
    if (first)
        headLength = (note.GetLength() > 13 && note[13] == ':') || (note.GetLength() > 14 && note[14] == ':') ? 19 : 10;
    const CString head = note.Left(headLength);
    CString text = note.Mid(headLength);
    text.TrimLeft();
    CString time = "08:00:00";
    if (head.GetLength() >= 12) {
        time = head.Mid(11);
        time.TrimRight();
        // A bracket in the time's place becomes a zero: "(9:15:00" gives "09:15:00".
        time.Replace('(', '0');
        time.Replace(')', '0');
    }
    CString user;
    if (text.GetLength() > 1 && text[0] != '-') {
        const int close = text.Find(')');
        const int cr = text.Find('\r');
        // The bracket must close on the first line, or one further down would pull note text into
        // the user. "(ann) - Printed letter" gives user "ann", text "Printed letter" and type "P".
        if (close >= 0 && (cr < 0 || close < cr)) {
            user = text.Mid(1, close - 1);
            text = text.Mid(close + 1);
            text.TrimLeft();
        } else if (cr >= 0) {
            user = text.Mid(1, cr - 1);
        } else {
            user = text.Mid(1);
            text.Empty();
        }
    }
    CString type = "M";
    if (text.GetLength() > 1) {
        if (text[0] == '-') {
            text = text.Mid(1);
            text.TrimLeft();
        }
        type = OldNoteType(text);
    }
    fields[1] = user;
    fields[2] = time;
    fields[3] = TextDateToDbf(head.Left(10));
    fields[4] = type;
    fields[5] = text;
    return FormatNoteFields(fields);
}

bool ConvertOldNotes(const TextWidth& width, const CString& reference, DATA4* aprops, DATA4* props) {
    const CString text = FieldText(aprops, "NOTES");
    if (text.IsEmpty() || text.Left(9) == "NEWFORMAT") return true;
    const std::vector<CString> notes = SplitOldNotes(text, width);
    SetFieldText(aprops, "NOTES", "");
    CString entries;
    // The first note is the first one that survived the split, not necessarily the text's first
    // line.
    for (size_t i = 0; i < notes.size(); ++i) entries += OldNoteEntry(reference, notes[i], i == 0);
    if (!entries.IsEmpty()) SetFieldText(props, "NOTES", "NEWFORMAT" + entries);
    return true;
}

}  // namespace archive
