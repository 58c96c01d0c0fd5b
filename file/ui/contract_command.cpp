// The Contract Details command: see contract_command.h.
#include "file/ui/contract_command.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "file/agenda_services.h"
#include "file/calc_services.h"
#include "file/ui/contract_sheet.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

#include <cstdlib>

namespace contract {

const char kNoLocalAuthorityQuestion[] =
    "The Local Authority details have not been specified.\nThe Enquiry fees will not be recovered!\n\n"
    "Do you wish to proceed without these details?";
const char kContractDetailsInUse[] =
    "The Contract Details of this file are in use by another user and have not been saved.\n"
    "Please try again in a moment.";

namespace {

constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;

// Amounts are typed with blanks and commas, and atof stops at the first character it cannot use:
// "1,250.50" would give 1. With them removed it gives 1250.5. Empty text counts as 0.
double StockValue(const CString& text) {
    CString t = text;
    t.Remove(' ');
    t.Remove(',');
    return std::atof(t);
}

// The table with its index on the file's record; false when any of it is missing.
bool OnFileRecord(CSettlementDoc& doc, DATA4* table, int indexRow, const CString& key) {
    INDEX4* index = nullptr;
    // The checks run in this order because each needs the one before: a table, then its index,
    // then an exact match. On success the table stands on the file's record, and the field reads
    // that follow depend on that position.
    return table && OpenIndex(doc, table, &index, indexRow) == 1 && d4seek(table, key) == 0;
}

// Values as loaded, kept apart because the sheet edits its record in place and the old ones are
// needed after the save.
struct Before {
    CString contractDate, settlementDate, localAuthority, waterAuthority, stock;
    int usage = 0;
    int waterCalc = 0;
};

// Steps 4 to 6 on the open conds record; true when the file was saved.
bool EditAndSave(shell::CommandContext& ctx, DATA4* conds, const CString& key, bool held) {
    CSettlementDoc& doc = ctx.Session();
    CSalesDetailsSheet sheet(doc);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_page8.SetCaption("Special Conditions 6-10");

    TableHandle props(ctx.OpenTable(kPropsTable));
    const bool propsFound = OnFileRecord(doc, props.get(), kPropsIndex, key);
    CString conveyancer;
    bool feeWithGst = false;
    // The sheet also runs without a property record: the names stay empty, the fee counts as
    // without GST, and the status update at the end is skipped.
    if (propsFound) {
        sheet.m_buyerNames = FieldTextTrimmed(props.get(), "P_REALNAME");
        sheet.m_sellerNames = FieldTextTrimmed(props.get(), "V_REALNAME");
        conveyancer = FieldTextTrimmed(props.get(), "CONVEY");
        feeWithGst = FieldTrue(props.get(), "FEEWITHGST");
        sheet.m_page1.m_feeWithGst = feeWithGst ? 1 : 0;
        sheet.m_page1.m_propFlags = FieldInt(props.get(), "PFLAGS");
    }

    // A reference to the sheet's own record, so whatever the pages change is seen in r after
    // DoModal.
    ContractDetailsRecord& r = sheet.m_record;
    LoadContractDetails(conds, r);
    SetDerivedPrices(r, feeWithGst);
    sheet.m_loadedDays = SpecialConditionDays(r);
    const Before before{r.contractDate, r.settlementDate, r.localAuthority, r.waterAuthority, r.stock, r.usage,
                        r.waterCalc};

    // Each continue opens the same sheet again with the user's entries still in r. Cancel or a
    // denied update leaves with nothing written; the break is reached only with the conds record
    // locked.
    for (;;) {
        if (sheet.DoModal() != IDOK) return false;
        if (!ctx.ShowUpdateDenied(held)) return false;
        if (TrimBoth(r.localAuthority).IsEmpty() && !ctx.AskYesNo(kNoLocalAuthorityQuestion, shell::MessageIcon::Question))
            continue;
        // Taken before the agenda looks at the new dates, so that a refused lock leaves the
        // agenda and the record as they were.
        if (d4lock(conds, d4recNo(conds)) != 0) {
            error4set(d4code(conds), 0);
            ctx.Tell(kContractDetailsInUse, shell::MessageIcon::Exclamation);
            continue;
        }
        break;
    }

    UpdateFileAgenda(doc, r, sheet.m_loadedDays, conds, conveyancer);

    // The adjustments go into a copy, so r keeps what the sheet showed for the status and the
    // comparisons below. Goodwill, plant and stock are stored as "0" unless the usage is business,
    // and a water calculation that was 0 at loading stays 0.
    ContractDetailsRecord written = r;
    if (written.usage != kUsageBusiness) written.goodwill = written.plant = written.stock = "0";
    if (before.waterCalc == 0) written.waterCalc = 0;
    if (int rc = SaveContractDetails(conds, written); rc != 0) {
        // Nothing of a record that could not be written whole.
        d4changed(conds, 0);
        // The order matters: with the change mark cleared, the unlock has nothing to write, and
        // the refresh then replaces the half-filled buffer with the stored record.
        d4unlock(conds);
        d4refresh(conds);
        error4set(d4code(conds), 0);
        ShowEngineError(rc, "write");
        return false;
    }
    // Read back from the fields, so the comparison below uses what the record really holds after
    // the save.
    const CString localAfter = FieldTextTrimmed(conds, "LOCALAUTH");
    const CString waterAfter = FieldTextTrimmed(conds, "WATERAUTH");
    // The record is written at its unlock: one that fails is not saved (its message names
    // the cause) and the file stays as it was.
    if (UnlockAfterWrite(conds) != 0) return false;

    // The status is secondary: if the property record cannot be locked it is left as it is, and
    // the contract save still counts.
    if (propsFound && d4lock(props.get(), d4recNo(props.get())) == 0) {
        SetFieldText(props.get(), "STATUS", ContractStatus(r));
        UnlockAfterWrite(props.get());
    }
    error4set(d4code(conds), 0);

    // Only these six values choose between the two recalculation modes, 2 when one of them differs
    // and 1 otherwise. Stock is compared as a number, so "1,000" changed to "1000.00" is no
    // change.
    const bool changed = TrimBoth(before.contractDate) != TrimBoth(r.contractDate) ||
                         TrimBoth(before.localAuthority) != localAfter ||
                         TrimBoth(before.waterAuthority) != waterAfter ||
                         TrimBoth(before.settlementDate) != TrimBoth(r.settlementDate) || before.usage != r.usage ||
                         StockChanged(before.stock, r.stock);
    RecalculateSettlement(doc, changed ? 2 : 1, nullptr, conds, nullptr, 0);
    return true;
}

}  // namespace

bool StockChanged(const CString& before, const CString& after) {
    return !AmountsEqual(StockValue(before), StockValue(after));
}

void EditContractDetails(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    const CString key = doc.GetCurrentRefNumKey();
    if (TrimBoth(key).IsEmpty()) {
        ctx.ReleaseConnection();
        return;
    }
    // The sheet opens even when the hold is refused; the result is passed on so that the denial
    // comes after OK, and the flag is cleared at the end only if it was taken here.
    const bool held = ctx.LockCurrentUser();
    bool saved = false;
    {
        // The handle lives in its own block, so the table is let go before the connection is
        // released.
        TableHandle conds(ctx.OpenTable(kCondsTable));
        if (OnFileRecord(doc, conds.get(), kCondsIndex, key)) saved = EditAndSave(ctx, conds.get(), key, held);
    }
    if (saved) ctx.RefreshActiveView();
    if (held) ctx.ClearExclusiveFlag();
    ctx.UpdateMainTitle();
    ctx.ReleaseConnection();
}

void InstallServices() {
    RegisterResources();
    shell::RegisterCommandHandler(ID_CONTRACT_DETAILS, &EditContractDetails);
}

}  // namespace contract
