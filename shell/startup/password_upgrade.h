// The server's password step at every start: an older office's users table and setup record
// brought to the widths the hashed and protected forms need, and every log-on password still
// in the older complement form turned into the log-on's hash. Idempotent: a second run finds
// nothing to do.
#pragma once

#include "core/settlement_doc.h"

namespace shell {

// USERPASS narrower than C 128 widened to C 128; setup SEC2BIN C 10, SEC2DRAFT C 100 and
// SEC3DRAFT C 160 added where missing, SEC3DRAFT widened to 160 (wider fields stay). A table
// that does not exist is left for its own step to create.
void WidenPasswordFields(CSettlementDoc& doc);

// Every non-blank USERPASS not in hash form becomes HashLogOnPassword of its reverse, under
// that record's lock; a record whose lock is refused waits for the next start. Returns the
// number of records converted.
int ConvertOlderLogOnPasswords(CSettlementDoc& doc);

// Both, in that order.
void UpgradeStoredPasswords(CSettlementDoc& doc);

}  // namespace shell
