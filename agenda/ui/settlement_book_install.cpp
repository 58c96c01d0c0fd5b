// Registers the settlement book's resources and command: see settlement_book_install.h.
#include "agenda/ui/settlement_book_install.h"

#include "agenda/ui/settlement_book_resources.h"
#include "agenda/ui/settlement_book_view.h"
#include "shell/command_table.h"

namespace agenda {

void InstallSettlementBook() {
    RegisterSettlementBookResources();
    shell::RegisterCommandHandler(kSettlementBookCommand, &RunSettlementBookCommand);
}

}  // namespace agenda
