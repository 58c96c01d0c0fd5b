// The gateway client library loaded by name and called against a loopback responder: what
// each export puts on the wire (elements, order, texts, headers), how it reads the
// gateway's answers (lenient order, unknown children, faults, missing results) and what
// it leaves the caller when the exchange fails.
#include "messaging/smslink.h"

#include "platform/net/testing/http_responder.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/win/testing/temp_dir.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using net::testing::HttpReply;
using net::testing::HttpResponder;

// Exercises the library's exports through pointers looked up at run time, as the program does,
// against a responder whose reply each test sets beforehand. Answer and InGateway build the
// replies; Parse and BodyElement turn the recorded request into a tree, so that prefixes and
// spelling do not matter to the checks. The fixture writes the endpoint into a private store that
// the library reads at each call. Caller outputs start with recognisable values such as 77 or
// "kept", which shows whether a failed call touched them.
const std::string kNamespace = "http://gateway.test/SMSGateway/";

// An element of a parsed message: its namespace URI, local name, attributes, text and
// children, so that tests compare what the XML says rather than how it was spelled.
struct Element {
    // The text is the element's own character data, whitespace included and joined from as many
    // pieces as the reader reports; the text of children stays with them.
    std::string ns, name, text;
    std::map<std::string, std::string> attributes;
    std::vector<Element> children;

    // Finds the first direct child by local name and ignores its namespace, which tests compare
    // separately. The pointer leads into this element's vector and is valid only while the element
    // lives unchanged.
    const Element* child(const std::string& local) const {
        for (const Element& c : children)
            if (c.name == local) return &c;
        return nullptr;
    }
    std::vector<std::string> childNames() const {
        std::vector<std::string> names;
        for (const Element& c : children) names.push_back(c.name);
        return names;
    }
};

Element Parse(const std::string& xml) {
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    Element root;
    // Holds the chain of open elements, starting with a nameless holder above the document's root.
    // The pointers stay valid although the vectors grow: an element is added to a parent only when
    // its earlier siblings are closed and popped, so nothing on the stack points into the vector
    // that may move.
    std::vector<Element*> stack{&root};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Element e;
            e.ns = reader.namespaceUri().toString().toStdString();
            e.name = reader.name().toString().toStdString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                e.attributes[a.qualifiedName().toString().toStdString()] = a.value().toString().toStdString();
            stack.back()->children.push_back(e);
            // Points at the stored copy, not at the local one, so that text and children read
            // later end up in the tree.
            stack.push_back(&stack.back()->children.back());
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            stack.back()->text += reader.text().toString().toStdString();
        } else if (reader.isCharacters()) {
            stack.back()->text += reader.text().toString().toStdString();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    // Input without any element gives an empty Element, whose blank name then fails the caller's
    // checks instead of crashing them.
    return root.children.empty() ? Element{} : root.children.front();
}

// The body's one element of a request.
Element BodyElement(const std::string& xml) {
    Element envelope = Parse(xml);
    EXPECT_EQ(envelope.name, "Envelope");
    EXPECT_EQ(envelope.ns, "http://www.w3.org/2003/05/soap-envelope");
    const Element* body = envelope.child("Body");
    if (!body || body->children.size() != 1) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and an empty element returned, which also avoids following a null body.
        ADD_FAILURE() << "no single body element in\n" << xml;
        return {};
    }
    return body->children.front();
}

// Binds the soap prefix that FaultAnswer's content relies on. The body is inserted as it stands,
// without escaping.
std::string Answer(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

// The default namespace declaration also covers unprefixed children, so a result element in the
// content belongs to the gateway's namespace without saying so.
std::string InGateway(const std::string& element, const std::string& content) {
    return "<" + element + " xmlns=\"" + kNamespace + "\">" + content + "</" + element + ">";
}

// Each test gets a fresh fixture, with its own store, responder and loaded library. The order in
// SetUp matters: the environment variable must name the private store before SetMachine writes to
// it, and both settings must be there before the first call. They are not needed for loading,
// since the library reads them per call, and a test may change them midway.
class Gateway : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("NORVA_MACHINE_REGISTRY", dir.file("machine-registry"));
        SetMachine("GatewayNamespace", kNamespace);
        SetMachine("GatewayEndpoint", responder.url("/SMSGateway/SMSService.asmx"));
        library = LoadLibraryA("smslink.dll");
        ASSERT_NE(library, nullptr) << win::lastLoadError();
        // The cast trusts the header's function types; a changed parameter list in an export would
        // still resolve here, so the types have to be changed with it.
        sendSms = reinterpret_cast<GwSendSMSFn>(GetProcAddress(library, "GwSendSMS"));
        sendEmail = reinterpret_cast<GwSendEmailFn>(GetProcAddress(library, "GwSendEmail"));
        receiveSms = reinterpret_cast<GwReceiveSMSFn>(GetProcAddress(library, "GwReceiveSMS"));
        markReceived = reinterpret_cast<GwMarkSMSReceivedFn>(GetProcAddress(library, "GwMarkSMSReceived"));
        addStats = reinterpret_cast<CAddCompanyStatsFn>(GetProcAddress(library, "CAddCompanyStats"));
        // A fatal failure in SetUp skips the test's body, so the tests use the five pointers
        // without checking them. TearDown still runs, hence its check for a library that did not
        // load.
        ASSERT_TRUE(sendSms && sendEmail && receiveSms && markReceived && addStats);
    }
    void TearDown() override {
        if (library) FreeLibrary(library);
    }

    void SetMachine(const char* name, const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    win::testing::TempDir dir;
    win::testing::ScopedEnv env;
    HttpResponder responder;
    HMODULE library = nullptr;
    GwSendSMSFn sendSms = nullptr;
    GwSendEmailFn sendEmail = nullptr;
    GwReceiveSMSFn receiveSms = nullptr;
    GwMarkSMSReceivedFn markReceived = nullptr;
    CAddCompanyStatsFn addStats = nullptr;
};

// A SOAP 1.2 fault with the two parts that version requires, a code and a reason. The tests send
// it with status 500, and the message exports report it as 12.
std::string FaultAnswer() {
    return Answer("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                  "<soap:Reason><soap:Text xml:lang=\"en\">Server was unable to process request.</soap:Text>"
                  "</soap:Reason></soap:Fault>");
}

TEST_F(Gateway, SendSmsWithEmptyTextsWritesEveryElementInOrder) {
    responder.setReply(Answer(InGateway("SendSMSResponse", "<SendSMSResult>5</SendSMSResult>")));
    int64_t id = 77;
    EXPECT_EQ(sendSms("", "", "", "", "", &id), 0);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(sendSms("", "", "", "", "", nullptr), 0);  // no place for the identifier: nothing stored
    net::testing::HttpRequest request = responder.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/SMSGateway/SMSService.asmx");
    EXPECT_EQ(request.header("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_EQ(request.header("SOAPAction"), "\"" + kNamespace + "SendSMS\"");
    Element sms = BodyElement(request.body);
    EXPECT_EQ(sms.ns, kNamespace);
    EXPECT_EQ(sms.name, "SendSMS");
    // No attributes means that an empty text is sent neither as nil nor with a type. Namespace
    // declarations do not count here, as the reader reports them apart from attributes.
    EXPECT_TRUE(sms.attributes.empty());
    EXPECT_EQ(sms.childNames(), (std::vector<std::string>{"companyCode", "subject", "dateTime", "replyEmail", "message"}));
    for (const Element& c : sms.children) {
        EXPECT_EQ(c.ns, kNamespace) << c.name;
        // An empty argument must still appear as an element, which it does because the export
        // passes a pointer to an empty string and not a null one.
        EXPECT_EQ(c.text, "") << c.name;
        EXPECT_TRUE(c.children.empty() && c.attributes.empty()) << c.name;
    }
}

// The envelope declares the namespace table's prefixes in its order, from the settings.
TEST_F(Gateway, EnvelopeDeclaresTheNamespaceTableInOrder) {
    responder.setReply(Answer(InGateway("MarkSMSReceivedResponse", "")));
    EXPECT_EQ(markReceived(1), 0);
    QXmlStreamReader reader(QByteArray::fromStdString(responder.lastRequest().body));
    while (!reader.isStartElement() && !reader.atEnd()) reader.readNext();
    std::vector<std::pair<std::string, std::string>> declared;
    // The reader stands on the envelope's start tag here, and gives its declarations in the order
    // written, so the comparison below also fixes the order of the table.
    for (const QXmlStreamNamespaceDeclaration& d : reader.namespaceDeclarations())
        declared.emplace_back(d.prefix().toString().toStdString(), d.namespaceUri().toString().toStdString());
    // The second and third gateway entries are the configured namespace with a suffix joined
    // straight on, which works because the setting ends in a slash.
    EXPECT_EQ(declared, (std::vector<std::pair<std::string, std::string>>{
                            {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope"},
                            {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding"},
                            {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
                            {"xsd", "http://www.w3.org/2001/XMLSchema"},
                            {"qx2", kNamespace + "ServiceSoap"},
                            {"qx1", kNamespace},
                            {"qx3", kNamespace + "ServiceSoap12"},
                        }));
    EXPECT_EQ(reader.qualifiedName().toString().toStdString(), "SOAP-ENV:Envelope");
}

// Single-byte texts go out as ISO 8859-1 characters and line breaks survive.
TEST_F(Gateway, MessageTextsArriveAsTheirCharacters) {
    // The sent bytes are ISO 8859-1 and the parsed ones UTF-8, so F6 comes back as C3 B6 and C7 as
    // C3 87. An XML parser turns a literal CR LF into LF alone, so getting "\r\n" back shows that
    // the carriage return went out as a character reference.
    struct Case {
        const char* sent;
        const char* parsed;  // UTF-8
    } cases[] = {
        {"SMS_PHONE:0412345678\xF6SMS_MSG:Hi\xF6\xC7", "SMS_PHONE:0412345678\xC3\xB6SMS_MSG:Hi\xC3\xB6\xC3\x87"},
        {"a\r\nb", "a\r\nb"},
        {"<&>\"'", "<&>\"'"},
    };
    responder.setReply(Answer(InGateway("SendSMSResponse", "<SendSMSResult>1</SendSMSResult>")));
    for (const Case& c : cases) {
        int64_t id = 0;
        ASSERT_EQ(sendSms("ABC", "subject", "06/14/2024 10:00:00", "me@example.com", c.sent, &id), 0);
        Element sms = BodyElement(responder.lastRequest().body);
        ASSERT_NE(sms.child("message"), nullptr);
        EXPECT_EQ(sms.child("message")->text, c.parsed) << c.sent;
        EXPECT_EQ(sms.child("companyCode")->text, "ABC");
        EXPECT_EQ(sms.child("dateTime")->text, "06/14/2024 10:00:00");
    }
}

// What the caller gets back from each kind of answer; 77 is what the caller had set.
TEST_F(Gateway, SendSmsAnswers) {
    // A missing result is a success with identifier 0, whereas a failure leaves 77. Of two results
    // the first counts, so 9 wins over 10, and unknown elements around them are passed over. A
    // result that is not a number fails the whole call with code 4.
    struct Case {
        const char* what;
        HttpReply reply;
        int result;  // -1: any non-zero code
        int64_t id;
    } cases[] = {
        {"refused order", {200, HttpReply{}.contentType, Answer(InGateway("SendSMSResponse", "<SendSMSResult>-1</SendSMSResult>"))}, 0, -1},
        {"no result", {200, HttpReply{}.contentType, Answer(InGateway("SendSMSResponse", ""))}, 0, 0},
        {"unknown children around the result, then a second result",
         {200, HttpReply{}.contentType,
          Answer(InGateway("SendSMSResponse", "<Note><Deep a=\"1\">x<More/></Deep></Note><SendSMSResult>9</SendSMSResult>"
                                              "<Other/><SendSMSResult>10</SendSMSResult>"))},
         0, 9},
        {"SOAP fault", {500, HttpReply{}.contentType, FaultAnswer()}, 12, 77},
        {"not a number", {200, HttpReply{}.contentType, Answer(InGateway("SendSMSResponse", "<SendSMSResult>x1</SendSMSResult>"))}, 4, 77},
        {"HTTP error without SOAP", {404, "text/html", "<html>gone</html>"}, -1, 77},
        {"not XML", {200, HttpReply{}.contentType, "garbage"}, -1, 77},
    };
    for (const Case& c : cases) {
        responder.setReply(c.reply);
        int64_t id = 77;
        int result = sendSms("ABC", "", "", "", "Hi", &id);
        if (c.result < 0) EXPECT_NE(result, 0) << c.what;
        else EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
    }
}

// A negative, oversized or malformed Content-Length, or a body past 8 MB, gives the "length"
// code and leaves the caller's outputs; nothing of the announced size is allocated.
TEST_F(Gateway, AnswersBeyondTheLengthLimitAreRefused) {
    // A valid answer, so that in the cases using it only the length can be the cause of the
    // refusal.
    const std::string good = Answer(InGateway("SendSMSResponse", "<SendSMSResult>9</SendSMSResult>"));
    // The limit is 8 << 20 = 8388608 bytes, and the cases go one byte over it.
    // 18446744073709551617 is 2^64 + 1, which would wrap to an innocent 1 in 64-bit arithmetic.
    // The undeclared case has no header to judge by, so there the bytes must be counted as they
    // arrive.
    struct Case {
        const char* what;
        int status;
        std::string length;  // empty: none
        std::string body;
        std::string header = "Content-Length";  // as the run-time reads it, other spellings too
    } cases[] = {
        {"a negative length under another spelling of the name", 200, "-62", good, "content_length"},
        {"a redirect with a negative length", 308, "-62", "Productione"},
        {"a negative length", 200, "-1", good},
        {"a length past 64 bits", 500, "18446744073709551617", good},
        {"a length over 8 MB", 200, std::to_string((8u << 20) + 1), good},
        {"a signed length", 200, "+12", good},
        {"an undeclared body over 8 MB", 200, "",
         Answer(std::string((8u << 20) + 1, ' ') + InGateway("SendSMSResponse", "<SendSMSResult>9</SendSMSResult>"))},
    };
    for (const Case& c : cases) {
        HttpReply reply{c.status, HttpReply{}.contentType, c.body};
        // The case's own header, if it has one, is added by hand below, which lets a length
        // disagree with the body or bear another spelling.
        reply.undeclaredLength = true;
        if (!c.length.empty()) reply.headers.push_back({c.header, c.length});
        responder.setReply(reply);
        int64_t id = 77;
        EXPECT_EQ(sendSms("ABC", "", "", "", "Hi", &id), kGwReplyRefused) << c.what;
        EXPECT_EQ(id, 77) << c.what;
        ReceivedSmsRecord record;
        record.text = "kept";
        // The same reply serves for both exports, although it is written as a SendSMS answer: the
        // refusal comes before its content matters.
        EXPECT_EQ(receiveSms(&record), kGwReplyRefused) << c.what;
        EXPECT_EQ(record.text, "kept") << c.what;
    }
    // The next call on a new context starts a new count.
    responder.setReply(good);
    int64_t id = 77;
    EXPECT_EQ(sendSms("ABC", "", "", "", "Hi", &id), 0);
    EXPECT_EQ(id, 9);
}

TEST_F(Gateway, RefusedConnectionLeavesTheCallersOutputs) {
    responder.refuse();
    int64_t id = 77;
    EXPECT_NE(sendSms("", "", "", "", "", &id), 0);
    EXPECT_EQ(id, 77);
    EXPECT_NE(sendEmail("", "", "", "", "", "", &id), 0);
    EXPECT_EQ(id, 77);
    ReceivedSmsRecord record;
    record.id = 8;
    record.text = "kept";
    EXPECT_NE(receiveSms(&record), 0);
    EXPECT_EQ(record.id, 8);
    EXPECT_EQ(record.text, "kept");
    EXPECT_NE(markReceived(3), 0);
    // This export has no separate code, so a refused connection shows as 0, where the four calls
    // above give something other than 0.
    EXPECT_EQ(addStats("ABC", 1, 2, 3, {"a"}, {"b"}, {"c"}, {0}), 0);
}

TEST_F(Gateway, SendEmailPutsTheAddresseeBeforeTheMessage) {
    responder.setReply(Answer(InGateway("SendEmailResponse", "<SendEmailResult>123456789012</SendEmailResult>")));
    int64_t id = 0;
    EXPECT_EQ(sendEmail("ABC", "Settlement Info X1", "06/14/2024 10:00:00", "me@example.com", "you@example.com",
                        "Body\r\ntext", &id),
              0);
    // The value is larger than 32 bits can hold, so a narrowing anywhere between the answer's text
    // and the caller's variable would show.
    EXPECT_EQ(id, 123456789012);
    net::testing::HttpRequest request = responder.lastRequest();
    EXPECT_EQ(request.header("SOAPAction"), "\"" + kNamespace + "SendEmail\"");
    Element email = BodyElement(request.body);
    EXPECT_EQ(email.name, "SendEmail");
    EXPECT_EQ(email.childNames(), (std::vector<std::string>{"companyCode", "subject", "dateTime", "replyEmail", "toEmail", "message"}));
    std::vector<std::string> texts;
    for (const Element& c : email.children) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"ABC", "Settlement Info X1", "06/14/2024 10:00:00", "me@example.com",
                                               "you@example.com", "Body\r\ntext"}));
}

TEST_F(Gateway, MarkReceivedSendsTheIdentifierUnchanged) {
    responder.setReply(Answer(InGateway("MarkSMSReceivedResponse", "")));
    // An empty response element is enough for success, as this operation has no result to read.
    // The negative identifier shows that the number goes out signed and unchecked.
    EXPECT_EQ(markReceived(-5), 0);
    net::testing::HttpRequest request = responder.lastRequest();
    EXPECT_EQ(request.header("SOAPAction"), "\"" + kNamespace + "MarkSMSReceived\"");
    Element mark = BodyElement(request.body);
    EXPECT_EQ(mark.name, "MarkSMSReceived");
    // Fatal, because the next line indexes the first child.
    ASSERT_EQ(mark.childNames(), std::vector<std::string>{"messageId"});
    EXPECT_EQ(mark.children[0].text, "-5");
}

TEST_F(Gateway, ReceiveSmsFillsTheRecord) {
    // The expected values follow the record's field order: id, company code, subject, date, reply
    // address, text. In the third case the four bytes F0 9F 99 82 are one character and give one
    // "?", and E2 82 AC likewise, while C3 87 fits and becomes C7. Attributes are matched by name,
    // so neither their order nor an unknown one matters.
    struct Case {
        const char* what;
        std::string content;
        ReceivedSmsRecord expected;
    } cases[] = {
        {"only the id", "<ReceiveSMSResult id=\"42\">hello</ReceiveSMSResult>", {42, "", "", "", "", "hello"}},
        {"every attribute, in another order",
         "<ReceiveSMSResult replyEmail=\"r@x\" dateTime=\"14/06/2024\" subject=\"S\" companyCode=\"ABC\" "
         "id=\"-3\" other=\"x\">t\xC3\xB6</ReceiveSMSResult>",
         {-3, "ABC", "S", "14/06/2024", "r@x", "t\xF6"}},
        {"characters beyond ISO 8859-1", "<ReceiveSMSResult id=\"1\" subject=\"\xF0\x9F\x99\x82\">5\xE2\x82\xAC \xC3\x87</ReceiveSMSResult>",
         {1, "", "?", "", "", "5? \xC7"}},
        {"no message: the record is cleared", "", {0, "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        responder.setReply(Answer(InGateway("ReceiveSMSResponse", c.content)));
        // Every field starts with an old value, so a field that the call does not overwrite is
        // noticed, above all in the case without a message.
        ReceivedSmsRecord record{99, "old", "old", "old", "old", "old"};
        ASSERT_EQ(receiveSms(&record), 0) << c.what;
        EXPECT_EQ(record.id, c.expected.id) << c.what;
        EXPECT_EQ(record.companyCode, c.expected.companyCode) << c.what;
        EXPECT_EQ(record.subject, c.expected.subject) << c.what;
        EXPECT_EQ(record.dateTime, c.expected.dateTime) << c.what;
        EXPECT_EQ(record.replyEmail, c.expected.replyEmail) << c.what;
        EXPECT_EQ(record.text, c.expected.text) << c.what;
    }
    Element request = BodyElement(responder.lastRequest().body);
    EXPECT_EQ(request.name, "ReceiveSMS");
    EXPECT_TRUE(request.children.empty());

    responder.setReply(Answer(InGateway("ReceiveSMSResponse", "<ReceiveSMSResult id=\"4x\">t</ReceiveSMSResult>")));
    ReceivedSmsRecord record{99, "old", "old", "old", "old", "old"};
    // The 4 is the same code that a non-numeric SendSMS result gives, not the digit at the start
    // of "4x". The text parsed well enough, yet the record is kept whole: it is replaced entirely
    // or not at all.
    EXPECT_EQ(receiveSms(&record), 4);  // an id that is not a number
    EXPECT_EQ(record.id, 99);
    EXPECT_EQ(record.text, "old");
}

TEST_F(Gateway, CompanyStatsWithEmptyListsSendsFourEmptyListElements) {
    responder.setReply(Answer(InGateway("AddCompanyStatsResponse", "<AddCompanyStatsResult>3</AddCompanyStatsResult>")));
    // The gateway's number comes back as the return value itself, so 3 is an answer here and not
    // an error code.
    EXPECT_EQ(addStats("ABC", -1, -1, 412, {}, {}, {}, {}), 3);
    net::testing::HttpRequest request = responder.lastRequest();
    EXPECT_EQ(request.header("SOAPAction"), "\"" + kNamespace + "AddCompanyStats\"");
    Element stats = BodyElement(request.body);
    EXPECT_EQ(stats.name, "AddCompanyStats");
    EXPECT_EQ(stats.childNames(), (std::vector<std::string>{"CompanyCode", "iField1", "iField2", "CurrentVersion",
                                                            "strList1", "strList2", "strList3", "dateList"}));
    EXPECT_EQ(stats.child("CompanyCode")->text, "ABC");
    EXPECT_EQ(stats.child("iField1")->text, "-1");
    EXPECT_EQ(stats.child("iField2")->text, "-1");
    EXPECT_EQ(stats.child("CurrentVersion")->text, "412");
    // All four elements must be present though they have no items, and without a nil attribute.
    // This holds because the export creates a list object for every vector, empty or not.
    for (const char* list : {"strList1", "strList2", "strList3", "dateList"}) {
        EXPECT_TRUE(stats.child(list)->children.empty()) << list;
        EXPECT_TRUE(stats.child(list)->attributes.empty()) << list;
    }
}

TEST_F(Gateway, CompanyStatsCarriesTheListsInVectorOrder) {
    responder.setReply(Answer(InGateway("AddCompanyStatsResponse", "<AddCompanyStatsResult>-2</AddCompanyStatsResult>")));
    // A negative answer is passed on unchanged, so callers must not take only positive values for
    // an exchange that worked.
    EXPECT_EQ(addStats("XYZ", 12, 7, 500, {"u1", "u2"}, {"10.0.0.1", ""}, {"P1", "P2"}, {1741132800, 0}), -2);
    Element stats = BodyElement(responder.lastRequest().body);
    // Joins each item's name and text, so one comparison covers the element name, the value and
    // the order. An empty item shows as "string=" and keeps its place, without which later users
    // would shift against the other lists.
    auto items = [&](const char* list) {
        std::vector<std::string> out;
        for (const Element& item : stats.child(list)->children) {
            EXPECT_EQ(item.ns, kNamespace);
            out.push_back(item.name + "=" + item.text);
        }
        return out;
    };
    EXPECT_EQ(items("strList1"), (std::vector<std::string>{"string=u1", "string=u2"}));
    EXPECT_EQ(items("strList2"), (std::vector<std::string>{"string=10.0.0.1", "string="}));
    EXPECT_EQ(items("strList3"), (std::vector<std::string>{"string=P1", "string=P2"}));
    // 1741132800 is 20152 whole days of 86400 seconds, hence midnight UTC on 5 March 2025. The
    // result does not depend on the machine's time zone.
    EXPECT_EQ(items("dateList"), (std::vector<std::string>{"dateTime=2025-03-05T00:00:00Z", "dateTime=1970-01-01T00:00:00Z"}));
}

TEST_F(Gateway, CompanyStatsFailuresGiveZero) {
    responder.setReply(HttpReply{500, HttpReply{}.contentType, FaultAnswer()});
    EXPECT_EQ(addStats("ABC", 1, 2, 3, {}, {}, {}, {}), 0);
    // Moves the endpoint to a refusing port while the library stays loaded; the next call picks it
    // up because the settings are read each time. A gateway fault and a failed connection thus
    // both end in 0.
    SetMachine("GatewayEndpoint", "http://127.0.0.1:" + std::to_string(net::testing::RefusingPort()) + "/SMSGateway/SMSService.asmx");
    EXPECT_EQ(addStats("ABC", 1, 2, 3, {"a"}, {"b"}, {"c"}, {5}), 0);
}

}  // namespace
