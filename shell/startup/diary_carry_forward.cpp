// The diary carry-forward: see diary_carry_forward.h.
#include "shell/startup/diary_carry_forward.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>

namespace shell {

namespace {

// Brings unfinished diary lines forward into today's page for each user found in the diary table.
// CarryForwardDiary collects the users, reads up to eight daily pages for each, and passes them
// newest first to CarriedDiaryPage, which works on text alone. That function splits pages with
// DiaryLines and returns a new text only when something has to be written. The result then
// replaces today's notes or goes into a new record, under a lock.
constexpr int kDiaryDateIndex = 6;
// Today counts as one of the eight, so the oldest page read is the one from seven days ago.
constexpr int kDaysLookedAt = 8;

bool Contains(const std::vector<CString>& list, const CString& line) {
    return std::find(list.begin(), list.end(), line) != list.end();
}

bool IsDone(const CString& line) { return !line.IsEmpty() && (line[0] == 'X' || line[0] == 'x'); }

// Replaces the mark in the first column by a space, giving the form the line had while it was
// open: "XRing bank" becomes " Ring bank". Comparisons are exact, so an open copy is recognised
// only if it has that space.
CString Blanked(const CString& line) { return " " + line.Mid(1); }

CString Joined(const std::vector<CString>& lines) {
    CString text;
    for (const CString& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace

std::vector<CString> DiaryLines(const CString& notes) {
    std::vector<CString> lines;
    CString line;
    for (int i = 0; i < notes.GetLength(); ++i) {
        char c = notes[i];
        if (c == '\r') {
            if (!line.IsEmpty()) lines.push_back(line);
            line.Empty();
            // Skips the LF of a CR LF pair. An LF without a CR before it does not split and stays
            // inside its line.
            if (i + 1 < notes.GetLength() && notes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.IsEmpty()) lines.push_back(line);
    return lines;
}

// Pages must come newest first, because a done line only stops copies met after it. With "XRing
// bank" today and " Ring bank" yesterday, nothing is carried; with the open copy today and the
// done one yesterday, the line stays open.
std::optional<CString> CarriedDiaryPage(const std::vector<std::optional<CString>>& pages) {
    std::vector<CString> carried, done;
    for (const std::optional<CString>& page : pages) {
        if (!page) continue;
        for (const CString& line : DiaryLines(*page)) {
            if (IsDone(line))
                done.push_back(Blanked(line));
            else if (!Contains(carried, line) && !Contains(done, Blanked(line)))
                carried.push_back(line);
        }
    }
    if (pages.empty() || !pages[0]) {
        if (carried.empty()) return std::nullopt;
        return Joined(carried);
    }
    // Today's lines keep their order and the carried ones go to the end. When none is new the page
    // is left unwritten, so its text is not rejoined for nothing.
    std::vector<CString> today = DiaryLines(*pages[0]);
    bool added = false;
    for (const CString& line : carried) {
        if (Contains(today, line)) continue;
        today.push_back(line);
        added = true;
    }
    if (!added) return std::nullopt;
    return Joined(today);
}

int CarryForwardDiary() {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return 0;
    TableHandle diary;
    if (OpenTable(*doc, diary.Slot(), kDiaryTable, 0) != 1) return 0;
    DATA4* t = diary.get();
    INDEX4* index = nullptr;
    if (OpenIndex(*doc, t, &index, kDiaryDateIndex) != 1) return 1;

    std::vector<int> users;
    TAG4* tag = d4tagSelected(t);
    // Without a selected tag the walk goes through the records in their stored order. The tag has
    // to be put back afterwards, since the date seeks below depend on it.
    d4tagSelect(t, nullptr);
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        int user = FieldInt(t, "User");
        if (user >= 1 && user <= 255 && std::find(users.begin(), users.end(), user) == users.end())
            users.push_back(user);
    }
    d4tagSelect(t, tag);

    const int64_t now = win::nowSeconds();
    const CString today = TimeToDbfDate(now);
    for (int user : users) {
        std::vector<std::optional<CString>> pages(kDaysLookedAt);
        long todayRecord = 0;
        for (int d = 0; d < kDaysLookedAt; ++d) {
            CString date = TimeToDbfDate(now - int64_t(d) * 86400);
            // The seek stops at the first record of the date, and the loop then steps through that
            // date's records until it meets this user's. The first match is taken.
            for (int rc = d4seek(t, date); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
                if (FieldTextTrimmed(t, "Date") != date) break;
                if (FieldInt(t, "User") != user) continue;
                FIELD4* notes = FindField(t, "Notes");
                // An existing page without notes becomes an empty text, not nullopt, so today's
                // record is then updated instead of a second one being appended.
                pages[d] = notes ? CString(f4memoStr(notes)) : CString();
                // Remembered because the seeks for the earlier days move the table off this
                // record.
                if (d == 0) todayRecord = d4recNo(t);
                break;
            }
        }
        std::optional<CString> text = CarriedDiaryPage(pages);
        if (!text) continue;
        if (todayRecord) {
            // If the record cannot be reached or locked, this user is passed over and the others
            // still get their turn.
            if (GoRecordChecked(t, todayRecord) != 0 || d4lock(t, todayRecord) != 0) continue;
            FIELD4* notes = FindField(t, "Notes");
            if (notes) f4memoAssign(notes, *text);
            d4unlock(t);
        } else {
            if (d4lockAll(t) != 0) continue;
            if (AppendStartChecked(t, 0) == 0) {
                d4blank(t);
                SetFieldInt(t, "User", user);
                SetFieldText(t, "Date", today);
                FIELD4* notes = FindField(t, "Notes");
                if (notes) f4memoAssign(notes, *text);
                AppendRecordChecked(t);
            }
            d4unlock(t);
        }
    }
    return 1;
}

}  // namespace shell
