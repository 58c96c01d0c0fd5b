// A new office's data folder: see new_office.h.
#include "shell/startup/new_office.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/record_fields.h"
#include "core/schema.h"
#include "core/starting_tables.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/database_upgrade.h"
#include "shell/startup/startup_checks.h"
#include "core/record_fields.h"

#include <sodium.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace shell {

namespace {

// What an index key needs when no starting table names the field.
StartingField KeyField(const char* key) {
    static const std::map<std::string, StartingField> keys = {
        {"REFNUM", {"REFNUM", 'C', 9}},     {"CODE", {"CODE", 'C', 6}},         {"CLASS", {"CLASS", 'C', 2}},
        {"NAME", {"NAME", 'C', 40}},        {"USERNAME", {"USERNAME", 'C', 10}}, {"DATE", {"DATE", 'D', 8}},
        {"NUMBER", {"NUMBER", 'C', 10}},    {"QUOTENUM", {"QUOTENUM", 'C', 9}}, {"NAMECODE", {"NAMECODE", 'C', 10}},
        {"DATESETT", {"DATESETT", 'D', 8}}, {"CONVEY", {"CONVEY", 'C', 10}},    {"SUBURB", {"SUBURB", 'C', 30}},
    };
    // The whole key expression must match an entry exactly, case included. Anything else, such as
    // an expression joining two fields, becomes a 10-character text field named by the expression
    // itself.
    auto it = keys.find(key);
    return it == keys.end() ? StartingField{key, 'C', 10} : it->second;
}

// The version list of a table, when it has one.
const SchemaStep* ListOf(int number) {
    for (const SchemaStep& step : DatabaseSchema)
        if (step.table == number) return &step;
    return nullptr;
}

// The starting table's fields in its order, then the other listed fields, then what the index
// keys need. A field the version lists name takes its listed form, so the upgrade finds it as
// listed. A table nothing names still needs a field.
std::vector<StartingField> StartingFields(int number) {
    std::vector<StartingField> fields;
    // The first definition of a name wins and case is ignored, so the order of the calls below
    // decides both the field order and which type and width a repeated name gets.
    auto add = [&](const StartingField& f) {
        for (const StartingField& have : fields)
            if (strcasecmp(have.name, f.name) == 0) return;
        fields.push_back(f);
    };
    const SchemaStep* list = ListOf(number);
    auto listed = [&](const char* name) -> const SchemaField* {
        // A table without a version list leaves `list` null; the loop then ends at once and the
        // caller keeps the starting form.
        for (int i = 0; list && i < list->fieldCount; ++i)
            if (strcasecmp(list->fields[i].name, name) == 0) return &list->fields[i];
        return nullptr;
    };
    if (const std::vector<StartingField>* readers = StartingFieldsOf(number))
        for (const StartingField& f : *readers) {
            const SchemaField* l = listed(f.name);
            add(l ? StartingField{l->name, l->type, unsigned(l->width), unsigned(l->decimals)} : f);
        }
    for (int i = 0; list && i < list->fieldCount; ++i) {
        const SchemaField& f = list->fields[i];
        add({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
    }
    // The catalog's file name carries one leading character that the table name lacks, hence
    // Mid(1). Several rows may share a key; `add` drops the repeats.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (CString(row.tableFile).Mid(1).CompareNoCase(TableCatalog[number]) == 0) add(KeyField(row.keyExpression));
    if (fields.empty()) add({"SPARE", 'C', 1});
    return fields;
}

// One record a new table starts with.
bool AppendStartingRecord(DATA4* table, const std::vector<StartingValue>& values) {
    if (d4appendStart(table, 0) != 0) return false;
    // Blanking comes before the values are set, so fields the record doesn't mention are stored
    // empty. Nothing reaches the file until d4append, so a field that fails leaves no record
    // behind.
    d4blank(table);
    for (const StartingValue& v : values)
        if (!SetFieldText(table, v.field, v.text)) return false;
    return d4append(table) == 0;
}

// The upgrade wants a start-up host; this one only lends it the session and skips the statistics.
// It holds a reference, so the document must outlive it.
class NewOfficeHost : public StartUpHost {
public:
    explicit NewOfficeHost(CSettlementDoc& doc) : m_doc(doc) {}
    CSettlementDoc& Session() override { return m_doc; }
    void RunOfficeStatistics(bool) override {}

private:
    CSettlementDoc& m_doc;
};

}  // namespace

bool CreateStartingTables(CSettlementDoc& doc) {
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    // The engine belongs to the session, so its overwrite setting is put back after the loop,
    // whether or not every table was made.
    const int safety = c4->safety;
    c4->safety = 0;
    bool made = true;
    for (int number = 0; made && number < kTableCatalogSize; ++number) {
        if (!IsCatalogTable(number) || number == kSetupTable) continue;
        const CString path = CollapseBackslashes(doc.GetDataBaseDir() + "\\" + TableCatalog[number]);
        // A file already present is left as it is, so a second run adds only absent tables and
        // never resets an office's data.
        if (FileExists(path)) continue;
        std::error_code ec;
        // The error code is not read here: if the folder can't be made, d4create fails next and
        // ends the loop.
        std::filesystem::create_directories(std::filesystem::path(win::toNativePath(path.str())).parent_path(), ec);
        std::vector<FIELD4INFO> info;
        for (const StartingField& f : StartingFields(number)) info.push_back({f.name, f.type, f.width, f.decimals, 0});
        // CodeBase finds the end of the field array by this entry's null name.
        info.push_back({nullptr, 0, 0, 0, 0});
        // No tags are passed, so the table starts without an index; IndexNewOffice builds those
        // separately.
        DATA4* table = d4create(c4, path, info.data(), nullptr);
        made = table != nullptr;
        if (table) {
            if (const std::vector<StartingValue>* record = StartingRecordOf(number))
                made = AppendStartingRecord(table, *record);
            if (const std::vector<std::vector<StartingValue>>* records = StartingRecordsOf(number))
                for (const std::vector<StartingValue>& values : *records)
                    made = made && AppendStartingRecord(table, values);
            d4close(table);
        }
        // CodeBase keeps its error code on the engine, and later calls would fail on it unless it
        // is cleared.
        if (!made) error4set(c4, 0);
    }
    c4->safety = safety;
    return made;
}

bool BuildNewOffice(CSettlementDoc& doc) {
    // The machine check comes first, so no file is created on a machine that isn't the server. The
    // upgrade needs the tables on disk, so it runs last.
    if (!IsServerMachine(doc) || !CreateStartingTables(doc)) return false;
    NewOfficeHost host(doc);
    return UpgradeDatabase(host, 0, win::nowSeconds(), true).has_value();
}

bool FillPasswordKeys(CSettlementDoc& doc, int count) {
    // No 0, O, 1 or I: clients read these keys off a letter.
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    if (sodium_init() < 0) return false;
    TableHandle passwords;
    if (OpenTable(doc, passwords.Slot(), kPasswordsTable, 0) != 1) return false;
    DATA4* t = passwords.get();
    // Keys are added only to a table with no records, so repeating the call neither replaces nor
    // tops up keys; d4recCount also counts records marked deleted.
    if (d4recCount(t) > 0) return true;
    for (int i = 0; i < count; ++i) {
        char key[9] = {};
        // The alphabet has 24 letters and 8 digits. sizeof gives 33 with the closing zero, so the
        // draw is from 0 to 31 and never picks that zero. The ninth byte of `key` stays zero and
        // ends the string.
        for (int k = 0; k < 8; ++k) key[k] = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
        if (AppendStartChecked(t, 0) != 0) return false;
        d4blank(t);
        if (!SetFieldText(t, "KEY", key) || AppendRecordChecked(t) != 0) return false;
    }
    return d4flush(t) == 0;
}

bool IndexNewOffice(CSettlementDoc& doc) {
    // Stops at the first row that fails; indexes built before it stay, and the production tags are
    // then not attempted.
    for (int row = 0; row < kIndexCatalogSize; ++row)
        if (ReindexCatalogRow(row, doc) != 0) return false;
    if (EnsureProductionTags(doc, true) != 0) return false;
    return true;
}

}  // namespace shell
