// The settlement tables of the tests and the bench: see settlement_tables.h.
#include "programs/useradmin/tests/settlement_tables.h"

#include "platform/xbase/xbase.h"

#include <string>

namespace useradmintest {

namespace {

// File i is created with tag list i in MakeSettlementTables, so this order and the order of the
// tags there must stay in step.
const char* const kAgendaIndexes[] = {"agendadate.mdx", "agendaref.mdx", "agendaconvey.mdx"};

}  // namespace

// Stops at the first table that cannot be made and leaves the earlier ones on disk. The vededove
// folder is not created here, so the caller provides it.
bool MakeSettlementTables(CODE4* c4, const CString& dataFolder) {
    // The field list is taken by value so that the closing null entry can be added here, which
    // d4create needs to find its end. The table is closed again, so no handle stays open.
    auto make = [&](const char* file, std::vector<FIELD4INFO> fields, const TAG4INFO* production) {
        fields.push_back({nullptr, 0, 0, 0, 0});
        DATA4* t = d4create(c4, dataFolder + "\\vededove\\" + file, fields.data(), production);
        if (!t) return false;
        d4close(t);
        return true;
    };
    // With a tag list d4create also makes a production index, which later opens with its table;
    // agenda gets none.
    const TAG4INFO refTag[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    if (!make("props.dbf", {{"REFNUM", 'C', 9, 0, 0}, {"CONVEY", 'C', 10, 0, 0}}, refTag) ||
        !make("conds.dbf", {{"REFNUM", 'C', 9, 0, 0}, {"DATECANC", 'C', 8, 0, 0}, {"DATEASET", 'C', 8, 0, 0}}, refTag) ||
        !make("settbook.dbf", {{"REFNUM", 'C', 9, 0, 0}, {"CONVEY", 'C', 10, 0, 0}, {"DATESETT", 'C', 8, 0, 0}},
              refTag) ||
        !make("agenda.dbf",
              {{"REFNUM", 'C', 9, 0, 0}, {"CONVEY", 'C', 10, 0, 0}, {"TAGNAME", 'C', 10, 0, 0}, {"DATE", 'C', 8, 0, 0}},
              nullptr))
        return false;
    DATA4* agenda = d4open(c4, dataFolder + "\\vededove\\agenda.dbf");
    if (!agenda) return false;
    const TAG4INFO tags[3][2] = {{{"DATE_TAG", "DATE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}},
                                 {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}},
                                 {{"CONVEY_TAG", "CONVEY", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}}};
    bool ok = true;
    // After one failure the remaining index files are not attempted, but the table is still closed
    // below.
    for (int i = 0; i < 3; ++i)
        ok = ok && i4create(agenda, dataFolder + "\\vededove\\" + kAgendaIndexes[i], tags[i]) != nullptr;
    d4close(agenda);
    // Clears the error code kept in the CODE4, since a code left there would make later library
    // calls fail; the outcome is carried by ok instead.
    error4set(c4, 0);
    return ok;
}

TableAppender::TableAppender(CODE4* c4, const CString& dataFolder, const char* table) {
    m_table = d4open(c4, dataFolder + "\\" + table);
    if (!m_table) return;
    // These are not production indexes, so d4open does not open them, and rows appended while they
    // are closed would be missing from them.
    if (std::string(table) == "vededove\\agenda.dbf")
        for (const char* file : kAgendaIndexes) i4open(m_table, dataFolder + "\\vededove\\" + file);
    // One lock covers all the appends and lasts until the destructor closes the table.
    d4lockAll(m_table);
}

TableAppender::~TableAppender() {
    if (m_table) d4close(m_table);
}

bool TableAppender::Add(const std::vector<std::pair<const char*, CString>>& values) {
    if (!m_table || d4appendStart(m_table, 0) != 0) return false;
    // The record buffer may still hold an earlier row, so fields not named in values would
    // otherwise repeat its contents.
    d4blank(m_table);
    for (const auto& [name, value] : values) {
        FIELD4* f = d4field(m_table, name);
        // Leaving here writes nothing, because the row reaches the table with d4append.
        if (!f) return false;
        f4assign(f, value);
    }
    return d4append(m_table) == 0;
}

}  // namespace useradmintest
