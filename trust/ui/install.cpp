// The trust folder's resources and command handlers: see install.h.
#include "trust/ui/install.h"

#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/handler_pattern.h"
#include "trust/ui/iba_dialogs.h"
#include "trust/ui/iba_postings.h"
#include "trust/ui/iba_resources.h"
#include "trust/ui/resources.h"
#include "trust/ui/account_details.h"
#include "trust/journal_fees.h"
#include "trust/ui/adjust_cancel.h"
#include "trust/ui/auto_journal.h"
#include "trust/ui/auto_journal_options.h"
#include "trust/ui/receive_receipts.h"
#include "trust/ui/send_cheques.h"
#include "trust/ui/journal_entries.h"
#include "trust/ui/ledger_dialogs.h"
#include "trust/ui/ledger_view_dialog.h"
#include "trust/ui/period_end_dialogs.h"
#include "trust/ui/presentation_dialogs.h"
#include "trust/ui/bank_file_dialogs.h"
#include "trust/ui/trust_dialogs.h"

#include <memory>

namespace trust {

namespace {

// The dialog is shown only when its tables could be locked and read.
class AccountDetailsSteps final : public shell::ModalSteps {
public:
    // The dialog is built together with the steps object, before anything is loaded or shown.
    explicit AccountDetailsSteps(CSettlementDoc& doc) : m_dialog(doc) {}
    // The && fixes the order: when the load returns false, DoModal is never reached and no window
    // appears. The caller gets true only for OK, so a failed load and a Cancel both come back as
    // false.
    bool RunModal() override { return m_dialog.LoadTrustAccountDetails() && m_dialog.DoModal() == IDOK; }

private:
    // Held by value so that the object that loaded the details is the same one that is then shown.
    CTrustSetAccountDetails m_dialog;
};

void RunAccountDetailsCommand(shell::CommandContext& ctx) {
    // This command needs AccountDetailsSteps in place of the usual DialogSteps because of its load
    // step. The lambda holds ctx by reference and so must not be kept beyond the command.
    shell::RunListPattern(ctx, [&ctx] { return std::make_unique<AccountDetailsSteps>(ctx.Session()); });
}

// "Send Cheques" in cheque mode (0) or EFT mode (1).
void RunSendCheques(shell::CommandContext& ctx, int eftMode) {
    // The mode is captured by value and the context by reference; the lambda builds a new dialog
    // object each time it is called.
    shell::RunListPattern(ctx, [&ctx, eftMode] {
        auto steps = std::make_unique<shell::DialogSteps<CTrustSendCheque>>(ctx.Session());
        // Set on the finished object before it is handed over, so the mode is in place by the time
        // the dialog opens.
        steps->dialog.m_eftMode = eftMode;
        return steps;
    });
}

// The ledger editor in add mode or on the current file's ledger.
void RunEditLedger(shell::CommandContext& ctx, bool adding) {
    shell::RunListPattern(ctx, [&ctx, adding] {
        auto steps = std::make_unique<shell::DialogSteps<CTrustEditLedger>>(ctx.Session());
        // CTrustEditLedger::OnInitDialog reads this flag to choose between a blank form with a
        // proposed reference and the current ledger's data, so setting it after the dialog has
        // opened would be too late.
        steps->dialog.m_addMode = adding;
        return steps;
    });
}

// One dialog class serves two commands: true clears the current file's ledger, false deletes it.
void RunClearLedger(shell::CommandContext& ctx, bool clearing) {
    shell::RunListPattern(ctx, [&ctx, clearing] {
        auto steps = std::make_unique<shell::DialogSteps<CTrustClearLedger>>(ctx.Session());
        // The dialog reads the flag when it opens, for its check and its captions, and again on OK
        // to choose what to run. It must therefore be set here and left alone afterwards.
        steps->dialog.m_clearMode = clearing;
        return steps;
    });
}

// For dialogs that need nothing set before they open. Each instantiation is a plain function with
// the handler's signature, so its address can be registered directly without a lambda. A dialog
// with a mode needs a function of its own, like the ones above.
template <class Dialog>
void RunDialog(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<Dialog>>(ctx.Session()); });
}

void InstallLedgerCommands() {
    // Add and edit share one dialog and differ only in this flag, as do clear and delete below,
    // where true means clear and false means delete.
    shell::RegisterCommandHandler(ID_ADD_NEW_LEDGER, [](shell::CommandContext& ctx) { RunEditLedger(ctx, true); });
    shell::RegisterCommandHandler(ID_EDIT_CURRENT_LEDGER, [](shell::CommandContext& ctx) { RunEditLedger(ctx, false); });
    shell::RegisterCommandHandler(ID_CLEAR_LEDGER, [](shell::CommandContext& ctx) { RunClearLedger(ctx, true); });
    shell::RegisterCommandHandler(ID_DELETE_CURRENT_LEDGER, [](shell::CommandContext& ctx) { RunClearLedger(ctx, false); });
    shell::RegisterCommandHandler(ID_CHEQUE_RECEIPT_DETAILS, &RunDialog<CTrustChequeReceiptDetails>);
    // Two command ids open the same view, so a change to the dialog shows under both.
    shell::RegisterCommandHandler(ID_TRUST_LEDGER, &RunDialog<CViewCurrentLedger>);
    shell::RegisterCommandHandler(ID_VIEW_LEDGER, &RunDialog<CViewCurrentLedger>);
    shell::RegisterCommandHandler(ID_VIEW_OTHER_TRUST, &RunDialog<CQuillonTrustList>);
    // The end-of-day run is called directly and not through RunListPattern, so the handler itself
    // has to release the connection once the run returns. The end-of-month handler follows the
    // same order.
    shell::RegisterCommandHandler(ID_END_OF_DAY, [](shell::CommandContext& ctx) {
        RunEndOfDay(ctx.Session());
        ctx.ReleaseConnection();
    });
    shell::RegisterCommandHandler(ID_END_OF_MONTH, [](shell::CommandContext& ctx) {
        RunEndOfMonth(ctx.Session());
        ctx.ReleaseConnection();
    });
}

// A dialog that locks the whole trust while open runs only after the user's Yes.
template <class Dialog>
void RunAfterQuestion(shell::CommandContext& ctx, const char* question) {
    // The dialog object is built inside the lambda, so the question can be put before any dialog
    // exists.
    shell::RunAfterQuestion(ctx, question, [&ctx] { return std::make_unique<shell::DialogSteps<Dialog>>(ctx.Session()); });
}

// "CSV Present": the bank code is checked, then the bank file is chosen; a cancelled choice
// opens nothing.
void RunPresentFromCsv(shell::CommandContext& ctx) {
    // This test comes before the file choice, so the user is not asked for a file that could not
    // be used. Returning here bypasses RunCsvPresent, which is why the connection is released by
    // hand.
    if (!CheckBankCodeSet(ctx.Session())) {
        ctx.ReleaseConnection();
        return;
    }
    // The chosen path arrives as the lambda's argument, so the dialog is built only once there is
    // a file to give it.
    shell::RunCsvPresent(ctx, [&ctx](const CString& path) {
        auto steps = std::make_unique<shell::DialogSteps<CTrustPresentFromCSV>>(ctx.Session());
        // The dialog takes its file from this member, which has to be filled before the steps are
        // returned.
        steps->dialog.m_path = path;
        return steps;
    });
}

// "Auto Journal Balance Sheet" (1) or "Auto Payments from Balance Sheet" (0).
void RunAutoJournalDialog(shell::CommandContext& ctx, int mode) {
    // Both commands use CAutoJournal; the mode is the only difference between them and is set
    // before the dialog is handed over.
    shell::RunListPattern(ctx, [&ctx, mode] {
        auto steps = std::make_unique<shell::DialogSteps<CAutoJournal>>(ctx.Session());
        steps->dialog.m_mode = mode;
        return steps;
    });
}

}  // namespace

// The ui:: prefix matters: without it the name would resolve to this same function, which would
// then call itself without end.
void RegisterResources() { ui::RegisterResources(); }

// Only ties command ids to handlers; no dialog is built and no table is opened until a command
// runs. Two shapes recur. A handler that opens a dialog passes a builder to a shell pattern, while
// one that calls its work directly releases the connection afterwards. A new command should follow
// one of the two.
void InstallServices() {
    InstallLedgerCommands();
    shell::RegisterCommandHandler(ID_TRUST_STATUS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustStatus>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_TRANSACTION_NUMBERS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CTrustSetTransactionNumbers>>(ctx.Session());
        });
    });
    shell::RegisterCommandHandler(ID_RECEIVE_RECEIPTS, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustReceiveReceipts>>(ctx.Session()); });
    });
    // Registered by its own function because its dialog must load the account before it is shown.
    shell::RegisterCommandHandler(ID_ACCOUNT_DETAILS, &RunAccountDetailsCommand);
    // Cheque and EFT payments share one dialog: 0 here selects cheques, 1 in the next line selects
    // EFT.
    shell::RegisterCommandHandler(ID_ISSUE_CHEQUE, [](shell::CommandContext& ctx) { RunSendCheques(ctx, 0); });
    shell::RegisterCommandHandler(ID_EFT_PAYMENT, [](shell::CommandContext& ctx) { RunSendCheques(ctx, 1); });
    shell::RegisterCommandHandler(ID_JOURNAL_ENTRY, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustJournalEntry>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_ADJUST_CHEQUES, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustAdjustCheque>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_CANCEL_CHEQUES, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustCancelCheque>>(ctx.Session()); });
    });
    // The options are run by a function and not by a steps object, so the release is written out
    // here.
    shell::RegisterCommandHandler(ID_AUTO_JOURNAL_OPTIONS, [](shell::CommandContext& ctx) {
        RunAutoJournalOptions(ctx.Session());
        ctx.ReleaseConnection();
    });
    // Mode 1 journals from the balance sheet and mode 0 makes payments from it.
    shell::RegisterCommandHandler(ID_AUTO_JOURNAL, [](shell::CommandContext& ctx) { RunAutoJournalDialog(ctx, 1); });
    shell::RegisterCommandHandler(ID_AUTO_PAYMENTS, [](shell::CommandContext& ctx) { RunAutoJournalDialog(ctx, 0); });
    // Runs without a builder, so the connection is released here after the fees are done.
    shell::RegisterCommandHandler(ID_JOURNAL_FEES, [](shell::CommandContext& ctx) {
        JournalFees(ctx.Session());
        ctx.ReleaseConnection();
    });
    shell::RegisterCommandHandler(ID_IBA_CREATE, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CIBA_Create>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_INTEREST_BEARING_STARTUP, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CTrustIntBearEnter>>(ctx.Session());
        });
    });
    // Printing is called directly too, and the connection is held until it has returned.
    shell::RegisterCommandHandler(ID_IBA_TRIAL_BALANCE, [](shell::CommandContext& ctx) {
        PrintIbaTrialBalance(ctx.Session());
        ctx.ReleaseConnection();
    });
    shell::RegisterCommandHandler(ID_IBA_RECEIVE_INCOME, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CIBA_ReceiptsIncome>>(ctx.Session());
        });
    });
    shell::RegisterCommandHandler(ID_IBA_CHEQUES_EXPENSES, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] {
            return std::make_unique<shell::DialogSteps<CIBA_ChequesExpenses>>(ctx.Session());
        });
    });
    // Presenting and unpresenting pass through a question first, each with its own text. The
    // dialog type is given as the template argument, since it cannot be deduced from the call.
    shell::RegisterCommandHandler(ID_PRESENT, [](shell::CommandContext& ctx) {
        RunAfterQuestion<CTrustPresent>(ctx, shell::kPresentQuestion);
    });
    shell::RegisterCommandHandler(ID_UNPRESENT, [](shell::CommandContext& ctx) {
        RunAfterQuestion<CTrustUnPresentCheques>(ctx, shell::kUnPresentQuestion);
    });
    // Has its own function because the bank code check and the file choice both come before the
    // dialog.
    shell::RegisterCommandHandler(ID_CSV_PRESENT, &RunPresentFromCsv);
    shell::RegisterCommandHandler(ID_PRESENT_VIA_LIST, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CMyobPresent>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_ENTER_UNPRESENTED, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CTrustUnpresentList>>(ctx.Session()); });
    });
    shell::RegisterCommandHandler(ID_IBA_CANCEL, [](shell::CommandContext& ctx) {
        shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CIBACancelCheques>>(ctx.Session()); });
    });
}

}  // namespace trust
