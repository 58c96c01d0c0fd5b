// libmapi32.so, the "MAPI32.DLL" of this system: Simple MAPI over the mail layer. Sending
// is all it does (platform/mail/mail.h says by which route).
#include "platform/mail/mapi.h"

#include "platform/mail/mail.h"

#include <atomic>

namespace {

// Translates a Simple MAPI message into a mail::Message, passes it to mail::send and turns the
// outcome into a MAPI result code. Logging on only hands out a number from this counter; the other
// calls ignore the session they are given, so sending works without a logon.
std::atomic<LHANDLE> g_lastSession{0};

// Callers may leave text fields null; building a std::string from a null pointer is undefined, so
// null becomes "".
std::string text(LPCSTR s) { return s ? std::string(s) : std::string(); }

}  // namespace

extern "C" {

// The atomic counter is raised before it is stored, so the first handle is 1 and simultaneous
// logons get different ones.
ULONG MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE lplhSession) {
    if (!lplhSession) return MAPI_E_FAILURE;
    *lplhSession = ++g_lastSession;
    return SUCCESS_SUCCESS;
}

ULONG MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }

ULONG MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage lpMessage, FLAGS, ULONG) {
    if (!lpMessage) return MAPI_E_FAILURE;
    // A count without its array is refused before the loops index it; a null array with a count of
    // 0 passes.
    if ((lpMessage->nRecipCount && !lpMessage->lpRecips) || (lpMessage->nFileCount && !lpMessage->lpFiles))
        return MAPI_E_FAILURE;
    // Exceptions, such as a failed allocation, must not cross the C interface into the caller.
    try {
        mail::Message message;
        message.subject = text(lpMessage->lpszSubject);
        message.body = text(lpMessage->lpszNoteText);
        for (ULONG i = 0; i < lpMessage->nRecipCount; ++i) {
            const MapiRecipDesc& r = lpMessage->lpRecips[i];
            mail::RecipientKind kind;
            switch (r.ulRecipClass) {
                case MAPI_TO: kind = mail::RecipientKind::To; break;
                case MAPI_CC: kind = mail::RecipientKind::Cc; break;
                case MAPI_BCC: kind = mail::RecipientKind::Bcc; break;
                // Continues the for loop, so an originator entry is skipped.
                case MAPI_ORIG: continue;
                default: return MAPI_E_BAD_RECIPTYPE;
            }
            message.recipients.push_back({kind, text(r.lpszName), text(r.lpszAddress)});
        }
        for (ULONG i = 0; i < lpMessage->nFileCount; ++i) {
            const std::string path = text(lpMessage->lpFiles[i].lpszPathName);
            // Only an empty path is caught here; a missing file makes mail::send fail, giving
            // MAPI_E_FAILURE.
            if (path.empty()) return MAPI_E_ATTACHMENT_NOT_FOUND;
            message.attachments.push_back(path);
        }
        return mail::send(message) ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
    } catch (...) {
        return MAPI_E_FAILURE;
    }
}

ULONG MAPIFindNext(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }

ULONG MAPIReadMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage* lppMessage) {
    // Cleared so that the caller is not left with a stale pointer.
    if (lppMessage) *lppMessage = nullptr;
    return MAPI_E_NOT_SUPPORTED;
}

ULONG MAPIDetails(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }

ULONG MAPIFreeBuffer(LPVOID) { return SUCCESS_SUCCESS; }

}  // extern "C"
