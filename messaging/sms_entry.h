// One recipient of an SMS or e-mail from a settlement file. The Send SMS command fills a
// list of them and hands it to the SMS send-dialog library, which ticks the send flags the
// user chose and appends the recipients added in the dialog. Header-only: the library and
// the program share the type through this header alone.
#pragma once

#include "platform/mfc/cstring.h"

class CSmsEntry {
public:
    CSmsEntry() = default;

    CString m_strType;  // "Buyer", "Seller", "Seller Agent", ..., "Additional"; never empty
    CString m_strName;
    CString m_strMobile;
    CString m_strEmail;
    int m_nSendSms = 0;    // set when the user ticked the mobile number
    int m_nSendEmail = 0;  // set when the user ticked the e-mail address
};
