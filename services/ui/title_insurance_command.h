// The title-insurance command (32797): guards against a second policy for the file, makes
// sure the user has a log-on for the insurer's ordering service (kept in the user's users
// row, the password in protected form), runs the order form and gives the connection back.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;

namespace shell {
class CommandContext;
}

namespace services {

// The stored VL_PASS as the order uses it: a protected value revealed ("" when it does not
// reveal), an older office's clear text as it stands.
CString StoredServicePassword(const CSettlementDoc& doc, const CString& stored);

// The handler; `libraryName` is what the order form loads.
void OnTitleInsurance(shell::CommandContext& ctx, const CString& libraryName = "titlecover.dll");

extern const char* const kExistingPolicyQuestion;
extern const char* const kLogonNotSavedMessage;

}  // namespace services
