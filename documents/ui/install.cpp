// Hands the trust folder's clearance editor the "Edit Details" form of the letter-details
// dialog (trust/ comes before this folder and cannot construct it).
#include "documents/ui/install.h"

#include "documents/ui/letter_information.h"
#include "documents/ui/letter_list.h"
#include "documents/ui/word_options_ui.h"
#include "documents/ui/stored_pdf_commands.h"
#include "trust/ui/clearance_type_dialog.h"

namespace documents {

void InstallDialogServices() {
    RegisterLetterInformationResources();
    InstallStoredPdfDialogs();
    trust::SetClearanceTypeDialog([](CWnd* parent, trust::ClearanceTypeEntry& entry) {
        CLetterInformation dlg(parent);
        dlg.m_lettersMode = 0;
        dlg.m_name = entry.name;
        dlg.m_days = entry.days;
        dlg.m_bankDetailsShown = entry.bank ? 1 : 0;
        if (dlg.DoModal() != IDOK) return false;
        entry.name = dlg.m_name;
        entry.days = dlg.m_days;
        entry.bank = dlg.m_bankDetailsShown != 0;
        return true;
    });
    InstallLetterListCommand();
    InstallWordOptionsCommands();
}

}  // namespace documents
