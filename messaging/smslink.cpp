// The gateway client's five exports: each builds a fresh proxy, fills the request from its
// arguments, calls the operation, copies the answer out and releases everything. Nothing
// is thrown across the library's boundary.
#include "messaging/smslink.h"

#include "messaging/gateway_call.h"

#include <new>

// Each export runs its whole body inside Guarded, so that an exception becomes a return code. The
// four message calls give back a run-time code and write to the caller only on SOAP_OK, while the
// usage report gives back the gateway's answer, or 0 for a failure. Requests hold pointers to
// texts, either locals of the body or objects made in the call's context, which therefore have to
// live until the proxy returns. A received message also passes through ToLatin1, which needs the
// context switched to UTF-8 before the call.
#define SMSLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kOutOfMemory = SOAP_EOM;

// Runs one export's body; an allocation failure inside it is the run-time's out-of-memory.
// An answer's text (read as UTF-8) in the program's single-byte form: ISO 8859-1, with "?"
// for a character beyond it.
std::string ToLatin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many continuation bytes follow, and -1 marks a byte that cannot
        // start a character. The test for a negative count must come first below, since adding it
        // to the unsigned index would wrap.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + extra >= utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. C3 B6 gives 3, then 3 << 6 | 0x36 = 0xF6.
        unsigned long code = extra ? c & (0x3F >> extra) : c;
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, so the bytes after it are looked at afresh: C3
            // followed by "A" gives "?A" and the letter is not lost.
            ++i;
            continue;
        }
        // A well-formed character gives one byte out however long it was: E2 82 AC is 0x20AC,
        // above 0xFF, and becomes a single "?".
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += extra + 1;
    }
    return out;
}

// Catches every exception, not only a failed allocation, and returns the value chosen by the
// export. The body runs on the caller's thread before this returns, so its lambda may capture the
// arguments by reference.
template <typename Body>
int Guarded(int onFailure, Body body) {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace

SMSLINK_EXPORT int GwSendSMS(const char* companyCode, const char* subject, const char* dateTime,
                             const char* replyEmail, const char* message, int64_t* messageId) {
    return Guarded(kOutOfMemory, [&] {
        gateway::GatewayCall call;
        // The request takes pointers to std::string, so the arguments are copied into locals that
        // outlive the call. An empty argument still gives a non-null pointer and hence an element.
        // The texts themselves must not be null; messageId may be.
        std::string code = companyCode, title = subject, when = dateTime, reply = replyEmail, text = message;
        gateway::_qx1__SendSMS request;
        request.companyCode = &code;
        request.subject = &title;
        request.dateTime = &when;
        request.replyEmail = &reply;
        request.message = &text;
        gateway::_qx1__SendSMSResponse response;
        int result = call.Result(call.proxy().__qx1__SendSMS(&request, &response));
        if (result == SOAP_OK && messageId) *messageId = response.SendSMSResult;
        return result;
    });
}

SMSLINK_EXPORT int GwSendEmail(const char* companyCode, const char* subject, const char* dateTime,
                               const char* replyEmail, const char* toEmail, const char* message,
                               int64_t* messageId) {
    return Guarded(kOutOfMemory, [&] {
        gateway::GatewayCall call;
        std::string code = companyCode, title = subject, when = dateTime, reply = replyEmail, to = toEmail,
                    text = message;
        gateway::_qx1__SendEmail request;
        request.companyCode = &code;
        request.subject = &title;
        request.dateTime = &when;
        request.replyEmail = &reply;
        request.toEmail = &to;
        request.message = &text;
        gateway::_qx1__SendEmailResponse response;
        int result = call.Result(call.proxy().__qx1__SendEmail(&request, &response));
        if (result == SOAP_OK && messageId) *messageId = response.SendEmailResult;
        return result;
    });
}

SMSLINK_EXPORT int GwReceiveSMS(ReceivedSmsRecord* record) {
    return Guarded(kOutOfMemory, [&] {
        gateway::GatewayCall call;
        // The answer's texts are read as UTF-8 and narrowed here, so that a character beyond
        // ISO 8859-1 becomes "?" rather than the low byte of its number.
        if (call.context()) soap_set_imode(call.context(), SOAP_C_UTFSTRING);
        gateway::_qx1__ReceiveSMS request;
        gateway::_qx1__ReceiveSMSResponse response;
        int result = call.Result(call.proxy().__qx1__ReceiveSMS(&request, &response));
        if (result != SOAP_OK) return result;
        // Copied into a record of its own first, so that the caller's stays whole if a copy fails.
        ReceivedSmsRecord copy;
        // With no message in the answer the copy keeps its defaults, and the assignment below
        // clears the caller's record. An absent attribute is a null pointer and becomes an empty
        // text.
        if (const gateway::qx1__Message* m = response.ReceiveSMSResult) {
            auto text = [](const std::string* s) { return s ? ToLatin1(*s) : std::string(); };
            copy.id = m->id;
            copy.companyCode = text(m->companyCode);
            copy.subject = text(m->subject);
            copy.dateTime = text(m->dateTime);
            copy.replyEmail = text(m->replyEmail);
            copy.text = ToLatin1(m->__item);
        }
        if (record) *record = std::move(copy);
        return result;
    });
}

SMSLINK_EXPORT int GwMarkSMSReceived(int64_t messageId) {
    return Guarded(kOutOfMemory, [&] {
        gateway::GatewayCall call;
        gateway::_qx1__MarkSMSReceived request;
        request.messageId = messageId;
        gateway::_qx1__MarkSMSReceivedResponse response;
        return call.Result(call.proxy().__qx1__MarkSMSReceived(&request, &response));
    });
}

SMSLINK_EXPORT int CAddCompanyStats(const char* companyCode, int iField1, int iField2, int currentVersion,
                                    std::vector<std::string> strList1, std::vector<std::string> strList2,
                                    std::vector<std::string> strList3, std::vector<int64_t> dateList) {
    // Failure is 0 here rather than a run-time code, so a caller cannot tell it from a gateway
    // answer of 0.
    return Guarded(0, [&] {
        gateway::GatewayCall call;
        struct soap* soap = call.context();
        if (!soap) return 0;
        // The request's parts live in the context and go with it.
        gateway::_qx1__AddCompanyStats request;
        request.CompanyCode = gateway::soap_new_std__string(soap);
        if (!request.CompanyCode) return 0;
        *request.CompanyCode = companyCode;
        request.iField1 = iField1;
        request.iField2 = iField2;
        request.CurrentVersion = currentVersion;
        // The two arrays pair each list field with its argument by position, so their order must
        // match. A list object is made even for an empty vector, which keeps its element in the
        // request. Lengths are not compared: keeping the four lists parallel is up to the caller.
        gateway::qx1__ArrayOfString** lists[] = {&request.strList1, &request.strList2, &request.strList3};
        const std::vector<std::string>* items[] = {&strList1, &strList2, &strList3};
        for (int i = 0; i < 3; ++i) {
            *lists[i] = gateway::soap_new_qx1__ArrayOfString(soap);
            if (!*lists[i]) return 0;
            (*lists[i])->string = *items[i];
        }
        request.dateList = gateway::soap_new_qx1__ArrayOfDateTime(soap);
        if (!request.dateList) return 0;
        request.dateList->dateTime.assign(dateList.begin(), dateList.end());
        gateway::_qx1__AddCompanyStatsResponse response;
        int result = call.proxy().__qx1__AddCompanyStats(&request, &response);
        return result == SOAP_OK ? response.AddCompanyStatsResult : 0;
    });
}
