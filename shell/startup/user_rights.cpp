// The user's rights: see user_rights.h.
#include "shell/startup/user_rights.h"

#include "core/record_fields.h"
#include "core/settings.h"
#include "platform/xbase/xbase.h"

namespace shell {

namespace {

// Turns the rights fields of a users record into the session's 16-bit words and derives the
// configuration word from them. LoadUserRights works on the record the table stands on, so the
// caller must have positioned it. It fills SETUP_FLAG before calling ConfigurationWord, which
// takes part of its result from that flag. The helper here keeps the low 16 bits, so a stored -1
// becomes 0xFFFF.
WORD Word(DATA4* users, const char* name) { return static_cast<WORD>(FieldInt(users, name) & 0xFFFF); }

}  // namespace

WORD ConfigurationWord(int officeValue, WORD setupFlag, bool server, bool masterPassword) {
    // For example, SETUP_FLAG 0x0301 gives 0x0300 on a workstation, while the server or the master
    // password gives the full 0x0700.
    WORD rights = (server || masterPassword) ? kConfigurationRightsBits : WORD(setupFlag & kConfigurationRightsBits);
    return static_cast<WORD>(officeValue) | rights;
}

void LoadUserRights(CSettlementDoc& doc, DATA4* users, bool masterPassword) {
    UserRightsWords& r = doc.UserRights;
    // The document settings are the user's own choices, not rights: the master password
    // leaves them as the record holds them.
    const WORD misc = Word(users, "MISC_FLAG");
    WriteSettingString("Settings", "CloseDocumentsAfterPrinting", (misc & 0x0004) ? "Y" : "N");
    WriteSettingString("Settings", "CloseDocumentsBeforePrinting", (misc & 0x0008) ? "Y" : "N");
    WriteSettingString("Settings", "DisplayFees", (misc & 0x0010) ? "Y" : "N");
    if (masterPassword) {
        r.REP_FLAG = r.TRUST_FLAG = r.NORVA_FLAG = r.SETUP_FLAG = r.TREP_FLAG = 0xFFFF;
        // All bits but bit 0 are set.
        r.MISC_FLAG = 0xFFFE;
    } else {
        r.REP_FLAG = Word(users, "REP_FLAG");
        r.TRUST_FLAG = Word(users, "TRUST_FLAG");
        r.SETUP_FLAG = Word(users, "SETUP_FLAG");
        r.NORVA_FLAG = Word(users, "NORVA_FLAG");
        r.MISC_FLAG = Word(users, "MISC_FLAG");
        r.TREP_FLAG = Word(users, "TREP_FLAG");
    }
    WORD configuration = ConfigurationWord(ReadSettingInt("Settings", "UserConfiguration", 0), r.SETUP_FLAG,
                                           doc.GetServerAddress() == "LOCALHOST", masterPassword);
    WriteSettingInt("Settings", "UserConfiguration", configuration);
    r.UserConfiguration = configuration;
}

}  // namespace shell
