// The quotes folder's services: see install.h.
#include "quotes/ui/install.h"

#include "quotes/ui/quotes_view.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

namespace quotes {

void InstallServices() {
    RegisterQuotesResources();
    shell::RegisterCommandHandler(ID_VIEW_QUOTES, &RunViewQuotesCommand);
}

}  // namespace quotes
