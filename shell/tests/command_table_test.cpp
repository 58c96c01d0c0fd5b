// The command table and its enabling rules: the rights gates of every command, the trust
// lock, the bank set-up switch, the file mode, the import setting and the commands that
// are always greyed, and the routing's refusal of greyed or handler-less commands.
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/ribbon_layout.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace shell {
namespace {

// Checks the command table by feeding hand-built rights and settings to the rule stored in each
// entry. RuleState evaluates the rule alone, while QueryCommandState and RunCommand also depend on
// a registered handler, so the rights tests use the first and the routing tests the other two.
// WithTrust prepares the inputs of the trust cases, and TabCommands lists what a ribbon tab holds.
// An unknown id fails the expectation and yields a default state, which lets a loop carry on with
// its remaining ids.
CommandUiState RuleState(unsigned id, const RuleInputs& in) {
    const CommandEntry* e = FindCommand(id);
    EXPECT_NE(e, nullptr) << id;
    return e ? EvaluateRule(e->rule, in) : CommandUiState{};
}

// TREP_FLAG is filled so that a command is not greyed for lack of a bit there; the other words
// keep their defaults, which leaves the trust word and the lock as the values a case varies.
RuleInputs WithTrust(WORD trust, int locked = 0) {
    RuleInputs in;
    in.rights.TRUST_FLAG = trust;
    in.rights.TREP_FLAG = 0xFFFF;
    in.trustLockValue = locked;
    return in;
}

// Ids come in layout order, repeats included. An unknown tab gives an empty list, so a caller that
// loops over the result should check its size first.
std::vector<unsigned> TabCommands(unsigned tabId) {
    std::vector<unsigned> ids;
    for (const RibbonTab& tab : RibbonTabs())
        if (tab.id == tabId)
            for (const RibbonGroup& g : tab.groups)
                for (const RibbonControl& c : g.controls) ids.push_back(c.id);
    return ids;
}

TEST(CommandTable, NumbersAreUniqueAndEveryRibbonAndMenuCommandIsInTheTable) {
    std::set<unsigned> seen;
    // insert().second is false for a number already present, so the same set proves uniqueness
    // here and then serves as the index for the ribbon, menu and quick access checks below.
    for (const CommandEntry& e : AllCommands()) EXPECT_TRUE(seen.insert(e.id).second) << "twice: " << e.id;
    for (const RibbonTab& tab : RibbonTabs())
        for (const RibbonGroup& g : tab.groups)
            for (const RibbonControl& c : g.controls) EXPECT_TRUE(seen.count(c.id)) << c.id;
    for (const MenuLayout& m : RibbonMenus()) {
        for (const MenuEntry& item : m.items) {
            // An entry with id 0 names no command, so there is nothing to look up.
            if (item.id) {
                EXPECT_TRUE(seen.count(item.id)) << item.id;
            }
        }
    }
    for (unsigned id : QuickAccessCommands()) EXPECT_TRUE(seen.count(id)) << id;
}

// The rights bits by word: each command listed must open with exactly that bit and no
// other bit of the word.
TEST(CommandTable, EachGatedCommandOpensWithItsOwnBit) {
    struct Gate {
        // A pointer to member lets each row say which rights word holds its bit; the loop applies
        // it to in.rights with .* and needs no branch per word.
        WORD UserRightsWords::*word;
        WORD bit;
        std::vector<unsigned> ids;
    };
    const std::vector<Gate> gates = {
        {&UserRightsWords::REP_FLAG, 0x0001, {32887}},
        {&UserRightsWords::TRUST_FLAG, 0x0001, {32966}},
        {&UserRightsWords::TRUST_FLAG, 0x0002, {32967, 32968}},
        {&UserRightsWords::TRUST_FLAG, 0x0004, {32969}},
        {&UserRightsWords::TRUST_FLAG, 0x0008, {32970}},
        {&UserRightsWords::TRUST_FLAG, 0x0010, {32972}},
        {&UserRightsWords::TRUST_FLAG, 0x0020, {32974, 32975, 32976, 32981}},
        {&UserRightsWords::TRUST_FLAG, 0x0040, {32977}},
        {&UserRightsWords::TRUST_FLAG, 0x0080, {32978}},
        {&UserRightsWords::TRUST_FLAG, 0x0100, {32979}},
        {&UserRightsWords::TRUST_FLAG, 0x0200, {32980}},
        {&UserRightsWords::TRUST_FLAG, 0x0800,
         {32928, 32930, 32931, 32933, 32936, 32937, 32938, 32939, 32947, 32949, 32950}},
        {&UserRightsWords::TRUST_FLAG, 0x1000, {32984}},
        {&UserRightsWords::TRUST_FLAG, 0x2000, {32973}},
        {&UserRightsWords::TRUST_FLAG, 0x4000, {32806, 32807, 32808, 32809, 32810}},
        {&UserRightsWords::NORVA_FLAG, 0x0001, {32771}},
        {&UserRightsWords::NORVA_FLAG, 0x0002, {32774}},
        {&UserRightsWords::NORVA_FLAG, 0x0004, {32772}},
        {&UserRightsWords::NORVA_FLAG, 0x0008, {32839, 32840, 32844}},
        {&UserRightsWords::NORVA_FLAG, 0x0010, {32846}},
        {&UserRightsWords::NORVA_FLAG, 0x0020, {32845}},
        {&UserRightsWords::NORVA_FLAG, 0x0040, {32996, 32997, 32998, 33000, 33001, 33003}},
        {&UserRightsWords::NORVA_FLAG, 0x0080, {32847}},
        {&UserRightsWords::NORVA_FLAG, 0x0100, {32848}},
        {&UserRightsWords::NORVA_FLAG, 0x0800, {32834}},
        {&UserRightsWords::NORVA_FLAG, 0x2000, {32843}},
        {&UserRightsWords::NORVA_FLAG, 0x4000, {32850}},
        {&UserRightsWords::SETUP_FLAG, 0x0001, {32935}},
        {&UserRightsWords::SETUP_FLAG, 0x0002, {32934}},
        {&UserRightsWords::SETUP_FLAG, 0x0004,
         {32813, 32814, 32815, 32816, 32818, 32820, 32821, 32822, 32825, 32826, 32827, 32951, 33004}},
        {&UserRightsWords::SETUP_FLAG, 0x0008, {32883, 32884, 32885}},
        {&UserRightsWords::SETUP_FLAG, 0x0020, {32851, 32932}},
        {&UserRightsWords::SETUP_FLAG, 0x0080, {32940}},
        {&UserRightsWords::TREP_FLAG, 0x0001, {32852, 32916, 32919}},
        {&UserRightsWords::TREP_FLAG, 0x0002, {32891}},
        {&UserRightsWords::TREP_FLAG, 0x0004, {32892}},
        {&UserRightsWords::TREP_FLAG, 0x0008, {32893}},
        {&UserRightsWords::TREP_FLAG, 0x0010, {32903}},
    };
    for (const Gate& g : gates) {
        for (unsigned id : g.ids) {
            // Every other word full, this one with every bit but the gate's: greyed.
            RuleInputs in;
            in.rights = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
            // For bit 0x0020 the word becomes 0xFFDF. The cast is there because ~ and & work on
            // int, and the result has to go back into a WORD.
            in.rights.*g.word = static_cast<WORD>(0xFFFF & ~g.bit);
            EXPECT_FALSE(RuleState(id, in).enabled) << id << " opens without bit " << g.bit;
            // This word with only the gate's bit (and TRUST_FLAG non-zero through it or
            // the full word): enabled.
            in.rights.*g.word = g.bit;
            // For a gate in another word this lowers TRUST_FLAG from 0xFFFF to one bit, so a
            // command that also wanted a higher trust bit would show up as greyed.
            if (g.word != &UserRightsWords::TRUST_FLAG) in.rights.TRUST_FLAG = 0x0001;
            EXPECT_TRUE(RuleState(id, in).enabled) << id << " stays greyed with bit " << g.bit;
        }
    }
}

TEST(CommandTable, TrustFlagZeroGreysTheWholeTrustTabAndTheLockBox) {
    RuleInputs in;
    in.rights = {0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
    const std::vector<unsigned> trustTab = TabCommands(32990);
    // The size is asserted before the loop, since an empty list from a wrong tab id would let the
    // loop pass without checking anything.
    ASSERT_EQ(trustTab.size(), 29u);
    for (unsigned id : trustTab) EXPECT_FALSE(RuleState(id, in).enabled) << id;
    EXPECT_FALSE(RuleState(ID_TRUST_LEDGER, in).enabled);
    // The box is greyed and its mark left alone, whatever the lock.
    in.trustLockValue = 1;
    // The zero trust word outranks the lock: with 0x0040 in the word, the same lock value of 1
    // gives Set instead.
    EXPECT_EQ(RuleState(ID_LOCK_TRUST, in).check, CheckState::Leave);
}

TEST(CommandTable, TrustLockGatesTheUnlockedCommandsUnlessTheUserPassesIt) {
    struct Case {
        WORD trust;
        int locked;
        bool printCheques;
    };
    // 0x1040 joins the right to print, 0x0040, with the right to pass the lock, 0x1000. Rows one,
    // three and four show that while the lock is on, neither bit is enough alone and both together
    // open the command.
    const Case cases[] = {
        {0x0040, 1, false},  // locked by another user
        {0x0040, 0, true},
        {0x1040, 1, true},   // may pass the lock
        {0x1000, 1, false},  // passing the lock is no right of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(RuleState(ID_PRINT_CHEQUES_RECEIPTS, WithTrust(c.trust, c.locked)).enabled, c.printCheques)
            << std::hex << c.trust << " locked " << c.locked;

    // With every bit and the pass bit, every "+ unlocked" command stays enabled while
    // locked; without the pass bit every one of them is greyed.
    for (const CommandEntry& e : AllCommands()) {
        // Rules without this mark are passed over because the lock is not meant to grey them;
        // ID_VIEW_LEDGER below stands as their example.
        if (!e.rule.unlocked) continue;
        EXPECT_TRUE(EvaluateRule(e.rule, WithTrust(0xFFFF, 1)).enabled) << e.id;
        // Every trust bit except the pass bit is present, so a greyed result can come only from
        // the lock and not from a missing right.
        EXPECT_FALSE(EvaluateRule(e.rule, WithTrust(0xFFFF & ~kPassTrustLock, 1)).enabled) << e.id;
    }
    // The commands gated by TRUST_FLAG alone ignore the lock.
    EXPECT_TRUE(RuleState(ID_VIEW_LEDGER, WithTrust(0x0040, 1)).enabled);
}

TEST(CommandTable, LockTrustBoxIsEnabledByThePassBitAndShowsTheLock) {
    struct Case {
        WORD trust;
        int locked;
        bool enabled;
        CheckState check;
    };
    // Enabling and the mark are decided separately: 0x0040 with the lock on greys the box yet
    // still shows it as set, while a zero word leaves the mark alone although the lock is 1.
    const Case cases[] = {
        {0x1000, 1, true, CheckState::Set},
        {0x1000, 0, true, CheckState::Clear},
        {0x0040, 1, false, CheckState::Set},
        {0x0000, 1, false, CheckState::Leave},
    };
    for (const Case& c : cases) {
        CommandUiState s = RuleState(ID_LOCK_TRUST, WithTrust(c.trust, c.locked));
        EXPECT_EQ(s.enabled, c.enabled) << std::hex << c.trust;
        EXPECT_EQ(s.check, c.check) << std::hex << c.trust;
    }
}

TEST(CommandTable, BankSetupGreysTheStartUpEntriesOnly) {
    // The trust bit 0x0800 is given in both rounds, so a change in the result can come only from
    // bankSetup.
    RuleInputs in = WithTrust(0x0800);
    for (int bankSetup : {0, 1}) {
        in.bankSetup = bankSetup;
        EXPECT_EQ(RuleState(ID_INTEREST_BEARING_STARTUP, in).enabled, bankSetup == 0);
        EXPECT_EQ(RuleState(ID_ENTER_UNPRESENTED, in).enabled, bankSetup == 0);
        EXPECT_TRUE(RuleState(ID_ACCOUNT_DETAILS, in).enabled);
    }
}

TEST(CommandTable, StrataLeviesFollowTheFileMode) {
    // The keys are pointers, so the map orders them by address and not by text; only the
    // comparison with the file mode sees the letters. The lower-case "s" shows that this
    // comparison respects case.
    const std::map<const char*, bool> cases = {{"S", true}, {"Y", true}, {"N", false}, {"", false}, {"s", false}};
    for (const auto& [mode, enabled] : cases) {
        RuleInputs in;
        in.fileMode = mode;
        EXPECT_EQ(RuleState(ID_STRATA_LEVIES, in).enabled, enabled) << "mode '" << mode << "'";
    }
}

TEST(CommandTable, ImportPropertiesFollowsTheSetting) {
    RuleInputs in;
    int reads = 0;
    for (const char* value : {"Y", "N", ""}) {
        // The function is set anew in each round and refers to that round's value, while reads
        // lives outside the loop and adds up over all three.
        in.readImportSetting = [&] { ++reads; return CString(value); };
        EXPECT_EQ(RuleState(ID_IMPORT_PROPERTIES, in).enabled, CString(value) == "Y") << value;
    }
    // Three evaluations make three reads: the setting is fetched again each time, so a changed
    // value counts at the next evaluation.
    EXPECT_EQ(reads, 3);
    // Other rules never read it.
    RuleState(ID_CLIENT_LIST, in);
    EXPECT_EQ(reads, 3);
}

TEST(CommandTable, AlwaysGreyCommandsStayGreyForTheMasterRights) {
    RuleInputs all;
    all.rights = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE, 0xFFFF, 0x0700};
    EXPECT_FALSE(RuleState(ID_TAX_CODES, all).enabled);
    // Asked of the routing as well as of the bare rule, since the two are separate paths and both
    // have to keep the command grey.
    EXPECT_FALSE(QueryCommandState(ID_TAX_CODES, all).enabled);
}

TEST(CommandTable, ArchiveSystemLedgerFollowsTheTrustSetupRight) {
    RuleInputs in;
    in.rights = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE, 0xFFFF, 0x0700};
    // First 0x0800 is the only trust bit, then it is the only one missing (0xF7FF), so the other
    // bits are shown to be neither needed nor enough.
    in.rights.TRUST_FLAG = 0x0800;
    EXPECT_TRUE(RuleState(ID_ARCHIVE_SYSTEM_LEDGER, in).enabled);
    in.rights.TRUST_FLAG = 0xFFFF & ~0x0800;
    EXPECT_FALSE(RuleState(ID_ARCHIVE_SYSTEM_LEDGER, in).enabled);
}

TEST(CommandTable, CommandsWithoutHandlerAreGreyedAndRefused) {
    RuleInputs all;
    all.rights = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
    // Static storage lets the handler below count its runs without capturing anything.
    static int runs = 0;
    // Not built yet: greyed whatever the rights, and not run even when asked directly.
    EXPECT_FALSE(QueryCommandState(ID_PRINT_DIARY, all).enabled);
    testing::RecordingContext ctx(ID_PRINT_DIARY);
    EXPECT_FALSE(RunCommand(ctx, all));
    ASSERT_TRUE(RegisterCommandHandler(ID_PRINT_DIARY, [](CommandContext&) { ++runs; }));
    EXPECT_TRUE(QueryCommandState(ID_PRINT_DIARY, all).enabled);
    EXPECT_TRUE(RunCommand(ctx, all));
    EXPECT_EQ(runs, 1);
    // Handlers are kept outside the test, so this one is taken out again; left in place, it would
    // make the diary command look built to whatever runs later in the process.
    RegisterCommandHandler(ID_PRINT_DIARY, nullptr);

    // A greyed command with a handler is refused unless the caller skips the rule.
    testing::RecordingContext upload(ID_UPLOAD_TO_WEB);
    // Default inputs leave the upload command greyed, and the empty log shows that RunCommand
    // refused before anything reached the context.
    RuleInputs none;
    EXPECT_FALSE(RunCommand(upload, none));
    EXPECT_TRUE(upload.log.empty());
    // A number that has no entry in the table cannot be registered, and the call answers false.
    EXPECT_FALSE(RegisterCommandHandler(12345, nullptr));
}

TEST(CommandTable, PopUpsAndDoNothingItemsHaveHandlers) {
    RuleInputs in;
    // This single bit is all that is set beyond the defaults. QueryCommandState also greys a
    // command that has no handler, so an enabled result proves both the rule and the registration.
    in.rights.SETUP_FLAG = 0x0004;
    for (unsigned id : {ID_LOOKUP_LISTS, ID_RATES_LIBRARY, ID_SETUP, ID_TRUST_LEDGERS, ID_WORD_PROCESSING,
                        ID_LOOKUP_COMPANY_ASSOCIATION})
        EXPECT_TRUE(QueryCommandState(id, in).enabled) << id;
}

TEST(CommandTable, CaptionAndDescriptionSplitAtTheLineBreak) {
    // The part before the line break is the prompt and the part after it the caption, whose
    // ampersand is kept. Text without a break, such as "Calculators", serves as both.
    EXPECT_EQ(CommandCaption("Open Existing File\n&Change File"), "&Change File");
    EXPECT_EQ(CommandDescription("Open Existing File\n&Change File"), "Open Existing File");
    EXPECT_EQ(CommandCaption("Calculators"), "Calculators");
    EXPECT_EQ(CommandDescription("Calculators"), "Calculators");
    const CommandEntry* updates = FindCommand(ID_CHECK_FOR_UPDATES);
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(CommandCaption(updates->text), "&Check for Updates");
    EXPECT_EQ(CommandDescription(updates->text), "Check website for updated Word Templates");
    // The status bar shows a command's prompt, not its caption again.
    const struct {
        unsigned id;
        const char* caption;
        const char* prompt;
    } prompts[] = {
        {ID_CHEQUE_RECEIPT_DETAILS, "Cheque/Receipt Details", "Display details of specified Cheque or Receipt"},
        {ID_LETTER_MAINTENANCE, "Letter Maintainence", "Maintain the Letters"},
        {ID_RESTORE_LETTER, "&Restore Letter", "Restore Saved Letter"},
        {ID_PRINT_DOCUMENT_LIST, "Print &Document List", "Print the document List"},
        {ID_RESET_WORD_TEMPLATE, "Reset &Word Template", "Reset the Word Templates"},
        {ID_PRINT_TEMPLATE_LIST, "Print Document List", "Print Document List"},
    };
    for (const auto& p : prompts) {
        const CommandEntry* entry = FindCommand(p.id);
        ASSERT_NE(entry, nullptr) << p.id;
        EXPECT_EQ(CommandCaption(entry->text), p.caption) << p.id;
        EXPECT_EQ(CommandDescription(entry->text), p.prompt) << p.id;
    }
}

}  // namespace
}  // namespace shell
