// The texts of one send from a file: see sms_message.h.
#include "documents/sms_message.h"

#include "core/settlement_doc.h"
#include "platform/mfc/datetime.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The send-dialog library reads and writes these structures through its own copy of the
// headers: their members, their order and their types must stay as they are.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(std::is_same_v<decltype(CSmsEntry::m_strType), CString>);
static_assert(std::is_same_v<decltype(CSmsEntry::m_strName), CString>);
static_assert(std::is_same_v<decltype(CSmsEntry::m_strMobile), CString>);
static_assert(std::is_same_v<decltype(CSmsEntry::m_strEmail), CString>);
static_assert(std::is_same_v<decltype(CSmsEntry::m_nSendSms), int32_t>);
static_assert(std::is_same_v<decltype(CSmsEntry::m_nSendEmail), int32_t>);
// The entry is four string objects followed by two 32-bit integers without a gap. Each assertion
// ties a member to the end of the one before it, so inserting, swapping or retyping a member stops
// the build instead of shifting what the library reads.
static_assert(offsetof(CSmsEntry, m_strType) == 0);
static_assert(offsetof(CSmsEntry, m_strName) == offsetof(CSmsEntry, m_strType) + sizeof(CString));
static_assert(offsetof(CSmsEntry, m_strMobile) == offsetof(CSmsEntry, m_strName) + sizeof(CString));
static_assert(offsetof(CSmsEntry, m_strEmail) == offsetof(CSmsEntry, m_strMobile) + sizeof(CString));
static_assert(offsetof(CSmsEntry, m_nSendSms) == offsetof(CSmsEntry, m_strEmail) + sizeof(CString));
static_assert(offsetof(CSmsEntry, m_nSendEmail) == offsetof(CSmsEntry, m_nSendSms) + sizeof(int32_t));
// The total leaves no room for a member added at the end, which the offset checks alone would let
// through.
static_assert(sizeof(CSmsEntry) == 4 * sizeof(CString) + 2 * sizeof(int32_t));

static_assert(std::is_same_v<decltype(SmsSendRequest::Recipients), CList<CSmsEntry>>);
static_assert(std::is_same_v<decltype(SmsSendRequest::AddressText), CString>);
static_assert(std::is_same_v<decltype(SmsSendRequest::PredefinedTexts), CStringArray>);
static_assert(offsetof(SmsSendRequest, Recipients) == 0);
// Only the order is fixed here: the compiler may put padding between the list, the string and the
// array, so the offsets are compared with >= rather than ==.
static_assert(offsetof(SmsSendRequest, AddressText) >= sizeof(CList<CSmsEntry>));
static_assert(offsetof(SmsSendRequest, PredefinedTexts) >= offsetof(SmsSendRequest, AddressText) + sizeof(CString));
static_assert(sizeof(SmsSendRequest) ==
              offsetof(SmsSendRequest, PredefinedTexts) + sizeof(CStringArray));
#pragma GCC diagnostic pop
// SmsTextsOf tests this bit in the flags that come back from the dialog, so both sides must agree
// on its value.
static_assert(kSmsDisplayAddress == 0x1000);

namespace documents {

SmsTexts SmsTextsOf(const CSettlementDoc& doc, const CString& typedText, const CString& addressText, short flags) {
    SmsTexts t;
    t.referenceKey = doc.GetCurrentRefNumKey();
    t.userName = doc.GetUserName(false);
    t.userFullName = doc.GetUserFullName();
    t.firmName = doc.GetFirmName();
    t.firmPhone = doc.GetFirmPhone();
    t.typedText = typedText;
    t.addressText = addressText;
    // Other bits are ignored: flags of 0x1003 give true, 0x0003 gives false.
    t.displayAddress = (flags & kSmsDisplayAddress) != 0;
    return t;
}

// One byte replaces one byte, so the length stays the same, and cleaning a value twice changes
// nothing more. BuildSmsGatewayMessage relies on that, since it cleans the signed text again.
CString WithoutSmsDelimiters(const CString& value) {
    CString clean = value;
    clean.Replace(kSmsFieldEnd, 'o');
    clean.Replace(kSmsMessageEnd, 'C');
    return clean;
}

CString SignedSmsText(const SmsTexts& texts) {
    CString fullName = texts.userFullName;
    // Blanks at the end of the name would otherwise stand before the bracket with the firm.
    fullName.TrimRight();
    CString signedText;
    signedText.Format("%s Regards %s (%s %s)", (LPCTSTR)texts.typedText, (LPCTSTR)fullName,
                      (LPCTSTR)texts.firmName, (LPCTSTR)texts.firmPhone);
    return WithoutSmsDelimiters(signedText);
}

std::vector<CString> TickedSmsNumbers(const CList<CSmsEntry>& recipients) {
    std::vector<CString> numbers;
    for (POSITION pos = recipients.GetHeadPosition(); pos;) {
        const CSmsEntry& entry = recipients.GetNext(pos);
        // Exactly 1 counts as ticked. Blank and repeated numbers are kept as they are.
        if (entry.m_nSendSms == 1) numbers.push_back(entry.m_strMobile);
    }
    return numbers;
}

CString BuildSmsGatewayMessage(const SmsTexts& texts, const std::vector<CString>& numbers) {
    if (numbers.empty()) return CString();
    // Only the value is cleaned. The end byte is added after that, or it would be replaced like
    // any other.
    auto field = [](const char* tag, const CString& value) {
        return CString(tag) + WithoutSmsDelimiters(value) + CString(kSmsFieldEnd);
    };
    CString message = field("SMS_REF:", texts.referenceKey) + field("SMS_CONVEY:", texts.userName);
    // Two ticked numbers give REF, CONVEY, PHONE, PHONE, MSG: one message carries the text once
    // for all its recipients.
    for (const CString& number : numbers) message += field("SMS_PHONE:", number);
    CString body = SignedSmsText(texts);
    // The address is joined on uncleaned; the field helper cleans it together with the body.
    if (texts.displayAddress) body = texts.addressText + "\r\n" + body;
    message += field("SMS_MSG:", body);
    // The closing byte goes on outside the field helper, which would turn it into "C".
    message += kSmsMessageEnd;
    return message;
}

CString SmsSubject(const CString& firmCode, int counter) {
    CString subject;
    subject.Format("SMS Message - %s (%d)", (LPCTSTR)firmCode, counter);
    return subject;
}

CString EmailSubject(const CString& referenceKey) {
    CString subject;
    subject.Format("Settlement Info %s", (LPCTSTR)referenceKey);
    return subject;
}

CString GatewayDateTimeText() { return CTime::GetCurrentTime().Format("%m/%d/%Y %H:%M:%S"); }

CString EmailBody(const SmsTexts& texts) {
    CString body;
    // Unlike the SMS text, the mail body is not passed through WithoutSmsDelimiters, so both
    // delimiter characters survive in it.
    if (texts.displayAddress)
        body.Format("%s\n\n%s\n\nRegards\n%s (%s)", (LPCTSTR)texts.addressText, (LPCTSTR)texts.typedText,
                    (LPCTSTR)texts.userFullName, (LPCTSTR)texts.firmName);
    else
        body.Format("%s\n\nRegards\n%s (%s)", (LPCTSTR)texts.typedText, (LPCTSTR)texts.userFullName,
                    (LPCTSTR)texts.firmName);
    return body;
}

CString SmsNoteText(const std::vector<CString>& numbers, const CString& signedText, int64_t messageId) {
    CString note = "SMS sent to ";
    // The last number gets its comma too, which parts it from the text: "SMS sent to 111, 222,
    // Hello Regards ...".
    for (const CString& number : numbers) note += WithoutSmsDelimiters(number) + ", ";
    note += signedText;
    // Only the ID goes through a format string; the text is joined on beforehand, so a percent
    // sign typed by the user stays plain text.
    note.AppendFormat(" (ID:%lld)", static_cast<long long>(messageId));
    return note;
}

CString EmailNoteText(const CString& address, const CString& body) {
    CString note;
    note.Format("Email sent to %s\r\n", (LPCTSTR)address);
    return note + body;
}

}  // namespace documents
