// CMailMan over the real libmapi32.so: one message per address with every attachment, the
// list's empty parts, the results that reach the caller, and the command a message starts.
#include "documents/mail_man.h"
#include "core/progress.h"

#include "platform/mail/mail.h"
#include "platform/net/testing/smtp_server.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Sends small mails through CMailMan and checks what comes out at three places: the mail::Message
// handed to a recorder, the command line a mail program would get, and what a local SMTP server
// receives. Send() covers the first and appends to `recorded`, while the other tests call SendMail
// directly under their own recorder or server. The outgoing server, the shell settings and the
// progress factory are set through free functions rather than held by the fixture, so a test that
// changes one relies on TearDown or its own last line to put it back.
class MailMan : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is changed before the two reloads, so that what they read is the
        // temporary home's settings and not what an earlier test left.
        home.env().Unset("NORVA_SHELL_SETTINGS");
        home.env().Set("MAILER", "true");  // the desktop has a mail program
        win::reloadPathSettings();
        win::reloadShellSettings();
    }
    void TearDown() override {
        // The server tests leave a server set and the mail program test leaves a command that
        // cannot start; both would otherwise reach the next test.
        mail::setOutgoingServer({});
        win::reloadShellSettings();
    }
    // Refills and returns the one member array, so a second call changes what an earlier result
    // refers to; use the result before calling again.
    const CStringArray& Files(std::initializer_list<const char*> paths) {
        files.RemoveAll();
        for (const char* p : paths) files.Add(p);
        return files;
    }
    // Sends through a sink that records and answers `accept` for each message in turn.
    BOOL Send(const CStringArray& files, const char* addresses, std::vector<bool> accept = {}) {
        mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
            // Taken before the push, so n is this message's index: with {true, false, true} the
            // second message has n = 1 and is refused. Past the end of `accept` the answer is
            // true, so the default accepts everything. The index counts from whatever `recorded`
            // already holds, so clear it between sends.
            const size_t n = recorded.size();
            recorded.push_back(m);
            return n < accept.size() ? static_cast<bool>(accept[n]) : true;
        });
        return mailer.SendMail(files, "Smith Conveyancing", addresses, "Data Files", "DEMO");
    }
    win::testing::TempHome home;
    CMailMan mailer;
    CStringArray files;
    std::vector<mail::Message> recorded;
};

TEST_F(MailMan, OneMessagePerAddressWithEveryAttachment) {
    // Stops here if the library or one of its seven entry points was not resolved, since the send
    // below would then fail for a different reason.
    ASSERT_NE(mailer.m_module, nullptr);
    ASSERT_TRUE(mailer.m_logon && mailer.m_findNext && mailer.m_readMail && mailer.m_logoff && mailer.m_details &&
                mailer.m_freeBuffer && mailer.m_sendMail);
    EXPECT_TRUE(Send(Files({"C:\\Backup\\DEMO-b.zip", "C:\\Backup\\LETTERS-b.zip"}), "a@x.au;b@x.au"));
    ASSERT_EQ(recorded.size(), 2u);
    // The addresses go in bare and come out with the "SMTP:" prefix, in the order of the list.
    const char* to[] = {"SMTP:a@x.au", "SMTP:b@x.au"};
    for (size_t i = 0; i < 2; ++i) {
        const mail::Message& m = recorded[i];
        EXPECT_EQ(m.subject, "Data Files");
        EXPECT_EQ(m.body, "DEMO");
        ASSERT_EQ(m.recipients.size(), 1u);
        EXPECT_EQ(m.recipients[0].kind, mail::RecipientKind::To);
        EXPECT_EQ(m.recipients[0].name, "Smith Conveyancing");
        EXPECT_EQ(m.recipients[0].address, to[i]);
        EXPECT_EQ(m.attachments, (Args{"C:\\Backup\\DEMO-b.zip", "C:\\Backup\\LETTERS-b.zip"}));
    }
}

TEST_F(MailMan, EmptyPartsOfTheListMailNobody) {
    struct Case { const char* list; size_t messages; BOOL result; };
    const Case cases[] = {
        {"a@x.au;", 1, TRUE}, {" a@x.au ; ;b@x.au", 2, TRUE}, {"", 0, FALSE}, {";", 0, FALSE}, {" ; ", 0, FALSE},
    };
    for (const Case& c : cases) {
        recorded.clear();
        EXPECT_EQ(Send(Files({"C:\\a.zip"}), c.list), c.result) << c.list;
        // An ASSERT because the loop below indexes `expected`, which has two entries, by the
        // number of messages recorded.
        ASSERT_EQ(recorded.size(), c.messages) << c.list;
        const char* expected[] = {"SMTP:a@x.au", "SMTP:b@x.au"};
        for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(recorded[i].recipients[0].address, expected[i]) << c.list;
    }
}

TEST_F(MailMan, WithoutAttachmentsTheMessageIsTheNoteAlone) {
    EXPECT_TRUE(Send(CStringArray(), "a@x.au"));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_TRUE(recorded[0].attachments.empty());
    EXPECT_EQ(recorded[0].body, "DEMO");
}

TEST_F(MailMan, AMessageNotHandedOverMakesTheSendFail) {
    // The second of three refused: all three tried, the caller told.
    EXPECT_FALSE(Send(Files({"C:\\a.zip"}), "a@x.au;b@x.au;c@x.au", {true, false, true}));
    // A refused message is recorded before it is answered, so it counts here too.
    EXPECT_EQ(recorded.size(), 3u);
}

TEST_F(MailMan, TheDefaultMailProgramGetsTheMessageAsArguments) {
    const std::string zip = home.touch("tmp/a.zip", "PK");
    std::vector<win::LaunchRequest> seen;
    {
        // Answers that the launch worked without starting anything. The enclosing block ends this
        // recorder, so the second send below really tries to start its command.
        win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
            seen.push_back(r);
            return true;
        });
        const std::string path = win::fromNativePath(zip);
        EXPECT_TRUE(mailer.SendMail(Files({path.c_str()}), "Office", "a@x.au", "Data Files", "DEMO"));
    }
    ASSERT_EQ(seen.size(), 1u);
    Args argv = seen[0].argv;
    // The folder of the program depends on the machine, so only the last part is compared. Without
    // a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole string.
    EXPECT_EQ(argv[0].substr(argv[0].rfind('/') + 1), "xdg-email");
    argv[0] = "xdg-email";
    // The attachment is passed as the native path although SendMail was given the program's form,
    // and the address has no "SMTP:" prefix here.
    EXPECT_EQ(argv, (Args{"xdg-email", "--subject", "Data Files", "--body", "DEMO", "--attach", zip, "a@x.au"}));

    // A mail program that cannot be started is a failure, not a mail sent.
    win::setShellCommand("mail", "", "no-such-mail-program --send");
    const std::string path = win::fromNativePath(zip);
    EXPECT_FALSE(mailer.SendMail(Files({path.c_str()}), "Office", "a@x.au", "Data Files", "DEMO"));
}

TEST_F(MailMan, WithAServerSetEachAddressGetsItsOwnMessageWithNoWindow) {
    net::testing::SmtpServer server("office", "secret");
    mail::setOutgoingServer({"127.0.0.1", server.port(), "office", "secret", "office@demo.example", {}});
    // The length is given because the text holds a zero byte: without it the string would end
    // after 4 bytes instead of 6.
    const std::string zip = home.touch("tmp/DEMO-b.zip", std::string("PK\x03\x04\0\xFF", 6));
    const std::string path = win::fromNativePath(zip);
    std::vector<win::LaunchRequest> launched;
    // Present only to show that no mail program is started once a server is set.
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    EXPECT_TRUE(mailer.SendMail(Files({path.c_str()}), "Office", "a@x.au; b@x.au", "Data Files", "DEMO"));
    EXPECT_EQ(mailer.m_failure, "");
    const auto seen = server.messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].recipients, Args{"a@x.au"});
    EXPECT_EQ(seen[1].recipients, Args{"b@x.au"});
    for (const auto& m : seen) {
        EXPECT_NE(m.data.find("Subject: Data Files\r\n"), std::string::npos);
        EXPECT_NE(m.data.find("filename=\"DEMO-b.zip\""), std::string::npos);
    }
    EXPECT_TRUE(launched.empty());

    // The first failure is kept for the caller; every address is still tried.
    mail::setOutgoingServer({"127.0.0.1", server.port(), "office", "wrong", "office@demo.example", {}});
    EXPECT_FALSE(mailer.SendMail(Files({path.c_str()}), "Office", "a@x.au;b'@x.au", "Data Files", "DEMO"));
    EXPECT_NE(mailer.m_failure.Find("refused the log-in"), -1) << mailer.m_failure;
    // Still the two messages of the first send.
    EXPECT_EQ(server.messages().size(), 2u);
    EXPECT_EQ(server.refusedLogins(), 1);  // the unsafe address never reached the server
}

// Each address is answered for: who got it, and who did not with the server's answer. While
// a message goes to the server a progress window says so, and its Cancel stops the rest.
TEST_F(MailMan, EachAddressIsAnsweredForAndTheProgressWindowCanCancel) {
    net::testing::SmtpServer server;
    server.refuseRecipient("two@x.au", "550 5.1.1 two@x.au: mailbox unavailable");
    mail::setOutgoingServer({"127.0.0.1", server.port(), "", "", "office@demo.example", {}});
    const std::string zip = home.touch("tmp/DEMO-c.zip", "PK");
    const std::string path = win::fromNativePath(zip);
    // The sink is owned by whoever asked the factory for it, so it writes to the test's own
    // variables through pointers. Cancelled() reads the flag at each call, which lets the test
    // turn it on later.
    struct Window : ProgressSink {
        std::vector<CString>* texts;
        bool* cancel;
        void SetText(const CString& t) override { texts->push_back(t); }
        void SetRange(int, int) override {}
        void SetStep(int) override {}
        void SetPos(int) override {}
        void StepIt() override {}
        void Hide() override {}
        bool Cancelled() override { return *cancel; }
    };
    std::vector<CString> texts;
    std::vector<CString> titles;
    bool cancel = false;
    // The factory captures locals by reference, so it must be removed before they go out of scope,
    // as the last line of the test does.
    SetProgressFactory([&](const CString& title) -> std::unique_ptr<ProgressSink> {
        titles.push_back(title);
        auto w = std::make_unique<Window>();
        w->texts = &texts;
        w->cancel = &cancel;
        return w;
    });
    // One refused address makes the whole call FALSE, though the addresses before and after it are
    // delivered.
    EXPECT_FALSE(mailer.SendMail(Files({path.c_str()}), "Office", "one@x.au;two@x.au;three@x.au", "Data Files", "DEMO"));
    ASSERT_EQ(mailer.m_deliveries.size(), 3u);
    EXPECT_TRUE(mailer.m_deliveries[0].sent);
    EXPECT_FALSE(mailer.m_deliveries[1].sent);
    EXPECT_TRUE(mailer.m_deliveries[2].sent);
    EXPECT_EQ(mailer.m_server, ("127.0.0.1:" + std::to_string(server.port())).c_str());
    const CString report = mailer.DeliveryReport();
    // The first 32 characters are the complete line of delivered addresses, the line break and the
    // start of "Not sent", which fixes the order of the report.
    EXPECT_EQ(report.Left(32), "Sent to one@x.au, three@x.au.\nNo") << report;
    EXPECT_NE(report.Find("Not sent to two@x.au: "), -1) << report;
    EXPECT_NE(report.Find("550 5.1.1 two@x.au: mailbox unavailable"), -1) << report;
    EXPECT_EQ(server.messages().size(), 2u);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles[0], "Sending mail");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].Find("one@x.au"), -1) << texts[0];

    // Cancel on the window: nothing more goes, and each address not sent says so.
    cancel = true;
    EXPECT_FALSE(mailer.SendMail(Files({path.c_str()}), "Office", "one@x.au;three@x.au", "Data Files", "DEMO"));
    EXPECT_EQ(server.messages().size(), 2u);
    // Two entries of the first send were marked sent, so this loop also shows that each SendMail
    // starts the list afresh.
    for (const auto& d : mailer.m_deliveries) EXPECT_FALSE(d.sent) << d.address;
    EXPECT_NE(mailer.DeliveryReport().Find("Not sent to three@x.au: not sent: the sending was cancelled"), -1)
        << mailer.DeliveryReport();
    SetProgressFactory(nullptr);
}

TEST_F(MailMan, ALibraryThatIsNotThereSendsNothing) {
    CMailMan missing("NOMAPI32.DLL");
    EXPECT_EQ(missing.m_module, nullptr);
    EXPECT_EQ(missing.m_sendMail, nullptr);
    EXPECT_EQ(missing.m_logon, nullptr);
    // This recorder would accept a message, so the FALSE below comes from the mailer itself and
    // not from a refusal.
    mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
        recorded.push_back(m);
        return true;
    });
    EXPECT_FALSE(missing.SendMail(Files({"C:\\a.zip"}), "Office", "a@x.au", "Data Files", "DEMO"));
    EXPECT_TRUE(recorded.empty());
}

}  // namespace
