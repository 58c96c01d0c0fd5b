// The merge-field catalogue: every name a Word template (a merge field) or a text template (a
// variable) can use for a piece of settlement data, where its value comes from and how it is
// written out. Three arrays of MergeField records (general, party, database) and the list of
// tables the database records are read from, all held by one MergeCatalogue.
//
// The merge engine reads and writes the arrays directly. Per merge: BeginMerge, then MarkUsed
// for each name a Word template uses, then the value gatherer fills Value, then the output.
// Only State, Value, IsAmount and FormatFlags ever change; names, codes and order never do,
// and other code relies on the positions of the records.
#pragma once

#include "platform/mfc/cstring.h"

#include <span>
#include <vector>

struct DATA4;
struct TAG4;

namespace letterdesk {

// State bits (and Kind, which is the State a merge starts with).
constexpr int MERGE_GATHER = 0x01;   // in use in every merge
constexpr int MERGE_BY_KEY = 0x02;   // written under its Key (named by it, or Kind 3)
constexpr int MERGE_BY_WORD = 0x04;  // named by its WordName
constexpr int MERGE_TEXT = 0x08;     // read for a text template (database records)
constexpr int MERGE_BY_ALT = 0x10;   // named by its AltName

// FormatFlags bits.
constexpr int STYLE_UPPER = 0x01;         // upper case (text route only)
constexpr int STYLE_DEAR = 0x02;          // a greeting
constexpr int STYLE_SINGLE_SPACE = 0x04;  // two adjacent blanks become one

// One record of the catalogue. An empty Key marks the end of an array.
struct MergeField {
    int Kind = 0;      // 0, 1 (MERGE_GATHER) or 3 (MERGE_GATHER | MERGE_BY_KEY)
    int State = 0;     // the current merge's bits
    CString Key;       // upper case
    CString WordName;  // mixed case, may be empty
    CString TextCode;  // the text-template variable, may be empty
    CString Value;     // the current merge's value
    int IsAmount = 0;  // 1: money with two decimals; never reset by a merge
    int FormatFlags = 0;
    CString AltName;  // a second Word name, may be empty
};

// One table a merge reads. File names are relative to the data folder and begin with a
// backslash; KeyField, Tag and IndexFile are all empty for a table of one record.
struct MergeTable {
    CString Alias;
    CString DbfFile;
    CString KeyField;
    CString Tag;
    CString IndexFile;
};

// The constant rows the working arrays are built from.
struct DatabaseFieldRow {
    int Kind;
    const char* Key;
    const char* WordName;
    const char* TextCode;
    int FormatFlags;
};

// Where a party record's value comes from: a field of the side's selected party record
// (trimmed), "Y"/"F" from its COMPFLAG, the side's kind ("C", "S" or "P"), or the side's
// parties text.
enum class PartySource { Field, CompanyFlag, SideKind, PartiesText };

// A party row; its Kind is always MERGE_GATHER.
struct PartyFieldRow {
    const char* Key;
    const char* WordName;
    const char* TextCode;
    int FormatFlags;
    PartySource Source;
    const char* Field;  // for PartySource::Field
};

struct MergeTableRow {
    const char* Alias;
    const char* DbfFile;
    const char* KeyField;
    const char* Tag;
    const char* IndexFile;
};

constexpr int kGeneralMergeSlots = 2048;
constexpr int kPartyMergeSlots = 45;
constexpr int kDatabaseMergeSlots = 1220;
constexpr int kMergeTableCount = 13;

constexpr int kPartyMergeRowCount = 44;
constexpr int kDatabaseMergeRowCount = 1219;
extern const PartyFieldRow PartyMergeFieldRows[kPartyMergeRowCount];
extern const DatabaseFieldRow DatabaseMergeFieldRows[kDatabaseMergeRowCount];
extern const MergeTableRow MergeTableRows[kMergeTableCount];

// The rows of MergeTables that the letters library opens by number.
enum MergeTableNumber : int {
    kCompanyMergeTable = 0,
    kUsersMergeTable = 1,
    kPurchMergeTable = 5,
    kVendorMergeTable = 7,
    kLocalAuthorityMergeTable = 9,
};

// The general records, 636 of them: built by rule (records 0 to 47 as listed, the 29 role
// groups from their prefixes and suffix lists, the exceptions, text codes, alternate names
// and the company-question selectors).
std::vector<MergeField> GeneralMergeFieldRecords();

enum class MergeArray { General, Party, Database };
enum class PartySide { Vendor, Purchaser };

class MergeCatalogue {
public:
    // The catalogue as the letters library ships it.
    MergeCatalogue();
    // The shipped general records with party and database rows of the caller's (tests).
    MergeCatalogue(std::span<const PartyFieldRow> party, std::span<const DatabaseFieldRow> database);

    // Each array has its fixed number of slots: the records, the end record, empty slots.
    std::vector<MergeField> GeneralMergeFields;   // kGeneralMergeSlots
    std::vector<MergeField> PartyMergeFields;     // kPartyMergeSlots
    std::vector<MergeField> DatabaseMergeFields;  // kDatabaseMergeSlots
    MergeTable MergeTables[kMergeTableCount];
    // Per MergeTables row, the table and tag of the letter in progress; the value gatherer
    // opens them and the letters library closes and clears them.
    DATA4* MergeTableHandles[kMergeTableCount] = {};
    TAG4* MergeTagHandles[kMergeTableCount] = {};
    // Per open table: the gather that opened it found the file's record (or the table's one
    // record) and reads its fields; false leaves the table's values empty.
    bool MergeTableOnFile[kMergeTableCount] = {};

    // Derived from the general and party keys by BeginMerge (and at construction).
    int GeneralFieldCount = 0;
    int PartyFieldCount = 0;
    int RoleGroupStart = 0;
    int RoleGroupSize = 0;
    int RoleGroupCount = 0;
    int SubAgentGroupStart = 0;

    // Resets State to Kind and empties Value on every record (general records 0 to 29 keep
    // their values), and derives the positions. FormatFlags and IsAmount are left alone.
    void BeginMerge();
    // Marks the first record a Word template's merge-field name denotes: database, then
    // general, then party records; on each record Key, then WordName, then AltName, each
    // equal to the name as written or in capitals. False when none matched.
    bool MarkUsed(const CString& name);
    // The first record of the array whose Key is `key` exactly, or -1.
    int FindField(MergeArray array, const CString& key) const;
    static bool IsInUse(const MergeField& record) { return record.State != 0; }

    // The MergeTables row of an alias in any case (the whole alias), or -1.
    int FindMergeTable(const CString& alias) const;

    // Fills one side's party records from `table`, standing on the selected party's
    // record: each row's source gives its value; a field the table lacks gives "".
    void FillPartyMergeValues(PartySide side, DATA4* table, const CString& kind, const CString& partiesText);
    // Whether party record `record` holds a side's parties text (escaped as
    // rtfproc::PartiesTextLiteral gives it).
    bool HoldsPartiesText(int record) const {
        return record >= 0 && size_t(record) < m_partySources.size() &&
               m_partySources[size_t(record)] == PartySource::PartiesText;
    }

private:
    void DerivePositions();
    std::vector<PartySource> m_partySources;
    std::vector<CString> m_partyFields;
};

// The letters library's one catalogue, built on first use.
MergeCatalogue& Catalogue();

}  // namespace letterdesk
