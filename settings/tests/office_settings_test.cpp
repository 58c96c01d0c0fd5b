// The "Miscellaneous" sheet and its command on a new office's settmisc: a record that comes
// back as it was (hidden, disabled and the amounts once stored as box texts included), the
// agenda reminder, the acting-for-both list, the postage box's rule, the length checks, Cancel,
// the Australia Post ID, the strata fees without their scales, records other users hold, and
// when adding sellers and buyers as clients is offered.
#include "settings/ui/misc_rates.h"
#include "settings/ui/office_settings_command.h"

#include "core/office_settings.h"
#include "core/table_access.h"
#include "shell/command_ids.h"

#include "settings_office_test.h"

namespace {

using mfc::testing::Dialog;
using S = CMiscRatesSheet;
// Opens the four-page sheet through its command, changes controls by number and compares the
// tables before and after. Put writes a record's fields, Run starts the command with a script,
// Show brings up a page, and Take or Misc reads back what was saved. Most values live in settmisc,
// while the Australia Post ID goes to setup and to the session as well, so a save can succeed in
// one table and be refused in the other. A page with a value that is too long refuses to be left,
// so scripts must correct it before they show another page.
constexpr int kSettmisc = 10, kSetup = 15;

class MiscSettings : public settings_test::OfficeTest {
protected:
    // A value for every field a page shows, as its kind and width allow.
    void FillRecord() {
        // The values are built from the field table itself, so a field added to a page there is
        // filled without a change here. Fields on no page are skipped.
        settings_test::Values values;
        int n = 0;
        for (int i = 0; i < kOfficeSettingsFieldCount; ++i) {
            const OfficeSettingField& f = OfficeSettingsFields[i];
            if (f.page == SettingsPage::kNone) continue;
            CString v;
            switch (f.kind) {
                case SettingKind::kText:
                case SettingKind::kTrimmedText: v = CString(f.name).Left(int(f.width)); break;
                case SettingKind::kAmount: v = "1234.50"; break;
                // The sample follows the field's decimals: 12.345 needs three. The other
                // percentages get -1.25, so a negative value is covered too.
                case SettingKind::kPercent: v = f.decimals == 3 ? "12.345" : "-1.25"; break;
                case SettingKind::kCode: v = "G"; break;
                case SettingKind::kDays: v = "7"; break;
                // Flags alternate, F for the first, T for the second and so on, so a box that
                // ignores its stored value does not pass by luck.
                case SettingKind::kFlag: v = (n++ % 2) ? "T" : "F"; break;
                case SettingKind::kChoice: v = "2"; break;
                case SettingKind::kLetter: v = "P"; break;
                // Dates stay blank here; RATEGSTD gets its value below.
                case SettingKind::kDate: break;
            }
            values.push_back({f.name, v});
        }
        // These values are fixed because the tests depend on them. RateRankAT 3 differs from
        // AGENDAREM 14 so that the copy made on saving can be seen, and RateCMSArc is already on,
        // so saving does not lead to the question about adding clients.
        values.push_back({"SPLITDISB", "T"});
        values.push_back({"SEPPETTIES", "T"});
        values.push_back({"RateCMSArc", "T"});
        values.push_back({"RateRankAT", "3"});
        values.push_back({"AGENDAREM", "14"});
        values.push_back({"RATEGSTD", "19990101"});
        Put(kSettmisc, values);
    }
    // Runs the command; the script sees the sheet. Whatever the script leaves open is cancelled.
    int Run(const std::function<void(Dialog&, S&)>& script) {
        ui.OnDialog<S>([&](Dialog& d, S& s) {
            script(d, s);
            if (d.IsOpen()) d.Cancel();
        });
        settings_test::CountingContext ctx(*doc, ID_MISCELLANEOUS_RATES);
        settings::EditOfficeSettings(ctx);
        return ctx.releases;
    }
    // Pages count from 1 here and in the sheet's Page, but from 0 in the navigator: page 3 is
    // index 2. The returned Dialog works on the page, so OK and Cancel still have to go to the
    // sheet's own d.
    static Dialog Show(Dialog& d, S& s, int n) {
        EXPECT_TRUE(s.GetNavigator()->SelectPage(n - 1));
        return Dialog(&s.Page(n), d.driver());
    }
    std::string Misc(const char* field) {
        settings_test::Snapshot s = Take(kSettmisc);
        for (const auto& [name, value] : s)
            if (strcasecmp(name.c_str(), field) == 0) return value;
        // A name that is not in the record gives this text, so a misspelt field cannot pass as an
        // empty one.
        return "(none)";
    }
};

TEST_F(MiscSettings, OkWithoutChangeLeavesTheRecordButTheGstDateAndTheReminderCopy) {
    FillRecord();
    const settings_test::Snapshot before = Take(kSettmisc);
    EXPECT_EQ(Run([&](Dialog& d, S& s) {
        EXPECT_EQ(d.Caption(), "Miscellaneous");
        // The doubled ampersand is how Windows captions write a single visible one.
        const char* captions[] = {"Business Info", "Defaults", "Tax && Fees", "Settings"};
        for (int n = 1; n <= 4; ++n) {
            Show(d, s, n);
            EXPECT_EQ(s.Page(n).GetCaption(), captions[n - 1]);
            CString name;
            name.Format("miscellaneous_%d.png", n);
            d.wnd()->SaveScreenshot(ScreenshotPath(name).c_str());
        }
        Dialog page3 = Show(d, s, 3);
        EXPECT_FALSE(page3.Enabled(3301)) << "the stamp duty group is shown only";
        EXPECT_EQ(page3.Text(3353), "1,234.50");
        Dialog page4 = Show(d, s, 4);
        // Hidden and disabled controls are checked because their fields must come through the save
        // unchanged too.
        EXPECT_FALSE(page4.Visible(3406));
        EXPECT_FALSE(page4.Visible(3418));
        EXPECT_EQ(page4.Text(3415), "14");
        d.Ok();
    }), 1);
    settings_test::Snapshot after = Take(kSettmisc);
    // The stored 19990101 is replaced although nothing was edited: saving writes 20000701 in any
    // case.
    EXPECT_EQ(Misc("RATEGSTD"), "20000701");
    // Numbers come back from the snapshot with six decimals, so 14 reads as 14.000000, which is
    // what std::to_string gives for a double.
    EXPECT_EQ(Misc("RateRankAT"), std::to_string(14.0));
    // Going through the old record also catches fields the sheet does not show. The two left out
    // are the ones saving changes by itself.
    for (const auto& [name, value] : before) {
        if (strcasecmp(name.c_str(), "RATEGSTD") == 0 || strcasecmp(name.c_str(), "RateRankAT") == 0) continue;
        EXPECT_EQ(after[name], value) << name;
    }
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(MiscSettings, TheReminderActingForBothAndTheAustraliaPostId) {
    Put(kSettmisc, {{"RateFIDVP", "X"}, {"AGENDAREM", "7"}, {"RateRankAT", "2"}});
    doc->SetAustPostSetting("AP-77");
    Run([&](Dialog& d, S& s) {
        EXPECT_EQ(Show(d, s, 2).CurSel(3251), 2) << "a letter other than V or P opens as Both";
        Dialog page4 = Show(d, s, 4);
        EXPECT_EQ(page4.Text(3420), "AP-77");
        // The leading space shows the two ways the ID is kept: setup holds it as typed, the
        // session holds it trimmed.
        page4.Type(3415, "14").SetText(3420, " 123");
        Show(d, s, 2).Select(3251, 0);
        d.Ok();
    });
    // Saving writes the reminder to both fields, so the old 2 in RateRankAT gives way to 14.
    EXPECT_EQ(Misc("AGENDAREM"), std::to_string(14.0));
    EXPECT_EQ(Misc("RateRankAT"), std::to_string(14.0));
    EXPECT_EQ(Misc("RateFIDVP"), "V");
    EXPECT_EQ(CString(Take(kSetup)["AUSTPOST"].c_str()).TrimRight(), " 123") << "as typed";
    EXPECT_EQ(doc->GetAustPostSetting(), "123");
    Run([&](Dialog& d, S& s) {
        // Entry 0 of the list was stored as V; entry 2, Both, is stored as B.
        Show(d, s, 2).Select(3251, 2);
        d.Ok();
    });
    EXPECT_EQ(Misc("RateFIDVP"), "B");
}

// Day counts show as stored, blanks included; saved unchanged they come back as they were.
TEST_F(MiscSettings, DayCountsShowAsStored) {
    Put(kSettmisc, {{"RateSDDy", "7"}, {"RateChBa", ""}, {"AGENDAREM", "5"}});
    Run([&](Dialog& d, S& s) {
        // A count is shown padded on the left to its field's width, so 7 in three places has two
        // spaces before it and 5 in two places has one. A blank count stays blank and does not
        // become 0.
        EXPECT_EQ(Show(d, s, 1).Text(3121), "  7");
        Dialog page4 = Show(d, s, 4);
        EXPECT_EQ(page4.Text(3402), "   ");
        EXPECT_EQ(page4.Text(3415), " 5");
        d.Ok();
    });
    EXPECT_EQ(Misc("RateSDDy"), std::to_string(7.0));
    EXPECT_EQ(Misc("AGENDAREM"), std::to_string(5.0));
    EXPECT_EQ(Misc("RateRankAT"), std::to_string(5.0));
}

TEST_F(MiscSettings, ThePostageBoxFollowsTheSplitOfDisbursements) {
    Put(kSettmisc, {{"SPLITDISB", "F"}, {"SEPPETTIES", "T"}});
    Run([&](Dialog& d, S& s) {
        Dialog page = Show(d, s, 1);
        EXPECT_FALSE(page.Enabled(CMiscRates1::IDC_SEPARATE_PETTIES));
        EXPECT_TRUE(page.Checked(CMiscRates1::IDC_SEPARATE_PETTIES));
        d.Ok();
    });
    EXPECT_EQ(Misc("SEPPETTIES"), "T") << "a disabled box keeps its value";
    // SEPPETTIES is still T from the first run, so the box opens ticked and now enabled.
    Put(kSettmisc, {{"SPLITDISB", "T"}});
    Run([&](Dialog& d, S& s) {
        Dialog page = Show(d, s, 1);
        EXPECT_TRUE(page.Enabled(CMiscRates1::IDC_SEPARATE_PETTIES));
        // Unticking the split clears the postage box as well as disabling it. Ticking the split
        // again enables the box but does not bring the tick back, so F is saved.
        page.Check(CMiscRates1::IDC_SPLIT_DISBURSEMENTS, false);
        EXPECT_FALSE(page.Enabled(CMiscRates1::IDC_SEPARATE_PETTIES));
        EXPECT_FALSE(page.Checked(CMiscRates1::IDC_SEPARATE_PETTIES));
        page.Check(CMiscRates1::IDC_SPLIT_DISBURSEMENTS);
        EXPECT_TRUE(page.Enabled(CMiscRates1::IDC_SEPARATE_PETTIES));
        d.Ok();
    });
    EXPECT_EQ(Misc("SEPPETTIES"), "F");
    EXPECT_EQ(Misc("SPLITDISB"), "T");
}

TEST_F(MiscSettings, LengthChecksKeepThePageOpenAndCancelLeavesEverything) {
    doc->SetAustPostSetting("AP-77");
    const settings_test::Snapshot before = Take(kSettmisc), setup = Take(kSetup);
    ui.ExpectMessageBox("Please enter no more than 20 characters.", IDOK);
    ui.ExpectMessageBox("Please enter no more than 1 characters.", IDOK);
    Run([&](Dialog& d, S& s) {
        Dialog page1 = Show(d, s, 1);
        // This is 21 characters, one over the limit, so OK is refused and page 1 stays in front.
        // The 20 entered next are accepted, as the move to page 2 shows.
        page1.SetText(3110, "123456789012345678901");
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(s.GetActiveIndex(), 0);
        page1.SetText(3110, "12345678901234567890");
        Dialog page2 = Show(d, s, 2);
        page2.SetText(3221, "GG");
        // Changing pages runs the same kind of check as OK. Index 2 is page 3, which must not open
        // while page 2 holds two characters in a one-character box.
        EXPECT_FALSE(s.GetNavigator()->SelectPage(2));
        page2.SetText(3221, "G").SetText(3243, "GG");  // the courier codes have no check
        Show(d, s, 4).SetText(3420, "changed");
        d.Cancel();
    });
    // Both tables and the session are compared, because the new postal ID would reach more than
    // one of them.
    EXPECT_EQ(Take(kSettmisc), before);
    EXPECT_EQ(Take(kSetup), setup);
    EXPECT_EQ(doc->GetAustPostSetting(), "AP-77");
}

TEST_F(MiscSettings, TheStrataCodesComeFromTheScalesAndTheirFeesFromTheRecord) {
    Put(kSettmisc, {{"RateVSFe2", "70.00"}, {"RatePSFe2", "140.00"}});
    Run([&](Dialog& d, S& s) {
        Dialog page2 = Show(d, s, 2);
        EXPECT_EQ(page2.Text(3213), "I");
        EXPECT_EQ(page2.Text(3215), "I");
        EXPECT_EQ(page2.Text(3209), "");
        page2.Type(3213, "G");
        EXPECT_EQ(page2.Text(3213), "I") << "read-only";
        d.Ok();
    });
    EXPECT_EQ(Take(114)["RATECODE"], "I") << "the scale's code is not written";
    // Without its scale table a strata fee still loads, and is saved as it was.
    std::filesystem::remove(office.Native(Path(114)));
    ui.ExpectMessageBoxContaining("SettVse5", IDOK);
    Run([&](Dialog& d, S& s) {
        EXPECT_EQ(Show(d, s, 2).Text(3213), "");
        d.Ok();
    });
    EXPECT_EQ(Misc("RateVSFe2"), std::to_string(70.0));
    EXPECT_EQ(Misc("RatePSFe2"), std::to_string(140.0));
}

TEST_F(MiscSettings, RecordsOtherUsersHoldAreNamedAndTheRestIsWritten) {
    auto other = office.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kSettmisc, 0), 1);
    // Only settmisc is held in this first half, so the manager's name is lost while the postal ID
    // still reaches setup.
    ASSERT_EQ(d4lock(held, 1), 0);
    ui.ExpectMessageBox("The following could not be saved as they are in use by another user:\nsettmisc", IDOK);
    Run([&](Dialog& d, S& s) {
        Show(d, s, 1).SetText(3101, "Manager");
        Show(d, s, 4).SetText(3420, "AP-88");
        d.Ok();
    });
    // Closing the table drops the lock, which the second half needs in order to write settmisc. It
    // also frees held for the setup table.
    d4close(held);
    EXPECT_EQ(CString(Misc("RATEMANA").c_str()).Trim(), "");
    EXPECT_EQ(CString(Take(kSetup)["AUSTPOST"].c_str()).Trim(), "AP-88");

    ASSERT_EQ(OpenTable(*other, &held, kSetup, 0), 1);
    ASSERT_EQ(d4lockAll(held), 0);
    ui.ExpectMessageBox("The following could not be saved as they are in use by another user:\nsetup", IDOK);
    Run([&](Dialog& d, S& s) {
        Show(d, s, 1).SetText(3101, "Manager");
        Show(d, s, 4).SetText(3420, "AP-99");
        d.Ok();
    });
    d4close(held);
    EXPECT_EQ(CString(Misc("RATEMANA").c_str()).Trim(), "Manager");
    EXPECT_EQ(CString(Take(kSetup)["AUSTPOST"].c_str()).Trim(), "AP-88");
    // The session takes the typed ID even when setup was held: it has AP-99 while the record keeps
    // AP-88.
    EXPECT_EQ(doc->GetAustPostSetting(), "AP-99");
}

TEST_F(MiscSettings, AddingClientsIsOfferedOnlyWhenLinkingIsSwitchedOnAndSaved) {
    const char* question = "Do You Want To AUTOMATICALLY Add All The Vendors & Purchasers as Clients";
    // Each call is a whole run of the command that saves the linking box as given, so the state
    // before a call is what the last successful one left.
    auto link = [&](bool on) {
        Run([&](Dialog& d, S& s) {
            Show(d, s, 4).Check(3414, on);
            d.Ok();
        });
    };
    Put(kSettmisc, {{"RateCMSArc", "F"}});
    ui.ExpectMessageBox(question, IDNO);
    link(true);
    // The question came once, for the change from off to on. The next two calls must not add to
    // the count.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    link(true);   // on to on
    link(false);  // on to off
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);

    auto other = office.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kSettmisc, 0), 1);
    ASSERT_EQ(d4lock(held, 1), 0);
    ui.ExpectMessageBox("The following could not be saved as they are in use by another user:\nsettmisc", IDOK);
    // The last save left linking off, so this is again a change from off to on, and the refused
    // save is what keeps the question away. The total of 2 is the first question plus this message
    // about the lock.
    link(true);  // not written: not offered
    d4close(held);
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

}  // namespace
