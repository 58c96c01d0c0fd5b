// The mail layer's own route to the office's outgoing server, against the loopback SMTP
// server: the envelope and the MIME message as the server saw them, STARTTLS, a refused
// log-in, a server that is down, and a message that has no route at all.
#include "platform/mail/mail.h"
#include "platform/mail/smtp.h"

#include "platform/net/testing/smtp_server.h"
#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using net::testing::SmtpMessage;
using net::testing::SmtpServer;

// One MIME entity: its headers (names in lower case, folded lines joined) and its body.
struct Entity {
    // parseEntity assigns by name, so of two headers with the same name the later one is kept.
    std::map<std::string, std::string> headers;
    std::string body;
};

// Splits at the first empty line. Text without one is taken as headers alone, and the body stays
// empty.
Entity parseEntity(const std::string& text) {
    Entity e;
    const size_t end = text.find("\r\n\r\n");
    const std::string head = text.substr(0, end);
    e.body = end == std::string::npos ? std::string() : text.substr(end + 4);
    std::string name;
    for (size_t pos = 0; pos < head.size();) {
        size_t next = head.find("\r\n", pos);
        // The last header line has no line break of its own, because head ends just before the
        // empty line. Then pos lands past the end and the loop stops.
        if (next == std::string::npos) next = head.size();
        const std::string line = head.substr(pos, next - pos);
        pos = next + 2;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // A folded line belongs to the header before it and keeps its leading blank: "a;"
            // followed by " b" becomes "a; b".
            e.headers[name] += line;
            continue;
        }
        const size_t colon = line.find(':');
        name = line.substr(0, colon);
        // Header names do not depend on case, so lower case lets the tests look them up in one
        // spelling.
        for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        size_t value = line.find_first_not_of(' ', colon + 1);
        e.headers[name] = value == std::string::npos ? std::string() : line.substr(value);
    }
    return e;
}

// Picks one parameter out of a header value: with boundary="abc" the closing quote is found at
// index 4 and three characters are returned. An unquoted value runs to the next semicolon or the
// end. Looking for "filename=" does not match the encoded form "filename*=", since the star comes
// before the equals sign.
std::string parameter(const std::string& header, const std::string& name) {
    size_t at = header.find(name + "=");
    if (at == std::string::npos) return {};
    std::string value = header.substr(at + name.size() + 1);
    if (!value.empty() && value[0] == '"') return value.substr(1, value.find('"', 1) - 1);
    return value.substr(0, value.find(';'));
}

// Cuts a multipart body at its boundary lines and parses the pieces as entities. Text before the
// first boundary is skipped. The content-type header must be there, or at() throws and the test
// fails.
std::vector<Entity> parts(const Entity& message) {
    const std::string boundary = "--" + parameter(message.headers.at("content-type"), "boundary");
    std::vector<Entity> out;
    size_t at = message.body.find(boundary);
    while (at != std::string::npos) {
        const size_t start = at + boundary.size();
        // Two more dashes after the boundary mark the end of the last part.
        if (message.body.compare(start, 2, "--") == 0) break;
        const size_t next = message.body.find("\r\n" + boundary, start);
        // The 2 skips the line break after the boundary line. The line break before the next
        // boundary belongs to that boundary, so it is left out of the part and a byte-for-byte
        // comparison holds.
        out.push_back(parseEntity(message.body.substr(start + 2, next - start - 2)));
        // Steps over the line break, so that at stands on the dashes of the boundary again, as it
        // did after the first find.
        at = next == std::string::npos ? next : next + 2;
    }
    return out;
}

// Turns "=C3=A9" into the two bytes C3 and A9 and drops an equals sign at the end of a line, which
// only wraps the text. stoi throws when no hex digit follows, so a malformed body fails the test.
std::string decodeQuotedPrintable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.compare(i + 1, 2, "\r\n") == 0) {
            // With the loop's own step this passes three characters: the equals sign, CR and LF.
            i += 2;
        } else {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// Undoes the transfer encoding that the part names. A part without one, or with another one such
// as 7bit, is returned as it stands.
std::string decoded(const Entity& part) {
    const std::string encoding = part.headers.count("content-transfer-encoding")
                                     ? part.headers.at("content-transfer-encoding")
                                     : std::string();
    if (encoding == "base64") return net::testing::DecodeBase64(part.body);
    if (encoding == "quoted-printable") return decodeQuotedPrintable(part.body);
    return part.body;
}

// Gives the tests a temporary home with two files to attach. The server settings are made in each
// test through mail::setOutgoingServer, usually from serverAt.
class MailServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable has to go before the reload, so that the settings are read without it.
        home.env().Unset("NORVA_SHELL_SETTINGS");
        win::reloadShellSettings();
        std::string bytes;
        // 10240 bytes in 40 blocks of 256. Since 7 is odd, a block holds each byte value once,
        // NUL, CR and LF among them, and i / 256 shifts the next block by one: i = 1 gives 7, i =
        // 257 gives 8. A lost or repeated block therefore shows up in the comparison.
        for (int i = 0; i < 256 * 40; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
        binary = home.touch("Backup/DEMO data.zip", bytes);
        // Bare line feeds, a line that starts with a dot and no line break at the end are the
        // things that a mail transfer could change on the way.
        text = home.touch("Backup/notes.txt", "first line\n.second line starts with a dot\n\nend");
    }
    void TearDown() override {
        // The outgoing server is kept outside the fixture, so without this the next test would
        // start with the settings of the last one.
        mail::setOutgoingServer({});
        win::reloadShellSettings();
    }
    // The values go by position, and user, password and sender are all strings, so a changed order
    // would still compile. The last field is left empty; tests that need a CA file or a time limit
    // set it on the result.
    static mail::OutgoingServer serverAt(int port, std::string user = {}, std::string password = {}) {
        return {"127.0.0.1", port, std::move(user), std::move(password), "office@demo.example", {}};
    }
    win::testing::TempHome home;
    // Native paths, which the tests turn round with win::fromNativePath before they go into a
    // message.
    std::string binary, text;
};

TEST_F(MailServer, TheServerGetsTheEnvelopeTheTextAndEachAttachmentByteForByte) {
    SmtpServer server("office@demo.example", "p\xC3\xA4ss word");  // the password goes as UTF-8
    // The program's text is in code page 1252, where the accented letter is the single byte E4.
    // The server expects C3 A4, so the log-in only succeeds if the mail layer converts the
    // password.
    mail::setOutgoingServer(serverAt(server.port(), "office@demo.example", "p\xE4ss word"));
    std::vector<win::LaunchRequest> launched;
    // Takes the place of starting programs while it is in scope. It answers true, so a launch
    // would count as a success and be seen in launched.
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    // The body mixes LF and CRLF, has an equals sign at a line end, which quoted-printable must
    // escape, and a line with a lone dot, which would end the message in SMTP if it were sent
    // bare.
    const mail::Message message{"Data Files for Caf\xE9",
                                "DEMO\nLine 2 =\r\n.\nlast",
                                {{mail::RecipientKind::To, "Office", "SMTP:a@x.au"},
                                 {mail::RecipientKind::Cc, "", "b@x.au"},
                                 {mail::RecipientKind::Bcc, "Hidden", "c@x.au"}},
                                {win::fromNativePath(binary), win::fromNativePath(text)}};
    ASSERT_TRUE(mail::send(message)) << mail::lastFailure();
    EXPECT_EQ(mail::lastFailure(), "");
    EXPECT_TRUE(launched.empty());  // no window, no mail program

    const std::vector<SmtpMessage> seen = server.messages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].authenticatedUser, "office@demo.example");
    EXPECT_EQ(seen[0].sender, "office@demo.example");
    // The envelope carries the addresses without the "SMTP:" prefix. The Bcc address has to be
    // here, because the headers must not show it.
    EXPECT_EQ(seen[0].recipients, (std::vector<std::string>{"a@x.au", "b@x.au", "c@x.au"}));

    const Entity mailed = parseEntity(seen[0].data);
    EXPECT_EQ(mailed.headers.at("from"), "<office@demo.example>");
    EXPECT_EQ(mailed.headers.at("to"), "\"Office\" <a@x.au>");
    EXPECT_EQ(mailed.headers.at("cc"), "<b@x.au>");
    EXPECT_EQ(mailed.headers.count("bcc"), 0u);
    // The name of the Bcc recipient must not turn up anywhere in the message, not only not in a
    // header.
    EXPECT_EQ(seen[0].data.find("Hidden"), std::string::npos);
    EXPECT_EQ(mailed.headers.at("subject"),
              "=?UTF-8?B?" + std::string("RGF0YSBGaWxlcyBmb3IgQ2Fmw6k=") + "?=");  // "Data Files for Café"
    EXPECT_TRUE(mailed.headers.count("date"));
    // rfind with position 0 asks whether the value starts with this text; the boundary parameter
    // follows it.
    EXPECT_EQ(mailed.headers.at("content-type").rfind("multipart/mixed", 0), 0u);

    const std::vector<Entity> body = parts(mailed);
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body[0].headers.at("content-type"), "text/plain; charset=UTF-8");
    // Both kinds of line break arrive as CRLF, and the one that was CRLF already is not doubled.
    EXPECT_EQ(decoded(body[0]), "DEMO\r\nLine 2 =\r\n.\r\nlast");
    const std::string files[] = {binary, text};
    const char* const names[] = {"DEMO data.zip", "notes.txt"};
    for (int i = 0; i < 2; ++i) {
        // Part 0 is the message text, so attachment i is part i + 1.
        const Entity& part = body[i + 1];
        EXPECT_EQ(parameter(part.headers.at("content-disposition"), "filename"), names[i]);
        // Binary mode and a comparison with the file on disk: the bare line feeds in notes.txt
        // must arrive unchanged, unlike those in the message text.
        std::ifstream in(files[i], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(decoded(part), bytes) << names[i];
    }
}

TEST_F(MailServer, ALineBreakInTheSubjectOrANameStartsNoHeader) {
    SmtpServer server;
    mail::setOutgoingServer(serverAt(server.port()));
    ASSERT_TRUE(mail::send({"Data\r\nBcc: evil@x.au", "B",
                            {{mail::RecipientKind::To, "Office\r\nBcc: evil@x.au", "a@x.au"}}, {}}))
        << mail::lastFailure();
    const std::vector<SmtpMessage> seen = server.messages();
    ASSERT_EQ(seen.size(), 1u);
    // The address inside the subject and the name has not become a recipient either.
    EXPECT_EQ(seen[0].recipients, std::vector<std::string>{"a@x.au"});
    const Entity mailed = parseEntity(seen[0].data);
    EXPECT_EQ(mailed.headers.count("bcc"), 0u);
    // CR and LF each turn into a blank, hence the two blanks, and the rest stays ordinary subject
    // text.
    EXPECT_EQ(mailed.headers.at("subject"), "Data  Bcc: evil@x.au");
    // A name with a line break is left out altogether, and the address goes alone.
    EXPECT_EQ(mailed.headers.at("to"), "<a@x.au>");
}

TEST_F(MailServer, TheLogInGoesOverStartTlsWhereTheServerOffersIt) {
    SmtpServer server(net::testing::LoopbackIdentity(), "office", "secret");
    mail::OutgoingServer settings = serverAt(server.port(), "office", "secret");
    // The client has to know the test CA, or it would not accept the server's certificate and the
    // log-in would not take place.
    settings.caFile = net::testing::TestCaFile();
    mail::setOutgoingServer(settings);
    ASSERT_TRUE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}})) << mail::lastFailure();
    const std::vector<SmtpMessage> seen = server.messages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].overTls);
    EXPECT_EQ(seen[0].authenticatedUser, "office");
}

TEST_F(MailServer, ARefusedLogInAndAServerThatIsDownAreSaidAndNothingIsStarted) {
    SmtpServer server("office", "secret");
    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    const mail::Message message{"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {win::fromNativePath(text)}};

    mail::setOutgoingServer(serverAt(server.port(), "office", "wrong-secret"));
    EXPECT_FALSE(mail::send(message));
    const std::string refused = mail::lastFailure();
    EXPECT_NE(refused.find("refused the log-in of \"office\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("127.0.0.1:" + std::to_string(server.port())), std::string::npos) << refused;
    // The failure text is meant for the user's eyes, so the password must not be in it.
    EXPECT_EQ(refused.find("wrong-secret"), std::string::npos);
    // At least one, which leaves room for a client that tries more than one way to log in.
    EXPECT_GE(server.refusedLogins(), 1);
    EXPECT_TRUE(server.messages().empty());

    // Here no connection comes about at all, and the user must be told this and not that the
    // log-in was refused.
    mail::setOutgoingServer(serverAt(net::testing::RefusingPort(), "office", "secret"));
    EXPECT_FALSE(mail::send(message));
    EXPECT_NE(mail::lastFailure().find("could not be reached"), std::string::npos) << mail::lastFailure();
    // While a server is set, a failed sending does not fall back to the mail program.
    EXPECT_TRUE(launched.empty());

    // A success clears the last failure.
    mail::setOutgoingServer(serverAt(server.port(), "office", "secret"));
    EXPECT_TRUE(mail::send(message)) << mail::lastFailure();
    EXPECT_EQ(mail::lastFailure(), "");
}

TEST_F(MailServer, AMessageWithoutRecipientsOrAServerGoesToTheMailProgram) {
    SmtpServer server;
    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    // Names a mail program so that this route is open; the recorder above catches the launch.
    home.env().Set("MAILER", "true");
    mail::setOutgoingServer(serverAt(server.port()));
    // Nobody named: the mail program's window is where the address is typed.
    EXPECT_TRUE(mail::send({"Settlement Document", "", {{mail::RecipientKind::To, " ", ""}}, {win::fromNativePath(text)}}));
    // A recipient with a blank name and an empty address counts as nobody, so the configured
    // server is passed over.
    ASSERT_EQ(launched.size(), 1u);
    // Now the other way round: the recipient is named but no server is set. launched keeps
    // counting, so the second launch makes 2.
    mail::setOutgoingServer({});
    EXPECT_TRUE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}}));
    EXPECT_EQ(launched.size(), 2u);
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(MailServer, WithNoServerAndNoMailProgramTheUserIsToldWhatFailedAndWhereTheServerIsSet) {
    // A desktop without a program for mailto links.
    for (const char* name : {"MAILER", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "DESKTOP_SESSION", "XDG_SESSION_DESKTOP"})
        home.env().Unset(name);
    // Both search paths point into the temporary home, so that programs installed on the machine
    // that runs the test are not found.
    home.env().Set("XDG_DATA_DIRS", home.mkdir("share"));
    home.env().Set("XDG_CONFIG_DIRS", home.mkdir("etc"));
    const mail::Message message{"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}};
    {
        // The recorder would accept a launch, so the false from send means that no program was
        // found to start. The block ends before the last check, which needs a real attempt to
        // start a program.
        std::vector<win::LaunchRequest> launched;
        win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& r) {
            launched.push_back(r);
            return true;
        });
        EXPECT_FALSE(mail::send(message));
        const std::string noProgram = mail::lastFailure();
        EXPECT_NE(noProgram.find("no mail program is set up on this computer"), std::string::npos) << noProgram;
        EXPECT_NE(noProgram.find("administration program"), std::string::npos);
        EXPECT_NE(noProgram.find("SMTP"), std::string::npos);
        EXPECT_FALSE(mail::startMailProgram());
        // startMailProgram gives the same reason with its own beginning; position 0 makes sure
        // that the text starts with it.
        EXPECT_EQ(mail::lastFailure().rfind("The mail program could not be opened: no mail program is set up", 0), 0u)
            << mail::lastFailure();
        EXPECT_TRUE(launched.empty());
    }

    // A configured mail program that cannot start is named.
    win::setShellCommand("mail", "", "no-such-mail-program --send");
    EXPECT_FALSE(mail::send(message));
    EXPECT_NE(mail::lastFailure().find("the mail program \"no-such-mail-program\" could not be started"),
              std::string::npos)
        << mail::lastFailure();
    EXPECT_NE(mail::lastFailure().find("administration program"), std::string::npos);
}

// The three senders would add an SMTP command, add a header, and put a blank inside the address.
TEST_F(MailServer, ALineBreakInTheSenderIsRefusedAndNothingReachesTheServer) {
    SmtpServer server;
    mail::OutgoingServer settings = serverAt(server.port());
    for (const char* sender : {"office@demo.example\r\nRCPT TO:<evil@x.au>", "office@demo.example>\nBcc: e@x.au",
                               "office @demo.example"}) {
        settings.sender = sender;
        mail::setOutgoingServer(settings);
        EXPECT_FALSE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}})) << sender;
        EXPECT_NE(mail::lastFailure().find("the sender address"), std::string::npos) << mail::lastFailure();
        // The failure text must stay on one line, so the refused address cannot be repeated with
        // its line break.
        EXPECT_EQ(mail::lastFailure().find('\n'), std::string::npos);
    }
    EXPECT_TRUE(server.messages().empty());
    // Not a single command arrived, so the sender is checked before the conversation with the
    // server starts.
    EXPECT_TRUE(server.commands().empty());
}

TEST_F(MailServer, AServerQuietAfterTheMessageIsSaidToHaveHadItWithinTheTimeLimit) {
    SmtpServer server;
    // The server takes the whole message and then keeps quiet, which leaves the client not knowing
    // what became of it.
    server.setSilentAfterData(true);
    mail::OutgoingServer settings = serverAt(server.port());
    settings.timeLimitMillis = 3000;  // the server never answers: only the limit ends the wait
    mail::setOutgoingServer(settings);
    int looks = 0;
    // The callback returns true to go on, and here it always does, so a cancel cannot be what ends
    // the sending. It also counts its calls.
    mail::ScopedSendProgress progress([&](const std::string&) { return ++looks > 0; });
    EXPECT_FALSE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}}));
    const std::string said = mail::lastFailure();
    EXPECT_NE(said.find("gave no answer after the message was sent"), std::string::npos) << said;
    // The user has to learn that a second try may deliver the message twice. "Could not be
    // reached" would suggest that nothing was sent.
    EXPECT_NE(said.find("may have been delivered"), std::string::npos) << said;
    EXPECT_EQ(said.find("could not be reached"), std::string::npos) << said;
    EXPECT_GT(looks, 0);
    // The server does have the message, which is why the careful wording is right.
    EXPECT_EQ(server.messages().size(), 1u);
}

TEST_F(MailServer, CancellingTheProgressWindowStopsTheSending) {
    SmtpServer server;
    server.setSilentAfterData(true);
    mail::OutgoingServer settings = serverAt(server.port());
    settings.timeLimitMillis = 600000;  // only the Cancel ends it
    mail::setOutgoingServer(settings);
    std::vector<std::string> stages;
    // Returning false is the Cancel. The text must match the mail layer's stage name exactly; if
    // it did not, the test would wait for the full limit of 600000 ms, ten minutes.
    mail::ScopedSendProgress progress([&](const std::string& stage) {
        stages.push_back(stage);
        return stage != "Waiting for the mail server's answer";
    });
    EXPECT_FALSE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}}));
    EXPECT_NE(mail::lastFailure().find("cancelled"), std::string::npos) << mail::lastFailure();
    // The cancel comes after the message has gone out, so the same warning applies as after a
    // time-out.
    EXPECT_NE(mail::lastFailure().find("may have been delivered"), std::string::npos) << mail::lastFailure();
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front(), "Connecting to the mail server");
}

TEST_F(MailServer, ARefusedRecipientIsNamedWithTheServersAnswer) {
    SmtpServer server;
    // Only this address is refused, so the same server can accept the second message below.
    server.refuseRecipient("two@x.au", "550 5.1.1 <two@x.au>: Recipient address rejected");
    mail::setOutgoingServer(serverAt(server.port()));
    EXPECT_FALSE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "two@x.au"}}, {}}));
    const std::string said = mail::lastFailure();
    EXPECT_NE(said.find("refused the address \"two@x.au\""), std::string::npos) << said;
    EXPECT_NE(said.find("550 5.1.1 <two@x.au>: Recipient address rejected"), std::string::npos) << said;
    // A failed sending leaves no delivery behind; after a success the text is the server's host
    // and port.
    EXPECT_EQ(mail::lastDelivery(), "");
    EXPECT_TRUE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "one@x.au"}}, {}}));
    EXPECT_EQ(mail::lastDelivery(), "127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(MailServer, HeadersHaveAMessageIdEncodedNamesAndShortLines) {
    SmtpServer server;
    mail::setOutgoingServer(serverAt(server.port()));
    // The name on disk is UTF-8, with C3 A9 for the first accented letter.
    const std::string accented = home.touch("Backup/R\xC3\xA9sum\xC3\xA9 d\xC3\xA9p\xC3\xB4t.zip", "zip bytes");
    std::string longSubject;  // past ASCII and long: several encoded words
    // 12 times 16 characters, which are 204 bytes in UTF-8 and 272 characters in base64. An
    // encoded word of 75 has room for 60 of them, or 45 bytes, so at least five words are needed.
    for (int i = 0; i < 12; ++i) longSubject += "Caf\xE9 settlement ";
    std::vector<mail::Recipient> many;
    // Sixty recipients make a To header of 1418 characters, which is too long for one line and has
    // to be folded.
    for (int i = 0; i < 60; ++i)
        many.push_back({mail::RecipientKind::To, "Person " + std::to_string(i), "p" + std::to_string(i) + "@x.au"});
    ASSERT_TRUE(mail::send({longSubject, "B", many, {win::fromNativePath(accented)}})) << mail::lastFailure();
    const std::vector<SmtpMessage> seen = server.messages();
    ASSERT_EQ(seen.size(), 1u);
    const std::string& data = seen[0].data;
    // Measures the lines from one CRLF to the next, without the line break itself, over headers
    // and parts alike.
    for (size_t at = 0, next; at < data.size(); at = next + 2) {
        next = data.find("\r\n", at);
        if (next == std::string::npos) break;
        EXPECT_LT(next - at, 998u) << data.substr(at, 80);
    }
    const Entity mailed = parseEntity(data);
    ASSERT_TRUE(mailed.headers.count("message-id"));
    // The part after the at sign is the domain of the sender's address.
    EXPECT_NE(mailed.headers.at("message-id").find("@demo.example>"), std::string::npos);
    // Every encoded word is at most 75 characters and they decode to the subject.
    const std::string subject = mailed.headers.at("subject");
    std::string decodedSubject;
    // The opening mark is 10 characters long, so the base64 text starts at + 10, and end + 2 - at
    // is the length of the whole word. The words are decoded one at a time because each may end in
    // its own padding. What stands between them is left out, as a mail reader does.
    for (size_t at = subject.find("=?UTF-8?B?"); at != std::string::npos; at = subject.find("=?UTF-8?B?", at + 1)) {
        const size_t end = subject.find("?=", at + 10);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end + 2 - at, 75u);
        decodedSubject += net::testing::DecodeBase64(subject.substr(at + 10, end - at - 10));
    }
    EXPECT_EQ(decodedSubject, win::cp1252ToUtf8(longSubject));
    // The subject and the names have to be encoded by now, so that the message headers are pure
    // ASCII.
    for (unsigned char c : data.substr(0, data.find("\r\n\r\n"))) EXPECT_LT(c, 0x80);
    const std::vector<Entity> body = parts(mailed);
    ASSERT_EQ(body.size(), 2u);
    const std::string disposition = body[1].headers.at("content-disposition");
    // The name goes as percent-encoded UTF-8: the accented letter C3 A9 becomes %C3%A9 and the
    // blank %20.
    EXPECT_NE(disposition.find("filename*=UTF-8''R%C3%A9sum%C3%A9%20d%C3%A9p%C3%B4t.zip"), std::string::npos)
        << disposition;
    // The loop above stopped at the first empty line, so the headers of the part need a check of
    // their own.
    for (unsigned char c : disposition) EXPECT_LT(c, 0x80);
}

// A name with accents or a quote goes as UTF-8 encoded words before its address, not dropped;
// each attachment is typed by its extension, so the reader's mail program offers its viewer.
TEST_F(MailServer, AnAccentedNameIsEncodedAndAttachmentsAreTypedByTheirExtension) {
    SmtpServer server;
    mail::setOutgoingServer(serverAt(server.port()));
    // The extension is in capitals, to show that case does not matter for the type.
    const std::string pdf = home.touch("Backup/Statement.PDF", "%PDF-1.4");
    const std::string other = home.touch("Backup/data.dbf", "bytes");
    const std::string bare = home.touch("Backup/README", "bytes");
    ASSERT_TRUE(mail::send({"S", "B",
                            {{mail::RecipientKind::To, "Jos\xE9 M\xFCller", "jose@x.au"},
                             {mail::RecipientKind::To, "Pat \"PJ\" O'Brien", "pat@x.au"},
                             {mail::RecipientKind::Cc, "  Office  ", "b@x.au"}},
                            {win::fromNativePath(pdf), win::fromNativePath(binary), win::fromNativePath(text),
                             win::fromNativePath(other), win::fromNativePath(bare)}}))
        << mail::lastFailure();
    const std::vector<SmtpMessage> seen = server.messages();
    ASSERT_EQ(seen.size(), 1u);
    const Entity mailed = parseEntity(seen[0].data);
    const std::string to = mailed.headers.at("to");
    // The first name is encoded for its accents. The second is plain ASCII, but its quotes would
    // end a quoted name early, so it is encoded as well.
    EXPECT_EQ(to, "=?UTF-8?B?" + std::string("Sm9zw6kgTcO8bGxlcg==") + "?= <jose@x.au>, =?UTF-8?B?" +
                      std::string("UGF0ICJQSiIgTydCcmllbg==") + "?= <pat@x.au>")
        << to;  // "José Müller", "Pat "PJ" O'Brien"
    // Checks the base64 text expected above against the name written out in UTF-8.
    EXPECT_EQ(net::testing::DecodeBase64("Sm9zw6kgTcO8bGxlcg=="), "Jos\xC3\xA9 M\xC3\xBCller");
    // A plain name is quoted, and the blanks around it are gone.
    EXPECT_EQ(mailed.headers.at("cc"), "\"Office\" <b@x.au>");
    const std::vector<Entity> body = parts(mailed);
    ASSERT_EQ(body.size(), 6u);
    // In the order of the attachments. An extension without a known type, like dbf, and a name
    // without an extension both get the general type.
    const char* const types[] = {"application/pdf", "application/zip", "text/plain", "application/octet-stream",
                                 "application/octet-stream"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(body[i + 1].headers.at("content-type"), types[i]) << i;
    EXPECT_EQ(decoded(body[1]), "%PDF-1.4");
}

TEST_F(MailServer, AnAddressPastAsciiGoesOnlyToAServerThatOffersSmtpUtf8) {
    // The address has the byte E9 before the at sign, which plain SMTP cannot carry.
    const mail::Message message{"S", "B", {{mail::RecipientKind::To, "", "jos\xE9@x.au"}}, {}};
    {
        SmtpServer server;
        mail::setOutgoingServer(serverAt(server.port()));
        EXPECT_FALSE(mail::send(message));
        EXPECT_NE(mail::lastFailure().find("SMTPUTF8"), std::string::npos) << mail::lastFailure();
        // The sending stops when the server does not offer the extension, and no changed address
        // is tried instead.
        EXPECT_TRUE(server.messages().empty());
    }
    SmtpServer server;
    server.setOffersUtf8(true);
    mail::setOutgoingServer(serverAt(server.port()));
    ASSERT_TRUE(mail::send(message)) << mail::lastFailure();
    const std::vector<SmtpMessage> seen = server.messages();
    ASSERT_EQ(seen.size(), 1u);
    // Once the server offers it, the address goes out in UTF-8, with E9 turned into C3 A9.
    EXPECT_EQ(seen[0].recipients, std::vector<std::string>{"jos\xC3\xA9@x.au"});
}

TEST_F(MailServer, ThisMachineIsDecidedOnTheResolvedAddress) {
    struct {
        const char* host;
        bool local;
    } cases[] = {{"127.0.0.1", true}, {"localhost", true}, {"::1", true}, {"[::1]", true}, {"127.1", true},
                 {"127.example.invalid", false}, {"127.0.0.1.example.invalid", false}, {"192.0.2.1", false},
                 {"::ffff:127.0.0.1", true}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(mail::isThisMachine(c.host), c.local) << c.host;
}

TEST_F(MailServer, AnUntrustedCertificateIsNamed) {
    SmtpServer server(net::testing::UntrustedIdentity(), "office", "secret");
    mail::OutgoingServer settings = serverAt(server.port(), "office", "secret");
    // The client is given the test CA, but the server's certificate was issued by a different one.
    settings.caFile = net::testing::TestCaFile();
    mail::setOutgoingServer(settings);
    EXPECT_FALSE(mail::send({"S", "B", {{mail::RecipientKind::To, "", "a@x.au"}}, {}}));
    const std::string said = mail::lastFailure();
    EXPECT_NE(said.find("the certificate of the mail server 127.0.0.1:" + std::to_string(server.port()) +
                        " was not trusted"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("NorvaPlus untrusted test CA"), std::string::npos) << said;
    // Subject and issuer are both named, so that the user can tell which certificate was
    // presented.
    EXPECT_NE(said.find("/CN=127.0.0.1, issued by /CN=NorvaPlus untrusted test CA"), std::string::npos) << said;
    // The user name and password are correct, so what stops the sending is the certificate and not
    // the log-in.
    EXPECT_EQ(server.refusedLogins(), 0);
}

}  // namespace
