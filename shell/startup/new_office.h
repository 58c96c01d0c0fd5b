// A new office's data folder: the starting tables an installation lays down (every table of
// the catalogue with the fields its indexes and the program's readers need), brought to the
// current version by the start-up's own upgrade, and every index file built at the end.
#pragma once

#include "core/settlement_doc.h"

namespace shell {

// Creates the tables the data folder lacks (the folders under it too). Tables that exist
// are left as they are. False when one cannot be made.
bool CreateStartingTables(CSettlementDoc& doc);

// The starting tables, then the upgrade a new office gets at its first start (the version
// lists and the one setup record). The session must be on the server ("LOCALHOST").
bool BuildNewOffice(CSettlementDoc& doc);

// Fills an empty passwords table (87) with `count` random keys of eight letters and digits,
// from which each new file draws its buyer's and seller's passwords. A table that already
// holds keys is left as it is. False when the table cannot be opened or written.
bool FillPasswordKeys(CSettlementDoc& doc, int count = 5000);

// Builds every index file of the data folder; false when one fails.
bool IndexNewOffice(CSettlementDoc& doc);

}  // namespace shell
