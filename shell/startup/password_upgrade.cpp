// The server's password step: see password_upgrade.h.
#include "shell/startup/password_upgrade.h"

#include "core/file_helpers.h"
#include "core/logon_password.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/schema.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

namespace shell {

namespace {

constexpr unsigned kUserPassWidth = 128;

bool CatalogTableExists(const CSettlementDoc& doc, int number) {
    CString path;
    path.Format("%s\\%s", doc.GetDataBaseDir().GetString(), TableCatalog[number]);
    return FileExists(CollapseBackslashes(path));
}

// True when every listed field is there at least as wide as listed. Asked on a plain open, so
// that the usual start takes no table lock: workstations logged on hold their users records.
bool HasWideEnoughFields(CSettlementDoc& doc, int number, const SchemaField* fields) {
    TableHandle table;
    if (OpenTable(doc, table.Slot(), number, 1) != 1) return true;  // nothing to widen now
    for (const SchemaField* f = fields; f->type != 0; ++f) {
        FIELD4* field = TableHasField(table.get(), f->name) == 1 ? FindField(table.get(), f->name) : nullptr;
        if (!field || int32_t(f4len(field)) < f->width) return false;
    }
    return true;
}

void Widen(CSettlementDoc& doc, int number, SchemaField* fields, const char* shownName) {
    // EnsureTableFields would create a missing table with only these fields.
    if (!CatalogTableExists(doc, number) || HasWideEnoughFields(doc, number, fields)) return;
    EnsureTableFields(doc, number, fields, shownName, "", nullptr);
}

}  // namespace

void WidenPasswordFields(CSettlementDoc& doc) {
    SchemaField users[] = {{"USERPASS", 'C', int32_t(kUserPassWidth), 0, 0}, {"", 0, 0, 0, 0}};
    Widen(doc, kUsersTable, users, "users");
    SchemaField setup[] = {
        {"SEC2BIN", 'C', 10, 0, 0}, {"SEC2DRAFT", 'C', 100, 0, 0}, {"SEC3DRAFT", 'C', 160, 0, 0}, {"", 0, 0, 0, 0}};
    Widen(doc, kSetupTable, setup, "setup");
}

int ConvertOlderLogOnPasswords(CSettlementDoc& doc) {
    if (!CatalogTableExists(doc, kUsersTable)) return 0;
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return 0;
    DATA4* t = users.get();
    FIELD4* pass = FindField(t, "USERPASS");
    if (!pass) return 0;
    CODE4* c4 = d4code(t);
    // A record another workstation holds is not waited for: the next start converts it.
    const int attempts = c4->lockAttempts;
    c4->lockAttempts = 2;
    int converted = 0;
    for (long rec = 1, count = d4recCount(t); rec <= count; ++rec) {
        if (d4go(t, rec) != 0) continue;
        CString stored = FieldText(t, "USERPASS");
        stored.TrimRight();
        if (stored.IsEmpty() || IsLogOnPasswordHash(stored)) continue;
        if (d4lock(t, rec) != 0) {
            error4set(c4, 0);
            continue;
        }
        // Read again under the lock: another program may have written it meanwhile.
        if (d4go(t, rec) == 0) {
            stored = FieldText(t, "USERPASS");
            stored.TrimRight();
            if (!stored.IsEmpty() && !IsLogOnPasswordHash(stored)) {
                CString plain = ScramblePassword(stored);
                plain.TrimRight();
                const CString hash = HashLogOnPassword(plain);
                // A field still too narrow would cut the hash: the value stays for a later start.
                if (!hash.IsEmpty() && unsigned(hash.GetLength()) <= f4len(pass)) {
                    AssignFieldText(pass, hash);
                    ++converted;
                }
            }
        }
        d4unlock(t);
    }
    c4->lockAttempts = attempts;
    return converted;
}

void UpgradeStoredPasswords(CSettlementDoc& doc) {
    WidenPasswordFields(doc);
    ConvertOlderLogOnPasswords(doc);
}

}  // namespace shell
