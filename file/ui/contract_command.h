// The Contract Details command (32861): the current file's conds record in the Contract
// Details sheet, written back after OK with the file's contract status and a
// recalculation. Its order departs from the edit shape of shell/handler_pattern.h:
//   1. no current file: the connection is given back, nothing else;
//   2. the file's hold (LockCurrentUser); held by another user the sheet is still shown;
//   3. conds (29, index row 10) on the file's record, else straight to 8;
//   4. the sheet loaded from it and from props (31, index row 11: the party names,
//      CONVEY, FEEWITHGST, PFLAGS), then run until one of:
//        Cancel, or a denied update                      -> 7, nothing written
//        OK without a local authority, answered No       -> the sheet again, edits kept
//        OK and the conds record's lock refused          -> told, the sheet again
//        OK and the record locked                        -> 5
//   5. the agenda rules (agenda_services.h) on the edited details while the locked record
//      still holds the stored ones; then the record is written and unlocked;
//   6. props STATUS under its own lock (kept when refused or without a props record), then
//      RecalculateSettlement: level 2 when the contract or settlement date, either
//      authority, the usage or the stock changed, else 1;
//   7. the tables closed; after a save the active view is refreshed;
//   8. the hold given back when taken, the title, the connection.
#pragma once

#include "platform/mfc/cstring.h"

namespace shell {
class CommandContext;
}

namespace contract {

extern const char kNoLocalAuthorityQuestion[];
extern const char kContractDetailsInUse[];

void EditContractDetails(shell::CommandContext& ctx);

// The stock amounts as the recalculation compares them: blanks and commas removed, then atof.
bool StockChanged(const CString& before, const CString& after);

// Registers the command's handler and this part's templates.
void InstallServices();

}  // namespace contract
