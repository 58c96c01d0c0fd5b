// The mail layer: one message handed to the desktop's mail program. The "mail" entry of the
// shell settings (platform/win/process.h) names the command, default "xdg-email"; the
// message's options are added to it as xdg-email takes them:
//   <command> --subject S --body B [--cc A] [--bcc A] --attach F ... ADDRESS ...
// A shared library, so that the program and the libraries it loads (libmapi32.so) share one
// recording sink for tests.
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

// The argument vector the message starts (native, UTF-8), before the program is looked up.
// An empty subject or body is left out (xdg-email refuses an empty option), and so is a
// recipient without an address; display names are not passed. Empty, so nothing is started,
// when an attachment is not an existing file (the mail program would drop it) or an address
// could be taken for an option or a whole "mailto:" link.
std::vector<std::string> commandFor(const Message& message);

// Hands the message over: to the recording sink while one lives, else by starting the mail
// command without waiting. True when the sink took it or the command started.
[[nodiscard]] bool send(const Message& message);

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
