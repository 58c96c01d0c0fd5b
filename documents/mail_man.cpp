// CMailMan: see mail_man.h.
#include "documents/mail_man.h"

#include "core/progress.h"
#include "platform/mail/mail.h"
#include "platform/win/module.h"

#include <memory>
#include <vector>

namespace {

// Mails a list of addresses through the MAPI exports of a library loaded at construction, one
// message to each address. An export that is absent, or a library that did not load, leaves a null
// pointer, and sending needs only the send export. SendMail stores an outcome for each address,
// the first failure's text and the last server named; DeliveryReport turns the stored outcomes
// into text afterwards.
template <typename F>
F Resolve(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace

CMailMan::CMailMan(LPCSTR library) : m_module(LoadLibraryA(library)) {
    m_logon = Resolve<LPMAPILOGON>(m_module, "MAPILogon");
    m_findNext = Resolve<LPMAPIFINDNEXT>(m_module, "MAPIFindNext");
    m_readMail = Resolve<LPMAPIREADMAIL>(m_module, "MAPIReadMail");
    m_logoff = Resolve<LPMAPILOGOFF>(m_module, "MAPILogoff");
    m_details = Resolve<LPMAPIDETAILS>(m_module, "MAPIDetails");
    m_freeBuffer = Resolve<LPMAPIFREEBUFFER>(m_module, "MAPIFreeBuffer");
    m_sendMail = Resolve<LPMAPISENDMAIL>(m_module, "MAPISendMail");
}

CMailMan::~CMailMan() {
    if (m_module) FreeLibrary(m_module);
}

BOOL CMailMan::SendMail(const CStringArray& attachments, const CString& displayName, const CString& addresses,
                        const CString& subject, const CString& note) {
    m_failure.Empty();
    if (!m_module || !m_sendMail) return FALSE;
    // The records point into these strings, which outlive every call below.
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < attachments.GetSize(); ++i) paths.push_back(attachments[i]);
    // Filled only once paths is complete: growing that vector could move the strings these records
    // point to.
    std::vector<MapiFileDesc> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        files[i] = {0, 0, static_cast<ULONG>(i), const_cast<LPSTR>(paths[i].GetString()), nullptr, nullptr};
    CString name = displayName, subjectText = subject, noteText = note;

    m_deliveries.clear();
    m_server.Empty();
    // The window opens with the first word from the server route, so a message the mail
    // program takes shows none.
    std::unique_ptr<ProgressSink> progress;
    CString current;
    bool cancelled = false;
    // Declared after the window, the address and the flag that the callback uses by reference, so
    // it is destroyed before them.
    mail::ScopedSendProgress watch([&](const std::string& stage) {
        if (!progress) progress = OpenProgress("Sending mail");
        if (progress) progress->SetText(CString(stage.c_str()) + "\n" + current);
        // Once set, the flag stays set, so a cancel during one address also holds for those after
        // it. Without a window there is nothing to cancel with.
        cancelled = cancelled || (progress && progress->Cancelled());
        return !cancelled;
    });

    BOOL allSent = TRUE;
    int sent = 0;
    CString rest = addresses;
    for (;;) {
        // For "a; b;" the passes give "a", "b" and an empty part; the last finds no semicolon and
        // ends the loop.
        const int semicolon = rest.Find(';');
        CString part = semicolon < 0 ? rest : rest.Left(semicolon);
        part.Trim();
        // A list ending in ";" (or holding ";;") would otherwise mail an empty "SMTP:" address.
        if (!part.IsEmpty()) {
            CString address = "SMTP:" + part;
            MapiRecipDesc recipient{0, MAPI_TO, const_cast<LPSTR>(name.GetString()),
                                    const_cast<LPSTR>(address.GetString()), 0, nullptr};
            // With one recipient to a message, a refused address fails alone and the loop goes on
            // to the next.
            MapiMessage message{0, const_cast<LPSTR>(subjectText.GetString()), const_cast<LPSTR>(noteText.GetString()),
                                nullptr, nullptr, nullptr, 0, nullptr, 1, &recipient,
                                static_cast<ULONG>(files.size()), files.empty() ? nullptr : files.data()};
            // Set before the send, because the callback shows it while the send is running.
            current = part;
            Delivery delivery{part, false, {}};
            // The remaining addresses are still recorded, so the report names them too.
            if (cancelled) {
                delivery.answer = "not sent: the sending was cancelled";
                allSent = FALSE;
            } else if (m_sendMail(0, 0, &message, MAPI_LOGON_UI, 0) != SUCCESS_SUCCESS) {
                delivery.answer = mail::lastFailure().c_str();
                // Tested before allSent falls, which keeps the first failure's text and not the
                // last.
                if (allSent) m_failure = delivery.answer;
                allSent = FALSE;
            } else {
                delivery.sent = true;
                if (!mail::lastDelivery().empty()) m_server = mail::lastDelivery().c_str();
            }
            m_deliveries.push_back(delivery);
            // Counts addresses handled, not successes: a list with no address in it then returns
            // FALSE although nothing failed.
            ++sent;
        }
        if (semicolon < 0) break;
        rest = rest.Mid(semicolon + 1);
    }
    return sent > 0 && allSent;
}

// With a and b sent and c refused as "unknown", the text is "Sent to a, b." and, on a new line,
// "Not sent to c: unknown". With no outcomes stored it is empty.
CString CMailMan::DeliveryReport() const {
    CString got, report;
    int gotCount = 0;
    for (const Delivery& d : m_deliveries)
        if (d.sent) got += (gotCount++ ? ", " : "") + d.address;
    if (gotCount > 0) report = "Sent to " + got + ".";
    for (const Delivery& d : m_deliveries) {
        if (d.sent) continue;
        if (!report.IsEmpty()) report += "\n";
        report += "Not sent to " + d.address + (d.answer.IsEmpty() ? CString(".") : ": " + d.answer);
    }
    return report;
}
