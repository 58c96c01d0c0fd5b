// The mail layer: the message's routes, its argument vector and its hand-over (see mail.h).
#include "platform/mail/mail.h"

#include "platform/mail/smtp.h"
#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

extern char** environ;

namespace mail {
namespace {

std::mutex g_sinkMutex;
std::function<bool(const Message&)> g_sink;
std::mutex g_serverMutex;
OutgoingServer g_server;
thread_local std::string t_failure;

const char kServerHint[] =
    "\n\nThe program can send its mail without a mail program, through the office's SMTP server: "
    "set it in the administration program (Edit Norva+ Setup Database, SMTP Details).";

bool startsWithNoCase(const std::string& s, std::string_view head) {
    return s.size() >= head.size() && win::equalsNoCase(std::string_view(s).substr(0, head.size()), head);
}

std::string plainAddress(const std::string& address) {
    return startsWithNoCase(address, "SMTP:") ? address.substr(5) : address;
}

// An address is one argument of its own: a leading "-" would be read as an option, a
// "mailto:" link could carry attachments of its own, and control characters belong to no
// address. The mail program joins the addresses into one mailto line, where ' and , end an
// address, ? and & start a header (an attachment among them), and " < > and blanks let a
// mail client read a second address or a quoted name out of one.
bool safeAddress(const std::string& address) {
    if (address.empty() || address[0] == '-' || startsWithNoCase(address, "mailto:")) return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F || c == '\'' || c == ',' || c == '?' || c == '&' || c == '"' || c == '<' || c == '>')
            return false;
    return true;
}

bool isFile(const std::string& native) {
    struct stat st;
    return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool fail(std::string text) {
    t_failure = std::move(text);
    return false;
}

// The first thing that keeps the message from going as given: an address that is not safe
// or an attachment that is not a file.
bool checkMessage(const Message& message) {
    for (const Recipient& r : message.recipients) {
        const std::string address = plainAddress(r.address);
        if (!address.empty() && !safeAddress(address))
            return fail("The e-mail address \"" + address +
                        "\" cannot be used: an address may not hold ' , ? & \" < > or a blank.");
    }
    for (const std::string& file : message.attachments)
        if (!isFile(win::toNativePath(file))) return fail("The file " + file + " to attach could not be found.");
    return true;
}

bool namesRecipient(const Message& message) {
    for (const Recipient& r : message.recipients)
        if (!plainAddress(r.address).empty()) return true;
    return false;
}

// The text xdg-mime prints for a query; "" when it cannot run.
std::string queryOutput(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    if (rc == 0) {
        char chunk[256];
        for (;;) {
            ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.append(chunk, static_cast<size_t>(n));
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    close(pipeFds[0]);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// xdg-email ends with an error on standard error, after it was started, when the desktop has
// no program for mailto links; so that case is asked for before it starts. MAILER is
// xdg-email's own way to name one.
bool desktopHasMailProgram() {
    const char* mailer = getenv("MAILER");
    if (mailer && *mailer) return true;
    return !queryOutput({"xdg-mime", "query", "default", "x-scheme-handler/mailto"}).empty();
}

std::vector<std::string> mailCommand(bool& isDefault) {
    std::vector<std::string> argv = win::shellCommandArguments("mail");
    isDefault = argv.empty();
    if (isDefault) argv = {"xdg-email"};
    return argv;
}

// `lead` says what could not be done ("The mail could not be sent").
bool startCommand(const std::vector<std::string>& argv, bool isDefault, const std::string& lead) {
    if (isDefault && !desktopHasMailProgram())
        return fail(lead + ": no mail program is set up on this computer." + kServerHint);
    if (!win::startArguments(argv))
        return fail(lead + ": the mail program \"" + win::utf8ToCp1252(argv[0]) + "\" could not be started." +
                    kServerHint);
    return true;
}

}  // namespace

void setOutgoingServer(const OutgoingServer& server) {
    std::lock_guard<std::mutex> lock(g_serverMutex);
    g_server = server;
}

OutgoingServer outgoingServer() {
    std::lock_guard<std::mutex> lock(g_serverMutex);
    return g_server;
}

std::vector<std::string> commandFor(const Message& message) {
    bool isDefault = false;
    std::vector<std::string> argv = mailCommand(isDefault);
    if (!message.subject.empty()) argv.insert(argv.end(), {"--subject", win::cp1252ToUtf8(message.subject)});
    if (!message.body.empty()) argv.insert(argv.end(), {"--body", win::cp1252ToUtf8(message.body)});
    std::vector<std::string> to;
    for (const Recipient& r : message.recipients) {
        const std::string address = plainAddress(r.address);
        if (address.empty()) continue;
        if (!safeAddress(address)) return {};
        const std::string native = win::cp1252ToUtf8(address);
        switch (r.kind) {
            case RecipientKind::To: to.push_back(native); break;
            case RecipientKind::Cc: argv.insert(argv.end(), {"--cc", native}); break;
            case RecipientKind::Bcc: argv.insert(argv.end(), {"--bcc", native}); break;
        }
    }
    for (const std::string& file : message.attachments) {
        const std::string native = win::toNativePath(file);
        if (!isFile(native)) return {};
        argv.insert(argv.end(), {"--attach", native});
    }
    argv.insert(argv.end(), to.begin(), to.end());
    return argv;
}

bool send(const Message& message) {
    t_failure.clear();
    clearDelivery();
    std::function<bool(const Message&)> sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) return sink(message);
    if (!checkMessage(message)) return false;
    const OutgoingServer server = outgoingServer();
    // A message nobody is named for needs the mail program's window to be addressed.
    if (!server.host.empty() && namesRecipient(message)) {
        // The sender comes from shared tables: it is checked as an address typed here is.
        const std::string sender = plainAddress(server.sender);
        if (!sender.empty() && !safeAddress(sender)) {
            std::string shown = sender;
            for (char& ch : shown)
                if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
            return fail("The mail could not be sent: the sender address \"" + shown +
                        "\" (the SMTP User Name, or the office's e-mail address) cannot be used: an address may not "
                        "hold ' , ? & \" < > a blank or a line break.");
        }
        std::string failure;
        if (sendToServer(server, message, failure)) return true;
        return fail(failure);
    }
    bool isDefault = false;
    mailCommand(isDefault);
    const std::vector<std::string> argv = commandFor(message);
    return startCommand(argv, isDefault, "The mail could not be sent");
}

std::string lastFailure() { return t_failure; }

bool startMailProgram() {
    t_failure.clear();
    bool isDefault = false;
    const std::vector<std::string> argv = mailCommand(isDefault);
    return startCommand(argv, isDefault, "The mail program could not be opened");
}

ScopedMailRecorder::ScopedMailRecorder(std::function<bool(const Message&)> sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

ScopedMailRecorder::~ScopedMailRecorder() {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = nullptr;
}

}  // namespace mail
