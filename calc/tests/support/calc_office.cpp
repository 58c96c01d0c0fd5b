// The calculation's test office: see calc_office.h.
#include "calc/tests/support/calc_office.h"

#include "calc/calc_state.h"
#include "core/office_settings.h"
#include "core/rates_record_fields.h"
#include "core/schema.h"
#include "core/starting_tables.h"
#include "core/table_catalog.h"

#include <strings.h>
#include <cstring>
#include <string>

namespace calctest {

namespace {

// Makes a small settlement database for the tests and gives them ways to add, change and compare
// its records. The constructor derives the main table layouts from the program's own field lists,
// makes the tables, adds the indexes and only then opens the session. The access methods work on
// the builder's connection and open and close the table within each call, so no record position
// carries over to the next. Those that need an existing record go through OpenAt, which leaves the
// table open for them to close.
constexpr int kPropsIndexRow = 11;
constexpr int kCondsIndexRow = 10;
constexpr int kRatesIndexRow = 15;

// The definition a new office or the schema gives a field of the table; else one by kind.
coretest::TestField Definition(int table, const char* name, CalcKind kind) {
    // The first match wins, in the order starting fields, schema steps, kind. Names compare
    // without regard to case and the result keeps the caller's spelling. A Date field that neither
    // list names becomes D 8, while a listed one keeps its listed width.
    if (const std::vector<StartingField>* fields = StartingFieldsOf(table))
        for (const StartingField& f : *fields)
            if (strcasecmp(f.name, name) == 0) return {name, f.type, f.width, f.decimals};
    for (const SchemaStep& step : DatabaseSchema)
        if (step.table == table)
            for (int i = 0; i < step.fieldCount; ++i)
                if (strcasecmp(step.fields[i].name, name) == 0)
                    return {name, step.fields[i].type, unsigned(step.fields[i].width),
                            unsigned(step.fields[i].decimals)};
    switch (kind) {
        case CalcKind::Amount: return {name, 'N', 12, 2};
        case CalcKind::Date: return {name, 'D', 8};
        case CalcKind::Days:
        case CalcKind::Number: return {name, 'N', 3};
        case CalcKind::Flag: return {name, 'L', 1};
        case CalcKind::Letter:
        case CalcKind::LetterCode: return {name, 'C', 1};
        case CalcKind::Text: return {name, 'C', 6};
    }
    return {name, 'C', 10};
}

// The list starts with REFNUM, so the check for seen names also keeps a row for REFNUM from adding
// it twice. Rows without a field name, and those that are neither Scalar nor Entry, give no
// column.
std::vector<coretest::TestField> FieldsOfPart(int table, CalcPart part) {
    std::vector<coretest::TestField> fields = {{"REFNUM", 'C', 9}};
    const CalcStateRow* rows = CalcStateRows();
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = rows[i];
        if (row.part != part || !*row.field || (row.row != CalcRowType::Scalar && row.row != CalcRowType::Entry))
            continue;
        bool seen = false;
        for (const coretest::TestField& f : fields) seen = seen || strcasecmp(f.name, row.field) == 0;
        if (!seen) fields.push_back(Definition(table, row.field, row.kind));
    }
    return fields;
}

}  // namespace

Values FullRatesRecord() {
    Values values;
    for (const RatesRecordField& f : kRatesRecordFields) {
        // REFNUM is left out because AddFile puts it first, and a later value of the same field
        // would replace it.
        if (std::strcmp(f.name, "REFNUM") == 0) continue;
        const char* text = "";
        switch (f.type) {
            case 'N':
                // Decimals are asked before width: N 12,4 gives 1.2345, N 5,2 gives 1.25 and N
                // 12,2 gives 1234.56, whose seven characters would not fit the narrow field.
                text = f.decimals == 0 ? "3" : f.decimals == 4 ? "1.2345" : f.width <= 5 ? "1.25" : "1234.56";
                break;
            case 'D': text = "20240315"; break;
            case 'L': text = "T"; break;
            default: text = f.width == 1 ? "X" : f.width == 6 ? "ABC" : f.width == 9 ? "2023/2024" : "Line text";
        }
        values.push_back({f.name, text});
    }
    return values;
}

CalcOffice::CalcOffice() {
    std::vector<coretest::TestField> rates;
    for (const RatesRecordField& f : kRatesRecordFields)
        rates.push_back({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
    std::vector<coretest::TestField> settmisc;
    for (int i = 0; i < kOfficeSettingsFieldCount; ++i) {
        const OfficeSettingField& f = OfficeSettingsFields[i];
        settmisc.push_back({f.name, f.type, f.width, f.decimals});
    }
    m_ready = office.MakeCatalogTable(kProps, FieldsOfPart(kProps, CalcPart::Props)) &&
              office.MakeCatalogTable(kConds, FieldsOfPart(kConds, CalcPart::Conds)) &&
              office.MakeCatalogTable(kRates, rates) && office.MakeCatalogTable(kSettmisc, settmisc) &&
              office.MakeCatalogTable(kTrustacc, {{"ONLINESTAM", 'L', 1}, {"TRUSTNAME", 'C', 40}});
    // An index can only be made on a table that exists, so this follows the tables; the first
    // failure ends the loop and leaves Ready false.
    for (int row : {kPropsIndexRow, kCondsIndexRow, kRatesIndexRow}) {
        if (!m_ready) break;
        const IndexCatalogEntry& entry = IndexCatalog[row];
        DATA4* t = d4open(office.Builder(), office.dataDir + entry.tableFile);
        TAG4INFO tags[] = {{entry.tagName, entry.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        m_ready = t && i4create(t, office.dataDir + entry.indexFile, tags) != nullptr;
        if (t) d4close(t);
    }
    // A failed open or create leaves its error code on the connection, where it would make later
    // calls fail; the same reset in the methods below has the same reason.
    error4set(office.Builder(), 0);
    doc = office.NewSession();
    doc->m_firmCode = "ABC";
    doc->m_currentRefNum = "N1";
}

CString CalcOffice::Path(int table) const { return office.dataDir + "\\" + TableCatalog[table]; }

bool CalcOffice::AddFile(const CString& refNum, const Values& props, const Values& conds, const Values& rates) {
    for (const auto& [table, values] :
         {std::pair{kProps, &props}, std::pair{kConds, &conds}, std::pair{kRates, &rates}}) {
        // REFNUM leads the list. The first table that fails ends the work, and records already
        // added to the earlier tables stay.
        Values withKey = {{"REFNUM", refNum}};
        withKey.insert(withKey.end(), values->begin(), values->end());
        if (!AddRecord(table, withKey)) return false;
    }
    return true;
}

bool CalcOffice::AddRecord(int table, const Values& values) {
    // The production index opens with the table and takes the new key.
    DATA4* t = d4open(office.Builder(), Path(table));
    if (!t) {
        error4set(office.Builder(), 0);
        return false;
    }
    bool ok = d4appendStart(t, 0) == 0;
    // Blanking the buffer leaves the fields the caller does not name blank instead of holding
    // whatever was there before.
    d4blank(t);
    for (const auto& [name, text] : values) {
        FIELD4* f = d4field(t, name);
        if (!f) {
            ok = false;
            continue;
        }
        f4assign(f, text);
    }
    // d4append stands before ok so that it runs even after an unknown field name; the result is
    // then false although the record was added.
    ok = d4append(t) == 0 && ok;
    d4close(t);
    error4set(office.Builder(), 0);
    return ok;
}

DATA4* CalcOffice::OpenAt(int table, const CString& refNum) {
    DATA4* t = d4open(office.Builder(), Path(table));
    if (!t) {
        error4set(office.Builder(), 0);
        return nullptr;
    }
    // These four are searched by REFNUM, trimmed on both sides because N1 is stored with seven
    // blanks after it; for other tables the first record is taken.
    const bool keyed = table == kProps || table == kConds || table == kRates || table == kBalance;
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        if (!keyed) return t;
        CString key = f4str(d4field(t, "REFNUM"));
        key.TrimRight();
        CString wanted = refNum;
        wanted.TrimRight();
        if (key == wanted) return t;
    }
    d4close(t);
    return nullptr;
}

bool CalcOffice::SetField(int table, const CString& refNum, const char* field, const CString& text) {
    DATA4* t = OpenAt(table, refNum);
    if (!t) return false;
    FIELD4* f = d4field(t, field);
    if (f) f4assign(f, text);
    d4close(t);
    error4set(office.Builder(), 0);
    return f != nullptr;
}

bool CalcOffice::SetFieldBytes(int table, const CString& refNum, const char* field, const CString& text) {
    DATA4* t = OpenAt(table, refNum);
    if (!t) return false;
    FIELD4* f = d4field(t, field);
    if (f) {
        std::string bytes(text.GetString());
        // The text is padded or cut to the field's width: 12.5 in a field of 12 becomes four
        // characters and eight blanks.
        bytes.resize(f4len(f), ' ');
        bytes.copy(f4ptr(f), bytes.size());
        // Writing through f4ptr bypasses f4assign, so the record must be marked as changed or
        // d4close would not write it.
        d4changed(t, 1);
    }
    const bool written = d4close(t) == 0 && f;
    error4set(office.Builder(), 0);
    return written;
}

// The text has the field's full width, so ABC in a C 6 field comes back with three blanks; an
// empty string means there is no such record or field.
CString CalcOffice::Field(int table, const CString& refNum, const char* field) {
    DATA4* t = OpenAt(table, refNum);
    if (!t) return CString();
    FIELD4* f = d4field(t, field);
    CString text = f ? CString(f4str(f)) : CString();
    d4close(t);
    error4set(office.Builder(), 0);
    return text;
}

std::map<std::string, CString> CalcOffice::Fields(int table, const CString& refNum) {
    std::map<std::string, CString> fields;
    DATA4* t = OpenAt(table, refNum);
    if (!t) return fields;
    for (short j = 1; j <= d4numFields(t); ++j) {
        FIELD4* f = d4fieldJ(t, j);
        fields[f4name(f)] = CString(f4str(f));
    }
    d4close(t);
    return fields;
}

std::string CalcOffice::Record(int table, const CString& refNum) {
    DATA4* t = OpenAt(table, refNum);
    if (!t) return std::string();
    std::string bytes(d4record(t), d4recWidth(t));
    d4close(t);
    return bytes;
}

}  // namespace calctest

namespace calctest {

// The record is found by the REFNUM it holds now, not by the one in the bytes. Bytes of another
// length than the record's are refused and nothing is written.
bool CalcOffice::PutRecord(int table, const CString& refNum, const std::string& bytes) {
    DATA4* t = OpenAt(table, refNum);
    if (!t) return false;
    const bool fits = bytes.size() == d4recWidth(t);
    if (fits) {
        bytes.copy(d4record(t), bytes.size());
        d4changed(t, 1);
    }
    const bool written = d4close(t) == 0 && fits;
    error4set(office.Builder(), 0);
    return written;
}

}  // namespace calctest
