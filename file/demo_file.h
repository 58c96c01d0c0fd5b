// The demo office's settlement file, written as the New File sheet writes one: the office's
// next reference in its own layout, every record a new file starts with and the file made
// current, then the contract's settlement date, price and agents as a user enters them, and
// the file's figures worked out (through the calculation seam, when installed).
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;

// The session's firm and user name the file's firm and conveyancer. The file's reference, or
// "" when it could not be written (the reason shown).
CString WriteDemoFile(CSettlementDoc& doc);
