// The loopback SMTP server of the mail layer's tests: see smtp_server.h.
#include "platform/net/testing/smtp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <strings.h>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace net::testing {

namespace {

// Plays a mail server for tests: it holds SMTP sessions on a loopback port, one at a time, and
// keeps what clients sent for the test to read. Construction starts serve on its own thread, which
// passes an accepted connection to converse. That is a loop: read a line, split it into verb and
// argument, pick a branch, send its reply. Link hides whether the bytes travel plain or through
// TLS, so STARTTLS can switch in mid-session. The login and the message in progress are local to
// converse; messages, commands, refusals and the count of refused logins are shared under m_mutex.
struct Link {
    int fd = -1;
    SSL* ssl = nullptr;
    // Bytes received but not yet handed out as lines; one read may bring several commands.
    std::string pending;

    ssize_t read(char* data, size_t size) {
        if (!ssl) return ::recv(fd, data, size, 0);
        int n = SSL_read(ssl, data, static_cast<int>(size));
        return n > 0 ? n : (SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
    }
    bool write(const std::string& text) {
        for (size_t sent = 0; sent < text.size();) {
            ssize_t n = ssl ? SSL_write(ssl, text.data() + sent, static_cast<int>(text.size() - sent))
                            : ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            // Only a plain send is repeated after a signal; errno says nothing certain after
            // SSL_write.
            if (n < 0 && errno == EINTR && !ssl) continue;
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // One line without its CRLF; false when the peer went.
    bool line(std::string& out) {
        for (;;) {
            // Looked at before reading: with "NOOP" and "QUIT" both waiting, two calls return them
            // without touching the socket. An unfinished line is lost when the peer closes.
            size_t at = pending.find("\r\n");
            if (at != std::string::npos) {
                out = pending.substr(0, at);
                pending.erase(0, at + 2);
                return true;
            }
            char chunk[4096];
            ssize_t n = read(chunk, sizeof chunk);
            if (n < 0 && errno == EINTR && !ssl) continue;
            if (n <= 0) return false;
            pending.append(chunk, static_cast<size_t>(n));
        }
    }
};

std::string upper(std::string s) {
    // The cast matters because toupper is undefined for negative values, which a plain char may
    // hold.
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

// "<a@x.au> SIZE=12" after "MAIL FROM:" or "RCPT TO:": the address inside the brackets.
std::string pathOf(const std::string& argument) {
    size_t open = argument.find('<'), close = argument.find('>');
    if (open == std::string::npos || close == std::string::npos || close < open) return argument;
    return argument.substr(open + 1, close - open - 1);
}

std::string encodeBase64(const std::string& text) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3) {
        // Three bytes fill 24 bits, cut into four digits of 6. "Hi" gives 0x486900, digits 18, 6
        // and 36, so "SGk" and one "=" for the missing byte.
        unsigned v = static_cast<unsigned char>(text[i]) << 16;
        if (i + 1 < text.size()) v |= static_cast<unsigned char>(text[i + 1]) << 8;
        if (i + 2 < text.size()) v |= static_cast<unsigned char>(text[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < text.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < text.size() ? digits[v & 63] : '=';
    }
    return out;
}

}  // namespace

std::string DecodeBase64(const std::string& text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else continue;  // line breaks and padding
        // "SGk=" runs so: 18 and 6 make 12 bits, the top 8 are 72, "H", and 4 remain; 36 makes 10
        // bits, giving 105, "i". The last 2 bits are dropped. Old bits stay in `value`, and the
        // mask keeps them out of the result.
        value = (value << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

SmtpServer::SmtpServer(std::string user, std::string password)
    : m_user(std::move(user)), m_password(std::move(password)) {
    start();
}

// The identity does not encrypt the connection from the start: it makes converse offer STARTTLS,
// and hold back AUTH until TLS is up.
SmtpServer::SmtpServer(const TlsIdentity& identity, std::string user, std::string password)
    : m_user(std::move(user)), m_password(std::move(password)) {
    m_tls = SSL_CTX_new(TLS_server_method());
    if (!m_tls || SSL_CTX_use_certificate_chain_file(m_tls, identity.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_tls, identity.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        // The destructor does not run after a throw here, so the context is freed first.
        SSL_CTX_free(m_tls);
        throw std::runtime_error("TLS identity " + identity.certificateFile);
    }
    start();
}

void SmtpServer::start() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The chain stops at the first call that fails. The port in `address` is still 0 at the bind,
    // so the system picks one and getsockname fetches it. Listening starts before the thread, so a
    // client may connect as soon as the constructor returns.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::listen(m_listener, 8) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("SMTP listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

SmtpServer::~SmtpServer() {
    char stop = 1;
    (void)!::write(m_wake[1], &stop, 1);
    // serve must have ended before the descriptors it polls are closed. A session in progress is
    // waited for.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    SSL_CTX_free(m_tls);
}

std::vector<SmtpMessage> SmtpServer::messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

// The address is compared exactly, case included, with the text inside the brackets of RCPT.
// `reply` comes without its CRLF, which converse adds.
void SmtpServer::refuseRecipient(const std::string& address, const std::string& reply) {
    std::lock_guard lock(m_mutex);
    m_refusals.emplace_back(address, reply);
}

std::vector<std::string> SmtpServer::commands() const {
    std::lock_guard lock(m_mutex);
    return m_commands;
}

// Counts the 535 replies; an unknown mechanism (504) is not counted.
int SmtpServer::refusedLogins() const {
    std::lock_guard lock(m_mutex);
    return m_refused;
}

void SmtpServer::serve() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Needed for SSL_write, which cannot be told to raise no SIGPIPE when the client has gone.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // The wake pipe is looked at before the listener, so stopping wins over a client that is
        // waiting.
        if (fds[0].revents & POLLIN) return;
        if (fds[1].revents & POLLIN) {
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            converse(client);
            ::close(client);
        }
    }
}

void SmtpServer::converse(int client) {
    // A client silent for five seconds makes the read fail, which ends the session.
    timeval timeout{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    Link link{client, nullptr, {}};
    // Holds a reference, so it sees the SSL object that STARTTLS sets later; a session that stayed
    // plain has nothing to finish.
    struct Finish {
        Link& link;
        ~Finish() {
            if (!link.ssl) return;
            SSL_shutdown(link.ssl);
            SSL_free(link.ssl);
            ERR_clear_error();
        }
    } finish{link};

    std::string user;  // logged in as
    SmtpMessage message;
    // True from an accepted MAIL until the message is complete or RSET; RCPT and DATA depend on
    // it.
    bool inMail = false;
    if (!link.write("220 loopback ESMTP test\r\n")) return;
    std::string line;
    while (link.line(line)) {
        const std::string verb = upper(line.substr(0, line.find(' ')));
        const std::string argument = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        // False without a configured user, and before STARTTLS when there is a TLS identity. AUTH
        // then falls through to the 502 reply.
        const bool authOffered = !m_user.empty() && (!m_tls || link.ssl);
        // An AUTH line can carry the password in base64, so it stays out of commands().
        if (verb != "AUTH") {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(line);
        }
        std::string reply;
        if (verb == "EHLO") {
            // "250-" announces a further line and "250 " the last one, so 8BITMIME has to stay at
            // the end.
            reply = "250-loopback\r\n";
            if (m_tls && !link.ssl) reply += "250-STARTTLS\r\n";
            if (authOffered) reply += "250-AUTH PLAIN LOGIN\r\n";
            if (m_offersUtf8) reply += "250-SMTPUTF8\r\n";
            reply += "250 8BITMIME\r\n";
        } else if (verb == "HELO" || verb == "NOOP") {
            reply = "250 OK\r\n";
        } else if (verb == "STARTTLS" && m_tls && !link.ssl) {
            // Sent while link.ssl is still null, so it goes out plain; the client begins its
            // handshake after reading it.
            if (!link.write("220 Go ahead\r\n")) return;
            link.ssl = SSL_new(m_tls);
            if (!link.ssl || SSL_set_fd(link.ssl, client) != 1 || SSL_accept(link.ssl) != 1) return;
            // Plain bytes left from before the handshake must not be taken for commands of the
            // encrypted session.
            link.pending.clear();
            user.clear();
            continue;
        } else if (verb == "AUTH" && authOffered) {
            const std::string mechanism = upper(argument.substr(0, argument.find(' ')));
            std::string initial = argument.find(' ') == std::string::npos ? "" : argument.substr(argument.find(' ') + 1);
            std::string name, secret;
            if (mechanism == "PLAIN") {
                // The client may put its response on the AUTH line; without one, an empty
                // challenge asks for it.
                if (initial.empty()) {
                    if (!link.write("334 \r\n") || !link.line(initial)) return;
                }
                const std::string plain = DecodeBase64(initial);
                // The decoded text is an identity, a NUL, the name, a NUL and the password. For
                // NUL, "bob", NUL, "pw" the marks are at 0 and 4; what precedes the first is
                // ignored. With fewer than two NULs the name stays empty and cannot match, as
                // m_user is not empty here.
                size_t first = plain.find('\0'), second = plain.find('\0', first + 1);
                if (first != std::string::npos && second != std::string::npos) {
                    name = plain.substr(first + 1, second - first - 1);
                    secret = plain.substr(second + 1);
                }
            } else if (mechanism == "LOGIN") {
                std::string answer;
                if (initial.empty()) {
                    if (!link.write("334 " + encodeBase64("Username:") + "\r\n") || !link.line(initial)) return;
                }
                name = DecodeBase64(initial);
                if (!link.write("334 " + encodeBase64("Password:") + "\r\n") || !link.line(answer)) return;
                secret = DecodeBase64(answer);
            } else {
                reply = "504 5.5.4 Unrecognized authentication type\r\n";
            }
            // Still empty when the mechanism was a known one; otherwise the 504 stands and no
            // login is checked.
            if (reply.empty()) {
                if (name == m_user && secret == m_password) {
                    user = name;
                    reply = "235 2.7.0 Authentication successful\r\n";
                } else {
                    std::lock_guard lock(m_mutex);
                    ++m_refused;
                    reply = "535 5.7.8 Authentication credentials invalid\r\n";
                }
            }
        } else if (verb == "MAIL") {
            if (!m_user.empty() && user.empty()) {
                reply = "530 5.7.0 Authentication required\r\n";
            } else {
                const size_t close = argument.find('>');
                std::string parameters = close == std::string::npos ? "" : argument.substr(close + 1);
                while (!parameters.empty() && parameters[0] == ' ') parameters.erase(0, 1);
                // Replaces an unfinished message, recipients included, and notes the login and the
                // TLS state as they are at this moment.
                message = SmtpMessage{user, link.ssl != nullptr, pathOf(argument), parameters, {}, {}};
                inMail = true;
                reply = "250 OK\r\n";
            }
        } else if (verb == "RCPT") {
            if (!inMail) {
                reply = "503 5.5.1 MAIL first\r\n";
            } else {
                std::lock_guard lock(m_mutex);
                // The loop does not stop at a match, so the latest refusal for an address wins. A
                // refused recipient is not recorded, while those already accepted stay.
                for (const auto& [address, answer] : m_refusals)
                    if (address == pathOf(argument)) reply = answer + "\r\n";
                if (reply.empty()) {
                    message.recipients.push_back(pathOf(argument));
                    reply = "250 OK\r\n";
                }
            }
        } else if (verb == "DATA") {
            if (!inMail || message.recipients.empty()) {
                reply = "503 5.5.1 RCPT first\r\n";
            } else {
                if (!link.write("354 End data with <CR><LF>.<CR><LF>\r\n")) return;
                std::string data;
                for (;;) {
                    // A client that leaves before the final dot records no message.
                    if (!link.line(line)) return;
                    if (line == ".") break;
                    // Undoes the client's dot doubling: "..a" becomes ".a", so a text line of one
                    // dot is not taken for the end. The CRLF that line() removed is put back.
                    data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
                }
                message.data = data;
                {
                    std::lock_guard lock(m_mutex);
                    // Stored before the reply, so a client that has read its 250 finds the message
                    // in messages().
                    m_messages.push_back(message);
                }
                inMail = false;
                if (m_silentAfterData) {
                    // Quiet until the client gives up and closes.
                    char chunk[256];
                    for (;;) {
                        ssize_t n = link.read(chunk, sizeof chunk);
                        // The receive timeout shows up as EAGAIN and only starts another wait. The
                        // session ends when the client closes or the connection fails, so the
                        // client must let go before the destructor can finish its join.
                        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
                    }
                }
                reply = "250 OK queued\r\n";
            }
        } else if (verb == "RSET") {
            // Drops the mail in progress but keeps the login.
            inMail = false;
            reply = "250 OK\r\n";
        } else if (verb == "QUIT") {
            link.write("221 Bye\r\n");
            return;
        } else {
            reply = "502 5.5.2 Command not recognized\r\n";
        }
        if (!link.write(reply)) return;
    }
}

}  // namespace net::testing
