// The "User Flags" sheet: loading every box from the six words, the rebuild from 0 on OK,
// Cancel, the hidden trust-report box and the trust set-up warning.
#include "programs/useradmin/rights_sheet.h"

#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

namespace {

using namespace useradmin;
using mfc::testing::Dialog;

// Runs one sheet from the given words and returns what a caller would store: the rebuilt words
// after OK, the words passed in after any other ending. The confirmed flag is for tests that must
// tell the two apart.
RightsWords RunSheet(const RightsWords& words, std::function<void(Dialog&, CFlagsPropertySheet&)> script,
                     bool* confirmed = nullptr) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CFlagsPropertySheet>(std::move(script));
    CFlagsPropertySheet sheet(words);
    const bool ok = sheet.DoModal() == IDOK;
    if (confirmed) *confirmed = ok;
    // The sheet builds its words from the boxes, so they are asked for after DoModal has ended
    // with OK.
    return ok ? sheet.Rebuilt() : words;
}

TEST(RightsSheet, AllBitsConfirmedUnchangedKeepOnlyTheBitsWithBoxes) {
    const RightsWords all = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const RightsWords back = RunSheet(all, [](Dialog& d, CFlagsPropertySheet&) {
        EXPECT_EQ(d.Caption(), "User Flags");
        d.Ok();
    });
    EXPECT_EQ(back[kRepFlag], 0xFFFFu);
    EXPECT_EQ(back[kTrustFlag], 0xFFFFu);
    EXPECT_EQ(back[kNorvaFlag], 0xFFFFu);
    // In 0x07BF the bits 0x0001 to 0x0400 survive except 0x0040, and 0x3FFF is the lower fourteen
    // bits. Bits without a box are lost because the rebuild does not start from the old word.
    EXPECT_EQ(back[kSetupFlag], 0x07BFu);
    EXPECT_EQ(back[kMiscFlag], 0x3FFFu);
    EXPECT_EQ(back[kTrepFlag], 0x3FFFu);
}

TEST(RightsSheet, EveryBoxLoadsItsBitAndTheNewUsersWordsComeBackUnchanged) {
    const RightsWords back = RunSheet(kNewUserRights, [](Dialog& d, CFlagsPropertySheet& sheet) {
        // The casts give the five pages one common type, which the list needs.
        for (CFlagsPage* page : {static_cast<CFlagsPage*>(&sheet.m_report), static_cast<CFlagsPage*>(&sheet.m_trust),
                                 static_cast<CFlagsPage*>(&sheet.m_norva), static_cast<CFlagsPage*>(&sheet.m_setup),
                                 static_cast<CFlagsPage*>(&sheet.m_misc)}) {
            // A property page gets its window when it is first activated, so its boxes cannot be
            // read before this call.
            sheet.SetActivePage(page);
            Dialog p(page, d.driver());
            for (size_t i = 0; i < page->Boxes().size(); ++i) {
                // Each box names its own word, because five pages share six words and the page
                // alone does not tell which word a box belongs to.
                const RightsBox& box = page->Boxes()[i];
                EXPECT_EQ(p.Checked(CFlagsPage::kFirstBox + int(i)), (kNewUserRights[box.word] & box.bit) != 0)
                    << box.label;
                EXPECT_EQ(p.Visible(CFlagsPage::kFirstBox + int(i)), !box.hidden) << box.label;
            }
        }
        d.Ok();
    });
    EXPECT_EQ(back, kNewUserRights);
    // The figures are written out because the comparison above would still hold if the constant
    // itself were changed.
    EXPECT_EQ(kNewUserRights, (RightsWords{4242, 728, 640, 0, 15, 1}));
}

TEST(RightsSheet, CancelKeepsTheWordsAndTheYearlyReportAloneIs32768) {
    // Starts as true, so the check for false shows that the helper really set it.
    bool confirmed = true;
    const RightsWords start = {0x0001, 0, 0, 0, 0, 0};
    RightsWords back = RunSheet(start, [](Dialog& d, CFlagsPropertySheet& sheet) {
        Dialog p(&sheet.m_report, d.driver());
        // The order of the boxes is not that of the bits: box 12 is 0x0001 and box 11 is 0x8000.
        p.Check(CFlagsPage::kFirstBox + 12, false).Check(CFlagsPage::kFirstBox + 11);  // Archive off, Yearly on
        d.Cancel();
    }, &confirmed);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(back, start);
    back = RunSheet(start, [](Dialog& d, CFlagsPropertySheet& sheet) {
        Dialog p(&sheet.m_report, d.driver());
        p.Check(CFlagsPage::kFirstBox + 12, false).Check(CFlagsPage::kFirstBox + 11);
        d.Ok();
    });
    EXPECT_EQ(back[kRepFlag], 32768u);
    // Stored words are cut to their low sixteen bits: -32768 has the pattern 0x8000 there, and
    // 0x18000 loses its seventeenth bit.
    EXPECT_EQ(StoredRightsWord(-32768), 0x8000u);  // an older negative value read back
    EXPECT_EQ(StoredRightsWord(0x18000), 0x8000u);
}

TEST(RightsSheet, TheHiddenTrustReportBitPassesThroughAndTheSetupBoxWarns) {
    mfc::testing::UiDriver ui;
    ui.OnDialog<CFlagsPropertySheet>([](Dialog& d, CFlagsPropertySheet& sheet) {
        sheet.SetActivePage(&sheet.m_trust);
        Dialog p(&sheet.m_trust, d.driver());
        p.Click(CFlagsPage::kFirstBox + 3);  // Send Cheques
        p.Click(CFlagsPage::kFirstBox + 0);  // Access Trust Setup Screens: checked, warns
        p.Click(CFlagsPage::kFirstBox + 0);  // unchecked: nothing
        d.Ok();
    });
    ui.ExpectMessageBox(kTrustSetupWarning);
    // The word starts with 0x0400, whose box is hidden. Send Cheques adds 0x0200 and the
    // twice-clicked setup box adds nothing, which makes 0x0600.
    CFlagsPropertySheet sheet({0, 0x0400, 0, 0, 0, 0});
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.Rebuilt()[kTrustFlag], 0x0600u);
    // Two clicks on the setup box give one warning, since clearing it is silent.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

}  // namespace
