// The texts of one send from a file: the tagged message the gateway carries as one SMS
// ("SMS_REF:", "SMS_CONVEY:", one "SMS_PHONE:" per ticked number, "SMS_MSG:", each ended by
// 0xF6, the whole by 0xC7), the subjects, the e-mail body and the two note texts. Window-less,
// so that every byte can be checked; the session's values come in through SmsTexts.
#pragma once

#include "messaging/sms_dialog.h"

#include <cstdint>
#include <vector>

class CSettlementDoc;

namespace documents {

// The delimiters of the tagged message.
constexpr char kSmsFieldEnd = '\xF6';
constexpr char kSmsMessageEnd = '\xC7';

// What every text of a send is built from.
struct SmsTexts {
    CString referenceKey;  // the nine-character key, a shorter reference padded with blanks
    CString userName;      // without a trailing digit 1 to 9
    CString userFullName;
    CString firmName;
    CString firmPhone;
    CString typedText;      // as the dialog gave it (CR LF line breaks)
    CString addressText;    // the request's property address
    bool displayAddress = false;  // the dialog returned kSmsDisplayAddress
};

// The session's values (reference key, user, firm) with the typed text and the address.
SmsTexts SmsTextsOf(const CSettlementDoc& doc, const CString& typedText, const CString& addressText, short flags);

// A value with the two delimiter bytes replaced ("o" for 0xF6, "C" for 0xC7), so that no
// value can end a field or the message early.
CString WithoutSmsDelimiters(const CString& value);

// "%s Regards %s (%s %s)": the typed text, the full name without trailing blanks, the firm's
// name and telephone; delimiters replaced.
CString SignedSmsText(const SmsTexts& texts);
// The numbers of the entries whose SMS row is ticked, in list order, as held.
std::vector<CString> TickedSmsNumbers(const CList<CSmsEntry>& recipients);
// The tagged message; empty when there are no numbers (no SMS is sent then).
CString BuildSmsGatewayMessage(const SmsTexts& texts, const std::vector<CString>& numbers);

// "SMS Message - %s (%d)" of the unpadded firm code and the counter.
CString SmsSubject(const CString& firmCode, int counter);
// "Settlement Info %s" of the reference key.
CString EmailSubject(const CString& referenceKey);
// "%m/%d/%Y %H:%M:%S" of the program clock in local time.
CString GatewayDateTimeText();

// "%s\n\nRegards\n%s (%s)", with the address and an empty line in front when asked for.
CString EmailBody(const SmsTexts& texts);

// "SMS sent to " with each number and ", ", the signed text and " (ID:%lld)".
CString SmsNoteText(const std::vector<CString>& numbers, const CString& signedText, int64_t messageId);
// "Email sent to %s\r\n" followed by the body.
CString EmailNoteText(const CString& address, const CString& body);

}  // namespace documents
