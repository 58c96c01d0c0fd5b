// The role groups' codes, numbers and fills. See role_groups.h.
#include "letterdesk/role_groups.h"

#include "core/record_fields.h"
#include "platform/xbase/xbase.h"

namespace letterdesk {

namespace {

// Copies a company, authority or referrer record into a block of twenty consecutive general merge
// records. The caller puts codes and reference numbers into a RoleGroupTexts, then passes an open
// table with its code tag selected; the seek moves the table to the record, and the fill reads the
// fields from there. Block positions come from RoleGroupStart and RoleGroupSize, which BeginMerge
// derives, so it has to run before the loads. A null table, an empty code or a failed seek leaves
// the block's values as they were.
constexpr int kGroupRecords = 20;
constexpr int kClassDescriptionPosition = 13;

// A record number outside the catalogue is dropped, so a block running past the end is cut off
// there instead of writing beyond the vector.
void SetValue(MergeCatalogue& catalogue, int record, const CString& value) {
    if (record >= 0 && record < int(catalogue.GeneralMergeFields.size()))
        catalogue.GeneralMergeFields[size_t(record)].Value = value;
}

// Seeks the padded code; true on a live record holding it.
bool SeekCode(DATA4* table, const char* format, const CString& code) {
    CString key;
    key.Format(format, code.GetString());
    // d4deleted speaks of the current record, which is the wanted one only after an exact match,
    // hence the order. With "%-6s" the code AB is sought as AB and four blanks.
    return d4seek(table, key) == r4success && !d4deleted(table);
}

void LoadGroups(DATA4* table, MergeCatalogue& catalogue, RoleGroupTexts& groups, bool authorities) {
    if (!table) return;
    for (int g = 0; g < catalogue.RoleGroupCount && g < kRoleGroupEntries; ++g) {
        // One pass takes groups 0 to 5, the other 6 to 25. With start 48 and size 20, group 19 is
        // filled from 48 + 19 * 20 = 428.
        if ((g <= kLastAuthorityRoleGroup) != authorities) continue;
        const CString& code = groups.RoleGroupCodes[g];
        if (code.IsEmpty()) continue;
        if (SeekCode(table, "%-6s", code))
            FillRoleGroup(catalogue.RoleGroupStart + g * catalogue.RoleGroupSize, table, groups.RoleGroupNumbers[g],
                          catalogue);
    }
}

}  // namespace

RoleGroupTexts& RoleGroups() {
    static RoleGroupTexts texts;
    return texts;
}

CString ClassDescription(const CString& classText) {
    static const struct {
        const char* letter;
        const char* text;
    } kClasses[] = {
        {"S", "Settlement Agent"},       {"L", "Lawyer or Solicitor"},    {"R", "Real Estate Agent"},
        {"B", "Bank/Building Society"},  {"A", "Authority (Local/Govt)"}, {"D", "Developer or Builder"},
        {"V", "Surveying Firm"},         {"K", "Architect or Draftsman"}, {"U", "Supplier"},
        {"C", "Client"},                 {"F", "Friend"},                 {"O", "Contractor"},
        {"Y", "Strata Company"},
    };
    for (const auto& c : kClasses)
        if (classText == c.letter) return c.text;
    return "";
}

void FillRoleGroup(int firstRecord, DATA4* table, const CString& numberText, MergeCatalogue& catalogue) {
    // The index is the offset in the block: for a block starting at 428, ADD1 at index 4 goes to
    // record 432.
    static const char* const kFields[kGroupRecords - 1] = {
        "CODE",   "NAME",   "SENDNAME", "GREETING", "ADD1", "ADD2",       "ADD3",  "O_ADD1", "O_ADD2", "O_ADD3",
        "TEL",    "FAX",    "CLASS",    nullptr,    "CLIENTFLAG", "EMAIL", "INDIVIFLAG", "ACN", "TELMOBI",
    };
    for (int p = 0; p < kGroupRecords - 1; ++p) {
        // Skipped before the name is used, because this entry is null.
        if (p == kClassDescriptionPosition) continue;
        const char* name = kFields[p];
        const bool flag = CString(name) == "CLIENTFLAG" || CString(name) == "INDIVIFLAG";
        SetValue(catalogue, firstRecord + p,
                 flag ? CString(FieldTrue(table, name) ? "Y" : "N") : FieldText(table, name).TrimRight(' '));
    }
    SetValue(catalogue, firstRecord + kGroupRecords - 1, numberText);
}

void LoadAuthorityGroups(DATA4* table, MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    LoadGroups(table, catalogue, groups, true);
}

void LoadCompanyGroups(DATA4* table, MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    LoadGroups(table, catalogue, groups, false);
}

void FillReferrerGroup(int firstRecord, DATA4* table, const CString& code, MergeCatalogue& catalogue) {
    // d4top fails on an empty list and ends the fill before the seek. Unlike FillRoleGroup, this
    // fill also writes offset 13, as "N".
    if (!table || d4top(table) != r4success || !SeekCode(table, "%-5s", code)) return;
    // null: the list has no such field and the position holds "N".
    static const char* const kFields[kGroupRecords] = {
        "NAMECODE", "NAME",    "CONTACT", "SALUTATION", "ADD1",     "ADD2",  "ADD3",
        "PHYS_ADD1", "PHYS_ADD2", "PHYS_ADD3", "TELHOME", "TELFAX", "TELMOBI", nullptr,
        "COMPNAME", nullptr,   nullptr,   "EMAIL",      "COMMENT",  nullptr,
    };
    for (int p = 0; p < kGroupRecords; ++p)
        SetValue(catalogue, firstRecord + p, kFields[p] ? FieldText(table, kFields[p]).TrimRight(' ') : CString("N"));
}

}  // namespace letterdesk
