// Mail with attachments through Simple MAPI ("MAPI32.DLL", bound at run time): one message
// per address of a ";" list, each with every attachment. The library sends each message to
// the office's SMTP server, or hands it to the desktop's mail program (platform/mail/mapi.h).
// While a message goes to the server a progress window says so; its Cancel stops the sending.
#pragma once

#include "platform/mail/mapi.h"
#include "platform/mfc/collections.h"
#include "platform/mfc/cstring.h"

#include <vector>

class CMailMan {
public:
    // Loads the library and resolves its entry points; never fails. A library that is not
    // there leaves m_module and every entry point null.
    explicit CMailMan(LPCSTR library = "MAPI32.DLL");
    virtual ~CMailMan();
    CMailMan(const CMailMan&) = delete;
    CMailMan& operator=(const CMailMan&) = delete;

    // One message to "SMTP:<address>" for each non-empty part of `addresses` (split at ";",
    // blanks around a part ignored), named `displayName`, with `note` as its text and every
    // attachment in list order. True when every message was handed over; false when the
    // library or MAPISendMail is missing, the list names nobody, or any message was refused.
    BOOL SendMail(const CStringArray& attachments, const CString& displayName, const CString& addresses,
                  const CString& subject, const CString& note);

    // Why the first message that was not handed over failed, as the mail layer tells it
    // (Windows-1252, for the user); empty after a full success or when nothing is known.
    CString m_failure;

    // What became of each address of the last SendMail, in list order: whether its message
    // was handed over, and otherwise the mail layer's answer (the server's, where it gave one).
    struct Delivery {
        CString address;
        bool sent = false;
        CString answer;
    };
    std::vector<Delivery> m_deliveries;
    // The mail server that took the last message handed over ("host:port"); "" when the
    // mail program took it.
    CString m_server;
    // "Sent to a and c." then, for each address that did not get it, its name and answer.
    CString DeliveryReport() const;

    HMODULE m_module = nullptr;
    LHANDLE m_session = 0;  // for the caller's MAPILogon and MAPILogoff
    LPMAPILOGON m_logon = nullptr;
    LPMAPIFINDNEXT m_findNext = nullptr;
    LPMAPIREADMAIL m_readMail = nullptr;
    LPMAPILOGOFF m_logoff = nullptr;
    LPMAPIDETAILS m_details = nullptr;
    LPMAPIFREEBUFFER m_freeBuffer = nullptr;
    LPMAPISENDMAIL m_sendMail = nullptr;
};
