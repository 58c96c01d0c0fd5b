// The letter log. See letter_log.h.
#include "letterdesk/letter_log.h"

#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_text.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

namespace letterdesk {

namespace {

// Shows the failure with the engine's code; the code is cleared, since a pending error would
// refuse the caller's later writes on the same connection.
bool Refuse(CODE4* engine, const char* format, const CString& subject, int code) {
    CString text;
    text.Format(format, subject.GetString(), code);
    // The engine is null when the caller was given none; the code was passed by value, so clearing
    // it here does not change the message.
    if (engine) engine->errorCode = 0;
    AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
    return false;
}

bool AppendEntry(DATA4* props, const CString& path, const CString& fileReference, int copies,
                 const CString& userName, const CString& stamp) {
    // The lock is taken before the memo is read, so that no other station can add an entry between
    // this read and the write and have it overwritten.
    if (d4lock(props, d4recNo(props)) != 0) return false;
    bool written = false;
    if (FIELD4* notes = d4field(props, "NOTES")) {
        const char* stored = f4memoPtr(notes);
        CString memo = stored ? CString(stored, int(f4memoLen(notes))) : CString();
        memo.Trim(' ');
        // A memo that is empty or all blanks starts with this marker, and the new entry follows it
        // directly; any other memo keeps its text and gets the entry at its end.
        if (memo.IsEmpty()) memo = "NEWFORMAT";
        memo += LetterLogEntry(fileReference, userName, stamp, LetterNoteText(LetterLogNameOf(path), copies));
        // The whole memo is assigned again, old text included. If the field is missing, written
        // stays false, but the record is still unlocked below.
        written = f4memoAssignN(notes, memo.GetString(), unsigned(memo.GetLength())) == 0;
    }
    // The record reaches the file at the unlock.
    if (d4unlock(props) != 0) written = false;
    return written;
}

}  // namespace

bool LogGeneratedLetter(const CString& path, const CString& fileReference, const CString& dataFolder, CODE4* engine,
                        int copies, const CString& userName, const CString& stamp) {
    CString tablePath;
    tablePath.Format("%s\\vededove\\%s", dataFolder.GetString(), "props.dbf");
    tablePath = NormalisePath(tablePath);
    // Without an engine props is null, and the test below stops there before it would read the
    // engine's error code.
    DATA4* props = engine ? d4open(engine, tablePath) : nullptr;
    if (!props || engine->errorCode < 0) {
        // Read before the table is closed, so that closing cannot change the code the user is
        // shown.
        const int code = engine ? engine->errorCode : e4parm;
        if (props) d4close(props);
        return Refuse(engine, "Unable to open file %s, Err: %d", win::displayPath(tablePath.str()).c_str(), code);
    }
    CString indexPath;
    indexPath.Format("%s\\vededove\\props.mdx", dataFolder.GetString());
    indexPath = NormalisePath(indexPath);
    INDEX4* index = i4open(props, indexPath);
    bool result = false;
    if (!index || engine->errorCode < 0) {
        const int code = engine->errorCode;
        if (index) i4close(index);
        // Cleared so that the shared clean-up at the end does not close the index a second time.
        index = nullptr;
        result = Refuse(engine, "Unable to open index file %s, Err: %d", win::displayPath(indexPath.str()).c_str(), code);
    } else {
        // The seek searches by the selected tag, so the tag must be chosen first.
        d4tagSelect(props, d4tag(props, "REF_TAG"));
        // Only an exact find counts. When the key is absent the seek may stop on the following
        // record, and writing there would put the entry on another file.
        if (d4seek(props, fileReference) != r4success)
            result = Refuse(engine, "Unable to locate file %s, Err: %d", fileReference, 0);
        else
            result = AppendEntry(props, path, fileReference, copies, userName, stamp);
    }
    // The index goes before the table it belongs to, on the failing paths as well.
    if (index) i4close(index);
    d4close(props);
    return result;
}

}  // namespace letterdesk
