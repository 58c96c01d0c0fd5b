// Moving a party entered in the wrong table into another of the three third-party tables
// under the same code: every field copied by name, the notes too, and the source record
// marked deleted. The source record is locked before anything is copied, so a party is never
// left live in both tables.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;

namespace parties {

// Moves the live record of `code` from the mode's table into table `targetTable` (104
// clients, 0 company, 103 localauthority). A deleted record of the code in the target is
// recalled and overwritten; a live one refuses ("The Code :%s already exists in this
// database..."). True, after "Record Transfered", when the record was moved.
bool TransferThirdParty(CSettlementDoc& doc, const CString& mode, const CString& code, int targetTable);

}  // namespace parties
