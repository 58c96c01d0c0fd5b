// The letter-details dialog in its two arrangements, and its "Edit Details" form as the
// trust's clearance editor runs it through the installed seam.
#include "documents/ui/install.h"
#include "documents/ui/letter_information.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/ui/clearance_type_dialog.h"

#include <gtest/gtest.h>

namespace {

using namespace documents;
using mfc::testing::Dialog;

// Checks one dialog class in two arrangements by giving a UiDriver a script for it: the script
// runs while the modal call is open, and the checks after the call see what was written back. The
// first test reaches CLetterInformation through the trust's own entry point, once
// InstallDialogServices has been called; the second builds the dialog itself and sets its members
// before DoModal.
TEST(LetterInformation, TheEditDetailsFormTakesTheTypesNameDaysAndBankFlag) {
    mfc::testing::UiDriver ui;
    InstallDialogServices();
    ui.OnDialog<CLetterInformation>([&](Dialog& d, CLetterInformation&) {
        EXPECT_EQ(d.Caption(), "Edit Details");
        EXPECT_EQ(d.Text(kIdcLetterNameLabel), "Type");
        EXPECT_EQ(d.Text(kIdcLetterName), "Cheque");
        EXPECT_EQ(d.Text(kIdcDaysAction), "3");
        EXPECT_TRUE(d.Checked(kIdcDisplayBankDetails));
        EXPECT_TRUE(d.Visible(kIdcDisplayBankDetails));
        EXPECT_FALSE(d.Visible(kIdcLetterNumber));
        EXPECT_FALSE(d.Visible(kIdcLetterNumberLabel));
        // The refused OK leaves the dialog open, so the same script can go on to type valid
        // values.
        d.SetText(kIdcDaysAction, "x").Ok();
        EXPECT_TRUE(d.IsOpen()) << "days must be a number";
        d.Type(kIdcLetterName, "Bank Cheque").SetText(kIdcDaysAction, "5").Check(kIdcDisplayBankDetails, false).Ok();
    });
    // Queued before the call that opens the dialog. Every text contains the empty string, so the
    // wording of the days message is left unchecked.
    ui.ExpectMessageBoxContaining("", IDOK);
    trust::ClearanceTypeEntry entry{"Cheque", 3, true};
    ASSERT_TRUE(trust::RunClearanceTypeDialog(nullptr, entry));
    EXPECT_EQ(entry.name, "Bank Cheque");
    EXPECT_EQ(entry.days, 5u);
    EXPECT_FALSE(entry.bank);

    ui.OnDialog<CLetterInformation>([&](Dialog& d, CLetterInformation&) { d.Type(kIdcLetterName, "Other").Cancel(); });
    // Cancel must leave the entry as the first run wrote it, although "Other" was typed.
    EXPECT_FALSE(trust::RunClearanceTypeDialog(nullptr, entry));
    EXPECT_EQ(entry.name, "Bank Cheque");
    // Takes the dialog out of the trust's hook again, so it does not carry over into later tests.
    trust::SetClearanceTypeDialog(nullptr);
}

TEST(LetterInformation, LettersModeShowsTheNumberAndKeepsTheNameUnlessAdding) {
    mfc::testing::UiDriver ui;
    for (int adding : {0, 1}) {
        CLetterInformation dlg;
        dlg.m_name = "Letter to bank";
        dlg.m_number = 12;
        dlg.m_adding = adding;
        ui.OnDialog<CLetterInformation>([&](Dialog& d, CLetterInformation& self) {
            EXPECT_EQ(d.Caption(), "Letter Information");
            EXPECT_EQ(d.Text(kIdcLetterNameLabel), "Letter &Name");
            EXPECT_FALSE(d.Visible(kIdcDisplayBankDetails));
            EXPECT_TRUE(d.Visible(kIdcLetterNumber));
            EXPECT_EQ(d.Text(kIdcLetterNumber), "12");
            EXPECT_EQ((self.GetDlgItem(kIdcLetterName)->GetStyle() & ES_READONLY) != 0, adding == 0);
            d.Ok();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
}

}  // namespace
