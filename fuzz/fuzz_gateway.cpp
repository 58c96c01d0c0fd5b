// The SMS gateway's answers through the generated binding, in the context the gateway call
// sets up: the first byte picks the operation (received SMS, sent SMS, sent e-mail, marked
// received), the rest is the HTTP answer.
#include "fuzz_support.h"
#include "gatewayStub.h"
#include "messaging/gateway_call.h"

#include <sstream>
#include <string>

namespace {

// Feeds bytes to the gateway binding's receive functions as though they had come over the network,
// by pointing the gSOAP context's input stream at memory. With a seed folder set, the initialiser
// writes sample answers and exits before any input runs. Otherwise each run takes a fresh
// GatewayCall for its context, lets the first byte choose the receive function and hands it the
// rest. The seeds carry that same selector byte in front, so the seed writer and the switch have
// to agree on the numbering.
std::string Answer(const std::string& element, const std::string& content) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
        "<soap:Body><" + element + " xmlns=\"" + gateway::GatewayNamespace() + "\">" + content + "</" + element +
        "></soap:Body></soap:Envelope>";
    return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

void MakeSeeds() {
    // The zero selector is built as a one-character string because a "\0" literal would be added
    // as an empty C string and the byte would be lost.
    fuzz::writeSeed("receive", std::string(1, '\0') + Answer("ReceiveSMSResponse",
                                               "<ReceiveSMSResult replyEmail=\"r@x\" dateTime=\"14/06/2024\" "
                                               "subject=\"S\" companyCode=\"ABC\" id=\"42\">t\xC3\xB6</ReceiveSMSResult>"));
    fuzz::writeSeed("receive_none", std::string(1, '\0') + Answer("ReceiveSMSResponse", ""));
    fuzz::writeSeed("send", "\x01" + Answer("SendSMSResponse", "<SendSMSResult>5</SendSMSResult>"));
    fuzz::writeSeed("email", "\x02" + Answer("SendEmailResponse", "<SendEmailResult>-1</SendEmailResult>"));
    fuzz::writeSeed("mark", "\x03" + Answer("MarkSMSReceivedResponse", ""));
    fuzz::writeSeed("fault", "\x01"
                             "HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml\r\n\r\n"
                             "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                             "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                             "<soap:Text xml:lang=\"en\">down</soap:Text></soap:Reason></soap:Fault></soap:Body>"
                             "</soap:Envelope>");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    MakeSeeds();
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    gateway::GatewayCall call;
    struct soap* soap = call.context();
    if (!soap) return 0;
    // Built from pointer and length, so zero bytes in the answer are kept; a one-byte input gives
    // an empty answer.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    soap->is = &in;
    soap_begin(soap);
    size_t seen = 0;
    switch (data[0] % 4) {
    case 0: {
        // Strings stay UTF-8 in this mode, so the seed's t\xC3\xB6 arrives as three bytes.
        soap_set_imode(soap, SOAP_C_UTFSTRING);  // as the received SMS is read
        gateway::_qx1__ReceiveSMSResponse response;
        if (gateway::soap_recv___qx1__ReceiveSMS(soap, &response) == SOAP_OK && response.ReceiveSMSResult) {
            const gateway::qx1__Message* m = response.ReceiveSMSResult;
            for (const std::string* s : {m->companyCode, m->subject, m->dateTime, m->replyEmail})
                if (s) seen += s->size();
            // For the "receive" seed the attributes add 3 + 1 + 10 + 3, the text 3 and the id 42,
            // which makes 62.
            seen += m->__item.size() + size_t(m->id);
        }
        break;
    }
    case 1: {
        gateway::_qx1__SendSMSResponse response;
        if (gateway::soap_recv___qx1__SendSMS(soap, &response) == SOAP_OK) seen += size_t(response.SendSMSResult);
        break;
    }
    case 2: {
        gateway::_qx1__SendEmailResponse response;
        if (gateway::soap_recv___qx1__SendEmail(soap, &response) == SOAP_OK) seen += size_t(response.SendEmailResult);
        break;
    }
    default: {
        gateway::_qx1__MarkSMSReceivedResponse response;
        (void)gateway::soap_recv___qx1__MarkSMSReceived(soap, &response);
        break;
    }
    }
    (void)seen;
    // Managed class instances go first, then the context's remaining data. The cases break rather
    // than return, so that each one reaches this cleanup.
    soap_destroy(soap);
    soap_end(soap);
    return 0;
}
