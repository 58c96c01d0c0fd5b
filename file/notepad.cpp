// The file's notepad without its windows: see notepad.h.
#include "file/notepad.h"

#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPropsIndexRow = 11;
constexpr int kWrapWidth = 400;

// Props on the current file's live record; false when there is none.
bool OnCurrentFile(CSettlementDoc& doc, TableHandle& props) {
    // OpenTable and OpenIndex report success as 1, while d4seek reports an exact match as 0, so
    // the tests differ.
    if (OpenTable(doc, props.Slot(), kPropsTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, props.get(), &index, kPropsIndexRow) != 1) return false;
    // A record marked deleted counts as no file. error4set then clears the error state of the
    // shared CodeBase handle, so that a failed search does not spoil later calls.
    if (d4seek(props.get(), doc.GetCurrentRefNumKey()) != 0 || d4deleted(props.get())) {
        error4set(d4code(props.get()), 0);
        return false;
    }
    return true;
}

CString Memo(DATA4* props) {
    // Only the end is trimmed, so entry positions taken from the result also hold in the stored
    // memo.
    CString memo = FieldText(props, "Notes");
    memo.TrimRight(' ');
    return memo;
}

bool WriteMemo(DATA4* props, const CString& memo) {
    FIELD4* notes = FindField(props, "Notes");
    if (!notes) return false;
    AssignFieldTextN(notes, memo, unsigned(memo.GetLength()));
    return true;
}

// On true the caller holds the record lock and must release it through UnlockAfterWrite on every
// path. Memo has to be called after this, since a copy taken earlier may be out of date.
bool Lock(DATA4* props) {
    if (d4lockInternal(props, d4recNo(props)) == 0) {
        // The memo as it is now, not as this handle last read it.
        d4go(props, d4recNo(props));
        return true;
    }
    error4set(d4code(props), 0);
    return false;
}

// Whether the entry at the row's position still is the row's.
bool StillThere(const CString& memo, const NotepadRow& row) {
    // A position alone proves nothing: once another user deletes an earlier entry, the same
    // position can name a different one. Only the date, time, user, type and text are compared, so
    // a difference in the reference or another field does not block the change.
    NoteFields fields;
    if (ReadNoteFields(memo, row.position, fields) < kNoteFieldCount - 1) return false;
    for (int f : {kNoteDate, kNoteTime, kNoteUser, kNoteType, kNoteText})
        if (fields[size_t(f)] != row.fields[size_t(f)]) return false;
    return true;
}

}  // namespace

bool NotepadPageShows(char letter, const CString& type) {
    if (letter == 0) return true;
    // This test must come before strchr, which also finds the terminating zero: an empty type
    // would otherwise pass as a "T" type. Types of two or more characters show on the "All" page
    // only.
    if (type.GetLength() != 1) return false;
    if (letter == 'T') return std::strchr("TODAFCBG", type[0]) != nullptr;
    return type[0] == letter;
}

bool LoadNotepadRows(CSettlementDoc& doc, char letter, std::vector<NotepadRow>& rows) {
    rows.clear();
    TableHandle props;
    if (!OnCurrentFile(doc, props)) return false;
    for (const NoteEntry& entry : ParseNotesMemo(Memo(props.get()))) {
        if (!NotepadPageShows(letter, entry.fields[kNoteType]) || entry.fields[kNoteText].IsEmpty()) continue;
        // The number counts shown rows, the position belongs to the memo. If the second of three
        // entries has an empty text, the rows are numbered 1 and 2, and row 2 keeps the position
        // of the third entry.
        rows.push_back({int(rows.size()) + 1, entry.position, entry.fields});
    }
    return true;
}

NotepadChange AddManualNote(CSettlementDoc& doc, const CString& text) {
    TableHandle props;
    if (!OnCurrentFile(doc, props)) return NotepadChange::NoFile;
    // Appending depends on no remembered position, so unlike the other two changes this one needs
    // no StillThere check, only the lock and the fresh memo.
    if (!Lock(props.get())) return NotepadChange::Refused;
    SYSTEMTIME now{};
    // One clock reading serves both fields, so a note made at midnight cannot pair the old date
    // with the new time. 9:05:03 on 7 March 2024 gives "09:05:03" and "20240307".
    GetLocalTime(&now);
    NoteFields fields;
    fields[kNoteReference] = doc.GetCurrentRefNumKey();
    fields[kNoteUser] = doc.GetUserName(false);
    fields[kNoteTime].Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    fields[kNoteDate].Format("%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    fields[kNoteType] = "M";
    fields[kNoteText] = text;
    WriteMemo(props.get(), AppendNoteFields(Memo(props.get()), fields));
    return UnlockAfterWrite(props.get()) == 0 ? NotepadChange::Written : NotepadChange::Failed;
}

NotepadChange RewriteNotepadEntry(CSettlementDoc& doc, const NotepadRow& row, const CString& text) {
    TableHandle props;
    if (!OnCurrentFile(doc, props)) return NotepadChange::NoFile;
    if (!Lock(props.get())) return NotepadChange::Refused;
    CString memo = Memo(props.get());
    // The result starts at the earliest way to fail and moves on with each step passed. The unlock
    // below runs whatever happened, and its failure overrides any result.
    NotepadChange result = NotepadChange::Changed;
    if (StillThere(memo, row)) {
        result = NotepadChange::NotRewritten;
        if (RewriteNoteEntry(memo, row.position, text)) {
            WriteMemo(props.get(), memo);
            result = NotepadChange::Written;
        }
    }
    if (UnlockAfterWrite(props.get()) != 0) result = NotepadChange::Failed;
    return result;
}

NotepadChange DeleteNotepadEntries(CSettlementDoc& doc, const std::vector<NotepadRow>& rows) {
    TableHandle props;
    if (!OnCurrentFile(doc, props)) return NotepadChange::NoFile;
    if (!Lock(props.get())) return NotepadChange::Refused;
    CString memo = Memo(props.get());
    NotepadChange result = NotepadChange::Changed;
    // All or nothing: one row that no longer matches leaves the whole memo as it was. The
    // positions refer to the uncut memo, so every check has to be done before CutNoteEntries
    // changes it. An empty list passes and returns Written.
    if (std::all_of(rows.begin(), rows.end(), [&](const NotepadRow& row) { return StillThere(memo, row); })) {
        std::vector<unsigned> positions;
        for (const NotepadRow& row : rows) positions.push_back(unsigned(row.position));
        CutNoteEntries(memo, positions);
        WriteMemo(props.get(), memo);
        result = NotepadChange::Written;
    }
    if (UnlockAfterWrite(props.get()) != 0) result = NotepadChange::Failed;
    return result;
}

CString NotepadShownText(const CString& text) {
    // Just one line end goes: "a\r\n\r\n" is shown as "a\r\n".
    return text.Right(2) == "\r\n" ? text.Left(text.GetLength() - 2) : text;
}

CString NotepadDocumentPath(CSettlementDoc& doc, const CString& stored) {
    return StoredDocumentPath(DocumentsOnNetworkDrive(doc), stored);
}

std::vector<CString> WrapNoteLine(const CString& line, const std::function<int(const CString&)>& width) {
    // A line of up to 395 units stays whole, and an empty line comes back as one empty piece, so
    // it is not lost.
    if (width(line) + 5 <= kWrapWidth) return {line};
    std::vector<CString> pieces;
    CString piece;
    for (int i = 0; i < line.GetLength(); ++i) {
        piece += line[i];
        if (width(piece) < kWrapWidth) continue;
        // With 10 units a character the limit is reached at 40 characters. If the last blank is at
        // index 33, the first 33 characters go out, the blank is dropped and 6 are carried on.
        // Without a blank, 20 go out and 20 are carried on. A blank at index 0 does not count, as
        // it would give an empty piece, and the minimum of 1 makes each cut take something.
        const int blank = piece.ReverseFind(' ');
        // No blank after the first character: cut 20 characters before the end.
        const int cut = blank > 0 ? blank : std::max(1, piece.GetLength() - 20);
        pieces.push_back(piece.Left(cut));
        piece = piece.Mid(blank > 0 ? cut + 1 : cut);
    }
    if (!piece.IsEmpty()) pieces.push_back(piece);
    return pieces;
}
