// Evaluation of the commands' enabling rules over the session's rights and state.
#include "shell/command_rules.h"

#include "core/settings.h"

namespace shell {

// Takes a snapshot of the session's rights and state, then decides from it whether a command is
// enabled and, for the lock box, checked. Evaluation works on the snapshot alone, apart from the
// import setting, which is fetched through a stored function.
RuleInputs RuleInputs::FromSession(const CSettlementDoc& doc) {
    RuleInputs in;
    in.rights = doc.UserRights;
    in.trustLockValue = doc.m_trustLockValue;
    in.bankSetup = doc.m_bankSetup;
    in.fileMode = doc.GetFileMode();
    // Deferred, so the setting is looked up only when an ImportSetting rule is evaluated, and
    // afresh each time.
    in.readImportSetting = [] { return ReadSettingString("Settings", "QUILLONCONVERSION", ""); };
    return in;
}

WORD RightsWordValue(const UserRightsWords& rights, RightsWord word) {
    switch (word) {
    case RightsWord::REP: return rights.REP_FLAG;
    case RightsWord::TRUST: return rights.TRUST_FLAG;
    case RightsWord::NORVA: return rights.NORVA_FLAG;
    case RightsWord::SETUP: return rights.SETUP_FLAG;
    case RightsWord::MISC: return rights.MISC_FLAG;
    case RightsWord::TREP: return rights.TREP_FLAG;
    case RightsWord::None: break;
    }
    // With no word there are no bits, so a plain bit rule on None is never enabled.
    return 0;
}

bool EnableIfTrustUnlocked(const RuleInputs& in) {
    return (in.rights.TRUST_FLAG & kPassTrustLock) != 0 || in.trustLockValue == 0;
}

static bool HasBit(const RuleInputs& in, const EnableRule& rule) {
    return (RightsWordValue(in.rights, rule.word) & rule.bit) != 0;
}

CommandUiState EvaluateRule(const EnableRule& rule, const RuleInputs& in) {
    CommandUiState state;
    switch (rule.kind) {
    case RuleKind::Always: state.enabled = true; break;
    case RuleKind::Never: state.enabled = false; break;
    case RuleKind::Bit: state.enabled = HasBit(in, rule); break;
    case RuleKind::AnyTrust:
        state.enabled = in.rights.TRUST_FLAG != 0 && (rule.word == RightsWord::None || HasBit(in, rule));
        break;
    case RuleKind::BankSetupClear: state.enabled = HasBit(in, rule) && in.bankSetup == 0; break;
    case RuleKind::StrataMode: state.enabled = in.fileMode == "Y" || in.fileMode == "S"; break;
    case RuleKind::ImportSetting:
        state.enabled = in.readImportSetting && in.readImportSetting() == "Y";
        break;
    case RuleKind::TrustLockBox:
        // Without any trust right the box is greyed and keeps whatever mark it had.
        if (in.rights.TRUST_FLAG == 0) return state;
        state.enabled = HasBit(in, rule);
        state.check = in.trustLockValue ? CheckState::Set : CheckState::Clear;
        return state;
    }
    // The lock can only take away what the rule granted. With the lock value at 1, TRUST_FLAG
    // 0x0200 passes a 0x0200 rule but is refused here, while 0x1200 gets through.
    if (state.enabled && rule.unlocked) state.enabled = EnableIfTrustUnlocked(in);
    return state;
}

}  // namespace shell
