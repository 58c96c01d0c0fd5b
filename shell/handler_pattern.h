// The shapes of the main window's command handlers. Most commands run another part's
// dialog or sheet in one of two shapes: the list shape (run it, give the connection back)
// and the edit shape (take the current file's lock, load, run, save only when the update
// is allowed, give the lock back, refresh the title and the summary, give the connection
// back). The dialog lives on the handler's side as ModalSteps; the shapes call its steps
// at their points, and the few commands that depart from the shapes have theirs here too.
#pragma once

#include "platform/mfc/cstring.h"

#include <array>
#include <functional>
#include <memory>

struct DATA4;

namespace shell {

class CommandContext;

// A dialog or property sheet as a handler shape drives it. Constructed by the shape (at
// the point where the handler constructs it) and destroyed after the connection is given
// back.
class ModalSteps {
public:
    virtual ~ModalSteps() = default;
    // The owner's load routine; false means the dialog is not shown.
    virtual bool Load() { return true; }
    // Runs the dialog modally; true when it ended with OK.
    virtual bool RunModal() = 0;
    // The owner's save routine after OK, when the update is allowed.
    virtual void Save() {}
};
using MakeSteps = std::function<std::unique_ptr<ModalSteps>()>;

// ModalSteps over a dialog class of the window layer: the dialog is a member, DoModal's
// IDOK (1) counts as OK, and load and save are the owner's routines given the dialog.
template <class Dialog>
class DialogSteps final : public ModalSteps {
public:
    std::function<bool(Dialog&)> load;
    std::function<void(Dialog&)> save;
    Dialog dialog;

    template <class... Args>
    explicit DialogSteps(Args&&... args) : dialog(std::forward<Args>(args)...) {}
    bool Load() override { return load ? load(dialog) : true; }
    bool RunModal() override { return dialog.DoModal() == 1; }
    void Save() override {
        if (save) save(dialog);
    }
};

// Run, then ReleaseConnection, then destroy.
void RunListPattern(CommandContext& ctx, const MakeSteps& make);

enum class AfterEdit {
    Summary,              // RefreshFileSummary after every run
    SummaryAfterSave,     // only when the dialog was saved
    ActiveViewAfterSave,  // RefreshActiveView when saved, no summary refresh otherwise
    Nothing,
};

struct EditOptions {
    bool needsFile = false;          // without a current file only the connection is given back
    bool constructBeforeLock = false;
    bool deniedBeforeModal = false;  // show the denial before the dialog opens
    AfterEdit after = AfterEdit::Summary;
    bool releaseConnection = true;
};

void RunEditPattern(CommandContext& ctx, const MakeSteps& make, const EditOptions& options = {});

// The commands that depart from the two shapes.
EditOptions AgentDetailsOptions();           // needs file, denial first, summary on save
EditOptions SettlementInstructionsOptions();  // needs file, the active view on save

// The daily agenda: no lock and no connection release; the summary is refreshed when the
// user changed the current file while it was open.
void RunKeepingCurrentFile(CommandContext& ctx, const std::function<void()>& runDialog);

// Regional water rates: which dialog a file's water-calculation code and authority take,
// and whether the user is asked first.
enum class RegionalWaterDialog { Consumption, RegionalRates };
bool RegionalWaterNeedsQuestion(int waterCalc, const CString& authority);
RegionalWaterDialog ChooseRegionalWaterDialog(int waterCalc, const CString& authority);
extern const char kRegionalWaterQuestion[];
void RunRegionalWaterRates(CommandContext& ctx, const MakeSteps& makeConsumption, const MakeSteps& makeRates);

// Extra rates: the nine page captions for the installation's firm.
std::array<CString, 9> ExtraRatesPageCaptions(const CString& firmCode);
bool FirmSelectsCommercialLeaseCaptions(const CString& firmCode);

// Present and UnPresent: the question, then the dialog on Yes; the connection is given
// back either way.
extern const char kPresentQuestion[];
extern const char kUnPresentQuestion[];
void RunAfterQuestion(CommandContext& ctx, const char* question, const MakeSteps& make);

// CSV Present: the bank statement file first; the dialog gets the chosen path.
void RunCsvPresent(CommandContext& ctx, const std::function<std::unique_ptr<ModalSteps>(const CString& path)>& make);

// Restore and e-mail of the database: server only, on the backup folder of the network
// drive; a finished restore closes the program.
CString BackupFolder(const CString& networkDrive);
void RunRestoreCommand(CommandContext& ctx, bool email,
                       const std::function<std::unique_ptr<ModalSteps>(const CString& folder)>& make);

// Auto journal options: the options table is read into the sheet before it runs.
class AutoJournalOptionsSteps : public ModalSteps {
public:
    virtual void LoadOptions(DATA4* options) = 0;
};
constexpr int kAutoJournalOptionsTable = 78;
void RunAutoJournalOptions(CommandContext& ctx, const std::function<std::unique_ptr<AutoJournalOptionsSteps>()>& make);

}  // namespace shell
