// The company database choice: see company_database.h.
#include "core/company_database.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <mutex>

// Lets the user pick one record of the list table and copies its folders into the session.
// ChooseCompanyDatabase silences the engine, reads the names, asks the installed chooser and then
// goes back to the chosen record. The session's connection mutex is held throughout.
const char kCompanyListTable[] = ".\\database\\cmpset.dbf";

namespace {

constexpr long kListOpenTimeoutSeconds = 15;

std::mutex g_chooserMutex;

// Function-local, so a chooser installed during static initialisation is kept.
CompanyDatabaseChooser& Chooser() {
    static CompanyDatabaseChooser chooser;
    return chooser;
}

}  // namespace

CompanyDatabaseChooser SetCompanyDatabaseChooser(CompanyDatabaseChooser chooser) {
    std::lock_guard<std::mutex> lock(g_chooserMutex);
    // The previous chooser is returned so that a caller can put it back later.
    CompanyDatabaseChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

bool ChooseCompanyDatabase(CSettlementDoc& doc) {
    std::lock_guard<std::recursive_mutex> lock(doc.m_connectionMutex);
    CODE4* c4 = doc.m_engine;
    c4->errOff = 1;
    code4timeoutSet(c4, kListOpenTimeoutSeconds);
    DATA4* list = d4open(c4, kCompanyListTable);
    int code = c4->errorCode;
    // With errOpen set, only a negative code or a null list skips the choice.
    if (c4->errOpen && code >= 0) code = 0;
    bool chosen = true;
    if (code != 0 || !list) {
        // Most offices have no list: nothing to choose, nothing to say.
        error4set(c4, 0);
        if (list) d4close(list);
    } else {
        std::vector<CString> names;
        // Names are collected in record order, so position 0 is record 1; the d4go below relies on
        // this.
        for (int rc = d4top(list); rc == 0 && !d4eof(list); rc = d4skip(list, 1))
            names.push_back(FieldTextTrimmed(list, "COMPNAME"));
        error4set(c4, 0);

        CompanyDatabaseChooser chooser;
        {
            std::lock_guard<std::mutex> chooserLock(g_chooserMutex);
            // The copy is called after the lock is released, so a chooser may itself install
            // another without deadlock.
            chooser = Chooser();
        }
        int selected = 0;
        if (chooser && chooser(names, selected)) {
            doc.m_companyNumber = selected + 1;
            // The engine's own error text stays off: the program reports the refusal itself.
            int rc = d4go(list, selected + 1);
            if (rc != 0) {
                error4set(c4, 0);
                ShowEngineError(rc, "go");
            } else {
                doc.m_dataBaseDir = FieldTextTrimmed(list, "DATADIR");
                doc.m_networkDrive = FieldTextTrimmed(list, "NETDIR");
                doc.m_networkDatabaseDrive = FieldTextTrimmed(list, "NETDBFDIR");
                doc.m_databaseFolder = FieldTextTrimmed(list, "FILEDIR");
            }
            d4close(list);
        } else {
            d4close(list);
            error4set(c4, 0);
            doc.m_disconnected = 1;
            PostMainWindowClose();
            chosen = false;
        }
    }
    // No branch returns early, so both engine settings are reset after a skipped list, an OK or a
    // Cancel.
    code4timeoutSet(c4, -1);
    c4->errOff = 0;
    return chosen;
}
