// The value gatherer. See merge_gather.h.
#include "letterdesk/merge_gather.h"

#include "letterdesk/execution_clauses.h"
#include "letterdesk/file_merge_values.h"
#include "letterdesk/merge_table_access.h"
#include "letterdesk/merge_values.h"
#include "letterdesk/party_names.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xbase/xbase.h"

namespace letterdesk {

namespace {

// Now means this call opened the table, Before that a handle was already held and the table was
// not moved, Failed that the table or its index did not open. After Failed the handle may still be
// set, so callers that care must look at it.
enum class Opened { Now, Before, Failed };

// The row's table and, for a keyed row, its index with the row's tag, as the gather opens
// them: the table is kept in the catalogue even when its index fails.
Opened OpenRow(CODE4* engine, MergeCatalogue& catalogue, int row, const CString& databaseFolder) {
    if (catalogue.MergeTableHandles[row]) return Opened::Before;
    const MergeTable& table = catalogue.MergeTables[row];
    DATA4* data = nullptr;
    if (OpenMergeTable(engine, table, data, databaseFolder) != 1) return Opened::Failed;
    // Stored before the index is tried, so that CloseMergeTables finds the table and closes it if
    // the index fails.
    catalogue.MergeTableHandles[row] = data;
    d4top(data);
    // A row without a KeyField has a single record, where d4top has already placed the table, so
    // there is no index to open.
    if (table.KeyField.IsEmpty()) return Opened::Now;
    INDEX4* index = nullptr;
    if (OpenMergeIndex(engine, table, data, index, databaseFolder) != 1) return Opened::Failed;
    // OpenMergeIndex has just selected the row's tag, and this reads that selection back.
    catalogue.MergeTagHandles[row] = d4tagSelected(data);
    return Opened::Now;
}

bool Fail(MergeCatalogue& catalogue) {
    CloseMergeTables(catalogue);
    return false;
}

void DeriveOnFirstOpening(const CString& alias, DATA4* record, int mode, const CString& firmCode, GatherState& state,
                          MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    // A null record means the settlement file has none in this table; the derivation is still
    // called. Tables with other aliases derive nothing.
    if (alias == "RATES") DeriveRatesValues(record, catalogue, groups);
    else if (alias == "PROPS") DerivePropsValues(record, mode, firmCode, state, catalogue, groups);
    else if (alias == "CONDS") DeriveCondsValues(record, catalogue, groups);
}

// Step 1: the database records in use.
bool WalkDatabaseRecords(CODE4* engine, const CString& databaseFolder, const CString& fileReference, int mode,
                         const CString& firmCode, GatherState& state, MergeCatalogue& catalogue,
                         RoleGroupTexts& groups) {
    // A table that will not open is tried once per gather: its every field would repeat the
    // attempts and the message.
    bool failed[kMergeTableCount] = {};
    // The first record in use of a table opens it, positions it and runs its derivation; later
    // records of the same table only read their field.
    for (MergeField& slot : catalogue.DatabaseMergeFields) {
        if (slot.State == 0) continue;
        // A Key is the table alias, two underscores and the field name: PROPS__CITY splits at 5
        // into PROPS and CITY. Keys without the underscores, the end record's among them, are
        // passed over.
        const int split = slot.Key.Find("__");
        if (split < 0) continue;
        const CString alias = slot.Key.Left(split), fieldName = slot.Key.Mid(split + 2);
        const int row = catalogue.FindMergeTable(alias);
        if (row < 0) {
            CString text;
            text.Format("Unable to locate database %s", slot.Key.GetString());
            AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
            return Fail(catalogue);
        }
        if (failed[row]) continue;
        const Opened opened = OpenRow(engine, catalogue, row, databaseFolder);
        DATA4* table = catalogue.MergeTableHandles[row];
        // Only a failure that left no table is remembered and skipped. If just the index failed,
        // the table is held, so it is positioned now and comes back as Before for its later
        // fields.
        if (opened == Opened::Failed && !table) {
            failed[row] = true;
            continue;
        }
        // Done once per opening. The answer is kept in MergeTableOnFile, which is what the later
        // fields of this table go by.
        if (opened != Opened::Before) {
            const bool onFile = PositionMergeTable(catalogue.MergeTables[row], table, fileReference);
            catalogue.MergeTableOnFile[row] = onFile;
            DeriveOnFirstOpening(catalogue.MergeTables[row].Alias, onFile ? table : nullptr, mode, firmCode, state,
                                 catalogue, groups);
        }
        if (!catalogue.MergeTableOnFile[row]) continue;
        FIELD4* field = d4field(table, fieldName);
        if (!field) continue;
        const MergeFieldValue value = MergeFieldText(field, firmCode);
        slot.Value = value.Text;
        // Only ever raised here, so a record once found to be an amount stays one in later merges.
        if (value.IsAmount) slot.IsAmount = 1;
    }
    return true;
}

// Step 2: the conveyancer's users record, or the placeholders.
void FileOwner(CODE4* engine, const CString& databaseFolder, const CString& firmCode, const GatherState& state,
               MergeCatalogue& catalogue) {
    // A table or index that fails to open leaves the owner values untouched, without the
    // placeholders, and the gather goes on. The table may be open from step 1; moving it is
    // harmless to the values already copied into the slots.
    if (OpenRow(engine, catalogue, kUsersMergeTable, databaseFolder) == Opened::Failed) return;
    DATA4* users = catalogue.MergeTableHandles[kUsersMergeTable];
    // State is handed to DerivePropsValues in step 1, so this step must come after the walk.
    CString wanted = state.ConveyancerName;
    wanted.TrimRight(' ');
    // Stays null when the table is empty, the name is blank or no record matches, and
    // FillFileOwnerValues is then called without a record.
    DATA4* found = nullptr;
    if (d4top(users) == r4success && !wanted.IsEmpty()) {
        FIELD4* name = d4field(users, "USERNAME");
        // A seek also stops on a longer name that begins with this one.
        for (int rc = d4seek(users, state.ConveyancerName); rc == r4success;
             rc = d4seekNext(users, state.ConveyancerName)) {
            // If the table has no USERNAME field there is nothing to compare, and the first hit
            // that is not deleted is taken.
            CString held = name ? CString(f4str(name)) : wanted;
            // Both sides are compared without trailing blanks, as the field is padded to its
            // width. A seek for \"ANN LEE\" that stops on \"ANN LEEDS\" is refused here and the
            // loop moves to the next hit.
            if (!d4deleted(users) && held.TrimRight(' ') == wanted) {
                found = users;
                break;
            }
        }
    }
    FillFileOwnerValues(found, firmCode, catalogue);
}

// Steps 3 and 4: a role-group table, open or opened now.
bool RoleGroupTable(CODE4* engine, const CString& databaseFolder, int row, MergeCatalogue& catalogue,
                    DATA4*& table) {
    // Stricter than the walk of step 1: an index that fails to open counts as a failure even
    // though the table is held.
    if (OpenRow(engine, catalogue, row, databaseFolder) == Opened::Failed) return false;
    table = catalogue.MergeTableHandles[row];
    // A table opened in step 1 may stand on the settlement file's record, so it is sent back to
    // the top for the loaders.
    d4top(table);
    return true;
}

// Steps 5 and 6: one side's parties.
bool Side(CODE4* engine, const CString& databaseFolder, const CString& fileReference, const CString& firmCode,
          PartySide side, MergeCatalogue& catalogue) {
    const bool seller = side == PartySide::Vendor;
    const int row = seller ? kVendorMergeTable : kPurchMergeTable;
    DATA4* party = nullptr;
    if (!RoleGroupTable(engine, databaseFolder, row, catalogue, party)) return false;
    // The clause and names writers know the sides by number: 0 for the sellers, 1 for the buyers.
    const int sideNumber = seller ? 0 : 1;
    int selected = -1, count = 0;
    CString type;
    CSortStringArray keys;
    // Supplies the selection, type, keys and count that the steps below work from, so it has to
    // run first.
    if (!WritePartyNamesFile(party, fileReference, sideNumber, selected, type, keys, count)) return false;
    if (count < 1) {
        AfxMessageBox(seller ? "There are No Vendor Records for this file" : "There are No Purchaser Records for this file",
                      MB_OK);
        return false;
    }
    CString parties;
    // Comes before FillSideValues, which takes the parties text that is passed in here.
    WriteDolaClauseFiles(sideNumber, firmCode, keys, parties, [](const CString& text) { AfxMessageBox(text, MB_OK); });
    WriteSealingClauseFile(sideNumber, selected, firmCode, keys);
    FillSideValues(side, party, count, type, parties, catalogue);
    return true;
}

}  // namespace

bool GatherMergeValues(CODE4* engine, const CString& databaseFolder, const CString& fileReference, int mode,
                       const CString& firmCode, MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    GatherState state;
    // The walk has closed the tables itself before it returns false, so Fail is not needed here as
    // it is below.
    if (!WalkDatabaseRecords(engine, databaseFolder, fileReference, mode, firmCode, state, catalogue, groups))
        return false;
    FileOwner(engine, databaseFolder, firmCode, state, catalogue);

    DATA4* table = nullptr;
    // Step 1 may have opened this table and read from it. Its values are already in the slots, so
    // moving to the top does not change them.
    if (!RoleGroupTable(engine, databaseFolder, kCompanyMergeTable, catalogue, table)) return Fail(catalogue);
    LoadCompanyGroups(table, catalogue, groups);
    if (!RoleGroupTable(engine, databaseFolder, kLocalAuthorityMergeTable, catalogue, table)) return Fail(catalogue);
    LoadAuthorityGroups(table, catalogue, groups);

    if (!Side(engine, databaseFolder, fileReference, firmCode, PartySide::Purchaser, catalogue)) return Fail(catalogue);
    if (!Side(engine, databaseFolder, fileReference, firmCode, PartySide::Vendor, catalogue)) return Fail(catalogue);

    // Needs the acting side from state, and comes after the company groups are loaded.
    CopyOtherSideGroups(state.ActingSide, catalogue);
    LoadReferrers(engine, groups.RoleGroupCodes[kReferrer1RoleGroup], groups.RoleGroupCodes[kReferrer2RoleGroup],
                  databaseFolder, catalogue);
    return true;
}

void LoadReferrers(CODE4* engine, const CString& referrer1, const CString& referrer2, const CString& databaseFolder,
                   MergeCatalogue& catalogue) {
    // One code is enough to go on; the group of an empty code is skipped further down.
    if (referrer1.IsEmpty() && referrer2.IsEmpty()) return;
    const int row = catalogue.FindMergeTable("REFEREDBYLIST");
    if (row < 0) {
        AfxMessageBox("Unable to locate database REFEREDBYLIST", MB_ICONEXCLAMATION | MB_OK);
        CloseMergeTables(catalogue);
        return;
    }
    // Without a key field the row has no index, and a referrer could not be looked up by code.
    if (catalogue.MergeTables[row].KeyField.IsEmpty()) return;
    if (OpenRow(engine, catalogue, row, databaseFolder) == Opened::Failed) return;
    DATA4* table = catalogue.MergeTableHandles[row];
    // The position of each group's code record tells FillReferrerGroup where to write. A group
    // whose code record is missing gives -1 and is skipped.
    const int first = catalogue.FindField(MergeArray::General, "REFERBY1_CODE");
    const int second = catalogue.FindField(MergeArray::General, "REFERBY2_CODE");
    if (!referrer1.IsEmpty() && first >= 0) FillReferrerGroup(first, table, referrer1, catalogue);
    if (!referrer2.IsEmpty() && second >= 0) FillReferrerGroup(second, table, referrer2, catalogue);
}

}  // namespace letterdesk
