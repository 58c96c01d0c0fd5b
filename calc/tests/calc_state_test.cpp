// The member table and the state it declares: the members of each part counted from their
// rows, each name once, the rates rows as the schema's list, look-up by name and the arrays'
// indexing, blanking and the whole-state copy.
#include "calc/calc_state.h"
#include "core/office_settings.h"
#include "core/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Upper-cases a name so that field names compare without regard to case. The cast to unsigned char
// matters because toupper is undefined for negative values, which a plain char can hold.
std::string Upper(const char* s) {
    std::string u(s);
    for (char& c : u) c = char(toupper(static_cast<unsigned char>(c)));
    return u;
}

// True for a row that brings a field into a member: it names a field and is a Scalar or an Entry.
// Array and Write rows fail it, so an array is counted through its entries and not once more as a
// whole. The field pointer is read without a check, so it must not be null.
bool Loads(const CalcStateRow& row) {
    return *row.field && (row.row == CalcRowType::Scalar || row.row == CalcRowType::Entry);
}

TEST(CalcStateTable, EachPartHasItsMembersAndFields) {
    // Members counts rows and fields keeps the distinct upper-cased names, so the two differ where
    // several members load from one field: the Conds part has 57 members on 55 fields.
    struct Count {
        int members = 0;
        std::set<std::string> fields;
    };
    std::map<CalcPart, Count> parts;
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        if (!Loads(row)) continue;
        ++parts[row.part].members;
        parts[row.part].fields.insert(Upper(row.field));
    }
    EXPECT_EQ(parts[CalcPart::Props].members, 11);
    EXPECT_EQ(parts[CalcPart::Conds].members, 57);
    EXPECT_EQ(parts[CalcPart::Conds].fields.size(), 55u);
    EXPECT_EQ(parts[CalcPart::Rates].members, 832);
    EXPECT_EQ(parts[CalcPart::Rates].fields.size(), 832u);
    EXPECT_EQ(parts[CalcPart::Settmisc].members, 74);
    // Asked with count because operator[] would add an empty entry for each part and make the
    // answer wrong.
    EXPECT_EQ(parts.count(CalcPart::Derived) + parts.count(CalcPart::Working), 0u) << "no field loads those";

    // The member list's count of each outgoing group.
    std::map<std::string, int> groups;
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        if (!Loads(row) || row.part != CalcPart::Rates) continue;
        // The first four letters name the group: EXT5PEN counts under EXT5. The five names in the
        // loop below start otherwise but belong with land tax, so they are moved to LTAX; without
        // that LANDTAX would count under LAND.
        std::string prefix = Upper(row.field).substr(0, 4);
        for (const char* landTax : {"TAXABLEVAL", "B_TAXAREA", "A_TAXAREA", "LANDTAX", "MRITAX"})
            if (Upper(row.field) == landTax) prefix = "LTAX";
        ++groups[prefix];
    }
    const std::map<std::string, int> expected = {{"WAWA", 41}, {"BUSS", 48}, {"WAEX", 25}, {"SHIR", 35}, {"LTAX", 27},
                                                 {"STRA", 29}, {"EXTR", 33}, {"EXT1", 33}, {"EXT5", 33}, {"EXT8", 33}};
    // A group with no rows reads as 0 here and fails against its expected count. Groups outside
    // the list are not checked.
    for (const auto& [prefix, count] : expected) EXPECT_EQ(groups[prefix], count) << prefix;

    // Each Settmisc row is looked up here, without the Loads filter used for the counts, so a row
    // of that part with no matching office setting fails whatever its kind.
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        if (row.part == CalcPart::Settmisc) {
            EXPECT_NE(FindOfficeSettingField(row.field), nullptr) << row.field;
        }
    }
    ASSERT_NE(FindCalcMember("ActingForCode"), nullptr);
    EXPECT_EQ(FindCalcMember("ActingForCode")->part, CalcPart::Derived);
}

TEST(CalcStateTable, EveryNameOnceAndCaseCounts) {
    std::set<std::string> names;
    std::set<std::string> entryNames;
    // Entry names are gathered in a pass of their own, so the scalar check below sees the full set
    // whatever order the rows stand in. Entries with an empty name are skipped, or the second of
    // them would count as a duplicate.
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        if (row.row == CalcRowType::Entry && *row.name) {
            EXPECT_TRUE(entryNames.insert(row.name).second) << row.name;
        }
    }
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        if (row.row != CalcRowType::Scalar && row.row != CalcRowType::Array) continue;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // An extra-rate array shares its name with its entry 0 only.
        if (row.row == CalcRowType::Scalar) {
            EXPECT_EQ(entryNames.count(row.name), 0u) << row.name;
        }
    }
    // Two pairs differ only in the case of their letters and are separate members in separate
    // parts, so the look-up has to compare case exactly. A look-up that ignored case would return
    // one row for both.
    for (const char* name : {"METROFLAG", "MetroFlag", "PURCHOCCUP", "PurchOccup"}) {
        const CalcStateRow* row = FindCalcMember(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_STREQ(row->name, name);
    }
    EXPECT_EQ(FindCalcMember("METROFLAG")->part, CalcPart::Conds);
    EXPECT_EQ(FindCalcMember("MetroFlag")->part, CalcPart::Rates);
    EXPECT_EQ(FindCalcMember("metroflag"), nullptr);
    EXPECT_EQ(FindCalcMember("EXT5PEN"), nullptr) << "spelt as the member list spells it";
    // Names of every part and kind, spelt as the member list has them.
    for (const char* name : {"OpenDate",   "V_SettComp", "DateAdju",   "FULL_DEPOS",   "LtaxPurchOccup", "rateltax",
                             "RATECOMPC",  "RateGSTD",   "YearPeriod", "WAWACur",      "SHIRPCur",       "WAExcon1",
                             "b_taxarea",  "ltaxvtru",   "stralotent", "STRAInsure",   "extrArr",        "ext8Arr",
                             "VEnqFee",    "HELDLINEC1", "MISCLINEI2", "StrataEnqFee", "DATECONT",       "FEES_REQC",
                             "ONLINESTAM", "VScaleCode", "PScaleCode", "MORTDISC",     "HELD",           "MISCCODE"})
        EXPECT_NE(FindCalcMember(name), nullptr) << name;
}

TEST(CalcStateTable, ArraysIndexAsTheirFieldsNumberThem) {
    SettlementCalcState s;
    const CalcStateRow* pen = FindCalcMember("ext5pen");
    ASSERT_NE(pen, nullptr);
    // One entry row ties three names together: ext5pen is looked up by name, stored at index 5 of
    // extrpen and loaded from the field EXT5PEN.
    EXPECT_EQ(pen->index, 5);
    EXPECT_STREQ(pen->member, "extrpen");
    EXPECT_STREQ(pen->field, "EXT5PEN");
    // Comparing addresses shows that the look-up reaches into this very state and not a copy.
    // Asking for a type other than the member's own gives null, so a caller has to test the
    // result.
    EXPECT_EQ(CalcMemberValue<double>(s, *pen), &s.extrpen[5]);
    EXPECT_EQ(CalcMemberValue<int>(s, *pen), nullptr) << "an amount is not an int";
    EXPECT_EQ(CalcMemberValue<double>(s, *FindCalcMember("extrpen")), &s.extrpen[0]);
    EXPECT_EQ(CalcMemberValue<CString>(s, *FindCalcMember("EXTRNAME")), &s.EXTRNAME[0]);

    const CalcStateRow* held = FindCalcMember("HELDCODE");
    ASSERT_NE(held, nullptr);
    // A size of 19 means the entries 0 to 18: index 18 is the last one, and 19 gives null instead
    // of an address past the end.
    EXPECT_EQ(held->size, 19);
    EXPECT_EQ(CalcMemberValue<char>(s, *held, 18), &s.HELDCODE[18]);
    EXPECT_EQ(CalcMemberValue<char>(s, *held, 19), nullptr);
    std::map<std::string, std::pair<std::string, int>> fields;
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        if (row.row == CalcRowType::Entry) fields[row.field] = {row.member, row.index};
    }
    // The number inside a field's name is the array index as it stands, not less one: MORT4DISC is
    // MORTDISC[4]. A field without a number, such as EXTRCUR, is entry 0.
    EXPECT_EQ(fields["MORT4DISC"], std::make_pair(std::string("MORTDISC"), 4));
    EXPECT_EQ(fields["ENCUM1GST"], std::make_pair(std::string("ENCUMGST"), 1));
    EXPECT_EQ(fields["MISCHELD18"], std::make_pair(std::string("MISCHELD"), 18));
    EXPECT_EQ(fields["HELDGST12"], std::make_pair(std::string("HELDGST"), 12));
    EXPECT_EQ(fields.count("HELD13"), 0u) << "the record stores twelve held lines";
    EXPECT_EQ(fields["EXTRCUR"], std::make_pair(std::string("EXTRCUR"), 0));
    EXPECT_EQ(fields["EXT8DESC"], std::make_pair(std::string("EXTRDESC"), 8));
}

// The rates rows are the record: one definition per field, the version-79 ones in the
// schema's list in their order, kinds that fit their types, and writes of members whose kind
// is the one written.
TEST(CalcStateTable, RatesRowsDefineTheRecord) {
    std::map<std::string, const CalcStateRow*> defined;
    int always = 0;
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        // A Write row defines no field, so it is checked against the member it writes and then
        // left out of the map; otherwise its field could clash with the row that defines it. Its
        // Always flag still counts.
        if (row.row == CalcRowType::Write) {
            const CalcStateRow* from = FindCalcMember(row.member);
            ASSERT_NE(from, nullptr) << row.member;
            EXPECT_EQ(from->kind, row.kind) << row.field;
            if (row.save == CalcSave::Always) ++always;
            continue;
        }
        if (row.part != CalcPart::Rates || row.type == 0) continue;
        EXPECT_TRUE(defined.emplace(Upper(row.field), &row).second) << row.field;
        if (row.save == CalcSave::Always) ++always;
        // Compares two conditions, so it holds both ways: a row that is not saved has step 0, and
        // a saved row has some other step.
        EXPECT_EQ(row.save == CalcSave::No, row.step == 0) << row.field;
        const char type = row.type;
        // The kind decides how a value is handled and the type how it is stored, so each kind
        // allows only certain types. Days and Number must be whole, hence no decimals. LetterCode
        // is not accepted for a rates field.
        switch (row.kind) {
            case CalcKind::Amount: EXPECT_EQ(type, 'N') << row.field; break;
            case CalcKind::Days:
            case CalcKind::Number: EXPECT_TRUE(type == 'N' && row.decimals == 0) << row.field; break;
            case CalcKind::Date: EXPECT_TRUE(type == 'D' && row.width == 8) << row.field; break;
            case CalcKind::Flag: EXPECT_TRUE(type == 'L' && row.width == 1) << row.field; break;
            case CalcKind::Letter: EXPECT_TRUE(type == 'C' && row.width == 1) << row.field; break;
            case CalcKind::Text: EXPECT_EQ(type, 'C') << row.field; break;
            case CalcKind::LetterCode: ADD_FAILURE() << row.field; break;
        }
    }
    // At least 27 of these definitions load no member, since only 832 rates rows pass Loads.
    EXPECT_EQ(defined.size(), 859u);
    EXPECT_EQ(always, 14 + 3);
    const SchemaStep& rates = DatabaseSchema[2];
    // The step is picked by its position in the schema, so the table number is checked before its
    // fields are trusted.
    ASSERT_EQ(rates.table, 34);
    for (int i = 0; i < rates.fieldCount; ++i) {
        const CalcStateRow* row = defined[rates.fields[i].name];
        ASSERT_NE(row, nullptr) << rates.fields[i].name;
        // Positions count from 1, because 0 marks a row outside the version-79 list: the first
        // field, i = 0, must carry 1.
        EXPECT_EQ(row->v79, i + 1) << rates.fields[i].name;
    }
    // The loop above goes from the list to the rows; this count goes the other way and would show
    // a numbered row that the list does not have. It reads through each pointer in the map, which
    // the null check in the loop makes possible.
    EXPECT_EQ(std::count_if(defined.begin(), defined.end(), [](const auto& d) { return d.second->v79 != 0; }), 493);
    // The widths chosen for the fields the version-79 list leaves open.
    const std::map<std::string, std::tuple<char, int, int>> chosen = {
        {"WAWACUR", {'N', 10, 2}},    {"SHIRVDAY", {'N', 3, 0}},   {"EXTRPERC", {'N', 2, 0}},
        {"WAWAACR1", {'N', 5, 2}},    {"HELD1", {'N', 11, 2}},     {"MISCGST6", {'N', 10, 2}},
        {"MISCLINE12", {'C', 50, 0}}, {"WAEXRAT", {'N', 12, 4}},   {"WAEXDCON", {'N', 12, 4}},
        {"LTAXCUR", {'N', 12, 2}},    {"STRAVDAY", {'N', 3, 0}},   {"STRALOTENT", {'N', 5, 0}},
        {"STRATOTENT", {'N', 5, 0}},  {"ADJUSTDATE", {'D', 8, 0}}, {"PURCHFHB", {'L', 1, 0}},
        {"VPETTC", {'C', 1, 0}},      {"YEARPERIOD", {'C', 9, 0}}, {"EXTRNAME", {'C', 50, 0}},
        {"REFNUM", {'C', 9, 0}},      {"STAMPFORMS", {'N', 3, 0}}};
    for (const auto& [name, shape] : chosen) {
        ASSERT_NE(defined[name], nullptr) << name;
        EXPECT_EQ(std::make_tuple(defined[name]->type, defined[name]->width, defined[name]->decimals), shape) << name;
    }
}

// The opening copy of an adjustment dialog keeps what it copied; blanking gives the initial
// state, the loaded key forgotten.
TEST(CalcState, CopyAndBlank) {
    SettlementCalcState& s = CalcState();
    EXPECT_EQ(&s, &CalcState());
    // The state is shared by the whole process, so it is blanked before use in case another test
    // left values in it.
    BlankCalcState(s);
    s.WAWACur = 12.5;
    s.AdjustDate = 1700000000;
    s.STRAENQVP = 'V';
    s.EXTRNAME[3] = "Shire of Broome";
    s.MISC[18] = 4.25;
    s.m_loadedRefNum = "N1       ";
    // Copied by value. The changes to s that follow must not show in the copy, including the text
    // inside an array.
    const SettlementCalcState opening = s;
    s.WAWACur = 0;
    s.EXTRNAME[3] = "changed";
    EXPECT_EQ(opening.WAWACur, 12.5);
    EXPECT_EQ(opening.EXTRNAME[3], "Shire of Broome");
    EXPECT_EQ(opening.MISC[18], 4.25);
    EXPECT_EQ(opening.m_loadedRefNum, "N1       ");

    BlankCalcState(s);
    EXPECT_EQ(s.AdjustDate, 0);
    EXPECT_EQ(s.STRAENQVP, '\0');
    EXPECT_EQ(s.EXTRNAME[3], "");
    EXPECT_EQ(s.MISC[18], 0.0);
    EXPECT_EQ(s.m_loadedRefNum, "");
}

}  // namespace
