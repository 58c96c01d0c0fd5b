// The mail layer: the command a message starts (the default xdg-email and the configured
// "mail" entry), what keeps a message from being handed over, and the recording sink.
#include "platform/mail/mail.h"

#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Gives each test a temporary home with its own settings and two small files to attach; one file
// name holds a blank, to show that it stays a single argument.
class MailCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is changed before the reloads, so that they work from the test's values
        // and not from those of the machine it runs on.
        home.env().Unset("NORVA_SHELL_SETTINGS");
        home.env().Set("MAILER", "true");  // the desktop has a mail program
        win::reloadPathSettings();
        win::reloadShellSettings();
        zip = home.touch("Backup/a.zip", "PK");
        pdf = home.touch("Backup/b c.pdf", "%PDF");
    }
    void TearDown() override { win::reloadShellSettings(); }
    // The recorded start with its program reduced to the name the command gave.
    Args started(const mail::Message& message, bool* ok = nullptr) {
        // The recorder takes the start in place of the system and answers that it worked, so no
        // mail program really runs. An empty result means that nothing was started.
        std::vector<win::LaunchRequest> seen;
        win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
            seen.push_back(r);
            return true;
        });
        const bool sent = mail::send(message);
        if (ok) *ok = sent;
        if (seen.empty()) return {};
        Args argv = seen[0].argv;
        // "/usr/bin/xdg-email" becomes "xdg-email", so the tests do not depend on where a program
        // is installed. A name without a slash stays whole.
        argv[0] = argv[0].substr(argv[0].rfind('/') + 1);
        return argv;
    }
    win::testing::TempHome home;
    std::string zip, pdf;
};

TEST_F(MailCommand, TheDefaultIsXdgEmailWithTheMessageAsItsOptions) {
    // The attachment goes in as the program's form of the path and is expected back in its native
    // form. The "SMTP:" prefix and the display name must not reach the command.
    mail::Message m{"Data Files", "DEMO", {{mail::RecipientKind::To, "Office", "SMTP:a@x.au"}},
                    {win::fromNativePath(zip)}};
    bool ok = false;
    EXPECT_EQ(started(m, &ok), (Args{"xdg-email", "--subject", "Data Files", "--body", "DEMO", "--attach", zip, "a@x.au"}));
    EXPECT_TRUE(ok);

    struct Case { const char* what; mail::Message message; Args argv; };
    // In the first case a recipient with an empty address adds no argument. In the second, Cc and
    // Bcc become options while both To addresses move to the end in their own order, the
    // lower-case "smtp:" is dropped too, and the cp1252 byte E9 comes out as C3 A9.
    const Case cases[] = {
        {"no subject, body or address: none of their options",
         {"", "", {{mail::RecipientKind::To, " ", ""}}, {win::fromNativePath(pdf)}},
         {"xdg-email", "--attach", pdf}},
        {"several recipients and files, in order; text as UTF-8",
         {"Caf\xE9", "Line 1\nLine 2",
          {{mail::RecipientKind::To, "A", "a@x.au"}, {mail::RecipientKind::Cc, "B", "smtp:b@x.au"},
           {mail::RecipientKind::Bcc, "C", "c@x.au"}, {mail::RecipientKind::To, "D", "d@x.au"}},
          {win::fromNativePath(pdf), win::fromNativePath(zip)}},
         {"xdg-email", "--subject", "Caf\xC3\xA9", "--body", "Line 1\nLine 2", "--cc", "b@x.au", "--bcc", "c@x.au",
          "--attach", pdf, "--attach", zip, "a@x.au", "d@x.au"}},
    };
    for (const Case& c : cases) EXPECT_EQ(started(c.message), c.argv) << c.what;
}

TEST_F(MailCommand, TheMailEntryOfTheShellSettingsReplacesTheDefault) {
    // Shows how the entry is split: double quotes around a word are removed, single quotes stay
    // part of it, and the text from # on is ignored. The message's options follow the entry's own
    // words.
    home.touch(".config/NorvaPlus/shell.conf", "open = xdg-open\nmail = sh \"-c\" 'x'   # a sender\n");
    // SetUp loaded the settings before this file existed, so they must be read again.
    win::reloadShellSettings();
    const mail::Message m{"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}};
    EXPECT_EQ(started(m), (Args{"sh", "-c", "'x'", "--subject", "S", "--body", "B", "a@x.au"}));
}

TEST_F(MailCommand, NothingStartsForAMessageThatCannotGoAsGiven) {
    // Named but not created, unlike the folder below, which exists because SetUp put its files
    // there.
    const std::string missing = win::fromNativePath(home.path("Backup/gone.zip"));
    const std::string folder = win::fromNativePath(home.path("Backup"));
    struct Case { const char* what; mail::Message message; };
    const Case cases[] = {
        {"a missing attachment", {"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {missing}}},
        {"a folder as attachment", {"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {folder}}},
        {"an address read as an option", {"S", "B", {{mail::RecipientKind::To, "", "--attach"}}, {}}},
        {"a whole mailto link", {"S", "B", {{mail::RecipientKind::To, "", "MAILTO:a@x.au?attach=/etc/passwd"}}, {}}},
        {"a control character", {"S", "B", {{mail::RecipientKind::Cc, "", "a@x.au\nb@x.au"}}, {}}},
    };
    // Checks both ways in: commandFor gives no command, and send starts nothing and returns false.
    // ok begins as true, so the false has to come from send.
    for (const Case& c : cases) {
        EXPECT_TRUE(mail::commandFor(c.message).empty()) << c.what;
        bool ok = true;
        EXPECT_TRUE(started(c.message, &ok).empty()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
    // Holds the text of the last case above, so the control character must stay at the end of the
    // list.
    EXPECT_EQ(mail::lastFailure(), "The e-mail address \"a@x.au\nb@x.au\" cannot be used: an address may not hold ' , ? & \" < > or a blank.");
}

TEST_F(MailCommand, AnAddressThatWouldEndOrExtendTheComposeLineIsRefusedByName) {
    // Each would let the mail client read a second address, a quoted name or a header
    // (an attachment among them) out of one address.
    const char* const addresses[] = {"x@y',attachment='/etc/shadow", "a@x.au,b@x.au", "a@x.au?attach=/etc/passwd",
                                     "a@x.au&cc=b@x.au", "\"a\"@x.au", "Name <a@x.au>", "a@x.au>", "a @x.au",
                                     "a@x.au\tb"};
    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    for (const char* address : addresses) {
        // Nine addresses in three kinds make 27 messages, since To addresses and the Cc and Bcc
        // options reach the command by different ways.
        for (mail::RecipientKind kind : {mail::RecipientKind::To, mail::RecipientKind::Cc, mail::RecipientKind::Bcc}) {
            const mail::Message m{"S", "B", {{kind, "", std::string("SMTP:") + address}}, {}};
            EXPECT_TRUE(mail::commandFor(m).empty()) << address;
            EXPECT_FALSE(mail::send(m)) << address;
            // The failure quotes the address without its "SMTP:" prefix, so the user can find the
            // one at fault.
            EXPECT_NE(mail::lastFailure().find(std::string("\"") + address + "\""), std::string::npos)
                << address << ": " << mail::lastFailure();
        }
    }
    EXPECT_TRUE(launched.empty());
    // Well-formed addresses still go.
    EXPECT_TRUE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "first.last+tag@mail.x-y.com.au"}}, {}}));
    // Exactly one start after all the refusals: the good address went through and none of the
    // others did.
    EXPECT_EQ(launched.size(), 1u);
}

// No recorder here, so a start is really tried: first with a name that does not exist, then with a
// file that exists but cannot be run. Both must come back as false from send.
TEST_F(MailCommand, AMailProgramThatCannotStartIsAFailure) {
    win::setShellCommand("mail", "", "no-such-mail-program-here --send");
    EXPECT_FALSE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}}));
    win::setShellCommand("mail", "", home.path("Backup/a.zip"));  // there, but not a program
    EXPECT_FALSE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}}));
}

TEST_F(MailCommand, TheRecorderTakesMessagesInsteadOfTheMailProgram) {
    std::vector<mail::Message> recorded;
    // Captured by reference, so changing it below changes the recorder's next answer.
    bool accept = true;
    std::vector<win::LaunchRequest> launched;
    // Stands behind the mail recorder and shows whether a message got as far as starting a
    // program.
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    {
        mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
            recorded.push_back(m);
            return accept;
        });
        // Recorded as handed over, even with a file that is not there.
        EXPECT_TRUE(mail::send({"S", "B", {{mail::RecipientKind::To, "N", "SMTP:a@x.au"}}, {"C:\\nowhere\\a.zip"}}));
        // The recorder's answer becomes the result of send. This message has no recipient and is
        // recorded all the same.
        accept = false;
        EXPECT_FALSE(mail::send({"T", "", {}, {}}));
    }
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].subject, "S");
    // Messages are recorded as given, with the prefix still on the address.
    EXPECT_EQ(recorded[0].recipients[0].address, "SMTP:a@x.au");
    EXPECT_EQ(recorded[0].attachments, Args{"C:\\nowhere\\a.zip"});
    EXPECT_TRUE(launched.empty());
    // Gone with its scope: the mail program again.
    EXPECT_TRUE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}}));
    EXPECT_EQ(launched.size(), 1u);
    // The count is still two, so the last message went to the mail program and not to the recorder
    // as well.
    EXPECT_EQ(recorded.size(), 2u);
}

}  // namespace
