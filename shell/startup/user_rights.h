// The logged-on user's rights: the six rights words of the users record, all rights for a
// master-password log-on, the configuration word (the office's value with the rights part of
// SETUP_FLAG). The password functions are core's (core/logon_password.h).
#pragma once

#include "core/settlement_doc.h"

struct DATA4;

namespace shell {

// Bits of SETUP_FLAG copied into the configuration word, and the right the Reindex command needs.
constexpr WORD kConfigurationRightsBits = 0x0700;
constexpr WORD kReindexRight = 0x0001;  // in SETUP_FLAG

// The office's configuration value ORed with the rights part: 0x0700 on the server or with
// the master password, else SETUP_FLAG & 0x0700.
WORD ConfigurationWord(int officeValue, WORD setupFlag, bool server, bool masterPassword);

// Reads the rights words of the current users record into the session (every right but
// MISC_FLAG bit 0 with the master password), the three MISC_FLAG settings (from the record's
// word, master password or not) and the configuration word, which is also written to
// "UserConfiguration".
void LoadUserRights(CSettlementDoc& doc, DATA4* users, bool masterPassword);

}  // namespace shell
