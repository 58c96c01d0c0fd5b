// A new office's data folder: see new_office.h.
#include "shell/new_office.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/schema.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/database_upgrade.h"
#include "shell/startup_checks.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace shell {

namespace {

// Creates the tables of an empty office data folder and passes them to the database upgrade.
// BuildNewOffice goes on only on the server machine, has CreateStartingTables write the catalog
// tables that have no file yet, the setup table apart, and then runs UpgradeDatabase.
// StartingFields merges a table's columns from the schema's version list, the reader list and the
// index keys, and the first source to name a column decides its form. IndexNewOffice is a separate
// call that needs the tables in place and builds their indexes from the index catalog.
struct BaseField {
    const char* name;
    char type;
    unsigned width;
    unsigned decimals = 0;
};

// What an index key needs when no reader below names the field.
BaseField KeyField(const char* key) {
    // The lookup is case-sensitive: "REFNUM" gives nine characters, while "refnum" would miss and
    // get the fallback's ten.
    static const std::map<std::string, BaseField> keys = {
        {"REFNUM", {"REFNUM", 'C', 9}},     {"CODE", {"CODE", 'C', 6}},         {"CLASS", {"CLASS", 'C', 2}},
        {"NAME", {"NAME", 'C', 40}},        {"USERNAME", {"USERNAME", 'C', 10}}, {"DATE", {"DATE", 'D', 8}},
        {"NUMBER", {"NUMBER", 'C', 10}},    {"QUOTENUM", {"QUOTENUM", 'C', 9}}, {"NAMECODE", {"NAMECODE", 'C', 10}},
        {"DATESETT", {"DATESETT", 'D', 8}}, {"CONVEY", {"CONVEY", 'C', 10}},    {"SUBURB", {"SUBURB", 'C', 30}},
    };
    auto it = keys.find(key);
    // The fallback uses the key text itself as the field name and keeps only the pointer, so that
    // text must outlive the field.
    return it == keys.end() ? BaseField{key, 'C', 10} : it->second;
}

// The width counts the decimal point and any sign: with two decimals, 12 holds up to 999999999.99,
// or -99999999.99.
constexpr unsigned kMoney = 12;

// The fields the program reads of a table beyond what the version lists add.
const std::map<int, std::vector<BaseField>>& ReaderFields() {
    // Keyed by catalog number. Names are limited to ten characters by the table format, which also
    // fixes the widths of D (8), L (1) and M (10). A column that the version list has too may be
    // repeated here; StartingFields drops the second one.
    static const std::map<int, std::vector<BaseField>> fields = {
        {kCompanyTable,
         {{"CODE", 'C', 6}, {"NAME", 'C', 40}, {"ADD1", 'C', 40}, {"ADD2", 'C', 40}, {"ADD3", 'C', 40}, {"TEL", 'C', 20},
          {"FAX", 'C', 20}, {"EMAIL", 'C', 60}, {"CLASS", 'C', 2}, {"SYSTEMFLAG", 'L', 1}}},
        {kDiaryTable, {{"DATE", 'D', 8}, {"USER", 'N', 4}, {"NOTES", 'M', 10}}},
        {kUsersTable,
         {{"USERNAME", 'C', 10},  {"USERPASS", 'C', 128}, {"INACTIVE", 'L', 1},   {"USERGREET", 'C', 40},
          {"USERFULL", 'C', 60},  {"USERSTATUS", 'C', 10}, {"USERJOBNO", 'C', 9},  {"USERLOG", 'L', 1},
          {"USEREXFLAG", 'L', 1}, {"USERDAON", 'C', 8},   {"USERTION", 'C', 8},   {"USERIP", 'C', 20},
          {"USERPROGID", 'C', 8}, {"USERTEAM", 'C', 10},  {"REP_FLAG", 'N', 5},   {"TRUST_FLAG", 'N', 5},
          {"NORVA_FLAG", 'N', 5}, {"SETUP_FLAG", 'N', 5}, {"MISC_FLAG", 'N', 5},  {"TREP_FLAG", 'N', 5},
          {"USERDAOFF", 'C', 8},  {"USERTIOFF", 'C', 8},  {"USEREMAIL", 'C', 60}, {"USERINIT", 'C', 4},
          {"USERPHONE", 'C', 20}, {"USERTITLE", 'C', 40}}},
        {kPropsTable,
         {{"REFNUM", 'C', 9}, {"MODE", 'C', 2}, {"OPENDATE", 'D', 8}, {"CONVEY", 'C', 10}, {"NUMBER", 'C', 10},
          {"VENDOR", 'C', 60}, {"PURCHASER", 'C', 60}, {"PROPADD", 'C', 60}, {"POSTCODE", 'C', 4},
          {"FILELOC", 'C', 10}, {"P_SETTCOMP", 'C', 6}, {"V_SETTCOMP", 'C', 6}, {"COMMENTS", 'M', 10}}},
        {kCondsTable,
         {{"REFNUM", 'C', 9},     {"DATECANC", 'D', 8},  {"REASCANC", 'N', 2},   {"SUBSALE", 'L', 1},
          {"SUBFINANCE", 'L', 1}, {"SUBSPECIAL", 'L', 1}, {"SUBSPEC2", 'L', 1},  {"SUBSPEC3", 'L', 1},
          {"SUBSPEC4", 'L', 1},   {"SUBSPEC5", 'L', 1},  {"SUBSPEC6", 'L', 1},   {"SUBSPEC7", 'L', 1},
          {"SUBSPEC8", 'L', 1},   {"SUBSPEC9", 'L', 1},  {"SUBSPEC10", 'L', 1},  {"SALEREFNUM", 'C', 9},
          {"LOCALAUTH", 'C', 6},  {"WATERAUTH", 'C', 6}, {"WATERCALC", 'N', 2},  {"FINNAME", 'C', 40},
          {"SALEADDR", 'C', 60},  {"DATEASET", 'D', 8},  {"DATESETT", 'D', 8}}},
        {kRatesTable,
         {{"REFNUM", 'C', 9},           {"WAWACUR", 'N', kMoney, 2},  {"WAWAPTRU", 'N', kMoney, 2},
          {"WAWAVTRU", 'N', kMoney, 2}, {"WAEXDAT1", 'D', 8},         {"WAEXTRU", 'N', kMoney, 2},
          {"SHIRCUR", 'N', kMoney, 2},  {"SHIRPTRU", 'N', kMoney, 2}, {"SHIRVTRU", 'N', kMoney, 2},
          {"TAXABLEVAL", 'N', kMoney, 2}, {"LTAXPTRU", 'N', kMoney, 2}, {"LTAXVTRU", 'N', kMoney, 2},
          {"STRACUR", 'N', kMoney, 2},  {"STRAPTRU", 'N', kMoney, 2}, {"STRAVTRU", 'N', kMoney, 2},
          {"EXTRCUR", 'N', kMoney, 2},  {"EXTRPTRU", 'N', kMoney, 2}, {"EXTRVTRU", 'N', kMoney, 2}}},
        {kBalanceTable,
         {{"REFNUM", 'C', 9}, {"CHEQTOTAL", 'N', kMoney, 2}, {"RECETOTAL", 'N', kMoney, 2},
          {"GIVTOTAL", 'N', kMoney, 2}, {"PARTY1", 'C', 40}}},
        {kLedgersTable,
         {{"REFNUM", 'C', 9}, {"CLOSINGBAL", 'N', kMoney, 2}, {"TRANSTOT", 'N', kMoney, 2}, {"OPENDATE", 'D', 8},
          {"LASTDATE", 'D', 8}, {"PROPADD", 'C', 60}}},
        {52, {{"REFNUM", 'C', 9}, {"NUMBER", 'C', 10}, {"PRESENTED", 'L', 1}}},
        {53, {{"REFNUM", 'C', 9}, {"NUMBER", 'C', 10}, {"PRESENTED", 'L', 1}}},
    };
    return fields;
}

// The version list of a table, when it has one.
const SchemaStep* ListOf(int number) {
    // Bound by reference because the address is returned; a copy would be gone by then. The first
    // entry for a table wins.
    for (const SchemaStep& step : DatabaseSchema)
        if (step.table == number) return &step;
    return nullptr;
}

// The listed fields in their listed form (the upgrade then finds them as listed), then what
// the readers and the index keys need beyond them. A table nothing names still needs a field.
std::vector<BaseField> StartingFields(int number) {
    std::vector<BaseField> fields;
    // Names are compared without regard to case and the first form stays. An index on the company
    // table's CODE therefore adds nothing, as the reader list has already supplied it.
    auto add = [&](const BaseField& f) {
        for (const BaseField& have : fields)
            if (strcasecmp(have.name, f.name) == 0) return;
        fields.push_back(f);
    };
    if (const SchemaStep* list = ListOf(number))
        for (int i = 0; i < list->fieldCount; ++i) {
            const SchemaField& f = list->fields[i];
            add({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
        }
    if (auto readers = ReaderFields().find(number); readers != ReaderFields().end())
        for (const BaseField& f : readers->second) add(f);
    // The catalog's file name carries one leading character that TableCatalog's names lack, so it
    // is cut off before comparing.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (CString(row.tableFile).Mid(1).CompareNoCase(TableCatalog[number]) == 0) add(KeyField(row.keyExpression));
    if (fields.empty()) add({"SPARE", 'C', 1});
    return fields;
}

// Gives the upgrade its session and turns its request for office statistics into a no-op.
class NewOfficeHost : public StartUpHost {
public:
    explicit NewOfficeHost(CSettlementDoc& doc) : m_doc(doc) {}
    CSettlementDoc& Session() override { return m_doc; }
    void RunOfficeStatistics(bool) override {}

private:
    CSettlementDoc& m_doc;
};

}  // namespace

// Stops at the first table that cannot be made and leaves the earlier ones on disk. Existing files
// are passed over, so a repeated call carries on with those still absent.
bool CreateStartingTables(CSettlementDoc& doc) {
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    // With safety off, CodeBase replaces an existing file instead of refusing, so the FileExists
    // test below is what keeps present tables from being emptied. The engine belongs to the
    // session, hence the old value is put back after the loop, on failure as well.
    const int safety = c4->safety;
    c4->safety = 0;
    bool made = true;
    for (int number = 0; made && number < kTableCatalogSize; ++number) {
        if (!IsCatalogTable(number) || number == kSetupTable) continue;
        const CString path = CollapseBackslashes(doc.GetDataBaseDir() + "\\" + TableCatalog[number]);
        if (FileExists(path)) continue;
        std::error_code ec;
        // The error code keeps this call from throwing; a folder that could not be made shows up
        // as a failed d4create.
        std::filesystem::create_directories(std::filesystem::path(win::toNativePath(path.str())).parent_path(), ec);
        std::vector<FIELD4INFO> info;
        // Only name pointers are stored. They refer to the static tables' text, not to the
        // temporary vector, and so stay valid for d4create.
        for (const BaseField& f : StartingFields(number)) info.push_back({f.name, f.type, f.width, f.decimals, 0});
        // d4create finds the end of the list by this null name.
        info.push_back({nullptr, 0, 0, 0, 0});
        // No tags are passed, so no index is made here; that is left to IndexNewOffice.
        DATA4* table = d4create(c4, path, info.data(), nullptr);
        made = table != nullptr;
        // Only the file is wanted, so the table is closed at once. After a failure the error code
        // is cleared, because CodeBase calls refuse to work while one is set.
        if (table) d4close(table);
        else error4set(c4, 0);
    }
    c4->safety = safety;
    return made;
}

bool BuildNewOffice(CSettlementDoc& doc) {
    // The machine test comes first so that another workstation creates no files.
    if (!IsServerMachine(doc) || !CreateStartingTables(doc)) return false;
    NewOfficeHost host(doc);
    // Microseconds become whole seconds: 5,000,000 gives 5. Any returned value counts as success
    // and is itself dropped.
    return UpgradeDatabase(host, 0, win::clock().nowMicros() / 1000000, true).has_value();
}

// The first row that fails ends the run; rows before it stay indexed.
bool IndexNewOffice(CSettlementDoc& doc) {
    for (int row = 0; row < kIndexCatalogSize; ++row)
        if (ReindexCatalogRow(row, doc) != 0) return false;
    return true;
}

}  // namespace shell
