// The enabling rules of the main window's commands: when a ribbon control or menu item is
// enabled (and, for the trust-lock box, checked). A rule is plain data in the command
// table; EvaluateRule decides it from the session's rights words and a few session
// values. Nothing here reads a table: the trust lock value is the one last read.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <functional>

namespace shell {

// Which of the six rights words a rule tests.
enum class RightsWord : unsigned char { None, REP, TRUST, NORVA, SETUP, MISC, TREP };

enum class RuleKind : unsigned char {
    Always,           // the handler exists and nothing greys it
    Never,            // always greyed
    Bit,              // bit `bit` of `word` is set
    AnyTrust,         // TRUST_FLAG is not 0 (and, with a word, bit `bit` of it)
    BankSetupClear,   // bit `bit` of `word`, and the bank set-up switch is clear
    StrataMode,       // the current file's mode is "Y" or "S"
    ImportSetting,    // the per-user setting Settings "QUILLONCONVERSION" is "Y"
    TrustLockBox,     // the Lock Trust check box
};

struct EnableRule {
    RuleKind kind = RuleKind::Always;
    RightsWord word = RightsWord::None;
    WORD bit = 0;
    bool unlocked = false;  // besides: the trust is not locked for this user

    constexpr EnableRule Unlocked() const { return {kind, word, bit, true}; }
};

constexpr EnableRule Always() { return {RuleKind::Always}; }
constexpr EnableRule Never() { return {RuleKind::Never}; }
constexpr EnableRule Bit(RightsWord word, WORD bit) { return {RuleKind::Bit, word, bit}; }
constexpr EnableRule AnyTrust() { return {RuleKind::AnyTrust}; }
constexpr EnableRule AnyTrustAnd(RightsWord word, WORD bit) { return {RuleKind::AnyTrust, word, bit}; }
constexpr EnableRule BitAndBankSetupClear(RightsWord word, WORD bit) {
    return {RuleKind::BankSetupClear, word, bit};
}
constexpr EnableRule StrataMode() { return {RuleKind::StrataMode}; }
constexpr EnableRule ImportSetting() { return {RuleKind::ImportSetting}; }
constexpr EnableRule TrustLockBox() { return {RuleKind::TrustLockBox, RightsWord::TRUST, 0x1000}; }

// TRUST_FLAG bit that lets a user work while the trust is locked.
constexpr WORD kPassTrustLock = 0x1000;

// What the rules read. The import setting is read only by the one rule that needs it.
struct RuleInputs {
    UserRightsWords rights;
    int trustLockValue = 0;
    int bankSetup = 0;
    CString fileMode;
    std::function<CString()> readImportSetting;

    static RuleInputs FromSession(const CSettlementDoc& doc);
};

enum class CheckState { Leave, Clear, Set };

struct CommandUiState {
    bool enabled = false;
    CheckState check = CheckState::Leave;
};

WORD RightsWordValue(const UserRightsWords& rights, RightsWord word);
// TRUST_FLAG bit 0x1000 is set or the trust lock value is 0.
bool EnableIfTrustUnlocked(const RuleInputs& in);
CommandUiState EvaluateRule(const EnableRule& rule, const RuleInputs& in);

}  // namespace shell
