// The file lock in the users table and the trust lock in the setup record: see file_lock.h.
#include "core/file_lock.h"

#include "core/current_file.h"
#include "core/db_connection.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

namespace {

// A user's hold on a settlement file is the USEREXFLAG field of a users row whose USERJOBNO
// carries the file's key. LockCurrentUser first drops the session's earlier hold through
// ClearExclusiveFlag, then looks for a flag among the active rows of the current key and, finding
// none, flags the session's own row. m_ownUserRecord keeps that row's number for the later
// clearing, and m_fileLockHolder the name ShowUpdateDenied puts in its message. FileHoldHolder
// looks for a hold on a named file without writing, and ReadTrustLock reads a separate switch from
// the setup table.
const char kZeroRecordText[] = "Zero RecordNumber in LockCurrentUser. Please contact Ferrowin";

// Sets the logical field of one users row under its record lock; false when the engine
// refused the row (its message shown).
bool FlagUserRow(DATA4* users, long record, bool value) {
    int rc = d4go(users, record);
    if (rc == 0) rc = d4lock(users, record);
    if (rc != 0) {
        ShowEngineError(rc, "go");
        return false;
    }
    SetFieldTrue(users, "USEREXFLAG", value);
    return UnlockAfterWrite(users) == 0;  // writes the flag
}

}  // namespace

void ClearExclusiveFlag(CSettlementDoc& doc) {
    DATA4* users = nullptr;
    // A number of 0 means this session has flagged no row, so the table is not even opened. The
    // number is zeroed only once the row was reached and locked; after a failure it stays, and a
    // later call can try again.
    if (doc.m_ownUserRecord > 0 && OpenTable(doc, &users, kUsersTable, 0) == 1) {
        if (GoRecordChecked(users, doc.m_ownUserRecord) == 0 && d4lock(users, doc.m_ownUserRecord) == 0) {
            SetFieldTrue(users, "USEREXFLAG", false);
            UnlockAfterWrite(users);
            doc.m_ownUserRecord = 0;
        }
        d4close(users);
    }
    doc.m_fileLockHolder.Empty();
}

int LockCurrentUser(CSettlementDoc& doc) {
    ConnectDatabaseServer(doc);
    const CString key = doc.GetCurrentRefNumKey();
    const CString me = doc.GetUserName(true);
    CString holder;
    bool held = false;
    long mine = 0;

    // This has to come before the scan: the loop below counts a flag on any active row of the key,
    // this user's own included, so a hold left from an earlier call would lock the user out.
    ClearExclusiveFlag(doc);

    DATA4* users = nullptr;
    bool open = OpenTable(doc, &users, kUsersTable, 0) == 1;
    if (open && d4readOnly(users)) {
        // Nobody's hold can be written, nor this user's saves: the file is only looked at.
        d4close(users);
        doc.m_ownUserRecord = 0;
        doc.m_fileLockHolder.Empty();
        ShowMessageBox(ReadOnlyFolderText(doc.m_dataBaseDir), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (!open || d4top(users) != 0) {
        ShowMessageBox(kZeroRecordText, MB_OK);
        doc.m_ownUserRecord = 0;
    } else {
        // The whole table stays locked from the scan until this user's row is flagged, so
        // a second workstation scanning at the same moment sees the flag or waits.
        int rc = d4lockAll(users);
        if (rc != 0) {
            ShowEngineError(rc, "lock");
            d4close(users);
            doc.m_fileLockHolder.Empty();
            return 0;
        }
        for (int r = d4top(users); r == 0 && !d4eof(users); r = d4skip(users, 1)) {
            // The key is compared with its padding, as the current file's key is padded like the
            // field. FileHoldHolder takes a reference of any length and therefore trims both
            // sides.
            if (FieldTrue(users, "INACTIVE") || FieldText(users, "USERJOBNO") != key) continue;
            CString name = FieldTextTrimmed(users, "USERNAME");
            if (FieldTrue(users, "USEREXFLAG")) {
                held = true;
                holder = name;
            }
            // The user's own row is sought only among rows of the current key, so USERJOBNO must
            // already name this file when the function runs. Otherwise `mine` stays 0 and, with no
            // holder, the zero-record message appears.
            if (name == me) mine = d4recNo(users);
        }
        if (!held) {
            if (mine == 0) {
                ShowMessageBox(kZeroRecordText, MB_OK);
                doc.m_ownUserRecord = 0;
            } else if (FlagUserRow(users, mine, true)) {
                doc.m_ownUserRecord = mine;
            }
        }
    }

    doc.m_fileLockHolder = holder;
    if (!holder.IsEmpty()) {
        CString text;
        text.Format("%s is locked by %s. Updating of this record will not be allowed.", key, holder);
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        CString number = doc.m_currentRefNum;
        number.Trim();
        doc.SetTitle(doc.m_firmName + " - " + number + " (" + me + ") - LOCKED: " + holder);
    }
    if (users) d4close(users);
    // The result says only whether a flag was found: 1 does not prove that this session's row was
    // flagged, which m_ownUserRecord records.
    return held ? 0 : 1;
}

CString FileHoldHolder(CSettlementDoc& doc, const CString& refNum) {
    CString key = refNum, me = doc.GetUserName(true), holder;
    key.TrimRight();
    TableHandle users;
    // An empty key would match every row with a blank USERJOBNO, so it is answered before the
    // table is opened.
    if (key.IsEmpty() || OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return holder;
    DATA4* t = users.get();
    for (int r = d4top(t); r == 0 && !d4eof(t); r = d4skip(t, 1)) {
        if (FieldTrue(t, "INACTIVE") || !FieldTrue(t, "USEREXFLAG") || FieldTextTrimmed(t, "USERJOBNO") != key) continue;
        const CString name = FieldTextTrimmed(t, "USERNAME");
        // A flag under the user's own name is passed over and the walk goes on, whereas the scan
        // in LockCurrentUser counts it as a hold.
        if (name != me) {
            holder = name;
            break;
        }
    }
    error4set(d4code(t), 0);
    return holder;
}

bool ShowUpdateDenied(CSettlementDoc& doc, bool allowed) {
    if (!allowed) {
        CString key = doc.GetCurrentRefNumKey();
        key.TrimRight();
        // The name comes from the last LockCurrentUser, so this must be called before
        // ClearExclusiveFlag empties it.
        ShowMessageBox("Update has been DENIED as " + key + " has been locked by " + doc.m_fileLockHolder,
                       MB_OK | MB_ICONEXCLAMATION);
    }
    UpdateMainTitle(doc);
    return allowed;
}

int ReadTrustLock(CSettlementDoc& doc) {
    const bool mayPass = (doc.UserRights.TRUST_FLAG & kPassTrustLockRight) != 0;
    if (!mayPass) {
        DATA4* setup = nullptr;
        if (OpenTable(doc, &setup, kSetupTable, 0) == 1) {
            d4top(setup);
            doc.m_trustLockValue = FieldTrue(setup, "TRUSTLOCK") ? 1 : 0;
            d4close(setup);
        }
    }
    // With the right to pass, the setup table is not read and m_trustLockValue keeps its old
    // value. When the table does not open, the value read last decides.
    return !mayPass && doc.m_trustLockValue ? 1 : 0;
}
