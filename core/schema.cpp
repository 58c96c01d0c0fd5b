// The table upgrade and the run of the 44 schema steps: see schema.h.
#include "core/schema.h"

#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Brings the database tables up to their field lists, one schema step at a time.
// ApplyDatabaseSchema gives EnsureTableFields a private copy of each step's list; that function
// compares it with the stored fields, gathers the wanted structure as FieldDef records, and
// restructures or creates the table only if something differs. The database engine is shared by
// the steps, so failure paths reset its error code before returning. The first failed step ends
// the run, and tables changed before it stay changed.
struct FieldDef {
    std::string name;
    int type;
    unsigned width;
    unsigned decimals;
};

// The cast matters because std::toupper is undefined for a negative char, which a byte above 127
// would be where char is signed.
std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Stops at ten characters, the longest field name a list record can hold, and capitalises, so
// "DOBDate" is compared and created as "DOBDATE".
std::string ListName(const SchemaField& f) { return Upper(std::string(f.name, strnlen(f.name, 10))); }

// The definition a stored field takes from its list record: the list's, except that a field
// keeps a width it already has beyond the list's, so no stored text or digits are cut.
FieldDef Redefined(const FieldDef& stored, const SchemaField& listed) {
    // With C 50 listed, a stored C 60 stays 60 and a stored C 30 grows to 50. The wider stored
    // width is kept only while the type is unchanged and is C or N; otherwise the list's width
    // applies. Decimals come from the list.
    FieldDef out{stored.name, listed.type, unsigned(listed.width), unsigned(listed.decimals)};
    if (out.type == stored.type && out.width < stored.width && (out.type == 'C' || out.type == 'N'))
        out.width = stored.width;
    return out;
}

// Names are left out because Redefined carries the stored name over, so they cannot differ here.
bool SameDefinition(const FieldDef& a, const FieldDef& b) {
    return a.type == b.type && a.width == b.width && a.decimals == b.decimals;
}

}  // namespace

// Works in two passes: stored fields are matched with the list and keep their order, then listed
// fields that found no match are appended in list order. For a table that does not exist the first
// pass is skipped and the second supplies the whole structure.
int EnsureTableFields(CSettlementDoc& doc, int number, SchemaField* fields, const char* shownName,
                      const char* folder, ProgressSink* progress) {
    (void)folder;  // the catalogue entry names the folder
    if (!fields || !IsCatalogTable(number)) return -1;
    // Counts up to the record of type 0 and clears the working flags on the way, so flags left by
    // an earlier use of the list cannot hide a missing field.
    int count = 0;
    for (; fields[count].type != 0; ++count) fields[count].matched = 0;
    fields[count].matched = 0;

    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    CString path;
    path.Format("%s\\%s", doc.GetDataBaseDir(), TableCatalog[number]);
    path = CollapseBackslashes(path);

    // A table that is there but does not open is a failure, never a reason to create one.
    const bool exists = FileExists(path);
    // Stays null when the file does not exist; from here on a null `table` means that one is to be
    // created.
    DATA4* table = nullptr;
    if (exists) {
        int rc = OpenTable(doc, &table, number, 0);
        if (EngineInitialised(c4)) error4set(c4, 0);
        if (rc != 1) return -1;
    }

    std::vector<FieldDef> defs;
    bool changes = false;
    if (table) {
        CString text;
        text.Format("Checking if %s needs re-building....", shownName);
        const short numFields = d4numFields(table);
        if (progress) {
            progress->SetText(text);
            progress->SetRange(0, numFields);
            progress->SetStep(1);
            progress->SetPos(0);
        }
        // d4lockAddAll only queues the request and code4lock takes the locks. On failure the queue
        // is cleared too, or the request would be part of the next code4lock.
        d4lockAddAll(table);
        if (code4lock(c4) != 0) {
            error4set(c4, 0);
            code4lockClear(c4);
            d4close(table);
            return -1;
        }
        for (short j = 1; j <= numFields; ++j) {
            if (progress) progress->StepIt();
            FIELD4* f = d4fieldJ(table, j);
            FieldDef stored{f4name(f), f4type(f), f4len(f), unsigned(f4decimals(f))};
            const std::string name = Upper(stored.name);
            SchemaField* listed = nullptr;
            for (int i = 0; i < count && !listed; ++i)
                if (ListName(fields[i]) == name) listed = &fields[i];
            if (!listed) {
                defs.push_back(stored);
                continue;
            }
            listed->matched = 1;
            // A memo field already present under a listed name keeps its stored definition,
            // whatever that is.
            FieldDef wanted = listed->type == 'M' ? stored : Redefined(stored, *listed);
            if (!SameDefinition(wanted, stored)) changes = true;
            defs.push_back(wanted);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (fields[i].matched) continue;
        defs.push_back({ListName(fields[i]), fields[i].type, unsigned(fields[i].width), unsigned(fields[i].decimals)});
        changes = true;
    }
    if (!changes) {
        if (table) d4close(table);
        return 0;
    }

    std::vector<FIELD4INFO> info;
    // Each record points at the characters of a name inside `defs`, so `defs` must not be altered
    // or destroyed until the engine has used the array.
    for (const FieldDef& d : defs) info.push_back({d.name.c_str(), d.type, d.width, d.decimals, 0});
    // The engine finds the end of the array by this null name.
    info.push_back({nullptr, 0, 0, 0, 0});

    if (table) {
        CString text;
        text.Format("Rebuilding %s with %d records.\nPlease wait as it could take some time.", shownName,
                    int(d4recCount(table)));
        if (progress) progress->SetText(text);
        // On success the old handle is replaced by the returned one, so just `rebuilt` is closed;
        // on failure `table` is still the open handle.
        DATA4* rebuilt = d4modifyStructure(table, info.data(), nullptr);
        if (!rebuilt) {
            error4set(c4, 0);
            d4close(table);
            return -1;
        }
        d4close(rebuilt);
        return 1;
    }

    if (!CreateFolderPath(path)) return -1;
    const int safety = c4->safety;
    // With safety on, d4create refuses to overwrite a file, which also covers one that appears
    // after the FileExists test. The previous setting is put back before the result is examined.
    c4->safety = 1;
    DATA4* created = d4create(c4, path, info.data(), nullptr);
    c4->safety = safety;
    if (!created) {
        error4set(c4, 0);
        return -1;
    }
    d4close(created);
    return 1;
}

SchemaUpgrade ApplyDatabaseSchema(CSettlementDoc& doc, ProgressSink* progress) {
    SchemaUpgrade result;
    for (int s = 0; s < kSchemaSteps; ++s) {
        const SchemaStep& step = DatabaseSchema[s];
        // The lists are shared and constant; the working flags live in a copy.
        std::vector<SchemaField> list(step.fields, step.fields + step.fieldCount + 1);
        int rc = EnsureTableFields(doc, step.table, list.data(), step.shownName, step.folder, progress);
        if (rc < 0) {
            result.failedStep = s + 1;
            return result;
        }
        // Adds 0 or 1 to a count that starts at 1, so three changed tables give 4.
        result.changeCount += rc;
    }
    return result;
}
