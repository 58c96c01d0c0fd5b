// The Send SMS command of the main frame: gathers the current file's people with their
// mobile numbers and e-mail addresses, lets the user tick recipients and write the text in
// the send dialog of libsmsdialog.so, then sends one SMS job and one e-mail per ticked
// address through libsmslink.so, records each send in the file's notes and says what went
// out. Each step is a function of its own over the session; the libraries and the progress
// window come through SendSmsServices, so that tests reach every path without the gateway.
#pragma once

#include "core/progress.h"
#include "messaging/sms_dialog.h"
#include "platform/win/win_types.h"

#include <functional>
#include <memory>

class CSettlementDoc;
struct DATA4;
namespace shell {
class CommandContext;
}

namespace documents {

constexpr unsigned kSendSmsCommand = 32835;

extern const char kSmsNoUserEmailText[];
extern const char kSmsFailedText[];  // the summary after three refused orders
// Told when the gateway's answer was refused for its length; the phase then goes on as after
// any failed call.
extern const char kGatewayReplyRefusedMessage[];

// How the command reaches its libraries and its progress window.
struct SendSmsServices {
    std::function<HMODULE(const CString& name)> loadLibrary;  // null with the last error set
    std::function<FARPROC(HMODULE module, const char* name)> getProcAddress;
    std::function<void(HMODULE module)> freeLibrary;
    std::function<std::unique_ptr<ProgressSink>(const CString& title)> openProgress;
};
// The loader of the platform and OpenProgress.
SendSmsServices DefaultSendSmsServices();

// "%s\smslink.dll" of the folder of the program's own module file, collapsed.
CString SmsLinkLibraryPath();

// Fills `request` with the file's recipients, in the order buyers, sellers, agents,
// referrers, the other side's settlement agent, the sub-agent, outside clerks and additional
// contacts, and its address text. `props` receives the open props table; `propsOnFile` tells
// whether it stands on the file's property record (notes go there, and only then). False when
// props or its index cannot be opened: the dialog is not shown.
bool GatherSmsRecipients(CSettlementDoc& doc, SmsSendRequest& request, DATA4*& props, bool& propsOnFile);
// The SmsStrings texts, without deleted records and trailing blanks.
void ReadPredefinedSmsTexts(CSettlementDoc& doc, CStringArray& texts);
// Raises the shared SMS counter (setup SEC1BIN) under the whole-table lock and returns its
// new value; 0, and nothing written, when the table does not open or the lock is refused.
int RaiseSmsCounter(CSettlementDoc& doc);

// What one send did, and the summary text it gives.
struct SmsSendOutcome {
    bool smsSent = false;
    bool smsFailed = false;
    bool emailSent = false;
};
CString SmsSummaryText(const SmsSendOutcome& outcome);

// The whole command; every way out after the precondition ends with ctx.ReleaseConnection().
void RunSendSmsCommand(shell::CommandContext& ctx, const SendSmsServices& services);
// The handler: the default services.
void RunSendSmsCommand(shell::CommandContext& ctx);

// Registers the handler of command 32835.
void InstallSendSmsCommand();

}  // namespace documents
