// The catalogue object: its arrays built from the constant rows, the reset of a merge and the
// searches by name. See merge_field.h.
#include "letterdesk/merge_field.h"

#include "platform/xbase/xbase.h"

#include <algorithm>

namespace letterdesk {

namespace {

// General records 0 to 29 hold values the letters library's set-up fills once per call.
constexpr int kKeptGeneralValues = 30;

template <typename Row>
MergeField Record(const Row& row, int kind) {
    // State, Value, IsAmount and AltName keep their defaults, so a record built here counts as
    // unused until BeginMerge copies Kind into State.
    MergeField f;
    f.Kind = kind;
    f.Key = row.Key;
    f.WordName = row.WordName;
    f.TextCode = row.TextCode;
    f.FormatFlags = row.FormatFlags;
    return f;
}

MergeField PartyRecord(const PartyFieldRow& row) { return Record(row, MERGE_GATHER); }
MergeField DatabaseRecord(const DatabaseFieldRow& row) { return Record(row, row.Kind); }

// The array's records, the end record and empty slots up to `slots`; rows beyond the last
// slot that can precede the end record are not taken.
template <typename Row, typename Make>
std::vector<MergeField> Slots(std::span<const Row> rows, int slots, Make make) {
    std::vector<MergeField> out;
    out.reserve(size_t(slots));
    // At most slots - 1 rows are taken, so the resize below leaves at least one default record,
    // and its empty Key is what ends every scan. With the 45 party slots, 44 rows fit and slot 44
    // is the end record.
    for (const Row& row : rows.first(std::min(rows.size(), size_t(slots - 1)))) out.push_back(make(row));
    out.resize(size_t(slots));
    return out;
}

// A name matches a catalogue name written as it is or in capitals, byte for byte.
bool Names(const CString& catalogueName, const CString& name, const CString& upper) {
    return catalogueName == name || catalogueName == upper;
}

}  // namespace

MergeCatalogue::MergeCatalogue()
    : MergeCatalogue(std::span<const PartyFieldRow>(PartyMergeFieldRows),
                     std::span<const DatabaseFieldRow>(DatabaseMergeFieldRows)) {}

MergeCatalogue::MergeCatalogue(std::span<const PartyFieldRow> party, std::span<const DatabaseFieldRow> database) {
    GeneralMergeFields = GeneralMergeFieldRecords();
    // Pads the built records with empty ones up to the fixed size. The loops below index up to the
    // slot constants without asking the vector for its size, so it must not be shorter.
    GeneralMergeFields.resize(kGeneralMergeSlots);
    PartyMergeFields = Slots(party, kPartyMergeSlots, PartyRecord);
    DatabaseMergeFields = Slots(database, kDatabaseMergeSlots, DatabaseRecord);
    for (int i = 0; i < kMergeTableCount; ++i) {
        const MergeTableRow& row = MergeTableRows[i];
        MergeTables[i] = {row.Alias, row.DbfFile, row.KeyField, row.Tag, row.IndexFile};
    }
    // The limit is the same as in Slots, so entry i of both source lists describes
    // PartyMergeFields[i]. Change one limit without the other and FillPartyMergeValues pairs
    // records with the wrong sources.
    for (size_t i = 0; i < party.size() && i + 1 < size_t(kPartyMergeSlots); ++i) {
        m_partySources.push_back(party[i].Source);
        // A null Field is stored as an empty name, which the field lookup in FillPartyMergeValues
        // answers with an empty value.
        m_partyFields.push_back(party[i].Field ? party[i].Field : "");
    }
    DerivePositions();
}

void MergeCatalogue::DerivePositions() {
    // Stands only if no slot has an empty Key; otherwise the scan lowers it to the index of the
    // end record.
    GeneralFieldCount = kGeneralMergeSlots;
    for (int i = 0; i < kGeneralMergeSlots; ++i) {
        const CString& key = GeneralMergeFields[size_t(i)].Key;
        // The keys must come in this order, since each step uses the result of the one before. If
        // DOLA_CODE stood at 10 and DOLA_NUMBER at 14, the size would be 5; with
        // OTHER_REAL_ESTATE_AGENT_CODE at 30 the count would be 21 / 5 = 4, the remainder being
        // dropped.
        if (key == "DOLA_CODE") RoleGroupStart = i;
        else if (key == "DOLA_NUMBER") RoleGroupSize = i - RoleGroupStart + 1;
        else if (key == "OTHER_REAL_ESTATE_AGENT_CODE")
            RoleGroupCount = RoleGroupSize > 0 ? (i - RoleGroupStart + 1) / RoleGroupSize : 0;
        else if (key == "SUBAGENT_CODE") SubAgentGroupStart = i;
        else if (key.IsEmpty()) {
            GeneralFieldCount = i;
            break;
        }
    }
    PartyFieldCount = kPartyMergeSlots;
    for (int i = 0; i < kPartyMergeSlots; ++i)
        if (PartyMergeFields[size_t(i)].Key.IsEmpty()) {
            PartyFieldCount = i;
            break;
        }
}

void MergeCatalogue::BeginMerge() {
    for (int i = 0; i < kGeneralMergeSlots; ++i) {
        MergeField& f = GeneralMergeFields[size_t(i)];
        // An assignment, not an OR, so the marks of the previous merge disappear and a record of
        // Kind 0 is out of use until something marks it again.
        f.State = f.Kind;
        if (i >= kKeptGeneralValues) f.Value.Empty();
        if (f.Key.IsEmpty()) break;
    }
    for (MergeField& f : PartyMergeFields) {
        if (f.Key.IsEmpty()) break;
        f.State = f.Kind;
        f.Value.Empty();
    }
    for (MergeField& f : DatabaseMergeFields) {
        if (f.Key.IsEmpty()) break;
        f.State = f.Kind;
        f.Value.Empty();
    }
    DerivePositions();
}

bool MergeCatalogue::MarkUsed(const CString& name) {
    // Unused WordName and AltName fields and the empty slots all hold empty strings, so an empty
    // name would match the first of them.
    if (name.IsEmpty()) return false;
    CString upper = name;
    upper.MakeUpper();
    auto mark = [&](MergeField& f) {
        // The bit is added to those already there: a record of Kind 1 named by its WordName goes
        // from 0x01 to 0x05, and a later use by Key makes it 0x07.
        if (Names(f.Key, name, upper)) f.State |= MERGE_BY_KEY;
        else if (Names(f.WordName, name, upper)) f.State |= MERGE_BY_WORD;
        else if (Names(f.AltName, name, upper)) f.State |= MERGE_BY_ALT;
        else return false;
        return true;
    };
    // Runs over the empty slots too, which cannot match because the name is not empty. A name that
    // several arrays share marks the database record only.
    for (MergeField& f : DatabaseMergeFields)
        if (mark(f)) return true;
    for (int i = 0; i < GeneralFieldCount; ++i)
        if (mark(GeneralMergeFields[size_t(i)])) return true;
    for (int i = 0; i < PartyFieldCount; ++i)
        if (mark(PartyMergeFields[size_t(i)])) return true;
    return false;
}

int MergeCatalogue::FindField(MergeArray array, const CString& key) const {
    const std::vector<MergeField>* records = &DatabaseMergeFields;
    // The database array has no derived count, so all its slots are searched. The other two stop
    // before their end record, by the counts DerivePositions last set.
    int count = kDatabaseMergeSlots;
    if (array == MergeArray::General) records = &GeneralMergeFields, count = GeneralFieldCount;
    if (array == MergeArray::Party) records = &PartyMergeFields, count = PartyFieldCount;
    for (int i = 0; i < count; ++i)
        if ((*records)[size_t(i)].Key == key) return i;
    return -1;
}

int MergeCatalogue::FindMergeTable(const CString& alias) const {
    CString upper = alias;
    upper.MakeUpper();
    // Only the argument is put in capitals, so the aliases in MergeTableRows must be written in
    // capitals to be found.
    for (int i = 0; i < kMergeTableCount; ++i)
        if (MergeTables[i].Alias == upper) return i;
    return -1;
}

void MergeCatalogue::FillPartyMergeValues(PartySide side, DATA4* table, const CString& kind,
                                          const CString& partiesText) {
    const char* prefix = side == PartySide::Vendor ? "VENDOR__" : "PURCH__";
    const int prefixLength = side == PartySide::Vendor ? 8 : 7;
    CString parties = partiesText;
    // The text-template processor turns 0xE6 into a paragraph break.
    parties.Replace(" & ", "\xE6");
    // Catches an ampersand without blanks. The spaced form has to be replaced first, so that \"A &
    // B\" and \"A&B\" both become A, 0xE6, B with no blanks left at the break.
    parties.Replace("&", "\xE6");
    // Gives an empty string for a null table, an empty name or a field the table lacks. Memo text
    // is stored outside the record and needs its own call.
    auto field = [&](const char* name) {
        FIELD4* f = table && name && *name ? d4field(table, name) : nullptr;
        if (!f) return CString();
        CString text = f4type(f) == r4memo ? CString(f4memoStr(f)) : CString(f4str(f));
        return text.Trim();
    };
    // A row with an empty Key ends PartyFieldCount early, so the source list can be longer than
    // the records in use.
    const size_t count = std::min(m_partySources.size(), size_t(PartyFieldCount));
    for (size_t i = 0; i < count; ++i) {
        MergeField& record = PartyMergeFields[i];
        // Records of the other side are left as they are, so the two sides can be filled in
        // separate calls.
        if (record.Key.Left(prefixLength) != prefix) continue;
        switch (m_partySources[i]) {
            case PartySource::Field: record.Value = field(m_partyFields[i]); break;
            // Anything but \"T\" gives \"F\", including a missing field or a null table.
            case PartySource::CompanyFlag: record.Value = field("COMPFLAG") == "T" ? "Y" : "F"; break;
            case PartySource::SideKind: record.Value = kind; break;
            case PartySource::PartiesText: record.Value = parties; break;
        }
    }
}

MergeCatalogue& Catalogue() {
    static MergeCatalogue catalogue;
    return catalogue;
}

}  // namespace letterdesk
