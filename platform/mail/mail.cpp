// The mail layer: the message's argument vector and its hand-over (see mail.h).
#include "platform/mail/mail.h"

#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"

#include <sys/stat.h>

#include <mutex>

namespace mail {
namespace {

std::mutex g_sinkMutex;
std::function<bool(const Message&)> g_sink;

bool startsWithNoCase(const std::string& s, std::string_view head) {
    return s.size() >= head.size() && win::equalsNoCase(std::string_view(s).substr(0, head.size()), head);
}

std::string plainAddress(const std::string& address) {
    return startsWithNoCase(address, "SMTP:") ? address.substr(5) : address;
}

// An address is one argument of its own: a leading "-" would be read as an option, a
// "mailto:" link could carry attachments of its own, and control characters belong to no
// address.
bool safeAddress(const std::string& address) {
    if (address.empty() || address[0] == '-' || startsWithNoCase(address, "mailto:")) return false;
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool isFile(const std::string& native) {
    struct stat st;
    return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> commandFor(const Message& message) {
    std::vector<std::string> argv = win::shellCommandArguments("mail");
    if (argv.empty()) argv = {"xdg-email"};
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
    std::function<bool(const Message&)> sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) return sink(message);
    const std::vector<std::string> argv = commandFor(message);
    return !argv.empty() && win::startArguments(argv);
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
