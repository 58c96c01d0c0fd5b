// The database upgrade procedure: see database_upgrade.h.
#include "shell/startup/database_upgrade.h"

#include "core/progress.h"
#include "core/record_fields.h"
#include "core/schema.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "core/user_message.h"
#include "shell/startup/migrations.h"

namespace shell {

namespace {

// Turns a database's version number into a decision, asks the user where needed, then runs the
// schema upgrade followed by the data migrations. GateFor only classifies the number, while
// UpgradeDatabase shows the messages and acts on the result. Each path that stops the start-up
// posts a close to the main window and returns nullopt, so a caller must tell that apart from a
// change count of 0. For a new office the setup table gets its extra fields and one blank record
// between the schema run and the migrations.
bool End(const CString& text, UINT type = MB_OK) {
    ShowMessageBox(text, type);
    PostMainWindowClose();
    return false;
}

// The setup table the schema run has just created is empty; every reader expects its one
// record.
// The version-79 lists name what a table must at least have; the setup fields that the
// start-up reads and no list names (the version among them) come with the tables of an
// older office. A new office gets them here, before its one setup record.
bool AddSetupStartFields(CSettlementDoc& doc) {
    // PAPERLENG is the field that ReadDatabaseVersion reads the version from, so it has to exist
    // before the setup record is appended. A negative result from EnsureTableFields makes the
    // caller give up without adding a record.
    SchemaField fields[] = {{"PAPERLENG", 'N', 4, 0, 0},  {"WORDPATH", 'C', 128, 0, 0}, {"CRSPATH", 'C', 128, 0, 0},
                            {"SEC3BIN", 'C', 10, 0, 0},   {"SEC1BIN", 'C', 10, 0, 0},   {"LASTDATE", 'C', 8, 0, 0},   {"SEC3DRBIN", 'C', 8, 0, 0},
                            {"SEC1DRAFT", 'C', 100, 0, 0}, {"SECTION3", 'C', 10, 0, 0}, {"LICENSENUM", 'N', 6, 0, 0},
                            {"SEC2DRAFT", 'C', 100, 0, 0}, {"SEC3DRAFT", 'C', 160, 0, 0}, {"SECTION1", 'C', 100, 0, 0},
                            {"SECTION2", 'C', 100, 0, 0}, {"BACKUP_DIR", 'C', 128, 0, 0}, {"SEC2BIN", 'C', 10, 0, 0},
                            {"", 0, 0, 0, 0}};
    return EnsureTableFields(doc, kSetupTable, fields, "setup", "", nullptr) >= 0;
}

// Appends only while the table has no records, so running it again does not add a second setup
// record. Each failure returns quietly, and the caller goes on to the migrations either way.
void AddSetupRecord(CSettlementDoc& doc) {
    if (!AddSetupStartFields(doc)) return;
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1 || d4recCount(setup.get()) > 0) return;
    if (d4lockAll(setup.get()) != 0) return;
    if (AppendStartChecked(setup.get(), 0) == 0) {
        // Starting an append does not clear the record buffer, so it is blanked here to make the
        // new record start with empty fields.
        d4blank(setup.get());
        AppendRecordChecked(setup.get());
    }
    // Reached whether or not the append could start, because the lock on the whole table is
    // already held by then.
    d4unlock(setup.get());
}

}  // namespace

// The named ranges are tested first, and what is left, 76 to 78, falls through to the consent. A
// version of 0, which ReadDatabaseVersion gives when the table does not open, lands in
// kRefuseTooOld; that is why a new office has to bypass this function.
UpgradeGate GateFor(int v) {
    if (v == kDatabaseVersion) return UpgradeGate::kNone;
    if (v == 71 || v == 72) return UpgradeGate::kAskOldVersion;
    if (v < 71) return UpgradeGate::kRefuseTooOld;
    if (v >= 73 && v <= 75) return UpgradeGate::kRefusePrevious;
    if (v > kDatabaseVersion) return UpgradeGate::kRefuseNewer;
    return UpgradeGate::kConsent;
}

std::optional<int> UpgradeDatabase(StartUpHost& host, int v, int64_t startTime, bool newOffice) {
    // Becomes true only for versions 71 and 72 after the user has said Yes, and is handed on to
    // the migrations.
    bool oldVersion = false;
    CString text;
    switch (newOffice ? UpgradeGate::kConsent : GateFor(v)) {
    case UpgradeGate::kNone:
        return 0;
    case UpgradeGate::kAskOldVersion:
        text.Format("You are trying to update the database from an old version (%d) of Norva Plus.\n"
                    "Do you wish to continue?",
                    v);
        if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            PostMainWindowClose();
            return std::nullopt;
        }
        oldVersion = true;
        break;
    case UpgradeGate::kRefuseTooOld:
        text.Format("You are trying to update the database from an old version (%d) of Norva Plus.\n"
                    "Please contact Ferrowin for assistance.",
                    v);
        End(text);
        return std::nullopt;
    case UpgradeGate::kRefusePrevious:
        text.Format("You need to install the previous version (%d) of Norva Plus before you can use this version.\n"
                    "Please contact Ferrowin for assistance.",
                    v);
        End(text);
        return std::nullopt;
    case UpgradeGate::kRefuseNewer:
        // Older field lists must never be applied to a newer database.
        text.Format("You are not running the correct version of Norva Plus compared to the Server.\n"
                    "You are running Version %d, Server is running %d.\nPlease contact Ferrowin for assistance.",
                    kDatabaseVersion, v);
        End(text);
        return std::nullopt;
    case UpgradeGate::kConsent:
        break;
    }

    // The test of newOffice comes first, so a new office never sees the question. A user on
    // version 71 or 72 answers two questions, the one above and this one.
    if (!newOffice && ShowMessageBox("I need to update the database to include new features.\n"
                       "Please have all your conveyancers exit Norva Plus before Proceeding\n\n"
                       "It is most important that you have done a backup before the database is rebuilt\n\n"
                       "Can I proceeded with rebuilding the files",
                       MB_YESNO) != IDYES) {
        PostMainWindowClose();
        return std::nullopt;
    }

    std::unique_ptr<ProgressSink> progress = OpenProgress("Updating Databases");
    SchemaRunResult run = host.RunSchemaUpgrade(progress.get());
    if (!run.failedTable.IsEmpty()) {
        // The progress window is destroyed before the message box opens, so it does not stay up
        // behind a run that has stopped. The migrations below are not reached.
        progress.reset();
        text.Format("The database update stopped at the %s table.\n"
                    "The database stays at version %d and will be updated again at the next start.\n"
                    "Please contact Ferrowin for assistance.",
                    run.failedTable, v);
        End(text);
        return std::nullopt;
    }
    // The record has to be there before the migrations run, since the version is recorded in the
    // setup table.
    if (newOffice) AddSetupRecord(host.Session());
    MigrateUpgradeData(host, startTime, v, oldVersion, newOffice, progress.get());
    return run.changeCount;
}

}  // namespace shell
