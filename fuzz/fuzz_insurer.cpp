// The insurer's reply through the generated binding, read as the order's call reads it: the
// HTTP answer and its envelope in the context's mode, the outcome, the attachments' names
// and contents.
#include "fuzz_support.h"
#include "frwnRequestForInsuranceSoapProxy.h"
#include "platform/net/soap_reply_limit.h"
#include "titlecover/binding_namespaces.h"
#include "titlecover/insurance_order.h"

#include <sstream>
#include <string>

namespace {

// Builds SOAP 1.1 replies in memory and reads them through the insurer proxy's receive half, with
// no request sent. Envelope wraps a message and optional attachments in the schema's namespace,
// and Http puts a status line and an exact Content-Length in front; the seeds are made from the
// two. Each input gets a fresh proxy, which needs its mode, namespace table and reply limit in
// place before the receive. Only a reply that is received without error goes on to ReadReply and
// the walk over its attachments.
std::string Envelope(const std::string& ns, const std::string& message, const std::string& attachments = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
           "<TitleInsuranceResponse xmlns=\"" + ns + "\"><Message ProductionData=\"No\"><Message>" + message +
           "</Message>" + attachments + "</Message></TitleInsuranceResponse></soap:Body></soap:Envelope>";
}

std::string Http(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

void MakeSeeds() {
    const std::string ns = frwn::SchemaNamespace();
    const std::string segment =
        "<TitleInsuranceResponseSegment><Policy><PolicyCode>NPX00012345678</PolicyCode></Policy>"
        "<Price PriceType=\"GSTOnPremium\" Value=\"412.50\"/><Price PriceType=\"Fees\" Value=\"1.00\"/>"
        "</TitleInsuranceResponseSegment>";
    // An empty annotation leaves the MessageAnnotation element out altogether, so body("Pending",
    // "") is a MessageBody with nothing but its Status.
    auto body = [](const char* status, const char* annotation) {
        return std::string("<MessageBody Type=\"Information\">") +
               (*annotation ? std::string("<MessageAnnotation>") + annotation + "</MessageAnnotation>" : "") +
               "<Status Name=\"" + status + "\"/></MessageBody>";
    };
    // The second file name holds backslashes and a colon, so the corpus starts with a name that is
    // more than a bare file name.
    const std::string attachments =
        "<AttachmentSegment><Attachment Filename=\"policy.pdf\"><InlineAttachment>JVBERi0xLjcNCnRyYWlsZXIK"
        "</InlineAttachment></Attachment><Attachment Filename=\"..\\x\\c:notes.txt\"><InlineAttachment>"
        "cGxhaW4=</InlineAttachment></Attachment></AttachmentSegment>";
    fuzz::writeSeed("succeeded", Http(Envelope(ns, body("Succeeded", "") + segment, attachments)));
    fuzz::writeSeed("pending", Http(Envelope(ns, body("Pending", "") + segment)));
    fuzz::writeSeed("failed", Http(Envelope(ns, body("Failed", "Title not found"))));
    // No HTTP header here, so mutations also start from input whose XML begins at the first byte.
    fuzz::writeSeed("plain", Envelope(ns, body("Succeeded", "") + segment));
    fuzz::writeSeed("fault",
                    "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n\r\n"
                    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                    "<faultcode>soap:Server</faultcode><faultstring>down</faultstring></soap:Fault></soap:Body>"
                    "</soap:Envelope>");
    // The segment's Policy is only a reference to an element that comes after it, so the reader
    // has to fill the pointer in once it meets id "p".
    fuzz::writeSeed("multiref", Http(Envelope(ns, body("Succeeded", "") +
                                                      "<TitleInsuranceResponseSegment><Policy href=\"#p\"/>"
                                                      "</TitleInsuranceResponseSegment><Policy id=\"p\"><PolicyCode>"
                                                      "X</PolicyCode></Policy>")));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    MakeSeeds();
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and shared by the later ones. Held by pointer, it has no destructor
    // to run at exit.
    static const frwn::NamespaceTable* table = new frwn::NamespaceTable(frwn::SchemaNamespace());
    frwn::RequestForInsuranceSoapProxy proxy(titlecover::kContextMode);
    // If either call fails the input is dropped, so no reply is read without the table and the
    // limit.
    if (!table->Install(&proxy) || !net::LimitSoapReplies(&proxy)) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    proxy.is = &in;
    frwn::_ns1__TitleInsuranceResponse reply;
    if (proxy.recv_DoRequestForInsurance(&reply) == SOAP_OK) {
        bool succeeded = false;
        titlecover::Outcome outcome = titlecover::ReadReply(reply, succeeded);
        size_t seen = outcome.result.size() + outcome.premium.size();
        // Both pointers can be null: the "pending" seed, for one, has a message but no
        // attachments.
        if (reply.Message && reply.Message->AttachmentSegment) {
            for (const frwn::ns1__Attachment* a : reply.Message->AttachmentSegment->Attachment) {
                if (!a) continue;
                if (a->Filename) seen += a->Filename->size();
                // The bytes are read one by one, not just counted, so a __size larger than the
                // buffer shows up under a memory checker. __size is signed, hence the test for
                // above zero.
                if (a->InlineAttachment && a->InlineAttachment->__size > 0)
                    for (int i = 0; i < a->InlineAttachment->__size; ++i) seen += a->InlineAttachment->__ptr[i];
            }
        }
        (void)seen;
    }
    return 0;
}
