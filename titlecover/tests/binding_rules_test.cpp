// The binding's general rules: the namespace table, and how the reader takes what departs
// from the schema (order, repeats, unknown elements, must-understand, nil, split vectors,
// references by id).
#include "titlecover/tests/binding_support.h"

#include "frwnRequestForInsuranceSoapProxy.h"
#include "platform/net/testing/http_responder.h"
#include "platform/win/registry.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <functional>

namespace {

using tctest::Context;

// Checks the SOAP binding from three sides: the namespace table built from the registry setting,
// one complete call through the proxy to a local HTTP responder, and a list of XML fragments given
// to the reader. The first test sends the registry to a temporary folder before it reads anything,
// so it sees the default first and then the value it writes. The second compares both the request
// sent and the answer read back. The third runs its cases through one loop, in which a case
// expects either an error or a result to inspect.
TEST(TitleInsuranceBinding, NamespaceTableFromTheSetting) {
    win::testing::TempDir dir;
    win::testing::ScopedEnv env;
    env.Set("NORVA_MACHINE_REGISTRY", dir.file("machine-registry"));
    EXPECT_EQ(frwn::SchemaNamespace(), "http://localhost/schemas");  // the build's default
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
    const char uri[] = "http://insurer.example/schemas";
    // sizeof counts the closing zero of the array, which belongs to the data of a REG_SZ value.
    ASSERT_EQ(RegSetValueExA(key, "TitleInsuranceNamespace", 0, REG_SZ, reinterpret_cast<const BYTE*>(uri), sizeof uri),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The second call returns the new value, which shows that the setting is read again and not
    // kept from the first call.
    EXPECT_EQ(frwn::SchemaNamespace(), uri);

    frwn::NamespaceTable table(frwn::SchemaNamespace());
    EXPECT_EQ(table.submitAction(), "http://insurer.example/schemas/submitAlbum");
    const Namespace* rows = table.rows();
    // Mirrors a row of gSOAP's table: the prefix, the URI written, and a second pattern accepted
    // on reading. The asterisk matches any text, so an envelope in the SOAP 1.2 namespace is taken
    // as well.
    struct Row {
        const char* prefix;
        const char* uri;
        const char* accepted;
    } expected[] = {
        {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope"},
        {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding"},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance"},
        {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema"},
        {"ns2", "http://insurer.example/schemas/RequestForInsuranceSoap", nullptr},
        {"ns1", "http://insurer.example/schemas", nullptr},
        {"ns3", "http://insurer.example/schemas/RequestForInsuranceSoap12", nullptr},
    };
    int i = 0;
    for (const Row& row : expected) {
        EXPECT_STREQ(rows[i].id, row.prefix);
        EXPECT_STREQ(rows[i].ns, row.uri);
        // The insurer's three rows have no second pattern, so they match by their exact URI.
        if (row.accepted) EXPECT_STREQ(rows[i].in, row.accepted);
        else EXPECT_EQ(rows[i].in, nullptr) << row.prefix;
        ++i;
    }
    // Seven rows fill indexes 0 to 6. The null prefix in row 7 ends the table, and gSOAP relies on
    // it to stop.
    EXPECT_EQ(rows[7].id, nullptr);

    // Written on the first element in table order; the insurer's elements carry ns1.
    Context context;
    frwn::ns1__Policy policy;
    std::ostringstream out;
    // With a stream set, the context writes there and no connection is needed.
    context.get()->os = &out;
    ASSERT_EQ(soap_begin_send(context.get()), SOAP_OK);
    ASSERT_EQ(policy.soap_out(context.get(), "ns1:Policy", 0, nullptr), SOAP_OK);
    // Output is buffered, so the text is complete only after this call has flushed it.
    ASSERT_EQ(soap_end_send(context.get()), SOAP_OK);
    // The stream was declared after the context and is destroyed before it, so the context must
    // not keep the pointer.
    context.get()->os = nullptr;
    std::string xml = out.str();
    size_t last = 0;
    for (const char* prefix : {"SOAP-ENV", "SOAP-ENC", "xsi", "xsd", "ns2", "ns1", "ns3"}) {
        // The leading blank and the equals sign make the search match a whole declaration.
        size_t at = xml.find(std::string(" xmlns:") + prefix + "=");
        ASSERT_NE(at, std::string::npos) << prefix;
        // Strictly rising positions prove the order. Starting from 0 works because the element's
        // name comes before its first declaration.
        EXPECT_GT(at, last) << prefix;
        last = at;
    }
    EXPECT_NE(xml.find("xmlns:ns1=\"" + tctest::kSchema + "\""), std::string::npos);
}

// The one operation: SOAP 1.1 document/literal, the request element straight in the body
// (the wrapper writes nothing), the action from the schema namespace, the answer read back.
TEST(TitleInsuranceBinding, OperationThroughTheProxy) {
    net::testing::HttpResponder responder;
    responder.setReply(net::testing::HttpReply{
        200, "text/xml; charset=utf-8",
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<TitleInsuranceResponse xmlns=\"" + tctest::kSchema + "\"><Message ProductionData=\"No\"><Message>"
        "<MessageBody Type=\"Information\"><Status Name=\"Succeeded\"/></MessageBody></Message></Message>"
        "</TitleInsuranceResponse></soap:Body></soap:Envelope>"});
    // Declared before the proxy and so destroyed after it: a gSOAP context refers to its namespace
    // table and does not own it.
    frwn::NamespaceTable table(tctest::kSchema);
    frwn::RequestForInsuranceSoapProxy proxy;
    ASSERT_TRUE(table.Install(&proxy));
    frwn::_ns1__TitleInsuranceRequest request;
    // The proxy is itself a soap context, so the request's content is allocated on it and released
    // by destroy() at the end.
    request.TitleInsuranceRequest = frwn::soap_new_ns1__TitleInsuranceRequest(&proxy);
    frwn::_ns1__TitleInsuranceResponse response;
    std::string endpoint = responder.url("/Ti/V01-02/RequestForInsurance.asmx");
    ASSERT_EQ(proxy.DoRequestForInsurance(endpoint.c_str(), table.submitAction().c_str(), &request, &response), SOAP_OK);
    net::testing::HttpRequest sent = responder.lastRequest();
    EXPECT_EQ(sent.target, "/Ti/V01-02/RequestForInsurance.asmx");
    EXPECT_EQ(sent.header("SOAPAction"), "\"" + tctest::kSchema + "/submitAlbum\"");
    // rfind from position 0 is a test for a prefix, which lets a charset follow the media type.
    EXPECT_EQ(sent.header("Content-Type").rfind("text/xml", 0), 0u) << sent.header("Content-Type");
    // The name appears twice because the outer element is the message and the inner one its member
    // of the same name. The test sets nothing on the inner object, so its attribute comes from the
    // default and it has no children.
    EXPECT_NE(sent.body.find("<SOAP-ENV:Body><ns1:TitleInsuranceRequest><ns1:TitleInsuranceRequest ProductionData=\"Yes\">"
                             "</ns1:TitleInsuranceRequest></ns1:TitleInsuranceRequest></SOAP-ENV:Body>"),
              std::string::npos)
        << sent.body;
    // An operation element or an encodingStyle attribute would mark the RPC/encoded style, which
    // this service does not use.
    EXPECT_EQ(sent.body.find("DoRequestForInsurance"), std::string::npos);
    EXPECT_EQ(sent.body.find("encodingStyle"), std::string::npos);
    // Stops the test before the lines below index into a missing or empty answer.
    ASSERT_TRUE(response.Message && response.Message->Message.size() == 1);
    // Enumerations are compared by number: "No" is read as 1, and "Succeeded" below as 11.
    EXPECT_EQ(response.Message->ProductionData, 1);
    EXPECT_EQ(response.Message->Message[0]->MessageBody[0]->Status[0]->Name, 11);
    // Frees what was read as well as what was built, so the response's pointers are dead from here
    // on and the checks have to come first.
    proxy.destroy();
}

TEST(TitleInsuranceBinding, ReadingRules) {
    struct Case {
        const char* what;
        std::string xml;  // an ns1:RequestForInsurance
        int error;
        // Null in the cases that expect an error; the loop moves on before it would call it.
        std::function<void(frwn::ns1__RequestForInsurance&)> check;
    } cases[] = {
        {"children in reverse order",
         "<ns1:RequestForInsurance><ns1:InsuredLender>L</ns1:InsuredLender><ns1:SalesBundle>B</ns1:SalesBundle>"
         "<ns1:ProductCode>P</ns1:ProductCode><ns1:Identifier UniqueID=\"u\"/></ns1:RequestForInsurance>",
         SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             // A failed ASSERT returns from the lambda alone, so the remaining cases still run.
             ASSERT_TRUE(r.InsuredLender && r.SalesBundle && r.ProductCode);
             EXPECT_EQ(*r.InsuredLender, "L");
             EXPECT_EQ(*r.SalesBundle, "B");
             EXPECT_EQ(*r.ProductCode, "P");
             ASSERT_EQ(r.Identifier.size(), 1u);
         }},
        {"a second single member is skipped",
         "<ns1:RequestForInsurance><ns1:ProductCode>first</ns1:ProductCode><ns1:ProductCode>second</ns1:ProductCode>"
         "<ns1:SalesBundle>B</ns1:SalesBundle></ns1:RequestForInsurance>",
         SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             ASSERT_TRUE(r.ProductCode && r.SalesBundle);
             // The first value wins. The repeat neither replaces it nor stops the reading of the
             // member after it.
             EXPECT_EQ(*r.ProductCode, "first");
             EXPECT_EQ(*r.SalesBundle, "B");
         }},
        {"an unknown element with nested content is skipped whole",
         "<ns1:RequestForInsurance><ns1:ProductCode>P</ns1:ProductCode>"
         "<ns1:Unknown a=\"1\"><ns1:SalesBundle>inner</ns1:SalesBundle><x><y/>text</x></ns1:Unknown>"
         "<ns1:SalesBundle>outer</ns1:SalesBundle></ns1:RequestForInsurance>",
         SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             ASSERT_TRUE(r.ProductCode && r.SalesBundle);
             // If the reader looked inside the unknown element, "inner" would be taken and "outer"
             // then skipped as a repeat.
             EXPECT_EQ(*r.SalesBundle, "outer");
         }},
        {"an unknown element that must be understood fails",
         "<ns1:RequestForInsurance><ns1:Unknown SOAP-ENV:mustUnderstand=\"1\"/></ns1:RequestForInsurance>",
         SOAP_MUSTUNDERSTAND, nullptr},
        {"nil leaves a null pointer and adds a null vector entry",
         "<ns1:RequestForInsurance><ns1:Policy xsi:nil=\"true\"/><ns1:Identifier UniqueID=\"a\"/>"
         "<ns1:Identifier xsi:nil=\"true\"/><ns1:Identifier UniqueID=\"c\"/></ns1:RequestForInsurance>",
         SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             EXPECT_EQ(r.Policy, nullptr);
             ASSERT_EQ(r.Identifier.size(), 3u);
             EXPECT_NE(r.Identifier[0], nullptr);
             // The nil item keeps its place, so "c" stays at index 2. Code that walks such a
             // vector has to expect null entries.
             EXPECT_EQ(r.Identifier[1], nullptr);
             ASSERT_NE(r.Identifier[2], nullptr);
             EXPECT_EQ(*r.Identifier[2]->UniqueID, "c");
         }},
        {"vector items split by other members are kept in document order",
         "<ns1:RequestForInsurance><ns1:Identifier UniqueID=\"1\"/><ns1:ProductCode>P</ns1:ProductCode>"
         "<ns1:Identifier UniqueID=\"2\"/><ns1:Identifier UniqueID=\"3\"/><ns1:SalesBundle>B</ns1:SalesBundle>"
         "<ns1:Identifier UniqueID=\"4\"/></ns1:RequestForInsurance>",
         SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             std::string ids;
             for (auto* id : r.Identifier) ids += *id->UniqueID;
             // Joining the ids checks count and order at once: a lost or moved item would change
             // "1234".
             EXPECT_EQ(ids, "1234");
             EXPECT_TRUE(r.ProductCode && r.SalesBundle);
         }},
        {"a forward reference resolves at the end (to a repeated member)",
         "<ns1:RequestForInsurance><ns1:Policy href=\"#p1\"/><ns1:SalesBundle>B</ns1:SalesBundle>"
         "<ns1:Policy id=\"p1\"><ns1:PolicyCode>PC9</ns1:PolicyCode></ns1:Policy></ns1:RequestForInsurance>",
         SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             // The reference comes first and takes the member. The second Policy is a repeat and
             // is not stored as one, yet its id still makes it the target, so PC9 arrives.
             ASSERT_NE(r.Policy, nullptr);
             ASSERT_NE(r.Policy->PolicyCode, nullptr);
             EXPECT_EQ(*r.Policy->PolicyCode, "PC9");
             EXPECT_NE(r.SalesBundle, nullptr);
         }},
        {"a forward reference resolves at the end (to an unknown element)",
         "<ns1:RequestForInsurance><ns1:Policy href=\"#p2\"/>"
         "<ns1:Elsewhere id=\"p2\"><ns1:PolicyCode>PC8</ns1:PolicyCode></ns1:Elsewhere></ns1:RequestForInsurance>",
         SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             // The target is found by its id and read as the type the reference needs, though its
             // own name is unknown to the reader.
             ASSERT_NE(r.Policy, nullptr);
             ASSERT_NE(r.Policy->PolicyCode, nullptr);
             EXPECT_EQ(*r.Policy->PolicyCode, "PC8");
         }},
        {"a reference to an id nobody carries fails",
         "<ns1:RequestForInsurance><ns1:Policy href=\"#nowhere\"/></ns1:RequestForInsurance>", SOAP_MISSING_ID,
         nullptr},
        {"a missing element leaves its member null",
         "<ns1:RequestForInsurance/>", SOAP_OK,
         [](frwn::ns1__RequestForInsurance& r) {
             EXPECT_EQ(r.Policy, nullptr);
             EXPECT_TRUE(r.Identifier.empty());
             // This member is a plain value and cannot be null. When absent it reads as 0, the
             // same code that an explicit first value has.
             EXPECT_EQ(r.TransactionServiceType, 0);
         }},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps ids, errors and objects from one fragment out of the
        // next.
        Context context;
        auto* request = READ(context, ns1__RequestForInsurance, c.xml, "ns1:RequestForInsurance");
        EXPECT_EQ(context.error(), c.error) << c.what;
        if (c.error != SOAP_OK) {
            // A failed read has to return null, not a half-filled object.
            EXPECT_EQ(request, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(request, nullptr) << c.what;
        // The lambda does not know its case, so the trace adds the name to any failure inside it.
        SCOPED_TRACE(c.what);
        c.check(*request);
    }
}

}  // namespace
