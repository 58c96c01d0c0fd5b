// The two cooperative locks between users. The file lock gives one user at a time the right
// to update the current settlement file; it lives in the users table (USERJOBNO with
// USEREXFLAG), so it lasts as long as a dialog is open and every workstation sees it. The
// trust lock is the setup record's TRUSTLOCK switch that closes the whole trust account.
//
// Taking the file lock scans the users table and flags this user's row under a whole-table
// engine lock, so two workstations taking the same file at the same moment cannot both win.
#pragma once

#include "core/settlement_doc.h"

// 1 when this user may update the current file (now holding it, or nobody else does), 0
// when another user holds it: then the locked message is shown and the title says who.
int LockCurrentUser(CSettlementDoc& doc);
// The user other than this session's who holds the named file (the hold LockCurrentUser
// tests for), "" when nobody else does or the users table did not open. Takes nothing.
CString FileHoldHolder(CSettlementDoc& doc, const CString& refNum);
// Gives up this session's hold (if any) and forgets the holder's name.
void ClearExclusiveFlag(CSettlementDoc& doc);
// When not allowed, says why; always rebuilds the title. Returns `allowed`.
bool ShowUpdateDenied(CSettlementDoc& doc, bool allowed);
// 1 when the trust account is locked for this user; 0 when open or the user may pass it.
int ReadTrustLock(CSettlementDoc& doc);

// TRUST_FLAG bit: the user may work while the trust account is locked.
constexpr unsigned kPassTrustLockRight = 0x1000;
