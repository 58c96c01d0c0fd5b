// The exports of libsmsdialog.so, the "Send Message" dialog in which the user ticks which
// of a file's recipients get an SMS or an e-mail, adds further recipients and writes the
// text. It sends nothing itself. Callers load the library by file name and resolve both
// exports by name; the function types below are what they cast the resolved symbols to.
// Caller and library share one class library (CString, CList, CStringArray); no exception
// crosses the boundary. C linkage, with the platform's caller-cleans-stack convention.
#pragma once

#include "messaging/sms_entry.h"
#include "platform/mfc/afx.h"

// Owned by the caller and passed in for one dialog.
struct SmsSendRequest {
    // In: the file's recipients. After Send: the same entries in the same order with the
    // ticked flags set, followed by the recipients added in the dialog.
    CList<CSmsEntry> Recipients;
    // The current file's property address. The dialog keeps it and never shows it as the
    // message (which starts empty); the caller puts it before the text when asked.
    CString AddressText;
    CStringArray PredefinedTexts;  // the office's stock texts, offered sorted
};

// Bit of *flags that asks the caller to put the file's property address before the text.
constexpr short kSmsDisplayAddress = 0x1000;

extern "C" {
// Stores the SMS type handed to the dialogs that follow (until the library is unloaded).
// Returns 1.
int SetSmsType(int type);
// Runs the dialog modally on *request. 1 when the user pressed Send: *message is the text
// as typed, bit kSmsDisplayAddress of *flags is set when Display Address was ticked (other
// bits are kept), and request->Recipients is replaced as described above. 0 otherwise
// (Cancel, or the dialog could not be made; also for a null argument): nothing of the
// caller's changes.
int ShowSmsSendDialog(SmsSendRequest* request, CString* message, short* flags);
}

using SetSmsTypeFunction = int (*)(int);
using ShowSmsSendDialogFunction = int (*)(SmsSendRequest*, CString*, short*);
