// The current settlement file as the rest of the program sees it: the main window's title
// built from the file, the user and the firm, and the refresh of the main view's summary.
// The current file itself changes only through CSettlementDoc::SetCurrentFile.
#pragma once

#include "core/settlement_doc.h"

#include <functional>

// "(<number>) - <user as typed> <firm name> (<firm code>)"; set only when it differs.
void UpdateMainTitle(CSettlementDoc& doc);

// Rebuilds the main view's summary of the current file. The main view installs the
// refresher when it is created; without one nothing happens.
using ActiveViewRefresher = std::function<void(CSettlementDoc& doc)>;
ActiveViewRefresher SetActiveViewRefresher(ActiveViewRefresher refresher);
void RefreshActiveView(CSettlementDoc& doc);
