// The texts of a send, byte for byte: the tagged gateway message (the padded reference, the
// user without its digit, one phone field per ticked number, the address line, the signature,
// the delimiters and the replaced delimiter bytes), the subjects, the date-time text from the
// program clock, both e-mail bodies and both note texts.
#include "documents/sms_message.h"

#include "core/settlement_doc.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

namespace {

using namespace documents;

// Values as SmsTextsOf would deliver them: the key at its full nine characters and the user
// already without the digit. Tests change single fields and compare with these texts.
SmsTexts Golden() {
    SmsTexts t;
    t.referenceKey = "1234/567A";
    t.userName = "JONES";
    t.userFullName = "Mary Jones";
    t.firmName = "Demo Settlements";
    t.firmPhone = "08 9321 0000";
    t.typedText = "Keys ready\r\nCall me";
    t.addressText = "12 Hay St PERTH";
    t.displayAddress = true;
    return t;
}

// The name stays empty, as the texts tested here do not use it. The two tick marks are independent
// of each other.
CSmsEntry Entry(const char* mobile, int sms, int email = 0) {
    CSmsEntry e;
    e.m_strType = "Buyer";
    e.m_strMobile = mobile;
    e.m_strEmail = "x@y.au";
    e.m_nSendSms = sms;
    e.m_nSendEmail = email;
    return e;
}

const std::vector<CString> kNumbers{"0412345678", "0498765432"};

TEST(SmsMessage, TheSessionGivesKeyUserAndFirm) {
    CSettlementDoc doc;
    doc.SetCurrentFile("AB123");
    doc.SetUserName("JONES2");
    doc.SetUserFullName("Mary Jones");
    doc.SetFirmName("Demo Settlements");
    doc.SetFirmPhone("08 9321 0000");
    // The extra bit 0x0004 shows that the address flag is tested as a single bit: together with
    // kSmsDisplayAddress it gives true, alone it gives false.
    const SmsTexts t = SmsTextsOf(doc, "Hi", "12 Hay St", kSmsDisplayAddress | 0x0004);
    // Five characters and four blanks make nine. The blanks are kept, and the e-mail subject below
    // carries them too.
    EXPECT_EQ(t.referenceKey, "AB123    ");
    EXPECT_EQ(t.userName, "JONES");
    EXPECT_TRUE(t.displayAddress);
    EXPECT_FALSE(SmsTextsOf(doc, "Hi", "", 0x0004).displayAddress);
    EXPECT_EQ(EmailSubject(t.referenceKey), "Settlement Info AB123    ");
}

TEST(SmsMessage, GoldenMessageNoteAndBody) {
    const SmsTexts t = Golden();
    // The numbers share one message, with a phone field for each; \xF6 closes a field and \xC7
    // closes the message.
    EXPECT_EQ(BuildSmsGatewayMessage(t, kNumbers),
              "SMS_REF:1234/567A\xF6SMS_CONVEY:JONES\xF6SMS_PHONE:0412345678\xF6SMS_PHONE:0498765432\xF6"
              "SMS_MSG:12 Hay St PERTH\r\nKeys ready\r\nCall me Regards Mary Jones (Demo Settlements 08 9321 0000)"
              "\xF6\xC7");
    EXPECT_EQ(SmsNoteText(kNumbers, SignedSmsText(t), 4711),
              "SMS sent to 0412345678, 0498765432, Keys ready\r\nCall me Regards Mary Jones (Demo Settlements 08 "
              "9321 0000) (ID:4711)");
    EXPECT_EQ(EmailBody(t), "12 Hay St PERTH\n\nKeys ready\r\nCall me\n\nRegards\nMary Jones (Demo Settlements)");
    EXPECT_EQ(EmailSubject(t.referenceKey), "Settlement Info 1234/567A");
    EXPECT_EQ(EmailNoteText("ann@x.au", "Body"), "Email sent to ann@x.au\r\nBody");
}

TEST(SmsMessage, WithoutTheAddressAndWithAnEmptyOne) {
    SmsTexts t = Golden();
    // The trailing blanks must not end up between the name and the bracket of the signature.
    t.userFullName = "Mary Jones  ";
    t.displayAddress = false;
    EXPECT_EQ(SignedSmsText(t), "Keys ready\r\nCall me Regards Mary Jones (Demo Settlements 08 9321 0000)");
    t.userFullName = "Mary Jones";
    EXPECT_EQ(EmailBody(t), "Keys ready\r\nCall me\n\nRegards\nMary Jones (Demo Settlements)");
    const CString plain = BuildSmsGatewayMessage(t, {"0412345678"});
    EXPECT_NE(plain.Find("\xF6SMS_MSG:Keys ready\r\nCall me Regards"), -1);
    t.displayAddress = true;
    // The flag alone decides: with an empty address the line break is still written, so the text
    // starts with a blank line.
    t.addressText = "";
    EXPECT_NE(BuildSmsGatewayMessage(t, {"0412345678"}).Find("\xF6SMS_MSG:\r\nKeys ready"), -1);
}

TEST(SmsMessage, NoTickedNumberBuildsNoMessage) {
    CList<CSmsEntry> list;
    list.AddTail(Entry("0400000001", 0, 1));
    list.AddTail(Entry("0400000002", 1));
    list.AddTail(Entry("0400000002", 1));
    EXPECT_EQ(TickedSmsNumbers(list), (std::vector<CString>{"0400000002", "0400000002"}))
        << "neither reformatted nor de-duplicated";
    list.RemoveAll();
    list.AddTail(Entry("0400000001", 0, 1));
    EXPECT_TRUE(TickedSmsNumbers(list).empty());
    // Without a number the result is empty rather than a message with no phone field, so a caller
    // can tell that there is nothing to send.
    EXPECT_EQ(BuildSmsGatewayMessage(Golden(), {}), "");
}

// A delimiter byte inside a value would end its field early; it goes out replaced, and the
// note records what went out.
TEST(SmsMessage, DelimiterBytesInValuesAreReplaced) {
    SmsTexts t = Golden();
    t.displayAddress = false;
    // The literal is split because a hex escape takes in following hex digits: written as one
    // piece, the "a" would become part of the escape. The same holds for the "1" after \xF6 below.
    t.typedText = "\xC7" "a";
    t.firmName = "Sch\xF6n";
    t.userName = "J\xF6N";
    const CString message = BuildSmsGatewayMessage(t, {"04\xF6" "1"});
    // Inside values \xC7 becomes C and \xF6 becomes o, so "J\xF6N" goes out as JoN; the bytes that
    // frame the fields stay.
    EXPECT_EQ(message, "SMS_REF:1234/567A\xF6SMS_CONVEY:JoN\xF6SMS_PHONE:04o1\xF6"
                       "SMS_MSG:Ca Regards Mary Jones (Schon 08 9321 0000)\xF6\xC7");
    EXPECT_EQ(SmsNoteText({"04\xF6" "1"}, SignedSmsText(t), 1), "SMS sent to 04o1, Ca Regards Mary Jones (Schon 08 9321 0000) (ID:1)");
}

TEST(SmsMessage, SubjectAndDateTimeText) {
    EXPECT_EQ(SmsSubject("DEMO", 0), "SMS Message - DEMO (0)");
    EXPECT_EQ(SmsSubject("DEMO", 42), "SMS Message - DEMO (42)");
    win::FakeClock clock;
    clock.setLocal(2014, 3, 5, 17, 4, 9);
    // Puts the fake clock in place for this scope. The 5th of March at 17:04:09 shows the order
    // month, day, year, the leading zeros and the 24-hour form.
    win::ScopedClock scoped(clock);
    EXPECT_EQ(GatewayDateTimeText(), "03/05/2014 17:04:09");
    // With no numbers the text follows "to" directly, without a stray comma, and a negative id
    // keeps its sign.
    EXPECT_EQ(SmsNoteText({}, "x", -5), "SMS sent to x (ID:-5)");
}

}  // namespace
