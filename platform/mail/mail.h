// The mail layer: one message sent. With the office's outgoing mail server set, a message that
// names its recipients goes straight to that server (SMTP through libcurl), with no window.
// Otherwise it is handed to the desktop's mail program: the "mail" entry of the shell
// settings (platform/win/process.h) names the command, default "xdg-email"; the message's
// options are added to it as xdg-email takes them:
//   <command> --subject S --body B [--cc A] [--bcc A] --attach F ... ADDRESS ...
// A shared library, so that the program and the libraries it loads (libmapi32.so) share one
// recording sink, one server and one failure text.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mail {

enum class RecipientKind { To, Cc, Bcc };

struct Recipient {
    RecipientKind kind = RecipientKind::To;
    std::string name;
    std::string address;  // "SMTP:" in front is allowed and dropped
};

// Texts and paths in the program's form: Windows-1252, Windows paths.
struct Message {
    std::string subject;
    std::string body;
    std::vector<Recipient> recipients;
    std::vector<std::string> attachments;
};

// The office's outgoing mail server. An empty host means none: the mail program takes every
// message. Port 465 speaks TLS from the start; any other port (587 when 0) takes STARTTLS
// where the server offers it, and insists on it before a password goes to a server off this
// machine. A user name means a log-in with the password.
struct OutgoingServer {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;  // clear only in memory
    std::string sender;    // the "From" address and the envelope's sender
    std::string caFile;    // the certificates trusted for TLS; "" is the system's store
    int timeLimitMillis = 0;  // the whole transaction's limit; 0 is two minutes
};
void setOutgoingServer(const OutgoingServer& server);
OutgoingServer outgoingServer();

// The argument vector the message starts (native, UTF-8), before the program is looked up.
// An empty subject or body is left out (xdg-email refuses an empty option), and so is a
// recipient without an address; display names are not passed. Empty, so nothing is started,
// when an attachment is not an existing file (the mail program would drop it) or an address
// could be taken for an option or a whole "mailto:" link, or holds a character that ends an
// address or starts a header in the mail program's compose line (' , ? & " < > or a blank).
std::vector<std::string> commandFor(const Message& message);

// Sends the message: to the recording sink while one lives; else to the outgoing server when
// one is set and the message names a recipient; else by starting the mail command without
// waiting (the default xdg-email only when the desktop has a mail program for it). True when
// the sink took it, the server accepted it or the command started.
[[nodiscard]] bool send(const Message& message);

// Why the last send() of this thread failed, for the user (Windows-1252): what failed, and
// where nothing could take the message, that the administration program sets the SMTP
// server. Empty after a success and after a sink's refusal.
std::string lastFailure();

// The desktop's mail program with no message (the mail command alone), under the rules of
// send(); false with lastFailure() set when there is none or it does not start.
[[nodiscard]] bool startMailProgram();

// Told while a message goes to the server (what is being done, e.g. "Sending the message");
// false cancels the sending. One per thread, while it lives: a progress window's.
using SendProgress = std::function<bool(const std::string& stage)>;
class ScopedSendProgress {
public:
    explicit ScopedSendProgress(SendProgress progress);
    ~ScopedSendProgress();
    ScopedSendProgress(const ScopedSendProgress&) = delete;
    ScopedSendProgress& operator=(const ScopedSendProgress&) = delete;

private:
    SendProgress m_prev;
};

// The server ("host:port") that took this thread's last message; "" when the last send went
// to the mail program, the recorder, or failed.
std::string lastDelivery();

// For tests: while it lives, messages go to `sink` instead of the mail command, and the
// sink's result is the result of send(). One at a time.
class ScopedMailRecorder {
public:
    explicit ScopedMailRecorder(std::function<bool(const Message&)> sink);
    ~ScopedMailRecorder();
    ScopedMailRecorder(const ScopedMailRecorder&) = delete;
    ScopedMailRecorder& operator=(const ScopedMailRecorder&) = delete;
};

}  // namespace mail
