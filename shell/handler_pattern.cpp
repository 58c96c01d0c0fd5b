// The command handler shapes and the handlers that depart from them.
#include "shell/handler_pattern.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"

#include <sstream>
#include <string>

#ifndef NORVA_COMMERCIAL_LEASE_FIRMS
// Comma-separated firm codes that FirmSelectsCommercialLeaseCaptions splits; a build that defines
// the macro itself skips this default.
#define NORVA_COMMERCIAL_LEASE_FIRMS ""
#endif

namespace shell {

// A null result from make only skips the run; the connection is still given back. The explicit
// reset at the end fixes the order, so the dialog's destructor runs after ReleaseConnection.
void RunListPattern(CommandContext& ctx, const MakeSteps& make) {
    std::unique_ptr<ModalSteps> dialog = make();
    if (dialog) dialog->RunModal();
    ctx.ReleaseConnection();
    dialog.reset();
}

void RunEditPattern(CommandContext& ctx, const MakeSteps& make, const EditOptions& options) {
    // Leaves before the lock is taken and before make is called, so there is no flag to clear and
    // neither title nor summary is refreshed.
    if (options.needsFile && ctx.Session().m_currentRefNum.IsEmpty()) {
        if (options.releaseConnection) ctx.ReleaseConnection();
        return;
    }
    std::unique_ptr<ModalSteps> dialog;
    // Exactly one of the two make calls runs, on either side of LockCurrentUser; the option
    // matters when the dialog's construction must not, or must, see the lock already taken.
    if (options.constructBeforeLock) dialog = make();
    const bool allowed = ctx.LockCurrentUser();
    if (!options.constructBeforeLock) dialog = make();

    bool saved = false;
    // A null dialog or a failed Load skips run and save, but the steps after this block still run,
    // so a lock that was taken is given back.
    if (dialog && dialog->Load()) {
        // With the denial first, the dialog still opens for a user who may not update, and the
        // remembered answer then blocks Save. In the other branch the && order means that a
        // cancelled dialog never brings up the denial.
        if (options.deniedBeforeModal) {
            const bool mayUpdate = ctx.ShowUpdateDenied(allowed);
            if (dialog->RunModal() && mayUpdate) {
                dialog->Save();
                saved = true;
            }
        } else if (dialog->RunModal() && ctx.ShowUpdateDenied(allowed)) {
            dialog->Save();
            saved = true;
        }
    }
    if (saved && options.after == AfterEdit::ActiveViewAfterSave) ctx.RefreshActiveView();
    // Only a lock obtained above is cleared; when LockCurrentUser returned false there is nothing
    // of this call's to give back.
    if (allowed) ctx.ClearExclusiveFlag();
    ctx.UpdateMainTitle();
    // Summary refreshes even after Cancel or a failed Load, while SummaryAfterSave needs saved to
    // be true.
    if (options.after == AfterEdit::Summary || (saved && options.after == AfterEdit::SummaryAfterSave))
        ctx.RefreshFileSummary();
    if (options.releaseConnection) ctx.ReleaseConnection();
    dialog.reset();
}

EditOptions AgentDetailsOptions() {
    EditOptions o;
    o.needsFile = true;
    o.deniedBeforeModal = true;
    o.after = AfterEdit::SummaryAfterSave;
    return o;
}

EditOptions SettlementInstructionsOptions() {
    EditOptions o;
    o.needsFile = true;
    o.after = AfterEdit::ActiveViewAfterSave;
    return o;
}

void RunKeepingCurrentFile(CommandContext& ctx, const std::function<void()>& runDialog) {
    // A copy of the key, not a reference, so that it still holds the old file after the dialog has
    // changed the session.
    const CString before = ctx.Session().GetCurrentRefNumKey();
    runDialog();
    if (ctx.Session().GetCurrentRefNumKey() != before) ctx.RefreshFileSummary();
}

const char kRegionalWaterQuestion[] =
    "You have selected Regional Water Rates, however the property is not in a regional area!\n\n"
    "Continuing with this Region could cause unexpected results in the statements.\n\n"
    "Do you wish to continue?";

// Codes of 2 and above never ask. For 1 and below the authority decides: code 1 with " BWB " is
// trimmed and does not ask, code 1 with another authority does.
bool RegionalWaterNeedsQuestion(int waterCalc, const CString& authority) {
    const CString a = TrimBoth(authority);
    return waterCalc <= 1 && a != "BWB" && a != "AQB";
}

// Code 0 is the only one where the authority counts: with BWB it gives Consumption, otherwise
// RegionalRates. Code 2 and negative codes always give Consumption; 1, 3 and above give
// RegionalRates.
RegionalWaterDialog ChooseRegionalWaterDialog(int waterCalc, const CString& authority) {
    if (waterCalc == 2 || waterCalc < 0 || (waterCalc == 0 && TrimBoth(authority) == "BWB"))
        return RegionalWaterDialog::Consumption;
    return RegionalWaterDialog::RegionalRates;
}

// The lock is taken before the question, so answering No skips only the dialog and still runs the
// clearing and title steps at the end. Code and authority are read once, so question and dialog
// choice rest on the same values. For example, code 0 with BWB opens the consumption dialog
// unasked.
void RunRegionalWaterRates(CommandContext& ctx, const MakeSteps& makeConsumption, const MakeSteps& makeRates) {
    CSettlementDoc& doc = ctx.Session();
    const bool allowed = ctx.LockCurrentUser();
    const CString authority = TrimBoth(doc.GetWaterAuthority());
    const int code = doc.m_waterCalc;
    bool go = true;
    if (RegionalWaterNeedsQuestion(code, authority))
        go = ctx.AskYesNo(kRegionalWaterQuestion, MessageIcon::Question);
    if (go) {
        const MakeSteps& make =
            ChooseRegionalWaterDialog(code, authority) == RegionalWaterDialog::Consumption ? makeConsumption : makeRates;
        if (std::unique_ptr<ModalSteps> dialog = make()) {
            if (dialog->Load() && dialog->RunModal() && ctx.ShowUpdateDenied(allowed)) dialog->Save();
        }
    }
    if (allowed) ctx.ClearExclusiveFlag();
    ctx.UpdateMainTitle();
}

// Compares whole trimmed items without regard to case: with a list of "AB1, cd2", the code "CD2"
// matches the second item, while "CD" matches none. An empty code is turned away first, and blank
// items between commas are skipped.
bool FirmSelectsCommercialLeaseCaptions(const CString& firmCode) {
    CString code = TrimBoth(firmCode);
    if (code.IsEmpty()) return false;
    std::stringstream list(NORVA_COMMERCIAL_LEASE_FIRMS);
    std::string item;
    while (std::getline(list, item, ',')) {
        CString c(item.c_str());
        c.Trim();
        if (!c.IsEmpty() && c.CompareNoCase(code) == 0) return true;
    }
    return false;
}

std::array<CString, 9> ExtraRatesPageCaptions(const CString& firmCode) {
    std::array<CString, 9> captions;
    for (int i = 0; i < 9; ++i) captions[i].Format("Extra Rates %d", i + 1);
    if (FirmSelectsCommercialLeaseCaptions(firmCode)) {
        static const char* const kLease[] = {"Rent", "Variable Outgoings", "Sinking Fund",
                                             "Lease/Rental Equipment", "Eating House Licence",
                                             "Alfresco Licence"};
        // Overwrites indexes 3 to 8, so "Rent" replaces "Extra Rates 4" and "Alfresco Licence"
        // replaces "Extra Rates 9"; the first three pages keep their numbered captions. The loop
        // bound must match the length of kLease.
        for (int i = 0; i < 6; ++i) captions[3 + i] = kLease[i];
    }
    return captions;
}

const char kPresentQuestion[] =
    "Presenting Cheques or Receipts locks the entire Trust\nNo other user will be able to perform Trust "
    "functions\n\nDo you wish to continue?";
const char kUnPresentQuestion[] =
    "UnPresenting Cheques locks the entire Trust\nNo other user will be able to perform Trust "
    "functions\n\nDo you wish to continue?";

void RunAfterQuestion(CommandContext& ctx, const char* question, const MakeSteps& make) {
    // Declared outside the if so that the dialog outlives ReleaseConnection, as in the list shape.
    std::unique_ptr<ModalSteps> dialog;
    if (ctx.AskYesNo(question, MessageIcon::None)) {
        dialog = make();
        if (dialog) dialog->RunModal();
    }
    ctx.ReleaseConnection();
}

void RunCsvPresent(CommandContext& ctx, const std::function<std::unique_ptr<ModalSteps>(const CString& path)>& make) {
    OpenFileRequest request;
    request.defaultExt = "csv";
    request.fileName = "*.csv";
    request.filter = "Bank Statement CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
    request.hideReadOnly = true;
    CString path;
    std::unique_ptr<ModalSteps> dialog;
    // Cancelling the file choice skips make altogether, but the connection is still given back
    // below.
    if (ctx.ChooseOpenFile(request, path)) {
        dialog = make(path);
        if (dialog) dialog->RunModal();
    }
    ctx.ReleaseConnection();
}

// The joining backslash is added even when the drive already ends in one, hence the collapse of
// the result.
CString BackupFolder(const CString& networkDrive) { return CollapseBackslashes(networkDrive + "\\Backup"); }

void RunRestoreCommand(CommandContext& ctx, bool email,
                       const std::function<std::unique_ptr<ModalSteps>(const CString& folder)>& make) {
    CSettlementDoc& doc = ctx.Session();
    // The test is exact and case-sensitive, and comes before make, so a workstation never
    // constructs the dialog.
    if (doc.GetServerAddress() != "LOCALHOST") {
        ctx.Tell("Option only available at Server", MessageIcon::None);
        return;
    }
    std::unique_ptr<ModalSteps> dialog = make(BackupFolder(doc.GetNetworkDrive()));
    if (dialog) dialog->RunModal();
    // Read after the modal run, since the session flag tells whether a restore finished; the
    // e-mail variant never closes the program.
    if (!email && doc.m_restoreCompleted == 1) ctx.PostCloseMainWindow();
}

void RunAutoJournalOptions(CommandContext& ctx,
                           const std::function<std::unique_ptr<AutoJournalOptionsSteps>()>& make) {
    std::unique_ptr<AutoJournalOptionsSteps> sheet = make();
    if (sheet) {
        // A table that does not open skips only LoadOptions; the sheet still runs. The table is
        // closed before RunModal, so it is not held open while the user works in the sheet.
        if (DATA4* options = ctx.OpenTable(kAutoJournalOptionsTable)) {
            sheet->LoadOptions(options);
            d4close(options);
        }
        if (sheet->RunModal()) sheet->Save();
    }
    ctx.ReleaseConnection();
}

}  // namespace shell
