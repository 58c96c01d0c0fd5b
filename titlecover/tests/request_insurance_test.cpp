// The title-insurance library loaded by name and called against a loopback responder: the
// request it builds (a hand-written golden message and a table of edge cases), the connection
// (TLS verification, Basic credentials only over TLS, proxy, the default endpoint), the
// reading of the insurer's replies, and the saving and opening of the policy documents.
#include "titlecover/request_insurance.h"

#include "messaging/smslink.h"
#include "platform/net/testing/http_responder.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"
#include "platform/win/testing/build_tree.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using net::testing::HttpReply;
using net::testing::HttpResponder;

// SetUp stores this in the machine registry for the library, and the canned replies and the
// expected SOAPAction are built from it. The three must agree for a reply to be understood.
const std::string kNamespace = "http://insurer.test/schemas";
const std::string kPath = "/Ti/V01-02/RequestForInsurance.asmx";

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// checks for emptiness first, as the golden test does. Binary mode keeps the bytes of the PDFs as
// they are.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// --- the order -------------------------------------------------------------------------------

// Every argument of the export as the test sets it; Call passes them in order.
struct TestOrder {
    // These stay empty by default: no credentials and no proxy. The fixture fills in endpointUrl,
    // and a freshly made TestOrder needs it set again.
    std::string endpointUrl, userId, password, proxyHost;
    int proxyPort = 0;
    std::string productName = "Residential Owner Policy";
    bool policyDocRequired = false;
    std::string propertyState = "WA", titleSearchDate, titleSearchVendor, documentFolder = "c:\\temp\\";
    std::string unitNo = "4", streetNo = "17", streetName = "Hay", streetType = "Road", suburb = "Perth",
                postcode = "6000";
    std::string settlementDate = "2026-04-30", legalDescription = "LOT 12 ON DEPOSITED PLAN 4567", knownRisk = "none";
    std::string titleVolume = "1234", titleFolio = "567", titleLot = "12", titlePlan = "Deposited Plan";
    std::string insuredAmount = "550000.00", orderId = "DEMO_SF1234";
    // The number of slots in use; the arrays below hold ten whatever this says, and the slots past
    // the count are not sent.
    int partyCount = 2;
    // The first default party combines title 7 with the other title "ACN", a company name in
    // firstNames and its number in surnames. Neither half makes a company alone: title 7 with
    // "Hon" and title 3 with "ACN" are both sent as persons.
    std::array<int, 10> titles{7, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    using List = std::array<std::string, 10>;
    // Slots without an initializer are empty strings, not null; null arrays are covered separately
    // in NullTextsCountAsEmpty.
    List firstNames{"Acme Pty Ltd", "Pat"}, surnames{"123 456 789", "Sample"};
    std::string returnEmail = "agent@example.test", returnFax;
    List otherTitles{"ACN", ""};
    List unitNos{"", "2"}, streetNos{"", "9"}, streetNames{"", "PO Box 12"}, suburbs{"", "Fremantle"},
        countries{"", "Australia"}, postcodes{"", "6160"}, states{"", "WA"},
        emails{"accounts@acme.test", "pat@example.test"}, mobiles{"", "0400 000 000"};
    // Numeric codes, unlike the property's streetType, which is a name. The edge cases show 76
    // sent as "Street", 63 as "Road" and 77 as "Terrace".
    std::array<int, 10> streetTypes{76, 76, 76, 76, 76, 76, 76, 76, 76, 76};
    // Value 22 adds a Residential element of type VacantLand; 0, 21 and 23 add no kind of
    // property.
    int propertyType = 0;

    // One party a person at a street address, the others as they stand.
    void SetParty(int i, int title, const std::string& first, const std::string& last, const std::string& other = "") {
        // Changes the name fields and nothing else, so address, e-mail and mobile keep what the
        // slot had. Leaving out `other` clears the "ACN" that slot 0 starts with, which turns the
        // default company into a person.
        titles[i] = title;
        firstNames[i] = first;
        surnames[i] = last;
        otherTitles[i] = other;
    }
};

struct Result {
    std::string policy, premium;
    // The -1 is a value the library is not expected to give, so an output it failed to write
    // differs from both a price type and the starting value 7.
    int priceType = -1;
};

// The results as the caller's buffers hold them: filled with junk first, so that a buffer
// left unwritten or unterminated shows.
Result Call(RequestInsuranceDLLFn fn, const TestOrder& o) {
    // The list is taken by reference because the returned pointers lead into its strings. They
    // stay valid while the order is alive and unchanged, which covers the whole call.
    auto pointers = [](const TestOrder::List& list) {
        std::array<const char*, 10> p{};
        for (size_t i = 0; i < list.size(); ++i) p[i] = list[i].c_str();
        return p;
    };
    auto first = pointers(o.firstNames), last = pointers(o.surnames), other = pointers(o.otherTitles),
         units = pointers(o.unitNos), numbers = pointers(o.streetNos), streets = pointers(o.streetNames),
         suburbs = pointers(o.suburbs), countries = pointers(o.countries), postcodes = pointers(o.postcodes),
         states = pointers(o.states), emails = pointers(o.emails), mobiles = pointers(o.mobiles);
    // The export is not told these sizes. They leave room for 255 and 63 characters plus the
    // terminating zero, and RepliesByStatus expects longer texts to be cut to exactly that.
    char policy[256], premium[64];
    std::memset(policy, 'x', sizeof policy);
    std::memset(premium, 'x', sizeof premium);
    int priceType = -1;
    // Most arguments are plain character pointers, so two swapped ones would still compile. The
    // order must follow RequestInsuranceDLLFn position by position; note that the outputs sit in
    // the middle, before the address arrays.
    fn(o.endpointUrl.c_str(), o.userId.c_str(), o.password.c_str(), o.proxyHost.c_str(), o.proxyPort,
       o.productName.c_str(), o.policyDocRequired, o.propertyState.c_str(), o.titleSearchDate.c_str(),
       o.titleSearchVendor.c_str(), o.documentFolder.c_str(), o.unitNo.c_str(), o.streetNo.c_str(),
       o.streetName.c_str(), o.streetType.c_str(), o.suburb.c_str(), o.postcode.c_str(), o.settlementDate.c_str(),
       o.legalDescription.c_str(), o.knownRisk.c_str(), o.titleVolume.c_str(), o.titleFolio.c_str(), o.titleLot.c_str(),
       o.titlePlan.c_str(), o.insuredAmount.c_str(), o.orderId.c_str(), o.partyCount, o.titles.data(), first.data(),
       last.data(), o.returnEmail.c_str(), o.returnFax.c_str(), other.data(), policy, premium, &priceType, units.data(),
       numbers.data(), streets.data(), suburbs.data(), countries.data(), postcodes.data(), states.data(), emails.data(),
       mobiles.data(), o.streetTypes.data(), o.propertyType);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that has a result.
    EXPECT_NE(std::memchr(policy, 0, sizeof policy), nullptr) << "policy not terminated";
    EXPECT_NE(std::memchr(premium, 0, sizeof premium), nullptr) << "premium not terminated";
    return {policy, premium, priceType};
}

// --- XML of the request ----------------------------------------------------------------------

struct Element {
    std::string name, text;  // local name
    std::map<std::string, std::string> attributes;
    // A vector of the type being defined is allowed since C++17, which lets the tree own its
    // children by value.
    std::vector<Element> children;

    // Gives the first child of that name. The pointer leads into the children vector, so it is
    // good only while this element lives and its children are not changed.
    const Element* child(const std::string& local) const {
        for (const Element& c : children)
            if (c.name == local) return &c;
        return nullptr;
    }
    // The element at a path of local names ("A/B/C"), or null.
    const Element* at(const std::string& path) const {
        // Walks one name at a time and stops with null at the first step that is missing, so
        // "A/B/C" without a B gives null and C is not looked for. An empty path gives the element
        // itself.
        const Element* e = this;
        std::stringstream parts(path);
        for (std::string part; e && std::getline(parts, part, '/');) e = e->child(part);
        return e;
    }
    // Comparing this list checks the order of the children and the absence of others in one go,
    // which the schema's sequences depend on.
    std::vector<std::string> childNames() const {
        std::vector<std::string> names;
        for (const Element& c : children) names.push_back(c.name);
        return names;
    }
    bool has(const std::string& attribute) const { return attributes.count(attribute) != 0; }
    // A missing attribute gives the text "<absent>" and an empty one gives "", so a comparison
    // with "" fails when the attribute was left out.
    std::string attr(const std::string& attribute) const {
        auto it = attributes.find(attribute);
        return it == attributes.end() ? "<absent>" : it->second;
    }
};

// Builds the tree with a stack of the elements still open. The bottom entry is a holder that is
// not part of the document; its first child is the document element that is returned.
Element Parse(const std::string& xml) {
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    Element root;
    std::vector<Element*> stack{&root};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Element e;
            // name() drops the namespace prefix, so paths work whatever prefix the library chose.
            // Attributes keep their qualified name, prefix included.
            e.name = reader.name().toString().toStdString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                e.attributes[a.qualifiedName().toString().toStdString()] = a.value().toString().toStdString();
            // Growing the vector may move the earlier siblings, but those are closed and no longer
            // on the stack. The stack points to open ancestors alone, and their own vectors do not
            // grow while a child is open.
            stack.back()->children.push_back(e);
            stack.push_back(&stack.back()->children.back());
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if (reader.isCharacters()) {
            // The reader may hand out one text in several pieces, so they are appended. White
            // space between child elements ends up in the parent's text as well.
            stack.back()->text += reader.text().toString().toStdString();
        }
    }
    // On malformed input the reader reports an error and counts as being at its end, so the loop
    // stops and the partial tree is returned after the failure is recorded.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    return root.children.empty() ? Element{} : root.children.front();
}

// The inner ns1:TitleInsuranceRequest of a sent envelope.
Element SentRequest(const std::string& envelope) {
    Element parsed = Parse(envelope);
    // Parse returns the Envelope, so the path starts at Body. The outer TitleInsuranceRequest
    // wraps the operation and the inner one of the same name holds the message that the tests look
    // at.
    const Element* request = parsed.at("Body/TitleInsuranceRequest/TitleInsuranceRequest");
    if (!request) {
        ADD_FAILURE() << "no request in\n" << envelope;
        return {};
    }
    // The pointer leads into `parsed`, which ends with this function, so the element is copied out
    // with its whole subtree.
    return *request;
}

// Matches lower-case hexadecimal digits only. An identifier written in capitals would be missed by
// the counts and left unmasked in the golden comparison.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

// --- replies ---------------------------------------------------------------------------------

std::string Envelope(const std::string& body) {
    // This is the SOAP 1.1 envelope namespace, which goes with the text/xml content type of the
    // request.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}

// A reply with one message: its body (status and annotations) and response segment, and
// after the messages the attachment segment.
std::string Reply(const std::string& messageBody, const std::string& segment = "",
                  const std::string& attachments = "") {
    // The default xmlns puts every unprefixed element below it in the insurer's namespace. There
    // are two Message levels: body and segment go in the inner one, attachments beside it in the
    // outer one.
    return Envelope("<TitleInsuranceResponse xmlns=\"" + kNamespace + "\"><Message ProductionData=\"No\"><Message>" +
                    messageBody + segment + "</Message>" + attachments + "</Message></TitleInsuranceResponse>");
}

std::string Body(const std::string& status, const std::string& annotation = "") {
    // The texts go into the XML as they are, so the caller escapes whatever needs it. An empty
    // annotation leaves the element out altogether rather than sending an empty one.
    return "<MessageBody Type=\"Information\">" +
           (annotation.empty() ? "" : "<MessageAnnotation>" + annotation + "</MessageAnnotation>") + "<Status Name=\"" +
           status + "\"/></MessageBody>";
}

std::string Segment(const std::string& policy = "NPX00012345678", const std::string& value = "412.50",
                    const std::string& priceType = "GSTOnPremium") {
    // The second price, of type Fees, is there to show that the first one is used: results of
    // 412.50 and 2 come from the first element, not from 1.00.
    return "<TitleInsuranceResponseSegment><Policy><PolicyCode>" + policy +
           "</PolicyCode></Policy><Price PriceType=\"" + priceType + "\" Value=\"" + value +
           "\"/><Price PriceType=\"Fees\" Value=\"1.00\"/>"
           "</TitleInsuranceResponseSegment>";
}

std::string Base64(const std::string& bytes) { return QByteArray::fromStdString(bytes).toBase64().toStdString(); }

std::string Attachments(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string xml = "<AttachmentSegment>";
    // File names are not escaped here, so a name with angle brackets or quotes must be passed in
    // as &lt;, &gt; and &quot;. The contents may hold any byte, since they travel as base64.
    for (const auto& [name, bytes] : files)
        xml += "<Attachment Filename=\"" + name + "\"><InlineAttachment>" + Base64(bytes) +
               "</InlineAttachment></Attachment>";
    return xml + "</AttachmentSegment>";
}

// The length is given because the text has a zero byte in it: 9 bytes for the first line, 7 for
// the second, 7 for "1 0 obj" and 4 more make 27. Without it the string would end before the zero.
const std::string kPolicyPdf = std::string("%PDF-1.4\n%\xe2\xe3\xcf\xd3\r\n1 0 obj\0\x01\xff\n", 27);
const std::string kTermsPdf = "%PDF-1.7\r\ntrailer\n";
// Mixes both kinds of line ending, so a save that translated them would show up as changed bytes.
const std::string kNotes = "plain\r\nnotes\n";

// --- the fixture -----------------------------------------------------------------------------

class TitleCover : public ::testing::Test {
protected:
    void SetUp() override {
        // Registry, configuration and drive C are all pointed into the test's own folder before
        // the library is loaded, so a call neither reads nor changes the settings of the machine
        // it runs on.
        env.Set("NORVA_MACHINE_REGISTRY", dir.file("machine-registry"));
        env.Set("XDG_CONFIG_HOME", dir.mkdir("config"));
        env.Set("NORVA_SHELL_SETTINGS", "");
        win::reloadShellSettings();
        cdrive = dir.mkdir("cdrive");
        // From here c:\temp in an order means the folder `temp` on disk, which is where TempFiles
        // looks.
        win::setDriveFolder('C', cdrive);
        temp = dir.mkdir("cdrive/temp");
        SetMachine("TitleInsuranceNamespace", kNamespace);
        // The golden comparison masks identifiers but not the date and time, so the clock has to
        // stand still at a known moment.
        clock.setLocal(2026, 3, 5, 14, 7, 9);
        library = LoadLibraryA("titlecover.dll");
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null function pointer.
        ASSERT_NE(library, nullptr) << win::lastLoadError();
        request = reinterpret_cast<RequestInsuranceDLLFn>(GetProcAddress(library, "RequestInsuranceDLL"));
        ASSERT_NE(request, nullptr);
        order.endpointUrl = responder.url(kPath);
        // The default answer is a success without attachments; tests that need another one replace
        // it before calling.
        responder.setReply(Reply(Body("Succeeded"), Segment()));
    }
    void TearDown() override {
        // TearDown also runs when SetUp gave up early, when the library may not have been loaded.
        if (library) FreeLibrary(library);
        win::reloadPathSettings();
        win::reloadShellSettings();
    }

    // The library stays loaded between changes, and a value set here counts from the next call.
    // The certificate cases rely on that when they switch the CA file inside one test.
    void SetMachine(const char* name, const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
        // The size passed for a REG_SZ value includes the terminating zero, hence the extra one.
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The qualification is needed because the member functions named Call hide the free one.
    Result Call() { return ::Call(request, order); }
    // The call's results, with what it wrote to standard error.
    Result Call(std::string& errors) {
        ::testing::internal::CaptureStderr();
        // The capture has to be ended before another begins, since googletest allows one at a time
        // for standard error. The text replaces whatever `errors` held before.
        Result result = Call();
        errors = ::testing::internal::GetCapturedStderr();
        return result;
    }
    // Parses the last request anew and returns it by value. Keep the result in a variable before
    // holding pointers into it, as child() and at() do not keep the tree alive.
    Element Sent() { return SentRequest(responder.lastRequest().body); }

    // Files in the c:\temp folder, by name.
    std::map<std::string, std::string> TempFiles() {
        // The map is ordered by name, so comparisons do not depend on the order in which the
        // directory lists its files.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            files[entry.path().filename().string()] = ReadFile(entry.path().string());
        return files;
    }

    // Members are destroyed in reverse order: the scoped clock goes before the clock it refers to,
    // and the environment is restored before the folder it points into is removed.
    win::testing::TempDir dir;
    win::testing::ScopedEnv env;
    win::FakeClock clock;
    win::ScopedClock useClock{clock};
    std::string cdrive, temp;
    HttpResponder responder;
    HMODULE library = nullptr;
    RequestInsuranceDLLFn request = nullptr;
    TestOrder order;
};

void ExpectStarting(const Result& r, const std::string& what = "") {
    // These are the values the library leaves when it has no results to give. Since Call starts
    // from junk and -1, passing here means that the library wrote all three outputs itself.
    EXPECT_EQ(r.policy, "") << what;
    EXPECT_EQ(r.premium, "") << what;
    EXPECT_EQ(r.priceType, 7) << what;
}

// --- the request -----------------------------------------------------------------------------

TEST_F(TitleCover, TwoPartyOrderSendsTheGoldenRequest) {
    Result r = Call();
    EXPECT_EQ(r.policy, "NPX00012345678");
    EXPECT_EQ(r.premium, "412.50");
    // GSTOnPremium, the type of the first price in Segment, comes back as 2.
    EXPECT_EQ(r.priceType, 2);

    net::testing::HttpRequest sent = responder.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, kPath);
    EXPECT_EQ(sent.header("SOAPAction"), "\"" + kNamespace + "/submitAlbum\"");
    // rfind with position 0 is a prefix test, so a charset after the media type is accepted.
    EXPECT_EQ(sent.header("Content-Type").rfind("text/xml", 0), 0u) << sent.header("Content-Type");
    EXPECT_FALSE(sent.hasHeader("Authorization"));

    std::set<std::string> ids;
    // A set drops repeats, so an identifier used twice in the message would bring the count below
    // four.
    for (auto it = std::sregex_iterator(sent.body.begin(), sent.body.end(), kUuid); it != std::sregex_iterator(); ++it)
        ids.insert(it->str());
    EXPECT_EQ(ids.size(), 4u) << "four distinct identifiers";

    // Makes the two texts comparable: identifiers become a fixed mark, white space between tags
    // goes, so that the golden file may be indented, and line breaks at the end are cut. A text of
    // nothing but line breaks becomes empty, because npos + 1 is 0.
    auto normal = [](const std::string& xml) {
        std::string text = std::regex_replace(std::regex_replace(xml, kUuid, "{uuid}"), std::regex(">\\s+<"), "><");
        return text.substr(0, text.find_last_not_of("\r\n") + 1);
    };
    std::string golden = ReadFile(win::testing::SourcePath(TITLECOVER_TEST_DATA) + "/two_party_request.xml");
    // Without this a wrong data path would surface as a long and misleading difference.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(normal(sent.body), normal(golden));
}

TEST_F(TitleCover, RequestEdgeCases) {
    struct Case {
        const char* what;
        std::function<void(TestOrder&)> change;
        std::function<void(const Element&)> check;
    } cases[] = {
        {"capital PO only makes a post-office box",
         [](TestOrder& o) {
             // The second party is not touched by SetParty here, so it keeps its default street
             // number 9 and its type 76.
             o.partyCount = 3;
             o.SetParty(0, 0, "Al", "One");
             o.SetParty(2, 0, "Cy", "Three");
             // Assigning three values empties the other seven slots. Of the three, "POBOX 7" alone
             // becomes a POBoxAddress; "Po Box 12" and "P.O. Box 12" stay street names.
             o.streetNames = {"Po Box 12", "P.O. Box 12", "POBOX 7"};
             o.streetTypes[0] = 63;
         },
         [](const Element& r) {
             const Element& parties = *r.child("RelatedPartySegment");
             ASSERT_EQ(parties.children.size(), 3u);
             auto address = [&](int i) {
                 return parties.children[i].at("Person/ContactDetails/AddressDetails/Address");
             };
             for (int i = 0; i < 2; ++i) {
                 ASSERT_NE(address(i), nullptr);
                 const Element* street = address(i)->at("StreetAddress/Street");
                 ASSERT_NE(street, nullptr) << i;
                 EXPECT_EQ(street->text, i == 0 ? "Po Box 12" : "P.O. Box 12");
                 EXPECT_EQ(street->attr("Type"), i == 0 ? "Road" : "Street");
                 // The first party has no street number, and the element is written empty rather
                 // than dropped; at() would give null otherwise.
                 EXPECT_EQ(address(i)->at("StreetAddress/StreetNo")->text, i == 0 ? "" : "9");
                 EXPECT_EQ(address(i)->child("POBoxAddress"), nullptr);
             }
             ASSERT_NE(address(2)->at("POBoxAddress/POBox"), nullptr);
             EXPECT_EQ(address(2)->at("POBoxAddress/POBox")->text, "POBOX 7");
             EXPECT_EQ(address(2)->child("StreetAddress"), nullptr);
         }},
        {"states are looked up exactly",
         [](TestOrder& o) {
             o.partyCount = 4;
             for (int i = 0; i < 4; ++i) o.SetParty(i, 0, "P", "Q");
             // Lower case, dots and an empty text all miss the lookup and become "Other"; "NSW"
             // matches as it stands.
             o.states = {"wa", "W.A.", "", "NSW"};
             o.propertyState = "wa";
         },
         [](const Element& r) {
             EXPECT_EQ(
                 r.at("Application/FinancialSegment/ValueItem/Asset/RealEstate/Location/Address/State")->attr("Name"),
                 "Other");
             const Element& parties = *r.child("RelatedPartySegment");
             const char* expected[] = {"Other", "Other", "Other", "NSW"};
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(parties.children[i].at("Person/ContactDetails/AddressDetails/Address/State")->attr("Name"),
                           expected[i]);
         }},
        {"empty title-search texts are left out, empty Torrens texts written",
         [](TestOrder& o) { o.titleVolume = o.titleFolio = o.titleLot = o.titlePlan = ""; },
         [](const Element& r) {
             const Element* title = r.at("Application/FinancialSegment/ValueItem/Asset/RealEstate/Location/Title");
             ASSERT_NE(title, nullptr);
             for (const char* a : {"TorrensVolume", "TorrensFolio", "TorrensLot", "TorrensPlan"})
                 EXPECT_EQ(title->attr(a), "") << a;
             // has() is needed here because the search attributes must be missing altogether,
             // while the four Torrens attributes above must be present and empty.
             EXPECT_FALSE(title->has("TitleSearchDate"));
             EXPECT_FALSE(title->has("TitleSearchVendor"));
         }},
        {"title-search texts given are written",
         [](TestOrder& o) {
             o.titleSearchDate = "2026-02-01";
             o.titleSearchVendor = "Landgate";
         },
         [](const Element& r) {
             const Element* title = r.at("Application/FinancialSegment/ValueItem/Asset/RealEstate/Location/Title");
             EXPECT_EQ(title->attr("TitleSearchDate"), "2026-02-01");
             EXPECT_EQ(title->attr("TitleSearchVendor"), "Landgate");
         }},
        {"property type 22 is vacant land", [](TestOrder& o) { o.propertyType = 22; },
         [](const Element& r) {
             const Element* estate = r.at("Application/FinancialSegment/ValueItem/Asset/RealEstate");
             // The kind of property follows Location, and the list also shows that nothing else
             // was added.
             EXPECT_EQ(estate->childNames(), (std::vector<std::string>{"Location", "Residential"}));
             EXPECT_EQ(estate->at("Residential")->attr("Type"), "VacantLand");
         }},
        {"no parties: an empty segment, Borrower1 still insured", [](TestOrder& o) { o.partyCount = 0; },
         [](const Element& r) {
             ASSERT_NE(r.child("RelatedPartySegment"), nullptr);
             EXPECT_TRUE(r.child("RelatedPartySegment")->children.empty());
             // The reference names the first party by its identifier even when the segment holds
             // no party of that name.
             EXPECT_EQ(
                 r.at("TitleInsuranceSegment/RequestForInsurance/InsuredParty/RelatedEntityRef")->attr("RelatedID"),
                 "Borrower1");
         }},
        {"ten parties are Borrower1 to Borrower10 in order",
         [](TestOrder& o) {
             o.partyCount = 10;
             // i % 7 keeps the titles within 0 to 6, so parties 7, 8 and 9 get 0, 1 and 2. Title 7
             // does not occur, and all ten are sent as persons, which the path Person/PersonName
             // below needs.
             for (int i = 0; i < 10; ++i) o.SetParty(i, i % 7, "First" + std::to_string(i), "Last");
         },
         [](const Element& r) {
             const Element& parties = *r.child("RelatedPartySegment");
             ASSERT_EQ(parties.children.size(), 10u);
             for (int i = 0; i < 10; ++i) {
                 EXPECT_EQ(parties.children[i].child("Identifier")->attr("UniqueID"),
                           "Borrower" + std::to_string(i + 1));
                 EXPECT_EQ(parties.children[i].at("Person/PersonName/FirstName")->text, "First" + std::to_string(i));
             }
         }},
        {"title 7 with another text is a person with that title; title 3 with ACN a person without",
         [](TestOrder& o) {
             o.SetParty(0, 7, "Jo", "Bloggs", "Hon");
             // Slot 1 has title 3, which is sent as "Ms". The "ACN" text is dropped, as the list
             // of children without OtherTitle shows.
             o.SetParty(1, 3, "Pat", "Sample", "ACN");
         },
         [](const Element& r) {
             const Element& parties = *r.child("RelatedPartySegment");
             const Element* first = parties.children[0].at("Person/PersonName");
             ASSERT_NE(first, nullptr);
             EXPECT_EQ(first->childNames(),
                       (std::vector<std::string>{"NameTitle", "FirstName", "OtherTitle", "Surname"}));
             EXPECT_EQ(first->child("NameTitle")->attr("Value"), "Other");
             EXPECT_EQ(first->child("OtherTitle")->text, "Hon");
             const Element* second = parties.children[1].at("Person/PersonName");
             ASSERT_NE(second, nullptr);
             EXPECT_EQ(second->childNames(), (std::vector<std::string>{"NameTitle", "FirstName", "Surname"}));
             EXPECT_EQ(second->child("NameTitle")->attr("Value"), "Ms");
         }},
        {"a person's contact details: address, e-mail, mobile",
         [](TestOrder& o) {
             o.SetParty(0, 1, "Lee", "Ng");
             // Slot 0 starts out as a company without an address, so every part of the address is
             // filled in here. The e-mail is the default one of that slot.
             o.unitNos[0] = "3";
             o.streetNos[0] = "21";
             o.streetNames[0] = "Beach";
             o.streetTypes[0] = 77;
             o.suburbs[0] = "Cottesloe";
             o.countries[0] = "Australia";
             o.postcodes[0] = "6011";
             o.states[0] = "WA";
             o.mobiles[0] = "0411 111 111";
         },
         [](const Element& r) {
             const Element* contacts = r.child("RelatedPartySegment")->children[0].at("Person/ContactDetails");
             ASSERT_NE(contacts, nullptr);
             // The mobile number travels inside an element called HomePhone, under Phone/Mobile,
             // and the order of the three children is part of the check.
             EXPECT_EQ(contacts->childNames(), (std::vector<std::string>{"AddressDetails", "Email", "HomePhone"}));
             const Element* address = contacts->at("AddressDetails/Address");
             EXPECT_EQ(address->childNames(),
                       (std::vector<std::string>{"City", "State", "Postcode", "Country", "StreetAddress"}));
             EXPECT_EQ(address->child("City")->text, "Cottesloe");
             EXPECT_EQ(address->at("StreetAddress")->childNames(),
                       (std::vector<std::string>{"UnitNo", "StreetNo", "Street"}));
             EXPECT_EQ(address->at("StreetAddress/UnitNo")->text, "3");
             EXPECT_EQ(address->at("StreetAddress/Street")->text, "Beach");
             EXPECT_EQ(address->at("StreetAddress/Street")->attr("Type"), "Terrace");
             EXPECT_EQ(contacts->child("Email")->text, "accounts@acme.test");
             EXPECT_EQ(contacts->at("HomePhone/Phone/Mobile")->text, "0411 111 111");
         }},
        {"the policy document asked for", [](TestOrder& o) { o.policyDocRequired = true; },
         [](const Element& r) {
             EXPECT_EQ(r.at("TitleInsuranceSegment/RequestForInsurance/RequestSupportingDoc")->attr("Required"), "Yes");
         }},
        {"Windows-1252 texts go out as their characters",
         [](TestOrder& o) {
             // A hexadecimal escape takes in all hex digits that follow, so these texts work
             // because the next character is not one: \xfc ends before the "l". Byte \x80 is the
             // euro sign in Windows-1252.
             o.SetParty(0, 2, "Zo\xeb", "M\xfcller \x80");
             o.knownRisk = "caf\xe9";
         },
         [](const Element& r) {
             EXPECT_EQ(r.child("RelatedPartySegment")->children[0].at("Person/PersonName/FirstName")->text, "Zoë");
             EXPECT_EQ(r.child("RelatedPartySegment")->children[0].at("Person/PersonName/Surname")->text, "Müller €");
             EXPECT_EQ(r.at("Application/FinancialSegment/ValueItem/Asset/RealEstate/Location/Title/KnownRisk")->text,
                       "café");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases change the order in place, so it is reset for every one of them, and the
        // endpoint is set again because the reset clears it.
        order = TestOrder{};
        order.endpointUrl = responder.url(kPath);
        c.change(order);
        Call();
        // The temporary tree lives until check returns, so the pointers taken inside a check stay
        // valid for as long as they are used.
        c.check(Sent());
    }

    // The property's street type, looked up exactly; none matching is "Street".
    std::pair<const char*, const char*> streetTypes[] = {{"Road", "Road"}, {"St", "Street"}, {"road", "Street"},
                                                         {"", "Street"},   {"Wynd", "Wynd"}, {"63", "Street"}};
    for (const auto& [given, sent] : streetTypes) {
        // The rest of the order is left over from the last case above; it has no bearing on the
        // attribute compared here.
        order.streetType = given;
        Call();
        EXPECT_EQ(
            Sent()
                .at("Application/FinancialSegment/ValueItem/Asset/RealEstate/Location/Address/StreetAddress/Street")
                ->attr("Type"),
            sent)
            << given;
    }
    // Property types beside vacant land give no kind.
    for (int type : {0, 21, 23}) {
        // The neighbours of 22 on both sides and the default 0 show that the match is exact and
        // not a range.
        order.propertyType = type;
        Call();
        EXPECT_EQ(Sent().at("Application/FinancialSegment/ValueItem/Asset/RealEstate")->childNames(),
                  (std::vector<std::string>{"Location"}))
            << type;
    }
}

// Each read from the program's clock, as the C locale writes "%Y-%m-%d" and "%X".
TEST_F(TitleCover, DateAndTimeFromTheClock) {
    clock.setLocal(2027, 12, 31, 23, 59, 58);
    Call();
    Element r = Sent();
    EXPECT_EQ(r.child("Date")->attr("Date"), "2027-12-31");
    EXPECT_EQ(r.child("Time")->attr("Time"), "23:59:58");
    // A leap day just after midnight shows the zero padding of every field. The second call in the
    // same loaded library shows that the time is read per call and not kept from the first.
    clock.setLocal(2028, 2, 29, 0, 0, 1);
    Call();
    r = Sent();
    EXPECT_EQ(r.child("Date")->attr("Date"), "2028-02-29");
    EXPECT_EQ(r.child("Time")->attr("Time"), "00:00:01");
}

TEST_F(TitleCover, EachCallItsOwnIdentifiers) {
    std::set<std::string> ids;
    for (int call = 0; call < 2; ++call) {
        Call();
        std::string body = responder.lastRequest().body;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), kUuid); it != std::sregex_iterator(); ++it)
            ids.insert(it->str());
    }
    // Four identifiers a call, two calls: eight if none is used again. Any identifier carried over
    // from the first call would make the set smaller.
    EXPECT_EQ(ids.size(), 8u);
}

// --- the connection --------------------------------------------------------------------------

TEST_F(TitleCover, EmptyEndpointGoesToTheTestEndpointSetting) {
    order.endpointUrl = "";
    // The path differs from kPath so that the recorded target proves which address was used.
    SetMachine("InsurerTestEndpoint", responder.url("/test/Ti/V01-02/RequestForInsurance.asmx"));
    Result r = Call();
    EXPECT_EQ(r.policy, "NPX00012345678");
    EXPECT_EQ(responder.lastRequest().target, "/test/Ti/V01-02/RequestForInsurance.asmx");
}

TEST_F(TitleCover, ThroughTheProxyTheCallNames) {
    order.endpointUrl = "http://insurer.test" + kPath;
    order.proxyHost = "127.0.0.1";
    // The responder plays the proxy here. The host in the endpoint need not exist, because the
    // client connects to the proxy's address instead.
    order.proxyPort = responder.port();
    Result r = Call();
    EXPECT_EQ(r.policy, "NPX00012345678");
    // A proxy is sent the whole URL as the request target, where a direct call sends the path
    // alone.
    EXPECT_EQ(responder.lastRequest().target, "http://insurer.test" + kPath);
}

// Adds a second responder that speaks TLS with a certificate for the loopback address, and names
// the test CA as the one to verify it against. The plain responder of the base fixture is still
// there.
class TitleCoverTls : public TitleCover {
protected:
    void SetUp() override {
        // The base comes first because it redirects the registry; the CA file set before that
        // would not land in the test's own settings.
        TitleCover::SetUp();
        SetMachine("InsurerCAFile", net::testing::TestCaFile());
    }
    HttpResponder secure{net::testing::LoopbackIdentity()};
};

TEST_F(TitleCoverTls, BasicCredentialsOnlyWithBoth) {
    secure.setReply(Reply(Body("Succeeded"), Segment()));
    order.endpointUrl = secure.url(kPath);
    order.userId = "clerk";
    order.password = "s3cret";
    Result r = Call();
    EXPECT_EQ(r.policy, "NPX00012345678");
    // Basic credentials are the user name, a colon and the password, encoded together as base64.
    EXPECT_EQ(secure.lastRequest().header("Authorization"), "Basic Y2xlcms6czNjcmV0");

    std::pair<const char*, const char*> halves[] = {{"clerk", ""}, {"", "s3cret"}, {"", ""}};
    for (const auto& [user, password] : halves) {
        order.userId = user;
        order.password = password;
        // Counting first makes sure that lastRequest is the one just made. Otherwise a call that
        // sent nothing would be judged by the request before it.
        size_t before = secure.requests().size();
        r = Call();
        ASSERT_EQ(secure.requests().size(), before + 1) << user << "/" << password;
        // Over TLS, half a pair is no error: the call goes through and carries no Authorization
        // header. Over plain HTTP the same halves are refused.
        EXPECT_FALSE(secure.lastRequest().hasHeader("Authorization")) << user << "/" << password;
        EXPECT_EQ(r.policy, "NPX00012345678");
    }
}

TEST_F(TitleCoverTls, CertificatesTheCaFileDoesNotVouchForAreRefused) {
    struct Case {
        const char* what;
        net::testing::TlsIdentity identity;
        bool trustTestCa;
    } cases[] = {
        {"signed by another CA", net::testing::UntrustedIdentity(), true},
        {"made out to another host", net::testing::OtherHostIdentity(), true},
        {"the test CA without the CA file (the system store)", net::testing::LoopbackIdentity(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty setting leaves the system's own store to decide, and the test CA is not in it.
        SetMachine("InsurerCAFile", c.trustTestCa ? net::testing::TestCaFile() : "");
        // A responder takes its identity when it is made, so each case needs one of its own.
        HttpResponder other(c.identity);
        other.setReply(Reply(Body("Succeeded"), Segment()));
        order.endpointUrl = other.url(kPath);
        order.userId = "clerk";
        order.password = "s3cret";
        std::string errors;
        ExpectStarting(Call(errors));
        // The handshake fails before any HTTP is written, so neither the credentials nor the order
        // reach the server.
        EXPECT_TRUE(other.requests().empty());
        EXPECT_NE(errors.find("certificate"), std::string::npos) << errors;
    }
}

// A server that completes the TLS handshake and hangs up: the client's later writes fail
// with SIGPIPE raised, which must not end the program.
TEST_F(TitleCoverTls, AServerHangingUpMidRequestIsAFailureNotACrash) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    // The port stays zero from the initializer, so the system picks a free one. getsockname below
    // reads it back for the URL.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the thread does, so the client can connect even if accept has not
    // been reached yet.
    ASSERT_EQ(::listen(listener, 1), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
    net::testing::TlsIdentity identity = net::testing::LoopbackIdentity();
    ASSERT_EQ(SSL_CTX_use_certificate_chain_file(tls, identity.certificateFile.c_str()), 1);
    ASSERT_EQ(SSL_CTX_use_PrivateKey_file(tls, identity.keyFile.c_str(), SSL_FILETYPE_PEM), 1);
    // The thread uses listener and tls by reference, so both must outlast it; that is why join
    // comes before they are closed and freed.
    std::thread server([&] {
        int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) return;
        SSL* ssl = SSL_new(tls);
        SSL_set_fd(ssl, client);
        // The connection is then freed and closed without an SSL_shutdown, so the client gets no
        // notice that the session has ended.
        SSL_accept(ssl);
        SSL_free(ssl);
        ::close(client);
    });
    order.endpointUrl = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + kPath;
    // 4 << 20 is 4,194,304 characters, meant to be far more than one write hands over before the
    // connection is gone.
    order.legalDescription = std::string(4 << 20, 'L');  // many writes after the hang-up
    std::string errors;
    ExpectStarting(Call(errors));
    EXPECT_FALSE(errors.empty());
    server.join();
    ::close(listener);
    SSL_CTX_free(tls);
    // A library may block SIGPIPE while it writes. A signal raised meanwhile and left pending
    // would strike once it is unblocked, so the pending set is looked at as well as the return.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE left pending";
}

TEST_F(TitleCover, CredentialsAreNeverSentOverPlainHttp) {
    std::pair<const char*, const char*> credentials[] = {{"clerk", "s3cret"}, {"clerk", ""}, {"", "s3cret"}};
    for (const auto& [user, password] : credentials) {
        order.userId = user;
        order.password = password;
        std::string errors;
        // The order still has the plain http endpoint from SetUp. One half of a pair is enough for
        // refusal here, with a message that names https and does not repeat the password.
        ExpectStarting(Call(errors), user);
        EXPECT_NE(errors.find("https"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("s3cret"), std::string::npos) << errors;
    }
    // The order keeps the last pair of the loop, a password without a user name, so the refusal is
    // shown to hold for the configured endpoint as well as for one passed in.
    order.endpointUrl = "";  // the default endpoint, made plain here
    SetMachine("InsurerTestEndpoint", responder.url(kPath));
    std::string errors;
    ExpectStarting(Call(errors));
    // Covers all four calls above: none of them got as far as sending a request.
    EXPECT_TRUE(responder.requests().empty());
}

TEST_F(TitleCover, FaultsAndRefusedConnectionsGiveTheStartingValues) {
    // The fault arrives with status 500. Its text goes to standard error, while the caller's
    // buffers get the starting values.
    responder.setReply(HttpReply{500, "text/xml; charset=utf-8",
                                 Envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Server was "
                                          "unable to process request.</faultstring></soap:Fault>")});
    std::string errors;
    ExpectStarting(Call(errors), "fault");
    EXPECT_NE(errors.find("Server was unable to process request."), std::string::npos) << errors;

    responder.setReply(HttpReply{404, "text/html", "<html><body>Not here</body></html>"});
    ExpectStarting(Call(errors), "HTTP error");
    EXPECT_NE(errors.find("404"), std::string::npos) << errors;

    // Another body element is read as a fault, and there is none.
    responder.setReply(Envelope("<OtherResponse xmlns=\"" + kNamespace + "\"><Message/></OtherResponse>"));
    ExpectStarting(Call(errors), "another element");
    EXPECT_FALSE(errors.empty());

    // A port on which nothing listens, so the failure comes from connecting and not from reading
    // an answer.
    order.endpointUrl = "http://127.0.0.1:" + std::to_string(net::testing::RefusingPort()) + kPath;
    ExpectStarting(Call(errors), "refused");
    EXPECT_FALSE(errors.empty());
}

// `envelope` with `count` spaces inside it, after the body: the reader must read them all.
std::string Padded(std::string envelope, size_t count) {
    // White space is allowed between the end of the body and the end of the envelope, so the
    // message means the same at any size. The envelope must contain the closing tag, since insert
    // throws when it is not found.
    return envelope.insert(envelope.rfind("</soap:Envelope>"), count, ' ');
}

// An answer whose length is negative, too large or not a number, or whose body runs on past
// the client's 8 MB, is refused before anything of that size is allocated; the user reads why.
TEST_F(TitleCover, AnswersBeyondTheLengthLimitAreRefusedWithAMessage) {
    // This text reaches the caller in the policy buffer, where a policy number would stand. The
    // price type 7 tells the two apart.
    const std::string refused =
        "The title insurer's answer was not understood: it was longer than 8 MB, or announced a length "
        "that is negative or too large. No policy was created.";
    const std::string good = Reply(Body("Succeeded"), Segment());
    struct Case {
        const char* what;
        int status;
        std::string length;  // the Content-Length sent; empty: none
        std::string body;
        // Being last with a default lets the other cases leave it out.
        std::string header = "Content-Length";  // as the run-time reads it, other spellings too
    } cases[] = {
        {"a negative length under another spelling of the name", 308, "-62", "Productione", "Content)Length"},
        {"a redirect with a negative length", 308, "-62", "Productione"},
        {"a negative length on a good answer", 200, "-1", good},
        {"a length past 64 bits", 500, "99999999999999999999999", good},
        {"a length over 8 MB", 500, std::to_string((8u << 20) + 1), good},
        {"a length that is not a number", 200, "12abc", good},
        {"an undeclared body over 8 MB", 200, "", Padded(good, (8u << 20) + 1)},
    };
    for (const Case& c : cases) {
        HttpReply reply{c.status, "text/xml; charset=utf-8", c.body};
        // Keeps the responder from stating the length itself, so that the header added below is
        // the one the client sees, or there is none. The limit is 8 << 20, or 8,388,608 bytes, and
        // the oversized cases go one past it.
        reply.undeclaredLength = true;
        if (!c.length.empty()) reply.headers.push_back({c.header, c.length});
        responder.setReply(reply);
        std::string errors;
        Result r = Call(errors);
        EXPECT_EQ(r.policy, refused) << c.what;
        EXPECT_EQ(r.priceType, 7) << c.what;
    }
    // Just under the limit is an ordinary answer.
    HttpReply padded{200, "text/xml; charset=utf-8", Padded(good, 7u << 20)};
    responder.setReply(padded);
    EXPECT_EQ(Call().policy, "NPX00012345678");
}

// --- the reply -------------------------------------------------------------------------------

TEST_F(TitleCover, RepliesByStatus) {
    // Succeeded and Pending give results, and only when policy code and price are both there.
    // Failed gives its first annotation in place of the policy number. Every other status, and a
    // reply that lacks a level, gives the starting values.
    struct Case {
        const char* what;
        // Lengths sit on and past the limits: 300 and 100 characters come back as 255 and 63, and
        // an annotation of 256 loses one. The UTF-8 bytes c3 a9 come back as the single byte e9,
        // and a character outside the code page as a question mark.
        std::string reply;
        // Policy, premium, price type. Premium is 0 and GSTOnPremium 2, and a type sent as the
        // number "3" is taken as 3.
        Result expected;
    } cases[] = {
        {"Pending gives the results",
         Reply(Body("Pending"), Segment("NPX00099999999", "99.00", "Premium")),
         {"NPX00099999999", "99.00", 0}},
        {"Failed gives its first annotation",
         Reply("<MessageBody Type=\"DataError\"><MessageAnnotation>Title not found</MessageAnnotation>"
               "<MessageAnnotation>second</MessageAnnotation><Status Name=\"Failed\"/></MessageBody>",
               Segment()),
         {"Title not found", "", 7}},
        {"Approved", Reply(Body("Approved"), Segment()), {"", "", 7}},
        {"Declined", Reply(Body("Declined", "No"), Segment()), {"", "", 7}},
        {"the first status decides",
         Reply(
             "<MessageBody Type=\"Information\"><Status Name=\"Declined\"/><Status Name=\"Succeeded\"/></MessageBody>",
             Segment()),
         {"", "", 7}},
        {"the first body decides",
         Reply(Body("Pending") + Body("Failed", "late"), Segment()),
         {"NPX00012345678", "412.50", 2}},
        {"the price's type in numbers", Reply(Body("Succeeded"), Segment("P", "1", "3")), {"P", "1", 3}},
        {"no message", Envelope("<TitleInsuranceResponse xmlns=\"" + kNamespace + "\"/>"), {"", "", 7}},
        {"no inner message",
         Envelope("<TitleInsuranceResponse xmlns=\"" + kNamespace +
                  "\"><Message ProductionData=\"No\"/>"
                  "</TitleInsuranceResponse>"),
         {"", "", 7}},
        {"no message body", Reply("", Segment()), {"", "", 7}},
        {"no status", Reply("<MessageBody Type=\"Information\"/>", Segment()), {"", "", 7}},
        {"Failed without annotation", Reply(Body("Failed"), Segment()), {"", "", 7}},
        {"Succeeded without segment", Reply(Body("Succeeded")), {"", "", 7}},
        {"Succeeded without policy code",
         Reply(Body("Succeeded"),
               "<TitleInsuranceResponseSegment><Policy/><Price PriceType=\"Premium\" Value=\"1\"/>"
               "</TitleInsuranceResponseSegment>"),
         {"", "", 7}},
        {"Succeeded without price",
         Reply(Body("Succeeded"),
               "<TitleInsuranceResponseSegment><Policy><PolicyCode>P</PolicyCode></Policy>"
               "</TitleInsuranceResponseSegment>"),
         {"", "", 7}},
        {"Pending whose price has no value",
         Reply(Body("Pending"),
               "<TitleInsuranceResponseSegment><Policy><PolicyCode>P</PolicyCode></Policy><Price PriceType=\"Fees\"/>"
               "</TitleInsuranceResponseSegment>"),
         {"", "", 7}},
        {"long texts are cut to their buffers",
         Reply(Body("Succeeded"), Segment(std::string(300, 'P'), std::string(100, '9'))),
         {std::string(255, 'P'), std::string(63, '9'), 2}},
        {"a long annotation too", Reply(Body("Failed", std::string(256, 'F'))), {std::string(255, 'F'), "", 7}},
        {"texts come back in the caller's code page",
         Reply(Body("Failed", "Caf\xc3\xa9 \xe2\x82\xac \xe2\x98\x83")),
         {"Caf\xe9 \x80 ?", "", 7}},
    };
    for (const Case& c : cases) {
        responder.setReply(c.reply);
        Result r = Call();
        EXPECT_EQ(r.policy, c.expected.policy) << c.what;
        EXPECT_EQ(r.premium, c.expected.premium) << c.what;
        EXPECT_EQ(r.priceType, c.expected.priceType) << c.what;
    }
    // None of these replies carries an attachment, so a file here would have come from somewhere
    // else in the call.
    EXPECT_TRUE(TempFiles().empty());
}

// The reply is document/literal: an href refers to nothing, and a reply that breaks the
// schema is refused whole.
TEST_F(TitleCover, RepliesFollowNoReferencesAndKeepToTheSchema) {
    // Set beside the response in the body and carrying the id that the empty Policy points to. If
    // the href were followed, the policy would come back as NPXHREF.
    const std::string referred = "<Policy id=\"p\" xmlns=\"" + kNamespace + "\"><PolicyCode>NPXHREF</PolicyCode></Policy>";
    std::string reply = Reply(Body("Succeeded"),
                              "<TitleInsuranceResponseSegment><Policy href=\"#p\"/><Price PriceType=\"GSTOnPremium\" "
                              "Value=\"412.50\"/></TitleInsuranceResponseSegment>");
    reply.insert(reply.find("</soap:Body>"), referred);
    responder.setReply(reply);
    EXPECT_EQ(Call().policy, "");
    // One element the schema does not know costs the whole reply, even though the status and
    // segment around it are good.
    responder.setReply(Reply(Body("Succeeded") + "<Unknown>x</Unknown>", Segment()));
    EXPECT_EQ(Call().policy, "");
    // The good reply afterwards shows that a refused one leaves nothing behind that upsets the
    // next call.
    responder.setReply(Reply(Body("Succeeded"), Segment()));
    EXPECT_EQ(Call().policy, "NPX00012345678");
}

// --- the policy documents --------------------------------------------------------------------

TEST_F(TitleCover, SucceededSavesEveryAttachmentAndOpensThePdfs) {
    std::filesystem::create_directories(dir.file("config/NorvaPlus"));
    std::string recorder = dir.write("recorder", "#!/bin/sh\nexit 0\n");
    std::ofstream(dir.file("config/NorvaPlus/shell.conf")) << "open = " << recorder << "\n";
    // The settings were read in SetUp, before shell.conf existed, so they have to be read again
    // for the open command to count.
    win::reloadShellSettings();
    std::vector<std::vector<std::string>> opened;
    // The callback fills `opened` by reference, so the vector is declared first and outlives the
    // recorder.
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& launch) {
        opened.push_back(launch.argv);
        return true;
    });

    responder.setReply(
        Reply(Body("Succeeded"), Segment(),
              Attachments({{"policy.pdf", kPolicyPdf}, {"..\\x\\terms.pdf", kTermsPdf}, {"notes.txt", kNotes}})));
    // Given without the final backslash, so the library has to put a separator between folder and
    // name.
    order.documentFolder = "c:\\temp";
    Result r = Call();
    EXPECT_EQ(r.policy, "NPX00012345678");
    EXPECT_EQ(r.premium, "412.50");
    EXPECT_EQ(r.priceType, 2);
    EXPECT_EQ(TempFiles(), (std::map<std::string, std::string>{
                               {"policy.pdf", kPolicyPdf}, {"terms.pdf", kTermsPdf}, {"notes.txt", kNotes}}));
    // This is where "..\x\terms.pdf" would lead from c:\temp. The file is in c:\temp under its
    // last part alone.
    EXPECT_FALSE(std::filesystem::exists(dir.file("cdrive/x")));
    // notes.txt is saved but not opened, and the PDFs are opened in the order of the attachments,
    // each with its path on disk.
    EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{recorder, temp + "/policy.pdf"},
                                                             {recorder, temp + "/terms.pdf"}}));
}

TEST_F(TitleCover, OnlyRealPdfsAreOpened) {
    std::vector<std::string> opened;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& launch) {
        // The last argument is the file, whatever command comes before it.
        opened.push_back(launch.argv.back());
        return true;
    });
    responder.setReply(Reply(Body("Succeeded"), Segment(),
                             Attachments({{"POLICY.PDF", "%PDF-1.3 upper"},
                                          {"run.pdf", "#!/bin/sh\necho\n"},
                                          {"setup.exe", "%PDF-not a PDF name"},
                                          {"c:readme", "text"}})));
    Call();
    // All four are saved, whatever they hold, and the drive prefix of "c:readme" is dropped.
    EXPECT_EQ(TempFiles(), (std::map<std::string, std::string>{{"POLICY.PDF", "%PDF-1.3 upper"},
                                                               {"run.pdf", "#!/bin/sh\necho\n"},
                                                               {"setup.exe", "%PDF-not a PDF name"},
                                                               {"readme", "text"}}));
    // Opening takes both a .pdf name, in either case, and contents that begin like a PDF. run.pdf
    // fails on its contents and setup.exe on its name.
    EXPECT_EQ(opened, (std::vector<std::string>{temp + "/POLICY.PDF"}));
}

TEST_F(TitleCover, AttachmentNamesAreMadeSafeAndNeverReplaceAFile) {
    std::vector<std::string> opened;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& launch) {
        opened.push_back(launch.argv.back());
        return true;
    });
    // Files already in the folder under two of the names to come; their contents must be the same
    // after the call.
    std::ofstream(temp + "/policy.pdf", std::ios::binary) << "the office's own";
    std::ofstream(temp + "/notes", std::ios::binary) << "kept";
    responder.setReply(Reply(Body("Succeeded"), Segment(),
                             Attachments({{"policy.pdf", kPolicyPdf},
                                          {"c:\\x\\policy.pdf", kTermsPdf},
                                          {"notes", kNotes},
                                          {"Policy: 2026-03.pdf", kTermsPdf},
                                          {"a&lt;b&gt;c|d*e?f&quot;g:h.txt", kNotes}})));
    order.documentFolder = "c:\\temp";
    Call();
    // A taken name gets the first free number, put before the extension if there is one:
    // policy_2.pdf, then policy_3.pdf, and notes_2. In the last name seven characters not allowed
    // by Windows turn into seven underscores. The colon in "Policy: 2026-03.pdf" is replaced, not
    // read as a drive.
    EXPECT_EQ(TempFiles(), (std::map<std::string, std::string>{{"policy.pdf", "the office's own"},
                                                               {"policy_2.pdf", kPolicyPdf},
                                                               {"policy_3.pdf", kTermsPdf},
                                                               {"notes", "kept"},
                                                               {"notes_2", kNotes},
                                                               {"Policy_ 2026-03.pdf", kTermsPdf},
                                                               {"a_b_c_d_e_f_g_h.txt", kNotes}}));
    EXPECT_EQ(opened, (std::vector<std::string>{temp + "/policy_2.pdf", temp + "/policy_3.pdf", temp + "/Policy_ 2026-03.pdf"}));
}

TEST_F(TitleCover, PendingAndOtherRepliesWriteNothing) {
    std::vector<std::string> opened;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& launch) {
        opened.push_back(launch.argv.back());
        return true;
    });
    std::string attachments = Attachments({{"policy.pdf", kPolicyPdf}});
    // Pending gives the policy number but leaves the attachments alone; saving them takes
    // Succeeded.
    for (const char* status : {"Pending", "Failed", "Declined"}) {
        responder.setReply(Reply(Body(status, "why"), Segment(), attachments));
        Result r = Call();
        EXPECT_EQ(r.policy, std::string(status) == "Pending" ? "NPX00012345678"
                            : status[0] == 'F'               ? "why"
                                                             : "")
            << status;
    }
    // A successful reply without an attachment segment.
    responder.setReply(Reply(Body("Succeeded"), Segment()));
    EXPECT_EQ(Call().policy, "NPX00012345678");
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(TitleCover, DocumentFolders) {
    std::vector<std::string> opened;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& launch) {
        opened.push_back(launch.argv.back());
        return true;
    });
    // The last part of the test writes to a temporary folder that other runs may share, so the
    // process id keeps their names apart.
    std::string name = "titlecover-test-" + std::to_string(getpid()) + ".pdf";
    responder.setReply(Reply(Body("Succeeded"), Segment(), Attachments({{name, kTermsPdf}})));

    // With a final backslash, unchanged; with a slash too.
    for (const char* folder : {"c:\\temp\\", "c:/temp/"}) {
        order.documentFolder = folder;
        Call();
        EXPECT_EQ(ReadFile(temp + "/" + name), kTermsPdf) << folder;
        // Removed so that the second spelling of the folder finds the name free; otherwise it
        // would be saved under a numbered name and the read would see the first file.
        std::filesystem::remove(temp + "/" + name);
    }

    // Empty: the user's temporary folder.
    char tempPath[MAX_PATH + 1];
    ASSERT_GT(GetTempPathA(sizeof tempPath, tempPath), 0u);
    // GetTempPathA ends its result with a backslash, so the name can follow directly. The Windows
    // path is then turned into the one on disk, which is what ReadFile and the recorder deal in.
    std::string native = win::toNativePath(std::string(tempPath) + name);
    order.documentFolder = "";
    // The two calls above opened the document as well, and only the one from the temporary folder
    // is to be compared.
    opened.clear();
    Result r = Call();
    EXPECT_EQ(r.policy, "NPX00012345678");
    EXPECT_EQ(ReadFile(native), kTermsPdf);
    EXPECT_EQ(opened, (std::vector<std::string>{native}));
    // This folder is outside the fixture's own, so nothing else would remove the file.
    std::filesystem::remove(native);
}

TEST_F(TitleCover, AnAttachmentThatCannotBeSavedLeavesTheResults) {
    std::vector<std::string> opened;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& launch) {
        opened.push_back(launch.argv.back());
        return true;
    });
    struct Case {
        const char* what;
        // Saving stops at the first attachment that fails: with "notes.txt", "..", "policy.pdf"
        // the first is kept and the third is not tried. A name ending in a separator leaves no
        // file name after it.
        std::string folder, attachments;
        std::map<std::string, std::string> saved;
    } cases[] = {
        {"a folder that does not exist", "c:\\missing\\", Attachments({{"policy.pdf", kPolicyPdf}}), {}},
        {"a name that is a folder: those before are saved, the rest are not",
         "c:\\temp",
         Attachments({{"notes.txt", kNotes}, {"..", "up"}, {"policy.pdf", kPolicyPdf}}),
         {{"notes.txt", kNotes}}},
        {"a name ending in a separator", "c:\\temp", Attachments({{"docs\\", "x"}}), {}},
        {"an attachment without a name",
         "c:\\temp",
         "<AttachmentSegment><Attachment><InlineAttachment>" + Base64(kPolicyPdf) +
             "</InlineAttachment></Attachment></AttachmentSegment>",
         {}},
        {"an attachment without content",
         "c:\\temp",
         "<AttachmentSegment><Attachment Filename=\"policy.pdf\"/></AttachmentSegment>",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder.setReply(Reply(Body("Succeeded"), Segment(), c.attachments));
        order.documentFolder = c.folder;
        std::string errors;
        Result r = Call(errors);
        // The policy exists at the insurer by then, so trouble with a document goes to standard
        // error and the results are still given.
        EXPECT_EQ(r.policy, "NPX00012345678");
        EXPECT_EQ(r.premium, "412.50");
        EXPECT_EQ(r.priceType, 2);
        EXPECT_NE(errors.find("Cannot save attachment"), std::string::npos) << errors;
        EXPECT_EQ(TempFiles(), c.saved);
        // Emptied so that `saved` of the next case lists that case's files alone.
        for (const auto& entry : std::filesystem::directory_iterator(temp)) std::filesystem::remove(entry.path());
    }
    EXPECT_FALSE(std::filesystem::exists(cdrive + "/up"));
    // A missing document folder is reported and not created.
    EXPECT_FALSE(std::filesystem::exists(cdrive + "/missing"));
    // The one file saved in these cases is a text, so nothing was there to open.
    EXPECT_TRUE(opened.empty());
}

TEST_F(TitleCover, NullTextsCountAsEmpty) {
    char policy[256], premium[64];
    int priceType = -1;
    // A null endpoint counts as empty and leads to the configured one, so that has to point at the
    // responder.
    SetMachine("InsurerTestEndpoint", responder.url(kPath));
    // Calls the export directly because Call passes a pointer for every text and array. The count
    // of one party makes the library look into arrays that are null.
    request(nullptr, nullptr, nullptr, nullptr, 0, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, policy, premium, &priceType, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_STREQ(policy, "NPX00012345678");
    EXPECT_STREQ(premium, "412.50");
    EXPECT_EQ(priceType, 2);
    // The party is copied out within the statement, while the temporary tree it comes from still
    // exists.
    Element party = SentRequest(responder.lastRequest().body).child("RelatedPartySegment")->children.at(0);
    // Without a titles array the party is sent as "Mr", and without names its FirstName element is
    // there but empty.
    EXPECT_EQ(party.at("Person/PersonName/NameTitle")->attr("Value"), "Mr");
    EXPECT_EQ(party.at("Person/PersonName/FirstName")->text, "");
}

// Both libraries of the program that speak SOAP share one run-time in one process.
TEST_F(TitleCover, LoadsBesideTheGatewayClient) {
    HttpResponder gateway;
    const std::string gatewayNs = "http://gateway.test/SMSGateway/";
    // The gateway has its own responder and its own namespace, and it answers in the SOAP 1.2
    // envelope, so the two clients differ in as much as they can.
    SetMachine("GatewayNamespace", gatewayNs);
    SetMachine("GatewayEndpoint", gateway.url("/SMSGateway/SMSService.asmx"));
    gateway.setReply(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Body><SendSMSResponse xmlns=\"" +
        gatewayNs +
        "\"><SendSMSResult>31</SendSMSResult></SendSMSResponse>"
        "</soap:Body></soap:Envelope>");
    HMODULE smslink = LoadLibraryA("smslink.dll");
    ASSERT_NE(smslink, nullptr) << win::lastLoadError();
    auto sendSms = reinterpret_cast<GwSendSMSFn>(GetProcAddress(smslink, "GwSendSMS"));
    ASSERT_NE(sendSms, nullptr);

    int64_t id = 0;
    // The calls alternate: gateway, insurer, gateway. State that one library left in the shared
    // run-time would spoil the call after it. The return value 0 is success, and the 31 comes from
    // SendSMSResult.
    EXPECT_EQ(sendSms("DEMO", "subject", "2026-03-05 14:07", "agent@example.test", "text", &id), 0);
    EXPECT_EQ(id, 31);
    EXPECT_EQ(Call().policy, "NPX00012345678");
    EXPECT_EQ(Sent().child("Identifier")->attributes.count("UniqueID"), 1u);
    EXPECT_EQ(sendSms("DEMO", "again", "", "", "", &id), 0);
    // Two messages and no more, so the insurer's request went to its own responder.
    EXPECT_EQ(gateway.requests().size(), 2u);
    // sendSms points into this library and must not be called after this line.
    FreeLibrary(smslink);
}

}  // namespace
