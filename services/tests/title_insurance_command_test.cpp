// The title-insurance command as the main window runs it: the policy question, the user's
// log-on for the ordering service (registration, protected storage, an older office's clear
// text), the registration page and the connection given back.
#include "services/ui/title_insurance_command.h"

#include "core/stored_secrets.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/process.h"
#include "platform/win/secrets.h"
#include "services/ui/install.h"
#include "services/ui/resources.h"
#include "services/tests/services_office.h"
#include "services/ui/vellamy_box.h"
#include "services/ui/vellamy_register.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::ServicesOffice;

// A test prepares the user's record, registers what to do in each dialog it expects, and then runs
// the command. Afterwards it checks the stored log-on and the context's log, where "release" marks
// the connection given back.
class TitleInsuranceCommand : public ::testing::Test {
protected:
    // The context takes the office's document, so o must stay declared before ctx: members are
    // built in the order of their declaration.
    TitleInsuranceCommand() : ctx(ID_TITLE_INSURANCE, o.doc.get()) {
        InstallWindowRoutes();
        InstallServices();
    }
    // Takes back the window routes the constructor installed, so that they do not outlast the
    // test.
    ~TitleInsuranceCommand() override { RemoveWindowRoutes(); }

    // The command's state is queried before it is run, and it must be enabled with default inputs.
    bool RunCommand() {
        shell::RuleInputs in;
        EXPECT_TRUE(shell::QueryCommandState(ID_TITLE_INSURANCE, in).enabled);
        return shell::RunCommand(ctx, in);
    }
    CString User(const char* field) { return o.Read(kUsersTable, o.doc->m_logonUserRecord, field); }
    // The log-on the form was given, recorded when it opens.
    void ExpectForm(CString* logon, CString* password) {
        // The handler runs later, while the command is running, so the two strings must still
        // exist then.
        ui.OnDialog<CVellamyBox>([logon, password](Dialog& d, CVellamyBox& form) {
            *logon = form.m_logonName;
            *password = form.m_password;
            // The form is left without ordering; these tests are about the log-on it was handed.
            d.Cancel();
        });
    }

    ServicesOffice o;
    mfc::testing::UiDriver ui;
    shell::testing::RecordingContext ctx;
};

TEST_F(TitleInsuranceCommand, AnExistingPolicyIsAskedAboutAndNoOpensNothing) {
    // A policy number in the rates record is what brings up the question.
    ASSERT_TRUE(o.Write(kRatesTable, o.rates, "POLICY", "AB123456789012"));
    ctx.answers = {false};
    EXPECT_TRUE(RunCommand());
    EXPECT_EQ(ctx.questions, (std::vector<CString>{kExistingPolicyQuestion}));
    EXPECT_TRUE(ui.Dialogs().empty());
    // The connection is given back even when the user says no and no form was opened.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"ask", "release"}));
    EXPECT_EQ(User("VL_LOGON"), "");
}

TEST_F(TitleInsuranceCommand, AnEmptyPasswordOpensTheRegistrationWhichStoresItProtected) {
    // A log-on name without a password is not enough to go on: the registration opens, and it
    // starts with an empty name instead of "old".
    ASSERT_TRUE(o.Write(kUsersTable, o.doc->m_logonUserRecord, "VL_LOGON", "old"));
    ui.OnDialog<CVellamyRegister>([&](Dialog& d, CVellamyRegister&) {
        EXPECT_EQ(d.Caption(), "Vellamy Registration");
        EXPECT_EQ(d.Text(kIdcVellamyLogon), "");
        EXPECT_NE(d.wnd()->GetDlgItem(kIdcVellamyPassword)->GetStyle() & ES_PASSWORD, 0u) << "the password is masked";
        d.Type(kIdcVellamyLogon, "clerk").Type(kIdcVellamyPassword, "s3cret");
        d.Ok();
    });
    CString logon, password;
    ExpectForm(&logon, &password);
    EXPECT_TRUE(RunCommand());
    EXPECT_EQ(logon, "clerk");
    EXPECT_EQ(password, "s3cret");
    EXPECT_EQ(User("VL_LOGON"), "clerk");
    // The stored text is not compared with the password directly; it has to be recognised as
    // protected and reveal to what was typed.
    const CString stored = User("VL_PASS");
    EXPECT_TRUE(win::isProtectedSecret(stored.GetString()));
    CString plain;
    ASSERT_TRUE(RevealStoredSecret(*o.doc, stored, plain));
    EXPECT_EQ(plain, "s3cret");
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));

    // The next run takes the stored log-on without asking.
    ExpectForm(&logon, &password);
    // Drops the dialogs recorded in the first run, so that the count below covers the second run
    // alone: one dialog, the order form, and no registration.
    ui.ClearRecords();
    EXPECT_TRUE(RunCommand());
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].className, "CVellamyBox");
    EXPECT_EQ(password, "s3cret");
}

TEST_F(TitleInsuranceCommand, AClearTextPasswordOfAnOlderOfficeIsUsedAsItStands) {
    ASSERT_TRUE(o.Write(kUsersTable, o.doc->m_logonUserRecord, "VL_LOGON", "clerk"));
    // The value lacks the protected form, so it is handed to the form unchanged, and no
    // registration is expected.
    ASSERT_TRUE(o.Write(kUsersTable, o.doc->m_logonUserRecord, "VL_PASS", "plainold"));
    CString logon, password;
    ExpectForm(&logon, &password);
    EXPECT_TRUE(RunCommand());
    EXPECT_EQ(logon, "clerk");
    EXPECT_EQ(password, "plainold");
}

TEST_F(TitleInsuranceCommand, AProtectedValueThatDoesNotRevealCountsAsEmpty) {
    CString stored;
    ASSERT_TRUE(ProtectStoredSecret(*o.doc, "s3cret", stored));
    // Swaps the second last character for one that surely differs: an 'A' becomes 'B', anything
    // else becomes 'A'. The length stays the same and the value is still recognised as protected,
    // so what fails is the revealing.
    stored.SetAt(stored.GetLength() - 2, stored[stored.GetLength() - 2] == 'A' ? 'B' : 'A');
    ASSERT_TRUE(win::isProtectedSecret(stored.GetString()));
    // A value that cannot be revealed yields an empty password, not its protected text, which
    // would otherwise be sent as the password.
    EXPECT_EQ(StoredServicePassword(*o.doc, stored), "");
    ASSERT_TRUE(o.Write(kUsersTable, o.doc->m_logonUserRecord, "VL_LOGON", "clerk"));
    ASSERT_TRUE(o.Write(kUsersTable, o.doc->m_logonUserRecord, "VL_PASS", stored));
    ui.OnDialog<CVellamyRegister>([&](Dialog& d, CVellamyRegister&) { d.Cancel(); });
    EXPECT_TRUE(RunCommand());
    // The cancelled registration is the one dialog: without a password the order form does not
    // open.
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

TEST_F(TitleInsuranceCommand, RegisterOpensThePageAndNoForm) {
    servicestest::SetMachineSetting("InsurerRegistrationPage", "https://insurer.example/main/UAP/UserRegister.aspx");
    std::vector<win::LaunchRequest> launched;
    // The recorder receives the launch request, and its true reports the launch as successful.
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    ui.OnDialog<CVellamyRegister>([&](Dialog& d, CVellamyRegister&) {
        d.Type(kIdcVellamyLogon, "clerk");
        d.Click(kIdcRegister);
    });
    EXPECT_TRUE(RunCommand());
    // The setting is machine-wide and is removed before the first ASSERT, since a failing ASSERT
    // leaves the test at once and would keep it for later tests.
    servicestest::SetMachineSetting("InsurerRegistrationPage", "");
    ASSERT_EQ(launched.size(), 1u);
    bool found = false;
    // The page is opened with a query added to the configured address. The whole argument list is
    // searched, so the test does not depend on the argument's position.
    for (const std::string& arg : launched[0].argv)
        found = found || arg == "https://insurer.example/main/UAP/UserRegister.aspx?CC=KRV";
    EXPECT_TRUE(found);
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    // The name typed before Register was pressed is not stored.
    EXPECT_EQ(User("VL_LOGON"), "");
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

TEST_F(TitleInsuranceCommand, ALockedUserRecordSaysTheLogonWasNotSavedAndTheOrderUsesIt) {
    DATA4* other = d4open(o.Builder(), o.TablePath(kUsersTable));
    ASSERT_NE(other, nullptr);
    // Just the user's own record is locked, through a second handle, so the log-on can be read but
    // not saved.
    ASSERT_EQ(d4lock(other, o.doc->m_logonUserRecord), 0);
    ui.OnDialog<CVellamyRegister>([&](Dialog& d, CVellamyRegister&) {
        d.Type(kIdcVellamyLogon, "clerk").Type(kIdcVellamyPassword, "s3cret").Ok();
    });
    ui.ExpectMessageBox(kLogonNotSavedMessage, IDOK);
    CString logon, password;
    ExpectForm(&logon, &password);
    EXPECT_TRUE(RunCommand());
    d4unlock(other);
    d4close(other);
    // The form receives the log-on as typed, not as stored; the record still has both fields
    // empty, as the last two checks show.
    EXPECT_EQ(logon, "clerk");
    EXPECT_EQ(password, "s3cret");
    EXPECT_EQ(User("VL_LOGON"), "");
    EXPECT_EQ(User("VL_PASS"), "");
}

TEST_F(TitleInsuranceCommand, TheOrderGoesOutWithTheTypedLogonWhenTheRecordIsLocked) {
    o.Purchaser("Acme Pty Ltd", true, {{"COMPACN", "123 456 789"}});
    servicestest::StandIn standIn;
    // The text given as the policy comes back to the user in a message box, expected below as
    // "refused".
    standIn.Answer("refused", "", 7);
    DATA4* other = d4open(o.Builder(), o.TablePath(kUsersTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lock(other, o.doc->m_logonUserRecord), 0);
    ui.OnDialog<CVellamyRegister>([&](Dialog& d, CVellamyRegister&) {
        d.Type(kIdcVellamyLogon, "clerk").Type(kIdcVellamyPassword, "s3cret").Ok();
    });
    ui.ExpectMessageBox(kLogonNotSavedMessage, IDOK);
    ui.OnDialog<CVellamyBox>([&](Dialog& d, CVellamyBox&) {
        d.Check(kIdcKnownRisksNo);
        // The boxes are expected in the order they come up: first the confirmation that no risk is
        // known, then the service's reply.
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDYES);
        ui.ExpectMessageBox("refused", IDOK);
        d.Ok();
    });
    // Called directly, because RunCommand has no way to name the library to load.
    OnTitleInsurance(ctx, servicestest::kStandInLibrary);
    d4unlock(other);
    d4close(other);
    // The test holds the library loaded through standIn, so the order's arguments can still be
    // read after the command has finished.
    ASSERT_EQ(standIn.Calls(), 1);
    EXPECT_EQ(standIn.Last().userId, "clerk");
    EXPECT_EQ(standIn.Last().password, "s3cret");
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

}  // namespace
