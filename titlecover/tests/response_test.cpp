// The insurer's answer read through the binding: the message tree with its statuses,
// annotations, prices and attached documents, and the items an answer may lack.
#include "titlecover/tests/binding_support.h"

#include <functional>

namespace {

using tctest::Context;
using namespace frwn;

// Two levels share the name Message: the one added here is the single body of the answer, while
// those passed in inner become entries of its Message vector. Answer("") therefore gives a body
// that exists but has no messages.
std::string Answer(const std::string& inner) {
    return "<ns1:TitleInsuranceResponse><ns1:Message ProductionData=\"No\">" + inner +
           "</ns1:Message></ns1:TitleInsuranceResponse>";
}

// The loop parses each XML text and hands the inner body to the check. The checks tell three kinds
// of missing data apart: a repeated element gives an empty vector, an optional item a null
// pointer, and a plain enum attribute the value 0.
TEST(TitleInsuranceResponse, Reading) {
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(ns1__TitleInsuranceResponse&)> check;
    } cases[] = {
        {"two statuses, both kept in order",
         Answer("<ns1:Message><ns1:MessageBody Type=\"Information\"><ns1:Status Name=\"Pending\"/>"
                "<ns1:MessageAnnotation Type=\"Message\">first</ns1:MessageAnnotation><ns1:Status Name=\"Succeeded\">"
                "<ns1:Date Date=\"2024-06-14\"/></ns1:Status></ns1:MessageBody></ns1:Message>"),
         [](ns1__TitleInsuranceResponse& r) {
             EXPECT_EQ(r.ProductionData, 1);
             ASSERT_EQ(r.Message.size(), 1u);
             ASSERT_EQ(r.Message[0]->MessageBody.size(), 1u);
             ns1__MessageBody* body = r.Message[0]->MessageBody[0];
             // An annotation stands between the two statuses in the input, yet both land in one
             // vector in document order. Their position relative to the annotation is not kept.
             ASSERT_EQ(body->Status.size(), 2u);
             EXPECT_EQ(body->Status[0]->Name, 7);
             EXPECT_EQ(body->Status[1]->Name, 11);
             // The date stays the text of the attribute, with no conversion to a time value.
             EXPECT_EQ(body->Status[1]->Date->Date, "2024-06-14");
             ASSERT_EQ(body->MessageAnnotation.size(), 1u);
             EXPECT_EQ(body->MessageAnnotation[0]->__item, "first");
             // The annotation's Type is an optional pointer and has to be dereferenced, unlike the
             // plain Type of the message body. The element's own text is in __item.
             EXPECT_EQ(*body->MessageAnnotation[0]->Type, 1);
         }},
        {"two messages, both in the tree",
         Answer("<ns1:Message><ns1:MessageBody Type=\"DataError\"><ns1:Status Name=\"Failed\"/></ns1:MessageBody>"
                "</ns1:Message><ns1:Message><ns1:MessageBody/></ns1:Message>"),
         [](ns1__TitleInsuranceResponse& r) {
             ASSERT_EQ(r.Message.size(), 2u);
             EXPECT_EQ(r.Message[0]->MessageBody[0]->Status[0]->Name, 6);
             EXPECT_EQ(r.Message[0]->MessageBody[0]->Type, 1);
             // The second body has no children, so its Status is an empty vector; code that takes
             // the first status must check the size.
             EXPECT_TRUE(r.Message[1]->MessageBody[0]->Status.empty());
         }},
        {"a status without segment; a status without Name",
         Answer("<ns1:Message><ns1:MessageBody><ns1:Status/></ns1:MessageBody></ns1:Message>"),
         [](ns1__TitleInsuranceResponse& r) {
             EXPECT_EQ(r.Message[0]->TitleInsuranceResponseSegment, nullptr);
             // A missing Name reads as 0, so a reader of this field cannot tell it from a status
             // that names the value numbered 0.
             EXPECT_EQ(r.Message[0]->MessageBody[0]->Status[0]->Name, 0);
         }},
        {"the policy and its prices",
         Answer("<ns1:Message><ns1:TitleInsuranceResponseSegment><ns1:Price Value=\"199.00\" PriceType=\"GSTOnPremium\"/>"
                "<ns1:Policy><ns1:PolicyCode>P-77</ns1:PolicyCode></ns1:Policy><ns1:Price/>"
                "<ns1:Insurer BusinessName=\"Ins\"/></ns1:TitleInsuranceResponseSegment></ns1:Message>"),
         [](ns1__TitleInsuranceResponse& r) {
             ns1__TitleInsuranceResponseSegment* segment = r.Message[0]->TitleInsuranceResponseSegment;
             ASSERT_NE(segment, nullptr);
             EXPECT_EQ(*segment->Policy->PolicyCode, "P-77");
             // The prices stand on either side of Policy in the input and are still gathered into
             // one vector, in order.
             ASSERT_EQ(segment->Price.size(), 2u);
             EXPECT_EQ(segment->Price[0]->PriceType, 2);
             // The amount is kept as text, so the two decimals of 199.00 survive.
             EXPECT_EQ(*segment->Price[0]->Value, "199.00");
             EXPECT_EQ(segment->Price[1]->PriceType, 0);
             // The empty Price still makes an entry: its PriceType falls back to 0 while its Value
             // is null, so Value needs a check before use.
             EXPECT_EQ(segment->Price[1]->Value, nullptr);
             EXPECT_EQ(*segment->Insurer->BusinessName, "Ins");
         }},
        {"an error location with text and attributes",
         Answer("<ns1:Message><ns1:MessageBody><ns1:ErrorLocation LineNumber=\"3\" ColNumber=\"9\">/a/b"
                "</ns1:ErrorLocation></ns1:MessageBody></ns1:Message>"),
         [](ns1__TitleInsuranceResponse& r) {
             ns1__ErrorLocation* at = r.Message[0]->MessageBody[0]->ErrorLocation[0];
             EXPECT_EQ(at->__item, "/a/b");
             // Line and column are strings, not integers, and each attribute is a separate
             // optional pointer; the absent ErrorNumber stays null beside the two that are set.
             EXPECT_EQ(*at->LineNumber, "3");
             EXPECT_EQ(*at->ColNumber, "9");
             EXPECT_EQ(at->ErrorNumber, nullptr);
         }},
        {"attachments: bytes, an empty one, one without name or content",
         Answer("<ns1:AttachmentSegment><ns1:Attachment Filename=\"policy.pdf\"><ns1:InlineAttachment>JVBERi0=</ns1:InlineAttachment>"
                "</ns1:Attachment><ns1:Attachment Filename=\"empty.pdf\"><ns1:InlineAttachment></ns1:InlineAttachment>"
                "</ns1:Attachment><ns1:Attachment/></ns1:AttachmentSegment>"),
         [](ns1__TitleInsuranceResponse& r) {
             ASSERT_NE(r.AttachmentSegment, nullptr);
             std::vector<ns1__Attachment*>& a = r.AttachmentSegment->Attachment;
             ASSERT_EQ(a.size(), 3u);
             EXPECT_EQ(*a[0]->Filename, "policy.pdf");
             ASSERT_NE(a[0]->InlineAttachment, nullptr);
             // The content arrives already decoded from base64: the eight characters JVBERi0=
             // become five bytes. They are raw bytes with a length, so the string is built from
             // __size and not from a terminator.
             EXPECT_EQ(std::string(reinterpret_cast<char*>(a[0]->InlineAttachment->__ptr), a[0]->InlineAttachment->__size),
                       "%PDF-");
             // An empty element still gives an object, with size 0, whereas the third attachment
             // has no such element and gives null. Callers have to handle both.
             ASSERT_NE(a[1]->InlineAttachment, nullptr);
             EXPECT_EQ(a[1]->InlineAttachment->__size, 0);
             EXPECT_EQ(a[2]->Filename, nullptr);
             EXPECT_EQ(a[2]->InlineAttachment, nullptr);
         }},
        {"an answer without messages", Answer(""),
         [](ns1__TitleInsuranceResponse& r) {
             EXPECT_TRUE(r.Message.empty());
             EXPECT_EQ(r.AttachmentSegment, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Context context;
        auto* response = READ(context, _ns1__TitleInsuranceResponse, c.xml, "ns1:TitleInsuranceResponse");
        EXPECT_EQ(context.error(), SOAP_OK);
        // This ASSERT sits in the test body, so a failure ends the whole test; a failed ASSERT
        // inside a check ends only that check and the loop goes on.
        ASSERT_TRUE(response && response->Message);
        c.check(*response->Message);
    }

    // A status name that is neither a value nor a number fails the whole answer.
    Context context;
    // The bad value sits several levels down in otherwise well-formed XML, yet the read returns
    // null and not a partial tree, so the error code is what tells the caller why.
    EXPECT_EQ(READ(context, _ns1__TitleInsuranceResponse,
                   Answer("<ns1:Message><ns1:MessageBody><ns1:Status Name=\"Done\"/></ns1:MessageBody></ns1:Message>"),
                   "ns1:TitleInsuranceResponse"),
              nullptr);
    EXPECT_EQ(context.error(), SOAP_TYPE);
}

}  // namespace
